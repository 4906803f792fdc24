/*
 * Tests the evacuation control against a simulated campus. The control's messages go to a fake bus
 * kernel, and the campus reads them back, decodes them and moves its lifts. The campus then
 * reports each lift through the node the control looks up on its next tick. Each tick runs the
 * control's timer step, lets the campus answer and move, then advances an injected millisecond
 * clock by one second, so no real time is involved. Assertions read the control's log lines in
 * order, the campus events in sending order, the counters fed by the control's callbacks, and the
 * settings parsed from the file. init resets all shared state before every test and cleanup prints
 * both logs when a test fails.
 */
#include <QtTest>

#include <map>
#include <memory>

#include "FakeBusKernel.h"
#include "server/campus/CampusNode.h"
#include "server/evacuation/TEvacControl.h"

using namespace server;

namespace {

// A small campus whose lifts answer the evacuation messages as controllers
// do: standby, drive to the floor, stand there evacuated, drive blocking.
class EvacCampus
{
public:
    // Simulated state for one lift, keyed by lli in lifts; receive changes it from messages, and
    // advance moves it on by one second and copies it onto the lift's node.
    struct Lift
    {
        // When set, the lift takes an evacuation command but never moves or reports arriving, so
        // the control's drive timeout and repeat handling gets exercised.
        bool neverDrives = false;
        bool wantsTrip = false; // one trip wanted once back in service
        int evac = 0;           // brief evacuation code: 0 none, 2 standby, 1 running, 4 evacuated
        // Floor the lift is driving to, in the node's own numbering: receive subtracts the node's
        // GroupOffset from the floor carried in the message.
        int target = -1;
        // Seconds of driving left; a drive is set to 2 and ends on the advance that counts it down
        // to 0, so reaching a different floor takes three advances.
        int driveTicks = 0;
        // Set and cleared by block messages; a blocked lift does not start its trip, but a trip
        // already under way still finishes.
        bool blocked = false;
        // Set once the return-to-service trip has ended; from then on the lift never drives again.
        bool tripDone = false;
        bool evacuated = false; // has stood at its evacuation floor
        bool dead = false;      // answers nothing
    };

    // Nodes handed to the control through findNode; erasing or replacing an entry makes a lift
    // vanish from the campus or gives it a new node address.
    std::map<int, std::unique_ptr<CampusNode>> nodes;
    std::map<int, Lift> lifts;
    // "evac <lli>", "standby <lli>", "off <lli>", "block <lli> <0|1>", "floor <lli> <b12>" in sending order
    QStringList events;
    // Highest number of lifts seen driving trips in one advance over the whole run, compared with
    // the drive-blocking limit.
    int maxDrivers = 0;

    // A second add for the same lli replaces the node and resets the simulated lift state.
    void add(int lli, int floor = 0, int groupOffset = 0)
    {
        auto node = std::make_unique<CampusNode>();
        node->Kind = CampusNode::SingleLift;
        node->Lli = lli;
        node->Floor = floor;
        node->GroupOffset = groupOffset;
        node->BriefBit16_5 = true; // standing in level
        nodes[lli] = std::move(node);
        lifts[lli] = Lift();
    }
    // Returns null for an unknown lli, which is how the control sees a lift missing from the
    // campus.
    CampusNode* node(int lli) const
    {
        auto it = nodes.find(lli);
        return it == nodes.end() ? nullptr : it->second.get();
    }

    // Works off the messages the kernel got since the last call.
    void receive(FakeBusKernel& kernel, qsizetype& seen)
    {
        // seen is the index of the first unanswered kernel call and ends at calls.size(), so each
        // message is answered once; a caller that clears calls must set it back to 0.
        for (; seen < kernel.calls.size(); ++seen) {
            // Each call is text: the call name, the target number, a second number, then the
            // message bytes as hex; only the target and the bytes are read here.
            const QStringList parts = kernel.calls.at(seen).split(QLatin1Char(' '));
            if (parts.value(0) != QLatin1String("sendZarnMessage"))
                continue;
            const QByteArray b = QByteArray::fromHex(parts.value(3).toLatin1());
            // Only 18-byte messages whose first two bytes, read low byte first, add up to 337 are
            // handled; anything else on the bus is skipped.
            if (b.size() != 18 || quint8(b[0]) + 256 * quint8(b[1]) != 337)
                continue;
            int controller = 0;
            // Byte 6 carries one bit per controller and the loop finds the set bit, so 0x04 gives
            // controller 2; with no single low bit set it stops at 8.
            while (controller < 8 && quint8(b[6]) != (1 << controller))
                ++controller;
            // The target's high byte supplies the KOB part and the bit index the lift: a target of
            // 514 with bit 2 set gives (514 & 0xFF00) | 2 = 514.
            const int lli = (parts.value(1).toInt() & 0xFF00) | controller;
            CampusNode* n = node(lli);
            // Events are recorded even for absent or dead lifts, but only a live simulated lift
            // changes its state.
            Lift* lift = lifts.count(lli) && !lifts[lli].dead ? &lifts[lli] : nullptr;
            // Byte 7 selects the message kind; 19 is handled as a drive block, where byte 8 equal
            // to 1 blocks and any other value releases.
            if (b[7] == 19) {
                events << QStringLiteral("block %1 %2").arg(lli).arg(int(b[8]));
                if (lift)
                    lift->blocked = b[8] == 1;
                continue;
            }
            // Every other kind except 9, the evacuation command, is ignored.
            if (b[7] != 9)
                continue;
            // Byte 8 of 0 switches evacuation off; the lift drops to evac 0, from where advance
            // may start its trip.
            if (b[8] == 0) {
                events << QStringLiteral("off %1").arg(lli);
                if (lift)
                    lift->evac = 0;
            } else if (b[9] == 1) {
                events << QStringLiteral("standby %1").arg(lli);
                // Byte 9 of 1 asks for standby; a lift that is still driving keeps its current
                // code, so standby never cuts a drive short.
                if (lift && lift->driveTicks == 0)
                    lift->evac = 2;
            } else {
                // Anything else is an evacuation to the floor in byte 12, recorded as two events
                // so tests can check which floor was sent.
                events << QStringLiteral("evac %1").arg(lli) << QStringLiteral("floor %1 %2").arg(lli).arg(int(b[12]));
                if (lift) {
                    lift->evac = 1;
                    // The message floor includes the group offset: with Floor 6 and GroupOffset 2,
                    // a message for floor 8 gives target 6, the floor the lift already stands on.
                    lift->target = b[12] - (n ? n->GroupOffset : 0);
                }
            }
        }
    }

