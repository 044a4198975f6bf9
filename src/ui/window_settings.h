#pragma once
// The window's place, size and zoom between runs, kept with QSettings: in
// the user's settings, or in the work folder when the program was given one.
#include <QString>
#include <memory>

class QSettings;

namespace amb {

class MainWindow;

// workDir empty: the standard per-user location.
std::unique_ptr<QSettings> openWindowSettings(const QString &workDir);

// Before the window is shown. Nothing kept: the window stays as it is.
void restoreWindowPlacement(MainWindow &window, QSettings &settings);
void saveWindowPlacement(const MainWindow &window, QSettings &settings);

} // namespace amb
