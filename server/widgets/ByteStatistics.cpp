#include "server/widgets/ByteStatistics.h"

namespace server {

void ByteStatistics::count(bool received, int bytes)
{
    if (received)
        ++m_recvPackets;
    else
        ++m_sentPackets;
    m_bytesSinceRate += quint64(qMax(bytes, 0));
    m_bytesSinceReset += quint64(qMax(bytes, 0));
}

void ByteStatistics::display(qint64 now)
{
    const qint64 sinceRate = now - m_rateMark;
    if (sinceRate >= 1000) {
        m_bytesPerSec = QString::number(double(m_bytesSinceRate) / (double(sinceRate) / 1000.0), 'f', 0);
        m_bytesSinceRate = 0;
        m_rateMark = now;
    }
    // Right after a reset no time has passed: the average waits for the first
    // millisecond instead of dividing by zero.
    const qint64 sinceReset = now - m_resetMark;
    if (sinceReset > 0)
        m_average = QString::number(double(m_bytesSinceReset) / (double(sinceReset) / 1000.0), 'f', 0);
}

void ByteStatistics::reset(qint64 now)
{
    m_recvPackets = 0;
    m_sentPackets = 0;
    m_bytesSinceRate = 0;
    m_bytesSinceReset = 0;
    m_rateMark = now;
    m_resetMark = now;
    m_bytesPerSec = QStringLiteral("0");
    m_average = QStringLiteral("0");
}

} // namespace server
