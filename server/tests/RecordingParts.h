/*
 * Subclasses the campus scanner, the monitor list, the file transfer and the command encoder so
 * that each call is written as a tagged line ("campus", "listN", "transfer", "encoder") into one
 * PartsLog. recordingParts wraps them in the DaemonParts factories, so a daemon under test builds
 * these parts. Because all of them share one list, a test sees both which part got a request and
 * the order across parts. Most overrides only record. LoadOrScan still runs the base scan, and
 * RecordingList can hold monitor items through addItem. Each part keeps a raw pointer to the log,
 * so the log must outlive them.
 */
#pragma once

#include <QStringList>

#include "RecordingMonItem.h"
#include "server/bus/BusCommandEncoder.h"
#include "server/campus/TCampusScan.h"
#include "server/files/TFileTransfer.h"
#include "server/service/TSrvMonList.h"
#include "server/service/TTcpDaemon.h"
#include "shared/EConvertError.h"

namespace server {

// Stand-ins for the parts the service drives, writing every call into one
// shared list so a test can check which part a line reached, and in what order.
struct PartsLog
{
    QStringList calls;
};

class RecordingCampus : public TCampusScan
{
public:
    RecordingCampus(PartsLog* log, TTcpDaemon* daemon, const QString& tmp) : TCampusScan(daemon, tmp), m_log(log) {}

    void LoadOrScan(const QString& fileName) override
    {
        // The base scan runs first, so the campus loads as usual; if it throws, no line is
        // written.
        TCampusScan::LoadOrScan(fileName);
        add("LoadOrScan " + fileName);
    }
    void Clear() override { add("Clear"); }
    void Invalidate(TTcpSrvClient* c) override { add("Invalidate", c); }
    void GetXml(TTcpSrvClient* c) override { add("GetXml", c); }
    void StartRecvBrief(TTcpSrvClient* c) override { add("StartRecvBrief", c); }
    void StopRecvBrief(TTcpSrvClient* c) override { add("StopRecvBrief", c); }
    void RemoveXmlClient(TTcpSrvClient* c) override { add("RemoveXmlClient", c); }
    void FetchErrors(TTcpSrvClient* c, int lli) override { add(QStringLiteral("FetchErrors %1").arg(lli), c); }
    void CancelErrorScan(TTcpSrvClient* c) override { add("CancelErrorScan", c); }
    void ClearErrors() override { add("ClearErrors"); }
    void SendVar(TTcpSrvClient* c, int id, int value) override
    {
        add(QStringLiteral("SendVar %1 %2").arg(id).arg(value), c);
    }
    void SendDebugMsg(const QString& text, bool newLine, int lli) override
    {
        add(QStringLiteral("SendDebugMsg %1 %2 ").arg(newLine).arg(lli) + text);
    }
    void SendDestCallResp(const QByteArray& data) override { add("SendDestCallResp " + data.toHex()); }
    void SetSpecialMode(int lli, const QByteArray& data) override
    {
        add(QStringLiteral("SetSpecialMode %1 ").arg(lli) + data.toHex());
    }
    // Records only the size and reports the result as handled.
    bool JobResult(QByteArrayView r) override
    {
        add(QStringLiteral("JobResult %1").arg(r.size()));
        return true;
    }
    bool HandleBrief(QByteArrayView) override
    {
        add("HandleBrief");
        return true;
    }

private:
    void add(const QString& text, TTcpSrvClient* client = nullptr)
    {
        // GetXml with a client gives "campus GetXml client"; Clear gives "campus Clear".
        m_log->calls << QStringLiteral("campus ") + text + (client ? QStringLiteral(" client") : QString());
    }
    PartsLog* m_log;
};

class RecordingList : public TSrvMonList
{
public:
    RecordingList(PartsLog* log, int kind, TCampusScan* campus, TTcpDaemon* daemon)
        : TSrvMonList(kind, campus, daemon), m_log(log)
    {
    }

