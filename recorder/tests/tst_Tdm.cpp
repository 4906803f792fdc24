// The recorder's database writer against a real Firebird database.

#include <QSignalSpy>
#include <QtTest>

#include "recorder/RecorderTools.h"
#include "recorder/Tdm.h"
#include "recorder/tests/RecorderTestSupport.h"

using namespace recorder;

using namespace RecorderTest;

namespace {

// A port number handed to Connect and expected in the PORT column of every row this writer makes.
// TestPort + 1 marks rows of another port.
constexpr int TestPort = 2001;

// A line to feed and its time in ms after the start; callPairing moves the clock by the difference
// between one step and the next.
struct Step
{
    int atMs;
    QByteArray line;
};
using Steps = QList<Step>;
// One expected CALLLIST row: LLI, floor, type, door, seconds, answering lift
// (-1: none written), set and reset in ms from the start.
using CallRow = QList<int>;

} // namespace

// Registered so that the data tables can hold Steps and lists of CallRow as columns.
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(QList<CallRow>)

class tst_Tdm : public QObject
{
    Q_OBJECT

private:
    // The clock is declared before dm, so the pointer dm gets refers to a built object. Everything
    // the writer logs collects in log, so tests can count messages.
    struct Fixture
    {
        TestDatabase db;
        FakeClock clock;
        Tdm dm{&clock};
        QStringList log;

