#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>

#include "shared/ProtocolLine.h"

class QTcpSocket;

namespace recorder {

// The recorder's one connection to the server: connects, frames the received
// bytes into CR LF lines and sends lines. A line longer than the framer's cap
// closes the connection.
class RecorderLink : public QObject
{
    Q_OBJECT

public:
    explicit RecorderLink(QObject* parent = nullptr);

    // Starts connecting unless a connection is up or under way.
    void connectTo(const QString& host, int port);
    void close();

    bool isConnected() const;
    // Neither connected nor connecting.
    bool isIdle() const;

    // Sends line + CR LF; false when not connected.
    bool sendLine(const QByteArray& line);

signals:
    // A connection attempt ended: errorText is empty when it succeeded.
    void sessionConnected(const QString& errorText);
    // The connected state was entered or left.
    void connectedChanged(bool connected);
    void lineReceived(const QByteArray& line);
    // The connection was closed because of a fault in what came in.
    void receiveFault(const QString& text);

private:
    void onReadyRead();
    void onStateChanged(QAbstractSocket::SocketState state);
    void onError(QAbstractSocket::SocketError error);

    QTcpSocket* m_socket;
    LineFramer m_framer;
    bool m_connected = false;
    bool m_connecting = false;
};

} // namespace recorder
