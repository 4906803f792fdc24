// The controller configuration file: values read by their offsets, and the
// campus description of a one-lift project written from them and read back by
// the project tree.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "client/core/recording/TVktConfig.h"
#include "client/views/TElevatorTree.h"
#include "shared/CampusCreatedStamp.h"
#include "shared/CampusXmlReader.h"
#include "tests/support/HostileFiles.h"

using namespace client;

namespace {

// Size of one block header; each block in the file is a header followed by its data.
constexpr int Header = TVktConfig::HeaderSize;
// Offset of the second block's data: first header, first block's data, then the second header. The
// byte2, word2 and int2 offsets count from here.
constexpr int Block2Start = Header + TVktConfig::Block1Size + Header;

// A header of zeros with 0xA501 as a little-endian word at byte 2 and the block kind at byte 12;
// refusedFiles shows the loader refusing a file once either of these is changed.
QByteArray blockHeader(quint16 kind)
{
    QByteArray header(Header, '\0');
    qToLittleEndian<quint16>(0xA501, header.data() + 2);
    qToLittleEndian<quint16>(kind, header.data() + 12);
    return header;
}

// A whole configuration file of zeros; values go in at their block offsets.
struct ConfigFile
{
    // Kind 0x1000 then kind 0x1001, each with its full data size, so a default ConfigFile loads
    // and every value reads as zero until a setter writes it.
    QByteArray bytes = blockHeader(0x1000) + QByteArray(TVktConfig::Block1Size, '\0') + blockHeader(0x1001) +
                       QByteArray(TVktConfig::Block2Size, '\0');

