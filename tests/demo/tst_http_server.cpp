// The HTTP layer of the built-in server on its own: answers held back,
// dripped or cut short on its clock, and the bounds every connection keeps
// (pipelined requests, clients that never read, slow or idle clients, the
// connection cap, strict request heads).
#include "demo/http_server.h"
#include "support/fake_clock.h"
#include "support/test_util.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace amb;
using namespace std::chrono_literals;

namespace {

// One answer as it came over the wire.
struct Answer {
    int status = 0;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// Splits the bytes of a connection into answers as they arrive; answers to
// HEAD requests must be announced, as their length names no body.
class AnswerReader
{
public:
    void expectHead() { m_heads.append(m_count + m_pendingHeads++); }

    // Takes the new bytes; returns the answers completed by them.
    QList<Answer> feed(const QByteArray &bytes)
    {
        m_buffer += bytes;
        QList<Answer> done;
        for (;;) {
            const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                break;
            Answer answer;
            const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
            answer.status = lines.value(0).split(' ').value(1).toInt();
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    answer.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                          lines[i].mid(colon + 1).trimmed());
            }
            const bool head = !m_heads.isEmpty() && m_heads.first() == m_count;
            const qsizetype length = head ? 0 : answer.headers.value("content-length").toLongLong();
            if (m_buffer.size() < headEnd + 4 + length)
                break;
            answer.body = m_buffer.mid(headEnd + 4, length);
            m_buffer.remove(0, headEnd + 4 + length);
            if (head) {
                m_heads.removeFirst();
                --m_pendingHeads;
            }
            ++m_count;
            done.append(answer);
        }
        return done;
    }
    // Bytes past the last whole answer.
    QByteArray rest() const { return m_buffer; }

private:
    QByteArray m_buffer;
    QList<int> m_heads;
    int m_pendingHeads = 0;
    int m_count = 0;
};

// A client on a QTcpSocket that reads everything and keeps the answers.
class Client
{
public:
    explicit Client(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            const QByteArray bytes = socket.readAll();
            received += bytes.size();
            if (raw.size() < 64 * 1024)
                raw += bytes;
            for (const Answer &answer : reader.feed(bytes)) {
                ++answerCount;
                if (answers.size() < 100)
                    answers.append(answer);
            }
        });
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    bool connected() { return socket.waitForConnected(2000); }
    void send(const QByteArray &bytes) { socket.write(bytes); }
    bool closed() const { return socket.state() == QAbstractSocket::UnconnectedState; }

    QTcpSocket socket;
    AnswerReader reader;
    QList<Answer> answers; // the first 100
    QByteArray raw;        // the first 64 KiB as they came
    int answerCount = 0;
    qint64 received = 0;
};

QByteArray get(const QByteArray &path, const QByteArray &extra = {})
{
    return "GET /" + path + " HTTP/1.1\r\nHost: x\r\n" + extra + "\r\n";
}

// A client on a plain socket that writes but never reads a byte: nothing in
// the test process drains what the server sends to it.
class DeafClient
{
public:
    explicit DeafClient(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const int small = 4096;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    }
    ~DeafClient() { ::close(m_fd); }

    // Writes what the socket takes of `m_pending`; true when it took none
    // because the far end stopped reading.
    bool pushBlocked()
    {
        while (!m_pending.isEmpty()) {
            const ssize_t n =
                ::send(m_fd, m_pending.constData(), size_t(m_pending.size()), MSG_NOSIGNAL);
            if (n < 0)
                return errno == EAGAIN || errno == EWOULDBLOCK;
            m_pending.remove(0, n);
        }
        return false;
    }
    void queue(const QByteArray &bytes) { m_pending += bytes; }
    qsizetype unsent() const { return m_pending.size(); }

private:
    int m_fd = -1;
    QByteArray m_pending;
};

// Sockets connected to a port that never send a byte; the kernel completes
// their handshakes whether the server has accepted them or not.
class IdleSockets
{
public:
    IdleSockets(quint16 port, int count)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (fd < 0)
                break;
            m_fds.push_back(fd);
            ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        }
    }
    ~IdleSockets()
    {
        for (const int fd : m_fds)
            ::close(fd);
    }
    int count() const { return int(m_fds.size()); }

