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

    // [DEFAULT]: the bus interfaces the kernel uses besides its own line.
    bool udpEnabled() const;
    bool udpQuenta() const;
    bool tcpEnabled() const;
    void setUdpEnabled(bool enabled);
    void setUdpQuenta(bool enabled);
    void setTcpEnabled(bool enabled);

    // [KOB_MAPPING]: the network address of each bus coupler, by its number.
    static constexpr int KobCount = 254;
    QString kobMapping(int kob) const;
    void setKobMapping(int kob, const QString& address);

    // [REPEAT]: how often the kernel repeats each kind of request, by index
    // 0..RepeatCount-1 (repeatKey names the key).
    static constexpr int RepeatCount = 7;
    static QString repeatKey(int index);
    static int repeatDefault(int index);
    int repeat(int index) const;
    void setRepeat(int index, int times);

private:
    quint16 port(const QString& key, quint16 def) const;

    IniFile m_ini;
};
