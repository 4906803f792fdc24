/*
 * Runs the main window against a real TEleDB on a copied test database. It checks that start-up
 * connects the module, runs an update script, passes on settings and fills the Execute menu from
 * the module's action items. init builds the temporary settings folder, the database copy, a fake
 * kernel and a free port, then writes a settings file that points DB at the copy. start builds and
 * starts a window whose database factory stores the created TEleDB in m_db, so cases can inspect
 * it after FormCreate.
 */
#include <QtTest>

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

#include "FakeBusKernel.h"
#include "server/service/ServerSettings.h"
#include "server/storage/TEleDB.h"
#include "server/widgets/TForm1.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/FreePort.h"

using namespace server;

// The main window with the real database module on a copy of ele.fdb: the
// start-up wiring, the "Execute" menu and the window's set-variable routine.
class tst_TForm1EleDB : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startUpWiresTheModule();
    void executeMenuIsNotDoubledByAReconnect();
    void setVariableRoutine();

private:
    std::unique_ptr<TForm1> start();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<FakeBusKernel> m_kernel;
    QString m_dbPath;
    // Set by the factory inside start, then handed to the window as a unique_ptr. It is only
    // meaningful while that window is alive.
    TEleDB* m_db = nullptr;
    quint16 m_port = 0;
};

void tst_TForm1EleDB::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("COMMON_APPDATA", m_dir->path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", m_dir->path().toLocal8Bit());
    QDir().mkpath(ServerSettings::settingsFolder());
    m_database = std::make_unique<TestDatabase>();
    // Without a valid database copy, the case stops here.
    QVERIFY(m_database->isValid());
    m_dbPath = m_database->path();
    m_kernel = std::make_unique<FakeBusKernel>();
    m_port = FreePort::tcp();

    QFile ini(ServerSettings::iniPath());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // the modem keeps the service from scanning the bus at start
    ini.write(QStringLiteral("[DEFAULT]\r\nDB=%1\r\nFORCE_KERNEL_UDP_DEBUG=0\r\nSTARTOPC=0\r\n"
                             "SMTP_ERRORNUMBERS=12, 146\r\nSMTP_SERVER=127.0.0.1:25\r\nSMTP_MAILTO=a@example.org\r\n"
                             "[PORT_%2]\r\nALLOWMODEM=1\r\n")
                  .arg(m_dbPath)
                  .arg(m_port)
                  .toLatin1());
}

void tst_TForm1EleDB::cleanup()
{
    m_kernel.reset();
    qunsetenv("COMMON_APPDATA");
}

std::unique_ptr<TForm1> tst_TForm1EleDB::start()
{
    TForm1::Environment env;
    env.arguments = {QStringLiteral("PORT_%1").arg(m_port)};
    env.kernel = m_kernel.get();
    env.interactive = false;
    // The program folder is the temporary folder, where startUpWiresTheModule places dbupdate.sql.
    env.programFolder = m_dir->path();
    env.sleeper = [](int) {};
    env.timings.readyDelayMs = 10;
    env.databaseFactory = [this] {
        auto db = std::make_unique<TEleDB>();
        db->setProgramFolder(m_dir->path());
        m_db = db.get();
        return std::unique_ptr<ServerDatabase>(std::move(db));
    };
    auto form = std::make_unique<TForm1>(env);
    const TForm1::StartResult result = form->FormCreate();
    // A failed start is only reported as a warning; each case then fails on its own m_db checks.
    if (result.status != TForm1::StartStatus::Running)
        qWarning() << result.message;
    return form;
}

void tst_TForm1EleDB::startUpWiresTheModule()
{
    QFile script(m_dir->filePath(QStringLiteral("dbupdate.sql")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Written before start, so the update script is already present when the module connects
    // during FormCreate.
    script.write("INSERT INTO EVENTCLASS (ID, NAME) VALUES (90, 'x');\r\n");
    script.close();
    auto form = start();
    QVERIFY(m_db && m_db->Connected());
    QCOMPARE(form->Database(), static_cast<ServerDatabase*>(m_db));
    QCOMPARE(m_db->Port(), int(m_port));
    // the module's log lines are server-log lines
    const QString log = form->LogMemo1()->toPlainText();
    QVERIFY(log.contains(QStringLiteral("Upgrade DB from ") + script.fileName()));
    QVERIFY(log.contains(QStringLiteral("Upgrade DB finished")));
    // The mail error numbers from the settings file reach the module.
    QCOMPARE(m_db->MailEventIds(), (QStringList{"12", "146"}));
    // without a modem call the direct bus is the current one
    QCOMPARE(m_db->BusId(), 0);
}

void tst_TForm1EleDB::executeMenuIsNotDoubledByAReconnect()
{
    auto form = start();
    QVERIFY(m_db && m_db->Connected());
    const int items = int(m_db->ActionItems().size());
    QVERIFY(items > 0);
    QCOMPARE(form->ExecuteMenu()->actions().size(), items);
    QCOMPARE(form->ExecuteMenu()->actions().first()->text(), m_db->ActionItems().first().name);
    QCOMPARE(form->ExecuteMenu()->actions().first()->data().toInt(), m_db->ActionItems().first().id);

    // Reconnecting must leave the menu with the same number of actions, not twice as many.
    m_db->Disconnect();
    m_db->Connect(m_dbPath, QStringLiteral("SYSDBA"), QString(), m_port);
    QCOMPARE(form->ExecuteMenu()->actions().size(), items);
}

void tst_TForm1EleDB::setVariableRoutine()
{
    auto form = start();
    QVERIFY(m_db && m_db->Connected());
    // Sets action variable 2 to 1, which is then read back directly from the actionvars table
    // through the module's connection.
    form->SetActionVarAndReport(2, 1);
    QSqlQuery q(QSqlDatabase::database(m_db->connectionName()));
    QVERIFY(q.exec(QStringLiteral("select v_value from actionvars where id=2")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

QTEST_MAIN(tst_TForm1EleDB)
#include "tst_TForm1EleDB.moc"
