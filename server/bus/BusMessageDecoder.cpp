/*
 * Decodes the kernel's bus-message records into updates of monitor items. deliverToItem stamps the
 * item's alive tick, then picks one decoder from the record's job kind, the 32-bit word at offset
 * 0. Within that kind, the message id at offset 8 and the item's kind decide which setters run; a
 * record that does not fit the item changes nothing else. The for* predicates tell which
 * subscription lists a kind reaches, and systemStatus folds three status bytes into one value.
 */
#include "server/bus/BusMessageDecoder.h"

#include "server/monitor/MonItemTarget.h"
#include "shared/BusIds.h"

namespace server {

namespace BusMessageDecoder {

// The low nibble of b14 is the base status; when it is 0, bit 5 of b14 (else bit 5 of b16) makes
// it 16 (else 17). Each flag bit then adds its own power of two from 0x100 upward, so flags never
// overlap the base. Example: b14=0x20, b15=0, b16=0x01 gives 16 + 0x200 = 0x210; with b16=0 the
// clear bit 0 adds 0x20000 too.
quint32 systemStatus(quint8 b14, quint8 b15, quint8 b16)
{
    quint32 status = b14 & 0x0F;
    if (status == 0) {
        if (b14 & 0x20)
            status = 16;
        else if (b16 & 0x20)
            status = 17;
    }
    if (b14 & 0x10)
        status += 0x100;
    if (b14 & 0x20)
        status += 0x200;
    if (b15 & 0x10)
        status += 0x400;
    if (b15 & 0x20)
        status += 0x800;
    if (b16 & 0x02)
        status += 0x1000;
    if (b16 & 0x08)
        status += 0x2000;
    if (b16 & 0x20)
        status += 0x4000;
    if (b16 & 0x10)
        status += 0x8000;
    if (b16 & 0x04)
        status += 0x10000;
    // The one inverted flag: it is added when bit 0 of b16 is clear.
    if (!(b16 & 0x01))
        status += 0x20000;
    if (b15 & 0x40)
        status += 0x40000;
    if (b15 & 0x80)
        status += 0x80000;
    return status;
}

// StartState and the floor-lock and call-mask kinds reach both lifts and groups. StartBrief and
// RecordingState reach lifts only, and StartGroupMode reaches groups only.
bool forLifts(quint32 kind)
{
    return kind == BusJob::StartBrief || kind == BusJob::StartState || kind == BusJob::StartLandingCallLocks ||
           kind == BusJob::StartCarCallLocks || BusJob::isCallMask(int(kind)) || kind == BusJob::RecordingState;
}

bool forGroups(quint32 kind)
{
    return kind == BusJob::StartState || kind == BusJob::StartGroupMode || kind == BusJob::StartLandingCallLocks ||
           kind == BusJob::StartCarCallLocks || BusJob::isCallMask(int(kind));
}

bool forKeypads(quint32 kind)
{
    return kind == BusJob::StartKeypad;
}

bool forEscalators(quint32 kind)
{
    return kind == BusJob::StartEscalator;
}

namespace {

using Kind = MonItemTarget::Kind;

bool isLiftOrGroup(const MonItemTarget& item)
{
    return item.itemKind() == Kind::Lift || item.itemKind() == Kind::Group;
}

// Only StartState/StopState records come here. Every message except CallEvent is for lifts alone;
// CallEvent is for lifts and groups.
void decodeLiftState(MonItemTarget& item, QByteArrayView r, int minPosChange,
                     const std::function<void(const QString&)>& serverLog)
{
    const quint8 b14 = byteAt(r, 14), b15 = byteAt(r, 15), b16 = byteAt(r, 16);
    const bool lift = item.itemKind() == Kind::Lift;
    switch (messageIdOf(r)) {
    case BusMessageId::DoorState:
        if (!lift)
            return;
        // Doors 0..2 read the words at offsets 14, 16 and 18. The low three bits are the door
        // state; the light-interrupt flag (bits 3..4) is left as it was when that state is 4.
        for (int door = 0; door < 3; ++door) {
            const quint16 w = word16At(r, 14 + 2 * door);
            item.SetDoorState(door, w & 7);
            if ((w & 7) != 4)
                item.SetLightInterrupt(door, ((w >> 3) & 3) != 0);
        }
        {
            const quint16 wA = word16At(r, 14), wB = word16At(r, 16);
            const quint8 b20 = byteAt(r, 20);
            item.SetDoorLock((wA & 0x1000) != 0);
            item.SetShk(b20 & 0x1F);
            // The high half is wA, with bit 5 of byte 20 ORed into its bit 15; the low half is wB.
            item.SetMsgDoor(((quint32(wA) | (quint32((b20 >> 5) & 1) << 15)) << 16) | wB);
        }
        break;
    case BusMessageId::CarState:
        if (!lift)
            return;
        item.SetDirEaz((b15 >> 6) & 3);
        item.SetDirPhys(b14 & 3);
        item.SetFloor(b15 & 0x3F);
        item.SetDriveState((b16 >> 2) & 7);
        item.SetLanding((b16 & 0x80) != 0);
        item.SetSpeed((b14 >> 2) & 0x0F);
        item.SetMsgCar(word32At(r, 14));
        break;
    case BusMessageId::SystemStatus:
        if (!lift)
            return;
        item.SetSysStat(systemStatus(b14, b15, b16));
        item.SetLoad(b15 & 0x0F);
        break;
    case BusMessageId::Position: {
        if (!lift)
            return;
        const quint32 position = word32At(r, 14);
        // Taken in 64 bits so the difference of two unsigned values cannot wrap. It is compared
        // with the stored position, not the last one received, so slow movement adds up until it
        // reaches the threshold. Example: stored 1000, minPosChange 5: 1003 is ignored, 1005 is
        // stored.
        const qint64 distance = qAbs(qint64(position) - qint64(item.Position()));
        if (distance >= minPosChange)
            item.SetPosition(position);
        break;
    }
    case BusMessageId::CallEvent: {
        if (!isLiftOrGroup(item))
            return;
        const quint32 lli = lliOf(r);
        // A record whose identifier has bit 4 set and whose first call byte has bit 6 set is only
        // logged. It is never passed on as a call event.
        if ((lli & 0x10) && (b14 & 0x40)) {
            serverLog(QStringLiteral("Got an IDR for a Group ! Hex-Values: LLI=%1 call1=%2,call2=%3")
                          .arg(QString::number(lli, 16).toUpper(), QString::number(b14, 16).toUpper(),
                               QString::number(b15, 16).toUpper()));
            return;
        }
        // The two call bytes go on as one word, with b14 as the high byte.
        item.SendCallEvent(quint16((b14 << 8) | b15));
        break;
    }
    case BusMessageId::Counters:
        if (!lift)
            return;
        item.SetCounters(word32At(r, 15), word32At(r, 19), word32At(r, 23), word32At(r, 27));
        break;
    default:
        break;
    }
}

void decodeKeypad(MonItemTarget& item, QByteArrayView r)
{
    if (item.itemKind() != Kind::Keypad || messageIdOf(r) != BusMessageId::KeypadDisplay)
        return;
    const int b15 = byteAt(r, 15), b16 = byteAt(r, 16), b17 = byteAt(r, 17);
    switch (byteAt(r, 14)) {
    case BusKeypadOp::Text: {
        // The position is b16 * 20 + b15. Example: b15=5, b16=2, b17=10 covers 45..54. A span that
        // ends past 79 is dropped whole. With b17=0, last is first-1 and the text is empty.
        const int first = b16 * 20 + b15;
        const int last = first + b17 - 1;
        if (last <= 79) {
            QByteArray text(b17, ' ');
            for (int i = 0; i < b17; ++i)
                text[i] = char(byteAt(r, 20 + i));
            item.SetDisplayText(first, last, text);
        }
        break;
    }
    case BusKeypadOp::Cursor:
        item.SetCursor(b16 * 20 + b15);
        break;
    case BusKeypadOp::CursorOff:
        // 80 is one past the last position, 79.
        item.SetCursor(80);
        break;
    case BusKeypadOp::Clear:
        item.SetDisplayText(0, 79, QByteArray(80, ' '));
        break;
    case BusKeypadOp::CustomChar:
        // Only slots 0..7 and codes 0..25 are taken. Codes 0..6 map to 32 and codes 7..25 map to
        // 0xA0..0xB2; for example, b16=9 gives 0xA2.
        if (b16 <= 25 && b15 <= 7)
            item.SetCustomChar(b15, b16 <= 6 ? 32 : 0xA0 + (b16 - 7));
        break;
    default:
        break;
    }
}

} // namespace

int callMaskSlot(quint32 kind)
{
    return BusJob::callMaskSlot(int(kind));
}

void deliverToItem(MonItemTarget& item, QByteArrayView r, qint64 tick, int minPosChange,
                   const std::function<void(const QString&)>& serverLog)
{
    // The alive tick is set for every record, even one that none of the branches below uses.
    item.AliveTick(tick);
    const quint32 kind = kindOf(r);
    const quint16 msgId = messageIdOf(r);
    // At most one branch runs per record. A kind that none of them names leaves only the alive
    // tick changed.
    if (kind == BusJob::StartBrief || kind == BusJob::StopBrief) {
        if (item.itemKind() == Kind::Lift)
            item.SetMsgBrief(word32At(r, 14), word16At(r, 18));
    } else if (kind == BusJob::StartState || kind == BusJob::StopState) {
        decodeLiftState(item, r, minPosChange, serverLog);
    } else if (kind == BusJob::StartLandingCallLocks || kind == BusJob::StartCarCallLocks) {
        if (msgId == BusMessageId::FloorLockState && isLiftOrGroup(item)) {
            // Byte 14 picks the pair of slots: 0 fills slots 0 and 1, any other value fills slots
            // 2 and 3. Each slot takes two 32-bit words.
            const int first = byteAt(r, 14) == 0 ? 0 : 2;
            item.SetFloorLock(first, word32At(r, 15), word32At(r, 19));
            item.SetFloorLock(first + 1, word32At(r, 23), word32At(r, 27));
        }
    } else if (kind == BusJob::StartKeypad || kind == BusJob::StopKeypad) {
        decodeKeypad(item, r);
    } else if (kind == BusJob::StartEscalator) {
        if (item.itemKind() == Kind::Escalator) {
            // The escalator state is the raw 16 bytes from offset 14, with nothing decoded.
            QByteArray state(16, '\0');
            for (int i = 0; i < 16; ++i)
                state[i] = char(byteAt(r, 14 + i));
            item.SetState(state);
        }
    } else if (BusJob::isCallMask(int(kind))) {
        if (msgId == BusMessageId::CallMask && isLiftOrGroup(item))
            item.SetCallMask(callMaskSlot(kind), word32At(r, 15), word32At(r, 19));
    } else if (kind == BusJob::StartGroupMode) {
        if (msgId == BusMessageId::GroupMode && item.itemKind() == Kind::Group) {
            item.SetGroupMode(byteAt(r, 17));
            item.SetParkFloors(word32At(r, 18), word32At(r, 22));
        }
    } else if (kind == BusJob::RecordingState) {
        if (msgId == BusMessageId::RecordingState && item.itemKind() == Kind::Lift)
            item.SendRecStatus(byteAt(r, 14), byteAt(r, 16), byteAt(r, 17), word16At(r, 18), byteAt(r, 15));
    }
}

} // namespace BusMessageDecoder

} // namespace server
