#pragma once

#include <functional>
#include <memory>

#include <QMainWindow>
#include <QStringList>

#include "server/IDaemonWindow.h"
#include "server/TTcpDaemon.h"

class BusKernel;
class KernelDebugCopies;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class QWidget;
class ServerDatabase;
class ServerLogBook;
class ServerSettings;
class SingleInstanceLock;

// The server's main window: owns the service (TTcpDaemon) and shows its log
// page. Everything the service needs from it goes through IDaemonWindow.
class TForm1 : public QMainWindow, public IDaemonWindow
{
    Q_OBJECT
public:
    struct Environment
    {
        QStringList arguments;       // the command line behind the program name
        BusKernel* kernel = nullptr; // not owned
        bool interactive = true;     // false without a screen: no dialogs, no message boxes
        QString programFolder;
        std::function<void(int)> sleeper;                                 // blocking waits (ms)
        std::function<std::unique_ptr<ServerDatabase>()> databaseFactory; // none: no database module
        std::function<int(const ServerSettings&)> portDialog;             // none: TfrmPortDialog
        DaemonTimings timings;
        int restartIntervalMs = 1000;
    };

    enum class StartStatus { Running, EndSilently, EndWithMessage };
    struct StartResult
    {
        StartStatus status = StartStatus::Running;
        QString message;
    };

    explicit TForm1(Environment env, QWidget* parent = nullptr);
    ~TForm1() override;

    // Reads the settings, claims the port and starts the service.
    StartResult FormCreate();
    // Hidden in the tray, or shown where there is no tray.
    void showAtStart();

    // IDaemonWindow
    void AddServerLog(const QString& text) override;
    void AddTrafficLog(const QString& text) override;
    bool TrafficLogWanted() const override;
    void SetLogSwitch(bool on) override;
    void ShowBalloon(const QString& title, const QString& text) override;
    void StartRestartTimer() override;
    void WriteStatistics() override;
    void ResetByteStatistics() override;
    bool EvacControlEnabled() const override;
    void SwitchEvacControlOff() override;
    void EvacRequest(EvacCommand command, const QString& groups) override;
    void Terminate() override;

    void btnStartServerClick();
    void btnStopServerClick();
    void btnStatistikServerClick();
    void TimerRestartServerTimer();
    void HeartBeatTimerTimer();
    void TimerServiceTimer();
    void MinimizeToTray();

    TTcpDaemon* Daemon() const { return m_daemon.get(); }
    ServerLogBook* logBook() const { return m_logBook; }
    QString PortSection() const { return m_portSection; }
    int port() const { return m_port; }
    QPlainTextEdit* LogMemo1() const { return m_logMemo; }
    QCheckBox* cbLog() const { return m_cbLog; }
    QPushButton* btnStartServer() const { return m_btnStart; }
    QPushButton* btnStopServer() const { return m_btnStop; }
    QLabel* lbPort1() const { return m_lbPort; }
    QTabWidget* PageControl1() const { return m_pages; }
    QTimer* TimerRestartServer() const { return m_timerRestart; }
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    QWidget* pnlByteStat() const { return m_pnlByteStat; }

    static QString versionText();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void Set_BuscoreForceValues(const ServerSettings& settings);
    int choosePort(ServerSettings& settings, QString& portSection, StartResult& result);
    bool connectDatabase(const ServerSettings& settings);
    void FormClose();

    Environment m_env;
    QString m_portSection;
    int m_port = 0;
    bool m_modemAllowed = false;
    ServerLogBook* m_logBook;
    std::unique_ptr<SingleInstanceLock> m_lock;
    std::unique_ptr<ServerDatabase> m_database;
    std::unique_ptr<TTcpDaemon> m_daemon;
    KernelDebugCopies* m_debugCopies = nullptr;
    bool m_closed = false;

    QTabWidget* m_pages = nullptr;
    QWidget* m_logPage = nullptr;
    QPlainTextEdit* m_logMemo = nullptr;
    QLabel* m_lbPort = nullptr;
    QCheckBox* m_cbLog = nullptr;
    QPushButton* m_btnStart = nullptr;
    QPushButton* m_btnStop = nullptr;
    QPushButton* m_btnStatistics = nullptr;
    QWidget* m_pnlByteStat = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_trayMenu = nullptr;
    QAction* m_trayPortItem = nullptr;
    QTimer* m_timerRestart = nullptr;
    int m_restartTicks = 0;
    QTimer* m_heartBeatTimer = nullptr;
    QTimer* m_timerService = nullptr;
};
