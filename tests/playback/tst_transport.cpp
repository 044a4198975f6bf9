#include "model/window_state.h"
#include "playback/game_reset.h"
#include "playback/playback_engine.h"
#include "playback/player_panels.h"
#include "playback/transport.h"
#include "playback_fixture.h"
#include "support/fake_clock.h"

#include <QTest>

using namespace amb;
using namespace amb::test;

namespace {
using Expectations = QList<QPair<QString, QString>>;

// Ten events (odd rows home "P1".."P9", even rows visitor), current row and
// position 7, paused, delay 10 s, the live layout showing, a few rows in the
// side lists and a score on the board.
struct Bar {
    WindowState state;
    FakeClock clock; // plain events: a tick never waits
    PlaybackEngine engine{state, clock};
    Transport transport{state};

    Bar()
    {
        designPlayerPanels(state);
        cleargame(state);
        state.setText(ctl::Label1_2, "Home");
        state.setText(ctl::Label1_3, "Visitor");
        state.setLeft(ctl::Label1_6, 60);
        loadLog(state, plainRows(10));
        state.eventLog().setCurrentRow(7);
        state.setPlayPosition("7");
        state.setText(ctl::lblTimeIndicator, "10");
        state.setStepDelay("10000");
        state.setText(ctl::cmdPlay_6, "Speed: 1");
        state.setTimer2Enabled(false);
        state.setVisible(ctl::Image1_0, true);
        state.setVisible(ctl::Image1_1, false);
        state.setVisible(ctl::lblTimeIndicator, false);
        for (int i = 0; i < 3; ++i) {
            state.eventsLeft().appendRow();
            state.eventsRight().appendRow();
        }
        state.setText(ctl::lblScoreboard_0, "33");
        state.setText(ctl::lblScoreboard_1, "35");
        state.setText(ctl::Label14_4, "3");
        state.setLiveIndicator("Live");
        applyLivePlayerPanelLayout(state);
        for (int i = 1; i <= 10; ++i)
            state.setText(ctl::lblName(i), QStringLiteral("N%1").arg(i));
    }

    // "click 6", "picture 0", "hscroll -1", "vscroll 1", "tick", "row 3" (the
    // log's current row), "seconds 1" (the caption of lblTimeIndicator)
    void run(const QString &action)
    {
        const QStringList words = action.split(' ');
        const int arg = words.value(1).toInt();
        if (words[0] == "click")
            transport.click(arg);
        else if (words[0] == "picture")
            transport.clickPicture(arg);
        else if (words[0] == "hscroll")
            transport.changeHScroll(arg);
        else if (words[0] == "vscroll")
            transport.changeVScroll(arg);
        else if (words[0] == "tick")
            QVERIFY(engine.tick().isReady());
        else if (words[0] == "seconds")
            state.setText(ctl::lblTimeIndicator, words.value(1));
        else if (words[0] == "row")
            state.eventLog().setCurrentRow(arg);
        else
            QFAIL(qPrintable("unknown action " + action));
    }

    // A state item by a short name: a control's text, or "name.visible",
    // "name.left", "name.width", or a named item. A control name the table
    // does not know fails the test.
    QString item(const QString &key) const
    {
        auto flag = [](bool on) { return on ? QStringLiteral("shown") : QStringLiteral("hidden"); };
        if (key == "PlayPosition")
            return state.playPosition();
        if (key == "StepDelay")
            return state.stepDelay();
        if (key == "currentRow")
            return QString::number(state.table(TableId::EventLog).currentRow());
        const QStringList parts = key.split('.');
        const std::optional<ControlId> id = controlIdFromName(parts[0]);
        if (!id)
            qFatal("no control %s in the control table", qPrintable(parts[0]));
        const Control &c = state.get(*id);
        if (parts.size() == 2) {
            if (parts[1] == "visible")
                return flag(c.visible);
            if (parts[1] == "left")
                return QString::number(c.left);
            if (parts[1] == "width")
                return QString::number(c.width);
            if (parts[1] == "rows")
                return QString::number(*id == ctl::GridEvents_0
                                           ? state.table(TableId::EventsLeft).rowCount()
                                           : state.table(TableId::EventsRight).rowCount());
        }
        if (*id == ctl::Timer2)
            return state.timer2Enabled() ? "on" : "off";
        return c.text;
    }
};
} // namespace

