/*
 * Tests the TCP client service against a fake bus kernel, a fake window and recording parts, over
 * real loopback sockets. init gives each test fresh fakes, and makeDaemon builds a daemon with
 * short ready delays and a sleeper that records waits instead of blocking. cleanup destroys the
 * daemon before the fakes it holds pointers to. Clients send CRLF-ended request lines through
 * LineClient. Tests then check the kernel's call log, the parts' call log, the window's server and
 * traffic logs and what each client receives. Kernel notices are injected with post, and the QTRY
 * macros spin the event loop until the effect appears.
 */
#include <QtTest>

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <memory>

#include "FakeBusKernel.h"
#include "FakeDaemonWindow.h"
#include "RecordingParts.h"
#include "platform/buscore/buscore.h"
#include "server/bus/ControllerDebugLog.h"
#include "server/storage/ServerDatabase.h"
#include "server/service/TTcpDaemon.h"
#include "server/service/TTcpSrvClient.h"
#include "shared/Win1252.h"
#include "tests/support/LineClient.h"
#include "tests/support/FreePort.h"

using namespace server;

namespace {

// Database that always reports itself connected and keeps every id passed to SetBusId, in order,
// so modem tests can check which bus ids were stored.
class FakeDatabase : public ServerDatabase
{
public:
    QList<int> busIds;
    void Connect(const QString&, const QString&, const QString&, int) override {}
    void Disconnect() override {}
    bool Connected() const override { return true; }
    void SetBusId(int busId) override { busIds << busId; }
};

// The probe sockets are locals, so each port is released as soon as the lambda returns. The TCP
// probe listens where the daemon may bind, and the UDP probes bind loopback where the raw bridge
// sends and receives.
quint16 freePort()
{
    // a port free for both TCP and the raw bridge's UDP (and UDP + 100)
    return FreePort::pick([](quint16 port) {
        QTcpServer probe;
        QUdpSocket a, b;
        return probe.listen(QHostAddress::AnyIPv4, port) && a.bind(QHostAddress::LocalHost, port) &&
               b.bind(QHostAddress::LocalHost, quint16(port + 100));
    });
}

// Skips the 10-character "SERVERMSG " prefix, reads the rest as hex and decodes the bytes as
// Windows-1252; for example "SERVERMSG 4869" gives "Hi".
QString decodeServerMsg(const QString& line)
{
    return Win1252::toUnicode(QByteArray::fromHex(line.mid(10).toLatin1()));
}

} // namespace

// The client service and the kernel link, on real loopback sockets with a fake kernel.
class tst_TTcpDaemon : public QObject
{
    Q_OBJECT
private slots:
    // A new QTemporaryDir per test keeps each test's tmp folders apart.
    void init();
    void cleanup();

    void startAndStop_data();
    void startAndStop();
    void kernelThatCannotOpen_data();
    void kernelThatCannotOpen();
    void linesWaitForTheReadyDelay();
    void clientConnectAndLeave();
    void logSwitchSendsServerMessages();
    void routing_data();
    void routing();
    void busyTransferKeepsTheRestQueued();
    void failedLineDropsOnlyThatLine();
    void resetKernelWaitIsBounded();
    void modemNotAllowed();
    void modemDialConnectHangup();
    void modemBusIdNotANumber();
    void modemCommandAndInit();
    void lastModemClientHangsUp();
    void modemLogFile();
    void busMessageFanOut();
    void moduleMessages();
    void rawBridge();
    void rawBlocksOnlyFromTheConfiguredPeer();
    void autoQuitWhenLastClientLeaves();
    void refusedPeer();
    void overlongLineDropsClient();

private:
    void makeDaemon(const QString& port = QStringLiteral("0"), qsizetype maxLine = 0, int readyDelayMs = 50);
    void startReady();
    std::unique_ptr<LineClient> connectClient();

    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<FakeBusKernel> m_kernel;
    std::unique_ptr<FakeDaemonWindow> m_window;
    std::unique_ptr<PartsLog> m_parts;
    std::unique_ptr<TTcpDaemon> m_daemon;
    // Every wait the daemon asks its sleeper for, in milliseconds and in call order.
    QList<int> m_sleeps;
};

void tst_TTcpDaemon::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    m_kernel = std::make_unique<FakeBusKernel>();
    m_window = std::make_unique<FakeDaemonWindow>();
    m_parts = std::make_unique<PartsLog>();
    m_sleeps.clear();
    makeDaemon();
}

// The daemon goes first because it was built with raw pointers to the kernel and window; resetting
// those first would leave it pointing at freed objects.
void tst_TTcpDaemon::cleanup()
{
    m_daemon.reset();
    m_window.reset();
    m_kernel.reset();
}

// The old daemon is reset before the new one is built, so only one exists at a time. The tmp
// folder is named after the port so each daemon gets its own.
void tst_TTcpDaemon::makeDaemon(const QString& port, qsizetype maxLine, int readyDelayMs)
{
    m_daemon.reset();
    TTcpDaemon::Setup setup;
    setup.port = port;
    setup.tmpFolder = m_tmp->filePath(QStringLiteral("tmp/") + port);
    setup.maxLineLength = maxLine;
    m_daemon = std::make_unique<TTcpDaemon>(setup, m_kernel.get(), m_window.get(), recordingParts(m_parts.get()));
    DaemonTimings timings;
    timings.readyDelayMs = readyDelayMs;
    // Both ready delays get the same value, so the wait is the same with or without a COM port.
    timings.readyDelayNoComPortMs = readyDelayMs;
    m_daemon->setTimings(timings);
    // The sleeper only records, so tests can assert exact waits such as 1000 or 5000 ms without
    // taking them.
    m_daemon->setSleeper([this](int ms) { m_sleeps << ms; });
    m_daemon->setBindAddress(QHostAddress::LocalHost);
    // Lines the log book marks ready are sent to every client; logSwitchSendsServerMessages relies
    // on this path.
    QObject::connect(&m_window->book, &ServerLogBook::serverMessageReady, m_daemon.get(),
                     [this](const QByteArray& line) { m_daemon->SendToAllQuiet(line); });
}

