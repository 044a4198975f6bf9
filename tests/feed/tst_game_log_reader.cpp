/*
 * Checks how the text of a game log becomes rows of the event log, headers of the two side lists
 * and the side labels of the window. A test builds a ShownGame, often leaves remains of an earlier
 * game in its tables, passes text to LoadGameLog and reads the outcome back from WindowState. The
 * text is a side marker line, then a header line for row 0, then one line per event.
 * ReadTeamNames, which takes two names from the top of a text, and healEventLog, which repairs a
 * loaded log from a fuller copy, are checked the same way.
 */
#include "feed/game_log_reader.h"
#include "model/window_state.h"
#include "support/shown_game.h"
#include "support/test_util.h"

#include <QFile>
#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;
using amb::test::crlf;

namespace {
// Eleven tab-separated columns, counted from 0: Player is column 3 and Event is column 4, the
// numbers used with cellView below. The side lists take only the first seven, up to Clock.
const char *kHeader = "Team\tNo\tRun\tPlayer\tEvent\tPeriod\tClock\tHome\tVisitor\tShot\tEventNo";

// Builds an event in the column order of kHeader. arg() replaces every %1, so n shows up in
// Player, Event, Home and EventNo, and a line that lands in the wrong row fails the comparison.
QString eventLine(int n)
{
    return QStringLiteral("H\t\t\tPlayer %1\tEvent %1\t1\t10:00\t%1\t0\t\t%1").arg(n);
}

// Sets the stop flag once a given row of the event log has been written.
struct StopAtRow : GameTable::Observer {
    Game *game = nullptr;
    // Rows count from 0, so -1 matches none: a stopper whose row was not set stops nothing.
    int row = -1;
    void rowCountChanged(int, int) override {}
    // Runs while the reader is still inside LoadGameLog, which is how a test can raise the flag in
    // the middle of a load without a second thread.
    void rowChanged(int r) override
    {
        if (r == row)
            game->setStopRequested(true);
    }
    void displayChanged() override {}
};
} // namespace

