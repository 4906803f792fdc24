/*
 * Keeps the SCHED rows of one SCHEDTYP as a flat Qt table model whose columns are m_fields: the
 * selected columns, read by position, plus the calculated EXE_SDAY at the end. Each Row holds one
 * value per selected column and, while edited, a copy of the values it was read with. SetValue,
 * Insert and Cancel work only on memory. Post and Delete write to the database through the
 * connection named by SetConnectionName, which must already be open. Refresh, and Open on a closed
 * table, replace all rows in one model reset.
 */
#include "client/core/database/TSchedTable.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "client/core/database/DatabaseTrace.h"
#include "client/core/database/TEleDB.h"

namespace client {

namespace {

// EXE_SDAY is not a SCHED column: it stays last in m_fields, has no slot in Row::values, and Value
// builds its text from EXE_DAY.
const QString DaysField = QStringLiteral("EXE_SDAY");
const QString IdField = QStringLiteral("ID");
const QString TypeField = QStringLiteral("SCHEDTYP");

// The server stamps these when it runs a row; a save must never put back the
// values read before, or a row run meanwhile would run again the same day.
bool isServerStamp(const QString& Field)
{
    return Field == QLatin1String("TS_LAST") || Field == QLatin1String("EXE_TS");
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

TSchedTable::TSchedTable(int SchedTyp, QObject* parent) : QAbstractTableModel(parent), m_schedTyp(SchedTyp)
{
    if (m_schedTyp == 2) {
        // Both lists are in the order of the SELECT, since readRows stores query.value(i) at
        // position i and FieldIndex then finds a value by that same position.
        m_fields = QStringList{"ID",       "ISACTIV", "SCHEDTYP", "NAME",   "ACT_ID", "PARAM",
                               "LLI_LIST", "EXE_DAY", "EXE_TIME", "EXE_TS", "TS_LAST"};
        m_visible = QStringList{"ISACTIV", "NAME", "ACT_ID", "EXE_SDAY", "EXE_TIME", "TS_LAST"};
        m_checkFields = QStringList{"ISACTIV"};
    } else {
        m_fields = QStringList{"ID",      "ISACTIV", "NAME",     "SCHEDTYP", "ACT_ID",
                               "V_VALUE", "EXE_DAY", "EXE_TIME", "EXE_TS",   "TS_LAST"};
        m_visible = QStringList{"ISACTIV", "NAME", "ACT_ID", "V_VALUE", "EXE_SDAY", "EXE_TIME", "TS_LAST"};
        m_checkFields = QStringList{"ISACTIV", "V_VALUE"};
    }
    // Appended last so that dataFields can drop it by cutting off the final entry.
    m_fields.append(DaysField);
    // English day names until SetDayText sets other texts; a null EXE_DAY reaches this as mask 0.
    m_dayText = [](int mask) { return TEleDB::DayMaskToText(mask, TEleDB::EnglishDayNames); };
}

// For type 1 this gives "SELECT
// id,isactiv,name,schedtyp,act_id,v_value,exe_day,exe_time,exe_ts,ts_last" and then the FROM line.
QString TSchedTable::SelectSql() const
{
    // The type goes in as a parameter like every other value.
    return QStringLiteral("SELECT ") + dataFields().join(QLatin1Char(',')).toLower() +
           QStringLiteral("\nFROM SCHED WHERE schedtyp=? ORDER BY id");
}

QStringList TSchedTable::dataFields() const
{
    return m_fields.mid(0, m_fields.size() - 1);
}

bool TSchedTable::isEditable(const QString& Field) const
{
    // Editable means written by Post and changeable by SetValue; ID and SCHEDTYP are set by Insert
    // and Post themselves.
    return Field != DaysField && Field != IdField && Field != TypeField && !isServerStamp(Field);
}

int TSchedTable::FieldIndex(const QString& Name) const
{
    // m_fields is upper case, so " exe_day " and "EXE_DAY" both find the EXE_DAY column; an
    // unknown name gives -1.
    return int(m_fields.indexOf(Name.trimmed().toUpper()));
}

bool TSchedTable::IsCheckField(const QString& Name) const
{
    return m_checkFields.contains(Name.trimmed().toUpper());
}

void TSchedTable::SetDayText(TDayText DayText)
{
    m_dayText = std::move(DayText);
    // Only the calculated column's text changes; with no rows there is no valid range to report.
    if (!m_rows.isEmpty()) {
        const int column = FieldIndex(DaysField);
        emit dataChanged(index(0, column), index(int(m_rows.size()) - 1, column));
    }
}

void TSchedTable::SetLabels(const QHash<QString, QString>& Labels)
{
    m_labels.clear();
    // Keys are stored upper case so Label finds them whatever case callers use.
    for (auto it = Labels.begin(); it != Labels.end(); ++it)
        m_labels.insert(it.key().toUpper(), it.value());
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

bool TSchedTable::Open(QString* error)
{
    // An open table is not read again; Refresh always reads.
    if (m_open)
        return true;
    return Refresh(error);
}

void TSchedTable::Close()
{
    beginResetModel();
    m_rows.clear();
    m_open = false;
    endResetModel();
}

bool TSchedTable::Refresh(QString* error)
{
    // Pending edits and new rows that were not posted are dropped; if the read fails the table
    // stays empty and closed.
    beginResetModel();
    m_rows.clear();
    const bool ok = readRows(error);
    m_open = ok;
    endResetModel();
    return ok;
}

bool TSchedTable::readRows(QString* error)
{
    // false: the connection is not opened here, so it must be open before Open or Refresh.
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    if (!DatabaseTrace::Exec(m_trace, query, SelectSql(), {m_schedTyp})) {
        setError(error, query.lastError().text());
        return false;
    }
    // One value per selected column; EXE_SDAY gets none.
    const int count = int(dataFields().size());
    while (query.next()) {
        Row row;
        for (int i = 0; i < count; ++i)
            row.values.append(query.value(i));
        m_rows.append(row);
    }
    return true;
}

QString TSchedTable::dayText(const Row& row) const
{
    // values.value gives a null QVariant for a missing slot, which counts as mask 0.
    const QVariant mask = row.values.value(FieldIndex(QStringLiteral("EXE_DAY")));
    return m_dayText ? m_dayText(mask.isNull() ? 0 : mask.toInt()) : QString();
}

QVariant TSchedTable::Value(int Row, const QString& Field) const
{
    if (Row < 0 || Row >= m_rows.size())
        return QVariant();
    const int field = FieldIndex(Field);
    if (field < 0)
        return QVariant();
    // Checked before indexing because values has no slot at EXE_SDAY's position.
    if (m_fields.at(field) == DaysField)
        return dayText(m_rows.at(Row));
    return m_rows.at(Row).values.at(field);
}

bool TSchedTable::SetValue(int Row, const QString& Field, const QVariant& Value)
{
    const int field = FieldIndex(Field);
    if (Row < 0 || Row >= m_rows.size() || field < 0 || !isEditable(m_fields.at(field)))
        return false;
    TSchedTable::Row& row = m_rows[Row];
    // Only the first edit of a browsed row takes the snapshot, so Cancel goes back to the values
    // as read and not to those of an earlier SetValue.
    if (row.state == RowState::Browse) {
        row.saved = row.values;
        row.state = RowState::Edit;
    }
    row.values[field] = Value;
    emit dataChanged(index(Row, 0), index(Row, columnCount() - 1));
    return true;
}

TSchedTable::RowState TSchedTable::State(int Row) const
{
    // An index outside the rows reports Browse.
    return Row >= 0 && Row < m_rows.size() ? m_rows.at(Row).state : RowState::Browse;
}

int TSchedTable::Insert(QString* error)
{
    QSqlQuery gen(QSqlDatabase::database(m_connectionName, false));
    // The ID is drawn before the row exists in SCHED; the row is only held in memory until Post
    // inserts it.
    if (!DatabaseTrace::Exec(m_trace, gen, QStringLiteral("SELECT GEN_ID(SCHEDID_GEN, 1) FROM RDB$DATABASE")) ||
        !gen.next()) {
        setError(error, gen.lastError().text());
        return -1;
    }
    Row row;
    const QStringList fields = dataFields();
    // Defaults: the drawn ID, 0 for ISACTIV, EXE_DAY, V_VALUE and ACT_ID, this table's type, and
    // null for the rest, including the server's stamps.
    for (const QString& field : fields) {
        if (field == IdField)
            row.values.append(gen.value(0).toInt());
        else if (field == QLatin1String("ISACTIV") || field == QLatin1String("EXE_DAY") ||
                 field == QLatin1String("V_VALUE") || field == QLatin1String("ACT_ID"))
            row.values.append(0);
        else if (field == QLatin1String("SCHEDTYP"))
            row.values.append(m_schedTyp);
        else
            row.values.append(QVariant());
    }
    row.state = RowState::Insert;
    const int at = int(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    m_rows.append(row);
    endInsertRows();
    return at;
}

bool TSchedTable::Post(int Row, QString* error)
{
    if (Row < 0 || Row >= m_rows.size())
        return false;
    TSchedTable::Row& row = m_rows[Row];
    // A browsed row has nothing pending, so Post succeeds without a statement.
    if (row.state == RowState::Browse)
        return true;

    const QStringList fields = dataFields();
    QStringList columns;
    QList<QVariant> values;
    // Only editable columns are bound, so the stamps read earlier are never written back.
    for (int i = 0; i < fields.size(); ++i) {
        if (!isEditable(fields.at(i)))
            continue;
        columns.append(fields.at(i));
        values.append(row.values.at(i));
    }
    const QVariant id = row.values.at(FieldIndex(IdField));

    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery query(db);
    QString sql;
    if (row.state == RowState::Insert) {
        // New rows of either type start with V_VALUE 0, also where the type does not show it.
        if (!columns.contains(QLatin1String("V_VALUE"))) {
            columns.append(QStringLiteral("V_VALUE"));
            values.append(0);
        }
        // ID and SCHEDTYP are not editable, so a new row adds them here; prepending the type first
        // and then the ID gives the column order ID, SCHEDTYP, then the rest, with values in step.
        columns.prepend(TypeField);
        values.prepend(m_schedTyp);
        columns.prepend(IdField);
        values.prepend(id);
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks.append(QStringLiteral("?"));
        sql = QStringLiteral("INSERT INTO SCHED (%1) VALUES (%2)")
                  .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    } else {
        QStringList sets;
        for (const QString& column : columns)
            sets.append(column + QStringLiteral("=?"));
        sql = QStringLiteral("UPDATE SCHED SET %1 WHERE ID=?").arg(sets.join(QLatin1Char(',')));
        // The ID goes last to match the final "?" of the WHERE clause.
        values.append(id);
    }
    db.transaction();
    const bool ok = DatabaseTrace::Exec(m_trace, query, sql, values);
    // On failure the row keeps its Edit or Insert state and its values, so it can be posted again
    // or cancelled.
    if (!ok || !db.commit()) {
        setError(error, query.lastError().text());
        qCWarning(lcClientDb) << "cannot store schedule" << id << ":" << query.lastError().text();
        db.rollback();
        return false;
    }
    row.state = RowState::Browse;
    row.saved.clear();
    return true;
}

void TSchedTable::Cancel(int Row)
{
    if (Row < 0 || Row >= m_rows.size())
        return;
    TSchedTable::Row& row = m_rows[Row];
    // A new row was never written, so cancelling removes it; a browsed row is left as it is.
    if (row.state == RowState::Insert) {
        beginRemoveRows(QModelIndex(), Row, Row);
        m_rows.removeAt(Row);
        endRemoveRows();
        return;
    }
    if (row.state == RowState::Edit) {
        row.values = row.saved;
        row.saved.clear();
        row.state = RowState::Browse;
        emit dataChanged(index(Row, 0), index(Row, columnCount() - 1));
    }
}

bool TSchedTable::Delete(int Row, QString* error)
{
    if (Row < 0 || Row >= m_rows.size())
        return false;
    // A row still in Insert state has no SCHED row, so it is only taken out of the table.
    if (m_rows.at(Row).state != RowState::Insert) {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        QSqlQuery query(db);
        db.transaction();
        const bool ok = DatabaseTrace::Exec(m_trace, query, QStringLiteral("DELETE FROM SCHED WHERE ID=?"),
                                            {m_rows.at(Row).values.at(FieldIndex(IdField))});
        if (!ok || !db.commit()) {
            setError(error, query.lastError().text());
            db.rollback();
            return false;
        }
    }
    beginRemoveRows(QModelIndex(), Row, Row);
    m_rows.removeAt(Row);
    endRemoveRows();
    return true;
}

int TSchedTable::rowCount(const QModelIndex& parent) const
{
    // A flat table: no item has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TSchedTable::columnCount(const QModelIndex& parent) const
{
    // Every field is a column, EXE_SDAY included, not only the visible ones.
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant TSchedTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_fields.size())
        return QVariant();
    const QString& field = m_fields.at(index.column());
    const QVariant value = Value(index.row(), field);
    // Check fields show a box and no text; EditRole still returns the stored 1/0.
    if (IsCheckField(field)) {
        if (role == Qt::CheckStateRole)
            return value.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return QVariant();
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return value;
    return QVariant();
}

bool TSchedTable::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() >= m_fields.size())
        return false;
    const QString& field = m_fields.at(index.column());
    // A view sends Qt::Checked (2) when ticking, which is stored as 1, and anything else as 0.
    if (role == Qt::CheckStateRole && IsCheckField(field))
        return SetValue(index.row(), field, value.toInt() == Qt::Checked ? 1 : 0);
    if (role == Qt::EditRole && !IsCheckField(field))
        return SetValue(index.row(), field, value);
    return false;
}

Qt::ItemFlags TSchedTable::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const QString& field = m_fields.at(index.column());
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // ID, SCHEDTYP, EXE_SDAY and the stamps can be selected but not changed.
    if (!isEditable(field))
        return flags;
    if (IsCheckField(field))
        return flags | Qt::ItemIsUserCheckable;
    return flags | Qt::ItemIsEditable;
}

QVariant TSchedTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    // Without a label the upper-case field name is shown.
    return Label(m_fields.at(section));
}

} // namespace client
