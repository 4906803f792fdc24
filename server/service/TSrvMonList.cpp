/*
 * Keeps the monitor subscriptions of TCP clients, per controller address key, for one kind of
 * list: lifts, keypads, groups or escalators. Kernel polling jobs start when the first subscriber
 * of a key arrives and stop when the last one leaves. MonEntries maps each key to an Entry and
 * remembers the order in which keys were created. An Entry's subscribers point at
 * reference-counted MonStates, so clients whose items are in the same state share one item; that
 * item handles each message once, and its output lines are copied to every holder. ownState splits
 * a shared state off before one client's item changes, and mergeState and mergeStates fold states
 * back together when SameState matches. ForEachItem delivers messages, ForEachItemCallMask skips
 * call masks that have not changed, and an optional watchdog timer runs CheckAlive.
 */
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

} // namespace

// ---------------------------------------------------------------- entries

void MonEntries::Entry::emplace_back(MonItemTarget* item)
{
    TTcpSrvClient* client = nullptr;
    qint64 since = 0;
    // A target that is not a TBasicMonItem gets no client and a since of 0, and its state's shared
    // pointer stays null, so it is never shared or merged.
    if (const auto* b = dynamic_cast<const TBasicMonItem*>(item)) {
        client = b->Client();
        since = b->LastTick();
    }
    // The Entry takes ownership of the raw pointer through its new state.
    add(client, addState(std::unique_ptr<MonItemTarget>(item)), since);
}

void MonEntries::Entry::add(TTcpSrvClient* client, MonState* state, qint64 since)
{
    // holders counts the subscribers that point at this state; release destroys the state when the
    // count reaches zero.
    ++state->holders;
    subscribers.push_back({client, state, since});
}

MonState* MonEntries::Entry::addState(std::unique_ptr<MonItemTarget> item)
{
    auto state = std::make_unique<MonState>();
    state->item = std::move(item);
    // shared is null for targets that are not TBasicMonItem; ForEachItem feeds such states
    // directly instead of copying captured lines.
    state->shared = dynamic_cast<TBasicMonItem*>(state->item.get());
    states.push_back(std::move(state));
    return states.back().get();
}

void MonEntries::Entry::release(MonState* state)
{
    // After the last holder goes, the state is destroyed, so the caller must not use the pointer
    // afterwards.
    if (--state->holders > 0)
        return;
    std::erase_if(states, [state](const std::unique_ptr<MonState>& s) { return s.get() == state; });
}

MonSubscriber* MonEntries::Entry::subscriberOf(const TTcpSrvClient* client)
{
    // A null client never matches, even though subscribers whose client is gone read as null.
    if (!client)
        return nullptr;
    for (MonSubscriber& subscriber : subscribers) {
        if (subscriber.client.data() == client)
            return &subscriber;
    }
    return nullptr;
}

TBasicMonItem* MonEntries::Entry::ownState(MonSubscriber& subscriber)
{
    TBasicMonItem* item = subscriber.state->shared;
    // Copy-on-write: a sole holder, or a state that cannot be shared, is changed in place.
    // Otherwise this client gets a clone of the shared item.
    if (!item || subscriber.state->holders == 1)
        return item;
    MonState* own = addState(item->Clone(subscriber.client.data()));
    // The clone of a state that has not yet been touched takes this subscriber's own subscription
    // tick, so the alive timeout counts from when this client subscribed.
    if (item->Untouched())
        own->shared->SetLastTick(subscriber.since);
    release(subscriber.state);
    subscriber.state = own;
    // Set directly because the clone is attached by reassigning the pointer, not through add().
    own->holders = 1;
    return own->shared;
}

