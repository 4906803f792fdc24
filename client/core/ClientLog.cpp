#include "client/core/ClientLog.h"

namespace client {

Q_LOGGING_CATEGORY(lcClientNet, "client.net")
Q_LOGGING_CATEGORY(lcClientStartup, "client.startup")

} // namespace client
