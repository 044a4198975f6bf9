// The real HttpTransfer against the real built-in server on 127.0.0.1.
#include "model/settings.h"
#include "demo/http_server.h"
#include "feed/http_transfer.h"
#include "support/webcast_fixture.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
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
    void redirects_data();
    void redirects();
    void unsupportedUrl();

private:
    std::unique_ptr<WebcastServer> m_server;
};

void TestHttpTransfer::init()
{
    m_server = test::startServer();
    QVERIFY(m_server->isListening());
    m_server->setReplayTime(0);
}

void TestHttpTransfer::cleanup()
{
    m_server.reset();
}

void TestHttpTransfer::textAndBytes()
{
    HttpTransfer transfer;
    QSignalSpy started(&transfer, &HttpTransfer::transferStarted);
    QSignalSpy finished(&transfer, &HttpTransfer::transferFinished);

    auto task = transfer.getText(m_server->url(kUsers));
    QVERIFY(transfer.stillExecuting());
    const QString users = QCoro::waitFor(task);
    QVERIFY(!transfer.stillExecuting());
    QCOMPARE(users, kCode + QStringLiteral(":1:2\r\n"));
    QCOMPARE(transfer.responseInfo(), QStringLiteral("HTTP 200 OK"));
    QVERIFY(transfer.lastSucceeded());
    QCOMPARE(started.size(), 1);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);

    const QByteArray photo =
        QCoro::waitFor(transfer.getBytes(m_server->url(QStringLiteral("webcast/") + kCode + QStringLiteral("_home.bmp"))));
    QVERIFY(transfer.lastSucceeded());
    QCOMPARE(QImage::fromData(photo, "BMP").size(), QSize(71, 89));

    const QString feed = QCoro::waitFor(transfer.getText(m_server->url(WebcastServer::liveFeedPath(kCode))));
    QVERIFY(feed.startsWith(QStringLiteral("Fort Wayne Mad Ants\r\nLakeland Magic\r\n")));
}

void TestHttpTransfer::textIsLatin1()
{
    m_server->setUsersFile(QByteArray("Montr\xe9" "al:1\r\n"));
    HttpTransfer transfer;
    const QString users = QCoro::waitFor(transfer.getText(m_server->url(kUsers)));
    QCOMPARE(users, QString::fromUtf8("Montréal:1\r\n"));
}

void TestHttpTransfer::httpStatusHandsBackBody_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("info");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QString>("bodyStart");

    QTest::newRow("missing") << kUsers << Fault::Missing << "HTTP 404 Not Found" << false << "<!DOCTYPE";
    QTest::newRow("unknown path") << "webcast/99999999999999.txt" << Fault::None << "HTTP 404 Not Found"
                                  << false << "<!DOCTYPE";
    QTest::newRow("status 500") << kUsers << Fault::ServerError << "HTTP 500 Internal Server Error"
                                << false << "<!DOCTYPE";
    QTest::newRow("empty body") << kUsers << Fault::EmptyBody << "HTTP 200 OK (empty body)" << true << "";
}

void TestHttpTransfer::httpStatusHandsBackBody()
{
    QFETCH(QString, path);
    QFETCH(Fault, fault);
    QFETCH(QString, info);
    QFETCH(bool, succeeded);
    QFETCH(QString, bodyStart);

    m_server->setFault(path, fault);
    HttpTransfer transfer;
    const QString body = QCoro::waitFor(transfer.getText(m_server->url(path)));
    QCOMPARE(transfer.responseInfo(), info);
    QCOMPARE(transfer.lastSucceeded(), succeeded);
    if (bodyStart.isEmpty())
        QVERIFY2(body.isEmpty(), qPrintable(body));
    else
        QVERIFY2(body.startsWith(bodyStart), qPrintable(body));
}

