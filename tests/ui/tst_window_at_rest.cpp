// The window at rest: a poll that brings nothing new repaints nothing but
// the feed health and leaves the local copy alone, and a finished game at
// its live end paints nothing at all while the polls go on. Paint events are
// counted per widget on a stepped clock; the server runs in the process.
#include "app/viewer.h"
#include "court/court_view.h"
#include "demo/webcast_server.h"
#include "feed/feed_health.h"
#include "feed/feed_poller.h"
#include "feed/http_transfer.h"
#include "playback/playback_engine.h"
#include "playback/transport.h"
#include "support/fake_clock.h"
#include "support/fakes.h"
#include "support/viewer_rig.h"
#include "support/webcast_fixture.h"
#include "ui/court_widget.h"
#include "ui/fonts.h"
#include "ui/text_measure.h"
#include "ui/webcast_window.h"

#include <QCoro/QCoroTask>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Paint events per widget, by object name (the control's name; the court
// widget has none and counts as "court").
class PaintCounter : public QObject
{
public:
    QMap<QString, int> counts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const QString name =
                qobject_cast<CourtWidget *>(watched) ? u"court"_s : watched->objectName();
            ++counts[name.isEmpty() ? u"(unnamed)"_s : name];
        }
        return false;
    }
};

// Whatever is due to be painted is painted now.
void paintPending()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

struct Rig {
    test::FakeClock clock;
    std::unique_ptr<test::FaultyWebcastServer> server = test::startServer({}, clock);
    QTemporaryDir dir;
    test::ScriptedDialogs dialogs;
    std::unique_ptr<Viewer> viewer;
    std::unique_ptr<MainWindow> window;
    PaintCounter paints;

    explicit Rig(double replaySeconds)
    {
        installFontSubstitutes();
        server->setReplayTime(replaySeconds);
        Settings s;
        s.serverBaseUrl = server->baseUrl();
        s.workDir = dir.path();
        viewer = std::make_unique<Viewer>(s, dialogs, clock);
        viewer->setRealTimers(false);
        Viewer *v = viewer.get();
        window = std::make_unique<MainWindow>(
            viewer->state(), *viewer, [v](QWidget *parent) -> QWidget * {
                return new CourtWidget(v->state(), v->courtView(), parent);
            });
        viewer->setTextWidth(measuringTextWidth(viewer->state()));
        window->show();
        qApp->installEventFilter(&paints);
    }
    ~Rig() { qApp->removeEventFilter(&paints); }

    QString copyPath() const { return dir.filePath(QString::fromLatin1(kLiveFeedCopyName)); }
    QUrl feedUrl() const
    {
        return QUrl(server->baseUrl() + WebcastServer::liveFeedPath(server->teamCode()));
    }
    int feedRequests() const
    {
        return server->requestCount(WebcastServer::liveFeedPath(server->teamCode()));
    }
    // One poll, the health indicator brought up to each second.
    void poll()
    {
        test::pollOnce(*viewer, clock, [this] { viewer->feedHealth().refresh(); });
    }
    // One playback tick, the court's flight included, on the stepped clock.
    void playbackTick()
    {
        QCoro::Task<> tick = viewer->tickTimer2();
        while (!tick.isReady() && clock.advanceToNext()) {
        }
        QVERIFY(tick.isReady());
    }
    QStringList painted() const
    {
        QStringList names;
        for (auto it = paints.counts.cbegin(); it != paints.counts.cend(); ++it)
            names << u"%1 x%2"_s.arg(it.key()).arg(it.value());
        return names;
    }
};

} // namespace

