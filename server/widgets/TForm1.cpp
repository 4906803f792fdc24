/*
 * Runs the server's main window. The constructor builds the log page, the campus, database,
 * options and evacuation pages, the timers, the service watch and the tray icon, and FormCreate()
 * then performs the start-up. Start-up reads the settings, chooses a port, takes the
 * single-instance lock for that port, connects the database, builds the TTcpDaemon and wires the
 * campus scan, file transfer and debug copies to the window. After that most methods pass calls on
 * to the page that owns the controls, or act for the daemon through its window interface.
 * FormClose() tears everything down in a fixed order, once only, from either closeEvent() or the
 * destructor.
 */
#include "server/widgets/TForm1.h"

#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "server/bus/BusCommandEncoder.h"
#include "server/campus/CampusNode.h"
#include "server/bus/KernelDebugCopies.h"
#include "server/storage/ServerDatabase.h"
#include "server/service/ServerLogBook.h"
#include "server/service/ServerSettings.h"
#include "server/service/ServerStartup.h"
#include "shared/SingleInstanceLock.h"
#include "server/campus/TCampusScan.h"
#include "server/evacuation/TEvacControl.h"
#include "server/files/TFileTransfer.h"
#include "server/service/TSrvMonList.h"
#include "server/service/TTcpSrvClient.h"
#include "server/widgets/CampusPage.h"
#include "server/widgets/CampusTreeModel.h"
#include "server/widgets/DatabasePage.h"
#include "server/widgets/EvacuationPage.h"
#include "server/widgets/OptionsPage.h"
#include "server/widgets/PingTest.h"
#include "server/widgets/ServiceWatch.h"
#include "server/widgets/TfrmPortDialog.h"
#include "shared/BuscoreSettings.h"
#include "shared/IniFile.h"
#include "shared/TerminationSignals.h"
#include "shared/TextAndFileTools.h"

namespace server {

namespace {

// "24 Jan 2014" from the compiler's "Jan 24 2014"
QString buildDate()
{
    // The compiler pads a one-digit day with a space ("Jan  4 2014"). simplified() collapses it so
    // the split gives three parts, and the result is "04 Jan 2014".
    const QString date = QString::fromLatin1(__DATE__).simplified();
    const QStringList parts = date.split(QLatin1Char(' '));
    if (parts.size() != 3)
        return date;
    return QStringLiteral("%1 %2 %3").arg(parts[1].rightJustified(2, QLatin1Char('0')), parts[0], parts[2]);
}

} // namespace

TForm1::TForm1(Environment env, QWidget* parent) : QMainWindow(parent), m_env(std::move(env))
{
    // Each part of the environment left empty gets a default, so only tests need to fill it in.
    if (!m_env.sleeper)
        m_env.sleeper = [](int ms) { QThread::msleep(ulong(ms)); };
    if (m_env.programFolder.isEmpty())
        m_env.programFolder = QCoreApplication::applicationDirPath();
    if (!m_env.evacClock)
        m_env.evacClock = [this] { return m_clock.elapsed(); };
    m_clock.start();
    // The log book must exist before buildUi(), because the log page connects its checkbox to it.
    m_logBook = new ServerLogBook(this);
    buildUi();
    // The report's CR LF become the page's own line breaks.
    connect(m_logBook, &ServerLogBook::lineAdded, this,
            [this](const QString& line) { m_logMemo->appendPlainText(QString(line).remove(QLatin1Char('\r'))); });
    connect(m_logBook, &ServerLogBook::cleared, m_logMemo, &QPlainTextEdit::clear);
    connect(m_logBook, &ServerLogBook::serverMessageReady, this, [this](const QByteArray& line) {
        // Server messages reach the clients only once FormCreate() has built the daemon, and they
        // are dropped before that.
        if (m_daemon)
            m_daemon->SendToAllQuiet(line);
    });
}

TForm1::~TForm1()
{
    // FormClose() checks m_closed, so running it again after closeEvent() does nothing.
    FormClose();
}

QString TForm1::versionText()
{
    return GetVersionInfo(9) + QStringLiteral(" (") + buildDate() + QStringLiteral(" / ") +
           QString::fromLatin1(__TIME__) + QLatin1Char(')');
}

// Later steps rely on earlier ones: buildLogPage() fills m_pages, the pages hold a reference to
// this window, and FormCreate() expects every widget, timer and the tray to exist.
void TForm1::buildUi()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(buildTopBar(central));
    m_pages = new QTabWidget(central);
    layout->addWidget(m_pages);
    buildLogPage();
    buildPages();
    layout->addWidget(buildFileProgress(central));
    setCentralWidget(central);
    resize(1000, 640);
    buildTimers();
    buildServiceWatch();
    buildTray();
}

