#pragma once
// What a printed page and an exported box score say about the game: the
// header with both teams, the score, the period, the clock and the game date
// as the feed last gave them, and the box scores of both stat tables.
#include "model/window_state.h"

#include <QString>

namespace amb {

// Two lines, CR LF after each: "First 83, Second 111" and "Period 4  Clock
// 0:00  Game date 11/8/2019" (a part whose text is empty is left out; so is
// the second line when all its parts are).
QString pageHeader(const WindowState &state);

// Both box scores, home table (StatGrid(0)) first, each under its tab caption,
// a blank line between them.
QString boxScoresText(const WindowState &state);

// Both stat tables as one CSV text: a header row ("Team" and the titles of
// the home table's row 0, or of the visitor's when the home table has none),
// then every stat row led by its team's name. CR LF line ends.
QString boxScoresCsv(const WindowState &state);

} // namespace amb
