/*
 * Keeps one registered set of window pointers; setMonitorWindows replaces the whole set at once.
 */
#include "client/core/MonitorWindows.h"

namespace client {

namespace {

MonitorWindows g_windows;

} // namespace

const MonitorWindows& monitorWindows()
{
    return g_windows;
}

void setMonitorWindows(const MonitorWindows& windows)
{
    g_windows = windows;
}

} // namespace client
