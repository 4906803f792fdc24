/*
 * Tests the tools that read a binary recording file: they find the recording block behind any
 * configuration blocks, unroll its ring oldest first, walk the records in it and decode each one
 * to a text line, and from that write a CSV file or fill a chart and a text. The test files are
 * built with VktRecordingBuilder and written into a temporary folder, some with a chosen
 * modification time, since the start year comes from it. Small fakes of the notice, event-name and
 * chart interfaces record what the tools report, so each call and message can be compared exactly.
 * Results are compared by record hex, by decoded text or byte for byte against a stored CSV.
 * Damaged and irregular files must give nothing: no data, no CSV file and only the expected
 * notice.
 */
#include <QtTest>

#include "client/core/recording/IRecEventNames.h"
#include "client/core/recording/IRecordingChart.h"
#include "client/core/recording/IRecordingNotice.h"
#include "client/core/tests/VktRecordingBuilder.h"
#include "tests/support/HostileFiles.h"
#include "client/core/recording/TVktRecSnapshot.h"
#include "client/core/recording/VktRecordingTools.h"

using namespace client;

using namespace VktRecordingBuilder;

namespace {

// Keeps every message in the order shown, so the tests compare the exact notice texts.
struct Notices : IRecordingNotice
{
    QStringList shown;
    void ShowMessage(const QString& text) override { shown << text; }
};

struct EventNames : IRecEventNames
{
    // Only these ids have names; QMap::value gives an empty string for any other id.
    QString GetRecEventName(int id) const override
    {
        static const QMap<int, QString> names{
            {2, "EV_MSG_LON_IN"}, {8, "EV_KOPSIK"}, {9, "EV_POL_HDLR"}, {19, "EV_ERROR"}, {12, "EV_REC_RESTART"}};
        return names.value(id);
    }
};

// Writes each chart call as one line of text, so a whole sequence of calls is checked with one
// comparison.
struct Chart : IRecordingChart
{
    QStringList calls;
    void clearSeries(int series) override { calls << QStringLiteral("clear %1").arg(series); }
    void addPoint(int series, QTime time, double value) override
    {
        // The time is written down to the millisecond, which gives lines such as "0 09:00:00.100
        // 2".
        calls << QStringLiteral("%1 %2 %3").arg(series).arg(time.toString("hh:mm:ss.zzz")).arg(value);
    }
    void setAutoRepaint(bool on) override { calls << QStringLiteral("auto %1").arg(on); }
    void repaint() override { calls << QStringLiteral("repaint"); }
};

// The columns of a recording text file, without the quotes.
QList<QStringList> readRows(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives no rows, so the size comparison fails instead of the
    // indexing.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> rows;
    // Latin-1 maps each byte to one character, so no byte is lost or merged.
    const QString all = QString::fromLatin1(f.readAll());
    // Every row ends in CRLF; SkipEmptyParts drops the empty piece after the last one.
    for (QString row : all.split("\r\n", Qt::SkipEmptyParts)) {
        // A row such as "a","b", becomes a","b after this step, and the split below gives a and b.
        row = row.mid(1).chopped(2); // leading quote, trailing quote and comma
        rows << row.split("\",\"");
    }
    return rows;
}

QString hexOf(const QList<QStringList>& rows, int i)
{
    // The record's hex is the second blank-separated word of the third column.
    return rows.at(i).at(2).section(' ', 1, 1);
}

QStringList hexes(const QList<QByteArray>& records)
{
    QStringList out;
    for (const QByteArray& r : records)
        out << QString::fromLatin1(r.toHex().toUpper());
    return out;
}

// The time shared by the decode rows; it is the "12:34:56.789 =>" prefix they expect.
const quint32 T = ms(12, 34, 56, 789);

} // namespace

class tst_VktRecordingTools : public QObject
{
    Q_OBJECT

private:
    // The folder and its files are removed with the test object; m_files gives each file a new
    // number, shared by the .bin and .csv names.
    QTemporaryDir m_dir;
    int m_files = 0;
    QString file(const QByteArray& content, const QDateTime& modified = {})
    {
        const QString path = m_dir.filePath(QStringLiteral("rec%1.bin").arg(++m_files));
        // A file that cannot be written aborts the run, so a setup failure is never taken for a
        // failure of the tools.
        if (!writeFile(path, content, modified))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Only a name; the file is not created, so a refused conversion can be seen to leave no file
    // behind.
    QString csvPath() { return m_dir.filePath(QStringLiteral("out%1.csv").arg(++m_files)); }

private slots:
    void initTestCase();
    void findRecordingBlock_data();
    void findRecordingBlock();
    void readRecordingData_data();
    void readRecordingData();
    void getRecordingStart_data();
    void getRecordingStart();
    void decodeRecord_data();
    void decodeRecord();
    void decodeFailureKeepsWhatCameBefore_data();
    void decodeFailureKeepsWhatCameBefore();
    void hexToRecord_data();
    void hexToRecord();
    void timeAndNumbers();
    void walk_data();
    void walk();
    void dayChange();
    void timeWindowFeedsEarlierRecords();
    void progress();
    void damagedFileIsRefused_data();
    void damagedFileIsRefused();
    void goldenConversion();
    void chartAndText();
    void onlyARegularFileIsRead_data();
    void onlyARegularFileIsRead();
};

void tst_VktRecordingTools::initTestCase()
{
    // Damaged recordings are the point of several cases; their log lines are expected.
    QLoggingCategory::setFilterRules(QStringLiteral("client.recording.warning=false"));
}

void tst_VktRecordingTools::findRecordingBlock_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("offset");

