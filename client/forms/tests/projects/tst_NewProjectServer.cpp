// A new project made from the command line in the started client, against
// the real ZarnServer on the stand-in bus's demo campus through a tap that
// keeps the lines both ways: the rescan request, the scan's texts in the log,
// project.dat and the server's campus.xml, directly and through the modem.
#include <memory>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "client/core/connection/TMonitorModul.h"
#include "client/core/database/TEleDB.h"
#include "client/forms/projects/TfrmNewProject.h"
#include "tests/support/MessageBoxes.h"
#include "client/views/TElevatorTree.h"
#include "shared/IniFile.h"
#include "tests/support/LineTap.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestDatabase.h"

#include "tests/support/SkyvaneFixture.h"

using namespace client;

namespace {

const QString Quiet = QStringLiteral("ShowZarnServerConnectError=0");
constexpr int ScanTimeoutMs = 180000;

QStringList serverList(const QString& port)
{
    return {QStringLiteral("[SERVERLIST]"), QStringLiteral("HOST1=127.0.0.1"), QStringLiteral("PORT1=") + port,
            QStringLiteral("NAME1=Demo server")};
}

// The client program started on a command line, without waiting for its start.
struct StartedProgram
{
    explicit StartedProgram(const QStringList& arguments) : program(std::make_unique<SkyvaneProgram>(arguments))
    {
        program->start();
        program->MainForm()->SetTerminate([](int) {});
        dialog = program->frmNewProject();
        // When the campus arrived and when the dialog went: the dialog stays a moment to be read.
        QObject::connect(dialog->LogMemo(), &QPlainTextEdit::textChanged, dialog, [this] {
            if (!succeeded.isValid() && dialog->LogMemo()->toPlainText().contains(QLatin1String("Sucess")))
                succeeded.start();
        });
        QObject::connect(dialog, &QDialog::finished, dialog, [this] {
            if (succeeded.isValid())
                shownAfterSuccessMs = succeeded.elapsed();
        });
    }
    QStringList log() const
    {
        QStringList lines;
        for (const QString& line : dialog->LogMemo()->toPlainText().split(QLatin1Char('\n')))
            lines << line.trimmed();
        return lines;
    }

    std::unique_ptr<SkyvaneProgram> program;
    TfrmNewProject* dialog = nullptr;
    QElapsedTimer succeeded;
    qint64 shownAfterSuccessMs = -1;
};

// The texts of the server's "CAMPUS MSG" lines.
QStringList campusMessages(const QByteArrayList& lines)
{
    QStringList texts;
    for (const QByteArray& line : lines) {
        if (line.startsWith("CAMPUS MSG "))
            texts << QString::fromLatin1(line.mid(11)).trimmed();
    }
    return texts;
}

} // namespace

class tst_NewProjectServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void listedServerMakesTheProject();
    void unlistedServerWaits();
    void modemServerDialsFirst();
    void newProjectOpensItsDatabase_data();
    void newProjectOpensItsDatabase();

private:
    std::unique_ptr<ServerProcess> m_server;
};

void tst_NewProjectServer::initTestCase()
{
    m_server = std::make_unique<ServerProcess>();
    m_server->writeIni(ServerProcess::demoScan());
    m_server->writeBuscoreIni();
    QVERIFY(m_server->startListening());
}

void tst_NewProjectServer::cleanupTestCase()
{
    if (m_server)
        m_server->showOutputIfFailed();
    m_server.reset();
}

