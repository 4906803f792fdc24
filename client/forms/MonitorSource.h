#pragma once

#include <functional>

namespace client {

class TMonitorModul;

// The connection a service window sends through: the main window's, asked
// anew for every use, as projects open and close while the window lives. Null
// while no server project is open.
using MonitorSource = std::function<TMonitorModul*()>;

} // namespace client
