// Loads libbuscore.so by name as the server does and drives it through its C
// table with a test notification target; the simulation runs sped up.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QTest>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>

#include <functional>

#include "platform/buscore/buscore.h"

namespace {

struct Notice
{
    quint32 message = 0;
    quintptr wParam = 0;
    QByteArray record;
    quint32 length = 0;

    quint32 kind() const { return qFromLittleEndian<quint32>(record.constData()); }
    quint32 lli() const { return qFromLittleEndian<quint32>(record.constData() + 4); }
    quint16 msgId() const { return qFromLittleEndian<quint16>(record.constData() + 8); }
    quint32 result() const { return qFromLittleEndian<quint32>(record.constData() + 12); }
    quint8 b(int offset) const { return quint8(record.at(offset)); }
    bool isBus(quint32 k, quint32 l, quint16 id) const
    {
        return message == KNL_MSG_BUSMESSAGE && record.size() >= 14 && kind() == k && lli() == l && msgId() == id;
    }
};

// The notification target: copies every report, as the server does, from whatever thread.
struct Receiver : KnlNotifyTarget
{
    QMutex mutex;
    QList<Notice> notices;
    // Called inside the report, on the kernel's thread, as a receiver with a direct handler would.
    std::function<void(const Notice&)> hook;

    Receiver()
    {
        post = &Receiver::receive;
        context = this;
    }

    static void receive(KnlNotifyTarget* self, uint32_t message, uintptr_t wParam, const void* record, uint32_t length)
    {
        auto* r = static_cast<Receiver*>(self->context);
        Notice n;
        n.message = message;
        n.wParam = wParam;
        n.length = length;
        if (record && length > 0)
            n.record = QByteArray(static_cast<const char*>(record), qsizetype(length));
        {
            QMutexLocker lock(&r->mutex);
            r->notices.append(n);
        }
        if (r->hook)
            r->hook(n);
    }

    QList<Notice> matching(const std::function<bool(const Notice&)>& pred)
    {
        QMutexLocker lock(&mutex);
        QList<Notice> out;
        for (const Notice& n : std::as_const(notices))
            if (pred(n))
                out.append(n);
        return out;
    }

    int count(const std::function<bool(const Notice&)>& pred) { return int(matching(pred).size()); }
    bool any(const std::function<bool(const Notice&)>& pred) { return count(pred) > 0; }

    QList<Notice> bus(quint32 kind, quint32 lli, quint16 id)
    {
        return matching([=](const Notice& n) { return n.isBus(kind, lli, id); });
    }

    void clear()
    {
        QMutexLocker lock(&mutex);
        notices.clear();
    }
};

struct Table
{
    decltype(&knl_OpenKernel) open = nullptr;
    decltype(&knl_CloseKernel) close = nullptr;
    decltype(&knl_SetTmpFilePath) setTmpFilePath = nullptr;
    decltype(&knl_RegisterZarnModule) registerModule = nullptr;
    decltype(&knl_SendZarnMessage) send = nullptr;
    decltype(&knl_StartZarnJob) job = nullptr;
    decltype(&knl_GetFileXferInProgress) xferInProgress = nullptr;
    decltype(&knl_SetNotifyRaw) setNotifyRaw = nullptr;
    decltype(&knl_PutBlockRaw) putBlockRaw = nullptr;
    decltype(&knl_SetUseModem) setUseModem = nullptr;
    decltype(&knl_SendModemCommandDirect) modemCommand = nullptr;
    decltype(&knl_ModemDial) dial = nullptr;
    decltype(&knl_ModemHangup) hangup = nullptr;
    decltype(&knl_CancelDialAnswer) cancelDial = nullptr;
};

QByteArray message(quint16 id, const QByteArray& payload, int length)
{
    QByteArray b(6, '\0');
    qToLittleEndian<quint16>(id, b.data());
    b += payload;
    b = b.leftJustified(length, '\0');
    return b;
}

QByteArray u16s(std::initializer_list<quint16> values)
{
    QByteArray b;
    for (quint16 v : values) {
        char le[2];
        qToLittleEndian<quint16>(v, le);
        b.append(le, 2);
    }
    return b;
}

QByteArray controllerFile(quint16 kind, const QByteArray& data)
{
    QByteArray f(24, '\0');
    qToLittleEndian<quint16>(0xA501, f.data() + 2);
    qToLittleEndian<quint32>(quint32(24 + data.size()), f.data() + 4);
    qToLittleEndian<quint16>(kind, f.data() + 12);
    return f + data;
}

quint16 le16(const QByteArray& b, int offset)
{
    return qFromLittleEndian<quint16>(b.constData() + offset);
}

quint32 le32(const QByteArray& b, int offset)
{
    return qFromLittleEndian<quint32>(b.constData() + offset);
}

constexpr int Timeout = 15000;

} // namespace

class tst_BusCore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void badScenarioDoesNotOpen_data();
    void badScenarioDoesNotOpen();
    void probe_data();
    void probe();
    void pollingStartsAndStops();
    void silentControllerStopsAnswering();
    void carCallTravelsAndOpensDoors();
    void stopsOnTheWayOnly();
    void groupAssignsLandingCall();
    void destinationCall_data();
    void destinationCall();
    void destinationMemoryDrives();
    void floorLockAndRemoteOff();
    void evacuation();
    void fileRoundTrip();
    void configurationParts();
    void fileJobFailures_data();
    void fileJobFailures();
    void errorFile_data();
    void errorFile();
    void installationFilesAndBlocks();
    void keypad();
    void escalatorRegisters_data();
    void escalatorRegisters();
    void escalatorKeepsRegisterReply();
    void escalatorRemoteOff();
    void modemDial_data();
    void modemDial();
    void modemCancelAndReach();
    void rawBlocksAndModules();
    void journalLines();
    void callsFromInsideReports();
    void recording();
    void udpCopies();

private:
    void writeSettings(const QString& scenario = {}, const QByteArray& more = {});
    void openKernel(const QString& scenario = {}, const QByteArray& more = {});
    QString writeScenario(const QString& text);
    QString tmpFolder() const { return m_dir->path() + QStringLiteral("/tmp/"); }
    void startJob(quint16 lli, int job, int mode = 0, const QByteArray& payload = {});
    void sendMessage(quint16 lli, const QByteArray& buffer, int mode = 0);
    // Waits until the escalator's repeats show that `cycles` full repeat cycles have passed.
    void waitCycles(int cycles);
    // Waits until every report queued so far has been delivered (reports keep their order).
    void sync();

    QLibrary m_library;
    Table t;
    Receiver m_receiver;
    std::unique_ptr<QTemporaryDir> m_dir;
    bool m_open = false;
};

void tst_BusCore::initTestCase()
{
    m_library.setFileName(QStringLiteral(BUSCORE_LIBRARY));
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
    auto resolve = [this](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(m_library.resolve(name));
        QVERIFY2(fn, name);
    };
    resolve(t.open, "knl_OpenKernel");
    resolve(t.close, "knl_CloseKernel");
    resolve(t.setTmpFilePath, "knl_SetTmpFilePath");
    resolve(t.registerModule, "knl_RegisterZarnModule");
    resolve(t.send, "knl_SendZarnMessage");
    resolve(t.job, "knl_StartZarnJob");
    resolve(t.xferInProgress, "knl_GetFileXferInProgress");
    resolve(t.setNotifyRaw, "knl_SetNotifyRaw");
    resolve(t.putBlockRaw, "knl_PutBlockRaw");
    resolve(t.setUseModem, "knl_SetUseModem");
    resolve(t.modemCommand, "knl_SendModemCommandDirect");
    resolve(t.dial, "knl_ModemDial");
    resolve(t.hangup, "knl_ModemHangup");
    resolve(t.cancelDial, "knl_CancelDialAnswer");
}

void tst_BusCore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("COMMON_APPDATA", QFile::encodeName(m_dir->path()));
    QDir().mkpath(tmpFolder());
    m_receiver.clear();
}

