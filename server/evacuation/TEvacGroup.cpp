/*
 * Runs one evacuation group as a state machine that advances through Step, which the control calls
 * on each timer tick. Start picks one of two paths. The all-together path runs AllTogether and
 * then AllRunning. The sequential path runs StandbyRequest and StandbyWait, then evacuates lifts
 * one at a time through NextLift, NextDeferredLift and OneLiftRunning. Both paths end in
 * Completion, which resends its commands for rpCompleteCycles ticks and then either hands drive
 * permission to returning lifts a few at a time (DriveBlocking) or goes to Finished. Timeouts
 * compare the environment clock with tick marks kept in the group and on each lift.
 */
#include "server/evacuation/TEvacGroup.h"

namespace server {

TEvacGroup::TEvacGroup(const EvacEnvironment* env, const Settings& settings)
    : m_env(env), m_settings(settings),
      m_prefix(QStringLiteral("Evacuation [") + settings.name + QStringLiteral("] : "))
{
}

bool TEvacGroup::AddLift(std::unique_ptr<TEvacLift> lift)
{
    // Identifiers are kob*256+controller, so a second lift with the same KOB and VKT is refused.
    if (FindLift(lift->Lli()))
        return false;
    m_lifts.push_back(std::move(lift));
    return true;
}

TEvacLift* TEvacGroup::FindLift(int lli) const
{
    for (const auto& lift : m_lifts) {
        if (lift->Lli() == lli)
            return lift.get();
    }
    return nullptr;
}

void TEvacGroup::log(const QString& text) const
{
    // Every line carries the prefix "Evacuation [name] : " built in the constructor.
    if (m_env->log)
        m_env->log(m_prefix + text);
}

qint64 TEvacGroup::now() const
{
    // Without a clock now() stays 0, so non-negative timeouts never pass and the group waits in
    // its current state.
    return m_env->clock ? m_env->clock() : 0;
}

bool TEvacGroup::passed(qint64 since, int timeoutMs) const
{
    // A negative timeout counts as already passed. Example: since 1000 with timeout 15000 passes
    // at now 16001, not at 16000.
    return timeoutMs < 0 || now() - since > timeoutMs;
}

// ---------------------------------------------------------------- start and stop

void TEvacGroup::Start(bool emergencyPower)
{
    m_emergencyPower = emergencyPower;
    m_complete = false;
    // Per-run flags such as Ignored, Deferred and Attempts are cleared, so a restart reconsiders
    // every lift.
    for (const auto& lift : m_lifts)
        lift->ResetRun();
    m_currentLift = -1;
    m_completionTicks = 0;
    // Together, or SequenceIfNoPower on normal power, evacuates all lifts at once. Sequence, or
    // SequenceIfNoPower on emergency power, first puts them in standby.
    if (m_settings.startMode == Together || (m_settings.startMode == SequenceIfNoPower && !emergencyPower)) {
        m_state = AllTogether;
    } else {
        m_standbyAttempt = 1;
        m_state = StandbyRequest;
    }
}

void TEvacGroup::Stop()
{
    m_state = Stopped;
    // A stopped group is no longer complete; otherwise a later start of another
    // group alone would report the whole evacuation complete.
    m_complete = false;
    // Stepping at once sends the off messages without waiting for the next tick.
    Step();
}

void TEvacGroup::ReleaseDriveBlocks()
{
    for (const auto& lift : m_lifts) {
        // Only lifts still marked Blocked get a release message.
        if (!lift->Blocked)
            continue;
        lift->SetDriveBlock(false);
        log(QStringLiteral("%1 drive-blocking released, evacuation control ends").arg(lift->Name()));
    }
}

void TEvacGroup::Step()
{
    switch (m_state) {
    case Stopped:
        stepStopped();
        break;
    case StandbyRequest:
        stepStandbyRequest();
        break;
    case StandbyWait:
        stepStandbyWait();
        break;
    case NextLift:
        stepNextLift();
        break;
    case NextDeferredLift:
        stepNextDeferredLift();
        break;
    case AllTogether:
        stepAllTogether();
        break;
    case OneLiftRunning:
        stepOneLiftRunning();
        break;
    case AllRunning:
        stepAllRunning();
        break;
    case Completion:
        stepCompletion();
        break;
    case DriveBlocking:
        stepDriveBlocking();
        break;
    case Finished:
        stepFinished();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- states

void TEvacGroup::stepStopped()
{
    for (const auto& lift : m_lifts) {
        // Lifts already reporting no evacuation (1) are left alone. A lift without a node reads 0
        // and is not alive, so it is skipped too.
        if (lift->EvacState() != 1 && lift->Alive() && lift->Evacuable()) {
            log(QStringLiteral("%1 evacuation is stopped").arg(lift->Name()));
            lift->SetEvac(false, false);
        }
    }
    // Every lift, blocked or not, is unblocked on every tick while the group is stopped.
    for (const auto& lift : m_lifts)
        lift->SetDriveBlock(false);
}

void TEvacGroup::stepStandbyRequest()
{
    log(QStringLiteral("try to set all lifts to evacuation-standby or evacuation ( if standing in level)  -> "
                       "attempt %1/%2")
            .arg(m_standbyAttempt)
            .arg(m_settings.rpSetStandby));
    m_standbyTick = now();
    for (const auto& lift : m_lifts) {
        // A lift missing from the campus gets no command; examineAfterStandby later marks it
        // ignored.
        if (!lift->Node()) {
            log(QStringLiteral("%1 is not in Campus, please check if the lift was missed in "
                               "ZarnServer-Campusscan...")
                    .arg(lift->Name()));
            continue;
        }
        // With STANDBY_OPENDOORS, a lift standing in a level is evacuated at its current floor
        // instead of going to standby. OpenDoorsEvac marks such a lift, and it counts as ready
        // only once it reports evacuated (4).
        if (lift->StandsInLevel() && m_settings.standbyOpenDoors)
            lift->EvacAtFloor();
        else
            lift->SetEvac(true, true);
    }
    m_state = StandbyWait;
    log(QStringLiteral("now check if all lifts in standby-mode or evacuated AND not driving (timeout=%1 ms) ...")
            .arg(m_settings.toSetStandby));
}

void TEvacGroup::stepStandbyWait()
{
    bool allReady = true;
    for (const auto& lift : m_lifts) {
        const int evacState = lift->EvacState();
        // Ignored, dead and non-evacuable lifts count as ready so they cannot hold up the group.
        // Any other lift must be in standby or doors-evacuation and standing still, and a
        // doors-evacuation must already have reached evacuated.
        const bool ready =
            lift->Ignored || !lift->Alive() || !lift->Evacuable() ||
            ((evacState == 2 || lift->OpenDoorsEvac) && !lift->IsDriving() && (!lift->OpenDoorsEvac || evacState == 4));
        if (!ready) {
            allReady = false;
            break;
        }
    }
    if (allReady) {
        m_state = NextLift;
    } else if (passed(m_standbyTick, m_settings.toSetStandby)) {
        ++m_standbyAttempt;
        // Example with rpSetStandby 4: attempts 1 to 4 each wait toSetStandby. The fourth timeout
        // raises the count to 5, and the group moves on without the lifts that are not ready.
        if (m_standbyAttempt > m_settings.rpSetStandby) {
            log(QStringLiteral("Standby-Timeout occured, no more attempts, some lifts are ignored"));
            m_state = NextLift;
        } else {
            log(QStringLiteral("Standby-Timeout occured, try next attempt"));
            // The fresh mark plus the return to StandbyRequest resend every command on the next
            // tick.
            m_standbyTick = now();
            m_state = StandbyRequest;
        }
    }
    if (m_state == NextLift)
        examineAfterStandby();
}

void TEvacGroup::examineAfterStandby()
{
    m_liftsToEvacuate = 0;
    for (const auto& lift : m_lifts) {
        const bool noNode = lift->Node() == nullptr;
        const int evacState = lift->EvacState();
        const bool noStandby = evacState != 2 && !lift->OpenDoorsEvac;
        const bool driving = lift->IsDriving();
        const bool notAlive = !lift->Alive();
        const bool notEvacuable = !lift->Evacuable();
        const bool doorsIncomplete = lift->OpenDoorsEvac && evacState != 4;
        // Applies the readiness test again and adds the campus check. Here, however, a dead or
        // non-evacuable lift is ignored for the rest of the run instead of being waited for.
        if (noNode || noStandby || driving || notAlive || notEvacuable || doorsIncomplete) {
            lift->Ignored = true;
            QString reasons;
            if (noNode)
                reasons += QStringLiteral(" NOT in CAMPUS ");
            if (noStandby)
                reasons += QStringLiteral(" no-evacstandby ");
            if (driving)
                reasons += QStringLiteral(" driving ");
            if (notAlive)
                reasons += QStringLiteral(" not-alive ");
            if (notEvacuable)
                reasons += QStringLiteral(" sysstat-not-evacuatable ");
            if (doorsIncomplete)
                reasons += QStringLiteral(" door-opened-evac-incomplete ");
            log(QStringLiteral("%1 is ignored. reasons=[%2]").arg(lift->Name(), reasons));
        } else {
            lift->Ignored = false;
            ++m_liftsToEvacuate;
        }
    }
    log(QStringLiteral("now starting evacuation for %1 lifts").arg(m_liftsToEvacuate));
}

void TEvacGroup::evacuate(int index, bool deferred)
{
    TEvacLift* lift = m_lifts[size_t(index)].get();
    // Clearing OpenDoorsEvac ties this lift's completion to the evacuated state alone and keeps
    // stepNextLift from picking it again.
    lift->OpenDoorsEvac = false;
    lift->SetEvac(true, false);
    if (deferred)
        log(QStringLiteral("now starting evacuation %1 [%2. attempt, deferred]").arg(lift->Name()).arg(lift->Attempts));
    else
        log(QStringLiteral("now starting evacuation %1 [%2. attempt]").arg(lift->Name()).arg(lift->Attempts));
    // m_evacTick serves both the drive-start and the completion timeout of this lift.
    m_evacTick = now();
    m_currentLift = index;
    m_state = OneLiftRunning;
}

void TEvacGroup::stepNextLift()
{
    bool deferredSeen = false;
    for (int i = 0; i < int(m_lifts.size()); ++i) {
        TEvacLift* lift = m_lifts[size_t(i)].get();
        // An evacuated lift no longer reports standby, and evacuate cleared OpenDoorsEvac, so each
        // lift is picked at most once per run.
        if (lift->Ignored || (lift->EvacState() != 2 && !lift->OpenDoorsEvac))
            continue;
        if (lift->Deferred) {
            deferredSeen = true;
            continue;
        }
        // With EMPTY_LAST or LEVEL_LAST, empty cars or cars standing in a level are deferred.
        // Deferred sticks, so such a lift waits for the deferred round even if its reading
        // changes.
        if ((m_settings.emptyLast && lift->CarIsEmpty()) || (m_settings.levelLast && lift->StandsInLevel())) {
            lift->Deferred = true;
            deferredSeen = true;
            continue;
        }
        evacuate(i, false);
        return;
    }
    // Lifts are taken in list order, one per call; the deferred round follows only when this pass
    // saw a deferred lift.
    m_state = deferredSeen ? NextDeferredLift : Completion;
}

void TEvacGroup::stepNextDeferredLift()
{
    for (int i = 0; i < int(m_lifts.size()); ++i) {
        TEvacLift* lift = m_lifts[size_t(i)].get();
        // A deferred lift that has left standby meanwhile is skipped, and so is one already
        // evacuated in this round.
        if (lift->Deferred && !lift->Ignored && (lift->EvacState() == 2 || lift->OpenDoorsEvac)) {
            evacuate(i, true);
            return;
        }
    }
    m_state = Completion;
}

void TEvacGroup::stepAllTogether()
{
    log(QStringLiteral("now starting evacuation alltogether ..."));
    for (const auto& lift : m_lifts)
        lift->SetEvac(true, false);
    m_evacTick = now();
    m_state = AllRunning;
}

bool TEvacGroup::checkDriveStart(TEvacLift* lift)
{
    if (lift->IsDriving())
        lift->DriveSeen = true;
    // Nothing happens until toDrive has passed without the lift ever being seen driving. Example
    // with rpDrive 4: the first evacuation command is attempt 1, up to three resends follow, and
    // the next drive timeout ignores the lift.
    if (lift->DriveSeen || !passed(m_evacTick, m_settings.toDrive))
        return true;
    if (lift->Attempts < m_settings.rpDrive) {
        lift->SetEvac(true, false);
        log(QStringLiteral("Drive-Timeout, now starting evacuation %1 again [attempt %2/%3]")
                .arg(lift->Name())
                .arg(lift->Attempts)
                .arg(m_settings.rpDrive));
        // The fresh mark is shared, so it also restarts the toSetEvacOne or toSetEvacAll period.
        m_evacTick = now();
        return true;
    }
    log(QStringLiteral("Drive-Timeout all %1 attempts, %2 is ignored now").arg(m_settings.rpDrive).arg(lift->Name()));
    lift->Ignored = true;
    return false;
}

void TEvacGroup::stepOneLiftRunning()
{
    if (m_currentLift < 0 || m_currentLift >= int(m_lifts.size())) {
        m_state = NextLift;
        return;
    }
    TEvacLift* lift = m_lifts[size_t(m_currentLift)].get();
    // Reaching evacuated (4) ends this lift; OpenDoorsEvac was already cleared in evacuate.
    if (lift->EvacState() == 4 && !lift->OpenDoorsEvac) {
        m_state = NextLift;
        return;
    }
    if (lift->Ignored || !lift->Alive() || !lift->Evacuable()) {
        lift->Ignored = true;
        m_state = NextLift;
    }
    // A lift dropped just above still goes through the drive and completion checks on this tick;
    // each of them only marks it ignored or sets NextLift.
    if (!checkDriveStart(lift))
        m_state = NextLift;
    if (passed(m_evacTick, m_settings.toSetEvacOne)) {
        log(QStringLiteral("Evac-Completion-Timeout, %1 is ignored now").arg(lift->Name()));
        lift->Ignored = true;
        m_state = NextLift;
    }
}

void TEvacGroup::stepAllRunning()
{
    bool waiting = false;
    for (const auto& lift : m_lifts) {
        if (lift->Ignored || !lift->Alive() || !lift->Evacuable()) {
            lift->Ignored = true;
            continue;
        }
        if (lift->EvacState() == 4)
            continue;
        waiting = true;
        checkDriveStart(lift.get());
    }
    // The group completes when no running lift remains or when the shared toSetEvacAll period
    // passes; lifts still unfinished then are not marked ignored.
    if (!waiting || passed(m_evacTick, m_settings.toSetEvacAll))
        m_state = Completion;
}

void TEvacGroup::stepCompletion()
{
    // The off and drive-block messages below are resent on each of the first rpCompleteCycles
    // ticks, and only the last of those ticks changes state. Example with 5: ticks 1 to 4 resend,
    // and tick 5 moves on.
    ++m_completionTicks;
    if (m_completionTicks == 1)
        log(QStringLiteral("Evacuation complete, now waiting %1 cycles to enforce solid state")
                .arg(m_settings.rpCompleteCycles));
    else if (m_completionTicks >= m_settings.rpCompleteCycles)
        log(QStringLiteral("Evacuation complete"));

    // Drive blocking needs AFS_MAXDRIVER above 0 and either AFS_MODE YES, or AFS_IF_NOPOWER on
    // emergency power.
    m_driveBlocking = m_settings.afsMaxDriver > 0 &&
                      (m_settings.afsMode == AfsYes || (m_settings.afsMode == AfsIfNoPower && m_emergencyPower));
    m_blockedLifts = 0;
    for (const auto& lift : m_lifts) {
        // Ignored lifts and lifts configured to stay evacuated keep their evacuation on.
        if (lift->Ignored || !lift->ReturnToService())
            continue;
        lift->SetEvac(false, false);
        if (m_driveBlocking) {
            lift->SetDriveBlock(true);
            lift->DriveSeen = false;
            ++m_blockedLifts;
        }
    }
    if (m_completionTicks >= m_settings.rpCompleteCycles) {
        if (m_blockedLifts > 0) {
            log(QStringLiteral("now enter Drive-blocking-mode (AFS) for %1 lifts. simultaneous drivers=%2")
                    .arg(m_blockedLifts)
                    .arg(m_settings.afsMaxDriver));
            m_drivers = 0;
            m_state = DriveBlocking;
        } else {
            log(QStringLiteral("Evacuation Finished"));
            m_state = Finished;
        }
        // Complete is set only once the cycles are done, which is what the control's sequence and
        // completion checks wait for.
        m_complete = true;
    }
}

void TEvacGroup::restartStayingLift(TEvacLift* lift)
{
    // Only lifts that stay evacuated and now report no evacuation (1) are commanded again.
    if (lift->ReturnToService() || lift->Ignored || !lift->Alive() || !lift->Evacuable() || lift->EvacState() != 1)
        return;
    log(QStringLiteral("now re-starting evacuation %1").arg(lift->Name()));
    lift->SetEvac(true, false);
}

void TEvacGroup::stepDriveBlocking()
{
    for (const auto& lift : m_lifts) {
        restartStayingLift(lift.get());
        if (!lift->ReturnToService() || lift->Ignored)
            continue;
        if (!lift->Blocked) {
            if (lift->IsDriving())
                lift->DriveSeen = true;
            // A granted lift loses permission when it stops requesting drive, dies, or has not
            // started driving within toDrive of its grant.
            const bool startTimeout = !lift->DriveSeen && passed(lift->GrantTick, m_settings.toDrive);
            const bool alive = lift->Alive();
            if (alive && lift->RequestsDrive() && !startTimeout)
                continue;
            // m_drivers counts the lifts currently granted; it was reset to 0 when this state
            // began with every returning lift blocked.
            --m_drivers;
            lift->SetDriveBlock(true);
            const QString reason = startTimeout ? QStringLiteral("** Drive-Start Timeout ***")
                                   : !alive     ? QStringLiteral("*** Lift not alive ***")
                                                : QString();
            log(QStringLiteral("Revoked Drive-Permission %1 %2 (drivers: %3/%4)")
                    .arg(lift->Name(), reason)
                    .arg(m_drivers)
                    .arg(m_settings.afsMaxDriver));
        } else if (m_drivers < m_settings.afsMaxDriver && lift->RequestsDrive()) {
            // A blocked lift gets permission only while fewer than afsMaxDriver lifts hold it.
            // Example with 1: the first requesting lift in list order is granted, and the next
            // waits until that one is revoked.
            ++m_drivers;
            lift->SetDriveBlock(false);
            lift->DriveSeen = false;
            lift->GrantTick = now();
            log(QStringLiteral("Granted Drive-Permission %1  (drivers: %2/%3)")
                    .arg(lift->Name())
                    .arg(m_drivers)
                    .arg(m_settings.afsMaxDriver));
        }
    }
}

void TEvacGroup::stepFinished()
{
    // Finished only keeps restarting staying lifts that dropped out of evacuation.
    for (const auto& lift : m_lifts)
        restartStayingLift(lift.get());
}

} // namespace server
