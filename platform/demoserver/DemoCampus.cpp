/*
 * Reads a campus description from XML into lists of lifts, lift groups and escalators, then runs a
 * random-driven play of them that yields protocol text lines, each tagged with the audience it is
 * meant for. load must succeed before anything else is useful, and it replaces all state only when
 * the file yields at least one lift or escalator. The state methods build full snapshots for new
 * subscribers. carCall and landingCall record calls and return the lines for what changed. step
 * advances every lift and escalator by one tick, and its random choices come from a generator that
 * load reseeds with a fixed value, so the same calls replay the same play.
 */
#include "platform/demoserver/DemoCampus.h"

#include <algorithm>

#include <QFile>

#include "shared/CampusXmlReader.h"
#include "shared/ProtocolWords.h"

namespace demoserver {

namespace W = ProtocolWords;

namespace {

// Larger than any campus description; a bigger file is not one.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
// Group identifiers are KOB * 256 + 0x10, while lifts use VKT-Nr 0 to 7, so they never collide:
// KOB 3 gives group 784 and lifts 768 to 775.
constexpr int GroupBit = 0x10;
// Status-word bits of a lift that is a member of its group.
constexpr int InGroupBits = 0x3000;
constexpr int DefaultFloorHeight = 3000; // mm

// Returns false when the attribute is missing or not an integer. Surrounding blanks are trimmed
// first.
bool readInt(const CampusXmlElement& element, const char* name, int& value)
{
    bool ok = false;
    value = element.attribute(QString::fromLatin1(name)).trimmed().toInt(&ok);
    return ok;
}

// Floor positions of a lift from its FLOOR children, by floor number.
QList<int> floorPositions(const CampusXmlElement& lift)
{
    // Pairs of floor number and position. Sorting orders them by number, and the list index, not
    // Nr, becomes the floor index, so Nr 0, 2 and 5 become floors 0, 1 and 2.
    QList<std::pair<int, int>> floors;
    for (const CampusXmlElement& child : lift.children) {
        int nr = 0;
        if (child.name != QLatin1String("FLOOR") || !readInt(child, "Nr", nr) || nr < 0 || nr > 63)
            continue;
        bool ok = false;
        const qint64 pos = child.attribute(QStringLiteral("RelPos")).trimmed().toLongLong(&ok);
        // A missing or unreadable RelPos falls back to Nr * 3000 mm. A read value is clamped to 0
        // to 1000000.
        floors.append({nr, ok ? int(std::clamp<qint64>(pos, 0, 1000000)) : nr * DefaultFloorHeight});
    }
    std::sort(floors.begin(), floors.end());
    QList<int> positions;
    for (const auto& floor : floors)
        positions.append(floor.second);
    // Fewer than two usable floors falls back to KOFloor + 1 evenly spaced floors, so KOFloor 4
    // gives 0, 3000, …, 12000. A bad or missing KOFloor counts as 1. Every lift thus has at least
    // two positions, which load and stepLift index into.
    if (positions.size() < 2) {
        int count = 0;
        if (!readInt(lift, "KOFloor", count) || count < 1 || count > 63)
            count = 1;
        positions.clear();
        for (int i = 0; i <= count; ++i)
            positions.append(i * DefaultFloorHeight);
    }
    return positions;
}

QByteArray num(int value)
{
    return QByteArray::number(value);
}

// Common head of every per-unit line: the identifier, the Mon word and a blank.
QByteArray monPrefix(int lli)
{
    return num(lli) + ' ' + W::Mon + ' ';
}

} // namespace

bool DemoCampus::load(const QString& fileName, QString* error)
{
    // Writes the message only when the caller passed a place for it, and always yields false.
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open %1: %2").arg(fileName, file.errorString()));
    // Checked before readAll so that an oversized file is never pulled into memory.
    if (file.size() > MaxFileSize)
        return fail(QStringLiteral("%1 is too large for a campus description").arg(fileName));
    const QByteArray bytes = file.readAll();
    const CampusXmlResult xml = CampusXmlReader::parse(bytes);
    // A parse failure shows up as a root that is not CAMPUS, and the reader's error text is
    // appended to the message.
    if (xml.root.name != QLatin1String("CAMPUS"))
        return fail(QStringLiteral("%1 is no campus description %2").arg(fileName, xml.error));

    // Built in locals so that a failed load leaves the current campus untouched.
    QList<Lift> lifts;
    QList<Group> groups;
    QList<Escalator> escalators;
    const auto addLift = [&](const CampusXmlElement& element, int kob, int groupLli, int offset) {
        int vkt = 0;
        // A lift without a VKT-Nr in 0 to 7 is dropped silently.
        if (!readInt(element, "VKT-Nr", vkt) || vkt < 0 || vkt > 7)
            return;
        Lift lift;
        // KOB 2 and VKT-Nr 3 give 515. A groupLli of 0 marks a lift outside any group.
        lift.lli = kob * 256 + vkt;
        lift.groupLli = groupLli;
        lift.offset = offset;
        lift.neuronId = element.attribute(QStringLiteral("NeuronId"), QStringLiteral("000000000000"));
        lift.positions = floorPositions(element);
        // The lift starts at rest on floor 0, at its lowest position.
        lift.position = lift.positions.first();
        lifts.append(lift);
    };
    for (const CampusXmlElement& element : xml.root.children) {
        int kob = 0;
        // With KOB capped at 254 the largest identifier, a group's 65040, still fits in 16 bits.
        // An element without a usable KOB is skipped together with its children.
        if (!readInt(element, "KOB", kob) || kob < 0 || kob > 254)
            continue; // no usable identifier
        if (element.name == QLatin1String("GROUP")) {
            Group group;
            // The group is kept even if none of its GROUPLIFT children yields a lift.
            group.lli = kob * 256 + GroupBit;
            groups.append(group);
            for (const CampusXmlElement& child : element.children) {
                int offset = 0;
                // GroupOffset maps the lift's own floor index to the group's floor number. It
                // defaults to 0.
                if (child.name == QLatin1String("GROUPLIFT"))
                    addLift(child, kob, group.lli, readInt(child, "GroupOffset", offset) ? offset : 0);
            }
        } else if (element.name == QLatin1String("SINGLELIFT")) {
            addLift(element, kob, 0, 0);
        } else if (element.name == QLatin1String("ESCALATOR")) {
            Escalator escalator;
            escalator.lli = kob * 256;
            escalators.append(escalator);
        }
    }
    // Groups alone do not make a usable campus.
    if (lifts.isEmpty() && escalators.isEmpty())
        return fail(QStringLiteral("%1 holds no lift and no escalator").arg(fileName));

    m_file = bytes;
    m_lifts = lifts;
    m_groups = groups;
    m_escalators = escalators;
    // Resetting the tick and the seed makes each load start the same play.
    m_tick = 0;
    m_random.seed(20240917);
    return true;
}

// Linear search. The pointer refers into m_lifts and serves until load replaces that list.
DemoCampus::Lift* DemoCampus::findLift(int lli)
{
    for (Lift& lift : m_lifts) {
        if (lift.lli == lli)
            return &lift;
    }
    return nullptr;
}

const DemoCampus::Lift* DemoCampus::findLift(int lli) const
{
    // Shares the search of the non-const overload.
    return const_cast<DemoCampus*>(this)->findLift(lli);
}

DemoCampus::Group* DemoCampus::findGroup(int lli)
{
    for (Group& group : m_groups) {
        if (group.lli == lli)
            return &group;
    }
    return nullptr;
}

const DemoCampus::Group* DemoCampus::findGroup(int lli) const
{
    return const_cast<DemoCampus*>(this)->findGroup(lli);
}

const DemoCampus::Escalator* DemoCampus::findEscalator(int lli) const
{
    for (const Escalator& escalator : m_escalators) {
        if (escalator.lli == lli)
            return &escalator;
    }
    return nullptr;
}

// --- words of the lines ----------------------------------------------------------

QByteArray DemoCampus::dirWord(Dir dir)
{
    switch (dir) {
    case Dir::Up:
        return W::Up;
    case Dir::Down:
        return W::Down;
    case Dir::None:
        break;
    }
    return W::NoDirection;
}

// Numeric direction used in brief lines: Down 0, Up 1, anything else 2.
int DemoCampus::briefDir(Dir dir)
{
    switch (dir) {
    case Dir::Down:
        return 0;
    case Dir::Up:
        return 1;
    case Dir::None:
        break;
    }
    return 2;
}

QByteArray DemoCampus::doorWord(Door door)
{
    switch (door) {
    case Door::Closing:
        return W::Closing;
    case Door::Opening:
        return W::Opening;
    case Door::Open:
        return W::Open;
    case Door::Closed:
        break;
    }
    return W::Closed;
}

int DemoCampus::sysStat(const Lift& lift) const
{
    // Group members carry 0x3000 on top of their mode, so mode 8 in a group reads 0x3008 = 12296.
    return lift.mode | (lift.groupLli ? InGroupBits : 0);
}

int DemoCampus::speed(const Lift& lift) const
{
    // A moving lift always reports speed 5. A lift at rest reports 0.
    return lift.dir == Dir::None ? 0 : 5;
}

QByteArray DemoCampus::briefLine(const Lift& lift) const
{
    // Carries only the low four mode bits and the floor in group numbering, so a lift on floor 2
    // with offset 5, going up, reports 7 and 1.
    return QByteArray(W::Campus) + ' ' + W::Brief + ' ' + lift.neuronId.toLatin1() + ' ' + num(lift.lli) + ' ' +
           num(lift.mode & 0x0F) + ' ' + num(lift.floor + lift.offset) + ' ' + num(briefDir(lift.dir));
}

QByteArray DemoCampus::cusBriefLine(const Lift& lift) const
{
    // The special mode is followed by two constant zeros.
    return QByteArray(W::Campus) + ' ' + W::CusBrief + ' ' + lift.neuronId.toLatin1() + ' ' + num(lift.lli) + ' ' +
           num(lift.special) + " 0 0";
}

QByteArray DemoCampus::escalatorWords(const Escalator& escalator) const
{
    // A failed escalator reports a stop whatever its direction.
    if (escalator.failed)
        return QByteArray(W::Fail) + ' ' + W::Stop;
    return QByteArray(W::Ok) + ' ' + W::Drive + ' ' + (escalator.up ? W::Up : W::Down);
}

// --- state for new subscribers ---------------------------------------------------

QList<QByteArray> DemoCampus::liftState(int lli) const
{
    const Lift* lift = findLift(lli);
    // An unknown identifier gives no lines.
    if (!lift)
        return {};
    const QByteArray p = monPrefix(lli);
    QList<QByteArray> lines{p + W::Alive,
                            p + W::SysStat + ' ' + num(sysStat(*lift)),
                            p + W::Shk + " 31",
                            p + W::Floor + ' ' + num(lift->floor),
                            p + W::PosMm + ' ' + num(lift->position),
                            p + W::DirPhys + ' ' + dirWord(lift->dir),
                            p + W::DirEaz + ' ' + dirWord(lift->dir),
                            p + W::DoorA + ' ' + doorWord(lift->door),
                            p + W::Speed + ' ' + num(speed(*lift)),
                            p + W::DoorLock + ' ' + W::Off,
                            p + W::Landing + ' ' + W::Off};
    // Without car calls a single all-off line is sent for floor 0. Otherwise there is one line per
    // call, in group numbering.
    if (lift->carCalls.empty())
        lines.append(p + W::CallI + " 0 A " + W::AllOff);
    for (int floor : lift->carCalls)
        lines.append(p + W::CallI + ' ' + num(floor + lift->offset) + " A " + W::On);
    // Only a lift outside any group reports its own landing calls, since a member's calls belong
    // to groupState. The empty placeholders mark directions with calls and are removed below.
    if (!lift->groupLli) {
        lines.append(lift->upCalls.empty() ? p + W::CallA + " 0 A " + W::Up + ' ' + W::AllOff : QByteArray());
        for (int floor : lift->upCalls)
            lines.append(p + W::CallA + ' ' + num(floor) + " A " + W::Up + ' ' + W::On);
        lines.append(lift->downCalls.empty() ? p + W::CallA + " 0 A " + W::Down + ' ' + W::AllOff : QByteArray());
        for (int floor : lift->downCalls)
            lines.append(p + W::CallA + ' ' + num(floor) + " A " + W::Down + ' ' + W::On);
        lines.removeAll(QByteArray());
    }
    return lines;
}

QList<QByteArray> DemoCampus::groupState(int lli) const
{
    const Group* group = findGroup(lli);
    if (!group)
        return {};
    const QByteArray p = monPrefix(lli);
    // The group mode is always reported as 0.
    QList<QByteArray> lines{p + W::GroupMode + " 0"};
    if (group->upCalls.empty())
        lines.append(p + W::CallA + " 0 A " + W::Up + ' ' + W::AllOff);
    for (int floor : group->upCalls)
        lines.append(p + W::CallA + ' ' + num(floor) + " A " + W::Up + ' ' + W::On);
    if (group->downCalls.empty())
        lines.append(p + W::CallA + " 0 A " + W::Down + ' ' + W::AllOff);
    for (int floor : group->downCalls)
        lines.append(p + W::CallA + ' ' + num(floor) + " A " + W::Down + ' ' + W::On);
    return lines;
}

QList<QByteArray> DemoCampus::escalatorState(int lli) const
{
    const Escalator* escalator = findEscalator(lli);
    if (!escalator)
        return {};
    const QByteArray p = monPrefix(lli) + W::Escalator + ' ';
    return {p + W::Alive, p + escalatorWords(*escalator)};
}

QList<QByteArray> DemoCampus::campusState() const
{
    // Each lift gives a brief and an alive line, then each escalator gives a state and an alive
    // line, and the custom brief lines of all lifts come last.
    QList<QByteArray> lines;
    for (const Lift& lift : m_lifts) {
        lines.append(briefLine(lift));
        lines.append(QByteArray(W::Campus) + ' ' + W::Alive + ' ' + lift.neuronId.toLatin1() + ' ' + num(lift.lli));
    }
    for (const Escalator& escalator : m_escalators) {
        lines.append(QByteArray(W::Campus) + ' ' + W::Escalator + ' ' + num(escalator.lli) + ' ' +
                     escalatorWords(escalator));
        lines.append(QByteArray(W::Campus) + ' ' + W::Alive + "  " + num(escalator.lli));
    }
    for (const Lift& lift : m_lifts)
        lines.append(cusBriefLine(lift));
    return lines;
}

// --- calls -------------------------------------------------------------------

QList<DemoCampus::Line> DemoCampus::carCall(int lli, int floor)
{
    // Clearing 0x10 turns a group identifier into its VKT-Nr 0 lift: 784 becomes 768. Floor is the
    // lift's own index. An unknown lift, an out-of-range floor or a call already set yields no
    // line.
    Lift* lift = findLift(lli & 0xFFEF);
    if (!lift || floor < 0 || floor >= lift->positions.size() || lift->carCalls.count(floor))
        return {};
    lift->carCalls.insert(floor);
    return {
        {Audience::Lift, lift->lli, monPrefix(lift->lli) + W::CallI + ' ' + num(floor + lift->offset) + " A " + W::On}};
}

QList<DemoCampus::Line> DemoCampus::landingCall(int lli, int floor, bool up)
{
    const QByteArray words = " A " + QByteArray(up ? W::Up : W::Down) + ' ' + W::On;
    // Group identifiers are tried first. Their floors are group numbers from 0 to 63, not checked
    // against any member's range.
    if (Group* group = findGroup(lli)) {
        std::set<int>& calls = up ? group->upCalls : group->downCalls;
        if (floor < 0 || floor > 63 || calls.count(floor))
            return {};
        calls.insert(floor);
        return {{Audience::Group, group->lli, monPrefix(group->lli) + W::CallA + ' ' + num(floor) + words}};
    }
    Lift* lift = findLift(lli);
    // A group member refuses direct landing calls. A single lift accepts only floors it has.
    if (!lift || lift->groupLli || floor < 0 || floor >= lift->positions.size())
        return {};
    std::set<int>& calls = up ? lift->upCalls : lift->downCalls;
    if (calls.count(floor))
        return {};
    calls.insert(floor);
    return {{Audience::Lift, lift->lli, monPrefix(lift->lli) + W::CallA + ' ' + num(floor) + words}};
}

// --- the play -------------------------------------------------------------------

QList<DemoCampus::Line> DemoCampus::step()
{
    QList<Line> out;
    // Lifts, then escalators, then a possible new call: changing this order changes which random
    // draws go where, and so the replayed play.
    ++m_tick;
    for (Lift& lift : m_lifts)
        stepLift(lift, out);
    for (Escalator& escalator : m_escalators)
        stepEscalator(escalator, out);
    maybeRaiseCall(out);
    return out;
}

int DemoCampus::nextTarget(const Lift& lift) const
{
    // Car calls plus landing calls turned into the lift's own floor indices. Group calls are
    // shifted by the lift's offset, and those outside its range are ignored.
    std::set<int> wanted = lift.carCalls;
    const auto addLanding = [&](const std::set<int>& calls, int offset) {
        for (int floor : calls) {
            const int own = floor - offset;
            if (own >= 0 && own < lift.positions.size())
                wanted.insert(own);
        }
    };
    // A groupLli of 0 matches no group, because every group identifier carries 0x10.
    if (const Group* group = findGroup(lift.groupLli)) {
        addLanding(group->upCalls, lift.offset);
        addLanding(group->downCalls, lift.offset);
    }
    addLanding(lift.upCalls, 0);
    addLanding(lift.downCalls, 0);
    int best = -1;
    // Nearest wanted floor wins, and ties go to the lower floor, since the set runs ascending and
    // the test is strict. At floor 3 with {1, 5} the result is 1. It is -1 when nothing is wanted.
    for (int floor : wanted) {
        if (best < 0 || std::abs(floor - lift.floor) < std::abs(best - lift.floor))
            best = floor;
    }
    return best;
}

void DemoCampus::stepLift(Lift& lift, QList<Line>& out)
{
    const QByteArray p = monPrefix(lift.lli);
    const auto liftLine = [&](const QByteArray& text) { out.append({Audience::Lift, lift.lli, p + text}); };
    const auto brief = [&] {
        out.append({Audience::Campus, 0, briefLine(lift)});
        out.append({Audience::Campus, 0,
                    QByteArray(W::Campus) + ' ' + W::Alive + ' ' + lift.neuronId.toLatin1() + ' ' + num(lift.lli)});
    };

    // Special modes come and go on their own.
    if (lift.specialTicks > 0 && --lift.specialTicks == 0) {
        lift.special = 0;
        out.append({Audience::Campus, 0, cusBriefLine(lift)});
    } else if (lift.special == 0 && m_random.bounded(400) == 0) {
        lift.special = m_random.bounded(2) ? 1 : 6; // rescue drive or loading mode
        lift.specialTicks = 10;
        out.append({Audience::Campus, 0, cusBriefLine(lift)});
    }

    // An operating mode stops the lift for a while.
    if (lift.modeTicks > 0) {
        if (--lift.modeTicks == 0) {
            lift.mode = 0;
            liftLine(QByteArray(W::SysStat) + ' ' + num(sysStat(lift)));
            brief();
        }
        return;
    }
    // A mode starts only on an idle lift with closed doors, with a 1 in 150 chance per step, for
    // 12 steps.
    if (lift.dir == Dir::None && lift.door == Door::Closed && m_random.bounded(150) == 0) {
        static constexpr int Modes[] = {3, 8, 11, 16};
        lift.mode = Modes[m_random.bounded(4)];
        lift.modeTicks = 12;
        liftLine(QByteArray(W::SysStat) + ' ' + num(sysStat(lift)));
        brief();
        return;
    }

    // One door transition per step: Opening, then Open for three steps, then Closing, then Closed.
    // The lift cannot move until the doors are closed.
    switch (lift.door) {
    case Door::Opening:
        lift.door = Door::Open;
        lift.doorTicks = 3;
        liftLine(QByteArray(W::DoorA) + ' ' + doorWord(lift.door));
        return;
    case Door::Open:
        if (--lift.doorTicks <= 0) {
            lift.door = Door::Closing;
            liftLine(QByteArray(W::DoorA) + ' ' + doorWord(lift.door));
        }
        return;
    case Door::Closing:
        lift.door = Door::Closed;
        liftLine(QByteArray(W::DoorA) + ' ' + doorWord(lift.door));
        return;
    case Door::Closed:
        break;
    }

    if (lift.dir == Dir::None) {
        // The target is fixed when the lift sets off and is cleared only by arrive, so a nearer
        // call made on the way does not change it.
        if (lift.target < 0)
            lift.target = nextTarget(lift);
        if (lift.target < 0) {
            // A passenger inside presses a button now and then.
            if (m_random.bounded(10) == 0)
                out.append(carCall(lift.lli, int(m_random.bounded(int(lift.positions.size())))));
            return;
        }
        if (lift.target == lift.floor) {
            arrive(lift, out);
            return;
        }
        // Setting off only announces direction and speed. Movement starts on the next step.
        lift.dir = lift.target > lift.floor ? Dir::Up : Dir::Down;
        liftLine(QByteArray(W::DirPhys) + ' ' + dirWord(lift.dir));
        liftLine(QByteArray(W::DirEaz) + ' ' + dirWord(lift.dir));
        liftLine(QByteArray(W::Speed) + ' ' + num(speed(lift)));
        brief();
        return;
    }

    // Half a floor per step: first to the middle, then onto the next floor.
    const int next = lift.floor + (lift.dir == Dir::Up ? 1 : -1);
    // Between positions 3000 and 6000 the middle is 4500. When two floors share a position, the
    // middle equals the current one and the lift reaches the next floor in one step.
    const int middle = (lift.positions[lift.floor] + lift.positions[next]) / 2;
    if (lift.position != middle) {
        lift.position = middle;
        liftLine(QByteArray(W::PosMm) + ' ' + num(lift.position));
        return;
    }
    lift.floor = next;
    lift.position = lift.positions[next];
    liftLine(QByteArray(W::Floor) + ' ' + num(lift.floor));
    liftLine(QByteArray(W::PosMm) + ' ' + num(lift.position));
    // Stopping at either end as well keeps next inside positions.
    if (lift.floor == lift.target || lift.floor == 0 || lift.floor == lift.positions.size() - 1)
        arrive(lift, out);
    else
        brief();
}

void DemoCampus::arrive(Lift& lift, QList<Line>& out)
{
    const QByteArray p = monPrefix(lift.lli);
    const auto liftLine = [&](const QByteArray& text) { out.append({Audience::Lift, lift.lli, p + text}); };
    // Stop lines are sent only if the lift was moving, not when it answers a call at the floor
    // where it stands.
    const bool wasMoving = lift.dir != Dir::None;
    lift.dir = Dir::None;
    lift.target = -1;
    if (wasMoving) {
        liftLine(QByteArray(W::DirPhys) + ' ' + W::NoDirection);
        liftLine(QByteArray(W::DirEaz) + ' ' + W::NoDirection);
        liftLine(QByteArray(W::Speed) + " 0");
    }
    if (lift.carCalls.erase(lift.floor))
        liftLine(QByteArray(W::CallI) + ' ' + num(lift.floor + lift.offset) + " A " + W::Off);
    bool answeredLanding = false;
    // Group calls are kept in group numbering, so the lift's floor is shifted by its offset before
    // they are matched.
    const int groupFloor = lift.floor + lift.offset;
    if (Group* group = findGroup(lift.groupLli)) {
        const QByteArray g = monPrefix(group->lli);
        if (group->upCalls.erase(groupFloor)) {
            out.append(
                {Audience::Group, group->lli, g + W::CallA + ' ' + num(groupFloor) + " A " + W::Up + ' ' + W::Off});
            answeredLanding = true;
        }
        if (group->downCalls.erase(groupFloor)) {
            out.append(
                {Audience::Group, group->lli, g + W::CallA + ' ' + num(groupFloor) + " A " + W::Down + ' ' + W::Off});
            answeredLanding = true;
        }
    }
    if (lift.upCalls.erase(lift.floor)) {
        liftLine(QByteArray(W::CallA) + ' ' + num(lift.floor) + " A " + W::Up + ' ' + W::Off);
        answeredLanding = true;
    }
    if (lift.downCalls.erase(lift.floor)) {
        liftLine(QByteArray(W::CallA) + ' ' + num(lift.floor) + " A " + W::Down + ' ' + W::Off);
        answeredLanding = true;
    }
    lift.door = Door::Opening;
    liftLine(QByteArray(W::DoorA) + ' ' + doorWord(lift.door));
    out.append({Audience::Campus, 0, briefLine(lift)});
    out.append({Audience::Campus, 0,
                QByteArray(W::Campus) + ' ' + W::Alive + ' ' + lift.neuronId.toLatin1() + ' ' + num(lift.lli)});
    // Whoever called the lift now chooses a floor.
    if (answeredLanding) {
        const int floor = int(m_random.bounded(int(lift.positions.size())));
        if (floor != lift.floor)
            out.append(carCall(lift.lli, floor));
    }
}

void DemoCampus::stepEscalator(Escalator& escalator, QList<Line>& out)
{
    // After a failure the escalator stays silent for 20 steps. The next step clears the failure
    // and reports it.
    if (escalator.ticks > 0) {
        --escalator.ticks;
        return;
    }
    if (escalator.failed) {
        escalator.failed = false;
    } else if (m_random.bounded(200) == 0) {
        escalator.failed = true;
        escalator.ticks = 20;
    } else if (m_random.bounded(300) == 0) {
        escalator.up = !escalator.up;
    } else {
        return;
    }
    const QByteArray words = escalatorWords(escalator);
    out.append({Audience::Escalator, escalator.lli, monPrefix(escalator.lli) + W::Escalator + ' ' + words});
    out.append(
        {Audience::Campus, 0, QByteArray(W::Campus) + ' ' + W::Escalator + ' ' + num(escalator.lli) + ' ' + words});
    out.append({Audience::Campus, 0, QByteArray(W::Campus) + ' ' + W::Alive + "  " + num(escalator.lli)});
}

void DemoCampus::maybeRaiseCall(QList<Line>& out)
{
    // Roughly one step in six raises a landing call on a randomly chosen lift.
    if (m_lifts.isEmpty() || m_random.bounded(6) != 0)
        return;
    const Lift& lift = m_lifts[int(m_random.bounded(int(m_lifts.size())))];
    const int top = int(lift.positions.size()) - 1;
    const int floor = int(m_random.bounded(top + 1));
    // Floor 0 always calls up and the top floor always calls down. Floors between pick a direction
    // at random.
    const bool up = floor == 0 || (floor < top && m_random.bounded(2) == 0);
    // Group members call through their group in group numbering. A call already set gives no line.
    if (lift.groupLli)
        out.append(landingCall(lift.groupLli, floor + lift.offset, up));
    else
        out.append(landingCall(lift.lli, floor, up));
}

} // namespace demoserver
