#pragma once

#include <array>

#include <QByteArray>
#include <QtEndian>

#include "shared/BusIds.h"

namespace buscore {

// Little-endian fields of the records the kernel reports and the files it writes.
namespace Record {

inline void putU8(QByteArray& b, int offset, quint32 value)
{
    b[offset] = char(value & 0xFF);
}

inline void putU16(QByteArray& b, int offset, quint32 value)
{
    qToLittleEndian<quint16>(quint16(value), b.data() + offset);
}

inline void putU32(QByteArray& b, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, b.data() + offset);
}

inline void putU64(QByteArray& b, int offset, quint64 value)
{
    qToLittleEndian<quint64>(value, b.data() + offset);
}

inline quint8 u8(const QByteArray& b, int offset)
{
    return offset >= 0 && offset < b.size() ? quint8(b.at(offset)) : 0;
}

inline quint16 u16(const QByteArray& b, int offset)
{
    return quint16(u8(b, offset) | u8(b, offset + 1) << 8);
}

inline quint32 u32(const QByteArray& b, int offset)
{
    return quint32(u16(b, offset)) | quint32(u16(b, offset + 2)) << 16;
}

// Text into a fixed field, cut or padded with zero bytes.
inline void putText(QByteArray& b, int offset, const QByteArray& text, int width)
{
    for (int i = 0; i < width; ++i)
        b[offset + i] = i < text.size() ? text.at(i) : '\0';
}

// Bus-message record: 32-bit kind (the job), 32-bit lift id, 16-bit message id,
// payload from byte 14 (the 32-bit result at byte 12 overlaps its first two bytes).
inline QByteArray busMessage(quint32 kind, quint16 lli, quint16 msgId, const QByteArray& payload)
{
    QByteArray r(14, '\0');
    putU32(r, 0, kind);
    putU32(r, 4, lli);
    putU16(r, 8, msgId);
    r.append(payload);
    return r;
}

// Result of a job that moved a file: the code sits at byte 12 (0 = success).
inline QByteArray jobResult(quint32 kind, quint16 lli, quint16 msgId, quint32 code)
{
    QByteArray r(16, '\0');
    putU32(r, 0, kind);
    putU32(r, 4, lli);
    putU16(r, 8, msgId);
    putU32(r, 12, code);
    return r;
}

// Payload of the report of a call-mask job: the job's index among those jobs,
// then the 64-bit mask it reads. The masks are per side (A, B); a controller
// without car calls passes zeros for them.
inline QByteArray callMask(int job, const std::array<quint64, 2>& car, const std::array<quint64, 2>& up,
                           const std::array<quint64, 2>& down)
{
    quint64 mask = 0;
    switch (job) {
    case BusJob::CallMaskCarA:
        mask = car[0];
        break;
    case BusJob::CallMaskCarB:
        mask = car[1];
        break;
    case BusJob::CallMaskUpA:
        mask = up[0];
        break;
    case BusJob::CallMaskUpB:
        mask = up[1];
        break;
    case BusJob::CallMaskDownA:
    case BusJob::CallMaskDownAToo:
        mask = down[0];
        break;
    case BusJob::CallMaskDownB:
    case BusJob::CallMaskDownBToo:
        mask = down[1];
        break;
    default:
        break;
    }
    QByteArray p(9, '\0');
    putU8(p, 0, quint32(job - BusJob::CallMaskCarA));
    putU64(p, 1, mask);
    return p;
}

// Module record: 32-bit lift id, 16-bit module id, data behind.
inline QByteArray moduleMessage(quint16 lli, quint16 moduleId, const QByteArray& data)
{
    QByteArray r(6, '\0');
    putU32(r, 0, lli);
    putU16(r, 4, moduleId);
    r.append(data);
    return r;
}

} // namespace Record

} // namespace buscore
