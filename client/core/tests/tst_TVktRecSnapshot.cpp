/*
 * Checks TVktRecSnapshot, a fixed 67-byte State that ApplyRecord updates from recording records
 * built with VktRecordingBuilder. Each ApplyRecord call replaces its text argument with the lines
 * the record produced, joined by semicolons, and records that are unknown or too short leave the
 * monitor lines as they were. GetMonitorLines renders the State as eleven fixed lines, with door
 * lines appended once a door status has been seen. SnapshotToText and LoadFromText carry the State
 * as base64 of a zlib stream. LoadFromText keeps the old State when the inflated size is not 67
 * bytes, and throws EZDecompressionError on a broken stream.
 */
#include <cstring>

#include <QtTest>

#include <zlib.h>

#include "client/core/tests/VktRecordingBuilder.h"
#include "client/core/recording/TVktRecSnapshot.h"

using namespace client;

using namespace VktRecordingBuilder;

namespace {

// Copies the raw bytes of State, so the tests compare the whole struct byte for byte.
QByteArray stateBytes(const TVktRecSnapshot& s)
{
    return QByteArray(reinterpret_cast<const char*>(&s.State), sizeof s.State);
}

QString zlibBase64(const QByteArray& raw, int level = Z_BEST_COMPRESSION)
{
    // compressBound gives the worst-case size; compress2 shrinks len to the real size, which the
    // resize then applies. The stream carries no length prefix, as textRoundTrip expects.
    uLongf len = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(len), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(raw.constData()),
              uLong(raw.size()), level);
    out.resize(qsizetype(len));
    return QString::fromLatin1(out.toBase64());
}

// GetMonitorLines must give exactly these lines in this order; modeMapping reads SYSSTAT at index
// 10.
const QStringList NewSnapshotLines{"MON POSMM 0",
                                   "MON CALLIBITS A 0",
                                   "MON CALLIBITS B 0",
                                   "MON CALLABITS A UP 0",
                                   "MON CALLABITS A DOWN 0",
                                   "MON CALLABITS B UP 0",
                                   "MON CALLABITS B DOWN 0",
                                   "MON SHK $00",
                                   "MON DIRPHYS NONE",
                                   "MON FLOOR 0",
                                   "MON SYSSTAT 0"};

// Bus message ids the snapshot follows.
constexpr quint16 CarCallAck = 0x800B;
constexpr quint16 LandingCallAck = 0x800C;
constexpr quint16 DoorStatus = 0x800F;
constexpr quint16 FloorIndicator = 0x8026;
constexpr quint16 DriveStatus = 0x802A;
constexpr quint16 Position = 0x8035;

} // namespace

class tst_TVktRecSnapshot : public QObject
{
    Q_OBJECT

private slots:
    void newSnapshotGivesElevenLines();
    void applyRecord_data();
    void applyRecord();
    void modeMapping_data();
    void modeMapping();
    void doorLinesCloseTheList();
    void textRoundTrip();
    void loadRefusesWrongInflatedSize_data();
    void loadRefusesWrongInflatedSize();
    void loadRaisesOnDamagedStream_data();
    void loadRaisesOnDamagedStream();
};

void tst_TVktRecSnapshot::newSnapshotGivesElevenLines()
{
    TVktRecSnapshot s(0);
    QCOMPARE(s.GetMonitorLines(), NewSnapshotLines);
    // A fresh State is 67 bytes, all zero except byte 3, which holds 0xC0.
    QCOMPARE(stateBytes(s), QByteArray(3, '\0') + '\xC0' + QByteArray(63, '\0'));
}

