// The demo game as the viewer sees it: what the built-in server publishes at a
// moment, fetched with the real transfer and read with the program's own
// readers, gives the recording's events, team names and scores of that moment.
#include "demo/webcast_server.h"
#include "feed/game_log_reader.h"
#include "feed/http_transfer.h"
#include "feed/live_feed_reader.h"
#include "model/settings.h"
#include "model/window_state.h"
#include "support/shown_game.h"
#include "support/webcast_fixture.h"

#include <QCoro/QCoroTask>
#include <QtTest>

using namespace amb;

namespace {

const QString kCode = QString::fromLatin1(kDemoTeamCode);

// Lines of the recording's final game log: [0] marker, [1] header, [i + 1] event i.
QStringList recordedLines(const Recording &recording)
{
    const QString text =
        QString::fromLatin1(recording.fullLog(int(recording.publications().size()) - 1));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast(); // after the last CR LF
    lines.removeLast(); // "GRIDLOG [END]"
    return lines;
}

} // namespace

class TestDemoReadback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void momentReadsBack_data();
    void momentReadsBack();

private:
    std::unique_ptr<test::FaultyWebcastServer> m_server;
    QStringList m_recorded;
};

void TestDemoReadback::initTestCase()
{
    m_server = std::make_unique<test::FaultyWebcastServer>(
        kCode, QString::fromLatin1(kProgramVersion), test::realClock());
    QVERIFY(m_server->start());
    m_recorded = recordedLines(m_server->recording());
    QCOMPARE(m_recorded.size(), 2 + 506);
}

void TestDemoReadback::momentReadsBack_data()
{
    QTest::addColumn<double>("moment");
    QTest::addColumn<int>("events");
    QTest::addColumn<QString>("homeScore");
    QTest::addColumn<QString>("visitorScore");

    // Scores as the recording's event lines give them at that moment.
    QTest::newRow("tip-off") << 0.0 << 12 << "0"
                             << "0";
    QTest::newRow("between publications") << 125.0 << 60 << ""
                                          << "";
    QTest::newRow("mid game") << 600.0 << 252 << ""
                              << "";
    QTest::newRow("final") << 3000.0 << 506 << "83"
                           << "111";
}

void TestDemoReadback::momentReadsBack()
{
    QFETCH(double, moment);
    QFETCH(int, events);
    QFETCH(QString, homeScore);
    QFETCH(QString, visitorScore);

    // Where no score is written above, take it from the recording itself.
    const QStringList lastEvent = m_recorded.at(events + 1).split(QLatin1Char('\t'));
    if (homeScore.isEmpty()) {
        homeScore = lastEvent.value(7);
        visitorScore = lastEvent.value(8);
    }
    QCOMPARE(lastEvent.value(7), homeScore);
    QCOMPARE(lastEvent.value(8), visitorScore);

    m_server->setReplayTime(moment);
    SteadyClock clock;
    HttpTransfer transfer(clock);
    const TransferResult logResult =
        QCoro::waitFor(transfer.get(m_server->url(WebcastServer::gameLogPath(kCode))));
    QVERIFY(logResult.succeeded);
    const QString log = logResult.text();
    const TransferResult feedResult =
        QCoro::waitFor(transfer.get(m_server->url(WebcastServer::liveFeedPath(kCode))));
    QVERIFY(feedResult.succeeded);
    const QString feed = feedResult.text();
    const QString copy = feed + QStringLiteral("\r\n"); // the poll's local copy

    // Start-up: team names from the feed, then the full log; row i holds event i.
    test::ShownGame shownGame;
    Game &game = shownGame.game;
    WindowState &state = shownGame.state;
    QCOMPARE(ReadTeamNames(game, feed), 2);
    QCOMPARE(state.text(ctl::lblTeam_0), QStringLiteral("Fort Wayne Mad Ants"));
    QCOMPARE(state.text(ctl::lblTeam_1), QStringLiteral("Lakeland Magic"));
    LoadGameLog(game, log);
    QCOMPARE(state.eventLog().rowCount(), events + 1);
    QCOMPARE(state.eventLog().rowAsLine(0), m_recorded.at(1));
    for (int i = 1; i <= events; ++i)
        QCOMPARE(state.eventLog().rowAsLine(i), m_recorded.at(i + 1));

    // A poll of the same moment in live mode: nothing new, the scoreboard
    // shows the score of the last event.
    game.setAtLiveEnd(true);
    const LiveFeed read = parseLiveFeed(copy);
    takeLiveFeed(game, read);
    QCOMPARE(state.eventLog().rowCount(), events + 1);
    QCOMPARE(state.text(ctl::lblTeam_2), QStringLiteral("Fort Wayne Mad Ants"));
    QCOMPARE(state.text(ctl::lblScoreboard_0), homeScore);
    QCOMPARE(state.text(ctl::lblScoreboard_1), visitorScore);

    // The live feed alone, read into an empty log, gives the same newest rows
    // as the full log: the two resources of one moment agree.
    Game fromFeed;
    fromFeed.setAtLiveEnd(false);
    fromFeed.eventLog().setRowCount(1);
    takeLiveFeed(fromFeed, read);
    QCOMPARE(fromFeed.eventLog().rowCount(), events + 1);
    for (int i = qMax(1, events - 49); i <= events; ++i)
        QCOMPARE(fromFeed.eventLog().rowAsLine(i), state.eventLog().rowAsLine(i));
}

QTEST_GUILESS_MAIN(TestDemoReadback)
#include "tst_demo_readback.moc"
