#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>

#include <array>

#include "platform/buscore/Scenario.h"
#include "platform/buscore/SimRecorder.h"

namespace buscore {

class SimBus;
class SimGroup;

// One simulated lift controller (or a lift behind a generic interface): calls,
// travel floor by floor with acceleration and braking, doors, load, operating
// modes, floor locks, evacuation, counters, statistics and its recording. Floors
// are the lift's own (0 = its lowest floor); a group member's group floor is
// its floor plus its offset.
class SimLift
{
public:
    SimLift(const Scenario::Lift& config, SimBus* bus);

    const Scenario::Lift& config() const { return m_config; }
    quint16 lli() const { return m_config.lli; }
    int floorCount() const { return int(m_config.floors.size()); }
    void setGroup(SimGroup* group) { m_group = group; }

    void advance(int ms);

    // Bus messages addressed to the lift (the whole buffer: id, four zero bytes, payload).
    void callMessage(const QByteArray& buffer);      // Call
    void floorLockMessage(const QByteArray& buffer); // FloorLock
    void functionMessage(const QByteArray& buffer);  // Function
    void customMessage(const QByteArray& buffer);    // SpecialMode
    void recordingJob(const QByteArray& payload);    // job 91
    void clearStatistics();

    bool placeCarCall(int floor, int door);
    bool placeLandingCall(int floor, bool up, int door, bool passenger);
    void cancelCall(bool car, int floor, bool up, int door);
    // A destination call from floor and door to dest and destDoor: the lift's
    // letter, or 255 with the reject code in code.
    int destinationCall(int floor, int door, int dest, int destDoor, int* code);

    // Landing calls handed out by the group controller (group floors are converted by the group).
    bool servesLandingCalls() const;
    bool servesFloor(int floor, int door) const;
    double landingCost(int floor, bool up) const;
    bool groupParkCandidate() const;
    void parkAt(int floor);
    int parkTarget() const { return m_parkTarget; }

    // Payloads of the state messages (bytes from record offset 14 on).
    QByteArray brief() const;                  // Brief
    QByteArray doors() const;                  // DoorState
    QByteArray car() const;                    // CarState
    QByteArray status() const;                 // SystemStatus
    QByteArray position() const;               // Position
    QByteArray counters() const;               // Counters
    QByteArray floorLocks(bool landing) const; // FloorLockState
    QByteArray callMask(int job) const;        // the CallMask report of a call-mask job
    QByteArray recordingStatus() const;        // RecordingState

    // Values the keypad, the statistics file and the configuration file show.
    int currentFloor() const;
    int travelDirection() const; // 1 up, 0 down, 2 none (the committed direction)
    int mode() const { return m_mode; }
    int load() const { return m_load; }
    int doorState(int door) const { return m_doors[door].state; }
    quint64 carCalls(int door) const { return m_car[door]; }
    quint32 trips() const { return m_drives; }
    quint32 motorSeconds() const { return quint32(m_motorMs / 1000); }
    quint32 doorCycles(int door) const { return m_doorCycles[door]; }
    bool emergencyCall() const { return m_emergency; }
    QByteArray statisticsFile() const;
    QByteArray recordingFile() const { return m_recorder.file(); }

private:
    enum class DoorPhase { Closed, Opening, Open, Closing };
    struct Door
    {
        DoorPhase phase = DoorPhase::Closed;
        int state = 4; // 1 closing, 2 opening, 3 open, 4 closed
        int timer = 0;
        int lightMs = 0; // photocell interrupted for this long
        bool reversed = false;
    };

