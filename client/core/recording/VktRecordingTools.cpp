/*
 * Turns a controller file's recording block into readable output. ReadRecordingData finds the
 * block, checks its header and unrolls the ring into oldest-first bytes; walkRecords then finds
 * each record's end by stepping back from the newest, and recordAt cuts each record out.
 * ConvertRecordingToCsv passes the records in order through RecordToCsvLine, which applies each
 * one to a TVktRecSnapshot so every CSV row carries the lift state after its record.
 * FillRecordingChart sends the same records to DecodeRecord for text and to PlotRecord for chart
 * points. Decoding reads fields through a bounds-checked reader whose DecodeError is caught in
 * DecodeRecord, so a short or odd record still yields a line.
 */
#include "client/core/recording/VktRecordingTools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLoggingCategory>

#include "client/core/recording/IRecEventNames.h"
#include "client/core/recording/IRecordingChart.h"
#include "client/core/recording/IRecordingNotice.h"
#include "client/core/recording/VktRecordingNames.h"
#include "client/core/recording/TVktRecSnapshot.h"
#include "shared/ControllerFileBlock.h"
#include "shared/ReadRegularFile.h"
#include "shared/Win1252.h"
#include "shared/TextAndFileTools.h"

namespace client {

Q_LOGGING_CATEGORY(lcRecording, "client.recording")

namespace {

constexpr qsizetype RecordingHeaderOffset = 24; // behind the block header
constexpr qsizetype RecordingHeaderSize = 47;
// The header starts 24 bytes into the block and the ring follows right after its 47 bytes, so the
// ring begins 24 + 47 = 71 bytes after the block offset.
constexpr qsizetype RingOffset = RecordingHeaderOffset + RecordingHeaderSize;
// 86,400,000 ms; MsOfDayToTime maps any time at or past this to midnight.
constexpr quint32 MsPerDay = 24u * 3600u * 1000u;
// Longer records exist only in damaged recordings; the converter warns about them.
constexpr int LongRecord = 30;

// lupdate files the texts of this tr() under the namespace it stands in: the
// catalogue's context for them.
QString tr(const char* text)
{
    return QCoreApplication::translate("client", text);
}

// Recordings are looked at by name in the project folder, where anything may
// stand in their place: only a regular file of a controller's size is read.
bool readWholeFile(const QString& fileName, QByteArray& content)
{
    QString error;
    if (readRegularFile(fileName, MaxRecordingFileSize, &content, &error))
        return true;
    // Callers only see false; the reason goes to the log and never to a notice.
    qCWarning(lcRecording).noquote() << "cannot read" << fileName << ":" << error;
    return false;
}

quint32 le32(QByteArrayView data, qsizetype at)
{
    // Assembles four little-endian bytes without a range check, so each caller first makes sure at
    // + 3 lies inside data: readRecordingHeader checks the header size, and the converter and
    // PlotRecord require at least 5 bytes.
    return quint32(quint8(data[at])) | (quint32(quint8(data[at + 1])) << 8) | (quint32(quint8(data[at + 2])) << 16) |
           (quint32(quint8(data[at + 3])) << 24);
}

int findRecordingBlockIn(QByteArrayView file)
{
    // An offset of -1 stands for no recording block, which every caller here treats as not a
    // recording.
    const std::optional<ControllerFileBlock> block =
        ControllerFileBlocks::find(file, ControllerFileBlocks::KindRecording);
    return block ? block->offset : -1;
}

// Fields of the recording header: ringSize is the ring's length in bytes and writeOffset the
// position the controller writes next, which is also where the oldest data starts once wrapped is
// set; day, month and startMs give the recording's start without a year.
struct RecordingHeader
{
    quint32 writeOffset = 0;
    bool wrapped = false;
    quint32 ringSize = 0;
    quint8 day = 0;
    quint8 month = 0;
    quint32 startMs = 0;
};

// The header at the block, false when it does not lie wholly inside the file.
bool readRecordingHeader(QByteArrayView file, qsizetype block, RecordingHeader& header)
{
    const qsizetype h = block + RecordingHeaderOffset;
    // A negative block, as findRecordingBlockIn returns when there is none, is rejected here, so
    // callers can pass its result unchecked; the last field read ends at byte 29 of the 47
    // checked.
    if (block < 0 || h + RecordingHeaderSize > file.size())
        return false;
    header.writeOffset = le32(file, h + 8);
    header.wrapped = quint8(file[h + 12]) != 0;
    header.ringSize = le32(file, h + 17);
    header.day = quint8(file[h + 21]);
    header.month = quint8(file[h + 22]);
    header.startMs = le32(file, h + 25);
    return true;
}

QByteArray readRecordingDataIn(QByteArrayView file, const QString& fileName, QString* error)
{
    // Builds the user-facing message, logs it, hands it back through error when one is given, and
    // returns the empty array that marks failure.
    const auto refuse = [&](const QString& why) {
        const QString text = tr("The recording in %1 is damaged and cannot be read: %2").arg(fileName, why);
        qCWarning(lcRecording).noquote() << text;
        if (error)
            *error = text;
        return QByteArray();
    };
    const int block = findRecordingBlockIn(file);
    // A missing recording block is not treated as damage: the result is empty with no error text,
    // so ConvertRecordingToCsv returns false without showing a notice.
    if (block < 0)
        return {};
    RecordingHeader header;
    if (!readRecordingHeader(file, block, header))
        return refuse(tr("its header reaches past the end of the file."));
    // Checked before slicing, since a write offset past the ring would make the unsigned ringSize
    // - writeOffset below wrap around.
    if (header.writeOffset > header.ringSize)
        return refuse(
            tr("its write offset %1 lies beyond its ring of %2 bytes.").arg(header.writeOffset).arg(header.ringSize));
    const qint64 ringStart = qint64(block) + RingOffset;
    // Only the bytes actually read must lie inside the file: the used part of a ring that never wrapped,
    // the whole ring once it has.
    const qint64 used = header.wrapped ? header.ringSize : header.writeOffset;
    if (ringStart + used > file.size())
        return refuse(tr("its ring of %1 bytes at offset %2 reaches past the end of the file (%3 bytes).")
                          .arg(used)
                          .arg(ringStart)
                          .arg(file.size()));
    if (!header.wrapped)
        return file.sliced(ringStart, header.writeOffset).toByteArray();
    // The oldest data starts at the write offset.
    QByteArray data = file.sliced(ringStart + header.writeOffset, header.ringSize - header.writeOffset).toByteArray();
    data += file.sliced(ringStart, header.writeOffset);
    return data;
}

// Records can be walked only from the newest backwards, by the length byte that ends each one. Returns
// the positions of the length bytes, oldest first.
QList<qsizetype> walkRecords(QByteArrayView data, bool warnLongRecords, IRecordingNotice* notice)
{
    // The ends are collected newest first and reversed before returning.
    QList<qsizetype> ends;
    qsizetype p = data.size() - 1;
    // p > 0 never treats byte 0 as a length byte. Example: 10 bytes whose byte 9 is 4, byte 5 is 3
    // and byte 2 is 3 give ends 9, 5 and 2, and p reaches -1; after reversal the list is 2, 5, 9.
    while (p > 0) {
        const quint8 len = quint8(data[p]);
        // Only the position goes to the notice; FillRecordingChart turns this warning off.
        if (len > LongRecord && warnLongRecords) {
            qCWarning(lcRecording) << "recording record of" << len << "bytes at" << p;
            if (notice)
                notice->ShowMessage(QString::number(p));
        }
        if (len == 0) {
            // Nothing older can be found: a record's start is known only from its length byte.
            const QString text = QStringLiteral("Binary Recording-File (partially) invalid\r\n"
                                                "There is a Recording-Record with a length of 0 Bytes !\r\n"
                                                "Cannot fetch any records behind this record !\r\n"
                                                "Position of the invalid record : %1\r\n"
                                                "Sucesfully converted records: %2\r\n"
                                                "NOT converted Bytes: %3")
                                     .arg(p)
                                     .arg(ends.size())
                                     .arg(data.size() - p);
            qCWarning(lcRecording).noquote() << text;
            if (notice)
                notice->ShowMessage(text);
            break;
        }
        ends.append(p);
        // A length that reaches back past byte 0 still has its end recorded and ends the loop;
        // recordAt gives an empty view for it.
        p -= len;
    }
    std::reverse(ends.begin(), ends.end());
    return ends;
}

// The record whose length byte is at end; empty when its start would lie before the area.
QByteArrayView recordAt(QByteArrayView data, qsizetype end)
{
    // The record runs from start through its own length byte, len bytes in all: end 9 with length
    // 4 gives bytes 6..9. A length longer than end + 1 gives an empty view, which both callers
    // skip while still counting progress.
    const qsizetype len = quint8(data[end]);
    const qsizetype start = end - len + 1;
    if (start < 0)
        return {};
    return data.sliced(start, len);
}

// Turns records handled into a percentage of the records found and calls onProgress only when that
// percentage changes; the callback is held by reference, so a Progress must not outlive it.
class Progress
{
public:
    Progress(const TRecordingProgress& onProgress, qsizetype found) : m_onProgress(onProgress), m_found(found) {}

