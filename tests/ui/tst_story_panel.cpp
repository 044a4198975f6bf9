// The story panel follows the event on show: no key moment after it, more
// as playback goes on (read when the panel is shown), the whole story again when playback goes back
// or a row is rewritten; a key moment shows its event; the shot filter counts.
#include "model/game.h"
#include "ui/story_panel.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {

const QStringList kRows = {
    u"H\t\t\tAl\tMade 2pt Jump Shot\t1\t11:00\t2\t0\t1665:2008"_s,
    u"V\t\t\tBo\tMade 2pt Layup\t1\t10:30\t2\t2\t2890:345"_s,
    u"V\t\t\tBo\tMissed 3pt Jump Shot\t1\t10:20\t2\t2\t4203:2183"_s,
    u"V\t\t\tCy\tMade 3pt Jump Shot\t2\t9:00\t2\t5\t700:900"_s,
    u"H\t\t\tAl\tMade 3pt Jump Shot\t2\t8:00\t8\t5\t5000:900"_s,
};

void loadRows(Game &game)
{
    game.setTeamName(0, u"Ants"_s);
    game.setTeamName(1, u"Magic"_s);
    Sides sides;
    sides.marker = u"H"_s; // the "H" rows are the first team's
    game.setSides(sides);
    GameTable &log = game.eventLog();
    log.pasteLine(0, u"Team\tNo\tRun\tPlayer\tEvent\tPeriod\tClock\tHome\tVisitor\tShot"_s);
    for (const QString &row : kRows)
        log.pasteLine(log.appendRow(), row);
}

void show(Game &game, int row)
{
    game.setShownRow(row);
    game.setPosition(PlayPosition::at(row));
}

QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

class TestStoryPanel : public QObject
{
    Q_OBJECT
private slots:
    void followsTheEventOnShow()
    {
        Game game;
        loadRows(game);
        show(game, 2);
        StoryPanel panel(game, {});
        QCOMPARE(texts(panel.keyMoments()),
                 (QStringList{u"P1 11:00  2-0  Ants largest lead, 2"_s, u"P1 10:30  2-2  Tied"_s}));

        // Hidden, it reads nothing; shown, it catches up at once.
        show(game, 3);
        QTest::qWait(0);
        QCOMPARE(panel.story().rowsRead(), 2);
        panel.show();
        QCOMPARE(panel.story().rowsRead(), 3);

        // Playback goes on: the shown panel reads on after the change.
        show(game, 4);
        QTRY_COMPARE(panel.story().rowsRead(), 4);
        QCOMPARE(panel.keyMoments()->count(), 5);
        QVERIFY(texts(panel.keyMoments()).contains(u"P2 9:00  2-5  Magic take the lead"_s));

        // Back to an earlier event: the story forgets what came after.
        show(game, 1);
        QTRY_COMPARE(panel.story().rowsRead(), 1);
        QCOMPARE(panel.keyMoments()->count(), 1);
    }

    void rewrittenRowIsReadAgain()
    {
        Game game;
        loadRows(game);
        show(game, 2);
        StoryPanel panel(game, {});
        QCOMPARE(panel.story().ties(), 1);
        game.eventLog().pasteLine(2, u"V\t\t\tBo\tMade 3pt Jump Shot\t1\t10:30\t2\t3\t2890:345"_s);
        panel.refresh();
        QCOMPARE(panel.story().ties(), 0);
        QCOMPARE(panel.story().largestLead(1).points, 1);
    }

    void keyMomentShowsItsEvent()
    {
        Game game;
        loadRows(game);
        show(game, 5);
        QList<int> shown;
        StoryPanel panel(game, [&shown](int row) { shown << row; });
        const QList<QListWidgetItem *> tie =
            panel.keyMoments()->findItems(u"Tied"_s, Qt::MatchEndsWith);
        QCOMPARE(tie.size(), 1);
        emit panel.keyMoments()->itemActivated(tie.first());
        QCOMPARE(shown, QList<int>{2});
    }

    void shotFilter_data()
    {
        QTest::addColumn<int>("team"); // index of the team box: 0 both
        QTest::addColumn<QString>("player");
        QTest::addColumn<QStringList>("players");
        QTest::addColumn<QString>("counts");
        QTest::newRow("both teams")
            << 0 << QString() << QStringList{u"All players"_s, u"Al"_s, u"Bo"_s, u"Cy"_s}
            << u"Ants 2/2 FG, Magic 2/3 FG"_s;
        QTest::newRow("second team")
            << 2 << QString() << QStringList{u"All players"_s, u"Bo"_s, u"Cy"_s}
            << u"Magic 2/3 FG"_s;
        QTest::newRow("one player")
            << 2 << u"Bo"_s << QStringList{u"All players"_s, u"Bo"_s, u"Cy"_s} << u"Bo 1/2 FG"_s;
    }
    void shotFilter()
    {
        QFETCH(int, team);
        QFETCH(QString, player);
        QFETCH(QStringList, players);
        QFETCH(QString, counts);
        Game game;
        loadRows(game);
        show(game, 5);
        StoryPanel panel(game, {});
        panel.teamFilter()->setCurrentIndex(team);
        if (!player.isEmpty())
            panel.playerFilter()->setCurrentText(player);
        QCOMPARE(items(panel.playerFilter()), players);
        QCOMPARE(panel.shotCounts()->text(), counts);
    }

