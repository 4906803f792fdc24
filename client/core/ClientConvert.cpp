#include "client/core/ClientConvert.h"

#include <limits>

namespace ClientConvert {

bool tryStrToInt(QStringView text, int& value)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        return false;
    qint64 result = 0;
    for (; i < text.size(); ++i) {
        const int digit =
            QChar(text[i]).isDigit() && text[i].unicode() < 128                        ? text[i].unicode() - '0'
            : base == 16 && text[i] >= QLatin1Char('a') && text[i] <= QLatin1Char('f') ? text[i].unicode() - 'a' + 10
            : base == 16 && text[i] >= QLatin1Char('A') && text[i] <= QLatin1Char('F') ? text[i].unicode() - 'A' + 10
                                                                                       : -1;
        if (digit < 0 || digit >= base)
            return false;
        result = result * base + digit;
        // Hexadecimal texts may fill all 32 bits ($FFFFFFFF = -1), decimal ones not.
        const qint64 limit = negative     ? -qint64(std::numeric_limits<int>::min())
                             : base == 16 ? qint64(std::numeric_limits<quint32>::max())
                                          : qint64(std::numeric_limits<int>::max());
        if (result > limit)
            return false;
    }
    value = negative ? int(-result) : int(qint32(quint32(result)));
    return true;
}

bool SplitModemPort(const QString& PortText, QString& Port)
{
    const qsizetype mark = PortText.indexOf(QLatin1String("/M"));
    Port = mark < 0 ? PortText : PortText.left(mark);
    return mark >= 0;
}

} // namespace ClientConvert
