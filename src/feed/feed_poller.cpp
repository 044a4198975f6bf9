#include "feed/feed_poller.h"

#include "base/atomic_file.h"
#include "base/number_rule.h"
#include "base/text_decoding.h"
#include "feed/feed_health.h"
#include "feed/game_log_reader.h"
#include "feed/server_resources.h"
#include "feed/settings_file.h"
#include "format/feed_format.h"
#include "format/server_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace amb {

FeedPoller::FeedPoller(Game &game, WindowState &state, Transfer &transfer, Clock &clock,
                       QString serverBaseUrl, QString workDir, QObject *parent)
    : QObject(parent)
    , m_game(game)
    , m_state(state)
    , m_transfer(transfer)
    , m_clock(clock)
    , m_base(std::move(serverBaseUrl))
    , m_workDir(std::move(workDir))
    , m_copyPath(liveFeedCopyPath(m_workDir))
{
    // What the poll's own counting and the health indicator change does not
    // make the last feed worth taking again.
    connect(&m_game, &Game::changed, this, [this](const GameChange &change) {
        if (change.parts & ~GameParts(GamePart::Countdown | GamePart::Health))
            m_gameMoved = true;
    });
}

QString liveFeedCopyPath(const QString &workDir)
{
    return QDir(workDir).filePath(QString::fromLatin1(kLiveFeedCopyName));
}

namespace {

// Why a download cannot be taken as the live feed; empty when it can.
QString feedFailure(const TransferResult &result)
{
    const QString &info = result.info;
    if (!result.succeeded || result.body.isEmpty())
        return info.isEmpty() ? QStringLiteral("Unable to connect to the Internet") : info;
    if (const Status shape = mayBeLiveFeed(result.body); !shape) {
        return isHtmlPage(result.body)
                   ? info
                   : info + QStringLiteral(": not a live feed (%1)").arg(shape.error());
    }
    return {};
}

} // namespace

const QUrl &FeedPoller::feedUrl(const QString &feedName)
{
    // Built once per code: every poll of a game asks the same address.
    if (m_feedUrl.isEmpty() || feedName != m_feedUrlName) {
        m_feedUrl = teamResourceUrl(m_base, feedName, kLiveFeedSuffix);
        m_feedUrlName = feedName;
    }
    return m_feedUrl;
}

QCoro::Task<std::optional<PollResult>> FeedPoller::tick(int seconds)
{
    if (m_busy)
        co_return std::nullopt;
    // 1. Count towards the update rate.
    // Not counted yet: from 0.
    const int count = m_game.updateCountdown().value_or(0);
    const auto rate = numberInt16(m_state.updateRate());
    if (!rate || count == 32767) {
        m_state.setStatus(QStringLiteral("Error reading file"));
        co_return std::nullopt;
    }
    const int next = std::min(count + std::max(seconds, 1), 32767);
    m_game.setUpdateCountdown(next);
    if (*rate > next)
        co_return std::nullopt;
    m_busy = true;
    const std::stop_token stop = m_scope.token();
    std::optional<PollResult> result = co_await poll(stop);
    if (!stop.stop_requested())
        m_busy = false;
    co_return result;
}

