// The real HttpTransfer against the real built-in server on 127.0.0.1. The
// transfer's limits run on a fake clock the tests step.
#include "demo/http_server.h"
#include "feed/http_transfer.h"
#include "model/settings.h"
#include "support/fake_clock.h"
#include "support/webcast_fixture.h"

#include <QAbstractEventDispatcher>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QtTest>

using namespace amb;
using Fault = test::FaultyWebcastServer::Fault;
using namespace std::chrono_literals;

namespace {

const QString kCode = QString::fromLatin1(kDemoTeamCode);
const QString kUsers = QStringLiteral("webcast/users.txt");

HttpTransfer::Limits shortLimits()
{
    HttpTransfer::Limits limits;
    limits.idle = 300ms;
    limits.total = 5s;
    return limits;
}

QCoro::Task<TransferResult> fetchThenDestroy(std::unique_ptr<HttpTransfer> *transfer, QUrl url)
{
    const TransferResult result = co_await (*transfer)->get(url);
    transfer->reset();
    co_return result;
}

// Lets Qt finish what it had queued, the deferred deletions included.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestHttpTransfer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void textAndBytes();
    void textIsLatin1();
    void httpStatusHandsBackBody_data();
    void httpStatusHandsBackBody();
    void stallBeyondIdleBoundTimesOut();
    void dripKeepsIdleBoundAliveButNotTotal();
    void bodyCutShortFails();
    void bodyOverLimitFails();
    void refusedWhileStoppedThenWorksAfterRestart();
    void cancelAbandonsTransfer();
    void newerCallSupersedesRunningOne();
    void closeDropsKeptAliveConnection();
    void pollsTenSecondsApartShareOneConnection();
    void transfersTakeTurnsOnOneConnection();
    void closeLeavesABusyConnectionToItsRequest();
    void notModifiedCarriesNoBodyHeaders();
    void connectionClosedUnderARequestIsAskedAgain();
    void keptConnectionWakesNobodyAndRestsWhenClosed();
    void destroyedWhileRunning();
    void stopTokenEndsTheTransfer();
    void redirects_data();
    void redirects();
    void unsupportedUrl();
    void conditionalRequests_data();
    void conditionalRequests();
    void lastModifiedFromTheFutureIsNotAsked_data();
    void lastModifiedFromTheFutureIsNotAsked();
    void notModifiedWithoutAskingIsNoSuccess();
    void rememberedAnswersAreBounded();
    void hostileBodies_data();
    void hostileBodies();
    void headerLineTooLong();
    void headBoundEndsAHeadThatNeverEnds_data();
    void headBoundEndsAHeadThatNeverEnds();
    void pictureBoundIsShorter();
    void callerDestroysTransferAfterOversizedBody();
    void destroyedFromItsFinishedSignal();

private:
    std::unique_ptr<test::FaultyWebcastServer> m_server;
    test::FakeClock m_clock;
};

void TestHttpTransfer::init()
{
    m_server = test::startServer({}, m_clock); // stalls and drips follow the fake clock
    QVERIFY(m_server->isListening());
    m_server->setReplayTime(0);
}

void TestHttpTransfer::cleanup()
{
    m_server.reset();
}

void TestHttpTransfer::textAndBytes()
{
    HttpTransfer transfer(m_clock);
    QSignalSpy started(&transfer, &HttpTransfer::transferStarted);
    QSignalSpy finished(&transfer, &HttpTransfer::transferFinished);

    auto task = transfer.get(m_server->url(kUsers));
    QVERIFY(transfer.stillExecuting());
    const TransferResult users = QCoro::waitFor(task);
    QVERIFY(!transfer.stillExecuting());
    QCOMPARE(users.text(), kCode + QStringLiteral(":1:2\r\n"));
    QCOMPARE(users.info, QStringLiteral("HTTP 200 OK"));
    QCOMPARE(users.status, 200);
    QVERIFY(users.succeeded);
    QVERIFY(!users.stopped);
    QCOMPARE(started.size(), 1);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).value<TransferResult>().info, QStringLiteral("HTTP 200 OK"));

    const TransferResult photo = QCoro::waitFor(transfer.get(
        m_server->url(QStringLiteral("webcast/") + kCode + QStringLiteral("_home.bmp"))));
    QVERIFY(photo.succeeded);
    QCOMPARE(QImage::fromData(photo.body, "BMP").size(), QSize(71, 89));

    const TransferResult feed =
        QCoro::waitFor(transfer.get(m_server->url(WebcastServer::liveFeedPath(kCode))));
    QVERIFY(feed.text().startsWith(QStringLiteral("Fort Wayne Mad Ants\r\nLakeland Magic\r\n")));
}

void TestHttpTransfer::textIsLatin1()
{
    m_server->setUsersFile(QByteArray("Montr\xe9"
                                      "al:1\r\n"));
    HttpTransfer transfer(m_clock);
    const TransferResult users = QCoro::waitFor(transfer.get(m_server->url(kUsers)));
    QCOMPARE(users.text(), QString::fromUtf8("Montréal:1\r\n"));
}

void TestHttpTransfer::httpStatusHandsBackBody_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("info");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QString>("bodyStart");

    QTest::newRow("missing") << kUsers << Fault::Missing << "HTTP 404 Not Found" << false
                             << "<!DOCTYPE";
    QTest::newRow("unknown path") << "webcast/99999999999999.txt" << Fault::None
                                  << "HTTP 404 Not Found" << false << "<!DOCTYPE";
    QTest::newRow("status 500") << kUsers << Fault::ServerError << "HTTP 500 Internal Server Error"
                                << false << "<!DOCTYPE";
    QTest::newRow("empty body") << kUsers << Fault::EmptyBody << "HTTP 200 OK (empty body)" << true
                                << "";
}

