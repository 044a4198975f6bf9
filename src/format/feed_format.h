#pragma once
// The webcast's text format in one place: the live feed's line layout, the
// markers around its events window and at the end of a full game log, what
// makes a body plainly no feed, and when a scoreboard shows the final score.
// Pure functions of text; every reader of feeds and logs uses them.
#include "base/result.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace amb {

// The line before the events window: "GRIDLOG [START]:N", N the events the
// window names. The window, and a full game log, end with "GRIDLOG [END]".
inline constexpr char kEventsStartMarker[] = "GRIDLOG [START]:";
// Where the count begins on the start marker's line.
inline constexpr qsizetype kEventsCountAt = sizeof kEventsStartMarker - 1;
inline constexpr char kEventsEndMarker[] = "GRIDLOG [END]";
// What both markers start with: the events window begins at the first line
// that holds it.
inline constexpr char kMarkerWord[] = "GRIDLOG";

bool isEventsStart(QStringView line);
bool isEventsEnd(QStringView line);
bool isEventsEnd(QByteArrayView line);

// The live feed's lines (1-based): the two team names, then the scoreboard
// block up to line 78 (scores on 3 and 4, the clock on 39, the period on 44).
namespace feedline {
inline constexpr int kFirstTeam = 1;
inline constexpr int kSecondTeam = 2;
inline constexpr int kFirstScore = 3;
inline constexpr int kSecondScore = 4;
inline constexpr int kClock = 39;
inline constexpr int kPeriod = 44;
} // namespace feedline

// Lines a live feed has at least: two team names and the scoreboard block.
inline constexpr int kMinFeedLines = 78;

// A web server's page where a text was asked for (it starts "<!DOC").
bool isHtmlPage(QByteArrayView body);
bool isHtmlPage(QStringView text);

// Whether a downloaded body may be a live feed; if it plainly is none, why:
// an HTML page, no line break in its first 64 KB, fewer lines than the team
// names and scoreboard block.
Status mayBeLiveFeed(QByteArrayView body);

// The events a feed's start marker names; nullopt without a marker.
std::optional<int> eventsNamed(QStringView feed);

// What the scoreboard block of one live feed says (lines 1-4, 39 and 44).
struct ScoreboardSnapshot {
    QString firstTeam;
    QString secondTeam;
    int firstScore = 0;
    int secondScore = 0;
    int period = 0;
    int clockSeconds = 0;     // time left in the period, whole seconds
    bool clockRunOut = false; // no time left at all, tenths included
    QString clock;            // as the feed writes it
};

// None when the feed is too short to hold the scoreboard (44 lines).
std::optional<ScoreboardSnapshot> readScoreboard(QStringView liveFeed);

// "12:00", "0:35", ":07" or plain seconds ("45.2"): seconds left, whole.
int clockSeconds(QStringView clock);
// The same clock read exactly: "0.4" still has time left.
double clockTimeLeft(QStringView clock);

inline constexpr int kRegulationPeriods = 4;

// A period that ends here ends the game: the fourth or an overtime, with the
// scores apart.
bool endsTheGame(int period, int firstScore, int secondScore);
// The scoreboard shows the final score: such a period with its clock run out
// (tenths of a second left are still time to play).
bool isFinalScore(const ScoreboardSnapshot &board);

// The extent of a full game log: its event lines (after the side marker and
// the header line) up to the end marker, and whether that marker came.
struct LogExtent {
    int events = 0;
    bool ended = false;
};
LogExtent logExtent(QByteArrayView fullLog);

} // namespace amb
