#pragma once
// The advertisement under the tab panels follows the game's period:
// "ad1.bmp" in periods 1 and 3 (and any other period text), "ad2.bmp" in
// periods 2 and 4.
#include <QObject>
#include <QString>

namespace amb {

class Game;
struct GameChange;
class WindowState;

// Centres the advertisement Photo on the window, keeping it right of the
// logo box Image2.
void placeAdvertisement(WindowState &state);

class PeriodDisplay : public QObject
{
public:
    // Pictures are read from `workDir`. A new period of `game`, whoever set
    // it, shows its advertisement.
    PeriodDisplay(Game &game, WindowState &state, QString workDir);

    // "ad1.bmp" or "ad2.bmp" for a period text.
    static QString pictureFor(const QString &period);
    // Loads the period's picture into Photo (a file that cannot be loaded
    // keeps the picture), sizes Photo to it and centres it right of the logo.
    void showPeriodPicture();

private:
    void gameChanged(const GameChange &change);

    Game &m_game;
    WindowState &m_state;
    QString m_workDir;
    QString m_lastPeriod;
};

} // namespace amb
