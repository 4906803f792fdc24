/*
 * The model keeps the current failures in one list, one row per (Lli, Key), and finds a row by a
 * linear search. Store either updates a row in place or appends it, while Remove and Clear take
 * rows away, each change wrapped in the notifications that views rely on. data answers with the
 * lift name or the failure text and draws every cell in bold white on red, with the set icon in
 * the lift column only.
 */
#include "client/forms/alarms/TFailureListModel.h"

#include <QColor>
#include <QFont>

namespace client {

TFailureListModel::TFailureListModel(QObject* parent) : QAbstractTableModel(parent) {}

int TFailureListModel::FindFailureRow(int Lli, int Key) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].Lli == Lli && m_rows[i].Key == Key)
            return i;
    }
    return -1;
}

int TFailureListModel::Store(const TFailureRow& Row)
{
    const int found = FindFailureRow(Row.Lli, Row.Key);
    if (found >= 0) {
        // The row keeps its index, so a view keeps its place; both columns are reported changed.
        m_rows[found] = Row;
        emit dataChanged(index(found, 0), index(found, ColumnCount - 1));
        return found;
    }
    const int row = int(m_rows.size());
    // The insert must be announced before the append and closed after it, or views read a row
    // count that does not match.
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(Row);
    endInsertRows();
    return row;
}

void TFailureListModel::Remove(int Lli, int Key)
{
    const int found = FindFailureRow(Lli, Key);
    if (found < 0)
        return;
    beginRemoveRows(QModelIndex(), found, found);
    m_rows.removeAt(found);
    endRemoveRows();
}

void TFailureListModel::Clear()
{
    // An empty model skips the reset, so views are not reset for nothing.
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int TFailureListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TFailureListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TFailureListModel::data(const QModelIndex& index, int role) const
{
    // An index from a stale view may point past the end; it gets an empty answer.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const TFailureRow& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Below a narrow tree the columns cut names and texts short.
        return index.column() == LiftColumn ? row.LiftName : row.Text;
    case Qt::DecorationRole:
        // Without a set icon, no cell shows a picture.
        return index.column() == LiftColumn && !m_image.isNull() ? QVariant(m_image) : QVariant();
    case Qt::BackgroundRole:
        return QColor(Qt::red);
    case Qt::ForegroundRole:
        // Black on pure red is hard to read from across a control room.
        return QColor(Qt::white);
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    default:
        return {};
    }
}

QVariant TFailureListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Every section other than LiftColumn is titled "Failure".
    return section == LiftColumn ? tr("Lift") : tr("Failure");
}

} // namespace client
