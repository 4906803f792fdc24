#pragma once

#include <QByteArray>
#include <QFlags>
#include <QMetaType>
#include <QList>
#include <QString>
#include <QtGlobal>

class QObject;

namespace client {

class TMonitorObject;

// The pictures as the monitoring core sees them. The picture widgets live in the
// visualisation layer and implement these interfaces; the core calls them through
// these declarations only and never needs a widget header.

// Two colour types that never mix: a value of one does not convert to the other
// (an integer converts to either). Converting between them is explicit, through
// the visualisation layer's colour helpers.

// A fill or layer colour, $AARRGGBB (the layout of QRgb).
class TColor32
{
public:
    constexpr TColor32() = default;
    constexpr TColor32(quint32 argb) : m_argb(argb) {}

    constexpr quint32 argb() const { return m_argb; }
    constexpr quint8 alpha() const { return quint8(m_argb >> 24); }
    constexpr quint8 red() const { return quint8(m_argb >> 16); }
    constexpr quint8 green() const { return quint8(m_argb >> 8); }
    constexpr quint8 blue() const { return quint8(m_argb); }

    friend constexpr bool operator==(TColor32 a, TColor32 b) { return a.m_argb == b.m_argb; }
    friend constexpr bool operator!=(TColor32 a, TColor32 b) { return a.m_argb != b.m_argb; }
    // For QtTest failure messages.
    friend char* toString(TColor32 color)
    {
        return qstrdup(QByteArray::number(color.m_argb, 16).prepend("$").constData());
    }

private:
    quint32 m_argb = 0;
};

// A Windows colour, $00BBGGRR; values with the high byte $FF name a system colour.
class TColor
{
public:
    constexpr TColor() = default;
    constexpr TColor(qint32 bgr) : m_bgr(bgr) {}

    constexpr qint32 value() const { return m_bgr; }
    constexpr bool isSystemColor() const { return (quint32(m_bgr) >> 24) == 0xFF; }

    friend constexpr bool operator==(TColor a, TColor b) { return a.m_bgr == b.m_bgr; }
    friend constexpr bool operator!=(TColor a, TColor b) { return a.m_bgr != b.m_bgr; }
    friend char* toString(TColor color)
    {
        return qstrdup(QByteArray::number(quint32(color.m_bgr), 16).prepend("$").constData());
    }

private:
    qint32 m_bgr = 0;
};

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
// The system colour of button faces; the user interface maps it to its palette.
constexpr TColor clBtnFace = TColor(qint32(0xFF00000F));

enum class TExtendedState { esNormal, esSpecial, esAlert };
enum class TLiftType { ltGroupController, ltSingleLift, ltGroupLift };
enum class TSikState { sikNH, sikSP, sikTK, sikTA, sikTB, sikTC };
// Bit n = element n of TSikState.
using TSikStates = quint8;
enum class TDirection { dtNone, dtUp, dtDown, dtUpDown };
enum class TEscalatorStatus { esOK, esFailure };
enum class TEscalatorDrive { edStop, edUp, edDown };

// Keys of the controller keypad; bit n = element n.
enum class TKeyPadKey : quint8 {
    kpUp = 0x01,
    kpDown = 0x02,
    kpLeft = 0x04,
    kpRight = 0x08,
    kpEnter = 0x10,
    kpShift = 0x20,
};
Q_DECLARE_FLAGS(TKeyPadKeys, TKeyPadKey)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKeyPadKeys)

class AbstractElevatorControl;
class AbstractEscalatorControl;

// Every lift and escalator picture.
class AbstractMonitorImage
{
public:
    // The concrete picture classes the core tells apart.
    enum class Kind {
        ElevatorImage,      // large lift picture
        MiniElevatorImage,  // overview lift box
        EscalatorImage,     // large escalator picture
        MiniEscalatorImage, // overview escalator
    };

    virtual ~AbstractMonitorImage() = default;

    virtual Kind imageKind() const = 0;
    // The picture as an object: the core watches its lifetime through it and hangs
    // its per-picture TMonitorObject on it as a child, so both go together.
    virtual QObject* imageObject() = 0;
    // Null for escalator pictures.
    virtual AbstractElevatorControl* elevatorControl() = 0;
    // Null for lift pictures.
    virtual AbstractEscalatorControl* escalatorControl() = 0;

    // The slot the core fills; the picture neither creates, reads nor frees it.
    virtual TMonitorObject* MonitorObject() const = 0;
    virtual void SetMonitorObject(TMonitorObject* object) = 0;

    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool value) = 0;
    virtual void SetExtendedState(TExtendedState value) = 0;
    virtual void SetStatus(TColor32 backColor, TColor fontColor, const QString& text) = 0;
    virtual QString GetStatusText() const = 0;
    // Changes only the text of the status, keeping its colours.
    virtual void SetStatusText(const QString& text) = 0;
};

// The lift side of a picture (large lift picture or overview lift box).
class AbstractElevatorControl
{
public:
    virtual ~AbstractElevatorControl() = default;

    // The identifier; a group controller's picture carries bit $10.
    virtual int LiftID() const = 0;
    virtual TLiftType LiftType() const = 0;
    // Floor offset and position offset (mm) of a group lift inside its group.
    virtual int GrpOffs() const = 0;
    virtual int GrpOffsPos() const = 0;

    virtual TSikStates SikState() const = 0;
    virtual void SetSikState(TSikStates value) = 0;
    virtual void SetRealPos(int value) = 0;
    virtual void SetDirection(TDirection value) = 0;
    virtual void SetDirectionEAZ(TDirection value) = 0;
    virtual void SetFloor(int value) = 0;

    // Blink tick of an overview lift box (0 or 1); other pictures ignore it.
    virtual void BlinkTick(int tag) = 0;
};

// The escalator side of a picture.
class AbstractEscalatorControl
{
public:
    virtual ~AbstractEscalatorControl() = default;

    virtual int EscalatorID() const = 0;
    virtual void SetEscalatorStatus(TEscalatorStatus value) = 0;
    virtual void SetEscalatorDrive(TEscalatorDrive value) = 0;
};

// The controller keypad picture.
class AbstractKeypadImage
{
public:
    virtual ~AbstractKeypadImage() = default;

    virtual QObject* imageObject() = 0;
    virtual int LiftId() const = 0;
};

// A picture container: its pictures and the containers nested in it, each in the
// order of its controls.
class AbstractImageContainer
{
public:
    virtual ~AbstractImageContainer() = default;

    virtual QList<AbstractMonitorImage*> monitorImages() = 0;
    virtual QList<AbstractImageContainer*> nestedContainers() = 0;
};

} // namespace client

Q_DECLARE_METATYPE(client::TColor32)
Q_DECLARE_METATYPE(client::TColor)
