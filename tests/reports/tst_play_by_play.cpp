/*
 * Checks the play-by-play listing from the text builder up to the command that prints it. The
 * first tests build small logs with ev and makeLog, pass them to BuildPlayByPlay and compare the
 * text with one put together by top, headings, homeLine and visitorLine. Later tests press the
 * Events button on a window state, then run the command on files, on a local server and inside the
 * event loop. The same result shows at each level: a complete listing, a listing cut short by a
 * failure, or, for the command, no listing because an input was unusable.
 */
#include "app/box_score_command.h"
#include "app/play_by_play_action.h"
#include "app/play_by_play_command.h"
#include "reports/play_by_play.h"
#include "support/shown_game.h"
#include "support/test_util.h"
#include "support/webcast_fixture.h"

#include <QBuffer>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {

// The order of these eleven columns is the order of the cells in ev. Counted from 0, Visitor is
// column 8, the column the builder is expected to report as current.
const QString kHeader =
    QStringLiteral("Team\tNo\tRun\tPlayer\tEvent\tPeriod\tClock\tHome\tVisitor\tShot\tEventNo");

// One event line of the log: the cells the listing reads, the others empty.
QString ev(const QString &team, const QString &event, const QString &player, const QString &period,
           const QString &clock, const QString &h, const QString &v)
{
    // The empty entries keep the other cells in place: No and Run before the player, Shot and
    // EventNo at the end. Leaving one out would shift the later cells into wrong columns.
    return QStringList{team, {}, {}, player, event, period, clock, h, v, {}, {}}.join(u'\t');
}

GameTable makeLog(const QStringList &events)
{
    // The new table already has row 0, which takes the header. Events follow from row 1, so the
    // number of events is also the number of the last row.
    GameTable log(11);
    log.pasteLine(0, kHeader);
    for (const QString &line : events)
        log.pasteLine(log.appendRow(), line);
    return log;
}

QString line(const QString &text)
{
    // Listing lines end in CR and LF on every platform, and these two characters count in the text
    // positions checked below.
    return text + QStringLiteral("\r\n");
}

QString top(const QString &first = QStringLiteral("Fort Wayne"),
            const QString &second = QStringLiteral("Lakeland"))
{
    // The second team is named first. With the default names these three lines take 14, 24 and 2
    // characters, 40 in all, which is why a listing of just these lines cannot reach the selection
    // at 100.
    return line(QStringLiteral("Play-by-Play")) + line(second + QStringLiteral(" vs ") + first)
           + line({});
}

// Period heading, column heading and rule; home name padded to 35.
QString headings(int period, const QString &home = QStringLiteral("Fort Wayne"),
                 const QString &visitor = QStringLiteral("Lakeland"))
{
    // The columns add up: "HOME TEAM: " has 11 characters and the name 35, so TIME starts at 46.
    // The time and score heading takes 20 more, so VISITORS starts at 66. homeLine and visitorLine
    // use the same widths.
    return line(QStringLiteral("Period:%1 Play-by-Play").arg(period))
           + line(QStringLiteral("HOME TEAM: ") + home.leftJustified(35, u' ', true)
                  + QStringLiteral("TIME   SCORE  MAR   VISITORS: ") + visitor)
           + line(QString(82, u'-'));
}

QString homeLine(const QString &description, const QString &timeScore)
{
    // The true argument also cuts text that is too long, so the fields keep their columns. A home
    // line ends after the score field, at 66 characters, with no padding for the visitor side.
    return line(description.leftJustified(46, u' ', true)
                + timeScore.leftJustified(20, u' ', true));
}

QString visitorLine(const QString &timeScore, const QString &description)
{
    return line(QString(46, u' ') + timeScore.leftJustified(20, u' ', true)
                + description.leftJustified(36, u' ', true));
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
        // The texts are stored before the wait, so a test can read them while the box is still
        // open.
        texts << text;
        titles << title;
        // The coroutine stays suspended until the signal arrives. One signal resumes each box that
        // is waiting, so a single dismiss() closes two open messages.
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

// An output that fails as an exhausted memory would.
class ExhaustedDevice : public QIODevice
{
protected:
    // QIODevice declares both functions as pure virtual, so reading needs a body too, although the
    // commands only write here.
    qint64 readData(char *, qint64) override { return -1; }
    // The exception leaves through QIODevice::write into the command that called it, which is the
    // path the exception test needs.
    qint64 writeData(const char *, qint64) override { throw std::bad_alloc(); }
};

} // namespace

class TestPlayByPlay : public QObject
{
    Q_OBJECT
private slots:
    // The columns are the arguments of BuildPlayByPlay plus the expected result. "previous" is the
    // text already in the box before the build, and "marker" is the side of the first team.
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

        // The three top lines have 40 characters and the selection would start at 100, so none is
        // made.
        QTest::newRow("header only: three lines, too short to select")
            << QStringList{} << fw << lk << h << QString() << top() << -1;