private:
    std::vector<int> m_fds;
};

// Lifts this process's limit on open files to `wanted` when the hard limit
// allows; false when it does not.
bool allowOpenFiles(rlim_t wanted)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    if (limit.rlim_cur >= wanted)
        return true;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted)
        return false;
    limit.rlim_cur = wanted;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// Sanitizers hold freed memory back, so there resident memory does not tell
// what a server keeps.
#if defined(__SANITIZE_ADDRESS__) // g++
constexpr bool kMemoryTellsGrowth = false;
#elif defined(__has_feature) // clang
#if __has_feature(address_sanitizer)
constexpr bool kMemoryTellsGrowth = false;
#else
constexpr bool kMemoryTellsGrowth = true;
#endif
#else
constexpr bool kMemoryTellsGrowth = true;
#endif

// The peak resident memory so far becomes the current one, so a later peak
// tells what came after (Linux: writing 5 to clear_refs resets VmHWM).
bool resetPeakRss()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

} // namespace

class TestHttpServer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void httpDates_data();
    void httpDates();

    void stallHoldsTheWholeAnswer();
    void dripSendsOneByteAtATime();
    void cutShortSendsHalfThenCloses();
    void headAnswerIsNotPaced();
    void closeEndsHeldAnswers();
    void closeFromTheHandler();
    void notModifiedHasNoBody();

    void manyPipelinedRequests();
    void clientThatNeverReads();
    void slowHeadEndsAtDeadline_data();
    void slowHeadEndsAtDeadline();
    void clientGoneMidHeadIsLetGo_data();
    void clientGoneMidHeadIsLetGo();
    void idleConnectionCloses_data();
    void idleConnectionCloses();
    void connectionsBeyondTheCapWait();
    void keptAliveConnectionWaitsForTheNextPoll();
    void keptAliveConnectionMakesRoomAtTheCap();
    void silentConnectionEndsAtFirstRequestDeadline();
    void idleSocketsCannotLockClientsOut();
    void badContentLength_data();
    void badContentLength();
    void ambiguousFramingRefused_data();
    void ambiguousFramingRefused();
    void oversizedHeadRefused();

private:
    void start(const HttpServer::Limits &limits = HttpServer::Limits());

    test::FakeClock m_clock;
    std::unique_ptr<HttpServer> m_server;
    HttpServer::Handler m_handler; // per test; the default answers "ok"
    QList<HttpRequest> m_requests;
};

void TestHttpServer::init()
{
    m_handler = [](const HttpRequest &) {
        HttpResponse response;
        response.addHeader("Content-Type", "text/plain");
        response.body = "ok";
        return response;
    };
    m_requests.clear();
}

void TestHttpServer::cleanup()
{
    m_server.reset();
}

void TestHttpServer::start(const HttpServer::Limits &limits)
{
    m_server = std::make_unique<HttpServer>(m_clock, [this](const HttpRequest &request) {
        if (m_requests.size() < 100)
            m_requests.append(request);
        return m_handler(request);
    });
    m_server->setLimits(limits);
    const Status listening = m_server->listen(0);
    QVERIFY2(listening, qPrintable(listening.error()));
}

void TestHttpServer::stallHoldsTheWholeAnswer()
{
    m_handler = [](const HttpRequest &request) {
        HttpResponse response;
        response.body = request.path.toLatin1();
        if (request.path == QLatin1String("slow"))
            response.stall = 500ms;
        return response;
    };
    start();
    Client stalled(m_server->port());
    stalled.send(get("slow"));
    QTRY_COMPARE(m_requests.size(), 1);

    // Another client is served meanwhile; by then the held answer has not
    // sent a byte.
    Client other(m_server->port());
    other.send(get("quick"));
    QTRY_COMPARE(other.answerCount, 1);
    QCOMPARE(other.answers[0].body, QByteArray("quick"));
    QCOMPARE(stalled.received, 0);

    m_clock.advance(499ms);
    other.send(get("quick"));
    QTRY_COMPARE(other.answerCount, 2);
    QCOMPARE(stalled.received, 0);

    m_clock.advance(1ms);
    QTRY_COMPARE(stalled.answerCount, 1);
    QCOMPARE(stalled.answers[0].status, 200);
    QCOMPARE(stalled.answers[0].body, QByteArray("slow"));
    // The connection stays usable.
    stalled.send(get("again"));
    QTRY_COMPARE(stalled.answerCount, 2);
    QCOMPARE(m_server->acceptedConnections(), 2);
}

