#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "server/monitor/TBasicMonItem.h"

class QTimer;

namespace server {

class BusKernel;

class TCampusScan;
class TTcpDaemon;
class TTcpSrvClient;

// A state that subscribers of a controller hold: the item that keeps it and
// makes its lines, once for all of its holders. Clients that subscribed at the
// same time hold the same state, and so do most clients a while later.
struct MonState
{
    std::unique_ptr<MonItemTarget> item;
    // item, when it is one of the monitor items that can be copied and compared
    TBasicMonItem* shared = nullptr;
    int holders = 0;
    // what the item made of the message being handed out
    QByteArray lines;
    QStringList log;
    bool silent = false; // the watchdog found it silent
};

// One client's subscription to a controller.
struct MonSubscriber
{
    QPointer<TTcpSrvClient> client;
    MonState* state; // owned by the entry
    // When the client subscribed: while its state's item was handed no
    // message, the watchdog counts from here, not from the item's tick, so
    // clients that subscribed at different moments share one new state.
    qint64 since = 0;
};

// The subscriptions of one list: controller identifier (decimal text) to its
// subscribers, at most one per client, kept in the order the identifiers came.
class MonEntries
{
public:
    // What every item of an identifier is known to hold: the call masks that
    // reached all of them, with nothing since that marked or added an item or
    // found one dead.
    struct Known
    {
        std::array<quint64, 8> callMasks{};
        quint8 callMaskSlots = 0; // bit per slot of callMasks
        // The newest alive tick of deliveries that needed no item (-1: none).
        qint64 tick = -1;
    };
    struct Entry
    {
        // the subscribers in the order they came
        std::vector<MonSubscriber> subscribers;
        // the states they hold, oldest first
        std::vector<std::unique_ptr<MonState>> states;
        Known known;
        quint64 order = 0;

        // A subscriber with a state of its own, held in item; its client is the item's.
        void emplace_back(MonItemTarget* item);
        // A subscriber of client holding state, subscribed at since.
        void add(TTcpSrvClient* client, MonState* state, qint64 since);
        MonState* addState(std::unique_ptr<MonItemTarget> item);
        // Drops a holder of state; the state goes with its last holder.
        void release(MonState* state);
        // The client's subscriber, or null.
        MonSubscriber* subscriberOf(const TTcpSrvClient* client);
        // Gives the subscriber a state that only it holds, a copy of the
        // shared one; null when its state's item cannot be copied.
        TBasicMonItem* ownState(MonSubscriber& subscriber);
        // A state that holds what another one holds gives its holders to the
        // other. Each state is compared with the oldest and with the one
        // before it: states that came apart at nearby moments meet again.
        void mergeStates();
        // Merges state into an older one that holds the same, if there is one.
        void mergeState(MonState* state);
    };

    // The subscribers of key; an empty entry is added when there is none.
    Entry& operator[](const QString& key);
    Entry* find(const QString& key);
    void erase(const QString& key);
    void clear();
    // The identifiers in the order they came.
    QStringList keys() const;
    Known* knownOf(const QString& key);

private:
    std::unordered_map<QString, Entry> m_items;
    // the order an identifier came in to the identifier
    std::map<quint64, QString> m_order;
    quint64 m_nextOrder = 0;
};

// The subscriptions of one kind of monitor item: which clients watch which
// controller. Creates and frees the items, starts the controller's polling
// jobs with its first subscriber and stops them when the last one leaves, asks
// for the current calls on every subscription and refresh, and runs the alive
// watchdog of its items.
class TSrvMonList : public QObject
{
    Q_OBJECT
public:
    enum ListKind { Lifts = 0, Keypads = 1, Groups = 2, Escalators = 4 };
    static constexpr int WatchdogIntervalMs = 1200;

    TSrvMonList(int kind, TCampusScan* campus, TTcpDaemon* daemon, QObject* parent = nullptr);
    ~TSrvMonList() override;

    int Kind() const { return m_kind; }

    // MON ... START / STOP / REFRESH of a client.
    virtual void Add(const QString& lliText, TTcpSrvClient* client);
    virtual void Remove(const QString& lliText, TTcpSrvClient* client);
    virtual void Refresh(const QString& lliText, TTcpSrvClient* client);
    // Everything of a client that leaves, last entry first.
    void RemoveClient(TTcpSrvClient* client);

    // Takes the server-log lines a delivery writes.
    using ServerLog = std::function<void(const QString&)>;
    // Hands one bus message to one item.
    using Delivery = std::function<void(MonItemTarget& item, const ServerLog& log)>;

    // Hands the message to every subscriber of the controller, in order: it
    // is decoded once for each state the subscribers hold, and the lines of
    // a state go to all of its holders as the very same bytes.
    void ForEachItem(const QString& lliText, const Delivery& deliver, const ServerLog& log);
    // ForEachItem for a call mask (slot 0..7) that the delivery gives every
    // item. An item says nothing while its mask stays; when every item already
    // holds this mask and is alive, only the alive tick is noted, for the
    // watchdog. A client's subscription asks for the masks, and each answer
    // reaches every subscriber of the controller: a hundred clients made a
    // hundred answers to a hundred items for every mask.
    void ForEachItemCallMask(const QString& lliText, int slot, quint64 mask, qint64 tick, const Delivery& deliver,
                             const ServerLog& log);
    // The keys as comma text.
    QString GetKeys() const;
    int ItemCount(const QString& lliText);

    // 0 stops the watchdog.
    virtual void SetAliveTimeout(int ms);
    int AliveTimeout() const { return m_aliveTimeout; }
    void SetWatchdogInterval(int ms);
    // Items whose controller said nothing for timeout ms are told so.
    void CheckAlive(int timeout);

    // What the list needs of a controller's campus node.
    struct NodeInfo
    {
        bool found = false;
        bool groupLift = false;
        bool foreign = false;
        int groupOffset = 0;
        QList<int> floorPositions; // of a foreign lift only
    };

protected:
    virtual NodeInfo NodeOf(int lli) const;
    // The node's monitor (keypads: keypad) count, never below 0.
    virtual void AddSubscriberCount(int lli, int delta);

    TBasicMonItem* CreateItem(int lli, TTcpSrvClient* client);
    void StartPolling(const QString& lliText);
    void StopPolling(const QString& lliText);
    void ReadCalls(int lli);
    void SendRefreshMessage(int lli);
    void StartJob(int lli, int job, int mode, QByteArrayView payload = {});
    void LogServer(const QString& text);
    // Lines of a state to one of its holders; logTraffic: whether the traffic log wants them.
    void WriteStateLines(const MonSubscriber& subscriber, const QByteArray& lines, bool logTraffic);

    int m_kind;
    TCampusScan* m_campus;
    TTcpDaemon* m_daemon;
    QPointer<BusKernel> m_kernel;
    int m_aliveTimeout = 0;
    int m_watchdogInterval = WatchdogIntervalMs;
    QTimer* m_watchdog = nullptr;
    MonEntries m_entries;
};

} // namespace server
