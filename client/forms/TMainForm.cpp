/*
 * The program's main window: it builds its panels, actions, menus, toolbars and status bar, reads
 * the start settings, and owns the current project, whose callbacks report connection changes and
 * dial requests back to it. The constructor runs FormCreate once. The first show queues FormShow,
 * which logs the user in and opens the start project. Closing runs FormClose, which stores the
 * window's place, frees the database and the project and ends the process through m_terminate.
 * Every action governed by the rights stays hidden until a log-in, after which the login hooks
 * installed here call applyRights. The other windows reach this one through the shared window
 * registry, which SetNoticeWindows fills and the destructor clears of this window's own entries.
 */
#include "client/forms/TMainForm.h"

#include <cstdio>
#include <unistd.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QWindow>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "client/core/ClientConvert.h"
#include "client/core/ClientGlobals.h"
#include "client/core/ClientLog.h"
#include "client/core/ProjectFolders.h"
#include "client/core/SkyvaneSettings.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/core/database/TEleDB.h"
#include "client/core/login/MenuRules.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"
#include "client/forms/FormTools.h"
#include "client/forms/MainArtwork.h"
#include "client/forms/notices/TfrmAbout.h"
#include "client/forms/notices/TfrmLogin.h"
#include "client/forms/notices/TfrmModemAnwahl.h"
#include "client/forms/errorlist/TfrmErrorList.h"
#include "client/forms/scheduler/TfrmScheduler.h"
#include "client/forms/notices/TfrmSplash.h"
#include "client/forms/statistics/TfrmStatistic.h"
#include "client/forms/recordings/TfrmVktRec.h"
#include "client/forms/notices/TfrmWait.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TElevatorTreeModel.h"
#include "client/visual/BalloonTooltipManager.h"
#include "client/visual/ButtonArtwork.h"
#include "client/visual/CabinArtwork.h"
#include "client/visual/EscalatorArtwork.h"
#include "client/visual/TBitmap32List.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/TEscalatorBitmapList.h"
#include "client/visual/TMiniEscalatorBitmapList.h"
#include "shared/TerminationSignals.h"
#include "shared/TextAndFileTools.h"

