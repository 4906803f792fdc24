#include <memory>

#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "BusRecordBuilder.h"
#include "FakeBusKernel.h"
#include "FakeDaemonWindow.h"
#include "platform/buscore/buscore.h"
#include "server/campus/TCampusScan.h"
#include "server/service/TSrvMonList.h"
#include "server/service/TTcpDaemon.h"
#include "server/service/TTcpSrvClient.h"
#include "tests/support/LineClient.h"

using namespace server;

using BusRecordBuilder::record;

namespace {

// The campus nodes a test gives the lists.
struct Nodes
{
    QHash<int, TSrvMonList::NodeInfo> info;
    QHash<int, int> counts;
};

class NodeList : public TSrvMonList
{
public:
    NodeList(Nodes* nodes, int kind, TCampusScan* campus, TTcpDaemon* daemon)
        : TSrvMonList(kind, campus, daemon), m_nodes(nodes)
    {
    }

protected:
    NodeInfo NodeOf(int lli) const override { return m_nodes->info.value(lli); }
    void AddSubscriberCount(int lli, int delta) override { m_nodes->counts[lli] += delta; }

private:
    Nodes* m_nodes;
};

// A campus that never scans: the lists are the subject here.
class QuietCampus : public TCampusScan
{
public:
    using TCampusScan::TCampusScan;
    void LoadOrScan(const QString& fileName) override { Q_UNUSED(fileName) }
};

const QString callRead = QStringLiteral("d20000000000"
                                        "00");

QStringList liftCallReads(int lli)
{
    QStringList calls;
    for (int job : {60, 62, 63, 64, 66, 67})
        calls << QStringLiteral("startZarnJob %1 %2 0 ").arg(lli).arg(job) + callRead;
    return calls;
}

QStringList groupCallReads(int lli)
{
    QStringList calls;
    for (int job : {62, 63, 66, 67})
        calls << QStringLiteral("startZarnJob %1 %2 2 ").arg(lli).arg(job) + callRead;
    return calls;
}

QString job(int lli, int number, int mode)
{
    return QStringLiteral("startZarnJob %1 %2 %3 ").arg(lli).arg(number).arg(mode);
}

const QString sendAgain = QStringLiteral("sendZarnMessage 257 0 2e0100000000"
                                         "01");

} // namespace

// The subscription lists behind the real service, with a fake kernel.
class tst_TSrvMonList : public QObject
{
    Q_OBJECT
private slots:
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
    void repeatedCallMask();

private:
    std::unique_ptr<LineClient> connectClient();
    TTcpSrvClient* serverSide(int index) { return m_daemon->clients().at(index); }
    // The kernel calls since the last look.
    QStringList takeCalls();
    void post(const QByteArray& r) { m_kernel->post(KNL_MSG_BUSMESSAGE, 0, r); }

    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<FakeBusKernel> m_kernel;
    std::unique_ptr<FakeDaemonWindow> m_window;
    std::unique_ptr<TTcpDaemon> m_daemon;
    Nodes m_nodes;
};

void tst_TSrvMonList::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    m_kernel = std::make_unique<FakeBusKernel>();
    m_window = std::make_unique<FakeDaemonWindow>();
    m_nodes = Nodes();
    TTcpDaemon::Setup setup;
    setup.port = QStringLiteral("0");
    setup.tmpFolder = m_tmp->filePath(QStringLiteral("tmp"));
    DaemonParts parts;
    parts.campus = [](TTcpDaemon* d, const QString& tmp) { return new QuietCampus(d, tmp); };
    parts.monList = [this](int kind, TCampusScan* c, TTcpDaemon* d) { return new NodeList(&m_nodes, kind, c, d); };
    m_daemon = std::make_unique<TTcpDaemon>(setup, m_kernel.get(), m_window.get(), parts);
    DaemonTimings timings;
    timings.readyDelayMs = 0;
    m_daemon->setTimings(timings);
    m_daemon->setBindAddress(QHostAddress::LocalHost);
    m_daemon->StartServer();
    QVERIFY(m_daemon->isListening());
    QTRY_VERIFY(m_daemon->Ready());
    takeCalls();
}

void tst_TSrvMonList::cleanup()
{
    m_daemon.reset();
    m_window.reset();
    m_kernel.reset();
}