void tst_TVktRecSnapshot::applyRecord_data()
{
    QTest::addColumn<QList<QByteArray>>("records");
    QTest::addColumn<QString>("lines");          // of the last record
    QTest::addColumn<QStringList>("monitorHas"); // afterwards, among the snapshot's monitor lines

    // All rows share one time, and none of the checked lines depend on it.
    const quint32 t = ms(10, 0, 0);
    // Car call bytes are the floor, the door sides (1 for A, 2 for B, 3 for both), and 1 for on or
    // 2 for off. Floor 63 sets the top bit of the 64-bit mask, which prints as the most negative
    // signed value.
    QTest::newRow("car call floor 63 sets the sign bit")
        << QList<QByteArray>{message(2, t, 2, CarCallAck, bytes({63, 1, 1}))} << "MON CALLI 63 A ON"
        << QStringList{"MON CALLIBITS A -9223372036854775808", "MON CALLIBITS B 0"};
    // Floor 5 is bit 5, so each mask shows 32.
    QTest::newRow("car call both doors on")
        << QList<QByteArray>{message(2, t, 2, CarCallAck, bytes({5, 3, 1}))} << "MON CALLI 5 A ON;MON CALLI 5 B ON"
        << QStringList{"MON CALLIBITS A 32", "MON CALLIBITS B 32"};
    QTest::newRow("car call both doors off again")
        << QList<QByteArray>{message(2, t, 2, CarCallAck, bytes({5, 3, 1})),
                             message(2, t, 2, CarCallAck, bytes({5, 3, 2}))}
        << "MON CALLI 5 A OFF;MON CALLI 5 B OFF" << QStringList{"MON CALLIBITS A 0", "MON CALLIBITS B 0"};
    QTest::newRow("car call door B only")
        << QList<QByteArray>{message(2, t, 2, CarCallAck, bytes({1, 2, 1}))} << "MON CALLI 1 B ON"
        << QStringList{"MON CALLIBITS A 0", "MON CALLIBITS B 2"};
    // Door byte 0 touches no side, so neither a line nor a bit comes out.
    QTest::newRow("car call without doors") << QList<QByteArray>{message(2, t, 2, CarCallAck, bytes({1, 0, 1}))} << ""
                                            << QStringList{"MON CALLIBITS A 0", "MON CALLIBITS B 0"};
    // Floor 64 has no bit in a 64-bit mask and is dropped.
    QTest::newRow("car call floor 64 ignored")
        << QList<QByteArray>{message(2, t, 2, CarCallAck, bytes({64, 1, 1}))} << "" << QStringList{"MON CALLIBITS A 0"};
    // floor, (unused), direction, door, on
    QTest::newRow("landing call up door A")
        << QList<QByteArray>{message(2, t, 2, LandingCallAck, bytes({2, 0, 1, 1, 1}))} << "MON CALLA 2 A UP ON"
        << QStringList{"MON CALLABITS A UP 4", "MON CALLABITS A DOWN 0"};
    // Direction byte 0 means down; floor 3 sets bit 3, giving 8.
    QTest::newRow("landing call down door B")
        << QList<QByteArray>{message(2, t, 2, LandingCallAck, bytes({3, 0, 0, 2, 1}))} << "MON CALLA 3 B DOWN ON"
        << QStringList{"MON CALLABITS B DOWN 8", "MON CALLABITS B UP 0"};
    // Unlike a car call, door value 3 does not mean both sides here.
    QTest::newRow("landing call door 3 changes nothing")
        << QList<QByteArray>{message(2, t, 2, LandingCallAck, bytes({2, 0, 1, 3, 1}))} << ""
        << QStringList{"MON CALLABITS A UP 0", "MON CALLABITS B UP 0"};
    // In kind 8, byte 0 gives the SHK value, byte 3 the floor, and bytes 4 to 6 a little-endian
    // 24-bit position: 0x002710 = 10000. The direction stays NONE.
    QTest::newRow("kind 8 takes the floor, not the direction")
        << QList<QByteArray>{record(8, t, bytes({0xF8, 0x11, 0x22, 0x47, 0x10, 0x27, 0x00, 0}))}
        << "MON SHK $1F;MON FLOOR 7;MON POSMM 10000" << QStringList{"MON DIRPHYS NONE", "MON FLOOR 7"};
    // FE FF FF sign-extends to -2.
    QTest::newRow("kind 8 negative position")
        << QList<QByteArray>{record(8, t, bytes({0, 0, 0, 2, 0xFE, 0xFF, 0xFF, 0}))}
        << "MON SHK $00;MON FLOOR 2;MON POSMM -2" << QStringList{"MON POSMM -2"};
    // The same byte 0x47, sent as a floor indicator, changes only the direction; the floor 4 from
    // the kind 8 record stays.
    QTest::newRow("floor indicator takes the direction, not the floor")
        << QList<QByteArray>{record(8, t, bytes({0, 0, 0, 4, 0, 0, 0, 0})),
                             message(2, t, 2, FloorIndicator, bytes({0x47}))}
        << "MON DIRPHYS UP" << QStringList{"MON DIRPHYS UP", "MON FLOOR 4"};
    // 0x05 gives DOWN, and FLOOR stays 0.
    QTest::newRow("floor indicator down") << QList<QByteArray>{message(2, t, 2, FloorIndicator, bytes({0x05}))}
                                          << "MON DIRPHYS DOWN" << QStringList{"MON DIRPHYS DOWN", "MON FLOOR 0"};
    // Position messages are 24-bit big-endian: FF FF FE is -2.
    QTest::newRow("position big-endian negative")
        << QList<QByteArray>{message(2, t, 2, Position, bytes({0xFF, 0xFF, 0xFE}))} << "MON POSMM -2"
        << QStringList{"MON POSMM -2"};
    // 0x010203 = 66051.
    QTest::newRow("position big-endian positive")
        << QList<QByteArray>{message(2, t, 2, Position, bytes({0x01, 0x02, 0x03}))} << "MON POSMM 66051"
        << QStringList{"MON POSMM 66051"};
    // door, (unused), (unused), flags 1, flags 2
    QTest::newRow("door A closed") << QList<QByteArray>{message(2, t, 2, DoorStatus, bytes({0, 0, 0, 0x19, 0}))}
                                   << "MON DOORA CLOSED" << QStringList{"MON DOORA CLOSED"};
    // Door byte 0 is A and 1 is B; flags 1 of 0x19 read CLOSED and 0x09 read OPEN.
    QTest::newRow("door B open") << QList<QByteArray>{message(2, t, 2, DoorStatus, bytes({1, 0, 0, 0x09, 0}))}
                                 << "MON DOORB OPEN" << QStringList{"MON DOORB OPEN"};
    // Flags 1 of 0x08 produce no line, and no door line is added to the monitor list.
    QTest::newRow("door not configured gives no line")
        << QList<QByteArray>{message(2, t, 2, DoorStatus, bytes({0, 0, 0, 0x08, 0}))} << "" << QStringList{};
    // Door byte 2 is neither side and is dropped.
    QTest::newRow("door C ignored") << QList<QByteArray>{message(2, t, 2, DoorStatus, bytes({2, 0, 0, 0x19, 0}))} << ""
                                    << QStringList{};
    // Kind 9 carries the controller mode; 7 maps to lift mode 1 by the table in modeMapping_data.
    QTest::newRow("controller mode 7") << QList<QByteArray>{record(9, t, bytes({7}))} << "MON SYSSTAT 1"
                                       << QStringList{"MON SYSSTAT 1"};
    // Mode 15 is beyond the table: the text is emptied, while the State keeps lift mode 3 from
    // mode 2.
    QTest::newRow("controller mode 15 ignored")
        << QList<QByteArray>{record(9, t, bytes({2})), record(9, t, bytes({15}))} << "" << QStringList{"MON SYSSTAT 3"};
    // In kind 31 the first three bytes are a little-endian 24-bit position, and FD FF FF is -3.
    QTest::newRow("position and velocity")
        << QList<QByteArray>{record(31, t, bytes({0xFD, 0xFF, 0xFF, 0, 0x10, 0x00, 1, 2}))} << "MON POSMM -3"
        << QStringList{"MON POSMM -3"};
    // Unknown kinds and ids leave every monitor line at its fresh value.
    QTest::newRow("unknown kind") << QList<QByteArray>{record(99, t, bytes({1, 2, 3, 4, 5, 6, 7, 8}))} << ""
                                  << NewSnapshotLines;
    QTest::newRow("unknown message id") << QList<QByteArray>{message(2, t, 2, 0x8001, bytes({1, 2, 3, 4, 5}))} << ""
                                        << NewSnapshotLines;
    // A landing call needs five bytes; with three, the monitor is left unchanged.
    QTest::newRow("record too short for its fields")
        << QList<QByteArray>{message(2, t, 2, LandingCallAck, bytes({2, 0, 1}))} << "" << NewSnapshotLines;
    // Kind 8 needs eight bytes; four are refused.
    QTest::newRow("kind 8 too short") << QList<QByteArray>{record(8, t, bytes({0xF8, 0, 0, 7}))} << ""
                                      << NewSnapshotLines;
}

