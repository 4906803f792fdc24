#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QString>

namespace client {

// A current failure of a lift, an escalator or a signal variable.
struct TFailureRow
{
    // The lift of the row: an escalator's id, a signal variable's lift.
    int Lli = 0;
    QString LiftName;
    // A lift row's failure status (status and $1F); 0 for the others.
    int Status = 0;
    QString Text;
    // -1 for lift and escalator rows; the signal index 0..15 for variable rows.
    int Key = -1;
    // A variable row has raised its alarm once: its later updates force no notice.
    bool Shown = false;
};

// The current failures: one row per (Lli, Key), columns "Lift" and "Failure",
// every cell on red.
class TFailureListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { LiftColumn, FailureColumn, ColumnCount };

    explicit TFailureListModel(QObject* parent = nullptr);

    // The picture of the "Lift" column.
    void SetImage(const QIcon& Image) { m_image = Image; }

    const QList<TFailureRow>& Rows() const { return m_rows; }
    bool IsEmpty() const { return m_rows.isEmpty(); }
    // The index of the first row with both values; -1 when there is none.
    int FindFailureRow(int Lli, int Key) const;
    // Replaces the row (Lli, Key) or adds it at the end; returns its index.
    int Store(const TFailureRow& Row);
    // Removes the row (Lli, Key) when present.
    void Remove(int Lli, int Key);
    void Clear();

    // --- QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<TFailureRow> m_rows;
    QIcon m_image;
};

} // namespace client