namespace client {

namespace {

// The escalator entries whose command the lift actions' right guards.
constexpr auto EntryNeedsRight = "needsActionsRight";

// The pause used while the splash shows. It is a function-local static, so SetStartPause can swap
// it for the whole process before a window is made. The default sleeps the calling thread for the
// given milliseconds.
std::function<void(int)>& startPause()
{
    // The default blocks the GUI thread: a pause of SplashPauseMs stops all event processing for
    // that long, so nothing repaints meanwhile.
    static std::function<void(int)> pause = [](int ms) { QThread::msleep(ulong(ms)); };
    return pause;
}

// The default for m_terminate. _exit skips static destructors and atexit handlers, so the only
// work done here is flushing every open stdio stream, and the process then ends with the given
// code.
void endProcess(int code)
{
    // Nothing is finalised after the close: whatever must last was written
    // before, and the other windows may still hold modal loops.
    std::fflush(nullptr);
    ::_exit(code);
}

// The action belongs to parent and is freed with it. The object name lets findChild and style
// sheets pick the action out by name.
QAction* makeAction(QObject* parent, const char* name)
{
    auto* action = new QAction(parent);
    action->setObjectName(QLatin1String(name));
    return action;
}

// An item whose window comes later: shown as the rights decide, not usable yet.
QAction* makeLaterAction(QObject* parent, const char* name)
{
    // Items made this way stay disabled until the window behind them is handed in; for example,
    // SetProjectManager enables Project Manager only when it is given a dialog function.
    QAction* action = makeAction(parent, name);
    action->setEnabled(false);
    return action;
}

} // namespace

// m_terminate starts as endProcess, so closing this window ends the whole process unless a caller
// replaces it. FormCreate runs inside the constructor, so every widget and action exists by the
// time the constructor returns.
TMainForm::TMainForm(const QStringList& Arguments, QWidget* parent)
    : QMainWindow(parent), m_terminate(endProcess), m_arguments(Arguments)
{
    setObjectName(QStringLiteral("MainForm"));
    FormCreate(Arguments);
}

TMainForm::~TMainForm()
{
    // The connect-error box has no parent, so nothing else would free it.
    delete m_connectErrorBox;
    // The three login hooks capture this, so they are cleared first; a log-in after destruction
    // would otherwise call into a freed window.
    SetApplyRights({});
    SetLoginItemVisible({});
    SetLoginUserShown({});
    // The pointer is cleared only while it still names this window, so a window that took over the
    // role keeps its entry.
    if (clientUi() == this)
        setClientUi(nullptr);
    // The other windows may outlive this one: they keep their entries.
    if (monitorWindows().MainForm == this) {
        // Only the entries that still point at this window or its own notices are cleared. Each
        // notice pointer is compared after the cast to the registry's abstract type, the same form
        // in which SetNoticeWindows stored it.
        MonitorWindows windows = monitorWindows();
        windows.MainForm = nullptr;
        if (windows.frmWait == static_cast<AbstractWaitNotice*>(m_wait.data()))
            windows.frmWait = nullptr;
        if (windows.frmModemAnwahl == static_cast<AbstractModemNotice*>(m_modemAnwahl.data()))
            windows.frmModemAnwahl = nullptr;
        setMonitorWindows(windows);
    }
    if (m_splash)
        delete m_splash;
    m_project.reset();
    m_monitor = nullptr;
}

void TMainForm::SetStartPause(std::function<void(int)> Pause)
{
    // An empty function brings back the default sleep, so startPause() never holds an empty
    // function and calling it cannot throw bad_function_call.
    startPause() = Pause ? std::move(Pause) : [](int ms) { QThread::msleep(ulong(ms)); };
}

// Stores the three notice windows and publishes this window with the wait and modem notices in the
// registry. A null pointer is stored as it comes and clears the matching registry entry.
// MonitorWindowsChanged then runs once the registry holds the new entries.
void TMainForm::SetNoticeWindows(TfrmWait* Wait, TfrmModemAnwahl* ModemAnwahl, TfrmAbout* About)
{
    m_wait = Wait;
    m_modemAnwahl = ModemAnwahl;
    m_about = About;
    if (About) {
        // The About window's debugger request is passed on as this window's own signal, so code
        // that makes the debugger only needs to connect to the main window.
        connect(About, &TfrmAbout::debugWindowRequested, this, &TMainForm::debugWindowRequested);
        connect(About, &TfrmAbout::databaseMonitorRequested, this, &TMainForm::ShowDatabaseMonitor);
    }
    // Info is usable only while an About window exists; TBXItemInfoClick checks for it again
    // before use.
    m_info->setEnabled(About != nullptr);
    MonitorWindows windows = monitorWindows();
    windows.MainForm = this;
    windows.frmWait = Wait;
    windows.frmModemAnwahl = ModemAnwahl;
    setMonitorWindows(windows);
    MonitorWindowsChanged();
}

// The dialog gets the folder by reference, so it can hand a folder back along with its bool
// result. An empty function leaves Project Manager disabled.
void TMainForm::SetProjectManager(std::function<bool(QString& Folder)> Dialog)
{
    m_projectManager = std::move(Dialog);
    m_projectLoad->setEnabled(bool(m_projectManager));
}

// A null dialog disables New Project again.
void TMainForm::SetNewProjectDialog(AbstractNewProjectDialog* Dialog)
{
    m_newProjectDialog = Dialog;
    m_projectNew->setEnabled(Dialog != nullptr);
}

// --- FormCreate ---------------------------------------------------------------

void TMainForm::FormCreate(const QStringList& Arguments)
{
    // Before any connection exists: a connection takes the tooltip facility when it is made.
    setClientUi(this);
    // The order matters. The components come before the artwork, which is handed to the main box.
    // The actions come before the menus and toolbars that add them. All of them come before
    // retranslateUi, which sets every text.
    createComponents();
    createArtwork();
    createActions();
    createMenus();
    createToolbars();
    createStatusBar();
    createCommandMenus();
    createPlaybackBar();
    createViewEditor();
    // Nothing the rights decide is offered before a log-in.
    for (RightsItem item : AllRightsItems()) {
        if (QAction* action = RightsAction(item))
            action->setVisible(false);
    }
    retranslateUi();
    InitStatusTexts();
    // m_started stays false until FormShow's guard sets it, whichever way FormShow ends.
    m_started = false;
    // The hooks write to m_login and m_statusPanels[2], so they are installed only after the
    // actions and the status bar exist.
    installLoginHooks();

    // One settings object goes through every step. applyAlarmSoundInit and takeStartProject change
    // it, and it is written back once, after the last step.
    SkyvaneSettings settings;
    readGeneralSettings(settings);
    // The splash is made only when the settings ask for it; FormShow hides it and frees it.
    if (settings.showSplash())
        m_splash = new TfrmSplash(this);
    applyAlarmSoundInit(settings);
    buildThemeMenu(settings);
    applyScreenGeometry(settings);
    applyDeviceTreeWidth(settings);
    takeStartProject(settings, Arguments);
    buildEscalatorMenu(settings);
    readDefaultColors(settings);
    // The alarm sound and the start project's name.
    settings.saveOrLog("the start settings");

    m_monitor = nullptr;
    ResetViewBox(m_mainElevatorBox);
    // The project is made last, once everything its callbacks touch exists. Its callbacks capture
    // this, and both the destructor and FormClose reset the project while this window still lives,
    // so the callbacks never outlive it.
    m_project = std::make_unique<TCurrentProject>(
        SkyvaneSettings::path(), [this](TCurrentProject* Sender) { ProjectConnectedChanged(Sender); },
        [this](TCurrentProject* Sender) { ProjectDialRequest(Sender); }, this);
    // Without a start project, FormShow opens nothing and the splash would go almost at once, so
    // it is held for SplashPauseMs. With one, the splash stays until the project has been loaded
    // in FormShow.
    if (!m_hasStartProject && m_splash)
        startPause()(SplashPauseMs);
}

void TMainForm::createComponents()
{
    // Splitter2 puts the tree panel on the left and the view on the right. Neither side can be
    // collapsed by dragging, and the minimum width of 1 lets the tree become very narrow without
    // vanishing.
    m_splitter2 = new QSplitter(Qt::Horizontal, this);
    m_splitter2->setObjectName(QStringLiteral("Splitter2"));
    m_splitter2->setChildrenCollapsible(false);

    m_pnlMainLeft = new QWidget(m_splitter2);
    m_pnlMainLeft->setObjectName(QStringLiteral("pnlMainLeft"));
    m_pnlMainLeft->setMinimumWidth(1);
    auto* leftLayout = new QVBoxLayout(m_pnlMainLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_splitter1 = new QSplitter(Qt::Vertical, m_pnlMainLeft);
    m_splitter1->setObjectName(QStringLiteral("Splitter1"));
    m_splitter1->setChildrenCollapsible(false);
    leftLayout->addWidget(m_splitter1);

    // Splitter1 stacks the tree and the alarm parts above the action-variable list. The list
    // starts hidden, and applyRights decides whether it shows.
    auto* lists = new QWidget(m_splitter1);
    auto* listsLayout = new QVBoxLayout(lists);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    listsLayout->setSpacing(2);
    m_elevatorTree = new TElevatorTree(lists);
    m_elevatorTree->setObjectName(QStringLiteral("ElevatorTree"));
    m_elevatorTree->setMinimumWidth(1);
    listsLayout->addWidget(m_elevatorTree, 1);
    m_clbActionVar = new QListWidget(m_splitter1);
    m_clbActionVar->setObjectName(QStringLiteral("clbActionVar"));
    m_clbActionVar->hide();
    createAlarmComponents(lists, listsLayout);
    // Extra height goes to the tree, not to the list.
    m_splitter1->setStretchFactor(0, 1);

    m_pnlMainClient = new QWidget(m_splitter2);
    m_pnlMainClient->setObjectName(QStringLiteral("pnlMainClient"));
    auto* clientLayout = new QVBoxLayout(m_pnlMainClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    m_mainElevatorBox = new TElevatorScrollBox(m_pnlMainClient);
    m_mainElevatorBox->setObjectName(QStringLiteral("MainElevatorBox"));
    clientLayout->addWidget(m_mainElevatorBox);
    // Extra width goes to the view. The 220 and 800 are only the first proportions;
    // applyDeviceTreeWidth replaces them with the stored width.
    m_splitter2->setStretchFactor(1, 1);
    m_splitter2->setSizes({220, 800});
    setCentralWidget(m_splitter2);

    // A drag moves the splitter pixel by pixel: the width is written once it rests.
    m_treeWidthTimer = new QTimer(this);
    // Each splitterMoved restarts the single-shot timer. A drag that fires forty moves therefore
    // writes the settings once, TreeWidthStoreDelayMs after the last move.
    m_treeWidthTimer->setSingleShot(true);
    m_treeWidthTimer->setInterval(TreeWidthStoreDelayMs);
    connect(m_treeWidthTimer, &QTimer::timeout, this, &TMainForm::Splitter2Moved);
    // qOverload<> picks the start() that takes no argument, so splitterMoved's position and index
    // are not taken as an interval.
    connect(m_splitter2, &QSplitter::splitterMoved, m_treeWidthTimer, qOverload<>(&QTimer::start));
    connect(m_elevatorTree, &TElevatorTree::focusChanged, this, &TMainForm::ElevatorTreeFocusChanged);
    // Pictures dropped from the tree are watched as those of a view build are;
    // in playback the connection registers them and sends nothing.
    connect(m_mainElevatorBox, &TElevatorScrollBox::picturesDropped, this, [this] {
        // With no monitor, dropped pictures are not watched.
        if (!m_monitor)
            return;
        m_monitor->StartMonitoring(m_mainElevatorBox);
        // Overview boxes take their first values from the campus state sent at the start.
        m_monitor->StartRecvBrief();
    });
}

void TMainForm::createArtwork()
{
    // The artwork lists belong to this window and are shared with the main box through the setters
    // below.
    m_bmlCabin1Door = CabinArtwork::oneDoor(this);
    m_bmlCabin2Door = CabinArtwork::twoDoors(this);
    m_bmlButton = ButtonArtwork::make(this);
    m_bmlEscalator = EscalatorArtwork::escalators(this);
    m_bmlMiniEscalator = EscalatorArtwork::arrows(this);
    m_mainElevatorBox->SetBmlCabin1Door(m_bmlCabin1Door);
    m_mainElevatorBox->SetBmlCabin2Door(m_bmlCabin2Door);
    m_mainElevatorBox->SetBmlButton(m_bmlButton);
    m_mainElevatorBox->SetBmlEscalator(m_bmlEscalator);
    m_mainElevatorBox->SetBmlMiniEscalator(m_bmlMiniEscalator);
    m_tooltips = std::make_unique<BalloonTooltipManager>();
    m_elevatorTree->Model()->SetImages(MainArtwork::treeImages());
}

void TMainForm::createActions()
{
    // Project load and new, refresh, settings, info and the monitoring items start disabled until
    // their windows are handed in. Close project, quit, login, the tree switch and the alarm work
    // from the start.
    m_projectLoad = makeLaterAction(this, "actProjectLoad");
    m_projectNew = makeLaterAction(this, "actProjectNew");
    m_projectClose = makeAction(this, "TBXItem16");
    m_refreshLiftData = makeLaterAction(this, "TBXItemRefreshLiftdata");
    m_quit = makeAction(this, "actApplicationTerminate");
    m_settings = makeLaterAction(this, "TBXItemSettings");
    m_login = makeAction(this, "TBXItemLogin");
    // Login starts hidden; the login hook shows it when the log-in code asks for it.
    m_login->setVisible(false);
    m_info = makeLaterAction(this, "TBXItemInfo");
    m_treeSwitch = makeAction(this, "TBXItemTreeswitch");
    m_alarm = makeAction(this, "TBXItemAlarm");
    m_floorPos = makeLaterAction(this, "TBXItemEtagenposition");
    m_floorPos->setCheckable(true);
    m_keypad = makeLaterAction(this, "TBXItemKeypad");
    m_liftDetails = makeLaterAction(this, "TBXItemLiftStatus");
    m_errorList = makeLaterAction(this, "TBXItemEventViewer");
    m_statistics = makeLaterAction(this, "TBXItemStatistic");
    m_vktRecording = makeLaterAction(this, "TBXItemVktRecording");
    m_scheduler = makeLaterAction(this, "TBXItemScheduler");
    m_setTime = makeLaterAction(this, "TBXItemSetClock");
    m_recPlayback = makeLaterAction(this, "TBXItemRecording");
    // These window items can be checked; EventViewerChecked, for one, reads the Error-List item's
    // check state.
    for (QAction* action :
         {m_keypad, m_liftDetails, m_errorList, m_statistics, m_vktRecording, m_scheduler, m_recPlayback})
        action->setCheckable(true);
    m_modemOnline = makeLaterAction(this, "TBXItemModemOnline");
    m_modemCancel = makeLaterAction(this, "TBXItemModemCancel");
    m_modemOffline = makeLaterAction(this, "TBXItemModemOffline");

    m_projectLoad->setIcon(MainArtwork::projectManager());
    m_projectNew->setIcon(MainArtwork::newProject());
    m_projectClose->setIcon(MainArtwork::closeProject());
    m_quit->setIcon(MainArtwork::quit());
    m_info->setIcon(MainArtwork::about());
    m_login->setIcon(MainArtwork::login());

    connect(m_projectLoad, &QAction::triggered, this, &TMainForm::actProjectLoadExecute);
    connect(m_projectNew, &QAction::triggered, this, &TMainForm::actProjectNewExecute);
    connect(m_projectClose, &QAction::triggered, this, &TMainForm::TBXItem16Click);
    connect(m_quit, &QAction::triggered, this, &TMainForm::actApplicationTerminateExecute);
    connect(m_treeSwitch, &QAction::triggered, this, &TMainForm::TBXItemTreeswitchClick);
    connect(m_info, &QAction::triggered, this, &TMainForm::TBXItemInfoClick);
    connect(m_login, &QAction::triggered, this, &TMainForm::TBXItemLoginClick);
    connect(m_recPlayback, &QAction::triggered, this, &TMainForm::TBXItemRecordingClick);
    connect(m_errorList, &QAction::triggered, this, &TMainForm::TBXItemEventViewerClick);
    connectAlarmItem();
}

void TMainForm::createMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("TBXToolbar1"));
    // Project and Settings start hidden. They are the ProjectMenu and SettingsMenu rights items,
    // which applyRights shows after a log-in.
    m_projectMenu = bar->addMenu(QString());
    m_projectMenu->setObjectName(QStringLiteral("TBXSubmenuProject"));
    m_projectMenu->menuAction()->setVisible(false);
    m_projectMenu->addAction(m_projectLoad);
    m_projectMenu->addAction(m_projectNew);
    m_projectMenu->addAction(m_projectClose);
    m_projectMenu->addSeparator();
    m_projectMenu->addAction(m_refreshLiftData);

    m_settingsMenu = bar->addMenu(QString());
    m_settingsMenu->setObjectName(QStringLiteral("TBXSubmenuSettings"));
    m_settingsMenu->menuAction()->setVisible(false);
    m_settingsMenu->addAction(m_settings);

    // The help menu has no rights item. It stays visible, so Login, Info and Quit are there before
    // any log-in.
    m_helpMenu = bar->addMenu(QString());
    m_helpMenu->setObjectName(QStringLiteral("TBXSubmenuHelp"));
    // The look is everybody's choice: the themes need no right.
    m_themesMenu = m_helpMenu->addMenu(QString());
    m_themesMenu->setObjectName(QStringLiteral("TBXSubmenuThemes"));
    m_helpMenu->addAction(m_login);
    m_helpMenu->addAction(m_info);
    m_helpMenu->addSeparator();
    m_helpMenu->addAction(m_quit);

    // The escalator popup is owned by this window but not added to the menu bar.
    m_escalatorMenu = new QMenu(this);
    m_escalatorMenu->setObjectName(QStringLiteral("TBXPopupMenu7"));
}

void TMainForm::createToolbars()
{
    // The modem toolbar stays hidden until UpdateModemToolbar is given a view with ToolbarVisible
    // set.
    m_modemToolbar = addToolBar(QString());
    m_modemToolbar->setObjectName(QStringLiteral("TBXModemToolbar"));
    m_dialNumberLabel = new QLabel(m_modemToolbar);
    m_dialNumberLabel->setObjectName(QStringLiteral("TBXLabelDialNumber"));
    m_modemToolbar->addWidget(m_dialNumberLabel);
    m_dialNumber = new QLineEdit(m_modemToolbar);
    m_dialNumber->setObjectName(QStringLiteral("TBXEditDialNumber"));
    m_dialNumber->setMaximumWidth(160);
    m_modemToolbar->addWidget(m_dialNumber);
    m_modemToolbar->addActions({m_modemOnline, m_modemCancel, m_modemOffline});
    m_modemToolbar->hide();

    m_recordingToolbar = addToolBar(QString());
    m_recordingToolbar->setObjectName(QStringLiteral("TBXRecordingToolbar"));
    m_recordingToolbar->hide();

    // Text beside each icon makes the monitoring items readable. The toolbar starts hidden like
    // the other two.
    m_monitorToolbar = addToolBar(QString());
    m_monitorToolbar->setObjectName(QStringLiteral("TBXMonitorToolbar"));
    m_monitorToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The tree switch first, above the panel it hides: at the end of the row it
    // went into the toolbar's overflow on a narrow window, and a hidden tree
    // could not be found again.
    m_monitorToolbar->addAction(m_treeSwitch);
    m_monitorToolbar->addSeparator();
    m_monitorToolbar->addActions(
        {m_keypad, m_liftDetails, m_errorList, m_statistics, m_vktRecording, m_scheduler, m_setTime});
    m_monitorToolbar->addSeparator();
    m_monitorToolbar->addActions({m_floorPos, m_alarm, m_recPlayback});
    m_monitorToolbar->hide();
}

void TMainForm::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("TBXStatusBar"));
    // Each panel is an 18-pixel icon followed by a text label. UpdateStatusPanel fills panel 0,
    // UpdateModemToolbar fills panel 1, and the login hook writes the user's name into panel 2, so
    // StatusPanelCount must be at least 3. Panel 2 alone takes the spare width, and panel 1 is
    // narrower than the others.
    for (int i = 0; i < StatusPanelCount; ++i) {
        m_statusIcons[i] = new QLabel(bar);
        m_statusIcons[i]->setObjectName(QStringLiteral("StatusIcon%1").arg(i));
        m_statusIcons[i]->setFixedWidth(18);
        bar->addWidget(m_statusIcons[i]);
        m_statusPanels[i] = new QLabel(bar);
        m_statusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_statusPanels[i]->setMinimumWidth(i == 1 ? 120 : 200);
        bar->addWidget(m_statusPanels[i], i == 2 ? 1 : 0);
    }
}

