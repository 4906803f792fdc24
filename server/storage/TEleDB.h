#pragma once

#include <functional>

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "server/storage/ServerDatabase.h"

class QSqlDatabase;
class QSqlQuery;

namespace server {

// The server's database module: writes the SERVERS, BUS and LIFT rows, stores
// controller events (with the signal variables of event 146 and the event
// mails), sets action variables and hands out action items, finds the
// repeating variables and due schedules, and runs dbupdate.sql once.
//
// Every value goes into its statement as a bound parameter. A refused
// statement is rolled back and the module goes on; the reason goes to the
// log category server.db, never to the server log.
class TEleDB : public QObject, public ServerDatabase
{
    Q_OBJECT
public:
    explicit TEleDB(QObject* parent = nullptr);
    ~TEleDB() override;

    // The folder of dbupdate.sql (default: the program folder).
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    // The server clock of every "now"; tests set their own.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    // Limits of one mail delivery (seconds).
    void setMailTimeouts(int connectSeconds, int totalSeconds);

    // ServerDatabase
    void Connect(const QString& database, const QString& user, const QString& password, int port) override;
    void Disconnect() override;
    bool Connected() const override { return m_connected; }
    void SetBusId(int busId) override;
    void SetHooks(const ServerDatabaseHooks& hooks) override { m_hooks = hooks; }
    void SetMailEventIds(const QStringList& ids) override;
    void SetMailSettings(const MailSettings& settings) override { m_mail = settings; }
    void EnsureLiftRow(int lli, const QString& name, const QString& neuronId) override;
    void StoreEvent(int lli, int eventId, const QDateTime& eventTime, const QString& data, bool sendMail,
                    ActionVarList* varList) override;
    void StoreErrorEntry(int lli, int errorNumber, const QDateTime& time, const QString& data,
                         ActionVarList* varList) override;
    bool VarExists(int id) override;
    int ReadAllVars(QStringList& ids, QStringList& values) override;
    int SetVarValue(int id, int value) override;
    VarAction SetVarAndGetAction(int id, int value) override;
    QString GetActionItemMsg(int id) override;
    QString GetActionItemLliList(int id) override;
    int CollectDueActions(ActionVarList& vars, QList<ActionLine>& actions) override;
    QString GetEventName(int id) const override;

    int Port() const { return m_port; }
    int BusId() const { return m_busId; }
    // NAME of every event definition by id, read at connect.
    const QMap<int, QString>& EventNames() const { return m_eventNames; }
    QStringList MailEventIds() const { return m_mailEventIds; }
    // The action items of the "Execute" menu, read at connect.
    const QList<ActionItemEntry>& ActionItems() const { return m_actionItems; }
    // The Qt connection name, for the window's grids.
    QString connectionName() const { return m_connectionName; }

    // One statement in a transaction of its own: the number of rows it
    // changed, or -1 when it failed (rolled back).
    int ExecSQL(const QString& sql, const QVariantList& values = {});
    void EnsureServerRow();
    void RunUpdateScript();
    // Whether a schedule row (the columns of the scheduler's select) is due now.
    bool IsScheduleDue(const QVariant& tsLast, const QVariant& exeDay, const QVariant& exeTime,
                       const QVariant& exeTs) const;

    // The statements of an upgrade script in order, with SET TERM applied;
    // "COMMIT" and "ROLLBACK" stay statements of their own.
    static QStringList SplitScript(const QString& script);

private:
    void CONNConnectedChanged(bool connected);
    void LoadEventNames();
    void LoadActionItems();
    void storeEvent(int lli, int eventId, const QDateTime& eventTime, const QString& data, bool sendMail,
                    ActionVarList* varList, bool skipIfStored);
    void SendEventMail(int lli, const QString& idText, const QString& name, const QDateTime& eventTime, int floor,
                       int sigVirt, int sigReal, const QString& info);
    void Log(const QString& text) const;
    QDateTime now() const;
    QDateTime nowToSecond() const;
    QSqlDatabase database() const;
    // A prepared SELECT with its values bound and run; check isActive().
    bool select(QSqlQuery& query, const QString& sql, const QVariantList& values) const;

    QString m_connectionName;
    QString m_programFolder;
    int m_port = 0;
    int m_busId = 0;
    bool m_connected = false;
    QMap<int, QString> m_eventNames;
    QStringList m_mailEventIds;
    MailSettings m_mail;
    QList<ActionItemEntry> m_actionItems;
    ServerDatabaseHooks m_hooks;
    std::function<QDateTime()> m_now;
    int m_mailConnectTimeout = 30;
    int m_mailTotalTimeout = 120;
};

} // namespace server
