/*
 * Holds the lift details window: a toolbar switches between the details page and the terminal
 * page, and the server's lines for the shown lift are passed on to them. ShowTreeNode and ShowLift
 * find a lift or group record, and ShowNode shows it under an id built from its KOB. ShowNode also
 * clears the terminal, asks the server for all values again and subscribes the lift while the
 * window is visible. holdShownLift and releaseHold keep at most one subscription, which is dropped
 * on hiding, on ForgetLift and on destruction. Every command passes through commandMonitor, which
 * checks the KeypadDetails right and that a lift is shown.
 */
#include "client/forms/service/TfrmDiagnose.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QEvent>
#include <QLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"
#include "client/forms/service/DiagnoseDetailsPage.h"
#include "client/forms/service/DiagnoseTerminalPage.h"
#include "client/forms/FormTools.h"
#include "client/views/TElevatorTree.h"

namespace client {

namespace {

// The special modes the window switches, as the controller numbers them.
constexpr quint8 RescueDrive = 1;
constexpr quint8 LoadingMode = 6;
constexpr quint8 CarPriority = 8;
// A group controller's id: its KOB's, with the group bit.
constexpr int GroupLowByte = 16;

} // namespace

TfrmDiagnose::TfrmDiagnose(QWidget* parent)
    // A window of its own that stays above the main window.
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmDiagnose"));
    FormCreate();
}

TfrmDiagnose::~TfrmDiagnose()
{
    // The subscription is dropped before the window unregisters itself; the registry entry is
    // cleared only while it still points here.
    releaseHold();
    if (monitorWindows().frmDiagnose == this) {
        MonitorWindows windows = monitorWindows();
        windows.frmDiagnose = nullptr;
        setMonitorWindows(windows);
    }
}

void TfrmDiagnose::FormCreate()
{
    applyFormColor(this, ThemeColor);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("TBXToolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* pages = new QActionGroup(this);
    pages->setExclusive(true);
    m_itemDetails = m_toolbar->addAction(QString());
    m_itemDetails->setObjectName(QStringLiteral("TBXItemDetails"));
    m_itemVktDirect = m_toolbar->addAction(QString());
    m_itemVktDirect->setObjectName(QStringLiteral("TBXItemVktDirect"));
    for (QAction* item : {m_itemDetails, m_itemVktDirect}) {
        item->setCheckable(true);
        pages->addAction(item);
        // Both items run the same handler, which reads only the details item; the exclusive group
        // keeps exactly one of the two checked.
        connect(item, &QAction::triggered, this, &TfrmDiagnose::TBXItemDetailsClick);
    }
    m_itemDetails->setChecked(true);

    m_details = new DiagnoseDetailsPage(this);
    connect(m_details->RefreshButton(), &QPushButton::clicked, this, &TfrmDiagnose::btnRefreshClick);
    connect(m_details->LoadingOnButton(), &QPushButton::clicked, this, &TfrmDiagnose::btnLoadingOnClick);
    connect(m_details->LoadingOffButton(), &QPushButton::clicked, this, &TfrmDiagnose::btnLoadingOffClick);
    connect(m_details->IPrioOnButton(), &QPushButton::clicked, this, &TfrmDiagnose::btnIPrioOnClick);
    connect(m_details->IPrioOffButton(), &QPushButton::clicked, this, &TfrmDiagnose::btnIPrioOffClick);
    connect(m_details->RescueOffButton(), &QPushButton::clicked, this, &TfrmDiagnose::btnRescueOffClick);
    // Only a user's click: showing the program the server reports sends nothing.
    connect(m_details->TrafficProgGroup(), &QButtonGroup::idClicked, this, &TfrmDiagnose::rgTrafficProgClick);

    m_memo = new DiagnoseTerminalPage(this);
    m_memo->SetKeyHandler([this](quint8 key) { return DiagMemoKeyPress(key); });
    // The terminal starts hidden, matching the checked details item.
    m_memo->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_details, 1);
    // Both pages take all spare height; only one is visible at a time.
    layout->addWidget(m_memo, 1);

    AddRightsListener(this, [this] { rightsApplied(); });
    retranslateUi();
}

