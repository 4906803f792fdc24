/*
 * Reads a controller configuration made of two fixed-size blocks, each behind a 24-byte header
 * whose kind must match, into zero-filled arrays. Per-floor values are then decoded at fixed
 * offsets: bytes and texts from the first block, and little-endian 32-bit positions and 16-bit
 * widths from the second. Every accessor checks m_loaded, so a failed load reads as zeros and
 * empty texts. The floor count comes from the KO floor byte, limited to the 64-entry tables.
 * WriteProjectXml turns these values into a CAMPUS tree holding one SINGLELIFT with one FLOOR per
 * floor and saves it.
 */
#include "client/core/recording/TVktConfig.h"

#include <algorithm>
#include <limits>

#include <QBuffer>
#include <QLoggingCategory>
#include <QtEndian>

#include "shared/CampusCreatedStamp.h"
#include "shared/ControllerFileBlock.h"
#include "shared/ReadRegularFile.h"
#include "shared/TXMLCodec.h"
#include "shared/TXMLParser.h"
#include "shared/Win1252.h"
#include "shared/XmlTree.h"

namespace client {

namespace {

Q_LOGGING_CATEGORY(lcVktConfig, "client.vktconfig")

// Offsets inside the first block's data.
constexpr int DoorAOffset = 8; // + 3 per floor; door B one byte behind
constexpr int CallProgramOffset = 200;
constexpr int DoorCountOffset = 361;
// Two bytes per floor, so floor 63's text is bytes 528 and 529.
constexpr int FloorTextOffset = 402;
constexpr int FloorTextLength = 2;
constexpr int ControllerNrOffset = 1355;
// The two order texts lie back to back: bytes 1426 to 1445, then 1446 to 1465.
constexpr int AuftragTextOffset = 1426;
constexpr int AnlageTextOffset = 1446;
constexpr int OrderTextLength = 20;

// Offsets inside the second block's data.
constexpr int FloorPosOffset = 8;
// The second block's tables are packed one after another: 64 positions of 4 bytes end at 263, the
// width tables of 64 two-byte entries fill 264 to 519, and the zone tables of 64 four-byte entries
// fill 520 to 1031.
constexpr int WidthBelowOffset = 264;
constexpr int WidthAboveOffset = 392;
constexpr int ZoneStartOffset = 520;
constexpr int ZoneEndOffset = 776;
constexpr int KOFloorOffset = 1106;

// The controller counts positions in half the project's units. Truncates toward
// zero as the controller's own tools do; the difference of two 32-bit positions
// needs more than 32 bits, its half does not.
int halfDifference(qint32 value, qint32 base)
{
    // Example: value 7000 and base 1000 give 3000; value -5 and base 0 give -2, rounded toward
    // zero.
    return int((qint64(value) - qint64(base)) / 2);
}

int clampToInt(qint64 value)
{
    // Used for the level range, where a position near the int limits plus up to 32767 could leave
    // int's range.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

template <std::size_t N> bool readExactly(QIODevice* stream, std::array<char, N>& into)
{
    // A short read leaves the rest zero, as the arrays were cleared before.
    const qint64 got = stream->read(into.data(), qint64(N));
    // Only a device error, read returning -1, fails; running out of data returns a shorter count
    // and passes.
    return got >= 0;
}

template <std::size_t N> bool headerMatches(const std::array<char, N>& header, quint16 kind)
{
    // An unreadable header gives an empty result, which counts as a mismatch.
    const auto block = ControllerFileBlocks::headerAt(QByteArrayView(header.data(), qsizetype(N)), 0);
    return block && block->kind == kind;
}

void setAttribute(TXMLTag* tag, const char* name, const QString& value)
{
    tag->Attributes.SetValue(QLatin1String(name), value);
}

void setAttribute(TXMLTag* tag, const char* name, int value)
{
    setAttribute(tag, name, QString::number(value));
}

} // namespace

TVktConfig::TVktConfig()
{
    Clear();
}

void TVktConfig::Clear()
{
    m_loaded = false;
    m_header1.fill(0);
    m_header2.fill(0);
    m_block1.fill(0);
    m_block2.fill(0);
}

bool TVktConfig::LoadFromFile(const QString& FileName)
{
    // Clearing first means a file that cannot be read leaves nothing loaded.
    Clear();
    // The user picks the path: a FIFO there must not hold the client until a writer comes.
    QByteArray bytes;
    QString error;
    if (!readRegularFile(FileName, MaxFileSize, &bytes, &error)) {
        qCWarning(lcVktConfig).noquote() << "cannot read" << FileName << ":" << error;
        return false;
    }
    // The whole file is in memory, so the stream parser reads from a buffer.
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    return LoadFromStream(&file);
}

bool TVktConfig::LoadFromStream(QIODevice* Stream)
{
    // Clearing first drops the values of any earlier load before the new one is read.
    Clear();
    if (!Stream)
        return false;
    // The reads run header 1, block 1, header 2, block 2; the first failed read or header mismatch
    // skips the rest.
    if (!readExactly(Stream, m_header1) || !headerMatches(m_header1, ControllerFileBlocks::KindConfig) ||
        !readExactly(Stream, m_block1) || !readExactly(Stream, m_header2) ||
        !headerMatches(m_header2, ControllerFileBlocks::KindConfig2) || !readExactly(Stream, m_block2)) {
        // Clearing again removes the partly read blocks, so Loaded stays false.
        Clear();
        return false;
    }
    m_loaded = true;
    // Only a warning is logged here; KOFloor does the limiting, so a byte of 70 reads as 63 and
    // gives 64 floors.
    const int koFloor = quint8(m_block2[KOFloorOffset]);
    // A damaged file could name floors beyond the tables; the bus scan limits
    // such a lift the same way.
    if (koFloor >= MaxFloors)
        qCWarning(lcVktConfig) << "the configuration names KO floor" << koFloor << "; taken as" << MaxFloors - 1;
    return true;
}

quint8 TVktConfig::byte1(int offset) const
{
    return m_loaded ? quint8(m_block1[std::size_t(offset)]) : 0;
}

qint32 TVktConfig::int2(int offset) const
{
    // Reads four bytes at offset as a little-endian signed value.
    return m_loaded ? qFromLittleEndian<qint32>(m_block2.data() + offset) : 0;
}

quint16 TVktConfig::word2(int offset) const
{
    return m_loaded ? qFromLittleEndian<quint16>(m_block2.data() + offset) : 0;
}

QString TVktConfig::text1(int offset, int length) const
{
    if (!m_loaded)
        return QString();
    const QByteArrayView field(m_block1.data() + offset, length);
    // A field ends at its first NUL; a field with no NUL uses all length bytes, so "E\0" gives "E"
    // and "EG" gives "EG".
    const qsizetype end = field.indexOf('\0');
    return Win1252::toUnicode(end < 0 ? field : field.first(end));
}

int TVktConfig::KOFloor() const
{
    return m_loaded ? std::min<int>(quint8(m_block2[KOFloorOffset]), MaxFloors - 1) : 0;
}

int TVktConfig::GetFloorCount() const
{
    // KOFloor is the top floor's index, so a loaded file with KO floor 0 has one floor.
    return m_loaded ? KOFloor() + 1 : 0;
}

int TVktConfig::DoorCount() const
{
    return byte1(DoorCountOffset);
}

int TVktConfig::ControllerNr() const
{
    return byte1(ControllerNrOffset);
}

QString TVktConfig::GetAuftragText() const
{
    return text1(AuftragTextOffset, OrderTextLength);
}

QString TVktConfig::GetAnlageText() const
{
    return text1(AnlageTextOffset, OrderTextLength);
}

QString TVktConfig::GetFloorText(int Floor) const
{
    // Floors 0 to 63 are read from the tables even above the KO floor; any other index gives an
    // empty text.
    return validFloor(Floor) ? text1(FloorTextOffset + FloorTextLength * Floor, FloorTextLength) : QString();
}

int TVktConfig::GetCallProgram(int Floor) const
{
    return validFloor(Floor) ? byte1(CallProgramOffset + Floor) : 0;
}

int TVktConfig::GetDoorProgram(int Floor) const
{
    if (!validFloor(Floor))
        return 0;
    // Any nonzero byte counts; for floor 2 the bytes at 14 and 15 are read, and both nonzero give
    // 3.
    const int doorA = byte1(DoorAOffset + 3 * Floor) != 0 ? 1 : 0;
    const int doorB = byte1(DoorAOffset + 1 + 3 * Floor) != 0 ? 2 : 0;
    return doorA | doorB;
}

int TVktConfig::GetFloorPos(int Floor) const
{
    if (!validFloor(Floor))
        return 0;
    // Positions are taken relative to floor 0's raw entry, so floor 0 is always 0.
    return halfDifference(int2(FloorPosOffset + 4 * Floor), int2(FloorPosOffset));
}

void TVktConfig::GetZoneRange(int Floor, int& Start, int& Stop) const
{
    Start = Stop = 0;
    if (!validFloor(Floor))
        return;
    // Zone bounds share floor 0's raw position as their base and are halved like floor positions.
    const qint32 base = int2(FloorPosOffset);
    Start = halfDifference(int2(ZoneStartOffset + 4 * Floor), base);
    Stop = halfDifference(int2(ZoneEndOffset + 4 * Floor), base);
}

void TVktConfig::GetLevelRange(int Floor, int& Start, int& Stop) const
{
    Start = Stop = 0;
    if (!validFloor(Floor))
        return;
    const qint64 pos = GetFloorPos(Floor);
    // The widths are halved like positions; for example position 3000 with widths 200 below and
    // 300 above gives 2900 to 3150.
    Start = clampToInt(pos - (word2(WidthBelowOffset + 2 * Floor) >> 1));
    Stop = clampToInt(pos + (word2(WidthAboveOffset + 2 * Floor) >> 1));
}

bool TVktConfig::WriteProjectXml(const QString& FileName, int Kob, QString* Error) const
{
    // Without a loaded file nothing is written, and Error explains why when the caller asked for
    // it.
    if (!m_loaded) {
        if (Error)
            *Error = QStringLiteral("no configuration file is loaded");
        return false;
    }
    TXMLTag root(nullptr, QStringLiteral("CAMPUS"));
    setAttribute(&root, "created", CampusCreatedStamp::now());
    auto* lift = new TXMLTag(&root, QStringLiteral("SINGLELIFT"));
    setAttribute(lift, "DoorCount", DoorCount());
    setAttribute(lift, "KOFloor", KOFloor());
    setAttribute(lift, "Anlage-Text", GetAnlageText());
    setAttribute(lift, "Auftrag-Text", GetAuftragText());
    setAttribute(lift, "VKT-Nr", ControllerNr());
    setAttribute(lift, "NeuronId", QStringLiteral("000000000000"));
    setAttribute(lift, "KOB", Kob);
    // Controller number 5, for example, gives "VKT-5".
    setAttribute(lift, "FriendlyName", QStringLiteral("VKT-") + QString::number(ControllerNr()));
    // One FLOOR tag for each floor from 0 to the KO floor.
    for (int n = 0; n < GetFloorCount(); ++n) {
        auto* floor = new TXMLTag(lift, QStringLiteral("FLOOR"));
        // start and stop are reused for both ranges; each getter sets them before they are
        // written.
        int start = 0;
        int stop = 0;
        setAttribute(floor, "Nr", n);
        setAttribute(floor, "EAZText", GetFloorText(n));
        setAttribute(floor, "RelPos", GetFloorPos(n));
        setAttribute(floor, "RufeProg", GetCallProgram(n));
        setAttribute(floor, "DoorProg", GetDoorProgram(n));
        GetZoneRange(n, start, stop);
        setAttribute(floor, "ZAStartRelPos", start);
        setAttribute(floor, "ZAStopRelPos", stop);
        GetLevelRange(n, start, stop);
        setAttribute(floor, "BUStartRelPos", start);
        setAttribute(floor, "BUStopRelPos", stop);
    }
    TXMLCodec codec;
    TXMLParser parser;
    // The parser writes the tree through this codec.
    parser.Codec = &codec;
    // Only a written file is a project: a full disk or a folder without write
    // access must not pass for one.
    return parser.SaveToFile(&root, FileName, true, true, Error);
}

} // namespace client
