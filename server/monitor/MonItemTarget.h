#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace server {

// What the bus-message fan-out hands to one monitor item: the decoded values of
// its controller's messages. The monitor items derive from this and override
// the setters that apply to their kind; a setter an item does not override
// ignores the value.
class MonItemTarget
{
public:
    enum class Kind { Lift, Keypad, Group, Escalator };

    virtual ~MonItemTarget() = default;

    virtual Kind itemKind() const = 0;
    // The lines of one delivery go out together: between these two calls the
    // item collects them, and the second sends what it collected.
    virtual void BeginLines() {}
    virtual void EndLines() {}
    // EndLines within a delivery to several items: lastLines holds what the item
    // before sent. Equal lines go out as those very bytes; other lines take
    // their place for the next item.
    virtual void EndLinesSharing(QByteArray& lastLines)
    {
        Q_UNUSED(lastLines)
        EndLines();
    }
    // A message for the item's controller arrived at tick (ms).
    virtual void AliveTick(qint64 tick) = 0;

    // lift items
    virtual void SetMsgBrief(quint32 low, quint16 high)
    {
        Q_UNUSED(low)
        Q_UNUSED(high)
    }
    virtual void SetDoorState(int door, int state)
    {
        Q_UNUSED(door)
        Q_UNUSED(state)
    }
    virtual void SetLightInterrupt(int door, bool on)
    {
        Q_UNUSED(door)
        Q_UNUSED(on)
    }
    virtual void SetDoorLock(bool on) { Q_UNUSED(on) }
    virtual void SetShk(int value) { Q_UNUSED(value) }
    virtual void SetMsgDoor(quint32 value) { Q_UNUSED(value) }
    virtual void SetDirEaz(int dir) { Q_UNUSED(dir) }
    virtual void SetDirPhys(int dir) { Q_UNUSED(dir) }
    virtual void SetFloor(int floor) { Q_UNUSED(floor) }
    // (b16 shr 2) and 7 of message 203: kept by the item, never sent as a line
    virtual void SetDriveState(int value) { Q_UNUSED(value) }
    virtual void SetLanding(bool on) { Q_UNUSED(on) }
    virtual void SetSpeed(int index) { Q_UNUSED(index) }
    virtual void SetMsgCar(quint32 value) { Q_UNUSED(value) }
    virtual void SetSysStat(quint32 status) { Q_UNUSED(status) }
    virtual void SetLoad(int value) { Q_UNUSED(value) }
    // the position kept (last sent) by the item, for the minimum-change rule
    virtual quint32 Position() const { return 0; }
    virtual void SetPosition(quint32 posMm) { Q_UNUSED(posMm) }
    virtual void SetCounters(quint32 a, quint32 b, quint32 c, quint32 d)
    {
        Q_UNUSED(a)
        Q_UNUSED(b)
        Q_UNUSED(c)
        Q_UNUSED(d)
    }
    virtual void SendRecStatus(int a, int b, int c, int d, int e)
    {
        Q_UNUSED(a)
        Q_UNUSED(b)
        Q_UNUSED(c)
        Q_UNUSED(d)
        Q_UNUSED(e)
    }

    // lift and group items
    virtual void SendCallEvent(quint16 flags) { Q_UNUSED(flags) }
    virtual void SetFloorLock(int index, quint32 low, quint32 high)
    {
        Q_UNUSED(index)
        Q_UNUSED(low)
        Q_UNUSED(high)
    }
    virtual void SetCallMask(int kind, quint32 low, quint32 high)
    {
        Q_UNUSED(kind)
        Q_UNUSED(low)
        Q_UNUSED(high)
    }

    // group items
    virtual void SetGroupMode(int mode) { Q_UNUSED(mode) }
    virtual void SetParkFloors(quint32 low, quint32 high)
    {
        Q_UNUSED(low)
        Q_UNUSED(high)
    }

    // keypad items
    virtual void SetDisplayText(int first, int last, const QByteArray& text)
    {
        Q_UNUSED(first)
        Q_UNUSED(last)
        Q_UNUSED(text)
    }
    virtual void SetCursor(int pos) { Q_UNUSED(pos) }
    virtual void SetCustomChar(int index, int code)
    {
        Q_UNUSED(index)
        Q_UNUSED(code)
    }

    // escalator items: the 16 state bytes
    virtual void SetState(const QByteArray& data) { Q_UNUSED(data) }
};

} // namespace server
