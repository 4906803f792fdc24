/*
 * Runs the campus model, TCampusScan, inside a real TTcpDaemon with loopback TCP clients, a fake
 * bus kernel, a fake daemon window and the FakeDatabase defined here. start writes CampusXml, or a
 * variant of it, to the daemon's tmp folder, and starting the server loads it into a tree of
 * CampusNode objects. Tests then post bus records through the kernel or send CAMPUS commands from
 * a LineClient, and check the nodes, the lines clients receive, the kernel's recorded jobs and the
 * database calls. The campus clock and alive timer are driven by hand through m_now and
 * AliveTimer, and sync marks when earlier lines to a client have arrived.
 */
#include <QtTest>

#include "BusRecordBuilder.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

#include "FakeBusKernel.h"
#include "FakeDaemonWindow.h"
#include "platform/buscore/buscore.h"
#include "server/storage/ServerDatabase.h"
#include "server/campus/TCampusScan.h"
#include "server/service/TTcpDaemon.h"
#include "server/service/TTcpSrvClient.h"
#include "tests/support/LineClient.h"

using namespace server;

using BusRecordBuilder::bytes;
using BusRecordBuilder::record;

namespace {

// Records each write as a text line in calls and returns fixed answers; tests turn connected off
// to check what the campus skips without a connection.
class FakeDatabase : public ServerDatabase
{
public:
    bool connected = true;
    QStringList calls;
    // Handed out by the next CollectDueActions call, as the scheduler test sets them.
    ActionVarList dueVars;
    QList<ActionLine> dueActions;

    void Connect(const QString&, const QString&, const QString&, int) override {}
    void Disconnect() override {}
    bool Connected() const override { return connected; }
    void SetBusId(int) override {}
    void EnsureLiftRow(int lli, const QString& name, const QString& neuronId) override
    {
        calls << QStringLiteral("EnsureLiftRow %1 '%2' %3").arg(lli).arg(name, neuronId);
    }
    void StoreEvent(int lli, int eventId, const QDateTime&, const QString& data, bool sendMail,
                    ActionVarList* varList) override
    {
        calls << QStringLiteral("StoreEvent %1 %2 %3 %4 %5")
                     .arg(lli)
                     .arg(eventId)
                     .arg(data)
                     .arg(sendMail)
                     .arg(bool(varList));
    }
    void StoreErrorEntry(int lli, int errorNumber, const QDateTime& time, const QString& data,
                         ActionVarList* varList) override
    {
        calls << QStringLiteral("StoreErrorEntry %1 %2 %3 %4")
                     .arg(lli)
                     .arg(errorNumber)
                     .arg(time.toString(Qt::ISODate), data);
        // Error number 146 makes this add variable 1048576 + 512 = 1049088 with value 1, which
        // errorScanEntries expects to see set and broadcast at the file's end.
        if (varList && errorNumber == 146)
            varList->append({1048576 + 512, 1});
    }
    int ReadAllVars(QStringList& ids, QStringList& values) override
    {
        // Two variables that a connected database adds as CAMPUS VAR lines after START_RECV_BRIEF;
        // this is why that reply has 15 lines when connected and 13 without.
        ids << QStringLiteral("3") << QStringLiteral("1048577");
        values << QStringLiteral("1") << QStringLiteral("0");
        return 2;
    }
    VarAction SetVarAndGetAction(int id, int value) override
    {
        calls << QStringLiteral("SetVarAndGetAction %1 %2").arg(id).arg(value);
        VarAction action;
        action.changed = true; // the variable's row exists
        return action;
    }
    QString GetActionItemMsg(int id) override
    {
        calls << QStringLiteral("GetActionItemMsg %1").arg(id);
        return {};
    }
    int CollectDueActions(ActionVarList& vars, QList<ActionLine>& actions) override
    {
        calls << QStringLiteral("CollectDueActions");
        vars = dueVars;
        actions = dueActions;
        return int(vars.size() + actions.size());
    }
    // Only event 17 has a name, which shows up in the lift log line of controllerEvents.
    QString GetEventName(int id) const override { return id == 17 ? QStringLiteral("Door fault") : QString(); }