        // onServer moves the database to the Firebird server. A 100 ms reconnect interval makes
        // outages heal quickly. A 60 s commit time keeps timed flushes away unless a test lowers
        // it or calls TimerCommitTimer.
        explicit Fixture(bool onServer = false)
        {
            if (onServer)
                db.useServer(serverPassword());
            QObject::connect(&dm, &Tdm::logMessage, &dm, [this](const QString& text) { log.append(text); });
            dm.setReconnectInterval(100);
            dm.setCommitTime(60000);
        }
        // A failed connect prints the writer's error before returning false, so QVERIFY's failure
        // shows why.
        bool connect(int busId = 0)
        {
            QString error;
            const bool ok = dm.Connect(db.setting(), QStringLiteral("SYSDBA"), db.password(), TestPort, busId, &error);
            if (!ok)
                qWarning() << "connect:" << error;
            return ok;
        }
        // Hands a line in as the recorder does, stamped with the clock.
        void line(const QByteArray& text) { dm.ProcessLine(TimestampText(clock.now()).toLatin1() + ' ' + text); }
        int recordings() const { return db.count(QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST")); }
        int calls() const { return db.count(QStringLiteral("SELECT COUNT(*) FROM CALLLIST")); }
    };

    // Server tests need both a listening server and a SYSDBA password; otherwise they skip.
    static bool serverAvailable() { return serverListening() && !serverPassword().isEmpty(); }

    // Runs lines into a database that fails under the writer, then comes back.
    void runOutage(Fixture& f, const std::function<bool()>& breakIt, const std::function<bool()>& mendIt);

private slots:
    void recordingRows_data();
    void recordingRows();
    void callPairing_data();
    void callPairing();
    void excludedLiftKeepsStatistics();
    void batchByCountAndByTime();
    void refusedRowIsSkipped();
    void flushWhileWritingKeepsOrder();
    void blockWriting_data();
    void blockWriting();
    void outageBetweenBlocks();
    void outageEmbedded();
    void outageOnServer();
    void firebirdServerRestart();
    void serverAndBusRows();
    void modemConnectSwitchesBus();
    void deleteOlder();
    void disconnectWritesPending();
    void connectRetriesUntilTheDatabaseIsThere();
};

// lli -1 means the line must leave no row. "$0101" and "257" are the same lift. The keyword may be
// in any case, but "MON" must be upper case. CAMPUS lines keep their whole text. A doubled space
// before the keyword drops the line, while one after the call word is kept. The text is cut to 250
// characters: 12 of "MON COUNTER " plus 238 sevens.
void tst_Tdm::recordingRows_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("lli"); // -1: no row
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("lift line") << QByteArray("257 MON POSMM 1234") << 257 << 1 << "MON POSMM 1234";
    QTest::newRow("hex lift id") << QByteArray("$0101 MON FLOOR 3") << 257 << 6 << "MON FLOOR 3";
    QTest::newRow("keyword in any case") << QByteArray("257 MON posmm 5") << 257 << 1 << "MON posmm 5";
    QTest::newRow("group mode") << QByteArray("272 MON GROUPMODE 1") << 272 << 18 << "MON GROUPMODE 1";
    QTest::newRow("MON in lower case") << QByteArray("257 mon POSMM 5") << -1 << 0 << "";
    QTest::newRow("campus brief") << QByteArray("CAMPUS BRIEF 000000000001 272 0 3 1") << 272 << 101
                                  << "CAMPUS BRIEF 000000000001 272 0 3 1";
    QTest::newRow("campus event") << QByteArray("CAMPUS EVENT 000000000002 257 02.03.24-10:00:00,000 2048 00030000")
                                  << 257 << 102 << "CAMPUS EVENT 000000000002 257 02.03.24-10:00:00,000 2048 00030000";
    QTest::newRow("campus debugmsg") << QByteArray("CAMPUS DEBUGMSG 257 NEWLINE 414243") << 257 << 103
                                     << "CAMPUS DEBUGMSG 257 NEWLINE 414243";
    QTest::newRow("campus escalator") << QByteArray("CAMPUS ESCALATOR 768 OK DRIVE UP") << 768 << 104
                                      << "CAMPUS ESCALATOR 768 OK DRIVE UP";
    QTest::newRow("campus var: value as lli")
        << QByteArray("CAMPUS VAR 1048577 1") << 1 << 105 << "CAMPUS VAR 1048577 1";
    QTest::newRow("campus alive") << QByteArray("CAMPUS ALIVE 000000000002 257") << -1 << 0 << "";
    QTest::newRow("campus cusbrief") << QByteArray("CAMPUS CUSBRIEF 000000000000 257 0 0 0") << -1 << 0 << "";
    QTest::newRow("campus too short") << QByteArray("CAMPUS VAR 7") << -1 << 0 << "";
    QTest::newRow("door C") << QByteArray("257 MON DOORC OPEN") << -1 << 0 << "";
    QTest::newRow("id does not read") << QByteArray("x1 MON POSMM 5") << -1 << 0 << "";
    QTest::newRow("gap before keyword") << QByteArray("257 MON  POSMM 5") << -1 << 0 << "";
    QTest::newRow("gap behind call word")
        << QByteArray("257 MON CALLA 3  A UP ON") << 257 << 4 << "MON CALLA 3  A UP ON";
    // The apostrophe row must be stored exactly as received, and the next row must still be
    // written, so the text goes in as data, not as SQL.
    QTest::newRow("apostrophe and semicolon") << QByteArray("257 MON MSG_CAR $0000'; DELETE FROM RECORDINGLIST; --")
                                              << 257 << 17 << "MON MSG_CAR $0000'; DELETE FROM RECORDINGLIST; --";
    // Per the row name, the bytes are read as Windows-1252 and stored as the Unicode text given in
    // the expected column.
    QTest::newRow("Windows-1252 text") << QByteArray("257 MON MSG_CAR \xC4\x80\xE9") << 257 << 17
                                       << QString::fromUtf8("MON MSG_CAR \xC3\x84\xE2\x82\xAC\xC3\xA9");
    QTest::newRow("text cut to 250") << QByteArray("257 MON COUNTER ") + QByteArray(300, '7') << 257 << 14
                                     << QStringLiteral("MON COUNTER ") + QString(238, u'7');
}

void tst_Tdm::recordingRows()
{
    QFETCH(QByteArray, line);
    QFETCH(int, lli);
    QFETCH(int, code);
    QFETCH(QString, text);

    Fixture f;
    QVERIFY(f.connect());
    f.dm.setCommitCount(1);
    // A time with 125 ms checks that REC_TS keeps its milliseconds.
    f.clock.time = QDateTime(QDate(2024, 3, 2), QTime(10, 15, 30, 125));
    f.line(line);
    f.line("257 MON POSMM 99"); // a row after it shows the batch went on
    QTRY_COMPARE(f.dm.unwrittenCount(), 0);

    const QList<QVariantList> rows = f.db.rows(
        QStringLiteral("SELECT PORT, BUSID, LLI, REC_TS, REC_ID, REC_TXT FROM RECORDINGLIST ORDER BY REC_TXT"));
    QList<QVariantList> matching;
    for (const QVariantList& row : rows) {
        if (row.at(5).toString() != QLatin1String("MON POSMM 99"))
            matching.append(row);
    }
    // The marker row must be there exactly once, whether or not the tested line wrote a row.
    QCOMPARE(rows.size() - matching.size(), 1);
    if (lli < 0) {
        QCOMPARE(matching.size(), 0);
        return;
    }
    QCOMPARE(matching.size(), 1);
    const QVariantList& row = matching.first();
    QCOMPARE(row.at(0).toInt(), TestPort);
    QCOMPARE(row.at(1).toInt(), 0);
    QCOMPARE(row.at(2).toInt(), lli);
    QCOMPARE(row.at(3).toDateTime(), f.clock.time);
    QCOMPARE(row.at(4).toInt(), code);
    QCOMPARE(row.at(5).toString(), text);
}

// A CallRow gives seconds as whole seconds, cut down: 25500 ms gives 25 and 5999 gives 5. Types:
// UP 1, DOWN 2, NONE and STOP 3, car call 4. Doors: A 0, B 1, C 2. In the first row, lift 258
// answers 272's call at 25500, so that becomes its reset. 272's own OFF at 26000 adds no second
// row.
void tst_Tdm::callPairing_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QList<CallRow>>("expected");