    // The offset column is where the recording block starts, or -1 when none is found.
    const QByteArray rec = unwrapped(record(10, 0)).block();
    // The header claims 3096 bytes for the whole block, its 24 header bytes included, and zeros
    // fill the rest, so a recording behind it starts at 3096.
    const QByteArray config = blockHeader(0x1000, 3096) + QByteArray(3096 - 24, '\0');
    QTest::newRow("recording only") << rec << 0;
    QTest::newRow("after a configuration block") << config + rec << 3096;
    QTest::newRow("no recording block") << config << -1;
    // A block length of 0 gives no next block, so the search ends without a result.
    QTest::newRow("block length 0") << blockHeader(0x1000, 0) + rec << -1;
    // A length of 10 is shorter than the header itself; the 14 zeros bring the recording to offset
    // 24, and it is still not found.
    QTest::newRow("block length below a header") << blockHeader(0x1000, 10) + QByteArray(14, '\0') + rec << -1;
    QByteArray badMagic = config + rec;
    // Byte 2 lies in the header of the first block, so its magic is broken there and the recording
    // behind it is never reached.
    badMagic[2] = 0x00;
    QTest::newRow("wrong magic ends the file") << badMagic << -1;
    // Twenty bytes are fewer than one block header.
    QTest::newRow("shorter than a header") << rec.left(20) << -1;
    QTest::newRow("empty file") << QByteArray() << -1;
}

void tst_VktRecordingTools::findRecordingBlock()
{
    QFETCH(QByteArray, content);
    QFETCH(int, offset);
    const QString path = file(content);
    // IsVktRecordingFile must agree with the offset, and a missing file gives -1 as well.
    QCOMPARE(FindRecordingBlock(path), offset);
    QCOMPARE(IsVktRecordingFile(path), offset >= 0);
    QCOMPARE(FindRecordingBlock(m_dir.filePath("missing.bin")), -1);
}

void tst_VktRecordingTools::readRecordingData_data()
{
    QTest::addColumn<QByteArray>("content");
    // The data column is the used part of the ring, oldest byte first.
    QTest::addColumn<QByteArray>("data");

    QByteArray ring;
    for (int i = 0; i < 1000; ++i)
        ring += char(i * 7 + i / 256);
    Recording r;
    r.ring = ring.left(200);
    r.ringSize = 200;
    r.writeOffset = 100;
    // Unwrapped, only the bytes before the write offset are in use.
    QTest::newRow("unwrapped, write offset 100") << r.block() << ring.left(100);
    Recording w;
    w.ring = ring;
    w.ringSize = 1000;
    w.writeOffset = 300;
    w.wrapped = true;
    // Wrapped, the oldest byte sits at the write offset: a 1000-byte ring at 300 reads bytes 300
    // to 999, then 0 to 299.
    QTest::newRow("wrapped 1000 at 300") << w.block() << ring.mid(300) + ring.left(300);
    w.writeOffset = 0;
    QTest::newRow("wrapped at 0") << w.block() << ring;
    w.writeOffset = 1000;
    // A write offset of 0 and one equal to the ring size both give the whole ring in order.
    QTest::newRow("wrapped at the end") << w.block() << ring;
    r.writeOffset = 0;
    // An unwrapped ring at offset 0 holds nothing, and that is no error.
    QTest::newRow("empty ring") << r.block() << QByteArray();
    const QByteArray config = blockHeader(0x1000, 3096) + QByteArray(3096 - 24, '\0');
    r.writeOffset = 100;
    QTest::newRow("behind a configuration block") << config + r.block() << ring.left(100);
    QTest::newRow("no recording") << config << QByteArray();
}

void tst_VktRecordingTools::readRecordingData()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, data);
    // "stale" shows that a successful read clears the error text.
    QString error = "stale";
    QCOMPARE(ReadRecordingData(file(content), &error), data);
    QCOMPARE(error, QString());
}

void tst_VktRecordingTools::getRecordingStart_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<quint32>("startMs");
    QTest::addColumn<QDateTime>("start");
    // The year 2011 in these rows comes from the file date set below.
    QTest::newRow("ordinary") << 3 << 4 << ms(14, 5, 6, 7) << QDateTime(QDate(2011, 4, 3), QTime(14, 5, 6, 7));
    QTest::newRow("last millisecond") << 31 << 12 << ms(23, 59, 59, 999)
                                      << QDateTime(QDate(2011, 12, 31), QTime(23, 59, 59, 999));
    // An impossible day, month or time gives an invalid QDateTime instead of a wrong date.
    QTest::newRow("day 0") << 0 << 4 << 0u << QDateTime();
    QTest::newRow("month 13") << 1 << 13 << 0u << QDateTime();
    QTest::newRow("time past midnight") << 3 << 4 << ms(24, 0, 0) << QDateTime();
}

