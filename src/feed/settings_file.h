#pragma once
// "webcast.dat": one line, the team code, ended by CR LF.
#include <QString>
#include <optional>

namespace amb {

inline constexpr char kSettingsFileName[] = "webcast.dat";

// The first line of the file; nullopt when it is missing or unreadable.
std::optional<QString> readSettingsFile(const QString &path);
// Written whole and atomically; false when it could not be written.
bool writeSettingsFile(const QString &path, const QString &teamCode);

} // namespace amb