    QTest::newRow("group call answered by a group lift") << Steps{{0, "272 MON CALLA 3 A UP ON"},
                                                                  {25500, "258 MON CALLA 3 A UP OFF"},
                                                                  {26000, "272 MON CALLA 3 A UP OFF"}}
                                                         << QList<CallRow>{{272, 3, 1, 0, 25, 2, 0, 25500}};
    QTest::newRow("own line answers") << Steps{{0, "257 MON CALLA 2 B DOWN ON"}, {3000, "257 MON CALLA 2 B DOWN OFF"}}
                                      << QList<CallRow>{{257, 2, 2, 1, 3, 0, 0, 3000}};
    // A car call writes no answering lift, so the sixth value is -1 and CALL_VKT must be NULL.
    QTest::newRow("car call") << Steps{{0, "257 MON CALLI 4 C ON"}, {5999, "257 MON CALLI 4 C OFF"}}
                              << QList<CallRow>{{257, 4, 4, 2, 5, -1, 0, 5999}};
    QTest::newRow("no direction") << Steps{{0, "272 MON CALLA 1 A NONE ON"}, {4000, "272 MON CALLA 1 A NONE OFF"}}
                                  << QList<CallRow>{{272, 1, 3, 0, 4, 0, 0, 4000}};
    QTest::newRow("STOP as the server writes it")
        << Steps{{0, "272 MON CALLA 1 A STOP ON"}, {4000, "260 MON CALLA 1 A STOP OFF"}}
        << QList<CallRow>{{272, 1, 3, 0, 4, 4, 0, 4000}};
    QTest::newRow("group lift ON while its group has the call") << Steps{{0, "272 MON CALLA 5 A DOWN ON"},
                                                                         {1000, "258 MON CALLA 5 A DOWN ON"},
                                                                         {7000, "258 MON CALLA 5 A DOWN OFF"}}
                                                                << QList<CallRow>{{272, 5, 2, 0, 7, 2, 0, 7000}};
    // Exactly 2000 ms and 300000 ms are kept. 1999 ms and 300001 ms give no row, and the later OFF
    // finds no open call.
    QTest::newRow("shortest call kept") << Steps{{0, "257 MON CALLI 1 A ON"}, {2000, "257 MON CALLI 1 A OFF"}}
                                        << QList<CallRow>{{257, 1, 4, 0, 2, -1, 0, 2000}};
    QTest::newRow("longest call kept") << Steps{{0, "257 MON CALLI 1 A ON"}, {300000, "257 MON CALLI 1 A OFF"}}
                                       << QList<CallRow>{{257, 1, 4, 0, 300, -1, 0, 300000}};
    QTest::newRow("too short, and gone") << Steps{{0, "257 MON CALLA 1 A UP ON"},
                                                  {1999, "257 MON CALLA 1 A UP OFF"},
                                                  {5000, "257 MON CALLA 1 A UP OFF"}}
                                         << QList<CallRow>{};
    QTest::newRow("too long, and gone") << Steps{{0, "257 MON CALLI 1 A ON"},
                                                 {300001, "257 MON CALLI 1 A OFF"},
                                                 {300500, "257 MON CALLI 1 A OFF"}}
                                        << QList<CallRow>{};
    QTest::newRow("OFF without ON") << Steps{{0, "257 MON CALLA 1 A UP OFF"}, {3000, "257 MON CALLI 1 A OFF"}}
                                    << QList<CallRow>{};
    // An ON repeated 400000 ms after the first replaces the start with its own stamp, giving 10
    // seconds. A repeat after 100000 ms keeps the first start, giving 103 seconds.
    QTest::newRow("old open call restarts at the line's stamp")
        << Steps{{0, "257 MON CALLA 6 A UP ON"},
                 {400000, "257 MON CALLA 6 A UP ON"},
                 {410000, "257 MON CALLA 6 A UP OFF"}}
        << QList<CallRow>{{257, 6, 1, 0, 10, 0, 400000, 410000}};
    QTest::newRow("old open car call restarts at the line's stamp")
        << Steps{{0, "257 MON CALLI 6 A ON"}, {400000, "257 MON CALLI 6 A ON"}, {402500, "257 MON CALLI 6 A OFF"}}
        << QList<CallRow>{{257, 6, 4, 0, 2, -1, 400000, 402500}};
    QTest::newRow("young open call keeps its start") << Steps{{0, "257 MON CALLA 6 A UP ON"},
                                                              {100000, "257 MON CALLA 6 A UP ON"},
                                                              {103000, "257 MON CALLA 6 A UP OFF"}}
                                                     << QList<CallRow>{{257, 6, 1, 0, 103, 0, 0, 103000}};
    QTest::newRow("ALLOFF changes nothing") << Steps{{0, "257 MON CALLA 2 A UP ON"},
                                                     {1000, "257 MON CALLA 0 A UP ALLOFF"},
                                                     {3000, "257 MON CALLA 2 A UP OFF"}}
                                            << QList<CallRow>{{257, 2, 1, 0, 3, 0, 0, 3000}};
    QTest::newRow("gap behind a call word: no statistics")
        << Steps{{0, "257 MON CALLA 3  A UP ON"}, {3000, "257 MON CALLA 3 A UP OFF"}} << QList<CallRow>{};
    QTest::newRow("unknown door word") << Steps{{0, "257 MON CALLA 3 D UP ON"}, {3000, "257 MON CALLA 3 D UP OFF"}}
                                       << QList<CallRow>{};
    // Lift 514's OFF does not end 272's call, so the reset comes from 272 itself at 5000.
    QTest::newRow("single lift of another coupler is no group lift")
        << Steps{{0, "272 MON CALLA 3 A UP ON"}, {3000, "514 MON CALLA 3 A UP OFF"}, {5000, "272 MON CALLA 3 A UP OFF"}}
        << QList<CallRow>{{272, 3, 1, 0, 5, 0, 0, 5000}};
}

