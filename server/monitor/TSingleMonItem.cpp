/*
 * Mirrors every value of one lift for one client and sends a line only when a value changed or its
 * send-again mark is set; Changed compares, stores and clears the mark in one step. Reset marks
 * bits 0..29 except the three light-interrupt marks. The MonItemText helpers build the floor-lock,
 * call-event and call-mask lines that group items also use. A lift with a position table turns
 * each floor into a position line and sends no speed lines.
 */
#include "server/monitor/TSingleMonItem.h"

#include <cmath>

#include "shared/ProtocolWords.h"

namespace server {

namespace W = ProtocolWords;

namespace MonItemText {

QByteArrayView floorLockWords(int index)
{
    static const QByteArray words[4] = {
        QByteArray(W::Flock) + ' ' + W::Idr + " A ", QByteArray(W::Flock) + ' ' + W::Idr + " B ",
        QByteArray(W::Flock) + ' ' + W::Adr + " A ", QByteArray(W::Flock) + ' ' + W::Adr + " B "};
    // The mask by 3 keeps the read inside the four words. Both callers check 0..3 before calling.
    return QByteArrayView(words[index & 3]);
}

bool callEventText(quint16 flags, MonLine& line)
{
    // Bit 15 or bit 14 marks a call, and bit 14 picks CallI over CallA. Bits 8..13 hold the floor
    // and bits 0..2 the doors. Bits 3..4 hold the direction, written only with bit 15, and bits
    // 5..6 the state. For example, 0x8523 gives CallA, floor 5, doors AB, Down, On.
    if (!(flags & 0xC000))
        return false;
    line << ((flags & 0x4000) ? W::CallI : W::CallA) << ' ';
    line.num((flags >> 8) & 0x3F) << ' ';
    if (flags & 1)
        line << 'A';
    if (flags & 2)
        line << 'B';
    if (flags & 4)
        line << 'C';
    line << ' ';
    if (flags & 0x8000) {
        switch ((flags >> 3) & 3) {
        case 0:
            line << W::Down << ' ';
            break;
        case 1:
            line << W::Up << ' ';
            break;
        default:
            line << W::Stop << ' ';
            break;
        }
    }
    static const QByteArray states[4] = {W::Off, W::On, QByteArray(W::Off) + ' ' + W::Blink, W::AllOff};
    line << QByteArrayView(states[(flags >> 5) & 3]);
    return true;
}

void sendCallMask(TBasicMonItem& item, int kind, quint64 mask, int floorOffset)
{
    // The tails are indexed by kind: 0 and 1 are door A or B alone, and 2..5 add a direction.
    // Callers keep kind within 0..5; the group passes 2..5 only.
    static const QByteArray tails[6] = {" A",
                                        " B",
                                        QByteArray(" A ") + W::Up,
                                        QByteArray(" B ") + W::Up,
                                        QByteArray(" A ") + W::Down,
                                        QByteArray(" B ") + W::Down};
    const char* head = kind < 2 ? W::CallI : W::CallA;
    // An empty mask is reported as one line with floor 0 and AllOff, not as one line per floor.
    if (mask == 0) {
        MonLine line;
        line << head << ' ' << '0' << QByteArrayView(tails[kind]) << ' ' << W::AllOff;
        item.SendLine(line.view());
        return;
    }
    // bits 0..31 of the low half, then those of the high half: floor order
    for (int bit = 0; bit < 64; ++bit) {
        if (!(mask & (quint64(1) << bit)))
            continue;
        MonLine line;
        line << head << ' ';
        line.num(bit + floorOffset) << QByteArrayView(tails[kind]) << ' ' << W::On;
        item.SendLine(line.view());
    }
}

} // namespace MonItemText

namespace {

// the words of a direction: 0 down, 1 up, 2 none
const char* directionWord(int dir)
{
    static const char* const words[3] = {W::Down, W::Up, W::NoDirection};
    // dir indexes the array directly; every caller checks 0..2 first.
    return words[dir];
}

QByteArrayView onOff(bool on)
{
    return on ? QByteArrayView(W::On) : QByteArrayView(W::Off);
}

const char* const doorWords[3] = {W::DoorA, W::DoorB, W::DoorC};

} // namespace

TSingleMonItem::TSingleMonItem(int lli, TTcpDaemon* window, TTcpSrvClient* client)
    : TBasicMonItem(lli, window, client, QByteArray(" ") + W::Mon + ' ')
{
    Reset();
}

// The copy is written out because m_posTable is a unique_ptr. The table is copied, so each clone
// owns its own.
TSingleMonItem::TSingleMonItem(const TSingleMonItem& other)
    : TBasicMonItem(other), m_marks(other.m_marks), m_doorState(other.m_doorState),
      m_lightInterrupt(other.m_lightInterrupt), m_doorLock(other.m_doorLock), m_shk(other.m_shk),
      m_landing(other.m_landing), m_usePosTable(other.m_usePosTable), m_speed(other.m_speed), m_floor(other.m_floor),
      m_dirEaz(other.m_dirEaz), m_dirPhys(other.m_dirPhys), m_driveState(other.m_driveState),
      m_sysStat(other.m_sysStat), m_position(other.m_position), m_load(other.m_load), m_msgCar(other.m_msgCar),
      m_msgDoor(other.m_msgDoor), m_msgBrief(other.m_msgBrief), m_counters(other.m_counters),
      m_floorLock(other.m_floorLock), m_callMask(other.m_callMask),
      m_posTable(other.m_posTable ? std::make_unique<std::array<int, 64>>(*other.m_posTable) : nullptr)
{
}

std::unique_ptr<TBasicMonItem> TSingleMonItem::Clone(TTcpSrvClient* client) const
{
    std::unique_ptr<TSingleMonItem> copy(new TSingleMonItem(*this));
    copy->ClonedFor(client);
    return copy;
}

bool TSingleMonItem::SameValues(const TBasicMonItem& other) const
{
    const auto& o = static_cast<const TSingleMonItem&>(other);
    // The tables match when both are absent, or both are present with equal entries.
    const bool samePosTable = m_posTable ? o.m_posTable && *m_posTable == *o.m_posTable : !o.m_posTable;
    return samePosTable && m_marks == o.m_marks && m_doorState == o.m_doorState &&
           m_lightInterrupt == o.m_lightInterrupt && m_doorLock == o.m_doorLock && m_shk == o.m_shk &&
           m_landing == o.m_landing && m_usePosTable == o.m_usePosTable && m_speed == o.m_speed &&
           m_floor == o.m_floor && m_dirEaz == o.m_dirEaz && m_dirPhys == o.m_dirPhys &&
           m_driveState == o.m_driveState && m_sysStat == o.m_sysStat && m_position == o.m_position &&
           m_load == o.m_load && m_msgCar == o.m_msgCar && m_msgDoor == o.m_msgDoor && m_msgBrief == o.m_msgBrief &&
           m_counters == o.m_counters && m_floorLock == o.m_floorLock && m_callMask == o.m_callMask;
}

template <typename T> bool TSingleMonItem::Changed(T& kept, const T& value, int mark)
{
    // For example, MarkCounters is bit 19. The mark is cleared whether or not the value changed.
    const quint32 bit = quint32(1) << mark;
    if (kept == value && !(m_marks & bit))
        return false;
    kept = value;
    m_marks &= ~bit;
    return true;
}

void TSingleMonItem::AliveTick(qint64 tick)
{
    const bool wasAlive = m_alive;
    BaseAliveTick(tick);
    m_notAliveSent = false;
    // Alive goes out only when m_alive was false before this tick. Clearing m_notAliveSent lets a
    // later silence send NotAlive again.
    if (!wasAlive)
        SendLine(W::Alive);
}

void TSingleMonItem::SetAlive(bool value)
{
    BaseSetAlive(value);
    if (!value && !m_notAliveSent) {
        m_notAliveSent = true;
        SendLine(W::NotAlive);
    }
}

void TSingleMonItem::Reset()
{
    const quint32 lightMarks = quint32(7) << MarkLight0;
    // (1 << 30) - 1 covers marks 0..29, and lightMarks is 0x38. From m_marks 0 the result is
    // 0x3FFFFFC7, so the light bits keep whatever they held.
    m_marks = (((quint32(1) << (MarkCallMask0 + 6)) - 1) & ~lightMarks) | (m_marks & lightMarks);
}

void TSingleMonItem::SetDoorState(int door, int state)
{
    static const char* const states[5] = {"", W::Closing, W::Opening, W::Open, W::Closed};
    // Only states 1..4 are sent; the empty word at index 0 is never used.
    if (door < 0 || door > 2 || state < 1 || state > 4)
        return;
    if (!Changed(m_doorState[door], state, MarkDoor0 + door))
        return;
    MonLine line;
    line << doorWords[door] << ' ' << states[state];
    SendLine(line.view());
}

void TSingleMonItem::SetLightInterrupt(int door, bool on)
{
    if (door < 0 || door > 2 || !Changed(m_lightInterrupt[door], on, MarkLight0 + door))
        return;
    MonLine line;
    line << doorWords[door] << ' ' << W::LightInterrupt << ' ' << onOff(on);
    SendLine(line.view());
}

void TSingleMonItem::SetDoorLock(bool on)
{
    if (!Changed(m_doorLock, on, MarkDoorLock))
        return;
    MonLine line;
    line << W::DoorLock << ' ' << onOff(on);
    SendLine(line.view());
}

void TSingleMonItem::SetShk(int value)
{
    if (!Changed(m_shk, value, MarkShk))
        return;
    MonLine line;
    line << W::Shk << ' ';
    line.num(value);
    SendLine(line.view());
}

void TSingleMonItem::SetLanding(bool on)
{
    if (!Changed(m_landing, on, MarkLanding))
        return;
    MonLine line;
    line << W::Landing << ' ' << onOff(on);
    SendLine(line.view());
}

void TSingleMonItem::SetSpeed(int index)
{
    // Changed runs first, so a lift with a position table still stores the speed and clears its
    // mark, but sends no line.
    if (!Changed(m_speed, index, MarkSpeed) || m_usePosTable)
        return;
    MonLine line;
    line << W::Speed << ' ';
    // Indexes 0..11 are sent as 1..12, and any other index as 0.
    line.num(index >= 0 && index < 12 ? index + 1 : 0);
    SendLine(line.view());
}

void TSingleMonItem::SetFloor(int floor)
{
    if (!Changed(m_floor, floor, MarkFloor))
        return;
    MonLine line;
    line << W::Floor << ' ';
    line.num(floor);
    SendLine(line.view());
    // The floor line comes first. Then that floor's table position goes through SetPosition, which
    // sends it only if it differs. SetPosTable always creates the table when it sets
    // m_usePosTable.
    if (m_usePosTable && floor >= 0 && floor < 64)
        SetPosition(quint32((*m_posTable)[floor]));
}

void TSingleMonItem::SetDirEaz(int dir)
{
    if (dir < 0 || dir > 2 || !Changed(m_dirEaz, dir, MarkDirEaz))
        return;
    MonLine line;
    line << W::DirEaz << ' ' << directionWord(dir);
    SendLine(line.view());
}

void TSingleMonItem::SetDirPhys(int dir)
{
    // dir is 0 down, 1 up or 2 none, as for SetDirEaz.
    if (dir < 0 || dir > 2 || !Changed(m_dirPhys, dir, MarkDirPhys))
        return;
    MonLine line;
    line << W::DirPhys << ' ' << directionWord(dir);
    SendLine(line.view());
}

void TSingleMonItem::SetSysStat(quint32 status)
{
    if (!Changed(m_sysStat, status, MarkSysStat))
        return;
    MonLine line;
    line << W::SysStat << ' ';
    line.unum(status);
    SendLine(line.view());
}

void TSingleMonItem::SetPosition(quint32 posMm)
{
    if (!Changed(m_position, posMm, MarkPosition))
        return;
    MonLine line;
    line << W::PosMm << ' ';
    line.unum(posMm);
    SendLine(line.view());
}

void TSingleMonItem::SetLoad(int value)
{
    if (!Changed(m_load, value, MarkLoad))
        return;
    MonLine line;
    line << W::Load << ' ';
    // 0..15 of the controller as per cent
    line.num(std::llround(value * 6.6667));
    SendLine(line.view());
}

void TSingleMonItem::SetMsgCar(quint32 value)
{
    if (!Changed(m_msgCar, value, MarkMsgCar))
        return;
    MonLine line;
    line << W::MsgCar << " $";
    // This writes eight hex digits after the dollar sign, so 0x1A becomes $0000001A.
    line.hex(value, 8);
    SendLine(line.view());
}

void TSingleMonItem::SetMsgDoor(quint32 value)
{
    if (!Changed(m_msgDoor, value, MarkMsgDoor))
        return;
    MonLine line;
    line << W::MsgDoor << " $";
    line.hex(value, 8);
    SendLine(line.view());
}

void TSingleMonItem::SetMsgBrief(quint32 low, quint16 high)
{
    // The 48-bit value comes out as 12 hex digits.
    const quint64 brief = (quint64(high) << 32) | low;
    if (!Changed(m_msgBrief, brief, MarkMsgBrief))
        return;
    MonLine line;
    line << W::MsgBrief << " $";
    line.hex(brief, 12);
    SendLine(line.view());
}

void TSingleMonItem::SetCounters(quint32 a, quint32 b, quint32 c, quint32 d)
{
    const std::array<quint32, 4> counters{a, b, c, d};
    // The four counters are compared as one value, so a change in any of them resends all four.
    if (!Changed(m_counters, counters, MarkCounters))
        return;
    MonLine line;
    line << W::Counter << ' ';
    line.unum(a) << ' ';
    line.unum(b) << ' ';
    line.unum(c) << ' ';
    line.unum(d);
    SendLine(line.view());
}

void TSingleMonItem::SendRecStatus(int a, int b, int c, int d, int e)
{
    // The record status is never kept, so every call sends a line.
    MonLine line;
    line << W::RecStatus << ' ';
    line.num(a) << ' ';
    line.num(b) << ' ';
    line.num(c) << ' ';
    line.num(d) << ' ';
    line.num(e);
    SendLine(line.view());
}

void TSingleMonItem::SetFloorLock(int index, quint32 low, quint32 high)
{
    const quint64 mask = (quint64(high) << 32) | low;
    if (index < 0 || index > 3 || !Changed(m_floorLock[index], mask, MarkFloorLock0 + index))
        return;
    MonLine line;
    line << MonItemText::floorLockWords(index);
    line.num(MonItemText::signedMask(mask));
    SendLine(line.view());
}

void TSingleMonItem::SetCallMask(int kind, quint32 low, quint32 high)
{
    const quint64 mask = (quint64(high) << 32) | low;
    if (kind < 0 || kind > 5 || !Changed(m_callMask[kind], mask, MarkCallMask0 + kind))
        return;
    // Bit 0 of the mask is reported as floor m_floorOffset.
    MonItemText::sendCallMask(*this, kind, mask, m_floorOffset);
}

void TSingleMonItem::SendCallEvent(quint16 flags)
{
    MonLine line;
    // Call events are not kept; each event word that reports a call is sent.
    if (MonItemText::callEventText(flags, line))
        SendLine(line.view());
}

void TSingleMonItem::SetPosTable(const QList<int>& positions)
{
    // Nothing is sent or marked here. An empty list leaves all 64 positions at 0, and from now on
    // speed lines stop.
    m_usePosTable = true;
    m_posTable = std::make_unique<std::array<int, 64>>();
    if (positions.isEmpty())
        return;
    // A short list repeats its last entry: {0, 3000, 6000} gives floors 2..63 the position 6000.
    for (int i = 0; i < 64; ++i)
        (*m_posTable)[i] = positions[qMin<qsizetype>(i, positions.size() - 1)];
}

} // namespace server
