// The main window's view editor mode: the operator picks a picture or a nested
// view as the target, moves and sizes it, inserts views, deletes what is not
// wanted and saves the arrangement as a custom view.
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QToolBar>
#include <QVBoxLayout>

#include "client/core/ClientLog.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"
#include "client/forms/TMainForm.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TSizeControlInsp.h"
#include "client/views/ViewFiles.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TEscalatorImage.h"
#include "client/visual/TMiniElevatorImage.h"
#include "client/visual/TMiniEscalatorImage.h"
#include "client/visual/TTextLayer.h"

namespace client {

namespace {

// The editor's texts are a catalogue context of their own.
class ViewEditor
{
    Q_DECLARE_TR_FUNCTIONS(client::ViewEditor)
};

constexpr quint32 TargetLayerColor = 0xFFFF0000u;

QAction* makeEditorAction(QObject* parent, const char* name)
{
    auto* action = new QAction(parent);
    action->setObjectName(QLatin1String(name));
    return action;
}

// The view a picture, a nested view or a name strip lies in.
TElevatorScrollBox* containerOf(const QWidget* widget)
{
    for (QWidget* up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto* box = qobject_cast<TElevatorScrollBox*>(up))
            return box;
    }
    return nullptr;
}

// The pictures whose name strip shows the target in red.
TTextLayer* nameLayerOf(QWidget* widget)
{
    if (qobject_cast<TElevatorImage*>(widget) || qobject_cast<TMiniElevatorImage*>(widget) ||
        qobject_cast<TEscalatorImage*>(widget) || qobject_cast<TMiniEscalatorImage*>(widget))
        return static_cast<TMonitorImage*>(widget)->TxtLayerName();
    return nullptr;
}

template <typename T> QList<T*> directChildren(TElevatorScrollBox* container)
{
    return container->ClientWidget()->findChildren<T*>(Qt::FindDirectChildrenOnly);
}

// The place and size the operator gives: an aligned control's place and the
// length across its side follow its view, which the name strip and the
// window's size change.
QString placeOf(const QWidget* widget, TAlign align)
{
    const QRect place = widget->geometry();
    switch (align) {
    case TAlign::alNone:
    case TAlign::alCustom:
        return QStringLiteral("%1,%2 %3x%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
    case TAlign::alLeft:
    case TAlign::alRight:
        return QStringLiteral("align %1 w%2").arg(int(align)).arg(place.width());
    case TAlign::alTop:
    case TAlign::alBottom:
        return QStringLiteral("align %1 h%2").arg(int(align)).arg(place.height());
    case TAlign::alClient:
        break;
    }
    return QStringLiteral("align %1").arg(int(align));
}

// What the operator arranges: the pictures and views with their places and
// sizes, nested views within. Live states are left out, as they change on
// their own.
void describeArrangement(TElevatorScrollBox* container, QString& out)
{
    out += QLatin1Char('[');
    for (QObject* child : container->ClientWidget()->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        auto* picture = qobject_cast<TMonitorImage*>(widget);
        auto* nested = qobject_cast<TElevatorScrollBox*>(widget);
        if (!picture && !nested)
            continue;
        out += QStringLiteral("%1 %2 %3 %4;")
                   .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                        placeOf(widget, picture ? picture->Align() : nested->Align()))
                   .arg(widget->isHidden() ? 0 : 1);
        if (nested)
            describeArrangement(nested, out);
    }
    out += QLatin1Char(']');
}

} // namespace

