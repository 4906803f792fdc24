/*
 * Keeps a bounded, time-stamped log of what the database module did: statements with their bound
 * values and errors, and connects and disconnects. Every Add call stamps the current time and goes
 * through add, which drops the oldest entry when the log is full and then signals listeners. Exec
 * runs a statement and records it in one step, and Format renders one entry as a readable line.
 */
#include "client/core/database/DatabaseTrace.h"

#include <algorithm>

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace client {

namespace {

// Renders a bound value for Format. Text is quoted with inner quotes doubled, so it's becomes
// 'it''s'. Dates and times use a fixed form, and anything else uses QVariant's own text.
QString valueText(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        return QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return value.toString();
    }
}

} // namespace

DatabaseTrace::DatabaseTrace(QObject* parent) : QObject(parent) {}

void DatabaseTrace::SetCapacity(int Capacity)
{
    // Zero or a negative capacity becomes 1, so the log always keeps at least the newest entry.
    m_capacity = std::max(1, Capacity);
    while (int(m_entries.size()) > m_capacity)
        m_entries.pop_front();
}

QList<DatabaseTrace::Entry> DatabaseTrace::Entries() const
{
    // A copy, so callers may keep it while new entries arrive.
    return QList<Entry>(m_entries.begin(), m_entries.end());
}

void DatabaseTrace::Clear()
{
    m_entries.clear();
    // Emitted even when the log was already empty.
    emit cleared();
}

void DatabaseTrace::AddStatement(const QString& Sql, const QVariantList& Values, const QString& Error)
{
    add({QDateTime::currentDateTime(), Kind::Statement, Sql, Values, Error});
}

void DatabaseTrace::AddConnect(const QString& Database, const QString& User, const QString& Error)
{
    add({QDateTime::currentDateTime(),
         Kind::Connect,
         QStringLiteral("Connect %1 as %2").arg(Database, User),
         {},
         Error});
}

void DatabaseTrace::AddDisconnect()
{
    add({QDateTime::currentDateTime(), Kind::Disconnect, QStringLiteral("Disconnect"), {}, QString()});
}

bool DatabaseTrace::Exec(DatabaseTrace* Trace, QSqlQuery& Query, const QString& Sql, const QVariantList& Values)
{
    // When prepare fails, no values are bound and exec is skipped, but the statement is still
    // recorded with the prepare error.
    bool ok = Query.prepare(Sql);
    if (ok) {
        for (const QVariant& value : Values)
            Query.addBindValue(value);
        ok = Query.exec();
    }
    // Values are recorded as given, not as read back from the query.
    if (Trace)
        Trace->AddStatement(Sql, Values, ok ? QString() : Query.lastError().text());
    return ok;
}

QString DatabaseTrace::Format(const Entry& Entry)
{
    QString line = Entry.Time.toString(QStringLiteral("hh:mm:ss.zzz")) + QStringLiteral("  ") + Entry.Text;
    if (!Entry.Values.isEmpty()) {
        QStringList values;
        values.reserve(Entry.Values.size());
        for (const QVariant& value : Entry.Values)
            values.append(valueText(value));
        line += QStringLiteral("  [") + values.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    if (!Entry.Error.isEmpty())
        line += QStringLiteral("  ERROR: ") + Entry.Error;
    return line;
}

void DatabaseTrace::add(Entry entry)
{
    // SetCapacity already trims to the capacity, so the size never exceeds it, and removing a
    // single entry is enough to make room.
    if (int(m_entries.size()) >= m_capacity)
        m_entries.pop_front();
    m_entries.push_back(std::move(entry));
    // Listeners get the entry as stored, after eviction, so Count() already includes it.
    emit entryAdded(m_entries.back());
}

} // namespace client
