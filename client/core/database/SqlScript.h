#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace client {

// Scripts of SQL statements as Firebird's isql reads them, run on a connection
// of the program.

// The statements of Script in order, each without its terminator and without
// surrounding blanks. A terminator (";" at first) ends a statement only outside
// quoted text ('...', "...") and comments (-- to the line's end, /* ... */);
// "SET TERM <new> <old>" sets the terminator for what follows and is itself no
// statement, so procedure bodies with ";" inside can be written.
QStringList SplitSqlScript(const QString& Script);

struct SqlScriptResult
{
    bool Ok = false;
    // Statements executed successfully before the end or the failure.
    int Executed = 0;
    // The statement that failed, '' when the transaction itself failed.
    QString FailedStatement;
    QString Error;
};

// Runs the statements in one transaction of Database: all of them are
// committed, or on the first failure none of them stays.
SqlScriptResult RunSqlScript(const QSqlDatabase& Database, const QStringList& Statements);

} // namespace client
