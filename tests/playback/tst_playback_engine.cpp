#include "model/window_state.h"
#include "playback/game_reset.h"
#include "playback/playback_engine.h"
#include "playback/transport.h"
#include "playback_fixture.h"
#include "support/fake_clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace amb;
using namespace amb::test;
using namespace std::chrono_literals;

namespace {
QStringList slotTexts(const WindowState &state, int first)
{
    QStringList texts;
    for (int i = first; i < first + 5; ++i)
        texts << state.text(ctl::lblName(i));
    return texts;
}

// A window after start-up on a home-marked log: the left panel is "Home".
struct Engine {
    WindowState state;
    FakeClock clock;
    QStringList courtShotCodes;   // ShotCode each time the court view was asked to draw
    QStringList courtHeaders;     // the event header at that moment
    PlaybackEngine engine{state, clock, [this]() -> QCoro::Task<> {
                              courtShotCodes << state.shotCode();
                              courtHeaders << state.text(ctl::Label1_0);
                              co_return;
                          }};

    explicit Engine(const QStringList &rows)
    {
        designPlayerPanels(state);
        cleargame(state);
        state.setText(ctl::Label1_2, QStringLiteral("Home"));
        state.setText(ctl::Label1_3, QStringLiteral("Visitor"));
        loadLog(state, rows);
    }

    // Runs one tick that must not wait.
    bool tick()
    {
        QCoro::Task<> t = engine.tick();
        return t.isReady();
    }
    int lastRow() const { return state.table(TableId::EventLog).rowCount() - 1; }
};
} // namespace

class TestPlaybackEngine : public QObject
{
    Q_OBJECT
private slots:

    void startBurstFillsTenSlotsInOneTick()
    {
        QStringList rows;
        for (int i = 1; i <= 5; ++i)
            rows << eventRow("V", QStringLiteral("Visitor %1").arg(i), "Start");
        for (int i = 1; i <= 5; ++i)
            rows << eventRow("H", QStringLiteral("Home %1").arg(i), "Start");
        rows << eventRow("H", "Home 1", "Jump Ball Won") << eventRow("V", "Visitor 2", "Foul");
        Engine e(rows);
        e.state.setPlayPosition("1");

        QVERIFY(e.tick());

        QCOMPARE(slotTexts(e.state, 1),
                 (QStringList{"Home 1", "Home 2", "Home 3", "Home 4", "Home 5"}));
        QCOMPARE(slotTexts(e.state, 6),
                 (QStringList{"Visitor 1", "Visitor 2", "Visitor 3", "Visitor 4", "Visitor 5"}));
        // The burst ends with the first row that is not "Start", shown in the same tick.
        QCOMPARE(e.state.playPosition(), QString("12"));
        QCOMPARE(e.state.text(ctl::lblEventNo), QString("11-12"));
        QCOMPARE(e.state.text(ctl::Label1_0), QString("Home 1 Jump Ball Won"));
        QCOMPARE(e.state.liveIndicator(), QString("Rec"));
        QCOMPARE(e.state.eventsLeft().rowCount(), 7);  // five home starters + jump ball
        QCOMPARE(e.state.eventsRight().rowCount(), 6);
        QCOMPARE(e.state.eventsLeft().topRow(), 3);    // row count - 4
        QCOMPARE(e.state.eventsLeft().cell(6, 4), QString("Jump Ball Won"));
        QCOMPARE(e.state.eventsLeft().cell(6, 9), QString()); // seven columns only
        QCOMPARE(e.state.table(TableId::EventLog).currentRow(), 11);
        QVERIFY(e.courtShotCodes.isEmpty());
        QVERIFY(!e.state.isVisible(ctl::lblPts_0)); // recorded layout before the end

        // The next tick shows one row only.
        QVERIFY(e.tick());
        QCOMPARE(e.state.playPosition(), QString("13"));
        QCOMPARE(e.state.text(ctl::lblEventNo), QString("12-12"));
    }

