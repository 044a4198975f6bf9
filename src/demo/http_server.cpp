#include "demo/http_server.h"

#include <QDateTime>
#include <QSet>
#include <QSocketNotifier>
#include <QUrl>

#include <microhttpd.h>

#include <algorithm>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

namespace amb {

QByteArray HttpResponse::reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Unknown";
    }
}

namespace {

HttpResponse errorPage(int status)
{
    HttpResponse response;
    response.status = status;
    response.addHeader("Content-Type", "text/html; charset=ISO-8859-1");
    response.body = "<!DOCTYPE html>\r\n<html><head><title>" + QByteArray::number(status) + ' '
                    + HttpResponse::reasonPhrase(status) + "</title></head><body><h1>"
                    + HttpResponse::reasonPhrase(status) + "</h1></body></html>\r\n";
    return response;
}

// How long a new connection may stay silent while every place is taken.
constexpr Millis kSilentAtCap{50};
// A request refused before MHD takes it: how long, and how many bytes more,
// the client has to close after the answer.
constexpr Millis kRefusedLinger{2'000};
constexpr qint64 kRefusedDrop = 64 * 1024;

// A Content-Length is decimal digits and nothing else, and fits in 64 bits.
bool validContentLength(const QByteArray &value)
{
    const QByteArray text = value.trimmed();
    if (text.isEmpty() || text.size() > 18)
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; });
}

// How a request says where its body ends. Only one way is accepted: one
// valid Content-Length, or one Transfer-Encoding that is "chunked" alone.
// Anything else could be read differently by another server on the way, and
// the bytes after the head taken for a request of their own.
bool framingIsClear(MHD_Connection *connection)
{
    struct Framing {
        QList<QByteArray> lengths;
        QList<QByteArray> codings;
    } framing;
    MHD_get_connection_values(
        connection, MHD_HEADER_KIND,
        [](void *cls, MHD_ValueKind, const char *name, const char *value) {
            auto *f = static_cast<Framing *>(cls);
            if (qstricmp(name, MHD_HTTP_HEADER_CONTENT_LENGTH) == 0)
                f->lengths.append(value ? QByteArray(value) : QByteArray());
            else if (qstricmp(name, MHD_HTTP_HEADER_TRANSFER_ENCODING) == 0)
                f->codings.append(value ? QByteArray(value) : QByteArray());
            return MHD_YES;
        },
        &framing);
    if (framing.lengths.size() + framing.codings.size() > 1)
        return false;
    if (!framing.lengths.isEmpty())
        return validContentLength(framing.lengths.first());
    return framing.codings.isEmpty()
           || framing.codings.first().trimmed().compare("chunked", Qt::CaseInsensitive) == 0;
}

// What the first look at a new connection's bytes finds (see screen()).
struct HeadLook {
    bool requestLine = false; // the request line has come
    bool complete = false;    // and the empty line that ends the head
    bool head = false;        // a HEAD request: its refusal has no body
    int refusal = 0;          // a status to refuse the request with, or 0
};

// A Content-Length value as libmicrohttpd reads it: blanks before it, then
// decimal digits to the end. 413 for digits beyond 64 bits, 400 for anything
// else that is not a length, 0 for a length.
int contentLengthRefusal(QByteArrayView value)
{
    while (!value.isEmpty() && (value.front() == ' ' || value.front() == '\t'))
        value = value.sliced(1);
    quint64 length = 0;
    qsizetype digits = 0;
    for (; digits < value.size() && value[digits] >= '0' && value[digits] <= '9'; ++digits) {
        const unsigned digit = unsigned(value[digits] - '0');
        if (length > (std::numeric_limits<quint64>::max() - digit) / 10)
            return 413;
        length = length * 10 + digit;
    }
    return digits > 0 && digits == value.size() ? 0 : 400;
}

// Lines end at LF, a CR before it included; empty lines before the request
// line are skipped, as libmicrohttpd does.
HeadLook lookAtHead(QByteArrayView bytes)
{
    HeadLook look;
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            return look;
        QByteArrayView line = bytes.sliced(from, end - from);
        from = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (!look.requestLine) {
            look.requestLine = !line.isEmpty();
            look.head = line.startsWith("HEAD ");
            continue;
        }
        if (line.isEmpty()) {
            look.complete = true;
            return look;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon < 0
            || QByteArrayView(MHD_HTTP_HEADER_CONTENT_LENGTH)
                       .compare(line.first(colon), Qt::CaseInsensitive)
                   != 0)
            continue;
        look.refusal = contentLengthRefusal(line.sliced(colon + 1));
        if (look.refusal != 0)
            return look;
    }
}

// An answer written here, not by libmicrohttpd, to a request refused before
// it reads it.
QByteArray refusalBytes(int status, bool head)
{
    const HttpResponse page = errorPage(status);
    QByteArray bytes =
        "HTTP/1.1 " + QByteArray::number(status) + ' ' + HttpResponse::reasonPhrase(status)
        + "\r\nConnection: close\r\nDate: " + httpDate(QDateTime::currentDateTimeUtc()) + "\r\n";
    for (const auto &[name, value] : page.headers)
        bytes += name + ": " + value + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(page.body.size()) + "\r\n\r\n";
    if (!head)
        bytes += page.body;
    return bytes;
}

