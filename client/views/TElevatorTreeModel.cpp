/*
 * Keeps the project tree as a hierarchy of Items, each owning its node record and its children
 * through unique_ptrs, with m_root as the hidden parent of the top-level nodes. A hash from record
 * to Item lets callers address nodes by their records; AddNode, RemoveNode and Clear keep it in
 * step with the hierarchy. Qt indexes carry the Item pointer, so index, parent and rowCount walk
 * the Items directly, while a row is found by scanning siblings. Text and images follow from a
 * node's kind and record, and a custom view's edit is only passed on by signal.
 */
#include "client/views/TElevatorTreeModel.h"

#include <QMimeData>

#include "client/views/AbstractElevatorTree.h"

namespace client {

TElevatorTreeModel::TElevatorTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

TElevatorTreeModel::~TElevatorTreeModel() = default;

TTreeNodeData* TElevatorTreeModel::AddNode(TTreeNodeData* Parent, TNodeKind Kind, bool Visible)
{
    // A null Parent means a top-level node under m_root; a record of another model has no Item,
    // and nothing is added then.
    Item* parentItem = Parent ? itemOf(Parent) : &m_root;
    Q_ASSERT(parentItem);
    if (!parentItem)
        return nullptr;
    auto item = std::make_unique<Item>();
    item->data = std::make_unique<TTreeNodeData>();
    item->data->Kind = Kind;
    item->parent = parentItem;
    item->visible = Visible;
    TTreeNodeData* node = item->data.get();
    // The node is appended, so its row is the parent's current child count: with three children it
    // gets row 3.
    const int row = int(parentItem->children.size());
    // Views must be told before the vector changes; top-level rows belong to the invalid index.
    beginInsertRows(parentItem == &m_root ? QModelIndex() : IndexOf(Parent), row, row);
    // The hash keeps a raw pointer to the Item; moving the unique_ptr into the vector leaves the
    // Item's address unchanged, so the entry stays valid.
    m_items.insert(node, item.get());
    parentItem->children.push_back(std::move(item));
    endInsertRows();
    return node;
}

// Drops the hash entries of the item and everything below it; the Items themselves die when their
// owning vector entry is erased.
void TElevatorTreeModel::forget(const Item& item)
{
    m_items.remove(item.data.get());
    for (const auto& child : item.children)
        forget(*child);
}

void TElevatorTreeModel::RemoveNode(TTreeNodeData* Node)
{
    Item* item = itemOf(Node);
    if (!item)
        return;
    Item* parentItem = item->parent;
    // The row is needed both to announce the removal and to erase the entry, so it is taken while
    // the item is still in place.
    const int row = rowOf(item);
    beginRemoveRows(parentItem == &m_root ? QModelIndex() : IndexOf(parentItem->data.get()), row, row);
    // The entries go before the erase destroys the records, so the hash never holds a freed Item.
    forget(*item);
    parentItem->children.erase(parentItem->children.begin() + row);
    endRemoveRows();
}

void TElevatorTreeModel::Clear()
{
    beginResetModel();
    // Destroying the children frees every Item and record; the hash is emptied inside the same
    // reset.
    m_root.children.clear();
    m_items.clear();
    endResetModel();
}

bool TElevatorTreeModel::IsEmpty() const
{
    return m_root.children.empty();
}

TElevatorTreeModel::Item* TElevatorTreeModel::itemOf(const TTreeNodeData* node) const
{
    return m_items.value(node, nullptr);
}

TElevatorTreeModel::Item* TElevatorTreeModel::itemAt(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Item*>(index.internalPointer()) : nullptr;
}

// Linear in the number of siblings, so IndexOf and parent cost as much; item must not be m_root,
// whose parent is null.
int TElevatorTreeModel::rowOf(const Item* item) const
{
    const auto& siblings = item->parent->children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == item)
            return int(i);
    }
    return -1;
}

TTreeNodeData* TElevatorTreeModel::NodeParent(const TTreeNodeData* Node) const
{
    const Item* item = itemOf(Node);
    // Children of m_root report no parent, so top-level nodes look parentless to callers.
    return item && item->parent != &m_root ? item->parent->data.get() : nullptr;
}

QList<TTreeNodeData*> TElevatorTreeModel::NodeChildren(const TTreeNodeData* Node) const
{
    const Item* item = Node ? itemOf(Node) : &m_root;
    QList<TTreeNodeData*> children;
    if (item) {
        for (const auto& child : item->children)
            children.append(child->data.get());
    }
    return children;
}

void TElevatorTreeModel::collect(const Item& item, QList<TTreeNodeData*>& nodes)
{
    // Each node is appended before its children, which gives depth-first tree order.
    for (const auto& child : item.children) {
        nodes.append(child->data.get());
        collect(*child, nodes);
    }
}

QList<TTreeNodeData*> TElevatorTreeModel::AllNodes() const
{
    QList<TTreeNodeData*> nodes;
    collect(m_root, nodes);
    return nodes;
}

bool TElevatorTreeModel::IsVisible(const TTreeNodeData* Node) const
{
    const Item* item = itemOf(Node);
    return item && item->visible;
}

void TElevatorTreeModel::SetVisible(TTreeNodeData* Node, bool Visible)
{
    Item* item = itemOf(Node);
    // Unknown nodes and unchanged visibility send no signal.
    if (!item || item->visible == Visible)
        return;
    item->visible = Visible;
    // Visibility is not part of data(), so views learn of it only through this signal.
    emit visibilityChanged(IndexOf(Node), Visible);
}

