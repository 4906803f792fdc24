// Writes the seeds of the fuzz targets that the builders of the unit tests and
// the tests' data files give: make_fuzz_seeds <seed folder> <source folder>.
// Each target's seeds go to <seed folder>/<target>/, in the input form that
// target takes apart.
#include <cstdio>
#include <initializer_list>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QtEndian>

#include "client/core/tests/VktRecordingBuilder.h"
#include "server/tests/BusRecordBuilder.h"

using namespace client;

using namespace server;

namespace {

// Set from the command line in main; g_failures counts each failed read or write, and main exits
// with 1 if any happened.
QString g_out;
QString g_source;
int g_failures = 0;

// Makes <g_out>/<target>/ as needed and writes one seed there; a failed mkpath, open or short
// write is reported and counted but not fatal, so the remaining seeds are still written.
void seed(const char* target, const QString& name, const QByteArray& bytes)
{
    const QString dir = g_out + u'/' + QLatin1String(target);
    QFile file(dir + u'/' + name);
    if (!QDir().mkpath(dir) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        ++g_failures;
    }
}

// Reads a file under the source folder; on failure it counts the error and returns an empty array,
// which the caller then writes as an empty seed.
QByteArray sourceFile(const QString& path)
{
    QFile file(g_source + u'/' + path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        ++g_failures;
        return {};
    }
    return file.readAll();
}

// Items of a run: a length byte, then the item.
QByteArray lengthPrefixed(const QList<QByteArray>& items)
{
    QByteArray out;
    for (const QByteArray& item : items)
        out += char(item.size()) + item.left(255);
    return out;
}

void protocolLines()
{
    const QByteArray text = "257 MON START\r\n257 MON FLOOR 3\r\n\r\nCAMPUS BRIEF 0001 256 3 4 1\r\n"
                            "FILE CAMPUS.XML 3C3F786D6C3F3E\r\n  two  blanks \r\nlone\rCR and\nLF\r\npartial";
    // fuzz_ProtocolLine reads a piece size as 1 + byte % 64, so each piece is prefixed with piece
    // - 1: for 7 the prefix is 6, giving 1 + 6 = 7 bytes. The leading 200 sets the line cap to
    // 201, above every line of the text.
    for (int piece : {1, 7, 64}) {
        QByteArray in(1, char(200));
        for (qsizetype at = 0; at < text.size(); at += piece)
            in += char(piece - 1) + text.mid(at, piece);
        seed("fuzz_ProtocolLine", QStringLiteral("pieces-%1").arg(piece), in);
    }
    // Cap byte 4 gives a cap of 5, and 63 gives a single 64-byte piece; the first line, 13 bytes
    // long, already exceeds the cap and takes the overflow path.
    seed("fuzz_ProtocolLine", QStringLiteral("over-cap"), char(4) + QByteArray(1, char(63)) + text.left(64));
}

void campusXml()
{
    // Every .xml file of the shared tests' data becomes a reader seed under its own name.
    const QDir data(g_source + QStringLiteral("/shared/tests/data"));
    for (const QString& name : data.entryList({QStringLiteral("*.xml")}, QDir::Files))
        seed("fuzz_CampusXmlReader", name, sourceFile(QStringLiteral("shared/tests/data/") + name));
}

void iniFiles()
{
    seed("fuzz_IniFile", QStringLiteral("democampus.ini"), sourceFile(QStringLiteral("demo/democampus.ini")));
    // A key before any section, spaces around a value, two sections differing only in case, an
    // empty section, an unclosed bracket, a line without '=' and an empty key.
    seed("fuzz_IniFile", QStringLiteral("settings.ini"),
         "; comment\r\nloose=1\r\n[Settings]\r\nPORT = 8550 \r\nDEBUG=1\r\n\r\n[settings]\r\nName=dup\r\n"
         "[Empty]\r\n[Broken\r\nno equals here\r\n=no key\r\n");
}

void controllerFiles()
{
    using namespace VktRecordingBuilder;
    const QByteArray records = record(10, ms(8, 0, 0)) + message(2, ms(8, 0, 1), 2, 0x800B, bytes({5, 1, 1})) +
                               record(8, ms(8, 0, 2), bytes({0xF8, 0x11, 0x22, 0x47, 0x10, 0x27, 0x00, 0})) +
                               record(7, ms(8, 0, 3), "HELLO") + message(4, ms(8, 0, 4), 4, 86, bytes({31})) +
                               record(9, ms(8, 0, 5), bytes({7})) +
                               record(31, ms(8, 0, 6), bytes({0xFD, 0xFF, 0xFF, 0, 0x10, 0x00, 1, 2}));
    // A configuration block ahead of the recording, so the walk must step over one block to reach
    // the next.
    const QByteArray config = blockHeader(0x1000, 24 + 32) + QByteArray(32, '\x11');
    const QByteArray plain = unwrapped(records).block();
    const QByteArray ring = wrapped(records, 17).block();
    seed("fuzz_ControllerFileBlock", QStringLiteral("config-and-recording"), config + plain);
    // A last header claiming 4000 bytes with nothing after it, so reads must stop at the end of
    // the file.
    seed("fuzz_ControllerFileBlock", QStringLiteral("short-last-block"), config + blockHeader(0x100B, 4000));
    seed("fuzz_VktRecording", QStringLiteral("unwrapped"), config + plain);
    seed("fuzz_VktRecording", QStringLiteral("wrapped"), ring);

    const QList<QByteArray> items = {message(2, 0, 2, 0x800B, bytes({5, 3, 1})),
                                     message(2, 0, 2, 0x800C, bytes({2, 0, 1, 1, 1})),
                                     message(2, 0, 2, 0x800F, bytes({0, 0, 0, 0x19, 0})),
                                     message(2, 0, 2, 0x8026, bytes({0x47})),
                                     message(2, 0, 2, 0x8035, bytes({0x01, 0x02, 0x03})),
                                     record(9, 0, bytes({7})),
                                     record(8, 0, bytes({0, 0, 0, 4, 0, 0, 0, 0})),
                                     record(31, 0, bytes({0xFD, 0xFF, 0xFF, 0, 0x10, 0x00, 1, 2}))};
    // The leading 1 is odd, which sends fuzz_VktSnapshot down its record-run branch.
    seed("fuzz_VktSnapshot", QStringLiteral("records"), QByteArray(1, char(1)) + lengthPrefixed(items));

    // The converted recording rows of the tests: a record as hex and the state text behind it.
    const QRegularExpression row(QStringLiteral("MSG_VKTREC ([0-9A-F]+) ([A-Za-z0-9+/=]+)"));
    int n = 0;
    for (const QRegularExpressionMatch& m :
         row.globalMatch(QString::fromLatin1(sourceFile(QStringLiteral("client/core/tests/data/five_records.csv"))))) {
        // 0xFF is above 0xF0, so fuzz_VktRecording treats the rest as a hex record; the 0 of the
        // state-text seed is even, so fuzz_VktSnapshot loads it as a state text.
        seed("fuzz_VktRecording", QStringLiteral("hex-row-%1").arg(n), '\xFF' + m.captured(1).toLatin1());
        seed("fuzz_VktSnapshot", QStringLiteral("state-text-%1").arg(n), '\0' + m.captured(2).toLatin1());
        ++n;
    }
}

void campusBuilder()
{
    // Builds a builder input: the kind byte (kind % 4 picks the add function), the identifier low
    // byte first, then a 24-byte header holding 0xA501 little-endian at offset 2, then the data.
    const auto withHeader = [](int kind, quint16 lli, QByteArray data) {
        QByteArray header(24, '\0');
        qToLittleEndian<quint16>(0xA501, header.data() + 2);
        return char(kind) + char(lli & 0xFF) + char(lli >> 8) + header + data;
    };
    QByteArray gid(1375, '\0');
    gid[4] = 2;
    gid[7] = 5;
    // Two entries 116 bytes apart: m = 1 writes bytes 566 and 567.
    for (int m = 0; m < 2; ++m) {
        gid[448 + 116 * m + 2] = 3;
        gid[448 + 116 * m + 3] = char(1 + m);
    }
    seed("fuzz_CampusXmlBuilder", QStringLiteral("group"), withHeader(0, 0x0110, gid));
    QByteArray sid(505, '\0');
    sid[7] = 4;
    sid[8] = 2;
    seed("fuzz_CampusXmlBuilder", QStringLiteral("single"), withHeader(1, 0x0101, sid));
    // A generic interface: blocks as index, length, bytes.
    const auto block = [](int index, const QByteArray& bytes) {
        return QByteArray(1, char(index)) + char(bytes.size()) + bytes;
    };
    // Kind 2 takes the generic-interface path, whose blocks follow the identifier bytes.
    QByteArray foreign = QByteArray(1, char(2)) + char(0x01) + char(0x02);
    foreign += block(10, QByteArray::fromHex("0200000000001100"));
    foreign += block(11, QByteArray("\x03") + "Annex     ORD-2     ");
    // Floors 0 to 3 go to blocks 12 to 15, each carrying its floor number right-justified to two
    // characters and four bytes of that number.
    for (int floor = 0; floor <= 3; ++floor)
        foreign += block(12 + floor, QByteArray("\x31") + QByteArray::number(floor).rightJustified(2, ' ') +
                                         QByteArray(4, char(floor)));
    seed("fuzz_CampusXmlBuilder", QStringLiteral("foreign"), foreign);
    // The escalator path gets its data without the 24-byte header.
    seed("fuzz_CampusXmlBuilder", QStringLiteral("escalator"),
         QByteArray(1, char(3)) + char(0x00) + char(0x04) + "Mall      ORD-3     " + char(1) + char(1));
}

void busMessages()
{
    using BusRecordBuilder::record;
    const QByteArray payload = QByteArray::fromHex("0102030405060708090A0B0C0D0E0F101112131415161718");
    const QList<std::pair<quint32, quint16>> kinds = {{25, 201}, {26, 201}, {30, 202}, {30, 203}, {30, 204},  {30, 206},
                                                      {30, 212}, {30, 303}, {32, 346}, {36, 312}, {56, 358},  {57, 358},
                                                      {60, 210}, {60, 211}, {61, 211}, {62, 211}, {63, 211},  {64, 211},
                                                      {65, 211}, {66, 211}, {67, 211}, {70, 107}, {101, 308}, {103, 0}};
    QList<QByteArray> all;
    for (const auto& [kind, id] : kinds) {
        // Picks the identifier of the item the target builds for that kind: 1024 for the
        // escalator, 272 for the group, 257 for the lift and keypad.
        const quint32 lli = kind == 103 ? 1024 : (kind == 36 || kind == 56 || kind == 63 || kind == 67) ? 272 : 257;
        const QByteArray one = record(kind, lli, id, payload);
        all += one;
        // The two zero bytes are the target's minimum position change and floor offset.
        seed("fuzz_BusMessageDecoder", QStringLiteral("kind-%1-msg-%2").arg(kind).arg(id),
             QByteArray(2, '\0') + lengthPrefixed({one}));
    }
    // The combined seed uses a minimum position change of 50 and floor offset 1.
    seed("fuzz_BusMessageDecoder", QStringLiteral("all"), QByteArray(1, char(50)) + char(1) + lengthPrefixed(all));
}

// The bench capture of a real server's lines, in pieces of whole lines: the
// subscriptions' first values and the live traffic after them. Small pieces
// keep each run of the parser short.
void monitorLines()
{
    const QByteArray capture = sourceFile(QStringLiteral("bench/data/campus_lines.txt"));
    constexpr qsizetype PieceSize = 4096;
    int n = 0;
    for (qsizetype at = 0; at < capture.size(); ++n) {
        // Cuts after the first newline at or beyond 4096 bytes on, so every piece ends on a whole
        // line: a newline at 4100 gives a first piece of 4101 bytes; with none left, the rest of
        // the capture is the last piece.
        qsizetype end = capture.indexOf('\n', qMin(at + PieceSize, capture.size() - 1));
        end = end < 0 ? capture.size() : end + 1;
        seed("fuzz_MonitorParser", QStringLiteral("campus-lines-%1").arg(n, 3, 10, QLatin1Char('0')),
             capture.mid(at, end - at));
        at = end;
    }
}

// The custom view files of the tests and the demo; the test's golden file also
// cut short, as a file broken off while it was written.
void viewFiles()
{
    const QByteArray golden = sourceFile(QStringLiteral("client/views/tests/data/views/golden.dfm"));
    seed("fuzz_ViewFile", QStringLiteral("golden"), golden);
    // Half the golden file, cut mid-text.
    seed("fuzz_ViewFile", QStringLiteral("golden-cut"), golden.left(golden.size() / 2));
    seed("fuzz_ViewFile", QStringLiteral("demo-campus-overview"), sourceFile(QStringLiteral("demo/CustomView1.dfm")));
}

void recordingTextFiles()
{
    seed("fuzz_RecordingTextFile", QStringLiteral("converted-controller-recording"),
         sourceFile(QStringLiteral("client/core/tests/data/five_records.csv")));
    // Rows as "Save to File" writes the recorder's: quoted fields, quotes doubled.
    seed("fuzz_RecordingTextFile", QStringLiteral("saved-rows"),
         QByteArray("\"05.03.24 09:00:00.000\",\"258\",\"MON FLOOR 1\"\r\n"
                    "\"05.03.24 09:00:01.000\",\"257\",\"A \"\"quoted\"\", text\r\nnext line\"\r\n"
                    "\"05.03.24 09:00:02.000\",\"0\",\"CAMPUS BRIEF 0 257 1 3 0\"\r\n"
                    "05.03.24 09:00:03.000,257,ab\"c,d\"e\n"));
}

} // namespace

int main(int argc, char** argv)
{
    // Exits with 2 on a wrong argument count, before writing anything.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <seed folder> <source folder>\n", argv[0]);
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    g_source = QString::fromLocal8Bit(argv[2]);
    protocolLines();
    campusXml();
    iniFiles();
    controllerFiles();
    campusBuilder();
    busMessages();
    monitorLines();
    viewFiles();
    recordingTextFiles();
    // Every group is attempted even after a failure; the exit code only reports whether any
    // happened.
    return g_failures == 0 ? 0 : 1;
}