void TMainForm::retranslateUi()
{
    // Every visible text is set here. A language change or RetranslateWindows therefore redoes
    // them all, including the parts made by the helpers called at the end.
    m_projectMenu->setTitle(tr("Project"));
    m_settingsMenu->setTitle(tr("Settings"));
    m_helpMenu->setTitle(tr("?"));
    m_themesMenu->setTitle(tr("User-Interface"));
    m_projectLoad->setText(tr("Project Manager"));
    m_projectNew->setText(tr("New Project"));
    m_projectClose->setText(tr("Close Project"));
    m_refreshLiftData->setText(tr("Refresh Lift-Data"));
    m_quit->setText(tr("Quit"));
    m_settings->setText(tr("Skyvane-Settings"));
    m_login->setText(tr("Login"));
    m_info->setText(tr("Info"));
    // isHidden rather than isVisible: before the window is first shown every child reports
    // isVisible false, but isHidden tells whether the panel itself was hidden.
    setTreeSwitchLook(!m_pnlMainLeft->isHidden());
    m_alarm->setText(tr("Alarm"));
    m_floorPos->setText(tr("Floor-Pos."));
    m_keypad->setText(tr("Keypad"));
    m_liftDetails->setText(tr("Lift-Details"));
    m_errorList->setText(tr("Error-List"));
    m_statistics->setText(tr("Statistics"));
    m_vktRecording->setText(tr("VKT-Recording"));
    m_scheduler->setText(tr("Scheduler"));
    m_setTime->setText(tr("Set Time"));
    m_recPlayback->setText(tr("Rec.Playback"));
    m_modemOnline->setText(tr("Modem Dial"));
    m_modemCancel->setText(tr("Cancel Dialing"));
    m_modemOffline->setText(tr("Modem Hangup"));
    m_dialNumberLabel->setText(tr("Dial Number"));
    m_modemToolbar->setWindowTitle(tr("Modem"));
    m_recordingToolbar->setWindowTitle(tr("Playback"));
    m_monitorToolbar->setWindowTitle(tr("Monitoring"));
    retranslateCommandMenus();
    retranslateAlarms();
    retranslatePlaybackBar();
    retranslateViewEditor();
    retranslateViewCaption();
    retranslateProjectPanels();
}

