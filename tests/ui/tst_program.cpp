// The program as a user or a script starts it: the demo game with the state
// dump, closing by time-out and by SIGTERM, and the play-by-play export.
#include "base/demo_game.h"
#include "base/version.h"
#include "demo/webcast_server.h"
#include "format/recording.h"
#include "support/state_dump_reader.h"
#include "support/webcast_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace amb;

namespace {

// The program from the build folder, so that an installed copy is never the one tested.
QString program()
{
    return QStringLiteral(AMBREVION_BINARY_DIR "/ambrevion");
}

// Skips the first two lines of the log, which are not events, and returns up to count lines after
// them without their CR. A count of 3 gives the file's third to fifth line; a count beyond the end
// gives what is there. If the file ends with a line break, the last entry is then an empty string.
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

// The scores of the demo game's event rows, in order.
QList<std::pair<int, int>> demoScores()
{
    QList<std::pair<int, int>> scores;
    // The count is only a bound far above the length of the log, so all rows are read.
    for (const QString &line : demoEventLines(100000)) {
        const QStringList cells = line.split(u'\t');
        // Cells 7 and 8 hold the first and the second team's score. Shorter lines, such as the
        // empty one after the last line break, are left out, so the size of the list is also the
        // number of event rows.
        if (cells.size() > 8)
            scores.append({cells[7].toInt(), cells[8].toInt()});
    }
    return scores;
}

// A file that is missing or isn't valid JSON gives an empty object. The callers need no check of
// their own here: the values they look up next are then missing and their comparisons fail.
QJsonObject readJson(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

} // namespace

// Each test starts the built program as a child process and judges it from outside: by its exit
// code, its two output streams and the files it leaves. Tests that open the window or write files
// work in a temporary folder of their own, so no state passes from one test to the next. Two files
// tell how a run ended: the state dump as JSON, and webcast.dat with the team code, both written
// while the program closes. The export tests compare standard output with stored reference files
// or with figures worked out from the demo log.
class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    void demoWithStateDump()
    {
        QTemporaryDir dir;
        const QString dump = dir.filePath(QStringLiteral("state.json"));
        QProcess p;
        // The time-out ends the run after two seconds of play, through the same closing steps that
        // write the dump and the settings.
        p.start(program(), {QStringLiteral("--demo"), QStringLiteral("--workdir"), dir.path(),
                            QStringLiteral("--dump-state"), dump, QStringLiteral("--exit-after"),
                            QStringLiteral("2")});
        QVERIFY(p.waitForFinished(60000));
        // Checked apart from the exit code, since the code means nothing after a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);

        // The result holds either a dump or an error text, so it is tested before value() is taken
        // from it. A dump that was never written arrives here as an empty object.
        const Result<test::StateDump> readBack = test::StateDump::read(readJson(dump));
        QVERIFY2(readBack, qPrintable(readBack.error()));
        const test::StateDump &state = readBack.value();
        QCOMPARE(state.text(ctl::lblTeam_0), QStringLiteral("Fort Wayne Mad Ants"));
        QCOMPARE(state.text(ctl::lblTeam_1), QStringLiteral("Lakeland Magic"));
        QCOMPARE(state.text(ctl::lblVersion), QString::fromLatin1(kProgramVersion));
        QVERIFY(state.caption.startsWith(QLatin1String("Palocrest: ")));

        // Closing turned the poller off; playback was running.
        QCOMPARE(state.timer(ctl::Timer1), false);
        QCOMPARE(state.timer(ctl::Timer2), true);
        QCOMPARE(state.control(ctl::cmdCancel).tag, QString());

        // The event log holds the recording's first events, row i = event i.
        const test::DumpedTable &log = state.table(TableId::EventLog);
        // Row 0 holds no event, so 13 rows mean that at least 12 events were shown within the two
        // seconds.
        QVERIFY2(log.rows >= 13, qPrintable(QString::number(log.rows)));
        QCOMPARE(log.cells.size(), log.rows);
        // How many events are in the table depends on the timing, so the expected lines are cut to
        // what was dumped. Row 1 belongs to the first event, which is entry 0 of this list.
        // value() gives an empty string past the end, so a table that is too long fails the
        // comparison instead of reading out of bounds.
        const QStringList expected = demoEventLines(log.rows - 1);
        for (int i = 1; i < log.rows; ++i)
            QCOMPARE(log.cells.at(i).join(u'\t'), expected.value(i - 1));

