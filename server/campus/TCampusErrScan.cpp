/*
 * Fetches each lift's public error file through the kernel, one request at a time, and decodes it
 * into entries. RequestStep picks the next lift: first every lift not yet requested, then lifts
 * not done that still have retries left. Each request restarts the single-shot timer, and its
 * time-out runs RequestStep again. FileFetched matches the kernel's result to a lift, keeps the
 * fetched file under a per-lift name and reads it with ReadErrFile, which passes each ring slot to
 * the callbacks. A decoded file marks its lift done, the next step follows at once, and onDone is
 * called when no lift is left to ask.
 */
#include "server/campus/TCampusErrScan.h"

#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include "server/bus/BusKernel.h"
#include "server/campus/CampusDecoders.h"
#include "shared/BusIds.h"

namespace server {

namespace {

// Both the 24-byte file header (at byte 2) and the error list block (at byte 0) must carry this
// value.
constexpr quint16 BlockMagic = 0xA501;
// Expected at byte 12 of the file header.
constexpr quint16 ErrorFileKind = 0x100B;
constexpr int HeaderSize = 24;
// A 16-byte block head followed by 100 slots of 20 bytes: 16 + 100 × 20 = 2016.
constexpr int ErrListSize = 2016;
constexpr int RingSlots = 100;
constexpr int SlotSize = 20;

// Low 16 bits as four upper-case hex digits, e.g. 0x1a2f gives "1A2F" and 0x12345 gives "2345".
QString hex4(int lli)
{
    return QStringLiteral("%1").arg(lli & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

// Bus fields are little-endian on any host; callers check that enough bytes are there.
quint16 u16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

} // namespace

TCampusErrScan::TCampusErrScan(const QString& tempDir, int retryLimit, int intervalMs, BusKernel* kernel,
                               Callbacks callbacks, QObject* parent)
    : QObject(parent), m_tempDir(tempDir), m_retryLimit(retryLimit), m_kernel(kernel),
      m_callbacks(std::move(callbacks)), m_timer(new QTimer(this)), m_today([] { return QDate::currentDate(); })
{
    // The trailing slash lets file names be appended directly; an empty folder stays empty, so
    // files are then named relative to the working directory.
    if (!m_tempDir.isEmpty() && !m_tempDir.endsWith(QLatin1Char('/')))
        m_tempDir += QLatin1Char('/');
    m_timer->setInterval(intervalMs);
    // Single-shot: each Request starts it again, and its expiry means the asked lift did not
    // answer in time, so RequestStep moves on.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TCampusErrScan::RequestStep);
}

TCampusErrScan::~TCampusErrScan()
{
    m_timer->stop();
}

// Lifts are asked in the order added. A second entry with the same lli is requested too, but
// results only ever reach the first one, because IndexOf returns the first match.
void TCampusErrScan::AddLift(int lli)
{
    Module module;
    module.lli = lli;
    m_modules.append(module);
}

void TCampusErrScan::Start()
{
    // With no lift added, this reaches onDone at once.
    RequestStep();
}

bool TCampusErrScan::IsRunning() const
{
    // True only while a request waits for its answer, since the timer is stopped at each step and
    // started only by Request.
    return m_timer->isActive();
}

void TCampusErrScan::Message(const QString& text)
{
    if (m_callbacks.onMessage)
        m_callbacks.onMessage(text);
}

void TCampusErrScan::Request(Module& module, const QString& suffix)
{
    // Set before the job starts, so a job that throws still counts as asked and is later retried
    // like a silent lift.
    module.requested = true;
    Message(QStringLiteral("Request Public-ErrorFile for LLI ") + hex4(module.lli) + suffix);
    if (m_callbacks.onProgressCaption)
        m_callbacks.onProgressCaption(QStringLiteral("ErrorFile for LLI ") + hex4(module.lli) +
                                      QStringLiteral(" ... [%d%%]"));
    try {
        if (m_kernel)
            m_kernel->startZarnJob(quint16(module.lli), BusJob::FetchErrorList, 0, {});
    } catch (const std::exception& e) {
        // A kernel that cannot take the job now is asked again at the next step.
        Message(QString::fromUtf8(e.what()));
    }
    // Started even without a kernel or after a failed job, so the scan still moves on when the
    // interval has passed.
    m_timer->start();
}

void TCampusErrScan::RequestStep()
{
    // A result can arrive while the timer still runs; stopping it keeps a late time-out from
    // skipping the next lift.
    m_timer->stop();
    for (Module& module : m_modules) {
        if (!module.requested) {
            Request(module, QString());
            return;
        }
    }
    // Retries start only after every lift was asked once, and one lift is retried until done or
    // out of retries before the next. With silent lifts A and B and a limit of 2 the order is A,
    // B, A (1/2), A (2/2), B (1/2), B (2/2), then onDone.
    for (Module& module : m_modules) {
        if (!module.done && module.retries < m_retryLimit) {
            ++module.retries;
            Request(module, QStringLiteral(" (Retry=%1/%2)").arg(module.retries).arg(m_retryLimit));
            return;
        }
    }
    if (m_callbacks.onDone)
        m_callbacks.onDone(); // may free this scan
}

int TCampusErrScan::IndexOf(int lli) const
{
    // Linear search, first match, -1 when absent.
    for (int i = 0; i < m_modules.size(); ++i) {
        if (m_modules[i].lli == lli)
            return i;
    }
    return -1;
}

void TCampusErrScan::FileFetched(QByteArrayView record)
{
    // Records shorter than 16 bytes or with another message id at bytes 8..9 are ignored; the lli
    // comes from bytes 4..7.
    if (record.size() < 16 || u16(record.data() + 8) != BusMessageId::ErrorListFetched)
        return;
    const int lli = int(u32(record.data() + 4));
    const int index = IndexOf(lli);
    if (index < 0)
        return; // not a lift of this scan
    const quint32 code = u32(record.data() + 12);
    // ReadErrFile runs callbacks that may delete this scan; the guard tells whether this object
    // still exists afterwards.
    QPointer<TCampusErrScan> guard(this);
    // A failed transfer leaves the lift not done, so it is asked again while retries remain. The
    // next step starts now instead of at the time-out.
    if (code != 0) {
        Message(QStringLiteral("Transfer Error-File from LLI ") + hex4(lli) + QStringLiteral(" failed. Code=") +
                QString::number(code));
    } else {
        const QString fetched = m_tempDir + QStringLiteral("errpub.dat");
        const QString kept = m_tempDir + QStringLiteral("errpub") + hex4(lli) + QStringLiteral(".dat");
        // The kernel delivers errpub.dat. Renaming it to errpub<LLI>.dat keeps one file per lift,
        // and an existing copy is removed first because QFile::rename does not overwrite.
        if (QFile::exists(kept))
            QFile::remove(kept);
        QFile::rename(fetched, kept);
        const bool ok = ReadErrFile(lli, kept);
        if (!guard)
            return;
        if (ok)
            m_modules[index].done = true;
    }
    RequestStep();
}

bool TCampusErrScan::ReadErrFile(int lli, const QString& fileName)
{
    // A missing file or a missing onEntry callback gives false with no message, so the lift stays
    // not done.
    if (!QFile::exists(fileName) || !m_callbacks.onEntry)
        return false;
    Message(QStringLiteral("Read Errfile for LLI=") + hex4(lli) + QLatin1Char(' ') + fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Message(QStringLiteral("Exception:") + file.errorString());
        return false;
    }
    const QByteArray header = file.read(HeaderSize);
    if (header.size() < HeaderSize) {
        Message(QStringLiteral("Exception:") + QStringLiteral("Read beyond end of file"));
        return false;
    }
    if (u16(header.constData() + 2) != BlockMagic || u16(header.constData() + 12) != ErrorFileKind) {
        Message(QStringLiteral("QRX-Header mismatch ..."));
        return false;
    }
    const QByteArray block = file.read(ErrListSize);
    if (block.size() < ErrListSize) {
        Message(QStringLiteral("Exception:") + QStringLiteral("Read beyond end of file"));
        return false;
    }
    if (u16(block.constData()) != BlockMagic) {
        Message(QStringLiteral("ERRLIST-Header mismatch ..."));
        return false;
    }

    // Bytes 8..9 count every entry ever written; the ring keeps only the last 100 of them.
    const int written = u16(block.constData() + 8);
    // An empty ring counts as read and marks the lift done, but onBegin and onEnd are not called.
    if (written == 0)
        return true;
    // Oldest kept entry first: with 250 written, i runs 150..249 and the slots visited are 50..99
    // and then 0..49. With 30 written, slots 0..29 are visited.
    const int first = written > RingSlots ? written - RingSlots : 0;
    const QDate today = m_today();
    QPointer<TCampusErrScan> guard(this);
    if (m_callbacks.onBegin)
        m_callbacks.onBegin();
    for (int i = first; i < written && guard; ++i) {
        // Slot layout: bytes 0..3 and 4..5 give the time, 6..7 the error number and 8..11 the data
        // bytes.
        const char* slot = block.constData() + 16 + SlotSize * (i % RingSlots);
        // The bus time carries no full date, so it is resolved against m_today().
        const QDateTime time = CampusDecoders::BusDateTime(u16(slot + 4), u32(slot), today);
        const int number = u16(slot + 6);
        const QString data = QString::fromLatin1(QByteArray(slot + 8, 4).toHex().toUpper());
        m_callbacks.onEntry(lli, time, number, data);
    }
    // Skipped when an entry callback deleted this scan.
    if (guard && m_callbacks.onEnd)
        m_callbacks.onEnd();
    return true;
}

} // namespace server
