#pragma once

#include <QString>
#include <QtGlobal>

namespace server {

// "hh:nn:ss" of a span, as the client list and the modem log show how long a
// connection lasts; hours count on past a day.
inline QString formatDuration(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace server
