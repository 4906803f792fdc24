/*
 * Turns a DB setting into a FirebirdTarget and opens or closes a named QIBASE connection on it.
 * open() parses the setting first, then points FIREBIRD at the project configuration before the
 * driver's first attachment, then reuses or registers the connection, fills in its parameters and
 * opens it. Errors go to the optional error text and to the log category shared.db. close() lets
 * go of its own handle before removing the connection.
 */
#include "shared/FirebirdDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>

namespace {

Q_LOGGING_CATEGORY(lcDatabase, "shared.db")

const QString driverName = QStringLiteral("QIBASE");
const char* const firebirdVariable = "FIREBIRD";

void setError(QString* error, const QString& text)
{
    // The error pointer is optional in every public function, so null is allowed here.
    if (error)
        *error = text;
}

std::optional<FirebirdTarget> fail(QString* error, const QString& text)
{
    setError(error, text);
    return std::nullopt;
}

// For log lines only: host "srv", port 3051, path "/db/x.fdb" gives "srv/3051:/db/x.fdb".
QString describe(const FirebirdTarget& target)
{
    if (target.isEmbedded())
        return target.path + QStringLiteral(" (embedded)");
    QString text = target.host;
    if (target.port != -1)
        text += QLatin1Char('/') + QString::number(target.port);
    return text + QLatin1Char(':') + target.path;
}

} // namespace

namespace FirebirdDatabase {

std::optional<FirebirdTarget> parseSetting(const QString& setting, QString* error)
{
    const QString text = setting.trimmed();
    if (text.isEmpty())
        return fail(error, QStringLiteral("No database is set"));

    FirebirdTarget target;
    // A path of this machine is absolute and may hold colons of its own;
    // a server name comes before the first colon otherwise. An IPv6 address
    // stands in brackets, so its colons are skipped.
    if (text.startsWith(QLatin1Char('/'))) {
        // Everything after the slash stays path, colons too, so "/a:b" is one embedded file.
        target.path = text;
        return target;
    }
    qsizetype searchFrom = 0;
    if (text.startsWith(QLatin1Char('['))) {
        // For "[::1]:/db.fdb" this points at ']', so the colon search below starts there and skips
        // the address's own colons; the host keeps its brackets.
        searchFrom = text.indexOf(QLatin1Char(']'));
        if (searchFrom < 0)
            return fail(error, QStringLiteral("Unclosed bracket in the server address of \"%1\"").arg(text));
    }
    const qsizetype colon = text.indexOf(QLatin1Char(':'), searchFrom);
    if (colon < 0) {
        // No colon: a relative name opened embedded.
        target.path = text;
        return target;
    }

    QString server = text.left(colon);
    target.path = text.mid(colon + 1);
    // The slash is looked for only in the server part: "host/3051:/d.fdb" gives server
    // "host/3051", port 3051 and host "host".
    const qsizetype slash = server.indexOf(QLatin1Char('/'), searchFrom);
    if (slash >= 0) {
        bool ok = false;
        const int port = server.mid(slash + 1).toInt(&ok);
        // An empty port text ("host/:p") fails toInt; ports outside 1..65535 are refused.
        if (!ok || port < 1 || port > 65535)
            return fail(error, QStringLiteral("Invalid server port in \"%1\"").arg(text));
        target.port = port;
        server.truncate(slash);
    }
    // ":x" leaves no server name.
    if (server.isEmpty())
        return fail(error, QStringLiteral("No server name before the colon in \"%1\"").arg(text));
    if (target.path.isEmpty())
        return fail(error, QStringLiteral("No database path behind the server name in \"%1\"").arg(text));
    target.host = server;
    return target;
}

QString configurationFolder()
{
    // Without a QCoreApplication the program folder cannot be asked; the empty result makes
    // useProjectConfiguration warn and leave FIREBIRD unset.
    if (!QCoreApplication::instance())
        return QString();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("firebird"));
}

void useProjectConfiguration()
{
    // An inherited FIREBIRD wins over this program's own folder.
    if (qEnvironmentVariableIsSet(firebirdVariable))
        return;
    const QString folder = configurationFolder();
    if (folder.isEmpty() || !QFileInfo::exists(QDir(folder).filePath(QStringLiteral("firebird.conf")))) {
        qCWarning(lcDatabase) << "No Firebird configuration in" << folder
                              << "- a database file opened embedded cannot be shared with other programs";
        return;
    }
    qputenv(firebirdVariable, QFile::encodeName(folder));
    qCDebug(lcDatabase) << "FIREBIRD set to" << folder;
}

bool open(const QString& connectionName, const QString& setting, const QString& user, const QString& password,
          QString* error, const QString& role)
{
    QString parseError;
    const std::optional<FirebirdTarget> target = parseSetting(setting, &parseError);
    if (!target) {
        setError(error, parseError);
        return false;
    }

    // The engine reads its configuration at the first attachment of the
    // process, which the driver makes in open() below.
    useProjectConfiguration();

    // An existing connection is fetched without opening it (false); otherwise one is registered
    // with the QIBASE driver.
    QSqlDatabase db = QSqlDatabase::contains(connectionName) ? QSqlDatabase::database(connectionName, false)
                                                             : QSqlDatabase::addDatabase(driverName, connectionName);
    // Invalid when the driver plugin could not be loaded.
    if (!db.isValid()) {
        setError(error, QStringLiteral("The Firebird driver %1 is not available").arg(driverName));
        return false;
    }
    // Closing first lets the new parameters take effect when the connection was already open.
    db.close();
    db.setHostName(target->host);
    db.setPort(target->port);
    db.setDatabaseName(target->path);
    db.setUserName(user);
    db.setPassword(password);
    // An empty role also clears options left from an earlier open of the same connection.
    db.setConnectOptions(role.isEmpty() ? QString() : QStringLiteral("ISC_DPB_SQL_ROLE_NAME=") + role);

    qCInfo(lcDatabase) << "Opening database" << describe(*target) << "as" << user;
    if (!db.open()) {
        const QString text = db.lastError().text();
        qCWarning(lcDatabase) << "Cannot open database" << describe(*target) << ":" << text;
        setError(error, text);
        return false;
    }
    return true;
}

void close(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace FirebirdDatabase
