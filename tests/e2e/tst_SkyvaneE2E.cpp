// The Skyvane program as a process on the real ZarnServer with the stand-in
// bus kernel's demo campus, through a tap that keeps the lines both ways: it
// opens its start project, subscribes its view, and a stop request closes the
// project as closing the window does, also while another of its windows is open.
// The settings dialog runs in the test process on the program's Skyvane.ini.
#include <csignal>
#include <memory>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QCheckBox>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "client/core/ClientGlobals.h"
#include "client/core/SkyvaneSettings.h"
#include "client/core/login/UserRecord.h"
#include "client/forms/settings/SettingsBasicPage.h"
#include "client/forms/settings/SettingsUserPage.h"
#include "client/forms/settings/TfrmEinstellungen.h"
#include "shared/IniFile.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/LineTap.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestDatabase.h"

namespace {

const QString Project = QStringLiteral("Demo");

// The program in a common-data folder of its own, with its settings and
// project folders written by the test.
class SkyvaneProcess
{
public:
    SkyvaneProcess()
    {
        QDir().mkpath(m_appData.filePath(QStringLiteral("run")));
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_process, &QProcess::readyRead, &m_process, [this] { m_output += m_process.readAll(); });
    }
    ~SkyvaneProcess()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    QString appData() const { return m_appData.path(); }
    QString folder() const { return m_appData.filePath(QStringLiteral("Brightmoor/Skyvane-Client")); }
    QString settingsPath() const { return folder() + QStringLiteral("/Skyvane.ini"); }
    QString projectFolder(const QString& name) const { return folder() + QStringLiteral("/data/") + name; }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(bytes) == bytes.size();
    }

    void start(const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("COMMON_APPDATA"), m_appData.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_appData.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(SKYVANE_BIN), arguments);
        m_process.waitForStarted(10000);
    }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    bool sendSignal(int number) const
    {
        const qint64 pid = m_process.processId();
        return pid > 0 && ::kill(pid_t(pid), number) == 0;
    }
    // The exit code once it ended within the time; -1 while it runs, -2 when it crashed.
    int waitForExit(int timeoutMs)
    {
        if (isRunning() && !m_process.waitForFinished(timeoutMs))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
    }
    QByteArray output() const { return m_output; }

private:
    QTemporaryDir m_appData;
    QProcess m_process;
    QByteArray m_output;
};

// A subscription line as the server keeps it: "<lift> MON [GROUP|ESCALATOR]"
// with the group bit cleared, as the server clears it on "MON STOP".
QString subscription(const QByteArray& line)
{
    const QList<QByteArray> words = line.split(' ');
    if (words.size() < 3 || words.at(1) != "MON")
        return QString();
    const int lift = words.at(0).toInt() & 0xFFEF;
    return QString::number(lift) + QLatin1Char(' ') + QString::fromLatin1(words.mid(1, words.size() - 2).join(' '));
}

QSet<QString> subscriptions(const QByteArrayList& lines, const QByteArray& action)
{
    QSet<QString> found;
    for (const QByteArray& line : lines) {
        if (line.endsWith(' ' + action) && !subscription(line).isEmpty())
            found.insert(subscription(line));
    }
    return found;
}

} // namespace

class tst_SkyvaneE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void stopRequestClosesTheProject_data();
    void stopRequestClosesTheProject();
    void missingStartFolderOpensNothing();
    void fifoInAFilesPlaceBlocksNothing_data();
    void fifoInAFilesPlaceBlocksNothing();
    void stopRequestWhileACrowdedViewOpens();
    void stopRequestDuringACrowdedLoad_data();
    void stopRequestDuringACrowdedLoad();
    void settingsDialogUserLogsIn();
    void newProjectFromTheCommandLine();

