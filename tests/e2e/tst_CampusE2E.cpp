/*
 * Runs the server as a separate process on its own port and talks to it through a LineClient that
 * collects every received line, sending CAMPUS commands and checking the replies, the campus file
 * in the temporary folder, the server's journal and its output. init creates a fresh ServerProcess
 * and its bus core settings before each test, each test then writes its own settings and starts
 * listening, and cleanup stops the process and prints its output only when the test failed. The
 * first test lets the server scan and write the campus file, the second starts from a prepared
 * file, and the third drives a changing campus through its status lines.
 */
#include <QtTest>

#include <QRegularExpression>

#include <memory>

#include "shared/CampusXmlReader.h"
#include "tests/support/ServerProcess.h"

namespace {

// The scan over the demo campus, kept short: couplers 1 to 4, one pass.
const QStringList FastScan{QStringLiteral("OPT_SCANMAXKOB=4"), QStringLiteral("OPT_SCANREPEAT=0"),
                           QStringLiteral("OPT_DELAYEDSCAN=1")};

// A campus of every kind of node whose controllers keep changing: a busy
// group lift, one that falls silent for a while, a single lift with frequent
// emergency calls, a generic interface and a failing escalator.
const char LivelyScenario[] = "[CAMPUS]\r\nCYCLE=5\r\nEVENTS=10,17\r\n"
                              "[GROUP 1]\r\nNEURONID=0100A3C4D501\r\nFLOORS=8\r\nTRAFFIC=600\r\n"
                              "[LIFT 1 A]\r\nNEURONID=0100A3C4D510\r\nEVENTRATE=900\r\n"
                              "[LIFT 1 B]\r\nNEURONID=0100A3C4D511\r\nSILENTAFTER=100\r\nSILENTFOR=200\r\n"
                              "[LIFT 2 A]\r\nNEURONID=0200B4C5E601\r\nFLOORS=8\r\nTRAFFIC=600\r\n"
                              "EMERGENCYRATE=720\r\n"
                              "[GENERIC 3]\r\nTYPE=2\r\nFLOORS=6\r\n"
                              "[ESCALATOR 4]\r\nFAILRATE=720\r\nREPAIR=20\r\n";

// A prepared campus file for the nodes of LivelyScenario, with the same NeuronIds and couplers;
// placed in the temporary folder before start, it is loaded instead of scanned, and the server
// must send it back byte for byte.
const char LivelyCampus[] =
    "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\"?>\r\n"
    "<CAMPUS created=\"05.03.2024 14:07:09\">\r\n"
    "  <GROUP NeuronId=\"0100A3C4D501\" KOB=\"1\" GroupMembers=\"2\" KOFloor=\"7\" FriendlyName=\"Group (1)\">\r\n"
    "    <GROUPLIFT NeuronId=\"0100A3C4D510\" KOB=\"1\" VKT-Nr=\"0\" GroupOffset=\"0\" FriendlyName=\"VKT-A\" />\r\n"
    "    <GROUPLIFT NeuronId=\"0100A3C4D511\" KOB=\"1\" VKT-Nr=\"1\" GroupOffset=\"0\" FriendlyName=\"VKT-B\" />\r\n"
    "  </GROUP>\r\n"
    "  <SINGLELIFT NeuronId=\"0200B4C5E601\" KOB=\"2\" VKT-Nr=\"0\" FriendlyName=\"VKT-A\" />\r\n"
    "  <SINGLELIFT FOREIGNTYPE=\"GENERIC\" KOB=\"3\" VKT-Nr=\"0\" FriendlyName=\"F.LIFT-3\" />\r\n"
    "  <ESCALATOR KOB=\"4\" FriendlyName=\"ESC-4\" />\r\n"
    "</CAMPUS>\r\n";

// Returns the first campus file sent to the client, hex-decoded from the text after the
// 16-character "FILE CAMPUS.XML " prefix, or an empty array while none has arrived, which the QTRY
// waits poll for.
QByteArray fileOf(const LineClient& client)
{
    for (const QString& line : client.lines) {
        if (line.startsWith(QStringLiteral("FILE CAMPUS.XML ")))
            return QByteArray::fromHex(line.mid(16).toLatin1());
    }
    return {};
}

// Collects the text of every "CAMPUS MSG " line in arrival order, cutting the 11-character prefix.
QStringList messagesOf(const LineClient& client)
{
    QStringList texts;
    for (const QString& line : client.lines) {
        if (line.startsWith(QStringLiteral("CAMPUS MSG ")))
            texts << line.mid(11);
    }
    return texts;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Missing parent folders are created first, because files are written into the temporary
    // folder before the server has run.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// The campus model of the real ZarnServer on the stand-in bus kernel.
class tst_CampusE2E : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void scanWritesTheDemoCampus();
    void startLoadsTheFileWithoutScanning();
    void campusLines();

private:
    QString tmpFolder() const;

    std::unique_ptr<ServerProcess> m_server;
};

void tst_CampusE2E::init()
{
    // Each test gets a new process object, whose port must be non-zero before any settings are
    // written.
    m_server = std::make_unique<ServerProcess>();
    QVERIFY(m_server->port != 0);
    // The bus core settings are written here without extras; campusLines writes them again with a
    // scenario.
    m_server->writeBuscoreIni();
}

void tst_CampusE2E::cleanup()
{
    // The process is stopped first, and its output is printed only for a failed test.
    m_server->stop();
    if (QTest::currentTestFailed())
        qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(m_server->output());
    m_server.reset();
}

QString tst_CampusE2E::tmpFolder() const
{
    // Example: with port 5000 this gives "<settings>/tmp/5000/", and the trailing slash lets
    // callers append a file name directly.
    return m_server->settingsFolder() + QStringLiteral("/tmp/%1/").arg(m_server->port);
}

void tst_CampusE2E::scanWritesTheDemoCampus()
{
    m_server->writeIni(FastScan);
    QVERIFY(m_server->startListening());
    LineClient client;
    QVERIFY(client.connectTo(m_server->port));
    client.send("CAMPUS GETXML\r\n");
    // The file arrives only after the scan, whose last message must be the completion line; the
    // wait allows up to two minutes.
    QTRY_VERIFY_WITH_TIMEOUT(!fileOf(client).isEmpty(), 120000);
    QCOMPARE(messagesOf(client).last(), QStringLiteral("Campus-Scan completed"));

    // The file as sent is the file as written, in the writer's exact form.
    const QByteArray sent = fileOf(client);
    QFile written(tmpFolder() + QStringLiteral("campus.xml"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(sent, written.readAll());
    QVERIFY(
        sent.startsWith("<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\"?>\r\n<CAMPUS created=\""));
    QVERIFY(sent.endsWith("</CAMPUS>\r\n"));
    // Every line feed must be part of a CRLF pair.
    QCOMPARE(sent.count("\r\n"), sent.count('\n'));
    // Each body line must be a run of two-blank indents followed by a single opening, self-closing
    // or closing tag with only name="value" attributes, so the campus file holds no text content.
    const QRegularExpression layout(QStringLiteral(R"(^(  )*(<[A-Z]+( [A-Za-z-]+="[^"]*")* ?/?>|</[A-Z]+>)$)"));
    const QList<QByteArray> lines = sent.split('\n');
    // Index 0 is the XML declaration and the last piece is the empty string after the final line
    // feed, so both are skipped; chopped(1) drops the carriage return.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i)
        QVERIFY2(layout.match(QString::fromLatin1(lines[i].chopped(1))).hasMatch(), lines[i].constData());

    const CampusXmlResult xml = CampusXmlReader::parse(sent);
    QVERIFY(xml.ok);
    QCOMPARE(xml.root.name, QStringLiteral("CAMPUS"));
    // The demo bus gives four top-level nodes, checked by position: the group, a single lift, a
    // generic interface and an escalator.
    QCOMPARE(xml.root.children.size(), 4);
    const CampusXmlElement& group = xml.root.children[0];
    QCOMPARE(group.name, QStringLiteral("GROUP"));
    QCOMPARE(group.attribute(QStringLiteral("KOB")), QStringLiteral("1"));
    QCOMPARE(group.attribute(QStringLiteral("NeuronId")), QStringLiteral("0100A3C4D501"));
    QCOMPARE(group.attribute(QStringLiteral("FriendlyName")), QStringLiteral("Group (Tower North)"));
    QStringList members;
    int groupFloors = 0;
    for (const CampusXmlElement& c : group.children) {
        if (c.name == QLatin1String("FLOOR"))
            ++groupFloors;
        if (c.name == QLatin1String("GROUPLIFT")) {
            // Each member is summarised as "VKT-Nr/FriendlyName/number of children", so the
            // expected list also fixes the order of the group lifts and their twelve children
            // each.
            members << c.attribute(QStringLiteral("VKT-Nr")) + '/' + c.attribute(QStringLiteral("FriendlyName")) + '/' +
                           QString::number(c.children.size());
        }
    }
    QCOMPARE(groupFloors, 12);
    QCOMPARE(members, (QStringList{"0/VKT-A/12", "1/VKT-B/12", "2/VKT-C/12", "3/VKT-D/12"}));
    const CampusXmlElement& single = xml.root.children[1];
    QCOMPARE(single.attribute(QStringLiteral("NeuronId")), QStringLiteral("0200B4C5E601"));
    QCOMPARE(single.attribute(QStringLiteral("KOB")), QStringLiteral("2"));
    QCOMPARE(single.children.size(), 8);
    QCOMPARE(single.children[7].attribute(QStringLiteral("RelPos")), QStringLiteral("23100"));
    const CampusXmlElement& generic = xml.root.children[2];
    QCOMPARE(generic.attribute(QStringLiteral("FOREIGNTYPE")), QStringLiteral("GENERIC"));
    QCOMPARE(generic.attribute(QStringLiteral("FriendlyName")), QStringLiteral("F.LIFT-3"));
    QCOMPARE(generic.children.size(), 6);
    const CampusXmlElement& escalator = xml.root.children[3];
    QCOMPARE(escalator.name, QStringLiteral("ESCALATOR"));
    QCOMPARE(escalator.attribute(QStringLiteral("Anlage-Text")), QStringLiteral("Mall Up"));

    // Scanning again on request: every message of the scan, then the file.
    client.lines.clear();
    client.send("CAMPUS INVALIDATEXML\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(!fileOf(client).isEmpty(), 120000);
    const QString tmp = tmpFolder();
    QCOMPARE(messagesOf(client),
             (QStringList{
                 "Try to create " + tmp + "campus.xml",
                 "Scan for Group on KOB 0",
                 "Scan for Single on KOB 0 (VKT-A to VKT-H)",
                 "Scan for Group/Single on KOB 1-4 (VKT-A) 0 x repeated  , 1 ms delay between every Kob",
                 "Scan-Loop: 0",
                 "Found a HRW on LLI 0110 NeuronId=0100A3C4D501 GroupMembers=4",
                 "Found a VKT on LLI 0200 NeuronId=0200B4C5E601",
                 "Found a KOB with Generic Controller on LLI 0300",
                 "Found a KOB with Escalator on LLI 0400",
                 "Scan finished, found 4 modules.",
                 "Request GID-File on LLI 0110 for NeuronId 0100A3C4D501",
                 "Process Gidfile for LLI=0110 " + tmp + "ginstdsc0110.dat",
                 "Request SID-File on LLI 0200 for NeuronId 0200B4C5E601",
                 "Process Sidfile for LLI=0200 " + tmp + "sinstdsc0200.dat",
                 "Request KOB_DATAGET on LLI 0300",
                 "Foreignlift Data received. Type=GENERIC",
                 "Request KOB_DATAGET on LLI 0400",
                 "Escalator Data received. Generictype=Orvane-Escalator",
                 "Campus-Scan completed",
             }));
    // The file line is the last line received, so it follows every scan message.
    QCOMPARE(client.lines.last().left(16), QStringLiteral("FILE CAMPUS.XML "));
    const QByteArray again = fileOf(client);
    // The declaration ends at offset 60 and the CAMPUS line with its creation stamp starts at 62,
    // so the first CRLF found from offset 70 ends that line, and everything after it must equal
    // the first scan.
    QCOMPARE(again.mid(again.indexOf("\r\n", 70)), sent.mid(sent.indexOf("\r\n", 70))); // all but the time stamp
}

void tst_CampusE2E::startLoadsTheFileWithoutScanning()
{
    // The prepared file is in place before the server starts.
    writeFile(tmpFolder() + QStringLiteral("campus.xml"), LivelyCampus);
    m_server->writeIni(FastScan);
    QVERIFY(m_server->startListening());
    LineClient client;
    QVERIFY(client.connectTo(m_server->port));
    client.send("CAMPUS GETXML\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(!fileOf(client).isEmpty(), 20000);
    QCOMPARE(fileOf(client), QByteArray(LivelyCampus));
    // Loading from the file must produce no campus messages and no journal entry with
    // jobNumber=34, the entry that the rescan below must produce.
    QVERIFY(messagesOf(client).isEmpty());
    QVERIFY(!m_server->journal().contains(QStringLiteral("jobNumber=34 ")));
    // The loaded nodes are polled.
    QTRY_VERIFY(m_server->journal().contains(QStringLiteral("lli=512 jobNumber=25 ")));
    QVERIFY(m_server->journal().contains(QStringLiteral("lli=1024 jobNumber=103 ")));
    // The second start uses the same settings folder, so the missing file checked below is the one
    // the first start loaded.
    m_server->stop();

    // With "always a fresh Campusscan on startup" the file goes and the bus is scanned.
    m_server->writeIni(FastScan + QStringList{QStringLiteral("OPT_SCANALWAYS=1")});
    QVERIFY(m_server->startListening());
    QTRY_VERIFY_WITH_TIMEOUT(m_server->output().contains("Try to create "), 20000);
    QTRY_VERIFY(m_server->journal().contains(QStringLiteral("jobNumber=34 ")));
    QVERIFY(!QFile::exists(tmpFolder() + QStringLiteral("campus.xml")));
}

void tst_CampusE2E::campusLines()
{
    // The scenario file lives in the settings folder and is named in a second write of the bus
    // core settings.
    const QString scenario = m_server->settingsFolder() + QStringLiteral("/lively.ini");
    writeFile(scenario, LivelyScenario);
    m_server->writeBuscoreIni({QStringLiteral("SCENARIO=") + scenario});
    // With the campus file in place the server starts from it, so the node numbers below follow
    // LivelyCampus.
    writeFile(tmpFolder() + QStringLiteral("campus.xml"), LivelyCampus);
    const QString logs = m_server->appData() + QStringLiteral("/logs/");
    QDir().mkpath(logs);
    // The log folder must exist before start; the settings point both the per-lift logs and the
    // all-lifts file into it.
    m_server->writeIni({QStringLiteral("OPT_ALIVETIMEOUT=3"), QStringLiteral("OPT_EMERGENCYCALL_LOGIC=1"),
                        QStringLiteral("LIFTLOG_PATH=") + logs, QStringLiteral("LIFTLOG_FILE=") + logs + "all.log"});
    QVERIFY(m_server->startListening());
    LineClient client;
    QVERIFY(client.connectTo(m_server->port));
    client.send("CAMPUS GETXML\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(!fileOf(client).isEmpty(), 20000);
    // Clearing drops the file transfer lines, so the brief lines below are matched from index 0.
    client.lines.clear();

    // At once: the state of every node, then the custom brief of the generic interface.
    client.send("CAMPUS START_RECV_BRIEF\r\n");
    // The generic interface's custom brief is the last line expected in the initial burst, so its
    // arrival means the earlier lines are in.
    QTRY_VERIFY(client.lines.contains(QStringLiteral("CAMPUS CUSBRIEF 000000000000 768 0 0 0")));
    // Patterns for the first eleven lines, in order: each node sends a BRIEF line and an ALIVE or
    // NOTALIVE line, and the escalator sends its own line and an ALIVE line with an empty
    // NeuronId, which leaves two blanks.
    const QStringList expected{"CAMPUS BRIEF 0100A3C4D510 256 \\d+ \\d+ \\d",
                               "CAMPUS (NOT)?ALIVE 0100A3C4D510 256",
                               "CAMPUS BRIEF 0100A3C4D511 257 \\d+ \\d+ \\d",
                               "CAMPUS (NOT)?ALIVE 0100A3C4D511 257",
                               "CAMPUS BRIEF 0200B4C5E601 512 \\d+ \\d+ \\d",
                               "CAMPUS (NOT)?ALIVE 0200B4C5E601 512",
                               "CAMPUS BRIEF 000000000000 768 \\d+ \\d+ \\d",
                               "CAMPUS (NOT)?ALIVE 000000000000 768",
                               "CAMPUS ESCALATOR 1024 (OK|FAIL) (STOP|DRIVE UP|DRIVE DOWN)",
                               "CAMPUS (NOT)?ALIVE  1024",
                               "CAMPUS CUSBRIEF 000000000000 768 0 0 0"};
    QVERIFY(client.lines.size() >= expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // anchoredPattern makes each pattern match the whole line, not just a part of it.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(expected[i]));
        QVERIFY2(pattern.match(client.lines[i]).hasMatch(), qPrintable(client.lines[i]));
    }

    // Then what the campus does.
    client.send("512 DEBUGPRESS 73\r\n");
    client.send("ZARN_CUS 256 6 1 0\r\n");
    client.send("272 CALLDEST 0 A 5 A 15 0\r\n");
    const auto has = [&](const QString& prefix) { return !client.starting(prefix).isEmpty(); };
    QTRY_VERIFY_WITH_TIMEOUT(has(QStringLiteral("CAMPUS DEBUGMSG 512 NEWLINE ")), 20000);
    // The custom brief of lift 256 must carry back the 6 sent with the custom command.
    QTRY_VERIFY_WITH_TIMEOUT(has(QStringLiteral("CAMPUS CUSBRIEF 0100A3C4D510 256 6 ")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(has(QStringLiteral("CAMPUS DESTCALL_RESP ")), 20000);
    // More than two BRIEF lines for 512 means further briefs arrived after the one in the initial
    // burst.
    QTRY_VERIFY_WITH_TIMEOUT(client.starting(QStringLiteral("CAMPUS BRIEF 0200B4C5E601 512 ")).size() > 2, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(has(QStringLiteral("CAMPUS ESCALATOR 1024 FAIL")), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(has(QStringLiteral("CAMPUS NOTALIVE 0100A3C4D511 257")), 30000);
    // The ALIVE search starts at the NOTALIVE line, so only a recovery after the lift fell silent
    // counts; indexOf gives -1 if there is none, and the check fails.
    const qsizetype silent = client.lines.indexOf(QStringLiteral("CAMPUS NOTALIVE 0100A3C4D511 257"));
    QTRY_VERIFY_WITH_TIMEOUT(client.lines.indexOf(QStringLiteral("CAMPUS ALIVE 0100A3C4D511 257"), silent) > silent,
                             30000);
    // Without a database only emergency calls are reported as events.
    QTRY_VERIFY_WITH_TIMEOUT(has(QStringLiteral("CAMPUS EVENT 0200B4C5E601 512 ")), 60000);
    // Every event line must end in "0000" and have "2048" as its sixth blank-separated field.
    for (const QString& line : client.starting(QStringLiteral("CAMPUS EVENT ")))
        QVERIFY2(line.endsWith(QStringLiteral("0000")) && line.section(' ', 5, 5) == QLatin1String("2048"),
                 qPrintable(line));
    // Everything from the fifth field of the first debug line on is hex, decoded here as Latin-1
    // before the LLI marker is searched for.
    const QString debug = QString::fromLatin1(QByteArray::fromHex(
        client.starting(QStringLiteral("CAMPUS DEBUGMSG 512 NEWLINE ")).first().section(' ', 4).toLatin1()));
    QVERIFY2(debug.contains(QStringLiteral(" LLI=0200]=>")), qPrintable(debug));

    // The error file of one lift is fetched and read.
    client.send("512 FETCHERRORS\r\n");
    // The fetch reports DONE as a campus line, while the reading of the error file shows up only
    // in the server output.
    QTRY_VERIFY_WITH_TIMEOUT(client.lines.contains(QStringLiteral("CAMPUS FETCHERRORS DONE")), 30000);
    QVERIFY(m_server->output().contains("Read Errfile for LLI=0200 "));

    // The controller events of lift 256 went to its log file and the all-lifts log.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(logs + QStringLiteral("LOGF_0100A3C4D510.dat")).size() >= 2 * 76, 30000);
    QFile log(logs + QStringLiteral("LOGF_0100A3C4D510.dat"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    QVERIFY(bytes.startsWith("00000 "));
    QCOMPARE(bytes.mid(76, 6), QByteArray("00001 "));
    // The all-lifts log only has to be non-empty.
    QVERIFY(QFileInfo(logs + QStringLiteral("all.log")).size() > 0);
}

QTEST_GUILESS_MAIN(tst_CampusE2E)
#include "tst_CampusE2E.moc"
