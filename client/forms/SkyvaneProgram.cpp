/*
 * Builds the client at startup and ties its windows together: start() prepares fonts and the
 * program icon, makes the main window and its notice windows, then calls one make step per group
 * of windows and finally shows the main window. Each make step passes the main window to the
 * windows it creates and connects the main window's signals (focus change, monitoring start, view
 * reset, project close) to their slots; most also copy the shared MonitorWindows record, set their
 * own entries and write it back. Windows that talk to the server receive a function that asks the
 * main window for its monitor at every call rather than a fixed pointer. The make steps depend on
 * order, since some read members set by earlier ones.
 */
#include "client/forms/SkyvaneProgram.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>

#include "client/core/ClientGlobals.h"
#include "client/core/TCurrentProject.h"
#include "client/forms/FormTools.h"
#include "client/forms/MainArtwork.h"
#include "client/forms/TMainForm.h"
#include "client/forms/projects/TProjectForm.h"
#include "client/forms/notices/TfrmAbout.h"
#include "client/forms/debugger/TfrmDebug.h"
#include "client/forms/scheduler/TfrmDaySelect.h"
#include "client/forms/service/TfrmDestCallDlg.h"
#include "client/forms/service/TfrmDiagnose.h"
#include "client/forms/settings/TfrmEinstellungen.h"
#include "client/forms/errorlist/TfrmErrorList.h"
#include "client/forms/service/TfrmEscalatorErrorlist.h"
#include "client/forms/service/TfrmFileTransfer.h"
#include "client/forms/service/TfrmKeypad.h"
#include "client/forms/notices/ModalWindowsOnTop.h"
#include "client/forms/notices/TfrmModemAnwahl.h"
#include "client/forms/statistics/TfrmStatistic.h"
#include "client/forms/recordings/TfrmVktRec.h"
#include "client/forms/recordings/TfrmVktRecDetail.h"
#include "client/forms/recordings/TfrmRecDateRange.h"
#include "client/forms/recordings/TfrmRecPlayback.h"
#include "client/forms/recordings/TfrmRecPlaybackFilter.h"
#include "client/forms/scheduler/TfrmScheduler.h"
#include "client/forms/projects/TfrmNewProject.h"
#include "client/forms/projects/TfrmRefreshLiftdata.h"
#include "client/forms/notices/TfrmWait.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TTreeNodeData.h"
#include "client/visual/SkyvaneFonts.h"
#include "shared/TerminationSignals.h"

