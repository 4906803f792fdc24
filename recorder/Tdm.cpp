/*
 * Turns stamped received lines into database rows. ProcessLine splits each line into words, maps
 * MON and CAMPUS keywords to record codes and queues one recording row per line unless its lift id
 * is excluded; it also pairs the ON and OFF lines of calls into call rows. Queued statements
 * become a batch when enough rows are pending or the commit timer fires. Batches are written in
 * order, one transaction each, on the batch connection through FbBatchWriter, in time slices
 * driven by a zero-interval timer, and runs of RowsPerBlock recordings go as one EXECUTE BLOCK. A
 * second connection carries single statements such as the server and bus rows. A connection error
 * closes both connections, rewinds the current batch and retries every 5 s while a connection is
 * wanted; rows the database refuses are logged and skipped.
 */
#include "recorder/Tdm.h"

#include <cstdlib>
#include <optional>

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "recorder/RecorderClock.h"
#include "recorder/RecorderTools.h"
#include "shared/FirebirdDatabase.h"
#include "shared/ProtocolWords.h"
#include "shared/Win1252.h"
#include "shared/TextAndFileTools.h"

namespace recorder {

namespace W = ProtocolWords;

namespace {

Q_LOGGING_CATEGORY(lcDb, "recorder.db")

constexpr qsizetype MaxRecordingText = 250;

// The parameter order of these statements is the index order that runStatement binds.
const QString insertRecordingSql =
    QStringLiteral("INSERT INTO RECORDINGLIST (PORT,BUSID,LLI,REC_TS,REC_ID,REC_TXT) VALUES (?,?,?,?,?,?)");
const QString deleteRecordingsSql = QStringLiteral("DELETE FROM RECORDINGLIST WHERE PORT=? AND BUSID=? AND REC_TS<?");
const QString insertLandingCallSql = QStringLiteral(
    "INSERT INTO CALLLIST (PORT,BUSID,LLI,CALL_FLOOR,CALL_TYPE,CALL_DOOR,CALL_SET,CALL_RESET,CALL_TIME,CALL_VKT) "
    "VALUES (?,?,?,?,?,?,?,?,?,?)");
const QString insertCarCallSql =
    QStringLiteral("INSERT INTO CALLLIST (PORT,BUSID,LLI,CALL_FLOOR,CALL_TYPE,CALL_DOOR,CALL_SET,CALL_RESET,CALL_TIME) "
                   "VALUES (?,?,?,?,?,?,?,?,?)");

// Inserts Tdm::RowsPerBlock recording rows: six parameters a row, in the
// order of the single insert. The parameters carry the columns' types
// written out (the database's character set is WIN1252): declared as TYPE OF
// COLUMN, each costs a look-up in the system tables when it is prepared.
QString insertRecordingBlockSql()
{
    // The column order must match insertRecordingSql and the order in which runBlock binds.
    // Parameter index = row * 6 + column, so P1_3 (row 1's TIMESTAMP) is index 9.
    static const char* const types[] = {"INTEGER",   "INTEGER", "INTEGER",
                                        "TIMESTAMP", "INTEGER", "VARCHAR(250) CHARACTER SET WIN1252"};
    QString parameters;
    QString inserts;
    for (int row = 0; row < Tdm::RowsPerBlock; ++row) {
        QString values;
        for (int column = 0; column < 6; ++column) {
            const QString name = QStringLiteral("P%1_%2").arg(row).arg(column);
            if (!parameters.isEmpty())
                parameters += QLatin1Char(',');
            parameters += name + QLatin1Char(' ') + QLatin1String(types[column]) + QStringLiteral("=?");
            if (column > 0)
                values += QLatin1Char(',');
            values += QLatin1Char(':') + name;
        }
        inserts += QStringLiteral("INSERT INTO RECORDINGLIST (PORT,BUSID,LLI,REC_TS,REC_ID,REC_TXT) VALUES (") +
                   values + QStringLiteral(");");
    }
    return QStringLiteral("EXECUTE BLOCK (") + parameters + QStringLiteral(") AS BEGIN ") + inserts +
           QStringLiteral(" END");
}

int doorNumber(QByteArrayView word)
{
    // Any other word gives -1, and the call line is then ignored.
    if (word == "A")
        return 0;
    if (word == "B")
        return 1;
    if (word == "C")
        return 2;
    return -1;
}

struct CallPlace
{
    int floor;
    int door;
};

// Where a "<lli> MON CALLA|CALLI <floor> <door> ..." line of at least `words`
// words calls to; nothing when it is shorter or floor or door do not read.
std::optional<CallPlace> callPlace(const QList<QByteArrayView>& tokens, qsizetype words)
{
    // The floor is word 3 and the door is word 4; the caller checks the later words.
    if (tokens.size() < words)
        return std::nullopt;
    int floor;
    if (!ReadInteger(tokens[3], &floor))
        return std::nullopt;
    const int door = doorNumber(tokens[4]);
    if (door < 0)
        return std::nullopt;
    return CallPlace{floor, door};
}

// Whole seconds are enough for the rows of servers and buses.
QDateTime toSeconds(const QDateTime& time)
{
    QDateTime result = time;
    // Drops the milliseconds; setTime keeps the date and the time spec.
    result.setTime(QTime(time.time().hour(), time.time().minute(), time.time().second()));
    return result;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Does no checks; callers pass only positions already checked to hold digits.
int number(QByteArrayView text, qsizetype from, qsizetype length)
{
    int value = 0;
    for (qsizetype i = from; i < from + length; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// The wall-clock fields of a stamp as the recorder writes it,
// "dd.mm.yyyy hh:nn:ss.zzz"; nullopt for any other form.
std::optional<QDateTime> ownStamp(QByteArrayView text)
{
    // A '0' in the shape stands for any digit; every other character must match exactly. Day is at
    // 0–1, month at 3–4, year at 6–9, then hour, minute, second and milliseconds.
    static constexpr char shape[] = "00.00.0000 00:00:00.000";
    if (text.size() != qsizetype(sizeof(shape) - 1))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (shape[i] == '0' ? !isDigit(text[i]) : text[i] != shape[i])
            return std::nullopt;
    }
    const QDate date(number(text, 6, 4), number(text, 3, 2), number(text, 0, 2));
    const QTime time(number(text, 11, 2), number(text, 14, 2), number(text, 17, 2), number(text, 20, 3));
    // A stamp of the right shape with impossible fields, such as day 31 of month 2, gives an
    // invalid time rather than nullopt. ProcessLine then drops the line instead of trying the
    // general parse.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    // The row takes the fields as they are: a time without zone carries them
    // to the driver without a time-zone look-up (the C library reads the zone
    // file again for every local conversion).
    return QDateTime(date, time, Qt::UTC);
}

qint64 millisecondsBetween(const QDateTime& a, const QDateTime& b)
{
    // Absolute value, so the order of the two times does not matter.
    return std::llabs(a.msecsTo(b));
}

} // namespace

Tdm::Tdm(RecorderClock* clock, QObject* parent) : QObject(parent), m_clock(clock ? clock : RecorderClock::system())
{
    // The object's address makes the two connection names unique to each Tdm, so two instances
    // never share a Qt connection.
    const QString id = QString::number(reinterpret_cast<quintptr>(this), 16);
    m_singleName = QStringLiteral("recorder_single_") + id;
    m_batchName = QStringLiteral("recorder_batch_") + id;

    // The commit timer is single-shot and restarted by each queued statement. The reconnect timer
    // repeats until a connect succeeds. The zero-interval write timer runs the next time slice
    // from the event loop.
    m_timerCommit.setSingleShot(true);
    m_timerCommit.setInterval(5000);
    connect(&m_timerCommit, &QTimer::timeout, this, &Tdm::TimerCommitTimer);
    m_reconnectTimer.setInterval(5000);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &Tdm::reconnect);
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(0);
    connect(&m_writeTimer, &QTimer::timeout, this, [this] { writeBatches(true); });
    DataModuleCreate();
}

Tdm::~Tdm()
{
    closeConnections();
}

void Tdm::DataModuleCreate()
{
    // Maps keywords to the code stored as REC_ID. The keys are used in upper case, and LookupRecId
    // upper-cases each word before looking it up.
    static const std::pair<const char*, int> monCodes[] = {
        {W::PosMm, 1},    {W::SysStat, 2}, {W::CallI, 3},      {W::CallA, 4},    {W::Speed, 5},
        {W::Floor, 6},    {W::DirEaz, 7},  {W::DirPhys, 8},    {W::Landing, 9},  {W::Shk, 10},
        {W::DoorA, 11},   {W::DoorB, 12},  {W::DoorLock, 13},  {W::Counter, 14}, {W::Load, 15},
        {W::MsgDoor, 16}, {W::MsgCar, 17}, {W::GroupMode, 18}, {W::Flock, 19},   {W::MsgBrief, 20},
    };
    for (const auto& [keyword, code] : monCodes)
        m_monCodes.insert(QByteArray(keyword), code);
    static const std::pair<const char*, int> campusCodes[] = {
        {W::Brief, RecCampusBrief},         {W::Event, RecCampusEvent}, {W::DebugMsg, RecCampusDebugMsg},
        {W::Escalator, RecCampusEscalator}, {W::Var, RecCampusVar},
    };
    for (const auto& [keyword, code] : campusCodes)
        m_campusCodes.insert(QByteArray(keyword), code);
    // Calls shorter than 2 s or longer than 5 min are not stored.
    m_minCallMs = 2000;
    m_maxCallMs = 300000;
}

// ---------------------------------------------------------------------------
// Connection

bool Tdm::Connect(const QString& database, const QString& user, const QString& password, int port, int busId,
                  QString* error)
{
    m_port = port;
    m_busId = busId;
    m_database = database;
    m_user = user;
    m_password = password;
    // While this stays true, connectionLost and the reconnect timer keep trying until Disconnect.
    m_wanted = true;
    m_reconnectTimer.stop();
    QString text;
    if (!openConnections(&text)) {
        if (error)
            *error = text;
        // Kept rows wait for the database as after an outage.
        m_reconnectTimer.start();
        return false;
    }
    // Runs the server and bus rows and the writing of kept batches before reporting the
    // connection.
    CONNConnectedChanged(true);
    return true;
}

void Tdm::Disconnect()
{
    m_wanted = false;
    m_reconnectTimer.stop();
    if (!m_connected)
        return;
    // Pending statements become a last batch first, so nothing queued is left behind.
    if (!m_statementQueue.isEmpty())
        TimerCommitTimer();
    m_writeTimer.stop();
    // Writes everything without yielding before the connections close.
    writeBatches(false);
    // Checked again because writing may have lost the connection, and connectionLost has then
    // already closed and reported it.
    if (m_connected) {
        closeConnections();
        CONNConnectedChanged(false);
    }
}

bool Tdm::openConnections(QString* error)
{
    // Closing first means a reopen always starts from no connections.
    closeConnections();
    if (!FirebirdDatabase::open(m_singleName, m_database, m_user, m_password, error) ||
        !FirebirdDatabase::open(m_batchName, m_database, m_user, m_password, error)) {
        closeConnections();
        return false;
    }
    const QString names[2] = {m_singleName, m_batchName};
    for (int i = 0; i < 2; ++i) {
        QSqlQuery query(QSqlDatabase::database(names[i], false));
        // The ids of this object's own attachments let otherAttachments leave them out. A failed
        // query leaves the -1 set by closeConnections.
        if (query.exec(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")) && query.next())
            m_ownAttachments[i] = query.value(0).toLongLong();
    }
    QSqlError attachError;
    // The batch writer works only on the batch connection.
    if (!m_writer.attach(QSqlDatabase::database(m_batchName, false), &attachError)) {
        if (error)
            *error = attachError.text();
        closeConnections();
        return false;
    }
    return true;
}

FbBatchWriter::Statement* Tdm::prepared(Prepared which, QSqlError* error)
{
    // Statements are prepared once per attachment and cached until releaseBatchStatements. A null
    // result is handed back to the caller, with the error, as a failure.
    FbBatchWriter::Statement*& statement = m_prepared[static_cast<int>(which)];
    if (statement)
        return statement;
    // The block text is built once for the whole process.
    static const QString blockSql = insertRecordingBlockSql();
    const QString* sql = nullptr;
    switch (which) {
    case Prepared::Recording:
        sql = &insertRecordingSql;
        break;
    case Prepared::RecordingBlock:
        sql = &blockSql;
        break;
    case Prepared::DeleteOlder:
        sql = &deleteRecordingsSql;
        break;
    case Prepared::LandingCall:
        sql = &insertLandingCallSql;
        break;
    case Prepared::CarCall:
        sql = &insertCarCallSql;
        break;
    }
    statement = m_writer.prepare(*sql, error);
    return statement;
}

void Tdm::releaseBatchStatements()
{
    // Rolls back a batch under way; the statements go with the attachment.
    m_writer.release();
    // The cached pointers must be forgotten, because the statements go with the released
    // attachment.
    for (FbBatchWriter::Statement*& statement : m_prepared)
        statement = nullptr;
}

void Tdm::closeConnections()
{
    // Statements are released before the connection they belong to is closed.
    releaseBatchStatements();
    // -1 marks the attachment ids as unknown.
    m_ownAttachments[0] = m_ownAttachments[1] = -1;
    FirebirdDatabase::close(m_batchName);
    FirebirdDatabase::close(m_singleName);
}

void Tdm::CONNConnectedChanged(bool connected)
{
    m_connected = connected;
    if (connected) {
        // EnsureServerRow and RegisterBus may hit a lost connection and report false themselves.
        // The checks stop the chain, and the last test keeps true from being reported after that
        // false.
        EnsureServerRow();
        if (m_connected)
            RegisterBus();
        if (m_connected)
            startWriting();
    }
    // A failure above may already have reported the loss.
    if (m_connected == connected)
        emit connectedChanged(connected);
}

void Tdm::connectionLost(const QString& text)
{
    // A loss is reported once; later failures during the same outage return here.
    if (!m_connected)
        return;
    qCWarning(lcDb) << "Database connection lost:" << text;
    emit logMessage(QStringLiteral("Database connection lost, reconnecting: ") + text);
    if (!m_batches.empty())
        m_batches.front().next = 0; // rolled back with the connection: written again from its start
    m_writeTimer.stop();
    // Cleared so startWriting can schedule writing again after the reconnect.
    m_writing = false;
    closeConnections();
    m_connected = false;
    emit connectedChanged(false);
    if (m_wanted)
        m_reconnectTimer.start();
}

void Tdm::reconnect()
{
    // Stops itself once a connection is no longer wanted or is already open.
    if (!m_wanted || m_connected) {
        m_reconnectTimer.stop();
        return;
    }
    QString error;
    // On failure the timer keeps running, so the next try comes 5 s later.
    if (!openConnections(&error))
        return;
    m_reconnectTimer.stop();
    emit logMessage(QStringLiteral("Database connection restored"));
    CONNConnectedChanged(true);
}

bool Tdm::isConnectionError(const QSqlError& error)
{
    // SQLCODE -902: a failure that ends the attachment (lost connection,
    // database shut down, server gone).
    return error.nativeErrorCode() == QLatin1String("-902") || error.type() == QSqlError::ConnectionError;
}

int Tdm::otherAttachments() const
{
    // -1 means unknown: not connected, or the query failed.
    if (!m_connected)
        return -1;
    QSqlQuery query(QSqlDatabase::database(m_singleName, false));
    if (!query.prepare(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 "
                                      "AND MON$ATTACHMENT_ID <> ? AND MON$ATTACHMENT_ID <> ?")))
        return -1;
    query.addBindValue(m_ownAttachments[0]);
    query.addBindValue(m_ownAttachments[1]);
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toInt();
}

// ---------------------------------------------------------------------------
// Single statements

bool Tdm::selectExists(const QString& sql, const QVariantList& values, bool* exists)
{
    QSqlError error;
    {
        // The query lives in its own scope, so it is gone before connectionLost may close its
        // connection.
        QSqlQuery query(QSqlDatabase::database(m_singleName, false));
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (query.exec()) {
            *exists = query.next();
            return true;
        }
        error = query.lastError();
    }
    emit logMessage(error.text());
    if (isConnectionError(error))
        connectionLost(error.text());
    return false;
}

void Tdm::EnsureServerRow()
{
    bool exists = false;
    // Nothing is inserted when the select fails or the row exists. A new row gets an empty name.
    if (!selectExists(QStringLiteral("select port from servers where port=?"), {m_port}, &exists) || exists)
        return;
    ExecSQL({QStringLiteral("INSERT INTO SERVERS (PORT,NAME,CREATED) VALUES (?,?,?)"),
             {m_port, QString(), toSeconds(m_clock->now())}});
}

void Tdm::RegisterBus()
{
    bool exists = false;
    if (!selectExists(QStringLiteral("select busid from bus where port=? and busid=?"), {m_port, m_busId}, &exists))
        return;
    const QDateTime now = toSeconds(m_clock->now());
    // An existing bus row only gets a new REC_STARTED.
    if (exists) {
        ExecSQL({QStringLiteral("UPDATE BUS SET REC_STARTED=? WHERE PORT=? AND BUSID=?"), {now, m_port, m_busId}});
    } else {
        ExecSQL({QStringLiteral("INSERT INTO BUS (PORT,BUSID,NAME,CREATED,REC_STARTED) VALUES (?,?,?,?,?)"),
                 {m_port, m_busId, QString(), now, now}});
    }
}

Tdm::Outcome Tdm::execSingle(const SingleStatement& statement, QString* errorText)
{
    QSqlDatabase db = QSqlDatabase::database(m_singleName, false);
    QSqlError error;
    // Each single statement runs in its own transaction and is committed at once.
    if (!db.transaction()) {
        error = db.lastError();
    } else {
        QSqlQuery query(db);
        bool ok = query.prepare(statement.sql);
        if (ok) {
            for (const QVariant& value : statement.values)
                query.addBindValue(value);
            ok = query.exec();
        }
        if (!ok) {
            error = query.lastError();
            // The query is finished before the rollback, so it does not hold the transaction.
            query.finish();
            db.rollback();
        } else if (!db.commit()) {
            error = db.lastError();
            db.rollback();
        } else {
            return Outcome::Done;
        }
    }
    *errorText = error.text();
    emit logMessage(error.text());
    // Lost when the attachment is gone, otherwise Refused.
    return isConnectionError(error) ? Outcome::Lost : Outcome::Refused;
}

bool Tdm::ExecSQL(const SingleStatement& statement)
{
    // With no connection the statement is not tried and is not kept.
    if (!m_connected)
        return false;
    QString error;
    switch (execSingle(statement, &error)) {
    case Outcome::Done:
        return true;
    case Outcome::Refused:
        return false;
    case Outcome::Lost:
        // The server and bus rows are made again at the next connect.
        connectionLost(error);
        return false;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Lines

void Tdm::SplitTokens(QByteArrayView line)
{
    // Words are separated by single blanks, and the first empty word ends the list. "A  B" gives
    // only "A", and a leading blank gives no words. The views point into the line, so they hold
    // only while it lives.
    m_tokens.clear();
    qsizetype from = 0;
    while (true) {
        const qsizetype blank = line.indexOf(' ', from);
        const QByteArrayView word = blank < 0 ? line.sliced(from) : line.sliced(from, blank - from);
        if (word.isEmpty())
            return;
        m_tokens.append(word);
        if (blank < 0)
            return;
        from = blank + 1;
    }
}

int Tdm::LookupRecId(QByteArrayView keyword) const
{
    // Unknown keywords give 0, so their lines are not recorded.
    return m_monCodes.value(keyword.toByteArray().toUpper(), 0);
}

void Tdm::ProcessLine(QByteArrayView stampedLine)
{
    try {
        // The stamp is the first two words: date and time.
        QByteArrayView rest = stampedLine;
        qsizetype stampEnd = 0;
        // Ends after the second blank. A line with fewer than two blanks is taken wholly as the
        // stamp and leaves no received words.
        for (int word = 0; word < 2; ++word) {
            const qsizetype blank = rest.indexOf(' ', stampEnd);
            if (blank < 0) {
                stampEnd = rest.size();
                break;
            }
            stampEnd = blank + 1;
        }
        const QByteArrayView stampText = rest.first(stampEnd).trimmed();
        const QByteArrayView received = rest.sliced(stampEnd);
        SplitTokens(received);

        int lli = -1;
        int code = 0;
        QByteArrayView text;
        // MON form: "<lli> MON <keyword> ...". The stored text is everything after the lift id.
        if (m_tokens.size() > 2 && m_tokens[1] == W::Mon) {
            if (!ReadInteger(m_tokens[0], &lli))
                lli = -1;
            code = LookupRecId(m_tokens[2]);
            // Words are split on single blanks and there are more than two, so the first blank is
            // the one after the lift id.
            text = received.sliced(received.indexOf(' ') + 1);
        } else if (m_tokens.size() >= 4 && m_tokens[0] == W::Campus) {
            code = m_campusCodes.value(m_tokens[1].toByteArray().toUpper(), 0);
            if (code != 0) {
                const int word = (code == RecCampusDebugMsg || code == RecCampusEscalator) ? 2 : 3;
                if (!ReadInteger(m_tokens[word], &lli))
                    lli = -1;
                text = received;
            }
        }

        // A known code with an unreadable lift id is dropped.
        if (code != 0 && lli != -1) {
            const bool call = code == RecCallI || code == RecCallA;
            // Calls measure their length in local time, so they keep it.
            const std::optional<QDateTime> own = call ? std::nullopt : ownStamp(stampText);
            const QDateTime stamp = own ? *own : ParseTimestamp(QString::fromLatin1(stampText));
            if (!stamp.isValid())
                return;
            // An excluded lift loses only its recording row; its calls still feed the call
            // statistics.
            if (!m_excludeRecIds.contains(lli)) {
                // m_savedTotal counts every queued line. A batch notes it, and savedChanged
                // reports it when that batch commits.
                ++m_savedTotal;
                ++m_pending;
                QueuedStatement statement;
                statement.port = m_port;
                statement.busId = m_busId;
                statement.lli = lli;
                statement.recId = code;
                statement.time = stamp;
                // Cut to 250 characters, the length of REC_TXT.
                statement.text = Win1252::toUnicode(text).left(MaxRecordingText);
                QueueSQL(statement);
            }
            if (code == RecCallI)
                CarCallStat(stamp, lli);
            else if (code == RecCallA)
                LandingCallStat(stamp, lli);
        } else if (m_tokens.size() == 3 && m_tokens[0] == W::Modem && m_tokens[1] == W::Connect) {
            int busId = 0;
            if (!ReadInteger(m_tokens[2], &busId))
                busId = 0;
            m_busId = busId;
            RegisterBus();
            emit campusRequested();
        }
    } catch (const std::exception& e) {
        // Any std::exception while handling drops only this line.
        qCDebug(lcDb) << "Line dropped:" << e.what();
    }
}

void Tdm::SetExcludeRec(const QString& commaText)
{
    m_excludeRecIds.clear();
    // Only commas separate here; parts are trimmed. Unreadable parts are skipped and duplicates
    // merge, so "$0101, $0101,x" keeps only 257.
    for (const QString& part : commaText.split(QLatin1Char(','))) {
        int id;
        if (ReadInteger(part.trimmed(), &id))
            m_excludeRecIds.insert(id);
    }
}

QList<int> Tdm::ExcludeRecIds() const
{
    QList<int> ids = m_excludeRecIds.values();
    std::sort(ids.begin(), ids.end());
    return ids;
}

void Tdm::DeleteOlder(const QDate& date)
{
    QueuedStatement statement;
    statement.kind = QueuedStatement::Kind::DeleteOlder;
    statement.port = m_port;
    statement.busId = m_busId;
    // Rows stamped before midnight at the start of the date are deleted. The statement is queued,
    // so it runs in order with the rows around it.
    statement.time = QDateTime(date, QTime(0, 0));
    QueueSQL(statement);
}

void Tdm::ResetCounters()
{
    // Only the shown counts start again; queued and unwritten statements stay.
    m_pending = 0;
    m_savedTotal = 0;
    m_commitCounter = 0;
    emit unsavedChanged(0);
    emit savedChanged(0);
    emit commitCounterChanged(0);
}

void Tdm::setCommitCounter(int value)
{
    m_commitCounter = value;
    emit commitCounterChanged(value);
}

// ---------------------------------------------------------------------------
// Calls

void Tdm::storeCall(int lli, int floor, int type, int door, const QDateTime& set, const QDateTime& reset, qint64 ms,
                    int answeringLift)
{
    // Calls outside the stored range are dropped. The row keeps whole seconds, so 2500 ms stores
    // 2.
    if (ms < m_minCallMs || ms > m_maxCallMs)
        return;
    QueuedStatement statement;
    // Type 4 is the car-call type that CarCallStat passes.
    statement.kind = type == 4 ? QueuedStatement::Kind::CarCall : QueuedStatement::Kind::LandingCall;
    statement.port = m_port;
    statement.busId = m_busId;
    statement.lli = lli;
    statement.floor = floor;
    statement.recId = type;
    statement.door = door;
    statement.time = set;
    statement.reset = reset;
    statement.seconds = static_cast<int>(ms / 1000);
    statement.answeringLift = answeringLift;
    QueueSQL(statement);
}

void Tdm::LandingCallStat(const QDateTime& stamp, int lli)
{
    // <lli> MON CALLA <floor> <door> <direction> <ON|OFF>
    const std::optional<CallPlace> place = callPlace(m_tokens, 7);
    if (!place)
        return;
    const auto [floor, door] = *place;
    int type;
    const QByteArrayView direction = m_tokens[5];
    if (direction == W::Up)
        type = 1;
    else if (direction == W::Down)
        type = 2;
    else if (direction == W::NoDirection || direction == W::Stop) // the server writes STOP for a call without direction
        type = 3;
    else
        return;

    const CallKey own{lli, floor, type, door};
    // Trace: lift 0x0123 gives group id 0x0110, and OFF without its own entry gives answering lift
    // 3 (0x0123 & 7).
    const int groupId = (lli & 0xFF00) | 0x10;
    const CallKey group{groupId, floor, type, door};
    const QByteArrayView state = m_tokens[6];
    // ON updates an entry under the group key first, then under the lift's own key. A new call is
    // always registered under the own key.
    if (state == W::On) {
        auto it = m_openCalls.find(group);
        if (it == m_openCalls.end())
            it = m_openCalls.find(own);
        if (it != m_openCalls.end()) {
            // A call left open beyond the longest call starts again with this line.
            if (millisecondsBetween(it.value(), stamp) > m_maxCallMs)
                it.value() = stamp;
        } else {
            m_openCalls.insert(own, stamp);
        }
    } else if (state == W::Off) {
        int answeringLift = 0;
        int rowLli = lli;
        // OFF looks under the own key first. Otherwise the call closes under the group key, and
        // its row is stored under the group id with the answering lift.
        auto it = m_openCalls.find(own);
        if (it == m_openCalls.end()) {
            answeringLift = lli & 7;
            rowLli = groupId;
            it = m_openCalls.find(group);
        }
        if (it != m_openCalls.end()) {
            const QDateTime set = it.value();
            m_openCalls.erase(it);
            storeCall(rowLli, floor, type, door, set, stamp, millisecondsBetween(set, stamp), answeringLift);
        }
    }
}

void Tdm::CarCallStat(const QDateTime& stamp, int lli)
{
    // <lli> MON CALLI <floor> <door> <ON|OFF>
    const std::optional<CallPlace> place = callPlace(m_tokens, 6);
    if (!place)
        return;
    const auto [floor, door] = *place;
    const CallKey key{lli, floor, 4, door};
    const QByteArrayView state = m_tokens[5];
    auto it = m_openCalls.find(key);
    // A repeated ON within the longest call keeps the first set time. An OFF without a matching ON
    // is ignored.
    if (state == W::On) {
        if (it == m_openCalls.end())
            m_openCalls.insert(key, stamp);
        else if (millisecondsBetween(it.value(), stamp) > m_maxCallMs)
            it.value() = stamp;
    } else if (state == W::Off && it != m_openCalls.end()) {
        const QDateTime set = it.value();
        m_openCalls.erase(it);
        storeCall(lli, floor, 4, door, set, stamp, millisecondsBetween(set, stamp), 0);
    }
}

// ---------------------------------------------------------------------------
// Batches

void Tdm::QueueSQL(const QueuedStatement& statement)
{
    m_statementQueue.append(statement);
    emit unsavedChanged(m_pending);
    // Only recording rows count in m_pending; deletions and call rows ride along. With a commit
    // count of 3, the third counted row closes the batch at once.
    if (m_commitCount <= m_pending)
        TimerCommitTimer();
    else
        m_timerCommit.start(); // fires the commit time after the last queued statement
}

void Tdm::TimerCommitTimer()
{
    m_timerCommit.stop();
    // The pending count starts again even when the queue is empty.
    m_pending = 0;
    emit unsavedChanged(0);
    if (m_statementQueue.isEmpty())
        return;
    Batch batch;
    batch.statements = std::move(m_statementQueue);
    batch.notedTotal = m_savedTotal;
    // Clearing after the move leaves the queue in a defined empty state.
    m_statementQueue.clear();
    m_batches.push_back(std::move(batch));
    startWriting();
}

int Tdm::unwrittenCount() const
{
    qsizetype count = m_statementQueue.size();
    for (const Batch& batch : m_batches)
        count += batch.statements.size();
    return static_cast<int>(count);
}

void Tdm::startWriting()
{
    // m_writing keeps a second write from being scheduled while one is running or waiting to
    // resume.
    if (!m_connected || m_batches.empty() || m_writing)
        return;
    m_writing = true;
    m_writeTimer.start();
}

void Tdm::ScriptError(const QString& message)
{
    emit logMessage(QStringLiteral("SQL-Script Exception :") + message);
}

bool Tdm::runStatement(const QueuedStatement& statement, QSqlError* error)
{
    FbBatchWriter::Statement* query = nullptr;
    switch (statement.kind) {
    case QueuedStatement::Kind::Recording:
        query = prepared(Prepared::Recording, error);
        if (!query)
            return false;
        query->setInt(0, statement.port);
        query->setInt(1, statement.busId);
        query->setInt(2, statement.lli);
        query->setTimestamp(3, statement.time);
        query->setInt(4, statement.recId);
        query->setText(5, statement.text);
        break;
    case QueuedStatement::Kind::DeleteOlder:
        query = prepared(Prepared::DeleteOlder, error);
        if (!query)
            return false;
        query->setInt(0, statement.port);
        query->setInt(1, statement.busId);
        query->setTimestamp(2, statement.time);
        break;
    case QueuedStatement::Kind::LandingCall:
    case QueuedStatement::Kind::CarCall:
        query = prepared(
            statement.kind == QueuedStatement::Kind::LandingCall ? Prepared::LandingCall : Prepared::CarCall, error);
        if (!query)
            return false;
        query->setInt(0, statement.port);
        query->setInt(1, statement.busId);
        query->setInt(2, statement.lli);
        query->setInt(3, statement.floor);
        query->setInt(4, statement.recId);
        query->setInt(5, statement.door);
        query->setTimestamp(6, statement.time);
        query->setTimestamp(7, statement.reset);
        query->setInt(8, statement.seconds);
        // Landing calls have a tenth parameter, the answering lift; car-call rows have nine.
        if (statement.kind == QueuedStatement::Kind::LandingCall)
            query->setInt(9, statement.answeringLift);
        break;
    }
    return m_writer.execute(query, error);
}

qsizetype Tdm::blockAt(const Batch& batch, qsizetype from) const
{
    // 0 means this spot takes no block: fewer than RowsPerBlock statements remain.
    if (batch.statements.size() - from < RowsPerBlock)
        return 0;
    // Rows stay in their order with the batch's other statements: a deletion
    // of old rows must not pass a row it would have taken.
    for (qsizetype i = from; i < from + RowsPerBlock; ++i) {
        if (batch.statements.at(i).kind != QueuedStatement::Kind::Recording)
            return 0;
    }
    return RowsPerBlock;
}

bool Tdm::runBlock(const Batch& batch, qsizetype from, QSqlError* error)
{
    QSqlError blockError;
    // blockError collects a failure from either prepare or execute.
    if (FbBatchWriter::Statement* query = prepared(Prepared::RecordingBlock, &blockError)) {
        int index = 0;
        for (qsizetype i = from; i < from + RowsPerBlock; ++i) {
            const QueuedStatement& statement = batch.statements.at(i);
            query->setInt(index++, statement.port);
            query->setInt(index++, statement.busId);
            query->setInt(index++, statement.lli);
            query->setTimestamp(index++, statement.time);
            query->setInt(index++, statement.recId);
            query->setText(index++, statement.text);
        }
        if (m_writer.execute(query, &blockError))
            return true;
    }
    if (isConnectionError(blockError)) {
        *error = blockError;
        return false;
    }
    // The database undid the whole block: row by row, it takes all but the
    // row it refuses, and that one is logged as any refused row.
    qCDebug(lcDb) << "Block refused, written row by row:" << blockError.text();
    for (qsizetype i = from; i < from + RowsPerBlock; ++i) {
        QSqlError rowError;
        if (runStatement(batch.statements.at(i), &rowError))
            continue;
        if (isConnectionError(rowError)) {
            *error = rowError;
            return false;
        }
        ScriptError(rowError.text());
    }
    return true;
}

void Tdm::writeBatches(bool yield)
{
    // Set here as well, because Disconnect calls this directly without startWriting.
    m_writing = true;
    QElapsedTimer slice;
    slice.start();
    QString lost;
    bool yielded = false;
    {
        // Yields only when slicing is asked for and the slice time is used up. It reschedules the
        // timer, and the loops end on yielded.
        const auto yieldNow = [&] {
            if (!yield || slice.elapsed() < m_writeSliceMs)
                return false;
            m_writeTimer.start();
            yielded = true;
            return true;
        };
        while (m_connected && !m_batches.empty() && lost.isEmpty() && !yielded) {
            Batch& batch = m_batches.front();
            // A new transaction always writes its batch from the start. A batch resumed after a
            // yield keeps its transaction and position.
            if (!m_writer.inTransaction()) {
                QSqlError error;
                if (!m_writer.begin(&error)) {
                    lost = error.text();
                    break;
                }
                batch.next = 0;
            }
            while (batch.next < batch.statements.size()) {
                QSqlError error;
                const qsizetype block = blockAt(batch, batch.next);
                if (!(block > 0 ? runBlock(batch, batch.next, &error)
                                : runStatement(batch.statements.at(batch.next), &error))) {
                    ScriptError(error.text());
                    if (isConnectionError(error)) {
                        lost = error.text();
                        break;
                    }
                    // One refused row does not cost the others of its batch.
                }
                // Advances past a whole block or one statement, whether it succeeded or was
                // refused.
                batch.next += block > 0 ? block : 1;
                // Yields only while statements of this batch remain, so a finished batch is
                // committed first.
                if (batch.next < batch.statements.size() && yieldNow())
                    break;
            }
            if (!lost.isEmpty() || yielded)
                break;
            QSqlError error;
            if (!m_writer.commit(&error)) {
                ScriptError(error.text());
                m_writer.rollback();
                if (isConnectionError(error)) {
                    lost = error.text();
                    break;
                }
                // The database took the rows but not the commit: trying again would fail alike.
                m_batches.pop_front();
                continue;
            }
            const int notedTotal = batch.notedTotal;
            m_batches.pop_front();
            ++m_commitCounter;
            emit commitCounterChanged(m_commitCounter);
            emit savedChanged(notedTotal);
            // After a commit, another batch waits for the next slice if this one has run out of
            // time.
            if (!m_batches.empty())
                yieldNow();
        }
        if (!lost.isEmpty())
            m_writer.rollback();
    }
    if (!lost.isEmpty()) {
        connectionLost(lost);
        return;
    }
    // After a yield m_writing stays true and the write timer carries on.
    if (yielded)
        return;
    m_writing = false;
    // batchesWritten is sent only when the connection is still up and nothing is left to write.
    if (m_connected && m_batches.empty())
        emit batchesWritten();
}

} // namespace recorder