    // Calls whose text begins with prefix, matched as a regular expression anchored at the start.
    QStringList starting(const QString& prefix) const { return calls.filter(QRegularExpression('^' + prefix)); }
};

// floor, direction, status, emergency bit
QByteArray brief(int lli, int floor, int dir = 0, int status = 0, bool emergency = false, int b16 = 0)
{
    // dir << 6 places the direction in the top bits of the first byte; b16 is the third byte,
    // whose bits the tree keeps without sending a line.
    return record(25, quint32(lli), 201, bytes({dir << 6, floor, b16, 0, status, emergency ? 0x08 : 0}));
}

// The load source for most tests. With LLI = KOB * 256 + VKT-Nr and groups at KOB * 256 + 0x10, it
// yields group 272 with lifts 256, 257 and 1282, single 512, foreign lift 768 and escalator 1024.
// The second GROUP repeats the first's neuron id, and the SINGLELIFT without KOB is dropped.
const char CampusXml[] =
    "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\"?>\r\n"
    "<CAMPUS created=\"05.03.2024 14:07:09\">\r\n"
    "  <GROUP NeuronId=\"0100A3C4D501\" KOB=\"1\" GroupMembers=\"2\" KOFloor=\"3\" Anlage-Text=\"T&N\" "
    "Auftrag-Text=\"\" FriendlyName=\"Group (T&N)\">\r\n"
    "    <FLOOR Nr=\"0\" EAZText=\"00\" RelPos=\"0\" RufeProg=\"1\" DoorProg=\"1\" />\r\n"
    "    <GROUPLIFT NeuronId=\"0100A3C4D510\" KOB=\"1\" VKT-Nr=\"0\" DoorCount=\"1\" KOFloor=\"3\" GroupOffset=\"0\" "
    "Anlage-Text=\"\" Auftrag-Text=\"\" FriendlyName=\"VKT-A\" />\r\n"
    "    <GROUPLIFT NeuronId=\"0100A3C4D511\" KOB=\"1\" VKT-Nr=\"1\" DoorCount=\"1\" KOFloor=\"1\" GroupOffset=\"2\" "
    "Anlage-Text=\"\" Auftrag-Text=\"\" FriendlyName=\"VKT-B\" />\r\n"
    "  </GROUP>\r\n"
    "  <GROUP NeuronId=\"0100A3C4D501\" KOB=\"5\" FriendlyName=\"Second\">\r\n"
    "    <GROUPLIFT NeuronId=\"0500000000C2\" KOB=\"5\" VKT-Nr=\"2\" GroupOffset=\"0\" FriendlyName=\"VKT-C\" />\r\n"
    "  </GROUP>\r\n"
    "  <SINGLELIFT NeuronId=\"0200B4C5E601\" KOB=\"2\" VKT-Nr=\"0\" FriendlyName=\"VKT-A\" />\r\n"
    "  <SINGLELIFT FOREIGNTYPE=\"GENERIC\" KOB=\"3\" VKT-Nr=\"0\" FriendlyName=\"F.LIFT-3\">\r\n"
    "    <FLOOR Nr=\"0\" EAZText=\" E\" RelPos=\"0\" />\r\n"
    "    <FLOOR Nr=\"1\" EAZText=\" 1\" RelPos=\"3000\" />\r\n"
    "    <FLOOR Nr=\"70\" EAZText=\"xx\" RelPos=\"9\" />\r\n"
    "  </SINGLELIFT>\r\n"
    "  <SINGLELIFT NeuronId=\"0900000000AA\" VKT-Nr=\"0\" FriendlyName=\"no coupler\" />\r\n"
    "  <ESCALATOR KOB=\"4\" FriendlyName=\"ESC-4\" />\r\n"
    "</CAMPUS>\r\n";

// An error file: header, then the ring of entries (entry i in slot i mod 100).
QByteArray errorFile(const QList<QPair<int, QByteArray>>& entries)
{
    // Entry i goes to slot i; every entry shares the time 3600000 ms and date 0x0102, and only the
    // number and the data differ.
    QByteArray header(24, '\0');
    qToLittleEndian(quint16(0xA501), header.data() + 2);
    qToLittleEndian(quint16(0x100B), header.data() + 12);
    QByteArray block(2016, '\0');
    qToLittleEndian(quint16(0xA501), block.data());
    qToLittleEndian(quint16(entries.size()), block.data() + 8);
    for (int i = 0; i < entries.size(); ++i) {
        char* slot = block.data() + 16 + 20 * i;
        qToLittleEndian(quint32(3600000), slot);
        qToLittleEndian(quint16(0x0102), slot + 4);
        qToLittleEndian(quint16(entries[i].first), slot + 6);
        memcpy(slot + 8, entries[i].second.constData(), 4);
    }
    return header + block;
}

} // namespace

// The campus model inside the real service, on loopback clients and a fake kernel.
class tst_TCampusScan : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadBuildsTheNodes();
    void loadWithoutDatabaseWritesNoRows();
    void findNodeAfterChanges();
    void getXmlSendsTheFile();
    void badNumberKeepsTheNodesSoFar();
    void startRecvBrief_data();
    void startRecvBrief();
    void briefLines();
    void statusChangeIsStoredAndLogged();
    void emergencyCall_data();
    void emergencyCall();
    void controllerEvents();
    void liveness();
    void scheduler();
    void specialModeDebugAndDestinationLines();
    void escalatorAndGroupMode();
    void errorScanEntries();
    void leavingClientCancelsOnlyItsPart();
    void invalidateScansAgain();
    void clearStopsThePolling();

private:
    void start(const QByteArray& xml = CampusXml);
    std::unique_ptr<LineClient> connectClient();
    void post(const QByteArray& rec) { m_kernel->post(KNL_MSG_BUSMESSAGE, 0, rec); }
    TCampusScan* campus() const { return m_daemon->Campus(); }
    // Everything sent before has arrived once this line has.
    void sync(LineClient* client);

    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<FakeBusKernel> m_kernel;
    std::unique_ptr<FakeDaemonWindow> m_window;
    std::unique_ptr<FakeDatabase> m_db;
    std::unique_ptr<TTcpDaemon> m_daemon;
    CampusOptions m_options;
    qint64 m_now = 0;
};

void tst_TCampusScan::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    m_kernel = std::make_unique<FakeBusKernel>();
    m_window = std::make_unique<FakeDaemonWindow>();
    m_db = std::make_unique<FakeDatabase>();
    m_options = CampusOptions();
    m_options.programFolder = m_tmp->filePath(QStringLiteral("bin"));
    QDir().mkpath(m_options.programFolder);
    m_now = 30000;

    TTcpDaemon::Setup setup;
    // Port 0 lets the system choose a port; listeningPort tells the clients where to connect.
    setup.port = QStringLiteral("0");
    setup.tmpFolder = m_tmp->filePath(QStringLiteral("tmp"));
    m_daemon = std::make_unique<TTcpDaemon>(setup, m_kernel.get(), m_window.get());
    DaemonTimings timings;
    // Tiny ready delays and a sleeper that returns at once keep StartServer's wait short.
    timings.readyDelayMs = 1;
    timings.readyDelayNoComPortMs = 1;
    m_daemon->setTimings(timings);
    m_daemon->setSleeper([](int) {});
    m_daemon->setBindAddress(QHostAddress::LocalHost);
    m_daemon->setDatabase(m_db.get());
    // The campus reads time only from m_now, so alive and event times are set by the test,
    // starting at 30 s.
    campus()->SetClock([this] { return m_now; });
    campus()->SetSleeper([](int) {});
    campus()->SetTimerInterval(3600000); // the tests tick the timer themselves
    TCampusBusScan::Settings fast;
    fast.startIntervalMs = 5;
    fast.loopIntervalMs = 5;
    fast.passPauseMs = 1;
    // Fast bus-scan waits for the tests that start a scan through INVALIDATEXML or GETXML.
    campus()->SetBusScanTimings(fast);
    // Error-file requests are repeated after 20 ms, so unanswered lifts are given up quickly.
    campus()->SetErrScanInterval(20);
}

void tst_TCampusScan::cleanup()
{
    if (QTest::currentTestFailed())
        qWarning().noquote() << "server log:\n" << m_window->serverLog.join('\n');
    // The daemon goes first because it was handed raw pointers to the database, window and kernel.
    m_daemon.reset();
    m_db.reset();
    m_window.reset();
    m_kernel.reset();
}