        // "0", an empty cell and "x1" all read as period 0, which gets no heading. The first row
        // with a real period starts one, here "1".
        QTest::newRow("rows before the first period have no headings")
            << QStringList{ev(u"V"_s, u"Jump Ball"_s, u"Law"_s, u"0"_s, u"12:00"_s, u""_s, u""_s),
                           ev(u"V"_s, u"Foul"_s, u"Law"_s, u""_s, u"12:00"_s, u""_s, u""_s),
                           ev(u"V"_s, u"Foul"_s, u"Law"_s, u"x1"_s, u"12:00"_s, u""_s, u""_s),
                           ev(u"V"_s, u"Foul"_s, u"Law"_s, u"1"_s, u"11:58"_s, u""_s, u""_s)}
            << fw << lk << h << QString()
            << top() + visitorLine(u"12:00       "_s, u"Jump Ball by Law"_s)
                   + visitorLine(u"12:00"_s, u"Foul by Law"_s)
                   + visitorLine(u"12:00"_s, u"Foul by Law"_s) + headings(1)
                   + visitorLine(u"11:58"_s, u"Foul by Law"_s)
            << 100;

        // A heading comes whenever the period differs from the one before, not only at its first
        // appearance, so going back to period 1 prints its heading again.
        QTest::newRow("periods 1, 2, 1 give three headings")
            << QStringList{ev(u"H"_s, u"Turnover"_s, u"Gant"_s, u"1"_s, u"1:00"_s, u""_s, u""_s),
                           ev(u"H"_s, u"Turnover"_s, u"Gant"_s, u"2"_s, u"1:00"_s, u""_s, u""_s),
                           ev(u"H"_s, u"Turnover"_s, u"Gant"_s, u"1"_s, u"1:00"_s, u""_s, u""_s)}
            << fw << lk << h << QString()
            << top() + headings(1) + homeLine(u"Turnover by Gant"_s, u" 1:00       "_s)
                   + headings(2) + homeLine(u"Turnover by Gant"_s, u" 1:00       "_s) + headings(1)
                   + homeLine(u"Turnover by Gant"_s, u" 1:00       "_s)
            << 100;

        // The first five cells all read as 2: the blank, the plus sign and the lone point are
        // accepted, 1.5 rounds up to 2 and 2.5 down to 2. They share one heading. 3.5 rounds to 4
        // and starts the next.
        QTest::newRow("period cells by the number rule; halves round to even")
            << QStringList{ev(u"V"_s, u"Foul"_s, u"A"_s, u" 2"_s, u""_s, u""_s, u""_s),
                           ev(u"V"_s, u"Foul"_s, u"A"_s, u"+2"_s, u""_s, u""_s, u""_s),
                           ev(u"V"_s, u"Foul"_s, u"A"_s, u"1.5"_s, u""_s, u""_s, u""_s),
                           ev(u"V"_s, u"Foul"_s, u"A"_s, u"2.5"_s, u""_s, u""_s, u""_s),
                           ev(u"V"_s, u"Foul"_s, u"A"_s, u"2."_s, u""_s, u""_s, u""_s),
                           ev(u"V"_s, u"Foul"_s, u"A"_s, u"3.5"_s, u""_s, u""_s, u""_s)}
            << fw << lk << h << QString()
            << top() + headings(2) + visitorLine(u""_s, u"Foul by A"_s)
                   + visitorLine(u""_s, u"Foul by A"_s) + visitorLine(u""_s, u"Foul by A"_s)
                   + visitorLine(u""_s, u"Foul by A"_s) + visitorLine(u""_s, u"Foul by A"_s)
                   + headings(4) + visitorLine(u""_s, u"Foul by A"_s)
            << 100;

        // The team cell is compared as it stands. Lower case, a leading blank, extra letters and
        // an empty cell all put the event on the visitor side.
        QTest::newRow("only an exact H is a home line")
            << QStringList{ev(u"h"_s, u"Steal"_s, u"A"_s, u"1"_s, u"5:00"_s, u""_s, u""_s),
                           ev(u" H"_s, u"Steal"_s, u"B"_s, u"1"_s, u"5:00"_s, u""_s, u""_s),
                           ev(u"HV"_s, u"Steal"_s, u"C"_s, u"1"_s, u"5:00"_s, u""_s, u""_s),
                           ev(u""_s, u"Steal"_s, u"D"_s, u"1"_s, u"5:00"_s, u""_s, u""_s),
                           ev(u"H"_s, u"Steal"_s, u"E"_s, u"1"_s, u"5:00"_s, u""_s, u""_s)}
            << fw << lk << h << QString()
            << top() + headings(1) + visitorLine(u" 5:00"_s, u"Steal by A"_s)
                   + visitorLine(u" 5:00"_s, u"Steal by B"_s)
                   + visitorLine(u" 5:00"_s, u"Steal by C"_s)
                   + visitorLine(u" 5:00"_s, u"Steal by D"_s)
                   + homeLine(u"Steal by E"_s, u" 5:00"_s)
            << 100;

        // The score 2-2 is a tie in three rows: the visitor basket counts 1, the hidden Start row
        // of period 2 counts 2, and the foul shows "T 3". The 0-0 of the first Start row does not
        // count.
        QTest::newRow("Start rows: no line, but headings and tie count")
            << QStringList{ev(u"H"_s, u"Start"_s, u"Hicks"_s, u"1"_s, u"12:00"_s, u"0"_s, u"0"_s),
                           ev(u"H"_s, u"Made 2pt Shot"_s, u"Hicks"_s, u"1"_s, u"11:40"_s, u"2"_s,
                              u"0"_s),
                           ev(u"V"_s, u"Made 2pt Shot"_s, u"Law"_s, u"1"_s, u"0:10"_s, u"2"_s,
                              u"2"_s),
                           ev(u"H"_s, u"Start"_s, u"Hicks"_s, u"2"_s, u"12:00"_s, u"2"_s, u"2"_s),
                           ev(u"V"_s, u"Foul"_s, u"Law"_s, u"2"_s, u"11:50"_s, u"2"_s, u"2"_s)}
            << fw << lk << h << QString()
            << top() + headings(1) + homeLine(u"Made 2pt Shot by Hicks"_s, u"11:40   2- 0  H 2"_s)
                   + visitorLine(u" 0:10   2- 2  T 1"_s, u"Made 2pt Shot by Law"_s) + headings(2)
                   + visitorLine(u"11:50   2- 2  T 3"_s, u"Foul by Law"_s)
            << 100;

