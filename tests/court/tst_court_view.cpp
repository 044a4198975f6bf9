#include "base/sleeper.h"
#include "support/fakes.h"
#include "model/window_state.h"
#include "court/court_view.h"

#include <QSignalSpy>
#include <QTest>
#include <coroutine>
#include <vector>

using namespace amb;

namespace {
// Completes every wait at once and moves its clock on by the time asked.
class InstantSleeper final : public Sleeper
{
public:
    double now = 0;
    QList<qint64> waits;
    QCoro::Task<> sleep(std::chrono::milliseconds d) override
    {
        waits << d.count();
        now += double(d.count());
        co_return;
    }
};

using GatedSleeper = test::ManualSleeper; // resumeAll() opens the gate

void layOutCourt(WindowState &s)
{
    s.setWidth(ctl::Picture2, 5775);
    s.setHeight(ctl::Picture2, 3180);
    s.setWidth(ctl::imgBall, 345);
    s.setHeight(ctl::imgBall, 360);
    s.setLeft(ctl::imgBall, 120);
    s.setTop(ctl::imgBall, 210);
    s.setVisible(ctl::lblGood, false);
}

// True when `placed` visits `path` in order (a subsequence).
bool followsPath(const QList<QPoint> &placed, const QList<QPoint> &path)
{
    qsizetype k = 0;
    for (const QPoint &p : placed) {
        while (k < path.size() && path[k] != p)
            ++k;
        if (k == path.size())
            return false;
        ++k;
    }
    return true;
}
} // namespace

class TestCourtView : public QObject
{
    Q_OBJECT
private slots:
    void animation_data()
    {
        QTest::addColumn<QString>("shot");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<bool>("good");
        QTest::newRow("made, fastest") << "x1000:1500" << "Made Jump Shot" << "1000" << true;
        QTest::newRow("made, slowest") << "x1000:1500" << "Made Jump Shot" << "10000" << true;
        QTest::newRow("made free throw") << "x0:0" << "Made Free Throw" << "2000" << true;
        QTest::newRow("missed, stops at n/1.5") << "o2000:20" << "Missed Hook" << "3000" << false;
        QTest::newRow("missed, runs to i = 1") << "o2000:20" << "Missed Hook" << "1000" << false;
    }
    // DrawCourt through the state: the court is published, the ball visits its
    // path in order with every end point, ends where the path ends, "Good!"
    // shows after a made shot only, and the flight's length follows StepDelay.
    void animation()
    {
        QFETCH(QString, shot);
        QFETCH(QString, event);
        QFETCH(QString, delay);
        QFETCH(bool, good);

        WindowState state;
        layOutCourt(state);
        state.setShotCode(shot);
        state.setText(ctl::lblEvent, event);
        state.setStepDelay(delay);
        InstantSleeper sleeper;
        CourtView view(state, sleeper);
        view.setClock([&] { return sleeper.now; });
        QVERIFY(!state.get(ctl::imgBall).picture.isNull());

        QSignalSpy court(&view, &CourtView::courtChanged);
        QList<QPoint> placed;
        connect(&view, &CourtView::ballPlaced, this, [&](const QPoint &p) {
            // The state already holds both coordinates when the signal comes.
            QCOMPARE(QPoint(state.get(ctl::imgBall).left, state.get(ctl::imgBall).top), p);
            placed << p;
        });
        auto task = view.DrawCourt();
        QVERIFY(task.isReady());
        QCOMPARE(court.size(), 1);
        QCOMPARE(view.courtCommands(), courtCommands(5775));

        const BallPath path = ballPath({shot, event, delay, 5775, 345, 360});
        const QList<QPoint> all = path.points();
        QVERIFY(followsPath(placed, all));
        for (int e : path.endPoints())
            QVERIFY2(placed.contains(all[e]), qPrintable(QString::number(e)));
        QCOMPARE(placed.first(), all.first());
        QCOMPARE(QPoint(state.get(ctl::imgBall).left, state.get(ctl::imgBall).top), all.last());
        QCOMPARE(state.isVisible(ctl::lblGood), good);
        QVERIFY(!view.isAnimating());

        // The hold, then frames of about 60 a second for StepDelay / 4 ms per flight.
        QCOMPARE(sleeper.waits.first(), qint64(delay.toInt() / 2));
        const QList<qint64> frames = sleeper.waits.mid(1);
        QVERIFY(!frames.isEmpty());
        for (qint64 f : frames)
            QCOMPARE(f, qint64(CourtView::kFrameInterval.count()));
        const double pathMs = double(all.size() - 1) / CourtView::kStepsPerMs;
        const double animatedMs = double(frames.size() * CourtView::kFrameInterval.count());
        QVERIFY2(animatedMs >= pathMs && animatedMs <= pathMs + 4 * 16,
                 qPrintable(QStringLiteral("%1 ms for %2 ms").arg(animatedMs).arg(pathMs)));
        QCOMPARE(placed.size(), frames.size() + 1);
    }