        // The closing steps saved the team code.
        QFile settings(dir.filePath(QStringLiteral("webcast.dat")));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        // The code of the first game, ended by CR LF. The comparison is on bytes, so a change of
        // line end would show here.
        QCOMPARE(settings.readAll(), QByteArray("20191108100410\r\n"));

        // The demo follows three games, the first on show and under way.
        const QJsonArray games = readJson(dump).value(QStringLiteral("games")).toArray();
        QCOMPARE(games.size(), 3);
        // The order matters: the game at index 0 is the one that has to be on show.
        const QStringList codes = {QStringLiteral("20191108100410"),
                                   QStringLiteral("20191108100420"),
                                   QStringLiteral("20191108100430")};
        for (int i = 0; i < 3; ++i) {
            const QJsonObject game = games[i].toObject();
            QCOMPARE(game.value(QStringLiteral("code")).toString(), codes[i]);
            QCOMPARE(game.value(QStringLiteral("shown")).toBool(), i == 0);
            // A missing score or one written as a string fails here; the value itself depends on
            // how far the game has come.
            QVERIFY(game.value(QStringLiteral("firstScore")).isDouble());
            QVERIFY(game.value(QStringLiteral("secondScore")).isDouble());
            const QString status = game.value(QStringLiteral("status")).toString();
            // The two games not on show may not have begun yet. Only the first one must be live,
            // which is checked after the loop.
            QVERIFY2(QStringList({QStringLiteral("live"), QStringLiteral("not started")})
                         .contains(status),
                     qPrintable(status));
        }
        // The list and the window's labels are filled separately in the dump, so the names of the
        // shown game have to agree between them.
        const QJsonObject shown = games[0].toObject();
        QCOMPARE(shown.value(QStringLiteral("first")).toString(), state.text(ctl::lblTeam_0));
        QCOMPARE(shown.value(QStringLiteral("second")).toString(), state.text(ctl::lblTeam_1));
        QCOMPARE(shown.value(QStringLiteral("status")).toString(), QStringLiteral("live"));
    }

