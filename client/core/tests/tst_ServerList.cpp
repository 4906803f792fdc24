// The server list of Skyvane.ini and the start of a local server, with small
// stand-in scripts that write down the arguments they were started with.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "client/core/SkyvaneSettings.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/connection/ServerList.h"

using namespace client;

// Tests the readers of the SERVERLIST section, the start of a server command before connecting,
// and TMonitorModul's choice of whether to start one. The settings file is written anew by each
// test that needs it.
class tst_ServerList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void readServerList();
    void readServerListWithoutFile();
    void findServerByName();
    void findServerName();
    void startServerBefore_data();
    void startServerBefore();
    void startRefusesPortThatIsNoNumber_data();
    void startRefusesPortThatIsNoNumber();
    void emptyCommandStartsNothing();
    void demoPortDefaultsTo3000();
    void linkStartsLocalServerOnlyForLoopbackAddress();

private:
    void writeSettings(const QByteArray& text);
    QString makeScript(const QString& name);
    QString argumentsFile(const QString& script) const { return script + ".args"; }
    QStringList startedWith(const QString& script) const;

    // COMMON_APPDATA is pointed at this folder before any settings are touched.
    QTemporaryDir m_appData;
    QTemporaryDir m_scripts;
    QString m_serverScript;
    QString m_demoScript;
};

void tst_ServerList::initTestCase()
{
    QVERIFY(m_appData.isValid());
    qputenv("COMMON_APPDATA", m_appData.path().toLocal8Bit());
    // The folder name holds a space, so the quoted script paths in STARTBEFORE must survive the
    // split of the command.
    QVERIFY(QDir().mkpath(m_scripts.filePath("stand in")));
    m_serverScript = makeScript("server.sh");
    m_demoScript = makeScript("demo.sh");
}

// Removing the argument files, logs and settings before each test keeps one test's start from
// satisfying the next test's wait for the file.
void tst_ServerList::init()
{
    for (const QString& script : {m_serverScript, m_demoScript}) {
        QFile::remove(argumentsFile(script));
        QFile::remove(script + ".log");
    }
    QFile::remove(SkyvaneSettings::path());
}

