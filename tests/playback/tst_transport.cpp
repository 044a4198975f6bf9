/*
 * Checks the playback controls by running short scripts of user actions against one prepared game
 * and then comparing named items of the window state. A script entry such as "click 5" goes
 * through Bar::run to the Transport or to the playback engine. Both work on the same Game and
 * WindowState, so what one writes is what the other meets at the next action. Bar::item reads the
 * results back as text, which lets clicks, spinner moves and ticks share one table of cases. No
 * timer drives the engine here: a script asks for each tick itself.
 */
#include "model/window_state.h"
#include "playback/game_reset.h"
#include "playback/playback_engine.h"
#include "playback/player_panels.h"
#include "playback/transport.h"
#include "playback_fixture.h"
#include "support/fake_clock.h"
#include "support/shown_game.h"

#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;
using namespace amb::test;

namespace {
using Expectations = QList<QPair<QString, QString>>;

// Ten events (odd rows home "P1".."P9", even rows visitor), current row and
// position 7, paused, delay 10 s, the live layout showing, a few rows in the
// side lists and a score on the board.
struct Bar {
    // Members are built from top to bottom. game and state refer into shownGame, and engine and
    // transport are made from them and the clock, so shownGame and clock must stay declared first.
    test::ShownGame shownGame;
    Game &game = shownGame.game;
    WindowState &state = shownGame.state;
    FakeClock clock; // plain events: a tick never waits
    PlaybackEngine engine{game, state, clock};
    Transport transport{game, state};

    // The reset runs first and the values follow, so it cannot wipe them. They differ on purpose
    // from a fresh game (score 33 to 35, period 3, clock 3:21, names N1 to N10): a case like Go to
    // Top then has something to reset.
    Bar()
    {
        designPlayerPanels(state);
        cleargame(game, state);
        test::setSideHeaders(game, u"Home"_s, u"Visitor"_s);
        // The Go to Top case expects this same left edge, 60, for Label1(2) and lblName(1) in the
        // recorded layout.
        state.setLeft(ctl::Label1_6, 60);
        loadLog(state, plainRows(10));
        // The log's current row and the game's play position are two separate values. They start
        // equal, and the cases below check both because an action can move one without the other.
        state.eventLog().setCurrentRow(7);
        game.setPosition(test::playPosition(u"7"_s));
        // Seconds, delay and caption agree at the start: 10 seconds are a delay of 10000, and the
        // caption number is 11 minus the seconds, which gives 1.
        state.setText(ctl::lblTimeIndicator, u"10"_s);
        state.setStepDelay(u"10000"_s);
        state.setText(ctl::cmdPlay_6, u"Speed: 1"_s);
        // Paused means three things together: Timer2 off, picture 0 (play) shown and picture 1
        // (pause) hidden. The Play and Pause cases check that they change as a group.
        state.setTimer2Enabled(false);
        state.setVisible(ctl::Image1_0, true);
        state.setVisible(ctl::Image1_1, false);
        state.setVisible(ctl::lblTimeIndicator, false);
        // Each side list gets three extra rows, so the count of 1 expected after Go to Top proves
        // that the lists were cut down.
        for (int i = 0; i < 3; ++i) {
            state.eventsLeft().appendRow();
            state.eventsRight().appendRow();
        }
        game.setScores(u"33"_s, u"35"_s);
        game.setPeriod(u"3"_s);
        Scoreboard board = game.board();
        board.teams[0].fouls = u"4"_s;
        board.clock = u"3:21"_s;
        game.setBoard(board);
        game.setAtLiveEnd(true);
        applyLivePlayerPanelLayout(state);
        for (int i = 1; i <= 10; ++i)
            game.setPlayerName(i - 1, QStringLiteral("N%1").arg(i));
    }

