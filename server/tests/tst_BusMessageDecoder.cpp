/*
 * Tests BusMessageDecoder, which turns a kernel record (built by BusRecordBuilder::record from a
 * record type, an lli, a message id and a payload) into calls on a monitor item. RecordingMonItem
 * writes each call as text and keeps the last tick passed in, so each row compares calls made for
 * one record. Further tests check the system status bit mapping, the minimum change needed to pass
 * on a car position, logging of a group IDR, which record types reach which item kinds, and
 * records too short to read.
 */
#include <QtTest>

#include "BusRecordBuilder.h"

#include "RecordingMonItem.h"
#include "server/bus/BusMessageDecoder.h"

using namespace server;

using BusRecordBuilder::bytes;
using BusRecordBuilder::record;

using Kind = MonItemTarget::Kind;
// Needed so Kind can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(MonItemTarget::Kind)

// Decoding of the kernel's bus-message records into monitor-item values.
class tst_BusMessageDecoder : public QObject
{
    Q_OBJECT
private slots:
    void deliver_data();
    void deliver();
    void systemStatus_data();
    void systemStatus();
    void minimumPositionChange();
    void groupIdrIsLoggedNotSent();
    void fanOutLists();
    void shortRecordReadsZeros();
};

void tst_BusMessageDecoder::deliver_data()
{
    QTest::addColumn<Kind>("itemKind");
    QTest::addColumn<QByteArray>("rec");
    QTest::addColumn<QStringList>("expected");

    // The payload 01..06 becomes 67305985 (0x04030201, the first four bytes little-endian) and
    // 1541 (0x0605).
    QTest::newRow("brief 25") << Kind::Lift << record(25, 257, 201, bytes({1, 2, 3, 4, 5, 6}))
                              << QStringList{"MsgBrief 67305985 1541"};
    // Record type 26 is not passed to groups, so the item sees nothing.
    QTest::newRow("brief 26 to a group item does nothing")
        << Kind::Group << record(26, 272, 201, bytes({1})) << QStringList{};
    QTest::newRow("doors 202") << Kind::Lift << record(30, 257, 202, bytes({0x03, 0x10, 0x0C, 0x00, 0x09, 0x00, 0x25}))
                               << QStringList{"DoorState 0 3", "LightInterrupt 0 0", "DoorState 1 4",
                                              "DoorState 2 1", "LightInterrupt 2 1", "DoorLock 1",
                                              "Shk 5",         "MsgDoor $9003000C"};
    QTest::newRow("car 203") << Kind::Lift << record(30, 257, 203, bytes({0x0D, 0x45, 0x88, 0x00}))
                             << QStringList{"DirEaz 1",  "DirPhys 1", "Floor 5",       "DriveState 2",
                                            "Landing 1", "Speed 3",   "MsgCar $88450D"};
    QTest::newRow("status 204") << Kind::Lift << record(30, 257, 204, bytes({0x01, 0x0F, 0x01}))
                                << QStringList{"SysStat $1", "Load 15"};
    // A doors message under type 30 is still ignored when the item is a keypad.
    QTest::newRow("doors to a keypad item do nothing")
        << Kind::Keypad << record(30, 257, 202, bytes({3})) << QStringList{};
    QTest::newRow("call event 212") << Kind::Lift << record(30, 257, 212, bytes({0x83, 0x29}))
                                    << QStringList{"CallEvent $8329"};
    QTest::newRow("call event 212 group")
        << Kind::Group << record(30, 272, 212, bytes({0x83, 0x29})) << QStringList{"CallEvent $8329"};
    // After a leading byte, four little-endian 32-bit counters: 1, 2, 3, 4.
    QTest::newRow("counters 303") << Kind::Lift
                                  << record(30, 257, 303, bytes({0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}))
                                  << QStringList{"Counters 1 2 3 4"};
    // Type 56 fills floor-lock slots 0 and 1 from four 32-bit values. Type 57 in the next row
    // fills slots 2 and 3, and the bytes it lacks read as 0.
    QTest::newRow("floor lock idr 358") << Kind::Group
                                        << record(56, 272, 358,
                                                  bytes({0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}))
                                        << QStringList{"FloorLock 0 1 2", "FloorLock 1 3 4"};
    QTest::newRow("floor lock adr 358") << Kind::Lift << record(57, 257, 358, bytes({1, 5}))
                                        << QStringList{"FloorLock 2 5 0", "FloorLock 3 0 0"};
    // The rows fit a display position of the third byte times 20 plus the second: 1*20+2 = 22,
    // ending at 23 for two characters.
    QTest::newRow("keypad text") << Kind::Keypad << record(70, 512, 107, bytes({1, 2, 1, 2, 0, 0, 'O', 'K'}))
                                 << QStringList{"DisplayText 22 23 'OK'"};
    // 3*20+19 = 79, and a seven-byte record holds only one character at the end, so the text is
    // dropped.
    QTest::newRow("keypad text past 79") << Kind::Keypad << record(70, 512, 107, bytes({1, 19, 3, 2, 0, 0, 'O'}))
                                         << QStringList{};
    QTest::newRow("keypad cursor") << Kind::Keypad << record(70, 512, 107, bytes({3, 4, 2}))
                                   << QStringList{"Cursor 44"};
    // Sub-command 5 reports cursor 80, one past the last cell.
    QTest::newRow("keypad no cursor") << Kind::Keypad << record(70, 512, 107, bytes({5})) << QStringList{"Cursor 80"};
    // Clearing writes 80 blanks over cells 0 to 79.
    QTest::newRow("keypad clear") << Kind::Keypad << record(70, 512, 107, bytes({8}))
                                  << QStringList{"DisplayText 0 79 '" + QString(80, ' ') + "'"};
    QTest::newRow("keypad custom char A3")
        << Kind::Keypad << record(70, 512, 107, bytes({11, 5, 10})) << QStringList{"CustomChar 5 163"};
    QTest::newRow("keypad custom char blank")
        << Kind::Keypad << record(70, 512, 107, bytes({11, 0, 6})) << QStringList{"CustomChar 0 32"};
    // Custom character slot 8 is out of range, so nothing is set.
    QTest::newRow("keypad custom char out of range")
        << Kind::Keypad << record(70, 512, 107, bytes({11, 8, 10})) << QStringList{};
    QTest::newRow("escalator 103") << Kind::Escalator
                                   << record(103, 1024, 0,
                                             bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}))
                                   << QStringList{"State 0102030405060708090a0b0c0d0e0f10"};
    // Record types 60, 64, 63, 67, 62 and 65 select call-mask slots 0 to 5. Message 211 carries
    // two 32-bit values after a leading byte.
    QTest::newRow("call mask 60") << Kind::Lift << record(60, 257, 211, bytes({0, 4, 0, 0, 0, 1, 0, 0, 0}))
                                  << QStringList{"CallMask 0 4 1"};
    QTest::newRow("call mask 64") << Kind::Lift << record(64, 257, 211, bytes({0, 1})) << QStringList{"CallMask 1 1 0"};
    QTest::newRow("call mask 63") << Kind::Group << record(63, 272, 211, bytes({0, 1}))
                                  << QStringList{"CallMask 2 1 0"};
    QTest::newRow("call mask 67") << Kind::Group << record(67, 272, 211, bytes({0, 1}))
                                  << QStringList{"CallMask 3 1 0"};
    QTest::newRow("call mask 62") << Kind::Lift << record(62, 257, 211, bytes({0, 1})) << QStringList{"CallMask 4 1 0"};
    QTest::newRow("call mask 65") << Kind::Lift << record(65, 257, 211, bytes({0, 1})) << QStringList{"CallMask 5 1 0"};
    // The same record type with message id 210 is not a call mask.
    QTest::newRow("call mask other id") << Kind::Lift << record(60, 257, 210, bytes({0, 1})) << QStringList{};
    QTest::newRow("group mode 312") << Kind::Group << record(36, 272, 312, bytes({0, 0, 0, 2, 0x81, 0, 0, 0, 0x83}))
                                    << QStringList{"GroupMode 2", "ParkFloors 129 131"};
    // The second payload byte is moved to the end of the call: 1 2 3 4 5 becomes 1 3 4 5 2.
    QTest::newRow("rec status 308") << Kind::Lift << record(101, 257, 308, bytes({1, 2, 3, 4, 5, 0}))
                                    << QStringList{"RecStatus 1 3 4 5 2"};
}

