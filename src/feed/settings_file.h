#pragma once
// "webcast.dat": one line, the team code, ended by CR LF.
#include "base/result.h"

#include <QString>
#include <optional>

namespace amb {

inline constexpr char kSettingsFileName[] = "webcast.dat";

// The first line of the file (UTF-8, or Windows-1252 when it is no valid
// UTF-8), without control characters; nullopt when it is missing or unreadable.
std::optional<QString> readSettingsFile(const QString &path);
// Written whole and atomically, as UTF-8. A code that is empty once its
// control characters are gone is not written: the file keeps the last good
// one.
Status writeSettingsFile(const QString &path, const QString &teamCode);

} // namespace amb
