#include "feed/feed_poller.h"

#include "base/atomic_file.h"
#include "base/number_rule.h"
#include "feed/feed_health.h"
#include "feed/server_resources.h"
#include "feed/settings_file.h"

#include <QDir>
#include <QFile>

namespace amb {

FeedPoller::FeedPoller(WindowState &state, Transfer &transfer, Clock &clock, QString serverBaseUrl,
                       QString workDir, PollerHooks hooks, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_transfer(transfer)
    , m_clock(clock)
    , m_base(std::move(serverBaseUrl))
    , m_workDir(std::move(workDir))
    , m_hooks(std::move(hooks))
{
}

QString FeedPoller::copyPath() const
{
    return QDir(m_workDir).filePath(QString::fromLatin1(kLiveFeedCopyName));
}

QCoro::Task<> FeedPoller::tick()
{
    if (m_busy)
        co_return;
    // 1. Count towards the update rate.
    const auto count = numberInt16(m_state.updateCountdown());
    const auto rate = numberInt16(m_state.updateRate());
    if (!count || !rate || *count == 32767) {
        m_state.setStatus(QStringLiteral("Error reading file"));
        co_return;
    }
    const int next = *count + 1;
    m_state.setUpdateCountdown(QString::number(next));
    if (*rate > next)
        co_return;
    m_busy = true;
    const std::stop_token stop = m_scope.token();
    co_await poll(stop);
    if (!stop.stop_requested())
        m_busy = false;
}

QCoro::Task<> FeedPoller::poll(std::stop_token stop)
{
    // 2.
    m_state.setUpdateCountdown(QStringLiteral("0"));
    const QString feedName = m_state.teamCode().trimmed();

    // 4. A transfer still under way (a connection run, say): wait for it,
    // one dot on the caption per second.
    while (m_transfer.stillExecuting()) {
        const bool waited = co_await m_clock.sleep(Millis(1000), stop);
        if (!waited)
            co_return;
        m_state.setCaption(m_state.caption() + u'.');
    }

    // 5. and 6. Fetch and keep the local copy. A failed download keeps the
    // last good copy and the window as it is.
    m_state.setCaption(QStringLiteral("Palocrest: Active."));
    const QUrl url = teamResourceUrl(m_base, feedName, QStringLiteral(".txt"));
    const TransferResult result = co_await m_transfer.get(url, stop);
    if (result.stopped || stop.stop_requested())
        co_return; // stopped by the user, a newer transfer or the poller's end
    const QString text = result.text();
    const QString &info = result.info;
    const bool good =
        result.succeeded && !text.isEmpty() && !text.startsWith(QLatin1String("<!DOC"));
    QString copy;
    bool written = false;
    if (good) {
        copy = text + QStringLiteral("\r\n");
        written = writeFileAtomically(copyPath(), copy.toLatin1()).ok;
        if (!written)
            m_state.setStatus(QStringLiteral("Error reading file"));
    } else {
        m_state.setStatus(info.isEmpty() ? QStringLiteral("Unable to connect to the Internet")
                                         : info);
    }
    m_state.setCaption(QStringLiteral("Palocrest: Active"));
    if (m_hooks.pollOutcome)
        m_hooks.pollOutcome(good, good ? QString() : FeedHealth::failureReason(result));

    // 7. Heartbeat.
    m_state.setVisible(ctl::lblIndicator, !m_state.isVisible(ctl::lblIndicator));

    // 8. Read the copy back. When it could not be written, the old copy on
    // disk is stale: read what was downloaded instead, so the game is still
    // followed.
    if (good && m_hooks.loadLiveFeed) {
        QFile f(copyPath());
        if (written && f.open(QIODevice::ReadOnly))
            copy = QString::fromLatin1(f.readAll());
        m_hooks.loadLiveFeed(copy, info);
    }
    ++m_polls;
    emit polled();

    // 10. Redraw the court on the first poll and every tenth.
    const auto counter = numberInt16(m_state.drawCourtCounter());
    const int drawCount = counter.value_or(0);
    if (drawCount == 0 && m_hooks.drawCourt) {
        co_await m_hooks.drawCourt();
        if (stop.stop_requested())
            co_return;
    }
    const int nextCount = drawCount + 1;
    m_state.setDrawCourtCounter(nextCount >= 10 ? QStringLiteral("0") : QString::number(nextCount));
}

} // namespace amb