// Ready only turns true after the ready delay (50 ms by default), hence QTRY rather than a plain
// check.
void tst_TTcpDaemon::startReady()
{
    m_daemon->StartServer();
    QVERIFY(m_daemon->isListening());
    QTRY_VERIFY(m_daemon->Ready());
}

// Hands LineClient the daemon's live client count alongside the port.
std::unique_ptr<LineClient> tst_TTcpDaemon::connectClient()
{
    return LineClient::connectCounted(m_daemon->listeningPort(), [this] { return m_daemon->clients().size(); });
}

void tst_TTcpDaemon::startAndStop_data()
{
    QTest::addColumn<bool>("modem");
    QTest::newRow("direct bus") << false;
    QTest::newRow("modem allowed") << true;
}

void tst_TTcpDaemon::startAndStop()
{
    QFETCH(bool, modem);
    m_daemon->setModemAllowed(modem);
    m_window->evacEnabled = true;
    startReady();
    const QString tmp = m_daemon->TmpFolder();
    // The first four kernel calls, in order. Raw notification is 0 because raw mode is off unless
    // SetRawMode(true) is called, and the registered module ids are the ones moduleMessages sends.
    QCOMPARE(m_kernel->calls.mid(0, 4), (QStringList{"openKernel 0", "setNotifyRaw 0", "setTmpFilePath " + tmp,
                                                     "registerZarnModule 140,338,369"}));
    const QString suffix = modem ? QStringLiteral(" Modem allowed") : QString();
    QVERIFY(m_window->serverLog.contains("Kernel opened COM0" + suffix));
    QVERIFY(m_window->serverLog.contains(
        "Tcp-Server on Port 0 started and waiting for clients. Unlimited Number of Clients allowed." +
        (modem ? QStringLiteral(" Modem allowed.") : QString())));
    // the campus is loaded when the service gets ready, in modem mode per call
    QCOMPARE(m_parts->calls.contains("campus LoadOrScan " + tmp + "campus.xml"), !modem);

    // Stopping closes both listener and kernel and clears Ready. Because evacEnabled was set,
    // evacuation is switched off exactly once.
    m_daemon->StopServer();
    QVERIFY(!m_daemon->isListening());
    QVERIFY(!m_daemon->KernelOpen());
    QVERIFY(!m_daemon->Ready());
    QVERIFY(m_window->serverLog.contains("Tcp-Server on Port 0 closed."));
    QVERIFY(m_window->serverLog.contains("Kernel closed COM0"));
    QCOMPARE(m_window->evacSwitchedOff, 1);
    QCOMPARE(m_kernel->calls.last(), QStringLiteral("closeKernel"));

    // start and stop repeat
    startReady();
}

void tst_TTcpDaemon::kernelThatCannotOpen_data()
{
    QTest::addColumn<bool>("throws");
    QTest::newRow("refused") << false;
    QTest::newRow("raises") << true;
}

// With openResult false the open fails. With throwOnOpen the fake also raises "no kernel here",
// which is logged as a Kernel Exception. In both rows nothing listens afterwards.
void tst_TTcpDaemon::kernelThatCannotOpen()
{
    QFETCH(bool, throws);
    m_kernel->openResult = false;
    m_kernel->throwOnOpen = throws;
    m_daemon->StartServer();
    QVERIFY(!m_daemon->isListening());
    QVERIFY(!m_daemon->KernelOpen());
    QVERIFY(m_window->serverLog.contains("Kernel Couldn't open Comport"));
    QCOMPARE(m_window->serverLog.contains("Kernel Exception: no kernel here"), throws);
    QVERIFY(!m_window->serverLogHas("Kernel opened"));
    // a later start tries again
    m_kernel->openResult = true;
    m_kernel->throwOnOpen = false;
    startReady();
}

void tst_TTcpDaemon::linesWaitForTheReadyDelay()
{
    // A 500 ms ready delay leaves time for lines to queue before the service is ready.
    makeDaemon(QStringLiteral("0"), 0, 500);
    m_daemon->StartServer();
    auto client = connectClient();
    QVERIFY(client);
    // two lines and an empty one in one segment, before the service is ready
    client->send("257 MON START\r\n\r\n272 MON GROUP START\r\n");
    // Only the two non-empty lines are queued. The empty one shows as "Discarded 0 Bytes", and
    // "257 MON START" is the 13 bytes received.
    QTRY_VERIFY(m_window->trafficLog.contains("Now 2 Request's in Queue"));
    QVERIFY(!m_daemon->Ready());
    QVERIFY(!m_parts->calls.contains("list0 Add 257"));
    const QString peer = m_daemon->clients().first()->peerText();
    QVERIFY(m_window->trafficLog.contains("Discarded 0 Bytes from " + peer));
    QVERIFY(m_window->trafficLog.contains("Received 13 Bytes from " + peer + ":\r\n257 MON START"));

    // After the delay the queued lines run in arrival order, so 257 is added before 272.
    QTRY_VERIFY(m_daemon->Ready());
    QTRY_VERIFY(m_parts->calls.contains("list2 Add 272"));
    const qsizetype first = m_parts->calls.indexOf("list0 Add 257");
    QVERIFY(first >= 0);
    QVERIFY(first < m_parts->calls.indexOf("list2 Add 272"));
    QVERIFY(m_window->trafficLog.contains(" PROCESSING: 257 MON START"));
}