    // Offsets of byte1 and text1 count from the start of the first block's data; char(value) keeps
    // only the low byte, and each setter returns *this so calls chain.
    ConfigFile& byte1(int offset, int value)
    {
        bytes[Header + offset] = char(value);
        return *this;
    }
    // Overwrites text.size() bytes in place and adds no terminator, so the file length stays fixed
    // and a shorter text leaves zeros after it.
    ConfigFile& text1(int offset, const QByteArray& text)
    {
        bytes.replace(Header + offset, text.size(), text);
        return *this;
    }
    ConfigFile& byte2(int offset, int value)
    {
        bytes[Block2Start + offset] = char(value);
        return *this;
    }
    // Little-endian 16-bit write, used for the levelling widths.
    ConfigFile& word2(int offset, quint16 value)
    {
        qToLittleEndian(value, bytes.data() + Block2Start + offset);
        return *this;
    }
    // Little-endian 32-bit write, used for floor positions and door zone bounds.
    ConfigFile& int2(int offset, qint32 value)
    {
        qToLittleEndian(value, bytes.data() + Block2Start + offset);
        return *this;
    }
    // Floor positions are 4-byte entries from second-block offset 8, so floor 2 lands at offset
    // 16.
    ConfigFile& floorPos(int floor, qint32 pos) { return int2(8 + 4 * floor, pos); }
    // One byte at second-block offset 1106; the tests show the floor count following it, 3 giving
    // four floors and 200 being clamped to 63.
    ConfigFile& koFloor(int floor) { return byte2(1106, floor); }
};

// Reads from an in-memory QBuffer and drops LoadFromStream's result; callers check Loaded()
// instead.
TVktConfig load(const QByteArray& bytes)
{
    TVktConfig config;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    config.LoadFromStream(&buffer);
    return config;
}

// The golden lift: three floors over a basement with a both-sided stop, texts
// that fill their fields, zones and levelling widths.
ConfigFile goldenLift()
{
    // Relative positions are halved distances from floor 0, so the positions -1000, 5000, 11000
    // and 17001 below become 0, 3000, 6000 and 9000, the last one truncating 18001 / 2.
    ConfigFile file;
    // The 3 at offset 1355 comes back as the lift name VKT-3 and as the low byte of the lift key
    // in goldenCampusXml.
    file.byte1(361, 2).byte1(1355, 3).text1(1426, "ORDER 4711 NORTH TOW").text1(1446, "Tower North lift C");
    const QByteArrayList texts{"-1", "0", "1", "2"};
    const int positions[] = {-1000, 5000, 11000, 17001};
    for (int n = 0; n < 4; ++n) {
        // Per floor: door A flag at 8 + 3n, call program n + 1 at 200 + n, and a two-byte floor
        // text at 402 + 2n.
        file.byte1(8 + 3 * n, 1).byte1(200 + n, n + 1).text1(402 + 2 * n, texts.at(n));
        file.floorPos(n, positions[n]);
        // Levelling widths 40 below and 60 above; for the top floor the upper bound becomes 9000 +
        // 60 / 2 = 9030.
        file.word2(264 + 2 * n, 40).word2(392 + 2 * n, 60);
        // Door zone 200 either side of the absolute position; for the top floor (17001 - 200 +
        // 1000) / 2 = 8900 is the zone start.
        file.int2(520 + 4 * n, positions[n] - 200).int2(776 + 4 * n, positions[n] + 200);
    }
    // Door B on floor 1, next to door A from the loop, gives that floor door program 3; KO floor 3
    // makes four floors.
    file.byte1(9 + 3 * 1, 1).koFloor(3);
    return file;
}

// Blanks every created attribute, so the golden comparison ignores the time stamp.
QByteArray withoutCreated(QByteArray xml)
{
    static const QRegularExpression created(QStringLiteral("created=\"[^\"]*\""));
    return QString::fromLatin1(xml).replace(created, QStringLiteral("created=\"\"")).toLatin1();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, which goldenCampusXml checks for the
    // golden file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_TVktConfig : public QObject
{
    Q_OBJECT

private slots:
    void floorValues_data();
    void floorValues();
    void refusedFiles_data();
    void refusedFiles();
    void refusesWhatIsNoRegularFile_data();
    void refusesWhatIsNoRegularFile();
    void shortSecondBlockReadsAsZero();
    void koFloorAboveTheTablesIsClamped();
    void projectXmlOfOneFloor();
    void notLoadedWritesNothing();
    void unwritableFileIsAFailure();
    void goldenCampusXml();
};

void tst_TVktConfig::floorValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("floor");
    QTest::addColumn<QString>("getter");
    QTest::addColumn<QList<int>>("expected");

    // Shared by the first three rows: positions relative to floor 0 at 1000, and KO floor 2 so
    // floors 0 to 2 exist.
    const ConfigFile positions = ConfigFile().floorPos(0, 1000).floorPos(1, 7000).floorPos(2, 13001).koFloor(2);
    QTest::newRow("RelPos of floor 0") << positions.bytes << 0 << "pos" << QList<int>{0};
    QTest::newRow("RelPos 6000 / 2") << positions.bytes << 1 << "pos" << QList<int>{3000};
    // 13001 - 1000 = 12001, halved and truncated to 6000.
    QTest::newRow("RelPos odd difference truncates") << positions.bytes << 2 << "pos" << QList<int>{6000};
    // 993 - 1000 = -7, and -7 / 2 truncates to -3, not -4.
    QTest::newRow("RelPos below floor 0 truncates toward zero")
        << ConfigFile().floorPos(0, 1000).floorPos(1, 993).bytes << 1 << "pos" << QList<int>{-3};
    // The distance 4294967295 does not fit 32 bits; halving it must still give 2147483647, so the
    // difference cannot be taken in 32-bit arithmetic.
    QTest::newRow("RelPos over the full 32-bit range")
        << ConfigFile().floorPos(0, -2147483647 - 1).floorPos(1, 2147483647).bytes << 1 << "pos"
        << QList<int>{2147483647};
    // Relative position 3000; 21 / 2 truncates to 10 below, giving 2990, and 30 / 2 = 15 above,
    // giving 3015.
    QTest::newRow("levelling widths 21 below, 30 above")
        << ConfigFile().floorPos(0, 1000).floorPos(1, 7000).word2(264 + 2, 21).word2(392 + 2, 30).bytes << 1 << "level"
        << QList<int>{2990, 3015};
    // Zone bounds take the same conversion: (6800 - 1000) / 2 = 2900 and (7201 - 1000) / 2 = 3100.
    QTest::newRow("door zone against floor 0")
        << ConfigFile().floorPos(0, 1000).int2(520 + 4, 6800).int2(776 + 4, 7201).bytes << 1 << "zone"
        << QList<int>{2900, 3100};
    // Any nonzero byte switches a side on: door A alone gives 1, door B alone 2, both 3.
    QTest::newRow("door A only (5, 0)") << ConfigFile().byte1(8 + 3, 5).bytes << 1 << "door" << QList<int>{1};
    QTest::newRow("door B only (0, 1)") << ConfigFile().byte1(9 + 3, 1).bytes << 1 << "door" << QList<int>{2};
    QTest::newRow("both doors") << ConfigFile().byte1(8 + 3, 1).byte1(9 + 3, 7).bytes << 1 << "door" << QList<int>{3};
    QTest::newRow("call program") << ConfigFile().byte1(200 + 63, 0xA5).bytes << 63 << "call" << QList<int>{0xA5};
    // Floor 64 is past the 64-entry tables; its slot would overlap the levelling widths at offset
    // 264, yet it reads 0, not (0 - 10) / 2.
    QTest::newRow("floor outside the tables") << ConfigFile().floorPos(0, 10).bytes << 64 << "pos" << QList<int>{0};
}

void tst_TVktConfig::floorValues()
{
    QFETCH(QByteArray, file);
    QFETCH(int, floor);
    QFETCH(QString, getter);
    QFETCH(QList<int>, expected);
    const TVktConfig config = load(file);
    QVERIFY(config.Loaded());
    QList<int> got;
    int start = 0;
    int stop = 0;
    // The getter column picks the accessor; level and zone fill two out-values, the others return
    // one.
    if (getter == QLatin1String("pos")) {
        got << config.GetFloorPos(floor);
    } else if (getter == QLatin1String("level")) {
        config.GetLevelRange(floor, start, stop);
        got << start << stop;
    } else if (getter == QLatin1String("zone")) {
        config.GetZoneRange(floor, start, stop);
        got << start << stop;
    } else if (getter == QLatin1String("door")) {
        got << config.GetDoorProgram(floor);
    } else {
        got << config.GetCallProgram(floor);
    }
    QCOMPARE(got, expected);
}

void tst_TVktConfig::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    // This file would load with controller 3 and six floors, so the zero reads after a refusal
    // show the state was cleared.
    const QByteArray good = ConfigFile().byte1(1355, 3).koFloor(5).bytes;
    QByteArray recording = good;
    // Byte 12 of the first header holds its kind.
    qToLittleEndian<quint16>(0x1002, recording.data() + 12);
    QByteArray secondKind = good;
    // The second header gets the first block's kind.
    qToLittleEndian<quint16>(0x1000, secondKind.data() + Header + TVktConfig::Block1Size + 12);
    QByteArray badMagic = good;
    // Clears byte 2 of the first header, one of the fixed bytes written by blockHeader.
    badMagic[2] = 0;
    QTest::newRow("recording block first ($1002)") << recording;
    QTest::newRow("second block of the first kind") << secondKind;
    QTest::newRow("wrong magic") << badMagic;
    QTest::newRow("ends inside the first block") << good.left(Header + 100);
    // Cut ten bytes into the second header; shortSecondBlockReadsAsZero shows that a cut after the
    // whole second header still loads.
    QTest::newRow("ends before the second header") << good.left(Header + TVktConfig::Block1Size + 10);
    QTest::newRow("empty") << QByteArray();
}