void tst_BusMessageDecoder::deliver()
{
    QFETCH(Kind, itemKind);
    QFETCH(QByteArray, rec);
    QFETCH(QStringList, expected);
    RecordingMonItem item(itemKind);
    // Tick 1234 must reach the item. The 0 sets no minimum position change, and the log sink drops
    // its lines.
    BusMessageDecoder::deliverToItem(item, rec, 1234, 0, [](const QString&) {});
    QCOMPARE(item.lastTick, 1234);
    QCOMPARE(item.calls, expected);
}

void tst_BusMessageDecoder::systemStatus_data()
{
    QTest::addColumn<int>("b14");
    QTest::addColumn<int>("b15");
    QTest::addColumn<int>("b16");
    QTest::addColumn<quint32>("status");
    // bit 0 of b16 clear adds $20000
    QTest::newRow("normal") << 0 << 0 << 1 << quint32(0);
    QTest::newRow("mode 5") << 5 << 0 << 1 << quint32(5);
    // Byte 14 value 0x20 gives state 16 plus flag 0x200. Mode 5 in the low bits gives 5.
    QTest::newRow("parking") << 0x20 << 0 << 1 << quint32(16 + 0x200);
    QTest::newRow("vip") << 0 << 0 << 0x21 << quint32(17 + 0x4000);
    QTest::newRow("bit 0 of b16 clear") << 0 << 0 << 0 << quint32(0x20000);
    QTest::newRow("all flags") << 0x31 << 0xF0 << 0x3E
                               << quint32(1 + 0x100 + 0x200 + 0x400 + 0x800 + 0x1000 + 0x2000 + 0x4000 + 0x8000 +
                                          0x10000 + 0x20000 + 0x40000 + 0x80000);
}

