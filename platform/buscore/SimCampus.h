#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <bitset>
#include <deque>
#include <memory>
#include <vector>

#include "platform/buscore/Scenario.h"
#include "platform/buscore/SimBus.h"
#include "platform/buscore/SimRandom.h"

namespace buscore {

class SimEscalator;
class SimGroup;
class SimKeypad;
class SimLift;

// One report of the kernel, queued until the kernel's thread hands it to the
// notification target. A report without a record carries its value in `length`.
struct KernelPost
{
    bool module = false; // to the target registered for module messages
    quint32 message = 0;
    quintptr wParam = 0;
    QByteArray record;
    bool hasRecord = false;
    quint32 length = 0;
};

// The simulated bus behind the kernel: every controller of the scenario, the
// polling jobs the kernel runs for them, the file transfers, the modem line and
// the raw-block echo. Not thread-safe: the kernel calls it under its lock.
class SimCampus : public SimBus
{
public:
    SimCampus(const Scenario::Campus& scenario, quint64 seed);
    ~SimCampus() override;

    // The kernel was closed: its jobs, the modem line and pending transfers are gone.
    void resetLink();
    void setTmpFolder(const QString& folder) { m_tmpFolder = folder; }
    void setModules(const QList<quint16>& ids) { m_modules = QSet<quint16>(ids.begin(), ids.end()); }
    void setNotifyRaw(bool on) { m_notifyRaw = on; }
    void setUseModem(bool on);

    bool sendMessage(quint16 lli, int mode, const QByteArray& buffer);
    bool startJob(quint16 lli, int job, int mode, const QByteArray& payload);
    bool fileTransferInProgress() const { return !m_transfers.empty(); }
    bool putRaw(const QByteArray& block);
    bool modemCommand(const QByteArray& text);
    bool modemDial(const QByteArray& number);
    void modemHangup();
    void cancelDial();

    void advance(int ms);
    std::vector<KernelPost> takePosts();
    bool hasPosts() const { return !m_posts.empty(); }

    // SimBus
    qint64 now() const override { return m_now; }
    SimRandom& random() override { return m_random; }
    quint32 msOfDay(quint16 lli) const override;
    QDate date(quint16 lli) const override;
    void callChanged(quint16 lli, quint16 flags) override;
    void callRegistered(quint16 lli, int floor, quint16 flags) override;
    void modeChanged(quint16 lli, int mode, int floor) override;
    void specialModeChanged(quint16 lli, int mode, int a, int b) override;
    void errorRaised(quint16 lli, quint16 number, const QByteArray& data) override;

private:
    enum class Type { Group, Lift, Escalator };
    struct Node
    {
        Type type = Type::Lift;
        quint16 lli = 0;
        const Scenario::Common* config = nullptr;
        SimGroup* group = nullptr;
        SimLift* lift = nullptr;
        SimEscalator* escalator = nullptr;
        std::unique_ptr<SimKeypad> keypad;
        bool module = false;             // answers the probe (not a member behind its group)
        std::bitset<128> polls;          // polling jobs the kernel runs for it (all below 128)
        QHash<quint32, QByteArray> sent; // last payload per (job, message id)
        qint64 nextCycle = 0;
        bool wasSilent = false;
        qint64 clockOffsetMs = 0;
        QList<Scenario::ErrorEntry> errors; // newest last
        quint32 errorsWritten = 0;
        QMap<quint64, QByteArray> files; // uploaded files by kind and sub-types
        QByteArray keypadCells;
        int keypadCursor = -1;
        quint8 signalValues = 0; // input signals reported by event 146
    };
    struct Transfer
    {
        int job = 0;
        quint16 lli = 0;
        quint16 kind = 0;
        quint16 sub1 = 0;
        quint16 sub2 = 0;
        QByteArray upload; // what the kernel read from custom.dat
        bool uploadRead = false;
        int durationMs = 0;
        int elapsedMs = 0;
        int lastPercent = -1;
        bool started = false;
    };

    Node* find(quint16 lli);
    const Node* find(quint16 lli) const;
    bool reachable() const { return !m_useModem || m_modemConnected; }
    bool silent(const Node& node) const;
    bool hears(const Node* node) const { return node && reachable() && !silent(*node); }

    void post(quint32 job, quint16 lli, quint16 msgId, const QByteArray& payload);
    void postModule(quint16 lli, quint16 moduleId, const QByteArray& data);
    void postProgress(int percent, bool running);
    void postModem(int state);
    void debugText(quint16 lli, const QByteArray& text);

    void probe(quint16 lli);
    void dataBlock(Node* node, const QByteArray& payload);
    void keypadJob(Node* node, const QByteArray& payload);
    void debugKey(Node* node, int key);
    Node* destinationMemoryAt(quint16 lli);
    void destinationCall(Node* node, const QByteArray& buffer);
    void registerRead(Node& node, const QByteArray& buffer);
    void controllerEvent(Node& node, int number, int info, int floor, int sigVirt, int sigReal, int extra);
    void randomEvents(Node& node, int ms);

    void pollNode(Node& node, bool full);
    void pollKeypad(Node& node, bool full);
    void advanceTransfers(int ms);
    QByteArray downloadFile(Node* node, const Transfer& t, quint32* code) const;
    quint32 finishTransfer(const Transfer& t);
    bool writeTmpFile(const QString& name, const QByteArray& data) const;
    QString tmpPath(const QString& name) const;

    Scenario::Campus m_scenario;
    SimRandom m_random;
    qint64 m_now = 0;
    QDateTime m_clockStart;
    std::vector<std::unique_ptr<SimGroup>> m_groups;
    std::vector<std::unique_ptr<SimLift>> m_lifts;
    std::vector<std::unique_ptr<SimEscalator>> m_escalators;
    std::vector<std::unique_ptr<Node>> m_nodes;
    QHash<quint16, Node*> m_byLli;

    QString m_tmpFolder;
    QSet<quint16> m_modules;
    bool m_notifyRaw = false;
    bool m_useModem = false;
    bool m_modemConnected = false;
    bool m_dialling = false;
    qint64 m_dialDone = 0;
    int m_dialOutcome = 0;
    std::deque<Transfer> m_transfers;
    std::vector<KernelPost> m_posts;
};

} // namespace buscore
