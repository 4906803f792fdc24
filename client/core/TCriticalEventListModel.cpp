/*
 * A flat table model of critical events, newest first. InsertTop puts each row at the top, and
 * when the list grows past MaxRows a single queued trim cuts it back to the newest MaxRows.
 * RemoveArrivedBefore ages rows out by arrival time, Clear empties the list, and data and
 * headerData give each column its text.
 */
#include "client/core/TCriticalEventListModel.h"

#include <QLoggingCategory>

namespace client {

namespace {

Q_LOGGING_CATEGORY(lcCriticalEvents, "client.events")

} // namespace

TCriticalEventListModel::TCriticalEventListModel(QObject* parent) : QAbstractTableModel(parent) {}

void TCriticalEventListModel::InsertTop(const TCriticalEventRow& Row)
{
    beginInsertRows(QModelIndex(), 0, 0);
    m_rows.prepend(Row);
    endInsertRows();
    // A flood brings many lines in one pass: they are trimmed together, not one by one.
    if (m_rows.size() > MaxRows && !m_trimQueued) {
        // The flag stays set until the trim runs, so further inserts in the same pass queue no
        // second call.
        m_trimQueued = true;
        QMetaObject::invokeMethod(this, &TCriticalEventListModel::trimToNewest, Qt::QueuedConnection);
    }
}

void TCriticalEventListModel::trimToNewest()
{
    // Cleared first so that the next overflow can queue a trim again. With MaxRows + 3 rows,
    // dropped is 3 and the last three rows, the oldest, go.
    m_trimQueued = false;
    const int dropped = int(m_rows.size()) - MaxRows;
    if (dropped <= 0)
        return;
    beginRemoveRows(QModelIndex(), MaxRows, int(m_rows.size()) - 1);
    m_rows.resize(MaxRows);
    endRemoveRows();
    qCWarning(lcCriticalEvents).noquote()
        << QStringLiteral("%1 of the oldest critical events dropped: the list keeps the newest %2")
               .arg(dropped)
               .arg(MaxRows);
}

int TCriticalEventListModel::RemoveArrivedBefore(const QDateTime& Limit)
{
    int removed = 0;
    // Walks from the bottom so that removeAt does not shift the rows still to be checked; each row
    // gets its own remove notification.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (m_rows[i].ArrivalTime >= Limit)
            continue;
        beginRemoveRows(QModelIndex(), i, i);
        m_rows.removeAt(i);
        endRemoveRows();
        ++removed;
    }
    return removed;
}

void TCriticalEventListModel::Clear()
{
    // An empty list skips the reset, so views are not reset for nothing.
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QString TCriticalEventListModel::EventText(const TCriticalEventRow& Row)
{
    // Ids below FirstUnnumberedId get their number appended: text "Door" with id 12 shows as "Door
    // [12]" when 12 is below that limit.
    if (Row.EventId < FirstUnnumberedId)
        return Row.Text + QStringLiteral(" [") + QString::number(Row.EventId) + QLatin1Char(']');
    return Row.Text;
}

int TCriticalEventListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TCriticalEventListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TCriticalEventListModel::data(const QModelIndex& index, int role) const
{
    // Below a narrow tree the columns cut names and texts short: the tooltip holds them whole.
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const TCriticalEventRow& row = m_rows[index.row()];
    switch (index.column()) {
    case TimeColumn:
        // A time the line gave out of range reads as midnight, the zero time.
        return row.EventTime.isValid() ? row.EventTime.time().toString(QStringLiteral("hh:mm:ss"))
                                       : QStringLiteral("00:00:00");
    case LiftColumn:
        return row.LiftName;
    case EventColumn:
        return EventText(row);
    default:
        // The ErrNum column, and any column not named above, falls here and shows empty text.
        return QString();
    }
}

QVariant TCriticalEventListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case TimeColumn:
        return tr("Time");
    case LiftColumn:
        return tr("Lift");
    case ErrNumColumn:
        return tr("ErrNum");
    default:
        // Every section not named above, the event column included, is headed "Critical Event".
        return tr("Critical Event");
    }
}

} // namespace client
