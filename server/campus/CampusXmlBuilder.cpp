/*
 * Converts raw controller reports into campus.xml elements. addGroup and addSingleLift parse a
 * fetched GID or SID file past its 24-byte header, addForeignLift assembles a lift from
 * generic-interface blocks keyed by index, and addEscalator reads one escalator block. Each wraps
 * its bytes in Data, whose reads return zero past the end, so no fixed offset can overrun. Counts
 * above the model's limits are clamped and reported through the Message callback. Every lift or
 * group gets FLOOR children from addFloor, and the two controller parsers also append LiftRow
 * entries when the caller passes a list.
 */
#include "server/campus/CampusXmlBuilder.h"

#include "shared/XmlTree.h"
#include "shared/Win1252.h"
#include "shared/TextAndFileTools.h"

namespace server {

namespace CampusXmlBuilder {

namespace {

// Generic blocks are cut to these sizes before reading, so any bytes a block carries beyond them
// are ignored.
constexpr int GenericBlock10Size = 32;
constexpr int GenericBlock11Size = 32;
constexpr int GenericFloorBlockSize = 8;

// Reads data bytes behind the block header; every read is bounded by the data,
// and a byte behind its end reads as zero. It keeps its own copy of the bytes,
// so a block made on the fly cannot go away under it.
class Data
{
public:
    explicit Data(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    explicit Data(QByteArrayView bytes) : m_bytes(bytes.toByteArray()) {}

    // Out-of-range indices, negative ones included, yield 0 rather than failing; this lets callers
    // read fixed offsets from short data.
    quint8 at(int k) const { return k >= 0 && k < m_bytes.size() ? quint8(m_bytes[k]) : 0; }
    // Little-endian, with byte k as the lowest: bytes 10 20 30 40 give 0x40302010, and missing
    // bytes count as zero.
    quint32 u32(int k) const
    {
        return quint32(at(k)) | quint32(at(k + 1)) << 8 | quint32(at(k + 2)) << 16 | quint32(at(k + 3)) << 24;
    }
    // Returns an empty view when k lies outside the data, otherwise at most count bytes, shortened
    // to what remains after k.
    QByteArrayView bytes(int k, int count) const
    {
        if (k < 0 || k >= m_bytes.size())
            return {};
        return QByteArrayView(m_bytes).sliced(k, qMin<qsizetype>(count, m_bytes.size() - k));
    }
    // count characters, cut at the first zero byte
    QString text(int k, int count) const
    {
        // Decoded as Windows-1252 after cutting at the first NUL, so a 20-byte field holding ABC
        // followed by zero padding gives "ABC".
        QByteArrayView raw = bytes(k, count);
        const qsizetype zero = raw.indexOf('\0');
        if (zero >= 0)
            raw = raw.first(zero);
        return Win1252::toUnicode(raw);
    }
    // The two indicator characters of a floor, or the floor index as two digits.
    QString floorText(int k, bool withTexts, int floor) const { return withTexts ? text(k, 2) : twoDigits(floor); }

    // Zero-padded to two places: 7 becomes "07"; values of 100 or more keep all their digits.
    static QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

private:
    QByteArray m_bytes;
};

void set(TXMLTag* tag, const char* name, const QString& value)
{
    tag->Attributes.SetValue(QLatin1String(name), value);
}

// Numbers are stored as decimal text.
void set(TXMLTag* tag, const char* name, qint64 value)
{
    set(tag, name, QString::number(value));
}

// Each floor becomes a FLOOR child holding its index, indicator text, relative position and the
// two program values as given.
TXMLTag* addFloor(TXMLTag* parent, int nr, const QString& eaz, quint32 relPos, int rufeProg, int doorProg)
{
    TXMLTag* floor = TXMLTag::CreateNamed(parent, QStringLiteral("FLOOR"));
    set(floor, "Nr", nr);
    set(floor, "EAZText", eaz);
    set(floor, "RelPos", qint64(relPos));
    set(floor, "RufeProg", rufeProg);
    set(floor, "DoorProg", doorProg);
    return floor;
}

QString liftName(int vktNr)
{
    // The letter counts from A: vktNr 0 gives "VKT-A", 2 gives "VKT-C".
    return QStringLiteral("VKT-") + QChar(u'A' + vktNr);
}

QString hex4(int lli)
{
    // Only the low 16 bits are shown, as four upper-case hex digits: 0x10310 and 0x0310 both give
    // "0310".
    return QStringLiteral("%1").arg(lli & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString groupFriendlyName(const QString& anlage, const QString& auftrag, const QString& neuronId)
{
    if (!anlage.isEmpty())
        return QStringLiteral("Group (") + anlage + u')';
    if (!auftrag.isEmpty())
        return QStringLiteral("Group (") + auftrag + u')';
    return QStringLiteral("Group (N.Id ") + neuronId + u')';
}

QString neuronIdText(QByteArrayView bytes)
{
    // Only the first six bytes are converted; a shorter view is converted as it is.
    return QString::fromLatin1(StrToHexStr(bytes.first(qMin<qsizetype>(6, bytes.size()))));
}

bool addGroup(TXMLTag* root, QByteArrayView file, int lli, const Message& message, QList<LiftRow>* rows)
{
    // The length check comes before any parsing, so a short file appends nothing and the caller
    // can fetch it again.
    if (file.size() < HeaderSize + GidDataSize)
        return false;
    const Data g(file.sliced(HeaderSize, GidDataSize));
    // The coupler number is the high byte of the LLI: 0x0310 gives KOB 3.
    const int kob = (lli >> 8) & 0xFF;

    int members = g.at(4);
    // Clamping the member count here also bounds the member loops below and their 116-byte record
    // offsets.
    if (members > MaxGroupMembers) {
        message(QStringLiteral("Invalid Group-Member-Count %1 ! Maximum is %2. Please check this and refresh "
                               "HRW-Config !")
                    .arg(members)
                    .arg(MaxGroupMembers));
        members = MaxGroupMembers;
    }
    int koFloor = g.at(7);
    if (koFloor > MaxFloorIndex) {
        message(QStringLiteral("Invalid Group-KOFloor-Count %1 ! Maximum is 63. Please check this and refresh "
                               "HRW-Config !")
                    .arg(koFloor));
        koFloor = MaxFloorIndex;
    }
    const QString neuronId = neuronIdText(g.bytes(440, 6));
    const QString anlage = g.text(400, 20).trimmed();
    const QString auftrag = g.text(420, 20).trimmed();
    const QString friendlyName = groupFriendlyName(anlage, auftrag, neuronId);
    const bool withTexts = g.at(446) != 0;

    // Member floor counts, limited like the group's.
    QList<int> memberFloors;
    // Member records lie 116 bytes apart from offset 448; each record's floor-count byte is its
    // third. Over-range counts are reported and then clamped.
    for (int m = 0; m < members; ++m) {
        const int n = g.at(450 + 116 * m);
        if (n > MaxFloorIndex)
            message(QStringLiteral("Invalid Groupmember (VKT-%1) KOFloor-Count %2 ! Maximum is 63. Please check "
                                   "this and refresh HRW-Config !")
                        .arg(m)
                        .arg(n));
        memberFloors << qMin(n, MaxFloorIndex);
    }

    TXMLTag* group = TXMLTag::CreateNamed(root, QStringLiteral("GROUP"));
    set(group, "NeuronId", neuronId);
    set(group, "KOB", kob);
    set(group, "GroupMembers", members);
    set(group, "KOFloor", koFloor);
    set(group, "Anlage-Text", anlage);
    set(group, "Auftrag-Text", auftrag);
    set(group, "FriendlyName", friendlyName);
    if (rows)
        rows->append({lli, friendlyName, neuronId});

    // A group floor merges its members: door bits (low three) and call bits (the rest) are ORed
    // over every member that reaches floor i, and the call value is capped at 4. With member top
    // floors 5 and 3, floor 4 takes bits only from the first member.
    for (int i = 0; i <= koFloor; ++i) {
        int doorProg = 0;
        int rufeProg = 0;
        for (int m = 0; m < members; ++m) {
            if (memberFloors[m] < i)
                continue;
            const quint8 b = g.at(453 + 116 * m + i);
            doorProg |= b & 7;
            rufeProg |= b >> 3;
        }
        // Floor texts and positions come from the group's shared tables, two characters and four
        // bytes per floor.
        addFloor(group, i, g.floorText(264 + 2 * i, withTexts, i), g.u32(8 + 4 * i), qMin(rufeProg, 4), doorProg);
    }

    for (int m = 0; m < members; ++m) {
        const int r = 448 + 116 * m;
        const int vktNr = g.at(r);
        // A member keeps the group's coupler byte and takes its own VKT number as low byte: group
        // LLI 0x0310 with member 2 gives 0x0302.
        const int memberLli = (lli & 0xFF00) | vktNr;
        const QString memberNeuron = neuronIdText(g.bytes(557 + 116 * m, 6));
        TXMLTag* lift = TXMLTag::CreateNamed(group, QStringLiteral("GROUPLIFT"));
        set(lift, "NeuronId", memberNeuron);
        set(lift, "KOB", kob);
        set(lift, "VKT-Nr", vktNr);
        set(lift, "DoorCount", g.at(451 + 116 * m));
        set(lift, "KOFloor", memberFloors[m]);
        set(lift, "GroupOffset", g.at(449 + 116 * m));
        set(lift, "Anlage-Text", g.text(517 + 116 * m, 20));
        set(lift, "Auftrag-Text", g.text(537 + 116 * m, 20));
        set(lift, "FriendlyName", liftName(vktNr));
        if (rows)
            rows->append({memberLli, liftName(vktNr), memberNeuron});
        // Member floors reuse the group's text and position tables but take only their own door
        // bits; the call value is written as 0.
        for (int i = 0; i <= memberFloors[m]; ++i)
            addFloor(lift, i, g.floorText(264 + 2 * i, withTexts, i), g.u32(8 + 4 * i), 0, g.at(453 + 116 * m + i) & 7);
    }
    return true;
}

bool addSingleLift(TXMLTag* root, QByteArrayView file, int lli, const Message& message, QList<LiftRow>* rows)
{
    if (file.size() < HeaderSize + SidDataSize)
        return false;
    const Data s(file.sliced(HeaderSize, SidDataSize));
    // The VKT number is the low four bits of the LLI.
    const int vktNr = lli & 15;
    int koFloor = s.at(7);
    if (koFloor > MaxFloorIndex) {
        message(QStringLiteral("Invalid VKT-KOFloor-Count %1 ! Maximum is 63. Please check this and refresh "
                               "VKT-Config !")
                    .arg(koFloor));
        koFloor = MaxFloorIndex;
    }
    const QString neuronId = neuronIdText(s.bytes(498, 6));
    const bool withTexts = s.at(504) != 0;

    TXMLTag* lift = TXMLTag::CreateNamed(root, QStringLiteral("SINGLELIFT"));
    set(lift, "NeuronId", neuronId);
    set(lift, "KOB", (lli >> 8) & 0xFF);
    set(lift, "VKT-Nr", vktNr);
    set(lift, "DoorCount", s.at(8));
    set(lift, "KOFloor", koFloor);
    set(lift, "Anlage-Text", s.text(458, 20));
    set(lift, "Auftrag-Text", s.text(478, 20));
    set(lift, "FriendlyName", liftName(vktNr));
    if (rows)
        rows->append({lli, liftName(vktNr), neuronId});
    // Each floor byte splits into the call program (upper five bits) and the door program (low
    // three).
    for (int i = 0; i <= koFloor; ++i) {
        const quint8 b = s.at(394 + i);
        addFloor(lift, i, s.floorText(266 + 2 * i, withTexts, i), s.u32(10 + 4 * i), b >> 3, b & 7);
    }
    return true;
}

void addForeignLift(TXMLTag* root, const QMap<int, QByteArray>& blocks, int lli, const Message& message)
{
    // A missing block yields an empty array, so every field of an unreported block reads as zero
    // and the type falls to "OTHER".
    const Data b10(blocks.value(10).left(GenericBlock10Size));
    const Data b11(blocks.value(11).left(GenericBlock11Size));
    QString type = b10.at(0) == 1   ? QStringLiteral("KST")
                   : b10.at(0) == 2 ? QStringLiteral("GENERIC")
                                    : QStringLiteral("OTHER");
    if (b10.at(1) == 1)
        type += QStringLiteral(" (ORVANE-ONE)");
    message(QStringLiteral("Foreignlift Data received. Type=") + type);

    const int kob = (lli >> 8) & 0xFF;
    const quint8 doors = b10.at(6);
    // The cap keeps block 12 + koFloor within the last generic block: index 47 maps to block 59.
    int koFloor = b11.at(0);
    if (koFloor > MaxGenericFloorIndex) {
        message(QStringLiteral("Invalid Foreignlift-KOFloor-Count %1 on LLI %2 ! Maximum is %3.")
                    .arg(koFloor)
                    .arg(hex4(lli))
                    .arg(MaxGenericFloorIndex));
        koFloor = MaxGenericFloorIndex;
    }

    TXMLTag* lift = TXMLTag::CreateNamed(root, QStringLiteral("SINGLELIFT"));
    set(lift, "FOREIGNTYPE", type);
    set(lift, "KOB", kob);
    set(lift, "VKT-Nr", 0);
    set(lift, "DoorCount", (doors > 15 ? 1 : 0) + ((doors & 0x0F) != 0 ? 1 : 0));
    set(lift, "KOFloor", koFloor);
    set(lift, "Anlage-Text", b11.text(1, 10));
    set(lift, "Auftrag-Text", b11.text(11, 10));
    set(lift, "FriendlyName", QStringLiteral("F.LIFT-") + QString::number(kob));
    for (int i = 0; i <= koFloor; ++i) {
        // Floor i lives in block 12 + i: byte 0 holds the call program in its high nibble and the
        // door program in its low nibble, bytes 1-2 the indicator text and bytes 3-6 the position.
        const Data f(blocks.value(12 + i).left(GenericFloorBlockSize));
        addFloor(lift, i, f.text(1, 2), f.u32(3), f.at(0) >> 4, f.at(0) & 15);
    }
}

void addEscalator(TXMLTag* root, QByteArrayView data, int lli, const Message& message)
{
    const Data d(data);
    const int kob = (lli >> 8) & 0xFF;
    TXMLTag* escalator = TXMLTag::CreateNamed(root, QStringLiteral("ESCALATOR"));
    set(escalator, "KOB", kob);
    set(escalator, "Anlage-Text", d.text(0, 10));
    set(escalator, "Auftrag-Text", d.text(10, 10));
    set(escalator, "TYP", d.at(20));
    set(escalator, "GENERICTYP", d.at(21));
    set(escalator, "FriendlyName", QStringLiteral("ESC-") + QString::number(kob));
    // Byte 21 only picks the log wording; its raw value is already stored as GENERICTYP.
    const int generic = d.at(21);
    message(QStringLiteral("Escalator Data received. Generictype=") + (generic == 0 ? QStringLiteral("Any-Escalator")
                                                                       : generic == 1
                                                                           ? QStringLiteral("Orvane-Escalator")
                                                                           : QString::number(generic)));
}

} // namespace CampusXmlBuilder

} // namespace server
