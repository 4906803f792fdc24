/*
 * End-to-end tests that start the server process for each test function, connect plain TCP line
 * clients and check what the server sends back and what it records in the bus journal. init writes
 * the settings and a campus.xml under the settings folder's tmp/<port> directory but does not
 * start listening, so a test can first rewrite the simulation files. Each test then calls
 * startListening, subscribes with "<id> MON ... START" lines and waits on the received lines with
 * QTRY_* macros. journalHas checks which kernel jobs and messages the server issued, and cleanup
 * stops the server and dumps its output when a test failed.
 */
#include <QtTest>

#include <memory>

#include "tests/support/ServerProcess.h"

namespace {

// The demo campus as the server's campus model loads it, so that its
// per-node polling (escalators, group modes) runs from the first second.
const char* const campusXml = R"xml(<?xml version="1.0" standalone="yes" encoding="ISO-8859-1"?>
<CAMPUS created="01.03.2024 10:00:00">
  <GROUP NeuronId="0100A3C4D501" KOB="1" GroupMembers="4" KOFloor="11" Anlage-Text="Tower North" Auftrag-Text="ORD-2024-0815" FriendlyName="Group (Tower North)">
    <GROUPLIFT NeuronId="0100A3C4D510" KOB="1" VKT-Nr="0" DoorCount="2" KOFloor="11" GroupOffset="0" Anlage-Text="Tower North A" Auftrag-Text="ORD-2024-0815-A" FriendlyName="VKT-A" />
    <GROUPLIFT NeuronId="0100A3C4D511" KOB="1" VKT-Nr="1" DoorCount="1" KOFloor="11" GroupOffset="0" Anlage-Text="Tower North B" Auftrag-Text="ORD-2024-0815-B" FriendlyName="VKT-B" />
    <GROUPLIFT NeuronId="0100A3C4D512" KOB="1" VKT-Nr="2" DoorCount="1" KOFloor="11" GroupOffset="0" Anlage-Text="Tower North C" Auftrag-Text="ORD-2024-0815-C" FriendlyName="VKT-C" />
    <GROUPLIFT NeuronId="0100A3C4D513" KOB="1" VKT-Nr="3" DoorCount="1" KOFloor="11" GroupOffset="0" Anlage-Text="Tower North D" Auftrag-Text="ORD-2024-0815-D" FriendlyName="VKT-D" />
  </GROUP>
  <SINGLELIFT NeuronId="0200B4C5E601" KOB="2" VKT-Nr="0" DoorCount="1" KOFloor="7" Anlage-Text="Annex South" Auftrag-Text="ORD-2019-0412" FriendlyName="VKT-A" />
  <SINGLELIFT FOREIGNTYPE="GENERIC" KOB="3" VKT-Nr="0" DoorCount="1" KOFloor="5" Anlage-Text="Car park" Auftrag-Text="GEN-0007" FriendlyName="F.LIFT-3">
    <FLOOR Nr="0" EAZText="E " RelPos="0" RufeProg="1" DoorProg="1" />
    <FLOOR Nr="1" EAZText=" 1" RelPos="3000" RufeProg="1" DoorProg="1" />
    <FLOOR Nr="2" EAZText=" 2" RelPos="6000" RufeProg="1" DoorProg="1" />
    <FLOOR Nr="3" EAZText=" 3" RelPos="9000" RufeProg="1" DoorProg="1" />
    <FLOOR Nr="4" EAZText=" 4" RelPos="12000" RufeProg="1" DoorProg="1" />
    <FLOOR Nr="5" EAZText=" 5" RelPos="15000" RufeProg="1" DoorProg="1" />
  </SINGLELIFT>
  <ESCALATOR KOB="4" Anlage-Text="Mall Up" Auftrag-Text="ESC-0001" TYP="0" GENERICTYP="0" FriendlyName="ESC-4" />
</CAMPUS>
)xml";