void TestHttpTransfer::httpStatusHandsBackBody()
{
    QFETCH(QString, path);
    QFETCH(Fault, fault);
    QFETCH(QString, info);
    QFETCH(bool, succeeded);
    QFETCH(QString, bodyStart);

    m_server->setFault(path, fault);
    HttpTransfer transfer(m_clock);
    const TransferResult result = QCoro::waitFor(transfer.get(m_server->url(path)));
    QCOMPARE(result.info, info);
    QCOMPARE(result.succeeded, succeeded);
    const QString body = result.text();
    if (bodyStart.isEmpty())
        QVERIFY2(body.isEmpty(), qPrintable(body));
    else
        QVERIFY2(body.startsWith(bodyStart), qPrintable(body));
}

void TestHttpTransfer::stallBeyondIdleBoundTimesOut()
{
    m_server->setFault(kUsers, Fault::Stall, 30s);
    HttpTransfer transfer(m_clock);
    transfer.setLimits(shortLimits());
    auto task = transfer.get(m_server->url(kUsers));
    QTRY_COMPARE(m_server->requestCount(kUsers), 1);
    m_clock.advance(299ms);
    QVERIFY(!task.isReady());
    QVERIFY(transfer.stillExecuting());
    m_clock.advance(1ms);
    const TransferResult result = QCoro::waitFor(task);
    QVERIFY(result.body.isEmpty());
    QCOMPARE(result.info, QStringLiteral("Timed out"));
    QVERIFY(!result.succeeded);
    QVERIFY(!result.stopped);

    // The same transfer object goes on working.
    m_server->clearFaults();
    QCOMPARE(QCoro::waitFor(transfer.get(m_server->url(kUsers))).text(),
             kCode + QStringLiteral(":1:2\r\n"));
}

void TestHttpTransfer::dripKeepsIdleBoundAliveButNotTotal()
{
    // 20 bytes, one every 100 ms, 2 s in all: each byte restarts the idle
    // bound of 1.5 s, which the whole answer outlasts. Streaming is what is
    // tested, so the server and the transfer both run on real time here; the
    // bound is 15 times the gap, so a loaded machine does not trip it.
    SteadyClock clock;
    const std::unique_ptr<test::FaultyWebcastServer> server = test::startServer({}, clock);
    server->setReplayTime(0);
    server->setFault(kUsers, Fault::Drip, 100ms);
    HttpTransfer transfer(clock);
    HttpTransfer::Limits idleOnly = shortLimits();
    idleOnly.idle = 1500ms;
    idleOnly.total = 60s;
    transfer.setLimits(idleOnly);
    const TransferResult dripped = QCoro::waitFor(transfer.get(server->url(kUsers)));
    QCOMPARE(dripped.text(), kCode + QStringLiteral(":1:2\r\n"));
    QVERIFY(dripped.succeeded);

    // The bound on the whole transfer still ends it.
    HttpTransfer::Limits limits = shortLimits();
    limits.total = 100ms;
    transfer.setLimits(limits);
    const TransferResult cut = QCoro::waitFor(transfer.get(server->url(kUsers)));
    QVERIFY(cut.body.isEmpty());
    QCOMPARE(cut.info, QStringLiteral("Timed out"));
    QVERIFY(!cut.succeeded);
}

void TestHttpTransfer::bodyCutShortFails()
{
    const QString feed = WebcastServer::liveFeedPath(kCode);
    m_server->setFault(feed, Fault::CutShort);
    HttpTransfer transfer(m_clock);
    transfer.setLimits(shortLimits());
    // Whether Qt sees the close before or after it has read the half body
    // varies from run to run; neither order may pass for an answer.
    for (int attempt = 0; attempt < 40; ++attempt) {
        const TransferResult result = QCoro::waitFor(transfer.get(m_server->url(feed)));
        QVERIFY2(result.body.isEmpty(), qPrintable(QString::number(attempt)));
        QVERIFY(!result.succeeded);
        QVERIFY2(result.info.startsWith(QStringLiteral("Connection closed")),
                 qPrintable(result.info));
    }
}

void TestHttpTransfer::bodyOverLimitFails()
{
    HttpTransfer transfer(m_clock);
    HttpTransfer::Limits limits;
    limits.maxBodyBytes = 1000;
    transfer.setLimits(limits);
    const TransferResult big =
        QCoro::waitFor(transfer.get(m_server->url(QStringLiteral("webcast/ad1.bmp"))));
    QVERIFY(big.body.isEmpty());
    QCOMPARE(big.info, QStringLiteral("Response too large"));
    QVERIFY(!big.succeeded);
    // Small bodies still pass.
    QVERIFY(QCoro::waitFor(transfer.get(m_server->url(kUsers))).succeeded);
}

void TestHttpTransfer::refusedWhileStoppedThenWorksAfterRestart()
{
    HttpTransfer transfer(m_clock);
    transfer.setLimits(shortLimits());
    QVERIFY(QCoro::waitFor(transfer.get(m_server->url(kUsers))).succeeded);
    const quint16 port = m_server->port();

    m_server->stop(); // also drops the kept-alive connection
    const TransferResult refused = QCoro::waitFor(transfer.get(m_server->url(kUsers)));
    QVERIFY(refused.body.isEmpty());
    QCOMPARE(refused.info, QStringLiteral("Connection refused"));
    QVERIFY(!refused.succeeded);

    QCOMPARE(m_server->start(port).value(), QStringLiteral("http://127.0.0.1:%1/").arg(port));
    const TransferResult again = QCoro::waitFor(transfer.get(m_server->url(kUsers)));
    QCOMPARE(again.text(), kCode + QStringLiteral(":1:2\r\n"));
    QCOMPARE(again.info, QStringLiteral("HTTP 200 OK"));
}

