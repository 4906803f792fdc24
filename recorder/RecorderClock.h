#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>

namespace recorder {

// The recorder's clock: wall time for stamps and time rules, and a tick count
// (milliseconds, never wrapping) for intervals. Tests hand in their own.
class RecorderClock
{
public:
    RecorderClock();
    virtual ~RecorderClock() = default;

    virtual QDateTime now() const;
    virtual qint64 ticks() const;
    // TimestampText of now() as Latin-1 bytes: the stamp put in front of every
    // received line.
    virtual QByteArray stampText() const;

    // The clock of a running program.
    static RecorderClock* system();

private:
    QElapsedTimer m_started;
};

} // namespace recorder
