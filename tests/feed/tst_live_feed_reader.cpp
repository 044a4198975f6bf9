/*
 * Checks how the text copy of a live feed ends up in the game's board, event log and stat tables,
 * and in the controls that show them. Most tests build a copy line by line, set live or recorded
 * mode with setAtLiveEnd, pass the copy to LoadLiveFeed and compare the resulting window state.
 * The mode has to be set before the read: live mode also takes the scoreboard lines and the stat
 * blocks, recorded mode only the team names and new events. Changes go in through the game and are
 * read back through the state of the same ShownGame, which each test creates afresh. The last two
 * tests call takeLiveFeed and mayBeLiveFeed directly.
 */
#include "feed/game_log_reader.h"
#include "feed/live_feed_reader.h"
#include "model/window_state.h"
#include "support/shown_game.h"
#include "support/test_util.h"

#include <QFile>
#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {
// Stands in the status line only after a read that reported a missing line, so comparing the
// status with this text tells whether that happened.
const QString kResponse = QStringLiteral("HTTP 404 Not Found");

// One arg() call replaces every %1, so the event number appears in four cells and a row that lands
// in the wrong place is seen in the comparison. eventLine(5) holds "Player 5", "Event 5" and two
// cells with 5.
QString eventLine(int n)
{
    return QStringLiteral("H\t\t\tPlayer %1\tEvent %1\t1\t10:00\t%1\t0\t\t%1").arg(n);
}

// The copy as the poll writes it: every line ended by CR LF, then one more CR LF.
QString copyOf(const QStringList &lines)
{
    // The second line end makes a final empty line, which a reader that runs past the last real
    // line will meet; the "copy ends inside block" case counts it as a table row.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
}

// Lines 3 to 78 with recognisable texts ("s3" .. "s78") and valid colours.
QStringList scoreboardBlock()
{
    // Entry i is line i + 3 of the copy, because the two team names come first. That is why the
    // tests index with the line number minus 3.
    QStringList lines;
    for (int n = 3; n <= 78; ++n)
        lines << QStringLiteral("s%1").arg(n);
    // These two lines are read as arrow colours, so "s37" and "s38" would not do there: a text
    // that is no colour makes the read report a missing line.
    lines[37 - 3] = QStringLiteral("65280");   // green
    lines[38 - 3] = QStringLiteral("8421504"); // grey
    return lines;
}

// The count includes the header but not the two GRIDSTAT lines, so it equals the rows the table
// should get. statBlock(4, "home") gives six lines: the start, the header, "1\thome 1" to "3\thome
// 3", and the end.
QStringList statBlock(int lines, const QString &tag)
{
    QStringList out{
        QStringLiteral("GRIDSTAT"),
        QStringLiteral("No\tPlayer\tGS\tFG\tFGA\tFG%\t3P\t3P%\t3PA\tFT\tFTA\tFT%\tREB\tOR")};
    for (int r = 1; r < lines; ++r)
        out << QStringLiteral("%1\t%2 %1").arg(r).arg(tag);
    out << QStringLiteral("GRIDSTATEND");
    return out;
}

// A state with the event log holding its header and events 1 .. rows - 1.
void fillLog(WindowState &state, int rows)
{
    // Row 0 is the header, so event n sits in row n and a log with events 1 to n has n + 1 rows.
    // The expected counts in the tests rest on this.
    GameTable &log = state.eventLog();
    log.setRowCount(rows);
    log.pasteLine(0, u"Team\tNo\tRun\tPlayer\tEvent");
    for (int r = 1; r < rows; ++r)
        log.pasteLine(r, eventLine(r));
}

// The fits a read asks for, in order: E the side lists, S the stat tables.
struct FitLog {
    // Holds nothing, "E", "S" or "ES" after one read, since LoadLiveFeed adds E before S.
    QString calls;
};

// What a poll does with the local copy: read it once, take it into the game,
// show the response text when a line was missing, note the fits.
FeedReadResult LoadLiveFeed(test::ShownGame &shown, const QString &copy, const QString &response,
                            FitLog *fits = nullptr)
{
    // Parsing needs only the text; the game, and with it the live or recorded mode, comes in with
    // takeLiveFeed. The same parsed copy could therefore be taken in either mode.
    const FeedReadResult read = takeLiveFeed(shown.game, parseLiveFeed(copy));
    if (read.linesMissing)
        shown.state.setStatus(response);
    if (fits && read.fitEventGrids)
        fits->calls += u'E';
    if (fits && read.fitStatGrids)
        fits->calls += u'S';
    return read;
}
} // namespace