void tst_BusCore::cleanup()
{
    if (m_open)
        t.close();
    m_open = false;
}

QString tst_BusCore::writeScenario(const QString& text)
{
    const QString path = m_dir->path() + QStringLiteral("/scenario.ini");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(text.toLatin1());
    return path;
}

void tst_BusCore::writeSettings(const QString& scenario, const QByteArray& more)
{
    const QString folder = m_dir->path() + QStringLiteral("/Brightmoor/Zarn-Server");
    QDir().mkpath(folder);
    QFile f(folder + QStringLiteral("/buscore.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Every test gets a campus of its own: the seed names it (a kernel reopened on the same
    // scenario and seed keeps its campus).
    static int seed = 100;
    QByteArray text = "[SIMULATION]\r\nSPEED=100\r\nSEED=" + QByteArray::number(++seed) +
                      "\r\nJOURNAL=" + QFile::encodeName(m_dir->path()) + "/journal.txt\r\n";
    if (!scenario.isEmpty())
        text += "SCENARIO=" + QFile::encodeName(scenario) + "\r\n";
    f.write(text + more);
}

void tst_BusCore::openKernel(const QString& scenario, const QByteArray& more)
{
    writeSettings(scenario, more);
    QVERIFY(t.open(0, &m_receiver, 1));
    m_open = true;
    t.setTmpFilePath(QFile::encodeName(tmpFolder()).constData());
}

void tst_BusCore::startJob(quint16 lli, int job, int mode, const QByteArray& payload)
{
    QVERIFY(t.job(0, lli, job, mode, reinterpret_cast<const uint8_t*>(payload.constData()), int(payload.size())));
}

void tst_BusCore::sendMessage(quint16 lli, const QByteArray& buffer, int mode)
{
    QVERIFY(t.send(lli, mode, reinterpret_cast<const uint8_t*>(buffer.constData()), int(buffer.size())));
}

void tst_BusCore::waitCycles(int cycles)
{
    // The escalator repeats its full state once per cycle while polled: counting its reports
    // counts cycles, so "nothing came in that time" needs no fixed sleep.
    const int before = int(m_receiver.bus(103, 1024, 370).size());
    startJob(1024, 103);
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver.bus(103, 1024, 370).size() >= before + cycles + 1, Timeout);
}

void tst_BusCore::sync()
{
    const qsizetype before = m_receiver.bus(34, 1024, 497).size();
    startJob(1024, 34);
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver.bus(34, 1024, 497).size() > before, Timeout);
}

QByteArray blockRequest(int index)
{
    return u16s({511, 0, 0}) + QByteArray(1, char(index)) + QByteArray(1, '\0');
}

// ---------------------------------------------------------------- opening

void tst_BusCore::badScenarioDoesNotOpen_data()
{
    QTest::addColumn<QString>("scenario"); // empty: a file that does not exist

    QTest::newRow("missing file") << QString();
    QTest::newRow("one identifier twice") << QStringLiteral("[LIFT 3 A]\r\nFLOORS=2\r\n[GENERIC 3]\r\nFLOORS=2\r\n");
    QTest::newRow("group without lifts") << QStringLiteral("[GROUP 1]\r\nFLOORS=4\r\n");
    QTest::newRow("neuron id of 11 digits") << QStringLiteral("[LIFT 2 A]\r\nFLOORS=2\r\nNEURONID=0123456789A\r\n");
    QTest::newRow("floors out of order") << QStringLiteral("[LIFT 2 A]\r\nFLOORS=3\r\nPOSITIONS=0,3000,2000\r\n");
    QTest::newRow("lift letter I") << QStringLiteral("[LIFT 2 I]\r\nFLOORS=2\r\n");
    QTest::newRow("unknown section") << QStringLiteral("[ELEVATOR 2]\r\nFLOORS=2\r\n");
    QTest::newRow("bad error entry") << QStringLiteral(
        "[LIFT 2 A]\r\nFLOORS=2\r\nERROR1=32.01 10:00:00 5 00000000\r\n");
    QTest::newRow("error days after the start")
        << QStringLiteral("[LIFT 2 A]\r\nFLOORS=2\r\nERROR1=+3 10:00:00 5 00000000\r\n");
}

void tst_BusCore::badScenarioDoesNotOpen()
{
    QFETCH(QString, scenario);
    writeSettings(scenario.isEmpty() ? m_dir->path() + QStringLiteral("/none.ini") : writeScenario(scenario));
    QCOMPARE(t.open(0, &m_receiver, 1), 0);
    QCOMPARE(t.job(0, 512, 34, 0, nullptr, 0), 0); // a kernel that is not open takes no job
    QFile journal(m_dir->path() + QStringLiteral("/journal.txt"));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    QVERIFY(journal.readAll().startsWith("knl_OpenKernel reserved=0"));
}

// ---------------------------------------------------------------- scan

void tst_BusCore::probe_data()
{
    QTest::addColumn<int>("lli");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<int>("groupFlag");
    QTest::addColumn<int>("members");
    QTest::addColumn<QByteArray>("neuronId");
    QTest::addColumn<int>("type");

    QTest::newRow("group controller") << 272 << true << 1 << 4 << QByteArray("0100A3C4D501") << 0;
    QTest::newRow("single lift") << 512 << true << 0 << 0 << QByteArray("0200B4C5E601") << 0;
    QTest::newRow("generic interface") << 768 << true << 0 << 0 << QByteArray("000000000000") << 1;
    QTest::newRow("escalator") << 1024 << true << 0 << 0 << QByteArray("000000000000") << 2;
    QTest::newRow("group member behind its group") << 256 << false << 0 << 0 << QByteArray() << 0;
    QTest::newRow("empty letter") << 513 << false << 0 << 0 << QByteArray() << 0;
    QTest::newRow("empty coupler") << 1280 << false << 0 << 0 << QByteArray() << 0;
    QTest::newRow("group without coupler") << 16 << false << 0 << 0 << QByteArray() << 0;
}

void tst_BusCore::probe()
{
    QFETCH(int, lli);
    QFETCH(bool, answers);
    openKernel();
    startJob(quint16(lli), 34);
    // A known module probed after it: reports come in order, so once its answer is in, any answer is.
    startJob(512, 34);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(34, 512, 497).isEmpty(), Timeout);
    const QList<Notice> answers497 = m_receiver.bus(34, quint32(lli), 497);
    if (!answers) {
        QVERIFY(answers497.isEmpty());
        return;
    }
    QFETCH(int, groupFlag);
    QFETCH(int, members);
    QFETCH(QByteArray, neuronId);
    QFETCH(int, type);
    QVERIFY(!answers497.isEmpty());
    const Notice& n = answers497.first();
    QCOMPARE(int(n.b(14)), groupFlag);
    QCOMPARE(int(n.b(15)), members);
    QCOMPARE(n.record.mid(16, 6).toHex().toUpper(), neuronId);
    QCOMPARE(int(n.b(22)), type);
}

// ---------------------------------------------------------------- polling

void tst_BusCore::pollingStartsAndStops()
{
    openKernel();
    startJob(512, 30);
    startJob(512, 25);
    startJob(272, 32, 2);
    for (quint16 id : {202, 203, 204, 206, 303})
        QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(30, 512, id).isEmpty(), Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(25, 512, 201).isEmpty(), Timeout);
    // Idle at floor 0 with closed doors: door A closed, floor 0, no travel.
    const Notice car = m_receiver.bus(30, 512, 203).first();
    QCOMPARE(car.b(15) & 0x3F, 0);
    QCOMPARE(car.b(14) & 3, 2);
    QCOMPARE(le16(m_receiver.bus(30, 512, 202).first().record, 14) & 7, 4);
    // A quiet lift keeps reporting while polled: the full state comes again every cycle.
    waitCycles(2);
    QVERIFY(m_receiver.bus(30, 512, 204).size() >= 2);
    QVERIFY(m_receiver.bus(25, 512, 201).size() >= 2);
    // A group controller polled for events answers every cycle even without an event.
    QVERIFY(m_receiver.bus(32, 272, 344).size() >= 2);
    // Other controllers were not polled and stayed silent.
    QCOMPARE(m_receiver.count([](const Notice& n) { return n.message == KNL_MSG_BUSMESSAGE && n.lli() == 256; }), 0);

    startJob(512, 31);
    startJob(512, 26);
    sync();
    const int after = m_receiver.count([](const Notice& n) { return n.isBus(30, 512, 204) || n.isBus(25, 512, 201); });
    waitCycles(2);
    QCOMPARE(m_receiver.count([](const Notice& n) { return n.isBus(30, 512, 204) || n.isBus(25, 512, 201); }), after);
}

