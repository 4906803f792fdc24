#include "shared/BuscoreSettings.h"

namespace {

const QString Simulation = QStringLiteral("SIMULATION");
const QString UdpLog = QStringLiteral("UDP_LOG");
const QString Enabled = QStringLiteral("ENABLED");
const QString SendTo = QStringLiteral("SENDTO");
const QString PortGet = QStringLiteral("PORT_GET");
const QString PortPut = QStringLiteral("PORT_PUT");

} // namespace

BuscoreSettings::BuscoreSettings(const QString& path) : m_ini(path) {}

QString BuscoreSettings::scenario() const
{
    return m_ini.readString(Simulation, QStringLiteral("SCENARIO")).trimmed();
}

QString BuscoreSettings::speed() const
{
    return m_ini.readString(Simulation, QStringLiteral("SPEED")).trimmed();
}

QString BuscoreSettings::seed() const
{
    return m_ini.readString(Simulation, QStringLiteral("SEED")).trimmed();
}

QString BuscoreSettings::journal() const
{
    return m_ini.readString(Simulation, QStringLiteral("JOURNAL")).trimmed();
}

bool BuscoreSettings::udpLogEnabled() const
{
    return m_ini.readBool(UdpLog, Enabled, false);
}

QString BuscoreSettings::udpLogSendTo() const
{
    const QString address = m_ini.readString(UdpLog, SendTo).trimmed();
    return address.isEmpty() ? QStringLiteral("127.0.0.1") : address;
}

quint16 BuscoreSettings::udpLogPortGet() const
{
    return port(PortGet, DefaultUdpLogPortGet);
}

quint16 BuscoreSettings::udpLogPortPut() const
{
    return port(PortPut, DefaultUdpLogPortPut);
}

void BuscoreSettings::setUdpLogEnabled(bool enabled)
{
    m_ini.writeBool(UdpLog, Enabled, enabled);
}

void BuscoreSettings::setUdpLogSendTo(const QString& address)
{
    m_ini.writeString(UdpLog, SendTo, address);
}

void BuscoreSettings::setUdpLogPortGet(const QString& port)
{
    m_ini.writeString(UdpLog, PortGet, port);
}

void BuscoreSettings::setUdpLogPortPut(const QString& port)
{
    m_ini.writeString(UdpLog, PortPut, port);
}

quint16 BuscoreSettings::port(const QString& key, quint16 def) const
{
    const int value = m_ini.readInteger(UdpLog, key, def);
    // A port that cannot be one would send the copies elsewhere.
    return value > 0 && value <= 65535 ? quint16(value) : def;
}
