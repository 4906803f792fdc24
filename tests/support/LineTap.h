#pragma once

#include <memory>

#include <QByteArrayList>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include "shared/ProtocolLine.h"

// A loopback relay between a client and a server: the client connects to the
// tap, the tap to the server, bytes pass unchanged both ways, and the lines each
// side sent are kept for the test to read. Closing either side closes the other.
// Towards the client the bytes pass a line at a time, so that a line a test
// adds never lands inside a line of the server's.
class LineTap : public QObject
{
public:
    ~LineTap() override
    {
        // Sockets die with the listener and signal from their destructors, half
        // torn down: nobody may hear that.
        for (QTcpSocket* socket : m_listener.findChildren<QTcpSocket*>())
            socket->disconnect();
    }

    // Listens on a free loopback port; each connection is relayed to serverPort.
    bool listen(quint16 serverPort)
    {
        m_serverPort = serverPort;
        QObject::connect(&m_listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = m_listener.nextPendingConnection())
                relay(client);
        });
        if (!m_listener.listen(QHostAddress::LocalHost, 0))
            return false;
        m_port = m_listener.serverPort();
        return true;
    }
    quint16 port() const { return m_port; }
    QString portText() const { return QString::number(port()); }

    // Sends line to every client as if the server had sent it, after what the
    // server sent so far.
    void sendToClients(const QByteArray& line)
    {
        for (QTcpSocket* client : m_listener.findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
            client->write(line + "\r\n");
    }

    // Cuts every relayed link, as a lost network would, and takes no new one
    // until resume(): to the client the server is gone.
    void cut()
    {
        m_listener.close();
        for (QTcpSocket* client : m_listener.findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
            client->abort();
    }
    // Listens again on the port it had.
    bool resume() { return m_listener.isListening() || m_listener.listen(QHostAddress::LocalHost, m_port); }

    QByteArrayList fromClient;
    QByteArrayList fromServer;
    // Connections the tap took, and those of them the client closed: what a
    // client sent before it closed is in fromClient by then.
    int accepted = 0;
    int closedByClient = 0;

private:
    void relay(QTcpSocket* client)
    {
        ++accepted;
        auto* server = new QTcpSocket(client);
        auto pending = std::make_shared<QByteArray>();
        auto unfinished = std::make_shared<QByteArray>(); // from the server, after its last line end
        auto clientLines = std::make_shared<LineFramer>();
        auto serverLines = std::make_shared<LineFramer>();
        const QPointer<QTcpSocket> serverSide(server);
        const auto keep = [](LineFramer& framer, const QByteArray& bytes, QByteArrayList& lines) {
            framer.feed(bytes);
            while (framer.hasLine())
                lines.append(framer.takeLine());
        };
        QObject::connect(client, &QTcpSocket::readyRead, this, [=, this] {
            const QByteArray bytes = client->readAll();
            keep(*clientLines, bytes, fromClient);
            // What the client says before the server answered the connect waits.
            if (serverSide && serverSide->state() == QAbstractSocket::ConnectedState)
                serverSide->write(bytes);
            else
                pending->append(bytes);
        });
        QObject::connect(server, &QTcpSocket::connected, this, [=] {
            server->write(*pending);
            pending->clear();
        });
        QObject::connect(server, &QTcpSocket::readyRead, this, [=, this] {
            const QByteArray bytes = server->readAll();
            keep(*serverLines, bytes, fromServer);
            unfinished->append(bytes);
            const qsizetype end = unfinished->lastIndexOf('\n') + 1;
            if (end > 0) {
                client->write(unfinished->constData(), end);
                unfinished->remove(0, end);
            }
        });
        // A server that is not there: the client must not take the tap for it.
        QObject::connect(server, &QTcpSocket::errorOccurred, client, [client, serverSide] {
            if (serverSide && serverSide->state() != QAbstractSocket::ConnectedState &&
                client->state() == QAbstractSocket::ConnectedState)
                client->disconnectFromHost();
        });
        QObject::connect(server, &QTcpSocket::disconnected, client, [client, unfinished] {
            client->write(*unfinished);
            unfinished->clear();
            client->disconnectFromHost();
        });
        QObject::connect(client, &QTcpSocket::disconnected, client, [this, client, serverSide] {
            if (serverSide && serverSide->state() == QAbstractSocket::ConnectedState)
                ++closedByClient;
            if (serverSide)
                serverSide->disconnectFromHost();
            client->deleteLater();
        });
        server->connectToHost(QHostAddress::LocalHost, m_serverPort);
    }

    QTcpServer m_listener;
    quint16 m_serverPort = 0;
    quint16 m_port = 0;
};
