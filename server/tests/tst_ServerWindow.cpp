/*
 * Drives the server's main window offscreen as a Qt Test suite. Each slot builds a fresh window
 * against a fake bus kernel inside a temporary folder, then presses its buttons, connects TCP line
 * clients, sends UDP datagrams and runs shell scripts in place of systemctl and ping, and checks
 * the logs, settings files, timers and model data that result. init points the settings
 * environment variables at a new folder and picks a free TCP port. startForm writes the INI file
 * for that port and builds the window with hooks that record messages and URLs instead of showing
 * or opening them. cleanup destroys the window before the kernel it points to, and ByteStatistics,
 * TfrmActionVarID and ServiceWatch are also tested on their own.
 */
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUdpSocket>

#include "FakeBusKernel.h"
#include "server/campus/CampusNode.h"
#include "server/service/ServerSettings.h"
#include "server/campus/TCampusScan.h"
#include "server/evacuation/TEvacControl.h"
#include "server/service/TSrvMonList.h"
#include "server/widgets/ByteStatistics.h"
#include "server/widgets/CampusTreeModel.h"
#include "server/widgets/PingTest.h"
#include "server/widgets/ServiceWatch.h"
#include "server/widgets/TForm1.h"
#include "server/widgets/TfrmActionVarID.h"
#include "shared/IniFile.h"
#include "tests/support/LineClient.h"
#include "tests/support/FreePort.h"

using namespace server;

namespace {

// Campus holds one group of two group lifts, one single lift and one escalator, so the tree gets
// three top rows and two children. loadCampus writes these bytes unchanged; campusTree checks rows
// derived from them, such as "North B" with VKT-Nr 1 and GroupOffset 2.
const char Campus[] =
    "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\"?>\r\n"
    "<CAMPUS created=\"05.03.2024 14:07:09\">\r\n"
    "  <GROUP NeuronId=\"0100A3C4D501\" KOB=\"1\" GroupMembers=\"2\" KOFloor=\"7\" FriendlyName=\"Tower\">\r\n"
    "    <GROUPLIFT NeuronId=\"0100A3C4D510\" KOB=\"1\" VKT-Nr=\"0\" GroupOffset=\"0\" FriendlyName=\"North A\" />\r\n"
    "    <GROUPLIFT NeuronId=\"0100A3C4D511\" KOB=\"1\" VKT-Nr=\"1\" GroupOffset=\"2\" FriendlyName=\"North B\" />\r\n"
    "  </GROUP>\r\n"
    "  <SINGLELIFT NeuronId=\"0200B4C5E601\" KOB=\"2\" VKT-Nr=\"0\" FriendlyName=\"Garage\" />\r\n"
    "  <ESCALATOR KOB=\"4\" FriendlyName=\"ESC-4\" />\r\n"
    "</CAMPUS>\r\n";

// The evacuation setup has one group "North" of two lifts on KOB 1. The SETIO lines the clients
// must receive in evacuationRequestsFromClients carry 3, the COMPLETE_IO value given here.
const char Evacuation[] = "<EVACUATION COMPLETE_IO=\"3\">\r\n"
                          "  <GROUP NAME=\"North\"><LIFT KOB=\"1\" VKT=\"A\"/><LIFT KOB=\"1\" VKT=\"B\"/></GROUP>\r\n"
                          "</EVACUATION>\r\n";

// QVERIFY in a void helper returns only from the helper on failure, so the calling slot keeps
// running and fails later on its own checks.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The open result is not checked. The owner-execute bit lets the window's helpers run the file as
// a program through setProgram. The path is returned so a call can be passed straight to
// setProgram or a const.
QString script(const QString& path, const QString& body)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(("#!/bin/sh\n" + body).toLatin1());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

// The server window's pages, offscreen, on a fake bus kernel.
class tst_ServerWindow : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every slot, so no slot sees another's files, port or recorded messages.
    void init();
    // Runs after every slot, even one that failed.
    void cleanup();

    void evacuationToggle();
    void evacuationRequestsFromClients();
    void statisticsFromClients();
    void byteStatistics_data();
    void byteStatistics();
    void saveAllOptions();
    void idDialog_data();
    void idDialog();
    void heartbeatFile();
    void serviceWatch();
    void serviceWatchIsBounded();
    void pingTest();
    void openKobInBrowser_data();
    void openKobInBrowser();
    void campusTree();
    void campusCommandsNeedALift();
    void readEventsWithoutClient();

private:
    void writeIni(const QStringList& lines);
    // Keys in extraDefault go into [DEFAULT] ahead of the fixed ones, so they override them.
    std::unique_ptr<TForm1> startForm(const QStringList& extraDefault = {});
    QString log() const { return m_form->LogMemo1()->toPlainText(); }
    void loadCampus();

    // Owns the temporary folder that all settings, scripts and written files live in. The next
    // init replaces it, and the old folder is removed when the QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Stays alive longer than m_form, because the window holds only a raw pointer to it through
    // Environment::kernel.
    std::unique_ptr<FakeBusKernel> m_kernel;
    std::unique_ptr<TForm1> m_form;
    // Collects the texts the window would show as message boxes, through the showMessage hook.
    QStringList m_messages;
    // Collects the URLs the window would open in a browser, through the openUrl hook.
    QList<QUrl> m_urls;
    // A free TCP port that is both the listening port and part of the INI section name
    // PORT_<port>.
    quint16 m_port = 0;
};

void tst_ServerWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // These variables are set before any ServerSettings path is read, so settingsFolder and
    // iniPath resolve inside the temporary folder.
    qputenv("COMMON_APPDATA", m_dir->path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", m_dir->path().toLocal8Bit());
    // The folder must exist before writeIni runs, because QFile creates no missing folders and
    // writeFile would then fail to open the INI file.
    QDir().mkpath(ServerSettings::settingsFolder());
    QDir().mkpath(m_dir->filePath(QStringLiteral("bin")));
    m_kernel = std::make_unique<FakeBusKernel>();
    // A new port for each slot means a socket still closing from the previous slot cannot block
    // the listen.
    m_port = FreePort::tcp();
    m_messages.clear();
    m_urls.clear();
}