void TfrmDiagnose::retranslateUi()
{
    m_toolbar->setWindowTitle(tr("Lift-State Toolbar"));
    m_itemDetails->setText(tr("Lift-Details"));
    m_itemVktDirect->setText(tr("Direct Control"));
    m_details->retranslateUi();
    m_memo->retranslateUi();
    updateCaption();
}

void TfrmDiagnose::updateCaption()
{
    QString caption = tr("Lift-Details");
    // With a lift shown, the caption reads, for example, "Lift-Details  [name]".
    if (m_currentLli != -1)
        caption += QStringLiteral("  [") + m_details->LiftName() + QLatin1Char(']');
    setWindowTitle(caption);
}

// --- Fields ---------------------------------------------------------------------

int TfrmDiagnose::LiftMode() const
{
    return m_details->LiftMode();
}

int TfrmDiagnose::SpecialMode() const
{
    return m_details->SpecialMode();
}

quint8 TfrmDiagnose::SpecialFloor1() const
{
    return m_details->SpecialFloor1();
}

quint8 TfrmDiagnose::SpecialFloor2() const
{
    return m_details->SpecialFloor2();
}

bool TfrmDiagnose::GeneralDebugInfo() const
{
    return m_memo->GeneralDebugInfo();
}

// --- The lines of the shown lift --------------------------------------------------

void TfrmDiagnose::SetGroupMode(const QString& Value)
{
    m_details->SetGroupMode(Value);
}

void TfrmDiagnose::SetCounter(const QString& Seconds, const QString& Drives, const QString& CyclesA,
                              const QString& CyclesB)
{
    m_details->SetCounter(Seconds, Drives, CyclesA, CyclesB);
}

void TfrmDiagnose::SetLoad(const QString& Text)
{
    m_details->SetLoad(Text);
}

void TfrmDiagnose::SetMsgCar(const QString& Value)
{
    m_details->SetMsgCar(Value);
}

void TfrmDiagnose::SetMsgDoor(const QString& Value)
{
    m_details->SetMsgDoor(Value);
}

void TfrmDiagnose::SetSHK(const QString& Value)
{
    m_details->SetSHK(Value);
}

void TfrmDiagnose::SetPosMM(const QString& Text)
{
    m_details->SetPosMM(Text);
}

void TfrmDiagnose::SetSysStat(const QString& Value)
{
    m_details->SetSysStat(Value);
}

void TfrmDiagnose::SetSpecialMode(const QString& Mode, const QString& Floor1, const QString& Floor2)
{
    m_details->SetSpecialMode(Mode, Floor1, Floor2);
}

void TfrmDiagnose::AddDebugLine(const QString& Text)
{
    m_memo->AddDebugLine(Text);
}

void TfrmDiagnose::UpdateSpecialModeText()
{
    m_details->UpdateSpecialModeText();
}

// --- Showing a lift -----------------------------------------------------------------

bool TfrmDiagnose::projectLoaded() const
{
    return m_tree && m_tree->ProjectNode();
}

TMonitorModul* TfrmDiagnose::monitor() const
{
    // Fetched from the source at each use, as the source may give no monitor or a different one.
    return m_monitorSource ? m_monitorSource() : nullptr;
}

void TfrmDiagnose::ShowTreeNode(TTreeNodeData* Node, bool Force)
{
    if (!projectLoaded() || !Node)
        return;
    int id = -1;
    // Only lift and group nodes have an id; for other kinds id stays -1 and nothing is shown.
    switch (Node->Kind) {
    case TNodeKind::nkSingleLift:
    case TNodeKind::nkGroupLift:
    case TNodeKind::nkGroup:
        id = TElevatorTree::NodeLLI(Node);
        break;
    default:
        break;
    }
    // An unforced call for the lift already shown does nothing.
    if (id != -1 && (id != m_currentLli || Force))
        ShowNode(Node, Force);
}

