#include "app/play_by_play_action.h"
#include "app/play_by_play_command.h"
#include "reports/play_by_play.h"
#include "support/test_util.h"
#include "support/webcast_fixture.h"

#include <QBuffer>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QTest>
#include <QTimer>

using namespace amb;

namespace {

const QString kHeader =
    QStringLiteral("Team\tNo\tRun\tPlayer\tEvent\tPeriod\tClock\tHome\tVisitor\tShot\tEventNo");

// One event line of the log: the cells the listing reads, the others empty.
QString ev(const QString &team, const QString &event, const QString &player, const QString &period,
           const QString &clock, const QString &h, const QString &v)
{
    return QStringList{team, {}, {}, player, event, period, clock, h, v, {}, {}}.join(u'\t');
}

GameTable makeLog(const QStringList &events)
{
    GameTable log(11);
    log.pasteLine(0, kHeader);
    for (const QString &line : events)
        log.pasteLine(log.appendRow(), line);
    return log;
}

QString line(const QString &text)
{
    return text + QStringLiteral("\r\n");
}

QString top(const QString &first = QStringLiteral("Fort Wayne"),
            const QString &second = QStringLiteral("Lakeland"))
{
    return line(QStringLiteral("Play-by-Play")) + line(second + QStringLiteral(" vs ") + first) +
           line({});
}

// Period heading, column heading and rule; home name padded to 35.
QString headings(int period, const QString &home = QStringLiteral("Fort Wayne"),
                 const QString &visitor = QStringLiteral("Lakeland"))
{
    return line(QStringLiteral("Period:%1 Play-by-Play").arg(period)) +
           line(QStringLiteral("HOME TEAM: ") + home.leftJustified(35, u' ', true) +
                QStringLiteral("TIME   SCORE  MAR   VISITORS: ") + visitor) +
           line(QString(82, u'-'));
}

QString homeLine(const QString &description, const QString &timeScore)
{
    return line(description.leftJustified(46, u' ', true) +
                timeScore.leftJustified(20, u' ', true));
}

QString visitorLine(const QString &timeScore, const QString &description)
{
    return line(QString(46, u' ') + timeScore.leftJustified(20, u' ', true) +
                description.leftJustified(36, u' ', true));
}

// Records message boxes; each stays open until dismiss().
class OpenDialogs : public QObject, public Dialogs
{
    Q_OBJECT
public:
    QStringList texts;
    QStringList titles;
    QCoro::Task<> messageBox(QString text, QString title, MessageIcon, std::stop_token) override
    {
        texts << text;
        titles << title;
        co_await qCoro(this, &OpenDialogs::dismissed);
    }
    QCoro::Task<QString> inputBox(QString, QString, QString, std::stop_token) override
    {
        co_return QString();
    }
    void dismiss() { emit dismissed(); }
signals:
    void dismissed();
};

} // namespace

class TestPlayByPlay : public QObject
{
    Q_OBJECT
private slots:
    void listing_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("selectionStart"); // -1: no selection

        const QString fw = QStringLiteral("Fort Wayne");
        const QString lk = QStringLiteral("Lakeland");
        const QString h = QStringLiteral("H");

        QTest::newRow("header only: three lines, too short to select")
            << QStringList{} << fw << lk << h << QString() << top() << -1;

        QTest::newRow("rows before the first period have no headings")
            << QStringList{ev("V", "Jump Ball", "Law", "0", "12:00", "", ""),
                           ev("V", "Foul", "Law", "", "12:00", "", ""),
                           ev("V", "Foul", "Law", "x1", "12:00", "", ""),
                           ev("V", "Foul", "Law", "1", "11:58", "", "")}
            << fw << lk << h << QString()
            << top() + visitorLine("12:00       ", "Jump Ball by Law") +
                   visitorLine("12:00", "Foul by Law") + visitorLine("12:00", "Foul by Law") +
                   headings(1) + visitorLine("11:58", "Foul by Law")
            << 100;

