/*
 * Drives the ZarnServer executable end to end over loopback. Each test function, and each data
 * row, gets a fresh ServerProcess in init; cleanup stops it and prints its output only when the
 * test failed. Tests write the server ini with the keys they need, start the server, then talk to
 * it through LineClient sockets, UDP sockets or a second QProcess. They check the replies, the
 * kernel journal and the server's own log output. loggedAt turns stamps in that output into times
 * of day so delays can be compared, and startBeside launches another server on the same folders.
 */
#include <QtTest>

#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QUdpSocket>

#include <memory>

#include "tests/support/ServerProcess.h"

namespace {

// Milliseconds of the day at which the server's own output logged a text.
qint64 loggedAt(const QByteArray& output, const QString& text)
{
    // The stamp is "hh:mm:ss,mmm:" anywhere in a line, and the first line holding text and a stamp
    // wins. For example "12:03:04,250:" gives ((12*60+3)*60+4)*1000+250 = 43384250.
    const QRegularExpression stamp(QStringLiteral(R"((\d\d):(\d\d):(\d\d),(\d\d\d):)"));
    for (const QByteArray& raw : output.split('\n')) {
        const QString line = QString::fromLatin1(raw);
        if (!line.contains(text))
            continue;
        const QRegularExpressionMatch m = stamp.match(line);
        if (m.hasMatch())
            return ((m.captured(1).toInt() * 60 + m.captured(2).toInt()) * 60 + m.captured(3).toInt()) * 1000 +
                   m.captured(4).toInt();
    }
    // A negative result means no line both contains the text and carries a stamp, so callers read
    // it as "not logged yet".
    return -1;
}

// Another ZarnServer in the same folders as server, as a script starts it: its
// error output apart from the rest, the logging rules as they come.
void startBeside(QProcess& process, const ServerProcess& server)
{
    // Pointing COMMON_APPDATA and XDG_RUNTIME_DIR at the running server's folders makes the new
    // process read the same ini and meet the same lock.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("COMMON_APPDATA"), server.appData());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), server.appData() + QStringLiteral("/run"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Removing the variable lets the process use its default logging rules instead of the ones the
    // test run inherited.
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    process.setProcessEnvironment(env);
    // The only argument is the running server's port section, so both processes aim at the same
    // port.
    process.start(QStringLiteral(ZARNSERVER_BIN), {server.portSection()});
}

} // namespace

// The real ZarnServer on the stand-in bus kernel, spoken to over loopback.
class tst_ServerE2E : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void linesBeforeTheReadyDelayRunAfterIt();
    void startLogSendsServerMessages();
    void modemNotAllowed();
    void modemDialConnectAndHangup();
    void secondInstanceEndsAtOnce();
    void portTakenByAnotherProgram();
    void missingPortSection();
    void missingParameter();
    void portArgumentForms_data();
    void portArgumentForms();
    void rawModeBridge();

private:
    // Replaced in init and reset in cleanup, so no state leaks between test functions or data
    // rows.
    std::unique_ptr<ServerProcess> m_server;
};

void tst_ServerE2E::init()
{
    m_server = std::make_unique<ServerProcess>();
    // A port of 0 means no free port was found, and every later step would be meaningless.
    QVERIFY(m_server->port != 0);
    m_server->writeBuscoreIni();
}

void tst_ServerE2E::cleanup()
{
    m_server->stop();
    if (QTest::currentTestFailed())
        qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(m_server->output());
    m_server.reset();
}