    // "click 6", "picture 0", "hscroll -1", "vscroll 1", "tick", "row 3" (the
    // log's current row), "seconds 1" (the caption of lblTimeIndicator)
    void run(const QString &action)
    {
        // An action without a number, such as "tick", gets 0, because value(1) yields an empty
        // string there. "poll 2" gives a count of new rows. A tick must be ready at once, that is,
        // finish without suspending, so that the next action meets a complete state. The QtTest
        // macros leave only this function: a failure is recorded, but the calling loop goes on
        // with the next action.
        const QStringList words = action.split(u' ');
        const int arg = words.value(1).toInt();
        if (words[0] == u"click"_s)
            transport.click(arg);
        else if (words[0] == u"picture"_s)
            transport.clickPicture(arg);
        else if (words[0] == u"hscroll"_s)
            transport.changeHScroll(arg);
        else if (words[0] == u"vscroll"_s)
            transport.changeVScroll(arg);
        else if (words[0] == u"tick"_s)
            QVERIFY(engine.tick().isReady());
        else if (words[0] == u"seconds"_s)
            state.setText(ctl::lblTimeIndicator, words.value(1));
        else if (words[0] == u"row"_s)
            state.eventLog().setCurrentRow(arg);
        else if (words[0] == u"poll"_s)
            appendAsAPoll(arg);
        else
            QFAIL(qPrintable(u"unknown action "_s + action));
    }

    // `rows` new events taken from a feed: the log's current row follows them.
    void appendAsAPoll(int rows)
    {
        // The prepared log ends at row 10, so "poll 2" adds rows 11 and 12 with the players New11
        // and New12, and leaves the current row at 12, away from the event on show.
        GameTable &log = state.eventLog();
        for (int i = 0; i < rows; ++i) {
            const int row = log.appendRow();
            log.pasteLine(row, eventRow(u"H"_s, u"New%1"_s.arg(row), u"E%1"_s.arg(row)));
            log.setCurrentRow(row);
        }
    }

    // A state item by a short name: a control's text, or "name.visible",
    // "name.left", "name.width", or a named item. A control name the table
    // does not know fails the test.
    QString item(const QString &key) const
    {
        auto flag = [](bool on) { return on ? QStringLiteral("shown") : QStringLiteral("hidden"); };
        // The named items are answered before the control lookup, because a name unknown to the
        // lookup ends the whole test program. qFatal is used there since QFAIL returns no value
        // and this function must return a string.
        if (key == u"PlayPosition"_s)
            return game.position().text();
        if (key == u"StepDelay"_s)
            return state.stepDelay();
        if (key == u"currentRow"_s)
            return QString::number(state.table(TableId::EventLog).currentRow());
        // "Image1(0).visible" splits into the control name and the property. A property that is
        // not handled below falls through to the control's text.
        const QStringList parts = key.split(u'.');
        const std::optional<ControlId> id = controlIdFromName(parts[0]);
        if (!id)
            qFatal("no control %s in the control table", qPrintable(parts[0]));
        const Control &c = state.get(*id);
        if (parts.size() == 2) {
            if (parts[1] == u"visible"_s)
                return flag(c.visible);
            if (parts[1] == u"left"_s)
                return QString::number(c.left);
            if (parts[1] == u"width"_s)
                return QString::number(c.width);
            // The side lists are tables of their own, not part of the control. GridEvents(0) is
            // answered from the left list and any other control from the right one.
            if (parts[1] == u"rows"_s)
                return QString::number(*id == ctl::GridEvents_0
                                           ? state.table(TableId::EventsLeft).rowCount()
                                           : state.table(TableId::EventsRight).rowCount());
        }
        // Timer2 is reported by its enabled flag, since its state is not a text.
        if (*id == ctl::Timer2)
            return state.timer2Enabled() ? u"on"_s : u"off"_s;
        return c.text;
    }
};
} // namespace

// QtTest pairs a method ending in _data with the test method of the same name: it fills the table,
// and the test method then runs once for each row.
class TestTransport : public QObject
{
    Q_OBJECT
private slots:
    // Each row starts from a fresh Bar, so a script holds the full path from the paused state at
    // row 7. Only the listed items are compared; anything else a script changes goes unchecked.
    void actions_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<Expectations>("expected");

