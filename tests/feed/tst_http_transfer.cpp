// The real HttpTransfer against the real built-in server on 127.0.0.1. The
// transfer's limits run on a fake clock the tests step.
#include "demo/http_server.h"
#include "feed/http_transfer.h"
#include "model/settings.h"
#include "support/fake_clock.h"
#include "support/webcast_fixture.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

using namespace amb;
using Fault = WebcastServer::Fault;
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
    void destroyedWhileRunning();
    void stopTokenEndsTheTransfer();
    void redirects_data();
    void redirects();
    void unsupportedUrl();

private:
    std::unique_ptr<WebcastServer> m_server;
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
    // 20 bytes, one every 20 ms, 0.4 s in all: each byte restarts the idle
    // bound of 200 ms. Streaming is what is tested, so the server and the
    // transfer both run on real time here.
    SteadyClock clock;
    const std::unique_ptr<WebcastServer> server = test::startServer({}, clock);
    server->setReplayTime(0);
    server->setFault(kUsers, Fault::Drip, 20ms);
    HttpTransfer transfer(clock);
    HttpTransfer::Limits idleOnly = shortLimits();
    idleOnly.idle = 200ms;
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
    const TransferResult result = QCoro::waitFor(transfer.get(m_server->url(feed)));
    QVERIFY(result.body.isEmpty());
    QVERIFY(!result.succeeded);
    QVERIFY2(result.info.startsWith(QStringLiteral("Connection closed")), qPrintable(result.info));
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

    QCOMPARE(m_server->start(port), QStringLiteral("http://127.0.0.1:%1/").arg(port));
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

QTEST_GUILESS_MAIN(TestHttpTransfer)
#include "tst_http_transfer.moc"