void tst_ServerList::writeSettings(const QByteArray& text)
{
    QVERIFY(QDir().mkpath(SkyvaneSettings::folder()));
    QFile file(SkyvaneSettings::path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QString tst_ServerList::makeScript(const QString& name)
{
    // Writes one argument per line, then moves the file into place, so a reader
    // never sees half of it; the log collects every start.
    const QString path = m_scripts.filePath("stand in/" + name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
               "cat \"$0.args.tmp\" >> \"$0.log\"\n"
               "mv \"$0.args.tmp\" \"$0.args\"\n");
    // The owner execute bit lets the command start the script directly through its shebang line.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A missing argument file returns a marker list, so a failed compare shows that nothing started.
QStringList tst_ServerList::startedWith(const QString& script) const
{
    QFile file(argumentsFile(script));
    if (!file.open(QIODevice::ReadOnly))
        return {"<not started>"};
    // Empty lines are skipped, so an empty argument would not show up here.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

void tst_ServerList::readServerList()
{
    writeSettings("[SERVERLIST]\r\n"
                  "HOST1=10.0.0.1\r\nPORT1=2001\r\nNAME1=Hall\r\n"
                  "HOST3=10.0.0.3\r\nPORT3=2003/M\r\nNAME3=Remote\r\n"
                  "HOST4=10.0.0.4\r\nPORT4=-\r\nNAME4=No port\r\n"
                  "HOST5=\r\nPORT5=\r\n"
                  "HOST41=10.0.0.41\r\nPORT41=2041\r\n");
    QStringList hosts{"stale"}, ports, names;
    // hosts starts with a stale entry, and the check shows the result replaces it rather than
    // appending. Three entries come back, and the third is empty in all three lists.
    QCOMPARE(ReadServerList(&hosts, &ports, &names), 3);
    QCOMPARE(hosts, QStringList({"10.0.0.1", "10.0.0.3", ""}));
    QCOMPARE(ports, QStringList({"2001", "2003/M", ""}));
    QCOMPARE(names, QStringList({"Hall", "Remote", ""}));
    // Every list may be left out.
    QCOMPARE(ReadServerList(nullptr, &ports, nullptr), 3);
}

void tst_ServerList::readServerListWithoutFile()
{
    QStringList hosts{"stale"};
    // With no settings file the count is 0 and the given list is emptied.
    QCOMPARE(ReadServerList(&hosts, nullptr, nullptr), 0);
    QVERIFY(hosts.isEmpty());
}

void tst_ServerList::findServerByName()
{
    writeSettings("[SERVERLIST]\r\nHOST1=10.0.0.1\r\nPORT1=2001\r\nNAME1=LAB\r\n"
                  "HOST2=10.0.0.2\r\nPORT2=2002/M\r\nNAME2=lab\r\n");
    QString host = "h", port = "p";
    // Two names differ only in case. Looking up "lab" returns the entry named LAB, so the match
    // ignores case and the first entry wins.
    QVERIFY(FindServerByName("lab", host, port));
    QCOMPARE(host, QString("10.0.0.1"));
    QCOMPARE(port, QString("2001"));
    QVERIFY(!FindServerByName("office", host, port));
    // A failed lookup leaves host and port as they were.
    QCOMPARE(host, QString("10.0.0.1"));
}

void tst_ServerList::findServerName()
{
    writeSettings("[SERVERLIST]\r\nHOST1=Alpha\r\nPORT1=2001/M\r\nNAME1=Remote\r\n");
    // Unlike the name lookup, the host must match in case and the port must match exactly, "/M"
    // included.
    QCOMPARE(FindServerName("Alpha", "2001/M"), QString("Remote"));
    QCOMPARE(FindServerName("alpha", "2001/M"), QString());
    QCOMPARE(FindServerName("Alpha", "2001"), QString());
}

void tst_ServerList::startServerBefore_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QStringList>("arguments");
    // The quoted script path and the quoted "two words" each stay one argument, and PORT_ plus the
    // port is appended last.
    QTest::newRow("server") << "2001" << false << QStringList({"--flag", "two words", "PORT_2001"});
    // 4100 equals the DEMOSERVER PORT, so the demo command runs; the spaces around its quoted path
    // are ignored.
    QTest::newRow("demo port") << "4100" << true << QStringList({"PORT_4100"});
}

void tst_ServerList::startServerBefore()
{
    QFETCH(QString, port);
    QFETCH(bool, demo);
    QFETCH(QStringList, arguments);
    writeSettings("[DEMOSERVER]\r\nPORT=4100\r\nSTARTBEFORE=  \"" + m_demoScript.toUtf8() +
                  "\"  \r\n"
                  "[SERVER]\r\nSTARTBEFORE=\"" +
                  m_serverScript.toUtf8() + "\" --flag \"two words\"\r\n");
    QVERIFY(StartServerBefore(port));
    const QString started = demo ? m_demoScript : m_serverScript;
    QTRY_VERIFY(QFile::exists(argumentsFile(started)));
    QCOMPARE(startedWith(started), arguments);
    // Only the one chosen script may have started.
    QVERIFY(!QFile::exists(argumentsFile(demo ? m_serverScript : m_demoScript)));
}

void tst_ServerList::startRefusesPortThatIsNoNumber_data()
{
    QTest::addColumn<QString>("port");
    QTest::newRow("command") << "2001;touch x";
    QTest::newRow("argument") << "2001 --other";
    QTest::newRow("empty") << "";
    // 70000 is larger than any TCP port, 65535.
    QTest::newRow("too large") << "70000";
    // Not a number selects the demo server when the demo port is 3000.
    QTest::newRow("word") << "abc";
}

void tst_ServerList::startRefusesPortThatIsNoNumber()
{
    QFETCH(QString, port);
    writeSettings("[DEMOSERVER]\r\nSTARTBEFORE=\"" + m_demoScript.toUtf8() + "\"\r\n[SERVER]\r\nSTARTBEFORE=\"" +
                  m_serverScript.toUtf8() + "\"\r\n");
    QVERIFY(!StartServerBefore(port));
    // A port that is a number does start, so the refusal above is the port's.
    QVERIFY(StartServerBefore("2001"));
    QTRY_VERIFY(QFile::exists(argumentsFile(m_serverScript)));
    QCOMPARE(startedWith(m_serverScript), QStringList({"PORT_2001"}));
    // The numeric port runs the server command and never the demo command.
    QVERIFY(!QFile::exists(argumentsFile(m_demoScript)));
}

void tst_ServerList::emptyCommandStartsNothing()
{
    // A command of only spaces counts as none, both for an ordinary port and for 3000, which has
    // no DEMOSERVER section here.
    writeSettings("[SERVER]\r\nSTARTBEFORE=   \r\n");
    QVERIFY(!StartServerBefore("2001"));
    QVERIFY(!StartServerBefore("3000"));
}

void tst_ServerList::demoPortDefaultsTo3000()
{
    writeSettings("[DEMOSERVER]\r\nSTARTBEFORE=\"" + m_demoScript.toUtf8() + "\"\r\n");
    // With no PORT key under DEMOSERVER, port 3000 makes the link a demo server, which starts the
    // demo command with PORT_3000.
    TMonitorModul link("127.0.0.1", "3000", 0, 3000, TMonitorStateEvent(), 0);
    QVERIFY(link.IsDemoServer());
    QTRY_VERIFY(QFile::exists(argumentsFile(m_demoScript)));
    QCOMPARE(startedWith(m_demoScript), QStringList({"PORT_3000"}));
}

void tst_ServerList::linkStartsLocalServerOnlyForLoopbackAddress()
{
    writeSettings("[SERVER]\r\nSTARTBEFORE=\"" + m_serverScript.toUtf8() + "\"\r\n");
    {
        // Both links are built and destroyed in this block. The final log shows that neither
        // "localhost" nor the remote address started the server.
        TMonitorModul link("localhost", "2002", 0, 3000, TMonitorStateEvent(), 0);
        TMonitorModul remote("10.255.255.1", "2003", 0, 3000, TMonitorStateEvent(), 0);
    }
    {
        TMonitorModul link("127.0.0.1", "2001/M", 0, 3000, TMonitorStateEvent(), 0);
        // The "/M" suffix is stripped from the port the link reports.
        QCOMPARE(link.Port(), QString("2001"));
        QVERIFY(!link.IsDemoServer());
        QTRY_VERIFY(QFile::exists(argumentsFile(m_serverScript)));
    }
    // Only the loopback address started the server, with the port without "/M".
    QFile log(m_serverScript + ".log");
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArray("PORT_2001\n"));
}

QTEST_GUILESS_MAIN(tst_ServerList)
#include "tst_ServerList.moc"
