/*
 * Checks the walk over a controller file's chain of blocks, where each header carries a
 * little-endian magic at byte 2, a 32-bit length at byte 4 and a kind at byte 12, and the next
 * block starts that many bytes further on. walk, find and headerAt are fed files built by the
 * block helper, including short headers, wrong magic, garbage behind the chain and lengths of
 * zero, inside the header, past the end or near the 32-bit limit, where the walk must stop rather
 * than loop, wrap or read beyond the data. isControllerFile is checked on four-byte inputs for
 * where and in what byte order the magic must stand. The toString specialisation lets QCOMPARE
 * print blocks as offset, length and kind.
 */
#include <QtEndian>
#include <QtTest>

#include "shared/ControllerFileBlock.h"

using Blocks = QList<ControllerFileBlock>;
namespace CFB = ControllerFileBlocks;

namespace QTest {
// QTest frees the returned string with delete[], so the text is copied out with qstrdup.
template <> char* toString(const ControllerFileBlock& block)
{
    return qstrdup(QByteArray("{offset " + QByteArray::number(block.offset) + ", length " +
                              QByteArray::number(block.length) + ", kind 0x" + QByteArray::number(block.kind, 16) + "}")
                       .constData());
}
} // namespace QTest

namespace {

// A block as the controllers write it: header, then the data up to the block length.
// dataBytes lets a test write fewer bytes than the header claims.
QByteArray block(quint16 kind, quint32 length, qsizetype dataBytes = -1, quint16 magic = CFB::Magic)
{
    QByteArray bytes(CFB::HeaderSize, '\xEE'); // the unread header bytes carry anything
    qToLittleEndian<quint16>(magic, bytes.data() + 2);
    qToLittleEndian<quint32>(length, bytes.data() + 4);
    qToLittleEndian<quint16>(kind, bytes.data() + 12);
    // By default the data fills up to the claimed length, e.g. length 3096 adds 3072 bytes after
    // the header; rows whose length lies below the header size pass dataBytes so the count is
    // never negative.
    bytes.append(QByteArray(dataBytes >= 0 ? dataBytes : qsizetype(length) - CFB::HeaderSize, '\x5A'));
    return bytes;
}

} // namespace

class tst_ControllerFileBlock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void walk_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Blocks>("blocks");

        QTest::newRow("empty file") << QByteArray() << Blocks{};
        // One byte short of a full header yields no block at all.
        QTest::newRow("short header") << block(CFB::KindStatistics, 24).left(23) << Blocks{};
        // 0x01A5 written little-endian gives the bytes A5 01, the order the big-endian-magic row
        // also refuses.
        QTest::newRow("wrong magic") << block(CFB::KindStatistics, 100, -1, 0x01A5) << Blocks{};
        QTest::newRow("header only") << block(CFB::KindUpdate, 24) << Blocks{{0, 24, CFB::KindUpdate}};
        // The second offset, 3096, is the first block's length, so offsets add up along the chain.
        QTest::newRow("configuration pair") << block(CFB::KindConfig, 24 + 3072) + block(CFB::KindConfig2, 24 + 1772)
                                            << Blocks{{0, 3096, CFB::KindConfig}, {3096, 1796, CFB::KindConfig2}};
        // Thirty zero bytes hold no magic and ten bytes are too short for a header; both leave
        // only the first block.
        QTest::newRow("garbage behind the chain")
            << block(CFB::KindErrorList, 40) + QByteArray(30, '\0') << Blocks{{0, 40, CFB::KindErrorList}};
        QTest::newRow("few bytes behind the chain")
            << block(CFB::KindErrorList, 40) + QByteArray(10, '\x01') << Blocks{{0, 40, CFB::KindErrorList}};
        // A zero length is still reported, then ends the walk; stepping by it would revisit the
        // same offset forever.
        QTest::newRow("length 0 ends the walk")
            << block(CFB::KindRecording, 0, 40) + block(CFB::KindStatistics, 24) << Blocks{{0, 0, CFB::KindRecording}};
        QTest::newRow("length inside the header ends the walk")
            << block(CFB::KindRecording, 2, 0) + block(CFB::KindStatistics, 24) << Blocks{{0, 2, CFB::KindRecording}};
        // The second block is reported with its claimed 1000 even though only 100 data bytes
        // follow; nothing after it is read.
        QTest::newRow("length past the end ends the walk")
            << block(CFB::KindConfig, 48) + block(CFB::KindRecording, 1000, 100)
            << Blocks{{0, 48, CFB::KindConfig}, {48, 1000, CFB::KindRecording}};
        // The offset plus 0xFFFFFFF0 must not wrap round to a small offset that lands on the block
        // behind it.
        QTest::newRow("huge length does not wrap")
            << block(CFB::KindConfig, 0xFFFFFFF0u, 8) + block(CFB::KindStatistics, 24)
            << Blocks{{0, 0xFFFFFFF0u, CFB::KindConfig}};
    }
    void walk()
    {
        QFETCH(QByteArray, file);
        QFETCH(Blocks, blocks);
        QCOMPARE(CFB::walk(file), blocks);
    }

    void isControllerFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("expected");
        // Bytes 0 and 1 may hold anything; only bytes 2 and 3 are compared.
        QTest::newRow("magic behind any two bytes") << QByteArray("\xFF\x00\x01\xA5", 4) << true;
        QTest::newRow("whole block") << block(CFB::KindStatistics, 100) << true;
        QTest::newRow("big-endian magic") << QByteArray("\x00\x00\xA5\x01", 4) << false;
        QTest::newRow("magic at offset 0") << QByteArray("\x01\xA5\x00\x00", 4) << false;
        QTest::newRow("too short") << QByteArray("\x00\x00\x01", 3) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void isControllerFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, expected);
        QCOMPARE(CFB::isControllerFile(file), expected);
    }

    void findWalksToTheKind()
    {
        // A recording file that begins with a configuration block is still found.
        const QByteArray file = block(CFB::KindConfig, 24 + 3072) + block(CFB::KindRecording, 24 + 47 + 500);
        // The walk has to step over the configuration block to reach the recording at 3096; its
        // length 571 is 24 + 47 + 500.
        const auto recording = CFB::find(file, CFB::KindRecording);
        QVERIFY(recording.has_value());
        QCOMPARE(recording->offset, 3096);
        QCOMPARE(recording->length, quint32(571));
        QVERIFY(!CFB::find(file, CFB::KindStatistics).has_value());
        // A kind behind a broken link is out of reach.
        QVERIFY(!CFB::find(block(CFB::KindConfig, 0, 0) + block(CFB::KindRecording, 24), CFB::KindRecording));
    }

    void headerAtBounds()
    {
        const QByteArray file = block(CFB::KindStatistics, 24) + block(CFB::KindErrorList, 24);
        QCOMPARE(CFB::headerAt(file, 24), ControllerFileBlock({24, 24, CFB::KindErrorList}));
        // 25 is no block boundary, -1 is before the data, 48 is exactly the end, and the qint64
        // maximum must not overflow the bounds check.
        QVERIFY(!CFB::headerAt(file, 25));
        QVERIFY(!CFB::headerAt(file, -1));
        QVERIFY(!CFB::headerAt(file, 48));
        QVERIFY(!CFB::headerAt(file, std::numeric_limits<qint64>::max()));
    }
};

QTEST_GUILESS_MAIN(tst_ControllerFileBlock)
#include "tst_ControllerFileBlock.moc"
