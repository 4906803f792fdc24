#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>

class BusKernel;
class TTcpDaemon;
class TTcpSrvClient;

// Moves controller files between the temporary folder and a controller; one
// transfer at a time. The service asks Busy before it hands on a client's
// FILEGET/FILEPUT, clears it on RESETFTX, RESETKERNEL and RESETSERVER, and
// passes the kernel's transfer records and progress here. The transfer itself
// (jobs 12 and 20, the configuration pair, the replies) is the file-transfer
// work; until it lands a request starts nothing.
class TFileTransfer : public QObject
{
    Q_OBJECT
public:
    TFileTransfer(const QString& tmpFolder, BusKernel* kernel, TTcpDaemon* daemon, QObject* parent = nullptr);

    // 0 idle, 1 running, 2 finished and its completion pending
    quint8 Busy() const { return m_busy; }
    void SetBusy(quint8 busy) { m_busy = busy; }
    QString TmpFolder() const { return m_tmpFolder; }
    QString TransferFile() const { return m_tmpFolder + QStringLiteral("custom.dat"); }

    // FILEGET / FILEPUT of a client (words as received); called only while idle.
    virtual void ClientRequest(TTcpSrvClient* client, int lli, const QList<QByteArray>& words, bool upload);
    // Bus messages of kinds 12 and 20.
    virtual void JobResult(QByteArrayView record);
    // The kernel's progress report: percent, and 1 while running.
    virtual void TransferProgress(quintptr percent, quint32 running);

protected:
    QString m_tmpFolder;
    BusKernel* m_kernel;
    TTcpDaemon* m_daemon;
    quint8 m_busy = 0;
};
