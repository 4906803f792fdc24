#pragma once

// Builds controller recording files for the tests: block header, recording header, ring and records.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

namespace client {

namespace VktRecordingBuilder {

inline QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

inline QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

inline quint32 ms(int h, int m, int s, int z = 0)
{
    return quint32(((h * 60 + m) * 60 + s) * 1000 + z);
}

// kind, time, payload, then the total length as the last byte.
inline QByteArray record(quint8 kind, quint32 time, const QByteArray& payload = {})
{
    QByteArray r;
    r += char(kind);
    r += le32(time);
    r += payload;
    r += char(r.size() + 1);
    return r;
}

// An internal or bus message (kinds 1..5): module at 5, message id at 6, parameters from 8.
inline QByteArray message(quint8 kind, quint32 time, quint8 module, quint16 id, const QByteArray& params = {})
{
    return record(kind, time, char(module) + le16(id) + params);
}

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b += char(v);
    return b;
}

inline QByteArray blockHeader(quint16 kind, quint32 length)
{
    QByteArray h(24, '\0');
    qToLittleEndian<quint16>(0xA501, h.data() + 2);
    qToLittleEndian(length, h.data() + 4);
    qToLittleEndian(kind, h.data() + 12);
    return h;
}

struct Recording
{
    QByteArray ring;
    quint32 writeOffset = 0;
    bool wrapped = false;
    quint32 ringSize = 0;
    quint8 day = 3;
    quint8 month = 4;
    quint32 startMs = 0;

    QByteArray block() const
    {
        QByteArray header(47, '\0');
        qToLittleEndian(writeOffset, header.data() + 8);
        header[12] = wrapped ? 1 : 0;
        qToLittleEndian(ringSize, header.data() + 17);
        header[21] = char(day);
        header[22] = char(month);
        qToLittleEndian(startMs, header.data() + 25);
        return blockHeader(0x1002, quint32(24 + 47 + ring.size())) + header + ring;
    }
};

// A ring that has not wrapped: the records, then unused space.
inline Recording unwrapped(const QByteArray& records, int spare = 16)
{
    Recording r;
    r.ring = records + QByteArray(spare, '\xEE');
    r.writeOffset = quint32(records.size());
    r.ringSize = quint32(r.ring.size());
    return r;
}

// A full ring whose oldest byte lies at writeOffset; data is the area oldest first.
inline Recording wrapped(const QByteArray& data, int writeOffset)
{
    Recording r;
    const int tail = int(data.size()) - writeOffset;
    r.ring = data.right(writeOffset) + data.left(tail);
    r.writeOffset = quint32(writeOffset);
    r.wrapped = true;
    r.ringSize = quint32(data.size());
    return r;
}

inline bool writeFile(const QString& path, const QByteArray& content, const QDateTime& modified = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        return false;
    // Written out first, or closing the file would stamp it with the current time again.
    if (modified.isValid())
        return f.flush() && f.setFileTime(modified, QFileDevice::FileModificationTime);
    return true;
}

} // namespace VktRecordingBuilder

} // namespace client