void tst_TVktConfig::refusedFiles()
{
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    // LoadFromFile needs a path, so the bytes go to a real file first.
    const QString path = dir.filePath(QStringLiteral("config.bin"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    TVktConfig config;
    QVERIFY(!config.LoadFromFile(path));
    QVERIFY(!config.Loaded());
    // A refused file leaves nothing behind: every accessor reads as cleared.
    QCOMPARE(config.ControllerNr(), 0);
    QCOMPARE(config.GetFloorCount(), 0);
    // ignoreMessage also fails the test when no matching warning arrives, so the missing file must
    // log one that names its path.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot read .*missing.bin")));
    QVERIFY(!config.LoadFromFile(dir.filePath(QStringLiteral("missing.bin"))));
    // A null stream is refused.
    QVERIFY(!config.LoadFromStream(nullptr));
}

void tst_TVktConfig::refusesWhatIsNoRegularFile_data()
{
    // Adds the kind and reason columns fetched below.
    HostileFiles::addRows();
}

// What the file dialog may hand over in place of a configuration file is
// refused; a FIFO that no one writes to does not hold the load.
void tst_TVktConfig::refusesWhatIsNoRegularFile()
{
    QFETCH(HostileFiles::Kind, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.bin"));
    // MaxFileSize lets the helper build a file just over the load limit for the OverCap kind.
    QVERIFY(HostileFiles::make(path, kind, TVktConfig::MaxFileSize));
    if (kind == HostileFiles::Kind::OverCap) {
        // A sound configuration at its head: only the size refuses it.
        QFile file(path);
        // ReadWrite without Truncate keeps the oversized length while the head is overwritten.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(ConfigFile().koFloor(3).bytes), qint64(ConfigFile().bytes.size()));
    }
    // The reason is escaped so that it matches as literal text after the path.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot read .*config.bin : ") +
                                                          QRegularExpression::escape(reason)));

    // The load runs aside, so that one waiting for a writer fails the test instead of hanging it.
    TVktConfig config;
    // Atomic because the load thread sets it while the main thread polls it; loaded starts true,
    // so a load that never finishes still fails the check.
    std::atomic<bool> done = false;
    bool loaded = true;
    std::thread load([&] {
        loaded = config.LoadFromFile(path);
        done = true;
    });
    // The guard runs even when the QTRY below fails and returns, so the thread is always joined
    // before config, done and loaded go out of scope.
    const auto finish = qScopeGuard([&] {
        // A writer lets an open() that waits for one go on.
        while (!done) {
            // On a FIFO a nonblocking write open succeeds only once a reader waits, so the loop
            // retries every 10 ms until the blocked open() in the load thread can go on.
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        load.join();
    });
    // A load still blocked after ten seconds fails the test here, and the guard then releases it.
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    QVERIFY(!loaded);
    QVERIFY(!config.Loaded());
}

void tst_TVktConfig::shortSecondBlockReadsAsZero()
{
    // A file cut inside the second block still loads; what is missing reads as zero.
    const QByteArray file = ConfigFile().floorPos(0, 100).floorPos(1, 300).koFloor(1).bytes;
    // Keeps 12 bytes of the second block: floor 0 at offsets 8 to 11 survives, while floor 1 and
    // the KO floor byte at 1106 do not.
    const TVktConfig config = load(file.left(Block2Start + 12));
    QVERIFY(config.Loaded());
    // Floor 1 reads position 0, so (0 - 100) / 2 = -50.
    QCOMPARE(config.GetFloorPos(1), (0 - 100) / 2);
    // The cut KO floor byte reads as 0, which gives one floor.
    QCOMPARE(config.GetFloorCount(), 1);
    // Anything behind the second block is not read.
    QVERIFY(load(file + QByteArray(5000, '\xFF')).Loaded());
}

void tst_TVktConfig::koFloorAboveTheTablesIsClamped()
{
    const TVktConfig config = load(ConfigFile().koFloor(200).bytes);
    QVERIFY(config.Loaded());
    // 200 is past the last table floor 63, so the KO floor and the floor count come out as 63 and
    // 64.
    QCOMPARE(config.KOFloor(), 63);
    QCOMPARE(config.GetFloorCount(), 64);
}

void tst_TVktConfig::projectXmlOfOneFloor()
{
    ConfigFile file;
    // The floor text "E" is followed by a NUL in its two-byte field, which must not reach the XML;
    // KO floor 0 gives exactly one floor element.
    file.byte1(1355, 3).byte1(361, 1).text1(402, QByteArray("E\0", 2)).koFloor(0);
    const TVktConfig config = load(file.bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("campus.xml"));
    // The 7 passed here comes back as the KOB attribute.
    QVERIFY(config.WriteProjectXml(path, 7));

    const CampusXmlResult xml = CampusXmlReader::readFile(path);
    QVERIFY2(xml.ok, qPrintable(xml.error));
    QCOMPARE(xml.root.name, QStringLiteral("CAMPUS"));
    QCOMPARE(xml.root.children.size(), 1);
    const CampusXmlElement& lift = xml.root.children.first();
    QCOMPARE(lift.name, QStringLiteral("SINGLELIFT"));
    QCOMPARE(lift.attribute(u"KOFloor"), QStringLiteral("0"));
    QCOMPARE(lift.attribute(u"KOB"), QStringLiteral("7"));
    // Built from the 3 at offset 1355.
    QCOMPARE(lift.attribute(u"FriendlyName"), QStringLiteral("VKT-3"));
    QCOMPARE(lift.children.size(), 1);
    QCOMPARE(lift.children.first().attribute(u"EAZText"), QStringLiteral("E"));
}

void tst_TVktConfig::notLoadedWritesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("campus.xml"));
    TVktConfig config;
    // A configuration that was never loaded writes nothing and creates no file.
    QVERIFY(!config.WriteProjectXml(path, 0));
    QVERIFY(!QFile::exists(path));
    // Text accessors give empty strings while nothing is loaded.
    QCOMPARE(config.GetFloorText(0), QString());
    QCOMPARE(config.GetAnlageText(), QString());
}

