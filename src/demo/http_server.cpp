#include "demo/http_server.h"

#include <QDateTime>
#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace amb {

namespace {

constexpr qsizetype kMaxHeadBytes = 64 * 1024;
constexpr qsizetype kMaxRequestBody = 1024 * 1024;
constexpr std::chrono::seconds kIdleClose{60};

QByteArray httpDate(const QDateTime &when)
{
    return QLocale::c()
        .toString(when.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

} // namespace

QByteArray HttpResponse::reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Unknown";
    }
}

// One client connection: reads requests one after the other and writes each
// answer before the next request is looked at.
class HttpConnection : public QObject
{
public:
    HttpConnection(QTcpSocket *socket, HttpServer *server)
        : QObject(server)
        , m_socket(socket)
        , m_server(server)
        , m_idle(new QTimer(this))
        , m_drip(new QTimer(this))
    {
        socket->setParent(this);
        m_idle->setSingleShot(true);
        m_idle->start(kIdleClose);
        connect(m_idle, &QTimer::timeout, this, [this] {
            if (!m_busy)
                m_socket->disconnectFromHost();
        });
        connect(m_drip, &QTimer::timeout, this, &HttpConnection::dripOne);
        connect(socket, &QTcpSocket::readyRead, this, [this] {
            m_in += m_socket->readAll();
            if (m_in.size() > kMaxHeadBytes + kMaxRequestBody) { // requests pile up unanswered
                m_socket->abort();
                return;
            }
            m_idle->start(kIdleClose);
            processNext();
        });
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    }

    void drop() { m_socket->abort(); deleteLater(); }
    bool isOpen() const { return m_socket->state() == QAbstractSocket::ConnectedState; }

private:
    void processNext()
    {
        if (m_busy || m_closing)
            return;
        const qsizetype headEnd = m_in.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            if (m_in.size() > kMaxHeadBytes)
                fail(431);
            return;
        }
        HttpRequest request;
        if (!parseHead(m_in.left(headEnd), request)) {
            fail(400);
            return;
        }
        const qsizetype bodyLength = request.header("content-length").toLongLong();
        if (bodyLength < 0 || bodyLength > kMaxRequestBody) {
            fail(413);
            return;
        }
        if (m_in.size() < headEnd + 4 + bodyLength)
            return; // the request body is still on its way
        m_in.remove(0, headEnd + 4 + bodyLength);

        HttpResponse response;
        if (request.method != "GET" && request.method != "HEAD") {
            response = errorResponse(405);
            response.addHeader("Allow", "GET, HEAD");
        } else {
            response = m_server->m_handler(request);
            response.headOnly = request.method == "HEAD";
        }
        m_busy = true;
        m_keepAlive = request.keepAlive;
        if (response.stall.count() > 0)
            QTimer::singleShot(response.stall, this, [this, response] { send(response); });
        else
            send(response);
    }

    static bool parseHead(const QByteArray &head, HttpRequest &request)
    {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        if (first.size() != 3 || !first[2].startsWith("HTTP/1."))
            return false;
        request.method = first[0];
        request.target = first[1];
        request.version = first[2];
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        const QUrl url = QUrl::fromEncoded(request.target);
        if (!url.isValid())
            return false;
        request.path = url.path(QUrl::FullyDecoded);
        while (request.path.startsWith(QLatin1Char('/')))
            request.path.remove(0, 1);
        const QByteArray connection = request.header("connection").toLower();
        request.keepAlive = request.version == "HTTP/1.1" ? !connection.contains("close")
                                                          : connection.contains("keep-alive");
        return true;
    }

    static HttpResponse errorResponse(int status)
    {
        HttpResponse response;
        response.status = status;
        response.addHeader("Content-Type", "text/html; charset=ISO-8859-1");
        response.body = "<!DOCTYPE html>\r\n<html><head><title>" + QByteArray::number(status) + ' '
                        + HttpResponse::reasonPhrase(status) + "</title></head><body><h1>"
                        + HttpResponse::reasonPhrase(status) + "</h1></body></html>\r\n";
        return response;
    }

    void fail(int status)
    {
        m_busy = true;
        m_keepAlive = false;
        m_in.clear();
        send(errorResponse(status));
    }

    void send(const HttpResponse &response)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                          + HttpResponse::reasonPhrase(response.status) + "\r\n";
        head += "Date: " + httpDate(QDateTime::currentDateTimeUtc()) + "\r\n";
        for (const auto &[name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        const bool bodyless = response.status == 304 || response.status / 100 == 1
                              || response.status == 204;
        if (!bodyless)
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        head += m_keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        const QByteArray body = (bodyless || response.headOnly) ? QByteArray() : response.body;

        if (response.cutShort) {
            m_socket->write(head + body.left(body.size() / 2));
            m_closing = true;
            m_socket->disconnectFromHost(); // after the queued bytes are out
            return;
        }
        if (response.dripInterval.count() > 0 && !body.isEmpty()) {
            m_socket->write(head);
            m_dripping = body;
            m_drip->start(response.dripInterval);
            return;
        }
        m_socket->write(head + body);
        finish();
    }

    void dripOne()
    {
        if (m_dripping.isEmpty()) {
            m_drip->stop();
            finish();
            return;
        }
        m_socket->write(m_dripping.left(1));
        m_dripping.remove(0, 1);
        m_idle->start(kIdleClose);
        if (m_dripping.isEmpty()) {
            m_drip->stop();
            finish();
        }
    }

    void finish()
    {
        m_busy = false;
        if (!m_keepAlive) {
            m_closing = true;
            m_socket->disconnectFromHost();
            return;
        }
        m_idle->start(kIdleClose);
        processNext();
    }

    QTcpSocket *m_socket;
    HttpServer *m_server;
    QTimer *m_idle;
    QTimer *m_drip;
    QByteArray m_in;
    QByteArray m_dripping;
    bool m_busy = false;
    bool m_keepAlive = true;
    bool m_closing = false;
};

HttpServer::HttpServer(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
}

HttpServer::~HttpServer()
{
    close();
}

bool HttpServer::listen(quint16 port)
{
    if (m_server->isListening())
        return true;
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        m_error = m_server->errorString();
        return false;
    }
    m_error.clear();
    return true;
}

void HttpServer::close()
{
    m_server->close();
    for (const QPointer<QObject> &connection : std::as_const(m_connections)) {
        if (connection)
            static_cast<HttpConnection *>(connection.data())->drop();
    }
    m_connections.clear();
}

bool HttpServer::isListening() const
{
    return m_server->isListening();
}

quint16 HttpServer::port() const
{
    return m_server->serverPort();
}

int HttpServer::openConnections() const
{
    int open = 0;
    for (const QPointer<QObject> &connection : m_connections) {
        if (connection && static_cast<HttpConnection *>(connection.data())->isOpen())
            ++open;
    }
    return open;
}

void HttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        ++m_accepted;
        m_connections.removeIf([](const QPointer<QObject> &c) { return c.isNull(); });
        m_connections.append(new HttpConnection(socket, this));
    }
}

} // namespace amb
