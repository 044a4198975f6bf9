#pragma once
// The play-by-play listing: a fixed-column text account of the whole event
// log, home events on the left, visitor events on the right, clock, score and
// lead margin between them. Composed from plain data so it can be tested and
// exported without a window.
#include "base/game_table.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace amb {

// Shown in a message box when a build fails; the lines written so far stay.
inline constexpr QStringView kPlayByPlayErrorText =
    u"An error occurred creating the play-by-play.  Contact tech support if this problem continues";

// The longest listing built, in characters. A game of 32,766 events and
// names of any length the feed readers keep stays far below it; only a log
// that changes period on nearly every row could pass it.
inline constexpr qsizetype kPlayByPlayMaxLength = 8 * 1024 * 1024;

struct TextSelection {
    int start = 0;
    int length = 0;
    friend bool operator==(const TextSelection &, const TextSelection &) = default;
};

struct PlayByPlayResult {
    // The new text of txtPlaybyPlay (CR LF after every line). On failure it
    // holds everything written before the failing value.
    QString text;
    // The selection to set; none when the text is too short or the build failed.
    std::optional<TextSelection> selection;
    // A 16-bit value left its range, or the listing reached
    // kPlayByPlayMaxLength: show kPlayByPlayErrorText.
    bool failed = false;
    // The failure was the length bound; the text ends before the line that
    // would have passed it.
    bool tooLong = false;
    // Where the event log's current row and column end (the build reads the
    // log through them); -1 when the build read no event row.
    int currentRow = -1;
    int currentColumn = -1;
};

// Composes the listing from the event log (rows 1 .. rowCount() - 1), the
// first team's name (lblTeam(0)), the second team's (lblTeam(1)), the side
// marker (lblWhoisHome(2)) and the text txtPlaybyPlay holds now: that text is
// replaced when it contains "Play-by-Play", otherwise the listing is appended
// to it. Pure; one pass over the log into one pre-sized buffer.
PlayByPlayResult BuildPlayByPlay(const GameTable &eventLog, QStringView firstTeam,
                                 QStringView secondTeam, QStringView sideMarker,
                                 QStringView previousText);

} // namespace amb
