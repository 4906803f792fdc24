#include "server/widgets/TForm1.h"

#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "server/KernelDebugCopies.h"
#include "server/ServerDatabase.h"
#include "server/ServerLogBook.h"
#include "server/ServerSettings.h"
#include "server/ServerStartup.h"
#include "server/SingleInstanceLock.h"
#include "server/widgets/TfrmPortDialog.h"
#include "shared/IniFile.h"
#include "shared/uTools.h"

namespace {

// "24 Jan 2014" from the compiler's "Jan 24 2014"
QString buildDate()
{
    const QString date = QString::fromLatin1(__DATE__).simplified();
    const QStringList parts = date.split(QLatin1Char(' '));
    if (parts.size() != 3)
        return date;
    return QStringLiteral("%1 %2 %3").arg(parts[1].rightJustified(2, QLatin1Char('0')), parts[0], parts[2]);
}

} // namespace

TForm1::TForm1(Environment env, QWidget* parent) : QMainWindow(parent), m_env(std::move(env))
{
    if (!m_env.sleeper)
        m_env.sleeper = [](int ms) { QThread::msleep(ulong(ms)); };
    if (m_env.programFolder.isEmpty())
        m_env.programFolder = QCoreApplication::applicationDirPath();
    m_logBook = new ServerLogBook(this);
    buildUi();
    connect(m_logBook, &ServerLogBook::lineAdded, m_logMemo, &QPlainTextEdit::appendPlainText);
    connect(m_logBook, &ServerLogBook::cleared, m_logMemo, &QPlainTextEdit::clear);
    connect(m_logBook, &ServerLogBook::serverMessageReady, this, [this](const QByteArray& line) {
        if (m_daemon)
            m_daemon->SendToAllQuiet(line);
    });
}

TForm1::~TForm1()
{
    FormClose();
}

QString TForm1::versionText()
{
    return GetVersionInfo(9) + QStringLiteral(" (") + buildDate() + QStringLiteral(" / ") +
           QString::fromLatin1(__TIME__) + QLatin1Char(')');
}

void TForm1::buildUi()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    auto* btnTray = new QPushButton(QStringLiteral("Minimize to Tray"), central);
    auto* btnQuit = new QPushButton(QStringLiteral("Quit "), central);
    top->addWidget(btnTray);
    top->addWidget(btnQuit);
    top->addStretch();
    layout->addLayout(top);
    connect(btnTray, &QPushButton::clicked, this, &TForm1::MinimizeToTray);
    connect(btnQuit, &QPushButton::clicked, this, &QWidget::close);

    m_pages = new QTabWidget(central);
    layout->addWidget(m_pages);

    m_logPage = new QWidget(m_pages);
    auto* logLayout = new QVBoxLayout(m_logPage);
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
    logLayout->addLayout(bar);
    m_logMemo = new QPlainTextEdit(m_logPage);
    m_logMemo->setReadOnly(true);
    m_logMemo->viewport()->installEventFilter(this);
    logLayout->addWidget(m_logMemo);
    // The byte statistics of the kernel's debug copies; shown only while they are received.
    m_pnlByteStat = new QWidget(m_logPage);
    m_pnlByteStat->hide();
    logLayout->addWidget(m_pnlByteStat);
    m_pages->addTab(m_logPage, QStringLiteral("Log1"));
    m_btnStop->setEnabled(false);

    connect(m_cbLog, &QCheckBox::toggled, m_logBook, &ServerLogBook::setLogTraffic);
    connect(m_btnStart, &QPushButton::clicked, this, &TForm1::btnStartServerClick);
    connect(m_btnStop, &QPushButton::clicked, this, &TForm1::btnStopServerClick);
    connect(m_btnStatistics, &QPushButton::clicked, this, &TForm1::btnStatistikServerClick);
    setCentralWidget(central);

    m_timerRestart = new QTimer(this);
    m_timerRestart->setInterval(m_env.restartIntervalMs);
    connect(m_timerRestart, &QTimer::timeout, this, &TForm1::TimerRestartServerTimer);
    m_heartBeatTimer = new QTimer(this);
    connect(m_heartBeatTimer, &QTimer::timeout, this, &TForm1::HeartBeatTimerTimer);
    m_timerService = new QTimer(this);
    m_timerService->setInterval(30000);
    connect(m_timerService, &QTimer::timeout, this, &TForm1::TimerServiceTimer);

    m_tray = new QSystemTrayIcon(this);
    m_tray->setIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
    m_trayMenu = new QMenu(this);
    m_trayPortItem = m_trayMenu->addAction(QString());
    m_trayPortItem->setEnabled(false);
    connect(m_trayMenu->addAction(QStringLiteral("&Show Window")), &QAction::triggered, this, [this] {
        showNormal();
        activateWindow();
    });
    connect(m_trayMenu->addAction(QStringLiteral("Exit")), &QAction::triggered, this, &QWidget::close);
    m_tray->setContextMenu(m_trayMenu);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_logMemo->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        m_logBook->clear();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::Set_BuscoreForceValues(const ServerSettings& settings)
{
    const QString path = ServerSettings::buscoreIniPath();
    if (!settings.forceKernelUdpDebug() || !QFileInfo::exists(path))
        return;
    IniFile buscore(path);
    const QString section = QStringLiteral("UDP_LOG");
    buscore.writeInteger(section, QStringLiteral("ENABLED"), 1);
    buscore.writeString(section, QStringLiteral("PORT_GET"), settings.portKernelUdpGet());
    buscore.writeString(section, QStringLiteral("PORT_PUT"), settings.portKernelUdpPut());
    buscore.writeString(section, QStringLiteral("SENDTO"), QStringLiteral("127.0.0.1"));
    buscore.save();
}

