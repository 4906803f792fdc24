/*
 * Covers server startup: the command-line argument, read as a delay or a port section, and
 * choosing a port from the argument, the settings file or a dialog. It also turns a port's
 * settings into the daemon setup and campus options and applies them to a live TTcpDaemon. Each
 * test writes its INI file into its own temporary folder, so rows never share a file. Other tests
 * check the INI defaults and saving, the owner-only mode a save leaves, and that the
 * single-instance lock is keyed on the port.
 */
#include <QtTest>

#include <sys/stat.h>

#include "FakeBusKernel.h"
#include "FakeDaemonWindow.h"
#include "server/campus/TCampusScan.h"
#include "server/service/ServerSettings.h"
#include "server/service/ServerStartup.h"
#include "shared/SingleInstanceLock.h"

using namespace server;

using EmergencyLogic = QList<QPair<int, int>>;

namespace {

// A ZarnServer.ini in a temporary folder, CR LF as the installation writes it.
QString writeIni(const QTemporaryDir& dir, const QByteArray& text)
{
    // Returns an empty path if the file cannot be created.
    const QString path = dir.filePath(QStringLiteral("ZarnServer.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray crlf = text;
    // Every LF becomes CR LF, so row texts can use plain line feeds; an empty text still creates
    // an empty file.
    file.write(crlf.replace("\n", "\r\n"));
    return path;
}

QStringList subnetTexts(const QList<QPair<QHostAddress, int>>& subnets)
{
    QStringList texts;
    // One "address/length" text per subnet, so lists of pairs compare as plain strings.
    for (const auto& [address, length] : subnets)
        texts << address.toString() + QLatin1Char('/') + QString::number(length);
    return texts;
}

} // namespace

// Reading the command line and choosing the port, the settings that need
// parsing, what the settings of a port make of the service, the settings file
// with its defaults, and the one-server-per-port lock.
class tst_ServerStartup : public QObject
{
    Q_OBJECT
private slots:
    void argument_data();
    void argument();
    void choosePort_data();
    void choosePort();
    void daemonSetup_data();
    void daemonSetup();
    void portSettings_data();
    void portSettings();
    void appliedToTheService();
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
    // A word with an underscore is a port section, and the number after the underscore is the
    // port. The mutex name uses the upper-case form with no leading zero.
    QTest::newRow("PORT_2005") << "PORT_2005" << -1 << 2005 << "ZARNSERVER_PORT_2005";
    QTest::newRow("typed in lower case") << "port_2005" << -1 << 2005 << "ZARNSERVER_PORT_2005";
    QTest::newRow("leading zero") << "PORT_02005" << -1 << 2005 << "ZARNSERVER_PORT_2005";
    QTest::newRow("any prefix") << "X_3001" << -1 << 3001 << "ZARNSERVER_PORT_3001";
    QTest::newRow("not a number behind _") << "PORT_abc" << -1 << 0 << "";
    // A plain number from 0 to 15000 is a start delay in milliseconds, and then there is no port
    // section.
    QTest::newRow("delay") << "3000" << 3000 << 0 << "";
    QTest::newRow("delay 0") << "0" << 0 << 0 << "";
    QTest::newRow("delay upper bound") << "15000" << 15000 << 0 << "";
    // 15001 and -5 are neither delays nor port sections; they have no underscore, so portOfSection
    // finds no port.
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
    // Whenever the argument is not a delay, the whole argument is kept as the section text, even
    // if it names no port.
    QCOMPARE(parsed.portSection, delay >= 0 ? QString() : arg);
    QCOMPARE(ServerStartup::portOfSection(parsed.portSection), port);
    if (port > 0)
        QCOMPARE(ServerStartup::mutexName(port), mutex);
}

void tst_ServerStartup::choosePort_data()
{
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("answer");   // the dialog's port
    QTest::addColumn<bool>("dontAsk"); // the dialog's "Don't ask again"
    QTest::addColumn<int>("port");     // 0: the start ends with the missing-parameter message
    QTest::addColumn<QList<int>>("sleeps");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("defaultPort"); // DEFAULTPORT in the file afterwards
    const QByteArray none;
    const QByteArray default2003 = "[DEFAULT]\nDEFAULTPORT=2003\n";
    // A port in the argument wins over DEFAULTPORT and leaves the file unchanged.
    QTest::newRow("port in the argument")
        << "PORT_2005" << default2003 << 0 << false << 2005 << QList<int>{} << false << 2003;
    QTest::newRow("typed in lower case") << "port_2005" << none << 0 << false << 2005 << QList<int>{} << false << 0;
    QTest::newRow("default port") << "" << default2003 << 0 << false << 2003 << QList<int>{} << false << 2003;
    // The delay is slept first, then the default port is taken without a dialog.
    QTest::newRow("delay, then default port")
        << "3000" << default2003 << 0 << false << 2003 << QList<int>{3000} << false << 2003;
    QTest::newRow("delay, then dialog") << "0" << none << 2001 << false << 2001 << QList<int>{0} << true << 0;
    QTest::newRow("dialog") << "" << none << 2001 << false << 2001 << QList<int>{} << true << 0;
    // Ticking "Don't ask again" stores the answered port as DEFAULTPORT.
    QTest::newRow("dialog, don't ask again") << "" << none << 2001 << true << 2001 << QList<int>{} << true << 2001;
    QTest::newRow("dialog without a port") << "" << none << 0 << true << 0 << QList<int>{} << true << 0;
    // An answer of 0 or below ends the start with the message, and nothing is stored even with the
    // tick.
    QTest::newRow("dialog with a negative port") << "" << none << -1 << true << 0 << QList<int>{} << true << 0;
    QTest::newRow("beyond the delays, no '_'") << "15001" << none << 0 << false << 0 << QList<int>{} << true << 0;
    // An argument with an underscore but no number neither asks nor falls back to DEFAULTPORT.
    QTest::newRow("not a number behind '_'")
        << "PORT_abc" << default2003 << 2001 << false << 0 << QList<int>{} << false << 2003;
    // 65536 is rejected, while 65535, the next row, is accepted.
    QTest::newRow("beyond the ports") << "PORT_65536" << none << 0 << false << 0 << QList<int>{} << false << 0;
    QTest::newRow("highest port") << "PORT_65535" << none << 0 << false << 65535 << QList<int>{} << false << 0;
    // A negative DEFAULTPORT is not used, and no dialog is shown either.
    QTest::newRow("negative default port")
        << "" << QByteArray("[DEFAULT]\nDEFAULTPORT=-5\n") << 2001 << false << 0 << QList<int>{} << false << -5;
}

void tst_ServerStartup::choosePort()
{
    QFETCH(QString, arg);
    QFETCH(QByteArray, ini);
    QFETCH(int, answer);
    QFETCH(bool, dontAsk);
    QFETCH(int, port);
    QFETCH(QList<int>, sleeps);
    QFETCH(bool, asked);
    QFETCH(int, defaultPort);
    QTemporaryDir dir;
    const QString path = writeIni(dir, ini);
    ServerSettings settings(path);
    QList<int> slept;
    bool wasAsked = false;
    // The sleep and dialog callbacks only record their calls, so the test neither waits nor shows
    // a window.
    const ServerStartup::PortChoice choice = ServerStartup::choosePort(
        arg, settings, [&](int ms) { slept << ms; },
        [&] {
            wasAsked = true;
            return ServerStartup::PortAnswer{answer, dontAsk};
        });
    QCOMPARE(choice.port, port);
    // On success the section is the canonical name of the chosen port, so "port_2005" comes back
    // as portSectionName(2005); on failure it is whatever the argument parsed to.
    QCOMPARE(choice.portSection,
             port > 0 ? ServerSettings::portSectionName(port) : ServerStartup::parseArgument(arg).portSection);
    QCOMPARE(choice.message, port > 0 ? QString() : ServerStartup::missingParameterMessage(path));
    QCOMPARE(slept, sleeps);
    QCOMPARE(wasAsked, asked);
    // A fresh ServerSettings reads the file again, so this checks what was saved rather than the
    // object in memory.
    QCOMPARE(ServerSettings(path).defaultPort(), defaultPort);
}

void tst_ServerStartup::daemonSetup_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("liftLogPath");
    QTest::addColumn<int>("aliveMs");
    QTest::addColumn<EmergencyLogic>("emergency");
    QTest::addColumn<QStringList>("allowed");
    QTest::addColumn<qint64>("maxOutput");
    QTest::addColumn<QStringList>("log");
    // With nothing set: no lift-log folder, a 20 s alive time-out, no emergency logic, no client
    // list and 8192 KB of client output.
    QTest::newRow("defaults") << QByteArray("[PORT_2005]\nNAME=Main\n") << "" << 20000 << EmergencyLogic{}
                              << QStringList{} << qint64(8192 * 1024) << QStringList{};
    // Seconds become milliseconds (30 gives 30000), KB become bytes and $201 becomes 513. A bare
    // address becomes a /32 subnet, and the lift-log path gets forward slashes plus a trailing
    // one.
    QTest::newRow("all set") << QByteArray("[DEFAULT]\nLIFTLOG_PATH=C:\\logs\\lifts\nLIFTLOG_FILE=all.log\n"
                                           "OPT_ALIVETIMEOUT=30\nLLI_EMERGENCYCALL_LOGIC=257-2,$201-0\n"
                                           "MAX_CLIENT_OUTPUT_KB=100\n"
                                           "[PORT_2005]\nALLOWED_CLIENTS=192.168.1.0/24,10.0.0.7\n")
                             << "C:/logs/lifts/" << 30000 << EmergencyLogic{{257, 2}, {513, 0}}
                             << QStringList{"192.168.1.0/24", "10.0.0.7/32"} << qint64(100 * 1024) << QStringList{};
    // The alive time-out is capped at 40 s.
    QTest::newRow("alive time-out beyond 40 s")
        << QByteArray("[DEFAULT]\nOPT_ALIVETIMEOUT=99\n") << "" << 40000 << EmergencyLogic{} << QStringList{}
        << qint64(8192 * 1024) << QStringList{};
    // Client output never goes below 64 KB.
    QTest::newRow("client output below its floor")
        << QByteArray("[DEFAULT]\nMAX_CLIENT_OUTPUT_KB=1\n") << "" << 20000 << EmergencyLogic{} << QStringList{}
        << qint64(64 * 1024) << QStringList{};
    // x-2 is logged and skipped, and 513-x keeps logic 1. 514 has no logic and ends the list, so
    // 515-1 is never read. The bad client address is logged as well.
    QTest::newRow("ignored entries are logged")
        << QByteArray("[DEFAULT]\nLLI_EMERGENCYCALL_LOGIC=x-2,513-x,514,515-1\n"
                      "[PORT_2005]\nALLOWED_CLIENTS=nonsense,10.0.0.7\n")
        << "" << 20000 << EmergencyLogic{{513, 1}} << QStringList{"10.0.0.7/32"} << qint64(8192 * 1024)
        << QStringList{"LLI_EMERGENCYCALL_LOGIC: entry ignored, not a lift id: x-2",
                       "ALLOWED_CLIENTS: entry ignored, not an address: nonsense"};
    // ALLOWED_CLIENTS is read only from this server's own port section.
    QTest::newRow("allowed clients of another port")
        << QByteArray("[PORT_2006]\nALLOWED_CLIENTS=10.0.0.7\n") << "" << 20000 << EmergencyLogic{} << QStringList{}
        << qint64(8192 * 1024) << QStringList{};
}

void tst_ServerStartup::daemonSetup()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, liftLogPath);
    QFETCH(int, aliveMs);
    QFETCH(EmergencyLogic, emergency);
    QFETCH(QStringList, allowed);
    QFETCH(qint64, maxOutput);
    QFETCH(QStringList, log);
    QTemporaryDir dir;
    // Port 2005 selects the [PORT_2005] section in every row.
    const ServerStartup startup(ServerSettings(writeIni(dir, ini)), 2005, QStringLiteral("/opt/zarn"));
    const TTcpDaemon::Setup& setup = startup.daemonSetup();
    QCOMPARE(setup.port, QStringLiteral("2005"));
    // The temporary folder stays empty here; appliedToTheService fills it in before building the
    // daemon.
    QCOMPARE(setup.tmpFolder, QString());
    QCOMPARE(setup.liftLogPath, liftLogPath);
    QCOMPARE(setup.liftLogFile, ini.contains("LIFTLOG_FILE") ? QStringLiteral("all.log") : QString());
    QCOMPARE(setup.aliveTimeoutMs, aliveMs);
    QCOMPARE(setup.emergencyCallLogic, emergency);
    QCOMPARE(subnetTexts(setup.allowedClients), allowed);
    QCOMPARE(setup.maxClientOutput, maxOutput);
    QCOMPARE(startup.logLines(), log);
    // The campus options hold the same alive time-out in seconds.
    QCOMPARE(startup.campusOptions().aliveTimeout, aliveMs / 1000);
}