void tst_Tdm::callPairing()
{
    QFETCH(Steps, steps);
    QFETCH(QList<CallRow>, expected);

    Fixture f;
    QVERIFY(f.connect());
    const QDateTime start = f.clock.time;
    int at = 0;
    for (const Step& step : steps) {
        // The clock moves by the gap between steps, so each line is stamped at its step's atMs
        // from the start.
        f.clock.advance(step.atMs - at);
        at = step.atMs;
        f.line(step.line);
    }
    // Call rows go with the next batch; only the recorded lines count as pending rows.
    QCOMPARE(f.dm.Pending(), steps.size());
    QCOMPARE(f.calls(), 0);
    // Forces the batch out instead of waiting for the 60 s commit time.
    f.dm.TimerCommitTimer();
    QTRY_COMPARE(f.dm.unwrittenCount(), 0);
    const QList<QVariantList> rows =
        f.db.rows(QStringLiteral("SELECT LLI, CALL_FLOOR, CALL_TYPE, CALL_DOOR, CALL_TIME, CALL_VKT, CALL_SET, "
                                 "CALL_RESET, PORT, BUSID FROM CALLLIST ORDER BY CALL_SET"));
    QCOMPARE(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantList& row = rows.at(i);
        const CallRow& want = expected.at(i);
        for (int column = 0; column < 5; ++column)
            QCOMPARE(row.at(column).toInt(), want.at(column));
        // An expected -1 stands for a NULL CALL_VKT; any other value must match.
        if (want.at(5) < 0)
            QVERIFY(row.at(5).isNull());
        else
            QCOMPARE(row.at(5).toInt(), want.at(5));
        QCOMPARE(row.at(6).toDateTime(), start.addMSecs(want.at(6)));
        QCOMPARE(row.at(7).toDateTime(), start.addMSecs(want.at(7)));
        QCOMPARE(row.at(8).toInt(), TestPort);
        QCOMPARE(row.at(9).toInt(), 0);
    }
    // Every script, even a broken one, must leave no call open.
    QCOMPARE(f.dm.openCallCount(), 0);
}

void tst_Tdm::excludedLiftKeepsStatistics()
{
    Fixture f;
    QVERIFY(f.connect());
    // The list is split at commas and trimmed; hex and decimal ids are both read. "nonsense" and
    // the empty last entry are dropped, which leaves 257 and 258.
    f.dm.SetExcludeRec(QStringLiteral(" $0101 , 258,nonsense,"));
    QCOMPARE(f.dm.ExcludeRecIds(), (QList<int>{257, 258}));
    f.dm.setCommitCount(1);
    // Lift 257 is excluded: its lines write no recording rows, but its call still makes a call
    // row. SavedTotal counts only 259's row, so it is 1.
    f.line("257 MON CALLI 2 A ON");
    f.clock.advance(4000);
    f.line("257 MON CALLI 2 A OFF");
    f.line("259 MON POSMM 10");
    f.dm.TimerCommitTimer();
    QTRY_COMPARE(f.dm.unwrittenCount(), 0);
    QCOMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST WHERE LLI=257")), 0);
    QCOMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST WHERE LLI=259")), 1);
    QCOMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM CALLLIST WHERE LLI=257 AND CALL_TIME=4")), 1);
    QCOMPARE(f.dm.SavedTotal(), 1);
}