int TForm1::choosePort(ServerSettings& settings, QString& portSection, StartResult& result)
{
    const ServerStartup::Argument arg = ServerStartup::parseArgument(m_env.arguments.value(0));
    portSection = arg.portSection;
    if (arg.delayMs >= 0)
        m_env.sleeper(arg.delayMs);

    int port = 0;
    if (!portSection.contains(QLatin1Char('_'))) {
        port = settings.defaultPort();
        if (port == 0) {
            int chosen = 0;
            bool dontAsk = false;
            if (m_env.portDialog) {
                chosen = m_env.portDialog(settings);
            } else if (m_env.interactive) {
                TfrmPortDialog dialog(settings, ServerSettings::buscoreIniPath(), this);
                chosen = dialog.execForPort();
                dontAsk = dialog.dontAskAgain();
            }
            if (chosen > 0) {
                port = chosen;
                if (dontAsk) {
                    settings.setDefaultPort(port);
                    settings.save();
                }
            }
        }
    } else {
        port = ServerStartup::portOfSection(portSection);
    }
    if (port <= 0 || port > 65535) {
        result = {StartStatus::EndWithMessage, ServerStartup::missingParameterMessage(settings.path())};
        return 0;
    }
    // One name per port, however the argument was typed.
    portSection = ServerSettings::portSectionName(port);
    return port;
}