void tst_BusCore::silentControllerStopsAnswering()
{
    const QString scenario = writeScenario(QStringLiteral("[CAMPUS]\r\nCYCLE=2\r\n"
                                                          "[LIFT 1 A]\r\nFLOORS=4\r\nSILENTAFTER=6\r\nSILENTFOR=20\r\n"
                                                          "[ESCALATOR 4]\r\n"));
    openKernel(scenario);
    startJob(256, 30);
    startJob(256, 34);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(34, 256, 497).isEmpty(), Timeout);
    // It falls silent after 6 s: reports stop while the escalator goes on for several cycles.
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(30, 256, 204).isEmpty(), Timeout);
    startJob(1024, 103);
    // Silent means three escalator reports pass without one of the lift's. The
    // stretch is looked for rather than timed: on a loaded machine the lift's
    // last reports may still be on their way when the escalator's first come.
    int spoken = 0;
    const auto silentStretch = [&] {
        spoken = int(m_receiver.bus(30, 256, 204).size());
        const qsizetype escalatorBefore = m_receiver.bus(103, 1024, 370).size();
        return QTest::qWaitFor([&] { return m_receiver.bus(103, 1024, 370).size() >= escalatorBefore + 3; }, Timeout) &&
               int(m_receiver.bus(30, 256, 204).size()) == spoken;
    };
    QVERIFY(QTest::qWaitFor(silentStretch, Timeout));
    // ... and after 20 s it speaks again, with its full state.
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver.bus(30, 256, 204).size() > spoken, Timeout);
}

// ---------------------------------------------------------------- travel

void tst_BusCore::carCallTravelsAndOpensDoors()
{
    openKernel();
    startJob(512, 30);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(30, 512, 203).isEmpty(), Timeout);
    // CALLI 5 A: floor 5 | car call, door A | car call | set.
    sendMessage(512, message(322, QByteArray::fromHex("4538"), 8));

    // The call lights: call event with bit 14 (car call), floor 5, door A, state ON.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_receiver.any([](const Notice& n) { return n.isBus(30, 512, 212) && n.b(14) == 0x45 && n.b(15) == 0x21; }),
        Timeout);
    // The car arrives at floor 5 and door A opens; then the call goes out.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_receiver.any([](const Notice& n) { return n.isBus(30, 512, 202) && (le16(n.record, 14) & 7) == 3; }),
        Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_receiver.any([](const Notice& n) { return n.isBus(30, 512, 212) && n.b(14) == 0x45 && n.b(15) == 0x01; }),
        Timeout);

    // Floor by floor upwards to floor 5, never skipping one, and moving upwards meanwhile.
    int lastFloor = 0;
    bool movedUp = false;
    for (const Notice& n : m_receiver.bus(30, 512, 203)) {
        const int floor = n.b(15) & 0x3F;
        QVERIFY2(floor == lastFloor || floor == lastFloor + 1, qPrintable(QString::number(floor)));
        lastFloor = floor;
        movedUp = movedUp || (n.b(14) & 3) == 1;
        if (floor == 5)
            break;
    }
    QVERIFY(movedUp);
    QCOMPARE(lastFloor, 5);
    // The position follows: floor 5 of 3300 mm floors.
    QVERIFY(m_receiver.any([](const Notice& n) { return n.isBus(30, 512, 206) && le32(n.record, 14) == 5u * 3300u; }));
    // The door opened while the car stood at floor 5.
    const Notice doors =
        m_receiver.matching([](const Notice& n) { return n.isBus(30, 512, 202) && (le16(n.record, 14) & 7) == 3; })
            .first();
    QCOMPARE(doors.b(20) & 0x18, 0); // safety circuit: shaft door A and car door contacts open
}

void tst_BusCore::stopsOnTheWayOnly()
{
    openKernel();
    startJob(512, 25);
    // Car calls 5 and 2 from floor 0: the car stops at 2 on its way to 5, and nowhere else.
    sendMessage(512, message(322, QByteArray::fromHex("4538"), 8));
    sendMessage(512, message(322, QByteArray::fromHex("4238"), 8));
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver.any([](const Notice& n) {
        return n.isBus(25, 512, 201) && (n.b(15) & 0x3F) == 5 && (n.b(16) & 0x40);
    }),
                             Timeout);
    QList<int> openAt;
    for (const Notice& n : m_receiver.bus(25, 512, 201)) {
        const int floor = n.b(15) & 0x3F;
        if ((n.b(16) & 0x40) && (openAt.isEmpty() || openAt.last() != floor))
            openAt.append(floor);
        if (!openAt.isEmpty() && openAt.last() == 5)
            break;
    }
    QCOMPARE(openAt, QList<int>({2, 5}));
}

void tst_BusCore::groupAssignsLandingCall()
{
    openKernel();
    startJob(272, 30, 2);
    for (quint16 lli = 256; lli <= 259; ++lli)
        startJob(lli, 25, 0);
    // CALLA 7 A UP to the group: floor 7 | landing, door A | up | set.
    sendMessage(272, message(322, QByteArray::fromHex("8728"), 8), 2);
    // The group lights the call (landing call event: bit 15, floor 7, door A, up, ON) ...
    QTRY_VERIFY_WITH_TIMEOUT(
        m_receiver.any([](const Notice& n) { return n.isBus(30, 272, 212) && n.b(14) == 0x87 && n.b(15) == 0x29; }),
        Timeout);
    // ... one member reaches floor 7 and stands there with open doors ...
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver.any([](const Notice& n) {
        return n.message == KNL_MSG_BUSMESSAGE && n.kind() == 25 && n.msgId() == 201 && (n.b(15) & 0x3F) == 7 &&
               (n.b(16) & 0x40);
    }),
                             Timeout);
    // ... and the group's call goes out.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_receiver.any([](const Notice& n) { return n.isBus(30, 272, 212) && n.b(14) == 0x87 && n.b(15) == 0x09; }),
        Timeout);
    // The group's mask of landing calls up at door A no longer holds floor 7.
    m_receiver.clear();
    startJob(272, 63, 2, message(210, {}, 7));
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(63, 272, 211).isEmpty(), Timeout);
    QCOMPARE(m_receiver.bus(63, 272, 211).first().b(15) & 0x80, 0);
}

// Single lifts on KOB 2 and 3; the lift on KOB 2 keeps destination calls.
const char* const DestinationScenario = "[CAMPUS]\r\nCYCLE=2\r\n"
                                        "[LIFT 2 A]\r\nFLOORS=6\r\nDESTMEMORY=1\r\n"
                                        "[LIFT 3 A]\r\nFLOORS=6\r\n"
                                        "[ESCALATOR 4]\r\n";

