/*
 * Runs the monitor subscription lists of a real TTcpDaemon against a fake bus kernel and a fake
 * daemon window, with a campus that never scans and lists that read node details from a test-owned
 * Nodes table. Most tests subscribe clients through the lists or the line protocol, then check the
 * kernel calls for starting, refreshing and stopping jobs and the lines each client receives. The
 * data-driven test replays a script twice: once against the daemon's lists and once against
 * ReferenceFanOut, which keeps one private item per subscription. The traffic log, the server log
 * and every client's lines must then equal the reference.
 */
#include <map>
#include <memory>
#include <vector>

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "BusRecordBuilder.h"
#include "FakeBusKernel.h"
#include "FakeDaemonWindow.h"
#include "platform/buscore/buscore.h"
#include "server/bus/BusMessageDecoder.h"
#include "server/campus/TCampusScan.h"
#include "server/monitor/TEscalatorMonItem.h"
#include "server/monitor/TGroupMonItem.h"
#include "server/monitor/TKeypadMonItem.h"
#include "server/monitor/TSingleMonItem.h"
#include "server/service/TSrvMonList.h"
#include "server/service/TTcpDaemon.h"
#include "server/service/TTcpSrvClient.h"
#include "shared/BusIds.h"
#include "tests/support/LineClient.h"

using namespace server;

using BusRecordBuilder::record;

namespace {

// The campus nodes a test gives the lists.
struct Nodes
{
    // Node details per lli, returned by NodeOf; an lli with no entry yields a default-constructed
    // NodeInfo.
    QHash<int, TSrvMonList::NodeInfo> info;
    // Net subscriber deltas per lli, summed by AddSubscriberCount; tests read these to see that
    // the list reports adds and removes.
    QHash<int, int> counts;
};

// Answers node lookups from the shared Nodes table instead of the campus. init installs it through
// parts.monList, so every list the daemon builds reads the same m_nodes.
class NodeList : public TSrvMonList
{
public:
    // Keeps only the pointer: the Nodes object must outlive the list. Here it is the test's
    // m_nodes, and cleanup destroys the daemon before that object is reassigned.
    NodeList(Nodes* nodes, int kind, TCampusScan* campus, TTcpDaemon* daemon)
        : TSrvMonList(kind, campus, daemon), m_nodes(nodes)
    {
    }

protected:
    // QHash::value gives a default NodeInfo for unknown ids, so only the llis a test fills in get
    // special treatment.
    NodeInfo NodeOf(int lli) const override { return m_nodes->info.value(lli); }
    // operator[] inserts a zero first, so the first delta for an lli starts from 0.
    void AddSubscriberCount(int lli, int delta) override { m_nodes->counts[lli] += delta; }

private:
    Nodes* m_nodes;
};

// A campus that never scans: the lists are the subject here.
class QuietCampus : public TCampusScan
{
public:
    using TCampusScan::TCampusScan;
    // Loading or scanning does nothing, so node details come only from the Nodes table.
    void LoadOrScan(const QString& fileName) override { Q_UNUSED(fileName) }
};

// The payload the expected call-read jobs end with; it is compared as text, character for
// character.
const QString callRead = QStringLiteral("d20000000000"
                                        "00");

// Expected kernel calls for a lift's call reads: one startZarnJob per listed job number in mode 0,
// each followed by callRead. For lli 257 the first is "startZarnJob 257 60 0 " + callRead. The
// order is part of the expectation because QCOMPARE compares lists element by element.
QStringList liftCallReads(int lli)
{
    QStringList calls;
    for (int job : {60, 62, 63, 64, 66, 67})
        calls << QStringLiteral("startZarnJob %1 %2 0 ").arg(lli).arg(job) + callRead;
    return calls;
}

// The group counterpart: four call-read jobs in mode 2, in the listed order, each with the
// callRead payload.
QStringList groupCallReads(int lli)
{
    QStringList calls;
    for (int job : {62, 63, 66, 67})
        calls << QStringLiteral("startZarnJob %1 %2 2 ").arg(lli).arg(job) + callRead;
    return calls;
}

// Text of a startZarnJob call with no payload, including the trailing space. For example, job(257,
// 30, 0) is "startZarnJob 257 30 0 ".
QString job(int lli, int number, int mode)
{
    return QStringLiteral("startZarnJob %1 %2 %3 ").arg(lli).arg(number).arg(mode);
}

// The sendZarnMessage call the tests expect when a lift gets its first subscriber and when a
// subscriber refreshes.
const QString sendAgain = QStringLiteral("sendZarnMessage 257 0 2e0100000000"
                                         "01");

// What every client got when each subscription had an item of its own that
// was handed every message: the lines per client, the order they were written
// in across all clients (the traffic log), and the server-log lines.
struct ReferenceLines
{
    // Lines per client index, where 'a' is 0 and 'd' is 3.
    std::map<int, QStringList> client;
    // Every line in the order it was written across all clients; it is compared with the filtered
    // traffic log.
    QStringList written;
    // Lines the items passed to the log callback; they are compared with the server-log lines that
    // contain "Got an IDR".
    QStringList serverLog;
};

// A subscription's own item whose lines go to the reference.
template <class Item> class ReferenceItem : public Item
{
public:
    // Builds the wrapped item for lli on the daemon. client is the index under which its lines are
    // filed.
    ReferenceItem(int lli, TTcpDaemon* daemon, ReferenceLines* lines, int client)
        : Item(lli, daemon, nullptr), m_lines(lines), m_client(client)
    {
    }

protected:
    // Receives a block of CRLF-terminated lines. chopped(2) drops the final CRLF, and the split
    // then gives one entry per line, so "257 MON ALIVE\r\n257 MON FLOOR 3\r\n" becomes two
    // entries. Both lists are extended in the same call, so written keeps the order across
    // clients.
    void WriteLine(const QByteArray& text) override
    {
        const QStringList lines = QString::fromLatin1(text.chopped(2)).split(QStringLiteral("\r\n"));
        m_lines->client[m_client] += lines;
        m_lines->written += lines;
    }

private:
    ReferenceLines* m_lines;
    int m_client;
};

// The subscriptions as the lists keep them, one item each: per list kind the
// identifiers in the order they came, each with its subscribers in order.
class ReferenceFanOut
{
public:
    ReferenceFanOut(TTcpDaemon* daemon, const Nodes* nodes) : m_daemon(daemon), m_nodes(nodes) {}