        // The expected lines are written out in full here, so the cuts are checked against plain
        // text and not only against helpers that cut in the same way. The event has 39 characters;
        // " by " and "Ste" fill the 46 of the home column, while the visitor column stops after
        // 36.
        const QString longEvent = QStringLiteral("Made 2pt Driving Finger Roll Layup Shot");
        const QString longHome = QStringLiteral("The Fort Wayne Mad Ants Professional Basketball");
        const QString longVisitor = QStringLiteral("The Lakeland Magic Basketball Club of Florida");
        QTest::newRow("long texts cut at 46 / 36 and at 35, visitor name not cut")
            << QStringList{ev(u"H"_s, longEvent, u"Stephan Hicks"_s, u"1"_s, u"7:07"_s, u""_s,
                              u""_s),
                           ev(u"V"_s, longEvent, u"Stephan Hicks"_s, u"1"_s, u"7:07"_s, u""_s,
                              u""_s),
                           ev(u"V"_s, u"Sub In"_s, u""_s, u"1"_s, u"7:07"_s, u""_s, u""_s)}
            << longHome << longVisitor << h << QString()
            << top(longHome, longVisitor) + line(u"Period:1 Play-by-Play"_s)
                   + line(u"HOME TEAM: The Fort Wayne Mad Ants ProfessionaTIME   SCORE  MAR   "_s
                          "VISITORS: The Lakeland Magic Basketball Club of Florida")
                   + line(QString(82, u'-'))
                   + line(u"Made 2pt Driving Finger Roll Layup Shot by Ste 7:07               "_s)
                   + line(QString(46, u' ')
                          + u" 7:07               Made 2pt Driving Finger Roll Layup S"_s)
                   + visitorLine(u" 7:07"_s, u"Sub In: "_s)
            << 100;

        // The margin is rounded before the leader is chosen: 12.5 against 12 is half a point,
        // rounds to 0 and counts as a tie. 0-0 prints "V 0" and is no tie. Two empty cells leave
        // the score out. "9x" reads as 9, so the visitors lead by 91, but the cell is printed
        // unchanged.
        QTest::newRow("scores 7-12, 0-0, empty; fractions by the number rule")
            << QStringList{ev(u"V"_s, u"Made"_s, u"A"_s, u"1"_s, u"5:00"_s, u"7"_s, u"12"_s),
                           ev(u"V"_s, u"Made"_s, u"A"_s, u"1"_s, u"5:00"_s, u"0"_s, u"0"_s),
                           ev(u"V"_s, u"Made"_s, u"A"_s, u"1"_s, u"5:00"_s, u""_s, u""_s),
                           ev(u"V"_s, u"Made"_s, u"A"_s, u"1"_s, u"5:00"_s, u"12.5"_s, u"12"_s),
                           ev(u"V"_s, u"Made"_s, u"A"_s, u"1"_s, u"5:00"_s, u"9x"_s, u"100"_s)}
            << fw << lk << h << QString()
            << top() + headings(1) + visitorLine(u" 5:00   7-12  V 5"_s, u"Made by A"_s)
                   + visitorLine(u" 5:00   0- 0  V 0"_s, u"Made by A"_s)
                   + visitorLine(u" 5:00       "_s, u"Made by A"_s)
                   + visitorLine(u" 5:00  12.5-12  T 1"_s, u"Made by A"_s)
                   + visitorLine(u" 5:00  9x-100  V 91"_s, u"Made by A"_s)
            << 100;

        // All five rows stand at 20-20, but the two substitutions add nothing to the count, so the
        // rebound shows "T 2" and not "T 4". Substitution lines carry only the clock and use a
        // colon instead of "by".
        QTest::newRow("ties count every row, substitutions neither count nor show")
            << QStringList{ev(u"H"_s, u"Free Throw Made"_s, u"Gant"_s, u"1"_s, u"3:00"_s, u"20"_s,
                              u"20"_s),
                           ev(u"H"_s, u"Sub In"_s, u"Gant"_s, u"1"_s, u"3:00"_s, u"20"_s, u"20"_s),
                           ev(u"H"_s, u"Sub Out"_s, u"Hicks"_s, u"1"_s, u"3:00"_s, u"20"_s,
                              u"20"_s),
                           ev(u"V"_s, u"Defensive Rebound"_s, u"Law"_s, u"1"_s, u"2:50"_s, u"20"_s,
                              u"20"_s),
                           ev(u"V"_s, u"Turnover"_s, u"Law"_s, u"1"_s, u"2:40"_s, u"20"_s, u"20"_s)}
            << fw << lk << h << QString()
            << top() + headings(1) + homeLine(u"Free Throw Made by Gant"_s, u" 3:00  20-20  T 1"_s)
                   + homeLine(u"Sub In: Gant"_s, u" 3:00"_s)
                   + homeLine(u"Sub Out: Hicks"_s, u" 3:00"_s)
                   + visitorLine(u" 2:50  20-20  T 2"_s, u"Defensive Rebound by Law"_s)
                   + visitorLine(u" 2:40  20-20  T 3"_s, u"Turnover by Law"_s)
            << 100;

