// The recorder without its window: a scripted server on loopback, a real
// embedded database and a clock the test sets.

#include <QSignalSpy>
#include <QtTest>

#include "recorder/RecorderClock.h"
#include "recorder/RecorderShell.h"
#include "recorder/RecorderTools.h"
#include "recorder/Tdm.h"
#include "recorder/tests/RecorderTestSupport.h"
#include "shared/IniFile.h"

using namespace recorder;

using namespace RecorderTest;

// Each test builds a Fixture: a temporary app-data folder, a fresh database, a LineServer on
// loopback and a FakeClock. The shell is created only when the fixture's start() is called.
class tst_RecorderShell : public QObject
{
    Q_OBJECT

private:
    // The constructor writes the settings before any shell exists, because the shell reads them in
    // FormCreate. COMMIT_COUNT 1 makes each line commit on its own unless a test sets a larger
    // count.
    struct Fixture
    {
        QTemporaryDir appData;
        TestDatabase db;
        LineServer server;
        FakeClock clock;
        std::unique_ptr<RecorderShell> shell;
        QStringList memo;

        Fixture()
        {
            server.listen();
            // COMMON_APPDATA is set for the whole process. folder() and every later shell find the
            // settings beneath it, and each new Fixture points it at its own temporary folder.
            qputenv("COMMON_APPDATA", appData.path().toLocal8Bit());
            IniFile ini(iniPath());
            ini.writeString(QStringLiteral("DEFAULT"), QStringLiteral("DB"), db.path());
            ini.writeInteger(QStringLiteral("DEFAULT"), QStringLiteral("COMMIT_COUNT"), 1);
            ini.writeString(QStringLiteral("RECORDING"), QStringLiteral("SERVER"), QStringLiteral("127.0.0.1"));
            ini.writeString(QStringLiteral("RECORDING"), QStringLiteral("PORT"), QString::number(server.port()));
            ini.save();
        }
        QString folder() const { return appData.path() + QStringLiteral("/Brightmoor/Zarn-Server/"); }
        QString iniPath() const { return folder() + QStringLiteral("ZarnRecorder.ini"); }
        IniFile ini() const { return IniFile(iniPath()); }
        // Each call opens the file, writes one key and saves. A running shell sees the change only
        // after ReadIniOptions or a new start().
        void setIni(const QString& section, const QString& key, const QString& value)
        {
            IniFile file(iniPath());
            file.writeString(section, key, value);
            file.save();
        }
        // A log that cannot be opened reads as empty text.
        QString logText() const
        {
            QFile file(folder() + QStringLiteral("ZarnRecorder.log"));
            file.open(QIODevice::ReadOnly);
            return QString::fromLatin1(file.readAll());
        }
        // The short retry, process and reconnect intervals keep the tests quick. The three
        // hour-long intervals keep those timers from firing, so the tests call the tick methods
        // themselves. A second start() replaces the old shell.
        void start()
        {
            shell = std::make_unique<RecorderShell>(&clock);
            RecorderShell::Timings timings;
            timings.retryMs = 100;
            timings.processMs = 20;
            timings.refreshMs = 3600000; // the test calls the timers' work itself
            timings.deleteFirstMs = 3600000;
            timings.exchangeMs = 3600000;
            timings.dbReconnectMs = 100;
            shell->setTimings(timings);
            // The shell is the context object, so the connection ends when the shell is destroyed.
            QObject::connect(shell.get(), &RecorderShell::memoLine, shell.get(),
                             [this](const QString& line) { memo.append(line); });
            shell->FormCreate();
        }
        // Starts and answers the campus request.
        void startSubscribed()
        {
            // The recorder first asks for the campus. The lines are cleared so that later
            // comparisons see only what follows. $0A01 MON START is the last subscription of the
            // demo campus (see startOrder), so waiting for it means all of them were sent.
            start();
            QTRY_VERIFY(server.lines.contains("CAMPUS GETXML"));
            server.lines.clear();
            sendCampus(server, demoCampus());
            QTRY_VERIFY(server.lines.contains("$0A01 MON START"));
        }
        int recordings() const { return db.count(QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST")); }
    };

private slots:
    void startOrder_data();
    void startOrder();
    void modemWaitsForConnect();
    void linesRecordedWithArrivalStamp();
    void steadyTrafficIsWorkedOff();
    void refreshAtFullHour();
    void deleteOldRecordings();
    void exchange_data();
    void exchange();
    void exchangeRefusedWhileInUse();
    void exchangeNeverOverwritesArchive();
    void exchangeWithoutTemplateKeepsDatabase();
    void reconnectAfterServerDrops();
    void linesKeptDuringDatabaseOutage();
    void fullQueueDropsAndCounts();
    void systemClockStamp();
    void recordingStartsWhenDatabaseAppears_data();
    void recordingStartsWhenDatabaseAppears();
    void closeWritesPending();
    void closeWithDatabaseDownFails();
    void saveOptions();
    void settingsFileIsPrivate();
    void testRecs();
};

void tst_RecorderShell::startOrder_data()
{
    QTest::addColumn<QString>("excluded");
    QTest::addColumn<QList<QByteArray>>("subscriptions");

    // These are the subscriptions in campus order: the group, its two lifts, the single lift and
    // $0A01. The escalator gets none.
    const QList<QByteArray> all{"$0110 MON GROUP START", "$0101 MON START", "$0102 MON START", "$0201 MON START",
                                "$0A01 MON START"};
    // Exclusions are compared as four hex digits. Case and blanks do not matter, and $A01 matches
    // nothing because it has only three digits.
    QTest::newRow("nothing excluded") << QString() << all;
    QTest::newRow("exclusion as four digits") << QStringLiteral("$0A01") << all.mid(0, 4);
    QTest::newRow("exclusion in lower case, with blanks")
        << QStringLiteral("$0a01, $0102") << QList<QByteArray>{all[0], all[1], all[3]};
    QTest::newRow("three digits do not match") << QStringLiteral("$A01") << all;
    QTest::newRow("group excluded") << QStringLiteral("$0110") << all.mid(1);
}

// START_RECV_BRIEF must come before the subscriptions. The test waits for the expected count first
// and then compares the order. LiftList holds the first five characters of each subscription line,
// and every id must have its own Start Recording log entry.
void tst_RecorderShell::startOrder()
{
    QFETCH(QString, excluded);
    QFETCH(QList<QByteArray>, subscriptions);

    Fixture f;
    f.setIni(QStringLiteral("RECORDING"), QStringLiteral("ExcludeRecAndStat"), excluded);
    f.start();
    QTRY_COMPARE(f.server.lines, QList<QByteArray>{"CAMPUS GETXML"});
    f.server.lines.clear();
    sendCampus(f.server, demoCampus());
    QList<QByteArray> expected{"CAMPUS START_RECV_BRIEF"};
    expected += subscriptions;
    QTRY_COMPARE(f.server.lines.size(), expected.size());
    QCOMPARE(f.server.lines, expected);

    QStringList ids;
    for (const QByteArray& line : subscriptions)
        ids.append(QString::fromLatin1(line.left(5)));
    QCOMPARE(f.shell->LiftList(), ids);
    for (const QString& id : ids)
        QVERIFY(f.logText().contains(QStringLiteral("Start Recording ") + id));
}

// With MODEM=1 the recorder connects but asks for nothing until MODEM CONNECT arrives. Lines
// received before that are still recorded. The number after CONNECT becomes the bus id, 77 here,
// which also lands in the BUS table.
void tst_RecorderShell::modemWaitsForConnect()
{
    Fixture f;
    f.setIni(QStringLiteral("RECORDING"), QStringLiteral("MODEM"), QStringLiteral("1"));
    f.start();
    QTRY_VERIFY(f.logText().contains(QStringLiteral("TCP/IP Connection ok, waiting for Modem-Connect...")));
    QTRY_VERIFY(f.server.hasClient());
    // A line goes all the way into the database, and still nothing was asked.
    f.server.sendLine("257 MON POSMM 10");
    QTRY_COMPARE(f.recordings(), 1);
    QCOMPARE(f.server.lines, QList<QByteArray>{});

    f.server.sendLine("MODEM CONNECT 77");
    QTRY_COMPARE(f.server.lines, QList<QByteArray>{"CAMPUS GETXML"});
    QCOMPARE(f.shell->dm()->BusId(), 77);
    sendCampus(f.server, demoCampus());
    QTRY_VERIFY(f.server.lines.contains("$0A01 MON START"));
    QCOMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM BUS WHERE BUSID=77")), 1);
}

// COMMIT_COUNT 3 keeps all three lines in one batch. The stamp is the arrival time, not the commit
// time.
void tst_RecorderShell::linesRecordedWithArrivalStamp()
{
    Fixture f;
    f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("COMMIT_COUNT"), QStringLiteral("3"));
    f.startSubscribed();
    const QDateTime first = f.clock.time;
    f.server.sendLine("257 MON POSMM 1234");
    // The first line must have arrived, whether saved or still queued, before the clock moves.
    // That way it keeps the earlier stamp.
    QTRY_COMPARE(f.shell->dm()->SavedTotal() + f.shell->receiveQueueSize(), 1);
    f.clock.advance(1500);
    // An apostrophe and a semicolon are text like any other; the batch goes on.
    f.server.sendLine("CAMPUS DEBUGMSG 257 it's;done");
    // Both campus lines arrive 1.5 s after the first and carry the later stamp. In the rows below
    // they are ordered by code: BRIEF is 101 and DEBUGMSG is 103, and LLI 257 is taken from inside
    // each line. The MON line is stored as REC_ID 1 without its leading 257.
    f.server.sendLine("CAMPUS BRIEF 000000000002 257 0 3 1");
    QTRY_COMPARE(f.recordings(), 3);
    const QList<QVariantList> rows =
        f.db.rows(QStringLiteral("SELECT LLI, REC_TS, REC_ID, REC_TXT FROM RECORDINGLIST ORDER BY REC_ID"));
    QCOMPARE(rows.at(0), (QVariantList{257, first, 1, QStringLiteral("MON POSMM 1234")}));
    QCOMPARE(rows.at(1), (QVariantList{257, f.clock.time, 101, QStringLiteral("CAMPUS BRIEF 000000000002 257 0 3 1")}));
    QCOMPARE(rows.at(2), (QVariantList{257, f.clock.time, 103, QStringLiteral("CAMPUS DEBUGMSG 257 it's;done")}));
    // The received line reaches the log page raw, behind its stamp.
    QVERIFY(f.memo.contains(TimestampText(first) + QStringLiteral(" 257 MON POSMM 1234")));
}

void tst_RecorderShell::steadyTrafficIsWorkedOff()
{
    // Lines keep coming faster than the process interval: the queue must
    // still be worked off while they come, not only once they stop.
    Fixture f;
    // A 300 ms process interval against a line every 20 ms means 400 lines take about 8 s. At
    // least one line must be saved while sent is still below 400.
    f.startSubscribed();
    RecorderShell::Timings timings;
    timings.processMs = 300;
    timings.refreshMs = timings.deleteFirstMs = timings.exchangeMs = 3600000;
    f.shell->setTimings(timings);
    int sent = 0;
    QTimer sender;
    sender.setInterval(20);
    QObject::connect(&sender, &QTimer::timeout, &sender, [&] {
        if (sent < 400)
            f.server.sendLine("257 MON POSMM " + QByteArray::number(sent++));
    });
    sender.start();
    QTRY_VERIFY_WITH_TIMEOUT(f.shell->dm()->SavedTotal() > 0, 20000);
    QVERIFY2(sent < 400, "nothing was worked off before the traffic ended");
}

// A refresh needs both conditions: a time within the full hour and at least 600 s of ticks since
// the last refresh or the start. 11:00:10 has only 310 s, so no refresh. 11:05:10 has 610 s but is
// not the full hour, so none. 12:00:30 refreshes. 12:00:50 comes just 20 s later, so none. Each
// call sends a marker line. Once all four markers are recorded, any refresh sent before them has
// arrived too.
void tst_RecorderShell::refreshAtFullHour()
{
    Fixture f;
    f.clock.time = QDateTime(QDate(2024, 3, 2), QTime(10, 55));
    f.startSubscribed();
    f.server.lines.clear();
    const auto refreshAt = [&](const QTime& time, qint64 ticksLater) {
        f.clock.time.setTime(time);
        f.clock.tick += ticksLater;
        f.shell->RefreshRecording();
        f.server.sendLine("257 MON POSMM 1"); // a marker that shows what was sent before it arrived
    };
    refreshAt(QTime(11, 0, 10), 310000); // full hour, but not 600 s since the start
    refreshAt(QTime(11, 5, 10), 300000); // 600 s, but not the full hour
    refreshAt(QTime(12, 0, 30), 3320000);
    refreshAt(QTime(12, 0, 50), 20000); // just refreshed
    QTRY_COMPARE(f.recordings(), 4);
    const QList<QByteArray> refresh{"$0110 MON GROUP REFRESH", "$0101 MON REFRESH", "$0102 MON REFRESH",
                                    "$0201 MON REFRESH", "$0A01 MON REFRESH"};
    QCOMPARE(f.server.lines, refresh);

    // A tick count that went back counts from 0.
    f.server.lines.clear();
    // The last refresh was at tick 4950000. A tick of 700000 lies behind it, so it counts from 0
    // and gives 700 s, which is at least 600. The refresh at 13:00:10 is therefore sent.
    f.clock.tick = 700000;
    refreshAt(QTime(13, 0, 10), 0);
    QTRY_COMPARE(f.server.lines, refresh);
    // Refresh lines appear on the log page, never in the log file.
    QVERIFY(f.memo.filter(QStringLiteral("Refresh Recording $0A01")).size() == 2);
    QVERIFY(!f.logText().contains(QStringLiteral("Refresh Recording")));
}

void tst_RecorderShell::deleteOldRecordings()
{
    Fixture f;
    // The rows of 1 and 8 March are inserted before start, with the server's port, so the recorder
    // finds them as old recordings.
    f.clock.time = QDateTime(QDate(2024, 3, 10), QTime(9, 0));
    const auto addRow = [&](const QDate& day) {
        QVERIFY(f.db.exec(QStringLiteral("INSERT INTO RECORDINGLIST (PORT,BUSID,LLI,REC_TS,REC_ID,REC_TXT) "
                                         "VALUES (?,0,257,?,1,'old')"),
                          {f.server.port(), QDateTime(day, QTime(12, 0))}));
    };
    addRow(QDate(2024, 3, 1));
    addRow(QDate(2024, 3, 8));
    f.start();
    QTRY_VERIFY(f.shell->dm()->Connected());

    // Without DELETEAFTER_DAYS nothing is deleted, though the page shows 15.
    QCOMPARE(f.shell->options().deleteAfter, QStringLiteral("15"));
    f.shell->DeleteTimerTick();
    QCOMPARE(f.ini().readString(QStringLiteral("DEFAULT"), QStringLiteral("LASTDELETECHECK")),
             ShortDateText(QDate(2024, 3, 10)));
    // The commit timer is fired directly, so whatever the tick queued gets written.
    f.shell->dm()->TimerCommitTimer();
    QCOMPARE(f.recordings(), 2);

    // With days set the check runs once a day.
    f.setIni(QStringLiteral("RECORDING"), QStringLiteral("DELETEAFTER_DAYS"), QStringLiteral("5"));
    // The same day is already recorded as checked, so this tick deletes nothing even with 5 days
    // set.
    f.shell->ReadIniOptions();
    f.shell->DeleteTimerTick();
    f.shell->dm()->TimerCommitTimer();
    QTRY_COMPARE(f.shell->dm()->unwrittenCount(), 0);
    QCOMPARE(f.recordings(), 2);
    // A day later, on 11 March, 5 days gives a cutoff of 6 March. The 1 March row goes and the 8
    // March row stays.
    f.clock.advance(24 * 3600 * 1000);
    f.shell->DeleteTimerTick();
    f.shell->dm()->TimerCommitTimer();
    QTRY_COMPARE(f.recordings(), 1);
    QVERIFY(f.logText().contains(QStringLiteral("delete recording which is older than ") +
                                 ShortDateText(QDate(2024, 3, 6))));

    // "Delete older Recording now ..." takes the days from the page.
    f.shell->DeleteOlderNow(QStringLiteral("1"));
    // One day from the page gives a cutoff of 10 March, which removes the 8 March row.
    QCOMPARE(f.shell->deleteAfterDays(), 1);
    f.shell->dm()->TimerCommitTimer();
    QTRY_COMPARE(f.recordings(), 0);
}

// At 00:05 the day that just ended, 1 March, names the archive. At 23:55 the current day, 2 March,
// does.
void tst_RecorderShell::exchange_data()
{
    QTest::addColumn<QString>("changeTime");
    QTest::addColumn<QString>("archive");
    QTest::newRow("after midnight: named after yesterday") << "00:05"
                                                           << "2024_03_01.fdb";
    QTest::newRow("before midnight: named after today") << "23:55"
                                                        << "2024_03_02.fdb";
}

// The clock starts one minute before the change time. The first tick does nothing. The second
// renames the database to the archive, copies the template in its place and reconnects. The old
// row stays in the archive, and new lines go to the fresh file.
void tst_RecorderShell::exchange()
{
    QFETCH(QString, changeTime);
    QFETCH(QString, archive);

    Fixture f;
    const QString templateFile = f.db.folder() + QStringLiteral("/template.fdb");
    QVERIFY(QFile::copy(QStringLiteral(ZARN_TEST_ELE_FDB), templateFile));
    f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("DBCHANGE"), QStringLiteral("1"));
    f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("DBCHANGE_TIME"), changeTime);
    f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("DBCHANGE_NEW_DB"), templateFile);
    f.clock.time = QDateTime(QDate(2024, 3, 2), QTime::fromString(changeTime, QStringLiteral("hh:mm")).addSecs(-60));
    f.startSubscribed();
    f.server.sendLine("257 MON POSMM 1");
    QTRY_COMPARE(f.recordings(), 1);

    f.shell->ExchangeTimerTick(); // not yet the time
    f.clock.advance(60000);
    f.shell->ExchangeTimerTick();
    const QString archivePath = f.db.folder() + QLatin1Char('/') + archive;
    QVERIFY(QFile::exists(archivePath));
    QVERIFY(
        f.logText().contains(QStringLiteral("sucess rename ") + f.db.path() + QStringLiteral(" to ") + archivePath));
    QVERIFY(f.logText().contains(QStringLiteral("sucess copy ") + templateFile + QStringLiteral(" to ") + f.db.path()));
    QVERIFY(f.shell->dm()->Connected());
    QCOMPARE(TestDatabase::rowsAt(archivePath, QString(), QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST"))
                 .first()
                 .first()
                 .toInt(),
             1);
    QCOMPARE(f.recordings(), 0);
    f.server.sendLine("257 MON POSMM 2");
    QTRY_COMPARE(f.recordings(), 1);

    // A restart within the same minute finds the exchange done.
    QVERIFY(f.shell->FormClose());
    // The client is dropped so that the new shell's connection is the only one. Ticking again in
    // the same minute must neither rename a second time nor touch either file.
    f.server.dropClient();
    f.start();
    QTRY_VERIFY(f.shell->dm()->Connected());
    f.shell->ExchangeTimerTick();
    QCOMPARE(f.logText().count(QStringLiteral("sucess rename")), 1);
    QCOMPARE(f.recordings(), 1);
    QCOMPARE(TestDatabase::rowsAt(archivePath, QString(), QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST"))
                 .first()
                 .first()
                 .toInt(),
             1);
}

void tst_RecorderShell::exchangeRefusedWhileInUse()
{
    Fixture f;
    const QString templateFile = f.db.folder() + QStringLiteral("/template.fdb");
    QVERIFY(QFile::copy(QStringLiteral(ZARN_TEST_ELE_FDB), templateFile));
    f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("DBCHANGE"), QStringLiteral("1"));
    f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("DBCHANGE_TIME"), QStringLiteral("10:00"));
    f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("DBCHANGE_NEW_DB"), templateFile);
    f.start();
    QTRY_VERIFY(f.shell->dm()->Connected());
    // The FakeClock starts at 10:00 on 2 March, the configured change time, so every tick below
    // falls due.
    const QString archivePath = f.db.folder() + QStringLiteral("/2024_03_02.fdb");

    // Another program attached to the database.
    {
        // While another connection is attached, two ticks leave the file alone and log the refusal
        // only once.
        QVERIFY(FirebirdDatabase::open(QStringLiteral("other"), f.db.path(), QStringLiteral("SYSDBA"), QString()));
        f.shell->ExchangeTimerTick();
        f.shell->ExchangeTimerTick();
        QVERIFY(!QFile::exists(archivePath));
        QCOMPARE(f.logText().count(QStringLiteral("Database exchange not done: 1 other connection(s)")), 1);
        QVERIFY(f.shell->dm()->Connected());
        FirebirdDatabase::close(QStringLiteral("other"));
    }

    // Another process holding the file open without the database engine.
    QProcess holder;
    // The file name is passed as $0. The shell keeps it open on descriptor 3 and prints ready once
    // it holds it. The 1 s clock steps stay within the 10:00 minute.
    holder.start(QStringLiteral("bash"),
                 {QStringLiteral("-c"), QStringLiteral("exec 3<\"$0\"; echo ready; exec sleep 60"), f.db.path()});
    QVERIFY(holder.waitForReadyRead(10000));
    f.clock.advance(1000);
    f.shell->ExchangeTimerTick();
    QVERIFY(!QFile::exists(archivePath));
    QVERIFY(f.logText().contains(QStringLiteral("the database file is open in process ")));
    QVERIFY(f.shell->dm()->Connected());
    holder.kill();
    holder.waitForFinished();

    f.clock.advance(1000);
    f.shell->ExchangeTimerTick();
    QVERIFY(QFile::exists(archivePath));
    QVERIFY(f.shell->dm()->Connected());
}

