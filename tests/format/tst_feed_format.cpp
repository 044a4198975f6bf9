// The feed format's rules, stated once: the events a marker names, where a
// full game log ends, when a scoreboard shows the final score, and the
// recording folder, written with the writer's names and read back.
#include "base/text_decoding.h"
#include "format/feed_format.h"
#include "format/recording.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using namespace amb;
using namespace Qt::StringLiterals;

// A slot ending in _data runs first and fills a table, then its namesake runs once per row. The
// names and types given to addColumn must therefore match the QFETCH lines of that namesake.
class TestFeedFormat : public QObject
{
    Q_OBJECT
private slots:
    // A start marker without a usable count is still a marker and gives 0. That holds for a
    // missing number and for 70000, which is past the 65535 that 16 bits hold and must not wrap
    // round to 4464.
    void eventsNamed_data()
    {
        QTest::addColumn<QString>("feed");
        QTest::addColumn<int>("events"); // -1: no marker
        QTest::newRow("count") << u"a\r\nGRIDLOG [START]:37\r\nrow\r\n"_s << 37;
        QTest::newRow("blanks before the count") << u"GRIDLOG [START]:  5\r\n"_s << 5;
        QTest::newRow("no number") << u"GRIDLOG [START]:\r\n"_s << 0;
        QTest::newRow("past 16 bits") << u"GRIDLOG [START]:70000\r\n"_s << 0;
        QTest::newRow("only the end marker") << u"GRIDLOG [END]\r\n"_s << -1;
        QTest::newRow("no marker") << u"Home\r\nVisitor\r\n"_s << -1;
    }
    void eventsNamed()
    {
        QFETCH(QString, feed);
        QFETCH(int, events);
        // value_or(-1) keeps a feed without a start marker apart from one that names 0 events. The
        // amb:: is needed because this slot has the same name and would hide the function under
        // test.
        QCOMPARE(amb::eventsNamed(feed).value_or(-1), events);
    }