QHBoxLayout* TForm1::buildTopBar(QWidget* parent)
{
    auto* top = new QHBoxLayout;
    auto* btnTray = new QPushButton(QStringLiteral("Minimize to Tray"), parent);
    auto* btnQuit = new QPushButton(QStringLiteral("Quit "), parent);
    top->addWidget(btnTray);
    top->addWidget(btnQuit);
    top->addStretch();
    connect(btnTray, &QPushButton::clicked, this, &TForm1::MinimizeToTray);
    connect(btnQuit, &QPushButton::clicked, this, &QWidget::close);
    return top;
}

void TForm1::buildLogPage()
{
    m_logPage = new QWidget(m_pages);
    auto* logLayout = new QVBoxLayout(m_logPage);
    logLayout->addLayout(buildLogBar());
    m_logMemo = new QPlainTextEdit(m_logPage);
    m_logMemo->setReadOnly(true);
    // The statistics report lines up its values in columns.
    m_logMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The filter lets a double-click on the log text clear the log book, as handled in
    // eventFilter().
    m_logMemo->viewport()->installEventFilter(this);
    logLayout->addWidget(m_logMemo);
    logLayout->addWidget(buildByteStatPanel());
    m_pages->addTab(m_logPage, QStringLiteral("Log1"));
    // Stop stays disabled until btnStartServerClick() has started the server.
    m_btnStop->setEnabled(false);

    connect(m_cbLog, &QCheckBox::toggled, m_logBook, &ServerLogBook::setLogTraffic);
    connect(m_btnStart, &QPushButton::clicked, this, &TForm1::btnStartServerClick);
    connect(m_btnStop, &QPushButton::clicked, this, &TForm1::btnStopServerClick);
    connect(m_btnStatistics, &QPushButton::clicked, this, &TForm1::btnStatistikServerClick);
}

QHBoxLayout* TForm1::buildLogBar()
{
    auto* bar = new QHBoxLayout;
    m_lbPort = new QLabel(m_logPage);
    m_cbLog = new QCheckBox(QStringLiteral("Log Traffic"), m_logPage);
    m_btnStart = new QPushButton(QStringLiteral("Start Server"), m_logPage);
    m_btnStop = new QPushButton(QStringLiteral("Stop Server"), m_logPage);
    m_btnStatistics = new QPushButton(QStringLiteral("Statistics"), m_logPage);
    bar->addWidget(m_lbPort);
    bar->addWidget(m_cbLog);
    bar->addWidget(m_btnStart);
    bar->addWidget(m_btnStop);
    bar->addWidget(m_btnStatistics);
    bar->addStretch();
    return bar;
}

// The byte statistics of the kernel's debug copies; shown only while they are received.
QWidget* TForm1::buildByteStatPanel()
{
    m_pnlByteStat = new QWidget(m_logPage);
    auto* statLayout = new QHBoxLayout(m_pnlByteStat);
    statLayout->setContentsMargins(0, 0, 0, 0);
    const char* const statCaptions[] = {"Recv Packets:", "Sent Packets:", "Bytes/Sec   :", "Avg:"};
    for (int i = 0; i < 4; ++i) {
        statLayout->addWidget(new QLabel(QString::fromLatin1(statCaptions[i]), m_pnlByteStat));
        // The value labels keep this order: 0 received packets, 1 sent packets, 2 bytes per
        // second, 3 average. DisplayByteStat() and WriteStatistics() address them by these
        // indices.
        m_byteStatValues[size_t(i)] = new QLabel(QStringLiteral("0"), m_pnlByteStat);
        m_byteStatValues[size_t(i)]->setMinimumWidth(60);
        statLayout->addWidget(m_byteStatValues[size_t(i)]);
    }
    auto* btnResetStat = new QPushButton(QStringLiteral("Reset Stat."), m_pnlByteStat);
    statLayout->addWidget(btnResetStat);
    statLayout->addStretch();
    connect(btnResetStat, &QPushButton::clicked, this, &TForm1::btnResetByteStatClick);
    // The panel stays hidden unless FormCreate() manages to listen for debug copies.
    m_pnlByteStat->hide();
    return m_pnlByteStat;
}

