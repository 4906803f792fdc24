#pragma once

#include <functional>

#include <QByteArray>
#include <QObject>
#include <QString>

class QUdpSocket;

namespace server {

class BusKernel;

// Raw mode: bus blocks go unchanged between the kernel and a UDP peer. Blocks
// from the peer arrive on the service's port number, blocks from the bus go
// to the peer on that port + 100. Only the configured peer or this host may
// put blocks onto the bus, and only while the kernel is open.
class RawUdpBridge : public QObject
{
    Q_OBJECT
public:
    RawUdpBridge(const QString& port, BusKernel* kernel, std::function<bool()> kernelOpen,
                 std::function<void(const QString&)> log, QObject* parent = nullptr);

    // The peer's address; a broadcast address listens on every interface.
    void setPeer(const QString& ip) { m_peer = ip; }
    QString peer() const { return m_peer; }
    // On: fresh sockets and the kernel's raw blocks; off: neither.
    void setActive(bool on);
    bool isActive() const { return m_active; }
    // A block from the bus to the peer.
    void forwardBlock(const QByteArray& block);

private:
    void readDatagrams();

    QString m_port;
    BusKernel* m_kernel;
    std::function<bool()> m_kernelOpen;
    std::function<void(const QString&)> m_log;
    QString m_peer = QStringLiteral("127.0.0.1");
    bool m_active = false;
    QUdpSocket* m_inSocket = nullptr;
    QUdpSocket* m_outSocket = nullptr;
};

} // namespace server
