// The open project against the real ZarnServer, which the project starts itself
// because its host is 127.0.0.1: the connection becomes ready, a modem project
// dials through the server's modem and becomes ready with "MODEM CONNECT".
#include <csignal>

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>

#include "client/core/SkyvaneSettings.h"
#include "client/core/TCurrentProject.h"
#include "client/core/ClientGlobals.h"
#include "shared/IniFile.h"
#include "tests/support/FreePort.h"

using namespace client;

namespace {

// Stub UI for the project: a fixed database protocol of 2, empty database name and credentials,
// and the last modem toolbar and status panel views kept in public fields so the tests can compare
// their captions.
class ProjectUi : public TCurrentProjectUi
{
public:
    int DbProtocol() const override { return 2; }
    QString DbName() const override { return QString(); }
    QString DbUser() const override { return QString(); }
    QString DbPassword() const override { return QString(); }
    void UpdateModemToolbar(const TModemToolbarView& View) override { modem = View; }
    void UpdateStatusPanel(const TStatusPanelView& View) override { status = View; }
    std::optional<int> ActionVarListHeight() const override { return 0; }

    TModemToolbarView modem;
    TStatusPanelView status;
};

// Stands in for the project tree: always reports a loaded campus, and each test sets the project
// path, the modem flag and the dial number before opening.
class FolderTree : public AbstractProjectTree
{
public:
    int LoadState() const override { return CampusLoaded; }
    QString GetProjectName() const override { return QStringLiteral("Real server"); }
    QString GetProjectPath() const override { return path; }
    bool GetProjectIsModem() const override { return modem; }
    QString GetProjectDialNumber() const override { return dialNumber; }

    QString path;
    bool modem = false;
    QString dialNumber;
};

// Creates the parent folder first, then writes each line with a CRLF ending as Latin-1; if the
// file cannot be opened nothing is written and nothing reports it.
void writeLines(const QString& path, const QStringList& lines)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}

} // namespace