void TfrmDiagnose::ShowLift(int Lli, bool Force)
{
    if (!projectLoaded() || (Lli == m_currentLli && !Force))
        return;
    // The group bit picks the search: id 0x0310 is looked up as the group with KOB 3.
    TTreeNodeData* node = (Lli & GroupLowByte) ? m_tree->FindGroupNode(Lli) : m_tree->FindLiftNode(Lli);
    if (node)
        ShowNode(node, Force);
}

void TfrmDiagnose::ShowNode(TTreeNodeData* Record, bool Force)
{
    if (!Record)
        return;
    const bool lift =
        (Record->Kind == TNodeKind::nkSingleLift || Record->Kind == TNodeKind::nkGroupLift) && Record->Lift;
    const bool group = Record->Kind == TNodeKind::nkGroup && Record->Group;
    if (!lift && !group)
        return;
    // Example: a lift with KOB 2 and VktNr 1 gets 0x0201 (513); the group with KOB 2 gets 0x0210
    // (528).
    const int id = lift ? (Record->Lift->KOB << 8) | Record->Lift->VktNr : Record->Group->KOB * 256 + GroupLowByte;
    const bool changed = Force || id != m_currentLli;
    // The size is redone when nothing was shown before, or when the shown kind changes between
    // lift and group.
    const bool kindChanged = m_currentLli == -1 || bool(m_currentLli & GroupLowByte) != group;
    // The terminal's lines came from the controller shown before: under the new
    // lift's name they would pass for its own.
    if (id != m_currentLli)
        m_memo->DiagMemoDblClick();
    m_currentLli = id;
    if (lift)
        m_details->ShowLiftRecord(*Record, id);
    else
        m_details->ShowGroupRecord(*Record, id);
    updateCaption();
    // The caption took its name from the record just shown; the values go back to "?" until the
    // server's lines set them.
    m_details->Reset();
    // A group shows far less than a lift: the window takes the size of what it shows.
    if (kindChanged) {
        // The sections just shown and hidden count only once the layouts know of them.
        m_details->layout()->activate();
        layout()->activate();
        adjustSize();
    }
    // Showing the same lift again without forcing changes only the page, not the subscription or
    // what the server sends.
    if (!changed)
        return;
    holdShownLift();
    // The server sends all values of the lift again, and the special modes.
    if (TMonitorModul* link = monitor()) {
        link->Refresh(id);
        link->StartRecvBrief();
    }
}

void TfrmDiagnose::SetLinkDown(bool Down)
{
    // Both pages are disabled while the link is down; the toolbar stays usable.
    m_details->setEnabled(!Down);
    m_memo->setEnabled(!Down);
}

void TfrmDiagnose::ForgetLift()
{
    releaseHold();
    m_currentLli = -1;
    m_details->Reset();
    updateCaption();
}

void TfrmDiagnose::ShowWindow()
{
    show();
    raise();
}

void TfrmDiagnose::HideWindow()
{
    hide();
}

bool TfrmDiagnose::Visible() const
{
    return isVisible();
}

void TfrmDiagnose::holdShownLift()
{
    TMonitorModul* link = monitor();
    // The lift to hold is the shown one while the window is visible and a monitor exists;
    // otherwise it is none.
    const int wanted = isVisible() && m_currentLli != -1 && link ? m_currentLli : -1;
    // Nothing changes when the same lift is already held on the same monitor, so showEvent after
    // ShowNode does not subscribe twice.
    if (m_heldLli == wanted && (wanted == -1 || m_heldMonitor == link))
        return;
    // The old lift is released before the new one is subscribed, so at most one subscription is
    // held.
    releaseHold();
    if (wanted == -1)
        return;
    link->SubscribeLift(wanted);
    m_heldMonitor = link;
    m_heldLli = wanted;
}

