/*
 * Stands in for the bus kernel in tests. Each overridden call appends one line to calls, with byte
 * buffers written as lowercase hex, and post queues a KernelNotice that is emitted as
 * noticeReceived when the event loop next runs. A test steers openKernel through openResult and
 * throwOnOpen, and what droppedNotices reports through dropped.
 */
#pragma once

#include <QStringList>

#include "server/bus/BusKernel.h"

namespace server {

// A bus kernel that records every call as one text line ("name arg ...") and
// reports what a test posts, on the main thread as the real one does.
class FakeBusKernel : public BusKernel
{
    Q_OBJECT
public:
    using BusKernel::BusKernel;

    QStringList calls;
    // openResult is what openKernel returns and what isOpen becomes. throwOnOpen comes first: the
    // call is still recorded, then KernelError is thrown and isOpen stays as it was.
    bool openResult = true;
    bool throwOnOpen = false;
    bool isOpen = false;
    quint64 dropped = 0;

    void post(quint32 message, quintptr wParam, const QByteArray& record = {}, quint32 length = 0)
    {
        // A given record sets the length: post(m, w, "abc", 20) gives 3. Only an empty record
        // takes the length argument, so post(m, w, {}, 20) gives 20.
        KernelNotice notice{message, wParam, record, record.isEmpty() ? length : quint32(record.size())};
        // Delivery is queued, so the notice arrives after post returns; the test must run the
        // event loop to see it.
        QMetaObject::invokeMethod(
            this, [this, notice] { emit noticeReceived(notice); }, Qt::QueuedConnection);
    }

    quint64 droppedNotices() const override { return dropped; }

    bool openKernel(int comPort) override
    {
        calls << QStringLiteral("openKernel %1").arg(comPort);
        if (throwOnOpen)
            throw KernelError("no kernel here");
        isOpen = openResult;
        return openResult;
    }
    void closeKernel() override
    {
        calls << QStringLiteral("closeKernel");
        isOpen = false;
    }
    void setTmpFilePath(const QString& folder) override { calls << QStringLiteral("setTmpFilePath ") + folder; }
    bool registerZarnModule(const QList<quint16>& ids) override
    {
        QStringList list;
        for (quint16 id : ids)
            list << QString::number(id);
        calls << QStringLiteral("registerZarnModule ") + list.join(',');
        return true;
    }
    bool sendZarnMessage(quint16 lli, int mode, QByteArrayView buffer) override
    {
        // sendZarnMessage(7, 2) with the bytes 0x01 0xFF is recorded as "sendZarnMessage 7 2
        // 01ff".
        calls << QStringLiteral("sendZarnMessage %1 %2 ").arg(lli).arg(mode) +
                     QString::fromLatin1(buffer.toByteArray().toHex());
        return true;
    }
    bool startZarnJob(quint16 lli, int job, int mode, QByteArrayView payload) override
    {
        calls << QStringLiteral("startZarnJob %1 %2 %3 ").arg(lli).arg(job).arg(mode) +
                     QString::fromLatin1(payload.toByteArray().toHex());
        return true;
    }
    bool fileXferInProgress() override { return false; }
    void setNotifyRaw(bool on) override { calls << QStringLiteral("setNotifyRaw %1").arg(on); }
    bool putBlockRaw(QByteArrayView block) override
    {
        calls << QStringLiteral("putBlockRaw ") + QString::fromLatin1(block.toByteArray().toHex());
        return true;
    }
    void setUseModem(bool on) override { calls << QStringLiteral("setUseModem %1").arg(on); }
    bool sendModemCommandDirect(const QByteArray& text) override
    {
        calls << QStringLiteral("sendModemCommandDirect ") + QString::fromLatin1(text);
        return true;
    }
    bool modemDial(const QByteArray& number) override
    {
        calls << QStringLiteral("modemDial ") + QString::fromLatin1(number);
        return true;
    }
    void modemHangup() override { calls << QStringLiteral("modemHangup"); }
    void cancelDialAnswer() override { calls << QStringLiteral("cancelDialAnswer"); }

    // This is a prefix match, so called("openKernel") is true whatever port was opened.
    bool called(const QString& prefix) const
    {
        for (const QString& c : calls) {
            if (c.startsWith(prefix))
                return true;
        }
        return false;
    }
};

} // namespace server