void tst_BusMessageDecoder::systemStatus()
{
    QFETCH(int, b14);
    QFETCH(int, b15);
    QFETCH(int, b16);
    QFETCH(quint32, status);
    QCOMPARE(BusMessageDecoder::systemStatus(quint8(b14), quint8(b15), quint8(b16)), status);
}

// The fourth argument, 50, is the minimum change in position. 1030 is only 30 past the 1000 last
// passed on and is dropped. 1060 is 60 past 1000, so it is measured from the last value passed on,
// not from the last value received.
void tst_BusMessageDecoder::minimumPositionChange()
{
    RecordingMonItem item(Kind::Lift);
    for (quint32 pos : {1000u, 1030u, 1060u}) {
        QByteArray payload(4, '\0');
        qToLittleEndian(pos, payload.data());
        BusMessageDecoder::deliverToItem(item, record(30, 257, 206, payload), 0, 50, [](const QString&) {});
    }
    QCOMPARE(item.calls, (QStringList{"Position 1000", "Position 1060"}));
}

void tst_BusMessageDecoder::groupIdrIsLoggedNotSent()
{
    RecordingMonItem item(Kind::Group);
    QStringList log;
    BusMessageDecoder::deliverToItem(item, record(30, 272, 212, bytes({0x4A, 0x0b})), 0, 0,
                                     [&](const QString& line) { log << line; });
    QVERIFY(item.calls.isEmpty());
    // 272 is written as hex 110, and the call bytes appear in hex without leading zeros. The "call
    // event 212 group" row differs from this one only in its payload bytes.
    QCOMPARE(log, QStringList{"Got an IDR for a Group ! Hex-Values: LLI=110 call1=4A,call2=B"});
}

void tst_BusMessageDecoder::fanOutLists()
{
    using namespace BusMessageDecoder;
    // Each predicate takes the record type and decides which item kinds a record is fanned out to.
    QVERIFY(forLifts(25) && !forLifts(26) && forLifts(30) && forLifts(101) && !forLifts(36));
    QVERIFY(forGroups(30) && forGroups(36) && forGroups(67) && !forGroups(25) && !forGroups(101));
    QVERIFY(forKeypads(70) && !forKeypads(71));
    QVERIFY(forEscalators(103) && !forEscalators(104));
}

void tst_BusMessageDecoder::shortRecordReadsZeros()
{
    RecordingMonItem item(Kind::Lift);
    // A record cut to 8 bytes produces no calls at all.
    BusMessageDecoder::deliverToItem(item, record(30, 257, 204).left(8), 0, 0, [](const QString&) {});
    QCOMPARE(item.calls, QStringList{});
    RecordingMonItem lift(Kind::Lift);
    BusMessageDecoder::deliverToItem(lift, record(30, 257, 204), 0, 0, [](const QString&) {});
    // A full record with an empty payload reads zeros, so bit 0 of byte 16 is clear and gives
    // $20000.
    QCOMPARE(lift.calls, (QStringList{"SysStat $20000", "Load 0"}));
}

QTEST_GUILESS_MAIN(tst_BusMessageDecoder)
#include "tst_BusMessageDecoder.moc"
