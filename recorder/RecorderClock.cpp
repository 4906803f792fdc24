#include "recorder/RecorderClock.h"

RecorderClock::RecorderClock()
{
    m_started.start();
}

QDateTime RecorderClock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 RecorderClock::ticks() const
{
    return m_started.elapsed();
}

RecorderClock* RecorderClock::system()
{
    static RecorderClock clock;
    return &clock;
}