void TestHttpTransfer::stallBeyondIdleBoundTimesOut()
{
    m_server->setFault(kUsers, Fault::Stall, 3s);
    HttpTransfer transfer;
    transfer.setLimits(shortLimits());
    QElapsedTimer clock;
    clock.start();
    const QString body = QCoro::waitFor(transfer.getText(m_server->url(kUsers)));
    QVERIFY(body.isEmpty());
    QCOMPARE(transfer.responseInfo(), QStringLiteral("Timed out"));
    QVERIFY(!transfer.lastSucceeded());
    QVERIFY2(clock.elapsed() < 2500, "the transfer waited for the stalled server");

    // The same transfer object goes on working.
    m_server->clearFaults();
    QCOMPARE(QCoro::waitFor(transfer.getText(m_server->url(kUsers))), kCode + QStringLiteral(":1:2\r\n"));
}

void TestHttpTransfer::dripKeepsIdleBoundAliveButNotTotal()
{
    // 20 bytes, one every 60 ms, 1.2 s in all: each byte restarts the idle
    // bound of 500 ms.
    m_server->setFault(kUsers, Fault::Drip, 60ms);
    HttpTransfer transfer;
    HttpTransfer::Limits idleOnly = shortLimits();
    idleOnly.idle = 500ms;
    transfer.setLimits(idleOnly);
    QCOMPARE(QCoro::waitFor(transfer.getText(m_server->url(kUsers))), kCode + QStringLiteral(":1:2\r\n"));
    QVERIFY(transfer.lastSucceeded());

    // The bound on the whole transfer still ends it.
    HttpTransfer::Limits limits = shortLimits();
    limits.total = 150ms;
    transfer.setLimits(limits);
    QVERIFY(QCoro::waitFor(transfer.getText(m_server->url(kUsers))).isEmpty());
    QCOMPARE(transfer.responseInfo(), QStringLiteral("Timed out"));
    QVERIFY(!transfer.lastSucceeded());
}

void TestHttpTransfer::bodyCutShortFails()
{
    const QString feed = WebcastServer::liveFeedPath(kCode);
    m_server->setFault(feed, Fault::CutShort);
    HttpTransfer transfer;
    transfer.setLimits(shortLimits());
    QVERIFY(QCoro::waitFor(transfer.getText(m_server->url(feed))).isEmpty());
    QVERIFY(!transfer.lastSucceeded());
    QVERIFY2(transfer.responseInfo().startsWith(QStringLiteral("Connection closed")),
             qPrintable(transfer.responseInfo()));
}

void TestHttpTransfer::bodyOverLimitFails()
{
    HttpTransfer transfer;
    HttpTransfer::Limits limits;
    limits.maxBodyBytes = 1000;
    transfer.setLimits(limits);
    QVERIFY(QCoro::waitFor(transfer.getBytes(m_server->url(QStringLiteral("webcast/ad1.bmp")))).isEmpty());
    QCOMPARE(transfer.responseInfo(), QStringLiteral("Response too large"));
    QVERIFY(!transfer.lastSucceeded());
    // Small bodies still pass.
    QVERIFY(!QCoro::waitFor(transfer.getText(m_server->url(kUsers))).isEmpty());
}

void TestHttpTransfer::refusedWhileStoppedThenWorksAfterRestart()
{
    HttpTransfer transfer;
    transfer.setLimits(shortLimits());
    QVERIFY(!QCoro::waitFor(transfer.getText(m_server->url(kUsers))).isEmpty());
    const quint16 port = m_server->port();

    m_server->stop(); // also drops the kept-alive connection
    QVERIFY(QCoro::waitFor(transfer.getText(m_server->url(kUsers))).isEmpty());
    QCOMPARE(transfer.responseInfo(), QStringLiteral("Connection refused"));
    QVERIFY(!transfer.lastSucceeded());

    QCOMPARE(m_server->start(port), QStringLiteral("http://127.0.0.1:%1/").arg(port));
    QCOMPARE(QCoro::waitFor(transfer.getText(m_server->url(kUsers))), kCode + QStringLiteral(":1:2\r\n"));
    QCOMPARE(transfer.responseInfo(), QStringLiteral("HTTP 200 OK"));
}