        // A Speed click takes 1000 off the delay, and at 1000 it wraps to 10000. From 10000, nine
        // clicks reach 1000 and the tenth is back at the start.
        QStringList tenSpeeds;
        for (int i = 0; i < 10; ++i)
            tenSpeeds << u"click 6"_s;
        QTest::newRow("ten Speed clicks return to speed 1")
            << tenSpeeds
            << Expectations{{u"StepDelay"_s, u"10000"_s}, {u"cmdPlay(6)"_s, u"Speed: 1"_s}};
        // mid(1) drops one of the ten clicks. 10000 less 9 times 1000 is 1000, and 11 minus 1
        // gives the caption 10.
        QTest::newRow("nine Speed clicks reach speed 10")
            << tenSpeeds.mid(1)
            << Expectations{{u"StepDelay"_s, u"1000"_s}, {u"cmdPlay(6)"_s, u"Speed: 10"_s}};
        // Speed changes the delay but not the seconds label, so the two may disagree: here the
        // delay is 8000 while the label still says 10.
        QTest::newRow("Speed leaves the seconds") << QStringList{u"click 6"_s, u"click 6"_s}
                                                  << Expectations{{u"StepDelay"_s, u"8000"_s},
                                                                  {u"cmdPlay(6)"_s, u"Speed: 3"_s},
                                                                  {u"lblTimeIndicator"_s, u"10"_s}};

        // One second is the lower bound, so the label stays at 1. The click still shows the label,
        // which Bar had hidden.
        QTest::newRow("spinner left arrow at 1 second")
            << QStringList{u"seconds 1"_s, u"hscroll -1"_s}
            << Expectations{{u"lblTimeIndicator"_s, u"1"_s},
                            {u"StepDelay"_s, u"1000"_s},
                            {u"lblTimeIndicator.visible"_s, u"shown"_s}};
        QTest::newRow("spinner right arrow")
            << QStringList{u"hscroll 1"_s}
            << Expectations{{u"lblTimeIndicator"_s, u"11"_s}, {u"StepDelay"_s, u"11000"_s}};
        // The spinner takes the delay from the seconds label, not from the delay before. Two Speed
        // clicks bring it to 8000, then a move of 0 sets it back to 10 times 1000. The caption is
        // left alone and keeps the 3 from the clicks.
        QTest::newRow("spinner value 0 recomputes the delay")
            << QStringList{u"click 6"_s, u"click 6"_s, u"hscroll 0"_s}
            << Expectations{{u"lblTimeIndicator"_s, u"10"_s},
                            {u"StepDelay"_s, u"10000"_s},
                            {u"cmdPlay(6)"_s, u"Speed: 3"_s}};
        // The spinner has no stop at 10. Five moves give 15 seconds, Speed takes one off to 14000,
        // and 11 minus 14 is -3. The minus sign takes the place of the blank in the caption.
        QTest::newRow("spinner at 15 then Speed")
            << QStringList{u"hscroll 1"_s, u"hscroll 1"_s, u"hscroll 1"_s,
                           u"hscroll 1"_s, u"hscroll 1"_s, u"click 6"_s}
            << Expectations{{u"lblTimeIndicator"_s, u"15"_s},
                            {u"StepDelay"_s, u"14000"_s},
                            {u"cmdPlay(6)"_s, u"Speed:-3"_s}};
        QTest::newRow("spinner left arrow from 2")
            << QStringList{u"seconds 2"_s, u"hscroll -1"_s}
            << Expectations{{u"lblTimeIndicator"_s, u"1"_s}, {u"StepDelay"_s, u"1000"_s}};
        // The vertical scroll bar counts the other way round from the horizontal one: -1 adds a
        // second and 1 takes one away.
        QTest::newRow("VScroll upper arrow adds a second")
            << QStringList{u"vscroll -1"_s}
            << Expectations{{u"lblTimeIndicator"_s, u"11"_s},
                            {u"StepDelay"_s, u"11000"_s},
                            {u"lblTimeIndicator.visible"_s, u"shown"_s}};
        QTest::newRow("VScroll lower arrow never below 1")
            << QStringList{u"seconds 1"_s, u"vscroll 1"_s}
            << Expectations{{u"lblTimeIndicator"_s, u"1"_s}, {u"StepDelay"_s, u"1000"_s}};