// Each slot with a _data partner runs once per row of that partner's table, and the row name
// identifies the failing case.
class TestLiveFeedReader : public QObject
{
    Q_OBJECT
private slots:
    // Recorded mode: names, a free line, the marker, the window, the end.
    void newEvents_data()
    {
        // Counts the header too: 3 means events 1 and 2 are already there. A marker number n asks
        // for n + 1 rows in all, so 5 on a log of 3 rows appends rows 3, 4 and 5.
        QTest::addColumn<int>("have"); // event log rows before
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QList<int>>("window");   // event numbers, 0 = empty line
        QTest::addColumn<bool>("ended");          // "GRIDLOG [END]" present
        QTest::addColumn<QList<int>>("appended"); // events in the new rows, 0 = empty row
        QTest::addColumn<QString>("fits");
        // Rows the window cannot fill, or new rows that do not follow the
        // log's last event: only the full log can repair them.
        QTest::addColumn<bool>("heal");

        QList<int> oneToFive{1, 2, 3, 4, 5};
        QList<int> elevenToSixty;
        for (int i = 11; i <= 60; ++i)
            elevenToSixty << i;
        QList<int> oneToSixty;
        for (int i = 1; i <= 60; ++i)
            oneToSixty << i;
        // With 60 announced and 50 events in the window, the last window line belongs to row 60
        // and the first to row 11. Rows 1 to 10 have no text to take and stay empty.
        QList<int> tenEmptyThenWindow(10, 0);
        tenEmptyThenWindow += elevenToSixty;

        // Without the blank after the colon no number is taken from the marker: nothing is
        // appended, though the same number in the next case brings three events. The fit of the
        // side lists is still asked for.
        QTest::newRow("17-character marker")
            << 3 << "GRIDLOG [START]:5" << oneToFive << true << QList<int>{} << "E" << false;
        QTest::newRow("blank before 5") << 3 << "GRIDLOG [START]: 5" << oneToFive << true
                                        << QList<int>{3, 4, 5} << "E" << false;
        QTest::newRow("60 on a header-only log") << 1 << "GRIDLOG [START]: 60" << elevenToSixty
                                                 << true << tenEmptyThenWindow << "E" << true;
        // The window is longer than the fifty lines of the case above. Events 58 to 60 are among
        // its lines, yet the three new rows are expected empty, and the read asks for healing.
        QTest::newRow("60-line window, 3 new") << 58 << "GRIDLOG [START]: 60" << oneToSixty << true
                                               << QList<int>{0, 0, 0} << "E" << true;
        // Eight window lines, three of them empty, count as five events. If the empty ones
        // counted, the texts would no longer line up with rows 3 to 5.
        QTest::newRow("empty lines not counted")
            << 3 << "GRIDLOG [START]: 5" << QList<int>{1, 0, 2, 3, 0, 0, 4, 5} << true
            << QList<int>{3, 4, 5} << "E" << false;
        // A number lower than the log's last event never shortens the log: all 10 rows stay, and
        // no healing is asked for.
        QTest::newRow("marker below count")
            << 10 << "GRIDLOG [START]: 5" << oneToFive << true << QList<int>{} << "E" << false;
        // Six rows already hold the header and events 1 to 5, so a marker of 5 adds nothing. One
        // row fewer would make event 5 new.
        QTest::newRow("marker equal to count")
            << 6 << "GRIDLOG [START]: 5" << oneToFive << true << QList<int>{} << "E" << false;
        QTest::newRow("number missing")
            << 1 << "GRIDLOG [START]:  " << oneToFive << true << QList<int>{} << "E" << false;
        // This number appends no rows at all and asks for no healing; the log stays at its header
        // instead of growing to the announced size.
        QTest::newRow("number 32767")
            << 1 << "GRIDLOG [START]: 32767" << oneToFive << true << QList<int>{} << "E" << false;
        // The expected total is 4 rows: 3.5 plus one for the header is 4.5, and a half goes to the
        // even 4. Rounding 3.5 first would give 4 events and 5 rows. The single new row takes the
        // window's last line, event 5, which does not follow event 2, hence the healing.
        QTest::newRow("fraction rounds half to even")
            << 3 << "GRIDLOG [START]: 3.5" << oneToFive << true << QList<int>{5} << "E" << true;
        // The marker counts only at the start of a line, so here no event is taken even though a
        // proper window and end line follow.
        QTest::newRow("marker not at line start")
            << 1 << "at GRIDLOG [START]: 5" << oneToFive << true << QList<int>{} << "E" << false;
        // Rows 6 to 8 are new and are filled from the end of the window, which puts events 3, 4
        // and 5 there. Event 3 does not follow the log's event 5, and that mismatch is what asks
        // for healing.
        QTest::newRow("marker beyond the real count")
            << 6 << "GRIDLOG [START]: 8" << oneToFive << true << QList<int>{3, 4, 5} << "E" << true;
        // Without the end line the whole window is dropped, not taken in part, and not even the
        // fit of the side lists is asked for. The team names are still set, as the test checks for
        // each row.
        QTest::newRow("copy ends inside window")
            << 3 << "GRIDLOG [START]: 5" << oneToFive << false << QList<int>{} << "" << false;
    }
    void newEvents()
    {
        QFETCH(int, have);
        QFETCH(QString, marker);
        QFETCH(QList<int>, window);
        QFETCH(bool, ended);
        QFETCH(QList<int>, appended);
        QFETCH(QString, fits);
        QFETCH(bool, heal);

        QStringList lines{QStringLiteral("Home"), QStringLiteral("Away"), QString(),
                          QStringLiteral("Updated"), marker};
        for (int n : window)
            lines << (n ? eventLine(n) : QString());
        if (ended)
            lines << QStringLiteral("GRIDLOG [END]");

        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        game.setAtLiveEnd(false);
        fillLog(state, have);
        FitLog fitLog;
        const FeedReadResult read = LoadLiveFeed(shownGame, copyOf(lines), kResponse, &fitLog);
        QCOMPARE(read.needsHealing, heal);

        const GameTable &log = state.eventLog();
        QCOMPARE(log.rowCount(), have + appended.size());
        // The window often repeats events the log already has. Those rows must keep their text,
        // even in cases where the window would put other events there.
        for (int r = 1; r < have; ++r)
            QCOMPARE(log.rowAsLine(r), eventLine(r));
        for (int k = 0; k < appended.size(); ++k) {
            const int row = have + k;
            QCOMPARE(log.rowText(row).toString(), appended[k] ? eventLine(appended[k]) : QString());
        }
        // When rows were added, the last one becomes the current row. With nothing appended the
        // current row is left unchecked.
        if (!appended.isEmpty())
            QCOMPARE(log.currentRow(), log.rowCount() - 1);
        QCOMPARE(fitLog.calls, fits);
        QCOMPARE(state.text(ctl::lblTeam_2), QStringLiteral("Home"));
        QCOMPARE(state.text(ctl::lblTeam_3), QStringLiteral("Away"));
    }

