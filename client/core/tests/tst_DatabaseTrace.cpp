// The trace of the client's database module: what TEleDB sends, on a real
// embedded Firebird database, and the bound ring the entries live in.
#include <QtTest>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include "client/core/ClientGlobals.h"
#include "client/core/database/DatabaseTrace.h"
#include "client/core/database/TEleDB.h"
#include "client/core/tests/EleDbFixture.h"
#include "client/core/database/TSchedTable.h"
#include "tests/support/TestDatabase.h"

using namespace client;

namespace {

// Passed to SetBus and expected back as the first bound value of bus-scoped reads.
constexpr int Port = 2000;
const QString User = QStringLiteral("SYSDBA");
// Distinctive enough that no statement, value or driver text holds it by chance.
const QString Password = QStringLiteral("Qx7-zebra-PASSWORD-9v");

// Every text of the trace a reader could see.
QString allTraceText(const DatabaseTrace& trace)
{
    // Collects the formatted line, the raw text, the error and every bound value of each entry, so
    // the password check covers all of them.
    QString text;
    for (const DatabaseTrace::Entry& entry : trace.Entries()) {
        text += DatabaseTrace::Format(entry) + QLatin1Char('\n') + entry.Text + QLatin1Char('\n') + entry.Error +
                QLatin1Char('\n');
        for (const QVariant& value : entry.Values)
            text += value.toString() + QLatin1Char('\n');
    }
    return text;
}

const DatabaseTrace::Entry* findStatement(const DatabaseTrace& trace, const QString& start,
                                          QList<DatabaseTrace::Entry>& keep)
{
    // Copies the entries into the caller's list and returns a pointer into that copy, so the
    // pointer is only valid until the next call overwrites keep.
    keep = trace.Entries();
    // Searches from the newest entry backwards, so a prefix that several statements share finds
    // the most recent one.
    for (auto it = keep.crbegin(); it != keep.crend(); ++it) {
        if (it->EntryKind == DatabaseTrace::Kind::Statement && it->Text.startsWith(start, Qt::CaseInsensitive))
            return &*it;
    }
    return nullptr;
}

} // namespace

class tst_DatabaseTrace : public QObject
{
    Q_OBJECT

private:
    // One application-data folder for the whole test case; database and module are rebuilt per
    // test.
    QTemporaryDir m_appData;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TEleDB> m_db;

private slots:
    void initTestCase()
    {
        QVERIFY(m_appData.isValid());
        useTestAppData(m_appData.path());
    }

    void init()
    {
        m_database = std::make_unique<TestDatabase>();
        QVERIFY(m_database->isValid());
        m_db = std::make_unique<TEleDB>();
        QString error;
        QVERIFY2(m_db->Connect(2, m_database->path(), User, Password, &error), qPrintable(error));
        // The bus id is given as text but shows up later as the integer 4711 among the bound
        // values.
        m_db->SetBus(Port, QStringLiteral("4711"));
    }

    void cleanup()
    {
        // The module is released before the database so its connection is closed before the
        // database files are removed.
        m_db.reset();
        m_database.reset();
    }

    // The statement as prepared, with its marks, and the values in binding order.
    void statementWithBoundValues()
    {
        DatabaseTrace& trace = *m_db->Trace();
        // Counts entryAdded to prove one ExecSQL adds exactly one entry.
        QSignalSpy added(&trace, &DatabaseTrace::entryAdded);
        const QString sql = QStringLiteral("UPDATE BUS SET BUSID=? WHERE PORT=? AND BUSID=?");
        QVERIFY(m_db->ExecSQL(sql, {7, Port, QStringLiteral("x'y")}));

        QCOMPARE(added.count(), 1);
        const DatabaseTrace::Entry entry = trace.Entries().constLast();
        QCOMPARE(entry.EntryKind, DatabaseTrace::Kind::Statement);
        QCOMPARE(entry.Text, sql);
        QCOMPARE(entry.Values, (QVariantList{7, Port, QStringLiteral("x'y")}));
        QVERIFY(entry.Error.isEmpty());
        QVERIFY(entry.Time.isValid());
        // Format puts the statement, two blanks and the bracketed values in binding order; a
        // string is quoted with its inner apostrophe doubled, so x'y becomes 'x''y'.
        QVERIFY2(DatabaseTrace::Format(entry).endsWith(sql + QStringLiteral("  [7, 2000, 'x''y']")),
                 qPrintable(DatabaseTrace::Format(entry)));
    }

    // The module's reads, its schedule table and its call statistics all pass
    // through the trace with what they bind.
    void everyPathIsTraced()
    {
        const QDateTime from(QDate(2024, 3, 1), QTime(0, 0));
        m_db->OpenEventListFrom(3, from);
        QList<DatabaseTrace::Entry> keep;
        const DatabaseTrace::Entry* events =
            findStatement(*m_db->Trace(), QStringLiteral("SELECT   EL.EVENT_TS"), keep);
        QVERIFY(events);
        // The event read binds the port, the bus id 4711, the 3 passed in and the start time, in
        // that order.
        QCOMPARE(events->Values, (QVariantList{Port, 4711, 3, from}));

        m_db->GetActionItemMsg(42);
        const DatabaseTrace::Entry* msg = findStatement(*m_db->Trace(), QStringLiteral("select msg"), keep);
        QVERIFY(msg);
        QCOMPARE(msg->Values, QVariantList{42});

        m_db->ReadNameList(1);
        QVERIFY(findStatement(*m_db->Trace(), QStringLiteral("select id, name1 as nam from actionvars"), keep));

        // Opening the schedule table is traced under its own select text, with the value 2 bound.
        QVERIFY(m_db->q_sched1()->Open());
        const DatabaseTrace::Entry* sched = findStatement(*m_db->Trace(), m_db->q_sched1()->SelectSql(), keep);
        QVERIFY(sched);
        QCOMPARE(sched->Values, QVariantList{2});

        TCallChart chart;
        QVERIFY(m_db->FillCallStatistic(1, 3, chart, QDateTime(), QDateTime(), 4, {}));
        // The bare "select" prefix picks the newest select, which must be the call statistic's
        // read of CALLLIST.
        const DatabaseTrace::Entry* calls = findStatement(*m_db->Trace(), QStringLiteral("select"), keep);
        QVERIFY(calls);
        QVERIFY2(calls->Text.contains(QLatin1String("CALLLIST"), Qt::CaseInsensitive), qPrintable(calls->Text));
        QCOMPARE(calls->Values, (QVariantList{Port, 4711, 3}));
    }