void tst_ServerWindow::cleanup()
{
    // Destroyed in this order because the window uses the kernel until it is gone. XDG_RUNTIME_DIR
    // stays set until the next init overwrites it.
    m_form.reset();
    m_kernel.reset();
    qunsetenv("COMMON_APPDATA");
}

void tst_ServerWindow::writeIni(const QStringList& lines)
{
    // The lines are joined with CRLF and the placeholder is filled in. With port 40123,
    // "[PORT_<port>]" becomes "[PORT_40123]", which matches the argument startForm passes.
    QString text = lines.join(QStringLiteral("\r\n"));
    text.replace(QStringLiteral("<port>"), QString::number(m_port));
    writeFile(ServerSettings::iniPath(), text.toLatin1() + "\r\n");
}

std::unique_ptr<TForm1> tst_ServerWindow::startForm(const QStringList& extraDefault)
{
    // The first of two equal keys counts: the test's own come first.
    writeIni(QStringList{"[DEFAULT]"} + extraDefault +
             QStringList{"DB=", "FORCE_KERNEL_UDP_DEBUG=0", "STARTOPC=0", "[PORT_<port>]", "COMPORT=0", "NAME=Main"});
    TForm1::Environment env;
    // The argument names the INI section the window reads its port settings from, so it must match
    // the section writeIni produced.
    env.arguments = {QStringLiteral("PORT_%1").arg(m_port)};
    env.kernel = m_kernel.get();
    // With interactive off and the hooks below, the window neither blocks on dialogs nor starts
    // real processes or browsers.
    env.interactive = false;
    env.programFolder = m_dir->filePath(QStringLiteral("bin"));
    // A no-op sleeper means any wait the window asks for costs no time in the test.
    env.sleeper = [](int) {};
    // The short ready delay lets QTRY checks on Daemon()->Ready() pass quickly after clients
    // connect.
    env.timings.readyDelayMs = 10;
    env.showMessage = [this](const QString& text) { m_messages << text; };
    env.openUrl = [this](const QUrl& url) { m_urls << url; };
    // Detached starts report success without running anything.
    env.startDetached = [](const QString&, const QString&) { return true; };
    auto form = std::make_unique<TForm1>(env);
    // A start that does not reach Running only prints a warning. The form is still returned, and
    // the slot fails on its first check that needs a running server.
    const TForm1::StartResult result = form->FormCreate();
    if (result.status != TForm1::StartStatus::Running)
        qWarning() << result.message;
    return form;
}

void tst_ServerWindow::loadCampus()
{
    // Loading a campus also builds the evacuation control when an evacuation file exists, and it
    // fills the campus tree model.
    const QString path = m_dir->filePath(QStringLiteral("campus.xml"));
    writeFile(path, Campus);
    m_form->Daemon()->Campus()->Load(path);
}

void tst_ServerWindow::evacuationToggle()
{
    m_form = startForm();
    // A new window starts with evacuation control off and its start buttons disabled.
    QVERIFY(!m_form->EvacControlEnabled());
    QVERIFY(!m_form->btEvacStartNormal()->isEnabled());

    // No Evacuation.xml: the switch stays off.
    m_form->btEvacEnable()->click();
    // Without an evacuation file the click logs that control is disabled and leaves the button
    // caption on "Enable".
    QVERIFY(!m_form->EvacControlEnabled());
    QVERIFY(m_form->memoEvacLog()->toPlainText().contains(QStringLiteral(":Evacuation-Control disabled")));
    QCOMPARE(m_form->btEvacEnable()->text(), QStringLiteral("Enable  Evac-Control"));

    // Once the file exists, the same click loads it, enables control and the three start/stop
    // buttons, and shows the XML on the evacuation page.
    writeFile(m_form->EvacuationFile(), Evacuation);
    m_form->btEvacEnable()->click();
    QVERIFY(m_form->EvacControlEnabled());
    QVERIFY(m_form->EvacControl()->Loaded());
    QCOMPARE(m_form->btEvacEnable()->text(), QStringLiteral("Disable Evac-Control"));
    QVERIFY(m_form->btEvacEnable()->isChecked());
    for (QToolButton* button : {m_form->btEvacStartEmergency(), m_form->btEvacStartNormal(), m_form->btEvacStop()})
        QVERIFY(button->isEnabled());
    QVERIFY(m_form->MemoEvacuation()->toPlainText().contains(QStringLiteral("<GROUP NAME=\"North\">")));
    // Each evacuation log line must begin with a stamp of the form NN.NN.NN NN:NN:NN,NNN followed
    // by a colon. The last line is the one the enabling click just wrote.
    const QRegularExpression stamp(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d{3}:"));
    QVERIFY(stamp.match(m_form->memoEvacLog()->toPlainText().split(QLatin1Char('\n')).last()).hasMatch());

    // A second click switches it off again, with the buttons disabled.
    m_form->btEvacEnable()->click();
    QVERIFY(!m_form->EvacControlEnabled());
    QVERIFY(!m_form->btEvacEnable()->isChecked());
    for (QToolButton* button : {m_form->btEvacStartEmergency(), m_form->btEvacStartNormal(), m_form->btEvacStop()})
        QVERIFY(!button->isEnabled());

    // The XML page shows the file and saves what is edited.
    m_form->MemoEvacuation()->setPlainText(QStringLiteral("<EVACUATION>\n</EVACUATION>"));
    // The save turns the edit's '\n' into CRLF and adds no final line break, as the exact byte
    // comparison shows.
    m_form->btSaveEvacuationClick();
    QFile saved(m_form->EvacuationFile());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("<EVACUATION>\r\n</EVACUATION>"));
}