    void rowsAppendedOneByOne()
    {
        // Each appended row is the current row while it is written.
        struct Recorder : GameTable::Observer {
            GameTable *log = nullptr;
            QList<int> currentAtWrite;
            void rowCountChanged(int, int) override {}
            void rowChanged(int row) override
            {
                // A row written while another one is current is recorded as -1. Adding all rows
                // first and filling them afterwards would therefore show up in the list.
                currentAtWrite << (log->currentRow() == row ? row : -1);
            }
            void displayChanged() override {}
        } rec;
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        game.setAtLiveEnd(false);
        fillLog(state, 2);
        rec.log = &state.eventLog();
        // Attached only after fillLog, so the rows written during setup are not recorded.
        state.eventLog().setObserver(&rec);
        LoadLiveFeed(shownGame,
                     copyOf({u"A"_s, u"B"_s, u"GRIDLOG [START]: 3"_s, eventLine(1), eventLine(2),
                             eventLine(3), u"GRIDLOG [END]"_s}),
                     kResponse);
        // The recorder is a local object and must not stay attached to the log. Detaching comes
        // before the comparison because a failing QCOMPARE returns from the function at once.
        state.eventLog().setObserver(nullptr);
        // The log had the header and event 1, and the marker names event 3. So rows 2 and 3 are
        // each written once, in order, and each is current at that moment.
        QCOMPARE(rec.currentAtWrite, (QList<int>{2, 3}));
    }

    void markerSearchStart_data()
    {
        QTest::addColumn<QString>("live");
        QTest::addColumn<QString>("row1");
        QTest::addColumn<QString>("row2");
        QTest::addColumn<QString>("score");
        // Line 76 reads like a marker: recorded mode takes it, live mode has
        // read it as a line-score cell and finds the real one.
        QTest::newRow("recorded") << "Rec"
                                  << "GRIDLOG [START]: 1" << eventLine(1) << "7";
        QTest::newRow("live") << "Live" << eventLine(1) << ""
                              << "s3";
    }
    void markerSearchStart()
    {
        QFETCH(QString, live);
        QFETCH(QString, row1);
        QFETCH(QString, row2);
        QFETCH(QString, score);
        QStringList block = scoreboardBlock();
        // In recorded mode this is the first marker found. Its window is then "s77", "s78", the
        // real marker line and event 1; the number 2 asks for two rows, which take the last two of
        // these lines. That is why row 1 is expected to hold a marker text.
        block[76 - 3] = QStringLiteral("GRIDLOG [START]: 2");
        QStringList lines{QStringLiteral("Home"), QStringLiteral("Away")};
        lines << block << QStringLiteral("GRIDLOG [START]: 1") << eventLine(1)
              << QStringLiteral("GRIDLOG [END]");

        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        game.setAtLiveEnd(live == u"Live");
        game.setScores(QStringLiteral("7"), game.board().teams[1].score);
        fillLog(state, 1);
        LoadLiveFeed(shownGame, copyOf(lines), kResponse);
        const GameTable &log = state.eventLog();
        // An empty row2 means that only one row follows the header, as in live mode, where the
        // number 1 of the real marker counts.
        QCOMPARE(log.rowCount(), 1 + (row2.isEmpty() ? 1 : 2));
        QCOMPARE(log.rowText(1).toString(), row1);
        if (!row2.isEmpty())
            QCOMPARE(log.rowText(2).toString(), row2);
        QCOMPARE(state.text(ctl::lblScoreboard_0), score);
    }

