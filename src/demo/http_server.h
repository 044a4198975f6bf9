#pragma once
// A small HTTP/1.1 server for loopback demos and tests: GET and HEAD,
// keep-alive and pipelining, every answer with a Content-Length. It runs
// libmicrohttpd on the Qt thread, so the handler may read Qt objects; it
// accepts connections itself, and answers a first request whose
// Content-Length cannot be read before libmicrohttpd takes the connection. An
// answer can be held back, dripped or cut short on purpose (the fault
// switches of the webcast server need that), and every connection is bounded
// in memory and in time (Limits).
#include "base/clock.h"
#include "base/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <chrono>
#include <functional>
#include <memory>

namespace amb {

struct HttpRequest {
    QByteArray method;
    QByteArray target;                     // as sent
    QString path;                          // percent-decoded, without the leading "/" and the query
    QByteArray version;                    // "HTTP/1.1"
    QHash<QByteArray, QByteArray> headers; // names in lower case
    bool keepAlive = true;

    QByteArray header(const QByteArray &lowerName) const { return headers.value(lowerName); }
};

// An HTTP date, "Fri, 18 Dec 2026 03:00:00 GMT"; empty beyond the years
// 0 to 9999.
QByteArray httpDate(const QDateTime &when);

struct HttpResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers; // besides Content-Length, Date, Connection
    QByteArray body; // a HEAD request or a 304 gets its length, not the body

    void addHeader(const QByteArray &name, const QByteArray &value)
    {
        headers.emplaceBack(name, value);
    }

    // How the answer goes out (fault switches), timed by the server's clock.
    std::chrono::milliseconds stall{0};        // wait this long before the first byte
    std::chrono::milliseconds dripInterval{0}; // > 0: the body one byte per interval
    bool cutShort = false;                     // send half the body, then close the connection
    // > 0: in place of the body, this many filler bytes in chunks, with no
    // Content-Length (a flood for tests; a HEAD gets the headers only).
    qint64 floodBytes = 0;

    static QByteArray reasonPhrase(int status);
};

class HttpServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;

    // What one client may take of the server. The defaults suit a demo or a
    // test on the loopback; a test sets short ones.
    struct Limits {
        // Connections beyond this wait in the listen queue until one ends.
        // While all are taken, a connection that has not begun a request
        // 50 ms after it was accepted is closed to make room, so idle
        // sockets, however many, cannot keep a client that asks out.
        int maxConnections = 64;
        // A connection on which no byte moves either way for this long is
        // closed, answer sent or not (whole seconds; 0: never).
        std::chrono::seconds idleTimeout{30};
        // A request head must be complete this long after the connection
        // starts waiting for it: on accepting, and on a kept-alive
        // connection when the request line of its next request has come;
        // 0: no deadline.
        Millis headDeadline{10'000};
        // A kept-alive connection must begin its next request (send the
        // request line) this long after its last answer, or it ends. Above
        // a viewer's poll interval (10 s), so one connection serves every
        // poll; 0: only the idle timeout. While every place is taken and a
        // client waits, the connection idle longest between requests makes
        // room for it (the client asks again on a new one).
        Millis keepAliveWait{20'000};
        // A new connection must begin its first request (send the request
        // line) this long after it was accepted; 0: only the head deadline.
        Millis firstRequestDeadline{2'000};
        // Bytes each connection may hold of what it reads: the request head
        // and the pipelined requests read ahead of their turn. A head that
        // does not fit is refused; while it is full, the connection reads
        // nothing more. Answers go out one at a time and reading waits
        // while one is going out, so a client that does not read holds up
        // at most one answer.
        qsizetype connectionMemory = 32 * 1024;
    };

    // `clock` times the stalls and drips and the head deadline.
    HttpServer(Clock &clock, Handler handler, QObject *parent = nullptr);
    ~HttpServer() override;

    // Applies from the next listen().
    void setLimits(const Limits &limits);
    const Limits &limits() const;

    // Listens on 127.0.0.1; port 0 picks a free port. Listening already is
    // success.
    Status listen(quint16 port);
    // Stops listening and drops every open connection.
    void close();
    bool isListening() const;
    quint16 port() const;

    int acceptedConnections() const;
    int openConnections() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace amb
