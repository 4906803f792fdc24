/*
 * Declares ServerSettings, a thin typed layer over one IniFile. Static helpers build the paths and
 * section names. Getters read a key with a default, some clamped to a range, and setters write
 * into m_ini. save() passes through to IniFile::save.
 */
#pragma once

#include <QString>

#include "shared/IniFile.h"

namespace server {

// ZarnServer.ini: the server's settings, every key with its default, read
// through the project's INI class. Paths come back with '/' separators.
class ServerSettings
{
public:
    // The section every [DEFAULT] getter and setter uses; per-port keys live in
    // portSectionName(port).
    static constexpr char DefaultSection[] = "DEFAULT";

    // <common app data>/Brightmoor/Zarn-Server/ (with its trailing '/')
    static QString settingsFolder();
    // settingsFolder() plus "ZarnServer.ini"; it is the constructor's default path.
    static QString iniPath();
    // Names buscore.ini in the same folder; this class does not read it.
    static QString buscoreIniPath();
    static QString portSectionName(int port); // "PORT_<port>"
    // Windows separators become '/'.
    static QString localPath(const QString& path);

    // The default argument is evaluated on each call, so it follows whatever settingsFolder()
    // returns at that time.
    explicit ServerSettings(const QString& path = iniPath());

    // Direct access bypasses the getters' clamping and their fixed section and key names.
    IniFile& ini() { return m_ini; }
    const IniFile& ini() const { return m_ini; }
    QString path() const { return m_ini.path(); }
    bool save(QString* error = nullptr) const { return m_ini.save(error); }

    // [DEFAULT]
    int defaultPort() const;
    void setDefaultPort(int port);
    // Read-only here, with no setter, as is also the case for DB, DB_USER, DB_PASS, LOG_ENABLED,
    // STARTOPC, RAW_IP and the kernel UDP ports.
    int deleteLogSize() const;
    QString db() const;
    QString dbUser() const;
    QString dbPass() const;
    bool startRecorder() const;
    void setStartRecorder(bool on);
    bool logEnabled() const;
    bool startOpc() const;
    bool smtpEnabled() const;
    void setSmtpEnabled(bool on);
    QString smtpServer() const;
    void setSmtpServer(const QString& server);
    QString smtpUser() const;
    void setSmtpUser(const QString& user);
    QString smtpPass() const;
    void setSmtpPass(const QString& pass);
    QString smtpMailFrom() const;
    void setSmtpMailFrom(const QString& from);
    QString smtpMailTo() const;
    void setSmtpMailTo(const QString& to);
    QString smtpErrorNumbers() const;
    void setSmtpErrorNumbers(const QString& numbers);
    // Getters with a range clamp what they read; their setters store the argument unchecked, so a
    // setter followed by a getter can return a different number.
    int optScanMaxKob() const;
    void setOptScanMaxKob(int kob);
    int optScanRepeat() const;
    void setOptScanRepeat(int count);
    int optDelayedScan() const;
    void setOptDelayedScan(int ms);
    bool optScanHrwReset() const;
    void setOptScanHrwReset(bool on);
    bool optScanAlways() const;
    void setOptScanAlways(bool on);
    int optScanMaxVkt() const;
    void setOptScanMaxVkt(int vkt);
    int optAliveTimeout() const;
    void setOptAliveTimeout(int seconds);
    bool optAutoQuit() const;
    void setOptAutoQuit(bool on);
    bool optMsgBrief() const;
    void setOptMsgBrief(bool on);
    bool optEmergencyCall() const;
    void setOptEmergencyCall(bool on);
    int optEmergencyCallLogic() const;
    void setOptEmergencyCallLogic(int logic);
    QString lliEmergencyCallLogic() const;
    QString liftLogPath() const;
    void setLiftLogPath(const QString& path);
    QString liftLogFile() const;
    void setLiftLogFile(const QString& file);
    QString modemLogFile() const;
    void setModemLogFile(const QString& file);
    QString rawIp() const;
    bool rawMode() const;
    void setRawMode(bool on);
    int minPosChange() const;
    void setMinPosChange(int mm);
    // Unsent bytes a client may have before it is dropped (MAX_CLIENT_OUTPUT_KB, in KiB; 8 MiB).
    qint64 maxClientOutput() const;
    QString heartbeatFile() const;
    void setHeartbeatFile(const QString& file);
    int heartbeatInterval() const;
    void setHeartbeatInterval(int minutes);
    int schedRes() const;
    void setSchedRes(int seconds);
    bool schedModemEnable() const;
    void setSchedModemEnable(bool on);
    bool forceKernelUdpDebug() const;
    void setForceKernelUdpDebug(bool on);
    QString portKernelUdpGet() const;
    QString portKernelUdpPut() const;
    bool startIoModul() const;
    void setStartIoModul(bool on);

    // [PORT_<port>]
    bool portSectionExists(int port) const;
    int comPort(int port) const;
    bool allowModem(int port) const;
    QString modemInit(int port) const;
    void setModemInit(int port, const QString& init);
    QString portName(int port) const;
    // Whether the port's section names itself (the port dialog lists only those).
    bool portHasName(int port) const;
    // Further client addresses or subnets (comma list) besides loopback.
    QString allowedClients(int port) const;

private:
    // An omitted default yields an empty QString, which is what the SMTP and path getters return
    // for a missing key.
    QString readString(const char* key, const QString& def = {}) const;
    int readInteger(const char* key, int def) const;
    bool readBool(const char* key, bool def) const;
    void writeString(const char* key, const QString& value);
    void writeInteger(const char* key, int value);
    void writeBool(const char* key, bool value);

    // The only member. Every accessor goes through it, and the constructor marks it private before
    // any save.
    IniFile m_ini;
};

} // namespace server