void TestHttpTransfer::cancelAbandonsTransfer()
{
    m_server->setFault(kUsers, Fault::Stall, 30s);
    HttpTransfer transfer(m_clock);
    auto task = transfer.get(m_server->url(kUsers));
    QTRY_COMPARE(m_server->requestCount(kUsers), 1);
    QVERIFY(transfer.stillExecuting());
    transfer.cancel();
    QVERIFY(!transfer.stillExecuting());
    QVERIFY(!task.isReady()); // the caller resumes from the event loop, not inside cancel()
    const TransferResult result = QCoro::waitFor(task);
    QVERIFY(result.body.isEmpty());
    QCOMPARE(result.info, QStringLiteral("Cancelled"));
    QVERIFY(result.stopped);
    QVERIFY(!result.succeeded);
}

void TestHttpTransfer::newerCallSupersedesRunningOne()
{
    m_server->setFault(kUsers, Fault::Stall, 30s);
    HttpTransfer transfer(m_clock);
    auto first = transfer.get(m_server->url(kUsers));
    const QString versionPath = QStringLiteral("versions/zuzevodure.txt");
    auto second = transfer.get(m_server->url(versionPath));
    const TransferResult superseded = QCoro::waitFor(first);
    QVERIFY(superseded.body.isEmpty());
    QVERIFY(superseded.stopped);
    const TransferResult result = QCoro::waitFor(second);
    QVERIFY(
        result.text().startsWith(QString::fromLatin1(kProgramVersion) + QStringLiteral("\r\n")));
    QCOMPARE(result.info, QStringLiteral("HTTP 200 OK"));
    QVERIFY(result.succeeded);
}

void TestHttpTransfer::closeDropsKeptAliveConnection()
{
    HttpTransfer transfer(m_clock);
    QVERIFY(QCoro::waitFor(transfer.get(m_server->url(kUsers))).succeeded);
    QVERIFY(QCoro::waitFor(transfer.get(m_server->url(kUsers))).succeeded);
    QCOMPARE(m_server->acceptedConnections(), 1); // kept alive and reused
    QTRY_COMPARE(m_server->openConnections(), 1);

    transfer.execute(QStringLiteral("OPEN")); // not a command of ours: ignored
    QVERIFY(QCoro::waitFor(transfer.get(m_server->url(kUsers))).succeeded);
    QCOMPARE(m_server->acceptedConnections(), 1); // the connection was still there

    transfer.execute(QStringLiteral("CLOSE"));
    QTRY_COMPARE(m_server->openConnections(), 0);
    QVERIFY(QCoro::waitFor(transfer.get(m_server->url(kUsers))).succeeded);
    QCOMPARE(m_server->acceptedConnections(), 2);
}

// A viewer polls every ten seconds: the server keeps the connection open in
// between, and the transfer asks on it again. Past the server's wait for a
// next request the connection ends, and the next poll opens another.
void TestHttpTransfer::pollsTenSecondsApartShareOneConnection()
{
    HttpTransfer transfer(m_clock);
    const QString feed = WebcastServer::liveFeedPath(kCode);
    m_server->setReplayTime(60);
    QList<int> statuses;
    connect(m_server.get(), &WebcastServer::requestServed, this,
            [&](const QString &, int status) { statuses << status; });
    for (int poll = 0; poll < 5; ++poll) {
        if (poll > 0)
            m_clock.advance(10s);
        const TransferResult result = QCoro::waitFor(transfer.get(m_server->url(feed)));
        QVERIFY(result.succeeded);
        QCOMPARE(result.notModified, poll > 0);
    }
    QCOMPARE(statuses, (QList<int>{200, 304, 304, 304, 304}));
    QCOMPARE(m_server->acceptedConnections(), 1);
    QCOMPARE(m_server->openConnections(), 1);

    m_clock.advance(HttpServer::Limits().keepAliveWait);
    QTRY_COMPARE(m_server->openConnections(), 0);
    QVERIFY(QCoro::waitFor(transfer.get(m_server->url(feed))).succeeded);
    QCOMPARE(m_server->acceptedConnections(), 2);
}

// Games polling one server, each with its transfer, take turns on one kept
// connection; CLOSE from any of them ends it, and the others go on.
void TestHttpTransfer::transfersTakeTurnsOnOneConnection()
{
    std::vector<std::unique_ptr<HttpTransfer>> transfers;
    for (int i = 0; i < 3; ++i)
        transfers.push_back(std::make_unique<HttpTransfer>(m_clock));
    for (int round = 0; round < 2; ++round) {
        for (auto &transfer : transfers)
            QVERIFY(QCoro::waitFor(transfer->get(m_server->url(kUsers))).succeeded);
    }
    QCOMPARE(m_server->acceptedConnections(), 1);
    QTRY_COMPARE(m_server->openConnections(), 1);

    transfers[1]->execute(QStringLiteral("CLOSE"));
    QTRY_COMPARE(m_server->openConnections(), 0);
    QVERIFY(QCoro::waitFor(transfers[0]->get(m_server->url(kUsers))).succeeded);
    QVERIFY(QCoro::waitFor(transfers[2]->get(m_server->url(kUsers))).succeeded);
    QCOMPARE(m_server->acceptedConnections(), 2);

    // The last transfer gone, the kept connection goes with it.
    transfers.clear();
    QTRY_COMPARE(m_server->openConnections(), 0);
}