void TForm1::buildPages()
{
    m_executeMenu = new QMenu(QStringLiteral("Execute"), this);
    m_campusPage = new CampusPage(*this, m_pages);
    m_pages->addTab(m_campusPage, QStringLiteral("Campus"));
    // The campus page's memo becomes a tab of its own and shows the campus XML.
    m_pages->addTab(m_campusPage->MemoCampus(), QStringLiteral("Campus.Xml"));
    m_databasePage = new DatabasePage(*this, m_pages);
    m_pages->addTab(m_databasePage, QStringLiteral("Database"));
    m_optionsPage = new OptionsPage(*this, m_pages);
    m_pages->addTab(m_optionsPage, QStringLiteral("Options"));
    m_evacuationPage = new EvacuationPage(*this, m_pages);
    m_pages->addTab(m_evacuationPage, QStringLiteral("Evacuation"));
    // The campus tree marks emergency calls only while their detection is on.
    m_campusPage->campusModel()->setEmergencyDetection([this] { return m_optionsPage->emergencyCallDetection(); });
}

QProgressBar* TForm1::buildFileProgress(QWidget* parent)
{
    // The empty format hides the bar's text until a file transfer or a campus scan sets a caption.
    m_glProgressFile = new QProgressBar(parent);
    m_glProgressFile->setRange(0, 100);
    m_glProgressFile->setValue(0);
    m_glProgressFile->setFormat(QString());
    m_glProgressFile->setTextVisible(true);
    return m_glProgressFile;
}

void TForm1::buildTimers()
{
    m_timerRestart = new QTimer(this);
    // The restart interval comes from the environment, and the timer runs only after
    // StartRestartTimer() (see TimerRestartServerTimer).
    m_timerRestart->setInterval(m_env.restartIntervalMs);
    connect(m_timerRestart, &QTimer::timeout, this, &TForm1::TimerRestartServerTimer);
    m_heartBeatTimer = new QTimer(this);
    connect(m_heartBeatTimer, &QTimer::timeout, this, &TForm1::HeartBeatTimerTimer);
    m_timerService = new QTimer(this);
    // The service watch runs every 30 s, and only if FormCreate() finds the I/O module enabled in
    // the settings.
    m_timerService->setInterval(30000);
    connect(m_timerService, &QTimer::timeout, this, &TForm1::TimerServiceTimer);
}

void TForm1::buildServiceWatch()
{
    m_serviceWatch = new ServiceWatch(QStringLiteral("ZarnServer_IOModul"), this);
    m_serviceWatch->setProgram(m_env.serviceProgram);
    connect(m_serviceWatch, &ServiceWatch::restarted, this,
            [this] { AddServerLog(QStringLiteral("Restarted Service ZarnServerIOModul")); });
}

