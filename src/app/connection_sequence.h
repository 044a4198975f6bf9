#pragma once
// The connection sequence: read the settings file, check the version, read
// the users file, fetch the pictures, take the team names from the live feed,
// load the full game log, start playback and arm the poller. Runs at start-up
// and again for a new team code, Restart and Connect. A new run supersedes a
// run in progress (a generation count), so two runs never interleave.
#include "app/dialogs.h"
#include "model/settings.h"
#include "base/sleeper.h"
#include "model/window_state.h"
#include "feed/transfer.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>

namespace amb {

// Calls into the other parts of the viewer.
struct SequenceHooks {
    std::function<void()> clearGame;               // reset of the game display
    std::function<void(int)> selectTab;            // tab strip click
    std::function<QCoro::Task<>()> drawCourt;      // court view
    std::function<void()> pressPlay;               // cmdPlay(0)
    std::function<void()> pressGoToTop;            // cmdPlay(5)
    std::function<void()> showWindow;
};

class ConnectionSequence : public QObject
{
    Q_OBJECT
public:
    ConnectionSequence(WindowState &state, Transfer &transfer, Sleeper &sleeper, Dialogs &dialogs,
                       const Settings &settings, SequenceHooks hooks, QObject *parent = nullptr);

    // One whole run. Completes when the run ends, is stopped or superseded.
    QCoro::Task<> run();
    // The team-code prompt (click of txtCode); a new code starts a new run.
    QCoro::Task<> teamCodePrompt();

    bool isRunning() const { return m_running > 0; }
    // Longest wait between two attempts at the live feed.
    void setRetryLimit(std::chrono::milliseconds limit) { m_retryLimit = limit; }

    QString settingsPath() const;

signals:
    void runFinished();

private:
    enum class Outcome { Continue, Close, End };
    QCoro::Task<Outcome> pictures(quint64 generation);
    void close();
    void endWithClose(); // the closing step, then the run ends
    QString trimmedCode() const;

    WindowState &m_state;
    Transfer &m_transfer;
    Sleeper &m_sleeper;
    Dialogs &m_dialogs;
    const Settings &m_settings;
    SequenceHooks m_hooks;
    quint64 m_generation = 0;
    int m_running = 0;
    std::chrono::milliseconds m_retryLimit{30000};
    bool m_skipSettingsFile = false;
};

} // namespace amb
