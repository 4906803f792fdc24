#include "server/service/ServerStartup.h"

#include "server/service/ProtocolCommand.h"
#include "server/service/ServerSettings.h"

namespace server {

namespace ServerStartup {

Argument parseArgument(const QString& arg)
{
    Argument result;
    result.portSection = arg;
    int number = 0;
    if (ProtocolCommand::toInt(arg.toLatin1(), &number) && number >= 0 && number <= 15000) {
        result.delayMs = number;
        result.portSection.clear();
    }
    return result;
}

int portOfSection(const QString& section)
{
    const qsizetype underscore = section.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return 0;
    return ProtocolCommand::toIntDef(section.mid(underscore + 1).toLatin1(), 0);
}

QString mutexName(int port)
{
    return QStringLiteral("ZARNSERVER_") + ServerSettings::portSectionName(port);
}

QString missingParameterMessage(const QString& iniPath)
{
    return QStringLiteral("Missing 1. Parameter or Parameter invalid, dont know which Server to start.\r\n"
                          "Section \"PORT_xxxx\" must exist in ") +
           iniPath + QStringLiteral("\r\nStart with: ZarnServer.exe PORT_xxxx (where xxxx is the TCP-Port)");
}

QString missingSectionMessage(const QString& portSection, const QString& iniPath)
{
    return QStringLiteral("Missing Section ") + portSection + QStringLiteral(" in ") + iniPath + QStringLiteral(" ) ");
}

QString lockTakenMessage(int port, const QString& lockFile)
{
    return QStringLiteral("Another ZarnServer serves port %1 (it holds the lock %2): this one ends.")
        .arg(port)
        .arg(lockFile);
}

QList<QPair<int, int>> parseEmergencyCallLogic(const QString& text, QStringList* rejected)
{
    QList<QPair<int, int>> result;
    const QStringList entries = text.split(QLatin1Char(','));
    for (const QString& entry : entries) {
        const qsizetype dash = entry.indexOf(QLatin1Char('-'));
        if (dash < 0 || dash + 1 >= entry.size())
            break;
        int lli = 0;
        if (!ProtocolCommand::toInt(entry.left(dash).trimmed().toLatin1(), &lli)) {
            if (rejected)
                rejected->append(entry);
            continue;
        }
        const int logic = ProtocolCommand::toIntDef(entry.mid(dash + 1).trimmed().toLatin1(), 1);
        result.append({lli, logic});
    }
    return result;
}

QString normaliseFolder(const QString& path)
{
    QString result = ServerSettings::localPath(path);
    if (!result.isEmpty() && !result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

QList<QPair<QHostAddress, int>> parseAllowedClients(const QString& text, QStringList* rejected)
{
    QList<QPair<QHostAddress, int>> result;
    const QStringList entries = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        QPair<QHostAddress, int> subnet;
        if (entry.contains(QLatin1Char('/'))) {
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

} // namespace ServerStartup

} // namespace server
