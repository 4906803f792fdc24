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

// One client's subscription to a controller. Most subscribers hold the state
// that the controller's lead item holds for all of them and keep no item of
// their own: they get the lead's lines as the very same bytes. A subscriber
// whose state differs (a new one, a refreshed one) has its own item until that
// item holds the lead's state again.
struct MonSubscriber
{
    // A subscriber with its own item; its client is the item's.
    explicit MonSubscriber(MonItemTarget* item);
    // A subscriber that holds the lead's state.
    explicit MonSubscriber(TTcpSrvClient* client);

    QPointer<TTcpSrvClient> client;
    std::unique_ptr<MonItemTarget> own;
};

// The subscriptions of one list: controller identifier (decimal text) to its
// subscribers, at most one per client, kept in the order the identifiers came.
class MonEntries
{
public:
    using Subscribers = std::vector<MonSubscriber>;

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
        Subscribers subscribers;
        // The state of the subscribers without an item of their own; null
        // until a subscriber came through Add.
        std::unique_ptr<TBasicMonItem> lead;
        Known known;
        quint64 order = 0;
    };

    // The subscribers of key; an empty entry is added when there is none.
    Subscribers& operator[](const QString& key);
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

    // Hands the message to every subscriber of the controller, in order: the
    // lead decodes it once for all subscribers that hold its state, and every
    // item of its own is handed it as well.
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
    using Subscribers = MonEntries::Subscribers;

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
    // The client's subscriber in the entry, or null.
    static MonSubscriber* SubscriberOf(MonEntries::Entry& entry, const TTcpSrvClient* client);
    // Gives a subscriber's own item up when it holds the lead's state again.
    static void JoinLead(MonEntries::Entry& entry, MonSubscriber& subscriber);
    // Lines the lead made, to a subscriber that holds its state.
    void WriteLeadLines(const MonSubscriber& subscriber, const QByteArray& lines);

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
