/*
 * Turns an escalator's 16 state bytes into lines for one client: a state line when the first byte
 * changes, and an IO line with every byte in hex when any byte changes. Reset sets m_first, so the
 * next SetState sends both lines whatever the bytes are. A tick after silence sends the Alive
 * word; going silent sends the NotAlive word once.
 */
#include "server/monitor/TEscalatorMonItem.h"

#include "shared/ProtocolWords.h"

namespace server {

namespace W = ProtocolWords;

TEscalatorMonItem::TEscalatorMonItem(int lli, TTcpDaemon* window, TTcpSrvClient* client)
    : TBasicMonItem(lli, window, client, QByteArray(" ") + W::Mon + ' ' + W::Escalator + ' ')
{
    Reset();
}

std::unique_ptr<TBasicMonItem> TEscalatorMonItem::Clone(TTcpSrvClient* client) const
{
    std::unique_ptr<TEscalatorMonItem> copy(new TEscalatorMonItem(*this));
    copy->ClonedFor(client);
    return copy;
}

bool TEscalatorMonItem::SameValues(const TBasicMonItem& other) const
{
    const auto& o = static_cast<const TEscalatorMonItem&>(other);
    return m_state == o.m_state && m_first == o.m_first;
}

void TEscalatorMonItem::AliveTick(qint64 tick)
{
    const bool wasAlive = m_alive;
    BaseAliveTick(tick);
    m_notAliveSent = false;
    // Alive goes out only when m_alive was false before this tick. Clearing m_notAliveSent lets
    // the next silence be reported again.
    if (!wasAlive)
        SendLine(W::Alive);
}

void TEscalatorMonItem::SetAlive(bool value)
{
    BaseSetAlive(value);
    if (!value && !m_notAliveSent) {
        m_notAliveSent = true;
        SendLine(W::NotAlive);
    }
}

void TEscalatorMonItem::stateText(quint8 state, MonLine& line)
{
    // Bit 0 picks Fail over Ok, bit 1 Drive over Stop, and bit 2 Up over Down while driving. For
    // example, 0x07 gives Fail Drive Up and 0x01 gives Fail Stop.
    line << ((state & 1) ? QByteArrayView(W::Fail) : QByteArrayView(W::Ok));
    if (state & 2)
        line << ' ' << W::Drive << ' ' << ((state & 4) ? QByteArrayView(W::Up) : QByteArrayView(W::Down));
    else
        line << ' ' << W::Stop;
}

void TEscalatorMonItem::SetState(const QByteArray& data)
{
    std::array<quint8, 16> state{};
    for (int i = 0; i < 16 && i < data.size(); ++i)
        state[i] = quint8(data[i]);
    const bool first = m_first;
    m_first = false;
    // This compares against the old m_state, which the next block replaces. So the order of the
    // two blocks matters.
    if (state[0] != m_state[0] || first) {
        MonLine line;
        stateText(state[0], line);
        SendLine(line.view());
    }
    if (first || state != m_state) {
        m_state = state;
        MonLine line;
        line << W::Io << ' ';
        for (quint8 b : state)
            line.hex(b, 2);
        SendLine(line.view());
    }
}

} // namespace server
