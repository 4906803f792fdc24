// The open project against a plain loopback server: project.dat, the states the
// main window shows, the modem dial, the stop lines at closing and the database
// connection of the project.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QTemporaryDir>

#include "client/core/SkyvaneSettings.h"
#include "client/core/tests/EleDbFixture.h"
#include "client/core/TCurrentProject.h"
#include "client/core/database/TEleDB.h"
#include "client/core/ClientGlobals.h"
#include "shared/IniFile.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/LineServer.h"
#include "tests/support/TestDatabase.h"

using namespace client;

namespace {

// Stands in for the main window: it gives fixed database credentials, records only the latest
// modem toolbar view and every status panel view in order, so tests can check both the current
// state and its history.
class FakeProjectUi : public TCurrentProjectUi
{
public:
    int DbProtocol() const override { return 2; }
    QString DbName() const override { return dbName; }
    QString DbUser() const override { return QStringLiteral("SYSDBA"); }
    QString DbPassword() const override { return QString(); }
    void UpdateModemToolbar(const TModemToolbarView& View) override { modem = View; }
    void UpdateStatusPanel(const TStatusPanelView& View) override { status.append(View); }
    // The closing test expects this 77 back in project.dat under ShowVarsHeight.
    std::optional<int> ActionVarListHeight() const override { return 77; }

    // Empty unless a test sets it to the client's database setting.
    QString dbName;
    TModemToolbarView modem;
    QList<TStatusPanelView> status;
};

// A project tree reduced to public fields; the defaults describe a loaded campus named "Tower"
// reached directly, without a modem.
class FakeTree : public AbstractProjectTree
{
public:
    int LoadState() const override { return loadState; }
    QString GetProjectName() const override { return name; }
    QString GetProjectPath() const override { return path; }
    bool GetProjectIsModem() const override { return modem; }
    QString GetProjectDialNumber() const override { return dialNumber; }

    // treeWithoutCampusCloses changes this to 1, which makes OpenFromTree close the project.
    int loadState = CampusLoaded;
    QString name = QStringLiteral("Tower");
    QString path;
    bool modem = false;
    QString dialNumber;
};

// The status panel's font colour for a lost connection, compared as a raw TColor value.
constexpr TColor Red = 0x0000FF;

} // namespace

// init gives every test a new temporary folder, fake UI and listening LineServer, and cleanup
// frees them; the app data folder is set once for the whole run.
class tst_TCurrentProject : public QObject
{
    Q_OBJECT

private:
    // useTestAppData points the settings into this folder, so SkyvaneSettings::path() resolves
    // inside it for every test.
    QTemporaryDir m_appData;
    // Recreated per test; every project is written to data/Tower/ inside it.
    QTemporaryDir* m_dir = nullptr;
    // Created only by tests that need a real database file; reset last in cleanup.
    std::unique_ptr<TestDatabase> m_database;
    FakeProjectUi* m_ui = nullptr;
    LineServer* m_server = nullptr;
    // Counts calls of the connected-changed callback given in makeProject.
    int m_connectedChanged = 0;
    // Counts calls of the dial callback given in makeProject.
    int m_dialRequests = 0;

    QString settingsFile() const { return SkyvaneSettings::path(); }

    // Both sections are erased first so a language or port from an earlier test cannot survive; a
    // null argument leaves its key out.
    void writeSettings(const QString& demoPort, const QString& language = QString())
    {
        IniFile ini(settingsFile());
        ini.eraseSection(QStringLiteral("DEMOSERVER"));
        ini.eraseSection(QStringLiteral("GENERAL"));
        // isNull rather than isEmpty: an empty but non-null string is still written.
        if (!demoPort.isNull())
            ini.writeString(QStringLiteral("DEMOSERVER"), QStringLiteral("PORT"), demoPort);
        if (!language.isNull())
            ini.writeString(QStringLiteral("GENERAL"), QStringLiteral("LANGUAGE"), language);
        // QVERIFY returns only from this helper, but the failure is still recorded for the running
        // test.
        QVERIFY(ini.save());
    }