    // --team given twice: both games followed in that order, the first on
    // show (here two of the demo's codes, the later one first).
    void teamCodesInTheirOrder()
    {
        QTemporaryDir dir;
        const QString dump = dir.filePath(QStringLiteral("state.json"));
        QProcess p;
        // The third code comes before the first one, so a program that sorted the codes or kept
        // the demo's own order would fail. With two codes given, the demo's second game must not
        // be followed either.
        p.start(program(), {QStringLiteral("--demo"), QStringLiteral("--workdir"), dir.path(),
                            QStringLiteral("--team"), QString::fromLatin1(kDemoThirdCode),
                            QStringLiteral("--team"), QString::fromLatin1(kDemoTeamCode),
                            QStringLiteral("--dump-state"), dump, QStringLiteral("--exit-after"),
                            QStringLiteral("2")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QJsonArray games = readJson(dump).value(QStringLiteral("games")).toArray();
        QCOMPARE(games.size(), 2);
        QCOMPARE(games[0].toObject().value(QStringLiteral("code")).toString(),
                 QString::fromLatin1(kDemoThirdCode));
        QVERIFY(games[0].toObject().value(QStringLiteral("shown")).toBool());
        QCOMPARE(games[1].toObject().value(QStringLiteral("code")).toString(),
                 QString::fromLatin1(kDemoTeamCode));
        QFile settings(dir.filePath(QStringLiteral("webcast.dat")));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        // Only one code is saved although two were given: that of the game on show.
        QCOMPARE(settings.readAll().trimmed(), QByteArray(kDemoThirdCode));
    }

    void sigtermRunsTheClosingSteps()
    {
        QTemporaryDir dir;
        const QString dump = dir.filePath(QStringLiteral("state.json"));
        QProcess p;
        // No --exit-after here: the signal alone has to end the program. The code is none of the
        // demo's three.
        p.start(program(), {QStringLiteral("--demo"), QStringLiteral("--workdir"), dir.path(),
                            QStringLiteral("--team"), QStringLiteral("12345678901234"),
                            QStringLiteral("--dump-state"), dump});
        // Must come before the kill: processId() is 0 until the process has started, and kill()
        // with 0 would send the signal to the test's own process group.
        QVERIFY(p.waitForStarted());
        // The wrong code leads to the message box once the pictures are in
        // (the logo is the last); the program must still close cleanly.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("livelogo.bmp"))),
                                 20000);
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        // The dump is written on this way out too, so the signal takes the full closing path and
        // doesn't just stop the process.
        QVERIFY(QFile::exists(dump));
        QFile settings(dir.filePath(QStringLiteral("webcast.dat")));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        // The code is saved as it was given, although no game belongs to it.
        QCOMPARE(settings.readAll(), QByteArray("12345678901234\r\n"));
    }

    // The last row of the fault suite, which needs the program itself: SIGTERM
    // while the live feed stalls ends the program at once, cleanly.
    void sigtermDuringStall()
    {
        QTemporaryDir dir;
        std::unique_ptr<test::FaultyWebcastServer> server = test::startServer();
        const QString feed = WebcastServer::liveFeedPath(server->teamCode());
        // Set before the program starts, so that its first request for the feed already stalls.
        // Five minutes is far longer than the 20 seconds allowed below: a program that waited for
        // the answer before closing would fail the test.
        server->setFault(feed, test::FaultyWebcastServer::Fault::Stall, std::chrono::minutes(5));
        QProcess p;
        p.start(program(),
                {QStringLiteral("--server"), server->baseUrl(), QStringLiteral("--workdir"),
                 dir.path(), QStringLiteral("--team"), server->teamCode()});
        QVERIFY(p.waitForStarted());
        // Once the server has counted a request for the feed, the program is known to be waiting
        // for it. A signal sent earlier would test an ordinary close.
        QTRY_VERIFY_WITH_TIMEOUT(server->requestCount(feed) > 0, 20000);
        ::kill(pid_t(p.processId()), SIGTERM);
        // This form of waiting keeps the test's own event loop running, which waitForFinished()
        // would not do.
        QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, 20000);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QFile settings(dir.filePath(QStringLiteral("webcast.dat")));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), server->teamCode().toLatin1() + "\r\n");
    }

    // Writes the listing to standard output without a time-out or a signal, and compares it byte
    // for byte with the stored one, line ends included. The second run covers a log that doesn't
    // exist: exit code 2, a message on standard error and nothing on standard output, so that a
    // script which redirects the output doesn't take an error text for a listing.
    void playByPlayExport()
    {
        QProcess p;
        p.start(program(), {QStringLiteral("--play-by-play"),
                            QStringLiteral(AMBREVION_SOURCE_DIR "/src/demo/games/demo/game.dat"),
                            QStringLiteral("--feed"),
                            QStringLiteral(AMBREVION_TEST_DATA "/reports/demo_feed.txt")});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        QFile golden(QStringLiteral(AMBREVION_TEST_DATA "/reports/demo_play_by_play.txt"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QCOMPARE(p.readAllStandardOutput(), golden.readAll());

        QProcess missing;
        missing.start(program(),
                      {QStringLiteral("--play-by-play"), QStringLiteral("/nonexistent/game.dat")});
        QVERIFY(missing.waitForFinished(20000));
        QCOMPARE(missing.exitCode(), 2);
        QVERIFY(!missing.readAllStandardError().isEmpty());
        QVERIFY(missing.readAllStandardOutput().isEmpty());
    }

    // Both formats are made from the same log and feed, so the two reference files show the same
    // figures and have to be renewed together when the demo data changes.
    void boxScoreExport_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("golden");
        QTest::newRow("text") << QStringLiteral("text") << QStringLiteral("demo_box_score.txt");
        QTest::newRow("csv") << QStringLiteral("csv") << QStringLiteral("demo_box_score.csv");
    }
    void boxScoreExport()
    {
        QFETCH(QString, format);
        QFETCH(QString, golden);
        QProcess p;
        p.start(program(), {QStringLiteral("--box-score"),
                            QStringLiteral(AMBREVION_SOURCE_DIR "/src/demo/games/demo/game.dat"),
                            QStringLiteral("--feed"),
                            QStringLiteral(AMBREVION_TEST_DATA "/reports/demo_feed.txt"),
                            QStringLiteral("--format"), format});
        QVERIFY(p.waitForFinished(20000));
        // Compared before the exit code, so that a failing run shows its message in the test's
        // output.
        QCOMPARE(p.readAllStandardError(), QByteArray());
        QCOMPARE(p.exitCode(), 0);
        QFile expected(QStringLiteral(AMBREVION_TEST_DATA "/reports/") + golden);
        QVERIFY(expected.open(QIODevice::ReadOnly));
        QCOMPARE(p.readAllStandardOutput(), expected.readAll());
    }

    // Code 2 stands for arguments or input files that can't be used, and then no page is written.
    // Code 1 stands for a page that was written but has no player statistics.
    void boxScoreExitCodes_data()
    {
        const QString game = QStringLiteral(AMBREVION_SOURCE_DIR "/src/demo/games/demo/game.dat");
        const QString feed = QStringLiteral(AMBREVION_TEST_DATA "/reports/demo_feed.txt");
        const QString html = QStringLiteral(AMBREVION_TEST_DATA "/reports/html_page.txt");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("writesPage");
        QTest::newRow("log missing")
            << QStringList{QStringLiteral("/nonexistent/game.dat"), QStringLiteral("--feed"), feed}
            << 2 << false;
        QTest::newRow("feed missing")
            << QStringList{game, QStringLiteral("--feed"), QStringLiteral("/nonexistent/f.txt")}
            << 2 << false;
        // The log alone is not enough for a box score, unlike for the game story, which does
        // without a feed.
        QTest::newRow("no --feed") << QStringList{game} << 2 << false;
        QTest::newRow("log is an HTML page")
            << QStringList{html, QStringLiteral("--feed"), feed} << 2 << false;
        QTest::newRow("unknown format")
            << QStringList{game, QStringLiteral("--feed"), feed, QStringLiteral("--format"),
                           QStringLiteral("xls")}
            << 2 << false;
        // One file serves two rows: given as the log and given as the feed, it must be refused
        // both times.
        const QString other = QStringLiteral(AMBREVION_TEST_DATA "/reports/not_a_game.txt");
        QTest::newRow("log is not a game log")
            << QStringList{other, QStringLiteral("--feed"), feed} << 2 << false;
        QTest::newRow("feed is not a live feed")
            << QStringList{game, QStringLiteral("--feed"), other} << 2 << false;
        // A feed without stat blocks: the page says so, and the status tells.
        QTest::newRow("feed without stat tables")
            << QStringList{game, QStringLiteral("--feed"),
                           QStringLiteral(AMBREVION_TEST_DATA "/reports/feed_without_stats.txt")}
            << 1 << true;
    }
    void boxScoreExitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(bool, writesPage);
        QProcess p;
        // The option goes first, so that the first entry of each row, the log, becomes its value.
        p.start(program(), QStringList{QStringLiteral("--box-score")} + arguments);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), exitCode);
        // Holds for the row with code 1 as well: the page goes to standard output and the remark
        // to standard error.
        QVERIFY(!p.readAllStandardError().isEmpty());
        const QByteArray out = p.readAllStandardOutput();
        // Tests both directions at once: a page where one is due, and no output at all in the
        // other rows.
        QCOMPARE(!out.isEmpty(), writesPage);
        if (writesPage)
            QVERIFY(out.contains("No player statistics in this table yet."));
    }

    // The JSON story of the demo game against its log read here: one flow
    // entry per change of score, the last the final score, and the second
    // team's largest lead.
    void gameStoryJson()
    {
        QProcess p;
        p.start(program(), {QStringLiteral("--game-story"),
                            QStringLiteral(AMBREVION_SOURCE_DIR "/src/demo/games/demo/game.dat"),
                            QStringLiteral("--feed"),
                            QStringLiteral(AMBREVION_TEST_DATA "/reports/demo_feed.txt"),
                            QStringLiteral("--format"), QStringLiteral("json")});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.readAllStandardError(), QByteArray());
        QCOMPARE(p.exitCode(), 0);
        // Output that isn't valid JSON gives an empty object, which fails at the first team name.
        const QJsonObject story = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        QCOMPARE(story.value(QStringLiteral("first")).toString(),
                 QStringLiteral("Fort Wayne Mad Ants"));
        QCOMPARE(story.value(QStringLiteral("second")).toString(),
                 QStringLiteral("Lakeland Magic"));

        // Counts from 0-0, as the program has to: an event that leaves the score alone adds
        // nothing. For the rows 0-0, 2-0, 2-0, 2-3 this gives two changes and a largest lead of 1
        // for the second team. The lead starts at 0, so it stays 0 if that team is never ahead.
        int changes = 0;
        int secondLead = 0;
        std::pair<int, int> before{0, 0};
        for (const auto &score : demoScores()) {
            changes += score != before ? 1 : 0;
            secondLead = std::max(secondLead, score.second - score.first);
            before = score;
        }
        const QJsonArray flow = story.value(QStringLiteral("flow")).toArray();
        // Has to hold before the last entry is taken: it shows that the list is as long as the log
        // demands.
        QCOMPARE(flow.size(), changes);
        // An entry is an array by position: a number, a string, then the first and the second
        // team's score.
        const QJsonArray last = flow.last().toArray();
        QVERIFY(last[0].isDouble());
        QVERIFY(last[1].isString());
        QCOMPARE(last[2].toInt(), 83);
        QCOMPARE(last[3].toInt(), 111);
        const QJsonObject lead = story.value(QStringLiteral("largestLead"))
                                     .toObject()
                                     .value(QStringLiteral("second"))
                                     .toObject();
        QCOMPARE(lead.value(QStringLiteral("points")).toInt(), secondLead);
        // These values are only checked for their type. The test works out no figures of its own
        // for them.
        QVERIFY(lead.value(QStringLiteral("period")).isDouble());
        QVERIFY(story.value(QStringLiteral("leadChanges")).isDouble());
        QVERIFY(story.value(QStringLiteral("ties")).isDouble());
        // The last key moment has to be the end of the game: a period end that points at the last
        // event row. Rows count from 1 here, so its number equals the number of event rows.
        const QJsonObject end =
            story.value(QStringLiteral("keyMoments")).toArray().last().toObject();
        QCOMPARE(end.value(QStringLiteral("kind")).toString(), QStringLiteral("periodEnd"));
        QCOMPARE(end.value(QStringLiteral("row")).toInt(), int(demoScores().size()));
        QCOMPARE(end.value(QStringLiteral("secondScore")).toInt(), 111);
        // A run is listed from 8 points on, so a shorter one in the list is an error. The team is
        // named by its side, "first" or "second", not by its name.
        for (const QJsonValue &run : story.value(QStringLiteral("runs")).toArray()) {
            const QJsonObject r = run.toObject();
            QVERIFY(r.value(QStringLiteral("points")).toInt() >= 8);
            QVERIFY(QStringList({QStringLiteral("first"), QStringLiteral("second")})
                        .contains(r.value(QStringLiteral("team")).toString()));
            QVERIFY(r.value(QStringLiteral("fromClock")).isString());
            QVERIFY(r.value(QStringLiteral("toPeriod")).isDouble());
        }
    }

    // The text: the final score first, then one line per key moment, the
    // last the end of the fourth period; without a feed the teams are
    // "first" and "second".
    void gameStoryText()
    {
        // Neither a feed nor a format is given: text is the default, and the names fall back to
        // the two sides.
        QProcess p;
        p.start(program(), {QStringLiteral("--game-story"),
                            QStringLiteral(AMBREVION_SOURCE_DIR "/src/demo/games/demo/game.dat")});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // The score line and the line for the end of the game can't be told apart from a story
        // without moments, so more than three lines are asked for.
        QVERIFY(lines.size() > 3);
        QCOMPARE(lines.first(), QStringLiteral("first 83, second 111"));
        // The number after "#" is that of the last event row, taken from the log and not written
        // out, so that it follows the demo data.
        const QString end =
            QStringLiteral("#%1 P4   0:00   83-111  End of period 4").arg(demoScores().size());
        // Runs of blanks are reduced to one on both sides, so the column widths may change without
        // breaking the test. On failure the line itself is printed.
        QVERIFY2(lines.last().simplified() == end.simplified(), qPrintable(lines.last()));
    }

    // Here too, code 2 stands for input or arguments that are refused. Code 1 is left for a chart
    // that was asked for correctly but can't be written.
    void gameStoryExitCodes_data()
    {
        const QString game = QStringLiteral(AMBREVION_SOURCE_DIR "/src/demo/games/demo/game.dat");
        const QString html = QStringLiteral(AMBREVION_TEST_DATA "/reports/html_page.txt");
        const QString other = QStringLiteral(AMBREVION_TEST_DATA "/reports/not_a_game.txt");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("log missing") << QStringList{QStringLiteral("/nonexistent/game.dat")} << 2;
        QTest::newRow("log is an HTML page") << QStringList{html} << 2;
        QTest::newRow("log is not a game log") << QStringList{other} << 2;
        QTest::newRow("feed missing")
            << QStringList{game, QStringLiteral("--feed"), QStringLiteral("/nonexistent/f.txt")}
            << 2;
        // CSV is a format of the box score only; the story has to refuse it.
        QTest::newRow("unknown format")
            << QStringList{game, QStringLiteral("--format"), QStringLiteral("csv")} << 2;
        QTest::newRow("unknown chart")
            << QStringList{game, QStringLiteral("--chart"), QStringLiteral("pie"),
                           QStringLiteral("--output"), QStringLiteral("/tmp/x.png")}
            << 2;
        // A chart needs a file to go to, so --chart without --output is an error and not a chart
        // on standard output.
        QTest::newRow("chart without output")
            << QStringList{game, QStringLiteral("--chart"), QStringLiteral("flow")} << 2;
        // The chart name and the log are good, so only the missing folder can make this run fail.
        QTest::newRow("chart not writable")
            << QStringList{game, QStringLiteral("--chart"), QStringLiteral("shots"),
                           QStringLiteral("--output"), QStringLiteral("/nonexistent/shots.png")}
            << 1;
    }
    void gameStoryExitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QProcess p;
        p.start(program(), QStringList{QStringLiteral("--game-story")} + arguments);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), exitCode);
        QVERIFY(!p.readAllStandardError().isEmpty());
        // Unlike with the box score, no row here may write to standard output, not even the one
        // with code 1.
        QVERIFY(p.readAllStandardOutput().isEmpty());
    }

    // Each chart is made in both file types. The run names no type apart from the file's suffix,
    // so the suffix has to choose it.
    void gameStoryChart_data()
    {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("flow, PNG") << QStringLiteral("flow") << QStringLiteral(".png");
        QTest::newRow("shots, PNG") << QStringLiteral("shots") << QStringLiteral(".png");
        QTest::newRow("flow, SVG") << QStringLiteral("flow") << QStringLiteral(".svg");
        QTest::newRow("shots, SVG") << QStringLiteral("shots") << QStringLiteral(".svg");
    }
    void gameStoryChart()
    {
        QFETCH(QString, chart);
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        const QString file = dir.filePath(chart + suffix);
        QProcess p;
        p.start(program(), {QStringLiteral("--game-story"),
                            QStringLiteral(AMBREVION_SOURCE_DIR "/src/demo/games/demo/game.dat"),
                            QStringLiteral("--chart"), chart, QStringLiteral("--output"), file});
        QVERIFY(p.waitForFinished(20000));
        // The platform may warn about its runtime folder; the program says nothing.
        QVERIFY(!p.readAllStandardError().contains("ambrevion:"));
        QCOMPARE(p.exitCode(), 0);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // The SVG is checked as text, for its root element and a view box of 960 by 420. These are
        // the same measures as those of the PNG below, so both types show the same drawing area.
        if (suffix == u".svg") {
            QVERIFY(bytes.contains("<svg"));
            QVERIFY(bytes.contains("viewBox=\"0 0 960 420\""));
            return;
        }
        // Bytes that are no PNG give a null image of size 0 by 0, so this one line checks both the
        // type and the size.
        QCOMPARE(QImage::fromData(bytes, "PNG").size(), QSize(960, 420));
    }

    // A number option that is no number in range is refused before the
    // window opens: exit 2 and one line naming the option.
    void badNumbersAreRefused_data()
    {
        // The second column is the option that the message must name, so a run refused for some
        // other reason doesn't pass.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("option");
        QTest::newRow("negative --exit-after")
            << QStringList{QStringLiteral("--exit-after"), QStringLiteral("-5")}
            << QByteArray("--exit-after");
        QTest::newRow("--exit-after not a number")
            << QStringList{QStringLiteral("--exit-after"), QStringLiteral("soon")}
            << QByteArray("--exit-after");
        QTest::newRow("--demo-pace not a number")
            << QStringList{QStringLiteral("--demo"), QStringLiteral("--demo-pace"),
                           QStringLiteral("abc")}
            << QByteArray("--demo-pace");
        // Zero is a number but out of range: the pace must be above it.
        QTest::newRow("--demo-pace zero")
            << QStringList{QStringLiteral("--demo"), QStringLiteral("--demo-pace"),
                           QStringLiteral("0")}
            << QByteArray("--demo-pace");
    }
    void badNumbersAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, option);
        QTemporaryDir dir;
        QProcess p;
        p.start(program(), arguments + QStringList{QStringLiteral("--workdir"), dir.path()});
        // The rows for --demo-pace set no --exit-after, so a program that opened its window in
        // spite of the bad value would still be running when this wait ends.
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 2);
        const QByteArray err = p.readAllStandardError();
        // Looks for the beginning of the message, for example "ambrevion: invalid --exit-after",
        // and leaves the rest of the wording free.
        QVERIFY2(err.contains(QByteArray("ambrevion: invalid ").append(option)), err.constData());
    }

    // The program killed between two polls leaves a recording the demo
    // server replays; the viewer then follows that recording. The demo
    // follows three games: each records into a folder named by its code.
    void killedRecordingReplays()
    {
        // Has two halves: a recording run that is killed, then a second run that replays what was
        // left on disk. In between, the test loads the folder itself, so a broken recording is
        // told apart from a broken replay.
        QTemporaryDir dir;
        const QString folder =
            dir.filePath(QStringLiteral("recorded/") + QString::fromLatin1(kDemoTeamCode));
        const QString index = folder + QStringLiteral("/index.tsv");
        QProcess p;
        // No --team is given, so the demo follows its three games, and --record names the folder
        // above their own.
        p.start(program(), {QStringLiteral("--demo"), QStringLiteral("--demo-pace"),
                            QStringLiteral("20"), QStringLiteral("--workdir"), dir.path(),
                            QStringLiteral("--record"), dir.filePath(QStringLiteral("recorded"))});
        QVERIFY(p.waitForStarted());
        // Counts ended lines only, so a line still being written isn't included. As long as the
        // index doesn't exist the count is 0, which lets the wait below begin before the program
        // has made the folder.
        const auto indexLines = [&] {
            QFile f(index);
            return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
        };
        // Two lines have to be on disk before the kill, or the check for two publications below
        // would depend on chance.
        QTRY_VERIFY_WITH_TIMEOUT(indexLines() >= 2, 60000);
        ::kill(pid_t(p.processId()), SIGKILL);
        // SIGKILL can't be caught, so none of the closing steps run: the recording must be
        // complete on disk after each poll. The wait makes sure that nothing writes to the folder
        // while it is loaded.
        QVERIFY(p.waitForFinished(20000));

        Recording recording;
        const Status loaded = recording.load(folder);
        QVERIFY2(loaded, qPrintable(loaded.error()));
        QVERIFY(recording.publications().size() >= 2);
        QCOMPARE(recording.homeTeam(), QStringLiteral("Fort Wayne Mad Ants"));
        // For the other two games only the folder is asked for, since the wait above watched the
        // index of the first one alone.
        for (const char *other : {kDemoSecondCode, kDemoThirdCode})
            QVERIFY(QFile::exists(
                dir.filePath(QStringLiteral("recorded/") + QString::fromLatin1(other))));

        const QString dump = dir.filePath(QStringLiteral("replay.json"));
        QProcess replay;
        // The replay gets a working folder of its own, so its settings and pictures don't mix with
        // those of the killed run.
        replay.start(program(), {QStringLiteral("--demo"), QStringLiteral("--game"), folder,
                                 QStringLiteral("--workdir"), dir.filePath(QStringLiteral("w2")),
                                 QStringLiteral("--dump-state"), dump,
                                 QStringLiteral("--exit-after"), QStringLiteral("2")});
        QVERIFY(replay.waitForFinished(60000));
        QCOMPARE(replay.exitCode(), 0);
        const Result<test::StateDump> readBack = test::StateDump::read(readJson(dump));
        QVERIFY2(readBack, qPrintable(readBack.error()));
        const test::StateDump &state = readBack.value();
        QCOMPARE(state.text(ctl::lblTeam_0), QStringLiteral("Fort Wayne Mad Ants"));
        const test::DumpedTable &log = state.table(TableId::EventLog);
        // Row 0 is not an event, so 14 rows stand for 13 events. After two seconds the viewer has
        // to hold what the recording's first publication held, no more and no less.
        QCOMPARE(log.rows - 1, recording.publications().first().events);
    }

    // Where the local files go: the current folder from a shell, the
    // per-user data folder from the menu (--user-workdir), and --workdir
    // before either. The closing steps write webcast.dat there.
    void workingFolder_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder"); // below the test's temporary folder
        QTest::newRow("current folder") << QStringList{} << QStringLiteral("cwd");
        // XDG_DATA_HOME is set to the "data" folder below, and the program adds its own name to
        // it.
        QTest::newRow("per user") << QStringList{QStringLiteral("--user-workdir")}
                                  << QStringLiteral("data/ambrevion");
        // A relative --workdir counts from the current folder, which is "cwd" here. It wins
        // although --user-workdir stands before it.
        QTest::newRow("--workdir first")
            << QStringList{QStringLiteral("--user-workdir"), QStringLiteral("--workdir"),
                           QStringLiteral("given")}
            << QStringLiteral("cwd/given");
    }
    void workingFolder()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        QTemporaryDir dir;
        // Only the current folder is made beforehand. In the other two rows the program has to
        // make its folder itself, or the file looked for below can't exist.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("cwd")));
        // Starts from the real environment, because the child still needs the rest of it, and
        // replaces just the two folder variables. Without that the test would write to the data
        // and settings of whoever runs it.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.filePath(QStringLiteral("cwd")));
        // Port 1 refuses at once; the window is closed after a second.
        p.start(program(),
                arguments
                    + QStringList{QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:1/"),
                                  QStringLiteral("--team"), QStringLiteral("12345678901234"),
                                  QStringLiteral("--exit-after"), QStringLiteral("1")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);

        QFile settings(dir.filePath(folder + QStringLiteral("/webcast.dat")));
        // Prints the path on failure, since the folder is what differs between the rows.
        QVERIFY2(settings.open(QIODevice::ReadOnly), qPrintable(settings.fileName()));
        QCOMPARE(settings.readAll(), QByteArray("12345678901234\r\n"));
        // Nothing of the viewer's lands in any other of the folders.
        const QStringList places{QStringLiteral("cwd"), QStringLiteral("data/ambrevion"),
                                 QStringLiteral("cwd/given")};
        // Looks for the file directly in each folder, so "cwd" and "cwd/given" are two separate
        // places although one lies in the other.
        for (const QString &place : places) {
            if (place != folder)
                QVERIFY2(!QFile::exists(dir.filePath(place + QStringLiteral("/webcast.dat"))),
                         qPrintable(place));
        }
    }

    // Covers the options that scripts and the tests above rely on. The list is kept by hand: an
    // option that is renamed or dropped in the program fails here by name.
    void helpListsTheAutomationOptions()
    {
        QProcess p;
        p.start(program(), {QStringLiteral("--help")});
        QVERIFY(p.waitForFinished(20000));
        const QByteArray help = p.readAllStandardOutput();
        for (const char *option :
             {"--dump-state", "--exit-after", "--demo", "--server", "--team", "--workdir",
              "--play-by-play", "--box-score", "--format", "--record", "--notify", "--game",
              "--game-story", "--chart", "--output"})
            QVERIFY2(help.contains(option), option);
    }
};

// The windows belong to the child processes, so the test itself needs no GUI application; decoding
// a PNG with QImage works without one.
QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