void tst_Tdm::batchByCountAndByTime()
{
    Fixture f;
    QVERIFY(f.connect());
    f.dm.setCommitCount(200);
    QSignalSpy saved(&f.dm, &Tdm::savedChanged);
    QSignalSpy batches(&f.dm, &Tdm::commitCounterChanged);

    // 199 rows stay under the count of 200, so they are all pending and none is written yet.
    for (int i = 0; i < 199; ++i)
        f.line("257 MON POSMM " + QByteArray::number(i));
    QCOMPARE(f.dm.Pending(), 199);
    QCOMPARE(f.recordings(), 0);

    // The 200th row flushes at once, without waiting for the commit time.
    f.line("257 MON POSMM 199");
    QCOMPARE(f.dm.Pending(), 0);
    QTRY_COMPARE(f.recordings(), 200);
    QCOMPARE(batches.last().at(0).toInt(), 1);
    QCOMPARE(saved.last().at(0).toInt(), 200);

    // Fewer rows go after the commit time without a new row.
    f.dm.setCommitTime(200);
    for (int i = 0; i < 199; ++i)
        f.line("257 MON FLOOR " + QByteArray::number(i));
    QCOMPARE(f.dm.Pending(), 199);
    QTRY_COMPARE(f.recordings(), 399);
    QCOMPARE(f.dm.Pending(), 0);
    QCOMPARE(f.dm.SavedTotal(), 399);
    QCOMPARE(batches.last().at(0).toInt(), 2);

    // A commit count of 0 writes every row by itself.
    f.dm.setCommitCount(0);
    f.line("257 MON LOAD 50");
    QCOMPARE(f.dm.Pending(), 0);
    QTRY_COMPARE(f.recordings(), 400);

    f.dm.ResetCounters();
    QCOMPARE(f.dm.SavedTotal(), 0);
    QCOMPARE(f.dm.commitCounter(), 0);
    QCOMPARE(f.dm.CommitCount(), 0);
}

void tst_Tdm::refusedRowIsSkipped()
{
    Fixture f;
    QVERIFY(f.connect());
    f.dm.setCommitCount(3);
    f.line("257 MON POSMM 1");
    // A byte the database's character set does not hold: the database refuses the row.
    f.line("257 MON MSG_CAR \x81");
    f.line("257 MON POSMM 3");
    QTRY_COMPARE(f.dm.unwrittenCount(), 0);
    QCOMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST WHERE REC_ID=1")), 2);
    QCOMPARE(f.recordings(), 2);
    QCOMPARE(f.log.filter(QStringLiteral("SQL-Script Exception :")).size(), 1);
    QVERIFY(f.dm.Connected());
}

// A write slice of 0 hands control back to the event loop after each statement, so new lines
// arrive while a batch is being written.
void tst_Tdm::flushWhileWritingKeepsOrder()
{
    Fixture f;
    QVERIFY(f.connect());
    f.dm.setWriteSliceMs(0); // the event loop gets a turn after every statement
    f.dm.setCommitCount(10);
    for (int i = 0; i < 10; ++i)
        f.line("257 MON POSMM " + QByteArray::number(i));
    // Let the first batch begin, then make the next ones while it runs.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(f.dm.unwrittenCount() > 0);
    for (int i = 10; i < 35; ++i) {
        f.clock.advance(1);
        f.line("257 MON POSMM " + QByteArray::number(i));
    }
    f.dm.TimerCommitTimer();
    QTRY_COMPARE(f.dm.unwrittenCount(), 0);
    const QList<QVariantList> rows =
        f.db.rows(QStringLiteral("SELECT REC_TXT, COUNT(*) FROM RECORDINGLIST GROUP BY REC_TXT"));
    QCOMPARE(rows.size(), 35);
    for (const QVariantList& row : rows)
        QCOMPARE(row.at(1).toInt(), 1);
    QCOMPARE(f.dm.commitCounter(), 4);
}

void tst_Tdm::blockWriting_data()
{
    // One batch, in the order given: "<n>" n position lines, "refused" a line
    // the database refuses, "call" a car call set and answered (two recorded
    // lines and a call row), "delete" the deletion of every row so far,
    // "long" a line whose text fills the column with two-byte characters.
    QTest::addColumn<QByteArrayList>("script");

    // The rows sit around the block boundary: one less than a block, exactly one block, one more.
    // 200 equals the commit count.
    const QByteArray block = QByteArray::number(Tdm::RowsPerBlock);
    QTest::newRow("one row") << QByteArrayList{"1"};
    QTest::newRow("a block less one") << QByteArrayList{QByteArray::number(Tdm::RowsPerBlock - 1)};
    QTest::newRow("a block") << QByteArrayList{block};
    QTest::newRow("a block and one") << QByteArrayList{QByteArray::number(Tdm::RowsPerBlock + 1)};
    QTest::newRow("a full commit batch") << QByteArrayList{"200"};
    QTest::newRow("calls and a deletion in arrival order")
        << QByteArrayList{"20", "call", "3", "delete", "5", "call", block, "call", "call", "1"};
    QTest::newRow("a refused row inside a block") << QByteArrayList{"5", "refused", block};
    QTest::newRow("a refused row ending a block")
        << QByteArrayList{QByteArray::number(Tdm::RowsPerBlock - 1), "refused"};
    QTest::newRow("a full text inside a block") << QByteArrayList{"3", "long", block};
}