    // A player's name clicked in a panel: the team of the rows naming the
    // player (the panel's guess only before any does) and the player on the
    // shot chart, a player without an attempt yet listed all the same.
    void shotsOfAPlayer_data()
    {
        QTest::addColumn<QString>("player");
        QTest::addColumn<int>("guess");
        QTest::addColumn<int>("team");
        QTest::addColumn<QStringList>("players");
        QTest::addColumn<QString>("counts");
        QTest::newRow("with attempts")
            << u"Cy"_s << 0 << 1 << QStringList{u"All players"_s, u"Bo"_s, u"Cy"_s}
            << u"Cy 1/1 FG"_s;
        QTest::newRow("none yet") << u"Di"_s << 0 << 0
                                  << QStringList{u"All players"_s, u"Al"_s, u"Di"_s} << QString();
    }
    void shotsOfAPlayer()
    {
        QFETCH(QString, player);
        QFETCH(int, guess);
        QFETCH(int, team);
        QFETCH(QStringList, players);
        QFETCH(QString, counts);
        Game game;
        loadRows(game);
        show(game, 5);
        StoryPanel panel(game, {});
        panel.showShotsOf(player, guess);
        QCOMPARE(panel.tabs()->tabText(panel.tabs()->currentIndex()), u"Shot Chart"_s);
        QCOMPARE(panel.teamFilter()->currentIndex(), team + 1);
        QCOMPARE(panel.playerFilter()->currentText(), player);
        QCOMPARE(items(panel.playerFilter()), players);
        QCOMPARE(panel.shotCounts()->text(), counts);
        // The game moves on: the choice stays.
        show(game, 4);
        panel.refresh();
        QCOMPARE(panel.playerFilter()->currentText(), player);
    }

    // With a side marker other than "H" the "H" rows are the second team's.
    void otherMarkerTurnsTheShotsRound()
    {
        Game game;
        loadRows(game);
        Sides sides;
        sides.marker = u"V"_s;
        game.setSides(sides);
        show(game, 5);
        StoryPanel panel(game, {});
        panel.refresh();
        QCOMPARE(panel.shotCounts()->text(), u"Ants 2/3 FG, Magic 2/2 FG"_s);
        panel.showShotsOf(u"Al"_s, 0);
        QCOMPARE(panel.teamFilter()->currentIndex(), 2);
        QCOMPARE(panel.shotCounts()->text(), u"Al 2/2 FG"_s);
    }

    // A game first shown with points on the board is offered the catch-up,
    // until it is taken or playback comes to the last row; one whose log
    // holds no points yet, or that is shown at its live end, is not; a new
    // game decides again.
    void catchUpOffer_data()
    {
        QTest::addColumn<bool>("points");
        QTest::addColumn<QString>("position"); // "Live" or the row on show
        QTest::addColumn<bool>("offered");
        QTest::newRow("started, from the top") << true << u"1"_s << true;
        QTest::newRow("started, at the live end") << true << u"Live"_s << false;
        QTest::newRow("no points yet") << false << u"1"_s << false;
    }
    void catchUpOffer()
    {
        QFETCH(bool, points);
        QFETCH(QString, position);
        QFETCH(bool, offered);
        Game game;
        CatchUpOffer offer(game);
        QVERIFY(!offer.offered());
        GameTable &log = game.eventLog();
        const QString noPoints = u"H\t\t\tAl\tJump Ball\t1\t12:00\t0\t0\t"_s;
        log.pasteLine(log.appendRow(), points ? kRows[0] : noPoints);
        log.pasteLine(log.appendRow(), points ? kRows[1] : noPoints);
        if (position == u"Live")
            game.setPosition(PlayPosition::atLive());
        else
            show(game, position.toInt());
        QCOMPARE(offer.offered(), offered);
        if (!offered)
            return;

        // Playback comes to the last row: no more need.
        show(game, 2);
        QVERIFY(!offer.offered());
        // Another game (the log emptied and filled again) is offered again,
        // and taking the offer withdraws it.
        log.setRowCount(1);
        game.setPosition(PlayPosition::at(0));
        log.pasteLine(log.appendRow(), kRows[0]);
        log.pasteLine(log.appendRow(), kRows[1]);
        QSignalSpy changes(&offer, &CatchUpOffer::offeredChanged);
        show(game, 1);
        QVERIFY(offer.offered());
        offer.take();
        QVERIFY(!offer.offered());
        QCOMPARE(changes.size(), 2);
    }
};

QTEST_MAIN(TestStoryPanel)
#include "tst_story_panel.moc"
