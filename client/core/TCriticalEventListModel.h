#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QString>

namespace client {

// A recent critical event of a lift.
struct TCriticalEventRow
{
    int Lli = 0;
    QString LiftName;
    int EventId = 0;
    QString Text;
    // The controller's time of the event; invalid when the line's time was out of range.
    QDateTime EventTime;
    // When the line arrived: what the automatic removal goes by.
    QDateTime ArrivalTime;
};

// The recent critical events, newest at the top; columns "Time", "Lift",
// "ErrNum" (kept empty) and "Critical Event". The list keeps the newest
// MaxRows: the rows beyond go as one batch once the events that came together
// are in, and the log says how many went.
class TCriticalEventListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { TimeColumn, LiftColumn, ErrNumColumn, EventColumn, ColumnCount };
    // Event ids from this one on are shown without their number.
    static constexpr int FirstUnnumberedId = 999;
    // A server that keeps sending events must not fill the memory; the age
    // limit may be off, so the list has a bound of its own.
    static constexpr int MaxRows = 10000;

    explicit TCriticalEventListModel(QObject* parent = nullptr);

    const QList<TCriticalEventRow>& Rows() const { return m_rows; }
    void InsertTop(const TCriticalEventRow& Row);
    // Removes every row that arrived before Limit; returns how many went.
    int RemoveArrivedBefore(const QDateTime& Limit);
    void Clear();

    // The text of the "Critical Event" column.
    static QString EventText(const TCriticalEventRow& Row);

    // --- QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Drops the rows beyond MaxRows, the oldest, in one go.
    void trimToNewest();

    QList<TCriticalEventRow> m_rows;
    bool m_trimQueued = false;
};

} // namespace client
