#include "court/court_view.h"

#include "base/sleeper.h"
#include "model/window_state.h"
#include "court/ball_picture.h"

#include <QElapsedTimer>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <memory>

namespace amb {

namespace {
constexpr ControlId kPicture = ctl::Picture2;
constexpr ControlId kBall = ctl::imgBall;
constexpr ControlId kGood = ctl::lblGood;
constexpr ControlId kEvent = ctl::lblEvent;
} // namespace

CourtView::CourtView(WindowState &state, Sleeper &sleeper, QObject *parent)
    : QObject(parent), m_state(state), m_sleeper(sleeper)
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    m_clock = [timer] { return timer->nsecsElapsed() / 1e6; };
    if (m_state.get(kBall).picture.isNull())
        m_state.setPicture(kBall, drawBallPicture());
}

CourtView::~CourtView() = default;

void CourtView::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void CourtView::placeBall(const QPoint &topLeft)
{
    m_state.setLeft(kBall, topLeft.x());
    m_state.setTop(kBall, topLeft.y());
    emit ballPlaced(topLeft);
}

QCoro::Task<> CourtView::DrawCourt()
{
    const quint64 generation = ++m_generation;
    QPointer<CourtView> self(this);
    auto superseded = [&] { return !self || m_generation != generation; };

    const Control &picture = m_state.get(kPicture);
    const Control &ball = m_state.get(kBall);
    m_court = amb::courtCommands(picture.width);
    emit courtChanged();

    ShotInput in;
    in.shotCode = m_state.shotCode();
    in.eventText = m_state.text(kEvent);
    in.stepDelay = m_state.stepDelay();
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
    co_await m_sleeper.sleep(std::chrono::milliseconds(qint64(std::llround(path.holdMs))));
    if (superseded())
        co_return;

    // One placement per frame: the last step due by the time of the frame, but
    // never past the next end point, so every end point is shown.
    const int last = path.count() - 1;
    const QList<int> ends = path.endPoints();
    const double origin = m_clock();
    int placed = 0;
    int frames = 0;
    while (placed < last) {
        co_await m_sleeper.sleep(kFrameInterval);
        if (superseded())
            co_return;
        ++frames;
        // A late frame catches up; an early or instant one still moves a frame on.
        const double elapsed = std::max(m_clock() - origin, double(frames * kFrameInterval.count()));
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
