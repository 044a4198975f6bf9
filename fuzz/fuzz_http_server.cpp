// The web server's request handling: the input is sent as it is on one
// loopback connection to the built-in webcast server, which must answer
// or close, and go on serving the next client.
#include "base/clock.h"
#include "base/demo_game.h"
#include "base/version.h"
#include "demo/http_server.h"
#include "demo/webcast_server.h"
#include "fuzz_support.h"

#include <QElapsedTimer>
#include <QTcpSocket>

namespace {
amb::WebcastServer &server()
{
    static amb::SteadyClock clock;
    static amb::WebcastServer *s = [] {
        auto *made = new amb::WebcastServer(QString::fromLatin1(amb::kDemoTeamCode),
                                            QString::fromLatin1(amb::kProgramVersion), clock);
        made->setReplayTime(60);
        // Short bounds, so an exchange that leaves a head unfinished, or a
        // connection that asks no more, ends within a fraction of a second.
        auto *http = made->findChild<amb::HttpServer *>();
        if (!http)
            __builtin_trap();
        amb::HttpServer::Limits limits = http->limits();
        limits.headDeadline = amb::Millis(300);
        limits.keepAliveWait = amb::Millis(300);
        limits.idleTimeout = std::chrono::seconds(1);
        http->setLimits(limits);
        if (!made->start())
            __builtin_trap();
        return made;
    }();
    return *s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    amb::fuzz::application();
    amb::WebcastServer &webcast = server();
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), webcast.port());
    // The kernel completes the connection; the server takes it up on the
    // event loop below.
    if (!socket.waitForConnected(2000))
        __builtin_trap();
    socket.write(amb::fuzz::bytes(data, size));
    socket.disconnectFromHost(); // sends what is queued, then ends our side
    QElapsedTimer timer;
    timer.start();
    // An answer ends with the server closing; a request head left unfinished
    // ends with our closing. Either way the exchange is over soon.
    while (socket.state() != QAbstractSocket::UnconnectedState && timer.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        socket.readAll();
    }
    socket.abort();
    // A client gone in the middle of a head is let go at the head deadline
    // at the latest.
    while (webcast.openConnections() > 0 && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    if (webcast.openConnections() > 0)
        __builtin_trap(); // a connection the server does not let go
    return 0;
}
