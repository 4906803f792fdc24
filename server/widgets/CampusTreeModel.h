#pragma once

#include <functional>

#include <QAbstractItemModel>
#include <QIcon>
#include <QPointer>

#include "server/campus/TCampusScan.h"

namespace server {

struct CampusNode;

// The campus tree of the server window: one row per campus node, the fifteen
// columns of the tree. The campus owns the nodes; the model follows its
// structure changes with a reset and refreshes the values on request
// (the window's one-second timer) without rebuilding.
class CampusTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    static constexpr int ColumnCount = 15;

    explicit CampusTreeModel(QObject* parent = nullptr);

    // nullptr: an empty tree
    void setCampus(TCampusScan* campus);
    TCampusScan* campus() const { return m_campus; }
    // Whether "use emergency-call detection" is on (colours of the last column).
    void setEmergencyDetection(std::function<bool()> on) { m_emergencyDetection = std::move(on); }

    // The node of a row, nullptr for none.
    CampusNode* node(const QModelIndex& index) const;
    QModelIndex indexOf(const CampusNode* node, int column = 0) const;
    // Every value of every row again.
    void refresh();

    // Column texts and icon indexes, as the tree shows them.
    static QString text(const CampusNode& node, int column);
    static int imageIndex(const CampusNode& node, int column); // -1: none
    static QIcon image(int index, int column = 9);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void refreshChildren(const QModelIndex& parent);
    int rowOf(const CampusNode* node) const;

    QPointer<TCampusScan> m_campus;
    std::function<bool()> m_emergencyDetection;
};

} // namespace server
