#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QTreeView>

#include "client/core/TCurrentProject.h"
#include "client/views/AbstractElevatorTree.h"
#include "client/views/TTreeNodeData.h"

namespace client {

class TElevatorScrollBox;
class TElevatorTree;
class TElevatorTreeModel;

// Called with the tree and a custom view's name before that view is refreshed.
using TViewUpdateProgress = std::function<void(TElevatorTree* Tree, const QString& ViewName)>;

// One line of GetItemList: "<name> [KOB-<n>]" and the node's lift identifier.
struct ItemListLine
{
    QString text;
    int lli = 0;
};

// The client's project tree: one project folder shown as the project node with
// its lifts, groups and escalators (from campus.xml, with names and visibility
// from campus.ini) and a second top-level node with the project's custom views
// (listed in project.dat). Windows find lifts through it, the open project
// reads its connection from it, and its nodes are dragged onto picture
// containers, which build the pictures from the dragged node's records.
class TElevatorTree : public QTreeView, public AbstractElevatorTree, public AbstractProjectTree
{
    Q_OBJECT
public:
    static constexpr char DefaultCampusFileName[] = "campus.xml";
    static constexpr char ProjectFileName[] = "project.dat";
    // LoadState after Clear, after the import of a legacy project and after LoadCampusXml.
    static constexpr int Cleared = 0;
    static constexpr int LegacyImported = 1;

    explicit TElevatorTree(QWidget* parent = nullptr);
    ~TElevatorTree() override;

    TElevatorTreeModel* Model() const { return m_model; }

    // --- Project files
    // Builds the tree from the project folder (the tree is not cleared first).
    // Without the campus file nothing happens. Progress may be empty. False with
    // Error set when the file could not be read or a required number is missing:
    // the nodes read so far stay and LoadState is CampusLoaded all the same.
    bool LoadCampusXml(const QString& Folder, const QString& FileName = QString(),
                       const TViewUpdateProgress& Progress = TViewUpdateProgress(), QString* Error = nullptr);
    // Writes the project node's groups and single lifts with their floors as a
    // campus description. Nodes below folder nodes and escalators are not
    // written; with nothing to write no file is made. False with Error set when
    // writing failed.
    bool SaveCampusXml(const QString& Folder, const QString& FileName = QString(), QString* Error = nullptr);
    // Adds the project node (with its hidden folder nodes) and the view root with
    // the custom views; creates project.dat when the folder has none.
    TTreeNodeData* BuildProjectNodes(const QString& Folder);

    // --- Lookups
    // The first lift of the identifier's KOB and controller number, or the first
    // escalator of its KOB, whichever comes first in tree order (hidden nodes
    // too); callers that need one kind check it.
    TTreeNodeData* FindLiftNode(int LLI) const;
    TTreeNodeData* FindGroupNode(int LLI) const;
    // Focuses and selects the first lift or escalator with exactly that identifier.
    void SelectLift(int LLI);
    // Every group, lift and escalator in tree order.
    void GetItemList(QList<ItemListLine>& List) const;
    // The lift identifier of a group, lift or escalator node; -1 for other kinds.
    static int NodeLLI(const TTreeNodeData* Node);
    // The first project node; null when there is none.
    TTreeNodeData* ProjectNode() const;
    // The text a node shows.
    static QString NodeText(const TTreeNodeData* Node);
    bool IsVisible(const TTreeNodeData* Node) const;

    // --- The last selected node, kept in project.dat
    void SelectLastView();
    void StoreLastView();

    // Removes every node; LoadState becomes Cleared.
    void Clear();
    void SetLoadState(int Value) { m_loadState = Value; }

    // --- Custom views
    // Rebuilds a custom view node's file for the campus now loaded; false for
    // other nodes and when nothing was refreshed. The view files are handled
    // by CustomViewRefresher, which comes with the custom views; unset, no view
    // is refreshed.
    bool RefreshCustomView(TTreeNodeData* Node, const TViewUpdateProgress& Progress);
    // The in-place edit of a custom view's text ends here; the renaming is done
    // by CustomViewRenamer, which comes with the custom views.
    void RenameCustomView(TTreeNodeData* Node, const QString& NewName);
    std::function<bool(TElevatorTree* Tree, TTreeNodeData* Node)> CustomViewRefresher;
    // Fills Container with a custom view's pictures, through CustomViewLoader,
    // which comes with the custom views; unset, the view stays empty.
    void LoadCustomView(TElevatorScrollBox* Container, TTreeNodeData* Node);
    std::function<void(TElevatorTree* Tree, TElevatorScrollBox* Container, TTreeNodeData* Node)> CustomViewLoader;
    // Reads the files of a project made before campus descriptions into the
    // tree, through DatFileImporter, which comes with the custom views; unset,
    // nothing is read and the result is false.
    bool ImportDatFiles(const QString& Folder);
    std::function<bool(TElevatorTree* Tree, const QString& Folder)> DatFileImporter;
    std::function<void(TElevatorTree* Tree, TTreeNodeData* Node, const QString& NewName)> CustomViewRenamer;

    // Focuses and selects a node, or clears the focus with null.
    void SetFocusedNode(TTreeNodeData* Node);

    // --- AbstractElevatorTree
    TTreeNodeData* FocusedNode() const override;
    TTreeNodeData* NodeParent(const TTreeNodeData* Node) const override;
    QList<TTreeNodeData*> NodeChildren(const TTreeNodeData* Node) const override;

    // --- AbstractProjectTree
    int LoadState() const override { return m_loadState; }
    QString GetProjectName() const override;
    QString GetProjectPath() const override;
    bool GetProjectIsModem() const override;
    QString GetProjectDialNumber() const override;

signals:
    // The focused node changed; either may be null.
    void focusChanged(client::TTreeNodeData* node, client::TTreeNodeData* previous);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void applyVisibility(const QModelIndex& parent, int first, int last);
    QString projectFile() const;

    TElevatorTreeModel* m_model = nullptr;
    int m_loadState = Cleared;
};

} // namespace client
