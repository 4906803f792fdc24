#pragma once

#include <QList>

#include "client/views/TTreeNodeData.h"

namespace client {

// The project tree as the picture container sees it: nodes are known by their
// records, each node carries exactly one. The tree widget implements it; a
// drag of a node starts from that widget under DragMimeType.
class AbstractElevatorTree
{
public:
    // A drag of the tree's focused node; QDrag::source() is the tree widget.
    static constexpr char DragMimeType[] = "application/x-skyvane-tree-node";

    virtual ~AbstractElevatorTree() = default;

    // Null when no node is focused.
    virtual TTreeNodeData* FocusedNode() const = 0;
    // Null for a top-level node.
    virtual TTreeNodeData* NodeParent(const TTreeNodeData* Node) const = 0;
    // In tree order.
    virtual QList<TTreeNodeData*> NodeChildren(const TTreeNodeData* Node) const = 0;
};

} // namespace client
