// Several games followed at once on one server: each polls and keeps its
// own game; a code without a webcast and a feed that fails mid-way say so in
// their own row and leave the others alone; switching shows another game's
// viewer with no new download and keeps each game's place; notifications
// name their game; the list is remembered.
#include "app/viewer_app.h"
#include "feed/settings_file.h"
#include "playback/transport.h"
#include "support/viewer_rig.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {

// The demo game again, 250 s further on: at the rig's 25 s it shows the
// last seconds of the 1st period.
const QString kSecond = u"20191108100420"_s;
constexpr double kSecondOffset = 250;
// No webcast under this code.
const QString kMissing = u"20191108109999"_s;

struct Rig : test::ViewerRig {
    Rig()
        : ViewerRig(25)
    {
        server->addTeamCode(kSecond, kSecondOffset);
    }
    ViewerApp &build()
    {
        make([](Settings &s) { s.notifications = true; });
        app->setRealTimers(false);
        return *app;
    }
    // Every game's connection run; a game not on show then takes one tick
    // to its live end, whose shot ends on the clock.
    void startAll()
    {
        for (int i = 0; i < app->gameCount(); ++i)
            QCoro::waitFor(app->gameViewer(i).start());
        for (int step = 0; step < 300; ++step) {
            clock.advance(std::chrono::milliseconds(100));
            QCoreApplication::processEvents();
        }
    }
    // One poll of game `i`: the ten seconds of its update rate.
    void poll(int i)
    {
        for (int k = 0; k < 10; ++k)
            QCoro::waitFor(app->gameViewer(i).tickTimer1());
    }
    GameGlance row(int i) const { return app->glances()[i]; }
};

} // namespace

class TestFollowedGames : public QObject
{
    Q_OBJECT
private slots:
    void eachGameHasItsRow()
    {
        Rig rig;
        ViewerApp &app = rig.build();
        QVERIFY(app.follow(kSecond));
        QVERIFY(app.follow(kMissing));
        // Refused: twice the same game, a code that is no code.
        QVERIFY(!app.follow(kSecond));
        QVERIFY(!app.follow(u"../games"_s));
        QVERIFY(!app.follow(QString()));
        QCOMPARE(app.codes(), (QStringList{rig.code(), kSecond, kMissing}));
        rig.startAll();
        // The game on show replays from the top as it always did; a game
        // connected while another is on show waits at its live end.
        QVERIFY(!app.gameViewer(0).game().atLiveEnd());
        QVERIFY(app.gameViewer(1).game().atLiveEnd());
        QCOMPARE(app.gameViewer(1).game().board().teams[1].score, u"30"_s);
        for (int i = 0; i < 3; ++i)
            rig.poll(i);

        GameGlance first = rig.row(0);
        QCOMPARE(first.status, u"live"_s);
        QCOMPARE(first.first, u"Fort Wayne Mad Ants"_s);
        QCOMPARE(first.second, u"Lakeland Magic"_s);
        QCOMPARE(std::pair(first.firstScore, first.secondScore), std::pair(2, 3));
        QVERIFY(first.shown);
        const GameGlance second = rig.row(1);
        QCOMPARE(second.status, u"live"_s);
        QCOMPARE(std::pair(second.firstScore, second.secondScore), std::pair(22, 30));
        QCOMPARE(second.period, u"1"_s);
        QCOMPARE(second.clock, u"0:21"_s);
        QVERIFY(!second.shown);
        const GameGlance missing = rig.row(2);
        QCOMPARE(missing.status, u"not found"_s);
        QCOMPARE(missing.first, QString());
        // The game without a webcast asked nobody anything.
        QCOMPARE(rig.dialogs.messages.size(), 0);

        // The second game's feed fails from now on: its row says so, the
        // others go on, and its last good score stays.
        rig.server->setFault(WebcastServer::liveFeedPath(kSecond),
                             test::FaultyWebcastServer::Fault::ServerError);
        rig.server->setReplayTime(45);
        rig.poll(1);
        rig.poll(0);
        QCOMPARE(rig.row(1).status, u"failing"_s);
        QCOMPARE(rig.row(1).firstScore, 22);
        QCOMPARE(rig.row(0).status, u"live"_s);
        QCOMPARE(rig.row(2).status, u"not found"_s);
        // Shown, the failing game's own indicator tells why.
        app.showGame(1);
        QVERIFY(!rig.row(1).health.isEmpty());
        QVERIFY(app.viewer()
                    .state()
                    .get(ctl::lblFeedHealth)
                    .tip.endsWith(u"Last poll failed: "_s + rig.row(1).health));
        // Each game keeps its local files apart.
        QVERIFY(QFile::exists(rig.workDir + u"/ambrevion.dat"_s));
        QVERIFY(QFile::exists(rig.workDir + u"/games/"_s + kSecond + u"/ambrevion.dat"_s));
    }

