/*
 * Checks that the campus builder turns raw controller descriptions into campus.xml elements. Group
 * and single-lift files are built byte by byte here, foreign lifts come from a map of numbered
 * blocks, and escalators from a 32-byte record. Each test adds to a fresh CAMPUS root made in
 * init. written() then serialises that root and parses it back, so the assertions see what the
 * file form holds rather than the tree in memory. Builder messages collect in m_messages and lift
 * rows in m_rows, and several tests check these alongside the elements; fileByteForm compares the
 * saved bytes exactly.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "server/campus/CampusXmlBuilder.h"
#include "shared/CampusXmlReader.h"
#include "shared/XmlTree.h"
#include "shared/TXMLParser.h"

using namespace server;

using namespace CampusXmlBuilder;

namespace {

// Overwrites the bytes of b from offset at with text, one at a time, without growing b; the caller
// must keep at + text.size() within b's size.
void put(QByteArray& b, int at, const QByteArray& text)
{
    for (int i = 0; i < text.size(); ++i)
        b[at + i] = text[i];
}

// Stores value as four little-endian bytes at offset at; both file images keep their floor
// positions this way.
void put32(QByteArray& b, int at, quint32 value)
{
    qToLittleEndian(value, b.data() + at);
}

// Prefixes data with a HeaderSize block of zeros in which only bytes 2 and 3 are set, giving the
// whole file that addGroup and addSingleLift take; shortFilesAreRefused cuts this total back to
// one byte under HeaderSize plus the data size.
QByteArray withHeader(const QByteArray& data)
{
    QByteArray header(HeaderSize, '\0');
    header[2] = char(0x01);
    header[3] = char(0xA5);
    return header + data;
}

// A group controller file: floors koFloor + 1 at 4200 mm apiece, members with
// their own floor counts.
QByteArray gidFile(int members, int koFloor, const QList<int>& memberFloors)
{
    // The data part holds 64 floor positions from offset 8, two-character floor texts from 264,
    // installation and order texts at 400 and 420, the neuron id at 440 and one 116-byte record
    // per member from 448. With koFloor 5, floor 4 lies at 4 * 4200 = 16800 and its text is " 4".
    QByteArray g(GidDataSize, '\0');
    g[4] = char(members);
    g[7] = char(koFloor);
    for (int i = 0; i < 64; ++i) {
        put32(g, 8 + 4 * i, quint32(i * 4200));
        put(g, 264 + 2 * i, QByteArray::number(i).rightJustified(2, ' '));
    }
    // The surrounding spaces let the group test show that the group's installation text comes out
    // trimmed, as "Tower North".
    put(g, 400, "  Tower North  ");
    put(g, 420, "ORD-1");
    put(g, 440, QByteArray::fromHex("0100A3C4D501"));
    g[446] = 1;
    // Only up to eight member records are written, so with 12 members the count byte says 12 while
    // records exist for eight.
    for (int m = 0; m < qMin(members, 8); ++m) {
        // Each member record starts 116 bytes after the one before it: member 0 at 448, member 1
        // at 564.
        const int r = 448 + 116 * m;
        g[r] = char(m);                            // VKT-Nr
        g[r + 1] = char(m == 1 ? 2 : 0);           // GroupOffset
        g[r + 2] = char(memberFloors.value(m, 3)); // KOFloor
        g[r + 3] = char(1 + m % 2);                // DoorCount
        // Each floor byte packs the door program into the low three bits and the call program
        // above them. Member A gets doors 1 with calls 3, the others doors 2 with calls 5, which
        // is why the group test expects floor 3, served by both, to carry DoorProg 1 | 2 = 3.
        for (int i = 0; i < 64; ++i)
            g[r + 5 + i] = char((m == 0 ? 1 : 2) | (m == 0 ? 3 : 5) << 3); // door A / B, call programs
        put(g, r + 69, "Lift " + QByteArray(1, char('A' + m)) + " ");
        put(g, r + 89, "ORD");
        // The six id bytes end at r + 114, so the next line replaces the last of them with 0x10 +
        // m; member B's id therefore reads 0100A3C4D511, as the third lift row expects.
        put(g, r + 109, QByteArray::fromHex("0100A3C4D510") + QByteArray());
        g[r + 114] = char(0x10 + m);
    }
    return withHeader(g);
}

// Builds a single-lift file with the top floor index at byte 7 and the value 2 at byte 8, matching
// the DoorCount of 2 the tests expect. Positions start at 10 + 4i in steps of 3300, with one floor
// byte per floor from 394, texts at 458 and 478 and the neuron id at 498. With koFloor 2, the top
// floor lies at 2 * 3300 = 6600.
QByteArray sidFile(int koFloor)
{
    QByteArray s(SidDataSize, '\0');
    s[7] = char(koFloor);
    s[8] = 2;
    for (int i = 0; i < 64; ++i) {
        put32(s, 10 + 4 * i, quint32(i * 3300));
        s[394 + i] = char(3 | (1 << 3));
    }
    put(s, 458, "Annex");
    put(s, 478, "ORD-2");
    put(s, 498, QByteArray::fromHex("0200B4C5E601"));
    s[504] = 0; // no indicator texts: the floor index as two digits
    return withHeader(s);
}

// The blocks 10.. of a generic interface: an Orvane-One KST with doors on
// both sides, koFloor + 1 floors whose blocks exist up to the interface's last.
QMap<int, QByteArray> foreignBlocks(int koFloor)
{
    QMap<int, QByteArray> blocks;
    // Block 10 is 32 bytes with three of them set; the tests read it back as the lift type and a
    // DoorCount of 2, and a missing or one-byte block 10 changes both.
    QByteArray b10(32, '\0');
    b10[0] = 1;
    b10[1] = 1;
    b10[6] = char(0x11);
    blocks.insert(10, b10);
    // Block 11 carries the top floor index in byte 0, the installation text from byte 1 and the
    // order text from byte 11. Cutting it to four bytes therefore leaves KOFloor 1 and the text
    // "Car".
    QByteArray b11(32, '\0');
    b11[0] = char(koFloor);
    put(b11, 1, "Car park");
    put(b11, 11, "GEN-7");
    blocks.insert(11, b11);
    // Adds one 8-byte block per floor from key 12, never past MaxGenericFloorIndex, so asking for
    // 50 floors yields only as many blocks as that allows. Byte 0 reads back as RufeProg 2 and
    // DoorProg 1, followed by a two-digit text and a position of i * 3000.
    for (int i = 0; i <= qMin(koFloor, MaxGenericFloorIndex); ++i) {
        QByteArray f(8, '\0');
        f[0] = char(0x21);
        put(f, 1, QByteArray::number(i).rightJustified(2, '0'));
        put32(f, 3, quint32(i * 3000));
        blocks.insert(12 + i, f);
    }
    return blocks;
}

// Returns the index-th child called name in document order, or nullptr when there are fewer; seen
// counts only matching names, so index 3 of FLOOR skips elements of other kinds.
const CampusXmlElement* child(const CampusXmlElement& parent, const QString& name, int index = 0)
{
    int seen = 0;
    for (const CampusXmlElement& c : parent.children) {
        if (c.name == name && seen++ == index)
            return &c;
    }
    return nullptr;
}

// Counts direct children with this name only; a member lift's own floors are counted by calling it
// on that lift.
int count(const CampusXmlElement& parent, const QString& name)
{
    return int(std::count_if(parent.children.cbegin(), parent.children.cend(),
                             [&](const CampusXmlElement& c) { return c.name == name; }));
}

} // namespace

// campus.xml elements built from the controllers' own descriptions, and the
// file's byte form.
class tst_CampusXmlBuilder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void group();
    void groupLimits_data();
    void groupLimits();
    void singleLift();
    void singleLiftFloorLimit();
    void shortFilesAreRefused_data();
    void shortFilesAreRefused();
    void foreignLift();
    void foreignLiftMissingAndShortBlocks_data();
    void foreignLiftMissingAndShortBlocks();
    void escalator();
    void friendlyNames_data();
    void friendlyNames();
    void fileByteForm();

private:
    CampusXmlElement written();

    std::unique_ptr<TXMLTag> m_root;
    QStringList m_messages;
    QList<LiftRow> m_rows;
    Message m_message;
};

// QtTest calls init before every test function, so each test starts with an empty CAMPUS root, no
// messages and no rows; m_message is the callback through which the builders report.
void tst_CampusXmlBuilder::init()
{
    m_root = std::make_unique<TXMLTag>(nullptr, QStringLiteral("CAMPUS"));
    m_messages.clear();
    m_rows.clear();
    m_message = [this](const QString& text) { m_messages << text; };
}

// Writes the root through TXMLParser, joins the lines with CRLF and parses them again with
// CampusXmlReader, so each check runs against the round-tripped file. QVERIFY2 sits in a lambda
// because on failure it returns from the enclosing function, and this one cannot return void; the
// failure is still recorded and the root is returned either way.
CampusXmlElement tst_CampusXmlBuilder::written()
{
    QStringList lines;
    TXMLParser().WriteTag(m_root.get(), lines, true, 0);
    const CampusXmlResult result = CampusXmlReader::parse(lines.join(QStringLiteral("\r\n")).toLatin1());
    [&] { QVERIFY2(result.ok, qPrintable(result.error)); }();
    return result.root;
}

void tst_CampusXmlBuilder::group()
{
    // The lli 0x0110 yields KOB 1 from its high byte, just as 0x0400 yields KOB 4 for the
    // escalator.
    QVERIFY(addGroup(m_root.get(), gidFile(2, 5, {5, 3}), 0x0110, m_message, &m_rows));
    const CampusXmlElement root = written();
    const CampusXmlElement* g = child(root, QStringLiteral("GROUP"));
    QVERIFY(g);
    QStringList names;
    for (const auto& a : g->attributes)
        names << a.name;
    // The attribute order is fixed, and the test checks it as written.
    QCOMPARE(names, (QStringList{"NeuronId", "KOB", "GroupMembers", "KOFloor", "Anlage-Text", "Auftrag-Text",
                                 "FriendlyName"}));
    QCOMPARE(g->attribute(QStringLiteral("NeuronId")), QStringLiteral("0100A3C4D501"));
    QCOMPARE(g->attribute(QStringLiteral("KOB")), QStringLiteral("1"));
    QCOMPARE(g->attribute(QStringLiteral("Anlage-Text")), QStringLiteral("Tower North"));
    QCOMPARE(g->attribute(QStringLiteral("FriendlyName")), QStringLiteral("Group (Tower North)"));
    // The group has KOFloor + 1 floors, six here, and one GROUPLIFT per member.
    QCOMPARE(count(*g, QStringLiteral("FLOOR")), 6);
    QCOMPARE(count(*g, QStringLiteral("GROUPLIFT")), 2);
    // Floor 4 is served only by member A (member B ends at floor 3): its doors and call program.
    const CampusXmlElement* f3 = child(*g, QStringLiteral("FLOOR"), 3);
    // Floor 3 is served by both members, so their door programs combine: 1 | 2 = 3.
    QCOMPARE(f3->attribute(QStringLiteral("DoorProg")), QStringLiteral("3"));
    QCOMPARE(f3->attribute(QStringLiteral("RufeProg")), QStringLiteral("4")); // 3 or 5 = 7, written as 4
    const CampusXmlElement* f4 = child(*g, QStringLiteral("FLOOR"), 4);
    QCOMPARE(f4->attribute(QStringLiteral("DoorProg")), QStringLiteral("1"));
    QCOMPARE(f4->attribute(QStringLiteral("RufeProg")), QStringLiteral("3"));
    // RelPos is the position stored for the floor, 4 * 4200.
    QCOMPARE(f4->attribute(QStringLiteral("RelPos")), QStringLiteral("16800"));
    // Floor texts keep their padding, so the stored " 4" comes out unchanged.
    QCOMPARE(f4->attribute(QStringLiteral("EAZText")), QStringLiteral(" 4"));

    // Member B is the second GROUPLIFT; its offset of 2 and its two doors come from the record
    // gidFile writes for m == 1.
    const CampusXmlElement* b = child(*g, QStringLiteral("GROUPLIFT"), 1);
    QCOMPARE(b->attribute(QStringLiteral("VKT-Nr")), QStringLiteral("1"));
    QCOMPARE(b->attribute(QStringLiteral("GroupOffset")), QStringLiteral("2"));
    QCOMPARE(b->attribute(QStringLiteral("DoorCount")), QStringLiteral("2"));
    QCOMPARE(b->attribute(QStringLiteral("Anlage-Text")), QStringLiteral("Lift B ")); // member texts stay untrimmed
    QCOMPARE(b->attribute(QStringLiteral("FriendlyName")), QStringLiteral("VKT-B"));
    // B's own floor list follows its KOFloor of 3, so it has four floors, not the group's six.
    QCOMPARE(count(*b, QStringLiteral("FLOOR")), 4);
    QCOMPARE(child(*b, QStringLiteral("FLOOR"), 2)->attribute(QStringLiteral("RufeProg")), QStringLiteral("0"));
    QCOMPARE(child(*b, QStringLiteral("FLOOR"), 2)->attribute(QStringLiteral("DoorProg")), QStringLiteral("2"));

    // There is one row for the group, then one per member; the group row takes the lli passed in
    // and the group's friendly name.
    QCOMPARE(m_rows.size(), 3);
    QCOMPARE(m_rows[0].lli, 0x0110);
    QCOMPARE(m_rows[0].name, QStringLiteral("Group (Tower North)"));
    QCOMPARE(m_rows[2].lli, 0x0101);
    QCOMPARE(m_rows[2].neuronId, QStringLiteral("0100A3C4D511"));
    // A file within its limits reports nothing.
    QVERIFY(m_messages.isEmpty());
}

// Each row pushes one count past its limit: 63 for floor indexes and 8 for members. Expected
// floors are the capped index plus one, so 64 for an index of 70; with twelve members only eight
// records exist, and eight GROUPLIFTs are built.
void tst_CampusXmlBuilder::groupLimits_data()
{
    QTest::addColumn<int>("members");
    QTest::addColumn<int>("koFloor");
    QTest::addColumn<int>("memberFloor");
    QTest::addColumn<int>("groupFloors");
    QTest::addColumn<int>("lifts");
    QTest::addColumn<int>("liftFloors");
    QTest::addColumn<QString>("message");

    QTest::newRow("group KOFloor 70") << 1 << 70 << 5 << 64 << 1 << 6
                                      << "Invalid Group-KOFloor-Count 70 ! Maximum is 63. Please check this and "
                                         "refresh HRW-Config !";
    QTest::newRow("member KOFloor 70") << 1 << 10 << 70 << 11 << 1 << 64
                                       << "Invalid Groupmember (VKT-0) KOFloor-Count 70 ! Maximum is 63. Please "
                                          "check this and refresh HRW-Config !";
    QTest::newRow("twelve members") << 12 << 3 << 3 << 4 << 8 << 4
                                    << "Invalid Group-Member-Count 12 ! Maximum is 8. Please check this and refresh "
                                       "HRW-Config !";
}

void tst_CampusXmlBuilder::groupLimits()
{
    QFETCH(int, members);
    QFETCH(int, koFloor);
    QFETCH(int, memberFloor);
    // Passing nullptr for the rows list leaves rows out of this test.
    QVERIFY(addGroup(m_root.get(), gidFile(members, koFloor, {memberFloor}), 0x0110, m_message, nullptr));
    const CampusXmlElement root = written();
    const CampusXmlElement* g = child(root, QStringLiteral("GROUP"));
    QTEST(count(*g, QStringLiteral("FLOOR")), "groupFloors");
    QTEST(count(*g, QStringLiteral("GROUPLIFT")), "lifts");
    // The attributes report the capped values, not the values read.
    QCOMPARE(g->attribute(QStringLiteral("KOFloor")).toInt(), qMin(koFloor, 63));
    QCOMPARE(g->attribute(QStringLiteral("GroupMembers")).toInt(), qMin(members, 8));
    const CampusXmlElement* a = child(*g, QStringLiteral("GROUPLIFT"));
    QTEST(count(*a, QStringLiteral("FLOOR")), "liftFloors");
    QCOMPARE(a->attribute(QStringLiteral("KOFloor")).toInt(), qMin(memberFloor, 63));
    QFETCH(QString, message);
    // Checks that the expected message is among those sent, rather than comparing the whole list.
    QVERIFY2(m_messages.contains(message), qPrintable(m_messages.join('\n')));
}

// With lli 0x0203, KOB is 2 from the high byte and VKT-Nr is 3 from the low one. FriendlyName is
// VKT-D, the letter three past A.
void tst_CampusXmlBuilder::singleLift()
{
    QVERIFY(addSingleLift(m_root.get(), sidFile(2), 0x0203, m_message, &m_rows));
    const CampusXmlElement root = written();
    const CampusXmlElement* s = child(root, QStringLiteral("SINGLELIFT"));
    QStringList names;
    for (const auto& a : s->attributes)
        names << a.name + '=' + a.value;
    QCOMPARE(names, (QStringList{"NeuronId=0200B4C5E601", "KOB=2", "VKT-Nr=3", "DoorCount=2", "KOFloor=2",
                                 "Anlage-Text=Annex", "Auftrag-Text=ORD-2", "FriendlyName=VKT-D"}));
    QCOMPARE(count(*s, QStringLiteral("FLOOR")), 3);
    const CampusXmlElement* f = child(*s, QStringLiteral("FLOOR"), 2);
    // With no indicator texts, the floor index is written as two digits.
    QCOMPARE(f->attribute(QStringLiteral("EAZText")), QStringLiteral("02"));
    QCOMPARE(f->attribute(QStringLiteral("RelPos")), QStringLiteral("6600"));
    // The floor byte 3 | 1 << 3 gives RufeProg 1 from the bits above the low three and DoorProg 3
    // from the low three.
    QCOMPARE(f->attribute(QStringLiteral("RufeProg")), QStringLiteral("1"));
    QCOMPARE(f->attribute(QStringLiteral("DoorProg")), QStringLiteral("3"));
    QCOMPARE(m_rows.size(), 1);
    QCOMPARE(m_rows[0].name, QStringLiteral("VKT-D"));
}

void tst_CampusXmlBuilder::singleLiftFloorLimit()
{
    // A KOFloor of 90 is capped at 63, giving 64 floors, and a single message names the value
    // read.
    QVERIFY(addSingleLift(m_root.get(), sidFile(90), 0x0200, m_message, nullptr));
    const CampusXmlElement root = written();
    const CampusXmlElement* s = child(root, QStringLiteral("SINGLELIFT"));
    QCOMPARE(s->attribute(QStringLiteral("KOFloor")), QStringLiteral("63"));
    QCOMPARE(count(*s, QStringLiteral("FLOOR")), 64);
    QCOMPARE(m_messages,
             QStringList{QStringLiteral(
                 "Invalid VKT-KOFloor-Count 90 ! Maximum is 63. Please check this and refresh VKT-Config !")});
}

void tst_CampusXmlBuilder::shortFilesAreRefused_data()
{
    QTest::addColumn<bool>("gid");
    QTest::addColumn<int>("size");
    // The truncations are one byte short of header plus data for each file kind, and an empty
    // group file.
    QTest::newRow("GID one byte short") << true << HeaderSize + GidDataSize - 1;
    QTest::newRow("GID empty") << true << 0;
    QTest::newRow("SID one byte short") << false << HeaderSize + SidDataSize - 1;
}

void tst_CampusXmlBuilder::shortFilesAreRefused()
{
    QFETCH(bool, gid);
    QFETCH(int, size);
    // left(size) cuts the complete file image down to the row's length.
    const QByteArray file = (gid ? gidFile(1, 3, {3}) : sidFile(3)).left(size);
    QVERIFY(!(gid ? addGroup(m_root.get(), file, 0x0110, m_message, &m_rows)
                  : addSingleLift(m_root.get(), file, 0x0200, m_message, &m_rows)));
    // A refused file adds no element and no row.
    QCOMPARE(m_root->Items.Count(), 0);
    QVERIFY(m_rows.isEmpty());
}

void tst_CampusXmlBuilder::foreignLift()
{
    // The lift ends at KOFloor 47 with 48 floors, and floor 47's block exists at 47 * 3000 =
    // 141000.
    QMap<int, QByteArray> blocks = foreignBlocks(50); // more floors than the blocks hold
    blocks.insert(13, QByteArray(1, char(0x32)));     // a short block reads zeros behind its end
    addForeignLift(m_root.get(), blocks, 0x0300, m_message);
    const CampusXmlElement root = written();
    const CampusXmlElement* s = child(root, QStringLiteral("SINGLELIFT"));
    QStringList names;
    for (const auto& a : s->attributes)
        names << a.name + '=' + a.value;
    QCOMPARE(names, (QStringList{"FOREIGNTYPE=KST (ORVANE-ONE)", "KOB=3", "VKT-Nr=0", "DoorCount=2", "KOFloor=47",
                                 "Anlage-Text=Car park", "Auftrag-Text=GEN-7", "FriendlyName=F.LIFT-3"}));
    QCOMPARE(count(*s, QStringLiteral("FLOOR")), 48);
    // The one-byte block for floor 1 gives RufeProg 3 and DoorProg 2 from 0x32, while its missing
    // position bytes read as 0.
    const CampusXmlElement* f1 = child(*s, QStringLiteral("FLOOR"), 1);
    QCOMPARE(f1->attribute(QStringLiteral("RufeProg")), QStringLiteral("3"));
    QCOMPARE(f1->attribute(QStringLiteral("DoorProg")), QStringLiteral("2"));
    QCOMPARE(f1->attribute(QStringLiteral("RelPos")), QStringLiteral("0"));
    const CampusXmlElement* f47 = child(*s, QStringLiteral("FLOOR"), 47);
    QCOMPARE(f47->attribute(QStringLiteral("EAZText")), QStringLiteral("47"));
    QCOMPARE(f47->attribute(QStringLiteral("RelPos")), QStringLiteral("141000"));
    // Two messages are expected: the type announcement first, then the floor limit.
    QCOMPARE(m_messages.first(), QStringLiteral("Foreignlift Data received. Type=KST (ORVANE-ONE)"));
    QCOMPARE(m_messages.size(), 2); // and the floor limit
}

void tst_CampusXmlBuilder::foreignLiftMissingAndShortBlocks_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lift");
    QTest::addColumn<QStringList>("floors"); // EAZText RelPos RufeProg DoorProg

    // Each row replaces or removes one block of a three-floor interface, then lists the attributes
    // and floors that should follow.
    const QStringList lift{"FOREIGNTYPE=KST (ORVANE-ONE)", "DoorCount=2", "KOFloor=2", "Anlage-Text=Car park",
                           "Auftrag-Text=GEN-7"};
    const QStringList floors{"00 0 2 1", "01 3000 2 1", "02 6000 2 1"};
    // Returns a copy of list with one entry swapped, so each row states only what differs from the
    // full set.
    const auto with = [](QStringList list, int at, const QString& value) {
        list[at] = value;
        return list;
    };
    QTest::newRow("all blocks") << 10 << true << foreignBlocks(2).value(10) << lift << floors;
    QTest::newRow("block 10 missing") << 10 << false << QByteArray()
                                      << with(with(lift, 0, "FOREIGNTYPE=OTHER"), 1, "DoorCount=0") << floors;
    QTest::newRow("block 10 short") << 10 << true << QByteArray("\x02", 1)
                                    << with(with(lift, 0, "FOREIGNTYPE=GENERIC"), 1, "DoorCount=0") << floors;
    // Bytes beyond block 10's width change nothing.
    QTest::newRow("block 10 long") << 10 << true << foreignBlocks(2).value(10) + QByteArray(40, '\xFF') << lift
                                   << floors;
    // Without block 11 the top index reads as 0, so only floor 0 is built.
    QTest::newRow("block 11 missing") << 11 << false << QByteArray()
                                      << with(with(with(lift, 2, "KOFloor=0"), 3, "Anlage-Text="), 4, "Auftrag-Text=")
                                      << floors.first(1);
    QTest::newRow("block 11 short") << 11 << true << QByteArray(1, char(1)) + "Car"
                                    << with(with(with(lift, 2, "KOFloor=1"), 3, "Anlage-Text=Car"), 4, "Auftrag-Text=")
                                    << floors.first(2);
    // With floor 1's block gone, the text is empty, so the joined line starts with a space, and
    // the position and both programs read 0.
    QTest::newRow("floor block missing") << 13 << false << QByteArray() << lift
                                         << with(floors, 1, QStringLiteral(" 0 0 0"));
    // The text "7" fills only the first of the two text bytes.
    QTest::newRow("floor block short") << 13 << true << QByteArray(1, char(0x32)) + "7" << lift
                                       << with(floors, 1, QStringLiteral("7 0 3 2"));
}

// A block that is missing or shorter than its width reads as zeros behind its
// end; one that is longer is read up to its width.
void tst_CampusXmlBuilder::foreignLiftMissingAndShortBlocks()
{
    QFETCH(int, block);
    QFETCH(bool, present);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lift);
    QFETCH(QStringList, floors);
    QMap<int, QByteArray> blocks = foreignBlocks(2);
    if (present)
        blocks.insert(block, bytes);
    else
        blocks.remove(block);
    // No result is checked here; everything is read back from the written tree.
    addForeignLift(m_root.get(), blocks, 0x0300, m_message);

    const CampusXmlElement root = written();
    const CampusXmlElement* s = child(root, QStringLiteral("SINGLELIFT"));
    QVERIFY(s);
    QStringList attributes;
    // Reads only these five attributes, so the rows need not state KOB or FriendlyName.
    for (const char* name : {"FOREIGNTYPE", "DoorCount", "KOFloor", "Anlage-Text", "Auftrag-Text"})
        attributes << QString::fromLatin1(name) + u'=' + s->attribute(QString::fromLatin1(name));
    QCOMPARE(attributes, lift);
    QStringList got;
    // Every child of the lift is taken as a floor, in document order.
    for (const CampusXmlElement& f : s->children) {
        got << QStringList{f.attribute(QStringLiteral("EAZText")), f.attribute(QStringLiteral("RelPos")),
                           f.attribute(QStringLiteral("RufeProg")), f.attribute(QStringLiteral("DoorProg"))}
                   .join(u' ');
    }
    QCOMPARE(got, floors);
}

void tst_CampusXmlBuilder::escalator()
{
    // The texts sit at bytes 0 and 10, TYP comes from byte 20 and GENERICTYP from byte 21; the lli
    // 0x0400 gives KOB 4 and ESC-4.
    QByteArray d(32, '\0');
    put(d, 0, "Mall Up");
    put(d, 10, "ESC-0001");
    d[20] = 7;
    d[21] = 1;
    addEscalator(m_root.get(), d, 0x0400, m_message);
    const CampusXmlElement root = written();
    const CampusXmlElement* e = child(root, QStringLiteral("ESCALATOR"));
    QStringList names;
    for (const auto& a : e->attributes)
        names << a.name + '=' + a.value;
    QCOMPARE(names, (QStringList{"KOB=4", "Anlage-Text=Mall Up", "Auftrag-Text=ESC-0001", "TYP=7", "GENERICTYP=1",
                                 "FriendlyName=ESC-4"}));
    // Generic type 1 is announced by name, while fileByteForm shows type 9 announced by its
    // number.
    QCOMPARE(m_messages, QStringList{QStringLiteral("Escalator Data received. Generictype=Orvane-Escalator")});
}

void tst_CampusXmlBuilder::friendlyNames_data()
{
    QTest::addColumn<QString>("anlage");
    QTest::addColumn<QString>("auftrag");
    QTest::addColumn<QString>("name");
    // The fallback order for a group's name is the installation text, then the order text, then
    // the neuron id.
    QTest::newRow("installation text") << "North"
                                       << "ORD"
                                       << "Group (North)";
    QTest::newRow("order text") << ""
                                << "ORD"
                                << "Group (ORD)";
    QTest::newRow("neuron id") << ""
                               << ""
                               << "Group (N.Id 0100A3C4D501)";
}

void tst_CampusXmlBuilder::friendlyNames()
{
    QFETCH(QString, anlage);
    QFETCH(QString, auftrag);
    QTEST(groupFriendlyName(anlage, auftrag, QStringLiteral("0100A3C4D501")), "name");
}

void tst_CampusXmlBuilder::fileByteForm()
{
    // Pins the exact bytes: an ISO-8859-1 declaration, CRLF line endings, two spaces of indent per
    // level, attributes in the order set, self-closing empty elements, and elements in the order
    // added.
    QByteArray d(32, '\0');
    put(d, 0, "A&B <1>");
    d[21] = 9;
    addEscalator(m_root.get(), d, 0x0400, m_message);
    // This is set after the escalator is added, yet it is written on the CAMPUS tag itself.
    m_root->Attributes.SetValue(QStringLiteral("created"), QStringLiteral("05.03.2024 14:07:09"));
    // A koFloor of 0 gives a single FLOOR.
    QVERIFY(addSingleLift(m_root.get(), sidFile(0), 0x0200, m_message, nullptr));
    // The folder and the saved file are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("campus.xml"));
    QVERIFY(TXMLParser().SaveToFile(m_root.get(), path, true, true));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray expected =
        "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\"?>\r\n"
        "<CAMPUS created=\"05.03.2024 14:07:09\">\r\n"
        "  <ESCALATOR KOB=\"4\" Anlage-Text=\"A&B <1>\" Auftrag-Text=\"\" TYP=\"0\" GENERICTYP=\"9\" "
        "FriendlyName=\"ESC-4\" />\r\n"
        "  <SINGLELIFT NeuronId=\"0200B4C5E601\" KOB=\"2\" VKT-Nr=\"0\" DoorCount=\"2\" KOFloor=\"0\" "
        "Anlage-Text=\"Annex\" Auftrag-Text=\"ORD-2\" FriendlyName=\"VKT-A\">\r\n"
        "    <FLOOR Nr=\"0\" EAZText=\"00\" RelPos=\"0\" RufeProg=\"1\" DoorProg=\"3\" />\r\n"
        "  </SINGLELIFT>\r\n"
        "</CAMPUS>\r\n";
    QCOMPARE(file.readAll(), expected);
    QCOMPARE(m_messages.last(), QStringLiteral("Escalator Data received. Generictype=9"));
}

QTEST_GUILESS_MAIN(tst_CampusXmlBuilder)
#include "tst_CampusXmlBuilder.moc"
