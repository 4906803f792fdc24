/*
 * Holds one lift's state for the lift pictures. Each setter writes its field and then calls
 * Changed(); the virtual setters are overridden by the drawing picture, which calls these first
 * and then repaints. SetFloor also feeds the indicator text from the side-A floor names.
 * publishedProperties() exposes every field to view files by name, with enumerations and sets
 * given as name lists in value order.
 */
#include "client/visual/TElevatorControl.h"

namespace client {

TElevatorControl::TElevatorControl(QWidget* parent) : TMonitorImage(parent) {}

void TElevatorControl::SetLiftID(int Value)
{
    m_liftId = Value;
    Changed();
}

void TElevatorControl::SetSikState(TSikStates Value)
{
    m_sikState = Value;
    Changed();
}

void TElevatorControl::SetRealPos(int Value)
{
    m_realPos = Value;
    Changed();
}

void TElevatorControl::SetDirection(TDirection Value)
{
    m_direction = Value;
    Changed();
}

void TElevatorControl::SetDirectionEAZ(TDirection Value)
{
    m_directionEAZ = Value;
    Changed();
}

void TElevatorControl::SetRealPosFloor(const QStringList& List)
{
    m_realPosFloor = List;
    Changed();
}

void TElevatorControl::SetEGFloorIndex(int Value)
{
    m_egFloorIndex = Value;
    Changed();
}

void TElevatorControl::SetFloor(int Value)
{
    m_floor = Value;
    // Only an index within the side-A list names a floor, and otherwise the indicator keeps its
    // text. SetEAZText is virtual, so an override repaints the indicator, and Changed() runs once
    // there and again below.
    if (Value >= 0 && Value < m_floorTextA.size())
        SetEAZText(m_floorTextA[Value]);
    Changed();
}

void TElevatorControl::SetEAZText(const QString& Value)
{
    m_eazText = Value;
    Changed();
}

void TElevatorControl::SetFloorText(int Index, const QStringList& List)
{
    // Any other index returns before Changed(), so nothing is marked changed.
    if (Index == 0)
        m_floorTextA = List;
    else if (Index == 1)
        m_floorTextB = List;
    else
        return;
    Changed();
}

// E.g. 70 or -1 store 0, while 63 is kept as it is.
void TElevatorControl::SetGrpOffs(int value)
{
    // Floor masks and the button table end at the 64th floor: an offset outside
    // them names no floor of the group, and would overflow the additions that
    // place the lift's floors. Such a lift is shown from the group's bottom.
    m_grpOffs = value >= 0 && value < MaxGroupFloors ? value : 0;
}

void TElevatorControl::SetButtonConfig(const QStringList& List)
{
    m_buttonConfig = List;
    Changed();
}

QList<PropertyInfo> TElevatorControl::publishedProperties()
{
    using namespace Published;
    // Each list is in enumerator order: a name's index is the integer value read and written.
    static const QStringList liftTypes{QStringLiteral("ltGroupController"), QStringLiteral("ltSingleLift"),
                                       QStringLiteral("ltGroupLift")};
    // Published as a set: bit n of the stored value stands for name n.
    static const QStringList sikStates{QStringLiteral("sikNH"), QStringLiteral("sikSP"), QStringLiteral("sikTK"),
                                       QStringLiteral("sikTA"), QStringLiteral("sikTB"), QStringLiteral("sikTC")};
    static const QStringList directions{QStringLiteral("dtNone"), QStringLiteral("dtUp"), QStringLiteral("dtDown"),
                                        QStringLiteral("dtUpDown")};
    // The base class's properties come first, then this class's in a fixed order.
    QList<PropertyInfo> list = TMonitorImage::publishedProperties();
    // FloorTextA and FloorTextB go through SetFloorText with side index 0 and 1. GrpOffs goes
    // through SetGrpOffs, so an offset out of range is read back, and saved again, as 0.
    list << integer(
                QStringLiteral("LiftID"), [this] { return m_liftId; }, [this](int v) { SetLiftID(v); })
         << enumeration(
                QStringLiteral("LiftType"), liftTypes, [this] { return int(m_liftType); },
                [this](int v) { SetLiftType(TLiftType(v)); })
         << set(
                QStringLiteral("SikState"), sikStates, [this] { return quint32(m_sikState); },
                [this](quint32 v) { SetSikState(TSikStates(v)); })
         << integer(
                QStringLiteral("RealPos"), [this] { return m_realPos; }, [this](int v) { SetRealPos(v); })
         << stringList(
                QStringLiteral("RealPosFloor"), [this] { return m_realPosFloor; },
                [this](const QStringList& v) { SetRealPosFloor(v); })
         << enumeration(
                QStringLiteral("Direction"), directions, [this] { return int(m_direction); },
                [this](int v) { SetDirection(TDirection(v)); })
         << enumeration(
                QStringLiteral("DirectionEAZ"), directions, [this] { return int(m_directionEAZ); },
                [this](int v) { SetDirectionEAZ(TDirection(v)); })
         << integer(
                QStringLiteral("EGFloorIndex"), [this] { return m_egFloorIndex; },
                [this](int v) { SetEGFloorIndex(v); })
         << integer(
                QStringLiteral("Floor"), [this] { return m_floor; }, [this](int v) { SetFloor(v); })
         << string(
                QStringLiteral("EAZText"), [this] { return m_eazText; }, [this](const QString& v) { SetEAZText(v); })
         << stringList(
                QStringLiteral("FloorTextA"), [this] { return m_floorTextA; },
                [this](const QStringList& v) { SetFloorText(0, v); })
         << stringList(
                QStringLiteral("FloorTextB"), [this] { return m_floorTextB; },
                [this](const QStringList& v) { SetFloorText(1, v); })
         << stringList(
                QStringLiteral("ButtonConfig"), [this] { return m_buttonConfig; },
                [this](const QStringList& v) { SetButtonConfig(v); })
         << integer(
                QStringLiteral("GrpOffs"), [this] { return m_grpOffs; }, [this](int v) { SetGrpOffs(v); })
         << integer(
                QStringLiteral("GrpOffsPos"), [this] { return m_grpOffsPos; }, [this](int v) { SetGrpOffsPos(v); })
         << boolean(
                QStringLiteral("IsForeign"), [this] { return m_isForeign; }, [this](bool v) { SetIsForeign(v); });
    // The lambdas capture this, so the list must not be used after the control is gone.
    return list;
}

} // namespace client
