#include "app/game_binder.h"
#include "feed/live_feed_reader.h"
#include "model/state_dump.h"
#include "playback/game_reset.h"
#include "support/test_util.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {
QString demoFeed(const char *name)
{
    QFile f(QString::fromLatin1(AMBREVION_TEST_DATA) + u"/feed/"_s + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no feed %s", name);
    return QString::fromLatin1(f.readAll()) + u"\r\n"_s; // as the poll keeps it
}

// Every control change the window state tells, by name.
struct ChangeLog {
    QStringList names;
    explicit ChangeLog(WindowState &state)
    {
        QObject::connect(&state, &WindowState::controlChanged, &state,
                         [this](ControlId id) { names << controlName(id); });
    }
};
} // namespace

class TestGameBinder : public QObject
{
    Q_OBJECT
private slots:
    // A Game nobody has loaded is the window as designed: showing it whole
    // changes no control, and the dump is the design's.
    void freshGameIsTheDesignedWindow()
    {
        WindowState state;
        const QJsonObject design = dumpState(state);
        ChangeLog changes(state);
        Game game;
        GameBinder binder(state);
        binder.bind(game);
        QCOMPARE(changes.names.join(u' '), QString());
        QCOMPARE(dumpState(state), design);
    }

    // A feed taken twice: the second time neither the game nor the window
    // changes.
    void unchangedFeedChangesNothing()
    {
        WindowState state;
        Game game;
        GameBinder binder(state);
        binder.bind(game, false);
        game.setAtLiveEnd(true);
        const LiveFeed feed = parseLiveFeed(demoFeed("0050.txt"));
        takeLiveFeed(game, feed);
        QCOMPARE(state.text(ctl::lblScoreboard_0), u"35"_s);
        QCOMPARE(state.text(ctl::Label14_4), game.board().period);

        ChangeLog changes(state);
        QSignalSpy told(&game, &Game::changed);
        takeLiveFeed(game, feed);
        QCOMPARE(told.count(), 0);
        QCOMPARE(changes.names, QStringList());
    }

    // The final feed: at the live end the clock box says "Final" and the live
    // indicator keeps its meaning; a replay behind it shows the event's clock.
    void finalGameSaysFinal()
    {
        WindowState state;
        Game game;
        GameBinder binder(state);
        binder.bind(game, false);
        game.setAtLiveEnd(true);
        const QString last = demoFeed("0050.txt");
        takeLiveFeed(game, parseLiveFeed(last));
        QVERIFY(!game.isOver());
        QCOMPARE(state.text(ctl::lblTime), game.board().clock);

        QFile f(QFileInfo(test::demoGameLogPath()).path() + u"/feeds/0124.txt"_s);
        QVERIFY(f.open(QIODevice::ReadOnly));
        takeLiveFeed(game, parseLiveFeed(QString::fromLatin1(f.readAll()) + u"\r\n"_s));
        QVERIFY(game.isOver());
        QCOMPARE(state.text(ctl::lblTime), u"Final"_s);
        QCOMPARE(state.text(ctl::lblLive), u"Live"_s);

        game.setAtLiveEnd(false); // replaying: the event on show has its clock
        game.setClock(u"3:12"_s);
        QCOMPARE(state.text(ctl::lblTime), u"3:12"_s);
        game.setAtLiveEnd(true);
        QCOMPARE(state.text(ctl::lblTime), u"Final"_s);
    }

    // One edit, one signal, naming every part it changed.
    void oneSignalPerEdit()
    {
        WindowState state;
        Game game;
        game.setPosition(PlayPosition::at(5));
        QSignalSpy told(&game, &Game::changed);
        cleargame(game, state);
        QCOMPARE(told.count(), 1);
        const auto change = told.at(0).at(0).value<GameChange>();
        for (GamePart part : {GamePart::Teams, GamePart::Scoreboard, GamePart::Players,
                              GamePart::LineScore, GamePart::Position})
            QVERIFY(change.has(part));
        QVERIFY(!change.has(GamePart::StopRequest));
        QVERIFY(!change.has(GamePart::Sides));

        game.setClock(u"4:00"_s);
        QCOMPARE(told.count(), 2);
        QCOMPARE(told.at(1).at(0).value<GameChange>().parts, GameParts(GamePart::Scoreboard));
    }

    // Another game bound shows whole at once, its tables included; the game
    // shown before no longer reaches the window.
    void secondGameShowsWhole()
    {
        WindowState state;
        Game first;
        Game second;
        GameBinder binder(state);
        binder.bind(first, false);
        first.setTeamName(0, u"Fort Wayne"_s);
        first.eventLog().setRowCount(5);
        second.setTeamName(0, u"Lakeland"_s);
        second.setPeriod(u"3"_s);
        second.setStopRequested(true);
        second.setPosition(PlayPosition::atLive());
        second.eventLog().setRowCount(9);

        binder.bind(second);
        QCOMPARE(state.text(ctl::lblTeam_0), u"Lakeland"_s);
        QCOMPARE(state.text(ctl::Label14_4), u"3"_s);
        QCOMPARE(state.tag(ctl::cmdCancel), u"Q"_s);
        QCOMPARE(state.tag(ctl::cmdPlay_0), u"Live"_s);
        QCOMPARE(state.eventLog().rowCount(), 9);
        QCOMPARE(state.eventLog().width(), state.get(ctl::GridEvents_2).width);

        first.setTeamName(0, u"Iowa"_s);
        first.setPeriod(u"4"_s);
        QCOMPARE(state.text(ctl::lblTeam_0), u"Lakeland"_s);
        QCOMPARE(state.text(ctl::Label14_4), u"3"_s);
    }
};

QTEST_GUILESS_MAIN(TestGameBinder)
#include "tst_game_binder.moc"
