// The poll timer's tick, driven directly, with the whole viewer against the
// built-in server: cadence, Stop/Restart, recorded and live mode, failed
// polls, the court redraw counter, the wait for a running transfer and the
// local copy.
#include "app/viewer.h"
#include "court/court_view.h"
#include "demo/webcast_server.h"
#include "feed/feed_health.h"
#include "feed/feed_poller.h"
#include "feed/http_transfer.h"
#include "model/state_dump.h"
#include "playback/live_distance.h"
#include "playback/moment_on_show.h"
#include "support/fake_clock.h"
#include "support/fakes.h"
#include "support/viewer_rig.h"
#include "support/webcast_fixture.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace amb;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Fault = test::FaultyWebcastServer::Fault;

namespace {

struct Rig : test::ViewerRig {
    explicit Rig(double replaySeconds, const QString &recording = QString())
        : ViewerRig(replaySeconds, ServerClock::Viewers, recording)
    {
        make();
    }
    // The connection sequence, then the live indicator as playback would set it.
    void start(const QString &indicator = QStringLiteral("Live"))
    {
        QCoro::waitFor(viewer->start());
        QCOMPARE(state().caption(), QStringLiteral("Palocrest: Ready"));
        game().setAtLiveEnd(indicator == u"Live");
    }
    void tick() { QCoro::waitFor(viewer->tickTimer1()); }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            tick();
    }
    // The feed the server publishes at its current moment.
    QByteArray publishedFeed() const
    {
        return server->recording().liveFeed(server->currentPublication());
    }
};

QList<QByteArray> feedLines(const QByteArray &feed)
{
    return feed.split('\n');
}

QString lineOf(const QByteArray &feed, int n) // 1-based, without CR
{
    QByteArray line = feedLines(feed).value(n - 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLatin1(line);
}

// Lines 3 to 78 of the live feed in order: the scoreboard labels and the
// line score (the two possession-arrow lines are colours).
struct ScoreboardControl {
    ControlId id;
    bool colour = false;
};
QList<ScoreboardControl> scoreboardControls()
{
    QList<ScoreboardControl> c = {{ctl::lblScoreboard_0}, {ctl::lblScoreboard_1}};
    for (int k = 1; k <= 10; ++k)
        c << ScoreboardControl{ctl::lblName(k)} << ScoreboardControl{ctl::lblFoul(k - 1)}
          << ScoreboardControl{ctl::lblPts(k - 1)};
    c << ScoreboardControl{ctl::Label30_0} << ScoreboardControl{ctl::Label30_1}
      << ScoreboardControl{ctl::lblBonus_0, true} << ScoreboardControl{ctl::lblBonus_1, true}
      << ScoreboardControl{ctl::lblTime};
    for (int i = 0; i <= 4; ++i)
        c << ScoreboardControl{ctl::Label14(i)};
    c << ScoreboardControl{ctl::lblBonusText_0} << ScoreboardControl{ctl::lblBonusText_1}
      << ScoreboardControl{ctl::lblScoreboard_2} << ScoreboardControl{ctl::lblScoreboard_3}
      << ScoreboardControl{ctl::lblRunsScored};
    for (int i = 0; i <= 28; ++i)
        c << ScoreboardControl{ctl::txtRunsGiven(i)};
    return c;
}

QStringList tableLines(const GameTable &t)
{
    QStringList lines;
    for (int r = 0; r < t.rowCount(); ++r)
        lines << t.rowAsLine(r);
    return lines;
}

// Everything a poll may change in the window, plus the local copy.
struct Snapshot {
    QStringList labels;
    QStringList eventLog, statHome, statVisitor;
    QByteArray copy;
    bool operator==(const Snapshot &) const = default;
};

Snapshot snapshot(Rig &rig)
{
    WindowState &s = rig.state();
    Snapshot snap;
    for (int i = 0; i <= 3; ++i)
        snap.labels << s.text(ctl::lblTeam(i));
    for (const ScoreboardControl &c : scoreboardControls()) {
        if (c.colour)
            snap.labels << QString::number(s.get(c.id).fore, 16);
        else
            snap.labels << s.text(c.id);
    }
    snap.eventLog = tableLines(s.eventLog());
    snap.statHome = tableLines(s.statHome());
    snap.statVisitor = tableLines(s.statVisitor());
    snap.copy = rig.copy();
    return snap;
}

// The event lines of a recording's full log at publication i (row i of the
// event log must hold line i).
QStringList recordedEvents(const WebcastServer &server, int publication)
{
    return test::recordedEvents(server.recording(), publication);
}

void compareEventLog(Rig &rig, const QStringList &expected)
{
    const GameTable &log = rig.state().eventLog();
    QCOMPARE(log.rowCount(), expected.size() + 1);
    for (int row = 1; row < log.rowCount(); ++row)
        QCOMPARE(log.rowAsLine(row), expected[row - 1]);
}

} // namespace

