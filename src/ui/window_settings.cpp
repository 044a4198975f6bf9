/*
 * Keeps the window's placement in a QSettings store: saving writes the geometry bytes and the zoom
 * percent and syncs at once, while restoring tries the geometry first and falls back to the zoom
 * when the geometry is absent or refused.
 */
#include "ui/window_settings.h"

#include "ui/webcast_window.h"

#include <QDir>
#include <QSettings>

namespace amb {

namespace {
const char kGeometryKey[] = "window/geometry";
const char kZoomKey[] = "window/zoom";
const char kFileName[] = "window.ini";
} // namespace

std::unique_ptr<QSettings> openWindowSettings(const QString &workDir)
{
    if (workDir.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(QDir(workDir).filePath(QLatin1String(kFileName)),
                                       QSettings::IniFormat);
}

void restoreWindowPlacement(MainWindow &window, QSettings &settings)
{
    const QByteArray geometry = settings.value(QLatin1String(kGeometryKey)).toByteArray();
    const bool placed = !geometry.isEmpty() && window.restoreGeometry(geometry);
    // The zoom follows from a restored size; without one the kept step
    // sizes the window.
    const int zoom = settings.value(QLatin1String(kZoomKey), 0).toInt();
    // The default 0 stands for no kept zoom, so a first run calls neither restoreGeometry() nor
    // setZoom() and the size stays.
    if (!placed && zoom > 0)
        window.setZoom(zoom);
}

void saveWindowPlacement(const MainWindow &window, QSettings &settings)
{
    settings.setValue(QLatin1String(kGeometryKey), window.saveGeometry());
    settings.setValue(QLatin1String(kZoomKey), window.zoom());
    settings.sync();
}

} // namespace amb
