#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "server/monitor/MonItemTarget.h"

class QTimer;

namespace server {

class BusKernel;

class TBasicMonItem;
class TCampusScan;
class TTcpDaemon;
class TTcpSrvClient;

// The subscriptions of one list: controller identifier (decimal text) to its
// items, at most one per client, kept in the order the identifiers came. A
// client's item of an identifier is found by key too: with every client
// watching every lift, walking the items of each lift costs more than the lines.
class MonEntries
{
public:
    using Items = std::vector<std::unique_ptr<MonItemTarget>>;

    // The items of key; an empty entry is added when there is none.
    Items& operator[](const QString& key);
    Items* find(const QString& key);
    void erase(const QString& key);
    void clear();
    // The identifiers in the order they came.
    QStringList keys() const;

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
    Known* knownOf(const QString& key);

    // The item of client under key, among those noted with setItemOf.
    TBasicMonItem* itemOf(const QString& key, const TTcpSrvClient* client) const;
    void setItemOf(const QString& key, const TTcpSrvClient* client, TBasicMonItem* item);
    void clearItemOf(const QString& key, const TTcpSrvClient* client);
    // Drops whatever notes item under key, whoever its client was.
    void forgetItem(const QString& key, const TBasicMonItem* item);
    // The identifiers under which client has an item, in the order they came.
    QStringList keysOf(const TTcpSrvClient* client) const;

private:
    struct Entry
    {
        Items items;
        Known known;
        quint64 order = 0;
    };
    std::unordered_map<QString, Entry> m_items;
    // the order an identifier came in to the identifier
    std::map<quint64, QString> m_order;
    quint64 m_nextOrder = 0;
    // QHash keeps its entries in blocks, not a node and a cached hash each:
    // there is one entry for every subscription.
    std::unordered_map<const TTcpSrvClient*, QHash<QString, TBasicMonItem*>> m_byClient;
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

    // Calls handler for every item of the controller, in order.
    void ForEachItem(const QString& lliText, const std::function<void(MonItemTarget&)>& handler);
    // ForEachItem for a call mask (slot 0..7) that the handler gives every
    // item. An item says nothing while its mask stays; when every item already
    // holds this mask and is alive, only the alive tick is noted, for the
    // watchdog. A client's subscription asks for the masks, and each answer
    // reaches every subscriber of the controller: a hundred clients made a
    // hundred answers to a hundred items for every mask.
    void ForEachItemCallMask(const QString& lliText, int slot, quint64 mask, qint64 tick,
                             const std::function<void(MonItemTarget&)>& handler);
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
    using Items = MonEntries::Items;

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