class TestWindowAtRest : public QObject
{
    Q_OBJECT
private slots:
    void unchangedPollPaintsOnlyTheHealth_data()
    {
        QTest::addColumn<bool>("unconditional");
        QTest::newRow("304") << false;
        QTest::newRow("same bytes again") << true;
    }
    void unchangedPollPaintsOnlyTheHealth()
    {
        QFETCH(bool, unconditional);
        Rig rig(300);
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        QCoro::waitFor(rig.viewer->start());
        rig.viewer->game().setAtLiveEnd(true);
        rig.poll();
        rig.poll();
        paintPending();

        // A copy written now would carry a later time than this one.
        const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-1);
        {
            QFile copy(rig.copyPath());
            QVERIFY(copy.open(QIODevice::ReadWrite));
            QVERIFY(copy.setFileTime(past, QFileDevice::FileModificationTime));
        }
        const QByteArray copyBefore = [&] {
            QFile f(rig.copyPath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!copyBefore.isEmpty());

        rig.paints.counts.clear();
        const QString scoreBefore = rig.viewer->state().text(ctl::lblScoreboard_0);
        const int requests = rig.feedRequests();
        for (int i = 0; i < 3; ++i) {
            if (unconditional)
                rig.viewer->transfer().forget(rig.feedUrl());
            rig.poll();
        }
        paintPending();
        QCOMPARE(rig.feedRequests(), requests + 3);
        QCOMPARE(rig.viewer->state().text(ctl::lblScoreboard_0), scoreBefore);
        QCOMPARE(QFileInfo(rig.copyPath()).lastModified().toUTC(), past);
        // The feed health counts its seconds, and nothing else is painted.
        QVERIFY(rig.paints.counts.contains(u"lblFeedHealth"_s));
        QVERIFY2(rig.paints.counts.size() == 1, qPrintable(rig.painted().join(u", "_s)));

        // A poll that brings a change paints it and writes the copy. Its
        // events are not on show yet (playback shows them, and the board
        // with them): the poll's indicator blinks.
        rig.server->setReplayTime(600);
        rig.paints.counts.clear();
        const int rowsBefore = rig.viewer->game().eventLog().rowCount();
        rig.poll();
        paintPending();
        QVERIFY(rig.viewer->game().eventLog().rowCount() > rowsBefore);
        QVERIFY2(rig.paints.counts.value(controlName(ctl::lblIndicator)) > 0,
                 qPrintable(rig.painted().join(u", "_s)));
        QVERIFY(QFileInfo(rig.copyPath()).lastModified().toUTC() > past);
    }

    // The game is over and shown at its live end: over a minute of polls and
    // playback ticks nothing flies and nothing is painted.
    void finishedGameRests()
    {
        Rig rig(1e6);
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        QCoro::waitFor(rig.viewer->start());
        rig.viewer->clickPlay(Transport::GoToLive);
        for (int i = 0; i < 3; ++i) {
            rig.playbackTick();
            rig.poll();
        }
        Game &game = rig.viewer->game();
        QVERIFY(game.isOver());
        QVERIFY(game.atLiveEnd());
        QVERIFY(!rig.viewer->courtView().isAnimating());
        paintPending();

        rig.paints.counts.clear();
        QSignalSpy flights(&rig.viewer->courtView(), &CourtView::ballPlaced);
        QSignalSpy redraws(&rig.viewer->courtView(), &CourtView::courtChanged);
        const int polls = rig.viewer->poller().pollCount();
        for (int i = 0; i < 6; ++i) {
            rig.poll(); // ten seconds
            for (int t = 0; t < 5; ++t)
                rig.playbackTick();
            paintPending();
        }
        QCOMPARE(rig.viewer->poller().pollCount(), polls + 6);
        QCOMPARE(flights.size(), 0);
        QCOMPARE(redraws.size(), 0);
        QVERIFY(!rig.viewer->courtView().isAnimating());
        QVERIFY2(rig.paints.counts.isEmpty(), qPrintable(rig.painted().join(u", "_s)));
        QCOMPARE(rig.viewer->state().text(ctl::lblFeedHealth), u"Final score in"_s);

        // The user acts: stepping back shows an event again.
        rig.viewer->clickPlay(Transport::StepBack);
        rig.playbackTick();
        paintPending();
        QVERIFY(!rig.paints.counts.isEmpty());
    }
};

QTEST_MAIN(TestWindowAtRest)
#include "tst_window_at_rest.moc"
