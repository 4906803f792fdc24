#include <QtTest>

#include <sys/stat.h>

#include "server/service/ServerSettings.h"
#include "server/service/ServerStartup.h"
#include "shared/SingleInstanceLock.h"

using namespace server;

using EmergencyLogic = QList<QPair<int, int>>;

// Reading the command line, the settings that need parsing, the settings file
// with its defaults, and the one-server-per-port lock.
class tst_ServerStartup : public QObject
{
    Q_OBJECT
private slots:
    void argument_data();
    void argument();
    void emergencyCallLogic_data();
    void emergencyCallLogic();
    void normaliseFolder_data();
    void normaliseFolder();
    void allowedClients();
    void messages();
    void settingsDefaults();
    void settingsValues();
    void settingsFileIsOwnerOnly_data();
    void settingsFileIsOwnerOnly();
    void lockIsExclusive();
};

void tst_ServerStartup::argument_data()
{
    QTest::addColumn<QString>("arg");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("mutex");
    QTest::newRow("PORT_2005") << "PORT_2005" << -1 << 2005 << "ZARNSERVER_PORT_2005";
    QTest::newRow("typed in lower case") << "port_2005" << -1 << 2005 << "ZARNSERVER_PORT_2005";
    QTest::newRow("leading zero") << "PORT_02005" << -1 << 2005 << "ZARNSERVER_PORT_2005";
    QTest::newRow("any prefix") << "X_3001" << -1 << 3001 << "ZARNSERVER_PORT_3001";
    QTest::newRow("not a number behind _") << "PORT_abc" << -1 << 0 << "";
    QTest::newRow("delay") << "3000" << 3000 << 0 << "";
    QTest::newRow("delay 0") << "0" << 0 << 0 << "";
    QTest::newRow("delay upper bound") << "15000" << 15000 << 0 << "";
    QTest::newRow("beyond the delays") << "15001" << -1 << 0 << "";
    QTest::newRow("negative") << "-5" << -1 << 0 << "";
    QTest::newRow("nothing") << "" << -1 << 0 << "";
}

void tst_ServerStartup::argument()
{
    QFETCH(QString, arg);
    QFETCH(int, delay);
    QFETCH(int, port);
    QFETCH(QString, mutex);
    const ServerStartup::Argument parsed = ServerStartup::parseArgument(arg);
    QCOMPARE(parsed.delayMs, delay);
    QCOMPARE(parsed.portSection, delay >= 0 ? QString() : arg);
    QCOMPARE(ServerStartup::portOfSection(parsed.portSection), port);
    if (port > 0)
        QCOMPARE(ServerStartup::mutexName(port), mutex);
}

void tst_ServerStartup::emergencyCallLogic_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<EmergencyLogic>("entries");
    QTest::addColumn<QStringList>("rejected");
    QTest::newRow("logic not a number gives 1") << "257-2,513-x" << EmergencyLogic{{257, 2}, {513, 1}} << QStringList{};
    QTest::newRow("hex identifier") << "$101-2" << EmergencyLogic{{257, 2}} << QStringList{};
    QTest::newRow("ends at an entry without logic") << "257-2,513,514-1" << EmergencyLogic{{257, 2}} << QStringList{};
    QTest::newRow("ends at an empty logic") << "257-,514-1" << EmergencyLogic{} << QStringList{};
    QTest::newRow("bad identifier skipped") << "x-2,513-2" << EmergencyLogic{{513, 2}} << QStringList{"x-2"};
    QTest::newRow("empty") << "" << EmergencyLogic{} << QStringList{};
}

void tst_ServerStartup::emergencyCallLogic()
{
    QFETCH(QString, text);
    QFETCH(EmergencyLogic, entries);
    QFETCH(QStringList, rejected);
    QStringList bad;
    QCOMPARE(ServerStartup::parseEmergencyCallLogic(text, &bad), entries);
    QCOMPARE(bad, rejected);
}