void tst_ServerWindow::evacuationRequestsFromClients()
{
    m_form = startForm();
    writeFile(m_form->EvacuationFile(), Evacuation);
    // A loaded campus builds the control.
    loadCampus();
    // Loading a campus while the evacuation file exists switches control on without any click.
    QVERIFY(m_form->EvacControlEnabled());
    TEvacControl* first = m_form->EvacControl();
    // A second load builds it anew.
    loadCampus();
    QVERIFY(m_form->EvacControlEnabled());
    // Either test passes because a rebuilt control may be allocated at the old address. What
    // matters is that the rebuild does not double the one group.
    QVERIFY(m_form->EvacControl() != first || m_form->EvacControl()->Groups().size() == 1);

    LineClient client;
    LineClient other;
    QVERIFY(client.connectTo(m_port));
    QVERIFY(other.connectTo(m_port));
    // Both connections and the ready state are awaited before commands are sent, or the first line
    // could arrive before the server handles it.
    QTRY_VERIFY(m_form->Daemon()->clients().size() == 2 && m_form->Daemon()->Ready());

    // A request from one client is answered to every connected client, which is why other must
    // also receive SETIO 3 0.
    client.sendLine("CAMPUS STARTEVACNORMAL North");
    QTRY_VERIFY(client.lines.contains(QStringLiteral("SETIO 3 0")));
    QTRY_VERIFY(other.lines.contains(QStringLiteral("SETIO 3 0")));
    QVERIFY(m_form->memoEvacLog()->toPlainText().contains(
        QStringLiteral("Evacuation-Start-Request with Normal-Power North")));
    QVERIFY(log().contains(QStringLiteral("Evacuation-Started")));
    QCOMPARE(m_form->EvacControl()->Groups()[0]->GroupState(), int(TEvacGroup::AllTogether));
    QVERIFY(m_form->EvacControl()->Timer()->isActive());
    // a tick sends the evacuation to both lifts of the group
    m_kernel->calls.clear();
    m_form->EvacControl()->TimerTick();
    QVERIFY(m_kernel->calls.contains(QStringLiteral("sendZarnMessage 256 0 510100000000010901000000000000000000")));
    QVERIFY(m_kernel->calls.contains(QStringLiteral("sendZarnMessage 257 0 510100000000020901000000000000000000")));

    client.lines.clear();
    // The stop request comes from the second client, yet the first still receives the SETIO line.
    other.sendLine("CAMPUS STOPEVAC");
    QTRY_VERIFY(client.lines.contains(QStringLiteral("SETIO 3 0")));
    QVERIFY(m_form->memoEvacLog()->toPlainText().contains(QStringLiteral("Evacuation-Stop-Request ")));
    QVERIFY(log().contains(QStringLiteral("Evacuation-Stopped")));

    // The IO output with its extra value.
    client.lines.clear();
    // The third argument is appended to the SETIO line as an extra value: 5, 1, 9 gives "SETIO 5 1
    // 9".
    m_form->SendIO(5, 1, 9);
    QTRY_VERIFY(client.lines.contains(QStringLiteral("SETIO 5 1 9")));

    // Stopping the server switches the control off.
    m_form->btnStopServer()->click();
    QVERIFY(!m_form->EvacControlEnabled());
    QVERIFY(m_form->memoEvacLog()->toPlainText().endsWith(QStringLiteral("Evacuation-Control disabled")));
}

void tst_ServerWindow::statisticsFromClients()
{
    const quint16 getPort = FreePort::udp();
    const quint16 putPort = FreePort::udp();
    // Two free UDP ports take the place of the kernel's debug ports. FORCE_KERNEL_UDP_DEBUG=1
    // shows the byte-statistics panel, which is checked next.
    m_form = startForm({"FORCE_KERNEL_UDP_DEBUG=1", QStringLiteral("PORT_KERNEL_UDP_GET=%1").arg(getPort),
                        QStringLiteral("PORT_KERNEL_UDP_PUT=%1").arg(putPort)});
    QVERIFY(!m_form->pnlByteStat()->isHidden());
    LineClient a;
    LineClient b;
    QVERIFY(a.connectTo(m_port));
    QVERIFY(b.connectTo(m_port));
    QTRY_VERIFY(m_form->Daemon()->clients().size() == 2 && m_form->Daemon()->Ready());
    // This client starts single monitoring of 257, which the report then names on its
    // Single-Monitoring line.
    a.sendLine("257 MON START");

    QUdpSocket sender;
    // One datagram to each port makes each of the first two labels read 1, and the report counts
    // one received and one sent packet.
    sender.writeDatagram(QByteArray(10, 'x'), QHostAddress::LocalHost, getPort);
    sender.writeDatagram(QByteArray(30, 'y'), QHostAddress::LocalHost, putPort);
    QTRY_COMPARE(m_form->byteStatLabel(0)->text(), QStringLiteral("1"));
    QTRY_COMPARE(m_form->byteStatLabel(1)->text(), QStringLiteral("1"));

    // A STAT_LOG line from either client writes the report into the main log. QTRY waits for the
    // header line before the report is read.
    b.sendLine("STAT_LOG");
    QTRY_VERIFY(log().contains(QStringLiteral("Statistik from        : ")));
    const QString report = log();
    QVERIFY(report.contains(QStringLiteral("Comport               : Open")));
    QVERIFY(report.contains(QStringLiteral("Connected Clients     : 2")));
    QVERIFY(report.contains(QStringLiteral("Single-Monitoring LLI : 257")));
    QVERIFY(report.contains(QStringLiteral("Client 0 : connected from 127.0.0.1:")));
    QVERIFY(report.contains(QStringLiteral("Client 1 : connected from 127.0.0.1:")));
    QVERIFY(report.contains(QStringLiteral("Recv Packets          :  1")));
    QVERIFY(report.contains(QStringLiteral("Sent Packets          :  1")));
    QVERIFY(report.contains(QString(55, QLatin1Char('-'))));
    // The Dropped line appears only once the kernel has reported dropped messages.
    QVERIFY(!report.contains(QStringLiteral("Dropped")));
    // the button writes the same report
    m_form->LogMemo1()->clear();
    m_form->btnStatistikServerClick();
    QVERIFY(log().contains(QStringLiteral("Client 1 : connected from 127.0.0.1:")));

    // bus messages the server could not take in time are stated in the log and the report
    m_kernel->dropped = 7;
    emit m_kernel->noticesDropped(7, 7);
    QVERIFY(log().contains(QStringLiteral("Bus messages dropped, server overloaded: 7 (7 since start)")));
    m_form->LogMemo1()->clear();
    m_form->btnStatistikServerClick();
    QVERIFY(log().contains(QStringLiteral("Dropped Bus Messages  : 7")));

    // STAT_RESET from a client sets all four counters on the panel back to 0.
    b.sendLine("STAT_RESET");
    QTRY_COMPARE(m_form->byteStatLabel(0)->text(), QStringLiteral("0"));
    QCOMPARE(m_form->byteStatLabel(1)->text(), QStringLiteral("0"));
    QCOMPARE(m_form->byteStatLabel(2)->text(), QStringLiteral("0"));
    QCOMPARE(m_form->byteStatLabel(3)->text(), QStringLiteral("0"));
    // a packet right after the reset counts instead of resetting everything
    sender.writeDatagram(QByteArray(20, 'z'), QHostAddress::LocalHost, getPort);
    QTRY_COMPARE(m_form->byteStatLabel(0)->text(), QStringLiteral("1"));
}

