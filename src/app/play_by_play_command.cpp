/*
 * Turns a game log, and optionally a feed for the team names, into the play-by-play listing on a
 * device plus an exit status. Each input is read from disk or over HTTP, refused if it is an HTML
 * page, checked for its kind and then loaded into a Game made just for this run. Reading errors
 * travel as Result values and are worded in one place; exceptions are caught by a wrapper around
 * the whole command. The reading and reporting functions know nothing of the listing, so other
 * commands can use them.
 */
#include "app/play_by_play_command.h"

#include "app/play_by_play_action.h"
#include "base/result.h"
#include "base/task_errors.h"
#include "base/text_decoding.h"
#include "feed/game_log_reader.h"
#include "feed/http_transfer.h"
#include "format/feed_format.h"
#include "format/game_log.h"
#include "model/game.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>
#include <optional>

namespace amb {

namespace {

bool isWebAddress(const QString &pathOrUrl)
{
    return pathOrUrl.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
           || pathOrUrl.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The text of a game input, or why it could not be read.
using Input = Result<QString>;

Input readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll() has no error result of its own: after a failure it returns what it got so far, so
    // the file's error state must be asked before the bytes are used.
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return decodeFeedText(bytes);
}

QCoro::Task<Input> download(QUrl url)
{
    // The transfer is given the clock, so the clock is declared first and destroyed last. Both
    // live in the coroutine's frame and so last through the wait.
    SteadyClock clock;
    HttpTransfer transfer(clock);
    const TransferResult result = co_await transfer.get(url);
    if (!result.succeeded)
        co_return fail(result.info);
    co_return result.text();
}

// A server answers a missing resource with an HTML page instead of a feed.
Input refusingHtmlPage(Input in)
{
    // A failed read passes through with its own reason; its value is not touched.
    if (in && isHtmlPage(in.value()))
        return fail(QStringLiteral("an HTML page, not a webcast text"));
    return in;
}

QCoro::Task<Input> readInput(QString pathOrUrl)
{
    if (isWebAddress(pathOrUrl))
        co_return refusingHtmlPage(co_await download(QUrl(pathOrUrl)));
    co_return refusingHtmlPage(readFile(pathOrUrl));
}

QCoro::Task<int> playByPlay(QString logPathOrUrl, QString feedPathOrUrl, QIODevice &out,
                            QIODevice &err)
{
    const std::optional<QString> log =
        co_await readCommandText(logPathOrUrl, GameText::GameLog, err);
    if (!log)
        co_return 2;
    // Without a feed path this stays unset, which is no error: the names remain empty.
    std::optional<QString> feed;
    if (!feedPathOrUrl.isEmpty()) {
        feed = co_await readCommandText(feedPathOrUrl, GameText::TeamNames, err);
        if (!feed)
            co_return 2;
    }

    // A fresh start: no names until the feed gives complete lines for them.
    Game game;
    game.setTeamName(0, QString());
    game.setTeamName(1, QString());
    if (feed)
        ReadTeamNames(game, *feed);
    LoadGameLog(game, *log);

    const Scoreboard &board = game.board();
    // The window passes the text its box holds as the last argument; there is no box here, so it
    // is empty.
    const PlayByPlayResult listing = BuildPlayByPlay(
        game.eventLog(), board.teams[0].name, board.teams[1].name, game.sides().marker, QString());
    // Written before the failure checks, so that a listing cut short still comes out. Latin-1
    // gives one byte per character, which keeps 8-bit text as it was.
    out.write(listing.text.toLatin1());
    // Tested before the general failure, whose message would not tell the limit or the row.
    if (listing.tooLong) {
        sayCommandError(
            err, QStringLiteral("ambrevion: the play-by-play would pass %1 characters; it stops "
                                "before event row %2")
                     .arg(kPlayByPlayMaxLength)
                     .arg(listing.currentRow));
        co_return 1;
    }
    if (listing.failed) {
        sayCommandError(err, kPlayByPlayErrorText.toString());
        co_return 1;
    }
    co_return 0;
}

} // namespace

void sayCommandError(QIODevice &err, const QString &message)
{
    err.write(message.toLocal8Bit());
    err.write("\n");
}

QCoro::Task<std::optional<QString>> readCommandText(QString pathOrUrl, GameText kind,
                                                    QIODevice &err)
{
    const QString what =
        kind == GameText::GameLog ? QStringLiteral("game log") : QStringLiteral("live feed");
    Input in = co_await readInput(pathOrUrl);
    if (!in) {
        // One arg() call fills all three markers at once. With chained calls, a path such as
        // "a%1.txt" would have its own "%1" replaced by the error text.
        sayCommandError(err, QStringLiteral("ambrevion: cannot read the %1 \"%2\": %3")
                                 .arg(what, pathOrUrl, in.error()));
        co_return std::nullopt;
    }
    // Text wanted for the team names gets no content check, as only its first two lines matter.
    const Status kept = kind == GameText::GameLog    ? mayBeGameLog(parseGameLog(in.value()))
                        : kind == GameText::LiveFeed ? mayBeLiveFeed(in.value().toUtf8())
                                                     : Status();
    if (!kept) {
        sayCommandError(
            err,
            QStringLiteral("ambrevion: \"%1\" is not a %2: %3").arg(pathOrUrl, what, kept.error()));
        co_return std::nullopt;
    }
    co_return std::move(in).value();
}

QCoro::Task<int> runReported(QCoro::Task<int> command, QString what, QIODevice &err)
{
    std::exception_ptr failure;
    int status = 1;
    // A QCoro task starts running when it is called, so the command may have ended before it gets
    // here. An exception from that part is kept in the task and thrown again by this co_await, so
    // the handler catches it too.
    try {
        status = co_await command;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        sayCommandError(
            err,
            QStringLiteral("ambrevion: the %1 failed: %2").arg(what, describeException(failure)));
        co_return 1;
    }
    co_return status;
}

QCoro::Task<int> runPlayByPlayCommand(QString logPathOrUrl, QString feedPathOrUrl, QIODevice &out,
                                      QIODevice &err)
{
    QCoro::Task<int> command = playByPlay(logPathOrUrl, feedPathOrUrl, out, err);
    QCoro::Task<int> reported =
        runReported(std::move(command), QStringLiteral("play-by-play"), err);
    co_return co_await reported;
}

void startPlayByPlayCommand(QCoreApplication &app, const QString &logPathOrUrl,
                            const QString &feedPathOrUrl, QIODevice &out, QIODevice &err)
{
    // The application is the context object: should it be destroyed first, the callback is not
    // run.
    QCoro::connect(runPlayByPlayCommand(logPathOrUrl, feedPathOrUrl, out, err), &app,
                   [&app](int status) {
                       // Queued: exit() before exec() has started would be lost.
                       QMetaObject::invokeMethod(
                           &app, [&app, status] { app.exit(status); }, Qt::QueuedConnection);
                   });
}

} // namespace amb