void tst_TVktRecSnapshot::applyRecord()
{
    QFETCH(QList<QByteArray>, records);
    QFETCH(QString, lines);
    QFETCH(QStringList, monitorHas);

    TVktRecSnapshot s(0);
    QString got;
    // Each call replaces got, so only the last record's lines remain, and an ignored last record
    // leaves it empty.
    for (const QByteArray& r : records)
        ApplyRecord(s, r, got, QDateTime(QDate(2009, 3, 3), QTime(14, 5, 6)));
    QCOMPARE(got, lines);
    const QStringList monitor = s.GetMonitorLines();
    // Monitor lines are checked by presence, not by position.
    for (const QString& line : monitorHas)
        QVERIFY2(monitor.contains(line), qPrintable(line + " missing in " + monitor.join('|')));
}

void tst_TVktRecSnapshot::modeMapping_data()
{
    QTest::addColumn<int>("controllerMode");
    QTest::addColumn<int>("liftMode");
    // The index is the controller mode, 0 to 14, and the value the lift mode it maps to; for
    // example, mode 2 gives 3 and mode 7 gives 1.
    const int expected[] = {0, 2, 3, 4, 5, 8, 14, 1, 11, 12, 10, 13, 6, 9, 15};
    for (int mode = 0; mode < 15; ++mode)
        QTest::addRow("mode %d", mode) << mode << expected[mode];
}

