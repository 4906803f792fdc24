#include <QtTest>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

#include "shared/FirebirdDatabase.h"
#include "tests/support/FakeSmtpServer.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestDatabase.h"

namespace {

// Name of the test's own database connection: db() opens it on demand, and the destructor and the
// tests close it by this name.
const QString DbConnection = QStringLiteral("e2e");

// One single lift on KOB 1 (identifier 256) that raises the listed events
// quickly, with four entries in its public error list, the last one a change
// of input signal 5 to 2.
const char* const Scenario = R"([CAMPUS]
CYCLE=2
XFERRATE=200
EVENTS=17,146,200,13

[LIFT 1 A]
NEURONID=0100A3C4D510
FLOORS=6
ANLAGE=Lift East
EVENTRATE=%1
ERROR1=14.02 06:55:01.500 31 00000000
ERROR2=14.02 09:41:17.030 10 00050000
ERROR3=21.02 16:02:44.870 6 00080000
ERROR4=22.02 07:30:00.000 146 25000000
)";

// The real ZarnServer with the real database (a copy of ele.fdb, opened
// embedded by the server and by this test) and the stand-in kernel on a
// scenario of its own.
class DbServer
{
public:
    // Takes the port the server process was given and the path of the database copy, so the
    // settings written later can name both.
    DbServer()
    {
        port = m_server.port;
        dbPath = m_database.path();
    }
    ~DbServer()
    {
        // The server is stopped before the test's connection is closed; after cleanup() has
        // stopped it already, this is a second stop call.
        stop();
        FirebirdDatabase::close(DbConnection);
    }

    // Copied from the server process at construction; the settings' port section, the SQL keys and
    // the line clients all use it.
    quint16 port = 0;
    QString dbPath;

    QString settingsFolder() const { return m_server.settingsFolder(); }
    // Ends in a slash so file names are appended directly, as in tmpFolder() + "transfer_cfg.dat".
    QString tmpFolder() const { return settingsFolder() + QStringLiteral("/tmp/%1/").arg(port); }
    QString journalPath() const { return m_server.journalPath(); }
    QString folder(const QString& name) const { return m_server.appData() + QLatin1Char('/') + name; }

    void setup(const QStringList& defaultKeys = {}, int eventRate = 0)
    {
        // Fills the scenario's only placeholder, the lift's EVENTRATE, with eventRate and limits
        // the scan to KOB 1.
        setupScenario(defaultKeys, QString::fromLatin1(Scenario).arg(eventRate), 1);
    }
    // Another scenario, whose controllers lie on the KOBs up to maxKob.
    void setupScenario(const QStringList& defaultKeys, const QString& scenario, int maxKob)
    {
        // defaultKeys are joined after the fixed keys and before the [PORT_n] header, so they land
        // in [DEFAULT]; placed after the header they would belong to the port section.
        write(settingsFolder() + QStringLiteral("/ZarnServer.ini"),
              QStringList{QStringLiteral("[DEFAULT]"), QStringLiteral("DB=") + dbPath,
                          QStringLiteral("FORCE_KERNEL_UDP_DEBUG=0"), QStringLiteral("STARTOPC=0"),
                          QStringLiteral("OPT_SCANMAXKOB=%1").arg(maxKob), QStringLiteral("OPT_SCANREPEAT=1")} +
                  defaultKeys + QStringList{QStringLiteral("[PORT_%1]").arg(port), QStringLiteral("COMPORT=0")});
        // Split on LF; write() then ends every line with CR LF.
        write(settingsFolder() + QStringLiteral("/scenario.ini"), scenario.split(QLatin1Char('\n')));
        write(settingsFolder() + QStringLiteral("/buscore.ini"),
              {QStringLiteral("[SIMULATION]"), QStringLiteral("SCENARIO=scenario.ini"), QStringLiteral("SPEED=20"),
               QStringLiteral("SEED=7"), QStringLiteral("JOURNAL=") + journalPath()});
    }

