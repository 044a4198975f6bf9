#pragma once
// The tick of the poll timer: counts seconds up to the update rate, then
// fetches the live feed, keeps the local copy "ambrevion.dat" and reads it.
#include "base/clock.h"
#include "base/result.h"
#include "base/task_scope.h"
#include "feed/live_feed_reader.h"
#include "feed/transfer.h"
#include "model/window_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>
#include <optional>

namespace amb {

inline constexpr char kLiveFeedCopyName[] = "ambrevion.dat";

struct PollerHooks {
    // Reads the local copy into the window (team names, scoreboard, events,
    // stat tables, column fits). Arguments: the copy's text, ResponseInfo.
    std::function<FeedReadResult(const QString &, const QString &)> loadLiveFeed;
    std::function<QCoro::Task<>()> drawCourt;
    // Each poll's outcome: the feed came, or not and why.
    std::function<void(const Status &)> pollOutcome;
};

class FeedPoller : public QObject
{
    Q_OBJECT
public:
    FeedPoller(WindowState &state, Transfer &transfer, Clock &clock, QString serverBaseUrl,
               QString workDir, PollerHooks hooks, QObject *parent = nullptr);

    // One tick of Timer1. A tick that falls due while the previous one is
    // still running is dropped.
    QCoro::Task<> tick();
    bool isBusy() const { return m_busy; }
    // Ends a poll in progress at once, quietly; the next tick may poll again.
    void stop()
    {
        m_scope.stop();
        m_busy = false;
    }
    int pollCount() const { return m_polls; }
    QString copyPath() const;
    // The event log waits for the full game log to repair it.
    bool healPending() const { return m_healPending; }
    // The full game log is fetched again at most this often.
    static constexpr Millis kHealInterval{60'000};

signals:
    void polled();

private:
    QCoro::Task<> poll(std::stop_token stop);
    // `staleFeed` valid: the live feed has answered 304 for long; when the
    // full log is ahead of it, its remembered answer is forgotten.
    QCoro::Task<> heal(QString feedName, std::stop_token stop, QUrl staleFeed = {});
    void showFailure(const QString &text);
    void clearFailure();

    WindowState &m_state;
    Transfer &m_transfer;
    Clock &m_clock;
    QString m_base;
    QString m_workDir;
    PollerHooks m_hooks;
    bool m_busy = false;
    int m_polls = 0;
    bool m_healPending = false;
    std::optional<Millis> m_lastLogFetch;
    std::optional<Millis> m_unchangedSince; // the live feed has answered 304 since
    QString m_failureShown;                 // the error this poller put into the status line
    QString m_statusBefore;                 // what the status line said before it
    TaskScope m_scope;                      // ends a poll in progress when the poller goes
};

} // namespace amb
