/*
 * The tests here run playback of a game's event log on a fake clock and compare what the window,
 * the play position and the court view show after a tick. A test loads rows into an Engine, which
 * wires game, state, clock and PlaybackEngine together, sets the position to start from, and then
 * ticks by hand or lets timer2 tick as time advances. Row 0 of the log and of the side lists is a
 * header, so log rows count from 1. The position names the row due next, which is why it reads one
 * more than the row just shown. A tick that has to wait returns an unfinished task, and moving the
 * clock on is what finishes it.
 */
#include "base/number_rule.h"
#include "model/window_state.h"
#include "playback/game_reset.h"
#include "playback/playback_engine.h"
#include "playback/transport.h"
#include "playback_fixture.h"
#include "support/fake_clock.h"
#include "support/shown_game.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>

using namespace amb;
using namespace Qt::StringLiterals;
using namespace amb::test;
using namespace std::chrono_literals;

namespace {
// Reads one panel of five names: `first` is 1 for the left panel and 6 for the right. Controls
// count from 1, while Game::setPlayerName counts the same ten slots from 0.
QStringList slotTexts(const WindowState &state, int first)
{
    QStringList texts;
    for (int i = first; i < first + 5; ++i)
        texts << state.text(ctl::lblName(i));
    return texts;
}

// The ten starters' rows: "Visitor 1".."Visitor 5", then "Home 1".."Home 5".
QStringList startingLineUp()
{
    QStringList rows;
    for (int i = 1; i <= 5; ++i)
        rows << eventRow(u"V"_s, QStringLiteral("Visitor %1").arg(i), u"Start"_s);
    for (int i = 1; i <= 5; ++i)
        rows << eventRow(u"H"_s, QStringLiteral("Home %1").arg(i), u"Start"_s);
    return rows;
}

// A window after start-up on a home-marked log: the left panel is "Home".
struct Engine {
    test::ShownGame shownGame;
    Game &game = shownGame.game;
    WindowState &state = shownGame.state;
    FakeClock clock;
    QStringList courtShotCodes;  // ShotCode each time the court view was asked to draw
    QStringList courtHeaders;    // the event header at that moment
    QStringList courtStepDelays; // the step delay the court was to pace the shot by
    QList<Millis> courtEnds;     // when each animation ended
    // Zero by default, so the court returns at once and a made shot does not hold up the tick. A
    // test that needs a pause during the shot sets it before the tick.
    Millis courtHold{0};         // how long the court view holds the ball
    // The court takes as long as the court view: a hold of half the step
    // delay, then a flight of a quarter of it.
    bool courtTakesFlightTime = false;
    std::stop_source courtStop; // ends a court wait still running when the test ends
    // The lambda stands in for the court view. It records what the window says at the moment of
    // the call, so tests can check what the viewer sees during the flight and not just after it.
    PlaybackEngine engine{game, state, clock, [this](QString stepDelay) -> QCoro::Task<> {
                              courtShotCodes << state.shotCode();
                              courtHeaders << state.text(ctl::Label1_0);
                              courtStepDelays << stepDelay;
                              // With flight time on, the wait is 1/2 + 1/4 = 3/4 of the delay
                              // passed in: "10000" gives 7500 ms and "1000" gives 750 ms. It
                              // follows the delay the engine passes, so a faster pace shortens it
                              // too.
                              const Millis wait =
                                  courtTakesFlightTime
                                      ? Millis(qint64(leadingNumber(stepDelay) * 3 / 4))
                                      : courtHold;
                              // A zero wait must not reach the sleep, or a tick that has nothing
                              // to wait for could be left unfinished and tick() would report
                              // false.
                              if (wait > Millis(0))
                                  co_await clock.sleep(wait, courtStop.get_token());
                              // Recorded after the wait, so that the pause following a miss can be
                              // measured from the end of the flight.
                              courtEnds << clock.now();
                          }};
    // Timer2 as the viewer runs it: a tick every interval while enabled.
    Ticker timer2{clock, PlaybackEngine::kTickInterval, [this] {
                      if (state.timer2Enabled())
                          engine.tick();
                  }};
    // Every row shown and when; when each missed shot turned to "Rebounded by".
    QList<int> shownRows;
    // Has one entry for each entry of shownRows, added in the same step, so index i in both lists
    // means the same row.
    QList<Millis> shownAt;
    QList<Millis> reboundAt;

    explicit Engine(const QStringList &rows)
    {
        // The side headers and the log are set after cleargame, so clearing the game cannot undo
        // them. The headers have to stand before the first tick, because they decide which panel a
        // row's team goes to.
        designPlayerPanels(state);
        cleargame(game, state);
        test::setSideHeaders(game, QStringLiteral("Home"), QStringLiteral("Visitor"));
        loadLog(state, rows);
        // Connected after the log is loaded, so the set-up leaves nothing in the recordings. The
        // changes are noted as they happen, which gives them the fake clock's time.
        QObject::connect(&state, &WindowState::controlChanged, &state, [this](ControlId id) {
            // The busy() test keeps out changes to the event number made outside a tick. The text
            // reads "row-last row", so the leading number of "12-62" is the row on show, 12.
            if (id == ctl::lblEventNo && engine.busy()) {
                shownRows << int(leadingNumber(state.text(id)));
                shownAt << clock.now();
            } else if (id == ctl::Label1_0 && state.text(id) == u"Rebounded by") {
                reboundAt << clock.now();
            }
        });
    }

    // A test that ends in the middle of a tick leaves no routine waiting on
    // a clock that goes.
    ~Engine()
    {
        // The court's sleep listens to its own stop source and the engine's pauses end through
        // engine.stop(), so both are called. This has to happen here, while the clock and the
        // state still exist.
        courtStop.request_stop();
        engine.stop();
    }
    // The court routine, the ticker and the signal handler hold this object's address, so a copy
    // would go on reporting to the original.
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // Runs one tick that must not wait.
    bool tick()
    {
        // False means that the tick is waiting. Dropping the task here does not cancel it:
        // goToLiveShowsTheLiveBoardDuringTheShot starts a held shot this way and finishes it by
        // advancing the clock.
        QCoro::Task<> t = engine.tick();
        return t.isReady();
    }
    // One less than the row count because of the header row; a log with no events gives 0.
    int lastRow() const { return state.table(TableId::EventLog).rowCount() - 1; }
    // The last row counts as shown while its shot is still in the air, so the test for busy() is
    // needed to know that playback has settled.
    bool atLastRow() const { return game.shownRow() == lastRow() && !engine.busy(); }
    // Adds rows the way a live feed would, at the end and without moving the log's current row
    // here.
    void append(const QStringList &rows)
    {
        GameTable &log = state.eventLog();
        for (const QString &row : rows)
            log.pasteLine(log.appendRow(), row);
    }
    // Playing, following live at the last of the rows.
    void followLive(Transport &transport)
    {
        // The click sets the position and the timer runs the ticks. Advancing by one interval lets
        // the first tick happen, so the last row is on show when this returns.
        transport.click(Transport::GoToLive);
        timer2.start();
        clock.advance(PlaybackEngine::kTickInterval);
    }
    // Steps the clock 100 ms at a time until `done` or `limit` has passed;
    // the time it took.
    Millis runUntil(const std::function<bool()> &done, Millis limit)
    {
        // The condition is checked before the first step, so the result is 0 if it already holds.
        // On a timeout the result is at least `limit`, and callers have to check the outcome
        // themselves.
        const Millis from = clock.now();
        while (!done() && clock.now() - from < limit)
            clock.advance(100ms);
        return clock.now() - from;
    }
};

// Rows `first`.. of a game in play: a missed three, a made layup and a foul
// in turn.
QStringList gameRows(int first, int count)
{
    // The kind depends on the number alone: 3 is a missed three, 4 a made layup, 5 a foul. Where
    // the rows follow on from gameRows(1, 2), the number is also the log row, and
    // replayKeepsTheChosenSpeed relies on that to tell the kind from the row.
    QStringList rows;
    for (int i = first; i < first + count; ++i) {
        const QString player = QStringLiteral("P%1").arg(i);
        switch (i % 3) {
        case 0:
            rows << eventRow(u"H"_s, player, u"Missed 3pt Jumper"_s, u"1"_s, u"9:00"_s, u"0"_s,
                             u"0"_s, u"o500:900"_s);
            break;
        case 1:
            rows << eventRow(u"V"_s, player, u"Made Layup"_s, u"1"_s, u"9:00"_s, u"0"_s, u"2"_s,
                             u"x300:400"_s);
            break;
        default:
            rows << eventRow(u"H"_s, player, u"Foul"_s);
        }
    }
    return rows;
}

// The waits of a shown timeline: from each row to the next.
QList<Millis> gapsOf(const QList<Millis> &at)
{
    // n times give n - 1 gaps, and none for an empty list or a single time. Gap i follows row i of
    // the same recording.
    QList<Millis> gaps;
    for (qsizetype i = 1; i < at.size(); ++i)
        gaps << at[i] - at[i - 1];
    return gaps;
}
} // namespace