    void recordDone()
    {
        ++m_done;
        // Rounded half to even, as the progress steps have always been.
        const int percent = 100 - int(std::nearbyint(double(m_found - m_done) * 100.0 / double(m_found)));
        if (percent != m_last) {
            m_last = percent;
            if (m_onProgress)
                m_onProgress(percent);
        }
    }

private:
    const TRecordingProgress& m_onProgress;
    qsizetype m_found;
    qsizetype m_done = 0;
    // Starting at 0 keeps a first result of 0 from being sent again after the callers' own
    // onProgress(0).
    int m_last = 0;
};

// Compares wall-clock fields only: record times carry no time zone.
bool earlier(const QDateTime& a, const QDateTime& b)
{
    // Date first, then time of day, so a row time in UTC compares with a local fromTime by its
    // displayed fields.
    if (a.date() != b.date())
        return a.date() < b.date();
    return a.time() < b.time();
}

// ---- record text decoder ----

class DecodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads the fields of one record; a field beyond the record's own bytes is a decoding failure.
class RecordReader
{
public:
    explicit RecordReader(QByteArrayView rec) : m_rec(rec) {}

    int size() const { return int(m_rec.size()); }
    // Every read goes through b, so w, d and s16 also throw when any byte they need is missing;
    // the message names the size and the missing index, such as <record of 3 bytes has no byte 3>.
    quint8 b(int n) const
    {
        if (n < 0 || n >= m_rec.size())
            throw DecodeError("<record of " + std::to_string(m_rec.size()) + " bytes has no byte " + std::to_string(n) +
                              ">");
        return quint8(m_rec[n]);
    }
    // Little-endian: bytes 35 80 read as 0x8035, and d joins two such words, low word first.
    quint16 w(int n) const { return quint16(b(n) | (b(n + 1) << 8)); }
    quint32 d(int n) const { return quint32(w(n)) | (quint32(w(n + 2)) << 16); }
    qint16 s16(int n) const { return qint16(w(n)); }

private:
    QByteArrayView m_rec;
};

template <typename Table> QString name(const Table& table, int index, const char* tableName)
{
    // Throws rather than returning a blank so the decoded line shows why: index 42 in
    // DriveRequestNames, which covers 30..41, gives <no entry 42 in DriveRequestNames>.
    if (!table.contains(index))
        throw DecodeError(std::string("<no entry ") + std::to_string(index) + " in " + tableName + ">");
    return QString::fromLatin1(table[index]);
}

QString hx(quint32 value, int width)
{
    // Upper-case hex padded with zeros to width: hx(10, 2) is 0A. A wider value is not cut.
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper();
}

QString dz(int value, int width)
{
    // Decimal padded with zeros: dz(7, 2) is 07.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Indexed by the module byte minus 1, for modules 1..17.
constexpr std::array<const char*, 17> ModuleLabels{
    "Intern  >", "LONbus  >", "H8-dpr  >", "Drvmgr  >", "Callmgr >", "Doormgr >", "Cfg mgr >", "POL mgr >", "POLhdlr >",
    "Menu    >", "Serial  >", "Keybd   >", "SPS mgr >", "HRW     >", "Filexfr >", "SCR drv >", "KOB     >"};

// Indexed by message id minus 1, for ids 1..28.
constexpr std::array<const char*, 28> PolLabels{"CAL_DRV_RQST",
                                                "CAL_DRV_CTRL",
                                                "POL_REV_DRV",
                                                "POL_DRV_STOPRQST",
                                                "DRM_DRV_ACCEPT",
                                                "POL_DRV_CTRL",
                                                "POL_TERM8_DRV",
                                                "DRM_APPROACH",
                                                "DOR_OPEN_GRANT",
                                                "POL_CALL_CTRL",
                                                "POL_CALL_TEST",
                                                "POL_ADR_INH",
                                                "POL_IDR_INH",
                                                "POL_PRIO_CALL",
                                                "DOR_ABORT_DRV",
                                                "CAL_OPEN_RQST",
                                                "POL_DOOR_CMD",
                                                "POL_DOOR_CTRL",
                                                "DRM_CLOSE2_DRV",
                                                "POL_SERVICE",
                                                "POL_EVAC",
                                                "DRM_DRV_CANCELLED",
                                                "POL_PSUEDO_RUF *******************",
                                                "DRM_LSU_CTRL",
                                                "DRM_DRV_FINISH",
                                                "POL_CAL_CTRL",
                                                "POL_SYS_STOP",
                                                "POL_RUCK_CTRL"};

// Ids 80..85.
constexpr std::array<const char*, 6> DriveLabels{"DRV_RUNTIME", "DRV_MOTOR_STAT", "DRV_XFER_FILE",
                                                 "DRV_FAIL",    "DRV_CAL_CTRL",   "DRV_TEST"};

// Ids 100..105.
constexpr std::array<const char*, 6> MenuLabels{"MEN_ENTER", "MEN_EXIT",   "MEN_ACTION",
                                                "MEN_INPUT", "MEN_SCREEN", "TERM_SIGNON"};

// Bus messages $8001..$8038; nullptr where the id has no name or takes a parameter (handled in code).
constexpr std::array<const char*, 0x38> BusLabels{"LON_IDR **************************", // 01
                                                  "LON_IDR_STAT",
                                                  "LON_LIFTBOY",
                                                  nullptr,
                                                  nullptr,
                                                  "LON_HRW_SENSE",
                                                  "LON_ADR **************************", // 07
                                                  "LON_ADR_CFG",
                                                  "LON_ADR_BID",
                                                  "LON_VKT_SENSE",
                                                  "LON_IDR_QUITG",
                                                  "LON_ADR_QUITG",
                                                  "LON_ADR_INH",
                                                  "LON_IDR_INH",
                                                  nullptr, // 0F door status
                                                  "LON_DOOR_SPARE_0",
                                                  nullptr, // 11 door open button
                                                  nullptr, // 12 door close button
                                                  "LON_DOOR_CYCLE",
                                                  "LON_DOOR_ERROR",
                                                  "LON_RIO_CFG",
                                                  "LON_RIO_READ",
                                                  "LON_RIO_SET",
                                                  "LON_RIO_STAT",
                                                  "LON_DOOR_CTRL",
                                                  "LON_DOOR_STAT_RQST",
                                                  nullptr, // 1B door command
                                                  "LON_DOOR_CFG_A",
                                                  "LON_DOOR_CFG_B",
                                                  "LON_DOOR_CFG_C",
                                                  "LON_KURVE", // 1F
                                                  "LON_VENT_CTRL",
                                                  "LON_LIGHT",
                                                  "LON_INSP_STAT",
                                                  "LON_FIREMAN",
                                                  "LOADING",
                                                  "LON_PORT_READ",
                                                  "LON_EAZ",
                                                  "LON_IPRIO",
                                                  "LON_APRIO",
                                                  "LON_FLAG",
                                                  nullptr, // 2A drive state
                                                  "LON_TARGET",
                                                  "LON_VENT_SW",
                                                  nullptr,
                                                  "LON_FERNAUS",
                                                  "LON_ASAUS",
                                                  nullptr, // 30
                                                  "LON_TIME_UPDATE",
                                                  nullptr,
                                                  nullptr,
                                                  "LON_BRANDFALL",
                                                  "LON_VKTAT2",
                                                  "LON_DOOR_GSORIDE",
                                                  "LON_GEN_CMD",
                                                  "LON_GONG"};

// Appends the label piece by piece, so a failing parameter leaves what came before it.
void appendMessageLabel(const RecordReader& r, int id, QString& text)
{
    // Ids below 0x8000 are controller-internal messages, and those from 0x8001 are bus messages;
    // ids with parameters read bytes 8 and 9, and a parameter outside its name table throws from
    // name() after the label prefix is already in text.
    if (id >= 1 && id <= 28) {
        text += QLatin1String(PolLabels[std::size_t(id - 1)]);
    } else if (id >= 80 && id <= 85) {
        text += QLatin1String(DriveLabels[std::size_t(id - 80)]);
    } else if (id == 86) {
        text += QStringLiteral("DRV_CMD=");
        text += name(DriveRequestNames, r.b(8), "DriveRequestNames");
    } else if (id == 87) {
        text += QStringLiteral("DRV_RESP=");
        text += name(RequestAnswerNames, r.b(8), "RequestAnswerNames");
    } else if (id == 88) {
        text += QStringLiteral("DRV_ERROR");
    } else if (id >= 100 && id <= 105) {
        text += QLatin1String(MenuLabels[std::size_t(id - 100)]);
    } else if (id == 0x800F) {
        text += QStringLiteral("LON_DOOR_STAT ");
        text += name(DoorLetterNames, r.b(8), "DoorLetterNames");
        text += name(DoorStateNames, r.b(9), "DoorStateNames");
    } else if (id == 0x8011 || id == 0x8012) {
        text += id == 0x8011 ? QStringLiteral("LON_TDR_AUF ") : QStringLiteral("LON_TDR_ZU ");
        // Only the low three bits pick the door, but DoorLetterNames has three entries, so values
        // 3..7 end the line with name()'s error text.
        text += name(DoorLetterNames, r.b(8) & 7, "DoorLetterNames");
        text += (r.b(9) & 1) ? QStringLiteral("Pressed") : QStringLiteral("Released");
    } else if (id == 0x801B) {
        text += QStringLiteral("LON_DOOR_CMD to doors-");
        text += name(DoorSetNames, r.b(8) & 7, "DoorSetNames");
        text += name(DoorCommandNames, r.b(9) & 7, "DoorCommandNames");
    } else if (id == 0x802A) {
        text += QStringLiteral("LON_VKTAT1 drvstate=");
        text += name(DriveStateNames, r.b(8) & 7, "DriveStateNames");
    } else if (id >= 0x8001 && id <= 0x8038 && BusLabels[std::size_t(id - 0x8001)]) {
        text += QLatin1String(BusLabels[std::size_t(id - 0x8001)]);
    } else {
        text += QStringLiteral("??? (id=0x") + hx(quint32(id), 4);
    }
}

void appendStats(const RecordReader& r, QString& text)
{
    // Byte 5 holds the controller number in bits 0..2 and the statistic kind in bits 4..7; bytes 6
    // and 7 are its data, and they are appended raw at the end in every case.
    const int b5 = r.b(5);
    const int b6 = r.b(6);
    const int b7 = r.b(7);
    text += QStringLiteral("(VKT-%1) ").arg(b5 & 7);
    switch (b5 & 0xF0) {
    case 0x00:
        text += QStringLiteral(" STATS-ADR  %1 %2").arg(hx(b6, 2), hx(b7, 2));
        break;
    case 0x10:
        text += QStringLiteral(" STATS-ADR-QUITG  %1 %2").arg(hx(b6, 2), hx(b7, 2));
        break;
    case 0x20:
        text += QStringLiteral(" STATS-IDR  %1 %2").arg(hx(b6, 2), hx(b7, 2));
        break;
    case 0x30:
        text += QStringLiteral(" STATS-IDR-QUITG  %1 %2").arg(hx(b6, 2), hx(b7, 2));
        break;
    case 0x40:
        // Example: b6 = 0x05 and b7 = 0x47 give FLOOR=7 sDir=2 pDir=1 Motor=1.
        text += QStringLiteral(" STATS-CAR FLOOR=%1 sDir=%2 pDir=%3 Motor=%4")
                    .arg(b7 & 0x3F)
                    .arg((b6 >> 1) & 3)
                    .arg(b7 >> 6)
                    .arg(b6 & 1);
        break;
    case 0x50: {
        // Door A is in bits 0..2 and B in bits 3..5 of byte 6, C in bits 0..2 of byte 7; a value
        // of 6 or 7 lies past DoorStateNames and throws.
        const QString a = name(DoorStateNames, b6 & 7, "DoorStateNames");
        const QString b = name(DoorStateNames, (b6 >> 3) & 7, "DoorStateNames");
        const QString c = name(DoorStateNames, b7 & 7, "DoorStateNames");
        text += QStringLiteral(" STATS-DOOR A=%1 B=%2, C=%3").arg(a, b, c);
        break;
    }
    // Other kinds add nothing but the raw bytes below.
    default:
        break;
    }
    text += QStringLiteral(" [%1][%2]").arg(hx(b6, 2), hx(b7, 2));
}

void appendDriveDiag(const RecordReader& r, QString& text)
{
    text += QStringLiteral(" DRV DIAG -");
    const int b6 = r.b(6);
    // Byte 5 picks the diagnostic; bytes 7 and 8 are read only by the cases that print them.
    switch (r.b(5)) {
    case 1:
        text += QStringLiteral(" Nachholung/Umgehung state=%1").arg(b6);
        break;
    case 2:
        // A byte 6 below 128 is a calibration state; 128 reports the peak velocity and higher
        // values the average.
        if (b6 < 128) {
            text += QStringLiteral(" Calibration: state=%1 dir=%2 Tvel=%3").arg(b6).arg(r.b(7)).arg(r.b(8));
        } else {
            const quint32 velocity = quint32(r.w(7)) * 256 + r.b(8);
            text += (b6 == 128 ? QStringLiteral(" Calibration: peak velocity measured=%1")
                               : QStringLiteral(" Calibration: average velocity measured=%1"))
                        .arg(velocity);
        }
        break;
    case 3:
        text += QStringLiteral(" Motor START #%1 seq=%2").arg(b6).arg(r.b(7));
        break;
    case 4:
        text += QStringLiteral(" Motor STOP #%1 seq=%2").arg(b6).arg(r.b(7));
        break;
    case 5:
        text += QStringLiteral(" Regler %1 %2 %3").arg(b6).arg(r.b(7)).arg(r.b(8));
        break;
    case 6:
        text += QStringLiteral(" BASV %1 %2 %3").arg(b6).arg(r.b(7)).arg(r.b(8));
        break;
    default:
        text += QStringLiteral(" unknow!! %1 %2 %3").arg(hx(b6, 2), hx(r.b(7), 2), hx(r.b(8), 2));
        break;
    }
}

QString hexBytes(const RecordReader& r, int from, int to)
{
    // Each byte is preceded by a space, which callers that want none drop with mid(1); a to below
    // from gives an empty string.
    QString s;
    for (int i = from; i <= to; ++i)
        s += QLatin1Char(' ') + hx(r.b(i), 2);
    return s;
}

void decode(const RecordReader& r, QString& text)
{
    // Every line starts with the record's time of day from bytes 1..4; a record shorter than 5
    // bytes throws here, so DecodeRecord shows only the error text.
    text = MsOfDayToTime(r.d(1)).toString(QStringLiteral("hh:mm:ss.zzz")) + QStringLiteral(" =>");
    // Byte 0 is the record kind; the kind's fields start at byte 5.
    const int kind = r.b(0);
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
        // Messages: module at byte 5, id as a word at bytes 6..7, then every byte from 8 through
        // the length byte in hex.
        const int module = r.b(5);
        text += QLatin1String(module >= 1 && module <= 17 ? ModuleLabels[std::size_t(module - 1)] : "???     >");
        appendMessageLabel(r, r.w(6), text);
        text += hexBytes(r, 8, r.size() - 1);
        break;
    }
    case 6:
        text += QStringLiteral(" Door %1 state from %2 to %3").arg(r.b(5)).arg(r.b(6)).arg(r.b(7));
        break;
    case 7: {
        QByteArray bytes;
        // The text runs from byte 5 up to, but not including, the trailing length byte, in
        // Windows-1252.
        for (int i = 5; i < r.size() - 1; ++i)
            bytes += char(r.b(i));
        text += Win1252::toUnicode(bytes);
        break;
    }
    case 8:
        text += QStringLiteral("SIK=%1 SigV=%2 SigR=%3 Flr=%4 Pos-Rel=%5")
                    .arg(hx(r.b(5), 2), hx(r.b(6), 2), hx(r.b(7), 2), QString::number(r.b(8)), QString::number(r.d(9)));
        break;
    case 9:
        text += QStringLiteral("NEW POL=%1 %2").arg(r.b(5)).arg(name(VktModeNames, r.b(5), "VktModeNames"));
        break;
    case 10:
        text += QStringLiteral("COLD START");
        break;
    case 12:
        text += QStringLiteral("RECORDING RE-START");
        break;
    case 13:
        text += QStringLiteral("RECORDING STOPPED BY USER");
        break;
    case 14:
        text += QStringLiteral("RECORDING STOPPED AUTOMATICALLY");
        break;
    case 15:
        text += QStringLiteral("RECORDING STOPPED: PCMCIA CARD REMOVED");
        break;
    case 16:
        text += QStringLiteral("NEW DAY=%1/%2/%3").arg(dz(r.b(6), 2), dz(r.b(7), 2), dz(r.b(8), 2));
        break;
    case 18:
        // Bytes 5 = 0x34, 6 = 0x12 and 7 = 0x00 give 0x12 * 256 + 0x34, shown as 1234.
        text += QStringLiteral("Recording filter setting=") + hx(quint32(r.w(6)) * 256 + r.b(5), 4);
        break;
    case 19: {
        // Bytes 5 = 0x85 and 6 = 0x00 give id 0x85, labelled an event because it is 0x80 or above.
        const quint32 id = (quint32(r.b(6)) * 256 + r.b(5)) & 0xFFFF;
        text += (id < 0x80 ? QStringLiteral(" ERROR id=") : QStringLiteral(" ERROR (EVENT) id=")) + hx(id, 4) +
                hexBytes(r, 7, 11);
        break;
    }
    case 20:
        appendStats(r, text);
        break;
    case 21:
        text += QStringLiteral(" TEST EVENT!=") + hexBytes(r, 5, 12).mid(1);
        break;
    case 22:
        text += QStringLiteral("ERROR MEMORY CLEARED");
        break;
    case 23:
        text += QStringLiteral(" Call-Mgr state=") + name(CallStateNames, r.b(5), "CallStateNames");
        break;
    case 24:
        text += QStringLiteral(" Drive-Mgr state=") + name(DriveManagerStateNames, r.b(5), "DriveManagerStateNames");
        break;
    case 25:
        text += QStringLiteral("PCMCIA CARD INSERTED");
        break;
    case 26:
        text += QStringLiteral("STATUS SLEEP");
        break;
    case 27:
        text += QStringLiteral("STATUS WAKEUP");
        break;
    case 28:
        text += QStringLiteral(" CONFIG EDIT & SAVE - changed=%1%2").arg(hx(r.b(5), 2), hx(r.b(6), 2));
        break;
    case 29:
        text += QStringLiteral("PRIVATE ERROR MEMORY CLEARED");
        break;
    case 30:
        text += QStringLiteral("P-ERROR id=") + hexBytes(r, 5, 10).mid(1);
        break;
    case 31:
        // P is printed unsigned from bytes 5..8 and V signed from bytes 9..10.
        text += QStringLiteral(" POS-VEL P=%1 V=%2").arg(r.d(5)).arg(r.s16(9));
        break;
    case 34:
        text += QStringLiteral(" PSEUDO_CALL flr=%1 door=%2 flags=%3").arg(r.b(5)).arg(r.b(6)).arg(r.b(7));
        break;
    case 36:
        appendDriveDiag(r, text);
        break;
    case 37:
        text += QStringLiteral("RECORDING STOPPED BY ZARN");
        break;
    default:
        // Kinds without a case show their number and bytes 5..7; a record too short for those
        // bytes ends in the reader's error text.
        text += QStringLiteral(" !unknown-ID!(%1) data=%2 %3 %4")
                    .arg(QString::number(kind), hx(r.b(5), 2), hx(r.b(6), 2), hx(r.b(7), 2));
        break;
    }
}

} // namespace

