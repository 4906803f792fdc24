#pragma once

#include <QList>

namespace client {

// The rights bits, in the order of the settings dialog's user columns.
enum class UserRight : quint32 {
    Project = 1,
    Settings = 2,
    KeypadDetails = 4,
    SetTime = 8,
    ErrorList = 16,
    Statistic = 32,
    Calls = 64,
    LockCalls = 128,
    ActionsVktEdit = 256,
    RecPlayback = 512,
    VktRecording = 1024,
    Scheduler = 2048,
    Buttons = 4096,
};

// HasRight for a named bit.
bool HasRight(UserRight Right);

// The main window's items whose visibility the rights decide. The window creates
// each of them hidden and lets ApplyRights show it, so nothing is offered before
// a log-in; its handlers still ask HasRight, as a hidden action fires by shortcut.
enum class RightsItem {
    ProjectMenu,
    SettingsMenu,
    KeypadToolbar,
    KeypadLiftMenu,
    LiftDetailsToolbar,
    LiftDetailsLiftMenu,
    SetTime,
    ErrorListToolbar,
    ErrorListLiftMenu,
    StatisticsToolbar,
    StatisticLiftMenu,
    LiftActionsLiftMenu,
    VktEditorLiftMenu,
    RecPlayback,
    VktRecordingToolbar,
    VktRecordingLiftMenu,
    Scheduler,
    ResetServer,
    ActionVarList,
    ActionVarSplitter,
};

QList<RightsItem> AllRightsItems();

// The right that decides the item.
UserRight RightOf(RightsItem Item);

// The item's visibility after ApplyRights with the given rights. The action-variable
// list and its splitter are shown by the project's loading, not here: they stay
// visible only when visibleNow and the right is held.
bool RightsItemVisible(RightsItem Item, quint32 rights, bool visibleNow);

} // namespace client
