#pragma once

// Builds controller statistic files ("*.sts") for the tests: block header,
// statistic header with the top floor index, data block with counters set by
// the test.

#include <QByteArray>
#include <QtEndian>

namespace client::StsBuilder {

constexpr int DataOffset = 96;
constexpr int GeneralSize = 1296;
constexpr int FloorRecordSize = 776;

inline int fileSize(int topFloor)
{
    return DataOffset + GeneralSize + (topFloor + 1) * FloorRecordSize;
}

// An empty statistic file for floors 0..topFloor; size -1: the size the floors need.
inline QByteArray file(int topFloor, int size = -1)
{
    QByteArray f(size < 0 ? fileSize(topFloor) : size, '\0');
    qToLittleEndian<quint16>(0xA501, f.data() + 2);
    qToLittleEndian<quint32>(quint32(f.size()), f.data() + 4);
    qToLittleEndian<quint16>(0x1007, f.data() + 12);
    f[76] = char(topFloor);
    return f;
}

inline void put(QByteArray& f, int dataOffset, quint32 value)
{
    qToLittleEndian<quint32>(value, f.data() + DataOffset + dataOffset);
}

// Counters of the general part.
inline void counters(QByteArray& f, quint32 coldStarts, quint32 relevellings, quint32 floors, quint32 starts)
{
    put(f, 0, coldStarts);
    put(f, 4, relevellings);
    put(f, 8, floors);
    put(f, 12, starts);
}
inline void slotDrives(QByteArray& f, int slot, quint32 value)
{
    put(f, 16 + slot * 4, value);
}
inline void stateSeconds(QByteArray& f, int state, quint32 value)
{
    put(f, 1168 + state * 4, value);
}
inline void stateEvents(QByteArray& f, int state, quint32 value)
{
    put(f, 1232 + state * 4, value);
}

// Tables of a floor record: 0 car calls, 1 up, 2 down, 3..5 drives, 6..7 door cycles.
inline void hourly(QByteArray& f, int floor, int table, int hour, quint32 value)
{
    put(f, GeneralSize + floor * FloorRecordSize + table * 96 + hour * 4, value);
}
inline void waitSums(QByteArray& f, int floor, quint32 up, quint32 down)
{
    put(f, GeneralSize + floor * FloorRecordSize + 768, up);
    put(f, GeneralSize + floor * FloorRecordSize + 772, down);
}

} // namespace client::StsBuilder
