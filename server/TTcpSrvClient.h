#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QQueue>
#include <QString>

#include "shared/ProtocolLine.h"

class QTcpSocket;

// One accepted client connection: owns its socket, cuts the received bytes into
// lines and keeps the lines not yet executed in its request queue.
class TTcpSrvClient : public QObject
{
    Q_OBJECT
public:
    TTcpSrvClient(QTcpSocket* socket, qsizetype maxLineLength, QObject* parent);

    QString peerAddr() const { return m_peerAddr; }
    quint16 peerPort() const { return m_peerPort; }
    // "<address>:<port>" as the logs write it
    QString peerText() const;
    QDateTime connectTime() const { return m_connectTime; }
    bool isConnected() const;

    // Writes bytes as they are (the caller ends a line with CR LF).
    void SendStr(QByteArrayView bytes);
    // Writes a line and its CR LF.
    void SendLine(QByteArrayView text);
    // Writes lines already framed with their CR LF; the bytes may be shared
    // with other clients.
    void SendFramed(const QByteArray& lineWithCrLf);

    QQueue<QByteArray>& requests() { return m_requests; }
    bool hasRequests() const { return !m_requests.isEmpty(); }

    // Closes after the pending bytes went out.
    void close();
    // Drops the connection at once.
    void abort();

signals:
    // One received line without its CR LF (possibly empty).
    void lineReceived(TTcpSrvClient* client, const QByteArray& line);
    void lineTooLong(TTcpSrvClient* client);
    void socketError(TTcpSrvClient* client, int code, const QString& text);
    void disconnected(TTcpSrvClient* client);

private:
    void readLines();

    QTcpSocket* m_socket;
    LineFramer m_framer;
    QQueue<QByteArray> m_requests;
    QDateTime m_connectTime;
    QString m_peerAddr;
    quint16 m_peerPort = 0;
    bool m_gone = false;
};
