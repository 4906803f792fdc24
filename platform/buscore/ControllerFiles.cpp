/*
 * Builds the byte images of the files and data blocks that the simulated controllers hand out,
 * from scenario groups, lifts and escalators. Each builder fills a zeroed buffer of fixed size,
 * writes little-endian fields and fixed-width texts at fixed offsets through Record, and, for
 * files, puts a 24-byte header in front via block. Floor loops stop at 64 floors and group member
 * records at 8, so larger scenarios are cut short rather than overflowing their buffers.
 * Generic-interface and escalator blocks are returned bare, without a header.
 */
#include "platform/buscore/ControllerFiles.h"

#include "platform/buscore/Record.h"

namespace buscore {

namespace ControllerFiles {

namespace {

// Sizes of the data parts only; block adds 24 header bytes to each.
constexpr int GidSize = 1375;
constexpr int SidSize = 505;
constexpr int ConfigPart1Size = 3072;
constexpr int ConfigPart2Size = 1772;
constexpr int ErrorBlockSize = 2016;
constexpr int ErrorSlots = 100;
// Floor positions in the configuration count half millimetres from an arbitrary base.
constexpr qint32 PositionBase = 100000;

QByteArray latin1(const QString& text)
{
    return text.toLatin1();
}

QByteArray groupData(const Scenario::Group& group, const QList<const Scenario::Lift*>& members)
{
    QByteArray g(GidSize, '\0');
    const int floors = int(group.floors.size());
    Record::putU8(g, 4, members.size());
    // The highest floor index, not the count: 12 floors are stored as 11.
    Record::putU8(g, 7, floors - 1);
    for (int i = 0; i < floors && i < 64; ++i) {
        Record::putU32(g, 8 + 4 * i, group.floors.at(i).position);
        Record::putText(g, 264 + 2 * i, group.floors.at(i).name, 2);
    }
    Record::putText(g, 400, latin1(group.anlage), 20);
    Record::putText(g, 420, latin1(group.auftrag), 20);
    Record::putText(g, 440, group.neuronId, 6);
    Record::putU8(g, 446, 1); // the controller holds indicator texts
    for (int m = 0; m < members.size() && m < 8; ++m) {
        const Scenario::Lift& lift = *members.at(m);
        // Member records are 116 bytes each from byte 448, so member 2 starts at 680.
        const int r = 448 + 116 * m;
        Record::putU8(g, r + 0, lift.letter);
        Record::putU8(g, r + 1, lift.offset);
        Record::putU8(g, r + 2, int(lift.floors.size()) - 1);
        Record::putU8(g, r + 3, lift.doors);
        for (int i = 0; i < lift.floors.size() && i < 64; ++i) {
            const Scenario::Floor& f = lift.floors.at(i);
            // Door program in the low 3 bits and call program above them: doorProg 5 with callProg
            // 2 gives 5 | 16 = 21.
            Record::putU8(g, r + 5 + i, (f.doorProg & 7) | (f.callProg << 3));
        }
        Record::putText(g, r + 69, latin1(lift.anlage), 20);
        Record::putText(g, r + 89, latin1(lift.auftrag), 20);
        Record::putText(g, r + 109, lift.neuronId, 6);
    }
    return g;
}

} // namespace

QByteArray block(quint16 kind, const QByteArray& data)
{
    QByteArray header(24, '\0');
    Record::putU16(header, 2, 0xA501);
    // The length includes the header itself: a lift description of 505 data bytes gives 529.
    Record::putU32(header, 4, quint32(24 + data.size()));
    Record::putU16(header, 12, kind);
    return header + data;
}

QByteArray groupDescription(const Scenario::Group& group, const QList<const Scenario::Lift*>& members)
{
    return block(0x1011, groupData(group, members));
}

QByteArray groupConfiguration(const Scenario::Group& group, const QList<const Scenario::Lift*>& members)
{
    return block(0x1011, groupData(group, members));
}

QByteArray liftDescription(const Scenario::Lift& lift)
{
    QByteArray s(SidSize, '\0');
    const int floors = int(lift.floors.size());
    Record::putU8(s, 7, floors - 1);
    Record::putU8(s, 8, lift.doors);
    for (int i = 0; i < floors && i < 64; ++i) {
        const Scenario::Floor& f = lift.floors.at(i);
        Record::putU32(s, 10 + 4 * i, f.position);
        Record::putText(s, 266 + 2 * i, f.name, 2);
        Record::putU8(s, 394 + i, (f.doorProg & 7) | (f.callProg << 3));
    }
    Record::putText(s, 458, latin1(lift.anlage), 20);
    Record::putText(s, 478, latin1(lift.auftrag), 20);
    Record::putText(s, 498, lift.neuronId, 6);
    Record::putU8(s, 504, 1);
    return block(0x1000, s);
}

QByteArray configurationPart1(const Scenario::Lift& lift)
{
    QByteArray b(ConfigPart1Size, '\0');
    for (int n = 0; n < lift.floors.size() && n < 64; ++n) {
        const Scenario::Floor& f = lift.floors.at(n);
        // Two one-byte door flags per floor on a 3-byte stride, taken from bits 0 and 1 of the
        // door program.
        Record::putU8(b, 8 + 3 * n, (f.doorProg & 1) ? 1 : 0);
        Record::putU8(b, 9 + 3 * n, (f.doorProg & 2) ? 1 : 0);
        Record::putU8(b, 200 + n, f.callProg);
        Record::putText(b, 402 + 2 * n, f.name, 2);
    }
    Record::putU8(b, 361, lift.doors);
    Record::putU8(b, 1355, lift.letter);
    Record::putText(b, 1426, latin1(lift.auftrag), 20);
    Record::putText(b, 1446, latin1(lift.anlage), 20);
    return block(0x1000, b);
}

QByteArray configurationPart2(const Scenario::Lift& lift)
{
    QByteArray b(ConfigPart2Size, '\0');
    for (int n = 0; n < lift.floors.size() && n < 64; ++n) {
        // Floor positions are doubled into half millimetres: position 1500 becomes 103000, with a
        // door zone from 102700 to 103300.
        const qint32 pos = PositionBase + 2 * qint32(lift.floors.at(n).position);
        Record::putU32(b, 8 + 4 * n, quint32(pos));
        Record::putU16(b, 264 + 2 * n, 20);                 // levelling width below: 10 mm
        Record::putU16(b, 392 + 2 * n, 20);                 // above
        Record::putU32(b, 520 + 4 * n, quint32(pos - 300)); // door zone: 150 mm either side
        Record::putU32(b, 776 + 4 * n, quint32(pos + 300));
    }
    Record::putU8(b, 1106, int(lift.floors.size()) - 1);
    return block(0x1001, b);
}

QByteArray errorList(const QList<Scenario::ErrorEntry>& entries, quint32 written)
{
    QByteArray b(ErrorBlockSize, '\0');
    Record::putU16(b, 0, 0xA501);
    // Only the low 16 bits of the running total are stored: 70000 is written as 4464.
    Record::putU16(b, 8, written & 0xFFFF);
    // Entry number i lies in slot i mod 100; `entries` ends with entry written - 1.
    const qsizetype kept = qMin<qsizetype>(entries.size(), ErrorSlots);
    for (qsizetype k = 0; k < kept; ++k) {
        const Scenario::ErrorEntry& e = entries.at(entries.size() - 1 - k);
        const quint32 number = written - 1 - quint32(k);
        // Newest entries come first, each in the slot for its own number: with written = 250 the
        // newest entry is number 249, slot 49, at byte 16 + 980 = 996. Older entries beyond the
        // newest 100 are not written.
        const int slot = 16 + 20 * int(number % ErrorSlots);
        Record::putU32(b, slot, e.msOfDay);
        Record::putU16(b, slot + 4, e.dateWord);
        Record::putU16(b, slot + 6, e.number);
        Record::putText(b, slot + 8, e.data, 4);
    }
    return block(0x100B, b);
}

QByteArray genericBlock(const Scenario::Lift& lift, int index)
{
    if (index == 10) {
        QByteArray d(32, '\0');
        Record::putU8(d, 0, lift.genericType);
        Record::putU8(d, 1, lift.orvaneOne ? 1 : 0);
        // Bit 0 marks a first door and bit 4 a second, so two doors give 0x11 and one door gives
        // 0x01.
        Record::putU8(d, 6, (lift.doors >= 2 ? 0x10 : 0) | (lift.doors >= 1 ? 0x01 : 0));
        return d;
    }
    if (index == 11) {
        QByteArray d(32, '\0');
        Record::putU8(d, 0, int(lift.floors.size()) - 1);
        Record::putText(d, 1, latin1(lift.anlage), 10);
        Record::putText(d, 11, latin1(lift.auftrag), 10);
        return d;
    }
    if (index >= 12 && index <= 59) {
        QByteArray d(8, '\0');
        // Blocks 12 to 59 map to floors 0 to 47; a floor the lift lacks still yields 8 zero bytes
        // rather than an empty block.
        const int floor = index - 12;
        if (floor < lift.floors.size()) {
            const Scenario::Floor& f = lift.floors.at(floor);
            // Unlike the description files, the door program keeps 4 bits here and the call
            // program sits in the high nibble.
            Record::putU8(d, 0, (f.callProg << 4) | (f.doorProg & 15));
            Record::putText(d, 1, f.name, 2);
            Record::putU32(d, 3, f.position);
        }
        return d;
    }
    return {};
}

QByteArray escalatorBlock(const Scenario::Escalator& escalator, int index)
{
    // An escalator has block 0 only; every other index yields an empty array.
    if (index != 0)
        return {};
    QByteArray d(32, '\0');
    Record::putText(d, 0, latin1(escalator.anlage), 10);
    Record::putText(d, 10, latin1(escalator.auftrag), 10);
    Record::putU8(d, 20, escalator.typ);
    Record::putU8(d, 21, escalator.genericTyp);
    return d;
}

} // namespace ControllerFiles

} // namespace buscore
