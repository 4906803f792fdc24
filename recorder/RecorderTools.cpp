/*
 * Formats time stamps and dates for received lines, logs and settings, and reads 32-bit integers
 * in decimal or "$"/"0x" hexadecimal from bytes or strings. It also splits comma and blank
 * separated lists, prints lift ids, and finds other processes holding a file by scanning the
 * /proc/<pid>/fd links. The functions share no state apart from the list separator pattern, which
 * is built once on first use.
 */
#include "recorder/RecorderTools.h"
#include "shared/TextAndFileTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace recorder {

QString TimestampText(const QDateTime& time)
{
    // Tdm's ownStamp reads back exactly this 23-character shape. Stamps in any other form go to
    // its slower general parse.
    return time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
}

QString LogTimestampText(const QDateTime& time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss,zzz"));
}

QString ShortDateText(const QDate& date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

QString DateTimeText(const QDateTime& time)
{
    return QLocale::system().toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           QLocale::system().toString(time.time(), QLocale::LongFormat);
}

// Traces: "-$10" reads as -16, and "-2147483648" reads because a minus sign allows 0x80000000.
// "2147483648" fails. Hexadecimal is taken as the 32-bit pattern, so "-$FFFFFFFF" gives 1. An
// empty text, a lone sign or a lone "$" fails at the size check.
bool ReadInteger(QByteArrayView text, int* value)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        return false;
    quint64 number = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        const int digit = hexDigitValue(char16_t(uchar(c)));
        if (digit < 0 || digit >= base)
            return false;
        number = number * base + digit;
        // The check runs after every digit, so the value stays within 32 bits before the next
        // multiply and the 64-bit product cannot overflow.
        if (number > 0xFFFFFFFFull)
            return false;
    }
    qint64 result;
    if (base == 16) {
        // Hexadecimal text fills the 32 bits, so $FFFFFFFF reads as -1.
        result = static_cast<qint32>(static_cast<quint32>(number));
    } else {
        if (number > (negative ? 0x80000000ull : 0x7FFFFFFFull))
            return false;
        result = static_cast<qint64>(number);
    }
    if (negative)
        result = -result;
    if (value)
        *value = static_cast<int>(result);
    return true;
}

bool ReadInteger(const QString& text, int* value)
{
    const QByteArray latin = text.toLatin1();
    // Text with a character outside Latin-1 does not survive the round trip, so it is refused
    // rather than read from a lossy conversion.
    if (QString::fromLatin1(latin) != text)
        return false;
    return ReadInteger(QByteArrayView(latin), value);
}

QStringList CommaTextParts(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

QString LiftIdText(int lli)
{
    // Only the low 16 bits count: 0x12345 gives "$2345" and -1 gives "$FFFF".
    return QStringLiteral("$%1").arg(static_cast<uint>(lli) & 0xFFFFu, 4, 16, QLatin1Char('0')).toUpper();
}

// Gives an empty list when the file does not exist. A process whose fd directory cannot be listed
// adds nothing. Each holder is listed once, because the inner loop stops at its first matching
// descriptor.
QList<qint64> OtherProcessesHoldingFile(const QString& path)
{
    QList<qint64> holders;
    const QFileInfo target(path);
    if (!target.exists())
        return holders;
    const QString canonical = target.canonicalFilePath();
    const qint64 self = QCoreApplication::applicationPid();
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid == self)
            continue;
        const QDir fds(proc.filePath(entry + QStringLiteral("/fd")));
        for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            if (fd.symLinkTarget() == canonical) {
                holders.append(pid);
                break;
            }
        }
    }
    return holders;
}

} // namespace recorder
