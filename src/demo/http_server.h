#pragma once
// A small HTTP/1.1 server on QTcpServer: GET and HEAD, keep-alive, every
// answer with a Content-Length. It owns the sockets, so an answer can be held
// back, dripped or cut short on purpose (the fault switches of the webcast
// server need that).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <chrono>
#include <functional>

class QTcpServer;

namespace amb {

struct HttpRequest {
    QByteArray method;
    QByteArray target;  // as sent
    QString path;       // percent-decoded, without the leading "/" and the query
    QByteArray version; // "HTTP/1.1"
    QHash<QByteArray, QByteArray> headers; // names in lower case
    bool keepAlive = true;

    QByteArray header(const QByteArray &lowerName) const { return headers.value(lowerName); }
};

struct HttpResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers; // besides Content-Length, Date, Connection
    QByteArray body;
    bool headOnly = false; // answer to HEAD: headers as for GET, no body

    void addHeader(const QByteArray &name, const QByteArray &value) { headers.emplaceBack(name, value); }

    // How the answer goes out (fault switches).
    std::chrono::milliseconds stall{0};        // wait this long before the first byte
    std::chrono::milliseconds dripInterval{0}; // > 0: the body one byte per interval
    bool cutShort = false; // send half the body, then close the connection

    static QByteArray reasonPhrase(int status);
};

class HttpServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;

    explicit HttpServer(Handler handler, QObject *parent = nullptr);
    ~HttpServer() override;

    // Listens on 127.0.0.1; port 0 picks a free port.
    bool listen(quint16 port);
    // Stops listening and drops every open connection.
    void close();
    bool isListening() const;
    quint16 port() const;
    QString errorString() const { return m_error; }

    int acceptedConnections() const { return m_accepted; }
    int openConnections() const;

private:
    friend class HttpConnection;
    void onNewConnection();

    Handler m_handler;
    QTcpServer *m_server = nullptr;
    QList<QPointer<QObject>> m_connections;
    QString m_error;
    int m_accepted = 0;
};

} // namespace amb