class TestFeedPoller : public QObject
{
    Q_OBJECT
private slots:
    void pollsAtFirstTickThenEveryTenth();
    void courtRedrawnAtPolls1_11_21();
    void stopStopsBothTimersAndRestartRunsWholeSequence();
    void stopDuringDownloadKeepsStopStatus();
    void stoppedPollLeavesThePollerUsable();
    void closesAfterItsTimeOnTheViewersClock();
    void liveAndRecordedMode_data();
    void liveAndRecordedMode();
    void failedPollKeepsLastGoodState_data();
    void failedPollKeepsLastGoodState();
    void waitsForRunningTransferAndDropsTicks();
    void localCopyIsReplacedWhole();
    void copyThatCannotBeWrittenStillFollowsTheGame();
    void eventLogFollowsTheDemoGame();
    void healthIndicatorFollowsThePolls();
    void behindLiveFollowsTheReplayAndTheFeed();
    void unchangedFeedAnsweredNotModifiedReadsAsTheSame();
    void feedStuckAtNotModifiedCatchesUpFromTheFullLog();
    void finishedGameAsksNoLogWhileUnchanged();
    void sameFeedIsTakenAgainOnlyOnceTheGameMoved();
};

void TestFeedPoller::pollsAtFirstTickThenEveryTenth()
{
    Rig rig(25);
    rig.start();
    WindowState &s = rig.state();
    QCOMPARE(s.updateRate(), QStringLiteral("10"));
    QCOMPARE(s.tag(ctl::lblSetTime), QStringLiteral("10")); // armed by the sequence
    const int before = rig.feedRequests();
    const bool heartbeat = s.isVisible(ctl::lblIndicator);
    QStringList captions;
    QObject::connect(&s, &WindowState::captionChanged, &s,
                     [&](const QString &c) { captions << c; });

    QList<int> pollTicks;
    for (int t = 1; t <= 31; ++t) {
        const int requests = rig.feedRequests();
        rig.tick();
        if (rig.feedRequests() != requests)
            pollTicks << t;
        if (t == 15)
            rig.viewer->changeVScroll(-1); // steps the playback delay, not the update rate
    }
    QCOMPARE(pollTicks, QList<int>({1, 11, 21, 31}));
    QCOMPARE(rig.feedRequests(), before + 4);
    QCOMPARE(s.updateRate(), QStringLiteral("10"));
    QCOMPARE(s.tag(ctl::lblSetTime), QStringLiteral("0")); // tick 31 polled
    rig.tick();
    QCOMPARE(s.tag(ctl::lblSetTime), QStringLiteral("1"));
    for (int poll = 0; poll < 4; ++poll)
        QCOMPARE(captions.mid(2 * poll, 2),
                 QStringList({u"Palocrest: Active."_s, u"Palocrest: Active"_s}));
    QCOMPARE(captions.size(), 8);
    QCOMPARE(s.caption(), QStringLiteral("Palocrest: Active"));
    // The first poll took the feed and toggled the heartbeat; the three
    // after it brought the same feed and left it alone.
    QCOMPARE(s.isVisible(ctl::lblIndicator), !heartbeat);
    QCOMPARE(rig.viewer->poller().pollCount(), 4);
}

void TestFeedPoller::courtRedrawnAtPolls1_11_21()
{
    Rig rig(25);
    rig.start();
    WindowState &s = rig.state();
    QCOMPARE(s.drawCourtCounter(), QString()); // counts as 0
    QSignalSpy redraws(&rig.viewer->courtView(), &CourtView::courtChanged);
    QList<int> redrawnAt;
    QStringList counters;
    for (int poll = 1; poll <= 22; ++poll) {
        const qsizetype before = redraws.size();
        rig.server->setReplayTime(25 + 10 * poll); // a new feed at every poll
        rig.ticks(poll == 1 ? 1 : 10);
        QCOMPARE(rig.viewer->poller().pollCount(), poll);
        if (redraws.size() != before)
            redrawnAt << poll;
        counters << s.drawCourtCounter();
    }
    QCOMPARE(redrawnAt, QList<int>({1, 11, 21}));
    QCOMPARE(counters.mid(0, 11), QStringList({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s,
                                               u"7"_s, u"8"_s, u"9"_s, u"0"_s, u"1"_s}));
    QCOMPARE(counters.last(), QStringLiteral("2"));
}

