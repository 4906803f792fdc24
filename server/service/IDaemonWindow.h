#pragma once

#include <QString>

namespace server {

// What the server core needs from its main window. The window implements it;
// tests use a fake, so the core runs without a screen.
class IDaemonWindow
{
public:
    enum class EvacCommand { Stop, StartNormal, StartEmergencyPower };

    virtual ~IDaemonWindow() = default;

    virtual void AddServerLog(const QString& text) = 0;
    virtual void AddTrafficLog(const QString& text) = 0;
    // Whether a traffic-log line would go anywhere; lets callers skip building it.
    virtual bool TrafficLogWanted() const = 0;
    // START_LOG / STOP_LOG
    virtual void SetLogSwitch(bool on) = 0;
    // Tray balloon "Zarn-Connection-Report"
    virtual void ShowBalloon(const QString& title, const QString& text) = 0;
    // Stop, then start the service on the restart timer's two ticks.
    virtual void StartRestartTimer() = 0;
    // STAT_LOG: the statistics report into the server log, as the "Statistics" button.
    virtual void WriteStatistics() = 0;
    // STAT_RESET: as "Reset Stat."
    virtual void ResetByteStatistics() = 0;
    // Evacuation control of the window: whether it is on, switching it off, and
    // the evacuation requests of the clients (only while it is on).
    virtual bool EvacControlEnabled() const = 0;
    virtual void SwitchEvacControlOff() = 0;
    virtual void EvacRequest(EvacCommand command, const QString& groups) = 0;
    // Ends the program (auto-quit when the last client left).
    virtual void Terminate() = 0;
};

} // namespace server