// CLOSE ends the idle connections only: another transfer's request under
// way keeps its own and is answered.
void TestHttpTransfer::closeLeavesABusyConnectionToItsRequest()
{
    HttpTransfer waiting(m_clock);
    HttpTransfer other(m_clock);
    m_server->setFault(kUsers, Fault::Stall, 2s);
    auto stalled = waiting.get(m_server->url(kUsers));
    QTRY_COMPARE(m_server->requestCount(kUsers), 1);
    const QString feed = WebcastServer::liveFeedPath(kCode);
    QVERIFY(QCoro::waitFor(other.get(m_server->url(feed))).succeeded);
    QCOMPARE(m_server->acceptedConnections(), 2);
    QTRY_COMPARE(m_server->openConnections(), 2);

    other.execute(QStringLiteral("CLOSE"));
    QTRY_COMPARE(m_server->openConnections(), 1);
    QVERIFY(waiting.stillExecuting());
    m_clock.advance(2s);
    const TransferResult result = QCoro::waitFor(stalled);
    QVERIFY(result.succeeded);
    QCOMPARE(result.info, QStringLiteral("HTTP 200 OK"));
}

// A 304 is the validators and nothing of a body: no type, no coding, and
// no length but the 200's.
void TestHttpTransfer::notModifiedCarriesNoBodyHeaders()
{
    m_server->setReplayTime(60);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_server->port());
    QVERIFY(socket.waitForConnected(5000));
    const QByteArray path = WebcastServer::liveFeedPath(kCode).toLatin1();
    // The server answers from this thread's event loop: wait in it.
    QByteArray received;
    const auto ask = [&](const QByteArray &extra) {
        socket.write(QByteArray("GET /" + path + " HTTP/1.1\r\nHost: x\r\n" + extra + "\r\n"));
    };
    const auto head = [&](const QByteArray &extra) {
        received.clear();
        ask(extra);
        if (!QTest::qWaitFor([&] { return (received += socket.readAll()).contains("\r\n\r\n"); },
                             5000))
            return QByteArray();
        return received.left(received.indexOf("\r\n\r\n") + 2);
    };
    const QByteArray full = head({});
    QVERIFY2(full.startsWith("HTTP/1.1 200"), full.constData());
    QVERIFY(full.contains("\r\nContent-Length: "));
    const qsizetype at = full.indexOf("\r\nETag: ") + 8;
    const QByteArray tag = full.mid(at, full.indexOf("\r\n", at) - at);
    QVERIFY(!tag.isEmpty());
    // The body of the 200 is on the way still: read it off first.
    const qsizetype lengthAt = full.indexOf("\r\nContent-Length: ") + 18;
    const qint64 length =
        full.mid(lengthAt, full.indexOf("\r\n", lengthAt) - lengthAt).toLongLong();
    const qsizetype bodyAt = full.size() + 2;
    QTRY_VERIFY_WITH_TIMEOUT((received += socket.readAll()).size() >= bodyAt + length, 5000);
    QCOMPARE(received.size(), bodyAt + length);

    const QByteArray notModified = head("If-None-Match: " + tag + "\r\n");
    QVERIFY2(notModified.startsWith("HTTP/1.1 304"), notModified.constData());
    QVERIFY(notModified.contains(QByteArray("\r\nETag: " + tag + "\r\n")));
    for (const char *name : {"Content-Type", "Transfer-Encoding"})
        QVERIFY2(!notModified.contains(QByteArray(QByteArray("\r\n") + name + ':')),
                 notModified.constData());
    // The server cannot leave the length out of a kept-alive answer: it
    // gives the 200's, as a 304 may, never a length the 200 does not have.
    QVERIFY2(notModified.contains(
                 QByteArray("\r\nContent-Length: " + QByteArray::number(length) + "\r\n")),
             notModified.constData());
    // No body follows: on the same connection, the next answer starts right
    // after the head.
    ask("If-None-Match: " + tag + "\r\n");
    QTRY_VERIFY_WITH_TIMEOUT((received += socket.readAll()).count("\r\n\r\n") >= 2, 5000);
    QVERIFY2(received.mid(notModified.size() + 2).startsWith("HTTP/1.1 304"), received.constData());
    QCOMPARE(m_server->acceptedConnections(), 1);
}

// A server that ends a kept-alive connection just as the next request goes
// out on it (the request is read, no answer comes): the GET is asked once
// more, on a new connection, and answered there.
void TestHttpTransfer::connectionClosedUnderARequestIsAskedAgain()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    int requests = 0;
    QList<QTcpSocket *> connections;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        connections << socket;
        auto *read = new QByteArray;
        connect(socket, &QObject::destroyed, [read] { delete read; });
        connect(socket, &QTcpSocket::readyRead, socket, [&, socket, read] {
            *read += socket->readAll();
            while (read->contains("\r\n\r\n")) {
                read->remove(0, read->indexOf("\r\n\r\n") + 4);
                ++requests;
                // Every connection's second request finds it closing.
                if (socket->property("answered").toBool()) {
                    socket->abort();
                    return;
                }
                socket->setProperty("answered", true);
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nok\r\n");
            }
        });
    });
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/feed.txt").arg(server.serverPort()));
    HttpTransfer transfer(m_clock);
    QVERIFY(QCoro::waitFor(transfer.get(url)).succeeded);
    const TransferResult again = QCoro::waitFor(transfer.get(url));
    QVERIFY2(again.succeeded, qPrintable(again.info));
    QCOMPARE(again.body, QByteArray("ok\r\n"));
    QCOMPARE(requests, 3);
    QCOMPARE(connections.size(), 2);
}

