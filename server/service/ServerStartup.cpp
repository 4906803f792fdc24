/*
 * Turns the first command-line argument and the settings into the port one server instance serves.
 * It also builds the texts that end a start, and reads one port's settings into the service's
 * set-up, campus options and port settings. choosePort is static and runs before any instance
 * exists: parseArgument tells a start delay from a section name, portOfSection reads the number,
 * and DEFAULTPORT or the injected dialog callback fills in a missing port. The constructor reads
 * three groups from ServerSettings in a fixed order and collects log lines for rejected entries.
 * applyTo then pushes the campus options and port settings into a TTcpDaemon that was built from
 * daemonSetup().
 */
#include "server/service/ServerStartup.h"

#include "server/campus/TCampusScan.h"
#include "server/service/ProtocolCommand.h"
#include "server/service/ServerSettings.h"

namespace server {

ServerStartup::Argument ServerStartup::parseArgument(const QString& arg)
{
    Argument result;
    result.portSection = arg;
    int number = 0;
    // An argument that ProtocolCommand::toInt reads as a number from 0 to 15000 becomes the delay,
    // and portSection is emptied. Anything else stays as the section text with delayMs at -1, for
    // example "20000" or "PORT_4001".
    if (ProtocolCommand::toInt(arg.toLatin1(), &number) && number >= 0 && number <= 15000) {
        result.delayMs = number;
        result.portSection.clear();
    }
    return result;
}

int ServerStartup::portOfSection(const QString& section)
{
    // Only the first '_' counts, so "PORT_4001" yields the text "4001". A name without '_' gives
    // 0, and toIntDef's default of 0 also covers a tail that is not a number.
    const qsizetype underscore = section.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return 0;
    return ProtocolCommand::toIntDef(section.mid(underscore + 1).toLatin1(), 0);
}

QString ServerStartup::mutexName(int port)
{
    // Built from the canonical section name, so every argument form that names the same port gives
    // the same lock name.
    return QStringLiteral("ZARNSERVER_") + ServerSettings::portSectionName(port);
}

ServerStartup::PortChoice ServerStartup::choosePort(const QString& argument, ServerSettings& settings,
                                                    const std::function<void(int)>& sleep,
                                                    const std::function<PortAnswer()>& askPort)
{
    const Argument arg = parseArgument(argument);
    // A delay of 0 still calls sleep; only the -1 of a non-delay argument skips it.
    if (arg.delayMs >= 0)
        sleep(arg.delayMs);

    PortChoice choice;
    choice.portSection = arg.portSection;
    // A delay argument leaves portSection empty and so falls through to DEFAULTPORT. "PORT_abc"
    // yields port 0 and ends below with the missing-parameter message.
    if (arg.portSection.contains(QLatin1Char('_'))) {
        choice.port = portOfSection(arg.portSection);
    } else {
        choice.port = settings.defaultPort();
        if (choice.port == 0) {
            // The dialog is asked only when DEFAULTPORT is 0. An empty askPort counts as an answer
            // of port 0.
            const PortAnswer answer = askPort ? askPort() : PortAnswer{};
            if (answer.port > 0) {
                choice.port = answer.port;
                // The answer is written to the settings file only when a port was actually chosen
                // and the box was ticked.
                if (answer.dontAskAgain) {
                    settings.setDefaultPort(answer.port);
                    settings.save();
                }
            }
        }
    }
    // Port 0, negative ports and ports above 65535 end the start. For example, "PORT_70000" gives
    // port 0 plus the message, and portSection keeps the text as typed.
    if (choice.port <= 0 || choice.port > 65535) {
        choice.port = 0;
        choice.message = missingParameterMessage(settings.path());
        return choice;
    }
    // One name per port, however the argument was typed.
    choice.portSection = ServerSettings::portSectionName(choice.port);
    return choice;
}

QString ServerStartup::missingParameterMessage(const QString& iniPath)
{
    return QStringLiteral("Missing 1. Parameter or Parameter invalid, dont know which Server to start.\r\n"
                          "Section \"PORT_xxxx\" must exist in ") +
           iniPath + QStringLiteral("\r\nStart with: ZarnServer.exe PORT_xxxx (where xxxx is the TCP-Port)");
}

QString ServerStartup::missingSectionMessage(const QString& portSection, const QString& iniPath)
{
    return QStringLiteral("Missing Section ") + portSection + QStringLiteral(" in ") + iniPath + QStringLiteral(" ) ");
}

QString ServerStartup::lockTakenMessage(int port, const QString& lockFile)
{
    return QStringLiteral("Another ZarnServer serves port %1 (it holds the lock %2): this one ends.")
        .arg(port)
        .arg(lockFile);
}

QString ServerStartup::portCaption(int comPort, int port)
{
    return QStringLiteral("COM:%1 / Port:%2").arg(comPort).arg(port);
}

QList<QPair<int, int>> ServerStartup::parseEmergencyCallLogic(const QString& text, QStringList* rejected)
{
    QList<QPair<int, int>> result;
    const QStringList entries = text.split(QLatin1Char(','));
    for (const QString& entry : entries) {
        const qsizetype dash = entry.indexOf(QLatin1Char('-'));
        // This is a break, not a continue. In "1-2,,3-4" the empty entry has no '-', so only (1,2)
        // is read. A trailing "5-" also ends reading.
        if (dash < 0 || dash + 1 >= entry.size())
            break;
        int lli = 0;
        if (!ProtocolCommand::toInt(entry.left(dash).trimmed().toLatin1(), &lli)) {
            if (rejected)
                rejected->append(entry);
            continue;
        }
        // "7-abc" yields (7,1), and " 3 - 4 " yields (3,4) because both parts are trimmed.
        const int logic = ProtocolCommand::toIntDef(entry.mid(dash + 1).trimmed().toLatin1(), 1);
        result.append({lli, logic});
    }
    return result;
}

QString ServerStartup::normaliseFolder(const QString& path)
{
    QString result = ServerSettings::localPath(path);
    // The '/' is added only to a non-empty result, so an unset folder does not turn into "/".
    if (!result.isEmpty() && !result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

QList<QPair<QHostAddress, int>> ServerStartup::parseAllowedClients(const QString& text, QStringList* rejected)
{
    QList<QPair<QHostAddress, int>> result;
    // Empty parts are dropped here, and parts holding only spaces are dropped after trimming;
    // neither is reported as rejected.
    const QStringList entries = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        QPair<QHostAddress, int> subnet;
        if (entry.contains(QLatin1Char('/'))) {
            // QHostAddress::parseSubnet returns a null address for text it cannot read, which the
            // check below rejects.
            subnet = QHostAddress::parseSubnet(entry);
        } else {
            const QHostAddress address(entry);
            subnet = {address, address.protocol() == QAbstractSocket::IPv6Protocol ? 128 : 32};
        }
        if (subnet.first.isNull()) {
            if (rejected)
                rejected->append(entry);
            continue;
        }
        result.append(subnet);
    }
    return result;
}

ServerStartup::ServerStartup(const ServerSettings& settings, int port, const QString& programFolder)
{
    // The three reads are independent of each other; only readSetup adds lines to m_logLines.
    readSetup(settings, port);
    readCampusOptions(settings, programFolder);
    readPortSettings(settings, port);
}

void ServerStartup::readSetup(const ServerSettings& settings, int port)
{
    m_setup.port = QString::number(port);
    // The lift-log folder gets its separator before the service copies it.
    m_setup.liftLogPath = normaliseFolder(settings.liftLogPath());
    m_setup.liftLogFile = settings.liftLogFile();
    // The setting is in seconds: 30 becomes 30000 ms here, while the campus options keep the value
    // 30.
    m_setup.aliveTimeoutMs = settings.optAliveTimeout() * 1000;
    m_setup.maxClientOutput = settings.maxClientOutput();

    QStringList rejected;
    // One list is reused for both settings. It is cleared in between so each entry is logged under
    // its own setting's name.
    m_setup.emergencyCallLogic = parseEmergencyCallLogic(settings.lliEmergencyCallLogic(), &rejected);
    for (const QString& entry : std::as_const(rejected))
        m_logLines.append(QStringLiteral("LLI_EMERGENCYCALL_LOGIC: entry ignored, not a lift id: ") + entry);
    rejected.clear();
    m_setup.allowedClients = parseAllowedClients(settings.allowedClients(port), &rejected);
    for (const QString& entry : std::as_const(rejected))
        m_logLines.append(QStringLiteral("ALLOWED_CLIENTS: entry ignored, not an address: ") + entry);
}

void ServerStartup::readCampusOptions(const ServerSettings& settings, const QString& programFolder)
{
    m_campusOptions.scanAlways = settings.optScanAlways();
    m_campusOptions.delayedScan = settings.optDelayedScan();
    m_campusOptions.scanRepeat = settings.optScanRepeat();
    m_campusOptions.scanMaxVkt = settings.optScanMaxVkt();
    m_campusOptions.scanMaxKob = settings.optScanMaxKob();
    m_campusOptions.scanHrwReset = settings.optScanHrwReset();
    m_campusOptions.aliveTimeout = settings.optAliveTimeout();
    m_campusOptions.emergencyCall = settings.optEmergencyCall();
    m_campusOptions.emergencyCallLogic = settings.optEmergencyCallLogic();
    m_campusOptions.smtpEnabled = settings.smtpEnabled();
    m_campusOptions.schedRes = settings.schedRes();
    m_campusOptions.schedModemEnable = settings.schedModemEnable();
    m_campusOptions.programFolder = programFolder;
}

void ServerStartup::readPortSettings(const ServerSettings& settings, int port)
{
    m_portSettings.modemLogFile = settings.modemLogFile();
    m_portSettings.comPort = settings.comPort(port);
    m_portSettings.modemAllowed = settings.allowModem(port);
    // modemInit stays empty unless the modem is allowed, and applyTo passes it on only in that
    // case.
    if (m_portSettings.modemAllowed)
        m_portSettings.modemInit = settings.modemInit(port);
    m_portSettings.rawIp = settings.rawIp();
    m_portSettings.rawMode = settings.rawMode();
    m_portSettings.minPosChange = settings.minPosChange();
    m_portSettings.autoQuit = settings.optAutoQuit();
    m_portSettings.msgBrief = settings.optMsgBrief();
}

void ServerStartup::applyTo(TTcpDaemon& daemon) const
{
    // m_setup is not applied here; it is meant for constructing the daemon before this call.
    daemon.Campus()->SetOptions(m_campusOptions);
    daemon.setModemLogFile(m_portSettings.modemLogFile);
    daemon.setComPort(m_portSettings.comPort);
    daemon.setModemAllowed(m_portSettings.modemAllowed);
    // The raw bridge opens towards the address it holds when switched on.
    daemon.setRawIp(m_portSettings.rawIp);
    daemon.SetRawMode(m_portSettings.rawMode);
    daemon.setMinPosChange(m_portSettings.minPosChange);
    daemon.setAutoQuit(m_portSettings.autoQuit);
    daemon.setMsgBrief(m_portSettings.msgBrief);
    if (m_portSettings.modemAllowed)
        daemon.setModemInit(m_portSettings.modemInit);
}

} // namespace server
