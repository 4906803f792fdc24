#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include <QTcpServer>
#include <QtTest>

#include "server/service/TTcpSrvClient.h"

using namespace server;

// The output cap of a client connection, against a real peer that never reads.
class tst_TTcpSrvClient : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void capDropsAClientThatStopsReading_data();
    void capDropsAClientThatStopsReading();
    void longLineStillGoesToAnIdleClient();
    void linesKeepTheirOrderWhenTheSystemIsFull();
    void aClientGoneBeforeThePassEndsTakesNothingAlong();
    void nothingIsGatheredOnceTheClientEnds_data();
    void nothingIsGatheredOnceTheClientEnds();
    void requestsComeOutAsReceived();

private:
    // A client with a peer that reads only when told to.
    TTcpSrvClient* connectClient(qint64 cap, int* peer);
    // Reads from peer while the event loop runs, until bytes came, the
    // connection ended or the wait is over.
    QByteArray readAll(int peer, qsizetype bytes);

    TTcpSrvClient* m_client = nullptr;
    int m_peer = -1;
    QTcpServer m_server;
};

namespace {

constexpr qint64 Cap = 64 * 1024;

enum class Method { Str, Line, Framed };

void send(TTcpSrvClient* client, Method method, const QByteArray& text)
{
    switch (method) {
    case Method::Str:
        client->SendStr(text + "\r\n");
        break;
    case Method::Line:
        client->SendLine(text);
        break;
    case Method::Framed:
        client->SendFramed(text + "\r\n");
        break;
    }
}

} // namespace

