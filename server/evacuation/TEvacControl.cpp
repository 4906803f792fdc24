/*
 * Reads the evacuation configuration into groups of lifts and drives them from one QTimer. Each
 * tick steps every group and, in sequence mode, starts the next group once the current one is
 * complete. StartAll and StartGroup arm the timer at 1 s, StopAll and StopGroup at 3 s. The timer
 * keeps running afterwards, so stopped groups are stepped again on every tick. Completion is
 * reported once per start, when every group is complete, guarded by m_completeReported. Groups and
 * lifts hold a pointer to m_env, which the control owns together with them.
 */
#include "server/evacuation/TEvacControl.h"

#include <algorithm>

#include <QFile>
#include <QTimer>
#include <QXmlStreamReader>

#include "server/service/ProtocolCommand.h"

namespace server {

namespace {

QString attribute(const QXmlStreamAttributes& attributes, const char* name)
{
    // A missing attribute yields an empty string after trimming.
    return attributes.value(QLatin1String(name)).toString().trimmed();
}

QString word(const QXmlStreamAttributes& attributes, const char* name)
{
    // Upper-casing makes keyword attributes such as STARTMODE and AFS_MODE case-insensitive:
    // "sequence" matches like "SEQUENCE".
    return attribute(attributes, name).toUpper();
}

int number(const QXmlStreamAttributes& attributes, const char* name, int def)
{
    // def is handed to ProtocolCommand::toIntDef as the fallback for the trimmed text.
    return ProtocolCommand::toIntDef(attribute(attributes, name).toLatin1(), def);
}

int modeOf(const QString& text)
{
    // Any other text, a missing attribute included, gives Together. These are
    // TEvacGroup::StartMode values, and they are also stored as TEvacControl group modes, whose
    // enumerators carry the same numbers 0, 1 and 2.
    if (text == QLatin1String("SEQUENCE"))
        return TEvacGroup::Sequence;
    if (text == QLatin1String("SEQUENCE_IF_NOPOWER"))
        return TEvacGroup::SequenceIfNoPower;
    return TEvacGroup::Together;
}

TEvacGroup::Settings groupSettings(const QXmlStreamAttributes& a, int number1Based)
{
    TEvacGroup::Settings s;
    s.name = attribute(a, "NAME");
    // The default name uses the 1-based position, so the first group is "Evac-Group-1" although
    // FindGroup counts indices from 0.
    if (s.name.isEmpty())
        s.name = QStringLiteral("Evac-Group-%1").arg(number1Based);
    s.startMode = modeOf(word(a, "STARTMODE"));
    // These flags are set only by the exact value 1; "2", "yes" or a missing attribute leave them
    // off.
    s.emptyLast = number(a, "EMPTY_LAST", 0) == 1;
    s.levelLast = number(a, "LEVEL_LAST", 0) == 1;
    s.standbyOpenDoors = number(a, "STANDBY_OPENDOORS", 0) == 1;
    const QString afs = word(a, "AFS_MODE");
    s.afsMode = afs == QLatin1String("YES")              ? TEvacGroup::AfsYes
                : afs == QLatin1String("AFS_IF_NOPOWER") ? TEvacGroup::AfsIfNoPower
                                                         : TEvacGroup::AfsNo;
    s.afsMaxDriver = number(a, "AFS_MAXDRIVER", 1);
    s.toSetStandby = number(a, "TO_SETSTANDBY", 15000);
    s.rpSetStandby = number(a, "RP_SETSTANDBY", 4);
    s.toSetEvacAll = number(a, "TO_SETEVACALL", 60000);
    s.toSetEvacOne = number(a, "TO_SETEVACONE", 60000);
    s.toDrive = number(a, "TO_DRIVE", 15000);
    s.rpDrive = number(a, "RP_DRIVE", 4);
    s.rpCompleteCycles = number(a, "RP_COMPLETECYCLES", 5);
    return s;
}

std::unique_ptr<TEvacLift> liftOf(const EvacEnvironment* env, const QXmlStreamAttributes& a)
{
    const int kob = number(a, "KOB", 0);
    const QString vkt = word(a, "VKT");
    int controller = 0;
    // A leading letter gives a 0-based controller, "A" 0 and "C" 2, and lower case works through
    // word. Otherwise the text is read as a number, with 0 as the fallback.
    if (!vkt.isEmpty() && vkt.at(0).isLetter())
        controller = vkt.at(0).unicode() - u'A';
    else
        controller = ProtocolCommand::toIntDef(vkt.toLatin1(), 0);
    const QString after = word(a, "MODE_AFTER");
    // Any non-empty MODE_AFTER other than STAYEVACUATED makes the lift return to service; without
    // the attribute it stays evacuated.
    const bool returnToService = !after.isEmpty() && after != QLatin1String("STAYEVACUATED");
    return std::make_unique<TEvacLift>(env, kob, controller, number(a, "FLOOR", 0), returnToService,
                                       attribute(a, "NAME"));
}

} // namespace

TEvacControl::TEvacControl(const QString& fileName, Callback onStopped, Callback onComplete, Callback onStarted,
                           const EvacEnvironment& env, QObject* parent)
    : QObject(parent), m_env(env), m_onStopped(std::move(onStopped)), m_onComplete(std::move(onComplete)),
      m_onStarted(std::move(onStarted)), m_timer(new QTimer(this))
{
    // The timer is wired even for an unloaded control, but it only starts on a start or stop call.
    connect(m_timer, &QTimer::timeout, this, &TEvacControl::TimerTick);
    load(fileName);
}

TEvacControl::~TEvacControl()
{
    // The timer is stopped first, so no tick runs while the groups release their drive blocks.
    m_timer->stop();
    for (const auto& group : m_groups)
        group->ReleaseDriveBlocks();
}

void TEvacControl::load(const QString& fileName)
{
    QFile file(fileName);
    // An unreadable file leaves m_groups empty, so Loaded() is false.
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&file);
    bool inEvacuation = false;
    TEvacGroup* group = nullptr;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            const QString name = xml.name().toString().trimmed().toUpper();
            // Parsing ends at the closing EVACUATION element; later content is not read.
            if (name == QLatin1String("EVACUATION"))
                break;
            if (name == QLatin1String("GROUP"))
                group = nullptr;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString().trimmed().toUpper();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == QLatin1String("EVACUATION")) {
            inEvacuation = true;
            m_groupMode = modeOf(word(attributes, "GROUPMODE"));
            m_completeIo = number(attributes, "COMPLETE_IO", -1);
        } else if (name == QLatin1String("GROUP")) {
            // A GROUP before the EVACUATION element stops parsing altogether.
            if (!inEvacuation)
                break;
            m_groups.push_back(
                std::make_unique<TEvacGroup>(&m_env, groupSettings(attributes, int(m_groups.size()) + 1)));
            group = m_groups.back().get();
        } else if (name == QLatin1String("LIFT") && group) {
            group->AddLift(liftOf(&m_env, attributes));
        }
    }
}

