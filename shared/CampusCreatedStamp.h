#pragma once

#include <QDateTime>
#include <QString>

// The created stamp of campus.xml. Readers only compare it as a whole (the
// client refreshes its custom views when it changes), so every writer uses the
// one fixed form, whatever the machine's locale.
namespace CampusCreatedStamp {

constexpr char Format[] = "dd.MM.yyyy hh:mm:ss";

QString text(const QDateTime& time);
inline QString now()
{
    return text(QDateTime::currentDateTime());
}

} // namespace CampusCreatedStamp
