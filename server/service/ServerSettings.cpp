/*
 * Reads and writes the server's settings in an IniFile. Each [DEFAULT] getter reads its key with a
 * built-in default, and the per-port getters read from a section named PORT_<port>. Numeric
 * getters that have a range clamp on read with qBound, while every setter writes its argument
 * unclamped, so the file can hold a value that reads back differently. The four log and heartbeat
 * path getters turn backslashes into '/' on read only. The private helpers fix the section to
 * DefaultSection, so every [DEFAULT] key passes through one place.
 */
#include "server/service/ServerSettings.h"

#include "shared/ProcessAndDataFolder.h"

namespace server {

namespace {

// These are the key names exactly as they appear in the INI file. Changing a string makes its
// getter miss the value stored under the old name and return the default instead.
constexpr char kDefaultPort[] = "DEFAULTPORT";
constexpr char kDeleteLogSize[] = "DELETELOGSIZE";
constexpr char kDb[] = "DB";
constexpr char kDbUser[] = "DB_USER";
constexpr char kDbPass[] = "DB_PASS";
constexpr char kStartRecorder[] = "STARTRECORDER";
constexpr char kLogEnabled[] = "LOG_ENABLED";
constexpr char kStartOpc[] = "STARTOPC";
constexpr char kSmtpEnabled[] = "SMTP_ENABLED";
constexpr char kSmtpServer[] = "SMTP_SERVER";
constexpr char kSmtpUser[] = "SMTP_USER";
constexpr char kSmtpPass[] = "SMTP_PASS";
constexpr char kSmtpMailFrom[] = "SMTP_MAILFROM";
constexpr char kSmtpMailTo[] = "SMTP_MAILTO";
constexpr char kSmtpErrorNumbers[] = "SMTP_ERRORNUMBERS";
constexpr char kOptScanMaxKob[] = "OPT_SCANMAXKOB";
constexpr char kOptScanRepeat[] = "OPT_SCANREPEAT";
constexpr char kOptDelayedScan[] = "OPT_DELAYEDSCAN";
constexpr char kOptScanHrwReset[] = "OPT_SCANHRWRESET";
constexpr char kOptScanAlways[] = "OPT_SCANALWAYS";
constexpr char kOptScanMaxVkt[] = "OPT_SCANMAXVKT";
constexpr char kOptAliveTimeout[] = "OPT_ALIVETIMEOUT";
constexpr char kOptAutoQuit[] = "OPT_AUTOQUIT";
constexpr char kOptMsgBrief[] = "OPT_MSG_BRIEF";
constexpr char kOptEmergencyCall[] = "OPT_EMERGENCYCALL";
constexpr char kOptEmergencyCallLogic[] = "OPT_EMERGENCYCALL_LOGIC";
constexpr char kLliEmergencyCallLogic[] = "LLI_EMERGENCYCALL_LOGIC";
constexpr char kLiftLogPath[] = "LIFTLOG_PATH";
constexpr char kLiftLogFile[] = "LIFTLOG_FILE";
constexpr char kModemLogFile[] = "MODEMLOG_FILE";
constexpr char kRawIp[] = "RAW_IP";
constexpr char kRawMode[] = "RAW_MODE";
constexpr char kMinPosChange[] = "MINPOSCHANGE";
constexpr char kHeartbeatFile[] = "HEARTBEAT_FILE";
constexpr char kHeartbeatInterval[] = "HEARTBEAT_INTERVAL";
constexpr char kSchedRes[] = "SCHED_RES";
constexpr char kSchedModemEnable[] = "SCHED_MODEMENABLE";
constexpr char kForceKernelUdpDebug[] = "FORCE_KERNEL_UDP_DEBUG";
constexpr char kPortKernelUdpGet[] = "PORT_KERNEL_UDP_GET";
constexpr char kPortKernelUdpPut[] = "PORT_KERNEL_UDP_PUT";
constexpr char kStartIoModul[] = "START_ZARNSERVER_IOMODUL";
constexpr char kMaxClientOutputKb[] = "MAX_CLIENT_OUTPUT_KB";

// These keys are read inside a PORT_<port> section rather than [DEFAULT].
constexpr char kComPort[] = "COMPORT";
constexpr char kAllowModem[] = "ALLOWMODEM";
constexpr char kModemInit[] = "MODEMINIT";
constexpr char kName[] = "NAME";
constexpr char kAllowedClients[] = "ALLOWED_CLIENTS";

} // namespace

// The result ends in '/', so iniPath and buscoreIniPath can append a bare file name.
QString ServerSettings::settingsFolder()
{
    return GetCommonAppDataFolder() + QStringLiteral("/Brightmoor/Zarn-Server/");
}

QString ServerSettings::iniPath()
{
    return settingsFolder() + QStringLiteral("ZarnServer.ini");
}

QString ServerSettings::buscoreIniPath()
{
    return settingsFolder() + QStringLiteral("buscore.ini");
}

QString ServerSettings::portSectionName(int port)
{
    // Port 4001 gives "PORT_4001". Every per-port accessor builds its section name here, so reads
    // and writes agree.
    return QStringLiteral("PORT_") + QString::number(port);
}

QString ServerSettings::localPath(const QString& path)
{
    // Only the separators change: C:\logs\lift becomes C:/logs/lift, with the drive letter and
    // everything else kept.
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

ServerSettings::ServerSettings(const QString& path) : m_ini(path)
{
    // DB_PASS and SMTP_PASS live here: every save writes the file for its owner
    // only, an existing one included.
    m_ini.setPrivate(true);
}

// All six helpers use DefaultSection. Per-port values instead call m_ini directly with a section
// from portSectionName.
QString ServerSettings::readString(const char* key, const QString& def) const
{
    return m_ini.readString(QLatin1String(DefaultSection), QLatin1String(key), def);
}

int ServerSettings::readInteger(const char* key, int def) const
{
    return m_ini.readInteger(QLatin1String(DefaultSection), QLatin1String(key), def);
}

bool ServerSettings::readBool(const char* key, bool def) const
{
    return m_ini.readBool(QLatin1String(DefaultSection), QLatin1String(key), def);
}

void ServerSettings::writeString(const char* key, const QString& value)
{
    m_ini.writeString(QLatin1String(DefaultSection), QLatin1String(key), value);
}

void ServerSettings::writeInteger(const char* key, int value)
{
    m_ini.writeInteger(QLatin1String(DefaultSection), QLatin1String(key), value);
}

void ServerSettings::writeBool(const char* key, bool value)
{
    m_ini.writeBool(QLatin1String(DefaultSection), QLatin1String(key), value);
}

int ServerSettings::defaultPort() const
{
    return readInteger(kDefaultPort, 0);
}
void ServerSettings::setDefaultPort(int port)
{
    writeInteger(kDefaultPort, port);
}
// This is the same default as ServerLogBook's own limit, so a missing key behaves like an
// untouched log book.
int ServerSettings::deleteLogSize() const
{
    return readInteger(kDeleteLogSize, 10240);
}
// Returned as stored. Unlike the log paths, this value does not go through localPath, so the
// default keeps its backslashes.
QString ServerSettings::db() const
{
    return readString(kDb, QStringLiteral("c:\\firebird\\db\\ele.fdb"));
}
QString ServerSettings::dbUser() const
{
    return readString(kDbUser, QStringLiteral("SYSDBA"));
}
QString ServerSettings::dbPass() const
{
    return readString(kDbPass, QStringLiteral("quillstep"));
}
bool ServerSettings::startRecorder() const
{
    return readBool(kStartRecorder, false);
}
void ServerSettings::setStartRecorder(bool on)
{
    writeBool(kStartRecorder, on);
}
bool ServerSettings::logEnabled() const
{
    return readBool(kLogEnabled, false);
}
bool ServerSettings::startOpc() const
{
    // Defaults to true, so turning it off takes a stored false.
    return readBool(kStartOpc, true);
}
bool ServerSettings::smtpEnabled() const
{
    return readBool(kSmtpEnabled, false);
}
void ServerSettings::setSmtpEnabled(bool on)
{
    writeBool(kSmtpEnabled, on);
}
QString ServerSettings::smtpServer() const
{
    return readString(kSmtpServer);
}
void ServerSettings::setSmtpServer(const QString& server)
{
    writeString(kSmtpServer, server);
}
QString ServerSettings::smtpUser() const
{
    return readString(kSmtpUser);
}
void ServerSettings::setSmtpUser(const QString& user)
{
    writeString(kSmtpUser, user);
}
QString ServerSettings::smtpPass() const
{
    return readString(kSmtpPass);
}
void ServerSettings::setSmtpPass(const QString& pass)
{
    writeString(kSmtpPass, pass);
}
QString ServerSettings::smtpMailFrom() const
{
    return readString(kSmtpMailFrom);
}
void ServerSettings::setSmtpMailFrom(const QString& from)
{
    writeString(kSmtpMailFrom, from);
}
QString ServerSettings::smtpMailTo() const
{
    return readString(kSmtpMailTo);
}
void ServerSettings::setSmtpMailTo(const QString& to)
{
    writeString(kSmtpMailTo, to);
}
QString ServerSettings::smtpErrorNumbers() const
{
    return readString(kSmtpErrorNumbers);
}
void ServerSettings::setSmtpErrorNumbers(const QString& numbers)
{
    writeString(kSmtpErrorNumbers, numbers);
}
int ServerSettings::optScanMaxKob() const
{
    // Clamped on read: a stored 0 reads as 1 and 300 reads as 254, while setOptScanMaxKob stores
    // whatever it is given.
    return qBound(1, readInteger(kOptScanMaxKob, 128), 254);
}
void ServerSettings::setOptScanMaxKob(int kob)
{
    writeInteger(kOptScanMaxKob, kob);
}
int ServerSettings::optScanRepeat() const
{
    // The range of the options page's up-down, which the value always passed through.
    return qBound(0, readInteger(kOptScanRepeat, 4), 100);
}
void ServerSettings::setOptScanRepeat(int count)
{
    writeInteger(kOptScanRepeat, count);
}
int ServerSettings::optDelayedScan() const
{
    // A stored 2000 reads back as 1000; a missing key gives 35.
    return qBound(0, readInteger(kOptDelayedScan, 35), 1000);
}
void ServerSettings::setOptDelayedScan(int ms)
{
    writeInteger(kOptDelayedScan, ms);
}
bool ServerSettings::optScanHrwReset() const
{
    return readBool(kOptScanHrwReset, true);
}
void ServerSettings::setOptScanHrwReset(bool on)
{
    writeBool(kOptScanHrwReset, on);
}
bool ServerSettings::optScanAlways() const
{
    return readBool(kOptScanAlways, false);
}
void ServerSettings::setOptScanAlways(bool on)
{
    writeBool(kOptScanAlways, on);
}
int ServerSettings::optScanMaxVkt() const
{
    // The default 0 is also the lower bound, and stored values above 7 read as 7.
    return qBound(0, readInteger(kOptScanMaxVkt, 0), 7);
}
void ServerSettings::setOptScanMaxVkt(int vkt)
{
    writeInteger(kOptScanMaxVkt, vkt);
}
int ServerSettings::optAliveTimeout() const
{
    // A stored 60 reads as 40.
    return qBound(0, readInteger(kOptAliveTimeout, 20), 40);
}
void ServerSettings::setOptAliveTimeout(int seconds)
{
    writeInteger(kOptAliveTimeout, seconds);
}
bool ServerSettings::optAutoQuit() const
{
    return readBool(kOptAutoQuit, false);
}
void ServerSettings::setOptAutoQuit(bool on)
{
    writeBool(kOptAutoQuit, on);
}
bool ServerSettings::optMsgBrief() const
{
    return readBool(kOptMsgBrief, false);
}
void ServerSettings::setOptMsgBrief(bool on)
{
    writeBool(kOptMsgBrief, on);
}
bool ServerSettings::optEmergencyCall() const
{
    return readBool(kOptEmergencyCall, true);
}
void ServerSettings::setOptEmergencyCall(bool on)
{
    writeBool(kOptEmergencyCall, on);
}
int ServerSettings::optEmergencyCallLogic() const
{
    // Only 0, 1 and 2 come back: -1 reads as 0 and 5 reads as 2.
    return qBound(0, readInteger(kOptEmergencyCallLogic, 0), 2);
}
void ServerSettings::setOptEmergencyCallLogic(int logic)
{
    writeInteger(kOptEmergencyCallLogic, logic);
}
QString ServerSettings::lliEmergencyCallLogic() const
{
    return readString(kLliEmergencyCallLogic);
}
QString ServerSettings::liftLogPath() const
{
    // Converted on read only. setLiftLogPath writes its argument unchanged, so a value that is
    // read and written back is stored with '/'.
    return localPath(readString(kLiftLogPath));
}
void ServerSettings::setLiftLogPath(const QString& path)
{
    writeString(kLiftLogPath, path);
}
QString ServerSettings::liftLogFile() const
{
    return localPath(readString(kLiftLogFile));
}
void ServerSettings::setLiftLogFile(const QString& file)
{
    writeString(kLiftLogFile, file);
}
QString ServerSettings::modemLogFile() const
{
    return localPath(readString(kModemLogFile));
}
void ServerSettings::setModemLogFile(const QString& file)
{
    writeString(kModemLogFile, file);
}
QString ServerSettings::rawIp() const
{
    return readString(kRawIp, QStringLiteral("127.0.0.1"));
}
bool ServerSettings::rawMode() const
{
    return readBool(kRawMode, false);
}
void ServerSettings::setRawMode(bool on)
{
    writeBool(kRawMode, on);
}
int ServerSettings::minPosChange() const
{
    // The range is 0 to 30000; a negative stored value reads as 0.
    return qBound(0, readInteger(kMinPosChange, 0), 30000);
}
void ServerSettings::setMinPosChange(int mm)
{
    writeInteger(kMinPosChange, mm);
}

qint64 ServerSettings::maxClientOutput() const
{
    // The KiB value is clamped to 64..1048576 before the conversion to bytes. The default 8192
    // gives 8388608 bytes, a stored 10 gives 65536, and the top of the range gives 1073741824.
    return qint64(qBound(64, readInteger(kMaxClientOutputKb, 8192), 1024 * 1024)) * 1024;
}

QString ServerSettings::heartbeatFile() const
{
    return localPath(readString(kHeartbeatFile));
}
void ServerSettings::setHeartbeatFile(const QString& file)
{
    writeString(kHeartbeatFile, file);
}
int ServerSettings::heartbeatInterval() const
{
    // At most 1440 minutes; the default 0 lies inside the range and is kept as is.
    return qBound(0, readInteger(kHeartbeatInterval, 0), 1440);
}
void ServerSettings::setHeartbeatInterval(int minutes)
{
    writeInteger(kHeartbeatInterval, minutes);
}
int ServerSettings::schedRes() const
{
    // Not clamped, unlike the other ranged numeric getters.
    return readInteger(kSchedRes, 0);
}
void ServerSettings::setSchedRes(int seconds)
{
    writeInteger(kSchedRes, seconds);
}
bool ServerSettings::schedModemEnable() const
{
    return readBool(kSchedModemEnable, false);
}
void ServerSettings::setSchedModemEnable(bool on)
{
    writeBool(kSchedModemEnable, on);
}
bool ServerSettings::forceKernelUdpDebug() const
{
    // Defaults to true, like STARTOPC.
    return readBool(kForceKernelUdpDebug, true);
}
void ServerSettings::setForceKernelUdpDebug(bool on)
{
    writeBool(kForceKernelUdpDebug, on);
}
QString ServerSettings::portKernelUdpGet() const
{
    // Returned as text rather than as an integer, with "9999" when the key is missing.
    return readString(kPortKernelUdpGet, QStringLiteral("9999"));
}
QString ServerSettings::portKernelUdpPut() const
{
    return readString(kPortKernelUdpPut, QStringLiteral("8888"));
}
bool ServerSettings::startIoModul() const
{
    return readBool(kStartIoModul, false);
}
void ServerSettings::setStartIoModul(bool on)
{
    writeBool(kStartIoModul, on);
}

bool ServerSettings::portSectionExists(int port) const
{
    return m_ini.sectionExists(portSectionName(port));
}

int ServerSettings::comPort(int port) const
{
    // 0 when the section or the key is missing.
    return m_ini.readInteger(portSectionName(port), QLatin1String(kComPort), 0);
}

bool ServerSettings::allowModem(int port) const
{
    // false when the port has no section, so an unlisted port gets no modem.
    return m_ini.readBool(portSectionName(port), QLatin1String(kAllowModem), false);
}

QString ServerSettings::modemInit(int port) const
{
    return m_ini.readString(portSectionName(port), QLatin1String(kModemInit));
}

void ServerSettings::setModemInit(int port, const QString& init)
{
    m_ini.writeString(portSectionName(port), QLatin1String(kModemInit), init);
}

QString ServerSettings::portName(int port) const
{
    // Falls back to "TCP-Server Port <port>", so a missing key never gives an empty name;
    // portHasName is the test for a stored name.
    return m_ini.readString(portSectionName(port), QLatin1String(kName),
                            QStringLiteral("TCP-Server Port ") + QString::number(port));
}

bool ServerSettings::portHasName(int port) const
{
    // Checks that the key is present, not what it contains, which separates a stored name from
    // portName's fallback.
    return m_ini.valueExists(portSectionName(port), QLatin1String(kName));
}

QString ServerSettings::allowedClients(int port) const
{
    return m_ini.readString(portSectionName(port), QLatin1String(kAllowedClients));
}

} // namespace server