void TMainForm::retranslateProjectPanels()
{
    // retranslateUi first runs from FormCreate before the project is made, hence the guard.
    if (!m_project)
        return;
    // A panel is rewritten only when the project gives a caption for it; nullopt leaves the
    // current text.
    if (const std::optional<QString> caption = m_project->StatusPanelCaption())
        m_statusPanels[0]->setText(*caption);
    if (const std::optional<QString> caption = m_project->ModemPanelCaption())
        m_statusPanels[1]->setText(*caption);
}

void TMainForm::readGeneralSettings(const SkyvaneSettings& settings)
{
    m_showConnectError = settings.showConnectError();
    m_autoDial = settings.autoDial();
    m_dblClickGotoLift = settings.campusDoubleClickGotoLift();
    m_dbProtocol = 2;
    // The database name, user and password are trimmed, so stray spaces in the settings do not
    // reach the host check or the connection.
    m_dbName = settings.database().trimmed();
    m_dbUser = settings.databaseUser().trimmed();
    m_dbPassword = settings.databasePassword().trimmed();
    m_dbHasHost = TCurrentProject::DbHasHost(m_dbName);
    m_useDestCall = settings.useDestCall();
    SetAutoDeleteCritEvents(settings.autoDeleteCritEvents());
}

void TMainForm::applyAlarmSoundInit(SkyvaneSettings& settings)
{
    // The alarm item starts in the configured state. The same state is written back as the current
    // alarm sound, which the save at the end of FormCreate stores.
    const bool on = settings.alarmSoundInit();
    m_alarm->setData(on ? 16 : 17);
    m_alarm->setIcon(on ? MainArtwork::alarmSoundOn() : MainArtwork::alarmSoundOff());
    settings.setAlarmSound(on);
}

