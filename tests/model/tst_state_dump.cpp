/*
 * Checks that the JSON made from a WindowState carries its controls, tags, timers, caption and
 * tables, and that it reads back to the same values. A check typically fills a state, turns it
 * into JSON with dumpState and compares what test::StateDump reads from it, so writer and reader
 * have to agree on each name. Where the reader could hide a fault, the check looks at the raw JSON
 * or alters it first. The last two checks go through writeStateDump and a path on disk. Each check
 * builds its own state, so their order does not matter.
 */
#include "model/state_dump.h"
#include "model/window_state.h"
#include "support/shown_game.h"
#include "support/state_dump_reader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {
// Ends the whole test program if the dump cannot be read, because QVERIFY returns without a value
// and so cannot be used in a function that returns one. A failure here therefore also stops the
// checks that would follow.
test::StateDump readBack(const WindowState &state)
{
    Result<test::StateDump> dump = test::StateDump::read(dumpState(state));
    if (!dump)
        qFatal("the dump does not read back: %s", qPrintable(dump.error()));
    return std::move(dump).value();
}
} // namespace

class TestStateDump : public QObject
{
    Q_OBJECT
private slots:
    // Text and visibility are checked separately, since a hidden control keeps its text: the first
    // points label starts as 40 but is not visible, and the dump has to say both.
    void startValuesOfTheNamedItems_data()
    {
        QTest::addColumn<ControlId>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("visible");
        QTest::newRow("team name") << ctl::lblTeam_0 << "Home Team" << true;
        QTest::newRow("period") << ctl::Label14_4 << "0" << true;
        QTest::newRow("first points label") << ctl::lblPts_0 << "40" << false;
        QTest::newRow("live indicator") << ctl::lblLive << "Rec" << true;
        QTest::newRow("seconds") << ctl::lblTimeIndicator << "10" << true;
        QTest::newRow("update rate") << ctl::lblSetTime << "10" << true;
        QTest::newRow("updates button") << ctl::cmdUpdates << "Updates" << false;
        QTest::newRow("shot code") << ctl::lblShot << "0" << false;
        QTest::newRow("side marker") << ctl::lblWhoisHome_2 << "-" << true;
        QTest::newRow("line score cell") << ctl::txtRunsGiven_12 << "" << true;
        QTest::newRow("pause picture") << ctl::Image1_1 << "" << false;
        QTest::newRow("events button") << ctl::cmdPrint_1 << "Events" << false;
        QTest::newRow("advertisement level") << ctl::lblAds << "0" << false;
        QTest::newRow("status") << ctl::lblStatus << "Starting WebCast" << true;
    }
    void startValuesOfTheNamedItems()
    {
        QFETCH(ControlId, id);
        QFETCH(QString, text);
        QFETCH(bool, visible);
        const test::DumpedControl c = readBack(WindowState()).control(id);
        QCOMPARE(c.text, text);
        QCOMPARE(c.visible, visible);
    }

    void everyControlOnceByItsName()
    {
        WindowState state;
        const QJsonObject controls = dumpState(state).value(u"controls"_s).toObject();
        // A JSON object holds a key only once, so two controls sharing a name would leave fewer
        // entries than kControlCount.
        QCOMPARE(controls.size(), kControlCount);
        // Names as the window spells them, a sample over every band and kind.
        for (const char *name :
             {"Picture3", "lblScoreboard(1)", "Shape1", "lblName(10)", "lblFoul(9)", "Picture2",
              "imgBall", "HScroll1", "cmdPlay(6)", "lblCareerStats(2)", "Line1", "pctOptions(4)",
              "txtRunsGiven(28)", "Label2(20)", "Photo", "Command1", "GridEvents(2)", "Timer2"})
            QVERIFY2(controls.contains(QLatin1String(name)), name);
    }

    void anUnknownNameDoesNotReadBack()
    {
        QJsonObject json = dumpState(WindowState());
        QJsonObject controls = json.value(u"controls"_s).toObject();
        // The entry is a copy of a valid one, so the name is the only thing the reader can object
        // to.
        controls.insert(u"lblTeam(9)"_s, controls.value(u"lblTeam(0)"_s));
        // QJsonObject is a value type: the changed copy has no effect on the dump until it is put
        // back.
        json.insert(u"controls"_s, controls);
        const Result<test::StateDump> dump = test::StateDump::read(json);
        QVERIFY(!dump);
        QVERIFY2(dump.error().contains(u"lblTeam(9)"_s), qPrintable(dump.error()));
    }

    void namesAndIdentifiersMatch()
    {
        // Goes through the identifiers as the numbers 0 to kControlCount - 1 and expects each to
        // survive the way to its name and back, which fails if two share a name. An index that no
        // control has, as in lblName(0), and a different letter case give no identifier.
        for (int i = 0; i < kControlCount; ++i) {
            const ControlId id = ControlId(i);
            QCOMPARE(controlIdFromName(controlName(id)), std::optional<ControlId>(id));
        }
        QCOMPARE(controlName(ctl::lblName(10)), u"lblName(10)"_s);
        QCOMPARE(controlName(ctl::Label2(20)), u"Label2(20)"_s);
        QCOMPARE(controlIdFromName(u"lblName(0)"), std::nullopt);
        QCOMPARE(controlIdFromName(u"lblname(1)"), std::nullopt);
    }

