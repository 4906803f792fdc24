/*
 * Drives the main server window offscreen through its start-up, using a fake bus kernel, a
 * temporary settings folder and a sleeper that only records, so each case can check the start
 * status, widgets, kernel calls and log text. Before each case, init points the settings
 * environment variables at a fresh temporary folder and picks a free TCP port. writeIni must then
 * write the settings file before makeForm builds a window and FormCreate starts it. Because the
 * sleeper only records the requested milliseconds, start delays and the database retry pause are
 * checked without blocking. FlakyDatabase replaces the database so connect attempts can be
 * counted.
 */
#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QTcpServer>
#include <QUdpSocket>

#include "FakeBusKernel.h"
#include "server/storage/ServerDatabase.h"
#include "server/service/ServerLogBook.h"
#include "server/service/ServerSettings.h"
#include "server/campus/TCampusScan.h"
#include "server/widgets/TForm1.h"
#include "server/widgets/TfrmPortDialog.h"
#include "shared/IniFile.h"
#include "tests/support/FreePort.h"

using namespace server;

namespace {

// Database whose Connect throws for the first `failures` calls and connects after that. For
// example, with failures = 1 the first call throws and the second sets connected, so attempts ends
// at 2.
class FlakyDatabase : public ServerDatabase
{
public:
    int failures = 0;
    int attempts = 0;
    bool connected = false;
    void Connect(const QString&, const QString&, const QString&, int) override
    {
        // The pre-increment counts this attempt before the comparison, so attempts 1 to failures
        // throw. With failures = 0 the first call already connects.
        if (++attempts <= failures)
            throw std::runtime_error("connection refused");
        connected = true;
    }
    void Disconnect() override { connected = false; }
    bool Connected() const override { return connected; }
    // Ignores the bus id, since no case here reads it back.
    void SetBusId(int) override {}
};

} // namespace

// The main window's start-up and its log page, offscreen.
class tst_TForm1 : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsTheService();
    void missingSection();
    void secondWindowOnThePortEndsSilently();
    void delayArgumentThenDefaultPort();
    void portDialogChoice();
    void portDialogLists();
    // Supplies the failures column; QtTest runs databaseConnectRetriesOnce once for each row.
    void databaseConnectRetriesOnce_data();
    void databaseConnectRetriesOnce();
    void settingsReachTheService();
    void restartTimerStopsThenStarts();
    void kernelDebugCopies();
    void logTrafficSwitch();

private:
    void writeIni(const QStringList& lines);
    std::unique_ptr<TForm1> makeForm(const QStringList& args);

    // A new temporary folder for each case, so no settings file or buscore file carries over from
    // one case to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeBusKernel> m_kernel;
    // Milliseconds handed to the injected sleeper, in call order, so cases can check which waits
    // were asked for.
    QList<int> m_sleeps;
    // Picked in init; writeIni puts it into section names and keys through the <port> placeholder.
    quint16 m_port = 0;
};

void tst_TForm1::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Both variables are set before settingsFolder is asked, so the paths the settings code
    // derives from them fall inside the temporary folder.
    qputenv("COMMON_APPDATA", m_dir->path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", m_dir->path().toLocal8Bit());
    // The folder has to exist before writeIni opens the settings file for writing.
    QDir().mkpath(ServerSettings::settingsFolder());
    m_kernel = std::make_unique<FakeBusKernel>();
    m_sleeps.clear();
    // A currently free TCP port, so the daemon can listen without clashing with other processes.
    m_port = FreePort::tcp();
}

void tst_TForm1::cleanup()
{
    m_kernel.reset();
    // Only COMMON_APPDATA is unset; XDG_RUNTIME_DIR stays set until the next init overwrites it.
    qunsetenv("COMMON_APPDATA");
}

