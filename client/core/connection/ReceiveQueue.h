#pragma once

#include <array>
#include <deque>

#include <QByteArray>

namespace client {

// What a received line is to the queue that holds it while the parser is
// behind, in the order in which such lines are given up.
enum class ReceivedLineKind : quint8 {
    // A controller's or the server's debug text: lost for good, and missed least.
    DebugText,
    // A value the server sends again when the subscription is started anew.
    StateReport,
    // Events, failure states and answers: the server tells them once, or they
    // raise an alarm.
    Vital,
};

// The received lines that wait for the parser, worked off oldest first. It
// holds at most its capacity: a line beyond it pushes out the oldest line of
// the least kind waiting, debug text before state reports, and those before
// the vital lines, which go only when nothing else waits.
class ReceiveQueue
{
public:
    static constexpr int KindCount = 3;

    explicit ReceiveQueue(qsizetype Capacity);

    qsizetype capacity() const { return m_capacity; }
    // A smaller capacity takes effect with the next line.
    void setCapacity(qsizetype Capacity) { m_capacity = qMax<qsizetype>(1, Capacity); }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    void enqueue(QByteArray Line, ReceivedLineKind Kind);
    // The oldest line; the queue must not be empty.
    QByteArray dequeue();

    // Lines of the kind pushed out since the queue was made.
    qint64 dropped(ReceivedLineKind Kind) const { return m_dropped[index(Kind)]; }
    qint64 dropped() const;

private:
    struct Entry
    {
        quint64 number;
        QByteArray line;
    };
    static constexpr int index(ReceivedLineKind kind) { return int(kind); }
    void dropOne();

    // One queue per kind; the numbers give the order across them.
    std::array<std::deque<Entry>, KindCount> m_lines;
    std::array<qint64, KindCount> m_dropped{};
    quint64 m_next = 0;
    qsizetype m_size = 0;
    qsizetype m_capacity;
};

} // namespace client