void tst_ServerE2E::linesBeforeTheReadyDelayRunAfterIt()
{
    m_server->writeIni({QStringLiteral("LOG_ENABLED=1")});
    QVERIFY(m_server->startListening());
    LineClient client;
    QVERIFY(client.connectTo(m_server->port));
    // two lines in one segment, sent before the service is ready
    client.send("START_LOG\r\nMODEM DIAL 12345\r\n");
    // The long timeout covers the server's ready delay, during which both lines wait unprocessed.
    QTRY_VERIFY_WITH_TIMEOUT(client.count(QStringLiteral("MODEM NOT_ALLOWED")) == 1, 20000);
    // they ran in order: the log switch was on when the second line ran
    QVERIFY(client.hasServerMessage(QStringLiteral(" PROCESSING: MODEM DIAL 12345")));
    // An index above 0 means server messages from START_LOG arrived before the reply.
    QVERIFY(client.lines.indexOf(QStringLiteral("MODEM NOT_ALLOWED")) > 0);

    QTRY_VERIFY(loggedAt(m_server->output(), QStringLiteral(" PROCESSING: MODEM DIAL")) >= 0);
    const QByteArray out = m_server->output();
    const qint64 opened = loggedAt(out, QStringLiteral("Kernel opened COM0"));
    const qint64 received = loggedAt(out, QStringLiteral("Now 2 Request's in Queue"));
    const qint64 processed = loggedAt(out, QStringLiteral(" PROCESSING: START_LOG"));
    QVERIFY(opened >= 0 && received >= 0 && processed >= 0);
    // If the lines arrived after the 2500 ms delay, holding them and running them at once look the
    // same, so the test cannot decide and skips.
    if (received >= opened + 2500)
        QSKIP("the lines reached the server only after its ready delay");
    // START_LOG processed at least 2500 ms after the kernel opened shows the early lines were held
    // until the server was ready.
    QVERIFY2(processed >= opened + 2500,
             qPrintable(QStringLiteral("opened %1, processed %2").arg(opened).arg(processed)));
}