void tst_TForm1::writeIni(const QStringList& lines)
{
    QFile file(ServerSettings::iniPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Lines are joined with CR LF, and one more CR LF closes the file. The placeholder lets
    // sections follow the chosen port: with port 40123, [PORT_<port>] becomes [PORT_40123].
    QString text = lines.join(QStringLiteral("\r\n"));
    text.replace(QStringLiteral("<port>"), QString::number(m_port));
    file.write(text.toLatin1() + "\r\n");
}

std::unique_ptr<TForm1> tst_TForm1::makeForm(const QStringList& args)
{
    TForm1::Environment env;
    env.arguments = args;
    env.kernel = m_kernel.get();
    // Non-interactive, so the outcome comes back in the StartResult status and message that the
    // cases compare.
    env.interactive = false;
    // Records instead of sleeping, so a 3000 ms start delay or an 8000 ms retry pause costs no
    // time.
    env.sleeper = [this](int ms) { m_sleeps << ms; };
    // Short delays keep start-up and the restart timer within the default QTRY wait.
    env.timings.readyDelayMs = 10;
    env.restartIntervalMs = 10;
    return std::make_unique<TForm1>(env);
}

void tst_TForm1::startsTheService()
{
    writeIni({"[DEFAULT]", "DB=", "FORCE_KERNEL_UDP_DEBUG=0", "[PORT_<port>]", "COMPORT=3", "NAME=Main building"});
    // The section name is passed as the first argument, the same way the cases below select the
    // port.
    auto form = makeForm({QStringLiteral("PORT_%1").arg(m_port)});
    const TForm1::StartResult result = form->FormCreate();
    QCOMPARE(int(result.status), int(TForm1::StartStatus::Running));
    QVERIFY(form->windowTitle().startsWith(QStringLiteral("Zarn-Server ")));
    QCOMPARE(form->PortSection(), QStringLiteral("PORT_%1").arg(m_port));
    QCOMPARE(form->PageControl1()->tabText(0), QStringLiteral("Main building"));
    // The label joins the section's COMPORT value with the listening port.
    QCOMPARE(form->lbPort1()->text(), QStringLiteral("COM:3 / Port:%1").arg(m_port));
    QVERIFY(form->Daemon()->isListening());
    // The COMPORT value of the section reaches the kernel as the argument of openKernel.
    QVERIFY(m_kernel->calls.contains("openKernel 3"));
    QVERIFY(!form->btnStartServer()->isEnabled());
    QVERIFY(form->btnStopServer()->isEnabled());
    QVERIFY(form->LogMemo1()->toPlainText().contains(
        QStringLiteral("Tcp-Server on Port %1 started and waiting for clients.").arg(m_port)));

    // without a tray the window is shown instead of hidden
    form->showAtStart();
    QCOMPARE(form->isVisible(), !QSystemTrayIcon::isSystemTrayAvailable());

    // Stopping through the button closes the listener and swaps which button is enabled.
    form->btnStopServer()->click();
    QVERIFY(!form->Daemon()->isListening());
    QVERIFY(form->btnStartServer()->isEnabled());
    QVERIFY(!form->btnStopServer()->isEnabled());
}

void tst_TForm1::missingSection()
{
    writeIni({"[DEFAULT]", "DB="});
    auto form = makeForm({QStringLiteral("PORT_%1").arg(m_port)});
    const TForm1::StartResult result = form->FormCreate();
    QCOMPARE(int(result.status), int(TForm1::StartStatus::EndWithMessage));
    // The message is compared character for character, so any change to its wording or spacing
    // fails this case.
    QCOMPARE(result.message,
             QStringLiteral("Missing Section PORT_%1 in %2 ) ").arg(m_port).arg(ServerSettings::iniPath()));
    // The window creates no daemon and makes no kernel call, which shows that the section is
    // checked before the kernel is opened.
    QVERIFY(!form->Daemon());
    QVERIFY(m_kernel->calls.isEmpty());
}

void tst_TForm1::secondWindowOnThePortEndsSilently()
{
    writeIni({"[DEFAULT]", "DB=", "FORCE_KERNEL_UDP_DEBUG=0", "[PORT_<port>]"});
    auto first = makeForm({QStringLiteral("PORT_%1").arg(m_port)});
    QCOMPARE(int(first->FormCreate().status), int(TForm1::StartStatus::Running));
    // The port is written with a leading zero, for example PORT_040123 for port 40123, yet it must
    // still count as the same port.
    auto second = makeForm({QStringLiteral("PORT_0%1").arg(m_port)});
    const TForm1::StartResult result = second->FormCreate();
    QCOMPARE(int(result.status), int(TForm1::StartStatus::EndSilently));
    QVERIFY(result.message.isEmpty());
    // No box, but the server log says why: the lock is the same whichever way the port was typed.
    QVERIFY(
        second->LogMemo1()->toPlainText().contains(QStringLiteral("Another ZarnServer serves port %1").arg(m_port)));
    QVERIFY(!second->Daemon());
}

void tst_TForm1::delayArgumentThenDefaultPort()
{
    writeIni({"[DEFAULT]", "DB=", "FORCE_KERNEL_UDP_DEBUG=0", "DEFAULTPORT=<port>", "[PORT_<port>]"});
    // A bare number as the argument is used as a start delay: 3000 reaches the sleeper first, and
    // the port then comes from DEFAULTPORT.
    auto form = makeForm({QStringLiteral("3000")});
    QCOMPARE(int(form->FormCreate().status), int(TForm1::StartStatus::Running));
    QCOMPARE(m_sleeps.first(), 3000);
    QCOMPARE(form->port(), int(m_port));
}

void tst_TForm1::portDialogChoice()
{
    writeIni({"[DEFAULT]", "DB=", "FORCE_KERNEL_UDP_DEBUG=0", "[PORT_<port>]", "NAME=Only"});
    TForm1::Environment env;
    env.kernel = m_kernel.get();
    env.interactive = false;
    env.sleeper = [](int) {};
    // Without arguments, the injected port dialog supplies the port, and the window starts on it.
    env.portDialog = [this](const ServerSettings&) { return int(m_port); };
    TForm1 form(env);
    QCOMPARE(int(form.FormCreate().status), int(TForm1::StartStatus::Running));
    QCOMPARE(form.port(), int(m_port));

    // no port chosen: the missing-parameter message
    env.portDialog = [](const ServerSettings&) { return 0; };
    TForm1 none(env);
    const TForm1::StartResult result = none.FormCreate();
    QCOMPARE(int(result.status), int(TForm1::StartStatus::EndWithMessage));
    QVERIFY(result.message.startsWith(QStringLiteral("Missing 1. Parameter or Parameter invalid")));
}

void tst_TForm1::portDialogLists()
{
    // Of five sections, only 1999, 2001 and 2003 are expected in the list. 2002 has no NAME, and
    // 2021 is left out even though it has one.
    writeIni({"[DEFAULT]", "[PORT_2001]", "NAME=North", "[PORT_2002]", "COMPORT=1", "[PORT_2003]", "NAME=South",
              "[PORT_1999]", "NAME=Ethernet", "[PORT_2021]", "NAME=Beyond"});
    const ServerSettings settings;
    const QString buscore = ServerSettings::buscoreIniPath();
    TfrmPortDialog dialog(settings, buscore);
    QVERIFY(dialog.FormShow());
    QCOMPARE(dialog.list()->count(), 3);
    QCOMPARE(dialog.list()->item(0)->text(), QStringLiteral("Ethernet"));
    QCOMPARE(dialog.list()->item(1)->text(), QStringLiteral("North"));
    QCOMPARE(dialog.list()->item(2)->text(), QStringLiteral("South"));
    dialog.list()->setCurrentRow(0);
    // Confirming the selected row sets chosenPort and also writes TCP_ENABLED=1 into the buscore
    // file.
    dialog.BitBtn1Click();
    QCOMPARE(dialog.chosenPort(), 1999);
    QCOMPARE(IniFile(buscore).readInteger(QStringLiteral("DEFAULT"), QStringLiteral("TCP_ENABLED"), 0), 1);

    writeIni({"[DEFAULT]", "[PORT_2001]", "COMPORT=1"});
    const ServerSettings unnamed;
    TfrmPortDialog empty(unnamed, buscore);
    // With no named section, FormShow reports false and execForPort gives 0, the same value
    // portDialogChoice treats as no port chosen.
    QVERIFY(!empty.FormShow());
    QCOMPARE(empty.execForPort(), 0);
}

void tst_TForm1::databaseConnectRetriesOnce_data()
{
    QTest::addColumn<int>("failures");
    QTest::newRow("first connect works") << 0;
    QTest::newRow("second connect works") << 1;
    // With 2 failures both tries throw, because start-up makes at most two connect attempts.
    QTest::newRow("both fail") << 2;
}

void tst_TForm1::databaseConnectRetriesOnce()
{
    QFETCH(int, failures);
    writeIni({"[DEFAULT]", "DB=/data/ele.fdb", "FORCE_KERNEL_UDP_DEBUG=0", "[PORT_<port>]"});
    FlakyDatabase* db = nullptr;
    TForm1::Environment env;
    env.arguments = {QStringLiteral("PORT_%1").arg(m_port)};
    env.kernel = m_kernel.get();
    env.interactive = false;
    env.sleeper = [this](int ms) { m_sleeps << ms; };
    // The factory keeps a raw pointer to the database it hands over, so the case can read the
    // attempt count after FormCreate.
    env.databaseFactory = [&]() {
        auto made = std::make_unique<FlakyDatabase>();
        made->failures = failures;
        db = made.get();
        return std::unique_ptr<ServerDatabase>(std::move(made));
    };
    TForm1 form(env);
    QCOMPARE(int(form.FormCreate().status), int(TForm1::StartStatus::Running));
    QVERIFY(db);
    // Attempts are capped at two: 0 failures gives 1, 1 failure gives 2, and 2 failures also gives
    // 2.
    QCOMPARE(db->attempts, qMin(failures + 1, 2));
    const QString log = form.LogMemo1()->toPlainText();
    QCOMPARE(log.contains(QStringLiteral("First Database-Connect failed, waiting 8 secs and retry...")), failures > 0);
    QCOMPARE(log.contains(QStringLiteral("Try second Database-Connect...")), failures > 0);
    // The 8000 ms pause between the tries is only recorded by the fake sleeper.
    QCOMPARE(m_sleeps.contains(8000), failures > 0);
    // a second failure ends the start-up: the window stays without a service
    QCOMPARE(form.Daemon() != nullptr, failures < 2);
    // The exception text appears in the log only when the second try fails too.
    QCOMPARE(log.contains(QStringLiteral("connection refused")), failures == 2);
}

void tst_TForm1::settingsReachTheService()
{
    // The values cover path separators, a list with a malformed entry, and a padded modem string;
    // MODEMINIT " ATZ " must arrive trimmed as ATZ followed by CR LF.
    writeIni({"[DEFAULT]", "DB=", "FORCE_KERNEL_UDP_DEBUG=0", "LIFTLOG_PATH=logs\\lifts",
              "LLI_EMERGENCYCALL_LOGIC=257-2,x1-1,513-x", "MINPOSCHANGE=50", "MODEMLOG_FILE=C:\\modem.log",
              "[PORT_<port>]", "ALLOWMODEM=1", "MODEMINIT= ATZ ", "COMPORT=-1"});
    auto form = makeForm({QStringLiteral("PORT_%1").arg(m_port)});
    QCOMPARE(int(form->FormCreate().status), int(TForm1::StartStatus::Running));
    TTcpDaemon* daemon = form->Daemon();
    // the folder carries its separator before the campus model took it
    QCOMPARE(daemon->Campus()->LiftLogPath(), QStringLiteral("logs/lifts/"));
    // one bad entry is reported and skipped, the others stay
    QCOMPARE(daemon->Campus()->EmergencyCallLogic(), (QList<QPair<int, int>>{{257, 2}, {513, 1}}));
    QVERIFY(form->LogMemo1()->toPlainText().contains(QStringLiteral("x1-1")));
    QCOMPARE(daemon->minPosChange(), 50);
    // Backslashes in the modem log path come back as forward slashes.
    QCOMPARE(daemon->modemLogFile(), QStringLiteral("C:/modem.log"));
    QVERIFY(daemon->modemAllowed());
    QCOMPARE(daemon->modemInit(), QByteArray("ATZ\r\n"));
    // A negative COMPORT is passed on unchanged.
    QCOMPARE(daemon->comPort(), -1);
}

void tst_TForm1::restartTimerStopsThenStarts()
{
    writeIni({"[DEFAULT]", "DB=", "FORCE_KERNEL_UDP_DEBUG=0", "[PORT_<port>]"});
    auto form = makeForm({QStringLiteral("PORT_%1").arg(m_port)});
    QCOMPARE(int(form->FormCreate().status), int(TForm1::StartStatus::Running));
    // Start-up calls are cleared, so only the calls made by the restart are compared.
    m_kernel->calls.clear();
    form->StartRestartTimer();
    // Waits until the timer has fired and stopped. The 10 ms restartIntervalMs makes this quick.
    QTRY_VERIFY(!form->TimerRestartServer()->isActive());
    QCOMPARE(m_kernel->calls.filter(QRegularExpression("^(openKernel|closeKernel)")),
             (QStringList{"closeKernel", "openKernel 0"}));
    QVERIFY(form->Daemon()->isListening());
    const QString log = form->LogMemo1()->toPlainText();
    // The closing line must come before the last start line, so the listener was stopped before it
    // was started again.
    QVERIFY(log.indexOf(QStringLiteral("closed.")) < log.lastIndexOf(QStringLiteral("started and waiting")));
}

void tst_TForm1::kernelDebugCopies()
{
    const quint16 get = FreePort::tcp();
    const quint16 put = FreePort::tcp();
    IniFile buscore(ServerSettings::buscoreIniPath());
    // A buscore file already exists with an unrelated key, and the server adds its UDP_LOG keys to
    // it.
    buscore.writeString(QStringLiteral("SIMULATION"), QStringLiteral("SPEED"), QStringLiteral("1"));
    QVERIFY(buscore.save());
    writeIni({"[DEFAULT]", "DB=", "LOG_ENABLED=1", QStringLiteral("PORT_KERNEL_UDP_GET=%1").arg(get),
              QStringLiteral("PORT_KERNEL_UDP_PUT=%1").arg(put), "[PORT_<port>]"});
    auto form = makeForm({QStringLiteral("PORT_%1").arg(m_port)});
    QCOMPARE(int(form->FormCreate().status), int(TForm1::StartStatus::Running));
    // the kernel is told where to send its copies
    const IniFile written(ServerSettings::buscoreIniPath());
    QCOMPARE(written.readString(QStringLiteral("UDP_LOG"), QStringLiteral("ENABLED")), QStringLiteral("1"));
    QCOMPARE(written.readString(QStringLiteral("UDP_LOG"), QStringLiteral("PORT_GET")), QString::number(get));
    QCOMPARE(written.readString(QStringLiteral("UDP_LOG"), QStringLiteral("PORT_PUT")), QString::number(put));
    // Copies are sent to loopback, where the form listens on the GET and PUT ports.
    QCOMPARE(written.readString(QStringLiteral("UDP_LOG"), QStringLiteral("SENDTO")), QStringLiteral("127.0.0.1"));
    // The byte statistics panel is shown only when the debug sockets could be opened.
    QVERIFY(!form->pnlByteStat()->isHidden());

    QUdpSocket kernel;
    // Datagrams sent to each port should appear in the log as uppercase hex bytes, each followed
    // by a space and tagged GET or PUT.
    kernel.writeDatagram(QByteArray::fromHex("01a2"), QHostAddress::LocalHost, get);
    kernel.writeDatagram(QByteArray::fromHex("ff"), QHostAddress::LocalHost, put);
    QTRY_VERIFY(form->LogMemo1()->toPlainText().contains(QStringLiteral(":GET:01 A2 ")));
    QTRY_VERIFY(form->LogMemo1()->toPlainText().contains(QStringLiteral(":PUT:FF ")));

    // a second server cannot take the same ports
    writeIni({"[DEFAULT]", "DB=", QStringLiteral("PORT_KERNEL_UDP_GET=%1").arg(get),
              QStringLiteral("PORT_KERNEL_UDP_PUT=%1").arg(put), QStringLiteral("[PORT_%1]").arg(m_port + 1)});
    auto other = makeForm({QStringLiteral("PORT_%1").arg(m_port + 1)});
    // The second window still starts; only its debug copies are given up, which is logged, and its
    // panel stays hidden.
    QCOMPARE(int(other->FormCreate().status), int(TForm1::StartStatus::Running));
    QVERIFY(other->LogMemo1()->toPlainText().contains(
        QStringLiteral("cannot start debug-udp (ZarnServer already running?)")));
    QVERIFY(other->pnlByteStat()->isHidden());
}

void tst_TForm1::logTrafficSwitch()
{
    writeIni({"[DEFAULT]", "DB=", "FORCE_KERNEL_UDP_DEBUG=0", "[PORT_<port>]"});
    auto form = makeForm({QStringLiteral("PORT_%1").arg(m_port)});
    QCOMPARE(int(form->FormCreate().status), int(TForm1::StartStatus::Running));
    // Traffic logging starts switched off.
    QVERIFY(!form->cbLog()->isChecked());
    form->AddTrafficLog(QStringLiteral("hidden traffic"));
    QVERIFY(!form->LogMemo1()->toPlainText().contains(QStringLiteral("hidden traffic")));
    // Once the checkbox is ticked, later traffic lines reach the log page.
    form->cbLog()->setChecked(true);
    form->AddTrafficLog(QStringLiteral("shown traffic"));
    QVERIFY(form->LogMemo1()->toPlainText().contains(QStringLiteral("shown traffic")));
    // Clearing the log book also empties the memo that shows it.
    form->logBook()->clear();
    QVERIFY(form->LogMemo1()->toPlainText().isEmpty());
}

QTEST_MAIN(tst_TForm1)
#include "tst_TForm1.moc"
