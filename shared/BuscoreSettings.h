#pragma once

#include <QString>

#include "shared/IniFile.h"

// buscore.ini, the bus kernel's settings file in the server's settings folder.
// The server tells the kernel there where the debug copies of the bus packets
// go, and the kernel reads that; both take the key names from here, so the two
// sides cannot drift apart. The simulation keys belong to the stand-in kernel.
class BuscoreSettings
{
public:
    static constexpr quint16 DefaultUdpLogPortGet = 9999;
    static constexpr quint16 DefaultUdpLogPortPut = 8888;

    explicit BuscoreSettings(const QString& path);

    QString path() const { return m_ini.path(); }
    bool save(QString* error = nullptr) const { return m_ini.save(error); }

    // [SIMULATION], values as written (the stand-in interprets them).
    QString scenario() const;
    QString speed() const;
    QString seed() const;
    QString journal() const;

    // [UDP_LOG]: a copy of every packet the kernel receives goes to the get
    // port, of every packet it sends to the put port, at the address.
    bool udpLogEnabled() const;
    QString udpLogSendTo() const;
    quint16 udpLogPortGet() const;
    quint16 udpLogPortPut() const;

    void setUdpLogEnabled(bool enabled);
    void setUdpLogSendTo(const QString& address);
    // The ports as the server's settings hold them, written unchanged.
    void setUdpLogPortGet(const QString& port);
    void setUdpLogPortPut(const QString& port);

private:
    quint16 port(const QString& key, quint16 def) const;

    IniFile m_ini;
};