void TestFeedPoller::stopStopsBothTimersAndRestartRunsWholeSequence()
{
    Rig rig(25);
    rig.start();
    WindowState &s = rig.state();
    rig.tick(); // a first poll
    QCOMPARE(rig.viewer->poller().pollCount(), 1);

    rig.viewer->clickCancel(); // Stop
    QCOMPARE(s.tag(ctl::cmdCancel), QStringLiteral("Q"));
    QCOMPARE(s.text(ctl::cmdCancel), QStringLiteral("Restart"));
    QVERIFY(!s.timer1Enabled());
    QVERIFY(!s.timer2Enabled());
    QCOMPARE(s.status(), QStringLiteral("Uploaded Stopped.  Press [Reset] to restart"));

    // No tick runs while stopped: nothing counted, nothing fetched.
    const int requestsWhenStopped = int(rig.server->requestedPaths().size());
    const QString countdown = s.tag(ctl::lblSetTime);
    rig.ticks(25);
    QCOMPARE(int(rig.server->requestedPaths().size()), requestsWhenStopped);
    QCOMPARE(s.tag(ctl::lblSetTime), countdown);
    QCOMPARE(rig.viewer->poller().pollCount(), 1);

    // Restart: the whole sequence, pictures included, then the next poll.
    rig.server->setReplayTime(35);
    rig.viewer->clickCancel();
    QTRY_VERIFY(!rig.viewer->sequence().isRunning());
    QCOMPARE(s.tag(ctl::cmdCancel), QString());
    QCOMPARE(s.text(ctl::cmdCancel), QStringLiteral("Stop"));
    QVERIFY(s.timer1Enabled());
    QVERIFY(s.timer2Enabled());
    QCOMPARE(s.caption(), QStringLiteral("Palocrest: Ready"));
    QCOMPARE(s.eventLog().rowCount(), 25); // the full log reloaded at its new moment
    const QString code = rig.server->teamCode();
    QStringList sequencePaths = rig.server->requestedPaths().mid(requestsWhenStopped);
    for (const QString &p :
         {QStringLiteral("webcast/users.txt"), QStringLiteral("versions/zuzevodure.txt"),
          QStringLiteral("webcast/%1_home.bmp").arg(code),
          QStringLiteral("webcast/%1_visitor.bmp").arg(code), rig.feedPath(),
          WebcastServer::gameLogPath(code)})
        QVERIFY2(sequencePaths.contains(p), qPrintable(p));
    rig.tick();
    QCOMPARE(rig.viewer->poller().pollCount(), 2);
    QCOMPARE(rig.server->requestedPaths().size(), sequencePaths.size() + requestsWhenStopped + 1);
    QCOMPARE(rig.server->requestedPaths().last(), rig.feedPath());
}

void TestFeedPoller::stopDuringDownloadKeepsStopStatus()
{
    Rig rig(25);
    rig.start();
    rig.tick();
    const Snapshot good = snapshot(rig);
    rig.server->setReplayTime(35);
    rig.server->setFault(rig.feedPath(), Fault::Stall, 2s);
    rig.ticks(9);
    auto poll = rig.viewer->tickTimer1();
    QTRY_COMPARE(rig.feedRequests(), 3);
    rig.viewer->clickCancel(); // Stop while the feed downloads
    QCoro::waitFor(poll);
    QCOMPARE(rig.failures.value(0), QStringLiteral("Cancelled"));
    WindowState &s = rig.state();
    QCOMPARE(s.status(), QStringLiteral("Uploaded Stopped.  Press [Reset] to restart"));
    QVERIFY(snapshot(rig) == good);
}

// A poll ended by stop() must not leave the poller busy: the next tick that
// falls due polls again.
void TestFeedPoller::stoppedPollLeavesThePollerUsable()
{
    Rig rig(25);
    rig.start();
    FeedPoller &poller = rig.viewer->poller();
    rig.server->setFault(rig.feedPath(), Fault::Stall, 2s);
    const int before = rig.feedRequests();
    auto stalled = rig.viewer->tickTimer1();
    QTRY_COMPARE(rig.feedRequests(), before + 1);
    QVERIFY(poller.isBusy());
    poller.stop();
    QCoro::waitFor(stalled);
    QVERIFY(!poller.isBusy());

    rig.server->setFault(rig.feedPath(), Fault::None);
    rig.ticks(10);
    QCOMPARE(rig.feedRequests(), before + 2);
    QCOMPARE(poller.pollCount(), 1);
}