void tst_BusCore::destinationCall_data()
{
    QTest::addColumn<int>("lli");
    QTest::addColumn<QByteArray>("call"); // floor, door, destination floor, door, 0, preselected lift
    QTest::addColumn<int>("letter");      // -1: no answer
    QTest::addColumn<int>("code");
    QTest::newRow("kept at the group address") << 528 << QByteArray::fromHex("010004000f00") << 0 << 0;
    QTest::newRow("kept at the lift's own address") << 512 << QByteArray::fromHex("030001000f00") << 0 << 0;
    QTest::newRow("floor unknown") << 528 << QByteArray::fromHex("010009000f00") << 255 << 1;
    QTest::newRow("the floor itself") << 528 << QByteArray::fromHex("020002000f00") << 255 << 2;
    QTest::newRow("lift without the key") << 784 << QByteArray::fromHex("010004000f00") << -1 << 0;
    QTest::newRow("KOB without a lift") << 1296 << QByteArray::fromHex("010004000f00") << -1 << 0;
}

void tst_BusCore::destinationCall()
{
    QFETCH(int, lli);
    QFETCH(QByteArray, call);
    QFETCH(int, letter);
    QFETCH(int, code);
    openKernel(writeScenario(QString::fromLatin1(DestinationScenario)));
    Receiver modules;
    const quint16 ids[1] = {369};
    QVERIFY(t.registerModule(&modules, ids, 1));
    sendMessage(quint16(lli), message(368, call, 15));
    // A call to lift 3 at its own address answers after the one asked for, if that answers at all.
    sendMessage(768, message(368, QByteArray::fromHex("000005000f00"), 15));
    QTRY_VERIFY_WITH_TIMEOUT(modules.any([](const Notice& n) { return le32(n.record, 0) == 768; }), Timeout);
    const QList<Notice> answers = modules.matching([](const Notice& n) { return le32(n.record, 0) != 768; });
    if (letter < 0) {
        QCOMPARE(answers.size(), 0);
        return;
    }
    QCOMPARE(answers.size(), 1);
    QCOMPARE(le32(answers.first().record, 0), 512u); // the lift answers, whichever address it was called at
    QCOMPARE(answers.first().record.mid(6, 4), call.left(4));
    QCOMPARE(int(answers.first().b(15)), letter);
    QCOMPARE(int(answers.first().b(16)), code);
}

void tst_BusCore::destinationMemoryDrives()
{
    openKernel(writeScenario(QString::fromLatin1(DestinationScenario)));
    startJob(512, 25);
    // From floor 2 to floor 4, called at the group address: the lift fetches the
    // passenger at 2 and takes the destination along as its car call, so it opens
    // its doors at 2 and then at 4 (the floor a passenger would choose is chance).
    sendMessage(528, message(368, QByteArray::fromHex("020004000f00"), 15));
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver.any([](const Notice& n) {
        return n.isBus(25, 512, 201) && (n.b(15) & 0x3F) == 4 && (n.b(16) & 0x40);
    }),
                             Timeout);
    QList<int> openAt;
    for (const Notice& n : m_receiver.bus(25, 512, 201)) {
        const int floor = n.b(15) & 0x3F;
        if ((n.b(16) & 0x40) && (openAt.isEmpty() || openAt.last() != floor))
            openAt.append(floor);
    }
    QCOMPARE(openAt, QList<int>({2, 4}));
}

void tst_BusCore::floorLockAndRemoteOff()
{
    openKernel();
    startJob(512, 57);
    startJob(512, 25);
    // LOCKI 3 A: lock car calls of floor 3 on side A.
    sendMessage(512, message(357, QByteArray::fromHex("01030000"), 10));
    QTRY_VERIFY_WITH_TIMEOUT(
        m_receiver.any([](const Notice& n) { return n.isBus(57, 512, 358) && n.b(14) == 0 && n.b(15) == 0x08; }),
        Timeout);
    // REMOTEOFF ON: function 7 with the controller bit of lift A; the brief shows mode 10.
    sendMessage(512, message(337, QByteArray::fromHex("010701"), 18));
    QTRY_VERIFY_WITH_TIMEOUT(
        m_receiver.any([](const Notice& n) { return n.isBus(25, 512, 201) && (n.b(18) & 0x0F) == 10; }), Timeout);
    // A lift switched off takes no car calls: the call-read job finds none.
    sendMessage(512, message(322, QByteArray::fromHex("4538"), 8));
    startJob(512, 60, 0, message(210, {}, 7));
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(60, 512, 211).isEmpty(), Timeout);
    QCOMPARE(m_receiver.bus(60, 512, 211).first().record.mid(15, 8), QByteArray(8, '\0'));
    sendMessage(512, message(337, QByteArray::fromHex("010700"), 18));
    QTRY_VERIFY_WITH_TIMEOUT(
        m_receiver.any([](const Notice& n) { return n.isBus(25, 512, 201) && (n.b(18) & 0x0F) == 0; }), Timeout);
}

void tst_BusCore::evacuation()
{
    openKernel();
    startJob(257, 25);
    // Standby first (function 9, on, standby), then the evacuation to group floor 3.
    sendMessage(257, message(337, QByteArray::fromHex("0209010100000000"), 18));
    QTRY_VERIFY_WITH_TIMEOUT(
        m_receiver.any([](const Notice& n) { return n.isBus(25, 257, 201) && (n.b(19) & 7) == 2; }), Timeout);
    sendMessage(257, message(337, QByteArray::fromHex("02090100000003"), 18));
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver.any([](const Notice& n) {
        return n.isBus(25, 257, 201) && (n.b(19) & 7) == 4 && (n.b(15) & 0x3F) == 3 && (n.b(16) & 0x40);
    }),
                             Timeout);
    // Off again: back to normal operation.
    sendMessage(257, message(337, QByteArray::fromHex("020900"), 18));
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver.any([](const Notice& n) {
        return n.isBus(25, 257, 201) && (n.b(19) & 7) == 0 && (n.b(18) & 0x0F) == 0;
    }),
                             Timeout);
    // Drive blocking (function 19): a car call waits as a drive request until the block is lifted.
    sendMessage(257, message(337, QByteArray::fromHex("021301"), 18));
    sendMessage(257, message(322, QByteArray::fromHex("4938"), 8)); // CALLI 9 A
    auto waiting = [](const Notice& n) { return n.isBus(25, 257, 201) && (n.b(18) & 0x80) && !(n.b(16) & 0x40); };
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver.any(waiting), Timeout);
    waitCycles(2);
    QCOMPARE(m_receiver.bus(25, 257, 201).last().b(15) & 0x3F, 3);
    sendMessage(257, message(337, QByteArray::fromHex("021300"), 18));
    auto arrived = [](const Notice& n) { return n.isBus(25, 257, 201) && (n.b(15) & 0x3F) == 9 && (n.b(16) & 0x40); };
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver.any(arrived), Timeout);
}

// ---------------------------------------------------------------- files

void tst_BusCore::fileRoundTrip()
{
    openKernel();
    QByteArray data;
    for (int i = 0; i < 5000; ++i)
        data.append(char(i * 7));
    const QByteArray file = controllerFile(4099, data);
    const QString custom = tmpFolder() + QStringLiteral("custom.dat");
    {
        QFile f(custom);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    QVERIFY(!t.xferInProgress());
    startJob(512, 20, 0, u16s({4099, 0, 0}));
    QVERIFY(t.xferInProgress());
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(20, 512, 11).isEmpty(), Timeout);
    QCOMPARE(m_receiver.bus(20, 512, 11).first().result(), 0u);
    QVERIFY(!t.xferInProgress());
    // Progress while it ran (lParam 1, rising per cent), then the end (lParam 0).
    const QList<Notice> progress = m_receiver.matching([](const Notice& n) { return n.message == KNL_MSG_FILEXFER; });
    QVERIFY(progress.size() >= 3);
    QCOMPARE(progress.last().length, 0u);
    for (int i = 0; i + 1 < progress.size(); ++i)
        QCOMPARE(progress.at(i).length, 1u);
    QVERIFY(progress.at(progress.size() - 2).wParam > progress.first().wParam);

    QVERIFY(QFile::remove(custom));
    startJob(512, 12, 0, u16s({4099, 0, 0}));
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(12, 512, 11).isEmpty(), Timeout);
    QCOMPARE(m_receiver.bus(12, 512, 11).first().result(), 0u);
    QFile f(custom);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), file);
}

