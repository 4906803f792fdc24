/*
 * Implements the server's Firebird-backed database module behind a named Qt SQL connection. Each
 * connect first runs a pending upgrade script, then makes sure the server row exists and caches
 * the event names and action items. All reads go through select and all writes through ExecSQL,
 * which gives each write its own transaction. Rows are keyed by the port given at Connect and the
 * bus set by SetBusId. Controller events pass through storeEvent, which ensures the lift row,
 * checks the event's definition, decodes the data digits, inserts the EVENTLIST row, sets signal
 * variables and may start an asynchronous SMTP mail that the module owns. The scheduler tick reads
 * repeating variables and due schedules and stamps the due ones, with time taken from a clock that
 * can be replaced.
 */
#include "server/storage/TEleDB.h"

#include <optional>
#include <stdexcept>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "server/storage/TSmtpSender.h"
#include "shared/EConvertError.h"
#include "shared/FirebirdDatabase.h"
#include "shared/Win1252.h"

namespace server {

Q_LOGGING_CATEGORY(lcServerDb, "server.db")

namespace {

// An event without a definition row is stored under this id, and its real id is appended to INFO.
constexpr int UnknownEventId = 999;
constexpr int SignalEventId = 146;
constexpr int SignalVariableBase = 1048576;

// The moment a missing time stamp stands for.
QDateTime zeroDateTime()
{
    // Missing or invalid stamps all map to this one moment, so comparisons treat them as older
    // than any real stamp.
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QDateTime dateTimeOrZero(const QVariant& value)
{
    if (value.isNull())
        return zeroDateTime();
    const QDateTime dt = value.toDateTime();
    return dt.isValid() ? dt : zeroDateTime();
}

QVariant timestampValue(const QDateTime& dt)
{
    // An invalid time is bound as a typed null, so the column gets NULL rather than a converted
    // empty value.
    return dt.isValid() ? QVariant(dt) : QVariant(QMetaType::fromType<QDateTime>());
}

// A time of day as an operator types it: h:mm, h:mm:ss or h:mm:ss.zzz.
bool readTimeOfDay(const QString& text, QTime* time)
{
    // Worked example: "7:05" gives 07:05:00 and "7:05:09" gives 07:05:09. Groups left out capture
    // nothing and read as 0.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:[.,](\d{1,3}))?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    // Values outside the clock fail here, e.g. "25:00", so the caller can treat the schedule as
    // not due.
    if (!t.isValid())
        return false;
    *time = t;
    return true;
}

QString hex2(int value)
{
    // Only the low byte is shown, always as two upper-case digits: 10 gives "0A", 255 gives "FF",
    // 256 gives "00".
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

void setVar(ActionVarList* list, int id, int value)
{
    // A repeated id overwrites the value in place and keeps the slot of its first appearance, so
    // the list holds at most one entry per id.
    for (ActionVarValue& entry : *list) {
        if (entry.id == id) {
            entry.value = value;
            return;
        }
    }
    list->append({id, value});
}

// isql settings that a script may carry and that mean nothing to a running connection.
bool isClientSetting(const QString& upper)
{
    // The caller passes text that is already simplified and upper-cased, so "set   names" also
    // matches.
    return upper.startsWith(QLatin1String("SET SQL DIALECT")) || upper.startsWith(QLatin1String("SET NAMES")) ||
           upper.startsWith(QLatin1String("SET AUTODDL"));
}

} // namespace

TEleDB::TEleDB(QObject* parent)
    : QObject(parent), m_connectionName(QStringLiteral("zarn_server_db_%1").arg(quintptr(this), 0, 16))
{
    // The program folder is where dbupdate.sql is looked for. Without an application object it
    // stays empty.
    if (QCoreApplication::instance())
        m_programFolder = QCoreApplication::applicationDirPath();
}

TEleDB::~TEleDB()
{
    // Mails still on their way end first: their threads must not outlive the module.
    const QList<TSmtpSender*> senders = findChildren<TSmtpSender*>(Qt::FindDirectChildrenOnly);
    // The senders go before Disconnect, so no mail's finished handler can log through a module
    // that is half torn down.
    qDeleteAll(senders);
    Disconnect();
}

void TEleDB::setMailTimeouts(int connectSeconds, int totalSeconds)
{
    m_mailConnectTimeout = connectSeconds;
    m_mailTotalTimeout = totalSeconds;
}

QDateTime TEleDB::now() const
{
    // A clock set in m_now replaces the system time for every stamp and for the scheduler's due
    // checks.
    return m_now ? m_now() : QDateTime::currentDateTime();
}

QDateTime TEleDB::nowToSecond() const
{
    const QDateTime n = now();
    const QTime t = n.time();
    // Drops the milliseconds, e.g. 12:34:56.789 becomes 12:34:56, so stored stamps compare by
    // whole seconds.
    return QDateTime(n.date(), QTime(t.hour(), t.minute(), t.second()));
}

void TEleDB::Log(const QString& text) const
{
    // The window's log hook wins. Without it the text goes to the server.db logging category.
    if (m_hooks.log)
        m_hooks.log(text);
    else
        qCInfo(lcServerDb).noquote() << text;
}

QSqlDatabase TEleDB::database() const
{
    // The false argument stops Qt from reopening a connection that Disconnect closed.
    return QSqlDatabase::database(m_connectionName, false);
}

// ---------------------------------------------------------------- connection

void TEleDB::Connect(const QString& database, const QString& user, const QString& password, int port)
{
    // The port is stored before the old connection closes, so the start-up rows below use the new
    // port.
    m_port = port;
    if (m_connected)
        Disconnect();
    QString error;
    // When opening fails, m_connected stays false (or was cleared by Disconnect above), and the
    // driver's message is thrown.
    if (!FirebirdDatabase::open(m_connectionName, database, user, password, &error))
        throw std::runtime_error(error.toStdString());
    CONNConnectedChanged(true);
}

void TEleDB::Disconnect()
{
    const bool was = m_connected;
    // Closing is attempted even when no connection was marked open, but listeners only hear about
    // a real state change.
    FirebirdDatabase::close(m_connectionName);
    if (was)
        CONNConnectedChanged(false);
}

void TEleDB::CONNConnectedChanged(bool connected)
{
    m_connected = connected;
    if (!connected)
        return;
    // The upgrade script runs first, so the server row, event names and action items are read from
    // the upgraded tables.
    RunUpdateScript();
    EnsureServerRow();
    LoadEventNames();
    LoadActionItems();
}

void TEleDB::LoadEventNames()
{
    // A failed query leaves the map empty, so GetEventName then returns empty texts.
    m_eventNames.clear();
    QSqlQuery q(database());
    if (!select(q, QStringLiteral("select id, name from events order by id"), {}))
        return;
    while (q.next())
        m_eventNames.insert(q.value(0).toInt(), q.value(1).toString());
}

void TEleDB::LoadActionItems()
{
    // The inner scope ends the query before the hook runs, so the menu never sees a half-read
    // list.
    m_actionItems.clear();
    {
        QSqlQuery q(database());
        if (select(q, QStringLiteral("select id, name from actionitem order by id"), {})) {
            while (q.next())
                m_actionItems.append({q.value(0).toInt(), q.value(1).toString()});
        }
    }
    // The menu gets the list anew at every connect, never a second copy.
    if (m_hooks.executeItems)
        m_hooks.executeItems(m_actionItems);
}

// ---------------------------------------------------------------- statements

bool TEleDB::select(QSqlQuery& query, const QString& sql, const QVariantList& values) const
{
    // Every read fails quietly while disconnected. Forward-only queries keep no rows in memory
    // behind the cursor.
    if (!m_connected)
        return false;
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        qCWarning(lcServerDb).noquote() << sql << "refused:" << query.lastError().text();
        return false;
    }
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec()) {
        qCWarning(lcServerDb).noquote() << sql << "failed:" << query.lastError().text();
        return false;
    }
    return true;
}

int TEleDB::ExecSQL(const QString& sql, const QVariantList& values)
{
    // Each statement runs in its own transaction: success commits, and any failure rolls back and
    // returns -1.
    if (!m_connected)
        return -1;
    QSqlDatabase db = database();
    if (!db.transaction()) {
        qCWarning(lcServerDb).noquote() << "no transaction:" << db.lastError().text();
        return -1;
    }
    int rows = -1;
    {
        QSqlQuery q(db);
        if (q.prepare(sql)) {
            for (const QVariant& v : values)
                q.addBindValue(v);
            if (q.exec())
                rows = qMax(0, q.numRowsAffected());
        }
        if (rows < 0)
            qCWarning(lcServerDb).noquote() << sql << "failed:" << q.lastError().text();
    }
    if (rows >= 0 && db.commit())
        return rows;
    db.rollback();
    return -1;
}

void TEleDB::EnsureServerRow()
{
    bool found = true;
    {
        QSqlQuery q(database());
        // When the lookup itself fails, nothing is inserted, so a broken query cannot add a second
        // row for the port.
        if (!select(q, QStringLiteral("select port from servers where port=?"), {m_port}))
            return;
        found = q.next();
    }
    if (!found)
        ExecSQL(QStringLiteral("INSERT INTO SERVERS (PORT,NAME,CREATED) VALUES (?,'',?)"), {m_port, nowToSecond()});
}

void TEleDB::SetBusId(int busId)
{
    // The bus is remembered even while disconnected. Later lift and event rows use it, but its BUS
    // row is only created once connected.
    m_busId = busId;
    if (!m_connected)
        return;
    bool found = true;
    {
        QSqlQuery q(database());
        if (!select(q, QStringLiteral("select busid from bus where port=? and busid=?"), {m_port, busId}))
            return;
        found = q.next();
    }
    if (!found)
        ExecSQL(QStringLiteral("INSERT INTO BUS (PORT,BUSID,NAME,CREATED) VALUES (?,?,'',?)"),
                {m_port, busId, nowToSecond()});
}

void TEleDB::SetMailEventIds(const QStringList& ids)
{
    // The setting is a comma list; blanks around the numbers separate as well.
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    // Worked example: {"12, 146", "200"} joins to "12, 146,200" and splits to "12", "146", "200".
    // Empty pieces are dropped.
    m_mailEventIds = ids.join(QLatin1Char(',')).split(separators, Qt::SkipEmptyParts);
}

void TEleDB::EnsureLiftRow(int lli, const QString& name, const QString& neuronId)
{
    bool found = false;
    QString oldName;
    QString oldNeuronId;
    {
        QSqlQuery q(database());
        if (!select(q, QStringLiteral("select name,neuronid from lift where port=? and busid=? and lli=?"),
                    {m_port, m_busId, lli}))
            return;
        if (q.next()) {
            found = true;
            oldName = q.value(0).toString();
            oldNeuronId = q.value(1).toString();
        }
    }
    if (found) {
        QStringList sets;
        QVariantList values;
        // An empty name or neuron id never overwrites the stored one, and only columns that really
        // differ are written.
        if (!name.isEmpty() && name != oldName) {
            sets << QStringLiteral("NAME=?");
            values << name;
        }
        if (!neuronId.isEmpty() && neuronId != oldNeuronId) {
            sets << QStringLiteral("NEURONID=?");
            values << neuronId;
        }
        if (sets.isEmpty())
            return;
        // The key values follow the SET values, matching the placeholder order of the statement
        // built below.
        values << m_port << m_busId << lli;
        ExecSQL(QStringLiteral("UPDATE LIFT SET ") + sets.join(QLatin1Char(',')) +
                    QStringLiteral(" WHERE PORT=? and BUSID=? and LLI=?"),
                values);
        return;
    }
    // A missing row is inserted even with empty name and neuron id, as storeEvent's call does, so
    // later events find their lift.
    ExecSQL(QStringLiteral("INSERT INTO LIFT(PORT,BUSID,LLI,NAME,NEURONID,CREATED) VALUES(?,?,?,?,?,?)"),
            {m_port, m_busId, lli, name, neuronId, nowToSecond()});
}

// ---------------------------------------------------------------- events

void TEleDB::StoreEvent(int lli, int eventId, const QDateTime& eventTime, const QString& data, bool sendMail,
                        ActionVarList* varList)
{
    // Normal events may mail and always insert a row.
    storeEvent(lli, eventId, eventTime, data, sendMail, varList, false);
}

void TEleDB::StoreErrorEntry(int lli, int errorNumber, const QDateTime& time, const QString& data,
                             ActionVarList* varList)
{
    // Error-file entries never mail and skip the insert when an identical row exists.
    storeEvent(lli, errorNumber, time, data, false, varList, true);
}

void TEleDB::storeEvent(int lli, int eventId, const QDateTime& eventTime, const QString& data, bool sendMail,
                        ActionVarList* varList, bool skipIfStored)
{
    // The lift row is ensured before the event, so every EVENTLIST row has its LIFT row.
    EnsureLiftRow(lli, QString(), QString());

    QString idText = QString::number(eventId);
    bool known = false;
    QString name;
    {
        QSqlQuery q(database());
        if (!select(q, QStringLiteral("select id,ignore,name1 from events where id=?"), {eventId}))
            return;
        if (q.next()) {
            // A definition whose IGNORE column is 1 stops everything here: no row, no signal and
            // no mail.
            if (q.value(1).toInt() == 1)
                return; // an ignored event leaves no trace
            known = true;
            name = q.value(2).toString();
        }
    }

    bool okFloor = false, okVirt = false, okReal = false, okInfo = false;
    // The first two digits are checked as hex but kept as text in INFO. Worked example: "0A03FF10"
    // gives info "0A", floor 3, sigVirt 255, sigReal 16.
    QString info = data.mid(0, 2);
    info.toInt(&okInfo, 16);
    const int floor = data.mid(2, 2).toInt(&okFloor, 16);
    const int sigVirt = data.mid(4, 2).toInt(&okVirt, 16);
    const int sigReal = data.mid(6, 2).toInt(&okReal, 16);
    // A text shorter than eight characters fails here even when the digits it does have parse.
    if (data.size() < 8 || !okInfo || !okFloor || !okVirt || !okReal)
        throw EConvertError(QStringLiteral("'%1' is not a valid event data text").arg(data));

    if (!known) {
        // Worked example: undefined event 123 with info "0A" is stored as event 999 with INFO "0A
        // 123" and name "Unknown Error". The mail list is then checked for "999".
        info += QLatin1Char(' ') + idText;
        eventId = UnknownEventId;
        idText = QString::number(UnknownEventId);
        name = QStringLiteral("Unknown Error");
    }

    const QVariant ts = timestampValue(eventTime);
    bool stored = false;
    if (skipIfStored) {
        // A NULL stamp cannot match with "=", so a missing time is searched with "is null" and its
        // value is left out of the bound key.
        const QString sameTime =
            eventTime.isValid() ? QStringLiteral("event_ts=?") : QStringLiteral("event_ts is null");
        QVariantList key{m_port, m_busId, lli};
        if (eventTime.isValid())
            key << ts;
        // The duplicate check uses the id and INFO as rewritten above, so it compares against
        // exactly what an earlier insert wrote.
        key << eventId << floor << sigVirt << sigReal << info;
        QSqlQuery q(database());
        if (!select(q,
                    QStringLiteral("select first 1 1 from eventlist where port=? and busid=? and lli=? and ") +
                        sameTime + QStringLiteral(" and event_id=? and etage=? and sigvirt=? and sigreal=? and info=?"),
                    key))
            return;
        stored = q.next(); // read by an earlier scan
    }

    const int rows = stored ? 0
                            : ExecSQL(QStringLiteral("INSERT INTO EVENTLIST (PORT,BUSID,LLI,EVENT_TS,EVENT_ID,ETAGE,"
                                                     "SIGVIRT,SIGREAL,INFO) VALUES(?,?,?,?,?,?,?,?,?)"),
                                      {m_port, m_busId, lli, ts, eventId, floor, sigVirt, sigReal, info});

    // An entry read again keeps its one row but still sets its signal: the
    // variable may have been set otherwise since the earlier scan.
    if (eventId == SignalEventId && (rows >= 1 || stored)) {
        try {
            const int v = info.toInt(nullptr, 16);
            // Worked example: info "23" gives v = 35. The low digit 3 picks the block, so the id
            // is 1048576 + 3*65536 + lli and the value is 35 >> 4 = 2.
            const int varId = SignalVariableBase + (v & 15) * 65536 + lli;
            const int value = v >> 4;
            if (VarExists(varId)) {
                // Callers that collect variables get them in the list, one entry per id. Otherwise
                // the window's routine sets the variable at once.
                if (varList)
                    setVar(varList, varId, value);
                else if (m_hooks.setActionVar)
                    m_hooks.setActionVar(varId, value);
            }
        } catch (const std::exception& e) {
            qCWarning(lcServerDb) << "signal variable:" << e.what();
        }
    }

    // A row found already stored is never mailed again, so rescanning the same ring sends nothing
    // twice.
    if (sendMail && !stored && m_mailEventIds.contains(idText)) {
        try {
            SendEventMail(lli, idText, name, eventTime, floor, sigVirt, sigReal, info);
        } catch (const std::exception& e) {
            qCWarning(lcServerDb) << "event mail:" << e.what();
        }
    }
}

void TEleDB::SendEventMail(int lli, const QString& idText, const QString& name, const QDateTime& eventTime, int floor,
                           int sigVirt, int sigReal, const QString& info)
{
    const QString liftName = m_hooks.liftName ? m_hooks.liftName(lli) : QString();
    const QString subject = liftName + QStringLiteral(" Event occured: ") + idText + QLatin1Char('/') + name;
    const QString crlf = QStringLiteral("\r\n");
    // Worked example: lli 515 (0x203) gives KOB=2 and VKT=D, from lli >> 8 and the letter A plus
    // the low three bits.
    const QString body = QStringLiteral("Lift: ") + liftName + QStringLiteral(" (KOB=") + QString::number(lli >> 8) +
                         QStringLiteral(", VKT=") + QChar(QLatin1Char('A').unicode() + (lli & 7)) + QLatin1Char(')') +
                         crlf + QStringLiteral("Event: ") + idText + QLatin1Char('/') + name + crlf +
                         QStringLiteral("Date: ") + eventTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + crlf +
                         QStringLiteral("Floor: ") + QString::number(floor) + QStringLiteral(" Virt: ") +
                         hex2(sigVirt) + QStringLiteral(" Real: ") + hex2(sigReal) + QStringLiteral(" Info: ") + info;
    Log(QStringLiteral("Try to send email to ") + m_mail.to + QLatin1Char('[') + subject + QLatin1Char(']'));

    // The module is the sender's parent, so the destructor can end mails still running.
    auto* sender = new TSmtpSender(this);
    sender->setTimeouts(m_mailConnectTimeout, m_mailTotalTimeout);
    connect(sender, &TSmtpSender::finished, this, [this, sender](const QString& error) {
        if (!error.isEmpty())
            Log(error);
        // deleteLater is used because the sender is still emitting finished when the handler runs.
        sender->deleteLater();
    });
    sender->Send(m_mail.server, m_mail.user, m_mail.password, m_mail.from, m_mail.to, subject, body, QString());
}

QString TEleDB::GetEventName(int id) const
{
    // Answers from the cache loaded at connect. Names added to EVENTS later show up only after the
    // next connect.
    return m_eventNames.value(id);
}

// ---------------------------------------------------------------- action variables and items

bool TEleDB::VarExists(int id)
{
    QSqlQuery q(database());
    // Without a connection this reports that the variable does not exist.
    return select(q, QStringLiteral("select id from actionvars where id=?"), {id}) && q.next();
}

int TEleDB::ReadAllVars(QStringList& ids, QStringList& values)
{
    QSqlQuery q(database());
    if (!select(q, QStringLiteral("select id, v_value from actionvars order by id"), {}))
        return 0;
    int count = 0;
    while (q.next()) {
        // Rows are appended to whatever the lists already hold, and the count covers only this
        // call's rows.
        ids << QString::number(q.value(0).toInt());
        values << (q.value(1).isNull() ? QStringLiteral("0") : QString::number(q.value(1).toInt()));
        ++count;
    }
    return count;
}

int TEleDB::SetVarValue(int id, int value)
{
    // The return is 0 when no row has the id and -1 when disconnected or the write fails.
    return ExecSQL(QStringLiteral("UPDATE ACTIONVARS SET V_VALUE=?,TS_LAST=? WHERE ID=?"), {value, nowToSecond(), id});
}

VarAction TEleDB::SetVarAndGetAction(int id, int value)
{
    VarAction action;
    // changed tells whether a row was really written, so callers report "CAMPUS VAR" only then.
    action.changed = SetVarValue(id, value) >= 1;
    // Only 0 and 1 have bound action items. Any other value is set but returns no action.
    if (value != 0 && value != 1)
        return action;
    const QString sql =
        value == 0 ? QStringLiteral("select actionitem_0 as ai, lli_list, params_0 as par from actionvars where id=?")
                   : QStringLiteral("select actionitem_1 as ai, lli_list, params_1 as par from actionvars where id=?");
    QSqlQuery q(database());
    if (select(q, sql, {id}) && q.next()) {
        // NULL columns leave their field unset or empty instead of becoming 0 or "".
        if (!q.value(0).isNull())
            action.actionItem = q.value(0).toInt();
        if (!q.value(1).isNull())
            action.lliList = q.value(1).toString();
        if (!q.value(2).isNull())
            action.params = q.value(2).toString();
    }
    return action;
}

QString TEleDB::GetActionItemMsg(int id)
{
    QSqlQuery q(database());
    if (select(q, QStringLiteral("select msg from actionitem where id=?"), {id}) && q.next())
        return q.value(0).toString();
    return {};
}

QString TEleDB::GetActionItemLliList(int id)
{
    QSqlQuery q(database());
    if (select(q, QStringLiteral("select lli_list from actionitem where id=?"), {id}) && q.next())
        return q.value(0).toString();
    return {};
}

// ---------------------------------------------------------------- scheduler

bool TEleDB::IsScheduleDue(const QVariant& tsLast, const QVariant& exeDay, const QVariant& exeTime,
                           const QVariant& exeTs) const
{
    const QDateTime n = now();
    const QDateTime today(n.date(), QTime(0, 0));
    // At most once per calendar day.
    if (!(today > dateTimeOrZero(tsLast)))
        return false;
    const QDateTime once = dateTimeOrZero(exeTs);
    // A one-off time wins over the weekly fields. It is due once reached, but only if it falls on
    // today or later, so one from a past day never fires.
    if (once > zeroDateTime())
        return n >= once && today <= once;
    if (exeDay.isNull() || exeTime.isNull())
        return false;
    // Bit 0 is Monday, since Qt numbers Monday as 1. Worked example: EXE_DAY 5 covers Monday and
    // Wednesday, and on a Wednesday 1 << 2 = 4 matches.
    if (!(exeDay.toInt() & (1 << (n.date().dayOfWeek() - 1))))
        return false;
    QTime at;
    if (!readTimeOfDay(exeTime.toString(), &at))
        return false;
    // Due from the given time of day onward. Since the stamp blocks the rest of the day, a late
    // tick still fires once.
    return QDateTime(n.date(), at) <= n;
}

int TEleDB::CollectDueActions(ActionVarList& vars, QList<ActionLine>& actions)
{
    const QDateTime n = now();
    int varRows = 0;
    {
        QSqlQuery q(database());
        if (select(q,
                   QStringLiteral("SELECT ID, V_VALUE, TS_LAST, REPEAT_1_SEC, REPEAT_0_SEC from actionvars WHERE "
                                  "(v_value=1 AND repeat_1_sec > 0) OR (v_value=0 AND repeat_0_sec>0 )"),
                   {})) {
            while (q.next()) {
                // Every row read is counted, including the ones not yet due, and that count goes
                // into the return value.
                ++varRows;
                const int value = q.value(1).toInt();
                // The period follows the current value. Worked example: value 1, REPEAT_1_SEC 30
                // and TS_LAST 10:00:00 give due from 10:00:30. A NULL stamp is due at once.
                const int period = value == 1 ? q.value(3).toInt() : q.value(4).toInt();
                if (n >= dateTimeOrZero(q.value(2)).addSecs(period))
                    vars.append({q.value(0).toInt(), value});
            }
        }
    }

    QList<int> due;
    {
        QSqlQuery q(database());
        if (select(q,
                   QStringLiteral("SELECT ID, SCHEDTYP, ACT_ID, V_VALUE, PARAM, LLI_LIST, EXE_DAY, EXE_TIME, EXE_TS, "
                                  "TS_LAST from sched WHERE ISACTIV=1 AND SCHEDTYP IS NOT NULL AND ACT_ID IS NOT NULL"),
                   {})) {
            while (q.next()) {
                if (!IsScheduleDue(q.value(9), q.value(6), q.value(7), q.value(8)))
                    continue;
                // Every due schedule is stamped and counted, including types that add nothing, so
                // they do not fire again the same day.
                due << q.value(0).toInt();
                switch (q.value(1).toInt()) {
                case 1:
                    // Type 1 sets variable ACT_ID to V_VALUE.
                    vars.append({q.value(2).toInt(), q.value(3).toInt()});
                    break;
                case 2:
                    // Type 2 runs action item ACT_ID with PARAM and LLI_LIST.
                    actions.append({q.value(2).toInt(), q.value(4).toString(), q.value(5).toString()});
                    break;
                default:
                    break;
                }
            }
        }
    }

    if (!due.isEmpty()) {
        QStringList condition;
        // The stamp value comes first, then the ids, matching "TS_LAST=?" before the OR-joined
        // "ID=?" parts.
        QVariantList values{nowToSecond()};
        for (int id : std::as_const(due)) {
            condition << QStringLiteral("ID=?");
            values << id;
        }
        // One statement stamps all due schedules together, so a failed write leaves them all
        // unstamped alike.
        ExecSQL(QStringLiteral("UPDATE SCHED SET TS_LAST=? WHERE ") + condition.join(QStringLiteral(" OR ")), values);
    }
    return varRows + int(due.size());
}

// ---------------------------------------------------------------- upgrade script

QStringList TEleDB::SplitScript(const QString& script)
{
    // SET TERM changes the terminator. Worked example: "SET TERM ^ ;" ends at ";" and switches to
    // "^", and "SET TERM ; ^" then ends at "^" and switches back.
    static const QRegularExpression setTerm(QStringLiteral(R"(^SET\s+TERM\s+(\S+)\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    auto flush = [&] {
        const QString statement = current.trimmed();
        current.clear();
        // Blank pieces, such as text between two terminators, yield no statement.
        if (statement.isEmpty())
            return;
        const QRegularExpressionMatch m = setTerm.match(statement);
        if (m.hasMatch())
            terminator = m.captured(1);
        else
            statements << statement;
    };

    const qsizetype n = script.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                // A doubled quote stays inside the literal. An unclosed quote runs to the end of
                // the script and is taken whole.
                if (script.at(j) == c) {
                    if (j + 1 < n && script.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // The literal is copied as it stands, so terminators and comment marks inside quotes
            // are never acted on.
            current += script.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        const bool blockComment = script.mid(i, 2) == QLatin1String("/*");
        const bool lineComment = script.mid(i, 2) == QLatin1String("--");
        if (blockComment || lineComment) {
            qsizetype end = blockComment ? script.indexOf(QLatin1String("*/"), i + 2) : script.indexOf('\n', i);
            // A line comment ends before its newline, which then goes into the statement as an
            // ordinary character.
            end = end < 0 ? n : (blockComment ? end + 2 : end);
            // A comment in front of a statement is not part of it.
            if (!current.trimmed().isEmpty())
                current += script.mid(i, end - i);
            i = end;
            continue;
        }
        // The terminator is compared without case, so a word terminator such as "go" also matches
        // "GO".
        if (script.mid(i, terminator.size()).compare(terminator, Qt::CaseInsensitive) == 0) {
            flush();
            i += terminator.size();
            continue;
        }
        current += c;
        ++i;
    }
    // Text after the last terminator still becomes a statement.
    flush();
    return statements;
}

void TEleDB::RunUpdateScript()
{
    try {
        const QString fileName = QDir(m_programFolder).filePath(QStringLiteral("dbupdate.sql"));
        // The script is read from the program folder. Without a connection, or without the file,
        // nothing happens and the file stays.
        if (!m_connected || !QFileInfo::exists(fileName))
            return;
        Log(QStringLiteral("Upgrade DB from ") + fileName);
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            Log(QStringLiteral("Exception:") + file.errorString());
            return;
        }
        // The file's bytes are decoded as Windows-1252 before splitting.
        const QStringList statements = SplitScript(Win1252::toUnicode(file.readAll()));
        file.close();

        QSqlDatabase db = database();
        if (!db.transaction())
            return;
        bool failed = false;
        for (const QString& statement : statements) {
            const QString upper = statement.simplified().toUpper();
            // A COMMIT in the script keeps earlier work and opens a new transaction. If either
            // step fails, the run counts as failed.
            if (upper == QLatin1String("COMMIT") || upper == QLatin1String("COMMIT WORK")) {
                if (db.commit() && db.transaction())
                    continue;
            } else if (upper == QLatin1String("ROLLBACK") || upper == QLatin1String("ROLLBACK WORK")) {
                // A ROLLBACK in the script undoes work back to its last COMMIT and carries on in a
                // fresh transaction.
                db.rollback();
                if (db.transaction())
                    continue;
            } else if (isClientSetting(upper)) {
                // Client settings such as SET SQL DIALECT are skipped and never sent to the
                // server.
                continue;
            } else {
                QSqlQuery q(db);
                if (q.exec(statement))
                    continue;
                // The first line of the failing statement and the server's error code.
                Log(statement.section(QLatin1Char('\n'), 0, 0).trimmed() + QStringLiteral(" ==>Code:") +
                    q.lastError().nativeErrorCode());
            }
            failed = true;
            break;
        }
        if (failed) {
            // What ran since the last COMMIT of the script is undone; the file stays
            // for the next start, once the failing statement has been mended.
            db.rollback();
            return;
        }
        if (!db.commit()) {
            db.rollback();
            return;
        }
        // Removing the file only after a successful final commit means a failed run is retried at
        // the next connect.
        QFile::remove(fileName);
        Log(QStringLiteral("Upgrade DB finished"));
    } catch (const std::exception& e) {
        qCWarning(lcServerDb) << "upgrade script:" << e.what();
    }
}

} // namespace server
