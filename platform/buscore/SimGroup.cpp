/*
 * Runs a simulated group controller. Lit landing calls are kept as per-door bitmasks of group
 * floors, and each is handed to the cheapest member through placeLandingCall. Members report back
 * through landingServed and landingDropped: these turn a waiting destination into a car call or
 * pass the call to another member. Every lit or cleared call is announced with callChanged.
 * advance adds random passenger calls and, once per simulated second, sends members to free park
 * floors. Each hand-off to a lift subtracts that lift's offset from the group floor.
 */
#include "platform/buscore/SimGroup.h"

#include <cmath>

#include "platform/buscore/Record.h"
#include "platform/buscore/SimBus.h"
#include "platform/buscore/SimLift.h"
#include "platform/buscore/SimRandom.h"
#include "shared/BusIds.h"

namespace buscore {

namespace {
// One bit per group floor in a 64-bit mask, so group floors must stay below 64.
quint64 bit(int floor)
{
    return quint64(1) << floor;
}
} // namespace

SimGroup::SimGroup(const Scenario::Group& config, SimBus* bus)
    : m_config(config), m_bus(bus), m_mode(config.groupMode), m_parkFloors(config.parkFloors)
{
}

SimLift* SimGroup::member(int letter) const
{
    for (SimLift* lift : m_members)
        if (lift->config().letter == letter)
            return lift;
    return nullptr;
}

void SimGroup::event(int floor, bool up, int door, bool on)
{
    // Bit 15 is set, the floor sits in bits 8..13, the door is bit 0 or 1, up is bit 3 and lit is
    // bit 5. Example: floor 5, up, door 1, on gives 0x8000|0x0500|0x02|0x08|0x20 = 0x852A.
    quint16 flags = 0x8000 | quint16((floor & 0x3F) << 8) | quint16(1 << door) | quint16((up ? 1 : 0) << 3) |
                    quint16((on ? 1 : 0) << 5);
    m_bus->callChanged(lli(), flags);
}

SimLift* SimGroup::choose(int floor, bool up, int door, SimLift* except) const
{
    // Candidates must take landing calls, have the floor in range and served at that door, and not
    // sit at the end of their shaft in the call's direction. The lowest landingCost wins, and ties
    // keep the earlier member. The result is nullptr when none qualifies.
    SimLift* best = nullptr;
    double bestCost = 1e18;
    for (SimLift* lift : m_members) {
        if (lift == except || !lift->servesLandingCalls())
            continue;
        const int local = floor - lift->config().offset;
        if (local < 0 || local >= lift->floorCount() || !lift->servesFloor(local, door))
            continue;
        // An up call on a member's own top floor, or a down call on its bottom floor, cannot be
        // served by that member even when the group has more floors.
        if ((up && local == lift->floorCount() - 1) || (!up && local == 0))
            continue;
        const double cost = lift->landingCost(local, up);
        if (cost < bestCost) {
            bestCost = cost;
            best = lift;
        }
    }
    return best;
}

bool SimGroup::assign(SimLift* lift, int floor, bool up, int door, bool passenger)
{
    // The assignment is recorded only if the lift accepts the call in its local floor numbers; a
    // null lift fails.
    if (!lift || !lift->placeLandingCall(floor - lift->config().offset, up, door, passenger))
        return false;
    m_assigned.insert(key(floor, up, door), lift);
    return true;
}

bool SimGroup::placeLanding(int floor, bool up, int door, bool passenger, SimLift* preferred)
{
    // Rejects floors out of range, doors other than 0 and 1, impossible directions at the group's
    // ends, and locked landings.
    if (floor < 0 || floor >= floorCount() || door < 0 || door > 1)
        return false;
    if ((up && floor == floorCount() - 1) || (!up && floor == 0))
        return false;
    if (m_lock[door] & bit(floor))
        return false;
    auto& mask = up ? m_up[door] : m_down[door];
    // An already lit call counts as placed and is not assigned a second time.
    if (mask & bit(floor))
        return true;
    // A preferred lift, passed by destinationCall, is used only if it takes landing calls;
    // otherwise the cheapest member is chosen.
    SimLift* lift = preferred && preferred->servesLandingCalls() ? preferred : choose(floor, up, door, nullptr);
    mask |= bit(floor); // lit first: a member that serves the floor at once reports it served
    event(floor, up, door, true);
    // When no member accepts, the call goes out again, so an off event follows the on event.
    if (!assign(lift, floor, up, door, passenger)) {
        clearLanding(floor, up, door);
        return false;
    }
    return true;
}

void SimGroup::clearLanding(int floor, bool up, int door)
{
    // The assignment and any waiting destination are dropped even when the call is not lit. The
    // off event is sent only if the bit was set, so a second clear reports nothing.
    auto& mask = up ? m_up[door] : m_down[door];
    m_assigned.remove(key(floor, up, door));
    m_destinations.remove(key(floor, up, door));
    if (!(mask & bit(floor)))
        return;
    mask &= ~bit(floor);
    event(floor, up, door, false);
}

void SimGroup::landingServed(SimLift* lift, int localFloor, bool up, int door)
{
    const int floor = localFloor + lift->config().offset;
    const int k = key(floor, up, door);
    // A destination stored by destinationCall becomes a car call on the lift that served the
    // landing, in that lift's floor numbers, before the landing is cleared.
    if (m_destinations.contains(k)) {
        const QPair<int, int> dest = m_destinations.value(k);
        lift->placeCarCall(dest.first - lift->config().offset, dest.second);
    }
    clearLanding(floor, up, door);
}

void SimGroup::landingDropped(SimLift* lift, int localFloor, bool up, int door)
{
    const int floor = localFloor + lift->config().offset;
    const int k = key(floor, up, door);
    const auto& mask = up ? m_up[door] : m_down[door];
    // Ignored unless the call is still lit and assigned to this very lift, so a report from a
    // former assignee cannot take the call from its new owner.
    if (!(mask & bit(floor)) || m_assigned.value(k) != lift)
        return;
    m_assigned.remove(k);
    // Another member takes the call over; without one it goes out.
    if (!assign(choose(floor, up, door, lift), floor, up, door, false))
        clearLanding(floor, up, door);
}

void SimGroup::callMessage(const QByteArray& b)
{
    // Bit 7 of byte 6 marks a landing call and its low six bits give the floor. In byte 7, bits
    // 0..1 are the door, bits 3..4 the direction (0x08 up, 0x18 either) and bit 5 means place;
    // clear means cancel.
    const int b6 = Record::u8(b, 6);
    const int b7 = Record::u8(b, 7);
    if (!(b6 & 0x80))
        return; // a group has no car: car calls go to the lifts
    const int floor = b6 & 0x3F;
    const int door = b7 & 3;
    bool up = (b7 & 0x18) == 0x08;
    // Direction "either" becomes up except on the top floor: with 10 floors, floor 9 becomes a
    // down call.
    if ((b7 & 0x18) == 0x18)
        up = floor < floorCount() - 1;
    if (b7 & 0x20) {
        placeLanding(floor, up, door, false);
        return;
    }
    // The assignee is read before clearLanding removes it, so that lift can still be told to
    // cancel.
    SimLift* lift = m_assigned.value(key(floor, up, door));
    clearLanding(floor, up, door);
    if (lift)
        lift->cancelCall(false, floor - lift->config().offset, up, door);
}

void SimGroup::floorLockMessage(const QByteArray& b)
{
    // Byte 6 is 1 to lock, byte 7 is the floor, byte 8 is 1 for landing calls (else car calls),
    // and a nonzero byte 9 means side B.
    const bool lock = Record::u8(b, 6) == 1;
    const int floor = Record::u8(b, 7);
    const bool landing = Record::u8(b, 8) == 1;
    const int side = Record::u8(b, 9) == 0 ? 0 : 1;
    if (floor >= floorCount())
        return;
    if (!landing) {
        // Car-call locks are the lifts' own: every member that serves the floor gets it.
        for (SimLift* lift : m_members) {
            const int local = floor - lift->config().offset;
            if (local < 0 || local >= lift->floorCount())
                continue;
            // Each member gets its own copy with the floor rewritten to its local number; members
            // without that floor are skipped.
            QByteArray own = b;
            Record::putU8(own, 7, local);
            lift->floorLockMessage(own);
        }
        return;
    }
    // Unlocking only clears the bit; calls cancelled by the lock are not restored.
    if (!lock) {
        m_lock[side] &= ~bit(floor);
        return;
    }
    m_lock[side] |= bit(floor);
    // Locking a landing drops both lit directions at that side and tells their lifts to cancel.
    for (bool up : {true, false}) {
        SimLift* lift = m_assigned.value(key(floor, up, side));
        clearLanding(floor, up, side);
        if (lift)
            lift->cancelCall(false, floor - lift->config().offset, up, side);
    }
}

void SimGroup::functionMessage(const QByteArray& b)
{
    // Byte 6 selects members by one bit per lift letter; 0 addresses the group itself or all
    // members.
    const int controllers = Record::u8(b, 6);
    const int code = Record::u8(b, 7);
    if (controllers == 0 && code == BusFunction::GroupMode) {
        if (Record::u8(b, 8) == 1)
            m_mode = Record::u8(b, 9);
        return;
    }
    if (controllers == 0 && code == BusFunction::ParkFloors) {
        // Byte 8 is the action: 2 clears the list, 0 removes the floor, 1 adds it if it is in
        // range, not yet listed and fewer than 8 are listed. Other values are ignored.
        const int state = Record::u8(b, 8);
        const int floor = Record::u8(b, 9);
        if (state == 2)
            m_parkFloors.clear();
        else if (state == 0)
            m_parkFloors.removeAll(floor);
        else if (state == 1 && floor < floorCount() && !m_parkFloors.contains(floor) && m_parkFloors.size() < 8)
            m_parkFloors.append(floor);
        return;
    }
    // Lift functions through the group: to the members named by the controller bits, all when none is named.
    for (SimLift* lift : m_members)
        if (controllers == 0 || (controllers >> lift->config().letter & 1))
            lift->functionMessage(b);
}

int SimGroup::destinationCall(const QByteArray& b, int* code)
{
    // Nonzero side bytes map to side 1. Byte 11 names a preselected member by letter.
    const int floor = Record::u8(b, 6);
    const int side = Record::u8(b, 7) == 0 ? 0 : 1;
    const int dest = Record::u8(b, 8);
    const int destSide = Record::u8(b, 9) == 0 ? 0 : 1;
    const int preselected = Record::u8(b, 11);
    // Reject codes: 1 unknown floor, 2 destination is the floor itself, 3 floor locked, 4 no lift.
    if (floor >= floorCount() || dest >= floorCount()) {
        *code = 1;
        return 255;
    }
    if (floor == dest) {
        *code = 2;
        return 255;
    }
    if (m_lock[side] & bit(floor)) {
        *code = 3;
        return 255;
    }
    // The direction follows from the destination: from floor 2 to floor 7 is an up call.
    const bool up = dest > floor;
    // The preselected lift is kept only if it takes landing calls, has both floors in range and
    // serves the floor at that side. An unknown letter yields nullptr.
    SimLift* lift = member(preselected);
    if (lift) {
        const int local = floor - lift->config().offset;
        const int localDest = dest - lift->config().offset;
        if (!lift->servesLandingCalls() || local < 0 || local >= lift->floorCount() || localDest < 0 ||
            localDest >= lift->floorCount() || !lift->servesFloor(local, side))
            lift = nullptr;
    }
    if (!lift) {
        // choose checks only the boarding floor, so the destination is checked against the chosen
        // lift's range here.
        lift = choose(floor, up, side, nullptr);
        if (lift) {
            const int localDest = dest - lift->config().offset;
            if (localDest < 0 || localDest >= lift->floorCount())
                lift = nullptr;
        }
    }
    // placeLanding also returns true for a call that is already lit, and that call may belong to
    // another member.
    if (!lift || !placeLanding(floor, up, side, false, lift)) {
        *code = 4;
        return 255;
    }
    // With no assignee left, the lift served the landing at once and landingServed has cleared it,
    // so the car call is placed directly. Otherwise the destination waits for landingServed,
    // keeping only the latest one per landing call, and the reply names the real assignee.
    SimLift* taken = m_assigned.value(key(floor, up, side));
    if (!taken) { // served on the spot: the passenger boards at once
        lift->placeCarCall(dest - lift->config().offset, destSide);
    } else {
        m_destinations.insert(key(floor, up, side), qMakePair(dest, destSide));
        lift = taken;
    }
    *code = 0;
    return lift->config().letter;
}

void SimGroup::reset()
{
    // Cancels every lit landing call at both doors and tells the assigned lifts; locks, mode and
    // park floors stay as they are.
    for (int door = 0; door < 2; ++door) {
        for (int floor = 0; floor < floorCount(); ++floor) {
            for (bool up : {true, false}) {
                if (!((up ? m_up[door] : m_down[door]) & bit(floor)))
                    continue;
                SimLift* lift = m_assigned.value(key(floor, up, door));
                clearLanding(floor, up, door);
                if (lift)
                    lift->cancelCall(false, floor - lift->config().offset, up, door);
            }
        }
    }
}

void SimGroup::park()
{
    QList<int> targets;
    // Mode 1 puts the main floor ahead of the configured park floors; duplicates are dropped.
    if (m_mode == 1)
        targets.append(m_config.mainFloor);
    for (int p : std::as_const(m_parkFloors))
        if (!targets.contains(p))
            targets.append(p);
    for (int target : std::as_const(targets)) {
        // A park floor is taken by a lift standing there or on its way to park there.
        bool taken = false;
        for (SimLift* lift : std::as_const(m_members)) {
            const int offset = lift->config().offset;
            // Both positions are compared as group floors; a parkTarget below 0 means none.
            taken = taken || lift->currentFloor() + offset == target ||
                    (lift->parkTarget() >= 0 && lift->parkTarget() + offset == target);
        }
        if (taken)
            continue;
        SimLift* best = nullptr;
        int bestDistance = 1 << 30;
        for (SimLift* lift : std::as_const(m_members)) {
            const int local = target - lift->config().offset;
            if (local < 0 || local >= lift->floorCount() || !lift->groupParkCandidate())
                continue;
            // The nearest eligible member by floor count wins, and ties keep the earlier member.
            const int distance = std::abs(lift->currentFloor() - local);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = lift;
            }
        }
        if (best)
            best->parkAt(target - best->config().offset);
    }
}