void tst_BusCore::configurationParts()
{
    // The two parts of a lift's configuration, with the lift's floors in them.
    openKernel();
    const QString custom = tmpFolder() + QStringLiteral("custom.dat");
    startJob(512, 12, 0, u16s({4096, 0, 0}));
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(12, 512, 11).isEmpty(), Timeout);
    QCOMPARE(m_receiver.bus(12, 512, 11).first().result(), 0u);
    QFile part1(custom);
    QVERIFY(part1.open(QIODevice::ReadOnly));
    const QByteArray p1 = part1.readAll();
    part1.close();
    QCOMPARE(p1.size(), 3096);
    QCOMPARE(le16(p1, 2), quint16(0xA501));
    QCOMPARE(le16(p1, 12), quint16(0x1000));
    QCOMPARE(p1.mid(24 + 402, 4), QByteArray(" E 1"));
    QCOMPARE(quint8(p1.at(24 + 361)), quint8(1));

    m_receiver.clear();
    startJob(512, 12, 0, u16s({4097, 0, 0}));
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(12, 512, 11).isEmpty(), Timeout);
    QFile part2(custom);
    QVERIFY(part2.open(QIODevice::ReadOnly));
    const QByteArray p2 = part2.readAll();
    QCOMPARE(p2.size(), 1796);
    QCOMPARE(le16(p2, 12), quint16(0x1001));
    QCOMPARE(quint8(p2.at(24 + 1106)), quint8(7));
    // Positions in half millimetres: floor 1 lies 3300 mm above floor 0.
    QCOMPARE(qint32(le32(p2, 24 + 12) - le32(p2, 24 + 8)), 6600);
}

void tst_BusCore::fileJobFailures_data()
{
    QTest::addColumn<int>("lli");
    QTest::addColumn<int>("job");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("upload"); // written to custom.dat before the job
    QTest::addColumn<int>("code");

    QTest::newRow("no such controller") << 513 << 12 << 4099 << QByteArray() << 2;
    QTest::newRow("file the lift does not hold") << 512 << 12 << 4099 << QByteArray() << 1;
    QTest::newRow("upload of another kind") << 512 << 20 << 4099 << controllerFile(4096, QByteArray(10, 'x')) << 4;
    QTest::newRow("upload over a recording") << 512 << 20 << 4098 << controllerFile(4098, QByteArray(10, 'x')) << 4;
    QTest::newRow("upload without custom.dat") << 512 << 20 << 4099 << QByteArray() << 3;
    QTest::newRow("generic interface keeps no files") << 768 << 12 << 4096 << QByteArray() << 1;
}