        // Play only starts the timer and swaps the pictures. The position stays at 7 because no
        // tick has run yet.
        QTest::newRow("Play")
            << QStringList{u"click 0"_s}
            << Expectations{{u"Timer2"_s, u"on"_s},
                            {u"Image1(0).visible"_s, u"hidden"_s},
                            {u"Image1(1).visible"_s, u"shown"_s},
                            {u"lblStatus"_s,
                             u"Playing recorded events, Press [LIVE] to move to live events"_s},
                            {u"PlayPosition"_s, u"7"_s}};
        QTest::newRow("Pause") << QStringList{u"click 0"_s, u"click 1"_s}
                               << Expectations{{u"Timer2"_s, u"off"_s},
                                               {u"Image1(0).visible"_s, u"shown"_s},
                                               {u"Image1(1).visible"_s, u"hidden"_s}};
        QTest::newRow("play picture plays, pause picture pauses")
            << QStringList{u"picture 0"_s}
            << Expectations{{u"Timer2"_s, u"on"_s}, {u"Image1(1).visible"_s, u"shown"_s}};
        QTest::newRow("pause picture pauses")
            << QStringList{u"picture 0"_s, u"picture 1"_s}
            << Expectations{{u"Timer2"_s, u"off"_s}, {u"Image1(0).visible"_s, u"shown"_s}};

        // Before a tick the second number of lblEventNo is the row count with the header, 11 for
        // ten events. After a tick it is the last row number, 10. Go to Top leaves playback
        // paused.
        Expectations top{{u"PlayPosition"_s, u"1"_s},
                         {u"lblEventNo"_s, u"1-11"_s},
                         {u"GridEvents(0).rows"_s, u"1"_s},
                         {u"GridEvents(1).rows"_s, u"1"_s},
                         {u"lblLive"_s, u"Rec"_s},
                         {u"lblStatus"_s, u"Playing recorded events from the start, Press [LIVE] "
                                          "to move to live events"_s},
                         {u"lblScoreboard(0)"_s, u"0"_s},
                         {u"lblScoreboard(1)"_s, u"0"_s},
                         {u"Label14(4)"_s, u"1"_s},
                         {u"Timer2"_s, u"off"_s},
                         {u"Image1(0).visible"_s, u"shown"_s},
                         // The first event is on show: the court tells it.
                         {u"currentRow"_s, u"1"_s},
                         {u"lblPlayer"_s, u"P1"_s},
                         {u"Label1(0)"_s, u"P1"_s},
                         {u"lblEvent"_s, u"E1"_s},
                         {u"lblTime"_s, u"12:00"_s},
                         {u"Label14(0)"_s, u"0"_s},
                         // recorded player-panel layout
                         {u"lblName(1)"_s, u"Name"_s},
                         {u"lblName(1).left"_s, u"60"_s},
                         {u"lblName(1).width"_s, u"4680"_s},
                         {u"lblName(10)"_s, u"Name"_s},
                         {u"lblName(10).width"_s, u"4680"_s},
                         {u"Label1(2).left"_s, u"60"_s},
                         {u"Label1(2).width"_s, u"4680"_s},
                         {u"Label1(3).width"_s, u"4680"_s},
                         {u"Label1(1).visible"_s, u"hidden"_s},
                         {u"Label1(6).visible"_s, u"hidden"_s},
                         {u"lblPts(0).visible"_s, u"shown"_s}};
        QTest::newRow("Go to Top while paused") << QStringList{u"click 5"_s} << top;
        // Go to Top already puts the first event on show, so one step forward leads to row 2 and
        // not to row 1.
        QTest::newRow("Go to Top while paused, then >") << QStringList{u"click 5"_s, u"click 4"_s}
                                                        << Expectations{{u"currentRow"_s, u"2"_s},
                                                                        {u"PlayPosition"_s, u"2"_s},
                                                                        {u"lblEvent"_s, u"E2"_s}};
        // The first tick still plays row 1, although Go to Top showed it, and only then moves the
        // position to 2. A step writes just the player into Label1(0), "P1"; a tick writes player
        // and event, "P1 E1".
        QTest::newRow("Go to Top, Play, first tick shows row 1")
            << QStringList{u"click 5"_s, u"click 0"_s, u"tick"_s}
            << Expectations{{u"lblEventNo"_s, u"1-10"_s},
                            {u"Label1(0)"_s, u"P1 E1"_s},
                            {u"PlayPosition"_s, u"2"_s},
                            {u"Timer2"_s, u"on"_s},
                            {u"lblLive"_s, u"Rec"_s}};