        QTest::newRow("periods 1, 2, 1 give three headings")
            << QStringList{ev("H", "Turnover", "Gant", "1", "1:00", "", ""),
                           ev("H", "Turnover", "Gant", "2", "1:00", "", ""),
                           ev("H", "Turnover", "Gant", "1", "1:00", "", "")}
            << fw << lk << h << QString()
            << top() + headings(1) + homeLine("Turnover by Gant", " 1:00       ") + headings(2) +
                   homeLine("Turnover by Gant", " 1:00       ") + headings(1) +
                   homeLine("Turnover by Gant", " 1:00       ")
            << 100;

        QTest::newRow("period cells by the number rule; halves round to even")
            << QStringList{ev("V", "Foul", "A", " 2", "", "", ""),
                           ev("V", "Foul", "A", "+2", "", "", ""),
                           ev("V", "Foul", "A", "1.5", "", "", ""),
                           ev("V", "Foul", "A", "2.5", "", "", ""),
                           ev("V", "Foul", "A", "2.", "", "", ""),
                           ev("V", "Foul", "A", "3.5", "", "", "")}
            << fw << lk << h << QString()
            << top() + headings(2) + visitorLine("", "Foul by A") + visitorLine("", "Foul by A") +
                   visitorLine("", "Foul by A") + visitorLine("", "Foul by A") +
                   visitorLine("", "Foul by A") + headings(4) + visitorLine("", "Foul by A")
            << 100;

        QTest::newRow("only an exact H is a home line")
            << QStringList{ev("h", "Steal", "A", "1", "5:00", "", ""),
                           ev(" H", "Steal", "B", "1", "5:00", "", ""),
                           ev("HV", "Steal", "C", "1", "5:00", "", ""),
                           ev("", "Steal", "D", "1", "5:00", "", ""),
                           ev("H", "Steal", "E", "1", "5:00", "", "")}
            << fw << lk << h << QString()
            << top() + headings(1) + visitorLine(" 5:00", "Steal by A") +
                   visitorLine(" 5:00", "Steal by B") + visitorLine(" 5:00", "Steal by C") +
                   visitorLine(" 5:00", "Steal by D") + homeLine("Steal by E", " 5:00")
            << 100;

        QTest::newRow("Start rows: no line, but headings and tie count")
            << QStringList{ev("H", "Start", "Hicks", "1", "12:00", "0", "0"),
                           ev("H", "Made 2pt Shot", "Hicks", "1", "11:40", "2", "0"),
                           ev("V", "Made 2pt Shot", "Law", "1", "0:10", "2", "2"),
                           ev("H", "Start", "Hicks", "2", "12:00", "2", "2"),
                           ev("V", "Foul", "Law", "2", "11:50", "2", "2")}
            << fw << lk << h << QString()
            << top() + headings(1) + homeLine("Made 2pt Shot by Hicks", "11:40   2- 0  H 2") +
                   visitorLine(" 0:10   2- 2  T 1", "Made 2pt Shot by Law") + headings(2) +
                   visitorLine("11:50   2- 2  T 3", "Foul by Law")
            << 100;

        const QString longEvent = QStringLiteral("Made 2pt Driving Finger Roll Layup Shot");
        const QString longHome = QStringLiteral("The Fort Wayne Mad Ants Professional Basketball");
        const QString longVisitor = QStringLiteral("The Lakeland Magic Basketball Club of Florida");
        QTest::newRow("long texts cut at 46 / 36 and at 35, visitor name not cut")
            << QStringList{ev("H", longEvent, "Stephan Hicks", "1", "7:07", "", ""),
                           ev("V", longEvent, "Stephan Hicks", "1", "7:07", "", ""),
                           ev("V", "Sub In", "", "1", "7:07", "", "")}
            << longHome << longVisitor << h << QString()
            << top(longHome, longVisitor) + line("Period:1 Play-by-Play") +
                   line("HOME TEAM: The Fort Wayne Mad Ants ProfessionaTIME   SCORE  MAR   "
                        "VISITORS: The Lakeland Magic Basketball Club of Florida") +
                   line(QString(82, u'-')) +
                   line("Made 2pt Driving Finger Roll Layup Shot by Ste 7:07               ") +
                   line(QString(46, u' ') +
                        " 7:07               Made 2pt Driving Finger Roll Layup S") +
                   visitorLine(" 7:07", "Sub In: ")
            << 100;

