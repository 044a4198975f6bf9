#include "court/court_view.h"
#include "model/window_state.h"
#include "support/fake_clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;
using test::FakeClock;

namespace {
// Steps the clock from alarm to alarm until the task ends; the waits met on
// the way, in milliseconds.
QList<qint64> runToEnd(FakeClock &clock, const QCoro::Task<> &task)
{
    QList<qint64> waits;
    while (!task.isReady() && clock.pendingAlarms() > 0) {
        waits << clock.nextAlarmIn().count();
        clock.advanceToNext();
    }
    return waits;
}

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

// The court laid out and a shot to show.
void setUpShot(WindowState &s, const QString &shot, const QString &event, const QString &delay)
{
    layOutCourt(s);
    s.setShotCode(shot);
    s.setText(ctl::lblEvent, event);
    s.setStepDelay(delay);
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
        QTest::addColumn<QString>("paced"); // the step delay DrawCourt is given, if any
        QTest::newRow("made, fastest") << "x1000:1500"
                                       << "Made Jump Shot"
                                       << "1000" << true << QString();
        QTest::newRow("made, slowest") << "x1000:1500"
                                       << "Made Jump Shot"
                                       << "10000" << true << QString();
        QTest::newRow("made free throw") << "x0:0"
                                         << "Made Free Throw"
                                         << "2000" << true << QString();
        QTest::newRow("missed, stops at n/1.5") << "o2000:20"
                                                << "Missed Hook"
                                                << "3000" << false << QString();
        QTest::newRow("missed, runs to i = 1") << "o2000:20"
                                               << "Missed Hook"
                                               << "1000" << false << QString();
        QTest::newRow("made, paced faster than the slowest") << "x1000:1500"
                                                             << "Made Jump Shot"
                                                             << "10000" << true << "1250";
        QTest::newRow("missed, paced faster") << "o2000:20"
                                              << "Missed Hook"
                                              << "3000" << false << "1500";
    }
    // DrawCourt through the state: the court is published, the ball visits its
    // path in order with every end point, ends where the path ends, "Good!"
    // shows after a made shot only, and the flight's length follows StepDelay,
    // or the step delay DrawCourt is given instead.
    void animation()
    {
        QFETCH(QString, shot);
        QFETCH(QString, event);
        QFETCH(QString, delay);
        QFETCH(bool, good);
        QFETCH(QString, paced);
        const QString pacing = paced.isEmpty() ? delay : paced;

        WindowState state;
        setUpShot(state, shot, event, delay);
        FakeClock clock;
        CourtView view(state, clock);
        QVERIFY(!state.get(ctl::imgBall).picture.isNull());

        QSignalSpy court(&view, &CourtView::courtChanged);
        QList<QPoint> placed;
        connect(&view, &CourtView::ballPlaced, this, [&](const QPoint &p) {
            // The state already holds both coordinates when the signal comes.
            QCOMPARE(QPoint(state.get(ctl::imgBall).left, state.get(ctl::imgBall).top), p);
            placed << p;
        });
        // One change of the ball per placement: nobody sees it half-moved.
        int ballChanges = 0;
        connect(&state, &WindowState::controlChanged, this,
                [&](ControlId id) { ballChanges += id == ctl::imgBall; });
        auto task = paced.isEmpty() ? view.DrawCourt() : view.DrawCourt(paced);
        QCOMPARE(court.size(), 1);
        QCOMPARE(view.courtCommands(), courtCommands(5775));
        const QList<qint64> waits = runToEnd(clock, task);
        QVERIFY(task.isReady());

        const BallPath path = ballPath({shot, event, pacing, 5775, 345, 360});
        const QList<QPoint> all = path.points();
        QVERIFY(followsPath(placed, all));
        for (int e : path.endPoints())
            QVERIFY2(placed.contains(all[e]), qPrintable(QString::number(e)));
        QCOMPARE(placed.first(), all.first());
        QCOMPARE(QPoint(state.get(ctl::imgBall).left, state.get(ctl::imgBall).top), all.last());
        QCOMPARE(state.isVisible(ctl::lblGood), good);
        QVERIFY(!view.isAnimating());

        // The hold, then frames of about 60 a second for StepDelay / 4 ms per flight.
        QCOMPARE(waits.first(), qint64(pacing.toInt() / 2));
        const QList<qint64> frames = waits.mid(1);
        QVERIFY(!frames.isEmpty());
        for (qint64 f : frames)
            QCOMPARE(f, qint64(CourtView::kFrameInterval.count()));
        const double pathMs = double(all.size() - 1) / CourtView::kStepsPerMs;
        const double animatedMs = double(frames.size() * CourtView::kFrameInterval.count());
        QVERIFY2(animatedMs >= pathMs && animatedMs <= pathMs + 4 * 16,
                 qPrintable(QStringLiteral("%1 ms for %2 ms").arg(animatedMs).arg(pathMs)));
        QCOMPARE(placed.size(), frames.size() + 1);
        QCOMPARE(ballChanges, placed.size());
    }