void tst_TTcpDaemon::clientConnectAndLeave()
{
    startReady();
    auto client = connectClient();
    QVERIFY(client);
    const QString peer = m_daemon->clients().first()->peerText();
    QVERIFY(m_window->serverLog.contains("Client connecting: " + peer));
    QVERIFY(m_window->serverLog.contains("Connected Clients=1"));
    QVERIFY(m_window->balloons.contains("Zarn-Connection-Report|Client connecting: " + peer));

    // a line that has not run yet is dropped with the client
    client->send("257 MON START\r\n");
    client->socket.disconnectFromHost();
    QTRY_VERIFY(m_daemon->clients().isEmpty());
    // The duration reads 00:00:00 because the client leaves within a second of connecting.
    QVERIFY(m_window->serverLog.contains("Client disconnecting: " + peer + " Duration: 00:00:00"));
    QVERIFY(m_window->serverLog.contains("Connected Clients=0"));
    // Leaving runs the campus model's per-client cleanups, each recorded with the client.
    for (const char* call :
         {"campus RemoveXmlClient client", "campus StopRecvBrief client", "campus CancelErrorScan client"})
        QVERIFY2(m_parts->calls.contains(QString::fromLatin1(call)), call);
}

void tst_TTcpDaemon::logSwitchSendsServerMessages()
{
    startReady();
    auto a = connectClient();
    auto b = connectClient();
    QVERIFY(a && b);
    // START_LOG from one client turns on the shared log book switch, so both clients receive the
    // server and traffic lines that follow.
    a->send("START_LOG\r\n");
    QTRY_VERIFY(m_window->book.logSwitch());
    m_daemon->LogServer(QStringLiteral("hello clients"));
    m_daemon->LogTraffic(QStringLiteral("traffic line"));
    for (LineClient* c : {a.get(), b.get()}) {
        QTRY_VERIFY(!c->lines.isEmpty());
        QStringList texts;
        for (const QString& line : std::as_const(c->lines)) {
            // Every pushed line is "SERVERMSG " plus uppercase hex.
            QVERIFY(line.startsWith("SERVERMSG "));
            QVERIFY(line.mid(10) == line.mid(10).toUpper());
            texts << decodeServerMsg(line);
        }
        // "hello clients" has 13 characters, so a total of 26 means a 13-character prefix that
        // ends in the colon.
        QTRY_VERIFY(std::any_of(texts.cbegin(), texts.cend(),
                                [](const QString& t) { return t.endsWith(":hello clients") && t.size() == 13 + 13; }));
    }
    a->lines.clear();
    b->send("STOP_LOG\r\n");
    QTRY_VERIFY(!m_window->book.logSwitch());
    const int before = int(a->lines.size());
    m_daemon->LogServer(QStringLiteral("quiet now"));
    // the answer to a request comes after anything the log line sent this client
    a->send("MODEM\r\n");
    QTRY_COMPARE(a->count("MODEM NOT_ALLOWED"), 1);
    for (int i = before; i < a->lines.size(); ++i)
        QVERIFY(!decodeServerMsg(a->lines[i]).contains("quiet now"));
}

