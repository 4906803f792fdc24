/*
 * Drives each monitor item type through short scripts of setter calls and checks the protocol
 * lines it produces. A script is a semicolon-separated list of steps. run hands each step to
 * apply, which parses its words and calls the matching setter on the item. Captured overrides
 * WriteLine so that lines are collected instead of sent, and check compares the collected list
 * with each data row's expected list. Two further tests check that BeginLines and EndLines batch
 * lines into one write, and that MonLine formats numbers and stops at its capacity.
 */
#include <memory>

#include <QTest>

#include "server/monitor/TEscalatorMonItem.h"
#include "server/monitor/TGroupMonItem.h"
#include "server/monitor/TKeypadMonItem.h"
#include "server/monitor/TSingleMonItem.h"

using namespace server;

namespace {

// An item whose lines are kept instead of sent.
template <class Item> class Captured : public Item
{
public:
    // Both pointers are passed as null; the tests reach the item only through its setters and
    // WriteLine.
    explicit Captured(int lli) : Item(lli, nullptr, nullptr) {}
    QStringList lines;

protected:
    void WriteLine(const QByteArray& text) override
    {
        // One write may hold several CR LF terminated lines. chopped(2) drops the final CR LF and
        // the split yields one entry per line, so a batched write compares the same as separate
        // writes.
        lines += QString::fromLatin1(text.chopped(2)).split(QStringLiteral("\r\n"));
    }
};

// A "0x" prefix means hex and anything else means decimal, so "0x20105" gives 131333. A word that
// does not parse ends the run through qFatal, so a typo in a script cannot pass silently as zero.
quint32 num(const QString& word)
{
    bool ok = false;
    const quint32 value = word.startsWith(QLatin1String("0x")) ? word.mid(2).toUInt(&ok, 16) : word.toUInt(&ok);
    if (!ok)
        qFatal("bad number in a test script: %s", qPrintable(word));
    return value;
}

// Runs one script step ("Setter arg arg ...") on an item: the values as the
// bus-message fan-out hands them over.
void apply(TBasicMonItem& item, const QString& step)
{
    // Steps are split on single spaces after trimming, so w[0] is the setter name. Each step must
    // carry as many arguments as its setter reads, because n(i) indexes w directly.
    const QStringList w = step.trimmed().split(QLatin1Char(' '));
    const QString& name = w[0];
    auto n = [&](int i) { return num(w[i]); };
    // value(i) gives empty bytes for a missing argument instead of indexing past the end.
    auto bytes = [&](int i) { return QByteArray::fromHex(w.value(i).toLatin1()); };
    // This is null unless the item is a TSingleMonItem, so PosTable steps may only appear in lift
    // scripts.
    auto* lift = dynamic_cast<TSingleMonItem*>(&item);
    if (name == "Tick")
        item.AliveTick(0);
    else if (name == "Dead")
        item.SetAlive(false);
    else if (name == "Reset")
        item.Reset();
    else if (name == "Offset")
        item.SetFloorOffset(int(n(1)));
    else if (name == "PosTable") {
        QList<int> positions;
        // "PosTable ;" trims to a single word, so value(1) is empty and an empty table is passed
        // on, as the empty position table row needs.
        for (const QString& p : w.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            positions << p.toInt();
        lift->SetPosTable(positions);
    } else if (name == "DoorState")
        item.SetDoorState(int(n(1)), int(n(2)));
    else if (name == "LightInterrupt")
        item.SetLightInterrupt(int(n(1)), n(2) != 0);
    else if (name == "DoorLock")
        item.SetDoorLock(n(1) != 0);
    else if (name == "Shk")
        item.SetShk(int(n(1)));
    else if (name == "Landing")
        item.SetLanding(n(1) != 0);
    else if (name == "Speed")
        item.SetSpeed(int(n(1)));
    else if (name == "Floor")
        item.SetFloor(int(n(1)));
    else if (name == "DirEaz")
        item.SetDirEaz(int(n(1)));
    else if (name == "DirPhys")
        item.SetDirPhys(int(n(1)));
    else if (name == "SysStat")
        item.SetSysStat(n(1));
    else if (name == "Position")
        item.SetPosition(n(1));
    else if (name == "Load")
        item.SetLoad(int(n(1)));
    else if (name == "MsgCar")
        item.SetMsgCar(n(1));
    else if (name == "MsgDoor")
        item.SetMsgDoor(n(1));
    else if (name == "MsgBrief")
        item.SetMsgBrief(n(1), quint16(n(2)));
    else if (name == "Counters")
        item.SetCounters(n(1), n(2), n(3), n(4));
    else if (name == "RecStatus")
        item.SendRecStatus(int(n(1)), int(n(2)), int(n(3)), int(n(4)), int(n(5)));
    else if (name == "FloorLock")
        item.SetFloorLock(int(n(1)), n(2), n(3));
    else if (name == "CallMask")
        item.SetCallMask(int(n(1)), n(2), n(3));
    else if (name == "CallEvent")
        item.SendCallEvent(quint16(n(1)));
    else if (name == "GroupMode")
        item.SetGroupMode(int(n(1)));
    else if (name == "ParkFloors")
        item.SetParkFloors(n(1), n(2));
    else if (name == "State")
        item.SetState(bytes(1));
    else if (name == "Cursor")
        item.SetCursor(int(n(1)));
    else if (name == "Custom")
        item.SetCustomChar(int(n(1)), int(n(2)));
    else if (name == "Text")
        item.SetDisplayText(int(n(1)), int(n(2)), bytes(3));
    else
        qFatal("unknown step in a test script: %s", qPrintable(step));
}

// Empty pieces between semicolons are skipped. Order matters because many rows expect a line only
// when a value changes from the last one sent.
void run(TBasicMonItem& item, const QString& script)
{
    for (const QString& step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        apply(item, step);
}

// Hex text for count space bytes, the form Text steps take, used to build a full-width blank line.
QString blanks(int count)
{
    return QString(QStringLiteral("20")).repeated(count);
}

} // namespace

// For each test X there is an X_data slot; QtTest calls it first to fill the rows, then runs X
// once per row.
class tst_MonItems : public QObject
{
    Q_OBJECT
private slots:
    void liftItem_data();
    void liftItem();
    void groupItem_data();
    void groupItem();
    void escalatorItem_data();
    void escalatorItem();
    void keypadItem_data();
    void keypadItem();
    void linesOfOneDelivery();
    void lineNumbers();

private:
    void addRows();
    template <class Item> void check(int lli);
};

// Every data slot shares these two columns: the script to run and the complete, ordered list of
// lines it must produce.
void tst_MonItems::addRows()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");
}

// Each row gets a fresh item, so no state carries over between rows; lli must match the number
// that starts the expected lines.
template <class Item> void tst_MonItems::check(int lli)
{
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    Captured<Item> item(lli);
    run(item, script);
    QCOMPARE(item.lines, expected);
}

void tst_MonItems::liftItem_data()
{
    addRows();
    const QString p = QStringLiteral("257 MON ");
    auto l = [&](std::initializer_list<const char*> texts) {
        QStringList lines;
        for (const char* t : texts)
            lines << p + QLatin1String(t);
        return lines;
    };
    // Repeating an unchanged value sends nothing.
    QTest::newRow("same door state once") << "DoorState 0 3; DoorState 0 3" << l({"DOORA OPEN"});
    // After Reset the next equal value goes out once more, and only once.
    QTest::newRow("refresh sends it again")
        << "DoorState 0 3; Reset; DoorState 0 3; DoorState 0 3" << l({"DOORA OPEN", "DOORA OPEN"});
    QTest::newRow("door states") << "DoorState 1 1; DoorState 2 2; DoorState 0 4"
                                 << l({"DOORB CLOSING", "DOORC OPENING", "DOORA CLOSED"});
    // The row expects no line for door states 5, 0 or 7.
    QTest::newRow("bad door state neither sent nor kept")
        << "DoorState 0 5; DoorState 0 0; DoorState 0 7" << QStringList();
    // Unlike door states, the ON after Reset is not sent again; only the change to 0 gives the OFF
    // line.
    QTest::newRow("light interrupt is not marked by a refresh")
        << "LightInterrupt 1 1; Reset; LightInterrupt 1 1; LightInterrupt 1 0"
        << l({"DOORB LIGHTINTERRUPT ON", "DOORB LIGHTINTERRUPT OFF"});
    // The interrupt starts off, so a first 0 matches the kept state and stays silent.
    QTest::newRow("light interrupt starts off") << "LightInterrupt 0 0" << QStringList();
    QTest::newRow("switches") << "DoorLock 0; DoorLock 1; Landing 1; Shk 17; Shk 17"
                              << l({"DOORLOCK OFF", "DOORLOCK ON", "LANDING ON", "SHK 17"});
    QTest::newRow("speed") << "Speed 0; Speed 11; Speed 12" << l({"SPEED 1", "SPEED 12", "SPEED 0"});
    // The raw load is reported as a percentage: 15 gives 100, 1 gives 7, 4 gives 27 and 0 gives 0.
    QTest::newRow("load in per cent") << "Load 15; Load 1; Load 0; Load 4"
                                      << l({"LOAD 100", "LOAD 7", "LOAD 0", "LOAD 27"});
    QTest::newRow("directions") << "DirEaz 1; DirPhys 3; DirPhys 2; DirEaz 0"
                                << l({"DIREAZ UP", "DIRPHYS NONE", "DIREAZ DOWN"});
    // SysStat prints in decimal, so 0x20105 becomes 131333; the repeated Floor 0 and Position 1000
    // send nothing.
    QTest::newRow("floor, status, position") << "Floor 0; Floor 0; SysStat 0x20105; Position 1000; Position 1000"
                                             << l({"FLOOR 0", "SYSSTAT 131333", "POSMM 1000"});
    // Words print as $ and upper-case hex, eight digits for a 32-bit word. MsgBrief puts the
    // 16-bit word before the 32-bit one, so 0x12345678 and 0xABCD give $ABCD12345678, and a change
    // to the 16-bit word alone still sends a line.
    QTest::newRow("raw words in hex")
        << "MsgCar 0xA; MsgDoor 0xDEADBEEF; MsgBrief 0x12345678 0xABCD; MsgBrief 0x12345678 0xABCE"
        << l({"MSG_CAR $0000000A", "MSG_DOOR $DEADBEEF", "MSG_BRIEF $ABCD12345678", "MSG_BRIEF $ABCE12345678"});
    // One line carries all four counters and goes out when any of them differs; 4294967295 shows
    // they print unsigned.
    QTest::newRow("counters when any changed") << "Counters 1 2 3 4; Counters 1 2 3 4; Counters 1 2 3 4294967295"
                                               << l({"COUNTER 1 2 3 4", "COUNTER 1 2 3 4294967295"});
    // The recording status is sent on every call, even when it is unchanged.
    QTest::newRow("recording state always")
        << "RecStatus 1 2 3 400 5; RecStatus 1 2 3 400 5" << l({"RECSTATUS 1 2 3 400 5", "RECSTATUS 1 2 3 400 5"});
    // The two words form a 64-bit value with the second as the high half, printed signed. High
    // 0x80000000 with low 0 gives -9223372036854775808, and high 0x7FFFFFFF with low 0xFFFFFFFF
    // gives 9223372036854775807. The first argument selects 0 IDR A, 1 IDR B and 3 ADR B; the
    // repeated 3 5 0 sends nothing.
    QTest::newRow("floor locks as signed 64-bit")
        << "FloorLock 0 0 0x80000000; FloorLock 3 5 0; FloorLock 1 0xFFFFFFFF 0x7FFFFFFF; FloorLock 3 5 0"
        << l({"FLOCK IDR A -9223372036854775808", "FLOCK ADR B 5", "FLOCK IDR B 9223372036854775807"});
    // Mask 36 has bits 2 and 5 set and sends one line per set bit. Mask 32 sends floor 5 again,
    // and mask 0 sends a single ALLOFF.
    QTest::newRow("car calls go out one by one")
        << "CallMask 0 36 0; CallMask 0 32 0; CallMask 0 0 0"
        << l({"CALLI 2 A ON", "CALLI 5 A ON", "CALLI 5 A ON", "CALLI 0 A ALLOFF"});
    // The offset shifts car call floors, so bit 0 with offset 2 becomes floor 2. Index 1 selects
    // door B, and ALLOFF reports floor 0 whatever the offset.
    QTest::newRow("floor offset of a group lift")
        << "Offset 2; CallMask 0 1 0; CallMask 1 0 0" << l({"CALLI 2 A ON", "CALLI 0 B ALLOFF"});
    // Indexes 2 to 5 are landing calls: 2 is A UP, 3 is B UP, 4 is A DOWN and 5 is B DOWN. The
    // second word holds floors 32 to 63, so its bit 1 is floor 33 and its bit 31 is floor 63.
    QTest::newRow("landing calls, high half")
        << "CallMask 5 0x1 0x2; CallMask 2 0 0x80000000; CallMask 3 0 0; CallMask 4 8 0"
        << l({"CALLA 0 B DOWN ON", "CALLA 33 B DOWN ON", "CALLA 63 A UP ON", "CALLA 0 B UP ALLOFF",
              "CALLA 3 A DOWN ON"});
    QTest::newRow("call events")
        << "CallEvent 0x8329; CallEvent 0x4762; CallEvent 0x0300; CallEvent 0x8255; CallEvent 0x8329"
        << l({"CALLA 3 A UP ON", "CALLI 7 B ALLOFF", "CALLA 2 AC STOP OFF BLINK", "CALLA 3 A UP ON"});
    // Unlike CallMask, call events ignore the floor offset.
    QTest::newRow("group lift call event has no offset") << "Offset 4; CallEvent 0x8329" << l({"CALLA 3 A UP ON"});
    // With a table, Floor reports POSMM from the floor's entry and Speed is dropped. Floor 5 lies
    // past the three entries and sends no POSMM.
    QTest::newRow("foreign lift: floor gives its position, no speed")
        << "PosTable 0,3000,6500; Speed 3; Floor 2; Floor 5; Floor 1"
        << l({"FLOOR 2", "POSMM 6500", "FLOOR 5", "FLOOR 1", "POSMM 3000"});
    // An empty table still counts as set: Floor 3 gives POSMM 0 and Speed stays silent.
    QTest::newRow("empty position table keeps zeros") << "PosTable ; Floor 3; Speed 2" << l({"FLOOR 3", "POSMM 0"});
    // Only changes of liveness are sent; repeated Tick or Dead steps are silent.
    QTest::newRow("liveness") << "Tick; Tick; Dead; Dead; Tick; Dead" << l({"ALIVE", "NOTALIVE", "ALIVE", "NOTALIVE"});
    // The first Dead is sent, so the starting state counts as neither alive nor dead.
    QTest::newRow("silent from the start") << "Dead; Dead; Tick" << l({"NOTALIVE", "ALIVE"});
}

void tst_MonItems::liftItem()
{
    check<TSingleMonItem>(257);
}

void tst_MonItems::groupItem_data()
{
    addRows();
    auto l = [](std::initializer_list<const char*> texts) {
        QStringList lines;
        for (const char* t : texts)
            lines << QStringLiteral("272 MON ") + QLatin1String(t);
        return lines;
    };
    QTest::newRow("park floors") << "ParkFloors 0x00830581 0" << l({"PARKFLOORS 10"});
    QTest::newRow("park floor 40") << "ParkFloors 0xA8 0" << l({"PARKFLOORS 1099511627776"});
    QTest::newRow("park floor 63 is negative")
        << "ParkFloors 0 0xBF000000; ParkFloors 0 0xBF000000" << l({"PARKFLOORS -9223372036854775808"});
    QTest::newRow("landing calls down A") << "CallMask 4 1 2" << l({"CALLA 0 A DOWN ON", "CALLA 33 A DOWN ON"});
    // A group item sends nothing for car call indexes 0 and 1; only the landing index 2 line goes
    // out.
    QTest::newRow("car calls are kept quiet")
        << "CallMask 0 5 0; CallMask 1 0 0; CallMask 2 0 0" << l({"CALLA 0 A UP ALLOFF"});
    // Group items ignore the offset: bit 1 of index 3 gives floor 1 on door B.
    QTest::newRow("no floor offset") << "Offset 3; CallMask 3 2 0" << l({"CALLA 1 B UP ON"});
    QTest::newRow("group mode and refresh") << "GroupMode 1; GroupMode 1; Reset; GroupMode 1; GroupMode 0"
                                            << l({"GROUPMODE 1", "GROUPMODE 1", "GROUPMODE 0"});
    QTest::newRow("floor locks") << "FloorLock 2 1 0; FloorLock 2 1 0" << l({"FLOCK ADR A 1"});
    QTest::newRow("call event") << "CallEvent 0x8329" << l({"CALLA 3 A UP ON"});
    // A group never sends NOTALIVE, yet it sends ALIVE again on the first Tick after Dead.
    QTest::newRow("silent group: no NOTALIVE, ALIVE when it speaks again")
        << "Tick; Dead; Dead; Tick; Tick; Dead; Tick" << l({"ALIVE", "ALIVE"});
}

void tst_MonItems::groupItem()
{
    check<TGroupMonItem>(272);
}

void tst_MonItems::escalatorItem_data()
{
    addRows();
    // Fifteen zero bytes in hex; a state step is one leading byte plus these, sixteen bytes in
    // all.
    const QString zeros = QString(QStringLiteral("00")).repeated(15);
    auto l = [](std::initializer_list<const char*> texts) {
        QStringList lines;
        for (const char* t : texts)
            lines << QStringLiteral("1024 MON ESCALATOR ") + QLatin1String(t);
        return lines;
    };
    QTest::newRow("first state") << "State 06" + zeros << l({"OK DRIVE UP", "IO 06000000000000000000000000000000"});
    // When only later bytes change, just the IO line goes out; an identical state sends nothing.
    QTest::newRow("only the IO line when byte 0 stays")
        << "State 02" + zeros + "; State 0201" + zeros.mid(2) + "; State 0201" + zeros.mid(2)
        << l({"OK DRIVE DOWN", "IO 02000000000000000000000000000000", "IO 02010000000000000000000000000000"});
    // After Reset both lines are sent again for the unchanged failure state.
    QTest::newRow("failure and refresh") << "State 06" + zeros + "; State 01" + zeros + "; Reset; State 01" + zeros
                                         << l({"OK DRIVE UP", "IO 06000000000000000000000000000000", "FAIL STOP",
                                               "IO 01000000000000000000000000000000", "FAIL STOP",
                                               "IO 01000000000000000000000000000000"});
    QTest::newRow("liveness") << "Tick; Dead; Dead; Tick" << l({"ALIVE", "NOTALIVE", "ALIVE"});
}

void tst_MonItems::escalatorItem()
{
    check<TEscalatorMonItem>(1024);
}

void tst_MonItems::keypadItem_data()
{
    addRows();
    auto l = [](std::initializer_list<QString> texts) {
        QStringList lines;
        for (const QString& t : texts)
            lines << QStringLiteral("512 KEYPAD ") + t;
        return lines;
    };
    // A Text step gives the first cell, the last cell and the cell bytes in hex; repeating the
    // same text sends nothing.
    QTest::newRow("text once") << "Text 0 3 4F4B2020; Text 0 3 4F4B2020" << l({"TXT 0 3 4F4B2020"});
    // Cells start as spaces, so blank text over cells 0..1 and 78..79 matches them and sends
    // nothing.
    QTest::newRow("blanks of a reset count as sent") << "Text 0 1 2020; Text 78 79 2020" << QStringList();
    QTest::newRow("cursor every time") << "Cursor 5; Cursor 5; Cursor 80" << l({"CUR 5", "CUR 5", "CUR 80"});
    // Custom maps code 1 to 163, which is A3 in hex, so cell byte 01 goes out as A3. After Custom
    // 1 32 the same text goes out as 20, so a changed mapping counts as changed text.
    QTest::newRow("custom characters") << "Custom 1 163; Text 20 21 0141; Custom 1 32; Text 20 21 0141"
                                       << l({"TXT 20 21 A341", "TXT 20 21 2041"});
    QTest::newRow("clear") << "Text 0 1 4142; Text 0 79 " + blanks(80) << l({"TXT 0 1 4142", "TXT 0 79 " + blanks(80)});
    QTest::newRow("reset sends the cells again")
        << "Text 5 5 41; Reset; Text 5 5 41" << l({"TXT 5 5 41", "TXT 5 5 41"});
    QTest::newRow("no liveness lines") << "Tick; Dead; Tick" << QStringList();
    // Cell 80 lies past the last cell, 79, and the row expects no line at all rather than a
    // partial one.
    QTest::newRow("range beyond the display") << "Text 79 80 4142" << QStringList();
}

void tst_MonItems::keypadItem()
{
    check<TKeypadMonItem>(512);
}

void tst_MonItems::linesOfOneDelivery()
{
    // the lines of one delivery leave in one write, in order
    struct Writes : TSingleMonItem
    {
        Writes() : TSingleMonItem(257, nullptr, nullptr) {}
        QList<QByteArray> writes;
        void WriteLine(const QByteArray& text) override { writes << text; }
    } item;
    // Lines are held between BeginLines and EndLines; the repeated SetFloor(3) is still dropped.
    item.BeginLines();
    item.AliveTick(0);
    item.SetFloor(3);
    item.SetFloor(3);
    QVERIFY(item.writes.isEmpty());
    item.EndLines();
    // The second EndLines adds no write, as the single-entry list below shows.
    item.EndLines();
    QCOMPARE(item.writes, QList<QByteArray>{"257 MON ALIVE\r\n257 MON FLOOR 3\r\n"});
    // Outside a batch, each line is written on its own at once.
    item.SetFloor(4);
    QCOMPARE(item.writes.last(), QByteArray("257 MON FLOOR 4\r\n"));
}

void tst_MonItems::lineNumbers()
{
    MonLine line;
    // num and unum print the signed and unsigned 64-bit extremes; hex(0xABC, 6) pads with zeros to
    // six digits, giving 000ABC.
    line.num(std::numeric_limits<qint64>::min()) << ' ';
    line.unum(std::numeric_limits<quint64>::max()) << ' ';
    line.hex(0xABC, 6);
    QCOMPARE(line.view(), QByteArrayView("-9223372036854775808 18446744073709551615 000ABC"));
    // a line never runs past its buffer
    MonLine longLine;
    // A thousand characters are appended, and the size stops at Capacity instead of growing.
    for (int i = 0; i < 100; ++i)
        longLine << "0123456789";
    QCOMPARE(longLine.size(), MonLine::Capacity);
}

// The moc include is needed because the Q_OBJECT test class is defined in this .cpp file.
QTEST_GUILESS_MAIN(tst_MonItems)
#include "tst_MonItems.moc"