void tst_ServerStartup::portSettings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("comPort");
    QTest::addColumn<bool>("modemAllowed");
    QTest::addColumn<QString>("modemInit");
    QTest::addColumn<int>("scanRepeat");
    QTest::addColumn<int>("schedRes");
    QTest::newRow("defaults") << QByteArray() << 0 << false << "" << 4 << 0;
    // A COM port of -1 is kept as it stands, and MODEMINIT loses its surrounding blanks.
    QTest::newRow("modem allowed") << QByteArray("[PORT_2005]\nCOMPORT=-1\nALLOWMODEM=1\nMODEMINIT= ATZ \n") << -1
                                   << true << "ATZ" << 4 << 0;
    // MODEMINIT is dropped when ALLOWMODEM is 0.
    QTest::newRow("modem init without the modem")
        << QByteArray("[PORT_2005]\nCOMPORT=3\nALLOWMODEM=0\nMODEMINIT=ATZ\n") << 3 << false << "" << 4 << 0;
    QTest::newRow("another port's modem")
        << QByteArray("[PORT_2006]\nCOMPORT=3\nALLOWMODEM=1\nMODEMINIT=ATZ\n") << 0 << false << "" << 4 << 0;
    // Scan repeats are clamped to 0..100 and default to 4, while SCHED_RES is passed on unchanged,
    // even when negative.
    QTest::newRow("scan repeats beyond 100")
        << QByteArray("[DEFAULT]\nOPT_SCANREPEAT=500\nSCHED_RES=15\n") << 0 << false << "" << 100 << 15;
    QTest::newRow("negative scan repeats")
        << QByteArray("[DEFAULT]\nOPT_SCANREPEAT=-3\nSCHED_RES=-2\n") << 0 << false << "" << 0 << -2;
}

