#include "server/service/TSrvMonList.h"

#include <algorithm>

#include <QLoggingCategory>
#include <QTimer>
#include <QtEndian>

#include "server/bus/BusKernel.h"
#include "server/campus/TCampusScan.h"
#include "server/monitor/TEscalatorMonItem.h"
#include "server/monitor/TGroupMonItem.h"
#include "server/monitor/TKeypadMonItem.h"
#include "server/monitor/TSingleMonItem.h"
#include "server/service/TTcpDaemon.h"

namespace server {

Q_LOGGING_CATEGORY(lcServerMon, "server.mon")

namespace {

// Kernel jobs of the subscriptions
enum Job {
    JobStateStart = 30,
    JobStateStop = 31,
    JobLandingLocksStart = 56,
    JobCarLocksStart = 57,
    JobCarLocksStop = 58,
    JobLandingLocksStop = 59,
    JobKeypadStart = 70,
    JobKeypadStop = 71,
};
// message 302: the controller sends every polled state again
constexpr quint16 MsgSendAgain = 302;

// The payload of a call-mask read: the 16-bit request 210, then five zero bytes.
QByteArray callReadPayload()
{
    QByteArray payload(7, '\0');
    qToLittleEndian<quint16>(210, payload.data());
    return payload;
}

TBasicMonItem* basic(const std::unique_ptr<MonItemTarget>& item)
{
    return dynamic_cast<TBasicMonItem*>(item.get());
}

} // namespace

// ---------------------------------------------------------------- entries

MonEntries::Items& MonEntries::operator[](const QString& key)
{
    auto it = m_items.find(key);
    if (it == m_items.end()) {
        it = m_items.emplace(key, Entry()).first;
        it->second.order = m_nextOrder++;
        m_order.emplace(it->second.order, key);
    }
    return it->second.items;
}

MonEntries::Items* MonEntries::find(const QString& key)
{
    const auto it = m_items.find(key);
    return it == m_items.end() ? nullptr : &it->second.items;
}

void MonEntries::erase(const QString& key)
{
    const auto it = m_items.find(key);
    if (it == m_items.end())
        return;
    m_order.erase(it->second.order);
    m_items.erase(it);
}

void MonEntries::clear()
{
    m_items.clear();
    m_order.clear();
    m_byClient.clear();
}

QStringList MonEntries::keys() const
{
    QStringList keys;
    keys.reserve(qsizetype(m_order.size()));
    for (const auto& [order, key] : m_order)
        keys.append(key);
    return keys;
}

MonEntries::Known* MonEntries::knownOf(const QString& key)
{
    const auto it = m_items.find(key);
    return it == m_items.end() ? nullptr : &it->second.known;
}

TBasicMonItem* MonEntries::itemOf(const QString& key, const TTcpSrvClient* client) const
{
    const auto byClient = m_byClient.find(client);
    if (byClient == m_byClient.end())
        return nullptr;
    return byClient->second.value(key, nullptr);
}

void MonEntries::setItemOf(const QString& key, const TTcpSrvClient* client, TBasicMonItem* item)
{
    // The identifier's text as the entry holds it: a hundred thousand
    // subscriptions share the texts of a few thousand identifiers.
    const auto entry = m_items.find(key);
    m_byClient[client][entry != m_items.end() ? entry->first : key] = item;
}

void MonEntries::clearItemOf(const QString& key, const TTcpSrvClient* client)
{
    const auto byClient = m_byClient.find(client);
    if (byClient == m_byClient.end())
        return;
    byClient->second.remove(key);
    if (byClient->second.isEmpty())
        m_byClient.erase(byClient);
}

void MonEntries::forgetItem(const QString& key, const TBasicMonItem* item)
{
    for (auto byClient = m_byClient.begin(); byClient != m_byClient.end();) {
        const auto it = byClient->second.find(key);
        if (it != byClient->second.end() && it.value() == item)
            byClient->second.erase(it);
        if (byClient->second.isEmpty())
            byClient = m_byClient.erase(byClient);
        else
            ++byClient;
    }
}

QStringList MonEntries::keysOf(const TTcpSrvClient* client) const
{
    const auto byClient = m_byClient.find(client);
    if (byClient == m_byClient.end())
        return {};
    std::vector<std::pair<quint64, QString>> ordered;
    ordered.reserve(byClient->second.size());
    for (const auto& [key, item] : byClient->second.asKeyValueRange()) {
        const auto it = m_items.find(key);
        if (it != m_items.end())
            ordered.emplace_back(it->second.order, key);
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList keys;
    keys.reserve(qsizetype(ordered.size()));
    for (const auto& [order, key] : ordered)
        keys.append(key);
    return keys;
}

// ---------------------------------------------------------------- list

TSrvMonList::TSrvMonList(int kind, TCampusScan* campus, TTcpDaemon* daemon, QObject* parent)
    : QObject(parent), m_kind(kind), m_campus(campus), m_daemon(daemon)
{
    if (m_daemon)
        m_kernel = m_daemon->Kernel();
}

TSrvMonList::~TSrvMonList()
{
    delete m_watchdog;
    m_watchdog = nullptr;
    // The service may already be gone: only the kernel is still reached.
    m_daemon = nullptr;
    const QStringList keys = m_entries.keys();
    for (const QString& key : keys)
        StopPolling(key);
    m_entries.clear();
}

void TSrvMonList::LogServer(const QString& text)
{
    if (m_daemon)
        m_daemon->LogServer(text);
    else
        qCWarning(lcServerMon) << text;
}

void TSrvMonList::StartJob(int lli, int job, int mode, QByteArrayView payload)
{
    if (!m_kernel)
        return;
    try {
        m_kernel->startZarnJob(quint16(lli), job, mode, payload);
    } catch (const std::exception& e) {
        LogServer(QStringLiteral("knl_StartZarnJob: ") + QString::fromUtf8(e.what()));
    }
}

void TSrvMonList::SendRefreshMessage(int lli)
{
    if (!m_kernel)
        return;
    QByteArray message(7, '\0');
    qToLittleEndian<quint16>(MsgSendAgain, message.data());
    message[6] = 1;
    try {
        m_kernel->sendZarnMessage(quint16(lli), 0, message);
    } catch (const std::exception& e) {
        LogServer(QStringLiteral("knl_SendZarnMessage: ") + QString::fromUtf8(e.what()));
    }
}

void TSrvMonList::ReadCalls(int lli)
{
    const QByteArray payload = callReadPayload();
    if (m_kind == Lifts) {
        for (int job : {60, 62, 63, 64, 66, 67})
            StartJob(lli, job, 0, payload);
    } else if (m_kind == Groups) {
        for (int job : {62, 63, 66, 67})
            StartJob(lli, job, 2, payload);
    }
}

TSrvMonList::NodeInfo TSrvMonList::NodeOf(int lli) const
{
    NodeInfo info;
    const CampusNode* node = m_campus ? m_campus->FindNode(lli) : nullptr;
    if (!node)
        return info;
    info.found = true;
    info.groupLift = node->Kind == CampusNode::GroupLift;
    info.foreign = node->IsForeign;
    info.groupOffset = node->GroupOffset;
    // only a foreign lift's item reads them; every subscription asks for the node
    if (node->IsForeign) {
        info.floorPositions.reserve(qsizetype(node->FloorPos.size()));
        for (qint64 position : node->FloorPos)
            info.floorPositions << int(position);
    }
    return info;
}

void TSrvMonList::AddSubscriberCount(int lli, int delta)
{
    if (!m_campus)
        return;
    if (m_kind == Keypads)
        m_campus->AddKeypadCount(lli, delta);
    else
        m_campus->AddMonitorCount(lli, delta);
}

TBasicMonItem* TSrvMonList::CreateItem(int lli, TTcpSrvClient* client)
{
    switch (m_kind) {
    case Lifts: {
        auto* item = new TSingleMonItem(lli, m_daemon, client);
        const NodeInfo node = NodeOf(lli);
        item->SetFloorOffset(node.found ? node.groupOffset : 0);
        if (node.found && node.foreign)
            item->SetPosTable(node.floorPositions);
        return item;
    }
    case Keypads:
        return new TKeypadMonItem(lli, m_daemon, client);
    case Groups:
        return new TGroupMonItem(lli, m_daemon, client);
    case Escalators:
        return new TEscalatorMonItem(lli, m_daemon, client);
    default:
        return nullptr;
    }
}

void TSrvMonList::Add(const QString& lliText, TTcpSrvClient* client)
{
    bool ok = false;
    const int lli = lliText.toInt(&ok);
    if (!ok || !client)
        return;
    Items& items = m_entries[lliText];
    // a new item or a reset one holds nothing yet
    m_entries.knownOf(lliText)->callMaskSlots = 0;
    TBasicMonItem* existing = m_entries.itemOf(lliText, client);
    // an item left behind by a client that went without leaving is not this client's
    if (existing && existing->Client() != client)
        existing = nullptr;
    if (existing) {
        existing->Reset();
    } else {
        TBasicMonItem* item = CreateItem(lli, client);
        if (!item) {
            if (items.empty())
                m_entries.erase(lliText);
            return;
        }
        AddSubscriberCount(lli, 1);
        items.emplace_back(item);
        m_entries.setItemOf(lliText, client, item);
        if (items.size() == 1)
            StartPolling(lliText);
    }
    ReadCalls(lli);
}

void TSrvMonList::Remove(const QString& lliText, TTcpSrvClient* client)
{
    Items* items = m_entries.find(lliText);
    if (!items)
        return;
    TBasicMonItem* item = nullptr;
    if (client) {
        item = m_entries.itemOf(lliText, client);
        if (item && item->Client() != client)
            item = nullptr;
    } else {
        // the items of clients already gone
        for (const auto& candidate : *items) {
            TBasicMonItem* b = basic(candidate);
            if (b && !b->Client()) {
                item = b;
                break;
            }
        }
    }
    if (!item)
        return;
    const auto it = std::find_if(items->begin(), items->end(),
                                 [item](const std::unique_ptr<MonItemTarget>& p) { return p.get() == item; });
    if (it == items->end())
        return;
    if (items->size() == 1)
        StopPolling(lliText);
    const int lli = item->Lli();
    if (client)
        m_entries.clearItemOf(lliText, client);
    else
        m_entries.forgetItem(lliText, item);
    items->erase(it);
    AddSubscriberCount(lli, -1);
    if (items->empty())
        m_entries.erase(lliText);
}

void TSrvMonList::Refresh(const QString& lliText, TTcpSrvClient* client)
{
    try {
        TBasicMonItem* item = m_entries.itemOf(lliText, client);
        if (!item || item->Client() != client)
            return;
        item->Reset();
        m_entries.knownOf(lliText)->callMaskSlots = 0;
        if (m_kind == Lifts)
            SendRefreshMessage(item->Lli());
        ReadCalls(item->Lli());
    } catch (const std::exception& e) {
        qCWarning(lcServerMon) << "refresh:" << e.what();
    }
}

void TSrvMonList::RemoveClient(TTcpSrvClient* client)
{
    const QStringList keys = m_entries.keysOf(client);
    for (auto it = keys.crbegin(); it != keys.crend(); ++it)
        Remove(*it, client);
}

void TSrvMonList::StartPolling(const QString& lliText)
{
    bool ok = false;
    const int lli = lliText.toInt(&ok);
    if (!ok || lli == -1)
        return;
    switch (m_kind) {
    case Lifts: {
        const bool groupLift = NodeOf(lli).groupLift;
        StartJob(lli, JobStateStart, groupLift ? 1 : 0);
        StartJob(lli, JobCarLocksStart, 0);
        if (!groupLift)
            StartJob(lli, JobLandingLocksStart, 0);
        SendRefreshMessage(lli);
        break;
    }
    case Keypads:
        StartJob(lli, JobKeypadStart, 0);
        break;
    case Groups:
        StartJob(lli & 0xFF10, JobStateStart, 2);
        StartJob(lli, JobLandingLocksStart, 2);
        break;
    default: // escalators are polled by the campus model
        break;
    }
}

void TSrvMonList::StopPolling(const QString& lliText)
{
    bool ok = false;
    const int lli = lliText.toInt(&ok);
    if (!ok || lli == -1)
        return;
    switch (m_kind) {
    case Lifts:
        StartJob(lli, JobStateStop, 0);
        StartJob(lli, JobCarLocksStop, 0);
        StartJob(lli, JobLandingLocksStop, 0);
        break;
    case Keypads:
        StartJob(lli, JobKeypadStop, 0);
        break;
    case Groups:
        // the state reports were started at the group's own address: stop them there
        StartJob(lli & 0xFF10, JobStateStop, 2);
        StartJob(lli, JobLandingLocksStop, 2);
        break;
    default:
        break;
    }
}

void TSrvMonList::ForEachItem(const QString& lliText, const std::function<void(MonItemTarget&)>& handler)
{
    Items* items = m_entries.find(lliText);
    if (!items)
        return;
    QByteArray lastLines;
    // by index: a handler adds no items, but keep the walk safe anyway
    for (std::size_t i = 0; i < items->size(); ++i) {
        MonItemTarget& item = *(*items)[i];
        item.BeginLines();
        handler(item);
        item.EndLinesSharing(lastLines);
    }
}

void TSrvMonList::ForEachItemCallMask(const QString& lliText, int slot, quint64 mask, qint64 tick,
                                      const std::function<void(MonItemTarget&)>& handler)
{
    MonEntries::Known* known = m_entries.knownOf(lliText);
    if (!known)
        return;
    const quint8 bit = quint8(1u << (slot & 7));
    if ((known->callMaskSlots & bit) && known->callMasks[slot & 7] == mask) {
        known->tick = qMax(known->tick, tick);
        return;
    }
    ForEachItem(lliText, handler);
    // the walk may have ended the entry (it does not today)
    known = m_entries.knownOf(lliText);
    if (!known)
        return;
    known->callMasks[slot & 7] = mask;
    known->callMaskSlots |= bit;
}

QString TSrvMonList::GetKeys() const
{
    return m_entries.keys().join(QLatin1Char(','));
}

int TSrvMonList::ItemCount(const QString& lliText)
{
    Items* items = m_entries.find(lliText);
    return items ? int(items->size()) : 0;
}

void TSrvMonList::SetAliveTimeout(int ms)
{
    m_aliveTimeout = ms;
    if (ms <= 0) {
        delete m_watchdog;
        m_watchdog = nullptr;
        return;
    }
    if (m_watchdog)
        return;
    m_watchdog = new QTimer(this);
    m_watchdog->setInterval(m_watchdogInterval);
    connect(m_watchdog, &QTimer::timeout, this, [this] {
        m_watchdog->stop();
        CheckAlive(m_aliveTimeout);
        if (m_watchdog)
            m_watchdog->start();
    });
    m_watchdog->start();
}

void TSrvMonList::SetWatchdogInterval(int ms)
{
    m_watchdogInterval = ms;
    if (m_watchdog)
        m_watchdog->setInterval(ms);
}

void TSrvMonList::CheckAlive(int timeout)
{
    if (!m_daemon)
        return;
    const qint64 now = m_daemon->tickCount();
    const QStringList keys = m_entries.keys();
    for (const QString& key : keys) {
        Items* items = m_entries.find(key);
        MonEntries::Known* known = m_entries.knownOf(key);
        if (!items || !known)
            continue;
        for (std::size_t i = 0; i < items->size(); ++i) {
            TBasicMonItem* item = basic((*items)[i]);
            // a delivery that needed no item still counts as the controller's sign of life
            if (item && now - qMax(item->LastTick(), known->tick) >= timeout) {
                item->SetAlive(false);
                known->callMaskSlots = 0;
            }
        }
    }
}

} // namespace server
