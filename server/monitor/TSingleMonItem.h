#pragma once

#include <array>
#include <memory>

#include <QList>

#include "server/monitor/TBasicMonItem.h"

namespace server {

// The item of one lift: every "<lli> MON ..." line of a lift, each value sent
// only when it changed or a refresh marked it to be sent again.
class TSingleMonItem : public TBasicMonItem
{
public:
    TSingleMonItem(int lli, TTcpDaemon* window, TTcpSrvClient* client);

    Kind itemKind() const override { return Kind::Lift; }
    void AliveTick(qint64 tick) override;
    void SetAlive(bool value) override;
    void Reset() override;
    std::unique_ptr<TBasicMonItem> Clone(TTcpSrvClient* client) const override;

    void SetDoorState(int door, int state) override;
    void SetLightInterrupt(int door, bool on) override;
    void SetDoorLock(bool on) override;
    void SetShk(int value) override;
    void SetLanding(bool on) override;
    void SetSpeed(int index) override;
    void SetFloor(int floor) override;
    void SetDirEaz(int dir) override;
    void SetDirPhys(int dir) override;
    void SetDriveState(int value) override { m_driveState = value; }
    void SetSysStat(quint32 status) override;
    quint32 Position() const override { return m_position; }
    void SetPosition(quint32 posMm) override;
    void SetLoad(int value) override;
    void SetMsgCar(quint32 value) override;
    void SetMsgDoor(quint32 value) override;
    void SetMsgBrief(quint32 low, quint16 high) override;
    void SetCounters(quint32 a, quint32 b, quint32 c, quint32 d) override;
    void SendRecStatus(int a, int b, int c, int d, int e) override;
    void SetFloorLock(int index, quint32 low, quint32 high) override;
    void SetCallMask(int kind, quint32 low, quint32 high) override;
    void SendCallEvent(quint16 flags) override;

    // Floor positions (mm) of a lift behind a generic interface, which reports
    // floors only: each floor then also sends its position.
    void SetPosTable(const QList<int>& positions);
    bool UsePosTable() const { return m_usePosTable; }
    int DriveState() const { return m_driveState; }

protected:
    TSingleMonItem(const TSingleMonItem& other);
    bool SameValues(const TBasicMonItem& other) const override;

private:
    // "send again" marks, one bit per value
    enum Mark : quint32 {
        MarkDoor0 = 0,  // .. 2
        MarkLight0 = 3, // .. 5, never set by Reset
        MarkDoorLock = 6,
        MarkShk,
        MarkLanding,
        MarkSpeed,
        MarkFloor,
        MarkDirEaz,
        MarkDirPhys,
        MarkSysStat,
        MarkPosition,
        MarkLoad,
        MarkMsgCar,
        MarkMsgDoor,
        MarkMsgBrief,
        MarkCounters,
        MarkFloorLock0 = 20, // .. 23
        MarkCallMask0 = 24,  // .. 29
    };
    // True when the value must go out: it changed or its mark is set; clears the mark.
    template <typename T> bool Changed(T& kept, const T& value, int mark);

    quint32 m_marks = 0;
    std::array<int, 3> m_doorState{};
    std::array<bool, 3> m_lightInterrupt{};
    bool m_doorLock = false;
    int m_shk = 0;
    bool m_landing = false;
    bool m_usePosTable = false;
    int m_speed = 0;
    int m_floor = 0;
    int m_dirEaz = 0;
    int m_dirPhys = 0;
    int m_driveState = 0;
    quint32 m_sysStat = 0;
    quint32 m_position = 0;
    int m_load = 0;
    quint32 m_msgCar = 0;
    quint32 m_msgDoor = 0;
    quint64 m_msgBrief = 0;
    std::array<quint32, 4> m_counters{};
    std::array<quint64, 4> m_floorLock{};
    std::array<quint64, 6> m_callMask{};
    // only lifts behind a generic interface have one: most items go without
    std::unique_ptr<std::array<int, 64>> m_posTable;
};

// The line words shared by the lift and group items.
namespace MonItemText {
// "FLOCK IDR A " .. "FLOCK ADR B " for floor-lock indexes 0..3
QByteArrayView floorLockWords(int index);
// The line of one changed call (a 16-bit call event word); false when the
// word reports no call.
bool callEventText(quint16 flags, MonLine& line);
// The lines of a call mask of kind 0..5: one ALLOFF line for an empty mask,
// else one ON line per lit call, floors counted from floorOffset.
void sendCallMask(TBasicMonItem& item, int kind, quint64 mask, int floorOffset);
// A 64-bit mask as the signed decimal number the clients read.
inline qint64 signedMask(quint64 mask)
{
    return qint64(mask);
}
} // namespace MonItemText

} // namespace server