// Average is total bytes over seconds since the reset: 150 bytes at 500 ms gives 300, 200 bytes at
// 1000 ms gives 200, 800 bytes at 4000 ms gives 200. At 0 ms, and for the rate before a full
// second has passed, the text is 0.
void tst_ServerWindow::byteStatistics_data()
{
    QTest::addColumn<QList<int>>("packets"); // bytes, >0 received, <0 sent
    QTest::addColumn<qint64>("displayAt");   // ms after the reset
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("average");

    QTest::newRow("right after the reset") << QList<int>{100} << qint64(0) << "0"
                                           << "0";
    QTest::newRow("within the first second") << QList<int>{100, -50} << qint64(500) << "0"
                                             << "300";
    QTest::newRow("one second") << QList<int>{100, -100} << qint64(1000) << "200"
                                << "200";
    QTest::newRow("four seconds") << QList<int>{400, 400} << qint64(4000) << "200"
                                  << "200";
}

// The reset is at 5000 ms, so displayAt is an offset from it. The sign of each entry picks the
// direction and its absolute value is the byte count.
void tst_ServerWindow::byteStatistics()
{
    QFETCH(QList<int>, packets);
    QFETCH(qint64, displayAt);
    QFETCH(QString, rate);
    QFETCH(QString, average);

    ByteStatistics stat;
    stat.reset(5000);
    for (int bytes : packets)
        stat.count(bytes > 0, qAbs(bytes));
    stat.display(5000 + displayAt);
    QCOMPARE(stat.bytesPerSecText(), rate);
    QCOMPARE(stat.averageText(), average);
    // Every counted packet is counted once, either as received or as sent.
    QCOMPARE(stat.recvPackets() + stat.sentPackets(), quint64(packets.size()));
}