    ReferenceLines lines;

    // Mirrors Add. If the same client subscribes again, its existing item is reset and no second
    // item is made. Otherwise a new item goes to the back, so subscribers keep their arrival
    // order. entry() appends the lli to the kind's list if this is its first subscriber.
    void add(int kind, int lli, int client)
    {
        Subscribers& subscribers = entry(kind, lli);
        for (Subscriber& s : subscribers) {
            if (s.client == client) {
                s.item->Reset();
                return;
            }
        }
        subscribers.push_back({client, create(kind, lli, client)});
    }
    // Resets the item only if the client is subscribed. find looks up without creating, so
    // refreshing an unknown lli leaves no entry behind.
    void refresh(int kind, int lli, int client)
    {
        if (Subscriber* s = find(kind, lli, client))
            s->item->Reset();
    }
    // Drops the client's item. When the lli has no subscribers left, the entry itself is erased,
    // so a later add puts that lli at the back. leavingClientStopsLastEntryFirst relies on this
    // order. The loop returns after the first match because each lli occurs once per kind.
    void remove(int kind, int lli, int client)
    {
        auto& entries = m_entries[kind];
        for (auto e = entries.begin(); e != entries.end(); ++e) {
            if (e->first != lli)
                continue;
            std::erase_if(e->second, [client](const Subscriber& s) { return s.client == client; });
            if (e->second.empty())
                entries.erase(e);
            return;
        }
    }
    // Picks the lists that see a record, then feeds it to each subscriber of the record's lli in
    // subscription order. Each delivery is wrapped in BeginLines/EndLines, so an item's lines for
    // one message arrive as one block. A call-mask record goes to lifts and groups and never to
    // keypads or escalators; any other record goes to each list whose predicate accepts its kind.
    // The list order Lifts, Groups, Keypads, Escalators fixes the written order across kinds.
    void deliver(const QByteArray& record, qint64 tick)
    {
        using namespace BusMessageDecoder;
        const quint32 kind = kindOf(record);
        const bool callMask = BusJob::isCallMask(int(kind)) && messageIdOf(record) == BusMessageId::CallMask;
        const std::pair<int, bool> lists[] = {{TSrvMonList::Lifts, callMask || forLifts(kind)},
                                              {TSrvMonList::Groups, callMask || forGroups(kind)},
                                              {TSrvMonList::Keypads, !callMask && forKeypads(kind)},
                                              {TSrvMonList::Escalators, !callMask && forEscalators(kind)}};
        const auto log = [this](const QString& text) { lines.serverLog << text; };
        for (const auto& [list, sees] : lists) {
            if (!sees)
                continue;
            // Looking up without creating returns an empty range for an lli nobody watches, so a
            // record for it writes nothing and adds no entry.
            for (Subscriber& s : entry(list, int(lliOf(record)), false)) {
                s.item->BeginLines();
                deliverToItem(*s.item, record, tick, 0, log);
                s.item->EndLines();
            }
        }
    }
    // The watchdog of every list, in the order the test runs them.
    void checkAlive(qint64 now, int timeout)
    {
        for (int list : {TSrvMonList::Lifts, TSrvMonList::Keypads, TSrvMonList::Groups, TSrvMonList::Escalators}) {
            for (auto& [lli, subscribers] : m_entries[list]) {
                for (Subscriber& s : subscribers) {
                    if (now - s.item->LastTick() >= timeout)
                        s.item->SetAlive(false);
                }
            }
        }
    }

private:
    // The item is owned through unique_ptr, so removing a subscriber destroys its item.
    struct Subscriber
    {
        int client;
        std::unique_ptr<TBasicMonItem> item;
    };
    using Subscribers = std::vector<Subscriber>;

    // Linear search over a vector of pairs, so the llis keep their first-subscription order
    // instead of a sorted one. When create is false and the lli is absent, it returns one shared
    // static empty vector; the callers only iterate over it.
    Subscribers& entry(int kind, int lli, bool create = true)
    {
        static Subscribers none;
        auto& entries = m_entries[kind];
        for (auto& [key, subscribers] : entries) {
            if (key == lli)
                return subscribers;
        }
        if (!create)
            return none;
        entries.emplace_back(lli, Subscribers());
        return entries.back().second;
    }
    Subscriber* find(int kind, int lli, int client)
    {
        for (Subscriber& s : entry(kind, lli, false)) {
            if (s.client == client)
                return &s;
        }
        return nullptr;
    }
    // Makes the item for a subscription. Lift items take the node's group offset as their floor
    // offset and, for a foreign node, its floor-position table. Groups and keypads get their own
    // item types, and any other kind gets an escalator item.
    std::unique_ptr<TBasicMonItem> create(int kind, int lli, int client)
    {
        switch (kind) {
        case TSrvMonList::Lifts: {
            auto item = std::make_unique<ReferenceItem<TSingleMonItem>>(lli, m_daemon, &lines, client);
            const TSrvMonList::NodeInfo node = m_nodes->info.value(lli);
            item->SetFloorOffset(node.groupOffset);
            if (node.foreign)
                item->SetPosTable(node.floorPositions);
            return item;
        }
        case TSrvMonList::Groups:
            return std::make_unique<ReferenceItem<TGroupMonItem>>(lli, m_daemon, &lines, client);
        case TSrvMonList::Keypads:
            return std::make_unique<ReferenceItem<TKeypadMonItem>>(lli, m_daemon, &lines, client);
        default:
            return std::make_unique<ReferenceItem<TEscalatorMonItem>>(lli, m_daemon, &lines, client);
        }
    }