    // One second of the campus.
    void advance()
    {
        // Counts only lifts driving a return-to-service trip in this second; evacuation drives are
        // not counted.
        int drivers = 0;
        for (auto& [lli, lift] : lifts) {
            CampusNode* n = node(lli);
            // Dead lifts and lifts without a node are frozen, and their nodes keep whatever values
            // they last had.
            if (!n || lift.dead)
                continue;
            // A lift sent to evacuate reaches evac 4 at once if it is already on its target floor,
            // otherwise when its two drive ticks have run out.
            if (lift.evac == 1 && !lift.neverDrives) {
                if (lift.driveTicks == 0 && n->Floor == lift.target) {
                    lift.evac = 4;
                } else if (lift.driveTicks == 0) {
                    lift.driveTicks = 2;
                } else if (--lift.driveTicks == 0) {
                    n->Floor = lift.target;
                    lift.evac = 4;
                }
            } else if (lift.evac == 0 && lift.evacuated && lift.wantsTrip && !lift.tripDone) {
                // back in service: one trip, when allowed to drive
                if (lift.driveTicks > 0) {
                    // A trip takes two ticks like a drive; the block is only checked before the
                    // trip starts.
                    if (--lift.driveTicks == 0)
                        lift.tripDone = true;
                } else if (!lift.blocked) {
                    lift.driveTicks = 2;
                }
            }
            // evacuated latches, so a lift switched off after standing evacuated still counts as
            // having been there, which is what allows its trip.
            lift.evacuated = lift.evacuated || lift.evac == 4;
            // From here on the simulated state is published on the node, which is all the control
            // ever reads of the lift.
            const bool driving = lift.driveTicks > 0;
            drivers += driving && lift.evac == 0 ? 1 : 0;
            n->BriefDriveFlag = driving;
            // A lift is reported in level exactly when it is not driving, which overwrites any
            // value a test set on the node before this advance.
            n->BriefBit16_5 = !driving;
            n->BriefEvac = lift.evac;
            // Status is 15 while any evacuation code is set and 0 otherwise.
            n->Status = lift.evac != 0 ? 15 : 0;
            // Raised while the lift, back in service, still wants its trip, i.e. exactly when it
            // would drive if it were not blocked.
            n->BriefBit18_7 = lift.evac == 0 && lift.evacuated && lift.wantsTrip && !lift.tripDone;
        }
        maxDrivers = qMax(maxDrivers, drivers);
    }

    // firstIndex gives -1 and count gives 0 for an event that never happened; scenarios compares
    // against that -1.
    int firstIndex(const QString& event) const { return int(events.indexOf(event)); }
    int count(const QString& event) const { return int(events.count(event)); }
};

// Root attributes go into the EVACUATION tag and the group fragments are placed between its tags,
// one per line.
QString evacXml(const QString& root, const QStringList& groups)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<EVACUATION %1>\n%2\n</EVACUATION>\n")
        .arg(root, groups.join(QLatin1Char('\n')));
}

// "<GROUP attrs>" + one LIFT per entry "kob:vkt[:attrs]"
QString groupXml(const QString& attributes, const QStringList& lifts)
{
    // An entry without ":attrs" leaves the LIFT with only KOB and VKT.
    QString text = QStringLiteral("  <GROUP %1>\n").arg(attributes);
    for (const QString& lift : lifts) {
        const QStringList p = lift.split(QLatin1Char(':'));
        text += QStringLiteral("    <LIFT KOB=\"%1\" VKT=\"%2\" %3/>\n").arg(p.value(0), p.value(1), p.value(2));
    }
    return text + QStringLiteral("  </GROUP>");
}

} // namespace

// Evacuation control against a small campus that answers like controllers,
// on an injected clock; ticks are driven by the test.
class tst_TEvacControl : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void scenarios_data();
    void scenarios();
    void readsTheFile();
    void unloadedControlOnlyReports();
    void messageBytes_data();
    void messageBytes();
    void unknownGroupNames();
    void sequenceOfGroups_data();
    void sequenceOfGroups();
    void groupStopClearsComplete();
    void freeingReleasesDriveBlocks();
    void campusClearedDuringEvacuation();
    void standbyOpenDoors();

private:
    // Writes the text as the evacuation file and builds a control on it, wired to this test's
    // kernel, campus, clock and log.
    std::unique_ptr<TEvacControl> makeControl(const QString& xml);
    // Runs count seconds of control and campus together.
    void tick(int count = 1);
    // ticks until the predicate holds, at most limit ticks
    bool tickUntil(const std::function<bool()>& done, int limit = 200);
    // True if any log line contains part, wherever that line stands.
    bool logged(const QString& part) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeBusKernel> m_kernel;
    EvacCampus m_campus;
    // Index of the next kernel call the campus has not answered yet.
    qsizetype m_seen = 0;
    // Milliseconds returned by the injected clock; tick adds 1000 after each step.
    qint64 m_now = 100000;
    QStringList m_log;
    // Counters incremented by the control's start, stop and complete callbacks.
    int m_started = 0;
    int m_stopped = 0;
    int m_complete = 0;
    // Declared last, so it is destroyed before the kernel it sends through.
    std::unique_ptr<TEvacControl> m_control;
};

void tst_TEvacControl::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_kernel = std::make_unique<FakeBusKernel>();
    // Fresh campus with no lifts, nodes or events from the previous test.
    m_campus = EvacCampus();
    m_seen = 0;
    m_now = 100000;
    m_log.clear();
    m_started = m_stopped = m_complete = 0;
}

void tst_TEvacControl::cleanup()
{
    // On failure, prints the log and the campus events so the failing sequence can be followed.
    if (QTest::currentTestFailed())
        qWarning().noquote() << "evacuation log:\n"
                             << m_log.join(QLatin1Char('\n')) << "\ncampus events:\n"
                             << m_campus.events.join(QLatin1Char('\n'));
    // The control goes first because its destruction may still send messages through the kernel,
    // as freeingReleasesDriveBlocks shows.
    m_control.reset();
    m_kernel.reset();
}

