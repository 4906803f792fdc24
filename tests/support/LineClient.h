#pragma once

#include <algorithm>
#include <memory>

#include <QByteArray>
#include <QHostAddress>
#include <QStringList>
#include <QTcpSocket>
#include <QTest>

// A plain TCP client of the line protocol, as a client program or a tool
// speaks it: it keeps every line the peer sends, in order, for the test to
// wait on and look through.
class LineClient
{
public:
    QTcpSocket socket;
    QStringList lines;

    LineClient()
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] {
            m_buffer += socket.readAll();
            qsizetype end;
            while ((end = m_buffer.indexOf("\r\n")) >= 0) {
                lines << QString::fromLatin1(m_buffer.left(end));
                m_buffer.remove(0, end + 2);
            }
        });
    }
    bool connectTo(quint16 port, const QHostAddress& address = QHostAddress::LocalHost)
    {
        socket.connectToHost(address, port);
        return socket.waitForConnected(5000);
    }
    // A client of a daemon the test runs in its own process, returned once the
    // daemon counts it among its clients (clients() tells how many it has), so
    // that the test may look for it there at once. nullptr when either does
    // not come within five seconds.
    template <class Count> static std::unique_ptr<LineClient> connectCounted(quint16 port, Count clients)
    {
        auto client = std::make_unique<LineClient>();
        const auto before = clients();
        if (!client->connectTo(port) || !QTest::qWaitFor([&] { return clients() == before + 1; }, 5000))
            return nullptr;
        return client;
    }
    // The bytes as they are: several lines at once, or a line cut in two.
    void send(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    void sendLine(const QByteArray& line) { send(line + "\r\n"); }

    int count(const QString& line) const { return int(lines.count(line)); }
    QStringList starting(const QString& prefix) const
    {
        QStringList found;
        for (const QString& line : lines) {
            if (line.startsWith(prefix))
                found << line;
        }
        return found;
    }
    bool isClosed() const { return socket.state() == QAbstractSocket::UnconnectedState; }

    // The texts of the SERVERMSG lines received so far.
    QStringList serverMessages() const
    {
        QStringList texts;
        for (const QString& line : lines) {
            if (line.startsWith(QStringLiteral("SERVERMSG ")))
                texts << QString::fromLatin1(QByteArray::fromHex(line.mid(10).toLatin1()));
        }
        return texts;
    }
    bool hasServerMessage(const QString& part) const
    {
        const QStringList texts = serverMessages();
        return std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.contains(part); });
    }

private:
    QByteArray m_buffer;
};