// The archive name is already taken by a file with known bytes. The rename fails, the copy is
// never tried and those bytes survive. Recording goes on in the old file, and today is still
// stored as LASTDBCHANGE.
void tst_RecorderShell::exchangeNeverOverwritesArchive()
{
    Fixture f;
    const QString templateFile = f.db.folder() + QStringLiteral("/template.fdb");
    QVERIFY(QFile::copy(QStringLiteral(ZARN_TEST_ELE_FDB), templateFile));
    const QString archivePath = f.db.folder() + QStringLiteral("/2024_03_02.fdb");
    {
        QFile archive(archivePath);
        QVERIFY(archive.open(QIODevice::WriteOnly));
        archive.write("yesterday's archive");
    }
    f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("DBCHANGE"), QStringLiteral("1"));
    f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("DBCHANGE_TIME"), QStringLiteral("10:00"));
    f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("DBCHANGE_NEW_DB"), templateFile);
    f.startSubscribed();
    f.server.sendLine("257 MON POSMM 1");
    QTRY_COMPARE(f.recordings(), 1);

    f.shell->ExchangeTimerTick();
    QVERIFY(f.logText().contains(QStringLiteral("failed rename ") + f.db.path()));
    QVERIFY(!f.logText().contains(QStringLiteral("copy ")));
    QFile archive(archivePath);
    QVERIFY(archive.open(QIODevice::ReadOnly));
    QCOMPARE(archive.readAll(), QByteArray("yesterday's archive"));
    QVERIFY(f.shell->dm()->Connected());
    QCOMPARE(f.recordings(), 1);
    QCOMPARE(f.ini().readString(QStringLiteral("DEFAULT"), QStringLiteral("LASTDBCHANGE")),
             ShortDateText(QDate(2024, 3, 2)));
}