    TTcpDaemon* m_daemon;
    const Nodes* m_nodes;
    // Per list kind, the pairs of lli and subscribers in the order the llis were first subscribed.
    std::map<int, std::vector<std::pair<int, Subscribers>>> m_entries;
};

// The bus messages the fan-out test sends, by name; "@lli" gives another controller.
QByteArray namedRecord(const QString& name, int lli)
{
    using BusRecordBuilder::bytes;
    // Builders keyed by script name; each one takes the lli from the script's "@lli" suffix or
    // from the default chosen by the caller.
    static const QHash<QString, std::function<QByteArray(int)>> records = {
        {"floor3",
         [](int id) {
             return record(30, id, 203, bytes({0x00, 0x03, 0x00, 0x00}));
         }},
        {"floor4",
         [](int id) {
             return record(30, id, 203, bytes({0x41, 0x44, 0x80, 0x00}));
         }},
        {"doorsOpen",
         [](int id) {
             return record(30, id, 202, bytes({3, 0x10, 4, 0, 4, 0, 3}));
         }},
        {"doorsClosing",
         [](int id) {
             return record(30, id, 202, bytes({0x09, 0, 4, 0, 4, 0, 3}));
         }},
        {"status",
         [](int id) {
             return record(30, id, 204, bytes({0x01, 0x05, 0x01}));
         }},
        {"position",
         [](int id) {
             return record(30, id, 206, bytes({0x10, 0x27, 0, 0}));
         }},
        {"counters",
         [](int id) {
             return record(30, id, 303, bytes({0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}));
         }},
        {"calls25",
         [](int id) {
             return record(60, id, 211, bytes({0, 0x24, 0, 0, 0, 0, 0, 0, 0}));
         }},
        {"calls5",
         [](int id) {
             return record(60, id, 211, bytes({0, 0x20, 0, 0, 0, 0, 0, 0, 0}));
         }},
        {"calls0",
         [](int id) {
             return record(60, id, 211, bytes({0, 0, 0, 0, 0, 0, 0, 0, 0}));
         }},
        {"callEvent",
         [](int id) {
             return record(30, id, 212, bytes({0x83, 0x29}));
         }},
        {"downCalls",
         [](int id) {
             return record(62, id, 211, bytes({0, 0x01, 0, 0, 0, 0x02, 0, 0, 0}));
         }},
        {"locks",
         [](int id) {
             return record(56, id, 358, bytes({0, 0x0F, 0, 0, 0, 0, 0, 0, 0x80}));
         }},
        {"groupMode",
         [](int id) {
             return record(36, id, 312, bytes({0, 0, 0, 2, 0x81, 0x05, 0x83, 0, 0, 0, 0, 0}));
         }},
        {"idr",
         [](int id) {
             return record(30, id, 212, bytes({0x43, 0x21}));
         }},
        {"text",
         [](int id) {
             return record(70, id, 107, bytes({1, 0, 1, 2, 0, 0, 'O', 'K'}));
         }},
        {"cursor",
         [](int id) {
             return record(70, id, 107, bytes({3, 4, 1}));
         }},
        {"escalator1", [](int id) { return record(103, id, 370, QByteArray(16, '\x06')); }},
        {"escalator2", [](int id) { return record(103, id, 370, QByteArray(1, '\x06') + QByteArray(15, '\x01')); }},
    };
    const auto it = records.find(name);
    // A name the table lacks stops the run with qFatal, so a typo in a script fails at once and is
    // not silently skipped.
    if (it == records.end())
        qFatal("unknown record in a test script: %s", qPrintable(name));
    return it.value()(lli);
}

} // namespace

// The subscription lists behind the real service, with a fake kernel.
class tst_TSrvMonList : public QObject
{
    Q_OBJECT
private slots:
    // Builds a fresh daemon for each test; cleanup destroys it again.
    void init();
    void cleanup();
    void firstSubscriberStartsPolling();
    void groupLiftAndForeignLift();
    void stopAndRefresh();
    void groupKeypadEscalatorJobs();
    void disconnectLeavesNothing();
    void twoClientsEachGetTheirLines();
    void watchdog();
    void keysInArrivalOrder();
    void sharedLinesStayPerClient();
    void leavingClientStopsLastEntryFirst();
    // Checks that repeating a call mask neither repeats its lines nor lets the lift go dead.
    void repeatedCallMask();
    void subscribersAtDifferentMoments_data();
    void subscribersAtDifferentMoments();

private:
    // Connects a LineClient to the daemon's port and gives the helper the server's current client
    // count. Tests then assume serverSide(i) is the i-th client they connected.
    std::unique_ptr<LineClient> connectClient();
    TTcpSrvClient* serverSide(int index) { return m_daemon->clients().at(index); }
    // The kernel calls since the last look.
    QStringList takeCalls();
    // Posts a bus message through the fake kernel, as the bus would.
    void post(const QByteArray& r) { m_kernel->post(KNL_MSG_BUSMESSAGE, 0, r); }

    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<FakeBusKernel> m_kernel;
    std::unique_ptr<FakeDaemonWindow> m_window;
    std::unique_ptr<TTcpDaemon> m_daemon;
    // Shared by pointer with every NodeList the daemon creates.
    Nodes m_nodes;
};

void tst_TSrvMonList::init()
{
    // Port "0" below lets the system pick a free port; connectClient reads it back through
    // listeningPort().
    m_tmp = std::make_unique<QTemporaryDir>();
    m_kernel = std::make_unique<FakeBusKernel>();
    m_window = std::make_unique<FakeDaemonWindow>();
    // Cleared before the daemon is built, so no node details carry over from an earlier test.
    m_nodes = Nodes();
    TTcpDaemon::Setup setup;
    setup.port = QStringLiteral("0");
    setup.tmpFolder = m_tmp->filePath(QStringLiteral("tmp"));
    DaemonParts parts;
    parts.campus = [](TTcpDaemon* d, const QString& tmp) { return new QuietCampus(d, tmp); };
    parts.monList = [this](int kind, TCampusScan* c, TTcpDaemon* d) { return new NodeList(&m_nodes, kind, c, d); };
    m_daemon = std::make_unique<TTcpDaemon>(setup, m_kernel.get(), m_window.get(), parts);
    DaemonTimings timings;
    // A ready delay of 0 lets Ready() become true without a wait; QTRY_VERIFY still polls for it.
    timings.readyDelayMs = 0;
    m_daemon->setTimings(timings);
    m_daemon->setBindAddress(QHostAddress::LocalHost);
    m_daemon->StartServer();
    QVERIFY(m_daemon->isListening());
    QTRY_VERIFY(m_daemon->Ready());
    // Discards the startup calls so each test sees only the calls its own steps cause.
    takeCalls();
}