void TestHttpServer::dripSendsOneByteAtATime()
{
    m_handler = [](const HttpRequest &) {
        HttpResponse response;
        response.body = "drip";
        response.dripInterval = 100ms;
        return response;
    };
    start();
    Client client(m_server->port());
    client.send(get("drip"));
    // The head goes out at once, naming the whole length.
    QTRY_VERIFY(client.reader.rest().contains("\r\n\r\n"));
    QVERIFY(client.reader.rest().contains("Content-Length: 4\r\n"));
    QVERIFY(client.reader.rest().endsWith("\r\n\r\n"));

    const QByteArray head = client.reader.rest();
    for (const QByteArray &sofar : {QByteArray("d"), QByteArray("dr"), QByteArray("dri")}) {
        m_clock.advance(99ms);
        QCOMPARE(client.reader.rest(), head + sofar.chopped(1));
        m_clock.advance(1ms);
        QTRY_COMPARE(client.reader.rest(), head + sofar);
    }
    m_clock.advance(100ms);
    QTRY_COMPARE(client.answerCount, 1);
    QCOMPARE(client.answers[0].body, QByteArray("drip"));
    QVERIFY(!client.closed());
}

void TestHttpServer::cutShortSendsHalfThenCloses()
{
    m_handler = [](const HttpRequest &) {
        HttpResponse response;
        response.body = "0123456789";
        response.cutShort = true;
        return response;
    };
    start();
    Client client(m_server->port());
    client.send(get("cut"));
    QTRY_VERIFY(client.closed());
    QCOMPARE(client.answerCount, 0);
    const QByteArray rest = client.reader.rest();
    QVERIFY(rest.contains("Content-Length: 10\r\n"));
    QVERIFY2(rest.endsWith("\r\n\r\n01234"), rest.constData());
    QTRY_COMPARE(m_server->openConnections(), 0);
}

void TestHttpServer::headAnswerIsNotPaced()
{
    m_handler = [](const HttpRequest &) {
        HttpResponse response;
        response.body = "dripping";
        response.dripInterval = 1s;
        return response;
    };
    start();
    Client client(m_server->port());
    client.reader.expectHead();
    client.send("HEAD /x HTTP/1.1\r\nHost: x\r\n\r\n");
    QTRY_COMPARE(client.answerCount, 1);
    QCOMPARE(client.answers[0].headers.value("content-length"), QByteArray("8"));
    QVERIFY(client.answers[0].body.isEmpty());
    QVERIFY(client.reader.rest().isEmpty());
}

void TestHttpServer::closeEndsHeldAnswers()
{
    m_handler = [](const HttpRequest &request) {
        HttpResponse response;
        response.body = "held";
        if (request.path == QLatin1String("stall"))
            response.stall = 10s;
        else
            response.dripInterval = 10s;
        return response;
    };
    start();
    Client stalled(m_server->port());
    stalled.send(get("stall"));
    Client dripping(m_server->port());
    dripping.send(get("drip"));
    QTRY_COMPARE(m_requests.size(), 2);
    QTRY_VERIFY(dripping.reader.rest().endsWith("\r\n\r\n"));

    m_server->close();
    QVERIFY(!m_server->isListening());
    QCOMPARE(m_server->openConnections(), 0);
    QTRY_VERIFY(stalled.closed());
    QTRY_VERIFY(dripping.closed());
    QCOMPARE(stalled.received, 0);
    QCOMPARE(dripping.answerCount, 0);
    // The alarms went with the answers.
    QCOMPARE(m_clock.pendingAlarms(), 0);

    QVERIFY(m_server->listen(0));
    Client again(m_server->port());
    again.send(get("stall"));
    QTRY_COMPARE(m_requests.size(), 3);
    m_clock.advance(10s);
    QTRY_COMPARE(again.answerCount, 1);
}

