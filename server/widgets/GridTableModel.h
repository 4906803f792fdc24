#pragma once

#include <functional>

#include <QSet>
#include <QSqlRelationalTableModel>

namespace server {

// A table of the database page: integer columns shown as check boxes
// (1 on, 0 off), read-only columns, and a way to give a new row its key.
class GridTableModel : public QSqlRelationalTableModel
{
    Q_OBJECT
public:
    GridTableModel(QObject* parent, const QSqlDatabase& db);

    void setCheckColumns(const QSet<int>& columns) { m_checkColumns = columns; }
    void setReadOnlyColumns(const QSet<int>& columns) { m_readOnlyColumns = columns; }
    // Values for a new row (e.g. its ID from a generator).
    void setPrimeInsert(std::function<void(QSqlRecord& record)> prime) { m_prime = std::move(prime); }
    // Whether rows may be added and deleted.
    void setInsertDelete(bool allowed) { m_insertDelete = allowed; }
    bool insertDelete() const { return m_insertDelete; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QSet<int> m_checkColumns;
    QSet<int> m_readOnlyColumns;
    std::function<void(QSqlRecord&)> m_prime;
    bool m_insertDelete = true;
};

} // namespace server