// Sends the refusal whole and closes the sending side; false when the socket
// did not take it all.
bool sendRefusal(int fd, const HeadLook &look)
{
    const QByteArray bytes = refusalBytes(look.refusal, look.head);
    const ssize_t sent =
        ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent != ssize_t(bytes.size()))
        return false;
    ::shutdown(fd, SHUT_WR);
    return true;
}

} // namespace

// Put together by hand: every answer of the webcast server carries one, and
// a locale's formatter costs more than the rest of a 304.
QByteArray httpDate(const QDateTime &when)
{
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime utc = when.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    if (!date.isValid() || date.year() < 0 || date.year() > 9999)
        return {};
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT",
                                days[date.dayOfWeek() - 1], date.day(), months[date.month() - 1],
                                date.year(), time.hour(), time.minute(), time.second());
    return QByteArray(text, n);
}

struct HttpServer::Private {
    struct Connection;

    // One request from its head to its answer: MHD's per-request context.
    struct Exchange {
        QByteArray target; // as sent
        bool headSeen = false;
        bool presented = false;              // the handler has answered
        std::optional<HttpResponse> stalled; // answer held back until the alarm
        std::unique_ptr<Alarm> stallAlarm;
    };

    // One client connection: MHD's socket context.
    struct Connection {
        MHD_Connection *mhd = nullptr;
        int fd = -1;
        std::unique_ptr<Exchange> exchange;
        std::unique_ptr<Alarm> headDeadline;
        std::unique_ptr<Alarm> firstRequestDeadline;
        quint64 acceptedInRun = 0;
        Millis acceptedAt{0};
        std::optional<Millis> answeredAt; // kept alive: waiting for its next request since
        std::unique_ptr<Alarm> keepAliveEnd;
        bool requested = false; // a request line has come
        bool ended = false;     // its socket is shut down; MHD closes it next
    };

    // A connection accepted here and not yet given to MHD: its first request
    // head is looked at first (screen()).
    struct Newcomer {
        int fd = -1;
        sockaddr_in address{};
        Millis acceptedAt{0};
        qsizetype seen = 0;     // bytes come so far
        bool requested = false; // its request line has come
        bool refused = false;   // answered here: what the client still sends is dropped
        qint64 dropped = 0;
        std::unique_ptr<Alarm> firstRequestDeadline;
        std::unique_ptr<Alarm> headDeadline;
        std::unique_ptr<Alarm> idleEnd; // real time, as MHD's idle timeout
    };

    // A dripped or cut-short body: MHD reads it through a callback.
    struct PacedBody {
        Private *server = nullptr;
        MHD_Connection *connection = nullptr;
        QByteArray body;
        Millis dripInterval{0};
        qint64 cutAt = -1; // cut short: bytes sent before the connection closes
        bool byteDue = false;
        std::unique_ptr<Alarm> alarm;
    };

    Private(HttpServer *q, Clock &clock, Handler handler)
        : q(q)
        , clock(clock)
        , handler(std::move(handler))
    {
    }

    Status listen(quint16 port);
    void close();
    void closeSockets();
    void run();
    void armWake();
    void acceptWaiting();
    void watchNewcomers();
    bool screen(Newcomer *newcomer);
    void refuse(Newcomer *newcomer, const HeadLook &look);
    void screenKeptAlive();
    void refuseKeptAlive(Connection *connection, const HeadLook &look);
    void linger(int fd);
    Newcomer *watchNewcomer(int fd, const sockaddr_in &address);
    void dropRest(Newcomer *newcomer);
    void handOver(Newcomer *newcomer);
    void drop(Newcomer *newcomer);
    // An alarm's work: the newcomer goes, and its place may go to a waiting client.
    std::function<void()> dropLater(Newcomer *newcomer)
    {
        return [this, newcomer] {
            drop(newcomer);
            makeRoom();
        };
    }
    int openCount() const { return int(connections.size() + newcomers.size()); }
    void suspend(MHD_Connection *connection);
    void resume(MHD_Connection *connection);
    void awaitHead(Connection *connection, Millis since);
    void awaitNextRequest(Connection *connection);
    void end(Connection *connection);
    void makeRoom();
    bool clientWaits() const;
    void makeRoomFromKeptAlive();
    MHD_Result answer(MHD_Connection *connection, const HttpResponse &response, bool closeAfter);
    MHD_Result present(Connection *connection, Exchange *exchange, const char *method,
                       const char *version);

    static Connection *connectionOf(MHD_Connection *connection);