void tst_ServerStartup::normaliseFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::newRow("empty stays empty") << ""
                                       << "";
    QTest::newRow("separator added") << "/var/log/lifts"
                                     << "/var/log/lifts/";
    QTest::newRow("kept") << "/var/log/lifts/"
                          << "/var/log/lifts/";
    QTest::newRow("windows separators") << "logs\\lifts"
                                        << "logs/lifts/";
    QTest::newRow("windows trailing") << "logs\\lifts\\"
                                      << "logs/lifts/";
}

void tst_ServerStartup::normaliseFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(ServerStartup::normaliseFolder(path), folder);
}

void tst_ServerStartup::allowedClients()
{
    QStringList bad;
    const auto list =
        ServerStartup::parseAllowedClients(QStringLiteral(" 192.168.1.0/24, 10.0.0.7 ,nonsense,,::1"), &bad);
    QCOMPARE(list.size(), 3);
    QVERIFY(QHostAddress(QStringLiteral("192.168.1.99")).isInSubnet(list[0]));
    QVERIFY(!QHostAddress(QStringLiteral("192.168.2.1")).isInSubnet(list[0]));
    QVERIFY(QHostAddress(QStringLiteral("10.0.0.7")).isInSubnet(list[1]));
    QVERIFY(!QHostAddress(QStringLiteral("10.0.0.8")).isInSubnet(list[1]));
    QCOMPARE(bad, QStringList{"nonsense"});
}

void tst_ServerStartup::messages()
{
    QCOMPARE(ServerStartup::missingParameterMessage(QStringLiteral("/s/ZarnServer.ini")),
             QStringLiteral("Missing 1. Parameter or Parameter invalid, dont know which Server to start.\r\n"
                            "Section \"PORT_xxxx\" must exist in /s/ZarnServer.ini\r\n"
                            "Start with: ZarnServer.exe PORT_xxxx (where xxxx is the TCP-Port)"));
    QCOMPARE(ServerStartup::missingSectionMessage(QStringLiteral("PORT_2005"), QStringLiteral("/s/ZarnServer.ini")),
             QStringLiteral("Missing Section PORT_2005 in /s/ZarnServer.ini ) "));
}

void tst_ServerStartup::settingsDefaults()
{
    QTemporaryDir dir;
    qputenv("COMMON_APPDATA", dir.path().toLocal8Bit());
    QCOMPARE(ServerSettings::iniPath(), dir.path() + "/Brightmoor/Zarn-Server/ZarnServer.ini");
    QCOMPARE(ServerSettings::buscoreIniPath(), dir.path() + "/Brightmoor/Zarn-Server/buscore.ini");
    const ServerSettings s;
    QCOMPARE(s.defaultPort(), 0);
    QCOMPARE(s.deleteLogSize(), 10240);
    QCOMPARE(s.db(), QStringLiteral("c:\\firebird\\db\\ele.fdb"));
    QCOMPARE(s.dbUser(), QStringLiteral("SYSDBA"));
    QCOMPARE(s.optScanMaxKob(), 128);
    QCOMPARE(s.optDelayedScan(), 35);
    QVERIFY(s.optScanHrwReset());
    QCOMPARE(s.optAliveTimeout(), 20);
    QVERIFY(s.optEmergencyCall());
    QVERIFY(s.startOpc());
    QVERIFY(!s.logEnabled());
    QCOMPARE(s.rawIp(), QStringLiteral("127.0.0.1"));
    QVERIFY(!s.rawMode());
    QVERIFY(s.forceKernelUdpDebug());
    QCOMPARE(s.portKernelUdpGet(), QStringLiteral("9999"));
    QCOMPARE(s.portKernelUdpPut(), QStringLiteral("8888"));
    QVERIFY(!s.portSectionExists(2005));
    QCOMPARE(s.comPort(2005), 0);
    QVERIFY(!s.allowModem(2005));
    QCOMPARE(s.portName(2005), QStringLiteral("TCP-Server Port 2005"));
    qunsetenv("COMMON_APPDATA");
}

