#include "recorder/RecorderClock.h"

#include "recorder/RecorderTools.h"

namespace recorder {

namespace {

// The clock of the running program. Every received line is stamped, and each
// conversion to local time asks the C library for the time zone again (a
// stat of the zone file per call): the local text of the current second is
// made once and the milliseconds are put behind it. Zone offsets are whole
// seconds, so the text is the same as that of the full conversion.
class SystemClock : public RecorderClock
{
public:
    QByteArray stampText() const override
    {
        const qint64 ms = QDateTime::currentMSecsSinceEpoch();
        qint64 second = ms / 1000;
        qint64 millisecond = ms % 1000;
        if (millisecond < 0) {
            --second;
            millisecond += 1000;
        }
        if (second != m_second || m_secondText.isEmpty()) {
            m_second = second;
            // "dd.mm.yyyy hh:nn:ss." of TimestampText
            m_secondText = TimestampText(QDateTime::fromMSecsSinceEpoch(second * 1000)).toLatin1().chopped(3);
        }
        QByteArray text;
        text.reserve(m_secondText.size() + 3);
        text.append(m_secondText);
        text.append(static_cast<char>('0' + millisecond / 100));
        text.append(static_cast<char>('0' + millisecond / 10 % 10));
        text.append(static_cast<char>('0' + millisecond % 10));
        return text;
    }

private:
    mutable qint64 m_second = 0;
    mutable QByteArray m_secondText;
};

} // namespace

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

QByteArray RecorderClock::stampText() const
{
    return TimestampText(now()).toLatin1();
}

RecorderClock* RecorderClock::system()
{
    static SystemClock clock;
    return &clock;
}

} // namespace recorder