    // MHD's callbacks; `cls` is the Private.
    static MHD_Result onRequest(void *cls, MHD_Connection *connection, const char *url,
                                const char *method, const char *version, const char *uploadData,
                                size_t *uploadSize, void **requestContext);
    static void *onRequestLine(void *cls, const char *uri, MHD_Connection *connection);
    static void onRequestDone(void *cls, MHD_Connection *connection, void **requestContext,
                              MHD_RequestTerminationCode why);
    static void onConnection(void *cls, MHD_Connection *connection, void **socketContext,
                             MHD_ConnectionNotificationCode what);
    static ssize_t readPaced(void *cls, uint64_t pos, char *buf, size_t max);
    static ssize_t readFlood(void *cls, uint64_t pos, char *buf, size_t max);
    static void freePaced(void *cls);
    static void log(void *cls, const char *format, va_list args);

    HttpServer *q;
    Clock &clock;
    SteadyClock realTime; // MHD's own timeouts run in real time
    Handler handler;
    Limits limits;
    MHD_Daemon *daemon = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    // The listening socket is this server's, not MHD's: below the cap its
    // notifier accepts; at the cap it tells of a client waiting.
    int listenFd = -1;
    std::unique_ptr<QSocketNotifier> listenNotifier;
    std::unique_ptr<Alarm> acceptAgain; // out of descriptors: accepting pauses
    // Newcomers' sockets, edge-triggered: only bytes that come wake it.
    int screenFd = -1;
    std::unique_ptr<QSocketNotifier> screenNotifier;
    QSet<Newcomer *> newcomers;
    // MHD's connections' sockets, edge-triggered: a kept-alive connection's
    // next request is seen here before MHD reads it (screenKeptAlive()).
    int keptAliveFd = -1;
    Newcomer *adopting = nullptr; // being given to MHD
    QByteArray peekBuffer;
    std::unique_ptr<Alarm> wake;
    std::unique_ptr<Alarm> roomDue; // a silent connection may make room then
    QSet<Connection *> connections;
    QSet<MHD_Connection *> suspended;
    quint16 port = 0;
    int accepted = 0;
    quint64 runs = 0;
    bool running = false; // inside MHD_run
    bool closeAfterRun = false;
    bool closing = false;
    QString lastLog;
};

