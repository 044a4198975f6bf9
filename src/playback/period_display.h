#pragma once
// The advertisement under the tab panels follows the period shown in
// Label14(4): "ad1.bmp" in periods 1 and 3 (and any other period text),
// "ad2.bmp" in periods 2 and 4.
#include "model/control_id.h"

#include <QString>

namespace amb {

class WindowState;

// Centres the advertisement Photo on the window, keeping it right of the
// logo box Image2.
void placeAdvertisement(WindowState &state);

class PeriodDisplay
{
public:
    // Pictures are read from `workDir`.
    PeriodDisplay(WindowState &state, QString workDir);

    // To be told of every change of the state: a new period in Label14(4),
    // whoever wrote it, shows its advertisement.
    void controlChanged(ControlId id);

    // "ad1.bmp" or "ad2.bmp" for a period text.
    static QString pictureFor(const QString &period);
    // Loads the period's picture into Photo (a file that cannot be loaded
    // keeps the picture), sizes Photo to it and centres it right of the logo.
    void showPeriodPicture();

private:
    WindowState &m_state;
    QString m_workDir;
    QString m_lastPeriod;
};

} // namespace amb