void tst_ServerStartup::portSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, comPort);
    QFETCH(bool, modemAllowed);
    QFETCH(QString, modemInit);
    QFETCH(int, scanRepeat);
    QFETCH(int, schedRes);
    QTemporaryDir dir;
    const ServerStartup startup(ServerSettings(writeIni(dir, ini)), 2005, QStringLiteral("/opt/zarn"));
    const ServerStartup::PortSettings& port = startup.portSettings();
    QCOMPARE(port.comPort, comPort);
    QCOMPARE(port.modemAllowed, modemAllowed);
    QCOMPARE(port.modemInit.trimmed(), modemInit);
    QCOMPARE(startup.campusOptions().scanRepeat, scanRepeat);
    QCOMPARE(startup.campusOptions().schedRes, schedRes);
    QCOMPARE(startup.campusOptions().programFolder, QStringLiteral("/opt/zarn"));
}

// Everything read reaches the service, and the port label names its COM port.
void tst_ServerStartup::appliedToTheService()
{
    QTemporaryDir dir;
    const QString path = writeIni(dir, "[DEFAULT]\nMODEMLOG_FILE=/var/log/modem.log\nRAW_IP=10.1.2.3\nMINPOSCHANGE=50\n"
                                       "OPT_SCANMAXKOB=12\nOPT_DELAYEDSCAN=7\nOPT_SCANMAXVKT=9\nOPT_SCANALWAYS=1\n"
                                       "OPT_SCANHRWRESET=0\nOPT_EMERGENCYCALL=0\nOPT_EMERGENCYCALL_LOGIC=2\n"
                                       "SMTP_ENABLED=1\nSCHED_MODEMENABLE=1\n"
                                       "[PORT_2005]\nCOMPORT=4\nALLOWMODEM=1\nMODEMINIT=ATZ\n");
    const ServerStartup startup(ServerSettings(path), 2005, QStringLiteral("/opt/zarn"));
    TTcpDaemon::Setup setup = startup.daemonSetup();
    // Points the daemon's temporary files into the test folder.
    setup.tmpFolder = dir.filePath(QStringLiteral("tmp"));
    FakeBusKernel kernel;
    FakeDaemonWindow window;
    TTcpDaemon daemon(setup, &kernel, &window);
    startup.applyTo(daemon);

    QCOMPARE(daemon.comPort(), 4);
    QVERIFY(daemon.modemAllowed());
    // The modem init string gets CR LF appended before it reaches the daemon.
    QCOMPARE(daemon.modemInit(), QByteArray("ATZ\r\n"));
    QCOMPARE(daemon.modemLogFile(), QStringLiteral("/var/log/modem.log"));
    QCOMPARE(daemon.rawIp(), QStringLiteral("10.1.2.3"));
    // RAW_MODE is absent from the file, so raw mode stays off even with RAW_IP set.
    QVERIFY(!daemon.RawMode());
    QCOMPARE(daemon.minPosChange(), 50);
    const CampusOptions& options = daemon.Campus()->Options();
    QCOMPARE(options.scanMaxKob, 12);
    QCOMPARE(options.delayedScan, 7);
    QCOMPARE(options.scanMaxVkt, 7);
    QVERIFY(options.scanAlways);
    QVERIFY(!options.scanHrwReset);
    QVERIFY(!options.emergencyCall);
    QCOMPARE(options.emergencyCallLogic, 2);
    QVERIFY(options.smtpEnabled);
    QVERIFY(options.schedModemEnable);
    QCOMPARE(options.programFolder, QStringLiteral("/opt/zarn"));
    // The caption pairs the COM port with the TCP port.
    QCOMPARE(ServerStartup::portCaption(daemon.comPort(), 2005), QStringLiteral("COM:4 / Port:2005"));
}

