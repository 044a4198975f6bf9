/*
 * Pins down how playback hurries when it is behind the live end. catchUpPace turns the number of
 * events behind into a factor, pacedTime and pacedStepDelay shorten a wait by such a factor down
 * to a floor, and CatchUp decides event by event which factor holds. CatchUp remembers a run
 * between calls, so its rows are whole sequences whose order matters.
 */
#include "playback/catch_up.h"

#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestCatchUp : public QObject
{
    Q_OBJECT
private slots:
    // The expected paces follow 1 + behind / 4, held between 1 and 8: 20 behind gives 6, 28 gives
    // exactly 8, 60 would give 16 and stays at 8.
    void pace_data()
    {
        QTest::addColumn<int>("behind");
        QTest::addColumn<double>("pace");
        QTest::newRow("at the live end") << 0 << 1.0;
        QTest::newRow("one behind") << 1 << 1.25;
        QTest::newRow("four behind") << 4 << 2.0;
        QTest::newRow("twenty behind") << 20 << 6.0;
        QTest::newRow("twenty-eight behind, the fastest") << 28 << 8.0;
        QTest::newRow("sixty behind, no faster") << 60 << 8.0;
        QTest::newRow("past the end") << -2 << 1.0;
    }
    void pace()
    {
        QFETCH(int, behind);
        QFETCH(double, pace);
        QCOMPARE(catchUpPace(behind), pace);
    }

    // The chosen time is divided by the pace and rounded: 1000 / 3.5 = 285.7 gives 286. 1000 / 8 =
    // 125 is raised to the floor of 250, but a chosen 100 stays 100, since the floor must not
    // lengthen a wait.
    void pacedTimes_data()
    {
        QTest::addColumn<qint64>("chosen");
        QTest::addColumn<double>("pace");
        QTest::addColumn<qint64>("shortest");
        QTest::addColumn<qint64>("paced");
        QTest::newRow("pace 1 keeps the time")
            << qint64(2000) << 1.0 << qint64(250) << qint64(2000);
        QTest::newRow("halved") << qint64(2000) << 2.0 << qint64(250) << qint64(1000);
        QTest::newRow("rounded to the millisecond")
            << qint64(1000) << 3.5 << qint64(250) << qint64(286);
        QTest::newRow("held at the floor") << qint64(1000) << 8.0 << qint64(250) << qint64(250);
        QTest::newRow("shorter than the floor already")
            << qint64(100) << 8.0 << qint64(250) << qint64(100);
    }
    void pacedTimes()
    {
        QFETCH(qint64, chosen);
        QFETCH(double, pace);
        QFETCH(qint64, shortest);
        QFETCH(qint64, paced);
        QCOMPARE(pacedTime(Millis(chosen), pace, Millis(shortest)), Millis(paced));
    }

    // The delay is text: what is no number comes back untouched, and pace 1 keeps even the blanks.
    // Otherwise 10000 / 6 becomes 1667, and 4000 / 8 = 500 is raised to 1000.
    void stepDelays_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<double>("pace");
        QTest::addColumn<QString>("paced");
        QTest::newRow("pace 1 keeps the text as it stands") << u" 10000 "_s << 1.0 << u" 10000 "_s;
        QTest::newRow("speed 1 at pace 2") << u"10000"_s << 2.0 << u"5000"_s;
        QTest::newRow("whole milliseconds") << u"10000"_s << 6.0 << u"1667"_s;
        QTest::newRow("never a shorter flight than speed 10") << u"4000"_s << 8.0 << u"1000"_s;
        QTest::newRow("speed 10 stays") << u"1000"_s << 8.0 << u"1000"_s;
        QTest::newRow("no number stays") << u"abc"_s << 8.0 << u"abc"_s;
    }
    void stepDelays()
    {
        QFETCH(QString, chosen);
        QFETCH(double, pace);
        QFETCH(QString, paced);
        QCOMPARE(pacedStepDelay(chosen, pace), paced);
    }

    // One event after another: (events behind with it on show, following live).
    void catchUpRuns_data()
    {
        QTest::addColumn<QList<int>>("behind");
        QTest::addColumn<QList<bool>>("following");
        QTest::addColumn<QList<double>>("paces");
        QTest::newRow("a few behind plays at the chosen speed")
            << QList<int>{3, 2, 1, 0} << QList<bool>{true, true, true, true}
            << QList<double>{1, 1, 1, 1};
        // Six behind starts a run at 1 + 6 / 4 = 2.5, which holds while the gap shrinks to 1.
        // Reaching 0 ends the run, and 3 behind is too few to start another.
        QTest::newRow("more than three runs on, no slower, until live")
            << QList<int>{6, 5, 4, 3, 2, 1, 0, 3} << QList<bool>(8, true)
            << QList<double>{2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 1, 1};
        // A gap that grows during a run gets a quarter more than its own pace: 7 behind gives 2.75
        // x 1.25 = 3.4375, and 20 gives 6 x 1.25 = 7.5.
        QTest::newRow("the feed gaining on it speeds it up further")
            << QList<int>{5, 4, 7, 6, 20} << QList<bool>(5, true)
            << QList<double>{2.25, 2.25, 3.4375, 3.4375, 7.5};
        QTest::newRow("never faster than the fastest")
            << QList<int>{40, 45} << QList<bool>(2, true) << QList<double>{8, 8};
        QTest::newRow("a replay never catches up")
            << QList<int>{60, 59, 58} << QList<bool>(3, false) << QList<double>{1, 1, 1};
        // The call that is not following gives 1 and drops the 3.5. The next starts afresh from 8
        // behind with 1 + 8 / 4 = 3, which holds at 7.
        QTest::newRow("stepping away ends the run")
            << QList<int>{10, 9, 8, 7} << QList<bool>{true, false, true, true}
            << QList<double>{3.5, 1, 3, 3};
        QTest::newRow("stepping away then a few behind stays at the chosen speed")
            << QList<int>{10, 3, 2} << QList<bool>{true, false, true} << QList<double>{3.5, 1, 1};
    }
    void catchUpRuns()
    {
        QFETCH(QList<int>, behind);
        QFETCH(QList<bool>, following);
        QFETCH(QList<double>, paces);
        // One object serves the whole row, as a pace depends on the calls before it. The loop
        // counts by behind, so following must be as long.
        CatchUp catchUp;
        QList<double> got;
        for (qsizetype i = 0; i < behind.size(); ++i)
            got << catchUp.paceFor(behind[i], following[i]);
        QCOMPARE(got, paces);
    }
};

QTEST_GUILESS_MAIN(TestCatchUp)
#include "tst_catch_up.moc"