class TestTransport : public QObject
{
    Q_OBJECT
private slots:
    void actions_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<Expectations>("expected");

        QStringList tenSpeeds;
        for (int i = 0; i < 10; ++i)
            tenSpeeds << "click 6";
        QTest::newRow("ten Speed clicks return to speed 1")
            << tenSpeeds
            << Expectations{{"StepDelay", "10000"}, {"cmdPlay(6)", "Speed: 1"}};
        QTest::newRow("nine Speed clicks reach speed 10")
            << tenSpeeds.mid(1)
            << Expectations{{"StepDelay", "1000"}, {"cmdPlay(6)", "Speed: 10"}};
        QTest::newRow("Speed leaves the seconds")
            << QStringList{"click 6", "click 6"}
            << Expectations{{"StepDelay", "8000"}, {"cmdPlay(6)", "Speed: 3"},
                            {"lblTimeIndicator", "10"}};

        QTest::newRow("spinner left arrow at 1 second")
            << QStringList{"seconds 1", "hscroll -1"}
            << Expectations{{"lblTimeIndicator", "1"}, {"StepDelay", "1000"},
                            {"lblTimeIndicator.visible", "shown"}};
        QTest::newRow("spinner right arrow")
            << QStringList{"hscroll 1"}
            << Expectations{{"lblTimeIndicator", "11"}, {"StepDelay", "11000"}};
        QTest::newRow("spinner value 0 recomputes the delay")
            << QStringList{"click 6", "click 6", "hscroll 0"}
            << Expectations{{"lblTimeIndicator", "10"}, {"StepDelay", "10000"},
                            {"cmdPlay(6)", "Speed: 3"}};
        QTest::newRow("spinner at 15 then Speed")
            << QStringList{"hscroll 1", "hscroll 1", "hscroll 1", "hscroll 1", "hscroll 1",
                           "click 6"}
            << Expectations{{"lblTimeIndicator", "15"}, {"StepDelay", "14000"},
                            {"cmdPlay(6)", "Speed:-3"}};
        QTest::newRow("spinner left arrow from 2")
            << QStringList{"seconds 2", "hscroll -1"}
            << Expectations{{"lblTimeIndicator", "1"}, {"StepDelay", "1000"}};
        QTest::newRow("VScroll upper arrow adds a second")
            << QStringList{"vscroll -1"}
            << Expectations{{"lblTimeIndicator", "11"}, {"StepDelay", "11000"},
                            {"lblTimeIndicator.visible", "shown"}};
        QTest::newRow("VScroll lower arrow never below 1")
            << QStringList{"seconds 1", "vscroll 1"}
            << Expectations{{"lblTimeIndicator", "1"}, {"StepDelay", "1000"}};

        QTest::newRow("Play")
            << QStringList{"click 0"}
            << Expectations{{"Timer2", "on"}, {"Image1(0).visible", "hidden"},
                            {"Image1(1).visible", "shown"},
                            {"lblStatus",
                             "Playing recorded events, Press [LIVE] to move to live events"},
                            {"PlayPosition", "7"}};
        QTest::newRow("Pause")
            << QStringList{"click 0", "click 1"}
            << Expectations{{"Timer2", "off"}, {"Image1(0).visible", "shown"},
                            {"Image1(1).visible", "hidden"}};
        QTest::newRow("play picture plays, pause picture pauses")
            << QStringList{"picture 0"}
            << Expectations{{"Timer2", "on"}, {"Image1(1).visible", "shown"}};
        QTest::newRow("pause picture pauses")
            << QStringList{"picture 0", "picture 1"}
            << Expectations{{"Timer2", "off"}, {"Image1(0).visible", "shown"}};

