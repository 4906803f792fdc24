#include "shared/ProtocolLine.h"

#include <algorithm>
#include <utility>

namespace ProtocolLine {

QList<QByteArray> split(QByteArrayView line)
{
    QList<QByteArray> words;
    QByteArrayView rest = line;
    while (!rest.isEmpty()) {
        const qsizetype blank = rest.indexOf(' ');
        if (blank < 0) {
            words.append(rest.toByteArray());
            break;
        }
        words.append(rest.first(blank).toByteArray());
        rest = rest.sliced(blank + 1);
    }
    while (words.size() < MinWords)
        words.append(QByteArray());
    return words;
}

} // namespace ProtocolLine

LineFramer::LineFramer(qsizetype maxLineLength) : m_maxLineLength(maxLineLength) {}

bool LineFramer::feed(QByteArrayView bytes)
{
    if (m_overflowed)
        return false;
    m_pending.append(bytes);
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = m_pending.indexOf("\r\n", std::max(start, m_scanFrom));
        if (end < 0)
            break;
        if (end - start > m_maxLineLength) {
            m_overflowed = true;
            break;
        }
        m_lines.enqueue(m_pending.sliced(start, end - start));
        start = end + 2;
        m_scanFrom = start;
    }
    if (start > 0) {
        m_pending.remove(0, start);
        m_scanFrom -= start;
    }
    if (!m_overflowed) {
        // A CR at the very end may still be joined by its LF.
        const qsizetype text = m_pending.size() - (m_pending.endsWith('\r') ? 1 : 0);
        m_overflowed = text > m_maxLineLength;
        m_scanFrom = std::max<qsizetype>(0, m_pending.size() - 1);
    }
    if (m_overflowed) {
        m_pending.clear();
        m_scanFrom = 0;
    }
    return !m_overflowed;
}

QByteArray LineFramer::takeLine()
{
    return m_lines.isEmpty() ? QByteArray() : m_lines.dequeue();
}

QByteArray LineFramer::takePending()
{
    m_scanFrom = 0;
    return std::exchange(m_pending, QByteArray());
}

void LineFramer::clear()
{
    m_pending.clear();
    m_scanFrom = 0;
    m_lines.clear();
    m_overflowed = false;
}
