/*
 * Bridges raw bus blocks between the kernel and one UDP peer. setActive(true) builds a listening
 * socket and a sending socket and turns on the kernel's raw notification when the kernel is open;
 * setActive(false) undoes both. Incoming datagrams are checked for their sender and passed to
 * putBlockRaw. forwardBlock sends blocks from the bus to the peer on the configured port plus 100.
 */
#include "server/bus/RawUdpBridge.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include "server/bus/BusKernel.h"

namespace server {

Q_DECLARE_LOGGING_CATEGORY(lcServerNet)

RawUdpBridge::RawUdpBridge(const QString& port, BusKernel* kernel, std::function<bool()> kernelOpen,
                           std::function<void(const QString&)> log, QObject* parent)
    : QObject(parent), m_port(port), m_kernel(kernel), m_kernelOpen(std::move(kernelOpen)), m_log(std::move(log))
{
}

void RawUdpBridge::setActive(bool on)
{
    if (on && !m_active) {
        // Any sockets left over are replaced; deleting a null pointer does nothing.
        delete m_inSocket;
        delete m_outSocket;
        // A port string that is not a number converts to 0.
        const quint16 port = quint16(m_port.toUInt());
        // With the broadcast peer, the socket listens on every interface; otherwise it binds to
        // the peer's address.
        const QHostAddress listenAddress(m_peer == QStringLiteral("255.255.255.255") ? QStringLiteral("0.0.0.0")
                                                                                     : m_peer);
        m_inSocket = new QUdpSocket(this);
        connect(m_inSocket, &QUdpSocket::readyRead, this, &RawUdpBridge::readDatagrams);
        // A failed bind is only logged: the bridge still goes active and can still send.
        if (!m_inSocket->bind(listenAddress, port))
            m_log(QStringLiteral("Raw-Mode: cannot listen on UDP ") + m_peer + ':' + m_port + QStringLiteral(": ") +
                  m_inSocket->errorString());
        m_outSocket = new QUdpSocket(this);
        m_active = true;
        if (m_kernelOpen()) {
            try {
                m_kernel->setNotifyRaw(true);
            } catch (const std::exception& e) {
                m_log(QString::fromUtf8(e.what()));
            }
        }
    } else if (!on && m_active) {
        // m_active is cleared first, so forwardBlock and readDatagrams stop passing blocks while
        // the kernel is being switched back.
        m_active = false;
        if (m_kernelOpen()) {
            try {
                m_kernel->setNotifyRaw(false);
            } catch (const std::exception& e) {
                m_log(QString::fromUtf8(e.what()));
            }
        }
        delete m_inSocket;
        m_inSocket = nullptr;
        delete m_outSocket;
        m_outSocket = nullptr;
    }
}

void RawUdpBridge::readDatagrams()
{
    while (m_inSocket && m_inSocket->hasPendingDatagrams()) {
        // At most 1024 bytes are read from each datagram; the rest of a longer one is lost.
        const QNetworkDatagram datagram = m_inSocket->receiveDatagram(1024);
        const QHostAddress sender = datagram.senderAddress();
        // Raw blocks go onto the bus unchanged: only the configured peer or this host.
        if (!sender.isLoopback() && !sender.isEqual(QHostAddress(m_peer), QHostAddress::TolerantConversion)) {
            qCWarning(lcServerNet) << "raw block from" << sender.toString() << "refused";
            continue;
        }
        const QByteArray bytes = datagram.data();
        // Sender checking comes first, so a refused sender is warned about even while the bridge
        // is inactive.
        if (bytes.isEmpty() || !m_active || !m_kernelOpen())
            continue;
        try {
            m_kernel->putBlockRaw(bytes);
        } catch (const std::exception& e) {
            m_log(QString::fromUtf8(e.what()));
        }
    }
}

void RawUdpBridge::forwardBlock(const QByteArray& block)
{
    if (!m_active || !m_outSocket)
        return;
    // The reply port is the configured port plus 100; for example, "5000" sends to 5100.
    m_outSocket->writeDatagram(block, QHostAddress(m_peer), quint16(m_port.toUInt() + 100));
}

} // namespace server
