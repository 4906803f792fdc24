/*
 * Stores the campus file name and the per-lift log settings for the service, and sends text lines
 * and whole files to connected clients. SendFile builds a FILE line and passes it to SendToClient,
 * which writes it to the client and copies it to the daemon's traffic log. Text goes out as
 * Windows-1252 bytes and is decoded back from those bytes for the log.
 */
#include "server/TCampusScan.h"

#include <QFile>

#include "server/TTcpDaemon.h"
#include "server/TTcpSrvClient.h"
#include "shared/Win1252.h"
#include "shared/uTools.h"

TCampusScan::TCampusScan(TTcpDaemon* window, const QString& tmpFolder, QObject* parent)
    : QObject(parent), m_window(window), m_tmpFolder(tmpFolder)
{
}

void TCampusScan::LoadOrScan(const QString& fileName)
{
    // Only the name is kept, and CampusFile returns it; nothing is read here.
    m_campusFile = fileName;
}

void TCampusScan::Clear() {}

void TCampusScan::Invalidate(TTcpSrvClient* client)
{
    Q_UNUSED(client)
}

void TCampusScan::GetXml(TTcpSrvClient* client)
{
    Q_UNUSED(client)
}

void TCampusScan::StartRecvBrief(TTcpSrvClient* client)
{
    Q_UNUSED(client)
}

void TCampusScan::StopRecvBrief(TTcpSrvClient* client)
{
    Q_UNUSED(client)
}

void TCampusScan::RemoveXmlClient(TTcpSrvClient* client)
{
    Q_UNUSED(client)
}

void TCampusScan::FetchErrors(TTcpSrvClient* client, int lli)
{
    Q_UNUSED(client)
    Q_UNUSED(lli)
}

void TCampusScan::CancelErrorScan(TTcpSrvClient* client)
{
    Q_UNUSED(client)
}

void TCampusScan::ClearErrors() {}

void TCampusScan::SendVar(TTcpSrvClient* client, int id, int value)
{
    Q_UNUSED(client)
    Q_UNUSED(id)
    Q_UNUSED(value)
}

void TCampusScan::SendDebugMsg(const QString& text, bool newLine, int lli)
{
    Q_UNUSED(text)
    Q_UNUSED(newLine)
    Q_UNUSED(lli)
}

void TCampusScan::SendDestCallResp(const QByteArray& data)
{
    Q_UNUSED(data)
}

void TCampusScan::SetSpecialMode(int lli, const QByteArray& data)
{
    Q_UNUSED(lli)
    Q_UNUSED(data)
}

bool TCampusScan::JobResult(QByteArrayView record)
{
    Q_UNUSED(record)
    return false;
}

bool TCampusScan::HandleBrief(QByteArrayView record)
{
    Q_UNUSED(record)
    return true;
}

bool TCampusScan::HandleEvent(QByteArrayView record)
{
    Q_UNUSED(record)
    return true;
}

bool TCampusScan::HandleGroupMode(QByteArrayView record)
{
    Q_UNUSED(record)
    return false;
}

bool TCampusScan::HandleEscalator(QByteArrayView record)
{
    Q_UNUSED(record)
    return false;
}

void TCampusScan::SendFile(TTcpSrvClient* client, const QString& name, const QString& path)
{
    // A null or disconnected client, or an empty path, sends nothing and reports nothing.
    if (!client || !client->isConnected() || path.isEmpty())
        return;
    QFile file(path);
    // A missing or unreadable file is also skipped without any reply, so the client simply gets no
    // FILE line.
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    // The name goes out as Windows-1252 bytes and the content as the hex text that StrToHexStr
    // makes of it. The whole file is read into memory and sent as one line.
    SendToClient(client, "FILE " + Win1252::fromUnicode(name) + ' ' + StrToHexStr(file.readAll()));
}

void TCampusScan::SendToClient(TTcpSrvClient* client, const QByteArray& text)
{
    // Checked again here because callers other than SendFile reach this method directly.
    if (!client || !client->isConnected())
        return;
    client->SendLine(text);
    // m_window is dereferenced without a check, so the daemon given to the constructor must be
    // non-null by the time anything is sent. The log gets the same bytes decoded back to Unicode.
    m_window->LogTraffic(Win1252::toUnicode(text));
}