void TForm1::buildTray()
{
    m_tray = new QSystemTrayIcon(this);
    m_tray->setIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
    setWindowIcon(m_tray->icon());
    m_trayMenu = new QMenu(this);
    m_trayPortItem = m_trayMenu->addAction(QString());
    // The port line of the tray menu is a disabled label, and FormCreate() fills in its text.
    m_trayPortItem->setEnabled(false);
    connect(m_trayMenu->addAction(QStringLiteral("&Show Window")), &QAction::triggered, this, [this] {
        showNormal();
        activateWindow();
    });
    connect(m_trayMenu->addAction(QStringLiteral("Exit")), &QAction::triggered, this, &QWidget::close);
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) {
            showNormal();
            activateWindow();
        }
    });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_logMemo->viewport()) {
        // Consuming the double-click keeps the text edit from selecting a word in the view that is
        // being cleared.
        m_logBook->clear();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::Set_BuscoreForceValues(const ServerSettings& settings)
{
    const QString path = ServerSettings::buscoreIniPath();
    // The values are forced only when the settings demand kernel UDP debug and buscore.ini already
    // exists, so the file is never created here.
    if (!settings.forceKernelUdpDebug() || !QFileInfo::exists(path))
        return;
    BuscoreSettings buscore(path);
    // The kernel is told to send its debug copies to the local host on the same get and put ports
    // that FormCreate() later listens on.
    buscore.setUdpLogEnabled(true);
    buscore.setUdpLogPortGet(settings.portKernelUdpGet());
    buscore.setUdpLogPortPut(settings.portKernelUdpPut());
    buscore.setUdpLogSendTo(QStringLiteral("127.0.0.1"));
    buscore.save();
}

int TForm1::choosePort(ServerSettings& settings, StartResult& result)
{
    // The port question goes first to the environment's dialog, then, when the run is not
    // interactive, returns an empty answer, and otherwise to TfrmPortDialog with its "don't ask
    // again" choice.
    const auto askPort = [this, &settings]() -> ServerStartup::PortAnswer {
        if (m_env.portDialog)
            return {m_env.portDialog(settings), false};
        if (!m_env.interactive)
            return {};
        TfrmPortDialog dialog(settings, ServerSettings::buscoreIniPath(), this);
        const int port = dialog.execForPort();
        return {port, dialog.dontAskAgain()};
    };
    const ServerStartup::PortChoice choice =
        ServerStartup::choosePort(m_env.arguments.value(0), settings, m_env.sleeper, askPort);
    m_portSection = choice.portSection;
    // A message turns the result into EndWithMessage. Otherwise the caller's result is left
    // unchanged, even for port 0.
    if (!choice.message.isEmpty())
        result = {StartStatus::EndWithMessage, choice.message};
    return choice.port;
}

bool TForm1::connectDatabase(const ServerSettings& settings)
{
    const QString db = settings.db();
    // Without a configured database, a factory or a created object, start-up goes on without a
    // database and this returns true.
    if (db.isEmpty() || !m_env.databaseFactory)
        return true;
    m_database = m_env.databaseFactory();
    if (!m_database)
        return true;
    m_database->SetHooks(databaseHooks());
    try {
        m_database->Connect(db, settings.dbUser(), settings.dbPass(), m_port);
    } catch (const std::exception&) {
        // The first failure is retried once after 8 s. Only a second failure is logged with its
        // text and stops the start-up.
        AddServerLog(QStringLiteral("First Database-Connect failed, waiting 8 secs and retry..."));
        m_env.sleeper(8000);
        AddServerLog(QStringLiteral("Try second Database-Connect..."));
        try {
            m_database->Connect(db, settings.dbUser(), settings.dbPass(), m_port);
        } catch (const std::exception& e) {
            AddServerLog(QString::fromUtf8(e.what()));
            return false;
        }
    }
    return true;
}

TForm1::StartResult TForm1::FormCreate()
{
    StartResult result;
    // The log switch starts off, and the daemon can turn it on later through SetLogSwitch().
    m_logBook->setLogSwitch(false);
    setWindowTitle(QStringLiteral("Zarn-Server ") + versionText());

    ServerSettings settings;
    // The buscore values are forced before the port dialog, which reads buscore.ini as well.
    Set_BuscoreForceValues(settings);

    m_port = choosePort(settings, result);
    if (m_port == 0)
        return result;

    // The lock is named by the port, so one server per port may run while servers on other ports
    // keep running.
    m_lock = std::make_unique<SingleInstanceLock>(ServerStartup::mutexName(m_port));
    if (!m_lock->tryLock()) {
        // No box: a client starts the local server each time it opens a project
        // on this machine, so this is the usual end of such a start. Whoever
        // started it still learns why from the server log on the error output.
        AddServerLog(ServerStartup::lockTakenMessage(m_port, m_lock->fileName()));
        return {StartStatus::EndSilently, {}};
    }

    if (!settings.portSectionExists(m_port))
        return {StartStatus::EndWithMessage, ServerStartup::missingSectionMessage(m_portSection, settings.path())};

    // The log book and the evacuation log trim their files at the same size.
    m_deleteLogSize = settings.deleteLogSize();
    m_logBook->setDeleteLogSize(m_deleteLogSize);
    m_evacuationPage->setDeleteLogSize(m_deleteLogSize);
    if (!connectDatabase(settings))
        return result; // the window stays, without a service

    m_glProgressFile->setFormat(QString());
    // The options must be loaded before the mail settings and the heartbeat values are read back
    // from the page's controls.
    m_optionsPage->loadOptions(settings);
    m_cbLog->setChecked(settings.logEnabled());
    if (m_database) {
        // The error numbers are passed as one string in a single-element list.
        m_database->SetMailEventIds({m_optionsPage->mailErrorNumbers()});
        m_database->SetMailSettings(m_optionsPage->mailSettings());
    }
    if (settings.startOpc()) {
        // ZarnOpc is started only when it is an executable file in the program folder, and its
        // absence is not reported.
        const QString opc = QDir(m_env.programFolder).filePath(QStringLiteral("ZarnOpc"));
        if (QFileInfo(opc).isExecutable())
            startDetached(opc);
    }

    const ServerStartup startup(settings, m_port, m_env.programFolder);
    for (const QString& line : startup.logLines())
        AddServerLog(line);

    // The first service check comes one 30 s interval after start-up, not at once.
    if (settings.startIoModul())
        m_timerService->start();

    m_daemon = std::make_unique<TTcpDaemon>(startup.daemonSetup(), m_env.kernel, this);
    m_daemon->setTimings(m_env.timings);
    m_daemon->setSleeper(m_env.sleeper);
    // The daemon gets only a raw pointer. m_database keeps ownership, and FormClose() destroys the
    // daemon before the database.
    m_daemon->setDatabase(m_database.get());
    startup.applyTo(*m_daemon);
    m_modemAllowed = startup.portSettings().modemAllowed;
    m_optionsPage->setRawMode(m_daemon->RawMode());

    // The window follows the campus: its tree, its campus.xml page, the
    // evacuation control built anew for every loaded campus.
    TCampusScan* campus = m_daemon->Campus();
    m_campusPage->followCampus(m_daemon.get());
    connect(campus, &TCampusScan::campusLoaded, this, &TForm1::RebuildEvacControl);
    connect(campus, &TCampusScan::progressCaption, this, [this](QString caption) {
        // The scan's "%d%%" is the bar's percentage.
        m_glProgressFile->setFormat(caption.replace(QStringLiteral("%d%%"), QStringLiteral("%p%")));
    });
    connect(m_daemon->FileTransfer(), &TFileTransfer::progressChanged, m_glProgressFile, &QProgressBar::setValue);
    connect(m_daemon->FileTransfer(), &TFileTransfer::captionChanged, this, [this](const QString& caption) {
        // An empty caption clears the text again once a transfer ends.
        m_glProgressFile->setFormat(caption.isEmpty() ? QString() : caption + QStringLiteral(" progress...[%p%]"));
    });

    if (settings.forceKernelUdpDebug()) {
        m_debugCopies = new KernelDebugCopies([this](const QString& line) { AddTrafficLog(line); }, this);
        // The ports come from the settings as text, so a value that does not convert becomes port
        // 0.
        const bool ok = m_debugCopies->listen(quint16(settings.portKernelUdpGet().toUInt()),
                                              quint16(settings.portKernelUdpPut().toUInt()));
        m_pnlByteStat->setVisible(ok);
        if (!ok)
            AddServerLog(QStringLiteral("cannot start debug-udp (ZarnServer already running?)"));
        connect(m_debugCopies, &KernelDebugCopies::packetCounted, this, [this](bool received, int bytes) {
            // Packets are counted only while the panel is visible, so a failed listen keeps the
            // statistics at zero.
            if (!m_pnlByteStat->isHidden()) {
                m_byteStat.count(received, bytes);
                DisplayByteStat();
            }
        });
    } else {
        m_pnlByteStat->hide();
    }

    // The heartbeat follows the values just loaded into the options page.
    applyHeartbeatTimer();

    m_optionsPage->showModemInit(m_modemAllowed, startup.portSettings().modemInit);

    m_pages->setTabText(m_pages->indexOf(m_logPage), settings.portName(m_port));
    const QString portText = ServerStartup::portCaption(m_daemon->comPort(), m_port);
    m_lbPort->setText(portText);
    m_trayPortItem->setText(portText);
    m_tray->setToolTip(windowTitle());

    // The server starts at once, and this also enables Stop and resets the byte statistics.
    btnStartServerClick();
    if (m_database && m_database->Connected())
        OpenDatabaseGrids();
    if (settings.startRecorder())
        btnLaunchZarnRecorderClick();

    // A raised priority needs rights an ordinary user lacks; then it stays as it is.
    setpriority(PRIO_PROCESS, 0, -5);
    return result;
}

void TForm1::showAtStart()
{
    // Where the desktop offers a tray, the window starts hidden behind the tray icon. Otherwise it
    // is shown normally.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray->show();
        hide();
    } else {
        show();
    }
}