void TfrmDiagnose::releaseHold()
{
    // Unsubscribes from the monitor it subscribed with, even if the source now gives another.
    if (m_heldMonitor && m_heldLli != -1)
        m_heldMonitor->UnsubscribeLift(m_heldLli);
    m_heldMonitor = nullptr;
    m_heldLli = -1;
}

void TfrmDiagnose::rightsApplied()
{
    // A hide by code is not spontaneous, so hideEvent releases the held lift.
    if (isVisible() && !HasRight(UserRight::KeypadDetails))
        HideWindow();
}

// --- Commands -------------------------------------------------------------------------

TMonitorModul* TfrmDiagnose::commandMonitor() const
{
    // The right is asked for at every command, not only when the window opened:
    // a log-in meanwhile may have taken it.
    if (!HasRight(UserRight::KeypadDetails) || m_currentLli == -1)
        return nullptr;
    return monitor();
}

void TfrmDiagnose::sendCus(quint8 Mode, quint8 OnOff)
{
    // Does nothing without the right, without a shown lift or without a monitor.
    if (TMonitorModul* link = commandMonitor())
        link->SendCus(m_currentLli, Mode, OnOff, 0);
}

void TfrmDiagnose::btnRefreshClick()
{
    // Forcing passes the same-lift check, so the record is shown again and the server asked for
    // all values; the terminal keeps its lines, as the id is unchanged.
    ShowLift(m_currentLli, true);
}

void TfrmDiagnose::btnLoadingOnClick()
{
    sendCus(LoadingMode, 1);
}

void TfrmDiagnose::btnLoadingOffClick()
{
    sendCus(LoadingMode, 0);
}

void TfrmDiagnose::btnIPrioOnClick()
{
    sendCus(CarPriority, 1);
}

void TfrmDiagnose::btnIPrioOffClick()
{
    sendCus(CarPriority, 0);
}

void TfrmDiagnose::btnRescueOffClick()
{
    sendCus(RescueDrive, 1);
}

void TfrmDiagnose::rgTrafficProgClick(int Index)
{
    // Index is the clicked button's id in the traffic program group.
    if (TMonitorModul* link = commandMonitor())
        link->SetGroupMode(m_currentLli, Index);
}

bool TfrmDiagnose::DiagMemoKeyPress(quint8 Key)
{
    // Without a project the memo is a notepad.
    if (!projectLoaded())
        return false;
    if (TMonitorModul* link = commandMonitor())
        link->DebugPress(m_currentLli, Key);
    // With a project loaded, the key is always swallowed, even when the right or a shown lift is
    // missing and nothing is sent.
    return true;
}

void TfrmDiagnose::TBXItemDetailsClick()
{
    const bool details = m_itemDetails->isChecked();
    // The window keeps its size: the pages share it.
    const QSize keep = size();
    m_details->setVisible(details);
    m_memo->setVisible(!details);
    resize(keep);
    if (!details)
        m_memo->setFocus();
}

void TfrmDiagnose::AddgeneralDebugInfo1Click()
{
    m_memo->AddgeneralDebugInfo1Click();
}

void TfrmDiagnose::DiagMemoDblClick()
{
    m_memo->DiagMemoDblClick();
}

// --- Events -------------------------------------------------------------------------------

void TfrmDiagnose::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show coming from the window system, such as a restore after minimising, skips recolouring,
    // centring and subscribing.
    if (event->spontaneous())
        return;
    applyFormColor(this, ThemeColor);
    centreOnMainForm(this);
    holdShownLift();
}

void TfrmDiagnose::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimised with the main window, it still shows its lift.
    if (!event->spontaneous())
        releaseHold();
}

void TfrmDiagnose::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

} // namespace client