// The automation's time limit runs on the viewer's clock, then closes the
// window through its closing steps (the team code is saved).
void TestFeedPoller::closesAfterItsTimeOnTheViewersClock()
{
    Rig rig(25);
    rig.start();
    QSignalSpy quit(rig.viewer, &Viewer::quitRequested);
    rig.viewer->closeAfter(90s);
    rig.clock.advance(89'999ms);
    QCOMPARE(quit.count(), 0);
    rig.clock.advance(1ms);
    QCOMPARE(quit.count(), 1);
    QVERIFY(QFile::exists(rig.dir.filePath(QStringLiteral("webcast.dat"))));
}

void TestFeedPoller::liveAndRecordedMode_data()
{
    QTest::addColumn<QString>("indicator");
    QTest::newRow("recorded") << QStringLiteral("Rec");
    QTest::newRow("live") << QStringLiteral("Live");
}

void TestFeedPoller::liveAndRecordedMode()
{
    QFETCH(QString, indicator);
    Rig rig(25); // 20 events
    rig.start(indicator);
    const Snapshot before = snapshot(rig);
    rig.server->setReplayTime(35); // 24 events
    rig.tick();
    const QByteArray feed = rig.publishedFeed();
    const Snapshot after = snapshot(rig);
    WindowState &s = rig.state();

    // Both modes: team names and the new events.
    QCOMPARE(s.text(ctl::lblTeam_0), lineOf(feed, 1));
    QCOMPARE(s.text(ctl::lblTeam_3), lineOf(feed, 2));
    compareEventLog(rig, recordedEvents(*rig.server, rig.server->currentPublication()));
    QCOMPARE(s.eventLog().currentRow(), 24);

    const QList<ScoreboardControl> controls = scoreboardControls();
    // The feed names events the window has not shown yet: in both modes the
    // scoreboard, the line score and the stat tables wait for them.
    QCOMPARE(after.labels.mid(4), before.labels.mid(4));
    QCOMPARE(after.statHome, before.statHome);
    QCOMPARE(after.statVisitor, before.statVisitor);
    if (indicator == QLatin1String("Rec"))
        return;
    // Playback comes to the feed's last event at the live end: the feed's
    // own blocks are shown.
    showMoment(rig.game(), 24);
    for (int i = 0; i < controls.size(); ++i) {
        if (!controls[i].colour)
            QCOMPARE(s.text(controls[i].id), lineOf(feed, 3 + i));
    }
    QVERIFY(after.labels != before.labels);
    // Both stat blocks, row for row.
    const QList<QByteArray> lines = feedLines(feed);
    qsizetype at = lines.indexOf(QByteArrayLiteral("GRIDSTAT\r"));
    QVERIFY(at > 0);
    for (GameTable *stat : {&s.statHome(), &s.statVisitor()}) {
        int row = 0;
        for (++at; !lines[at].startsWith("GRIDSTATEND"); ++at, ++row) {
            const QString line = QString::fromLatin1(lines[at].chopped(1));
            QCOMPARE(stat->rowAsLine(row).section(u'\t', 0, int(line.count(u'\t'))), line);
        }
        QVERIFY(row > 5);
        QCOMPARE(stat->rowCount(), row);
        ++at; // the next block's GRIDSTAT
    }
}

void TestFeedPoller::failedPollKeepsLastGoodState_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("responseInfo");
    QTest::newRow("server stopped") << "stopped"
                                    << "Connection refused";
    QTest::newRow("HTTP 500") << "500"
                              << "HTTP 500 Internal Server Error";
    QTest::newRow("empty body") << "empty"
                                << "HTTP 200 OK (empty body)";
    QTest::newRow("HTML page") << "html"
                               << "HTTP 200 OK";
    QTest::newRow("stall beyond the idle bound") << "stall"
                                                 << "Timed out";
    QTest::newRow("body cut short") << "cut"
                                    << "";
}