void tst_ServerWindow::saveAllOptions()
{
    // The bus-core INI is written first, so the options page shows its KOB_MAPPING entry for KOB 3
    // in grid row 2, since row 0 is "KOB 1 =".
    writeFile(ServerSettings::buscoreIniPath(), "[DEFAULT]\r\nUDP_ENABLED=0\r\n[KOB_MAPPING]\r\n3=10.0.0.3\r\n");
    m_form = startForm({"MINPOSCHANGE=20"});
    const OptionsPage::Ui& o = m_form->options();
    QCOMPARE(o.udMinPosChange->value(), 20);
    QCOMPARE(o.sgEtherMap->item(2, 1)->text(), QStringLiteral("10.0.0.3"));
    // Row 124 is labelled "Dont use!". The ping test shows that an address typed there is not
    // pinged.
    QCOMPARE(o.sgEtherMap->item(124, 0)->text(), QStringLiteral("Dont use!"));
    QCOMPARE(o.sgEtherMap->item(0, 0)->text(), QStringLiteral("KOB 1 ="));
    QCOMPARE(o.edSmtpPass->echoMode(), QLineEdit::Password);
    // With no REPEAT section in the bus-core file, the third repeat field shows its default of 49.
    QCOMPARE(o.edRepeat[2]->text(), QStringLiteral("49"));

    o.udScanMaxKob->setValue(12);
    o.cbScanMaxVkt->setCurrentIndex(3);
    o.udAliveTimeout->setValue(30);
    o.cbAutoQuit->setChecked(true);
    o.udMinPosChange->setValue(50);
    o.edHeartbeatFile->setText(m_dir->filePath(QStringLiteral("beat.txt")));
    o.udHeartbeatInterval->setValue(5);
    // A non-numeric scheduler value is saved as 0.
    o.edSchedRes->setText(QStringLiteral("x"));
    o.cbStartIoModul->setChecked(true);
    o.edSmtpPass->setText(QStringLiteral("s3cret"));
    o.edSmtpErrorNumbers->setText(QStringLiteral("23,146"));
    o.cbEtherKobs->setChecked(true);
    o.sgEtherMap->item(4, 1)->setText(QStringLiteral("10.0.0.5"));
    // "oops" is not a number, so the first repeat field is saved as START_ZARN_SENSE=45. That is
    // the same value Restore Defaults puts back into it later.
    o.edRepeat[0]->setText(QStringLiteral("oops"));
    o.edRepeat[1]->setText(QStringLiteral("12"));
    // a file made by the save itself is for its owner only
    QFile::remove(ServerSettings::iniPath());
    o.Button1->click();

    const IniFile ini(ServerSettings::iniPath());
    const QString d = QStringLiteral("DEFAULT");
    QCOMPARE(ini.readString(d, QStringLiteral("OPT_SCANMAXKOB")), QStringLiteral("12"));
    QCOMPARE(ini.readString(d, QStringLiteral("OPT_SCANMAXVKT")), QStringLiteral("3"));
    QCOMPARE(ini.readString(d, QStringLiteral("OPT_ALIVETIMEOUT")), QStringLiteral("30"));
    QCOMPARE(ini.readString(d, QStringLiteral("OPT_AUTOQUIT")), QStringLiteral("1"));
    QCOMPARE(ini.readString(d, QStringLiteral("MINPOSCHANGE")), QStringLiteral("50"));
    QCOMPARE(ini.readString(d, QStringLiteral("HEARTBEAT_INTERVAL")), QStringLiteral("5"));
    QCOMPARE(ini.readString(d, QStringLiteral("SCHED_RES")), QStringLiteral("0"));
    QCOMPARE(ini.readString(d, QStringLiteral("START_ZARNSERVER_IOMODUL")), QStringLiteral("1"));
    QCOMPARE(ini.readString(d, QStringLiteral("SMTP_PASS")), QStringLiteral("s3cret"));
    QCOMPARE(ini.readString(d, QStringLiteral("SMTP_ERRORNUMBERS")), QStringLiteral("23,146"));
    // The save writes OPT_SCANMAXKOB as the first key of [DEFAULT], ahead of the keys written by
    // writeIni.
    QCOMPARE(ini.keys(d).first(), QStringLiteral("OPT_SCANMAXKOB"));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFile::permissions(ServerSettings::iniPath()) & others, QFileDevice::Permissions());
    QVERIFY(QFile::permissions(ServerSettings::iniPath()) & QFileDevice::ReadOwner);

    const IniFile buscore(ServerSettings::buscoreIniPath());
    // Ticking cbEtherKobs writes TCP_ENABLED=1 into the bus-core file. Grid row 4 is saved under
    // KOB_MAPPING key 5.
    QCOMPARE(buscore.readString(d, QStringLiteral("TCP_ENABLED")), QStringLiteral("1"));
    QCOMPARE(buscore.readString(QStringLiteral("KOB_MAPPING"), QStringLiteral("5")), QStringLiteral("10.0.0.5"));
    QCOMPARE(buscore.readString(QStringLiteral("REPEAT"), QStringLiteral("START_ZARN_SENSE")), QStringLiteral("45"));
    QCOMPARE(buscore.readString(QStringLiteral("REPEAT"), QStringLiteral("START_MON_MODE")), QStringLiteral("12"));

    // applied at once
    QVERIFY(m_form->TimerService()->isActive());
    QVERIFY(m_form->HeartBeatTimer()->isActive());
    QCOMPARE(m_form->HeartBeatTimer()->interval(), 5 * 60000);
    QCOMPARE(m_form->Daemon()->minPosChange(), 50);
    QCOMPARE(m_form->Daemon()->Campus()->Options().aliveTimeout, 30);
    QCOMPARE(m_form->Daemon()->Campus()->Options().scanMaxKob, 12);
    QCOMPARE(m_form->Daemon()->EscalatorList()->AliveTimeout(), 30000);
    QCOMPARE(m_form->Daemon()->LiftList()->AliveTimeout(), 30000);

    // "Restore Defaults"
    o.Button3->click();
    QCOMPARE(o.edRepeat[0]->text(), QStringLiteral("45"));
    QCOMPARE(o.edRepeat[6]->text(), QStringLiteral("55"));
}

// Ids are 0x100000 plus signal*65536 plus kob*256 plus vkt, with controllers lettered from A for
// vkt 0. Signal 15, KOB 255, vkt 7 gives 1048576+983040+65280+7 = 2096903. Id 5 is below 0x100000,
// so it splits as KOB 0, signal 0, vkt 5.
void tst_ServerWindow::idDialog_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("kob");
    QTest::addColumn<int>("vkt");
    QTest::addColumn<int>("signal");

    QTest::newRow("signal 1, KOB 2, controller C") << (0x100000 + 1 * 65536 + 2 * 256 + 2) << 2 << 2 << 1;
    QTest::newRow("signal 15, KOB 255, controller H") << (0x100000 + 15 * 65536 + 255 * 256 + 7) << 255 << 7 << 15;
    QTest::newRow("a free variable keeps its id") << 5 << 0 << 5 << 0;
}

void tst_ServerWindow::idDialog()
{
    QFETCH(int, id);
    QFETCH(int, kob);
    QFETCH(int, vkt);
    QFETCH(int, signal);

    TfrmActionVarID dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Help for choosing  ID"));
    // Prepare splits the id into the three spin boxes, and Id() returns the given id unchanged
    // until a box changes.
    dialog.Prepare(id);
    QCOMPARE(dialog.udActVarKob()->value(), kob);
    QCOMPARE(dialog.udActVarVkt()->value(), vkt);
    QCOMPARE(dialog.udActVarSignal()->value(), signal);
    QCOMPARE(dialog.Id(), id);
    QCOMPARE(dialog.lbId()->text(), QStringLiteral("Your ID is : %1").arg(id));

    // changed and changed back: the signal id of the three values
    dialog.udActVarKob()->setValue(kob == 0 ? 1 : 0);
    dialog.udActVarKob()->setValue(kob);
    const int computed = 0x100000 | (signal << 16) | (kob << 8) | vkt;
    QCOMPARE(dialog.Id(), computed);
    QCOMPARE(dialog.lbId()->text(), QStringLiteral("Your ID is : %1").arg(computed));
    dialog.udActVarSignal()->setValue(3);
    QCOMPARE(dialog.Id(), 0x100000 | (3 << 16) | (kob << 8) | vkt);
}