void TestHttpServer::closeFromTheHandler()
{
    m_handler = [this](const HttpRequest &) {
        m_server->close();
        return HttpResponse();
    };
    start();
    Client client(m_server->port());
    client.send(get("x"));
    QTRY_VERIFY(!m_server->isListening());
    QTRY_VERIFY(client.closed());
    QCOMPARE(m_server->openConnections(), 0);
}

void TestHttpServer::notModifiedHasNoBody()
{
    m_handler = [](const HttpRequest &request) {
        HttpResponse response;
        response.addHeader("ETag", "\"1\"");
        if (request.header("if-none-match") == "\"1\"")
            response.status = 304;
        else
            response.body = "fresh";
        return response;
    };
    start();
    Client client(m_server->port());
    client.send(get("a", "If-None-Match: \"1\"\r\n") + get("a"));
    QTRY_COMPARE(client.answerCount, 2);
    QCOMPARE(client.answers[0].status, 304);
    QVERIFY(client.answers[0].body.isEmpty());
    QCOMPARE(client.answers[1].status, 200);
    QCOMPARE(client.answers[1].body, QByteArray("fresh"));
    QVERIFY(client.reader.rest().isEmpty());
}

void TestHttpServer::manyPipelinedRequests()
{
    start();
    QVERIFY(resetPeakRss());
    const qint64 before = test::peakRssKiB();
    constexpr int kRequests = 20'000;
    QByteArray requests;
    for (int i = 0; i < kRequests; ++i)
        requests += get("webcast/users.txt");
    QVERIFY(requests.size() > 700'000);

    Client client(m_server->port());
    client.send(requests);
    QTRY_COMPARE_WITH_TIMEOUT(client.answerCount, kRequests, 60'000);
    QCOMPARE(client.answers.last().body, QByteArray("ok"));
    QCOMPARE(m_server->acceptedConnections(), 1);
    QVERIFY(!client.closed());
    const qint64 growth = test::peakRssKiB() - before;
    if (kMemoryTellsGrowth)
        QVERIFY2(growth < 16 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(growth)));
}

void TestHttpServer::clientThatNeverReads()
{
    // Every answer is 256 KiB, shared with the handler (no copy per answer).
    const QByteArray big(256 * 1024, 'x');
    int answered = 0;
    m_handler = [&](const HttpRequest &) {
        ++answered;
        HttpResponse response;
        response.body = big;
        return response;
    };
    start();
    QVERIFY(resetPeakRss());
    const qint64 before = test::peakRssKiB();

    // 40,000 requests, 2 MB: answered in full they would be 10 GB.
    DeafClient client(m_server->port());
    for (int i = 0; i < 40'000; ++i)
        client.queue(get("webcast/ad1.bmp"));
    // The server takes requests until an answer cannot go out; then it stops
    // reading and the client's writes block with most of them unsent.
    QTRY_VERIFY_WITH_TIMEOUT(client.pushBlocked() && answered > 0, 10'000);
    QVERIFY2(client.unsent() > 1'000'000, qPrintable(QString::number(client.unsent())));
    QVERIFY2(answered < 50, qPrintable(QString::number(answered)));
    const qint64 growth = test::peakRssKiB() - before;
    if (kMemoryTellsGrowth)
        QVERIFY2(growth < 16 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(growth)));
    QCOMPARE(m_server->openConnections(), 1);
}

void TestHttpServer::slowHeadEndsAtDeadline_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces"); // one every 100 ms
    QTest::addColumn<int>("answers");

    const QByteArray request = get("a");
    QTest::newRow("nothing sent") << QList<QByteArray>{} << 0;
    // Bytes that keep coming do not move the deadline.
    QTest::newRow("one byte at a time")
        << QList<QByteArray>{"G", "E", "T", " ", "/", "a", " ", "H", "T"} << 0;
    // After an answer the next request has a wait of its own.
    QTest::newRow("answered, then nothing") << QList<QByteArray>{request} << 1;
    QTest::newRow("answered, next head late") << QList<QByteArray>{request, request.left(9)} << 1;
    QTest::newRow("completed just in time")
        << QList<QByteArray>{request.left(4), request.mid(4, 4), request.mid(8)} << 1;
}

void TestHttpServer::slowHeadEndsAtDeadline()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(int, answers);

    HttpServer::Limits limits;
    limits.headDeadline = 1000ms;
    limits.keepAliveWait = 1000ms; // after an answer, for the next request line
    limits.idleTimeout = 60s;      // the fake clock decides here
    start(limits);
    Client client(m_server->port());
    QTRY_COMPARE(m_server->openConnections(), 1);
    Millis waitingSince = m_clock.now(); // accepted: the deadline runs

    for (const QByteArray &piece : pieces) {
        client.send(piece);
        if (piece.endsWith("\r\n\r\n")) {
            QTRY_COMPARE(client.answerCount, 1);
            waitingSince = m_clock.now();
        }
        m_clock.advance(100ms);
    }
    QCOMPARE(client.answerCount, answers);

    // One millisecond before the deadline it is open: a second client is
    // served, and the server still holds both.
    m_clock.advance(waitingSince + 999ms - m_clock.now());
    Client probe(m_server->port());
    probe.send(get("probe"));
    QTRY_COMPARE(probe.answerCount, 1);
    QCOMPARE(m_server->openConnections(), 2);
    QVERIFY(!client.closed());

    m_clock.advance(1ms);
    QTRY_VERIFY(client.closed());
    QTRY_COMPARE(m_server->openConnections(), 1); // the probe's deadline runs on
    QCOMPARE(client.answerCount, answers);
}

