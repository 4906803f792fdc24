/*
 * Simulates one lift car on a simulated bus. Calls are per-door floor bitmasks, the car moves in
 * millimetres under an acceleration limit, and each door runs a timed phase machine. The operating
 * mode is derived from faults, the configuration and bus function messages. advance(ms) drives
 * everything: fault and emergency timers, updateMode, doorStep, then either driveStep, serving the
 * floor the car stands at, or choosing a new target. Calls arrive through callMessage,
 * placeCarCall, placeLandingCall and destinationCall, and serve() clears them on arrival,
 * reporting each change through callEvent and opening the doors. brief, doors, car, status and the
 * other state words pack the same fields into byte arrays through Record.
 */
#include "platform/buscore/SimLift.h"

#include <cmath>

#include "platform/buscore/Record.h"
#include "platform/buscore/SimBus.h"
#include "platform/buscore/SimGroup.h"
#include "platform/buscore/SimRandom.h"
#include "shared/BusIds.h"

namespace buscore {

namespace {

// The car counts as level when it is within 3 mm of its nearest floor. inLevel, car() and the
// "floor still ahead" test in driveStep all rely on this.
constexpr double LevelTolerance = 3.0; // mm
// In this file the door zone only sets bit 0x40 of car(); openDoors does not consult it.
constexpr double DoorZone = 150.0;     // mm around a floor in which doors may open
// driveStep never lets the speed fall below this. Otherwise sqrt(2·a·dist) would approach zero
// near the floor and the last millimetres would take ever longer.
constexpr double CreepSpeed = 80.0;    // mm/s, the least speed while levelling in
// status() reports the car light as off once the car has stood idle this long with closed doors
// and no calls.
constexpr int CarLightOffMs = 120000;  // an idle car switches its light off
// This is the least spacing between two drive-curve records in driveStep.
constexpr int CurveRecordMs = 250;

// The call and lock masks use one bit per floor in a quint64, so floors run 0..63.
quint64 bit(int floor)
{
    return quint64(1) << floor;
}

// Packs floor, direction and door into one map key. For example, floor 5, up, door 1 gives 5*4+2+1
// = 23. Keys stay distinct only for doors 0 and 1.
int destinationKey(int floor, bool up, int door)
{
    return floor * 4 + (up ? 2 : 0) + door;
}

// Operating modes: 0 normal, 1 system stop, 2 emergency halt, 3 inspection, 4 homing,
// 5 LSU, 6 fire, 7 fireman, 8 overload, 9 full load, 10 lift off, 11 car priority,
// 12 landing priority, 13 landing calls off, 14 calibration, 15 evacuation.
bool modeServesCarCalls(int mode)
{
    // Car calls are taken in normal, full load, car priority, landing priority and
    // landing-calls-off.
    return mode == 0 || mode == 9 || mode == 11 || mode == 12 || mode == 13;
}

// Landing calls are taken only in normal and landing priority modes.
bool modeServesLandingCalls(int mode)
{
    return mode == 0 || mode == 12;
}

// Same as the car-call modes plus 15. An evacuating car therefore still drives to its evacuation
// floor even though it accepts no calls.
bool modeDrives(int mode)
{
    return mode == 0 || mode == 9 || mode == 11 || mode == 12 || mode == 13 || mode == 15;
}

} // namespace

// The car starts standing exactly at startFloor, with one statistics record per floor. updateMode
// sets the first mode; the bus hears about mode changes only once m_lastMode is non-negative.
SimLift::SimLift(const Scenario::Lift& config, SimBus* bus) : m_config(config), m_bus(bus)
{
    m_pos = floorPos(m_config.startFloor);
    m_lastFloor = m_config.startFloor;
    m_load = 0;
    m_floorStats.resize(floorCount());
    m_idleSince = 0;
    updateMode();
}

// ---------------------------------------------------------------- helpers

bool SimLift::doorsClosed() const
{
    // Only doors 0 and 1 are checked; both must be fully closed.
    return m_doors[0].phase == DoorPhase::Closed && m_doors[1].phase == DoorPhase::Closed;
}

bool SimLift::inLevel() const
{
    // Level is measured against the nearest floor, so a car far between floors is level nowhere.
    const int f = currentFloor();
    return std::abs(m_pos - floorPos(f)) <= LevelTolerance;
}

// Returns the floor nearest to the car by position. Ties go to the lower floor because the
// comparison is strict: exactly midway between floors 2 and 3 gives 2.
int SimLift::currentFloor() const
{
    int best = 0;
    double bestDist = 1e18;
    for (int f = 0; f < floorCount(); ++f) {
        const double d = std::abs(floorPos(f) - m_pos);
        if (d < bestDist) {
            bestDist = d;
            best = f;
        }
    }
    return best;
}

int SimLift::travelDirection() const
{
    // Direction code used in the state words: 1 up, 0 down, 2 none.
    return m_dir > 0 ? 1 : m_dir < 0 ? 0 : 2;
}

bool SimLift::doorAt(int floor, int door) const
{
    // Reads the door bit of the floor's doorProg. Floors or doors outside the configuration have
    // no door.
    if (floor < 0 || floor >= floorCount() || door < 0 || door >= m_config.doors)
        return false;
    return (m_config.floors.at(floor).doorProg >> door) & 1;
}

bool SimLift::anyCall(int floor) const
{
    return anyCar(floor) || anyUp(floor) || anyDown(floor);
}

bool SimLift::hasCalls() const
{
    // True when any of the six masks (car, up, down for each of the two doors) has a bit set.
    return (m_car[0] | m_car[1] | m_up[0] | m_up[1] | m_down[0] | m_down[1]) != 0;
}

bool SimLift::callsBeyond(int floor, int dir) const
{
    // Merges all call masks. For up it shifts the floor and everything below away; for down it
    // keeps only the bits below the floor. With calls at floors 0 and 5 and floor 3: up gives
    // all>>4 = 0b10, down gives all & 0b111 = 1, so both are true.
    const quint64 all = m_car[0] | m_car[1] | m_up[0] | m_up[1] | m_down[0] | m_down[1];
    if (dir > 0)
        return floor < 63 && (all >> (floor + 1)) != 0;
    if (dir < 0)
        return floor > 0 && (all & (bit(floor) - 1)) != 0;
    return false;
}

bool SimLift::acceptsCarCalls() const
{
    // Car calls need a serving mode, no remote switch-off and no active evacuation.
    return modeServesCarCalls(m_mode) && !m_remoteOff && m_evac == 0;
}

bool SimLift::acceptsLandingCalls() const
{
    // Landing calls are also refused while a priority (VIP) drive is on.
    return modeServesLandingCalls(m_mode) && !m_vip && m_evac == 0 && !m_remoteOff;
}

bool SimLift::servesLandingCalls() const
{
    return acceptsLandingCalls();
}

bool SimLift::servesFloor(int floor, int door) const
{
    return doorAt(floor, door);
}

bool SimLift::mayDrive() const
{
    return modeDrives(m_mode) && !m_driveBlocked;
}

bool SimLift::groupParkCandidate() const
{
    // A group may park this car only if it has stood idle, empty, closed and level, without its
    // own park target, for at least parkAfterMs since the last call or door close.
    return acceptsLandingCalls() && !hasCalls() && !m_driving && doorsClosed() && m_parkTarget < 0 &&
           m_bus->now() - m_idleSince >= m_config.parkAfterMs;
}

void SimLift::parkAt(int floor)
{
    // A request for the floor the car is already parked at is ignored. Any other valid floor
    // becomes the park target, which specialTarget then drives to.
    if (floor >= 0 && floor < floorCount() && !(m_parked && floor == currentFloor()))
        m_parkTarget = floor;
}

double SimLift::landingCost(int floor, bool up) const
{
    // Estimated seconds until the car could be at the floor: distance over speed,
    // plus a stop penalty for every call it has to serve first and a turn penalty
    // when it travels away from the call.
    const double distance = std::abs(floorPos(floor) - m_pos);
    // Speed is in mm/s, as in driveStep, so this term is in seconds.
    double cost = distance / m_config.speed;
    // Every floor with any call counts as a stop, whether or not it lies on the way.
    int stops = 0;
    for (int f = 0; f < floorCount(); ++f)
        stops += anyCall(f) ? 1 : 0;
    cost += stops * 10.0;
    const int here = currentFloor();
    // Example: 6000 mm at 1000 mm/s is 6 s. Two floors with calls add 20. Travelling up towards a
    // down call adds another 20, for 46 in total.
    if (m_dir > 0 && (floor < here || !up))
        cost += 20.0;
    if (m_dir < 0 && (floor > here || up))
        cost += 20.0;
    // Open doors add a small delay before the car could leave.
    if (!doorsClosed())
        cost += 3.0;
    return cost;
}

// ---------------------------------------------------------------- calls

void SimLift::callEvent(bool car, int floor, int door, int dir, bool on)
{
    // Bus flag word: bit 15 landing or bit 14 car, floor in bits 8-13, door bit 0 or 1, landing
    // direction in bits 3-4, set flag in bit 5. Example: landing up at floor 4, door 0, on gives
    // 0x8000|0x0400|0x01|0x08|0x20 = 0x8429.
    quint16 flags = car ? 0x4000 : 0x8000;
    flags |= quint16((floor & 0x3F) << 8);
    flags |= quint16(1 << door);
    if (!car)
        flags |= quint16((dir & 3) << 3);
    flags |= quint16((on ? 1 : 0) << 5);
    // Every set or clear goes to callChanged; only new calls also go to callRegistered.
    m_bus->callChanged(lli(), flags);
    if (on)
        m_bus->callRegistered(lli(), floor, flags);
    // This detail record (kind 2) uses its own layout.
    if (m_recorder.records(SimRecorder::Detail)) {
        // Bus message record of the call as the controller logged it: module "LONbus", LON_IDR / LON_ADR.
        QByteArray body(5, '\0');
        Record::putU8(body, 0, 2);
        Record::putU16(body, 1, car ? 0x8001 : 0x8007);
        Record::putU8(body, 3, floor);
        // Byte 4 holds bit 7 on/off, bits 0-1 door and bits 2-3 direction; this is a different
        // packing from the flag word above.
        Record::putU8(body, 4, (on ? 0x80 : 0) | (door & 3) | (dir & 3) << 2);
        recordDetail(2, body);
    }
    // Statistics count only calls being placed, never clears.
    if (on && m_recorder.records(SimRecorder::Statistic))
        recordStatistic(car ? StatsCarCall : StatsLandingCall, quint8(floor), quint8((1 << door) | (dir & 3) << 3));
}

// Returns false for an invalid floor or door, a floor without that door, a mode that refuses car
// calls or a locked floor. A call that already exists returns true without any event or statistic.
bool SimLift::placeCarCall(int floor, int door)
{
    if (floor < 0 || floor >= floorCount() || door < 0 || door > 1 || !doorAt(floor, door))
        return false;
    if (!acceptsCarCalls() || (m_lockCar[door] & bit(floor)))
        return false;
    if (m_car[door] & bit(floor))
        return true;
    m_car[door] |= bit(floor);
    // A new call ends parking and restarts the idle timer, so parking or the car-light timeout
    // starts over.
    m_parkTarget = -1;
    m_parked = false;
    m_idleSince = m_bus->now();
    // Hour of the simulated day. For example, 45,000,000 ms gives 12.
    const int hour = int(m_bus->msOfDay(lli()) / 3600000) % 24;
    m_floorStats[floor].car[hour]++;
    callEvent(true, floor, door, 2, true);
    return true;
}

bool SimLift::placeLandingCall(int floor, bool up, int door, bool passenger)
{
    if (floor < 0 || floor >= floorCount() || door < 0 || door > 1 || !doorAt(floor, door))
        return false;
    // No up call at the top floor and no down call at the bottom floor.
    if ((up && floor == floorCount() - 1) || (!up && floor == 0))
        return false;
    if (!acceptsLandingCalls() || (m_lockLanding[door] & bit(floor)))
        return false;
    auto& mask = up ? m_up[door] : m_down[door];
    // The passenger flag is set even for an existing call, so board() later invents a destination
    // for it.
    if (passenger)
        (up ? m_passengerUp : m_passengerDown) |= bit(floor);
    if (mask & bit(floor))
        return true;
    mask |= bit(floor);
    (up ? m_upSince : m_downSince)[floor] = m_bus->now();
    m_parkTarget = -1;
    m_parked = false;
    m_idleSince = m_bus->now();
    const int hour = int(m_bus->msOfDay(lli()) / 3600000) % 24;
    (up ? m_floorStats[floor].up : m_floorStats[floor].down)[hour]++;
    callEvent(false, floor, door, up ? 1 : 0, true);
    return true;
}

// Returns the lift letter on success, or 255 with the reject code in *code.
int SimLift::destinationCall(int floor, int door, int dest, int destDoor, int* code)
{
    // Reject codes: 1 unknown floor, 2 destination is the floor itself, 3 floor locked, 4 not served.
    *code = 0;
    if (floor >= floorCount() || dest >= floorCount())
        *code = 1;
    else if (floor == dest)
        *code = 2;
    else if (m_lockLanding[door] & bit(floor))
        *code = 3;
    else if (!placeLandingCall(floor, dest > floor, door, !m_config.destMemory))
        *code = 4;
    if (*code != 0)
        return 255;
    // Without a destination memory the passenger chooses a floor on boarding.
    if (m_config.destMemory)
        m_destinations.insert(destinationKey(floor, dest > floor, door), qMakePair(dest, destDoor));
    return m_config.letter;
}

// Called from serve() when a landing call is cleared. It turns the stored destination into a car
// call and adds one person to the load, capped at 12.
void SimLift::takeDestination(int floor, bool up, int door)
{
    const auto it = m_destinations.constFind(destinationKey(floor, up, door));
    if (it == m_destinations.constEnd())
        return;
    const auto [dest, destDoor] = *it;
    m_destinations.erase(it);
    m_load = qMin(12, m_load + 1);
    // If the destination floor lacks the requested door, the other door is used; placeCarCall may
    // still refuse the call.
    placeCarCall(dest, doorAt(dest, destDoor) ? destDoor : 1 - destDoor);
}

// Clearing a call that is not set does nothing, so no duplicate events are sent.
void SimLift::cancelCall(bool car, int floor, bool up, int door)
{
    if (floor < 0 || floor >= floorCount() || door < 0 || door > 1)
        return;
    auto& mask = car ? m_car[door] : up ? m_up[door] : m_down[door];
    if (!(mask & bit(floor)))
        return;
    mask &= ~bit(floor);
    // A cancelled landing call also loses its stored destination and is reported back to the
    // group.
    if (!car)
        m_destinations.remove(destinationKey(floor, up, door));
    callEvent(car, floor, door, car ? 2 : up ? 1 : 0, false);
    if (!car && m_group)
        m_group->landingDropped(this, floor, up, door);
}

void SimLift::dropLandingCalls()
{
    // Both doors are swept because each door has its own masks.
    for (int door = 0; door < 2; ++door) {
        for (int f = 0; f < floorCount(); ++f) {
            if (m_up[door] & bit(f))
                cancelCall(false, f, true, door);
            if (m_down[door] & bit(f))
                cancelCall(false, f, false, door);
        }
    }
    // Passenger flags go too, so no later boarding creates car calls from dropped calls.
    m_passengerUp = m_passengerDown = 0;
}

void SimLift::dropAllCalls()
{
    dropLandingCalls();
    // Landing calls are dropped first, then car calls, each through cancelCall so every clear is
    // reported.
    for (int door = 0; door < 2; ++door)
        for (int f = 0; f < floorCount(); ++f)
            if (m_car[door] & bit(f))
                cancelCall(true, f, false, door);
}

void SimLift::callMessage(const QByteArray& b)
{
    // Byte 6 holds the floor in bits 0-5, bit 6 for a car call and bit 7 for a landing call. Byte
    // 7 holds the door in bits 0-1, the direction in bits 3-4 and the set flag in bit 5.
    const int b6 = Record::u8(b, 6);
    const int b7 = Record::u8(b, 7);
    const int floor = b6 & 0x3F;
    const int door = b7 & 3;
    const bool set = b7 & 0x20;
    if (b6 & 0x40) {
        if (set)
            placeCarCall(floor, door);
        else
            cancelCall(true, floor, false, door);
    } else if (b6 & 0x80) {
        // Direction 0x08 means up and 0x18 means none; every other value is treated as down.
        bool up = (b7 & 0x18) == 0x08;
        // Example: with 10 floors, a directionless call at floor 5 becomes up, while one at floor
        // 9 becomes down.
        if ((b7 & 0x18) == 0x18) // a landing call without a direction takes the one the floor has
            up = floor < floorCount() - 1;
        if (set)
            placeLandingCall(floor, up, door, false);
        else
            cancelCall(false, floor, up, door);
    }
}

// Byte 6 is 1 to lock, byte 7 the floor, byte 8 is 1 for landing calls, and byte 9 picks the side
// (0, else 1).
void SimLift::floorLockMessage(const QByteArray& b)
{
    const bool lock = Record::u8(b, 6) == 1;
    const int floor = Record::u8(b, 7);
    const bool landing = Record::u8(b, 8) == 1;
    const int side = Record::u8(b, 9) == 0 ? 0 : 1;
    if (floor >= floorCount())
        return;
    auto& mask = landing ? m_lockLanding[side] : m_lockCar[side];
    if (lock) {
        mask |= bit(floor);
        // Calls of a locked floor go out.
        if (landing) {
            // Both directions of the floor are cleared. Unlocking later does not bring them back.
            cancelCall(false, floor, true, side);
            cancelCall(false, floor, false, side);
        } else {
            cancelCall(true, floor, false, side);
        }
    } else {
        mask &= ~bit(floor);
    }
}

void SimLift::functionMessage(const QByteArray& b)
{
    // Byte 7 selects the function and byte 8 is its on flag for most functions.
    const int code = Record::u8(b, 7);
    const bool on = Record::u8(b, 8) == 1;
    switch (code) {
    case BusFunction::ParkDrive: {
        // For a park drive, byte 8 is the floor rather than an on flag. The request is taken only
        // while the car may drive.
        const int floor = Record::u8(b, 8);
        if (floor < floorCount() && mayDrive()) {
            m_parkTarget = floor;
            m_parked = false;
        }
        break;
    }
    case BusFunction::RemoteOff:
        m_remoteOff = on;
        break;
    case BusFunction::Evacuation: {
        const bool standby = Record::u8(b, 9) == 1;
        // The floor in byte 12 is shifted by the configured offset and clamped into range. For
        // example, byte 3 with offset 1 gives floor 2.
        const int floor = qBound(0, int(Record::u8(b, 12)) - m_config.offset, floorCount() - 1);
        // m_evac codes: 0 none, 1 driving to the evacuation floor, 2 standby. serve() later sets 4
        // on arrival.
        if (!on) {
            m_evac = 0;
            m_evacFloor = -1;
        } else if (standby) {
            m_evac = 2;
            m_evacFloor = -1;
        } else {
            m_evac = 1;
            m_evacFloor = floor;
        }
        break;
    }
    case BusFunction::LandingCalls: // 1 = off
        m_landingCallsOff = on;
        break;
    case BusFunction::DoorLock:
        m_doorLock = on;
        break;
    case BusFunction::DriveBlocking: // after an evacuation
        m_driveBlocked = on;
        break;
    case BusFunction::PriorityDrive: { // (VIP) to a floor
        m_vip = on;
        const int floor = Record::u8(b, 9);
        m_vipFloor = on && floor < floorCount() ? floor : -1;
        // Dropping landing calls here is needed because updateMode returns early when the mode is
        // unchanged. A VIP switch alone does not change the mode, yet it stops the car accepting
        // landing calls.
        if (on)
            dropLandingCalls();
        break;
    }
    case BusFunction::CarCallPriority:
        m_carPriority = on;
        break;
    default:
        // Unknown functions skip updateMode entirely.
        return;
    }
    // Every handled function re-derives the mode, which can drop calls or cancel a park target.
    updateMode();
}

void SimLift::customMessage(const QByteArray& b)
{
    const int mode = Record::u8(b, 6);
    const int value = Record::u8(b, 7);
    // Byte 6 is the special mode and byte 7 is 1 to switch it on.
    int special = m_special;
    // Mode 1 (rescue drive) is started only by advance() after a fault; a message can only end it.
    if (mode == 1)
        special = m_special == 1 ? 0 : m_special; // rescue drive can only be ended
    else if (value == 1)
        special = mode;
    else if (m_special == mode)
        special = 0;
    // Only a real change resets the rescue timeout and is reported to the bus.
    if (special != m_special) {
        m_special = special;
        m_specialUntil = 0;
        m_bus->specialModeChanged(lli(), m_special, 0, 0);
    }
}

void SimLift::recordingJob(const QByteArray& payload)
{
    const int op = Record::u8(payload, 6);
    const quint32 ms = m_bus->msOfDay(lli());
    // A start or restart takes the filter from bytes 8-9 plus the current time and date.
    if (op == BusRecordingOp::Start || op == BusRecordingOp::Restart)
        m_recorder.start(Record::u16(payload, 8), op == BusRecordingOp::Restart, ms, m_bus->date(lli()));
    else if (op == BusRecordingOp::Stop)
        m_recorder.stop(ms);
}

void SimLift::clearStatistics()
{
    // The per-slot, per-state and per-floor statistics, cold starts and floors travelled are
    // zeroed. m_starts, m_drives, m_doorCycles and motor time are left as they are.
    m_drivesPerSlot.fill(0);
    m_stateSeconds.fill(0);
    m_stateMs.fill(0);
    m_stateEvents.fill(0);
    for (FloorStats& f : m_floorStats)
        f = FloorStats();
    m_coldStarts = 0;
    m_floorsTravelled = 0;
}

// ---------------------------------------------------------------- movement

int SimLift::specialTarget() const
{
    // Order of priority: evacuation floor, then levelling during other evacuation states, then
    // priority floor, then park target, then levelling after a stop.
    if (m_evac == 1)
        return m_evacFloor;
    // In standby (2) or after arrival (4), the car only levels in at its nearest floor if it
    // stands between floors.
    if (m_evac != 0)
        return inLevel() || m_driving ? -1 : currentFloor();
    if (m_vip && m_vipFloor >= 0)
        return m_vipFloor;
    if (m_parkTarget >= 0)
        return m_parkTarget;
    // A car left standing between floors (after a stop) levels in at the nearest floor.
    if (!m_driving && !inLevel())
        return currentFloor();
    return -1;
}

bool SimLift::stopWanted(int floor, int dir) const
{
    // A stop is wanted at a special target, at any car call, or at a landing call in the travel
    // direction.
    if (floor == specialTarget())
        return true;
    if (anyCar(floor))
        return true;
    if (dir > 0 && anyUp(floor))
        return true;
    if (dir < 0 && anyDown(floor))
        return true;
    // A landing call against the direction also stops the car when nothing lies beyond the floor,
    // which makes that floor the turning point. With dir 0, callsBeyond is false, so any landing
    // call counts.
    return !callsBeyond(floor, dir) && (anyUp(floor) || anyDown(floor));
}

int SimLift::chooseTarget()
{
    const int special = specialTarget();
    if (special >= 0)
        return special;
    if (!hasCalls())
        return -1;
    const int here = currentFloor();
    // Looks in one direction for the nearest car call or same-direction landing call. Failing
    // that, it takes the farthest opposite-direction landing call. Example: at floor 2 going up
    // with only down calls at 5 and 7, it returns 7.
    auto search = [&](int dir) -> int {
        if (dir > 0) {
            for (int f = here + 1; f < floorCount(); ++f)
                if (anyCar(f) || anyUp(f))
                    return f;
            for (int f = floorCount() - 1; f > here; --f)
                if (anyDown(f))
                    return f;
        } else {
            for (int f = here - 1; f >= 0; --f)
                if (anyCar(f) || anyDown(f))
                    return f;
            for (int f = 0; f < here; ++f)
                if (anyUp(f))
                    return f;
        }
        return -1;
    };
    // A call at the current floor wins, and advance() then serves it in place if the car is level.
    if (stopWanted(here, m_dir) || (m_dir == 0 && anyCall(here)))
        return here;
    // A moving car keeps its direction while anything lies ahead and reverses only when nothing
    // does.
    if (m_dir != 0) {
        const int ahead = search(m_dir);
        if (ahead >= 0)
            return ahead;
        return search(-m_dir);
    }
    const int up = search(1);
    const int down = search(-1);
    if (up < 0)
        return down;
    if (down < 0)
        return up;
    // When idle, the nearer of the two candidates by distance wins; a tie goes up.
    return std::abs(floorPos(up) - m_pos) <= std::abs(floorPos(down) - m_pos) ? up : down;
}

void SimLift::startDrive(int target)
{
    m_target = target;
    // The direction comes from the position, so a target on the nearest floor but not level still
    // starts a short drive.
    m_dir = floorPos(target) > m_pos ? 1 : -1;
    m_driving = true;
    m_driveMs = 0;
    m_starts++;
    m_parked = false;
    const quint32 ms = m_bus->msOfDay(lli());
    // Drives are counted in 5-minute slots, 288 per day. For example, ms 3,600,000 falls in slot
    // 12. Each drive is also counted at its departure floor for the hour.
    m_drivesPerSlot[(ms / 300000) % 288]++;
    m_floorStats[currentFloor()].drives[(ms / 3600000) % 24]++;
}

void SimLift::driveStep(int ms)
{
    const double dt = ms / 1000.0;
    const double a = m_config.accel;
    const int dir = m_dir;
    // The nearest floor ahead that the car can still brake for and that wants a stop. Time runs
    // in steps: a floor up to one step inside the braking distance is still reached.
    const double brake = m_speed * m_speed / (2.0 * a) - m_speed * dt;
    int stop = -1;
    int firstReachable = -1;
    // The loop walks floors in the travel direction from the far end behind the car. Floors behind
    // it or inside the braking distance are skipped, so the first one left is the nearest
    // reachable.
    for (int f = dir > 0 ? 0 : floorCount() - 1; f >= 0 && f<floorCount(); f += dir> 0 ? 1 : -1) {
        const double ahead = (floorPos(f) - m_pos) * dir;
        if (ahead < -LevelTolerance || ahead + 1.0 < brake)
            continue;
        if (firstReachable < 0)
            firstReachable = f;
        if (stopWanted(f, dir)) {
            stop = f;
            break;
        }
    }
    // If no floor ahead wants a stop, the car keeps its target while it is still ahead. Otherwise
    // it takes the nearest reachable floor, and as a last resort its nearest floor.
    if (stop < 0)
        stop = (m_target >= 0 && (floorPos(m_target) - m_pos) * dir >= -LevelTolerance) ? m_target : firstReachable;
    if (stop < 0)
        stop = currentFloor();
    m_target = stop;

    const double dist = std::abs(floorPos(stop) - m_pos);
    // The speed rises by a·dt up to the rated speed and is capped so the car can still brake over
    // the remaining distance. Example: 4 mm left at a = 500 gives sqrt(4000) ≈ 63 mm/s, raised to
    // CreepSpeed 80.
    double v = std::min(double(m_config.speed), m_speed + a * dt);
    v = std::min(v, std::sqrt(2.0 * a * dist));
    v = std::max(v, CreepSpeed);
    const double step = v * dt;
    m_driveMs += ms;
    m_motorMs += ms;
    // A step that would reach or pass the floor snaps the car onto it through arrive().
    if (step >= dist) {
        arrive(stop);
        return;
    }
    m_pos += dir * step;
    m_speed = v;
    const int f = currentFloor();
    // Passing several floors in one step adds all of them to the travelled count.
    if (f != m_lastFloor) {
        m_floorsTravelled += quint32(std::abs(f - m_lastFloor));
        m_lastFloor = f;
        recordFloorChange(f, dir, true);
    }
    if (m_recorder.records(SimRecorder::DriveCurve) && m_bus->now() - m_lastCurveRecord >= CurveRecordMs) {
        m_lastCurveRecord = m_bus->now();
        QByteArray body(6, '\0');
        // Drive curve record kind 31 holds the position in mm as u32 and the signed speed in mm/s
        // as s16.
        Record::putU32(body, 0, quint32(std::lround(m_pos)));
        Record::putU16(body, 4, quint16(qint16(std::lround(dir * m_speed))));
        m_recorder.add(31, m_bus->msOfDay(lli()), m_bus->date(lli()), body);
    }
}

void SimLift::arrive(int floor)
{
    // arrive() is also reached from advance() without a drive, for a call at the level floor. Only
    // a real drive counts as a drive and records the stop.
    const bool drove = m_driving;
    m_pos = floorPos(floor);
    m_speed = 0;
    m_driving = false;
    m_target = -1;
    if (floor != m_lastFloor) {
        m_floorsTravelled += quint32(std::abs(floor - m_lastFloor));
        m_lastFloor = floor;
    }
    if (drove) {
        m_drives++;
        recordFloorChange(floor, 0, false);
    }
    // The idle timer restarts on arrival, before serve() can open the doors.
    m_idleSince = m_bus->now();
    serve(floor);
}

void SimLift::board(int floor, bool up)
{
    // Boarding happens only at floors flagged as passenger calls, and the flag is used up here.
    quint64& passengers = up ? m_passengerUp : m_passengerDown;
    if (!(passengers & bit(floor)))
        return;
    passengers &= ~bit(floor);
    SimRandom& rnd = m_bus->random();
    // One to three people board, with the load capped at 12.
    m_load = qMin(12, m_load + rnd.between(1, 3));
    // The random destination lies beyond the floor in the travel direction. Door 0 is preferred
    // where the floor has it.
    const int dest = up ? rnd.between(floor + 1, floorCount() - 1) : rnd.between(0, floor - 1);
    if (dest != floor)
        placeCarCall(dest, doorAt(dest, 0) ? 0 : 1);
}

void SimLift::serve(int floor)
{
    int doors = 0;
    const qint64 now = m_bus->now();
    for (int door = 0; door < 2; ++door) {
        // Each car call cleared asks for that door to open. It also lets a random number of
        // people, from 1 up to the whole load, leave.
        if (m_car[door] & bit(floor)) {
            m_car[door] &= ~bit(floor);
            callEvent(true, floor, door, 2, false);
            doors |= 1 << door;
            if (m_load > 0)
                m_load = qMax(0, m_load - m_bus->random().between(1, m_load));
        }
    }
    // With no car calls left the car counts as empty.
    if (!(m_car[0] | m_car[1]))
        m_load = 0;

    // Landing calls: the one in the travel direction, or at the end of the run the other one.
    bool clearUp = false;
    bool clearDown = false;
    // Example: going up at floor 4 with only a down call there and nothing above, clearDown is set
    // and the car turns down.
    if (m_dir > 0) {
        clearUp = anyUp(floor);
        if (!clearUp && !callsBeyond(floor, 1) && anyDown(floor))
            clearDown = true;
    } else if (m_dir < 0) {
        clearDown = anyDown(floor);
        if (!clearDown && !callsBeyond(floor, -1) && anyUp(floor))
            clearUp = true;
    } else {
        clearUp = anyUp(floor);
        clearDown = !clearUp && anyDown(floor);
    }
    for (int door = 0; door < 2; ++door) {
        if (clearUp && (m_up[door] & bit(floor))) {
            m_up[door] &= ~bit(floor);
            // Wait times are summed in units of 100 ms since the call was placed.
            m_floorStats[floor].waitUp += quint32((now - m_upSince[floor]) / 100);
            callEvent(false, floor, door, 1, false);
            doors |= 1 << door;
            if (m_group)
                m_group->landingServed(this, floor, true, door);
            // The destination is taken only after the landing call is cleared, so the new car call
            // never targets a floor whose masks are being changed.
            takeDestination(floor, true, door);
        }
        if (clearDown && (m_down[door] & bit(floor))) {
            m_down[door] &= ~bit(floor);
            m_floorStats[floor].waitDown += quint32((now - m_downSince[floor]) / 100);
            callEvent(false, floor, door, 0, false);
            doors |= 1 << door;
            if (m_group)
                m_group->landingServed(this, floor, false, door);
            takeDestination(floor, false, door);
        }
    }
    // The cleared landing direction becomes the travel direction before passengers board and
    // choose floors.
    if (clearUp) {
        m_dir = 1;
        board(floor, true);
    } else if (clearDown) {
        m_dir = -1;
        board(floor, false);
    }

    // Targets of their own: evacuation floor, priority floor, park floor.
    if (m_evac == 1 && floor == m_evacFloor) {
        // Evacuation state 4 means the car has arrived; doorStep then holds the doors open.
        // Special targets request door 0, which openDoors can swap for door 1.
        m_evac = 4;
        doors |= 1;
    }
    if (m_vip && floor == m_vipFloor) {
        m_vipFloor = -1;
        doors |= 1;
    }
    if (m_parkTarget == floor) {
        m_parkTarget = -1;
        m_parked = true;
    }
    if (m_special == 1 && m_specialUntil > 0) // a rescue drive ends at the floor with open doors
        doors |= 1;
    // The direction is dropped only when no calls are left and no landing call was just answered
    // here.
    if (!hasCalls() && !clearUp && !clearDown)
        m_dir = 0;
    if (doors)
        openDoors(doors);
}

// ---------------------------------------------------------------- doors

void SimLift::setDoorState(int door, int state)
{
    Door& d = m_doors[door];
    // Repeating the current state records nothing. State codes used in this file: 1 closing, 2
    // opening, 3 open, 4 closed.
    if (d.state == state)
        return;
    if (m_recorder.records(SimRecorder::Detail)) {
        QByteArray body(3, '\0');
        Record::putU8(body, 0, door);
        Record::putU8(body, 1, d.state);
        Record::putU8(body, 2, state);
        // Detail record kind 6 holds the door, the old state and the new state, captured before
        // the stored state changes.
        recordDetail(6, body);
    }
    d.state = state;
    if (m_recorder.records(SimRecorder::Statistic)) {
        // The controller's door byte: door A in bits 0-2, B in bits 3-5; door C has a byte of its own.
        recordStatistic(StatsDoor, quint8((m_doors[0].state & 7) | (m_doors[1].state & 7) << 3), 0);
    }
}

void SimLift::openDoors(int mask)
{
    // While doors are locked no door opens at all.
    if (m_doorLock)
        return;
    const int floor = currentFloor();
    int usable = 0;
    for (int door = 0; door < m_config.doors; ++door)
        if ((mask >> door & 1) && doorAt(floor, door))
            usable |= 1 << door;
    // If none of the requested doors exists at this floor, door 0 is used, else door 1, else
    // nothing.
    if (!usable)
        usable = doorAt(floor, 0) ? 1 : doorAt(floor, 1) ? 2 : 0;
    for (int door = 0; door < m_config.doors; ++door) {
        if (!(usable >> door & 1))
            continue;
        Door& d = m_doors[door];
        switch (d.phase) {
        case DoorPhase::Closed:
            d.phase = DoorPhase::Opening;
            d.timer = m_config.doorTimeMs;
            d.reversed = false;
            // A full opening from closed counts as a door cycle and as a door operation for the
            // floor and hour.
            m_doorCycles[door]++;
            m_floorStats[floor].doors[(m_bus->msOfDay(lli()) / 3600000) % 24]++;
            setDoorState(door, 2);
            break;
        case DoorPhase::Closing:
            d.phase = DoorPhase::Opening;
            // A reversal reopens over the time the door has already spent closing. Example:
            // doorTimeMs 3000 with 1000 left gives 2000 ms to reopen.
            d.timer = m_config.doorTimeMs - d.timer;
            d.reversed = true;
            setDoorState(door, 2);
            break;
        case DoorPhase::Open:
            // A new request on an open door restarts the dwell time.
            d.timer = m_config.dwellMs;
            break;
        case DoorPhase::Opening:
            break;
        }
    }
}

void SimLift::doorStep(int ms)
{
    SimRandom& rnd = m_bus->random();
    // The doors stay open at an evacuation floor after arrival and in special mode 6.
    const bool keepOpen = m_evac == 4 || m_special == 6;
    for (int door = 0; door < m_config.doors; ++door) {
        Door& d = m_doors[door];
        // The light-barrier flag counts down on its own; doors() reports it while it is above
        // zero.
        d.lightMs = qMax(0, d.lightMs - ms);
        switch (d.phase) {
        case DoorPhase::Closed:
            break;
        case DoorPhase::Opening:
            d.timer -= ms;
            if (d.timer <= 0) {
                d.phase = DoorPhase::Open;
                d.timer = m_config.dwellMs;
                setDoorState(door, 3);
            }
            break;
        case DoorPhase::Open:
            d.timer -= ms;
            // A door lock closes an open door at once, whatever dwell time remains.
            if ((d.timer <= 0 && !keepOpen) || (m_doorLock)) {
                d.phase = DoorPhase::Closing;
                d.timer = m_config.doorTimeMs;
                d.reversed = false;
                setDoorState(door, 1);
            }
            break;
        case DoorPhase::Closing:
            // Someone steps into the light barrier now and then: the door reopens.
            if (!m_doorLock && d.timer > ms && rnd.chance(m_config.lightRate * ms / double(m_config.doorTimeMs))) {
                d.lightMs = 1500;
                d.phase = DoorPhase::Opening;
                d.timer = m_config.doorTimeMs - d.timer;
                d.reversed = true;
                setDoorState(door, 2);
                break;
            }
            d.timer -= ms;
            if (d.timer <= 0) {
                d.phase = DoorPhase::Closed;
                d.reversed = false;
                setDoorState(door, 4);
                // A completed close restarts the idle timer used for parking and the car-light
                // timeout.
                m_idleSince = m_bus->now();
            }
            break;
        }
    }
}

// ---------------------------------------------------------------- time

void SimLift::updateMode()
{
    // Priority runs from the fault window to the configured fixed mode, then evacuation, remote
    // off, landing calls off and car priority, and otherwise normal. Neither the emergency flag
    // nor VIP changes the mode.
    const qint64 now = m_bus ? m_bus->now() : 0;
    int mode = 0;
    if (now < m_faultUntil)
        mode = 1;
    else if (m_config.mode != 0)
        mode = m_config.mode;
    else if (m_evac != 0)
        mode = 15;
    else if (m_remoteOff)
        mode = 10;
    else if (m_landingCallsOff)
        mode = 13;
    else if (m_carPriority)
        mode = 11;
    // An unchanged mode returns early, so the call dropping below only happens on a change or on
    // the first call.
    if (mode == m_mode && m_lastMode >= 0)
        return;
    m_mode = mode;
    // The first mode is counted as an event, but it is not sent to the bus or recorded.
    m_stateEvents[mode & 15]++;
    if (m_lastMode >= 0) {
        m_bus->modeChanged(lli(), mode, currentFloor());
        if (m_recorder.records(SimRecorder::Detail)) {
            QByteArray body(1, '\0');
            // The detail record caps the mode at 14.
            Record::putU8(body, 0, qMin(mode, 14));
            recordDetail(9, body);
        }
    }
    m_lastMode = mode;
    // Calls the new mode cannot take are cancelled and reported one by one.
    if (!acceptsCarCalls())
        dropAllCalls();
    else if (!acceptsLandingCalls())
        dropLandingCalls();
    // Parking ends in evacuation, after a remote switch-off, or in any mode that does not drive.
    if (m_evac != 0 || m_remoteOff || !modeDrives(mode)) {
        m_parkTarget = -1;
        m_parked = false;
    }
}

void SimLift::advance(int ms)
{
    SimRandom& rnd = m_bus->random();
    const qint64 now = m_bus->now();

    // Only one fault is pending at a time. It blocks the car in mode 1 for 30 to 120 s and raises
    // a random configured error, or 23 if none are configured, with the floor in data byte 1.
    if (m_faultUntil == 0 && rnd.perHour(m_config.faultRate, ms)) {
        m_faultUntil = now + rnd.between(30000, 120000);
        QByteArray data(4, '\0');
        Record::putU8(data, 1, currentFloor());
        const quint16 number = m_config.faultErrors.isEmpty()
                                   ? quint16(23)
                                   : m_config.faultErrors.at(rnd.between(0, int(m_config.faultErrors.size()) - 1));
        m_bus->errorRaised(lli(), number, data);
    }
    if (m_faultUntil > 0 && now >= m_faultUntil) {
        m_faultUntil = 0;
        // After a stop between floors the controller levels in with a rescue drive.
        if (!inLevel() && m_special == 0) {
            m_special = 1;
            m_specialUntil = now + 60000;
            m_bus->specialModeChanged(lli(), 1, 0, 0);
        }
    }
    // The rescue mode is cleared only once its timeout has passed and the car is level.
    if (m_specialUntil > 0 && now >= m_specialUntil && inLevel()) {
        m_specialUntil = 0;
        if (m_special == 1) {
            m_special = 0;
            m_bus->specialModeChanged(lli(), 0, 0, 0);
        }
    }
    // The emergency flag is timed separately (20 to 60 s) and shows only in brief().
    if (!m_emergency && rnd.perHour(m_config.emergencyRate, ms)) {
        m_emergency = true;
        m_emergencyUntil = now + rnd.between(20000, 60000);
    } else if (m_emergency && now >= m_emergencyUntil) {
        m_emergency = false;
    }
    // The mode is updated before the time accounting, so this step's time counts towards the new
    // mode.
    updateMode();
    m_stateMs[m_mode & 15] += ms;
    // Seconds are derived from the millisecond sum, so steps shorter than a second still add up.
    m_stateSeconds[m_mode & 15] = quint32(m_stateMs[m_mode & 15] / 1000);

    // The car stops dead in the shaft, and the rescue drive above brings it to a floor afterwards.
    if (m_mode == 1 && m_driving) { // a system stop halts the car where it is
        m_driving = false;
        m_speed = 0;
        m_target = -1;
    }

    // Doors step before movement, so a door that closes in this step lets the car choose a target
    // in the same step.
    doorStep(ms);
    if (m_driving) {
        driveStep(ms);
    } else if (!doorsClosed() && inLevel()) {
        // A call for the floor where the doors are still open is served at once.
        const int here = currentFloor();
        // Only calls that fit the current direction are served with the doors open; serve() then
        // keeps them open through openDoors.
        if (anyCar(here) || (m_dir >= 0 && anyUp(here)) || (m_dir <= 0 && anyDown(here)))
            serve(here);
    } else if (doorsClosed() && mayDrive()) {
        const int target = chooseTarget();
        if (target >= 0) {
            // A target at the level floor is handled by arrive(), which serves it without a drive.
            if (target == currentFloor() && inLevel())
                arrive(target);
            else
                startDrive(target);
        } else if (!hasCalls()) {
            m_dir = 0;
            // A lift outside a group parks on its own at parkFloor once it has been idle for
            // parkAfterMs.
            if (!m_group && m_config.parkFloor >= 0 && !m_parked && m_parkTarget < 0 && acceptsLandingCalls() &&
                now - m_idleSince >= m_config.parkAfterMs && currentFloor() != m_config.parkFloor)
                m_parkTarget = m_config.parkFloor;
        }
    }

    // Passengers of a lift that is not in a group press landing buttons on their own.
    if (!m_group && rnd.perHour(m_config.traffic, ms)) {
        const int floor = rnd.between(0, floorCount() - 1);
        // Floor 0 always calls up and the top floor always calls down; other floors pick either
        // direction with equal chance.
        const bool up = floor == 0 || (floor < floorCount() - 1 && rnd.chance(0.5));
        placeLandingCall(floor, up, doorAt(floor, 0) ? 0 : 1, true);
    }
}

// ---------------------------------------------------------------- state words

int SimLift::driveState() const
{
    // 0 rest, 1 start, 2 drive, 3 landing, 4 braking, 5 stop
    if (!m_driving)
        return 0;
    // The first 600 ms of a drive report as start, and the last 300 mm before the target report as
    // landing.
    if (m_driveMs < 600)
        return 1;
    if (m_target >= 0 && std::abs(floorPos(m_target) - m_pos) < 300.0)
        return 3;
    return 2;
}

int SimLift::speedIndex() const
{
    // Velocity steps V-1..V-8 (0..7), 8 levelling, 9 inspection; 15 = standing (no speed shown).
    if (!m_driving)
        return m_mode == 3 ? 9 : 15;
    if (driveState() == 3)
        return 8;
    // Example: 500 mm/s with rated 1000 gives lround(3.5) = 4.
    return qBound(0, int(std::lround(m_speed / m_config.speed * 7.0)), 7);
}

QByteArray SimLift::brief() const
{
    QByteArray p(6, '\0');
    // Byte 0 carries the direction in bits 6-7: 1 up, 0 down while driving, otherwise
    // travelDirection, which may be 2.
    const int dir = m_driving ? (m_dir > 0 ? 1 : 0) : travelDirection();
    Record::putU8(p, 0, dir << 6);
    Record::putU8(p, 1, currentFloor() & 0x3F);
    // Byte 2: 0x20 level at rest, drive state in bits 2-4, 0x40 doors not closed.
    Record::putU8(p, 2, ((!m_driving && inLevel()) ? 0x20 : 0) | (driveState() & 7) << 2 | (doorsClosed() ? 0 : 0x40));
    // Byte 3: load code 1 empty or 2 loaded in bits 2-3, and bit 1 parked.
    Record::putU8(p, 3, (m_load == 0 ? 1 : 2) << 2 | (m_parked ? 0x02 : 0));
    // A drive request is pending when calls or a special target exist while the car stands.
    const bool driveRequest = (hasCalls() || specialTarget() >= 0) && !m_driving;
    Record::putU8(p, 4, (m_mode & 0x0F) | (m_remoteOff ? 0x40 : 0) | (driveRequest ? 0x80 : 0));
    // Byte 5: evacuation state in bits 0-2, emergency 0x08, priority drive 0x10.
    Record::putU8(p, 5, (m_evac & 7) | (m_emergency ? 0x08 : 0) | (m_vip ? 0x10 : 0));
    return p;
}

QByteArray SimLift::doors() const
{
    QByteArray p(7, '\0');
    // Safety chain byte: all five contacts start closed. Bit 0 opens in system stop or emergency
    // halt.
    int shk = 0x1F;
    if (m_mode == 1 || m_mode == 2)
        shk &= ~0x01;
    for (int door = 0; door < 2; ++door) {
        if (door >= m_config.doors)
            continue;
        const Door& d = m_doors[door];
        // Door word: state in bits 0-2, light barrier 0x08, open 0x20, closed 0x40, reversed 0x80,
        // door lock 0x1000, closing 0x2000, opening 0x4000.
        quint16 w = quint16(d.state & 7);
        if (d.lightMs > 0)
            w |= 0x0008;
        if (d.state == 3)
            w |= 0x0020;
        if (d.state == 4)
            w |= 0x0040;
        if (d.reversed)
            w |= 0x0080;
        if (d.phase == DoorPhase::Closing)
            w |= 0x2000;
        if (d.phase == DoorPhase::Opening)
            w |= 0x4000;
        if (door == 0 && m_doorLock)
            w |= 0x1000;
        Record::putU16(p, door * 2, w);
        // Any configured door that is not closed opens its shaft door contact and the car door
        // contact.
        if (d.state != 4) {
            shk &= ~(door == 0 ? 0x08 : 0x04); // shaft door contact A / B
            shk &= ~0x10;                      // car door contact
        }
    }
    Record::putU8(p, 6, shk);
    return p;
}

QByteArray SimLift::car() const
{
    QByteArray p(4, '\0');
    // Byte 0: 2 at rest, 1 up, 0 down, with the speed index in bits 2-5.
    const int phys = !m_driving ? 2 : m_dir > 0 ? 1 : 0;
    Record::putU8(p, 0, phys | (speedIndex() & 0x0F) << 2);
    Record::putU8(p, 1, (currentFloor() & 0x3F) | travelDirection() << 6);
    // Byte 2: motor 0 off, 3 up, 2 down, drive state in bits 2-4, then level 0x20, door zone 0x40
    // and landing 0x80. Byte 3 stays zero.
    const int motor = !m_driving ? 0 : m_dir > 0 ? 3 : 2;
    const double off = std::abs(m_pos - floorPos(currentFloor()));
    int b16 = motor | (driveState() & 7) << 2;
    if (!m_driving && off <= LevelTolerance)
        b16 |= 0x20;
    if (off <= DoorZone)
        b16 |= 0x40;
    if (driveState() == 3)
        b16 |= 0x80;
    Record::putU8(p, 2, b16);
    return p;
}

QByteArray SimLift::status() const
{
    QByteArray p(3, '\0');
    // Byte 0 has the mode nibble plus 0x20 when parked in normal mode. Byte 1 has the load nibble
    // with 0x20 always set.
    Record::putU8(p, 0, (m_mode & 0x0F) | (m_parked && m_mode == 0 ? 0x20 : 0));
    Record::putU8(p, 1, (m_load & 0x0F) | 0x20);
    int b16 = 0;
    if (doorsClosed() && !m_driving && !hasCalls() && m_bus->now() - m_idleSince >= CarLightOffMs)
        b16 |= 0x01; // car light off
    if (m_group) {
        b16 |= 0x08; // group member
        if (servesLandingCalls())
            b16 |= 0x02; // in group
    }
    if (m_mode == 3)
        b16 |= 0x10; // service mode
    if (m_vip)
        b16 |= 0x20;
    Record::putU8(p, 2, b16);
    return p;
}

QByteArray SimLift::position() const
{
    QByteArray p(4, '\0');
    Record::putU32(p, 0, quint32(std::lround(m_pos)));
    return p;
}

QByteArray SimLift::counters() const
{
    // Byte 0 is left zero, followed by motor seconds, drives and the door cycles of doors 0 and 1
    // as u32 values.
    QByteArray p(17, '\0');
    Record::putU32(p, 1, motorSeconds());
    Record::putU32(p, 5, m_drives);
    Record::putU32(p, 9, m_doorCycles[0]);
    Record::putU32(p, 13, m_doorCycles[1]);
    return p;
}

QByteArray SimLift::floorLocks(bool landing) const
{
    QByteArray p(17, '\0');
    // Byte 0 selects landing (1) or car (0) locks, followed by the 64-bit masks of doors 0 and 1.
    Record::putU8(p, 0, landing ? 1 : 0);
    Record::putU64(p, 1, landing ? m_lockLanding[0] : m_lockCar[0]);
    Record::putU64(p, 9, landing ? m_lockLanding[1] : m_lockCar[1]);
    return p;
}

QByteArray SimLift::callMask(int job) const
{
    return Record::callMask(job, m_car, m_up, m_down);
}

QByteArray SimLift::recordingStatus() const
{
    QByteArray p(6, '\0');
    Record::putU8(p, 0, m_recorder.state());
    Record::putU8(p, 2, m_recorder.percentUsed());
    Record::putU16(p, 4, m_recorder.filter());
    return p;
}

void SimLift::recordDetail(quint8 kind, const QByteArray& body)
{
    m_recorder.add(kind, m_bus->msOfDay(lli()), m_bus->date(lli()), body);
}

void SimLift::recordStatistic(quint8 what, quint8 b6, quint8 b7)
{
    QByteArray body(3, '\0');
    // Statistic record kind 20: byte 0 combines the statistic kind with the low three bits of
    // lli().
    Record::putU8(body, 0, what | (lli() & 7));
    Record::putU8(body, 1, b6);
    Record::putU8(body, 2, b7);
    m_recorder.add(20, m_bus->msOfDay(lli()), m_bus->date(lli()), body);
}

void SimLift::recordFloorChange(int floor, int dir, bool motor)
{
    if (!m_recorder.records(SimRecorder::Statistic))
        return;
    // Direction as the controller codes it: 1 up, 2 down, 0 none; bits 6-7 the preferred direction.
    const int code = dir > 0 ? 1 : dir < 0 ? 2 : 0;
    // Example: floor 5 passed going up with the motor on gives bytes 0x03 and 0x45.
    recordStatistic(StatsCar, quint8(code << 1 | (motor ? 1 : 0)), quint8((floor & 0x3F) | code << 6));
}

QByteArray SimLift::statisticsFile() const
{
    const int top = floorCount() - 1;
    // Data holds a 1296-byte general area plus 776 bytes per floor. With 10 floors that is 1296 +
    // 7760 = 9056, so the file is 9152 bytes after the 96-byte header.
    const int dataSize = 1296 + (top + 1) * 776;
    QByteArray f(24 + 72 + dataSize, '\0');
    Record::putU16(f, 2, 0xA501);
    Record::putU32(f, 4, quint32(f.size()));
    Record::putU16(f, 12, 0x1007);
    Record::putU8(f, 76, top);
    const int d = 96;
    Record::putU32(f, d + 0, m_coldStarts);
    Record::putU32(f, d + 4, 0);
    Record::putU32(f, d + 8, m_floorsTravelled);
    Record::putU32(f, d + 12, m_starts);
    // 288 five-minute drive counts fill offsets 16 to 1167 of the data area. State seconds follow
    // at 1168 and state events at 1232, 16 each.
    for (int i = 0; i < 288; ++i)
        Record::putU32(f, d + 16 + 4 * i, m_drivesPerSlot[i]);
    for (int i = 0; i < 16; ++i) {
        Record::putU32(f, d + 1168 + 4 * i, m_stateSeconds[i]);
        Record::putU32(f, d + 1232 + 4 * i, m_stateEvents[i]);
    }
    for (int fl = 0; fl <= top; ++fl) {
        const FloorStats& s = m_floorStats.at(fl);
        const int r = d + 1296 + fl * 776;
        // Hourly arrays sit at 0, 96, 192, 288 and 576 of each floor record. The gaps at 384 and
        // 480 stay zero, and the two wait sums follow at 768 and 772.
        for (int h = 0; h < 24; ++h) {
            Record::putU32(f, r + 4 * h, s.car[h]);
            Record::putU32(f, r + 96 + 4 * h, s.up[h]);
            Record::putU32(f, r + 192 + 4 * h, s.down[h]);
            Record::putU32(f, r + 288 + 4 * h, s.drives[h]);
            Record::putU32(f, r + 576 + 4 * h, s.doors[h]);
        }
        Record::putU32(f, r + 768, s.waitUp);
        Record::putU32(f, r + 772, s.waitDown);
    }
    return f;
}

} // namespace buscore
