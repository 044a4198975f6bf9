/*
 * Recognises what kind of text the server sent and reads single facts from it: the event count,
 * the clock, whether the game is over, and how far a full log reaches. The byte checks work on an
 * undecoded body, while the text functions take decoded text. A scoreboard comes from the live
 * feed parser, and its period, scores and run-out clock together decide whether the result is
 * final. The functions share no state and can be called in any order.
 */
#include "format/feed_format.h"

#include "base/number_rule.h"
#include "base/text_lines.h"
#include "format/live_feed.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace amb {

bool isEventsStart(QStringView line)
{
    return line.startsWith(QLatin1String(kEventsStartMarker));
}

bool isEventsEnd(QStringView line)
{
    return line.startsWith(QLatin1String(kEventsEndMarker));
}

bool isEventsEnd(QByteArrayView line)
{
    return line.startsWith(kEventsEndMarker);
}

bool isHtmlPage(QByteArrayView body)
{
    return body.startsWith("<!DOC");
}

bool isHtmlPage(QStringView text)
{
    return text.startsWith(u"<!DOC");
}

Status mayBeLiveFeed(QByteArrayView body)
{
    if (isHtmlPage(body))
        return fail(QStringLiteral("an HTML page"));
    constexpr qsizetype kFirstLineLimit = 64 * 1024;
    const QByteArrayView head = body.first(std::min(body.size(), kFirstLineLimit));
    if (!head.contains('\r') && !head.contains('\n'))
        return fail(QStringLiteral("no line break in its first 64 KB"));
    // Line ends, a CR LF pair counted once; text after the last end is a line.
    int lines = 0;
    // In a CR LF pair only the LF counts, so "a\r\nb\rc" has two ends here and the unended "c"
    // makes a third line below. Counting stops once there are enough lines.
    for (qsizetype i = 0; i < body.size() && lines < kMinFeedLines; ++i) {
        const char c = body[i];
        if (c == '\n' || (c == '\r' && (i + 1 == body.size() || body[i + 1] != '\n')))
            ++lines;
    }
    if (lines < kMinFeedLines && !body.endsWith('\n') && !body.endsWith('\r'))
        ++lines;
    if (lines < kMinFeedLines)
        return fail(QStringLiteral("%1 lines, fewer than the scoreboard needs").arg(lines));
    return {};
}

std::optional<int> eventsNamed(QStringView feed)
{
    const qsizetype marker = feed.indexOf(QLatin1String(kEventsStartMarker));
    if (marker < 0)
        return std::nullopt;
    // A marker without a usable number counts as 0 events; nullopt means only that no marker was
    // found.
    return numberInt16(feed.sliced(marker + kEventsCountAt)).value_or(0);
}

double clockTimeLeft(QStringView clock)
{
    const qsizetype colon = clock.indexOf(u':');
    if (colon < 0)
        return leadingNumber(clock);
    // "10:30" gives 10 * 60 + 30 = 630.
    const double minutes = leadingNumber(clock.first(colon));
    const double seconds = leadingNumber(clock.sliced(colon + 1));
    return minutes * 60 + seconds;
}

int clockSeconds(QStringView clock)
{
    // A feed's clock may hold any digits: beyond an int it stays at the bound.
    const double seconds = std::floor(clockTimeLeft(clock));
    // std::clamp would let NaN through, and converting that to int is undefined.
    if (std::isnan(seconds))
        return 0;
    return int(std::clamp(seconds, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

std::optional<ScoreboardSnapshot> readScoreboard(QStringView liveFeed)
{
    return parseLiveFeed(liveFeed.toString()).scoreboard();
}

bool endsTheGame(int period, int firstScore, int secondScore)
{
    return period >= kRegulationPeriods && firstScore != secondScore;
}

bool isFinalScore(const ScoreboardSnapshot &board)
{
    return board.clockRunOut && endsTheGame(board.period, board.firstScore, board.secondScore);
}

LogExtent logExtent(QByteArrayView fullLog)
{
    LogExtent extent;
    int line = 0;
    qsizetype start = 0;
    while (start < fullLog.size()) {
        qsizetype end = fullLog.indexOf('\n', start);
        if (end < 0)
            end = fullLog.size();
        // The first two lines are never counted: two lines, three rows and the end marker give 3
        // events. Without the marker, a last row cut short counts too and `ended` keeps its
        // default.
        if (line >= 2) {
            if (isEventsEnd(fullLog.sliced(start, end - start))) {
                extent.ended = true;
                break;
            }
            ++extent.events;
        }
        ++line;
        start = end + 1;
    }
    return extent;
}

} // namespace amb
