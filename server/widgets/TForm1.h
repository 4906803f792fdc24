#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <QUrl>

#include "server/service/IDaemonWindow.h"
#include "server/storage/ServerDatabase.h"
#include "server/service/TTcpDaemon.h"
#include "server/widgets/ByteStatistics.h"
#include "server/widgets/CampusPage.h"
#include "server/widgets/DatabasePage.h"
#include "server/widgets/EvacuationPage.h"
#include "server/widgets/OptionsPage.h"

class QAction;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;
class SingleInstanceLock;

namespace server {

class BusKernel;
class KernelDebugCopies;
class ServerLogBook;
class ServerSettings;
class ServiceWatch;
struct CampusNode;

// The server's main window: owns the service (TTcpDaemon) and the database
// module and shows the logs; its other pages (campus, database, options,
// evacuation) are widgets of their own that reach the service through it.
// Everything the service needs from it goes through IDaemonWindow.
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
        // Outside programs: the service control (systemctl) and ping; tests give stand-ins.
        QString serviceProgram = QStringLiteral("systemctl");
        QString pingProgram = QStringLiteral("ping");
        // Message boxes, the web browser and detached program starts; none: the desktop's.
        std::function<void(const QString& text)> showMessage;
        std::function<void(const QUrl& url)> openUrl;
        std::function<bool(const QString& program, const QString& folder)> startDetached;
        // Yes/no questions (deleting a grid row); none: a message box, or no without a screen.
        std::function<bool(const QString& question)> confirm;
        // The clock of the evacuation control (ms); none: a monotonic clock.
        std::function<qint64()> evacClock;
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
    void btnResetByteStatClick();
    void DisplayByteStat();
    void TimerRestartServerTimer();
    void HeartBeatTimerTimer();
    void TimerServiceTimer();
    void btnLaunchZarnRecorderClick();
    void MinimizeToTray();

    // Campus page
    void TBXItem3Click(); // "Re-Scan Campus"
    void TBXItem1Click(); // "Read Events / Errors"
    void FileUpload1Click();
    void SchedExecuteClick(int actionItemId);
    // A key typed on the controller debug page goes to the selected controller.
    void LogMemoVktKeyPress(char key);
    // Campus-tree look-ups by lift identifier (the first node in tree order).
    const CampusNode* FindCampusNode(int lli) const;
    bool IsGroupLift(int lli) const;
    int GetGroupOffset(int lli) const;
    bool IsForeignLift(int lli) const;
    QString GetNodeName(int lli) const;
    void GetFloorPositions(int lli, QStringList& list) const;
    CampusTreeModel* campusModel() const { return m_campusPage->campusModel(); }
    QTreeView* VTCampus() const { return m_campusPage->VTCampus(); }
    QPlainTextEdit* LogMemoVkt() const { return m_campusPage->LogMemoVkt(); }
    QPlainTextEdit* MemoCampus() const { return m_campusPage->MemoCampus(); }
    QMenu* campusPopup() const { return m_campusPage->campusPopup(); }
    QTimer* campusRefreshTimer() const { return m_campusPage->campusRefreshTimer(); }
    TfrmFileTransfer* fileTransferDialog() const { return m_campusPage->fileTransferDialog(); }

    // Options page
    void Button1Click(); // "Save all Options"
    void Button2Click(); // "Open selected KOB in Webbrowser"
    void Button3Click(); // "Restore Defaults"
    void PingButtonClick();
    void udAliveTimeoutChangingEx(int value);
    void Load_BuscoreValues();
    void Save_BuscoreValues();
    // Action-variables grid: the id dialog for the id of a row.
    void IB_Grid3EditButtonClick(int row);
    const OptionsPage::Ui& options() const { return m_optionsPage->options(); }
    PingTest* pingTest() const { return m_optionsPage->pingTest(); }
    TfrmActionVarID* actionVarIdDialog() const { return m_databasePage->actionVarIdDialog(); }
    ServiceWatch* serviceWatch() const { return m_serviceWatch; }
    QTimer* HeartBeatTimer() const { return m_heartBeatTimer; }
    QTimer* TimerService() const { return m_timerService; }