// Requests on a kept connection resume their callers without an event
// posted through the loop, and a kept connection the server then closes
// leaves the loop asleep: its socket is no longer watched once it has said
// so. The next request connects afresh.
void TestHttpTransfer::keptConnectionWakesNobodyAndRestsWhenClosed()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> connections;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        connections << socket;
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            // Answered from the loop, after the request went out: the
            // answer arrives through the socket's notifier.
            if (socket->readAll().contains("\r\n\r\n"))
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nok\r\n");
        });
    });
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/feed.txt").arg(server.serverPort()));
    HttpTransfer transfer(m_clock);
    struct PostedCalls : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            count += e->type() == QEvent::MetaCall;
            return false;
        }
    } posted;
    transfer.installEventFilter(&posted);
    for (int i = 0; i < 3; ++i)
        QVERIFY(QCoro::waitFor(transfer.get(url)).succeeded);
    QCOMPARE(connections.size(), 1);
    QCOMPARE(posted.count, 0);

    connections.first()->disconnectFromHost();
    int turns = 0;
    QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance();
    connect(loop, &QAbstractEventDispatcher::awake, this, [&] { ++turns; });
    QTest::qWait(200);
    disconnect(loop, &QAbstractEventDispatcher::awake, this, nullptr);
    // The wait itself wakes the loop about every 10 ms; one woken by the
    // closed socket over and over turns about a hundred thousand times.
    QVERIFY2(turns < 1000, qPrintable(QString::number(turns)));

    const TransferResult again = QCoro::waitFor(transfer.get(url));
    QVERIFY2(again.succeeded, qPrintable(again.info));
    QCOMPARE(connections.size(), 2);
}

void TestHttpTransfer::destroyedWhileRunning()
{
    m_server->setFault(kUsers, Fault::Stall, 30s);
    test::FakeClock transferClock;
    auto transfer = std::make_unique<HttpTransfer>(transferClock);
    auto task = transfer->get(m_server->url(kUsers));
    QTRY_COMPARE(m_server->requestCount(kUsers), 1);
    transfer.reset();
    // The caller is resumed at once, with a stopped result: no coroutine is
    // left waiting on a transfer that is gone.
    QVERIFY(task.isReady());
    const TransferResult result = QCoro::waitFor(task);
    QVERIFY(result.stopped);
    QVERIFY(!result.succeeded);
    QCOMPARE(result.info, QStringLiteral("Connection closed"));
    QCOMPARE(transferClock.pendingAlarms(), 0); // its bounds went with it
}

void TestHttpTransfer::stopTokenEndsTheTransfer()
{
    m_server->setFault(kUsers, Fault::Stall, 30s);
    HttpTransfer transfer(m_clock);
    std::stop_source source;
    auto task = transfer.get(m_server->url(kUsers), source.get_token());
    QTRY_COMPARE(m_server->requestCount(kUsers), 1);
    source.request_stop();
    // Whoever stopped it may be about to go: the caller has ended already.
    QVERIFY(task.isReady());
    QVERIFY(!transfer.stillExecuting());
    const TransferResult result = QCoro::waitFor(task);
    QVERIFY(result.stopped);
    QCOMPARE(result.info, QStringLiteral("Cancelled"));

    // A token stopped beforehand starts nothing.
    const TransferResult none =
        QCoro::waitFor(transfer.get(m_server->url(kUsers), source.get_token()));
    QVERIFY(none.stopped);
    QCOMPARE(m_server->requestCount(kUsers), 1);
}

void TestHttpTransfer::redirects_data()
{
    QTest::addColumn<int>("hops");
    QTest::addColumn<QString>("finalTarget");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("body");

    QTest::newRow("five hops") << 5 << ""
                               << "HTTP 200 OK"
                               << "arrived";
    QTest::newRow("six hops") << 6 << ""
                              << "Too many redirects"
                              << "";
    QTest::newRow("to ftp") << 1 << "ftp://127.0.0.1/file"
                            << "Redirect refused (not an HTTP address)"
                            << "";
    QTest::newRow("to file") << 0 << "file:///etc/passwd"
                             << "Redirect refused (not an HTTP address)"
                             << "";
}

void TestHttpTransfer::redirects()
{
    QFETCH(int, hops);
    QFETCH(QString, finalTarget);
    QFETCH(QString, info);
    QFETCH(QString, body);

    // "hop/N" redirects to "hop/N-1"; "hop/0" answers (or sends elsewhere).
    quint16 port = 0;
    SteadyClock clock;
    HttpServer redirector(clock, [&](const HttpRequest &request) {
        HttpResponse response;
        const int left = request.path.section(QLatin1Char('/'), 1).toInt();
        if (left > 0) {
            response.status = 302;
            response.addHeader("Location", "http://127.0.0.1:" + QByteArray::number(port) + "/hop/"
                                               + QByteArray::number(left - 1));
        } else if (!finalTarget.isEmpty()) {
            response.status = 302;
            response.addHeader("Location", finalTarget.toLatin1());
        } else {
            response.body = "arrived";
        }
        return response;
    });
    QVERIFY(redirector.listen(0));
    port = redirector.port();

    HttpTransfer transfer(m_clock);
    transfer.setLimits(shortLimits());
    const TransferResult got = QCoro::waitFor(
        transfer.get(QUrl(QStringLiteral("http://127.0.0.1:%1/hop/%2").arg(port).arg(hops))));
    QCOMPARE(got.text(), body);
    QCOMPARE(got.info, info);
    QCOMPARE(got.succeeded, !body.isEmpty());
}

