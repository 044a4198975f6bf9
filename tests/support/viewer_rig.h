#pragma once
// The one viewer fixture: the program as main() builds it (ViewerApp) with
// its timers driven by the test, on a stepped clock, against the built-in
// server with fault switches, in a temporary working folder. Each test's rig
// derives from it for what only that test needs.
#include "app/viewer.h"
#include "app/viewer_app.h"
#include "feed/feed_poller.h"
#include "feed/http_transfer.h"
#include "support/fake_clock.h"
#include "support/fakes.h"
#include "support/webcast_fixture.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <functional>
#include <memory>

namespace amb::test {

// Moments the program would tell, kept instead of shown.
struct KeptMoments : NotificationSink {
    QStringList titles;
    void show(const GameMoment &moment) override { titles << moment.title; }
};

// One poll of the viewer's live feed: the ticks of one update interval, a
// second of the clock each; `eachSecond` runs after each step of the clock.
inline void pollOnce(Viewer &viewer, FakeClock &clock, const std::function<void()> &eachSecond = {})
{
    const int before = viewer.poller().pollCount();
    for (int i = 0; i < 10 && viewer.poller().pollCount() == before; ++i) {
        clock.advance(std::chrono::seconds(1));
        if (eachSecond)
            eachSecond();
        QCoro::waitFor(viewer.tickTimer1());
    }
    QCOMPARE(viewer.poller().pollCount(), before + 1);
}

struct ViewerRig {
    // Whose time the server's replay, stalls and drips follow.
    enum class ServerClock {
        Viewers, // the viewer's clock: one step moves both
        Own      // a clock of the server's: its stalls end only when `serverClock` steps
    };

    FakeClock clock;       // the viewer's
    FakeClock serverClock; // the server's, with ServerClock::Own
    std::unique_ptr<FaultyWebcastServer> server;
    QTemporaryDir dir;
    QString workDir = dir.path();
    ScriptedDialogs dialogs;
    KeptMoments moments;
    std::unique_ptr<ViewerApp> app;
    Viewer *viewer = nullptr;
    QStringList statuses; // every text the status line took
    QStringList failures; // ResponseInfo of every failed transfer
    QString lastInfo;     // ResponseInfo of the last transfer

    // The replay is pinned at `replaySeconds` of the recording; a negative
    // value lets it follow the server's clock.
    explicit ViewerRig(double replaySeconds = 25, ServerClock serverTime = ServerClock::Viewers,
                       const QString &recording = QString())
        : server(startServer(recording, serverTime == ServerClock::Own ? serverClock : clock))
    {
        if (replaySeconds >= 0)
            server->setReplayTime(replaySeconds);
    }
    virtual ~ViewerRig() = default;
    ViewerRig(const ViewerRig &) = delete;
    ViewerRig &operator=(const ViewerRig &) = delete;

    // Builds the program on the server (or `base`); `adjust` changes the
    // settings first. The timers are the test's to tick.
    Viewer &make(const std::function<void(Settings &)> &adjust = {})
    {
        Settings s;
        s.serverBaseUrl = server->baseUrl();
        s.workDir = workDir;
        if (adjust)
            adjust(s);
        viewer = nullptr;
        app = std::make_unique<ViewerApp>(s, dialogs, clock, &moments);
        viewer = &app->viewer();
        viewer->setRealTimers(false);
        QObject::connect(&viewer->state(), &WindowState::controlChanged, viewer,
                         [this](ControlId id) {
                             if (id == ctl::lblStatus)
                                 statuses.append(viewer->state().status());
                             controlChanged(id);
                         });
        QObject::connect(&viewer->transfer(), &HttpTransfer::transferFinished, viewer,
                         [this](const TransferResult &result) {
                             lastInfo = result.info;
                             if (!result.succeeded)
                                 failures.append(result.info);
                         });
        return *viewer;
    }
    // One poll of the live feed (pollOnce).
    void poll() { pollOnce(*viewer, clock); }

    // A control changed; rigs that log more override it.
    virtual void controlChanged(ControlId) {}

    WindowState &state() { return viewer->state(); }
    Game &game() { return viewer->game(); }
    QString code() const { return server->teamCode(); }
    QString feedPath() const { return WebcastServer::liveFeedPath(server->teamCode()); }
    QString logPath() const { return WebcastServer::gameLogPath(server->teamCode()); }
    int feedRequests() const { return server->requestCount(feedPath()); }
    QString copyPath() const { return workDir + QStringLiteral("/ambrevion.dat"); }
    // The local copy of the live feed; empty when there is none.
    QByteArray copy() const
    {
        QFile f(copyPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace amb::test
