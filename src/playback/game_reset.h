#pragma once
// The reset of the game display, run before a game is loaded.
namespace amb {

class WindowState;

// Empties every game display and game table: no names, scores "0", period
// "1" (its advertisement follows through PeriodDisplay), clock "0:0", empty
// line score, every table down to its header row, PlayPosition "0".
// StopFlag, the marks, AdMode, StepDelay, the update rate, the live
// indicator and the selected tab stay as they are.
void cleargame(WindowState &state);

} // namespace amb
