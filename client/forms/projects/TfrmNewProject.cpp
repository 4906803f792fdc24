/*
 * Builds and runs the New Project dialog. The constructor lays out the server choice, project
 * name, dial number, project-type group and controller-file panel, and FormActivate reloads the
 * server list on each activation. CBServerChange keeps host, port and the modem flag in step with
 * the chosen server. OK and the controller-file button both start with CheckInput, which validates
 * the input and creates or empties the project folder, and then write project.dat. OK then
 * connects through the project and requests campus.xml, while the controller-file path writes
 * campus.xml itself and loads the project. Execute undoes an unfinished attempt whenever the
 * dialog ends without Accepted.
 */
#include "client/forms/projects/TfrmNewProject.h"

#include <utility>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/core/MonitorWindows.h"
#include "client/core/ProjectFolders.h"
#include "client/core/ProjectSettings.h"
#include "client/core/TCurrentProject.h"
#include "client/core/connection/ServerList.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"
#include "client/core/recording/TVktConfig.h"
#include "client/core/recording/VktRecordingTools.h"
#include "client/forms/FormTools.h"
#include "client/visual/QtDialogs.h"
#include "shared/TextAndFileTools.h"

namespace client {

namespace {

const QString CampusFile = QStringLiteral("campus.xml");
const QString ProjectFile = QLatin1String(ProjectSettings::FileName);
// The name under which a project keeps the recording of its controller file.
const QString InitRecording = QStringLiteral("rec_") + QStringLiteral("0000") + QStringLiteral("_init.bin");
// Number of radio buttons in the project-type group; their ids 0..3 are the types and index the
// captions in retranslateUi.
constexpr int ProjectTypeCount = 4;
// Id of the Recording type, the only type that shows the controller-file panel.
constexpr int RecordingType = 3;
// Highest KOB offered: the combo holds "0".."254", so an item's index equals its number, e.g.
// index 5 is "5".
constexpr int MaxKobChoice = 254;

// Joins the lines of message boxes.
const QString CrLf = QStringLiteral("\r\n");

} // namespace

// Widgets are parented to the panel or the dialog, so Qt deletes them; the OK, Cancel, log label
// and log memo used here come from the base classes.
TfrmNewProject::TfrmNewProject(QWidget* parent) : CampusFetchDialog(parent)
{
    setObjectName(QStringLiteral("frmNewProject"));

    m_pnlTop = new QWidget(this);
    m_pnlTop->setObjectName(QStringLiteral("pnlTop"));
    m_lbServer = new QLabel(m_pnlTop);
    m_cbServer = new QComboBox(m_pnlTop);
    m_cbServer->setObjectName(QStringLiteral("CBServer"));
    m_lbHost = new QLabel(m_pnlTop);
    m_lbHost->setObjectName(QStringLiteral("lbHost"));
    m_lbProjectName = new QLabel(m_pnlTop);
    m_lbProjectName->setObjectName(QStringLiteral("lbProjectName"));
    m_edProjectName = new QLineEdit(m_pnlTop);
    m_edProjectName->setObjectName(QStringLiteral("edProjectName"));
    m_lbRufnummer = new QLabel(m_pnlTop);
    m_edRufnummer = new QLineEdit(m_pnlTop);
    m_edRufnummer->setObjectName(QStringLiteral("edRufnummer"));
    m_lbServer->setBuddy(m_cbServer);
    m_lbProjectName->setBuddy(m_edProjectName);
    m_lbRufnummer->setBuddy(m_edRufnummer);

    m_grpProjectTyp = new QGroupBox(m_pnlTop);
    m_grpProjectTyp->setObjectName(QStringLiteral("RGProjectTyp"));
    // Button ids are the project types, so checkedId() yields the type directly; a QButtonGroup is
    // not a widget, hence the dialog as parent.
    m_rgProjectTyp = new QButtonGroup(this);
    auto* types = new QVBoxLayout(m_grpProjectTyp);
    for (int type = 0; type < ProjectTypeCount; ++type) {
        auto* button = new QRadioButton(m_grpProjectTyp);
        m_rgProjectTyp->addButton(button, type);
        types->addWidget(button);
    }

    m_pnlVktConfigfile = new QWidget(m_pnlTop);
    m_pnlVktConfigfile->setObjectName(QStringLiteral("pnlVktConfigfile"));
    m_lbAssignToKob = new QLabel(m_pnlVktConfigfile);
    m_cbAssignToKob = new QComboBox(m_pnlVktConfigfile);
    m_cbAssignToKob->setObjectName(QStringLiteral("cbAssignToKob"));
    m_lbAssignToKob->setBuddy(m_cbAssignToKob);
    m_btnCreateFromQrx = new QPushButton(m_pnlVktConfigfile);
    m_btnCreateFromQrx->setObjectName(QStringLiteral("btnCreateFromQrx"));
    auto* vkt = new QHBoxLayout(m_pnlVktConfigfile);
    vkt->setContentsMargins(0, 0, 0, 0);
    vkt->addWidget(m_lbAssignToKob);
    vkt->addWidget(m_cbAssignToKob);
    vkt->addStretch();
    vkt->addWidget(m_btnCreateFromQrx);

    auto* top = new QGridLayout(m_pnlTop);
    top->addWidget(m_lbServer, 0, 0);
    top->addWidget(m_cbServer, 0, 1);
    top->addWidget(m_lbHost, 1, 1);
    top->addWidget(m_lbProjectName, 2, 0);
    top->addWidget(m_edProjectName, 2, 1);
    top->addWidget(m_lbRufnummer, 3, 0);
    top->addWidget(m_edRufnummer, 3, 1);
    top->addWidget(m_grpProjectTyp, 0, 2, 4, 1);
    top->addWidget(m_pnlVktConfigfile, 4, 0, 1, 3);
    top->setColumnStretch(1, 1);

    m_lbNoServer = new QLabel(this);
    m_lbNoServer->setObjectName(QStringLiteral("lbNoServer"));
    m_lbNoServer->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    layOut(m_pnlTop, m_lbNoServer);

    // Default file dialog, titled with the button caption; trimmed() drops the caption's trailing
    // space. Tests replace this member.
    OpenQrx = [this](QWidget* Parent) {
        return QtDialogs::getOpenFileName(Parent, m_btnCreateFromQrx->text().trimmed());
    };
    // activated fires only on a user choice, not on setCurrentIndex, so FormActivate calls
    // CBServerChange itself.
    connect(m_cbServer, &QComboBox::activated, this, &TfrmNewProject::CBServerChange);
    connect(m_rgProjectTyp, &QButtonGroup::idClicked, this, &TfrmNewProject::RGProjectTypClick);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmNewProject::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmNewProject::btnCancelClick);
    connect(m_btnCreateFromQrx, &QPushButton::clicked, this, &TfrmNewProject::btnCreateFromQrxClick);
    // Runs last because retranslateUi sets texts on every widget made above, including those of
    // the base.
    FormCreate();
}

