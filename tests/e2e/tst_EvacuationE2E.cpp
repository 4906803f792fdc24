#include <QtTest>

#include <QRegularExpression>

#include <memory>

#include "tests/support/ServerProcess.h"

namespace {

// Two group lifts and a single lift that stand still unless told otherwise.
const char QuietScenario[] = "[CAMPUS]\r\nCYCLE=2\r\nEVENTS=10\r\n"
                             "[GROUP 1]\r\nNEURONID=0100A3C4D501\r\nFLOORS=6\r\n"
                             "[LIFT 1 A]\r\nNEURONID=0100A3C4D510\r\nSTARTFLOOR=4\r\n"
                             "[LIFT 1 B]\r\nNEURONID=0100A3C4D511\r\nSTARTFLOOR=2\r\n"
                             "[LIFT 2 A]\r\nNEURONID=0200B4C5E601\r\nFLOORS=6\r\nSTARTFLOOR=5\r\n";

const char QuietCampus[] =
    "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\"?>\r\n"
    "<CAMPUS created=\"05.03.2024 14:07:09\">\r\n"
    "  <GROUP NeuronId=\"0100A3C4D501\" KOB=\"1\" GroupMembers=\"2\" KOFloor=\"5\" FriendlyName=\"Group (1)\">\r\n"
    "    <GROUPLIFT NeuronId=\"0100A3C4D510\" KOB=\"1\" VKT-Nr=\"0\" GroupOffset=\"0\" FriendlyName=\"VKT-A\" />\r\n"
    "    <GROUPLIFT NeuronId=\"0100A3C4D511\" KOB=\"1\" VKT-Nr=\"1\" GroupOffset=\"0\" FriendlyName=\"VKT-B\" />\r\n"
    "  </GROUP>\r\n"
    "  <SINGLELIFT NeuronId=\"0200B4C5E601\" KOB=\"2\" VKT-Nr=\"0\" FriendlyName=\"VKT-A\" />\r\n"
    "</CAMPUS>\r\n";

// North stays evacuated at floor 0; the single lift goes to floor 1 and then back to service.
const char Evacuation[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                          "<EVACUATION COMPLETE_IO=\"7\">\r\n"
                          "  <GROUP NAME=\"North\" RP_COMPLETECYCLES=\"2\">\r\n"
                          "    <LIFT KOB=\"1\" VKT=\"A\" FLOOR=\"0\"/>\r\n"
                          "    <LIFT KOB=\"1\" VKT=\"B\" FLOOR=\"0\"/>\r\n"
                          "  </GROUP>\r\n"
                          "  <GROUP NAME=\"South\" STARTMODE=\"SEQUENCE\" RP_COMPLETECYCLES=\"2\">\r\n"
                          "    <LIFT KOB=\"2\" VKT=\"A\" FLOOR=\"1\" MODE_AFTER=\"NORMAL\"/>\r\n"
                          "  </GROUP>\r\n"
                          "</EVACUATION>\r\n";

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The last "CAMPUS BRIEF" of a lift: its status and floor.
bool lastBrief(const LineClient& client, int lli, int* status, int* floor)
{
    const QRegularExpression brief(QStringLiteral("^CAMPUS BRIEF \\S+ %1 (\\d+) (\\d+) \\d$").arg(lli));
    for (qsizetype i = client.lines.size() - 1; i >= 0; --i) {
        const QRegularExpressionMatch m = brief.match(client.lines[i]);
        if (m.hasMatch()) {
            *status = m.captured(1).toInt();
            *floor = m.captured(2).toInt();
            return true;
        }
    }
    return false;
}

bool standsAt(const LineClient& client, int lli, int wantedStatus, int wantedFloor)
{
    int status = -1;
    int floor = -1;
    return lastBrief(client, lli, &status, &floor) && status == wantedStatus && floor == wantedFloor;
}

bool hasStatus(const LineClient& client, int lli, int wantedStatus)
{
    int status = -1;
    int floor = -1;
    return lastBrief(client, lli, &status, &floor) && status == wantedStatus;
}

} // namespace

// Evacuation through the real ZarnServer on the stand-in bus kernel. The
// server runs from a program folder of its own, where Evacuation.xml lies.
class tst_EvacuationE2E : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startCompleteStop();

private:
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<QTemporaryDir> m_programFolder;
};