bool TForm1::connectDatabase(const ServerSettings& settings)
{
    const QString db = settings.db();
    if (db.isEmpty() || !m_env.databaseFactory)
        return true;
    m_database = m_env.databaseFactory();
    if (!m_database)
        return true;
    try {
        m_database->Connect(db, settings.dbUser(), settings.dbPass(), m_port);
    } catch (const std::exception&) {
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
    m_logBook->setLogSwitch(false);
    setWindowTitle(QStringLiteral("Zarn-Server ") + versionText());

    ServerSettings settings;
    Set_BuscoreForceValues(settings);

    m_port = choosePort(settings, m_portSection, result);
    if (m_port == 0)
        return result;

    m_lock = std::make_unique<SingleInstanceLock>(ServerStartup::mutexName(m_port));
    if (!m_lock->tryLock())
        return {StartStatus::EndSilently, {}};

    if (!settings.portSectionExists(m_port))
        return {StartStatus::EndWithMessage, ServerStartup::missingSectionMessage(m_portSection, settings.path())};

    m_logBook->setDeleteLogSize(settings.deleteLogSize());
    if (!connectDatabase(settings))
        return result; // the window stays, without a service

    m_cbLog->setChecked(settings.logEnabled());
    if (settings.startOpc()) {
        const QString opc = QDir(m_env.programFolder).filePath(QStringLiteral("ZarnOpc"));
        if (QFileInfo(opc).isExecutable())
            QProcess::startDetached(opc, {}, m_env.programFolder);
    }

    QStringList rejected;
    const QList<QPair<int, int>> emergencyLogic =
        ServerStartup::parseEmergencyCallLogic(settings.lliEmergencyCallLogic(), &rejected);
    for (const QString& entry : std::as_const(rejected))
        AddServerLog(QStringLiteral("LLI_EMERGENCYCALL_LOGIC: entry ignored, not a lift id: ") + entry);

    if (settings.startIoModul())
        m_timerService->start();

    // The lift-log folder gets its separator before the service copies it.
    TTcpDaemon::Setup setup;
    setup.port = QString::number(m_port);
    setup.liftLogPath = ServerStartup::normaliseFolder(settings.liftLogPath());
    setup.liftLogFile = settings.liftLogFile();
    setup.aliveTimeoutMs = settings.optAliveTimeout() * 1000;
    setup.emergencyCallLogic = emergencyLogic;
    rejected.clear();
    setup.allowedClients = ServerStartup::parseAllowedClients(settings.allowedClients(m_port), &rejected);
    for (const QString& entry : std::as_const(rejected))
        AddServerLog(QStringLiteral("ALLOWED_CLIENTS: entry ignored, not an address: ") + entry);

    m_daemon = std::make_unique<TTcpDaemon>(setup, m_env.kernel, this);
    m_daemon->setTimings(m_env.timings);
    m_daemon->setSleeper(m_env.sleeper);
    m_daemon->setDatabase(m_database.get());
    m_daemon->setModemLogFile(settings.modemLogFile());
    m_daemon->setComPort(settings.comPort(m_port));
    m_modemAllowed = settings.allowModem(m_port);
    m_daemon->setModemAllowed(m_modemAllowed);
    m_daemon->setRawIp(settings.rawIp());
    m_daemon->SetRawMode(settings.rawMode());
    m_daemon->setMinPosChange(settings.minPosChange());
    m_daemon->setAutoQuit(settings.optAutoQuit());
    m_daemon->setMsgBrief(settings.optMsgBrief());

    if (settings.forceKernelUdpDebug()) {
        m_debugCopies = new KernelDebugCopies([this](const QString& line) { AddTrafficLog(line); }, this);
        const bool ok = m_debugCopies->listen(quint16(settings.portKernelUdpGet().toUInt()),
                                              quint16(settings.portKernelUdpPut().toUInt()));
        m_pnlByteStat->setVisible(ok);
        if (!ok)
            AddServerLog(QStringLiteral("cannot start debug-udp (ZarnServer already running?)"));
    } else {
        m_pnlByteStat->hide();
    }

    const int heartbeatMinutes = settings.heartbeatInterval();
    if (!settings.heartbeatFile().isEmpty() && heartbeatMinutes > 0) {
        m_heartBeatTimer->setInterval(heartbeatMinutes * 60000);
        m_heartBeatTimer->start();
    } else {
        m_heartBeatTimer->stop();
    }

    if (m_modemAllowed)
        m_daemon->setModemInit(settings.modemInit(m_port));

    m_pages->setTabText(m_pages->indexOf(m_logPage), settings.portName(m_port));
    const QString portText = QStringLiteral("COM:%1 / Port:%2").arg(m_daemon->comPort()).arg(m_port);
    m_lbPort->setText(portText);
    m_trayPortItem->setText(portText);
    m_tray->setToolTip(windowTitle());

    btnStartServerClick();

    // A raised priority needs rights an ordinary user lacks; then it stays as it is.
    setpriority(PRIO_PROCESS, 0, -5);
    return result;
}

void TForm1::showAtStart()
{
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
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray->show();
        hide();
    } else {
        showMinimized();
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
    return m_logBook->logTraffic() || m_logBook->logSwitch();
}

void TForm1::SetLogSwitch(bool on)
{
    m_logBook->setLogSwitch(on);
}

void TForm1::ShowBalloon(const QString& title, const QString& text)
{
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
    // The statistics report belongs to the statistics work of the window.
}

void TForm1::ResetByteStatistics()
{
    // The byte statistics belong to the statistics work of the window.
}

bool TForm1::EvacControlEnabled() const
{
    // No evacuation control exists until the evacuation work of the window.
    return false;
}

void TForm1::SwitchEvacControlOff() {}

void TForm1::EvacRequest(EvacCommand command, const QString& groups)
{
    Q_UNUSED(command)
    Q_UNUSED(groups)
}

void TForm1::Terminate()
{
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
    if (m_restartTicks == 1) {
        btnStopServerClick();
        return;
    }
    m_timerRestart->stop();
    m_restartTicks = 0;
    btnStartServerClick();
}

void TForm1::HeartBeatTimerTimer()
{
    // The heartbeat file belongs to the heartbeat work of the window.
}

void TForm1::TimerServiceTimer()
{
    // The IO-module service watch belongs to the service work of the window.
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
    QCoreApplication::quit();
}

void TForm1::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_timerRestart->stop();
    m_daemon.reset();
    if (m_database) {
        try {
            m_database->Disconnect();
        } catch (const std::exception&) {
        }
        m_database.reset();
    }
    m_tray->hide();
}
