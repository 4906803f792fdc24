#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class TTcpDaemon;
class TTcpSrvClient;

// The server's model of the installation (the campus) and the campus-wide
// lines. The service calls it at the points below: kernel open and close,
// modem connect and disconnect, the CAMPUS commands, a leaving client, and the
// campus-wide bus and module messages.
//
// Loading campus.xml, the bus scan, the node polling, the brief and event
// decoding, the client lists and the error scan are the campus work; until it
// lands these calls change nothing, and the decoders take no message that the
// monitor items should also see.
class TCampusScan : public QObject
{
    Q_OBJECT
public:
    TCampusScan(TTcpDaemon* window, const QString& tmpFolder, QObject* parent = nullptr);

    QString TmpFolder() const { return m_tmpFolder; }
    // The file last given to LoadOrScan.
    QString CampusFile() const { return m_campusFile; }

    // Folder of the per-lift log files (with its trailing '/') and the all-lifts log file.
    void SetLiftLogPath(const QString& path) { m_liftLogPath = path; }
    QString LiftLogPath() const { return m_liftLogPath; }
    void SetLiftLogFile(const QString& file) { m_liftLogFile = file; }
    QString LiftLogFile() const { return m_liftLogFile; }
    // Per-lift emergency-call logic: identifier and logic number.
    void SetEmergencyCallLogic(const QList<QPair<int, int>>& entries) { m_emergencyCallLogic = entries; }
    QList<QPair<int, int>> EmergencyCallLogic() const { return m_emergencyCallLogic; }

    virtual void LoadOrScan(const QString& fileName);
    virtual void Clear();
    virtual void Invalidate(TTcpSrvClient* client);
    virtual void GetXml(TTcpSrvClient* client);
    virtual void StartRecvBrief(TTcpSrvClient* client);
    // nullptr empties the lists
    virtual void StopRecvBrief(TTcpSrvClient* client);
    virtual void RemoveXmlClient(TTcpSrvClient* client);
    // lli -1: every controller
    virtual void FetchErrors(TTcpSrvClient* client, int lli);
    // Cancels the error scan for a client that leaves (nullptr: for everybody).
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

protected:
    TTcpDaemon* m_window;
    QString m_tmpFolder;
    QString m_campusFile;
    QString m_liftLogPath;
    QString m_liftLogFile;
    QList<QPair<int, int>> m_emergencyCallLogic;
};
