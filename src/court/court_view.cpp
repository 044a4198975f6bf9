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
    m_state.setLeft(kBall, topLeft.x());
    m_state.setTop(kBall, topLeft.y());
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
        const bool frameDue = co_await m_clock.sleep(kFrameInterval, stop);
        if (!frameDue)
            co_return;
        ++frames;
        // A late frame catches up; an early or instant one still moves a frame on.
        const double elapsed =
            double(std::max(m_clock.now() - origin, frames * kFrameInterval).count());
        int target = int(std::min<double>(last, std::floor(elapsed * kStepsPerMs)));
        const auto nextEnd = std::upper_bound(ends.begin(), ends.end(), placed);
        if (nextEnd != ends.end())
            target = std::min(target, *nextEnd);
        target = std::max(target, placed + 1);
        placeBall(path.at(target));
        placed = target;
    }

    if (path.kind == ShotKind::Made)
        m_state.setVisible(kGood, true);
    m_animating = false;
}

} // namespace amb
