#include "format/game_log.h"

#include "base/text_lines.h"
#include "format/feed_format.h"

namespace amb {

GameLog parseGameLog(QString text)
{
    GameLog log;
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
        if (log.lines.size() >= kMaxEventLogRows)
            break;
        log.lines.append(line);
    }
    return log;
}

} // namespace amb
