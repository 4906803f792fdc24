/*
 * Reads the playback filter entries, the event list and the event sets from VktRecording.ini
 * through IniFile, and rewrites the user's search-filter entry. Each value is a ';'-separated
 * field list: the filter entries hold two names followed by their filter lines. WriteUserFilter
 * keeps the entry's two names and replaces everything after them.
 */
#include "client/core/recording/PlaybackFilters.h"

#include "client/core/SkyvaneSettings.h"
#include "shared/IniFile.h"

namespace client::PlaybackFilters {

namespace {

// Turns the header's char-array section and key constants into QString.
QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

QString IniPath()
{
    return SkyvaneSettings::folder() + QStringLiteral("/VktRecording.ini");
}

QStringList ReadFilterNames(const IniFile& Ini, const QString& Section, const QString& Language)
{
    // "de" in any case picks field 1, anything else field 0; e.g. "Doors;Türen;x" gives "Türen",
    // and a missing field gives an empty name.
    const bool german = Language.toLower() == QLatin1String("de");
    QStringList names;
    for (const QString& key : Ini.keys(Section))
        names << Ini.readString(Section, key).section(QLatin1Char(';'), german ? 1 : 0, german ? 1 : 0);
    return names;
}

QStringList ReadFilterLines(const IniFile& Ini, const QString& Section, int Index)
{
    const QString key = QString::number(Index);
    if (!Ini.valueExists(Section, key))
        return {};
    const QStringList fields = Ini.readString(Section, key).split(QLatin1Char(';'));
    QStringList lines;
    // Field 2 onward, skipping the two names and stopping at the first empty field: "A;B;x;y;;z"
    // gives x and y, never z.
    for (qsizetype n = 2; n < fields.size() && !fields.at(n).isEmpty(); ++n)
        lines << fields.at(n);
    return lines;
}

QStringList ReadEventItems(const IniFile& Ini)
{
    const QString section = latin(EventsSection);
    QStringList items;
    for (const QString& key : Ini.keys(section)) {
        const QString value = Ini.readString(section, key);
        // Only the first ';' splits, so a description may contain more of them.
        const qsizetype split = value.indexOf(QLatin1Char(';'));
        const QString name = split < 0 ? value : value.left(split);
        const QString description = split < 0 ? QString() : value.mid(split + 1);
        // E.g. "E12;Door open" becomes "E12 (Door open)", and a bare "E12" stays "E12".
        items << (description.isEmpty() ? name : name + QStringLiteral(" (") + description + QLatin1Char(')'));
    }
    return items;
}

QList<EventSet> ReadEventSets(const IniFile& Ini)
{
    const QString section = latin(EventSetsSection);
    QList<EventSet> sets;
    for (const QString& key : Ini.keys(section))
        sets.append({key, Ini.readString(section, key)});
    return sets;
}

QList<int> EventSetItems(const QString& Positions, int ItemCount)
{
    QList<int> items;
    // E.g. "1, 3,,9" with five items gives 0 and 2: blanks are trimmed, the empty word is skipped,
    // 9 is out of range, and duplicates are kept.
    for (const QString& word : Positions.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = word.trimmed().toInt(&ok);
        if (ok && n >= 1 && n <= ItemCount)
            items << n - 1;
    }
    return items;
}

bool WriteUserFilter(const QString& Path, const QStringList& CheckedItems, bool All, QString* error)
{
    IniFile ini(Path);
    const QString section = latin(SearchFilterSection);
    const QString key = latin(UserFilterKey);
    const QStringList fields = ini.readString(section, key).split(QLatin1Char(';'));
    // With no existing entry both names are empty, so the value starts with ";".
    QString value = fields.value(0) + QLatin1Char(';') + fields.value(1);
    if (All) {
        value += QStringLiteral(";1,REC_EXT2,*");
    } else {
        for (const QString& item : CheckedItems)
            value += QStringLiteral(";1O,REC_EXT2,") + item.section(QLatin1Char(' '), 0, 0);
    }
    ini.writeString(section, key, value);
    // The result is whatever the save reports, with its error text passed through.
    return ini.save(error);
}

} // namespace client::PlaybackFilters
