/*
 * Test helpers for a Firebird database: reading the local SYSDBA password, probing for a server on
 * port 3050, and a TestDatabase that copies a prepared empty database into its own temporary
 * folder. Every query or statement opens a named connection through FirebirdDatabase, binds values
 * by position, runs, and closes the connection again, so no attachment outlives a call. useServer
 * switches the DB setting from a bare path to localhost:path, so it must come before any query
 * meant for the server. gfix uses the same setting and password to shut the database down or bring
 * it back online.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QVariant>

#include "shared/FirebirdDatabase.h"

// The SYSDBA password of the Firebird server on this machine, when readable.
// Debian keeps it as a shell assignment, ISC_PASSWORD="..." or '...'.
inline QString serverPassword()
{
    QFile file(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("ISC_PASSWORD=")) {
            // Skips the 13 characters of ISC_PASSWORD=, so ISC_PASSWORD="abc" leaves "abc" with
            // its quotes, which the next step strips.
            QByteArray value = line.mid(13).trimmed();
            // Quotes are stripped only when the last character matches the first; a lone quote or
            // mismatched quotes stay as they are.
            if (value.size() >= 2 && (value.startsWith('"') || value.startsWith('\'')) && value.endsWith(value[0]))
                value = value.mid(1, value.size() - 2);
            return QString::fromLocal8Bit(value);
        }
    }
    // Without an ISC_PASSWORD line the result is empty, the same as an unreadable file.
    return QString();
}

// Whether a Firebird server listens on the loopback port, over IPv4 or IPv6.
inline bool serverListening()
{
    for (const QHostAddress& address :
         {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}) {
        QTcpSocket probe;
        // Each address waits up to 2 seconds, so a machine with no server costs about 4 seconds
        // here.
        probe.connectToHost(address, 3050);
        if (probe.waitForConnected(2000))
            return true;
    }
    return false;
}

// A copy of the empty database made from db/ele.sql, in a folder of its own.
class TestDatabase
{
public:
    TestDatabase()
    {
        m_path = m_dir.filePath(QStringLiteral("ele.fdb"));
        // A failed copy leaves no file, which isValid then reports as false.
        QFile::copy(QStringLiteral(ZARN_TEST_ELE_FDB), m_path);
        // Read and write for everyone, so that a server process running as another user can open
        // and change the file.
        QFile(m_path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                     QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
        FirebirdDatabase::useProjectConfiguration();
    }

    bool isValid() const { return QFile::exists(m_path); }
    QString folder() const { return m_dir.path(); }
    QString path() const { return m_path; }
    // The DB setting: the bare path, or localhost:path on the Firebird server.
    QString setting() const { return m_host.isEmpty() ? m_path : m_host + QLatin1Char(':') + m_path; }
    // The server runs as another user: the folder is opened to it as well.
    void useServer(const QString& password)
    {
        m_host = QStringLiteral("localhost");
        m_password = password;
        // The folder gets execute rights for group and others, so another user can reach the file
        // inside it.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther);
    }
    QString password() const { return m_password; }

    // Every row of a query, read through a connection of its own that is
    // closed again, so the test holds no attachment between queries.
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {}) const
    {
        return rowsAt(setting(), m_password, sql, values);
    }

    static QList<QVariantList> rowsAt(const QString& setting, const QString& password, const QString& sql,
                                      const QVariantList& values = {})
    {
        QList<QVariantList> result;
        const QString name = QStringLiteral("recorder_test_reader");
        {
            QString error;
            if (!FirebirdDatabase::open(name, setting, QStringLiteral("SYSDBA"), password, &error)) {
                qWarning() << "test connection:" << error;
                // Closed even after a failed open, so the fixed name is free for the next call.
                FirebirdDatabase::close(name);
                return result;
            }
            QSqlQuery query(QSqlDatabase::database(name, false));
            query.prepare(sql);
            for (const QVariant& value : values)
                query.addBindValue(value);
            // A failed exec is only logged; the loop below then reads no rows and the result stays
            // empty.
            if (!query.exec())
                qWarning() << "test query:" << query.lastError().text();
            while (query.next()) {
                QVariantList row;
                for (int i = 0; i < query.record().count(); ++i)
                    row.append(query.value(i));
                result.append(row);
            }
        }
        FirebirdDatabase::close(name);
        return result;
    }

    int count(const QString& sql, const QVariantList& values = {}) const
    {
        const QList<QVariantList> result = rows(sql, values);
        // -1 when no row came back, from a failed connection or query, so it cannot be mistaken
        // for a count of 0.
        return result.isEmpty() ? -1 : result.first().value(0).toInt();
    }

    bool exec(const QString& sql, const QVariantList& values = {}) const
    {
        const QString name = QStringLiteral("recorder_test_writer");
        bool ok = false;
        {
            // Unlike rowsAt, the open error is not logged; the caller only sees false.
            if (!FirebirdDatabase::open(name, setting(), QStringLiteral("SYSDBA"), m_password)) {
                FirebirdDatabase::close(name);
                return false;
            }
            QSqlQuery query(QSqlDatabase::database(name, false));
            query.prepare(sql);
            for (const QVariant& value : values)
                query.addBindValue(value);
            ok = query.exec();
            if (!ok)
                qWarning() << "test statement:" << query.lastError().text();
        }
        FirebirdDatabase::close(name);
        return ok;
    }

    // Shuts the database down, throwing every attachment out, or brings it back.
    bool gfix(const QStringList& arguments) const
    {
        QProcess process;
        QStringList all = arguments;
        all << QStringLiteral("-user") << QStringLiteral("SYSDBA");
        // With an empty password no -password argument is passed at all.
        if (!m_password.isEmpty())
            all << QStringLiteral("-password") << m_password;
        all << setting();
        process.start(QStringLiteral("gfix"), all);
        // A run longer than 60 seconds or a nonzero exit code counts as failure and logs gfix's
        // standard error.
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            qWarning() << "gfix" << arguments << process.readAllStandardError();
            return false;
        }
        return true;
    }
    bool shutDown() const
    {
        // A full shutdown that forces every attachment off after 0 seconds.
        return gfix({QStringLiteral("-shut"), QStringLiteral("full"), QStringLiteral("-force"), QStringLiteral("0")});
    }
    bool bringOnline() const { return gfix({QStringLiteral("-online")}); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_host;
    QString m_password;
};
