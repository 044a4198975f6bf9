#pragma once
// A live-feed body read once into named parts: the team names, the
// scoreboard block, the events window and the two stat blocks. Whoever needs
// a part of a feed (the window, the recorder, the notifications, the box
// score) takes it from here instead of reading the text again.
#include "format/feed_format.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace amb {

// One line of the feed as the window takes it. A line the body lacks keeps
// the text of the line read before it and is marked missing: the window then
// shows the transfer's response text in its status line.
struct FeedLine {
    QString text;
    bool missing = false;
};

// A player on court: name, personal fouls, points.
struct FeedPlayerLines {
    FeedLine name;
    FeedLine fouls;
    FeedLine points;
};

// One team's lines of the scoreboard block.
struct FeedTeamLines {
    FeedLine score;       // lines 3 and 4
    FeedLine timeoutText; // 35, 36: the text beside the time-outs
    FeedLine arrow;       // 37, 38: the possession arrow's colour
    FeedLine fouls;       // 40, 41: team fouls
    FeedLine timeouts;    // 42, 43
    FeedLine bonus;       // 45, 46: the bonus mark
    FeedLine run;         // 47, 48: the scoring run
};

// Lines 3 to 78. Index 0 of `teams` is the first team (line 1's).
struct FeedBoard {
    std::array<FeedTeamLines, 2> teams;
    std::array<FeedPlayerLines, 10> players; // lines 5..34, the first team's five first
    FeedLine clock;                          // 39
    FeedLine period;                         // 44
    FeedLine firstTeamFinal;                 // 49: the first team's final in the line score
    std::array<FeedLine, 29> lineScore;      // 50..78: the line score's cells
};

// The events window: the start marker, then up to 50 event lines, then the
// end marker.
struct FeedEvents {
    bool found = false;     // a line starting "GRIDLOG" was found
    QString marker;         // that line
    bool complete = false;  // the end marker came before the body ended
    int count = 0;          // the event lines in the window (at most 32767)
    QList<QString> entries; // the first 50 of them
};

// A "GRIDSTAT" ... "GRIDSTATEND" block: its lines, the header first.
struct FeedStatBlock {
    bool present = false;
    bool complete = false; // its end line came
    QList<QString> rows;
};

// What follows the lines read before it: where the events window is looked
// for from, and the stat blocks after it.
struct FeedTail {
    FeedEvents events;
    FeedStatBlock homeStats;
    FeedStatBlock visitorStats;
};

struct LiveFeed {
    QString text;        // the body as read
    FeedLine firstTeam;  // line 1
    FeedLine secondTeam; // line 2
    FeedBoard board;
    // A viewer behind the live end reads no scoreboard: it looks for the
    // events from line 2 on. At the live end it looks from line 78 on and
    // reads the stat blocks too. Both readings are kept.
    FeedTail afterTeams;
    FeedTail afterBoard;

    // The scores, clock and period; none when the body is too short to hold
    // them.
    std::optional<ScoreboardSnapshot> scoreboard() const;
    // The events the start marker names; none without a marker.
    std::optional<int> eventsNamed() const;
};

// Reads a body (the local copy of the live feed): a line ends at a CR or an
// LF, a CR LF pair counts as one end, and text after the last end is a line.
LiveFeed parseLiveFeed(const QString &text);

// A colour line: a whole number red + 256 * green + 65536 * blue (a fraction
// rounds to the nearest whole number). Anything else is no colour. The
// colour comes as 0xffRRGGBB (a QRgb).
std::optional<quint32> feedColour(QStringView line);

} // namespace amb
