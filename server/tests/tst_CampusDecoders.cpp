/*
 * Tests the campus model's free decoder functions: the controllers' packed date word with
 * milliseconds of the day, the brief state record, the event record with its three time formats,
 * the group and system state texts, the escalator state byte and the special-mode bytes. Rows
 * build records with BusRecordBuilder, whose payload starts at record byte 14, as the event test's
 * offsets show. The date tests pass "today" in, so the year a decoder picks does not depend on the
 * real clock.
 */
#include <QtTest>

#include "BusRecordBuilder.h"

#include "server/campus/CampusDecoders.h"

using namespace server;

using BusRecordBuilder::bytes;
using BusRecordBuilder::record;

using namespace CampusDecoders;

// The campus model's decoders of brief states, events, group modes, escalator
// bytes, special modes and the controllers' date and time.
class tst_CampusDecoders : public QObject
{
    Q_OBJECT
private slots:
    void busDateTime_data();
    void busDateTime();
    void brief_data();
    void brief();
    void event();
    void statusTexts_data();
    void statusTexts();
    void escalatorState_data();
    void escalatorState();
    void specialMode();
};

void tst_CampusDecoders::busDateTime_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("ms");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDateTime>("expected");

    const QDate today(2024, 6, 15);
    // The high byte is the month and the low byte the day: 0x0314 is 20 March, and 45296789 ms is
    // 12:34:56.789.
    QTest::newRow("this year") << 0x0314 << 45296789 << today << QDateTime(QDate(2024, 3, 20), QTime(12, 34, 56, 789));
    QTest::newRow("same month") << 0x060F << 1000 << today << QDateTime(QDate(2024, 6, 15), QTime(0, 0, 1));
    // Month 12 is after June, so the date falls in the year before today's.
    QTest::newRow("month ahead is last year") << 0x0C1F << 0 << today << QDateTime(QDate(2023, 12, 31), QTime(0, 0));
    // A zero word or an impossible date such as 30 February keeps only the time, placed on 30
    // December 1899.
    QTest::newRow("no date keeps the time on day zero")
        << 0 << 3600000 << today << QDateTime(QDate(1899, 12, 30), QTime(1, 0));
    QTest::newRow("impossible date") << 0x021E << 60000 << today << QDateTime(QDate(1899, 12, 30), QTime(0, 1));
    QTest::newRow("29 February of a leap year") << 0x021D << 0 << today << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
    // 86400000 ms is a full day but gives 00:00 on the same date, with no rollover to the next
    // day.
    QTest::newRow("time past the day") << 0x0101 << 86400000 << today << QDateTime(QDate(2024, 1, 1), QTime(0, 0));
}

void tst_CampusDecoders::busDateTime()
{
    QFETCH(int, word);
    QFETCH(int, ms);
    QFETCH(QDate, today);
    QFETCH(QDateTime, expected);
    QCOMPARE(BusDateTime(quint16(word), quint32(ms), today), expected);
}

void tst_CampusDecoders::brief_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("floor");
    QTest::addColumn<int>("dir");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("extStatus");
    QTest::addColumn<bool>("emergency");

    // The rows fit the floor in the low bits of byte 15 (0xC5 gives 5) and the direction in the
    // top two bits of byte 14 (0x80 gives 2, 0xC0 gives 3).
    QTest::newRow("floor and direction") << bytes({0x80, 0xC5, 0, 0, 0, 0}) << 5 << 2 << 0 << 0 << false;
    QTest::newRow("status in the low nibble") << bytes({0, 0, 0, 0, 0xF3, 0}) << 0 << 0 << 3 << 0 << false;
    QTest::newRow("parking") << bytes({0, 0, 0, 0x02, 0, 0x10}) << 0 << 0 << 0 << 16 << false;
    QTest::newRow("VIP mode") << bytes({0, 0, 0, 0, 0, 0x10}) << 0 << 0 << 0 << 17 << false;
    // Byte 17's parking bit gives 16 only while the status nibble is 0.
    QTest::newRow("no parking while a mode is set") << bytes({0, 0, 0, 0x02, 0x01, 0}) << 0 << 0 << 1 << 0 << false;
    QTest::newRow("emergency bit") << bytes({0x40, 63, 0, 0, 0, 0x08}) << 63 << 1 << 0 << 0 << true;
    // A one-byte payload reads zeros beyond it, leaving only the direction 3 from 0xC0.
    QTest::newRow("short record reads zeros") << bytes({0xC0}) << 0 << 3 << 0 << 0 << false;
}