void tst_BusCore::fileJobFailures()
{
    QFETCH(int, lli);
    QFETCH(int, job);
    QFETCH(int, kind);
    QFETCH(QByteArray, upload);
    QFETCH(int, code);
    openKernel();
    if (!upload.isEmpty()) {
        QFile f(tmpFolder() + QStringLiteral("custom.dat"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(upload);
    }
    startJob(quint16(lli), job, 0, u16s({quint16(kind), 0, 0}));
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(quint32(job), quint32(lli), 11).isEmpty(), Timeout);
    QCOMPARE(int(m_receiver.bus(quint32(job), quint32(lli), 11).first().result()), code);
    QVERIFY(!t.xferInProgress());
}

void tst_BusCore::errorFile_data()
{
    QTest::addColumn<QString>("scenario"); // empty: the demo campus
    QTest::addColumn<int>("lli");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("newestSlot");
    QTest::addColumn<int>("newestNumber");
    QTest::addColumn<quint16>("newestDate");
    QTest::addColumn<quint32>("newestMs");
    QTest::addColumn<QByteArray>("newestData");

    // Days before the start day name dates relative to the day the campus starts.
    const auto daysAgo = [](int days) {
        const QDate d = QDate::currentDate().addDays(-days);
        return quint16(d.month() << 8 | d.day());
    };
    QTest::newRow("demo lift A") << QString() << 256 << 4 << 3 << 6 << daysAgo(3) << quint32(40805400)
                                 << QByteArray::fromHex("00080000");
    QTest::newRow("days before the start")
        << QStringLiteral("[CAMPUS]\r\n[LIFT 2 A]\r\nFLOORS=3\r\nERROR1=-40 08:00:00 7 00000001\r\nERROR2=0 09:30:00.5 "
                          "8 0000000A\r\n")
        << 512 << 2 << 1 << 8 << daysAgo(0) << quint32(34200500) << QByteArray::fromHex("0000000A");
    QString many = QStringLiteral("[CAMPUS]\r\n[LIFT 2 A]\r\nFLOORS=3\r\n");
    for (int i = 1; i <= 130; ++i)
        many += QStringLiteral("ERROR%1=05.06 10:00:%2.500 %3 0A0B0C%4\r\n")
                    .arg(i)
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .arg(i)
                    .arg(i % 256, 2, 16, QLatin1Char('0'));
    QTest::newRow("ring of 130 entries") << many << 512 << 130 << 29 << 130 << quint16(0x0605)
                                         << quint32(36000000 + 10 * 1000 + 500) << QByteArray::fromHex("0A0B0C82");
}

void tst_BusCore::errorFile()
{
    QFETCH(QString, scenario);
    QFETCH(int, lli);
    QFETCH(int, written);
    QFETCH(int, newestSlot);
    QFETCH(int, newestNumber);
    QFETCH(quint16, newestDate);
    QFETCH(quint32, newestMs);
    QFETCH(QByteArray, newestData);
    openKernel(scenario.isEmpty() ? QString() : writeScenario(scenario));
    startJob(quint16(lli), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(2, quint32(lli), 1).isEmpty(), Timeout);
    QCOMPARE(m_receiver.bus(2, quint32(lli), 1).first().result(), 0u);
    QFile f(tmpFolder() + QStringLiteral("errpub.dat"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray e = f.readAll();
    QCOMPARE(e.size(), 24 + 2016);
    QCOMPARE(le16(e, 2), quint16(0xA501));
    QCOMPARE(le16(e, 12), quint16(0x100B));
    const QByteArray block = e.mid(24);
    QCOMPARE(le16(block, 0), quint16(0xA501));
    QCOMPARE(int(le16(block, 8)), written);
    const QByteArray slot = block.mid(16 + 20 * newestSlot, 20);
    QCOMPARE(le32(slot, 0), newestMs);
    QCOMPARE(le16(slot, 4), newestDate);
    QCOMPARE(int(le16(slot, 6)), newestNumber);
    QCOMPARE(slot.mid(8, 4), newestData);
    if (written > 100) // the oldest entry still kept lies in the slot behind the newest
        QCOMPARE(int(le16(block, 16 + 20 * ((newestSlot + 1) % 100) + 6)), written - 99);
}

void tst_BusCore::installationFilesAndBlocks()
{
    openKernel();
    // GID file of the group controller.
    startJob(272, 3, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(3, 272, 3).isEmpty(), Timeout);
    QCOMPARE(m_receiver.bus(3, 272, 3).first().result(), 0u);
    QFile gid(tmpFolder() + QStringLiteral("ginstdsc.dat"));
    QVERIFY(gid.open(QIODevice::ReadOnly));
    const QByteArray g = gid.readAll().mid(24);
    QVERIFY(g.size() >= 1375);
    QCOMPARE(int(quint8(g.at(4))), 4);  // members
    QCOMPARE(int(quint8(g.at(7))), 11); // top floor
    QCOMPARE(g.mid(264 + 2, 2), QByteArray(" E"));
    QCOMPARE(g.mid(440, 6).toHex().toUpper(), QByteArray("0100A3C4D501"));
    QCOMPARE(int(quint8(g.at(448 + 116 * 0 + 3))), 2); // lift A has two doors
    QCOMPARE(g.mid(557 + 116 * 3, 6).toHex().toUpper(), QByteArray("0100A3C4D513"));
    QCOMPARE(le32(g, 8 + 4 * 11), 40200u);

    // SID file of the single lift; a lift is asked for no GID file.
    startJob(512, 4, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(4, 512, 4).isEmpty(), Timeout);
    QFile sid(tmpFolder() + QStringLiteral("sinstdsc.dat"));
    QVERIFY(sid.open(QIODevice::ReadOnly));
    const QByteArray s = sid.readAll().mid(24);
    QCOMPARE(int(quint8(s.at(7))), 7);
    QCOMPARE(s.mid(266 + 2 * 7, 2), QByteArray(" 7"));
    QCOMPARE(s.mid(498, 6).toHex().toUpper(), QByteArray("0200B4C5E601"));
    startJob(512, 3, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(3, 512, 3).isEmpty(), Timeout);
    QVERIFY(m_receiver.bus(3, 512, 3).first().result() != 0u);

    // Data blocks of the generic interface and the escalator.
    for (int index : {10, 11, 12, 17})
        startJob(768, 88, 0, blockRequest(index));
    startJob(1024, 88, 0, blockRequest(0));
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver.bus(88, 768, 511).size() == 4, Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver.bus(88, 1024, 511).size() == 1, Timeout);
    const QList<Notice> blocks = m_receiver.bus(88, 768, 511);
    QCOMPARE(int(blocks.at(0).b(14)), 10);
    QCOMPARE(int(blocks.at(0).b(15)), 2); // GENERIC
    QCOMPARE(int(blocks.at(1).b(15)), 5); // top floor
    QCOMPARE(blocks.at(2).record.mid(16, 2), QByteArray(" E"));
    QCOMPARE(le32(blocks.at(3).record, 18), 5u * 3000u); // floor 5 position
    const Notice esc = m_receiver.bus(88, 1024, 511).first();
    QCOMPARE(int(esc.b(14)), 0);
    QCOMPARE(esc.record.mid(15, 7), QByteArray("Mall Up"));
}

// ---------------------------------------------------------------- keypad

void tst_BusCore::keypad()
{
    openKernel();
    startJob(512, 70);
    auto rows = [this](int row) {
        QList<QByteArray> texts;
        for (const Notice& n : m_receiver.matching(
                 [row](const Notice& n) { return n.isBus(70, 512, 107) && n.b(14) == 1 && n.b(16) == row; }))
            texts.append(n.record.mid(20, n.b(17)));
        return texts;
    };
    auto rowText = [&rows](int row) {
        const QList<QByteArray> texts = rows(row);
        return texts.isEmpty() ? QByteArray() : texts.last();
    };
    auto rowShowed = [&rows](int row, const QByteArray& start, int at = 0) {
        for (const QByteArray& text : rows(row))
            if (text.mid(at).startsWith(start))
                return true;
        return false;
    };
    // The display is cleared, then its four rows come, 20 characters each.
    QTRY_VERIFY_WITH_TIMEOUT(rowText(3).size() == 20, Timeout);
    QCOMPARE(m_receiver.bus(70, 512, 107).first().b(14), quint8(8));
    QVERIFY(rowText(0).startsWith("VKT-A K02 STATUS"));
    QVERIFY(rowText(1).startsWith("MODE NORMAL"));

    // Key D leafs to the car-call page; R moves the cursor to floor 1, E places a car call there.
    sendMessage(512, message(112, u16s({32}) + QByteArray(1, '\0'), 9));
    QTRY_VERIFY_WITH_TIMEOUT(rowShowed(0, "VKT-A K02 CAR CALLS"), Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver.any([](const Notice& n) {
        return n.isBus(70, 512, 107) && n.b(14) == 3 && n.b(15) == 1 && n.b(16) == 1;
    }),
                             Timeout);
    sendMessage(512, message(112, u16s({8}) + QByteArray(1, '\0'), 9));
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver.any([](const Notice& n) {
        return n.isBus(70, 512, 107) && n.b(14) == 3 && n.b(15) == 4 && n.b(16) == 1;
    }),
                             Timeout);
    sendMessage(512, message(112, u16s({4}) + QByteArray(1, '\0'), 9));
    QTRY_VERIFY_WITH_TIMEOUT(rowShowed(1, "* 1", 3), Timeout);

    // Stopped: no more display messages.
    startJob(512, 71);
    sync();
    const int before = int(m_receiver.bus(70, 512, 107).size());
    sendMessage(512, message(112, u16s({32}) + QByteArray(1, '\0'), 9));
    waitCycles(2);
    QCOMPARE(int(m_receiver.bus(70, 512, 107).size()), before);
}

// ---------------------------------------------------------------- modem

// Escalator 1024 of generic type 1 stands in failure 4 (step sag, error E-40:
// register 40005 bit 0); escalator 1280 of generic type 0 runs down.
const char* const RegisterScenario = "[CAMPUS]\r\nCYCLE=2\r\n"
                                     "[ESCALATOR 4]\r\nGENERICTYP=1\r\nFAILURE=4\r\n"
                                     "[ESCALATOR 5]\r\nGENERICTYP=0\r\nDIRECTION=DOWN\r\n";

void tst_BusCore::escalatorRegisters_data()
{
    QTest::addColumn<int>("lli");
    QTest::addColumn<QByteArray>("request"); // message bytes 6..11, as action item 24 sends them
    QTest::addColumn<QByteArray>("reply");   // state bytes 2..13
    QTest::newRow("first error registers, failure further on")
        << 1024 << QByteArray::fromHex("9c419c429c43") << QByteArray::fromHex("9c4100009c4200009c430000");
    QTest::newRow("the failure's error bit")
        << 1024 << QByteArray::fromHex("9c449c459c46") << QByteArray::fromHex("9c4400009c4500019c460000");
    QTest::newRow("operating data with an empty first parameter")
        << 1024 << QByteArray::fromHex("009c55000000") << QByteArray::fromHex("9c5504000000000000000000");
    QTest::newRow("operating data of a running escalator")
        << 1280 << QByteArray::fromHex("9c5500000000") << QByteArray::fromHex("9c55148e0000000000000000");
    QTest::newRow("no error bits while running")
        << 1280 << QByteArray::fromHex("9c449c459c46") << QByteArray::fromHex("9c4400009c4500009c460000");
    QTest::newRow("registers it does not hold")
        << 1024 << QByteArray::fromHex("9c539c549c56") << QByteArray::fromHex("9c5300009c5400009c560000");
}

// Index of the first state report of lli from `from` on that carries registers
// (the first register 40001.. or 40021, high byte $9C), -1 while there is none.
int registerReport(Receiver& receiver, quint32 lli, int from)
{
    const QList<Notice> reports = receiver.bus(103, lli, 370);
    for (int i = from; i < reports.size(); ++i)
        if (reports.at(i).b(16) == 0x9C)
            return i;
    return -1;
}

void tst_BusCore::escalatorRegisters()
{
    QFETCH(int, lli);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    openKernel(writeScenario(QString::fromLatin1(RegisterScenario)));
    startJob(quint16(lli), 103);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(103, quint32(lli), 370).isEmpty(), Timeout);
    sendMessage(quint16(lli), message(340, request, 12));
    int answer = -1;
    QTRY_VERIFY_WITH_TIMEOUT((answer = registerReport(m_receiver, quint32(lli), 0)) >= 0, Timeout);
    const Notice report = m_receiver.bus(103, quint32(lli), 370).at(answer);
    QCOMPARE(report.record.mid(16, 12).toHex(), reply.toHex());
    // Byte 0 still tells the state: failed, or driving down.
    QCOMPARE(int(report.b(14)), lli == 1024 ? 0x01 : 0x02);
}

