/*
 * Takes the window's side for service tests. Log texts go into plain lists for direct checks and
 * also into a ServerLogBook, so the real log rules apply as well. The other calls add to counters
 * or lists that a test reads back.
 */
#pragma once

#include <QStringList>

#include "server/service/IDaemonWindow.h"
#include "server/service/ServerLogBook.h"

namespace server {

// The window side of the service for tests: keeps what the service logs and
// asks for, and applies the real log rules through a ServerLogBook.
class FakeDaemonWindow : public IDaemonWindow
{
public:
    ServerLogBook book;
    QStringList serverLog;
    QStringList trafficLog;
    QStringList balloons;
    QStringList evacRequests;
    int restartTimerStarts = 0;
    int statistics = 0;
    int byteStatResets = 0;
    int terminations = 0;
    bool evacEnabled = false;
    int evacSwitchedOff = 0;

    void AddServerLog(const QString& text) override
    {
        serverLog << text;
        book.addServerLog(text);
    }
    void AddTrafficLog(const QString& text) override
    {
        trafficLog << text;
        book.addTrafficLog(text);
    }
    // Always true, so the service writes traffic lines in every test.
    bool TrafficLogWanted() const override { return true; }
    void SetLogSwitch(bool on) override { book.setLogSwitch(on); }
    // A balloon is kept as "title|text".
    void ShowBalloon(const QString& title, const QString& text) override { balloons << title + '|' + text; }
    void StartRestartTimer() override { ++restartTimerStarts; }
    void WriteStatistics() override { ++statistics; }
    void ResetByteStatistics() override { ++byteStatResets; }
    bool EvacControlEnabled() const override { return evacEnabled; }
    void SwitchEvacControlOff() override
    {
        // Switching off also clears evacEnabled, so a later EvacControlEnabled reports off.
        ++evacSwitchedOff;
        evacEnabled = false;
    }
    void EvacRequest(EvacCommand command, const QString& groups) override
    {
        // The command is kept as its number followed by the groups; command 2 with groups "1,3"
        // gives "2 1,3".
        evacRequests << QStringLiteral("%1 ").arg(int(command)) + groups;
    }
    void Terminate() override { ++terminations; }

    // The line may hold the text anywhere, not only at its start.
    bool serverLogHas(const QString& part) const
    {
        for (const QString& line : serverLog) {
            if (line.contains(part))
                return true;
        }
        return false;
    }
};

} // namespace server
