#pragma once

#include <QString>

#include "shared/IniFile.h"

namespace client {

// The client settings file Skyvane.ini. Each reader opens it, reads and lets it
// go again; no part of the program holds it open.
class SkyvaneSettings
{
public:
    static constexpr int DefaultDemoPort = 3000;
    // Server list entries 1..MaxServers are looked at.
    static constexpr int MaxServers = 40;

    // <common application data>/Brightmoor/Skyvane-Client, without a trailing '/'.
    static QString folder();
    static QString path();

    // Opens the file at path().
    SkyvaneSettings();
    explicit SkyvaneSettings(const QString& path);

    IniFile& ini() { return m_ini; }
    const IniFile& ini() const { return m_ini; }

    // [GENERAL] LANGUAGE: the language code, '' = the system's choice.
    QString language() const;

    // [DEMOSERVER] PORT, [DEMOSERVER] STARTBEFORE, [SERVER] STARTBEFORE.
    int demoServerPort() const;
    QString demoServerStartBefore() const;
    QString serverStartBefore() const;

    // [SERVERLIST] HOST<n>, PORT<n>, NAME<n>; "-" when missing.
    QString serverHost(int n) const;
    QString serverPort(int n) const;
    QString serverName(int n) const;

private:
    IniFile m_ini;
};

} // namespace client
