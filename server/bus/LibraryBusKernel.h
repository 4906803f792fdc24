#pragma once

#include <QLibrary>
#include <QStringList>

#include "platform/buscore/buscore.h"
#include "server/bus/BusKernel.h"

namespace server {

class KernelNoticeQueue;

// The bus kernel of libbuscore.so, loaded by name at the first open: from the
// program folder first, then from the library path. A library that cannot be
// loaded makes every call throw KernelError, so the kernel cannot open.
class LibraryBusKernel : public BusKernel
{
    Q_OBJECT
public:
    // folders: where to look before the library path; empty = the program folder
    explicit LibraryBusKernel(const QStringList& folders = {}, QObject* parent = nullptr);
    ~LibraryBusKernel() override;

    bool openKernel(int comPort) override;
    void closeKernel() override;
    void setTmpFilePath(const QString& folder) override;
    bool registerZarnModule(const QList<quint16>& moduleIds) override;
    bool sendZarnMessage(quint16 lli, int mode, QByteArrayView buffer) override;
    bool startZarnJob(quint16 lli, int job, int mode, QByteArrayView payload) override;
    bool fileXferInProgress() override;
    void setNotifyRaw(bool on) override;
    bool putBlockRaw(QByteArrayView block) override;
    void setUseModem(bool on) override;
    bool sendModemCommandDirect(const QByteArray& text) override;
    bool modemDial(const QByteArray& number) override;
    void modemHangup() override;
    void cancelDialAnswer() override;

    quint64 droppedNotices() const override;

    // The file the library was loaded from; empty before a successful load.
    QString loadedFrom() const;
    // The reports on their way to the main thread.
    KernelNoticeQueue* noticeQueue() const { return m_queue; }

private:
    struct Table;
    const Table& table();
    static void post(KnlNotifyTarget* self, uint32_t message, uintptr_t wParam, const void* record, uint32_t length);

    QStringList m_folders;
    QLibrary m_library;
    Table* m_table = nullptr;
    KnlNotifyTarget m_target{};
    KernelNoticeQueue* m_queue;
    bool m_open = false;
};

} // namespace server