void TestHttpServer::clientGoneMidHeadIsLetGo_data()
{
    QTest::addColumn<QByteArray>("sent");
    // Found by fuzzing: the server does not see such a client gone (its end
    // comes with the bytes) until the head deadline.
    const char finding[] = "HEA-\0/webcast/40382216200820.HEAD /webcast/20191108100410.dat datH";
    QTest::newRow("no line end") << QByteArray(finding, sizeof finding - 1);
    QTest::newRow("request line only") << QByteArray("GET /a HTTP/1.1\r\n");
}

void TestHttpServer::clientGoneMidHeadIsLetGo()
{
    QFETCH(QByteArray, sent);

    HttpServer::Limits limits;
    limits.headDeadline = 1000ms;
    limits.idleTimeout = 60s; // the fake clock decides here
    start(limits);
    Client client(m_server->port());
    QVERIFY(client.connected());
    client.send(sent);
    QVERIFY(client.socket.waitForBytesWritten(2000));
    QTRY_COMPARE(m_server->openConnections(), 1);
    client.socket.close();

    m_clock.advance(1000ms);
    QTRY_COMPARE(m_server->openConnections(), 0);
    QVERIFY(m_requests.isEmpty());
}

void TestHttpServer::idleConnectionCloses_data()
{
    QTest::addColumn<bool>("deaf");
    QTest::newRow("silent client") << false;
    QTest::newRow("answer never read") << true;
}

void TestHttpServer::idleConnectionCloses()
{
    QFETCH(bool, deaf);

    m_handler = [](const HttpRequest &) {
        HttpResponse response;
        response.body = QByteArray(1024 * 1024, 'x');
        return response;
    };
    HttpServer::Limits limits;
    limits.idleTimeout = 1s;
    limits.headDeadline = 0ms; // the idle timeout alone
    limits.firstRequestDeadline = 0ms;
    start(limits);

    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<DeafClient> deafClient;
    std::unique_ptr<Client> silent;
    if (deaf) {
        deafClient = std::make_unique<DeafClient>(m_server->port());
        deafClient->queue(get("big"));
        QTRY_VERIFY(!deafClient->pushBlocked() && deafClient->unsent() == 0);
        QTRY_COMPARE(m_requests.size(), 1);
    } else {
        silent = std::make_unique<Client>(m_server->port());
        QVERIFY(silent->connected());
    }
    QTRY_COMPARE(m_server->acceptedConnections(), 1);
    // Closed however much of its answer is still unsent.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->openConnections(), 0, 5000);
    QVERIFY2(timer.elapsed() >= 900, qPrintable(QString::number(timer.elapsed())));
    if (silent)
        QTRY_VERIFY(silent->closed());
}