// Qt Test runs each private slot as a test and feeds it from the slot of the same name ending in
// _data, where there is one. The tests build their own game, state and clock, so they can run in
// any order.
class TestPlaybackEngine : public QObject
{
    Q_OBJECT
private slots:

    void startBurstFillsTenSlotsInOneTick()
    {
        QStringList rows = startingLineUp();
        rows << eventRow(u"H"_s, u"Home 1"_s, u"Jump Ball Won"_s)
             << eventRow(u"V"_s, u"Visitor 2"_s, u"Foul"_s);
        // The log has 12 rows: ten starters, the jump ball in row 11 and the foul in row 12. The
        // foul keeps row 11 from being the live end, which would change the label and the layout
        // checked below.
        Engine e(rows);
        e.game.setPosition(test::playPosition(u"1"_s));

        // Ready at once means that the eleven rows went by without a pause between them.
        QVERIFY(e.tick());

        QCOMPARE(slotTexts(e.state, 1),
                 (QStringList{u"Home 1"_s, u"Home 2"_s, u"Home 3"_s, u"Home 4"_s, u"Home 5"_s}));
        QCOMPARE(slotTexts(e.state, 6), (QStringList{u"Visitor 1"_s, u"Visitor 2"_s, u"Visitor 3"_s,
                                                     u"Visitor 4"_s, u"Visitor 5"_s}));
        // The burst ends with the first row that is not "Start", shown in the same tick.
        QCOMPARE(e.game.position().text(), u"12"_s);
        QCOMPARE(e.state.text(ctl::lblEventNo), u"11-12"_s);
        QCOMPARE(e.state.text(ctl::Label1_0), u"Home 1 Jump Ball Won"_s);
        QCOMPARE(e.state.text(ctl::lblLive), u"Rec"_s);
        QCOMPARE(e.state.eventsLeft().rowCount(), 7); // five home starters + jump ball
        // The header and the five visiting starters. The foul of row 12 is not listed yet.
        QCOMPARE(e.state.eventsRight().rowCount(), 6);
        QCOMPARE(e.state.eventsLeft().topRow(), 3); // row count - 4
        QCOMPARE(e.state.eventsLeft().cell(6, 4), u"Jump Ball Won"_s);
        QCOMPARE(e.state.eventsLeft().cell(6, 9), QString()); // seven columns only
        QCOMPARE(e.state.table(TableId::EventLog).currentRow(), 11);
        QVERIFY(e.courtShotCodes.isEmpty());
        QVERIFY(!e.state.isVisible(ctl::lblPts_0)); // recorded layout before the end

        // The next tick shows one row only.
        QVERIFY(e.tick());
        QCOMPARE(e.game.position().text(), u"13"_s);
        QCOMPARE(e.state.text(ctl::lblEventNo), u"12-12"_s);
    }

    void onCourtNames_data()
    {
        // slotsBefore and slotsAfter are the left panel's five names. outgoing is the player
        // remembered from a "Sub Out" once the last row has been shown.
        QTest::addColumn<QString>("leftHeader");
        QTest::addColumn<QStringList>("slotsBefore");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("slotsAfter");
        QTest::addColumn<QString>("outgoing");

        // A "Sub Out" leaves the name in its slot and only remembers the player. The "Sub In" then
        // searches from slot 1 for a slot that is empty, reads "Name" or holds the remembered
        // player, and the first match takes the new name.
        const QStringList five{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s};
        QTest::newRow("sub out then in takes the slot")
            << "Home" << five
            << QStringList{eventRow(u"H"_s, u"C"_s, u"Sub Out"_s),
                           eventRow(u"H"_s, u"F"_s, u"Sub In"_s)}
            << QStringList{u"A"_s, u"B"_s, u"F"_s, u"D"_s, u"E"_s} << QString();
        // C goes out of slot 3, but the search meets the empty slot 2 first. F goes there and C's
        // name stays on show.
        QTest::newRow("earlier empty slot wins")
            << "Home" << QStringList{u"A"_s, u""_s, u"C"_s, u"D"_s, u"E"_s}
            << QStringList{eventRow(u"H"_s, u"C"_s, u"Sub Out"_s),
                           eventRow(u"H"_s, u"F"_s, u"Sub In"_s)}
            << QStringList{u"A"_s, u"F"_s, u"C"_s, u"D"_s, u"E"_s} << QString();
        QTest::newRow("earlier Name slot wins")
            << "Home" << QStringList{u"Name"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}
            << QStringList{eventRow(u"H"_s, u"D"_s, u"Sub Out"_s),
                           eventRow(u"H"_s, u"F"_s, u"Sub In"_s)}
            << QStringList{u"F"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s} << QString();
        // With no player remembered and no free slot there is nothing to replace, so F does not
        // appear in the panel.
        QTest::newRow("sub in with five filled slots")
            << "Home" << five << QStringList{eventRow(u"H"_s, u"F"_s, u"Sub In"_s)} << five
            << QString();
        // The foul between the two rows makes the engine forget C, so F finds no slot and the five
        // names stay. Only a "Sub Out" in the row just before counts.
        QTest::newRow("sub out not directly before")
            << "Home" << five
            << QStringList{eventRow(u"H"_s, u"C"_s, u"Sub Out"_s),
                           eventRow(u"V"_s, u"Q"_s, u"Foul"_s),
                           eventRow(u"H"_s, u"F"_s, u"Sub In"_s)}
            << five << QString();
        QTest::newRow("sub out alone remembers the player")
            << "Home" << five << QStringList{eventRow(u"H"_s, u"C"_s, u"Sub Out"_s)} << five
            << u"C"_s;
        // The left panel belongs to the team its header names. With "Visitor" on the left, G
        // replaces B in the left panel although both rows are marked V.
        QTest::newRow("visitor header takes V rows left")
            << "Visitor" << five
            << QStringList{eventRow(u"V"_s, u"B"_s, u"Sub Out"_s),
                           eventRow(u"V"_s, u"G"_s, u"Sub In"_s)}
            << QStringList{u"A"_s, u"G"_s, u"C"_s, u"D"_s, u"E"_s} << QString();
    }
    void onCourtNames()
    {
        QFETCH(QString, leftHeader);
        QFETCH(QStringList, slotsBefore);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, slotsAfter);
        QFETCH(QString, outgoing);
        Engine e(rows);
        // The right header is passed back as it was, so the left one alone decides the side.
        test::setSideHeaders(e.game, leftHeader, e.game.sides().headers[1]);
        for (int i = 0; i < 5; ++i) {
            // Overwrites the names that the set-up left, in both panels. The right panel gets R0
            // to R4 so that a name put on the wrong side would show.
            e.game.setPlayerName(i, slotsBefore[i]);
            e.game.setPlayerName(i + 5, QStringLiteral("R%1").arg(i));
        }
        e.game.setPosition(test::playPosition(u"1"_s));
        // One tick for one row: none of these rows is a "Start" row, which would be shown together
        // with the next, and none is a shot that could wait.
        for (int i = 0; i < rows.size(); ++i)
            QVERIFY(e.tick());