void tst_ServerE2E::startLogSendsServerMessages()
{
    m_server->writeIni();
    QVERIFY(m_server->startListening());
    LineClient watcher;
    QVERIFY(watcher.connectTo(m_server->port));
    // the reply to the MODEM line shows that START_LOG ran before it
    watcher.send("START_LOG\r\nMODEM\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(watcher.count(QStringLiteral("MODEM NOT_ALLOWED")) == 1, 20000);
    // Clearing drops the messages so far, so the checks below see only what the second connection
    // causes.
    watcher.lines.clear();

    // a server-log line reaches every client, even with "Log Traffic" off
    LineClient second;
    QVERIFY(second.connectTo(m_server->port));
    QTRY_VERIFY(watcher.hasServerMessage(QStringLiteral("Client connecting: 127.0.0.1:")));
    QTRY_VERIFY(watcher.hasServerMessage(QStringLiteral("Connected Clients=2")));
    for (const QString& line : std::as_const(watcher.lines)) {
        // "SERVERMSG " is 10 characters, so mid(10) is the message text, which must arrive in
        // upper case.
        QVERIFY(line.startsWith(QStringLiteral("SERVERMSG ")));
        QCOMPARE(line.mid(10), line.mid(10).toUpper());
    }

    // any client switches it off for all
    second.send("STOP_LOG\r\n");
    QTRY_VERIFY(watcher.hasServerMessage(QStringLiteral(" PROCESSING: STOP_LOG")));
    const qsizetype before = watcher.lines.size();
    LineClient third;
    QVERIFY(third.connectTo(m_server->port));
    // The server's own output is polled here because, with logging off, the watcher should receive
    // nothing about this connection.
    QTRY_VERIFY(m_server->output().contains("Connected Clients=3"));
    // the answer to a request comes after anything logged before it
    watcher.send("MODEM\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(watcher.count(QStringLiteral("MODEM NOT_ALLOWED")) == 1, 20000);
    // Exactly one new line, the reply, proves nothing about the third connection was sent after
    // STOP_LOG.
    QCOMPARE(watcher.lines.size(), before + 1);
}

void tst_ServerE2E::modemNotAllowed()
{
    m_server->writeIni();
    QVERIFY(m_server->startListening());
    LineClient client;
    QVERIFY(client.connectTo(m_server->port));
    client.send("MODEM DIAL 0049 89 123456789\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(client.count(QStringLiteral("MODEM NOT_ALLOWED")) == 1, 20000);
    // The journal lists kernel calls; their absence shows the dial was refused before reaching the
    // kernel.
    QVERIFY(!m_server->journal().contains(QStringLiteral("knl_ModemDial")));
}

void tst_ServerE2E::modemDialConnectAndHangup()
{
    // ALLOWMODEM=1 goes in the second key list of writeIni and lifts the refusal seen in
    // modemNotAllowed.
    m_server->writeIni({}, {QStringLiteral("ALLOWMODEM=1")});
    QVERIFY(m_server->startListening());
    LineClient caller, other;
    QVERIFY(caller.connectTo(m_server->port));
    QVERIFY(other.connectTo(m_server->port));
    caller.send("MODEM DIAL 0,0049 89 123456789m\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(caller.count(QStringLiteral("MODEM CONNECT 123456789")) == 1, 20000);
    // The connect report goes to every client, not only to the one that dialed.
    QTRY_COMPARE(other.count(QStringLiteral("MODEM CONNECT 123456789")), 1);
    // The number reaches the kernel exactly as typed, commas, spaces and trailing letter included.
    QVERIFY(m_server->journal().contains(QStringLiteral("knl_ModemDial number=0,0049 89 123456789m")));

    other.send("MODEM HANGUP\r\n");
    QTRY_COMPARE(caller.count(QStringLiteral("MODEM DISCONNECT")), 1);
    QTRY_COMPARE(other.count(QStringLiteral("MODEM DISCONNECT")), 1);
    QTRY_VERIFY(m_server->journal().contains(QStringLiteral("knl_ModemHangup")));
    // nothing more follows the one report
    caller.send("MODEM DIALCANCEL\r\n");
    // The cancel is checked at the kernel only; the DISCONNECT counts further down show it
    // produced no second report.
    QTRY_VERIFY(m_server->journal().contains(QStringLiteral("knl_CancelDialAnswer")));

    // a number the modem cannot reach; the kernel reports in order, so the
    // answer to this call comes after anything the cancel brought
    caller.send("MODEM DIAL 0049 89 555000\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(caller.count(QStringLiteral("MODEM BUSY")) == 1, 20000);
    QTRY_COMPARE(other.count(QStringLiteral("MODEM BUSY")), 1);
    // Still one DISCONNECT each, read after BUSY, which the kernel reports after anything the
    // cancel caused.
    QCOMPARE(caller.count(QStringLiteral("MODEM DISCONNECT")), 1);
    QCOMPARE(other.count(QStringLiteral("MODEM DISCONNECT")), 1);
}

void tst_ServerE2E::secondInstanceEndsAtOnce()
{
    m_server->writeIni();
    QVERIFY(m_server->startListening());
    // It ends without a box; its error output says why.
    QProcess second;
    startBeside(second, *m_server);
    // The second instance must end on its own, with exit code 0, not be killed.
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    const QByteArray errors = second.readAllStandardError();
    QVERIFY2(errors.contains("Another ZarnServer serves port " + QByteArray::number(m_server->port) +
                             " (it holds the lock "),
             errors.constData());
    // No missing-section complaint and no listen attempt: it stops at the lock check before
    // reading its port section.
    QVERIFY2(!errors.contains("Missing"), errors.constData());
    QVERIFY(!errors.contains("Tcp-Server on Port"));
    QVERIFY(m_server->isRunning());
    QVERIFY(m_server->acceptsConnections());
    // the lock does not depend on how the port was typed
    QByteArray output;
    // A lower-case section name still hits the same lock, so this run also exits with 0 without
    // listening.
    QCOMPARE(m_server->runToEnd({m_server->portSection().toLower()}, &output), 0);
    QVERIFY(!output.contains("Tcp-Server on Port"));
}

void tst_ServerE2E::portTakenByAnotherProgram()
{
    QTcpServer other;
    // The test holds the port itself so that the server's listen call fails.
    if (!other.listen(QHostAddress::Any, m_server->port))
        QSKIP("the free port was taken meanwhile");
    m_server->writeIni();
    QProcess server;
    startBeside(server, *m_server);
    QByteArray errors;
    const QByteArray why = "Tcp-Server on Port " + QByteArray::number(m_server->port) + " cannot listen: ";
    // readAllStandardError drains the buffer, so the text is accumulated across polls; the loop
    // also stops if the process exits.
    QTRY_VERIFY_WITH_TIMEOUT(
        (errors += server.readAllStandardError()).contains(why) || server.state() == QProcess::NotRunning, 20000);
    QVERIFY2(errors.contains(why), errors.constData());
    // It stays without a service, as after a "Start Server" that failed, and can be tried again.
    QVERIFY(server.state() == QProcess::Running);
    server.terminate();
    QVERIFY(server.waitForFinished(10000));
}

void tst_ServerE2E::missingPortSection()
{
    // The false third argument leaves the port section out of the ini.
    m_server->writeIni({}, {}, false);
    QByteArray output;
    const int rc = m_server->runToEnd({m_server->portSection()}, &output);
    QVERIFY(rc > 0);
    // The expected text includes the ") " exactly as the server prints it.
    const QString expected =
        QStringLiteral("Missing Section %1 in %2 ) ").arg(m_server->portSection(), m_server->iniPath());
    QVERIFY2(QString::fromLocal8Bit(output).contains(expected), output.constData());
}

void tst_ServerE2E::missingParameter()
{
    // no argument, no default port, no named port to choose from: no screen to ask on either
    m_server->writeIni();
    QByteArray output;
    const int rc = m_server->runToEnd({}, &output);
    QVERIFY(rc > 0);
    QVERIFY2(output.contains("Missing 1. Parameter or Parameter invalid, dont know which Server to start."),
             output.constData());
    QVERIFY(output.contains("Start with: ZarnServer.exe PORT_xxxx (where xxxx is the TCP-Port)"));
}

void tst_ServerE2E::portArgumentForms_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("defaultPort");
    // The %1 is replaced with the test port before the server starts.
    QTest::newRow("PORT_<n> typed in lower case") << QStringLiteral("port_%1") << false;
    // "500" is not a port section; with DEFAULTPORT set, the server must still listen on that
    // port.
    QTest::newRow("start delay, then DEFAULTPORT") << QStringLiteral("500") << true;
}

void tst_ServerE2E::portArgumentForms()
{
    QFETCH(QString, argument);
    QFETCH(bool, defaultPort);
    QStringList keys;
    if (defaultPort)
        keys << QStringLiteral("DEFAULTPORT=%1").arg(m_server->port);
    m_server->writeIni(keys);
    QVERIFY(
        m_server->startListening({argument.contains(QLatin1String("%1")) ? argument.arg(m_server->port) : argument}));
    QTRY_VERIFY(m_server->output().contains(
        QStringLiteral("Tcp-Server on Port %1 started and waiting for clients.").arg(m_server->port).toLatin1()));
}

void tst_ServerE2E::rawModeBridge()
{
    const quint16 port = m_server->port;
    QUdpSocket out; // raw blocks from the bus arrive here
    // The bridge sends raw blocks to port + 100; for example, server port 40000 gives 40100.
    if (!out.bind(QHostAddress::LocalHost, quint16(port + 100)))
        QSKIP("the raw bridge's outgoing port is taken");
    m_server->writeIni({QStringLiteral("RAW_MODE=1"), QStringLiteral("RAW_IP=127.0.0.1")});
    QVERIFY(m_server->startListening());
    // Sending only after raw notification is switched on keeps the first datagram from arriving
    // before the bridge is active.
    QTRY_VERIFY(m_server->journal().contains(QStringLiteral("knl_SetNotifyRaw on=1")));

    QUdpSocket tool;
    // The datagram goes to the server's own port number over UDP.
    tool.writeDatagram(QByteArray::fromHex("0102A0FF"), QHostAddress::LocalHost, port);
    QTRY_VERIFY_WITH_TIMEOUT(m_server->journal().contains(QStringLiteral("knl_PutBlockRaw buffer=0102A0FF")), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(out.hasPendingDatagrams(), 10000);
    // The same bytes come back out unchanged on the bridge's outgoing port.
    QCOMPARE(out.receiveDatagram().data(), QByteArray::fromHex("0102A0FF"));
}

// The GUI-less main runs the tests without a window system.
QTEST_GUILESS_MAIN(tst_ServerE2E)
#include "tst_ServerE2E.moc"