private:
    // Skyvane.ini with the log-in off, the splash off and the database, then the given [GENERAL] lines.
    QByteArray settings(const QStringList& general) const;
    // The project folder: the server reached through the tap, the database, campus.xml from the server.
    // With overview, the demo's custom view "Campus Overview" is the view last shown.
    bool writeProject(SkyvaneProcess& skyvane, const QString& name, quint16 port, bool overview = false) const;
    // Settings and project that open on a custom view holding blocks as its last view; the
    // view file's path, '' when something could not be written.
    QString writeLastView(SkyvaneProcess& skyvane, quint16 port, const QByteArray& blocks) const;

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<TestDatabase> m_database;
    QByteArray m_campusXml;
};

void tst_SkyvaneE2E::initTestCase()
{
    m_database = std::make_unique<TestDatabase>();
    m_server = std::make_unique<ServerProcess>();
    m_server->writeIni(ServerProcess::demoScan());
    m_server->writeBuscoreIni();
    QVERIFY(m_server->startListening());

    // The campus description the server writes once its bus scan is done.
    QFile campus(m_server->settingsFolder() + QStringLiteral("/tmp/%1/campus.xml").arg(m_server->port));
    QTRY_VERIFY_WITH_TIMEOUT(campus.exists() || !m_server->isRunning(), 120000);
    QVERIFY(campus.open(QIODevice::ReadOnly));
    m_campusXml = campus.readAll();
    QVERIFY(m_campusXml.contains("<CAMPUS"));
}

void tst_SkyvaneE2E::cleanupTestCase()
{
    if (m_server && QTest::currentTestFailed())
        qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(m_server->output().right(8000));
    m_server.reset();
}

