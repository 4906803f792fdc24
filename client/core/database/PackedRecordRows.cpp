/*
 * Stores many rows of four texts back to back in one byte block instead of as separate strings.
 * Each row starts with a head of variable-length numbers: the four text lengths and, for a row
 * with a time stamp, its Julian day and milliseconds of day; the text bytes follow. A Ref holds
 * the row's offset into the block, its flags and lli, and every read parses the head again through
 * layout. Rows added by appendBytes carry no Utf8 flag and are read as Windows-1252, while append
 * stores UTF-8.
 */
#include "client/core/database/PackedRecordRows.h"

#include "shared/Win1252.h"

namespace client {

namespace {

// A 64-bit number takes at most ten groups of 7 bits.
constexpr int MaxNumberBytes = 10;

// Reads one number of 7-bit groups, the lowest first, each but the last with its top bit set.
quint64 readNumber(const char*& at)
{
    // Example: the bytes 0xAC 0x02 give 0x2C | (2 << 7) = 300. Reading stops at the first byte
    // without its top bit set, which is how putNumber ends every number.
    quint64 value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        value |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return value;
    }
}

} // namespace

// Writes value in the form readNumber reads back and returns the number of bytes used, at most
// MaxNumberBytes. Example: 300 becomes 0xAC 0x02, two bytes.
int PackedRecordRows::putNumber(quint64 value, char* out)
{
    int taken = 0;
    while (value >= 0x80) {
        out[taken++] = char((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out[taken++] = char(value);
    return taken;
}

PackedRecordRows::Ref PackedRecordRows::startRow(quint16 flags, int lli)
{
    // Taken before anything is appended, so the Ref points at the row's head. The offset is split
    // into a low 32 bits and a high 16 bits.
    const auto offset = quint64(m_block.size());
    Ref ref;
    ref.m_offsetLow = quint32(offset);
    ref.m_offsetHigh = quint16(offset >> 32);
    ref.m_flags = flags;
    ref.m_lli = lli;
    return ref;
}

PackedRecordRows::Ref PackedRecordRows::appendBytes(QByteArrayView recTs, QByteArrayView recTxt, QByteArrayView recExt,
                                                    QByteArrayView recExt2, int lli)
{
    const Ref ref = startRow(0, lli);
    const QByteArrayView texts[TextCount] = {recTs, recTxt, recExt, recExt2};
    // Room for the four lengths only, since these rows never carry a stamp.
    char head[TextCount * MaxNumberBytes];
    int used = 0;
    for (const QByteArrayView& text : texts)
        used += putNumber(quint64(text.size()), head + used);
    m_block.append(head, used);
    for (const QByteArrayView& text : texts)
        m_block.append(text.data(), text.size());
    return ref;
}

PackedRecordRows::Ref PackedRecordRows::append(QStringView recTs, const QDateTime& stamp, int lli, QStringView recTxt,
                                               QStringView recExt, QStringView recExt2)
{
    quint16 flags = Utf8;
    // The stamp as its date and time of day, so it comes back as it was read,
    // not moved by a conversion through the local zone.
    QDateTime kept = stamp;
    if (kept.isValid()) {
        flags |= HasStamp;
        // A local-time stamp keeps its wall-clock date and time. Any other stamp is stored as UTC
        // and flagged, so stamp() rebuilds it with Qt::UTC.
        if (kept.timeSpec() != Qt::LocalTime) {
            kept = kept.toUTC();
            flags |= StampUtc;
        }
    }
    const Ref ref = startRow(flags, lli);
    const QByteArray texts[TextCount] = {recTs.toUtf8(), recTxt.toUtf8(), recExt.toUtf8(), recExt2.toUtf8()};
    // Room for the four lengths plus the two stamp numbers.
    char head[(TextCount + 2) * MaxNumberBytes];
    int used = 0;
    for (const QByteArray& text : texts)
        used += putNumber(quint64(text.size()), head + used);
    if (flags & HasStamp) {
        used += putNumber(quint64(kept.date().toJulianDay()), head + used);
        used += putNumber(quint64(kept.time().msecsSinceStartOfDay()), head + used);
    }
    m_block.append(head, used);
    for (const QByteArray& text : texts)
        m_block.append(text);
    return ref;
}

PackedRecordRows::Layout PackedRecordRows::layout(const Ref& ref) const
{
    Layout result;
    // Rebuilds the offset from its two halves.
    const char* at = m_block.constData() + ((qint64(ref.m_offsetHigh) << 32) | ref.m_offsetLow);
    for (qsizetype& length : result.length)
        length = qsizetype(readNumber(at));
    // The stamp numbers sit between the lengths and the texts, so they must be read before the
    // texts can be located.
    if (ref.m_flags & HasStamp) {
        result.julianDay = qint64(readNumber(at));
        result.msecsOfDay = qint64(readNumber(at));
    }
    // The texts follow the head in the order of the Text enum, each starting where the previous
    // one ended.
    for (int n = 0; n < TextCount; ++n) {
        result.text[n] = at;
        at += result.length[n];
    }
    return result;
}

QString PackedRecordRows::text(const Ref& ref, Text which) const
{
    const Layout row = layout(ref);
    const QByteArrayView bytes(row.text[which], row.length[which]);
    // The row's Utf8 flag decides how its bytes are decoded.
    return (ref.m_flags & Utf8) ? QString::fromUtf8(bytes) : Win1252::toUnicode(bytes);
}

// For Windows-1252 rows, bytes are compared directly with the UTF-16 units instead of building a
// QString.
bool PackedRecordRows::textEquals(const Ref& ref, Text which, QStringView value) const
{
    const Layout row = layout(ref);
    if (ref.m_flags & Utf8)
        return QString::fromUtf8(row.text[which], row.length[which]) == value;
    // One byte a character: most rows differ already in their length.
    if (row.length[which] != value.size())
        return false;
    for (qsizetype n = 0; n < value.size(); ++n) {
        const auto byte = static_cast<unsigned char>(row.text[which][n]);
        // Only 0x80..0x9F are not their own code in Windows-1252.
        if (byte >= 0x80 && byte < 0xA0)
            return Win1252::toUnicode(QByteArrayView(row.text[which], row.length[which])) == value;
        // Outside 0x80..0x9F, a Windows-1252 byte equals its character's code, so a direct
        // comparison is exact.
        if (value[n].unicode() != byte)
            return false;
    }
    return true;
}

QDateTime PackedRecordRows::stamp(const Ref& ref) const
{
    // Returns an invalid QDateTime without parsing the head.
    if (!(ref.m_flags & HasStamp))
        return QDateTime();
    const Layout row = layout(ref);
    // Milliseconds of a day stay below 86,400,000, so the narrowing to int keeps the value.
    return QDateTime(QDate::fromJulianDay(row.julianDay), QTime::fromMSecsSinceStartOfDay(int(row.msecsOfDay)),
                     (ref.m_flags & StampUtc) ? Qt::UTC : Qt::LocalTime);
}

} // namespace client