TfrmNewProject::~TfrmNewProject() = default;

void TfrmNewProject::FormCreate()
{
    retranslateUi();
    applyFormColor(this, ThemeColor);
    // The first activation selects the first server unless a server name was preset.
    m_serverIndex = 0;
    // 255 items, 0 through 254 inclusive.
    for (int kob = 0; kob <= MaxKobChoice; ++kob)
        m_cbAssignToKob->addItem(QString::number(kob));
    m_cbAssignToKob->setCurrentIndex(0);
    resize(640, 520);
}

void TfrmNewProject::retranslateUi()
{
    setWindowTitle(tr("New Project"));
    m_lbServer->setText(tr("Connect through this Zarn-Server:"));
    m_lbProjectName->setText(tr("Name of the new project :"));
    m_lbRufnummer->setText(tr("Modem-Dial-Number :"));
    m_grpProjectTyp->setTitle(tr("Project-Type:"));
    const QStringList types{tr("Campus"), tr("Group"), tr("Single-Lift"), tr("Recording")};
    // Relies on the button ids 0..3 added in the constructor.
    for (int type = 0; type < ProjectTypeCount; ++type)
        m_rgProjectTyp->button(type)->setText(types.at(type));
    m_lbAssignToKob->setText(tr("Assign to KOB :"));
    m_btnCreateFromQrx->setText(tr("VKT-Configfile / Recording "));
    m_lbNoServer->setText(tr("There are no Servers defined (in skyvane.ini) !"));
    m_lbLog->setText(tr("Log :"));
    m_btnOK->setText(tr("OK"));
    m_btnCancel->setText(tr("Cancel"));
}