Status HttpServer::Private::listen(quint16 wanted)
{
    const auto failed = [this, wanted] {
        const QString error = QStringLiteral("Cannot listen on 127.0.0.1:%1: %2")
                                  .arg(wanted)
                                  .arg(qt_error_string(errno));
        closeSockets();
        return fail(error);
    };
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    screenFd = ::epoll_create1(EPOLL_CLOEXEC);
    keptAliveFd = ::epoll_create1(EPOLL_CLOEXEC);
    if (listenFd < 0 || screenFd < 0 || keptAliveFd < 0)
        return failed();
    const int on = 1;
    ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(wanted);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // A backlog with room for the idle sockets a client may open, so a
    // client that asks is queued behind them, not refused by the kernel.
    if (::bind(listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(listenFd, 4096) != 0
        || ::getsockname(listenFd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return failed();

    const auto callback = [](auto *function) { return reinterpret_cast<intptr_t>(function); };
    MHD_OptionItem options[] = {
        {MHD_OPTION_CONNECTION_LIMIT, limits.maxConnections, nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, intptr_t(limits.idleTimeout.count()), nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, intptr_t(limits.connectionMemory), nullptr},
        {MHD_OPTION_URI_LOG_CALLBACK, callback(&Private::onRequestLine), this},
        {MHD_OPTION_NOTIFY_COMPLETED, callback(&Private::onRequestDone), this},
        {MHD_OPTION_NOTIFY_CONNECTION, callback(&Private::onConnection), this},
        {MHD_OPTION_EXTERNAL_LOGGER, callback(&Private::log), this},
        {MHD_OPTION_END, 0, nullptr},
    };
    lastLog.clear();
    // MHD without threads of its own: its epoll descriptor is watched by the
    // Qt event loop, so every callback runs on this thread. It accepts no
    // one itself: each connection comes through acceptWaiting().
    daemon = MHD_start_daemon(
        MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG | MHD_USE_NO_LISTEN_SOCKET, 0,
        nullptr, nullptr, &Private::onRequest, this, MHD_OPTION_ARRAY, options, MHD_OPTION_END);
    if (!daemon) {
        closeSockets();
        return fail(lastLog.isEmpty() ? QStringLiteral("The HTTP server did not start") : lastLog);
    }
    port = ntohs(address.sin_port);
    peekBuffer.resize(qMax<qsizetype>(limits.connectionMemory, 1024));
    const int epollFd = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_EPOLL_FD)->epoll_fd;
    notifier = std::make_unique<QSocketNotifier>(epollFd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, q, [this] { run(); });
    screenNotifier = std::make_unique<QSocketNotifier>(screenFd, QSocketNotifier::Read);
    QObject::connect(screenNotifier.get(), &QSocketNotifier::activated, q,
                     [this] { watchNewcomers(); });
    listenNotifier = std::make_unique<QSocketNotifier>(listenFd, QSocketNotifier::Read);
    QObject::connect(listenNotifier.get(), &QSocketNotifier::activated, q, [this] {
        acceptWaiting();
        makeRoom();
    });
    armWake();
    return {};
}

void HttpServer::Private::close()
{
    if (!daemon)
        return;
    if (running) { // called from the handler: MHD is mid-run
        closeAfterRun = true;
        return;
    }
    // MHD must not stop with connections suspended: wake them, and let the
    // run end them (every callback refuses while closing).
    closing = true;
    for (MHD_Connection *connection : std::as_const(suspended))
        MHD_resume_connection(connection);
    suspended.clear();
    MHD_run(daemon);
    notifier.reset();
    listenNotifier.reset();
    screenNotifier.reset();
    acceptAgain.reset();
    for (Newcomer *newcomer : std::as_const(newcomers)) {
        ::close(newcomer->fd);
        delete newcomer;
    }
    newcomers.clear();
    closeSockets();
    wake.reset();
    roomDue.reset();
    MHD_stop_daemon(daemon);
    daemon = nullptr;
    qDeleteAll(connections); // MHD has told of each close; nothing should be left
    connections.clear();
    port = 0;
    closing = false;
}

void HttpServer::Private::closeSockets()
{
    if (listenFd >= 0)
        ::close(listenFd);
    if (screenFd >= 0)
        ::close(screenFd);
    if (keptAliveFd >= 0)
        ::close(keptAliveFd);
    listenFd = -1;
    screenFd = -1;
    keptAliveFd = -1;
}

void HttpServer::Private::run()
{
    if (!daemon)
        return;
    wake.reset();
    screenKeptAlive();
    running = true;
    ++runs;
    MHD_run(daemon);
    running = false;
    makeRoom();
    if (closeAfterRun) {
        closeAfterRun = false;
        close();
        return;
    }
    armWake();
}

// MHD asks to run again by a time (connection timeouts) or at once (data it
// has read but not yet handled); both come back through the event loop.
void HttpServer::Private::armWake()
{
    MHD_UNSIGNED_LONG_LONG due = 0;
    if (MHD_get_timeout(daemon, &due) != MHD_YES)
        return;
    wake = realTime.schedule(Millis(qMin<MHD_UNSIGNED_LONG_LONG>(due, 24 * 3600 * 1000)),
                             [this] { run(); });
}

void HttpServer::Private::suspend(MHD_Connection *connection)
{
    MHD_suspend_connection(connection);
    suspended.insert(connection);
}

// MHD takes a resumed connection up on its next run, which is due at once.
void HttpServer::Private::resume(MHD_Connection *connection)
{
    if (!suspended.remove(connection))
        return;
    MHD_resume_connection(connection);
    wake = realTime.schedule(Millis(0), [this] { run(); });
}

// Accepts while there is room. A newcomer is MHD's once its first request
// head has been looked at; until then the deadlines run here.
void HttpServer::Private::acceptWaiting()
{
    while (listenFd >= 0 && openCount() < limits.maxConnections) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        const int fd = ::accept4(listenFd, reinterpret_cast<sockaddr *>(&address), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0 && (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)) {
            // The client stays in the listen queue, and the socket readable:
            // a moment's pause, not a loop of failing accepts.
            acceptAgain = realTime.schedule(Millis(100), [this] {
                acceptAgain.reset();
                makeRoom();
            });
            listenNotifier->setEnabled(false);
            return;
        }
        if (fd < 0)
            return;
        Newcomer *newcomer = watchNewcomer(fd, address);
        if (!newcomer)
            return;
        ++accepted;
        const auto endIt = dropLater(newcomer);
        if (limits.firstRequestDeadline.count() > 0)
            newcomer->firstRequestDeadline = clock.schedule(limits.firstRequestDeadline, endIt);
        if (limits.headDeadline.count() > 0)
            newcomer->headDeadline = clock.schedule(limits.headDeadline, endIt);
        if (limits.idleTimeout.count() > 0)
            newcomer->idleEnd = realTime.schedule(limits.idleTimeout, endIt);
        screen(newcomer);
    }
}

void HttpServer::Private::watchNewcomers()
{
    epoll_event events[32];
    int count = 0;
    while ((count = ::epoll_wait(screenFd, events, 32, 0)) > 0) {
        for (int i = 0; i < count; ++i) {
            auto *newcomer = static_cast<Newcomer *>(events[i].data.ptr);
            if (!newcomers.contains(newcomer))
                continue; // gone with an earlier event of this batch
            if (newcomer->refused)
                dropRest(newcomer);
            else if (screen(newcomer) && (events[i].events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)))
                drop(newcomer); // gone before its head was complete
        }
    }
    makeRoom();
}