    void liveScoreboard()
    {
        QStringList lines{QStringLiteral("Fort Wayne"), QStringLiteral("Lakeland")};
        lines << scoreboardBlock();
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        game.setAtLiveEnd(true);
        // A complete scoreboard must leave this text alone; LoadLiveFeed would overwrite it with
        // the response if a line were missing.
        state.setStatus(QStringLiteral("fine"));
        LoadLiveFeed(shownGame, copyOf(lines), kResponse);

        QCOMPARE(state.text(ctl::lblTeam_0), QStringLiteral("Fort Wayne"));
        QCOMPARE(state.text(ctl::lblTeam_2), QStringLiteral("Fort Wayne"));
        QCOMPARE(state.text(ctl::lblTeam_1), QStringLiteral("Lakeland"));
        QCOMPARE(state.text(ctl::lblTeam_3), QStringLiteral("Lakeland"));

        // Names are cut to 255 characters where they are read.
        lines[0] = QString(300, u'F');
        // Characters 255 and 256 form one surrogate pair, so a plain cut at 255 would keep only
        // its first half. The name must then end one earlier, at 254.
        lines[1] = QString(254, u'L') + QString(QChar(0xD83C)) + QChar(0xDFC0) + QString(9, u'L');
        LoadLiveFeed(shownGame, copyOf(lines), kResponse);
        QCOMPARE(state.text(ctl::lblTeam_0), QString(255, u'F'));
        QCOMPARE(state.text(ctl::lblTeam_2), QString(255, u'F'));
        QCOMPARE(state.text(ctl::lblTeam_1), QString(254, u'L')); // not half a character
        QCOMPARE(state.text(ctl::lblTeam_3), QString(254, u'L'));
        lines[0] = QStringLiteral("Fort Wayne");
        lines[1] = QStringLiteral("Lakeland");
        LoadLiveFeed(shownGame, copyOf(lines), kResponse);
        const std::pair<ControlId, const char *> expected[] = {
            {ctl::lblScoreboard_0, "s3"},  {ctl::lblScoreboard_1, "s4"},
            {ctl::lblName_1, "s5"},        {ctl::lblFoul_0, "s6"},
            {ctl::lblPts_0, "s7"},         {ctl::lblName_10, "s32"},
            {ctl::lblFoul_9, "s33"},       {ctl::lblPts_9, "s34"},
            {ctl::Label30_0, "s35"},       {ctl::Label30_1, "s36"},
            {ctl::lblTime, "s39"},         {ctl::Label14_0, "s40"},
            {ctl::Label14_4, "s44"},       {ctl::lblBonusText_0, "s45"},
            {ctl::lblBonusText_1, "s46"},  {ctl::lblScoreboard_2, "s47"},
            {ctl::lblScoreboard_3, "s48"}, {ctl::lblRunsScored, "s49"},
            {ctl::txtRunsGiven_0, "s50"},  {ctl::txtRunsGiven_28, "s78"},
        };
        for (const auto &[control, text] : expected)
            QCOMPARE(state.text(control), QString::fromLatin1(text));
        QCOMPARE(state.get(ctl::lblBonus_0).fore, qRgb(0, 255, 0));
        QCOMPARE(state.get(ctl::lblBonus_1).fore, qRgb(128, 128, 128));
        QCOMPARE(state.text(ctl::lblBonus_0), QStringLiteral("<")); // the arrow keeps its text
        QCOMPARE(state.status(), QStringLiteral("fine"));
    }