void tst_TCampusScan::start(const QByteArray& xml)
{
    campus()->SetOptions(m_options);
    // An empty xml skips the write, so the daemon starts without a campus file from this call.
    if (!xml.isEmpty()) {
        QFile file(m_daemon->TmpFolder() + QStringLiteral("campus.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }
    m_daemon->StartServer();
    QTRY_VERIFY(m_daemon->Ready());
}

std::unique_ptr<LineClient> tst_TCampusScan::connectClient()
{
    return LineClient::connectCounted(m_daemon->listeningPort(), [this] { return m_daemon->clients().size(); });
}

void tst_TCampusScan::sync(LineClient* client)
{
    // The serial is static, so each sync line is unique across the whole run and a line from one
    // sync never satisfies another.
    static int serial = 0;
    const QString line = QStringLiteral("CAMPUS VAR 0 %1").arg(++serial);
    // With a null client the line reaches the connected client, which the wait below relies on; it
    // is then removed so it never appears in later comparisons.
    campus()->SendVar(nullptr, 0, serial);
    QTRY_VERIFY(client->lines.contains(line));
    client->lines.removeAll(line);
}

void tst_TCampusScan::loadBuildsTheNodes()
{
    // campus.ini in the program folder names nodes by hex LLI section: [0200] is single 512 and
    // [0110] is group 272, whose empty Name still replaces the XML name.
    QFile ini(m_options.programFolder + QStringLiteral("/campus.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[0200]\r\nName=Annex South\r\n[0110]\r\nName=\r\n");
    ini.close();
    start();

    const auto& nodes = campus()->Nodes();
    QCOMPARE(nodes.size(), size_t(4));
    const CampusNode* group = nodes[0].get();
    QCOMPARE(group->Kind, int(CampusNode::Group));
    QCOMPARE(group->Lli, 272);
    QCOMPARE(group->Name, QString()); // campus.ini names it, even empty
    QCOMPARE(group->AliveSeconds, 20);
    QCOMPARE(group->SpecialMode, -1);
    // The second GROUP of the same neuron id is left out; its lifts join the first.
    QCOMPARE(group->Children.size(), size_t(3));
    QCOMPARE(group->Children[1]->Lli, 257);
    QCOMPARE(group->Children[1]->GroupOffset, 2);
    QCOMPARE(group->Children[1]->AliveSeconds, 0);
    // 1282 comes from the second GROUP (KOB 5, VKT-Nr 2) and hangs under the first group.
    QCOMPARE(group->Children[2]->Lli, 1282);
    QVERIFY(m_window->serverLogHas(QStringLiteral("NeuronID 0100A3C4D501 already in List")));

    const CampusNode* single = campus()->FindNode(512);
    QCOMPARE(single->Name, QStringLiteral("Annex South"));
    QCOMPARE(single->SpecialMode, -1);
    const CampusNode* foreign = campus()->FindNode(768);
    QVERIFY(foreign->IsForeign);
    QCOMPARE(foreign->Kind, int(CampusNode::SingleLift));
    // A foreign lift without a NeuronId attribute gets twelve zeros, while the escalator's id
    // stays empty.
    QCOMPARE(foreign->NeuronId, QStringLiteral("000000000000"));
    QCOMPARE(foreign->SpecialMode, 0);
    // Floor positions are indexed by floor number and taken from RelPos.
    QCOMPARE(foreign->FloorPos[1], qint64(3000));
    QCOMPARE(foreign->Name, QStringLiteral("F.LIFT-3"));
    const CampusNode* escalator = campus()->FindNode(1024);
    QCOMPARE(escalator->Kind, int(CampusNode::Escalator));
    QVERIFY(escalator->NeuronId.isEmpty());
    QVERIFY(!campus()->FindNode(9 * 256)); // no KOB: left out

    // Group 272 gets jobs 32 and 36, lifts 256 and 512 get 25 and 32, the foreign lift 768 only
    // 25, and the escalator 103.
    for (const char* job : {"272 32 2", "272 36 2", "256 25 0", "256 32 0", "1282 32 0", "512 25 0", "512 32 0",
                            "768 25 0", "1024 103 0"})
        QVERIFY2(m_kernel->calls.contains(QStringLiteral("startZarnJob %1 ").arg(QLatin1String(job))), job);
    QVERIFY(!m_kernel->calls.contains(QStringLiteral("startZarnJob 768 32 0 ")));

    // Rows are ensured only for nodes with a real neuron id, in tree order, and the name argument
    // is empty for each, even for 512, which campus.ini named.
    QCOMPARE(m_db->starting(QStringLiteral("EnsureLiftRow")),
             (QStringList{"EnsureLiftRow 272 '' 0100A3C4D501", "EnsureLiftRow 256 '' 0100A3C4D510",
                          "EnsureLiftRow 257 '' 0100A3C4D511", "EnsureLiftRow 1282 '' 0500000000C2",
                          "EnsureLiftRow 512 '' 0200B4C5E601"}));
    // CampusPage holds the file's 19 lines without their line ends.
    QCOMPARE(campus()->CampusPage().size(), 19);
    QCOMPARE(campus()->CampusPage().first(),
             QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\"?>"));
}

void tst_TCampusScan::loadWithoutDatabaseWritesNoRows()
{
    // Nodes are still built, but no database call is made, not even EnsureLiftRow.
    m_db->connected = false;
    start();
    QCOMPARE(campus()->Nodes().size(), size_t(4));
    QVERIFY(m_db->calls.isEmpty());
}

void tst_TCampusScan::findNodeAfterChanges()
{
    // a single lift with the identifier of a group lift: the first in tree order wins
    QByteArray xml(CampusXml);
    // Giving the coupler-less lift KOB 1 and VKT-Nr 0 puts it on LLI 256, clashing with group lift
    // VKT-A, and adds a fifth top node.
    xml.replace("<SINGLELIFT NeuronId=\"0900000000AA\" VKT-Nr=\"0\"",
                "<SINGLELIFT NeuronId=\"0900000000AA\" KOB=\"1\" VKT-Nr=\"0\"");
    start(xml);
    QCOMPARE(campus()->Nodes().size(), size_t(5));
    QCOMPARE(campus()->FindNode(256)->Kind, int(CampusNode::GroupLift));
    QCOMPARE(campus()->FindNode(256)->Name, QStringLiteral("VKT-A"));
    // 1282 came from the second GROUP, yet its parent is the first.
    QCOMPARE(campus()->FindNode(1282)->Parent, campus()->Nodes()[0].get());

    campus()->Clear();
    QVERIFY(!campus()->FindNode(256));
    QVERIFY(!campus()->FindNode(512));

    // loaded again from a file without the group
    QByteArray single(CampusXml);
    // Removes everything from the first GROUP up to the first SINGLELIFT, so both groups go.
    single.remove(single.indexOf("  <GROUP "), single.indexOf("  <SINGLELIFT") - single.indexOf("  <GROUP "));
    QFile file(m_daemon->TmpFolder() + QStringLiteral("other.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(single);
    file.close();
    // Load replaces the tree: 256 is gone and 512 becomes the first top node.
    campus()->Load(file.fileName());
    QVERIFY(!campus()->FindNode(256));
    QCOMPARE(campus()->FindNode(512)->Name, QStringLiteral("VKT-A"));
    QCOMPARE(campus()->FindNode(512), campus()->Nodes()[0].get());
}

void tst_TCampusScan::getXmlSendsTheFile()
{
    start();
    auto client = connectClient();
    QVERIFY(client);
    client->send("CAMPUS GETXML\r\n");
    // The reply is "FILE CAMPUS.XML " followed by the file bytes as uppercase hex; 16 is the
    // length of that prefix.
    QTRY_COMPARE(client->starting(QStringLiteral("FILE CAMPUS.XML ")).size(), 1);
    const QString line = client->lines.last();
    QCOMPARE(QByteArray::fromHex(line.mid(16).toLatin1()), QByteArray(CampusXml));
    QCOMPARE(line.mid(16), line.mid(16).toUpper());
    // Once per request.
    client->send("CAMPUS GETXML\r\n");
    QTRY_COMPARE(client->starting(QStringLiteral("FILE CAMPUS.XML ")).size(), 2);
    // Serving the existing campus.xml starts no bus scan.
    QVERIFY(!campus()->BusScanRunning());
}

void tst_TCampusScan::badNumberKeepsTheNodesSoFar()
{
    QByteArray xml(CampusXml);
    // "B" fails the integer parse of VKT-Nr on the second GROUPLIFT; loading stops there, keeping
    // the group, its first lift and that lift's polling.
    xml.replace("VKT-Nr=\"1\"", "VKT-Nr=\"B\"");
    start(xml);
    QCOMPARE(campus()->Nodes().size(), size_t(1));
    QCOMPARE(campus()->Nodes()[0]->Children.size(), size_t(1));
    QVERIFY(m_window->serverLogHas(QStringLiteral("'B' is not a valid integer value")));
    QVERIFY(m_kernel->calls.contains(QStringLiteral("startZarnJob 256 25 0 ")));
}

void tst_TCampusScan::startRecvBrief_data()
{
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QString>("singleLiveness");
    // With 30 s on the clock, a time-out of 10 already reports the single, the foreign lift and
    // the escalator as not alive, while 20 does not.
    QTest::newRow("time-out below 20") << 10 << "CAMPUS NOTALIVE 0200B4C5E601 512";
    QTest::newRow("time-out 20") << 20 << "CAMPUS ALIVE 0200B4C5E601 512";
}

void tst_TCampusScan::startRecvBrief()
{
    QFETCH(int, timeout);
    QFETCH(QString, singleLiveness);
    m_options.aliveTimeout = timeout;
    start();
    auto client = connectClient();
    QVERIFY(client);
    client->send("CAMPUS START_RECV_BRIEF\r\n");
    // Per lift a BRIEF and a liveness line (five lifts), the escalator's state and liveness, a
    // CUSBRIEF for the foreign lift whose special mode is 0, and the database's two variables: 15
    // lines.
    QTRY_COMPARE(client->lines.size(), 15);
    // Floors in BRIEF lines include the lift's GroupOffset, so 257, with offset 2, starts at floor
    // 2.
    QCOMPARE(client->lines, (QStringList{
                                "CAMPUS BRIEF 0100A3C4D510 256 0 0 0",
                                "CAMPUS ALIVE 0100A3C4D510 256",
                                "CAMPUS BRIEF 0100A3C4D511 257 0 2 0",
                                "CAMPUS ALIVE 0100A3C4D511 257",
                                "CAMPUS BRIEF 0500000000C2 1282 0 0 0",
                                "CAMPUS ALIVE 0500000000C2 1282",
                                "CAMPUS BRIEF 0200B4C5E601 512 0 0 0",
                                singleLiveness,
                                "CAMPUS BRIEF 000000000000 768 0 0 0",
                                QStringLiteral("CAMPUS %1 000000000000 768").arg(timeout < 20 ? "NOTALIVE" : "ALIVE"),
                                "CAMPUS ESCALATOR 1024 OK STOP",
                                QStringLiteral("CAMPUS %1  1024").arg(timeout < 20 ? "NOTALIVE" : "ALIVE"),
                                "CAMPUS CUSBRIEF 000000000000 768 0 0 0",
                                "CAMPUS VAR 3 1",
                                "CAMPUS VAR 1048577 0",
                            }));
    // BriefClients counts distinct clients on a node.
    QCOMPARE(campus()->FindNode(512)->BriefClients, 1);
    // Again from a client already on the list: everything once more, still one client.
    client->lines.clear();
    client->send("CAMPUS START_RECV_BRIEF\r\n");
    QTRY_COMPARE(client->lines.size(), 15);
    QCOMPARE(campus()->FindNode(512)->BriefClients, 1);
    client->send("CAMPUS STOP_RECV_BRIEF\r\n");
    QTRY_COMPARE(campus()->FindNode(512)->BriefClients, 0);
}

void tst_TCampusScan::briefLines()
{
    start();
    auto client = connectClient();
    client->send("CAMPUS START_RECV_BRIEF\r\n");
    QTRY_COMPARE(client->lines.size(), 15);
    client->lines.clear();

    // Floor 3 plus 257's GroupOffset 2 is reported as floor 5, with direction 1 last.
    post(brief(257, 3, 1));
    QTRY_COMPARE(client->lines.size(), 2);
    QCOMPARE(client->lines, (QStringList{"CAMPUS BRIEF 0100A3C4D511 257 0 5 1", "CAMPUS ALIVE 0100A3C4D511 257"}));
    post(brief(257, 3, 1));                 // nothing changed
    // Only the 0x60 bits of the third byte differ; they set BriefBit16_5 on the node but send
    // nothing.
    post(brief(257, 3, 1, 0, false, 0x60)); // only bits kept for the tree
    post(brief(513, 1));                    // not in the campus
    post(brief(512, 0, 0, 0, false, 0));    // the same as the start state
    post(brief(512, 4));
    // Only 512's move to floor 4 sends lines, four in total.
    QTRY_COMPARE(client->lines.size(), 4);
    QCOMPARE(client->lines.mid(2),
             (QStringList{"CAMPUS BRIEF 0200B4C5E601 512 0 4 0", "CAMPUS ALIVE 0200B4C5E601 512"}));
    QCOMPARE(campus()->FindNode(512)->StatusText, QStringLiteral("0 Normal"));
    // Each brief stamps LastTick with the campus clock.
    QCOMPARE(campus()->FindNode(512)->LastTick, m_now);
    QVERIFY(campus()->FindNode(257)->BriefBit16_5);
    // Parking shows in the sum: a new BRIEF, whose status word stays 0.
    post(record(25, 512, 201, bytes({0, 4, 0, 0x02, 0, 0})));
    QTRY_COMPARE(client->lines.size(), 6);
    QCOMPARE(client->lines[4], QStringLiteral("CAMPUS BRIEF 0200B4C5E601 512 0 4 0"));
    QCOMPARE(campus()->FindNode(512)->StatusText, QStringLiteral("16 Parking"));
}

void tst_TCampusScan::statusChangeIsStoredAndLogged()
{
    // With SMTP enabled, the stored event asks for mail, the 1 in the StoreEvent line.
    m_options.smtpEnabled = true;
    start();
    const QString logs = m_tmp->filePath(QStringLiteral("logs/"));
    QDir().mkpath(logs);
    // Per-lift log files go to this folder, named after the neuron id.
    campus()->SetLiftLogPath(logs);
    post(brief(512, 5, 0, 3));
    QTRY_COMPARE(m_db->starting(QStringLiteral("StoreEvent")).size(), 1);
    // Status 3 is stored as event 1027 (1024 + 3) with floor 5 in the data and no variable list.
    QCOMPARE(m_db->starting(QStringLiteral("StoreEvent")).first(), QStringLiteral("StoreEvent 512 1027 00050000 1 0"));
    QVERIFY(campus()->FindNode(512)->EventText.endsWith(QStringLiteral(" 1027 00050000")));
    QFile log(logs + QStringLiteral("LOGF_0200B4C5E601.dat"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray line = log.readAll();
    // One fixed-width line of 76 bytes including CRLF.
    QCOMPARE(line.size(), 76);
    QVERIFY(line.startsWith("00000 00000 "));
    QVERIFY(line.contains(" 1027 "));
    QVERIFY(line.endsWith(" 05 000 00 00\r\n"));

    // Without a database connection the change is neither stored nor logged.
    m_db->connected = false;
    post(brief(512, 5, 0, 4));
    // The node's Status still updates without a connection.
    QTRY_COMPARE(campus()->FindNode(512)->Status, 4);
    QCOMPARE(m_db->starting(QStringLiteral("StoreEvent")).size(), 1);
    // The log file keeps its single line.
    QCOMPARE(QFileInfo(log.fileName()).size(), 76);
}

void tst_TCampusScan::emergencyCall_data()
{
    // Columns: the global logic, a per-lift logic for 512 (0 sets none), whether detection is on,
    // the database connection, the emergency bit value that means a call, whether an EVENT line is
    // expected, and the polarity named in the server log.
    QTest::addColumn<int>("logic");
    QTest::addColumn<int>("liftLogic");
    QTest::addColumn<bool>("detection");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("bitWhenCalling");
    QTest::addColumn<bool>("event");
    QTest::addColumn<QString>("polarity");

    QTest::newRow("automatic, without database") << 0 << 0 << true << false << true << true << "positive";
    QTest::newRow("automatic, with database") << 0 << 0 << true << true << true << true << "positive";
    QTest::newRow("negative logic") << 2 << 0 << true << false << false << true << "negative";
    QTest::newRow("lift of its own negative logic") << 1 << 3 << true << false << false << true << "positive";
    QTest::newRow("lift ignored") << 0 << 2 << true << true << true << false << "positive";
    QTest::newRow("detection off") << 0 << 0 << false << true << true << false << "positive";
}

void tst_TCampusScan::emergencyCall()
{
    QFETCH(int, logic);
    QFETCH(int, liftLogic);
    QFETCH(bool, detection);
    QFETCH(bool, connected);
    QFETCH(bool, bitWhenCalling);
    QFETCH(bool, event);
    QFETCH(QString, polarity);
    m_options.emergencyCallLogic = logic;
    m_options.emergencyCall = detection;
    m_db->connected = connected;
    // A per-lift value for 512 decides for that lift: with 3 a cleared bit is the call, and with 2
    // no event is sent.
    if (liftLogic)
        campus()->SetEmergencyCallLogic({{512, liftLogic}});
    start();
    auto client = connectClient();
    client->send("CAMPUS START_RECV_BRIEF\r\n");
    // Two lines fewer without a database, because the VAR lines are missing.
    QTRY_COMPARE(client->lines.size(), connected ? 15 : 13);

    // The opposite bit first puts the lift into a no-call state, so the next record is a change to
    // calling.
    post(brief(512, 3, 0, 0, !bitWhenCalling)); // no call
    post(brief(512, 3, 0, 0, bitWhenCalling));  // the call
    QTRY_VERIFY(m_window->serverLogHas(QStringLiteral("Em.Call-Logic : ") + polarity));
    // EmergencyCall is set on the node in every row, even where no event follows.
    QTRY_COMPARE(campus()->FindNode(512)->EmergencyCall, true);
    sync(client.get());
    const QStringList events = client->starting(QStringLiteral("CAMPUS EVENT "));
    QCOMPARE(events.size(), event ? 1 : 0);
    if (event) {
        QVERIFY(events[0].startsWith(QStringLiteral("CAMPUS EVENT 0200B4C5E601 512 ")));
        QVERIFY(events[0].endsWith(QStringLiteral(" 2048 00030000")));
        // The fifth word is the time stamp, 23 characters long in the format shown.
        QCOMPARE(events[0].split(' ')[4].size(), 23); // dd.mm.yyyy-hh:nn:ss,zzz
    }
    // A row is stored only when an event is sent and the database is connected.
    QCOMPARE(m_db->starting(QStringLiteral("StoreEvent 512 2048 00030000")).size(), event && connected ? 1 : 0);
}

void tst_TCampusScan::controllerEvents()
{
    const QString all = m_tmp->filePath(QStringLiteral("all.log"));
    // One file for all lift logs, set before start.
    campus()->SetLiftLogFile(all);
    m_db->connected = false;
    start();
    auto client = connectClient();
    client->send("CAMPUS START_RECV_BRIEF\r\n");
    QTRY_COMPARE(client->lines.size(), 13);

    QByteArray payload = bytes({0, 17});
    QByteArray ms(4, '\0');
    qToLittleEndian(quint32(43200250), ms.data());
    // Two bytes with event number 17, the time of day as little-endian ms (43200250 gives
    // 12:00:00,250), then seven bytes, of which 01 03 0C FE become the event data.
    payload += ms + bytes({0x05, 0x03, 0x01, 0x03, 0x0C, 0xFE, 0x42});
    m_now = 31000;
    post(record(32, 256, 346, payload));
    // Message 346 adds an entry child to lift 256 and stamps the node with m_now.
    QTRY_COMPARE(campus()->FindNode(256)->Children.size(), size_t(1));
    const CampusNode* lift = campus()->FindNode(256);
    QVERIFY(lift->EventText.endsWith(QStringLiteral("-12:00:00,250 17 01030CFE")));
    QCOMPARE(lift->Children[0]->EventText, lift->EventText);
    QCOMPARE(lift->LastTick, qint64(31000));
    // The log file is written even without a database.
    QTRY_VERIFY(QFile::exists(all));
    // Without a database: no line, no row.
    sync(client.get());
    QVERIFY(client->starting(QStringLiteral("CAMPUS EVENT")).isEmpty());

    m_db->connected = true;
    post(record(32, 256, 346, payload));
    QTRY_COMPARE(client->starting(QStringLiteral("CAMPUS EVENT")).size(), 1);
    QCOMPARE(client->starting(QStringLiteral("CAMPUS EVENT")).first(),
             QStringLiteral("CAMPUS EVENT 0100A3C4D510 256 ") + lift->EventText);
    // Stored without a mail request, since SMTP is off here, and without a variable list.
    QCOMPARE(m_db->starting(QStringLiteral("StoreEvent")), QStringList{"StoreEvent 256 17 01030CFE 0 0"});
    QFile file(all);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The line starts with 0100 (256 in hex), 0017, the time 120000 and the payload bytes that
    // follow the time.
    QVERIFY(lines[0].startsWith("0100 0017 120000 0503"));
    QVERIFY(lines[1].contains(" Door fault")); // the name needs the database

    // Message 344 only stamps the node.
    m_now = 40000;
    post(record(32, 272, 344, bytes({0, 0})));
    QTRY_COMPARE(campus()->FindNode(272)->LastTick, qint64(40000));
    const auto& children = campus()->FindNode(272)->Children;
    // Message 344 adds no entry child.
    QVERIFY(
        std::none_of(children.cbegin(), children.cend(), [](const auto& c) { return c->Kind == CampusNode::Entry; }));
}

void tst_TCampusScan::liveness()
{
    m_options.aliveTimeout = 20;
    start();
    auto client = connectClient();
    client->send("CAMPUS START_RECV_BRIEF\r\n");
    QTRY_COMPARE(client->lines.size(), 15);
    client->lines.clear();

    // 30 s after the machine started, nothing heard: the group controller and
    // the group lifts cross the time-out; lifts that start at 20 s do not.
    m_now = 30000;
    // 256 is heard at 30 s, so of the group lifts only 257 and 1282 cross the 20 s time-out on
    // this tick.
    post(brief(256, 1));
    QTRY_COMPARE(client->lines.size(), 2);
    client->lines.clear();
    campus()->AliveTimer();
    sync(client.get());
    QCOMPARE(client->lines, (QStringList{"CAMPUS NOTALIVE 0100A3C4D511 257", "CAMPUS NOTALIVE 0500000000C2 1282"}));
    client->lines.clear();

    // 256 falls silent: at 19 s alive, at 20 s not, heard on the next tick: alive again.
    m_now = 49000;
    // At 49 s, 256 has been silent for 19 s and is still alive.
    campus()->AliveTimer();
    sync(client.get());
    QVERIFY(client->lines.isEmpty());
    m_now = 50000;
    // At 50 s the 20 s are reached and 256 is reported not alive.
    campus()->AliveTimer();
    sync(client.get());
    QCOMPARE(client->lines, QStringList{"CAMPUS NOTALIVE 0100A3C4D510 256"});
    post(brief(256, 1));
    QTRY_COMPARE(campus()->FindNode(256)->LastTick, qint64(50000));
    m_now = 51000;
    campus()->AliveTimer();
    sync(client.get());
    // The lines were not cleared after 50 s, so both crossings show; AliveSeconds is now 1, which
    // is 51 s minus the brief at 50 s.
    QCOMPARE(client->lines, (QStringList{"CAMPUS NOTALIVE 0100A3C4D510 256", "CAMPUS ALIVE 0100A3C4D510 256"}));
    QCOMPARE(campus()->FindNode(256)->AliveSeconds, 1);
    // Each crossing once.
    m_now = 52000;
    campus()->AliveTimer();
    sync(client.get());
    // 52 s brings no new line.
    QCOMPARE(client->lines.size(), 2);
}

void tst_TCampusScan::scheduler()
{
    // With schedRes 2, every second AliveTimer call collects due actions.
    m_options.schedRes = 2;
    m_db->dueVars = {{5, 1}};
    m_db->dueActions = {{9, QStringLiteral("P"), QStringLiteral("512")}};
    start();
    campus()->AliveTimer();
    QVERIFY(m_db->starting(QStringLiteral("CollectDueActions")).isEmpty());
    campus()->AliveTimer();
    QCOMPARE(m_db->starting(QStringLiteral("CollectDueActions")).size(), 1);
    // The due variable is written and the due action's message text is fetched.
    QCOMPARE(m_db->starting(QStringLiteral("SetVarAndGetAction")), QStringList{"SetVarAndGetAction 5 1"});
    QCOMPARE(m_db->starting(QStringLiteral("GetActionItemMsg")), QStringList{"GetActionItemMsg 9"});
    campus()->AliveTimer();
    campus()->AliveTimer();
    QCOMPARE(m_db->starting(QStringLiteral("CollectDueActions")).size(), 2);

    // With the modem allowed the scheduler rests unless told otherwise.
    m_daemon->setModemAllowed(true);
    for (int i = 0; i < 4; ++i)
        campus()->AliveTimer();
    QCOMPARE(m_db->starting(QStringLiteral("CollectDueActions")).size(), 2);
    m_options.schedModemEnable = true;
    campus()->SetOptions(m_options);
    campus()->AliveTimer();
    campus()->AliveTimer();
    // Once enabled, the next two ticks collect once more.
    QCOMPARE(m_db->starting(QStringLiteral("CollectDueActions")).size(), 3);
}

void tst_TCampusScan::specialModeDebugAndDestinationLines()
{
    start();
    auto client = connectClient();
    client->send("CAMPUS START_RECV_BRIEF\r\n");
    QTRY_COMPARE(client->lines.size(), 15);
    client->lines.clear();

    // KNL_MSG_MODULE payload: the LLI as 4 little-endian bytes, a 16-bit message id, then the
    // data.
    auto module = [&](int lli, quint16 id, const QByteArray& data) {
        QByteArray r(6, '\0');
        qToLittleEndian(quint32(lli), r.data());
        qToLittleEndian(id, r.data() + 4);
        m_kernel->post(KNL_MSG_MODULE, 0, r + data);
    };
    // Message 338: the last three bytes 8, 3 and 250 go out as a CUSBRIEF, and 8 becomes the
    // node's special mode.
    module(512, 338, bytes({0, 0, 0, 0, 8, 3, 250}));
    module(512, 338, bytes({0, 0, 0, 0, 8, 3, 250})); // unchanged
    module(514, 338, bytes({0, 0, 0, 0, 1, 0, 0}));   // not in the campus
    // Message 369 sends a DESTCALL_RESP line with its last two bytes.
    module(512, 369, bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 7}));
    // Message 140 carries debug text, and byte 5 matches the number of text bytes (3 here, 1
    // below). The newline produces a NEWLINE line whose hex text is a bracketed stamp with the
    // LLI, then "=>ok".
    module(512, 140, bytes({0, 0, 0, 0, 0, 3, 0, 0, 0, 0, '\n', 'o', 'k'}));
    QTRY_COMPARE(client->lines.size(), 3);
    QCOMPARE(client->lines[0], QStringLiteral("CAMPUS CUSBRIEF 0200B4C5E601 512 8 3 250"));
    QCOMPARE(client->lines[1], QStringLiteral("CAMPUS DESTCALL_RESP 2 7"));
    QVERIFY(client->lines[2].startsWith(QStringLiteral("CAMPUS DEBUGMSG 512 NEWLINE ")));
    const QByteArray text = QByteArray::fromHex(client->lines[2].section(' ', 4).toLatin1());
    QVERIFY2(text.startsWith('[') && text.endsWith(" LLI=0200]=>ok"), text.constData());
    module(512, 140, bytes({0, 0, 0, 0, 0, 1, 0, 0, 0, 0, '!'}));
    QTRY_COMPARE(client->lines.size(), 4);
    // 5B is "[", so this line also starts with the bracketed stamp, and its hex ends with the
    // bytes of "ok!".
    QVERIFY(client->lines[3].startsWith(QStringLiteral("CAMPUS DEBUGMSG 512 5B")));
    QVERIFY(client->lines[3].endsWith(QStringLiteral("6F6B21")));
    // A later special mode changes it again; START_RECV_BRIEF repeats it.
    QCOMPARE(campus()->FindNode(512)->SpecialMode, 8);
    client->lines.clear();
    client->send("CAMPUS START_RECV_BRIEF\r\n");
    // Two CUSBRIEF lines now: the foreign lift and 512 with mode 8.
    QTRY_COMPARE(client->starting(QStringLiteral("CAMPUS CUSBRIEF")).size(), 2);
}

void tst_TCampusScan::escalatorAndGroupMode()
{
    start();
    auto client = connectClient();
    client->send("CAMPUS START_RECV_BRIEF\r\n");
    QTRY_COMPARE(client->lines.size(), 15);
    client->lines.clear();

    QByteArray state(16, '\0');
    // A first state byte of 0x06 is shown as OK DRIVE UP.
    state[0] = 0x06;
    post(record(103, 1024, 370, state));
    QTRY_COMPARE(client->lines.size(), 2);
    QCOMPARE(client->lines, (QStringList{"CAMPUS ESCALATOR 1024 OK DRIVE UP", "CAMPUS ALIVE  1024"}));
    // A change at byte 5 alters StatusText, the 16 bytes in hex, but sends no client line, as the
    // count after sync shows.
    state[5] = 0x11;
    post(record(103, 1024, 370, state));
    QTRY_COMPARE(campus()->FindNode(1024)->StatusText, QStringLiteral("06000000001100000000000000000000"));
    sync(client.get());
    QCOMPARE(client->lines.size(), 2);

    // Message 312 on group 272 sets Status from the fourth byte, with the text "1 Up-Peak".
    post(record(36, 272, 312, bytes({0, 0, 0, 1})));
    QTRY_COMPARE(campus()->FindNode(272)->StatusText, QStringLiteral("1 Up-Peak"));
    QCOMPARE(campus()->FindNode(272)->Status, 1);
}

void tst_TCampusScan::errorScanEntries()
{
    start();
    auto client = connectClient();
    client->send("CAMPUS START_RECV_BRIEF\r\n");
    // "<lli> FETCHERRORS" asks one lift for its error file with job 2.
    client->send("512 FETCHERRORS\r\n");
    QTRY_VERIFY(m_kernel->calls.contains(QStringLiteral("startZarnJob 512 2 0 ")));
    QVERIFY(campus()->ErrScanRunning());
    QFile file(m_daemon->TmpFolder() + QStringLiteral("errpub.dat"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(errorFile({{17, bytes({1, 2, 3, 4})}, {146, bytes({0x11, 0, 0, 0})}}));
    file.close();
    // The fetch result for 512 is job 2 with message 1; the campus then reads errpub.dat from its
    // tmp folder.
    QByteArray result = record(2, 512, 1, QByteArray(2, '\0'));
    post(result);
    QTRY_COMPARE(client->starting(QStringLiteral("CAMPUS FETCHERRORS DONE")).size(), 1);
    const CampusNode* lift = campus()->FindNode(512);
    QVERIFY(lift->HasErrors);
    QCOMPARE(lift->Children.size(), size_t(2));
    // 3600000 ms gives the 01:00:00,000 time, followed by number 17 and its data in hex.
    QVERIFY(lift->Children[0]->EventText.endsWith(QStringLiteral(" 01:00:00,000 17 01020304")));
    QCOMPARE(m_db->starting(QStringLiteral("StoreErrorEntry")).size(), 2);
    // The signal variable the entries set is set and reported at the file's end.
    QCOMPARE(m_db->starting(QStringLiteral("SetVarAndGetAction")), QStringList{"SetVarAndGetAction 1049088 1"});
    QVERIFY(client->lines.contains(QStringLiteral("CAMPUS VAR 1049088 1")));
    QVERIFY(!campus()->ErrScanRunning());

    client->send("CAMPUS CLEARERRORS\r\n");
    // CLEARERRORS removes the entry children and the HasErrors flag.
    QTRY_COMPARE(campus()->FindNode(512)->Children.size(), size_t(0));
    QVERIFY(!campus()->FindNode(512)->HasErrors);
    // A foreign lift has no error file.
    client->send("768 FETCHERRORS\r\nCAMPUS GETXML\r\n");
    // The XML reply comes after the FETCHERRORS on the same line was handled, so the scan state
    // can be checked then.
    QTRY_COMPARE(client->starting(QStringLiteral("FILE CAMPUS.XML")).size(), 1);
    QVERIFY(!campus()->ErrScanRunning());
}

void tst_TCampusScan::leavingClientCancelsOnlyItsPart()
{
    // 300 ms per unanswered request keeps the scan running while the second client joins.
    campus()->SetErrScanInterval(300);
    start();
    auto first = connectClient();
    auto second = connectClient();
    first->send("CAMPUS FETCHERRORS\r\n");
    QTRY_VERIFY(campus()->ErrScanRunning());
    // GETXML marks the point by which the second FETCHERRORS has been handled.
    second->send("CAMPUS FETCHERRORS\r\nCAMPUS GETXML\r\n");
    QTRY_COMPARE(second->starting(QStringLiteral("FILE CAMPUS.XML")).size(), 1);
    QVERIFY(campus()->ErrScanRunning());
    // The first client leaves, and the scan goes on for the second.
    first->socket.abort();
    QTRY_COMPARE(m_daemon->clients().size(), 1);
    // The lifts never answer: three requests each, then the end.
    QTRY_COMPARE_WITH_TIMEOUT(second->starting(QStringLiteral("CAMPUS FETCHERRORS DONE")).size(), 1, 10000);
    int requests = 0;
    // Counts job-2 requests over all lifts, each lift asked three times.
    for (const QString& call : m_kernel->calls)
        requests += call.startsWith(QStringLiteral("startZarnJob")) && call.section(' ', 2, 2) == QLatin1String("2");
    QCOMPARE(requests, 4 * 3); // lifts 256, 257, 1282, 512

    // The last one waiting leaves: the scan stops, nobody is told.
    second->send("CAMPUS FETCHERRORS\r\n");
    QTRY_VERIFY(campus()->ErrScanRunning());
    second->socket.abort();
    QTRY_VERIFY(!campus()->ErrScanRunning());
}

void tst_TCampusScan::invalidateScansAgain()
{
    // One coupler, no repeat and no delay keep the new bus scan short.
    m_options.scanMaxKob = 1;
    m_options.scanRepeat = 0;
    m_options.delayedScan = 0;
    start();
    auto client = connectClient();
    // INVALIDATEXML starts a bus scan whose messages reach the client as CAMPUS MSG lines.
    client->send("CAMPUS INVALIDATEXML\r\n");
    QTRY_VERIFY(client->lines.contains(QStringLiteral("CAMPUS MSG Campus-Scan completed")));
    const QString file = m_daemon->TmpFolder() + QStringLiteral("campus.xml");
    QCOMPARE(client->lines.first(), QStringLiteral("CAMPUS MSG Try to create ") + file);
    QVERIFY(client->lines.contains(QStringLiteral("CAMPUS MSG Scan finished, no modules found.")));
    QVERIFY(!QFile::exists(file));
    // With nothing found, no file is written and the tree is left empty.
    QVERIFY(campus()->Nodes().empty());
    QVERIFY(!campus()->BusScanRunning());
    QVERIFY(client->starting(QStringLiteral("FILE")).isEmpty());
    // A client that asks meanwhile waits in the list; another scan starts for it.
    client->send("CAMPUS GETXML\r\n");
    QTRY_VERIFY(campus()->BusScanRunning());
}

void tst_TCampusScan::clearStopsThePolling()
{
    start();
    // Only calls made while stopping remain to be checked.
    m_kernel->calls.clear();
    m_daemon->StopServer();
    // StopServer clears both the tree and the stored page.
    QVERIFY(campus()->Nodes().empty());
    QVERIFY(campus()->CampusPage().isEmpty());
    // Each stop job is one above a job started at load (32 to 33, 36 to 37, 25 to 26, 103 to 104);
    // the foreign lift gets a bus message instead and no job 33.
    const QStringList expected{"startZarnJob 272 33 2 ",  "startZarnJob 272 37 2 ",
                               "startZarnJob 256 26 0 ",  "startZarnJob 256 33 0 ",
                               "startZarnJob 512 26 0 ",  "startZarnJob 512 33 0 ",
                               "startZarnJob 768 26 0 ",  "sendZarnMessage 768 0 e0010000000000000000",
                               "startZarnJob 1024 104 0 "};
    for (const QString& call : expected)
        QVERIFY2(m_kernel->calls.contains(call), qPrintable(call));
    QVERIFY(!m_kernel->calls.contains(QStringLiteral("startZarnJob 768 33 0 ")));
}

QTEST_GUILESS_MAIN(tst_TCampusScan)
#include "tst_TCampusScan.moc"
