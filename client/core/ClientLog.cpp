#include "client/core/ClientLog.h"

Q_LOGGING_CATEGORY(lcClientNet, "client.net")
Q_LOGGING_CATEGORY(lcClientStartup, "client.startup")
