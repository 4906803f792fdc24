#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "server/campus/CampusNode.h"
#include "server/campus/CampusOptions.h"
#include "server/storage/LiftLog.h"
#include "server/storage/ServerDatabase.h"
#include "server/campus/TCampusBusScan.h"

class QTimer;

namespace server {

class TCampusErrScan;
class TTcpDaemon;
class TTcpSrvClient;

// The server's model of the installation (the campus): one node per group
// controller, lift and escalator. Loads campus.xml or has the bus scan build
// it, polls every node, decodes the campus-wide bus messages, keeps the
// clients that receive campus-wide lines and sends every CAMPUS line, runs the
// error-file scan, writes the lift logs, and on its one-second timer follows
// the nodes' liveness and ticks the scheduler.
//
// The nodes are plain data (CampusNode); the window, the subscription lists
// and the evacuation control read them through FindNode and Nodes, and the
// window follows campusChanged and nodeChanged.
class TCampusScan : public QObject
{
    Q_OBJECT
public:
    TCampusScan(TTcpDaemon* daemon, const QString& tmpFolder, QObject* parent = nullptr);
    ~TCampusScan() override;

    QString TmpFolder() const { return m_tmpFolder; }
    // The file last given to LoadOrScan.
    QString CampusFile() const { return m_campusFile; }

    // Folder of the per-lift log files (with its trailing '/') and the all-lifts log file.
    void SetLiftLogPath(const QString& path);
    QString LiftLogPath() const { return m_liftLogPath; }
    void SetLiftLogFile(const QString& file);
    QString LiftLogFile() const { return m_liftLogFile; }
    // Per-lift emergency-call logic: identifier and logic number.
    void SetEmergencyCallLogic(const QList<QPair<int, int>>& entries) { m_emergencyCallLogic = entries; }
    QList<QPair<int, int>> EmergencyCallLogic() const { return m_emergencyCallLogic; }

    void SetOptions(const CampusOptions& options);
    const CampusOptions& Options() const { return m_options; }
    // The clock of LastTick and liveness, in ms; by default the system's
    // monotonic clock, which counts from the machine's start.
    void SetClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    qint64 TickCount() const;
    // Interval of the liveness and scheduler timer (1000 ms); tests shorten it.
    void SetTimerInterval(int ms) { m_timerInterval = ms; }
    // Blocking waits of the main thread (ms).
    void SetSleeper(std::function<void(int)> sleeper) { m_sleep = std::move(sleeper); }
    // Waits and intervals of the bus scan (its settings fields come from the options).
    void SetBusScanTimings(const TCampusBusScan::Settings& timings) { m_scanTimings = timings; }
    // Request interval of the error scan (45000 ms).
    void SetErrScanInterval(int ms) { m_errScanInterval = ms; }

    // ---- the nodes
    const std::vector<std::unique_ptr<CampusNode>>& Nodes() const { return m_nodes; }
    // First node (depth first from the root) with that identifier; entries are skipped.
    // Found by key: every bus message asks for its node.
    CampusNode* FindNode(int lli) const;
    // Every group controller, lift and escalator, depth first.
    QList<CampusNode*> Controllers() const;
    // The text of the loaded campus.xml, line by line.
    QStringList CampusPage() const { return m_campusPage; }
    // Subscriber counts of a node, never below 0.
    void AddMonitorCount(int lli, int delta);
    void AddKeypadCount(int lli, int delta);
    bool BusScanRunning() const { return !m_busScan.isNull(); }
    TCampusBusScan* BusScan() const { return m_busScan.data(); }
    bool ErrScanRunning() const { return !m_errScan.isNull(); }

    // ---- operations
    virtual void LoadOrScan(const QString& fileName);
    void StartBusScan(const QString& fileName);
    // Reads campus.xml into the nodes and starts their polling; nothing when
    // the file does not exist.
    void Load(const QString& fileName);
    virtual void Clear();
    virtual void Invalidate(TTcpSrvClient* client);
    virtual void GetXml(TTcpSrvClient* client);
    void SendCampusXml();
    virtual void StartRecvBrief(TTcpSrvClient* client);
    // nullptr empties the lists
    virtual void StopRecvBrief(TTcpSrvClient* client);
    virtual void RemoveXmlClient(TTcpSrvClient* client);
    // lli -1: every controller
    virtual void FetchErrors(TTcpSrvClient* client, int lli);
    // Takes a client that leaves off the error scan; the scan stops when nobody
    // waits for it any more (nullptr: for everybody).
    virtual void CancelErrorScan(TTcpSrvClient* client);
    virtual void ClearErrors();
    // "CAMPUS VAR <id> <value>" to the client, or to every brief client when nullptr.
    virtual void SendVar(TTcpSrvClient* client, int id, int value);
    virtual void SendDebugMsg(const QString& text, bool newLine, int lli);
    virtual void SendDestCallResp(const QByteArray& data);
    virtual void SetSpecialMode(int lli, const QByteArray& data);