std::unique_ptr<TEvacControl> tst_TEvacControl::makeControl(const QString& xml)
{
    // Every call uses the same path and truncates it, so a second makeControl in one test replaces
    // the file the first control read.
    const QString path = m_dir->filePath(QStringLiteral("Evacuation.xml"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Written as Latin-1, matching the encoding the XML declarations in these tests name.
    file.write(xml.toLatin1());
    file.close();
    EvacEnvironment env;
    env.kernel = m_kernel.get();
    // findNode looks up the campus map at call time, so nodes replaced during a run are what the
    // control sees.
    env.findNode = [this](int lli) -> const CampusNode* { return m_campus.node(lli); };
    env.clock = [this] { return m_now; };
    env.log = [this](const QString& text) { m_log << text; };
    // The three callbacks count stops, completions and starts, in this argument order.
    return std::make_unique<TEvacControl>(
        path, [this] { ++m_stopped; }, [this] { ++m_complete; }, [this] { ++m_started; }, env);
}

void tst_TEvacControl::tick(int count)
{
    for (int i = 0; i < count; ++i) {
        // Within one second the control acts on the node state from the last advance, then the
        // campus answers and moves, then time passes; a reply to a command therefore reaches the
        // control on the next tick.
        m_control->TimerTick();
        m_campus.receive(*m_kernel, m_seen);
        m_campus.advance();
        m_now += 1000;
    }
}

bool tst_TEvacControl::tickUntil(const std::function<bool()>& done, int limit)
{
    // done is checked before each tick, so a predicate that already holds costs no tick; the
    // result tells whether it came true within limit ticks.
    for (int i = 0; i < limit && !done(); ++i)
        tick();
    return done();
}

bool tst_TEvacControl::logged(const QString& part) const
{
    return std::any_of(m_log.cbegin(), m_log.cend(), [&](const QString& line) { return line.contains(part); });
}

void tst_TEvacControl::scenarios_data()
{
    QTest::addColumn<QString>("group");     // attributes of the one GROUP
    QTest::addColumn<QStringList>("lifts"); // "kob:vkt[:attrs]"
    QTest::addColumn<QString>("behaviour"); // per lift: lli=flags (empty, nodrive, absent, dead, trip)
    QTest::addColumn<bool>("emergencyPower");
    QTest::addColumn<QList<int>>("order");   // lifts in the order they were first sent to their floor
    QTest::addColumn<bool>("together");      // every lift commanded in the same tick
    QTest::addColumn<QStringList>("logs");   // texts that must appear in the log, in this order
    QTest::addColumn<QStringList>("absent"); // texts that must not appear
    QTest::addColumn<int>("maxDrivers");     // -1: not looked at

    // Three lifts of KOB 1; scenarios turns the VKT letters A, B and C into lli 256, 257 and 258.
    const QStringList three{QStringLiteral("1:A"), QStringLiteral("1:B"), QStringLiteral("1:C")};
    // A TOGETHER group sends all three lifts at once and never sends a standby.
    QTest::newRow("together") << "NAME=\"North\" STARTMODE=\"TOGETHER\"" << three << "" << false
                              << QList<int>{256, 257, 258} << true
                              << QStringList{"Evacuation [North] : now starting evacuation alltogether ...",
                                             "Evacuation complete, now waiting 5 cycles to enforce solid state",
                                             "Evacuation complete", "Evacuation Finished"}
                              << QStringList{"standby"} << -1;
    // A padded lower-case start mode still reads as sequence: lifts go one at a time and each
    // start logs its attempt.
    QTest::newRow("sequence") << "NAME=\"North\" STARTMODE=\" sequence \"" << three << "" << false
                              << QList<int>{256, 257, 258} << false
                              << QStringList{"-> attempt 1/4",
                                             "now starting evacuation for 3 lifts",
                                             "now starting evacuation KOB:1 VKT:A [1. attempt]",
                                             "now starting evacuation KOB:1 VKT:B [1. attempt]",
                                             "now starting evacuation KOB:1 VKT:C [1. attempt]",
                                             "Evacuation Finished"}
                              << QStringList{"alltogether"} << -1;
    // Without emergency power this mode evacuates together, and the unnamed group gets the default
    // name Evac-Group-1.
    QTest::newRow("sequence if no power, normal power")
        << "STARTMODE=\"SEQUENCE_IF_NOPOWER\"" << three << "" << false << QList<int>{256, 257, 258} << true
        << QStringList{"Evacuation [Evac-Group-1] : now starting evacuation alltogether ..."} << QStringList{} << -1;
    QTest::newRow("sequence if no power, emergency power")
        << "STARTMODE=\"SEQUENCE_IF_NOPOWER\"" << three << "" << true << QList<int>{256, 257, 258} << false
        << QStringList{"now starting evacuation for 3 lifts"} << QStringList{"alltogether"} << -1;
    // With EMPTY_LAST, the car with its load flag set (256) is moved to the end of the sequence
    // and logged as deferred.
    QTest::newRow("empty car last") << "STARTMODE=\"SEQUENCE\" EMPTY_LAST=\"1\"" << three << "256=empty" << false
                                    << QList<int>{257, 258, 256} << false
                                    << QStringList{"now starting evacuation KOB:1 VKT:B [1. attempt]",
                                                   "now starting evacuation KOB:1 VKT:A [1. attempt, deferred]"}
                                    << QStringList{} << -1;
    QTest::newRow("empty car not last without the option")
        << "STARTMODE=\"SEQUENCE\"" << three << "256=empty" << false << QList<int>{256, 257, 258} << false
        << QStringList{} << QStringList{"deferred"} << -1;
    // A lift that never arrives is sent again after drive timeouts (TO_DRIVE 2000) up to RP_DRIVE
    // attempts, then ignored while the sequence moves on to the next lift.
    QTest::newRow("lift that never drives")
        << "STARTMODE=\"SEQUENCE\" TO_DRIVE=\"2000\" RP_DRIVE=\"3\"" << three << "257=nodrive" << false
        << QList<int>{256, 257, 258} << false
        << QStringList{"Drive-Timeout, now starting evacuation KOB:1 VKT:B again [attempt 2/3]",
                       "Drive-Timeout, now starting evacuation KOB:1 VKT:B again [attempt 3/3]",
                       "Drive-Timeout all 3 attempts, KOB:1 VKT:B is ignored now",
                       "now starting evacuation KOB:1 VKT:C [1. attempt]"}
        << QStringList{"attempt 4/3"} << -1;
    QTest::newRow("together, lift that never drives")
        << "TO_DRIVE=\"2000\" RP_DRIVE=\"2\"" << three << "257=nodrive" << false << QList<int>{256, 257, 258} << true
        << QStringList{"Drive-Timeout, now starting evacuation KOB:1 VKT:B again [attempt 2/2]",
                       "Drive-Timeout all 2 attempts, KOB:1 VKT:B is ignored now", "Evacuation Finished"}
        << QStringList{} << -1;
    // A lift without a node is reported, ignored for all three listed reasons and left out of the
    // lift count.
    QTest::newRow("lift missing from the campus")
        << "STARTMODE=\"SEQUENCE\"" << three << "257=absent" << false << QList<int>{256, 258} << false
        << QStringList{"KOB:1 VKT:B is not in Campus, please check if the lift was missed in ZarnServer-Campusscan...",
                       "KOB:1 VKT:B is ignored. reasons=[ NOT in CAMPUS  no-evacstandby  not-alive ]",
                       "now starting evacuation for 2 lifts"}
        << QStringList{} << -1;
    // A dead lift answers nothing while its node shows AliveSeconds 30; it is ignored without any
    // standby timeout being logged.
    QTest::newRow("dead lift") << "STARTMODE=\"SEQUENCE\" TO_SETSTANDBY=\"3000\" RP_SETSTANDBY=\"2\"" << three
                               << "258=dead" << false << QList<int>{256, 257} << false
                               << QStringList{"KOB:1 VKT:C is ignored. reasons=[ no-evacstandby  not-alive ]"}
                               << QStringList{"Standby-Timeout"} << -1;
    // Every lift returns to service wanting one trip; with one driver allowed, permissions go out
    // one at a time, no more than one lift ever drives, and the log never contains Evacuation
    // Finished.
    QTest::newRow("drive blocking with a driver limit")
        << "AFS_MODE=\"YES\" AFS_MAXDRIVER=\"1\""
        << QStringList{"1:A:MODE_AFTER=\"NORMAL\"", "1:B:MODE_AFTER=\"NORMAL\"", "1:C:MODE_AFTER=\"NORMAL\""}
        << "256=trip,257=trip,258=trip" << false << QList<int>{256, 257, 258} << true
        << QStringList{"now enter Drive-blocking-mode (AFS) for 3 lifts. simultaneous drivers=1",
                       "Granted Drive-Permission KOB:1 VKT:A  (drivers: 1/1)",
                       "Revoked Drive-Permission KOB:1 VKT:A  (drivers: 0/1)",
                       "Granted Drive-Permission KOB:1 VKT:B  (drivers: 1/1)",
                       "Granted Drive-Permission KOB:1 VKT:C  (drivers: 1/1)"}
        << QStringList{"Evacuation Finished", "drivers: 2/1"} << 1;
    QTest::newRow("drive blocking with two drivers")
        << "AFS_MODE=\"YES\" AFS_MAXDRIVER=\"2\""
        << QStringList{"1:A:MODE_AFTER=\"NORMAL\"", "1:B:MODE_AFTER=\"NORMAL\"", "1:C:MODE_AFTER=\"NORMAL\""}
        << "256=trip,257=trip,258=trip" << false << QList<int>{256, 257, 258} << true
        << QStringList{"Granted Drive-Permission KOB:1 VKT:B  (drivers: 2/2)"} << QStringList{} << 2;
    // AFS only without power: under normal power nothing is blocked, and both trips may drive at
    // once.
    QTest::newRow("drive blocking only without power")
        << "AFS_MODE=\"AFS_IF_NOPOWER\"" << QStringList{"1:A:MODE_AFTER=\"NORMAL\"", "1:B:MODE_AFTER=\"NORMAL\""}
        << "256=trip,257=trip" << false << QList<int>{256, 257} << true << QStringList{"Evacuation Finished"}
        << QStringList{"Drive-blocking"} << 2;
    // An AFS_MODE value the control does not know means no drive blocking.
    QTest::newRow("other AFS text means none")
        << "AFS_MODE=\"MAYBE\"" << QStringList{"1:A:MODE_AFTER=\"NORMAL\""} << "256=trip" << false << QList<int>{256}
        << true << QStringList{"Evacuation Finished"} << QStringList{"Drive-blocking"} << -1;
    // Zero allowed drivers also means no drive blocking.
    QTest::newRow("no drivers means no blocking")
        << "AFS_MODE=\"YES\" AFS_MAXDRIVER=\"0\"" << QStringList{"1:A:MODE_AFTER=\"NORMAL\""} << "256=trip" << false
        << QList<int>{256} << true << QStringList{"Evacuation Finished"} << QStringList{"Drive-blocking"} << -1;
    // With one completion cycle the wait is logged as 1 cycle; the absent text ends in a newline,
    // so it matches only a log line ending in exactly "Evacuation complete".
    QTest::newRow("one completion cycle")
        << "RP_COMPLETECYCLES=\"1\"" << three << "" << false << QList<int>{256, 257, 258} << true
        << QStringList{"Evacuation complete, now waiting 1 cycles to enforce solid state", "Evacuation Finished"}
        << QStringList{"] : Evacuation complete\n"} << -1;
}

void tst_TEvacControl::scenarios()
{
    QFETCH(QString, group);
    QFETCH(QStringList, lifts);
    QFETCH(QString, behaviour);
    QFETCH(bool, emergencyPower);
    QFETCH(QList<int>, order);
    QFETCH(bool, together);
    QFETCH(QStringList, logs);
    QFETCH(QStringList, absent);
    QFETCH(int, maxDrivers);

    for (const QString& lift : lifts) {
        const QStringList p = lift.split(QLatin1Char(':'));
        // Every lift starts at floor 5, with lli KOB * 256 plus the VKT letter's distance from
        // 'A'.
        m_campus.add(p[0].toInt() * 256 + (p[1].at(0).unicode() - 'A'), 5);
    }
    // behaviour such as "256=trip,257=nodrive" becomes lli to flag; a lift named twice keeps the
    // last flag given.
    QMap<int, QString> flags;
    for (const QString& entry : behaviour.split(QLatin1Char(','), Qt::SkipEmptyParts))
        flags[entry.section(QLatin1Char('='), 0, 0).toInt()] = entry.section(QLatin1Char('='), 1);
    for (auto it = flags.cbegin(); it != flags.cend(); ++it) {
        if (it.value() == QLatin1String("absent")) {
            // Erasing both node and lift makes findNode return null and keeps the campus from
            // answering for that lift.
            m_campus.nodes.erase(it.key());
            m_campus.lifts.erase(it.key());
        } else if (it.value() == QLatin1String("empty")) {
            m_campus.node(it.key())->BriefLoadFlag = true;
        } else if (it.value() == QLatin1String("nodrive")) {
            m_campus.lifts[it.key()].neverDrives = true;
        } else if (it.value() == QLatin1String("dead")) {
            // The node claims AliveSeconds 30 while the simulated lift neither answers nor updates
            // the node.
            m_campus.node(it.key())->AliveSeconds = 30;
            m_campus.lifts[it.key()].dead = true;
        } else if (it.value() == QLatin1String("trip")) {
            m_campus.lifts[it.key()].wantsTrip = true;
        }
    }
    // One advance before the control exists publishes the starting lift state on every node.
    m_campus.advance();

    m_control = makeControl(evacXml(QStringLiteral("COMPLETE_IO=\"3\""), {groupXml(group, lifts)}));
    QVERIFY(m_control->Loaded());
    m_control->StartAll(emergencyPower);
    QCOMPARE(m_started, 1);
    // While running, the control ticks once per second.
    QCOMPARE(m_control->Timer()->interval(), 1000);
    QVERIFY(m_control->Timer()->isActive());

    QVERIFY(tickUntil([&] { return m_complete > 0; }));
    QCOMPARE(m_complete, 1);
    // let the drive blocking hand out its permissions
    tickUntil([&] {
        return std::all_of(m_campus.lifts.cbegin(), m_campus.lifts.cend(),
                           [](const auto& l) { return !l.second.wantsTrip || l.second.tripDone; });
    });
    // Three more ticks show that completion is reported only once.
    tick(3);
    QCOMPARE(m_complete, 1);

    QList<int> sent;
    // Order of the first evacuation command per lift, ignoring commands sent again for retries.
    for (const QString& event : std::as_const(m_campus.events)) {
        if (event.startsWith(QLatin1String("evac "))) {
            const int lli = event.mid(5).toInt();
            if (!sent.contains(lli))
                sent << lli;
        }
    }
    QCOMPARE(sent, order);
    // Each lift that can drive must end evacuated, or back in service if it wanted a trip.
    for (int lli : order) {
        if (m_campus.lifts.count(lli) && !m_campus.lifts[lli].neverDrives && !flags.value(lli).contains("dead"))
            QVERIFY2(m_campus.lifts[lli].evac == 4 || m_campus.lifts[lli].wantsTrip, qPrintable(QString::number(lli)));
    }
    // A negative index for the first lift's off means it was never switched off, which also
    // passes.
    if (together) {
        // every lift was commanded before any of them reported back
        QVERIFY(m_campus.firstIndex(QStringLiteral("evac %1").arg(order.last())) <
                    m_campus.firstIndex(QStringLiteral("off %1").arg(order.first())) ||
                m_campus.firstIndex(QStringLiteral("off %1").arg(order.first())) < 0);
        QVERIFY(logged(QStringLiteral("alltogether")));
    } else {
        // one after the other: the next lift only once the one before stands at its floor
        QVERIFY(logged(QStringLiteral("evacuation-standby")));
    }

    // Each expected text is searched from the line where the previous one matched, not after it,
    // so two texts may match the same line.
    int from = 0;
    for (const QString& text : logs) {
        int found = -1;
        for (int i = from; i < m_log.size(); ++i) {
            if (m_log[i].contains(text)) {
                found = i;
                break;
            }
        }
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("missing or out of order: ") + text));
        from = found;
    }
    // A newline after every line lets absent texts anchor on a line end.
    const QString joined = m_log.join(QLatin1Char('\n')) + QLatin1Char('\n');
    for (const QString& text : absent)
        QVERIFY2(!joined.contains(text), qPrintable(QStringLiteral("unexpected: ") + text));
    // -1 in the row skips this check.
    if (maxDrivers >= 0)
        QCOMPARE(m_campus.maxDrivers, maxDrivers);
}

