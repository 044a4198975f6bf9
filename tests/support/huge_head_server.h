#pragma once
// A fault of the webcast server that its HTTP library cannot send: an answer
// whose head never ends. It listens on its own port of 127.0.0.1; the webcast
// server redirects a broken path there. Each connection gets a status line
// and header lines, written as fast as the client drains them, without end
// (or up to a byte budget, then the connection closes without the blank line
// that ends a head). With a clock it drips instead: one header line per
// interval of that clock, without end.
#include "base/clock.h"

#include <QObject>
#include <QTcpServer>
#include <limits>

namespace amb::test {

class HugeHeadServer : public QObject
{
    Q_OBJECT
public:
    explicit HugeHeadServer(QObject *parent = nullptr);
    // `clock` must outlive the server.
    HugeHeadServer(Clock &clock, Millis interval, QObject *parent = nullptr);

    // Listens on a free port of 127.0.0.1 (once; later calls keep it).
    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    void setHeadBytes(qint64 bytes) { m_headBytes = bytes; }

private:
    void serve(class QTcpSocket *socket);

    QTcpServer m_server;
    Clock *m_dripClock = nullptr;
    Millis m_dripInterval{0};
    qint64 m_headBytes = std::numeric_limits<qint64>::max();
};

} // namespace amb::test
