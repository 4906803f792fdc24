#include "server/bus/KernelNoticeQueue.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include "platform/buscore/buscore.h"
#include "server/bus/BusMessageDecoder.h"
#include "shared/BusIds.h"

namespace server {

namespace {

// What precedes a report's record bytes in a block: the message and the
// record's size, then only what most reports do not need. A bus message
// carries no parameter and a length that is its record's size.
struct PackedHeader
{
    quint32 message;
    quint32 recordSize; // with the flags below
};
constexpr quint32 HasWParam = 1u << 31;
constexpr quint32 HasOwnLength = 1u << 30;
constexpr quint32 RecordSizeMask = HasOwnLength - 1;

constexpr qsizetype BlockBytes = 64 * 1024;

} // namespace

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
    const qsizetype size = queued();
    // a record past the packed size field cannot be kept (none comes near it)
    if (size >= m_capacity || (size >= m_capacity / 16 && isDroppable(notice)) ||
        notice.record.size() > qsizetype(RecordSizeMask)) {
        ++m_dropped;
        return;
    }
    append(notice);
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
    return queued();
}

void KernelNoticeQueue::append(const KernelNotice& notice)
{
    const quint64 wParam = notice.wParam;
    PackedHeader header{notice.message, quint32(notice.record.size())};
    qsizetype bytes = qsizetype(sizeof header) + notice.record.size();
    if (wParam != 0) {
        header.recordSize |= HasWParam;
        bytes += qsizetype(sizeof wParam);
    }
    if (notice.length != quint32(notice.record.size())) {
        header.recordSize |= HasOwnLength;
        bytes += qsizetype(sizeof notice.length);
    }
    if (m_blocks.empty() || m_blocks.back().size() + bytes > m_blocks.back().capacity()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(BlockBytes, bytes));
    }
    QByteArray& block = m_blocks.back();
    block.append(reinterpret_cast<const char*>(&header), qsizetype(sizeof header));
    if (header.recordSize & HasWParam)
        block.append(reinterpret_cast<const char*>(&wParam), qsizetype(sizeof wParam));
    if (header.recordSize & HasOwnLength)
        block.append(reinterpret_cast<const char*>(&notice.length), qsizetype(sizeof notice.length));
    block.append(notice.record);
    ++m_count;
}

KernelNotice KernelNoticeQueue::takeFirst()
{
    KernelNotice notice;
    if (!m_returned.empty()) {
        notice = std::move(m_returned.front());
        m_returned.pop_front();
        return notice;
    }
    const QByteArray& block = m_blocks.front();
    auto read = [&](void* field, std::size_t size) {
        std::memcpy(field, block.constData() + m_readPos, size);
        m_readPos += qsizetype(size);
    };
    PackedHeader header;
    read(&header, sizeof header);
    notice.message = header.message;
    const quint32 recordSize = header.recordSize & RecordSizeMask;
    notice.length = recordSize;
    if (header.recordSize & HasWParam) {
        quint64 wParam = 0;
        read(&wParam, sizeof wParam);
        notice.wParam = quintptr(wParam);
    }
    if (header.recordSize & HasOwnLength)
        read(&notice.length, sizeof notice.length);
    if (recordSize > 0)
        notice.record = QByteArray(block.constData() + m_readPos, qsizetype(recordSize));
    m_readPos += qsizetype(recordSize);
    --m_count;
    if (m_readPos >= block.size()) {
        // a block read to its end goes, so a burst does not leave the queue holding its size
        m_blocks.pop_front();
        m_readPos = 0;
    }
    return notice;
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
    // The batch's array is kept from pass to pass: freeing and taking it
    // again, some ten kilobytes, made the allocator tidy its free lists every
    // pass. A drain within a notice's handling (the loop run while the kernel
    // closes) finds no kept array and takes one of its own.
    std::vector<KernelNotice> batch;
    batch.swap(m_spareBatch);
    {
        std::lock_guard lock(m_mutex);
        const qsizetype n = std::min(queued(), qsizetype(m_batchSize));
        batch.reserve(size_t(n));
        for (qsizetype i = 0; i < n; ++i)
            batch.push_back(takeFirst());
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
        m_returned.insert(m_returned.begin(), std::make_move_iterator(batch.begin() + qsizetype(done)),
                          std::make_move_iterator(batch.end()));
        batch.clear();
        if (batch.capacity() > m_spareBatch.capacity())
            m_spareBatch.swap(batch);
        dropped = m_dropped;
        if (queued() == 0)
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
