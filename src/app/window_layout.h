#pragma once
// Pure layout rules of the main window over WindowState: tab selection, the
// hover mark of the tab strip and the vertical re-layout on resize.
#include "model/window_state.h"

namespace amb {

inline constexpr int kTabCount = 5;

// Shows panel i alone, makes its caption bold, moves the frame shpTab and the
// gap pctTabLine under it. Returns true when the caller must press the
// hidden Events button cmdPrint(1) next (the Play by Play tab, also when it
// was already selected). An index outside 0..4 changes nothing.
bool selectTab(WindowState &state, int index);

// Underlines caption i alone.
void hoverTab(WindowState &state, int index);

// The vertical re-layout for the window's outer height H in twips: the bottom
// band follows the bottom edge; the panels take the height left between the
// transport bar and the advertisement. A height that would be negative is
// skipped and the previous one kept; the other steps still run. Widths and
// left positions never change. `bottomTwips` at the bottom edge are kept
// free (the strip of the other followed games).
void resizeWindow(WindowState &state, int heightTwips, int bottomTwips = 0);

} // namespace amb
