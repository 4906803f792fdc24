#pragma once

#include <deque>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class QSqlQuery;

namespace client {

// What the database module sent to the database, newest last: every statement
// with its bound values and, where it failed, the database's text, and the
// connects and disconnects. Only the last Capacity entries stay, so a long run
// does not grow it without end. Recording costs a copy of the texts whether or
// not anybody listens.
class DatabaseTrace : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Statement, Connect, Disconnect };

    struct Entry
    {
        QDateTime Time;
        Kind EntryKind = Kind::Statement;
        // The statement with its "?" marks, or the connection event's text.
        QString Text;
        // Bound to the marks in this order.
        QVariantList Values;
        // Empty when the step succeeded.
        QString Error;
    };

    static constexpr int DefaultCapacity = 2000;

    explicit DatabaseTrace(QObject* parent = nullptr);

    int Capacity() const { return m_capacity; }
    // A smaller capacity drops the oldest entries at once; at least 1.
    void SetCapacity(int Capacity);

    int Count() const { return int(m_entries.size()); }
    // Oldest first.
    QList<Entry> Entries() const;
    void Clear();

    void AddStatement(const QString& Sql, const QVariantList& Values, const QString& Error = QString());
    // The password never reaches the trace: only the database and the user are named.
    void AddConnect(const QString& Database, const QString& User, const QString& Error = QString());
    void AddDisconnect();

    // Prepares Sql on Query, binds Values to its "?" marks in order, executes it
    // and records the statement with the query's error text when a step failed.
    // Trace may be null: the statement then only runs.
    static bool Exec(DatabaseTrace* Trace, QSqlQuery& Query, const QString& Sql, const QVariantList& Values = {});

    // One line per entry for a reader: time, the text, the values, the error.
    static QString Format(const Entry& Entry);

signals:
    void entryAdded(const client::DatabaseTrace::Entry& Entry);
    void cleared();

private:
    void add(Entry entry);

    std::deque<Entry> m_entries;
    int m_capacity = DefaultCapacity;
};

} // namespace client
