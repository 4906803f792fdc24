#pragma once

#include <QStringList>

#include "client/visual/TMonitorImage.h"

namespace client {

// The state of one lift, for the large lift picture and the overview lift box.
// Every setter stores its value; the pictures that draw a value override its
// setter. The four lists are the picture's own: setters copy the lines given.
class TElevatorControl : public TMonitorImage, public AbstractElevatorControl, public AbstractElevatorFloorTexts
{
    Q_OBJECT
public:
    // Floor masks are 64 bits wide, so no lift or group has more floors.
    static constexpr int MaxGroupFloors = 64;

    explicit TElevatorControl(QWidget* parent = nullptr);

    AbstractElevatorControl* elevatorControl() override { return this; }

    int LiftID() const override { return m_liftId; }
    virtual void SetLiftID(int Value);
    TLiftType LiftType() const override { return m_liftType; }
    void SetLiftType(TLiftType value) { m_liftType = value; }
    TSikStates SikState() const override { return m_sikState; }
    void SetSikState(TSikStates Value) override;
    int RealPos() const { return m_realPos; }
    void SetRealPos(int Value) override;
    TDirection Direction() const { return m_direction; }
    void SetDirection(TDirection Value) override;
    TDirection DirectionEAZ() const { return m_directionEAZ; }
    void SetDirectionEAZ(TDirection Value) override;
    QStringList RealPosFloor() const { return m_realPosFloor; }
    virtual void SetRealPosFloor(const QStringList& List);
    int EGFloorIndex() const { return m_egFloorIndex; }
    virtual void SetEGFloorIndex(int Value);
    int Floor() const { return m_floor; }
    // Also shows the name of that floor on side A in the indicator, when it has one.
    void SetFloor(int Value) override;
    QString EAZText() const { return m_eazText; }
    virtual void SetEAZText(const QString& Value);
    QStringList FloorTextA() const override { return m_floorTextA; }
    QStringList FloorTextB() const { return m_floorTextB; }
    // Index 0 = side A, 1 = side B; other indices change nothing.
    virtual void SetFloorText(int Index, const QStringList& List);
    QStringList ButtonConfig() const { return m_buttonConfig; }
    virtual void SetButtonConfig(const QStringList& List);
    int GrpOffs() const override { return m_grpOffs; }
    // Within the floors a group can have (0..63), else 0: the value comes from files.
    void SetGrpOffs(int value);
    int GrpOffsPos() const override { return m_grpOffsPos; }
    void SetGrpOffsPos(int value) { m_grpOffsPos = value; }
    bool IsForeign() const { return m_isForeign; }
    void SetIsForeign(bool value) { m_isForeign = value; }

    // Only the overview box blinks.
    void BlinkTick(int) override {}

    QList<PropertyInfo> publishedProperties() override;

private:
    int m_liftId = 0;
    TLiftType m_liftType = TLiftType::ltGroupController;
    TSikStates m_sikState = 0;
    int m_realPos = 0;
    QStringList m_realPosFloor;
    TDirection m_direction = TDirection::dtNone;
    TDirection m_directionEAZ = TDirection::dtNone;
    int m_egFloorIndex = 0;
    int m_floor = 0;
    QString m_eazText = QStringLiteral("--");
    QStringList m_floorTextA;
    QStringList m_floorTextB;
    QStringList m_buttonConfig;
    int m_grpOffs = 0;
    int m_grpOffsPos = 0;
    bool m_isForeign = false;
};

} // namespace client