void TestFeedPoller::failedPollKeepsLastGoodState()
{
    QFETCH(QString, failure);
    QFETCH(QString, responseInfo);

    // A small recording whose feed at 50 s is an HTML page served with 200.
    test::RecordingFixture fixture;
    fixture.feeds = {{30, 2}, {40, 3}, {50, 4}, {60, 5}};
    const QString folder = fixture.write();
    QVERIFY(!folder.isEmpty());
    {
        QFile html(folder + QStringLiteral("/feeds/0002.txt"));
        QVERIFY(html.open(QIODevice::WriteOnly));
        html.write("<!DOCTYPE html>\r\n<html><body>Service unavailable</body></html>\r\n");
    }
    Rig rig(40, folder);
    HttpTransfer::Limits limits;
    limits.idle = 300ms;
    rig.viewer->transfer().setLimits(limits);
    rig.start();
    rig.tick();
    WindowState &s = rig.state();
    QCOMPARE(s.eventLog().rowCount(), 4);
    QCOMPARE(s.text(ctl::lblScoreboard_0), QStringLiteral("4"));
    const Snapshot good = snapshot(rig);
    QCOMPARE(good.copy, fixture.feedText(3) + "\r\n");

    // The failing poll, at a moment whose feed would change the window.
    const quint16 port = rig.server->port();
    rig.server->setReplayTime(failure == QLatin1String("html") ? 50 : 60);
    if (failure == QLatin1String("stopped"))
        rig.server->stop();
    else if (failure == QLatin1String("500"))
        rig.server->setFault(rig.feedPath(), Fault::ServerError);
    else if (failure == QLatin1String("empty"))
        rig.server->setFault(rig.feedPath(), Fault::EmptyBody);
    else if (failure == QLatin1String("stall"))
        rig.server->setFault(rig.feedPath(), Fault::Stall, 60s);
    else if (failure == QLatin1String("cut"))
        rig.server->setFault(rig.feedPath(), Fault::CutShort);
    rig.ticks(9);
    const int requests = rig.feedRequests();
    auto poll = rig.viewer->tickTimer1();
    if (failure == QLatin1String("stall")) {
        QTRY_COMPARE(rig.feedRequests(), requests + 1);
        rig.clock.advance(300ms); // the idle bound
    }
    QCoro::waitFor(poll);
    QCOMPARE(rig.viewer->poller().pollCount(), 2);
    QVERIFY(snapshot(rig) == good);
    QCOMPARE(s.caption(), QStringLiteral("Palocrest: Active"));
    QCOMPARE(s.status(), rig.lastInfo);
    if (!responseInfo.isEmpty())
        QCOMPARE(s.status(), responseInfo);
    QVERIFY(!s.status().isEmpty());
    // The health indicator's reason is the ResponseInfo, or says the answer held no feed.
    const QString reason =
        failure == QLatin1String("html") ? QStringLiteral("Live Data Not Found") : s.status();
    QVERIFY2(s.get(ctl::lblFeedHealth).tip.endsWith(QStringLiteral("Last poll failed: ") + reason),
             qPrintable(s.get(ctl::lblFeedHealth).tip));

    // The next good poll goes on as always.
    rig.server->clearFaults();
    if (failure == QLatin1String("stopped"))
        QCOMPARE(rig.server->start(port).value(), rig.server->baseUrl());
    rig.server->setReplayTime(60);
    rig.ticks(10);
    QCOMPARE(rig.viewer->poller().pollCount(), 3);
    QCOMPARE(rig.copy(), fixture.feedText(5) + "\r\n");
    QCOMPARE(s.eventLog().rowCount(), 6);
    for (int row = 1; row <= 5; ++row)
        QCOMPARE(s.eventLog().rowAsLine(row),
                 QString::fromLatin1(test::RecordingFixture::eventLine(row)));
    QCOMPARE(s.text(ctl::lblTeam_1), fixture.visitor);
    // Its board waits for its event, then shows.
    QCOMPARE(s.text(ctl::lblScoreboard_0), QStringLiteral("4"));
    showMoment(rig.game(), 5);
    QCOMPARE(s.text(ctl::lblScoreboard_0), QStringLiteral("6"));
}

void TestFeedPoller::waitsForRunningTransferAndDropsTicks()
{
    Rig rig(25);
    rig.start();
    WindowState &s = rig.state();
    HttpTransfer &transfer = rig.viewer->transfer();
    const int before = rig.feedRequests();

    // Another action's transfer is still running when the poll falls due.
    rig.server->setFault(QStringLiteral("webcast/users.txt"), Fault::Stall, 1500ms);
    const QUrl users = rig.server->url(QStringLiteral("webcast/users.txt"));
    const int usersRequests = rig.server->requestCount(QStringLiteral("webcast/users.txt"));
    auto other = transfer.get(users);
    QTRY_COMPARE(rig.server->requestCount(QStringLiteral("webcast/users.txt")), usersRequests + 1);
    QVERIFY(transfer.stillExecuting());
    auto poll = rig.viewer->tickTimer1();
    QVERIFY(rig.viewer->poller().isBusy());
    QCOMPARE(rig.clock.nextAlarmIn(), 1000ms); // the poll's second, before the transfer's bounds
    const int alarms = rig.clock.pendingAlarms();
    QCOMPARE(s.caption(), QStringLiteral("Palocrest: Ready"));

    // Ticks falling due meanwhile are dropped: they end at once.
    for (int i = 0; i < 12; ++i)
        QVERIFY(rig.viewer->tickTimer1().isReady());
    QCOMPARE(s.tag(ctl::lblSetTime), QStringLiteral("0"));
    QCOMPARE(rig.clock.pendingAlarms(), alarms);

    // One dot a second (the stalled answer leaves the server at 1.5 s).
    rig.clock.advance(999ms);
    QCOMPARE(s.caption(), QStringLiteral("Palocrest: Ready"));
    rig.clock.advance(1ms);
    QCOMPARE(s.caption(), QStringLiteral("Palocrest: Ready."));
    rig.clock.advance(1000ms);
    QCOMPARE(s.caption(), QStringLiteral("Palocrest: Ready.."));
    QCOMPARE(rig.feedRequests(), before);
    QTRY_VERIFY(!transfer.stillExecuting());
    QVERIFY(QCoro::waitFor(other).text().contains(rig.server->teamCode()));
    QCOMPARE(rig.feedRequests(), before);

    // The second that ends with no transfer running: the poll goes on.
    rig.clock.advance(1000ms);
    QCoro::waitFor(poll);
    QCOMPARE(s.caption(), QStringLiteral("Palocrest: Active"));
    QCOMPARE(rig.feedRequests(), before + 1);
    QCOMPARE(s.caption(), QStringLiteral("Palocrest: Active"));
    QVERIFY(!rig.viewer->poller().isBusy());
    QCOMPARE(rig.viewer->poller().pollCount(), 1);

    // A tick falling due while the download itself runs is dropped too.
    rig.server->setFault(rig.feedPath(), Fault::Stall, 1000ms);
    rig.ticks(9);
    auto slowPoll = rig.viewer->tickTimer1();
    QTRY_COMPARE(rig.feedRequests(), before + 2);
    for (int i = 0; i < 12; ++i)
        QVERIFY(rig.viewer->tickTimer1().isReady());
    rig.clock.advance(1000ms); // the stall ends
    QCoro::waitFor(slowPoll);
    QCOMPARE(rig.feedRequests(), before + 2);
    QCOMPARE(rig.viewer->poller().pollCount(), 2);
    QCOMPARE(s.tag(ctl::lblSetTime), QStringLiteral("0"));
}