void tst_Tdm::blockWriting()
{
    QFETCH(QByteArrayList, script);

    Fixture f;
    QVERIFY(f.connect());
    f.dm.setCommitCount(200);
    QStringList expected; // REC_TXT of every row that stays, in the order written
    int calls = 0;
    int refused = 0;
    int sequence = 0;
    // Every step goes into the same batch, which is written only by the TimerCommitTimer after the
    // loop.
    for (const QByteArray& step : script) {
        if (step == "refused") {
            // A byte the database's character set does not hold.
            f.line("257 MON MSG_CAR \x81");
            ++refused;
        } else if (step == "call") {
            f.line("257 MON CALLI 4 A ON");
            f.clock.advance(3000);
            f.line("257 MON CALLI 4 A OFF");
            expected << QStringLiteral("MON CALLI 4 A ON") << QStringLiteral("MON CALLI 4 A OFF");
            ++calls;
        } else if (step == "delete") {
            // Deleting up to tomorrow removes every row so far, including those still waiting in
            // this batch, so expected starts over. The deletion takes effect in arrival order.
            f.dm.DeleteOlder(f.clock.now().date().addDays(1));
            expected.clear();
        } else if (step == "long") {
            // 300 bytes are cut to 238 characters behind the 12 of "MON MSG_CAR ", filling the
            // 250-character column.
            f.line("257 MON MSG_CAR " + QByteArray(300, '\xE4'));
            expected << QStringLiteral("MON MSG_CAR ") + QString(238, QChar(0xE4));
        } else {
            for (int i = step.toInt(); i > 0; --i, ++sequence) {
                f.line("257 MON POSMM " + QByteArray::number(sequence));
                expected << QStringLiteral("MON POSMM %1").arg(sequence);
            }
        }
    }
    f.dm.TimerCommitTimer();
    QTRY_COMPARE(f.dm.unwrittenCount(), 0);

    // The whole script must arrive as one committed batch, whatever blocks it was split into.
    QCOMPARE(f.dm.commitCounter(), 1);
    // A table read without an order gives its rows in the order they were stored.
    QStringList written;
    for (const QVariantList& row : f.db.rows(QStringLiteral("SELECT REC_TXT FROM RECORDINGLIST")))
        written << row.at(0).toString();
    QCOMPARE(written, expected);
    QCOMPARE(f.calls(), calls);
    QCOMPARE(f.log.filter(QStringLiteral("SQL-Script Exception :")).size(), refused);
    QVERIFY(f.dm.Connected());
}

void tst_Tdm::outageBetweenBlocks()
{
    Fixture f;
    QVERIFY(f.connect());
    f.dm.setWriteSliceMs(0); // the event loop gets a turn after every statement
    f.dm.setCommitCount(200);
    // Two rows past three blocks make the batch span four blocks.
    const int count = 3 * Tdm::RowsPerBlock + 2;
    for (int i = 0; i < count; ++i)
        f.line("257 MON POSMM " + QByteArray::number(i));
    f.dm.TimerCommitTimer();
    // The batch's first blocks are written, not committed, when the database goes.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The event-loop turns let some blocks be written, but until the commit every row still counts
    // as unwritten.
    QCOMPARE(f.dm.unwrittenCount(), count);
    QVERIFY(f.db.shutDown());
    QTRY_VERIFY(!f.dm.Connected());
    QVERIFY(f.db.bringOnline());
    QTRY_VERIFY_WITH_TIMEOUT(f.dm.Connected(), 30000);
    QTRY_COMPARE(f.dm.unwrittenCount(), 0);

    QStringList expected;
    for (int i = 0; i < count; ++i)
        expected << QStringLiteral("MON POSMM %1").arg(i);
    QStringList written;
    for (const QVariantList& row : f.db.rows(QStringLiteral("SELECT REC_TXT FROM RECORDINGLIST")))
        written << row.at(0).toString();
    QCOMPARE(written, expected);
    // After the reconnect, the whole batch is written again in order, and only the successful
    // commit counts.
    QCOMPARE(f.dm.commitCounter(), 1);
}