// libmicrohttpd 0.9.75 refuses a Content-Length it cannot read with a 400 or
// 413 of its own, and sends the head of that answer twice (the refusal in
// parse_connection_headers() queues it, then the state it sets is overwritten
// and the reply is built once more). So the first request's head is read
// here, without taking it from the socket, and such a request is answered
// here. Whatever else the head holds is for MHD and the handler to judge.
// False when the newcomer is no longer screened (handed over, refused or
// dropped).
bool HttpServer::Private::screen(Newcomer *newcomer)
{
    const ssize_t got =
        ::recv(newcomer->fd, peekBuffer.data(), size_t(peekBuffer.size()), MSG_PEEK | MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return true;
    if (got <= 0) { // gone, or broken, before a head came
        drop(newcomer);
        return false;
    }
    if (got > newcomer->seen) {
        newcomer->seen = got;
        if (limits.idleTimeout.count() > 0)
            newcomer->idleEnd = realTime.schedule(limits.idleTimeout, dropLater(newcomer));
    }
    const HeadLook look = lookAtHead(QByteArrayView(peekBuffer.constData(), got));
    if (look.requestLine) {
        newcomer->requested = true;
        newcomer->firstRequestDeadline.reset();
    }
    if (look.refusal != 0) {
        refuse(newcomer, look);
        return false;
    }
    // A head too large to look at whole is MHD's to refuse.
    if (look.complete || got == peekBuffer.size()) {
        handOver(newcomer);
        return false;
    }
    return true;
}

// The refusal goes out, the sending side closes, and what the client has
// sent or still sends is read and dropped until it closes too: closing with
// unread bytes would reset the connection, and the client could lose the
// answer.
void HttpServer::Private::refuse(Newcomer *newcomer, const HeadLook &look)
{
    newcomer->refused = true;
    newcomer->firstRequestDeadline.reset();
    newcomer->headDeadline.reset();
    if (!sendRefusal(newcomer->fd, look)) {
        drop(newcomer);
        return;
    }
    newcomer->idleEnd = realTime.schedule(kRefusedLinger, dropLater(newcomer));
    dropRest(newcomer);
}

// The same look at a kept-alive connection's next request, taken when its
// bytes come and before MHD's run reads them. A head that comes in pieces,
// or one pipelined behind the last, is already MHD's when it could be seen.
void HttpServer::Private::screenKeptAlive()
{
    epoll_event events[32];
    int count = 0;
    while ((count = ::epoll_wait(keptAliveFd, events, 32, 0)) > 0) {
        for (int i = 0; i < count; ++i) {
            auto *connection = static_cast<Connection *>(events[i].data.ptr);
            if (!connections.contains(connection) || connection->ended || connection->exchange
                || !connection->answeredAt)
                continue; // gone, or mid-request: its bytes are MHD's
            const ssize_t got = ::recv(connection->fd, peekBuffer.data(), size_t(peekBuffer.size()),
                                       MSG_PEEK | MSG_DONTWAIT);
            if (got <= 0)
                continue;
            const HeadLook look = lookAtHead(QByteArrayView(peekBuffer.constData(), got));
            if (look.refusal != 0)
                refuseKeptAlive(connection, look);
        }
        if (count < 32)
            break;
    }
}

// The refusal goes out from here, and the sending side closes, so MHD's own
// answer to the request cannot follow it; MHD then closes its descriptor. A
// copy of the descriptor lingers to drain what the client still sends, as a
// refused newcomer does.
void HttpServer::Private::refuseKeptAlive(Connection *connection, const HeadLook &look)
{
    if (!sendRefusal(connection->fd, look)) {
        end(connection);
        return;
    }
    linger(::fcntl(connection->fd, F_DUPFD_CLOEXEC, 0));
}

void HttpServer::Private::linger(int fd)
{
    if (fd < 0)
        return;
    Newcomer *newcomer = watchNewcomer(fd, {});
    if (!newcomer)
        return;
    newcomer->requested = true;
    newcomer->refused = true;
    newcomer->idleEnd = realTime.schedule(kRefusedLinger, dropLater(newcomer));
}

// A socket watched here until it is handed over or dropped; null (and the
// socket closed) when it cannot be watched.
HttpServer::Private::Newcomer *HttpServer::Private::watchNewcomer(int fd,
                                                                  const sockaddr_in &address)
{
    auto *newcomer = new Newcomer;
    newcomer->fd = fd;
    newcomer->address = address;
    newcomer->acceptedAt = clock.now();
    epoll_event watch{};
    watch.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
    watch.data.ptr = newcomer;
    if (::epoll_ctl(screenFd, EPOLL_CTL_ADD, fd, &watch) != 0) {
        ::close(fd);
        delete newcomer;
        return nullptr;
    }
    newcomers.insert(newcomer);
    return newcomer;
}

void HttpServer::Private::dropRest(Newcomer *newcomer)
{
    for (;;) {
        const ssize_t got =
            ::recv(newcomer->fd, peekBuffer.data(), size_t(peekBuffer.size()), MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (got < 0 && errno == EINTR)
            continue;
        newcomer->dropped += qMax<ssize_t>(got, 0);
        if (got <= 0 || newcomer->dropped > kRefusedDrop) {
            drop(newcomer);
            return;
        }
    }
}

// MHD reads the head from the socket afresh; the deadlines go on from the
// accept (onConnection() takes them over).
void HttpServer::Private::handOver(Newcomer *newcomer)
{
    ::epoll_ctl(screenFd, EPOLL_CTL_DEL, newcomer->fd, nullptr);
    newcomers.remove(newcomer);
    adopting = newcomer;
    // On failure MHD has closed the socket.
    MHD_add_connection(daemon, newcomer->fd, reinterpret_cast<sockaddr *>(&newcomer->address),
                       sizeof newcomer->address);
    adopting = nullptr;
    delete newcomer;
    // MHD reads a connection it was given on its next run.
    wake = realTime.schedule(Millis(0), [this] { run(); });
}

void HttpServer::Private::drop(Newcomer *newcomer)
{
    if (!newcomers.remove(newcomer))
        return;
    ::close(newcomer->fd); // leaves the epoll set with it
    delete newcomer;
}

void HttpServer::Private::awaitHead(Connection *connection, Millis since)
{
    if (connection->fd < 0 || limits.headDeadline.count() <= 0)
        return;
    connection->headDeadline = clock.schedule(since + limits.headDeadline - clock.now(),
                                              [this, connection] { end(connection); });
}

void HttpServer::Private::awaitNextRequest(Connection *connection)
{
    connection->answeredAt = clock.now();
    if (connection->fd < 0 || limits.keepAliveWait.count() <= 0)
        return;
    connection->keepAliveEnd =
        clock.schedule(limits.keepAliveWait, [this, connection] { end(connection); });
}

// Ending the socket makes MHD see the client gone and close it; MHD has no
// call to close a connection from outside its callbacks.
void HttpServer::Private::end(Connection *connection)
{
    if (connection->fd < 0 || connection->ended)
        return;
    connection->ended = true;
    ::shutdown(connection->fd, SHUT_RDWR);
}

// At the cap no one is accepted, so idle sockets would keep every later
// client in the listen queue until they time out. A connection that has not
// begun a request for a moment (kSilentAtCap) makes room for the next one.
// Below the cap the listening socket's notifier accepts.
void HttpServer::Private::makeRoom()
{
    roomDue.reset();
    if (closing || !listenNotifier)
        return;
    const Millis now = clock.now();
    if (openCount() >= limits.maxConnections) {
        // A last look at what a silent newcomer has sent before it goes.
        const QList<Newcomer *> waiting = newcomers.values();
        for (Newcomer *newcomer : waiting) {
            if (!newcomer->requested && !newcomer->refused
                && newcomer->acceptedAt + kSilentAtCap <= now && screen(newcomer)
                && !newcomer->requested)
                drop(newcomer);
        }
    }
    const bool full = openCount() >= limits.maxConnections;
    listenNotifier->setEnabled(!full && !acceptAgain);
    if (!full)
        return;
    std::optional<Millis> next;
    bool silentOnes = false;
    for (const Newcomer *newcomer : std::as_const(newcomers)) {
        if (newcomer->requested || newcomer->refused)
            continue;
        silentOnes = true;
        const Millis due = newcomer->acceptedAt + kSilentAtCap;
        next = std::min(next.value_or(due), due);
    }
    // MHD's own: only after a run has it read what each has sent.
    for (Connection *connection : std::as_const(connections)) {
        if (connection->requested || connection->ended)
            continue;
        silentOnes = true;
        const Millis due = connection->acceptedAt + kSilentAtCap;
        if (due <= now && connection->acceptedInRun < runs)
            end(connection);
        else
            next = std::min(next.value_or(due), due);
    }
    if (next)
        roomDue = clock.schedule(std::max(*next - now, Millis(1)), [this] { run(); });
    if (!silentOnes)
        makeRoomFromKeptAlive();
}

bool HttpServer::Private::clientWaits() const
{
    pollfd listening{listenFd, POLLIN, 0};
    return listenFd >= 0 && ::poll(&listening, 1, 0) > 0 && (listening.revents & POLLIN);
}

// Every place is held by a client that has asked before. Kept-alive
// connections waiting for their next request could hold the places for
// long: when a client waits to be accepted, the one idle longest (a moment
// at least, so an answer just sent is read) ends; its client asks again on
// a new connection. Nobody waiting: the listening socket tells when one does.
void HttpServer::Private::makeRoomFromKeptAlive()
{
    Connection *idlest = nullptr;
    for (Connection *connection : std::as_const(connections)) {
        if (connection->ended || connection->exchange || !connection->answeredAt)
            continue;
        if (!idlest || *connection->answeredAt < *idlest->answeredAt)
            idlest = connection;
    }
    if (!idlest)
        return; // every place is busy answering: a run after an answer looks again
    if (!clientWaits()) {
        listenNotifier->setEnabled(true);
        return;
    }
    const Millis now = clock.now();
    const Millis due = *idlest->answeredAt + kSilentAtCap;
    if (due <= now)
        end(idlest);
    else
        roomDue = clock.schedule(due - now, [this] { run(); });
}

HttpServer::Private::Connection *HttpServer::Private::connectionOf(MHD_Connection *connection)
{
    const MHD_ConnectionInfo *info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<Connection *>(info->socket_context) : nullptr;
}

MHD_Result HttpServer::Private::answer(MHD_Connection *connection, const HttpResponse &response,
                                       bool closeAfter)
{
    MHD_Response *out = nullptr;
    if (response.floodBytes > 0) {
        // Size unknown: MHD sends HTTP/1.1 chunks, and closes after HTTP/1.0.
        out = MHD_create_response_from_callback(
            MHD_SIZE_UNKNOWN, 64 * 1024, &Private::readFlood, new qint64(response.floodBytes),
            [](void *cls) { delete static_cast<qint64 *>(cls); });
    } else if (response.dripInterval.count() > 0 || response.cutShort) {
        auto *paced = new PacedBody;
        paced->server = this;
        paced->connection = connection;
        paced->body = response.body;
        if (response.cutShort)
            paced->cutAt = response.body.size() / 2;
        else
            paced->dripInterval = response.dripInterval;
        out = MHD_create_response_from_callback(uint64_t(response.body.size()), 4096,
                                                &Private::readPaced, paced, &Private::freePaced);
    } else {
        // MHD sends straight from the body's bytes; the copy only shares them.
        auto *body = new QByteArray(response.body);
        out = MHD_create_response_from_buffer_with_free_callback_cls(
            size_t(body->size()), const_cast<char *>(body->constData()),
            [](void *cls) { delete static_cast<QByteArray *>(cls); }, body);
    }
    if (!out)
        return MHD_NO;
    for (const auto &[name, value] : response.headers)
        MHD_add_response_header(out, name.constData(), value.constData());
    if (closeAfter)
        MHD_add_response_header(out, "Connection", "close");
    const MHD_Result queued = MHD_queue_response(connection, unsigned(response.status), out);
    MHD_destroy_response(out);
    return queued;
}

MHD_Result HttpServer::Private::present(Connection *connection, Exchange *exchange,
                                        const char *method, const char *version)
{
    HttpRequest request;
    request.method = method;
    request.target = exchange->target;
    request.version = version;
    MHD_get_connection_values(
        connection->mhd, MHD_HEADER_KIND,
        [](void *cls, MHD_ValueKind, const char *name, const char *value) {
            static_cast<HttpRequest *>(cls)->headers.insert(QByteArray(name).toLower(), value);
            return MHD_YES;
        },
        &request);
    const QUrl url = QUrl::fromEncoded(request.target);
    if (!url.isValid())
        return answer(connection->mhd, errorPage(400), true);
    request.path = url.path(QUrl::FullyDecoded);
    while (request.path.startsWith(QLatin1Char('/')))
        request.path.remove(0, 1);
    const QByteArray connectionHeader = request.header("connection").toLower();
    request.keepAlive = request.version == "HTTP/1.1" ? !connectionHeader.contains("close")
                                                      : connectionHeader.contains("keep-alive");

    HttpResponse response = handler(request);
    exchange->presented = true;
    if (response.stall.count() <= 0)
        return answer(connection->mhd, response, false);
    // Held back: nothing goes out until the alarm resumes the connection and
    // MHD asks for the answer again.
    MHD_Connection *mhd = connection->mhd;
    exchange->stallAlarm = clock.schedule(response.stall, [this, mhd] { resume(mhd); });
    exchange->stalled = std::move(response);
    suspend(mhd);
    return MHD_YES;
}

MHD_Result HttpServer::Private::onRequest(void *cls, MHD_Connection *connection, const char *,
                                          const char *method, const char *version, const char *,
                                          size_t *uploadSize, void **)
{
    auto *d = static_cast<Private *>(cls);
    if (d->closing)
        return MHD_NO;
    Connection *owner = connectionOf(connection);
    Exchange *exchange = owner ? owner->exchange.get() : nullptr;
    if (!exchange)
        return MHD_NO;
    if (!exchange->headSeen) {
        exchange->headSeen = true;
        owner->headDeadline.reset();
        // Answering before the body is read makes MHD drop the rest and close.
        if (!framingIsClear(connection))
            return d->answer(connection, errorPage(400), true);
        if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0
            && std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0) {
            HttpResponse refused = errorPage(405);
            refused.addHeader("Allow", "GET, HEAD");
            return d->answer(connection, refused, false);
        }
        return MHD_YES; // MHD calls again once the request is complete
    }
    if (*uploadSize != 0) { // a body sent with GET: read and dropped
        *uploadSize = 0;
        return MHD_YES;
    }
    if (!exchange->presented)
        return d->present(owner, exchange, method, version);
    if (exchange->stalled) { // the stall is over
        const HttpResponse response = std::move(*exchange->stalled);
        exchange->stalled.reset();
        return d->answer(connection, response, false);
    }
    return MHD_NO;
}

void *HttpServer::Private::onRequestLine(void *cls, const char *uri, MHD_Connection *connection)
{
    Connection *owner = connectionOf(connection);
    if (!owner)
        return nullptr;
    owner->exchange = std::make_unique<Exchange>();
    owner->exchange->target = uri;
    owner->requested = true;
    owner->firstRequestDeadline.reset();
    if (owner->answeredAt) {
        // A kept-alive connection's next request: its head has the deadline
        // from now.
        owner->answeredAt.reset();
        owner->keepAliveEnd.reset();
        auto *d = static_cast<Private *>(cls);
        d->awaitHead(owner, d->clock.now());
    }
    return owner->exchange.get();
}

void HttpServer::Private::onRequestDone(void *cls, MHD_Connection *connection, void **,
                                        MHD_RequestTerminationCode)
{
    auto *d = static_cast<Private *>(cls);
    Connection *owner = connectionOf(connection);
    if (!owner)
        return;
    d->suspended.remove(connection);
    owner->exchange.reset();
    owner->headDeadline.reset();
    if (!d->closing)
        d->awaitNextRequest(owner);
}

void HttpServer::Private::onConnection(void *cls, MHD_Connection *connection, void **socketContext,
                                       MHD_ConnectionNotificationCode what)
{
    auto *d = static_cast<Private *>(cls);
    if (what == MHD_CONNECTION_NOTIFY_STARTED) {
        // Every connection comes from handOver(): its deadlines run from the
        // accept.
        auto *owner = new Connection;
        owner->mhd = connection;
        const MHD_ConnectionInfo *info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        owner->fd = info ? info->connect_fd : -1;
        owner->acceptedInRun = d->runs;
        owner->acceptedAt = d->adopting ? d->adopting->acceptedAt : d->clock.now();
        owner->requested = d->adopting && d->adopting->requested;
        *socketContext = owner;
        d->connections.insert(owner);
        if (owner->fd >= 0) {
            epoll_event watch{};
            watch.events = EPOLLIN | EPOLLET;
            watch.data.ptr = owner;
            ::epoll_ctl(d->keptAliveFd, EPOLL_CTL_ADD, owner->fd, &watch);
        }
        d->awaitHead(owner, owner->acceptedAt);
        if (d->limits.firstRequestDeadline.count() > 0 && !owner->requested)
            owner->firstRequestDeadline = d->clock.schedule(
                owner->acceptedAt + d->limits.firstRequestDeadline - d->clock.now(),
                [d, owner] { d->end(owner); });
        return;
    }
    auto *owner = static_cast<Connection *>(*socketContext);
    *socketContext = nullptr;
    // MHD closes the descriptor after this; a lingering copy would keep it
    // in the set.
    if (owner && owner->fd >= 0)
        ::epoll_ctl(d->keptAliveFd, EPOLL_CTL_DEL, owner->fd, nullptr);
    d->suspended.remove(connection);
    d->connections.remove(owner);
    delete owner;
}

// Drip: one byte, then the connection sleeps until the next is due. Cut
// short: the first half, then an error, on which MHD closes the connection.
ssize_t HttpServer::Private::readPaced(void *cls, uint64_t pos, char *buf, size_t max)
{
    auto *paced = static_cast<PacedBody *>(cls);
    if (paced->server->closing)
        return MHD_CONTENT_READER_END_WITH_ERROR;
    if (paced->cutAt >= 0) {
        if (pos >= uint64_t(paced->cutAt))
            return MHD_CONTENT_READER_END_WITH_ERROR;
        const size_t count = qMin(max, size_t(paced->cutAt - qint64(pos)));
        std::memcpy(buf, paced->body.constData() + pos, count);
        return ssize_t(count);
    }
    if (!paced->byteDue) {
        paced->alarm = paced->server->clock.schedule(paced->dripInterval, [paced] {
            paced->byteDue = true;
            paced->server->resume(paced->connection);
        });
        paced->server->suspend(paced->connection);
        return 0;
    }
    paced->byteDue = false;
    buf[0] = paced->body.at(qsizetype(pos));
    return 1;
}

ssize_t HttpServer::Private::readFlood(void *cls, uint64_t pos, char *buf, size_t max)
{
    const qint64 total = *static_cast<qint64 *>(cls);
    if (qint64(pos) >= total)
        return MHD_CONTENT_READER_END_OF_STREAM;
    const size_t count = size_t(qMin<qint64>(qint64(max), total - qint64(pos)));
    std::memset(buf, 'x', count);
    return ssize_t(count);
}

void HttpServer::Private::freePaced(void *cls)
{
    delete static_cast<PacedBody *>(cls);
}

void HttpServer::Private::log(void *cls, const char *format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    static_cast<Private *>(cls)->lastLog = QString::fromLocal8Bit(text).trimmed();
}

HttpServer::HttpServer(Clock &clock, Handler handler, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, clock, std::move(handler)))
{
}

HttpServer::~HttpServer()
{
    close();
}

void HttpServer::setLimits(const Limits &limits)
{
    d->limits = limits;
}

const HttpServer::Limits &HttpServer::limits() const
{
    return d->limits;
}

Status HttpServer::listen(quint16 port)
{
    if (d->daemon)
        return {};
    return d->listen(port);
}

void HttpServer::close()
{
    d->close();
}

bool HttpServer::isListening() const
{
    return d->daemon != nullptr;
}

quint16 HttpServer::port() const
{
    return d->port;
}

int HttpServer::acceptedConnections() const
{
    return d->accepted;
}

int HttpServer::openConnections() const
{
    return d->openCount();
}

} // namespace amb
