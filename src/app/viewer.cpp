#include "app/viewer.h"

#include "app/play_by_play_action.h"
#include "app/window_layout.h"
#include "court/court_view.h"
#include "feed/column_fit.h"
#include "feed/feed_health.h"
#include "feed/feed_poller.h"
#include "feed/http_transfer.h"
#include "feed/live_feed_reader.h"
#include "feed/server_resources.h"
#include "feed/settings_file.h"
#include "playback/game_reset.h"
#include "playback/live_distance.h"
#include "playback/period_display.h"
#include "playback/playback_engine.h"
#include "playback/transport.h"

#include "base/number_rule.h"
#include "base/task_errors.h"

#include <QDir>
#include <QPointer>
#include <algorithm>

namespace amb {

namespace {
// Until the window installs its font metrics: an average character width of
// MS Sans Serif 8.25 pt in twips.
double approximateTextWidth(QStringView text)
{
    return 90.0 * double(text.size());
}
} // namespace

Viewer::Viewer(Settings settings, Dialogs &dialogs, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_dialogs(dialogs)
    , m_clock(clock)
    , m_binder(m_state)
    , m_transfer(std::make_unique<HttpTransfer>(clock))
    , m_timer1(clock, Millis(1000), [this] { launch(tickTimer1(m_timer1Seconds)); })
    , m_timer2(clock, PlaybackEngine::kTickInterval, [this] { launch(tickTimer2()); })
    , m_textWidth(approximateTextWidth)
{
    if (!m_settings.serverBaseUrl.endsWith(u'/'))
        m_settings.serverBaseUrl += u'/';
    // The window's design shows a game not loaded yet, which is what a new
    // Game holds: only what changes from now on is written.
    m_binder.bind(m_game, false);
    m_state.setTeamCode(m_settings.defaultTeamCode);
    // A little taller than the design height: with an advertisement as high
    // as the logo box the tab panels then still show the status line.
    m_state.setWindowSize(15300, kStartHeightTwips);

    m_court = std::make_unique<CourtView>(m_state, m_clock);
    auto drawCourt = [this]() { return m_court->DrawCourt(); };
    m_engine =
        std::make_unique<PlaybackEngine>(m_game, m_state, m_clock, [this](QString stepDelay) {
            return m_court->DrawCourt(std::move(stepDelay));
        });
    m_transport = std::make_unique<Transport>(m_game, m_state);
    m_periodDisplay = std::make_unique<PeriodDisplay>(m_game, m_state, m_settings.workDir);
    m_health = std::make_unique<FeedHealth>(m_game, m_state, m_clock);
    // What the indicator's text is made of: the updates, the live end, the
    // final score (on the scoreboard) and the stop request. A change of any
    // may change the text and when it next changes.
    connect(&m_game, &Game::changed, this, [this](const GameChange &change) {
        constexpr GameParts shownByHealth =
            GamePart::Health | GamePart::LiveMark | GamePart::Scoreboard | GamePart::StopRequest;
        if (m_shown && (change.parts & shownByHealth))
            refreshHealth();
    });
    auto feedOutcome = [this](const Status &outcome) {
        if (outcome)
            m_health->goodUpdate();
        else
            m_health->failedUpdate(outcome.error());
    };

    SequenceHooks hooks;
    hooks.clearGame = [this] { cleargame(m_game, m_state); };
    hooks.selectTab = [this](int i) { clickTab(i); };
    hooks.drawCourt = drawCourt;
    hooks.pressPlay = [this] { m_transport->click(0); };
    hooks.pressPause = [this] { m_transport->click(1); };
    hooks.feedOutcome = feedOutcome;
    hooks.pressGoToTop = [this] { m_transport->click(5); };
    hooks.showWindow = [this] { emit showWindowRequested(); };
    m_sequence = std::make_unique<ConnectionSequence>(m_game, m_state, *m_transfer, m_clock,
                                                      m_dialogs, m_settings, hooks);
    m_poller = std::make_unique<FeedPoller>(m_game, m_state, *m_transfer, m_clock,
                                            m_settings.serverBaseUrl, m_settings.workDir);
    registerReactions();
    syncTimers();
}

Viewer::~Viewer()
{
    stopAllWork();
}

void Viewer::end()
{
    m_state.setTimer1Enabled(false);
    m_state.setTimer2Enabled(false);
    stopAllWork();
}

void Viewer::stopAllWork()
{
    // Every wait ends while all the parts are still whole: the runs, polls
    // and ticks waiting for a transfer, a dialog or the clock, then the
    // flights (which resume a tick or run waiting for them), then the
    // transfer.
    m_scope.stop();
    m_sequence->stopRuns();
    m_poller->stop();
    m_polling = false;
    m_engine->stop();
    m_court->stopFlight();
    m_transfer->execute(QStringLiteral("CLOSE"));
}

void Viewer::registerReactions()
{
    connect(&m_state, &WindowState::controlChanged, this, [this](ControlId id) {
        if (id == ctl::Timer1 || id == ctl::Timer2) {
            syncTimers();
        } else if (id == ctl::Photo) {
            // The tab panels take the room the advertisement leaves.
            const int height = m_state.get(id).height;
            if (height != m_photoHeight) {
                m_photoHeight = height;
                amb::resizeWindow(m_state, m_state.windowHeight(), m_bottomStrip);
            }
        } else if (id == ctl::lblEventNo) {
            showBehindLive(m_game, m_state);
        }
    });
    connect(&m_game, &Game::changed, this, [this](const GameChange &change) {
        if (change.has(GamePart::LiveMark))
            showBehindLive(m_game, m_state);
    });
}

void Viewer::setRealTimers(bool on)
{
    m_realTimers = on;
    syncTimers();
}

void Viewer::syncTimers()
{
    auto apply = [this](Ticker &timer, bool enabled) {
        const bool run = m_realTimers && enabled;
        if (run && !timer.isActive())
            timer.start();
        else if (!run && timer.isActive())
            timer.stop();
    };
    // Nobody reads the countdown of a game not on show: its timer wakes
    // once per update interval, not every second.
    m_timer1Seconds =
        m_shown ? 1 : std::clamp(int(numberInt16(m_state.updateRate()).value_or(1)), 1, 3600);
    m_timer1.setInterval(Millis(1000) * m_timer1Seconds);
    apply(m_timer1, m_state.timer1Enabled());
    // A game not on show keeps its place: its playback waits.
    apply(m_timer2, m_state.timer2Enabled() && m_shown);
    // The seconds since the last update count only where someone reads them.
    if (!m_realTimers || !m_shown) {
        m_healthAlarm.reset();
        m_healthDue.reset();
    } else if (!m_healthAlarm) {
        refreshHealth();
    }
}

void Viewer::refreshHealth()
{
    m_health->refresh();
    // It wakes only when its text would change: not at all while a
    // finished game stands at its final score.
    std::optional<Millis> due;
    if (m_realTimers && m_shown) {
        if (const std::optional<Millis> next = m_health->untilNextChange())
            due = m_clock.now() + *next;
    }
    if (due == m_healthDue && (m_healthAlarm || !due))
        return; // the alarm set already rings then
    m_healthDue = due;
    m_healthAlarm.reset();
    if (due)
        m_healthAlarm = m_clock.schedule(*due - m_clock.now(), [this] {
            m_healthAlarm.reset();
            refreshHealth();
        });
}

void Viewer::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_health->setShown(shown);
    // A tick under way ends as it would (it may have the poll timer off
    // until its event is shown); the next one waits for the show.
    if (shown)
        m_health->refresh();
    syncTimers();
}

QCoro::Task<> Viewer::start()
{
    const std::stop_token stop = m_scope.token();
    co_await runConnection(stop);
    // A game connected while another is on show waits at its live end: the
    // moment a fan switching to it looks for first.
    if (!stop.stop_requested() && !m_shown && m_game.eventLog().rowCount() > 1) {
        m_transport->click(Transport::GoToLive);
        // One tick takes the window there (the board, the lists, the live
        // event); playback then waits for the show.
        launch(m_engine->tick());
    }
}

bool Viewer::waitsForConnect() const
{
    return m_state.text(ctl::cmdUpdates) == QLatin1String("Connect")
           && m_state.isVisible(ctl::cmdUpdates) && !m_game.stopRequested();
}

QCoro::Task<> Viewer::runConnection(std::stop_token stop)
{
    const int generation = ++m_connections;
    Millis pause = kFirstReconnectPause;
    for (;;) {
        co_await m_sequence->run();
        if (stop.stop_requested() || generation != m_connections || !m_settings.reconnect
            || !waitsForConnect())
            co_return;
        // The status line counts the seconds down.
        const QString why = m_state.status();
        for (Millis left = pause; left > Millis(0); left -= Millis(1000)) {
            m_state.setStatus(
                why + QStringLiteral("  (trying again in %1 s)").arg((left.count() + 999) / 1000));
            const bool waited = co_await m_clock.sleep(std::min(left, Millis(1000)), stop);
            if (!waited || stop.stop_requested())
                co_return;
            // Pressed Connect meanwhile, stopped, or another run: that one goes on.
            if (generation != m_connections || !waitsForConnect() || m_sequence->isRunning())
                co_return;
        }
        pause = std::min(pause * 2, kLongestReconnectPause);
        // As if Connect had been pressed.
        m_state.setText(ctl::cmdUpdates, QStringLiteral("Updates"));
        m_state.setSettingsReadMark(QString());
    }
}

void Viewer::closeAfter(Millis delay)
{
    m_closeAlarm = m_clock.schedule(delay, [this] { closeWindow(); });
}

void Viewer::launch(QCoro::Task<> task)
{
    startReported(std::move(task), [viewer = QPointer<Viewer>(this)](const QString &error) {
        if (viewer)
            viewer->m_state.setStatus(QStringLiteral("Error: ") + error);
    });
}

QCoro::Task<> Viewer::tickTimer1(int seconds)
{
    if (!m_state.timer1Enabled() || m_polling)
        co_return;
    m_polling = true;
    const std::stop_token stop = m_scope.token();
    const std::optional<PollResult> poll = co_await m_poller->tick(seconds);
    if (poll && !stop.stop_requested()) {
        showPoll(*poll);
        // Nobody sees the court of a game not on show.
        if (poll->courtDue && m_shown)
            co_await m_court->DrawCourt();
    }
    if (!stop.stop_requested())
        m_polling = false;
}

QCoro::Task<> Viewer::tickTimer2()
{
    if (m_state.timer2Enabled() && m_shown)
        co_await m_engine->tick();
    fitStatsWhenChanged();
}

void Viewer::fitStatsWhenChanged()
{
    const std::pair revisions{m_game.statHome().revision(), m_game.statVisitor().revision()};
    if (revisions == m_statsFitted || m_game.statHome().rowCount() <= 1)
        return;
    FitStatGridColumns(m_game.statHome(), m_game.statVisitor(), m_textWidth);
    m_statsFitted = revisions;
}

void Viewer::showPoll(const PollResult &poll)
{
    if (!poll.outcome) {
        m_health->failedUpdate(poll.outcome.error());
        return;
    }
    m_health->goodUpdate();
    // The same feed again: the window shows it already. The recorder and
    // the notifications still hear of it (a recording started meanwhile
    // begins with it).
    if (!poll.changed) {
        emit liveFeedRead(poll.body, *poll.feed);
        return;
    }
    const FeedReadResult &read = poll.read;
    if (read.linesMissing)
        m_state.setStatus(poll.responseInfo);
    if (read.fitEventGrids)
        FitEventGridColumns(m_game.eventsLeft(), m_game.eventsRight(), m_textWidth);
    if (read.fitStatGrids) {
        FitStatGridColumns(m_game.statHome(), m_game.statVisitor(), m_textWidth);
        m_statsFitted = {m_game.statHome().revision(), m_game.statVisitor().revision()};
    }
    showBehindLive(m_game, m_state); // the live end moved on
    emit liveFeedRead(poll.body, *poll.feed);
}

void Viewer::clickTab(int index)
{
    if (selectTab(m_state, index))
        clickPrint(1);
}

void Viewer::hoverTab(int index)
{
    amb::hoverTab(m_state, index);
}

void Viewer::clickPlay(int index)
{
    m_transport->click(index);
    fitStatsWhenChanged();
}

void Viewer::showEventRow(int row)
{
    m_transport->goTo(row);
    fitStatsWhenChanged();
}

void Viewer::clickPlayPicture(int index)
{
    m_transport->clickPicture(index);
}

void Viewer::changeHScroll(int value)
{
    m_transport->changeHScroll(value);
}

void Viewer::changeVScroll(int value)
{
    m_transport->changeVScroll(value);
}

void Viewer::clickCancel()
{
    if (!m_game.stopRequested()) {
        // Stop.
        m_game.setStopRequested(true);
        m_state.setText(ctl::cmdCancel, QStringLiteral("Restart"));
        m_transport->stop();
        m_state.setTimer1Enabled(false);
        m_transfer->cancel();
        m_transfer->execute(QStringLiteral("CLOSE"));
        m_state.setStatus(QStringLiteral("Uploaded Stopped.  Press [Reset] to restart"));
        return;
    }
    launch(restart());
}

QCoro::Task<> Viewer::restart()
{
    const std::stop_token stop = m_scope.token();
    m_game.setStopRequested(false);
    m_state.setText(ctl::cmdCancel, QStringLiteral("Stop"));
    co_await m_sequence->run();
    if (stop.stop_requested())
        co_return;
    if (m_state.isVisible(ctl::Image1_0))
        m_transport->click(0);
    m_state.setTimer2Enabled(true);
}

void Viewer::clickTeamCode()
{
    launch(promptTeamCode());
}

// The prompt tells its own awaiters whether a connection began; a click
// has nothing to do with that answer.
QCoro::Task<> Viewer::promptTeamCode()
{
    co_await m_sequence->teamCodePrompt();
}

void Viewer::clickUpdates()
{
    if (m_state.text(ctl::cmdUpdates) == QLatin1String("Connect")) {
        launch(connectAgain());
        return;
    }
    openInBrowser(m_settings.browserPath,
                  QUrl(m_settings.serverBaseUrl + QStringLiteral("support/vorevadadi91.html")));
}

QCoro::Task<> Viewer::connectAgain()
{
    const std::stop_token stop = m_scope.token();
    m_state.setText(ctl::cmdUpdates, QStringLiteral("Updates"));
    m_state.setSettingsReadMark(QString());
    co_await runConnection(stop);
}

void Viewer::clickPrint(int index)
{
    if (index == 1) {
        launch(pressEventsButton(m_game, m_state, m_dialogs, m_scope.token()));
        return;
    }
    emit printRequested();
}

void Viewer::editPlayByPlay(const QString &text)
{
    m_state.setText(ctl::txtPlaybyPlay, text);
}

void Viewer::resizeWindow(int widthTwips, int heightTwips)
{
    m_state.setWindowSize(widthTwips, heightTwips);
    amb::resizeWindow(m_state, heightTwips, m_bottomStrip);
}

void Viewer::setBottomStrip(int twips)
{
    if (twips == m_bottomStrip)
        return;
    // The window grows by the strip; the game's controls keep their room.
    const int height = m_state.windowHeight() + twips - m_bottomStrip;
    m_bottomStrip = twips;
    m_state.setWindowSize(m_state.windowWidth(), height);
    amb::resizeWindow(m_state, height, m_bottomStrip);
}

void Viewer::closeWindow()
{
    // Each step is independent: a failing one does not keep the others from running.
    const QString settingsPath =
        QDir(m_settings.workDir).filePath(QString::fromLatin1(kSettingsFileName));
    const Status saved = writeSettingsFile(settingsPath, m_state.teamCode());
    if (!saved)
        qWarning("The team code was not saved in the folder %s: %s",
                 qPrintable(QDir::toNativeSeparators(QDir(m_settings.workDir).absolutePath())),
                 qPrintable(saved.error()));
    m_state.setTimer1Enabled(false);
    m_transfer->execute(QStringLiteral("CLOSE"));
    // The program ends: nothing it was doing goes on (an open box closes).
    stopAllWork();
    emit quitRequested();
}

} // namespace amb
