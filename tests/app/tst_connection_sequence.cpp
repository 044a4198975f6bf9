// The connection sequence over real HTTP against the built-in server.
#include "app/viewer.h"
#include "demo/webcast_server.h"
#include "feed/http_transfer.h"
#include "feed/settings_file.h"
#include "support/fake_clock.h"
#include "support/fakes.h"
#include "support/viewer_rig.h"
#include "support/webcast_fixture.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace amb;
using namespace std::chrono_literals;

namespace {

// The server keeps time of its own: its stalls never end unless stepped.
struct Rig : test::ViewerRig {
    explicit Rig(double replaySeconds = 25) // the third publication: 20 events
        : ViewerRig(replaySeconds, ServerClock::Own)
    {
    }
    // An empty base leaves the address that ViewerRig::make() works with; noServer() passes one
    // because it has stopped the server by then.
    Viewer &make(QString base = {})
    {
        return ViewerRig::make([&](Settings &s) {
            if (!base.isEmpty())
                s.serverBaseUrl = base;
        });
    }
    // Waits (on the event loop) until the run rests in its pause before the
    // next attempt: no transfer, one alarm. Returns the pause's length.
    Millis nextPause()
    {
        // Both conditions are needed. A waiting transfer has its own idle limit on this clock, so
        // an alarm alone could belong to it, and an idle transfer alone could be a moment between
        // two steps.
        const bool resting = QTest::qWaitFor(
            [&] { return !viewer->transfer().stillExecuting() && clock.pendingAlarms() == 1; },
            5000);
        // The wait above is bounded by 5 s of real time, since the fake clock stands still
        // meanwhile. When it runs out, the -1 differs from every pause the tests compare with.
        return resting ? clock.nextAlarmIn() : Millis(-1);
    }
};

} // namespace

// Qt Test runs each private slot as one test. Each builds its own Rig, so server faults, dialog
// answers and files do not carry over from one test to the next.
class TestConnectionSequence : public QObject
{
    Q_OBJECT
private slots:
    void happyPath()
    {
        Rig rig;
        Viewer &v = rig.make();
        // waitFor() turns the event loop until the task ends, so the whole sequence is over here
        // and the results below can be compared directly, without polling.
        QCoro::waitFor(v.start());
        WindowState &s = rig.state();
        QCOMPARE(s.text(ctl::lblTeam_0), QStringLiteral("Fort Wayne Mad Ants"));
        QCOMPARE(s.text(ctl::lblTeam_1), QStringLiteral("Lakeland Magic"));
        // Row 0 holds the column headings, so the 20 published events make 21 rows and the first
        // event is row 1.
        QCOMPARE(s.eventLog().rowCount(), 21);
        QCOMPARE(s.eventLog().cell(1, 3), QStringLiteral("Vic Law"));
        QCOMPARE(s.eventLog().cell(0, 2), QStringLiteral("Run"));
        QCOMPARE(s.eventsLeft().cell(0, 2), QStringLiteral("R"));
        // Only the heading row: no timer tick has run yet in this test.
        QCOMPARE(s.eventsLeft().rowCount(), 1);
        QCOMPARE(s.text(ctl::Label1_3), QStringLiteral("Home")); // marker "H"
        QCOMPARE(s.caption(), QStringLiteral("Palocrest: Ready"));
        QCOMPARE(s.status(), QStringLiteral("Enter [Team Code] to watch a different game"));
        QVERIFY(s.timer1Enabled());
        QVERIFY(s.timer2Enabled());
        QCOMPARE(s.stepDelay(), QStringLiteral("10000"));
        QCOMPARE(s.tag(ctl::lblSetTime), QStringLiteral("10"));
        QCOMPARE(s.adMode(), QStringLiteral("2"));
        QVERIFY(!s.get(ctl::PhotoHome_0).picture.isNull());
        QVERIFY(!s.get(ctl::PhotoVisitor_0).picture.isNull());
        QVERIFY(!s.get(ctl::Image2).picture.isNull());
        QVERIFY(!s.get(ctl::Photo).picture.isNull());
        QVERIFY(!s.isVisible(ctl::cmdUpdates)); // same version: no notice
        // The status line shows just its latest text, so texts that passed by during the run are
        // looked up in the rig's record of them.
        QVERIFY(rig.statuses.contains(QStringLiteral("Loading Game")));
        QVERIFY(rig.statuses.contains(QStringLiteral("Downloading ......")));
        QVERIFY(rig.dialogs.messages.isEmpty());
        QVERIFY(rig.dialogs.inputs.isEmpty());
        for (const char *file : {"home.bmp", "visitor.bmp", "ad1.bmp", "ad2.bmp", "livelogo.bmp"})
            QVERIFY2(QFile::exists(rig.dir.filePath(QString::fromLatin1(file))), file);
        QVERIFY(!v.transfer().stillExecuting());
    }

