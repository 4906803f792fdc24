#pragma once

#include <QList>
#include <QString>

#include "client/core/MonitorPictureDetails.h"

namespace client {

// What the main window's picture menus and monitoring toolbar offer, decided
// from the rights and the picture's state alone, so the rules can be read and
// tested without a window.

// --- The call button menu

enum class CallMenuItem {
    ADRLock,
    ADRRelease,
    IDRLock,
    IDRRelease,
    GoParking,
    SetParkFloor,
    RemoveParkFloor,
    DestinationCall,
};

// The state word the call button menu remembers while it is open.
namespace CallState {
constexpr quint32 FloorMask = 0xFF;
// The pressed button is enabled, so locking is offered.
constexpr quint32 Enabled = 0x100;
// A landing-call button; clear: a car-call button.
constexpr quint32 Landing = 0x10000;
constexpr quint32 DoorB = 0x1000000;
} // namespace CallState

// A click with a button other than the left on a call button.
struct CallButtonPress
{
    int Floor = 0;
    // 0 = A, 1 = B.
    int Door = 0;
    TButtonType ButtonType = TButtonType::btIDR;
    // False: the call is locked.
    bool ButtonEnabled = true;
    // True: the floor is a parking floor of the lift.
    bool ButtonBoxed = false;
    // The picture is a large lift picture of a single lift: only such a lift has parking floors of its own.
    bool LargeSingleLift = false;
    bool UseDestCall = false;
};

struct CallButtonMenu
{
    // The rights allow the menu at all.
    bool Opens = false;
    quint32 StateWord = 0;
    // The items shown, in the menu's order.
    QList<CallMenuItem> Items;
    // The caption of the lock or release item shown, door and floor put in; '' when none is shown.
    QString LockCaption;
};

// Left click: a call is placed only with the right to place calls.
bool LeftClickPlacesCall(quint32 Rights);
CallButtonMenu CallButtonMenuState(quint32 Rights, const CallButtonPress& Press);
// The lock and release captions before the door and floor are put in, translated.
QString CallMenuCaptionFormat(CallMenuItem Item);

// What a click on a call button menu item addresses.
struct CallMenuTarget
{
    int Floor = 0;
    bool Lock = false;
    bool CarCall = true;
    int Door = 0;
};
CallMenuTarget DecodeCallState(quint32 StateWord);

// --- The lift menu and its "Lift-Actions" submenu

enum class LiftMenuItem {
    KeypadModul,
    LiftDetails,
    ErrorList,
    Statistic,
    VktRecording,
    LiftActions,
    FileTransferVkt,
    FileTransferHrw,
    GoToLift,
    VktEditor,
};

// The lift menu's items shown for a picture, in the menu's order. The
// controller file items lie in "Lift-Actions", so every item that changes a
// controller needs that right.
QList<LiftMenuItem> LiftMenuItems(quint32 Rights, int LiftID, bool IsForeign);

// The item's right; 0 for an item everybody has.
quint32 LiftMenuRight(LiftMenuItem Item);

// --- The escalator menu

// What an entry "caption;command" of the escalator menu sends for escalator Id.
struct EscalatorCommand
{
    enum Kind { None, DoAction, SetVar } kind = None;
    // DoAction: the text behind "DOACTION". SetVar: the variable and its value.
    QString Text;
    QString Variable;
    QString Value;
};
EscalatorCommand EscalatorMenuCommand(const QString& Entry, int Id);
// Whether the entry commands the escalator at all (its first word a number other
// than 0), so that it needs the lift actions' right; an entry that does nothing
// needs none.
bool EscalatorEntryNeedsRight(const QString& Entry);

// --- The enabling rule of the monitoring toolbar

// The focused tree node, as far as the rule tells nodes apart.
enum class FocusKind { None, Lift, Group, Other };

struct MonitorItemsInput
{
    bool HasConnection = false;
    bool Playback = false;
    bool TreeHasProject = false;
    FocusKind Focus = FocusKind::None;
};

// The enabled state of the items; the rule leaves some as they are, so it
// works on the state the items have now.
struct MonitorItemsState
{
    bool Keypad = false;
    bool SetTime = false;
    bool ErrorList = false;
    bool LiftDetails = false;
    bool Statistics = false;
    bool VktRecording = false;
    bool Scheduler = false;
    bool FloorPos = false;
    bool RefreshLiftData = false;
    bool RecPlayback = false;

    bool operator==(const MonitorItemsState&) const = default;
};

MonitorItemsState UpdateMonitorItems(const MonitorItemsInput& Input, MonitorItemsState State);

} // namespace client
