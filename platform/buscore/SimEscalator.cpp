#include "platform/buscore/SimEscalator.h"

#include "platform/buscore/Record.h"
#include "platform/buscore/SimBus.h"
#include "platform/buscore/SimRandom.h"

namespace buscore {

SimEscalator::SimEscalator(const Scenario::Escalator& config, SimBus* bus) : m_config(config), m_bus(bus) {}

void SimEscalator::advance(int ms)
{
    const qint64 now = m_bus->now();
    if (m_failed) {
        if (now >= m_repairAt) {
            m_failed = false;
            m_starts++;
        }
        return;
    }
    m_runMs += ms;
    if (m_bus->random().perHour(m_config.failRate, ms)) {
        m_failed = true;
        // Failure codes: 1 comb plate, 2 handrail speed, 3 skirt contact, 4 step sag, 5 motor protection.
        m_failure = m_bus->random().between(1, 5);
        m_repairAt = now + m_config.repairMs;
    }
}

QByteArray SimEscalator::state() const
{
    QByteArray s(16, '\0');
    // Byte 0: bit 0 failure, bit 1 driving, bit 2 upwards.
    int b0 = 0;
    if (m_failed)
        b0 |= 0x01;
    else
        b0 |= 0x02 | (m_config.up ? 0x04 : 0);
    Record::putU8(s, 0, b0);
    // Byte 1: safety inputs, one bit per contact, cleared while that contact is open.
    Record::putU8(s, 1, m_failed && m_failure <= 8 ? 0xFF & ~(1 << (m_failure - 1)) : 0xFF);
    // Byte 2: outputs: motor, up contactor, down contactor, brake released, light, fault lamp.
    int out = 0x10;
    if (!m_failed)
        out |= 0x01 | (m_config.up ? 0x02 : 0x04) | 0x08;
    else
        out |= 0x20;
    Record::putU8(s, 2, out);
    Record::putU32(s, 3, quint32(m_runMs / 60000)); // operating minutes
    Record::putU16(s, 7, m_starts);
    Record::putU8(s, 9, m_failure);
    return s;
}

} // namespace buscore
