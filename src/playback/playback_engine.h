#pragma once
// The tick of Timer2: shows the event row at PlayPosition on the scoreboard,
// the court texts, the player panels and the side event lists, hands shots
// to the court view, and advances the position.
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>

namespace amb {

class Sleeper;
class WindowState;

class PlaybackEngine
{
public:
    // Runs the court view's ball animation of the shot in ShotCode and
    // returns when it has ended.
    using DrawCourt = std::function<QCoro::Task<>()>;

    // `drawCourt` may be empty: shots are then shown without animation.
    PlaybackEngine(WindowState &state, Sleeper &sleeper, DrawCourt drawCourt = {});
    ~PlaybackEngine();
    PlaybackEngine(const PlaybackEngine &) = delete;
    PlaybackEngine &operator=(const PlaybackEngine &) = delete;

    void setDrawCourt(DrawCourt drawCourt) { m_drawCourt = std::move(drawCourt); }

    // One tick. A tick that falls due while an earlier one still waits (the
    // court animation, the pause after a missed shot) is dropped: it returns
    // at once and changes nothing. The caller may discard the returned task;
    // the tick runs on by itself.
    QCoro::Task<> tick();
    // True while a tick is running (waiting inside the shot presentation).
    bool busy() const { return m_busy; }

private:
    struct EventRow;

    void jumpToLive();
    // Appends the row to the side list it belongs to; scrolls when asked.
    void appendToSideList(QStringView line, const QString &leftHeader, bool scroll);
    // Left when the left panel is headed "Home" and the row's team starts
    // with "H", or "Visitor" and "V"; every other row goes right.
    static bool belongsLeft(QStringView line, const QString &leftHeader);
    void writeOnCourtName(const EventRow &row, bool left);
    void showScores(const EventRow &row);
    // PlayPosition <- its current number + 1 (unchanged when that leaves 16 bits).
    void advancePosition();

    WindowState &m_state;
    Sleeper &m_sleeper;
    DrawCourt m_drawCourt;
    bool m_busy = false;
    // Cleared when the engine goes away, so a tick suspended in a wait ends
    // quietly instead of touching a destroyed engine.
    std::shared_ptr<bool> m_alive;
};

} // namespace amb