void TMainForm::buildThemeMenu(const SkyvaneSettings& settings)
{
    // The theme is applied before the menu is built, and each item is compared with
    // CurrentThemeName rather than the stored name, so the check marks the theme actually in
    // effect. The group keeps exactly one item checked.
    ApplyTheme(settings.theme());
    auto* group = new QActionGroup(m_themesMenu);
    for (const QString& name : ThemeNames()) {
        QAction* item = m_themesMenu->addAction(name);
        item->setCheckable(true);
        item->setChecked(name == CurrentThemeName());
        group->addAction(item);
        connect(item, &QAction::triggered, this, &TMainForm::TBXItemThemeClick);
    }
}

void TMainForm::applyScreenGeometry(const SkyvaneSettings& settings)
{
    const SkyvaneSettings::ScreenGeometry screen = settings.screen();
    // A stored width of -1 starts the window maximised. The normal place is set first, to a
    // centred share of the screen, so that a later restore has a sensible size.
    if (screen.width == -1) {
        // Restored, the window would otherwise shrink to its layout's minimum in a corner.
        placeRestoredWindow();
        m_restorePlaceUnset = true;
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    setWindowState(windowState() & ~Qt::WindowMaximized);
    // Any other stored width is used as it stands, and the maximised flag is removed.
    setGeometry(screen.left, screen.top, screen.width, screen.height);
}

void TMainForm::applyDeviceTreeWidth(const SkyvaneSettings& settings)
{
    // -1 keeps the splitter's first sizes.
    const int width = settings.deviceTreeWidth();
    if (width == -1)
        return;
    // The panel is at least 1 pixel, and the total is at least one pixel more. With sizes {220,
    // 800} and a stored 300, the total is 1020 and the sizes become {300, 720}. Before layout,
    // with sizes {0, 0}, the total is 301 and the sizes become {300, 1}.
    const int panel = qMax(1, width);
    m_pnlMainLeft->resize(panel, m_pnlMainLeft->height());
    QList<int> sizes = m_splitter2->sizes();
    const int total = std::max(sizes.value(0) + sizes.value(1), panel + 1);
    m_splitter2->setSizes({panel, total - panel});
}

void TMainForm::placeRestoredWindow()
{
    // The screen that holds the window is used, or else the primary screen. With no screen at all,
    // the geometry stays as it was.
    const QScreen* holder = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!holder)
        return;
    const QRect area = holder->availableGeometry();
    // RestoredScreenShare is a percentage of the available area: a share of 50 on 1920x1080 gives
    // 960x540. The size is then grown to at least the minimum size hint, capped at the area and
    // centred in it.
    QSize size = (area.size() * RestoredScreenShare) / 100;
    size = size.expandedTo(minimumSizeHint()).boundedTo(area.size());
    QRect place(QPoint(), size);
    place.moveCenter(area.center());
    setGeometry(place);
}

void TMainForm::takeStartProject(SkyvaneSettings& settings, const QStringList& Arguments)
{
    // The first argument is the project name, with spaces trimmed off; no argument, or an empty
    // one, means none was given.
    const QString name = Arguments.value(0).trimmed();
    if (!name.isEmpty()) {
        m_hasStartProject = true;
        // A refused name would replace the real last project with one that never opens.
        if (!ProjectFolders::isPlainName(name)) {
            m_startNameRefused = true;
            qCWarning(lcClientStartup) << "the project name" << name << "is no plain folder name; nothing opens";
            return;
        }
        // The accepted name is stored as the last project and saved at the end of FormCreate.
        // FormShow reads it back through the settings.
        settings.setLastProject(name);
        return;
    }
    // Without an argument, a start project counts only when loading the last project is on and its
    // folder exists. m_hasStartProject only decides the splash pause.
    if (!settings.loadLastProject())
        return;
    const QString folder = ProjectFolders::folderOf(settings.lastProject());
    m_hasStartProject = !folder.isEmpty() && QDir(folder).exists();
}

