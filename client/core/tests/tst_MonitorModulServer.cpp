// The link against the real ZarnServer on the stand-in bus kernel's demo campus
// (group 272 with lifts 256..259, single lift 512).
#include <memory>

#include <QTemporaryDir>
#include <QtTest>

#include "FakePictures.h"
#include "client/core/connection/TMonitorModul.h"
#include "tests/support/ServerProcess.h"

using namespace client;

namespace {

constexpr auto Connected = TMonitorState::msConnected;
constexpr auto ModemConnected = TMonitorState::msModemConnected;
constexpr auto Ready = TMonitorState::msReady;

// The server's log lines that reached the link as SERVERMSG, in order of arrival.
QStringList serverLog(const QByteArrayList& lines)
{
    QStringList texts;
    for (const QByteArray& line : lines) {
        if (line.startsWith("SERVERMSG "))
            texts.append(QString::fromLatin1(QByteArray::fromHex(line.mid(10))));
    }
    return texts;
}

// Where the log shows the server working a request; -1 when it does not.
qsizetype processedAt(const QStringList& log, const QString& request)
{
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (log[i].endsWith(QStringLiteral(" PROCESSING: ") + request))
            return i;
    }
    return -1;
}

} // namespace

class tst_MonitorModulServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void directProject();
    void modemProjectDialsFirst();

private:
    QTemporaryDir m_appData;
    std::unique_ptr<ServerProcess> m_server;
};

void tst_MonitorModulServer::initTestCase()
{
    QVERIFY(m_appData.isValid());
    qputenv("COMMON_APPDATA", m_appData.path().toLocal8Bit());
}

void tst_MonitorModulServer::cleanup()
{
    if (m_server && QTest::currentTestFailed())
        qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(m_server->output().right(8000));
    m_server.reset();
}

void tst_MonitorModulServer::directProject()
{
    m_server = std::make_unique<ServerProcess>();
    m_server->writeIni();
    m_server->writeBuscoreIni();
    QVERIFY(m_server->startListening());

    QByteArrayList received;
    QList<TMonitorStates> states;
    TMonitorModul link(
        "127.0.0.1", QString::number(m_server->port), 0, 3000,
        [&](TMonitorModul*, TMonitorStates, TMonitorStates now) { states.append(now); }, 1);
    link.SetLineHandler([&](TMonitorModul*, const QByteArray& line) { received.append(line); });
    QTRY_VERIFY_WITH_TIMEOUT(link.State().testFlag(Ready), 10000);

    // With the server's log switch on (from the line after START_LOG) its log comes
    // back line by line: the subscriptions went out, and the replies arrive in the
    // order they were sent.
    QVERIFY(link.StartLog());
    FakePicture group(AbstractMonitorImage::Kind::ElevatorImage, 272, TLiftType::ltGroupController);
    FakePicture single(AbstractMonitorImage::Kind::ElevatorImage, 512, TLiftType::ltSingleLift);
    FakeContainer view;
    view.pictures = {&group, &single};
    link.StartMonitoring(&view);
    QTRY_VERIFY_WITH_TIMEOUT(processedAt(serverLog(received), "512 MON START") >= 0, 30000);
    const QStringList log = serverLog(received);
    QVERIFY(processedAt(log, "256 MON START") >= 0);
    QVERIFY(processedAt(log, "256 MON START") < processedAt(log, "272 MON GROUP START"));
    QVERIFY(processedAt(log, "272 MON GROUP START") < processedAt(log, "512 MON START"));

    // Playback: the server's lines are dropped and nothing is sent. A plain client
    // shows that log lines kept coming meanwhile.
    LineClient witness;
    QVERIFY(witness.connectTo(m_server->port));
    QTRY_VERIFY_WITH_TIMEOUT(witness.hasServerMessage(QStringLiteral("Client connecting")), 30000);
    link.SetPlayback(true);
    QTRY_COMPARE(link.QueuedLineCount(), 0);
    const qsizetype before = received.size();
    QVERIFY(!link.StatLog());
    witness.send("STAT_RESET\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(witness.hasServerMessage(QStringLiteral(" PROCESSING: STAT_RESET")), 30000);
    QCOMPARE(received.size(), before);
    link.SetPlayback(false);
    QVERIFY(link.SetTime());
    QTRY_VERIFY_WITH_TIMEOUT(processedAt(serverLog(received), "SETTIME") >= 0, 30000);
    QCOMPARE(processedAt(serverLog(received), "STAT_LOG"), -1);

    // The server goes away and comes back: the link reconnects by itself.
    witness.socket.abort();
    m_server->stop();
    QTRY_COMPARE_WITH_TIMEOUT(link.State(), TMonitorStates(), 10000);
    QVERIFY(!link.StartLog());
    m_server->start();
    QTRY_VERIFY_WITH_TIMEOUT(link.State().testFlag(Ready), 20000);
    QCOMPARE(states, QList<TMonitorStates>({Connected | Ready, {}, Connected | Ready}));
    received.clear();
    QVERIFY(link.StartLog());
    QVERIFY(link.StatReset());
    QTRY_VERIFY_WITH_TIMEOUT(processedAt(serverLog(received), "STAT_RESET") >= 0, 30000);
}

void tst_MonitorModulServer::modemProjectDialsFirst()
{
    m_server = std::make_unique<ServerProcess>();
    m_server->writeIni({}, {QStringLiteral("ALLOWMODEM=1")});
    m_server->writeBuscoreIni();
    QVERIFY(m_server->startListening());

    QByteArrayList received;
    TMonitorModul link("127.0.0.1", QString::number(m_server->port) + "/M", 0, 3000, TMonitorStateEvent(), 1);
    // Stands in for the parser's answer to the modem lines.
    link.SetLineHandler([&](TMonitorModul* sender, const QByteArray& line) {
        received.append(line);
        if (sender->Tokens()[0] == "MODEM" && sender->Tokens()[1] == "CONNECT")
            sender->SetModemConnected(true);
        if (sender->Tokens()[0] == "MODEM" && sender->Tokens()[1] == "DISCONNECT")
            sender->SetModemConnected(false);
    });
    QTRY_VERIFY_WITH_TIMEOUT(link.State().testFlag(Connected), 10000);
    QCOMPARE(link.State(), TMonitorStates(Connected));
    QVERIFY(!link.StartLog());

    QVERIFY(link.ModemDial("0,0049 89 123456789m"));
    QTRY_VERIFY_WITH_TIMEOUT(received.contains("MODEM CONNECT 123456789"), 30000);
    QCOMPARE(link.State(), Connected | ModemConnected | Ready);
    QVERIFY(link.StartLog());
    QVERIFY(link.StatReset());
    QTRY_VERIFY_WITH_TIMEOUT(processedAt(serverLog(received), "STAT_RESET") >= 0, 30000);

    QVERIFY(link.ModemHangup());
    QTRY_VERIFY_WITH_TIMEOUT(received.contains("MODEM DISCONNECT"), 30000);
    QCOMPARE(link.State(), TMonitorStates(Connected));
    QVERIFY(!link.StartLog());
}

QTEST_GUILESS_MAIN(tst_MonitorModulServer)
#include "tst_MonitorModulServer.moc"