void tst_VktRecordingTools::getRecordingStart()
{
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(quint32, startMs);
    QFETCH(QDateTime, start);
    Recording r = unwrapped(record(10, 0));
    r.day = quint8(day);
    r.month = quint8(month);
    r.startMs = startMs;
    // The header holds no year: it comes from the file's date.
    const QString path = file(r.block(), QDateTime(QDate(2011, 6, 1), QTime(9, 0)));
    QCOMPARE(GetRecordingStart(path), start);
    // A header cut to 60 bytes gives no start.
    QCOMPARE(GetRecordingStart(file(r.block().left(60))), QDateTime());
}

void tst_VktRecordingTools::decodeRecord_data()
{
    QTest::addColumn<QByteArray>("rec");
    QTest::addColumn<QString>("text");

    // Every line starts with the record time and "=>"; a message row then has the module name
    // padded to eight characters, ">" and the label.
    const QString at = "12:34:56.789 =>";
    QTest::newRow("kind 7 text") << record(7, T, "HELLO") << at + "HELLO";
    QTest::newRow("door status") << message(2, T, 2, 0x800F, bytes({1, 3, 0x77}))
                                 << at + "LONbus  >LON_DOOR_STAT B=OPEN 01 03 77 0C";
    QTest::newRow("unknown module") << message(1, T, 99, 5) << at + "???     >DRM_DRV_ACCEPT 09";
    QTest::newRow("pseudo call label") << message(5, T, 5, 23) << at + "Callmgr >POL_PSUEDO_RUF ******************* 09";
    QTest::newRow("drive command") << message(4, T, 4, 86, bytes({31})) << at + "Drvmgr  >DRV_CMD=START 1F 0A";
    QTest::newRow("drive answer") << message(4, T, 4, 87, bytes({22})) << at + "Drvmgr  >DRV_RESP=REFUSE 16 0A";
    QTest::newRow("drive error") << message(4, T, 4, 88) << at + "Drvmgr  >DRV_ERROR 09";
    QTest::newRow("menu") << message(3, T, 17, 105) << at + "KOB     >TERM_SIGNON 09";
    QTest::newRow("door open button") << message(2, T, 6, 0x8011, bytes({9, 1}))
                                      << at + "Doormgr >LON_TDR_AUF B=Pressed 09 01 0B";
    QTest::newRow("door close button") << message(2, T, 6, 0x8012, bytes({0, 0}))
                                       << at + "Doormgr >LON_TDR_ZU A=Released 00 00 0B";
    QTest::newRow("door command") << message(2, T, 2, 0x801B, bytes({3, 2}))
                                  << at + "LONbus  >LON_DOOR_CMD to doors-A,B > OPEN 03 02 0B";
    QTest::newRow("drive state") << message(2, T, 2, 0x802A, bytes({0x12}))
                                 << at + "LONbus  >LON_VKTAT1 drvstate=DRIVE_DRIVE 12 0A";
    const QList<QPair<int, QString>> labels{{1, "CAL_DRV_RQST"},         {28, "POL_RUCK_CTRL"},
                                            {80, "DRV_RUNTIME"},         {85, "DRV_TEST"},
                                            {100, "MEN_ENTER"},          {0x8001, "LON_IDR **************************"},
                                            {0x8024, "LOADING"},         {0x802B, "LON_TARGET"},
                                            {0x8031, "LON_TIME_UPDATE"}, {0x8035, "LON_VKTAT2"}};
    for (const auto& [id, label] : labels)
        QTest::addRow("label %x", id) << message(1, T, 1, quint16(id)) << at + "Intern  >" + label + " 09";
    QTest::newRow("last bus label") << message(2, T, 16, 0x8038) << at + "SCR drv >LON_GONG 09";
    QTest::newRow("bus id without name") << message(5, T, 5, 0x8030, bytes({0}))
                                         << at + "Callmgr >??? (id=0x8030 00 0A";
    QTest::newRow("id without name") << message(1, T, 1, 29) << at + "Intern  >??? (id=0x001D 09";
    QTest::newRow("kind 6") << record(6, T, bytes({1, 2, 3})) << at + " Door 1 state from 2 to 3";
    // Pos-Rel is read from the four little-endian bytes 10 27 00 00, which give 0x2710 = 10000.
    QTest::newRow("kind 8") << record(8, T, bytes({0xF8, 0x0A, 0xB0, 7, 0x10, 0x27, 0, 0}))
                            << at + "SIK=F8 SigV=0A SigR=B0 Flr=7 Pos-Rel=10000";
    QTest::newRow("kind 9") << record(9, T, bytes({12})) << at + "NEW POL=12 BRANDFALL";
    const QList<QPair<int, QString>> fixed{{10, "COLD START"},
                                           {12, "RECORDING RE-START"},
                                           {13, "RECORDING STOPPED BY USER"},
                                           {14, "RECORDING STOPPED AUTOMATICALLY"},
                                           {15, "RECORDING STOPPED: PCMCIA CARD REMOVED"},
                                           {22, "ERROR MEMORY CLEARED"},
                                           {25, "PCMCIA CARD INSERTED"},
                                           {26, "STATUS SLEEP"},
                                           {27, "STATUS WAKEUP"},
                                           {29, "PRIVATE ERROR MEMORY CLEARED"},
                                           {37, "RECORDING STOPPED BY ZARN"}};
    for (const auto& [kind, text] : fixed)
        QTest::addRow("kind %d", kind) << record(quint8(kind), T) << at + text;
    QTest::newRow("kind 16") << record(16, T, bytes({0, 3, 4, 9})) << at + "NEW DAY=03/04/09";
    // The three bytes are written most significant first in hex, 56 34 12 giving 123456; the short
    // value 5 is padded to four digits.
    QTest::newRow("kind 18") << record(18, T, bytes({0x56, 0x34, 0x12})) << at + "Recording filter setting=123456";
    QTest::newRow("kind 18 short value") << record(18, T, bytes({5, 0, 0})) << at + "Recording filter setting=0005";
    // The id takes the second byte as its high byte, 2A 00 giving 002A; with 01 there it reads
    // 012A and the record is marked as an event.
    QTest::newRow("kind 19 error") << record(19, T, bytes({0x2A, 0, 1, 2, 3, 4, 5}))
                                   << at + " ERROR id=002A 01 02 03 04 05";
    QTest::newRow("kind 19 event") << record(19, T, bytes({0x2A, 1, 1, 2, 3, 4, 5}))
                                   << at + " ERROR (EVENT) id=012A 01 02 03 04 05";
    // The high nibble of the first byte chooses the stats kind and its low three bits give the VKT
    // number: 0x2F gives IDR and VKT-7, 0x63 an unknown kind and VKT-3.
    QTest::newRow("stats adr") << record(20, T, bytes({0x02, 0x0A, 0x0B})) << at + "(VKT-2)  STATS-ADR  0A 0B [0A][0B]";
    QTest::newRow("stats adr ack") << record(20, T, bytes({0x11, 0x0A, 0x0B}))
                                   << at + "(VKT-1)  STATS-ADR-QUITG  0A 0B [0A][0B]";
    QTest::newRow("stats idr") << record(20, T, bytes({0x2F, 0x0A, 0x0B})) << at + "(VKT-7)  STATS-IDR  0A 0B [0A][0B]";
    QTest::newRow("stats idr ack") << record(20, T, bytes({0x30, 0x0A, 0x0B}))
                                   << at + "(VKT-0)  STATS-IDR-QUITG  0A 0B [0A][0B]";
    QTest::newRow("stats car") << record(20, T, bytes({0x40, 0x05, 0x47}))
                               << at + "(VKT-0)  STATS-CAR FLOOR=7 sDir=2 pDir=1 Motor=1 [05][47]";
    QTest::newRow("stats door") << record(20, T, bytes({0x51, 0x1C, 0x01}))
                                << at + "(VKT-1)  STATS-DOOR A=CLOSED B=OPEN, C=CLOSING [1C][01]";
    QTest::newRow("stats other") << record(20, T, bytes({0x63, 0xAA, 0xBB})) << at + "(VKT-3)  [AA][BB]";
    QTest::newRow("kind 21") << record(21, T, bytes({1, 2, 3, 4, 5, 6, 7, 8}))
                             << at + " TEST EVENT!=01 02 03 04 05 06 07 08";
    QTest::newRow("kind 23") << record(23, T, bytes({9})) << at + " Call-Mgr state=CALL_LANDED";
    QTest::newRow("kind 24") << record(24, T, bytes({8})) << at + " Drive-Mgr state=DRVM_FINISH";
    QTest::newRow("kind 28") << record(28, T, bytes({0x12, 0x34})) << at + " CONFIG EDIT & SAVE - changed=1234";
    QTest::newRow("kind 30") << record(30, T, bytes({10, 11, 12, 13, 14, 15})) << at + "P-ERROR id=0A 0B 0C 0D 0E 0F";
    // The velocity bytes FE FF come out as -2, so V is read as a signed value.
    QTest::newRow("kind 31") << record(31, T, bytes({0x10, 0x27, 0, 0, 0xFE, 0xFF, 0, 0}))
                             << at + " POS-VEL P=10000 V=-2";
    QTest::newRow("kind 34") << record(34, T, bytes({3, 1, 2})) << at + " PSEUDO_CALL flr=3 door=1 flags=2";
    const QString diag = at + " DRV DIAG -";
    QTest::newRow("diag catch-up") << record(36, T, bytes({1, 5})) << diag + " Nachholung/Umgehung state=5";
    QTest::newRow("diag calibration") << record(36, T, bytes({2, 3, 1, 20}))
                                      << diag + " Calibration: state=3 dir=1 Tvel=20";
    QTest::newRow("diag peak velocity") << record(36, T, bytes({2, 128, 2, 1}))
                                        << diag + " Calibration: peak velocity measured=66049";
    QTest::newRow("diag average velocity")
        << record(36, T, bytes({2, 200, 2, 1})) << diag + " Calibration: average velocity measured=66049";
    QTest::newRow("diag motor start") << record(36, T, bytes({3, 4, 5})) << diag + " Motor START #4 seq=5";
    QTest::newRow("diag motor stop") << record(36, T, bytes({4, 4, 5})) << diag + " Motor STOP #4 seq=5";
    QTest::newRow("diag controller") << record(36, T, bytes({5, 1, 2, 3})) << diag + " Regler 1 2 3";
    QTest::newRow("diag basv") << record(36, T, bytes({6, 1, 2, 3})) << diag + " BASV 1 2 3";
    QTest::newRow("diag other") << record(36, T, bytes({9, 1, 2, 0xAB})) << diag + " unknow!! 01 02 AB";
    QTest::newRow("kind 99") << record(99, T, bytes({1, 2, 0xFF})) << at + " !unknown-ID!(99) data=01 02 FF";
    QTest::newRow("kind 11 has no text") << record(11, T, bytes({1, 2, 3})) << at + " !unknown-ID!(11) data=01 02 03";
    // A time past the end of the day is shown as midnight.
    QTest::newRow("time past midnight") << record(10, ms(24, 0, 0, 5)) << "00:00:00.000 =>COLD START";
}