    void noServer()
    {
        Rig rig;
        // The address is taken while the server still runs. The viewer is then pointed at a port
        // where nobody listens, and the same port is used again below to bring the server back.
        const QString base = rig.server->baseUrl();
        rig.server->stop();
        Viewer &v = rig.make(base);
        QCoro::waitFor(v.start());
        WindowState &s = rig.state();
        QCOMPARE(
            s.status(),
            QStringLiteral(
                "Unable to connect to the Internet via HTTP.  Fix problem, then press Connect"));
        QCOMPARE(s.text(ctl::cmdUpdates), QStringLiteral("Connect"));
        QVERIFY(s.isVisible(ctl::cmdUpdates));
        QVERIFY(!s.timer1Enabled());
        // value(0) gives an empty string when nothing was recorded, so a missing failure shows as
        // a failed comparison instead of an out-of-range access.
        QCOMPARE(rig.failures.value(0), QStringLiteral("Connection refused"));
        // Whatever tab is open, the court says what failed, where, and what to do.
        QVERIFY(s.isVisible(ctl::lblConnectFailure));
        const QString failure = s.text(ctl::lblConnectFailure);
        for (const QString &part :
             {base, QStringLiteral("Connection refused"),
              QStringLiteral("Check the server address"), QStringLiteral("press Connect")})
            QVERIFY2(failure.contains(part), qPrintable(part));
        QCOMPARE(s.text(ctl::lblFeedHealth),
                 QStringLiteral("No update yet \u2014 Connection refused"));

        // The server comes back; Connect clears the failure.
        QCOMPARE(rig.server->start(quint16(QUrl(base).port())).value(), base);
        // The click returns before the new run is over, so the caption is polled while the event
        // loop carries the transfers.
        v.clickUpdates();
        QTRY_COMPARE(s.caption(), QStringLiteral("Palocrest: Ready"));
        QVERIFY(!s.isVisible(ctl::lblConnectFailure));
        QCOMPARE(s.text(ctl::lblFeedHealth), QStringLiteral("Updated 0 s ago"));
    }