void TMainForm::buildEscalatorMenu(const SkyvaneSettings& settings)
{
    // Entries are read in order from 1 to MaxEscalatorMenuItems. The first entry whose caption
    // comes out empty ends the menu, so entries after a gap are never offered. The item keeps its
    // entry number for the click handler, and the whole entry decides whether it needs the right.
    for (int n = 1; n <= MaxEscalatorMenuItems; ++n) {
        const QString entry = settings.escalatorMenuEntry(n);
        QString line = entry;
        QString caption;
        ExtractFieldUntil(line, QStringLiteral(";"), caption);
        if (caption.isEmpty())
            break;
        QAction* item = m_escalatorMenu->addAction(caption);
        item->setData(n);
        item->setProperty(EntryNeedsRight, EscalatorEntryNeedsRight(entry));
        connect(item, &QAction::triggered, this, &TMainForm::TBXItemOrvaneEscClick);
    }
    showEscalatorEntries();
}

void TMainForm::showEscalatorEntries()
{
    // An entry that commands the escalator is a lift action; one that does nothing stays.
    const bool mayAct = HasRight(UserRight::ActionsVktEdit);
    // Entries that do not need the right are never hidden here.
    for (QAction* item : m_escalatorMenu->actions()) {
        if (item->property(EntryNeedsRight).toBool())
            item->setVisible(mayAct);
    }
}

void TMainForm::readDefaultColors(const SkyvaneSettings& settings)
{
    // The values keep the alpha they are written with; the pictures draw their background opaque.
    m_defaultColorSingle =
        TColor32(quint32(ClientConvert::StrToIntDef(settings.defaultColorSingle(), DefaultColorSingleValue)));
    m_defaultColorGroup =
        TColor32(quint32(ClientConvert::StrToIntDef(settings.defaultColorGroup(), DefaultColorGroupValue)));
}

void TMainForm::installLoginHooks()
{
    // The hooks capture this and are cleared again in the destructor.
    SetApplyRights([this] { applyRights(); });
    SetLoginItemVisible([this](bool show) { m_login->setVisible(show); });
    SetLoginUserShown([this](const QString& name) { m_statusPanels[2]->setText(name); });
}

// --- Rights ---------------------------------------------------------------------

QAction* TMainForm::RightsAction(RightsItem Item) const
{
    // Each rights item is mapped to the action that shows it. Lift-menu items come through
    // QList::value, which gives null when the lift menu has no such entry; callers skip any null
    // result.
    switch (Item) {
    case RightsItem::ProjectMenu:
        return m_projectMenu->menuAction();
    case RightsItem::SettingsMenu:
        return m_settingsMenu->menuAction();
    case RightsItem::KeypadToolbar:
        return m_keypad;
    case RightsItem::LiftDetailsToolbar:
        return m_liftDetails;
    case RightsItem::SetTime:
        return m_setTime;
    case RightsItem::ErrorListToolbar:
        return m_errorList;
    case RightsItem::StatisticsToolbar:
        return m_statistics;
    case RightsItem::RecPlayback:
        return m_recPlayback;
    case RightsItem::VktRecordingToolbar:
        return m_vktRecording;
    case RightsItem::Scheduler:
        return m_scheduler;
    case RightsItem::ResetServer:
        return m_resetServer;
    case RightsItem::KeypadLiftMenu:
        return m_liftItems.value(int(LiftMenuItem::KeypadModul));
    case RightsItem::LiftDetailsLiftMenu:
        return m_liftItems.value(int(LiftMenuItem::LiftDetails));
    case RightsItem::ErrorListLiftMenu:
        return m_liftItems.value(int(LiftMenuItem::ErrorList));
    case RightsItem::StatisticLiftMenu:
        return m_liftItems.value(int(LiftMenuItem::Statistic));
    case RightsItem::LiftActionsLiftMenu:
        return m_liftItems.value(int(LiftMenuItem::LiftActions));
    case RightsItem::VktEditorLiftMenu:
        return m_liftItems.value(int(LiftMenuItem::VktEditor));
    case RightsItem::VktRecordingLiftMenu:
        return m_liftItems.value(int(LiftMenuItem::VktRecording));
    default:
        // The action-variable list is no action.
        return nullptr;
    }
}

void TMainForm::applyRights()
{
    for (RightsItem item : AllRightsItems()) {
        if (QAction* action = RightsAction(item))
            action->setVisible(RightsItemVisible(item, Rights, action->isVisible()));
    }
    // The list is not an action, so it goes through the same visibility rule on its own.
    const bool listVisible = !m_clbActionVar->isHidden();
    m_clbActionVar->setVisible(RightsItemVisible(RightsItem::ActionVarList, Rights, listVisible));
    showEscalatorEntries();
    // The hidden menu keeps the editor's item reachable by shortcut: the right decides it.
    updateViewEditorActions();
    // A user who loses the Settings right is taken out of edit mode at once.
    if (m_editMode && !HasRight(UserRight::Settings))
        leaveEditModeWithoutRight();
    // Records the rights that were applied last.
    m_appliedRights = Rights;
}

// --- FormShow -------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent* event)
{
    // The base class runs first. m_shown keeps later shows, after a hide or a minimise, from
    // starting the log-in again.
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The first show runs once the window is on screen, as the log-in dialog
    // and the loading notices stand in front of it.
    QMetaObject::invokeMethod(this, &TMainForm::FormShow, Qt::QueuedConnection);
}

void TMainForm::FormShow()
{
    // The guard runs on every way out, including a failed log-in that closes the window, so
    // m_started becomes true and the splash goes in every case.
    const auto freeSplash = qScopeGuard([this] {
        m_started = true;
        if (m_splash) {
            m_splash->hide();
            delete m_splash;
        }
    });
    QString folder;
    const SkyvaneSettings settings;
    // The command line asked for a project of its own: the last one is no stand-in for it.
    if (!m_startNameRefused && settings.loadLastProject()) {
        folder = ProjectFolders::folderOf(settings.lastProject());
        // A folder that no longer exists is dropped, so LoadProject is not tried on it.
        if (!folder.isEmpty() && !QDir(folder).exists())
            folder.clear();
    }
    // A failed or cancelled log-in closes the window, and closing goes through FormClose to the
    // end of the process.
    if (!Login(false, true, this)) {
        close();
        return;
    }
    if (!folder.isEmpty())
        LoadProject(folder);
    else if (m_arguments.size() >= 3)
        startNewProjectFromArguments();
    // m_project always exists here, since FormCreate made it.
    if (m_project->IsOpen())
        qCInfo(lcClientStartup).noquote() << "started with the project" << m_project->ProjectName();
    else
        qCInfo(lcClientStartup) << "started without a project";
    // A stop request that came while the project opened is answered before
    // the window draws what was made of it.
    if (TerminationSignals::pending())
        closeOnTermination();
}

