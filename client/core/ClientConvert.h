#pragma once

#include <QString>

// Number conversions as the client reads protocol words and settings: decimal, or
// hexadecimal behind '$' (or "0x"), with an optional sign and leading blanks.
namespace ClientConvert {

bool tryStrToInt(QStringView text, int& value);

inline int StrToIntDef(QStringView text, int def)
{
    int value = 0;
    return tryStrToInt(text, value) ? value : def;
}

} // namespace ClientConvert
