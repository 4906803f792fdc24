#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include "server/bus/BusKernel.h"
#include "server/bus/ModemLink.h"
#include "server/bus/RawUdpBridge.h"
#include "server/service/ProtocolCommand.h"

class QTcpServer;
class QTimer;

namespace server {

class BusCommandEncoder;
class ControllerDebugLog;
class IDaemonWindow;

class ServerDatabase;
class TCampusScan;
class TFileTransfer;
class TSrvMonList;
class TTcpDaemon;
class TTcpSrvClient;

// Waits and delays of the service; tests shorten them.
struct DaemonTimings
{
    int readyDelayMs = 2500;          // requests run this long after the kernel opened
    int readyDelayNoComPortMs = 4000; // the same with COM port -1
    int reopenReadyDelayMs = 25;      // after RESETKERNEL
    int modemCommandWaitMs = 1000;    // after a modem command, the modem init and a hang-up
    int lastModemClientWaitMs = 2000; // hang-up when the last modem client leaves
    int maxResetKernelWaitMs = 5000;  // a client's RESETKERNEL wait is cut to this
};

// The parts the service owns; tests put recording fakes in.
struct DaemonParts
{
    std::function<TCampusScan*(TTcpDaemon* daemon, const QString& tmpFolder)> campus;
    std::function<TSrvMonList*(int kind, TCampusScan* campus, TTcpDaemon* daemon)> monList;
    std::function<TFileTransfer*(const QString& tmpFolder, BusKernel* kernel, TTcpDaemon* daemon)> fileTransfer;
    std::function<BusCommandEncoder*(BusKernel* kernel, TCampusScan* campus)> encoder;
};

// The core of the server: the client TCP service with its request queues and
// the command dispatcher, and the link to the bus kernel with its reports.
// The modem (ModemLink) and the raw-mode UDP bridge (RawUdpBridge) are parts
// of its own. Talks to its window only through IDaemonWindow.
class TTcpDaemon : public QObject
{
    Q_OBJECT
public:
    struct Setup
    {
        QString port;        // the TCP port in decimal
        QString tmpFolder;   // empty: <common app data>/Brightmoor/Zarn-Server/tmp/<port>/
        QString liftLogPath; // normalised, with its trailing '/'
        QString liftLogFile;
        int aliveTimeoutMs = 20000;
        QList<QPair<int, int>> emergencyCallLogic;
        // Further client addresses or subnets besides loopback.
        QList<QPair<QHostAddress, int>> allowedClients;
        qsizetype maxLineLength = 0; // 0: the framer's default
        qint64 maxClientOutput = 0;  // unsent bytes a client may have; 0: the connection's default
    };

    TTcpDaemon(const Setup& setup, BusKernel* kernel, IDaemonWindow* window, const DaemonParts& parts = {},
               QObject* parent = nullptr);
    ~TTcpDaemon() override;

    // Settings of the port (start-up, "Save all Options").
    void setComPort(int comPort) { m_comPort = comPort; }
    int comPort() const { return m_comPort; }
    void setModemAllowed(bool allowed) { m_modem->setAllowed(allowed); }
    bool modemAllowed() const { return m_modem->isAllowed(); }
    // The modem init string as configured; kept trimmed with CR LF behind.
    void setModemInit(const QString& init);
    QByteArray modemInit() const { return m_modem->init(); }
    void setModemLogFile(const QString& file) { m_modem->setLogFile(file); }
    QString modemLogFile() const { return m_modem->logFile(); }
    void setRawIp(const QString& ip) { m_rawBridge->setPeer(ip); }
    QString rawIp() const { return m_rawBridge->peer(); }
    void setMinPosChange(int mm) { m_minPosChange = mm; }
    int minPosChange() const { return m_minPosChange; }
    void setAutoQuit(bool on) { m_autoQuit = on; }
    void setMsgBrief(bool on) { m_msgBrief = on; }
    void setDatabase(ServerDatabase* database);
    ServerDatabase* Database() const { return m_database; }
    void setTimings(const DaemonTimings& timings);
    // Blocking waits of the main thread (ms).
    void setSleeper(std::function<void(int)> sleeper) { m_sleep = std::move(sleeper); }
    void setBindAddress(const QHostAddress& address) { m_bindAddress = address; }