// Time-out in milliseconds for every QTRY_*_WITH_TIMEOUT and qWaitFor wait below.
constexpr int Wait = 30000;

// The lines of one lift word ("257 MON FLOOR") with their values, in arrival order.
QStringList valuesOf(const QStringList& lines, const QString& prefix)
{
    // Only lines starting with the prefix and a space count, so "257 MON FLOOR 3" gives "3" for
    // prefix "257 MON FLOOR", while a longer word such as "257 MON FLOORX ..." is not taken.
    QStringList values;
    for (const QString& line : lines) {
        if (line.startsWith(prefix + ' '))
            values << line.mid(prefix.size() + 1);
    }
    return values;
}

// Finds a line at or after from; a negative from, as indexOf returns for a missing earlier line,
// gives -1 rather than letting QList::indexOf count it back from the end, so "B after A" is never
// met while A is still missing.
qsizetype indexFrom(const QStringList& lines, const QString& line, qsizetype from)
{
    return from < 0 ? -1 : lines.indexOf(line, from);
}

} // namespace

// Monitoring of lifts, group controllers, escalators and keypads through the
// real ZarnServer on the stand-in bus, with plain TCP clients.
class tst_MonitoringE2E : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before and cleanup after each test function, so every test gets a fresh
    // server on its own port.
    void init();
    void cleanup();

    // Each test starts the server itself, after any extra settings it needs are written.
    void liftAnswersACarCall();
    void twoClientsAndTheLastStop();
    void groupLandingCall();
    void escalator();
    void keypad();
    void foreignLiftPositions();
    void disconnectStopsPolling();
    void silentLift();
    void destinationCallOfASingleLift_data();
    void destinationCallOfASingleLift();
    void parkFloorsOfGroupsOnly();
    void goParking_data();
    void goParking();

private:
    // Returns nullptr when the connection fails; callers QVERIFY the result.
    std::unique_ptr<LineClient> connectClient();
    // the kernel's journal holds a line with all these words
    bool journalHas(const QString& function, const QStringList& words) const;

    // Created in init and destroyed in cleanup; holds the port, the settings folder, the output
    // and the journal.
    std::unique_ptr<ServerProcess> m_server;
};

