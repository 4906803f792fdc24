// The recorder's batch writer on the Firebird client, against a real database.

#include <QtTest>

#include "recorder/FbBatchWriter.h"
#include "shared/FirebirdDatabase.h"
#include "tests/support/TestDatabase.h"

using namespace recorder;

namespace {

// The six placeholders follow the column list PORT, BUSID, LLI, REC_TS, REC_ID, REC_TXT.
// Fixture::insert binds them by position 0 to 5, so changing the column order here moves values
// into other columns. valuesArriveAsBound also expects exactly six parameters.
const QString insertSql =
    QStringLiteral("INSERT INTO RECORDINGLIST (PORT,BUSID,LLI,REC_TS,REC_ID,REC_TXT) VALUES (?,?,?,?,?,?)");

} // namespace

// Every test builds its own Fixture, so each one works against a fresh database and a connection
// opened under the same fixed name.
class tst_FbBatchWriter : public QObject
{
    Q_OBJECT

private:
    // Destruction runs the body of ~Fixture first and only then destroys the members in reverse
    // order. The writer and connection are therefore closed while the test database still exists.
    struct Fixture
    {
        const QString name = QStringLiteral("fb_batch_writer_test");
        TestDatabase db;
        FbBatchWriter writer;

        // QSqlDatabase::database(name, false) fetches the connection that FirebirdDatabase::open
        // registered under that name without opening it again. The writer is attached only after
        // the open succeeded, and either failure is logged and returns false.
        bool open()
        {
            QString text;
            if (!FirebirdDatabase::open(name, db.setting(), QStringLiteral("SYSDBA"), db.password(), &text)) {
                qWarning() << "open:" << text;
                return false;
            }
            QSqlError error;
            if (!writer.attach(QSqlDatabase::database(name, false), &error)) {
                qWarning() << "attach:" << error.text();
                return false;
            }
            return true;
        }
        // The writer is released first, while the connection it was attached to is still open.
        // Only then is that connection closed.
        ~Fixture()
        {
            writer.release();
            FirebirdDatabase::close(name);
        }
        // Opened, a transaction begun and the insert prepared; null on failure.
        FbBatchWriter::Statement* openForInserts(QSqlError* error)
        {
            // The evaluation short-circuits: begin is not tried when open fails, and prepare runs
            // only inside a begun transaction. error carries the text of whichever step failed.
            if (!open() || !writer.begin(error))
                return nullptr;
            return writer.prepare(insertSql, error);
        }
        // PORT 1, BUSID 0 and REC_ID 1 are fixed, so only LLI, REC_TS and REC_TXT differ between
        // rows. The result is the writer's execute result, with error filled when the row is
        // refused.
        bool insert(FbBatchWriter::Statement* statement, int lli, const QDateTime& time, const QString& text,
                    QSqlError* error)
        {
            statement->setInt(0, 1);
            statement->setInt(1, 0);
            statement->setInt(2, lli);
            statement->setTimestamp(3, time);
            statement->setInt(4, 1);
            statement->setText(5, text);
            return writer.execute(statement, error);
        }
    };

private slots:
    void valuesArriveAsBound_data();
    void valuesArriveAsBound();
    void statementOutlivesItsTransaction();
    void attachNeedsAnOpenConnection();
};

// Each row gives the values to bind and whether the database must accept them. The rows cover the
// ends of the integer range, the character set, the column length, very old and UTC timestamps,
// and NULL versus empty text.
void tst_FbBatchWriter::valuesArriveAsBound_data()
{
    QTest::addColumn<int>("lli");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");

    const QDateTime time(QDate(2024, 3, 2), QTime(10, 0, 1, 234));
    QTest::newRow("plain") << 257 << time << QStringLiteral("MON POSMM 1234") << true;
    QTest::newRow("negative id") << -1 << time << QStringLiteral("x") << true;
    QTest::newRow("largest id") << 2147483647 << time << QStringLiteral("x") << true;
    QTest::newRow("characters of the database's set")
        << 1 << time << QStringLiteral("T\u00fcr \u20ac \u00e4\u00f6\u00df") << true;
    QTest::newRow("empty text is not NULL") << 1 << time << QStringLiteral("") << true;
    QTest::newRow("null text is NULL") << 1 << time << QString() << true;
    // 250 characters fit while 251 are refused (see the row below it), even though each ä takes
    // two bytes. The limit is therefore counted in characters here.
    QTest::newRow("a full column of two-byte characters") << 1 << time << QString(250, QChar(0xE4)) << true;
    QTest::newRow("midnight") << 1 << QDateTime(QDate(2024, 2, 29), QTime(0, 0)) << QStringLiteral("x") << true;
    // The date lies before the client's day 0, so its day number is negative. It must still come
    // back with every field intact, down to the millisecond 23:59:59.999.
    QTest::newRow("before the client's day 0")
        << 1 << QDateTime(QDate(1800, 1, 1), QTime(23, 59, 59, 999)) << QStringLiteral("x") << true;
    // Fields are compared one by one (date, then time). The stored value must read 12:30 on 1
    // July, not that moment converted to local time.
    QTest::newRow("UTC time keeps its fields")
        << 1 << QDateTime(QDate(2024, 7, 1), QTime(12, 30), Qt::UTC) << QStringLiteral("x") << true;
    QTest::newRow("a character outside the database's set") << 1 << time << QStringLiteral("\u0081") << false;
    QTest::newRow("longer than the column") << 1 << time << QString(251, QLatin1Char('a')) << false;
    // A default QDateTime binds as NULL, and the NOT NULL REC_TS column must refuse it.
    QTest::newRow("NULL in a NOT NULL column") << 1 << QDateTime() << QStringLiteral("x") << false;
}