void tst_TVktRecSnapshot::modeMapping()
{
    QFETCH(int, controllerMode);
    QFETCH(int, liftMode);
    TVktRecSnapshot s(0);
    QString lines;
    ApplyRecord(s, record(9, 0, bytes({controllerMode})), lines, {});
    QCOMPARE(lines, QStringLiteral("MON SYSSTAT %1").arg(liftMode));
    QCOMPARE(int(s.State.LiftMode), liftMode);
    // SYSSTAT is the eleventh fixed line.
    QCOMPARE(s.GetMonitorLines().at(10), QStringLiteral("MON SYSSTAT %1").arg(liftMode));
}

void tst_TVktRecSnapshot::doorLinesCloseTheList()
{
    TVktRecSnapshot s(0);
    QString lines;
    // Flags 2 (0x55, 0x66) show in no line but are kept in the State.
    ApplyRecord(s, message(2, 0, 2, DoorStatus, bytes({0, 0, 0, 0x19, 0x55})), lines, {});
    ApplyRecord(s, message(2, 0, 2, DoorStatus, bytes({1, 0, 0, 0x09, 0x66})), lines, {});
    const QStringList monitor = s.GetMonitorLines();
    // Eleven fixed lines plus one per door seen.
    QCOMPARE(monitor.size(), 13);
    QCOMPARE(monitor.mid(11), (QStringList{"MON DOORA CLOSED", "MON DOORB OPEN"}));
    QCOMPARE(int(s.State.DoorAFlags2), 0x55);
    QCOMPARE(int(s.State.DoorBFlags2), 0x66);
}