        QTest::newRow("scores 7-12, 0-0, empty; fractions by the number rule")
            << QStringList{ev("V", "Made", "A", "1", "5:00", "7", "12"),
                           ev("V", "Made", "A", "1", "5:00", "0", "0"),
                           ev("V", "Made", "A", "1", "5:00", "", ""),
                           ev("V", "Made", "A", "1", "5:00", "12.5", "12"),
                           ev("V", "Made", "A", "1", "5:00", "9x", "100")}
            << fw << lk << h << QString()
            << top() + headings(1) + visitorLine(" 5:00   7-12  V 5", "Made by A") +
                   visitorLine(" 5:00   0- 0  V 0", "Made by A") +
                   visitorLine(" 5:00       ", "Made by A") +
                   visitorLine(" 5:00  12.5-12  T 1", "Made by A") +
                   visitorLine(" 5:00  9x-100  V 91", "Made by A")
            << 100;

        QTest::newRow("ties count every row, substitutions neither count nor show")
            << QStringList{ev("H", "Free Throw Made", "Gant", "1", "3:00", "20", "20"),
                           ev("H", "Sub In", "Gant", "1", "3:00", "20", "20"),
                           ev("H", "Sub Out", "Hicks", "1", "3:00", "20", "20"),
                           ev("V", "Defensive Rebound", "Law", "1", "2:50", "20", "20"),
                           ev("V", "Turnover", "Law", "1", "2:40", "20", "20")}
            << fw << lk << h << QString()
            << top() + headings(1) + homeLine("Free Throw Made by Gant", " 3:00  20-20  T 1") +
                   homeLine("Sub In: Gant", " 3:00") + homeLine("Sub Out: Hicks", " 3:00") +
                   visitorLine(" 2:50  20-20  T 2", "Defensive Rebound by Law") +
                   visitorLine(" 2:40  20-20  T 3", "Turnover by Law")
            << 100;

        QTest::newRow("clock fields")
            << QStringList{ev("H", "Foul", "A", "1", ":45", "", ""),
                           ev("H", "Foul", "A", "1", "9:05", "", ""),
                           ev("H", "Foul", "A", "1", "10:00", "", ""),
                           ev("H", "Foul", "A", "1", "1000", "", ""),
                           ev("H", "Foul", "A", "1", "100:00", "", "")}
            << fw << lk << h << QString()
            << top() + headings(1) + homeLine("Foul by A", "  :45       ") +
                   homeLine("Foul by A", " 9:05       ") + homeLine("Foul by A", "10:00       ") +
                   homeLine("Foul by A", "1000       ") + homeLine("Foul by A", "100:00       ")
            << 100;

