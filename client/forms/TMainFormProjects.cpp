// The main window's projects: opening and closing one, the new-project flow
// and what the open project's connection reports.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>

#include "client/core/ClientConvert.h"
#include "client/core/ClientLog.h"
#include "client/core/ProjectFolders.h"
#include "client/core/ProjectSettings.h"
#include "client/core/SkyvaneSettings.h"
#include "client/core/connection/ServerList.h"
#include "client/core/database/TEleDB.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"
#include "client/forms/AbstractNewProjectDialog.h"
#include "client/forms/TMainForm.h"
#include "client/forms/notices/TfrmSplash.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/core/recording/VktRecordingTools.h"
#include "shared/TerminationSignals.h"

namespace client {

namespace {
const QString CampusFile = QLatin1String(TElevatorTree::DefaultCampusFileName);
} // namespace

bool TMainForm::LoadProject(const QString& Folder)
{
    // Whatever happens on the way, the stay-on-top notice must not stay up.
    const auto hideNotice = qScopeGuard([this] { hideWait(); });
    const ProjectSettings project(Folder + QLatin1String(ProjectSettings::FileName));
    const QString name = project.projectName();
    showLoadNotice(tr("Load Project") + QStringLiteral(": ") + name);

    if (m_elevatorTree->ProjectNode())
        CloseProject(false);
    if (!QFile::exists(Folder + CampusFile) && !importLegacyProject(Folder))
        return false;

    m_monitorToolbar->show();
    QString error;
    if (!m_elevatorTree->LoadCampusXml(
            Folder, CampusFile, [this](TElevatorTree* Tree, const QString& Text) { ViewUpdateProgress(Tree, Text); },
            &error)) {
        // A campus with lifts missing must not pass for the whole one: the
        // operator learns of it, and nothing connects or becomes the last project.
        reportLoadFailure(tr("The campus description %1 cannot be read: %2").arg(Folder + CampusFile, error));
        return false;
    }
    m_elevatorTree->SelectLastView();
    // A stop request that came while the campus and its views were read ends
    // the opening here: database and server would be opened only to be closed.
    if (TerminationSignals::pending())
        return false;
    m_monitor = m_project->OpenFromTree(m_elevatorTree);
    ActionManagerUpdate();
    storeLastProject(Folder);
    fillActionVarList(project);
    reportDatabaseFailure();
    return true;
}

void TMainForm::reportLoadFailure(const QString& Text)
{
    qCWarning(lcClientStartup).noquote() << Text;
    // The notices stand on top; the box must not open behind them.
    hideWait();
    if (m_splash)
        m_splash->hide();
    ShowErrorBox(Text);
}

void TMainForm::showLoadNotice(const QString& Text)
{
    if (m_splash)
        m_splash->SetNotice(Text);
    else
        setWaitText(Text);
}

bool TMainForm::importLegacyProject(const QString& Folder)
{
    if (!m_elevatorTree->ImportDatFiles(Folder)) {
        m_elevatorTree->Clear();
        reportLoadFailure(
            tr("The project in %1 cannot be opened: it has no %2, and no project files could be imported in its place")
                .arg(Folder, CampusFile));
        return false;
    }
    QString error;
    const bool saved = m_elevatorTree->SaveCampusXml(Folder, CampusFile, &error);
    m_elevatorTree->Clear();
    if (!saved) {
        reportLoadFailure(tr("The campus description %1 cannot be written: %2").arg(Folder + CampusFile, error));
        return false;
    }
    return true;
}

void TMainForm::storeLastProject(const QString& Folder)
{
    const QString name = ProjectFolders::nameOf(Folder);
    if (name.isEmpty())
        return;
    SkyvaneSettings settings;
    settings.setLastProject(name);
    settings.saveOrLog("the last project");
}

void TMainForm::fillActionVarList(const ProjectSettings& project)
{
    const bool showVars = project.showVars();
    const bool showButtons = project.showButtons();
    const bool shown = HasRight(UserRight::Buttons) && EleDB && EleDB->Connected() && (showVars || showButtons);
    if (!shown) {
        m_clbActionVar->hide();
        return;
    }
    if (showVars) {
        const QString only = project.showOnlyVars();
        for (const TActionVarItem& var : EleDB->FillActionVarList(only))
            addActionVarItem(var.Text, var.Id, var.Checked);
    }
    if (showButtons) {
        for (const QString& entry : project.actionButtons(MaxActionButtons))
            addActionButtonItem(entry);
    }
    const int height = project.showVarsHeight();
    m_clbActionVar->show();
    const QList<int> sizes = m_splitter1->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    m_splitter1->setSizes({qMax(1, total - height), height});
}

void TMainForm::CloseProject(bool HideMonitorToolbar)
{
    // The scheduler writes a row still in edit while the project's database is there.
    if (AbstractSchedulerWindow* scheduler = monitorWindows().frmScheduler)
        scheduler->HideWindow();
    ClearFailureLists();
    // Leaving playback and the error list runs their own handlers. Called
    // directly: a disabled item ignores trigger(), and its state must go all the same.
    if (m_recPlayback->isChecked()) {
        m_recPlayback->setChecked(false);
        TBXItemRecordingClick();
    }
    if (m_errorList->isChecked()) {
        m_errorList->setChecked(false);
        TBXItemEventViewerClick();
    }
    m_monitor = m_project->OpenFromTree(nullptr);

    // The next project builds its view through the tree's focus, which the editor holds.
    if (m_editMode)
        EndEditMode();
    m_previousNode = nullptr;
    {
        // The nodes go: nothing may look at them as the focus leaves.
        const QSignalBlocker blocker(m_elevatorTree);
        m_elevatorTree->Clear();
    }
    clearView();
    ActionManagerUpdate();
    m_recordingToolbar->hide();
    m_modemToolbar->hide();
    if (HideMonitorToolbar)
        m_monitorToolbar->hide();

    SkyvaneSettings settings;
    settings.setLastProject(QString());
    settings.saveOrLog("the last project");

    m_clbActionVar->clear();
    m_clbActionVar->hide();
    emit projectClosed();
}

void TMainForm::ProjectConnectedChanged(TCurrentProject* Sender)
{
    TMonitorModul* monitor = Sender->MonitorModul();
    if (!Sender->Ready())
        emit connectionLost();
    if (!Sender->Ready() || !monitor)
        return;
    if (Sender->Port() == Sender->DemoPort()) {
        monitor->DemoLoadXml(Sender->ProjectDir() + CampusFile);
        monitor->DemoStart();
    }
    monitor->StartMonitoring(m_mainElevatorBox);
    monitor->StartRecvBrief();
    emit monitoringStarted(m_elevatorTree->FocusedNode());
}

void TMainForm::ProjectDialRequest(TCurrentProject* Sender)
{
    if (!m_autoDial || !Sender->MonitorModul())
        return;
    setWaitText(tr("Modem-Dialing"), 60000);
    Sender->MonitorModul()->ModemDial(m_dialNumber->text());
}

void TMainForm::ViewUpdateProgress(TElevatorTree*, const QString& Text)
{
    showLoadNotice(tr("Update View") + QStringLiteral(": ") + Text);
}

// --- Project manager and new project ---------------------------------------------

void TMainForm::actProjectLoadExecute()
{
    if (!m_projectManager || !HasRight(UserRight::Project))
        return;
    QString folder = m_project->ProjectDir();
    if (!m_projectManager(folder))
        return;
    repaint();
    LoadProject(folder);
}

void TMainForm::startNewProjectFromArguments()
{
    if (!m_newProjectDialog) {
        qCWarning(lcClientStartup) << "no new-project dialog is there; the command line's project"
                                   << m_arguments.value(0) << "is not made";
        return;
    }
    if (!HasRight(UserRight::Project)) {
        qCWarning(lcClientStartup) << "the user" << UserName << "may not make projects; the command line's is not made";
        return;
    }
    m_newProjectDialog->SetProjectName(m_arguments.value(0));
    int type = 2;
    // Only the known project kinds; anything else is the usual server project.
    if (!ClientConvert::tryStrToInt(m_arguments.value(3), type) || type < 0 || type > 3)
        type = 2;
    m_newProjectDialog->SetProjectType(type);
    m_newProjectDialog->SetServerName(FindServerName(m_arguments.value(1), m_arguments.value(2)));
    if (m_arguments.size() > 4)
        m_newProjectDialog->SetDialNumber(m_arguments.value(4));
    actProjectNewExecute();
}

void TMainForm::actProjectNewExecute()
{
    if (!m_newProjectDialog || !HasRight(UserRight::Project))
        return;
    CloseProject(true);
    bool ok = false;
    {
        // The dialog's handlers must not outlive it, whichever way it ends.
        const auto restore = qScopeGuard([this] { restoreProjectHandlers(); });
        ok = m_newProjectDialog->Execute(m_project.get());
    }
    if (!ok) {
        removeCancelledProject();
        m_monitor = m_project->OpenFromTree(nullptr);
        ActionManagerUpdate();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    m_monitor = m_project->MonitorModul();
    m_monitorToolbar->show();
    const QString folder = m_project->ProjectDir();
    m_elevatorTree->LoadCampusXml(folder, CampusFile,
                                  [this](TElevatorTree* Tree, const QString& Text) { ViewUpdateProgress(Tree, Text); });
    m_elevatorTree->SelectLastView();
    ProjectConnectedChanged(m_project.get());
    ActionManagerUpdate();
    connectNewProjectDatabase();
    storeLastProject(folder);
    openNewProjectRecording(*m_newProjectDialog);
}

void TMainForm::restoreProjectHandlers()
{
    m_project->OnConnectedChanged = [this](TCurrentProject* Sender) { ProjectConnectedChanged(Sender); };
    m_project->OnDialRequest = [this](TCurrentProject* Sender) { ProjectDialRequest(Sender); };
    if (TMonitorModul* monitor = m_project->MonitorModul())
        monitor->OnReceiveProgress = nullptr;
}

void TMainForm::removeCancelledProject()
{
    const QString folder = m_project->ProjectDir();
    // Only a folder the dialog made in the data folder is taken away again.
    if (folder.isEmpty() || ProjectFolders::nameOf(folder).isEmpty())
        return;
    QFile::remove(folder + QLatin1String(ProjectSettings::FileName));
    QDir().rmdir(folder);
}

void TMainForm::connectNewProjectDatabase()
{
    if (m_dbName.isEmpty())
        return;
    QString error;
    // A project without its database still runs.
    if (!m_project->ConnectDatabase(&error)) {
        qCWarning(lcClientStartup) << "the new project works without its database:" << error;
        reportDatabaseFailure();
    }
}

void TMainForm::reportDatabaseFailure()
{
    const QString error = m_project->DbError();
    if (error.isEmpty())
        return;
    // Told once as the project opens: the database is tried only then, never
    // again on a reconnect of the server line.
    hideWait();
    if (m_splash)
        m_splash->hide();
    ShowErrorBox(tr("The database of the project \"%1\" cannot be opened: the error list and the statistics are "
                    "not available.")
                     .arg(m_project->ProjectName()) +
                 QStringLiteral("\r\n\r\n") + error);
}

void TMainForm::openNewProjectRecording(AbstractNewProjectDialog& Dialog)
{
    const QString file = Dialog.RecordingFile();
    if (file.isEmpty() || !QFile::exists(file) || !IsVktRecordingFile(file))
        return;
    const int kob = ClientConvert::StrToIntDef(Dialog.AssignToKob(), 0);
    const int lli = (kob << 8) | Dialog.ControllerNr();
    m_elevatorTree->SelectLift(lli);
    emit controllerRecordingOpened(file, lli);
}

} // namespace client
