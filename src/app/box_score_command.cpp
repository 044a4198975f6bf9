#include "app/box_score_command.h"

#include "app/play_by_play_command.h"
#include "app/printed_pages.h"
#include "feed/game_log_reader.h"
#include "feed/live_feed_reader.h"
#include "model/window_state.h"
#include "reports/box_score.h"

#include <QCoreApplication>

namespace amb {

namespace {

void say(QIODevice &err, const QString &message)
{
    err.write(message.toLocal8Bit());
    err.write("\n");
}

QCoro::Task<int> boxScore(QString logPathOrUrl, QString feedPathOrUrl, BoxScoreFormat format,
                          QIODevice &out, QIODevice &err);

} // namespace

std::optional<BoxScoreFormat> boxScoreFormat(const QString &name)
{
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
    if (feedPathOrUrl.isEmpty()) {
        say(err, QStringLiteral("ambrevion: --box-score needs --feed: the stat tables come "
                                "from the live feed"));
        co_return 2;
    }
    const CommandInput log = co_await readCommandInput(logPathOrUrl);
    if (!log.text) {
        say(err, QStringLiteral("ambrevion: cannot read the game log \"%1\": %2")
                     .arg(logPathOrUrl, log.problem));
        co_return 2;
    }
    const CommandInput feed = co_await readCommandInput(feedPathOrUrl);
    if (!feed.text) {
        say(err, QStringLiteral("ambrevion: cannot read the live feed \"%1\": %2")
                     .arg(feedPathOrUrl, feed.problem));
        co_return 2;
    }

    // The window as a poll in live mode leaves it: scoreboard and stat tables
    // from the feed.
    WindowState state;
    LoadGameLog(state, *log.text);
    state.setLiveIndicator(QStringLiteral("Live"));
    LoadLiveFeed(state, *feed.text, QString(), FeedFits{});
    // The number columns right-aligned, as the column fit leaves them when
    // the window has room.
    for (GameTable *t : {&state.statHome(), &state.statVisitor()}) {
        for (int c = 2; c < t->columnCount(); ++c)
            t->setColumnAlignment(c, CellAlignment::Right);
    }

    const QString page = format == BoxScoreFormat::Csv
                             ? boxScoresCsv(state)
                             : pageHeader(state) % QStringLiteral("\r\n") % boxScoresText(state);
    out.write(page.toLatin1());
    if (isEmptyStatTable(state.statHome()) && isEmptyStatTable(state.statVisitor())) {
        say(err, QStringLiteral("ambrevion: the live feed \"%1\" holds no player statistics")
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
