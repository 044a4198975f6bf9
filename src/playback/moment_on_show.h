#pragma once
// The window as of the event on show: the team fouls and time-outs, the
// players' points and fouls beside their names, the line score and the stat
// tables are those of the game up to that event, added up from the event
// log. What the events cannot give (assists, blocks, most scoring factors,
// the possession arrow, the bonus and run marks) comes from the newest feed
// not later than that event, and stays empty when there is none: a value
// from a later moment would contradict the board and spoil a replay. At the
// live end, where a feed showed exactly that event, the feed's own blocks
// are shown as it sent them.
namespace amb {

class Game;

// Whether the scores, period and clock are set too. The playback tick has
// shown them from the row by its own rules (a 0 or empty cell keeps what the
// board shows, a cell's text stands as written); a step or a jump sets them
// from the running score up to the row.
enum class MomentScore { AsShown, FromTheEvents };

void showMoment(Game &game, int row, MomentScore score = MomentScore::FromTheEvents);

} // namespace amb