    void switchingKeepsEachGamesPlace()
    {
        Rig rig;
        ViewerApp &app = rig.build();
        QVERIFY(app.follow(kSecond));
        rig.startAll();
        Viewer &first = app.gameViewer(0);
        Viewer &second = app.gameViewer(1);
        first.clickPlay(Transport::GoToTop);
        first.clickPlay(Transport::StepForward);
        first.clickPlay(Transport::StepForward);
        const int firstRow = first.game().shownRow();
        QCOMPARE(firstRow, 3);

        QSignalSpy shown(&app, &ViewerApp::shownChanged);
        const QStringList before = rig.server->requestedPaths();
        app.showGame(1);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(&app.viewer(), &second);
        QVERIFY(rig.row(1).shown && !rig.row(0).shown);
        // Shown from what the game already holds: no transfer started, and
        // the server asked nothing more.
        QVERIFY(!first.transfer().stillExecuting());
        QVERIFY(!second.transfer().stillExecuting());
        QCoreApplication::processEvents();
        QCOMPARE(rig.server->requestedPaths(), before);
        QCOMPARE(second.state().text(ctl::lblScoreboard_0), second.game().board().teams[0].score);
        QCOMPARE(readSettingsFile(QDir(rig.workDir).filePath(u"webcast.dat"_s)), kSecond);

        second.clickPlay(Transport::GoToTop);
        second.clickPlay(Transport::StepForward);
        app.showGame(0);
        QCOMPARE(&app.viewer(), &first);
        QCOMPARE(first.game().shownRow(), firstRow);
        QCOMPARE(second.game().shownRow(), 2);
        QCOMPARE(readSettingsFile(QDir(rig.workDir).filePath(u"webcast.dat"_s)), rig.code());

        // The second game on show and first in the list: closing keeps its
        // code, whatever the first game's own closing writes.
        app.showGame(1);
        app.moveGame(1, 0);
        QSignalSpy finished(&app, &ViewerApp::finished);
        app.viewer().closeWindow();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(readSettingsFile(QDir(rig.workDir).filePath(u"webcast.dat"_s)), kSecond);
    }

    // A game not on show counts its seconds to the next poll in one step: it
    // still polls every ten seconds, but its timer wakes once per poll.
    void gameNotOnShowWakesOncePerPoll()
    {
        Rig rig;
        ViewerApp &app = rig.build();
        QVERIFY(app.follow(kSecond));
        rig.startAll();
        int hiddenCounts = 0;
        connect(&app.gameViewer(1).game(), &Game::changed, this,
                [&](const GameChange &change) { hiddenCounts += change.has(GamePart::Countdown); });
        const QString hiddenFeed = WebcastServer::liveFeedPath(kSecond);
        const int polls = rig.server->requestCount(hiddenFeed);
        app.setRealTimers(true);
        for (int second = 1; second <= 30; ++second) {
            rig.clock.advance(std::chrono::seconds(1));
            QTRY_COMPARE(rig.server->requestCount(hiddenFeed), polls + second / 10);
            // The tick's end too, not only its transfer's: a tick still
            // resuming when the next poll falls due makes that poll skip.
            QTRY_VERIFY(!app.gameViewer(1).isPolling());
        }
        app.setRealTimers(false);
        // Both games' polls over and their callers resumed before the games go.
        for (int i = 0; i < app.gameCount(); ++i)
            QTRY_VERIFY(!app.gameViewer(i).transfer().stillExecuting());
        QCoreApplication::processEvents();
        // Each poll: the count that makes it due, then the restart at 0.
        QVERIFY2(hiddenCounts <= 6, qPrintable(QString::number(hiddenCounts)));
    }

    void notificationNamesItsGame()
    {
        Rig rig;
        ViewerApp &app = rig.build();
        QVERIFY(app.follow(kSecond));
        rig.startAll();
        rig.poll(1);
        // 0:21 left became 0:00 in the second game only.
        rig.server->setReplayTime(35);
        rig.poll(1);
        QCOMPARE(rig.moments.titles,
                 QStringList{u"Fort Wayne Mad Ants v Lakeland Magic: End of period 1"_s});
    }

    void listIsKeptAndReordered()
    {
        Rig rig;
        ViewerApp &app = rig.build();
        app.setRemembersGames(true);
        QVERIFY(app.follow(kSecond));
        QVERIFY(app.follow(kMissing));
        app.moveGame(2, 0);
        QCOMPARE(app.codes(), (QStringList{kMissing, rig.code(), kSecond}));
        QCOMPARE(app.shownGame(), 1); // the game on show moved with its place
        QCOMPARE(readFollowedGames(rig.workDir), app.codes());
        app.unfollow(1); // the game on show: the next one is shown
        QCOMPARE(app.codes(), (QStringList{kMissing, kSecond}));
        QCOMPARE(app.shownGame(), 1);
        QCOMPARE(app.viewer().state().teamCode(), kSecond);
        QCOMPARE(readFollowedGames(rig.workDir), app.codes());

        // The next run follows the kept games, the one on show where it was.
        int firstPlace = -1;
        Settings settings;
        settings.workDir = rig.workDir;
        QCOMPARE(rememberedGamesBesidesFirst(settings, &firstPlace), QStringList{kMissing});
        QCOMPARE(firstPlace, 1);
    }
};

QTEST_MAIN(TestFollowedGames)
#include "tst_followed_games.moc"