void tst_BusCore::escalatorKeepsRegisterReply()
{
    openKernel(writeScenario(QStringLiteral("[CAMPUS]\r\nCYCLE=2\r\n"
                                            "[ESCALATOR 4]\r\nGENERICTYP=1\r\nFAILRATE=3600\r\nREPAIR=2\r\n"
                                            "[ESCALATOR 5]\r\nGENERICTYP=0\r\n")));
    const QByteArray request = message(340, QByteArray::fromHex("9c419c429c43"), 12);
    // Not polled: the escalator reads its registers, but no report goes out.
    sendMessage(1280, request);
    sync();
    QCOMPARE(m_receiver.bus(103, 1280, 370).size(), 0);

    // Generic type 1: before the request the register bytes are zero, so they read as nothing.
    startJob(1024, 103);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(103, 1024, 370).isEmpty(), Timeout);
    sendMessage(1024, request);
    int answer = -1;
    QTRY_VERIFY_WITH_TIMEOUT((answer = registerReport(m_receiver, 1024, 0)) >= 0, Timeout);
    for (const Notice& n : m_receiver.bus(103, 1024, 370).mid(0, answer))
        QCOMPARE(n.record.mid(16, 12), QByteArray(12, '\0'));
    const QByteArray reply = m_receiver.bus(103, 1024, 370).at(answer).record.mid(16, 12);
    // It fails and is repaired every few seconds: every state report after the
    // answer, whatever its state byte, carries the same registers.
    const auto stateChanges = [&] {
        const QList<Notice> reports = m_receiver.bus(103, 1024, 370).mid(answer);
        int changes = 0;
        for (int i = 1; i < reports.size(); ++i)
            changes += reports.at(i).b(14) != reports.at(i - 1).b(14);
        return changes;
    };
    QTRY_VERIFY_WITH_TIMEOUT(stateChanges() >= 2, Timeout);
    for (const Notice& n : m_receiver.bus(103, 1024, 370).mid(answer))
        QCOMPARE(n.record.mid(16, 12).toHex(), reply.toHex());

    // Generic type 0: the answer is one report; the next one shows its outputs
    // there again (motor, up, brake released, light).
    startJob(1280, 103);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(103, 1280, 370).isEmpty(), Timeout);
    sendMessage(1280, request);
    QTRY_VERIFY_WITH_TIMEOUT((answer = registerReport(m_receiver, 1280, 0)) >= 0, Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver.bus(103, 1280, 370).size() > answer + 1, Timeout);
    QCOMPARE(m_receiver.bus(103, 1280, 370).at(answer + 1).b(16), quint8(0x1B));
}

// Remote off (function 7, as action items 1 and 2 send it) stops the escalator
// until it is released: its state shows it standing, OK, with the motor off.
void tst_BusCore::escalatorRemoteOff()
{
    openKernel(writeScenario(QString::fromLatin1(RegisterScenario)));
    startJob(1280, 103);
    const auto lastState = [this] {
        const QList<Notice> reports = m_receiver.bus(103, 1280, 370);
        return reports.isEmpty() ? -1 : int(reports.last().b(14));
    };
    QTRY_COMPARE_WITH_TIMEOUT(lastState(), 0x02, Timeout); // driving down
    sendMessage(1280, message(337, QByteArray::fromHex("010701"), 18));
    QTRY_COMPARE_WITH_TIMEOUT(lastState(), 0x00, Timeout);
    QCOMPARE(int(m_receiver.bus(103, 1280, 370).last().b(16)), 0x10); // the light alone
    sendMessage(1280, message(340, QByteArray::fromHex("9c5500000000"), 12));
    QTRY_VERIFY_WITH_TIMEOUT(registerReport(m_receiver, 1280, 0) >= 0, Timeout);
    const Notice report = m_receiver.bus(103, 1280, 370).at(registerReport(m_receiver, 1280, 0));
    QCOMPARE(report.record.mid(16, 4).toHex(), QByteArray("9c550402")); // ready to start, remote mode
    sendMessage(1280, message(337, QByteArray::fromHex("010700"), 18));
    QTRY_COMPARE_WITH_TIMEOUT(lastState(), 0x02, Timeout);
}

void tst_BusCore::modemDial_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<int>("state");

    QTest::newRow("connect, with line prefix") << QByteArray("0,0049 89 123456789m") << 1;
    QTest::newRow("busy") << QByteArray("004989555000") << 2;
    QTest::newRow("unknown number") << QByteArray("0815") << 3;
}

void tst_BusCore::modemDial()
{
    QFETCH(QByteArray, number);
    QFETCH(int, state);
    openKernel();
    QCOMPARE(t.dial(number.constData()), 0); // not dialling before the modem is in use
    t.setUseModem(1);
    QVERIFY(t.modemCommand("ATZ\r\n"));
    QVERIFY(t.dial(number.constData()));
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver.count([](const Notice& n) { return n.message == KNL_MSG_MODEM; }) == 1,
                             Timeout);
    const Notice modem = m_receiver.matching([](const Notice& n) { return n.message == KNL_MSG_MODEM; }).first();
    QCOMPARE(int(modem.wParam), state);
    QVERIFY(modem.record.isEmpty());
}

void tst_BusCore::modemCancelAndReach()
{
    openKernel();
    t.setUseModem(1);
    // While the modem line is used but not connected, the bus behind it does not answer.
    startJob(512, 34);
    QVERIFY(t.dial("0049 89 123456789"));
    t.cancelDial();
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver.any([](const Notice& n) { return n.message == KNL_MSG_MODEM; }), Timeout);
    QCOMPARE(int(m_receiver.matching([](const Notice& n) { return n.message == KNL_MSG_MODEM; }).first().wParam), 0);
    QVERIFY(m_receiver.bus(34, 512, 497).isEmpty());

    QVERIFY(t.dial("0049 89 123456789"));
    QTRY_VERIFY_WITH_TIMEOUT(
        m_receiver.any([](const Notice& n) { return n.message == KNL_MSG_MODEM && n.wParam == 1; }), Timeout);
    startJob(512, 34);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(34, 512, 497).isEmpty(), Timeout);
    // Hang-up drops the line without a state of the kernel's own; the bus is out of reach again.
    t.hangup();
    m_receiver.clear();
    startJob(272, 34);
    t.setUseModem(0);
    startJob(512, 34);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(34, 512, 497).isEmpty(), Timeout);
    QVERIFY(m_receiver.bus(34, 272, 497).isEmpty());
    QCOMPARE(m_receiver.count([](const Notice& n) { return n.message == KNL_MSG_MODEM; }), 0);
}

void tst_BusCore::rawBlocksAndModules()
{
    openKernel();
    const QByteArray block = QByteArray::fromHex("0102030405");
    const auto* data = reinterpret_cast<const uint8_t*>(block.constData());
    QVERIFY(t.putBlockRaw(data, int(block.size()))); // notify-raw off: not reported
    t.setNotifyRaw(1);
    QVERIFY(t.putBlockRaw(data, int(block.size())));
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver.count([](const Notice& n) { return n.message == KNL_MSG_RAWBLOCK; }) == 1,
                             Timeout);
    QCOMPARE(m_receiver.matching([](const Notice& n) { return n.message == KNL_MSG_RAWBLOCK; }).first().record, block);

    // Module messages reach the registered target: a debug key answers with module 140 text,
    // a destination call with module 369, a special mode with module 338.
    Receiver modules;
    const quint16 ids[3] = {140, 338, 369};
    QVERIFY(t.registerModule(&modules, ids, 3));
    sendMessage(512, message(141, QByteArray::fromHex("0173"), 39));
    sendMessage(272, message(368, QByteArray::fromHex("01000500000000"), 15));
    sendMessage(512, message(339, QByteArray::fromHex("060100"), 17));
    QTRY_VERIFY_WITH_TIMEOUT(modules.count([](const Notice& n) { return n.message == KNL_MSG_MODULE; }) >= 3, Timeout);
    const QList<Notice> text = modules.matching([](const Notice& n) { return le16(n.record, 4) == 140; });
    QVERIFY(!text.isEmpty());
    QCOMPARE(le32(text.first().record, 0), 512u);
    QCOMPARE(text.first().b(10), quint8(0));
    QCOMPARE(text.first().record.mid(16, text.first().b(11)).left(5), QByteArray("\nFLR="));
    const QList<Notice> dest = modules.matching([](const Notice& n) { return le16(n.record, 4) == 369; });
    QVERIFY(!dest.isEmpty());
    QVERIFY(dest.first().b(15) < 4); // one of the lifts A..D
    QCOMPARE(dest.first().b(16), quint8(0));
    const QList<Notice> special = modules.matching([](const Notice& n) { return le16(n.record, 4) == 338; });
    QVERIFY(!special.isEmpty());
    QCOMPARE(special.first().b(10), quint8(6)); // loading mode
    // No module message went to the bus target.
    QCOMPARE(m_receiver.count([](const Notice& n) { return n.message == KNL_MSG_MODULE; }), 0);
    t.close();
    m_open = false;
}

