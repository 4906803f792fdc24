#pragma once

#include <functional>

#include <QByteArrayView>
#include <QString>

namespace server {

class MonItemTarget;

// Decoding of the kernel's bus-message records into the values of one monitor
// item. Bytes beyond the end of a short record read as 0.
namespace BusMessageDecoder {

// Little-endian fields of a record (inline: every item of a controller reads them).
inline quint8 byteAt(QByteArrayView record, int offset)
{
    return offset >= 0 && offset < record.size() ? quint8(record[offset]) : 0;
}
inline quint16 word16At(QByteArrayView record, int offset)
{
    return quint16(byteAt(record, offset) | (byteAt(record, offset + 1) << 8));
}
inline quint32 word32At(QByteArrayView record, int offset)
{
    return quint32(word16At(record, offset)) | (quint32(word16At(record, offset + 2)) << 16);
}

inline quint32 kindOf(QByteArrayView record)
{
    return word32At(record, 0);
}
inline quint32 lliOf(QByteArrayView record)
{
    return word32At(record, 4);
}
inline quint16 messageIdOf(QByteArrayView record)
{
    return word16At(record, 8);
}

// The composite system status of the SystemStatus message from the record's bytes 14..16.
quint32 systemStatus(quint8 b14, quint8 b15, quint8 b16);

// The call-mask slot (0..5) the items keep for a record of a call-mask job.
int callMaskSlot(quint32 kind);

// Which subscription lists see a record of this kind when no other part took it.
bool forLifts(quint32 kind);
bool forGroups(quint32 kind);
bool forKeypads(quint32 kind);
bool forEscalators(quint32 kind);

// Hands one record to one item: the item's alive tick, then the first decoder
// whose kind range holds the record's kind. minPosChange is the minimum
// position change in mm; serverLog takes the lines the decoding writes.
void deliverToItem(MonItemTarget& item, QByteArrayView record, qint64 tick, int minPosChange,
                   const std::function<void(const QString&)>& serverLog);

} // namespace BusMessageDecoder

} // namespace server