void TMainForm::createViewEditor()
{
    m_actViewEditorMode = makeEditorAction(this, "actViewEditorMode");
    m_actViewEditorMode->setCheckable(true);
    m_actViewEditorSave = makeEditorAction(this, "actViewEditorSave");
    m_actViewEditorTrash = makeEditorAction(this, "actViewEditorTrash");
    m_actViewEditorSizing = makeEditorAction(this, "actViewEditorSizing");
    m_actViewEditorSizing->setCheckable(true);
    m_actViewEditorEleBox = makeEditorAction(this, "actViewEditorEleBox");
    m_actViewEditorEleBox->setCheckable(true);
    m_actViewEditorEleImage = makeEditorAction(this, "actViewEditorEleImage");
    m_actViewEditorEleImage->setCheckable(true);
    m_actViewEditorEleImage->setChecked(true);
    m_actViewEditorEleCampusImage = makeEditorAction(this, "actViewEditorEleCampusImage");
    m_actViewEditorEleCampusImage->setCheckable(true);
    auto* insertAs = new QActionGroup(this);
    insertAs->addAction(m_actViewEditorEleImage);
    insertAs->addAction(m_actViewEditorEleCampusImage);
    m_actViewEditorConfigDlg = makeEditorAction(this, "actViewEditorConfigDlg");
    m_actViewEditorLeave = makeEditorAction(this, "actViewEditorLeave");
    // Nobody may reach the editor before a log-in grants it.
    m_actViewEditorMode->setEnabled(false);
    m_settingsMenu->addAction(m_actViewEditorMode);

    m_viewEditorToolbar = new QToolBar(m_pnlMainClient);
    m_viewEditorToolbar->setObjectName(QStringLiteral("TBXToolbar3"));
    m_viewEditorToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_viewEditorToolbar->addActions({m_actViewEditorSave, m_actViewEditorTrash});
    m_viewEditorToolbar->addSeparator();
    m_viewEditorToolbar->addAction(m_actViewEditorSizing);
    m_viewEditorToolbar->addSeparator();
    m_viewEditorToolbar->addActions({m_actViewEditorEleBox, m_actViewEditorEleImage, m_actViewEditorEleCampusImage});
    m_viewEditorToolbar->addSeparator();
    m_viewEditorToolbar->addAction(m_actViewEditorConfigDlg);
    m_viewEditorToolbar->addSeparator();
    m_viewEditorToolbar->addAction(m_actViewEditorLeave);
    m_viewEditorToolbar->hide();
    static_cast<QVBoxLayout*>(m_pnlMainClient->layout())->insertWidget(0, m_viewEditorToolbar);

    m_sizeControlInsp = new TSizeControlInsp(this);
    m_sizeControlInsp->setObjectName(QStringLiteral("SizeControlInsp"));
    m_sizeControlInsp->SetAllowTab(false);
    m_sizeControlInsp->SetColor(clRed);
    m_sizeControlInsp->SetMinHeight(5);
    m_sizeControlInsp->SetMinWidth(5);
    m_sizeControlInsp->SetMouseButtons(Qt::LeftButton);
    m_sizeControlInsp->SetEnabled(false);
    m_sizeControlInsp->SetGridSize(0);
    m_sizeControlInsp->SetShowObjInsp(false);
    m_sizeControlInsp->OnTargetChanging = [this](TSizeControl* Sender, QWidget* NewTarget, bool& IsValidTarget) {
        SizeControlInspTargetChanging(Sender, NewTarget, IsValidTarget);
    };
    // The inspector's own close switched the frame off: the item must say so,
    // or its next click would only take the check away.
    connect(m_sizeControlInsp, &TSizeControlInsp::inspectorClosed, this, [this] {
        m_actViewEditorSizing->setChecked(false);
        updateViewEditorActions();
    });

    // The press that starts a drag focuses the dragged node: while arranging, the
    // focus goes back to the view being edited, which "Save View" targets.
    connect(m_elevatorTree, &TElevatorTree::dragDropped, this, [this](TTreeNodeData* before) {
        if (m_editMode && before)
            m_elevatorTree->SetFocusedNode(before);
    });
    connect(m_actViewEditorMode, &QAction::triggered, this, &TMainForm::actViewEditorModeExecute);
    connect(m_actViewEditorLeave, &QAction::triggered, this, &TMainForm::actViewEditorLeaveExecute);
    // The handler toggles the check itself, as it does when the editor calls it.
    connect(m_actViewEditorSizing, &QAction::triggered, this, [this] {
        m_actViewEditorSizing->setChecked(!m_actViewEditorSizing->isChecked());
        actViewEditorSizingExecute();
    });
    connect(m_actViewEditorSave, &QAction::triggered, this, &TMainForm::actViewEditorSaveExecute);
    connect(m_actViewEditorConfigDlg, &QAction::triggered, this, &TMainForm::actViewEditorConfigDlgExecute);
    connect(m_actViewEditorTrash, &QAction::triggered, this, &TMainForm::actViewEditorTrashExecute);
    for (QAction* action : {m_actViewEditorEleBox, m_actViewEditorEleImage, m_actViewEditorEleCampusImage})
        connect(action, &QAction::triggered, this, &TMainForm::ActionDummyExecute);

    m_mainElevatorBox->OnMouseDown = [this](QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                            int Y) { MainElevatorBoxMouseDown(Sender, Button, Shift, X, Y); };
    m_mainElevatorBox->SetOnLabelClick([this](QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                              int X,
                                              int Y) { MainElevatorBoxLabelClick(Sender, Button, Shift, X, Y); });
    updateViewEditorActions();
}

