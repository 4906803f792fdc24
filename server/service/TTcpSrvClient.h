#pragma once

#include <deque>
#include <string>

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QObject>
#include <QString>

#include "shared/ProtocolLine.h"

class QTcpSocket;

namespace server {

// A client's received lines not yet executed, first in first out. A client
// may send thousands at once (one subscription for every lift of a campus,
// a hundred clients at the same moment): they are kept one after the other in
// one buffer, not as a heap array each, and the buffer goes when the last of
// them was taken.
class RequestQueue
{
public:
    void enqueue(QByteArrayView line);
    // The oldest line; the queue must not be empty.
    QByteArray dequeue();
    qsizetype size() const { return qsizetype(m_lengths.size()); }
    bool isEmpty() const { return m_lengths.empty(); }
    void clear();

private:
    QByteArray m_bytes;
    qsizetype m_readPos = 0; // where the oldest line starts in m_bytes
    std::deque<qsizetype> m_lengths;
};

// One accepted client connection: owns its socket, cuts the received bytes into
// lines and keeps the lines not yet executed in its request queue.
//
// Its output is capped: a client that stops reading while lines keep coming
// would otherwise grow the server without limit. A write that finds the unsent
// bytes over the cap is refused, the client counts as gone for every later
// send, and outputFull is emitted once, on a later pass of the event
// loop, so that the sender's loop over its subscribers never sees a client
// vanish under it.
class TTcpSrvClient : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 DefaultMaxOutput = 8 * 1024 * 1024;

    // maxOutput: unsent bytes allowed; 0 or less means the default
    TTcpSrvClient(QTcpSocket* socket, qsizetype maxLineLength, QObject* parent, qint64 maxOutput = 0);
    ~TTcpSrvClient() override;

    QString peerAddr() const { return m_peerAddr; }
    quint16 peerPort() const { return m_peerPort; }
    // "<address>:<port>" as the logs write it
    QString peerText() const;
    QDateTime connectTime() const { return m_connectTime; }
    bool isConnected() const;
    qint64 maxOutput() const { return m_maxOutput; }
    // Bytes written but not yet taken by the system.
    qint64 unsentBytes() const;
    bool outputOverflowed() const { return m_outputFull; }

    // Writes bytes as they are (the caller ends a line with CR LF).
    void SendStr(QByteArrayView bytes);
    // Writes a line and its CR LF.
    void SendLine(QByteArrayView text);
    // Writes lines already framed (each ending in CR LF). The lines of many bus
    // messages reach a client within one pass of the event loop: they are
    // gathered and handed to the system in one write when the pass is over,
    // or before anything else is written to the client. Clients live on the
    // thread of the application object, which runs the writes of all of them.
    // False when the client was not connected; a line refused at the cap
    // still counts as sent to a connected client.
    bool SendFramed(const QByteArray& lineWithCrLf);

    RequestQueue& requests() { return m_requests; }
    bool hasRequests() const { return !m_requests.isEmpty(); }

    // Closes after the pending bytes went out.
    void close();
    // Drops the connection at once.
    void abort();

signals:
    // One received line without its CR LF (possibly empty).
    void lineReceived(TTcpSrvClient* client, const QByteArray& line);
    void lineTooLong(TTcpSrvClient* client);
    // The unsent output went over the cap; nothing more is sent.
    void outputFull(TTcpSrvClient* client);
    void socketError(TTcpSrvClient* client, int code, const QString& text);
    void disconnected(TTcpSrvClient* client);

private:
    void readLines();
    // Whether the unsent bytes are within the cap; the first refusal marks the client full.
    bool outputRoom();
    bool outputRoom(qint64 unsent);
    // The gathered lines to the socket.
    void flushGathered();
    // flushGathered for every client that gathered lines in this pass.
    static void flushAllGathered();

    QTcpSocket* m_socket;
    LineFramer m_framer;
    RequestQueue m_requests;
    QDateTime m_connectTime;
    QString m_peerAddr;
    quint16 m_peerPort = 0;
    qint64 m_maxOutput;
    bool m_gone = false;
    bool m_outputFull = false;
    // Not a QByteArray: its size and capacity sit here, so that adding lines
    // touches no header of its own, once per client for every bus message.
    std::string m_gathered;
    bool m_flushPending = false;    // among the clients that flushAllGathered writes
    bool m_socketHeldBytes = false; // when the gathering began
};

} // namespace server
