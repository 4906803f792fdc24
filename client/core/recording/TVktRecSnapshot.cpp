/*
 * Holds one lift's state as a fixed-size TVktSnapshotState and moves it between three forms:
 * base64 of its zlib-compressed bytes (SnapshotToText and LoadFromText), the full set of MON
 * monitor lines (GetMonitorLines), and single binary controller records applied by ApplyRecord.
 * ApplyRecord dispatches on the record's first byte and, for kinds 1 to 5, on a 16-bit id. It
 * updates the state fields and returns lines for just that change, several of them joined with
 * ';'. The free call helpers set or clear bits in 64-bit floor masks and format the matching call
 * lines.
 */
#include "client/core/recording/TVktRecSnapshot.h"

#include <cstring>

#include <zlib.h>

#include "shared/ProtocolWords.h"

namespace client {

namespace W = ProtocolWords;

namespace {

// "MON <word>": the head of a monitor line the recording replays
QString monWord(const char* text)
{
    return QString::fromLatin1(W::Mon) + u' ' + QString::fromLatin1(text);
}

QString word(const char* text)
{
    return QString::fromLatin1(text);
}

constexpr int StateSize = int(sizeof(TVktSnapshotState));
// A state text compresses 67 bytes; anything decoding to more is not one of ours.
constexpr qsizetype MaxStateTextBytes = 255;

TVktSnapshotState newState()
{
    TVktSnapshotState s;
    // Zeroing the whole struct, padding included, leaves every byte the text compresses defined.
    std::memset(&s, 0, sizeof s);
    s.FloorDir = 0xC0; // floor 0, no direction
    return s;
}

QByteArray inflateStream(const QByteArray& input)
{
    z_stream zs;
    // Zeroed zalloc, zfree and opaque make inflateInit use zlib's default allocator.
    std::memset(&zs, 0, sizeof zs);
    int ret = inflateInit(&zs);
    if (ret != Z_OK)
        throw EZDecompressionError(zError(ret));
    // zlib's next_in is not const, but inflate only reads the input.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    zs.avail_in = uInt(input.size());
    QByteArray out;
    char buf[1024];
    // Output comes in 1 KB pieces until the stream reports its end.
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        ret = inflate(&zs, Z_NO_FLUSH);
        if (ret != Z_OK && ret != Z_STREAM_END) {
            // A stream cut short ends with Z_BUF_ERROR: no input left to make progress with.
            const std::string message = zs.msg ? zs.msg : zError(ret);
            // The stream's memory is released before throwing, so an error does not leak it.
            inflateEnd(&zs);
            throw EZDecompressionError(message);
        }
        out.append(buf, qsizetype(sizeof buf - zs.avail_out));
        if (ret == Z_STREAM_END)
            break;
    }
    inflateEnd(&zs);
    return out;
}

// Record fields are read only inside the record: a record too short for its kind changes nothing.
bool fits(QByteArrayView rec, int lastOffset)
{
    // lastOffset is the highest index read, so fits(rec, 10) needs at least 11 bytes.
    return rec.size() > lastOffset;
}

quint8 b(QByteArrayView rec, int n)
{
    // No bounds check here; every caller checks fits first.
    return quint8(rec[n]);
}

qint32 signed24(quint8 high, quint8 mid, quint8 low)
{
    quint32 v = (quint32(high) << 16) | (quint32(mid) << 8) | low;
    // Sign extension: high 0xFF, mid 0xFF and low 0xFE give -2.
    if (high & 0x80)
        v |= 0xFF000000u;
    return qint32(v);
}

QString hex2(int value)
{
    // For example, 10 gives "0A".
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

TVktRecSnapshot::TVktRecSnapshot(int lli, const QString& snapshotText) : State(newState()), Lli(lli)
{
    // An empty text keeps the initial state from newState.
    if (!snapshotText.isEmpty())
        LoadFromText(snapshotText);
}

void TVktRecSnapshot::LoadFromText(const QString& text)
{
    const QByteArray decoded = QByteArray::fromBase64(text.toLatin1()).left(MaxStateTextBytes);
    // Text that decodes to nothing leaves the state as it was.
    if (decoded.isEmpty())
        return;
    // Throws EZDecompressionError on a damaged stream; RecordChanged catches it.
    const QByteArray raw = inflateStream(decoded);
    // Output of any other size is ignored and the previous state stays.
    if (raw.size() == StateSize)
        std::memcpy(&State, raw.constData(), sizeof State);
}

const QStringList& TVktRecSnapshot::GetMonitorLines()
{
    // The lines are rebuilt on each call, so they always follow the current State.
    BuildMonitorLines();
    return Lines;
}

void TVktRecSnapshot::BuildMonitorLines()
{
    Lines.clear();
    QString line;
    PosLine(line);
    Lines << line;
    // The masks print as signed decimals, so a mask with only floor 63 set prints
    // -9223372036854775808.
    const auto mask = [](quint64 m) { return QString::number(qint64(m)); };
    const QString carBits = monWord(W::CallIBits);
    const QString landingBits = monWord(W::CallABits);
    const QString up = word(W::Up), down = word(W::Down);
    Lines << carBits + QStringLiteral(" A %1").arg(mask(State.CarCallsA))
          << carBits + QStringLiteral(" B %1").arg(mask(State.CarCallsB))
          << landingBits + QStringLiteral(" A %1 %2").arg(up, mask(State.LandingUpA))
          << landingBits + QStringLiteral(" A %1 %2").arg(down, mask(State.LandingDownA))
          << landingBits + QStringLiteral(" B %1 %2").arg(up, mask(State.LandingUpB))
          << landingBits + QStringLiteral(" B %1 %2").arg(down, mask(State.LandingDownB))
          << monWord(W::Shk) + QStringLiteral(" $") + hex2(State.Sik >> 3);
    DirLine(line);
    Lines << line;
    // The floor is the low six bits of FloorDir and the mode the low four bits of LiftMode.
    Lines << monWord(W::Floor) + QStringLiteral(" %1").arg(State.FloorDir & 0x3F)
          << monWord(W::SysStat) + QStringLiteral(" %1").arg(State.LiftMode & 0x0F);
    // A door line is added only when DoorLine produced one.
    DoorLine(QStringLiteral("A"), State.DoorAFlags1, line);
    if (!line.isEmpty())
        Lines << line;
    DoorLine(QStringLiteral("B"), State.DoorBFlags1, line);
    if (!line.isEmpty())
        Lines << line;
}

void TVktRecSnapshot::PosLine(QString& line) const
{
    line = monWord(W::PosMm) + QStringLiteral(" %1").arg(State.PositionMm);
}

void TVktRecSnapshot::DirLine(QString& line) const
{
    line = monWord(W::DirPhys) + u' ';
    // The top two bits hold the direction: 0 is down, 1 is up, 2 or 3 is none; the initial 0xC0
    // gives none.
    switch (State.FloorDir >> 6) {
    case 0:
        line += word(W::Down);
        break;
    case 1:
        line += word(W::Up);
        break;
    default:
        line += word(W::NoDirection);
        break;
    }
}

void TVktRecSnapshot::DoorLine(const QString& door, quint8 flags, QString& line) const
{
    line.clear();
    // Flags without bit 0 give no line.
    if (!(flags & 0x01))
        return;
    // the recording knows doors A and B only
    const QString head = monWord(door == QLatin1String("B") ? W::DoorB : W::DoorA) + u' ';
    // Bit 4 wins over bit 3; with neither bit set the line stays empty even when bit 0 is set.
    if (flags & 0x10)
        line = head + word(W::Closed);
    else if (flags & 0x08)
        line = head + word(W::Open);
}

void CarCallLine(int floor, int doors, int on, QString& line)
{
    line.clear();
    if (floor < 0 || floor > 63)
        return;
    // Only a low two-bit value of exactly 1 means on; 0, 2 and 3 mean off.
    const QString state = word((on & 3) == 1 ? W::On : W::Off);
    const QString head = monWord(W::CallI);
    // Doors 3 gives an A line and a B line joined by ';'; doors 0 gives no line.
    switch (doors & 3) {
    case 1:
        line = head + QStringLiteral(" %1 A %2").arg(floor).arg(state);
        break;
    case 2:
        line = head + QStringLiteral(" %1 B %2").arg(floor).arg(state);
        break;
    case 3:
        line = head + QStringLiteral(" %1 A %2;").arg(floor).arg(state) + head +
               QStringLiteral(" %1 B %2").arg(floor).arg(state);
        break;
    default:
        break;
    }
}

void LandingCallLine(int floor, int door, int dir, int on, QString& line)
{
    line.clear();
    if (floor < 0 || floor > 63)
        return;
    QString letter;
    if ((door & 3) == 1)
        letter = QStringLiteral("A");
    else if ((door & 3) == 2)
        letter = QStringLiteral("B");
    else
        return;
    line =
        monWord(W::CallA) + QStringLiteral(" %1 %2 %3 %4")
                                .arg(floor)
                                .arg(letter, word((dir & 1) ? W::Up : W::Down), word((on & 3) == 1 ? W::On : W::Off));
}

namespace {

quint64 setOrClear(quint64 mask, int floor, int on)
{
    // Callers keep floor within 0 to 63, so the shift stays inside the 64-bit mask.
    const quint64 bit = quint64(1) << floor;
    return (on & 3) == 1 ? (mask | bit) : (mask & ~bit);
}

} // namespace

void SetCarCallBit(TVktSnapshotState& state, int floor, int doors, int on)
{
    if (floor < 0 || floor > 63)
        return;
    // The door bits are independent, so doors 3 updates both masks.
    if (doors & 1)
        state.CarCallsA = setOrClear(state.CarCallsA, floor, on);
    if (doors & 2)
        state.CarCallsB = setOrClear(state.CarCallsB, floor, on);
}

void SetLandingCallBit(TVktSnapshotState& state, int floor, int door, int dir, int on)
{
    if (floor < 0 || floor > 63)
        return;
    const bool up = dir & 1;
    // A door value of 0 or 3 changes no mask.
    switch (door & 3) {
    case 1:
        if (up)
            state.LandingUpA = setOrClear(state.LandingUpA, floor, on);
        else
            state.LandingDownA = setOrClear(state.LandingDownA, floor, on);
        break;
    case 2:
        if (up)
            state.LandingUpB = setOrClear(state.LandingUpB, floor, on);
        else
            state.LandingDownB = setOrClear(state.LandingDownB, floor, on);
        break;
    default:
        break;
    }
}

void SnapshotToText(const TVktRecSnapshot& snapshot, QString& text)
{
    Bytef out[128]; // compressBound(67) is well below this
    uLongf outLen = sizeof out;
    // The state's raw bytes are compressed, the inverse of what LoadFromText unpacks.
    const int ret = compress2(out, &outLen, reinterpret_cast<const Bytef*>(&snapshot.State), sizeof snapshot.State,
                              Z_BEST_COMPRESSION);
    if (ret != Z_OK) {
        // Cannot happen with a fixed 67-byte input and a large enough buffer.
        text.clear();
        return;
    }
    text = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), qsizetype(outLen)).toBase64());
}