    // A wrong team code, OK on the warning, then the prompt cancelled: the
    // window claims no work and says how to go on; a good code then runs.
    void wrongCodeThenCancelLeavesTheWindowIdle()
    {
        Rig rig;
        Viewer &v = rig.make();
        QCoro::waitFor(v.start());
        // The ticks put an event on the window first. Without them the check below that lblEvent
        // is empty would hold even if the failed run cleared nothing.
        QCoro::waitFor(v.tickTimer2());
        QCoro::waitFor(v.tickTimer2());
        WindowState &s = rig.state();
        QVERIFY(!s.text(ctl::lblEvent).isEmpty());

        rig.dialogs.answers = {QStringLiteral("12345")}; // the second prompt is cancelled
        // The path is prompt, failed run, warning, prompt: one message and two inputs. The result
        // is true although the second prompt was cancelled.
        const bool ran = QCoro::waitFor(v.sequence().teamCodePrompt());
        QVERIFY(ran);
        QCOMPARE(rig.dialogs.messages.size(), 1);
        QCOMPARE(rig.dialogs.inputs.size(), 2);
        // The rejected code stays in the state; cancelling does not bring back the code of the
        // game that was showing before.
        QCOMPARE(s.teamCode(), QStringLiteral("12345"));
        QCOMPARE(s.status(), QStringLiteral("Live Data Not Found"));
        QCOMPARE(s.caption(), WindowState::designCaption());
        QVERIFY(!s.timer1Enabled());
        QVERIFY(!s.timer2Enabled());
        QVERIFY(s.isVisible(ctl::Image1_0)); // the play picture: paused
        QVERIFY(!s.isVisible(ctl::Image1_1));
        QVERIFY(!s.isEnabled(ctl::cmdCancel));
        QCOMPARE(s.text(ctl::lblPlayer), QString());
        QCOMPARE(s.text(ctl::lblEvent), QString());
        QCOMPARE(s.text(ctl::Label1_0), QStringLiteral("Event"));
        QVERIFY(s.isVisible(ctl::lblConnectFailure));
        QVERIFY(s.text(ctl::lblConnectFailure).contains(QStringLiteral("12345")));
        QVERIFY(s.text(ctl::lblConnectFailure).contains(QStringLiteral("Team Code")));

        // One good answer is enough to recover from the idle window. The awaited prompt includes
        // the run it starts, so the caption is final when waitFor() returns, and the play picture
        // gives way to the other one.
        rig.dialogs.answers = {rig.code()};
        QCoro::waitFor(v.sequence().teamCodePrompt());
        QCOMPARE(s.caption(), QStringLiteral("Palocrest: Ready"));
        QVERIFY(s.isEnabled(ctl::cmdCancel));
        QVERIFY(!s.isVisible(ctl::lblConnectFailure));
        QVERIFY(s.isVisible(ctl::Image1_1));
    }

    void liveFeedMissing()
    {
        Rig rig;
        // The fault is set before start() so that the first request for the live feed already
        // meets it. No dialog answer is queued, which makes the prompt after the warning a
        // cancelled one.
        rig.server->setFault(WebcastServer::liveFeedPath(rig.code()),
                             test::FaultyWebcastServer::Fault::Missing);
        Viewer &v = rig.make();
        QCoro::waitFor(v.start());
        WindowState &s = rig.state();
        QCOMPARE(rig.dialogs.messages.size(), 1);
        QCOMPARE(rig.dialogs.messages[0].text,
                 QStringLiteral("Enter an active 14 digit [Team Code] to view live stats"));
        QCOMPARE(rig.dialogs.messages[0].title, QStringLiteral("WebCast not found on server"));
        QCOMPARE(rig.dialogs.messages[0].icon, MessageIcon::Warning);
        QCOMPARE(s.status(), QStringLiteral("Live Data Not Found"));
        QVERIFY(!s.timer1Enabled());
        QVERIFY(!s.timer2Enabled());
        QCOMPARE(s.eventLog().rowCount(), 1);
        // The prompt followed; cancelling it keeps the code.
        QCOMPARE(rig.dialogs.inputs.size(), 1);
        QCOMPARE(rig.dialogs.inputs[0].prompt,
                 QStringLiteral("Enter Customer Serial Number (Team Code)"));
        QCOMPARE(rig.dialogs.inputs[0].title, QStringLiteral("Find Game"));
        // The prompt offers the current code as its default, and the cancelled prompt's result
        // must not overwrite that code.
        QCOMPARE(rig.dialogs.inputs[0].defaultAnswer, rig.code());
        QCOMPARE(s.teamCode(), rig.code());
        // The run ends at the live feed: the full log comes later in the sequence and is not asked
        // for once the feed is missing.
        QCOMPARE(rig.server->requestCount(WebcastServer::gameLogPath(rig.code())), 0);
    }

