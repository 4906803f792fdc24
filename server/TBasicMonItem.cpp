/*
 * Builds and sends monitor text lines for one lift to one client. MonLine formats text, decimal
 * and fixed-width hex into a fixed buffer and silently drops whatever goes past Capacity.
 * TBasicMonItem puts the lift number and prefix in front of each line. Between BeginLines and
 * EndLines the lines are collected, then written as one send; outside that window each line goes
 * out at once. When the daemon wants a traffic log, each line of a delivery is logged separately.
 */
#include "server/TBasicMonItem.h"

#include <cstring>

#include "server/TTcpDaemon.h"
#include "server/TTcpSrvClient.h"
#include "shared/Win1252.h"

MonLine& MonLine::operator<<(QByteArrayView text)
{
    // Truncates instead of failing: with 3 bytes left, a 5-byte text adds only its first 3; when
    // the buffer is full, n is 0 and nothing is copied.
    const int n = int(qMin<qsizetype>(text.size(), Capacity - m_size));
    if (n > 0) {
        std::memcpy(m_data + m_size, text.data(), size_t(n));
        m_size += n;
    }
    return *this;
}

MonLine& MonLine::operator<<(char c)
{
    if (m_size < Capacity)
        m_data[m_size++] = c;
    return *this;
}

MonLine& MonLine::num(qint64 value)
{
    if (value < 0) {
        *this << '-';
        // the most negative value has no positive counterpart in qint64
        return unum(quint64(0) - quint64(value));
    }
    return unum(quint64(value));
}

MonLine& MonLine::unum(quint64 value)
{
    // 24 places are enough for the 20 digits of the largest quint64; digits come out lowest first,
    // so 307 is stored as 7, 0, 3 and written back as 307.
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        *this << digits[--n];
    return *this;
}

MonLine& MonLine::hex(quint64 value, int digits)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    // Pads to the fixed width with the highest nibble first: hex(0x2A, 4) writes 002A.
    for (int i = digits - 1; i >= 0; --i)
        *this << hexDigits[(value >> (4 * i)) & 0xF];
    return *this;
}

TBasicMonItem::TBasicMonItem(int lli, TTcpDaemon* window, TTcpSrvClient* client, QByteArrayView prefix)
    : m_lli(lli), m_lliText(QString::number(lli)), m_client(client), m_window(window)
{
    // Built once, so each line costs only appends; lift 257 gives "257" followed by the prefix.
    m_linePrefix = m_lliText.toLatin1() + prefix.toByteArray();
    m_lastTick = window ? window->tickCount() : 0;
}

TBasicMonItem::~TBasicMonItem() = default;

void TBasicMonItem::SendLine(QByteArrayView text)
{
    // Each line ends in CR LF.
    m_pending.append(m_linePrefix).append(text).append("\r\n", 2);
    if (!m_collecting)
        EndLines();
}

void TBasicMonItem::BeginLines()
{
    m_collecting = true;
}

void TBasicMonItem::EndLines()
{
    m_collecting = false;
    if (m_pending.isEmpty())
        return;
    WriteLine(m_pending);
    // resize(0) empties the buffer but keeps its memory for the next delivery.
    m_pending.resize(0);
}

void TBasicMonItem::WriteLine(QByteArrayView lines)
{
    // With no connected client the delivery is dropped, but EndLines still empties the buffer.
    if (!m_client || !m_client->isConnected())
        return;
    // one write for all lines of a delivery
    m_client->SendStr(lines);
    if (!m_window || !m_window->TrafficLogWanted())
        return;
    qsizetype start = 0;
    while (start < lines.size()) {
        // Splits the single write back into lines without their CR LF; the trailing CR LF makes
        // start equal to the size and ends the loop.
        const qsizetype end = lines.indexOf(QByteArrayView("\r\n"), start);
        const qsizetype stop = end < 0 ? lines.size() : end;
        m_window->LogTraffic(Win1252::toUnicode(lines.sliced(start, stop - start)));
        start = stop + 2;
    }
}

void TBasicMonItem::BaseAliveTick(qint64 tick)
{
    m_lastTick = tick;
    m_alive = true;
}

void TBasicMonItem::AliveTick(qint64 tick)
{
    BaseAliveTick(tick);
}

void TBasicMonItem::SetAlive(bool value)
{
    BaseSetAlive(value);
}
