/*
 * Formats a time in the fixed stamp form given by Format.
 */
#include "shared/CampusCreatedStamp.h"

namespace CampusCreatedStamp {

QString text(const QDateTime& time)
{
    return time.toString(QLatin1String(Format));
}

} // namespace CampusCreatedStamp
