/*
 * Typed access to the client's Skyvane.ini. Each getter reads one key of one section with its
 * default, each setter writes one key of the held IniFile, and save or saveOrLog stores it. Where
 * the settings dialog and the other readers need different defaults for a missing key, the getter
 * takes DefaultOf and picks between them. Window sizes and coordinates are clamped on reading
 * only, so what was stored stays in the file as written.
 */
#include "client/core/SkyvaneSettings.h"

#include "client/core/ClientGlobals.h"
#include "client/core/ClientLog.h"
#include "shared/ProcessAndDataFolder.h"

namespace client {

namespace {
// Section names, and the placeholder that a missing server host or port reads as.
constexpr auto General = "GENERAL";
constexpr auto ServerList = "SERVERLIST";
constexpr auto DemoServer = "DEMOSERVER";
constexpr auto Server = "SERVER";
constexpr auto User = "USER";
constexpr auto AutoLogin = "AUTOLOGIN";
constexpr auto EscalatorMenu = "MENU_ESCALATOR_TYP1";
constexpr auto NoEntry = "-";

// A size as stored, within what a screen holds; -1 keeps its meaning (maximised, as laid out).
int boundedSize(int value)
{
    // -1 passes untouched; any other value is clamped to 0..MaxScreenExtent, so 40000 reads as
    // 32767 and -5 as 0.
    return value == -1 ? -1 : qBound(0, value, SkyvaneSettings::MaxScreenExtent);
}

int boundedCoordinate(int value)
{
    // Coordinates keep their sign within plus or minus MaxScreenExtent: -40000 reads as -32767 and
    // 120 stays 120.
    return qBound(-SkyvaneSettings::MaxScreenExtent, value, SkyvaneSettings::MaxScreenExtent);
}
} // namespace

QString SkyvaneSettings::folder()
{
    // A non-empty AppDataDir replaces the common application data folder as the base.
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
    // Set before any save through this object, so the file holding the database and user passwords
    // is written readable by its owner only.
    m_ini.setPrivate(true);
}

// Returns save's result. On failure the warning names what was stored, the path and save's error
// text, and the caller decides whether to go on.
bool SkyvaneSettings::saveOrLog(const char* what) const
{
    QString error;
    if (save(&error))
        return true;
    qCWarning(lcClientStartup) << "cannot store" << what << "in" << m_ini.path() << ":" << error;
    return false;
}

QString SkyvaneSettings::language() const
{
    return m_ini.readString(General, "LANGUAGE", QString());
}

void SkyvaneSettings::setLanguage(const QString& code)
{
    m_ini.writeString(General, "LANGUAGE", code);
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
    // n goes into the key as given: serverHost(3) reads HOST3, and a missing one reads as "-".
    return m_ini.readString(ServerList, QStringLiteral("HOST%1").arg(n), NoEntry);
}

QString SkyvaneSettings::serverPort(int n) const
{
    return m_ini.readString(ServerList, QStringLiteral("PORT%1").arg(n), NoEntry);
}

QString SkyvaneSettings::serverName(int n) const
{
    // Unlike host and port, a missing name reads as '' rather than "-".
    return m_ini.readString(ServerList, QStringLiteral("NAME%1").arg(n), QString());
}

void SkyvaneSettings::clearServerList()
{
    // Erasing the whole section drops every HOSTn, PORTn and NAMEn, including numbers above those
    // written afterwards, so no old entry outlasts a shorter list.
    m_ini.eraseSection(ServerList);
}

void SkyvaneSettings::setServer(int n, const QString& host, const QString& port, const QString& name)
{
    // All three keys of entry n are written together, so a host never stays paired with another
    // entry's port or name.
    m_ini.writeString(ServerList, QStringLiteral("HOST%1").arg(n), host);
    m_ini.writeString(ServerList, QStringLiteral("PORT%1").arg(n), port);
    m_ini.writeString(ServerList, QStringLiteral("NAME%1").arg(n), name);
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

int SkyvaneSettings::loginMode(DefaultOf of) const
{
    // Read as an integer, with 1 for the dialog and 0 for other readers when the key is missing;
    // setLoginMode stores it through writeBool.
    return m_ini.readInteger(General, "LoginMode", of == DefaultOf::Dialog ? 1 : 0);
}

void SkyvaneSettings::setLoginMode(bool on)
{
    m_ini.writeBool(General, "LoginMode", on);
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
    // Lower-casing on both read and write makes "Admin" and "admin" the same key; the record's
    // surrounding blanks are trimmed on reading.
    return m_ini.readString(User, name.toLower(), QString()).trimmed();
}

void SkyvaneSettings::setUserRecord(const QString& name, const QString& record)
{
    m_ini.writeString(User, name.toLower(), record);
}

void SkyvaneSettings::clearUsers()
{
    m_ini.eraseSection(User);
}

QString SkyvaneSettings::autoLoginUser() const
{
    return m_ini.readString(AutoLogin, "USER", QString());
}

QString SkyvaneSettings::autoLoginPassword() const
{
    return m_ini.readString(AutoLogin, "PASS", QString());
}

bool SkyvaneSettings::showConnectError() const
{
    return m_ini.readBool(General, "ShowZarnServerConnectError", true);
}

void SkyvaneSettings::setShowConnectError(bool on)
{
    m_ini.writeBool(General, "ShowZarnServerConnectError", on);
}

bool SkyvaneSettings::autoDial(DefaultOf of) const
{
    // For a missing key the dialog shows this switched on, while other readers treat it as off.
    return m_ini.readBool(General, "AUTODIAL", of == DefaultOf::Dialog);
}

void SkyvaneSettings::setAutoDial(bool on)
{
    m_ini.writeBool(General, "AUTODIAL", on);
}

bool SkyvaneSettings::campusDoubleClickGotoLift() const
{
    return m_ini.readBool(General, "CampusDoubleClickGotoLift", true);
}

void SkyvaneSettings::setCampusDoubleClickGotoLift(bool on)
{
    m_ini.writeBool(General, "CampusDoubleClickGotoLift", on);
}

bool SkyvaneSettings::showSplash() const
{
    return m_ini.readBool(General, "SHOWSPLASH", true);
}

void SkyvaneSettings::setShowSplash(bool on)
{
    m_ini.writeBool(General, "SHOWSPLASH", on);
}

bool SkyvaneSettings::alarmSoundInit(DefaultOf of) const
{
    // Here the defaults run the other way: a missing key counts as on for the reader and shows as
    // off in the dialog.
    return m_ini.readBool(General, "AlarmSoundInit", of == DefaultOf::Reader);
}

void SkyvaneSettings::setAlarmSoundInit(bool on)
{
    m_ini.writeBool(General, "AlarmSoundInit", on);
}

void SkyvaneSettings::setAlarmSound(bool on)
{
    m_ini.writeBool(General, "AlarmSound", on);
}

bool SkyvaneSettings::alarmSound() const
{
    return m_ini.readBool(General, "AlarmSound", false);
}

bool SkyvaneSettings::alarmSoundLoop() const
{
    return m_ini.readBool(General, "AlarmSoundLoop", false);
}

void SkyvaneSettings::setAlarmSoundLoop(bool on)
{
    m_ini.writeBool(General, "AlarmSoundLoop", on);
}

bool SkyvaneSettings::alarmDialog() const
{
    return m_ini.readBool(General, "AlarmDialog", false);
}

void SkyvaneSettings::setAlarmDialog(bool on)
{
    m_ini.writeBool(General, "AlarmDialog", on);
}

QString SkyvaneSettings::alarmWav() const
{
    return m_ini.readString(General, "AlarmWav");
}

void SkyvaneSettings::setAlarmWav(const QString& name)
{
    m_ini.writeString(General, "AlarmWav", name);
}

bool SkyvaneSettings::useDestCall() const
{
    return m_ini.readBool(General, "UseDestCall", false);
}

void SkyvaneSettings::setUseDestCall(bool on)
{
    m_ini.writeBool(General, "UseDestCall", on);
}

int SkyvaneSettings::autoDeleteCritEvents() const
{
    // A missing key falls back to DefaultAutoDeleteSeconds, 20 seconds.
    return m_ini.readInteger(General, "AutoDeleteCritEvents", DefaultAutoDeleteSeconds);
}

void SkyvaneSettings::setAutoDeleteCritEvents(int seconds)
{
    m_ini.writeInteger(General, "AutoDeleteCritEvents", seconds);
}

bool SkyvaneSettings::dbFetchAll() const
{
    return m_ini.readBool(General, "DBFetchAll", true);
}

void SkyvaneSettings::setDbFetchAll(bool on)
{
    m_ini.writeBool(General, "DBFetchAll", on);
}

QString SkyvaneSettings::theme() const
{
    return m_ini.readString(General, "THEME", QStringLiteral("Default"));
}

void SkyvaneSettings::setTheme(const QString& name)
{
    m_ini.writeString(General, "THEME", name);
}

SkyvaneSettings::ScreenGeometry SkyvaneSettings::screen() const
{
    // Each field is read and clamped on its own. A missing width gives -1 (maximised), a missing
    // top, left or height gives 0, and a stored width of 40000 reads as 32767.
    ScreenGeometry geometry;
    geometry.width = boundedSize(m_ini.readInteger(General, "SCREEN_WIDTH", -1));
    geometry.top = boundedCoordinate(m_ini.readInteger(General, "SCREEN_TOP", 0));
    geometry.left = boundedCoordinate(m_ini.readInteger(General, "SCREEN_LEFT", 0));
    geometry.height = boundedSize(m_ini.readInteger(General, "SCREEN_HEIGHT", 0));
    return geometry;
}

void SkyvaneSettings::setScreen(const ScreenGeometry& geometry)
{
    m_ini.writeInteger(General, "SCREEN_WIDTH", geometry.width);
    // A maximised window stores only its width of -1. Top, left and height keep what was stored
    // for the last window that was not maximised.
    if (geometry.width == -1)
        return;
    m_ini.writeInteger(General, "SCREEN_TOP", geometry.top);
    m_ini.writeInteger(General, "SCREEN_LEFT", geometry.left);
    m_ini.writeInteger(General, "SCREEN_HEIGHT", geometry.height);
}

int SkyvaneSettings::deviceTreeWidth() const
{
    return boundedSize(m_ini.readInteger(General, "DEVICETREE_WIDTH", -1));
}

void SkyvaneSettings::setDeviceTreeWidth(int width)
{
    m_ini.writeInteger(General, "DEVICETREE_WIDTH", width);
}

bool SkyvaneSettings::loadLastProject(DefaultOf of) const
{
    // A missing key counts as off for the reader but shows as on in the dialog.
    return m_ini.readBool(General, "LOADLASTPROJECT", of == DefaultOf::Dialog);
}

void SkyvaneSettings::setLoadLastProject(bool on)
{
    m_ini.writeBool(General, "LOADLASTPROJECT", on);
}

QString SkyvaneSettings::lastProject() const
{
    return m_ini.readString(General, "LASTPROJECT", QString());
}

void SkyvaneSettings::setLastProject(const QString& name)
{
    m_ini.writeString(General, "LASTPROJECT", name);
}

QString SkyvaneSettings::vipMode() const
{
    return m_ini.readString(General, "VIP_MODE", QStringLiteral("4"));
}

void SkyvaneSettings::setVipMode(const QString& value)
{
    m_ini.writeString(General, "VIP_MODE", value);
}

QString SkyvaneSettings::dirVktEdit() const
{
    return m_ini.readString(General, "DIRVKTEDIT", QString());
}

QString SkyvaneSettings::escalatorMenuEntry(int n) const
{
    // n is written as a plain decimal key, so entry 3 is key "3" of the escalator menu section.
    return m_ini.readString(EscalatorMenu, QString::number(n), QString());
}

QString SkyvaneSettings::defaultColorSingle(DefaultOf of) const
{
    // The dialog's fallback carries the $FF alpha byte ahead of the six colour digits, while the
    // reader's has only the six digits. A stored value is returned as written either way.
    return m_ini.readString(General, "DEFAULT_COLOR_SINGLE",
                            of == DefaultOf::Dialog ? QStringLiteral("$FFC0DCC0") : QStringLiteral("$C0DCC0"));
}

QString SkyvaneSettings::defaultColorGroup(DefaultOf of) const
{
    return m_ini.readString(General, "DEFAULT_COLOR_GROUP",
                            of == DefaultOf::Dialog ? QStringLiteral("$FFA6CAF0") : QStringLiteral("$A6CAF0"));
}

void SkyvaneSettings::setDefaultColorSingle(const QString& text)
{
    m_ini.writeString(General, "DEFAULT_COLOR_SINGLE", text);
}

void SkyvaneSettings::setDefaultColorGroup(const QString& text)
{
    m_ini.writeString(General, "DEFAULT_COLOR_GROUP", text);
}

} // namespace client