void tst_TSrvMonList::cleanup()
{
    // The daemon was given raw pointers to the window and the kernel, so it must be destroyed
    // before them.
    m_daemon.reset();
    m_window.reset();
    m_kernel.reset();
}

std::unique_ptr<LineClient> tst_TSrvMonList::connectClient()
{
    return LineClient::connectCounted(m_daemon->listeningPort(), [this] { return m_daemon->clients().size(); });
}

// Keeps only the startZarnJob and sendZarnMessage calls, in order, but clears every recorded call.
// A later QTRY_COMPARE on calls.size() therefore counts all calls since the last take.
QStringList tst_TSrvMonList::takeCalls()
{
    QStringList calls;
    for (const QString& c : std::as_const(m_kernel->calls)) {
        if (c.startsWith(QLatin1String("startZarnJob")) || c.startsWith(QLatin1String("sendZarnMessage")))
            calls << c;
    }
    m_kernel->calls.clear();
    return calls;
}

// The first subscriber starts the lift's jobs, a sendAgain and the call reads. A second client, or
// the same client again, only repeats the call reads. Adding the same client again resets its
// item, so there are 2 items and a count of 2, not 3.
void tst_TSrvMonList::firstSubscriberStartsPolling()
{
    auto a = connectClient();
    auto b = connectClient();
    TSrvMonList* lifts = m_daemon->LiftList();
    lifts->Add(QStringLiteral("257"), serverSide(0));
    QCOMPARE(takeCalls(),
             QStringList({job(257, 30, 0), job(257, 57, 0), job(257, 56, 0), sendAgain}) + liftCallReads(257));
    lifts->Add(QStringLiteral("257"), serverSide(1));
    QCOMPARE(takeCalls(), liftCallReads(257));
    // the same client again: one item, reset
    lifts->Add(QStringLiteral("257"), serverSide(1));
    QCOMPARE(takeCalls(), liftCallReads(257));
    QCOMPARE(lifts->ItemCount(QStringLiteral("257")), 2);
    QCOMPARE(m_nodes.counts.value(257), 2);

    // through the protocol: 273 is lift 257 with the group bit set
    a->send("273 MON START\r\n");
    // Six calls, as many as liftCallReads(257) yields: client a is already subscribed, so its item
    // is reset and no new item is made.
    QTRY_COMPARE(m_kernel->calls.size(), 6);
    QCOMPARE(lifts->ItemCount(QStringLiteral("257")), 2);
}

void tst_TSrvMonList::groupLiftAndForeignLift()
{
    auto a = connectClient();
    TSrvMonList::NodeInfo member;
    member.found = true;
    member.groupLift = true;
    member.groupOffset = 2;
    m_nodes.info[257] = member;
    TSrvMonList::NodeInfo foreign;
    foreign.found = true;
    foreign.foreign = true;
    foreign.floorPositions = {0, 2800, 5600};
    m_nodes.info[1280] = foreign;

    a->send("257 MON START\r\n1280 MON START\r\n");
    // 19 calls: 9 for member lift 257, its three shown calls plus six call reads, and 10 for 1280.
    // That puts 1280's third call at index 11.
    QTRY_COMPARE(m_kernel->calls.size(), 19);
    const QStringList calls = takeCalls();
    QCOMPARE(calls.mid(0, 3), (QStringList{job(257, 30, 1), job(257, 57, 0), sendAgain}));
    QCOMPARE(calls.at(11), job(1280, 56, 0));

    // a call mask: floors counted from the group offset
    QByteArray mask(9, '\0');
    mask[1] = 1; // bit 0
    post(record(60, 257, 211, mask));
    QTRY_VERIFY(a->lines.contains("257 MON CALLI 2 A ON"));
    // The mask message alone brings ALIVE, and it comes before the call line.
    QCOMPARE(a->lines.first(), QStringLiteral("257 MON ALIVE"));

    // a foreign lift reports floors; the position comes from its table
    post(record(30, 1280, 203, QByteArray("\x00\x02\x00\x00", 4)));
    // Floor 2 indexes the foreign table {0, 2800, 5600}, which gives 5600 mm.
    QTRY_VERIFY(a->lines.contains("1280 MON POSMM 5600"));
    const qsizetype floor = a->lines.indexOf("1280 MON FLOOR 2");
    QVERIFY(floor >= 0 && floor < a->lines.indexOf("1280 MON POSMM 5600"));
    // No SPEED line is written for the foreign lift after this floor report.
    QVERIFY(a->lines.filter(QStringLiteral("1280 MON SPEED")).isEmpty());
}

void tst_TSrvMonList::stopAndRefresh()
{
    auto a = connectClient();
    auto b = connectClient();
    TSrvMonList* lifts = m_daemon->LiftList();
    lifts->Add(QStringLiteral("257"), serverSide(0));
    lifts->Add(QStringLiteral("257"), serverSide(1));
    takeCalls();

    // a controller the client does not watch
    lifts->Remove(QStringLiteral("258"), serverSide(0));
    lifts->Refresh(QStringLiteral("258"), serverSide(0));
    // Removing or refreshing an lli the client never subscribed to issues no kernel call.
    QVERIFY(takeCalls().isEmpty());

    lifts->Refresh(QStringLiteral("257"), serverSide(0));
    QCOMPARE(takeCalls(), QStringList{sendAgain} + liftCallReads(257));

    lifts->Remove(QStringLiteral("257"), serverSide(0));
    // Another client still watches 257, so removing one subscriber stops nothing; the count only
    // drops to 1.
    QVERIFY(takeCalls().isEmpty());
    QCOMPARE(m_nodes.counts.value(257), 1);
    lifts->Remove(QStringLiteral("257"), serverSide(1));
    // The last subscriber leaving issues three stop jobs, and the key list is left empty.
    QCOMPARE(takeCalls(), (QStringList{job(257, 31, 0), job(257, 58, 0), job(257, 59, 0)}));
    QCOMPARE(lifts->ItemCount(QStringLiteral("257")), 0);
    QVERIFY(lifts->GetKeys().isEmpty());
    QCOMPARE(m_nodes.counts.value(257), 0);
}