    // Database page (opened once the database module is connected)
    const DatabasePage::Ui& databaseUi() const { return m_databasePage->databaseUi(); }
    void OpenDatabaseGrids();
    void CloseDatabaseGrids();

    // Evacuation page
    void btEvacEnableClick();
    void btEvacStartEmergencyClick();
    void btEvacStartNormalClick();
    void btEvacStopClick();
    void btSaveEvacuationClick();
    void AddEvacLog(const QString& text);
    void SendIO(int io, int value, int extra = -1);
    void EvacStarted();
    void EvacComplete();
    void EvacStopped();
    TEvacControl* EvacControl() const { return m_evacuationPage->EvacControl(); }
    QString EvacuationFile() const;
    QToolButton* btEvacEnable() const { return m_evacuationPage->btEvacEnable(); }
    QToolButton* btEvacStartEmergency() const { return m_evacuationPage->btEvacStartEmergency(); }
    QToolButton* btEvacStartNormal() const { return m_evacuationPage->btEvacStartNormal(); }
    QToolButton* btEvacStop() const { return m_evacuationPage->btEvacStop(); }
    QPlainTextEdit* memoEvacLog() const { return m_evacuationPage->memoEvacLog(); }
    QPlainTextEdit* MemoEvacuation() const { return m_evacuationPage->MemoEvacuation(); }
    QTabWidget* evacPages() const { return m_evacuationPage->evacPages(); }

    TTcpDaemon* Daemon() const { return m_daemon.get(); }
    ServerDatabase* Database() const { return m_database.get(); }
    // The campus tree's "Execute" menu: one item per action item (data = its id).
    QMenu* ExecuteMenu() const { return m_executeMenu; }
    // SETVAR of a variable without parameters or lift, then "CAMPUS VAR" to the campus clients.
    void SetActionVarAndReport(int id, int value);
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
    const ByteStatistics& byteStatistics() const { return m_byteStat; }
    QLabel* byteStatLabel(int index) const { return m_byteStatValues[size_t(index)]; }
    QProgressBar* glProgressFile() const { return m_glProgressFile; }

    static QString versionText();

    // What the pages share with the window.
    const Environment& environment() const { return m_env; }
    bool modemAllowed() const { return m_modemAllowed; }
    void showMessage(const QString& text);
    void applyHeartbeatTimer();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's parts, in the order buildUi() creates them; the widgets' order is their tab order.
    QHBoxLayout* buildTopBar(QWidget* parent);
    void buildLogPage();
    QHBoxLayout* buildLogBar();
    QWidget* buildByteStatPanel();
    void buildPages();
    QProgressBar* buildFileProgress(QWidget* parent);
    void buildTimers();
    void buildServiceWatch();
    void buildTray();
    void buildUi();
    void Set_BuscoreForceValues(const ServerSettings& settings);
    int choosePort(ServerSettings& settings, StartResult& result);
    bool connectDatabase(const ServerSettings& settings);
    void FormClose();
    ServerDatabaseHooks databaseHooks();
    void RebuildEvacControl();
    bool startDetached(const QString& program);

    Environment m_env;
    QString m_portSection;
    int m_port = 0;
    bool m_modemAllowed = false;
    int m_deleteLogSize = 10240;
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
    // Recv Packets, Sent Packets, Bytes/Sec, Avg
    std::array<QLabel*, 4> m_byteStatValues{};
    ByteStatistics m_byteStat;
    QElapsedTimer m_clock;
    QProgressBar* m_glProgressFile = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_trayMenu = nullptr;
    QAction* m_trayPortItem = nullptr;
    QTimer* m_timerRestart = nullptr;
    int m_restartTicks = 0;
    QTimer* m_heartBeatTimer = nullptr;
    QTimer* m_timerService = nullptr;
    ServiceWatch* m_serviceWatch = nullptr;
    QMenu* m_executeMenu = nullptr;

    CampusPage* m_campusPage = nullptr;
    OptionsPage* m_optionsPage = nullptr;
    DatabasePage* m_databasePage = nullptr;
    EvacuationPage* m_evacuationPage = nullptr;
};

} // namespace server
