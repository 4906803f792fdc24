/*
 * Tests TCampusErrScan, which asks each added lift in turn for its public error file, reads the
 * file from its folder once the matching fetch result arrives, and reports the ring of error
 * entries through callbacks. errorFile builds files in the layout the scan decodes, and
 * fetchResult builds the result records. Each test writes the file first, starts the scan, calls
 * FileFetched itself and then compares the strings the callbacks collected. The day the scan
 * treats as today is fixed, so entry years come out the same on every run.
 */
#include <QtTest>

#include <QTemporaryDir>
#include <QtEndian>

#include <memory>

#include "FakeBusKernel.h"
#include "server/campus/TCampusErrScan.h"

using namespace server;

namespace {

// One error entry as placed in a 20-byte ring slot: ms at offset 0, date at 4, number at 6 and
// four data bytes at 8.
struct Entry
{
    quint16 date;
    quint32 ms;
    quint16 number;
    QByteArray data;
};

// An error file: the 24-byte block header and the ERRLIST block with its ring of 100 slots.
QByteArray errorFile(int written, const std::function<Entry(int index)>& entryAt, quint16 kind = 0x100B,
                     quint16 magic = 0xA501, quint16 listMagic = 0xA501)
{
    QByteArray header(24, '\0');
    // Header fields at offsets 2, 4 and 12; the default arguments give a file the scan accepts,
    // and badFiles changes the kind or either magic value to break one check at a time.
    qToLittleEndian<quint16>(magic, header.data() + 2);
    qToLittleEndian<quint32>(24 + 2016, header.data() + 4);
    qToLittleEndian<quint16>(kind, header.data() + 12);
    QByteArray block(2016, '\0');
    qToLittleEndian<quint16>(listMagic, block.data());
    // The total number of entries ever written, not the number kept; the wrapped row shows the
    // scan finding the oldest kept slot from it.
    qToLittleEndian<quint16>(quint16(written), block.data() + 8);
    // Only the last 100 entries fit: with 250 written, entries 150 to 249 land in slots 50 to 99
    // and 0 to 49, so the oldest kept entry sits in slot 50.
    for (int i = qMax(0, written - 100); i < written; ++i) {
        const Entry e = entryAt(i);
        char* slot = block.data() + 16 + 20 * (i % 100);
        qToLittleEndian<quint32>(e.ms, slot);
        qToLittleEndian<quint16>(e.date, slot + 4);
        qToLittleEndian<quint16>(e.number, slot + 6);
        // Exactly four data bytes are copied, so each Entry's data is given four bytes.
        memcpy(slot + 8, e.data.constData(), 4);
    }
    return header + block;
}

QByteArray fetchResult(int lli, quint32 code, quint16 kind = 1)
{
    // Sixteen bytes: 2 at offset 0, the LLI at 4, the result kind at 8 and the result code at 12;
    // kind 1 with code 0 reports a fetched file.
    QByteArray r(16, '\0');
    qToLittleEndian<quint32>(2, r.data());
    qToLittleEndian<quint32>(quint32(lli), r.data() + 4);
    qToLittleEndian<quint16>(kind, r.data() + 8);
    qToLittleEndian<quint32>(code, r.data() + 12);
    return r;
}

} // namespace

// The error-file scan: its requests, retries and the decoding of the error ring.
class tst_TCampusErrScan : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ring_data();
    void ring();
    void entryTimeAndData();
    void badFiles_data();
    void badFiles();
    void requestsAndRetries();
    void silentLiftIsAskedThreeTimes();
    void otherResultsAreIgnored();

private:
    std::unique_ptr<TCampusErrScan> makeScan(int intervalMs = 60000);
    void writeFetched(const QByteArray& bytes);
    int requests(int lli) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeBusKernel> m_kernel;
    QStringList m_events; // "begin", "end", "done", "<lli> <time> <number> <data>"
    QStringList m_messages;
    // Texts given to the progress-caption callback; entryTimeAndData checks the first one.
    QStringList m_captions;
};

void tst_TCampusErrScan::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_kernel = std::make_unique<FakeBusKernel>();
    m_events.clear();
    m_messages.clear();
    m_captions.clear();
}

void tst_TCampusErrScan::cleanup()
{
    m_kernel.reset();
}

