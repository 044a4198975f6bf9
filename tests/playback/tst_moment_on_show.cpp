// The window as of the event on show, checked against the demo game's own
// feeds: each publication is the scorer's independent word on the game at
// the event its marker names.
#include "feed/game_log_reader.h"
#include "feed/live_feed_reader.h"
#include "format/live_feed.h"
#include "format/recording.h"
#include "model/game.h"
#include "playback/moment_on_show.h"
#include "support/test_util.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {

// The columns the events cannot give: the scorer's assists and blocks.
const QStringList kNotInTheEvents = {u"A"_s, u"BLK"_s};

struct DemoGame {
    Recording recording;
    Game game;

    bool load()
    {
        QFile log(test::demoGameLogPath());
        if (!recording.load(QFileInfo(log).path()) || !log.open(QIODevice::ReadOnly))
            return false;
        LoadGameLog(game, QString::fromLatin1(log.readAll()));
        return game.eventLog().rowCount() == recording.eventCount() + 1;
    }
    // The feeds as a viewer behind the live end takes them.
    void takeFeeds(int upTo)
    {
        for (const Publication &p : recording.publications()) {
            if (p.events <= upTo)
                takeLiveFeed(game, parseLiveFeed(QString::fromLatin1(p.liveFeed)));
        }
    }
    const Publication *publishedAt(int events) const
    {
        for (const Publication &p : recording.publications()) {
            if (p.events == events)
                return &p;
        }
        return nullptr;
    }
    // On court as the feed had them, then the moment shown in a replay.
    void showAt(const LiveFeed &feed, int row)
    {
        Scoreboard board = game.board();
        for (size_t k = 0; k < board.players.size(); ++k)
            board.players[k].name = feed.board.players[k].name.text;
        game.setBoard(board);
        game.setPosition(PlayPosition::at(row));
        showMoment(game, row);
    }
};

QStringList rowsOf(const GameTable &t)
{
    QStringList rows;
    for (int r = 0; r < t.rowCount(); ++r)
        rows << t.rowAsLine(r);
    return rows;
}

// The stat rows with the columns the events cannot give emptied.
QStringList derivable(const QStringList &rows)
{
    if (rows.isEmpty())
        return rows;
    const QStringList titles = rows[0].split(u'\t');
    QStringList out;
    for (const QString &row : rows) {
        QStringList cells = row.split(u'\t');
        while (cells.size() < 21)
            cells << QString();
        for (int c = 0; c < titles.size(); ++c) {
            if (&row != &rows[0] && kNotInTheEvents.contains(titles[c]))
                cells[c].clear();
        }
        out << cells.join(u'\t');
    }
    return out;
}

QStringList feedRows(const FeedStatBlock &block)
{
    GameTable t(21);
    t.setRowCount(int(block.rows.size()));
    for (int r = 0; r < block.rows.size(); ++r)
        t.pasteLine(r, block.rows[r]);
    return rowsOf(t);
}

} // namespace

