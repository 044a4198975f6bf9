#pragma once
// Reading the full game log into the event log and the side-list headers, and
// the team names the start-up takes from the live feed.
#include "format/game_log.h"

#include <QStringView>

namespace amb {

class Game;

// Line 1 is the side marker, line 2 the header, then one event per line.
// Sets the sides (which list holds which team), row 0 of the side lists and
// the whole event log. Returns at once when the stop request is set before a
// line (also when it gets set while the log loads, e.g. by a table observer).
void LoadGameLog(Game &game, const GameLog &fullLog);
void LoadGameLog(Game &game, const QString &text); // read, then loaded

struct HealResult {
    int repaired = 0;      // rows whose text the full log changed (filled or replaced)
    int added = 0;         // rows appended from the full log
    int dropped = 0;       // rows beyond the full log's last event
    bool complete = false; // the full log ended with "GRIDLOG [END]"
};

// Rebuilds the event log from a fresh full game log, the log being the truth:
// every event row that differs from it takes its line, rows it has beyond the
// log are appended, and when the log is complete the rows beyond its last
// event are dropped. A cut log (no end marker) repairs only the rows it holds
// complete. Rows playback has already shown are not shown again: the play
// position stays (it only moves back to just past a shortened log), and a
// repaired or dropped shown row has its entry in the side lists repaired or
// taken out.
HealResult healEventLog(Game &game, const GameLog &fullLog);
HealResult healEventLog(Game &game, const QString &fullLog); // read, then healed

// Line 1 is the first team's name and line 2 the second's, each taken only
// when the text holds that line complete. Returns how many were (0..2).
int ReadTeamNames(Game &game, QStringView liveFeedText);

} // namespace amb