// --- ClientUi, AbstractMainWindow and TCurrentProjectUi -------------------------

void TMainForm::ShowConnectErrorBox(const QString& text)
{
    // The box is made once and then reused: later calls only change its text and bring it to the
    // front.
    if (!m_connectErrorBox) {
        // The file window, the recording window, the scheduler and the keypad
        // stay on top: a box below them would hold every click out of sight.
        // Window managers stack a box that belongs to the main window in the
        // main window's layer, below those windows, so it has no parent; the
        // destructor takes it along.
        m_connectErrorBox = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok);
        m_connectErrorBox->setObjectName(QStringLiteral("ConnectErrorBox"));
        // Before the flag: a message box's modality sets its window flags anew.
        m_connectErrorBox->setWindowModality(Qt::ApplicationModal);
        m_connectErrorBox->setWindowFlag(Qt::WindowStaysOnTopHint);
        m_connectErrorBox->setAttribute(Qt::WA_DeleteOnClose);
        // winId creates the native window, so windowHandle() is not null and its transient parent
        // can be cleared.
        m_connectErrorBox->winId();
        m_connectErrorBox->windowHandle()->setTransientParent(nullptr);
    }
    m_connectErrorBox->setText(text);
    // show rather than exec, so the caller carries on; application modality still blocks input to
    // the other windows.
    m_connectErrorBox->show();
    m_connectErrorBox->raise();
    m_connectErrorBox->activateWindow();
}

void TMainForm::CloseConnectErrorBox()
{
    if (m_connectErrorBox)
        m_connectErrorBox->close();
}

void TMainForm::ShowErrorBox(const QString& text)
{
    // A modal box: it blocks until the user answers.
    QMessageBox::critical(this, windowTitle(), text);
}

void TMainForm::ShowWarning(const QString& Text)
{
    QMessageBox::warning(this, windowTitle(), Text);
}

void TMainForm::RetranslateWindows()
{
    retranslateUi();
}

void TMainForm::ApplyThemeColor(TColor color)
{
    // The colour goes to the main box, the client panel, the three toolbars, the notices and the
    // windows in the registry. dynamic_cast gives null for an entry that is not set or has another
    // type, so those are skipped.
    m_mainElevatorBox->SetColor(color);
    applyFormColor(m_pnlMainClient, color);
    for (QToolBar* bar : {m_modemToolbar, m_recordingToolbar, m_monitorToolbar})
        applyFormColor(bar, color);
    if (m_modemAnwahl)
        applyFormColor(m_modemAnwahl, color);
    if (m_about)
        applyFormColor(m_about, color);
    // The details window stays open beside the main window: it changes with it.
    if (auto* details = dynamic_cast<QWidget*>(monitorWindows().frmDiagnose))
        applyFormColor(details, color);
    if (auto* statistic = dynamic_cast<TfrmStatistic*>(monitorWindows().frmStatistic))
        statistic->ApplyThemeColor(color);
    if (auto* files = dynamic_cast<QWidget*>(monitorWindows().frmFileTransfer))
        applyFormColor(files, color);
    if (auto* recording = dynamic_cast<TfrmVktRec*>(monitorWindows().frmVktRecDisplay))
        recording->ApplyThemeColor(color);
    applyPlaybackTheme(color);
    if (auto* scheduler = dynamic_cast<TfrmScheduler*>(monitorWindows().frmScheduler))
        scheduler->ApplyThemeColor(color);
    if (auto* errors = dynamic_cast<TfrmErrorList*>(monitorWindows().frmErrorList))
        errors->ApplyThemeColor(color);
    if (auto* debug = dynamic_cast<QWidget*>(monitorWindows().frmDebug))
        applyFormColor(debug, color);
}

// This window owns the manager; the returned pointer is valid only while the window lives.
AbstractTooltipManager* TMainForm::TooltipManager()
{
    return m_tooltips.get();
}

bool TMainForm::EventViewerChecked() const
{
    return m_errorList->isChecked();
}

// Panel 1 and the modem toolbar take their whole state from one view, so each call overwrites
// every field.
void TMainForm::UpdateModemToolbar(const TModemToolbarView& View)
{
    m_dialNumber->setText(View.DialNumber);
    m_dialNumberLabel->setEnabled(View.DialNumberEnabled);
    m_dialNumber->setEnabled(View.DialNumberEnabled);
    m_modemToolbar->setVisible(View.ToolbarVisible);
    m_modemOnline->setEnabled(View.ModemOnlineEnabled);
    m_modemCancel->setEnabled(View.ModemCancelEnabled);
    m_modemOffline->setEnabled(View.ModemOfflineEnabled);
    m_statusPanels[1]->setEnabled(View.PanelEnabled);
    m_statusPanels[1]->setText(View.PanelCaption);
    setStatusImage(1, View.PanelImage);
}

// Panel 0 shows the project's state. Its font colour goes through the palette's WindowText role;
// the action manager is refreshed after the panel changes.
void TMainForm::UpdateStatusPanel(const TStatusPanelView& View)
{
    QLabel* panel = m_statusPanels[0];
    panel->setText(View.Caption);
    setStatusImage(0, View.Image);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, toQColor(View.FontColor));
    panel->setPalette(palette);
    m_clbActionVar->setEnabled(View.ActionVarListEnabled);
    ActionManagerUpdate();
}

void TMainForm::setStatusImage(int Panel, int Image)
{
    // The images are loaded once per process. The index is stored even when it is out of range,
    // and any such index, -1 for example, clears the icon.
    static const QList<QIcon> images = MainArtwork::statusImages();
    m_statusIcons[Panel]->setProperty("imageIndex", Image);
    if (Image >= 0 && Image < images.size())
        m_statusIcons[Panel]->setPixmap(images[Image].pixmap(16, 16));
    else
        m_statusIcons[Panel]->clear();
}