// The template path names no file, so the copy fails. The current database stays at its path,
// connected and with its row.
void tst_RecorderShell::exchangeWithoutTemplateKeepsDatabase()
{
    Fixture f;
    f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("DBCHANGE"), QStringLiteral("1"));
    f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("DBCHANGE_TIME"), QStringLiteral("10:00"));
    f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("DBCHANGE_NEW_DB"), f.db.folder() + QStringLiteral("/none.fdb"));
    f.startSubscribed();
    f.server.sendLine("257 MON POSMM 1");
    QTRY_COMPARE(f.recordings(), 1);
    f.shell->ExchangeTimerTick();
    QVERIFY(f.logText().contains(QStringLiteral("failed copy ")));
    QVERIFY(QFile::exists(f.db.path()));
    QVERIFY(f.shell->dm()->Connected());
    QCOMPARE(f.recordings(), 1);
}

// After a dropped link the shell logs the stop and reconnects. The second connection asks for the
// campus again. isRecording stays true and recordingChanged is not emitted.
void tst_RecorderShell::reconnectAfterServerDrops()
{
    Fixture f;
    f.startSubscribed();
    QSignalSpy recording(f.shell.get(), &RecorderShell::recordingChanged);
    f.server.lines.clear();
    f.server.dropClient();
    QTRY_VERIFY(f.logText().contains(QStringLiteral("TCP/IP Disconnect")));
    QVERIFY(f.logText().contains(QStringLiteral("Stop Recording")));
    QTRY_COMPARE(f.server.connections, 2);
    QTRY_COMPARE(f.server.lines, QList<QByteArray>{"CAMPUS GETXML"});
    sendCampus(f.server, demoCampus());
    QTRY_VERIFY(f.server.lines.contains("$0A01 MON START"));
    QVERIFY(f.shell->isRecording());
    QCOMPARE(recording.size(), 0);

    // "Stop" closes the link and no retry opens it again.
    f.shell->Stop();
    // After Stop the link stays closed even though the 100 ms retry is active.
    QVERIFY(!f.shell->isRecording());
    QTRY_VERIFY(!f.server.hasClient());
    QVERIFY(!f.shell->isSocketConnected());
}