void tst_TTcpDaemon::routing_data()
{
    // Each row gives a request line and the exact parts calls it must produce; an empty list means
    // the line must reach no part.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("evac");
    QTest::addColumn<QStringList>("calls");

    auto row = [](const char* name, const char* line, QStringList calls, bool evac = false) {
        QTest::newRow(name) << QByteArray(line) << evac << calls;
    };
    row("MON START", "273 MON START", {"list0 Add 257"});
    row("MON STOP", "257 MON STOP", {"list0 Remove 257"});
    row("MON REFRESH", "257 MON REFRESH", {"list0 Refresh 257"});
    row("MON GROUP START", "272 MON GROUP START", {"list2 Add 272"});
    row("MON GROUP REFRESH", "272 MON GROUP REFRESH", {"list2 Refresh 272"});
    row("MON ESCALATOR STOP", "1024 MON ESCALATOR STOP", {"list4 Remove 1024"});
    row("MON KEYPAD START", "513 MON KEYPAD START", {"list1 Add 513"});
    // An id that is not a number yields no monitoring call.
    row("x MON START", "x MON START", {});
    row("CAMPUS GETXML", "CAMPUS GETXML", {"campus GetXml client"});
    row("CAMPUS INVALIDATEXML", "CAMPUS INVALIDATEXML", {"campus Invalidate client"});
    row("CAMPUS START_RECV_BRIEF", "CAMPUS START_RECV_BRIEF", {"campus StartRecvBrief client"});
    row("CAMPUS STOP_RECV_BRIEF", "CAMPUS STOP_RECV_BRIEF", {"campus StopRecvBrief client"});
    row("CAMPUS FETCHERRORS", "CAMPUS FETCHERRORS", {"campus FetchErrors -1 client"});
    row("FETCHERRORS one", "257 FETCHERRORS", {"campus FetchErrors 257 client"});
    row("CAMPUS CLEARERRORS", "CAMPUS CLEARERRORS", {"campus ClearErrors"});
    // "$A" is read as hexadecimal, giving the id 10. The trailing 257 is the lift; without it, as
    // in the next row, the call gets '' and -1.
    row("CAMPUS SETVAR", "CAMPUS SETVAR $A 1 7,8 257", {"encoder SetActionVar 10 1 '7,8' 257", "campus SendVar 10 1"});
    row("CAMPUS SETVAR without lift", "CAMPUS SETVAR 3 0", {"encoder SetActionVar 3 0 '' -1", "campus SendVar 3 0"});
    // Each of these three malformed SETVAR lines is dropped whole and logged, as routing checks.
    row("CAMPUS SETVAR id not a number", "CAMPUS SETVAR 3' 1", {});
    row("CAMPUS SETVAR value not a number", "CAMPUS SETVAR 3 1;", {});
    row("CAMPUS SETVAR lift not a number", "CAMPUS SETVAR 3 1 p x", {});
    row("DOACTION", "DOACTION 24 7,8 257,258", {"encoder DoAction 24 '7,8' '257,258'"});
    row("DOACTION item not a number", "DOACTION 24x", {});
    row("SETTIME all", "SETTIME", {"encoder SetTimeAll"});
    row("SETTIME one", "257 SETTIME", {"encoder SetTime 257"});
    row("CALLA", "257 CALLA 5 A UP", {"encoder CallA 257"});
    row("REC STATUS", "257 REC STATUS", {"encoder RecStatus 257"});
    row("ZARN_CUS", "ZARN_CUS 512 1 2 3", {"encoder ZarnCus 512"});
    row("FILEGET", "257 FILEGET 4098 0 0", {"transfer get 257 4098"});
    row("FILEPUT", "257 FILEPUT VKTCFG 00", {"transfer put 257 VKTCFG"});
    // The window's evacuation is not enabled in this test, so STOPEVAC reaches no part.
    row("evacuation while off", "CAMPUS STOPEVAC G1", {});
    row("unknown", "257 FLY", {});
}

// The parts log is cleared after connecting, so the comparison covers only this line. The
// PROCESSING trace marks the line as handled.
void tst_TTcpDaemon::routing()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, calls);
    startReady();
    auto client = connectClient();
    QVERIFY(client);
    m_parts->calls.clear();
    client->send(line + "\r\n");
    QTRY_VERIFY(m_window->trafficLog.contains(" PROCESSING: " + QString::fromLatin1(line)));
    QCOMPARE(m_parts->calls, calls);
    // Only the malformed SETVAR rows and "DOACTION 24x" expect the "not a number" server log
    // entry.
    if ((calls.isEmpty() && line.contains("SETVAR")) || line.startsWith("DOACTION 24x"))
        QVERIFY(m_window->serverLog.contains("Request dropped, not a number: " + QString::fromLatin1(line)));
}

void tst_TTcpDaemon::busyTransferKeepsTheRestQueued()
{
    startReady();
    auto client = connectClient();
    QVERIFY(client);
    // With the transfer busy, FILEGET is answered with FILESTATUS BUSY and never reaches the
    // transfer part.
    m_daemon->FileTransfer()->SetBusy(1);
    client->send("257 FILEGET 4098 0 0\r\n257 MON START\r\n");
    QTRY_COMPARE(client->count("FILESTATUS BUSY"), 1);
    // the line behind runs without waiting for another line to arrive
    QTRY_VERIFY(m_parts->calls.contains("list0 Add 257"));
    QVERIFY(!m_parts->calls.contains("transfer get 257 4098"));

    // RESETFTX clears the busy flag, so the next FILEGET reaches the transfer and the BUSY count
    // stays at 1.
    client->send("RESETFTX\r\n257 FILEGET 4098 0 0\r\n");
    QTRY_VERIFY(m_parts->calls.contains("transfer get 257 4098"));
    QCOMPARE(client->count("FILESTATUS BUSY"), 1);
}

void tst_TTcpDaemon::failedLineDropsOnlyThatLine()
{
    startReady();
    auto client = connectClient();
    QVERIFY(client);
    // "x" fails integer parsing in CALLA. The error is logged and only that line is dropped, so
    // the MON START behind it still runs.
    client->send("257 CALLA x A UP\r\n257 MON START\r\n");
    QTRY_VERIFY(m_window->serverLog.contains("'x' is not a valid integer value"));
    QTRY_VERIFY(m_parts->calls.contains("list0 Add 257"));
    QVERIFY(!m_parts->calls.contains("encoder CallA 257"));
}

void tst_TTcpDaemon::resetKernelWaitIsBounded()
{
    startReady();
    auto client = connectClient();
    QVERIFY(client);
    m_daemon->FileTransfer()->SetBusy(1);
    m_kernel->calls.clear();
    // A 99999999 ms wait is capped at 5000. The reset closes and reopens the kernel and clears the
    // busy transfer.
    client->send("RESETKERNEL 99999999\r\n257 MON START\r\n");
    QTRY_VERIFY(m_parts->calls.contains("list0 Add 257"));
    QCOMPARE(m_sleeps, QList<int>{5000});
    QCOMPARE(m_kernel->calls.mid(0, 2), (QStringList{"closeKernel", "openKernel 0"}));
    QCOMPARE(m_daemon->FileTransfer()->Busy(), quint8(0));
    QVERIFY(m_window->serverLog.contains("Kernel closed COM0"));

    m_sleeps.clear();
    // Only 20 is slept; a negative value and a missing argument give no wait at all.
    client->send("RESETKERNEL 20\r\nRESETKERNEL -5\r\nRESETKERNEL\r\n");
    QTRY_COMPARE(m_sleeps, QList<int>{20});
}