void tst_NewProjectServer::listedServerMakesTheProject()
{
    LineTap tap;
    QVERIFY(tap.listen(m_server->port));
    SkyvaneFixture fixture;
    fixture.writeSettings({Quiet}, serverList(tap.portText()));
    StartedProgram started({QStringLiteral("Fresh"), QStringLiteral("127.0.0.1"), tap.portText()});
    TMainForm* form = started.program->MainForm();

    // Nobody clicks: the dialog chooses the listed server and presses OK itself.
    QTRY_VERIFY_WITH_TIMEOUT(form->Started(), ScanTimeoutMs);
    QVERIFY2(form->Project()->IsOpen(), qPrintable(started.log().join(u'|')));
    QCOMPARE(tap.accepted, 1);
    QVERIFY(tap.fromClient.contains("CAMPUS INVALIDATEXML"));
    // Closed with a pause behind the success, so the user can read the log.
    QVERIFY2(started.shownAfterSuccessMs >= TfrmNewProject::CloseDelayMs - 100,
             qPrintable(QString::number(started.shownAfterSuccessMs)));

    const QString folder = ProjectFolders::folderOf(QStringLiteral("Fresh"));
    const QStringList log = started.log();
    QCOMPARE(log.mid(0, 2), (QStringList{QStringLiteral("Connected"), QStringLiteral("Get ") + folder + "campus.xml"}));
    const QStringList messages = campusMessages(tap.fromServer);
    QVERIFY(!messages.isEmpty());
    QCOMPARE(log.mid(2, messages.size()), messages);
    QCOMPARE(log.mid(2 + messages.size()), (QStringList{QStringLiteral("Receive done"), QStringLiteral("Sucess")}));

    const QByteArray campus = SkyvaneFixture::read(folder + QStringLiteral("campus.xml"));
    QCOMPARE(campus, SkyvaneFixture::read(m_server->settingsFolder() +
                                          QStringLiteral("/tmp/%1/campus.xml").arg(m_server->port)));
    const IniFile project(folder + QStringLiteral("project.dat"));
    QCOMPARE(project.readString(QStringLiteral("GENERAL"), QStringLiteral("ProjectName")), QStringLiteral("Fresh"));
    QCOMPARE(project.readInteger(QStringLiteral("GENERAL"), QStringLiteral("ProjectType"), -1), 2);
    QCOMPARE(project.readString(QStringLiteral("SERVER"), QStringLiteral("PORT")), tap.portText());
    QCOMPARE(project.readInteger(QStringLiteral("SERVER"), QStringLiteral("AUTORECONNECT"), -1), 60);

    // The demo campus in the tree: the group with its four lifts, the single
    // lifts and the escalator.
    TElevatorTree* tree = form->ElevatorTree();
    TTreeNodeData* group = tree->FindGroupNode(272);
    QVERIFY(group);
    QList<int> lifts;
    for (const TTreeNodeData* child : tree->NodeChildren(group))
        lifts << TElevatorTree::NodeLLI(child);
    QCOMPARE(lifts, (QList<int>{256, 257, 258, 259}));
    for (int lli : {512, 768, 1024})
        QVERIFY2(tree->FindLiftNode(lli), qPrintable(QString::number(lli)));
    QCOMPARE(tree->FindLiftNode(1024)->Kind, TNodeKind::nkEscalator);
    QVERIFY(!Screenshots::save(started.dialog, QStringLiteral("new-project-done")).isEmpty());
}

void tst_NewProjectServer::unlistedServerWaits()
{
    LineTap tap;
    QVERIFY(tap.listen(m_server->port));
    SkyvaneFixture fixture;
    fixture.writeSettings({Quiet}, serverList(tap.portText()));
    // The dialog runs inside the main window's start: it is looked at from there.
    bool waited = false;
    QStringList log;
    QString name;
    auto* poll = new QTimer;
    StartedProgram* program = nullptr;
    QObject::connect(poll, &QTimer::timeout, poll, [&] {
        TfrmNewProject* dialog = program ? program->dialog : nullptr;
        // The activation is done once the chosen server shows.
        if (!dialog || !dialog->isVisible() || dialog->lbHost()->text().isEmpty())
            return;
        poll->stop();
        poll->deleteLater();
        QCoreApplication::processEvents();
        name = dialog->edProjectName()->text();
        log = program->log();
        waited = tap.accepted == 0 && !QDir(ProjectFolders::folderOf(QStringLiteral("Other"))).exists();
        dialog->btnCancelClick();
    });
    poll->start(10);
    StartedProgram started({QStringLiteral("Other"), QStringLiteral("127.0.0.1"), QStringLiteral("2999")});
    program = &started;
    QTRY_VERIFY_WITH_TIMEOUT(started.program->MainForm()->Started(), 20000);
    QVERIFY(waited);
    QCOMPARE(name, QStringLiteral("Other"));
    QCOMPARE(log, QStringList{QString()});
    QVERIFY(!started.program->MainForm()->Project()->IsOpen());
}

