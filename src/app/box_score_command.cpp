/*
 * Turns a full game log and a live feed into one printed page or CSV text and reports the result
 * as an exit status. The inputs are read one after the other, loaded into a local Game, formatted,
 * and written in a single write, so a failed input leaves the output untouched. The public
 * coroutine wraps the real work in the error reporter, and the start function connects its status
 * to the application's exit.
 */
#include "app/box_score_command.h"

#include "app/play_by_play_command.h"
#include "app/printed_pages.h"
#include "feed/game_log_reader.h"
#include "feed/live_feed_reader.h"
#include "model/game.h"
#include "reports/box_score.h"

#include <QCoreApplication>

namespace amb {

namespace {

QCoro::Task<int> boxScore(QString logPathOrUrl, QString feedPathOrUrl, BoxScoreFormat format,
                          QIODevice &out, QIODevice &err);

} // namespace

std::optional<BoxScoreFormat> boxScoreFormat(const QString &name)
{
    // The match is exact and case-sensitive: "csv" selects Csv, while "CSV" gives no format.
    if (name.isEmpty() || name == QLatin1String("text"))
        return BoxScoreFormat::Text;
    if (name == QLatin1String("csv"))
        return BoxScoreFormat::Csv;
    return std::nullopt;
}

QCoro::Task<int> runBoxScoreCommand(QString logPathOrUrl, QString feedPathOrUrl,
                                    BoxScoreFormat format, QIODevice &out, QIODevice &err)
{
    QCoro::Task<int> command = boxScore(logPathOrUrl, feedPathOrUrl, format, out, err);
    QCoro::Task<int> reported = runReported(std::move(command), QStringLiteral("box score"), err);
    co_return co_await reported;
}

namespace {

QCoro::Task<int> boxScore(QString logPathOrUrl, QString feedPathOrUrl, BoxScoreFormat format,
                          QIODevice &out, QIODevice &err)
{
    // Checked before either input is read, so a missing feed costs no fetch and ends with 2.
    if (feedPathOrUrl.isEmpty()) {
        sayCommandError(err,
                        QStringLiteral("ambrevion: --box-score needs --feed: the stat tables come "
                                       "from the live feed"));
        co_return 2;
    }
    const std::optional<QString> log =
        co_await readCommandText(logPathOrUrl, GameText::GameLog, err);
    // The log must be there before the feed is asked for; a failure here skips the second read.
    if (!log)
        co_return 2;
    const std::optional<QString> feed =
        co_await readCommandText(feedPathOrUrl, GameText::LiveFeed, err);
    if (!feed)
        co_return 2;

    // The game as a poll at the live end leaves it: scoreboard and stat
    // tables from the feed.
    Game game;
    LoadGameLog(game, *log);
    game.setAtLiveEnd(true);
    takeLiveFeed(game, parseLiveFeed(*feed));
    // The number columns right-aligned, as the column fit leaves them when
    // the window has room.
    for (GameTable *t : {&game.statHome(), &game.statVisitor()}) {
        // Columns 0 and 1 keep their alignment. A table of 12 columns gets 2 to 11 changed; one of
        // two or fewer is left alone.
        for (int c = 2; c < t->columnCount(); ++c)
            t->setColumnAlignment(c, CellAlignment::Right);
    }

    const QString page = format == BoxScoreFormat::Csv
                             ? boxScoresCsv(game)
                             : pageHeader(game) % QStringLiteral("\r\n") % boxScoresText(game);
    // Written before the check for empty tables, so status 1 still comes with a page. The output
    // is Latin-1, one byte a character.
    out.write(page.toLatin1());
    // One table with player rows is enough for status 0.
    if (isEmptyStatTable(game.statHome()) && isEmptyStatTable(game.statVisitor())) {
        sayCommandError(err,
                        QStringLiteral("ambrevion: the live feed \"%1\" holds no player statistics")
                            .arg(feedPathOrUrl));
        co_return 1;
    }
    co_return 0;
}

} // namespace

void startBoxScoreCommand(QCoreApplication &app, const QString &logPathOrUrl,
                          const QString &feedPathOrUrl, BoxScoreFormat format, QIODevice &out,
                          QIODevice &err)
{
    QCoro::connect(runBoxScoreCommand(logPathOrUrl, feedPathOrUrl, format, out, err), &app,
                   [&app](int status) {
                       // Queued: exit() before exec() has started would be lost.
                       QMetaObject::invokeMethod(
                           &app, [&app, status] { app.exit(status); }, Qt::QueuedConnection);
                   });
}

} // namespace amb