    // Kernel job results (jobs 2..4, 34, 88); true when taken.
    virtual bool JobResult(QByteArrayView record);
    virtual bool HandleBrief(QByteArrayView record);
    virtual bool HandleEvent(QByteArrayView record);
    virtual bool HandleGroupMode(QByteArrayView record);
    virtual bool HandleEscalator(QByteArrayView record);

    // "FILE <name> <hex of the file>" to a connected client when the file exists.
    void SendFile(TTcpSrvClient* client, const QString& name, const QString& path);
    // A line to a connected client, copied to the traffic log.
    void SendToClient(TTcpSrvClient* client, const QByteArray& text);

    // One tick of the one-second timer: liveness, then the scheduler.
    void AliveTimer();

signals:
    // The nodes were loaded, cleared, or error entries came or went.
    void campusChanged();
    // A node's state or texts changed.
    void nodeChanged(int lli);
    // A campus was loaded: the evacuation control is to be built anew.
    void campusLoaded();
    // Text for the file progress display of a scan ("%d%%" for the percentage).
    void progressCaption(const QString& text);

private:
    CampusNode* AddGroup(const QString& neuronId, const QString& friendlyName, int lli);
    CampusNode* AddGroupLift(CampusNode* group, const QString& neuronId, const QString& friendlyName, int lli,
                             int groupOffset);
    CampusNode* AddSingleLift(const QString& neuronId, const QString& friendlyName, int lli);
    CampusNode* AddForeignLift(int lli, const QString& friendlyName);
    CampusNode* AddEscalator(int lli, const QString& friendlyName);
    std::unique_ptr<CampusNode> NewNode(int kind, int lli, const QString& neuronId, const QString& friendlyName);
    CampusNode* TopLevelWithNeuronId(const QString& neuronId) const;
    // A controller node came or the tree was emptied: the index is built anew on the next look-up.
    void NodesChanged() { m_nodeIndexValid = false; }
    void StartPolling(const CampusNode& node);
    void StopPolling(const CampusNode& node);
    void StopForeignInterface(int lli);
    void StartJob(int lli, int job, int mode);

    void ScanMessage(QObject* scan, const QString& text);
    void ScanDone();
    void ErrorEntry(int lli, const QDateTime& time, int errorNumber, const QString& data);
    void ErrScanBegin();
    void ErrScanEnd();
    void ErrScanDone();
    void FreeErrScan();
    void DeleteEntries(int lli);
    void AddEntry(CampusNode* node, const QString& text);
    void SetVariable(int id, int value);

    void SendToBriefClients(const QByteArray& line);
    void SendBriefLine(TTcpSrvClient* client, const CampusNode& node);
    void SendEscalatorLine(TTcpSrvClient* client, const CampusNode& node);
    void SendLiveness(TTcpSrvClient* client, const CampusNode& node);
    void SendCusBrief(TTcpSrvClient* client, const CampusNode& node);
    void UpdateBriefClients();
    void WriteLiftLog(const CampusNode& node, int b0, const QDateTime& time, int code, int b1, int b2, int b3, int b4);
    ServerDatabase* ConnectedDatabase() const;
    void ServerLog(const QString& text);
    void Sleep(int ms);

protected:
    TTcpDaemon* m_daemon;
    QString m_tmpFolder;
    QString m_campusFile;
    QString m_liftLogPath;
    QString m_liftLogFile;
    QList<QPair<int, int>> m_emergencyCallLogic;

private:
    CampusOptions m_options;
    std::function<qint64()> m_clock;
    std::function<void(int)> m_sleep;
    int m_timerInterval = 1000;
    int m_errScanInterval = 45000;
    TCampusBusScan::Settings m_scanTimings;
    LiftLog m_liftLog;

    std::vector<std::unique_ptr<CampusNode>> m_nodes;
    // Identifier to the first controller node with it; entries are never indexed,
    // so they come and go without touching it.
    mutable std::unordered_map<int, CampusNode*> m_nodeIndex;
    mutable bool m_nodeIndexValid = false;
    QStringList m_campusPage;
    QPointer<TCampusBusScan> m_busScan;
    QPointer<TCampusErrScan> m_errScan;
    QTimer* m_timer = nullptr;
    int m_schedTicks = 0;

    QList<QPointer<TTcpSrvClient>> m_xmlClients;
    QList<QPointer<TTcpSrvClient>> m_briefClients;
    QList<QPointer<TTcpSrvClient>> m_errorClients;

    bool m_polarityDecided = false;
    bool m_polarityPositive = true;
    ActionVarList m_varList;
};

} // namespace server