// Building the tree is not the job done: a file that could not be written
// must not pass for a project.
void tst_TVktConfig::unwritableFileIsAFailure()
{
    const TVktConfig config = load(goldenLift().bytes);
    QTemporaryDir dir;
    QString error;
    // The folder missing does not exist, so the write fails and the error text must be filled in.
    QVERIFY(!config.WriteProjectXml(dir.filePath(QStringLiteral("missing/campus.xml")), 0, &error));
    QVERIFY(!error.isEmpty());
}

void tst_TVktConfig::goldenCampusXml()
{
    const TVktConfig config = load(goldenLift().bytes);
    QTemporaryDir dir;
    // LoadCampusXml takes the folder, so the path ends in a slash and the file keeps the name
    // campus.xml.
    const QString folder = dir.path() + QLatin1Char('/');
    QVERIFY(config.WriteProjectXml(folder + QStringLiteral("campus.xml"), 2));

    const QByteArray written = readAll(folder + QStringLiteral("campus.xml"));
    // Read from the test data directory given by the ZARN_TEST_DATA macro.
    const QByteArray golden = readAll(QStringLiteral(ZARN_TEST_DATA "/vktconfig_campus.xml"));
    QVERIFY(!golden.isEmpty());
    QCOMPARE(withoutCreated(written), withoutCreated(golden));
    // The stamp must still be current: its first ten characters match those of
    // CampusCreatedStamp::now().
    QVERIFY(written.contains("created=\"" + CampusCreatedStamp::now().left(10).toLatin1()));

    // The project tree takes it as a campus description from a server.
    TElevatorTree tree;
    QString error;
    // The tree reads the written file the way it reads a campus description fetched from a server.
    QVERIFY2(tree.LoadCampusXml(folder, QString(), {}, &error), qPrintable(error));
    // Key 2 * 256 + 3 = 515: the 2 given to WriteProjectXml and the 3 at offset 1355.
    TTreeNodeData* lift = tree.FindLiftNode(2 * 256 + 3);
    QVERIFY(lift && lift->Lift);
    QCOMPARE(lift->Kind, TNodeKind::nkSingleLift);
    QCOMPARE(lift->Lift->Name, QStringLiteral("VKT-3"));
    QCOMPARE(lift->Lift->DoorCount, 2);
    // KO floor 3 in goldenLift gives floors 0 to 3.
    QCOMPARE(lift->FloorCount, 4);
    const TFloorData& top = (*lift->Floors)[3];
    QCOMPARE(top.EAZText, QStringLiteral("2"));
    // The values worked out in goldenLift: relative position 9000, zone start 8900, levelling stop
    // 9030.
    QCOMPARE(top.RelPos, 9000);
    QCOMPARE(top.ZAStartRelPos, 8900);
    QCOMPARE(top.BUStopRelPos, 9030);
    // Floor 1 has door A from the loop and door B set after it, so its program is 3.
    QCOMPARE((*lift->Floors)[1].DoorProg, 3);
}

QTEST_MAIN(tst_TVktConfig)
#include "tst_TVktConfig.moc"