    void onCourtNames_data()
    {
        QTest::addColumn<QString>("leftHeader");
        QTest::addColumn<QStringList>("slotsBefore");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("slotsAfter");
        QTest::addColumn<QString>("outgoing");

        const QStringList five{"A", "B", "C", "D", "E"};
        QTest::newRow("sub out then in takes the slot")
            << "Home" << five
            << QStringList{eventRow("H", "C", "Sub Out"), eventRow("H", "F", "Sub In")}
            << QStringList{"A", "B", "F", "D", "E"} << QString();
        QTest::newRow("earlier empty slot wins")
            << "Home" << QStringList{"A", "", "C", "D", "E"}
            << QStringList{eventRow("H", "C", "Sub Out"), eventRow("H", "F", "Sub In")}
            << QStringList{"A", "F", "C", "D", "E"} << QString();
        QTest::newRow("earlier Name slot wins")
            << "Home" << QStringList{"Name", "B", "C", "D", "E"}
            << QStringList{eventRow("H", "D", "Sub Out"), eventRow("H", "F", "Sub In")}
            << QStringList{"F", "B", "C", "D", "E"} << QString();
        QTest::newRow("sub in with five filled slots")
            << "Home" << five << QStringList{eventRow("H", "F", "Sub In")} << five << QString();
        QTest::newRow("sub out not directly before")
            << "Home" << five
            << QStringList{eventRow("H", "C", "Sub Out"), eventRow("V", "Q", "Foul"),
                           eventRow("H", "F", "Sub In")}
            << five << QString();
        QTest::newRow("sub out alone remembers the player")
            << "Home" << five << QStringList{eventRow("H", "C", "Sub Out")} << five
            << QString("C");
        QTest::newRow("visitor header takes V rows left")
            << "Visitor" << five
            << QStringList{eventRow("V", "B", "Sub Out"), eventRow("V", "G", "Sub In")}
            << QStringList{"A", "G", "C", "D", "E"} << QString();
    }
    void onCourtNames()
    {
        QFETCH(QString, leftHeader);
        QFETCH(QStringList, slotsBefore);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, slotsAfter);
        QFETCH(QString, outgoing);
        Engine e(rows);
        e.state.setText(ctl::Label1_2, leftHeader);
        for (int i = 0; i < 5; ++i) {
            e.state.setText(ctl::lblName(i + 1), slotsBefore[i]);
            e.state.setText(ctl::lblName(i + 6), QStringLiteral("R%1").arg(i));
        }
        e.state.setPlayPosition("1");
        for (int i = 0; i < rows.size(); ++i)
            QVERIFY(e.tick());

        QCOMPARE(slotTexts(e.state, 1), slotsAfter);
        QCOMPARE(slotTexts(e.state, 6), (QStringList{"R0", "R1", "R2", "R3", "R4"}));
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

        QTest::newRow("new values") << "15" << "12" << "3" << "15" << "12" << "3";
        QTest::newRow("zero keeps") << "0" << "0" << "0" << "10" << "11" << "2";
        QTest::newRow("empty keeps") << "" << "" << "" << "10" << "11" << "2";
        QTest::newRow("no number keeps") << "abc" << "-" << "OT" << "10" << "11" << "2";
        QTest::newRow("negative keeps") << "-4" << "12" << "-1" << "10" << "12" << "2";
        QTest::newRow("cell text as written") << " 15" << "12pts" << "4th" << " 15" << "12pts"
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
        Engine e({eventRow("H", "P", "Foul", period, "5:00", first, second)});
        e.state.setText(ctl::lblScoreboard_0, "10");
        e.state.setText(ctl::lblScoreboard_1, "11");
        e.state.setText(ctl::Label14_4, "2");
        e.state.setPlayPosition("1");
        QVERIFY(e.tick());