void tst_VktRecordingTools::decodeRecord()
{
    QFETCH(QByteArray, rec);
    QFETCH(QString, text);
    QString got = "stale";
    // got starts as "stale", so the decoded text must replace it and not be appended to it.
    DecodeRecord(rec, got);
    QCOMPARE(got, text);
    // The same record given as lower-case hex must decode to the same text.
    RecordHexToText(QString::fromLatin1(rec.toHex()), got);
    QCOMPARE(got, text);
}

void tst_VktRecordingTools::decodeFailureKeepsWhatCameBefore_data()
{
    QTest::addColumn<QByteArray>("rec");
    // Decoding stops at the first value it has no name for, keeps the text built so far and adds a
    // failure text after it.
    QTest::addColumn<QString>("prefix");
    const QString at = "12:34:56.789 =>";
    QTest::newRow("drive state 6") << message(2, T, 2, 0x802A, bytes({6})) << at + "LONbus  >LON_VKTAT1 drvstate=";
    QTest::newRow("door letter 3") << message(2, T, 2, 0x800F, bytes({3, 1})) << at + "LONbus  >LON_DOOR_STAT ";
    QTest::newRow("door state 6") << message(2, T, 2, 0x800F, bytes({0, 6})) << at + "LONbus  >LON_DOOR_STAT A=";
    QTest::newRow("door letter 5") << message(2, T, 2, 0x8011, bytes({5, 1})) << at + "LONbus  >LON_TDR_AUF ";
    QTest::newRow("drive request 29") << message(4, T, 4, 86, bytes({29})) << at + "Drvmgr  >DRV_CMD=";
    QTest::newRow("request answer 24") << message(4, T, 4, 87, bytes({24})) << at + "Drvmgr  >DRV_RESP=";
    QTest::newRow("mode 15") << record(9, T, bytes({15})) << at;
    QTest::newRow("call state 12") << record(23, T, bytes({12})) << at;
    QTest::newRow("drive manager state 9") << record(24, T, bytes({9})) << at;
    QTest::newRow("stats door state 7") << record(20, T, bytes({0x50, 0x07, 0})) << at + "(VKT-0) ";
    QTest::newRow("record too short") << record(6, T, bytes({1})) << at;
    QTest::newRow("bus message without parameters") << message(2, T, 2, 0x800F) << at + "LONbus  >LON_DOOR_STAT ";
    // Three bytes hold no time, so nothing comes before the failure text.
    QTest::newRow("no time") << bytes({10, 0, 3}) << QString();
    QTest::newRow("empty") << QByteArray() << QString();
}

