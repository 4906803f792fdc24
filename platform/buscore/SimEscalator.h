#pragma once

#include <QByteArray>

#include "platform/buscore/Scenario.h"

namespace buscore {

class SimBus;

// A simulated escalator: it runs in its direction, fails now and then and runs
// again once repaired. Its state is the 16-byte word the escalator reports.
class SimEscalator
{
public:
    SimEscalator(const Scenario::Escalator& config, SimBus* bus);

    const Scenario::Escalator& config() const { return m_config; }
    quint16 lli() const { return m_config.lli; }

    void advance(int ms);
    QByteArray state() const;

private:
    Scenario::Escalator m_config;
    SimBus* m_bus;
    bool m_failed = false;
    qint64 m_repairAt = 0;
    int m_failure = 0; // code of the last failure, 0 none
    qint64 m_runMs = 0;
    quint16 m_starts = 1;
};

} // namespace buscore
