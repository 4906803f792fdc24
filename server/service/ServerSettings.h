#pragma once

#include <QString>

#include "shared/IniFile.h"

namespace server {

// ZarnServer.ini: the server's settings, every key with its default, read
// through the project's INI class. Paths come back with '/' separators.
class ServerSettings
{
public:
    static constexpr char DefaultSection[] = "DEFAULT";

    // <common app data>/Brightmoor/Zarn-Server/ (with its trailing '/')
    static QString settingsFolder();
    static QString iniPath();
    static QString buscoreIniPath();
    static QString portSectionName(int port); // "PORT_<port>"
    // Windows separators become '/'.
    static QString localPath(const QString& path);

    explicit ServerSettings(const QString& path = iniPath());

    IniFile& ini() { return m_ini; }
    const IniFile& ini() const { return m_ini; }
    QString path() const { return m_ini.path(); }
    bool save(QString* error = nullptr) const { return m_ini.save(error); }

    // [DEFAULT]
    int defaultPort() const;
    void setDefaultPort(int port);
    int deleteLogSize() const;
    QString db() const;
    QString dbUser() const;
    QString dbPass() const;
    bool startRecorder() const;
    bool logEnabled() const;
    bool startOpc() const;
    bool smtpEnabled() const;
    QString smtpServer() const;
    QString smtpUser() const;
    QString smtpPass() const;
    QString smtpMailFrom() const;
    QString smtpMailTo() const;
    QString smtpErrorNumbers() const;
    int optScanMaxKob() const;
    int optScanRepeat() const;
    int optDelayedScan() const;
    bool optScanHrwReset() const;
    bool optScanAlways() const;
    int optScanMaxVkt() const;
    int optAliveTimeout() const;
    bool optAutoQuit() const;
    bool optMsgBrief() const;
    bool optEmergencyCall() const;
    int optEmergencyCallLogic() const;
    QString lliEmergencyCallLogic() const;
    QString liftLogPath() const;
    QString liftLogFile() const;
    QString modemLogFile() const;
    QString rawIp() const;
    bool rawMode() const;
    int minPosChange() const;
    // Unsent bytes a client may have before it is dropped (MAX_CLIENT_OUTPUT_KB, in KiB; 8 MiB).
    qint64 maxClientOutput() const;
    QString heartbeatFile() const;
    int heartbeatInterval() const;
    int schedRes() const;
    bool schedModemEnable() const;
    bool forceKernelUdpDebug() const;
    QString portKernelUdpGet() const;
    QString portKernelUdpPut() const;
    bool startIoModul() const;

    // [PORT_<port>]
    bool portSectionExists(int port) const;
    int comPort(int port) const;
    bool allowModem(int port) const;
    QString modemInit(int port) const;
    QString portName(int port) const;
    // Whether the port's section names itself (the port dialog lists only those).
    bool portHasName(int port) const;
    // Further client addresses or subnets (comma list) besides loopback.
    QString allowedClients(int port) const;

private:
    QString readString(const char* key, const QString& def = {}) const;
    int readInteger(const char* key, int def) const;
    bool readBool(const char* key, bool def) const;

    IniFile m_ini;
};

} // namespace server
