/*
 * Executes prepared Firebird statements directly through the client library, on a database handle
 * borrowed from an open Qt connection. attach() takes the handle, and begin(), commit() and
 * rollback() manage the one transaction handle kept in Handles. prepare() needs that transaction
 * open: it allocates and prepares a statement, sizes its XSQLDA from describe_bind, and keeps the
 * statement in m_statements. The Statement setters copy values into per-parameter storage that the
 * XSQLDA slots point at, and execute() sends that XSQLDA in the current transaction. release()
 * rolls back, drops every statement and forgets the handle.
 */
#include "recorder/FbBatchWriter.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <ibase.h>

#include <QDateTime>
#include <QMetaType>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

namespace recorder {

namespace {

// Passed to isc_dsql_prepare as the SQL dialect for every statement text.
constexpr unsigned short Dialect = 3;
// The character set of the texts handed over: the database converts them to
// its own and refuses a character it cannot hold, as with Qt's driver.
constexpr short CharacterSetUtf8 = 4;
// The longest value of a VARCHAR parameter the client takes.
constexpr int MaxVaryingBytes = 32765;

// Turns a status vector into a QSqlError. fb_interpret yields one message per call and advances
// the vector pointer, so the loop collects every message, joined by single spaces, until it
// returns 0. isc_sqlcode of the same vector becomes the native error code, for example "-902".
QSqlError makeError(const ISC_STATUS* status, const QString& what, QSqlError::ErrorType type)
{
    QString text;
    char buffer[512];
    const ISC_STATUS* vector = status;
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QString::fromUtf8(buffer);
    }
    return QSqlError(what, text, type, QString::number(isc_sqlcode(status)));
}

// Frees XSQLDA blocks with the global operator delete that matches the raw operator new in
// makeSqlda; no destructor runs, which suits this plain C struct.
struct SqldaDeleter
{
    void operator()(XSQLDA* sqlda) const { ::operator delete(sqlda); }
};

// Allocates a zeroed XSQLDA with room for at least one XSQLVAR. sqln is the capacity and sqld the
// used count, so makeSqlda(0) yields sqln 1 and sqld 0, while makeSqlda(3) yields 3 for both. The
// zeroing leaves every sqlind and sqldata null until bound.
std::unique_ptr<XSQLDA, SqldaDeleter> makeSqlda(int count)
{
    const int room = std::max(count, 1);
    void* memory = ::operator new(XSQLDA_LENGTH(room));
    std::memset(memory, 0, XSQLDA_LENGTH(room));
    std::unique_ptr<XSQLDA, SqldaDeleter> sqlda(static_cast<XSQLDA*>(memory));
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = static_cast<ISC_SHORT>(room);
    sqlda->sqld = static_cast<ISC_SHORT>(count);
    return sqlda;
}

} // namespace

// The attachment and transaction handles, where 0 means none; isAttached() and inTransaction()
// test exactly that.
struct FbBatchWriter::Handles
{
    isc_db_handle db = 0;
    isc_tr_handle transaction = 0;
};

struct FbBatchWriter::Statement::Data
{
    // Storage for one parameter's value. The slot points only at the member matching the last
    // setter, and an indicator of -1 tells the server NULL.
    struct Parameter
    {
        ISC_SHORT indicator = -1;
        ISC_LONG integer = 0;
        ISC_TIMESTAMP timestamp{};
        QByteArray varying; // length in the first two bytes, then the text
    };

    // Statement handle of the attachment, freed with DSQL_drop in release() or when prepare()
    // fails.
    isc_stmt_handle handle = 0;
    std::unique_ptr<XSQLDA, SqldaDeleter> sqlda;
    // Sized once at preparation: the XSQLDA points into it.
    std::vector<Parameter> parameters;

    XSQLVAR& slot(int index) { return sqlda->sqlvar[index]; }
    // Guards every setter: an index outside 0..parameterCount()-1 is ignored without any error.
    bool valid(int index) const { return index >= 0 && index < static_cast<int>(parameters.size()); }
    // Points the slot at a value of ours; every type is sent as nullable.
    void bind(int index, short type, short subtype, short length, void* value)
    {
        XSQLVAR& var = slot(index);
        // Or-ing 1 sets the nullable bit; without it the client would not read the indicator that
        // sqlind points at.
        var.sqltype = static_cast<ISC_SHORT>(type | 1);
        var.sqlsubtype = subtype;
        var.sqlscale = 0;
        var.sqllen = length;
        var.sqldata = static_cast<ISC_SCHAR*>(value);
    }
};

FbBatchWriter::Statement::Statement(std::unique_ptr<Data> data) : m_data(std::move(data)) {}

FbBatchWriter::Statement::~Statement() = default;

