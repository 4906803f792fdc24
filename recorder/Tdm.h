#pragma once

#include <deque>

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSqlError>
#include <QString>
#include <QTimer>
#include <QVariant>

#include "recorder/FbBatchWriter.h"

namespace recorder {

class RecorderClock;

// The recorder's data module: turns received protocol lines into recording
// rows and paired call rows of the shared database.
//
// Recording rows and call rows are collected and written in batches, one
// transaction each (a commit costs a synchronous disk write, too much for
// every call of a large campus); batches run strictly in the order they were
// made, a little at a time so the event loop keeps running. A row the database refuses is logged and skipped,
// the rest of its batch is committed. When the connection to the database
// breaks, the batch under way is rolled back and kept, the module reconnects
// on its own, and everything kept is written once it is back. Every value
// reaches the database as a bound parameter.
class Tdm : public QObject
{
    Q_OBJECT

public:
    // Recording codes of the lift and campus lines.
    enum RecId {
        RecPosMm = 1,
        RecSysStat = 2,
        RecCallI = 3,
        RecCallA = 4,
        RecCampusBrief = 101,
        RecCampusEvent = 102,
        RecCampusDebugMsg = 103,
        RecCampusEscalator = 104,
        RecCampusVar = 105,
    };

    // Recording rows that follow each other in a batch are inserted this many
    // at a time by one statement; the per-statement cost of the database
    // client is most of the writing. Blocks of 32 or 64 rows wrote no faster.
    static constexpr int RowsPerBlock = 16;

    explicit Tdm(RecorderClock* clock = nullptr, QObject* parent = nullptr);
    ~Tdm() override;

    // Opens the database (embedded path or host:path) and, once open, makes
    // sure of the SERVERS and BUS rows. False with *error when it cannot open;
    // it is then tried again every reconnect interval until Disconnect().
    bool Connect(const QString& database, const QString& user, const QString& password, int port, int busId,
                 QString* error = nullptr);
    // Writes everything waiting, without giving the event loop a turn, and
    // closes. What the database cannot take stays kept (hasUnwritten()).
    void Disconnect();

    // One received line with the recorder's time stamp in front.
    void ProcessLine(QByteArrayView stampedLine);
    void SetExcludeRec(const QString& commaText);
    void DeleteOlder(const QDate& date);
    void ResetCounters();
    // The flush: the statements queued so far become the next batch.
    void TimerCommitTimer();

    bool Connected() const { return m_connected; }
    int Port() const { return m_port; }
    int BusId() const { return m_busId; }
    int MinCallMs() const { return m_minCallMs; }
    void setMinCallMs(int ms) { m_minCallMs = ms; }
    int MaxCallMs() const { return m_maxCallMs; }
    void setMaxCallMs(int ms) { m_maxCallMs = ms; }
    int CommitCount() const { return m_commitCount; }
    void setCommitCount(int count) { m_commitCount = count; }
    int commitTime() const { return m_timerCommit.interval(); }
    void setCommitTime(int ms) { m_timerCommit.setInterval(ms); }
    int Pending() const { return m_pending; }
    int SavedTotal() const { return m_savedTotal; }
    int commitCounter() const { return m_commitCounter; }
    void setCommitCounter(int value);
    QList<int> ExcludeRecIds() const;
    int openCallCount() const { return m_openCalls.size(); }

    // Rows and statements not yet in the database (queued or in batches).
    int unwrittenCount() const;
    bool hasUnwritten() const { return unwrittenCount() > 0; }

    // Attachments of other programs to the open database, or -1 when that
    // cannot be told.
    int otherAttachments() const;