    // Stop request and position are set on the game, the other values on the state. Only the state
    // is dumped, so the game's two values must reach it through the state.
    void tagsCarryTheStateItems()
    {
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        game.setStopRequested(true);
        game.setPosition(test::playPosition(u"Live"_s));
        state.setStepDelay(u"10000"_s);
        state.setOutgoingPlayer(u"Jones"_s);
        state.setDrawCourtCounter(u"3"_s);
        state.setTimer1Enabled(true);
        state.setCaption(u"Palocrest: Ready"_s);
        const test::StateDump dump = readBack(state);
        QCOMPARE(dump.control(ctl::cmdCancel).tag, u"Q"_s);
        QCOMPARE(dump.control(ctl::cmdPlay_0).tag, u"Live"_s);
        QCOMPARE(dump.control(ctl::lblTimeIndicator).tag, u"10000"_s);
        QCOMPARE(dump.control(ctl::lblPlayer).tag, u"Jones"_s);
        QCOMPARE(dump.control(ctl::Timer1).tag, u"3"_s);
        QCOMPARE(dump.control(ctl::Timer1).enabled, true);
        QCOMPARE(dump.caption, u"Palocrest: Ready"_s);
        // Timer1's running flag stands in the dump twice, as the control's enabled value and in
        // the timers, and both must agree.
        QCOMPARE(dump.timer(ctl::Timer1), true);
        QCOMPARE(dump.timer(ctl::Timer2), false);
    }

    void tablesWithAllRows()
    {
        WindowState state;
        GameTable &log = state.eventLog();
        // Row 0 exists from the start, so two appended rows make three. Row 2 is never filled, yet
        // it has to appear in the dump with empty cells, and row 1 has to show all 11 columns
        // although only five were pasted.
        log.pasteLine(0, u"Team\tC1\tRun\tPlayer\tEvent");
        log.appendRow();
        log.pasteLine(1, u"H\t\t\tSmith\tMade 2pt");
        log.appendRow();
        log.setCurrentRow(2);
        state.statHome().setRowCount(3);
        state.statHome().setFixedRows(1);
        state.statHome().setFixedColumns(1);

        const QJsonObject tables = dumpState(state).value(u"tables"_s).toObject();
        // QJsonObject returns its keys sorted, so the expected list is in alphabetical order
        // whatever order the tables were written in.
        QCOMPARE(tables.keys(),
                 QStringList({u"GridEvents(0)"_s, u"GridEvents(1)"_s, u"GridEvents(2)"_s,
                              u"StatGrid(0)"_s, u"StatGrid(1)"_s}));
        const test::StateDump dump = readBack(state);
        const test::DumpedTable &events = dump.table(TableId::EventLog);
        QCOMPARE(events.rows, 3);
        QCOMPARE(events.cols, 11);
        QCOMPARE(events.currentRow, 2);
        QCOMPARE(events.cells.size(), 3);
        QCOMPARE(events.cells.at(1).size(), 11);
        QCOMPARE(events.cells.at(1).at(3), u"Smith"_s);
        QCOMPARE(events.cells.at(1).at(4), u"Made 2pt"_s);
        QCOMPARE(events.cells.at(2).at(0), u""_s);
        const test::DumpedTable &stats = dump.table(TableId::StatHome);
        QCOMPARE(stats.rows, 3);
        QCOMPARE(stats.cols, 21);
        QCOMPARE(stats.fixedRows, 1);
        QCOMPARE(stats.fixedCols, 1);
        QCOMPARE(dump.table(TableId::EventsLeft).cols, 7);
    }

    void writesTheFileWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"state.json"_s);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("stale");
        // Closing flushes the old text now. Left open, the buffered text could be written later,
        // over the new dump.
        old.close();

        WindowState state;
        // The accented letter and the quotation marks need correct UTF-8 and escaping in the file,
        // or the text would not come back the same.
        state.setText(ctl::lblTeam_1, QString::fromUtf8("Caf\u00e9 \"Quotes\""));
        QVERIFY(writeStateDump(state, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const Result<test::StateDump> dump = test::StateDump::read(doc.object());
        QVERIFY2(dump, qPrintable(dump.error()));
        QCOMPARE(dump.value().text(ctl::lblTeam_1), QString::fromUtf8("Caf\u00e9 \"Quotes\""));
    }

    // The parent folder must not exist on the machine running this. The write has to fail, and the
    // error has to name the path.
    void unwritablePathIsReported()
    {
        const Status written = writeStateDump(WindowState(), u"/nonexistent-dir/x/state.json"_s);
        QVERIFY(!written);
        QVERIFY2(written.error().contains(u"/nonexistent-dir/x"_s), qPrintable(written.error()));
    }
};

QTEST_GUILESS_MAIN(TestStateDump)
#include "tst_state_dump.moc"
