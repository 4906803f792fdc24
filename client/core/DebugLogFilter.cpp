/*
 * Filters debug log lines for the debug window. Lines longer than 40 characters with GET or PUT at
 * position 13 count as traffic. Traffic lines pass when PutAndGet is set and their hexadecimal KOB
 * and message-id fields match the options; all other lines pass only with ServerMessages.
 * ParseMessageIds and ParseKob turn the window's texts into those options.
 */
#include "client/core/DebugLogFilter.h"

#include <QCoreApplication>

#include "client/core/ClientConvert.h"
#include "shared/TextAndFileTools.h"

namespace client {

namespace DebugLogFilter {

namespace {

// A line up to this length is never a traffic line.
constexpr int ShortLine = 40;
// Positions counted from 0.
constexpr int KindAt = 13;
// A GET line carries its KOB three columns later than a PUT line.
constexpr int GetKobAt = 35;
constexpr int PutKobAt = 32;
// The message id is two hex bytes, low byte first: "34" at 26 and "12" at 29 give 0x1234.
constexpr int IdLowAt = 26;
constexpr int IdHighAt = 29;

// Two hexadecimal digits; -1 when they are none. Not toInt(): it would take
// a blank or a sign for part of a number.
int hexPair(const QString& Line, int At)
{
    if (Line.size() < At + 2)
        return -1;
    const int high = hexDigitValue(Line.at(At).unicode());
    const int low = hexDigitValue(Line.at(At + 1).unicode());
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

} // namespace

bool ParseMessageIds(const QString& Text, QList<int>& Ids, QString* error)
{
    Ids.clear();
    // Blank text means no id filter, which Apply reads from an empty list.
    if (Text.trimmed().isEmpty())
        return true;
    for (const QString& part : Text.split(QLatin1Char(','))) {
        int id = 0;
        if (!ClientConvert::tryStrToInt(part.trimmed(), id)) {
            if (error)
                *error = QCoreApplication::translate("client::TfrmDebug", "'%1' is not a valid integer value")
                             .arg(part.trimmed());
            // Cleared so that a failure never leaves a partial filter.
            Ids.clear();
            return false;
        }
        Ids << id;
    }
    return true;
}

int ParseKob(const QString& Text)
{
    bool ok = false;
    // Decimal only; blank or bad text gives -1, which Apply takes as no KOB filter.
    const int kob = Text.trimmed().toInt(&ok, 10);
    return ok ? kob : -1;
}

QStringList Apply(const QStringList& Lines, const Options& Filter)
{
    QStringList taken;
    for (const QString& line : Lines) {
        const QStringView kind = QStringView(line).mid(KindAt, 3);
        const bool get = kind == QLatin1String("GET");
        const bool traffic = line.size() > ShortLine && (get || kind == QLatin1String("PUT"));
        if (!traffic) {
            if (Filter.ServerMessages)
                taken << line;
            continue;
        }
        if (!Filter.PutAndGet)
            continue;
        if (Filter.Kob >= 0 && hexPair(line, get ? GetKobAt : PutKobAt) != Filter.Kob)
            continue;
        if (!Filter.MessageIds.isEmpty()) {
            const int low = hexPair(line, IdLowAt);
            const int high = hexPair(line, IdHighAt);
            if (low < 0 || high < 0 || !Filter.MessageIds.contains(high << 8 | low))
                continue;
        }
        taken << line;
    }
    return taken;
}

} // namespace DebugLogFilter

} // namespace client
