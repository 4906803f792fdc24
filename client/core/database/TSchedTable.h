#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace client {

class DatabaseTrace;

// The schedules of one type (SCHED rows of one SCHEDTYP) as an editable table: rows
// are read ordered by ID; an edited or new row stays in the table until it is
// posted (written by its ID) or cancelled. EXE_SDAY is calculated from EXE_DAY.
class TSchedTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class RowState { Browse, Edit, Insert };
    using TDayText = std::function<QString(int DayMask)>;

    // SchedTyp 2: action item schedules; 1: action variable schedules.
    TSchedTable(int SchedTyp, QObject* parent = nullptr);

    int SchedTyp() const { return m_schedTyp; }
    // The statement that reads the rows, as two lines.
    QString SelectSql() const;
    // Selected columns (upper case) and then EXE_SDAY.
    const QStringList& FieldNames() const { return m_fields; }
    int FieldIndex(const QString& Name) const;
    // The columns the editor grid shows, in order.
    const QStringList& VisibleFields() const { return m_visible; }
    // The columns shown as a check box holding 1/0.
    bool IsCheckField(const QString& Name) const;

    void SetConnectionName(const QString& Name) { m_connectionName = Name; }
    // Where the statements are recorded; none by default.
    void SetTrace(DatabaseTrace* Trace) { m_trace = Trace; }
    void SetDayText(TDayText DayText);
    void SetLabels(const QHash<QString, QString>& Labels);
    QString Label(const QString& Field) const { return m_labels.value(Field.toUpper(), Field.toUpper()); }

    bool Open(QString* error = nullptr);
    // Drops pending edits and the rows.
    void Close();
    bool IsOpen() const { return m_open; }
    // Reads the rows again; pending edits are dropped.
    bool Refresh(QString* error = nullptr);

    int RecordCount() const { return int(m_rows.size()); }
    QVariant Value(int Row, const QString& Field) const;
    // Puts the row into edit mode when it is browsed. False for an unknown field
    // and for those the editor never changes: EXE_SDAY, ID, SCHEDTYP and the
    // server's stamps TS_LAST and EXE_TS.
    bool SetValue(int Row, const QString& Field, const QVariant& Value);
    RowState State(int Row) const;

    // Appends a new row with the defaults of its type and an ID from SCHEDID_GEN;
    // -1 when no ID could be drawn.
    int Insert(QString* error = nullptr);
    // Writes an edited or new row; a browsed row needs nothing. Only the
    // columns the editor changes are written, never the server's stamps.
    bool Post(int Row, QString* error = nullptr);
    // Undoes the edits of the row; a new row goes.
    void Cancel(int Row);
    // Deletes the row at once (the editor has asked before).
    bool Delete(int Row, QString* error = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        QList<QVariant> values; // one per selected column
        QList<QVariant> saved;  // the values before an edit
        RowState state = RowState::Browse;
    };

    QStringList dataFields() const; // the selected columns without EXE_SDAY
    bool isEditable(const QString& Field) const;
    QString dayText(const Row& row) const;
    bool readRows(QString* error);

    int m_schedTyp;
    QStringList m_fields;
    QStringList m_visible;
    QStringList m_checkFields;
    QString m_connectionName;
    DatabaseTrace* m_trace = nullptr;
    TDayText m_dayText;
    QHash<QString, QString> m_labels;
    QList<Row> m_rows;
    bool m_open = false;
};

} // namespace client
