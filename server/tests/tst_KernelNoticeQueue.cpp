#include <thread>

#include <QtTest>

#include "platform/buscore/buscore.h"
#include "server/bus/KernelNoticeQueue.h"
#include "server/tests/BusRecordBuilder.h"

using namespace server;

// The path of the kernel's reports to the main thread: order, bounded batches
// that let the event loop run, and the bound with its drop count.
class tst_KernelNoticeQueue : public QObject
{
    Q_OBJECT
private slots:
    void keepsOrderAndYieldsToTheLoop();
    void boundDropsPolledStates_data();
    void boundDropsPolledStates();
    void reportsComeOutAsPushed();
};

namespace {

KernelNotice busMessage(quint32 job, quintptr sequence = 0)
{
    KernelNotice n;
    n.message = KNL_MSG_BUSMESSAGE;
    n.wParam = sequence;
    n.record = BusRecordBuilder::record(job, 256, 206);
    n.length = quint32(n.record.size());
    return n;
}

KernelNotice plain(quint32 message)
{
    KernelNotice n;
    n.message = message;
    return n;
}

} // namespace

void tst_KernelNoticeQueue::keepsOrderAndYieldsToTheLoop()
{
    KernelNoticeQueue queue;
    queue.setBatchSize(100);
    constexpr int Total = 5000;
    QList<quintptr> received;
    connect(&queue, &KernelNoticeQueue::noticeReceived, this, [&](const KernelNotice& n) { received << n.wParam; });

    std::thread library([&] {
        for (int i = 0; i < Total; ++i)
            queue.push(busMessage(32, quintptr(i)));
    });
    library.join();
    // Every report is waiting; a timer due at once must still run long before the last of them.
    qsizetype receivedWhenTimerRan = -1;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [&] { receivedWhenTimerRan = received.size(); });
    timer.start(0);
    QTRY_COMPARE(received.size(), Total);
    QVERIFY2(receivedWhenTimerRan >= 0 && receivedWhenTimerRan < Total / 2,
             qPrintable(QString::number(receivedWhenTimerRan)));
    for (int i = 0; i < Total; ++i)
        QCOMPARE(received[i], quintptr(i));
    QCOMPARE(queue.dropped(), quint64(0));
    QCOMPARE(queue.size(), 0);
}

void tst_KernelNoticeQueue::boundDropsPolledStates_data()
{
    QTest::addColumn<QList<KernelNotice>>("overflow");
    QTest::addColumn<int>("kept");

    QTest::newRow("state reports") << QList<KernelNotice>{busMessage(30), busMessage(25), busMessage(103)} << 0;
    QTest::newRow("raw blocks") << QList<KernelNotice>{plain(KNL_MSG_RAWBLOCK)} << 0;
    QTest::newRow("job results and events")
        << QList<KernelNotice>{busMessage(2), busMessage(12), busMessage(32), busMessage(34), busMessage(88)} << 5;
    QTest::newRow("transfer, modem, module")
        << QList<KernelNotice>{plain(KNL_MSG_FILEXFER), plain(KNL_MSG_MODEM), plain(KNL_MSG_MODULE)} << 3;
    // past the full capacity even those go
    QTest::newRow("results past the capacity") << QList<KernelNotice>(200, busMessage(2)) << 150;
}

void tst_KernelNoticeQueue::boundDropsPolledStates()
{
    QFETCH(QList<KernelNotice>, overflow);
    QFETCH(int, kept);
    constexpr int Capacity = 10; // polled states
    KernelNoticeQueue queue;
    queue.setCapacity(16 * Capacity);
    QCOMPARE(queue.stateCapacity(), Capacity);
    QList<KernelNotice> received;
    QList<QPair<quint64, quint64>> drops;
    connect(&queue, &KernelNoticeQueue::noticeReceived, this, [&](const KernelNotice& n) { received << n; });
    connect(&queue, &KernelNoticeQueue::noticesDropped, this,
            [&](quint64 count, quint64 total) { drops << qMakePair(count, total); });

    // Everything arrives before the main thread gets a turn.
    for (int i = 0; i < Capacity; ++i)
        queue.push(busMessage(30, quintptr(i)));
    for (const KernelNotice& n : std::as_const(overflow))
        queue.push(n);
    const quint64 dropped = quint64(overflow.size() - kept);
    QCOMPARE(queue.dropped(), dropped);

    QTRY_COMPARE(received.size(), Capacity + kept);
    for (int i = 0; i < Capacity; ++i)
        QCOMPARE(received[i].wParam, quintptr(i));
    for (int i = 0; i < kept; ++i)
        QCOMPARE(received[Capacity + i].message, overflow[i].message);
    // stated at once, not left for later
    if (dropped > 0)
        QCOMPARE(drops, (QList<QPair<quint64, quint64>>{{dropped, dropped}}));
    else
        QVERIFY(drops.isEmpty());
}

void tst_KernelNoticeQueue::reportsComeOutAsPushed()
{
    // Records of every size, more than one block of them, some handled so
    // slowly that a batch is cut short while the kernel keeps adding more:
    // each report comes out whole, once, in the order pushed.
    KernelNoticeQueue queue;
    queue.setBatchSize(50);
    QList<KernelNotice> pushed;
    auto push = [&](quint32 message, quintptr wParam, const QByteArray& record, quint32 length) {
        KernelNotice n;
        n.message = message;
        n.wParam = wParam;
        n.record = record;
        n.length = length;
        pushed << n;
        queue.push(n);
    };
    const QList<int> sizes = {0, 1, 14, 31, 200, 70000, 3, 65536, 40};
    for (int i = 0; i < 900; ++i) {
        const int size = sizes[i % sizes.size()];
        QByteArray record(size, Qt::Uninitialized);
        for (int b = 0; b < size; ++b)
            record[b] = char(i + b);
        push(quint32(KNL_MSG_BUSMESSAGE + i % 3), quintptr(i) << 20, record, size ? quint32(size) : quint32(i));
    }
    push(KNL_MSG_BUSMESSAGE, ~quintptr(0), QByteArray(5, 'z'), ~quint32(0));
    QList<KernelNotice> received;
    connect(&queue, &KernelNoticeQueue::noticeReceived, this, [&](const KernelNotice& n) {
        received << n;
        if (received.size() % 97 == 0) {
            // slow work ends the batch; meanwhile the kernel reports on
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() <= KernelNoticeQueue::BatchBudgetMs) {
            }
            push(KNL_MSG_BUSMESSAGE, quintptr(received.size()), QByteArray(received.size() % 50, 'x'), 7);
        }
    });
    QTRY_COMPARE(received.size(), pushed.size());
    for (qsizetype i = 0; i < pushed.size(); ++i) {
        QCOMPARE(received[i].message, pushed[i].message);
        QCOMPARE(received[i].wParam, pushed[i].wParam);
        QCOMPARE(received[i].length, pushed[i].length);
        QCOMPARE(received[i].record, pushed[i].record);
    }
    QCOMPARE(queue.size(), 0);
    QCOMPARE(queue.dropped(), quint64(0));
}

QTEST_GUILESS_MAIN(tst_KernelNoticeQueue)
#include "tst_KernelNoticeQueue.moc"