    QString Port() const { return m_port; }
    QString TmpFolder() const { return m_tmpFolder; }
    bool KernelOpen() const { return m_kernelOpen; }
    bool Ready() const { return m_ready; }
    bool ModemInUse() const { return m_modem->inUse(); }
    QString BusIdText() const { return m_modem->busIdText(); }
    QString DialledNumber() const { return m_modem->dialledNumber(); }
    bool RawMode() const { return m_rawBridge->isActive(); }
    bool isListening() const;
    quint16 listeningPort() const;
    QList<TTcpSrvClient*> clients() const;

    TFileTransfer* FileTransfer() const { return m_fileTransfer; }
    TCampusScan* Campus() const { return m_campus; }
    TSrvMonList* LiftList() const { return m_liftList; }
    TSrvMonList* KeypadList() const { return m_keypadList; }
    TSrvMonList* GroupList() const { return m_groupList; }
    TSrvMonList* EscalatorList() const { return m_escalatorList; }
    BusCommandEncoder* Encoder() const { return m_encoder.get(); }
    ControllerDebugLog* VktDebugLog() const { return m_vktDebug; }
    BusKernel* Kernel() const { return m_kernel; }
    // Milliseconds since the service was created; the tick of every alive stamp.
    qint64 tickCount() const;

    void StartServer();
    void StopServer();
    void SendToAll(const QByteArray& line);
    void SendToAllQuiet(const QByteArray& line);
    void LogTraffic(const QString& text);
    // Whether a traffic-log line would go anywhere; lets senders skip building it.
    bool TrafficLogWanted() const;
    void LogServer(const QString& text);
    void ProcessRequests(TTcpSrvClient* client);

    // Kernel side
    void SetKernelOpen(bool open);
    void CloseKernel();
    void ReopenKernel();
    void SetModemInUse(bool use);
    void SetRawMode(bool on);

signals:
    void clientCountChanged(int count);

private:
    void onNewConnection();
    void ClientConnect(TTcpSrvClient* client);
    void ClientDataAvailable(TTcpSrvClient* client, const QByteArray& line);
    void ClientDisconnect(TTcpSrvClient* client);
    void ClientCountChanged(int count);
    void PostWorkQueues();
    void WorkQueues();
    void StartReadyTimer(int ms);
    void ReadyTimer();

    // Runs one line; false ends the pass for this client.
    bool Execute(TTcpSrvClient* client, const QByteArray& line, const QList<QByteArray>& words);
    void ExecuteModem(TTcpSrvClient* client, ProtocolCommand::Id id, const QByteArray& line,
                      const QList<QByteArray>& words);
    void ExecuteSetVar(const QByteArray& line, const QList<QByteArray>& words);
    void ExecuteDoAction(const QByteArray& line, const QList<QByteArray>& words);
    void ResetKernel(int waitMs);

    void onKernelNotice(const KernelNotice& notice);
    void BusMessage(const QByteArray& record);
    void ModuleMessage(const QByteArray& record);
    void ModemState(quintptr state, bool fromKernel);
    void RawBlock(const QByteArray& block);
    void sleepMs(int ms);

    QString m_port;
    QHostAddress m_bindAddress = QHostAddress::AnyIPv4;
    int m_maxClients = 0;
    QString m_tmpFolder;
    BusKernel* m_kernel;
    IDaemonWindow* m_window;
    ServerDatabase* m_database = nullptr;
    DaemonTimings m_timings;
    std::function<void(int)> m_sleep;
    QList<QPair<QHostAddress, int>> m_allowedClients;
    qsizetype m_maxLineLength = 0;
    qint64 m_maxClientOutput = 0;

    QTcpServer* m_server;
    QList<QPointer<TTcpSrvClient>> m_clients;
    QTimer* m_readyTimer;
    bool m_workPosted = false;
    bool m_stopping = false;

    bool m_kernelOpen = false;
    bool m_ready = false;
    int m_comPort = 0;
    bool m_autoQuit = false;
    bool m_msgBrief = false;

    ModemLink* m_modem;
    RawUdpBridge* m_rawBridge;
    int m_minPosChange = 0;

    TFileTransfer* m_fileTransfer;
    TCampusScan* m_campus;
    TSrvMonList* m_liftList;
    TSrvMonList* m_keypadList;
    TSrvMonList* m_groupList;
    TSrvMonList* m_escalatorList;
    std::unique_ptr<BusCommandEncoder> m_encoder;
    ControllerDebugLog* m_vktDebug;
    QElapsedTimer m_clock;
};

} // namespace server
