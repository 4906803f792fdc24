#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace client {

// One row of a recording list: a recorded protocol line of one lift with its
// stamp, and the extra texts that a converted controller recording carries or
// that are decoded from the line.
struct TRecordRow
{
    QString RecTs;        // the stamp as text, "dd.mm.yy hh:mm:ss.zzz"
    QDateTime RecTsValue; // the stamp as read from the database; invalid for rows of a file
    int Lli = 0;
    QString RecTxt;
    QString RecExt;  // data value of REC_EXT (rows of a converted controller recording)
    QString RecExt2; // data value of REC_EXT2
    // Decoded from RecTxt when the row is added.
    QString CalcExt;
    QString CalcExt2;
    QString CalcExt3;
};

// A recording list held in memory: the rows of the database's recording list, of a
// loaded recording text file, or a filtered copy of either. REC_EXT and REC_EXT2
// are either data (as loaded) or decoded from REC_TXT; REC_EXT3, where the table
// has it, is always decoded.
class TRecordTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Field { REC_TS, LLI, REC_TXT, REC_EXT, REC_EXT2, REC_EXT3 };
    using TRecordFilter = std::function<bool(const TRecordTable& Table, int Row)>;
    // Called after every so many rows while a long load runs.
    using TFetchProgress = std::function<void(int Fetched)>;

    TRecordTable(bool HasExt3, bool ExtCalculated, QObject* parent = nullptr);

    static QString FieldName(int Field);
    // -1 for a name the table does not know; names ignore case.
    static int FieldIndex(const QString& Name);
    static QString TimestampText(const QDateTime& Time);

    bool HasExt3() const { return m_hasExt3; }
    bool ExtCalculated() const { return m_extCalculated; }
    void SetExtCalculated(bool On);

    int RecordCount() const { return int(m_rows.size()); }
    const TRecordRow& Row(int Row) const { return m_rows.at(Row); }
    // The text of a field as the grids show it and the filters test it; '' for a
    // field the table lacks.
    QString FieldText(int Row, int Field) const;
    QString FieldText(int Row, const QString& Name) const;

    void Clear();
    // Fills the decoded fields of Row.
    void Append(TRecordRow Row);
    void Append(QList<TRecordRow> Rows);

    // The largest recording text file taken: far beyond a day's rows of a campus,
    // and still within what the table can hold in memory.
    static constexpr qint64 MaxFileSize = 256 * 1024 * 1024;

    // Replaces the rows by those of a recording text file: one row per line, fields
    // in double quotes separated by commas, in the order REC_TS, LLI, REC_TXT,
    // REC_EXT, REC_EXT2 (missing fields stay empty, a comma behind the last field
    // is allowed). Windows-1252 text. Only a regular file up to MaxFileSize is
    // read. On failure the rows stay as they were and error says why, with the
    // line of a refused row.
    bool LoadFromFile(const QString& FileName, QString* error = nullptr);
    // Empties the table and loads every row of Source that Source's record filter
    // accepts.
    void LoadAcceptedRows(const TRecordTable& Source);

    // The record filter applies while Filtered is on.
    void SetOnFilterRecord(TRecordFilter Filter) { m_filter = std::move(Filter); }
    void SetFiltered(bool On) { m_filtered = On; }
    bool Filtered() const { return m_filtered; }
    bool Accepts(int Row) const;

    // Column captions and display widths (in characters) of the grids.
    void SetFieldLabel(int Field, const QString& Label, int Width);
    int FieldWidth(int Field) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    void appendRows(QList<TRecordRow> rows);

private:
    void calculate(TRecordRow& row) const;

    bool m_hasExt3;
    bool m_extCalculated;
    bool m_filtered = false;
    TRecordFilter m_filter;
    QList<TRecordRow> m_rows;
    QStringList m_labels;
    QList<int> m_widths;
};

} // namespace client