void TMainForm::retranslateViewEditor()
{
    m_actViewEditorMode->setText(ViewEditor::tr("View Editor-Mode"));
    const auto set = [](QAction* action, const QString& caption, const QString& hint) {
        action->setText(caption);
        action->setToolTip(hint);
        action->setStatusTip(hint);
    };
    set(m_actViewEditorSave, ViewEditor::tr("Save View"), ViewEditor::tr("Save this View"));
    set(m_actViewEditorTrash, ViewEditor::tr("Delete"), ViewEditor::tr("Delete selected Element"));
    set(m_actViewEditorSizing, ViewEditor::tr("Sizing-Mode"), ViewEditor::tr("Sizing/Moving"));
    set(m_actViewEditorEleBox, ViewEditor::tr("Elevator-Box"), ViewEditor::tr("Insert a Elevator-Box (Click in View)"));
    set(m_actViewEditorEleImage, ViewEditor::tr("Elevator-Image"),
        ViewEditor::tr("Insert New Lift's as Elevator-Image"));
    set(m_actViewEditorEleCampusImage, ViewEditor::tr("Campus-Image"),
        ViewEditor::tr("Insert New Lift's as Campus-Image"));
    set(m_actViewEditorConfigDlg, ViewEditor::tr("Configure"), ViewEditor::tr("Configure Elevators"));
    m_actViewEditorLeave->setText(ViewEditor::tr("Quit View Edit-Mode"));
    m_viewEditorToolbar->setWindowTitle(ViewEditor::tr("View Editor"));
}

void TMainForm::SetEditorMessageBox(TEditorMessageBox Box)
{
    m_editorMessageBox = std::move(Box);
}

QMessageBox::StandardButton TMainForm::editorMessage(QMessageBox::Icon Icon, const QString& Text,
                                                     QMessageBox::StandardButtons Buttons)
{
    if (m_editorMessageBox)
        return m_editorMessageBox(Icon, Text, Buttons);
    QMessageBox box(Icon, windowTitle(), Text, Buttons, this);
    return QMessageBox::StandardButton(box.exec());
}

// --- Mode and target --------------------------------------------------------------

void TMainForm::SetEditMode(bool Value)
{
    m_editMode = Value;
    SetEditTarget(nullptr);
    if (!Value) {
        m_actViewEditorEleBox->setChecked(false);
        setSizing(false);
    }
    m_viewEditorToolbar->setVisible(Value);
    // While the operator arranges the view another node must not replace it.
    if (Value) {
        disconnect(m_elevatorTree, &TElevatorTree::focusChanged, this, &TMainForm::ElevatorTreeFocusChanged);
    } else {
        connect(m_elevatorTree, &TElevatorTree::focusChanged, this, &TMainForm::ElevatorTreeFocusChanged,
                Qt::UniqueConnection);
        // The focus may have moved meanwhile: what it shows now is not what the view holds.
        m_viewStale = true;
    }
    updateViewEditorActions();
}

