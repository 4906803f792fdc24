/*
 * Adds check-box and read-only column handling to a relational SQL table model. For the configured
 * check columns the stored integer is exposed only through the check-state role, and check states
 * are written back as 1 or 0. The primeInsert signal is forwarded to an optional callback so that
 * a new row can get its starting values.
 */
#include "server/widgets/GridTableModel.h"

#include <QSqlRecord>

namespace server {

GridTableModel::GridTableModel(QObject* parent, const QSqlDatabase& db) : QSqlRelationalTableModel(parent, db)
{
    // The callback runs when the base model prepares a new row's record. If no callback is set,
    // the record stays as the base model built it.
    connect(this, &QSqlTableModel::primeInsert, this, [this](int, QSqlRecord& record) {
        if (m_prime)
            m_prime(record);
    });
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const
{
    if (m_checkColumns.contains(index.column())) {
        // Only a stored 1 reads as checked. Null, 0, 2 or any other value reads as unchecked.
        if (role == Qt::CheckStateRole)
            return QSqlRelationalTableModel::data(index, Qt::DisplayRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        // Hiding the text keeps a check column from showing its raw 0 or 1 next to the box.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return {};
    }
    return QSqlRelationalTableModel::data(index, role);
}

bool GridTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (m_checkColumns.contains(index.column()) && role == Qt::CheckStateRole)
        return QSqlRelationalTableModel::setData(index, value.toInt() == Qt::Checked ? 1 : 0, Qt::EditRole);
    return QSqlRelationalTableModel::setData(index, value, role);
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QSqlRelationalTableModel::flags(index);
    if (m_readOnlyColumns.contains(index.column()))
        flags &= ~Qt::ItemIsEditable;
    // A check column stays editable for the model's own setData; the views
    // open no editor on it.
    if (m_checkColumns.contains(index.column()))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

} // namespace server
