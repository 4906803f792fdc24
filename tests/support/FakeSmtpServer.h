/*
 * A loopback SMTP endpoint that tests point the mail client at, then inspect afterwards. Each
 * accepted socket gets its own line parser whose state sits in shared buffers captured by its
 * readyRead handler. Lines outside a DATA block go to commands and are answered by their first
 * four letters; lines inside one build up a mail text that lands in mails at the closing dot.
 * commandSeen and decodeQuotedPrintable let a test check what arrived.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A small SMTP peer on loopback for the mail tests. It takes every mail it is
// given and keeps the commands and the mail texts; it offers AUTH but never
// STARTTLS. A silent one accepts connections and never answers, like a mail
// server that hangs.
class FakeSmtpServer : public QObject
{
public:
    explicit FakeSmtpServer(bool silent = false) : m_silent(silent)
    {
        // Port 0 lets the system choose a free port, so tests read it back through port() or
        // address().
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting sockets, so the loop takes
            // every pending one.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_sockets << socket;
                ++connections;
                if (m_silent)
                    continue;
                socket->write("220 fake.example ESMTP\r\n");
                // Shared pointers give each socket's handler its own buffer, DATA flag and mail
                // text, which outlive this loop pass.
                auto buffer = std::make_shared<QByteArray>();
                auto inData = std::make_shared<bool>(false);
                auto mail = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [=, this] {
                    *buffer += socket->readAll();
                    qsizetype end;
                    // Only whole CRLF lines are handled: after "EHLO a\r\nMA" arrives, "EHLO a" is
                    // answered and "MA" waits for the rest.
                    while ((end = buffer->indexOf("\r\n")) >= 0) {
                        const QByteArray line = buffer->left(end);
                        buffer->remove(0, end + 2);
                        if (*inData) {
                            if (line == ".") {
                                *inData = false;
                                mails << *mail;
                                mail->clear();
                                socket->write("250 2.0.0 queued\r\n");
                            } else {
                                // a sender doubles a leading dot; the receiver takes one away
                                *mail += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
                            }
                            continue;
                        }
                        commands << line;
                        // Four uppercased letters decide the reply, so "ehlo" counts as EHLO and
                        // "STARTTLS" is turned away as "STAR".
                        const QByteArray verb = line.left(4).toUpper();
                        if (verb == "EHLO")
                            socket->write("250-fake.example\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n");
                        else if (verb == "DATA") {
                            *inData = true;
                            socket->write("354 go ahead\r\n");
                        } else if (verb == "QUIT") {
                            socket->write("221 bye\r\n");
                            socket->disconnectFromHost();
                        } else if (verb == "AUTH")
                            socket->write("235 2.7.0 accepted\r\n");
                        else if (verb == "STAR")
                            socket->write("454 4.7.0 TLS not available\r\n");
                        else
                            socket->write("250 OK\r\n");
                    }
                });
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

    QList<QByteArray> mails;
    QList<QByteArray> commands;
    int connections = 0;

    bool commandSeen(const QByteArray& start) const
    {
        // Both sides are uppercased, so the match is a case-insensitive prefix test.
        for (const QByteArray& c : commands) {
            if (c.toUpper().startsWith(start.toUpper()))
                return true;
        }
        return false;
    }

    // A quoted-printable mail text as plain text.
    static QByteArray decodeQuotedPrintable(const QByteArray& text)
    {
        QByteArray out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A soft line break "=\r\n" is dropped; "=41" becomes "A"; an "=" among the last two
            // bytes is copied unchanged.
            if (text[i] == '=' && i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
                i += 2;
            } else if (text[i] == '=' && i + 2 < text.size()) {
                out += QByteArray::fromHex(text.mid(i + 1, 2));
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    }

private:
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
    bool m_silent;
};
