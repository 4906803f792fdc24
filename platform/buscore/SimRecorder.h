#pragma once

#include <QByteArray>
#include <QDate>

namespace buscore {

// The recording memory of a lift controller: a ring of variable-length records
// (kind, time, body, length byte) that the controller fills while a recording
// runs, and the recording file (kind $1002) that a download of it delivers.
class SimRecorder
{
public:
    // Filter bits that select what is recorded.
    static constexpr quint16 Detail = 0x02FF;
    static constexpr quint16 DriveCurve = 0x8000;
    static constexpr quint16 Statistic = 0x6000;

    explicit SimRecorder(int ringSize = 32768);

    void start(quint16 filter, bool restart, quint32 msOfDay, QDate date);
    void stop(quint32 msOfDay);
    bool records(quint16 filterBits) const { return m_state == 1 && (m_filter & filterBits) != 0; }
    // One record: kind, then the body between the time and the length byte.
    void add(quint8 kind, quint32 msOfDay, QDate date, const QByteArray& body);

    // 0 off, 1 running, 2 stopped by the user.
    int state() const { return m_state; }
    int percentUsed() const;
    quint16 filter() const { return m_filter; }
    QByteArray file() const;

private:
    void write(const QByteArray& record);

    // Allocated with the first record: a campus of thousands of lifts that
    // never records keeps no ring per lift.
    QByteArray m_ring;
    int m_ringSize;
    quint32 m_write = 0;
    bool m_wrapped = false;
    int m_state = 0;
    quint16 m_filter = 0;
    quint8 m_startDay = 0;
    quint8 m_startMonth = 0;
    quint32 m_startMs = 0;
    QDate m_lastDate;
};

} // namespace buscore
