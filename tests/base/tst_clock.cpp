// The clock, its sleeps and tickers, and the task scope that ends them.
#include "base/clock.h"
#include "base/task_scope.h"
#include "support/fake_clock.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace amb;
using namespace std::chrono_literals;

namespace {
// Sleeps and records how the wait ended: 1 rang, 0 stopped, -1 still waiting.
QCoro::Task<> sleepInto(Clock &clock, Millis delay, std::stop_token stop, int &outcome)
{
    // A QCoro task starts running when called, so -1 is set before sleepInto first returns. The
    // task goes on after its returned handle is dropped, and it holds clock and outcome by
    // reference: both must live until the wait ends.
    outcome = -1;
    outcome = (co_await clock.sleep(delay, std::move(stop))) ? 1 : 0;
}
} // namespace

class TestClock : public QObject
{
    Q_OBJECT
private slots:
    void sleepRingsWhenTheTimeHasCome()
    {
        test::FakeClock clock;
        int outcome = 0;
        // An empty token can't be stopped, so the clock alone can end this wait. One millisecond
        // before the time it must still be pending.
        sleepInto(clock, 1000ms, {}, outcome);
        clock.advance(999ms);
        QCOMPARE(outcome, -1);
        clock.advance(1ms);
        QCOMPARE(outcome, 1);
        QCOMPARE(clock.now(), 1000ms);
        QCOMPARE(clock.pendingAlarms(), 0);
    }

    void aStopEndsTheSleepAtOnce()
    {
        test::FakeClock clock;
        TaskScope scope;
        int outcome = 0;
        sleepInto(clock, 5000ms, scope.token(), outcome);
        QCOMPARE(outcome, -1);
        // The clock is not moved: the stop itself resumes the sleeper, within this call.
        scope.stop();
        QCOMPARE(outcome, 0);
        QCOMPARE(clock.pendingAlarms(), 0); // the alarm went with the wait
    }

    void aStoppedTokenDoesNotWait()
    {
        test::FakeClock clock;
        std::stop_source source;
        source.request_stop();
        int outcome = -1;
        // sleepInto sets -1 first, so reading 0 right after the call proves that the sleep ended
        // without the clock moving.
        sleepInto(clock, 5000ms, source.get_token(), outcome);
        QCOMPARE(outcome, 0);
    }

    void theScopeEndsItsWaitsWhenItGoes()
    {
        test::FakeClock clock;
        int outcome = 0;
        {
            // The inner block destroys the scope while the wait is pending; clock and outcome are
            // declared outside because the resumed task still uses them.
            TaskScope scope;
            sleepInto(clock, 5000ms, scope.token(), outcome);
            QCOMPARE(outcome, -1);
        }
        QCOMPARE(outcome, 0);
    }

    void supersedeStopsOnlyTheOlderRuns()
    {
        test::FakeClock clock;
        TaskScope scope;
        int older = 0;
        int newer = 0;
        sleepInto(clock, 100ms, scope.token(), older);
        // The older wait ends through its own token, while the token returned here belongs to the
        // new run and stays live. Only then can the second sleep last its full 100 ms.
        const std::stop_token token = scope.supersede();
        sleepInto(clock, 100ms, token, newer);
        QCOMPARE(older, 0);
        QCOMPARE(newer, -1);
        clock.advance(100ms);
        QCOMPARE(newer, 1);
    }

    void alarmsRingInTimeOrderAndADroppedOneNever()
    {
        test::FakeClock clock;
        QList<int> rung;
        // The later alarm is scheduled first, so the expected order can come from the due times
        // alone. The returned handles are kept in variables because letting go of one, as the
        // reset below does, cancels its alarm.
        auto late = clock.schedule(300ms, [&] { rung << 300; });
        auto early = clock.schedule(100ms, [&] { rung << 100; });
        auto dropped = clock.schedule(200ms, [&] { rung << 200; });
        dropped.reset();
        clock.advance(1s);
        QCOMPARE(rung, (QList<int>{100, 300}));
    }

    void tickerRepeatsUntilStopped()
    {
        test::FakeClock clock;
        QList<qint64> at;
        Ticker ticker(clock, 1000ms, [&] { at << clock.now().count(); });
        ticker.start();
        // One advance passes several due times, and the callback must see the clock at each of
        // them, not at the end of the advance.
        clock.advance(3500ms);
        QCOMPARE(at, (QList<qint64>{1000, 2000, 3000}));
        ticker.stop();
        clock.advance(5s);
        QCOMPARE(at.size(), 3);
    }

    // Tickers of whole seconds started at odd moments keep to the clock's
    // whole seconds: they fall due together (one wake-up, not one each), and
    // an interval change keeps the beat.
    void tickersOfWholeSecondsFallDueTogether()
    {
        test::FakeClock clock;
        QList<qint64> each;
        QList<qint64> everyOther;
        Ticker second(clock, 1000ms, [&] { each << clock.now().count(); });
        Ticker two(clock, 2000ms, [&] { everyOther << clock.now().count(); });
        clock.advance(300ms);
        // Started at 300, the first tick is due at 1000, not 1300.
        second.start();
        clock.advance(900ms);
        // The time is now 1200; 1200 + 2000 = 3200 is brought back to the whole second 3000, and
        // 5000 follows. The advance below ends at 6000.
        two.start();
        clock.advance(4800ms);
        QCOMPARE(each, (QList<qint64>{1000, 2000, 3000, 4000, 5000, 6000}));
        QCOMPARE(everyOther, (QList<qint64>{3000, 5000}));
        // Set at 6000, the new interval makes 9000 the next tick, with no restart needed.
        second.setInterval(3000ms);
        clock.advance(4s);
        QCOMPARE(each.last(), 9000);
    }

    void steadyClockSleepsForReal()
    {
        SteadyClock clock;
        const Millis before = clock.now();
        // waitFor runs the event loop until the sleep is done, which needs the application object
        // made by the test main.
        QVERIFY(QCoro::waitFor(clock.sleep(20ms)));
        // The limit of 19 tolerates a wait that measures a millisecond short.
        QVERIFY(clock.now() - before >= 19ms);
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
