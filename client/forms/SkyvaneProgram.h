#pragma once

#include <QObject>
#include <QStringList>

#include "client/core/MonitorWindows.h"

class TerminationSignals;

namespace client {

class TMainForm;
class TProjectForm;
class TfrmAbout;
class TfrmDebug;
class TfrmDestCallDlg;
class TfrmDiagnose;
class TfrmEinstellungen;
class TfrmErrorList;
class TfrmEscalatorErrorlist;
class TfrmFileTransfer;
class TfrmKeypad;
class TfrmModemAnwahl;
class TfrmStatistic;
class TfrmVktRec;
class TfrmVktRecDetail;
class TfrmRecDateRange;
class TfrmRecPlayback;
class TfrmRecPlaybackFilter;
class TfrmDaySelect;
class TfrmScheduler;
class TfrmNewProject;
class TfrmRefreshLiftdata;
class TfrmWait;

// What the client program does when it starts: the settings and language
// first, then the main window and the windows it works with, each made once
// and kept; the main window's first show then logs the user in and opens the
// start project. The program ends when the main window closes, and so also
// on SIGTERM and SIGINT.
class SkyvaneProgram : public QObject
{
    Q_OBJECT

public:
    static constexpr char Title[] = "Zarn - Skyvane";

    // Arguments: the command line without the program name.
    explicit SkyvaneProgram(const QStringList& Arguments, QObject* parent = nullptr);
    ~SkyvaneProgram() override;

    // Makes the windows and shows the main window; the event loop does the rest.
    void start();

    TMainForm* MainForm() const { return m_mainForm; }
    TfrmWait* frmWait() const { return m_wait; }
    TfrmModemAnwahl* frmModemAnwahl() const { return m_modemAnwahl; }
    TfrmAbout* frmAbout() const { return m_about; }
    TfrmKeypad* frmKeypad() const { return m_keypad; }
    TfrmDestCallDlg* frmDestCallDlg() const { return m_destCallDlg; }
    TfrmEscalatorErrorlist* frmEscalatorErrorlist() const { return m_escalatorErrorlist; }
    TfrmDiagnose* frmDiagnose() const { return m_diagnose; }
    TfrmEinstellungen* frmEinstellungen() const { return m_settings; }
    TfrmStatistic* frmStatistic() const { return m_statistic; }
    TfrmFileTransfer* frmFileTransfer() const { return m_fileTransfer; }
    TfrmErrorList* frmErrorList() const { return m_errorList; }
    TfrmDebug* frmDebug() const { return m_debug; }
    TfrmRecPlayback* frmRecPlayback() const { return m_recPlayback; }
    TfrmRecPlaybackFilter* frmRecPlaybackFilter() const { return m_recPlaybackFilter; }
    TfrmRecDateRange* frmRecDateRange() const { return m_recDateRange; }
    TfrmScheduler* frmScheduler() const { return m_scheduler; }
    TfrmDaySelect* frmDaySelect() const { return m_daySelect; }
    TfrmNewProject* frmNewProject() const { return m_newProject; }
    TProjectForm* ProjectForm() const { return m_projectForm; }
    TfrmRefreshLiftdata* frmRefreshLiftdata() const { return m_refreshLiftdata; }
    TfrmVktRec* frmVktRec() const { return m_vktRec; }
    TfrmVktRecDetail* frmVktRecDetail() const { return m_vktRecDetail; }

private:
    // The lift details window follows the main window's tree and project.
    void makeLiftDetails();
    // The keypad, destination-call and escalator error-list windows and the
    // settings dialog, known to the parser and the main window through the
    // window registry.
    void makeServiceWindows();
    // The statistics window follows the focused lift or group and the project.
    void makeStatistics();
    // The controller file window, which the parser hands the transfer replies
    // and the lift menu opens.
    void makeFileTransfer();
    // Downloads through the controller file window, which keeps to one transfer at a time.
    FileDownloadStart fileDownloads() const;
    // The error list follows the main window's focused lift and closes with the project.
    void makeErrorList();
    // The server debugger, opened from the About window.
    void makeDebugger();
    // The playback's detail window and its two dialogs.
    void makePlayback();
    // The scheduler editor and its day dialog, on the open project's database
    // and folder; the project's close hides the editor.
    void makeScheduler();
    // The new-project dialog, handed to the main window.
    // The new-project dialog, handed to the main window, and the lift-data
    // refresh, which it finds in the window registry.
    // The project manager and the new-project dialog, handed to the main
    // window, and the lift-data refresh, which it finds in the window registry.
    void makeProjectDialogs();
    // The controller recording windows: the recorder follows the focused lift
    // while shown; its detail window converts for the playback too.
    void makeVktRecording();

    QStringList m_arguments;
    TMainForm* m_mainForm = nullptr;
    TfrmWait* m_wait = nullptr;
    TfrmModemAnwahl* m_modemAnwahl = nullptr;
    TfrmAbout* m_about = nullptr;
    TfrmKeypad* m_keypad = nullptr;
    TfrmDestCallDlg* m_destCallDlg = nullptr;
    TfrmEscalatorErrorlist* m_escalatorErrorlist = nullptr;
    TfrmDiagnose* m_diagnose = nullptr;
    TfrmEinstellungen* m_settings = nullptr;
    TfrmStatistic* m_statistic = nullptr;
    TfrmFileTransfer* m_fileTransfer = nullptr;
    TfrmErrorList* m_errorList = nullptr;
    TfrmDebug* m_debug = nullptr;
    TfrmRecPlayback* m_recPlayback = nullptr;
    TfrmRecPlaybackFilter* m_recPlaybackFilter = nullptr;
    TfrmRecDateRange* m_recDateRange = nullptr;
    TfrmScheduler* m_scheduler = nullptr;
    TfrmDaySelect* m_daySelect = nullptr;
    TfrmNewProject* m_newProject = nullptr;
    TProjectForm* m_projectForm = nullptr;
    TfrmRefreshLiftdata* m_refreshLiftdata = nullptr;
    TfrmVktRec* m_vktRec = nullptr;
    TfrmVktRecDetail* m_vktRecDetail = nullptr;
    TerminationSignals* m_termination = nullptr;
};

} // namespace client