std::unique_ptr<TCampusErrScan> tst_TCampusErrScan::makeScan(int intervalMs)
{
    TCampusErrScan::Callbacks callbacks;
    // Each callback appends to the lists the tests compare; an entry becomes "<lli> <time>
    // <number> <data>", so order and content are checked in one QCOMPARE.
    callbacks.onBegin = [this] { m_events << QStringLiteral("begin"); };
    callbacks.onEnd = [this] { m_events << QStringLiteral("end"); };
    callbacks.onDone = [this] { m_events << QStringLiteral("done"); };
    callbacks.onEntry = [this](int lli, const QDateTime& time, int number, const QString& data) {
        m_events << QStringLiteral("%1 %2 %3 %4")
                        .arg(lli)
                        .arg(time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")))
                        .arg(number)
                        .arg(data);
    };
    callbacks.onMessage = [this](const QString& text) { m_messages << text; };
    callbacks.onProgressCaption = [this](const QString& text) { m_captions << text; };
    auto scan = std::make_unique<TCampusErrScan>(m_dir->path(), 2, intervalMs, m_kernel.get(), callbacks);
    // A fixed day in March makes the year the scan picks for each entry deterministic;
    // entryTimeAndData depends on it.
    scan->setToday([] { return QDate(2024, 3, 10); });
    return scan;
}

void tst_TCampusErrScan::writeFetched(const QByteArray& bytes)
{
    QFile file(m_dir->filePath(QStringLiteral("errpub.dat")));
    // Truncate so that rewriting the file never leaves a tail of earlier, longer content.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

int tst_TCampusErrScan::requests(int lli) const
{
    // Counts job-2 requests to one LLI by their exact call text.
    return int(m_kernel->calls.count(QStringLiteral("startZarnJob %1 2 0 ").arg(lli)));
}

void tst_TCampusErrScan::ring_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("first");
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("three") << 3 << 0;
    QTest::newRow("full") << 100 << 0;
    // 250 written entries overflow the 100-slot ring, so only entries 150 to 249 are reported,
    // oldest first.
    QTest::newRow("wrapped") << 250 << 150;
}

void tst_TCampusErrScan::ring()
{
    QFETCH(int, written);
    QFETCH(int, first);
    writeFetched(errorFile(written, [](int i) { return Entry{0x0301, 1000, quint16(i), QByteArray(4, '\0')}; }));
    auto scan = makeScan();
    // 257 is 0x0101, which the messages and the stored file name show as 0101.
    scan->AddLift(257);
    scan->Start();
    scan->FileFetched(fetchResult(257, 0));

    QStringList expected;
    // An empty ring yields only done, with no begin and end around zero entries.
    if (written > 0) {
        expected << QStringLiteral("begin");
        for (int i = first; i < written; ++i)
            expected << QStringLiteral("257 2024-03-01 00:00:01.000 %1 00000000").arg(i);
        expected << QStringLiteral("end");
    }
    expected << QStringLiteral("done");
    QCOMPARE(m_events, expected);
    QVERIFY(scan->Modules().first().done);
    // After reading, errpub.dat is gone and the file is kept as errpub0101.dat under the lift's
    // LLI.
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("errpub0101.dat"))));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("errpub.dat"))));
    QVERIFY(m_messages.contains(QStringLiteral("Read Errfile for LLI=0101 ") +
                                m_dir->filePath(QStringLiteral("errpub0101.dat"))));
}

void tst_TCampusErrScan::entryTimeAndData()
{
    // A December entry read in March belongs to the year before; date 0 keeps the time alone.
    const QList<Entry> entries{{0x0C1F, 3661001, 17, QByteArray("\x25\x03\xA0\x0B", 4)},
                               {0, 45296789, 146, QByteArray("\x11\x00\x00\x00", 4)}};
    // 0x0C1F read in March becomes the 31st of December of the year before; 3661001 ms is
    // 01:01:01.001 and 45296789 ms is 12:34:56.789.
    writeFetched(errorFile(2, [&](int i) { return entries[i]; }));
    auto scan = makeScan();
    scan->AddLift(0x0A12);
    scan->Start();
    scan->FileFetched(fetchResult(0x0A12, 0));
    // 0x0A12 is reported in decimal as 2578, and the data bytes appear as uppercase hex in file
    // order.
    QCOMPARE(m_events, (QStringList{"begin", "2578 2023-12-31 01:01:01.001 17 2503A00B",
                                    "2578 1899-12-30 12:34:56.789 146 11000000", "end", "done"}));
    // The caption is passed with its percent placeholder still unformatted.
    QCOMPARE(m_captions.first(), QStringLiteral("ErrorFile for LLI 0A12 ... [%d%%]"));
}

