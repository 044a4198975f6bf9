#pragma once
// The tick of the poll timer: counts seconds up to the update rate, then
// fetches the live feed, keeps the local copy "ambrevion.dat" and reads it.
#include "base/sleeper.h"
#include "model/window_state.h"
#include "feed/transfer.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>

namespace amb {

inline constexpr char kLiveFeedCopyName[] = "ambrevion.dat";

struct PollerHooks {
    // Reads the local copy into the window (team names, scoreboard, events,
    // stat tables, column fits). Arguments: the copy's text, ResponseInfo.
    std::function<void(const QString &, const QString &)> loadLiveFeed;
    std::function<QCoro::Task<>()> drawCourt;
};

class FeedPoller : public QObject
{
    Q_OBJECT
public:
    FeedPoller(WindowState &state, Transfer &transfer, Sleeper &sleeper, QString serverBaseUrl,
               QString workDir, PollerHooks hooks, QObject *parent = nullptr);

    // One tick of Timer1. A tick that falls due while the previous one is
    // still running is dropped.
    QCoro::Task<> tick();
    bool isBusy() const { return m_busy; }
    int pollCount() const { return m_polls; }
    QString copyPath() const;

signals:
    void polled();

private:
    QCoro::Task<> poll();

    WindowState &m_state;
    Transfer &m_transfer;
    Sleeper &m_sleeper;
    QString m_base;
    QString m_workDir;
    PollerHooks m_hooks;
    bool m_busy = false;
    int m_polls = 0;
};

} // namespace amb
