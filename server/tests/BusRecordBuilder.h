#pragma once

#include <initializer_list>

#include <QByteArray>
#include <QtEndian>

namespace server {

// Builders of the kernel's bus-message records for the server tests.
namespace BusRecordBuilder {

// A bus-message record: kind, identifier, message id, then bytes from offset 14.
inline QByteArray record(quint32 kind, quint32 lli, quint16 msgId, const QByteArray& payload = {})
{
    QByteArray r(14, '\0');
    qToLittleEndian(kind, r.data());
    qToLittleEndian(lli, r.data() + 4);
    qToLittleEndian(msgId, r.data() + 8);
    return r + payload;
}

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace BusRecordBuilder

} // namespace server
