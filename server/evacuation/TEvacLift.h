#pragma once

#include <functional>

#include <QPointer>
#include <QString>

#include "server/bus/BusKernel.h"

namespace server {

struct CampusNode;

// What the evacuation needs around it: the bus, the campus, a clock and its log.
struct EvacEnvironment
{
    QPointer<BusKernel> kernel;
    // The campus node of a lift, nullptr when the campus has none. Asked anew on
    // every use: the campus frees its nodes whenever it is cleared or reloaded.
    std::function<const CampusNode*(int lli)> findNode;
    std::function<qint64()> clock;                // milliseconds
    std::function<void(const QString& text)> log; // the evacuation log
};

// One lift of an evacuation group: what its campus node tells about it, and
// the evacuation and drive-blocking function messages it sends.
class TEvacLift
{
public:
    static constexpr int AliveLimitSeconds = 20;

    // Readings of the brief state.
    enum StateBit : int {
        CarEmpty = 1 << 0,
        InLevel = 1 << 1,
        Driving = 1 << 3,
        DriveRequest = 1 << 4,
        NotEvacuable = 1 << 5,
    };

    TEvacLift(const EvacEnvironment* env, int kob, int controller, int floor, bool returnToService,
              const QString& name);

    int Lli() const { return m_lli; }
    int Controller() const { return m_controller; }
    QString Name() const { return m_name; }
    int EvacFloor() const { return m_evacFloor; }
    bool ReturnToService() const { return m_returnToService; }

    const CampusNode* Node() const;
    // 0 unknown (no node), 1 none, 2 standby, 3 running, 4 evacuated
    int EvacState() const;
    bool Alive() const;
    int StateBits() const;
    bool CarIsEmpty() const { return StateBits() & CarEmpty; }
    bool StandsInLevel() const { return StateBits() & InLevel; }
    bool IsDriving() const { return StateBits() & Driving; }
    bool RequestsDrive() const { return StateBits() & DriveRequest; }
    bool Evacuable() const { return !(StateBits() & NotEvacuable); }
    // Floor + GroupOffset of the node, within 0..63; 0 without a node.
    int CurrentFloor() const;

    void ResetRun();
    void SetEvac(bool on, bool standby);
    void EvacAtFloor();
    void SetDriveBlock(bool on);

    bool Ignored = false;
    bool Deferred = false;
    bool EvacCommanded = false;
    int Attempts = 0;
    bool DriveSeen = false;
    bool OpenDoorsEvac = false;
    bool Blocked = false;
    qint64 GrantTick = 0;

private:
    void send(quint8 subFunction, quint8 b8, quint8 b9, quint8 b12);

    const EvacEnvironment* m_env;
    int m_lli;
    int m_controller;
    QString m_name;
    int m_evacFloor;
    bool m_returnToService;
};

} // namespace server