// ---------------------------------------------------------------- journal

void tst_BusCore::journalLines()
{
    openKernel();
    const QByteArray payload = u16s({4099, 1, 2});
    startJob(512, 12, 0, payload);
    const QByteArray call = message(322, QByteArray::fromHex("4538"), 8);
    sendMessage(512, call);
    t.setUseModem(1);
    t.dial("0,0049 89\t1m");
    t.modemCommand("ATZ\r\n");
    const quint16 ids[3] = {140, 338, 369};
    t.registerModule(&m_receiver, ids, 3);
    t.xferInProgress();
    t.close();
    m_open = false;

    QFile f(m_dir->path() + QStringLiteral("/journal.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    const QByteArray window = QByteArray::number(quintptr(static_cast<KnlNotifyTarget*>(&m_receiver)));
    const QList<QByteArray> expected = {
        "knl_OpenKernel reserved=0 window=" + window + " comPort=1",
        "knl_SetTmpFilePath folder=" + QFile::encodeName(tmpFolder()),
        "knl_StartZarnJob reserved=0 lli=512 jobNumber=12 mode=0 payload=031001000200 payloadLength=6",
        "knl_SendZarnMessage lli=512 mode=0 buffer=420100000000" + QByteArray("4538") + " length=8",
        "knl_SetUseModem on=1",
        "knl_ModemDial number=0,0049 89\\x091m",
        "knl_SendModemCommandDirect text=ATZ\\r\\n",
        "knl_RegisterZarnModule window=" + window + " moduleIds=8C0052017101 count=3",
        "knl_GetFileXferInProgress",
        "knl_CloseKernel",
        "",
    };
    QCOMPARE(lines, expected);
}

void tst_BusCore::callsFromInsideReports()
{
    openKernel();
    // The answer to a probe starts the next job from inside the report: the kernel must not
    // hold its lock while it reports, or this would never come back.
    m_receiver.hook = [this](const Notice& n) {
        if (n.isBus(34, 272, 497)) {
            t.job(0, 272, 36, 2, nullptr, 0);
            t.xferInProgress();
        }
        if (n.isBus(36, 272, 312))
            t.close(); // closed from inside a report
    };
    startJob(272, 34);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(36, 272, 312).isEmpty(), Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(t.job(0, 512, 34, 0, nullptr, 0) == 0, Timeout);
    m_receiver.hook = nullptr;
    m_open = false;
    // The kernel opens again on the same campus.
    m_receiver.clear();
    QVERIFY(t.open(0, &m_receiver, 1));
    m_open = true;
    startJob(512, 34);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(34, 512, 497).isEmpty(), Timeout);
}

void tst_BusCore::recording()
{
    openKernel();
    // REC START with all filters: "Detail" + "Drive Curve" + "Statistic".
    const QByteArray start = u16s({306, 0, 0}) + QByteArray::fromHex("0101") + u16s({0xE2FF});
    startJob(512, 91, 0, start);
    startJob(512, 101);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(101, 512, 308).isEmpty(), Timeout);
    Notice status = m_receiver.bus(101, 512, 308).first();
    QCOMPARE(int(status.b(14)), 1);
    QCOMPARE(le16(status.record, 18), quint16(0xE2FF));
    // A trip fills the ring.
    startJob(512, 30);
    sendMessage(512, message(322, QByteArray::fromHex("4338"), 8));
    QTRY_VERIFY_WITH_TIMEOUT(
        m_receiver.any([](const Notice& n) { return n.isBus(30, 512, 212) && n.b(14) == 0x43 && n.b(15) == 0x01; }),
        Timeout);
    startJob(512, 91, 0, u16s({306, 0, 0}) + QByteArray::fromHex("03000000"));
    m_receiver.clear();
    startJob(512, 101);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(101, 512, 308).isEmpty(), Timeout);
    status = m_receiver.bus(101, 512, 308).first();
    QCOMPARE(int(status.b(14)), 2);

    startJob(512, 12, 0, u16s({4098, 0, 0}));
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(12, 512, 11).isEmpty(), Timeout);
    QCOMPARE(m_receiver.bus(12, 512, 11).first().result(), 0u);
    QFile f(tmpFolder() + QStringLiteral("custom.dat"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray rec = f.readAll();
    QCOMPARE(le16(rec, 2), quint16(0xA501));
    QCOMPARE(le16(rec, 12), quint16(0x1002));
    QCOMPARE(int(le32(rec, 4)), int(rec.size()));
    const quint32 used = le32(rec, 24 + 8);
    QCOMPARE(quint8(rec.at(24 + 12)), quint8(0)); // not wrapped
    QVERIFY(used > 0);
    // Walked from the end, the length bytes lead exactly to the start of the ring, and the kinds
    // are those a controller writes: filter setting first, drive curve and door records, user stop last.
    const QByteArray ring = rec.mid(71, int(used));
    QList<int> kinds;
    QSet<int> statistics; // sub-kinds of the statistic records, controller bits masked off
    int end = int(ring.size()) - 1;
    while (end >= 0) {
        const int length = quint8(ring.at(end));
        QVERIFY(length >= 6 && length <= 30);
        const int first = end - length + 1;
        kinds.prepend(quint8(ring.at(first)));
        if (kinds.first() == 20) {
            QCOMPARE(length, 9);
            QCOMPARE(quint8(ring.at(first + 5)) & 7, 512 & 7);
            statistics.insert(quint8(ring.at(first + 5)) & 0xF0);
        }
        end -= length;
    }
    QCOMPARE(end, -1);
    QCOMPARE(kinds.first(), 18);
    QCOMPARE(kinds.last(), 13);
    QVERIFY(kinds.contains(31));
    QVERIFY(kinds.contains(6));
    // The car call (STATS-IDR), the trip's floor changes (STATS-CAR) and the doors (STATS-DOOR).
    QCOMPARE(statistics, (QSet<int>{0x20, 0x40, 0x50}));
}

void tst_BusCore::udpCopies()
{
    QUdpSocket get;
    QUdpSocket put;
    QVERIFY(get.bind(QHostAddress::LocalHost, 0));
    QVERIFY(put.bind(QHostAddress::LocalHost, 0));
    openKernel({}, "[UDP_LOG]\r\nENABLED=1\r\nPORT_GET=" + QByteArray::number(get.localPort()) +
                       "\r\nPORT_PUT=" + QByteArray::number(put.localPort()) + "\r\n");
    const QByteArray call = message(322, QByteArray::fromHex("4338"), 8);
    sendMessage(512, call);
    startJob(512, 34);
    QTRY_VERIFY_WITH_TIMEOUT(put.hasPendingDatagrams(), Timeout);
    QCOMPARE(put.receiveDatagram().data(), call);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver.bus(34, 512, 497).isEmpty(), Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(get.hasPendingDatagrams(), Timeout);
    QCOMPARE(get.receiveDatagram().data(), m_receiver.bus(34, 512, 497).first().record);
}

QTEST_GUILESS_MAIN(tst_BusCore)
#include "tst_BusCore.moc"
