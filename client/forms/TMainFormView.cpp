// The main window's view: the pictures of the focused tree node, built anew
// when the focus moves to something that shows other pictures.
#include <QAction>
#include <QApplication>
#include <QScopeGuard>

#include "client/core/ClientGlobals.h"
#include "client/core/database/TEleDB.h"
#include "client/forms/TMainForm.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/visual/TMiniElevatorImage.h"
#include "client/visual/TMiniEscalatorImage.h"
#include "client/visual/TToolWin.h"

namespace client {

namespace {

// The strip's text over a view built from a node of Kind; none for the others.
const char* viewCaptionSource(TNodeKind Kind)
{
    // The strings are marked under the TMainForm context but left untranslated, so rebuildView can
    // pass them to tr() and retranslateViewCaption can repeat that later.
    switch (Kind) {
    case TNodeKind::nkGroup:
        return QT_TRANSLATE_NOOP("client::TMainForm", "Group View");
    case TNodeKind::nkSingleLift:
        return QT_TRANSLATE_NOOP("client::TMainForm", "SingleLift View");
    case TNodeKind::nkCustomView:
        return QT_TRANSLATE_NOOP("client::TMainForm", "Custom View");
    case TNodeKind::nkEscalator:
        return QT_TRANSLATE_NOOP("client::TMainForm", "Escalator View");
    default:
        return nullptr;
    }
}

} // namespace

// m_previousNode changes only on a real move; a call with the same node twice compares against the
// last real focus.
void TMainForm::ElevatorTreeFocusChanged(TTreeNodeData* Node, TTreeNodeData* Previous)
{
    if (Node != Previous)
        m_previousNode = Previous;
    // Emptied here and refilled by fillViewLlis for the new node.
    m_project->ViewLlis().clear();
    if (Node && m_previousNode) {
        m_elevatorTree->StoreLastView();
        emit focusedNodeChanged(Node);
    }
    const bool reloading = m_monitor && m_monitor->ViewReloading();
    // Moving between lifts of one group keeps the built pictures, unless a reload is running or
    // the view has been marked stale.
    if (reloading || m_viewStale || !sameGroupView(m_previousNode, Node))
        rebuildView(Node);
    fillViewLlis(Node);
    ActionManagerUpdate();
}

// Lifts A and B under one group give true, as do a group and one of its own lifts; single lifts
// give false, even the same one twice.
bool TMainForm::sameGroupView(TTreeNodeData* Old, TTreeNodeData* New) const
{
    if (!Old || !New)
        return false;
    const auto groupOf = [this](TTreeNodeData* node) -> TTreeNodeData* {
        return node->Kind == TNodeKind::nkGroupLift ? m_elevatorTree->NodeParent(node) : nullptr;
    };
    if (Old->Kind == TNodeKind::nkGroupLift && New->Kind == TNodeKind::nkGroupLift)
        return groupOf(Old) == groupOf(New);
    if (Old->Kind == TNodeKind::nkGroup)
        return groupOf(New) == Old;
    if (New->Kind == TNodeKind::nkGroup)
        return groupOf(Old) == New;
    return false;
}

// Monitoring stops before the pictures go, and window updates stay off until the guard below turns
// them on again.
void TMainForm::rebuildView(TTreeNodeData* Node)
{
    m_viewStale = false;
    if (m_monitor)
        m_monitor->StopAll();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_started && m_elevatorTree->ProjectNode())
        setWaitText(tr("Loading View"));
    repaint();
    setUpdatesEnabled(false);
    // Also when building fails: the window must draw again and the notice go.
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        setUpdatesEnabled(true);
        hideWait();
    });

    clearView();
    // A group lift shows its whole group, so the view is built from the parent.
    if (Node && Node->Kind == TNodeKind::nkGroupLift)
        Node = m_elevatorTree->NodeParent(Node);
    m_viewSource = Node;
    if (!Node)
        return;
    m_viewCaptionSource = viewCaptionSource(Node->Kind);
    m_viewCaption = m_viewCaptionSource ? tr(m_viewCaptionSource) : QString();
    if (m_viewCaptionSource)
        m_mainElevatorBox->SetNameLabelText(m_viewCaption);
    // Project and escalator-folder nodes get an empty view, but monitoring still restarts.
    if (Node->Kind == TNodeKind::nkCustomView) {
        m_elevatorTree->LoadCustomView(m_mainElevatorBox, Node);
    } else if (Node->Kind != TNodeKind::nkProject && Node->Kind != TNodeKind::nkEscalatorFolder) {
        m_mainElevatorBox->SetUpdating(true);
        SetInsertMode(m_mainElevatorBox, TDDInsertMode::ddInsertEleImage);
        m_mainElevatorBox->InsertNode(m_elevatorTree, Node, 0, 0);
        m_mainElevatorBox->SetUpdating(false);
    }
    if (m_monitor) {
        m_monitor->StartMonitoring(m_mainElevatorBox);
        m_monitor->StopCampusScan();
        m_monitor->StartRecvBrief();
    }
}