namespace client {

// Only keeps the arguments for the main window; no window exists until start() builds them.
SkyvaneProgram::SkyvaneProgram(const QStringList& Arguments, QObject* parent) : QObject(parent), m_arguments(Arguments)
{
}

SkyvaneProgram::~SkyvaneProgram()
{
    // Windows given the main window as parent are deleted together with it through Qt's parent
    // ownership.
    delete m_mainForm;
}

namespace {

// The strips' face that could not be had comes as "EXCEPTION : ..." in an
// "Information" box; every face still missing after that in a box of its own.
void showFontMessages(const QStringList& messages)
{
    for (const QString& message : messages) {
        const QString title = message.startsWith(QLatin1String("EXCEPTION : "))
                                  ? QStringLiteral("Information")
                                  : QGuiApplication::applicationDisplayName();
        // No parent window is passed because none exists yet; each box is modal, so several
        // messages appear one after another, each waiting to be dismissed.
        QMessageBox::information(nullptr, title, message);
    }
}

} // namespace

void SkyvaneProgram::start()
{
    InitStartup();
    // Before any window: the pictures go on with the fonts there are, and the
    // user learns why their strips look different.
    showFontMessages(SkyvaneFonts::Install());
    QApplication::setWindowIcon(MainArtwork::applicationIcon());
    // Given this object as parent and kept by no member.
    new ModalWindowsOnTop(this);

    // Created without a parent and owned through m_mainForm, which the destructor deletes.
    m_mainForm = new TMainForm(m_arguments);
    m_wait = new TfrmWait(m_mainForm);
    m_modemAnwahl = new TfrmModemAnwahl(m_mainForm);
    m_about = new TfrmAbout(m_mainForm);
    // The notice windows must exist before the make steps below: makeErrorList passes m_wait on to
    // the error list.
    m_mainForm->SetNoticeWindows(m_wait, m_modemAnwahl, m_about);
    m_mainForm->setWindowTitle(QLatin1String(Title));
    // Order matters: makeFileTransfer runs before makeStatistics and makeVktRecording because
    // fileDownloads copies m_fileTransfer when called, and makePlayback runs before
    // makeVktRecording, which wires m_recPlayback's signals.
    makeLiftDetails();
    makeServiceWindows();
    makeFileTransfer();
    makeStatistics();
    makeErrorList();
    makeDebugger();
    makePlayback();
    makeScheduler();
    makeProjectDialogs();
    makeVktRecording();

    // Made after the windows: the database library's first attachment may come
    // with the start project, and the signals that arrived meanwhile are read then.
    m_termination = new TerminationSignals(this);
    // A termination request is not handled here; the main window acts on it in closeOnTermination.
    connect(m_termination, &TerminationSignals::terminationRequested, m_mainForm, &TMainForm::closeOnTermination);
    m_mainForm->show();
}

void SkyvaneProgram::makeLiftDetails()
{
    TMainForm* form = m_mainForm;
    m_diagnose = new TfrmDiagnose(form);
    m_diagnose->SetTree(form->ElevatorTree());
    // The lambda captures the main window, not its monitor, so each call sees the monitor of
    // whichever project is open then.
    m_diagnose->SetMonitorSource([form] { return form->Monitor(); });
    // Read, change, write back: copying the current record keeps the entries earlier make steps
    // set; a fresh MonitorWindows would erase them.
    MonitorWindows windows = monitorWindows();
    windows.frmDiagnose = m_diagnose;
    setMonitorWindows(windows);
    TfrmDiagnose* diagnose = m_diagnose;
    // Also while hidden: it keeps to the focused lift, whose lines the parser hands it.
    connect(form, &TMainForm::focusedNodeChanged, diagnose,
            [diagnose](TTreeNodeData* node) { diagnose->ShowTreeNode(node, false); });
    // Focus changes pass false and the start of monitoring passes true to the same ShowTreeNode;
    // the statistics window below follows the same pattern.
    connect(form, &TMainForm::monitoringStarted, diagnose,
            [diagnose](TTreeNodeData* node) { diagnose->ShowTreeNode(node, true); });
    connect(form, &TMainForm::viewReset, diagnose, &TfrmDiagnose::HideWindow);
    // On project close the window is hidden before it forgets its lift, while a view reset only
    // hides it.
    connect(form, &TMainForm::projectClosed, diagnose, [diagnose] {
        diagnose->HideWindow();
        diagnose->ForgetLift();
    });
}

void SkyvaneProgram::makeServiceWindows()
{
    TMainForm* main = m_mainForm;
    // One source is copied into the three windows that send to the server; each call returns
    // whatever Monitor() gives at that moment.
    const MonitorSource monitor = [main] { return main->Monitor(); };
    m_destCallDlg = new TfrmDestCallDlg(monitor, main->ElevatorTree(), main);
    m_keypad = new TfrmKeypad(monitor, main);
    m_escalatorErrorlist = new TfrmEscalatorErrorlist(monitor, main);
    m_settings = new TfrmEinstellungen(main);
    MonitorWindows windows = monitorWindows();
    windows.frmKeypad = m_keypad;
    windows.frmDestCallDlg = m_destCallDlg;
    windows.frmEscalatorErrorlist = m_escalatorErrorlist;
    windows.frmSettings = m_settings;
    setMonitorWindows(windows);
    // Called after setMonitorWindows so the main window sees the record with the new entries.
    main->MonitorWindowsChanged();
    connect(main, &TMainForm::monitoringStarted, m_keypad, &TfrmKeypad::ResumeKeypad);
    // A view reset closes the keypad outright, where the other windows are hidden through their
    // own methods.
    connect(main, &TMainForm::viewReset, m_keypad, &QWidget::close);
}

void SkyvaneProgram::makeStatistics()
{
    TMainForm* main = m_mainForm;
    m_statistic = new TfrmStatistic([main] { return main->Monitor(); }, main->ElevatorTree(), main);
    centreOnMainFormAtFirstShow(m_statistic);
    MonitorWindows windows = monitorWindows();
    windows.frmStatistic = m_statistic;
    setMonitorWindows(windows);
    main->MonitorWindowsChanged();
    TfrmStatistic* statistic = m_statistic;
    connect(main, &TMainForm::focusedNodeChanged, statistic,
            [statistic](TTreeNodeData* node) { statistic->SelectNode(node, false); });
    connect(main, &TMainForm::monitoringStarted, statistic,
            [statistic](TTreeNodeData* node) { statistic->SelectNode(node, true); });
    connect(main, &TMainForm::viewReset, statistic, &TfrmStatistic::HideWindow);
    connect(main, &TMainForm::projectClosed, statistic, [statistic] {
        statistic->HideWindow();
        statistic->ForgetLift();
    });
    // fileDownloads reads m_fileTransfer now, so makeFileTransfer must have run; start() calls it
    // just before this step.
    statistic->SetStartDownload(fileDownloads());
}

FileDownloadStart SkyvaneProgram::fileDownloads() const
{
    // The pointer is copied at this call, not on each download, so a later change to
    // m_fileTransfer would not reach functions already handed out.
    TfrmFileTransfer* files = m_fileTransfer;
    // Forwards all five arguments unchanged, the refusal pointer included, and returns
    // StartDownload's result.
    return [files](int lli, int item, const FileDownloadDone& callback, const QString& name, QString* refusal) {
        return files->StartDownload(lli, item, callback, name, refusal);
    };
}

void SkyvaneProgram::makeFileTransfer()
{
    TMainForm* main = m_mainForm;
    m_fileTransfer = new TfrmFileTransfer([main] { return main->Monitor(); }, main);
    centreOnMainFormAtFirstShow(m_fileTransfer);
    MonitorWindows windows = monitorWindows();
    windows.frmFileTransfer = m_fileTransfer;
    // The same window is registered under both entries, so both lookups reach one object.
    windows.frmFileTransferStart = m_fileTransfer;
    setMonitorWindows(windows);
    main->MonitorWindowsChanged();
    TfrmFileTransfer* files = m_fileTransfer;
    // Gives an empty string when no project object is present; unlike the scheduler's source it
    // does not check whether the project is open.
    files->SetProjectFolder([main] { return main->Project() ? main->Project()->ProjectDir() : QString(); });
    // A reply can only come over the link it was asked on.
    connect(main, &TMainForm::connectionLost, files, &TfrmFileTransfer::ConnectionLost);
    connect(main, &TMainForm::projectClosed, files, &TfrmFileTransfer::ConnectionLost);
}

void SkyvaneProgram::makeErrorList()
{
    TMainForm* main = m_mainForm;
    m_errorList = new TfrmErrorList([main] { return main->Monitor(); }, main->ElevatorTree(), m_wait, main);
    centreOnMainFormAtFirstShow(m_errorList);
    MonitorWindows windows = monitorWindows();
    windows.frmErrorList = m_errorList;
    setMonitorWindows(windows);
    main->MonitorWindowsChanged();
    TfrmErrorList* list = m_errorList;
    connect(main, &TMainForm::focusedNodeChanged, list,
            [list](TTreeNodeData* node) { list->ShowTreeNode(node, false); });
    // The main window unchecks its item through a handler a disabled item would
    // not run: the window goes with the project all the same.
    connect(main, &TMainForm::projectClosed, list, &TfrmErrorList::HideWindow);
}

void SkyvaneProgram::makeDebugger()
{
    TMainForm* main = m_mainForm;
    m_debug = new TfrmDebug([main] { return main->Monitor(); }, main);
    centreOnMainFormAtFirstShow(m_debug);
    MonitorWindows windows = monitorWindows();
    windows.frmDebug = m_debug;
    setMonitorWindows(windows);
    TfrmDebug* debug = m_debug;
    // raise() brings the window forward when it is already open, where show() alone would leave it
    // behind others.
    connect(main, &TMainForm::debugWindowRequested, debug, [debug] {
        debug->show();
        debug->raise();
    });
    connect(main, &TMainForm::projectClosed, debug, &TfrmDebug::ProjectClosed);
}

void SkyvaneProgram::makePlayback()
{
    // Playback is not entered into MonitorWindows; the main window gets it and the date range
    // dialog directly, and the filter dialog is handed to playback.
    m_recPlayback = new TfrmRecPlayback(m_mainForm);
    centreOnMainFormAtFirstShow(m_recPlayback);
    m_recPlaybackFilter = new TfrmRecPlaybackFilter(m_mainForm);
    m_recDateRange = new TfrmRecDateRange(m_mainForm);
    m_recPlayback->SetFilterDialog(m_recPlaybackFilter);
    m_recPlayback->SetTree(m_mainForm->ElevatorTree());
    m_mainForm->SetPlaybackWindows(m_recPlayback, m_recDateRange);
}

void SkyvaneProgram::makeVktRecording()
{
    TMainForm* main = m_mainForm;
    m_vktRecDetail = new TfrmVktRecDetail(main);
    // The second function is the project folder, empty when no project object is present.
    m_vktRec = new TfrmVktRec([main] { return main->Monitor(); }, main->ElevatorTree(),
                              [main] { return main->Project() ? main->Project()->ProjectDir() : QString(); },
                              m_vktRecDetail, main);
    centreOnMainFormAtFirstShow(m_vktRecDetail);
    centreOnMainFormAtFirstShow(m_vktRec);
    MonitorWindows windows = monitorWindows();
    windows.frmVktRec = m_vktRec;
    windows.frmVktRecDisplay = m_vktRec;
    setMonitorWindows(windows);
    main->MonitorWindowsChanged();
    TfrmVktRec* recording = m_vktRec;
    TfrmVktRecDetail* detail = m_vktRecDetail;
    TfrmRecPlayback* playback = m_recPlayback;
    TfrmFileTransfer* files = m_fileTransfer;
    // Same download starter as the statistics window; both forward to the one transfer window.
    recording->SetStartDownload(fileDownloads());
    connect(files, &TfrmFileTransfer::callbackDropped, recording, &TfrmVktRec::OnVKTFileDropped);
    connect(main, &TMainForm::focusedNodeChanged, recording, [recording](TTreeNodeData* node) {
        // Hidden, the recording window ignores focus changes, unlike diagnosis and statistics,
        // which follow them while hidden.
        if (recording->isVisible())
            recording->SelectNode(node);
    });
    connect(main, &TMainForm::viewReset, recording, &TfrmVktRec::HideWindow);
    // A new project made from a controller recording: converted for the lift chosen there.
    connect(main, &TMainForm::controllerRecordingOpened, detail, [detail](const QString& file, int lli) {
        detail->SetFileName(file);
        detail->SetModes(false, false, true);
        detail->SetLli(lli);
        // Hiding first makes show() run again on a window already open, since show() on a visible
        // widget changes nothing; raise() then brings it forward.
        detail->hide();
        detail->show();
        detail->raise();
    });
    // "Load from File" with a controller recording: the lift id and progress stay as last set.
    connect(playback, &TfrmRecPlayback::controllerRecordingChosen, detail, [detail](const QString& file) {
        detail->SetFileName(file);
        detail->SetModes(false, false, true);
        detail->hide();
        detail->show();
        detail->raise();
    });
    connect(detail, &TfrmVktRecDetail::playbackRequested, main, [main, recording, playback](const QString& file) {
        recording->hide();
        QAction* item = main->TBXItemRecording();
        // entered records whether this handler switched playback on. Example: item unchecked at
        // the start gives entered true; if the file then fails to load, the item is unchecked
        // again and the click handler runs to leave. Item already checked gives entered false, and
        // a failed load leaves it checked.
        const bool entered = !item->isChecked();
        if (entered) {
            item->setChecked(true);
            // Called by hand after setting the check; the test below reads the item again to learn
            // whether entering worked.
            main->TBXItemRecordingClick();
        }
        // Playback could not be entered (it says why): the file stays for later.
        if (!item->isChecked())
            return;
        playback->show();
        playback->raise();
        // A file that does not load (the playback window says why) leaves the
        // operator where he was, not in a playback he entered only for it.
        if (!playback->LoadTextFile(file) && entered && item->isChecked()) {
            // The undo mirrors the entry: uncheck, then run the same click handler.
            item->setChecked(false);
            main->TBXItemRecordingClick();
        }
    });
}

void SkyvaneProgram::makeScheduler()
{
    TMainForm* main = m_mainForm;
    m_daySelect = new TfrmDaySelect(main);
    const auto projectFolder = [main]() -> QString {
        const TCurrentProject* project = main->Project();
        // A project object that exists but is not open also gives an empty folder.
        return project && project->IsOpen() ? project->ProjectDir() : QString();
    };
    m_scheduler =
        new TfrmScheduler([main] { return main->Monitor(); }, main->ElevatorTree(), projectFolder, m_daySelect, main);
    MonitorWindows windows = monitorWindows();
    windows.frmScheduler = m_scheduler;
    setMonitorWindows(windows);
    main->MonitorWindowsChanged();
    connect(main, &TMainForm::projectClosed, m_scheduler, &TfrmScheduler::HideWindow);
}

void SkyvaneProgram::makeProjectDialogs()
{
    m_projectForm = new TProjectForm(m_mainForm);
    TProjectForm* manager = m_projectForm;
    // Folder is a non-const reference, so Execute can write the chosen folder back to the main
    // window's caller; its return value is passed on as is.
    m_mainForm->SetProjectManager([manager](QString& Folder) { return manager->Execute(Folder); });
    m_newProject = new TfrmNewProject(m_mainForm);
    m_mainForm->SetNewProjectDialog(m_newProject);
    TMainForm* main = m_mainForm;
    // This window gets the current project, asked anew on each call, instead of the monitor.
    m_refreshLiftdata = new TfrmRefreshLiftdata([main] { return main->Project(); }, main);
    MonitorWindows windows = monitorWindows();
    windows.frmRefreshLiftData = m_refreshLiftdata;
    setMonitorWindows(windows);
    main->MonitorWindowsChanged();
}

} // namespace client
