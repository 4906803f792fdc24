/*
 * Drives TCampusBusScan against a FakeBusKernel with millisecond intervals and checks its phases,
 * the probes and file requests it starts, its retries and the campus XML it writes. Helpers in the
 * anonymous namespace build two kinds of input: the bus records a scan receives (module found,
 * file results, data blocks) and the raw SID and GID files it reads from its folder. Each test
 * starts a scan and feeds it records by calling ModuleFound, FileFetched or DataBlock directly. It
 * then checks the kernel's recorded calls, the messages passed to the scan's text callback and the
 * done count. init gives every test a fresh temporary folder and kernel, and cleanup deletes
 * whatever scan is still alive.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "BusRecordBuilder.h"
#include "FakeBusKernel.h"
#include "server/campus/CampusXmlBuilder.h"
#include "server/campus/TCampusBusScan.h"
#include "shared/CampusXmlReader.h"

using namespace server;

using BusRecordBuilder::record;

namespace {

// "module found": group flag, member count, neuron id, module type
QByteArray found(int lli, bool group, int members, const QByteArray& neuronHex, int type = 0)
{
    // Nine payload bytes: group flag, member count, six neuron bytes and the module type, sent as
    // record 34 with message 497, the form every ModuleFound call below is fed.
    QByteArray p(9, '\0');
    p[0] = char(group ? 1 : 0);
    p[1] = char(members);
    // a module without a neuron id reports zeros
    const QByteArray neuron = QByteArray::fromHex(neuronHex).leftJustified(6, '\0', true);
    // leftJustified with truncation makes the id exactly six bytes, padding a short one with zeros
    // and cutting a long one, so this copy never reads past its end.
    for (int i = 0; i < 6; ++i)
        p[2 + i] = neuron[i];
    p[8] = char(type);
    return record(34, quint32(lli), 497, p);
}

QByteArray fileResult(int job, int lli, quint32 code)
{
    // The job number goes both into the record's first field and into its 16-bit message id; the
    // tests pass 3 for GID results and 4 for SID results.
    QByteArray r = record(quint32(job), quint32(lli), quint16(job), QByteArray(2, '\0'));
    // The transfer result code is written little-endian at byte 12; the tests use 0 when the file
    // in the folder should then be read, and 2 for a reported failure.
    qToLittleEndian(code, r.data() + 12);
    return r;
}

QByteArray dataBlock(int lli, int index, const QByteArray& data)
{
    // The first payload byte carries the block index, matching the index in the scan's request (10
    // up to 59 in genericInterfaceBlocks); the rest is block content.
    return record(88, quint32(lli), 511, QByteArray(1, char(index)) + data);
}

QByteArray sidFile(const QByteArray& neuronHex, int koFloor)
{
    // A zeroed SID file of the full size the builder expects, with only the floor byte, one flag
    // byte and the neuron id at data offset 498 filled; floor value 3 leads to four child elements
    // in failedAndShortFilesAreAskedAgain.
    QByteArray s(CampusXmlBuilder::HeaderSize + CampusXmlBuilder::SidDataSize, '\0');
    const int base = CampusXmlBuilder::HeaderSize;
    s[base + 7] = char(koFloor);
    s[base + 8] = 1;
    const QByteArray neuron = QByteArray::fromHex(neuronHex);
    for (int i = 0; i < 6; ++i)
        s[base + 498 + i] = neuron[i];
    return s;
}

QByteArray gidFile(const QByteArray& neuronHex)
{
    // A full-size GID file carrying only the few group fields the test needs, with the neuron id
    // at data offset 440.
    QByteArray g(CampusXmlBuilder::HeaderSize + CampusXmlBuilder::GidDataSize, '\0');
    const int base = CampusXmlBuilder::HeaderSize;
    g[base + 4] = 1; // one member
    g[base + 7] = 2; // three floors
    const QByteArray neuron = QByteArray::fromHex(neuronHex);
    for (int i = 0; i < 6; ++i)
        g[base + 440 + i] = neuron[i];
    g[base + 450] = 2;
    return g;
}

} // namespace

// The bus scan: its phases, probes, requests, retries and the file it writes,
// on a fake kernel with short intervals.
class tst_TCampusBusScan : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void noAnswerWritesNoFile();
    void controllerWithoutCouplerEndsTheProbing();
    void moduleFoundDuringTheCouplerLoop();
    void moduleThatNeverDeliversIsAskedThreeTimes();
    void failedAndShortFilesAreAskedAgain();
    void duplicatesAreIgnored();
    void genericInterfaceBlocks();
    void furtherControllerLetters();
    void deletingTheScanWhileItRunsIsSafe();

private:
    TCampusBusScan::Settings scanSettings(int maxKob, int repeat, int maxVkt) const;
    TCampusBusScan* makeScan(int maxKob = 2, int repeat = 1, int maxVkt = 0);
    int jobCount(int job) const { return jobCount(*m_kernel, job); }
    static int jobCount(const FakeBusKernel& kernel, int job);
    void writeTmp(const QString& name, const QByteArray& bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeBusKernel> m_kernel;
    // QPointer turns null once the scan object is destroyed, so cleanup can delete it without a
    // check and deletingTheScanWhileItRunsIsSafe can wait for the deferred delete.
    QPointer<TCampusBusScan> m_scan;
    QStringList m_messages;
    // Incremented by the scan's done callback; tests wait for it to reach 1 and one test checks
    // that it stays 0.
    int m_done = 0;
    QString m_file;
    // Tests raise these before makeScan; init puts them back, so one test's long intervals never
    // leak into the next.
    int m_loopIntervalMs = 30;
    int m_genericTimeoutMs = 40;
};

void tst_TCampusBusScan::init()
{
    // A new folder and kernel for each test, so fetched files and recorded calls never carry over.
    m_dir = std::make_unique<QTemporaryDir>();
    m_kernel = std::make_unique<FakeBusKernel>();
    m_messages.clear();
    m_done = 0;
    m_loopIntervalMs = 30;
    m_genericTimeoutMs = 40;
    m_file = m_dir->filePath(QStringLiteral("campus.xml"));
}

void tst_TCampusBusScan::cleanup()
{
    // Deleting a null pointer does nothing, which covers tests where the scan has already gone.
    delete m_scan.data();
    if (QTest::currentTestFailed())
        qWarning().noquote() << m_messages.join('\n');
}

TCampusBusScan::Settings tst_TCampusBusScan::scanSettings(int maxKob, int repeat, int maxVkt) const
{
    TCampusBusScan::Settings s;
    // Short waits so that whole scans, with their timeouts and retries, finish while the QTRY_
    // macros poll.
    s.startIntervalMs = 20;
    s.loopIntervalMs = m_loopIntervalMs;
    s.moduleIntervalMs = 40;
    s.passPauseMs = 1;
    s.resultDelayMs = 1;
    s.blockDelayMs = 1;
    s.controllerTimeoutMs = 40;
    s.genericTimeoutMs = m_genericTimeoutMs;
    s.escalatorTimeoutMs = 40;
    s.delayMs = 0;
    s.maxKob = maxKob;
    s.repeat = repeat;
    s.maxVkt = maxVkt;
    return s;
}

TCampusBusScan* tst_TCampusBusScan::makeScan(int maxKob, int repeat, int maxVkt)
{
    // The done callback counts completions and the text callback collects every message, which
    // tests compare line by line or filter.
    m_scan = new TCampusBusScan(
        m_dir->path(), m_kernel.get(), scanSettings(maxKob, repeat, maxVkt), [this] { ++m_done; },
        [this](const QString& t) { m_messages << t; });
    return m_scan;
}

int tst_TCampusBusScan::jobCount(const FakeBusKernel& kernel, int job)
{
    int n = 0;
    // Each recorded call is a space-separated string such as "startZarnJob 528 34 0 ": the second
    // word is the LLI and the third the job number counted here.
    for (const QString& call : kernel.calls) {
        const QStringList w = call.split(' ');
        if (w.value(0) == QLatin1String("startZarnJob") && w.value(2).toInt() == job)
            ++n;
    }
    return n;
}

void tst_TCampusBusScan::writeTmp(const QString& name, const QByteArray& bytes)
{
    QFile file(m_dir->filePath(name));
    // The scan reads the fetched file under a fixed name from its folder, so the test writes it
    // there before reporting the fetch as finished.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void tst_TCampusBusScan::noAnswerWritesNoFile()
{
    // maxKob 2 and repeat 1: couplers 1 and 2 are probed in two passes, logged as Scan-Loop 0 and
    // 1.
    makeScan(2, 1)->Start(m_file);
    QTRY_COMPARE(m_done, 1);
    QCOMPARE(m_messages, (QStringList{
                             "Try to create " + m_file,
                             "Scan for Group on KOB 0",
                             "Scan for Single on KOB 0 (VKT-A to VKT-H)",
                             "Scan for Group/Single on KOB 1-2 (VKT-A) 1 x repeated  , 0 ms delay between every Kob",
                             "Scan-Loop: 0",
                             "Scan-Loop: 1",
                             "Scan finished, no modules found.",
                             "Campus-Scan completed",
                         }));
    QVERIFY(!QFile::exists(m_file));
    // 16, then 0..7, then two passes over couplers 1 and 2, each group and lift A
    QCOMPARE(jobCount(34), 1 + 8 + 2 * 2 * 2);
    // 528 is 0x0210 and 512 is 0x0200, the group and lift-A probes of coupler 2.
    QVERIFY(m_kernel->calls.contains(QStringLiteral("startZarnJob 528 34 0 ")));
    QVERIFY(m_kernel->calls.contains(QStringLiteral("startZarnJob 512 34 0 ")));
}

void tst_TCampusBusScan::controllerWithoutCouplerEndsTheProbing()
{
    // maxKob 200 and repeat 4 would mean a long coupler loop, but the group controller found at
    // once on LLI 0x0010 ends the probing, leaving a single job-34 call and phase 3.
    makeScan(200, 4)->Start(m_file);
    m_scan->ModuleFound(found(16, true, 1, "0100A3C4D501"));
    QCOMPARE(m_scan->Phase(), 3);
    QCOMPARE(jobCount(34), 1);
    QCOMPARE(m_messages.mid(2), (QStringList{
                                    "Found a HRW on LLI 0010 NeuronId=0100A3C4D501 GroupMembers=1",
                                    "Scan finished, found 1 modules.",
                                    "Request GID-File on LLI 0010 for NeuronId 0100A3C4D501",
                                }));
    // Before its file is fetched the group controller is reset and its events are started.
    QCOMPARE(m_kernel->calls.mid(1, 3), (QStringList{"sendZarnMessage 16 0 8d00000000000178" + QString(62, u'0'),
                                                     "startZarnJob 16 32 2 ", "startZarnJob 16 3 0 "}));

    // Found after the probing: reported, not taken.
    m_scan->ModuleFound(found(0x0300, false, 0, "", 1));
    // Type 1 is reported as a generic controller, but once probing has ended it is not added to
    // Modules.
    QCOMPARE(m_messages.last(), QStringLiteral("Found a KOB with Generic Controller on LLI 0300"));
    QCOMPARE(m_scan->Modules().size(), size_t(1));

    writeTmp(QStringLiteral("ginstdsc.dat"), gidFile("0100A3C4D501"));
    // The job-3 result for LLI 16 makes the scan pick up ginstdsc.dat, keep it as ginstdsc0010.dat
    // and write the XML, which completes the scan.
    m_scan->FileFetched(fileResult(3, 16, 0));
    QTRY_COMPARE(m_done, 1);
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("ginstdsc0010.dat"))));
    QVERIFY(m_messages.contains("Process Gidfile for LLI=0010 " + m_dir->filePath(QStringLiteral("ginstdsc0010.dat"))));
    const CampusXmlResult xml = CampusXmlReader::readFile(m_file);
    QVERIFY(xml.ok);
    QCOMPARE(xml.root.children.size(), 1);
    QCOMPARE(xml.root.children[0].attribute(QStringLiteral("KOB")), QStringLiteral("0"));
    QCOMPARE(xml.root.children[0].children.size(), 3 + 1);
    QVERIFY(!xml.root.attribute(QStringLiteral("created")).isEmpty());
}

void tst_TCampusBusScan::moduleFoundDuringTheCouplerLoop()
{
    m_loopIntervalMs = 600000; // phase 2 lasts until the test ends
    makeScan(2, 0)->Start(m_file);
    QTRY_COMPARE(m_scan->Phase(), 2);
    // A single lift at 0x02AB is taken during the coupler loop and gets a job 32 (683 is 0x02AB).
    // Unlike the group controller on coupler 0, it does not end phase 2.
    m_scan->ModuleFound(found(0x02AB, false, 0, "0200B4C5E601"));
    QVERIFY(m_messages.contains(QStringLiteral("Found a VKT on LLI 02AB NeuronId=0200B4C5E601")));
    QCOMPARE(m_scan->Modules().size(), size_t(1));
    QVERIFY(m_kernel->calls.contains(QStringLiteral("startZarnJob 683 32 0 ")));
    QCOMPARE(m_scan->Phase(), 2);
}

void tst_TCampusBusScan::moduleThatNeverDeliversIsAskedThreeTimes()
{
    makeScan()->Start(m_file);
    // No file result ever arrives, so the scan's own timing repeats the request: jobCount(4)
    // counts the first request and two retries.
    m_scan->ModuleFound(found(2, false, 0, "0000000000AA"));
    QTRY_COMPARE(m_done, 1);
    QCOMPARE(jobCount(4), 3);
    QCOMPARE(m_messages.filter(QStringLiteral("Request SID-File")),
             (QStringList{"Request SID-File on LLI 0002 for NeuronId 0000000000AA",
                          "Request SID-File on LLI 0002 for NeuronId 0000000000AA ( retry 1/2 )",
                          "Request SID-File on LLI 0002 for NeuronId 0000000000AA ( retry 2/2 )"}));
    QCOMPARE(m_messages.last(), QStringLiteral("Campus-Scan completed"));
    // With the only module silent there is nothing to write, so no XML appears although the scan
    // completes.
    QVERIFY(!QFile::exists(m_file));
}

void tst_TCampusBusScan::failedAndShortFilesAreAskedAgain()
{
    makeScan()->Start(m_file);
    m_scan->ModuleFound(found(0, false, 0, "0200B4C5E601"));
    // Code 2 fails the first transfer and uses up the first of three attempts.
    m_scan->FileFetched(fileResult(4, 0, 2));
    QTRY_COMPARE(jobCount(4), 2);
    QVERIFY(m_messages.contains(QStringLiteral("Transfer SID-File from LLI 0000 failed. Code=2")));
    // A file cut to 100 bytes is rejected by its size even with result code 0, using up the second
    // attempt.
    writeTmp(QStringLiteral("sinstdsc.dat"), sidFile("0200B4C5E601", 3).left(100));
    m_scan->FileFetched(fileResult(4, 0, 0));
    QTRY_COMPARE(jobCount(4), 3);
    QVERIFY(m_messages.contains(QStringLiteral("Transfer SID-File from LLI 0000 failed. File too short (100 Bytes)")));
    // The third and last attempt gets the full file, so the scan completes with one element
    // holding four children.
    writeTmp(QStringLiteral("sinstdsc.dat"), sidFile("0200B4C5E601", 3));
    m_scan->FileFetched(fileResult(4, 0, 0));
    QTRY_COMPARE(m_done, 1);
    const CampusXmlResult xml = CampusXmlReader::readFile(m_file);
    QVERIFY(xml.ok);
    QCOMPARE(xml.root.children.size(), 1);
    QCOMPARE(xml.root.children[0].children.size(), 4);
}

void tst_TCampusBusScan::duplicatesAreIgnored()
{
    m_loopIntervalMs = 600000; // phase 2 lasts until the test ends
    makeScan(2, 0)->Start(m_file);
    QTRY_COMPARE(m_scan->Phase(), 2);
    m_scan->ModuleFound(found(0x0110, true, 2, "0100A3C4D501"));
    m_scan->ModuleFound(found(0x0110, true, 2, "0100A3C4D501")); // same identifier
    m_scan->ModuleFound(found(0x0210, true, 2, "0100A3C4D501")); // same neuron id
    m_scan->ModuleFound(found(0x0300, false, 0, "000000000000"));
    m_scan->ModuleFound(found(0x0500, false, 0, "000000000000")); // no neuron id: not a duplicate
    // Five reports, three modules: the repeated LLI and the repeated neuron id are dropped without
    // a "Found a" message, while both modules with zero neuron ids count.
    QCOMPARE(m_scan->Modules().size(), size_t(3));
    QCOMPARE(m_messages.filter(QStringLiteral("Found a")).size(), 3);
}

void tst_TCampusBusScan::genericInterfaceBlocks()
{
    m_genericTimeoutMs = 20000; // fifty blocks, one after the other
    makeScan()->Start(m_file);
    // A type-1 module is asked for data blocks with job 88 instead of a SID file; the index byte
    // in the request payload, 0a here, runs from 10 to 59.
    m_scan->ModuleFound(found(3, false, 0, "000000000000", 1));
    QCOMPARE(m_messages.last(), QStringLiteral("Request KOB_DATAGET on LLI 0003"));
    QCOMPARE(m_kernel->calls.last(), QStringLiteral("startZarnJob 3 88 0 ff01000000000a00"));
    QByteArray b10(32, '\0');
    b10[0] = 2;
    QByteArray b11(32, '\0');
    b11[0] = 1; // two floors
    for (int index = 10; index <= 59; ++index) {
        // Each block is answered only once the request for its index is the kernel's last call, so
        // the fifty blocks arrive strictly in order; the index is formatted as two lowercase hex
        // digits.
        QTRY_COMPARE(m_kernel->calls.last(),
                     QStringLiteral("startZarnJob 3 88 0 ff0100000000%1").arg(index, 2, 16, QLatin1Char('0')) +
                         QStringLiteral("00"));
        m_scan->DataBlock(dataBlock(3, index, index == 10 ? b10 : index == 11 ? b11 : QByteArray(8, '\0')));
    }
    QTRY_COMPARE(m_done, 1);
    QVERIFY(m_messages.contains(QStringLiteral("Foreignlift Data received. Type=GENERIC")));
    const CampusXmlResult xml = CampusXmlReader::readFile(m_file);
    QCOMPARE(xml.root.children.size(), 1);
    QCOMPARE(xml.root.children[0].attribute(QStringLiteral("FOREIGNTYPE")), QStringLiteral("GENERIC"));
    QCOMPARE(xml.root.children[0].children.size(), 2);
}

void tst_TCampusBusScan::furtherControllerLetters()
{
    // maxVkt 1 adds lift letter B to the coupler loop: 257 (0x0101) and 513 (0x0201) are probed,
    // while 258 (0x0102) is not.
    makeScan(2, 0, 1)->Start(m_file);
    QTRY_COMPARE(m_done, 1);
    QVERIFY(m_messages.contains(QStringLiteral("Scan for Group/Single on KOB 1-2 (VKT-B)")));
    QVERIFY(m_kernel->calls.contains(QStringLiteral("startZarnJob 257 34 0 ")));
    QVERIFY(m_kernel->calls.contains(QStringLiteral("startZarnJob 513 34 0 ")));
    QVERIFY(!m_kernel->calls.contains(QStringLiteral("startZarnJob 258 34 0 ")));
}

void tst_TCampusBusScan::deletingTheScanWhileItRunsIsSafe()
{
    TCampusBusScan* scan = makeScan(254, 4);
    scan->Start(m_file);
    // More than 20 probes means the scan is deep in its 254-coupler loop when it is deleted.
    QTRY_VERIFY(jobCount(34) > 20);
    scan->deleteLater();
    QTRY_VERIFY(m_scan.isNull());
    const int probes = jobCount(34);
    // A second scan on a kernel of its own, started once the first is gone:
    // by the time it probes its first coupler, the first scan's next probe,
    // due at once, would have been made.
    FakeBusKernel witnessKernel;
    TCampusBusScan witness(
        m_dir->path(), &witnessKernel, scanSettings(254, 4, 0), [] {}, [](const QString&) {});
    witness.Start(m_dir->filePath(QStringLiteral("witness.xml")));
    QTRY_VERIFY(witnessKernel.calls.contains(QStringLiteral("startZarnJob 256 34 0 ")));
    // No probe was added after the deletion, and the done callback never ran.
    QCOMPARE(jobCount(34), probes);
    QCOMPARE(m_done, 0);
}

QTEST_GUILESS_MAIN(tst_TCampusBusScan)
#include "tst_TCampusBusScan.moc"