        // The blanks in front line up the colon: two for ":45", one for "9:05", none for "10:00".
        // "1000" is as long as "9:05" but has no colon, so it gets none. Longer clocks are not cut
        // and push the score to the right.
        QTest::newRow("clock fields")
            << QStringList{ev(u"H"_s, u"Foul"_s, u"A"_s, u"1"_s, u":45"_s, u""_s, u""_s),
                           ev(u"H"_s, u"Foul"_s, u"A"_s, u"1"_s, u"9:05"_s, u""_s, u""_s),
                           ev(u"H"_s, u"Foul"_s, u"A"_s, u"1"_s, u"10:00"_s, u""_s, u""_s),
                           ev(u"H"_s, u"Foul"_s, u"A"_s, u"1"_s, u"1000"_s, u""_s, u""_s),
                           ev(u"H"_s, u"Foul"_s, u"A"_s, u"1"_s, u"100:00"_s, u""_s, u""_s)}
            << fw << lk << h << QString()
            << top() + headings(1) + homeLine(u"Foul by A"_s, u"  :45       "_s)
                   + homeLine(u"Foul by A"_s, u" 9:05       "_s)
                   + homeLine(u"Foul by A"_s, u"10:00       "_s)
                   + homeLine(u"Foul by A"_s, u"1000       "_s)
                   + homeLine(u"Foul by A"_s, u"100:00       "_s)
            << 100;

        const QStringList oneRow{
            ev(u"V"_s, u"Steal"_s, u"Law"_s, u"1"_s, u"4:00"_s, u"3"_s, u"5"_s)};
        const QString oneListing =
            top() + headings(1) + visitorLine(u" 4:00   3- 5  V 2"_s, u"Steal by Law"_s);
        // A previous text that contains "Play-by-Play" counts as an earlier listing and is dropped
        // whole. The selection then starts at 0 instead of 100.
        QTest::newRow("later build replaces the listing and selects the first 8")
            << oneRow << fw << lk << h << QStringLiteral("old Play-by-Play text") << oneListing
            << 0;
        // A text without those words is kept in front. Its 8 characters move the selection from
        // 100 to 108.
        QTest::newRow("user text is kept, the listing follows it")
            << oneRow << fw << lk << h << QStringLiteral("my notes") << u"my notes"_s + oneListing
            << 108;
        // The marker must be exactly "H" for the first team to be home. With " H" the names in the
        // headings change places, while the line with both names and the sides of the events stay
        // as they are.
        QTest::newRow("marker other than H names the second team home")
            << oneRow << fw << lk << QStringLiteral(" H") << QString()
            << top() + headings(1, lk, fw) + visitorLine(u" 4:00   3- 5  V 2"_s, u"Steal by Law"_s)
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
        // -1 in the table stands for a listing without a selection. Any other value is the start,
        // and the length is always 8.
        if (selectionStart < 0)
            QVERIFY(!r.selection);
        else
            QCOMPARE(r.selection, std::optional(TextSelection{selectionStart, 8}));
        // After a build the current cell is the last event row and column 8, the Visitor cell.
        // Without events both stay at -1, which says that no row was visited.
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

