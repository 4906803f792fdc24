#pragma once

#include <functional>
#include <memory>

#include <QDateTime>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include "client/core/ClientUi.h"
#include "client/core/MonitorPictureDetails.h"
#include "client/core/MonitorWindows.h"
#include "client/core/TCurrentProject.h"
#include "client/forms/debugger/TDatabaseMonitorDialog.h"
#include "client/forms/notices/TfrmAbout.h"
#include "client/forms/notices/TfrmModemAnwahl.h"
#include "client/forms/notices/TfrmSplash.h"
#include "client/forms/notices/TfrmWait.h"
#include "client/visual/Color32.h"

class QAction;
class QComboBox;
class QDateEdit;
class QSlider;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMessageBox;
class QModelIndex;
class QTreeView;
class QVBoxLayout;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QLineEdit;

namespace client {

class AbstractNewProjectDialog;
class ActionVarDelegate;
class AlarmSound;
class BalloonTooltipManager;
class TBitmap32List;
class TCabinBitmapList;
class TElevatorImage;
class TElevatorScrollBox;
class TElevatorTree;
class TEscalatorBitmapList;
class TMiniEscalatorBitmapList;
class TMonitorImage;
class TSizeControl;
class TSizeControlInsp;
class SkyvaneSettings;
class ProjectSettings;
class TCriticalEventListModel;
class TFailureListModel;
class TfrmDefect;
class TEleDbUi;
class TfrmRecDateRange;
class TfrmRecPlayback;
struct TTreeNodeData;
enum class RightsItem;
enum class TDDInsertMode;

// The client's main window: the project tree on the left, the view of the
// focused tree node on the right, the menus and toolbars above and the
// connection, modem and user panels below. It owns the open project and
// through it the connection to the server; it builds the view again whenever
// the tree's focus moves to something that shows other pictures.
//
// Windows that come later learn of the focused node and of the project's
// close through the signals below; the project manager and the new-project
// dialog are handed in (without them their items stay disabled).
class TMainForm : public QMainWindow, public AbstractMainWindow, public ClientUi, public TCurrentProjectUi
{
    Q_OBJECT

public:
    // Status bar panel 0: the connection; 1: the modem; 2: the logged-in user.
    static constexpr int StatusPanelCount = 3;
    static constexpr int DefaultColorSingleValue = 12639424;
    static constexpr int DefaultColorGroupValue = 10930928;
    static constexpr int MaxEscalatorMenuItems = 100;
    static constexpr int MaxActionButtons = 100;
    // The pause at creation when the splash is shown and no project will open.
    static constexpr int SplashPauseMs = 2000;
    static constexpr int TreeWidthStoreDelayMs = 300;
    // A window that started maximised restores to this share (percent) of its screen.
    static constexpr int RestoredScreenShare = 80;