void tst_TTcpDaemon::modemNotAllowed()
{
    startReady();
    auto client = connectClient();
    QVERIFY(client);
    // Without setModemAllowed every MODEM request, even a bare one, gets NOT_ALLOWED, and the
    // kernel is never asked to dial or switch to modem use.
    client->send("MODEM DIAL 123\r\nMODEM HANGUP\r\nMODEM\r\n");
    QTRY_COMPARE(client->count("MODEM NOT_ALLOWED"), 3);
    QVERIFY(!m_kernel->called("modemDial"));
    QVERIFY(!m_kernel->called("setUseModem"));
}

void tst_TTcpDaemon::modemDialConnectHangup()
{
    FakeDatabase db;
    m_daemon->setDatabase(&db);
    m_daemon->setModemAllowed(true);
    startReady();
    auto a = connectClient();
    auto b = connectClient();
    QVERIFY(a && b);
    // The kernel gets the dial text unchanged and modem use is switched on. The dialled number
    // loses the comma and the trailing m, and the bus id kept is 123456789.
    a->send("MODEM DIAL 0,0049 89 123456789m\r\n");
    QTRY_VERIFY(m_kernel->called("modemDial"));
    QVERIFY(m_kernel->calls.contains("modemDial 0,0049 89 123456789m"));
    QVERIFY(m_kernel->calls.contains("setUseModem 1"));
    QCOMPARE(m_daemon->DialledNumber(), QStringLiteral("00049 89 123456789"));
    QCOMPARE(m_daemon->BusIdText(), QStringLiteral("123456789"));

    // Notice 1 reports the connection to both clients, loads a campus file named after the bus id
    // and stores that id in the database.
    m_kernel->post(KNL_MSG_MODEM, 1);
    QTRY_COMPARE(b->count("MODEM CONNECT 123456789"), 1);
    QTRY_COMPARE(a->count("MODEM CONNECT 123456789"), 1);
    QVERIFY(m_parts->calls.contains("campus LoadOrScan " + m_daemon->TmpFolder() + "campus_123456789.xml"));
    QCOMPARE(db.busIds, QList<int>{123456789});

    // the hang-up reports the line down once, also when the kernel reports it again
    b->send("MODEM HANGUP\r\n");
    QTRY_COMPARE(a->count("MODEM DISCONNECT"), 1);
    QVERIFY(m_kernel->calls.contains("modemHangup"));
    QCOMPARE(m_kernel->calls.last(), QStringLiteral("setUseModem 0"));
    // Hanging up waits 1000 ms, and switching modem use off is the last kernel call.
    QVERIFY(m_sleeps.contains(1000));
    m_kernel->post(KNL_MSG_MODEM, 0);
    // notices are handled in order: one of no meaning shows the one before was
    m_kernel->post(KNL_MSG_MODEM, 9);
    QTRY_COMPARE(a->count("MODEM 9"), 1);
    QTRY_COMPARE(b->count("MODEM 9"), 1);
    QCOMPARE(a->count("MODEM DISCONNECT"), 1);
    QCOMPARE(b->count("MODEM DISCONNECT"), 1);

    // a later call that drops is reported again
    a->send("MODEM DIAL 555\r\n");
    QTRY_VERIFY(m_kernel->calls.contains("modemDial 555"));
    m_kernel->post(KNL_MSG_MODEM, 1);
    m_kernel->post(KNL_MSG_MODEM, 0);
    QTRY_COMPARE(a->count("MODEM DISCONNECT"), 2);
    // Notices 2 and 3 yield one BUSY and one DIALERROR line. Notice 7 is passed on as "MODEM 7"
    // and marks that the two before it were handled.
    m_kernel->post(KNL_MSG_MODEM, 2);
    m_kernel->post(KNL_MSG_MODEM, 3);
    m_kernel->post(KNL_MSG_MODEM, 7);
    QTRY_COMPARE(a->count("MODEM 7"), 1);
    QCOMPARE(a->count("MODEM BUSY"), 1);
    QCOMPARE(a->count("MODEM DIALERROR"), 1);
}

void tst_TTcpDaemon::modemBusIdNotANumber()
{
    FakeDatabase db;
    m_daemon->setDatabase(&db);
    m_daemon->setModemAllowed(true);
    startReady();
    auto client = connectClient();
    QVERIFY(client);
    // The bus id keeps the spaces and non-digits that follow the first field, as the next check
    // shows.
    client->send("MODEM DIAL 0 12 ../3 M\r\n");
    QTRY_VERIFY(m_kernel->calls.contains("modemDial 0 12 ../3 M"));
    QCOMPARE(m_daemon->BusIdText(), QStringLiteral("12 ../3 M"));
    m_kernel->post(KNL_MSG_MODEM, 1);
    QTRY_COMPARE(client->count("MODEM CONNECT 12 ../3 M"), 1);
    // no database row for it, but the call still gets its campus, named by digits only
    QTRY_VERIFY(m_window->serverLogHas("is not a number"));
    QVERIFY(db.busIds.isEmpty());
    QVERIFY(m_parts->calls.contains("campus LoadOrScan " + m_daemon->TmpFolder() + "campus_123.xml"));
}

