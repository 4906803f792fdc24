#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>

#include "client/core/MonitorPictures.h"
#include "client/core/connection/TMonitorModul.h"

namespace client {

class TCurrentProject;

// What the open project reads of the project tree.
class AbstractProjectTree
{
public:
    static constexpr int CampusLoaded = 2;

    virtual ~AbstractProjectTree() = default;

    // CampusLoaded once the campus description of the project is loaded.
    virtual int LoadState() const = 0;
    virtual QString GetProjectName() const = 0;
    // The project folder with a trailing '/'.
    virtual QString GetProjectPath() const = 0;
    virtual bool GetProjectIsModem() const = 0;
    virtual QString GetProjectDialNumber() const = 0;
};

// The main window's modem toolbar and status panel 1 as the project sets them.
struct TModemToolbarView
{
    QString DialNumber;             // TBXEditDialNumber
    bool DialNumberEnabled = false; // TBXLabelDialNumber and TBXEditDialNumber
    bool ToolbarVisible = false;    // TBXModemToolbar
    bool ModemOnlineEnabled = false;
    bool ModemCancelEnabled = false;
    bool ModemOfflineEnabled = false;
    bool PanelEnabled = false; // status panel 1
    QString PanelCaption;
    int PanelImage = -1; // -1: no image
};

// Status panel 0 of the main window and the action-variable list.
struct TStatusPanelView
{
    QString Caption;
    int Image = 0;
    TColor FontColor = clBlack;
    bool ActionVarListEnabled = false; // clbActionVar
};

// What the open project asks of the main window: its database settings and the
// controls that show the connection.
class TCurrentProjectUi
{
public:
    virtual ~TCurrentProjectUi() = default;

    // TMainForm.DbProtocol, DbName, DbUser, DbPassword ([GENERAL] DB, DB_USER and
    // DB_PASS of Skyvane.ini).
    virtual int DbProtocol() const = 0;
    virtual QString DbName() const = 0;
    virtual QString DbUser() const = 0;
    virtual QString DbPassword() const = 0;

    virtual void UpdateModemToolbar(const TModemToolbarView& View) = 0;
    virtual void UpdateStatusPanel(const TStatusPanelView& View) = 0;
    // The current height of clbActionVar; none while the list is hidden, as a
    // list that was never laid out has no height worth keeping.
    virtual std::optional<int> ActionVarListHeight() const = 0;
};

using TProjectEvent = std::function<void(TCurrentProject* Sender)>;

// The client's open server project: reads project.dat, owns the connection to the
// server, connects the database module and turns the connection states into the
// main window's status panel and modem toolbar.
class TCurrentProject : public QObject
{
    Q_OBJECT
public:
    // IniFileName: Skyvane.ini. Ui may be null (no window to update, no database).
    TCurrentProject(const QString& IniFileName, TProjectEvent OnConnectedChanged, TProjectEvent OnDialRequest,
                    TCurrentProjectUi* Ui, QObject* parent = nullptr);
    // Frees the connection.
    ~TCurrentProject() override;

    // [GENERAL] LANGUAGE: the language code, in the one form the start-up and the
    // settings dialog use too.
    QString Language() const { return m_language; }
    QString DemoPort() const { return m_demoPort; }
    bool IsOpen() const { return m_isOpen; }
    bool Ready() const { return m_ready; }
    bool ViaModem() const { return m_viaModem; }
    QString DialNumber() const { return m_dialNumber; }
    QString ProjectName() const { return m_projectName; }
    QString ProjectDir() const { return m_projectDir; }
    QString Host() const { return m_host; }
    QString Port() const { return m_port; }
    TMonitorModul* MonitorModul() const { return m_monitorModul; }
    // project.dat [SERVER] DB-CONNECTION of the open project.
    QString DbConnection() const { return m_dbConnection; }
    QStringList& ViewLlis() { return m_viewLlis; }
    // Why the last opening failed; '' after one that worked.
    QString LastError() const { return m_lastError; }
    // Why the open project's database could not be opened when the project was
    // opened; '' when it opened or no database is set. A reconnect of the server
    // line leaves it as it is.
    QString DbError() const { return m_dbError; }

    TProjectEvent OnConnectedChanged;
    TProjectEvent OnDialRequest;

