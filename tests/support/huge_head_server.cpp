/*
 * Sends each client an answer head that does not finish. Both constructors share one newConnection
 * handler, which passes sockets to serve(); that picks the mode per connection by whether a clock
 * is set. Fast filling is driven by the socket's bytesWritten signal, dripping by alarms on the
 * clock.
 */
#include "support/huge_head_server.h"

#include <QTcpSocket>

namespace amb::test {

namespace {
// What may wait unsent per connection: the head is written as it drains.
constexpr qint64 kPendingBytes = 256 * 1024;
} // namespace

HugeHeadServer::HugeHeadServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

HugeHeadServer::HugeHeadServer(Clock &clock, Millis interval, QObject *parent)
    : HugeHeadServer(parent)
{
    m_dripClock = &clock;
    m_dripInterval = interval;
}

bool HugeHeadServer::listen()
{
    // Port 0 lets the system choose a free one.
    return m_server.isListening() || m_server.listen(QHostAddress::LocalHost, 0);
}

void HugeHeadServer::serve(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (m_dripClock) {
        auto alarm = std::make_shared<std::unique_ptr<Alarm>>();
        auto lines = std::make_shared<int>(0);
        // Dropping the alarm with the socket keeps a later ring from writing to a deleted socket.
        connect(socket, &QObject::destroyed, [alarm] { alarm->reset(); });
        // The socket's handler keeps the drip; its alarm holds it weakly.
        auto drip = std::make_shared<std::function<void()>>();
        *drip = [this, socket, alarm, lines, weak = std::weak_ptr(drip)] {
            socket->write(*lines == 0 ? QByteArrayLiteral("HTTP/1.1 200 OK\r\n")
                                      : "X-Drip-" + QByteArray::number(*lines) + ": x\r\n");
            ++*lines;
            if (const auto next = weak.lock())
                *alarm = m_dripClock->schedule(m_dripInterval, *next);
        };
        connect(socket, &QTcpSocket::readyRead, socket, [socket, lines, drip] {
            socket->readAll();
            // Only the first bytes start the drip; further request data must not start a second
            // chain of alarms.
            if (*lines == 0)
                (*drip)();
        });
        return;
    }
    auto sent = std::make_shared<qint64>(0);
    // Writes until kPendingBytes are waiting, then returns; bytesWritten calls it again. Header
    // names carry the byte offset, so they differ: the first write is 17 + 1014 = 1031 bytes, and
    // the next line is X-Filler-1031. The budget is checked before each line, so the last one may
    // run past it.
    const auto fill = [this, socket, sent] {
        static const QByteArray filler(1000, 'x');
        while (socket->bytesToWrite() < kPendingBytes && *sent < m_headBytes) {
            QByteArray line = *sent == 0 ? QByteArrayLiteral("HTTP/1.1 200 OK\r\n") : QByteArray();
            line += "X-Filler-" + QByteArray::number(*sent) + ": " + filler + "\r\n";
            *sent += socket->write(line);
        }
        // Closes only after the client has drained everything written.
        if (*sent >= m_headBytes && socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    };
    // The request is read and dropped; the head starts with its first bytes.
    connect(socket, &QTcpSocket::readyRead, socket, [socket, sent, fill] {
        socket->readAll();
        if (*sent == 0)
            fill();
    });
    connect(socket, &QTcpSocket::bytesWritten, socket, fill);
}

} // namespace amb::test