    void fullLogMissing()
    {
        Rig rig;
        // A missing full log is no failure, unlike a missing live feed: the run goes on to Ready
        // with timer 1 enabled and the event log holding just its headings.
        rig.server->setFault(WebcastServer::gameLogPath(rig.code()),
                             test::FaultyWebcastServer::Fault::Missing);
        Viewer &v = rig.make();
        QCoro::waitFor(v.start());
        WindowState &s = rig.state();
        QVERIFY(rig.statuses.contains(QStringLiteral("Game not started yet")));
        QCOMPARE(rig.statuses.last(),
                 QStringLiteral("Enter [Team Code] to watch a different game"));
        QCOMPARE(s.caption(), QStringLiteral("Palocrest: Ready"));
        QCOMPARE(s.eventLog().rowCount(), 1);
        QVERIFY(s.timer1Enabled());
        // The first tick polls; the poller then fills the event log from the
        // live feed (its window holds the last 20 events, all of them).
        QCoro::waitFor(v.tickTimer1());
        QCOMPARE(s.eventLog().rowCount(), 21);
        QCOMPARE(s.eventLog().cell(1, 3), QStringLiteral("Vic Law"));
        QCOMPARE(s.caption(), QStringLiteral("Palocrest: Active"));
    }

    void stopDuringUsersFileWait()
    {
        Rig rig;
        rig.server->setFault(QStringLiteral("webcast/users.txt"),
                             test::FaultyWebcastServer::Fault::Stall, 3s);
        Viewer &v = rig.make();
        bool finished = false;
        // The closure needs a name that lives as long as the coroutine: captures stay in the
        // closure object, not in the coroutine's frame, so a temporary lambda would leave
        // `finished` dangling after the first suspension.
        auto run = [&]() -> QCoro::Task<> {
            co_await v.start();
            finished = true;
        };
        auto task = run();
        // The click must fall inside the wait, so the test first sees the request arrive at the
        // server. Clicking earlier would stop the run at some other step.
        QTRY_VERIFY(rig.server->requestCount(QStringLiteral("webcast/users.txt")) == 1);
        v.clickCancel();
        // The server's stall does not run out by itself, so finishing within 2 s of real time can
        // come only from the stop having broken off the transfer.
        QTRY_VERIFY_WITH_TIMEOUT(finished, 2000);
        WindowState &s = rig.state();
        QCOMPARE(s.status(), QStringLiteral("Uploaded Stopped.  Press [Reset] to restart"));
        QCOMPARE(s.text(ctl::cmdCancel), QStringLiteral("Restart"));
        QVERIFY(!s.timer1Enabled());
        QVERIFY(!s.timer2Enabled());
        QVERIFY(!v.transfer().stillExecuting());
        // The requested paths prove that the stop ended the sequence and not just the one
        // transfer: no picture and no .dat file was fetched before or after it.
        const QStringList paths = rig.server->requestedPaths();
        for (const QString &p : paths)
            QVERIFY2(!p.endsWith(QLatin1String(".bmp")) && !p.endsWith(QLatin1String(".dat")),
                     qPrintable(p));
    }

