/*
 * Keeps a controller's recording memory as a byte ring. start() either clears the ring or, on a
 * restart, appends a kind-12 marker, and then writes a kind-18 record with the filter. add()
 * frames each record and write() copies it in, wrapping at the end. file() wraps the ring in the
 * controller file headers.
 */
#include "platform/buscore/SimRecorder.h"

#include "platform/buscore/Record.h"

namespace buscore {

namespace {
constexpr int HeaderSize = 47;
}

SimRecorder::SimRecorder(int ringSize) : m_ringSize(ringSize) {}

void SimRecorder::start(quint16 filter, bool restart, quint32 msOfDay, QDate date)
{
    m_filter = filter;
    m_state = 1;
    // A restart of a ring never written to is treated as a fresh start.
    if (!restart || (m_write == 0 && !m_wrapped)) {
        m_ring.fill('\0', m_ringSize);
        m_write = 0;
        m_wrapped = false;
        m_startDay = quint8(date.day());
        m_startMonth = quint8(date.month());
        m_startMs = msOfDay;
        m_lastDate = date;
    } else {
        add(12, msOfDay, date, {});
    }
    QByteArray body(3, '\0');
    Record::putU8(body, 0, filter & 0xFF);
    Record::putU16(body, 1, filter >> 8);
    add(18, msOfDay, date, body);
}

void SimRecorder::stop(quint32 msOfDay)
{
    if (m_state != 1)
        return;
    add(13, msOfDay, m_lastDate, {});
    m_state = 2;
}

void SimRecorder::add(quint8 kind, quint32 msOfDay, QDate date, const QByteArray& body)
{
    if (m_state != 1 && kind != 13)
        return;
    if (m_lastDate.isValid() && date.isValid() && date != m_lastDate) {
        // m_lastDate is updated before the nested add, so the kind-16 date record does not trigger
        // itself again.
        m_lastDate = date;
        QByteArray day(4, '\0');
        Record::putU8(day, 1, date.day());
        Record::putU8(day, 2, date.month());
        Record::putU8(day, 3, date.year() % 100);
        add(16, 0, date, day);
    }
    QByteArray record(5, '\0');
    Record::putU8(record, 0, kind);
    Record::putU32(record, 1, msOfDay);
    record.append(body);
    // The trailing length byte counts the whole record, itself included: an empty body gives 5 + 1
    // = 6. A reader walks backwards from the end using it.
    record.append(char(record.size() + 1));
    write(record);
}

void SimRecorder::write(const QByteArray& record)
{
    if (m_ring.isEmpty())
        m_ring.fill('\0', m_ringSize);
    for (char c : record) {
        m_ring[int(m_write)] = c;
        // After wrapping, the oldest bytes are overwritten and percentUsed reports 100.
        if (++m_write >= quint32(m_ring.size())) {
            m_write = 0;
            m_wrapped = true;
        }
    }
}

int SimRecorder::percentUsed() const
{
    return m_wrapped ? 100 : int(qint64(m_write) * 100 / m_ringSize);
}

QByteArray SimRecorder::file() const
{
    // The ring data follows both headers, at offset 24 + 47 = 71.
    QByteArray f(24 + HeaderSize, '\0');
    Record::putU16(f, 2, 0xA501);
    Record::putU32(f, 4, quint32(24 + HeaderSize + m_ringSize));
    Record::putU16(f, 12, 0x1002);
    const int h = 24;
    Record::putU32(f, h + 8, m_write);
    Record::putU8(f, h + 12, m_wrapped ? 1 : 0);
    Record::putU32(f, h + 17, quint32(m_ringSize));
    Record::putU8(f, h + 21, m_startDay);
    Record::putU8(f, h + 22, m_startMonth);
    Record::putU32(f, h + 25, m_startMs);
    if (m_ring.isEmpty())
        f.append(m_ringSize, '\0');
    else
        f.append(m_ring);
    return f;
}

} // namespace buscore