void TForm1::MinimizeToTray()
{
    m_pages->setFocus();
    // Without a system tray the window is minimized instead of hidden, so it can still be reached.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray->show();
        hide();
    } else {
        showMinimized();
    }
}

void TForm1::showMessage(const QString& text)
{
    // The environment's hook comes first. Then comes a box when the run is interactive, and
    // otherwise the text goes to the server log, so no run without a user ever blocks on a dialog.
    if (m_env.showMessage)
        m_env.showMessage(text);
    else if (m_env.interactive)
        QMessageBox::information(this, windowTitle(), text);
    else
        AddServerLog(text);
}

bool TForm1::startDetached(const QString& program)
{
    // The program is passed with the program folder and no arguments, either to the environment's
    // hook or to TerminationSignals::startDetached().
    if (m_env.startDetached)
        return m_env.startDetached(program, m_env.programFolder);
    return TerminationSignals::startDetached(program, {}, m_env.programFolder);
}

// ---------------------------------------------------------------- options page

void TForm1::Button1Click()
{
    // These handlers keep the names under which the window is called and pass each call on to the
    // page that owns the controls.
    m_optionsPage->Button1Click();
}

void TForm1::Button2Click()
{
    m_optionsPage->Button2Click();
}

void TForm1::Button3Click()
{
    m_optionsPage->Button3Click();
}

void TForm1::PingButtonClick()
{
    m_optionsPage->PingButtonClick();
}

