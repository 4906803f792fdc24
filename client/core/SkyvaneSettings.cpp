#include "client/core/SkyvaneSettings.h"

#include "client/core/ClientGlobals.h"
#include "shared/ProcessAndDataFolder.h"

namespace client {

namespace {
constexpr auto General = "GENERAL";
constexpr auto ServerList = "SERVERLIST";
constexpr auto DemoServer = "DEMOSERVER";
constexpr auto Server = "SERVER";
constexpr auto NoEntry = "-";
} // namespace

QString SkyvaneSettings::folder()
{
    const QString base = AppDataDir.isEmpty() ? GetCommonAppDataFolder() : AppDataDir;
    return base + QStringLiteral("/Brightmoor/Skyvane-Client");
}

QString SkyvaneSettings::path()
{
    return folder() + QStringLiteral("/Skyvane.ini");
}

SkyvaneSettings::SkyvaneSettings() : m_ini(path()) {}

SkyvaneSettings::SkyvaneSettings(const QString& path) : m_ini(path) {}

QString SkyvaneSettings::language() const
{
    return m_ini.readString(General, "LANGUAGE", QString());
}

int SkyvaneSettings::demoServerPort() const
{
    return m_ini.readInteger(DemoServer, "PORT", DefaultDemoPort);
}

QString SkyvaneSettings::demoServerStartBefore() const
{
    return m_ini.readString(DemoServer, "STARTBEFORE", QString());
}

QString SkyvaneSettings::serverStartBefore() const
{
    return m_ini.readString(Server, "STARTBEFORE", QString());
}

QString SkyvaneSettings::serverHost(int n) const
{
    return m_ini.readString(ServerList, QStringLiteral("HOST%1").arg(n), NoEntry);
}

QString SkyvaneSettings::serverPort(int n) const
{
    return m_ini.readString(ServerList, QStringLiteral("PORT%1").arg(n), NoEntry);
}

QString SkyvaneSettings::serverName(int n) const
{
    return m_ini.readString(ServerList, QStringLiteral("NAME%1").arg(n), QString());
}

} // namespace client