class tst_CurrentProjectServer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir* m_appData = nullptr;
    quint16 m_port = 0;
    ProjectUi m_ui;
    // Both counters are reset in init() and raised only by the two callbacks passed in
    // makeProject().
    int m_connectedChanged = 0;
    int m_dialRequests = 0;

    QString pidFile() const { return m_appData->filePath(QStringLiteral("servers.pid")); }

    QString writeProject(const QString& port)
    {
        // The trailing slash makes the returned folder usable as a prefix for project.dat and as
        // the path the tree reports.
        const QString folder = m_appData->filePath(QStringLiteral("project/"));
        IniFile ini(folder + QStringLiteral("project.dat"));
        ini.writeString(QStringLiteral("SERVER"), QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
        // The port is a string so the modem test can pass "<port>/M" instead of a bare number.
        ini.writeString(QStringLiteral("SERVER"), QStringLiteral("PORT"), port);
        ini.writeInteger(QStringLiteral("SERVER"), QStringLiteral("AUTORECONNECT"), 1);
        ini.save();
        return folder;
    }

    // Ends the servers this test started (their ids are in the pid file), and only those.
    void stopServers()
    {
        QFile file(pidFile());
        if (!file.open(QIODevice::ReadOnly))
            return;
        // The resolved binary path is compared with each process's /proc/<pid>/exe, so an id that
        // now belongs to another program is skipped and never signalled.
        const QString program = QFileInfo(QStringLiteral(ZARNSERVER_BIN)).canonicalFilePath();
        for (const QByteArray& line : file.readAll().split('\n')) {
            bool ok = false;
            // Splitting on '\n' leaves an empty last piece after the final line; it fails toInt
            // and is skipped along with any zero or negative id.
            const int pid = line.trimmed().toInt(&ok);
            if (!ok || pid <= 0)
                continue;
            const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath();
            if (exe != program)
                continue;
            ::kill(pid, SIGTERM);
            // Waits up to 10 seconds for the process entry to vanish; a failed QTRY returns from
            // this helper early, so the pid file is then left in place.
            QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1/exe").arg(pid)), 10000);
        }
        file.close();
        QFile::remove(pidFile());
    }

    TCurrentProject* makeProject()
    {
        // The first callback counts connected-state changes; the second answers a dial request by
        // dialling the project's number through its monitor module, which is what the modem test
        // counts. Callers take ownership through std::unique_ptr.
        return new TCurrentProject(
            SkyvaneSettings::path(), [this](TCurrentProject*) { ++m_connectedChanged; },
            [this](TCurrentProject* project) {
                ++m_dialRequests;
                project->MonitorModul()->ModemDial(project->DialNumber());
            },
            &m_ui, this);
    }

private Q_SLOTS:
    void init()
    {
        // A fresh temporary folder per test, deleted in cleanup() together with the files and pid
        // file written into it.
        m_appData = new QTemporaryDir;
        QVERIFY(m_appData->isValid());
        // The server started by the project inherits these.
        qputenv("COMMON_APPDATA", QFile::encodeName(m_appData->path()));
        const QString runtime = m_appData->filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        // Points the runtime folder inside the temporary folder as well, so nothing the started
        // server creates there outlives the test.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        AppDataDir = m_appData->path();
        // A new free TCP port per test, used both in the server's PORT_ section and in the project
        // file.
        m_port = FreePort::tcp();
        m_connectedChanged = 0;
        m_dialRequests = 0;

        // The section name PORT_<port> matches the argument the start command passes to the
        // server; ALLOWMODEM=1 is what lets the modem test dial.
        const QString serverFolder = m_appData->filePath(QStringLiteral("Brightmoor/Zarn-Server"));
        writeLines(serverFolder + QStringLiteral("/ZarnServer.ini"),
                   {QStringLiteral("[DEFAULT]"), QStringLiteral("DB="), QStringLiteral("FORCE_KERNEL_UDP_DEBUG=0"),
                    QStringLiteral("STARTOPC=0"), QStringLiteral("[PORT_%1]").arg(m_port), QStringLiteral("COMPORT=0"),
                    QStringLiteral("ALLOWMODEM=1")});
        writeLines(serverFolder + QStringLiteral("/buscore.ini"),
                   {QStringLiteral("[SIMULATION]"), QStringLiteral("SPEED=20"), QStringLiteral("SEED=1")});

        // The local start command: a shell notes the server's process id, then
        // becomes the server, which gets "PORT_<port>" as its argument.
        IniFile settings(SkyvaneSettings::path());
        // Because exec replaces the shell without a new process, the id written by "echo $$" is
        // the server's own, which stopServers() then matches against the binary.
        settings.writeString(
            QStringLiteral("SERVER"), QStringLiteral("STARTBEFORE"),
            QStringLiteral("/bin/sh -c \"echo $$ >> %1; exec %2 $0\"").arg(pidFile(), QStringLiteral(ZARNSERVER_BIN)));
        QVERIFY(settings.save());
    }

    void cleanup()
    {
        stopServers();
        delete m_appData;
        m_appData = nullptr;
    }

    void directProjectStartsTheLocalServer()
    {
        const std::unique_ptr<TCurrentProject> project(makeProject());
        FolderTree tree;
        tree.path = writeProject(QString::number(m_port));
        QVERIFY(project->OpenFromTree(&tree));
        // The pid file appears only once the project has run the start command, proving the
        // project started the server itself.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pidFile()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(project->Ready(), 30000);
        // Exactly one connected-change notification is expected for one successful open.
        QCOMPARE(m_connectedChanged, 1);
        QCOMPARE(m_ui.status.Caption, QStringLiteral("Connected 127.0.0.1:%1").arg(m_port));

        // Opening with no tree closes the current project, returns no link, and sets the status
        // caption back to "Disconnected".
        QVERIFY(!project->OpenFromTree(nullptr));
        QCOMPARE(m_ui.status.Caption, QStringLiteral("Disconnected"));
    }

    void modemProjectDialsThroughTheServer()
    {
        const std::unique_ptr<TCurrentProject> project(makeProject());
        FolderTree tree;
        tree.path = writeProject(QStringLiteral("%1/M").arg(m_port));
        tree.modem = true;
        // The test expects the server's connect report to carry the digits after the last blank of
        // this number.
        tree.dialNumber = QStringLiteral("0,0049 89 123456789m");
        TMonitorModul* link = project->OpenFromTree(&tree);
        QVERIFY(link);
        // What the parser does with the server's modem reports.
        QByteArrayList received;
        // Replaces the line parser: every line is recorded, and only a "MODEM CONNECT" report
        // marks the modem as connected, which is what Ready() waits for here.
        link->SetLineHandler([&received](TMonitorModul* sender, const QByteArray& line) {
            received.append(line);
            if (line.startsWith("MODEM CONNECT"))
                sender->SetModemConnected(true);
        });

        // The connection to the server comes first and triggers the single dial request; the
        // project is not ready until the modem reports its connect.
        QTRY_VERIFY_WITH_TIMEOUT(m_dialRequests == 1, 30000);
        QVERIFY(!project->Ready());
        QTRY_VERIFY_WITH_TIMEOUT(project->Ready(), 30000);
        QVERIFY(received.contains("MODEM CONNECT 123456789"));
        // A modem project still raises only one connected-change notification, and dials once
        // despite AUTORECONNECT=1.
        QCOMPARE(m_connectedChanged, 1);
        QCOMPARE(m_dialRequests, 1);
        QCOMPARE(m_ui.modem.PanelCaption, QStringLiteral("Modem Connected"));
    }
};

QTEST_GUILESS_MAIN(tst_CurrentProjectServer)
#include "tst_CurrentProjectServer.moc"