// During the outage all 20 lines are held, either unwritten in the data module or in the receive
// queue. After the database returns, 21 distinct texts prove nothing was lost or written twice.
void tst_RecorderShell::linesKeptDuringDatabaseOutage()
{
    Fixture f;
    f.startSubscribed();
    f.server.sendLine("257 MON POSMM 0");
    QTRY_COMPARE(f.recordings(), 1);

    QVERIFY(f.db.shutDown());
    for (int i = 1; i <= 20; ++i)
        f.server.sendLine("257 MON POSMM " + QByteArray::number(i));
    QTRY_VERIFY(!f.shell->dm()->Connected());
    QTRY_COMPARE(f.shell->dm()->unwrittenCount() + f.shell->receiveQueueSize(), 20);
    QVERIFY(f.db.bringOnline());
    QTRY_VERIFY_WITH_TIMEOUT(f.shell->dm()->Connected(), 30000);
    QTRY_COMPARE(f.recordings(), 21);
    QCOMPARE(f.shell->receiveQueueSize(), 0);
    QCOMPARE(f.db.count(QStringLiteral("SELECT COUNT(DISTINCT REC_TXT) FROM RECORDINGLIST")), 21);
}

void tst_RecorderShell::fullQueueDropsAndCounts()
{
    Fixture f;
    f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("RECEIVE_QUEUE_LIMIT"), QStringLiteral("5"));
    f.startSubscribed();
    f.server.sendLine("257 MON POSMM 0");
    QTRY_COMPARE(f.recordings(), 1);

    QVERIFY(f.db.shutDown());
    f.server.sendLine("257 MON POSMM 1");
    QTRY_VERIFY(!f.shell->dm()->Connected());
    // Now every line waits for the database: five are kept, in order, and
    // the rest are counted and logged.
    for (int i = 2; i <= 21; ++i)
        f.server.sendLine("257 MON POSMM " + QByteArray::number(i));
    QTRY_COMPARE(f.shell->droppedLines(), 15);
    QCOMPARE(f.shell->receiveQueueSize(), 5);
    QCOMPARE(f.logText().count(QStringLiteral("Receive queue full (5 lines waiting for the database)")), 1);

    QVERIFY(f.db.bringOnline());
    QTRY_VERIFY_WITH_TIMEOUT(f.shell->dm()->Connected(), 30000);
    QTRY_COMPARE(f.recordings(), 7);
    QCOMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST WHERE REC_TXT='MON POSMM 6'")), 1);
    QCOMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST WHERE REC_TXT='MON POSMM 7'")), 0);
    // The first line after recovery logs the drops since the last full queue and since start.
    // FormClose repeats the total.
    f.server.sendLine("257 MON POSMM 22");
    QTRY_COMPARE(f.recordings(), 8);
    QVERIFY(f.logText().contains(
        QStringLiteral("Receive queue has room again: 15 received lines were dropped (15 since start)")));
    QVERIFY(f.shell->FormClose());
    QVERIFY(f.logText().contains(QStringLiteral("15 received lines were dropped since start")));
}