    // The client is ignored; list lines carry only the lli.
    void Add(const QString& lli, TTcpSrvClient*) override { add("Add " + lli); }
    void Remove(const QString& lli, TTcpSrvClient*) override { add("Remove " + lli); }
    void Refresh(const QString& lli, TTcpSrvClient*) override { add("Refresh " + lli); }

    // The item goes into m_entries under the lli, so updates the list routes to that lli reach it.
    // The returned pointer lets a test read its calls.
    RecordingMonItem* addItem(const QString& lli, MonItemTarget::Kind kind)
    {
        auto* item = new RecordingMonItem(kind);
        m_entries[lli].emplace_back(item);
        return item;
    }

private:
    // m_kind is the kind the list was built with: kind 2 and Add("17") give "list2 Add 17".
    void add(const QString& text) { m_log->calls << QStringLiteral("list%1 ").arg(m_kind) + text; }
    PartsLog* m_log;
};

class RecordingTransfer : public TFileTransfer
{
public:
    RecordingTransfer(PartsLog* log, const QString& tmp, BusKernel* kernel, TTcpDaemon* daemon)
        : TFileTransfer(tmp, kernel, daemon), m_log(log)
    {
    }
    void ClientRequest(TTcpSrvClient*, int lli, const QList<QByteArray>& words, bool upload) override
    {
        // words[2] is read without a check, so a caller must pass at least three words. A download
        // for lli 4 of "cfg.txt" gives "transfer get 4 cfg.txt".
        m_log->calls << QStringLiteral("transfer %1 %2 %3")
                            .arg(upload ? "put" : "get")
                            .arg(lli)
                            .arg(QString::fromLatin1(words[2]));
    }
    void JobResult(QByteArrayView r) override { m_log->calls << QStringLiteral("transfer JobResult %1").arg(r.size()); }

private:
    PartsLog* m_log;
};

class RecordingEncoder : public BusCommandEncoder
{
public:
    RecordingEncoder(PartsLog* log, BusKernel* kernel, TCampusScan* campus)
        : BusCommandEncoder(kernel, campus), m_log(log)
    {
    }

    // A CallA whose floor word is "x" throws before anything is recorded, so the test sees how the
    // service handles a bad number, and no encoder line appears.
    void ControllerCommand(ProtocolCommand::Id id, int lli, const QList<QByteArray>& words) override
    {
        // a floor that is not a number, as the encoder raises it
        if (id == ProtocolCommand::Id::CallA && words[2] == "x")
            throw EConvertError(QStringLiteral("'x' is not a valid integer value"));
        m_log->calls << QStringLiteral("encoder %1 %2").arg(QString::fromLatin1(ProtocolCommand::name(id))).arg(lli);
    }
    void StartSetTimeAll() override { m_log->calls << QStringLiteral("encoder SetTimeAll"); }
    void DoAction(int itemId, const QString& params, const QString& lliList) override
    {
        // The quotes keep empty values visible: "encoder DoAction 5 '' ''".
        m_log->calls << QStringLiteral("encoder DoAction %1 '%2' '%3'").arg(itemId).arg(params, lliList);
    }
    bool SetActionVar(int varId, int value, const QString& params, int lli) override
    {
        m_log->calls << QStringLiteral("encoder SetActionVar %1 %2 '%3' %4").arg(varId).arg(value).arg(params).arg(lli);
        // Always succeeds, so the service always takes the variable as set.
        return true;
    }

private:
    PartsLog* m_log;
};

inline DaemonParts recordingParts(PartsLog* log)
{
    DaemonParts parts;
    // Each factory builds a new recording part on every call, and all of them write to the same
    // log.
    parts.campus = [log](TTcpDaemon* d, const QString& tmp) { return new RecordingCampus(log, d, tmp); };
    parts.monList = [log](int kind, TCampusScan* c, TTcpDaemon* d) { return new RecordingList(log, kind, c, d); };
    parts.fileTransfer = [log](const QString& tmp, BusKernel* k, TTcpDaemon* d) {
        return new RecordingTransfer(log, tmp, k, d);
    };
    parts.encoder = [log](BusKernel* k, TCampusScan* c) { return new RecordingEncoder(log, k, c); };
    return parts;
}

} // namespace server