void TestHttpServer::connectionsBeyondTheCapWait()
{
    HttpServer::Limits limits;
    limits.maxConnections = 2;
    start(limits);
    Client first(m_server->port());
    Client second(m_server->port());
    first.send(get("1"));
    second.send(get("2"));
    QTRY_COMPARE(first.answerCount, 1);
    QTRY_COMPARE(second.answerCount, 1);

    Client third(m_server->port());
    QVERIFY(third.connected()); // the kernel's listen queue holds it
    third.send(get("3"));
    // The server goes on serving the two it has; the third waits.
    first.send(get("1"));
    QTRY_COMPARE(first.answerCount, 2);
    QCOMPARE(third.received, 0);
    QCOMPARE(m_server->acceptedConnections(), 2);
    QCOMPARE(m_server->openConnections(), 2);

    // One ends: the third gets its turn.
    first.socket.disconnectFromHost();
    QTRY_COMPARE(third.answerCount, 1);
    QCOMPARE(third.answers[0].body, QByteArray("ok"));
    QCOMPARE(m_server->acceptedConnections(), 3);
    QCOMPARE(m_server->openConnections(), 2);
}

// The default limits keep a connection for a client that polls every ten
// seconds; past the wait for its next request it ends.
void TestHttpServer::keptAliveConnectionWaitsForTheNextPoll()
{
    HttpServer::Limits limits;
    limits.idleTimeout = 60s; // the fake clock decides here
    start(limits);
    QVERIFY(limits.keepAliveWait > 10s);
    Client client(m_server->port());
    for (int poll = 1; poll <= 5; ++poll) {
        if (poll > 1)
            m_clock.advance(10s);
        client.send(get("feed"));
        QTRY_COMPARE(client.answerCount, poll);
    }
    QVERIFY(!client.closed());
    QCOMPARE(m_server->acceptedConnections(), 1);
    QCOMPARE(m_clock.nextAlarmIn(), limits.keepAliveWait);
    // A request line that has come starts the head deadline: the head must
    // be complete by then.
    m_clock.advance(5s);
    client.send("GET /slow HTTP/1.1\r\n");
    QTRY_COMPARE(m_clock.nextAlarmIn(), limits.headDeadline);
    m_clock.advance(limits.headDeadline - 1ms);
    QVERIFY(!client.closed());
    m_clock.advance(1ms);
    QTRY_VERIFY(client.closed());
    QCOMPARE(client.answerCount, 5);

    Client quiet(m_server->port());
    quiet.send(get("feed"));
    QTRY_COMPARE(quiet.answerCount, 1);
    m_clock.advance(limits.keepAliveWait - 1ms);
    QVERIFY(!quiet.closed());
    m_clock.advance(1ms);
    QTRY_VERIFY(quiet.closed());
}

// Every place held by kept-alive connections between polls: a client that
// waits to be accepted gets the place of the one idle longest.
void TestHttpServer::keptAliveConnectionMakesRoomAtTheCap()
{
    HttpServer::Limits limits;
    limits.maxConnections = 2;
    limits.idleTimeout = 60s;
    start(limits);
    Client first(m_server->port());
    first.send(get("1"));
    QTRY_COMPARE(first.answerCount, 1);
    m_clock.advance(1s);
    Client second(m_server->port());
    second.send(get("2"));
    QTRY_COMPARE(second.answerCount, 1);

    Client third(m_server->port());
    third.send(get("3"));
    QTRY_COMPARE(third.answerCount, 1);
    QTRY_VERIFY(first.closed());
    QVERIFY(!second.closed());
    QCOMPARE(m_server->acceptedConnections(), 3);
    QVERIFY(m_server->openConnections() <= 2);
}

void TestHttpServer::silentConnectionEndsAtFirstRequestDeadline()
{
    HttpServer::Limits limits;
    limits.firstRequestDeadline = 1000ms;
    limits.headDeadline = 10s;
    limits.idleTimeout = 60s; // the fake clock decides here
    start(limits);
    Client silent(m_server->port());
    Client asked(m_server->port());
    asked.send(get("a"));
    QTRY_COMPARE(asked.answerCount, 1);
    QCOMPARE(m_server->openConnections(), 2);

    // One millisecond before the deadline both are open: the one that has
    // asked is served again.
    m_clock.advance(999ms);
    asked.send(get("b"));
    QTRY_COMPARE(asked.answerCount, 2);
    QVERIFY(!silent.closed());
    QCOMPARE(m_server->openConnections(), 2);

    // Then the silent one ends; a connection that has asked keeps the head
    // deadline alone.
    m_clock.advance(1ms);
    QTRY_VERIFY(silent.closed());
    QTRY_COMPARE(m_server->openConnections(), 1);
    asked.send(get("c"));
    QTRY_COMPARE(asked.answerCount, 3);
}

