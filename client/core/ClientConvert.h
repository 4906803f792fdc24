#pragma once

#include <QByteArrayView>
#include <QString>

namespace client {

// Number conversions as the client reads protocol words and settings: decimal, or
// hexadecimal behind '$' (or "0x"), with an optional sign and leading blanks.
namespace ClientConvert {

bool tryStrToInt(QStringView text, int& value);
// The same for Latin-1 bytes (protocol words), without a conversion to text first.
bool tryStrToInt(QByteArrayView text, int& value);

inline int StrToIntDef(QStringView text, int def)
{
    int value = 0;
    return tryStrToInt(text, value) ? value : def;
}

inline int StrToIntDef(QByteArrayView text, int def)
{
    int value = 0;
    return tryStrToInt(text, value) ? value : def;
}

// Counters and the like that the server writes as unsigned 32-bit numbers: decimal
// up to 4294967295 or hexadecimal up to $FFFFFFFF, without a sign.
bool tryStrToUInt32(QStringView text, quint32& value);
// A word of bits: what tryStrToUInt32 reads, and also a negative decimal from
// -2147483648 on, taken as its 32-bit two's complement, so bit 31 counts however
// the sender wrote it.
bool tryStrToBits32(QStringView text, quint32& value);

// A project port such as "2000/M": Port gets the text before the first "/M";
// true when the mark was there, i.e. the server is reached by modem.
bool SplitModemPort(const QString& PortText, QString& Port);

} // namespace ClientConvert

} // namespace client
