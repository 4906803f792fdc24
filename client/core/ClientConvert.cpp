#include "client/core/ClientConvert.h"
#include "shared/TextAndFileTools.h"

#include <limits>
#include <type_traits>

namespace client {

namespace ClientConvert {

namespace {

// One reading for text and for Latin-1 bytes: each unit is a character code below 256
// or, in text, above it. Magnitude gets the number without its sign; a negative
// number reaches down to -2^31, a hexadecimal one up to $FFFFFFFF, a decimal one
// up to decimalMax.
template <class View>
bool readMagnitude(View text, bool allowNegative, qint64 decimalMax, qint64& magnitude, bool& negative)
{
    const auto at = [&text](qsizetype i) -> uint {
        if constexpr (std::is_same_v<View, QStringView>)
            return text[i].unicode();
        else
            return uchar(text[i]);
    };
    qsizetype i = 0;
    while (i < text.size() && at(i) == ' ')
        ++i;
    negative = false;
    if (i < text.size() && (at(i) == '-' || at(i) == '+')) {
        negative = at(i) == '-';
        ++i;
    }
    if (negative && !allowNegative)
        return false;
    int base = 10;
    if (i < text.size() && at(i) == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && at(i) == '0' && (at(i + 1) == 'x' || at(i + 1) == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        return false;
    const qint64 limit = negative     ? -qint64(std::numeric_limits<int>::min())
                         : base == 16 ? qint64(std::numeric_limits<quint32>::max())
                                      : decimalMax;
    qint64 result = 0;
    for (; i < text.size(); ++i) {
        const uint c = at(i);
        const int digit = hexDigitValue(char16_t(c));
        if (digit < 0 || digit >= base)
            return false;
        result = result * base + digit;
        if (result > limit)
            return false;
    }
    magnitude = result;
    return true;
}

// Hexadecimal texts may fill all 32 bits ($FFFFFFFF = -1), decimal ones not.
template <class View> bool readInt(View text, int& value)
{
    qint64 magnitude = 0;
    bool negative = false;
    if (!readMagnitude(text, true, std::numeric_limits<int>::max(), magnitude, negative))
        return false;
    value = negative ? int(-magnitude) : int(qint32(quint32(magnitude)));
    return true;
}

} // namespace

bool tryStrToInt(QStringView text, int& value)
{
    return readInt(text, value);
}

bool tryStrToInt(QByteArrayView text, int& value)
{
    return readInt(text, value);
}

bool tryStrToUInt32(QStringView text, quint32& value)
{
    qint64 magnitude = 0;
    bool negative = false;
    if (!readMagnitude(text, false, std::numeric_limits<quint32>::max(), magnitude, negative))
        return false;
    value = quint32(magnitude);
    return true;
}

bool tryStrToBits32(QStringView text, quint32& value)
{
    qint64 magnitude = 0;
    bool negative = false;
    if (!readMagnitude(text, true, std::numeric_limits<quint32>::max(), magnitude, negative))
        return false;
    value = negative ? quint32(-magnitude) : quint32(magnitude);
    return true;
}

bool SplitModemPort(const QString& PortText, QString& Port)
{
    const qsizetype mark = PortText.indexOf(QLatin1String("/M"));
    Port = mark < 0 ? PortText : PortText.left(mark);
    return mark >= 0;
}

} // namespace ClientConvert

} // namespace client
