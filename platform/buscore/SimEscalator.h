#pragma once

#include <QByteArray>

#include "platform/buscore/Scenario.h"

namespace buscore {

class SimBus;

// A simulated escalator: it runs in its direction, fails now and then and runs
// again once repaired; a remote off (function message) stops it until released.
// Its state is the 16-byte word the escalator reports.
//
// Its controller holds registers that a RegisterRead message asks for, three at
// a time: 40001..40018 the error bits of the current failure, 40021 the
// operating data. The answer is a state word whose bytes 2..13 carry the three
// registers and their values, each 16 bits, high byte first. An escalator of
// generic type 1 keeps the last answer there in every state word it sends, so
// that a report never reads as registers nobody asked for.
class SimEscalator
{
public:
    static constexpr quint16 FirstErrorRegister = 40001;
    static constexpr int ErrorRegisters = 18;
    static constexpr quint16 OperatingDataRegister = 40021;

    SimEscalator(const Scenario::Escalator& config, SimBus* bus);

    const Scenario::Escalator& config() const { return m_config; }
    quint16 lli() const { return m_config.lli; }

    void advance(int ms);
    QByteArray state() const;
    // A function message (the whole buffer): remote off stops the escalator and
    // its release starts it again.
    void functionMessage(const QByteArray& buffer);
    // The state word that answers a RegisterRead message (the whole buffer).
    QByteArray readRegisters(const QByteArray& buffer);
    quint16 registerValue(quint16 number) const;

private:
    bool keepsRegisterReply() const { return m_config.genericTyp == 1; }
    quint16 operatingData() const;

    Scenario::Escalator m_config;
    SimBus* m_bus;
    bool m_failed = false;
    bool m_remoteOff = false;
    qint64 m_repairAt = 0;
    int m_failure = 0; // code of the last failure, 0 none
    qint64 m_runMs = 0;
    quint16 m_starts = 1;
    QByteArray m_registerReply; // state bytes 2..13 of the last RegisterRead answer
};

} // namespace buscore