void tst_TEvacControl::readsTheFile()
{
    // The file mixes lifts and a group outside the root with a lower-case root tag, differently
    // cased attribute names, padded values and text in number fields.
    m_control = makeControl(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<SITE>\n"
        "<LIFT KOB=\"9\" VKT=\"A\"/>\n"
        "<evacuation GroupMode=\"x\" GROUPMODE=\" sequence_if_nopower \" COMPLETE_IO=\" 7 \">\n"
        "  <LIFT KOB=\"9\" VKT=\"A\"/>\n"
        "  <GROUP NAME=\" Tower \" STARTMODE=\"SEQUENCE\" EMPTY_LAST=\"1\" LEVEL_LAST=\"0\" AFS_MODE=\"yes\" "
        "AFS_MAXDRIVER=\"$2\" TO_DRIVE=\"-1\" RP_COMPLETECYCLES=\"x\">\n"
        "    <LIFT KOB=\"3\" VKT=\"c\" FLOOR=\"64\" MODE_AFTER=\"StayEvacuated\"/>\n"
        "    <LIFT KOB=\"3\" VKT=\"5\" NAME=\" East car \" MODE_AFTER=\"NORMAL\"/>\n"
        "    <LIFT KOB=\"3\" VKT=\"C\"/>\n"
        "  </GROUP>\n"
        "  <LIFT KOB=\"9\" VKT=\"B\"/>\n"
        "  <GROUP>\n"
        "    <LIFT KOB=\"4\"/>\n"
        "  </GROUP>\n"
        "</EVACUATION>\n"
        "<GROUP NAME=\"after the end\"/>\n"
        "</SITE>\n"));
    QVERIFY(m_control->Loaded());
    // Only the upper-case GROUPMODE counts, and its padded lower-case value reads as
    // sequence-if-no-power; the padded COMPLETE_IO gives 7.
    QCOMPARE(m_control->GroupMode(), int(TEvacControl::SequenceIfNoPower));
    QCOMPARE(m_control->CompleteIO(), 7);
    // Lifts and groups outside the root are not read, which leaves exactly two groups.
    QCOMPARE(int(m_control->Groups().size()), 2);

    const TEvacGroup* tower = m_control->Groups()[0].get();
    QCOMPARE(tower->Name(), QStringLiteral("Tower"));
    QCOMPARE(tower->settings().startMode, int(TEvacGroup::Sequence));
    QVERIFY(tower->settings().emptyLast);
    QVERIFY(!tower->settings().levelLast);
    QCOMPARE(tower->settings().afsMode, int(TEvacGroup::AfsYes));
    // "$2" is expected as 2, TO_DRIVE keeps -1, the non-numeric completion cycles fall back to 5,
    // and the absent TO_SETSTANDBY gives 15000.
    QCOMPARE(tower->settings().afsMaxDriver, 2);
    QCOMPARE(tower->settings().toDrive, -1);
    QCOMPARE(tower->settings().rpCompleteCycles, 5);
    QCOMPARE(tower->settings().toSetStandby, 15000);
    // VKT "c" and "C" give the same lli; the first entry is the one kept, with its FLOOR and
    // MODE_AFTER.
    QCOMPARE(int(tower->Lifts().size()), 2); // the second 3/C is the same lift
    const TEvacLift* c = tower->Lifts()[0].get();
    // The VKT letter counts from A, so C gives 2, while a digit VKT such as "5" is taken directly.
    QCOMPARE(c->Lli(), 3 * 256 + 2);
    QCOMPARE(c->Name(), QStringLiteral("KOB:3 VKT:C"));
    QCOMPARE(c->EvacFloor(), 64);
    QVERIFY(!c->ReturnToService());
    const TEvacLift* east = tower->Lifts()[1].get();
    QCOMPARE(east->Lli(), 3 * 256 + 5);
    // An explicit NAME is trimmed; without one the name is built from KOB and the upper-case VKT.
    QCOMPARE(east->Name(), QStringLiteral("East car"));
    QVERIFY(east->ReturnToService());

    const TEvacGroup* second = m_control->Groups()[1].get();
    // A group without attributes gets a numbered default name and the defaults Together, no AFS
    // and one driver; a LIFT without VKT is taken as VKT A.
    QCOMPARE(second->Name(), QStringLiteral("Evac-Group-2"));
    QCOMPARE(second->settings().startMode, int(TEvacGroup::Together));
    QCOMPARE(second->settings().afsMode, int(TEvacGroup::AfsNo));
    QCOMPARE(second->settings().afsMaxDriver, 1);
    QCOMPARE(second->Lifts()[0]->Lli(), 4 * 256);
    QCOMPARE(second->Lifts()[0]->Name(), QStringLiteral("KOB:4 VKT:A"));

    // FindGroup ignores case in names and takes a digit as a zero-based index, so "1" is the
    // second group and "2" finds nothing.
    QCOMPARE(m_control->FindGroup(QStringLiteral("tower")), tower);
    QCOMPARE(m_control->FindGroup(QStringLiteral("1")), second);
    QCOMPARE(m_control->FindGroup(QStringLiteral("2")), nullptr);

    // a GROUP before the root ends the reading
    m_control = makeControl(QStringLiteral("<X><GROUP NAME=\"a\"/><EVACUATION><GROUP NAME=\"b\"/></EVACUATION></X>"));
    QVERIFY(!m_control->Loaded());
}

