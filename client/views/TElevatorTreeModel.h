#pragma once

#include <memory>
#include <vector>

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QList>

#include "client/views/TTreeNodeData.h"

namespace client {

// The nodes of the project tree with their records, one column. A node may be
// hidden: it stays in the model (lookups still find it) and the view hides its
// row. Every node can be dragged; only a custom view's text can be edited, and
// an edit does not change the record: it is handed on (customViewRenamed) to
// whoever renames views.
class TElevatorTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit TElevatorTreeModel(QObject* parent = nullptr);
    ~TElevatorTreeModel() override;

    // Appends a node with an empty record of that kind; a null parent adds a
    // top-level node. Parent must be a node of this model.
    TTreeNodeData* AddNode(TTreeNodeData* Parent, TNodeKind Kind, bool Visible = true);
    // Removes a node with everything below it; its records are gone afterwards.
    void RemoveNode(TTreeNodeData* Node);
    void Clear();
    bool IsEmpty() const;

    // Null for a top-level node, and for a record not of this model.
    TTreeNodeData* NodeParent(const TTreeNodeData* Node) const;
    // A null node gives the top-level nodes.
    QList<TTreeNodeData*> NodeChildren(const TTreeNodeData* Node) const;
    // Every node, depth first in tree order, hidden ones too.
    QList<TTreeNodeData*> AllNodes() const;
    bool IsVisible(const TTreeNodeData* Node) const;
    void SetVisible(TTreeNodeData* Node, bool Visible);
    // Tells the views that a node's record was changed from outside.
    void NodeChanged(TTreeNodeData* Node);

    QModelIndex IndexOf(const TTreeNodeData* Node) const;
    TTreeNodeData* NodeAt(const QModelIndex& Index) const;

    // The text a node shows: the name of its record, a folder's text.
    static QString NodeText(const TTreeNodeData* Node);
    // The image of a node's kind in the tree's image list; -1 for none.
    static int ImageIndex(const TTreeNodeData* Node);
    // The tree's image list, by ImageIndex; without it no node has an image.
    void SetImages(const QList<QIcon>& Images);

    // --- QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

signals:
    void visibilityChanged(const QModelIndex& index, bool visible);
    void customViewRenamed(client::TTreeNodeData* node, const QString& text);

private:
    struct Item
    {
        std::unique_ptr<TTreeNodeData> data;
        Item* parent = nullptr;
        std::vector<std::unique_ptr<Item>> children;
        bool visible = true;
    };

    Item* itemOf(const TTreeNodeData* node) const;
    Item* itemAt(const QModelIndex& index) const;
    int rowOf(const Item* item) const;
    static void collect(const Item& item, QList<TTreeNodeData*>& nodes);
    void forget(const Item& item);

    Item m_root;
    QHash<const TTreeNodeData*, Item*> m_items;
    QList<QIcon> m_images;
};

} // namespace client
