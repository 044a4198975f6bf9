#pragma once
// The connection sequence: read the settings file, check the version, read
// the users file, fetch the pictures, take the team names from the live feed,
// load the full game log, start playback and arm the poller. Runs at start-up
// and again for a new team code, Restart and Connect. A new run supersedes a
// run in progress, so two runs never interleave.
#include "app/dialogs.h"
#include "base/clock.h"
#include "base/result.h"
#include "base/task_scope.h"
#include "feed/transfer.h"
#include "model/game.h"
#include "model/settings.h"
#include "model/window_state.h"

#include <QCoro/QCoroTask>
#include <functional>

namespace amb {

// Calls into the other parts of the viewer.
struct SequenceHooks {
    std::function<void()> clearGame;          // reset of the game display
    std::function<void(int)> selectTab;       // tab strip click
    std::function<QCoro::Task<>()> drawCourt; // court view
    std::function<void()> pressPlay;          // cmdPlay(0)
    std::function<void()> pressPause;         // cmdPlay(1)
    std::function<void()> pressGoToTop;       // cmdPlay(5)
    std::function<void()> showWindow;
    // The live feed came, or could not be had and why.
    std::function<void(const Status &)> feedOutcome;
};

class ConnectionSequence
{
public:
    ConnectionSequence(Game &game, WindowState &state, Transfer &transfer, Clock &clock,
                       Dialogs &dialogs, const Settings &settings, SequenceHooks hooks);

    // One whole run. Completes when the run ends, is stopped or superseded.
    QCoro::Task<> run();
    // The team-code prompt (click of txtCode); a new code starts a new run.
    // True when it did.
    QCoro::Task<bool> teamCodePrompt();
    // Ends every run in progress at its next wait, quietly.
    void stopRuns() { m_runs.stop(); }

    bool isRunning() const { return m_running > 0; }
    // Longest wait between two attempts at the live feed.
    void setRetryLimit(Millis limit) { m_retryLimit = limit; }

    QString settingsPath() const;

private:
    // How a step leaves the run: on to the next step, to the closing step
    // (Stop was pressed at a stop point), or ended (a newer run took over, or
    // the step handed over to another routine).
    enum class Outcome { Continue, Close, End };
    // The one check after every wait: a newer run ends this one; at a stop
    // point a stop request ends it too, with the closing step.
    enum class StopPoint { No, Yes };
    Outcome checkpoint(const std::stop_token &token, StopPoint stopPoint) const;

    QCoro::Task<Outcome> prepare(std::stop_token token);       // settings, version, reset, prompt
    QCoro::Task<Outcome> checkVersion(std::stop_token token);  // the version file
    QCoro::Task<Outcome> readUsersFile(std::stop_token token); // the advertisement level
    QCoro::Task<Outcome> showCourt(std::stop_token token);     // Games tab, empty court
    QCoro::Task<Outcome> fetchPictures(std::stop_token token); // photos, advertisements, logo
    QCoro::Task<Outcome> loadGame(std::stop_token token);      // team names, full game log
    void ready();
    void close();
    // The failure bar over the court: shown with `text`, or hidden when empty.
    void showFailure(const QString &text);
    void feedOutcome(const Status &outcome);
    // No team to follow: the window says it is idle and how to go on.
    void idleWithoutGame();
    QString trimmedCode() const;

    Game &m_game;
    WindowState &m_state;
    Transfer &m_transfer;
    Clock &m_clock;
    Dialogs &m_dialogs;
    const Settings &m_settings;
    SequenceHooks m_hooks;
    int m_running = 0;
    Millis m_retryLimit{30000};
    bool m_skipSettingsFile = false;
    TaskScope m_runs; // last: the runs it ends find the sequence whole
};

} // namespace amb