    bool moving() const { return m_speed > 0.0 || m_driving; }
    bool doorsClosed() const;
    bool inLevel() const;
    double floorPos(int floor) const { return double(m_config.floors.at(floor).position); }
    bool doorAt(int floor, int door) const;
    bool anyCall(int floor) const;
    bool anyCar(int floor) const { return ((m_car[0] | m_car[1]) >> floor) & 1; }
    bool anyUp(int floor) const { return ((m_up[0] | m_up[1]) >> floor) & 1; }
    bool anyDown(int floor) const { return ((m_down[0] | m_down[1]) >> floor) & 1; }
    bool callsBeyond(int floor, int dir) const;
    bool hasCalls() const;
    bool acceptsCarCalls() const;
    bool acceptsLandingCalls() const;
    bool mayDrive() const;
    int specialTarget() const;
    bool stopWanted(int floor, int dir) const;
    int chooseTarget();
    void startDrive(int target);
    void driveStep(int ms);
    void arrive(int floor);
    void serve(int floor);
    void openDoors(int mask);
    void doorStep(int ms);
    void setDoorState(int door, int state);
    void updateMode();
    void dropLandingCalls();
    void dropAllCalls();
    void board(int floor, bool up);
    void takeDestination(int floor, bool up, int door);
    void callEvent(bool car, int floor, int door, int dir, bool on);
    void statsDrive();
    void recordDetail(quint8 kind, const QByteArray& body);
    // Statistic records (kind 20): the sub-kind in the high nibble of the first byte, the controller in the low.
    static constexpr quint8 StatsLandingCall = 0x00;
    static constexpr quint8 StatsCarCall = 0x20;
    static constexpr quint8 StatsCar = 0x40;
    static constexpr quint8 StatsDoor = 0x50;
    void recordStatistic(quint8 what, quint8 b6, quint8 b7);
    void recordFloorChange(int floor, int dir, bool motor);
    quint16 statusByteFlags() const;
    int speedIndex() const;
    int driveState() const;

    Scenario::Lift m_config;
    SimBus* m_bus;
    SimGroup* m_group = nullptr;

    double m_pos = 0;   // mm above floor 0
    double m_speed = 0; // mm/s, never negative
    int m_dir = 0;      // committed direction: 1 up, -1 down, 0 none
    int m_target = -1;
    bool m_driving = false;
    int m_driveMs = 0; // since the start of the current drive
    std::array<Door, 2> m_doors;

    std::array<quint64, 2> m_car{};
    std::array<quint64, 2> m_up{};
    std::array<quint64, 2> m_down{};
    quint64 m_passengerUp = 0;
    quint64 m_passengerDown = 0;
    // Destinations of the destination calls kept for a landing call (destination memory).
    QHash<int, QPair<int, int>> m_destinations; // floor * 4 + up * 2 + door -> floor and door
    std::array<quint64, 2> m_lockCar{};
    std::array<quint64, 2> m_lockLanding{};
    std::array<qint64, 64> m_upSince{};
    std::array<qint64, 64> m_downSince{};

    int m_mode = 0;
    int m_lastMode = -1;
    bool m_remoteOff = false;
    bool m_landingCallsOff = false;
    bool m_carPriority = false;
    bool m_doorLock = false;
    bool m_vip = false;
    int m_vipFloor = -1;
    int m_parkTarget = -1;
    bool m_parked = false;
    int m_evac = 0; // 0 none, 2 standby, 1 running, 4 evacuated
    int m_evacFloor = -1;
    bool m_driveBlocked = false;
    int m_load = 0;
    bool m_emergency = false;
    qint64 m_emergencyUntil = 0;
    qint64 m_faultUntil = 0;
    qint64 m_specialUntil = 0;
    int m_special = 0;
    qint64 m_idleSince = 0;

    quint32 m_drives = 0;
    qint64 m_motorMs = 0;
    std::array<quint32, 2> m_doorCycles{};
    quint32 m_starts = 0;
    quint32 m_coldStarts = 1;
    quint32 m_floorsTravelled = 0;
    int m_lastFloor = 0;

    // Statistics memory (the controller's statistic file).
    std::array<quint32, 288> m_drivesPerSlot{};
    std::array<quint32, 16> m_stateSeconds{};
    std::array<qint64, 16> m_stateMs{};
    std::array<quint32, 16> m_stateEvents{};
    struct FloorStats
    {
        std::array<quint32, 24> car{};
        std::array<quint32, 24> up{};
        std::array<quint32, 24> down{};
        std::array<quint32, 24> drives{};
        std::array<quint32, 24> doors{};
        quint32 waitUp = 0;
        quint32 waitDown = 0;
    };
    QList<FloorStats> m_floorStats;

    SimRecorder m_recorder;
    qint64 m_lastCurveRecord = 0;
};

} // namespace buscore
