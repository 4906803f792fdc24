#pragma once

#include <optional>

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// A table in the comma-separated form the project files of older releases
// were written in by their in-memory table component: optional blocks of
// definitions between marker lines ("@@...@@"), then a header line with the
// column names, then one row per line. Text stands in double quotes (a quote
// inside doubled); Booleans read "Wahr" or "Falsch". Columns are found by
// their names without regard to case, so their order does not matter.
class CsvTable
{
public:
    // The text is Windows-1252. A line that cannot be read (an unclosed quote)
    // is left out and told in warnings(); the other rows stay.
    static CsvTable parse(QByteArrayView bytes);

    int rowCount() const { return int(m_rows.size()); }
    // The column of that name, -1 when the header has none.
    int column(QStringView name) const;
    // The line of the file a row came from, for messages.
    int lineOf(int row) const { return m_lines.value(row); }

    // '' for a missing column or field; text longer than Size is cut to it.
    QString text(int row, int column, int size) const;
    // Nothing for a missing column or field, or one that is no whole number.
    std::optional<qint64> integer(int row, int column) const;
    // Only "Wahr" is true.
    bool boolean(int row, int column) const;

    QStringList warnings() const { return m_warnings; }

private:
    QString field(int row, int column) const;

    QStringList m_header;
    QList<QStringList> m_rows;
    QList<int> m_lines;
    QStringList m_warnings;
};