// Each stamp is 23 characters long. Read back, it lies between the times taken before and after it
// and prints the same text again. Waiting for the next second puts each of the three stamps in a
// new second.
void tst_RecorderShell::systemClockStamp()
{
    // The running program's stamps: the text of a full local-time conversion.
    RecorderClock* clock = RecorderClock::system();
    for (int i = 0; i < 3; ++i) {
        const QDateTime before = QDateTime::currentDateTime();
        const QByteArray stamp = clock->stampText();
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(stamp.size(), 23);
        const QDateTime read = ParseTimestamp(QString::fromLatin1(stamp));
        QVERIFY2(before <= read && read <= after, stamp.constData());
        QCOMPARE(QString::fromLatin1(stamp), TimestampText(read));
        // The next stamp comes from the next second.
        const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
        QTRY_VERIFY(QDateTime::currentMSecsSinceEpoch() / 1000 != second);
    }
}

void tst_RecorderShell::recordingStartsWhenDatabaseAppears_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("embedded file") << false;
    QTest::newRow("file on the Firebird server") << true;
}

// With the file renamed away, start logs an exception and neither connects nor records. Once the
// file is back, the 100 ms reconnect must connect within 20 s, start recording once and ask for
// the campus. The server variant is skipped without a reachable server and password.
void tst_RecorderShell::recordingStartsWhenDatabaseAppears()
{
    QFETCH(bool, onServer);
    Fixture f;
    if (onServer) {
        if (!serverListening() || serverPassword().isEmpty())
            QSKIP("no Firebird server on loopback");
        f.db.useServer(serverPassword());
        f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("DB"), f.db.setting());
        f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("DB_PASS"), f.db.password());
    }
    const QString away = f.db.path() + QStringLiteral(".away");
    QVERIFY(QFile::rename(f.db.path(), away));
    f.start();
    QVERIFY(f.logText().contains(QStringLiteral("Exception in Application :")));
    QVERIFY(!f.shell->dm()->Connected());
    QVERIFY(!f.shell->isRecording());

    QVERIFY(QFile::rename(away, f.db.path()));
    QTRY_VERIFY_WITH_TIMEOUT(f.shell->dm()->Connected(), 20000);
    QVERIFY(f.logText().contains(QStringLiteral("Database connected: recording started")));
    QVERIFY(f.shell->isRecording());
    QTRY_COMPARE(f.server.lines, QList<QByteArray>{"CAMPUS GETXML"});
    sendCampus(f.server, demoCampus());
    QTRY_VERIFY(f.server.lines.contains("$0A01 MON START"));
    f.server.sendLine("257 MON POSMM 7");
    QTRY_COMPARE(f.recordings(), 1);
    QCOMPARE(f.logText().count(QStringLiteral("recording started")), 1);
}

