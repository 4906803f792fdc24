#pragma once

#include <QDir>
#include <QFile>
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
inline QString serverPassword()
{
    QFile file(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("ISC_PASSWORD=")) {
            QByteArray value = line.mid(13).trimmed();
            if (value.startsWith('"') && value.endsWith('"') && value.size() >= 2)
                value = value.mid(1, value.size() - 2);
            return QString::fromLocal8Bit(value);
        }
    }
    return QString();
}

inline bool serverListening()
{
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), 3050);
    return probe.waitForConnected(2000);
}

// A copy of the empty database made from db/ele.sql, in a folder of its own.
class TestDatabase
{
public:
    TestDatabase()
    {
        m_path = m_dir.filePath(QStringLiteral("ele.fdb"));
        QFile::copy(QStringLiteral(ZARN_TEST_ELE_FDB), m_path);
        QFile(m_path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                     QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
        FirebirdDatabase::useProjectConfiguration();
    }

    bool isValid() const { return QFile::exists(m_path); }
    QString folder() const { return m_dir.path(); }
    QString path() const { return m_path; }
    // The DB setting: the bare path, or localhost:path on the Firebird server.
    QString setting() const { return m_host.isEmpty() ? m_path : m_host + QLatin1Char(':') + m_path; }
    void useServer(const QString& password)
    {
        m_host = QStringLiteral("localhost");
        m_password = password;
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
                FirebirdDatabase::close(name);
                return result;
            }
            QSqlQuery query(QSqlDatabase::database(name, false));
            query.prepare(sql);
            for (const QVariant& value : values)
                query.addBindValue(value);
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
        return result.isEmpty() ? -1 : result.first().value(0).toInt();
    }

    bool exec(const QString& sql, const QVariantList& values = {}) const
    {
        const QString name = QStringLiteral("recorder_test_writer");
        bool ok = false;
        {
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
        if (!m_password.isEmpty())
            all << QStringLiteral("-password") << m_password;
        all << setting();
        process.start(QStringLiteral("gfix"), all);
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            qWarning() << "gfix" << arguments << process.readAllStandardError();
            return false;
        }
        return true;
    }
    bool shutDown() const
    {
        return gfix({QStringLiteral("-shut"), QStringLiteral("full"), QStringLiteral("-force"), QStringLiteral("0")});
    }
    bool bringOnline() const { return gfix({QStringLiteral("-online")}); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_host;
    QString m_password;
};
