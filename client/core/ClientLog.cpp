/*
 * Defines the four client logging categories, each switchable by its dotted name in Qt's logging
 * rules.
 */
#include "client/core/ClientLog.h"

namespace client {

Q_LOGGING_CATEGORY(lcClientLogin, "client.login")
Q_LOGGING_CATEGORY(lcClientNet, "client.net")
Q_LOGGING_CATEGORY(lcClientStartup, "client.startup")
Q_LOGGING_CATEGORY(lcClientVisual, "client.visual")

} // namespace client
