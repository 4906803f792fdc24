/*
 * Keeps the temporary folder, bus kernel and daemon that a controller file transfer works with.
 * The busy state starts at 0 (idle), and in this code only SetBusy changes it.
 */
#include "server/TFileTransfer.h"

TFileTransfer::TFileTransfer(const QString& tmpFolder, BusKernel* kernel, TTcpDaemon* daemon, QObject* parent)
    : QObject(parent), m_tmpFolder(tmpFolder), m_kernel(kernel), m_daemon(daemon)
{
}

void TFileTransfer::ClientRequest(TTcpSrvClient* client, int lli, const QList<QByteArray>& words, bool upload)
{
    Q_UNUSED(client)
    Q_UNUSED(lli)
    Q_UNUSED(words)
    Q_UNUSED(upload)
}

void TFileTransfer::JobResult(QByteArrayView record)
{
    Q_UNUSED(record)
}

void TFileTransfer::TransferProgress(quintptr percent, quint32 running)
{
    Q_UNUSED(percent)
    Q_UNUSED(running)
}