int FindRecordingBlock(const QString& fileName)
{
    // Reads the whole file; -1 covers both a file that cannot be read and one without a recording
    // block.
    QByteArray content;
    if (!readWholeFile(fileName, content))
        return -1;
    return findRecordingBlockIn(content);
}

bool IsVktRecordingFile(const QString& fileName)
{
    // Reads the whole file on each call.
    return FindRecordingBlock(fileName) >= 0;
}

QDateTime GetRecordingStart(const QString& fileName)
{
    QByteArray content;
    if (!readWholeFile(fileName, content))
        return {};
    RecordingHeader header;
    if (!readRecordingHeader(content, findRecordingBlockIn(content), header))
        return {};
    // The header holds no year.
    const int year = QFileInfo(fileName).lastModified().date().year();
    // The year comes from the file's modification time, so a recording started in late December
    // and saved in January gets the later year.
    const QDate date(year, header.month, header.day);
    const quint32 ms = header.startMs;
    // Example: 45,296,789 ms gives 12:34:56.789. A start of a whole day or more gives 24 or more
    // hours, an invalid QTime, and so an empty result below.
    const QTime time(int(ms / 3600000), int(ms % 3600000 / 60000), int(ms % 60000 / 1000), int(ms % 1000));
    // An impossible day or month from the header, such as month 0, also returns an empty
    // QDateTime, which callers test with isValid.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QByteArray ReadRecordingData(const QString& fileName, QString* error)
{
    // error is cleared first so that, on return, it holds text only when damage was reported; an
    // unreadable file leaves it empty.
    if (error)
        error->clear();
    QByteArray content;
    if (!readWholeFile(fileName, content))
        return {};
    return readRecordingDataIn(content, fileName, error);
}

bool ConvertRecordingToCsv(const QString& recFile, const QString& csvFile, int lli,
                           const TRecordingProgress& onProgress, QDate startDate, const QDateTime& fromTime,
                           const QDateTime& toTime, IRecordingNotice* notice, const IRecEventNames* eventNames)
{
    QString error;
    const QByteArray data = ReadRecordingData(recFile, &error);
    // Empty data covers unreadable files, files without a recording block, damaged headers and an
    // empty ring; only damage comes with a message.
    if (data.isEmpty()) {
        if (!error.isEmpty() && notice)
            notice->ShowMessage(error);
        return false;
    }
    if (!startDate.isValid()) {
        startDate = GetRecordingStart(recFile).date();
        if (!startDate.isValid())
            startDate = QDate(1899, 12, 30); // a start that cannot be read counts as day 0
    }
    if (onProgress)
        onProgress(0);

    const QList<qsizetype> ends = walkRecords(data, true, notice);
    // No records, as when the newest length byte is 0, ends here before the CSV file is created.
    if (ends.isEmpty())
        return false;

    QFile out(csvFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString text = tr("Cannot create %1: %2").arg(csvFile, out.errorString());
        qCWarning(lcRecording).noquote() << text;
        if (notice)
            notice->ShowMessage(text);
        return false;
    }
    // The snapshot starts from its default state and carries state from each record to the next,
    // so records must be applied strictly oldest first.
    TVktRecSnapshot snapshot(lli);
    Progress progress(onProgress, ends.size());
    // lastMs starts at 0, so the first record never advances the day.
    quint32 lastMs = 0;
    QDate day = startDate;
    for (const qsizetype end : ends) {
        const QByteArrayView rec = recordAt(data, end);
        if (!rec.isEmpty()) {
            // A record too short to hold a time keeps the time before it rather than faking a new day.
            const quint32 ms = rec.size() >= 5 ? le32(rec, 1) : lastMs;
            // A time earlier than the one before means midnight passed: 86,399,000 followed by
            // 1,000 moves to the next day. One day is added per drop.
            if (ms < lastMs)
                day = day.addDays(1);
            lastMs = ms;
            // Controller wall-clock time; UTC only so that no daylight-saving gap moves it.
            const QDateTime t(day, MsOfDayToTime(ms), Qt::UTC);
            if (fromTime.isValid() && earlier(t, fromTime)) {
                // Not written, but the state of the first written row must include it.
                QString lines;
                ApplyRecord(snapshot, rec, lines, t);
            } else if (toTime.isValid() && earlier(toTime, t)) {
                break;
            } else {
                QString line;
                RecordToCsvLine(rec, lli, line, snapshot, t, eventNames);
                // Each row is written as soon as it is built, in Windows-1252.
                out.write(Win1252::fromUnicode(line));
            }
        }
        progress.recordDone();
    }
    out.close();
    if (out.error() != QFileDevice::NoError) {
        const QString text = tr("Cannot write %1: %2").arg(csvFile, out.errorString());
        qCWarning(lcRecording).noquote() << text;
        if (notice)
            notice->ShowMessage(text);
        return false;
    }
    return true;
}

void FillRecordingChart(const QString& recFile, IRecordingChart* chart, bool withText,
                        const TRecordingProgress& onProgress, bool withChart, QString& text, IRecordingNotice* notice)
{
    if (onProgress)
        onProgress(0);
    // The three series are cleared and repaints are held off until every point is added; the chart
    // is then repainted once at the end.
    if (chart) {
        for (int series = 0; series < 3; ++series)
            chart->clearSeries(series);
        chart->setAutoRepaint(false);
    }
    QString error;
    const QByteArray data = ReadRecordingData(recFile, &error);
    // Unlike the CSV path, a read error does not stop here: with empty data walkRecords finds
    // nothing and the chart is left cleared.
    if (!error.isEmpty() && notice)
        notice->ShowMessage(error);
    const QList<qsizetype> ends = walkRecords(data, false, notice);
    Progress progress(onProgress, ends.size());
    for (const qsizetype end : ends) {
        const QByteArrayView rec = recordAt(data, end);
        if (!rec.isEmpty()) {
            if (withText) {
                QString line;
                DecodeRecord(rec, line);
                text += line + QStringLiteral("\r\n");
            }
            // PlotRecord returns at once for a null chart, so withChart needs no chart check here.
            if (withChart)
                PlotRecord(rec, chart);
        }
        progress.recordDone();
    }
    if (chart) {
        chart->setAutoRepaint(true);
        chart->repaint();
    }
}

void PlotRecord(QByteArrayView rec, IRecordingChart* chart)
{
    // At least 5 bytes are needed for the time at bytes 1..4.
    if (!chart || rec.size() < 5)
        return;
    const auto* p = reinterpret_cast<const uchar*>(rec.data());
    const QTime t = MsOfDayToTime(le32(rec, 1));
    // Kind 31 carries position and velocity: the absolute velocity, taken as int so that -32768
    // turns positive, goes to series 0, and the signed 24-bit little-endian position from bytes
    // 5..7 goes to series 1.
    if (p[0] == 31 && rec.size() > 10) {
        const qint16 velocity = qint16(p[9] | (p[10] << 8));
        chart->addPoint(0, t, std::abs(int(velocity)));
        chart->addPoint(1, t, Int24LE(p + 5));
    }
    // Any record whose word at bytes 6..7 is 0x8035, the bus id labelled LON_VKTAT2, also adds a
    // position to series 1, read big-endian from bytes 8..10.
    if (rec.size() > 10 && (p[6] | (p[7] << 8)) == 0x8035)
        chart->addPoint(1, t, Int24BE(p + 8));
}

void DecodeRecord(QByteArrayView rec, QString& text)
{
    // Whatever decode wrote before a failure stays, with the error text appended, such as
    // LON_DOOR_STAT A=<no entry 9 in DoorStateNames> after the time and module.
    text.clear();
    try {
        decode(RecordReader(rec), text);
    } catch (const std::exception& e) {
        text += QString::fromUtf8(e.what());
    }
}

void RecordHexToText(QStringView hexRecord, QString& text)
{
    QByteArray buf;
    // Any text is accepted: bad digit pairs become 0 bytes rather than stopping the decode.
    HexToRecord(hexRecord, buf);
    DecodeRecord(buf, text);
}

void HexToRecord(QStringView hex, QByteArray& buf)
{
    // An odd trailing digit is ignored: A1F gives the single byte 0xA1.
    const qsizetype len = hex.size() / 2;
    buf = QByteArray(len, '\0');
    for (qsizetype i = 0; i < len; ++i) {
        const int high = hexDigitValue(hex[2 * i].unicode());
        const int low = hexDigitValue(hex[2 * i + 1].unicode());
        buf[i] = (high < 0 || low < 0) ? char(0) : char(high * 16 + low);
    }
}

void RecordToCsvLine(QByteArrayView rec, int lli, QString& line, TVktRecSnapshot& snapshot, const QDateTime& time,
                     const IRecEventNames* eventNames)
{
    // The record goes into the row as a hex string, taken before ApplyRecord changes the snapshot.
    const QString hex = QString::fromLatin1(StrToHexStr(rec));
    QString lines;
    // The state column is the snapshot after this record, so each row shows the lift as the record
    // left it.
    ApplyRecord(snapshot, rec, lines, time);
    QString state;
    SnapshotToText(snapshot, state);
    const QString event = eventNames && !rec.isEmpty() ? eventNames->GetRecEventName(quint8(rec[0])) : QString();
    // Row layout: the time as dd.MM.yy hh:mm:ss.zzz, lli, then MSG_VKTREC with the record hex and
    // the state text in one field, the monitor lines, the event name, and a trailing comma before
    // CRLF.
    line = QStringLiteral("\"%1\",\"%2\",\"MSG_VKTREC %3 %4\",\"%5\",\"%6\",\r\n")
               .arg(time.toString(QStringLiteral("dd.MM.yy hh:mm:ss.zzz")), QString::number(lli), hex, state, lines,
                    event);
}

QTime MsOfDayToTime(quint32 ms)
{
    // An out-of-range time becomes midnight instead of an invalid QTime: 86,400,000 or more gives
    // 00:00:00.000.
    if (ms >= MsPerDay)
        return QTime(0, 0);
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

qint32 Int24BE(const uchar* p)
{
    // Bit 23 set means negative and fills the top byte: FF FF FE gives -2, and 00 01 00 gives 256.
    quint32 v = (quint32(p[0]) << 16) | (quint32(p[1]) << 8) | p[2];
    if (p[0] & 0x80)
        v |= 0xFF000000u;
    return qint32(v);
}

qint32 Int24LE(const uchar* p)
{
    // Reverses the three bytes so that the sign extension is done in one place.
    const uchar be[3] = {p[2], p[1], p[0]};
    return Int24BE(be);
}

} // namespace client
