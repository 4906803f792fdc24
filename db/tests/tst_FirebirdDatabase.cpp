/*
 * Tests FirebirdDatabase: how it splits a setting into host, port and path, how it chooses its
 * configuration folder, and opening a database embedded by two processes at once, over TCP, and in
 * ways that must fail. The failure test installs a handler that collects every log message into
 * capturedMessages, forwards each one to the previous handler, and is removed right after the
 * single open call. The TCP test is skipped when nothing listens on port 3050 on either loopback
 * address, and it reads the SYSDBA password from the server's password file. Each test that opens
 * a database uses its own copy in a temporary folder and closes its connection before the folder
 * goes away.
 */
#include <QtTest>

#include <QHostAddress>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>

#include "db/tests/MadeDatabase.h"
#include "shared/FirebirdDatabase.h"

namespace {

// Filled by captureMessage and cleared before each capture, so only messages from one open call
// are checked.
QStringList capturedMessages;
QtMessageHandler previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Forwarding keeps the messages in the normal test output while they are collected.
    capturedMessages << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

// Firebird's default server port.
const quint16 firebirdPort = 3050;
const char* const passwordFile = "/etc/firebird/3.0/SYSDBA.password";

bool serverListening()
{
    // Tries IPv4 loopback, then IPv6, for up to 3 seconds each, so with no server the probe costs
    // about 6 seconds.
    for (const QHostAddress& address :
         {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}) {
        QTcpSocket probe;
        probe.connectToHost(address, firebirdPort);
        if (probe.waitForConnected(3000))
            return true;
    }
    return false;
}

// Debian keeps the SYSDBA password as a shell assignment ISC_PASSWORD="...".
QString sysdbaPassword(QString* error)
{
    QFile file(QString::fromLatin1(passwordFile));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = file.fileName() + QStringLiteral(": ") + file.errorString();
        return QString();
    }
    while (!file.atEnd()) {
        // The first line starting with ISC_PASSWORD= wins; later lines are not read.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("ISC_PASSWORD=")))
            continue;
        QString value = line.mid(int(qstrlen("ISC_PASSWORD=")));
        // Strips one pair of matching quotes: "abc" or 'abc' becomes abc. Mismatched quotes, or a
        // lone quote (size 1), are kept as they are.
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    *error = file.fileName() + QStringLiteral(" holds no ISC_PASSWORD");
    return QString();
}

} // namespace

