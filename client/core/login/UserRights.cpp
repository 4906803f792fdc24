/*
 * Ties the main window's rights-bound items to the rights bits. AllRightsItems lists all twenty
 * RightsItem values in declaration order, RightOf maps each one to a single bit, and
 * RightsItemVisible tests that bit against a given rights value. No item maps to Calls or
 * LockCalls.
 */
#include "client/core/login/UserRights.h"

#include "client/core/login/UserLogin.h"

namespace client {

bool HasRight(UserRight Right)
{
    // The enum value is the bit itself, checked against the global Rights.
    return HasRight(static_cast<quint32>(Right));
}

QList<RightsItem> AllRightsItems()
{
    return {RightsItem::ProjectMenu,
            RightsItem::SettingsMenu,
            RightsItem::KeypadToolbar,
            RightsItem::KeypadLiftMenu,
            RightsItem::LiftDetailsToolbar,
            RightsItem::LiftDetailsLiftMenu,
            RightsItem::SetTime,
            RightsItem::ErrorListToolbar,
            RightsItem::ErrorListLiftMenu,
            RightsItem::StatisticsToolbar,
            RightsItem::StatisticLiftMenu,
            RightsItem::LiftActionsLiftMenu,
            RightsItem::VktEditorLiftMenu,
            RightsItem::RecPlayback,
            RightsItem::VktRecordingToolbar,
            RightsItem::VktRecordingLiftMenu,
            RightsItem::Scheduler,
            RightsItem::ResetServer,
            RightsItem::ActionVarList,
            RightsItem::ActionVarSplitter};
}

UserRight RightOf(RightsItem Item)
{
    // There is no default, so a compiler's switch warning can point out a new item left unmapped.
    switch (Item) {
    case RightsItem::ProjectMenu:
        return UserRight::Project;
    case RightsItem::SettingsMenu:
    // Resetting the server needs the same bit as the settings menu.
    case RightsItem::ResetServer:
        return UserRight::Settings;
    case RightsItem::KeypadToolbar:
    case RightsItem::KeypadLiftMenu:
    case RightsItem::LiftDetailsToolbar:
    case RightsItem::LiftDetailsLiftMenu:
        return UserRight::KeypadDetails;
    case RightsItem::SetTime:
        return UserRight::SetTime;
    case RightsItem::ErrorListToolbar:
    case RightsItem::ErrorListLiftMenu:
        return UserRight::ErrorList;
    case RightsItem::StatisticsToolbar:
    case RightsItem::StatisticLiftMenu:
        return UserRight::Statistic;
    case RightsItem::LiftActionsLiftMenu:
    case RightsItem::VktEditorLiftMenu:
        return UserRight::ActionsVktEdit;
    case RightsItem::RecPlayback:
        return UserRight::RecPlayback;
    case RightsItem::VktRecordingToolbar:
    case RightsItem::VktRecordingLiftMenu:
        return UserRight::VktRecording;
    case RightsItem::Scheduler:
        return UserRight::Scheduler;
    case RightsItem::ActionVarList:
    case RightsItem::ActionVarSplitter:
        // Both action-variable items depend on the Buttons bit.
        return UserRight::Buttons;
    }
    // Only a value outside the enumeration gets here: all bits, so a user mask never shows it.
    return static_cast<UserRight>(0xFFFFFFFFu);
}

bool RightsItemVisible(RightsItem Item, quint32 rights, bool visibleNow)
{
    const auto bit = static_cast<quint32>(RightOf(Item));
    // E.g. rights 0x1005 hold Buttons (0x1000), so held is true for ActionVarList.
    const bool held = (rights & bit) == bit;
    // These two can only stay as they are or be hidden here, never shown: with visibleNow false
    // the result is false even when the right is held.
    if (Item == RightsItem::ActionVarList || Item == RightsItem::ActionVarSplitter)
        return visibleNow && held;
    return held;
}

} // namespace client