    // How long the module waits between attempts to reopen a broken connection.
    void setReconnectInterval(int ms) { m_reconnectTimer.setInterval(ms); }
    // How long one turn of batch writing may run before the event loop gets a
    // turn; 0 gives it a turn after every statement.
    void setWriteSliceMs(int ms) { m_writeSliceMs = ms; }

signals:
    // A message for the recorder's log (shown and written to the log file).
    void logMessage(const QString& text);
    // A modem connection came up: the campus description must be asked again.
    void campusRequested();
    void unsavedChanged(int pending);
    void savedChanged(int total);
    void commitCounterChanged(int batches);
    void connectedChanged(bool connected);
    // Every batch made so far is in the database.
    void batchesWritten();

private:
    struct QueuedStatement
    {
        enum class Kind { Recording, DeleteOlder, LandingCall, CarCall };
        Kind kind = Kind::Recording;
        int port = 0;
        int busId = 0;
        int lli = 0;
        int recId = 0;  // recording code; a call's type
        QDateTime time; // the row's stamp, the date rows older than it go, or a call's set time
        QString text;
        QDateTime reset; // calls: answered
        int floor = 0;
        int door = 0;
        int seconds = 0;
        int answeringLift = 0;
    };
    struct Batch
    {
        QList<QueuedStatement> statements;
        int notedTotal = 0;
        qsizetype next = 0; // the first statement not yet run in the open transaction
    };
    struct SingleStatement
    {
        QString sql;
        QVariantList values;
    };
    enum class Outcome { Done, Refused, Lost };
    struct CallKey
    {
        int lli;
        int floor;
        int type;
        int door;
        bool operator==(const CallKey&) const = default;
    };
    friend size_t qHash(const CallKey& key, size_t seed)
    {
        return qHashMulti(seed, key.lli, key.floor, key.type, key.door);
    }

    void DataModuleCreate();
    void CONNConnectedChanged(bool connected);
    bool selectExists(const QString& sql, const QVariantList& values, bool* exists);
    void EnsureServerRow();
    void RegisterBus();
    void SplitTokens(QByteArrayView line);
    int LookupRecId(QByteArrayView keyword) const;
    void LandingCallStat(const QDateTime& stamp, int lli);
    void CarCallStat(const QDateTime& stamp, int lli);
    void storeCall(int lli, int floor, int type, int door, const QDateTime& set, const QDateTime& reset, qint64 ms,
                   int answeringLift);
    bool ExecSQL(const SingleStatement& statement);
    Outcome execSingle(const SingleStatement& statement, QString* errorText);
    void QueueSQL(const QueuedStatement& statement);

    bool openConnections(QString* error);
    void closeConnections();
    // The batch connection's statements, each prepared when a batch first
    // needs it and kept until the connection closes (see FbBatchWriter for
    // why not through Qt's driver).
    enum class Prepared { Recording, RecordingBlock, DeleteOlder, LandingCall, CarCall };
    static constexpr int PreparedKinds = 5;
    FbBatchWriter::Statement* prepared(Prepared which, QSqlError* error);
    void releaseBatchStatements();
    void connectionLost(const QString& text);
    void reconnect();
    void startWriting();
    void writeBatches(bool yield);
    bool runStatement(const QueuedStatement& statement, QSqlError* error);
    // How many statements from `from` on one block statement takes:
    // RowsPerBlock when they are all recording rows, else 0.
    qsizetype blockAt(const Batch& batch, qsizetype from) const;
    // Writes them; a block the database refuses is written again row by row,
    // so only the refused row is missing. False only for a lost connection.
    bool runBlock(const Batch& batch, qsizetype from, QSqlError* error);
    // A statement of a batch failed: logged; the batch goes on without it.
    void ScriptError(const QString& message);
    static bool isConnectionError(const QSqlError& error);

    RecorderClock* m_clock;
    QString m_singleName;   // single statements, each in its own transaction
    QString m_batchName;    // the batches
    FbBatchWriter m_writer; // on the batch connection
    FbBatchWriter::Statement* m_prepared[PreparedKinds] = {};
    qint64 m_ownAttachments[2] = {-1, -1};

    QString m_database;
    QString m_user;
    QString m_password;
    int m_port = 0;
    int m_busId = 0;
    bool m_connected = false;
    bool m_wanted = false; // Connect() called and no Disconnect() since: a broken connection is reopened

    int m_minCallMs = 2000;
    int m_maxCallMs = 300000;
    int m_commitCount = 200;
    int m_pending = 0;
    int m_savedTotal = 0;
    int m_commitCounter = 0;

    QList<QueuedStatement> m_statementQueue;
    std::deque<Batch> m_batches;
    bool m_writing = false;
    int m_writeSliceMs = 20;

    QHash<CallKey, QDateTime> m_openCalls;
    QList<QByteArrayView> m_tokens;
    QSet<int> m_excludeRecIds;
    QHash<QByteArray, int> m_monCodes;
    QHash<QByteArray, int> m_campusCodes;

    QTimer m_timerCommit;
    QTimer m_reconnectTimer;
    QTimer m_writeTimer;
};

} // namespace recorder