        QCOMPARE(e.state.text(ctl::lblScoreboard_0), shownFirst);
        QCOMPARE(e.state.text(ctl::lblScoreboard_1), shownSecond);
        QCOMPARE(e.state.text(ctl::Label14_4), shownPeriod);
        // The "Final" cells of the line score follow the scoreboard.
        QCOMPARE(e.state.text(ctl::lblRunsScored), shownFirst);
        QCOMPARE(e.state.text(ctl::txtRunsGiven_0), shownSecond);
        QCOMPARE(e.state.text(ctl::lblTime), QString("5:00"));
    }

    void positionBeforeOrPastTheRows_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("liveLayout");

        // Log of 5 rows.
        QTest::newRow("0") << "0" << "1" << false;
        QTest::newRow("empty") << "" << "1" << false;
        QTest::newRow("blank") << "  " << "1" << false;
        QTest::newRow("not a number") << "abc" << "1" << false;
        QTest::newRow("number then text") << "3x" << "4" << false;
        QTest::newRow("negative") << "-3" << "1" << false;
        QTest::newRow("below one") << "0.4" << "1" << false;
        QTest::newRow("past the last row") << "7" << "7" << true;
        QTest::newRow("beyond 16 bits") << "40000" << "40000" << true;
        QTest::newRow("not a number beyond 16 bits") << "32767x" << "32767x" << false;
    }
    void positionBeforeOrPastTheRows()
    {
        QFETCH(QString, position);
        QFETCH(QString, after);
        QFETCH(bool, liveLayout);
        Engine e(plainRows(5));
        e.state.eventLog().setCurrentRow(2);
        e.state.setPlayPosition(position);
        QVERIFY(e.tick());

        QCOMPARE(e.state.playPosition(), after);
        // Nothing shown.
        QCOMPARE(e.state.text(ctl::lblEventNo), QString("-"));
        QCOMPARE(e.state.eventsLeft().rowCount() + e.state.eventsRight().rowCount(), 2);
        QCOMPARE(e.state.table(TableId::EventLog).currentRow(), 2);
        QCOMPARE(e.state.isVisible(ctl::lblPts_0), liveLayout);
    }

    void zeroThenFirstRow()
    {
        Engine e(plainRows(3));
        e.state.setPlayPosition("0");
        QVERIFY(e.tick());
        QCOMPARE(e.state.text(ctl::lblEventNo), QString("-"));
        QVERIFY(e.tick());
        QCOMPARE(e.state.text(ctl::lblEventNo), QString("1-3"));
        QCOMPARE(e.state.text(ctl::Label1_0), QString("P1 E1"));
        QCOMPARE(e.state.playPosition(), QString("2"));
    }

    void liveEndWaitsForTheNextRow()
    {
        Engine e(plainRows(4));
        e.state.setPlayPosition("4");
        QVERIFY(e.tick());
        QCOMPARE(e.state.text(ctl::lblEventNo), QString("4-4"));
        QCOMPARE(e.state.liveIndicator(), QString("Live"));
        QCOMPARE(e.state.playPosition(), QString("5"));
        // Live layout: points and fouls beside narrowed names.
        QVERIFY(e.state.isVisible(ctl::lblPts_9));
        QVERIFY(e.state.isVisible(ctl::lblFoul_0));
        QVERIFY(e.state.isVisible(ctl::Label1_6));
        QCOMPARE(e.state.get(ctl::lblName_1).left, 1140);
        QCOMPARE(e.state.get(ctl::lblName_5).width, 3600);
        QCOMPARE(e.state.get(ctl::lblName_10).width, 3600);
        QCOMPARE(e.state.get(ctl::Label1_2).left, 1140);
        QCOMPARE(e.state.get(ctl::Label1_3).width, 3600);

        QVERIFY(e.tick());
        QVERIFY(e.tick());
        QCOMPARE(e.state.playPosition(), QString("5"));
        QCOMPARE(e.state.text(ctl::lblEventNo), QString("4-4"));
        QCOMPARE(e.state.eventsRight().rowCount(), 2);

        // The poller appends row 5; the next tick shows it and stays live.
        GameTable &log = e.state.eventLog();
        log.pasteLine(log.appendRow(), eventRow("H", "New", "Steal"));
        QVERIFY(e.tick());
        QCOMPARE(e.state.text(ctl::lblEventNo), QString("5-5"));
        QCOMPARE(e.state.text(ctl::Label1_0), QString("New Steal"));
        QCOMPARE(e.state.liveIndicator(), QString("Live"));
        QCOMPARE(e.state.playPosition(), QString("6"));
    }

    void jumpToLive_data()
    {
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<QStringList>("leftPlayers");   // rows now in the left (home) list
        QTest::addColumn<QStringList>("rightPlayers");

        // Ten rows, odd ones home. Rows r..8 are copied, then row 10 is shown.
        QTest::newRow("row count - 3") << 9 << QStringList{} << QStringList{"P10"};
        QTest::newRow("at the end") << 10 << QStringList{} << QStringList{"P10"};
        QTest::newRow("from row 8") << 8 << QStringList{} << QStringList{"P8", "P10"};
        QTest::newRow("from row 5") << 5 << QStringList{"P5", "P7"}
                                    << QStringList{"P6", "P8", "P10"};
        QTest::newRow("header row copies from row 1")
            << 0 << QStringList{"P1", "P3", "P5", "P7"}
            << QStringList{"P2", "P4", "P6", "P8", "P10"};
    }
    void jumpToLive()
    {
        QFETCH(int, currentRow);
        QFETCH(QStringList, leftPlayers);
        QFETCH(QStringList, rightPlayers);
        Engine e(plainRows(10));
        e.state.eventLog().setCurrentRow(currentRow);
        e.state.setTimer1Enabled(false); // stopped by the user before
        QList<bool> timer1;
        connect(&e.state, &WindowState::controlChanged, this, [&](ControlId id) {
            if (id == ctl::Timer1)
                timer1 << e.state.timer1Enabled();
        });
        e.state.setPlayPosition("Live");
        QVERIFY(e.tick());

        auto players = [](const GameTable &list) {
            QStringList p;
            for (int r = 1; r < list.rowCount(); ++r)
                p << list.cell(r, 3);
            return p;
        };
        QCOMPARE(players(e.state.eventsLeft()), leftPlayers);
        QCOMPARE(players(e.state.eventsRight()), rightPlayers);
        QCOMPARE(e.state.text(ctl::lblEventNo), QString("10-10"));
        QCOMPARE(e.state.liveIndicator(), QString("Live"));
        QCOMPARE(e.state.playPosition(), QString("11"));
        QVERIFY(e.state.isVisible(ctl::lblPts_0));
        // The poller is off while the rows are copied and runs again afterwards.
        QCOMPARE(timer1, (QList<bool>{true}));
        QVERIFY(e.state.timer1Enabled());
    }

    void jumpToLiveTurnsThePollerOffAroundTheCopy()
    {
        Engine e(plainRows(10));
        e.state.eventLog().setCurrentRow(2);
        e.state.setTimer1Enabled(true);
        QList<bool> timer1;
        int copiedWhileOff = 0;
        connect(&e.state, &WindowState::controlChanged, this, [&](ControlId id) {
            if (id == ctl::Timer1)
                timer1 << e.state.timer1Enabled();
        });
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
        e.state.setPlayPosition("Live");
        QVERIFY(e.tick());
        e.state.eventsLeft().setObserver(nullptr);

        QCOMPARE(timer1, (QList<bool>{false, true}));
        QCOMPARE(copiedWhileOff, 3); // home rows 3, 5, 7 copied while the poller was off
    }

    void jumpToLiveOnAnEmptyLog()
    {
        Engine e({});
        e.state.setPlayPosition("Live");
        QVERIFY(e.tick());
        QCOMPARE(e.state.liveIndicator(), QString("Live"));
        QCOMPARE(e.state.playPosition(), QString("1"));
        QCOMPARE(e.state.text(ctl::lblEventNo), QString("-"));
        QCOMPARE(e.state.eventsRight().rowCount(), 1);

        GameTable &log = e.state.eventLog();
        log.pasteLine(log.appendRow(), eventRow("V", "First", "Jump Ball"));
        QVERIFY(e.tick());
        QCOMPARE(e.state.text(ctl::lblEventNo), QString("1-1"));
    }

    void sideOfARow_data()
    {
        QTest::addColumn<QString>("leftHeader");
        QTest::addColumn<QString>("team");
        QTest::addColumn<bool>("left");

        QTest::newRow("Home, H") << "Home" << "H" << true;
        QTest::newRow("Home, V") << "Home" << "V" << false;
        QTest::newRow("Home, X") << "Home" << "X" << false;
        QTest::newRow("Home, lower h") << "Home" << "h" << false;
        QTest::newRow("Home, blank H") << "Home" << " H" << false;
        QTest::newRow("Home, empty") << "Home" << "" << false;
        QTest::newRow("Home, HV uses first letter") << "Home" << "HV" << true;
        QTest::newRow("Visitor, V") << "Visitor" << "V" << true;
        QTest::newRow("Visitor, H") << "Visitor" << "H" << false;
        QTest::newRow("design header, H") << "Player" << "H" << false;
    }
    void sideOfARow()
    {
        QFETCH(QString, leftHeader);
        QFETCH(QString, team);
        QFETCH(bool, left);
        Engine e({eventRow(team, "P", "Sub In"), eventRow("H", "Q", "Foul")});
        e.state.setText(ctl::Label1_2, leftHeader);
        e.state.setPlayPosition("1");
        QVERIFY(e.tick());

        QCOMPARE(e.state.eventsLeft().rowCount(), left ? 2 : 1);
        QCOMPARE(e.state.eventsRight().rowCount(), left ? 1 : 2);
        QCOMPARE(e.state.text(ctl::lblName(left ? 1 : 6)), QString("P"));
    }

    void shotPresentation_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("shotCode");
        QTest::addColumn<QString>("header");
        QTest::addColumn<int>("courtDrawn");

        QTest::newRow("made") << "Made 2pt Jumper" << "x2100,1400" << "Made 2pt Jumper" << 1;
        QTest::newRow("made free throw") << "Made Free Throw" << "x2100,1400"
                                         << "Made Free Throw" << 1;
        QTest::newRow("other") << "Def Rebound" << "2100,1400" << "Jo Def Rebound" << 0;
    }
    void shotPresentation()
    {
        QFETCH(QString, event);
        QFETCH(QString, shotCode);
        QFETCH(QString, header);
        QFETCH(int, courtDrawn);
        Engine e({eventRow("H", "Jo", event, "1", "9:00", "2", "0", "2100,1400"),
                  eventRow("V", "Al", "Foul")});
        e.state.setPlayPosition("1");
        QVERIFY(e.tick());

        QCOMPARE(e.state.shotCode(), shotCode);
        QCOMPARE(e.courtShotCodes.size(), courtDrawn);
        if (courtDrawn) {
            QCOMPARE(e.courtShotCodes.front(), shotCode);
            QCOMPARE(e.courtHeaders.front(), QString("Jo")); // the player during the flight
        }
        QCOMPARE(e.state.text(ctl::Label1_0), header);
        QCOMPARE(e.state.isVisible(ctl::imgBall), courtDrawn == 1);
        QCOMPARE(e.state.text(ctl::lblEvent), event);
        QVERIFY(e.state.isVisible(ctl::lblEvent));
        QVERIFY(!e.state.isVisible(ctl::lblPlayer));
        QCOMPARE(e.clock.pendingAlarms(), 0); // no pause
    }

    void missedFreeThrowPausesOneSecond()
    {
        Engine e({eventRow("V", "Kim", "Missed Free Throw", "2", "3:10", "0", "0", "0"),
                  eventRow("H", "Lee", "Def Rebound")});
        e.state.setPlayPosition("1");
        QCoro::Task<> t = e.engine.tick();

        QVERIFY(!t.isReady());
        QVERIFY(e.engine.busy());
        QCOMPARE(e.courtShotCodes, QStringList{"o0"});
        QCOMPARE(e.courtHeaders, QStringList{"Kim"});
        QCOMPARE(e.clock.pendingAlarms(), 1);
        QCOMPARE(e.clock.nextAlarmIn(), 1000ms);
        // During the second: the event in the header, the player at the foot.
        QCOMPARE(e.state.text(ctl::Label1_0), QString("Missed Free Throw"));
        QVERIFY(e.state.isVisible(ctl::lblPlayer));
        QCOMPARE(e.state.text(ctl::lblPlayer), QString("Kim"));
        QCOMPARE(e.state.playPosition(), QString("1"));

        e.clock.advance(999ms);
        QVERIFY(!t.isReady());
        e.clock.advance(1ms);
        QVERIFY(t.isReady());
        QVERIFY(!e.engine.busy());
        QCOMPARE(e.state.text(ctl::Label1_0), QString("Rebounded by"));
        QVERIFY(!e.state.isVisible(ctl::lblPlayer));
        QVERIFY(e.state.isVisible(ctl::lblEvent));
        QCOMPARE(e.state.text(ctl::Label14_4), QString("2"));
        QCOMPARE(e.state.playPosition(), QString("2"));
        QCOMPARE(e.state.eventsRight().rowCount(), 2);
    }

    void tickWhileWaitingIsDropped()
    {
        Engine e({eventRow("H", "Kim", "Missed 3pt Jumper", "1", "8:00", "0", "0", "500,900"),
                  eventRow("V", "Lee", "Def Rebound")});
        e.state.setPlayPosition("1");
        QCoro::Task<> first = e.engine.tick();
        QVERIFY(!first.isReady());

        QCoro::Task<> second = e.engine.tick();
        QVERIFY(second.isReady());
        QCOMPARE(e.clock.pendingAlarms(), 1);
        QCOMPARE(e.courtShotCodes.size(), 1);
        QCOMPARE(e.state.playPosition(), QString("1"));

        e.clock.advance(1000ms);
        QVERIFY(first.isReady());
        QCOMPARE(e.state.playPosition(), QString("2"));
        // Free again: the next tick shows row 2.
        QVERIFY(e.tick());
        QCOMPARE(e.state.text(ctl::lblEventNo), QString("2-2"));
    }

    void buttonDuringTheWait_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("positionAfter");
        QTest::addColumn<QString>("nextShown");

        // Six rows, the tick waits on row 5; a seventh row arrives meanwhile.
        QTest::newRow("Go to Top leads to row 2") << int(Transport::GoToTop) << "2" << "2-7";
        QTest::newRow("Go to Live leads to row 1") << int(Transport::GoToLive) << "1" << "1-7";
        QTest::newRow("> leads to row 7") << int(Transport::StepForward) << "7" << "7-7";
    }
    void buttonDuringTheWait()
    {
        QFETCH(int, button);
        QFETCH(QString, positionAfter);
        QFETCH(QString, nextShown);
        QStringList rows = plainRows(4);
        rows << eventRow("H", "Kim", "Missed Layup", "3", "1:00", "40", "38", "100,200")
             << eventRow("V", "Lee", "Def Rebound");
        Engine e(rows);
        Transport transport(e.state);
        e.state.setPlayPosition("5");
        QCoro::Task<> t = e.engine.tick();
        QVERIFY(!t.isReady());

        transport.click(button);
        // The poller appends a row meanwhile and makes it current.
        GameTable &log = e.state.eventLog();
        log.pasteLine(log.appendRow(), eventRow("V", "Max", "Turnover", "4", "0:30", "99", "98"));
        log.setCurrentRow(log.rowCount() - 1);
        e.clock.advance(1000ms);
        QVERIFY(t.isReady());

        // The tick finished row 5 from row 5's cells.
        QCOMPARE(e.state.text(ctl::Label1_0), QString("Rebounded by"));
        QCOMPARE(e.state.text(ctl::lblScoreboard_0), QString("40"));
        QCOMPARE(e.state.text(ctl::lblScoreboard_1), QString("38"));
        QCOMPARE(e.state.text(ctl::Label14_4), QString("3"));
        QCOMPARE(e.state.eventsLeft().cell(e.state.eventsLeft().rowCount() - 1, 3), QString("Kim"));
        QCOMPARE(e.state.playPosition(), positionAfter);

        QVERIFY(e.tick());
        QCOMPARE(e.state.text(ctl::lblEventNo), nextShown);
    }

    void engineGoneDuringTheWait()
    {
        WindowState state;
        FakeClock clock;
        loadLog(state, {eventRow("H", "Kim", "Missed Layup"), eventRow("V", "Lee", "Foul")});
        state.setPlayPosition("1");
        auto engine = std::make_unique<PlaybackEngine>(state, clock);
        QCoro::Task<> t = engine->tick();
        QVERIFY(!t.isReady());
        engine.reset(); // the pause ends at once; the tick ends without touching the engine
        QVERIFY(t.isReady());
        QCOMPARE(clock.pendingAlarms(), 0);
        QCOMPARE(state.playPosition(), QString("1"));
    }
};

QTEST_GUILESS_MAIN(TestPlaybackEngine)
#include "tst_playback_engine.moc"