void tst_TEvacControl::unloadedControlOnlyReports()
{
    // Two kinds of unloaded control: a file that does not exist, built with only a kernel in its
    // environment, and a root with no groups.
    for (const QString& xml : {QString(), QStringLiteral("<EVACUATION COMPLETE_IO=\"1\"></EVACUATION>")}) {
        if (xml.isEmpty()) {
            EvacEnvironment env;
            env.kernel = m_kernel.get();
            m_control = std::make_unique<TEvacControl>(
                m_dir->filePath(QStringLiteral("missing.xml")), [this] { ++m_stopped; }, [this] { ++m_complete; },
                [this] { ++m_started; }, env);
        } else {
            m_control = makeControl(xml);
        }
        QVERIFY(!m_control->Loaded());
        // m_complete is not reset; only starts and stops are counted here.
        m_started = m_stopped = 0;
        // Starting and stopping everything still fire the callbacks once each, but nothing runs:
        // no timer and no message.
        m_control->StartAll(true);
        m_control->StopAll();
        QCOMPARE(m_started, 1);
        QCOMPARE(m_stopped, 1);
        // Group commands fire no callback at all, with a name or without one.
        m_control->StartGroup(false, QStringLiteral("x"));
        m_control->StartGroup(false, QString());
        m_control->StopGroup(QString());
        QCOMPARE(m_started, 1);
        QCOMPARE(m_stopped, 1);
        QVERIFY(!m_control->Timer()->isActive());
        QVERIFY(m_kernel->calls.isEmpty());
    }
}

