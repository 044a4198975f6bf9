#include "court/court_view.h"

#include "court/ball_picture.h"
#include "model/window_state.h"

#include <algorithm>
#include <cmath>

namespace amb {

namespace {
constexpr ControlId kPicture = ctl::Picture2;
constexpr ControlId kBall = ctl::imgBall;
constexpr ControlId kGood = ctl::lblGood;
constexpr ControlId kEvent = ctl::lblEvent;

// The first step after `from`, up to `limit`, where the ball is `grain`
// twips or more across or down from where it was at `from`; `limit` when
// none is. From one end point to the next the path is a straight line, so
// that distance only grows with the step.
int firstVisibleStep(const BallPath &path, int from, int limit, double grain)
{
    const QPoint origin = path.at(from);
    const auto moved = [&](int step) {
        const QPoint d = path.at(step) - origin;
        return std::max(std::abs(d.x()), std::abs(d.y())) >= grain;
    };
    int lo = from + 1, hi = limit;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (moved(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}
} // namespace

CourtView::CourtView(WindowState &state, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_clock(clock)
{
    if (m_state.get(kBall).picture.isNull())
        m_state.setPicture(kBall, drawBallPicture());
}

CourtView::~CourtView() = default;

void CourtView::placeBall(const QPoint &topLeft)
{
    m_state.setPosition(kBall, topLeft.x(), topLeft.y());
    emit ballPlaced(topLeft);
}

QCoro::Task<> CourtView::DrawCourt(std::optional<QString> stepDelay)
{
    const std::stop_token stop = m_flights.supersede();

    const Control &picture = m_state.get(kPicture);
    const Control &ball = m_state.get(kBall);
    m_court = amb::courtCommands(picture.width);
    emit courtChanged();

    ShotInput in;
    in.shotCode = m_state.shotCode();
    in.eventText = m_state.text(kEvent);
    in.stepDelay = stepDelay ? *stepDelay : m_state.stepDelay();
    in.pictureWidth = picture.width;
    in.ballWidth = ball.width;
    in.ballHeight = ball.height;
    const BallPath path = ballPath(in);
    if (!path.animates()) {
        m_animating = false;
        co_return;
    }

    m_animating = true;
    placeBall(path.at(0));
    // The hold is awaited: the window keeps answering while the ball waits.
    const bool held = co_await m_clock.sleep(Millis(std::llround(path.holdMs)), stop);
    if (!held)
        co_return;

    // One placement per frame: the last step due by the time of the frame, but
    // never past the next end point, so every end point is shown.
    const int last = path.count() - 1;
    const QList<int> ends = path.endPoints();
    const Millis origin = m_clock.now();
    int placed = 0;
    int frames = 0;
    while (placed < last) {
        const auto nextEnd = std::upper_bound(ends.begin(), ends.end(), placed);
        const int limit = nextEnd != ends.end() ? *nextEnd : last;
        // The frames until the ball would show a move: one, or more while
        // it stays within its pixels.
        int wait = 1;
        if (m_grain > 0) {
            const int visible = firstVisibleStep(path, placed, limit, m_grain);
            const double dueMs = double(visible) / kStepsPerMs;
            const int dueFrame = int(std::ceil(dueMs / double(kFrameInterval.count())));
            wait = std::max(1, dueFrame - frames);
        }
        const bool frameDue = co_await m_clock.sleep(kFrameInterval * wait, stop);
        if (!frameDue)
            co_return;
        frames += wait;
        // A late frame catches up; an early or instant one still moves a frame on.
        const double elapsed =
            double(std::max(m_clock.now() - origin, frames * kFrameInterval).count());
        int target = int(std::min<double>(last, std::floor(elapsed * kStepsPerMs)));
        target = std::min(target, limit);
        target = std::max(target, placed + 1);
        placeBall(path.at(target));
        placed = target;
    }

    if (path.kind == ShotKind::Made)
        m_state.setVisible(kGood, true);
    m_animating = false;
}

} // namespace amb
