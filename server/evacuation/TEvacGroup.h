#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "server/evacuation/TEvacLift.h"

namespace server {

// One evacuation group: its settings from Evacuation.xml, its lifts and the
// state machine that brings them to their floors and afterwards lets those
// that return to service drive again a few at a time.
class TEvacGroup
{
public:
    enum StartMode { Together = 0, Sequence = 1, SequenceIfNoPower = 2 };
    enum AfsMode { AfsNo = 0, AfsYes = 1, AfsIfNoPower = 2 };
    enum State {
        Stopped = 0,
        StandbyRequest = 1,
        StandbyWait = 2,
        NextLift = 3,
        NextDeferredLift = 4,
        AllTogether = 5,
        OneLiftRunning = 6,
        AllRunning = 7,
        Completion = 8,
        DriveBlocking = 9,
        Finished = 10,
    };

    struct Settings
    {
        QString name;
        int startMode = Together;
        bool emptyLast = false;
        bool levelLast = false;
        bool standbyOpenDoors = false;
        int afsMode = AfsNo;
        int afsMaxDriver = 1;
        int toSetStandby = 15000;
        int rpSetStandby = 4;
        int toSetEvacAll = 60000;
        int toSetEvacOne = 60000;
        int toDrive = 15000;
        int rpDrive = 4;
        int rpCompleteCycles = 5;
    };

    TEvacGroup(const EvacEnvironment* env, const Settings& settings);

    QString Name() const { return m_settings.name; }
    const Settings& settings() const { return m_settings; }
    // A second lift with the same identifier is left out; false then.
    bool AddLift(std::unique_ptr<TEvacLift> lift);
    const std::vector<std::unique_ptr<TEvacLift>>& Lifts() const { return m_lifts; }
    TEvacLift* FindLift(int lli) const;

    int GroupState() const { return m_state; }
    bool Complete() const { return m_complete; }
    bool EmergencyPower() const { return m_emergencyPower; }
    int CurrentLift() const { return m_currentLift; }
    bool DriveBlockingOn() const { return m_driveBlocking; }
    int Drivers() const { return m_drivers; }
    int StandbyAttempt() const { return m_standbyAttempt; }

    void ClearComplete() { m_complete = false; }
    void Start(bool emergencyPower);
    void Stop();
    void Step();
    // The control goes away: lifts whose drive permission is withdrawn get it
    // back, as nothing would hand it out any more.
    void ReleaseDriveBlocks();

private:
    void log(const QString& text) const;
    bool passed(qint64 since, int timeoutMs) const;
    qint64 now() const;

    void stepStopped();
    void stepStandbyRequest();
    void stepStandbyWait();
    void stepNextLift();
    void stepNextDeferredLift();
    void stepAllTogether();
    void stepOneLiftRunning();
    void stepAllRunning();
    void stepCompletion();
    void stepDriveBlocking();
    void stepFinished();

    void examineAfterStandby();
    void evacuate(int index, bool deferred);
    // Step 3 of a running lift; false when the lift used all its commands and is ignored now.
    bool checkDriveStart(TEvacLift* lift);
    void restartStayingLift(TEvacLift* lift);

    const EvacEnvironment* m_env;
    Settings m_settings;
    QString m_prefix;
    std::vector<std::unique_ptr<TEvacLift>> m_lifts;

    bool m_emergencyPower = false;
    int m_state = Stopped;
    bool m_complete = false;
    int m_standbyAttempt = 0;
    qint64 m_standbyTick = 0;
    qint64 m_evacTick = 0;
    int m_currentLift = -1;
    int m_liftsToEvacuate = 0;
    bool m_driveBlocking = false;
    int m_blockedLifts = 0;
    int m_drivers = 0;
    int m_completionTicks = 0;
};

} // namespace server