// A group with two lifts yields the group's LLI followed by each child's, for example three
// entries.
void TMainForm::fillViewLlis(TTreeNodeData* Node)
{
    QStringList& llis = m_project->ViewLlis();
    if (Node) {
        switch (Node->Kind) {
        case TNodeKind::nkSingleLift:
            llis << QString::number(TElevatorTree::NodeLLI(Node));
            break;
        case TNodeKind::nkGroupLift:
            llis << QString::number(TElevatorTree::NodeLLI(Node));
            if (const TTreeNodeData* group = m_elevatorTree->NodeParent(Node); group && group->Group)
                llis << QString::number(TElevatorTree::NodeLLI(group));
            break;
        case TNodeKind::nkGroup:
            llis << QString::number(TElevatorTree::NodeLLI(Node));
            for (const TTreeNodeData* lift : m_elevatorTree->NodeChildren(Node))
                llis << QString::number(TElevatorTree::NodeLLI(lift));
            break;
        default:
            break;
        }
    }
    // The recording list is reopened only during playback with a connected database; the null
    // times leave the range to EleDB.
    if (!m_monitor || !m_monitor->Playback() || !EleDB || !EleDB->Connected())
        return;
    setWaitText(tr("Load Recording..."));
    const auto hideNotice = qScopeGuard([this] { hideWait(); });
    QString error;
    if (!EleDB->OpenRecordingList(&llis, QDateTime(), QDateTime(), &error))
        ShowWarning(error);
}

// Retranslates only a caption that still equals the text the last rebuild set.
void TMainForm::retranslateViewCaption()
{
    // A custom view may bring a caption of its own, and the view editor may have
    // given it another: only the strip's text the rebuild put up follows the language.
    if (!m_viewCaptionSource || m_mainElevatorBox->NameLabelText() != m_viewCaption)
        return;
    m_viewCaption = tr(m_viewCaptionSource);
    m_mainElevatorBox->SetNameLabelText(m_viewCaption);
}

void TMainForm::clearView()
{
    m_viewSource = nullptr;
    emptyMainView();
}

// Drops the edit target before the pictures are cleared, then resets the container's look.
void TMainForm::emptyMainView()
{
    // Dropped before its picture goes, and its colour given back.
    SetEditTarget(nullptr);
    m_mainElevatorBox->ClearSubBoxes();
    m_mainElevatorBox->ClearImages();
    ResetViewBox(m_mainElevatorBox);
}

void TMainForm::ResetViewBox(TElevatorScrollBox* Container)
{
    // A hidden tree panel is shown again and the tree switch's look is updated to match.
    if (m_pnlMainLeft->isHidden()) {
        m_pnlMainLeft->show();
        setTreeSwitchLook(true);
    }
    Container->SetBackBitmap(QImage());
    Container->SetBackBitmapFile(QString());
    Container->SetColor(GetThemeFaceColor());
    Container->SetBGColorGroup(m_defaultColorGroup);
    Container->SetBGColorSingle(m_defaultColorSingle);
    Container->SetNameLabelText(QString());
    Container->SetNameLabelColor(clNavy);
    PictureFont font = Container->NameLabelFont();
    font.Color = clWhite;
    Container->SetNameLabelFont(font);
    Container->SetNameLabelVisible(true);
    // Through the property, so that the view settings and a saved view read the border it shows.
    Container->SetBorderStyle(TBorderStyle::bsSingle);
    m_floorPos->setChecked(false);
    emit viewReset();
}

// Applies to every mini elevator and escalator picture below Container, skipping pictures without
// a tool window; ClearText empties the text before the state is set.
void TMainForm::SetToolWindowsActive(QWidget* Container, bool Active, bool ClearText)
{
    const auto apply = [Active, ClearText](TToolWin* window) {
        if (!window)
            return;
        if (ClearText)
            window->SetText(QString());
        window->SetActive(Active);
    };
    for (TMiniElevatorImage* picture : Container->findChildren<TMiniElevatorImage*>())
        apply(picture->ToolWin());
    for (TMiniEscalatorImage* picture : Container->findChildren<TMiniEscalatorImage*>())
        apply(picture->ToolWin());
}

} // namespace client