QByteArray tst_SkyvaneE2E::settings(const QStringList& general) const
{
    const QStringList lines =
        QStringList{QStringLiteral("[GENERAL]"), QStringLiteral("LoginMode=0"), QStringLiteral("SHOWSPLASH=0"),
                    QStringLiteral("DB=") + m_database->path(), QStringLiteral("DB_USER=SYSDBA")} +
        general;
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

QString tst_SkyvaneE2E::writeLastView(SkyvaneProcess& skyvane, quint16 port, const QByteArray& blocks) const
{
    const QString viewFile = skyvane.projectFolder(Project) + QStringLiteral("/CustomView1.dfm");
    const bool written =
        SkyvaneProcess::write(skyvane.settingsPath(),
                              settings({QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Demo")})) &&
        writeProject(skyvane, Project, port, true) &&
        SkyvaneProcess::write(viewFile, "object MainElevatorBox: TElevatorScrollBox\r\n" + blocks + "end\r\n");
    return written ? viewFile : QString();
}

bool tst_SkyvaneE2E::writeProject(SkyvaneProcess& skyvane, const QString& name, quint16 port, bool overview) const
{
    const QString folder = skyvane.projectFolder(name);
    // The view last shown, and so the one built at start: group 272 (kind 1 and
    // its name), or the custom view (kind 5).
    const QByteArray lastView = overview ? "5Campus Overview" : "1Group (Tower North)";
    const QByteArray project = "[GENERAL]\r\nProjectName=Demo campus\r\nShowVars=1\r\nShowVarsHeight=75\r\n"
                               "LastView=" +
                               lastView + "\r\n\r\n[SERVER]\r\nHOST=127.0.0.1\r\nPORT=" + QByteArray::number(port) +
                               "\r\nDB-CONNECTION=" + m_database->path().toLocal8Bit() +
                               "\r\n\r\n[CustomView1]\r\nNAME=Campus Overview\r\n";
    if (overview) {
        QFile view(QStringLiteral(DEMO_DIR "/CustomView1.dfm"));
        if (!view.open(QIODevice::ReadOnly) ||
            !SkyvaneProcess::write(folder + QStringLiteral("/CustomView1.dfm"), view.readAll()))
            return false;
    }
    return SkyvaneProcess::write(folder + QStringLiteral("/project.dat"), project) &&
           SkyvaneProcess::write(folder + QStringLiteral("/campus.xml"), m_campusXml);
}

void tst_SkyvaneE2E::stopRequestClosesTheProject_data()
{
    QTest::addColumn<QString>("lastProject");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("overview");
    QTest::newRow("LASTPROJECT, SIGTERM") << Project << QStringList() << int(SIGTERM) << false;
    QTest::newRow("argument 1, SIGINT") << QStringLiteral("Other") << QStringList{Project} << int(SIGINT) << false;
    QTest::newRow("custom view, SIGTERM") << Project << QStringList() << int(SIGTERM) << true;
}

void tst_SkyvaneE2E::stopRequestClosesTheProject()
{
    QFETCH(QString, lastProject);
    QFETCH(QStringList, arguments);
    QFETCH(int, signalNumber);
    QFETCH(bool, overview);
    LineTap tap;
    QVERIFY(tap.listen(m_server->port));
    SkyvaneProcess skyvane;
    QVERIFY(SkyvaneProcess::write(skyvane.settingsPath(),
                                  settings({QStringLiteral("LOADLASTPROJECT=1"), "LASTPROJECT=" + lastProject})));
    QVERIFY(writeProject(skyvane, Project, tap.port(), overview));
    skyvane.start(arguments);

    // The view is built before the connection exists: its pictures are
    // subscribed once it comes up, and so are the campus lines.
    QTRY_VERIFY2_WITH_TIMEOUT(tap.fromClient.contains("CAMPUS START_RECV_BRIEF") || !skyvane.isRunning(),
                              skyvane.output().constData(), 60000);
    QVERIFY2(skyvane.isRunning(), skyvane.output().constData());
    QCOMPARE(tap.accepted, 1);
    // Group 272 with lifts 256..259; lift A also stands for the group controller.
    // The custom view holds the group's large pictures, and of the overview
    // boxes the escalator's subscribes: the lifts' live on the campus lines.
    QSet<QString> group{"256 MON", "256 MON GROUP", "257 MON", "258 MON", "259 MON"};
    if (overview)
        group.insert(QStringLiteral("1024 MON ESCALATOR"));
    QCOMPARE(subscriptions(tap.fromClient, "START"), group);
    QVERIFY(!tap.fromClient.contains("CAMPUSSCAN STOP"));

    // The dial-error notice opens beside the main window. The client answers
    // a lift of the view that comes back to life with a refresh: sent right
    // behind the notice's line, that answer shows the notice's line was handled.
    const qsizetype before = tap.fromClient.size();
    tap.sendToClients("MODEM DIALERROR");
    tap.sendToClients("257 MON NOTALIVE");
    tap.sendToClients("257 MON ALIVE");
    QTRY_VERIFY_WITH_TIMEOUT(tap.fromClient.indexOf("257 MON REFRESH", before) >= 0, 20000);

    QVERIFY(skyvane.sendSignal(signalNumber));
    QVERIFY2(skyvane.waitForExit(20000) == 0, skyvane.output().constData());
    // The client closed the connection, after it had ended every subscription.
    QTRY_COMPARE_WITH_TIMEOUT(tap.closedByClient, 1, 10000);
    // The overview boxes of the custom view never subscribed, yet the client
    // stops their lifts too when the project closes.
    QSet<QString> stopped = group;
    if (overview)
        stopped += QSet<QString>{QStringLiteral("512 MON"), QStringLiteral("768 MON")};
    QCOMPARE(subscriptions(tap.fromClient.mid(before), "STOP"), stopped);

    // No place was stored, so the window opened maximised, and that is what the close stores.
    const IniFile ini(skyvane.settingsPath());
    QCOMPARE(ini.readInteger(QStringLiteral("GENERAL"), QStringLiteral("SCREEN_WIDTH"), 0), -1);
    QCOMPARE(ini.readString(QStringLiteral("GENERAL"), QStringLiteral("LASTPROJECT")), Project);
    const IniFile project(skyvane.projectFolder(Project) + QStringLiteral("/project.dat"));
    QCOMPARE(project.readInteger(QStringLiteral("GENERAL"), QStringLiteral("ShowVarsHeight"), -1), 75);
}

void tst_SkyvaneE2E::missingStartFolderOpensNothing()
{
    LineTap tap;
    QVERIFY(tap.listen(m_server->port));
    SkyvaneProcess skyvane;
    QVERIFY(SkyvaneProcess::write(skyvane.settingsPath(),
                                  settings({QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Gone")})));
    // A project that a fallback to some other folder would open and connect.
    QVERIFY(writeProject(skyvane, Project, tap.port()));
    skyvane.start({});

    // The start-up is over: whatever it was going to open, it has.
    QTRY_VERIFY_WITH_TIMEOUT(skyvane.output().contains("started without a project") || !skyvane.isRunning(), 20000);
    QVERIFY(skyvane.sendSignal(SIGTERM));
    QVERIFY2(skyvane.waitForExit(20000) == 0, skyvane.output().constData());
    // A connection the program made waits in the tap's listener by now: one
    // turn of the loop takes it.
    QCoreApplication::processEvents();
    QCOMPARE(tap.accepted, 0);
    // It ended through the close, which stores the window's place.
    const IniFile ini(skyvane.settingsPath());
    QCOMPARE(ini.readInteger(QStringLiteral("GENERAL"), QStringLiteral("SCREEN_WIDTH"), 0), -1);
}

void tst_SkyvaneE2E::fifoInAFilesPlaceBlocksNothing_data()
{
    QTest::addColumn<QString>("file"); // Skyvane.ini, or a file of the project folder
    QTest::addColumn<QByteArray>("started");
    QTest::newRow("Skyvane.ini") << QStringLiteral("Skyvane.ini") << QByteArray("cannot be read");
    QTest::newRow("project.dat") << QStringLiteral("project.dat") << QByteArray("started with the project");
    // An unreadable campus stops the opening with the error box, which stands
    // when the stop request comes.
    QTest::newRow("campus.xml") << QStringLiteral("campus.xml") << QByteArray("cannot be read");
}

// A FIFO in place of a file the program reads at start: before, the program
// waited in open() for a writer that never came and so never answered a stop
// request either.
void tst_SkyvaneE2E::fifoInAFilesPlaceBlocksNothing()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, started);
    LineTap tap;
    QVERIFY(tap.listen(m_server->port));
    SkyvaneProcess skyvane;
    QVERIFY(SkyvaneProcess::write(skyvane.settingsPath(), "[GENERAL]\r\nLoginMode=0\r\nSHOWSPLASH=0\r\n"
                                                          "LOADLASTPROJECT=1\r\nLASTPROJECT=Demo\r\n"));
    QVERIFY(writeProject(skyvane, Project, tap.port()));
    const QString path =
        file == QLatin1String("Skyvane.ini") ? skyvane.settingsPath() : skyvane.projectFolder(Project) + u'/' + file;
    QVERIFY(HostileFiles::make(path, HostileFiles::Kind::Fifo, 0));
    skyvane.start({});

    QTRY_VERIFY2_WITH_TIMEOUT(skyvane.output().contains(started) || !skyvane.isRunning(), skyvane.output().constData(),
                              30000);
    QVERIFY2(skyvane.output().contains("Not a regular file"), skyvane.output().constData());
    QVERIFY(skyvane.sendSignal(SIGTERM));
    QVERIFY2(skyvane.waitForExit(20000) == 0, skyvane.output().constData());
    // Nothing took the FIFO's place: what was not read is not overwritten.
    struct stat info = {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
}

// The start project's last view is a file within the cap that holds 460,000
// minimal pictures: before, it took gigabytes and minutes, and a stop request
// went unanswered meanwhile. The project reads the view twice as it opens:
// once to bring it up to the new campus description, then to show it. The
// stop request comes once the first reading refused it, while the project
// is still opening; the program ends with 0 and leaves the file as it is.
void tst_SkyvaneE2E::stopRequestWhileACrowdedViewOpens()
{
    LineTap tap;
    QVERIFY(tap.listen(m_server->port));
    SkyvaneProcess skyvane;
    const QString viewFile =
        writeLastView(skyvane, tap.port(), QByteArray("  object TMiniElevatorImage\r\n  end\r\n").repeated(460000));
    QVERIFY(!viewFile.isEmpty());
    const QByteArray view = SkyvaneProcess::read(viewFile);
    skyvane.start({});

    // The count as the program's locale groups it.
    static const QRegularExpression refused(QStringLiteral("is not shown: it holds 460\\D?000 pictures and views"));
    QTRY_VERIFY2_WITH_TIMEOUT(QString::fromUtf8(skyvane.output()).contains(refused) || !skyvane.isRunning(),
                              skyvane.output().right(4000).constData(), 60000);
    QVERIFY(skyvane.sendSignal(SIGTERM));
    QVERIFY2(skyvane.waitForExit(60000) == 0, skyvane.output().right(4000).constData());
    QCOMPARE(SkyvaneProcess::read(viewFile), view);
}

void tst_SkyvaneE2E::stopRequestDuringACrowdedLoad_data()
{
    QTest::addColumn<QByteArray>("blocks");
    QTest::addColumn<QByteArray>("started"); // logged when the stop request comes
    // Within every bound: seconds to make, and the stop request comes while
    // the pictures are being made.
    QByteArray boxes;
    for (int i = 0; i < 9999; ++i)
        boxes += "  object TMiniElevatorImage\r\n    Left = " + QByteArray::number(i % 100 * 44) +
                 "\r\n    Top = " + QByteArray::number(22 + i / 100 * 66) + "\r\n    ControlName = 'Lift " +
                 QByteArray::number(i) + "'\r\n    width = 40\r\n    height = 62\r\n  end\r\n";
    QTest::newRow("9,999 overview boxes") << boxes << QByteArray("is being read");
    // Beyond the bound of nested views: before, the program made them all and
    // then spent minutes in one paint of them, a stop request unanswered.
    QTest::newRow("9,999 nested views") << QByteArray("  object TElevatorScrollBox\r\n  end\r\n").repeated(9999)
                                        << QByteArray("view file");
}

// A stop request that comes while a crowded view is being made ends the
// program with 0, and the view file stays as it was.
void tst_SkyvaneE2E::stopRequestDuringACrowdedLoad()
{
    QFETCH(QByteArray, blocks);
    QFETCH(QByteArray, started);
    LineTap tap;
    QVERIFY(tap.listen(m_server->port));
    SkyvaneProcess skyvane;
    const QString viewFile = writeLastView(skyvane, tap.port(), blocks);
    QVERIFY(!viewFile.isEmpty());
    const QByteArray view = SkyvaneProcess::read(viewFile);
    skyvane.start({});

    QTRY_VERIFY2_WITH_TIMEOUT(skyvane.output().contains(started) || !skyvane.isRunning(),
                              skyvane.output().right(4000).constData(), 60000);
    QVERIFY(skyvane.sendSignal(SIGTERM));
    QVERIFY2(skyvane.waitForExit(60000) == 0, skyvane.output().right(4000).constData());
    QCOMPARE(SkyvaneProcess::read(viewFile), view);
}

// The settings dialog switches the user administration on and adds a user with
// a password; the program then logs that user in automatically and works as before.
void tst_SkyvaneE2E::settingsDialogUserLogsIn()
{
    using namespace client;
    LineTap tap;
    QVERIFY(tap.listen(m_server->port));
    SkyvaneProcess skyvane;
    QVERIFY(SkyvaneProcess::write(skyvane.settingsPath(),
                                  settings({QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Demo")})));
    QVERIFY(writeProject(skyvane, Project, tap.port()));

    qputenv("COMMON_APPDATA", QFile::encodeName(skyvane.appData()));
    AppDataDir.clear();
    QCOMPARE(SkyvaneSettings::path(), skyvane.settingsPath());
    {
        TfrmEinstellungen dialog(nullptr);
        dialog.LoadSettings();
        QVERIFY(!dialog.BasicPage()->CBLoginMode->isChecked());
        dialog.BasicPage()->CBLoginMode->setChecked(true);
        SettingsUserPage* users = dialog.UserPage();
        users->TBXItem3Click();
        QTreeWidgetItem* row = users->VTUser()->currentItem();
        row->setText(0, QStringLiteral("Operator"));
        users->VTUserColumnDblClick(row, 1);
        // the "Settings" right: without a user who may open the settings again, OK refuses
        users->VTUserColumnDblClick(row, 2);
        users->SetFocusedPassword(QStringLiteral("op-pw"));
        QVERIFY(dialog.Store());
    }
    const SkyvaneSettings stored;
    QCOMPARE(stored.loginMode(), 1);
    const std::optional<UserRecord> record = UserRecord::parse(stored.userRecord(QStringLiteral("operator")));
    QVERIFY(record && !record->isLegacy());
    QByteArray ini = SkyvaneProcess::read(skyvane.settingsPath());
    ini += "\r\n[AUTOLOGIN]\r\nUSER=Operator\r\nPASS=op-pw\r\n";
    QVERIFY(SkyvaneProcess::write(skyvane.settingsPath(), ini));
    skyvane.start({});

    QTRY_VERIFY2_WITH_TIMEOUT(tap.fromClient.contains("CAMPUS START_RECV_BRIEF") || !skyvane.isRunning(),
                              skyvane.output().constData(), 60000);
    QVERIFY2(skyvane.isRunning(), skyvane.output().constData());
    QVERIFY(subscriptions(tap.fromClient, "START").contains(QStringLiteral("257 MON")));
    QVERIFY(skyvane.sendSignal(SIGTERM));
    QVERIFY2(skyvane.waitForExit(20000) == 0, skyvane.output().constData());
    // The log-in was the user's: the name as typed is remembered.
    const IniFile after(skyvane.settingsPath());
    QCOMPARE(after.readString(QStringLiteral("GENERAL"), QStringLiteral("LoginName")), QStringLiteral("Operator"));
}

// A command line naming a listed server makes the project, fetches the
// server's campus description and opens it, all without a click.
void tst_SkyvaneE2E::newProjectFromTheCommandLine()
{
    LineTap tap;
    QVERIFY(tap.listen(m_server->port));
    SkyvaneProcess skyvane;
    QVERIFY(SkyvaneProcess::write(skyvane.settingsPath(), settings({QStringLiteral("ShowZarnServerConnectError=0")}) +
                                                              "[SERVERLIST]\r\nHOST1=127.0.0.1\r\nPORT1=" +
                                                              tap.portText().toLatin1() + "\r\nNAME1=Demo server\r\n"));
    skyvane.start({QStringLiteral("Fresh"), QStringLiteral("127.0.0.1"), tap.portText()});

    // Once the project is open the main window subscribes the campus lines.
    QTRY_VERIFY2_WITH_TIMEOUT(tap.fromClient.contains("CAMPUS START_RECV_BRIEF") || !skyvane.isRunning(),
                              skyvane.output().constData(), 180000);
    QVERIFY2(skyvane.isRunning(), skyvane.output().constData());
    QCOMPARE(tap.accepted, 1);
    QVERIFY(tap.fromClient.indexOf("CAMPUS INVALIDATEXML") < tap.fromClient.indexOf("CAMPUS START_RECV_BRIEF"));
    const QString folder = skyvane.projectFolder(QStringLiteral("Fresh"));
    QCOMPARE(
        SkyvaneProcess::read(folder + QStringLiteral("/campus.xml")),
        SkyvaneProcess::read(m_server->settingsFolder() + QStringLiteral("/tmp/%1/campus.xml").arg(m_server->port)));
    const IniFile project(folder + QStringLiteral("/project.dat"));
    QCOMPARE(project.readString(QStringLiteral("SERVER"), QStringLiteral("PORT")), tap.portText());
    QVERIFY(skyvane.sendSignal(SIGTERM));
    QVERIFY2(skyvane.waitForExit(20000) == 0, skyvane.output().constData());
    QCOMPARE(IniFile(skyvane.settingsPath()).readString(QStringLiteral("GENERAL"), QStringLiteral("LASTPROJECT")),
             QStringLiteral("Fresh"));
}

QTEST_MAIN(tst_SkyvaneE2E)
#include "tst_SkyvaneE2E.moc"
