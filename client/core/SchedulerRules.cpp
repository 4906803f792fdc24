/*
 * Text rules of the scheduler editor and one file action. Parameter and lift lists are split from
 * comma text and joined back into it, and typed values, names and times are checked. ActionLine
 * builds the command words. Only AddActionButton touches disk, opening project.dat through
 * ProjectSettings.
 */
#include "client/core/SchedulerRules.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

#include "client/core/ProjectSettings.h"

namespace client::SchedulerRules {

namespace {

bool holdsAny(const QString& text, QStringView characters)
{
    for (const QChar c : characters) {
        if (text.contains(c))
            return true;
    }
    return false;
}

} // namespace

QString ParamKey(const QString& Name)
{
    QString key = Name;
    return key.replace(QLatin1Char('='), QLatin1Char(':'));
}

// "5,,7" with Count 4 gives "5", "", "7", "". Entries past Count are dropped, and empty text fills
// every slot with ''.
QStringList ParamValues(const QString& ParamText, int Count)
{
    const QStringList entries = ParamText.split(QLatin1Char(','));
    QStringList values;
    for (int i = 0; i < Count; ++i)
        values.append(ParamText.isEmpty() ? QString() : entries.value(i));
    return values;
}

// ["5", "", "7"] gives "5,7", so "7" comes back from ParamValues in the second slot.
QString ParamText(const QStringList& Values)
{
    QStringList kept;
    for (const QString& value : Values) {
        if (!value.isEmpty())
            kept.append(value);
    }
    return kept.join(QLatin1Char(','));
}

// " 3, x,,12" gives [3, 12]: the split skips the empty entry and "x" fails toInt.
QList<int> LliIds(const QString& LliList)
{
    QList<int> ids;
    for (const QString& entry : LliList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = entry.trimmed().toInt(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

QString LliListText(const QList<int>& CheckedIds)
{
    QStringList texts;
    for (int id : CheckedIds)
        texts.append(QString::number(id));
    return texts.join(QLatin1Char(','));
}

Refusal CheckParamValue(const QString& Value)
{
    return holdsAny(Value, u" ,;\r\n") ? Refusal::ParamValue : Refusal::None;
}

Refusal CheckName(const QString& Name)
{
    return holdsAny(Name, u";\r\n") ? Refusal::Name : Refusal::None;
}

// The pattern checks only the shape and QTime checks the ranges. "7:05:30" is taken, while "25:00"
// matches but gives an invalid time and is refused.
Refusal CheckTime(const QString& Time)
{
    // The server's own reading of EXE_TIME; a time it cannot read never runs.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:[.,](\d{1,3}))?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(Time);
    if (!m.hasMatch())
        return Refusal::Time;
    const QTime time(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    return time.isValid() ? Refusal::None : Refusal::Time;
}

// "12", "5,7" and "3,4" give "12 5,7 3,4"; an empty part leaves two blanks side by side.
QString ActionLine(const QString& ActId, const QString& Param, const QString& LliList)
{
    return ActId + QLatin1Char(' ') + Param + QLatin1Char(' ') + LliList;
}

ButtonResult AddActionButton(const QString& ProjectFile, const QString& Name, const QString& Command, int* Number,
                             QString* Error)
{
    // The settings load reports no error for a missing file, so the file is checked first and
    // nothing gets created.
    if (!QFileInfo::exists(ProjectFile))
        return ButtonResult::NoProjectFile;
    ProjectSettings project(ProjectFile);
    if (!project.loadError().isEmpty()) {
        // Writing what was read of an unreadable file would lose the rest of it.
        if (Error)
            *Error = project.loadError();
        return ButtonResult::NoProjectFile;
    }
    // 0 means no free number yet, and setting it ends the scan. With 1 and 2 taken and 3 empty,
    // number becomes 3.
    int number = 0;
    for (int n = 1; n <= MaxActionButtons && number == 0; ++n) {
        if (project.actionButton(n).isEmpty())
            number = n;
    }
    if (number == 0)
        return ButtonResult::AllUsed;
    if (!project.showButtons())
        project.setShowButtons(true);
    project.setActionButton(number, Name + QLatin1Char(';') + Command);
    // Number is set only after the save succeeded.
    if (!project.save(Error))
        return ButtonResult::WriteFailed;
    if (Number)
        *Number = number;
    return ButtonResult::Added;
}

} // namespace client::SchedulerRules