void MonEntries::Entry::mergeState(MonState* state)
{
    const TBasicMonItem* item = state->shared;
    if (!item)
        return;
    // Any other equal state is the target; its subscribers are repointed, it takes over the
    // holders, and this state is erased.
    const auto same = std::find_if(states.begin(), states.end(), [&](const std::unique_ptr<MonState>& other) {
        return other.get() != state && other->shared && other->shared->SameState(*item);
    });
    if (same == states.end())
        return;
    MonState* into = same->get();
    for (MonSubscriber& subscriber : subscribers) {
        if (subscriber.state == state)
            subscriber.state = into;
    }
    into->holders += state->holders;
    std::erase_if(states, [state](const std::unique_ptr<MonState>& s) { return s.get() == state; });
}

void MonEntries::Entry::mergeStates()
{
    // Each state from index 1 on is compared only with the first state and with the state just
    // before it. With states A,B,A' the A' folds into A, but with A,B,C,B' the B' stays separate
    // in this pass. After an erase, i is not advanced, because the next state moves into slot i.
    for (std::size_t i = 1; i < states.size();) {
        const TBasicMonItem* item = states[i]->shared;
        const TBasicMonItem* oldest = states[0]->shared;
        const TBasicMonItem* before = states[i - 1]->shared;
        MonState* into = nullptr;
        if (item && oldest && oldest->SameState(*item))
            into = states[0].get();
        else if (item && before && before->SameState(*item))
            into = states[i - 1].get();
        if (!into) {
            ++i;
            continue;
        }
        MonState* state = states[i].get();
        for (MonSubscriber& subscriber : subscribers) {
            if (subscriber.state == state)
                subscriber.state = into;
        }
        into->holders += state->holders;
        states.erase(states.begin() + std::ptrdiff_t(i));
    }
}

MonEntries::Entry& MonEntries::operator[](const QString& key)
{
    auto it = m_items.find(key);
    if (it == m_items.end()) {
        // Each new key gets the next order number, so keys() lists keys by first creation. A key
        // that is erased and created again moves to the end.
        it = m_items.emplace(key, Entry()).first;
        it->second.order = m_nextOrder++;
        m_order.emplace(it->second.order, key);
    }
    return it->second;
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
    // The key is removed from both maps so keys() never lists an entry that no longer exists.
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
    // The watchdog is deleted first so CheckAlive cannot run during teardown. With m_daemon null,
    // LogServer falls back to the logging category.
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
    // Without a kernel the job is dropped silently. Kernel exceptions are logged and not passed
    // on.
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
    // The message number goes in the first two bytes, little-endian, and byte 6 is set to 1.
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
        // Lifts read six jobs in mode 0 and groups read four in mode 2; keypads and escalators
        // read none.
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
    // With no campus or an unknown address, found stays false and the defaults apply; CreateItem
    // then uses a floor offset of 0.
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
    // Keypad subscriptions are counted apart from all the other kinds.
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
        // NodeOf fills floorPositions only for foreign nodes, so only those get a position table.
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
    // Entries are keyed by the text, so "7" and "07" are separate entries even though both parse
    // to the same address.
    if (!ok || !client)
        return;
    MonEntries::Entry& entry = m_entries[lliText];
    // a new item or a reset one holds nothing yet
    entry.known.callMaskSlots = 0;
    // When the same client subscribes again, its item is split off and reset, then merged if an
    // equal state exists. The count is not raised and polling is not started again.
    if (MonSubscriber* existing = entry.subscriberOf(client)) {
        if (TBasicMonItem* item = entry.ownState(*existing)) {
            item->Reset();
            entry.mergeState(existing->state);
        }
    } else {
        std::unique_ptr<TBasicMonItem> item(CreateItem(lli, client));
        if (!item) {
            // For an unhandled kind, CreateItem returns null and the entry that operator[] just
            // created is removed again if it has no subscribers.
            if (entry.subscribers.empty())
                m_entries.erase(lliText);
            return;
        }
        AddSubscriberCount(lli, 1);
        // clients that subscribed with no message in between hold the same new state
        const auto same = std::find_if(entry.states.begin(), entry.states.end(), [&](const auto& state) {
            // A new item shares a state only if that state is untouched and SameState matches with
            // its second argument set to true.
            return state->shared && state->shared->Untouched() && state->shared->SameState(*item, true);
        });
        // Read before the item may be moved into a new state.
        const qint64 since = item->LastTick();
        entry.add(client, same != entry.states.end() ? same->get() : entry.addState(std::move(item)), since);
        if (entry.subscribers.size() == 1)
            StartPolling(lliText);
    }
    ReadCalls(lli);
}