class TestMomentOnShow : public QObject
{
    Q_OBJECT
private slots:
    // At chosen events, with only the last feed of the game taken (so no feed
    // tells the moment's numbers), everything the events can give equals
    // what the scorer published at that event, and the rest is empty.
    void eventsGiveWhatTheFeedShowed_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("starters and tip-off") << 12;
        QTest::newRow("mid first period") << 60;
        QTest::newRow("a substitution") << 144;
        QTest::newRow("end of the third period") << 372;
        QTest::newRow("final") << 506;
    }
    void eventsGiveWhatTheFeedShowed()
    {
        QFETCH(int, row);
        DemoGame demo;
        QVERIFY(demo.load());
        const Publication *at = demo.publishedAt(row);
        QVERIFY(at);
        const LiveFeed published = parseLiveFeed(QString::fromLatin1(at->liveFeed));
        const LiveFeed last =
            parseLiveFeed(QString::fromLatin1(demo.recording.publications().last().liveFeed));
        takeLiveFeed(demo.game, last);
        if (row < demo.recording.eventCount()) // the last feed's own moment otherwise
            QVERIFY(!demo.game.feedMomentAt(row));
        demo.showAt(published, row);

        const Scoreboard &board = demo.game.board();
        for (size_t t = 0; t < 2; ++t) {
            QCOMPARE(board.teams[t].score, published.board.teams[t].score.text);
            QCOMPARE(board.teams[t].fouls, published.board.teams[t].fouls.text);
            QCOMPARE(board.teams[t].timeouts, published.board.teams[t].timeouts.text);
        }
        QCOMPARE(board.period, published.board.period.text);
        for (size_t k = 0; k < board.players.size(); ++k) {
            QCOMPARE(board.players[k].fouls, published.board.players[k].fouls.text);
            QCOMPARE(board.players[k].points, published.board.players[k].points.text);
        }
        const LineScore &line = demo.game.lineScore();
        QCOMPARE(line.firstTeamFinal, published.board.firstTeamFinal.text);
        // Finals, date, time, the seven periods; the factors other than
        // Bench (25, 26) are empty, but at the last feed's own event.
        const bool lastFeeds = row == demo.recording.eventCount();
        for (size_t i = 0; i < line.cells.size(); ++i) {
            const bool given = i <= 16 || i == 25 || i == 26 || lastFeeds;
            QCOMPARE(line.cells[i], given ? published.board.lineScore[i].text : QString());
        }
        const auto expected = [lastFeeds](const FeedStatBlock &block) {
            return lastFeeds ? feedRows(block) : derivable(feedRows(block));
        };
        QCOMPARE(rowsOf(demo.game.statHome()), expected(published.afterBoard.homeStats));
        QCOMPARE(rowsOf(demo.game.statVisitor()), expected(published.afterBoard.visitorStats));
    }

    // Over every publication, with every feed up to it taken: the stat
    // tables equal the published blocks whole (assists and blocks from the
    // feed of that moment). Between two publications those two columns are
    // the earlier one's, never the later one's.
    void everyPublicationAndBetween()
    {
        DemoGame demo;
        QVERIFY(demo.load());
        demo.takeFeeds(demo.recording.eventCount());
        const QList<Publication> &all = demo.recording.publications();
        for (qsizetype i = 0; i < all.size(); ++i) {
            const LiveFeed published = parseLiveFeed(QString::fromLatin1(all[i].liveFeed));
            demo.showAt(published, all[i].events);
            const QString where = u"event %1"_s.arg(all[i].events);
            QVERIFY2(rowsOf(demo.game.statHome()) == feedRows(published.afterBoard.homeStats),
                     qPrintable(where));
            QCOMPARE(rowsOf(demo.game.statVisitor()), feedRows(published.afterBoard.visitorStats));
            std::array<QString, 29> cells;
            for (size_t c = 0; c < cells.size(); ++c)
                cells[c] = published.board.lineScore[c].text;
            QVERIFY2(demo.game.lineScore().cells == cells, qPrintable(where));
            if (i + 1 < all.size() && all[i + 1].events > all[i].events + 1) {
                demo.showAt(published, all[i].events + 1);
                const FeedMoment *shownFrom = demo.game.feedMomentAt(all[i].events + 1);
                QVERIFY(shownFrom && shownFrom->events == all[i].events);
            }
        }
    }

    // Going back shows the earlier moment: nothing stays from the later one.
    void goingBackForgetsTheLaterMoment()
    {
        DemoGame demo;
        QVERIFY(demo.load());
        demo.takeFeeds(demo.recording.eventCount());
        const LiveFeed end =
            parseLiveFeed(QString::fromLatin1(demo.recording.publications().last().liveFeed));
        demo.showAt(end, 506);
        const QStringList final = rowsOf(demo.game.statHome());
        demo.showAt(end, 12);
        QCOMPARE(demo.game.board().teams[0].score, u"0"_s);
        QCOMPARE(demo.game.lineScore().cells[4], u"0"_s);
        const QStringList start = rowsOf(demo.game.statHome());
        QCOMPARE(start.size(), 7); // the header, the five starters, the totals
        demo.showAt(end, 506);
        QCOMPARE(rowsOf(demo.game.statHome()), final);
    }
};

QTEST_GUILESS_MAIN(TestMomentOnShow)
#include "tst_moment_on_show.moc"
