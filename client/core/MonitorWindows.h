#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>

class QObject;

namespace client {

struct TTreeNodeData;

// The windows the protocol parser hands received values to. The forms layer
// implements them and registers each window with setMonitorWindows() while it
// exists; a window that is not registered is one that does not exist, and the
// parser leaves it out. Words the windows read as numbers reach them as the text
// received: each window converts them itself.

// The main window (TMainForm): alarms, failure lists, action variables.
class AbstractMainWindow
{
public:
    virtual ~AbstractMainWindow() = default;

    // "CAMPUS BRIEF <key> <lli> <status> <floor> <direction>".
    virtual void UpdateLiftFailure(const QString& Key, int Lli, int Status, int Floor, int Direction) = 0;
    // "CAMPUS ESCALATOR <id> <state>".
    virtual void UpdateEscalatorFailure(int Id, const QString& State) = 0;
    // "CAMPUS EVENT <key> <lli> <time> <event id> <word 6>".
    virtual void AddCriticalEvent(const QString& Key, int Lli, int EventId, const QString& EventTimeText,
                                  const QString& Word6) = 0;
    // "CAMPUS VAR <id> <value>".
    virtual void SetActionVar(int Id, int Value) = 0;
    // The check of the error-list menu item TBXItemEventViewer.
    virtual bool EventViewerChecked() const = 0;
    // A warning box with an OK button.
    virtual void ShowWarning(const QString& Text) = 0;
};

// The wait notice (TfrmWait).
class AbstractWaitNotice
{
public:
    virtual ~AbstractWaitNotice() = default;

    virtual void HideText() = 0;
};

// The modem dial error notice (TfrmModemAnwahl).
class AbstractModemNotice
{
public:
    virtual ~AbstractModemNotice() = default;

    // Puts Text into the label lbText and shows the notice.
    virtual void ShowText(const QString& Text) = 0;
};

// The server debugger window (TfrmDebug).
class AbstractDebugWindow
{
public:
    virtual ~AbstractDebugWindow() = default;

    // Hex text, behind "NEWLINE" when it starts a new line.
    virtual void AddLogLine(const QString& Text) = 0;
    virtual void SetModemLog(const QString& HexText) = 0;
    // The new-project dialog turns the server's log on for its own connection
    // while the debugger shows, and marks it on there.
    virtual bool Visible() const { return false; }
    virtual void ShowServerLogOn() {}
};

// The controller file window (TfrmFileTransfer).
class AbstractFileTransferWindow
{
public:
    virtual ~AbstractFileTransferWindow() = default;

    // "FILESTATUS <status> <arg>" with Lli -1 and no Kind, and a controller file
    // "<lli> FILE ..." with Status "FILE", the hex text as Arg, the lift it came
    // from and the words that name its kind ("VKTCFG", or the kind and its two
    // sub-types): a late reply for another lift or another kind must not pass
    // for the one asked for.
    virtual void SetTransferStatus(const QString& Status, const QString& Arg, int Lli, const QStringList& Kind) = 0;
};

// The controller recording window (TfrmVktRec).
class AbstractVktRecWindow
{
public:
    virtual ~AbstractVktRecWindow() = default;

    // The lift shown, -1 for none.
    virtual int CurrentLLI() const = 0;
    virtual void SetRecStatus(int State, int Percent, int Word5, int Filter, int Word7) = 0;
    // The link is lost: the state shown is no longer known, until the next status reply.
    virtual void SetRecStatusUnknown() {}
};

// The lift details window (TfrmDiagnose).
class AbstractDiagnoseWindow
{
public:
    virtual ~AbstractDiagnoseWindow() = default;

    // The lift or group shown, -1 for none.
    virtual int CurrentLLI() const = 0;
    virtual void SetGroupMode(const QString& Value) = 0;
    virtual void SetCounter(const QString& Seconds, const QString& Drives, const QString& CyclesA,
                            const QString& CyclesB) = 0;
    virtual void SetLoad(const QString& Text) = 0;
    virtual void SetMsgCar(const QString& Value) = 0;
    virtual void SetMsgDoor(const QString& Value) = 0;
    virtual void SetSHK(const QString& Value) = 0;
    virtual void SetPosMM(const QString& Text) = 0;
    virtual void SetSysStat(const QString& Value) = 0;
    virtual void SetSpecialMode(const QString& Mode, const QString& Floor1, const QString& Floor2) = 0;
    // Hex text, behind "NEWLINE" when it starts a new line.
    virtual void AddDebugLine(const QString& Text) = 0;
    // True while the link is down: the values shown are those last heard.
    virtual void SetLinkDown(bool Down) { Q_UNUSED(Down) }

    // Opening and closing, for the main window.
    // A lift or group node of the project tree; other nodes show nothing.
    virtual void ShowTreeNode(TTreeNodeData* Node, bool Force) = 0;
    // A lift id, or a group id (bit 4 set).
    virtual void ShowLift(int Lli, bool Force) = 0;
    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
    virtual bool Visible() const = 0;
};

// The keypad window (TfrmKeypad).
class AbstractKeypadWindow
{
public:
    virtual ~AbstractKeypadWindow() = default;