void tst_TTcpDaemon::modemCommandAndInit()
{
    m_daemon->setModemAllowed(true);
    // The init string is trimmed and gets CRLF appended, and it is sent before the user's command.
    m_daemon->setModemInit(QStringLiteral("  AT&F  "));
    startReady();
    auto client = connectClient();
    QVERIFY(client);
    // The command keeps its inner spaces and loses the trailing one. Each direct modem command is
    // followed by a 1000 ms wait, hence two recorded waits.
    client->send("MODEM CMD ATZ  X \r\n");
    QTRY_VERIFY(m_kernel->called("sendModemCommandDirect ATZ"));
    QCOMPARE(m_kernel->calls.filter("sendModemCommandDirect"),
             (QStringList{"sendModemCommandDirect AT&F\r\n", "sendModemCommandDirect ATZ  X\r\n"}));
    QVERIFY(m_window->serverLog.contains("Modem-Init:AT&F\r\n"));
    QCOMPARE(m_sleeps, (QList<int>{1000, 1000}));
    // DIALCANCEL cancels in the kernel. With nothing dialled, the bus id stays empty.
    client->send("MODEM DIALCANCEL\r\n");
    QTRY_VERIFY(m_kernel->calls.contains("cancelDialAnswer"));
    QVERIFY(m_daemon->BusIdText().isEmpty());
}

// The modem stays up while any client remains. When the last one leaves, the daemon hangs up,
// waits 2000 ms, drops modem use and clears the campus model.
void tst_TTcpDaemon::lastModemClientHangsUp()
{
    m_daemon->setModemAllowed(true);
    startReady();
    auto a = connectClient();
    auto b = connectClient();
    QVERIFY(a && b);
    a->send("MODEM DIAL 123\r\n");
    QTRY_VERIFY(m_daemon->ModemInUse());
    b->socket.disconnectFromHost();
    QTRY_COMPARE(m_daemon->clients().size(), 1);
    QVERIFY(!m_kernel->calls.contains("modemHangup"));
    a->socket.disconnectFromHost();
    QTRY_VERIFY(m_daemon->clients().isEmpty());
    QVERIFY(m_kernel->calls.contains("modemHangup"));
    QVERIFY(m_sleeps.contains(2000));
    QVERIFY(!m_daemon->ModemInUse());
    QVERIFY(m_parts->calls.contains("campus Clear"));
}

void tst_TTcpDaemon::modemLogFile()
{
    const QString logFile = m_tmp->filePath(QStringLiteral("modem.log"));
    m_daemon->setModemLogFile(logFile);
    m_daemon->setModemAllowed(true);
    startReady();
    auto client = connectClient();
    QVERIFY(client);
    client->send("MODEM DIAL 0,0049 89 123456789m\r\n");
    QTRY_VERIFY(m_kernel->called("modemDial"));
    m_kernel->post(KNL_MSG_MODEM, 1);
    m_kernel->post(KNL_MSG_MODEM, 0);
    QTRY_COMPARE(client->count("MODEM DISCONNECT"), 1);
    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    // One record per call: dialled number, start and end timestamps, and a duration under ten
    // seconds, ended by CRLF.
    const QRegularExpression line(QStringLiteral(
        R"(^00049 89 123456789,\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d,\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d,00:00:0\d\r\n$)"));
    QVERIFY2(line.match(text).hasMatch(), qPrintable(text));
    file.close();

    client->lines.clear();
    client->send("CAMPUS GETMODEMLOG\r\n");
    QTRY_COMPARE(client->lines.size(), 1);
    // GETMODEMLOG answers with the whole file as uppercase hex after "FILE MODEMLOG.TXT ".
    QCOMPARE(client->lines.first(),
             QStringLiteral("FILE MODEMLOG.TXT ") + QString::fromLatin1(text.toLatin1().toHex().toUpper()));
    client->send("CAMPUS DELETEMODEMLOG\r\n");
    QTRY_VERIFY(!QFile::exists(logFile));
    // With the file deleted, GETMODEMLOG sends nothing. Once the START_LOG behind it has taken
    // effect, the client still holding only the earlier line shows no reply came.
    client->send("CAMPUS GETMODEMLOG\r\nSTART_LOG\r\n");
    QTRY_VERIFY(m_window->book.logSwitch());
    QCOMPARE(client->lines.size(), 1);
}

