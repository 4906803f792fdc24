#pragma once

#include <functional>

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "server/campus/CampusOptions.h"
#include "server/service/TTcpDaemon.h"

namespace server {

class ServerSettings;

// The server's start-up without its window: reading the command line, choosing
// the port, the texts that end a start, and what the settings of one port make
// of the service. The window shows the results and asks the port dialog.
class ServerStartup
{
public:
    struct Argument
    {
        int delayMs = -1;    // a start delay given instead of a port (0..15000)
        QString portSection; // the argument when it is not a delay
    };

    // The port dialog's answer: a port (0: none chosen).
    struct PortAnswer
    {
        int port = 0;
        bool dontAskAgain = false;
    };

    // The port a start serves; a non-empty message ends the start with it.
    struct PortChoice
    {
        int port = 0;
        QString portSection; // "PORT_<port>"
        QString message;
    };

    // The port's settings the service takes besides its set-up.
    struct PortSettings
    {
        QString modemLogFile;
        int comPort = 0;
        bool modemAllowed = false;
        QString modemInit; // empty unless the modem is allowed
        QString rawIp;
        bool rawMode = false;
        int minPosChange = 0;
        bool autoQuit = false;
        bool msgBrief = false;
    };

    // Argument 1: "PORT_<port>", a number from 0 to 15000 (a start delay in ms), or nothing.
    static Argument parseArgument(const QString& arg);
    // The port of a section name: the number behind its first '_' (0 when there is none).
    static int portOfSection(const QString& section);
    // The name of the lock that keeps one server per port.
    static QString mutexName(int port);

    // Without a port in the argument: DEFAULTPORT, else the dialog (asked only
    // then); its "don't ask again" keeps the port as DEFAULTPORT. A delay in the
    // argument is slept first.
    static PortChoice choosePort(const QString& argument, ServerSettings& settings,
                                 const std::function<void(int)>& sleep, const std::function<PortAnswer()>& askPort);

    static QString missingParameterMessage(const QString& iniPath);
    static QString missingSectionMessage(const QString& portSection, const QString& iniPath);
    // Why a second server on a port ends: the lock of that port (its file) is taken.
    static QString lockTakenMessage(int port, const QString& lockFile);
    // The port label and the tray menu's first item.
    static QString portCaption(int comPort, int port);

    // LLI_EMERGENCYCALL_LOGIC: "<lli>-<logic>,..." into identifier and logic pairs (logic 1
    // when not a number). Reading ends at an entry without a part behind '-'; an entry
    // whose identifier is not a number is skipped and returned in 'rejected'.
    static QList<QPair<int, int>> parseEmergencyCallLogic(const QString& text, QStringList* rejected = nullptr);

    // A folder path with '/' separators and one trailing '/' (empty stays empty).
    static QString normaliseFolder(const QString& path);

    // The allowed-clients setting: addresses and subnets ("a.b.c.d/n"), comma separated.
    static QList<QPair<QHostAddress, int>> parseAllowedClients(const QString& text, QStringList* rejected = nullptr);

    // What the settings make of the service of 'port'; 'programFolder' is where
    // the campus model finds its files.
    ServerStartup(const ServerSettings& settings, int port, const QString& programFolder);

    const TTcpDaemon::Setup& daemonSetup() const { return m_setup; }
    const CampusOptions& campusOptions() const { return m_campusOptions; }
    const PortSettings& portSettings() const { return m_portSettings; }
    // Server log lines for entries of the settings that were ignored.
    const QStringList& logLines() const { return m_logLines; }

    // The campus options and the port's settings into a service built from daemonSetup().
    void applyTo(TTcpDaemon& daemon) const;

private:
    void readSetup(const ServerSettings& settings, int port);
    void readCampusOptions(const ServerSettings& settings, const QString& programFolder);
    void readPortSettings(const ServerSettings& settings, int port);

    TTcpDaemon::Setup m_setup;
    CampusOptions m_campusOptions;
    PortSettings m_portSettings;
    QStringList m_logLines;
};

} // namespace server