void tst_TEvacControl::messageBytes_data()
{
    QTest::addColumn<QString>("lift");   // LIFT attributes
    QTest::addColumn<int>("floor");      // node floor, -1: no node
    QTest::addColumn<int>("offset");     // node group offset
    QTest::addColumn<QString>("action"); // standby, evac, off, atfloor, block, unblock
    QTest::addColumn<QString>("sent");   // the kernel call, or empty for none

    // Each row gives the one kernel call expected for a single action on a one-lift group.
    QTest::newRow("standby") << "KOB=\"2\" VKT=\"C\" FLOOR=\"7\"" << 3 << 0 << "standby"
                             << "sendZarnMessage 514 0 510100000000040901010000070000000000";
    QTest::newRow("evacuate to its floor") << "KOB=\"2\" VKT=\"C\" FLOOR=\"7\"" << 3 << 0 << "evac"
                                           << "sendZarnMessage 514 0 510100000000040901000000070000000000";
    // A FLOOR outside 0..63 makes the lift evacuate to where its node stands, with the group
    // offset added.
    QTest::newRow("floor outside 0..63 is where it stands")
        << "KOB=\"2\" VKT=\"B\" FLOOR=\"-1\"" << 3 << 4 << "evac"
        << "sendZarnMessage 513 0 510100000000020901000000070000000000";
    QTest::newRow("off") << "KOB=\"2\" VKT=\"B\" FLOOR=\"7\"" << 3 << 0 << "off"
                         << "sendZarnMessage 513 0 510100000000020900000000000000000000";
    QTest::newRow("open doors at the floor") << "KOB=\"2\" VKT=\"H\" FLOOR=\"9\"" << 12 << 2 << "atfloor"
                                             << "sendZarnMessage 519 0 5101000000008009010000000e0000000000";
    // Without a node, the doors-open command sends nothing.
    QTest::newRow("open doors without a node") << "KOB=\"2\" VKT=\"H\"" << -1 << 0 << "atfloor"
                                               << "";
    QTest::newRow("drive block") << "KOB=\"1\" VKT=\"A\"" << 0 << 0 << "block"
                                 << "sendZarnMessage 256 0 510100000000011301000000000000000000";
    QTest::newRow("drive unblock") << "KOB=\"1\" VKT=\"A\"" << 0 << 0 << "unblock"
                                   << "sendZarnMessage 256 0 510100000000011300000000000000000000";
    // A lift with VKT "9" sends nothing, even for an evacuation.
    QTest::newRow("controller 9 sends nothing") << "KOB=\"1\" VKT=\"9\"" << 0 << 0 << "evac"
                                                << "";
}

