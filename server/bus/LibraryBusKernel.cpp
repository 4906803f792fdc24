/*
 * Loads libbuscore.so on first use, resolves its functions into a table and forwards each
 * BusKernel call to them. Every public call goes through table(), so the first of them does the
 * loading and may throw KernelError; a failed load or a missing symbol leaves m_table null, and
 * the next call tries again. The library reports through the static post(), reached via m_target.
 * post() copies each record into the KernelNoticeQueue, which re-emits it on the main thread as
 * BusKernel's own signals. m_open records a successful open so that the destructor can close the
 * kernel before the receiver goes away.
 */
#include "server/bus/LibraryBusKernel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <type_traits>

#include "server/bus/KernelNoticeQueue.h"

namespace server {

// The pointer types come from decltype of the functions declared in buscore.h, so each pointer
// always matches the declared signature. All of them stay null until table() resolves every one.
struct LibraryBusKernel::Table
{
    decltype(&knl_OpenKernel) openKernel = nullptr;
    decltype(&knl_CloseKernel) closeKernel = nullptr;
    decltype(&knl_SetTmpFilePath) setTmpFilePath = nullptr;
    decltype(&knl_RegisterZarnModule) registerZarnModule = nullptr;
    decltype(&knl_SendZarnMessage) sendZarnMessage = nullptr;
    decltype(&knl_StartZarnJob) startZarnJob = nullptr;
    decltype(&knl_GetFileXferInProgress) getFileXferInProgress = nullptr;
    decltype(&knl_SetNotifyRaw) setNotifyRaw = nullptr;
    decltype(&knl_PutBlockRaw) putBlockRaw = nullptr;
    decltype(&knl_SetUseModem) setUseModem = nullptr;
    decltype(&knl_SendModemCommandDirect) sendModemCommandDirect = nullptr;
    decltype(&knl_ModemDial) modemDial = nullptr;
    decltype(&knl_ModemHangup) modemHangup = nullptr;
    decltype(&knl_CancelDialAnswer) cancelDialAnswer = nullptr;
};

LibraryBusKernel::LibraryBusKernel(const QStringList& folders, QObject* parent)
    : BusKernel(parent), m_folders(folders), m_queue(new KernelNoticeQueue(this))
{
    // Registering the type lets KernelNotice be carried as an argument of queued, cross-thread
    // signals.
    qRegisterMetaType<KernelNotice>();
    // These are signal-to-signal connections, so whoever listens to BusKernel gets the queue's
    // reports and drop counts without knowing about the queue.
    connect(m_queue, &KernelNoticeQueue::noticeReceived, this, &BusKernel::noticeReceived);
    connect(m_queue, &KernelNoticeQueue::noticesDropped, this, &BusKernel::noticesDropped);
    // m_target is the record handed to the library by openKernel and registerZarnModule. Its
    // context carries this object so that the static post can find the instance again.
    m_target.post = &LibraryBusKernel::post;
    m_target.context = this;
}

LibraryBusKernel::~LibraryBusKernel()
{
    // The library must not post to a receiver that is gone.
    if (m_open && m_table) {
        // Any exception from the library's close is swallowed, because an exception escaping a
        // destructor would terminate the program.
        try {
            m_table->closeKernel();
        } catch (...) {
        }
    }
    delete m_table;
}

QString LibraryBusKernel::loadedFrom() const
{
    return m_library.isLoaded() ? m_library.fileName() : QString();
}

const LibraryBusKernel::Table& LibraryBusKernel::table()
{
    if (m_table)
        return *m_table;

    QStringList folders = m_folders;
    // Without configured folders, the program folder is used, but only when a QCoreApplication
    // exists, since applicationDirPath needs one.
    if (folders.isEmpty() && QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    QStringList errors;
    bool loaded = false;
    for (const QString& folder : folders) {
        const QString file = QDir(folder).filePath(QStringLiteral("libbuscore.so"));
        // Folders without the file are skipped silently, so the error text lists only the files
        // that exist but failed to load.
        if (!QFileInfo::exists(file))
            continue;
        m_library.setFileName(file);
        if (m_library.load()) {
            loaded = true;
            break;
        }
        errors << m_library.errorString();
    }
    if (!loaded) {
        // The library path (LD_LIBRARY_PATH, ld.so.cache) as the dynamic loader searches it.
        m_library.setFileName(QStringLiteral("buscore"));
        loaded = m_library.load();
        if (!loaded)
            errors << m_library.errorString();
    }
    if (!loaded)
        throw KernelError(("cannot load libbuscore.so: " + errors.join(QStringLiteral("; "))).toStdString());

    // The unique_ptr frees the half-filled table when resolve throws, and m_table is set only
    // after all fourteen symbols resolved.
    auto table = std::make_unique<Table>();
    auto resolve = [this](auto& fn, const char* name) {
        // fn is a reference to a table member, so remove_reference yields that member's pointer
        // type for the cast from QLibrary's generic function pointer.
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(m_library.resolve(name));
        if (!fn)
            throw KernelError(std::string("libbuscore.so has no ") + name);
    };
    resolve(table->openKernel, "knl_OpenKernel");
    resolve(table->closeKernel, "knl_CloseKernel");
    resolve(table->setTmpFilePath, "knl_SetTmpFilePath");
    resolve(table->registerZarnModule, "knl_RegisterZarnModule");
    resolve(table->sendZarnMessage, "knl_SendZarnMessage");
    resolve(table->startZarnJob, "knl_StartZarnJob");
    resolve(table->getFileXferInProgress, "knl_GetFileXferInProgress");
    resolve(table->setNotifyRaw, "knl_SetNotifyRaw");
    resolve(table->putBlockRaw, "knl_PutBlockRaw");
    resolve(table->setUseModem, "knl_SetUseModem");
    resolve(table->sendModemCommandDirect, "knl_SendModemCommandDirect");
    resolve(table->modemDial, "knl_ModemDial");
    resolve(table->modemHangup, "knl_ModemHangup");
    resolve(table->cancelDialAnswer, "knl_CancelDialAnswer");
    m_table = table.release();
    return *m_table;
}

void LibraryBusKernel::post(KnlNotifyTarget* self, uint32_t message, uintptr_t wParam, const void* record,
                            uint32_t length)
{
    // May run on the library's own thread: copy the record now, hand it to the
    // main thread through the bounded queue.
    auto* kernel = static_cast<LibraryBusKernel*>(self->context);
    KernelNotice notice;
    notice.message = message;
    notice.wParam = wParam;
    notice.length = length;
    // A null record or a zero length leaves notice.record empty. notice.length still keeps the
    // library's value.
    if (record && length > 0)
        notice.record = QByteArray(static_cast<const char*>(record), qsizetype(length));
    // The notice is moved into push, which takes its lock and may run on the library's thread.
    kernel->m_queue->push(std::move(notice));
}

quint64 LibraryBusKernel::droppedNotices() const
{
    return m_queue->dropped();
}

bool LibraryBusKernel::openKernel(int comPort)
{
    const Table& t = table();
    // A nonzero return counts as opened. A failed open also resets m_open, so the destructor then
    // skips the close.
    m_open = t.openKernel(0, &m_target, comPort) != 0;
    return m_open;
}

void LibraryBusKernel::closeKernel()
{
    const Table& t = table();
    t.closeKernel();
    m_open = false;
}

void LibraryBusKernel::setTmpFilePath(const QString& folder)
{
    // The path is converted to native separators and then to the local 8-bit file-name encoding,
    // because the library takes a C string.
    table().setTmpFilePath(QFile::encodeName(QDir::toNativeSeparators(folder)).constData());
}

bool LibraryBusKernel::registerZarnModule(const QList<quint16>& moduleIds)
{
    // The same m_target is passed here, so reports for these modules also arrive through post.
    return table().registerZarnModule(&m_target, moduleIds.constData(), int(moduleIds.size())) != 0;
}

bool LibraryBusKernel::sendZarnMessage(quint16 lli, int mode, QByteArrayView buffer)
{
    return table().sendZarnMessage(lli, mode, reinterpret_cast<const uint8_t*>(buffer.data()), int(buffer.size())) != 0;
}

bool LibraryBusKernel::startZarnJob(quint16 lli, int job, int mode, QByteArrayView payload)
{
    // An empty payload is passed as a null pointer with size 0.
    const auto* data = payload.isEmpty() ? nullptr : reinterpret_cast<const uint8_t*>(payload.data());
    return table().startZarnJob(0, lli, job, mode, data, int(payload.size())) != 0;
}

bool LibraryBusKernel::fileXferInProgress()
{
    return table().getFileXferInProgress() != 0;
}

void LibraryBusKernel::setNotifyRaw(bool on)
{
    table().setNotifyRaw(on ? 1 : 0);
}

bool LibraryBusKernel::putBlockRaw(QByteArrayView block)
{
    return table().putBlockRaw(reinterpret_cast<const uint8_t*>(block.data()), int(block.size())) != 0;
}

void LibraryBusKernel::setUseModem(bool on)
{
    table().setUseModem(on ? 1 : 0);
}

bool LibraryBusKernel::sendModemCommandDirect(const QByteArray& text)
{
    return table().sendModemCommandDirect(text.constData()) != 0;
}

bool LibraryBusKernel::modemDial(const QByteArray& number)
{
    return table().modemDial(number.constData()) != 0;
}

void LibraryBusKernel::modemHangup()
{
    table().modemHangup();
}

void LibraryBusKernel::cancelDialAnswer()
{
    table().cancelDialAnswer();
}

} // namespace server