TEvacGroup* TEvacControl::FindGroup(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (const auto& group : m_groups) {
        // Names are tried before indices: a group named "1" is found ahead of the second group,
        // and "Evac-Group-1" is also reachable as "0".
        if (group->Name().compare(wanted, Qt::CaseInsensitive) == 0)
            return group.get();
    }
    int index = -1;
    if (ProtocolCommand::toInt(wanted.toLatin1(), &index) && index >= 0 && index < int(m_groups.size()))
        return m_groups[size_t(index)].get();
    return nullptr;
}

bool TEvacControl::sequenceOperation() const
{
    // Sequence always runs groups one after the other; SequenceIfNoPower does so only on emergency
    // power, and otherwise the groups start together.
    return m_groupMode == Sequence || (m_groupMode == SequenceIfNoPower && m_emergencyPower);
}

void TEvacControl::runTimer(int intervalMs)
{
    m_timer->setInterval(intervalMs);
    // start() restarts the interval, so the next tick comes a full interval after each call.
    m_timer->start();
}

void TEvacControl::StartAll(bool emergencyPower)
{
    m_completeReported = false;
    // The start callback runs before the loaded check, so an unloaded control still reports a
    // start.
    if (m_onStarted)
        m_onStarted();
    if (!Loaded())
        return;
    m_emergencyPower = emergencyPower;
    // Every group's completion is cleared, including groups a sequence starts later, so an old
    // completion is not counted.
    for (const auto& group : m_groups)
        group->ClearComplete();
    if (sequenceOperation()) {
        m_currentGroup = 0;
        // Only the first group starts; TimerTick starts each following one when its predecessor is
        // complete.
        m_groups.front()->Start(emergencyPower);
    } else {
        for (const auto& group : m_groups)
            group->Start(emergencyPower);
    }
    runTimer(1000);
}

void TEvacControl::StartGroup(bool emergencyPower, const QString& name)
{
    m_completeReported = false;
    if (!Loaded())
        return;
    // A blank name starts all groups. Unlike StartAll, this path calls no start callback when the
    // control is unloaded or the name is unknown.
    if (name.trimmed().isEmpty()) {
        StartAll(emergencyPower);
        return;
    }
    TEvacGroup* group = FindGroup(name);
    if (!group)
        return;
    if (m_onStarted)
        m_onStarted();
    group->Start(emergencyPower);
    // Other groups keep their state; completion is still reported only when every group is
    // complete.
    runTimer(1000);
}

void TEvacControl::StopAll()
{
    if (m_onStopped)
        m_onStopped();
    if (!Loaded())
        return;
    for (const auto& group : m_groups)
        group->Stop();
    // The timer goes on stepping the stopped groups every 3 s, which resends their evacuation-off
    // and drive-unblock messages.
    runTimer(3000);
}

void TEvacControl::StopGroup(const QString& name)
{
    if (!Loaded())
        return;
    if (name.trimmed().isEmpty()) {
        StopAll();
        return;
    }
    // An unknown name changes no group and calls no stop callback, yet the timer is still rearmed.
    if (TEvacGroup* group = FindGroup(name)) {
        if (m_onStopped)
            m_onStopped();
        group->Stop();
    }
    runTimer(3000);
}

void TEvacControl::TimerTick()
{
    // The timer is held during the tick, so the next interval counts from the tick's end.
    m_timer->stop();
    // The timer runs on after every tick, also when a callback throws.
    struct Restart
    {
        QTimer* timer;
        ~Restart() { timer->start(); }
    } restart{m_timer};

    for (int i = 0; i < int(m_groups.size()); ++i) {
        TEvacGroup* group = m_groups[size_t(i)].get();
        group->Step();
        // When the current group of a sequence completes, the next one starts. Because it sits
        // later in the vector, it is stepped in this same tick: with three groups, group 0
        // completing starts group 1, which steps right away.
        if (sequenceOperation() && i == m_currentGroup && group->Complete() && i + 1 < int(m_groups.size())) {
            m_currentGroup = i + 1;
            m_groups[size_t(m_currentGroup)]->Start(m_emergencyPower);
        }
    }
    const bool allComplete =
        std::all_of(m_groups.cbegin(), m_groups.cend(), [](const auto& group) { return group->Complete(); });
    // m_completeReported limits the callback to once per start. Stopping a group clears its
    // Complete flag, so a stopped group holds completion back.
    if (allComplete && !m_completeReported) {
        m_completeReported = true;
        if (m_onComplete)
            m_onComplete();
    }
}

} // namespace server
