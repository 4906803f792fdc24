/*
 * Wraps a source model row for row and changes only how the event list looks. It gives header
 * titles from the field names in German or English, shows a YES for critical events and colours
 * the critical columns red. The language choice is read from LanguageCode only in UpdateTitles, so
 * after a language change the owner must call it again; it then makes the views repaint all
 * headers. Cells and headers it does not change come from the source unchanged.
 */
#include "client/forms/errorlist/EventListGridModel.h"

#include <QBrush>
#include <QColor>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include "client/core/ClientGlobals.h"

namespace client {

namespace {

struct Title
{
    const char* Field;
    const char* English;
    const char* German;
};

// NAME and DESCR are the fields' names in the events table; the list names them
// EVENTNAME and EVENTDESCRIPTION, but a list of other fields finds them here too.
constexpr Title Titles[] = {
    {"EVENT_TS", "Date", "Datum"},
    {"EVENT_ID", "Code", "Code"},
    {"NAME", "Error-Name", "Bezeichnung"},
    {"CRITICAL", "Critical", "Kritisch"},
    {"ETAGE", "Floor", "Etage"},
    {"SIGVIRT", "Virt", "Virt"},
    {"SIGREAL", "Real", "Real"},
    {"INFO", "Info", "Info"},
    {"DESCR", "Description", "Beschreibung"},
    {"EVENTCLASSNAME", "Typ", "Typ"},
    {"EVENTDESCRIPTION", "Information", "Information"},
    {"EVENTNAME", "Name", "Name"},
};

} // namespace

EventListGridModel::EventListGridModel(QObject* parent) : QIdentityProxyModel(parent)
{
    UpdateTitles();
}

// Field names are compared without regard to case; a name with no entry comes back as it is. For
// example, ColumnTitle("event_ts", true) gives "Datum", and "FOO" stays "FOO".
QString EventListGridModel::ColumnTitle(const QString& FieldName, bool German)
{
    for (const Title& title : Titles) {
        if (FieldName.compare(QLatin1String(title.Field), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(German ? title.German : title.English);
    }
    return FieldName;
}

void EventListGridModel::UpdateTitles()
{
    m_german = LanguageCode == QLatin1String("de");
    const int columns = columnCount();
    // With no columns no signal goes out, since the range 0 to -1 would be invalid.
    if (columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

bool EventListGridModel::critical(int row) const
{
    // This reads the source's EditRole directly, so the proxy's own "YES" text is never read back.
    // Without a source, no row is critical.
    return sourceModel() && sourceModel()->index(row, CriticalColumn).data(Qt::EditRole).toInt() != 0;
}

QVariant EventListGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    if (column == CriticalColumn && role == Qt::DisplayRole)
        return critical(index.row()) ? tr("YES") : QString();
    // The red covers every column from CriticalColumn through LastRedColumn, only for critical
    // rows.
    if (role == Qt::ForegroundRole && column >= CriticalColumn && column <= LastRedColumn && critical(index.row()))
        return QBrush(QColor(Qt::red));
    return QIdentityProxyModel::data(index, role);
}

QVariant EventListGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        // Titles are mapped only for a QSqlQueryModel source and a section inside its record;
        // anything else falls back to the base class.
        if (const auto* query = qobject_cast<const QSqlQueryModel*>(sourceModel())) {
            const QSqlRecord record = query->record();
            if (section >= 0 && section < record.count())
                return ColumnTitle(record.fieldName(section), m_german);
        }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

} // namespace client