void TestHttpServer::idleSocketsCannotLockClientsOut()
{
    // Far more sockets than the cap, none of them sending a byte, and no
    // deadline that closes them within the test: only making room at the
    // cap lets the client that asks through.
    constexpr int kIdle = 1000;
    if (!allowOpenFiles(kIdle + 512))
        QSKIP("the limit on open files is too low for this test");
    HttpServer::Limits limits;
    limits.firstRequestDeadline = 0ms;
    limits.headDeadline = 60s;
    start(limits);
    IdleSockets idle(m_server->port(), kIdle);
    QCOMPARE(idle.count(), kIdle);
    Client client(m_server->port());
    client.send(get("poll"));
    // The server's moments pass on its clock, a few milliseconds a step; each
    // step leaves the event loop 10 ms of real time, so a loaded machine has
    // 40 s to accept the sockets (20 s of the server's clock, within the head
    // deadline).
    for (int i = 0; i < 4000 && client.answerCount == 0; ++i) {
        QTest::qWait(10);
        m_clock.advance(5ms);
    }
    QCOMPARE(client.answerCount, 1);
    QCOMPARE(client.answers[0].body, QByteArray("ok"));
    QVERIFY(m_server->openConnections() <= m_server->limits().maxConnections);

    // A kept-alive connection that has asked before is not taken for idle.
    m_clock.advance(100ms);
    client.send(get("poll"));
    QTRY_COMPARE_WITH_TIMEOUT(client.answerCount, 2, 20000);
    QVERIFY(!client.closed());
}

void TestHttpServer::httpDates_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("UTC") << QDateTime(QDate(2026, 12, 18), QTime(3, 0, 7), Qt::UTC)
                         << QByteArray("Fri, 18 Dec 2026 03:00:07 GMT");
    QTest::newRow("single digits") << QDateTime(QDate(2019, 2, 3), QTime(9, 5, 1), Qt::UTC)
                                   << QByteArray("Sun, 03 Feb 2019 09:05:01 GMT");
    QTest::newRow("an offset, in UTC")
        << QDateTime(QDate(2020, 1, 1), QTime(1, 30), Qt::OffsetFromUTC, 2 * 3600)
        << QByteArray("Tue, 31 Dec 2019 23:30:00 GMT");
    QTest::newRow("beyond four digits")
        << QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC) << QByteArray();
}

void TestHttpServer::httpDates()
{
    QFETCH(QDateTime, when);
    QFETCH(QByteArray, text);
    QCOMPARE(httpDate(when), text);
}

void TestHttpServer::badContentLength_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("length");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("later"); // the second request of a kept-alive connection
    QTest::newRow("beyond 64 bits")
        << QByteArray("GET") << QByteArray("99999999999999999999") << 413 << false;
    QTest::newRow("largest 64-bit number")
        << QByteArray("GET") << QByteArray("18446744073709551615") << 400 << false;
    QTest::newRow("hexadecimal") << QByteArray("GET") << QByteArray("0x10") << 400 << false;
    QTest::newRow("negative") << QByteArray("GET") << QByteArray("-1") << 400 << false;
    QTest::newRow("trailing text") << QByteArray("GET") << QByteArray("5 bytes") << 400 << false;
    QTest::newRow("empty") << QByteArray("GET") << QByteArray("") << 400 << false;
    QTest::newRow("HEAD, hexadecimal") << QByteArray("HEAD") << QByteArray("0x10") << 400 << false;
    QTest::newRow("later, hexadecimal") << QByteArray("GET") << QByteArray("0x10") << 400 << true;
    QTest::newRow("later, beyond 64 bits")
        << QByteArray("GET") << QByteArray("99999999999999999999") << 413 << true;
    QTest::newRow("later, HEAD, negative") << QByteArray("HEAD") << QByteArray("-1") << 400 << true;
}

