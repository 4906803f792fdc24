#include "server/service/TTcpSrvClient.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>

namespace server {

namespace {
// Taken lines ahead of the oldest one are cut off the buffer past this much.
constexpr qsizetype RequestCompactBytes = 64 * 1024;

// The clients whose gathered lines wait for the end of the pass. One posted
// call writes them all: a call posted for each client woke the event loop
// once per client and pass.
struct GatheredClients
{
    std::vector<TTcpSrvClient*> clients; // null: deleted while waiting
    bool flushPosted = false;
};

GatheredClients& gatheredClients()
{
    static GatheredClients gathered;
    return gathered;
}

// Writes what the system takes at once, without waiting; returns how much.
qsizetype sendNow(qintptr descriptor, const char* bytes, qsizetype size)
{
    if (descriptor < 0)
        return 0;
    for (;;) {
        const ssize_t n = ::send(int(descriptor), bytes, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0)
            return qsizetype(n);
        if (errno != EINTR)
            return 0;
    }
}
} // namespace

void RequestQueue::enqueue(QByteArrayView line)
{
    m_bytes.append(line);
    m_lengths.push_back(line.size());
}

QByteArray RequestQueue::dequeue()
{
    const qsizetype length = m_lengths.front();
    m_lengths.pop_front();
    QByteArray line = m_bytes.sliced(m_readPos, length);
    m_readPos += length;
    if (m_lengths.empty()) {
        clear();
    } else if (m_readPos > RequestCompactBytes && m_readPos > m_bytes.size() / 2) {
        m_bytes.remove(0, m_readPos);
        m_readPos = 0;
    }
    return line;
}

void RequestQueue::clear()
{
    m_bytes = QByteArray();
    m_readPos = 0;
    m_lengths.clear();
}

TTcpSrvClient::TTcpSrvClient(QTcpSocket* socket, qsizetype maxLineLength, QObject* parent, qint64 maxOutput)
    : QObject(parent), m_socket(socket), m_framer(maxLineLength), m_connectTime(QDateTime::currentDateTime()),
      m_maxOutput(maxOutput > 0 ? maxOutput : DefaultMaxOutput)
{
    m_socket->setParent(this);
    QHostAddress peer = m_socket->peerAddress();
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    if (isV4)
        peer = QHostAddress(v4);
    m_peerAddr = peer.toString();
    m_peerPort = m_socket->peerPort();
    connect(m_socket, &QTcpSocket::readyRead, this, &TTcpSrvClient::readLines);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError)
            emit socketError(this, int(error), m_socket->errorString());
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_gone)
            return;
        m_gone = true;
        emit disconnected(this);
    });
}

TTcpSrvClient::~TTcpSrvClient()
{
    if (m_flushPending) {
        auto& clients = gatheredClients().clients;
        std::replace(clients.begin(), clients.end(), this, static_cast<TTcpSrvClient*>(nullptr));
    }
}

QString TTcpSrvClient::peerText() const
{
    return m_peerAddr + QLatin1Char(':') + QString::number(m_peerPort);
}

bool TTcpSrvClient::isConnected() const
{
    return !m_gone && !m_outputFull && m_socket->state() == QAbstractSocket::ConnectedState;
}

qint64 TTcpSrvClient::unsentBytes() const
{
    return m_socket->bytesToWrite() + qint64(m_gathered.size());
}

bool TTcpSrvClient::outputRoom()
{
    return outputRoom(unsentBytes());
}

bool TTcpSrvClient::outputRoom(qint64 unsent)
{
    // Measured before the write, so that one line larger than the cap (a file
    // in hex) still goes to a client that keeps up.
    if (unsent <= m_maxOutput)
        return true;
    m_outputFull = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_gone)
                emit outputFull(this);
        },
        Qt::QueuedConnection);
    return false;
}

void TTcpSrvClient::SendStr(QByteArrayView bytes)
{
    flushGathered();
    if (isConnected() && !bytes.isEmpty() && outputRoom())
        m_socket->write(bytes.data(), bytes.size());
}

void TTcpSrvClient::SendLine(QByteArrayView text)
{
    flushGathered();
    if (!isConnected() || !outputRoom())
        return;
    m_socket->write(text.data(), text.size());
    m_socket->write("\r\n", 2);
}

bool TTcpSrvClient::SendFramed(const QByteArray& lineWithCrLf)
{
    if (m_gone || m_outputFull)
        return false;
    // A hundred clients get the lines of every bus message: the socket is
    // asked once for each gathering, not for every line. While lines are
    // gathered nothing else is written to the socket (any other write, a
    // close and an abort end the gathering first), so it stays connected
    // unless it tells so, and a socket that held nothing still holds nothing.
    if (m_gathered.empty()) {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return false;
        m_socketHeldBytes = m_socket->bytesToWrite() > 0;
    }
    const qsizetype size = lineWithCrLf.size();
    if (size == 0 || !outputRoom((m_socketHeldBytes ? m_socket->bytesToWrite() : 0) + qint64(m_gathered.size())))
        return true;
    m_gathered.append(lineWithCrLf.constData(), size_t(size));
    if (m_flushPending)
        return true;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        flushGathered();
        return true;
    }
    m_flushPending = true;
    GatheredClients& gathered = gatheredClients();
    gathered.clients.push_back(this);
    if (gathered.flushPosted)
        return true;
    gathered.flushPosted = true;
    QMetaObject::invokeMethod(app, &TTcpSrvClient::flushAllGathered, Qt::QueuedConnection);
    return true;
}

void TTcpSrvClient::flushAllGathered()
{
    GatheredClients& gathered = gatheredClients();
    // by index: a client deleted meanwhile leaves a null in its place
    for (std::size_t i = 0; i < gathered.clients.size(); ++i) {
        if (TTcpSrvClient* client = gathered.clients[i]) {
            client->m_flushPending = false;
            client->flushGathered();
        }
    }
    gathered.clients.clear();
    gathered.flushPosted = false;
}

void TTcpSrvClient::flushGathered()
{
    if (m_gathered.empty())
        return;
    // What was taken before the cap was reached goes out as it would have
    // unbatched. While the socket holds nothing of its own, the lines go to
    // the system at once: handed to the socket, they were copied into its
    // buffer and its write notifier was switched on and off again, which
    // woke the event loop twice for every client in every pass. What the
    // system does not take, and every failure, the socket's own write gets,
    // and later lines queue behind it there.
    if (!m_gone && m_socket->state() == QAbstractSocket::ConnectedState) {
        const qsizetype size = qsizetype(m_gathered.size());
        const qsizetype sent =
            m_socket->bytesToWrite() == 0 ? sendNow(m_socket->socketDescriptor(), m_gathered.data(), size) : 0;
        if (sent < size)
            m_socket->write(m_gathered.data() + sent, size - sent);
    }
    // the capacity stays for the next pass
    m_gathered.clear();
}

void TTcpSrvClient::close()
{
    flushGathered();
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->disconnectFromHost();
}

void TTcpSrvClient::abort()
{
    m_gathered.clear();
    m_socket->abort();
}

void TTcpSrvClient::readLines()
{
    if (m_gone || m_framer.overflowed())
        return;
    m_framer.feed(m_socket->readAll());
    while (m_framer.hasLine() && !m_gone)
        emit lineReceived(this, m_framer.takeLine());
    if (m_framer.overflowed() && !m_gone)
        emit lineTooLong(this);
}

} // namespace server