    // The database as this test sees it (opened on first use).
    QSqlDatabase db()
    {
        // Reopens when the connection is missing or closed, the state after a test closed it
        // before starting the server; an open failure only warns, and the handle returned then
        // stays closed, so the queries on it fail.
        if (!QSqlDatabase::contains(DbConnection) || !QSqlDatabase::database(DbConnection, false).isOpen()) {
            QString error;
            if (!FirebirdDatabase::open(DbConnection, dbPath, QStringLiteral("SYSDBA"), QString(), &error))
                qWarning() << "cannot open the test database:" << error;
        }
        return QSqlDatabase::database(DbConnection, false);
    }
    QVariant value(const QString& sql, const QVariantList& values = {})
    {
        // Values are bound in list order to the ? marks of the statement.
        QSqlQuery q(db());
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec()) {
            qWarning() << sql << q.lastError().text();
            return {};
        }
        // Column 0 of the first row; an invalid QVariant when the query fails or yields no row.
        return q.next() ? q.value(0) : QVariant();
    }
    // An invalid QVariant converts to 0, so a failed query or an empty result reads as a count of
    // 0.
    int count(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toInt(); }
    // Same binding as value(), reporting only whether the statement ran.
    bool exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec()) {
            qWarning() << sql << q.lastError().text();
            return false;
        }
        return true;
    }

    // False when the server does not listen within 60 s; program lets a test start a copy from
    // another folder.
    bool start(const QString& program = QStringLiteral(ZARNSERVER_BIN))
    {
        m_server.start({m_server.portSection()}, program);
        return m_server.waitListening(60000);
    }
    // With its database open the server is given longer to end than the fixture gives.
    void stop() { m_server.stop(10000); }
    QByteArray output() const { return m_server.output(); }
    // Decodes the whole output with the local 8-bit codec and finds text anywhere in it.
    bool logged(const QString& text) const { return QString::fromLocal8Bit(output()).contains(text); }
    QString journal() const { return m_server.journal(); }

private:
    // Joins the lines with CR LF, encodes them as Latin-1 and adds a final CR LF; if the file
    // cannot be opened nothing is written and no error is reported.
    static void write(const QString& path, const QStringList& lines)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }

    // Constructed before m_database; the destructor body stops the server before either member is
    // destroyed.
    ServerProcess m_server;
    TestDatabase m_database;
};

// Copies files and subfolders recursively and returns false at the first failure; QFile::copy does
// not overwrite an existing target, so the target is expected to be fresh.
bool copyFolder(const QString& from, const QString& to)
{
    QDir source(from);
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !copyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

// Upper-case hex without separators, the form in which journal lines and FILE answers carry bytes:
// bytes 51 01 give "5101".
QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// A controller file of one block: the 24-byte header and its data.
QByteArray controllerFile(quint16 kind, const QByteArray& data)
{
    QByteArray header(24, '\0');
    // The length counts header and data: 600 data bytes give 624 = 0x270, stored low byte first in
    // bytes 4 to 7 as 70 02 00 00.
    const quint32 length = quint32(24 + data.size());
    header[2] = char(0x01);
    header[3] = char(0xA5);
    for (int i = 0; i < 4; ++i)
        header[4 + i] = char(length >> (8 * i));
    // The kind goes low byte first into bytes 12 and 13: 0x1003 gives 03 10; in decimal it is
    // 4099, the number fileTransfer sends.
    header[12] = char(kind & 0xFF);
    header[13] = char(kind >> 8);
    return header + data;
}

} // namespace

// The real ZarnServer with the database module, the error-file scan, the event
// mails and the controller file transfer, on the stand-in kernel.
class tst_ServerDatabaseE2E : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this after every test function, also after a failed one, so each test starts
    // without a running server.
    void cleanup();

    void eventsAreStoredReportedAndMailed();
    void setVarAndSchedules();
    void deadMailServerStallsNothing();
    void updateScriptRunsOnce();
    void failingUpdateScriptIsLogged();
    void fetchErrors();
    void fileTransfer();
    void configurationAndBusy();
    void escalatorRegisters();
    void escalatorRemoteOff();

private:
    // Created by each test and released in cleanup(); a member rather than a local so cleanup()
    // can print the output of a failed test.
    std::unique_ptr<DbServer> m_server;
};

void tst_ServerDatabaseE2E::cleanup()
{
    if (m_server) {
        m_server->stop();
        if (QTest::currentTestFailed())
            qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(m_server->output());
    }
    m_server.reset();
}

