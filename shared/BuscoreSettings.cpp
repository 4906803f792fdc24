/*
 * Reads and writes the bus kernel's ini settings through one IniFile, each accessor naming its
 * section and key from the constants below. Getters turn raw text into usable values: strings are
 * trimmed, an empty send-to address and an out-of-range port fall back to defaults, and a repeat
 * count falls back to its table default. Setters store values as given, so the checks happen only
 * when values are read back. Nothing reaches the disk until save() is called.
 */
#include "shared/BuscoreSettings.h"

namespace {

// Section and key names; both the server and the kernel go through these getters and setters, so a
// renamed string changes the file for both sides.
const QString Simulation = QStringLiteral("SIMULATION");
const QString UdpLog = QStringLiteral("UDP_LOG");
const QString Enabled = QStringLiteral("ENABLED");
const QString SendTo = QStringLiteral("SENDTO");
const QString PortGet = QStringLiteral("PORT_GET");
const QString PortPut = QStringLiteral("PORT_PUT");
const QString Default = QStringLiteral("DEFAULT");
const QString UdpEnabled = QStringLiteral("UDP_ENABLED");
const QString UdpQuenta = QStringLiteral("UDP_QUENTA");
const QString TcpEnabled = QStringLiteral("TCP_ENABLED");
const QString KobMapping = QStringLiteral("KOB_MAPPING");
const QString Repeat = QStringLiteral("REPEAT");

// One [REPEAT] key with the count to use when the file lacks it.
struct RepeatEntry
{
    const char* key;
    int def;
};
// Sized by RepeatCount, so an extra entry does not compile and a missing one would be zero-filled;
// the array position is the index that repeat() and setRepeat() take.
constexpr RepeatEntry RepeatEntries[BuscoreSettings::RepeatCount] = {
    {"START_ZARN_SENSE", 45},  {"START_MON_MODE", 47},          {"POLL_CAMPUS", 49},
    {"START_VKT_KEYPAD", 40},  {"START_GET_LOCKTABLE_IDR", 51}, {"START_GET_LOCKTABLE_ADR", 53},
    {"START_GET_HRWSTAT", 55},
};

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
    // The address is trimmed first, so a value of only spaces counts as unset and takes the
    // default below.
    const QString address = m_ini.readString(UdpLog, SendTo).trimmed();
    // Falls back to the loopback address, which keeps the debug copies on the local machine.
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

// Shared by both port getters; the setters store the server's text unchecked, so the range test
// happens here when the value is read.
quint16 BuscoreSettings::port(const QString& key, quint16 def) const
{
    // A value such as 0 or 70000 fails the test below and gives def, e.g. 9999 for the get port.
    const int value = m_ini.readInteger(UdpLog, key, def);
    // A port that cannot be one would send the copies elsewhere.
    return value > 0 && value <= 65535 ? quint16(value) : def;
}

bool BuscoreSettings::udpEnabled() const
{
    return m_ini.readBool(Default, UdpEnabled, false);
}

bool BuscoreSettings::udpQuenta() const
{
    return m_ini.readBool(Default, UdpQuenta, false);
}

bool BuscoreSettings::tcpEnabled() const
{
    return m_ini.readBool(Default, TcpEnabled, false);
}

void BuscoreSettings::setUdpEnabled(bool enabled)
{
    m_ini.writeBool(Default, UdpEnabled, enabled);
}

void BuscoreSettings::setUdpQuenta(bool enabled)
{
    m_ini.writeBool(Default, UdpQuenta, enabled);
}

void BuscoreSettings::setTcpEnabled(bool enabled)
{
    m_ini.writeBool(Default, TcpEnabled, enabled);
}

QString BuscoreSettings::kobMapping(int kob) const
{
    // The key is the coupler number in decimal, e.g. kob 12 reads key "12"; the number is not
    // checked against KobCount.
    return m_ini.readString(KobMapping, QString::number(kob));
}

void BuscoreSettings::setKobMapping(int kob, const QString& address)
{
    m_ini.writeString(KobMapping, QString::number(kob), address);
}

QString BuscoreSettings::repeatKey(int index)
{
    // An index outside 0..RepeatCount-1 gives an empty key instead of reading past the table.
    return index >= 0 && index < RepeatCount ? QString::fromLatin1(RepeatEntries[index].key) : QString();
}

int BuscoreSettings::repeatDefault(int index)
{
    // Out-of-range indexes get 0, matching the empty key from repeatKey.
    return index >= 0 && index < RepeatCount ? RepeatEntries[index].def : 0;
}

int BuscoreSettings::repeat(int index) const
{
    // When the key is absent, the table default for the index is returned.
    return m_ini.readInteger(Repeat, repeatKey(index), repeatDefault(index));
}

void BuscoreSettings::setRepeat(int index, int times)
{
    m_ini.writeInteger(Repeat, repeatKey(index), times);
}