void ApplyRecord(TVktRecSnapshot& snapshot, QByteArrayView rec, QString& lines, const QDateTime& time)
{
    // Clearing first makes an empty, short or unknown record return no lines.
    lines.clear();
    if (rec.isEmpty())
        return;
    TVktSnapshotState& s = snapshot.State;
    switch (b(rec, 0)) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
        // Nine bytes are needed because the id ends at byte 7 and ids 0x8026 and 0x802A read byte
        // 8 without a check of their own.
        if (!fits(rec, 8))
            return;
        // Little-endian id: bytes 0x0B and 0x80 give 0x800B.
        const int id = b(rec, 6) | (b(rec, 7) << 8);
        switch (id) {
        case 0x800B: // car call acknowledge
            if (!fits(rec, 10))
                return;
            SetCarCallBit(s, b(rec, 8), b(rec, 9), b(rec, 10));
            CarCallLine(b(rec, 8), b(rec, 9), b(rec, 10), lines);
            break;
        case 0x800C: // landing call acknowledge
            if (!fits(rec, 12))
                return;
            // Landing records carry floor, dir, door and on at bytes 8, 10, 11 and 12, so the
            // arguments are reordered to match the helpers.
            SetLandingCallBit(s, b(rec, 8), b(rec, 11), b(rec, 10), b(rec, 12));
            LandingCallLine(b(rec, 8), b(rec, 11), b(rec, 10), b(rec, 12), lines);
            break;
        case 0x800F: // door status
            if (!fits(rec, 12))
                return;
            // Byte 8 selects door A (0) or B (1); any other value changes nothing and gives no
            // line.
            if (b(rec, 8) == 0) {
                s.DoorAFlags1 = b(rec, 11);
                s.DoorAFlags2 = b(rec, 12);
                snapshot.DoorLine(QStringLiteral("A"), b(rec, 11), lines);
            } else if (b(rec, 8) == 1) {
                s.DoorBFlags1 = b(rec, 11);
                s.DoorBFlags2 = b(rec, 12);
                snapshot.DoorLine(QStringLiteral("B"), b(rec, 11), lines);
            }
            break;
        case 0x8026: // floor indicator: only its direction bits count here
            s.FloorDir = quint8((s.FloorDir & 0x3F) | (b(rec, 8) & 0xC0));
            snapshot.DirLine(lines);
            break;
        case 0x802A:
            // The drive state is stored but produces no line.
            s.DriveState = b(rec, 8) & 0x0F;
            break;
        case 0x8035:
            if (!fits(rec, 10))
                return;
            // Here the bytes run high to low from byte 8, the opposite order to kinds 8 and 31.
            s.PositionMm = signed24(b(rec, 8), b(rec, 9), b(rec, 10));
            snapshot.PosLine(lines);
            break;
        default:
            break;
        }
        break;
    }
    case 8: { // safety circuit and signals: only the floor bits count here
        if (!fits(rec, 11))
            return;
        s.Sik = b(rec, 5);
        s.SigV = b(rec, 6);
        s.SigR = b(rec, 7);
        // The floor bits come from byte 8; the direction bits are kept.
        s.FloorDir = quint8((s.FloorDir & 0xC0) | (b(rec, 8) & 0x3F));
        // Position bytes run low to high from byte 9.
        s.PositionMm = signed24(b(rec, 11), b(rec, 10), b(rec, 9));
        QString pos;
        snapshot.PosLine(pos);
        // Three lines joined with ';': the SHK line, the floor line and the position line.
        lines = monWord(W::Shk) + QStringLiteral(" $%1;").arg(hex2(s.Sik >> 3)) + monWord(W::Floor) +
                QStringLiteral(" %1;").arg(s.FloorDir & 0x3F) + pos;
        break;
    }
    case 9: // new controller mode
        // The mode byte indexes VktModeToLiftMode, so values beyond the table change nothing.
        if (!fits(rec, 5) || b(rec, 5) >= VktModeToLiftMode.size())
            return;
        s.LiftMode = VktModeToLiftMode[b(rec, 5)];
        lines = monWord(W::SysStat) + QStringLiteral(" %1").arg(s.LiftMode);
        break;
    case 19: // error or event entry
        if (!fits(rec, 5))
            return;
        s.LastError = b(rec, 5);
        // The event line carries the snapshot's lli, the record time with milliseconds and the
        // error byte.
        lines = word(W::Campus) + u' ' + word(W::Event) +
                QStringLiteral(" 0 %1 %2 %3 0")
                    .arg(snapshot.Lli)
                    .arg(time.toString(QStringLiteral("dd.MM.yy-hh:mm:ss.zzz")))
                    .arg(s.LastError);
        break;
    case 31: // position and velocity
        if (!fits(rec, 12))
            return;
        // Position bytes run low to high from byte 5; velocity is signed little-endian from bytes
        // 9 and 10, and byte 8 is not read.
        s.PositionMm = signed24(b(rec, 7), b(rec, 6), b(rec, 5));
        s.Velocity = qint16(b(rec, 9) | (b(rec, 10) << 8));
        s.Vst0 = b(rec, 11);
        s.Vst1 = b(rec, 12);
        snapshot.PosLine(lines);
        break;
    default:
        break;
    }
}

} // namespace client
