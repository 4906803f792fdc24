#pragma once

#include <array>
#include <bit>
#include <stdexcept>

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The lift state after a recording record, as stored (compressed) in every converted recording row and in
// the database's recording text. The byte layout is a stored format: keep it packed and little-endian.
#pragma pack(push, 1)

namespace client {

struct TVktSnapshotState
{
    quint8 Sik;         // safety circuit; the monitor shows bits 3..7
    quint8 SigV;        // shaft and zone signals
    quint8 SigR;        // zone, limit and supervision signals
    quint8 FloorDir;    // bits 0..5 floor, bits 6..7 direction (0 down, 1 up, 2/3 none)
    quint8 LiftMode;    // row of the lift-mode status texts
    quint8 DriveState;  // 0..15
    quint8 DoorAFlags1; // bit 0 configured, bit 3 opened limit, bit 4 closed limit
    quint8 DoorAFlags2;
    quint8 DoorBFlags1;
    quint8 DoorBFlags2;
    quint64 CarCallsA; // bit n = floor n
    quint64 CarCallsB;
    quint64 LandingUpA;
    quint64 LandingUpB;
    quint64 LandingDownA;
    quint64 LandingDownB;
    quint8 LastError; // low byte of the last error record's id
    qint32 PositionMm;
    qint16 Velocity;
    quint8 Vst0;
    quint8 Vst1;
};
#pragma pack(pop)
static_assert(sizeof(TVktSnapshotState) == 67, "the state image is 67 bytes on disk");
static_assert(std::endian::native == std::endian::little, "the state image is copied as little-endian bytes");

// A state text that is no valid zlib stream; the message is zlib's own.
class EZDecompressionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Controller mode of a new-mode record (index) to the row of the lift-mode status texts.
inline constexpr std::array<quint8, 15> VktModeToLiftMode{0, 2, 3, 4, 5, 8, 14, 1, 11, 12, 10, 13, 6, 9, 15};

// Carries a lift's state from record to record while a recording is converted, and gives the monitor
// lines that paint the lift as it was at any converted row.
class TVktRecSnapshot
{
public:
    explicit TVktRecSnapshot(int lli, const QString& snapshotText = {});

    TVktSnapshotState State;
    qint32 Lli;        // written into "CAMPUS EVENT" lines
    QStringList Lines; // filled by GetMonitorLines

    // Replaces the state by the one in a state text; throws EZDecompressionError on a damaged stream.
    void LoadFromText(const QString& text);
    const QStringList& GetMonitorLines();
    void BuildMonitorLines();

    void PosLine(QString& line) const;
    void DirLine(QString& line) const;
    void DoorLine(const QString& door, quint8 flags, QString& line) const;
};

void CarCallLine(int floor, int doors, int on, QString& line);
void LandingCallLine(int floor, int door, int dir, int on, QString& line);
void SetCarCallBit(TVktSnapshotState& state, int floor, int doors, int on);
void SetLandingCallBit(TVktSnapshotState& state, int floor, int door, int dir, int on);

// zlib (level 9) of the 67 state bytes, in standard Base64.
void SnapshotToText(const TVktRecSnapshot& snapshot, QString& text);

// Updates the state from one recording record (kind at byte 0, length byte last) and returns the monitor
// lines it causes, joined by ";", or '' when none. time is the record's date and time.
void ApplyRecord(TVktRecSnapshot& snapshot, QByteArrayView rec, QString& lines, const QDateTime& time);

} // namespace client