void TestHttpTransfer::unsupportedUrl()
{
    HttpTransfer transfer(m_clock);
    const TransferResult result =
        QCoro::waitFor(transfer.get(QUrl(QStringLiteral("file:///etc/hostname"))));
    QVERIFY(result.body.isEmpty());
    QCOMPARE(result.info, QStringLiteral("Unsupported URL"));
    QVERIFY(!transfer.stillExecuting());
}

void TestHttpTransfer::conditionalRequests_data()
{
    QTest::addColumn<QByteArray>("etag");
    QTest::addColumn<QByteArray>("lastModified");
    QTest::newRow("ETag") << QByteArray("\"v1\"") << QByteArray();
    QTest::newRow("Last-Modified") << QByteArray() << QByteArray("Wed, 16 Dec 2026 11:00:00 GMT");
    QTest::newRow("both") << QByteArray("W/\"v1\"") << QByteArray("Wed, 16 Dec 2026 11:00:00 GMT");
}

void TestHttpTransfer::conditionalRequests()
{
    QFETCH(QByteArray, etag);
    QFETCH(QByteArray, lastModified);

    // A server that answers 304 to whatever asks conditionally, and records
    // what was asked; the body and its validators change on demand.
    QList<QHash<QByteArray, QByteArray>> asked;
    QByteArray body = "first\r\n";
    const auto addValidators = [&](HttpResponse &response) {
        if (!etag.isEmpty())
            response.addHeader("ETag", etag);
        if (!lastModified.isEmpty())
            response.addHeader("Last-Modified", lastModified);
    };
    SteadyClock clock;
    HttpServer server(clock, [&](const HttpRequest &request) {
        asked.append(request.headers);
        HttpResponse response;
        if (request.headers.contains("if-none-match")
            || request.headers.contains("if-modified-since")) {
            response.status = 304;
        } else {
            response.body = body;
        }
        addValidators(response);
        return response;
    });
    QVERIFY(server.listen(0));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/webcast/feed.txt").arg(server.port()));

    HttpTransfer transfer(m_clock);
    const TransferResult first = QCoro::waitFor(transfer.get(url));
    QVERIFY(first.succeeded);
    QVERIFY(!first.notModified);
    QVERIFY(!asked.at(0).contains("if-none-match"));
    QVERIFY(!asked.at(0).contains("if-modified-since"));

    // The second request carries a validator (the ETag when there is one);
    // the 304 reads as the 200.
    const TransferResult second = QCoro::waitFor(transfer.get(url));
    QCOMPARE(asked.at(1).value("if-none-match"), etag);
    QCOMPARE(asked.at(1).value("if-modified-since"), etag.isEmpty() ? lastModified : QByteArray());
    QVERIFY(second.notModified);
    QVERIFY(second.succeeded);
    QCOMPARE(second.body, first.body);
    QCOMPARE(second.status, first.status);
    QCOMPARE(second.info, first.info);

    // Another URL of the same server is asked for unconditionally.
    const QUrl other(QStringLiteral("http://127.0.0.1:%1/webcast/other.txt").arg(server.port()));
    QVERIFY(!QCoro::waitFor(transfer.get(other)).notModified);
    QVERIFY(!asked.at(2).contains("if-none-match"));

    // A changed answer (the server forgot the old one: a plain 200) is new,
    // and its validators are the ones sent next.
    etag = etag.isEmpty() ? etag : QByteArray("\"v2\"");
    lastModified = lastModified.isEmpty() ? lastModified : "Wed, 16 Dec 2026 11:00:10 GMT";
    body = "second\r\n";
    server.close();
    const quint16 port = quint16(url.port());
    HttpServer plain(clock, [&](const HttpRequest &request) {
        asked.append(request.headers);
        HttpResponse response;
        response.body = body;
        addValidators(response);
        return response;
    });
    QVERIFY(plain.listen(port));
    const TransferResult changed = QCoro::waitFor(transfer.get(url));
    QVERIFY(!changed.notModified);
    QCOMPARE(changed.body, body);
    QVERIFY(QCoro::waitFor(transfer.get(url)).succeeded);
    QCOMPARE(asked.last().value("if-none-match"), etag);
    QCOMPARE(asked.last().value("if-modified-since"), etag.isEmpty() ? lastModified : QByteArray());
}

void TestHttpTransfer::lastModifiedFromTheFutureIsNotAsked_data()
{
    QTest::addColumn<QByteArray>("wrongDate"); // the first answer's Last-Modified
    QTest::newRow("in 2100") << QByteArray("Fri, 01 Jan 2100 00:00:00 GMT");
    QTest::newRow("after the answer's Date") << QByteArray("Wed, 16 Dec 2026 11:00:30 GMT");
}