void tst_ServerDatabaseE2E::eventsAreStoredReportedAndMailed()
{
    FakeSmtpServer smtp;
    m_server = std::make_unique<DbServer>();
    // With event rate 720 the lift raises its listed events; mails are asked for events 17 and 13
    // only.
    m_server->setup({QStringLiteral("SMTP_ENABLED=1"), QStringLiteral("SMTP_SERVER=") + smtp.address(),
                     QStringLiteral("SMTP_MAILFROM=zarn@example.org"), QStringLiteral("SMTP_MAILTO=ops@example.org"),
                     QStringLiteral("SMTP_ERRORNUMBERS=17,13")},
                    720);
    // event 13 is ignored; the lift's four input signals have variables
    QVERIFY(m_server->exec(QStringLiteral("update events set ignore=1 where id=13")));
    // Ids follow 1048576 + signal * 65536 + 256: signals 0 to 3 give 1048832, 1114368, 1179904 and
    // 1245440, all inside the range the check below scans, each starting at value 9.
    for (int signal = 0; signal < 4; ++signal)
        QVERIFY(m_server->exec(
            QStringLiteral("update or insert into actionvars (id, name, v_value) values (?, 'in', 9) matching (id)"),
            {1048576 + signal * 65536 + 256}));
    // Closed before the server starts; db() reopens it for the checks.
    FirebirdDatabase::close(DbConnection);
    QVERIFY(m_server->start());

    LineClient client;
    QVERIFY(client.connectTo(m_server->port));
    client.send("CAMPUS START_RECV_BRIEF\r\n");
    // The brief line with the scenario's NEURONID and 256 shows the scan found the lift.
    QTRY_VERIFY_WITH_TIMEOUT(!client.starting(QStringLiteral("CAMPUS BRIEF 0100A3C4D510 256 ")).isEmpty(), 60000);

    const QString where = QStringLiteral(" from eventlist where port=? and busid=0 and lli=256");
    const QVariantList key{m_server->port};
    // All three must be stored; the scenario's event 200 is looked for as a row of event 999 whose
    // info ends in " 200".
    QTRY_VERIFY_WITH_TIMEOUT(
        m_server->count(QStringLiteral("select count(*)") + where + QStringLiteral(" and event_id=17"), key) > 0 &&
            m_server->count(QStringLiteral("select count(*)") + where +
                                QStringLiteral(" and event_id=999 and info like '% 200'"),
                            key) > 0 &&
            m_server->count(QStringLiteral("select count(*)") + where + QStringLiteral(" and event_id=146"), key) > 0,
        90000);
    // stored events are reported to the campus clients
    // (the report follows the row, so the row may be seen before the line arrives)
    QTRY_VERIFY(std::any_of(client.lines.cbegin(), client.lines.cend(), [](const QString& l) {
        // Matched by prefix and by " 17 " anywhere in the line.
        return l.startsWith(QStringLiteral("CAMPUS EVENT 0100A3C4D510 256 ")) && l.contains(QStringLiteral(" 17 "));
    }));
    // the ignored event leaves no row and sends no mail
    QCOMPARE(m_server->count(QStringLiteral("select count(*)") + where + QStringLiteral(" and event_id=13"), key), 0);
    // event 146 set one of the signal variables from its 9
    QTRY_VERIFY(
        m_server->count(QStringLiteral("select count(*) from actionvars where id>=1048576 and id<1048576+4*65536 "
                                       "and v_value<>9 and ts_last is not null")) > 0);
    // the rows of the server, its bus and the lift
    QCOMPARE(m_server->count(QStringLiteral("select count(*) from servers where port=?"), key), 1);
    QCOMPARE(m_server->count(QStringLiteral("select count(*) from bus where port=? and busid=0"), key), 1);
    // Compared with NEURONID of the scenario's lift section.
    QCOMPARE(m_server->value(QStringLiteral("select neuronid from lift where port=? and busid=0 and lli=256"), key)
                 .toString(),
             QStringLiteral("0100A3C4D510"));

    // event 17 is mailed
    QTRY_VERIFY_WITH_TIMEOUT(!smtp.mails.isEmpty(), 30000);
    QVERIFY(smtp.commandSeen("RCPT TO:<ops@example.org>"));
    QVERIFY(smtp.mails.first().contains(" Event occured: 17/Relevelling fault\r\n"));
    // The subject line is matched raw above; the body is searched only after quoted-printable
    // decoding.
    const QByteArray body = FakeSmtpServer::decodeQuotedPrintable(smtp.mails.first());
    QVERIFY2(body.contains("(KOB=1, VKT=A)\r\nEvent: 17/Relevelling fault\r\nDate: "), body.constData());
    QVERIFY(m_server->logged(QStringLiteral("Try to send email to ops@example.org[")));
    // Event 13 is on the mail list, so only its ignore flag can keep it out of every mail.
    for (const QByteArray& mail : std::as_const(smtp.mails))
        QVERIFY(!mail.contains("Event occured: 13/"));
}