void TForm1::udAliveTimeoutChangingEx(int value)
{
    m_optionsPage->udAliveTimeoutChangingEx(value);
}

void TForm1::Load_BuscoreValues()
{
    m_optionsPage->Load_BuscoreValues();
}

void TForm1::Save_BuscoreValues()
{
    m_optionsPage->Save_BuscoreValues();
}

// ---------------------------------------------------------------- campus page

void TForm1::TBXItem3Click()
{
    m_campusPage->TBXItem3Click();
}

void TForm1::TBXItem1Click()
{
    m_campusPage->TBXItem1Click();
}

void TForm1::FileUpload1Click()
{
    m_campusPage->FileUpload1Click();
}

void TForm1::SchedExecuteClick(int actionItemId)
{
    m_campusPage->SchedExecuteClick(actionItemId);
}

void TForm1::LogMemoVktKeyPress(char key)
{
    m_campusPage->LogMemoVktKeyPress(key);
}

// ---------------------------------------------------------------- look-ups

const CampusNode* TForm1::FindCampusNode(int lli) const
{
    // Without a daemon, before FormCreate() or after FormClose(), no node is found, and the
    // look-ups below fall back to false, 0 or an empty name.
    return m_daemon ? m_daemon->Campus()->FindNode(lli) : nullptr;
}

bool TForm1::IsGroupLift(int lli) const
{
    const CampusNode* node = FindCampusNode(lli);
    return node && node->Kind == CampusNode::GroupLift;
}

int TForm1::GetGroupOffset(int lli) const
{
    const CampusNode* node = FindCampusNode(lli);
    return node ? node->GroupOffset : 0;
}

bool TForm1::IsForeignLift(int lli) const
{
    const CampusNode* node = FindCampusNode(lli);
    return node && node->IsForeign;
}

QString TForm1::GetNodeName(int lli) const
{
    const CampusNode* node = FindCampusNode(lli);
    return node ? node->Name : QString();
}

void TForm1::GetFloorPositions(int lli, QStringList& list) const
{
    const CampusNode* node = FindCampusNode(lli);
    if (!node)
        return;
    // The positions are appended to the list as decimal text, and the caller's existing entries
    // are kept.
    for (qint64 position : node->FloorPos)
        list << QString::number(position);
}

// ---------------------------------------------------------------- evacuation page

void TForm1::btEvacEnableClick()
{
    m_evacuationPage->btEvacEnableClick();
}

void TForm1::btEvacStartEmergencyClick()
{
    m_evacuationPage->btEvacStartEmergencyClick();
}

void TForm1::btEvacStartNormalClick()
{
    m_evacuationPage->btEvacStartNormalClick();
}

void TForm1::btEvacStopClick()
{
    m_evacuationPage->btEvacStopClick();
}

void TForm1::btSaveEvacuationClick()
{
    m_evacuationPage->btSaveEvacuationClick();
}

void TForm1::AddEvacLog(const QString& text)
{
    m_evacuationPage->AddEvacLog(text);
}

void TForm1::SendIO(int io, int value, int extra)
{
    m_evacuationPage->SendIO(io, value, extra);
}

void TForm1::EvacStarted()
{
    m_evacuationPage->EvacStarted();
}

void TForm1::EvacComplete()
{
    m_evacuationPage->EvacComplete();
}

void TForm1::EvacStopped()
{
    m_evacuationPage->EvacStopped();
}

QString TForm1::EvacuationFile() const
{
    return m_evacuationPage->EvacuationFile();
}

void TForm1::RebuildEvacControl()
{
    m_evacuationPage->RebuildEvacControl();
}

bool TForm1::EvacControlEnabled() const
{
    return m_evacuationPage->EvacControlEnabled();
}

void TForm1::SwitchEvacControlOff()
{
    m_evacuationPage->SwitchEvacControlOff();
}

void TForm1::EvacRequest(EvacCommand command, const QString& groups)
{
    m_evacuationPage->EvacRequest(command, groups);
}

// ---------------------------------------------------------------- database page

void TForm1::OpenDatabaseGrids()
{
    m_databasePage->OpenDatabaseGrids();
}

void TForm1::CloseDatabaseGrids()
{
    m_databasePage->CloseDatabaseGrids();
}

void TForm1::IB_Grid3EditButtonClick(int row)
{
    m_databasePage->IB_Grid3EditButtonClick(row);
}

// ---------------------------------------------------------------- database module

