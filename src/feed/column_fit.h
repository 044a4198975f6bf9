#pragma once
// Fitting the columns of the two side event lists and the two stat tables to
// their text. Pure arithmetic over the tables and a text-width function; the
// caller measures in the measuring font (the left event list's font).
#include "base/game_table.h"

#include <QStringView>
#include <functional>

namespace amb {

// Width of a text in the measuring font, in twips.
using TextWidth = std::function<double(QStringView)>;

// Fits "GridEvents(0)" (left) then "GridEvents(1)" (right) to their last 19
// data rows and shares out the room left. Returns false when a failure ended
// the fit early (a list with one column, a measured width over 32,767): what
// was set so far stays.
bool FitEventGridColumns(GameTable &left, GameTable &right, const TextWidth &width);

// Fits "StatGrid(0)" (home) and "StatGrid(1)" (visitor) to all their rows,
// picks their font size (8 / 10 point) by the home table's room, widens and
// right-aligns the number columns; always ends with one fixed row and column
// and both tables shown.
void FitStatGridColumns(GameTable &home, GameTable &visitor, const TextWidth &width);

} // namespace amb
