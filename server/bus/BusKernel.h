#pragma once

#include <stdexcept>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

namespace server {

// One report of the bus kernel, copied out of the library's call so that it
// stays valid until the main thread has handled it.
struct KernelNotice
{
    quint32 message = 0; // KNL_MSG_* of platform/buscore/buscore.h
    quintptr wParam = 0;
    QByteArray record;  // the record's bytes; empty for messages without one
    quint32 length = 0; // the record's length, or the second parameter when there is no record
};

// A failure of a kernel call, as the import calls of the library raise them.
class KernelError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The bus kernel as the server uses it: the functions of the kernel's C table
// with the server's notification target bound in, reports delivered on the
// main thread by the signal noticeReceived. Calls may throw KernelError.
class BusKernel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool openKernel(int comPort) = 0;
    virtual void closeKernel() = 0;
    virtual void setTmpFilePath(const QString& folder) = 0;
    virtual bool registerZarnModule(const QList<quint16>& moduleIds) = 0;
    // buffer: 16-bit message id, four zero bytes, payload
    virtual bool sendZarnMessage(quint16 lli, int mode, QByteArrayView buffer) = 0;
    virtual bool startZarnJob(quint16 lli, int job, int mode, QByteArrayView payload) = 0;
    virtual bool fileXferInProgress() = 0;
    virtual void setNotifyRaw(bool on) = 0;
    virtual bool putBlockRaw(QByteArrayView block) = 0;
    virtual void setUseModem(bool on) = 0;
    virtual bool sendModemCommandDirect(const QByteArray& text) = 0;
    virtual bool modemDial(const QByteArray& number) = 0;
    virtual void modemHangup() = 0;
    virtual void cancelDialAnswer() = 0;

    // Reports the server could not take in time and dropped, since the start.
    virtual quint64 droppedNotices() const { return 0; }

signals:
    void noticeReceived(const KernelNotice& notice);
    // count dropped since the last such signal, total since the start
    void noticesDropped(quint64 count, quint64 total);
};

} // namespace server

Q_DECLARE_METATYPE(server::KernelNotice)
