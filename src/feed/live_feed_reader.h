#pragma once
// Reading the local copy of the live feed on every poll: team names, in live
// mode the scoreboard block and the stat tables, and the events that are new.
#include "format/feed_format.h"

#include <QString>
#include <QStringView>
#include <functional>

namespace amb {

class WindowState;

// The two column fits the reader runs: the event lists after the events, the
// stat tables after both stat blocks (live mode only). Either may be empty.
struct FeedFits {
    std::function<void()> eventGrids; // FitEventGridColumns
    std::function<void()> statGrids;  // FitStatGridColumns
};

// What a read found about the event log.
struct FeedReadResult {
    // The log now has a row the feed's window could not fill, or rows that
    // disagree with the window (its marker names more events than exist):
    // only the full game log can repair it.
    bool needsHealing = false;
};

// `copy` is the text of the local copy as written by the poll. A read past
// its end keeps the current line; while team names and scoreboard are read,
// such a read (and a colour line that is no number) shows `responseInfo` in
// the status line.
FeedReadResult LoadLiveFeed(WindowState &state, QStringView copy, const QString &responseInfo,
                            const FeedFits &fits);

} // namespace amb
