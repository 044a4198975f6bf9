/*
 * Listens for changes of the game and, when the period text differs from the last one seen, loads
 * that period's picture, sizes the Photo control to it and places it in the window.
 */
#include "playback/period_display.h"

#include "model/game.h"
#include "model/picture_file.h"
#include "model/window_state.h"

#include <QDir>
#include <cmath>

namespace amb {

namespace {
constexpr int kTwipsPerPixel = 15;
constexpr int kGapRightOfLogo = 100; // twips

} // namespace

// The present period counts as already seen, so construction loads no picture; showPeriodPicture
// does that when called directly.
PeriodDisplay::PeriodDisplay(Game &game, WindowState &state, QString workDir)
    : m_game(game)
    , m_state(state)
    , m_workDir(std::move(workDir))
    , m_lastPeriod(game.board().period)
{
    connect(&game, &Game::changed, this, &PeriodDisplay::gameChanged);
}

QString PeriodDisplay::pictureFor(const QString &period)
{
    if (period == QLatin1String("2") || period == QLatin1String("4"))
        return QStringLiteral("ad2.bmp");
    return QStringLiteral("ad1.bmp");
}

void PeriodDisplay::gameChanged(const GameChange &change)
{
    if (!change.has(GamePart::Scoreboard))
        return;
    const QString period = m_game.board().period;
    if (period == m_lastPeriod)
        return; // another box of the scoreboard changed
    m_lastPeriod = period;
    showPeriodPicture();
}

void PeriodDisplay::showPeriodPicture()
{
    constexpr ControlId photo = ctl::Photo;
    const QImage picture =
        loadPictureFile(QDir(m_workDir).filePath(pictureFor(m_game.board().period)));
    if (!picture.isNull()) {
        m_state.setPicture(photo, picture);
        // Photo shows its picture at natural size.
        m_state.setWidth(photo, picture.width() * kTwipsPerPixel);
        m_state.setHeight(photo, picture.height() * kTwipsPerPixel);
    }

    // Placement comes after sizing because it reads the width, and it runs even if loading failed.
    placeAdvertisement(m_state);
}

void placeAdvertisement(WindowState &state)
{
    constexpr ControlId photo = ctl::Photo;
    const int width = state.get(photo).width;
    // A 7020 twip picture in a 15300 twip window gets left 4140. If the logo's right edge is at
    // 4200, it moves to 4300.
    state.setLeft(photo, int(std::nearbyint((state.windowWidth() - width) / 2.0)));
    const Control &logo = state.get(ctl::Image2);
    if (logo.left + logo.width > state.get(photo).left)
        state.setLeft(photo, logo.left + logo.width + kGapRightOfLogo);
}

} // namespace amb