// COMMIT_COUNT 200 keeps five lines pending. FormClose must write all of them and close the
// socket.
void tst_RecorderShell::closeWritesPending()
{
    Fixture f;
    f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("COMMIT_COUNT"), QStringLiteral("200"));
    f.startSubscribed();
    for (int i = 0; i < 5; ++i)
        f.server.sendLine("257 MON POSMM " + QByteArray::number(i));
    QTRY_COMPARE(f.shell->dm()->Pending() + f.shell->receiveQueueSize(), 5);
    QCOMPARE(f.recordings(), 0);
    QVERIFY(f.shell->FormClose());
    QCOMPARE(f.recordings(), 5);
    QVERIFY(!f.shell->isSocketConnected());
}

// With lines that cannot be written, FormClose refuses and logs it. The database is brought back
// online before the test ends.
void tst_RecorderShell::closeWithDatabaseDownFails()
{
    Fixture f;
    f.startSubscribed();
    QVERIFY(f.db.shutDown());
    for (int i = 0; i < 3; ++i)
        f.server.sendLine("257 MON POSMM " + QByteArray::number(i));
    QTRY_VERIFY(!f.shell->dm()->Connected());
    QVERIFY(!f.shell->FormClose());
    QVERIFY(f.logText().contains(QStringLiteral("Closing without database")));
    QVERIFY(f.db.bringOnline());
}

