/*
 * Turns a lift's campus node readings into evacuation states and flags, and sends its evacuation
 * and drive-blocking function messages through the bus kernel. The node is looked up through the
 * environment on every call. Without a node, each reading falls back to 0 or false.
 */
#include "server/evacuation/TEvacLift.h"

#include <QByteArray>

#include "server/campus/CampusNode.h"
#include "shared/BusIds.h"

namespace server {

TEvacLift::TEvacLift(const EvacEnvironment* env, int kob, int controller, int floor, bool returnToService,
                     const QString& name)
    : m_env(env), m_lli(kob * 256 + controller), m_controller(controller), m_name(name), m_evacFloor(floor),
      m_returnToService(returnToService)
{
    if (m_name.isEmpty())
        m_name = QStringLiteral("KOB:%1 VKT:%2").arg(kob).arg(QChar(char16_t(u'A' + controller)));
}

const CampusNode* TEvacLift::Node() const
{
    return m_env->findNode ? m_env->findNode(m_lli) : nullptr;
}

int TEvacLift::EvacState() const
{
    const CampusNode* node = Node();
    if (!node)
        return 0;
    // Only the low three bits count. 0 maps to none (1), 2 to standby, 4 to evacuated, 7 to
    // unknown (0), and any other value to running (3).
    switch (node->BriefEvac & 7) {
    case 0:
        return 1;
    case 2:
        return 2;
    case 4:
        return 4;
    case 7:
        return 0;
    default:
        return 3;
    }
}

bool TEvacLift::Alive() const
{
    const CampusNode* node = Node();
    // A node whose AliveSeconds exceeds 20 counts as dead, as does a missing node.
    return node && node->AliveSeconds <= AliveLimitSeconds;
}

int TEvacLift::StateBits() const
{
    const CampusNode* node = Node();
    // Without a node no bit is set, so the lift reads as evacuable and not driving.
    if (!node)
        return 0;
    int bits = 0;
    if (node->BriefLoadFlag)
        bits |= CarEmpty;
    if (node->BriefBit16_5)
        bits |= InLevel;
    if (node->BriefDriveFlag)
        bits |= Driving;
    if (node->BriefBit18_7)
        bits |= DriveRequest;
    if (node->Status >= 1 && node->Status <= 4)
        bits |= NotEvacuable;
    return bits;
}

int TEvacLift::CurrentFloor() const
{
    const CampusNode* node = Node();
    // The sum wraps into 0..63: Floor 60 with GroupOffset 5 gives 1.
    return node ? (node->Floor + node->GroupOffset) & 63 : 0;
}

void TEvacLift::ResetRun()
{
    Ignored = false;
    Deferred = false;
    EvacCommanded = false;
    Attempts = 0;
    DriveSeen = false;
    OpenDoorsEvac = false;
    Blocked = false;
}

void TEvacLift::SetEvac(bool on, bool standby)
{
    if (!on) {
        send(BusFunction::Evacuation, 0, 0, 0);
        return;
    }
    // A configured floor outside 0..63, such as -1, evacuates the lift to the floor it is on.
    const int floor = m_evacFloor >= 0 && m_evacFloor <= 63 ? m_evacFloor : CurrentFloor();
    if (!standby) {
        // Only a real evacuation command counts as an attempt; standby requests do not.
        EvacCommanded = true;
        ++Attempts;
    }
    send(BusFunction::Evacuation, 1, standby ? 1 : 0, quint8(floor));
}

void TEvacLift::EvacAtFloor()
{
    if (!Node())
        return;
    OpenDoorsEvac = true;
    send(BusFunction::Evacuation, 1, 0, quint8(CurrentFloor()));
}

void TEvacLift::SetDriveBlock(bool on)
{
    Blocked = on;
    send(BusFunction::DriveBlocking, on ? 1 : 0, 0, 0);
}

void TEvacLift::send(quint8 subFunction, quint8 b8, quint8 b9, quint8 b12)
{
    // Only controllers A..H have a bit of their own in the message.
    if (m_controller < 0 || m_controller > 7 || m_lli < 0 || m_lli > 0xFFFF || !m_env->kernel)
        return;
    QByteArray buffer(18, '\0');
    buffer[0] = char(BusMessageId::Function & 0xFF);
    buffer[1] = char(BusMessageId::Function >> 8);
    // One bit per controller: controller 2 sets 0x04.
    buffer[6] = char(1 << m_controller);
    buffer[7] = char(subFunction);
    buffer[8] = char(b8);
    buffer[9] = char(b9);
    buffer[12] = char(b12);
    // A KernelError is logged with the lift name and not passed on, so a failing send does not
    // interrupt the group's step.
    try {
        m_env->kernel->sendZarnMessage(quint16(m_lli & 0xFF0F), 0, buffer);
    } catch (const KernelError& e) {
        if (m_env->log)
            m_env->log(QStringLiteral("%1: %2").arg(m_name, QString::fromUtf8(e.what())));
    }
}

} // namespace server