void tst_Tdm::runOutage(Fixture& f, const std::function<bool()>& breakIt, const std::function<bool()>& mendIt)
{
    // The first five rows reach the count of 5 and are written while the database is up.
    f.dm.setCommitCount(5);
    for (int i = 0; i < 5; ++i)
        f.line("257 MON POSMM " + QByteArray::number(i));
    QTRY_COMPARE(f.dm.unwrittenCount(), 0);
    QCOMPARE(f.recordings(), 5);

    QVERIFY(breakIt());
    // Rows and a call arrive while the database is gone; the writer finds out
    // with its next batch.
    f.line("257 MON CALLI 3 A ON");
    f.clock.advance(3000);
    f.line("257 MON CALLI 3 A OFF");
    for (int i = 5; i < 8; ++i)
        f.line("257 MON POSMM " + QByteArray::number(i));
    f.dm.TimerCommitTimer();
    QTRY_VERIFY(!f.dm.Connected());

    QVERIFY(mendIt());
    QTRY_VERIFY_WITH_TIMEOUT(f.dm.Connected(), 30000);
    QTRY_COMPARE(f.dm.unwrittenCount(), 0);
    const QList<QVariantList> rows =
        f.db.rows(QStringLiteral("SELECT REC_TXT, COUNT(*) FROM RECORDINGLIST GROUP BY REC_TXT"));
    // 10 distinct texts, 8 POSMM and 2 CALLI, must each be stored once after the reconnect. Each
    // of the two log messages must appear exactly once.
    QCOMPARE(rows.size(), 10);
    for (const QVariantList& row : rows)
        QCOMPARE(row.at(1).toInt(), 1);
    QCOMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM CALLLIST WHERE LLI=257 AND CALL_TIME=3")), 1);
    QCOMPARE(f.log.filter(QStringLiteral("Database connection lost")).size(), 1);
    QCOMPARE(f.log.filter(QStringLiteral("Database connection restored")).size(), 1);
}

void tst_Tdm::outageEmbedded()
{
    Fixture f;
    QVERIFY(f.connect());
    runOutage(
        f, [&] { return f.db.shutDown(); }, [&] { return f.db.bringOnline(); });
}

void tst_Tdm::outageOnServer()
{
    if (!serverAvailable())
        QSKIP("no Firebird server on localhost with a readable SYSDBA password");
    Fixture f(true);
    QVERIFY(f.connect());
    runOutage(
        f, [&] { return f.db.shutDown(); }, [&] { return f.db.bringOnline(); });
}

void tst_Tdm::firebirdServerRestart()
{
    // Stops the machine's Firebird server: run alone (its own CTest entry).
    if (qgetenv("ZARN_TEST_RESTART_FIREBIRD") != "1")
        QSKIP("set ZARN_TEST_RESTART_FIREBIRD=1 to stop and restart the Firebird server");
    if (!serverAvailable())
        QSKIP("no Firebird server on localhost with a readable SYSDBA password");
    // The script's stop and start run through bash, with up to 120 s each.
    const QString script = QStringLiteral(ZARN_SOURCE_DIR "/scripts/firebird-server.sh");
    const auto run = [&](const QString& command) {
        QProcess process;
        process.start(QStringLiteral("bash"), {script, command});
        return process.waitForFinished(120000) && process.exitCode() == 0;
    };
    Fixture f(true);
    QVERIFY(f.connect());
    // started tracks whether the server should be running. If stop fails, or the server still
    // listens afterwards, the break step returns false and keeps started true. If start fails, the
    // end tries once more, so the machine's server is not left stopped.
    bool started = true;
    runOutage(
        f,
        [&] {
            started = false;
            if (!run(QStringLiteral("stop")) || serverListening()) {
                started = true;
                return false;
            }
            return true;
        },
        [&] { return started = run(QStringLiteral("start")); });
    if (!started)
        run(QStringLiteral("start"));
}

void tst_Tdm::serverAndBusRows()
{
    Fixture f;
    // The server wrote its row already for another port; ours is added once.
    QVERIFY(f.db.exec(QStringLiteral("INSERT INTO SERVERS (PORT, NAME) VALUES (?, ?)"), {TestPort + 1, QString()}));
    QVERIFY(f.connect());
    // The BUS row keeps CREATED from the first connect, while REC_STARTED takes the time of the
    // second one, 60 s later.
    const QDateTime first = f.clock.time;
    f.dm.Disconnect();
    f.clock.advance(60000);
    QVERIFY(f.connect());

    QCOMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM SERVERS WHERE PORT=?"), {TestPort}), 1);
    QCOMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM SERVERS")), 2);
    const QList<QVariantList> bus =
        f.db.rows(QStringLiteral("SELECT BUSID, CREATED, REC_STARTED FROM BUS WHERE PORT=?"), {TestPort});
    QCOMPARE(bus.size(), 1);
    QCOMPARE(bus.first().at(0).toInt(), 0);
    QCOMPARE(bus.first().at(1).toDateTime(), first);
    QCOMPARE(bus.first().at(2).toDateTime(), f.clock.time);
}