void tst_TSrvMonList::groupKeypadEscalatorJobs()
{
    auto a = connectClient();
    a->send("273 MON GROUP START\r\n273 MON GROUP REFRESH\r\n273 MON GROUP STOP\r\n");
    // 12 calls: 2 starts, 4 call reads for START, 4 more for REFRESH and 2 stops.
    QTRY_COMPARE(m_kernel->calls.size(), 12);
    // the state reports start and stop at the group's own address
    QCOMPARE(takeCalls(), QStringList({job(272, 30, 2), job(273, 56, 2)}) + groupCallReads(273) + groupCallReads(273) +
                              QStringList({job(272, 31, 2), job(273, 59, 2)}));

    a->send("529 MON KEYPAD START\r\n529 MON KEYPAD STOP\r\n");
    QTRY_COMPARE(m_kernel->calls.size(), 2);
    // The keypad's start and stop are addressed to 513, not to the 529 in the command.
    QCOMPARE(takeCalls(), (QStringList{job(513, 70, 0), job(513, 71, 0)}));

    a->send("1024 MON ESCALATOR START\r\n1024 MON ESCALATOR REFRESH\r\n");
    // Escalators issue no kernel calls, so the test waits on the item count instead.
    QTRY_COMPARE(m_daemon->EscalatorList()->ItemCount(QStringLiteral("1024")), 1);
    post(record(103, 1024, 370, QByteArray(16, '\x06')));
    QTRY_VERIFY(a->lines.contains("1024 MON ESCALATOR IO 06060606060606060606060606060606"));
    QCOMPARE(a->lines, (QStringList{"1024 MON ESCALATOR ALIVE", "1024 MON ESCALATOR OK DRIVE UP",
                                    "1024 MON ESCALATOR IO 06060606060606060606060606060606"}));
    a->send("1024 MON ESCALATOR STOP\r\n");
    QTRY_COMPARE(m_daemon->EscalatorList()->ItemCount(QStringLiteral("1024")), 0);
    QVERIFY(takeCalls().isEmpty());
}

void tst_TSrvMonList::disconnectLeavesNothing()
{
    auto a = connectClient();
    auto b = connectClient();
    a->send("257 MON START\r\n258 MON START\r\n272 MON GROUP START\r\n512 MON KEYPAD START\r\n");
    b->send("258 MON START\r\n");
    QTRY_COMPARE(m_daemon->LiftList()->ItemCount(QStringLiteral("258")), 2);
    QTRY_COMPARE(m_daemon->KeypadList()->ItemCount(QStringLiteral("512")), 1);
    takeCalls();
    a->socket.disconnectFromHost();
    // The client count dropping to 1 shows the server has handled the disconnect.
    QTRY_COMPARE(m_daemon->clients().size(), 1);
    const QStringList calls = takeCalls();
    for (const QString& stop : {job(257, 31, 0), job(272, 31, 2), job(512, 71, 0)})
        QVERIFY2(calls.contains(stop), qPrintable(stop));
    // Lift 258 is still watched by b, so it gets no stop job and stays the only key.
    QVERIFY(!calls.contains(job(258, 31, 0)));
    QCOMPARE(m_daemon->LiftList()->GetKeys(), QStringLiteral("258"));
    QVERIFY(m_daemon->GroupList()->GetKeys().isEmpty());
    QVERIFY(m_daemon->KeypadList()->GetKeys().isEmpty());
}

void tst_TSrvMonList::twoClientsEachGetTheirLines()
{
    auto a = connectClient();
    auto b = connectClient();
    a->send("257 MON START\r\n");
    QTRY_COMPARE(m_daemon->LiftList()->ItemCount(QStringLiteral("257")), 1);
    post(record(30, 257, 203, QByteArray("\x00\x03\x00\x00", 4)));
    QTRY_VERIFY(a->lines.contains("257 MON FLOOR 3"));
    b->send("257 MON START\r\n");
    QTRY_COMPARE(m_daemon->LiftList()->ItemCount(QStringLiteral("257")), 2);
    post(record(30, 257, 203, QByteArray("\x00\x03\x00\x00", 4)));
    post(record(30, 257, 203, QByteArray("\x00\x04\x00\x00", 4)));
    QTRY_VERIFY(b->lines.contains("257 MON FLOOR 4"));
    QTRY_VERIFY(a->lines.contains("257 MON FLOOR 4"));
    // a's item has already seen floor 3, so the repeated report writes nothing new for a. b's new
    // item has not, so b gets it once.
    QCOMPARE(a->count("257 MON FLOOR 3"), 1); // nothing new for the first client
    QCOMPARE(b->lines.mid(0, 2), (QStringList{"257 MON ALIVE", "257 MON DIREAZ DOWN"}));
    QCOMPARE(b->count("257 MON FLOOR 3"), 1);
    QCOMPARE(a->count("257 MON ALIVE"), 1);
    // every line of an item is copied to the traffic log
    QVERIFY(m_window->trafficLog.contains("257 MON FLOOR 4"));
}

