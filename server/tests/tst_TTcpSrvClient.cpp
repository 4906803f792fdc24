#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
    void requestsComeOutAsReceived();

private:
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

void tst_TTcpSrvClient::init()
{
    QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
    m_peer = ::socket(AF_INET, SOCK_STREAM, 0);
    // a small receive window, so the server's side fills quickly
    int small = 4096;
    ::setsockopt(m_peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(m_server.serverPort());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::connect(m_peer, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    QVERIFY(m_server.waitForNewConnection(5000));
    m_client = new TTcpSrvClient(m_server.nextPendingConnection(), 1024, nullptr, Cap);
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
