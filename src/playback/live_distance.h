#pragma once
// "12 behind live" above the event number while a recorded event is on show:
// how many events of the log follow it, so a fan knows why the score differs
// from the live one. Hidden at the live end and when no event is on show.
namespace amb {

class Game;
class WindowState;

void showBehindLive(const Game &game, WindowState &state);

} // namespace amb