void tst_TSrvMonList::watchdog()
{
    auto a = connectClient();
    // A 20 ms watchdog with a 300 ms alive time-out on the lift, group and keypad lists.
    for (TSrvMonList* list : {m_daemon->LiftList(), m_daemon->GroupList(), m_daemon->KeypadList()}) {
        list->SetWatchdogInterval(20);
        list->SetAliveTimeout(300);
    }
    a->send("257 MON START\r\n272 MON GROUP START\r\n512 MON KEYPAD START\r\n");
    QTRY_VERIFY(a->lines.contains("257 MON NOTALIVE"));
    post(record(30, 257, 204, QByteArray(3, '\0')));
    post(record(30, 272, 212, QByteArray(2, '\0')));
    post(record(70, 512, 107, QByteArray("\x03\x01\x00", 3)));
    QTRY_VERIFY(a->lines.contains("257 MON ALIVE"));
    QTRY_VERIFY(a->lines.contains("272 MON ALIVE"));
    QTRY_VERIFY(a->lines.contains("512 KEYPAD CUR 1"));
    // The lift goes silent again after its status message, so a second NOTALIVE follows, with only
    // the one ALIVE between them. The group and keypad must report none.
    QTRY_COMPARE(a->count("257 MON NOTALIVE"), 2);
    QCOMPARE(a->count("257 MON ALIVE"), 1);
    QCOMPARE(a->lines.filter(QStringLiteral("272 MON NOTALIVE")).size(), 0);
    QCOMPARE(a->lines.filter(QStringLiteral("KEYPAD NOTALIVE")).size(), 0);

    // no watchdog without a time-out: the escalators' watchdog, still running
    // and counting from after the lift's last sign of life with a longer
    // time-out, is the witness that the lifts' would have spoken by now
    m_daemon->LiftList()->SetAliveTimeout(0);
    post(record(30, 257, 204, QByteArray(3, '\0')));
    QTRY_COMPARE(a->count("257 MON ALIVE"), 2);
    TSrvMonList* escalators = m_daemon->EscalatorList();
    escalators->SetWatchdogInterval(20);
    escalators->SetAliveTimeout(400);
    a->send("1024 MON ESCALATOR START\r\n");
    QTRY_VERIFY(a->lines.contains("1024 MON ESCALATOR NOTALIVE"));
    // a line the service writes behind anything the watchdog sent before
    post(record(30, 257, 203, QByteArray("\x00\x03\x00\x00", 4)));
    QTRY_VERIFY(a->lines.contains("257 MON FLOOR 3"));
    // Still two: with a time-out of 0 the lift list wrote no NOTALIVE, even though the escalator's
    // watchdog had time to.
    QCOMPARE(a->count("257 MON NOTALIVE"), 2);
}

void tst_TSrvMonList::keysInArrivalOrder()
{
    auto a = connectClient();
    a->send("513 MON START\r\n257 MON START\r\n1281 MON START\r\n");
    // Keys come out comma-joined in subscription order, not sorted by number.
    QTRY_COMPARE(m_daemon->LiftList()->GetKeys(), QStringLiteral("513,257,1281"));
}

void tst_TSrvMonList::sharedLinesStayPerClient()
{
    // the subscribers of a lift share the bytes of equal lines; a client whose
    // lines differ gets its own, and the one behind it its own again
    auto a = connectClient();
    auto b = connectClient();
    auto c = connectClient();
    for (LineClient* client : {a.get(), b.get(), c.get()})
        client->send("257 MON START\r\n");
    QTRY_COMPARE(m_daemon->LiftList()->ItemCount(QStringLiteral("257")), 3);
    post(record(30, 257, 203, QByteArray("\x00\x03\x00\x00", 4)));
    QTRY_VERIFY(c->lines.contains("257 MON FLOOR 3"));
    QCOMPARE(a->lines, c->lines);
    QCOMPARE(b->lines, c->lines);
    const QStringList first = a->lines;

    m_daemon->LiftList()->Refresh(QStringLiteral("257"), serverSide(1));
    post(record(30, 257, 203, QByteArray("\x00\x04\x00\x00", 4)));
    QTRY_VERIFY(c->lines.contains("257 MON FLOOR 4"));
    QTRY_VERIFY(b->lines.contains("257 MON FLOOR 4"));
    QTRY_VERIFY(a->lines.contains("257 MON FLOOR 4"));
    const QStringList changed = a->lines.mid(first.size());
    QVERIFY(changed.contains("257 MON FLOOR 4"));
    // After the floor change, a gets only the changed values, fewer than its first burst minus
    // ALIVE.
    QVERIFY(changed.size() < first.size() - 1);
    QCOMPARE(c->lines, a->lines);
    // after its refresh b gets every value of the message again (all but ALIVE)
    QTRY_COMPARE(b->lines.size(), 2 * first.size() - 1);
    const QStringList again = b->lines.mid(first.size());
    for (const QString& line : changed)
        QVERIFY2(again.contains(line), qPrintable(line));
}

void tst_TSrvMonList::leavingClientStopsLastEntryFirst()
{
    auto a = connectClient();
    auto b = connectClient();
    a->send("257 MON START\r\n258 MON START\r\n259 MON START\r\n");
    b->send("258 MON START\r\n");
    QTRY_COMPARE(m_daemon->LiftList()->ItemCount(QStringLiteral("258")), 2);
    // stopped and started again, 257 comes in behind the others
    a->send("257 MON STOP\r\n257 MON START\r\n");
    // 257 leaves the key list on STOP and is appended again on START.
    QTRY_COMPARE(m_daemon->LiftList()->GetKeys(), QStringLiteral("258,259,257"));
    takeCalls();
    a->socket.disconnectFromHost();
    QTRY_COMPARE(m_daemon->clients().size(), 1);
    // On disconnect, a's entries are stopped from the last key backwards, 257 before 259. 258
    // still has b and gets no stop.
    QCOMPARE(takeCalls(), (QStringList{job(257, 31, 0), job(257, 58, 0), job(257, 59, 0), job(259, 31, 0),
                                       job(259, 58, 0), job(259, 59, 0)}));
    QCOMPARE(m_daemon->LiftList()->GetKeys(), QStringLiteral("258"));
    // the remaining client's item is still found
    b->send("258 MON STOP\r\n");
    QTRY_VERIFY(m_daemon->LiftList()->GetKeys().isEmpty());
    QCOMPARE(takeCalls(), (QStringList{job(258, 31, 0), job(258, 58, 0), job(258, 59, 0)}));
}

