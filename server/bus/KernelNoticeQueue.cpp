#include "server/bus/KernelNoticeQueue.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include "platform/buscore/buscore.h"
#include "server/bus/BusMessageDecoder.h"
#include "shared/BusIds.h"

namespace server {

KernelNoticeQueue::KernelNoticeQueue(QObject* parent) : QObject(parent), m_reportTimer(new QTimer(this))
{
    m_reportTimer->setSingleShot(true);
    m_reportTimer->setInterval(DropReportIntervalMs);
    connect(m_reportTimer, &QTimer::timeout, this, &KernelNoticeQueue::reportDrops);
}

bool KernelNoticeQueue::isDroppable(const KernelNotice& notice)
{
    switch (notice.message) {
    case KNL_MSG_RAWBLOCK:
        return true;
    case KNL_MSG_BUSMESSAGE:
        break;
    default:
        return false;
    }
    // The reports of the polling jobs: brief, state, group mode, floor locks,
    // keypad display, escalator state. A polled controller sends them again
    // every cycle, so a lost one is made good; job results and events are not.
    switch (BusMessageDecoder::kindOf(notice.record)) {
    case BusJob::StartBrief:
    case BusJob::StopBrief:
    case BusJob::StartState:
    case BusJob::StopState:
    case BusJob::StartGroupMode:
    case BusJob::StopGroupMode:
    case BusJob::StartLandingCallLocks:
    case BusJob::StartCarCallLocks:
    case BusJob::StopCarCallLocks:
    case BusJob::StopLandingCallLocks:
    case BusJob::StartKeypad:
    case BusJob::StopKeypad:
    case BusJob::StartEscalator:
    case BusJob::StopEscalator:
        return true;
    default:
        return false;
    }
}

void KernelNoticeQueue::push(KernelNotice notice)
{
    std::lock_guard lock(m_mutex);
    const qsizetype size = qsizetype(m_queue.size());
    if (size >= m_capacity || (size >= m_capacity / 16 && isDroppable(notice))) {
        ++m_dropped;
        return;
    }
    m_queue.push_back(std::move(notice));
    if (m_wakePending)
        return;
    m_wakePending = true;
    QMetaObject::invokeMethod(this, &KernelNoticeQueue::drain, Qt::QueuedConnection);
}

void KernelNoticeQueue::setCapacity(qsizetype capacity)
{
    std::lock_guard lock(m_mutex);
    m_capacity = qMax<qsizetype>(16, capacity);
}

qsizetype KernelNoticeQueue::capacity() const
{
    std::lock_guard lock(m_mutex);
    return m_capacity;
}

qsizetype KernelNoticeQueue::stateCapacity() const
{
    std::lock_guard lock(m_mutex);
    return m_capacity / 16;
}

void KernelNoticeQueue::setBatchSize(int size)
{
    m_batchSize = qMax(1, size);
}

qsizetype KernelNoticeQueue::size() const
{
    std::lock_guard lock(m_mutex);
    return qsizetype(m_queue.size());
}

quint64 KernelNoticeQueue::dropped() const
{
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

void KernelNoticeQueue::drain()
{
    // A call posted while this one runs is delivered only in the next pass of
    // the event loop; that is what lets the sockets and timers run in between.
    std::vector<KernelNotice> batch;
    {
        std::lock_guard lock(m_mutex);
        const auto n = std::min(m_queue.size(), size_t(m_batchSize));
        batch.reserve(n);
        std::move(m_queue.begin(), m_queue.begin() + qsizetype(n), std::back_inserter(batch));
        m_queue.erase(m_queue.begin(), m_queue.begin() + qsizetype(n));
    }
    QPointer<KernelNoticeQueue> self(this);
    QElapsedTimer clock;
    clock.start();
    size_t done = 0;
    while (done < batch.size() && (done == 0 || clock.elapsed() < BatchBudgetMs)) {
        emit noticeReceived(batch[done++]);
        if (!self)
            return;
    }
    quint64 dropped = 0;
    {
        std::lock_guard lock(m_mutex);
        // what the time budget left goes back to the front, in its order
        m_queue.insert(m_queue.begin(), std::make_move_iterator(batch.begin() + qsizetype(done)),
                       std::make_move_iterator(batch.end()));
        dropped = m_dropped;
        if (m_queue.empty())
            m_wakePending = false;
        else
            QMetaObject::invokeMethod(this, &KernelNoticeQueue::drain, Qt::QueuedConnection);
    }
    if (dropped > m_reported && !m_reportTimer->isActive())
        reportDrops();
}

void KernelNoticeQueue::reportDrops()
{
    const quint64 total = dropped();
    if (total <= m_reported)
        return;
    const quint64 count = total - m_reported;
    m_reported = total;
    m_reportTimer->start();
    emit noticesDropped(count, total);
}

} // namespace server
