/*
 * Binds two loopback UDP sockets, one for received copies and one for sent copies. Each datagram
 * that arrives becomes one hex line in the traffic log and one packetCounted signal carrying its
 * direction and byte count. Calling listen again first tears down the sockets already open.
 */
#include "server/bus/KernelDebugCopies.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace server {

KernelDebugCopies::KernelDebugCopies(std::function<void(const QString&)> trafficLog, QObject* parent)
    : QObject(parent), m_trafficLog(std::move(trafficLog))
{
}

bool KernelDebugCopies::listen(quint16 getPort, quint16 putPort)
{
    // Drops any earlier sockets first; a failed bind also deletes both, so no half-open pair
    // stays.
    close();
    m_get = new QUdpSocket(this);
    m_put = new QUdpSocket(this);
    if (!m_get->bind(QHostAddress::LocalHost, getPort) || !m_put->bind(QHostAddress::LocalHost, putPort)) {
        close();
        return false;
    }
    connect(m_get, &QUdpSocket::readyRead, this, [this] { readPending(m_get, true); });
    connect(m_put, &QUdpSocket::readyRead, this, [this] { readPending(m_put, false); });
    return true;
}

void KernelDebugCopies::close()
{
    delete m_get;
    m_get = nullptr;
    delete m_put;
    m_put = nullptr;
}

QString KernelDebugCopies::logLine(bool received, const QByteArray& bytes)
{
    QString line = received ? QStringLiteral("GET:") : QStringLiteral("PUT:");
    line.reserve(4 + bytes.size() * 3);
    for (char b : bytes) {
        // Each byte becomes two upper-case hex digits and a blank. For example, received bytes
        // 0x0A 0xFF give "GET:0A FF ".
        line += QStringLiteral("%1").arg(quint8(b), 2, 16, QLatin1Char('0')).toUpper();
        line += QLatin1Char(' ');
    }
    return line;
}

void KernelDebugCopies::readPending(QUdpSocket* socket, bool received)
{
    while (socket->hasPendingDatagrams()) {
        // At most 1024 bytes of each datagram are read; the loop empties every datagram that is
        // pending.
        const QNetworkDatagram datagram = socket->receiveDatagram(1024);
        const QByteArray bytes = datagram.data();
        m_trafficLog(logLine(received, bytes));
        emit packetCounted(received, int(bytes.size()));
    }
}

} // namespace server
