#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace client {

// Keeps a flood of like events from flooding the log: the first few of an
// interval are logged one by one, the rest only counted, and the count is
// reported when the interval ends (or when the throttle goes, so no count is
// lost).
class LogThrottle : public QObject
{
public:
    // Report gets the number of events that were not logged in one interval.
    LogThrottle(int PerInterval, int IntervalMs, std::function<void(qint64 Suppressed)> Report,
                QObject* parent = nullptr);
    ~LogThrottle() override;

    // True when this event is to be logged on its own; otherwise it is counted.
    bool pass();
    void setInterval(int Ms) { m_intervalMs = Ms; }

private:
    void report();

    int m_perInterval;
    int m_intervalMs;
    std::function<void(qint64)> m_report;
    QElapsedTimer m_window;
    int m_passed = 0;
    qint64 m_suppressed = 0;
    QTimer m_timer;
};

} // namespace client