void TestHttpServer::badContentLength()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, length);
    QFETCH(int, status);
    QFETCH(bool, later);

    start();
    Client client(m_server->port());
    if (later) {
        client.send(get("first"));
        QTRY_COMPARE(client.answerCount, 1);
        QCOMPARE(client.answers[0].status, 200);
    }
    if (method == "HEAD")
        client.reader.expectHead();
    const int served = client.answerCount;
    // Were the length read as 0, the "body" would pass as a second request.
    client.send(method + " /bad HTTP/1.1\r\nHost: x\r\nContent-Length: " + length + "\r\n\r\n"
                + get("smuggled"));
    QTRY_VERIFY(client.closed());
    QCOMPARE(client.answerCount, served + 1);
    const Answer &refusal = client.answers[served];
    QCOMPARE(refusal.status, status);
    QCOMPARE(refusal.headers.value("connection"), QByteArray("close"));
    QCOMPARE(client.raw.count("HTTP/1."), served + 1);
    QVERIFY(client.reader.rest().isEmpty());
    QCOMPARE(m_requests.size(), served);
}

void TestHttpServer::ambiguousFramingRefused_data()
{
    QTest::addColumn<QByteArray>("framing"); // header lines
    QTest::addColumn<QByteArray>("body");
    const QByteArray lastChunk = "0\r\n\r\n";
    QTest::newRow("length and chunked")
        << QByteArray("Content-Length: 5\r\nTransfer-Encoding: chunked\r\n") << lastChunk;
    QTest::newRow("chunked and length")
        << QByteArray("Transfer-Encoding: chunked\r\nContent-Length: 5\r\n") << lastChunk;
    QTest::newRow("two lengths") << QByteArray("Content-Length: 0\r\nContent-Length: 5\r\n")
                                 << QByteArray();
    QTest::newRow("the same length twice")
        << QByteArray("Content-Length: 0\r\nContent-Length: 0\r\n") << QByteArray();
    QTest::newRow("unknown coding") << QByteArray("Transfer-Encoding: gzip\r\n") << QByteArray();
    QTest::newRow("coding list") << QByteArray("Transfer-Encoding: gzip, chunked\r\n") << lastChunk;
    QTest::newRow("chunked twice")
        << QByteArray("Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n") << lastChunk;
}

void TestHttpServer::ambiguousFramingRefused()
{
    QFETCH(QByteArray, framing);
    QFETCH(QByteArray, body);

    start();
    Client client(m_server->port());
    // Read one way, the bytes after the head are a second request.
    client.send("GET /first HTTP/1.1\r\nHost: x\r\n" + framing + "\r\n" + body + get("smuggled"));
    QTRY_VERIFY(client.closed());
    QCOMPARE(client.answerCount, 1);
    QCOMPARE(client.answers[0].status, 400);
    QCOMPARE(client.raw.count("HTTP/1."), 1);
    QVERIFY(m_requests.isEmpty());

    // One clear framing is served.
    Client plain(m_server->port());
    plain.send("GET /a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: Chunked\r\n\r\n0\r\n\r\n"
               + get("b"));
    QTRY_COMPARE(plain.answerCount, 2);
    QCOMPARE(plain.answers[1].status, 200);
}

void TestHttpServer::oversizedHeadRefused()
{
    HttpServer::Limits limits;
    limits.connectionMemory = 8 * 1024;
    start(limits);
    Client client(m_server->port());
    client.send(get("a", "X-Filler: " + QByteArray(16 * 1024, 'f') + "\r\n"));
    QTRY_VERIFY(client.closed());
    QCOMPARE(client.answerCount, 1);
    QVERIFY2(client.answers[0].status == 431 || client.answers[0].status == 414,
             qPrintable(QString::number(client.answers[0].status)));
    QVERIFY(m_requests.isEmpty());

    // A head that fits is served.
    Client fits(m_server->port());
    fits.send(get("a", "X-Filler: " + QByteArray(2 * 1024, 'f') + "\r\n"));
    QTRY_COMPARE(fits.answerCount, 1);
    QCOMPARE(fits.answers[0].status, 200);
}

QTEST_GUILESS_MAIN(TestHttpServer)
#include "tst_http_server.moc"