void tst_ServerStartup::emergencyCallLogic_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<EmergencyLogic>("entries");
    QTest::addColumn<QStringList>("rejected");
    // An entry whose logic is not a number keeps its id with logic 1 and is not reported.
    QTest::newRow("logic not a number gives 1") << "257-2,513-x" << EmergencyLogic{{257, 2}, {513, 1}} << QStringList{};
    QTest::newRow("hex identifier") << "$101-2" << EmergencyLogic{{257, 2}} << QStringList{};
    // The first entry without a dash ends the parse; later entries are ignored, not reported.
    QTest::newRow("ends at an entry without logic") << "257-2,513,514-1" << EmergencyLogic{{257, 2}} << QStringList{};
    // An empty logic also ends the parse and drops its own entry.
    QTest::newRow("ends at an empty logic") << "257-,514-1" << EmergencyLogic{} << QStringList{};
    // Only an id that does not parse is reported, and parsing goes on after it.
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
    // Backslashes become slashes, and exactly one trailing slash is left.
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
    // Entries are trimmed, empty ones are skipped without a report and an IPv6 address is
    // accepted, which gives three subnets.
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
    // COMMON_APPDATA decides where both INI files live. Pointing it at an empty temporary folder
    // means the default-constructed settings find no file, so every value checked below is a
    // default.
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
    // Unset again so later tests see the usual location.
    qunsetenv("COMMON_APPDATA");
}