void tst_TVktRecSnapshot::textRoundTrip()
{
    // The number given to the constructor appears in the event line.
    TVktRecSnapshot a(4113);
    QString lines;
    const QDateTime when(QDate(2009, 3, 3), QTime(14, 5, 6, 7));
    ApplyRecord(a, message(2, 0, 2, CarCallAck, bytes({63, 3, 1})), lines, when);
    ApplyRecord(a, record(8, 0, bytes({0xF8, 0x12, 0x34, 9, 0x40, 0xE2, 0x01, 0})), lines, when);
    // Bytes 4 and 5 (FF FF) become velocity -1, and byte 6 becomes Vst0 0xAB.
    ApplyRecord(a, record(31, 0, bytes({0x10, 0, 0, 0, 0xFF, 0xFF, 0xAB, 0xCD})), lines, when);
    // DriveStatus 0x13 leaves DriveState 3.
    ApplyRecord(a, message(2, 0, 2, DriveStatus, bytes({0x13})), lines, when);
    // Kind 19 with 0x2A sets LastError 42 and yields the event line, with the time as
    // day.month.two-digit year, then hour:minute:second.milliseconds.
    ApplyRecord(a, record(19, 0, bytes({0x2A, 0, 0, 0, 0, 0, 0})), lines, when);
    QCOMPARE(lines, QStringLiteral("CAMPUS EVENT 0 4113 03.03.09-14:05:06.007 42 0"));
    QCOMPARE(int(a.State.DriveState), 3);
    QCOMPARE(int(a.State.Velocity), -1);
    QCOMPARE(int(a.State.Vst0), 0xAB);
    QCOMPARE(int(a.State.LastError), 0x2A);

    QString text;
    SnapshotToText(a, text);
    const QByteArray stream = QByteArray::fromBase64(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    QVERIFY(stream.startsWith("\x78\xDA")); // zlib, best compression, no length prefix
    // The base64 text is a single line.
    QVERIFY(!text.contains('\n'));

    TVktRecSnapshot b(0);
    b.LoadFromText(text);
    // A snapshot restored from the text matches byte for byte and renders the same lines.
    QCOMPARE(stateBytes(b), stateBytes(a));
    QCOMPARE(b.GetMonitorLines(), a.GetMonitorLines());
    // The constructor that takes text restores the same State.
    QCOMPARE(stateBytes(TVktRecSnapshot(0, text)), stateBytes(a));
}

void tst_TVktRecSnapshot::loadRefusesWrongInflatedSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("taken");
    // Only an inflated size of exactly 67 bytes, the size of State, is taken.
    QTest::newRow("66 bytes") << 66 << false;
    QTest::newRow("67 bytes") << 67 << true;
    QTest::newRow("68 bytes") << 68 << false;
    QTest::newRow("empty text") << 0 << false;
}

void tst_TVktRecSnapshot::loadRefusesWrongInflatedSize()
{
    QFETCH(int, size);
    QFETCH(bool, taken);
    const QByteArray raw(size, '\x5A');
    TVktRecSnapshot s(0);
    const QByteArray before = stateBytes(s);
    // Empty text is passed as it is, instead of compressing zero bytes.
    s.LoadFromText(size ? zlibBase64(raw) : QString());
    // A refused size must leave the State exactly as before.
    QCOMPARE(stateBytes(s), taken ? raw : before);
}

void tst_TVktRecSnapshot::loadRaisesOnDamagedStream_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("no zlib header") << QString::fromLatin1(QByteArray("not a zlib stream").toBase64())
                                    << "incorrect header check";
    // Dropping six bytes removes the 4-byte Adler-32 trailer and two bytes of data, so inflation
    // runs out of input, which zlib reports as a buffer error.
    QString cut = zlibBase64(QByteArray(67, '\x11'));
    cut = QString::fromLatin1(QByteArray::fromBase64(cut.toLatin1()).chopped(6).toBase64());
    QTest::newRow("stream cut short") << cut << "buffer error";
}

void tst_TVktRecSnapshot::loadRaisesOnDamagedStream()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    TVktRecSnapshot s(0);
    const QByteArray before = stateBytes(s);
    try {
        s.LoadFromText(text);
        QFAIL("no error raised");
    } catch (const EZDecompressionError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
    // A throw leaves the State unchanged.
    QCOMPARE(stateBytes(s), before);
}

QTEST_GUILESS_MAIN(tst_TVktRecSnapshot)
#include "tst_TVktRecSnapshot.moc"