void tst_TEvacControl::messageBytes()
{
    QFETCH(QString, lift);
    QFETCH(int, floor);
    QFETCH(int, offset);
    QFETCH(QString, action);
    QFETCH(QString, sent);

    // Neither the root nor the group has attributes, so every setting is the default.
    m_control = makeControl(evacXml({}, {QStringLiteral("<GROUP><LIFT %1/></GROUP>").arg(lift)}));
    TEvacLift* l = m_control->Groups()[0]->Lifts()[0].get();
    // The node is added after the control is built; the control finds it through findNode when the
    // action runs.
    if (floor >= 0) {
        m_campus.add(l->Lli(), floor, offset);
    }
    if (action == QLatin1String("standby"))
        l->SetEvac(true, true);
    else if (action == QLatin1String("evac"))
        l->SetEvac(true, false);
    else if (action == QLatin1String("off"))
        l->SetEvac(false, false);
    else if (action == QLatin1String("atfloor"))
        l->EvacAtFloor();
    else
        l->SetDriveBlock(action == QLatin1String("block"));

    // Exactly the expected call, or no call at all.
    QCOMPARE(m_kernel->calls.value(0), sent);
    QCOMPARE(m_kernel->calls.size(), sent.isEmpty() ? 0 : 1);
    // Only an evacuation counts an attempt and marks the lift commanded, only block leaves it
    // blocked, and doors-open is remembered only when a node was found.
    QCOMPARE(l->Attempts, action == QLatin1String("evac") ? 1 : 0);
    QCOMPARE(l->EvacCommanded, action == QLatin1String("evac"));
    QCOMPARE(l->OpenDoorsEvac, action == QLatin1String("atfloor") && floor >= 0);
    QCOMPARE(l->Blocked, action == QLatin1String("block"));
}

void tst_TEvacControl::unknownGroupNames()
{
    m_campus.add(256);
    m_campus.add(512);
    m_control = makeControl(evacXml({}, {groupXml(QStringLiteral("NAME=\"A\""), {QStringLiteral("1:A")}),
                                         groupXml(QStringLiteral("NAME=\"B\""), {QStringLiteral("2:A")})}));
    // An unknown name fires no callback and starts no timer or message.
    m_control->StartGroup(false, QStringLiteral("C"));
    QCOMPARE(m_started, 0);
    QVERIFY(!m_control->Timer()->isActive());
    QVERIFY(m_kernel->calls.isEmpty());

    // Names match ignoring case, and only the named group starts, together by default.
    m_control->StartGroup(false, QStringLiteral("b"));
    QCOMPARE(m_started, 1);
    QCOMPARE(m_control->Groups()[0]->GroupState(), int(TEvacGroup::Stopped));
    QCOMPARE(m_control->Groups()[1]->GroupState(), int(TEvacGroup::AllTogether));
    QCOMPARE(m_control->Timer()->interval(), 1000);

    // Stopping an unknown name fires nothing and leaves B running, yet the timer interval becomes
    // 3000 ms while the timer stays active.
    m_control->StopGroup(QStringLiteral("C"));
    QCOMPARE(m_stopped, 0);
    QCOMPARE(m_control->Groups()[1]->GroupState(), int(TEvacGroup::AllTogether));
    QCOMPARE(m_control->Timer()->interval(), 3000);
    QVERIFY(m_control->Timer()->isActive());

    // "1" is the index of group B.
    m_control->StopGroup(QStringLiteral("1"));
    QCOMPARE(m_stopped, 1);
    QCOMPARE(m_control->Groups()[1]->GroupState(), int(TEvacGroup::Stopped));
}

void tst_TEvacControl::sequenceOfGroups_data()
{
    QTest::addColumn<QString>("groupMode");
    QTest::addColumn<bool>("emergencyPower");
    QTest::addColumn<bool>("oneAfterTheOther");

    // With an empty GROUPMODE the groups run side by side even on emergency power; SEQUENCE always
    // chains them; SEQUENCE_IF_NOPOWER chains them only on emergency power.
    QTest::newRow("together") << "" << true << false;
    QTest::newRow("sequence") << "SEQUENCE" << false << true;
    QTest::newRow("sequence if no power, normal power") << "SEQUENCE_IF_NOPOWER" << false << false;
    QTest::newRow("sequence if no power, emergency power") << "SEQUENCE_IF_NOPOWER" << true << true;
}

void tst_TEvacControl::sequenceOfGroups()
{
    QFETCH(QString, groupMode);
    QFETCH(bool, emergencyPower);
    QFETCH(bool, oneAfterTheOther);

    m_campus.add(256, 4);
    m_campus.add(512, 4);
    m_campus.advance();
    // Two one-lift groups with two completion cycles each.
    m_control =
        makeControl(evacXml(QStringLiteral("GROUPMODE=\"%1\"").arg(groupMode),
                            {groupXml(QStringLiteral("NAME=\"A\" RP_COMPLETECYCLES=\"2\""), {QStringLiteral("1:A")}),
                             groupXml(QStringLiteral("NAME=\"B\" RP_COMPLETECYCLES=\"2\""), {QStringLiteral("2:A")})}));
    m_control->StartAll(emergencyPower);
    QCOMPARE(m_control->EmergencyPower(), emergencyPower);
    QVERIFY(tickUntil([&] { return m_complete > 0; }));
    const int firstB = m_campus.firstIndex(QStringLiteral("evac 512"));
    const int aDone = int(m_log.indexOf(QStringLiteral("Evacuation [A] : Evacuation Finished")));
    const int bStarted = int(m_log.indexOf(QStringLiteral("Evacuation [B] : now starting evacuation alltogether ...")));
    QVERIFY(firstB >= 0 && aDone >= 0 && bStarted >= 0);
    // B's start is logged after A's finish exactly in chained runs, and in those the control ends
    // pointing at group 1.
    QCOMPARE(bStarted > aDone, oneAfterTheOther);
    QCOMPARE(m_control->CurrentGroup(), oneAfterTheOther ? 1 : 0);
    QCOMPARE(m_complete, 1);
}