// Each test slot makes its own ShownGame, so no state passes from one test or data row to the
// next. A slot whose name ends in _data supplies the rows for the slot of the same name.
class TestGameLogReader : public QObject
{
    Q_OBJECT
private slots:
    void sideMarker_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("left");  // Label1(2)
        QTest::addColumn<QString>("right"); // Label1(3)
        QTest::addColumn<QString>("marker");
        QTest::newRow("H") << crlf({"H", kHeader}) << "Visitor"
                           << "Home"
                           << "H";
        // A blank before the H still counts as the home marker, and the marker is kept with its
        // blank.
        QTest::newRow("leading blank H") << crlf({" H", kHeader}) << "Visitor"
                                         << "Home"
                                         << " H";
        // The comparison is case-sensitive. Whatever is not taken for H falls to the other order,
        // Home on the left.
        QTest::newRow("lower-case h") << crlf({"h", kHeader}) << "Home"
                                      << "Visitor"
                                      << "h";
        // Unlike a leading blank, a trailing one makes the marker differ from H.
        QTest::newRow("trailing blank") << crlf({"H ", kHeader}) << "Home"
                                        << "Visitor"
                                        << "H ";
        QTest::newRow("V") << crlf({"V", kHeader}) << "Home"
                           << "Visitor"
                           << "V";
        QTest::newRow("empty text") << QString() << "Home"
                                    << "Visitor"
                                    << "";
        // Without a line break the H is not a complete line, so the marker reads as empty, just as
        // for an empty text.
        QTest::newRow("no CR at all") << QStringLiteral("H") << "Home"
                                      << "Visitor"
                                      << "";
    }
    void sideMarker()
    {
        QFETCH(QString, text);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, marker);
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        // The old marker must not survive a load: the rows that expect an empty marker would
        // otherwise pass without anything having been written.
        game.setSides(Sides{QStringLiteral("old"), game.sides().headers});
        LoadGameLog(game, text);
        QCOMPARE(state.text(ctl::Label1_2), left);
        QCOMPARE(state.text(ctl::Label1_3), right);
        QCOMPARE(state.text(ctl::lblWhoisHome_2), marker);
    }

    void emptyTextKeepsOnlyRowZero()
    {
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        // Five rows shrink to one. Row 0 is not cleared, because no header line came to replace
        // it.
        state.eventLog().setRowCount(5);
        state.eventLog().pasteLine(0, u"old header");
        LoadGameLog(game, QString());
        QCOMPARE(state.eventLog().rowCount(), 1);
        QCOMPARE(state.eventLog().rowText(0), u"old header");
    }

    void loadsHeaderAndEvents()
    {
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        GameTable &log = state.eventLog();
        log.setRowCount(9); // an earlier game
        log.pasteLine(5, u"stale");
        // The pointers from qPrintable live until the end of this full statement. Kept in a
        // variable for a later call, they would dangle.
        LoadGameLog(game, crlf({"H", kHeader, qPrintable(eventLine(1)), qPrintable(eventLine(2)),
                                qPrintable(eventLine(3)), "GRIDLOG [END]", "not read"}));
        // One header and three events make 4 rows. The end marker takes no row, the line after it
        // is not read, and the stale row 5 is gone with the rest of the nine.
        QCOMPARE(log.rowCount(), 4);
        QCOMPARE(log.rowAsLine(0), QString::fromLatin1(kHeader)); // "Run" stays in the log
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(log.rowAsLine(i), eventLine(i));
        // The header line also heads both side lists, cut to seven columns and with "Run"
        // shortened to "R". The events themselves are not added there by loading.
        for (GameTable *list : {&state.eventsLeft(), &state.eventsRight()}) {
            QCOMPARE(list->rowCount(), 1);
            QCOMPARE(list->rowAsLine(0),
                     QStringLiteral("Team\tNo\tR\tPlayer\tEvent\tPeriod\tClock"));
        }
    }

    void startMarkerTakesARowNumber()
    {
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        GameTable &log = state.eventLog();
        log.setRowCount(6);
        log.pasteLine(2, u"stale");
        // The header goes to row 0 and event 1 to row 1, so the marker falls on row 2 and event 3
        // on row 3. The stale text in row 2 has to be cleared, not just skipped.
        LoadGameLog(game, crlf({"H", kHeader, qPrintable(eventLine(1)), "GRIDLOG [START]: 2",
                                qPrintable(eventLine(3))}));
        QCOMPARE(log.rowCount(), 4);
        QCOMPARE(log.rowText(2), u""); // the marker's row stays empty
        QCOMPARE(log.rowAsLine(3), eventLine(3));
    }

    void startMarkerAsSecondLine()
    {
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        GameTable &log = state.eventLog();
        log.pasteLine(0, u"earlier header");
        state.eventsLeft().pasteLine(0, u"left header");
        state.eventsRight().pasteLine(0, u"right header");
        // Here the marker stands where the header would, at row 0. Unlike a marker further down,
        // it leaves the old text of its row alone, and the side lists keep their headers too.
        // Events start at row 1 as usual.
        LoadGameLog(game, crlf({"H", "GRIDLOG [START]: 0", qPrintable(eventLine(1)),
                                qPrintable(eventLine(2))}));
        QCOMPARE(log.rowCount(), 3);
        QCOMPARE(log.rowText(0), u"earlier header");
        QCOMPARE(log.rowAsLine(1), eventLine(1));
        QCOMPARE(log.rowAsLine(2), eventLine(2));
        QCOMPARE(state.eventsLeft().rowText(0), u"left header");
        QCOMPARE(state.eventsRight().rowText(0), u"right header");
    }

    void withoutEndMarker()
    {
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        // The last event has no line break: it is no line.
        const QString text = crlf({"H", kHeader, qPrintable(eventLine(1))}) + eventLine(2);
        LoadGameLog(game, text);
        QCOMPARE(state.eventLog().rowCount(), 2);
        QCOMPARE(state.eventLog().rowAsLine(1), eventLine(1));
    }

    void crTakesTheNextCharacterWithIt()
    {
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        // A lone CR still removes one character after it, whatever it is.
        LoadGameLog(game, QStringLiteral("H\rXa\tb\tRun\rYc\td\r\n"));
        QCOMPARE(state.text(ctl::Label1_3), QStringLiteral("Home"));
        QCOMPARE(state.eventLog().rowCount(), 2);
        QCOMPARE(state.eventLog().rowText(0), u"a\tb\tRun");
        QCOMPARE(state.eventsLeft().rowText(0), u"a\tb\tR");
        QCOMPARE(state.eventLog().rowText(1), u"c\td");
    }

    void stopFlagSetBeforehand()
    {
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        game.setStopRequested(true);
        state.eventLog().setRowCount(4);
        LoadGameLog(game, crlf({"H", kHeader, qPrintable(eventLine(1))}));
        // Marker and row count are handled before the first line is tested.
        QCOMPARE(state.text(ctl::Label1_3), QStringLiteral("Home"));
        // Four rows were cut to one before the flag was looked at, but the header line was not
        // read, so the left list has no header.
        QCOMPARE(state.eventLog().rowCount(), 1);
        QCOMPARE(state.eventsLeft().rowText(0), u"");
    }

    void stopFlagSetPartWay()
    {
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        StopAtRow stopper;
        stopper.game = &game;
        stopper.row = 2;
        state.eventLog().setObserver(&stopper);
        LoadGameLog(game, crlf({"H", kHeader, qPrintable(eventLine(1)), qPrintable(eventLine(2)),
                                qPrintable(eventLine(3)), qPrintable(eventLine(4))}));
        // The stopper is destroyed before shownGame, so the log must let go of it first.
        state.eventLog().setObserver(nullptr);
        // Rows 0, 1 and 2 are written. The flag goes up during the write of row 2, which is still
        // completed; event 3 is not read.
        QCOMPARE(state.eventLog().rowCount(), 3);
        QCOMPARE(state.eventLog().rowAsLine(2), eventLine(2));
    }

    void logStopsGrowingAt16BitRows()
    {
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        QString text = crlf({"H", kHeader});
        // With the header in row 0, events 1 to kMaxEventLogRows - 1 fit, which leaves 41 lines
        // over. They must be dropped without an error and without wrapping round to low rows.
        for (int i = 1; i <= kMaxEventLogRows + 40; ++i)
            text += QStringLiteral("V\t\t\tP\tEvent\r\n");
        LoadGameLog(game, text);
        QCOMPARE(state.eventLog().rowCount(), kMaxEventLogRows);
        QCOMPARE(state.eventLog().rowText(kMaxEventLogRows - 1), u"V\t\t\tP\tEvent");
    }

    void teamNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("taken");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("both") << crlf({"Fort Wayne", "Lakeland", "35"}) << 2 << "Fort Wayne"
                              << "Lakeland";
        // Only a line with its line break counts. "Lake" may be half a name, so the second team
        // keeps the name it had.
        QTest::newRow("second incomplete")
            << QStringLiteral("Fort Wayne\r\nLake") << 1 << "Fort Wayne"
            << "Home Team";
        QTest::newRow("first incomplete") << QStringLiteral("Fort") << 0 << "Home Team"
                                          << "Home Team";
        QTest::newRow("empty") << QString() << 0 << "Home Team"
                               << "Home Team";
        // An empty line is still a complete line: it counts as taken and overwrites the name with
        // nothing.
        QTest::newRow("empty lines") << QStringLiteral("\r\n\r\n") << 2 << ""
                                     << "";
    }
    void teamNames()
    {
        QFETCH(QString, text);
        QFETCH(int, taken);
        QFETCH(QString, first);
        QFETCH(QString, second);
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        // Both names start out alike, so "Home Team" in either label means that this name was not
        // touched.
        game.setTeamName(0, QStringLiteral("Home Team"));
        game.setTeamName(1, QStringLiteral("Home Team"));
        QCOMPARE(ReadTeamNames(game, text), taken);
        QCOMPARE(state.text(ctl::lblTeam_0), first);
        QCOMPARE(state.text(ctl::lblTeam_1), second);
    }

    void demoGameLog_data()
    {
        QTest::addColumn<bool>("lf");
        // Both forms of line break must give the same rows, so a log saved with bare LF loads as
        // well.
        QTest::newRow("CR LF") << false;
        QTest::newRow("LF") << true;
    }
    void demoGameLog()
    {
        QFETCH(bool, lf);
        QFile f(test::demoGameLogPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        if (lf)
            bytes.replace("\r\n", "\n");
        const QString text = QString::fromUtf8(bytes);
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        LoadGameLog(game, text);
        QCOMPARE(state.eventLog().rowCount(), 507); // 506 events
        QCOMPARE(state.eventLog().cellView(506, 4), u"End of Period");
        QCOMPARE(state.eventLog().cellView(1, 3), u"Vic Law");
        QCOMPARE(state.text(ctl::Label1_3), QStringLiteral("Home"));
    }

    // The full log is the truth: empty and wrong rows take its lines, rows
    // beyond its last event go; shown rows are not shown again, and their
    // side-list entries follow.
    void healFromFullLog_data()
    {
        QTest::addColumn<QStringList>("rows");   // events 1.. as the log holds them
        // The position is the next row to show: at 5, rows 1 to 4 have been shown.
        QTest::addColumn<QString>("position");   // PlayPosition before
        QTest::addColumn<int>("published");      // events in the full log
        QTest::addColumn<bool>("complete");      // the full log ends with its end marker
        QTest::addColumn<QStringList>("healed"); // rows after
        QTest::addColumn<QString>("positionAfter");
        QTest::addColumn<QStringList>("right"); // the right side list after (all "H" events)

        const QString e1 = eventLine(1), e2 = eventLine(2), e3 = eventLine(3), e4 = eventLine(4);
        QTest::newRow("empty rows filled")
            << QStringList{e1, {}, {}, e4} << u"5"_s << 4 << true << QStringList{e1, e2, e3, e4}
            << u"5"_s << QStringList{e1, e2, e3, e4};
        // Rows 3 and 4 repeat events 1 and 2 and lie beyond the two real events, so they go.
        // Position 5 would then point past the end and comes back to 3, the row after the last
        // event.
        QTest::newRow("copies beyond the real count dropped")
            << QStringList{e1, e2, e1, e2} << u"5"_s << 2 << true << QStringList{e1, e2} << u"3"_s
            << QStringList{e1, e2};
        // At position 2 only row 1 has been shown. Row 2 is filled and row 4 added, but neither
        // enters the side list, since showing them is still to come.
        QTest::newRow("unshown rows: lists untouched")
            << QStringList{e1, {}, e3} << u"2"_s << 4 << true << QStringList{e1, e2, e3, e4}
            << u"2"_s << QStringList{e1};
        // Without its end marker the full log cannot tell how many events there are. Row 2 is
        // repaired, while the empty row 3 and event 4 stay as they are.
        QTest::newRow("cut log repairs what it holds, drops nothing")
            << QStringList{e1, {}, {}, e4} << u"2"_s << 2 << false << QStringList{e1, e2, {}, e4}
            << u"2"_s << QStringList{e1};
    }
    void healFromFullLog()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, position);
        QFETCH(int, published);
        QFETCH(bool, complete);
        QFETCH(QStringList, healed);
        QFETCH(QString, positionAfter);
        QFETCH(QStringList, right);

        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        QString log = u"H\r\nTeam\tNo\tRun\r\n"_s;
        for (const QString &row : rows)
            log += row + u"\r\n"_s;
        LoadGameLog(game, log); // marker "H": the right list is "Home"
        game.setPosition(test::playPosition(position));
        const int shown = position.toInt();
        // Fills the right list by hand as if rows 1 to position - 1 had been shown, the empty ones
        // included. Healing must then correct those entries in place rather than append new ones.
        for (int r = 1; r < shown && r <= rows.size(); ++r)
            state.eventsRight().pasteLine(state.eventsRight().appendRow(), rows[r - 1]);

        QString full = u"H\r\nTeam\tNo\tRun\r\n"_s;
        for (int n = 1; n <= published; ++n)
            full += eventLine(n) + u"\r\n"_s;
        // The cut tail has no line break, so it must neither become a row nor count as an end.
        full += complete ? u"GRIDLOG [END]\r\n"_s : u"H\tcut"_s;
        const HealResult result = healEventLog(game, full);

        QCOMPARE(result.complete, complete);
        QStringList after;
        for (int r = 1; r < state.eventLog().rowCount(); ++r)
            after << state.eventLog().rowText(r).toString();
        QCOMPARE(after, healed);
        QCOMPARE(game.position().text(), positionAfter);
        QStringList list;
        for (int r = 1; r < state.eventsRight().rowCount(); ++r)
            list << state.eventsRight().rowText(r).toString();
        for (QString &line : right)
            line = line.section(u'\t', 0, 6); // a side list keeps seven columns
        QCOMPARE(list, right);
        // Every event is an H event and belongs on the right, so the left list must still hold its
        // header row alone.
        QCOMPARE(state.eventsLeft().rowCount(), 1);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestGameLogReader)
#include "tst_game_log_reader.moc"