void TestFeedPoller::localCopyIsReplacedWhole()
{
    Rig rig(25);
    rig.start();
    rig.tick();
    const QByteArray first = rig.publishedFeed() + "\r\n";
    QCOMPARE(rig.copy(), first);

    // A reader holding the old copy keeps reading the old copy whole: the new
    // one replaces it instead of being written into it.
    QFile old(rig.copyPath());
    QVERIFY(old.open(QIODevice::ReadOnly));
    rig.server->setReplayTime(35);
    rig.ticks(10);
    const QByteArray second = rig.publishedFeed() + "\r\n";
    QVERIFY(second != first);
    QCOMPARE(rig.copy(), second);
    QCOMPARE(old.readAll(), first);
    // No temporary file is left beside the copies and their validators.
    QCOMPARE(
        QDir(rig.dir.path()).entryList({QStringLiteral("ambrevion*")}, QDir::Files | QDir::Hidden),
        QStringList({QStringLiteral("ambrevion-log.dat"),
                     QStringLiteral("ambrevion-log.dat.validators"),
                     QStringLiteral("ambrevion.dat"), QStringLiteral("ambrevion.dat.validators")}));
}

void TestFeedPoller::copyThatCannotBeWrittenStillFollowsTheGame()
{
    Rig rig(25);
    rig.start();
    rig.tick();
    const QByteArray first = rig.copy();
    QCOMPARE(first, rig.publishedFeed() + "\r\n");

    // The work folder stops taking new files (a full or read-only disk).
    const QString dir = rig.dir.path();
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    if (::geteuid() == 0)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir});
    auto unlock = qScopeGuard([&] {
        if (::geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir});
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (QFile probe(dir + QStringLiteral("/probe")); probe.open(QIODevice::WriteOnly)) {
        probe.close();
        probe.remove();
        QSKIP("this folder cannot be made read-only here");
    }

    rig.server->setReplayTime(35); // 24 events
    rig.ticks(10);
    QCOMPARE(rig.viewer->poller().pollCount(), 2);
    QCOMPARE(rig.copy(), first); // the old copy whole
    // A warning that names the folder.
    QVERIFY2(rig.state().status().startsWith(u"Cannot store the live feed in the folder "_s + dir),
             qPrintable(rig.state().status()));
    // The download itself was good: its events arrive all the same.
    compareEventLog(rig, recordedEvents(*rig.server, rig.server->currentPublication()));
    QCOMPARE(rig.state().text(ctl::lblScoreboard_0), lineOf(rig.publishedFeed(), 3));
}

void TestFeedPoller::eventLogFollowsTheDemoGame()
{
    Rig rig(25); // the full log at start holds 20 events
    rig.start(QStringLiteral("Rec"));
    const WebcastServer &server = *rig.server;
    const QStringList game =
        recordedEvents(server, int(server.recording().publications().size()) - 1);
    QCOMPARE(game.size(), server.recording().eventCount());

    // Moments one publication apart, then a jump of twelve (48 events, still
    // inside the feed's window of 50), then live mode.
    QList<double> moments;
    for (double t = 35; t <= 105; t += 10)
        moments << t;
    moments << 225 << 235 << 245;
    for (double t : moments) {
        rig.server->setReplayTime(t);
        if (t > 230)
            rig.game().setAtLiveEnd(true);
        rig.ticks(rig.game().updateCountdown() == 10 ? 1 : 10);
        const int events = server.recording().publications()[server.currentPublication()].events;
        QCOMPARE(rig.state().eventLog().rowCount(), events + 1);
        compareEventLog(rig, game.mid(0, events));
    }
    QCOMPARE(rig.viewer->poller().pollCount(), moments.size());
    QVERIFY(rig.state().eventLog().rowCount() > 100);
    // A feed that fills every row never sends for the full log again.
    QCOMPARE(server.requestCount(WebcastServer::gameLogPath(server.teamCode())), 1);
    QVERIFY(!rig.viewer->poller().healPending());
}