TTcpSrvClient* tst_TTcpSrvClient::connectClient(qint64 cap, int* peer)
{
    *peer = ::socket(AF_INET, SOCK_STREAM, 0);
    // a small receive window, so the server's side fills quickly
    int small = 4096;
    ::setsockopt(*peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(m_server.serverPort());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(*peer, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 || !m_server.waitForNewConnection(5000))
        return nullptr;
    return new TTcpSrvClient(m_server.nextPendingConnection(), 1024, nullptr, cap);
}

QByteArray tst_TTcpSrvClient::readAll(int peer, qsizetype bytes)
{
    QByteArray received;
    bool ended = false;
    char chunk[65536];
    const bool complete = QTest::qWaitFor(
        [&] {
            for (;;) {
                const ssize_t n = ::recv(peer, chunk, sizeof chunk, MSG_DONTWAIT);
                ended = ended || n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
                if (n <= 0)
                    break;
                received.append(chunk, qsizetype(n));
            }
            return ended || received.size() >= bytes;
        },
        10000);
    Q_UNUSED(complete) // the caller compares what came
    return received;
}

void tst_TTcpSrvClient::init()
{
    QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
    m_client = connectClient(Cap, &m_peer);
    QVERIFY(m_client);
    QVERIFY(m_client->isConnected());
    QCOMPARE(m_client->maxOutput(), Cap);
}

void tst_TTcpSrvClient::cleanup()
{
    delete m_client;
    m_client = nullptr;
    ::close(m_peer);
    m_server.close();
}

void tst_TTcpSrvClient::capDropsAClientThatStopsReading_data()
{
    QTest::addColumn<Method>("method");
    QTest::newRow("SendStr") << Method::Str;
    QTest::newRow("SendLine") << Method::Line;
    QTest::newRow("SendFramed") << Method::Framed;
}

void tst_TTcpSrvClient::capDropsAClientThatStopsReading()
{
    QFETCH(Method, method);
    QSignalSpy full(m_client, &TTcpSrvClient::outputFull);
    const QByteArray line(1000, 'x');
    int sent = 0;
    for (; sent < 10000 && m_client->isConnected(); ++sent) {
        send(m_client, method, line);
        // the event loop runs as it would between batches: the system takes what it can
        if (sent % 50 == 0)
            QCoreApplication::processEvents();
    }
    QVERIFY2(!m_client->isConnected(), "never reached the cap");
    QVERIFY(m_client->outputOverflowed());
    QVERIFY(m_client->unsentBytes() <= Cap + line.size() + 2);

    // nothing more is queued, and the drop is reported once, after the sender's turn
    QCOMPARE(full.count(), 0);
    const qint64 unsent = m_client->unsentBytes();
    for (int i = 0; i < 10; ++i)
        send(m_client, method, line);
    QCOMPARE(m_client->unsentBytes(), unsent);
    QTRY_COMPARE(full.count(), 1);
    QCOMPARE(full.first().first().value<TTcpSrvClient*>(), m_client);
    QCoreApplication::processEvents();
    QCOMPARE(full.count(), 1);
}

void tst_TTcpSrvClient::longLineStillGoesToAnIdleClient()
{
    // a file in hex may be longer than the cap; a client with nothing pending still gets it
    QSignalSpy full(m_client, &TTcpSrvClient::outputFull);
    m_client->SendFramed(QByteArray(4 * Cap, 'A') + "\r\n");
    QVERIFY(m_client->isConnected());
    QVERIFY(m_client->unsentBytes() > Cap);
    QCoreApplication::processEvents();
    QCOMPARE(full.count(), 0);
}

void tst_TTcpSrvClient::linesKeepTheirOrderWhenTheSystemIsFull()
{
    // Gathered lines go to the system at once while the socket holds nothing
    // of its own. Against a peer that does not read, the system soon takes
    // only part of them: the rest, and every later line, must queue behind
    // what waits, whichever way it is sent.
    int peer = -1;
    std::unique_ptr<TTcpSrvClient> client(connectClient(64 * 1024 * 1024, &peer));
    QVERIFY(client);
    QByteArray expected;
    const QByteArray filler(200, 'f');
    bool queued = false;
    int n = 0;
    for (int pass = 0; pass < 400 || !queued; ++pass) {
        QVERIFY2(pass < 20000, "the system never stopped taking lines");
        for (int i = 0; i < 10; ++i, ++n) {
            const QByteArray line = QByteArray::number(n) + ' ' + filler + "\r\n";
            if (n % 37 == 0)
                client->SendStr(line);
            else if (n % 41 == 0)
                client->SendLine(line.chopped(2));
            else
                client->SendFramed(line);
            expected += line;
        }
        QCoreApplication::processEvents();
        queued = queued || client->unsentBytes() > 0;
    }
    QVERIFY(client->isConnected());
    const QByteArray received = readAll(peer, expected.size());
    QCOMPARE(received.size(), expected.size());
    QVERIFY(received == expected);
    ::close(peer);
}

void tst_TTcpSrvClient::aClientGoneBeforeThePassEndsTakesNothingAlong()
{
    // Clients gathered in one pass are written together at its end; one
    // deleted before then must not be written, nor keep the others' lines back.
    int peers[3] = {-1, -1, -1};
    TTcpSrvClient* clients[3] = {};
    for (int i = 0; i < 3; ++i) {
        clients[i] = connectClient(Cap, &peers[i]);
        QVERIFY(clients[i]);
        clients[i]->SendFramed("1 MON ALIVE\r\n");
    }
    delete clients[1];
    clients[1] = nullptr;
    clients[0]->SendFramed("2 MON ALIVE\r\n");
    QCoreApplication::processEvents();
    QCOMPARE(readAll(peers[0], 26), QByteArray("1 MON ALIVE\r\n2 MON ALIVE\r\n"));
    QCOMPARE(readAll(peers[2], 13), QByteArray("1 MON ALIVE\r\n"));
    // the next pass starts afresh
    clients[2]->SendFramed("3 MON ALIVE\r\n");
    QCoreApplication::processEvents();
    QCOMPARE(readAll(peers[2], 13), QByteArray("3 MON ALIVE\r\n"));
    for (int i = 0; i < 3; ++i) {
        delete clients[i];
        ::close(peers[i]);
    }
}

void tst_TTcpSrvClient::nothingIsGatheredOnceTheClientEnds_data()
{
    QTest::addColumn<bool>("abort");
    QTest::newRow("close") << false;
    QTest::newRow("abort") << true;
}

void tst_TTcpSrvClient::nothingIsGatheredOnceTheClientEnds()
{
    // The socket is asked whether it is connected when a gathering begins:
    // an end in the middle of one must end it too.
    QFETCH(bool, abort);
    m_client->SendFramed("1 MON ALIVE\r\n");
    if (abort)
        m_client->abort();
    else
        m_client->close();
    QVERIFY(!m_client->SendFramed("2 MON ALIVE\r\n"));
    QCOMPARE(m_client->unsentBytes(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(readAll(m_peer, 1000), abort ? QByteArray() : QByteArray("1 MON ALIVE\r\n"));
}

void tst_TTcpSrvClient::requestsComeOutAsReceived()
{
    // Bursts of lines taken in part while more arrive, long enough for the
    // taken ones to be cut off the front of the buffer, a line far longer
    // than the rest, empty ones and any byte: each comes out as it went in.
    RequestQueue queue;
    QQueue<QByteArray> expected;
    int n = 0;
    auto add = [&](const QByteArray& line) {
        queue.enqueue(line);
        expected.enqueue(line);
    };
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 3000; ++i, ++n)
            add(QByteArray::number(n) + (n % 7 ? " MON START" : ""));
        add(QByteArray(200000, char('a' + round)));
        add(QByteArray());
        add(QByteArray("\0\xff\r", 3));
        // the last round takes everything
        const qsizetype take = round == 5 ? expected.size() : expected.size() / 2 + round;
        for (qsizetype i = 0; i < take; ++i) {
            QCOMPARE(queue.size(), expected.size());
            QCOMPARE(queue.dequeue(), expected.dequeue());
        }
    }
    QVERIFY(queue.isEmpty());
    add("after");
    QCOMPARE(queue.dequeue(), QByteArray("after"));
    add("dropped");
    queue.clear();
    expected.clear();
    QVERIFY(queue.isEmpty());
    add("again");
    QCOMPARE(queue.size(), 1);
    QCOMPARE(queue.dequeue(), QByteArray("again"));
}

QTEST_GUILESS_MAIN(tst_TTcpSrvClient)
#include "tst_TTcpSrvClient.moc"