void tst_VktRecordingTools::decodeFailureKeepsWhatCameBefore()
{
    QFETCH(QByteArray, rec);
    QFETCH(QString, prefix);
    QString got;
    DecodeRecord(rec, got);
    QVERIFY2(got.startsWith(prefix), qPrintable(got));
    // A text longer than the prefix shows that a failure text was appended.
    QVERIFY2(got.size() > prefix.size(), "the failure is not appended");
}

void tst_VktRecordingTools::hexToRecord_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QByteArray>("bytes");
    // Hex digits are read in pairs in either case; an unreadable pair gives 0 and a lone last
    // digit is dropped.
    QTest::newRow("either case") << "0aFf10" << bytes({0x0A, 0xFF, 0x10});
    QTest::newRow("unreadable pair") << "0AzZ10" << bytes({0x0A, 0, 0x10});
    QTest::newRow("odd digit ignored") << "0A1" << bytes({0x0A});
    QTest::newRow("empty") << "" << QByteArray();
}

void tst_VktRecordingTools::hexToRecord()
{
    QFETCH(QString, hex);
    QFETCH(QByteArray, bytes);
    QByteArray got;
    HexToRecord(hex, got);
    QCOMPARE(got, bytes);
}

void tst_VktRecordingTools::timeAndNumbers()
{
    QCOMPARE(MsOfDayToTime(ms(23, 59, 59, 999)), QTime(23, 59, 59, 999));
    // A millisecond count at or past 24 hours, up to the largest quint32, is turned into midnight.
    QCOMPARE(MsOfDayToTime(ms(24, 0, 0)), QTime(0, 0));
    QCOMPARE(MsOfDayToTime(0xFFFFFFFF), QTime(0, 0));
    const uchar p[] = {0xFF, 0xFF, 0xFE, 0x7F};
    // Big-endian FF FF FE is the 24-bit value 0xFFFFFE, which is -2 once signed; little-endian it
    // is 0xFEFFFF = -65537.
    QCOMPARE(Int24BE(p), -2);
    QCOMPARE(Int24LE(p), -65537);
    // From p + 1, little-endian FF FE 7F is 0x7FFEFF, positive, and big-endian it is 0xFFFE7F =
    // -385.
    QCOMPARE(Int24LE(p + 1), 0x7FFEFF);
    QCOMPARE(Int24BE(p + 1), -385);
}

