#pragma once

#include <QString>
#include <QStringList>

class IniFile;

namespace client {

// The playback's filters in VktRecording.ini: [PREFILTER] and [FILTER2] hold one
// entry per combo item, "<English name>;<German name>;<filter line>;...", under
// the keys "0", "1", "2", ... in file order; [EVENTS] and [EVENTS_FILTERS] give
// the filter dialog its events and predefined event sets.
namespace PlaybackFilters {

inline constexpr char PreFilterSection[] = "PREFILTER";
inline constexpr char SearchFilterSection[] = "FILTER2";
inline constexpr char EventsSection[] = "EVENTS";
inline constexpr char EventSetsSection[] = "EVENTS_FILTERS";
// The search filter's entry that the filter dialog rewrites.
inline constexpr char UserFilterKey[] = "1";

QString IniPath();

// The entries' names in file order, the German ones when Language is "de".
QStringList ReadFilterNames(const IniFile& Ini, const QString& Section, const QString& Language);
// The filter lines of the entry whose key is Index in decimal, up to the first
// empty field; none when no key is that number.
QStringList ReadFilterLines(const IniFile& Ini, const QString& Section, int Index);

// The filter dialog's list: "<name> (<description>)" or "<name>", in file order.
QStringList ReadEventItems(const IniFile& Ini);
struct EventSet
{
    QString Name;
    QString Positions; // comma list, 1 = the first event
};
QList<EventSet> ReadEventSets(const IniFile& Ini);
// The items (from 0) a set checks: every position n >= 1 that names an item.
QList<int> EventSetItems(const QString& Positions, int ItemCount);

// Writes [FILTER2] key "1" of the file at Path, keeping its two names: every
// event when All, else an OR line for the name (text up to its first blank) of
// each checked item. Creates the file when it is missing.
bool WriteUserFilter(const QString& Path, const QStringList& CheckedItems, bool All, QString* error = nullptr);

} // namespace PlaybackFilters
} // namespace client