        QCOMPARE(slotTexts(e.state, 1), slotsAfter);
        // The right panel must be untouched in all the cases, including the one where the left
        // panel is the visitors'.
        QCOMPARE(slotTexts(e.state, 6), (QStringList{u"R0"_s, u"R1"_s, u"R2"_s, u"R3"_s, u"R4"_s}));
        QCOMPARE(e.state.outgoingPlayer(), outgoing);
    }

    void scoresAndPeriod_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("shownFirst");
        QTest::addColumn<QString>("shownSecond");
        QTest::addColumn<QString>("shownPeriod");

        // The window starts at 10, 11 and period 2. A cell replaces the value on show only if its
        // leading number is above zero, and each of the three cells is judged by itself.
        QTest::newRow("new values") << "15"
                                    << "12"
                                    << "3"
                                    << "15"
                                    << "12"
                                    << "3";
        // Zero is treated like a blank cell, so a row without a score does not set the board back
        // to 0.
        QTest::newRow("zero keeps") << "0"
                                    << "0"
                                    << "0"
                                    << "10"
                                    << "11"
                                    << "2";
        QTest::newRow("empty keeps") << ""
                                     << ""
                                     << ""
                                     << "10"
                                     << "11"
                                     << "2";
        QTest::newRow("no number keeps") << "abc"
                                         << "-"
                                         << "OT"
                                         << "10"
                                         << "11"
                                         << "2";
        // -4 keeps the 10 and -1 keeps period 2, while the 12 in the same row is taken. One cell
        // that is refused does not hold back the others.
        QTest::newRow("negative keeps") << "-4"
                                        << "12"
                                        << "-1"
                                        << "10"
                                        << "12"
                                        << "2";
        // The number only decides whether the cell is used. What is shown is the cell's text, so
        // the blank in " 15" and the ending of "4th" stay.
        QTest::newRow("cell text as written") << " 15"
                                              << "12pts"
                                              << "4th"
                                              << " 15"
                                              << "12pts"
                                              << "4th";
    }
    void scoresAndPeriod()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, period);
        QFETCH(QString, shownFirst);
        QFETCH(QString, shownSecond);
        QFETCH(QString, shownPeriod);
        Engine e({eventRow(u"H"_s, u"P"_s, u"Foul"_s, period, u"5:00"_s, first, second)});
        // The starting values differ from those in the rows, except for the second score, where 11
        // and 12 differ by one. A value that was kept can therefore be told from one that was
        // taken.
        e.game.setScores(u"10"_s, u"11"_s);
        e.game.setPeriod(u"2"_s);
        e.game.setPosition(test::playPosition(u"1"_s));
        QVERIFY(e.tick());

        QCOMPARE(e.state.text(ctl::lblScoreboard_0), shownFirst);
        QCOMPARE(e.state.text(ctl::lblScoreboard_1), shownSecond);
        QCOMPARE(e.state.text(ctl::Label14_4), shownPeriod);
        // The "Final" cells of the line score follow the scoreboard.
        QCOMPARE(e.state.text(ctl::lblRunsScored), shownFirst);
        QCOMPARE(e.state.text(ctl::txtRunsGiven_0), shownSecond);
        QCOMPARE(e.state.text(ctl::lblTime), u"5:00"_s);
    }

    void positionBeforeOrPastTheRows_data()
    {
        // `after` is the position when the tick is done, and liveLayout tells whether the points
        // and fouls are on show.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("liveLayout");

        // Log of 5 rows.
        QTest::newRow("0") << 0 << "1" << false;
        QTest::newRow("negative") << -3 << "1" << false;
        // The first free row would be 6, and 7 is already beyond it. The tick treats it as waiting
        // at the live end: it switches the layout but leaves the position alone.
        QTest::newRow("past the last row") << 7 << "7" << true;
        // The position must stay at this value, since adding one would leave the 16-bit range.
        QTest::newRow("the 16-bit end") << 32767 << "32767" << true;
    }
    void positionBeforeOrPastTheRows()
    {
        QFETCH(int, position);
        QFETCH(QString, after);
        QFETCH(bool, liveLayout);
        Engine e(plainRows(5));
        // A current row of 2 differs from the positions tested, so the later check shows that the
        // tick did not move it.
        e.state.eventLog().setCurrentRow(2);
        e.game.setPosition(PlayPosition::at(position));
        QVERIFY(e.tick());

        QCOMPARE(e.game.position().text(), after);
        // Nothing shown.
        QCOMPARE(e.state.text(ctl::lblEventNo), u"-"_s);
        // Two rows in all are the two header rows, so neither list received an event.
        QCOMPARE(e.state.eventsLeft().rowCount() + e.state.eventsRight().rowCount(), 2);
        QCOMPARE(e.state.table(TableId::EventLog).currentRow(), 2);
        QCOMPARE(e.state.isVisible(ctl::lblPts_0), liveLayout);
    }

    void zeroThenFirstRow()
    {
        Engine e(plainRows(3));
        // From 0, two ticks are needed before an event is on show. The first turns the position
        // into 1, and the second shows row 1 and moves on to 2.
        e.game.setPosition(test::playPosition(u"0"_s));
        QVERIFY(e.tick());
        QCOMPARE(e.state.text(ctl::lblEventNo), u"-"_s);
        QVERIFY(e.tick());
        QCOMPARE(e.state.text(ctl::lblEventNo), u"1-3"_s);
        QCOMPARE(e.state.text(ctl::Label1_0), u"P1 E1"_s);
        QCOMPARE(e.game.position().text(), u"2"_s);
    }

    // The court's header says a finished game is over at its last event;
    // before it, and for a game still on, it names the event.
    void finalAtTheLastEventOfAGameOver_data()
    {
        QTest::addColumn<bool>("over");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("header");
        QTest::newRow("over, last event") << true << 2 << u"Final"_s;
        // The header is made of the player, a blank and the event. The rows have no player, so the
        // text starts with the blank.
        QTest::newRow("over, an earlier event") << true << 1 << u" End of Period"_s;
        QTest::newRow("still on, last event") << false << 2 << u" End of Period"_s;
    }
    void finalAtTheLastEventOfAGameOver()
    {
        QFETCH(bool, over);
        QFETCH(int, row);
        QFETCH(QString, header);
        Engine e({eventRow(u"H"_s, {}, u"End of Period"_s, u"3"_s, u"0:00"_s),
                  eventRow(u"H"_s, {}, u"End of Period"_s, u"4"_s, u"0:00"_s)});
        // Set before the tick because the header is chosen while the row is shown. Both conditions
        // must hold for "Final": the game is over and the row is the last one.
        e.game.setOver(over);
        e.game.setPosition(test::playPosition(QString::number(row)));
        QVERIFY(e.tick());
        QCOMPARE(e.state.text(ctl::Label1_0), header);
        // "Final" replaces the header only; the foot of the court still names the event.
        QCOMPARE(e.state.text(ctl::lblEvent), u"End of Period"_s);
    }

    void liveEndWaitsForTheNextRow()
    {
        // With four rows, showing row 4 puts the position at 5, one past the log. That is the
        // state of waiting at the live end.
        Engine e(plainRows(4));
        e.game.setPosition(test::playPosition(u"4"_s));
        QVERIFY(e.tick());
        QCOMPARE(e.state.text(ctl::lblEventNo), u"4-4"_s);
        QCOMPARE(e.state.text(ctl::lblLive), u"Live"_s);
        QCOMPARE(e.game.position().text(), u"5"_s);
        // Live layout: points and fouls beside narrowed names.
        QVERIFY(e.state.isVisible(ctl::lblPts_9));
        QVERIFY(e.state.isVisible(ctl::lblFoul_0));
        QVERIFY(e.state.isVisible(ctl::Label1_6));
        QCOMPARE(e.state.get(ctl::lblName_1).left, 1140);
        QCOMPARE(e.state.get(ctl::lblName_5).width, 3600);
        QCOMPARE(e.state.get(ctl::lblName_10).width, 3600);
        QCOMPARE(e.state.get(ctl::Label1_2).left, 1140);
        QCOMPARE(e.state.get(ctl::Label1_3).width, 3600);

        // Two ticks with nothing new must leave no trace. If they showed row 4 again, the right
        // list would grow beyond its header and the one event.
        QVERIFY(e.tick());
        QVERIFY(e.tick());
        QCOMPARE(e.game.position().text(), u"5"_s);
        QCOMPARE(e.state.text(ctl::lblEventNo), u"4-4"_s);
        QCOMPARE(e.state.eventsRight().rowCount(), 2);

        // The poller appends row 5; the next tick shows it and stays live.
        GameTable &log = e.state.eventLog();
        log.pasteLine(log.appendRow(), eventRow(u"H"_s, u"New"_s, u"Steal"_s));
        QVERIFY(e.tick());
        QCOMPARE(e.state.text(ctl::lblEventNo), u"5-5"_s);
        QCOMPARE(e.state.text(ctl::Label1_0), u"New Steal"_s);
        QCOMPARE(e.state.text(ctl::lblLive), u"Live"_s);
        QCOMPARE(e.game.position().text(), u"6"_s);
    }

    void jumpToLive_data()
    {
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<QStringList>("leftPlayers"); // rows now in the left (home) list
        QTest::addColumn<QStringList>("rightPlayers");

        // Ten rows, odd ones home. Rows r..8 are copied, then row 10 is shown.
        QTest::newRow("row count - 3") << 9 << QStringList{} << QStringList{u"P10"_s};
        QTest::newRow("at the end") << 10 << QStringList{} << QStringList{u"P10"_s};
        QTest::newRow("from row 8") << 8 << QStringList{} << QStringList{u"P8"_s, u"P10"_s};
        // Rows 5 to 8 are copied: 5 and 7 go left, 6 and 8 right. Row 10 then joins the right list
        // as the event shown.
        QTest::newRow("from row 5")
            << 5 << QStringList{u"P5"_s, u"P7"_s} << QStringList{u"P6"_s, u"P8"_s, u"P10"_s};
        // A current row of 0 is the header, which must not be listed as an event, so the copy
        // starts at row 1.
        QTest::newRow("header row copies from row 1")
            << 0 << QStringList{u"P1"_s, u"P3"_s, u"P5"_s, u"P7"_s}
            << QStringList{u"P2"_s, u"P4"_s, u"P6"_s, u"P8"_s, u"P10"_s};
    }
    void jumpToLive()
    {
        QFETCH(int, currentRow);
        QFETCH(QStringList, leftPlayers);
        QFETCH(QStringList, rightPlayers);
        Engine e(plainRows(10));
        e.state.eventLog().setCurrentRow(currentRow);
        // A change is reported only if the value differs. As the poller is off already, turning it
        // off for the copy reports nothing, and the single `true` recorded is the jump turning it
        // on again.
        e.state.setTimer1Enabled(false); // stopped by the user before
        QList<bool> timer1;
        connect(&e.state, &WindowState::controlChanged, this, [&](ControlId id) {
            if (id == ctl::Timer1)
                timer1 << e.state.timer1Enabled();
        });
        e.game.setPosition(test::playPosition(u"Live"_s));
        QVERIFY(e.tick());

        // Starts at 1 to leave out the header. Column 3 holds the player.
        auto players = [](const GameTable &list) {
            QStringList p;
            for (int r = 1; r < list.rowCount(); ++r)
                p << list.cell(r, 3);
            return p;
        };
        QCOMPARE(players(e.state.eventsLeft()), leftPlayers);
        QCOMPARE(players(e.state.eventsRight()), rightPlayers);
        QCOMPARE(e.state.text(ctl::lblEventNo), u"10-10"_s);
        QCOMPARE(e.state.text(ctl::lblLive), u"Live"_s);
        QCOMPARE(e.game.position().text(), u"11"_s);
        QVERIFY(e.state.isVisible(ctl::lblPts_0));
        // The poller is off while the rows are copied and runs again afterwards.
        QCOMPARE(timer1, (QList<bool>{true}));
        QVERIFY(e.state.timer1Enabled());
    }

    // Go to Live from early in a replay, the live event a missed shot: while
    // its ball flies, the board reads the score and period of the live end,
    // not those of the row the replay had reached.
    void goToLiveShowsTheLiveBoardDuringTheShot()
    {
        QStringList rows = plainRows(4);
        rows << eventRow(u"V"_s, u"Jo"_s, u"Made Layup"_s, u"1"_s, u"6:51"_s, u"7"_s, u"14"_s,
                         u"x300:400"_s)
             << eventRow(u"H"_s, u"Al"_s, u"Foul"_s, u"2"_s, u"11:38"_s, u"22"_s, u"30"_s)
             << eventRow(u"H"_s, u"Ike"_s, u"Missed Layup"_s, u"2"_s, u"11:25"_s, u"22"_s, u"30"_s,
                         u"500:900"_s);
        Engine e(rows);
        // Long enough to look at the board while the ball is in the air. Row 5, a made shot, needs
        // just these 7500 ms.
        e.courtHold = 7500ms;
        Transport transport(e.game, e.state);
        e.game.setPosition(test::playPosition(u"5"_s));
        QVERIFY(!e.tick());
        // Row 5 finishes within this time, so the board now has its old values, 7 and period 1.
        // They differ from the live end's 22 and period 2, and a stale board would be seen below.
        e.clock.advance(8500ms);
        QCOMPARE(e.state.text(ctl::lblScoreboard_0), u"7"_s);
        QCOMPARE(e.state.text(ctl::Label14_4), u"1"_s);

        transport.click(Transport::GoToLive);
        QCoro::Task<> t = e.engine.tick();
        // The checks that follow are made while the shot is still held. Normally a shot's row
        // changes the score only after the flight, so the jump itself has to bring the board up to
        // date.
        QVERIFY(!t.isReady());
        QCOMPARE(e.state.text(ctl::lblEventNo), u"7-7"_s);
        QCOMPARE(e.state.text(ctl::lblTime), u"11:25"_s);
        QCOMPARE(e.state.text(ctl::lblScoreboard_0), u"22"_s);
        QCOMPARE(e.state.text(ctl::lblScoreboard_1), u"30"_s);
        QCOMPARE(e.state.text(ctl::Label14_4), u"2"_s);
        // 7500 ms of hold plus the second after the miss make exactly 8500 ms, the time at which
        // the tick must finish.
        e.clock.advance(8500ms);
        QVERIFY(t.isReady());
        QCOMPARE(e.state.text(ctl::lblScoreboard_0), u"22"_s);
    }

    void jumpToLiveTurnsThePollerOffAroundTheCopy()
    {
        Engine e(plainRows(10));
        e.state.eventLog().setCurrentRow(2);
        // The poller starts switched on here, so both changes are reported: off before the copy
        // and on after it.
        e.state.setTimer1Enabled(true);
        QList<bool> timer1;
        int copiedWhileOff = 0;
        connect(&e.state, &WindowState::controlChanged, this, [&](ControlId id) {
            if (id == ctl::Timer1)
                timer1 << e.state.timer1Enabled();
        });
        // Counts the rows added to the left list while the poller is off. Looking at the timer
        // after the tick could not show this, because by then it runs again.
        struct Watch : GameTable::Observer {
            WindowState *state;
            int *count;
            void rowCountChanged(int, int) override { *count += state->timer1Enabled() ? 0 : 1; }
            void rowChanged(int) override {}
            void displayChanged() override {}
        } watch;
        watch.state = &e.state;
        watch.count = &copiedWhileOff;
        e.state.eventsLeft().setObserver(&watch);
        e.game.setPosition(test::playPosition(u"Live"_s));
        QVERIFY(e.tick());
        // Detached before the comparisons, since a failed QCOMPARE leaves the function at once.
        // The list must not keep a pointer to this local object.
        e.state.eventsLeft().setObserver(nullptr);

        QCOMPARE(timer1, (QList<bool>{false, true}));
        // The copy runs from row 2 to row 8. Row 10 is a visitors' row and so adds nothing to the
        // count on the left.
        QCOMPARE(copiedWhileOff, 3); // home rows 3, 5, 7 copied while the poller was off
    }

    void jumpToLiveOnAnEmptyLog()
    {
        // The log has its header and no events, so Live becomes position 1, the first row to come.
        // The label already says "Live" although no event has been shown.
        Engine e({});
        e.game.setPosition(test::playPosition(u"Live"_s));
        QVERIFY(e.tick());
        QCOMPARE(e.state.text(ctl::lblLive), u"Live"_s);
        QCOMPARE(e.game.position().text(), u"1"_s);
        QCOMPARE(e.state.text(ctl::lblEventNo), u"-"_s);
        QCOMPARE(e.state.eventsRight().rowCount(), 1);

        GameTable &log = e.state.eventLog();
        log.pasteLine(log.appendRow(), eventRow(u"V"_s, u"First"_s, u"Jump Ball"_s));
        // The position already points at row 1, so the new row needs no further click to be shown.
        QVERIFY(e.tick());
        QCOMPARE(e.state.text(ctl::lblEventNo), u"1-1"_s);
    }

    void sideOfARow_data()
    {
        QTest::addColumn<QString>("leftHeader");
        QTest::addColumn<QString>("team");
        QTest::addColumn<bool>("left");

        // A row goes left only if its team's first letter, taken as written, fits the left header:
        // H for "Home", V for "Visitor". Case counts, blanks are not skipped, and whatever does
        // not fit goes right.
        QTest::newRow("Home, H") << "Home"
                                 << "H" << true;
        QTest::newRow("Home, V") << "Home"
                                 << "V" << false;
        QTest::newRow("Home, X") << "Home"
                                 << "X" << false;
        QTest::newRow("Home, lower h") << "Home"
                                       << "h" << false;
        QTest::newRow("Home, blank H") << "Home"
                                       << " H" << false;
        QTest::newRow("Home, empty") << "Home"
                                     << "" << false;
        QTest::newRow("Home, HV uses first letter") << "Home"
                                                    << "HV" << true;
        QTest::newRow("Visitor, V") << "Visitor"
                                    << "V" << true;
        QTest::newRow("Visitor, H") << "Visitor"
                                    << "H" << false;
        // A header that names neither side gives no match, so even an H row goes right.
        QTest::newRow("design header, H") << "Player"
                                          << "H" << false;
    }
    void sideOfARow()
    {
        QFETCH(QString, leftHeader);
        QFETCH(QString, team);
        QFETCH(bool, left);
        // A "Sub In" puts the player into a name slot as well as a list, so one row tests both.
        // The slots still read "Name", so the first slot of the chosen side takes the player.
        Engine e({eventRow(team, u"P"_s, u"Sub In"_s), eventRow(u"H"_s, u"Q"_s, u"Foul"_s)});
        test::setSideHeaders(e.game, leftHeader, e.game.sides().headers[1]);
        e.game.setPosition(test::playPosition(u"1"_s));
        QVERIFY(e.tick());

        // The header row counts, so 2 means that the event was listed here and 1 that it was not.
        QCOMPARE(e.state.eventsLeft().rowCount(), left ? 2 : 1);
        QCOMPARE(e.state.eventsRight().rowCount(), left ? 1 : 2);
        QCOMPARE(e.state.text(ctl::lblName(left ? 1 : 6)), u"P"_s);
    }

    void shotPresentation_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("shotCode");
        QTest::addColumn<QString>("header");
        QTest::addColumn<int>("courtDrawn");

        // A made shot puts an "x" before the location from the row, turning "2100,1400" into
        // "x2100,1400". An event that is not a shot keeps the bare location, and the court is not
        // asked to draw it.
        QTest::newRow("made") << "Made 2pt Jumper"
                              << "x2100,1400"
                              << "Made 2pt Jumper" << 1;
        QTest::newRow("made free throw") << "Made Free Throw"
                                         << "x2100,1400"
                                         << "Made Free Throw" << 1;
        QTest::newRow("other") << "Def Rebound"
                               << "2100,1400"
                               << "Jo Def Rebound" << 0;
    }
    void shotPresentation()
    {
        QFETCH(QString, event);
        QFETCH(QString, shotCode);
        QFETCH(QString, header);
        QFETCH(int, courtDrawn);
        Engine e(
            {eventRow(u"H"_s, u"Jo"_s, event, u"1"_s, u"9:00"_s, u"2"_s, u"0"_s, u"2100,1400"_s),
             eventRow(u"V"_s, u"Al"_s, u"Foul"_s)});
        e.game.setPosition(test::playPosition(u"1"_s));
        QVERIFY(e.tick());

        QCOMPARE(e.state.shotCode(), shotCode);
        QCOMPARE(e.courtShotCodes.size(), courtDrawn);
        if (courtDrawn) {
            QCOMPARE(e.courtShotCodes.front(), shotCode);
            // The header changes twice for a made shot: it names the player while the ball flies
            // and the event once the court is done.
            QCOMPARE(e.courtHeaders.front(), u"Jo"_s); // the player during the flight
        }
        QCOMPARE(e.state.text(ctl::Label1_0), header);
        // The ball stays visible after a drawn shot, and it is hidden for an event that was not
        // drawn.
        QCOMPARE(e.state.isVisible(ctl::imgBall), courtDrawn == 1);
        QCOMPARE(e.state.text(ctl::lblEvent), event);
        QVERIFY(e.state.isVisible(ctl::lblEvent));
        QVERIFY(!e.state.isVisible(ctl::lblPlayer));
        QCOMPARE(e.clock.pendingAlarms(), 0); // no pause
    }

    void missedFreeThrowPausesOneSecond()
    {
        // The location is "0", so the code drawn for the miss is "o0". The court does not hold in
        // this test, which leaves the second after the miss as the only wait.
        Engine e({eventRow(u"V"_s, u"Kim"_s, u"Missed Free Throw"_s, u"2"_s, u"3:10"_s, u"0"_s,
                           u"0"_s, u"0"_s),
                  eventRow(u"H"_s, u"Lee"_s, u"Def Rebound"_s)});
        e.game.setPosition(test::playPosition(u"1"_s));
        QCoro::Task<> t = e.engine.tick();

        QVERIFY(!t.isReady());
        QVERIFY(e.engine.busy());
        QCOMPARE(e.courtShotCodes, QStringList{u"o0"_s});
        QCOMPARE(e.courtHeaders, QStringList{u"Kim"_s});
        QCOMPARE(e.clock.pendingAlarms(), 1);
        QCOMPARE(e.clock.nextAlarmIn(), 1000ms);
        // During the second: the event in the header, the player at the foot.
        QCOMPARE(e.state.text(ctl::Label1_0), u"Missed Free Throw"_s);
        QVERIFY(e.state.isVisible(ctl::lblPlayer));
        QCOMPARE(e.state.text(ctl::lblPlayer), u"Kim"_s);
        // The position still names row 1 during the pause and moves on only when the row is
        // finished. A button pressed meanwhile can therefore set a position that the tick then
        // finds changed.
        QCOMPARE(e.game.position().text(), u"1"_s);

        // Stopping 1 ms short and then adding it shows that the pause is 1000 ms exactly.
        e.clock.advance(999ms);
        QVERIFY(!t.isReady());
        e.clock.advance(1ms);
        QVERIFY(t.isReady());
        QVERIFY(!e.engine.busy());
        QCOMPARE(e.state.text(ctl::Label1_0), u"Rebounded by"_s);
        QVERIFY(!e.state.isVisible(ctl::lblPlayer));
        QVERIFY(e.state.isVisible(ctl::lblEvent));
        QCOMPARE(e.state.text(ctl::Label14_4), u"2"_s);
        QCOMPARE(e.game.position().text(), u"2"_s);
        // The row is listed at the end of the tick: the header and this one event.
        QCOMPARE(e.state.eventsRight().rowCount(), 2);
    }

    void tickWhileWaitingIsDropped()
    {
        Engine e({eventRow(u"H"_s, u"Kim"_s, u"Missed 3pt Jumper"_s, u"1"_s, u"8:00"_s, u"0"_s,
                           u"0"_s, u"500,900"_s),
                  eventRow(u"V"_s, u"Lee"_s, u"Def Rebound"_s)});
        e.game.setPosition(test::playPosition(u"1"_s));
        QCoro::Task<> first = e.engine.tick();
        QVERIFY(!first.isReady());

        // A timer tick can arrive while a shot is still on show. It has to finish at once and
        // change nothing, or the same row would be drawn twice and two pauses would run.
        QCoro::Task<> second = e.engine.tick();
        QVERIFY(second.isReady());
        QCOMPARE(e.clock.pendingAlarms(), 1);
        QCOMPARE(e.courtShotCodes.size(), 1);
        QCOMPARE(e.game.position().text(), u"1"_s);

        e.clock.advance(1000ms);
        QVERIFY(first.isReady());
        QCOMPARE(e.game.position().text(), u"2"_s);
        // Free again: the next tick shows row 2.
        QVERIFY(e.tick());
        QCOMPARE(e.state.text(ctl::lblEventNo), u"2-2"_s);
    }

    // The buttons pressed while a tick waits: during the court view's hold
    // of a made shot and during the second after a missed one.
    void buttonDuringTheWait_data()
    {
        QTest::addColumn<QString>("shot");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("positionAfter");
        QTest::addColumn<QString>("nextShown");

        // Six rows, the tick waits on row 5; a seventh row arrives meanwhile.
        const struct {
            const char *button, *positionAfter, *nextShown;
        } presses[] = {
            {"Go to Live", "Live", "7-7"},
            {"Go to Top", "1", "1-7"},
            {"<", "4", "4-7"},
            {">", "6", "6-7"},
            {"Stop", "5", "5-7"},
        };
        // Two shots with five buttons make ten cases. The made shot is interrupted during its 500
        // ms hold and the missed one after it.
        for (const char *shot : {"Made Layup", "Missed Layup"}) {
            for (const auto &press : presses) {
                QTest::addRow("%s, %s", press.button, shot)
                    << QString::fromLatin1(shot) << QString::fromLatin1(press.button)
                    << QString::fromLatin1(press.positionAfter)
                    << QString::fromLatin1(press.nextShown);
            }
        }
    }
    void buttonDuringTheWait()
    {
        QFETCH(QString, shot);
        QFETCH(QString, button);
        QFETCH(QString, positionAfter);
        QFETCH(QString, nextShown);
        QStringList rows = plainRows(4);
        rows << eventRow(u"H"_s, u"Kim"_s, shot, u"3"_s, u"1:00"_s, u"40"_s, u"38"_s, u"100,200"_s)
             << eventRow(u"V"_s, u"Lee"_s, u"Def Rebound"_s);
        Engine e(rows);
        e.courtHold = 500ms;
        Transport transport(e.game, e.state);
        e.game.setPosition(test::playPosition(u"5"_s));
        QCoro::Task<> t = e.engine.tick();
        QVERIFY(!t.isReady());
        const bool missed = shot.startsWith(u"Missed");
        if (missed) {
            // The court's hold ends here and the pause after the miss begins, which the full 1000
            // ms to the next alarm confirms.
            e.clock.advance(500ms); // past the hold, into the second after the miss
            QCOMPARE(e.clock.nextAlarmIn(), 1000ms);
        }
        QVERIFY(!t.isReady());

        if (button == u"Go to Live")
            transport.click(Transport::GoToLive);
        else if (button == u"Go to Top")
            transport.click(Transport::GoToTop);
        else if (button == u"<")
            transport.click(Transport::StepBack);
        else if (button == u">")
            transport.click(Transport::StepForward);
        else
            transport.stop();
        // The poller appends a row meanwhile and makes it current.
        GameTable &log = e.state.eventLog();
        // The scores 99 and 98 differ from row 5's 40 and 38. If the resumed tick read the current
        // row instead of its own, they would appear on the board.
        log.pasteLine(log.appendRow(), eventRow(u"V"_s, u"Max"_s, u"Turnover"_s, u"4"_s, u"0:30"_s,
                                                u"99"_s, u"98"_s));
        log.setCurrentRow(log.rowCount() - 1);
        // Taken after the click, which may itself have changed the board, and before the tick
        // resumes. What must stay the same is the board as the button left it.
        const QString scoreBefore = e.state.text(ctl::lblScoreboard_0);
        // Runs the clock from alarm to alarm until the tick is done. It also ends when no alarm is
        // left, so a tick that is stuck fails the next check instead of looping for ever.
        while (!t.isReady() && e.clock.advanceToNext()) {
        }
        QVERIFY(t.isReady());

        // The tick finished showing row 5, and only showing it: the button's
        // position stands, row 5 is neither counted nor listed.
        QCOMPARE(e.state.text(ctl::Label1_0), missed ? u"Rebounded by"_s : shot);
        QVERIFY(e.state.isVisible(ctl::lblEvent));
        QVERIFY(!e.state.isVisible(ctl::lblPlayer));
        QCOMPARE(e.game.position().text(), positionAfter);
        QCOMPARE(e.state.text(ctl::lblScoreboard_0), scoreBefore);
        // Just the two header rows: row 5 will be listed when it is played again, and listing it
        // now would show it twice.
        QCOMPARE(e.state.eventsLeft().rowCount() + e.state.eventsRight().rowCount(), 2);

        // After Stop this tick shows the shot of row 5 again and has to wait itself, so it needs
        // the same loop.
        QCoro::Task<> next = e.engine.tick();
        while (!next.isReady() && e.clock.advanceToNext()) {
        }
        QVERIFY(next.isReady());
        QCOMPARE(e.state.text(ctl::lblEventNo), nextShown);
    }

    // Go to Top while the line-up's tick waits on the shot that follows it:
    // the replay from the top still puts every starter in his slot, and the
    // side lists start with the line-up in order.
    void lineUpInterruptedByGoToTop()
    {
        // The made jumper is row 11, the first row after the starters, so the burst that fills the
        // slots ends in a wait. The foul in row 12 keeps it from being the live end.
        QStringList rows = startingLineUp();
        rows << eventRow(u"H"_s, u"Home 1"_s, u"Made Jumper"_s, u"1"_s, u"11:40"_s, u"2"_s, u"0"_s,
                         u"300,400"_s)
             << eventRow(u"V"_s, u"Visitor 2"_s, u"Foul"_s);
        Engine e(rows);
        e.courtHold = 500ms;
        Transport transport(e.game, e.state);
        e.game.setPosition(test::playPosition(u"1"_s));

        QCoro::Task<> first = e.engine.tick();
        QVERIFY(!first.isReady()); // the line-up is shown, the jumper held
        transport.click(Transport::GoToTop);
        e.clock.advance(500ms);
        QVERIFY(first.isReady());
        QCOMPARE(e.game.position().text(), u"1"_s);
        // Going to the top has put the names back to "Name", and the tick that resumed must not
        // fill them in again.
        QCOMPARE(slotTexts(e.state, 1), QStringList(5, u"Name"_s));

        QCoro::Task<> replay = e.engine.tick();
        // Checked before the clock moves: the names are in place while the jumper is still being
        // held.
        QCOMPARE(slotTexts(e.state, 1),
                 (QStringList{u"Home 1"_s, u"Home 2"_s, u"Home 3"_s, u"Home 4"_s, u"Home 5"_s}));
        QCOMPARE(slotTexts(e.state, 6), (QStringList{u"Visitor 1"_s, u"Visitor 2"_s, u"Visitor 3"_s,
                                                     u"Visitor 4"_s, u"Visitor 5"_s}));
        e.clock.advance(500ms);
        QVERIFY(replay.isReady());
        QCOMPARE(e.game.position().text(), u"12"_s);
        const GameTable &left = e.state.eventsLeft();
        // The header, five starters and the jumper. If the interrupted tick had left its rows in
        // the list, the starters would be there twice.
        QCOMPARE(left.rowCount(), 7);
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(left.cell(i, 3), QStringLiteral("Home %1").arg(i));
        QCOMPARE(left.cell(6, 4), u"Made Jumper"_s);
        QCOMPARE(e.state.eventsRight().rowCount(), 6);
    }

    // A tick stopped in its wait leaves the engine free: the next tick shows
    // the row again instead of being dropped as if the old one still ran.
    void stoppedTickLeavesTheEngineUsable()
    {
        Engine e(
            {eventRow(u"H"_s, u"Kim"_s, u"Missed Layup"_s), eventRow(u"V"_s, u"Lee"_s, u"Foul"_s)});
        e.game.setPosition(test::playPosition(u"1"_s));
        QCoro::Task<> stopped = e.engine.tick();
        QVERIFY(!stopped.isReady());
        // The task finishes within this call, without the clock moving. The row counts as not
        // shown, so the position stays at 1.
        e.engine.stop();
        QVERIFY(stopped.isReady());
        QVERIFY(!e.engine.busy());
        QCOMPARE(e.game.position().text(), u"1"_s);

        QCoro::Task<> again = e.engine.tick();
        QVERIFY(!again.isReady()); // it runs: the miss waits its second
        // The court has been asked twice for the same row, once by the stopped tick and once by
        // the new one.
        QCOMPARE(e.courtShotCodes.size(), 2);
        e.clock.advance(1000ms);
        QVERIFY(again.isReady());
        QCOMPARE(e.game.position().text(), u"2"_s);
    }

    // Following live at speed 1, a burst of 60 events comes, then the feed's
    // usual four every ten seconds. At the chosen speed each shot alone takes
    // its 7.5 s, and playback would only fall further behind; catching up, it
    // is live again within two minutes, and then plays at the chosen speed
    // once more.
    void burstWhileFollowingLiveIsCaughtUp()
    {
        Engine e(gameRows(1, 2));
        e.courtTakesFlightTime = true;
        // Set before following live, so the first tick already uses it. A shot then takes 7500 ms,
        // and a miss one second more.
        e.state.setStepDelay(u"10000"_s);
        Transport transport(e.game, e.state);
        e.followLive(transport);
        QVERIFY(e.game.followsLive());
        QCOMPARE(e.state.text(ctl::lblEventNo), u"2-2"_s);

        // Rows 3 to 62 hold 20 misses and 20 made shots. At the chosen speed their flights alone
        // need 40 * 7.5 = 300 s, far beyond the two minutes allowed.
        e.append(gameRows(3, 60));
        int next = 63;
        // Four more events every ten seconds bring two or three shots, which is 15 s or more of
        // flight at the chosen speed. The end keeps moving away unless playback really runs
        // faster.
        Ticker feed(e.clock, 10s, [&] {
            e.append(gameRows(next, 4));
            next += 4;
        });
        feed.start();
        double fastest = 1;
        const Millis caughtUp = e.runUntil(
            [&] {
                // The pace is sampled before each 100 ms step, because it falls again as the gap
                // closes and cannot be read afterwards.
                fastest = std::max(fastest, e.engine.pace());
                return e.game.shownRow() == e.lastRow();
            },
            600s);
        // The limit of 600 s is only there to end the loop. A playback that does not catch up
        // fails here and prints the milliseconds it took.
        QVERIFY2(caughtUp <= 120s, qPrintable(QString::number(caughtUp.count())));
        QCOMPARE(e.state.text(ctl::lblLive), u"Live"_s);
        QCOMPARE(fastest, kFastestCatchUp);
        // Shots were paced faster than the chosen speed, which itself stands.
        QVERIFY(e.courtStepDelays.contains(u"1250"_s));
        QCOMPARE(e.state.stepDelay(), u"10000"_s);
        QVERIFY(e.game.followsLive());

        // Live again: two fouls and a missed three come at the chosen speed.
        feed.stop();
        // Waits for the last shot to finish as well, so that nothing from the catch-up gets into
        // the recordings cleared below.
        e.runUntil([&] { return e.atLastRow(); }, 60s);
        QVERIFY(e.atLastRow());
        e.courtStepDelays.clear();
        e.shownAt.clear();
        e.append({eventRow(u"H"_s, u"A"_s, u"Foul"_s), eventRow(u"V"_s, u"B"_s, u"Foul"_s)});
        e.runUntil([&] { return e.atLastRow(); }, 10s);
        // Two rows waiting are too few for a catch-up, so they come one tick apart as usual.
        QCOMPARE(gapsOf(e.shownAt), QList<Millis>{PlaybackEngine::kTickInterval});
        e.append(gameRows(3, 1));
        e.runUntil([&] { return e.atLastRow(); }, 20s);
        QCOMPARE(e.courtStepDelays, QStringList{u"10000"_s});
        // The pause after the miss is back to its full length, measured from the end of the flight
        // to the change of the header.
        QCOMPARE(e.reboundAt.last() - e.courtEnds.last(), PlaybackEngine::kMissedShotHold);
        QCOMPARE(e.engine.pace(), 1.0);
    }

    // Replaying is at the chosen speed however far behind: from the top, after
    // a pause, or after a step during a catch-up.
    void replayKeepsTheChosenSpeed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("stepDelay");
        // The three ways are run at a slow and a fast setting, so the result cannot depend on one
        // delay alone.
        for (const char *how : {"Go to Top", "Pause and Play", "step"}) {
            for (const char *delay : {"10000", "1000"})
                QTest::addRow("%s, %s ms", how, delay) << how << delay;
        }
    }
    void replayKeepsTheChosenSpeed()
    {
        QFETCH(QString, how);
        QFETCH(QString, stepDelay);
        Engine e(gameRows(1, 2));
        e.courtTakesFlightTime = true;
        e.state.setStepDelay(stepDelay);
        Transport transport(e.game, e.state);
        e.followLive(transport);
        // Paused before the burst arrives, so the 60 rows pile up while nothing plays. Play then
        // starts far behind, but as a replay and not as following live.
        if (how == u"Pause and Play")
            transport.click(Transport::Pause);
        e.append(gameRows(3, 60));
        if (how == u"Go to Top") {
            transport.click(Transport::GoToTop);
        } else if (how == u"Pause and Play") {
            e.clock.advance(10s);
            transport.click(Transport::Play);
        } else {
            // The step is made only once the catch-up has begun, since it is the return from a
            // raised pace that matters here.
            e.runUntil([&] { return e.engine.pace() > 2; }, 20s);
            QVERIFY(e.engine.pace() > 2);
            transport.click(Transport::StepForward);
        }
        QVERIFY(!e.game.followsLive());
        // A row that was on show at the click may still be running at the faster pace. It is left
        // to finish, and the recordings start afterwards.
        e.runUntil([&] { return !e.engine.busy(); }, 20s);
        const int from = e.game.position().row;
        e.shownRows.clear();
        e.shownAt.clear();
        e.courtStepDelays.clear();
        e.courtEnds.clear();
        e.reboundAt.clear();

        // The condition is false throughout, so this runs the full 60 s.
        e.runUntil([] { return false; }, 60s);
        QVERIFY(e.shownRows.size() >= 8);
        // At the end there must still be more rows waiting than would start a catch-up. Otherwise
        // the normal speed would prove nothing.
        QVERIFY(e.lastRow() - e.shownRows.last() > kCatchUpThreshold);
        // Row after row, each shot paced by the chosen delay and each miss
        // held its full second; the next row comes with the first tick after.
        for (qsizetype i = 0; i < e.shownRows.size(); ++i)
            QCOMPARE(e.shownRows[i], from + int(i));
        QVERIFY(e.courtStepDelays.size() >= 5);
        QCOMPARE(e.courtStepDelays, QStringList(e.courtStepDelays.size(), stepDelay));
        QVERIFY(!e.reboundAt.isEmpty());
        // Made shots add to courtEnds too, so the two lists cannot be matched by index.
        // upper_bound finds the first end after the change of header, and the entry before it is
        // the flight that belongs to this miss. It works because the times are in clock order.
        for (const Millis rebound : e.reboundAt) {
            const auto end = std::upper_bound(e.courtEnds.begin(), e.courtEnds.end(), rebound);
            QVERIFY(end != e.courtEnds.begin());
            QCOMPARE(rebound - *(end - 1), PlaybackEngine::kMissedShotHold);
        }
        const qint64 tick = PlaybackEngine::kTickInterval.count();
        const QList<Millis> gaps = gapsOf(e.shownAt);
        // Gap i is the time taken by row i, so the kind is read from the row before the gap.
        for (qsizetype i = 0; i < gaps.size(); ++i) {
            const int kind = e.shownRows[i] % 3; // 0 missed, 1 made, 2 a foul
            // A foul takes no time of its own. At a delay of 10000 a made shot takes 7500 ms and a
            // miss 8500 ms; at 1000 they take 750 and 1750 ms.
            qint64 shown = kind == 2 ? 0 : qint64(stepDelay.toInt()) * 3 / 4;
            if (kind == 0)
                shown += PlaybackEngine::kMissedShotHold.count();
            // Ticks during a wait are dropped, so the time is rounded up to whole ticks: a row
            // that ends between two ticks is followed at the later one. A foul still needs one
            // tick before the next row, hence the minimum of 1.
            const qint64 ticks = std::max<qint64>(1, (shown + tick - 1) / tick);
            QCOMPARE(gaps[i], Millis(ticks * tick));
        }
        QCOMPARE(e.state.stepDelay(), stepDelay);
    }

    // The missed three shown while `behind` more events wait: the step delay
    // the court paces the ball by and the pause before "Rebounded by".
    void shotsShortenedWhileCatchingUp_data()
    {
        QTest::addColumn<int>("behind");
        QTest::addColumn<QString>("courtDelay");
        QTest::addColumn<qint64>("missHold");
        // Two waiting rows do not start a catch-up, so both times are those of normal play.
        QTest::newRow("a few behind: the chosen speed") << 2 << "10000" << qint64(1000);
        QTest::newRow("four behind: twice as fast") << 4 << "5000" << qint64(500);
        // The pace works out at 3.5: 10000 / 3.5 is 2857 and 1000 / 3.5 is 286, both rounded to
        // whole milliseconds.
        QTest::newRow("ten behind") << 10 << "2857" << qint64(286);
        // Eight times as fast gives 10000 / 8 = 1250. The pause would be 1000 / 8 = 125 ms, too
        // short to read, and is held at 250.
        QTest::newRow("forty behind: the fastest, the pause at its floor")
            << 40 << "1250" << qint64(250);
    }
    void shotsShortenedWhileCatchingUp()
    {
        QFETCH(int, behind);
        QFETCH(QString, courtDelay);
        QFETCH(qint64, missHold);
        Engine e(plainRows(1));
        e.state.setStepDelay(u"10000"_s);
        Transport transport(e.game, e.state);
        e.followLive(transport);
        // From here on the test ticks by hand, so no timer tick can show the new rows first.
        e.timer2.stop();
        // The miss goes in first and becomes row 2. The plain rows after it are the ones that
        // count as waiting while it is shown.
        e.append(gameRows(3, 1));
        e.append(plainRows(behind));

        QCoro::Task<> t = e.engine.tick();
        QCOMPARE(e.state.text(ctl::Label1_0), u"Missed 3pt Jumper"_s);
        QCOMPARE(e.courtStepDelays, QStringList{courtDelay});
        // The court does not hold here, so the next alarm is the pause after the miss and can be
        // read directly.
        QCOMPARE(e.clock.nextAlarmIn(), Millis(missHold));
        e.clock.advance(Millis(missHold));
        QCOMPARE(e.state.text(ctl::Label1_0), u"Rebounded by"_s);
        QCOMPARE(e.state.stepDelay(), u"10000"_s);
        // A tick that is catching up can stay busy beyond its first row, so it is ended before the
        // test returns.
        e.engine.stop();
    }

    // Pause during a catch-up: the row on show stays, nothing more is shown.
    void pauseEndsTheCatchUp()
    {
        Engine e(plainRows(1));
        Transport transport(e.game, e.state);
        e.followLive(transport);
        e.append(plainRows(30));
        e.clock.advance(PlaybackEngine::kTickInterval);
        // Plain rows have no shot to wait for, yet the tick is still running: while catching up,
        // one tick goes on through several rows with short waits between them. This is the state
        // in which Pause has to work.
        QVERIFY(e.engine.busy());
        QVERIFY(e.engine.pace() > 1);
        const int shown = e.game.shownRow();
        transport.click(Transport::Pause);
        // timer2 is still started during these ten seconds, so the check covers later ticks as
        // well as the one that was running.
        e.clock.advance(10s);
        QVERIFY(!e.engine.busy());
        QCOMPARE(e.game.shownRow(), shown);
    }

    void engineGoneDuringTheWait()
    {
        // Built without the Engine helper, because here the playback engine has to go while the
        // clock, the game and the state live on.
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        FakeClock clock;
        loadLog(state, {eventRow(u"H"_s, u"Kim"_s, u"Missed Layup"_s),
                        eventRow(u"V"_s, u"Lee"_s, u"Foul"_s)});
        game.setPosition(test::playPosition(u"1"_s));
        // No court routine is passed, so the pause after the miss is the only wait.
        auto engine = std::make_unique<PlaybackEngine>(game, state, clock);
        QCoro::Task<> t = engine->tick();
        QVERIFY(!t.isReady());
        engine.reset(); // the pause ends at once; the tick ends without touching the engine
        QVERIFY(t.isReady());
        // The alarm must go with the engine. If it stayed on the clock, it could later wake a
        // routine whose engine no longer exists.
        QCOMPARE(clock.pendingAlarms(), 0);
        QCOMPARE(game.position().text(), u"1"_s);
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The window is checked through
// WindowState alone.
QTEST_GUILESS_MAIN(TestPlaybackEngine)
#include "tst_playback_engine.moc"
