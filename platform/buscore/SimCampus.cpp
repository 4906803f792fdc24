/*
 * Simulates the bus of a campus. One Node per group, lift and escalator from the Scenario is kept,
 * keyed by identifier and linked to its SimGroup, SimLift or SimEscalator. Requests enter through
 * sendMessage and startJob: polling jobs set bits in a node's polls, while file jobs queue a
 * Transfer. advance(ms) moves the simulated clock, steps every simulator, and draws random events.
 * It then runs the front transfer and the modem dial, and finally polls each node, sending only
 * reports that changed unless a full repeat is due. Every output is appended to m_posts until
 * takePosts hands it over, and resetLink drops everything that belongs to a link.
 */
#include "platform/buscore/SimCampus.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "platform/buscore/ControllerFiles.h"
#include "platform/buscore/Record.h"
#include "platform/buscore/SimEscalator.h"
#include "platform/buscore/SimGroup.h"
#include "platform/buscore/SimKeypad.h"
#include "platform/buscore/SimLift.h"
#include "platform/buscore/buscore.h"
#include "shared/BusIds.h"

namespace buscore {

namespace {

// Result codes of file jobs (0 = success).
constexpr quint32 NoSuchFile = 1;
// A silent or unknown controller at the end of a transfer.
constexpr quint32 NoAnswer = 2;
// The tmp folder is missing, or the upload file could not be read or the download could not be
// written.
constexpr quint32 LocalFileError = 3;
// An upload of a kind the controller writes itself, or a block of the wrong form.
constexpr quint32 Refused = 4;

// A transfer to a node that does not answer when it starts runs this long before it ends with
// NoAnswer.
constexpr int NoAnswerMs = 10000; // a file job for a controller that does not answer fails after this
// A lower bound on transfer time, so even an empty file shows progress for a moment.
constexpr int MinTransferMs = 300;
// startJob rejects further file jobs while this many are queued.
constexpr int MaxQueuedTransfers = 16;

// These jobs are queued as transfers and run one at a time by advanceTransfers.
bool isFileJob(int job)
{
    return job == BusJob::FetchErrorList || job == BusJob::FetchGroupDescription ||
           job == BusJob::FetchLiftDescription || job == BusJob::Download || job == BusJob::Upload;
}

// Stop job -> the polling job it ends.
int polledBy(int stopJob)
{
    switch (stopJob) {
    case BusJob::StopBrief:
        return BusJob::StartBrief;
    case BusJob::StopState:
        return BusJob::StartState;
    case BusJob::StopEvents:
        return BusJob::StartEvents;
    case BusJob::StopGroupMode:
        return BusJob::StartGroupMode;
    case BusJob::StopCarCallLocks:
        return BusJob::StartCarCallLocks;
    case BusJob::StopLandingCallLocks:
        return BusJob::StartLandingCallLocks;
    case BusJob::StopKeypad:
        return BusJob::StartKeypad;
    case BusJob::StopEscalator:
        return BusJob::StartEscalator;
    default:
        return 0;
    }
}

bool isPollJob(int job)
{
    return job == BusJob::StartBrief || job == BusJob::StartState || job == BusJob::StartEvents ||
           job == BusJob::StartGroupMode || job == BusJob::StartLandingCallLocks || job == BusJob::StartCarCallLocks ||
           job == BusJob::StartKeypad || job == BusJob::StartEscalator;
}

// startJob returns false for any job outside this set.
bool isKnownJob(int job)
{
    return isFileJob(job) || isPollJob(job) || polledBy(job) != 0 || job == BusJob::Probe || job == BusJob::SetTime ||
           job == BusJob::CounterCommand || BusJob::isCallMask(job) || job == BusJob::DataBlock ||
           job == BusJob::Recording || job == BusJob::RecordingState;
}

// Key of the last payload a node sent for a report of a polling job.
quint32 sentKey(int job, quint16 msgId)
{
    // The job fills the high 16 bits and the message id the low 16 bits. startJob relies on this
    // when it drops every entry of one job by comparing key >> 16.
    return quint32(job) << 16 | msgId;
}

quint64 fileKey(quint16 kind, quint16 sub1, quint16 sub2)
{
    // Example: kind 4096 with subs 1 and 2 gives 0x000010000001_0002. Uploads are stored under
    // this full key, and downloads look it up first.
    return quint64(kind) << 32 | quint64(sub1) << 16 | sub2;
}

} // namespace

// Nodes are created in scenario order: groups, then lifts, then escalators. Each Node's config
// points at the config of its simulator, which lives on the heap through a unique_ptr, so the
// pointer stays valid while vectors grow.
SimCampus::SimCampus(const Scenario::Campus& scenario, quint64 seed)
    : m_scenario(scenario), m_random(seed), m_clockStart(QDateTime::currentDateTime())
{
    int stagger = 0;
    auto addNode = [&](Type type, const Scenario::Common* config) -> Node* {
        auto node = std::make_unique<Node>();
        node->type = type;
        node->lli = config->lli;
        node->config = config;
        node->errors = config->errors;
        // errorsWritten counts every entry ever written, starting with the scenario's own, while
        // errors later keeps only the newest 100.
        node->errorsWritten = quint32(config->errors.size());
        // Spread the full repeats so that not every controller speaks in the same tick.
        node->nextCycle = (stagger++ * 379) % m_scenario.cycleMs;
        Node* raw = node.get();
        m_byLli.insert(config->lli, raw);
        m_nodes.push_back(std::move(node));
        return raw;
    };
    for (const Scenario::Group& g : std::as_const(m_scenario.groups)) {
        m_groups.push_back(std::make_unique<SimGroup>(g, this));
        Node* node = addNode(Type::Group, &m_groups.back()->config());
        node->group = m_groups.back().get();
        node->module = true;
    }
    for (const Scenario::Lift& l : std::as_const(m_scenario.lifts)) {
        m_lifts.push_back(std::make_unique<SimLift>(l, this));
        SimLift* lift = m_lifts.back().get();
        Node* node = addNode(Type::Lift, &lift->config());
        node->lift = lift;
        node->keypad = std::make_unique<SimKeypad>(lift);
        // A group member is reached behind its group controller and does not answer the probe itself.
        node->module = !l.inGroup;
        // The lift is joined to every group with its KOB; load allows only one group per KOB.
        if (l.inGroup) {
            for (auto& g : m_groups) {
                if (g->config().kob == l.kob) {
                    g->addMember(lift);
                    lift->setGroup(g.get());
                }
            }
        }
    }
    for (const Scenario::Escalator& e : std::as_const(m_scenario.escalators)) {
        m_escalators.push_back(std::make_unique<SimEscalator>(e, this));
        Node* node = addNode(Type::Escalator, &m_escalators.back()->config());
        node->escalator = m_escalators.back().get();
        node->module = true;
    }
}

SimCampus::~SimCampus() = default;

SimCampus::Node* SimCampus::find(quint16 lli)
{
    return m_byLli.value(lli, nullptr);
}

const SimCampus::Node* SimCampus::find(quint16 lli) const
{
    return m_byLli.value(lli, nullptr);
}

// A negative silentAfterMs never silences. Example: after 60000 and for 10000, the node is silent
// from 60000 to 69999 ms; a silentForMs of 0 keeps it silent from 60000 on.
bool SimCampus::silent(const Node& node) const
{
    const qint64 after = node.config->silentAfterMs;
    if (after < 0 || m_now < after)
        return false;
    return node.config->silentForMs == 0 || m_now < after + node.config->silentForMs;
}

// Clears everything that belongs to the link: polls, sent caches, keypad caches, queued transfers,
// registered modules, raw echo, modem state and posts not yet taken. Simulated time, clock offsets
// and error lists stay.
void SimCampus::resetLink()
{
    for (auto& node : m_nodes) {
        node->polls.reset();
        node->sent.clear();
        node->keypadCells.clear();
        node->keypadCursor = -1;
    }
    m_transfers.clear();
    m_modules.clear();
    m_notifyRaw = false;
    m_useModem = false;
    m_modemConnected = false;
    m_dialling = false;
    m_posts.clear();
}

std::vector<KernelPost> SimCampus::takePosts()
{
    std::vector<KernelPost> posts;
    // The swap leaves m_posts empty, so each post is handed out once.
    posts.swap(m_posts);
    return posts;
}

// ---------------------------------------------------------------- clock

quint32 SimCampus::msOfDay(quint16 lli) const
{
    const Node* node = find(lli);
    // Wall clock at start, plus simulated time, plus the offset set by SetTime. An unknown
    // identifier gets offset 0.
    const QDateTime t = m_clockStart.addMSecs(m_now + (node ? node->clockOffsetMs : 0));
    return quint32(t.time().msecsSinceStartOfDay());
}

QDate SimCampus::date(quint16 lli) const
{
    const Node* node = find(lli);
    return m_clockStart.addMSecs(m_now + (node ? node->clockOffsetMs : 0)).date();
}

// ---------------------------------------------------------------- posts

void SimCampus::post(quint32 job, quint16 lli, quint16 msgId, const QByteArray& payload)
{
    KernelPost p;
    p.message = KNL_MSG_BUSMESSAGE;
    p.record = Record::busMessage(job, lli, msgId, payload);
    p.hasRecord = true;
    p.length = quint32(p.record.size());
    m_posts.push_back(p);
}

void SimCampus::postModule(quint16 lli, quint16 moduleId, const QByteArray& data)
{
    // Posts for a module id that is not registered in m_modules are dropped.
    if (!m_modules.contains(moduleId))
        return;
    KernelPost p;
    p.module = true;
    p.message = KNL_MSG_MODULE;
    p.record = Record::moduleMessage(lli, moduleId, data);
    p.hasRecord = true;
    p.length = quint32(p.record.size());
    m_posts.push_back(p);
}

void SimCampus::postProgress(int percent, bool running)
{
    KernelPost p;
    p.message = KNL_MSG_FILEXFER;
    p.wParam = quintptr(percent);
    // Length 1 marks a running transfer and 0 one that has ended.
    p.length = running ? 1 : 0;
    m_posts.push_back(p);
}

void SimCampus::postModem(int state)
{
    KernelPost p;
    p.message = KNL_MSG_MODEM;
    p.wParam = quintptr(state);
    m_posts.push_back(p);
}

void SimCampus::debugText(quint16 lli, const QByteArray& text)
{
    // DebugText module: byte 10 = 0 (text), byte 11 = length, text from byte 16. A text that
    // begins with a line feed starts a new line; longer texts continue the line in pieces.
    constexpr int Piece = 64;
    // Cuts the text into 64-byte pieces. Example: 150 bytes go out as 64, 64 and 22.
    for (int from = 0; from < text.size(); from += Piece) {
        const QByteArray part = text.mid(from, Piece);
        QByteArray data(10, '\0'); // record bytes 6..15
        Record::putU8(data, 4, 0);
        Record::putU8(data, 5, part.size());
        postModule(lli, BusMessageId::DebugText, data + part);
    }
}

// ---------------------------------------------------------------- SimBus

void SimCampus::callChanged(quint16 lli, quint16 flags)
{
    Node* node = find(lli);
    // A call change is reported only while StartState is polled. The high byte of the flags goes
    // first.
    if (!hears(node) || !node->polls.test(BusJob::StartState))
        return;
    QByteArray payload(2, '\0');
    Record::putU8(payload, 0, flags >> 8);
    Record::putU8(payload, 1, flags & 0xFF);
    post(BusJob::StartState, lli, BusMessageId::CallEvent, payload);
}

void SimCampus::callRegistered(quint16 lli, int floor, quint16 flags)
{
    Node* node = find(lli);
    // Sent as event callEvent, with the low byte of the flags as info and the high byte as extra.
    // controllerEvent adds its own polling check.
    if (node && m_scenario.callEvent > 0)
        controllerEvent(*node, m_scenario.callEvent, flags & 0xFF, floor, 0, 0, flags >> 8);
}

void SimCampus::modeChanged(quint16 lli, int mode, int floor)
{
    Node* node = find(lli);
    // Only modes listed in MODEEVENTS raise an event, with the mode itself as info.
    if (node && m_scenario.modeEvents.contains(mode))
        controllerEvent(*node, m_scenario.modeEvents.value(mode), mode, floor, 0, 0, 0);
}

void SimCampus::specialModeChanged(quint16 lli, int mode, int a, int b)
{
    Node* node = find(lli);
    if (!hears(node))
        return;
    QByteArray data(7, '\0'); // record bytes 6..12: special mode and its two values at 10, 11, 12
    Record::putU8(data, 4, mode);
    Record::putU8(data, 5, a);
    Record::putU8(data, 6, b);
    postModule(lli, BusMessageId::SpecialModeState, data);
}

void SimCampus::errorRaised(quint16 lli, quint16 number, const QByteArray& data)
{
    // An error is recorded even for a silent node, because the controller keeps its list whether
    // or not it answers.
    Node* node = find(lli);
    if (!node)
        return;
    Scenario::ErrorEntry e;
    const QDate d = date(lli);
    // Stamped with the controller's own clock, so a SetTime offset moves the entry's date and
    // time.
    e.dateWord = quint16(d.month() << 8 | d.day());
    e.msOfDay = msOfDay(lli);
    e.number = number;
    // Cut or padded to exactly 4 bytes, as the error-list entries expect.
    e.data = data.left(4).leftJustified(4, '\0');
    node->errors.append(e);
    node->errorsWritten++;
    // Only the newest 100 entries are kept, while errorsWritten keeps counting.
    while (node->errors.size() > 100)
        node->errors.removeFirst();
}

void SimCampus::controllerEvent(Node& node, int number, int info, int floor, int sigVirt, int sigReal, int extra)
{
    if (!hears(&node) || !node.polls.test(BusJob::StartEvents))
        return;
    const QDate d = date(node.lli);
    // Payload layout: byte 1 event number, bytes 2..5 ms of day, bytes 6..7 month and day, then
    // info, floor, two signal bytes and extra. Byte 0 stays zero.
    QByteArray payload(13, '\0');
    Record::putU8(payload, 1, number);
    Record::putU32(payload, 2, msOfDay(node.lli));
    Record::putU16(payload, 6, d.month() << 8 | d.day());
    Record::putU8(payload, 8, info);
    Record::putU8(payload, 9, floor);
    Record::putU8(payload, 10, sigVirt);
    Record::putU8(payload, 11, sigReal);
    Record::putU8(payload, 12, extra);
    post(BusJob::StartEvents, node.lli, BusMessageId::Event, payload);
}

void SimCampus::randomEvents(Node& node, int ms)
{
    // Nothing happens unless the scenario lists events and m_random.perHour accepts the node's
    // eventRate for this step.
    if (m_scenario.randomEvents.isEmpty() || !m_random.perHour(node.config->eventRate, ms))
        return;
    const int number = m_scenario.randomEvents.at(m_random.between(0, int(m_scenario.randomEvents.size()) - 1));
    // Lifts report their current floor; groups report floor 0.
    const int floor = node.lift ? node.lift->currentFloor() : 0;
    int info = m_random.between(0, 255);
    if (number == 146) {
        // An input signal changed: low four bits the signal, the rest its new value.
        const int signal = m_random.between(0, 3);
        node.signalValues ^= quint8(1 << signal);
        // The signal's bit is toggled first, so info carries the new value. Example: signal 2
        // switched on gives 2 | 1 << 4 = 18.
        info = signal | ((node.signalValues >> signal & 1) << 4);
    }
    controllerEvent(node, number, info, floor, m_random.between(0, 255), m_random.between(0, 255), 0);
}

// ---------------------------------------------------------------- requests

bool SimCampus::sendMessage(quint16 lli, int mode, const QByteArray& b)
{
    Q_UNUSED(mode); // the identifier names the controller; the mode only tells the coupler how to route
    // Shorter than the 2-byte message id: rejected as a failed send.
    if (b.size() < 2)
        return false;
    const quint16 id = Record::u16(b, 0);
    Node* node = find(lli);
    // A destination call to an address with no controller may still reach a single lift that keeps
    // destination calls on its KOB's group address.
    if (!node && id == BusMessageId::DestCall)
        node = destinationMemoryAt(lli);
    if (!hears(node))
        return true; // on the bus, but nobody answers
    SimLift* lift = node->lift;
    SimGroup* group = node->group;
    switch (id) {
    case BusMessageId::KeypadKey:
        if (node->keypad)
            node->keypad->key(Record::u16(b, 6));
        break;
    case BusMessageId::DebugKey:
        if (Record::u8(b, 6) == 1)
            debugKey(node, Record::u8(b, 7));
        break;
    case BusMessageId::RepeatStates: // send every state again
        node->sent.clear();
        break;
    case BusMessageId::Call:
        if (lift)
            lift->callMessage(b);
        else if (group)
            group->callMessage(b);
        break;
    case BusMessageId::Function:
        if (lift) {
            const int bits = Record::u8(b, 6);
            // Byte 6 is a mask of lift letters, and 0 addresses every lift. Example: 0x05 reaches
            // letters 0 and 2.
            if (bits == 0 || (bits >> lift->config().letter & 1))
                lift->functionMessage(b);
        } else if (group) {
            group->functionMessage(b);
        } else if (node->escalator) {
            const int bits = Record::u8(b, 6);
            // An escalator acts only on a zero mask or one with bit 0 set.
            if (bits == 0 || (bits & 1))
                node->escalator->functionMessage(b);
        }
        break;
    case BusMessageId::SpecialMode:
        if (lift)
            lift->customMessage(b);
        break;
    case BusMessageId::FloorLock:
        if (lift)
            lift->floorLockMessage(b);
        else if (group)
            group->floorLockMessage(b);
        break;
    case BusMessageId::DestCall:
        destinationCall(node, b);
        break;
    case BusMessageId::RegisterRead:
        if (node->escalator)
            registerRead(*node, b);
        break;
    case BusMessageId::ForeignStop: // the generic interface ends its brief reports
        node->polls.reset(BusJob::StartBrief);
        break;
    default:
        break;
    }
    return true;
}

bool SimCampus::startJob(quint16 lli, int job, int mode, const QByteArray& payload)
{
    Q_UNUSED(mode);
    if (!isKnownJob(job))
        return false;
    Node* node = find(lli);
    if (isFileJob(job)) {
        // A full queue refuses the job, and the caller sees false.
        if (m_transfers.size() >= MaxQueuedTransfers)
            return false;
        Transfer t;
        t.job = job;
        t.lli = lli;
        if (job == BusJob::Download || job == BusJob::Upload) {
            t.kind = Record::u16(payload, 0);
            t.sub1 = Record::u16(payload, 2);
            t.sub2 = Record::u16(payload, 4);
        }
        // If there is no tmp folder or the file cannot be read, uploadRead stays false and the
        // transfer ends with LocalFileError.
        if (job == BusJob::Upload) {
            // The kernel takes the file to send when the job starts.
            QFile file(tmpPath(QStringLiteral("custom.dat")));
            if (!m_tmpFolder.isEmpty() && file.open(QIODevice::ReadOnly)) {
                t.upload = file.readAll();
                t.uploadRead = true;
            }
        }
        // File jobs are queued without looking at the node; whether it answers is checked when the
        // transfer starts and again when it ends.
        m_transfers.push_back(t);
        return true;
    }
    if (isPollJob(job)) {
        if (node) {
            // Starting a poll drops the cached payloads of that job, so the next pollNode sends
            // every report of it again.
            node->polls.set(job);
            for (auto it = node->sent.begin(); it != node->sent.end();) {
                if (int(it.key() >> 16) == job)
                    it = node->sent.erase(it);
                else
                    ++it;
            }
            // A restarted keypad poll redraws from a cleared display.
            if (job == BusJob::StartKeypad) {
                node->keypadCells.clear();
                node->keypadCursor = -1;
            }
        }
        return true;
    }
    if (const int polled = polledBy(job)) {
        if (node) {
            // Stopping a poll leaves the sent cache alone; a later start clears it.
            node->polls.reset(polled);
            if (polled == BusJob::StartKeypad)
                node->keypadCells.clear();
        }
        return true;
    }
    if (job == BusJob::Probe) {
        probe(lli);
        return true;
    }
    // All remaining jobs need an answering controller. Otherwise they are accepted and produce
    // nothing.
    if (!hears(node))
        return true;
    switch (job) {
    case BusJob::SetTime: { // set the controller's clock to the PC clock
        const QDateTime controller = m_clockStart.addMSecs(m_now);
        // The offset is chosen so that the controller's clock, start plus simulated time plus
        // offset, equals the PC clock now.
        node->clockOffsetMs = controller.msecsTo(QDateTime::currentDateTime());
        break;
    }
    case BusJob::CounterCommand: {
        const int command = Record::u16(payload, 6);
        if (command == BusCounterCommand::ClearStatistics && node->lift)
            node->lift->clearStatistics();
        else if (command == BusCounterCommand::KeypadFirstPage && node->keypad)
            node->keypad->reset();
        break;
    }
    case BusJob::DataBlock:
        dataBlock(node, payload);
        break;
    case BusJob::Recording:
        if (node->lift)
            node->lift->recordingJob(payload);
        break;
    case BusJob::RecordingState:
        if (node->lift)
            post(BusJob::RecordingState, lli, BusMessageId::RecordingState, node->lift->recordingStatus());
        break;
    default:
        if (BusJob::isCallMask(job)) {
            if (node->lift)
                post(quint32(job), lli, BusMessageId::CallMask, node->lift->callMask(job));
            else if (node->group)
                post(quint32(job), lli, BusMessageId::CallMask, node->group->callMask(job));
        }
        break;
    }
    return true;
}

void SimCampus::probe(quint16 lli)
{
    Node* node = find(lli);
    // Only module nodes answer: groups, escalators and lifts outside a group.
    if (!hears(node) || !node->module)
        return;
    // Payload: byte 0 set for a group, byte 1 its member count, bytes 2..7 the neuron id, byte 8
    // the type (0 lift or group, 1 generic interface, 2 escalator).
    QByteArray p(9, '\0');
    int type = 0;
    if (node->group) {
        Record::putU8(p, 0, 1);
        Record::putU8(p, 1, node->group->members().size());
    } else if (node->lift && node->lift->config().generic) {
        type = 1;
    } else if (node->escalator) {
        type = 2;
    }
    Record::putText(p, 2, node->config->neuronId, 6);
    Record::putU8(p, 8, type);
    post(BusJob::Probe, lli, BusMessageId::ModuleFound, p);
}

void SimCampus::dataBlock(Node* node, const QByteArray& payload)
{
    const int index = Record::u8(payload, 6);
    QByteArray data;
    // Only generic interfaces and escalators deliver data blocks; an empty block sends no answer.
    if (node->lift && node->lift->config().generic)
        data = ControllerFiles::genericBlock(node->lift->config(), index);
    else if (node->escalator)
        data = ControllerFiles::escalatorBlock(node->escalator->config(), index);
    if (data.isEmpty())
        return;
    QByteArray p(1, char(index));
    post(BusJob::DataBlock, node->lli, BusMessageId::DataBlock, p + data);
}

void SimCampus::debugKey(Node* node, int key)
{
    // Upper-case letters are folded to lower case, so 'S' and 's' choose the same command. The
    // group branch tests the raw key instead.
    const char c = char(key >= 'A' && key <= 'Z' ? key + 32 : key);
    QByteArray text;
    if (node->group) {
        SimGroup* g = node->group;
        if (key == 0x78) {
            g->reset();
            text = "\nHRW RESTART: landing calls cleared";
        } else {
            text = "\nHRW KOB " + QByteArray::number(g->config().kob) +
                   " MEMBERS=" + QByteArray::number(g->members().size()) + " KEY $" +
                   QByteArray::number(key, 16).toUpper().rightJustified(2, '0');
        }
    } else if (SimLift* lift = node->lift) {
        switch (c) {
        case 's':
            text = "\nFLR=" + QByteArray::number(lift->currentFloor()) + " DIR=" +
                   QByteArray(lift->travelDirection() == 1   ? "UP"
                              : lift->travelDirection() == 0 ? "DOWN"
                                                             : "NONE") +
                   " MODE=" + QByteArray::number(lift->mode()) + " LOAD=" + QByteArray::number(lift->load()) +
                   " DOORA=" + QByteArray::number(lift->doorState(0));
            break;
        case 'c':
            text = "\nCAR CALLS A=$" + QByteArray::number(lift->carCalls(0), 16).toUpper() + " B=$" +
                   QByteArray::number(lift->carCalls(1), 16).toUpper();
            break;
        case 'e':
            text = "\nERRORS N=" + QByteArray::number(node->errorsWritten);
            if (!node->errors.isEmpty())
                text += " LAST=" + QByteArray::number(node->errors.last().number);
            break;
        case 't':
            text = "\nTIME " + m_clockStart.addMSecs(m_now + node->clockOffsetMs)
                                   .toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                                   .toLatin1();
            break;
        case '?':
        case 'h':
            text = "\nDEBUG: s=state c=calls e=errors t=time";
            break;
        default:
            text = "\nKEY $" + QByteArray::number(key, 16).toUpper().rightJustified(2, '0') + " ?";
            break;
        }
    }
    if (!text.isEmpty())
        debugText(node->lli, text);
}

// Example: 0x0310 is KOB 3. Of the single, non-generic lifts with DESTMEMORY on KOB 3, the one
// with the lowest identifier answers.
SimCampus::Node* SimCampus::destinationMemoryAt(quint16 lli)
{
    // The operators' client sends every destination call to the group address of
    // the lift's KOB; a single lift that keeps destination calls answers there.
    if ((lli & 0xFF) != 0x10)
        return nullptr;
    Node* found = nullptr;
    for (auto& node : m_nodes) {
        const SimLift* lift = node->lift;
        if (lift && lift->config().destMemory && !lift->config().inGroup && !lift->config().generic &&
            lift->config().kob == lli >> 8 && (!found || node->lli < found->lli))
            found = node.get();
    }
    return found;
}

void SimCampus::destinationCall(Node* node, const QByteArray& b)
{
    int code = 0;
    int letter = 255;
    if (node->group) {
        letter = node->group->destinationCall(b, &code);
    } else if (SimLift* lift = node->lift) {
        letter = lift->destinationCall(Record::u8(b, 6), Record::u8(b, 7) == 0 ? 0 : 1, Record::u8(b, 8),
                                       Record::u8(b, 9) == 0 ? 0 : 1, &code);
    } else {
        return;
    }
    QByteArray data(11, '\0'); // record bytes 6..16: the request, then lift letter and code at 15 and 16
    // The answer repeats request bytes 6..9 and appends the letter and code; a letter of 255 is
    // sent when the simulator leaves it unchanged.
    for (int i = 0; i < 4; ++i)
        Record::putU8(data, i, Record::u8(b, 6 + i));
    Record::putU8(data, 9, letter);
    Record::putU8(data, 10, code);
    postModule(node->lli, BusMessageId::DestCallResponse, data);
}

void SimCampus::registerRead(Node& node, const QByteArray& buffer)
{
    // The registers are read even when the state is not polled, so a write-side effect of the read
    // is not skipped.
    const QByteArray report = node.escalator->readRegisters(buffer);
    // The answer is a state report: it goes out while the state is polled, and
    // the next repeat of the state compares with it.
    if (!node.polls.test(BusJob::StartEscalator))
        return;
    // Stored as the last sent state, so pollNode does not resend the same report on its next pass.
    node.sent.insert(sentKey(BusJob::StartEscalator, BusMessageId::EscalatorState), report);
    post(BusJob::StartEscalator, node.lli, BusMessageId::EscalatorState, report);
}

bool SimCampus::putRaw(const QByteArray& block)
{
    if (block.isEmpty())
        return false;
    // A non-empty block is always accepted. It is echoed back only when raw notification is on.
    if (m_notifyRaw) {
        KernelPost p;
        p.message = KNL_MSG_RAWBLOCK;
        p.record = block;
        p.hasRecord = true;
        p.length = quint32(block.size());
        m_posts.push_back(p);
    }
    return true;
}

// ---------------------------------------------------------------- modem

void SimCampus::setUseModem(bool on)
{
    m_useModem = on;
    if (!on) {
        m_modemConnected = false;
        m_dialling = false;
    }
}

bool SimCampus::modemCommand(const QByteArray& text)
{
    Q_UNUSED(text);
    // Any command text is accepted while the modem is in use; nothing is simulated for it.
    return m_useModem;
}

bool SimCampus::modemDial(const QByteArray& number)
{
    // Only one dial at a time, and only while the modem is in use and not connected.
    if (!m_useModem || m_modemConnected || m_dialling)
        return false;
    QByteArray digits;
    for (char c : number)
        if (c >= '0' && c <= '9')
            digits.append(c);
    // A dialled number may carry a line prefix: the longest scenario number it ends with wins.
    int outcome = m_scenario.modemDefault;
    qsizetype best = 0;
    for (const Scenario::ModemNumber& n : std::as_const(m_scenario.modemNumbers)) {
        // Example: scenario numbers "1234" CONNECT and "01234" BUSY, with "9-01234" dialled, give
        // digits "901234". Both numbers match, and the 5-digit one wins, so the outcome is BUSY.
        // With no match, modemDefault applies.
        if (digits.endsWith(n.digits) && n.digits.size() > best) {
            best = n.digits.size();
            outcome = n.outcome;
        }
    }
    m_dialling = true;
    // The outcome is reported by advance once dialMs of simulated time have passed.
    m_dialDone = m_now + m_scenario.dialMs;
    m_dialOutcome = outcome;
    return true;
}

void SimCampus::modemHangup()
{
    // The caller drops the line itself and reports it; the kernel adds no state of its own.
    m_modemConnected = false;
    m_dialling = false;
}

void SimCampus::cancelDial()
{
    if (!m_dialling)
        return;
    m_dialling = false;
    // A cancelled dial reports modem state 0 at once, and advance no longer reports the outcome.
    postModem(0);
}

// ---------------------------------------------------------------- files

QString SimCampus::tmpPath(const QString& name) const
{
    return QDir(m_tmpFolder).filePath(name);
}

bool SimCampus::writeTmpFile(const QString& name, const QByteArray& data) const
{
    if (m_tmpFolder.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves the earlier file in place.
    QSaveFile file(tmpPath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(data);
    return file.commit();
}

QByteArray SimCampus::downloadFile(Node* node, const Transfer& t, quint32* code) const
{
    *code = 0;
    // Generic interfaces are treated as having no lift, so they offer no descriptions,
    // configuration or generated files.
    SimLift* lift = node->lift && !node->lift->config().generic ? node->lift : nullptr;
    QList<const Scenario::Lift*> members;
    if (node->group)
        for (SimLift* m : node->group->members())
            members.append(&m->config());
    switch (t.job) {
    case BusJob::FetchErrorList:
        if (lift || node->group)
            return ControllerFiles::errorList(node->errors, node->errorsWritten);
        break;
    case BusJob::FetchGroupDescription:
        if (node->group)
            return ControllerFiles::groupDescription(node->group->config(), members);
        break;
    case BusJob::FetchLiftDescription:
        if (lift)
            return ControllerFiles::liftDescription(lift->config());
        break;
    case BusJob::Download: {
        const quint64 key = fileKey(t.kind, t.sub1, t.sub2);
        // An uploaded file with the exact kind and subs comes first. For lifts and groups the
        // scenario's FILEn by kind comes next, then the files generated below.
        if (node->files.contains(key))
            return node->files.value(key);
        if (!lift && !node->group)
            break;
        if (node->config->files.contains(t.kind))
            return node->config->files.value(t.kind);
        if (t.kind == 4107)
            return ControllerFiles::errorList(node->errors, node->errorsWritten);
        if (node->group && t.kind == 4113)
            return ControllerFiles::groupConfiguration(node->group->config(), members);
        if (lift) {
            switch (t.kind) {
            case 4096:
                return ControllerFiles::configurationPart1(lift->config());
            case 4097:
                return ControllerFiles::configurationPart2(lift->config());
            case 4098:
                return lift->recordingFile();
            case 4103:
                return lift->statisticsFile();
            default:
                break;
            }
        }
        break;
    }
    default:
        break;
    }
    *code = NoSuchFile;
    return {};
}

quint32 SimCampus::finishTransfer(const Transfer& t)
{
    Node* node = find(t.lli);
    if (!hears(node))
        return NoAnswer;
    if (t.job == BusJob::Upload) {
        // Only lifts and groups accept uploads, and generic interfaces are refused like other
        // nodes.
        if (!node->lift && !node->group)
            return NoSuchFile;
        if (node->lift && node->lift->config().generic)
            return NoSuchFile;
        if (!t.uploadRead)
            return LocalFileError;
        // Files the controller writes itself cannot be replaced; the block must be of the kind asked for.
        if (t.kind == 4098 || t.kind == 4103 || t.kind == 4107)
            return Refused;
        // The block must hold at least 24 bytes, 0xA501 at byte 2, and the requested kind at byte
        // 12.
        if (t.upload.size() < 24 || Record::u16(t.upload, 2) != 0xA501 || Record::u16(t.upload, 12) != t.kind)
            return Refused;
        // Stored under kind and both subs, so a later Download with the same key returns exactly
        // this block.
        node->files.insert(fileKey(t.kind, t.sub1, t.sub2), t.upload);
        return 0;
    }
    quint32 code = 0;
    const QByteArray data = downloadFile(node, t, &code);
    if (code != 0)
        return code;
    const QString name = t.job == BusJob::FetchErrorList          ? QStringLiteral("errpub.dat")
                         : t.job == BusJob::FetchGroupDescription ? QStringLiteral("ginstdsc.dat")
                         : t.job == BusJob::FetchLiftDescription  ? QStringLiteral("sinstdsc.dat")
                                                                  : QStringLiteral("custom.dat");
    // The downloaded bytes reach the client only through this tmp file, so a failed write turns a
    // found file into LocalFileError.
    return writeTmpFile(name, data) ? 0 : LocalFileError;
}

void SimCampus::advanceTransfers(int ms)
{
    if (m_transfers.empty())
        return;
    // Only the front transfer runs; the others wait their turn in the queue.
    Transfer& t = m_transfers.front();
    if (!t.started) {
        t.started = true;
        Node* node = find(t.lli);
        int size = 0;
        if (hears(node)) {
            quint32 code = 0;
            // The size is measured once, at the start; the file is generated again when the
            // transfer finishes.
            size = t.job == BusJob::Upload ? int(t.upload.size()) : int(downloadFile(node, t, &code).size());
            // Example: 8000 bytes at the default 4000 bytes/s give 2000 ms. 100 bytes give 25 ms,
            // which is raised to 300.
            t.durationMs = qMax(MinTransferMs, int(qint64(size) * 1000 / m_scenario.xferRate));
        } else {
            t.durationMs = NoAnswerMs;
        }
        postProgress(0, true);
        t.lastPercent = 0;
    }
    t.elapsedMs += ms;
    // Rounded down to steps of 10. Example: 700 of 2000 ms gives 35, then 30. The last step is not
    // posted; the end is reported below.
    const int percent = qMin(100, int(qint64(t.elapsedMs) * 100 / t.durationMs)) / 10 * 10;
    if (percent > t.lastPercent && t.elapsedMs < t.durationMs) {
        t.lastPercent = percent;
        postProgress(percent, true);
    }
    if (t.elapsedMs < t.durationMs)
        return;
    // Copied first, because t refers to the front element that pop_front destroys.
    const Transfer done = t;
    m_transfers.pop_front();
    const quint32 code = finishTransfer(done);
    postProgress(0, false);
    const quint16 resultId = done.job == BusJob::FetchErrorList          ? BusMessageId::ErrorListFetched
                             : done.job == BusJob::FetchGroupDescription ? BusMessageId::GroupDescriptionFetched
                             : done.job == BusJob::FetchLiftDescription  ? BusMessageId::LiftDescriptionFetched
                                                                         : BusMessageId::TransferResult;
    KernelPost p;
    p.message = KNL_MSG_BUSMESSAGE;
    p.record = Record::jobResult(quint32(done.job), done.lli, resultId, code);
    p.hasRecord = true;
    p.length = quint32(p.record.size());
    m_posts.push_back(p);
}

// ---------------------------------------------------------------- time

void SimCampus::pollKeypad(Node& node, bool full)
{
    // The display is 4 rows of 20 cells. On a first draw it is cleared. A full draw also redefines
    // the arrows and resends every row, and otherwise only changed rows go out.
    SimKeypad* keypad = node.keypad.get();
    if (!keypad)
        return;
    QByteArray lastCells;
    quint16 lastError = 0;
    quint32 lastMs = 0;
    quint16 lastDate = 0;
    if (!node.errors.isEmpty()) {
        lastError = node.errors.last().number;
        lastMs = node.errors.last().msOfDay;
        lastDate = node.errors.last().dateWord;
    }
    const QByteArray cells = keypad->render(m_clockStart.addMSecs(m_now + node.clockOffsetMs), int(node.errorsWritten),
                                            lastError, lastMs, lastDate);
    const bool first = node.keypadCells.isEmpty();
    auto op = [&](int code, int col, int row) {
        QByteArray p(3, '\0');
        Record::putU8(p, 0, code);
        Record::putU8(p, 1, col);
        Record::putU8(p, 2, row);
        post(BusJob::StartKeypad, node.lli, BusMessageId::KeypadDisplay, p);
    };
    if (first)
        op(BusKeypadOp::Clear, 0, 0);
    if (first || full) {
        // The arrows of the floor indicator: display codes 0 and 1.
        op(BusKeypadOp::CustomChar, SimKeypad::ArrowUp, 7);
        op(BusKeypadOp::CustomChar, SimKeypad::ArrowDown, 8);
    }
    for (int row = 0; row < 4; ++row) {
        const QByteArray text = cells.mid(row * 20, 20);
        if (!first && !full && node.keypadCells.mid(row * 20, 20) == text)
            continue;
        QByteArray p(6, '\0');
        Record::putU8(p, 0, BusKeypadOp::Text);
        Record::putU8(p, 1, 0);
        Record::putU8(p, 2, row);
        Record::putU8(p, 3, 20);
        post(BusJob::StartKeypad, node.lli, BusMessageId::KeypadDisplay, p + text);
    }
    const int cursor = keypad->cursor();
    if (first || cursor != node.keypadCursor) {
        if (cursor >= SimKeypad::NoCursor)
            op(BusKeypadOp::CursorOff, 0, 0);
        else
            op(BusKeypadOp::Cursor, cursor % 20, cursor / 20);
    }
    node.keypadCells = cells;
    node.keypadCursor = cursor;
}

void SimCampus::pollNode(Node& node, bool full)
{
    if (!hears(&node)) {
        // Remembered so that the first poll after a silence sends every report in full.
        node.wasSilent = true;
        return;
    }
    if (node.wasSilent) {
        node.wasSilent = false;
        full = true;
    }
    auto send = [&](int job, quint16 id, const QByteArray& payload) {
        const quint32 key = sentKey(job, id);
        const auto it = node.sent.constFind(key);
        // Sends only payloads that differ from the last one sent for this job and message, unless
        // the pass is full.
        if (!full && it != node.sent.constEnd() && *it == payload)
            return;
        node.sent.insert(key, payload);
        post(quint32(job), node.lli, id, payload);
    };
    // While events are polled the controller answers each poll cycle: "no new event", with
    // the count of its error-list entries. The campus model counts any report of the
    // event job as a sign of life, and group controllers raise few events.
    if (node.polls.test(BusJob::StartEvents)) {
        QByteArray count(2, '\0');
        Record::putU16(count, 0, node.errorsWritten & 0xFFFF);
        send(BusJob::StartEvents, BusMessageId::NoNewEvent, count);
    }
    if (SimLift* lift = node.lift) {
        if (node.polls.test(BusJob::StartBrief))
            send(BusJob::StartBrief, BusMessageId::Brief, lift->brief());
        if (node.polls.test(BusJob::StartState)) {
            send(BusJob::StartState, BusMessageId::DoorState, lift->doors());
            send(BusJob::StartState, BusMessageId::CarState, lift->car());
            send(BusJob::StartState, BusMessageId::SystemStatus, lift->status());
            if (!lift->config().generic) {
                send(BusJob::StartState, BusMessageId::Position, lift->position());
                send(BusJob::StartState, BusMessageId::Counters, lift->counters());
            }
        }
        if (node.polls.test(BusJob::StartLandingCallLocks))
            send(BusJob::StartLandingCallLocks, BusMessageId::FloorLockState, lift->floorLocks(true));
        if (node.polls.test(BusJob::StartCarCallLocks))
            send(BusJob::StartCarCallLocks, BusMessageId::FloorLockState, lift->floorLocks(false));
        if (node.polls.test(BusJob::StartKeypad))
            pollKeypad(node, full);
    } else if (SimGroup* group = node.group) {
        if (node.polls.test(BusJob::StartGroupMode))
            send(BusJob::StartGroupMode, BusMessageId::GroupMode, group->groupMode());
        if (node.polls.test(BusJob::StartLandingCallLocks))
            send(BusJob::StartLandingCallLocks, BusMessageId::FloorLockState, group->floorLocks());
    } else if (SimEscalator* escalator = node.escalator) {
        if (node.polls.test(BusJob::StartEscalator))
            send(BusJob::StartEscalator, BusMessageId::EscalatorState, escalator->state());
    }
}

void SimCampus::advance(int ms)
{
    // The clock moves first, so every step below sees the new time. Simulators run before polling,
    // so reports show this step's state.
    m_now += ms;
    for (auto& g : m_groups)
        g->advance(ms);
    for (auto& l : m_lifts)
        l->advance(ms);
    for (auto& e : m_escalators)
        e->advance(ms);
    for (auto& node : m_nodes)
        if (node->type != Type::Escalator)
            randomEvents(*node, ms);
    advanceTransfers(ms);
    if (m_dialling && m_now >= m_dialDone) {
        m_dialling = false;
        // Only outcome 1 connects; every other outcome leaves the modem idle after reporting it.
        m_modemConnected = m_dialOutcome == 1;
        postModem(m_dialOutcome);
    }
    for (auto& node : m_nodes) {
        bool full = false;
        // A node due for its full repeat sends every report, and its next repeat is set one cycle
        // from now.
        if (m_now >= node->nextCycle) {
            full = true;
            node->nextCycle = m_now + m_scenario.cycleMs;
        }
        pollNode(*node, full);
    }
}

} // namespace buscore
