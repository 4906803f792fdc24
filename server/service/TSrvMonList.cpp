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

MonSubscriber::MonSubscriber(MonItemTarget* item) : own(item)
{
    if (const auto* b = dynamic_cast<const TBasicMonItem*>(item))
        client = b->Client();
}

MonSubscriber::MonSubscriber(TTcpSrvClient* client) : client(client) {}

MonEntries::Subscribers& MonEntries::operator[](const QString& key)
{
    auto it = m_items.find(key);
    if (it == m_items.end()) {
        it = m_items.emplace(key, Entry()).first;
        it->second.order = m_nextOrder++;
        m_order.emplace(it->second.order, key);
    }
    return it->second.subscribers;
}

MonEntries::Entry* MonEntries::find(const QString& key)
{
    const auto it = m_items.find(key);
    return it == m_items.end() ? nullptr : &it->second;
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

MonSubscriber* TSrvMonList::SubscriberOf(MonEntries::Entry& entry, const TTcpSrvClient* client)
{
    if (!client)
        return nullptr;
    for (MonSubscriber& subscriber : entry.subscribers) {
        if (subscriber.client.data() == client)
            return &subscriber;
    }
    return nullptr;
}

void TSrvMonList::JoinLead(MonEntries::Entry& entry, MonSubscriber& subscriber)
{
    const TBasicMonItem* own = basic(subscriber.own);
    if (own && entry.lead && own->SameState(*entry.lead))
        subscriber.own.reset();
}

void TSrvMonList::Add(const QString& lliText, TTcpSrvClient* client)
{
    bool ok = false;
    const int lli = lliText.toInt(&ok);
    if (!ok || !client)
        return;
    Subscribers& subscribers = m_entries[lliText];
    MonEntries::Entry& entry = *m_entries.find(lliText);
    // a new item or a reset one holds nothing yet
    entry.known.callMaskSlots = 0;
    if (MonSubscriber* existing = SubscriberOf(entry, client)) {
        if (!existing->own && entry.lead)
            existing->own = entry.lead->Clone(client);
        if (TBasicMonItem* own = basic(existing->own)) {
            own->Reset();
            JoinLead(entry, *existing);
        }
    } else {
        std::unique_ptr<TBasicMonItem> item(CreateItem(lli, client));
        if (!item) {
            if (subscribers.empty())
                m_entries.erase(lliText);
            return;
        }
        AddSubscriberCount(lli, 1);
        if (!entry.lead)
            entry.lead = item->Clone(nullptr);
        subscribers.emplace_back(item.release());
        JoinLead(entry, subscribers.back());
        if (subscribers.size() == 1)
            StartPolling(lliText);
    }
    ReadCalls(lli);
}

void TSrvMonList::Remove(const QString& lliText, TTcpSrvClient* client)
{
    MonEntries::Entry* entry = m_entries.find(lliText);
    if (!entry)
        return;
    Subscribers& subscribers = entry->subscribers;
    auto it = subscribers.end();
    if (client) {
        it = std::find_if(subscribers.begin(), subscribers.end(),
                          [client](const MonSubscriber& s) { return s.client.data() == client; });
    } else {
        // a subscriber whose client is already gone
        it = std::find_if(subscribers.begin(), subscribers.end(),
                          [](const MonSubscriber& s) { return !s.client && (!s.own || basic(s.own)); });
    }
    if (it == subscribers.end())
        return;
    if (subscribers.size() == 1)
        StopPolling(lliText);
    subscribers.erase(it);
    AddSubscriberCount(lliText.toInt(), -1);
    if (subscribers.empty())
        m_entries.erase(lliText);
}

void TSrvMonList::Refresh(const QString& lliText, TTcpSrvClient* client)
{
    try {
        MonEntries::Entry* entry = m_entries.find(lliText);
        MonSubscriber* subscriber = entry ? SubscriberOf(*entry, client) : nullptr;
        if (!subscriber)
            return;
        if (!subscriber->own && entry->lead)
            subscriber->own = entry->lead->Clone(client);
        TBasicMonItem* item = basic(subscriber->own);
        if (!item)
            return;
        const int lli = item->Lli();
        item->Reset();
        JoinLead(*entry, *subscriber);
        entry->known.callMaskSlots = 0;
        if (m_kind == Lifts)
            SendRefreshMessage(lli);
        ReadCalls(lli);
    } catch (const std::exception& e) {
        qCWarning(lcServerMon) << "refresh:" << e.what();
    }
}

void TSrvMonList::RemoveClient(TTcpSrvClient* client)
{
    const QStringList keys = m_entries.keys();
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

void TSrvMonList::WriteLeadLines(const MonSubscriber& subscriber, const QByteArray& lines)
{
    if (!lines.isEmpty())
        TBasicMonItem::WriteLines(subscriber.client.data(), m_daemon, lines);
}

void TSrvMonList::ForEachItem(const QString& lliText, const Delivery& deliver, const ServerLog& log)
{
    MonEntries::Entry* entry = m_entries.find(lliText);
    if (!entry)
        return;
    // The lead goes first and sends nothing: what it would have logged is
    // logged for each of its subscribers in their place among the others.
    QByteArray leadLines;
    QStringList leadLog;
    if (entry->lead) {
        entry->lead->BeginLines();
        deliver(*entry->lead, [&leadLog](const QString& text) { leadLog << text; });
        leadLines = entry->lead->TakeLines();
    }
    QByteArray lastLines = leadLines;
    // by index: a delivery adds no subscribers, but keep the walk safe anyway
    Subscribers& subscribers = entry->subscribers;
    for (std::size_t i = 0; i < subscribers.size(); ++i) {
        MonSubscriber& subscriber = subscribers[i];
        if (!subscriber.own) {
            for (const QString& text : std::as_const(leadLog))
                log(text);
            WriteLeadLines(subscriber, leadLines);
            continue;
        }
        MonItemTarget& item = *subscriber.own;
        item.BeginLines();
        deliver(item, log);
        item.EndLinesSharing(lastLines);
        JoinLead(*entry, subscriber);
    }
}

void TSrvMonList::ForEachItemCallMask(const QString& lliText, int slot, quint64 mask, qint64 tick,
                                      const Delivery& deliver, const ServerLog& log)
{
    MonEntries::Known* known = m_entries.knownOf(lliText);
    if (!known)
        return;
    const quint8 bit = quint8(1u << (slot & 7));
    if ((known->callMaskSlots & bit) && known->callMasks[slot & 7] == mask) {
        known->tick = qMax(known->tick, tick);
        return;
    }
    ForEachItem(lliText, deliver, log);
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
    const MonEntries::Entry* entry = m_entries.find(lliText);
    return entry ? int(entry->subscribers.size()) : 0;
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
        MonEntries::Entry* entry = m_entries.find(key);
        if (!entry)
            continue;
        MonEntries::Known& known = entry->known;
        // a delivery that needed no item still counts as the controller's sign of life
        auto silent = [&](const TBasicMonItem& item) { return now - qMax(item.LastTick(), known.tick) >= timeout; };
        bool leadSilent = false;
        QByteArray leadLines;
        if (entry->lead && silent(*entry->lead)) {
            leadSilent = true;
            entry->lead->BeginLines();
            entry->lead->SetAlive(false);
            leadLines = entry->lead->TakeLines();
        }
        Subscribers& subscribers = entry->subscribers;
        for (std::size_t i = 0; i < subscribers.size(); ++i) {
            MonSubscriber& subscriber = subscribers[i];
            if (!subscriber.own) {
                if (leadSilent) {
                    WriteLeadLines(subscriber, leadLines);
                    known.callMaskSlots = 0;
                }
                continue;
            }
            TBasicMonItem* item = basic(subscriber.own);
            if (item && silent(*item)) {
                item->SetAlive(false);
                known.callMaskSlots = 0;
                JoinLead(*entry, subscriber);
            }
        }
    }
}

} // namespace server
