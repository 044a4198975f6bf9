#include "app/play_by_play_command.h"

#include "app/play_by_play_action.h"
#include "base/task_errors.h"
#include "base/text_decoding.h"
#include "feed/game_log_reader.h"
#include "feed/http_transfer.h"
#include "model/window_state.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>
#include <optional>

namespace amb {

namespace {

struct Input {
    std::optional<QString> text; // none when it could not be read
    QString problem;
};

bool isWebAddress(const QString &pathOrUrl)
{
    return pathOrUrl.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
           || pathOrUrl.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

Input readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString()};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, file.errorString()};
    return {decodeFeedText(bytes), {}};
}

QCoro::Task<Input> download(QUrl url)
{
    SteadyClock clock;
    HttpTransfer transfer(clock);
    const TransferResult result = co_await transfer.get(url);
    if (!result.succeeded)
        co_return Input{std::nullopt, result.info};
    co_return Input{result.text(), {}};
}

QCoro::Task<Input> readInput(QString pathOrUrl)
{
    Input in;
    if (isWebAddress(pathOrUrl)) {
        const QUrl url(pathOrUrl);
        in = co_await download(url);
    } else {
        in = readFile(pathOrUrl);
    }
    // A server answers a missing resource with an HTML page instead of a feed.
    if (in.text && in.text->startsWith(QLatin1String("<!DOC"))) {
        in.text.reset();
        in.problem = QStringLiteral("an HTML page, not a webcast text");
    }
    co_return in;
}

void say(QIODevice &err, const QString &message)
{
    err.write(message.toLocal8Bit());
    err.write("\n");
}

QCoro::Task<int> playByPlay(QString logPathOrUrl, QString feedPathOrUrl, QIODevice &out,
                            QIODevice &err)
{
    const Input log = co_await readInput(logPathOrUrl);
    if (!log.text) {
        say(err, QStringLiteral("ambrevion: cannot read the game log \"%1\": %2")
                     .arg(logPathOrUrl, log.problem));
        co_return 2;
    }
    Input feed;
    if (!feedPathOrUrl.isEmpty()) {
        feed = co_await readInput(feedPathOrUrl);
        if (!feed.text) {
            say(err, QStringLiteral("ambrevion: cannot read the live feed \"%1\": %2")
                         .arg(feedPathOrUrl, feed.problem));
            co_return 2;
        }
    }

    // A fresh start: no names until the feed gives complete lines for them.
    WindowState state;
    state.setText(ctl::lblTeam_0, QString());
    state.setText(ctl::lblTeam_1, QString());
    if (feed.text)
        ReadTeamNames(state, *feed.text);
    LoadGameLog(state, *log.text);

    const PlayByPlayResult listing = composePlayByPlay(state);
    out.write(state.text(ctl::txtPlaybyPlay).toLatin1());
    if (listing.tooLong) {
        say(err, QStringLiteral("ambrevion: the play-by-play would pass %1 characters; it stops "
                                "before event row %2")
                     .arg(kPlayByPlayMaxLength)
                     .arg(listing.currentRow));
        co_return 1;
    }
    if (listing.failed) {
        say(err, kPlayByPlayErrorText.toString());
        co_return 1;
    }
    co_return 0;
}

} // namespace

QCoro::Task<CommandInput> readCommandInput(QString pathOrUrl)
{
    const Input in = co_await readInput(pathOrUrl);
    co_return CommandInput{in.text, in.problem};
}

QCoro::Task<int> runReported(QCoro::Task<int> command, QString what, QIODevice &err)
{
    std::exception_ptr failure;
    int status = 1;
    try {
        status = co_await command;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        say(err,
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
    QCoro::connect(runPlayByPlayCommand(logPathOrUrl, feedPathOrUrl, out, err), &app,
                   [&app](int status) {
                       // Queued: exit() before exec() has started would be lost.
                       QMetaObject::invokeMethod(
                           &app, [&app, status] { app.exit(status); }, Qt::QueuedConnection);
                   });
}

} // namespace amb
