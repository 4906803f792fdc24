/*
 * Declares the client's logging categories for use with qCWarning and the other category macros.
 */
#pragma once

#include <QLoggingCategory>

namespace client {

Q_DECLARE_LOGGING_CATEGORY(lcClientLogin)
Q_DECLARE_LOGGING_CATEGORY(lcClientNet)
Q_DECLARE_LOGGING_CATEGORY(lcClientStartup)
Q_DECLARE_LOGGING_CATEGORY(lcClientVisual)

} // namespace client
