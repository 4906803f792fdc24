#include "platform/buscore/SimEscalator.h"

#include <array>

#include "platform/buscore/Record.h"
#include "platform/buscore/SimBus.h"
#include "platform/buscore/SimRandom.h"
#include "shared/BusIds.h"

namespace buscore {

namespace {

constexpr int RegisterReplySize = 12; // three registers and their values

// The error number each failure code sets in the error registers: bit n % 16
// of register 40001 + n / 16 (the operators read it as "E-" and n in hex).
constexpr std::array<int, Scenario::EscalatorFailures + 1> FailureErrors{-1, 0x02, 0x13, 0x25, 0x40, 0xA7};

// Bits of the operating data register.
constexpr quint16 ReadyToStart = 1 << 1;
constexpr quint16 ContinuousOperation = 1 << 2;
constexpr quint16 AutomaticOperation = 1 << 3;
constexpr quint16 DirectionUp = 1 << 6;
constexpr quint16 DirectionDown = 1 << 7;
constexpr quint16 RemoteMode = 1 << 10;
constexpr quint16 DeltaOperation = 1 << 12;

// Register numbers and values go high byte first, unlike the records around them.
void putBig16(QByteArray& b, int offset, quint16 value)
{
    Record::putU8(b, offset, value >> 8);
    Record::putU8(b, offset + 1, value);
}

quint16 big16(const QByteArray& b, int offset)
{
    return quint16(Record::u8(b, offset) << 8 | Record::u8(b, offset + 1));
}

} // namespace

SimEscalator::SimEscalator(const Scenario::Escalator& config, SimBus* bus)
    : m_config(config), m_bus(bus), m_registerReply(RegisterReplySize, '\0')
{
    if (m_config.failure > 0) {
        m_failed = true;
        m_failure = m_config.failure;
    }
}

void SimEscalator::advance(int ms)
{
    if (m_config.failure > 0) // stands in its failure for good
        return;
    const qint64 now = m_bus->now();
    if (m_failed) {
        if (now >= m_repairAt) {
            m_failed = false;
            m_starts++;
        }
        return;
    }
    if (m_remoteOff) // stands still: it neither runs up minutes nor fails
        return;
    m_runMs += ms;
    if (m_bus->random().perHour(m_config.failRate, ms)) {
        m_failed = true;
        m_failure = m_bus->random().between(1, Scenario::EscalatorFailures);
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
    else if (!m_remoteOff)
        b0 |= 0x02 | (m_config.up ? 0x04 : 0);
    Record::putU8(s, 0, b0);
    // Byte 1: safety inputs, one bit per contact, cleared while that contact is open.
    Record::putU8(s, 1, m_failed && m_failure <= 8 ? 0xFF & ~(1 << (m_failure - 1)) : 0xFF);
    if (keepsRegisterReply()) {
        s.replace(2, RegisterReplySize, m_registerReply);
        return s;
    }
    // Byte 2: outputs: motor, up contactor, down contactor, brake released, light, fault lamp.
    int out = 0x10;
    if (m_failed)
        out |= 0x20;
    else if (!m_remoteOff)
        out |= 0x01 | (m_config.up ? 0x02 : 0x04) | 0x08;
    Record::putU8(s, 2, out);
    Record::putU32(s, 3, quint32(m_runMs / 60000)); // operating minutes
    Record::putU16(s, 7, m_starts);
    Record::putU8(s, 9, m_failure);
    return s;
}

void SimEscalator::functionMessage(const QByteArray& buffer)
{
    if (Record::u8(buffer, 7) != BusFunction::RemoteOff)
        return;
    const bool off = Record::u8(buffer, 8) == 1;
    if (m_remoteOff && !off && !m_failed)
        m_starts++;
    m_remoteOff = off;
}

QByteArray SimEscalator::readRegisters(const QByteArray& buffer)
{
    // Bytes 6..11 hold the register numbers. No register number has a zero high
    // byte: a zero first byte is a first parameter left empty (the operators'
    // client asks for the operating data as ",$9C,$55"), and the numbers follow it.
    const int first = Record::u8(buffer, 6) == 0 && Record::u8(buffer, 7) != 0 ? 7 : 6;
    for (int i = 0; i < 3; ++i) {
        const quint16 number = big16(buffer, first + 2 * i);
        putBig16(m_registerReply, 4 * i, number);
        putBig16(m_registerReply, 4 * i + 2, registerValue(number));
    }
    QByteArray s = state();
    s.replace(2, RegisterReplySize, m_registerReply);
    return s;
}

quint16 SimEscalator::registerValue(quint16 number) const
{
    if (number == OperatingDataRegister)
        return operatingData();
    if (number < FirstErrorRegister || number >= FirstErrorRegister + ErrorRegisters || !m_failed)
        return 0;
    const int error = FailureErrors.at(m_failure);
    return error / 16 == number - FirstErrorRegister ? quint16(1 << (error % 16)) : 0;
}

quint16 SimEscalator::operatingData() const
{
    if (m_failed)
        return RemoteMode;
    if (m_remoteOff)
        return ReadyToStart | RemoteMode;
    return ReadyToStart | ContinuousOperation | AutomaticOperation | (m_config.up ? DirectionUp : DirectionDown) |
           RemoteMode | DeltaOperation;
}

} // namespace buscore