// The commit time 12a is not an integer, so saving fails and logs why. The commit count written
// before it stays in the file, while COMMIT_TIME and MinCall_ms do not, and the data module keeps
// 2000 ms. Valid edits reach the data module at once. PORT and DB_PASS survive, the password never
// appears in the log, and the file gets no group or other permissions.
void tst_RecorderShell::saveOptions()
{
    Fixture f;
    f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("DB_PASS"), QStringLiteral("s3cret-pass"));
    f.start();
    QTRY_VERIFY(f.shell->dm()->Connected());

    RecorderOptions edits = f.shell->options();
    edits.commitRec = QStringLiteral("7");
    edits.commitTime = QStringLiteral("12a");
    edits.minCall = QStringLiteral("1000");
    QVERIFY(!f.shell->WriteIniOptions(edits));
    QVERIFY(f.logText().contains(QStringLiteral("Exception in Application :'12a' is not a valid integer value")));
    IniFile ini = f.ini();
    QCOMPARE(ini.readInteger(QStringLiteral("DEFAULT"), QStringLiteral("COMMIT_COUNT"), 0), 7);
    QVERIFY(!ini.valueExists(QStringLiteral("DEFAULT"), QStringLiteral("COMMIT_TIME")));
    QVERIFY(!ini.valueExists(QStringLiteral("RECORDING"), QStringLiteral("MinCall_ms")));
    QCOMPARE(f.shell->dm()->MinCallMs(), 2000);

    edits.commitTime = QStringLiteral("300");
    edits.deleteAfter = QStringLiteral("15");
    QVERIFY(f.shell->WriteIniOptions(edits));
    QCOMPARE(f.shell->dm()->MinCallMs(), 1000);
    QCOMPARE(f.shell->dm()->CommitCount(), 7);
    QCOMPARE(f.shell->dm()->commitTime(), 300);
    QCOMPARE(f.shell->deleteAfterDays(), 15);
    QVERIFY(f.shell->dm()->Connected());
    ini = f.ini();
    QCOMPARE(ini.readString(QStringLiteral("RECORDING"), QStringLiteral("PORT")), QString::number(f.server.port()));
    QCOMPARE(ini.readString(QStringLiteral("DEFAULT"), QStringLiteral("DB_PASS")), QStringLiteral("s3cret-pass"));
    QVERIFY(!f.logText().contains(QStringLiteral("s3cret-pass")));
    QCOMPARE(QFile(f.iniPath()).permissions() &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
             QFileDevice::Permissions());
}

