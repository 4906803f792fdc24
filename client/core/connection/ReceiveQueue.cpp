/*
 * Keeps one deque per kind and gives every line a sequence number. enqueue drops from the lowest
 * kind until the size fits. dequeue takes the front with the smallest number, which restores
 * arrival order across kinds.
 */
#include "client/core/connection/ReceiveQueue.h"

#include <numeric>
#include <utility>

namespace client {

ReceiveQueue::ReceiveQueue(qsizetype Capacity) : m_capacity(qMax<qsizetype>(1, Capacity)) {}

void ReceiveQueue::enqueue(QByteArray Line, ReceivedLineKind Kind)
{
    m_lines[index(Kind)].push_back(Entry{m_next++, std::move(Line)});
    ++m_size;
    while (m_size > m_capacity)
        dropOne();
}

void ReceiveQueue::dropOne()
{
    // Example: capacity 2, holding a vital line and a state report. An incoming debug line is
    // itself the one dropped, because debug text goes first even when it is the newest.
    for (int kind = 0; kind < KindCount; ++kind) {
        if (m_lines[kind].empty())
            continue;
        m_lines[kind].pop_front();
        --m_size;
        ++m_dropped[kind];
        return;
    }
}

QByteArray ReceiveQueue::dequeue()
{
    std::deque<Entry>* oldest = nullptr;
    for (std::deque<Entry>& lines : m_lines) {
        if (!lines.empty() && (!oldest || lines.front().number < oldest->front().number))
            oldest = &lines;
    }
    if (!oldest)
        return {};
    QByteArray line = std::move(oldest->front().line);
    oldest->pop_front();
    --m_size;
    return line;
}

qint64 ReceiveQueue::dropped() const
{
    return std::accumulate(m_dropped.cbegin(), m_dropped.cend(), qint64(0));
}

} // namespace client