void TestHttpTransfer::lastModifiedFromTheFutureIsNotAsked()
{
    QFETCH(QByteArray, wrongDate);

    // A server that compares dates and has no ETag: 304 when asked with a
    // date at or after its resource's. Its first answer carries a wrong
    // date; then the resource grows every time it is asked for, each answer
    // dated correctly, one second before its Date.
    const QString form = QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'");
    const QDateTime start(QDate(2026, 12, 16), QTime(11, 0), QTimeZone::utc());
    const auto date = [&](int seconds) {
        return QLocale::c().toString(start.addSecs(seconds), form).toLatin1();
    };
    const auto parsed = [&](const QByteArray &text) {
        return QLocale::c().toDateTime(QString::fromLatin1(text), form);
    };
    int version = 0;
    QList<QByteArray> asked; // If-Modified-Since of each request
    SteadyClock clock;
    HttpServer server(clock, [&](const HttpRequest &request) {
        asked.append(request.header("if-modified-since"));
        const QByteArray modified = version == 0 ? wrongDate : date(5 * version);
        HttpResponse response;
        response.addHeader("Date", version == 0 ? date(0) : date(5 * version + 1));
        response.addHeader("Last-Modified", modified);
        const QByteArray since = request.header("if-modified-since");
        if (!since.isEmpty() && parsed(since) >= parsed(modified)) {
            response.status = 304;
            return response;
        }
        response.body = "version " + QByteArray::number(++version);
        return response;
    });
    QVERIFY(server.listen(0));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/webcast/feed.txt").arg(server.port()));

    HttpTransfer transfer(m_clock);
    QCOMPARE(QCoro::waitFor(transfer.get(url)).body, QByteArray("version 1"));
    const TransferResult second = QCoro::waitFor(transfer.get(url));
    QCOMPARE(asked.at(1), QByteArray()); // the wrong date is not sent back
    QCOMPARE(second.body, QByteArray("version 2"));
    QVERIFY(!second.notModified);
    // A right date is: the resource has grown since, so it comes whole.
    const TransferResult third = QCoro::waitFor(transfer.get(url));
    QCOMPARE(asked.at(2), date(5));
    QCOMPARE(third.body, QByteArray("version 3"));
}

void TestHttpTransfer::notModifiedWithoutAskingIsNoSuccess()
{
    // Nothing remembered for this URL: a 304 has no body to stand for.
    SteadyClock clock;
    HttpServer server(clock, [](const HttpRequest &) {
        HttpResponse response;
        response.status = 304;
        return response;
    });
    QVERIFY(server.listen(0));
    HttpTransfer transfer(m_clock);
    const TransferResult result = QCoro::waitFor(
        transfer.get(QUrl(QStringLiteral("http://127.0.0.1:%1/a.txt").arg(server.port()))));
    QVERIFY(!result.succeeded);
    QVERIFY(!result.notModified);
    QVERIFY(result.body.isEmpty());
    QCOMPARE(result.status, 304);
}

void TestHttpTransfer::rememberedAnswersAreBounded()
{
    // Many URLs: the least recently used are forgotten (asked for
    // unconditionally again), the recent ones are still asked conditionally.
    QHash<QString, QByteArray> askedWith; // path -> If-None-Match of its last request
    SteadyClock clock;
    HttpServer server(clock, [&](const HttpRequest &request) {
        askedWith.insert(request.path, request.header("if-none-match"));
        HttpResponse response;
        response.body = request.path.toLatin1();
        response.addHeader("ETag", "\"" + request.path.toLatin1() + '"');
        return response;
    });
    QVERIFY(server.listen(0));
    const auto url = [&](int n) {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(server.port()).arg(n));
    };
    HttpTransfer transfer(m_clock);
    for (int n = 0; n < 100; ++n)
        QVERIFY(QCoro::waitFor(transfer.get(url(n))).succeeded);
    QVERIFY(QCoro::waitFor(transfer.get(url(99))).succeeded);
    QCOMPARE(askedWith.value(QStringLiteral("99")), QByteArray("\"99\""));
    QVERIFY(QCoro::waitFor(transfer.get(url(0))).succeeded);
    QCOMPARE(askedWith.value(QStringLiteral("0")), QByteArray());
}

void TestHttpTransfer::hostileBodies_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("info");
    QTest::addColumn<bool>("succeeded");

    QTest::newRow("gzip") << Fault::Gzipped << "HTTP 200 OK" << true;
    QTest::newRow("gzip bomb") << Fault::GzipBomb << "Response too large" << false;
    QTest::newRow("broken gzip") << Fault::BadGzip << "Response could not be decoded (gzip)"
                                 << false;
    QTest::newRow("chunked flood") << Fault::ChunkedFlood << "Response too large" << false;
}

void TestHttpTransfer::hostileBodies()
{
    QFETCH(Fault, fault);
    QFETCH(QString, info);
    QFETCH(bool, succeeded);

    // The default limits: 16 MiB of body.
    const QString feed = WebcastServer::liveFeedPath(kCode);
    HttpTransfer transfer(m_clock);
    const TransferResult plain = QCoro::waitFor(transfer.get(m_server->url(feed)));
    QVERIFY(plain.succeeded);
    m_server->setFault(feed, fault);
    const QUrl fresh = m_server->url(feed + QStringLiteral("?fresh")); // not remembered
    const TransferResult result = QCoro::waitFor(transfer.get(fresh));
    QCOMPARE(result.info, info);
    QCOMPARE(result.succeeded, succeeded);
    QCOMPARE(result.body, succeeded ? plain.body : QByteArray());

    // The transfer goes on working.
    m_server->clearFaults();
    QVERIFY(QCoro::waitFor(transfer.get(m_server->url(kUsers))).succeeded);
}

void TestHttpTransfer::headerLineTooLong()
{
    // One header line of 4 MiB: refused as too large, and the next request
    // of the same transfer is answered.
    bool huge = true;
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    connect(&server, &QTcpServer::newConnection, this, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
            if (!socket->readAll().contains("\r\n\r\n"))
                return;
            const QByteArray tag = huge ? QByteArray('"' + QByteArray(4 * 1024 * 1024, 'e') + '"')
                                        : QByteArray("\"1\"");
            socket->write("HTTP/1.1 200 OK\r\nETag: " + tag + "\r\nContent-Length: 2\r\n\r\nok");
        });
    });
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/feed.txt").arg(server.serverPort()));
    HttpTransfer transfer(m_clock);
    const TransferResult refused = QCoro::waitFor(transfer.get(url));
    QCOMPARE(refused.info, QStringLiteral("Response too large"));
    QVERIFY(!refused.succeeded);
    QVERIFY(refused.body.isEmpty());
    huge = false;
    QCOMPARE(QCoro::waitFor(transfer.get(url)).body, QByteArray("ok"));
}

