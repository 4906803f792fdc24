#pragma once

#include <optional>

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "client/core/ClientGlobals.h"

namespace client {

// The client's folders in a test's temporary folder, the Firebird configuration
// beside the tests whatever the caller's environment names, English texts.
inline void useTestAppData(const QString& folder)
{
    qputenv("COMMON_APPDATA", QFile::encodeName(folder));
    AppDataDir = folder;
    qunsetenv("FIREBIRD");
    LanguageCode = QStringLiteral("en");
}

// Rows as the server and the recorder write them, through their statements, into
// the database a test's module is connected to.
class EleDbRows
{
public:
    explicit EleDbRows(const QString& connectionName) : m_connectionName(connectionName) {}

    bool exec(const QString& sql, const QVariantList& values = {}) const
    {
        QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
        if (!query.prepare(sql)) {
            qWarning() << "prepare failed:" << sql << query.lastError().text();
            return false;
        }
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec()) {
            qWarning() << "exec failed:" << sql << query.lastError().text();
            return false;
        }
        return true;
    }

    QVariant scalar(const QString& sql, const QVariantList& values = {}) const
    {
        QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
        if (!query.prepare(sql))
            return QVariant();
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec() || !query.next())
            return QVariant();
        return query.value(0);
    }

    // The server's stored controller event.
    bool event(int port, int busId, int lli, const QDateTime& time, int eventId, int floor, const QString& info) const
    {
        return exec(
            QStringLiteral("INSERT INTO EVENTLIST (PORT,BUSID,LLI,EVENT_TS,EVENT_ID,ETAGE,SIGVIRT,SIGREAL,INFO) "
                           "VALUES(?,?,?,?,?,?,?,?,?)"),
            {port, busId, lli, time, eventId, floor, 0, 0, info});
    }

    // The recorder's recording row.
    bool recording(int port, int busId, int lli, const QDateTime& time, int recId, const QString& text) const
    {
        return exec(
            QStringLiteral("INSERT INTO RECORDINGLIST (PORT,BUSID,LLI,REC_TS,REC_ID,REC_TXT) VALUES (?,?,?,?,?,?)"),
            {port, busId, lli, time, recId, text});
    }

    // The recorder's call row: a landing call with its answering controller, or a
    // car call (type 4, no controller).
    bool call(int port, int busId, int lli, int floor, int type, const QDateTime& set, int seconds,
              std::optional<int> vkt = 0) const
    {
        const QDateTime reset = set.addSecs(seconds);
        if (type == 4 || !vkt)
            return exec(QStringLiteral("INSERT INTO CALLLIST (PORT,BUSID,LLI,CALL_FLOOR,CALL_TYPE,CALL_DOOR,CALL_SET,"
                                       "CALL_RESET,CALL_TIME) VALUES (?,?,?,?,?,?,?,?,?)"),
                        {port, busId, lli, floor, type, 0, set, reset, seconds});
        return exec(QStringLiteral("INSERT INTO CALLLIST (PORT,BUSID,LLI,CALL_FLOOR,CALL_TYPE,CALL_DOOR,CALL_SET,"
                                   "CALL_RESET,CALL_TIME,CALL_VKT) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                    {port, busId, lli, floor, type, 0, set, reset, seconds, *vkt});
    }

private:
    QString m_connectionName;
};

} // namespace client
