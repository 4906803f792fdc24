#pragma once

#include <QString>

namespace server {

// Packet and byte counters of the kernel's debug copies, with the rate of
// the last second and the average since the last reset. Times in ms.
class ByteStatistics
{
public:
    void count(bool received, int bytes);
    // Works out the texts at now; the rate only when a second or more passed.
    void display(qint64 now);
    void reset(qint64 now);

    quint64 recvPackets() const { return m_recvPackets; }
    quint64 sentPackets() const { return m_sentPackets; }
    QString bytesPerSecText() const { return m_bytesPerSec; }
    QString averageText() const { return m_average; }

private:
    quint64 m_recvPackets = 0;
    quint64 m_sentPackets = 0;
    quint64 m_bytesSinceRate = 0;
    quint64 m_bytesSinceReset = 0;
    qint64 m_rateMark = 0;
    qint64 m_resetMark = 0;
    QString m_bytesPerSec = QStringLiteral("0");
    QString m_average = QStringLiteral("0");
};

} // namespace server
