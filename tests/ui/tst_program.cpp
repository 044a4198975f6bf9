// The program as a user or a script starts it: the demo game with the state
// dump, closing by time-out and by SIGTERM, and the play-by-play export.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

QString program()
{
    return QStringLiteral(AMBREVION_BINARY_DIR "/ambrevion");
}

QStringList demoEventLines(int count)
{
    QFile f(QStringLiteral(AMBREVION_SOURCE_DIR "/src/demo/games/demo/game.dat"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = f.readAll().split('\n');
    QStringList out;
    for (int i = 2; i < 2 + count && i < lines.size(); ++i)
        out.append(QString::fromLatin1(lines[i]).remove(u'\r'));
    return out;
}

QJsonObject readJson(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    void demoWithStateDump()
    {
        QTemporaryDir dir;
        const QString dump = dir.filePath(QStringLiteral("state.json"));
        QProcess p;
        p.start(program(), {QStringLiteral("--demo"), QStringLiteral("--workdir"), dir.path(),
                            QStringLiteral("--dump-state"), dump, QStringLiteral("--exit-after"),
                            QStringLiteral("4")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);

        const QJsonObject state = readJson(dump);
        QVERIFY2(!state.isEmpty(), "the dump was written");
        const QJsonObject controls = state.value(QStringLiteral("controls")).toObject();
        auto text = [&](const char *name) {
            return controls.value(QString::fromLatin1(name)).toObject().value(QStringLiteral("text")).toString();
        };
        QCOMPARE(text("lblTeam(0)"), QStringLiteral("Fort Wayne Mad Ants"));
        QCOMPARE(text("lblTeam(1)"), QStringLiteral("Lakeland Magic"));
        QCOMPARE(text("lblVersion"), QStringLiteral("1.0b"));
        QVERIFY(state.value(QStringLiteral("caption")).toString().startsWith(QLatin1String("Palocrest: ")));

        // Closing turned the poller off; playback was running.
        const QJsonObject timers = state.value(QStringLiteral("timers")).toObject();
        QCOMPARE(timers.value(QStringLiteral("Timer1")).toBool(), false);
        QCOMPARE(timers.value(QStringLiteral("Timer2")).toBool(), true);
        QCOMPARE(controls.value(QStringLiteral("cmdCancel")).toObject().value(QStringLiteral("tag")).toString(),
                 QString());

        // The event log holds the recording's first events, row i = event i.
        const QJsonObject log = state.value(QStringLiteral("tables")).toObject()
                                    .value(QStringLiteral("GridEvents(2)")).toObject();
        const QJsonArray cells = log.value(QStringLiteral("cells")).toArray();
        const int rows = log.value(QStringLiteral("rows")).toInt();
        QVERIFY2(rows >= 13, qPrintable(QString::number(rows)));
        QCOMPARE(cells.size(), rows);
        const QStringList expected = demoEventLines(rows - 1);
        for (int i = 1; i < rows; ++i) {
            QStringList row;
            for (const QJsonValue &v : cells.at(i).toArray())
                row.append(v.toString());
            QCOMPARE(row.join(u'\t'), expected.value(i - 1));
        }

        // The closing steps saved the team code.
        QFile settings(dir.filePath(QStringLiteral("webcast.dat")));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), QByteArray("20191108100410\r\n"));
    }

    void sigtermRunsTheClosingSteps()
    {
        QTemporaryDir dir;
        const QString dump = dir.filePath(QStringLiteral("state.json"));
        QProcess p;
        p.start(program(), {QStringLiteral("--demo"), QStringLiteral("--workdir"), dir.path(),
                            QStringLiteral("--team"), QStringLiteral("12345678901234"),
                            QStringLiteral("--dump-state"), dump});
        QVERIFY(p.waitForStarted());
        // The wrong code leads to the prompt; the program must still close cleanly.
        QTest::qWait(1500);
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QFile::exists(dump));
        QFile settings(dir.filePath(QStringLiteral("webcast.dat")));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), QByteArray("12345678901234\r\n"));
    }

    void playByPlayExport()
    {
        QProcess p;
        p.start(program(), {QStringLiteral("--play-by-play"),
                            QStringLiteral(AMBREVION_TEST_DATA "/reports/demo_game.dat"),
                            QStringLiteral("--feed"), QStringLiteral(AMBREVION_TEST_DATA "/reports/demo_feed.txt")});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        QFile golden(QStringLiteral(AMBREVION_TEST_DATA "/reports/demo_play_by_play.txt"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QCOMPARE(p.readAllStandardOutput(), golden.readAll());

        QProcess missing;
        missing.start(program(), {QStringLiteral("--play-by-play"), QStringLiteral("/nonexistent/game.dat")});
        QVERIFY(missing.waitForFinished(20000));
        QCOMPARE(missing.exitCode(), 2);
        QVERIFY(!missing.readAllStandardError().isEmpty());
        QVERIFY(missing.readAllStandardOutput().isEmpty());
    }

    void helpListsTheAutomationOptions()
    {
        QProcess p;
        p.start(program(), {QStringLiteral("--help")});
        QVERIFY(p.waitForFinished(20000));
        const QByteArray help = p.readAllStandardOutput();
        for (const char *option : {"--dump-state", "--exit-after", "--demo", "--server", "--team",
                                   "--workdir", "--play-by-play"})
            QVERIFY2(help.contains(option), option);
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
