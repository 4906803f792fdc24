#pragma once

#include <QString>
#include <QtGlobal>

#include "shared/TextAndFileTools.h"

// What FindProcessByExeName gives when no process matches.
constexpr qint64 NoProcessId = 0xFFFFFFFF;

// Id of the last running process (by id) whose executable file name, without its
// folder, contains namePart (case-sensitive); NoProcessId when none does.
qint64 FindProcessByExeName(const QString& namePart);

// The all-users application-data folder, without a trailing '/': $COMMON_APPDATA
// when set, else the user's XDG data folder (~/.local/share); '' when neither is
// known. Every settings, log and data path of the programs starts here.
QString GetCommonAppDataFolder();
