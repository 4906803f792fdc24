#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include <QByteArray>
#include <QObject>

#include "server/bus/BusKernel.h"

class QTimer;

namespace server {

// Carries the kernel's reports from the library's thread to the main thread.
//
// The library's thread only appends and wakes the main thread once; the main
// thread works the reports off in bounded batches, one batch per pass of its
// event loop, so socket writes and timers get their turn between batches and a
// busy bus cannot starve the clients. The queue is bounded: past a sixteenth of
// its capacity the newest polled-state reports are dropped and counted (the
// controllers repeat them every cycle); job results, events, file-transfer,
// modem and module reports are kept up to the full capacity, which is large
// enough for the answers to a few hundred clients subscribing at once, and
// only then dropped as well.
//
// At its bound the queue holds a quarter of a million reports (a hundred
// clients subscribing to every lift of a large campus fill it): they are kept
// packed, header and record bytes one after the other in large blocks, not as
// one heap array per record.
class KernelNoticeQueue : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype DefaultCapacity = 256 * 1024;
    static constexpr int DefaultBatchSize = 256;
    static constexpr int BatchBudgetMs = 5;
    static constexpr int DropReportIntervalMs = 10000;

    explicit KernelNoticeQueue(QObject* parent = nullptr);

    // Any thread.
    void push(KernelNotice notice);

    void setCapacity(qsizetype capacity);
    qsizetype capacity() const;
    // Queued reports past which polled states are dropped.
    qsizetype stateCapacity() const;
    void setBatchSize(int size);
    qsizetype size() const;
    // Reports dropped since the start.
    quint64 dropped() const;
    // Whether a report of this kind may be dropped when the queue is full.
    static bool isDroppable(const KernelNotice& notice);

signals:
    // Main thread, in the order pushed.
    void noticeReceived(const KernelNotice& notice);
    // Main thread: the first drop at once, later ones at most every DropReportIntervalMs.
    void noticesDropped(quint64 count, quint64 total);

private:
    void drain();
    void reportDrops();
    // Under the lock.
    void append(const KernelNotice& notice);
    KernelNotice takeFirst();
    qsizetype queued() const { return qsizetype(m_returned.size()) + m_count; }

    mutable std::mutex m_mutex;
    // packed reports, oldest block first; m_readPos is where the first one unread starts
    std::deque<QByteArray> m_blocks;
    qsizetype m_readPos = 0;
    qsizetype m_count = 0;
    // what a batch's time budget left over, ahead of every packed report
    std::deque<KernelNotice> m_returned;
    qsizetype m_capacity = DefaultCapacity;
    quint64 m_dropped = 0;
    bool m_wakePending = false;

    int m_batchSize = DefaultBatchSize;
    std::vector<KernelNotice> m_spareBatch; // main thread

    quint64 m_reported = 0;
    QTimer* m_reportTimer;
};

} // namespace server
