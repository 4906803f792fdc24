/*
 * Keeps the last value of each group message for one client and sends a line only when it changed
 * or its mark bit is set. Changed does the compare, the store and the mark clear in one step.
 * Reset sets all 14 marks (0x3FFF), so each value goes out again on its next update. When the
 * group falls silent, only m_notAliveSent is set and no line is sent; the next tick then sends the
 * Alive word.
 */
#include "server/monitor/TGroupMonItem.h"

#include "server/monitor/TSingleMonItem.h"
#include "shared/ProtocolWords.h"

namespace server {

TGroupMonItem::TGroupMonItem(int lli, TTcpDaemon* window, TTcpSrvClient* client)
    : TBasicMonItem(lli, window, client, QByteArray(" ") + ProtocolWords::Mon + ' ')
{
    Reset();
}

std::unique_ptr<TBasicMonItem> TGroupMonItem::Clone(TTcpSrvClient* client) const
{
    std::unique_ptr<TGroupMonItem> copy(new TGroupMonItem(*this));
    copy->ClonedFor(client);
    return copy;
}

bool TGroupMonItem::SameValues(const TBasicMonItem& other) const
{
    const auto& o = static_cast<const TGroupMonItem&>(other);
    return m_marks == o.m_marks && m_floorLock == o.m_floorLock && m_callMask == o.m_callMask &&
           m_groupMode == o.m_groupMode && m_parkFloors == o.m_parkFloors;
}

// For example, mark 5 (call-mask kind 1) is bit 0x20. An unchanged value whose mark is set returns
// true once and clears the mark; the next equal value returns false.
bool TGroupMonItem::Changed(quint64& kept, quint64 value, int mark)
{
    const quint16 bit = quint16(1u << mark);
    if (kept == value && !(m_marks & bit))
        return false;
    kept = value;
    m_marks &= quint16(~bit);
    return true;
}

void TGroupMonItem::AliveTick(qint64 tick)
{
    BaseAliveTick(tick);
    // The group does not send Alive on its first tick, only after SetAlive(false) has noted a
    // silence.
    if (m_notAliveSent) {
        m_notAliveSent = false;
        SendLine(ProtocolWords::Alive);
    }
}

void TGroupMonItem::SetAlive(bool value)
{
    BaseSetAlive(value);
    if (!value && !m_notAliveSent)
        m_notAliveSent = true;
}

void TGroupMonItem::Reset()
{
    m_marks = 0x3FFF;
}

void TGroupMonItem::SetFloorLock(int index, quint32 low, quint32 high)
{
    if (index < 0 || index > 3 || !Changed(m_floorLock[index], (quint64(high) << 32) | low, index))
        return;
    MonLine line;
    line << MonItemText::floorLockWords(index);
    line.num(MonItemText::signedMask(m_floorLock[index]));
    SendLine(line.view());
}

void TGroupMonItem::SetCallMask(int kind, quint32 low, quint32 high)
{
    // Kinds 0..7 use marks 4..11. Kinds 0, 1, 6 and 7 still store the mask and clear their mark
    // but send nothing. The group passes floor offset 0, so mask bit n is floor n.
    if (kind < 0 || kind > 7 || !Changed(m_callMask[kind], (quint64(high) << 32) | low, 4 + kind))
        return;
    // car calls belong to the lifts; the group reports its landing calls only
    if (kind >= 2 && kind <= 5)
        MonItemText::sendCallMask(*this, kind, m_callMask[kind], 0);
}

void TGroupMonItem::SendCallEvent(quint16 flags)
{
    MonLine line;
    if (MonItemText::callEventText(flags, line))
        SendLine(line.view());
}

void TGroupMonItem::SetGroupMode(int mode)
{
    // The mode is sign-extended to 64 bits, so a negative mode is stored and compared without
    // loss.
    if (!Changed(m_groupMode, quint64(qint64(mode)), 12))
        return;
    MonLine line;
    line << ProtocolWords::GroupMode << ' ';
    line.num(mode);
    SendLine(line.view());
}

void TGroupMonItem::SetParkFloors(quint32 low, quint32 high)
{
    const quint64 entries = (quint64(high) << 32) | low;
    if (!Changed(m_parkFloors, entries, 13))
        return;
    quint64 mask = 0;
    // Each entry with bit 7 set lights the floor in its low 6 bits. For example, 0x85 and 0xC5
    // both set bit 5, and 0x05 adds nothing.
    for (int i = 0; i < 8; ++i) {
        const quint8 entry = quint8(entries >> (8 * i));
        if (entry & 0x80)
            mask |= quint64(1) << (entry & 63);
    }
    MonLine line;
    line << ProtocolWords::ParkFloors << ' ';
    // A park floor 63 sets bit 63, so the number the client reads is negative.
    line.num(MonItemText::signedMask(mask));
    SendLine(line.view());
}

} // namespace server