void tst_TCampusErrScan::badFiles_data()
{
    auto none = [](int) { return Entry{0, 0, 0, QByteArray(4, '\0')}; };
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    // Each row spoils one check: the header kind, the header magic, the list's magic, or the
    // length, where a file cut to 1000 bytes ends in an exception message.
    QTest::newRow("other kind") << errorFile(1, none, 0x1002) << "QRX-Header mismatch ...";
    QTest::newRow("bad magic") << errorFile(1, none, 0x100B, 0x1234) << "QRX-Header mismatch ...";
    QTest::newRow("bad list") << errorFile(1, none, 0x100B, 0xA501, 0) << "ERRLIST-Header mismatch ...";
    QTest::newRow("short") << errorFile(1, none).left(1000) << "Exception:";
}

void tst_TCampusErrScan::badFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    writeFetched(file);
    auto scan = makeScan();
    scan->AddLift(257);
    scan->Start();
    scan->FileFetched(fetchResult(257, 0));
    QVERIFY2(
        std::any_of(m_messages.cbegin(), m_messages.cend(), [&](const QString& m) { return m.startsWith(message); }),
        qPrintable(m_messages.join('|')));
    QVERIFY(m_events.isEmpty());
    // asked again while retries remain
    QVERIFY(!scan->Modules().first().done);
    // Two requests: the first one and a retry after the parse failed.
    QCOMPARE(requests(257), 2);
    QCOMPARE(m_messages.last(), QStringLiteral("Request Public-ErrorFile for LLI 0101 (Retry=1/2)"));
}

void tst_TCampusErrScan::requestsAndRetries()
{
    auto scan = makeScan();
    scan->AddLift(257);
    scan->AddLift(258);
    scan->Start();
    // Only the first lift is asked at Start; the second is asked once the first is finished.
    QCOMPARE(m_messages, QStringList{"Request Public-ErrorFile for LLI 0101"});
    QCOMPARE(requests(257), 1);
    QCOMPARE(requests(258), 0);

    // errorFile(0, {}) never calls the empty function, since no entry is written.
    writeFetched(errorFile(0, {}));
    scan->FileFetched(fetchResult(257, 0));
    QCOMPARE(requests(258), 1);
    // Code 2 three times gives three failure messages and two retries; after that the lift is
    // given up and the scan ends with only done.
    for (int attempt = 1; attempt <= 3; ++attempt)
        scan->FileFetched(fetchResult(258, 2));
    QCOMPARE(m_messages.filter(QStringLiteral("Transfer Error-File from LLI 0102 failed. Code=2")).size(), 3);
    QVERIFY(m_messages.contains(QStringLiteral("Request Public-ErrorFile for LLI 0102 (Retry=1/2)")));
    QVERIFY(m_messages.contains(QStringLiteral("Request Public-ErrorFile for LLI 0102 (Retry=2/2)")));
    QCOMPARE(requests(257), 1);
    QCOMPARE(requests(258), 3);
    QCOMPARE(m_events, QStringList{"done"});
}

void tst_TCampusErrScan::silentLiftIsAskedThreeTimes()
{
    // A 30 ms interval lets each unanswered request time out quickly: three requests, then done.
    auto scan = makeScan(30);
    scan->AddLift(513);
    scan->Start();
    QTRY_COMPARE(m_events, QStringList{"done"});
    QCOMPARE(requests(513), 3);
    QVERIFY(!scan->IsRunning());
}

void tst_TCampusErrScan::otherResultsAreIgnored()
{
    writeFetched(errorFile(1, [](int) { return Entry{0x0301, 1, 5, QByteArray(4, '\0')}; }));
    auto scan = makeScan();
    scan->AddLift(257);
    scan->Start();
    scan->FileFetched(fetchResult(257, 0, 3)); // another result kind
    scan->FileFetched(fetchResult(999, 0));    // a lift of no scan
    // Neither result is taken: no entries, no retry, and the scan keeps waiting for lift 257.
    QVERIFY(m_events.isEmpty());
    QCOMPARE(requests(257), 1);
    QVERIFY(scan->IsRunning());
}

QTEST_GUILESS_MAIN(tst_TCampusErrScan)
#include "tst_TCampusErrScan.moc"