// After a refusal, the same transaction must still commit, and no row may be left behind. After an
// acceptance, exactly one row must hold the bound values.
void tst_FbBatchWriter::valuesArriveAsBound()
{
    QFETCH(int, lli);
    QFETCH(QDateTime, time);
    QFETCH(QString, text);
    QFETCH(bool, accepted);

    Fixture f;
    QSqlError error;
    FbBatchWriter::Statement* statement = f.openForInserts(&error);
    QVERIFY2(statement, qPrintable(error.text()));
    QCOMPARE(statement->parameterCount(), 6);
    QCOMPARE(f.insert(statement, lli, time, text, &error), accepted);
    if (!accepted) {
        // Refused, not lost: the batch goes on.
        QVERIFY(!error.text().isEmpty());
        // The refusal must come back with a native code other than -902.
        QVERIFY(error.nativeErrorCode() != QLatin1String("-902"));
    }
    QVERIFY(f.writer.commit(&error));

    const QList<QVariantList> rows = f.db.rows(QStringLiteral("SELECT LLI, REC_TS, REC_TXT FROM RECORDINGLIST"));
    QCOMPARE(rows.size(), accepted ? 1 : 0);
    if (!accepted)
        return;
    QCOMPARE(rows[0][0].toInt(), lli);
    const QDateTime stored = rows[0][1].toDateTime();
    // Date and time are compared separately rather than as a whole QDateTime, so the time spec of
    // the value read back does not affect the result.
    QCOMPARE(stored.date(), time.date());
    QCOMPARE(stored.time(), time.time());
    // A null QString must be stored as NULL and an empty one as an empty string. The isNull
    // comparison tells these two apart, which toString alone cannot.
    QCOMPARE(rows[0][2].isNull(), text.isNull());
    QCOMPARE(rows[0][2].toString(), text);
}

// One Statement pointer is reused across three transactions. The rolled-back row and the one
// executed outside any transaction must both be missing in the end.
void tst_FbBatchWriter::statementOutlivesItsTransaction()
{
    // Qt's driver loses a prepared query with the transaction it was prepared
    // in; a batch after the first must still write.
    Fixture f;
    QSqlError error;
    FbBatchWriter::Statement* statement = f.openForInserts(&error);
    QVERIFY2(statement, qPrintable(error.text()));
    const QDateTime time(QDate(2024, 3, 2), QTime(10, 0));
    QVERIFY(f.insert(statement, 1, time, QStringLiteral("first batch"), &error));
    QVERIFY(f.writer.commit(&error));
    // After commit no transaction is open, so the next begin starts a new one.
    QVERIFY(!f.writer.inTransaction());

    QVERIFY(f.writer.begin(&error));
    QVERIFY2(f.insert(statement, 2, time, QStringLiteral("second batch"), &error), qPrintable(error.text()));
    QVERIFY(f.writer.commit(&error));

    QVERIFY(f.writer.begin(&error));
    QVERIFY(f.insert(statement, 3, time, QStringLiteral("rolled back"), &error));
    f.writer.rollback();

    // Executing needs a transaction; nothing is written outside one.
    QVERIFY(!f.insert(statement, 4, time, QStringLiteral("no transaction"), &error));

    QStringList written;
    // ORDER BY LLI puts LLI 1 before 2. Rows 3 and 4 must not appear at all.
    for (const QVariantList& row : f.db.rows(QStringLiteral("SELECT REC_TXT FROM RECORDINGLIST ORDER BY LLI")))
        written << row.at(0).toString();
    QCOMPARE(written, QStringList({QStringLiteral("first batch"), QStringLiteral("second batch")}));
}

// A default QSqlDatabase is not open, so attach fails with a text. Afterwards begin fails and
// prepare returns null, because the writer has no connection.
void tst_FbBatchWriter::attachNeedsAnOpenConnection()
{
    FbBatchWriter writer;
    QSqlError error;
    QVERIFY(!writer.attach(QSqlDatabase(), &error));
    QVERIFY(!error.text().isEmpty());
    QVERIFY(!writer.begin(&error));
    QVERIFY(!writer.prepare(insertSql, &error));
}

// The batch writer needs no window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_FbBatchWriter)
#include "tst_FbBatchWriter.moc"