void TSrvMonList::Remove(const QString& lliText, TTcpSrvClient* client)
{
    MonEntries::Entry* entry = m_entries.find(lliText);
    if (!entry)
        return;
    auto& subscribers = entry->subscribers;
    auto it = subscribers.end();
    // With a null client, the first subscriber whose client is gone and whose state is shared is
    // removed. Only one subscriber is removed per call.
    if (client) {
        it = std::find_if(subscribers.begin(), subscribers.end(),
                          [client](const MonSubscriber& s) { return s.client.data() == client; });
    } else {
        // a subscriber whose client is already gone
        it = std::find_if(subscribers.begin(), subscribers.end(),
                          [](const MonSubscriber& s) { return !s.client && s.state->shared; });
    }
    if (it == subscribers.end())
        return;
    // Polling stops before the last subscriber is erased; the entry itself is erased once it is
    // empty.
    if (subscribers.size() == 1)
        StopPolling(lliText);
    MonState* state = it->state;
    subscribers.erase(it);
    entry->release(state);
    AddSubscriberCount(lliText.toInt(), -1);
    if (subscribers.empty())
        m_entries.erase(lliText);
}

void TSrvMonList::Refresh(const QString& lliText, TTcpSrvClient* client)
{
    try {
        MonEntries::Entry* entry = m_entries.find(lliText);
        MonSubscriber* subscriber = entry ? entry->subscriberOf(client) : nullptr;
        // Only a subscribed client is refreshed, and it gets its own copy first so the other
        // holders keep their state.
        TBasicMonItem* item = subscriber ? entry->ownState(*subscriber) : nullptr;
        if (!item)
            return;
        const int lli = item->Lli();
        item->Reset();
        entry->mergeState(subscriber->state);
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
    // Remove may erase entries, so the loop walks a copy of the keys, starting from the newest.
    for (auto it = keys.crbegin(); it != keys.crend(); ++it)
        Remove(*it, client);
}

void TSrvMonList::StartPolling(const QString& lliText)
{
    bool ok = false;
    const int lli = lliText.toInt(&ok);
    // The key "-1" is never polled.
    if (!ok || lli == -1)
        return;
    switch (m_kind) {
    case Lifts: {
        const bool groupLift = NodeOf(lli).groupLift;
        // A group lift's state job uses mode 1, and landing locks are not started for it.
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
        // The state job goes to the masked address, the same one StopPolling stops it at.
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

void TSrvMonList::WriteStateLines(const MonSubscriber& subscriber, const QByteArray& lines, bool logTraffic)
{
    if (!lines.isEmpty())
        TBasicMonItem::WriteLines(subscriber.client.data(), m_daemon, lines, logTraffic);
}

void TSrvMonList::ForEachItem(const QString& lliText, const Delivery& deliver, const ServerLog& log)
{
    MonEntries::Entry* entry = m_entries.find(lliText);
    if (!entry)
        return;
    // Each state is handed the message first and sends nothing: its lines, and
    // what it would have logged, go to each holder in its place among the others.
    for (const auto& state : entry->states) {
        TBasicMonItem* item = state->shared;
        if (!item)
            continue;
        // Log lines and output lines are captured between BeginLines and TakeLines, so the item
        // itself writes to no client.
        state->log.clear();
        item->BeginLines();
        deliver(*item, [&state](const QString& text) { state->log << text; });
        state->lines = item->TakeLines();
    }
    // asked once, not for each of a hundred subscribers
    const bool logTraffic = m_daemon && m_daemon->TrafficLogWanted();
    // by index: a delivery adds no subscribers, but keep the walk safe anyway
    auto& subscribers = entry->subscribers;
    for (std::size_t i = 0; i < subscribers.size(); ++i) {
        MonSubscriber& subscriber = subscribers[i];
        MonState& state = *subscriber.state;
        if (state.shared) {
            for (const QString& text : std::as_const(state.log))
                log(text);
            WriteStateLines(subscriber, state.lines, logTraffic);
        } else {
            // A state that cannot be shared is fed the message once for each subscriber that holds
            // it, and it logs directly.
            MonItemTarget& item = *state.item;
            item.BeginLines();
            deliver(item, log);
            item.EndLines();
        }
    }
    // The buffers are emptied so that stale lines never reach the next delivery. States that the
    // message made equal are then folded together.
    for (const auto& state : entry->states) {
        state->lines.clear();
        state->log.clear();
    }
    entry->mergeStates();
}

void TSrvMonList::ForEachItemCallMask(const QString& lliText, int slot, quint64 mask, qint64 tick,
                                      const Delivery& deliver, const ServerLog& log)
{
    MonEntries::Known* known = m_entries.knownOf(lliText);
    if (!known)
        return;
    // Only eight slots are tracked: slot 10 uses bit 2. For an unchanged mask there is no
    // delivery, but known.tick still advances, and CheckAlive counts that as a sign of life.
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
    // The mask is recorded only after it has been delivered.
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
    // A value of 0 or less removes the watchdog. A running watchdog is kept, and the new timeout
    // takes effect because the slot reads m_aliveTimeout on each run.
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
        // The timer stops during the check so that runs never overlap, and it restarts only if it
        // still exists.
        m_watchdog->stop();
        CheckAlive(m_aliveTimeout);
        if (m_watchdog)
            m_watchdog->start();
    });
    m_watchdog->start();
}

void TSrvMonList::SetWatchdogInterval(int ms)
{
    // The interval is also kept for a watchdog created later.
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
        auto silentSince = [&](qint64 tick) { return now - qMax(tick, known.tick) >= timeout; };
        auto goSilent = [](MonState& state) {
            state.shared->BeginLines();
            state.shared->SetAlive(false);
            state.lines = state.shared->TakeLines();
            state.silent = true;
        };
        bool anySilent = false;
        // the holders of a new state each count from their own subscription
        for (const auto& state : entry->states) {
            // A touched state is judged by its own last tick and goes silent in place, still
            // shared by all of its holders.
            if (state->shared && !state->shared->Untouched() && silentSince(state->shared->LastTick())) {
                goSilent(*state);
                anySilent = true;
            }
        }
        std::map<MonState*, MonState*> silenced; // new state -> its silent copy
        for (MonSubscriber& subscriber : entry->subscribers) {
            MonState* state = subscriber.state;
            // An untouched state is judged per subscriber by its since. Each such state is cloned
            // once, with the first silent subscriber's since, and every silent holder is moved
            // onto that clone.
            if (!state->shared || !state->shared->Untouched() || !silentSince(subscriber.since))
                continue;
            MonState*& copy = silenced[state];
            if (!copy) {
                copy = entry->addState(state->shared->Clone(nullptr));
                copy->shared->SetLastTick(subscriber.since);
                goSilent(*copy);
            }
            entry->release(state);
            subscriber.state = copy;
            ++copy->holders;
            anySilent = true;
        }
        if (!anySilent)
            continue;
        // Known call masks are forgotten, so the next mask for each slot is delivered again.
        known.callMaskSlots = 0;
        const bool logTraffic = m_daemon->TrafficLogWanted();
        for (const MonSubscriber& subscriber : entry->subscribers) {
            // Only holders of a state that went silent in this check get its lines.
            if (subscriber.state->silent)
                WriteStateLines(subscriber, subscriber.state->lines, logTraffic);
        }
        for (const auto& state : entry->states) {
            state->lines.clear();
            state->silent = false;
        }
        entry->mergeStates();
    }
}

} // namespace server