        const QStringList oneRow{ev("V", "Steal", "Law", "1", "4:00", "3", "5")};
        const QString oneListing =
            top() + headings(1) + visitorLine(" 4:00   3- 5  V 2", "Steal by Law");
        QTest::newRow("later build replaces the listing and selects the first 8")
            << oneRow << fw << lk << h << QStringLiteral("old Play-by-Play text") << oneListing
            << 0;
        QTest::newRow("user text is kept, the listing follows it")
            << oneRow << fw << lk << h << QStringLiteral("my notes") << "my notes" + oneListing
            << 108;
        QTest::newRow("marker other than H names the second team home")
            << oneRow << fw << lk << QStringLiteral(" H") << QString()
            << top() + headings(1, lk, fw) + visitorLine(" 4:00   3- 5  V 2", "Steal by Law")
            << 100;
    }

    void listing()
    {
        QFETCH(QStringList, events);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, marker);
        QFETCH(QString, previous);
        QFETCH(QString, expected);
        QFETCH(int, selectionStart);

        const GameTable log = makeLog(events);
        const PlayByPlayResult r = BuildPlayByPlay(log, first, second, marker, previous);
        QVERIFY(!r.failed);
        QCOMPARE(r.text, expected);
        if (selectionStart < 0)
            QVERIFY(!r.selection);
        else
            QCOMPARE(r.selection, std::optional(TextSelection{selectionStart, 8}));
        QCOMPARE(r.currentRow, events.isEmpty() ? -1 : int(events.size()));
        QCOMPARE(r.currentColumn, events.isEmpty() ? -1 : 8);
    }

    // Score cells are read by the one number rule. Plain digits take a
    // shorter way in the listing; these cells sit on and past its edges.
    void scoreCells_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("visitor");
        QTest::addColumn<QString>("timeScore"); // the clock cell is empty

        QTest::newRow("leading blanks") << " 7"
                                        << "  5"
                                        << "   7-  5  H 2";
        QTest::newRow("signs") << "+9"
                               << "-1"
                               << "  +9--1  H 10";
        QTest::newRow("minus zero is no lead") << "-0"
                                               << "0"
                                               << "  -0- 0  V 0";
        QTest::newRow("margin 2.5 rounds down to even") << "2.5"
                                                        << "0"
                                                        << "  2.5- 0  H 2";
        QTest::newRow("margin 3.5 rounds up to even") << "3.5"
                                                      << "0"
                                                      << "  3.5- 0  H 4";
        QTest::newRow("half a point ahead is a tie") << "10.5"
                                                     << "10"
                                                     << "  10.5-10  T 1";
        QTest::newRow("half a point behind is a tie") << "9.5"
                                                      << "10"
                                                      << "  9.5-10  T 1";
        QTest::newRow("point first, empty visitor") << ".5"
                                                    << ""
                                                    << "  .5-  T 1";
        QTest::newRow("trailing point") << "7."
                                        << "5"
                                        << "  7.- 5  H 2";
        QTest::newRow("no exponent") << "1e3"
                                     << "0"
                                     << "  1e3- 0  H 1";
        QTest::newRow("comma ends the number") << "12,5"
                                               << "12"
                                               << "  12,5-12  T 1";
        QTest::newRow("nine digits") << "000000012"
                                     << "2"
                                     << "  000000012- 2  H 10";
        QTest::newRow("ten digits") << "0000000012"
                                    << ""
                                    << "  0000000012-  H 12";
        QTest::newRow("only ASCII digits count")
            << QStringLiteral("\uFF11\uFF12") << "3" << QStringLiteral("  \uFF11\uFF12- 3  V 3");
    }
    void scoreCells()
    {
        QFETCH(QString, home);
        QFETCH(QString, visitor);
        QFETCH(QString, timeScore);

        const GameTable log = makeLog({ev("V", "Made", "A", "1", "", home, visitor)});
        const PlayByPlayResult r = BuildPlayByPlay(log, u"Fort Wayne", u"Lakeland", u"H", u"");
        QVERIFY(!r.failed);
        QCOMPARE(r.text, top() + headings(1) + visitorLine(timeScore, "Made by A"));
    }

    void overflowKeepsLinesComposedBefore_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("kept"); // expected text after the top lines
        QTest::addColumn<int>("failedRow");

        const QStringList before{ev("H", "Made", "A", "1", "5:00", "2", "0")};
        const QString beforeText = headings(1) + homeLine("Made by A", " 5:00   2- 0  H 2");
        QTest::newRow("margin 40000 against 0")
            << (before + QStringList{ev("H", "Made", "A", "1", "4:00", "40000", "0"),
                                     ev("H", "Made", "A", "1", "3:00", "2", "0")})
            << beforeText << 2;
        QTest::newRow("margin of a substitution row")
            << (before + QStringList{ev("H", "Sub In", "A", "1", "4:00", "0", "40000")})
            << beforeText << 2;
        QTest::newRow("period 40000")
            << (before + QStringList{ev("H", "Made", "A", "40000", "4:00", "2", "0")}) << beforeText
            << 2;
        QTest::newRow("two overflowing scores with a small margin are fine")
            << (before + QStringList{ev("H", "Made", "A", "1", "", "40001", "40000"),
                                     ev("H", "Made", "A", "1", "", "-32768", "0")})
            << QString() << -1;
    }
    void overflowKeepsLinesComposedBefore()
    {
        QFETCH(QStringList, events);
        QFETCH(QString, kept);
        QFETCH(int, failedRow);

        const PlayByPlayResult r =
            BuildPlayByPlay(makeLog(events), u"Fort Wayne", u"Lakeland", u"H", u"");
        if (failedRow < 0) {
            QVERIFY(!r.failed);
            QVERIFY(r.text.contains(QStringLiteral("  40001-40000  H 1  \r\n")));
            QVERIFY(r.text.contains(QStringLiteral("  -32768- 0  V 32768\r\n")));
            return;
        }
        QVERIFY(r.failed);
        QCOMPARE(r.text, top() + kept);
        QVERIFY(!r.selection);
        QCOMPARE(r.currentRow, failedRow);
    }

    void overflowOfRowCountAndSelectionMark()
    {
        // More rows than a 16-bit row count holds: only the top lines.
        GameTable big(11);
        big.setRowCount(32768);
        PlayByPlayResult r = BuildPlayByPlay(big, u"F", u"L", u"H", u"");
        QVERIFY(r.failed);
        QCOMPARE(r.text, top("F", "L"));

        // 32,767 rows are fine.
        big.setRowCount(32767);
        r = BuildPlayByPlay(big, u"F", u"L", u"H", u"");
        QVERIFY(!r.failed);
        QCOMPARE(r.currentRow, 32766);

        const GameTable log = makeLog({ev("H", "Made", "A", "1", "5:00", "2", "0")});
        // A kept text of 32,668 characters: the mark leaves the range, nothing changes.
        const QString huge(32668, u'x');
        r = BuildPlayByPlay(log, u"F", u"L", u"H", huge);
        QVERIFY(r.failed);
        QCOMPARE(r.text, huge);
        QCOMPARE(r.currentRow, -1);

        // 32,667 characters: the mark is 32,767 but mark + 10 is not: the whole
        // listing is written, without a selection.
        const QString large(32667, u'x');
        r = BuildPlayByPlay(log, u"F", u"L", u"H", large);
        QVERIFY(r.failed);
        QVERIFY(r.text.startsWith(large));
        QVERIFY(r.text.endsWith(homeLine("Made by A", " 5:00   2- 0  H 2")));
        QVERIFY(!r.selection);

        // 32,657 characters: mark + 10 is 32,767 and the listing is longer.
        const QString fits(32657, u'x');
        r = BuildPlayByPlay(log, u"F", u"L", u"H", fits);
        QVERIFY(!r.failed);
        QCOMPARE(r.selection, std::optional(TextSelection{32757, 8}));
    }

    // The Events button writes the listing into the window state; a failure
    // leaves its message open without holding anything up.
    void eventsButtonWritesTheWindow()
    {
        WindowState state;
        OpenDialogs dialogs;
        state.setText(ctl::lblTeam_0, QStringLiteral("Fort Wayne"));
        state.setText(ctl::lblTeam_1, QStringLiteral("Lakeland"));
        state.setText(ctl::lblWhoisHome_2, QStringLiteral("H"));
        GameTable &log = state.eventLog();
        log.pasteLine(0, kHeader);
        log.pasteLine(log.appendRow(), ev("V", "Steal", "Law", "1", "4:00", "3", "5"));
        log.pasteLine(log.appendRow(), ev("H", "Foul", "Gant", "1", "3:50", "3", "5"));
        log.setCurrentRow(0);
        const QString listing = top() + headings(1) +
                                visitorLine(" 4:00   3- 5  V 2", "Steal by Law") +
                                homeLine("Foul by Gant", " 3:50   3- 5  V 2");

        QCoro::Task<> press = pressEventsButton(state, dialogs);
        QVERIFY(press.isReady());
        QCOMPARE(state.text(ctl::txtPlaybyPlay), listing);
        QCOMPARE(state.get(ctl::txtPlaybyPlay).selectionStart, 100);
        QCOMPARE(state.get(ctl::txtPlaybyPlay).selectionLength, 8);
        QCOMPARE(log.currentRow(), 2);
        QCOMPARE(log.currentColumn(), 8);
        QVERIFY(dialogs.texts.isEmpty());

        // Second press: the listing is replaced and the selection moves to the top.
        press = pressEventsButton(state, dialogs);
        QCOMPARE(state.text(ctl::txtPlaybyPlay), listing);
        QCOMPARE(state.get(ctl::txtPlaybyPlay).selectionStart, 0);

        // A score out of range: the lines before it stay, the message is open,
        // and the window state is already written while it is.
        log.pasteLine(log.appendRow(), ev("H", "Made", "Gant", "1", "3:40", "40000", "5"));
        state.setSelection(ctl::txtPlaybyPlay, 3, 4);
        press = pressEventsButton(state, dialogs);
        QVERIFY(!press.isReady());
        QCOMPARE(dialogs.texts, QStringList{kPlayByPlayErrorText.toString()});
        QCOMPARE(dialogs.titles, QStringList{QStringLiteral("Play-by-Play")});
        QCOMPARE(state.text(ctl::txtPlaybyPlay), listing);
        QCOMPARE(state.get(ctl::txtPlaybyPlay).selectionStart, 3);
        QCOMPARE(log.currentRow(), 3);
        // Another press while the first message is still open is not held up.
        QCoro::Task<> again = pressEventsButton(state, dialogs);
        QCOMPARE(dialogs.texts.size(), 2);
        dialogs.dismiss();
        QTRY_VERIFY(press.isReady() && again.isReady());
    }

    // The demo game, compared with a listing that was checked by eye once.
    void demoGameGolden()
    {
        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const int status =
            QCoro::waitFor(runPlayByPlayCommand(test::dataPath("reports/demo_game.dat"),
                                                test::dataPath("reports/demo_feed.txt"), out, err));
        QCOMPARE(status, 0);
        QVERIFY(err.data().isEmpty());

        QFile golden(test::dataPath("reports/demo_play_by_play.txt"));
        const bool haveGolden = golden.open(QIODevice::ReadOnly);
        const QByteArray expected = golden.readAll();
        if (out.data() != expected) {
            // Left for review next to the build.
            QFile actual(QStringLiteral(AMBREVION_BINARY_DIR "/demo_play_by_play.actual.txt"));
            if (actual.open(QIODevice::WriteOnly))
                actual.write(out.data());
        }
        QVERIFY(haveGolden);
        QCOMPARE(out.data().size(), expected.size());
        QVERIFY(out.data() == expected);
    }

    void commandLine_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("feed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("outStart");
        QTest::addColumn<QByteArray>("errContains");

        const QString demo = test::dataPath("reports/demo_game.dat");
        QTest::newRow("files")
            << demo << test::dataPath("reports/demo_feed.txt") << 0
            << QByteArray("Play-by-Play\r\nLakeland Magic vs Fort Wayne Mad Ants\r\n\r\n"
                          "Period:1 Play-by-Play\r\nHOME TEAM: Fort Wayne Mad Ants")
            << QByteArray();
        QTest::newRow("no feed: empty names")
            << demo << QString() << 0 << QByteArray("Play-by-Play\r\n vs \r\n\r\nPeriod:1")
            << QByteArray();
        QTest::newRow("missing log") << test::dataPath("reports/no_such_game.dat") << QString() << 2
                                     << QByteArray() << QByteArray("no_such_game.dat");
        QTest::newRow("missing feed") << demo << test::dataPath("reports/no_such_feed.txt") << 2
                                      << QByteArray() << QByteArray("no_such_feed.txt");
        QTest::newRow("HTML page instead of a feed")
            << demo << test::dataPath("reports/html_page.txt") << 2 << QByteArray()
            << QByteArray("an HTML page");
        QTest::newRow("score out of range")
            << test::dataPath("reports/overflow_game.dat") << QString() << 1
            << QByteArray("Play-by-Play\r\n vs \r\n\r\nPeriod:1 ") << kPlayByPlayErrorText.toUtf8();
    }
    void commandLine()
    {
        QFETCH(QString, log);
        QFETCH(QString, feed);
        QFETCH(int, status);
        QFETCH(QByteArray, outStart);
        QFETCH(QByteArray, errContains);

        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        QCOMPARE(QCoro::waitFor(runPlayByPlayCommand(log, feed, out, err)), status);
        QVERIFY2(out.data().startsWith(outStart), out.data().left(200).constData());
        if (status == 2)
            QVERIFY(out.data().isEmpty());
        if (errContains.isEmpty())
            QVERIFY(err.data().isEmpty());
        else
            QVERIFY2(err.data().contains(errContains), err.data().constData());
        if (status == 1) {
            // The row before the overflow is there, the overflowing row is not.
            QVERIFY(out.data().contains("Made 2pt Shot by Before"));
            QVERIFY(!out.data().contains("by After"));
            QVERIFY(out.data().endsWith("\r\n"));
        }
    }

    // What main() runs: the event loop ends with the command's status.
    void startedCommandEndsTheEventLoop_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<int>("status");
        QTest::newRow("done") << test::dataPath("reports/demo_game.dat") << 0;
        QTest::newRow("failed") << test::dataPath("reports/overflow_game.dat") << 1;
        QTest::newRow("unreadable") << test::dataPath("reports/no_such_game.dat") << 2;
    }
    void startedCommandEndsTheEventLoop()
    {
        QFETCH(QString, log);
        QFETCH(int, status);
        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        startPlayByPlayCommand(*QCoreApplication::instance(), log, QString(), out, err);
        QTimer guard; // a command that never ends fails instead of hanging
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(10000);
        QCOMPARE(QCoreApplication::exec(), status);
    }

    // The same export from the built-in server at the end of the demo game,
    // and a resource the server does not have.
    void commandLineFromServer()
    {
        const auto server = test::startServer();
        QVERIFY(server->isListening());
        server->setReplayTime(1e6);
        const QString code = server->teamCode();
        const QString log = server->url(WebcastServer::gameLogPath(code)).toString();
        const QString feed = server->url(WebcastServer::liveFeedPath(code)).toString();

        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        QCOMPARE(QCoro::waitFor(runPlayByPlayCommand(log, feed, out, err)), 0);
        QFile golden(test::dataPath("reports/demo_play_by_play.txt"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QVERIFY(out.data() == golden.readAll());

        server->setFault(WebcastServer::liveFeedPath(code), WebcastServer::Fault::Missing);
        QBuffer out2, err2;
        out2.open(QIODevice::WriteOnly);
        err2.open(QIODevice::WriteOnly);
        QCOMPARE(QCoro::waitFor(runPlayByPlayCommand(log, feed, out2, err2)), 2);
        QVERIFY(out2.data().isEmpty());
        QVERIFY2(err2.data().contains("cannot read the live feed"), err2.data().constData());
    }
};

QTEST_GUILESS_MAIN(TestPlayByPlay)
#include "tst_play_by_play.moc"
