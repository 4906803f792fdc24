#pragma once

#include <functional>
#include <memory>

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "client/core/database/PackedRecordRows.h"

namespace client {

// One row of a recording list: a recorded protocol line of one lift with its
// stamp, and the extra texts that a converted controller recording carries.
struct TRecordRow
{
    QString RecTs;        // the stamp as text, "dd.mm.yy hh:mm:ss.zzz"
    QDateTime RecTsValue; // the stamp as read from the database; invalid for rows of a file
    int Lli = 0;
    QString RecTxt;
    QString RecExt;  // data value of REC_EXT (rows of a converted controller recording)
    QString RecExt2; // data value of REC_EXT2
};

// A recording list held in memory: the rows of the database's recording list, of a
// loaded recording text file, or a filtered copy of either. REC_EXT and REC_EXT2
// are either data (as loaded) or decoded from REC_TXT when asked for; REC_EXT3,
// where the table has it, is always decoded. The rows are packed (see
// PackedRecordRows); a filtered copy shares the texts of its source.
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

    int RecordCount() const { return int(m_refs.size()); }
    // The stored fields of a row.
    TRecordRow Row(int Row) const;
    int Lli(int Row) const { return m_refs.at(Row).lli(); }
    // The stamp as read from the database; invalid for rows of a file.
    QDateTime TimestampValue(int Row) const;
    // The text of a field as the grids show it and the filters test it; '' for a
    // field the table lacks.
    QString FieldText(int Row, int Field) const;
    QString FieldText(int Row, const QString& Name) const;
    // The first row from From on whose REC_TS and REC_TXT are these; -1 for none.
    int FindRow(const QString& RecTs, const QString& RecTxt, int From = 0) const;

    void Clear();
    void Append(TRecordRow Row);
    void Append(QList<TRecordRow> Rows);

    // The largest recording text file taken: far beyond a day's rows of a campus,
    // and still within what the table can hold in memory.
    static constexpr qint64 MaxFileSize = 256 * 1024 * 1024;
    // The most rows taken from one file. "Save to File" writes at least 32 bytes
    // a row (an empty text), so a saved file within MaxFileSize has no more;
    // a file of shorter rows would make the rows cost more than their bytes.
    static constexpr int MaxFileRows = 8 * 1024 * 1024;

    // Replaces the rows by those of a recording text file: one row per line, fields
    // in double quotes separated by commas, in the order REC_TS, LLI, REC_TXT,
    // REC_EXT, REC_EXT2 (missing fields stay empty, a comma behind the last field
    // is allowed). Windows-1252 text. Only a regular file up to MaxFileSize with
    // up to MaxFileRows rows is read. On failure the rows stay as they were and
    // error says why, with the line of a refused row.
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
    QString storedText(int row, PackedRecordRows::Text which) const;
    // Drops the rows without the model's signals.
    void releaseRows();
    // Adds the rows refs point at in store; rows held before must lie in the same store.
    void addRows(std::shared_ptr<PackedRecordRows> store, QList<PackedRecordRows::Ref> refs);

    bool m_hasExt3;
    bool m_extCalculated;
    bool m_filtered = false;
    TRecordFilter m_filter;
    std::shared_ptr<PackedRecordRows> m_store;
    QList<PackedRecordRows::Ref> m_refs;
    QStringList m_labels;
    QList<int> m_widths;
};

} // namespace client
