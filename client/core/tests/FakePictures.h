/*
 * Test doubles stand in for the monitor's pictures, keypads and picture containers, so tests can
 * hand them to the core and then check what it did. One FakePicture object serves as the monitor
 * image and, depending on its kind, as either the elevator control or the escalator control. It
 * returns itself through the matching accessor and null through the other. Calls to
 * SetMonitorObject, SetEnabled and BlinkTick are recorded in public fields, and most setters that
 * move the display do nothing. FakeContainer returns whatever pictures and nested containers the
 * test puts in its public lists, so a tree of containers can be built by hand.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "client/core/MonitorPictures.h"

namespace client {

// Pictures and containers that record what the core asks of them.
class FakePicture : public QObject,
                    public AbstractMonitorImage,
                    public AbstractElevatorControl,
                    public AbstractEscalatorControl
{
public:
    // liftType and grpOffs only feed LiftType() and GrpOffs(); GrpOffsPos and SikState report 0
    // whatever is passed here.
    explicit FakePicture(Kind kind, int id, TLiftType liftType = TLiftType::ltSingleLift, int grpOffs = 0)
        : m_kind(kind), m_id(id), m_liftType(liftType), m_grpOffs(grpOffs)
    {
    }

    // Only the two escalator kinds count here, so a picture of any other kind answers as an
    // elevator control.
    bool isEscalator() const { return m_kind == Kind::EscalatorImage || m_kind == Kind::MiniEscalatorImage; }

    Kind imageKind() const override { return m_kind; }
    QObject* imageObject() override { return this; }
    AbstractElevatorControl* elevatorControl() override { return isEscalator() ? nullptr : this; }
    AbstractEscalatorControl* escalatorControl() override { return isEscalator() ? this : nullptr; }
    TMonitorObject* MonitorObject() const override { return m_monitorObject; }
    void SetMonitorObject(TMonitorObject* object) override
    {
        m_monitorObject = object;
        // Counts every assignment, including repeats of the same object or of null, so a test can
        // check how often the core bound this picture.
        ++monitorObjectSets;
    }
    bool Enabled() const override { return m_enabled; }
    void SetEnabled(bool value) override
    {
        m_enabled = value;
        // Appends each value, repeats included, so the list shows the order of the enable and
        // disable calls and not just the final state.
        enabledCalls.append(value);
    }
    void SetExtendedState(TExtendedState) override {}
    // The colours are dropped and only the text is kept, in the same field SetStatusText writes,
    // so GetStatusText returns whichever was set last.
    void SetStatus(TColor32, TColor, const QString& text) override { m_status = text; }
    QString GetStatusText() const override { return m_status; }
    void SetStatusText(const QString& text) override { m_status = text; }

    int LiftID() const override { return m_id; }
    TLiftType LiftType() const override { return m_liftType; }
    int GrpOffs() const override { return m_grpOffs; }
    int GrpOffsPos() const override { return 0; }
    TSikStates SikState() const override { return 0; }
    void SetSikState(TSikStates) override {}
    void SetRealPos(int) override {}
    void SetDirection(TDirection) override {}
    void SetDirectionEAZ(TDirection) override {}
    void SetFloor(int) override {}
    void BlinkTick(int tag) override { blinkTicks.append(tag); }

    int EscalatorID() const override { return m_id; }
    void SetEscalatorStatus(TEscalatorStatus) override {}
    void SetEscalatorDrive(TEscalatorDrive) override {}

    QList<bool> enabledCalls;
    QList<int> blinkTicks;
    int monitorObjectSets = 0;

private:
    Kind m_kind;
    int m_id;
    TLiftType m_liftType;
    int m_grpOffs;
    TMonitorObject* m_monitorObject = nullptr;
    // Starts enabled, so Enabled() is true before any SetEnabled call while enabledCalls is still
    // empty.
    bool m_enabled = true;
    QString m_status;
};

class FakeKeypad : public QObject, public AbstractKeypadImage
{
public:
    explicit FakeKeypad(int liftId) : m_liftId(liftId) {}
    QObject* imageObject() override { return this; }
    int LiftId() const override { return m_liftId; }

private:
    int m_liftId;
};

class FakeContainer : public AbstractImageContainer
{
public:
    // Returns the lists as they stand; FakeContainer has no destructor and never deletes what it
    // lists.
    QList<AbstractMonitorImage*> monitorImages() override { return pictures; }
    QList<AbstractImageContainer*> nestedContainers() override { return nested; }

    QList<AbstractMonitorImage*> pictures;
    QList<AbstractImageContainer*> nested;
};

} // namespace client
