#include "playback/period_display.h"

#include "model/picture_file.h"
#include "model/window_state.h"

#include <QDir>
#include <cmath>

namespace amb {

namespace {
constexpr int kTwipsPerPixel = 15;
constexpr int kGapRightOfLogo = 100; // twips

constexpr ControlId kPeriodLabel = ctl::Label14_4;

} // namespace

PeriodDisplay::PeriodDisplay(WindowState &state, QString workDir)
    : m_state(state)
    , m_workDir(std::move(workDir))
    , m_lastPeriod(state.text(kPeriodLabel))
{
}

QString PeriodDisplay::pictureFor(const QString &period)
{
    if (period == QLatin1String("2") || period == QLatin1String("4"))
        return QStringLiteral("ad2.bmp");
    return QStringLiteral("ad1.bmp");
}

void PeriodDisplay::controlChanged(ControlId id)
{
    if (id != kPeriodLabel)
        return;
    const QString period = m_state.text(kPeriodLabel);
    if (period == m_lastPeriod)
        return; // its tag or look changed, not the period
    m_lastPeriod = period;
    showPeriodPicture();
}

void PeriodDisplay::showPeriodPicture()
{
    constexpr ControlId photo = ctl::Photo;
    const QImage picture =
        loadPictureFile(QDir(m_workDir).filePath(pictureFor(m_state.text(kPeriodLabel))));
    if (!picture.isNull()) {
        m_state.setPicture(photo, picture);
        // Photo shows its picture at natural size.
        m_state.setWidth(photo, picture.width() * kTwipsPerPixel);
        m_state.setHeight(photo, picture.height() * kTwipsPerPixel);
    }

    placeAdvertisement(m_state);
}

void placeAdvertisement(WindowState &state)
{
    constexpr ControlId photo = ctl::Photo;
    const int width = state.get(photo).width;
    state.setLeft(photo, int(std::nearbyint((state.windowWidth() - width) / 2.0)));
    const Control &logo = state.get(ctl::Image2);
    if (logo.left + logo.width > state.get(photo).left)
        state.setLeft(photo, logo.left + logo.width + kGapRightOfLogo);
}

} // namespace amb