    // The lift whose keypad is shown, -1 for none.
    virtual int GetLiftId() const = 0;
    virtual void ShowKeypad(int Lli, const QString& Name) = 0;
    // Starts the keypad stream again after the connection came back.
    virtual void ResumeKeypad() = 0;
    virtual void HideKeypad() = 0;
    virtual bool Visible() const = 0;
};

// The destination-call dialog (TfrmDestCallDlg).
class AbstractDestCallDialog
{
public:
    virtual ~AbstractDestCallDialog() = default;

    virtual bool Visible() const = 0;
    virtual void ShowResponse(int Lift, int Code) = 0;
    // The pressed landing call: floor index and door (0 = A, 1 = B).
    virtual void SetSource(int SourceFloor, int SourceDoor) = 0;
    virtual void SetGroup(int Lli) = 0;
    virtual void ShowDialog() = 0;
};

// The escalator error list (TfrmEscalatorErrorlist).
class AbstractEscalatorErrorList
{
public:
    virtual ~AbstractEscalatorErrorList() = default;

    virtual bool Visible() const = 0;
    virtual int CurrentLLI() const = 0;
    virtual void AddIOReply(const QString& Hex) = 0;
    virtual void SetCurrentLLI(int Lli) = 0;
    // Modal: returns when the list is closed.
    virtual void ShowModal() = 0;
};

// The windows below are opened by the main window's menus and toolbars only;
// the parser hands them nothing. Until one is registered its items stay disabled.

// The error list window (TfrmErrorList).
class AbstractErrorListWindow
{
public:
    virtual ~AbstractErrorListWindow() = default;

    // A lift or group node; Reload reads the list anew.
    virtual void ShowTreeNode(TTreeNodeData* Node, bool Reload) = 0;
    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
    virtual bool Visible() const = 0;
};

// The statistics window (TfrmStatistic).
class AbstractStatisticWindow
{
public:
    virtual ~AbstractStatisticWindow() = default;

    // The page "Recording-based Statistic".
    virtual void SetRecordingPageVisible(bool Visible) = 0;
    virtual void ShowTreeNode(TTreeNodeData* Node, bool Force) = 0;
    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
    virtual bool Visible() const = 0;
};

// The controller recording window (TfrmVktRec), as the main window shows and hides it.
class AbstractVktRecDisplay
{
public:
    virtual ~AbstractVktRecDisplay() = default;

    virtual void ShowTreeNode(TTreeNodeData* Node) = 0;
    virtual void ShowLift(int Lli) = 0;
    virtual void HideWindow() = 0;
    virtual bool Visible() const = 0;
};

// The controller file window (TfrmFileTransfer), as the lift menu opens it.
class AbstractFileTransferStart
{
public:
    virtual ~AbstractFileTransferStart() = default;

    // A lift id, or a group controller's id (bit 4 set); Name titles the window.
    virtual void ShowForLift(int Lli, const QString& Name) = 0;
};

// What a download of the controller file window ends with, called once:
// Status "FILE" with the file's bytes, or the failure word with empty data
// and Why, in the user's words, for a caller that tells its user.
using FileDownloadDone =
    std::function<void(QObject* Sender, const QString& Status, const QByteArray& Data, const QString& Why)>;
// Starts a download of item ItemIndex of the controller file window for lift
// Lli; false when it could not start, with Refusal set to the user's words for why.
using FileDownloadStart = std::function<bool(int Lli, int ItemIndex, const FileDownloadDone& Callback,
                                             const QString& Name, QString* Refusal)>;

// The scheduler editor (TfrmScheduler).
class AbstractSchedulerWindow
{
public:
    virtual ~AbstractSchedulerWindow() = default;

    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
    virtual bool Visible() const = 0;
};

// A modal dialog of the menu bar: the settings dialog (TfrmSettings) and the
// lift-data refresh dialog (TfrmRefreshLiftdata).
class AbstractModalDialog
{
public:
    virtual ~AbstractModalDialog() = default;

    // True when closed with OK.
    virtual bool Execute() = 0;
};

struct MonitorWindows
{
    AbstractMainWindow* MainForm = nullptr;
    AbstractWaitNotice* frmWait = nullptr;
    AbstractModemNotice* frmModemAnwahl = nullptr;
    AbstractDebugWindow* frmDebug = nullptr;
    AbstractFileTransferWindow* frmFileTransfer = nullptr;
    AbstractVktRecWindow* frmVktRec = nullptr;
    AbstractDiagnoseWindow* frmDiagnose = nullptr;
    AbstractKeypadWindow* frmKeypad = nullptr;
    AbstractDestCallDialog* frmDestCallDlg = nullptr;
    AbstractEscalatorErrorList* frmEscalatorErrorlist = nullptr;
    AbstractErrorListWindow* frmErrorList = nullptr;
    AbstractStatisticWindow* frmStatistic = nullptr;
    AbstractVktRecDisplay* frmVktRecDisplay = nullptr;
    AbstractFileTransferStart* frmFileTransferStart = nullptr;
    AbstractSchedulerWindow* frmScheduler = nullptr;
    AbstractModalDialog* frmSettings = nullptr;
    AbstractModalDialog* frmRefreshLiftData = nullptr;
};

// The windows registered now; all null while no user interface runs.
const MonitorWindows& monitorWindows();
void setMonitorWindows(const MonitorWindows& windows);

} // namespace client
