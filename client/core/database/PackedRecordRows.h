#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace client {

// The texts of recording rows packed one behind the other into a single byte
// block that only grows: per row the lengths of its four texts as 7-bit groups,
// the database stamp where there is one, then the texts. A row of a recording
// text file keeps the file's Windows-1252 bytes (one byte a character, whatever
// they hold); a row handed over as text is kept as UTF-8, so nothing is lost.
// A string object per text would cost its header and heap block on every row,
// several times the text itself on a file of millions of short rows; here the
// block is one allocation that the system takes back as a whole when it goes.
// Rows are reached through a Ref, which also carries the lift id; several
// tables may share one block, each with the refs of the rows it holds.
class PackedRecordRows
{
public:
    // The texts of a row, in their stored order.
    enum Text { RecTs, RecTxt, RecExt, RecExt2, TextCount };

    class Ref
    {
    public:
        int lli() const { return m_lli; }

    private:
        friend class PackedRecordRows;
        quint32 m_offsetLow = 0;
        quint16 m_offsetHigh = 0;
        quint16 m_flags = 0;
        qint32 m_lli = 0;
    };

    // A row from a recording text file: its fields as the file's bytes.
    Ref appendBytes(QByteArrayView recTs, QByteArrayView recTxt, QByteArrayView recExt, QByteArrayView recExt2,
                    int lli);
    // A row handed over as text; Stamp is the database's value of REC_TS (invalid for none).
    Ref append(QStringView recTs, const QDateTime& stamp, int lli, QStringView recTxt, QStringView recExt,
               QStringView recExt2);

    QString text(const Ref& ref, Text which) const;
    bool textEquals(const Ref& ref, Text which, QStringView value) const;
    // Invalid for a row without a database stamp.
    QDateTime stamp(const Ref& ref) const;

    void reserve(qsizetype bytes) { m_block.reserve(bytes); }
    // Hands back what the block reserved beyond its rows.
    void squeeze() { m_block.squeeze(); }

private:
    enum Flag : quint16 { Utf8 = 1, HasStamp = 2, StampUtc = 4 };
    struct Layout
    {
        const char* text[TextCount];
        qsizetype length[TextCount];
        qint64 julianDay = 0;
        qint64 msecsOfDay = 0;
    };

    Ref startRow(quint16 flags, int lli);
    // Puts value as 7-bit groups at out; the bytes taken.
    static int putNumber(quint64 value, char* out);
    Layout layout(const Ref& ref) const;

    QByteArray m_block;
};

} // namespace client

Q_DECLARE_TYPEINFO(client::PackedRecordRows::Ref, Q_PRIMITIVE_TYPE);