void tst_VktRecordingTools::walk_data()
{
    QTest::addColumn<QByteArray>("area"); // oldest first
    QTest::addColumn<int>("wrapAt");      // -1: the ring has not wrapped
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("notices");

    const QByteArray r12 = record(10, ms(1, 0, 0), bytes({1, 2, 3, 4, 5, 6}));
    const QByteArray r8 = record(22, ms(1, 0, 1), bytes({7, 8}));
    const QByteArray r14 = record(12, ms(1, 0, 2), bytes({9, 10, 11, 12, 13, 14, 15, 16}));
    // Each record is six bytes longer than its payload: 6, 2 and 8 bytes give 12, 8 and 14.
    QCOMPARE(r12.size(), 12);
    QCOMPARE(r8.size(), 8);
    QCOMPARE(r14.size(), 14);
    const QByteArray three = r12 + r8 + r14;
    QTest::newRow("unwrapped, oldest first") << three << -1 << hexes({r12, r8, r14}) << QStringList();
    // A wrap inside a record or between records gives the same rows, since the ring is unrolled
    // before the walk.
    QTest::newRow("wrapped inside the first record") << three << 5 << hexes({r12, r8, r14}) << QStringList();
    QTest::newRow("wrapped inside the last record") << three << 30 << hexes({r12, r8, r14}) << QStringList();
    QTest::newRow("wrapped between records") << three << 14 << hexes({r12, r8, r14}) << QStringList();

    const QByteArray r40 = record(7, ms(1, 0, 3), QByteArray(34, 'x'));
    // The notice is 47, the index in the area of the last byte of the 40-byte record, which starts
    // at 8; the walk goes on after it.
    QTest::newRow("long record warned, walk goes on")
        << r8 + r40 + r12 << -1 << hexes({r8, r40, r12}) << QStringList{QString::number(8 + 40 - 1)};

    const QByteArray zeroArea = r14 + QByteArray(1, '\0') + r8 + r12;
    const QString zeroText = "Binary Recording-File (partially) invalid\r\n"
                             "There is a Recording-Record with a length of 0 Bytes !\r\n"
                             "Cannot fetch any records behind this record !\r\n"
                             "Position of the invalid record : 14\r\n"
                             "Sucesfully converted records: 2\r\n"
                             "NOT converted Bytes: 21";
    // The records behind the zero byte at 14 are converted and r14 in front of it is not, so the
    // walk reads from the end of the area towards its start.
    QTest::newRow("zero length byte stops the walk") << zeroArea << -1 << hexes({r8, r12}) << QStringList{zeroText};

    // A length reaching before the area cannot be a record; the byte at 0 is never a length byte.
    QTest::newRow("record starting before the area")
        << bytes({0x55, 0x55, 0x10}) + r8 << -1 << hexes({r8}) << QStringList();
    // A 0x01 at position 0 would be a one-byte record but is never read as a length, so only r12
    // is found.
    QTest::newRow("length byte at position 0") << bytes({0x01}) + r12 << -1 << hexes({r12}) << QStringList();
}

void tst_VktRecordingTools::walk()
{
    QFETCH(QByteArray, area);
    QFETCH(int, wrapAt);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, notices);

    const Recording r = wrapAt < 0 ? unwrapped(area) : wrapped(area, wrapAt);
    const QString rec = file(r.block());
    // Whether or not the ring wraps, ReadRecordingData gives back the area oldest first.
    QCOMPARE(ReadRecordingData(rec), area);

    const QString csv = csvPath();
    Notices shown;
    QVERIFY(ConvertRecordingToCsv(rec, csv, 4113, {}, QDate(2011, 4, 3), {}, {}, &shown));
    QCOMPARE(shown.shown, notices);
    const QList<QStringList> got = readRows(csv);
    QCOMPARE(got.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(hexOf(got, i), rows.at(i));

    // The chart reader walks alike but does not warn about long records.
    Notices chartShown;
    QString text;
    // Without a chart the reader still builds the text, one CRLF-ended line per record.
    FillRecordingChart(rec, nullptr, true, {}, false, text, &chartShown);
    QCOMPARE(text.count("\r\n"), rows.size());
    // The chart reader passes on the zero-length notice alone; for every other row it shows
    // nothing.
    QCOMPARE(chartShown.shown.size(), notices.size() == 1 && notices.first().startsWith("Binary") ? 1 : 0);
}