void tst_CampusDecoders::brief()
{
    QFETCH(QByteArray, payload);
    const Brief b = decodeBrief(record(25, 257, 201, payload));
    QTEST(b.floor, "floor");
    QTEST(b.dir, "dir");
    QTEST(b.status, "status");
    QTEST(b.extStatus, "extStatus");
    QTEST(b.emergencyBit, "emergency");

    // The tree-only bits.
    const Brief flags = decodeBrief(record(25, 257, 201, bytes({0, 0, 0x68, 0x04, 0xC0, 0x05})));
    QVERIFY(flags.loadFlag);
    QVERIFY(flags.bit16_5);
    QVERIFY(flags.bit16_6);
    QVERIFY(flags.driveFlag);
    QVERIFY(flags.bit18_6);
    QVERIFY(flags.bit18_7);
    QCOMPARE(flags.evac, 5);
    QCOMPARE(flags.status, 0);
}

void tst_CampusDecoders::event()
{
    // number 17 at 15, 12:00:00.250 at 16, 5 March at 20, data 22..25, one more byte at 26
    QByteArray payload = bytes({0, 17});
    QByteArray ms(4, '\0');
    // 43200250 ms is 12:00:00.250. Day 5, month 3 is before 1 June, so the year is 2024.
    qToLittleEndian(quint32(43200250), ms.data());
    payload += ms + bytes({0x05, 0x03, 0xAB, 0x03, 0x0C, 0xFE, 0x42});
    const Event e = decodeEvent(record(32, 512, 346, payload), QDate(2024, 6, 1));
    QCOMPARE(e.number, 17);
    QCOMPARE(e.time, QDateTime(QDate(2024, 3, 5), QTime(12, 0, 0, 250)));
    // The four data bytes come out as upper-case hex with no separators.
    QCOMPARE(e.data, QStringLiteral("AB030CFE"));
    QCOMPARE(e.b26, quint8(0x42));
    QCOMPARE(eventTextTime(e.time), QStringLiteral("05.03.24-12:00:00,250"));
    QCOMPARE(eventTextTimeLong(e.time), QStringLiteral("05.03.2024-12:00:00,250"));
    QCOMPARE(entryTextTime(e.time), QStringLiteral("05.03.24 12:00:00,250"));
}

void tst_CampusDecoders::statusTexts_data()
{
    QTest::addColumn<bool>("group");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("group normal") << true << 0 << "0 Normal";
    QTest::newRow("noon peak") << true << 3 << "3 Noon-Peak";
    // A group mode with no text gives just its number.
    QTest::newRow("unknown group mode") << true << 7 << "7";
    QTest::newRow("system normal") << false << 0 << "0 Normal";
    QTest::newRow("inspection") << false << 3 << "3 Inspektion";
    QTest::newRow("parking") << false << 16 << "16 Parking";
    QTest::newRow("VIP") << false << 17 << "17 VIP-Mode";
}

void tst_CampusDecoders::statusTexts()
{
    QFETCH(bool, group);
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(group ? groupModeText(value) : systemStateText(value), text);
    // These check two entries of the state colour table on every row.
    QCOMPARE(SystemStateTxt[1].BkColor, 255u);
    QCOMPARE(SystemStateTxt[7].FontColor, 128u);
}

void tst_CampusDecoders::escalatorState_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("standing") << 0x00 << QByteArray("OK STOP");
    QTest::newRow("up") << 0x06 << QByteArray("OK DRIVE UP");
    QTest::newRow("down") << 0x02 << QByteArray("OK DRIVE DOWN");
    QTest::newRow("failed standing") << 0x01 << QByteArray("FAIL STOP");
    // Bit 0 means failure and always gives FAIL STOP. 0x06 drives up, and 0x02 alone drives down.
    QTest::newRow("failed, direction bit alone") << 0x05 << QByteArray("FAIL STOP");
}

void tst_CampusDecoders::escalatorState()
{
    QFETCH(int, first);
    QTEST(escalatorStateText(quint8(first)), "text");
}

void tst_CampusDecoders::specialMode()
{
    // module data from the module id: bytes 6, 7, 8
    const SpecialMode m = decodeSpecialMode(bytes({0x52, 0x01, 0, 0, 0, 0, 8, 3, 250}));
    QCOMPARE(m.mode, 8);
    QCOMPARE(m.a, quint8(3));
    QCOMPARE(m.b, quint8(250));
    // Input too short to reach byte 6 gives mode 0.
    QCOMPARE(decodeSpecialMode(bytes({0x52})).mode, 0);
}

QTEST_GUILESS_MAIN(tst_CampusDecoders)
#include "tst_CampusDecoders.moc"