void tst_ServerStartup::settingsValues()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZarnServer.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Lower-case section and key names still match, and every line ends in CR LF.
    file.write("[default]\r\nliftlog_path=C:\\logs\\lifts\r\nOPT_ALIVETIMEOUT=99\r\nMINPOSCHANGE=50\r\n"
               "LOG_ENABLED=1\r\n[port_2005]\r\nCOMPORT=-1\r\nALLOWMODEM=1\r\nMODEMINIT= ATZ \r\nNAME=Main\r\n");
    file.close();
    ServerSettings s(path);
    // Here the path keeps no trailing slash; only the daemon setup adds one.
    QCOMPARE(s.liftLogPath(), QStringLiteral("C:/logs/lifts"));
    // The file's 99 s is capped at 40.
    QCOMPARE(s.optAliveTimeout(), 40);
    QCOMPARE(s.minPosChange(), 50);
    QVERIFY(s.logEnabled());
    QVERIFY(s.portSectionExists(2005));
    QCOMPARE(s.comPort(2005), -1);
    QVERIFY(s.allowModem(2005));
    QCOMPARE(s.modemInit(2005), QStringLiteral("ATZ"));
    QCOMPARE(s.portName(2005), QStringLiteral("Main"));
    // portHasName is true once NAME is set; without it, portName falls back to "TCP-Server Port
    // <port>".
    QVERIFY(s.portHasName(2005));
    // save writes the file, and a fresh object reads the new DEFAULTPORT back.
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
    // Whatever mode the file had before, it ends as 0600.
    QCOMPARE(QString::number(st.st_mode & 0777, 8), QStringLiteral("600"));
    const ServerSettings again(path);
    QCOMPARE(again.dbPass(), QStringLiteral("s3cret"));
    QCOMPARE(again.smtpPass(), QStringLiteral("m4il"));
    // Keys the file already held survive the save. A new file holds only the two written keys, so
    // db falls back to its default.
    QCOMPARE(again.db(), mode >= 0 ? QStringLiteral("ele.fdb") : QStringLiteral("c:\\firebird\\db\\ele.fdb"));
}

void tst_ServerStartup::lockIsExclusive()
{
    QTemporaryDir dir;
    SingleInstanceLock first(ServerStartup::mutexName(2005), dir.path());
    SingleInstanceLock second(ServerStartup::mutexName(2005), dir.path());
    SingleInstanceLock other(ServerStartup::mutexName(2006), dir.path());
    // The lock file lives in the given folder and is named after the mutex.
    QCOMPARE(first.fileName(), dir.filePath(QStringLiteral("ZARNSERVER_PORT_2005")));
    QVERIFY(first.tryLock());
    // A second lock on the same port fails while the first is held, a lock for another port does
    // not interfere, and unlock frees the port for the second lock.
    QVERIFY(!second.tryLock());
    QVERIFY(other.tryLock());
    first.unlock();
    QVERIFY(second.tryLock());
}

QTEST_GUILESS_MAIN(tst_ServerStartup)
#include "tst_ServerStartup.moc"