void tst_TSrvMonList::repeatedCallMask()
{
    // every answer to a call-mask read reaches every subscriber; a mask all
    // of them hold already says nothing new, yet keeps the lift alive
    auto a = connectClient();
    auto b = connectClient();
    TSrvMonList* lifts = m_daemon->LiftList();
    lifts->SetWatchdogInterval(20);
    lifts->SetAliveTimeout(300);
    a->send("257 MON START\r\n");
    b->send("257 MON START\r\n");
    QTRY_COMPARE(lifts->ItemCount(QStringLiteral("257")), 2);
    QByteArray mask(9, '\0');
    mask[1] = 4; // floor 2
    post(record(60, 257, 211, mask));
    QTRY_VERIFY(a->lines.contains("257 MON CALLI 2 A ON"));
    QTRY_VERIFY(b->lines.contains("257 MON CALLI 2 A ON"));
    // longer than the alive time-out, the same mask only: until a lift that
    // says nothing, subscribed after the lift's last line, is found silent by
    // the same watchdog run that checks the lift
    auto witness = connectClient();
    witness->send("259 MON START\r\n");
    int masks = 0;
    do {
        post(record(60, 257, 211, mask));
        // Gives up after 200 rounds of about 50 ms, so a watchdog that never fires fails the test
        // instead of hanging it.
        QVERIFY2(++masks < 200, "the silent lift was never reported");
    } while (!QTest::qWaitFor([&] { return witness->lines.contains("259 MON NOTALIVE"); }, 50));
    post(record(30, 257, 203, QByteArray("\x00\x03\x00\x00", 4)));
    QTRY_VERIFY(a->lines.contains("257 MON FLOOR 3"));
    QTRY_VERIFY(b->lines.contains("257 MON FLOOR 3"));
    for (LineClient* client : {a.get(), b.get()}) {
        QCOMPARE(client->count("257 MON CALLI 2 A ON"), 1);
        QCOMPARE(client->count("257 MON NOTALIVE"), 0);
    }

    // a refreshed client is told the mask again, the other is not
    lifts->Refresh(QStringLiteral("257"), serverSide(1));
    post(record(60, 257, 211, mask));
    post(record(30, 257, 203, QByteArray("\x00\x04\x00\x00", 4)));
    QTRY_VERIFY(a->lines.contains("257 MON FLOOR 4"));
    QTRY_VERIFY(b->lines.contains("257 MON FLOOR 4"));
    QCOMPARE(a->count("257 MON CALLI 2 A ON"), 1);
    // The refresh reset b's item, so the same mask is new to b, but a already has it.
    QCOMPARE(b->count("257 MON CALLI 2 A ON"), 2);

    // a dead lift's repeated mask makes it alive again
    lifts->SetWatchdogInterval(20);
    // With no message since the refresh, the lift goes silent long enough for one NOTALIVE.
    QTRY_COMPARE(a->count("257 MON NOTALIVE"), 1);
    post(record(60, 257, 211, mask));
    QTRY_COMPARE(a->count("257 MON ALIVE"), 2);
    // The repeated mask revives the lift, but a already holds it, so no second CALLI line is
    // written.
    QCOMPARE(a->count("257 MON CALLI 2 A ON"), 1);
}

void tst_TSrvMonList::subscribersAtDifferentMoments_data()
{
    // Steps: "<client>+ <lli>" subscribes a lift (+g group, +k keypad, +e
    // escalator), "*" refreshes, "-" stops; a record's name sends it (to lift
    // 257, group 272, keypad 512 or escalator 1024 unless "@lli" says
    // otherwise); "dead" runs every watchdog with no time-out left, "wait"
    // lets 150 ms pass and "dead 100" finds what was silent for 100 ms.
    QTest::addColumn<QString>("script");
    // Each row's script holds "; "-separated steps that the test applies in order to the lists and
    // to the reference.
    QTest::newRow("one subscriber") << "a+ 257; floor3; doorsOpen; floor4; doorsOpen; status";
    QTest::newRow("second one during the first burst")
        << "a+ 257; floor3; b+ 257; status; floor3; doorsOpen; floor4; calls25; calls5; doorsClosing";
    QTest::newRow("all at once, then one more")
        << "a+ 257; b+ 257; c+ 257; floor3; doorsOpen; status; d+ 257; floor4; doorsOpen; floor3; status; "
           "doorsClosing; counters; floor4";
    QTest::newRow("refreshed, then the other")
        << "a+ 257; b+ 257; floor3; doorsOpen; a* 257; floor3; doorsOpen; floor4; b* 257; status; floor4; "
           "doorsOpen; status";
    QTest::newRow("the middle one refreshed")
        << "a+ 257; b+ 257; c+ 257; floor3; counters; b* 257; floor4; status; counters; floor3";
    QTest::newRow("subscribed again") << "a+ 257; floor3; b+ 257; floor4; a+ 257; floor4; doorsOpen; b+ 257; floor4";
    QTest::newRow("stopped and started again")
        << "a+ 257; b+ 257; c+ 257; floor3; b- 257; floor4; b+ 257; floor4; doorsOpen; a- 257; c- 257; floor3";
    QTest::newRow("call masks") << "a+ 257; calls25; b+ 257; calls25; calls25; calls5; c+ 257; calls5; calls0; "
                                   "b* 257; calls0; calls25; callEvent";
    QTest::newRow("group offset and a foreign lift")
        << "a+ 258; a+ 1280; calls25@258; b+ 258; b+ 1280; calls25@258; floor3@1280; floor4@1280; "
           "floor3@1280; doorsOpen@1280; c+ 1280; floor4@1280; floor4@1280; calls5@258";
    QTest::newRow("two lifts, clients in different orders")
        << "a+ 257; b+ 258; b+ 257; a+ 258; floor3; floor3@258; c+ 258; floor4@258; floor4; a* 258; "
           "floor3@258; doorsOpen@258; position@258";
    QTest::newRow("all silent") << "a+ 257; b+ 257; floor3; dead; c+ 257; floor4; dead; dead; floor3; floor3";
    QTest::newRow("only the shared state silent")
        << "a+ 257; floor3; calls25; wait; b+ 257; dead 100; floor4; calls25; wait; calls25; dead 100; "
           "floor3; calls25; floor4";
    QTest::newRow("new ones silent at different moments")
        << "a+ 257; wait; b+ 257; dead 100; c+ 257; b* 257; wait; d+ 257; dead 100; floor3; dead; floor4";
    QTest::newRow("group") << "a+g 272; b+g 272; locks@272; groupMode@272; idr@272; c+g 272; idr@272; "
                              "downCalls@272; b*g 272; downCalls@272; callEvent@272; dead; locks@272";
    QTest::newRow("keypad") << "a+k 512; text@512; b+k 512; text@512; cursor@512; a+k 512; text@512; cursor@512";
    QTest::newRow("escalator") << "a+e 1024; escalator1@1024; b+e 1024; escalator1@1024; escalator2@1024; "
                                  "b*e 1024; escalator2@1024; dead; escalator1@1024";
}