    // Arguments: the program's command line without the program name. The
    // window reads Skyvane.ini and makes the project object; nothing connects
    // before the first show.
    explicit TMainForm(const QStringList& Arguments, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The windows the start-up made beside this one; the wait notice shows the
    // loading steps, About is what "Info" opens.
    void SetNoticeWindows(TfrmWait* Wait, TfrmModemAnwahl* ModemAnwahl, TfrmAbout* About);
    // How the process ends after the window closed; the default ends it at once
    // with the code, as nothing is finalised after the close.
    void SetTerminate(std::function<void(int)> Terminate) { m_terminate = std::move(Terminate); }
    // The pause that holds the main thread at creation; the default sleeps.
    static void SetStartPause(std::function<void(int)> Pause);

    // The project manager: gets the open project's folder, returns true with
    // the chosen folder on OK.
    void SetProjectManager(std::function<bool(QString& Folder)> Dialog);
    void SetNewProjectDialog(AbstractNewProjectDialog* Dialog);

    // --- Fields
    TCurrentProject* Project() const { return m_project.get(); }
    TMonitorModul* Monitor() const { return m_monitor; }
    bool Started() const { return m_started; }
    TTreeNodeData* PreviousNode() const { return m_previousNode; }
    bool AutoDial() const { return m_autoDial; }
    bool DblClickGotoLift() const { return m_dblClickGotoLift; }
    bool UseDestCall() const { return m_useDestCall; }
    bool DbHasHost() const { return m_dbHasHost; }
    TColor32 DefaultColorSingle() const { return m_defaultColorSingle; }
    TColor32 DefaultColorGroup() const { return m_defaultColorGroup; }
    // The settings dialog's OK applies these at once; views made after it take the colours.
    void SetShowConnectError(bool On) { m_showConnectError = On; }
    void SetAutoDial(bool On) { m_autoDial = On; }
    void SetDblClickGotoLift(bool On) { m_dblClickGotoLift = On; }
    void SetUseDestCall(bool On) { m_useDestCall = On; }
    void SetDefaultColorSingle(TColor32 Color) { m_defaultColorSingle = Color; }
    void SetDefaultColorGroup(TColor32 Color) { m_defaultColorGroup = Color; }
    // Whether creation found a start project: a name on the command line or
    // the last project's existing folder.
    bool HasStartProject() const { return m_hasStartProject; }

    // --- Components
    TElevatorTree* ElevatorTree() const { return m_elevatorTree; }
    TElevatorScrollBox* MainElevatorBox() const { return m_mainElevatorBox; }
    QWidget* pnlMainLeft() const { return m_pnlMainLeft; }
    QListWidget* clbActionVar() const { return m_clbActionVar; }
    QSplitter* Splitter1() const { return m_splitter1; }
    QSplitter* Splitter2() const { return m_splitter2; }
    QToolBar* TBXMonitorToolbar() const { return m_monitorToolbar; }
    QToolBar* TBXModemToolbar() const { return m_modemToolbar; }
    QToolBar* TBXRecordingToolbar() const { return m_recordingToolbar; }
    QLabel* StatusPanel(int Index) const { return m_statusPanels[Index]; }
    QMenu* TBXSubmenuThemes() const { return m_themesMenu; }
    QMenu* TBXPopupMenu7() const { return m_escalatorMenu; }
    QAction* TBXItemTreeswitch() const { return m_treeSwitch; }
    QAction* TBXItemEtagenposition() const { return m_floorPos; }
    QAction* TBXItemAlarm() const { return m_alarm; }
    QAction* TBXItemLogin() const { return m_login; }
    // The item the rights decide.
    QAction* RightsAction(RightsItem Item) const;
    TfrmSplash* Splash() const { return m_splash; }

    // --- Projects
    // Opens the project in Folder (with a trailing separator). False when its
    // campus description is missing or broken: the standard error box has said
    // why, the nodes read so far stay in the tree, and nothing is connected.
    bool LoadProject(const QString& Folder);
    void CloseProject(bool HideMonitorToolbar);
    void ResetViewBox(TElevatorScrollBox* Container);
    void ProjectConnectedChanged(TCurrentProject* Sender);
    void ProjectDialRequest(TCurrentProject* Sender);
    void ViewUpdateProgress(TElevatorTree* Tree, const QString& Text);
    void SetToolWindowsActive(QWidget* Container, bool Active, bool ClearText);

    // --- Alarms, failure lists and action variables
    // The clock of the critical events' arrival and removal; the default is the system's.
    static void SetClock(std::function<QDateTime()> Clock);
    // A lift's signal variable (lift id, index in bits 16-19) took Value: its failure row.
    void UpdateVarFailure(int Id, int Value);
    // On: sound (when switched on) and notice (with ForceDialog or AlarmDialog);
    // off: both end.
    void Alarm(bool On, const QString& LiftName = QString(), const QString& Text = QString(),
               const QString& GroupName = QString(), bool ForceDialog = false);
    // Empties the failures and the critical events and ends the alarm, as
    // closing the project and a switch of playback do.
    void ClearFailureLists();
    // Seconds a critical event stays listed; 0 or less keeps them.
    void SetAutoDeleteCritEvents(int Seconds);
    int AutoDeleteCritEvents() const { return m_autoDeleteCritEvents; }
    TFailureListModel* FailureList() const { return m_failureList; }
    TCriticalEventListModel* CriticalEventList() const { return m_criticalEventList; }
    QTreeView* VTDefect() const { return m_vtDefect; }
    QTreeView* VTLastErrors() const { return m_vtLastErrors; }
    TfrmDefect* frmDefect() const { return m_frmDefect; }
    AlarmSound* AlarmPlayer() const { return m_alarmSound; }
    QTimer* ErrorRemoveTimer() const { return m_errorRemoveTimer; }

    // --- AbstractMainWindow
    void UpdateLiftFailure(const QString& Key, int Lli, int Status, int Floor, int Direction) override;
    void UpdateEscalatorFailure(int Id, const QString& State) override;
    void AddCriticalEvent(const QString& Key, int Lli, int EventId, const QString& EventTimeText,
                          const QString& Word6) override;
    void SetActionVar(int Id, int Value) override;
    bool EventViewerChecked() const override;
    void ShowWarning(const QString& Text) override;

    // --- ClientUi
    bool ShowConnectError() const override { return m_showConnectError; }
    void ShowConnectErrorBox(const QString& text) override;
    void CloseConnectErrorBox() override;
    // The connection error box while it stands.
    QMessageBox* ConnectErrorBox() const { return m_connectErrorBox; }
    void ShowErrorBox(const QString& text) override;
    void RetranslateWindows() override;
    void ApplyThemeColor(TColor color) override;
    AbstractTooltipManager* TooltipManager() override;

    // --- TCurrentProjectUi
    int DbProtocol() const override { return m_dbProtocol; }
    QString DbName() const override { return m_dbName; }
    QString DbUser() const override { return m_dbUser; }
    QString DbPassword() const override { return m_dbPassword; }
    void UpdateModemToolbar(const TModemToolbarView& View) override;
    void UpdateStatusPanel(const TStatusPanelView& View) override;
    std::optional<int> ActionVarListHeight() const override;

public slots:
    void FormShow();
    // Closes the window as a termination signal asks: at once, with no question
    // about an arrangement the view editor has not saved.
    void closeOnTermination();
    void ElevatorTreeFocusChanged(client::TTreeNodeData* Node, client::TTreeNodeData* Previous);
    void actProjectLoadExecute();
    void actProjectNewExecute();
    void actApplicationTerminateExecute();
    void TBXItem16Click();
    void TBXItemThemeClick();
    void Splitter2Moved();
    void TBXItemTreeswitchClick();
    void TBXItemInfoClick();
    void TBXItemLoginClick();
    // "Rec.Playback": playback mode on or off (TMainFormPlayback.cpp).
    void TBXItemRecordingClick();
    void TBXItemEventViewerClick();
    void ApplicationEvents1Minimize();
    void ApplicationEvents1Restore();
    // The About window's other hidden request: the database module's statements.
    void ShowDatabaseMonitor();
    // Alarms, failure lists and action variables.
    void VTDefectColumnDblClick(const QModelIndex& Index);
    void VTLastErrorsColumnDblClick(const QModelIndex& Index);
    void TBXItem30Click();
    void TBXItem18Click();
    void ErrorRemoveTimerTimer();
    void TBXItemAlarmClick();
    void clbActionVarClickCheck(QListWidgetItem* Item);
    void TBXItem38Click();

    // --- Lift commands, menus and toolbars (TMainFormCommands.cpp)
public:
    // The windows the items open were handed in or taken back (setMonitorWindows):
    // their items are enabled anew and their showing and hiding followed.
    void MonitorWindowsChanged();
    // The enabling and checking of the items. It runs on every change that
    // decides it (connection, focus, project, the windows' visibility), not on idle.
    void ActionManagerUpdate();
    // The call button menu's state word while it is open.
    quint32 CallMenuState() const { return m_callMenuState; }
    // The picture whose menu is open; null when there is none or it went away.
    TMonitorImage* MenuPicture() const;

    void MainElevatorBoxButtonPress(TElevatorImage* Sender, Qt::MouseButton Button, int Floor, int Door,
                                    TButtonType ButtonType, bool& ChangeButton, bool& ButtonEnabled, bool& ButtonBoxed);
    void MainElevatorBoxNameClick(TMonitorImage* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift);
    void MainElevatorBoxDblClick(TMonitorImage* Sender);
    void TBXStatusBarPanelClick(int Panel);

public slots:
    void TBXPopupClick();
    // The lift menu.
    void TBXItem17Click();
    void TBXItem19Click();
    void TBXItem35Click();
    void TBXItem36Click();
    void TBXItem31Click();
    void TBXItem20Click();
    void TBXItem22Click();
    void TBXItem21Click();
    void TBXItem23Click();
    void TBXItem24Click();
    void TBXItem27Click();
    void TBXItem28Click();
    void TBXItem33Click();
    void TBXItem34Click();
    void TBXItem4Click();
    void TBXItem37Click();
    void cbVIPModeChange();
    // The escalator menu.
    void TBXItemOrvaneEscClick();
    void TBXItem43Click();
    // The monitoring toolbar.
    void TBXItemKeypadClick();
    void TBXItemLiftStatusClick();
    void TBXItemStatisticClick();
    void TBXItemVktRecordingClick();
    void TBXItemSchedulerClick();
    void TBXItemSetClockClick();
    void TBXItemEtagenpositionClick();
    // The modem toolbar.
    void TBXItemModemOnlineClick();
    void TBXItemModemCancelClick();
    void TBXItemModemOfflineClick();
    // The connection menu: "Connect", "Disconnect", "Reset Zarn-Server".
    void TBXItem14Click();
    void TBXItem15Click();
    void TBXItem39Click();
    // "Skyvane-Settings" and "Refresh Lift-Data".
    void TBXItem29Click();
    void TBXItemRefreshLiftdataClick();

    // --- Recording playback (TMainFormPlayback.cpp)
public:
    // The playback's windows, made once by the program.
    void SetPlaybackWindows(TfrmRecPlayback* Playback, TfrmRecDateRange* DateRange);
    TfrmRecPlayback* frmRecPlayback() const { return m_frmRecPlayback; }
    QDateEdit* RecordingDate() const { return m_recordingDate; }
    QLabel* RecordingTime() const { return m_recordingTime; }
    QLabel* lbRecTimeFrame() const { return m_recTimeFrame; }
    QLabel* lbRecording() const { return m_lbRecording; }
    QSlider* TrackBarRecording() const { return m_trackBar; }
    QAction* TBXItemRecording() const { return m_recPlayback; }
    QAction* TBXRecPlay() const { return m_recPlay; }
    QAction* TBXRecForward() const { return m_recForward; }
    QAction* TBXRecStop() const { return m_recStop; }
    QAction* TBXRecFirst() const { return m_recFirst; }
    QAction* TBXRecLast() const { return m_recLast; }
    QAction* TBXItemDetailGrid() const { return m_detailGrid; }
    QMenu* RecordingPlaybackMenu() const { return m_recPlaybackMenu; }
    QAction* TBXItem40() const { return m_resetAllCalls; }

public slots:
    // The day of the playback: the whole day while entering playback, else the
    // time frame the dialog gives. False when the rows could not be read.
    bool RecordingDateChange();
    void RecordingDateCloseUp();
    void TBXRecStopClick();
    void TBXRecFirstClick();
    void TBXRecPlayClick();
    void TBXRecForwardClick();
    void TBXRecLastClick();
    void TBXItemDetailGridClick();
    void TrackBarRecordingChange(int Position);
    // "Reset all Calls (IDR+ADR)": the picture's calls off, in the pictures only.
    void TBXItem40Click();

    // --- View editor mode (TMainFormViewEditor.cpp)
public:
    // What the editor's questions and messages show; the answer is the button chosen.
    using TEditorMessageBox = std::function<QMessageBox::StandardButton(QMessageBox::Icon Icon, const QString& Text,
                                                                        QMessageBox::StandardButtons Buttons)>;
    void SetEditorMessageBox(TEditorMessageBox Box);
    bool EditMode() const { return m_editMode; }
    // A picture or a view; null when none, also once it has gone.
    QWidget* EditTarget() const { return m_editTarget; }
    TSizeControlInsp* SizeControlInsp() const { return m_sizeControlInsp; }
    QToolBar* TBXToolbar3() const { return m_viewEditorToolbar; }
    void SetEditMode(bool Value);
    // Ends the mode without a question: the project closes, or a log-in took the right.
    void EndEditMode();
    // The node the shown arrangement was built from or last saved into; null when none.
    TTreeNodeData* ViewSource() const { return m_viewSource; }
    void SetEditTarget(QWidget* Target);
    // The container and every view nested in it, at any depth.
    void SetInsertMode(TElevatorScrollBox* Container, TDDInsertMode Mode);
    void ShowEditLabels(TElevatorScrollBox* Container, bool Show);
    void MainElevatorBoxMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void MainElevatorBoxLabelClick(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void SizeControlInspTargetChanging(TSizeControl* Sender, QWidget* NewTarget, bool& IsValidTarget);

public slots:
    void actViewEditorModeExecute();
    void actViewEditorLeaveExecute();
    void actViewEditorSizingExecute();
    void actViewEditorSaveExecute();
    void actViewEditorConfigDlgExecute();
    void actViewEditorTrashExecute();
    void ActionDummyExecute();

signals:
    // The focused node changed; the lift details, statistics, controller
    // recording (while visible) and error list windows follow it.
    void focusedNodeChanged(client::TTreeNodeData* Node);
    // The view was reset: the keypad window closes, the lift windows hide.
    void viewReset();
    // The project closed: the lift details, statistics and scheduler windows
    // hide, the debugger's log switch goes off.
    void projectClosed();
    // The connection became ready and monitoring started again: the lift
    // details and statistics windows reload for the focused node, the keypad
    // window starts its monitoring again.
    void monitoringStarted(client::TTreeNodeData* FocusedNode);
    // The connection is not ready (any more): what waits for a reply of the
    // server waits in vain.
    void connectionLost();
    // A new project came with a controller recording file for lift Lli.
    void controllerRecordingOpened(const QString& FileName, int Lli);
    // The About window's hidden request for the server debugger.
    void debugWindowRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // FormCreate, in steps.
    void FormCreate(const QStringList& Arguments);
    void createComponents();
    void createActions();
    void createMenus();
    void createToolbars();
    void createStatusBar();
    void createArtwork();
    // The steps that read Skyvane.ini share one reading of it.
    void readGeneralSettings(const SkyvaneSettings& settings);
    void applyAlarmSoundInit(SkyvaneSettings& settings);
    void buildThemeMenu(const SkyvaneSettings& settings);
    void applyScreenGeometry(const SkyvaneSettings& settings);
    // A sensible normal place, centred on the screen that holds the window.
    void placeRestoredWindow();
    void applyDeviceTreeWidth(const SkyvaneSettings& settings);
    void takeStartProject(SkyvaneSettings& settings, const QStringList& Arguments);
    void buildEscalatorMenu(const SkyvaneSettings& settings);
    void showEscalatorEntries();
    void readDefaultColors(const SkyvaneSettings& settings);
    void installLoginHooks();
    void retranslateUi();

    // FormShow, in steps.
    void openStartProject();
    void startNewProjectFromArguments();

    // LoadProject and the new-project flow, in steps.
    void showLoadNotice(const QString& Text);
    bool importLegacyProject(const QString& Folder);
    void reportLoadFailure(const QString& Text);
    void storeLastProject(const QString& Folder);
    void fillActionVarList(const ProjectSettings& Project);
    void restoreProjectHandlers();
    void connectNewProjectDatabase();
    void reportDatabaseFailure();
    void openNewProjectRecording(AbstractNewProjectDialog& Dialog);
    void removeCancelledProject();

    // The view of the focused node.
    bool sameGroupView(TTreeNodeData* Old, TTreeNodeData* New) const;
    void rebuildView(TTreeNodeData* Node);
    void fillViewLlis(TTreeNodeData* Node);
    void clearView();
    // The strip's text of the built view in the current language.
    void retranslateViewCaption();
    // Empties the main view: no pictures, no nested views, no edit target.
    void emptyMainView();
    void startMonitoring();

    // FormClose.
    void FormClose();
    void storeScreenGeometry();

    // The project's status and modem panel captions in the current language.
    void retranslateProjectPanels();
    void setTreeSwitchLook(bool TreeVisible);
    void setStatusImage(int Panel, int Image);
    void applyRights();
    void updateAllowedActions();
    void setWaitText(const QString& Text, int TimeoutMs = 0);
    void hideWait();

    // Lift commands, menus and toolbars.
    void createCommandMenus();
    void retranslateCommandMenus();
    void popupMenu(QMenu* Menu);
    // The remembered picture's lift id, masked; -1 without a picture.
    int menuLiftId(int Mask) const;
    // The lift or group node of the focused tree node; null for other nodes.
    TTreeNodeData* focusedLiftNode(bool WithGroup) const;
    void askToClickAPicture(QAction* Item);
    void startControllerEditor(int Lli);
    void setFloorPosView(TElevatorScrollBox* Container, bool On);
    // The failure lists, the alarm and the action-variable list.
    void createAlarmComponents(QWidget* Lists, QVBoxLayout* Layout);
    void connectAlarmItem();
    void retranslateAlarms();
    QString groupNameOf(TTreeNodeData* Node) const;
    void addActionVarItem(const QString& Text, int Id, bool Checked);
    void addActionButtonItem(const QString& Text);
    // Recording playback.
    void createPlaybackBar();
    void retranslatePlaybackBar();
    void applyPlaybackTheme(TColor Color);
    void enterPlayback();
    void leavePlayback();
    void updatePlaybackBar();
    // The view editor mode.
    void createViewEditor();
    void retranslateViewEditor();
    // The view editor's part of the enabling rule.
    void updateViewEditorActions();
    void setSizing(bool On);
    // Ends the subscriptions of every picture in Container, nested ones too,
    // before they are freed.
    void stopPictures(TElevatorScrollBox* Container);
    QMessageBox::StandardButton editorMessage(QMessageBox::Icon Icon, const QString& Text,
                                              QMessageBox::StandardButtons Buttons);
    // Save View: true when the arrangement went into a view's file.
    bool saveEditedView();
    // What the operator said, as the mode is to end, about an arrangement not saved yet.
    enum class EditedViewAnswer { Leave, Discard, Stay };
    // Asks after changes whether to save them; Leave also when nothing changed
    // and when they were saved, Stay on Cancel and when the save failed.
    EditedViewAnswer askAboutEditedView();
    // The rights changed to ones without the editor's: the mode ends, after the
    // question about an arrangement not saved yet, which the rights it was made
    // under decide. Not saved, the view is shown as it is stored.
    void leaveEditModeWithoutRight();
    // Delete with no nested target: the focused custom view with its file.
    void deleteWholeView();
    // True when the focused node is no other custom view than the arrangement's own, or the
    // operator agreed to Question (%1 the arrangement's view, %2 the focused one).
    bool confirmOtherView(TTreeNodeData* Focused, const QString& Question);
    QString viewSourceName() const;
    QString arrangementSignature() const;
    bool viewEdited() const;
    void markViewSaved();

    // Components
    QWidget* m_pnlMainLeft = nullptr;
    QWidget* m_pnlMainClient = nullptr;
    TElevatorTree* m_elevatorTree = nullptr;
    QTreeView* m_vtDefect = nullptr;
    QTreeView* m_vtLastErrors = nullptr;
    QListWidget* m_clbActionVar = nullptr;
    QSplitter* m_splitter1 = nullptr;
    QSplitter* m_splitter2 = nullptr;
    TElevatorScrollBox* m_mainElevatorBox = nullptr;
    QToolBar* m_modemToolbar = nullptr;
    QToolBar* m_recordingToolbar = nullptr;
    QToolBar* m_monitorToolbar = nullptr;
    QLabel* m_statusPanels[StatusPanelCount] = {};
    QLabel* m_statusIcons[StatusPanelCount] = {};
    QLabel* m_dialNumberLabel = nullptr;
    QLineEdit* m_dialNumber = nullptr;
    QMenu* m_projectMenu = nullptr;
    QMenu* m_settingsMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QMenu* m_themesMenu = nullptr;
    QMenu* m_escalatorMenu = nullptr;

    // Actions
    QAction* m_projectLoad = nullptr;
    QAction* m_projectNew = nullptr;
    QAction* m_projectClose = nullptr;
    QAction* m_refreshLiftData = nullptr;
    QAction* m_quit = nullptr;
    QAction* m_settings = nullptr;
    QAction* m_login = nullptr;
    QAction* m_info = nullptr;
    QAction* m_treeSwitch = nullptr;
    QAction* m_alarm = nullptr;
    QAction* m_floorPos = nullptr;
    QAction* m_keypad = nullptr;
    QAction* m_liftDetails = nullptr;
    QAction* m_errorList = nullptr;
    QAction* m_statistics = nullptr;
    QAction* m_vktRecording = nullptr;
    QAction* m_scheduler = nullptr;
    QAction* m_setTime = nullptr;
    QAction* m_recPlayback = nullptr;
    QAction* m_modemOnline = nullptr;
    QAction* m_modemCancel = nullptr;
    QAction* m_modemOffline = nullptr;

    // Artwork handed to the pictures
    TCabinBitmapList* m_bmlCabin1Door = nullptr;
    TCabinBitmapList* m_bmlCabin2Door = nullptr;
    TBitmap32List* m_bmlButton = nullptr;
    TEscalatorBitmapList* m_bmlEscalator = nullptr;
    TMiniEscalatorBitmapList* m_bmlMiniEscalator = nullptr;
    std::unique_ptr<BalloonTooltipManager> m_tooltips;

    // Other windows
    QPointer<TfrmSplash> m_splash;
    QPointer<QMessageBox> m_connectErrorBox;
    QPointer<TfrmWait> m_wait;
    QPointer<TfrmModemAnwahl> m_modemAnwahl;
    QPointer<TfrmAbout> m_about;
    QPointer<TDatabaseMonitorDialog> m_databaseMonitor;
    std::function<bool(QString& Folder)> m_projectManager;
    AbstractNewProjectDialog* m_newProjectDialog = nullptr;
    std::function<void(int)> m_terminate;

    // Fields
    std::unique_ptr<TCurrentProject> m_project;
    TMonitorModul* m_monitor = nullptr;
    bool m_started = false;
    bool m_shown = false;
    bool m_closing = false;
    bool m_terminating = false;
    TTreeNodeData* m_previousNode = nullptr;
    bool m_autoDial = false;
    bool m_dblClickGotoLift = true;
    bool m_useDestCall = false;
    bool m_showConnectError = true;
    int m_dbProtocol = 2;
    QString m_dbName;
    QString m_dbUser;
    QString m_dbPassword;
    bool m_dbHasHost = false;
    TColor32 m_defaultColorSingle;
    TColor32 m_defaultColorGroup;
    QStringList m_arguments;
    bool m_hasStartProject = false;
    // Started maximised and not restored since: the normal place is still the made-up one.
    bool m_restorePlaceUnset = false;
    // The command line named a project that is no plain folder name.
    bool m_startNameRefused = false;
    QTimer* m_treeWidthTimer = nullptr;

    // Lift commands, menus and toolbars
    QMenu* m_callButtonMenu = nullptr;
    QMenu* m_liftMenu = nullptr;
    QMenu* m_liftActionsMenu = nullptr;
    QMenu* m_connectionMenu = nullptr;
    QComboBox* m_vipMode = nullptr;
    QAction* m_vipModeItem = nullptr;
    QAction* m_escalatorErrors = nullptr;
    QAction* m_connect = nullptr;
    QAction* m_disconnect = nullptr;
    QAction* m_resetServer = nullptr;
    // TBXPopupADRLock ... TBXPopupDestCall, and the lift menu's items, by CallMenuItem and LiftMenuItem.
    QList<QAction*> m_callItems;
    QList<QAction*> m_liftItems;
    QList<QAction*> m_liftActionItems;
    QPointer<TMonitorImage> m_menuPicture;
    quint32 m_callMenuState = 0;
    QList<QPointer<QObject>> m_watchedWindows;
    // The failure lists, the alarm and the action-variable list
    TFailureListModel* m_failureList = nullptr;
    TCriticalEventListModel* m_criticalEventList = nullptr;
    QMenu* m_defectMenu = nullptr;
    QMenu* m_lastErrorsMenu = nullptr;
    QMenu* m_actionVarMenu = nullptr;
    QAction* m_defectDelete = nullptr;
    QAction* m_lastErrorsDelete = nullptr;
    QAction* m_actionVarRefresh = nullptr;
    ActionVarDelegate* m_actionVarDelegate = nullptr;
    AlarmSound* m_alarmSound = nullptr;
    TfrmDefect* m_frmDefect = nullptr;
    QTimer* m_errorRemoveTimer = nullptr;
    int m_autoDeleteCritEvents = 0;
    // Recording playback
    TfrmRecPlayback* m_frmRecPlayback = nullptr;
    TfrmRecDateRange* m_frmRecDateRange = nullptr;
    std::shared_ptr<TEleDbUi> m_playbackDbUi;
    QDateEdit* m_recordingDate = nullptr;
    QDate m_recordingDay;
    // Why the last day's rows could not be read.
    QString m_recordingError;
    QLabel* m_recordingTime = nullptr;
    QLabel* m_recTimeFrame = nullptr;
    QLabel* m_lbRecording = nullptr;
    QSlider* m_trackBar = nullptr;
    QAction* m_recPlay = nullptr;
    QAction* m_recForward = nullptr;
    QAction* m_recStop = nullptr;
    QAction* m_recFirst = nullptr;
    QAction* m_recLast = nullptr;
    QAction* m_detailGrid = nullptr;
    QMenu* m_recPlaybackMenu = nullptr;
    QAction* m_resetAllCalls = nullptr;
    QAction* m_resetAllAdr = nullptr;
    QAction* m_resetAllIdr = nullptr;
    // The view editor mode
    QToolBar* m_viewEditorToolbar = nullptr;
    TSizeControlInsp* m_sizeControlInsp = nullptr;
    QAction* m_actViewEditorMode = nullptr;
    QAction* m_actViewEditorSave = nullptr;
    QAction* m_actViewEditorTrash = nullptr;
    QAction* m_actViewEditorSizing = nullptr;
    QAction* m_actViewEditorEleBox = nullptr;
    QAction* m_actViewEditorEleImage = nullptr;
    QAction* m_actViewEditorEleCampusImage = nullptr;
    QAction* m_actViewEditorConfigDlg = nullptr;
    QAction* m_actViewEditorLeave = nullptr;
    TEditorMessageBox m_editorMessageBox;
    bool m_editMode = false;
    // The rights the window's items were last set for.
    quint32 m_appliedRights = 0;
    QPointer<QWidget> m_editTarget;
    // The target's own name colour while it shows red: a view's Windows colour
    // or a picture's 32-bit one, kept as its bits.
    quint32 m_savedLabelColor = 0;
    // The tree's focus moved while the editor held the view: the next choice builds it anew.
    bool m_viewStale = false;
    // Where the shown arrangement comes from: the node it was built from, or the view it was saved into.
    TTreeNodeData* m_viewSource = nullptr;
    // The strip's text the last rebuild put up: its source text and as shown.
    const char* m_viewCaptionSource = nullptr;
    QString m_viewCaption;
    // The arrangement as last saved or as the mode found it, and whether a view's settings changed since.
    QString m_savedArrangement;
    bool m_viewStyled = false;
};

} // namespace client
