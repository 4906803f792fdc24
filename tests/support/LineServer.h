#pragma once

#include <memory>

#include <QByteArrayList>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include "shared/ProtocolLine.h"

// A plain loopback server standing in for ZarnServer before a client or the
// recorder. It serves one client at a time: lines come only from the newest
// connection (an older one that is still going away is ignored) and the test
// writes to it.
class LineServer : public QObject
{
public:
    LineServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_client = socket;
                m_framer = std::make_shared<LineFramer>();
                // The newest connection is told by its number, not by comparing pointers.
                const int number = ++connections;
                const auto framer = m_framer;
                const auto take = [this, socket, framer, number] {
                    if (socket->isOpen())
                        framer->feed(socket->readAll());
                    while (framer->hasLine()) {
                        const QByteArray line = framer->takeLine();
                        if (number == connections)
                            lines.append(line);
                    }
                };
                QObject::connect(socket, &QTcpSocket::readyRead, this, take);
                QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket, take, number] {
                    take();
                    if (number == connections)
                        ++disconnections;
                    socket->deleteLater();
                });
            }
        });
    }
    ~LineServer() override
    {
        // Sockets still open die with m_server and say "disconnected" from
        // their destructors, half torn down and after m_client is gone: the
        // handlers must not hear that.
        for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>())
            socket->disconnect(this);
    }

    bool listen(quint16 port = 0) { return m_server.listen(QHostAddress::LocalHost, port); }
    quint16 port() const { return m_server.serverPort(); }
    QString portText() const { return QString::number(port()); }
    void close() { m_server.close(); }

    bool hasClient() const { return m_client && m_client->state() == QAbstractSocket::ConnectedState; }
    void write(const QByteArray& bytes)
    {
        if (m_client)
            m_client->write(bytes);
    }
    void sendLine(const QByteArray& line)
    {
        if (m_client) {
            m_client->write(line + "\r\n");
            m_client->flush();
        }
    }
    void dropClient()
    {
        if (m_client)
            m_client->abort();
    }

    QByteArrayList lines;
    int connections = 0;
    int disconnections = 0;

private:
    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    std::shared_ptr<LineFramer> m_framer;
};
