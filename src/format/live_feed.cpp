#include "format/live_feed.h"

#include "base/number_rule.h"
#include "base/text_lines.h"
#include "format/feed_format.h"

#include <cmath>

namespace amb {

namespace {

constexpr int kWindowLines = 50;
constexpr int kMaxCount = 32767;
constexpr int kMaxStatRows = 32767;

// Reads on from `line`, the line read last: the events window, looked for
// from that line on, then (when `withStats`) the two stat blocks.
class TailReader
{
public:
    TailReader(CopyLines in, QStringView line)
        : m_in(in)
        , m_line(line)
    {
    }

    FeedTail read(bool withStats)
    {
        FeedTail tail;
        while (!m_line.contains(QLatin1String(kMarkerWord))) {
            if (!m_in.read(m_line))
                break;
        }
        if (m_line.startsWith(QLatin1String(kMarkerWord))) {
            tail.events.found = true;
            tail.events.marker = m_line.toString();
            if (!readEvents(tail.events))
                return tail;
            static const QString endLine = QLatin1String(kEventsEndMarker);
            m_line = endLine;
        }
        if (!withStats)
            return tail;
        if (readStatBlock(tail.homeStats))
            readStatBlock(tail.visitorStats);
        return tail;
    }

private:
    bool readEvents(FeedEvents &events)
    {
        for (;;) {
            if (!m_in.read(m_line))
                return false;
            if (m_line == QLatin1String(kEventsEndMarker))
                break;
            if (m_line.isEmpty())
                continue;
            if (events.count < kMaxCount)
                ++events.count;
            if (events.count <= kWindowLines)
                events.entries.append(m_line.toString());
        }
        events.complete = true;
        return true;
    }

    // False when the body ended inside the block. A line read where a block
    // should start but that starts none is lost.
    bool readStatBlock(FeedStatBlock &block)
    {
        m_in.read(m_line);
        if (!m_line.startsWith(u"GRIDSTAT"))
            return true;
        block.present = true;
        m_in.read(m_line);
        while (!m_line.startsWith(u"GRIDSTATEND")) {
            if (block.rows.size() < kMaxStatRows)
                block.rows.append(m_line.toString());
            else
                block.rows.last() = m_line.toString(); // the last row takes what follows
            if (m_in.atEnd())
                return false;
            m_in.read(m_line);
        }
        block.complete = true;
        return true;
    }

    CopyLines m_in;
    QStringView m_line;
};

} // namespace

std::optional<ScoreboardSnapshot> LiveFeed::scoreboard() const
{
    if (board.period.missing)
        return std::nullopt; // too short to hold it
    auto whole = [](const FeedLine &line) { return int(numberInt16(line.text).value_or(0)); };
    ScoreboardSnapshot s;
    s.firstTeam = firstTeam.text.trimmed();
    s.secondTeam = secondTeam.text.trimmed();
    s.firstScore = whole(board.teams[0].score);
    s.secondScore = whole(board.teams[1].score);
    s.clock = board.clock.text.trimmed();
    s.clockSeconds = clockSeconds(board.clock.text);
    s.clockRunOut = clockTimeLeft(board.clock.text) <= 0;
    s.period = whole(board.period);
    return s;
}

std::optional<int> LiveFeed::eventsNamed() const
{
    const FeedEvents &events = afterBoard.events;
    if (!events.found || !isEventsStart(events.marker))
        return amb::eventsNamed(text); // a marker the window does not read from
    return numberInt16(QStringView(events.marker).sliced(kEventsCountAt)).value_or(0);
}

std::optional<quint32> feedColour(QStringView line)
{
    if (!isWellFormedNumber(line))
        return std::nullopt;
    const double v = std::nearbyint(leadingNumber(line));
    if (!(v >= 0.0 && v <= double(0xFFFFFF)))
        return std::nullopt;
    const auto bgr = quint32(v);
    const quint32 red = bgr & 0xFF, green = (bgr >> 8) & 0xFF, blue = (bgr >> 16) & 0xFF;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

LiveFeed parseLiveFeed(const QString &text)
{
    LiveFeed feed;
    feed.text = text;
    CopyLines in(feed.text);
    QStringView line;
    // Whether a line from the second team's on holds the marker word: only
    // then do the two readings of the events differ.
    bool markerBeforeBoardEnd = false;
    auto next = [&](FeedLine &to) {
        markerBeforeBoardEnd |= line.contains(QLatin1String(kMarkerWord));
        to.missing = !in.read(line);
        to.text = line.toString();
    };

    next(feed.firstTeam);
    next(feed.secondTeam);
    markerBeforeBoardEnd = false; // the first team's line is not looked at
    const CopyLines afterTeamsIn = in;
    const QStringView afterTeamsLine = line;

    FeedBoard &b = feed.board;
    next(b.teams[0].score);
    next(b.teams[1].score);
    for (FeedPlayerLines &player : b.players) {
        next(player.name);
        next(player.fouls);
        next(player.points);
    }
    next(b.teams[0].timeoutText);
    next(b.teams[1].timeoutText);
    next(b.teams[0].arrow);
    next(b.teams[1].arrow);
    next(b.clock);
    next(b.teams[0].fouls);
    next(b.teams[1].fouls);
    next(b.teams[0].timeouts);
    next(b.teams[1].timeouts);
    next(b.period);
    next(b.teams[0].bonus);
    next(b.teams[1].bonus);
    next(b.teams[0].run);
    next(b.teams[1].run);
    next(b.firstTeamFinal);
    for (FeedLine &cell : b.lineScore)
        next(cell);
    feed.afterBoard = TailReader(in, line).read(true);
    // Both look for the events from line 78 on when no line before holds the
    // marker word: the window is read once.
    if (markerBeforeBoardEnd)
        feed.afterTeams = TailReader(afterTeamsIn, afterTeamsLine).read(false);
    else
        feed.afterTeams.events = feed.afterBoard.events;
    return feed;
}

} // namespace amb
