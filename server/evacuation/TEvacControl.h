#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>

#include "server/evacuation/TEvacGroup.h"

class QTimer;

namespace server {

// Evacuation control: reads Evacuation.xml, owns its groups and runs them on a
// supervision timer, all together or one group after the other, and reports
// start, stop and completion.
class TEvacControl : public QObject
{
    Q_OBJECT
public:
    enum GroupModes { Together = 0, Sequence = 1, SequenceIfNoPower = 2 };
    using Callback = std::function<void()>;

    // Reads the file at once; a missing file or one without a group leaves the
    // control unloaded, doing nothing but the start and stop callbacks.
    TEvacControl(const QString& fileName, Callback onStopped, Callback onComplete, Callback onStarted,
                 const EvacEnvironment& env, QObject* parent = nullptr);
    // Drive blocks still in force are released (and logged).
    ~TEvacControl() override;

    bool Loaded() const { return !m_groups.empty(); }
    int GroupMode() const { return m_groupMode; }
    int CompleteIO() const { return m_completeIo; }
    bool EmergencyPower() const { return m_emergencyPower; }
    int CurrentGroup() const { return m_currentGroup; }
    bool CompleteReported() const { return m_completeReported; }
    const std::vector<std::unique_ptr<TEvacGroup>>& Groups() const { return m_groups; }
    // By name (case does not matter), else by 0-based index when the text is a number.
    TEvacGroup* FindGroup(const QString& name) const;
    QTimer* Timer() const { return m_timer; }

    void StartAll(bool emergencyPower);
    void StartGroup(bool emergencyPower, const QString& name);
    void StopAll();
    void StopGroup(const QString& name);
    // One supervision tick (the timer's handler).
    void TimerTick();

private:
    void load(const QString& fileName);
    bool sequenceOperation() const;
    void runTimer(int intervalMs);

    EvacEnvironment m_env;
    Callback m_onStopped;
    Callback m_onComplete;
    Callback m_onStarted;
    std::vector<std::unique_ptr<TEvacGroup>> m_groups;
    int m_groupMode = Together;
    int m_completeIo = -1;
    bool m_emergencyPower = false;
    int m_currentGroup = 0;
    bool m_completeReported = false;
    QTimer* m_timer;
};

} // namespace server