void tst_VktRecordingTools::dayChange()
{
    // The time falls from 23:59:59.900 to 00:00:00.100, so the date moves on a day, here across a
    // year end.
    const QString rec =
        file(unwrapped(record(10, ms(23, 59, 59, 900)) + record(12, ms(0, 0, 0, 100)) + record(13, ms(0, 0, 0, 100)))
                 .block());
    const QString csv = csvPath();
    QVERIFY(ConvertRecordingToCsv(rec, csv, 1, {}, QDate(2011, 12, 31), {}, {}));
    const QList<QStringList> rows = readRows(csv);
    QCOMPARE(rows.size(), 3);
    // The first column is the date as dd.MM.yy, then the time to the millisecond.
    QCOMPARE(rows[0][0], "31.12.11 23:59:59.900");
    QCOMPARE(rows[1][0], "01.01.12 00:00:00.100");
    QCOMPARE(rows[2][0], "01.01.12 00:00:00.100"); // the same time is no new day
}

void tst_VktRecordingTools::timeWindowFeedsEarlierRecords()
{
    // The car call at 08:00:00 lies before the window and the stop at 08:00:03 after it; only the
    // mode and error records fall inside 08:00:01 to 08:00:02.500.
    const QByteArray carCall = message(2, ms(8, 0, 0), 2, 0x800B, bytes({3, 1, 1}));
    const QByteArray mode = record(9, ms(8, 0, 1), bytes({2}));
    const QByteArray error = record(19, ms(8, 0, 2), bytes({0x2A, 0, 0, 0, 0, 0, 0}));
    const QByteArray stop = record(13, ms(8, 0, 3));
    const QString rec = file(unwrapped(carCall + mode + error + stop).block());
    const QString csv = csvPath();
    const QDate day(2011, 4, 3);
    QVERIFY(ConvertRecordingToCsv(rec, csv, 4113, {}, day, QDateTime(day, QTime(8, 0, 1)),
                                  QDateTime(day, QTime(8, 0, 2, 500))));
    const QList<QStringList> rows = readRows(csv);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(hexOf(rows, 0), hexes({mode}).first());
    QCOMPARE(hexOf(rows, 1), hexes({error}).first());
    // The fourth column of the error row holds an event line with the third argument 4113 and the
    // record's time, date first.
    QCOMPARE(rows[1][3], "CAMPUS EVENT 0 4113 03.04.11-08:00:02.000 42 0");

    // The first written row's state holds the car call recorded before the window.
    TVktRecSnapshot state(0, rows[0][2].section(' ', 2, 2));
    // A car call for floor 3 sets bit 3 of CarCallsA.
    QCOMPARE(quint64(state.State.CarCallsA), quint64(1) << 3); // a copy: the packed field is not aligned
    QCOMPARE(int(state.State.LiftMode), 3);
}

// Three records give the progress values 0, 33, 67 and 100, 1/3 and 2/3 being rounded to whole
// percent.
void tst_VktRecordingTools::progress()
{
    QByteArray area;
    for (int i = 0; i < 3; ++i)
        area += record(10, ms(1, 0, i));
    QList<int> seen;
    const QString rec = file(unwrapped(area).block());
    QVERIFY(ConvertRecordingToCsv(rec, csvPath(), 1, [&](int p) { seen << p; }, {}, {}, {}));
    QCOMPARE(seen, (QList<int>{0, 33, 67, 100}));
    seen.clear();
    QString text;
    FillRecordingChart(
        rec, nullptr, false, [&](int p) { seen << p; }, false, text);
    QCOMPARE(seen, (QList<int>{0, 33, 67, 100}));
}

void tst_VktRecordingTools::damagedFileIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("why");

    Recording r = unwrapped(record(10, 0), 100);
    // One byte past the ring size makes the write offset impossible, whether the ring wraps or
    // not.
    r.writeOffset = r.ringSize + 1;
    QTest::newRow("write offset beyond the ring") << r.block() << "write offset";
    r.wrapped = true;
    QTest::newRow("wrapped, write offset beyond the ring") << r.block() << "write offset";
    Recording w = wrapped(QByteArray(200, '\x01'), 50);
    // chopped(1) leaves the file one byte shorter than the ring it declares.
    QTest::newRow("wrapped ring past the end of the file") << w.block().chopped(1) << "past the end";
    // A ring size near the largest int must be refused and not read as the file length.
    w.ringSize = 0x7FFFFFFF;
    QTest::newRow("huge ring") << w.block() << "past the end";
    Recording u = unwrapped(QByteArray(200, '\x01'), 0);
    QTest::newRow("used part past the end of the file") << u.block().chopped(1) << "past the end";
    // Seventy bytes cut off the block header itself.
    QTest::newRow("header past the end of the file") << u.block().left(70) << "header";
}

void tst_VktRecordingTools::damagedFileIsRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    const QString rec = file(content);
    QString error;
    // The error text must give both the reason and the file path.
    QCOMPARE(ReadRecordingData(rec, &error), QByteArray());
    QVERIFY2(error.contains(why) && error.contains(rec), qPrintable(error));

    Notices shown;
    const QString csv = csvPath();
    // The converter shows the same error text once as a notice, fails and writes no CSV file.
    QVERIFY(!ConvertRecordingToCsv(rec, csv, 1, {}, {}, {}, {}, &shown));
    QCOMPARE(shown.shown, QStringList{error});
    QVERIFY(!QFile::exists(csv));
}

