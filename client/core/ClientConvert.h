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

// A project port such as "2000/M": Port gets the text before the first "/M";
// true when the mark was there, i.e. the server is reached by modem.
bool SplitModemPort(const QString& PortText, QString& Port);

} // namespace ClientConvert

} // namespace client
