#pragma once
// The tick of Timer2: shows the game's event row at its play position on
// the scoreboard, the court texts, the player panels and the side event
// lists, hands shots to the court view, and advances the position. Behind a
// live end it follows, one tick plays on faster until live again (see
// catch_up.h).
#include "base/clock.h"
#include "base/task_scope.h"
#include "playback/catch_up.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

namespace amb {

class Game;
class WindowState;

class PlaybackEngine
{
public:
    // Runs the court view's ball animation of the shot in ShotCode, paced by
    // `stepDelay` (milliseconds as text: StepDelay, or shorter while catching
    // up), and returns when it has ended.
    using DrawCourt = std::function<QCoro::Task<>(QString stepDelay)>;

    // Timer2's interval: one event per tick at the chosen speed.
    static constexpr Millis kTickInterval{2000};
    // How long the texts of a missed shot stay before "Rebounded by".
    static constexpr Millis kMissedShotHold{1000};

    // `drawCourt` may be empty: shots are then shown without animation.
    PlaybackEngine(Game &game, WindowState &state, Clock &clock, DrawCourt drawCourt = {});
    ~PlaybackEngine();
    PlaybackEngine(const PlaybackEngine &) = delete;
    PlaybackEngine &operator=(const PlaybackEngine &) = delete;

    void setDrawCourt(DrawCourt drawCourt) { m_drawCourt = std::move(drawCourt); }

    // One tick. A tick that falls due while an earlier one still waits (the
    // court animation, the pause after a missed shot, the gaps of a
    // catch-up) is dropped: it returns at once and changes nothing. The caller may discard the
    // returned task; the tick runs on by itself. A position set while the tick waits (a transport
    // button, Stop, a reset) wins over the tick's own advance.
    QCoro::Task<> tick();
    // True while a tick is running (waiting inside the shot presentation).
    bool busy() const { return m_busy; }
    // The pace of the event last shown: 1 at the chosen speed, more while
    // catching up with the live end.
    double pace() const { return m_pace; }
    // Ends a tick in progress at once, quietly; the next tick runs again.
    void stop()
    {
        m_scope.stop();
        m_busy = false;
    }

private:
    struct EventRow;
    enum class Shot { Made, Missed };

    // The ball's flight and the texts of a shot; false when the engine
    // stopped meanwhile.
    QCoro::Task<bool> showShot(const EventRow &row, Shot shot, std::stop_token stop);
    // Sets the catch-up pace for row `row`, now on show.
    void choosePace(int row);

    void jumpToLive();
    // Appends the row to the side list it belongs to; scrolls when asked.
    void appendToSideList(QStringView line, const QString &leftHeader, bool scroll);
    void writeOnCourtName(const EventRow &row, bool left);
    void showScores(const EventRow &row);
    // The position moves one row on (unchanged when that leaves 16 bits).
    void advancePosition();

    Game &m_game;
    WindowState &m_state;
    Clock &m_clock;
    DrawCourt m_drawCourt;
    bool m_busy = false;
    CatchUp m_catchUp;
    double m_pace = 1.0;
    // Last: a tick suspended in a wait ends quietly when the engine goes.
    TaskScope m_scope;
};

} // namespace amb