void tst_ServerDatabaseE2E::setVarAndSchedules()
{
    m_server = std::make_unique<DbServer>();
    m_server->setup({QStringLiteral("SCHED_RES=1")});
    // A daily schedule parks lift 256 at floor 3; its parameters hold a blank.
    QVERIFY(
        m_server->exec(QStringLiteral("insert into sched (id, name, isactiv, schedtyp, act_id, param, lli_list, "
                                      "exe_day, exe_time) values (1, 'park', 1, 2, 9, '3, 4', '256', 127, '00:00')")));
    FirebirdDatabase::close(DbConnection);
    QVERIFY(m_server->start());

    // 337,18,FM,1,P0,4,16 for lift A: controller bit 1, function 1, floor 3
    QByteArray message(18, '\0');
    // Message number 337 goes low byte first, 0x51 0x01, so the expected buffer begins with 5101.
    message[0] = char(337 & 0xFF);
    message[1] = char(337 >> 8);
    message[6] = 1;
    message[7] = 1;
    message[8] = 3;
    message[9] = 4;
    message[10] = 16;
    const QString park =
        QStringLiteral("knl_SendZarnMessage lli=256 mode=0 buffer=") + hex(message) + QStringLiteral(" length=18");
    // The journal line must carry the whole 18-byte buffer in upper-case hex with its length.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->journal().contains(park), 60000);
    QTRY_VERIFY(m_server->value(QStringLiteral("select ts_last from sched where id=1")).toDateTime().isValid());
    // No message may go to lli 4, the second number of the schedule's parameters.
    QCOMPARE(int(m_server->journal().count(QStringLiteral("knl_SendZarnMessage lli=4 "))), 0);

    LineClient client;
    QVERIFY(client.connectTo(m_server->port));
    client.send("CAMPUS START_RECV_BRIEF\r\n");
    // Variable 2 is reported with value 0 once the client subscribes.
    QTRY_VERIFY(client.lines.contains(QStringLiteral("CAMPUS VAR 2 0")));
    // a variable that does not exist changes nothing and is not reported; words that are no numbers run no SQL
    client.send("CAMPUS SETVAR 424242 1\r\nCAMPUS SETVAR 2' 1\r\nCAMPUS SETVAR 2 1\r\n");
    QTRY_COMPARE(client.count(QStringLiteral("CAMPUS VAR 2 1")), 1);
    QCOMPARE(int(client.starting(QStringLiteral("CAMPUS VAR 424242")).size()), 0);
    QCOMPARE(m_server->count(QStringLiteral("select count(*) from actionvars where id=424242")), 0);
    // Read back as a number: the SETVAR stored 1.
    QCOMPARE(m_server->count(QStringLiteral("select v_value from actionvars where id=2")), 1);
    QVERIFY(m_server->value(QStringLiteral("select ts_last from actionvars where id=2")).toDateTime().isValid());
}

