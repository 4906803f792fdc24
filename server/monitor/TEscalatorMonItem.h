#pragma once

#include <array>

#include "server/monitor/TBasicMonItem.h"

namespace server {

// The item of one escalator: its state line and its 16 state bytes.
class TEscalatorMonItem : public TBasicMonItem
{
public:
    TEscalatorMonItem(int lli, TTcpDaemon* window, TTcpSrvClient* client);

    Kind itemKind() const override { return Kind::Escalator; }
    void AliveTick(qint64 tick) override;
    void SetAlive(bool value) override;
    void Reset() override { m_first = true; }
    std::unique_ptr<TBasicMonItem> Clone(TTcpSrvClient* client) const override;
    // data: the 16 state bytes (missing bytes count as 0)
    void SetState(const QByteArray& data) override;

    // "OK"/"FAIL" and the drive of a first state byte, as the lines write it.
    static void stateText(quint8 state, MonLine& line);

protected:
    bool SameValues(const TBasicMonItem& other) const override;

private:
    std::array<quint8, 16> m_state{};
    bool m_first = true;
};

} // namespace server