void tst_TTcpDaemon::busMessageFanOut()
{
    startReady();
    // The casts hold because recordingParts gives the daemon RecordingList objects.
    auto* lifts = static_cast<RecordingList*>(m_daemon->LiftList());
    auto* groups = static_cast<RecordingList*>(m_daemon->GroupList());
    RecordingMonItem* lift = lifts->addItem(QStringLiteral("257"), MonItemTarget::Kind::Lift);
    RecordingMonItem* group = groups->addItem(QStringLiteral("257"), MonItemTarget::Kind::Group);
    // Builds a 14-byte little-endian header (kind at 0, id 257 at 4, message id at 8, bytes 10 to
    // 13 zero), then appends the payload.
    auto rec = [](quint32 kind, quint16 msgId, QByteArray payload) {
        QByteArray r(14, '\0');
        qToLittleEndian(kind, r.data());
        qToLittleEndian(quint32(257), r.data() + 4);
        qToLittleEndian(msgId, r.data() + 8);
        return r + payload;
    };
    // Kind 30, message 203 with payload 00 05 00 00 reaches the lift item as "Floor 5". The group
    // item gets the same tick but no call.
    m_kernel->post(KNL_MSG_BUSMESSAGE, 0, rec(30, 203, QByteArray("\x00\x05\x00\x00", 4)));
    QTRY_VERIFY(lift->calls.contains("Floor 5"));
    QVERIFY(lift->lastTick >= 0);
    QVERIFY(group->calls.isEmpty()); // message 203 is a lift's
    QCOMPARE(group->lastTick, lift->lastTick);

    // briefs are the campus model's unless "send also brief-message" is on
    lift->calls.clear();
    m_kernel->post(KNL_MSG_BUSMESSAGE, 0, rec(25, 201, QByteArray(6, '\1')));
    QTRY_VERIFY(m_parts->calls.contains("campus HandleBrief"));
    QVERIFY(lift->calls.isEmpty());
    // With brief forwarding on, the two briefs from kinds 25 and 26 produce exactly one MsgBrief
    // call on the lift.
    m_daemon->setMsgBrief(true);
    m_kernel->post(KNL_MSG_BUSMESSAGE, 0, rec(25, 201, QByteArray(6, '\1')));
    m_kernel->post(KNL_MSG_BUSMESSAGE, 0, rec(26, 201, QByteArray(6, '\2')));
    QTRY_COMPARE(lift->calls.filter("MsgBrief").size(), 1);

    // These two records end as job results, one for the transfer part and one for the campus
    // model.
    m_kernel->post(KNL_MSG_BUSMESSAGE, 0, rec(12, 11, QByteArray(4, '\0')));
    m_kernel->post(KNL_MSG_BUSMESSAGE, 0, rec(34, 497, QByteArray(2, '\0')));
    QTRY_VERIFY(m_parts->calls.contains("transfer JobResult 18"));
    QTRY_VERIFY(m_parts->calls.contains("campus JobResult 16"));
}

void tst_TTcpDaemon::moduleMessages()
{
    startReady();
    // Builds a 6-byte header (LLI as four little-endian bytes, then the module id as two),
    // followed by the data.
    auto module = [](quint32 lli, quint16 id, QByteArray data) {
        QByteArray r(6, '\0');
        qToLittleEndian(lli, r.data());
        qToLittleEndian(id, r.data() + 4);
        return r + data;
    };
    // A module 140 record: 10 data bytes, with byte 5 holding the text length, then the text
    // itself.
    auto debugText = [&](const QByteArray& text) {
        QByteArray data(10, '\0');
        data[4] = 0;
        data[5] = char(text.size());
        return module(0x101, 140, data + text);
    };
    // A leading newline starts a new line and " more" extends the current one. The first line is
    // complete only when "\nSecond" arrives, giving two lines. Each is stamped with the time and
    // the LLI 0x101 as "0101".
    m_kernel->post(KNL_MSG_MODULE, 0, debugText("\nFirst"));
    m_kernel->post(KNL_MSG_MODULE, 0, debugText(" more"));
    m_kernel->post(KNL_MSG_MODULE, 0, debugText("\nSecond"));
    QTRY_COMPARE(m_daemon->VktDebugLog()->lines().size(), 2);
    const QStringList lines = m_daemon->VktDebugLog()->lines();
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^\[\d\d\.\d\d\. \d\d:\d\d:\d\d,\d\d\d LLI=0101\]=>First more$)"))
                 .match(lines[0])
                 .hasMatch(),
             qPrintable(lines[0]));
    QVERIFY(lines[1].endsWith("]=>Second"));
    // Each debug line is forwarded with its index and the LLI in decimal, 257.
    QVERIFY(m_parts->calls.contains("campus SendDebugMsg 0 257 " + lines[0]));
    QVERIFY(m_parts->calls.contains("campus SendDebugMsg 1 257 " + lines[1]));

    // The campus calls carry the record from the module id on, in hex. 338 is 0x152, little-endian
    // 52 01, then 03 04 05. 369 is 0x171, giving 71 01, then 07.
    m_kernel->post(KNL_MSG_MODULE, 0, module(0x101, 338, QByteArray("\x03\x04\x05", 3)));
    m_kernel->post(KNL_MSG_MODULE, 0, module(0x110, 369, QByteArray("\x07", 1)));
    QTRY_VERIFY(m_parts->calls.contains("campus SendDestCallResp 710107"));
    QVERIFY(m_parts->calls.contains("campus SetSpecialMode 257 5201030405"));
}