void tst_TEvacControl::groupStopClearsComplete()
{
    m_campus.add(256, 4);
    m_campus.add(512, 4);
    m_campus.advance();
    m_control = makeControl(evacXml({}, {groupXml(QStringLiteral("NAME=\"A\""), {QStringLiteral("1:A")}),
                                         groupXml(QStringLiteral("NAME=\"B\""), {QStringLiteral("2:A")})}));
    m_control->StartAll(false);
    QVERIFY(tickUntil([&] { return m_complete == 1; }));

    // Stopping a finished group clears its Complete flag.
    m_control->StopGroup(QStringLiteral("B"));
    QVERIFY(!m_control->Groups()[1]->Complete());
    tick(2);
    // A is restarted alone; it finishes again while B stays stopped.
    m_control->StartGroup(false, QStringLiteral("A"));
    QVERIFY(tickUntil([&] { return m_control->Groups()[0]->Complete(); }));
    tick(3);
    // B is stopped: the evacuation as a whole is not complete
    QCOMPARE(m_complete, 1);
    QVERIFY(!m_control->CompleteReported());
}

void tst_TEvacControl::freeingReleasesDriveBlocks()
{
    m_campus.add(256, 4);
    m_campus.add(257, 4);
    // Only A wants a trip, so B stays blocked while A holds the single permission.
    m_campus.lifts[256].wantsTrip = true;
    m_campus.advance();
    m_control = makeControl(evacXml(
        {}, {groupXml(QStringLiteral("NAME=\"A\" AFS_MODE=\"YES\" AFS_MAXDRIVER=\"1\" RP_COMPLETECYCLES=\"1\""),
                      {QStringLiteral("1:A:MODE_AFTER=\"NORMAL\""), QStringLiteral("1:B:MODE_AFTER=\"NORMAL\"")})}));
    m_control->StartAll(false);
    QVERIFY(tickUntil([&] { return m_control->Groups()[0]->GroupState() == TEvacGroup::DriveBlocking; }));
    tick(1); // A gets its permission, B stays blocked
    QVERIFY(!m_control->Groups()[0]->Lifts()[0]->Blocked);
    QVERIFY(m_control->Groups()[0]->Lifts()[1]->Blocked);
    QVERIFY(m_campus.lifts[257].blocked);

    // Clearing calls restarts the indices at 0, so m_seen must be reset for receive to see what
    // destruction sends.
    m_kernel->calls.clear();
    m_seen = 0;
    // Destroying the control must send exactly one message, which releases B's block, and log the
    // release.
    m_control.reset();
    m_campus.receive(*m_kernel, m_seen);
    QCOMPARE(m_kernel->calls.size(), 1);
    QVERIFY(!m_campus.lifts[257].blocked);
    QVERIFY(logged(QStringLiteral("Evacuation [A] : KOB:1 VKT:B drive-blocking released, evacuation control ends")));
}

void tst_TEvacControl::campusClearedDuringEvacuation()
{
    m_campus.add(256, 4);
    m_campus.add(257, 4);
    m_campus.advance();
    m_control = makeControl(evacXml({}, {groupXml(QStringLiteral("STARTMODE=\"SEQUENCE\" TO_SETEVACONE=\"60000\""),
                                                  {QStringLiteral("1:A"), QStringLiteral("1:B")})}));
    m_control->StartAll(false);
    // Waits until the first lift is being evacuated on its own.
    QVERIFY(tickUntil([&] { return m_control->Groups()[0]->GroupState() == TEvacGroup::OneLiftRunning; }));

    // the campus frees its nodes (a reload) and builds new ones
    auto saved = std::move(m_campus.nodes);
    m_campus.nodes.clear();
    tick(1);
    // The new nodes copy position and evacuation state but are new objects; the old ones are
    // freed, so the control must look nodes up again rather than keep old pointers.
    for (auto& [lli, node] : saved) {
        auto fresh = std::make_unique<CampusNode>();
        fresh->Lli = node->Lli;
        fresh->Floor = node->Floor;
        fresh->BriefEvac = node->BriefEvac;
        fresh->Status = node->Status;
        fresh->BriefBit16_5 = node->BriefBit16_5;
        node.reset();
        m_campus.nodes[lli] = std::move(fresh);
    }
    m_campus.advance();
    QVERIFY(tickUntil([&] { return m_complete == 1; }));
    // the lift that lost its node while driving was given up, the campus' new nodes are read
    QVERIFY(logged(QStringLiteral("now starting evacuation for 2 lifts")));
    // Lift A is given up, yet its node is the campus' new one.
    QVERIFY(m_control->Groups()[0]->Lifts()[0]->Ignored);
    QVERIFY(m_control->Groups()[0]->Lifts()[0]->Node() == m_campus.node(256));
}

void tst_TEvacControl::standbyOpenDoors()
{
    // Lift A stands at floor 6 with group offset 2, lift B at floor 1.
    m_campus.add(256, 6, 2);
    m_campus.add(257, 1);
    m_campus.advance();
    m_control =
        makeControl(evacXml({}, {groupXml(QStringLiteral("STARTMODE=\"SEQUENCE\" STANDBY_OPENDOORS=\"1\""),
                                          {QStringLiteral("1:A:FLOOR=\"0\""), QStringLiteral("1:B:FLOOR=\"0\"")})}));
    // Holds only until the next advance rewrites it, so the control sees B between floors when it
    // starts.
    m_campus.node(257)->BriefBit16_5 = false; // between floors: plain standby
    m_control->StartAll(true);
    tick(1);
    // the lift in level is sent to the floor where it stands at once
    QCOMPARE(m_campus.count(QStringLiteral("evac 256")), 1);
    // Floor 8 is 6 plus the offset 2, so receive sets target 6 and A counts as evacuated without
    // driving, even though FLOOR is 0.
    QVERIFY(m_campus.events.contains(QStringLiteral("floor 256 8")));
    QVERIFY(m_campus.events.contains(QStringLiteral("standby 257")));
    QVERIFY(m_control->Groups()[0]->Lifts()[0]->OpenDoorsEvac);
    QVERIFY(tickUntil([&] { return m_complete == 1; }));
    QVERIFY(logged(QStringLiteral("now starting evacuation for 2 lifts")));
    QVERIFY(!logged(QStringLiteral("is ignored")));
}

// Runs the test slots with a core application and no GUI.
QTEST_GUILESS_MAIN(tst_TEvacControl)
#include "tst_TEvacControl.moc"
