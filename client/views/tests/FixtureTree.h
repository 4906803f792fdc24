/*
 * Builds a hand-made node tree for tests and answers the tree queries of AbstractElevatorTree from
 * it. Nodes are created by add, which owns each one and records it under its parent; addLift and
 * addEscalator call add and then attach a filled record, and setFloors gives any node a floor
 * array. NodeParent and NodeChildren only look up the two maps that add fills, and FocusedNode
 * returns whatever a test last stored in the public field focused.
 */
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QWidget>

#include "client/views/AbstractElevatorTree.h"

namespace client {

// A project tree built by hand: nodes with their records, each under its
// parent in the order added. A widget, so it can be the source of a drop.
class FixtureTree : public QWidget, public AbstractElevatorTree
{
public:
    // Appends the new node to its parent's child list, so children come back in insertion order; a
    // null parent makes a root, and roots are listed under the null key. Nodes live on the heap
    // behind unique_ptr, so the returned pointer stays valid when m_nodes grows.
    TTreeNodeData* add(TTreeNodeData* parent, TNodeKind kind)
    {
        m_nodes.push_back(std::make_unique<TTreeNodeData>());
        TTreeNodeData* node = m_nodes.back().get();
        node->Kind = kind;
        m_parents[node] = parent;
        m_children[parent].append(node);
        return node;
    }

    // The node comes fresh from add, so the lift record is new and none is replaced.
    TTreeNodeData* addLift(TTreeNodeData* parent, TNodeKind kind, int kob, int vktNr, int doorCount, int groupOffset,
                           const QString& name)
    {
        TTreeNodeData* node = add(parent, kind);
        node->Lift = std::make_unique<TLiftData>();
        node->Lift->KOB = kob;
        node->Lift->VktNr = vktNr;
        node->Lift->DoorCount = doorCount;
        node->Lift->GroupOffset = groupOffset;
        node->Lift->Name = name;
        return node;
    }

    TTreeNodeData* addEscalator(TTreeNodeData* parent, int kob, int typ, int genericTyp, const QString& name)
    {
        TTreeNodeData* node = add(parent, TNodeKind::nkEscalator);
        node->Escalator = std::make_unique<TEscalatorData>();
        node->Escalator->KOB = kob;
        node->Escalator->TYP = typ;
        node->Escalator->GENERICTYP = genericTyp;
        node->Escalator->Name = name;
        return node;
    }

    // Floors 0.. of a node: position, name, call program, door program.
    struct Floor
    {
        int relPos;
        QString name;
        int rufeProg;
        int doorProg;
    };
    // Each floor's Nr is its index in the list, and FloorCount is the list's length; calling this
    // again replaces the whole array.
    static void setFloors(TTreeNodeData* node, const QList<Floor>& floors)
    {
        node->Floors = std::make_unique<TFloorArray>();
        for (int i = 0; i < floors.size(); ++i) {
            TFloorData& floor = (*node->Floors)[size_t(i)];
            floor.Nr = i;
            floor.RelPos = floors[i].relPos;
            floor.EAZText = floors[i].name;
            floor.RufeProg = floors[i].rufeProg;
            floor.DoorProg = floors[i].doorProg;
        }
        node->FloorCount = int(floors.size());
    }

    // Null until a test sets it; FocusedNode returns it unchanged.
    TTreeNodeData* focused = nullptr;

    TTreeNodeData* FocusedNode() const override { return focused; }
    // Returns null both for a root and for a node this tree never added.
    TTreeNodeData* NodeParent(const TTreeNodeData* node) const override
    {
        const auto it = m_parents.find(node);
        return it == m_parents.end() ? nullptr : it->second;
    }
    // A node without children, or one never added, gets an empty list.
    QList<TTreeNodeData*> NodeChildren(const TTreeNodeData* node) const override
    {
        const auto it = m_children.find(node);
        return it == m_children.end() ? QList<TTreeNodeData*>() : it->second;
    }

private:
    // Owns every node added, so the node pointers stay valid until the fixture is destroyed.
    std::vector<std::unique_ptr<TTreeNodeData>> m_nodes;
    std::map<const TTreeNodeData*, TTreeNodeData*> m_parents;
    // Keyed by parent, including null for the roots; filled only by add.
    std::map<const TTreeNodeData*, QList<TTreeNodeData*>> m_children;
};

} // namespace client