// --- Set up from the main window --------------------------------------------------

void TfrmNewProject::SetProjectName(const QString& Name)
{
    m_edProjectName->setText(Name);
}

void TfrmNewProject::SetProjectType(int Type)
{
    // A type outside 0..3 has no button and leaves the current choice unchanged.
    if (QAbstractButton* button = m_rgProjectTyp->button(Type))
        button->setChecked(true);
}

void TfrmNewProject::SetServerName(const QString& Name)
{
    // Only remembered: the next FormActivate selects this server and confirms OK by itself if the
    // list holds it.
    m_serverName = Name;
}

void TfrmNewProject::SetDialNumber(const QString& Number)
{
    m_edRufnummer->setText(Number);
}

QString TfrmNewProject::AssignToKob() const
{
    // Returned as text; with items "0".."254" it matches the index that WriteProjectXml receives.
    return m_cbAssignToKob->currentText();
}

bool TfrmNewProject::Execute(TCurrentProject* Project)
{
    m_project = Project;
    const int result = exec();
    // Stops the close timer started by the controller-file path, whatever the result.
    stopCloseTimer();
    if (result == QDialog::Accepted)
        return true;
    // On any end other than Accepted, a campus request still running for this folder is cancelled;
    // m_project is a QPointer, so a project destroyed meanwhile reads as null.
    if (TMonitorModul* monitor = m_project ? m_project->MonitorModul() : nullptr)
        monitor->CancelCampusXml(m_projectFolder + CampusFile);
    // Removes the folder only if the last CheckInput created it; a folder that existed before
    // stays.
    dropMadeFolder();
    return false;
}

// --- Show and activation ------------------------------------------------------------

void TfrmNewProject::FormShow()
{
    // Resets the results of the last showing: RecordingFile and ControllerNr read '' and 0 unless
    // a controller file is loaded this time.
    m_recordingFile.clear();
    m_controllerNr = 0;
    m_madeFolder.clear();
    m_pnlVktConfigfile->setVisible(projectType() == RecordingType);
}

void TfrmNewProject::FormActivate()
{
    m_lbHost->clear();
    m_cbServer->clear();
    QStringList names;
    // Fills names with the servers of the list; count is how many there are.
    const int count = ReadServerList(nullptr, nullptr, &names);
    m_cbServer->addItems(names);
    m_pnlTop->setEnabled(count > 0);
    if (count == 0) {
        // Nothing to connect through: no modem either.
        m_host.clear();
        m_port.clear();
        m_viaModem = false;
        m_lbRufnummer->setVisible(false);
        m_edRufnummer->setVisible(false);
    } else {
        // Example: names ["A","B"] with preset "B" give index 1; an unknown or empty name falls
        // back to the last chosen index, and qBound keeps it valid when the list shrank, e.g.
        // index 3 with two servers becomes 1.
        const int named = m_serverName.isEmpty() ? -1 : int(names.indexOf(m_serverName));
        const int index = named >= 0 ? named : m_serverIndex;
        m_cbServer->setCurrentIndex(qBound(0, index, count - 1));
        CBServerChange();
    }
    // With a single server there is nothing to choose, so the combo is disabled.
    m_cbServer->setEnabled(count > 1);
    m_lbServer->setEnabled(count > 1);
    m_lbProjectName->setEnabled(count > 1);
    m_btnOK->setEnabled(count > 0);
    m_lbNoServer->setVisible(count == 0);
    // Ensures a type is checked, so projectType and the panel's visibility agree.
    if (m_rgProjectTyp->checkedId() < 0)
        m_rgProjectTyp->button(0)->setChecked(true);
    RGProjectTypClick();
    m_logMemo->clear();
    if (!m_serverName.isEmpty()) {
        const bool listed = names.contains(m_serverName);
        // Cleared before confirming, so the preset acts on this activation only and a later
        // activation does not confirm again.
        m_serverName.clear();
        // Only a server of the list is confirmed by itself; any other waits for the user.
        if (listed)
            btnOKClick();
    }
}