void TestFeedPoller::unchangedFeedAnsweredNotModifiedReadsAsTheSame()
{
    // Two viewers at the same moment of the game; the second one's server
    // never answers 304 (a stall of 0 ms is a normal answer that is never
    // a 304).
    Rig conditional(45);
    Rig plain(45);
    plain.server->setFault(plain.feedPath(), Fault::Stall, 0ms);
    conditional.start();
    plain.start();
    QList<int> statuses;
    connect(conditional.server.get(), &WebcastServer::requestServed, this,
            [&](const QString &path, int status) {
                if (path == conditional.feedPath())
                    statuses << status;
            });
    // The poll window after the start: the feed is unchanged since the
    // connection read it, then it changes.
    for (const double moment : {45.0, 45.0, 55.0}) {
        conditional.server->setReplayTime(moment);
        plain.server->setReplayTime(moment);
        conditional.ticks(10);
        plain.ticks(10);
        QCOMPARE(QJsonDocument(dumpState(conditional.state())).toJson(),
                 QJsonDocument(dumpState(plain.state())).toJson());
        QVERIFY(snapshot(conditional) == snapshot(plain));
    }
    QCOMPARE(statuses, (QList<int>{304, 304, 200}));
    QCOMPARE(conditional.viewer->poller().pollCount(), 3);
}

// A feed that has not changed is not taken again while the game stands
// where that poll left it; once something else moved the game (a playback
// tick writing an event's clock, say), the same feed is taken again.
void TestFeedPoller::sameFeedIsTakenAgainOnlyOnceTheGameMoved()
{
    Rig rig(45);
    rig.start();
    rig.ticks(10); // takes the feed
    const QString clock = rig.game().board().clock;
    QVERIFY(!clock.isEmpty());
    QSignalSpy changes(&rig.game(), &Game::changed);
    QSignalSpy polls(&rig.viewer->poller(), &FeedPoller::polled);
    rig.ticks(10);
    QCOMPARE(polls.size(), 1);
    for (const QList<QVariant> &change : changes) {
        const GameParts parts = change.at(0).value<GameChange>().parts;
        QVERIFY((parts & ~(GamePart::Countdown | GamePart::Health)) == GameParts());
    }

    rig.game().setClock(u"0:01"_s);
    rig.ticks(10);
    QCOMPARE(polls.size(), 2);
    QCOMPARE(rig.game().board().clock, clock);

    // A failure in between is over with the next good poll, the same feed
    // though it brings.
    const QString status = rig.state().status();
    rig.server->setFault(rig.feedPath(), Fault::ServerError);
    rig.ticks(10);
    QVERIFY2(rig.state().status().contains(u"500"_s), qPrintable(rig.state().status()));
    rig.server->clearFaults();
    rig.ticks(10);
    QCOMPARE(polls.size(), 4);
    QCOMPARE(rig.state().status(), status);
}

// The whole viewer on the stepped clock: polls every ten seconds against a
// server that has gone, the window's second-by-second refresh in between.
void TestFeedPoller::healthIndicatorFollowsThePolls()
{
    Rig rig(25);
    rig.start();
    rig.tick(); // the first poll, good
    WindowState &s = rig.state();
    const ControlId id = ctl::lblFeedHealth;
    QCOMPARE(s.text(id), QStringLiteral("Updated 0 s ago"));
    QCOMPARE(s.get(id).fore, kFeedHealthyColor);

    const quint16 port = rig.server->port();
    rig.server->stop();
    int second = 0;
    auto runTo = [&](int until) {
        for (; second < until; ++second) {
            rig.clock.advance(1s);
            rig.tick();
            rig.viewer->feedHealth().refresh();
        }
    };
    runTo(25);
    QCOMPARE(rig.viewer->poller().pollCount(), 3);
    QCOMPARE(s.text(id), QStringLiteral("No update for 25 s \u2014 Connection refused"));
    QCOMPARE(s.get(id).fore, kFeedWarningColor);
    QVERIFY(s.get(id).tip.startsWith(QStringLiteral("Last good update of the live feed at ")));
    runTo(80);
    QCOMPARE(s.text(id), QStringLiteral("No update for 1 min 20 s \u2014 Connection refused"));

    // The server is back: the next poll resets the indicator.
    QCOMPARE(rig.server->start(port).value(), rig.server->baseUrl());
    runTo(90);
    QCOMPARE(s.text(id), QStringLiteral("Updated 0 s ago"));
    QCOMPARE(s.get(id).fore, kFeedHealthyColor);
}

