/*
 * Turns Windows-1252 comma-separated text into a header and rows. parse() decodes the bytes,
 * splits them into lines and skips marker lines, definition blocks, blank lines and a bare number
 * right after a marker; the first readable line becomes the header and each later one a row,
 * stored with its line number. column() maps a name to an index, and text(), integer() and
 * boolean() all read through field(), so a missing row, column or field reads as empty text.
 */
#include "shared/CsvTable.h"

#include "shared/Win1252.h"

namespace {

// Splits one line into its fields; nothing when a quote is left open.
std::optional<QStringList> splitLine(QStringView line)
{
    QStringList fields;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (quoted) {
            if (ch != QLatin1Char('"')) {
                current += ch;
            } else if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                current += ch;
                ++i;
            } else {
                quoted = false;
            }
        } else if (ch == QLatin1Char('"')) {
            // A quote opens quoting anywhere in a field, not only at its start, so x"y,z" reads as
            // the single field xy,z.
            quoted = true;
        } else if (ch == QLatin1Char(',')) {
            fields.append(current);
            current.clear();
        } else {
            current += ch;
        }
    }
    if (quoted)
        return std::nullopt;
    // The last field is always appended, so "a," gives two fields, the second empty.
    fields.append(current);
    return fields;
}

bool isMarker(QStringView line)
{
    // At least four characters, so "@@" or "@@@" is not a marker: its two ends would overlap.
    return line.size() >= 4 && line.startsWith(u"@@") && line.endsWith(u"@@");
}

bool isBareNumber(QStringView line)
{
    // Digits and dots only, so a version such as 2.1.0 counts; an empty line does not.
    if (line.isEmpty())
        return false;
    for (const QChar ch : line) {
        if (!ch.isDigit() && ch != QLatin1Char('.'))
            return false;
    }
    return true;
}

} // namespace

CsvTable CsvTable::parse(QByteArrayView bytes)
{
    CsvTable table;
    const QString text = Win1252::toUnicode(bytes);
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool inBlock = false;
    bool afterMarker = false;
    bool haveHeader = false;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QStringView line = QStringView(lines[n]);
        // Lines of a CR LF file keep their CR after splitting on LF.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (isMarker(trimmed)) {
            // "@@TABLEDEF START@@" to "@@TABLEDEF END@@" hold definitions; a
            // lone marker such as "@@VERSION@@" may carry its value on the next line.
            if (trimmed.endsWith(u" START@@", Qt::CaseInsensitive))
                inBlock = true;
            else if (trimmed.endsWith(u" END@@", Qt::CaseInsensitive))
                inBlock = false;
            afterMarker = true;
            continue;
        }
        // Only the line directly after a marker counts; a blank line between them ends that, since
        // afterMarker is cleared before the blank line is skipped.
        const bool followsMarker = afterMarker;
        afterMarker = false;
        if (inBlock || trimmed.isEmpty() || (!haveHeader && followsMarker && isBareNumber(trimmed)))
            continue;
        // One-based, counting every line of the file, skipped ones included.
        const int lineNumber = int(n) + 1;
        const std::optional<QStringList> fields = splitLine(line);
        if (!fields) {
            table.m_warnings.append(
                QStringLiteral("line %1: a quote is not closed; the line is skipped").arg(lineNumber));
            continue;
        }
        if (!haveHeader) {
            // Header names are trimmed; row fields keep their blanks.
            for (const QString& name : *fields)
                table.m_header.append(name.trimmed());
            haveHeader = true;
            continue;
        }
        table.m_rows.append(*fields);
        // m_rows and m_lines grow together, index for index, which lineOf() relies on.
        table.m_lines.append(lineNumber);
    }
    if (!haveHeader)
        table.m_warnings.append(QStringLiteral("no header line"));
    return table;
}

int CsvTable::column(QStringView name) const
{
    for (int i = 0; i < m_header.size(); ++i) {
        if (QStringView(m_header[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString CsvTable::field(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0)
        return QString();
    // value() gives an empty string for a column beyond the row's fields, so a short row reads as
    // empty there.
    return m_rows[row].value(column);
}

QString CsvTable::text(int row, int column, int size) const
{
    // qMax keeps a negative size from reaching left(); a size of 3 on "abcdef" gives "abc".
    return field(row, column).left(qMax(0, size));
}

std::optional<qint64> CsvTable::integer(int row, int column) const
{
    bool ok = false;
    // Decimal only after trimming: " 42 " gives 42, while "12.0" or "" give nothing.
    const qint64 value = field(row, column).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool CsvTable::boolean(int row, int column) const
{
    // Exact and case-sensitive after trimming, so "wahr" or "Falsch" read false.
    return field(row, column).trimmed() == QLatin1String("Wahr");
}