void tst_ServerStartup::settingsValues()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZarnServer.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[default]\r\nliftlog_path=C:\\logs\\lifts\r\nOPT_ALIVETIMEOUT=99\r\nMINPOSCHANGE=50\r\n"
               "LOG_ENABLED=1\r\n[port_2005]\r\nCOMPORT=-1\r\nALLOWMODEM=1\r\nMODEMINIT= ATZ \r\nNAME=Main\r\n");
    file.close();
    ServerSettings s(path);
    QCOMPARE(s.liftLogPath(), QStringLiteral("C:/logs/lifts"));
    QCOMPARE(s.optAliveTimeout(), 40);
    QCOMPARE(s.minPosChange(), 50);
    QVERIFY(s.logEnabled());
    QVERIFY(s.portSectionExists(2005));
    QCOMPARE(s.comPort(2005), -1);
    QVERIFY(s.allowModem(2005));
    QCOMPARE(s.modemInit(2005), QStringLiteral("ATZ"));
    QCOMPARE(s.portName(2005), QStringLiteral("Main"));
    QVERIFY(s.portHasName(2005));
    s.setDefaultPort(2005);
    QVERIFY(s.save());
    QCOMPARE(ServerSettings(path).defaultPort(), 2005);
}

void tst_ServerStartup::settingsFileIsOwnerOnly_data()
{
    QTest::addColumn<int>("mode"); // of the file before the save; -1: no file yet
    QTest::newRow("new file") << -1;
    QTest::newRow("existing 0644") << 0644;
    QTest::newRow("existing 0666") << 0666;
    QTest::newRow("existing 0600") << 0600;
}

// The file holds the database and mail passwords.
void tst_ServerStartup::settingsFileIsOwnerOnly()
{
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZarnServer.ini"));
    const QByteArray localPath = QFile::encodeName(path);
    if (mode >= 0) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[DEFAULT]\r\nDB_PASS=old\r\nDB=ele.fdb\r\n");
        file.close();
        QCOMPARE(::chmod(localPath.constData(), mode_t(mode)), 0);
    }
    // Nothing the process's mask leaves open may reach the file.
    const mode_t mask = ::umask(0);
    ServerSettings s(path);
    s.ini().writeString(QStringLiteral("DEFAULT"), QStringLiteral("DB_PASS"), QStringLiteral("s3cret"));
    s.ini().writeString(QStringLiteral("DEFAULT"), QStringLiteral("SMTP_PASS"), QStringLiteral("m4il"));
    QString error;
    const bool saved = s.save(&error);
    ::umask(mask);
    QVERIFY2(saved, qPrintable(error));

    struct stat st = {};
    QCOMPARE(::stat(localPath.constData(), &st), 0);
    QCOMPARE(QString::number(st.st_mode & 0777, 8), QStringLiteral("600"));
    const ServerSettings again(path);
    QCOMPARE(again.dbPass(), QStringLiteral("s3cret"));
    QCOMPARE(again.smtpPass(), QStringLiteral("m4il"));
    QCOMPARE(again.db(), mode >= 0 ? QStringLiteral("ele.fdb") : QStringLiteral("c:\\firebird\\db\\ele.fdb"));
}

void tst_ServerStartup::lockIsExclusive()
{
    QTemporaryDir dir;
    SingleInstanceLock first(ServerStartup::mutexName(2005), dir.path());
    SingleInstanceLock second(ServerStartup::mutexName(2005), dir.path());
    SingleInstanceLock other(ServerStartup::mutexName(2006), dir.path());
    QCOMPARE(first.fileName(), dir.filePath(QStringLiteral("ZARNSERVER_PORT_2005")));
    QVERIFY(first.tryLock());
    QVERIFY(!second.tryLock());
    QVERIFY(other.tryLock());
    first.unlock();
    QVERIFY(second.tryLock());
}

QTEST_GUILESS_MAIN(tst_ServerStartup)
#include "tst_ServerStartup.moc"