    void failingStatementRecordsError()
    {
        DatabaseTrace& trace = *m_db->Trace();
        const QString sql = QStringLiteral("UPDATE NO_SUCH_TABLE SET X=? WHERE Y=?");
        // A statement on an unknown table fails, yet its text and values are still traced, now
        // with the driver's error.
        QVERIFY(!m_db->ExecSQL(sql, {1, QStringLiteral("two")}));

        const DatabaseTrace::Entry entry = trace.Entries().constLast();
        QCOMPARE(entry.Text, sql);
        QCOMPARE(entry.Values, (QVariantList{1, QStringLiteral("two")}));
        QVERIFY(!entry.Error.isEmpty());
        QVERIFY2(entry.Error.contains(QLatin1String("NO_SUCH_TABLE"), Qt::CaseInsensitive), qPrintable(entry.Error));
        QVERIFY(DatabaseTrace::Format(entry).contains(entry.Error));

        // The failure does not stop the next statement from being traced as a success.
        QVERIFY(m_db->ExecSQL(QStringLiteral("UPDATE BUS SET BUSID=BUSID WHERE PORT=?"), {Port}));
        QVERIFY(trace.Entries().constLast().Error.isEmpty());
    }

    // Connects, failed or not, name the database and the user; the password is
    // nowhere, also not after a refused connect whose driver text the trace keeps.
    void connectNamesDatabaseAndUserNeverPassword()
    {
        // Disconnect adds its own entry, the second one in the list checked below.
        m_db->Disconnect();
        const QString missing = m_database->folder() + QStringLiteral("/missing.fdb");
        QString error;
        QVERIFY(!m_db->Connect(2, missing, User, Password, &error));
        QVERIFY(m_db->Connect(2, m_database->path(), User, Password, &error));

        QList<DatabaseTrace::Entry> entries = m_db->Trace()->Entries();
        QList<DatabaseTrace::Kind> kinds;
        for (const DatabaseTrace::Entry& entry : entries)
            kinds.append(entry.EntryKind);
        // The connect of init(), its disconnect, the refused and the new connect.
        QCOMPARE(kinds, (QList<DatabaseTrace::Kind>{DatabaseTrace::Kind::Connect, DatabaseTrace::Kind::Disconnect,
                                                    DatabaseTrace::Kind::Connect, DatabaseTrace::Kind::Connect}));
        QCOMPARE(entries.at(0).Text, QStringLiteral("Connect %1 as %2").arg(m_database->path(), User));
        QVERIFY(entries.at(0).Error.isEmpty());
        QCOMPARE(entries.at(2).Text, QStringLiteral("Connect %1 as %2").arg(missing, User));
        QVERIFY(!entries.at(2).Error.isEmpty());
        QVERIFY(entries.at(3).Error.isEmpty());

        const QString text = allTraceText(*m_db->Trace());
        QVERIFY(!text.contains(Password, Qt::CaseInsensitive));
        // Also looks for a fragment of the password, so a partly hidden password would fail the
        // test as well.
        QVERIFY(!text.contains(QLatin1String("Qx7-zebra"), Qt::CaseInsensitive));
    }

    void ringKeepsTheNewest()
    {
        // A standalone trace, separate from the module's, starting at the default capacity.
        DatabaseTrace trace;
        QCOMPARE(trace.Capacity(), DatabaseTrace::DefaultCapacity);
        // With capacity C, the texts 0 to C+9 are added; the ring keeps the newest C, so 0 to 9
        // are dropped and the first kept is 10.
        for (int n = 0; n < DatabaseTrace::DefaultCapacity + 10; ++n)
            trace.AddStatement(QString::number(n), {});
        QCOMPARE(trace.Count(), DatabaseTrace::DefaultCapacity);
        QCOMPARE(trace.Entries().constFirst().Text, QStringLiteral("10"));
        QCOMPARE(trace.Entries().constLast().Text, QString::number(DatabaseTrace::DefaultCapacity + 9));

        // Shrinking to 3 keeps only the three newest entries, C+7, C+8 and C+9, still oldest
        // first.
        trace.SetCapacity(3);
        QStringList texts;
        for (const DatabaseTrace::Entry& entry : trace.Entries())
            texts.append(entry.Text);
        QCOMPARE(texts.join(QLatin1Char(',')), QString::number(DatabaseTrace::DefaultCapacity + 7) + QLatin1Char(',') +
                                                   QString::number(DatabaseTrace::DefaultCapacity + 8) +
                                                   QLatin1Char(',') +
                                                   QString::number(DatabaseTrace::DefaultCapacity + 9));

        QSignalSpy cleared(&trace, &DatabaseTrace::cleared);
        // Clear empties the ring and emits cleared exactly once.
        trace.Clear();
        QCOMPARE(trace.Count(), 0);
        QCOMPARE(cleared.count(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_DatabaseTrace)
#include "tst_DatabaseTrace.moc"