void tst_ServerDatabaseE2E::deadMailServerStallsNothing()
{
    FakeSmtpServer dead(true);
    m_server = std::make_unique<DbServer>();
    m_server->setup({QStringLiteral("SMTP_ENABLED=1"), QStringLiteral("SMTP_SERVER=") + dead.address(),
                     QStringLiteral("SMTP_MAILTO=ops@example.org"), QStringLiteral("SMTP_ERRORNUMBERS=17,146,999")},
                    720);
    QVERIFY(m_server->start());
    LineClient client;
    QVERIFY(client.connectTo(m_server->port));
    client.send("CAMPUS START_RECV_BRIEF\r\n");
    // Waits until the server has opened a connection to the mail server for one of the listed
    // events.
    QTRY_VERIFY_WITH_TIMEOUT(dead.connections > 0, 90000);
    // while the mail hangs, the server answers and the bus goes on
    const int events = int(client.starting(QStringLiteral("CAMPUS EVENT")).size());
    client.send("CAMPUS SETVAR 2 1\r\n");
    // A SETVAR is answered while the mail hangs.
    QTRY_COMPARE(client.count(QStringLiteral("CAMPUS VAR 2 1")), 1);
    QTRY_VERIFY_WITH_TIMEOUT(client.starting(QStringLiteral("CAMPUS EVENT")).size() > events + 1, 60000);
    QVERIFY(dead.connections >= 1);
}

void tst_ServerDatabaseE2E::updateScriptRunsOnce()
{
    m_server = std::make_unique<DbServer>();
    m_server->setup();
    // The script lies in the program folder: run a copy of the program from a folder of its own.
    const QString programFolder = m_server->folder(QStringLiteral("prog"));
    QVERIFY(QDir().mkpath(programFolder));
    const QString binFolder = QFileInfo(QStringLiteral(ZARNSERVER_BIN)).absolutePath();
    // The copy needs the kernel library beside it, here as a link, and its own copy of the
    // firebird folder.
    QVERIFY(QFile::copy(QStringLiteral(ZARNSERVER_BIN), programFolder + QStringLiteral("/ZarnServer")));
    QVERIFY(
        QFile::link(binFolder + QStringLiteral("/libbuscore.so"), programFolder + QStringLiteral("/libbuscore.so")));
    QVERIFY(copyFolder(binFolder + QStringLiteral("/firebird"), programFolder + QStringLiteral("/firebird")));
    const QString script = programFolder + QStringLiteral("/dbupdate.sql");
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // An upgrade that adds event class 91 and commits; success shows as the script removed, both
    // log lines and the new row.
    file.write("/* e2e upgrade */\r\nINSERT INTO EVENTCLASS (ID, NAME, NAME1) VALUES (91, 'Neu', 'New');\r\n"
               "COMMIT;\r\n");
    file.close();
    QVERIFY(m_server->start(programFolder + QStringLiteral("/ZarnServer")));
    QVERIFY(!QFile::exists(script));
    QVERIFY(m_server->logged(QStringLiteral("Upgrade DB from ") + script));
    QVERIFY(m_server->logged(QStringLiteral("Upgrade DB finished")));
    QCOMPARE(m_server->value(QStringLiteral("select name1 from eventclass where id=91")).toString(),
             QStringLiteral("New"));
}

void tst_ServerDatabaseE2E::failingUpdateScriptIsLogged()
{
    m_server = std::make_unique<DbServer>();
    m_server->setup();
    const QString programFolder = m_server->folder(QStringLiteral("prog"));
    QVERIFY(QDir().mkpath(programFolder));
    const QString binFolder = QFileInfo(QStringLiteral(ZARNSERVER_BIN)).absolutePath();
    QVERIFY(QFile::copy(QStringLiteral(ZARNSERVER_BIN), programFolder + QStringLiteral("/ZarnServer")));
    QVERIFY(
        QFile::link(binFolder + QStringLiteral("/libbuscore.so"), programFolder + QStringLiteral("/libbuscore.so")));
    QVERIFY(copyFolder(binFolder + QStringLiteral("/firebird"), programFolder + QStringLiteral("/firebird")));
    const QString script = programFolder + QStringLiteral("/dbupdate.sql");
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The INSERT comes first and has no COMMIT; the ALTER names a table that does not exist.
    file.write(
        "INSERT INTO EVENTCLASS (ID, NAME) VALUES (92, 'x');\r\nALTER TABLE NO_SUCH_TABLE\r\n ADD X INTEGER;\r\n");
    file.close();
    QVERIFY(m_server->start(programFolder + QStringLiteral("/ZarnServer")));
    // The log names the failing statement with an error code.
    QVERIFY(m_server->logged(QStringLiteral("ALTER TABLE NO_SUCH_TABLE ==>Code:-")));
    QVERIFY(!m_server->logged(QStringLiteral("Upgrade DB finished")));
    // After the failure the script stays in place and the row of the INSERT is absent.
    QVERIFY(QFile::exists(script));
    QCOMPARE(m_server->count(QStringLiteral("select count(*) from eventclass where id=92")), 0);
    // the server runs on with its database
    QCOMPARE(m_server->count(QStringLiteral("select count(*) from servers where port=?"), {m_server->port}), 1);
}

