/*
 * Records every value a decoder hands to a monitor item as one text line, so a test can compare
 * the exact order of calls. Each line is the setter's name without its "Set" prefix, then its
 * arguments: numbers in decimal through add, message and status words in uppercase hex after "$"
 * through addHex. AliveTick only keeps the last tick. SetPosition also stores the value that
 * Position returns.
 */
#pragma once

#include <QStringList>

#include "server/monitor/MonItemTarget.h"

namespace server {

// A monitor item that writes down every value handed to it.
class RecordingMonItem : public MonItemTarget
{
public:
    explicit RecordingMonItem(Kind kind) : m_kind(kind) {}

    QStringList calls;
    // -1 means AliveTick has not been called yet.
    qint64 lastTick = -1;
    // Position returns what SetPosition last stored, so code that reads the position back sees its
    // own write; it starts at 0.
    quint32 keptPosition = 0;

    Kind itemKind() const override { return m_kind; }
    void AliveTick(qint64 tick) override { lastTick = tick; }
    void SetMsgBrief(quint32 low, quint16 high) override { add("MsgBrief", low, high); }
    void SetDoorState(int door, int state) override { add("DoorState", door, state); }
    // A bool goes through qint64 in add, so it appears as 1 or 0.
    void SetLightInterrupt(int door, bool on) override { add("LightInterrupt", door, on); }
    void SetDoorLock(bool on) override { add("DoorLock", on); }
    void SetShk(int value) override { add("Shk", value); }
    void SetMsgDoor(quint32 value) override { addHex("MsgDoor", value); }
    void SetDirEaz(int dir) override { add("DirEaz", dir); }
    void SetDirPhys(int dir) override { add("DirPhys", dir); }
    void SetFloor(int floor) override { add("Floor", floor); }
    void SetDriveState(int value) override { add("DriveState", value); }
    void SetLanding(bool on) override { add("Landing", on); }
    void SetSpeed(int index) override { add("Speed", index); }
    void SetMsgCar(quint32 value) override { addHex("MsgCar", value); }
    void SetSysStat(quint32 status) override { addHex("SysStat", status); }
    void SetLoad(int value) override { add("Load", value); }
    quint32 Position() const override { return keptPosition; }
    void SetPosition(quint32 posMm) override
    {
        keptPosition = posMm;
        add("Position", posMm);
    }
    void SetCounters(quint32 a, quint32 b, quint32 c, quint32 d) override { add("Counters", a, b, c, d); }
    void SendRecStatus(int a, int b, int c, int d, int e) override { add("RecStatus", a, b, c, d, e); }
    // The 16-bit flags are widened to quint32 for addHex, so 0x8001 gives "CallEvent $8001".
    void SendCallEvent(quint16 flags) override { addHex("CallEvent", flags); }
    void SetFloorLock(int index, quint32 low, quint32 high) override { add("FloorLock", index, low, high); }
    void SetCallMask(int kind, quint32 low, quint32 high) override { add("CallMask", kind, low, high); }
    void SetGroupMode(int mode) override { add("GroupMode", mode); }
    void SetParkFloors(quint32 low, quint32 high) override { add("ParkFloors", low, high); }
    void SetDisplayText(int first, int last, const QByteArray& text) override
    {
        // The text goes in quotes as Latin-1: first 0, last 3 and "ABCD" give "DisplayText 0 3
        // 'ABCD'".
        calls << QStringLiteral("DisplayText %1 %2 '%3'").arg(first).arg(last).arg(QString::fromLatin1(text));
    }
    void SetCursor(int pos) override { add("Cursor", pos); }
    void SetCustomChar(int index, int code) override { add("CustomChar", index, code); }
    void SetState(const QByteArray& data) override
    {
        // toHex writes lowercase, unlike the uppercase of addHex.
        calls << QStringLiteral("State ") + QString::fromLatin1(data.toHex());
    }

private:
    template <typename... Args> void add(const char* name, Args... args)
    {
        QString line = QString::fromLatin1(name);
        ((line += QLatin1Char(' ') + QString::number(qint64(args))), ...);
        calls << line;
    }
    void addHex(const char* name, quint32 value)
    {
        // 255 gives "MsgDoor $FF".
        calls << QString::fromLatin1(name) + QStringLiteral(" $") + QString::number(value, 16).toUpper();
    }

    Kind m_kind;
};

} // namespace server
