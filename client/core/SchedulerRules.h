#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace client {

// What the scheduler editor decides without a screen: how a row's parameter
// and lift lists are shown and stored, which typed texts it refuses, the lines
// it sends and the action buttons it adds to a project.
namespace SchedulerRules {

// Action button numbers the editor hands out; the main window shows 1..100.
constexpr int MaxActionButtons = 200;

// A parameter name as the parameter editor shows it: "=" would split the
// editor's key from its value.
QString ParamKey(const QString& Name);
// Entry i of the comma list for each of Count parameters, '' when missing.
QStringList ParamValues(const QString& ParamText, int Count);
// The non-empty values joined by ",": an empty value drops out and the later
// ones move up a position.
QString ParamText(const QStringList& Values);

// The ids of a comma list of lifts, blanks around them ignored; entries that
// are no number are left out.
QList<int> LliIds(const QString& LliList);
// The checked ids in list order, in decimal.
QString LliListText(const QList<int>& CheckedIds);

// Why a typed text is refused; None when it is taken.
enum class Refusal {
    None,
    // A blank, comma, ";", CR or LF in a parameter value: the value would
    // split the line's words or shift the later parameters.
    ParamValue,
    // ";", CR or LF in a name: an action button's caption ends at its first ";".
    Name,
    // A time the server's scheduler cannot read as a time of day.
    Time,
};
Refusal CheckParamValue(const QString& Value);
Refusal CheckName(const QString& Name);
// "h:mm" or "hh:mm", seconds (and their fraction) allowed, as the server reads it.
Refusal CheckTime(const QString& Time);

// "<act_id> <param> <lli_list>": the words behind DOACTION and an action
// button's command.
QString ActionLine(const QString& ActId, const QString& Param, const QString& LliList);

enum class ButtonResult {
    // The project has no project.dat (or it cannot be read): nothing written.
    NoProjectFile,
    // Every number up to MaxActionButtons is taken: nothing written.
    AllUsed,
    Added,
    // The file could not be written.
    WriteFailed,
};
// Adds "<Name>;<Command>" under the first free [ACTIONBUTTON] number of
// ProjectFile and switches [GENERAL] ShowButtons on. Number gets the number.
ButtonResult AddActionButton(const QString& ProjectFile, const QString& Name, const QString& Command, int* Number,
                             QString* Error = nullptr);

} // namespace SchedulerRules

} // namespace client