void tst_VktRecordingTools::goldenConversion()
{
    QByteArray area;
    area += record(8, ms(8, 15, 0), bytes({0xF8, 0x03, 0x80, 2, 0xE8, 0x03, 0x00, 0}));
    area += message(2, ms(8, 15, 1, 250), 2, 0x800B, bytes({5, 1, 1, 0}));
    area += record(9, ms(8, 15, 2), bytes({2}));
    area += record(19, ms(8, 15, 3, 500), bytes({0x2A, 0, 1, 2, 3, 4, 5}));
    area += record(12, ms(8, 15, 4));
    Recording r = unwrapped(area);
    // Start date from the header's day and month and the file's year.
    r.day = 3;
    r.month = 4;
    const QString rec = file(r.block(), QDateTime(QDate(2011, 6, 1), QTime(12, 0)));
    const QString csv = csvPath();
    EventNames names;
    QVERIFY(ConvertRecordingToCsv(rec, csv, 4113, {}, {}, {}, {}, nullptr, &names));

    QFile got(csv);
    QVERIFY(got.open(QIODevice::ReadOnly));
    QFile golden(QFINDTESTDATA("data/five_records.csv"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    // The whole CSV file is compared byte for byte with the stored file.
    QCOMPARE(got.readAll(), golden.readAll());
}

void tst_VktRecordingTools::chartAndText()
{
    const QByteArray posVel = record(31, ms(9, 0, 0, 100), bytes({0x10, 0x27, 0, 0, 0xFE, 0xFF, 0, 0}));
    const QByteArray position = message(2, ms(9, 0, 0, 200), 2, 0x8035, bytes({0xFF, 0xFF, 0xFE}));
    const QByteArray other = record(10, ms(9, 0, 0, 300));
    const QString rec = file(unwrapped(posVel + position + other).block());

    Chart chart;
    QString text = "kept\r\n";
    // The third and fifth arguments turn on the text and the chart points; autorepaint is off
    // while the points are added, then on again, and one repaint follows.
    FillRecordingChart(rec, &chart, true, {}, true, text);
    // Series 0 gets 2 from the velocity of -2 and series 1 gets the position 10000; the position
    // message's FF FF FE is added to series 1 as -2.
    QCOMPARE(chart.calls, (QStringList{"clear 0", "clear 1", "clear 2", "auto 0", "0 09:00:00.100 2",
                                       "1 09:00:00.100 10000", "1 09:00:00.200 -2", "auto 1", "repaint"}));
    QString first, second, third;
    DecodeRecord(posVel, first);
    DecodeRecord(position, second);
    DecodeRecord(other, third);
    // New lines are appended after the text that was already there, each the record's decoded text
    // plus CRLF.
    QCOMPARE(text, "kept\r\n" + first + "\r\n" + second + "\r\n" + third + "\r\n");

    Chart quiet;
    QString none;
    FillRecordingChart(rec, &quiet, false, {}, false, none);
    QCOMPARE(none, QString());
    // With both turned off, the chart is only cleared and repainted and the text stays empty.
    QCOMPARE(quiet.calls, (QStringList{"clear 0", "clear 1", "clear 2", "auto 0", "auto 1", "repaint"}));
}

// A recording is looked up by name in the project folder: whatever stands
// there in its place is no recording, as an unreadable file is not, and
// nothing waits on it or reads it without end.
void tst_VktRecordingTools::onlyARegularFileIsRead_data()
{
    // Adds a kind column with one row for each sort of irregular file.
    HostileFiles::addRows();
}

void tst_VktRecordingTools::onlyARegularFileIsRead()
{
    QFETCH(HostileFiles::Kind, kind);
    // The file name has the form of a recording, so only the file's content and kind can turn it
    // away.
    const QString rec = m_dir.filePath(QStringLiteral("rec_0200_010101_100000.bin"));
    // Each kind is made at the recording size limit, so a reader that waits on the file or reads
    // it without end would show up here.
    QVERIFY(HostileFiles::make(rec, kind, MaxRecordingFileSize));
    QCOMPARE(FindRecordingBlock(rec), -1);
    QVERIFY(!IsVktRecordingFile(rec));
    QCOMPARE(GetRecordingStart(rec), QDateTime());
    QString error = QStringLiteral("stale");
    QCOMPARE(ReadRecordingData(rec, &error), QByteArray());
    // An irregular file is refused without an error text, unlike a damaged recording.
    QCOMPARE(error, QString());

    Notices shown;
    const QString csv = csvPath();
    QVERIFY(!ConvertRecordingToCsv(rec, csv, 1, {}, {}, {}, {}, &shown));
    // No notice is shown, the conversion fails and no CSV file is created.
    QVERIFY(shown.shown.isEmpty());
    QVERIFY(!QFile::exists(csv));
}

QTEST_GUILESS_MAIN(tst_VktRecordingTools)
#include "tst_VktRecordingTools.moc"