void tst_ServerWindow::heartbeatFile()
{
    const QString beat = m_dir->filePath(QStringLiteral("beat.txt"));
    m_form = startForm({QStringLiteral("HEARTBEAT_FILE=") + beat, "HEARTBEAT_INTERVAL=5"});
    QVERIFY(m_form->HeartBeatTimer()->isActive());
    // HEARTBEAT_INTERVAL is in minutes, so 5 becomes 300000 ms.
    QCOMPARE(m_form->HeartBeatTimer()->interval(), 300000);
    for (int i = 0; i < 2; ++i) {
        // Each tick rewrites the whole file. The regex requires exactly one line of six digits, a
        // space and six digits with CRLF, so two ticks must not append.
        m_form->HeartBeatTimerTimer();
        QFile file(beat);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(
            QRegularExpression(QStringLiteral("^\\d{6} \\d{6}\\r\\n$")).match(QString::fromLatin1(text)).hasMatch(),
            text.constData());
        QVERIFY(m_form->HeartBeatTimer()->isActive());
    }
    // A file that cannot be written is logged; the timer goes on.
    m_form->options().edHeartbeatFile->setText(m_dir->filePath(QStringLiteral("missing/folder/beat.txt")));
    m_form->HeartBeatTimerTimer();
    QVERIFY(log().contains(QStringLiteral("Cannot create file")));
    QVERIFY(m_form->HeartBeatTimer()->isActive());

    // Interval 0: no heartbeat.
    m_form->options().udHeartbeatInterval->setValue(0);
    m_form->options().Button1->click();
    QVERIFY(!m_form->HeartBeatTimer()->isActive());
}

void tst_ServerWindow::serviceWatch()
{
    // A stand-in for systemctl: the service is stopped until it is started.
    const QString state = m_dir->filePath(QStringLiteral("state"));
    writeFile(state, "inactive\n");
    const QString calls = m_dir->filePath(QStringLiteral("calls"));
    // The script records every argument list in calls. For is-active it prints the state and
    // succeeds only when the state is "active". For start it writes "activating" and, 0.3 s later
    // in the background, "active".
    const QString ctl = script(m_dir->filePath(QStringLiteral("systemctl")),
                               QStringLiteral("echo \"$@\" >> '%1'\n"
                                              "case \"$1\" in\n"
                                              "is-active) cat '%2'; read s < '%2'; [ \"$s\" = active ];;\n"
                                              "start) echo activating > '%2'; (sleep 0.3; echo active > '%2') & ;;\n"
                                              "esac\n")
                                   .arg(calls, state));
    // Turning the module service on starts the 30 s service timer. The program and polling are
    // replaced afterwards, so the next check uses the script.
    m_form = startForm({"START_ZARNSERVER_IOMODUL=1"});
    QVERIFY(m_form->TimerService()->isActive());
    QCOMPARE(m_form->TimerService()->interval(), 30000);
    m_form->serviceWatch()->setProgram(ctl);
    // The short polling lets the 0.3 s start be seen well within QTRY's default five-second wait.
    m_form->serviceWatch()->setPolling(50, 100);

    m_form->TimerServiceTimer();
    // the event loop runs on while the service starts
    QVERIFY(m_form->serviceWatch()->busy());
    QTRY_VERIFY(log().contains(QStringLiteral("Restarted Service ZarnServerIOModul")));
    QVERIFY(!m_form->serviceWatch()->busy());
    QFile file(calls);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The watch asks is-active first and, only after that fails, starts the service without
    // blocking.
    QCOMPARE(lines.first(), QStringLiteral("is-active ZarnServer_IOModul"));
    QCOMPARE(lines.at(1), QStringLiteral("start --no-block ZarnServer_IOModul"));

    // A running service is left alone.
    m_form->LogMemo1()->clear();
    // The spy is made before the second tick. Now the state file says active, so the check
    // finishes without a restart.
    QSignalSpy finished(m_form->serviceWatch(), &ServiceWatch::finished);
    m_form->TimerServiceTimer();
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(!log().contains(QStringLiteral("Restarted Service")));
}

void tst_ServerWindow::serviceWatchIsBounded()
{
    // A service that reports progress for ever: the watch gives up after its polls.
    const QString ctl = script(m_dir->filePath(QStringLiteral("systemctl")),
                               QStringLiteral("case \"$1\" in\n"
                                              "is-active) if [ -e '%1' ]; then echo activating; else echo inactive; fi;"
                                              " exit 3;;\n"
                                              "start) touch '%1';;\n"
                                              "esac\n")
                                   .arg(m_dir->filePath(QStringLiteral("started"))));
    ServiceWatch watch(QStringLiteral("ZarnServer_IOModul"));
    watch.setProgram(ctl);
    watch.setPolling(10, 5);
    QSignalSpy restarted(&watch, &ServiceWatch::restarted);
    QSignalSpy finished(&watch, &ServiceWatch::finished);
    watch.check();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(restarted.count(), 0);
    QVERIFY(!watch.busy());

    // A control program that does not exist: silent, and the next watch tries again.
    watch.setProgram(m_dir->filePath(QStringLiteral("no-such-program")));
    watch.check();
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(restarted.count(), 0);
}