        // Go to Live also starts playback, even from a pause. The position holds the word "Live"
        // until a tick turns it into a number.
        QTest::newRow("Go to Live") << QStringList{u"click 5"_s, u"click 2"_s}
                                    << Expectations{{u"PlayPosition"_s, u"Live"_s},
                                                    {u"lblEventNo"_s, u"Live-11"_s},
                                                    {u"lblStatus"_s, u"Now showing live events"_s},
                                                    {u"Timer2"_s, u"on"_s},
                                                    {u"Image1(0).visible"_s, u"hidden"_s},
                                                    {u"Image1(1).visible"_s, u"shown"_s}};
        // The tick shows the last event, row 10, and leaves the position at 11, one past the end,
        // where the next new event will land.
        QTest::newRow("Go to Live, next tick") << QStringList{u"click 5"_s, u"click 2"_s, u"tick"_s}
                                               << Expectations{{u"lblEventNo"_s, u"10-10"_s},
                                                               {u"lblLive"_s, u"Live"_s},
                                                               {u"PlayPosition"_s, u"11"_s}};

        // A step shows row 8 and leaves the position on it, so the next tick plays that row again,
        // as the case after this one checks.
        Expectations forward{{u"currentRow"_s, u"8"_s},
                             {u"PlayPosition"_s, u"8"_s},
                             {u"lblEventNo"_s, u"8-11"_s},
                             {u"lblPlayer"_s, u"P8"_s},
                             {u"lblPlayer.visible"_s, u"hidden"_s},
                             {u"Label1(0)"_s, u"P8"_s},
                             {u"lblEvent"_s, u"E8"_s},
                             {u"lblEvent.visible"_s, u"shown"_s},
                             {u"Timer2"_s, u"off"_s}};
        QTest::newRow("> from row 7") << QStringList{u"click 4"_s} << forward;
        QTest::newRow("> from row 7, next tick shows row 8")
            << QStringList{u"click 4"_s, u"tick"_s}
            << Expectations{{u"lblEventNo"_s, u"8-10"_s},
                            {u"Label1(0)"_s, u"P8 E8"_s},
                            {u"PlayPosition"_s, u"9"_s}};
        // The step counts from the event on show, not from the log's current row. The tick shows
        // row 7, the poll moves the current row to 12, and stepping back must still give 6 rather
        // than 11.
        QTest::newRow("paused after row 7, events arrive, < goes back from row 7")
            << QStringList{u"tick"_s, u"poll 2"_s, u"click 3"_s}
            << Expectations{{u"currentRow"_s, u"6"_s},
                            {u"PlayPosition"_s, u"6"_s},
                            {u"lblEvent"_s, u"E6"_s}};
        QTest::newRow("< from row 7") << QStringList{u"click 3"_s}
                                      << Expectations{{u"currentRow"_s, u"6"_s},
                                                      {u"PlayPosition"_s, u"6"_s},
                                                      {u"lblEventNo"_s, u"6-11"_s},
                                                      {u"Label1(0)"_s, u"P6"_s}};
        // Row 0 is the header, so row 1 is the lower bound for stepping back. From the header
        // itself the same button moves forward to row 1.
        QTest::newRow("< at the first event row stays there")
            << QStringList{u"row 1"_s, u"click 3"_s}
            << Expectations{{u"currentRow"_s, u"1"_s},
                            {u"PlayPosition"_s, u"1"_s},
                            {u"lblEventNo"_s, u"1-11"_s},
                            {u"lblEvent"_s, u"E1"_s}};
        QTest::newRow("< on the header row goes to the first event")
            << QStringList{u"row 0"_s, u"click 3"_s}
            << Expectations{{u"currentRow"_s, u"1"_s}, {u"PlayPosition"_s, u"1"_s}};
        QTest::newRow("> at the last row stays there")
            << QStringList{u"row 10"_s, u"click 4"_s}
            << Expectations{{u"currentRow"_s, u"10"_s},
                            {u"PlayPosition"_s, u"10"_s},
                            {u"lblEventNo"_s, u"10-11"_s},
                            {u"lblEvent"_s, u"E10"_s}};

