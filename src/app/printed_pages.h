#pragma once
// What a printed page and an exported box score say about the game: the
// header with both teams, the score, the period, the clock and the game date
// as the feed last gave them, and the box scores of both stat tables.
#include "model/game.h"

#include <QString>

namespace amb {

// Two lines, CR LF after each: "First 83, Second 111" and "Period 4  Clock
// 0:00  Game date 11/8/2019" (a part whose text is empty is left out; so is
// the second line when all its parts are).
QString pageHeader(const Game &game);

// Both box scores, the home table first, each under its heading (the
// window's tab captions), a blank line between them.
QString boxScoresText(const Game &game, QStringView homeHeading = u"Home Team",
                      QStringView visitorHeading = u"Visiting Team");

// Both stat tables as one CSV text: a header row ("Team" and the titles of
// the home table's row 0, or of the visitor's when the home table has none),
// then every stat row led by its team's name. CR LF line ends.
QString boxScoresCsv(const Game &game);

} // namespace amb