ServerDatabaseHooks TForm1::databaseHooks()
{
    ServerDatabaseHooks hooks;
    // Each hook calls back into this window, which owns the database and destroys it in
    // FormClose().
    hooks.log = [this](const QString& text) { AddServerLog(text); };
    hooks.liftName = [this](int lli) { return GetNodeName(lli); };
    hooks.setActionVar = [this](int id, int value) { SetActionVarAndReport(id, value); };
    hooks.executeItems = [this](const QList<ActionItemEntry>& items) {
        // The Execute menu is rebuilt on each call. Every action keeps its item id and, when
        // triggered, runs SchedExecuteClick() with that id.
        m_executeMenu->clear();
        for (const ActionItemEntry& item : items) {
            QAction* action = m_executeMenu->addAction(item.name);
            action->setData(item.id);
            connect(action, &QAction::triggered, this, [this, id = item.id] { SchedExecuteClick(id); });
        }
    };
    return hooks;
}

void TForm1::SetActionVarAndReport(int id, int value)
{
    if (!m_daemon)
        return;
    try {
        // The variable is sent to the campus only when the encoder reports that it accepted the
        // value, and any exception from either call goes to the server log.
        if (m_daemon->Encoder()->SetActionVar(id, value, QString(), -1))
            m_daemon->Campus()->SendVar(nullptr, id, value);
    } catch (const std::exception& e) {
        AddServerLog(QString::fromUtf8(e.what()));
    }
}

// ---------------------------------------------------------------- IDaemonWindow

void TForm1::AddServerLog(const QString& text)
{
    m_logBook->addServerLog(text);
}

void TForm1::AddTrafficLog(const QString& text)
{
    m_logBook->addTrafficLog(text);
}

bool TForm1::TrafficLogWanted() const
{
    // Traffic is logged when either the Log Traffic box or the daemon's log switch is on.
    return m_logBook->logTraffic() || m_logBook->logSwitch();
}

void TForm1::SetLogSwitch(bool on)
{
    m_logBook->setLogSwitch(on);
}

void TForm1::ShowBalloon(const QString& title, const QString& text)
{
    // A balloon appears only while the tray icon is shown, that is, while the window sits in the
    // tray, and it stays for 3000 ms.
    if (m_tray->isVisible())
        m_tray->showMessage(title, text, QSystemTrayIcon::Information, 3000);
}

void TForm1::StartRestartTimer()
{
    m_restartTicks = 0;
    m_timerRestart->start();
}

void TForm1::WriteStatistics()
{
    if (!m_daemon)
        return;
    // The report uses CR LF line ends, and the log page strips the CR when it shows the lines.
    const QString crlf = QStringLiteral("\r\n");
    const QString dashes = QString(55, QLatin1Char('-'));
    QString text = crlf + dashes + crlf;
    text += QStringLiteral("Statistik from        : ") +
            QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + crlf;
    text += QStringLiteral("Comport               : ") +
            (m_daemon->KernelOpen() ? QStringLiteral("Open") : QStringLiteral("Closed")) + crlf;
    const QList<TTcpSrvClient*> clients = m_daemon->clients();
    text += QStringLiteral("Connected Clients     : ") + QString::number(clients.size()) + crlf;
    text += QStringLiteral("Single-Monitoring LLI : ") + m_daemon->LiftList()->GetKeys() + crlf;
    text += QStringLiteral("Group-Monitoring  LLI : ") + m_daemon->GroupList()->GetKeys() + crlf;
    text += QStringLiteral("Keypad-Monitoring LLI : ") + m_daemon->KeypadList()->GetKeys() + crlf;
    for (int i = 0; i < clients.size(); ++i) {
        const TTcpSrvClient* client = clients[i];
        text += QStringLiteral("Client %1 : connected from %2:%3 since %4")
                    .arg(i)
                    .arg(client->peerAddr())
                    .arg(client->peerPort())
                    .arg(client->connectTime().toString(QStringLiteral("hh:mm:ss"))) +
                crlf;
    }
    // The byte lines appear only while the panel is visible. The report lists sent before
    // received, which is why it reads indices 1 and then 0.
    if (!m_pnlByteStat->isHidden()) {
        text += QStringLiteral("Sent Packets          :  ") + m_byteStatValues[1]->text() + crlf;
        text += QStringLiteral("Recv Packets          :  ") + m_byteStatValues[0]->text() + crlf;
        text += QStringLiteral("Bytes/Sec             :  ") + m_byteStatValues[2]->text() + crlf;
        text += QStringLiteral("Bytes/Sec Avg.        :  ") + m_byteStatValues[3]->text() + crlf;
    }
    // Shown only after an overload, so the report of a healthy server stays as it is.
    if (BusKernel* kernel = m_daemon->Kernel(); kernel && kernel->droppedNotices() > 0)
        text += QStringLiteral("Dropped Bus Messages  : ") + QString::number(kernel->droppedNotices()) + crlf;
    text += dashes + crlf;
    AddServerLog(text);
}

