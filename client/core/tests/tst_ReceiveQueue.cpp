// The bounded queue of received lines: the order in which lines come out, and
// which lines a full queue gives up.
#include <QtTest>

#include "client/core/connection/ReceiveQueue.h"

using namespace client;

namespace {

// "D…" debug text, "S…" a state report, "V…" a vital line.
ReceivedLineKind kindOf(const QByteArray& line)
{
    // The class comes from the first byte alone, so every line must be non-empty. Any letter other
    // than D and S, 'V' included, counts as Vital.
    switch (line.at(0)) {
    case 'D':
        return ReceivedLineKind::DebugText;
    case 'S':
        return ReceivedLineKind::StateReport;
    default:
        return ReceivedLineKind::Vital;
    }
}

} // namespace

class tst_ReceiveQueue : public QObject
{
    Q_OBJECT

private slots:
    void fullQueue_data();
    void fullQueue();
};

void tst_ReceiveQueue::fullQueue_data()
{
    QTest::addColumn<QByteArrayList>("received");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QByteArrayList>("worked");
    // Dropped debug texts, state reports and vital lines.
    QTest::addColumn<QList<qint64>>("dropped");
    QTest::newRow("within the capacity, in order")
        << QByteArrayList{"D1", "S1", "V1", "D2", "S2"} << 5 << QByteArrayList{"D1", "S1", "V1", "D2", "S2"}
        << QList<qint64>{0, 0, 0};
    // Capacity 4 is full after V1 D1 S1 D2. The arrivals V2, D3 and S2 each cost one debug text,
    // which gives a debug count of 3, and no state report or vital line is lost.
    QTest::newRow("debug text goes first") << QByteArrayList{"V1", "D1", "S1", "D2", "V2", "D3", "S2"} << 4
                                           << QByteArrayList{"V1", "S1", "V2", "S2"} << QList<qint64>{3, 0, 0};
    // At capacity 3 the queue S1 V1 S2 is full. D1 is counted as dropped, and S1 and S2 go as the
    // oldest state reports, so S3, the newest, survives beside the vital lines.
    QTest::newRow("the oldest state reports next") << QByteArrayList{"S1", "V1", "S2", "D1", "V2", "S3"} << 3
                                                   << QByteArrayList{"V1", "V2", "S3"} << QList<qint64>{1, 2, 0};
    // At capacity 2 the only non-vital line, S1, is given up. After that V1 and V2 go, oldest
    // first, to make room for V3 and V4.
    QTest::newRow("the oldest vital lines when nothing else waits")
        << QByteArrayList{"V1", "V2", "S1", "V3", "V4"} << 2 << QByteArrayList{"V3", "V4"} << QList<qint64>{0, 1, 2};
}

void tst_ReceiveQueue::fullQueue()
{
    QFETCH(QByteArrayList, received);
    QFETCH(int, capacity);
    QFETCH(QByteArrayList, worked);
    QFETCH(QList<qint64>, dropped);
    ReceiveQueue queue(capacity);
    for (const QByteArray& line : received) {
        queue.enqueue(line, kindOf(line));
        // The bound holds after every single enqueue, not just at the end.
        QVERIFY(queue.size() <= capacity);
    }
    QByteArrayList out;
    while (!queue.isEmpty())
        out << queue.dequeue();
    QCOMPARE(out, worked);
    QCOMPARE((QList<qint64>{queue.dropped(ReceivedLineKind::DebugText), queue.dropped(ReceivedLineKind::StateReport),
                            queue.dropped(ReceivedLineKind::Vital)}),
             dropped);
    // dropped() without a kind must equal the sum of the three counts.
    QCOMPARE(queue.dropped(), dropped[0] + dropped[1] + dropped[2]);
}

QTEST_GUILESS_MAIN(tst_ReceiveQueue)
#include "tst_ReceiveQueue.moc"
