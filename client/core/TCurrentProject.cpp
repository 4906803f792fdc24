/*
 * Holds the client's open server project. Opening it from the project tree or from a folder reads
 * the server settings from the project file and replaces the connection with a new one whose state
 * callback runs MonitorStateChanged. An opening from the tree also connects the database module
 * when a database name is set. Both openings check the demo port before anything else, so a bad
 * port changes only LastError. MonitorStateChanged works out the ready flag from the connection
 * and modem flags, and fires the dial and connected-changed callbacks. The panel updates record
 * what they showed, so the captions can be rebuilt later in another language.
 */
#include "client/core/TCurrentProject.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

#include "client/core/ClientConvert.h"
#include "client/core/ProjectSettings.h"
#include "client/core/SkyvaneSettings.h"
#include "client/core/database/TEleDB.h"
#include "client/core/connection/TMonitorParser.h"
#include "shared/FirebirdDatabase.h"

namespace client {

namespace {

// Windows colour order: $00BBGGRR.
constexpr TColor DisconnectedColor = 0x0000FF;

// Appends '/' only to a non-empty folder that lacks one: 'proj' becomes 'proj/', 'proj/' stays as
// it is, and '' stays '' rather than becoming the root '/'.
QString withSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

// Reads the language and the demo port from the ini, then opens with no tree. That takes the
// closing path: it clears the project fields and sets the panels to disconnected, so both captions
// exist from construction on.
TCurrentProject::TCurrentProject(const QString& IniFileName, TProjectEvent OnConnectedChanged,
                                 TProjectEvent OnDialRequest, TCurrentProjectUi* Ui, QObject* parent)
    : QObject(parent), OnConnectedChanged(std::move(OnConnectedChanged)), OnDialRequest(std::move(OnDialRequest)),
      m_ui(Ui)
{
    const SkyvaneSettings settings(IniFileName);
    m_language = settings.language();
    // Kept as text: it is converted strictly only when a connection is created.
    m_demoPort =
        settings.ini().readString(QStringLiteral("DEMOSERVER"), QStringLiteral("PORT"), QStringLiteral("3000"));
    OpenFromTree(nullptr);
}

TCurrentProject::~TCurrentProject()
{
    delete m_monitorModul;
    m_monitorModul = nullptr;
}

bool TCurrentProject::SplitModemPort(const QString& PortText, QString& Port)
{
    return ClientConvert::SplitModemPort(PortText, Port);
}

bool TCurrentProject::IsDialNumber(const QString& Number)
{
    // An empty number passes. A tab or a newline, being of category Other_Control, makes the
    // number fail.
    return std::none_of(Number.begin(), Number.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool TCurrentProject::DbHasHost(const QString& DbName)
{
    // False when the setting does not parse or is embedded. A one-letter host counts as a server
    // only when a port came with it, that is, when port is not -1.
    const std::optional<FirebirdTarget> target = FirebirdDatabase::parseSetting(DbName);
    if (!target || target->isEmbedded())
        return false;
    // "c:\db\ele.fdb" is a path with a drive letter, not a server called "c".
    return !(target->host.size() == 1 && target->host.at(0).isLetter() && target->port == -1);
}

// The trimmed project connection wins. Example: with an empty connection, DbName 'd:\ele.fdb' (no
// host) and ServerHost 'srv', the result is 'srv:d:\ele.fdb'. A DbName that already names a host
// is returned unchanged.
QString TCurrentProject::DatabaseName(const QString& ProjectConnection, const QString& DbName,
                                      const QString& ServerHost)
{
    if (!ProjectConnection.trimmed().isEmpty())
        return ProjectConnection.trimmed();
    if (DbHasHost(DbName))
        return DbName;
    return ServerHost + QLatin1Char(':') + DbName;
}

// Returns the trimmed name only when it parses as embedded, its path is an existing file rather
// than a folder, and ServerHost is this machine. Every other case gives an empty string.
QString TCurrentProject::LocalDbConnection(const QString& DbName, const QString& ServerHost)
{
    const QString name = DbName.trimmed();
    const std::optional<FirebirdTarget> target = FirebirdDatabase::parseSetting(name);
    if (!target || !target->isEmbedded() || !QFileInfo(target->path).isFile())
        return QString();
    return IsThisMachine(ServerHost) ? name : QString();
}

QString TCurrentProject::NewProjectDbConnection(const QString& ServerHost) const
{
    // Empty without a UI, since the client's database setting comes from it.
    return m_ui ? LocalDbConnection(m_ui->DbName(), ServerHost) : QString();
}

bool TCurrentProject::IsThisMachine(const QString& Host)
{
    const QString host = Host.trimmed();
    if (host.isEmpty())
        return false;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        host.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    if (address.isNull())
        return false;
    return address.isLoopback() || QNetworkInterface::allAddresses().contains(address);
}

TCurrentProject::ServerSettings TCurrentProject::readServerSettings(const QString& projectFile)
{
    // A load error is only logged. The fields are still filled from the object as it stands.
    const ProjectSettings project(projectFile);
    // The project then has no server; the connection reports that it cannot connect.
    if (!project.loadError().isEmpty())
        qCWarning(lcClientDb) << "cannot read" << projectFile << ":" << project.loadError();
    ServerSettings settings;
    settings.host = project.host().trimmed();
    settings.portText = project.port().trimmed();
    // Example: -5 becomes 0 (no retry), and 100000 becomes MaxAutoReconnect, 86400.
    settings.autoReconnect = qBound(0, project.autoReconnect(), MaxAutoReconnect);
    settings.dbConnection = project.dbConnection().trimmed();
    return settings;
}

bool TCurrentProject::checkDemoPort(int& demoPort)
{
    // Checked before anything of the open project is touched, so a bad setting
    // cannot leave a project that is open without a connection.
    if (ClientConvert::tryStrToInt(m_demoPort.trimmed(), demoPort)) {
        // Only openings reach this check. Closing through OpenFromTree skips it, so LastError
        // keeps any earlier failure.
        m_lastError.clear();
        return true;
    }
    m_lastError = QStringLiteral("The demo server port \"%1\" is not a number").arg(m_demoPort);
    qCWarning(lcClientDb) << m_lastError << "- the project is not opened";
    return false;
}

void TCurrentProject::createConnection(const QString& portText, int demoPort, int autoReconnect)
{
    // The old connection is deleted before the new one is built, so at most one exists through
    // this class.
    delete m_monitorModul;
    m_monitorModul = nullptr;
    // The connection does not use the language; the project keeps it as a code.
    m_monitorModul = new TMonitorModul(
        m_host, portText, 0, demoPort,
        [this](TMonitorModul* sender, TMonitorStates oldState, TMonitorStates newState) {
            MonitorStateChanged(sender, oldState, newState);
        },
        autoReconnect, this);
    // Every received line reaches the pictures and windows through the parser.
    new TMonitorParser(m_monitorModul);
}

TMonitorModul* TCurrentProject::OpenFromTree(const AbstractProjectTree* Tree)
{
    // Only a tree whose load state is CampusLoaded opens. A null tree or any other state closes
    // the project. On a failed port check the previous project stays open, and its connection is
    // returned.
    const bool opening = Tree && Tree->LoadState() == AbstractProjectTree::CampusLoaded;
    int demoPort = 0;
    if (opening && !checkDemoPort(demoPort))
        return m_monitorModul;

    m_ready = false;
    m_isOpen = opening;
    m_dbError.clear();
    if (!m_isOpen) {
        close();
        showClosedPanels();
        return m_monitorModul;
    }

    m_projectName = Tree->GetProjectName();
    m_projectDir = withSlash(Tree->GetProjectPath());
    // Here the modem flag and the dial number come from the tree, not from the port text.
    m_viaModem = Tree->GetProjectIsModem();
    m_dialNumber = m_viaModem ? Tree->GetProjectDialNumber() : QString();

    const ServerSettings settings = readServerSettings(ProjectSettings::pathIn(m_projectDir));
    m_host = settings.host;
    m_dbConnection = settings.dbConnection;
    // SplitModemPort only fills m_port here: '3001/M' gives the port '3001'.
    SplitModemPort(settings.portText, m_port);
    createConnection(settings.portText, demoPort, settings.autoReconnect);

    // Only with a UI and a database name set. A failure is kept in DbError and logged, and the
    // project stays open.
    if (m_ui && !m_ui->DbName().isEmpty() && !ConnectDatabase())
        qCWarning(lcClientDb) << "the project works without its database:" << m_dbError;

    // The panels start as disconnected. The connection's state callback updates them later.
    UpdateModemToolbar(m_viaModem, false, m_dialNumber);
    UpdateStatusPanel(false, m_host, m_port);
    return m_monitorModul;
}

// Unlike OpenFromTree, the project file supplies the name and the dial number, SplitModemPort's
// result decides the modem flag, and no database connection is made.
TMonitorModul* TCurrentProject::OpenFolder(const QString& Folder)
{
    int demoPort = 0;
    if (!checkDemoPort(demoPort))
        return m_monitorModul;

    m_ready = false;
    m_isOpen = true;
    m_dbError.clear();
    const QString folder = withSlash(Folder);
    const QString projectFile = ProjectSettings::pathIn(folder);
    const ServerSettings settings = readServerSettings(projectFile);
    // The file is read a second time for the name and the dial number, which ServerSettings does
    // not carry.
    const ProjectSettings project(projectFile);
    m_projectName = project.projectName();
    m_projectDir = folder;
    m_host = settings.host;
    m_dbConnection = settings.dbConnection;
    m_viaModem = SplitModemPort(settings.portText, m_port);
    m_dialNumber = m_viaModem ? project.dialNumber() : QString();
    createConnection(settings.portText, demoPort, settings.autoReconnect);

    UpdateModemToolbar(m_viaModem, false, m_dialNumber);
    UpdateStatusPanel(false, m_host, m_port);
    return m_monitorModul;
}

bool TCurrentProject::ConnectDatabase(QString* error)
{
    // Records the reason in DbError and, when a pointer is given, in *error, then yields false for
    // the caller to return.
    const auto fail = [this, error](const QString& text) {
        m_dbError = text;
        if (error)
            *error = text;
        return false;
    };
    if (!m_ui || m_ui->DbName().trimmed().isEmpty())
        return fail(QStringLiteral("No database is set"));
    // Steps: get or create the module, drop any existing connection, connect to the name
    // DatabaseName chooses, then require a numeric project port before setting the bus and loading
    // the texts.
    TEleDB* db = CreateEleDB();
    if (db->Connected())
        db->Disconnect();
    const QString name = DatabaseName(m_dbConnection, m_ui->DbName().trimmed(), m_host);
    QString text;
    if (!db->Connect(m_ui->DbProtocol(), name, m_ui->DbUser(), m_ui->DbPassword(), &text))
        return fail(name + QStringLiteral(": ") + text);
    int port = 0;
    if (!ClientConvert::tryStrToInt(m_port, port))
        return fail(QStringLiteral("The project port \"%1\" is not a number").arg(m_port));
    db->SetBus(port, m_dialNumber);
    db->LoadTexts();
    m_dbError.clear();
    return true;
}

void TCurrentProject::StoreShowVarsHeight()
{
    // Each early return writes nothing: no project folder, no UI, a hidden list, a missing project
    // file, or ShowVars not set. Only a failed save is logged.
    if (m_projectDir.isEmpty() || !m_ui)
        return;
    const std::optional<int> height = m_ui->ActionVarListHeight();
    if (!height)
        return;
    const QString projectFile = ProjectSettings::pathIn(m_projectDir);
    if (!QFile::exists(projectFile))
        return;
    ProjectSettings project(projectFile);
    if (!project.showVars())
        return;
    project.setShowVarsHeight(*height);
    QString error;
    if (!project.save(&error))
        qCWarning(lcClientDb) << "cannot write" << projectFile << ":" << error;
}

void TCurrentProject::close()
{
    // The height is stored first, while m_projectDir still names the folder.
    StoreShowVarsHeight();
    if (m_monitorModul) {
        m_monitorModul->StopCampusScan();
        // The demo server is stopped only when the port text equals the demo port setting exactly,
        // as text.
        if (m_port == m_demoPort)
            m_monitorModul->DemoStop();
    }
    if (EleDB && EleDB->Connected())
        EleDB->Disconnect();
    // The connection sends its stop lines and lets them reach the server before it closes.
    delete m_monitorModul;
    m_monitorModul = nullptr;
    m_projectName.clear();
    m_projectDir.clear();
    m_viaModem = false;
    m_dialNumber.clear();
    m_host.clear();
    m_port.clear();
    m_dbConnection.clear();
}

void TCurrentProject::showClosedPanels()
{
    // Runs after close, so it shows no modem and a plain 'Disconnected' with no host or port.
    UpdateModemToolbar(m_viaModem, false, m_dialNumber);
    UpdateStatusPanel(false, m_host, m_port);
}

void TCurrentProject::MonitorStateChanged(TMonitorModul* Sender, TMonitorStates OldState, TMonitorStates NewState)
{
    Q_UNUSED(Sender);
    Q_UNUSED(OldState);
    const bool wasReady = m_ready;
    const bool connected = NewState.testFlag(TMonitorState::msConnected);
    const bool modemConnected = NewState.testFlag(TMonitorState::msModemConnected);
    // Ready means connected and, for a modem project, modem connected too. Example: a modem
    // project reaching msConnected without msModemConnected is not ready, so it requests a dial.
    // Once msModemConnected is also set, ready turns true and OnConnectedChanged fires.
    m_ready = connected && (!m_viaModem || modemConnected);

    UpdateModemToolbar(m_viaModem, modemConnected, m_dialNumber);
    UpdateStatusPanel(connected, m_host, m_port);

    // The dial request fires on any state change while not yet ready and connected without the
    // modem. OnConnectedChanged fires only when the ready flag flips.
    if (!wasReady && m_viaModem && connected && !modemConnected && OnDialRequest)
        OnDialRequest(this);
    if (m_ready != wasReady && OnConnectedChanged)
        OnConnectedChanged(this);
}

// The text goes through tr on each call, so calling it after a language switch gives the new
// language.
QString TCurrentProject::modemCaption(const ModemShown& Shown)
{
    if (Shown.viaModem && Shown.modemConnected)
        return tr("Modem Connected");
    if (Shown.viaModem)
        return tr("Modem Disconnected");
    return tr("No Modem");
}

QString TCurrentProject::statusCaption(const StatusShown& Shown)
{
    QString caption = Shown.connected ? tr("Connected") : tr("Disconnected");
    // Host and port are appended only when both are set: 'Connected srv:3001', or just
    // 'Disconnected'.
    if (!Shown.host.isEmpty() && !Shown.port.isEmpty())
        caption += QLatin1Char(' ') + Shown.host + QLatin1Char(':') + Shown.port;
    return caption;
}

std::optional<QString> TCurrentProject::ModemPanelCaption() const
{
    // Set once UpdateModemToolbar has run, which the constructor's closing path already does.
    return m_modemShown ? std::optional(modemCaption(*m_modemShown)) : std::nullopt;
}

std::optional<QString> TCurrentProject::StatusPanelCaption() const
{
    return m_statusShown ? std::optional(statusCaption(*m_statusShown)) : std::nullopt;
}

void TCurrentProject::UpdateModemToolbar(bool ViaModem, bool ModemConnected, const QString& DialNumber)
{
    // The shown state is recorded even without a UI, so the captions can still be rebuilt.
    m_modemShown = ModemShown{ViaModem, ModemConnected};
    TModemToolbarView view;
    view.DialNumber = DialNumber;
    view.DialNumberEnabled = ViaModem;
    view.ToolbarVisible = ViaModem;
    view.PanelCaption = modemCaption(*m_modemShown);
    // Three cases. Modem and connected enables going offline. Modem but not connected enables
    // going online and cancel. No modem hides the toolbar and leaves the panel disabled with no
    // image.
    if (ViaModem && ModemConnected) {
        view.PanelEnabled = true;
        view.ModemOfflineEnabled = true;
        view.PanelImage = 3;
    } else if (ViaModem) {
        view.PanelEnabled = true;
        view.ModemOnlineEnabled = true;
        view.ModemCancelEnabled = true;
        view.PanelImage = 2;
    } else {
        view.PanelImage = -1;
    }
    if (m_ui)
        m_ui->UpdateModemToolbar(view);
}

void TCurrentProject::UpdateStatusPanel(bool Connected, const QString& Host, const QString& Port)
{
    m_statusShown = StatusShown{Connected, Host, Port};
    TStatusPanelView view;
    view.Caption = statusCaption(*m_statusShown);
    view.Image = Connected ? 1 : 0;
    view.FontColor = Connected ? clBlack : DisconnectedColor;
    view.ActionVarListEnabled = Connected;
    if (m_ui)
        m_ui->UpdateStatusPanel(view);
}

} // namespace client