// "N behind live" beside the event number: set by the transport, kept up to
// date by the polls, gone at the live end.
void TestFeedPoller::feedStuckAtNotModifiedCatchesUpFromTheFullLog()
{
    // A server that answers 304 to every conditional request while the game
    // goes on (a validator it misreads, a cache gone stale).
    Rig rig(25); // 20 events
    rig.start(QStringLiteral("Rec"));
    const WebcastServer &server = *rig.server;
    const QString logPath = WebcastServer::gameLogPath(server.teamCode());
    QList<int> statuses;
    connect(rig.server.get(), &WebcastServer::requestServed, this,
            [&](const QString &path, int status) {
                if (path == rig.feedPath())
                    statuses << status;
            });
    rig.server->setFault(rig.feedPath(), Fault::NotModified);
    rig.server->setReplayTime(105);
    rig.tick();
    QCOMPARE(statuses, QList<int>{304});
    QCOMPARE(rig.state().eventLog().rowCount(), 21);
    const int logRequests = server.requestCount(logPath);

    // A minute of 304s: the full log is asked for, and it is ahead.
    rig.clock.advance(FeedPoller::kHealInterval);
    rig.ticks(10);
    QCOMPARE(statuses, (QList<int>{304, 304}));
    QCOMPARE(server.requestCount(logPath), logRequests + 1);
    const int events = server.recording().publications()[server.currentPublication()].events;
    QVERIFY(events > 20);
    QCOMPARE(rig.state().eventLog().rowCount(), events + 1);
    compareEventLog(rig, recordedEvents(server, server.currentPublication()).mid(0, events));

    // The feed is asked for unconditionally next: the whole answer comes.
    rig.ticks(10);
    QCOMPARE(statuses, (QList<int>{304, 304, 200}));
}

// At its final score a game rests: a long run of 304s asks for no log.
void TestFeedPoller::finishedGameAsksNoLogWhileUnchanged()
{
    Rig rig(25);
    rig.start(QStringLiteral("Rec"));
    const WebcastServer &server = *rig.server;
    const QString logPath = WebcastServer::gameLogPath(server.teamCode());
    rig.server->setReplayTime(1e6);
    rig.tick();
    QVERIFY(rig.viewer->game().isOver());
    rig.tick(); // the first 304
    const int feedRequests = server.requestCount(rig.feedPath());
    const int logRequests = server.requestCount(logPath);
    for (int minute = 0; minute < 3; ++minute) {
        rig.clock.advance(FeedPoller::kHealInterval);
        rig.ticks(10);
    }
    QCOMPARE(server.requestCount(rig.feedPath()), feedRequests + 3);
    QCOMPARE(server.requestCount(logPath), logRequests);
}

void TestFeedPoller::behindLiveFollowsTheReplayAndTheFeed()
{
    Rig rig(25); // 20 events
    rig.start(QStringLiteral("Rec"));
    WindowState &s = rig.state();
    const ControlId id = ctl::lblBehindLive;
    QVERIFY(!s.isVisible(id)); // no event on show yet

    rig.viewer->clickPlay(5); // Go to Top: event 1 of 20
    QVERIFY(s.isVisible(id));
    QCOMPARE(s.text(ctl::lblEventNo), QStringLiteral("1-20"));
    const int played = secondsOfPlayBetween(s.eventLog(), 1, 20);
    QVERIFY(played > 0);
    QCOMPARE(s.text(id), behindLiveText(19, played));

    // The log grows: the counter's last row and the figure move together.
    rig.server->setReplayTime(35); // 24 events
    rig.tick();
    QCOMPARE(s.eventLog().rowCount(), 25);
    QCOMPARE(s.text(ctl::lblEventNo), QStringLiteral("1-24"));
    QCOMPARE(s.text(id), behindLiveText(23, secondsOfPlayBetween(s.eventLog(), 1, 24)));

    rig.viewer->clickPlay(2); // Go to Live: the next tick jumps
    QCoro::Task<> jump = rig.viewer->tickTimer2();
    QCOMPARE(s.text(ctl::lblLive), QStringLiteral("Live"));
    QVERIFY(!s.isVisible(id));
    while (!jump.isReady() && rig.clock.advanceToNext()) {
    }
    QVERIFY(jump.isReady());
    QVERIFY(!s.isVisible(id));
}

QTEST_GUILESS_MAIN(TestFeedPoller)
#include "tst_feed_poller.moc"
