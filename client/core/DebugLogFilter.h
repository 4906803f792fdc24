#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace client {

// The debugger's filter over the server's log lines. Traffic lines carry
// "GET" or "PUT" at characters 14..16 (counted from 1) and the message bytes
// as hexadecimal pairs behind it; the filter relies on those positions only.
namespace DebugLogFilter {

struct Options
{
    // -1: any.
    int Kob = -1;
    // Empty: any.
    QList<int> MessageIds;
    bool PutAndGet = true;
    bool ServerMessages = true;
};

// A comma list of ids, each read as an integer; false with the conversion's
// message at the first that is none. A blank text gives no ids.
bool ParseMessageIds(const QString& Text, QList<int>& Ids, QString* error = nullptr);
// A decimal KOB, or -1 when the text is empty or no number.
int ParseKob(const QString& Text);

// The lines the options take, in their order.
QStringList Apply(const QStringList& Lines, const Options& Filter);

} // namespace DebugLogFilter

} // namespace client