        // Cells are printed as they are and padded only up to two characters, so " 7" stays and "
        // 5" keeps both blanks, while a single "0" becomes " 0".
        QTest::newRow("leading blanks") << " 7"
                                        << "  5"
                                        << "   7-  5  H 2";
        QTest::newRow("signs") << "+9"
                               << "-1"
                               << "  +9--1  H 10";
        // A signed zero still counts as zero, so this is treated like 0-0: "V 0" and no tie.
        QTest::newRow("minus zero is no lead") << "-0"
                                               << "0"
                                               << "  -0- 0  V 0";
        // Halves go to the even neighbour: a margin of 2.5 becomes 2, and in the next case 3.5
        // becomes 4.
        QTest::newRow("margin 2.5 rounds down to even") << "2.5"
                                                        << "0"
                                                        << "  2.5- 0  H 2";
        QTest::newRow("margin 3.5 rounds up to even") << "3.5"
                                                      << "0"
                                                      << "  3.5- 0  H 4";
        // A margin of 0.5 rounds to 0, on either side, and a rounded margin of 0 is a tie as long
        // as the score is not 0-0.
        QTest::newRow("half a point ahead is a tie") << "10.5"
                                                     << "10"
                                                     << "  10.5-10  T 1";
        QTest::newRow("half a point behind is a tie") << "9.5"
                                                      << "10"
                                                      << "  9.5-10  T 1";
        // One filled cell is enough to print a score. The empty one reads as 0 and prints as
        // nothing, not even padding.
        QTest::newRow("point first, empty visitor") << ".5"
                                                    << ""
                                                    << "  .5-  T 1";
        QTest::newRow("trailing point") << "7."
                                        << "5"
                                        << "  7.- 5  H 2";
        // Reading stops at the first character that does not belong to a plain number. "1e3" is 1
        // and not 1000, and in the case after it "12,5" is 12.
        QTest::newRow("no exponent") << "1e3"
                                     << "0"
                                     << "  1e3- 0  H 1";
        QTest::newRow("comma ends the number") << "12,5"
                                               << "12"
                                               << "  12,5-12  T 1";
        // Nine and ten digits sit on the two sides of a length limit for plain digits. Leading
        // zeros keep the values small, so both must give the same number, 12.
        QTest::newRow("nine digits") << "000000012"
                                     << "2"
                                     << "  000000012- 2  H 10";
        QTest::newRow("ten digits") << "0000000012"
                                    << ""
                                    << "  0000000012-  H 12";
        // The full-width digits are letters to the number rule and read as 0, so the visitors lead
        // by 3. The listing still prints them.
        QTest::newRow("only ASCII digits count")
            << QStringLiteral("\uFF11\uFF12") << "3" << QStringLiteral("  \uFF11\uFF12- 3  V 3");
    }
    void scoreCells()
    {
        QFETCH(QString, home);
        QFETCH(QString, visitor);
        QFETCH(QString, timeScore);

        // One row per case keeps the tie count at 1 at most. The clock is empty, so the expected
        // field starts with the two blanks that stand before the score.
        const GameTable log =
            makeLog({ev(u"V"_s, u"Made"_s, u"A"_s, u"1"_s, u""_s, home, visitor)});
        const PlayByPlayResult r = BuildPlayByPlay(log, u"Fort Wayne", u"Lakeland", u"H", u"");
        QVERIFY(!r.failed);
        QCOMPARE(r.text, top() + headings(1) + visitorLine(timeScore, u"Made by A"_s));
    }

    void overflowKeepsLinesComposedBefore_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("kept"); // expected text after the top lines
        QTest::addColumn<int>("failedRow");

        // The row in front is valid and must survive. The event under test follows as row 2, which
        // is the row the failed build should report.
        const QStringList before{ev(u"H"_s, u"Made"_s, u"A"_s, u"1"_s, u"5:00"_s, u"2"_s, u"0"_s)};
        const QString beforeText = headings(1) + homeLine(u"Made by A"_s, u" 5:00   2- 0  H 2"_s);
        // Margins must fit a signed 16-bit number, at most 32767. The build stops at the row with
        // 40000, so the valid row after it does not appear either.
        QTest::newRow("margin 40000 against 0")
            << (before
                + QStringList{ev(u"H"_s, u"Made"_s, u"A"_s, u"1"_s, u"4:00"_s, u"40000"_s, u"0"_s),
                              ev(u"H"_s, u"Made"_s, u"A"_s, u"1"_s, u"3:00"_s, u"2"_s, u"0"_s)})
            << beforeText << 2;
        // A substitution prints no margin, but it is still worked out, so it can fail as well.
        QTest::newRow("margin of a substitution row")
            << (before
                + QStringList{ev(u"H"_s, u"Sub In"_s, u"A"_s, u"1"_s, u"4:00"_s, u"0"_s,
                                 u"40000"_s)})
            << beforeText << 2;
        // The period has the same limit as the margin. It is checked before its heading is
        // written, so the kept text ends with the row before.
        QTest::newRow("period 40000")
            << (before
                + QStringList{ev(u"H"_s, u"Made"_s, u"A"_s, u"40000"_s, u"4:00"_s, u"2"_s, u"0"_s)})
            << beforeText << 2;
        // Only the margin is limited, not the scores: 40001 less 40000 is 1. -32768 is the lowest
        // 16-bit value and still fits as a margin, printed without its sign as "V 32768".
        QTest::newRow("two overflowing scores with a small margin are fine")
            << (before
                + QStringList{ev(u"H"_s, u"Made"_s, u"A"_s, u"1"_s, u""_s, u"40001"_s, u"40000"_s),
                              ev(u"H"_s, u"Made"_s, u"A"_s, u"1"_s, u""_s, u"-32768"_s, u"0"_s)})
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
            // The score field is 20 wide. The first text has 18 characters and gets two blanks;
            // the second has exactly 20 and gets none.
            QVERIFY(r.text.contains(QStringLiteral("  40001-40000  H 1  \r\n")));
            QVERIFY(r.text.contains(QStringLiteral("  -32768- 0  V 32768\r\n")));
            return;
        }
        QVERIFY(r.failed);
        // A failed build returns what was composed so far, makes no selection and names the
        // failing row as the current one.
        QCOMPARE(r.text, top() + kept);
        QVERIFY(!r.selection);
        QCOMPARE(r.currentRow, failedRow);
    }

    void overflowOfRowCountAndSelectionMark()
    {
        // More rows than a 16-bit row count holds: only the top lines.
        GameTable big(11);
        // The count includes the header. 32768 is one more than a signed 16-bit number holds, so
        // the build fails before it reads a row.
        big.setRowCount(32768);
        PlayByPlayResult r = BuildPlayByPlay(big, u"F", u"L", u"H", u"");
        QVERIFY(r.failed);
        QCOMPARE(r.text, top(u"F"_s, u"L"_s));

        // 32,767 rows are fine.
        big.setRowCount(32767);
        // The rows are empty, so only the limit is under test. With 32767 rows, counted from 0,
        // the last one is 32766.
        r = BuildPlayByPlay(big, u"F", u"L", u"H", u"");
        QVERIFY(!r.failed);
        QCOMPARE(r.currentRow, 32766);

        const GameTable log =
            makeLog({ev(u"H"_s, u"Made"_s, u"A"_s, u"1"_s, u"5:00"_s, u"2"_s, u"0"_s)});
        // A kept text of 32,668 characters: the mark leaves the range, nothing changes.
        const QString huge(32668, u'x');
        // The mark is the length of the kept text plus 100: 32668 + 100 = 32768, one too many. It
        // is worked out before anything is written, so the box text comes back as it was and no
        // row is visited.
        r = BuildPlayByPlay(log, u"F", u"L", u"H", huge);
        QVERIFY(r.failed);
        QCOMPARE(r.text, huge);
        QCOMPARE(r.currentRow, -1);

        // 32,667 characters: the mark is 32,767 but mark + 10 is not: the whole
        // listing is written, without a selection.
        const QString large(32667, u'x');
        // Here the mark is 32667 + 100 = 32767 and fits, but the later sum is 32777. That failure
        // comes after the writing, so the text is complete although the result counts as failed.
        r = BuildPlayByPlay(log, u"F", u"L", u"H", large);
        QVERIFY(r.failed);
        QVERIFY(r.text.startsWith(large));
        QVERIFY(r.text.endsWith(homeLine(u"Made by A"_s, u" 5:00   2- 0  H 2"_s)));
        QVERIFY(!r.selection);

        // 32,657 characters: mark + 10 is 32,767 and the listing is longer.
        const QString fits(32657, u'x');
        // 32657 + 100 = 32757 is the mark, and adding 10 gives 32767, the highest value allowed.
        // The selection therefore starts at 32757.
        r = BuildPlayByPlay(log, u"F", u"L", u"H", fits);
        QVERIFY(!r.failed);
        QCOMPARE(r.selection, std::optional(TextSelection{32757, 8}));
    }

    // The Events button writes the listing into the window state; a failure
    // leaves its message open without holding anything up.
    void eventsButtonWritesTheWindow()
    {
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        OpenDialogs dialogs;
        game.setTeamName(0, QStringLiteral("Fort Wayne"));
        game.setTeamName(1, QStringLiteral("Lakeland"));
        // Only the side marker is replaced; the headers are passed back as they were.
        game.setSides(Sides{QStringLiteral("H"), game.sides().headers});
        GameTable &log = state.eventLog();
        log.pasteLine(0, kHeader);
        log.pasteLine(log.appendRow(),
                      ev(u"V"_s, u"Steal"_s, u"Law"_s, u"1"_s, u"4:00"_s, u"3"_s, u"5"_s));
        log.pasteLine(log.appendRow(),
                      ev(u"H"_s, u"Foul"_s, u"Gant"_s, u"1"_s, u"3:50"_s, u"3"_s, u"5"_s));
        // The current row starts on the header, so the 2 checked below can only come from the
        // button.
        log.setCurrentRow(0);
        const QString listing = top() + headings(1)
                                + visitorLine(u" 4:00   3- 5  V 2"_s, u"Steal by Law"_s)
                                + homeLine(u"Foul by Gant"_s, u" 3:50   3- 5  V 2"_s);

        QCoro::Task<> press = pressEventsButton(game, state, dialogs);
        // The build succeeds and opens no message, so the coroutine has nothing to wait for and is
        // finished when the call returns.
        QVERIFY(press.isReady());
        QCOMPARE(state.text(ctl::txtPlaybyPlay), listing);
        QCOMPARE(state.get(ctl::txtPlaybyPlay).selectionStart, 100);
        QCOMPARE(state.get(ctl::txtPlaybyPlay).selectionLength, 8);
        QCOMPARE(log.currentRow(), 2);
        QCOMPARE(log.currentColumn(), 8);
        QVERIFY(dialogs.texts.isEmpty());

        // Second press: the listing is replaced and the selection moves to the top.
        press = pressEventsButton(game, state, dialogs);
        // The box now holds a listing with "Play-by-Play" in it, so the text must come out once
        // and not twice.
        QCOMPARE(state.text(ctl::txtPlaybyPlay), listing);
        QCOMPARE(state.get(ctl::txtPlaybyPlay).selectionStart, 0);

        // A score out of range: the lines before it stay, the message is open,
        // and the window state is already written while it is.
        log.pasteLine(log.appendRow(),
                      ev(u"H"_s, u"Made"_s, u"Gant"_s, u"1"_s, u"3:40"_s, u"40000"_s, u"5"_s));
        // A selection of 3 and 4 is set beforehand. A failed build returns none, so the button
        // must leave this one in place. The score 40000 to 5 gives a margin of 39995, beyond
        // 32767.
        state.setSelection(ctl::txtPlaybyPlay, 3, 4);
        press = pressEventsButton(game, state, dialogs);
        // Not ready means that the coroutine is waiting in messageBox. The window checks that
        // follow therefore prove that the results were written before the message opened.
        QVERIFY(!press.isReady());
        QCOMPARE(dialogs.texts, QStringList{kPlayByPlayErrorText.toString()});
        QCOMPARE(dialogs.titles, QStringList{QStringLiteral("Play-by-Play")});
        QCOMPARE(state.text(ctl::txtPlaybyPlay), listing);
        QCOMPARE(state.get(ctl::txtPlaybyPlay).selectionStart, 3);
        QCOMPARE(log.currentRow(), 3);
        // Another press while the first message is still open is not held up.
        QCoro::Task<> again = pressEventsButton(game, state, dialogs);
        QCOMPARE(dialogs.texts.size(), 2);
        // One signal releases both presses. QTRY_VERIFY runs the event loop until both coroutines
        // have finished.
        dialogs.dismiss();
        QTRY_VERIFY(press.isReady() && again.isReady());
    }

    // The demo game, compared with a listing that was checked by eye once.
    void demoGameGolden()
    {
        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        // waitFor runs the event loop until the command is done and hands back its exit status.
        const int status = QCoro::waitFor(runPlayByPlayCommand(
            test::demoGameLogPath(), test::dataPath(u"reports/demo_feed.txt"_s), out, err));
        QCOMPARE(status, 0);
        QVERIFY(err.data().isEmpty());

        QFile golden(test::dataPath(u"reports/demo_play_by_play.txt"_s));
        // The result is kept and checked only after the comparison. If the golden file is missing,
        // expected is empty, and the actual listing is still saved before the test fails.
        const bool haveGolden = golden.open(QIODevice::ReadOnly);
        const QByteArray expected = golden.readAll();
        if (out.data() != expected) {
            // Left for review next to the build.
            QFile actual(QStringLiteral(AMBREVION_BINARY_DIR "/demo_play_by_play.actual.txt"));
            if (actual.open(QIODevice::WriteOnly))
                actual.write(out.data());
        }
        QVERIFY(haveGolden);
        // The sizes come first because QCOMPARE prints both numbers. The contents are compared
        // with QVERIFY, which keeps the two long texts out of the message.
        QCOMPARE(out.data().size(), expected.size());
        QVERIFY(out.data() == expected);
    }

    void commandLine_data()
    {
        // An empty feed means that none is given. Status 0 is a complete listing, 1 a listing that
        // stopped at a failure, and 2 an input that could not be used.
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("feed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("outStart");
        QTest::addColumn<QByteArray>("errContains");

        const QString demo = test::demoGameLogPath();
        QTest::newRow("files")
            << demo << test::dataPath(u"reports/demo_feed.txt"_s) << 0
            << QByteArray("Play-by-Play\r\nLakeland Magic vs Fort Wayne Mad Ants\r\n\r\n"
                          "Period:1 Play-by-Play\r\nHOME TEAM: Fort Wayne Mad Ants")
            << QByteArray();
        // Without a feed the team names are empty, and the line of names shrinks to " vs ".
        QTest::newRow("no feed: empty names")
            << demo << QString() << 0 << QByteArray("Play-by-Play\r\n vs \r\n\r\nPeriod:1")
            << QByteArray();
        QTest::newRow("missing log") << test::dataPath(u"reports/no_such_game.dat"_s) << QString()
                                     << 2 << QByteArray() << QByteArray("no_such_game.dat");
        QTest::newRow("missing feed") << demo << test::dataPath(u"reports/no_such_feed.txt"_s) << 2
                                      << QByteArray() << QByteArray("no_such_feed.txt");
        QTest::newRow("HTML page instead of a feed")
            << demo << test::dataPath(u"reports/html_page.txt"_s) << 2 << QByteArray()
            << QByteArray("an HTML page");
        // Another text where a game log or a feed belongs: one clear line, no listing.
        const QString other = test::dataPath(u"reports/not_a_game.txt"_s);
        QTest::newRow("a password file as the log")
            << other << QString() << 2 << QByteArray()
            << QByteArray("not_a_game.txt\" is not a game log: its second line is no header");
        QTest::newRow("the live feed as the log")
            << test::dataPath(u"reports/demo_feed.txt"_s) << QString() << 2 << QByteArray()
            << QByteArray("is not a game log");
        // This log is readable but fails on the way, so there is output as well as an error text,
        // which no case with status 2 has.
        QTest::newRow("score out of range")
            << test::dataPath(u"reports/overflow_game.dat"_s) << QString() << 1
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
        // With status 2 nothing at all may reach the output, so a caller never takes a bad input
        // for a short listing.
        if (status == 2)
            QVERIFY(out.data().isEmpty());
        if (errContains.isEmpty())
            QVERIFY(err.data().isEmpty());
        else
            QVERIFY2(err.data().contains(errContains), err.data().constData());
        // Output that was cut short still ends with a full line.
        if (status == 1) {
            // The row before the overflow is there, the overflowing row is not.
            QVERIFY(out.data().contains("Made 2pt Shot by Before"));
            QVERIFY(!out.data().contains("by After"));
            QVERIFY(out.data().endsWith("\r\n"));
        }
    }

    // A feed whose names are 100,000 characters and a log that changes period
    // on every row: the names are cut where the feed is read, and the listing
    // stops at its bound with a clear error instead of growing without end.
    void hugeNamesAndPeriodChanges()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString longName(100'000, u'N');
        const QString feedPath = dir.filePath(u"feed.txt"_s);
        const QString logPath = dir.filePath(u"game.dat"_s);
        QFile feed(feedPath);
        QVERIFY(feed.open(QIODevice::WriteOnly));
        // The first line of the feed is the first team and the second line the other one. The
        // letters F and V in front tell the two long names apart in the output.
        feed.write((u"F"_s + longName + u"\r\nV"_s + longName + u"\r\n"_s).toLatin1());
        feed.close();
        // A log file starts with the marker line and the header line, then the events. The periods
        // alternate between 1 and 2, so each of the 30,000 rows brings its own headings.
        QStringList lines{u"H"_s, kHeader};
        for (int i = 0; i < 30'000; ++i)
            lines << ev(u"H"_s, u"Made"_s, u"A"_s, QString::number(1 + i % 2), u"5:00"_s, u"2"_s,
                        u"0"_s);
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write((lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
        log.close();

        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        // With names cut to 255 characters a row and its headings take 508: 23 for the period, 333
        // for the column heading, 84 for the rule and 68 for the event. 30,000 of these are over
        // 15 million, well past the bound, while the row count itself stays below 32767.
        QCOMPARE(QCoro::waitFor(runPlayByPlayCommand(logPath, feedPath, out, err)), 1);
        QVERIFY2(err.data().contains("the play-by-play would pass 8388608 characters"),
                 err.data().constData());
        QVERIFY(out.data().size() <= kPlayByPlayMaxLength);
        // The listing stops before the block that would pass the bound. A block has 508
        // characters, so the output must come within 1000 of it.
        QVERIFY(out.data().size() > kPlayByPlayMaxLength - 1000);
        QVERIFY(out.data().endsWith("\r\n"));
        // The letter V and 254 times N make 255 characters, the length at which names are cut.
        const QByteArray visitor = (u"VISITORS: V"_s + QString(254, u'N') + u"\r\n"_s).toLatin1();
        const QByteArray matchUp =
            QByteArray("\r\nV") + QByteArray(254, 'N') + " vs F" + QByteArray(254, 'N') + "\r\n";
        QVERIFY(out.data().contains(matchUp));
        QVERIFY(out.data().contains(visitor));
        // No run of 256 may appear anywhere, which rules out a name that slipped through uncut.
        QVERIFY(!out.data().contains(QByteArray(256, 'N')));
    }

    // What main() runs: the event loop ends with the command's status.
    void startedCommandEndsTheEventLoop_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<int>("status");
        // The three statuses of the command appear again here, this time as the exit code of the
        // event loop.
        QTest::newRow("done") << test::demoGameLogPath() << 0;
        QTest::newRow("failed") << test::dataPath(u"reports/overflow_game.dat"_s) << 1;
        QTest::newRow("unreadable") << test::dataPath(u"reports/no_such_game.dat"_s) << 2;
    }
    void startedCommandEndsTheEventLoop()
    {
        QFETCH(QString, log);
        QFETCH(int, status);
        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        // The command starts here and reports its end through the application's exit code. The two
        // buffers are passed in and must live until exec() returns.
        startPlayByPlayCommand(*QCoreApplication::instance(), log, QString(), out, err);
        QTimer guard; // a command that never ends fails instead of hanging
        guard.setSingleShot(true);
        // 99 is none of the command's own statuses, so a timeout cannot be mistaken for a result.
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(10000);
        QCOMPARE(QCoreApplication::exec(), status);
    }

    // An exception inside the command: a clear error and a failed status,
    // where it used to leave the event loop running with nothing said.
    void exceptionEndsTheCommand_data()
    {
        QTest::addColumn<bool>("boxScore");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("play-by-play")
            << false << QByteArray("ambrevion: the play-by-play failed: out of memory\n");
        QTest::newRow("box score")
            << true << QByteArray("ambrevion: the box score failed: out of memory\n");
    }
    void exceptionEndsTheCommand()
    {
        QFETCH(bool, boxScore);
        QFETCH(QByteArray, message);
        // The output device throws at the first write. The error device is an ordinary buffer, so
        // the message can still be written.
        ExhaustedDevice out;
        QBuffer err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const QString log = test::demoGameLogPath();
        // Both commands go through the same check. The box score also gets the feed, while the
        // listing runs without one.
        if (boxScore)
            startBoxScoreCommand(*QCoreApplication::instance(), log,
                                 test::dataPath(u"reports/demo_feed.txt"_s), BoxScoreFormat::Text,
                                 out, err);
        else
            startPlayByPlayCommand(*QCoreApplication::instance(), log, QString(), out, err);
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(10000);
        // An exception ends with status 1, the same as a failed build. The message is compared
        // whole, with the program name in front and the line end.
        QCOMPARE(QCoreApplication::exec(), 1);
        QCOMPARE(err.data(), message);
    }

    // The same export from the built-in server at the end of the demo game,
    // and a resource the server does not have.
    void commandLineFromServer()
    {
        const auto server = test::startServer();
        QVERIFY(server->isListening());
        // The replay time is set far past the end of the game, so the server hands out the whole
        // log and the final feed.
        server->setReplayTime(1e6);
        const QString code = server->teamCode();
        // The command takes addresses in the same arguments as file paths. Both routes must give
        // the same bytes, so the golden file of the demo test serves here too.
        const QString log = server->url(WebcastServer::gameLogPath(code)).toString();
        const QString feed = server->url(WebcastServer::liveFeedPath(code)).toString();

        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        QCOMPARE(QCoro::waitFor(runPlayByPlayCommand(log, feed, out, err)), 0);
        QFile golden(test::dataPath(u"reports/demo_play_by_play.txt"_s));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QVERIFY(out.data() == golden.readAll());

        // The fault is set only after the good run and only for the feed. The log can still be
        // read, yet a feed that was asked for and is missing gives status 2 and no listing, unlike
        // a feed left out.
        server->setFault(WebcastServer::liveFeedPath(code),
                         test::FaultyWebcastServer::Fault::Missing);
        QBuffer out2, err2;
        out2.open(QIODevice::WriteOnly);
        err2.open(QIODevice::WriteOnly);
        QCOMPARE(QCoro::waitFor(runPlayByPlayCommand(log, feed, out2, err2)), 2);
        QVERIFY(out2.data().isEmpty());
        QVERIFY2(err2.data().contains("cannot read the live feed"), err2.data().constData());
    }
};

// The macro creates the core application that waitFor, exec() and the timers need. The moc file
// below covers both Q_OBJECT classes of this source, OpenDialogs and the test itself.
QTEST_GUILESS_MAIN(TestPlayByPlay)
#include "tst_play_by_play.moc"
