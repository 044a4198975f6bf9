/*
 * Checks the two parts of telling how far playback is behind: the seconds of play between two rows
 * of the event log, and the text made from an event count and such seconds. logOf builds a log in
 * which only period and clock vary, with the header as row 0, so the first event is row 1.
 */
#include "playback/live_distance.h"
#include "playback_fixture.h"

#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {
using Rows = QList<QPair<QString, QString>>;

// Rows of (period, clock), as the event log holds them after its header.
GameTable logOf(const Rows &rows)
{
    // Eleven columns, to match the eleven cells that eventRow joins.
    GameTable log(11);
    log.pasteLine(0, test::kLogHeader);
    for (const auto &[period, clock] : rows)
        log.pasteLine(log.appendRow(), test::eventRow(u"H"_s, u"P"_s, u"E"_s, period, clock));
    return log;
}
} // namespace

class TestLiveDistance : public QObject
{
    Q_OBJECT
private slots:
    // The clock counts down, and only its fall within a period is play. Across a period's end that
    // is 40 + 0 + 60 = 100, as the jump from 0:00 to 12:00 adds nothing. From 0:35 to 12.5 is
    // 22.5, given as 22.
    void secondsOfPlay_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("seconds");
        QTest::newRow("within a period")
            << Rows{{u"1"_s, u"12:00"_s}, {u"1"_s, u"11:30"_s}, {u"1"_s, u"10:05"_s}} << 1 << 115;
        QTest::newRow("the clock standing (substitutions)")
            << Rows{{u"1"_s, u"5:00"_s}, {u"1"_s, u"5:00"_s}, {u"1"_s, u"4:50"_s}} << 1 << 10;
        QTest::newRow("across a period's end") << Rows{{u"1"_s, u"0:40"_s},
                                                       {u"1"_s, u"0:00"_s},
                                                       {u"2"_s, u"12:00"_s},
                                                       {u"2"_s, u"11:00"_s}}
                                               << 1 << 100;
        QTest::newRow("a clock with tenths")
            << Rows{{u"4"_s, u"0:35"_s}, {u"4"_s, u"12.5"_s}} << 1 << 22;
        QTest::newRow("from the last row") << Rows{{u"1"_s, u"12:00"_s}} << 1 << 0;
    }
    void secondsOfPlay()
    {
        QFETCH(Rows, rows);
        QFETCH(int, from);
        QFETCH(int, seconds);
        const GameTable log = logOf(rows);
        QCOMPARE(secondsOfPlayBetween(log, from, log.rowCount() - 1), seconds);
    }

    // Zero seconds drop the part about play. 40 stays in seconds, while 200 / 60 = 3.3 becomes 3
    // min.
    void text_data()
    {
        QTest::addColumn<int>("events");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("no play between") << 2 << 0 << u"2 behind live"_s;
        QTest::newRow("seconds") << 3 << 40 << u"3 behind live, about 40 s of play"_s;
        QTest::newRow("minutes, rounded") << 19 << 200 << u"19 behind live, about 3 min of play"_s;
    }
    void text()
    {
        QFETCH(int, events);
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(behindLiveText(events, seconds), text);
    }
};

QTEST_GUILESS_MAIN(TestLiveDistance)
#include "tst_live_distance.moc"