std::optional<int> TMainForm::ActionVarListHeight() const
{
    // Hidden by the tree switch the list keeps its place; hidden itself it was not shown.
    if (m_clbActionVar->isHidden())
        return std::nullopt;
    return m_clbActionVar->height();
}

// --- Menu handlers ----------------------------------------------------------------

void TMainForm::actApplicationTerminateExecute()
{
    // close() goes through closeEvent, so the edited-view question still comes.
    close();
}

void TMainForm::TBXItem16Click()
{
    // Without the Project right the click does nothing.
    if (!HasRight(UserRight::Project))
        return;
    CloseProject(true);
}

void TMainForm::TBXItemThemeClick()
{
    // All theme items share this slot, and sender() tells which one fired. What is saved is
    // CurrentThemeName, so the stored name is the theme actually in effect.
    auto* item = qobject_cast<QAction*>(sender());
    if (!item)
        return;
    ApplyTheme(item->text());
    item->setChecked(true);
    SkyvaneSettings settings;
    settings.setTheme(CurrentThemeName());
    settings.saveOrLog("the theme");
}

void TMainForm::Splitter2Moved()
{
    SkyvaneSettings settings;
    // The width is read when the timer fires, so it is the width after the drag has settled.
    settings.setDeviceTreeWidth(m_pnlMainLeft->width());
    settings.saveOrLog("the tree width");
}

void TMainForm::setTreeSwitchLook(bool TreeVisible)
{
    m_treeSwitch->setData(TreeVisible ? 8 : 9);
    m_treeSwitch->setIcon(TreeVisible ? MainArtwork::treeOff() : MainArtwork::treeOn());
    m_treeSwitch->setText(TreeVisible ? tr("Tree Off") : tr("Tree On"));
}

void TMainForm::TBXItemTreeswitchClick()
{
    // The main box's tool windows are switched off around the layout change and on again after it,
    // as resizeEvent and a minimise also do.
    SetToolWindowsActive(m_mainElevatorBox, false, false);
    const bool show = m_pnlMainLeft->isHidden();
    m_pnlMainLeft->setVisible(show);
    setTreeSwitchLook(show);
    SetToolWindowsActive(m_mainElevatorBox, true, false);
}

void TMainForm::TBXItemInfoClick()
{
    if (m_about)
        m_about->exec();
}

void TMainForm::TBXItemLoginClick()
{
    // A log-in from the menu that fails closes the program.
    if (!Login(true, false, this))
        close();
}

void TMainForm::ShowDatabaseMonitor()
{
    // The monitor dialog is made on the first request and kept as a child; later requests only
    // show it and raise it.
    if (!m_databaseMonitor)
        m_databaseMonitor = new TDatabaseMonitorDialog(this);
    m_databaseMonitor->show();
    m_databaseMonitor->raise();
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    SetToolWindowsActive(m_mainElevatorBox, false, false);
    QMainWindow::resizeEvent(event);
    SetToolWindowsActive(m_mainElevatorBox, true, false);
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A language change redoes the texts; only window-state changes go on from here.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    if (event->type() != QEvent::WindowStateChange)
        return;
    const Qt::WindowStates oldState = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if (isMinimized())
        ApplicationEvents1Minimize();
    else if (oldState & Qt::WindowMinimized)
        ApplicationEvents1Restore();
    // m_restorePlaceUnset is set only when the window starts maximised, so this re-placing happens
    // once, at the first change from maximised to a normal window.
    if (m_restorePlaceUnset && (oldState & Qt::WindowMaximized) && windowState() == Qt::WindowNoState) {
        // The first restore of a window that started maximised: the screen that
        // holds it now is where it goes, which need not be the one it started on.
        m_restorePlaceUnset = false;
        placeRestoredWindow();
    }
}

void TMainForm::ApplicationEvents1Minimize()
{
    SetToolWindowsActive(m_mainElevatorBox, false, false);
}

void TMainForm::ApplicationEvents1Restore()
{
    m_mainElevatorBox->update();
    SetToolWindowsActive(m_mainElevatorBox, true, false);
}

// --- FormClose --------------------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* event)
{
    // The operator may keep the program open for an arrangement not saved yet.
    if (!m_closing && !m_terminating) {
        // The question comes only on an ordinary close; a close for termination skips it.
        const EditedViewAnswer answer = askAboutEditedView();
        // A signal while the question stood has closed the window already.
        if (answer == EditedViewAnswer::Stay && !m_closing) {
            event->ignore();
            return;
        }
    }
    event->accept();
    // A second close during the first is accepted but does not run FormClose again.
    if (m_closing)
        return;
    m_closing = true;
    FormClose();
}

void TMainForm::closeOnTermination()
{
    m_terminating = true;
    // If close went through, closeEvent has already run FormClose. If it stopped at the question,
    // m_closing is still false and the close is forced here.
    close();
    // A close that stands at its question ignores another: the signal ends the program all the same.
    if (!m_closing) {
        m_closing = true;
        hide();
        FormClose();
    }
}

void TMainForm::FormClose()
{
    // Steps in order: the window's place is saved, the database is freed, and the show-vars height
    // is stored before the project is destroyed. m_terminate then ends the process, so with
    // endProcess nothing after it runs.
    storeScreenGeometry();
    FreeEleDB();
    if (m_project) {
        m_project->StoreShowVarsHeight();
        m_project.reset();
        m_monitor = nullptr;
    }
    m_terminate(0);
}

void TMainForm::storeScreenGeometry()
{
    SkyvaneSettings settings;
    SkyvaneSettings::ScreenGeometry screen;
    // A maximised window stores a default-built geometry, which applyScreenGeometry reads back.
    // Otherwise normalGeometry gives the window's normal frame.
    if (!isMaximized()) {
        const QRect frame = normalGeometry();
        screen = {frame.top(), frame.left(), frame.width(), frame.height()};
    }
    settings.setScreen(screen);
    settings.saveOrLog("the window's place");
}

// --- Wait notice ------------------------------------------------------------------

void TMainForm::setWaitText(const QString& Text, int TimeoutMs)
{
    // Before SetNoticeWindows hands in a wait window, this does nothing.
    if (m_wait)
        m_wait->ShowText(Text, TimeoutMs);
}

void TMainForm::hideWait()
{
    if (m_wait)
        m_wait->HideText();
}

} // namespace client