    void noAnimation_data()
    {
        QTest::addColumn<QString>("shot");
        QTest::newRow("0") << "0";
        QTest::newRow("empty") << "";
        QTest::newRow("other mark") << "s1200:300";
    }
    // The court is redrawn; the ball, "Good!" and time stay untouched.
    void noAnimation()
    {
        QFETCH(QString, shot);
        WindowState state;
        layOutCourt(state);
        state.setShotCode(shot);
        state.setStepDelay("1000");
        InstantSleeper sleeper;
        CourtView view(state, sleeper);
        QSignalSpy court(&view, &CourtView::courtChanged);
        QSignalSpy placed(&view, &CourtView::ballPlaced);
        auto task = view.DrawCourt();
        QVERIFY(task.isReady());
        QCOMPARE(court.size(), 1);
        QCOMPARE(view.courtCommands().size(), courtCommands(5775).size());
        QCOMPARE(placed.size(), 0);
        QVERIFY(sleeper.waits.isEmpty());
        QCOMPARE(state.get(ctl::imgBall).left, 120);
        QCOMPARE(state.get(ctl::imgBall).top, 210);
        QVERIFY(!state.isVisible(ctl::lblGood));
    }

    // The court follows the picture's width at each call.
    void courtFollowsWidth()
    {
        WindowState state;
        layOutCourt(state);
        InstantSleeper sleeper;
        CourtView view(state, sleeper);
        QVERIFY(view.courtCommands().isEmpty());
        view.DrawCourt();
        QCOMPARE(view.courtCommands(), courtCommands(5775));
        state.setWidth(ctl::Picture2, 6445);
        QCOMPARE(view.courtCommands(), courtCommands(5775)); // the drawing persists
        view.DrawCourt();
        QCOMPARE(view.courtCommands(), courtCommands(6445));
    }

    // A call made while an animation waits (the window answers meanwhile, so
    // the poller can redraw) supersedes it: the first stops without moving the
    // ball again and both tasks complete.
    void laterCallSupersedes()
    {
        WindowState state;
        layOutCourt(state);
        state.setShotCode("o2000:20");
        state.setStepDelay("1000");
        GatedSleeper sleeper;
        CourtView view(state, sleeper);
        QList<QPoint> placed;
        connect(&view, &CourtView::ballPlaced, this, [&](const QPoint &p) { placed << p; });

        auto first = view.DrawCourt();
        QVERIFY(!first.isReady());
        QVERIFY(view.isAnimating());
        sleeper.resumeAll(); // the hold ends
        sleeper.resumeAll(); // the first frame
        QCOMPARE(placed.size(), 2);

        state.setShotCode("x100:100");
        auto second = view.DrawCourt();
        QCOMPARE(placed.size(), 3);
        QCOMPARE(placed.last(), QPoint(100, 100));
        for (int i = 0; i < 1000 && !second.isReady(); ++i)
            sleeper.resumeAll();
        QVERIFY(first.isReady());
        QVERIFY(second.isReady());

        const QList<QPoint> made = ballPath({"x100:100", "", "1000", 5775, 345, 360}).points();
        QVERIFY(followsPath(placed.mid(2), made));
        QCOMPARE(placed.last(), made.last());
        QVERIFY(state.isVisible(ctl::lblGood));
        QVERIFY(!view.isAnimating());
    }

    // The view may go away while a flight waits; the wait's end must not touch it.
    void destroyedWhileWaiting()
    {
        WindowState state;
        layOutCourt(state);
        state.setShotCode("x100:100");
        state.setStepDelay("1000");
        GatedSleeper sleeper;
        QCoro::Task<> task;
        {
            CourtView view(state, sleeper);
            task = view.DrawCourt();
            QVERIFY(!task.isReady());
        }
        sleeper.resumeAll();
        QVERIFY(task.isReady());
        QCOMPARE(state.get(ctl::imgBall).left, 100); // placed before the hold, then left alone
        QVERIFY(!state.isVisible(ctl::lblGood));
    }
};

QTEST_GUILESS_MAIN(TestCourtView)
#include "tst_court_view.moc"