void TMainForm::SetEditTarget(QWidget* Target)
{
    if (m_sizeControlInsp->Enabled()) {
        m_sizeControlInsp->SetTarget(nullptr);
        actViewEditorSizingExecute();
    }
    if (m_editTarget) {
        if (auto* box = qobject_cast<TElevatorScrollBox*>(m_editTarget.data()))
            box->SetNameLabelColor(TColor(qint32(m_savedLabelColor)));
        else if (TTextLayer* layer = nameLayerOf(m_editTarget))
            layer->SetColor(TColor32(m_savedLabelColor));
    }
    m_editTarget = Target;
    if (auto* box = qobject_cast<TElevatorScrollBox*>(Target)) {
        m_savedLabelColor = quint32(box->NameLabelColor().value());
        box->SetNameLabelColor(clRed);
    } else if (TTextLayer* layer = nameLayerOf(Target)) {
        m_savedLabelColor = layer->Color().argb();
        layer->SetColor(TColor32(TargetLayerColor));
    }
    // A refused target must not leave the frame on the one before.
    m_sizeControlInsp->SetTarget(nullptr);
    m_sizeControlInsp->SetTarget(Target);
    updateViewEditorActions();
}

void TMainForm::SetInsertMode(TElevatorScrollBox* Container, TDDInsertMode Mode)
{
    if (!Container)
        return;
    Container->SetDDInsertMode(Mode);
    for (TElevatorScrollBox* nested : directChildren<TElevatorScrollBox>(Container))
        SetInsertMode(nested, Mode);
}

void TMainForm::ShowEditLabels(TElevatorScrollBox* Container, bool Show)
{
    if (!Container)
        return;
    Container->NameLabel()->setVisible(Show || Container->NameLabelVisible());
    if (Show)
        Container->NameLabel()->raise();
    for (TMonitorImage* picture : directChildren<TMonitorImage>(Container)) {
        picture->TxtLayerName()->SetVisible(true);
        if (!Show)
            picture->SetNameVisible(picture->NameVisible());
        picture->update();
    }
    for (TElevatorScrollBox* nested : directChildren<TElevatorScrollBox>(Container))
        ShowEditLabels(nested, Show);
}

void TMainForm::actViewEditorModeExecute()
{
    // The item unchecked leaves the mode as "Quit View Edit-Mode" does: the
    // operator decides about what is not saved, and may stay.
    if (m_editMode && !m_actViewEditorMode->isChecked()) {
        m_actViewEditorMode->setChecked(true);
        actViewEditorLeaveExecute();
        return;
    }
    // A hidden menu still fires its item by shortcut.
    if (!HasRight(UserRight::Settings)) {
        m_actViewEditorMode->setChecked(m_editMode);
        return;
    }
    SetEditMode(m_actViewEditorMode->isChecked());
    m_actViewEditorEleImage->setChecked(true);
    SetInsertMode(m_mainElevatorBox, TDDInsertMode::ddInsertEleImage);
    ShowEditLabels(m_mainElevatorBox, m_editMode);
    // As the mode shows it: the name strips it shows move the aligned pictures.
    if (m_editMode)
        markViewSaved();
}

void TMainForm::actViewEditorLeaveExecute()
{
    const EditedViewAnswer answer = askAboutEditedView();
    if (answer == EditedViewAnswer::Stay)
        return;
    EndEditMode();
    if (answer == EditedViewAnswer::Discard) {
        TTreeNodeData* node = m_elevatorTree->FocusedNode();
        rebuildView(node);
        fillViewLlis(node);
    }
}

