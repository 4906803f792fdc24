/*
 * Lets a fixed number of events pass per window, timed by an elapsed timer, and counts the rest.
 * The suppressed count is reported from a single-shot timer armed at the window's end, from the
 * next event after the window ran out, or from the destructor.
 */
#include "client/core/connection/LogThrottle.h"

#include <utility>

namespace client {

LogThrottle::LogThrottle(int PerInterval, int IntervalMs, std::function<void(qint64 Suppressed)> Report,
                         QObject* parent)
    : QObject(parent), m_perInterval(PerInterval), m_intervalMs(IntervalMs), m_report(std::move(Report))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LogThrottle::report);
}

LogThrottle::~LogThrottle()
{
    report();
}

bool LogThrottle::pass()
{
    if (!m_window.isValid() || m_window.elapsed() >= m_intervalMs) {
        // The last interval's count goes first, so the log stays in order even
        // when its timer is late.
        report();
        m_window.start();
        m_passed = 0;
    }
    if (m_passed < m_perInterval) {
        ++m_passed;
        return true;
    }
    // Example: with 3 per 1000 ms, the fourth event at 400 ms arms the timer for 600 ms. Later
    // suppressed events in that window are only counted.
    if (m_suppressed++ == 0)
        m_timer.start(int(qMax<qint64>(0, m_intervalMs - m_window.elapsed())));
    return false;
}

void LogThrottle::report()
{
    m_timer.stop();
    if (m_suppressed == 0)
        return;
    const qint64 count = std::exchange(m_suppressed, 0);
    if (m_report)
        m_report(count);
}

} // namespace client
