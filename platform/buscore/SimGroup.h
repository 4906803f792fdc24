#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>

#include <array>

#include "platform/buscore/Scenario.h"

namespace buscore {

class SimBus;
class SimLift;

// A simulated group controller: it lights the landing calls of its floors, hands
// each one to the member that can serve it soonest, keeps the group's traffic
// mode, park floors and landing-call locks, and answers destination calls.
// Floors are group floors (a member's floor plus the member's offset).
class SimGroup
{
public:
    SimGroup(const Scenario::Group& config, SimBus* bus);

    const Scenario::Group& config() const { return m_config; }
    quint16 lli() const { return m_config.lli; }
    int floorCount() const { return int(m_config.floors.size()); }
    void addMember(SimLift* lift) { m_members.append(lift); }
    const QList<SimLift*>& members() const { return m_members; }
    SimLift* member(int letter) const;

    void advance(int ms);

    void callMessage(const QByteArray& buffer);      // Call
    void floorLockMessage(const QByteArray& buffer); // FloorLock
    void functionMessage(const QByteArray& buffer);  // Function
    // DestCall: the letter of the lift that takes the call, or 255 with a reject code.
    int destinationCall(const QByteArray& buffer, int* code);
    void reset();

    // Reports of the members about the landing calls handed to them.
    void landingServed(SimLift* lift, int floor, bool up, int door);
    void landingDropped(SimLift* lift, int floor, bool up, int door);

    QByteArray groupMode() const;  // GroupMode
    QByteArray floorLocks() const; // FloorLockState
    QByteArray callMask(int job) const;

private:
    static int key(int floor, bool up, int door) { return floor * 4 + (up ? 2 : 0) + door; }
    bool placeLanding(int floor, bool up, int door, bool passenger, SimLift* preferred = nullptr);
    SimLift* choose(int floor, bool up, int door, SimLift* except) const;
    bool assign(SimLift* lift, int floor, bool up, int door, bool passenger);
    void clearLanding(int floor, bool up, int door);
    void event(int floor, bool up, int door, bool on);
    void park();

    Scenario::Group m_config;
    SimBus* m_bus;
    QList<SimLift*> m_members;
    std::array<quint64, 2> m_up{};
    std::array<quint64, 2> m_down{};
    std::array<quint64, 2> m_lock{};
    QMap<int, SimLift*> m_assigned;
    QMap<int, QPair<int, int>> m_destinations; // landing call -> destination floor and side
    int m_mode = 0;
    QList<int> m_parkFloors;
    int m_parkCheckMs = 0;
};

} // namespace buscore
