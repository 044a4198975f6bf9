#include "model/state_dump.h"
#include "model/window_state.h"
#include "support/state_dump_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace amb;

namespace {
test::StateDump readBack(const WindowState &state)
{
    QString error;
    const std::optional<test::StateDump> dump = test::StateDump::read(dumpState(state), &error);
    if (!dump)
        qFatal("the dump does not read back: %s", qPrintable(error));
    return *dump;
}
} // namespace

class TestStateDump : public QObject
{
    Q_OBJECT
private slots:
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
        const QJsonObject controls = dumpState(state).value("controls").toObject();
        QCOMPARE(controls.size(), kControlCount);
        // Names as the window spells them, a sample over every band and kind.
        for (const char *name : {"Picture3", "lblScoreboard(1)", "Shape1", "lblName(10)",
                                 "lblFoul(9)", "Picture2", "imgBall", "HScroll1", "cmdPlay(6)",
                                 "lblCareerStats(2)", "Line1", "pctOptions(4)", "txtRunsGiven(28)",
                                 "Label2(20)", "Photo", "Command1", "GridEvents(2)", "Timer2"})
            QVERIFY2(controls.contains(QLatin1String(name)), name);
    }

    void anUnknownNameDoesNotReadBack()
    {
        QJsonObject json = dumpState(WindowState());
        QJsonObject controls = json.value("controls").toObject();
        controls.insert("lblTeam(9)", controls.value("lblTeam(0)"));
        json.insert("controls", controls);
        QString error;
        QVERIFY(!test::StateDump::read(json, &error));
        QVERIFY2(error.contains("lblTeam(9)"), qPrintable(error));
    }

    void namesAndIdentifiersMatch()
    {
        for (int i = 0; i < kControlCount; ++i) {
            const ControlId id = ControlId(i);
            QCOMPARE(controlIdFromName(controlName(id)), std::optional<ControlId>(id));
        }
        QCOMPARE(controlName(ctl::lblName(10)), "lblName(10)");
        QCOMPARE(controlName(ctl::Label2(20)), "Label2(20)");
        QCOMPARE(controlIdFromName(u"lblName(0)"), std::nullopt);
        QCOMPARE(controlIdFromName(u"lblname(1)"), std::nullopt);
    }

    void tagsCarryTheStateItems()
    {
        WindowState state;
        state.setStopFlag("Q");
        state.setPlayPosition("Live");
        state.setStepDelay("10000");
        state.setOutgoingPlayer("Jones");
        state.setDrawCourtCounter("3");
        state.setTimer1Enabled(true);
        state.setCaption("Palocrest: Ready");
        const test::StateDump dump = readBack(state);
        QCOMPARE(dump.control(ctl::cmdCancel).tag, "Q");
        QCOMPARE(dump.control(ctl::cmdPlay_0).tag, "Live");
        QCOMPARE(dump.control(ctl::lblTimeIndicator).tag, "10000");
        QCOMPARE(dump.control(ctl::lblPlayer).tag, "Jones");
        QCOMPARE(dump.control(ctl::Timer1).tag, "3");
        QCOMPARE(dump.control(ctl::Timer1).enabled, true);
        QCOMPARE(dump.caption, "Palocrest: Ready");
        QCOMPARE(dump.timer(ctl::Timer1), true);
        QCOMPARE(dump.timer(ctl::Timer2), false);
    }

    void tablesWithAllRows()
    {
        WindowState state;
        GameTable &log = state.eventLog();
        log.pasteLine(0, u"Team\tC1\tRun\tPlayer\tEvent");
        log.appendRow();
        log.pasteLine(1, u"H\t\t\tSmith\tMade 2pt");
        log.appendRow();
        log.setCurrentRow(2);
        state.statHome().setRowCount(3);
        state.statHome().setFixedRows(1);
        state.statHome().setFixedColumns(1);

        const QJsonObject tables = dumpState(state).value("tables").toObject();
        QCOMPARE(tables.keys(), QStringList({"GridEvents(0)", "GridEvents(1)", "GridEvents(2)",
                                             "StatGrid(0)", "StatGrid(1)"}));
        const test::StateDump dump = readBack(state);
        const test::DumpedTable &events = dump.table(TableId::EventLog);
        QCOMPARE(events.rows, 3);
        QCOMPARE(events.cols, 11);
        QCOMPARE(events.currentRow, 2);
        QCOMPARE(events.cells.size(), 3);
        QCOMPARE(events.cells.at(1).size(), 11);
        QCOMPARE(events.cells.at(1).at(3), "Smith");
        QCOMPARE(events.cells.at(1).at(4), "Made 2pt");
        QCOMPARE(events.cells.at(2).at(0), "");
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
        const QString path = dir.filePath("state.json");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("stale");
        old.close();

        WindowState state;
        state.setText(ctl::lblTeam_1, QString::fromUtf8("Caf\u00e9 \"Quotes\""));
        QVERIFY(writeStateDump(state, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QString reason;
        const auto dump = test::StateDump::read(doc.object(), &reason);
        QVERIFY2(dump, qPrintable(reason));
        QCOMPARE(dump->text(ctl::lblTeam_1), QString::fromUtf8("Caf\u00e9 \"Quotes\""));
    }

    void unwritablePathIsReported()
    {
        QString error;
        QVERIFY(!writeStateDump(WindowState(), "/nonexistent-dir/x/state.json", &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStateDump)
#include "tst_state_dump.moc"