    void colourLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("isColour");
        QTest::addColumn<QRgb>("colour");
        // Red is in the lowest byte and blue in the highest, the reverse of QRgb. 16711680 is
        // 0xFF0000 and so pure blue; 197121 is 3 * 65536 + 2 * 256 + 1, which gives red 1, green
        // 2, blue 3.
        QTest::newRow("blue") << "16711680" << true << qRgb(0, 0, 255);
        QTest::newRow("mixed") << "197121" << true << qRgb(1, 2, 3);
        QTest::newRow("black") << "0" << true << qRgb(0, 0, 0);
        QTest::newRow("fraction up") << "1.6" << true << qRgb(2, 0, 0);
        // 2.5 becomes 2 and not 3, as a half goes to the even neighbour; 1.6 above goes up to 2.
        QTest::newRow("half to even") << "2.5" << true << qRgb(2, 0, 0);
        QTest::newRow("blanks around") << " 255 " << true << qRgb(255, 0, 0);
        QTest::newRow("letters") << "green" << false << QRgb(0);
        // The whole line has to be a number; leading digits are not enough.
        QTest::newRow("number then letters") << "12px" << false << QRgb(0);
        QTest::newRow("empty") << "" << false << QRgb(0);
        QTest::newRow("negative") << "-1" << false << QRgb(0);
        // One more than 16777215, or 0xFFFFFF, the largest value that fits three colour bytes.
        QTest::newRow("beyond white") << "16777216" << false << QRgb(0);
        // Only blanks may stand around a colour; other white space makes it no colour.
        QTest::newRow("no-break space before") << QStringLiteral("\u00A065280") << false << QRgb(0);
        QTest::newRow("form feed after") << QStringLiteral("65280\f") << false << QRgb(0);
        // A tab counts as a blank here, unlike the form feed and the no-break space.
        QTest::newRow("tab before") << QStringLiteral("\t65280") << true << qRgb(0, 255, 0);
    }
    void colourLine()
    {
        QFETCH(QString, line);
        QFETCH(bool, isColour);
        QFETCH(QRgb, colour);
        QStringList lines{QStringLiteral("A"), QStringLiteral("B")};
        lines << scoreboardBlock();
        lines[36] = line; // line 37
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        game.setAtLiveEnd(true);
        // A value that no row of the table expects, so an arrow that was left alone can be told
        // from one that was set.
        const QRgb before = qRgb(9, 9, 9);
        Scoreboard board = game.board();
        // The arrow is changed in a copy of the board, which reaches the game only through
        // setBoard.
        board.teams[0].arrow = before;
        game.setBoard(board);
        LoadLiveFeed(shownGame, copyOf(lines), kResponse);
        QCOMPARE(state.get(ctl::lblBonus_0).fore, isColour ? colour : before);
        // A line that is no colour counts as a missing line, so the response text appears. The
        // arrow keeps its old colour, and the next colour line is still read.
        QCOMPARE(state.status() == kResponse, !isColour);
        QCOMPARE(state.get(ctl::lblBonus_1).fore, qRgb(128, 128, 128));
    }

    void failedDownloadCopy_data()
    {
        QTest::addColumn<QString>("live");
        QTest::addColumn<QString>("fits");
        // Both modes still ask for their usual fits although no table changes; only live mode gets
        // as far as the stat tables.
        QTest::newRow("live") << "Live"
                              << "ES";
        QTest::newRow("recorded") << "Rec"
                                  << "E";
    }
    void failedDownloadCopy()
    {
        QFETCH(QString, live);
        QFETCH(QString, fits);
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        game.setAtLiveEnd(live == u"Live");
        fillLog(state, 4);
        state.statHome().setRowCount(3);
        // Gives the table something to lose, so the check below shows that an empty copy does not
        // clear the rows of an earlier poll.
        state.statHome().pasteLine(2, u"2\tkept");
        game.setTeamName(0, QStringLiteral("Fort Wayne"));
        game.setClock(QStringLiteral("3:36"));
        FitLog fitLog;
        // A failed download leaves a copy holding one empty line.
        LoadLiveFeed(shownGame, QStringLiteral("\r\n"), kResponse, &fitLog);
        QCOMPARE(state.text(ctl::lblTeam_0), QString());
        QCOMPARE(state.text(ctl::lblTeam_3), QString());
        QCOMPARE(state.text(ctl::lblTime), live == u"Live" ? QString() : QStringLiteral("3:36"));
        QCOMPARE(state.status(), kResponse);
        QCOMPARE(state.eventLog().rowCount(), 4);
        QCOMPARE(state.statHome().rowCount(), 3);
        QCOMPARE(state.statHome().rowText(2), u"2\tkept");
        QCOMPARE(fitLog.calls, fits);
    }

    void shortCopyRepeatsTheLastLine()
    {
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        game.setAtLiveEnd(true);
        // The line end closes the only line and does not start an empty second one; otherwise the
        // second team's name would be empty.
        LoadLiveFeed(shownGame, QStringLiteral("Only one\r\n"), kResponse);
        QCOMPARE(state.text(ctl::lblTeam_1), QStringLiteral("Only one"));
        QCOMPARE(state.text(ctl::txtRunsGiven_28), QStringLiteral("Only one"));
        QCOMPARE(state.status(), kResponse);
    }

    void statBlocks()
    {
        QStringList lines{QStringLiteral("A"), QStringLiteral("B")};
        lines << scoreboardBlock() << QStringLiteral("GRIDLOG [START]: 0")
              << QStringLiteral("GRIDLOG [END]") << statBlock(4, QStringLiteral("home"))
              << statBlock(3, QStringLiteral("visitor"));
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        game.setAtLiveEnd(true);
        // An earlier poll's longer block.
        GameTable &home = state.statHome();
        // Six rows against the four of the new block: the header and rows 1 to 3 are overwritten,
        // rows 4 and 5 must survive, and the table does not shrink.
        home.setRowCount(6);
        home.pasteLine(4, u"4\told 4");
        home.pasteLine(5, u"5\told 5");
        home.setFixedRows(1);
        FitLog fitLog;
        LoadLiveFeed(shownGame, copyOf(lines), kResponse, &fitLog);

        QCOMPARE(fitLog.calls, QStringLiteral("ES"));
        QCOMPARE(home.rowCount(), 6);
        QCOMPARE(home.cellView(0, 2), u"GS");
        QCOMPARE(home.rowText(3), u"3\thome 3");
        QCOMPARE(home.rowText(4), u"4\told 4");
        QCOMPARE(home.rowText(5), u"5\told 5");
        const GameTable &visitor = state.statVisitor();
        QCOMPARE(visitor.rowCount(), 3);
        QCOMPARE(visitor.rowText(2), u"2\tvisitor 2");
        // as_const makes both pointers const GameTable *, which the braced list needs to have a
        // single element type.
        for (const GameTable *t : {&std::as_const(home), &visitor}) {
            QCOMPARE(t->fixedRows(), 1);
            QCOMPARE(t->fixedColumns(), 2);
        }
    }

    void headerRenames_data()
    {
        QTest::addColumn<int>("blockLines");
        QTest::addColumn<QStringList>("titles"); // columns 2, 5, 7, 12
        // The titles change only once a table has more than 100 rows, the header included. 100
        // lines are the header and 99 players and keep "GS"; one more turns it into "S".
        QTest::newRow("100 lines") << 100 << QStringList{u"GS"_s, u"FG%"_s, u"3P%"_s, u"REB"_s};
        QTest::newRow("101 lines") << 101 << QStringList{u"S"_s, u"Fg%"_s, u"3%"_s, u"RB"_s};
    }
    void headerRenames()
    {
        QFETCH(int, blockLines);
        QFETCH(QStringList, titles);
        QStringList lines{QStringLiteral("A"), QStringLiteral("B")};
        lines << scoreboardBlock() << QStringLiteral("GRIDLOG [START]: 0")
              << QStringLiteral("GRIDLOG [END]") << statBlock(blockLines, QStringLiteral("p"))
              << statBlock(2, QStringLiteral("v"));
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        game.setAtLiveEnd(true);
        LoadLiveFeed(shownGame, copyOf(lines), kResponse);
        const GameTable &home = state.statHome();
        QCOMPARE(home.rowCount(), blockLines);
        const int columns[] = {2, 5, 7, 12};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(home.cell(0, columns[i]), titles[i]);
        // The visitor block has two lines in both cases and keeps its titles, so each table is
        // judged by its own length.
        QCOMPARE(state.statVisitor().cellView(0, 2), u"GS");
    }

    void statBlockCases_data()
    {
        QTest::addColumn<QStringList>("tail"); // lines after "GRIDLOG [END]"
        QTest::addColumn<int>("homeRows");
        QTest::addColumn<int>("visitorRows");
        QTest::addColumn<int>("homeFixedColumns");
        QTest::addColumn<QString>("fits");
        QStringList missingFirst{QStringLiteral("not a block")};
        missingFirst << statBlock(3, QStringLiteral("v"));
        // A line other than GRIDSTAT uses up the home table's turn. The block after it goes to the
        // visitor table, and the home table keeps its single row and no fixed columns.
        QTest::newRow("first GRIDSTAT missing") << missingFirst << 1 << 3 << 0 << "ES";
        QStringList cut = statBlock(3, QStringLiteral("h"));
        cut.removeLast(); // no "GRIDSTATEND": the copy ends inside the block
        // header, two rows and the copy's final empty line
        QTest::newRow("copy ends inside block") << cut << 4 << 1 << 0 << "E";
        QTest::newRow("no stat blocks") << QStringList{} << 1 << 1 << 0 << "ES";
    }
    void statBlockCases()
    {
        QFETCH(QStringList, tail);
        QFETCH(int, homeRows);
        QFETCH(int, visitorRows);
        QFETCH(int, homeFixedColumns);
        QFETCH(QString, fits);
        QStringList lines{QStringLiteral("A"), QStringLiteral("B")};
        lines << scoreboardBlock() << QStringLiteral("GRIDLOG [START]: 0")
              << QStringLiteral("GRIDLOG [END]") << tail;
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        game.setAtLiveEnd(true);
        FitLog fitLog;
        LoadLiveFeed(shownGame, copyOf(lines), kResponse, &fitLog);
        QCOMPARE(state.statHome().rowCount(), homeRows);
        QCOMPARE(state.statVisitor().rowCount(), visitorRows);
        QCOMPARE(state.statHome().fixedColumns(), homeFixedColumns);
        QCOMPARE(fitLog.calls, fits);
    }

    void recordedModeLeavesStatTables()
    {
        QStringList lines{QStringLiteral("A"), QStringLiteral("B"),
                          QStringLiteral("GRIDLOG [START]: 1"), eventLine(1),
                          QStringLiteral("GRIDLOG [END]")};
        // Both blocks are complete, so the mode alone decides that they are not read.
        lines << statBlock(3, QStringLiteral("h")) << statBlock(3, QStringLiteral("v"));
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        game.setAtLiveEnd(false);
        fillLog(state, 1);
        FitLog fitLog;
        LoadLiveFeed(shownGame, copyOf(lines), kResponse, &fitLog);
        QCOMPARE(state.eventLog().rowCount(), 2);
        QCOMPARE(state.statHome().rowCount(), 1);
        QCOMPARE(fitLog.calls, QStringLiteral("E"));
    }

    // Recorded feeds of the demo game, polled in order after the game log
    // as it stood at the first feed: the log equals the recording row by row.
    // The recorded feeds, as published (CR LF) and with LF line ends: the
    // same window either way.
    void demoFeeds_data()
    {
        QTest::addColumn<bool>("lf");
        QTest::newRow("CR LF") << false;
        QTest::newRow("LF") << true;
    }
    void demoFeeds()
    {
        QFETCH(bool, lf);
        // Changing the line ends in memory lets one set of recorded files serve both rows of the
        // test.
        auto read = [lf](const QString &name) {
            QFile f(name == QLatin1String("game.dat")
                        ? test::demoGameLogPath()
                        : test::dataPath(QStringLiteral("feed/") + name));
            if (!f.open(QIODevice::ReadOnly))
                qFatal("missing test data %s", qPrintable(name));
            QByteArray bytes = f.readAll();
            if (lf)
                bytes.replace("\r\n", "\n");
            return QString::fromUtf8(bytes);
        };
        const QString eol = lf ? QStringLiteral("\n") : QStringLiteral("\r\n");
        // Split at the same line end that read() produced, so no CR is left on the expected texts.
        // Event r is entry r + 1, as two lines come before the first event.
        const QStringList gameDat = read(QStringLiteral("game.dat")).split(eol);
        // The full game log as published with the first feed: 12 events.
        QStringList published = gameDat.mid(0, 2 + 12);
        published << QStringLiteral("GRIDLOG [END]");
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        // The log must already hold events 1 to 12, because the feeds carry only a window of
        // recent events and are meant to continue from there.
        LoadGameLog(game, QString(published.join(eol) + eol));
        QCOMPARE(state.eventLog().rowCount(), 13);

        game.setAtLiveEnd(true);
        // The order matters, since each feed adds to the log the previous one left. The extra line
        // end matches the one a poll adds to its copy.
        for (const char *feed : {"0000.txt", "0001.txt", "0002.txt", "0003.txt"})
            LoadLiveFeed(shownGame, QString(read(QString::fromLatin1(feed)) + eol), kResponse);
        const GameTable &log = state.eventLog();
        QCOMPARE(log.rowCount(), 25); // feed 0003 names event 24
        for (int r = 1; r <= 24; ++r)
            QCOMPARE(log.rowAsLine(r), gameDat[1 + r]);
        QCOMPARE(log.currentRow(), 24);

        QCOMPARE(state.text(ctl::lblTeam_0), QStringLiteral("Fort Wayne Mad Ants"));
        QCOMPARE(state.text(ctl::lblTeam_3), QStringLiteral("Lakeland Magic"));
        QCOMPARE(state.statHome().cellView(0, 1), u"Player");
        QVERIFY(state.statHome().rowCount() > 5);
        QCOMPARE(state.statHome().fixedColumns(), 2);

        // A later feed: scores, clock and the line-score date land in place.
        const FeedReadResult later =
            LoadLiveFeed(shownGame, QString(read(QStringLiteral("0050.txt")) + eol), kResponse);
        // The log jumps from event 24 to 212, but a window of 50 reaches back only to 212 - 50 + 1
        // = 163. Rows 25 to 162 therefore stay empty until the full log is read.
        QVERIFY(later.needsHealing); // row 162 is beyond the window
        QCOMPARE(log.rowCount(), 213);
        QCOMPARE(log.rowText(162), u""); // outside the feed's window of 50
        QCOMPARE(log.rowAsLine(163), gameDat[1 + 163]);
        QCOMPARE(log.rowAsLine(212), gameDat[1 + 212]);
        QCOMPARE(state.text(ctl::lblScoreboard_0), QStringLiteral("35"));
        QCOMPARE(state.text(ctl::lblScoreboard_1), QStringLiteral("44"));
        QCOMPARE(state.text(ctl::lblName_1), QStringLiteral("BJ Johnson"));
        QCOMPARE(state.text(ctl::lblPts_0), QStringLiteral("9"));
        QCOMPARE(state.text(ctl::lblTime), QStringLiteral("3:36"));
        QCOMPARE(state.text(ctl::Label14_4), QStringLiteral("2"));
        QCOMPARE(state.text(ctl::txtRunsGiven_1), QStringLiteral("11/8/2019"));
        QCOMPARE(state.get(ctl::lblBonus_0).fore, qRgb(0, 255, 0));
        QCOMPARE(state.statHome().cellView(1, 1), u"Stephan Hicks");
        QCOMPARE(state.statVisitor().cellView(1, 1), u"Vic Law");
        QCOMPARE(state.status(), QString::fromLatin1("Starting WebCast"));
    }

    // The window's polls take a feed's blocks with the feed's last event:
    // a feed that brings events the window has not shown yet leaves the
    // board and the tables to them, and is kept as that event's moment.
    void blocksWaitForTheirEvent()
    {
        QFile log(test::demoGameLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList gameDat = QString::fromLatin1(log.readAll()).split(u"\r\n"_s);
        auto feed = [](const QString &name) {
            QFile f(test::dataPath(u"feed/"_s + name));
            return f.open(QIODevice::ReadOnly) ? parseLiveFeed(QString::fromLatin1(f.readAll()))
                                               : LiveFeed();
        };
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        LoadGameLog(game,
                    QString(gameDat.mid(0, 2 + 12).join(u"\r\n"_s) + u"\r\nGRIDLOG [END]\r\n"_s));
        game.setAtLiveEnd(true);
        // A copy of the board, so it keeps the old values for the comparisons while the game's
        // board may change.
        const Scoreboard before = game.board();

        const LiveFeed next = feed(u"0001.txt"_s); // events 13..16
        // Events 13 to 16 are new to the log, so they are appended at once, giving 17 rows, while
        // the score, clock and stat rows are held back.
        takeLiveFeed(game, next, FeedBlocks::WithTheirEvent);
        QCOMPARE(game.eventLog().rowCount(), 17);
        QCOMPARE(game.board().teams[0].score, before.teams[0].score);
        QCOMPARE(game.board().clock, before.clock);
        QCOMPARE(game.statHome().rowCount(), 1);
        const FeedMoment *kept = game.feedMomentAt(16);
        // Must precede the two comparisons that use the pointer, as a failing QVERIFY returns
        // before they run.
        QVERIFY(kept && kept->events == 16);
        QCOMPARE(kept->board.clock, next.board.clock.text);
        QCOMPARE(kept->stats[0], next.afterBoard.homeStats.rows);
        // The moment belongs to the feed's last event alone; the other new events get none.
        QVERIFY(!game.feedMomentAt(15));

        // The same feed again brings nothing new: its blocks are shown.
        takeLiveFeed(game, next, FeedBlocks::WithTheirEvent);
        QCOMPARE(game.board().clock, next.board.clock.text);
        QCOMPARE(game.statHome().rowCount(), int(next.afterBoard.homeStats.rows.size()));
    }

    // What makes a poll's body no live feed (the poll keeps the last good
    // state then).
    void notAFeed_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason"); // empty: may be a feed
        QByteArray feed;
        for (int n = 1; n <= 78; ++n)
            feed += "line\r\n";
        QTest::newRow("78 lines") << feed << QString();
        // Works on a temporary copy because replace() changes the array in place, and the rows
        // below still need the CR LF version.
        QTest::newRow("78 lines, LF") << QByteArray(feed).replace("\r\n", "\n") << QString();
        QTest::newRow("78 lines, last without end") << feed.chopped(2) << QString();
        // Each line has 6 bytes, CR LF included, so this removes exactly one of them.
        QTest::newRow("77 lines") << feed.chopped(6)
                                  << u"77 lines, fewer than the scoreboard needs"_s;
        // Has 79 lines and would pass the line count, so it is the page's opening that rejects it.
        QTest::newRow("HTML page") << QByteArray("<!DOCTYPE html>\r\n") + feed << u"an HTML page"_s;
        QTest::newRow("4 MiB in one line")
            << QByteArray(4 << 20, 'x') << u"no line break in its first 64 KB"_s;
        // The lines are enough here, but the first break comes 4 bytes after the 65536 filler
        // bytes, too late to be accepted.
        QTest::newRow("first break after 64 KB")
            << QByteArray(64 * 1024, 'x') + feed << u"no line break in its first 64 KB"_s;
    }
    void notAFeed()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        const Status shape = mayBeLiveFeed(body);
        // An empty reason in the table means the body passes, and the error text of a passing
        // result must then be empty too.
        QCOMPARE(shape.ok(), reason.isEmpty());
        QCOMPARE(shape.error(), reason);
    }
};

// Runs the tests on a QCoreApplication, without a GUI platform. The .moc include below it is
// needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestLiveFeedReader)
#include "tst_live_feed_reader.moc"