    void placementGrain_data()
    {
        QTest::addColumn<QString>("shot");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<double>("grain");
        // Wake-ups at most, as a share of the frame-by-frame flight's: the
        // ball crosses about 115 pixels in 156 frames, then 51 and 28 in
        // the 156 frames of the flight and the rebound of the miss.
        QTest::addColumn<double>("maxWakeShare");
        QTest::newRow("made, slowest, 100 %") << "x1000:1500"
                                              << "10000" << 15.0 << 0.6;
        QTest::newRow("missed, slowest, 100 %") << "o2000:20"
                                                << "10000" << 15.0 << 0.3;
        QTest::newRow("missed, slowest, 200 %") << "o2000:20"
                                                << "10000" << 7.5 << 0.5;
        QTest::newRow("made, fastest, 100 %") << "x1000:1500"
                                              << "1000" << 15.0 << 1.0;
        QTest::newRow("free throw, coarse") << "x0:0"
                                            << "3000" << 400.0 << 0.2;
    }
    // With a grain, the flight wakes only for frames in which the ball has
    // moved that far: at every frame the ball shown is within the grain of
    // where the frame-by-frame flight shows it, every end point is shown,
    // and a slow flight wakes the program far less often.
    void placementGrain()
    {
        QFETCH(QString, shot);
        QFETCH(QString, delay);
        QFETCH(double, grain);
        QFETCH(double, maxWakeShare);
        const QString event = shot == u"x0:0" ? u"Made Free Throw"_s : u"Jump Shot"_s;
        // The ball's place at each frame since the hold ended, and the waits.
        const auto fly = [&](double withGrain, QList<qint64> &waits) {
            WindowState state;
            setUpShot(state, shot, event, delay);
            FakeClock clock;
            CourtView view(state, clock);
            view.setPlacementGrain(withGrain);
            QList<std::pair<Millis, QPoint>> placed;
            connect(&view, &CourtView::ballPlaced, this, [&](const QPoint &p) {
                placed.append({clock.now(), p});
            });
            auto task = view.DrawCourt();
            waits = runToEnd(clock, task);
            const Millis flightStart = placed.first().first + Millis(waits.first());
            QList<QPoint> frames;
            for (Millis t = flightStart; t <= placed.last().first; t += CourtView::kFrameInterval) {
                QPoint shown;
                for (const auto &[at, p] : placed)
                    if (at <= t)
                        shown = p;
                frames << shown;
            }
            return std::pair{frames, placed};
        };
        QList<qint64> everyWaits, grainWaits;
        const auto [every, everyPlaced] = fly(0, everyWaits);
        const auto [coarse, coarsePlaced] = fly(grain, grainWaits);

        QCOMPARE(coarse.size(), every.size()); // the flight takes as long
        for (qsizetype f = 0; f < every.size(); ++f) {
            const QPoint d = coarse[f] - every[f];
            QVERIFY2(std::max(std::abs(d.x()), std::abs(d.y())) < grain,
                     qPrintable(QStringLiteral("frame %1: (%2, %3) against (%4, %5)")
                                    .arg(f)
                                    .arg(coarse[f].x())
                                    .arg(coarse[f].y())
                                    .arg(every[f].x())
                                    .arg(every[f].y())));
        }
        const BallPath path = ballPath({shot, event, delay, 5775, 345, 360});
        QList<QPoint> shown;
        for (const auto &[at, p] : coarsePlaced)
            shown << p;
        QVERIFY(followsPath(shown, path.points()));
        for (int e : path.endPoints())
            QVERIFY(shown.contains(path.at(e)));
        for (qint64 w : grainWaits.mid(1))
            QVERIFY(w > 0 && w % CourtView::kFrameInterval.count() == 0);
        QVERIFY2(grainWaits.size() <= everyWaits.size() * maxWakeShare,
                 qPrintable(QStringLiteral("%1 wake-ups against %2")
                                .arg(grainWaits.size())
                                .arg(everyWaits.size())));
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
        state.setStepDelay(u"1000"_s);
        FakeClock clock;
        CourtView view(state, clock);
        QSignalSpy court(&view, &CourtView::courtChanged);
        QSignalSpy placed(&view, &CourtView::ballPlaced);
        auto task = view.DrawCourt();
        QVERIFY(task.isReady());
        QCOMPARE(court.size(), 1);
        QCOMPARE(view.courtCommands().size(), courtCommands(5775).size());
        QCOMPARE(placed.size(), 0);
        QCOMPARE(clock.pendingAlarms(), 0);
        QCOMPARE(state.get(ctl::imgBall).left, 120);
        QCOMPARE(state.get(ctl::imgBall).top, 210);
        QVERIFY(!state.isVisible(ctl::lblGood));
    }

