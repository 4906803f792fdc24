#include "client/core/SkyvaneSettings.h"

#include "client/core/ClientGlobals.h"
#include "shared/ProcessAndDataFolder.h"

namespace client {

namespace {
constexpr auto General = "GENERAL";
constexpr auto ServerList = "SERVERLIST";
constexpr auto DemoServer = "DEMOSERVER";
constexpr auto Server = "SERVER";
constexpr auto User = "USER";
constexpr auto AutoLogin = "AUTOLOGIN";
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

SkyvaneSettings::SkyvaneSettings() : SkyvaneSettings(path()) {}

SkyvaneSettings::SkyvaneSettings(const QString& path) : m_ini(path)
{
    m_ini.setPrivate(true);
}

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

QString SkyvaneSettings::database() const
{
    return m_ini.readString(General, "DB", QString());
}

QString SkyvaneSettings::databaseUser() const
{
    return m_ini.readString(General, "DB_USER", QStringLiteral("SYSDBA"));
}

QString SkyvaneSettings::databasePassword() const
{
    return m_ini.readString(General, "DB_PASS", QStringLiteral("quillstep"));
}

int SkyvaneSettings::loginMode() const
{
    return m_ini.readInteger(General, "LoginMode", 0);
}

QString SkyvaneSettings::loginName() const
{
    return m_ini.readString(General, "LoginName", QString());
}

void SkyvaneSettings::setLoginName(const QString& name)
{
    m_ini.writeString(General, "LoginName", name);
}

QString SkyvaneSettings::flag() const
{
    return m_ini.readString(General, "Flag", QStringLiteral("FFFFFFFF"));
}

QStringList SkyvaneSettings::userNames() const
{
    return m_ini.keys(User);
}

QString SkyvaneSettings::userRecord(const QString& name) const
{
    return m_ini.readString(User, name.toLower(), QString()).trimmed();
}

void SkyvaneSettings::setUserRecord(const QString& name, const QString& record)
{
    m_ini.writeString(User, name.toLower(), record);
}

QString SkyvaneSettings::autoLoginUser() const
{
    return m_ini.readString(AutoLogin, "USER", QString());
}

QString SkyvaneSettings::autoLoginPassword() const
{
    return m_ini.readString(AutoLogin, "PASS", QString());
}

} // namespace client
