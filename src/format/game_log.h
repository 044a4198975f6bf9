#pragma once
// A full game log read once into its lines: line 1 the side marker, line 2
// the header, then one event per line up to "GRIDLOG [END]". Loading it at
// start-up and healing the event log from it both take it from here.
#include "base/result.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace amb {

// Row numbers are 16-bit: the event log never grows past this many rows.
inline constexpr int kMaxEventLogRows = 32767;

struct GameLog {
    QString text; // the log as fetched; the views below point into it
    // Line 1; empty when the text holds no complete line.
    QStringView sideMarker;
    // Line 2 on, the header first: row i of the event log is lines[i]. A
    // start marker's line stays in its place (its row holds no event). At
    // most kMaxEventLogRows lines.
    QList<QStringView> lines;
    bool ended = false; // the end marker came

    GameLog() = default;
    GameLog(GameLog &&) = default;
    GameLog &operator=(GameLog &&) = default;
    GameLog(const GameLog &) = delete;
    GameLog &operator=(const GameLog &) = delete;
};

// The side marker reads "H" once its leading blanks are removed: the first
// team is the home team, its rows ("H") fill the side list headed "Home".
bool sideMarkerIsHome(QStringView marker);

// A line ends at a CR (the CR and the one character after it are removed) or
// a lone LF; text after the last line end is no line.
GameLog parseGameLog(QString text);

// The columns of an event row, in the full log, the feed's events window and
// the event log alike.
namespace eventcolumn {
inline constexpr int kTeam = 0;
inline constexpr int kPlayer = 3;
inline constexpr int kEvent = 4;
inline constexpr int kPeriod = 5;
inline constexpr int kClock = 6;
inline constexpr int kFirstScore = 7;
inline constexpr int kSecondScore = 8;
inline constexpr int kShot = 9;
} // namespace eventcolumn

// Columns an event row has at least: up to the second team's score.
inline constexpr int kMinEventColumns = eventcolumn::kSecondScore + 1;

// Why a text is plainly no full game log: an HTML page, no second line, or a
// second line that is no header of event columns. Success when it may be one.
Status mayBeGameLog(const GameLog &log);

} // namespace amb