    // A project folder with its project.dat; returns the folder with a trailing '/'.
    QString writeProject(const QString& port, const QString& dbConnection = QString(), bool showVars = false,
                         const QString& dialNumber = QString())
    {
        // Every call writes the same folder, so a test holds one project at a time.
        const QString folder = m_dir->filePath(QStringLiteral("data/Tower/"));
        QDir().mkpath(folder);
        IniFile ini(folder + QStringLiteral("project.dat"));
        ini.writeString(QStringLiteral("SERVER"), QStringLiteral("HOST"), QStringLiteral(" 127.0.0.1 "));
        // The port text may end in "/M", which marks a modem project.
        ini.writeString(QStringLiteral("SERVER"), QStringLiteral("PORT"), port);
        // 0 means no reconnect timer unless autoReconnectWithinADay rewrites the key.
        ini.writeInteger(QStringLiteral("SERVER"), QStringLiteral("AUTORECONNECT"), 0);
        if (!dbConnection.isEmpty())
            ini.writeString(QStringLiteral("SERVER"), QStringLiteral("DB-CONNECTION"), dbConnection);
        // This name differs from the tree's "Tower", so tests can tell OpenFromTree, which takes
        // the tree's name, from OpenFolder, which takes this one.
        ini.writeString(QStringLiteral("GENERAL"), QStringLiteral("ProjectName"), QStringLiteral("Tower by folder"));
        ini.writeBool(QStringLiteral("GENERAL"), QStringLiteral("ShowVars"), showVars);
        if (!dialNumber.isEmpty())
            ini.writeString(QStringLiteral("GENERAL"), QStringLiteral("DIALNUMBER"), dialNumber);
        ini.save();
        return folder;
    }