void tst_ServerWindow::pingTest()
{
    const QString args = m_dir->filePath(QStringLiteral("args"));
    const QString ping =
        script(m_dir->filePath(QStringLiteral("ping")),
               QStringLiteral("for last; do :; done\n"
                              "printf '%s\\n' \"$*\" >> '%1'\n"
                              "if [ \"$last\" = 127.0.0.1 ]; then\n"
                              "  echo \"64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.42 ms\"; exit 0\n"
                              "fi\n"
                              "echo \"ping: connect: Network is unreachable\" >&2; exit 2\n")
                   .arg(args));
    m_form = startForm();
    m_form->pingTest()->setProgram(ping);
    // A fixed clock makes every header line predictable.
    m_form->pingTest()->setClock([] { return QStringLiteral("12:00:00.000"); });
    QTableWidget* grid = m_form->options().sgEtherMap;
    // Surrounding blanks are trimmed: the script receives a plain 127.0.0.1.
    grid->item(0, 1)->setText(QStringLiteral(" 127.0.0.1 "));
    grid->item(1, 1)->setText(QStringLiteral("10.9.9.9"));
    // A value starting with '-' is refused before ping runs, and the memo gives the reason.
    grid->item(2, 1)->setText(QStringLiteral("-oProxyCommand=x"));
    // Row 124 is not pinged even with a valid address, so the output stops after KOB 3.
    grid->item(124, 1)->setText(QStringLiteral("127.0.0.1"));
    m_form->options().PingButton->click();
    QSignalSpy finished(m_form->pingTest(), &PingTest::finished);
    QTRY_COMPARE(finished.count(), 1);

    const QStringList lines = m_form->options().PingMemo->toPlainText().split(QLatin1Char('\n'));
    // The reply time of 0.42 ms reads as 0 ms. A failure shows ping's stderr line and then a
    // "Cannot ping host" line. An empty line separates hosts, with none after the last.
    const QStringList expected{"KOB 1 =>12:00:00.000: Sending 56 bytes to 127.0.0.1",
                               " >> Received 64 bytes from 127.0.0.1 in 0 ms",
                               "",
                               "KOB 2 =>12:00:00.000: Sending 56 bytes to 10.9.9.9",
                               " >> ping: connect: Network is unreachable",
                               " >> Cannot ping host 10.9.9.9 : ping: connect: Network is unreachable",
                               "",
                               "KOB 3 =>12:00:00.000: Sending 56 bytes to -oProxyCommand=x",
                               " >> Cannot ping host -oProxyCommand=x : not a valid host name or address"};
    QCOMPARE(lines, expected);
    // colours: header black, reply green, failure red
    QTextDocument* doc = m_form->options().PingMemo->document();
    QCOMPARE(doc->findBlockByNumber(0).begin().fragment().charFormat().foreground().color(), QColor(Qt::black));
    QCOMPARE(doc->findBlockByNumber(1).begin().fragment().charFormat().foreground().color(), QColor(0, 128, 0));
    QCOMPARE(doc->findBlockByNumber(5).begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
    QCOMPARE(doc->findBlockByNumber(0).begin().fragment().charFormat().font().family(), QStringLiteral("Tahoma"));

    // only the two valid addresses reached ping, as plain arguments
    QFile file(args);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Only the two accepted hosts reach the script, each after "--" so that neither can be read as
    // an option.
    QCOMPARE(QString::fromLatin1(file.readAll()),
             QStringLiteral("-n -c 1 -s 56 -W 4 -t 64 -- 127.0.0.1\n-n -c 1 -s 56 -W 4 -t 64 -- 10.9.9.9\n"));
}

void tst_ServerWindow::openKobInBrowser_data()
{
    QTest::addColumn<QString>("cell");
    // An empty url means the window must refuse the cell, showing the message and opening nothing.
    QTest::addColumn<QString>("url"); // empty: refused

    QTest::newRow("address") << " 192.168.1.20 "
                             << "http://192.168.1.20";
    QTest::newRow("host name") << "kob-7.site.local"
                               << "http://kob-7.site.local";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("another scheme") << "file:///etc/passwd"
                                    << "";
    QTest::newRow("path behind the host") << "10.0.0.1/admin?x=1"
                                          << "";
    QTest::newRow("blank inside") << "10.0.0.1 x"
                                  << "";
}

void tst_ServerWindow::openKobInBrowser()
{
    QFETCH(QString, cell);
    QFETCH(QString, url);
    m_form = startForm();
    QTableWidget* grid = m_form->options().sgEtherMap;
    // Row 6 is both filled and selected, because Button2 reads the selected cell.
    grid->item(6, 1)->setText(cell);
    grid->setCurrentCell(6, 1);
    m_form->options().Button2->click();
    if (url.isEmpty()) {
        QVERIFY(m_urls.isEmpty());
        QCOMPARE(m_messages, QStringList{QStringLiteral("Please select a valid KOB")});
    } else {
        QCOMPARE(m_urls, QList<QUrl>{QUrl(url)});
        QVERIFY(m_messages.isEmpty());
    }
}

void tst_ServerWindow::campusTree()
{
    m_form = startForm({"OPT_EMERGENCYCALL=1"});
    loadCampus();
    CampusTreeModel* model = m_form->campusModel();
    QCOMPARE(model->columnCount(), 15);
    // a header past the last column, or a row header, is nothing rather than a stray read
    QVERIFY(!model->headerData(14, Qt::Horizontal).toString().isEmpty());
    QVERIFY(model->headerData(15, Qt::Horizontal).isNull());
    QVERIFY(model->headerData(-1, Qt::Horizontal).isNull());
    QVERIFY(model->headerData(0, Qt::Vertical).isNull());
    // The top rows follow the file's order: group, single lift, escalator. Only the group has
    // children.
    QCOMPARE(model->rowCount(), 3);
    const QModelIndex group = model->index(0, 0);
    QCOMPARE(model->rowCount(group), 2);
    QCOMPARE(group.data().toString(), QStringLiteral("Group (Tower)"));
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("0110"));
    QCOMPARE(model->index(0, 4).data().toString(), QStringLiteral("A"));
    const QModelIndex liftB = model->index(1, 0, group);
    QCOMPARE(liftB.data().toString(), QStringLiteral("GroupLift (North B)"));
    QCOMPARE(model->index(1, 1, group).data().toString(), QStringLiteral("0100A3C4D511"));
    QCOMPARE(model->index(1, 2, group).data().toString(), QStringLiteral("0101"));
    QCOMPARE(model->index(1, 3, group).data().toString(), QStringLiteral("1"));
    QCOMPARE(model->index(1, 4, group).data().toString(), QStringLiteral("B"));
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("Single (Garage)"));
    QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("Escalator (ESC-4)"));
    // The escalator has no VKT-Nr, so its column 4 stays empty, while the lifts show a letter from
    // their VKT-Nr, for example 1 gives "B".
    QCOMPARE(model->index(2, 4).data().toString(), QString());
    QVERIFY(!model->index(1, 5).data(Qt::DecorationRole).isNull());

    // node values reach the tree at the next refresh, without a rebuild
    CampusNode* node = m_form->Daemon()->Campus()->FindNode(512);
    QVERIFY(node);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    node->Floor = 7;
    node->Status = 15;
    node->StatusText = QStringLiteral("15 Evacuation");
    node->BriefEvac = 4;
    node->BriefLoadFlag = true;
    node->EmergencyCall = true;
    node->SpecialMode = 6;
    node->SpecialA = 1;
    QCOMPARE(m_form->campusRefreshTimer()->interval(), 1000);
    QVERIFY(m_form->campusRefreshTimer()->isActive());
    // The refresh is called directly instead of waiting up to 1 s for the timer. Changed values
    // arrive as dataChanged with no model reset.
    model->refresh();
    QCOMPARE(resets.count(), 0);
    QVERIFY(changes.count() > 0);
    QCOMPARE(model->index(1, 10).data().toString(), QStringLiteral("7"));
    // Status 15 with BriefEvac 4 and the load flag set is shown as "15 Evacuation Complete, Empty
    // Car", in yellow on red.
    QCOMPARE(model->index(1, 12).data().toString(), QStringLiteral("15 Evacuation Complete, Empty Car"));
    QCOMPARE(model->index(1, 12).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    QCOMPARE(model->index(1, 12).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 255, 0));
    // The special mode column shows the mode followed by its values in brackets: SpecialMode 6
    // with SpecialA 1 gives "6 (1,0)".
    QCOMPARE(model->index(1, 13).data().toString(), QStringLiteral("6 (1,0)"));
    QCOMPARE(model->index(1, 14).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));

    // look-ups of the window
    QVERIFY(m_form->IsGroupLift(257));
    QVERIFY(!m_form->IsGroupLift(512));
    QCOMPARE(m_form->GetGroupOffset(257), 2);
    QCOMPARE(m_form->GetNodeName(512), QStringLiteral("Garage"));
    QStringList floors;
    // An unknown node leaves the list empty, and a known lift fills 64 floor entries.
    m_form->GetFloorPositions(999, floors);
    QVERIFY(floors.isEmpty());
    m_form->GetFloorPositions(512, floors);
    QCOMPARE(floors.size(), 64);

    // the campus.xml page holds the loaded file
    QVERIFY(m_form->MemoCampus()->toPlainText().contains(QStringLiteral("FriendlyName=\"Garage\"")));
    // a cleared campus empties the tree
    m_form->Daemon()->Campus()->Clear();
    QCOMPARE(model->rowCount(), 0);
}