void TestHttpTransfer::cancelAbandonsTransfer()
{
    m_server->setFault(kUsers, Fault::Stall, 3s);
    HttpTransfer transfer;
    auto task = transfer.getText(m_server->url(kUsers));
    QTRY_COMPARE(m_server->requestCount(kUsers), 1);
    QVERIFY(transfer.stillExecuting());
    transfer.cancel();
    QVERIFY(QCoro::waitFor(task).isEmpty());
    QVERIFY(!transfer.stillExecuting());
    QCOMPARE(transfer.responseInfo(), QStringLiteral("Cancelled"));
    QVERIFY(!transfer.lastSucceeded());
}

void TestHttpTransfer::newerCallSupersedesRunningOne()
{
    m_server->setFault(kUsers, Fault::Stall, 3s);
    HttpTransfer transfer;
    auto first = transfer.getText(m_server->url(kUsers));
    const QString versionPath = QStringLiteral("versions/zuzevodure.txt");
    auto second = transfer.getText(m_server->url(versionPath));
    QVERIFY(QCoro::waitFor(first).isEmpty());
    QVERIFY(QCoro::waitFor(second).startsWith(QStringLiteral("1.0b\r\n")));
    QCOMPARE(transfer.responseInfo(), QStringLiteral("HTTP 200 OK"));
    QVERIFY(transfer.lastSucceeded());
}

void TestHttpTransfer::closeDropsKeptAliveConnection()
{
    HttpTransfer transfer;
    QVERIFY(!QCoro::waitFor(transfer.getText(m_server->url(kUsers))).isEmpty());
    QVERIFY(!QCoro::waitFor(transfer.getText(m_server->url(kUsers))).isEmpty());
    QCOMPARE(m_server->acceptedConnections(), 1); // kept alive and reused
    QTRY_COMPARE(m_server->openConnections(), 1);

    transfer.execute(QStringLiteral("OPEN")); // not a command of ours: ignored
    QTest::qWait(50);
    QCOMPARE(m_server->openConnections(), 1);

    transfer.execute(QStringLiteral("CLOSE"));
    QTRY_COMPARE(m_server->openConnections(), 0);
    QVERIFY(!QCoro::waitFor(transfer.getText(m_server->url(kUsers))).isEmpty());
    QCOMPARE(m_server->acceptedConnections(), 2);
}

void TestHttpTransfer::destroyedWhileRunning()
{
    m_server->setFault(kUsers, Fault::Stall, 200ms);
    auto transfer = std::make_unique<HttpTransfer>();
    auto task = transfer->getText(m_server->url(kUsers));
    QTRY_COMPARE(m_server->requestCount(kUsers), 1);
    transfer.reset();
    QTest::qWait(300); // the stalled answer arrives for nobody
    QVERIFY(!task.isReady()); // the caller is never resumed on a dead object
}

void TestHttpTransfer::redirects_data()
{
    QTest::addColumn<int>("hops");
    QTest::addColumn<QString>("finalTarget");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("body");

    QTest::newRow("five hops") << 5 << "" << "HTTP 200 OK" << "arrived";
    QTest::newRow("six hops") << 6 << "" << "Too many redirects" << "";
    QTest::newRow("to ftp") << 1 << "ftp://127.0.0.1/file" << "Redirect refused (not an HTTP address)" << "";
    QTest::newRow("to file") << 0 << "file:///etc/passwd" << "Redirect refused (not an HTTP address)" << "";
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

    HttpTransfer transfer;
    transfer.setLimits(shortLimits());
    const QString got = QCoro::waitFor(
        transfer.getText(QUrl(QStringLiteral("http://127.0.0.1:%1/hop/%2").arg(port).arg(hops))));
    QCOMPARE(got, body);
    QCOMPARE(transfer.responseInfo(), info);
    QCOMPARE(transfer.lastSucceeded(), !body.isEmpty());
}

void TestHttpTransfer::unsupportedUrl()
{
    HttpTransfer transfer;
    QVERIFY(QCoro::waitFor(transfer.getText(QUrl(QStringLiteral("file:///etc/hostname")))).isEmpty());
    QCOMPARE(transfer.responseInfo(), QStringLiteral("Unsupported URL"));
    QVERIFY(!transfer.stillExecuting());
}

QTEST_GUILESS_MAIN(TestHttpTransfer)
#include "tst_http_transfer.moc"