    // project.dat [SERVER] AUTORECONNECT is read within 0 (no retry) and a day: a
    // longer pause is no retry worth the name, and in milliseconds it fits the timer.
    static constexpr int MaxAutoReconnect = 24 * 60 * 60;

    // Opens the project of Tree when its campus description is loaded, else closes
    // the open project. Returns the connection (null when closed). An opening that
    // cannot start (a demo port that is not a number) changes nothing.
    TMonitorModul* OpenFromTree(const AbstractProjectTree* Tree);
    // Opens a project folder by its project.dat alone, without a database connection.
    TMonitorModul* OpenFolder(const QString& Folder);
    // Connects the database module (created when missing) for the open project by
    // the one rule of DatabaseName, sets its bus and loads its texts. False when
    // there is no database setting or the connection failed; the reason is then
    // DbError() as well.
    bool ConnectDatabase(QString* error = nullptr);

    // With ShowVars set in the open project's project.dat and the action-variable
    // list shown: ShowVarsHeight takes the list's current height. A hidden list
    // leaves the stored height alone.
    void StoreShowVarsHeight();

    void MonitorStateChanged(TMonitorModul* Sender, TMonitorStates OldState, TMonitorStates NewState);
    void UpdateModemToolbar(bool ViaModem, bool ModemConnected, const QString& DialNumber);
    void UpdateStatusPanel(bool Connected, const QString& Host, const QString& Port);
    // The captions of the modem and status panels as last shown, in the current
    // language; none before the panels were first set. A language switch puts
    // them up again without touching the rest of the panels (the dial number the
    // user may be typing).
    std::optional<QString> ModemPanelCaption() const;
    std::optional<QString> StatusPanelCaption() const;

    // A port text that contains "/M" marks a project reached through the server's
    // modem; the port is the text before it. The connection cuts it the same way.
    static bool SplitModemPort(const QString& PortText, QString& Port);
    // A dial number goes out in a protocol line and makes the project's bus id:
    // false when it holds a control character.
    static bool IsDialNumber(const QString& Number);
    // The database setting names a server: "host:path", "host/port:path", or the
    // form "host:c:\path" with a drive letter. A bare path does not.
    static bool DbHasHost(const QString& DbName);
    // The one rule for the database of a project: the project's DB-CONNECTION when
    // set; else the client's DB when it names a server; else the DB path on the
    // project's server host.
    static QString DatabaseName(const QString& ProjectConnection, const QString& DbName, const QString& ServerHost);
    // The DB-CONNECTION a new project gets: DbName when it is a plain path to a
    // file of this machine and ServerHost is this machine, so the project opens
    // that file instead of asking a database server on the host for it; '' (the
    // project follows the client's setting) otherwise.
    static QString LocalDbConnection(const QString& DbName, const QString& ServerHost);
    // LocalDbConnection of the client's database setting.
    QString NewProjectDbConnection(const QString& ServerHost) const;
    // Host names this machine: a loopback or own address, "localhost" or the host name.
    static bool IsThisMachine(const QString& Host);

private:
    struct ModemShown
    {
        bool viaModem = false;
        bool modemConnected = false;
    };
    struct StatusShown
    {
        bool connected = false;
        QString host;
        QString port;
    };
    static QString modemCaption(const ModemShown& Shown);
    static QString statusCaption(const StatusShown& Shown);

    struct ServerSettings
    {
        QString host;
        QString portText;
        int autoReconnect = 60;
        QString dbConnection;
    };
    static ServerSettings readServerSettings(const QString& projectFile);
    bool checkDemoPort(int& demoPort);
    void createConnection(const QString& portText, int demoPort, int autoReconnect);
    void close();
    void showClosedPanels();

    TCurrentProjectUi* m_ui;
    QString m_language;
    QString m_demoPort;
    bool m_isOpen = false;
    bool m_ready = false;
    bool m_viaModem = false;
    QString m_dialNumber;
    QString m_projectName;
    QString m_projectDir;
    QString m_host;
    QString m_port;
    QString m_dbConnection;
    QString m_dbError;
    TMonitorModul* m_monitorModul = nullptr;
    QStringList m_viewLlis;
    QString m_lastError;
    std::optional<ModemShown> m_modemShown;
    std::optional<StatusShown> m_statusShown;
};

} // namespace client
