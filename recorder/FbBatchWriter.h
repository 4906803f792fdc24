#pragma once

#include <memory>
#include <vector>

#include <QSqlError>

class QDateTime;
class QSqlDatabase;
class QString;

namespace recorder {

// Runs the recorder's batch statements through the Firebird client itself,
// on the attachment of an open Qt connection.
//
// Qt's QIBASE driver binds a prepared query to the transaction open when it
// was prepared (after that transaction's commit the query fails, "invalid
// transaction handle"), and one prepared outside a transaction commits after
// every execution; it also closes a cursor after every insert that never
// opened one. A Firebird statement handle belongs to the attachment, not to a
// transaction, so here every statement is prepared once per connection and
// executed in the transaction of each batch.
//
// Failures come back as QSqlError with the SQLCODE as native error code, as
// Qt's driver reports them, so a lost connection (-902) reads the same.
class FbBatchWriter
{
public:
    class Statement;

    FbBatchWriter();
    ~FbBatchWriter();
    FbBatchWriter(const FbBatchWriter&) = delete;
    FbBatchWriter& operator=(const FbBatchWriter&) = delete;

    // Takes the attachment of an open QIBASE connection; the connection must
    // stay open until release().
    bool attach(const QSqlDatabase& db, QSqlError* error);
    // Rolls back an open transaction and drops every statement; before the
    // connection closes.
    void release();
    bool isAttached() const;

    bool begin(QSqlError* error);
    bool commit(QSqlError* error);
    void rollback();
    bool inTransaction() const;

    // Prepared in the open transaction and usable in every later one of the
    // attachment; owned by the writer until release().
    Statement* prepare(const QString& sql, QSqlError* error);
    bool execute(Statement* statement, QSqlError* error);

private:
    struct Handles;
    std::unique_ptr<Handles> m_handles;
    std::vector<std::unique_ptr<Statement>> m_statements;
};

// A prepared statement's parameters, bound by position from 0. An invalid
// time and a null text are bound as NULL.
class FbBatchWriter::Statement
{
public:
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int parameterCount() const;
    void setInt(int index, int value);
    void setTimestamp(int index, const QDateTime& value);
    void setText(int index, const QString& value);

private:
    friend class FbBatchWriter;
    struct Data;
    explicit Statement(std::unique_ptr<Data> data);
    std::unique_ptr<Data> m_data;
};

} // namespace recorder
