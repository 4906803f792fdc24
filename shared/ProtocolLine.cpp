#include "shared/ProtocolLine.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ProtocolLine {

QList<QByteArray> split(QByteArrayView line)
{
    QList<QByteArray> words;
    splitInto(line, words);
    return words;
}

void splitInto(QByteArrayView line, QList<QByteArray>& words)
{
    // A slot that once held a long word (a file in hex) is not kept for the short
    // lines after it.
    qsizetype count = 0;
    const auto put = [&words, &count](QByteArrayView word) {
        if (count == words.size()) {
            words.append(word.toByteArray());
        } else if (QByteArray& slot = words[count];
                   slot.capacity() > ReusedWordCapacity && word.size() <= ReusedWordCapacity) {
            slot = word.toByteArray();
        } else {
            slot.resize(word.size());
            if (!word.isEmpty())
                std::memcpy(slot.data(), word.data(), size_t(word.size()));
        }
        ++count;
    };
    QByteArrayView rest = line;
    while (!rest.isEmpty()) {
        const qsizetype blank = rest.indexOf(' ');
        if (blank < 0) {
            put(rest);
            break;
        }
        put(rest.first(blank));
        rest = rest.sliced(blank + 1);
    }
    while (count < MinWords)
        put(QByteArrayView());
    if (words.size() > count)
        words.resize(count);
}

} // namespace ProtocolLine

LineFramer::LineFramer(qsizetype maxLineLength) : m_maxLineLength(maxLineLength) {}

namespace {
constexpr qsizetype ReleaseAbove = 4096;
}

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
        m_lines.push_back(m_pending.sliced(start, end - start));
        start = end + 2;
        m_scanFrom = start;
    }
    if (start > 0) {
        // A burst of requests (a client subscribing to thousands of lifts at
        // once) must not leave each client holding its buffer for good.
        if (start == m_pending.size() && m_pending.capacity() > ReleaseAbove)
            m_pending = QByteArray();
        else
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
    if (m_lines.empty())
        return QByteArray();
    QByteArray line = std::move(m_lines.front());
    m_lines.pop_front();
    return line;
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