TMainForm::EditedViewAnswer TMainForm::askAboutEditedView()
{
    if (!m_editMode || !viewEdited())
        return EditedViewAnswer::Leave;
    const QMessageBox::StandardButton answer =
        editorMessage(QMessageBox::Question, ViewEditor::tr("The View has been changed. Save it ?"),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // A save that was refused or failed keeps the mode, so that nothing is lost.
    if (answer == QMessageBox::Yes)
        return saveEditedView() ? EditedViewAnswer::Leave : EditedViewAnswer::Stay;
    return answer == QMessageBox::No ? EditedViewAnswer::Discard : EditedViewAnswer::Stay;
}

void TMainForm::EndEditMode()
{
    // Needs no right: a log-in without it ends the mode this way.
    m_actViewEditorMode->setChecked(false);
    SetEditMode(false);
    m_actViewEditorEleImage->setChecked(true);
    SetInsertMode(m_mainElevatorBox, TDDInsertMode::ddInsertEleImage);
    ShowEditLabels(m_mainElevatorBox, false);
}

void TMainForm::leaveEditModeWithoutRight()
{
    bool discarded = false;
    {
        // The arrangement was made under the rights before this change: saving it is still theirs.
        const QScopedValueRollback<quint32> madeUnder(Rights, m_appliedRights);
        // The mode cannot stay, so there is no Cancel; a save that was refused or
        // failed asks again, and only No drops the arrangement.
        while (m_editMode && viewEdited() && !m_closing) {
            if (editorMessage(QMessageBox::Question, ViewEditor::tr("The View has been changed. Save it ?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
                discarded = true;
                break;
            }
            if (saveEditedView())
                break;
        }
    }
    // A signal while the question stood closes the window: nothing is to be shown any more.
    if (m_closing)
        return;
    EndEditMode();
    if (discarded) {
        TTreeNodeData* node = m_elevatorTree->FocusedNode();
        rebuildView(node);
        fillViewLlis(node);
    }
}

QString TMainForm::arrangementSignature() const
{
    QString signature;
    describeArrangement(m_mainElevatorBox, signature);
    return signature;
}

bool TMainForm::viewEdited() const
{
    return m_viewStyled || arrangementSignature() != m_savedArrangement;
}

void TMainForm::markViewSaved()
{
    m_savedArrangement = arrangementSignature();
    m_viewStyled = false;
}

bool TMainForm::confirmOtherView(TTreeNodeData* Focused, const QString& Question)
{
    if (!Focused || Focused->Kind != TNodeKind::nkCustomView || Focused == m_viewSource)
        return true;
    const QString text = Question.arg(viewSourceName(), TElevatorTree::NodeText(Focused));
    return editorMessage(QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TMainForm::ActionDummyExecute()
{
    updateViewEditorActions();
}

void TMainForm::MainElevatorBoxLabelClick(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    if (!m_editMode || !HasRight(UserRight::Settings))
        return;
    if (TElevatorScrollBox* box = containerOf(qobject_cast<QWidget*>(Sender)))
        SetEditTarget(box);
}

void TMainForm::MainElevatorBoxMouseDown(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    if (!m_editMode || !m_actViewEditorEleBox->isChecked() || !HasRight(UserRight::Settings))
        return;
    auto* container = qobject_cast<TElevatorScrollBox*>(Sender);
    if (!container)
        return;
    m_actViewEditorEleBox->setChecked(false);
    TElevatorScrollBox* box = container->AddSubBox(X, Y);
    // Lifts dragged into it become what the editor inserts now.
    box->SetDDInsertMode(container->DDInsertMode());
    SetEditTarget(box);
    actViewEditorSizingExecute();
}

void TMainForm::SizeControlInspTargetChanging(TSizeControl*, QWidget* NewTarget, bool& IsValidTarget)
{
    IsValidTarget = !NewTarget || qobject_cast<TMonitorImage*>(NewTarget) ||
                    (qobject_cast<TElevatorScrollBox*>(NewTarget) && NewTarget != m_mainElevatorBox);
}

// --- Toolbar commands -------------------------------------------------------------

void TMainForm::setSizing(bool On)
{
    m_actViewEditorSizing->setChecked(On);
    m_sizeControlInsp->SetTarget(nullptr);
    m_sizeControlInsp->SetEnabled(On);
    m_sizeControlInsp->SetShowObjInsp(On);
    m_sizeControlInsp->SetTarget(m_editTarget);
    updateViewEditorActions();
}

void TMainForm::actViewEditorSizingExecute()
{
    const bool on = !m_actViewEditorSizing->isChecked();
    // Switching off is always allowed: the editor itself does so on every new target.
    if (on && (!m_editMode || !HasRight(UserRight::Settings)))
        return;
    setSizing(on);
}

void TMainForm::actViewEditorSaveExecute()
{
    saveEditedView();
}

QString TMainForm::viewSourceName() const
{
    return m_viewSource ? TElevatorTree::NodeText(m_viewSource) : ViewEditor::tr("a deleted View");
}

bool TMainForm::saveEditedView()
{
    if (!m_editMode || !HasRight(UserRight::Settings))
        return false;
    TTreeNodeData* node = m_elevatorTree->FocusedNode();
    // The focus alone decides where the view goes; a click on another view while
    // arranging must not replace that view's file unasked.
    if (!confirmOtherView(node, ViewEditor::tr("The View shown comes from \"%1\".\n"
                                               "Save it into the custom View \"%2\" and replace what that holds ?")))
        return false;
    // Saved in its own colour, not in the red that marks it.
    const QPointer<QWidget> target = m_editTarget;
    SetEditTarget(nullptr);
    TTreeNodeData* into = nullptr;
    bool saved = false;
    QString error;
    if (node && node->Kind == TNodeKind::nkCustomView) {
        into = node;
        saved = m_elevatorTree->SaveCustomView(m_mainElevatorBox, into, &error);
    } else if (node && node->Kind == TNodeKind::nkViewRoot) {
        // The new view is made only once its file is written: a refused view
        // leaves no empty one behind.
        into = m_elevatorTree->SaveNewCustomView(m_mainElevatorBox, &error);
        saved = into != nullptr;
    } else {
        editorMessage(QMessageBox::Information, ViewEditor::tr("Cannot Save View to this selected Node"),
                      QMessageBox::Ok);
    }
    // A view file that could not be written must not pass for saved, and the
    // operator learns what to change. (A project.dat that cannot be written
    // has been told already.)
    if (!saved && (into || !error.isEmpty()))
        editorMessage(QMessageBox::Warning,
                      error.isEmpty() ? ViewEditor::tr("The View could not be saved.")
                                      : ViewEditor::tr("The View could not be saved: %1").arg(error),
                      QMessageBox::Ok);
    if (saved && into != node) {
        // The new view is this work's own: later saves go into it, not into yet
        // another one. The editor holds the tree's focus, so the view stays as it is.
        m_viewSource = into;
        m_elevatorTree->SetFocusedNode(into);
    }
    if (saved) {
        m_viewSource = into;
        markViewSaved();
    }
    if (target)
        SetEditTarget(target);
    return saved;
}

void TMainForm::actViewEditorConfigDlgExecute()
{
    if (!m_editMode || !m_editTarget || !HasRight(UserRight::Settings))
        return;
    // The dialog styles the target in its own colour, which must not become the red.
    const QPointer<QWidget> target = m_editTarget;
    SetEditTarget(nullptr);
    // The dialog applies every change at once and has no cancel: what it changed is told by the view's text.
    const QString before = ViewFileText(m_mainElevatorBox);
    const auto compare = qScopeGuard([this, &before] {
        if (ViewFileText(m_mainElevatorBox) != before)
            m_viewStyled = true;
    });
    if (auto* box = qobject_cast<TElevatorScrollBox*>(target.data())) {
        box->ShowConfigDialog(nullptr);
    } else if (auto* picture = qobject_cast<TMonitorImage*>(target.data())) {
        if (TElevatorScrollBox* container = containerOf(picture))
            container->ShowConfigDialog(picture);
    }
    if (target)
        SetEditTarget(target);
}

void TMainForm::stopPictures(TElevatorScrollBox* Container)
{
    if (!m_monitor || !Container)
        return;
    for (TMonitorImage* picture : Container->ClientWidget()->findChildren<TMonitorImage*>())
        m_monitor->StopImage(picture);
}

void TMainForm::actViewEditorTrashExecute()
{
    if (!m_editMode || !HasRight(UserRight::Settings))
        return;
    QWidget* target = m_editTarget;
    if (auto* picture = qobject_cast<TMonitorImage*>(target)) {
        SetEditTarget(nullptr);
        if (m_monitor && (picture->elevatorControl() || picture->escalatorControl()))
            m_monitor->StopImage(picture);
        if (TElevatorScrollBox* container = containerOf(picture))
            container->DeleteControl(picture);
    } else if (auto* box = qobject_cast<TElevatorScrollBox*>(target); box && box != m_mainElevatorBox) {
        SetEditTarget(nullptr);
        // The server would go on sending for pictures that are gone.
        stopPictures(box);
        box->ClearSubBoxes();
        box->ClearImages();
        if (TElevatorScrollBox* container = containerOf(box))
            container->DeleteControl(box);
    } else {
        deleteWholeView();
    }
    updateViewEditorActions();
}

void TMainForm::deleteWholeView()
{
    TTreeNodeData* node = m_elevatorTree->FocusedNode();
    // Only a custom view has a file to delete; emptying the screen of another
    // node would only leave an arrangement that a later save writes somewhere.
    if (!node || node->Kind != TNodeKind::nkCustomView) {
        editorMessage(QMessageBox::Information, ViewEditor::tr("Cannot Delete a View of this selected Node"),
                      QMessageBox::Ok);
        return;
    }
    // The focused view goes, whichever the arrangement came from: the question names it.
    QString question =
        ViewEditor::tr(" Really delete the whole View ?") + QStringLiteral("\n\n") +
        ViewEditor::tr("The custom View \"%1\" is deleted with its file.").arg(TElevatorTree::NodeText(node));
    if (node != m_viewSource)
        question += QLatin1Char('\n') + ViewEditor::tr("The View shown comes from \"%1\".").arg(viewSourceName());
    if (editorMessage(QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const bool wasSource = node == m_viewSource;
    const bool wasPrevious = node == m_previousNode;
    // The screen is emptied only once the view is gone: a view that stays (its
    // project.dat could not be written, as the error box said) keeps its
    // arrangement on screen, and nothing empty may be saved over its file.
    if (!m_elevatorTree->DeleteCustomView(node))
        return;
    // The node went with its view; nothing may keep it.
    if (wasPrevious)
        m_previousNode = nullptr;
    if (wasSource)
        m_viewSource = nullptr;
    SetEditTarget(nullptr);
    stopPictures(m_mainElevatorBox);
    emptyMainView();
    // Nothing is left to save of a view that is gone.
    markViewSaved();
}

// --- Enabling ---------------------------------------------------------------------

void TMainForm::updateViewEditorActions()
{
    if (!m_actViewEditorMode)
        return;
    m_actViewEditorMode->setEnabled(HasRight(UserRight::Settings));
    if (m_actViewEditorEleImage->isChecked())
        SetInsertMode(m_mainElevatorBox, TDDInsertMode::ddInsertEleImage);
    else if (m_actViewEditorEleCampusImage->isChecked())
        SetInsertMode(m_mainElevatorBox, TDDInsertMode::ddInsertMiniEleImage);
    m_actViewEditorSizing->setEnabled(!m_editTarget.isNull() && m_editTarget.data() != m_mainElevatorBox);
    m_actViewEditorConfigDlg->setEnabled(!m_editTarget.isNull());
    m_actViewEditorTrash->setEnabled(true);
}

} // namespace client