void tst_NewProjectServer::modemServerDialsFirst()
{
    // A server of its own: one that allows the modem scans no bus before the modem line is up.
    ServerProcess modemServer;
    modemServer.writeIni(ServerProcess::demoScan(), {QStringLiteral("ALLOWMODEM=1")});
    modemServer.writeBuscoreIni();
    QVERIFY(modemServer.startListening());
    LineTap tap;
    QVERIFY(tap.listen(modemServer.port));
    SkyvaneFixture fixture;
    const QString port = tap.portText() + QStringLiteral("/M");
    fixture.writeSettings({Quiet}, serverList(port));
    const TMonitorModul::TSleeper sleeper = TMonitorModul::SetSleeper([](int) {});
    const auto restore = qScopeGuard([sleeper] { TMonitorModul::SetSleeper(sleeper); });
    // Blanks inside the number stay; the server joins the words. The demo
    // campus's modem answers this number.
    StartedProgram started({QStringLiteral("Remote"), QStringLiteral("127.0.0.1"), port, QStringLiteral("0"),
                            QStringLiteral(" 0049 89 123456789 ")});

    // A dialog still waiting at the deadline is cancelled, so the test ends and shows why.
    QTimer::singleShot(ScanTimeoutMs, started.dialog, [&started] {
        if (started.dialog->isVisible())
            started.dialog->btnCancelClick();
    });
    QTRY_VERIFY_WITH_TIMEOUT(started.program->MainForm()->Started(), ScanTimeoutMs + 10000);
    const QStringList log = started.log();
    QVERIFY2(started.program->MainForm()->Project()->IsOpen(),
             qPrintable(log.join(u'|') + QStringLiteral("\nclient: ") +
                        QString::fromLatin1(tap.fromClient.join(" | ")) + QStringLiteral("\nserver: ") +
                        QString::fromLatin1(tap.fromServer.mid(0, 40).join(" | "))));
    QVERIFY2(log.size() > 3, qPrintable(log.join(u'|')));
    const QString folder = ProjectFolders::folderOf(QStringLiteral("Remote"));
    QCOMPARE(log.mid(0, 3), (QStringList{QStringLiteral("Dialing 0049 89 123456789"), QStringLiteral("Connected"),
                                         QStringLiteral("Get ") + folder + "campus.xml"}));
    QCOMPARE(log.last(), QStringLiteral("Sucess"));
    QVERIFY(tap.fromClient.contains("MODEM DIAL 0049 89 123456789"));
    QVERIFY(std::any_of(tap.fromServer.begin(), tap.fromServer.end(),
                        [](const QByteArray& line) { return line.startsWith("MODEM CONNECT"); }));
    QVERIFY(tap.fromClient.contains("CAMPUS INVALIDATEXML"));
    QVERIFY(modemServer.journal().contains(QLatin1String("knl_ModemDial")));
    const IniFile project(folder + QStringLiteral("project.dat"));
    QCOMPARE(project.readInteger(QStringLiteral("GENERAL"), QStringLiteral("UseModem"), -1), 1);
    QCOMPARE(project.readString(QStringLiteral("GENERAL"), QStringLiteral("DialNumber")),
             QStringLiteral("0049 89 123456789"));
    QCOMPARE(project.readString(QStringLiteral("SERVER"), QStringLiteral("PORT")), port);
    QVERIFY(started.program->MainForm()->ElevatorTree()->FindGroupNode(272));
}

void tst_NewProjectServer::newProjectOpensItsDatabase_data()
{
    QTest::addColumn<bool>("fileHere"); // the client's DB names a database file of this machine
    QTest::newRow("database file of this machine") << true;
    QTest::newRow("no such file") << false;
}

// Before, the new project's DB-CONNECTION stayed empty, so the client asked a
// database server on the project's host for the file, failed, and said so only
// in the log.
void tst_NewProjectServer::newProjectOpensItsDatabase()
{
    QFETCH(bool, fileHere);
    TestDatabase database;
    QVERIFY(database.isValid());
    const QString db = fileHere ? database.path() : database.folder() + QStringLiteral("/missing.fdb");
    LineTap tap;
    QVERIFY(tap.listen(m_server->port));
    SkyvaneFixture fixture;
    fixture.writeSettings({Quiet, QStringLiteral("DB=") + db}, serverList(tap.portText()));
    MessageBoxes boxes;
    StartedProgram started({QStringLiteral("Stocked"), QStringLiteral("127.0.0.1"), tap.portText()});
    TMainForm* form = started.program->MainForm();
    QTRY_VERIFY_WITH_TIMEOUT(form->Started(), ScanTimeoutMs);
    QVERIFY2(form->Project()->IsOpen(), qPrintable(started.log().join(u'|')));

    const IniFile project(ProjectFolders::folderOf(QStringLiteral("Stocked")) + QStringLiteral("project.dat"));
    QCOMPARE(project.readString(QStringLiteral("SERVER"), QStringLiteral("DB-CONNECTION")), fileHere ? db : QString());
    QCOMPARE(EleDB && EleDB->Connected(), fileHere);
    if (fileHere) {
        QCOMPARE(boxes.texts, QStringList());
        return;
    }
    // The operator is told, once, naming the database the project asked for.
    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.at(0).contains(QLatin1String("127.0.0.1:") + db), qPrintable(boxes.texts.at(0)));
    QVERIFY(boxes.texts.at(0).contains(QLatin1String("\"Stocked\"")));
}

QTEST_MAIN(tst_NewProjectServer)
#include "tst_NewProjectServer.moc"