std::unique_ptr<LineClient> tst_TSrvMonList::connectClient()
{
    auto client = std::make_unique<LineClient>();
    const int before = int(m_daemon->clients().size());
    client->socket.connectToHost(QHostAddress::LocalHost, m_daemon->listeningPort());
    if (!client->socket.waitForConnected(5000))
        return nullptr;
    if (!QTest::qWaitFor([&] { return m_daemon->clients().size() == before + 1; }, 5000))
        return nullptr;
    return client;
}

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
    QTRY_COMPARE(m_kernel->calls.size(), 19);
    const QStringList calls = takeCalls();
    QCOMPARE(calls.mid(0, 3), (QStringList{job(257, 30, 1), job(257, 57, 0), sendAgain}));
    QCOMPARE(calls.at(11), job(1280, 56, 0));

    // a call mask: floors counted from the group offset
    QByteArray mask(9, '\0');
    mask[1] = 1; // bit 0
    post(record(60, 257, 211, mask));
    QTRY_VERIFY(a->lines.contains("257 MON CALLI 2 A ON"));
    QCOMPARE(a->lines.first(), QStringLiteral("257 MON ALIVE"));

    // a foreign lift reports floors; the position comes from its table
    post(record(30, 1280, 203, QByteArray("\x00\x02\x00\x00", 4)));
    QTRY_VERIFY(a->lines.contains("1280 MON POSMM 5600"));
    const qsizetype floor = a->lines.indexOf("1280 MON FLOOR 2");
    QVERIFY(floor >= 0 && floor < a->lines.indexOf("1280 MON POSMM 5600"));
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
    QVERIFY(takeCalls().isEmpty());

    lifts->Refresh(QStringLiteral("257"), serverSide(0));
    QCOMPARE(takeCalls(), QStringList{sendAgain} + liftCallReads(257));

    lifts->Remove(QStringLiteral("257"), serverSide(0));
    QVERIFY(takeCalls().isEmpty());
    QCOMPARE(m_nodes.counts.value(257), 1);
    lifts->Remove(QStringLiteral("257"), serverSide(1));
    QCOMPARE(takeCalls(), (QStringList{job(257, 31, 0), job(257, 58, 0), job(257, 59, 0)}));
    QCOMPARE(lifts->ItemCount(QStringLiteral("257")), 0);
    QVERIFY(lifts->GetKeys().isEmpty());
    QCOMPARE(m_nodes.counts.value(257), 0);
}

void tst_TSrvMonList::groupKeypadEscalatorJobs()
{
    auto a = connectClient();
    a->send("273 MON GROUP START\r\n273 MON GROUP REFRESH\r\n273 MON GROUP STOP\r\n");
    QTRY_COMPARE(m_kernel->calls.size(), 12);
    // the state reports start and stop at the group's own address
    QCOMPARE(takeCalls(), QStringList({job(272, 30, 2), job(273, 56, 2)}) + groupCallReads(273) + groupCallReads(273) +
                              QStringList({job(272, 31, 2), job(273, 59, 2)}));

    a->send("529 MON KEYPAD START\r\n529 MON KEYPAD STOP\r\n");
    QTRY_COMPARE(m_kernel->calls.size(), 2);
    QCOMPARE(takeCalls(), (QStringList{job(513, 70, 0), job(513, 71, 0)}));

    a->send("1024 MON ESCALATOR START\r\n1024 MON ESCALATOR REFRESH\r\n");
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
    QTRY_COMPARE(m_daemon->clients().size(), 1);
    const QStringList calls = takeCalls();
    for (const QString& stop : {job(257, 31, 0), job(272, 31, 2), job(512, 71, 0)})
        QVERIFY2(calls.contains(stop), qPrintable(stop));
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
    QTRY_COMPARE(a->count("257 MON NOTALIVE"), 2);
    QCOMPARE(a->count("257 MON ALIVE"), 1);
    QCOMPARE(a->lines.filter(QStringLiteral("272 MON NOTALIVE")).size(), 0);
    QCOMPARE(a->lines.filter(QStringLiteral("KEYPAD NOTALIVE")).size(), 0);

    // no watchdog without a time-out
    m_daemon->LiftList()->SetAliveTimeout(0);
    post(record(30, 257, 204, QByteArray(3, '\0')));
    QTRY_COMPARE(a->count("257 MON ALIVE"), 2);
    QTest::qWait(400);
    QCOMPARE(a->count("257 MON NOTALIVE"), 2);
}

void tst_TSrvMonList::keysInArrivalOrder()
{
    auto a = connectClient();
    a->send("513 MON START\r\n257 MON START\r\n1281 MON START\r\n");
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
    QTRY_COMPARE(m_daemon->LiftList()->GetKeys(), QStringLiteral("258,259,257"));
    takeCalls();
    a->socket.disconnectFromHost();
    QTRY_COMPARE(m_daemon->clients().size(), 1);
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
    // longer than the alive time-out, the same mask only
    for (int i = 0; i < 12; ++i) {
        post(record(60, 257, 211, mask));
        QTest::qWait(50);
    }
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
    QCOMPARE(b->count("257 MON CALLI 2 A ON"), 2);

    // a dead lift's repeated mask makes it alive again
    lifts->SetWatchdogInterval(20);
    QTRY_COMPARE(a->count("257 MON NOTALIVE"), 1);
    post(record(60, 257, 211, mask));
    QTRY_COMPARE(a->count("257 MON ALIVE"), 2);
    QCOMPARE(a->count("257 MON CALLI 2 A ON"), 1);
}

QTEST_GUILESS_MAIN(tst_TSrvMonList)
#include "tst_TSrvMonList.moc"