void tst_ServerDatabaseE2E::fetchErrors()
{
    m_server = std::make_unique<DbServer>();
    m_server->setup();
    // 1048576 + 5 * 65536 + 256 = 1376512, the variable of input signal 5, which the scenario's
    // fourth error entry changes to 2.
    const int signal5 = 1048576 + 5 * 65536 + 256;
    QVERIFY(
        m_server->exec(QStringLiteral("insert into actionvars (id, name, v_value) values (?, 'in 5', 0)"), {signal5}));
    FirebirdDatabase::close(DbConnection);
    QVERIFY(m_server->start());
    LineClient client;
    QVERIFY(client.connectTo(m_server->port));
    client.send("CAMPUS START_RECV_BRIEF\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(!client.starting(QStringLiteral("CAMPUS BRIEF 0100A3C4D510 256 ")).isEmpty(), 60000);
    const QString signalSet = QStringLiteral("CAMPUS VAR %1 2").arg(signal5);
    // No report of value 2 exists before the fetch, so the one counted later comes from it.
    QCOMPARE(client.count(signalSet), 0);

    // Fetch for lift 256 alone; the journal shows job 2 started for it.
    client.send("256 FETCHERRORS\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(client.count(QStringLiteral("CAMPUS FETCHERRORS DONE")), 1, 60000);
    QVERIFY(m_server->journal().contains(QStringLiteral("knl_StartZarnJob reserved=0 lli=256 jobNumber=2 ")));
    const QString entries = QStringLiteral("select count(*) from eventlist where port=? and lli=256 and event_id in "
                                           "(31, 10, 6)");
    // Error codes 31, 10 and 6 of the first three entries give three rows.
    QCOMPARE(m_server->count(entries, {m_server->port}), 3);
    QCOMPARE(m_server->count(QStringLiteral("select etage from eventlist where port=? and lli=256 and event_id=10"),
                             {m_server->port}),
             5);
    // the signal entry set its variable, reported before the end of the scan
    QCOMPARE(client.count(signalSet), 1);
    const QString signalValue = QStringLiteral("select v_value from actionvars where id=?");
    QCOMPARE(m_server->count(signalValue, {signal5}), 2);

    // the whole campus, read again: nothing is stored twice, but the signal is
    // set and reported again, though the variable changed meanwhile
    QVERIFY(m_server->exec(QStringLiteral("update actionvars set v_value=0 where id=?"), {signal5}));
    client.send("CAMPUS FETCHERRORS\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(client.count(QStringLiteral("CAMPUS FETCHERRORS DONE")), 2, 60000);
    // Still three rows and one row of 146 after the whole-campus scan: no entry is stored again.
    QCOMPARE(m_server->count(entries, {m_server->port}), 3);
    QCOMPARE(m_server->count(QStringLiteral("select count(*) from eventlist where port=? and lli=256 and "
                                            "event_id=146"),
                             {m_server->port}),
             1);
    QCOMPARE(client.count(signalSet), 2);
    QCOMPARE(m_server->count(signalValue, {signal5}), 2);
    // The fetched error list stays in the port's tmp folder under this name.
    QVERIFY(QFile::exists(m_server->tmpFolder() + QStringLiteral("errpub0100.dat")));
}

void tst_ServerDatabaseE2E::fileTransfer()
{
    m_server = std::make_unique<DbServer>();
    m_server->setup();
    QVERIFY(m_server->start());
    LineClient client;
    QVERIFY(client.connectTo(m_server->port));

    // an update file goes up and comes back down unchanged
    const QByteArray update = controllerFile(0x1003, QByteArray(600, 'u'));
    client.send("256 FILEPUT 4099 0 0 " + update.toHex() + "\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(client.count(QStringLiteral("FILESTATUS UPLOADDONE")), 1, 30000);
    QVERIFY(!client.starting(QStringLiteral("FILESTATUS PROGRESS ")).isEmpty());
    // $1003 names the same kind in hex; the answer names it 4099 and carries the file as
    // upper-case hex.
    client.send("256 FILEGET $1003 0 0\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(client.count(QStringLiteral("256 FILE 4099 0 0 ") + hex(update)), 1, 30000);

    // a requester that leaves in the middle of its transfer crashes nothing
    {
        LineClient leaving;
        QVERIFY(leaving.connectTo(m_server->port));
        leaving.send("256 FILEGET VKTCFG\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(!leaving.starting(QStringLiteral("FILESTATUS PROGRESS ")).isEmpty(), 30000);
    }
    // its transfer ends as usual, and the next one starts
    QTRY_VERIFY_WITH_TIMEOUT(m_server->logged(QStringLiteral("Filetransfer sucess: ") + m_server->tmpFolder() +
                                              QStringLiteral("transfer_cfg.dat")),
                             30000);
    client.send("256 FILEGET 4103 0 0\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(!client.starting(QStringLiteral("256 FILE 4103 0 0 ")).isEmpty(), 30000);
}

void tst_ServerDatabaseE2E::configurationAndBusy()
{
    m_server = std::make_unique<DbServer>();
    m_server->setup();
    QVERIFY(m_server->start());
    LineClient first, second;
    QVERIFY(first.connectTo(m_server->port));
    QVERIFY(second.connectTo(m_server->port));

    // While the first client's configuration transfer runs, the second client's request is
    // answered BUSY.
    first.send("256 FILEGET VKTCFG\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(!first.starting(QStringLiteral("FILESTATUS PROGRESS ")).isEmpty(), 30000);
    second.send("256 FILEGET 4098 0 0\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(second.count(QStringLiteral("FILESTATUS BUSY")), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!first.starting(QStringLiteral("256 FILE VKTCFG ")).isEmpty(), 30000);
    const QString line = first.starting(QStringLiteral("256 FILE VKTCFG ")).first();
    // "256 FILE VKTCFG " has 16 characters, so mid(16) leaves the hex of the file.
    const QByteArray config = QByteArray::fromHex(line.mid(16).toLatin1());
    QCOMPARE(config.size(), 4892);
    // Only the final file of the transfer is left in the tmp folder.
    const QStringList left = QDir(m_server->tmpFolder()).entryList({QStringLiteral("transfer_cfg*")}, QDir::Files);
    QCOMPARE(left, QStringList{QStringLiteral("transfer_cfg.dat")});

    // the configuration goes back up in its two parts
    first.send("256 FILEPUT VKTCFG " + config.toHex() + "\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(first.count(QStringLiteral("FILESTATUS UPLOADDONE")), 1, 30000);
    const QString journal = m_server->journal();
    // The upload reaches the kernel as two job 20 calls whose payloads differ in their first byte.
    QVERIFY(journal.contains(QStringLiteral("jobNumber=20 mode=0 payload=001000000000")));
    QVERIFY(journal.contains(QStringLiteral("jobNumber=20 mode=0 payload=011000000000")));
    // one byte short: refused
    first.send("256 FILEPUT VKTCFG " + config.left(4891).toHex() + "\r\n");
    QTRY_COMPARE(first.count(QStringLiteral("FILESTATUS BUSY")), 1);
}

// The escalator error list asks action item 24 of the database for registers:
// an escalator of generic type 1 that stands in failure 4 (step sag, E-40:
// register 40005 bit 0) answers with its error bits and its operating data.
void tst_ServerDatabaseE2E::escalatorRegisters()
{
    m_server = std::make_unique<DbServer>();
    // Escalator section 4 with KOBs scanned up to 4; the escalator answers as 1024.
    m_server->setupScenario({}, QStringLiteral("[CAMPUS]\nCYCLE=2\n[ESCALATOR 4]\nGENERICTYP=1\nFAILURE=4\n"), 4);
    QVERIFY(m_server->start());
    LineClient client;
    QVERIFY(client.connectTo(m_server->port));
    // Subscribes to the escalator's monitor lines; IO lines carry its register bytes.
    client.send("1024 MON ESCALATOR START\r\n");
    const QString io = QStringLiteral("1024 MON ESCALATOR IO ");
    // Polled once the scan found it; its register bytes are zero before anyone asks.
    QTRY_VERIFY_WITH_TIMEOUT(!client.starting(io).isEmpty(), 60000);
    // The scenario's FAILURE is reported once as a stop in failure.
    QCOMPARE(client.count(QStringLiteral("1024 MON ESCALATOR FAIL STOP")), 1);

    // The six requests of the error list, then the operating data, whose empty
    // first parameter leaves a zero byte in front of the register.
    client.send("DOACTION 24 $9C,$41,$9C,$42,$9C,$43 1024\r\n"
                "DOACTION 24 $9C,$44,$9C,$45,$9C,$46 1024\r\n"
                "DOACTION 24 $9C,$47,$9C,$48,$9C,$49 1024\r\n"
                "DOACTION 24 $9C,$4A,$9C,$4B,$9C,$4C 1024\r\n"
                "DOACTION 24 $9C,$4D,$9C,$4E,$9C,$4F 1024\r\n"
                "DOACTION 24 $9C,$50,$9C,$51,$9C,$52 1024\r\n"
                "DOACTION 24 ,$9C,$55 1024\r\n");
    // Eight IO lines: the poll before any request, one for each request of the error list, and the
    // operating data.
    const QStringList expected{io + QStringLiteral("01F70000000000000000000000000000"),
                               io + QStringLiteral("01F79C4100009C4200009C4300000000"),
                               io + QStringLiteral("01F79C4400009C4500019C4600000000"),
                               io + QStringLiteral("01F79C4700009C4800009C4900000000"),
                               io + QStringLiteral("01F79C4A00009C4B00009C4C00000000"),
                               io + QStringLiteral("01F79C4D00009C4E00009C4F00000000"),
                               io + QStringLiteral("01F79C5000009C5100009C5200000000"),
                               io + QStringLiteral("01F79C55040000000000000000000000")};
    // Waits until all eight arrived, then compares them in order.
    QTRY_COMPARE_WITH_TIMEOUT(client.starting(io).size(), expected.size(), 30000);
    QCOMPARE(client.starting(io), expected);
    // The operating-data request reaches the kernel as a 12-byte message.
    QVERIFY(m_server->journal().contains(
        QStringLiteral("knl_SendZarnMessage lli=1024 mode=0 buffer=540100000000009C55000000 length=12")));
}

// The demo's escalator menu sends action items 1 and 2 of the database (remote
// off on and off) with the escalator's id: the escalator stops, and runs again.
void tst_ServerDatabaseE2E::escalatorRemoteOff()
{
    m_server = std::make_unique<DbServer>();
    // DIRECTION=UP, so the running escalator is reported as OK DRIVE UP.
    m_server->setupScenario({}, QStringLiteral("[CAMPUS]\nCYCLE=2\n[ESCALATOR 4]\nGENERICTYP=1\nDIRECTION=UP\n"), 4);
    QVERIFY(m_server->start());
    LineClient client;
    QVERIFY(client.connectTo(m_server->port));
    client.send("1024 MON ESCALATOR START\r\n");
    const QString running = QStringLiteral("1024 MON ESCALATOR OK DRIVE UP");
    QTRY_COMPARE_WITH_TIMEOUT(client.count(running), 1, 60000);
    // Action 1 with parameter 0 on 1024 stops it; the kernel receives an 18-byte message beginning
    // with 5101.
    client.send("DOACTION 1 0 1024\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(client.count(QStringLiteral("1024 MON ESCALATOR OK STOP")), 1, 30000);
    QVERIFY(m_server->journal().contains(
        QStringLiteral("knl_SendZarnMessage lli=1024 mode=0 buffer=510100000000010701000000000000000000 length=18")));
    client.send("DOACTION 2 0 1024\r\n");
    // A second OK DRIVE UP line shows it runs again after action 2.
    QTRY_COMPARE_WITH_TIMEOUT(client.count(running), 2, 30000);
}

// Runs the tests under a QCoreApplication, so no display is needed; the moc include below is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_ServerDatabaseE2E)
#include "tst_ServerDatabaseE2E.moc"