void TestHttpTransfer::headBoundEndsAHeadThatNeverEnds_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("info");
    QTest::newRow("a flood of lines: its size") << Fault::HugeHeaders << "Response too large";
    QTest::newRow("a line every 100 ms: its time") << Fault::DrippingHead << "Timed out";
}

void TestHttpTransfer::headBoundEndsAHeadThatNeverEnds()
{
    QFETCH(Fault, fault);
    QFETCH(QString, info);

    // Header lines keep coming (after a redirect to the side port that
    // sends them), so the answer is never idle: only a bound on the head
    // ends the transfer, its size or its time. The transfer's time is stepped
    // until it ends, which must be long before the idle bound.
    m_server->setFault(kUsers, fault, 100ms);
    HttpTransfer transfer(m_clock);
    HttpTransfer::Limits limits;
    limits.idle = 60s;
    limits.total = 120s;
    limits.headers = 500ms;
    transfer.setLimits(limits);
    const Millis start = m_clock.now();
    auto task = transfer.get(m_server->url(kUsers));
    QTRY_VERIFY(task.isReady() || (m_clock.advance(50ms), m_clock.now() - start >= limits.idle));
    QVERIFY(m_clock.now() - start < limits.idle);
    const TransferResult result = QCoro::waitFor(task);
    QCOMPARE(result.info, info);
    QVERIFY(!result.succeeded);
    QVERIFY(result.body.isEmpty());
}

void TestHttpTransfer::pictureBoundIsShorter()
{
    // Every picture stalls. Each is bounded more tightly than the feed, and
    // pictures in a row share one budget.
    m_server->setFault(QStringLiteral("webcast/*.bmp"), Fault::Stall, 600s);
    HttpTransfer transfer(m_clock);
    const HttpTransfer::Limits pictures = transfer.pictureLimits();
    QVERIFY(pictures.total < transfer.limits().idle);
    const Millis bound = std::min({pictures.idle, pictures.headers, pictures.total});
    const QString picture = QStringLiteral("webcast/") + kCode + QStringLiteral("_home.bmp");
    const Millis start = m_clock.now();
    int requests = 0;
    while (m_clock.now() - start + bound <= transfer.pictureBudget()) {
        auto task = transfer.getPicture(m_server->url(picture));
        ++requests;
        QTRY_COMPARE(m_server->requestCount(picture), requests);
        m_clock.advance(bound);
        QCOMPARE(QCoro::waitFor(task).info, QStringLiteral("Timed out"));
    }
    // What is left of the budget bounds the next one; then none is asked for.
    auto last = transfer.getPicture(m_server->url(picture));
    ++requests;
    QTRY_COMPARE(m_server->requestCount(picture), requests);
    m_clock.advance(transfer.pictureBudget() - (m_clock.now() - start));
    QCOMPARE(QCoro::waitFor(last).info, QStringLiteral("Timed out"));
    const TransferResult spent = QCoro::waitFor(transfer.getPicture(m_server->url(picture)));
    QCOMPARE(spent.info, QStringLiteral("Timed out"));
    QCOMPARE(m_server->requestCount(picture), requests);

    // A feed transfer in between starts a new budget.
    QVERIFY(QCoro::waitFor(transfer.get(m_server->url(kUsers))).succeeded);
    m_server->clearFaults();
    QVERIFY(QCoro::waitFor(transfer.getPicture(m_server->url(picture))).succeeded);
}

void TestHttpTransfer::callerDestroysTransferAfterOversizedBody()
{
    // Over 16 MiB and no Content-Length: the bound is found while Qt reads
    // the body. The caller resumes and destroys the transfer at once, which
    // must not pull the reply from under Qt.
    const QString feed = WebcastServer::liveFeedPath(kCode);
    m_server->setFault(feed, Fault::ChunkedFlood);
    for (int round = 0; round < 3; ++round) {
        auto transfer = std::make_unique<HttpTransfer>(m_clock);
        const TransferResult result =
            QCoro::waitFor(fetchThenDestroy(&transfer, m_server->url(feed)));
        QCOMPARE(result.info, QStringLiteral("Response too large"));
        QVERIFY(!transfer);
        settle();
    }
}

void TestHttpTransfer::destroyedFromItsFinishedSignal()
{
    // The caller's slot drops the transfer as soon as it reports the end of
    // an oversized body, while curl may still hold the connection.
    const QString feed = WebcastServer::liveFeedPath(kCode);
    m_server->setFault(feed, Fault::ChunkedFlood);
    auto transfer = std::make_unique<HttpTransfer>(m_clock);
    QString reported;
    connect(transfer.get(), &HttpTransfer::transferFinished, this,
            [&](const TransferResult &result) {
                reported = result.info;
                transfer.reset();
            });
    const TransferResult result = QCoro::waitFor(transfer->get(m_server->url(feed)));
    QVERIFY(!transfer);
    QCOMPARE(reported, QStringLiteral("Response too large"));
    QCOMPARE(result.info, reported);
    settle();
}

QTEST_GUILESS_MAIN(TestHttpTransfer)
#include "tst_http_transfer.moc"