void tst_Tdm::modemConnectSwitchesBus()
{
    Fixture f;
    QVERIFY(f.connect());
    QSignalSpy campus(&f.dm, &Tdm::campusRequested);
    f.dm.setCommitCount(1);
    // A MODEM CONNECT line sets the bus id and asks for the campus. The next rows carry BUSID
    // 12345, and a BUS row for it appears.
    f.line("MODEM CONNECT 12345");
    QCOMPARE(f.dm.BusId(), 12345);
    QCOMPARE(campus.size(), 1);
    f.line("257 MON POSMM 5");
    QTRY_COMPARE(f.dm.unwrittenCount(), 0);
    QCOMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM BUS WHERE PORT=? AND BUSID=12345"), {TestPort}), 1);
    QCOMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST WHERE BUSID=12345")), 1);

    // An id that does not read sets the bus back to 0 but still asks for the campus. An id with a
    // space is ignored. MODEM lines are never recorded, so only one row exists.
    f.line("MODEM CONNECT 12x");
    QCOMPARE(f.dm.BusId(), 0);
    QCOMPARE(campus.size(), 2);
    f.line("MODEM CONNECT 1 2");
    QCOMPARE(campus.size(), 2);
    QCOMPARE(f.recordings(), 1);
}

void tst_Tdm::deleteOlder()
{
    Fixture f;
    QVERIFY(f.connect());
    f.dm.setCommitCount(200);
    // One row stands at the last millisecond before the cutoff day and one at its midnight. A
    // third row, for another port, is written directly.
    const QDateTime day1 = QDateTime(QDate(2024, 2, 27), QTime(23, 59, 59, 999));
    const QDateTime day2 = QDateTime(QDate(2024, 2, 28), QTime(0, 0));
    for (const QDateTime& time : {day1, day2}) {
        f.clock.time = time;
        f.line("257 MON POSMM 1");
    }
    f.dm.TimerCommitTimer();
    QTRY_COMPARE(f.dm.unwrittenCount(), 0);
    QVERIFY(f.db.exec(QStringLiteral("INSERT INTO RECORDINGLIST (PORT,BUSID,LLI,REC_TS,REC_ID,REC_TXT) "
                                     "VALUES (?,0,257,?,1,'other port')"),
                      {TestPort + 1, day1}));

    // The cutoff deletes only this port's rows from before that day. The day's midnight row and
    // the other port's row stay. The deletion does not count as a pending row, but it goes out
    // with the next batch.
    f.dm.DeleteOlder(QDate(2024, 2, 28));
    QCOMPARE(f.dm.Pending(), 0);
    f.dm.TimerCommitTimer();
    QTRY_COMPARE(f.dm.unwrittenCount(), 0);
    const QList<QVariantList> rows = f.db.rows(QStringLiteral("SELECT PORT, REC_TS FROM RECORDINGLIST ORDER BY PORT"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).at(1).toDateTime(), day2);
    QCOMPARE(rows.at(1).at(0).toInt(), TestPort + 1);
}

void tst_Tdm::disconnectWritesPending()
{
    Fixture f;
    QVERIFY(f.connect());
    f.dm.setCommitCount(200);
    for (int i = 0; i < 3; ++i)
        f.line("257 MON POSMM " + QByteArray::number(i));
    // An old cutoff deletes nothing here. Right after it, the table is still empty, so the
    // deletion did not write the three pending rows.
    f.dm.DeleteOlder(QDate(2000, 1, 1));
    QCOMPARE(f.recordings(), 0);
    // Disconnect writes the pending rows before closing, leaving nothing unwritten.
    f.dm.Disconnect();
    QVERIFY(!f.dm.Connected());
    QCOMPARE(f.dm.unwrittenCount(), 0);
    QCOMPARE(f.recordings(), 3);
}

void tst_Tdm::connectRetriesUntilTheDatabaseIsThere()
{
    TestDatabase db;
    FakeClock clock;
    Tdm dm(&clock);
    dm.setReconnectInterval(100);
    const QString later = db.folder() + QStringLiteral("/later.fdb");
    QString error;
    // The file does not exist yet, so Connect fails with an error. The writer then keeps retrying
    // every 100 ms on its own.
    QVERIFY(!dm.Connect(later, QStringLiteral("SYSDBA"), QString(), TestPort, 0, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!dm.Connected());
    // Once the file is copied into place, a retry connects and leaves exactly one BUS row in it.
    QVERIFY(QFile::copy(db.path(), later));
    QTRY_VERIFY(dm.Connected());
    QCOMPARE(TestDatabase::rowsAt(later, QString(), QStringLiteral("SELECT COUNT(*) FROM BUS")).first().first().toInt(),
             1);
    dm.Disconnect();
}

QTEST_GUILESS_MAIN(tst_Tdm)
#include "tst_Tdm.moc"