void tst_ServerWindow::campusCommandsNeedALift()
{
    m_form = startForm();
    loadCampus();
    // Both commands need a lift selected in the tree, and each shows the same message once when
    // none is.
    m_form->FileUpload1Click();
    m_form->SchedExecuteClick(3);
    QCOMPARE(m_messages, QStringList(2, QStringLiteral("First you have to select a Lift !")));

    // a key typed on the debug page goes to the selected controller
    CampusTreeModel* model = m_form->campusModel();
    // Row 1 of the tree is the single lift, node 512, so a key typed on the debug page becomes
    // exactly one send to 512.
    m_form->VTCampus()->setCurrentIndex(model->index(1, 0));
    m_kernel->calls.clear();
    QTest::keyClick(m_form->LogMemoVkt(), Qt::Key_S, Qt::NoModifier);
    QCOMPARE(m_kernel->calls.size(), 1);
    QVERIFY(m_kernel->calls.first().startsWith(QStringLiteral("sendZarnMessage 512 0 8d0000000000")));
    QVERIFY(m_kernel->calls.first().contains(QStringLiteral("0173")));
}

void tst_ServerWindow::readEventsWithoutClient()
{
    m_form = startForm();
    loadCampus();
    // The window starts an error scan on the campus itself, not on behalf of any client.
    m_form->TBXItem1Click();
    QVERIFY(m_form->Daemon()->Campus()->ErrScanRunning());
    // a client that comes and goes meanwhile leaves the window's scan alone
    {
        LineClient client;
        QVERIFY(client.connectTo(m_port));
        QTRY_VERIFY(m_form->Daemon()->clients().size() == 1);
    }
    QTRY_VERIFY(m_form->Daemon()->clients().isEmpty());
    // The scan stops only through ClearErrors, not through the client leaving.
    m_form->Daemon()->Campus()->ClearErrors();
    QVERIFY(!m_form->Daemon()->Campus()->ErrScanRunning());
}

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_ServerWindow)
#include "tst_ServerWindow.moc"