void tst_TSrvMonList::subscribersAtDifferentMoments()
{
    // Whatever moment a client subscribes at, and whatever it refreshes, it
    // gets the lines an item of its own makes, in the order that item makes
    // them; and across all clients the lines are written in the order of
    // the subscriptions.
    QFETCH(QString, script);
    // The same node setup as groupLiftAndForeignLift for 258, but with a five-entry position table
    // for 1280.
    TSrvMonList::NodeInfo member;
    member.found = true;
    member.groupLift = true;
    member.groupOffset = 2;
    m_nodes.info[258] = member;
    TSrvMonList::NodeInfo foreign;
    foreign.found = true;
    foreign.foreign = true;
    foreign.floorPositions = {0, 2800, 5600, 8400, 11200};
    m_nodes.info[1280] = foreign;

    std::map<QChar, std::unique_ptr<LineClient>> clients;
    // Connects all four clients up front, so serverSide(0) to serverSide(3) exist for any step a
    // script uses.
    for (QChar name : {QChar('a'), QChar('b'), QChar('c'), QChar('d')}) {
        clients[name] = connectClient();
        QVERIFY(clients[name]);
    }
    const std::map<int, TSrvMonList*> lists = {{TSrvMonList::Lifts, m_daemon->LiftList()},
                                               {TSrvMonList::Groups, m_daemon->GroupList()},
                                               {TSrvMonList::Keypads, m_daemon->KeypadList()},
                                               {TSrvMonList::Escalators, m_daemon->EscalatorList()}};
    ReferenceFanOut reference(m_daemon.get(), &m_nodes);
    // Matches subscription steps such as "b*g 272": client letter, operation, optional kind letter
    // and lli.
    const QRegularExpression subscription(QStringLiteral("^([a-d])([+*-])([gke]?) (\\d+)$"));
    for (QString step : script.split(QLatin1Char(';'))) {
        step = step.trimmed();
        const QRegularExpressionMatch m = subscription.match(step);
        if (m.hasMatch()) {
            // Turns 'a' to 'd' into 0 to 3, the index used for serverSide and for the reference's
            // client map.
            const int client = m.captured(1).at(0).unicode() - 'a';
            const QString kindWord = m.captured(3);
            const int kind = kindWord == "g"   ? TSrvMonList::Groups
                             : kindWord == "k" ? TSrvMonList::Keypads
                             : kindWord == "e" ? TSrvMonList::Escalators
                                               : TSrvMonList::Lifts;
            const QString lli = m.captured(4);
            TSrvMonList* list = lists.at(kind);
            const QChar op = m.captured(2).at(0);
            // Every operation goes to the daemon's list and to the reference with the same client
            // and lli, so the two can be compared afterwards.
            if (op == '+') {
                list->Add(lli, serverSide(client));
                reference.add(kind, lli.toInt(), client);
            } else if (op == '*') {
                list->Refresh(lli, serverSide(client));
                reference.refresh(kind, lli.toInt(), client);
            } else {
                list->Remove(lli, serverSide(client));
                reference.remove(kind, lli.toInt(), client);
            }
        } else if (step == "wait") {
            const qint64 from = m_daemon->tickCount();
            // Waits until the daemon's tick count has moved 150 past its value at the start of the
            // step.
            QVERIFY(QTest::qWaitFor([&] { return m_daemon->tickCount() >= from + 150; }));
        } else if (step.startsWith("dead")) {
            // "dead" leaves nothing after the word, and toInt gives 0; "dead 100" gives 100.
            const int timeout = step.mid(4).trimmed().toInt();
            // The tick is taken before the real lists run, and the reference uses it as now.
            const qint64 now = m_daemon->tickCount();
            for (const auto& [kind, list] : lists)
                list->CheckAlive(timeout);
            reference.checkAlive(now, timeout);
        } else {
            const QStringList words = step.split(QLatin1Char('@'));
            // "floor3@1280" splits into the name and 1280. Without a suffix, text and cursor
            // records go to 512, escalator records to 1024, and all others to 257.
            const int lli = words.size() > 1 ? words[1].toInt()
                            : step.startsWith(QLatin1String("text")) || step.startsWith(QLatin1String("cursor")) ? 512
                            : step.startsWith(QLatin1String("escalator"))                                        ? 1024
                                                                                                                 : 257;
            const QByteArray r = namedRecord(words[0], lli);
            // The notice is emitted straight from the fake kernel, bypassing post.
            emit m_kernel->noticeReceived(KernelNotice{KNL_MSG_BUSMESSAGE, 0, r, quint32(r.size())});
            // The reference receives the same record bytes and the current tick.
            reference.deliver(r, m_daemon->tickCount());
        }
    }

    // written at once: nothing is missing, doubled or out of order, across all clients
    static const QRegularExpression itemLine(QStringLiteral("^\\d+ (MON|KEYPAD) "));
    // Only lines starting with a number and MON or KEYPAD count as item lines in the traffic log.
    QCOMPARE(m_window->trafficLog.filter(itemLine), reference.lines.written);
    QCOMPARE(m_window->serverLog.filter(QStringLiteral("Got an IDR")), reference.lines.serverLog);
    // Guards against a pass in which both sides wrote nothing.
    QVERIFY(!reference.lines.written.isEmpty());
    for (const auto& [name, client] : clients)
        QTRY_COMPARE(client->lines, reference.lines.client[name.unicode() - 'a']);
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(tst_TSrvMonList)
#include "tst_TSrvMonList.moc"
