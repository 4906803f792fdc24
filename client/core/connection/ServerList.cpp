/*
 * Reads the numbered server entries from the client settings, skipping any whose host or port is
 * '-'. Servers are looked up by name, case-insensitively with the first match winning, or by exact
 * host and port. StartServerBefore runs a configured start command as a detached process and
 * appends 'PORT_' plus the port.
 */
#include "client/core/connection/ServerList.h"

#include <QProcess>

#include "client/core/ClientConvert.h"
#include "client/core/ClientLog.h"
#include "client/core/SkyvaneSettings.h"

namespace client {

namespace {

bool isEntry(const QString& value)
{
    return value != QLatin1String("-");
}

// The port goes onto another program's command line: digits only, 1..65535.
bool isPortNumber(const QString& port)
{
    if (port.isEmpty() || port.size() > 5)
        return false;
    for (const QChar c : port) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const int value = port.toInt();
    return value >= 1 && value <= 65535;
}

} // namespace

// The lists stay index-aligned: an entry goes into every list given or into none, so index i names
// the same server in each. Any list may be null, and the count is returned either way.
int ReadServerList(QStringList* Hosts, QStringList* Ports, QStringList* Names)
{
    if (Hosts)
        Hosts->clear();
    if (Ports)
        Ports->clear();
    if (Names)
        Names->clear();
    const SkyvaneSettings settings;
    int count = 0;
    for (int n = 1; n <= SkyvaneSettings::MaxServers; ++n) {
        const QString host = settings.serverHost(n);
        const QString port = settings.serverPort(n);
        if (!isEntry(host) || !isEntry(port))
            continue;
        if (Hosts)
            Hosts->append(host);
        if (Ports)
            Ports->append(port);
        if (Names)
            Names->append(settings.serverName(n));
        ++count;
    }
    return count;
}

bool FindServerByName(const QString& Name, QString& Host, QString& Port)
{
    QStringList hosts, ports, names;
    ReadServerList(&hosts, &ports, &names);
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(Name, Qt::CaseInsensitive) == 0) {
            Host = hosts[i];
            Port = ports[i];
            return true;
        }
    }
    return false;
}

QString FindServerName(const QString& Host, const QString& Port)
{
    QStringList hosts, ports, names;
    ReadServerList(&hosts, &ports, &names);
    for (int i = 0; i < names.size(); ++i) {
        if (hosts[i] == Host && ports[i] == Port)
            return names[i];
    }
    return QString();
}

bool StartServerBefore(const QString& Port)
{
    const SkyvaneSettings settings;
    const int demoPort = settings.demoServerPort();
    // The demo command is chosen when the port, read as a number with the default demo port on
    // failure, equals the configured demo port. A non-numeric port therefore picks the demo
    // command when the demo port is the default.
    const QString command = (ClientConvert::StrToIntDef(Port, SkyvaneSettings::DefaultDemoPort) == demoPort)
                                ? settings.demoServerStartBefore().trimmed()
                                : settings.serverStartBefore().trimmed();
    // An empty command returns false without a log. The port is checked only when there is a
    // command to run.
    if (command.isEmpty())
        return false;
    if (!isPortNumber(Port)) {
        qCWarning(lcClientNet) << "local server not started: the port is not a number:" << Port;
        return false;
    }
    // splitCommand honours quotes, so a program path with spaces can be quoted. The first word is
    // the program and the rest are its arguments.
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty())
        return false;
    const QString program = arguments.takeFirst();
    arguments.append(QStringLiteral("PORT_") + Port);
    if (!QProcess::startDetached(program, arguments)) {
        // The client simply fails to connect and retries; the log tells why.
        qCWarning(lcClientNet) << "cannot start the local server" << program << arguments;
        return false;
    }
    qCInfo(lcClientNet) << "started the local server" << program << arguments;
    return true;
}

} // namespace client
