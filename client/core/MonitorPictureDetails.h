#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "client/core/MonitorPictures.h"

namespace client {

// What the protocol parser reaches beyond the state setters of MonitorPictures.h:
// the tooltip fields of every picture, the call buttons and cabin flags of the
// large lift picture, the blink colour and tooltip of the overview boxes and the
// display of the keypad picture. A picture offers a part by implementing its
// interface; the parser asks for it with dynamic_cast and leaves out what a
// picture does not offer.

// Flags of a lift cabin; bit n = element n.
enum class TCabinState : quint32 {
    csArrowUp = 1u << 0,
    csArrowDown = 1u << 1,
    csLanding = 1u << 2,
    csError = 1u << 3,
    csOpenDoorA = 1u << 4,
    csOpenDoorB = 1u << 5,
    csOpenDoorC = 1u << 6,
    csOpeningDoorA = 1u << 7,
    csClosingDoorA = 1u << 8,
    csOpeningDoorB = 1u << 9,
    csClosingDoorB = 1u << 10,
    csOpeningDoorC = 1u << 11,
    csClosingDoorC = 1u << 12,
    csOutOfGroup = 1u << 13,
    csLightInterruptDoorA = 1u << 14,
    csLightInterruptDoorB = 1u << 15,
    csLightInterruptDoorC = 1u << 16,
    csDoorLocked = 1u << 17,
    csBrake = 1u << 18,
    csHalfOpenDoorA = 1u << 19,
    csHalfOpenDoorB = 1u << 20,
    csHalfOpenDoorC = 1u << 21,
    csASVDrivingIn = 1u << 22,
    csASVDrivingOut = 1u << 23,
    csASVOut = 1u << 24,
    csASVOutBuendig = 1u << 25,
};
Q_DECLARE_FLAGS(TCabinStates, TCabinState)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCabinStates)

// The kinds of call button: car call, landing call up, landing call down, one
// landing call button for both directions.
enum class TButtonType { btIDR, btADRUp, btADRDn, btAdrUpDown };

// Fields every picture keeps for the tooltip of an overview box: the operating
// mode (from "CAMPUS BRIEF") and the special mode (from "CAMPUS CUSBRIEF").
class AbstractMonitorImageTexts
{
public:
    virtual ~AbstractMonitorImageTexts() = default;

    virtual QString ModeText() const = 0;
    virtual void SetModeText(const QString& value) = 0;
    virtual TColor32 ModeBkColor() const = 0;
    virtual void SetModeBkColor(TColor32 value) = 0;
    virtual TColor ModeTextColor() const = 0;
    virtual void SetModeTextColor(TColor value) = 0;
    virtual QString SpecialText() const = 0;
    virtual void SetSpecialText(const QString& value) = 0;
    virtual TColor32 SpecialBkColor() const = 0;
    virtual void SetSpecialBkColor(TColor32 value) = 0;
    virtual TColor SpecialTextColor() const = 0;
    virtual void SetSpecialTextColor(TColor value) = 0;

    // The text of the picture's name strip.
    virtual QString NameText() const = 0;
};

// The floor names of a lift picture.
class AbstractElevatorFloorTexts
{
public:
    virtual ~AbstractElevatorFloorTexts() = default;

    // Floor names on door side A, lowest floor first.
    virtual QStringList FloorTextA() const = 0;
};

// The large lift picture: its cabin flags and its call buttons. Door 0 = A, 1 = B.
class AbstractElevatorImage
{
public:
    virtual ~AbstractElevatorImage() = default;

    virtual TCabinStates CabinState() const = 0;
    virtual void SetCabinState(TCabinStates value) = 0;
    // Whether the picture animates its doors: an animating picture ends a closing
    // door itself, one that does not needs the parser to clear the closing flag.
    virtual bool AnimatedDoors() const = 0;
    virtual void SetButtonActive(int Floor, int Door, TButtonType Kind, bool On) = 0;
    // Bit i of Mask for floor i.
    virtual void SetButtonsActive(int Door, TButtonType Kind, quint64 Mask) = 0;
    virtual void SetAllButtonsActive(int Door, TButtonType Kind, bool On) = 0;
    // A set bit locks the button of that floor.
    virtual void SetButtonsLocked(int Door, bool CarCalls, quint64 Mask) = 0;
    virtual void SetButtonsBoxed(int Door, bool CarCalls, quint64 Mask) = 0;
    // Whether the picture has been told its lift's floor, and its state, since
    // it was registered: one that has not draws none, whatever it was made
    // with. A picture that draws neither may ignore them.
    virtual void SetFloorTold(bool Told) { Q_UNUSED(Told) }
    virtual void SetStateTold(bool Told) { Q_UNUSED(Told) }
};

// The balloon tooltip of an overview picture.
class AbstractToolWin
{
public:
    virtual ~AbstractToolWin() = default;

    virtual void SetText(const QString& Html) = 0;
};

// The overview lift box.
class AbstractMiniElevatorImage
{
public:
    virtual ~AbstractMiniElevatorImage() = default;

    virtual QString GetToolTipHtml() const = 0;
    virtual void SetBlinkColor(TColor32 value) = 0;
    virtual AbstractToolWin* ToolWindow() = 0;
};

// The overview escalator.
class AbstractMiniEscalatorImage
{
public:
    virtual ~AbstractMiniEscalatorImage() = default;

    virtual AbstractToolWin* ToolWindow() = 0;
};

// The display of the controller keypad picture.
class AbstractKeypadDisplay
{
public:
    virtual ~AbstractKeypadDisplay() = default;

    // The parser's matching flag.
    virtual bool ProcessData() const = 0;
    virtual void SetProcessData(bool value) = 0;
    // Two hex digits per character cell, cells From..To counted row by row.
    virtual void SetDisplayChars(int From, int To, const QString& Hex) = 0;
    virtual void SetOverlayChars(int From, int To, const QString& Hex) = 0;
};

} // namespace client