        const Expectations courtTextsRow7{{"lblPlayer", "P7"}, {"lblPlayer.visible", "hidden"},
                                          {"Label1(0)", "P7"}, {"lblEvent", "E7"},
                                          {"lblEvent.visible", "shown"}};
        Expectations top{{"PlayPosition", "1"}, {"lblEventNo", "1-11"},
                         {"GridEvents(0).rows", "1"}, {"GridEvents(1).rows", "1"},
                         {"lblLive", "Rec"},
                         {"lblStatus", "Playing recorded events from the start, Press [LIVE] "
                                       "to move to live events"},
                         {"lblScoreboard(0)", "0"}, {"lblScoreboard(1)", "0"},
                         {"Label14(4)", "1"}, {"Timer2", "off"},
                         {"Image1(0).visible", "shown"}, {"currentRow", "7"},
                         // recorded player-panel layout
                         {"lblName(1)", "Name"}, {"lblName(1).left", "60"},
                         {"lblName(1).width", "4680"}, {"lblName(10)", "Name"},
                         {"lblName(10).width", "4680"}, {"Label1(2).left", "60"},
                         {"Label1(2).width", "4680"}, {"Label1(3).width", "4680"},
                         {"Label1(1).visible", "hidden"}, {"Label1(6).visible", "hidden"},
                         {"lblPts(0).visible", "shown"}};
        top += courtTextsRow7;
        QTest::newRow("Go to Top while paused") << QStringList{"click 5"} << top;
        QTest::newRow("Go to Top, Play, first tick shows row 1")
            << QStringList{"click 5", "click 0", "tick"}
            << Expectations{{"lblEventNo", "1-10"}, {"Label1(0)", "P1 E1"},
                            {"PlayPosition", "2"}, {"Timer2", "on"}, {"lblLive", "Rec"}};

        QTest::newRow("Go to Live")
            << QStringList{"click 5", "click 2"}
            << Expectations{{"PlayPosition", "Live"}, {"lblEventNo", "Live-11"},
                            {"lblStatus", "Now showing live events"}, {"Timer2", "on"},
                            {"Image1(0).visible", "hidden"}, {"Image1(1).visible", "shown"}};
        QTest::newRow("Go to Live, next tick")
            << QStringList{"click 5", "click 2", "tick"}
            << Expectations{{"lblEventNo", "10-10"}, {"lblLive", "Live"},
                            {"PlayPosition", "11"}};

        Expectations forward{{"currentRow", "8"}, {"PlayPosition", "8"}, {"lblEventNo", "8-11"},
                             {"lblPlayer", "P8"}, {"lblPlayer.visible", "hidden"},
                             {"Label1(0)", "P8"}, {"lblEvent", "E8"},
                             {"lblEvent.visible", "shown"}, {"Timer2", "off"}};
        QTest::newRow("> from row 7") << QStringList{"click 4"} << forward;
        QTest::newRow("> from row 7, next tick shows row 8")
            << QStringList{"click 4", "tick"}
            << Expectations{{"lblEventNo", "8-10"}, {"Label1(0)", "P8 E8"},
                            {"PlayPosition", "9"}};
        QTest::newRow("< from row 7")
            << QStringList{"click 3"}
            << Expectations{{"currentRow", "6"}, {"PlayPosition", "6"}, {"lblEventNo", "6-11"},
                            {"Label1(0)", "P6"}};
        QTest::newRow("< at the first event row stays there")
            << QStringList{"row 1", "click 3"}
            << Expectations{{"currentRow", "1"}, {"PlayPosition", "1"}, {"lblEventNo", "1-11"},
                            {"lblEvent", "E1"}};
        QTest::newRow("< on the header row goes to the first event")
            << QStringList{"row 0", "click 3"}
            << Expectations{{"currentRow", "1"}, {"PlayPosition", "1"}};
        QTest::newRow("> at the last row stays there")
            << QStringList{"row 10", "click 4"}
            << Expectations{{"currentRow", "10"}, {"PlayPosition", "10"},
                            {"lblEventNo", "10-11"}, {"lblEvent", "E10"}};

        QTest::newRow("court texts after Speed")
            << QStringList{"row 3", "click 6"}
            << Expectations{{"lblPlayer", "P3"}, {"lblEvent", "E3"}, {"Label1(0)", "P3"}};
    }
    void actions()
    {
        QFETCH(QStringList, actions);
        QFETCH(Expectations, expected);
        Bar bar;
        for (const QString &action : actions)
            bar.run(action);
        for (const auto &[key, value] : expected)
            QVERIFY2(bar.item(key) == value,
                     qPrintable(QStringLiteral("%1: \"%2\", expected \"%3\"")
                                    .arg(key, bar.item(key), value)));
    }

    void stepsOnAnEmptyLog()
    {
        Bar bar;
        loadLog(bar.state, {});
        bar.transport.click(Transport::StepForward);
        QCOMPARE(bar.item("currentRow"), QString("0"));
        QCOMPARE(bar.item("PlayPosition"), QString("0"));
        bar.transport.click(Transport::StepBack);
        QCOMPARE(bar.item("currentRow"), QString("0"));
    }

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

QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