QCoro::Task<std::optional<PollResult>> FeedPoller::poll(std::stop_token stop)
{
    // 2.
    m_game.setUpdateCountdown(0);
    const QString feedName = m_state.teamCode().trimmed();

    // 4. A transfer still under way (a connection run, say): wait for it,
    // one dot on the caption per second.
    while (m_transfer.stillExecuting()) {
        const bool waited = co_await m_clock.sleep(Millis(1000), stop);
        if (!waited)
            co_return std::nullopt;
        m_state.setCaption(m_state.caption() + u'.');
    }

    // 5. and 6. Fetch and keep the local copy. A failed download, or a body
    // that is plainly no live feed, keeps the last good copy and the window
    // as they are and says why.
    m_state.setCaption(QStringLiteral("Palocrest: Active."));
    const QUrl url = feedUrl(feedName);
    const TransferResult result = co_await m_transfer.get(url, stop);
    if (result.stopped || stop.stop_requested())
        co_return std::nullopt; // stopped by the user, a newer transfer or the poller's end
    if (!result.notModified)
        m_unchangedSince.reset();
    else if (!m_unchangedSince)
        m_unchangedSince = m_clock.now();
    const QString &info = result.info;
    // The same bytes as last time, with the game where that poll left it:
    // the copy is current and the game holds the feed already. They were
    // found to be a live feed when they were taken.
    const bool same = result.succeeded && !m_gameMoved && !m_takenBytes.isEmpty()
                      && m_takenBytes.size() == result.body.size() + 2
                      && m_takenBytes.startsWith(result.body) && QFileInfo::exists(m_copyPath);
    const QString failure = same ? QString() : feedFailure(result);
    const bool good = failure.isEmpty();
    QByteArray bytes;
    QString warning;
    if (good && !same) {
        bytes = result.body + "\r\n";
        const Status written = writeFileAtomically(m_copyPath, bytes);
        if (!written) {
            // The writer's reason names the file; the warning names the folder.
            warning = QStringLiteral("Cannot store the live feed in the folder %1: %2")
                          .arg(QDir::toNativeSeparators(QDir(m_workDir).absolutePath()),
                               written.error().section(QStringLiteral(": "), -1));
        } else {
            keepValidators(url, result, m_copyPath);
            clearFailure();
        }
    } else if (!good) {
        showFailure(failure);
    } else {
        clearFailure(); // the same feed again: a failure shown since is over
    }
    m_state.setCaption(QStringLiteral("Palocrest: Active"));
    PollResult found;
    found.outcome =
        good ? Status()
             : fail(result.succeeded && isHtmlPage(result.body) ? FeedHealth::failureReason(result)
                                                                : failure);
    found.responseInfo = info;
    found.changed = !same;

    // 7. Heartbeat, on a poll that brought something: one that changes
    // nothing leaves the window as it is.
    if (found.changed)
        m_state.setVisible(ctl::lblIndicator, !m_state.isVisible(ctl::lblIndicator));

    if (same) {
        found.feed = m_takenFeed;
        found.body = m_takenBody;
    }
    // 8. Read the copy back. When it could not be stored, or reads back
    // different, the downloaded text is read instead, so the game is still
    // followed.
    if (good && !same) {
        if (warning.isEmpty()) {
            QFile f(m_copyPath);
            const QByteArray stored = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            if (stored != bytes)
                warning = QStringLiteral("The live feed copy in the folder %1 reads back wrong")
                              .arg(QDir::toNativeSeparators(QDir(m_workDir).absolutePath()));
        }
        if (!warning.isEmpty())
            showFailure(warning);
        auto feed = std::make_shared<const LiveFeed>(parseLiveFeed(decodeFeedText(bytes)));
        found.read = takeLiveFeed(m_game, *feed, FeedBlocks::WithTheirEvent);
        found.feed = feed;
        // The copy keeps the feed with one CR LF more than it came with.
        found.body = feed->text.chopped(2);
        if (found.read.needsHealing)
            m_healPending = true;
        // Only a copy that is on disk as it came may be trusted next time.
        m_takenBytes = warning.isEmpty() ? bytes : QByteArray();
        m_takenFeed = feed;
        m_takenBody = found.body;
        m_gameMoved = false;
    }
    if (good) {
        // A server may answer 304 to a feed that has changed (a validator it
        // misreads, a stale cache): after a long run of 304s the full log
        // tells whether the game has gone on without the feed. A game whose
        // feed shows the final score goes on no more: 304s are its due.
        const bool longUnchanged = !m_game.isOver() && m_unchangedSince
                                   && m_clock.now() - *m_unchangedSince >= kHealInterval;
        if (m_healPending || longUnchanged) {
            // Named: g++ 12 may destroy a temporary in a co_await twice.
            const QUrl staleFeed = longUnchanged ? url : QUrl();
            co_await heal(feedName, stop, staleFeed);
            if (stop.stop_requested())
                co_return std::nullopt;
        }
    }
    ++m_polls;
    emit polled();

    // 10. Redraw the court on the first poll and every tenth that changed
    // something; an unchanged poll leaves the court alone.
    if (!found.changed)
        co_return found;
    const auto counter = numberInt16(m_state.drawCourtCounter());
    const int drawCount = counter.value_or(0);
    found.courtDue = drawCount == 0;
    const int nextCount = drawCount + 1;
    m_state.setDrawCourtCounter(nextCount >= 10 ? QStringLiteral("0") : QString::number(nextCount));
    co_return found;
}

QCoro::Task<> FeedPoller::heal(QString feedName, std::stop_token stop, QUrl staleFeed)
{
    const Millis now = m_clock.now();
    if (m_lastLogFetch && now - *m_lastLogFetch < kHealInterval)
        co_return; // a later poll tries again
    m_lastLogFetch = now;
    const QUrl url = teamResourceUrl(m_base, feedName, kGameLogSuffix);
    const TransferResult log = co_await m_transfer.get(url, stop);
    if (log.stopped || stop.stop_requested())
        co_return;
    if (!log.succeeded || log.body.isEmpty() || isHtmlPage(log.body))
        co_return;
    // Asked only because the feed has not changed: a log that has not
    // changed either tells nothing new.
    if (staleFeed.isValid() && !m_healPending && log.notModified)
        co_return;
    const HealResult healed = healEventLog(m_game, log.text());
    // A cut log repaired what it held; the rest waits for the next fetch.
    m_healPending = !healed.complete;
    if (healed.added > 0 || healed.repaired > 0 || healed.dropped > 0)
        m_gameMoved = true; // the log changed under the feed last taken
    // The log has events the remembered feed lacks: the next poll asks for
    // the feed unconditionally.
    if (staleFeed.isValid() && healed.added > 0) {
        m_transfer.forget(staleFeed);
        m_unchangedSince.reset();
    }
}

void FeedPoller::showFailure(const QString &text)
{
    if (m_failureShown.isEmpty() || m_state.status() != m_failureShown)
        m_statusBefore = m_state.status();
    m_failureShown = text;
    m_state.setStatus(text);
}

void FeedPoller::clearFailure()
{
    // A good poll takes back the error it showed, unless something else has
    // written the status line since.
    if (!m_failureShown.isEmpty() && m_state.status() == m_failureShown)
        m_state.setStatus(m_statusBefore);
    m_failureShown.clear();
}

} // namespace amb
