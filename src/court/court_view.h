#pragma once
// DrawCourt: redraws the half court from the picture's width and animates the
// ball of the shot being shown. It reads and writes only the window state; the
// court widget paints what it publishes.
#include "base/clock.h"
#include "base/task_scope.h"
#include "court/court_geometry.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <algorithm>
#include <optional>

namespace amb {

class WindowState;

class CourtView : public QObject
{
    Q_OBJECT
public:
    // The flight is paced, not run flat out: kStepsPerMs path steps per
    // millisecond, so the 2 x StepDelay steps of a flight take StepDelay / 4 ms
    // (0.25 s at the fastest speed, 2.5 s at the slowest), one placement per
    // frame of kFrameInterval. The rebound keeps the same rate.
    static constexpr int kStepsPerMs = 8;
    static constexpr Millis kFrameInterval{16};

    // `state` and `clock` must outlive the view; the clock paces the hold and
    // the flight. Puts the program's ball picture into "imgBall" when that
    // has none.
    CourtView(WindowState &state, Clock &clock, QObject *parent = nullptr);
    ~CourtView() override;

    // Clears and redraws the court, then handles ShotCode: the hold, the
    // flight (and rebound, or "Good!"). Completes when the animation has ended.
    // A later call supersedes one still running: the earlier one ends at
    // once without touching the ball again. `stepDelay` paces the hold and
    // the flight instead of StepDelay (playback shortens it to catch up).
    QCoro::Task<> DrawCourt(std::optional<QString> stepDelay = std::nullopt);

    // The court as last drawn; empty before the first DrawCourt.
    const QList<CourtCommand> &courtCommands() const { return m_court; }
    // The least move of the ball that shows on the screen (twips; 15 at
    // 96 dpi and 100 %). A flight then wakes only for frames in which the
    // ball has moved that far, or reaches an end point: a slow rebound
    // moves a pixel every few frames. 0, the default, wakes every frame.
    void setPlacementGrain(double twips) { m_grain = std::max(0.0, twips); }
    double placementGrain() const { return m_grain; }
    bool isAnimating() const { return m_animating; }
    // Ends a flight in progress at once, without touching the ball again;
    // the view is at rest after it.
    void stopFlight()
    {
        m_flights.stop();
        m_animating = false;
    }

signals:
    void courtChanged();                    // the drawing was cleared and redrawn
    void ballPlaced(const QPoint &topLeft); // imgBall's left/top written (twips)

private:
    void placeBall(const QPoint &topLeft);

    WindowState &m_state;
    Clock &m_clock;
    QList<CourtCommand> m_court;
    bool m_animating = false;
    double m_grain = 0;
    TaskScope m_flights; // last: a flight it ends finds the view whole
};

} // namespace amb
