#pragma once

#include <array>

#include "server/monitor/TBasicMonItem.h"

namespace server {

// The item of one group controller: landing calls, floor locks, traffic mode
// and park floors of the group. A silent group is never reported as such; its
// clients hear ALIVE when it speaks again.
class TGroupMonItem : public TBasicMonItem
{
public:
    TGroupMonItem(int lli, TTcpDaemon* window, TTcpSrvClient* client);

    Kind itemKind() const override { return Kind::Group; }
    void AliveTick(qint64 tick) override;
    void SetAlive(bool value) override;
    void Reset() override;
    std::unique_ptr<TBasicMonItem> Clone(TTcpSrvClient* client) const override;

    void SetFloorLock(int index, quint32 low, quint32 high) override;
    void SetCallMask(int kind, quint32 low, quint32 high) override;
    void SendCallEvent(quint16 flags) override;
    void SetGroupMode(int mode) override;
    // Eight park entries, bytes 0..3 in low and 4..7 in high, least significant first.
    void SetParkFloors(quint32 low, quint32 high) override;

    quint16 Marks() const { return m_marks; }

protected:
    bool SameValues(const TBasicMonItem& other) const override;

private:
    // bits 0..3 floor locks, 4..11 call-mask kinds 0..7, 12 group mode, 13 park floors
    bool Changed(quint64& kept, quint64 value, int mark);

    quint16 m_marks = 0;
    std::array<quint64, 4> m_floorLock{};
    std::array<quint64, 8> m_callMask{};
    quint64 m_groupMode = 0;
    quint64 m_parkFloors = 0;
};

} // namespace server