void TForm1::ResetByteStatistics()
{
    btnResetByteStatClick();
}

void TForm1::btnResetByteStatClick()
{
    // The counters restart from the window clock's current elapsed time.
    m_byteStat.reset(m_clock.elapsed());
    DisplayByteStat();
}

void TForm1::DisplayByteStat()
{
    // The elapsed time is passed in before the rate texts are read.
    m_byteStat.display(m_clock.elapsed());
    m_byteStatValues[0]->setText(QString::number(m_byteStat.recvPackets()));
    m_byteStatValues[1]->setText(QString::number(m_byteStat.sentPackets()));
    m_byteStatValues[2]->setText(m_byteStat.bytesPerSecText());
    m_byteStatValues[3]->setText(m_byteStat.averageText());
}

void TForm1::Terminate()
{
    // The close is queued, so the window closes, and FormClose() destroys the daemon, only after
    // the current call has returned.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- handlers

void TForm1::btnStartServerClick()
{
    if (!m_daemon)
        return;
    m_daemon->StartServer();
    m_btnStart->setEnabled(false);
    m_btnStop->setEnabled(true);
    // Each start resets the byte statistics, so rates and averages count from the moment of the
    // start.
    ResetByteStatistics();
}

void TForm1::btnStopServerClick()
{
    if (!m_daemon)
        return;
    m_daemon->StopServer();
    m_btnStart->setEnabled(true);
    m_btnStop->setEnabled(false);
}

void TForm1::btnStatistikServerClick()
{
    if (m_daemon)
        WriteStatistics();
}

void TForm1::TimerRestartServerTimer()
{
    ++m_restartTicks;
    // A restart takes two ticks: the first stops the server and the second starts it and stops the
    // timer. With a 5000 ms interval, for example, the server stops at 5 s and runs again at 10 s.
    if (m_restartTicks == 1) {
        btnStopServerClick();
        return;
    }
    m_timerRestart->stop();
    m_restartTicks = 0;
    btnStartServerClick();
}

void TForm1::applyHeartbeatTimer()
{
    m_heartBeatTimer->stop();
    const int minutes = m_optionsPage->heartbeatIntervalMinutes();
    if (!m_optionsPage->heartbeatFile().isEmpty() && minutes > 0) {
        // The interval is given in minutes, so 5 minutes becomes 300000 ms. An empty file name or
        // a zero interval leaves the heartbeat stopped.
        m_heartBeatTimer->setInterval(minutes * 60000);
        m_heartBeatTimer->start();
    }
}

void TForm1::HeartBeatTimerTimer()
{
    // The timer pauses while the file is written and restarts afterwards, so the next beat counts
    // from the end of this write, and a failed write still keeps the heartbeat going.
    m_heartBeatTimer->stop();
    const QString path = ServerSettings::localPath(m_optionsPage->heartbeatFile());
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a reader
    // never sees a half-written line. A line looks like "140124 093005" followed by CR LF.
    QSaveFile file(path);
    const QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd hhmmss")).toLatin1() + "\r\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit())
        AddServerLog(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    m_heartBeatTimer->start();
}

void TForm1::TimerServiceTimer()
{
    // check() ignores the tick while the previous watch is still busy.
    m_serviceWatch->check();
}

void TForm1::btnLaunchZarnRecorderClick()
{
    const QString recorder = QDir(m_env.programFolder).filePath(QStringLiteral("ZarnRecorder"));
    if (QFileInfo(recorder).isExecutable())
        startDetached(recorder);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
    // The application is quit explicitly, because the window may only have been hidden in the
    // tray.
    QCoreApplication::quit();
}

void TForm1::FormClose()
{
    // m_closed makes the teardown run once, although both closeEvent() and the destructor call it.
    if (m_closed)
        return;
    m_closed = true;
    // The restart timer is stopped first, so it cannot start a server that is being torn down.
    m_timerRestart->stop();
    m_optionsPage->pingTest()->stop();
    // The control goes before the service, while the kernel can still carry
    // the release of its drive blocks.
    m_evacuationPage->releaseControl();
    // The campus page lets go of the campus before the daemon that owns it is destroyed.
    m_campusPage->detachCampus();
    m_daemon.reset();
    CloseDatabaseGrids();
    if (m_database) {
        // An error while disconnecting is swallowed, so the shutdown still releases the database
        // and hides the tray.
        try {
            m_database->Disconnect();
        } catch (const std::exception&) {
        }
        m_database.reset();
    }
    m_tray->hide();
}

} // namespace server
