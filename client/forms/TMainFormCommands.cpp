// What the operator does from the main window once a project is open: the
// menus on a picture's call buttons and name, the monitoring and modem
// toolbars, the connection menu on the status bar and the rule that enables
// and checks their items. Every item that needs a right asks for it again when
// it runs, as a hidden action still fires by shortcut or trigger().
#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QToolBar>
#include <QWidgetAction>

#include "client/core/ClientConvert.h"
#include "client/core/ClientLog.h"
#include "client/core/SkyvaneSettings.h"
#include "client/core/database/TEleDB.h"
#include "client/core/login/MenuRules.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"
#include "client/forms/FormTools.h"
#include "client/forms/TMainForm.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TEscalatorControl.h"
#include "client/visual/TMiniElevatorImage.h"
#include "shared/TextAndFileTools.h"

namespace client {

namespace {

// Drops bit 4: a group controller's id becomes the id of its first lift.
constexpr int LiftMask = 0xFF0F;
// The controller editor numbers lifts without the group's lift bits above 7.
constexpr int EditorMask = 0xFF07;
// Passed with the dialing wait text in TBXItemModemOnlineClick.
constexpr int ModemDialTimeoutMs = 60000;
// The status panel's images: 0 not connected, 1 connected.
constexpr int ImageConnected = 1;
// Any other image index enables none of the three connection items.
constexpr int ImageDisconnected = 0;

// The action is a child of the form and named for its handler. Its text comes from
// retranslateCommandMenus, or for some call items from each popup.
QAction* commandAction(QObject* parent, const char* name)
{
    auto* action = new QAction(parent);
    action->setObjectName(QLatin1String(name));
    return action;
}

// Returns the lift id of a lift picture or the escalator id of an escalator picture. A null
// pointer or any other picture gives -1.
int pictureId(TMonitorImage* picture)
{
    if (!picture)
        return -1;
    if (AbstractElevatorControl* lift = picture->elevatorControl())
        return lift->LiftID();
    if (AbstractEscalatorControl* escalator = picture->escalatorControl())
        return escalator->EscalatorID();
    return -1;
}

// The monitor windows are held through abstract types. A window that is not a widget gives null,
// which MonitorWindowsChanged skips.
template <class Window> QWidget* widgetOf(Window* window)
{
    return dynamic_cast<QWidget*>(window);
}

} // namespace

// --- Menus ------------------------------------------------------------------------

void TMainForm::createCommandMenus()
{
    m_callButtonMenu = new QMenu(this);
    m_callButtonMenu->setObjectName(QStringLiteral("TBXPopupMenu1"));
    // The order of these names is the order of CallMenuItem: m_callItems is indexed by that enum
    // throughout.
    for (const char* name :
         {"TBXPopupADRLock", "TBXPopupADRRelease", "TBXPopupIDRLock", "TBXPopupIDRRelease", "TBXPopupGoParking",
          "TBXPopupSetParkFloor", "TBXPopupRemoveParkFloor", "TBXPopupDestCall"}) {
        QAction* item = commandAction(this, name);
        m_callButtonMenu->addAction(item);
        connect(item, &QAction::triggered, this, &TMainForm::TBXPopupClick);
        m_callItems << item;
    }
    // The destination call stands apart from the locks and parking floors.
    m_callButtonMenu->insertSeparator(m_callItems[int(CallMenuItem::DestinationCall)]);

    m_liftMenu = new QMenu(this);
    m_liftMenu->setObjectName(QStringLiteral("TBXPopupMenu3"));
    m_liftActionsMenu = new QMenu(m_liftMenu);
    m_liftActionsMenu->setObjectName(QStringLiteral("TBXSubmenuLiftActions"));
    // In the order of LiftMenuItem.
    const std::pair<const char*, void (TMainForm::*)()> liftItems[] = {
        {"TBXItem17", &TMainForm::TBXItem17Click}, {"TBXItem19", &TMainForm::TBXItem19Click},
        {"TBXItem35", &TMainForm::TBXItem35Click}, {"TBXItem36", &TMainForm::TBXItem36Click},
        {"TBXItem31", &TMainForm::TBXItem31Click}, {nullptr, nullptr},
        {"TBXItem33", &TMainForm::TBXItem33Click}, {"TBXItem34", &TMainForm::TBXItem34Click},
        {"TBXItem4", &TMainForm::TBXItem4Click},   {"TBXItem37", &TMainForm::TBXItem37Click}};
    // The null entry stands for the submenu: its menu action takes that slot, so m_liftItems stays
    // indexed by LiftMenuItem and the whole submenu can be hidden like any item.
    for (const auto& [name, handler] : liftItems) {
        if (!name) {
            m_liftItems << m_liftActionsMenu->menuAction();
            continue;
        }
        QAction* item = commandAction(this, name);
        connect(item, &QAction::triggered, this, handler);
        m_liftItems << item;
    }
    // Only the window items go on the top level here. The two file-transfer items are placed in
    // the submenu further down.
    m_liftMenu->addActions({m_liftItems[int(LiftMenuItem::KeypadModul)], m_liftItems[int(LiftMenuItem::LiftDetails)],
                            m_liftItems[int(LiftMenuItem::ErrorList)], m_liftItems[int(LiftMenuItem::Statistic)],
                            m_liftItems[int(LiftMenuItem::VktRecording)]});
    m_liftMenu->addSeparator();
    m_liftMenu->addMenu(m_liftActionsMenu);
    m_liftMenu->addSeparator();
    m_liftMenu->addActions({m_liftItems[int(LiftMenuItem::GoToLift)], m_liftItems[int(LiftMenuItem::VktEditor)]});

    // Everything that changes a controller lies in "Lift-Actions", under its right.
    const std::pair<const char*, void (TMainForm::*)()> actionItems[] = {
        {"TBXItem20", &TMainForm::TBXItem20Click}, {"TBXItem22", &TMainForm::TBXItem22Click},
        {"TBXItem21", &TMainForm::TBXItem21Click}, {"TBXItem23", &TMainForm::TBXItem23Click},
        {"TBXItem24", &TMainForm::TBXItem24Click}, {"TBXItem27", &TMainForm::TBXItem27Click},
        {"TBXItem28", &TMainForm::TBXItem28Click}};
    for (const auto& [name, handler] : actionItems) {
        QAction* item = commandAction(this, name);
        connect(item, &QAction::triggered, this, handler);
        m_liftActionItems << item;
        m_liftActionsMenu->addAction(item);
        // The separators follow Lift On and Landing Control On, splitting the items into remote
        // and lift, landing control, and doors.
        if (item->objectName() == QLatin1String("TBXItem21") || item->objectName() == QLatin1String("TBXItem24"))
            m_liftActionsMenu->addSeparator();
    }
    m_liftActionsMenu->addSeparator();
    auto* vip = new QWidgetAction(this);
    vip->setObjectName(QStringLiteral("TBXItemVIPMode"));
    m_vipMode = new QComboBox(this);
    m_vipMode->setObjectName(QStringLiteral("cbVIPMode"));
    m_vipMode->addItems({QStringLiteral("ON"), QStringLiteral("OFF")});
    // No choice is selected, so the placeholder shows until the operator picks one.
    m_vipMode->setCurrentIndex(-1);
    vip->setDefaultWidget(m_vipMode);
    m_vipModeItem = vip;
    m_liftActionsMenu->addAction(vip);
    // activated fires only on the operator's pick, not when the index is set in code. The whole
    // lift menu is then closed, because a widget inside a menu does not close it.
    connect(m_vipMode, &QComboBox::activated, this, [this] {
        cbVIPModeChange();
        m_liftMenu->close();
    });
    m_liftActionsMenu->addSeparator();
    m_liftActionsMenu->addActions(
        {m_liftItems[int(LiftMenuItem::FileTransferVkt)], m_liftItems[int(LiftMenuItem::FileTransferHrw)]});

    m_escalatorErrors = commandAction(this, "TBXItem43");
    connect(m_escalatorErrors, &QAction::triggered, this, &TMainForm::TBXItem43Click);
    // Errorlist heads the escalator menu, above a separator.
    m_escalatorMenu->addAction(m_escalatorErrors);
    m_escalatorMenu->addSeparator();

    m_connectionMenu = new QMenu(this);
    m_connectionMenu->setObjectName(QStringLiteral("TBXPopupMenu2"));
    m_connect = commandAction(this, "TBXItem14");
    m_disconnect = commandAction(this, "TBXItem15");
    m_resetServer = commandAction(this, "TBXItem39");
    m_connectionMenu->addActions({m_connect, m_disconnect});
    m_connectionMenu->addSeparator();
    m_connectionMenu->addAction(m_resetServer);
    connect(m_connect, &QAction::triggered, this, &TMainForm::TBXItem14Click);
    connect(m_disconnect, &QAction::triggered, this, &TMainForm::TBXItem15Click);
    connect(m_resetServer, &QAction::triggered, this, &TMainForm::TBXItem39Click);
    // Clicks on the first status panel or its icon are caught in eventFilter and open the
    // connection menu.
    for (QWidget* panel : {static_cast<QWidget*>(m_statusPanels[0]), static_cast<QWidget*>(m_statusIcons[0])})
        panel->installEventFilter(this);

    connect(m_keypad, &QAction::triggered, this, &TMainForm::TBXItemKeypadClick);
    connect(m_liftDetails, &QAction::triggered, this, &TMainForm::TBXItemLiftStatusClick);
    connect(m_statistics, &QAction::triggered, this, &TMainForm::TBXItemStatisticClick);
    connect(m_vktRecording, &QAction::triggered, this, &TMainForm::TBXItemVktRecordingClick);
    connect(m_scheduler, &QAction::triggered, this, &TMainForm::TBXItemSchedulerClick);
    connect(m_setTime, &QAction::triggered, this, &TMainForm::TBXItemSetClockClick);
    connect(m_floorPos, &QAction::triggered, this, &TMainForm::TBXItemEtagenpositionClick);
    connect(m_modemOnline, &QAction::triggered, this, &TMainForm::TBXItemModemOnlineClick);
    connect(m_modemCancel, &QAction::triggered, this, &TMainForm::TBXItemModemCancelClick);
    connect(m_modemOffline, &QAction::triggered, this, &TMainForm::TBXItemModemOfflineClick);
    connect(m_settings, &QAction::triggered, this, &TMainForm::TBXItem29Click);
    connect(m_refreshLiftData, &QAction::triggered, this, &TMainForm::TBXItemRefreshLiftdataClick);

    // The picture box's callbacks are forwarded to the form's handlers with their arguments
    // unchanged.
    m_mainElevatorBox->OnButtonPress = [this](TElevatorImage* Sender, Qt::MouseButton Button, int Floor, int Door,
                                              TButtonType ButtonType, bool& ChangeButton, bool& ButtonEnabled,
                                              bool& ButtonBoxed) {
        MainElevatorBoxButtonPress(Sender, Button, Floor, Door, ButtonType, ChangeButton, ButtonEnabled, ButtonBoxed);
    };
    m_mainElevatorBox->OnNameClick = [this](TMonitorImage* Sender, Qt::MouseButton Button,
                                            Qt::KeyboardModifiers Shift) {
        MainElevatorBoxNameClick(Sender, Button, Shift);
    };
    m_mainElevatorBox->OnDblClick = [this](TMonitorImage* Sender) { MainElevatorBoxDblClick(Sender); };
}

// The lock items of the call menu get no text here. MainElevatorBoxButtonPress sets the text of
// every item with a caption format at each popup.
void TMainForm::retranslateCommandMenus()
{
    m_callItems[int(CallMenuItem::GoParking)]->setText(tr("Go parking in this floor"));
    m_callItems[int(CallMenuItem::SetParkFloor)]->setText(tr("Set this floor as parking-floor"));
    m_callItems[int(CallMenuItem::RemoveParkFloor)]->setText(tr("Remove this floor as parking-floor"));
    m_callItems[int(CallMenuItem::DestinationCall)]->setText(tr("Destination Call"));
    m_liftItems[int(LiftMenuItem::KeypadModul)]->setText(tr("Keypad-Modul"));
    m_liftItems[int(LiftMenuItem::LiftDetails)]->setText(tr("Lift-Details"));
    m_liftItems[int(LiftMenuItem::ErrorList)]->setText(tr("Error-List"));
    m_liftItems[int(LiftMenuItem::Statistic)]->setText(tr("Statistic"));
    m_liftItems[int(LiftMenuItem::VktRecording)]->setText(tr("VKT-Recording"));
    m_liftActionsMenu->setTitle(tr("Lift-Actions"));
    m_liftItems[int(LiftMenuItem::FileTransferVkt)]->setText(tr("Filetransfer (VKT)"));
    m_liftItems[int(LiftMenuItem::FileTransferHrw)]->setText(tr("FileTransfer (HRW)"));
    m_liftItems[int(LiftMenuItem::GoToLift)]->setText(tr("Go to this Lift"));
    m_liftItems[int(LiftMenuItem::VktEditor)]->setText(tr("VKT-Editor"));
    // In the order of actionItems. The loop pairs the two by position, so they must keep the same
    // length and order.
    static const char* const actionTexts[] = {
        QT_TR_NOOP("Remote Off"),          QT_TR_NOOP("Remote Off HARD"),    QT_TR_NOOP("Lift On"),
        QT_TR_NOOP("Landing Control Off"), QT_TR_NOOP("Landing Control On"), QT_TR_NOOP("Lock Doors"),
        QT_TR_NOOP("Release Doors")};
    for (int i = 0; i < m_liftActionItems.size(); ++i)
        m_liftActionItems[i]->setText(tr(actionTexts[i]));
    m_vipMode->setPlaceholderText(tr("VIPMode"));
    m_vipMode->setToolTip(tr("VIPMode"));
    m_escalatorErrors->setText(tr("Errorlist"));
    m_connect->setText(tr("Connect"));
    m_disconnect->setText(tr("Disconnect"));
    m_resetServer->setText(tr("Reset Zarn-Server"));
}

void TMainForm::popupMenu(QMenu* Menu)
{
    // Not exec(): the menu must not hold a loop of its own while the view changes under it.
    Menu->popup(QCursor::pos());
}

// m_menuPicture is a guarded pointer and reads null once the picture is gone.
TMonitorImage* TMainForm::MenuPicture() const
{
    return m_menuPicture.data();
}

// The mask trims the picture's id. LiftMask turns 0x0112 into 0x0102, and ~0 leaves it as it is.
// No picture gives -1 without masking.
int TMainForm::menuLiftId(int Mask) const
{
    const int id = pictureId(m_menuPicture.data());
    return id < 0 ? -1 : id & Mask;
}

// --- Call buttons -----------------------------------------------------------------

void TMainForm::MainElevatorBoxButtonPress(TElevatorImage* Sender, Qt::MouseButton Button, int Floor, int Door,
                                           TButtonType ButtonType, bool&, bool& ButtonEnabled, bool& ButtonBoxed)
{
    // A left click places a call, if the rights allow it. Any other button opens the call menu for
    // this button, if the rights and the button state give it items.
    if (!Sender)
        return;
    if (Button == Qt::LeftButton) {
        if (LeftClickPlacesCall(Rights) && m_monitor)
            m_monitor->PlaceCall(Sender, Floor, Door, int(ButtonType));
        return;
    }
    CallButtonPress press;
    press.Floor = Floor;
    press.Door = Door;
    press.ButtonType = ButtonType;
    press.ButtonEnabled = ButtonEnabled;
    press.ButtonBoxed = ButtonBoxed;
    press.LargeSingleLift = Sender->LiftType() == TLiftType::ltSingleLift;
    press.UseDestCall = m_useDestCall;
    const CallButtonMenu menu = CallButtonMenuState(Rights, press);
    if (!menu.Opens)
        return;
    // The state word and the picture are kept for TBXPopupClick, so a chosen item acts on the
    // button the menu was opened for.
    m_callMenuState = menu.StateWord;
    m_menuPicture = Sender;
    for (int i = 0; i < m_callItems.size(); ++i) {
        const auto item = CallMenuItem(i);
        m_callItems[i]->setVisible(menu.Items.contains(item));
        // An item with a caption format shows the lock caption while visible and is cleared while
        // hidden.
        if (!CallMenuCaptionFormat(item).isEmpty())
            m_callItems[i]->setText(menu.Items.contains(item) ? menu.LockCaption : QString());
    }
    m_callItems[int(CallMenuItem::DestinationCall)]->setEnabled(monitorWindows().frmDestCallDlg != nullptr);
    // A menu without an item would pop up as an empty frame.
    if (!menu.Items.isEmpty())
        popupMenu(m_callButtonMenu);
}

// Finds the chosen item by its position in m_callItems. The destination call needs the Calls
// right; every other item needs LockCalls.
void TMainForm::TBXPopupClick()
{
    auto* item = qobject_cast<QAction*>(sender());
    TMonitorImage* picture = m_menuPicture.data();
    const int index = m_callItems.indexOf(item);
    if (index < 0 || !picture || !m_monitor)
        return;
    const auto kind = CallMenuItem(index);
    const CallMenuTarget target = DecodeCallState(m_callMenuState);
    const int lli = pictureId(picture);
    if (kind == CallMenuItem::DestinationCall) {
        if (!HasRight(UserRight::Calls))
            return;
        if (AbstractDestCallDialog* dialog = monitorWindows().frmDestCallDlg) {
            dialog->SetSource(target.Floor, target.Door);
            dialog->SetGroup(lli);
            dialog->ShowDialog();
        }
        return;
    }
    if (!HasRight(UserRight::LockCalls))
        return;
    switch (kind) {
    case CallMenuItem::GoParking:
        m_monitor->GoParking(lli, target.Floor);
        break;
    case CallMenuItem::SetParkFloor:
        m_monitor->SetParkFloor(lli, target.Floor, true);
        break;
    case CallMenuItem::RemoveParkFloor:
        m_monitor->SetParkFloor(lli, target.Floor, false);
        break;
    default:
        // The remaining items lock or release a call, as decoded from the saved state word.
        m_monitor->LockCall(picture, target.Lock, target.CarCall, target.Door, target.Floor);
        break;
    }
}

// --- Name click: the lift and escalator menus -------------------------------------

void TMainForm::MainElevatorBoxNameClick(TMonitorImage* Sender, Qt::MouseButton, Qt::KeyboardModifiers)
{
    // In edit mode a name click only picks the edit target, and only with the Settings right.
    // Otherwise escalators of generic type 1 get their menu, and lifts get the lift menu with the
    // items allowed for their rights, id and foreign flag.
    if (!Sender)
        return;
    if (m_editMode) {
        if (HasRight(UserRight::Settings))
            SetEditTarget(Sender);
        return;
    }
    if (auto* escalator = dynamic_cast<TEscalatorControl*>(Sender)) {
        if (escalator->GenericTyp() != 1)
            return;
        m_menuPicture = Sender;
        popupMenu(m_escalatorMenu);
        return;
    }
    auto* lift = dynamic_cast<TElevatorControl*>(Sender);
    if (!lift)
        return;
    m_menuPicture = Sender;
    const QList<LiftMenuItem> shown = LiftMenuItems(Rights, lift->LiftID(), lift->IsForeign());
    for (int i = 0; i < m_liftItems.size(); ++i)
        m_liftItems[i]->setVisible(shown.contains(LiftMenuItem(i)));
    // The recording-playback submenu shows only during playback and with its right.
    m_recPlaybackMenu->menuAction()->setVisible(m_monitor && m_monitor->Playback() &&
                                                (Rights & quint32(UserRight::RecPlayback)));
    // Clears the last VIP choice so the combo shows its placeholder again.
    m_vipMode->setCurrentIndex(-1);
    popupMenu(m_liftMenu);
}

void TMainForm::TBXItem17Click()
{
    // Opens the keypad for the picture's lift with the group bit dropped.
    if (!HasRight(UserRight::KeypadDetails))
        return;
    AbstractKeypadWindow* keypad = monitorWindows().frmKeypad;
    if (keypad && m_menuPicture && m_monitor)
        keypad->ShowKeypad(menuLiftId(LiftMask), m_menuPicture->ControlName());
}

void TMainForm::TBXItem19Click()
{
    if (!HasRight(UserRight::KeypadDetails))
        return;
    AbstractDiagnoseWindow* details = monitorWindows().frmDiagnose;
    if (!details || !m_menuPicture)
        return;
    details->ShowLift(menuLiftId(LiftMask), true);
    details->ShowWindow();
}

void TMainForm::TBXItem35Click()
{
    if (!HasRight(UserRight::ErrorList))
        return;
    AbstractErrorListWindow* list = monitorWindows().frmErrorList;
    TTreeNodeData* node = m_menuPicture ? m_elevatorTree->FindLiftNode(menuLiftId(LiftMask)) : nullptr;
    if (!list || !node)
        return;
    list->ShowTreeNode(node, true);
    list->ShowWindow();
}

void TMainForm::TBXItem36Click()
{
    if (!HasRight(UserRight::Statistic))
        return;
    AbstractStatisticWindow* statistic = monitorWindows().frmStatistic;
    TTreeNodeData* node = m_menuPicture ? m_elevatorTree->FindLiftNode(menuLiftId(LiftMask)) : nullptr;
    if (!statistic || !node)
        return;
    // A port that is not a number counts as 0. The recording page shows only if the database
    // reports bus recording for this port and dial number.
    const int port = ClientConvert::StrToIntDef(m_project->Port(), 0);
    statistic->SetRecordingPageVisible(EleDB && EleDB->IsBusRecording(port, m_project->DialNumber()));
    statistic->ShowTreeNode(node, true);
    statistic->ShowWindow();
}

void TMainForm::TBXItem31Click()
{
    if (!HasRight(UserRight::VktRecording))
        return;
    if (AbstractVktRecDisplay* recording = monitorWindows().frmVktRecDisplay; recording && m_menuPicture)
        recording->ShowLift(menuLiftId(LiftMask));
}

void TMainForm::TBXItem20Click()
{
    // Each controller action sends the full id, group bit included, so it reaches the picture's
    // own controller. The three remote items differ only in the two flags passed to RemoteOff.
    if (HasRight(UserRight::ActionsVktEdit) && m_monitor && m_menuPicture)
        m_monitor->RemoteOff(menuLiftId(~0), true, false);
}

void TMainForm::TBXItem22Click()
{
    if (HasRight(UserRight::ActionsVktEdit) && m_monitor && m_menuPicture)
        m_monitor->RemoteOff(menuLiftId(~0), true, true);
}

void TMainForm::TBXItem21Click()
{
    if (HasRight(UserRight::ActionsVktEdit) && m_monitor && m_menuPicture)
        m_monitor->RemoteOff(menuLiftId(~0), false, false);
}

void TMainForm::TBXItem23Click()
{
    if (HasRight(UserRight::ActionsVktEdit) && m_monitor && m_menuPicture)
        m_monitor->SetLandingCalls(menuLiftId(~0), false);
}

void TMainForm::TBXItem24Click()
{
    if (HasRight(UserRight::ActionsVktEdit) && m_monitor && m_menuPicture)
        m_monitor->SetLandingCalls(menuLiftId(~0), true);
}

void TMainForm::TBXItem27Click()
{
    if (HasRight(UserRight::ActionsVktEdit) && m_monitor && m_menuPicture)
        m_monitor->SetDoorLock(menuLiftId(~0), true);
}

void TMainForm::TBXItem28Click()
{
    if (HasRight(UserRight::ActionsVktEdit) && m_monitor && m_menuPicture)
        m_monitor->SetDoorLock(menuLiftId(~0), false);
}

void TMainForm::cbVIPModeChange()
{
    if (!HasRight(UserRight::ActionsVktEdit) || !m_monitor || !m_menuPicture)
        return;
    // Accepts ON or OFF, and AN or AUS, in any case and with blanks around them. Anything else
    // sends nothing.
    const QString choice = m_vipMode->currentText().trimmed().toUpper();
    bool on = false;
    if (choice == QLatin1String("ON") || choice == QLatin1String("AN"))
        on = true;
    else if (choice != QLatin1String("OFF") && choice != QLatin1String("AUS"))
        return;
    // The VIP parameter is read from the settings at each change.
    const QString parameter = SkyvaneSettings().vipMode().trimmed();
    m_monitor->SetVipModeParam(menuLiftId(~0), on, parameter);
}

void TMainForm::TBXItem33Click()
{
    if (!HasRight(UserRight::ActionsVktEdit))
        return;
    if (AbstractFileTransferStart* files = monitorWindows().frmFileTransferStart; files && m_menuPicture)
        files->ShowForLift(menuLiftId(LiftMask), m_menuPicture->ControlName());
}

void TMainForm::TBXItem34Click()
{
    if (!HasRight(UserRight::ActionsVktEdit))
        return;
    // Only a group controller's picture has a controller of its own behind the group id.
    const int id = menuLiftId(~0);
    // Bit 4 set, as in 0x0112, marks such a picture; 0x0102 opens nothing.
    if (AbstractFileTransferStart* files = monitorWindows().frmFileTransferStart; files && id >= 0 && (id & 0x10))
        files->ShowForLift(id, m_menuPicture->ControlName());
}

void TMainForm::TBXItem4Click()
{
    if (m_menuPicture)
        m_elevatorTree->SelectLift(menuLiftId(LiftMask));
}

void TMainForm::TBXItem37Click()
{
    if (!HasRight(UserRight::ActionsVktEdit) || !m_menuPicture)
        return;
    startControllerEditor(menuLiftId(~0));
}

// Does nothing without an editor program. The arguments are the id masked with EditorMask (0x011A
// gives 0x0102) and the project port. The editor starts in its own folder.
void TMainForm::startControllerEditor(int Lli)
{
    const QString program = controllerEditorProgram();
    if (program.isEmpty())
        return;
    // The port goes on the command line only as the number it must be.
    QString portText;
    TCurrentProject::SplitModemPort(m_project->Port(), portText);
    bool ok = false;
    const int port = portText.trimmed().toInt(&ok);
    // Ports outside 1 to 65535 are refused, as is text that is not a number.
    if (!ok || port < 1 || port > 65535) {
        qCWarning(lcClientStartup) << "the controller editor is not started: the project port is no number";
        return;
    }
    // An argument list, never a shell: nothing from the settings becomes a command.
    if (!QProcess::startDetached(program, {QString::number(Lli & EditorMask), QString::number(port)},
                                 QFileInfo(program).path()))
        qCWarning(lcClientStartup).noquote() << "the controller editor could not be started:" << program;
}

// The item's data is the index of its entry among the settings' escalator menu entries.
void TMainForm::TBXItemOrvaneEscClick()
{
    auto* item = qobject_cast<QAction*>(sender());
    if (!item || !m_monitor || !m_menuPicture)
        return;
    const int id = menuLiftId(LiftMask);
    // Read again: the file may have changed since the menu was built.
    const QString entry = SkyvaneSettings().escalatorMenuEntry(item->data().toInt());
    if (EscalatorEntryNeedsRight(entry) && !HasRight(UserRight::ActionsVktEdit))
        return;
    // A command of kind None sends nothing.
    const EscalatorCommand command = EscalatorMenuCommand(entry, id);
    switch (command.kind) {
    case EscalatorCommand::DoAction:
        m_monitor->DoAction(command.Text);
        break;
    case EscalatorCommand::SetVar:
        m_monitor->SetVar(command.Variable, command.Value, QString::number(id), QString());
        break;
    case EscalatorCommand::None:
        break;
    }
}

void TMainForm::TBXItem43Click()
{
    AbstractEscalatorErrorList* list = monitorWindows().frmEscalatorErrorlist;
    if (!list || !m_menuPicture)
        return;
    list->SetCurrentLLI(menuLiftId(LiftMask));
    list->ShowModal();
}

void TMainForm::MainElevatorBoxDblClick(TMonitorImage* Sender)
{
    // Only mini lift boxes respond. A double-click selects the lift in the tree when that option
    // is set, and opens the details with the KeypadDetails right outside edit mode.
    auto* box = dynamic_cast<TMiniElevatorImage*>(Sender);
    if (!box)
        return;
    try {
        const int id = box->LiftID() & LiftMask;
        if (m_dblClickGotoLift)
            m_elevatorTree->SelectLift(id);
        // The editor arranges the view: a double-click there only finds the lift.
        if (!m_editMode && HasRight(UserRight::KeypadDetails)) {
            if (AbstractDiagnoseWindow* details = monitorWindows().frmDiagnose) {
                details->ShowLift(id, true);
                details->ShowWindow();
            }
        }
    } catch (const std::exception& error) {
        qCWarning(lcClientStartup) << "double-click on a lift box:" << error.what();
    }
}

// --- Monitoring toolbar -----------------------------------------------------------

TTreeNodeData* TMainForm::focusedLiftNode(bool WithGroup) const
{
    // Returns the focused lift node, and a group node only when WithGroup is set. Any other focus
    // gives null.
    TTreeNodeData* node = m_elevatorTree->FocusedNode();
    if (!node)
        return nullptr;
    if (node->Kind == TNodeKind::nkSingleLift || node->Kind == TNodeKind::nkGroupLift)
        return node;
    if (WithGroup && node->Kind == TNodeKind::nkGroup)
        return node;
    return nullptr;
}

// Unchecks the toolbar button so it does not stay pressed with no window open.
void TMainForm::askToClickAPicture(QAction* Item)
{
    QMessageBox::information(this, windowTitle(),
                             tr("Please click on the graphic (Lift-Name) and choose from the menu"));
    Item->setChecked(false);
}

// Unchecking hides the keypad. Checking needs the right, the window and a focused lift, and
// refuses a foreign single lift before it asks for a focus.
void TMainForm::TBXItemKeypadClick()
{
    AbstractKeypadWindow* keypad = monitorWindows().frmKeypad;
    if (!HasRight(UserRight::KeypadDetails) || !keypad) {
        m_keypad->setChecked(false);
        return;
    }
    if (!m_keypad->isChecked()) {
        keypad->HideKeypad();
        ActionManagerUpdate();
        return;
    }
    TTreeNodeData* node = focusedLiftNode(false);
    if (node && node->Kind == TNodeKind::nkSingleLift && node->Lift && node->Lift->IsForeign) {
        QMessageBox::information(this, windowTitle(), tr("Sorry, No Support for foreign Lifts"));
        m_keypad->setChecked(false);
        return;
    }
    if (!node) {
        askToClickAPicture(m_keypad);
        return;
    }
    // Uses the lift's own name, or the node text when the node has no lift data.
    keypad->ShowKeypad(TElevatorTree::NodeLLI(node), node->Lift ? node->Lift->Name : TElevatorTree::NodeText(node));
    ActionManagerUpdate();
}

// Follows the keypad toggle, but also accepts a focused group.
void TMainForm::TBXItemLiftStatusClick()
{
    AbstractDiagnoseWindow* details = monitorWindows().frmDiagnose;
    if (!HasRight(UserRight::KeypadDetails) || !details) {
        m_liftDetails->setChecked(false);
        return;
    }
    if (!m_liftDetails->isChecked()) {
        details->HideWindow();
        ActionManagerUpdate();
        return;
    }
    SetToolWindowsActive(m_mainElevatorBox, true, false);
    TTreeNodeData* node = focusedLiftNode(true);
    if (!node) {
        askToClickAPicture(m_liftDetails);
        return;
    }
    details->ShowWindow();
    details->ShowTreeNode(node, true);
    ActionManagerUpdate();
}

void TMainForm::TBXItemEventViewerClick()
{
    AbstractErrorListWindow* list = monitorWindows().frmErrorList;
    if (!HasRight(UserRight::ErrorList) || !list) {
        m_errorList->setChecked(false);
        return;
    }
    if (!m_errorList->isChecked()) {
        list->HideWindow();
        ActionManagerUpdate();
        return;
    }
    try {
        TTreeNodeData* node = m_elevatorTree->FocusedNode();
        // A group lift always fits; a single lift fits only while there is a monitor.
        const bool fits =
            node && (node->Kind == TNodeKind::nkGroupLift || (node->Kind == TNodeKind::nkSingleLift && m_monitor));
        if (!fits) {
            askToClickAPicture(m_errorList);
            return;
        }
        list->ShowTreeNode(node, true);
        list->ShowWindow();
    } catch (const std::exception& error) {
        m_errorList->setChecked(false);
        QMessageBox::warning(this, windowTitle(), QString::fromLocal8Bit(error.what()));
    }
    ActionManagerUpdate();
}

void TMainForm::TBXItemStatisticClick()
{
    AbstractStatisticWindow* statistic = monitorWindows().frmStatistic;
    if (!HasRight(UserRight::Statistic) || !statistic) {
        m_statistics->setChecked(false);
        return;
    }
    if (!m_statistics->isChecked()) {
        statistic->HideWindow();
        ActionManagerUpdate();
        return;
    }
    const int port = ClientConvert::StrToIntDef(m_project->Port(), 0);
    statistic->SetRecordingPageVisible(EleDB && EleDB->IsBusRecording(port, m_project->DialNumber()));
    TTreeNodeData* node = focusedLiftNode(true);
    if (!node) {
        askToClickAPicture(m_statistics);
        return;
    }
    statistic->ShowWindow();
    statistic->ShowTreeNode(node, true);
    ActionManagerUpdate();
}

void TMainForm::TBXItemVktRecordingClick()
{
    AbstractVktRecDisplay* recording = monitorWindows().frmVktRecDisplay;
    if (!HasRight(UserRight::VktRecording) || !recording) {
        m_vktRecording->setChecked(false);
        return;
    }
    if (!m_vktRecording->isChecked()) {
        recording->HideWindow();
        ActionManagerUpdate();
        return;
    }
    TTreeNodeData* node = focusedLiftNode(false);
    if (node && node->Kind == TNodeKind::nkSingleLift && node->Lift && node->Lift->IsForeign) {
        QMessageBox::information(this, windowTitle(), tr("Sorry, No Support for foreign Lifts"));
        m_vktRecording->setChecked(false);
        return;
    }
    if (!node) {
        askToClickAPicture(m_vktRecording);
        return;
    }
    recording->ShowTreeNode(node);
    ActionManagerUpdate();
}

void TMainForm::TBXItemSchedulerClick()
{
    AbstractSchedulerWindow* scheduler = monitorWindows().frmScheduler;
    if (!HasRight(UserRight::Scheduler) || !scheduler) {
        m_scheduler->setChecked(false);
        return;
    }
    // The scheduler needs no focused lift.
    if (m_scheduler->isChecked())
        scheduler->ShowWindow();
    else
        scheduler->HideWindow();
    ActionManagerUpdate();
}

void TMainForm::TBXItemSetClockClick()
{
    if (!HasRight(UserRight::SetTime))
        return;
    const auto answer = QMessageBox::question(
        this, windowTitle(), tr(" Do you want to set all connected VKT/HRW to the\r\n current PC-Time?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes && m_monitor)
        m_monitor->SetTime();
}

void TMainForm::TBXItemEtagenpositionClick()
{
    setFloorPosView(m_mainElevatorBox, m_floorPos->isChecked());
}

// findChildren searches recursively, so pictures inside nested views are switched too.
void TMainForm::setFloorPosView(TElevatorScrollBox* Container, bool On)
{
    // Nested views hold their pictures in their own client widgets, below this one's.
    for (TElevatorImage* picture : Container->findChildren<TElevatorImage*>()) {
        picture->SetViewFloorPos(On);
        picture->SetViewShaftEx(On);
        picture->SetViewShaftExAuto(On);
    }
}

// --- Modem toolbar and connection menu ---------------------------------------------

void TMainForm::TBXItemModemOnlineClick()
{
    if (!m_monitor)
        return;
    setWaitText(tr("Modem Dialing ..."), ModemDialTimeoutMs);
    m_monitor->ModemDial(m_dialNumber->text());
}

void TMainForm::TBXItemModemCancelClick()
{
    if (m_monitor)
        m_monitor->ModemDialCancel();
    // The wait text is hidden even without a monitor.
    hideWait();
}

void TMainForm::TBXItemModemOfflineClick()
{
    if (m_monitor)
        m_monitor->ModemHangup();
}

void TMainForm::TBXStatusBarPanelClick(int Panel)
{
    // Only panel 0 has a menu. Connect is enabled only while disconnected, and Disconnect and
    // Reset only while connected, judged by the icon's current image.
    if (Panel != 0 || !m_monitor)
        return;
    const int image = m_statusIcons[0]->property("imageIndex").toInt();
    m_disconnect->setEnabled(image == ImageConnected);
    m_resetServer->setEnabled(image == ImageConnected);
    m_connect->setEnabled(image == ImageDisconnected);
    popupMenu(m_connectionMenu);
}

void TMainForm::TBXItem14Click()
{
    if (m_monitor)
        m_monitor->Connect();
}

void TMainForm::TBXItem15Click()
{
    if (m_monitor)
        m_monitor->Disconnect();
}

void TMainForm::TBXItem39Click()
{
    // The restart drops every client of the server, not only this one.
    if (m_monitor && HasRight(UserRight::Settings))
        m_monitor->ResetServer();
}

// --- Menu bar ---------------------------------------------------------------------

void TMainForm::TBXItem29Click()
{
    if (!HasRight(UserRight::Settings))
        return;
    if (AbstractModalDialog* dialog = monitorWindows().frmSettings)
        dialog->Execute();
}

void TMainForm::TBXItemRefreshLiftdataClick()
{
    if (!HasRight(UserRight::Project))
        return;
    AbstractModalDialog* dialog = monitorWindows().frmRefreshLiftData;
    if (!dialog || !m_project->IsOpen())
        return;
    // The progress callback on m_monitor is cleared whether or not the dialog succeeded.
    const bool ok = dialog->Execute();
    if (m_monitor)
        m_monitor->OnReceiveProgress = nullptr;
    if (!ok)
        return;
    QString question = tr("Lift-Data refresh sucessfully.") + QStringLiteral("\r\n") +
                       tr("To see any changes you have to reload the project.") + QStringLiteral("\r\n") +
                       tr("Do you want to reload the Project now?");
    if (m_project->ViaModem())
        question += QStringLiteral("\r\n") + tr("Your current Modem-Connection will be lost !!");
    // Yes reloads the project from its own folder.
    if (QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        LoadProject(m_project->ProjectDir());
}

// --- Enabling and checking --------------------------------------------------------

void TMainForm::MonitorWindowsChanged()
{
    // Removes the filters from the windows still alive, then watches the current windows. One
    // object may fill several roles, so duplicates are skipped. Showing or hiding any of them then
    // runs ActionManagerUpdate through eventFilter.
    const MonitorWindows& windows = monitorWindows();
    for (const QPointer<QObject>& watched : std::as_const(m_watchedWindows)) {
        if (watched)
            watched->removeEventFilter(this);
    }
    m_watchedWindows.clear();
    for (QWidget* window :
         {widgetOf(windows.frmKeypad), widgetOf(windows.frmDiagnose), widgetOf(windows.frmErrorList),
          widgetOf(windows.frmStatistic), widgetOf(windows.frmVktRecDisplay), widgetOf(windows.frmScheduler)}) {
        if (!window || m_watchedWindows.contains(window))
            continue;
        window->installEventFilter(this);
        m_watchedWindows << window;
    }
    m_settings->setEnabled(windows.frmSettings != nullptr);
    m_escalatorErrors->setEnabled(windows.frmEscalatorErrorlist != nullptr);
    ActionManagerUpdate();
}

void TMainForm::ActionManagerUpdate()
{
    const MonitorWindows& windows = monitorWindows();
    // Collects the connection, playback, tree and focus state together with the items' current
    // enabled flags. UpdateMonitorItems turns these into the new flags, and each flag is then
    // ANDed with whether its window exists.
    MonitorItemsInput input;
    // Asked of the project, not m_monitor: the project reports its state while
    // it opens or closes, before m_monitor has been set to what it returns.
    TMonitorModul* monitor = m_project ? m_project->MonitorModul() : nullptr;
    input.HasConnection = monitor != nullptr;
    input.Playback = monitor && monitor->Playback();
    input.TreeHasProject = m_elevatorTree->ProjectNode() != nullptr;
    // With no focused node, Focus keeps its default.
    if (const TTreeNodeData* node = m_elevatorTree->FocusedNode()) {
        switch (node->Kind) {
        case TNodeKind::nkSingleLift:
        case TNodeKind::nkGroupLift:
            input.Focus = FocusKind::Lift;
            break;
        case TNodeKind::nkGroup:
            input.Focus = FocusKind::Group;
            break;
        default:
            input.Focus = FocusKind::Other;
            break;
        }
    }
    MonitorItemsState state;
    state.Keypad = m_keypad->isEnabled();
    state.SetTime = m_setTime->isEnabled();
    state.ErrorList = m_errorList->isEnabled();
    state.LiftDetails = m_liftDetails->isEnabled();
    state.Statistics = m_statistics->isEnabled();
    state.VktRecording = m_vktRecording->isEnabled();
    state.Scheduler = m_scheduler->isEnabled();
    state.FloorPos = m_floorPos->isEnabled();
    state.RefreshLiftData = m_refreshLiftData->isEnabled();
    state.RecPlayback = m_recPlayback->isEnabled();
    state = UpdateMonitorItems(input, state);

    // An item whose window was not handed in has nothing to open.
    const auto set = [](QAction* item, bool enabled) {
        // Writes only when the value differs.
        if (item->isEnabled() != enabled)
            item->setEnabled(enabled);
    };
    set(m_keypad, state.Keypad && windows.frmKeypad);
    set(m_setTime, state.SetTime);
    set(m_errorList, state.ErrorList && windows.frmErrorList);
    set(m_liftDetails, state.LiftDetails && windows.frmDiagnose);
    set(m_statistics, state.Statistics && windows.frmStatistic);
    set(m_vktRecording, state.VktRecording && windows.frmVktRecDisplay);
    set(m_scheduler, state.Scheduler && windows.frmScheduler);
    set(m_floorPos, state.FloorPos);
    set(m_refreshLiftData, state.RefreshLiftData && windows.frmRefreshLiftData);
    set(m_recPlayback, state.RecPlayback && m_frmRecPlayback);

    // Each checked state mirrors whether its window is visible. setChecked emits toggled but not
    // triggered, so the click handlers do not run again.
    const auto check = [](QAction* item, bool visible) {
        if (item->isChecked() != visible)
            item->setChecked(visible);
    };
    check(m_keypad, windows.frmKeypad && windows.frmKeypad->Visible());
    check(m_liftDetails, windows.frmDiagnose && windows.frmDiagnose->Visible());
    check(m_statistics, windows.frmStatistic && windows.frmStatistic->Visible());
    check(m_errorList, windows.frmErrorList && windows.frmErrorList->Visible());
    check(m_vktRecording, windows.frmVktRecDisplay && windows.frmVktRecDisplay->Visible());
    check(m_scheduler, windows.frmScheduler && windows.frmScheduler->Visible());

    // The lift menu's items: usable when their window is there.
    set(m_liftItems[int(LiftMenuItem::KeypadModul)], windows.frmKeypad != nullptr);
    set(m_liftItems[int(LiftMenuItem::LiftDetails)], windows.frmDiagnose != nullptr);
    set(m_liftItems[int(LiftMenuItem::ErrorList)], windows.frmErrorList != nullptr);
    set(m_liftItems[int(LiftMenuItem::Statistic)], windows.frmStatistic != nullptr);
    set(m_liftItems[int(LiftMenuItem::VktRecording)], windows.frmVktRecDisplay != nullptr);
    set(m_liftItems[int(LiftMenuItem::FileTransferVkt)], windows.frmFileTransferStart != nullptr);
    set(m_liftItems[int(LiftMenuItem::FileTransferHrw)], windows.frmFileTransferStart != nullptr);
    updateViewEditorActions();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // A press on the status panel or its icon is consumed and opens the connection menu. Show and
    // Hide of the watched windows refresh the items and then pass on.
    if ((watched == m_statusPanels[0] || watched == m_statusIcons[0]) && event->type() == QEvent::MouseButtonPress) {
        TBXStatusBarPanelClick(0);
        return true;
    }
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && m_watchedWindows.contains(watched))
        ActionManagerUpdate();
    return QMainWindow::eventFilter(watched, event);
}

} // namespace client
