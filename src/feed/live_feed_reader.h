#pragma once
// Taking a live feed into a game on every poll: the team names, at the live
// end the scoreboard block and the stat tables, and the events that are new.
#include "format/live_feed.h"

namespace amb {

class Game;

// What taking a feed found, and what the caller does next.
struct FeedReadResult {
    // The log now has a row the feed's window could not fill, or rows that
    // disagree with the window (its marker names more events than exist):
    // only the full game log can repair it.
    bool needsHealing = false;
    // A line the window shows was missing, or a colour line held no colour:
    // the status line shows the transfer's response text.
    bool linesMissing = false;
    // The side lists, and the stat tables, may need their columns fitted.
    bool fitEventGrids = false;
    bool fitStatGrids = false;
};

// When the feed's scoreboard block, line score and stat tables are taken.
enum class FeedBlocks {
    AtLiveEnd,
    // At the live end, and only while the feed brings no event not shown
    // yet: a window that plays the new events shows each one's moment, and
    // the feed's blocks with its last event.
    WithTheirEvent,
};

// At the live end (`game.atLiveEnd()`) the scoreboard, players, line score
// and stat tables are taken too; behind it the team names and the events.
// The event log only grows: rows the feed's window names that the log lacks
// are appended once the window is complete. Every complete feed is kept as
// the game's moment at the event its marker names.
FeedReadResult takeLiveFeed(Game &game, const LiveFeed &feed,
                            FeedBlocks blocks = FeedBlocks::AtLiveEnd);

} // namespace amb
