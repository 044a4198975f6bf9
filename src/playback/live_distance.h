#pragma once
// "12 behind live, about 3 min of play" above the event number while a
// recorded event is on show: how many events of the log follow it, and how
// much playing time they cover, so a fan knows why the score differs from
// the live one. Hidden at the live end and when no event is on show. The
// event number's last row follows the log, so the two figures agree.
#include <QString>

namespace amb {

class Game;
class GameTable;
class WindowState;

// Game-clock seconds from event row `from` to row `to`: each row's clock
// drop within a period, and the rest of a period when the next one starts.
int secondsOfPlayBetween(const GameTable &log, int from, int to);
// "19 behind live", with ", about 40 s of play" or ", about 3 min of play".
QString behindLiveText(int events, int secondsOfPlay);

void showBehindLive(const Game &game, WindowState &state);

} // namespace amb