int FbBatchWriter::Statement::parameterCount() const
{
    return static_cast<int>(m_data->parameters.size());
}

void FbBatchWriter::Statement::setInt(int index, int value)
{
    if (!m_data->valid(index))
        return;
    Data::Parameter& parameter = m_data->parameters[index];
    parameter.indicator = 0;
    parameter.integer = value;
    // The bound value stays in place for every later execute() until the same index is set again.
    m_data->bind(index, SQL_LONG, 0, sizeof(ISC_LONG), &parameter.integer);
}

void FbBatchWriter::Statement::setTimestamp(int index, const QDateTime& value)
{
    if (!m_data->valid(index))
        return;
    Data::Parameter& parameter = m_data->parameters[index];
    // The wall-clock fields as they are, whatever the time's zone: the rows
    // have always been written so.
    static const QDate baseDate(1858, 11, 17);
    // An invalid value sends NULL and leaves the previous timestamp bytes untouched.
    parameter.indicator = value.isValid() ? 0 : -1;
    if (value.isValid()) {
        // The date counts days from the ISC_DATE epoch, so 1858-11-18 gives 1. The time counts
        // tenths of a millisecond, so 12:00:00.000 is 43200000 ms and becomes 432000000.
        parameter.timestamp.timestamp_date = static_cast<ISC_DATE>(baseDate.daysTo(value.date()));
        parameter.timestamp.timestamp_time = static_cast<ISC_TIME>(value.time().msecsSinceStartOfDay()) * 10;
    }
    m_data->bind(index, SQL_TIMESTAMP, 0, sizeof(ISC_TIMESTAMP), &parameter.timestamp);
}

void FbBatchWriter::Statement::setText(int index, const QString& value)
{
    if (!m_data->valid(index))
        return;
    Data::Parameter& parameter = m_data->parameters[index];
    const QByteArray bytes = value.toUtf8();
    // Longer than the client takes is longer than any column: the database
    // refuses the shortened text.
    const ISC_SHORT length = static_cast<ISC_SHORT>(std::min<qsizetype>(bytes.size(), MaxVaryingBytes));
    // A null QString binds NULL, while an empty non-null one binds a text of length 0.
    parameter.indicator = value.isNull() ? -1 : 0;
    // A VARYING is a two-byte length followed by the bytes: "ab" becomes four bytes, length 2 and
    // then 'a' and 'b'. sqllen gets the same length.
    parameter.varying.resize(sizeof(ISC_SHORT) + length);
    std::memcpy(parameter.varying.data(), &length, sizeof length);
    std::memcpy(parameter.varying.data() + sizeof length, bytes.constData(), length);
    m_data->bind(index, SQL_VARYING, CharacterSetUtf8, length, parameter.varying.data());
}

FbBatchWriter::FbBatchWriter() : m_handles(std::make_unique<Handles>()) {}

FbBatchWriter::~FbBatchWriter()
{
    release();
}

// Drops whatever was attached before, then borrows the driver's native handle. The handle must be
// a non-zero isc_db_handle held in a QVariant of exactly that type. The handle stays owned by the
// Qt connection.
bool FbBatchWriter::attach(const QSqlDatabase& db, QSqlError* error)
{
    release();
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!db.isOpen() || handle.metaType() != QMetaType::fromType<isc_db_handle>() || !handle.value<isc_db_handle>()) {
        *error = QSqlError(QStringLiteral("No Firebird attachment to write batches on"), QString(),
                           QSqlError::ConnectionError);
        return false;
    }
    m_handles->db = handle.value<isc_db_handle>();
    return true;
}

void FbBatchWriter::release()
{
    // Rolled back first, so no transaction stays open on the handle that is about to be forgotten.
    rollback();
    ISC_STATUS_ARRAY status;
    for (const std::unique_ptr<Statement>& statement : m_statements) {
        // Fails when the connection is gone; the client lets go of the
        // handle with the attachment then.
        isc_dsql_free_statement(status, &statement->m_data->handle, DSQL_drop);
    }
    // Destroys the Statement objects, so every pointer prepare() returned is invalid from here on.
    m_statements.clear();
    // Only forgets the handle; the attachment itself is left to the Qt connection.
    m_handles->db = 0;
}

bool FbBatchWriter::isAttached() const
{
    return m_handles->db != 0;
}

bool FbBatchWriter::inTransaction() const
{
    return m_handles->transaction != 0;
}

