#pragma once
// The viewer of one game: owns the window state, the transfer, the timers and
// the routines that follow the game, wires them together and answers the
// window's actions. No widgets here; the window renders `state()` and
// forwards input. ViewerApp builds it with the rest of the program.
#include "app/connection_sequence.h"
#include "app/dialogs.h"
#include "app/game_binder.h"
#include "app/window_actions.h"
#include "base/clock.h"
#include "base/task_scope.h"
#include "feed/live_feed_reader.h"
#include "model/game.h"
#include "model/settings.h"
#include "model/window_state.h"

#include <QObject>
#include <functional>
#include <memory>
#include <utility>

namespace amb {

class HttpTransfer;
class FeedPoller;
class PlaybackEngine;
class Transport;
class PeriodDisplay;
class CourtView;
class FeedHealth;
struct PollResult;

// Width of a text in twips in the measuring font of the column fits.
using TextWidthFn = std::function<double(QStringView)>;

class Viewer : public QObject, public WindowActions
{
    Q_OBJECT
public:
    static constexpr int kStartHeightTwips = 9000;
    static constexpr Millis kFirstReconnectPause{1000};
    static constexpr Millis kLongestReconnectPause{60'000};

    // `clock` and `dialogs` must outlive the viewer.
    Viewer(Settings settings, Dialogs &dialogs, Clock &clock, QObject *parent = nullptr);
    ~Viewer() override;

    WindowState &state() { return m_state; }
    const WindowState &state() const { return m_state; }
    // The game the window shows.
    Game &game() { return m_game; }
    const Game &game() const { return m_game; }
    HttpTransfer &transfer() { return *m_transfer; }
    // A Timer1 tick is under way: its poll, or the court that poll redraws.
    bool isPolling() const { return m_polling; }
    CourtView &courtView() { return *m_court; }
    ConnectionSequence &sequence() { return *m_sequence; }
    FeedPoller &poller() { return *m_poller; }
    PlaybackEngine &playback() { return *m_engine; }
    FeedHealth &feedHealth() { return *m_health; }
    const Settings &settings() const { return m_settings; }

    // Shows event row `row` (kept inside 1..N) as a step to it does: the
    // event on show, the play position and the event number.
    void showEventRow(int row);

    // Keeps `twips` free at the window's bottom edge (the strip of the other
    // followed games; 0 for none): the window grows or shrinks by it.
    void setBottomStrip(int twips);

    // Whether the window shows this viewer's game (default). A game not on
    // show polls, heals and tells its moments, but its playback waits where
    // it stands until it is shown again (its first connection leaves it at
    // its live end).
    void setShown(bool shown);

    // Ends every routine of the viewer at once, as its closing does, without
    // the closing's writes (a game no longer followed).
    void end();

    // The Load of the window: the first connection run. A game not on show
    // is left at its live end.
    QCoro::Task<> start();

    // Runs a routine that nobody awaits (a tick, a press, the start): an
    // exception that ends it shows in the status line and the window goes on.
    void launch(QCoro::Task<> task);

    // By default Timer1 and Timer2 tick on their own, on the clock, while
    // enabled, and the feed-health indicator follows the clock each second;
    // tests may switch that off and call the ticks directly.
    void setRealTimers(bool on);
    // `seconds`: the seconds this tick stands for (a game not on show ticks
    // once per update interval).
    QCoro::Task<> tickTimer1(int seconds = 1);
    QCoro::Task<> tickTimer2();

    // Closes the window through its normal closing steps after `delay` of the
    // viewer's clock (automation's time limit).
    void closeAfter(Millis delay);

    // The measuring font of the column fits; the window installs one.
    void setTextWidth(TextWidthFn fn) { m_textWidth = std::move(fn); }

    // WindowActions
    void clickTab(int index) override;
    void hoverTab(int index) override;
    void clickPlay(int index) override;
    void clickPlayPicture(int index) override;
    void changeHScroll(int value) override;
    void changeVScroll(int value) override;
    void clickCancel() override;
    void clickTeamCode() override;
    void clickUpdates() override;
    void clickPrint(int index) override;
    void editPlayByPlay(const QString &text) override;
    void resizeWindow(int widthTwips, int heightTwips) override;
    void closeWindow() override;

signals:
    // The closing steps have run; the program ends now.
    void quitRequested();
    // cmdPrint(0): the window opens the printer dialog.
    void printRequested();
    void showWindowRequested();
    // A good poll's live feed has been taken into the game; `body` is the
    // feed as the server sent it, `feed` the same read into its parts.
    void liveFeedRead(const QString &body, const amb::LiveFeed &feed);

private:
    // The stat tables follow the event on show: their columns are fitted
    // again when their rows changed.
    void fitStatsWhenChanged();
    // The reactions of the viewer to changes of the state, registered in one
    // place: the timers follow their enabled flags, the tab panels take the
    // room a new advertisement leaves, the period picks the advertisement.
    void registerReactions();
    void stopAllWork();
    QCoro::Task<> restart();
    QCoro::Task<> connectAgain();
    QCoro::Task<> promptTeamCode();
    // Runs the connection sequence; with the reconnect setting, a run that
    // ends waiting for Connect is run again after a pause that doubles from
    // 1 s up to 60 s, the status line saying why nothing happens.
    QCoro::Task<> runConnection(std::stop_token stop);
    bool waitsForConnect() const;
    // What a poll found, into the window: the feed health, the status line,
    // the column fits, the distance to the live end, the observers.
    void showPoll(const PollResult &poll);
    void syncTimers();
    void refreshHealth();

    Settings m_settings;
    Dialogs &m_dialogs;
    Clock &m_clock;
    WindowState m_state;
    Game m_game;
    GameBinder m_binder;
    std::unique_ptr<HttpTransfer> m_transfer;
    std::unique_ptr<CourtView> m_court;
    std::unique_ptr<PlaybackEngine> m_engine;
    std::unique_ptr<Transport> m_transport;
    std::unique_ptr<PeriodDisplay> m_periodDisplay;
    std::unique_ptr<ConnectionSequence> m_sequence;
    std::unique_ptr<FeedPoller> m_poller;
    std::unique_ptr<FeedHealth> m_health;
    Ticker m_timer1;
    Ticker m_timer2;
    // The feed-health indicator's next refresh: when its text would change.
    std::unique_ptr<Alarm> m_healthAlarm;
    std::optional<Millis> m_healthDue; // when it rings
    bool m_realTimers = true;
    TextWidthFn m_textWidth;
    int m_photoHeight = -1;
    int m_bottomStrip = 0;
    bool m_shown = true;
    std::unique_ptr<Alarm> m_closeAlarm;
    int m_connections = 0;   // runConnection() calls; the newest one does the retrying
    int m_timer1Seconds = 1; // what a tick of Timer1 counts
    bool m_polling = false;  // a Timer1 tick runs (its poll, then the court it redraws)
    // The stat tables' revisions when their columns were last fitted.
    std::pair<quint64, quint64> m_statsFitted{~0ull, ~0ull};
    TaskScope m_scope; // last: the viewer's own waits end while all else is whole
};

} // namespace amb