    // The court follows the picture's width at each call.
    void courtFollowsWidth()
    {
        WindowState state;
        layOutCourt(state);
        FakeClock clock;
        CourtView view(state, clock);
        QVERIFY(view.courtCommands().isEmpty());
        view.DrawCourt();
        QCOMPARE(view.courtCommands(), courtCommands(5775));
        state.setWidth(ctl::Picture2, 6445);
        QCOMPARE(view.courtCommands(), courtCommands(5775)); // the drawing persists
        view.DrawCourt();
        QCOMPARE(view.courtCommands(), courtCommands(6445));
    }

    // A call made while an animation waits (the window answers meanwhile, so
    // the poller can redraw) supersedes it: the first ends at once without
    // moving the ball again.
    void laterCallSupersedes()
    {
        WindowState state;
        layOutCourt(state);
        state.setShotCode(u"o2000:20"_s);
        state.setStepDelay(u"1000"_s);
        FakeClock clock;
        CourtView view(state, clock);
        QList<QPoint> placed;
        connect(&view, &CourtView::ballPlaced, this, [&](const QPoint &p) { placed << p; });

        auto first = view.DrawCourt();
        QVERIFY(!first.isReady());
        QVERIFY(view.isAnimating());
        clock.advanceToNext(); // the hold ends
        clock.advanceToNext(); // the first frame
        QCOMPARE(placed.size(), 2);

        state.setShotCode(u"x100:100"_s);
        auto second = view.DrawCourt();
        QVERIFY(first.isReady());
        QCOMPARE(placed.size(), 3);
        QCOMPARE(placed.last(), QPoint(100, 100));
        runToEnd(clock, second);
        QVERIFY(second.isReady());

        const QList<QPoint> made =
            ballPath({u"x100:100"_s, u""_s, u"1000"_s, 5775, 345, 360}).points();
        QVERIFY(followsPath(placed.mid(2), made));
        QCOMPARE(placed.last(), made.last());
        QVERIFY(state.isVisible(ctl::lblGood));
        QVERIFY(!view.isAnimating());
    }

    // A stopped flight leaves the view at rest, not animating for ever.
    void stoppedFlightLeavesTheViewAtRest()
    {
        WindowState state;
        layOutCourt(state);
        state.setShotCode(u"x100:100"_s);
        state.setStepDelay(u"1000"_s);
        FakeClock clock;
        CourtView view(state, clock);
        auto flight = view.DrawCourt();
        QVERIFY(view.isAnimating());
        view.stopFlight();
        QVERIFY(flight.isReady());
        QVERIFY(!view.isAnimating());
        QCOMPARE(clock.pendingAlarms(), 0);
        QVERIFY(!state.isVisible(ctl::lblGood));
    }

    // The view may go away while a flight waits: the wait ends at once and
    // does not touch it.
    void destroyedWhileWaiting()
    {
        WindowState state;
        layOutCourt(state);
        state.setShotCode(u"x100:100"_s);
        state.setStepDelay(u"1000"_s);
        FakeClock clock;
        QCoro::Task<> task;
        {
            CourtView view(state, clock);
            task = view.DrawCourt();
            QVERIFY(!task.isReady());
        }
        QVERIFY(task.isReady()); // the hold ended with the view
        QCOMPARE(clock.pendingAlarms(), 0);
        QCOMPARE(state.get(ctl::imgBall).left, 100); // placed before the hold, then left alone
        QVERIFY(!state.isVisible(ctl::lblGood));
    }
};

QTEST_GUILESS_MAIN(TestCourtView)
#include "tst_court_view.moc"