bool FbBatchWriter::begin(QSqlError* error)
{
    if (!isAttached()) {
        *error = QSqlError(QStringLiteral("Could not start transaction"), QStringLiteral("not attached"),
                           QSqlError::ConnectionError);
        return false;
    }
    // With a transaction already open, none is nested and the open one is kept.
    if (inTransaction())
        return true;
    ISC_STATUS_ARRAY status;
    // One database and no parameter block, so the client's default transaction options apply.
    if (isc_start_transaction(status, &m_handles->transaction, 1, &m_handles->db, 0, nullptr) != 0) {
        // Reset so that inTransaction() stays false after a failed start.
        m_handles->transaction = 0;
        *error = makeError(status, QStringLiteral("Could not start transaction"), QSqlError::TransactionError);
        return false;
    }
    return true;
}

bool FbBatchWriter::commit(QSqlError* error)
{
    if (!inTransaction())
        return true;
    ISC_STATUS_ARRAY status;
    // On failure the transaction stays open for rollback().
    if (isc_commit_transaction(status, &m_handles->transaction) != 0) {
        *error = makeError(status, QStringLiteral("Unable to commit transaction"), QSqlError::TransactionError);
        return false;
    }
    // Cleared only on success, so after a failed commit inTransaction() still reports true.
    m_handles->transaction = 0;
    return true;
}

void FbBatchWriter::rollback()
{
    if (!inTransaction())
        return;
    ISC_STATUS_ARRAY status;
    if (isc_rollback_transaction(status, &m_handles->transaction) != 0) {
        // The server is out of reach: it undoes the transaction with the
        // attachment; the client only drops the handle.
        fb_disconnect_transaction(status, &m_handles->transaction);
    }
    // Cleared either way, so rollback() always ends with no transaction and reports nothing.
    m_handles->transaction = 0;
}

FbBatchWriter::Statement* FbBatchWriter::prepare(const QString& sql, QSqlError* error)
{
    const QString what = QStringLiteral("Could not prepare statement");
    if (!inTransaction()) {
        *error = QSqlError(what, QStringLiteral("no open transaction"), QSqlError::StatementError);
        return nullptr;
    }
    ISC_STATUS_ARRAY status;
    auto data = std::make_unique<Statement::Data>();
    // If allocation fails there is no handle yet, so there is nothing to free.
    if (isc_dsql_allocate_statement(status, &m_handles->db, &data->handle) != 0) {
        *error = makeError(status, what, QSqlError::StatementError);
        return nullptr;
    }
    const QByteArray text = sql.toUtf8();
    const auto describe = [&] {
        if (isc_dsql_prepare(status, &m_handles->transaction, &data->handle, 0, text.constData(), Dialect, nullptr) !=
            0)
            return false;
        // A one-slot probe. describe_bind sets sqld to the true parameter count even when it
        // exceeds sqln, so an exactly sized XSQLDA follows.
        auto probe = makeSqlda(0);
        probe->sqln = 1;
        if (isc_dsql_describe_bind(status, &data->handle, SQLDA_VERSION1, probe.get()) != 0)
            return false;
        const int count = probe->sqld;
        data->sqlda = makeSqlda(count);
        data->parameters.resize(count);
        for (int i = 0; i < count; ++i) {
            // NULL until bound.
            data->bind(i, SQL_LONG, 0, sizeof(ISC_LONG), &data->parameters[i].integer);
            // Each slot reads its NULL flag from the matching Parameter's indicator, which starts
            // at -1.
            data->slot(i).sqlind = &data->parameters[i].indicator;
        }
        return true;
    };
    if (!describe()) {
        *error = makeError(status, what, QSqlError::StatementError);
        ISC_STATUS_ARRAY ignored;
        // Freed with its own status vector; the error text was already taken from status.
        isc_dsql_free_statement(ignored, &data->handle, DSQL_drop);
        return nullptr;
    }
    // Built with new because the constructor is private and reachable only through the friend
    // declaration, where make_unique could not call it.
    m_statements.push_back(std::unique_ptr<Statement>(new Statement(std::move(data))));
    return m_statements.back().get();
}

bool FbBatchWriter::execute(Statement* statement, QSqlError* error)
{
    const QString what = QStringLiteral("Unable to execute statement");
    if (!inTransaction()) {
        *error = QSqlError(what, QStringLiteral("no open transaction"), QSqlError::StatementError);
        return false;
    }
    Statement::Data& data = *statement->m_data;
    ISC_STATUS_ARRAY status;
    // The statement must come from this writer's prepare() and must not have been released since.
    // Every value set since preparation is sent, and NULL for any parameter never set; with no
    // parameters, no descriptor is passed.
    if (isc_dsql_execute(status, &m_handles->transaction, &data.handle, SQLDA_VERSION1,
                         data.parameters.empty() ? nullptr : data.sqlda.get()) != 0) {
        *error = makeError(status, what, QSqlError::StatementError);
        return false;
    }
    return true;
}

} // namespace recorder
