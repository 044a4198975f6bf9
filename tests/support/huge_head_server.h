#pragma once
// A fault of the webcast server that its HTTP library cannot send: an answer
// whose head never ends. It listens on its own port of 127.0.0.1; the webcast
// server redirects a broken path there. Each connection gets a status line
// and header lines up to a byte budget, written as the client drains them,
// then the connection closes without the blank line that ends a head.
#include <QObject>
#include <QTcpServer>

namespace amb::test {

class HugeHeadServer : public QObject
{
    Q_OBJECT
public:
    explicit HugeHeadServer(QObject *parent = nullptr);

    // Listens on a free port of 127.0.0.1 (once; later calls keep it).
    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    void setHeadBytes(qint64 bytes) { m_headBytes = bytes; }

private:
    void serve(class QTcpSocket *socket);

    QTcpServer m_server;
    qint64 m_headBytes = 64 * 1024 * 1024;
};

} // namespace amb::test