class tst_FirebirdDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The project's configuration beside the test, whatever the caller's
        // environment names.
        qunsetenv("FIREBIRD");
        // Fails the whole run early, naming the path, when the build made no database file.
        QVERIFY2(QFile::exists(QStringLiteral(ELE_FDB_PATH)), ELE_FDB_PATH);
    }

    void parseSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("path");

        // As the rows require, a leading '/' makes everything a local path, even with colons.
        // Otherwise the text before the first colon is the host, optionally with "/port" from 1 to
        // 65535; blanks are trimmed, and -1 means no port was given.
        QTest::newRow("absolute path") << "/var/lib/zarn/ele.fdb" << true << "" << -1 << "/var/lib/zarn/ele.fdb";
        QTest::newRow("absolute path with colon") << "/data/a:b/ele.fdb" << true << "" << -1 << "/data/a:b/ele.fdb";
        QTest::newRow("relative path") << "ele.fdb" << true << "" << -1 << "ele.fdb";
        QTest::newRow("host and path") << "127.0.0.1:/srv/db/ele.fdb" << true << "127.0.0.1" << -1 << "/srv/db/ele.fdb";
        QTest::newRow("host and server's windows path")
            << "127.0.0.1:c:\\firebird\\db\\ele.fdb" << true << "127.0.0.1" << -1 << "c:\\firebird\\db\\ele.fdb";
        QTest::newRow("host, port and path")
            << "dbhost/3051:/srv/ele.fdb" << true << "dbhost" << 3051 << "/srv/ele.fdb";
        QTest::newRow("bracketed ipv6 host") << "[::1]/3050:/srv/ele.fdb" << true << "[::1]" << 3050 << "/srv/ele.fdb";
        QTest::newRow("blanks around") << "  localhost:/srv/ele.fdb \t" << true << "localhost" << -1 << "/srv/ele.fdb";
        QTest::newRow("empty") << "" << false << "" << -1 << "";
        QTest::newRow("blanks only") << "   " << false << "" << -1 << "";
        QTest::newRow("host without path") << "localhost:" << false << "" << -1 << "";
        QTest::newRow("colon without host") << ":/srv/ele.fdb" << false << "" << -1 << "";
        QTest::newRow("port without host") << "/3050:x" << true << "" << -1 << "/3050:x";
        QTest::newRow("empty port") << "dbhost/:/srv/ele.fdb" << false << "" << -1 << "";
        QTest::newRow("port not a number") << "dbhost/gds_db:/srv/ele.fdb" << false << "" << -1 << "";
        QTest::newRow("port 0") << "dbhost/0:/srv/ele.fdb" << false << "" << -1 << "";
        QTest::newRow("port too large") << "dbhost/65536:/srv/ele.fdb" << false << "" << -1 << "";
        QTest::newRow("unclosed bracket") << "[::1/3050:/srv/ele.fdb" << false << "" << -1 << "";
    }
    void parseSetting()
    {
        QFETCH(QString, setting);
        QFETCH(bool, valid);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, path);

        QString error;
        const std::optional<FirebirdTarget> target = FirebirdDatabase::parseSetting(setting, &error);
        QCOMPARE(target.has_value(), valid);
        if (!valid) {
            // An error text is only required on failure; a valid setting's error is not checked.
            QVERIFY(!error.isEmpty());
            return;
        }
        QCOMPARE(target->host, host);
        QCOMPARE(target->port, port);
        QCOMPARE(target->path, path);
        // Embedded exactly when the setting names no host.
        QCOMPARE(target->isEmbedded(), host.isEmpty());
    }

    void configurationFolderFromEnvironment()
    {
        // Saved so the caller's FIREBIRD value, or its absence, is restored at the end.
        const QByteArray saved = qgetenv("FIREBIRD");
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/firebird");
        // initTestCase has unset FIREBIRD, so the folder must be the firebird folder beside the
        // test executable.
        QCOMPARE(FirebirdDatabase::configurationFolder(), beside);
        QVERIFY(QFile::exists(beside + QStringLiteral("/firebird.conf")));

        qunsetenv("FIREBIRD");
        // With FIREBIRD unset, the call sets it to that folder.
        FirebirdDatabase::useProjectConfiguration();
        QCOMPARE(QFile::decodeName(qgetenv("FIREBIRD")), beside);

        // A program started by another one keeps that one's configuration.
        qputenv("FIREBIRD", "/opt/elsewhere/firebird");
        FirebirdDatabase::useProjectConfiguration();
        QCOMPARE(qgetenv("FIREBIRD"), QByteArray("/opt/elsewhere/firebird"));

        // isNull tells "was unset" apart from "was set to empty", so each case is restored as it
        // was.
        if (saved.isNull())
            qunsetenv("FIREBIRD");
        else
            qputenv("FIREBIRD", saved);
    }

    // The test holds the file open embedded while a second process opens it
    // too, each writes a row and each sees the other's.
    void twoProcessesShareFileEmbedded()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = copyMadeDatabase(dir);
        QVERIFY(!path.isEmpty());

        const QString connection = QStringLiteral("first");
        QString error;
        QVERIFY2(FirebirdDatabase::open(connection, path, QStringLiteral("SYSDBA"), QString(), &error),
                 qPrintable(error));
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        // A prepared select keeps the snapshot of its transaction until it
        // is prepared again, so every count is a query of its own.
        auto countPort = [&db](int port) {
            QSqlQuery count(db);
            if (!count.prepare(QStringLiteral("SELECT COUNT(*) FROM SERVERS WHERE PORT = ?")))
                return -1;
            count.addBindValue(port);
            return count.exec() && count.next() ? count.value(0).toInt() : -1;
        };
        // The first process has really attached before the second comes.
        QCOMPARE(countPort(2002), 0);

        QProcess helper;
        // The helper gets the file and two ports; as the checks below show, it writes 2002 and
        // then looks for 2001.
        helper.start(QStringLiteral(FIREBIRD_SHARE_HELPER), {path, QStringLiteral("2002"), QStringLiteral("2001")});
        QVERIFY2(helper.waitForStarted(), qPrintable(helper.errorString()));
        QByteArray output;
        // Reads the helper's output until a WRITTEN line arrives or it stops running; a 60-second
        // wait without output ends the loop.
        while (!output.contains("WRITTEN\n") && helper.state() == QProcess::Running) {
            if (!helper.waitForReadyRead(60000))
                break;
            output += helper.readAllStandardOutput();
        }
        QVERIFY2(output.contains("WRITTEN\n"), helper.readAllStandardError().constData());

        // A fresh query from this process must see the helper's row.
        QCOMPARE(countPort(2002), 1);

        QSqlQuery insert(db);
        QVERIFY(insert.prepare(
            QStringLiteral("INSERT INTO SERVERS (PORT, NAME, CREATED) VALUES (?, 'test', CURRENT_TIMESTAMP)")));
        insert.addBindValue(2001);
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));

        // Closing stdin after CHECK lets the helper see end of input once it has read the command.
        helper.write("CHECK\n");
        helper.closeWriteChannel();
        QVERIFY(helper.waitForFinished(60000));
        output += helper.readAllStandardOutput();
        QVERIFY2(helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0,
                 helper.readAllStandardError().constData());
        // "SEEN 1" means the helper saw this process's row for port 2001.
        QVERIFY2(output.contains("SEEN 1\n"), output.constData());

        // Finishing the query and dropping the handle leaves this function holding nothing on the
        // connection when it is closed.
        insert.finish();
        db = QSqlDatabase();
        FirebirdDatabase::close(connection);
    }

    void serverOverTcp()
    {
        if (!serverListening())
            QSKIP("No Firebird server listens on localhost:3050; start one with "
                  "\"bash scripts/firebird-server.sh start\" (CI's test run does)");
        QString error;
        const QString password = sysdbaPassword(&error);
        QVERIFY2(!password.isEmpty(), qPrintable(error));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = copyMadeDatabase(dir);
        QVERIFY(!path.isEmpty());
        // Debian's own service runs the server as user firebird.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);

        const QString connection = QStringLiteral("server");
        // The "localhost:" prefix makes this a host setting, so the open goes through the server
        // instead of embedded.
        QVERIFY2(FirebirdDatabase::open(connection, QStringLiteral("localhost:") + path, QStringLiteral("SYSDBA"),
                                        password, &error),
                 qPrintable(error));
        {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS"
                                              " WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")));
            QVERIFY(query.next());
            // A remote protocol starting with "TCP" shows that the attachment really went over the
            // network.
            QVERIFY2(query.value(0).toString().startsWith(QLatin1String("TCP")), qPrintable(query.value(0).toString()));

            QSqlQuery insert(db);
            QVERIFY(
                insert.prepare(QStringLiteral("INSERT INTO BUS (PORT, BUSID, NAME, CREATED) VALUES (?, ?, '', ?)")));
            insert.addBindValue(2000);
            insert.addBindValue(123456789);
            // The timestamp has whole seconds, so the comparison below checks its round trip over
            // TCP without milliseconds.
            insert.addBindValue(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
            QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));

            QVERIFY(query.exec(QStringLiteral("SELECT B.CREATED, E.NAME1 FROM BUS B, EVENTS E"
                                              " WHERE B.PORT = 2000 AND E.ID = 999")));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toDateTime(), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
            QCOMPARE(query.value(1).toString(), QStringLiteral("Unknown Error"));
        }
        FirebirdDatabase::close(connection);
    }

    void failureReportsErrorButNeverPassword_data()
    {
        QTest::addColumn<QString>("setting");

        // Three kinds of failure: a missing file, an invalid setting (port above 65535), and a
        // host and port where no server answers.
        QTest::newRow("missing file") << QStringLiteral("/nonexistent-zarn-folder/ele.fdb");
        QTest::newRow("invalid setting") << QStringLiteral("dbhost/99999:/srv/ele.fdb");
        QTest::newRow("server not there") << QStringLiteral("127.0.0.1/1:/srv/ele.fdb");
    }
    void failureReportsErrorButNeverPassword()
    {
        QFETCH(QString, setting);
        const QString password = QStringLiteral("Sesam-9f3kQz");

        capturedMessages.clear();
        // Turns on debug output for the shared.db category, so debug messages are checked for the
        // password as well.
        QLoggingCategory::setFilterRules(QStringLiteral("shared.db.debug=true"));
        previousHandler = qInstallMessageHandler(captureMessage);
        QString error;
        const bool opened =
            FirebirdDatabase::open(QStringLiteral("failing"), setting, QStringLiteral("SYSDBA"), password, &error);
        // The handler and filter rules are restored before any check, so a failing check leaves
        // neither in place.
        qInstallMessageHandler(previousHandler);
        QLoggingCategory::setFilterRules(QString());

        QVERIFY(!opened);
        QVERIFY(!error.isEmpty());
        QVERIFY(!error.contains(password));
        for (const QString& message : std::as_const(capturedMessages))
            QVERIFY2(!message.contains(password), qPrintable(message));
        // After a failure the connection may or may not be registered; if it is, it must not be
        // open.
        if (QSqlDatabase::contains(QStringLiteral("failing")))
            QVERIFY(!QSqlDatabase::database(QStringLiteral("failing"), false).isOpen());
        // Closed in either case, so the name does not stay registered for the next data row.
        FirebirdDatabase::close(QStringLiteral("failing"));
    }
};

// Runs without a GUI; the moc include is needed because the Q_OBJECT class is declared in this
// .cpp.
QTEST_GUILESS_MAIN(tst_FirebirdDatabase)
#include "tst_FirebirdDatabase.moc"