    // Scores apart at the end of the fourth period or an overtime end the
    // game; a tie, an earlier period or time left does not.
    void finalScore_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("final");
        QTest::newRow("fourth, run out") << 4 << u"0:00"_s << 101 << 99 << true;
        QTest::newRow("overtime, run out") << 6 << u"0:00"_s << 120 << 121 << true;
        QTest::newRow("fourth, tied") << 4 << u"0:00"_s << 99 << 99 << false;
        QTest::newRow("fourth, time left") << 4 << u"0:01"_s << 101 << 99 << false;
        // In whole seconds 0.4 is already 0, so a rule built on seconds alone would end this game
        // too early.
        QTest::newRow("tenths left") << 4 << u"0.4"_s << 101 << 99 << false;
        QTest::newRow("third, run out") << 3 << u"0:00"_s << 80 << 70 << false;
    }
    void finalScore()
    {
        QFETCH(int, period);
        QFETCH(QString, clock);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, final);
        ScoreboardSnapshot board;
        board.period = period;
        board.clock = clock;
        board.clockSeconds = clockSeconds(clock);
        // Run out is taken from clockTimeLeft, not from clockSeconds, because only the former
        // still sees tenths: "0.4" leaves time on the clock although its seconds are 0.
        board.clockRunOut = clockTimeLeft(clock) <= 0;
        board.firstScore = first;
        board.secondScore = second;
        QCOMPARE(isFinalScore(board), final);
    }

    void clockInSeconds_data()
    {
        QTest::addColumn<QString>("clock");
        QTest::addColumn<int>("seconds");
        QTest::newRow("minutes and seconds") << u"1:05"_s << 65;
        QTest::newRow("tenths") << u"0.4"_s << 0;
        QTest::newRow("no number") << u"--:--"_s << 0;
        // A count of 120 nines fits no built-in integer, so the result has to stop at the int's
        // upper bound, and at the lower bound for the negative row, instead of overflowing. An
        // ordinary clock is minutes times 60 plus seconds: 1:05 gives 65.
        QTest::newRow("minutes beyond an int")
            << QString(120, u'9') + u":00"_s << std::numeric_limits<int>::max();
        QTest::newRow("negative beyond an int")
            << u"-"_s + QString(120, u'9') << std::numeric_limits<int>::min();
    }
    void clockInSeconds()
    {
        QFETCH(QString, clock);
        QFETCH(int, seconds);
        QCOMPARE(amb::clockSeconds(clock), seconds);
    }

    void scoreboardFromItsLines()
    {
        QStringList lines;
        for (int i = 1; i <= kMinFeedLines; ++i)
            lines << QString::number(i * 100);
        lines[feedline::kFirstTeam - 1] = u" Home Team "_s;
        lines[feedline::kSecondTeam - 1] = u"Visitors"_s;
        lines[feedline::kFirstScore - 1] = u"88"_s;
        lines[feedline::kSecondScore - 1] = u"90"_s;
        lines[feedline::kClock - 1] = u"1:05"_s;
        lines[feedline::kPeriod - 1] = u"4"_s;
        const auto board = readScoreboard(lines.join(u"\r\n"_s));
        QVERIFY(board);
        QCOMPARE(board->firstTeam, u"Home Team"_s);
        QCOMPARE(board->secondTeam, u"Visitors"_s);
        QCOMPARE(board->firstScore, 88);
        QCOMPARE(board->secondScore, 90);
        QCOMPARE(board->clockSeconds, 65);
        QCOMPARE(board->period, 4);
        // Keeping kPeriod - 1 lines drops the period's line and all after it. Such a feed must
        // give no scoreboard at all, not one with a gap.
        QVERIFY(!readScoreboard(lines.mid(0, feedline::kPeriod - 1).join(u"\r\n"_s)));
    }

    // The first two lines are the header and are never counted, even if one reads like the end
    // marker. Events are the lines from the third up to the marker, or up to the end of the text
    // if it is cut short, where a last line without a line break still counts.
    void extentOfAFullLog_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<int>("events");
        QTest::addColumn<bool>("ended");
        QTest::newRow("whole") << QByteArray("H\r\nhead\r\na\r\nb\r\nGRIDLOG [END]\r\n") << 2
                               << true;
        QTest::newRow("no events") << QByteArray("H\r\nhead\r\nGRIDLOG [END]\r\n") << 0 << true;
        QTest::newRow("cut short") << QByteArray("H\r\nhead\r\na\r\nb") << 2 << false;
        QTest::newRow("marker in the header is no end")
            << QByteArray("H\nGRIDLOG [END]\na\nGRIDLOG [END]\n") << 1 << true;
        QTest::newRow("empty") << QByteArray() << 0 << false;
    }
    void extentOfAFullLog()
    {
        QFETCH(QByteArray, log);
        QFETCH(int, events);
        QFETCH(bool, ended);
        const LogExtent extent = logExtent(log);
        QCOMPARE(extent.events, events);
        QCOMPARE(extent.ended, ended);
    }

    // What the recorder writes with the format's names and index lines is a
    // recording the server reads back, times and event counts included.
    void recordingWrittenIsRead()
    {
        QTemporaryDir dir;
        const QDir root(dir.path());
        // QFile creates no folders, and the feed names begin with feeds/, so the folder has to
        // exist before the first feed is written.
        QVERIFY(root.mkpath(u"feeds"_s));
        auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile f(root.filePath(name));
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        QVERIFY(write(QLatin1String(kRecordingGameName),
                      "H\r\nhead\r\nrow 1\r\nrow 2\r\nrow 3\r\nGRIDLOG [END]\r\n"));
        QByteArray index;
        const QList<double> seconds = {0, 10.2, 25};
        for (int i = 0; i < 3; ++i) {
            const QString name = recordingFeedName(i);
            QVERIFY(write(name, "Home\r\nVisitor\r\nfeed " + QByteArray::number(i) + "\r\n"));
            // Publication i names i + 1 events, so the three publications stand for a log of 1, 2
            // and 3 rows.
            index += recordingIndexLine(seconds[i], name, i + 1);
        }
        QVERIFY(write(QLatin1String(kRecordingIndexName), index));
        QCOMPARE(recordingFeedName(12), u"feeds/0012.txt"_s);

        Recording recording;
        const Status loaded = recording.load(dir.path());
        QVERIFY2(loaded, qPrintable(loaded.error()));
        QCOMPARE(recording.publications().size(), 3);
        QCOMPARE(recording.publications().at(1).seconds, 10.2);
        QCOMPARE(recording.publications().at(2).events, 3);
        QCOMPARE(recording.liveFeed(2), QByteArray("Home\r\nVisitor\r\nfeed 2\r\n"));
        // The full log of a publication is cut from the whole game's log by its event count:
        // publication 0 names 1 event, so it gets the header, row 1 and the end marker, without
        // rows 2 and 3.
        QCOMPARE(recording.fullLog(0), QByteArray("H\r\nhead\r\nrow 1\r\nGRIDLOG [END]\r\n"));
        QCOMPARE(logExtent(recording.fullLog(1)).events, 2);
        QCOMPARE(recording.homeTeam(), u"Home"_s);
    }
};

QTEST_GUILESS_MAIN(TestFeedFormat)
#include "tst_feed_format.moc"
