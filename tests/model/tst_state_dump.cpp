#include "model/state_dump.h"
#include "model/window_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace amb;

class TestStateDump : public QObject
{
    Q_OBJECT
private slots:
    void startValuesOfTheNamedItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("visible");
        QTest::newRow("team name") << "lblTeam(0)" << "Home Team" << true;
        QTest::newRow("period") << "Label14(4)" << "0" << true;
        QTest::newRow("first points label") << "lblPts(0)" << "40" << false;
        QTest::newRow("live indicator") << "lblLive" << "Rec" << true;
        QTest::newRow("seconds") << "lblTimeIndicator" << "10" << true;
        QTest::newRow("update rate") << "lblSetTime" << "10" << true;
        QTest::newRow("updates button") << "cmdUpdates" << "Updates" << false;
        QTest::newRow("shot code") << "lblShot" << "0" << false;
        QTest::newRow("side marker") << "lblWhoisHome(2)" << "-" << true;
        QTest::newRow("line score cell") << "txtRunsGiven(12)" << "" << true;
        QTest::newRow("pause picture") << "Image1(1)" << "" << false;
        QTest::newRow("events button") << "cmdPrint(1)" << "Events" << false;
        QTest::newRow("advertisement level") << "lblAds" << "0" << false;
        QTest::newRow("status") << "lblStatus" << "Starting WebCast" << true;
    }
    void startValuesOfTheNamedItems()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, visible);
        const QJsonObject controls = dumpState(WindowState()).value("controls").toObject();
        QVERIFY2(controls.contains(name), qPrintable(name));
        const QJsonObject c = controls.value(name).toObject();
        QCOMPARE(c.value("text").toString(), text);
        QCOMPARE(c.value("visible").toBool(), visible);
        QVERIFY(c.value("tag").isString());
        QVERIFY(c.value("enabled").isBool());
    }

    void everyControlOnce()
    {
        WindowState state;
        const QJsonObject controls = dumpState(state).value("controls").toObject();
        QCOMPARE(controls.size(), state.controlNames().size());
        // A sample over every band and kind.
        for (const char *name : {"Picture3", "lblScoreboard(1)", "Shape1", "lblName(10)", "lblFoul(9)",
                                 "Picture2", "imgBall", "Picture5", "HScroll1", "cmdPlay(6)",
                                 "lblCareerStats(2)", "Line1", "pctOptions(4)", "txtRunsGiven(28)",
                                 "VScroll1", "Photo", "Command1", "GridEvents(2)", "Timer2"})
            QVERIFY2(controls.contains(QLatin1String(name)), name);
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
        const QJsonObject dump = dumpState(state);
        const QJsonObject controls = dump.value("controls").toObject();
        QCOMPARE(controls.value("cmdCancel").toObject().value("tag").toString(), "Q");
        QCOMPARE(controls.value("cmdPlay(0)").toObject().value("tag").toString(), "Live");
        QCOMPARE(controls.value("lblTimeIndicator").toObject().value("tag").toString(), "10000");
        QCOMPARE(controls.value("lblPlayer").toObject().value("tag").toString(), "Jones");
        QCOMPARE(controls.value("Timer1").toObject().value("tag").toString(), "3");
        QCOMPARE(controls.value("Timer1").toObject().value("enabled").toBool(), true);
        QCOMPARE(dump.value("caption").toString(), "Palocrest: Ready");
        const QJsonObject timers = dump.value("timers").toObject();
        QCOMPARE(timers.value("Timer1").toBool(), true);
        QCOMPARE(timers.value("Timer2").toBool(), false);
        QCOMPARE(timers.size(), 2);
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
        const QJsonObject events = tables.value("GridEvents(2)").toObject();
        QCOMPARE(events.value("rows").toInt(), 3);
        QCOMPARE(events.value("cols").toInt(), 11);
        QCOMPARE(events.value("currentRow").toInt(), 2);
        const QJsonArray cells = events.value("cells").toArray();
        QCOMPARE(cells.size(), 3);
        QCOMPARE(cells.at(1).toArray().size(), 11);
        QCOMPARE(cells.at(1).toArray().at(3).toString(), "Smith");
        QCOMPARE(cells.at(1).toArray().at(4).toString(), "Made 2pt");
        QCOMPARE(cells.at(2).toArray().at(0).toString(), "");
        const QJsonObject stats = tables.value("StatGrid(0)").toObject();
        QCOMPARE(stats.value("rows").toInt(), 3);
        QCOMPARE(stats.value("cols").toInt(), 21);
        QCOMPARE(stats.value("fixedRows").toInt(), 1);
        QCOMPARE(stats.value("fixedCols").toInt(), 1);
        QCOMPARE(tables.value("GridEvents(0)").toObject().value("cols").toInt(), 7);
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
        state.setText("lblTeam(1)", QString::fromUtf8("Caf\u00e9 \"Quotes\""));
        QVERIFY(writeStateDump(state, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(doc.object().value("controls").toObject().value("lblTeam(1)").toObject()
                     .value("text").toString(),
                 QString::fromUtf8("Caf\u00e9 \"Quotes\""));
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