void tst_MonitoringE2E::init()
{
    // A port of 0 means the helper found no port to use, so the test stops at once.
    m_server = std::make_unique<ServerProcess>();
    QVERIFY(m_server->port != 0);
    m_server->writeBuscoreIni();
    m_server->writeIni();
    const QString tmp = m_server->settingsFolder() + QStringLiteral("/tmp/%1").arg(m_server->port);
    QVERIFY(QDir().mkpath(tmp));
    QFile file(tmp + QStringLiteral("/campus.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The campus file is written with CRLF line ends, as the server reads it from tmp/<port>.
    file.write(QByteArray(campusXml).replace("\n", "\r\n"));
}

void tst_MonitoringE2E::cleanup()
{
    // The server is stopped before its output is read so the dump holds everything it wrote; only
    // the last 20000 characters are printed.
    m_server->stop();
    if (QTest::currentTestFailed())
        qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(m_server->output().right(20000));
    m_server.reset();
}

std::unique_ptr<LineClient> tst_MonitoringE2E::connectClient()
{
    auto client = std::make_unique<LineClient>();
    // The client is handed back only when connectTo succeeds, otherwise nullptr.
    return client->connectTo(m_server->port) ? std::move(client) : nullptr;
}

bool tst_MonitoringE2E::journalHas(const QString& function, const QStringList& words) const
{
    // Each journal line is split on single spaces and its first word must equal function; every
    // requested word must then be one whole token, so "lli=51" does not match "lli=512". An empty
    // word list matches any line of that function.
    const QStringList lines = m_server->journal().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList have = line.trimmed().split(QLatin1Char(' '));
        if (have.value(0) != function)
            continue;
        if (std::all_of(words.cbegin(), words.cend(), [&](const QString& w) { return have.contains(w); }))
            return true;
    }
    return false;
}

void tst_MonitoringE2E::liftAnswersACarCall()
{
    QVERIFY(m_server->startListening());
    auto client = connectClient();
    QVERIFY(client);
    // Lift 257 is subscribed; the server first sends ALIVE, then the full picture of the lift.
    client->send("257 MON START\r\n");
    // Waits until at least one POSMM line and one FLOOR line have arrived, so that the picture can
    // be checked.
    QTRY_VERIFY_WITH_TIMEOUT(
        client->lines.contains("257 MON POSMM " + valuesOf(client->lines, "257 MON POSMM").value(0)) &&
            !valuesOf(client->lines, QStringLiteral("257 MON FLOOR")).isEmpty(),
        Wait);
    QCOMPARE(client->lines.first(), QStringLiteral("257 MON ALIVE"));
    for (const char* word : {"DOORA", "DIRPHYS", "DIREAZ", "LOAD", "SYSSTAT", "MSG_CAR", "MSG_DOOR", "FLOCK IDR A"})
        QVERIFY2(!valuesOf(client->lines, QStringLiteral("257 MON ") + QLatin1String(word)).isEmpty(), word);
    // Before any call is made, the car call list is reported as all off.
    QVERIFY(client->lines.contains(QStringLiteral("257 MON CALLI 0 A ALLOFF")));

    const int floor = valuesOf(client->lines, QStringLiteral("257 MON FLOOR")).last().toInt();
    // The call goes to a floor the lift is not at, so it has to move: at floor 5 the target is 2,
    // anywhere else it is 5.
    const int target = floor == 5 ? 2 : 5;
    const QString on = QStringLiteral("257 MON CALLI %1 A ON").arg(target);
    const QString off = QStringLiteral("257 MON CALLI %1 A OFF").arg(target);
    const QString arrived = QStringLiteral("257 MON FLOOR %1").arg(target);
    client->send(QStringLiteral("257 CALLI %1 A\r\n").arg(target).toLatin1());
    // Waits until the call's OFF line comes after its ON line; while ON is missing indexFrom gives
    // -1 and the wait goes on.
    QTRY_VERIFY_WITH_TIMEOUT(indexFrom(client->lines, off, client->lines.indexOf(on)) > 0, Wait);
    const qsizetype lit = client->lines.indexOf(on);
    // The arrival must be reported after the call lit up, and the door must open only after that
    // arrival.
    const qsizetype atFloor = indexFrom(client->lines, arrived, lit);
    QVERIFY2(atFloor > lit, "the lift did not report the call's floor");
    QTRY_VERIFY_WITH_TIMEOUT(indexFrom(client->lines, QStringLiteral("257 MON DOORA OPEN"), atFloor) > atFloor, Wait);

    // only changes: no value line repeats the one before it
    for (const char* word : {"FLOOR", "POSMM", "DOORA", "DIRPHYS", "LOAD", "SYSSTAT", "SPEED"}) {
        // Each word is checked on its own: two equal values in a row, such as "FLOOR 3" twice,
        // fail the test.
        const QStringList values = valuesOf(client->lines, QStringLiteral("257 MON ") + QLatin1String(word));
        for (qsizetype i = 1; i < values.size(); ++i)
            QVERIFY2(values[i] != values[i - 1], qPrintable(QLatin1String(word) + ' ' + values[i]));
    }
    // ALIVE is sent once per subscription, not with every change.
    QCOMPARE(client->count(QStringLiteral("257 MON ALIVE")), 1);
}

void tst_MonitoringE2E::twoClientsAndTheLastStop()
{
    QVERIFY(m_server->startListening());
    auto a = connectClient();
    auto b = connectClient();
    QVERIFY(a && b);
    a->send("512 MON START\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(a->lines.contains(QStringLiteral("512 MON ALIVE")), Wait);
    // The first subscriber of lift 512 makes the server start job 30 for it.
    QVERIFY(journalHas(QStringLiteral("knl_StartZarnJob"), {"lli=512", "jobNumber=30"}));
    b->send("512 MON START\r\n");
    // More than five lines show that the second client got more than its ALIVE line.
    QTRY_VERIFY_WITH_TIMEOUT(b->lines.size() > 5, Wait);
    QCOMPARE(b->lines.first(), QStringLiteral("512 MON ALIVE"));
    // the second client gets the full picture at once, the first nothing again
    QVERIFY(!valuesOf(b->lines, QStringLiteral("512 MON FLOOR")).isEmpty() ||
            QTest::qWaitFor([&] { return !valuesOf(b->lines, QStringLiteral("512 MON FLOOR")).isEmpty(); }, Wait));
    // The first client's subscription is not repeated when the second one joins.
    QCOMPARE(a->count(QStringLiteral("512 MON ALIVE")), 1);

    // the first client leaves the lift; its next subscription shows the stop has run
    a->send("512 MON STOP\r\n256 MON START\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(a->lines.contains(QStringLiteral("256 MON ALIVE")), Wait);
    // Client b still watches lift 512, so no job 31 may have started for it yet.
    QVERIFY(!journalHas(QStringLiteral("knl_StartZarnJob"), {"lli=512", "jobNumber=31"}));
    b->send("512 MON STOP\r\n");
    // Only the last subscriber's STOP makes the server start job 31 for the lift.
    QTRY_VERIFY_WITH_TIMEOUT(journalHas(QStringLiteral("knl_StartZarnJob"), {"lli=512", "jobNumber=31"}), Wait);
    QVERIFY(journalHas(QStringLiteral("knl_StartZarnJob"), {"lli=512", "jobNumber=58"}));
    QVERIFY(journalHas(QStringLiteral("knl_StartZarnJob"), {"lli=512", "jobNumber=59"}));
}

void tst_MonitoringE2E::groupLandingCall()
{
    QVERIFY(m_server->startListening());
    auto client = connectClient();
    QVERIFY(client);
    // Address 272 with "MON GROUP START" subscribes the group controller, started in the journal
    // as job 30 with mode=2.
    client->send("272 MON GROUP START\r\n");
    // Before any call, the landing calls are reported as all off.
    QTRY_VERIFY_WITH_TIMEOUT(client->lines.contains(QStringLiteral("272 MON CALLA 0 A UP ALLOFF")), Wait);
    QTRY_VERIFY_WITH_TIMEOUT(!valuesOf(client->lines, QStringLiteral("272 MON GROUPMODE")).isEmpty(), Wait);
    QTRY_VERIFY_WITH_TIMEOUT(!valuesOf(client->lines, QStringLiteral("272 MON PARKFLOORS")).isEmpty(), Wait);
    QVERIFY(journalHas(QStringLiteral("knl_StartZarnJob"), {"lli=272", "jobNumber=30", "mode=2"}));

    client->send("272 CALLA 10 A DOWN\r\n");
    // The landing call must be reported lit and then answered.
    QTRY_VERIFY_WITH_TIMEOUT(client->lines.contains(QStringLiteral("272 MON CALLA 10 A DOWN ON")), Wait);
    QTRY_VERIFY_WITH_TIMEOUT(client->lines.contains(QStringLiteral("272 MON CALLA 10 A DOWN OFF")), Wait);

    client->send("272 MON GROUP STOP\r\n");
    // Stopping the group subscription starts job 31 with the same mode=2 as the start.
    QTRY_VERIFY_WITH_TIMEOUT(journalHas(QStringLiteral("knl_StartZarnJob"), {"lli=272", "jobNumber=31", "mode=2"}),
                             Wait);
}

void tst_MonitoringE2E::escalator()
{
    QVERIFY(m_server->startListening());
    auto client = connectClient();
    QVERIFY(client);
    client->send("1024 MON ESCALATOR START\r\n");
    // The IO line is waited for, so the lines before it are in place too.
    QTRY_VERIFY_WITH_TIMEOUT(!valuesOf(client->lines, QStringLiteral("1024 MON ESCALATOR IO")).isEmpty(), Wait);
    QCOMPARE(client->lines.first(), QStringLiteral("1024 MON ESCALATOR ALIVE"));
    // The line after ALIVE is the escalator's state: OK or FAIL, then DRIVE UP, DRIVE DOWN or
    // STOP.
    const QString state = client->lines.at(1);
    QVERIFY2(QRegularExpression(QStringLiteral("^1024 MON ESCALATOR (OK|FAIL) (DRIVE (UP|DOWN)|STOP)$"))
                 .match(state)
                 .hasMatch(),
             qPrintable(state));
    // The IO value is exactly 32 upper-case hex digits.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$"))
                .match(valuesOf(client->lines, QStringLiteral("1024 MON ESCALATOR IO")).first())
                .hasMatch());
}

void tst_MonitoringE2E::keypad()
{
    QVERIFY(m_server->startListening());
    auto client = connectClient();
    QVERIFY(client);
    client->send("512 MON KEYPAD START\r\n");
    // A keypad subscription reports CUR and TXT lines; waiting for CUR means the first page of TXT
    // has come.
    QTRY_VERIFY_WITH_TIMEOUT(!valuesOf(client->lines, QStringLiteral("512 KEYPAD CUR")).isEmpty(), Wait);
    const QStringList first = valuesOf(client->lines, QStringLiteral("512 KEYPAD TXT"));
    QVERIFY(!first.isEmpty());
    // Each TXT value is two decimal numbers followed by the text as pairs of upper-case hex
    // digits.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+ \\d+ ([0-9A-F]{2})+$")).match(first.first()).hasMatch());
    // Unlike a lift or escalator subscription, the keypad one sends no ALIVE line.
    QVERIFY(client->lines.filter(QStringLiteral("ALIVE")).isEmpty());

    // the next page of the display
    const qsizetype before = client->lines.size();
    // Only lines received after the key press count, so the new page is compared with the first
    // one.
    client->send("512 KEYPADPRESS D\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(valuesOf(client->lines.mid(before), QStringLiteral("512 KEYPAD TXT")).size() > 0, Wait);
    QVERIFY(valuesOf(client->lines.mid(before), QStringLiteral("512 KEYPAD TXT")) != first);

    client->send("512 MON KEYPAD STOP\r\n");
    // Stopping the keypad subscription starts job 71 for 512; the key press reached the bus as a
    // message to 512.
    QTRY_VERIFY_WITH_TIMEOUT(journalHas(QStringLiteral("knl_StartZarnJob"), {"lli=512", "jobNumber=71"}), Wait);
    QVERIFY(journalHas(QStringLiteral("knl_SendZarnMessage"), {"lli=512"}));
}

void tst_MonitoringE2E::foreignLiftPositions()
{
    QVERIFY(m_server->startListening());
    auto client = connectClient();
    QVERIFY(client);
    client->send("768 MON START\r\n");
    // The generic lift of KOB 3 is watched as 768.
    QTRY_VERIFY_WITH_TIMEOUT(!valuesOf(client->lines, QStringLiteral("768 MON POSMM")).isEmpty(), Wait);
    const int floor = valuesOf(client->lines, QStringLiteral("768 MON FLOOR")).last().toInt();
    // a generic interface reports floors; the positions come from the campus description
    QTRY_COMPARE_WITH_TIMEOUT(
        valuesOf(client->lines, QStringLiteral("768 MON POSMM")).last(),
        QString::number(3000 * valuesOf(client->lines, QStringLiteral("768 MON FLOOR")).last().toInt()), Wait);
    Q_UNUSED(floor)
    QVERIFY(valuesOf(client->lines, QStringLiteral("768 MON SPEED")).isEmpty());
    // Polling of this lift starts job 56 rather than the lift job 30.
    QVERIFY(journalHas(QStringLiteral("knl_StartZarnJob"), {"lli=768", "jobNumber=56"}));
}

void tst_MonitoringE2E::disconnectStopsPolling()
{
    QVERIFY(m_server->startListening());
    auto stays = connectClient();
    auto leaves = connectClient();
    QVERIFY(stays && leaves);
    // Three subscriptions go in one write: the lift, the group through 274, and the keypad of 512.
    leaves->send("512 MON START\r\n274 MON GROUP START\r\n512 MON KEYPAD START\r\n");
    stays->send("256 MON START\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(leaves->lines.contains(QStringLiteral("512 MON ALIVE")), Wait);
    // The keypad's job 70 for 512 is waited for as well, so all subscriptions are running before
    // the socket is closed.
    QTRY_VERIFY_WITH_TIMEOUT(journalHas(QStringLiteral("knl_StartZarnJob"), {"lli=512", "jobNumber=70"}), Wait);
    // Closing the socket without any STOP must end every subscription of that client.
    leaves->socket.disconnectFromHost();
    QTRY_VERIFY_WITH_TIMEOUT(journalHas(QStringLiteral("knl_StartZarnJob"), {"lli=512", "jobNumber=31"}), Wait);
    QTRY_VERIFY_WITH_TIMEOUT(journalHas(QStringLiteral("knl_StartZarnJob"), {"lli=512", "jobNumber=71"}), Wait);
    // the group's state reports stop where they started
    QTRY_VERIFY_WITH_TIMEOUT(journalHas(QStringLiteral("knl_StartZarnJob"), {"lli=272", "jobNumber=31", "mode=2"}),
                             Wait);
    // Lift 256 still has a subscriber, so its polling must not stop.
    QVERIFY(!journalHas(QStringLiteral("knl_StartZarnJob"), {"lli=256", "jobNumber=31"}));
    const qsizetype seen = stays->lines.size();
    // The remaining client keeps getting lines after the other one left.
    QTRY_VERIFY_WITH_TIMEOUT(stays->lines.size() > seen, Wait);
}

void tst_MonitoringE2E::silentLift()
{
    // In real time: the single lift repeats its state every 2 s, then says
    // nothing from second 5 to second 15 of the simulation; the alive
    // time-out is 4 s.
    QFile demo(QStringLiteral(DEMO_CAMPUS));
    // The demo scenario is read from the path set at build time in DEMO_CAMPUS and changed before
    // the server starts.
    QVERIFY(demo.open(QIODevice::ReadOnly));
    QByteArray scenario = demo.readAll().replace("CYCLE=5", "CYCLE=2");
    // "[LIFT 2 A]" is 10 characters long, so the two keys go in right after that section header.
    const qsizetype section = scenario.indexOf("[LIFT 2 A]");
    QVERIFY(section >= 0);
    scenario.insert(section + 10, "\r\nSILENTAFTER=5\r\nSILENTFOR=10");
    const QString folder = m_server->settingsFolder();
    QFile out(folder + QStringLiteral("/silent.ini"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(scenario);
    out.close();
    QFile buscore(folder + QStringLiteral("/buscore.ini"));
    QVERIFY(buscore.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // buscore.ini is rewritten to run the changed scenario at SPEED=1 with a fixed seed, keeping
    // the journal where journalHas reads it.
    buscore.write("[SIMULATION]\r\nSCENARIO=silent.ini\r\nSPEED=1\r\nSEED=1\r\nJOURNAL=" +
                  m_server->journalPath().toLocal8Bit() + "\r\n");
    buscore.close();
    m_server->writeIni({QStringLiteral("OPT_ALIVETIMEOUT=4")});
    QVERIFY(m_server->startListening());
    auto client = connectClient();
    QVERIFY(client);
    client->send("512 MON START\r\n");
    // With a 4 s time-out and 10 s of silence, the lift must be reported NOTALIVE.
    QTRY_VERIFY_WITH_TIMEOUT(client->lines.contains(QStringLiteral("512 MON NOTALIVE")), Wait);
    const qsizetype silent = client->lines.indexOf(QStringLiteral("512 MON NOTALIVE"));
    QCOMPARE(client->lines.first(), QStringLiteral("512 MON ALIVE"));
    // When the lift speaks again after the silence, a second ALIVE must follow the NOTALIVE.
    QTRY_VERIFY_WITH_TIMEOUT(indexFrom(client->lines, QStringLiteral("512 MON ALIVE"), silent) > silent, Wait);
    // One silence gives one NOTALIVE and, with the first ALIVE, two ALIVE lines in total.
    QCOMPARE(client->count(QStringLiteral("512 MON NOTALIVE")), 1);
    QCOMPARE(client->count(QStringLiteral("512 MON ALIVE")), 2);
}

void tst_MonitoringE2E::destinationCallOfASingleLift_data()
{
    // Each row runs the same test with the demo's DESTMEMORY key set to 1 or to 0.
    QTest::addColumn<bool>("destMemory");
    QTest::newRow("with destination memory") << true;
    QTest::newRow("without") << false;
}

// The operators' client sends a destination call to the group address of the
// lift's KOB, 528 for the single lift 512; only a lift that keeps destination
// calls answers there.
void tst_MonitoringE2E::destinationCallOfASingleLift()
{
    QFETCH(bool, destMemory);
    const QString scenario = m_server->settingsFolder() + QStringLiteral("/dest.ini");
    // The single replacement leaves DESTMEMORY=1 as it is or turns it into 0.
    QVERIFY(
        ServerProcess::writeDemoScenario(scenario, {{"DESTMEMORY=1", destMemory ? "DESTMEMORY=1" : "DESTMEMORY=0"}}));
    m_server->writeSimulation(20, scenario);
    QVERIFY(m_server->startListening());
    auto client = connectClient();
    QVERIFY(client);
    client->send("CAMPUS START_RECV_BRIEF\r\n");
    // Destination call responses arrive as CAMPUS lines, so the brief feed must be running before
    // the calls are sent.
    QTRY_VERIFY_WITH_TIMEOUT(!client->starting(QStringLiteral("CAMPUS BRIEF ")).isEmpty(), Wait);
    // From floor 1 to 5; the group's answer to the same call comes after the lift's.
    client->send("528 CALLDEST 1 A 5 A 15 0\r\n272 CALLDEST 1 A 5 A 15 0\r\n");
    const QString answer = QStringLiteral("CAMPUS DESTCALL_RESP ");
    // The group always answers; the lift at 528 answers too only with destination memory, so 2 or
    // 1 responses are expected.
    QTRY_VERIFY_WITH_TIMEOUT(client->starting(answer).size() == (destMemory ? 2 : 1), Wait);
    // The call to 528 must reach the bus with mode=0 and exactly this buffer, in both rows.
    QVERIFY(journalHas(QStringLiteral("knl_SendZarnMessage"),
                       {"lli=528", "mode=0", "buffer=70010000000001000500000F000000"}));
    if (destMemory)
        QCOMPARE(client->starting(answer).first(), answer + QStringLiteral("0 0"));
    // one more line would have come before the group's
    QCOMPARE(client->starting(answer).size(), destMemory ? 2 : 1);
}

// Park floors are group data: only a group controller's subscription polls
// them (job 36, message 312), and the client subscribes a single lift's
// picture with "MON START" alone, so a single lift reports none.
void tst_MonitoringE2E::parkFloorsOfGroupsOnly()
{
    QVERIFY(m_server->startListening());
    auto client = connectClient();
    QVERIFY(client);
    client->send("512 MON START\r\n272 MON GROUP START\r\n");
    // Waiting for the group's PARKFLOORS and the lift's FLOOR gives both subscriptions time to
    // report before the absence is checked.
    QTRY_VERIFY_WITH_TIMEOUT(!valuesOf(client->lines, QStringLiteral("272 MON PARKFLOORS")).isEmpty(), Wait);
    QTRY_VERIFY_WITH_TIMEOUT(!valuesOf(client->lines, QStringLiteral("512 MON FLOOR")).isEmpty(), Wait);
    QVERIFY(valuesOf(client->lines, QStringLiteral("512 MON PARKFLOORS")).isEmpty());
    QVERIFY(journalHas(QStringLiteral("knl_StartZarnJob"), {"lli=272", "jobNumber=36"}));
    // Job 36 is started for the group 272 only, never for the single lift 512.
    QVERIFY(!journalHas(QStringLiteral("knl_StartZarnJob"), {"lli=512", "jobNumber=36"}));
}

void tst_MonitoringE2E::goParking_data()
{
    QTest::addColumn<int>("lli"); // the picture's lift id, which "Go parking in this floor" sends
    QTest::addColumn<int>("floorCount");
    // Group lifts have 12 floors, the single lift 8; the target is worked out from this count.
    QTest::newRow("group lift A (the group's first picture)") << 272 << 12;
    QTest::newRow("group lift C") << 258 << 12;
    QTest::newRow("single lift") << 512 << 8;
}

// "Go parking in this floor" sends "<picture id> GOPARKING <floor>": the lift
// drives to that floor and stays there. No passengers and no faults here, so
// nothing else moves it.
void tst_MonitoringE2E::goParking()
{
    QFETCH(int, lli);
    QFETCH(int, floorCount);
    const QString scenario = m_server->settingsFolder() + QStringLiteral("/quiet.ini");
    // All traffic, fault and emergency rates of the demo are set to 0.
    QVERIFY(ServerProcess::writeDemoScenario(scenario, {{"TRAFFIC=90", "TRAFFIC=0"},
                                                        {"TRAFFIC=30", "TRAFFIC=0"},
                                                        {"FAULTRATE=0.3", "FAULTRATE=0"},
                                                        {"FAULTRATE=0.2", "FAULTRATE=0"},
                                                        {"EMERGENCYRATE=0.1", "EMERGENCYRATE=0"}}));
    m_server->writeSimulation(20, scenario);
    QVERIFY(m_server->startListening());
    auto client = connectClient();
    QVERIFY(client);
    // The mask clears the second-lowest hex digit of the id: 272 (0x110) becomes 256, while 258
    // and 512 stay as they are; the subscription uses this id, GOPARKING the picture's id.
    const int lift = lli & 0xFF0F;
    const QString floorWord = QStringLiteral("%1 MON FLOOR").arg(lift);
    client->send(QStringLiteral("%1 MON START\r\n").arg(lift).toLatin1());
    QTRY_VERIFY_WITH_TIMEOUT(!valuesOf(client->lines, floorWord).isEmpty(), Wait);
    const int from = valuesOf(client->lines, floorWord).last().toInt();
    // The target is the second-highest floor, e.g. 10 of 12, or floor 1 if the lift already stands
    // there, so the lift always has to move.
    const int target = from == floorCount - 2 ? 1 : floorCount - 2;
    // Only FLOOR lines after the command count, so a report of the target from before the command
    // is not taken as its arrival.
    const qsizetype mark = client->lines.size();
    client->send(QStringLiteral("%1 GOPARKING %2\r\n").arg(lli).arg(target).toLatin1());
    QTRY_VERIFY_WITH_TIMEOUT(valuesOf(client->lines.mid(mark), floorWord).contains(QString::number(target)), Wait);
    // The command must have reached the bus as a message to the subscribed lift's id.
    QVERIFY(journalHas(QStringLiteral("knl_SendZarnMessage"), {QStringLiteral("lli=%1").arg(lift)}));
}

QTEST_GUILESS_MAIN(tst_MonitoringE2E)
#include "tst_MonitoringE2E.moc"