void SimGroup::advance(int ms)
{
    SimRandom& rnd = m_bus->random();
    // traffic is a rate per hour; perHour decides whether a passenger arrives in this step.
    if (rnd.perHour(m_config.traffic, ms)) {
        const int floor = rnd.between(0, floorCount() - 1);
        // Floor 0 always calls up and the top floor always down; other floors pick at random.
        const bool up = floor == 0 || (floor < floorCount() - 1 && rnd.chance(0.5));
        // Uses door A when bit 0 of that floor's doorProg is set, otherwise door B.
        const int door = (m_config.floors.at(floor).doorProg & 1) ? 0 : 1;
        placeLanding(floor, up, door, true);
    }
    m_parkCheckMs += ms;
    if (m_parkCheckMs >= 1000) {
        // Resetting to 0 drops any time past 1000 ms, so checks run at least one simulated second
        // apart.
        m_parkCheckMs = 0;
        park();
    }
}

QByteArray SimGroup::groupMode() const
{
    // Byte 0 holds the member count and byte 3 the mode. Bytes 4..11 hold up to 8 park floors,
    // each with bit 7 set and the floor in six bits; bytes 1..2 stay zero.
    QByteArray p(12, '\0');
    Record::putU8(p, 0, m_members.size());
    Record::putU8(p, 3, m_mode);
    for (int i = 0; i < m_parkFloors.size() && i < 8; ++i)
        Record::putU8(p, 4 + i, 0x80 | (m_parkFloors.at(i) & 0x3F));
    return p;
}

QByteArray SimGroup::floorLocks() const
{
    // Byte 0 is 1, followed by the landing locks of side A and side B as 64-bit masks.
    QByteArray p(17, '\0');
    Record::putU8(p, 0, 1);
    Record::putU64(p, 1, m_lock[0]);
    Record::putU64(p, 9, m_lock[1]);
    return p;
}

QByteArray SimGroup::callMask(int job) const
{
    // a group controller keeps no car calls
    return Record::callMask(job, {}, m_up, m_down);
}

} // namespace buscore