void tst_EvacuationE2E::init()
{
    m_server = std::make_unique<ServerProcess>();
    m_programFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_programFolder->isValid());
    // A copy of the program and its kernel library: the program folder is the executable's.
    for (const QString& file : {QStringLiteral(ZARNSERVER_BIN), QStringLiteral(BUSCORE_LIB)}) {
        const QString target = m_programFolder->filePath(QFileInfo(file).fileName());
        QVERIFY(QFile::copy(file, target));
        QFile::setPermissions(target, QFile::permissions(file));
    }
}

void tst_EvacuationE2E::cleanup()
{
    m_server->stop();
    if (QTest::currentTestFailed())
        qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(m_server->output());
    m_server.reset();
    m_programFolder.reset();
}

void tst_EvacuationE2E::startCompleteStop()
{
    const QString scenario = m_server->settingsFolder() + QStringLiteral("/quiet.ini");
    writeFile(scenario, QuietScenario);
    m_server->writeBuscoreIni({QStringLiteral("SCENARIO=") + scenario});
    writeFile(m_server->appData() + QStringLiteral("/Brightmoor/Zarn-Server/tmp/%1/campus.xml").arg(m_server->port),
              QuietCampus);
    writeFile(m_programFolder->filePath(QStringLiteral("Evacuation.xml")), Evacuation);
    m_server->writeIni({QStringLiteral("LOG_ENABLED=1")});

    m_server->start({m_server->portSection()}, m_programFolder->filePath(QStringLiteral("ZarnServer")));
    QVERIFY(m_server->isRunning());

    // The campus loads and the evacuation control is built for it.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->output().contains("Evacuation-Control enabled"), 30000);

    LineClient watcher;
    LineClient other;
    QVERIFY(watcher.connectTo(m_server->port));
    QVERIFY(other.connectTo(m_server->port));
    watcher.send("CAMPUS START_RECV_BRIEF\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(hasStatus(watcher, 256, 0) && hasStatus(watcher, 257, 0) && hasStatus(watcher, 512, 0),
                             20000);

    // Start: every client is told that the evacuation output goes off.
    watcher.send("CAMPUS STARTEVACNORMAL\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(watcher.count(QStringLiteral("SETIO 7 0")) == 1, 20000);
    QTRY_VERIFY(other.count(QStringLiteral("SETIO 7 0")) == 1);

    // The lifts drive to their floors (North together, South in sequence), then the output goes on.
    QTRY_VERIFY_WITH_TIMEOUT(watcher.count(QStringLiteral("SETIO 7 1")) == 1, 90000);
    QTRY_VERIFY(other.count(QStringLiteral("SETIO 7 1")) == 1);
    QVERIFY(watcher.lines.indexOf(QStringLiteral("SETIO 7 0")) < watcher.lines.indexOf(QStringLiteral("SETIO 7 1")));
    QTRY_VERIFY_WITH_TIMEOUT(standsAt(watcher, 256, 15, 0) && standsAt(watcher, 257, 15, 0), 20000);
    // the single lift went to floor 1 and, after the completion, back to service there
    QVERIFY(m_server->output().contains("Evacuation [South] : now starting evacuation KOB:2 VKT:A [1. attempt]"));
    QTRY_VERIFY_WITH_TIMEOUT(standsAt(watcher, 512, 0, 1), 20000);
    QVERIFY(m_server->output().contains("Evacuation [North] : Evacuation Finished"));
    QVERIFY(m_server->output().contains("Evacuation-Complete"));

    // Stop: the output goes off and the evacuated lifts return to service.
    watcher.send("CAMPUS STOPEVAC\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(watcher.count(QStringLiteral("SETIO 7 0")) == 2, 20000);
    QTRY_VERIFY(other.count(QStringLiteral("SETIO 7 0")) == 2);
    QTRY_VERIFY_WITH_TIMEOUT(hasStatus(watcher, 256, 0) && hasStatus(watcher, 257, 0), 20000);
    QVERIFY(m_server->output().contains("Evacuation-Stop-Request "));
    QVERIFY(m_server->output().contains("Evacuation [North] : KOB:1 VKT:A evacuation is stopped"));

    // A group name that does not exist starts nothing: the reply to the next
    // line comes without a SETIO before it.
    watcher.lines.clear();
    watcher.send("CAMPUS STARTEVACEMERGENCYPOWER Nowhere\r\nMODEM\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(watcher.count(QStringLiteral("MODEM NOT_ALLOWED")) == 1, 20000);
    QVERIFY(m_server->output().contains("Evacuation-Start-Request with Emergency-Power Nowhere"));
    QCOMPARE(watcher.count(QStringLiteral("SETIO 7 0")), 0);
}

QTEST_GUILESS_MAIN(tst_EvacuationE2E)
#include "tst_EvacuationE2E.moc"
