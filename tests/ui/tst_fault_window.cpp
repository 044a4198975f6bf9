// The window stays responsive when a poll brings 4 MiB without a line break:
// the poll is refused as no live feed, the labels keep their texts, and the
// event loop keeps turning while the answer arrives and is looked at. The
// lateness of a 4 ms timer is measured and reported (the bound of one frame
// is checked by bench/bench_ui_poll); the test asserts what must hold
// whatever the machine's speed.
#include "app/viewer.h"
#include "demo/webcast_server.h"
#include "feed/feed_poller.h"
#include "support/fake_clock.h"
#include "support/fakes.h"
#include "support/webcast_fixture.h"
#include "ui/court_widget.h"
#include "ui/fonts.h"
#include "ui/painted_control.h"
#include "ui/text_measure.h"
#include "ui/webcast_window.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace amb;
using namespace Qt::StringLiterals;
using Fault = test::FaultyWebcastServer::Fault;

class TestFaultWindow : public QObject
{
    Q_OBJECT
private slots:
    void oneLinePollKeepsTheWindowAnswering()
    {
        installFontSubstitutes();
        test::FakeClock clock;
        std::unique_ptr<test::FaultyWebcastServer> server = test::startServer({}, clock);
        server->setReplayTime(300);
        QTemporaryDir dir;
        test::ScriptedDialogs dialogs;
        Settings s;
        s.serverBaseUrl = server->baseUrl();
        s.workDir = dir.path();
        Viewer viewer(s, dialogs, clock);
        viewer.setRealTimers(false);
        MainWindow window(viewer.state(), viewer, [&viewer](QWidget *parent) -> QWidget * {
            return new CourtWidget(viewer.state(), viewer.courtView(), parent);
        });
        viewer.setTextWidth(measuringTextWidth(viewer.state()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoro::waitFor(viewer.start());
        viewer.game().setAtLiveEnd(true);
        QCoro::waitFor(viewer.tickTimer1()); // a good poll
        const QString home = viewer.state().text(ctl::lblTeam_0);
        QVERIFY(!home.isEmpty());
        const QString score = viewer.state().text(ctl::lblScoreboard_0);

        // The worst lateness of a 4 ms timer over the next poll.
        auto pollLateness = [&] {
            for (int i = 0; i < 9; ++i)
                QCoro::waitFor(viewer.tickTimer1());
            qint64 lateness = 0;
            QElapsedTimer since;
            QTimer beat;
            beat.setTimerType(Qt::PreciseTimer);
            QObject::connect(&beat, &QTimer::timeout,
                             [&] { lateness = std::max(lateness, since.restart() - 4); });
            since.start();
            beat.start(4);
            QCoro::waitFor(viewer.tickTimer1());
            window.repaint();
            beat.stop();
            return std::max<qint64>(lateness, 0);
        };
        const qint64 normal = pollLateness();
        // The poll that brings 4 MiB in one line.
        server->setFault(WebcastServer::liveFeedPath(server->teamCode()), Fault::NoLineBreak);
        const int polls = viewer.poller().pollCount();
        const qint64 oneLine = pollLateness();
        qInfo("event loop lateness: %lld ms over a normal poll, %lld ms over the 4 MiB poll "
              "(server in the same process)",
              normal, oneLine);

        QCOMPARE(viewer.poller().pollCount(), polls + 1);
        QCOMPARE(viewer.state().text(ctl::lblTeam_0), home);
        QCOMPARE(viewer.state().text(ctl::lblScoreboard_0), score);
        QVERIFY2(viewer.state().status().contains(u"no line break"_s),
                 qPrintable(viewer.state().status()));
        // Texts that do come in whole are cut before any control shows them.
        viewer.state().setText(ctl::lblTeam_1, QString(4 << 20, u'x'));
        const auto painted = window.findChildren<PaintedControl *>();
        QVERIFY(!painted.isEmpty());
        for (PaintedControl *control : painted)
            QVERIFY(control->text().size() <= WindowState::kMaxShownText);
        window.repaint();
    }
};

QTEST_MAIN(TestFaultWindow)
#include "tst_fault_window.moc"