    // The first callback counts connection changes; the second counts dial requests and dials the
    // project's number through its monitor module, which is how "MODEM DIAL" reaches the server.
    TCurrentProject* makeProject()
    {
        return new TCurrentProject(
            settingsFile(), [this](TCurrentProject*) { ++m_connectedChanged; },
            [this](TCurrentProject* project) {
                ++m_dialRequests;
                project->MonitorModul()->ModemDial(project->DialNumber());
            },
            m_ui, this);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_appData.isValid());
        useTestAppData(m_appData.path());
    }

    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        m_ui = new FakeProjectUi;
        m_server = new LineServer;
        // The server must listen before project.dat can be written with its port.
        QVERIFY(m_server->listen());
        m_connectedChanged = 0;
        m_dialRequests = 0;
        // Port 3000 differs from the server's port, so closing sends no DEMO STOP unless a test
        // writes the server's port here.
        writeSettings(QStringLiteral("3000"));
    }

    void cleanup()
    {
        // The global database module is freed first, before the server, the fake UI, the folders
        // and the test database go.
        FreeEleDB();
        delete m_server;
        m_server = nullptr;
        delete m_ui;
        m_ui = nullptr;
        delete m_dir;
        m_dir = nullptr;
        m_database.reset();
    }

    // The "/M" mark makes a modem port and is cut off with anything behind it; empty text gives no
    // modem and an empty port.
    void splitModemPort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("viaModem");
        QTest::addColumn<QString>("port");
        QTest::newRow("modem") << "2001/M" << true << "2001";
        QTest::newRow("direct") << "2001" << false << "2001";
        QTest::newRow("text behind the mark") << "2001/M1" << true << "2001";
        QTest::newRow("empty") << "" << false << "";
    }
    void splitModemPort()
    {
        QFETCH(QString, text);
        QFETCH(bool, viaModem);
        QFETCH(QString, port);
        QString result;
        QCOMPARE(TCurrentProject::SplitModemPort(text, result), viaModem);
        QCOMPARE(result, port);
    }

    void databaseName_data()
    {
        QTest::addColumn<QString>("projectConnection");
        QTest::addColumn<QString>("dbName");
        QTest::addColumn<QString>("name");
        const QString host = QStringLiteral("10.0.0.5");
        QTest::newRow("project setting wins") << "dbhost:/srv/tower.fdb"
                                              << "/var/db/ele.fdb"
                                              << "dbhost:/srv/tower.fdb";
        QTest::newRow("bare project path") << "/srv/tower.fdb"
                                           << "dbhost:/var/db/ele.fdb"
                                           << "/srv/tower.fdb";
        QTest::newRow("plain path on the server") << ""
                                                  << "/var/db/ele.fdb"
                                                  << "10.0.0.5:/var/db/ele.fdb";
        QTest::newRow("setting names a host") << ""
                                              << "dbhost:/var/db/ele.fdb"
                                              << "dbhost:/var/db/ele.fdb";
        QTest::newRow("host and port") << ""
                                       << "dbhost/3051:/var/db/ele.fdb"
                                       << "dbhost/3051:/var/db/ele.fdb";
        QTest::newRow("host and drive") << ""
                                        << "dbhost:c:\\db\\ele.fdb"
                                        << "dbhost:c:\\db\\ele.fdb";
        QTest::newRow("drive path alone") << ""
                                          << "c:\\db\\ele.fdb"
                                          << "10.0.0.5:c:\\db\\ele.fdb";
    }
    void databaseName()
    {
        QFETCH(QString, projectConnection);
        QFETCH(QString, dbName);
        QFETCH(QString, name);
        QCOMPARE(TCurrentProject::DatabaseName(projectConnection, dbName, QStringLiteral("10.0.0.5")), name);
    }

    // The database setting a new project writes into its project.dat.
    void localDbConnection_data()
    {
        // The setting is taken, trimmed, only when it names an existing file and the server host
        // is this machine: loopback, "localhost" in any case, "::1" or the local host name.
        QTest::addColumn<QString>("dbName");
        QTest::addColumn<QString>("serverHost");
        QTest::addColumn<bool>("taken");
        // Filled in by the test: a file of this machine.
        const QString file = QStringLiteral("<file>");
        QTest::newRow("file, server on loopback") << file << "127.0.0.1" << true;
        QTest::newRow("file, server on localhost") << file << "LocalHost" << true;
        QTest::newRow("file, server on IPv6 loopback") << file << "::1" << true;
        QTest::newRow("file, server by this machine's name") << file << QHostInfo::localHostName() << true;
        QTest::newRow("file, blanks around the setting") << " " + file + " "
                                                         << "127.0.0.1" << true;
        QTest::newRow("file, server elsewhere") << file << "192.0.2.7" << false;
        QTest::newRow("file, server by another name") << file << "dbhost.example" << false;
        QTest::newRow("file, no server host") << file << "" << false;
        // A host prefix marks a server connection string, so it is not taken even though the host
        // is local.
        QTest::newRow("setting names a database server") << "localhost:" + file << "127.0.0.1" << false;
        QTest::newRow("no such file") << "/nowhere/ele.fdb"
                                      << "127.0.0.1" << false;
        // An existing folder is not a database file and is refused.
        QTest::newRow("a folder") << "<folder>"
                                  << "127.0.0.1" << false;
        QTest::newRow("no setting") << ""
                                    << "127.0.0.1" << false;
    }
    void localDbConnection()
    {
        QFETCH(QString, dbName);
        QFETCH(QString, serverHost);
        QFETCH(bool, taken);
        const QString file = m_dir->filePath(QStringLiteral("ele.fdb"));
        QFile(file).open(QIODevice::WriteOnly);
        // Placeholders become paths known only at run time.
        dbName.replace(QLatin1String("<file>"), file).replace(QLatin1String("<folder>"), m_dir->path());
        QCOMPARE(TCurrentProject::LocalDbConnection(dbName, serverHost), taken ? dbName.trimmed() : QString());
    }

    void languageIsTheCode()
    {
        writeSettings(QStringLiteral("3000"), QStringLiteral("de"));
        const std::unique_ptr<TCurrentProject> project(makeProject());
        // The LANGUAGE value is returned as the stored code, not converted to a name.
        QCOMPARE(project->Language(), QStringLiteral("de"));
    }

    void directProjectReportsItsStates()
    {
        const std::unique_ptr<TCurrentProject> project(makeProject());
        // Created closed.
        QVERIFY(!project->IsOpen());
        // A closed project's caption carries no address; once opened it appends host and port.
        QCOMPARE(m_ui->status.last().Caption, QStringLiteral("Disconnected"));
        QCOMPARE(m_ui->modem.PanelCaption, QStringLiteral("No Modem"));
        QVERIFY(!m_ui->modem.ToolbarVisible);

        FakeTree tree;
        tree.path = writeProject(m_server->portText());
        TMonitorModul* link = project->OpenFromTree(&tree);
        QVERIFY(link);
        QCOMPARE(project->MonitorModul(), link);
        QVERIFY(project->IsOpen());
        QCOMPARE(project->ProjectName(), QStringLiteral("Tower"));
        QCOMPARE(project->Host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(project->Port(), m_server->portText());
        const QString address = QStringLiteral("127.0.0.1:") + m_server->portText();
        QCOMPARE(m_ui->status.last().Caption, QStringLiteral("Disconnected ") + address);

        // QTRY_VERIFY runs the event loop until the socket connects; the callback then fires
        // exactly once.
        QTRY_VERIFY(project->Ready());
        QCOMPARE(m_connectedChanged, 1);
        const TStatusPanelView connected = m_ui->status.last();
        QCOMPARE(connected.Caption, QStringLiteral("Connected ") + address);
        // A working connection shows in black with image 1 and enables the action variable list.
        QCOMPARE(connected.FontColor, clBlack);
        QCOMPARE(connected.Image, 1);
        QVERIFY(connected.ActionVarListEnabled);

        QTRY_VERIFY(m_server->hasClient());
        // Dropping the client on the server side must be noticed without any call from the test.
        m_server->dropClient();
        QTRY_COMPARE(m_connectedChanged, 2);
        QVERIFY(!project->Ready());
        const TStatusPanelView lost = m_ui->status.last();
        QCOMPARE(lost.Caption, QStringLiteral("Disconnected ") + address);
        QCOMPARE(lost.FontColor, Red);
        QCOMPARE(lost.Image, 0);
        QVERIFY(!lost.ActionVarListEnabled);
        // A direct project never asks to dial.
        QCOMPARE(m_dialRequests, 0);
    }

    void modemProjectDialsAndBecomesReady()
    {
        const std::unique_ptr<TCurrentProject> project(makeProject());
        FakeTree tree;
        tree.path = writeProject(m_server->portText() + QStringLiteral("/M"));
        tree.modem = true;
        tree.dialNumber = QStringLiteral("0,0049w555");
        TMonitorModul* link = project->OpenFromTree(&tree);
        QVERIFY(link);
        // The "/M" mark is gone from Port() and shows up as ViaModem() instead.
        QCOMPARE(project->Port(), m_server->portText());
        QVERIFY(project->ViaModem());
        QVERIFY(m_ui->modem.ToolbarVisible);
        // Before the modem answers, the panel shows image 2, and only dialling or cancelling is
        // offered.
        QCOMPARE(m_ui->modem.PanelCaption, QStringLiteral("Modem Disconnected"));
        QCOMPARE(m_ui->modem.PanelImage, 2);
        QCOMPARE(m_ui->modem.DialNumber, QStringLiteral("0,0049w555"));
        QVERIFY(m_ui->modem.ModemOnlineEnabled && m_ui->modem.ModemCancelEnabled && !m_ui->modem.ModemOfflineEnabled);

        // The parser's part: "MODEM CONNECT" sets the modem state.
        link->SetLineHandler([](TMonitorModul* sender, const QByteArray& line) {
            // Without this handler nothing would mark the modem connected and Ready() would never
            // turn true.
            if (line.startsWith("MODEM CONNECT"))
                sender->SetModemConnected(true);
        });

        // The dial callback fires once the line is up and sends "MODEM DIAL" with the tree's
        // number, unchanged.
        QTRY_COMPARE(m_dialRequests, 1);
        QTRY_VERIFY(m_server->lines.contains("MODEM DIAL 0,0049w555"));
        // The socket is connected, but a modem project is not ready and reports no connection
        // change until the modem answers.
        QVERIFY(!project->Ready());
        QCOMPARE(m_connectedChanged, 0);

        // The server's reply goes through the handler above, which sets the modem state, and only
        // then does the project become ready.
        m_server->write("MODEM CONNECT 555\r\n");
        QTRY_VERIFY(project->Ready());
        QCOMPARE(m_connectedChanged, 1);
        QCOMPARE(m_dialRequests, 1);
        QCOMPARE(m_ui->modem.PanelCaption, QStringLiteral("Modem Connected"));
        QCOMPARE(m_ui->modem.PanelImage, 3);
        // A connected modem panel shows image 3 and offers only going offline.
        QVERIFY(!m_ui->modem.ModemOnlineEnabled && m_ui->modem.ModemOfflineEnabled);
    }

    // The demo scan and the demo are stopped before the connection goes.
    void closingSendsTheStopLinesFirst_data()
    {
        // When the settings' demo port equals the server's port, DEMO STOP follows CAMPUSSCAN
        // STOP.
        QTest::addColumn<bool>("demoPort");
        QTest::addColumn<QByteArrayList>("stopLines");
        QTest::newRow("demo server") << true << QByteArrayList{"CAMPUSSCAN STOP", "DEMO STOP"};
        QTest::newRow("server") << false << QByteArrayList{"CAMPUSSCAN STOP"};
    }
    void closingSendsTheStopLinesFirst()
    {
        QFETCH(bool, demoPort);
        QFETCH(QByteArrayList, stopLines);
        writeSettings(demoPort ? m_server->portText() : QStringLiteral("3000"));
        const std::unique_ptr<TCurrentProject> project(makeProject());
        FakeTree tree;
        tree.path = writeProject(m_server->portText(), QString(), true);
        QVERIFY(project->OpenFromTree(&tree));
        QTRY_VERIFY(project->Ready());
        QTRY_VERIFY(m_server->hasClient());

        // A null tree closes the project and returns no monitor module.
        QVERIFY(!project->OpenFromTree(nullptr));
        QVERIFY(!project->IsOpen());
        QVERIFY(!project->MonitorModul());
        QVERIFY(project->Host().isEmpty() && project->Port().isEmpty() && project->ProjectDir().isEmpty());
        QCOMPARE(m_ui->status.last().Caption, QStringLiteral("Disconnected"));
        QTRY_COMPARE(m_server->disconnections, 1);
        // The server must have received exactly these lines, in this order, before the
        // disconnection.
        QCOMPARE(m_server->lines, stopLines);
        // ShowVars was written true, so closing stores the UI's list height; the -1 default would
        // show the key was never written.
        QCOMPARE(IniFile(tree.path + QStringLiteral("project.dat"))
                     .readInteger(QStringLiteral("GENERAL"), QStringLiteral("ShowVarsHeight"), -1),
                 77);
    }

    // Opening another project frees the old connection without the stop lines.
    void openingAnotherProjectReplacesTheConnection()
    {
        const std::unique_ptr<TCurrentProject> project(makeProject());
        FakeTree tree;
        tree.path = writeProject(m_server->portText());
        QVERIFY(project->OpenFromTree(&tree));
        QTRY_VERIFY(project->Ready());
        QTRY_VERIFY(m_server->hasClient());
        // Opening the same tree again makes a second connection.
        QVERIFY(project->OpenFromTree(&tree));
        QTRY_COMPARE(m_server->connections, 2);
        // The old connection is replaced without CAMPUSSCAN STOP.
        QVERIFY(!m_server->lines.contains("CAMPUSSCAN STOP"));
    }

    // A demo port that is not a number stops the opening before anything changes:
    // no project is left open without a connection.
    void demoPortThatIsNoNumberOpensNothing()
    {
        writeSettings(QStringLiteral("30x0"));
        const std::unique_ptr<TCurrentProject> project(makeProject());
        FakeTree tree;
        tree.path = writeProject(m_server->portText());
        QVERIFY(!project->OpenFromTree(&tree));
        QVERIFY(!project->IsOpen());
        QVERIFY(!project->MonitorModul());
        QVERIFY(project->ProjectName().isEmpty());
        // The error names the offending text.
        QVERIFY(project->LastError().contains(QLatin1String("30x0")));
        // OpenFolder refuses the same settings.
        QVERIFY(!project->OpenFolder(tree.path));
        QVERIFY(!project->IsOpen());
        // Closing needs no number.
        QVERIFY(!project->OpenFromTree(nullptr));
    }

    void treeWithoutCampusCloses()
    {
        const std::unique_ptr<TCurrentProject> project(makeProject());
        FakeTree tree;
        tree.path = writeProject(m_server->portText());
        QVERIFY(project->OpenFromTree(&tree));
        // Any load state other than CampusLoaded makes OpenFromTree close the project.
        tree.loadState = 1;
        QVERIFY(!project->OpenFromTree(&tree));
        QVERIFY(!project->IsOpen());
    }

    void projectConnectsItsDatabase()
    {
        m_database = std::make_unique<TestDatabase>();
        const QString path = m_database->path();
        QVERIFY(m_database->isValid());
        // DB-CONNECTION of the project (a bare path: embedded) wins over the client's setting.
        m_ui->dbName = QStringLiteral("/nowhere/ele.fdb");
        const std::unique_ptr<TCurrentProject> project(makeProject());
        FakeTree tree;
        tree.path = writeProject(m_server->portText() + QStringLiteral("/M"), path);
        tree.modem = true;
        tree.dialNumber = QStringLiteral("0,0777");
        QVERIFY(project->OpenFromTree(&tree));
        QVERIFY(EleDB);
        QVERIFY(EleDB->Connected());
        QCOMPARE(project->DbError(), QString());
        // The module takes the server's port; the bus id comes from the dial number, "0,0777"
        // giving 777.
        QCOMPARE(EleDB->Port(), m_server->port());
        QCOMPARE(EleDB->BusId(), 777);
        // A known event name shows the texts were loaded from the database.
        QCOMPARE(EleDB->GetEventName(1024), QStringLiteral("Normal")); // texts loaded

        QVERIFY(!project->OpenFromTree(nullptr));
        // Closing disconnects the module but keeps it.
        QVERIFY(EleDB);
        QVERIFY(!EleDB->Connected());
    }

    // A database that cannot be opened does not stop the project from opening; the error stays in
    // DbError until closing clears it.
    void databaseFailureIsSwallowed()
    {
        m_ui->dbName = QStringLiteral("/nowhere/ele.fdb");
        const std::unique_ptr<TCurrentProject> project(makeProject());
        FakeTree tree;
        tree.path = writeProject(m_server->portText(), QStringLiteral("/nowhere/either.fdb"));
        QVERIFY(project->OpenFromTree(&tree));
        QVERIFY(project->IsOpen());
        QVERIFY(EleDB && !EleDB->Connected());
        // Kept for the main window to tell, also once the line is up.
        QVERIFY(project->DbError().contains(QLatin1String("either.fdb")));
        QTRY_VERIFY(project->Ready());
        QVERIFY(!project->DbError().isEmpty());
        // Closing forgets it.
        project->OpenFromTree(nullptr);
        QCOMPARE(project->DbError(), QString());
    }

    void noDatabaseSettingNoModule()
    {
        const std::unique_ptr<TCurrentProject> project(makeProject());
        FakeTree tree;
        tree.path = writeProject(m_server->portText());
        QVERIFY(project->OpenFromTree(&tree));
        // With neither a project nor a client database setting, no database module is created.
        QVERIFY(!EleDB);
    }

    void openFolderReadsProjectDatAlone()
    {
        m_database = std::make_unique<TestDatabase>();
        const QString path = m_database->path();
        m_ui->dbName = path;
        const std::unique_ptr<TCurrentProject> project(makeProject());
        const QString folder =
            writeProject(m_server->portText() + QStringLiteral("/M"), path, false, QStringLiteral("0,0123"));
        // The folder is passed without its trailing slash; ProjectDir() still returns it with one.
        QVERIFY(project->OpenFolder(folder.chopped(1)));
        QVERIFY(project->IsOpen());
        QCOMPARE(project->ProjectName(), QStringLiteral("Tower by folder"));
        QCOMPARE(project->ProjectDir(), folder);
        QVERIFY(project->ViaModem());
        QCOMPARE(project->DialNumber(), QStringLiteral("0,0123"));
        QCOMPARE(project->Port(), m_server->portText());
        // OpenFolder opens no database connection, although both settings name a valid file.
        QVERIFY(!EleDB); // no database connection
        // The dial still happens for a modem project.
        QTRY_COMPARE(m_dialRequests, 1);

        // The new-project flow connects the database by the same rule afterwards.
        QString error;
        QVERIFY2(project->ConnectDatabase(&error), qPrintable(error));
        QVERIFY(EleDB && EleDB->Connected());
        // ConnectDatabase applies the same rule as opening from the tree; "0,0123" gives bus id
        // 123.
        QCOMPARE(EleDB->BusId(), 123);
    }

    // The reconnect interval goes to the timer in milliseconds.
    void autoReconnectWithinADay_data()
    {
        QTest::addColumn<QString>("value");  // null: no key
        QTest::addColumn<int>("intervalMs"); // 0: no retry
        QTest::newRow("missing") << QString() << 60000;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("negative") << "-5" << 0;
        QTest::newRow("a day") << "86400" << 86400000;
        // 2147484 s is 2147484000 ms, above the int maximum 2147483647, yet the result is capped
        // at one day.
        QTest::newRow("int limit in ms") << "2147484" << 86400000;
        QTest::newRow("int limit") << "2147483647" << 86400000;
    }

    void autoReconnectWithinADay()
    {
        QFETCH(QString, value);
        QFETCH(int, intervalMs);
        const QString folder = writeProject(m_server->portText());
        IniFile ini(folder + QStringLiteral("project.dat"));
        // writeProject always writes AUTORECONNECT, so the "missing" row has to delete it to reach
        // the 60000 ms default.
        if (value.isNull())
            ini.deleteKey(QStringLiteral("SERVER"), QStringLiteral("AUTORECONNECT"));
        else
            ini.writeString(QStringLiteral("SERVER"), QStringLiteral("AUTORECONNECT"), value);
        QVERIFY(ini.save());

        const std::unique_ptr<TCurrentProject> project(makeProject());
        TMonitorModul* link = project->OpenFolder(folder);
        QVERIFY(link);
        // A missing timer counts as interval 0, the same as no retry.
        QCOMPARE(link->ReconnectTimer() ? link->ReconnectTimer()->interval() : 0, intervalMs);
    }

    // What stands in project.dat's place is reported and opens a project
    // without a server; nothing waits for it.
    void projectDatThatIsNoFile_data() { HostileFiles::addRows(); }

    void projectDatThatIsNoFile()
    {
        QFETCH(HostileFiles::Kind, kind);
        QFETCH(QString, reason);
        const QString folder = writeProject(m_server->portText());
        // project.dat is replaced by a hostile object of the row's kind.
        QVERIFY(HostileFiles::make(folder + QStringLiteral("project.dat"), kind, IniFile::MaxFileSize));
        const std::unique_ptr<TCurrentProject> project(makeProject());
        // The warning must name project.dat and the row's reason; ignoreMessage also makes the
        // test fail if it never appears.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("cannot read .*project\\.dat.*") + reason));
        QVERIFY(project->OpenFolder(folder));
        QVERIFY(project->IsOpen());
        QCOMPARE(project->Host(), QString());
        // With nothing readable, the project has no host or port and nothing waits to connect.
        QCOMPARE(project->Port(), QString());
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_TCurrentProject)
#include "tst_TCurrentProject.moc"
