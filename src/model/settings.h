#pragma once
// Built-in settings, overridable on the command line.
#include "base/demo_game.h"
#include "base/version.h"

#include <QString>

namespace amb {

struct Settings {
    QString serverBaseUrl = QStringLiteral("http://127.0.0.1:8080/");
    QString defaultTeamCode = QString::fromLatin1(kDemoTeamCode);
    QString placeholderTeamCode = QStringLiteral("00000000000000");
    QString browserPath; // empty: the desktop's default browser
    QString workDir = QStringLiteral(".");
    // The team code was given on the command line: the first run does not
    // take the code from the settings file.
    bool teamCodeFromCommandLine = false;
    // Desktop notifications of the game's big moments (off unless asked for).
    bool notifications = false;
    // A connection that fails at its start is tried again on its own, with a
    // growing pause, instead of waiting for Connect (a screen nobody attends).
    bool reconnect = false;
};

} // namespace amb