    void stalledServerFailsWithinItsBound()
    {
        Rig rig;
        const QString feed = WebcastServer::liveFeedPath(rig.code());
        rig.server->setFault(feed, test::FaultyWebcastServer::Fault::Stall, 60s);
        Viewer &v = rig.make();
        // The limit is measured on the rig's clock. With 300 ms here against a stall of 60 s, the
        // viewer's bound is what ends the attempt, and not the server.
        HttpTransfer::Limits limits;
        limits.idle = 300ms;
        v.transfer().setLimits(limits);
        auto task = v.start();
        QTRY_COMPARE(rig.server->requestCount(feed), 1);
        // The window answers while the transfer waits.
        int ticks = 0;
        // The heartbeat runs on real time while the rig's clock stands still. Ten ticks therefore
        // show a live event loop without bringing the transfer any closer to its timeout.
        QTimer heartbeat;
        QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++ticks; });
        heartbeat.start(1);
        QTRY_VERIFY(ticks >= 10);
        QVERIFY(v.transfer().stillExecuting());
        // The first attempt times out at the idle bound and the feed step is
        // tried again after a second.
        rig.clock.advance(300ms);
        QCOMPARE(rig.nextPause(), 1000ms);
        QCOMPARE(rig.failures.value(0), QStringLiteral("Timed out"));
        QVERIFY(rig.statuses.contains(QStringLiteral("Unable to connect to the Internet")));
        // Advancing by the whole pause sets off its alarm, and the second request for the same
        // feed shows that the step itself is repeated.
        rig.clock.advance(1000ms);
        QTRY_COMPARE(rig.server->requestCount(feed), 2);
        // The second attempt is stalled too. Here the stop takes effect without moving the clock,
        // because it hits a transfer and not a pause.
        v.clickCancel();
        QTRY_VERIFY(!v.sequence().isRunning());
    }

    void retryPausesGrowToTheLimit()
    {
        Rig rig;
        // An answer with status 200 but no content counts as a failed attempt, and it fails
        // without any clock time passing, so the alarms seen here are the pauses.
        rig.server->setFault(WebcastServer::liveFeedPath(rig.code()),
                             test::FaultyWebcastServer::Fault::EmptyBody);
        Viewer &v = rig.make();
        auto task = v.start();
        QList<Millis> pauses;
        // Each round waits for an attempt to fail, notes the pause and then skips exactly that
        // long, which starts the next attempt. The pauses double from 1 s to 16 s; the next would
        // be 32 s but is held at 30 s, and the seventh round shows that it stays there.
        for (int i = 0; i < 7; ++i) {
            pauses << rig.nextPause();
            rig.clock.advance(pauses.last());
        }
        QCOMPARE(pauses,
                 (QList<Millis>{1000ms, 2000ms, 4000ms, 8000ms, 16000ms, 30000ms, 30000ms}));
        // Meanwhile the court says what fails, where, and that the run keeps trying.
        QVERIFY(rig.state().isVisible(ctl::lblConnectFailure));
        const QString failure = rig.state().text(ctl::lblConnectFailure);
        for (const QString &part :
             {rig.code(), rig.server->baseUrl(), QStringLiteral("HTTP 200 OK (empty body)"),
              QStringLiteral("Trying again")})
            QVERIFY2(failure.contains(part), qPrintable(failure));
        // Stop during a pause ends the repetition when the pause is over.
        const Millis pause = rig.nextPause();
        v.clickCancel();
        // Still running after the click: the stop is noticed when the pause's alarm fires, so the
        // clock has to be advanced before the run can end.
        QVERIFY(v.sequence().isRunning());
        rig.clock.advance(pause);
        QTRY_VERIFY(!v.sequence().isRunning());
        QCOMPARE(rig.state().status(),
                 QStringLiteral("Uploaded Stopped.  Press [Reset] to restart"));
        QVERIFY(rig.state().text(ctl::lblConnectFailure).contains(QStringLiteral("Press Restart")));
        QCOMPARE(rig.server->requestCount(WebcastServer::gameLogPath(rig.code())), 0);
    }

    void settingsFileAndRestart()
    {
        Rig rig;
        QVERIFY(
            writeSettingsFile(rig.dir.filePath(QStringLiteral("webcast.dat")), rig.code()).ok());
        Viewer &v = rig.make();
        // A different code is put in memory first, so that finding the rig's code afterwards
        // proves that the file was read and won over it.
        v.state().setTeamCode(QStringLiteral("99999999999999"));
        QCoro::waitFor(v.start());
        QCOMPARE(v.state().teamCode(), rig.code()); // read from webcast.dat
        QCOMPARE(v.state().settingsReadMark(), QString::fromLatin1(kProgramVersion));

        // Stop, change the file, Restart: the file is not read again.
        v.clickCancel();
        QVERIFY(writeSettingsFile(rig.dir.filePath(QStringLiteral("webcast.dat")),
                                  QStringLiteral("11111111111111"))
                    .ok());
        // The first run has already fetched the picture, so the count is taken before the restart
        // and compared by its difference of one.
        const int homeFetches =
            rig.server->requestCount(QStringLiteral("webcast/%1_home.bmp").arg(rig.code()));
        v.clickCancel();
        QTRY_VERIFY(!v.sequence().isRunning());
        QCOMPARE(v.state().teamCode(), rig.code());
        QCOMPARE(v.state().text(ctl::cmdCancel), QStringLiteral("Stop"));
        QVERIFY(v.state().timer1Enabled());
        QVERIFY(v.state().timer2Enabled());
        QVERIFY(v.state().isVisible(ctl::Image1_1)); // playing
        // Restart ran the whole sequence again, pictures included.
        QCOMPARE(rig.server->requestCount(QStringLiteral("webcast/%1_home.bmp").arg(rig.code())),
                 homeFetches + 1);
    }

    void placeholderCodePromptsOnce()
    {
        Rig rig;
        QVERIFY(writeSettingsFile(rig.dir.filePath(QStringLiteral("webcast.dat")),
                                  QStringLiteral("00000000000000"))
                    .ok());
        Viewer &v = rig.make();
        // A single answer is queued. The run must take it from its one prompt and go on with it to
        // a full log, and a second prompt would show in the count of inputs.
        rig.dialogs.answers = {rig.code()};
        QCoro::waitFor(v.start());
        // Covers a run that goes on after start() has returned; the checks below need its final
        // state.
        QTRY_VERIFY(!v.sequence().isRunning());
        QCOMPARE(rig.dialogs.inputs.size(), 1);
        QCOMPARE(v.state().promptMark(), QStringLiteral("1"));
        QCOMPARE(v.state().teamCode(), rig.code());
        QCOMPARE(v.state().eventLog().rowCount(), 21);
        QCOMPARE(v.state().caption(), QStringLiteral("Palocrest: Ready"));
    }

    // A routine that nobody awaits ends with an exception: the status line
    // says so and the window goes on.
    void exceptionShowsInTheStatusLine()
    {
        Rig rig;
        Viewer &v = rig.make();
        QCoro::waitFor(v.start());
        // From here the fake prompt fails with an exception. clickTeamCode() hands no task back to
        // the test, so there is no awaiting caller to receive it and the status line is where it
        // has to appear.
        rig.dialogs.inputFails = true;
        v.clickTeamCode();
        QTRY_COMPARE(v.state().status(), QStringLiteral("Error: out of memory"));
        // The failed routine must leave no run marked as going on, otherwise the next click could
        // not start one.
        QVERIFY(!v.sequence().isRunning());

        rig.dialogs.inputFails = false;
        rig.dialogs.answers = {rig.code()};
        v.clickTeamCode();
        // Checked without turning the event loop: the fake dialog answers at once, so the run has
        // begun by the time the click returns.
        QVERIFY(v.sequence().isRunning()); // the answer starts a new run
        QTRY_VERIFY(!v.sequence().isRunning());
        QCOMPARE(v.state().caption(), QStringLiteral("Palocrest: Ready"));
        // The prompt that failed is counted as well, so two clicks make two inputs.
        QCOMPARE(rig.dialogs.inputs.size(), 2);
        QCOMPARE(v.state().eventLog().rowCount(), 21);
    }
};

// The tests read WindowState and use a fake for the dialogs, so an application without a GUI is
// enough; it still supplies the event loop that the HTTP transfers and timers need.
QTEST_GUILESS_MAIN(TestConnectionSequence)
#include "tst_connection_sequence.moc"
