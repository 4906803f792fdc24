#pragma once

#include <functional>

#include <QObject>
#include <QString>

class QUdpSocket;

namespace server {

// The kernel's UDP debug copies of every bus packet it receives ("GET") and
// sends ("PUT"), shown in the traffic log and counted for the byte statistics.
class KernelDebugCopies : public QObject
{
    Q_OBJECT
public:
    explicit KernelDebugCopies(std::function<void(const QString&)> trafficLog, QObject* parent = nullptr);

    // Listens on 127.0.0.1 at both ports; false when either cannot be bound.
    bool listen(quint16 getPort, quint16 putPort);
    void close();

    // "GET:" or "PUT:" and every byte as two upper-case hex digits and a blank
    static QString logLine(bool received, const QByteArray& bytes);

signals:
    void packetCounted(bool received, int bytes);

private:
    void readPending(QUdpSocket* socket, bool received);

    std::function<void(const QString&)> m_trafficLog;
    QUdpSocket* m_get = nullptr;
    QUdpSocket* m_put = nullptr;
};

} // namespace server
