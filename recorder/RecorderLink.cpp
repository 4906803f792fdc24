/*
 * Wraps one QTcpSocket. Its readyRead, stateChanged and errorOccurred signals drive three
 * handlers: bytes become lineReceived through the LineFramer, and socket states become
 * connectedChanged and sessionConnected. m_connecting marks an attempt started by connectTo().
 * Whichever of the success and error paths sees it first clears it and reports the outcome, while
 * close() clears it without a signal.
 */
#include "recorder/RecorderLink.h"

#include <QTcpSocket>
#include <QTimer>

namespace recorder {

RecorderLink::RecorderLink(QObject* parent) : QObject(parent), m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::readyRead, this, &RecorderLink::onReadyRead);
    connect(m_socket, &QTcpSocket::stateChanged, this, &RecorderLink::onStateChanged);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &RecorderLink::onError);
}

void RecorderLink::connectTo(const QString& host, int port)
{
    if (!isIdle())
        return;
    if (port < 1 || port > 65535) {
        // Reported like any failed attempt, after the caller has returned.
        QTimer::singleShot(0, this, [this] { emit sessionConnected(tr("Invalid port")); });
        return;
    }
    // Drops the bytes of an unfinished line left over from the previous connection.
    m_framer.clear();
    m_connecting = true;
    m_socket->connectToHost(host, static_cast<quint16>(port));
}

void RecorderLink::close()
{
    m_connecting = false;
    m_socket->abort();
}

bool RecorderLink::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

bool RecorderLink::isIdle() const
{
    return m_socket->state() == QAbstractSocket::UnconnectedState;
}

bool RecorderLink::sendLine(const QByteArray& line)
{
    if (!isConnected())
        return false;
    m_socket->write(line + "\r\n");
    return true;
}

void RecorderLink::onReadyRead()
{
    if (!m_framer.feed(m_socket->readAll())) {
        // Lines completed before the over-long one still count.
        while (m_framer.hasLine())
            emit lineReceived(m_framer.takeLine());
        emit receiveFault(tr("Received line longer than %1 bytes, connection closed").arg(m_framer.maxLineLength()));
        m_socket->abort();
        return;
    }
    // A lineReceived handler may close the socket; any remaining lines then stay in the framer
    // until the next connectTo() clears them.
    while (m_framer.hasLine() && m_socket->state() == QAbstractSocket::ConnectedState)
        emit lineReceived(m_framer.takeLine());
}

void RecorderLink::onStateChanged(QAbstractSocket::SocketState state)
{
    const bool connected = state == QAbstractSocket::ConnectedState;
    if (connected && m_connecting) {
        m_connecting = false;
        emit sessionConnected(QString());
    }
    // m_connected filters repeats, so connectedChanged fires only on a change; going from
    // HostLookup to Connecting, for example, emits nothing.
    if (connected != m_connected) {
        m_connected = connected;
        emit connectedChanged(connected);
    }
}

void RecorderLink::onError(QAbstractSocket::SocketError)
{
    // Errors after the connection was up are not reported as a connection outcome.
    if (m_connecting && m_socket->state() != QAbstractSocket::ConnectedState) {
        m_connecting = false;
        emit sessionConnected(m_socket->errorString());
    }
}

} // namespace recorder