void TElevatorTreeModel::NodeChanged(TTreeNodeData* Node)
{
    const QModelIndex at = IndexOf(Node);
    if (at.isValid())
        emit dataChanged(at, at);
}

QModelIndex TElevatorTreeModel::IndexOf(const TTreeNodeData* Node) const
{
    Item* item = itemOf(Node);
    // The Item rides along as the index's internal pointer, which itemAt casts back.
    return item ? createIndex(rowOf(item), 0, item) : QModelIndex();
}

TTreeNodeData* TElevatorTreeModel::NodeAt(const QModelIndex& Index) const
{
    const Item* item = itemAt(Index);
    return item ? item->data.get() : nullptr;
}

QString TElevatorTreeModel::NodeText(const TTreeNodeData* Node)
{
    if (!Node)
        return QString();
    switch (Node->Kind) {
    case TNodeKind::nkProject:
        return Node->Project ? Node->Project->Name : QString();
    case TNodeKind::nkGroup:
        return Node->Group ? Node->Group->Name : QString();
    case TNodeKind::nkSingleLift:
    case TNodeKind::nkGroupLift:
        return Node->Lift ? Node->Lift->Name : QString();
    case TNodeKind::nkViewRoot:
    case TNodeKind::nkCustomView:
        return Node->View ? Node->View->Name : QString();
    case TNodeKind::nkEscalator:
        return Node->Escalator ? Node->Escalator->Name : QString();
    case TNodeKind::nkEscalatorFolder:
    case TNodeKind::nkLiftFolder:
        // Folder nodes have no record; their text is kept in the node itself.
        return Node->FolderText;
    }
    return QString();
}

int TElevatorTreeModel::ImageIndex(const TTreeNodeData* Node)
{
    if (!Node)
        return -1;
    switch (Node->Kind) {
    case TNodeKind::nkProject:
        return 0;
    case TNodeKind::nkGroup:
        return 1;
    case TNodeKind::nkSingleLift:
    case TNodeKind::nkGroupLift:
        return 2;
    case TNodeKind::nkViewRoot:
    case TNodeKind::nkCustomView:
        return 3;
    case TNodeKind::nkEscalator:
        return 4;
    case TNodeKind::nkEscalatorFolder:
    case TNodeKind::nkLiftFolder:
        return -1;
    }
    return -1;
}

void TElevatorTreeModel::SetImages(const QList<QIcon>& Images)
{
    m_images = Images;
    // The range spans the first to the last top-level row; with no nodes no signal is sent, since
    // rowCount() - 1 would be -1.
    if (!IsEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

QModelIndex TElevatorTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 exists; a negative or too large row gives an invalid index.
    const Item* parentItem = parent.isValid() ? itemAt(parent) : &m_root;
    if (!parentItem || column != 0 || row < 0 || row >= int(parentItem->children.size()))
        return QModelIndex();
    return createIndex(row, 0, parentItem->children[size_t(row)].get());
}

QModelIndex TElevatorTreeModel::parent(const QModelIndex& child) const
{
    const Item* item = itemAt(child);
    // Top-level items hang on m_root, which Qt sees as the invalid index.
    if (!item || item->parent == &m_root)
        return QModelIndex();
    return createIndex(rowOf(item->parent), 0, item->parent);
}

int TElevatorTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, as Qt's tree models expect.
    if (parent.column() > 0)
        return 0;
    const Item* item = parent.isValid() ? itemAt(parent) : &m_root;
    return item ? int(item->children.size()) : 0;
}

int TElevatorTreeModel::columnCount(const QModelIndex& parent) const
{
    Q_UNUSED(parent);
    return 1;
}

QVariant TElevatorTreeModel::data(const QModelIndex& index, int role) const
{
    const TTreeNodeData* node = NodeAt(index);
    if (!node)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return NodeText(node);
    case Qt::DecorationRole: {
        const int image = ImageIndex(node);
        // Without SetImages, or for a kind with -1, no decoration is given.
        if (image >= 0 && image < m_images.size())
            return m_images[image];
        return QVariant();
    }
    default:
        return QVariant();
    }
}

bool TElevatorTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TTreeNodeData* node = NodeAt(index);
    // The record is not changed here: returning true only hands the new text to whoever handles
    // customViewRenamed, and the row keeps showing the record's name until that handler changes
    // it.
    if (role != Qt::EditRole || !node || node->Kind != TNodeKind::nkCustomView)
        return false;
    emit customViewRenamed(node, value.toString());
    return true;
}

Qt::ItemFlags TElevatorTreeModel::flags(const QModelIndex& index) const
{
    const TTreeNodeData* node = NodeAt(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (node->Kind == TNodeKind::nkCustomView)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QStringList TElevatorTreeModel::mimeTypes() const
{
    return {QString::fromLatin1(AbstractElevatorTree::DragMimeType)};
}

QMimeData* TElevatorTreeModel::mimeData(const QModelIndexList& indexes) const
{
    // Only the first index counts, so a drag always carries one node.
    const TTreeNodeData* node = indexes.isEmpty() ? nullptr : NodeAt(indexes.first());
    if (!node)
        return nullptr;
    // The drop takes the node from the tree itself; the payload only names it
    // for a reader of the drag.
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(AbstractElevatorTree::DragMimeType),
                  QByteArray::number(int(node->Kind)) + NodeText(node).toUtf8());
    return mime;
}

Qt::DropActions TElevatorTreeModel::supportedDragActions() const
{
    // The container takes what it is given as a move; the tree keeps its node.
    return Qt::CopyAction | Qt::MoveAction;
}

} // namespace client