        // Speed moves no row, yet the click rewrites the court texts from the log's current row:
        // row 3 gives P3 and E3.
        QTest::newRow("court texts after Speed")
            << QStringList{u"row 3"_s, u"click 6"_s}
            << Expectations{
                   {u"lblPlayer"_s, u"P3"_s}, {u"lblEvent"_s, u"E3"_s}, {u"Label1(0)"_s, u"P3"_s}};
    }
    void actions()
    {
        QFETCH(QStringList, actions);
        QFETCH(Expectations, expected);
        Bar bar;
        for (const QString &action : actions)
            bar.run(action);
        // The message names the item with its found and expected values, since a row of the table
        // can check more than twenty of them.
        for (const auto &[key, value] : expected)
            QVERIFY2(
                bar.item(key) == value,
                qPrintable(
                    QStringLiteral("%1: \"%2\", expected \"%3\"").arg(key, bar.item(key), value)));
    }

    // With the header alone there is no event to step to. Both buttons leave the current row at 0,
    // unlike the case above where stepping back from the header finds row 1.
    void stepsOnAnEmptyLog()
    {
        Bar bar;
        loadLog(bar.state, {});
        bar.transport.click(Transport::StepForward);
        QCOMPARE(bar.item(u"currentRow"_s), u"0"_s);
        QCOMPARE(bar.item(u"PlayPosition"_s), u"0"_s);
        bar.transport.click(Transport::StepBack);
        QCOMPARE(bar.item(u"currentRow"_s), u"0"_s);
    }

    // The caption number is 11 minus the delay in seconds. Zero and above get a blank in front, as
    // in "Speed: 0" for 11000; below zero the minus sign stands there, as in "Speed:-1" for 12000.
    void speedCaption_data()
    {
        QTest::addColumn<double>("delay");
        QTest::addColumn<QString>("caption");
        QTest::newRow("10000") << 10000.0 << "Speed: 1";
        QTest::newRow("1000") << 1000.0 << "Speed: 10";
        QTest::newRow("11000") << 11000.0 << "Speed: 0";
        QTest::newRow("12000") << 12000.0 << "Speed:-1";
        QTest::newRow("14000") << 14000.0 << "Speed:-3";
    }
    void speedCaption()
    {
        QFETCH(double, delay);
        QFETCH(QString, caption);
        QCOMPARE(Transport::speedCaption(delay), caption);
    }
};

// A core application without a GUI is enough, because the controls are plain records in the window
// state. The moc file has to be included below, since the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
