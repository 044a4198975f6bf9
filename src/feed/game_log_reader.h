#pragma once
// Reading the full game log into the event log and the side-list headers, and
// the team names the start-up takes from the live feed.
#include <QStringView>

namespace amb {

class WindowState;

// Row numbers are 16-bit: the event log never grows past this many rows.
inline constexpr int kMaxEventLogRows = 32767;

// Line 1 is the side marker, line 2 the header, then one event per line.
// Sets "Label1(2)"/"Label1(3)", "lblWhoisHome(2)", row 0 of the side lists
// and the whole event log. Returns at once when the stop flag is set before a
// line (also when it gets set while the log loads, e.g. by a table observer).
void LoadGameLog(WindowState &state, QStringView text);

// Line 1 into "lblTeam(0)" and line 2 into "lblTeam(1)", each only when the
// text holds that line complete. Returns how many names were taken (0..2).
int ReadTeamNames(WindowState &state, QStringView liveFeedText);

} // namespace amb