void TfrmNewProject::CBServerChange()
{
    // Looks up the host and port of the chosen server in the server list.
    FindServerByName(m_cbServer->currentText(), m_host, m_port);
    m_lbHost->setText(QStringLiteral("( Host : ") + m_host + QStringLiteral("  Port : ") + m_port +
                      QStringLiteral(" )"));
    // A port containing "/M" marks a modem server; only then is the dial number shown and required
    // by CheckInput.
    m_viaModem = m_port.contains(QLatin1String("/M"));
    m_lbRufnummer->setVisible(m_viaModem);
    m_edRufnummer->setVisible(m_viaModem);
    // Remembered so the next activation reselects this server.
    m_serverIndex = m_cbServer->currentIndex();
}

void TfrmNewProject::RGProjectTypClick()
{
    m_pnlVktConfigfile->setVisible(projectType() == RecordingType);
}

int TfrmNewProject::projectType() const
{
    // checkedId() is -1 when no button is checked; that reads as type 0.
    return qMax(0, m_rgProjectTyp->checkedId());
}

// --- Input and files ---------------------------------------------------------------------

void TfrmNewProject::showError(const QString& Text)
{
    QMessageBox::critical(this, windowTitle(), Text);
}

bool TfrmNewProject::CheckInput(bool AskOverwrite)
{
    // Forgets any folder an earlier check made: from here, only a folder created by this call is
    // taken back.
    m_madeFolder.clear();
    m_projectName = m_edProjectName->text().trimmed();
    m_dialNumber = m_edRufnummer->text().trimmed();
    if (m_projectName.isEmpty()) {
        showError(tr("Projectname cannot be empty."));
        return false;
    }
    if (m_viaModem && m_dialNumber.isEmpty()) {
        showError(tr("Dialnumber cannot be empty (Modem-Project!)"));
        return false;
    }
    // The number goes out in a protocol line and makes the project's bus id.
    if (m_viaModem && !TCurrentProject::IsDialNumber(m_dialNumber)) {
        showError(tr("The dial number must not contain control characters."));
        return false;
    }
    // The name becomes a folder whose files Overwrite and Delete Project take
    // away: only a plain name, which stays inside the data folder.
    m_projectFolder = ProjectFolders::folderOf(m_projectName);
    if (m_projectFolder.isEmpty()) {
        showError(tr("Projectname invalid!") + CrLf +
                  tr("cannot create %1").arg(ProjectFolders::dataFolder() + m_projectName));
        return false;
    }
    // A newly created folder is recorded in m_madeFolder so that a failed or cancelled attempt can
    // remove it; no overwrite question is needed.
    if (!QFileInfo::exists(m_projectFolder)) {
        if (QDir().mkpath(m_projectFolder)) {
            m_madeFolder = m_projectFolder;
            return true;
        }
        showError(tr("Projectname invalid!") + CrLf + tr("cannot create %1").arg(m_projectFolder));
        return false;
    }
    // The controller-file path passes false and uses an existing folder unchanged.
    if (!AskOverwrite)
        return true;
    const QString question = tr("Project \"%1\" exists. Overwrite ?").arg(m_projectName) + CrLf + CrLf +
                             tr("Notice: all existing views,recordings will be deleted too.");
    if (QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    // After Yes, the folder's files matching *.* are deleted before the new project.dat is
    // written.
    DeleteFilesByMask(m_projectFolder, QStringLiteral("*.*"));
    return true;
}

// AutoReconnect is stored as given: OK passes 60, the controller-file path 0.
bool TfrmNewProject::WriteProjectDat(int AutoReconnect)
{
    ProjectSettings project(m_projectFolder + ProjectFile);
    project.setProjectName(m_projectName);
    project.setProjectType(projectType());
    project.setUseModem(m_viaModem);
    if (m_viaModem)
        project.setDialNumber(m_edRufnummer->text());
    project.setNewProjectTexts();
    project.setHost(m_host);
    project.setPort(m_port);
    project.setAutoReconnect(AutoReconnect);
    // With the server and the database file both on this machine, the project
    // opens the file itself: left empty, the file would be asked of a database
    // server on the host, which need not run.
    project.setDbConnection(m_project ? m_project->NewProjectDbConnection(m_host) : QString());
    QString error;
    // On failure the error is logged and false is returned; both callers then take back a folder
    // they made.
    if (project.save(&error))
        return true;
    AddLog(QStringLiteral("Failure, cannot write ") + project.path() + QStringLiteral(": ") + error);
    return false;
}

// --- OK: a project of the chosen server -------------------------------------------------

void TfrmNewProject::btnOKClick()
{
    // Without a project to open there is nothing to connect, so the click does nothing.
    if (!m_project || !CheckInput(true))
        return;
    // OK stays disabled while the connection runs, so a second click cannot start another attempt;
    // it is enabled again only when project.dat cannot be written.
    m_btnOK->setEnabled(false);
    m_logMemo->clear();
    if (!WriteProjectDat(60)) {
        dropMadeFolder();
        m_btnOK->setEnabled(true);
        return;
    }
    // Installed before OpenFolder so that the first connection change and dial request already
    // reach this dialog.
    m_project->OnConnectedChanged = [this](TCurrentProject* Sender) { ProjectConnectedChanged(Sender); };
    m_project->OnDialRequest = [this](TCurrentProject* Sender) { ProjectDialRequest(Sender); };
    watchReceiveProgress(m_project->OpenFolder(m_projectFolder));
}

void TfrmNewProject::ProjectConnectedChanged(TCurrentProject* Sender)
{
    TMonitorModul* monitor = Sender->MonitorModul();
    if (!monitor)
        return;
    // Not ready means the connection went down; that is only logged.
    if (!Sender->Ready()) {
        AddLog(QStringLiteral("Disconnect from Server"));
        return;
    }
    // The stream goes to every client: it takes the right the debugger's own switch takes.
    if (AbstractDebugWindow* debug = monitorWindows().frmDebug;
        debug && debug->Visible() && HasRight(UserRight::Settings)) {
        monitor->StartLog();
        debug->ShowServerLogOn();
    }
    AddLog(QStringLiteral("Connected"));
    const QString file = m_projectFolder + CampusFile;
    AddLog(QStringLiteral("Get ") + file);
    // Requests the campus description into the folder's campus.xml; Execute cancels by the same
    // path when the dialog is rejected.
    monitor->RequestCampusXml(file, true);
}

void TfrmNewProject::ProjectDialRequest(TCurrentProject* Sender)
{
    // Dials the trimmed number that CheckInput validated.
    AddLog(QStringLiteral("Dialing ") + m_dialNumber);
    if (TMonitorModul* monitor = Sender->MonitorModul())
        monitor->ModemDial(m_dialNumber);
}

bool TfrmNewProject::campusReceived()
{
    // Success is judged only by the file existing in the project folder, not by its content.
    const QString file = m_projectFolder + CampusFile;
    if (!QFileInfo::exists(file)) {
        AddLog(QStringLiteral("Failure, ") + file + QStringLiteral(" doesnt exist."));
        return false;
    }
    AddLog(QStringLiteral("Sucess "));
    return true;
}

// --- Close --------------------------------------------------------------------------------

void TfrmNewProject::btnCancelClick()
{
    // Execute then cancels the campus request and takes back a folder this dialog made.
    reject();
}

// --- A project from a controller file ----------------------------------------------------

void TfrmNewProject::btnCreateFromQrxClick()
{
    // An existing folder is taken as it is: the file may be meant for it.
    if (!m_project || !CheckInput(false))
        return;
    m_logMemo->clear();
    // A folder made for an attempt that stops here goes again, so that it is
    // not left empty and unlisted, and the name is free for the next try.
    auto dropFolder = qScopeGuard([this] { dropMadeFolder(); });
    // Empty when no dialog is set or the user cancels; the guard then removes a folder made for
    // this attempt.
    const QString file = OpenQrx ? OpenQrx(this) : QString();
    if (file.isEmpty())
        return;
    TVktConfig config;
    // An unreadable file stops here, and the guard drops the folder.
    if (!config.LoadFromFile(file)) {
        AddLog(QStringLiteral("Failure, INVALID VKT-Configfile: ") + file);
        return;
    }
    // Writes 0 where OK writes 60.
    if (!WriteProjectDat(0))
        return;
    const QString campus = m_projectFolder + CampusFile;
    QString error;
    // The KOB index goes to the campus file; index 5 stands for item "5".
    if (config.WriteProjectXml(campus, m_cbAssignToKob->currentIndex(), &error))
        AddLog(QStringLiteral("Creating from Vkt-Configfile done"));
    else
        AddLog(QStringLiteral("Creating from Vkt-Configfile error !") + (error.isEmpty() ? QString() : u' ' + error));
    // Even after a reported error, an existing campus.xml lets the project go on; only a missing
    // file stops it and drops the folder.
    if (!QFileInfo::exists(campus)) {
        AddLog(QStringLiteral("Failure, ") + campus + QStringLiteral(" doesnt exist."));
        return;
    }
    // From here the folder is kept: dismissing the guard stops the removal on return.
    dropFolder.dismiss();
    // Copied before the project opens, so the recording is already in the folder.
    const QString recording = takeRecording(file);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every return from here.
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Unlike OK, no connect handler is set here, since campus.xml is already written.
    m_project->OnDialRequest = [this](TCurrentProject* Sender) { ProjectDialRequest(Sender); };
    watchReceiveProgress(m_project->OpenFolder(m_projectFolder));
    AddLog(QStringLiteral("Sucess. Please wait, Project will be loaded now ... "));
    // These are the results the main window reads through RecordingFile and ControllerNr.
    m_recordingFile = recording;
    m_controllerNr = config.ControllerNr();
    startCloseTimer(1);
}

void TfrmNewProject::dropMadeFolder()
{
    // Clears m_madeFolder before removing anything, so a second call does nothing.
    const QString folder = std::exchange(m_madeFolder, QString());
    if (folder.isEmpty())
        return;
    // Only the files this dialog writes: anything else keeps the folder.
    for (const QString& name : {ProjectFile, CampusFile, InitRecording})
        QFile::remove(folder + name);
    // rmdir fails and leaves the folder when other files remain in it.
    QDir().rmdir(folder);
}

QString TfrmNewProject::takeRecording(const QString& File)
{
    // A file without a recording gives '', and no playback is offered.
    if (!IsVktRecordingFile(File))
        return QString();
    const QString target = m_projectFolder + InitRecording;
    // Names compare as on the controller's file systems, without regard to case;
    // the paths themselves stay as they are.
    const bool same =
        QFileInfo(File).absoluteFilePath().compare(QFileInfo(target).absoluteFilePath(), Qt::CaseInsensitive) == 0;
    // When the chosen file already is the target, nothing is copied; removing the target first
    // would otherwise delete the source.
    if (!same) {
        AddLog(QStringLiteral("Try copy ") + File + QStringLiteral(" to ") + target);
        // QFile::copy does not overwrite an existing file, so the old recording is removed first.
        QFile::remove(target);
        if (QFile::copy(File, target)) {
            AddLog(QStringLiteral("File-Copy Succes"));
        } else {
            AddLog(QStringLiteral("File-Copy failed"));
            return QString();
        }
    }
    // Shown both after a copy and when the file was already in place.
    QMessageBox::information(this, windowTitle(),
                             tr("File has an included VKT-Recording.") + CrLf + CrLf +
                                 tr("Trying to start Recording-Playback-Mode automatically!") + CrLf +
                                 tr("Please WAIT a few seconds and simply confirm the next 2 Dialogs !"));
    return target;
}

} // namespace client
