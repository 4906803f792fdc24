#include "server/monitor/TBasicMonItem.h"

#include <map>
#include <typeinfo>

#include <cstring>

#include "server/service/TTcpDaemon.h"
#include "server/service/TTcpSrvClient.h"
#include "shared/Win1252.h"

namespace server {

MonLine& MonLine::operator<<(QByteArrayView text)
{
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
    for (int i = digits - 1; i >= 0; --i)
        *this << hexDigits[(value >> (4 * i)) & 0xF];
    return *this;
}

namespace {

// The lines of the delivery being collected. Deliveries run one after the other
// on the main thread and one item collects at a time, so a single buffer that
// keeps its capacity serves every item: with a hundred clients on every lift,
// one buffer per subscription would hold more memory than all else.
struct Collector
{
    QByteArray lines;
    const TBasicMonItem* owner = nullptr;
};

Collector& collector()
{
    static Collector c;
    return c;
}

// "<lli><prefix>" shared by the items of one controller; the map's nodes stay
// where they are, so items hold a pointer, not a copy each.
const QByteArray* sharedPrefix(int lli, QByteArrayView prefix)
{
    static std::map<QByteArray, QByteArray> prefixes;
    const QByteArray text = QByteArray::number(lli) + prefix.toByteArray();
    return &prefixes.try_emplace(text, text).first->second;
}

} // namespace

TBasicMonItem::TBasicMonItem(int lli, TTcpDaemon* window, TTcpSrvClient* client, QByteArrayView prefix)
    : m_lli(lli), m_linePrefix(sharedPrefix(lli, prefix)), m_client(client), m_window(window)
{
    m_lastTick = window ? window->tickCount() : 0;
}

TBasicMonItem::~TBasicMonItem()
{
    Collector& c = collector();
    if (c.owner == this) {
        c.owner = nullptr;
        c.lines.resize(0);
    }
}

void TBasicMonItem::SendLine(QByteArrayView text)
{
    Collector& c = collector();
    if (m_collecting && c.owner == this) {
        c.lines.append(*m_linePrefix).append(text).append("\r\n", 2);
        return;
    }
    // a line on its own
    QByteArray line;
    line.reserve(m_linePrefix->size() + text.size() + 2);
    line.append(*m_linePrefix).append(text).append("\r\n", 2);
    WriteLine(line);
}

void TBasicMonItem::BeginLines()
{
    m_collecting = true;
    Collector& c = collector();
    if (!c.owner) {
        c.owner = this;
        c.lines.resize(0);
    }
}

void TBasicMonItem::EndLines()
{
    QByteArray own; // shared with nobody: the lines are always copied out
    EndLinesSharing(own);
}

void TBasicMonItem::EndLinesSharing(QByteArray& lastLines)
{
    m_collecting = false;
    Collector& c = collector();
    if (c.owner != this)
        return;
    c.owner = nullptr;
    if (c.lines.isEmpty())
        return;
    // The subscribers of a controller mostly get the same lines: they all get
    // the same bytes, copied only where an item's lines differ from those before.
    if (c.lines != lastLines)
        lastLines = QByteArray(c.lines.constData(), c.lines.size());
    c.lines.resize(0);
    WriteLine(lastLines);
}

QByteArray TBasicMonItem::TakeLines()
{
    m_collecting = false;
    Collector& c = collector();
    if (c.owner != this)
        return {};
    c.owner = nullptr;
    QByteArray lines;
    if (!c.lines.isEmpty())
        lines = QByteArray(c.lines.constData(), c.lines.size());
    c.lines.resize(0);
    return lines;
}

bool TBasicMonItem::SameState(const TBasicMonItem& other, bool anyTick) const
{
    return typeid(*this) == typeid(other) && m_lli == other.m_lli && m_linePrefix == other.m_linePrefix &&
           (anyTick || m_lastTick == other.m_lastTick) && m_alive == other.m_alive &&
           m_notAliveSent == other.m_notAliveSent && m_touched == other.m_touched &&
           m_floorOffset == other.m_floorOffset && SameValues(other);
}

void TBasicMonItem::ClonedFor(TTcpSrvClient* client)
{
    m_client = client;
    m_collecting = false;
}

void TBasicMonItem::WriteLine(const QByteArray& lines)
{
    WriteLines(m_client.data(), m_window, lines);
}

void TBasicMonItem::WriteLines(TTcpSrvClient* client, TTcpDaemon* window, const QByteArray& lines)
{
    WriteLines(client, window, lines, window && window->TrafficLogWanted());
}

void TBasicMonItem::WriteLines(TTcpSrvClient* client, TTcpDaemon* window, const QByteArray& lines, bool logTraffic)
{
    // one write for all lines of a delivery
    if (!client || !client->SendFramed(lines))
        return;
    if (!window || !logTraffic)
        return;
    qsizetype start = 0;
    while (start < lines.size()) {
        const qsizetype end = lines.indexOf(QByteArrayView("\r\n"), start);
        const qsizetype stop = end < 0 ? lines.size() : end;
        window->LogTraffic(Win1252::toUnicode(lines.sliced(start, stop - start)));
        start = stop + 2;
    }
}

void TBasicMonItem::BaseAliveTick(qint64 tick)
{
    m_lastTick = tick;
    m_alive = true;
    m_touched = true;
}

void TBasicMonItem::AliveTick(qint64 tick)
{
    BaseAliveTick(tick);
}

void TBasicMonItem::SetAlive(bool value)
{
    BaseSetAlive(value);
}

} // namespace server