void tst_TTcpDaemon::rawBridge()
{
    const quint16 port = freePort();
    QVERIFY(port);
    makeDaemon(QString::number(port));
    QUdpSocket out; // where raw blocks from the bus go
    QVERIFY(out.bind(QHostAddress::LocalHost, quint16(port + 100)));
    // Enabling raw mode before start makes the kernel open with raw notification on.
    m_daemon->SetRawMode(true);
    startReady();
    QVERIFY(m_kernel->calls.contains("setNotifyRaw 1"));

    QUdpSocket tool;
    // A datagram to the daemon's port reaches the kernel as a raw block, shown in hex.
    tool.writeDatagram(QByteArray("\x01\x02\x03", 3), QHostAddress::LocalHost, port);
    QTRY_VERIFY(m_kernel->calls.contains("putBlockRaw 010203"));
    // A raw block from the kernel goes out as a datagram to port + 100.
    m_kernel->post(KNL_MSG_RAWBLOCK, 0, QByteArray("\xAA\xBB", 2));
    QTRY_VERIFY(out.hasPendingDatagrams());
    QCOMPARE(out.receiveDatagram().data(), QByteArray("\xAA\xBB", 2));

    // off: nothing goes either way
    m_daemon->SetRawMode(false);
    QVERIFY(m_kernel->calls.contains("setNotifyRaw 0"));
    m_kernel->post(KNL_MSG_RAWBLOCK, 0, QByteArray("\xCC", 1));
    tool.writeDatagram(QByteArray("\x04", 1), QHostAddress::LocalHost, port);
    // A marker sent after both: loopback delivers at once, so the turn of the
    // event loop that reads the marker has also seen the notice and the block.
    QSignalSpy marked(&out, &QUdpSocket::readyRead);
    tool.writeDatagram(QByteArray("marker"), QHostAddress::LocalHost, quint16(port + 100));
    QTRY_VERIFY(marked.count() > 0);
    QCOMPARE(out.receiveDatagram().data(), QByteArray("marker"));
    QVERIFY(!out.hasPendingDatagrams());
    QVERIFY(!m_kernel->calls.contains("putBlockRaw 04"));

    // on again: fresh sockets
    m_daemon->SetRawMode(true);
    tool.writeDatagram(QByteArray("\x05", 1), QHostAddress::LocalHost, port);
    QTRY_VERIFY(m_kernel->calls.contains("putBlockRaw 05"));
}

void tst_TTcpDaemon::rawBlocksOnlyFromTheConfiguredPeer()
{
    // Needs a non-loopback IPv4 address so a datagram can come from a second source address.
    QHostAddress other;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
            other = address;
            break;
        }
    }
    if (other.isNull())
        QSKIP("this host has no address besides loopback");
    const quint16 port = freePort();
    QVERIFY(port);
    makeDaemon(QString::number(port));
    // a broadcast raw address listens on every interface
    m_daemon->setRawIp(QStringLiteral("255.255.255.255"));
    m_daemon->SetRawMode(true);
    startReady();
    QUdpSocket stranger;
    QVERIFY(stranger.bind(other, 0));
    // The datagram from the host's other address is dropped, and only the one from loopback
    // reaches the kernel.
    stranger.writeDatagram(QByteArray("\x0A", 1), other, port);
    QUdpSocket local;
    local.writeDatagram(QByteArray("\x0B", 1), QHostAddress::LocalHost, port);
    QTRY_VERIFY(m_kernel->calls.contains("putBlockRaw 0b"));
    QVERIFY(!m_kernel->calls.contains("putBlockRaw 0a"));
}

void tst_TTcpDaemon::autoQuitWhenLastClientLeaves()
{
    // With auto-quit on, the last client leaving closes the server and asks the window to
    // terminate once.
    m_daemon->setAutoQuit(true);
    startReady();
    auto client = connectClient();
    QVERIFY(client);
    client->socket.disconnectFromHost();
    QTRY_COMPARE(m_window->terminations, 1);
    QVERIFY(!m_daemon->isListening());
    QVERIFY(m_window->serverLog.contains("Tcp-Server on Port 0 closed."));
}

void tst_TTcpDaemon::refusedPeer()
{
    QHostAddress other;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
            other = address;
            break;
        }
    }
    if (other.isNull())
        QSKIP("this host has no address besides loopback");
    // Binding to every address lets a client reach the daemon from the host's other address. The
    // default setup refuses that peer and logs it.
    m_daemon->setBindAddress(QHostAddress::AnyIPv4);
    startReady();
    LineClient client;
    QVERIFY(client.connectTo(m_daemon->listeningPort(), other));
    QTRY_VERIFY(client.isClosed());
    QVERIFY(m_window->serverLogHas("Client refused (not in the allowed clients): " + other.toString()));
    QVERIFY(m_daemon->clients().isEmpty());

    // an allowed subnet lets it in
    TTcpDaemon::Setup setup;
    setup.port = QStringLiteral("0");
    setup.tmpFolder = m_tmp->filePath(QStringLiteral("tmp2"));
    // A /32 entry admits exactly that address. The new daemon gets no recording parts, timings or
    // sleeper, and only its client count is checked.
    setup.allowedClients = {{other, 32}};
    m_daemon = std::make_unique<TTcpDaemon>(setup, m_kernel.get(), m_window.get());
    m_daemon->StartServer();
    LineClient allowed;
    QVERIFY(allowed.connectTo(m_daemon->listeningPort(), other));
    QTRY_COMPARE(m_daemon->clients().size(), 1);
}

void tst_TTcpDaemon::overlongLineDropsClient()
{
    // Caps request lines at 64 bytes.
    makeDaemon(QStringLiteral("0"), 64);
    startReady();
    auto client = connectClient();
    QVERIFY(client);
    // 100 bytes with no line end exceed the cap, so the daemon drops the client and logs it.
    client->send(QByteArray(100, 'A'));
    QTRY_VERIFY(client->isClosed());
    QTRY_VERIFY(m_daemon->clients().isEmpty());
    QVERIFY(m_window->serverLogHas("line too long"));
}

// Runs the tests under a QCoreApplication event loop, without a GUI.
QTEST_GUILESS_MAIN(tst_TTcpDaemon)
#include "tst_TTcpDaemon.moc"
