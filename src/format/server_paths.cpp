/*
 * Builds the relative paths of a game's files and of the shared pictures, and tests which team
 * codes may go into them.
 */
#include "format/server_paths.h"

#include <algorithm>

namespace amb {

bool isSafeTeamCode(QStringView code)
{
    if (code.isEmpty() || code.size() > 64)
        return false;
    // Plain ASCII ranges: accented letters, dots and slashes all fail.
    return std::all_of(code.cbegin(), code.cend(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
               || c == u'_' || c == u'-';
    });
}

QString teamFilePath(const QString &code, const char *suffix)
{
    // Joins the code as given, without testing it: "abc" and ".txt" make "webcast/abc.txt".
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
