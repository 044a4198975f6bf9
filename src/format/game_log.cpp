/*
 * Cuts a game log into views of its own text, up to the end marker or the row limit, and tests
 * whether the result can be a log.
 */
#include "format/game_log.h"

#include "base/text_lines.h"
#include "format/feed_format.h"

namespace amb {

bool sideMarkerIsHome(QStringView marker)
{
    qsizetype blanks = 0;
    while (blanks < marker.size() && marker[blanks] == u' ')
        ++blanks;
    return marker.sliced(blanks) == u"H";
}

GameLog parseGameLog(QString text)
{
    GameLog log;
    // The text moves in before it is split, because the views stored below point into log.text.
    log.text = std::move(text);
    FetchedLines lines(log.text);
    QStringView line;
    if (lines.next(line))
        log.sideMarker = line;
    while (lines.next(line)) {
        if (line.startsWith(u'G') && isEventsEnd(line)) {
            log.ended = true;
            break;
        }
        // Tested after the end marker, so a log of exactly 32767 rows followed by its marker still
        // counts as ended.
        if (log.lines.size() >= kMaxEventLogRows)
            break;
        log.lines.append(line);
    }
    return log;
}

Status mayBeGameLog(const GameLog &log)
{
    if (isHtmlPage(QStringView(log.text)))
        return fail(QStringLiteral("an HTML page"));
    if (log.lines.isEmpty())
        return fail(QStringLiteral("it has no second line, the header of the event columns"));
    if (log.lines.first().count(u'\t') + 1 < kMinEventColumns)
        return fail(QStringLiteral("its second line is no header of event columns"));
    return {};
}

} // namespace amb
