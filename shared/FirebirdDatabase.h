#pragma once

#include <optional>

#include <QString>

// Where a DB setting points: a database on a Firebird server reached over
// TCP, or a database file opened embedded in the calling process.
struct FirebirdTarget
{
    QString host;  // empty: the file is opened embedded
    int port = -1; // -1: the server's default port (3050)
    QString path;  // the file as the server (or, embedded, this machine) names it

    bool isEmbedded() const { return host.isEmpty(); }
};

// Opening the shared Firebird database through Qt's QIBASE driver.
//
// A DB setting "host:path" or "host/port:path" connects to a Firebird server
// over TCP (the path may be the server's own, "127.0.0.1:c:\db\ele.fdb"); a
// bare path ("/var/lib/zarn/ele.fdb", always absolute here, or a relative
// name without a colon) opens the file embedded.
//
// Embedded access by several programs at once needs the project's Firebird
// configuration (ServerMode = SuperClassic), which lies in the folder
// "firebird" beside each program; the engine reads it once, at the first
// database use of the process, through the environment variable FIREBIRD.
//
// Texts: the database keeps its strings in WIN1252. The driver always talks
// UTF8 to Firebird (its only connection character set) and prepares every
// statement in SQL dialect 3, so QString values convert on the way; a
// character that WIN1252 cannot hold makes the statement fail.
//
// Driver habits worth knowing: without an explicit transaction every
// statement runs in a snapshot transaction of its own, and a SELECT keeps
// its snapshot until the query is prepared again or destroyed, so a kept
// prepared SELECT executed again does not see rows committed since. Bind
// QDateTime to TIMESTAMP parameters (a QString is read as ISO text only),
// and write NULL into the statement for a NOT NULL column (a bound null
// arrives there as zero).
namespace FirebirdDatabase {

// Splits a DB setting; on failure returns nothing and sets *error.
std::optional<FirebirdTarget> parseSetting(const QString& setting, QString* error = nullptr);

// The project's Firebird configuration folder beside the running program.
QString configurationFolder();

// Points FIREBIRD at configurationFolder() unless FIREBIRD is already set
// (a program started by another one then shares that one's configuration).
// Leaves FIREBIRD unset when the folder holds no firebird.conf. Has effect
// only before the process's first database use; open() calls it.
void useProjectConfiguration();

// Opens (or reopens) the QIBASE connection connectionName on the database
// that setting names. user and password go to the server; an embedded
// attachment checks no password. role is optional. On failure returns false
// and sets *error to the driver's message; the connection stays registered,
// closed.
bool open(const QString& connectionName, const QString& setting, const QString& user, const QString& password,
          QString* error = nullptr, const QString& role = QString());

// Closes the connection and removes it from Qt's connection list. Queries
// on it must be gone by then.
void close(const QString& connectionName);

} // namespace FirebirdDatabase
