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

    // A file of a project folder; one whose name differs only in case is
    // taken when the exact name is missing.
    static QString ProjectFilePath(const QString& Folder, const QString& Name);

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
    // Each custom view is a file in the project folder, named after its
    // project.dat section "CustomView<n>"; the hooks below are set to the
    // handling of those files when the tree is made (tests may replace them).
    //
    // A new view node "unbenannt <n>" under the view root, its section written
    // at once, its file at the first save; null without a project node or a
    // view root, and when project.dat cannot be written (told in the error box).
    TTreeNodeData* NewCustomView();
    // A new view as NewCustomView makes it, holding Container: its file is
    // written first, so that a view that cannot be saved leaves neither
    // section nor node behind. Null then, with the reason in Error when the
    // file was refused (a project.dat that cannot be written is told in the
    // error box).
    TTreeNodeData* SaveNewCustomView(TElevatorScrollBox* Container, QString* Error = nullptr);
    // Writes Container into the view's file; false for other nodes and when
    // the file cannot be written, with the reason in Error.
    bool SaveCustomView(TElevatorScrollBox* Container, TTreeNodeData* Node, QString* Error = nullptr);
    // Removes the view's section, its file and its node; false for a node of
    // another kind, and when project.dat cannot be written (told in the error
    // box; node and file stay). Node is gone after true.
    bool DeleteCustomView(TTreeNodeData* Node);
    // Rebuilds a custom view's file for the campus now loaded; false for other
    // nodes, views without a file and when nothing was refreshed.
    bool RefreshCustomView(TTreeNodeData* Node, const TViewUpdateProgress& Progress);
    std::function<bool(TElevatorTree* Tree, TTreeNodeData* Node)> CustomViewRefresher;
    // The in-place edit of a custom view's text ends here: writes the new name
    // into its section; the node keeps its name when project.dat cannot be
    // written (told in the error box).
    void RenameCustomView(TTreeNodeData* Node, const QString& NewName);
    std::function<void(TElevatorTree* Tree, TTreeNodeData* Node, const QString& NewName)> CustomViewRenamer;
    // Fills Container with a custom view's pictures; a view without its file
    // leaves Container as it is.
    void LoadCustomView(TElevatorScrollBox* Container, TTreeNodeData* Node);
    std::function<void(TElevatorTree* Tree, TElevatorScrollBox* Container, TTreeNodeData* Node)> CustomViewLoader;
    // Reads the files of a project made before campus descriptions (group.dat,
    // vkt.dat, floors.dat) into the tree; false, with nothing read, when one of
    // them is missing.
    bool ImportDatFiles(const QString& Folder);
    std::function<bool(TElevatorTree* Tree, const QString& Folder)> DatFileImporter;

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
    // A node dragged from the tree was dropped; before is the node focused
    // before the press that started the drag (the press focused the dragged one).
    void dragDropped(client::TTreeNodeData* before);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void installCustomViewHandling();
    // NewCustomView; writeFile, when given, writes the view's file before
    // anything of the view is made and may refuse it.
    TTreeNodeData* addCustomView(const std::function<bool(const QString& FileName)>& writeFile);
    void applyVisibility(const QModelIndex& parent, int first, int last);
    QString projectFile() const;

    TElevatorTreeModel* m_model = nullptr;
    int m_loadState = Cleared;
    TTreeNodeData* m_focusBeforePress = nullptr;
};

} // namespace client