// Without a DB setting there is no data module, and Record does not start recording. The tick's
// write creates the settings file readable by its owner only. FormClose still succeeds.
void tst_RecorderShell::settingsFileIsPrivate()
{
    QTemporaryDir appData;
    qputenv("COMMON_APPDATA", appData.path().toLocal8Bit());
    FakeClock clock;
    RecorderShell shell(&clock);
    shell.FormCreate();
    QVERIFY(!shell.dm()); // no DB set: no data module
    shell.Record();
    QVERIFY(!shell.isRecording());
    shell.DeleteTimerTick(); // the first write creates the file
    const QString ini = appData.path() + QStringLiteral("/Brightmoor/Zarn-Server/ZarnRecorder.ini");
    QVERIFY(QFile::exists(ini));
    const QFileDevice::Permissions permissions = QFile(ini).permissions();
    QVERIFY(permissions & QFileDevice::ReadOwner);
    QVERIFY(!(permissions &
              (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther)));
    QVERIFY(shell.FormClose());
}

// TestRecs(2, 5) yields 2 × 5 = 10 rows with LLI 1024 and REC_ID 1. The text MON POSMM 400 occurs
// twice among them.
void tst_RecorderShell::testRecs()
{
    Fixture f;
    f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("COMMIT_COUNT"), QStringLiteral("200"));
    f.setIni(QStringLiteral("DEFAULT"), QStringLiteral("COMMIT_TIME"), QStringLiteral("100"));
    f.start();
    QTRY_VERIFY(f.shell->dm()->Connected());
    f.shell->TestRecs(2, 5);
    QTRY_COMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST WHERE LLI=1024 AND REC_ID=1")), 10);
    QCOMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST WHERE REC_TXT='MON POSMM 400'")), 2);
}

QTEST_GUILESS_MAIN(tst_RecorderShell)
#include "tst_RecorderShell.moc"
