#pragma once
// The reset of the game display, run before a game is loaded.
namespace amb {

class Game;
class WindowState;

// Empties the game: no names, scores "0", period "1" (its advertisement
// follows through PeriodDisplay), clock "0:0", empty line score, every table
// down to its header row, play position 0; the event number shows "-".
// The stop request, the live mark, the countdown and everything else of the
// window stay as they are.
void cleargame(Game &game, WindowState &state);

} // namespace amb
