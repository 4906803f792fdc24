/*
 * Decides, as free functions over a rights bit set and a description of the picture, what the call
 * button menu, the lift menu and the escalator menu offer and which monitoring toolbar items are
 * enabled. CallButtonMenuState packs floor, door, landing and lock state into a state word that
 * DecodeCallState reads back when an item is chosen. LiftMenuItems filters a fixed item order
 * through LiftMenuRight, foreign lifts and the group bit of the lift id. EscalatorMenuCommand and
 * EscalatorEntryNeedsRight parse the command part of a "caption;command" entry with the same
 * first-word rule. UpdateMonitorItems starts from the current item state and overwrites only what
 * the inputs decide.
 */
#include "client/core/login/MenuRules.h"

#include <limits>

#include <QCoreApplication>

#include "client/core/ClientConvert.h"
#include "client/core/login/UserRights.h"

namespace client {

namespace {

bool held(quint32 rights, UserRight right)
{
    const auto bit = static_cast<quint32>(right);
    // Every bit of the right must be set; a right of 0 is always held.
    return (rights & bit) == bit;
}

// lupdate files the texts of this tr() under the namespace it stands in: the
// catalogue's context for them.
QString tr(const char* text)
{
    return QCoreApplication::translate("client", text);
}

// Bit 4 of a lift id marks a group controller.
constexpr int GroupBit = 0x10;

} // namespace

// --- Call button menu -------------------------------------------------------------

bool LeftClickPlacesCall(quint32 Rights)
{
    return held(Rights, UserRight::Calls);
}

QString CallMenuCaptionFormat(CallMenuItem Item)
{
    switch (Item) {
    case CallMenuItem::ADRLock:
        return tr("Lock Floor-Calls Door %1 Floor %2");
    case CallMenuItem::ADRRelease:
        return tr("Release Floor-Calls Door %1 Floor %2");
    case CallMenuItem::IDRLock:
        return tr("Lock Car-Calls Door %1 Floor %2");
    case CallMenuItem::IDRRelease:
        return tr("Release Car-Calls Door %1 Floor %2");
    default:
        return QString();
    }
}

CallButtonMenu CallButtonMenuState(quint32 Rights, const CallButtonPress& Press)
{
    CallButtonMenu menu;
    // Any one of the three rights opens the menu, even if it ends up with no items.
    menu.Opens =
        held(Rights, UserRight::ActionsVktEdit) || held(Rights, UserRight::LockCalls) || held(Rights, UserRight::Calls);
    if (!menu.Opens)
        return menu;
    // Every button type other than btIDR counts as a landing call.
    const bool landing = Press.ButtonType != TButtonType::btIDR;
    // Example: floor 5, door B, an enabled landing button with LockCalls gives 5 + DoorB + Landing
    // + Enabled = 0x1010105. The floor keeps only its low 8 bits.
    menu.StateWord = quint32(Press.Floor) & CallState::FloorMask;
    if (Press.Door == 1)
        menu.StateWord += CallState::DoorB;
    const QString doorText = Press.Door == 1 ? QStringLiteral("B") : QStringLiteral("A");
    const QString floorText = QString::number(Press.Floor);

    // Only a placeholder: the caption is built only when lockShown is set.
    CallMenuItem lockItem = CallMenuItem::DestinationCall;
    bool lockShown = false;
    // Landing and Enabled are added only in this branch, so without LockCalls DecodeCallState
    // reads the word with Lock false and CarCall true.
    if (held(Rights, UserRight::LockCalls)) {
        if (landing) {
            menu.StateWord += CallState::Landing;
            if (Press.ButtonEnabled)
                menu.StateWord += CallState::Enabled;
            lockItem = Press.ButtonEnabled ? CallMenuItem::ADRLock : CallMenuItem::ADRRelease;
            lockShown = true;
            menu.Items << lockItem;
            if (Press.LargeSingleLift)
                menu.Items << (Press.ButtonBoxed ? CallMenuItem::RemoveParkFloor : CallMenuItem::SetParkFloor);
        } else {
            if (Press.ButtonEnabled)
                menu.StateWord += CallState::Enabled;
            lockItem = Press.ButtonEnabled ? CallMenuItem::IDRLock : CallMenuItem::IDRRelease;
            lockShown = true;
            menu.Items << lockItem << CallMenuItem::GoParking;
        }
    }
    // Destination call comes after the lock and parking items.
    if (held(Rights, UserRight::Calls) && landing && Press.UseDestCall)
        menu.Items << CallMenuItem::DestinationCall;
    // Example: door 0, floor 3, an enabled landing button gives "Lock Floor-Calls Door A Floor 3".
    if (lockShown)
        menu.LockCaption = CallMenuCaptionFormat(lockItem).arg(doorText, floorText);
    return menu;
}

CallMenuTarget DecodeCallState(quint32 StateWord)
{
    CallMenuTarget target;
    // Reverses the packing of CallButtonMenuState bit by bit.
    target.Floor = int(StateWord & CallState::FloorMask);
    target.Lock = (StateWord & CallState::Enabled) != 0;
    target.CarCall = (StateWord & CallState::Landing) == 0;
    target.Door = (StateWord & CallState::DoorB) ? 1 : 0;
    return target;
}

// --- Lift menu --------------------------------------------------------------------

quint32 LiftMenuRight(LiftMenuItem Item)
{
    switch (Item) {
    case LiftMenuItem::KeypadModul:
    case LiftMenuItem::LiftDetails:
        return quint32(UserRight::KeypadDetails);
    case LiftMenuItem::ErrorList:
        return quint32(UserRight::ErrorList);
    case LiftMenuItem::Statistic:
        return quint32(UserRight::Statistic);
    case LiftMenuItem::VktRecording:
        return quint32(UserRight::VktRecording);
    case LiftMenuItem::LiftActions:
    case LiftMenuItem::FileTransferVkt:
    case LiftMenuItem::FileTransferHrw:
    case LiftMenuItem::VktEditor:
        return quint32(UserRight::ActionsVktEdit);
    case LiftMenuItem::GoToLift:
        return 0;
    }
    // A value outside the enumerators needs all 32 bits, so it is shown only to rights with every
    // bit set.
    return std::numeric_limits<quint32>::max();
}

QList<LiftMenuItem> LiftMenuItems(quint32 Rights, int LiftID, bool IsForeign)
{
    // A foreign lift is only watched: nothing that talks to its controller.
    const auto foreignHides = [](LiftMenuItem item) {
        switch (item) {
        case LiftMenuItem::KeypadModul:
        case LiftMenuItem::VktRecording:
        case LiftMenuItem::LiftActions:
        case LiftMenuItem::FileTransferVkt:
        case LiftMenuItem::FileTransferHrw:
        case LiftMenuItem::Statistic:
        case LiftMenuItem::VktEditor:
            return true;
        default:
            return false;
        }
    };
    QList<LiftMenuItem> items;
    // This list fixes the menu's order; each item is kept only if it passes all three checks.
    for (LiftMenuItem item :
         {LiftMenuItem::KeypadModul, LiftMenuItem::LiftDetails, LiftMenuItem::ErrorList, LiftMenuItem::Statistic,
          LiftMenuItem::VktRecording, LiftMenuItem::LiftActions, LiftMenuItem::FileTransferVkt,
          LiftMenuItem::FileTransferHrw, LiftMenuItem::GoToLift, LiftMenuItem::VktEditor}) {
        const quint32 right = LiftMenuRight(item);
        if ((Rights & right) != right)
            continue;
        if (IsForeign && foreignHides(item))
            continue;
        // Example: LiftID 0x13 has the group bit and shows the HRW transfer; 0x03 does not.
        if (item == LiftMenuItem::FileTransferHrw && !(LiftID & GroupBit))
            continue;
        items << item;
    }
    return items;
}

// --- Escalator menu ---------------------------------------------------------------

EscalatorCommand EscalatorMenuCommand(const QString& Entry, int Id)
{
    EscalatorCommand result;
    // Only the first ';' splits; later ones belong to the command.
    const qsizetype separator = Entry.indexOf(QLatin1Char(';'));
    if (separator < 0)
        return result;
    const QString command = Entry.mid(separator + 1);
    if (command.isEmpty())
        return result;
    const qsizetype blank = command.indexOf(QLatin1Char(' '));
    const QString firstWord = blank < 0 ? command : command.left(blank);
    // The first word must read as a nonzero number; 0, or StrToIntDef's default of 0, leaves the
    // result None.
    const int n = ClientConvert::StrToIntDef(firstWord, 0);
    if (n > 0) {
        result.kind = EscalatorCommand::DoAction;
        // Example: "Stop;5 1" for Id 7 sends "5 1 7".
        result.Text = command + QLatin1Char(' ') + QString::number(Id);
    } else if (n < 0 && n != std::numeric_limits<int>::min()) {
        // Without a value the line would carry an empty word where the server expects one.
        const QString rest = blank < 0 ? QString() : command.mid(blank + 1);
        if (rest.trimmed().isEmpty())
            return result;
        // Example: "Set;-12 100" sets variable "12" to "100"; the value is the untrimmed text
        // after the first blank. The minimum int is left out above because its negation would
        // overflow.
        result.kind = EscalatorCommand::SetVar;
        result.Variable = QString::number(-n);
        result.Value = rest;
    }
    return result;
}

bool EscalatorEntryNeedsRight(const QString& Entry)
{
    const qsizetype separator = Entry.indexOf(QLatin1Char(';'));
    if (separator < 0)
        return false;
    const QString command = Entry.mid(separator + 1);
    const qsizetype blank = command.indexOf(QLatin1Char(' '));
    // Uses the same first word as EscalatorMenuCommand but counts every nonzero number, also one
    // that EscalatorMenuCommand turns into None.
    return ClientConvert::StrToIntDef(blank < 0 ? command : command.left(blank), 0) != 0;
}

// --- Enabling rule ----------------------------------------------------------------

MonitorItemsState UpdateMonitorItems(const MonitorItemsInput& Input, MonitorItemsState State)
{
    // Without a connection even the details are off; with playback LiftDetails keeps its current
    // state.
    if (!Input.HasConnection) {
        State.Keypad = State.SetTime = State.ErrorList = State.LiftDetails = false;
        State.Statistics = State.VktRecording = State.Scheduler = false;
    } else if (Input.Playback) {
        // The details show what playback feeds them; nothing else talks to a controller.
        State.Keypad = State.SetTime = State.ErrorList = false;
        State.Statistics = State.VktRecording = State.Scheduler = false;
    } else {
        // ErrorList and Statistics are left to the focus below.
        State.Keypad = State.SetTime = State.LiftDetails = State.VktRecording = State.Scheduler = true;
    }
    // These follow the tree alone, connected or not.
    State.FloorPos = State.RefreshLiftData = State.RecPlayback = Input.TreeHasProject;
    if (Input.HasConnection) {
        // Example: connected, no playback, Lift focus turns ErrorList and Statistics on; Group
        // focus turns only Statistics on; any other focus leaves both as they came in.
        switch (Input.Focus) {
        case FocusKind::Lift:
            State.ErrorList = State.Statistics = !Input.Playback;
            break;
        case FocusKind::Group:
            if (!Input.Playback)
                State.Statistics = true;
            break;
        default:
            break;
        }
    }
    return State;
}

} // namespace client
