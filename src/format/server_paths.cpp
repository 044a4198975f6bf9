#include "format/server_paths.h"

namespace amb {

QString teamFilePath(const QString &code, const char *suffix)
{
    return QLatin1String(kWebcastFolder) + code + QLatin1String(suffix);
}

QString liveFeedPath(const QString &code)
{
    return teamFilePath(code, kLiveFeedSuffix);
}

QString gameLogPath(const QString &code)
{
    return teamFilePath(code, kGameLogSuffix);
}

QString sharedPicturePath(const char *name)
{
    return QLatin1String(kWebcastFolder) + QLatin1String(name);
}

} // namespace amb
