/*
 * Tests the recording playback engine and the pieces around it: its record cursor, filter lines,
 * filter entries read from an ini file, and the snapshot view. startEngine builds a table from
 * rows and gives the engine a ClockTimer driven by the shared counter m_clock, a clock that reads
 * that counter, and a feed that stores each line with the clock value at the moment it was fed.
 * After that setup it calls BeginPlayback and then AttachRecordList. Each test then drives the
 * engine through the timer (runToEnd, or onTimeout called by hand) or through the cursor, and
 * compares what was fed and when. The database test needs its own app data directory and a test
 * database.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "client/core/SkyvaneSettings.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/core/database/TEleDB.h"
#include "client/core/database/TRecordCursor.h"
#include "client/core/database/TRecordTable.h"
#include "client/core/recording/PlaybackFilters.h"
#include "client/core/recording/PlaybackSnapshotView.h"
#include "client/core/recording/TRecPlaybackEngine.h"
#include "client/core/recording/TVktRecSnapshot.h"
#include "client/core/tests/EleDbFixture.h"
#include "client/core/tests/VktRecordingBuilder.h"
#include "shared/IniFile.h"
#include "shared/TextAndFileTools.h"
#include "tests/support/TestDatabase.h"

using namespace client;

namespace {

// A single-shot timer on the test's clock: firing it moves the clock on by the
// interval the engine asked for.
class ClockTimer : public PlaybackTimer
{
public:
    // The clock is shared with the test class, which owns it; the timer only advances it.
    explicit ClockTimer(qint64* clock) : m_clock(clock) {}
    // Every requested interval is kept in order. runToEnd advances the clock by the last one, and
    // tests read the whole list.
    void start(int Ms) override
    {
        m_active = true;
        intervals << Ms;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    // Runs the engine until it stops; false when it would not stop.
    bool runToEnd(int maxTicks = 1000)
    {
        // Each pass clears m_active before onTimeout, so the loop goes on only if the engine calls
        // start again during that tick. A tick that does not rearm ends the run.
        while (m_active && maxTicks-- > 0) {
            *m_clock += intervals.last();
            m_active = false;
            onTimeout();
        }
        // This is false only when maxTicks ran out while the engine still wanted another tick.
        return !m_active;
    }

    // The list is never cleared, so after runToEnd it holds every interval of the run.
    QList<int> intervals;

private:
    qint64* m_clock;
    bool m_active = false;
};

// One fed line, with the value m_clock had when the feed received it.
struct FedLine
{
    qint64 At;
    QString Line;
};

// The extension text defaults to empty. Only the converted row uses it, for its monitor lines.
TRecordRow row(const QString& ts, int lli, const QString& text, const QString& ext = {})
{
    TRecordRow r;
    r.RecTs = ts;
    r.Lli = lli;
    r.RecTxt = text;
    r.RecExt = ext;
    return r;
}

// The lift state a converted row carries, and its row text.
TVktRecSnapshot convertedState()
{
    // The fields below are the ones snapshotView reads back. LastError 0x85 has bit 0x80 set, so
    // it shows green. SigV 0x05 sets bits 0 and 2. DoorAFlags1 0x11 sets bits 0 and 4 of door A.
    TVktRecSnapshot snapshot(257);
    snapshot.State.FloorDir = 5;
    snapshot.State.PositionMm = -1200;
    snapshot.State.Velocity = -250;
    snapshot.State.DriveState = 2;
    snapshot.State.LiftMode = 3;
    snapshot.State.LastError = 0x85;
    snapshot.State.SigV = 0x05;
    snapshot.State.DoorAFlags1 = 0x11;
    snapshot.State.Vst0 = 0xAB;
    snapshot.State.Vst1 = 0x01;
    return snapshot;
}

// With no text given, the row carries SnapshotToText of convertedState. Any other text is used as
// it is, and damagedStateTextIsSkipped passes "AAAA". The result is "MSG_VKTREC <hex record>
// <state text>", so the second space-separated word is the hex record that snapshotView reads.
QString convertedRowText(const QString& state = {})
{
    QString text = state;
    if (text.isEmpty()) {
        const TVktRecSnapshot snapshot = convertedState();
        SnapshotToText(snapshot, text);
    }
    const QByteArray record = VktRecordingBuilder::message(1, VktRecordingBuilder::ms(8, 0, 9), 3, 0x0120,
                                                           VktRecordingBuilder::bytes({1, 2, 3, 4}));
    return QStringLiteral("MSG_VKTREC ") + QString::fromLatin1(StrToHexStr(record)) + QLatin1Char(' ') + text;
}

// The monitor lines of a converted row: long, as the converter writes them.
QString convertedRowLines()
{
    // The first line is the one tests look for ("MON FLOOR 5"), followed by 24 call lines numbered
    // 0 to 23. The last fed line is therefore "257 MON CALLI 23 A ON".
    QStringList lines{QStringLiteral("MON FLOOR 5")};
    for (int n = 0; n < 24; ++n)
        lines << QStringLiteral("MON CALLI %1 A ON").arg(n);
    return lines.join(QLatin1Char(';'));
}

// Eight rows: a gap of 2.5 s, one stamp twice, a campus line, two lines of lift
// 513 in one row, a brief, door movements and one converted row.
QList<TRecordRow> eightRows(const QString& state = {})
{
    // Row 8 comes 5.8 s after row 7, so real time waits 1000 ms before it. Rows 2 and 3 share a
    // stamp, and row 3 uses lift 0, the campus line, which is fed without a lift prefix.
    return {
        row("10.03.26 08:00:00.000", 257, "MON FLOOR 1"),
        row("10.03.26 08:00:00.100", 257, "MON DOOR A CLOSING"),
        row("10.03.26 08:00:00.100", 0, "CAMPUS ALIVE 257"),
        row("10.03.26 08:00:00.300", 513, "a;b"),
        row("10.03.26 08:00:02.800", 257, "MON FLOOR 3"),
        row("10.03.26 08:00:03.000", 257, "MON MSG_BRIEF $000000000000"),
        row("10.03.26 08:00:03.200", 257, "MON DOOR A OPENING"),
        row("10.03.26 08:00:09.000", 257, convertedRowText(state), convertedRowLines()),
    };
}

} // namespace

class tst_TRecPlaybackEngine : public QObject
{
    Q_OBJECT

private:
    // Milliseconds of the engine's clock. Only runToEnd or a test moving it by hand changes it.
    qint64 m_clock = 0;
    QList<FedLine> m_fed;
    // Declared before m_engine, so the engine is destroyed first and never outlives the table it
    // was given.
    std::unique_ptr<TRecordTable> m_table;
    std::unique_ptr<TRecPlaybackEngine> m_engine;
    // Not owned. After SetTimer the engine holds the timer, and this pointer stays valid only
    // while m_engine lives.
    ClockTimer* m_timer = nullptr;

    // Clock and fed lines are reset for each start. Attaching feeds the current row, row 1, at
    // clock 0, which is why some tests clear m_fed afterwards.
    void startEngine(const QList<TRecordRow>& rows)
    {
        m_clock = 0;
        m_fed.clear();
        m_table = std::make_unique<TRecordTable>(true, false);
        m_table->Append(rows);
        m_engine = std::make_unique<TRecPlaybackEngine>();
        auto timer = std::make_unique<ClockTimer>(&m_clock);
        // The raw pointer must be taken before the move empties the unique_ptr.
        m_timer = timer.get();
        m_engine->SetTimer(std::move(timer));
        m_engine->SetClock([this] { return m_clock; });
        // Lines arrive as "<lift> <text>", except campus lines, and are stored as Latin-1 text.
        m_engine->SetFeed([this](const QByteArray& line) { m_fed.append({m_clock, QString::fromLatin1(line)}); });
        m_engine->BeginPlayback();
        m_engine->AttachRecordList(m_table.get());
    }

    QStringList fedLines() const
    {
        QStringList lines;
        for (const FedLine& fed : m_fed)
            lines << fed.Line;
        return lines;
    }

    // Returns the clock of the first line that matches exactly, or -1 if that line was never fed.
    qint64 fedAt(const QString& line) const
    {
        for (const FedLine& fed : m_fed) {
            if (fed.Line == line)
                return fed.At;
        }
        return -1;
    }

private Q_SLOTS:
    // The status texts are loaded once, before any test runs.
    void initTestCase() { InitStatusTexts(); }

    // Real time waits the recorded gap (at most 2 s, else 1 s; equal stamps 1 ms),
    // feeds the door rows, never the brief, and stops on the last row.
    void realTimeKeepsTheRecordedGaps()
    {
        startEngine(eightRows());
        QSignalSpy running(m_engine.get(), &TRecPlaybackEngine::runningChanged);
        m_engine->Play();
        QVERIFY(m_timer->runToEnd());

        // Row 1 is fed at 0 on attach. Play feeds row 2 one millisecond later, not after its
        // recorded 100 ms.
        QCOMPARE(fedAt("257 MON FLOOR 1"), 0);
        QCOMPARE(fedAt("257 MON DOOR A CLOSING"), 1);
        QCOMPARE(fedAt("CAMPUS ALIVE 257") - fedAt("257 MON DOOR A CLOSING"), 1);
        // The stamps run from 0.100 to 0.300, which gives 200 ms.
        QCOMPARE(fedAt("513 a") - fedAt("CAMPUS ALIVE 257"), 200);
        // Both lines of row 4 ("a;b") are fed on the same tick, each with the lift prefix.
        QCOMPARE(fedAt("513 b"), fedAt("513 a"));
        // The stamps run from 0.300 to 2.800, a 2.5 s gap. That is over 2 s, so the wait is 1000
        // ms.
        QCOMPARE(fedAt("257 MON FLOOR 3") - fedAt("513 a"), 1000);
        // The brief row at 3.000 is not fed, but its 200 ms is still waited: 200 + 200 = 400.
        QCOMPARE(fedAt("257 MON DOOR A OPENING") - fedAt("257 MON FLOOR 3"), 400);
        // A 5.8 s gap is over 2 s, so the wait is 1000 ms.
        QCOMPARE(fedAt("257 MON FLOOR 5") - fedAt("257 MON DOOR A OPENING"), 1000);
        for (const QString& line : fedLines())
            QVERIFY2(!line.contains(QLatin1String("MSG_BRIEF")), qPrintable(line));

        // The run leaves the cursor on the last row, and the counter shows "8 / 8".
        QCOMPARE(m_engine->ds_recordinglist()->RecNo(), 8);
        QVERIFY(!m_engine->Running());
        // The last runningChanged emission carried false.
        QCOMPARE(running.last().at(0).toBool(), false);
        QCOMPARE(m_engine->CounterText(), QStringLiteral("8 / 8"));
    }

    // Fast forward feeds a row per 1 ms tick and skips the door movements.
    void fastForwardSkipsDoorMovements()
    {
        startEngine(eightRows());
        m_engine->FastForward();
        QVERIFY(m_timer->runToEnd());
        // Every tick fast forward asked for was 1 ms, whatever the recorded gaps.
        for (int interval : std::as_const(m_timer->intervals))
            QCOMPARE(interval, 1);
        const QStringList lines = fedLines();
        QVERIFY(!lines.contains("257 MON DOOR A CLOSING"));
        QVERIFY(!lines.contains("257 MON DOOR A OPENING"));
        QVERIFY(lines.contains("CAMPUS ALIVE 257"));
        QVERIFY(lines.contains("257 MON FLOOR 5"));
        QCOMPARE(m_engine->ds_recordinglist()->RecNo(), 8);
        // Once the run reaches the end, the engine is back in real time mode.
        QVERIFY(m_engine->RealTime());
    }

    // Stepping by hand skips the door rows only until the first "Play" or "Stop".
    void steppingByHandSkipsDoorRowsOnlyAtFirst()
    {
        startEngine(eightRows());
        TRecordCursor* cursor = m_engine->ds_recordinglist();
        // This moves the cursor onto row 2, the door row. Before any Play or Stop it is not fed.
        cursor->Next();
        QVERIFY(!fedLines().contains("257 MON DOOR A CLOSING"));
        // After StopPlayback, stepping back onto the door row feeds it.
        m_engine->StopPlayback();
        cursor->First();
        cursor->Next();
        QVERIFY(fedLines().contains("257 MON DOOR A CLOSING"));
    }

    // The converted row feeds its snapshot's lines and then its own monitor lines.
    void convertedRowFeedsSnapshotThenLines()
    {
        startEngine(eightRows());
        QSignalSpy snapshots(m_engine.get(), &TRecPlaybackEngine::snapshotChanged);
        // Jumping straight to row 8 feeds only that row. Row 1 is still at index 0 from the
        // attach.
        m_engine->ds_recordinglist()->Last();
        QCOMPARE(snapshots.count(), 1);
        QVERIFY(m_engine->VktRecShown());
        const QStringList lines = fedLines();
        const qsizetype floor = lines.indexOf("257 MON FLOOR 5");
        QVERIFY(floor > 0);
        // The snapshot's lines follow row 1 directly. Lines.at(1) is the first of them with the
        // lift prefix.
        QCOMPARE(lines.mid(1, m_engine->SnapshotLines().size()).size(), m_engine->SnapshotLines().size());
        QCOMPARE(lines.at(1), "257 " + m_engine->SnapshotLines().first());
        QCOMPARE(m_engine->Snapshot()->State.PositionMm, -1200);
        // The row's own monitor lines come after the snapshot, so the last call line ends the
        // feed.
        QCOMPARE(lines.last(), QStringLiteral("257 MON CALLI 23 A ON"));
    }

    // The recording holds an escalator's running state only in its campus line:
    // that line goes to the parser as recorded and, as the live subscription's
    // line would, to the escalator's picture. Other campus lines stay as they are.
    void escalatorStateReachesItsPicture_data()
    {
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QStringList>("fed");
        // A state after the escalator number adds a "<lift> MON ESCALATOR <state>" line after the
        // recorded line.
        QTest::newRow("running up") << "CAMPUS ESCALATOR 1024 OK DRIVE UP"
                                    << QStringList{"CAMPUS ESCALATOR 1024 OK DRIVE UP",
                                                   "1024 MON ESCALATOR OK DRIVE UP"};
        QTest::newRow("failed and stopped")
            << "CAMPUS ESCALATOR 1024 FAIL STOP"
            << QStringList{"CAMPUS ESCALATOR 1024 FAIL STOP", "1024 MON ESCALATOR FAIL STOP"};
        QTest::newRow("no state") << "CAMPUS ESCALATOR 1024" << QStringList{"CAMPUS ESCALATOR 1024"};
        QTest::newRow("a lift's brief") << "CAMPUS BRIEF 0100A3C4D510 256 0 2 1"
                                        << QStringList{"CAMPUS BRIEF 0100A3C4D510 256 0 2 1"};
    }

    void escalatorStateReachesItsPicture()
    {
        QFETCH(QString, recorded);
        QFETCH(QStringList, fed);
        // The rows use lift 1024. Row 1 is only there so that Last moves onto row 2.
        startEngine({row("10.03.26 08:00:00.000", 257, "MON FLOOR 1"), row("10.03.26 08:00:01.000", 1024, recorded)});
        // This drops row 1, which was fed on attach, so only row 2's lines are compared.
        m_fed.clear();
        m_engine->ds_recordinglist()->Last();
        QCOMPARE(fedLines(), fed);
    }

    // A damaged state text is logged; the row's own lines and the rows behind it
    // are still fed.
    void damagedStateTextIsSkipped()
    {
        // "AAAA" stands in place of the converted row's state text, which makes it unreadable.
        startEngine(eightRows(QStringLiteral("AAAA")));
        // Row 9 is appended after the engine attached, and fast forward still reaches it.
        m_table->Append(row("10.03.26 08:00:09.500", 257, "MON FLOOR 6"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("damaged state text"));
        m_engine->FastForward();
        QVERIFY(m_timer->runToEnd());
        QVERIFY(fedLines().contains("257 MON FLOOR 5"));
        QVERIFY(fedLines().contains("257 MON FLOOR 6"));
        // With the state text unreadable, no snapshot is shown after the run.
        QVERIFY(!m_engine->VktRecShown());
    }

    // The pause between two rows, whatever order their stamps come in.
    void gapBetweenRows_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("interval");
        QTest::newRow("same stamp") << "10.03.26 08:00:01.000" << 1;
        // The gap is 2.5 s; anything over 2 s is capped at 1000 ms.
        QTest::newRow("2.5 s") << "10.03.26 08:00:03.500" << 1000;
        // Exactly 2 s is still waited in full.
        QTest::newRow("2 s exactly") << "10.03.26 08:00:03.000" << 2000;
        // A stamp earlier than the row before it waits the size of the difference.
        QTest::newRow("300 ms back") << "10.03.26 08:00:00.700" << 300;
        // One day back is more than 2 s, so the wait is 1000 ms.
        QTest::newRow("a day back") << "09.03.26 08:00:01.000" << 1000;
    }
    void gapBetweenRows()
    {
        QFETCH(QString, next);
        QFETCH(int, interval);
        startEngine({row("10.03.26 08:00:00.000", 257, "MON FLOOR 1"), row("10.03.26 08:00:01.000", 257, "MON FLOOR 2"),
                     row(next, 257, "MON FLOOR 3"), row(next, 257, "MON FLOOR 4")});
        m_engine->Play();
        // The hand tick after Play feeds row 2, so the last requested interval is the wait from
        // row 2's stamp (1.000) to row 3's.
        m_clock += 1;
        m_timer->onTimeout();
        QCOMPARE(m_timer->intervals.last(), interval);
    }

    // A stamp that does not read stops the run with the row fed.
    void unreadableStampStops()
    {
        // Row 2 has a stamp that cannot be read.
        startEngine({row("10.03.26 08:00:00.000", 257, "MON FLOOR 1"), row("xx", 257, "MON FLOOR 2"),
                     row("10.03.26 08:00:01.000", 257, "MON FLOOR 3")});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("playback stopped"));
        m_engine->Play();
        QVERIFY(m_timer->runToEnd());
        // The row with the unreadable stamp is fed before the run stops. Row 3 is never reached.
        QVERIFY(fedLines().contains("257 MON FLOOR 2"));
        QVERIFY(!fedLines().contains("257 MON FLOOR 3"));
        // Still fed when stepped to: the feed was attached again.
        m_engine->ds_recordinglist()->Next();
        QVERIFY(fedLines().contains("257 MON FLOOR 3"));
    }

    void counterText_data()
    {
        QTest::addColumn<int>("recNo");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // Thousands get comma separators.
        QTest::newRow("thousands") << 1234 << 5678 << "1,234 / 5,678";
        QTest::newRow("no rows") << 0 << 0 << "0 / 0";
        // A negative count shows as "0 / 0", and the record number is zeroed too.
        QTest::newRow("negative count") << 3 << -1 << "0 / 0";
    }
    void counterText()
    {
        QFETCH(int, recNo);
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(TRecPlaybackEngine::CounterText(recNo, count), text);
    }

    void emptyListFeedsNothing()
    {
        startEngine({});
        m_engine->Play();
        // An empty list ends the run at once, and nothing is fed.
        QVERIFY(m_timer->runToEnd());
        QVERIFY(m_fed.isEmpty());
        QCOMPARE(m_engine->CounterText(), QStringLiteral("0 / 0"));
    }

    // After EndPlayback the cursor moves without feeding.
    void endPlaybackStopsFeeding()
    {
        startEngine(eightRows());
        m_engine->EndPlayback();
        const qsizetype before = m_fed.size();
        m_engine->ds_recordinglist()->Next();
        QCOMPARE(m_fed.size(), before);
        // No snapshot remains after EndPlayback.
        QVERIFY(!m_engine->Snapshot());
    }

    // The cursor's moves and its ends; Locate by stamp and text.
    void cursorMoves()
    {
        TRecordTable table(true, false);
        table.Append(eightRows());
        TRecordCursor cursor;
        cursor.SetTable(&table);
        // Record numbers start at 1. On the first row, Bof is already true.
        QCOMPARE(cursor.RecNo(), 1);
        QVERIFY(cursor.Bof());
        cursor.Prior();
        QVERIFY(cursor.Bof());
        // Eof is true while the cursor stands on the last row, not only past it.
        cursor.Last();
        QVERIFY(cursor.Eof());
        QCOMPARE(cursor.RecNo(), 8);
        cursor.Next();
        // Next on the last row keeps the cursor there.
        QCOMPARE(cursor.RecNo(), 8);
        cursor.Prior();
        QVERIFY(!cursor.Eof());
        // Locate needs both the stamp and the text to match. Row 2 has the same stamp but a
        // different text.
        QVERIFY(cursor.Locate("10.03.26 08:00:00.100", "CAMPUS ALIVE 257"));
        QCOMPARE(cursor.RecNo(), 3);
        QVERIFY(!cursor.Locate("10.03.26 08:00:00.100", "MON FLOOR 1"));
        // A failed Locate leaves the cursor where it was.
        QCOMPARE(cursor.RecNo(), 3);
        cursor.SetRecNo(99);
        // A record number past the end is clamped to the last row.
        QCOMPARE(cursor.RecNo(), 8);
        table.Clear();
        // An empty table gives record number 0, with Bof and Eof both true.
        QCOMPARE(cursor.RecNo(), 0);
        QVERIFY(cursor.Eof() && cursor.Bof());
    }

    // Over the database's list read in batches: stepping reads the next batch,
    // Last reads all, and the end is the last row delivered, not the count taken
    // when the list opened.
    void cursorFetchesOnDemand()
    {
        QTemporaryDir appData;
        // The app data directory is set before the database is opened.
        useTestAppData(appData.path());
        TestDatabase database;
        QVERIFY(database.isValid());
        TEleDB db;
        QString error;
        QVERIFY2(db.Connect(2, database.path(), QStringLiteral("SYSDBA"), QString(), &error), qPrintable(error));
        // Rows are written for 2000, the same value passed to SetBus.
        db.SetBus(2000, QString());
        const EleDbRows rows(db.ConnectionName());
        QSqlDatabase connection = QSqlDatabase::database(db.ConnectionName(), false);
        QVERIFY(connection.transaction());
        const QDateTime start(QDate(2026, 3, 10), QTime(8, 0));
        // There are 1200 rows, 1 ms apart, all inside one transaction.
        for (int n = 0; n < 1200; ++n)
            QVERIFY(rows.recording(2000, 0, 257, start.addMSecs(n), 1, QStringLiteral("MON POSMM %1").arg(n)));
        QVERIFY(connection.commit());
        // With fetching all turned off, the list reads in batches. RecordCount right after opening
        // is only the first batch.
        db.SetFetchAll(false);
        QVERIFY(db.OpenRecordingList(nullptr, start, start.addDays(1)));
        // Rows that came after the count.
        QVERIFY(rows.recording(2000, 0, 257, start.addSecs(60), 1, QStringLiteral("MON POSMM late")));

        TRecordCursor cursor;
        cursor.SetTable(db.q_recordinglist());
        const int firstBatch = db.q_recordinglist()->RecordCount();
        QVERIFY(firstBatch < 1200);
        // This puts the cursor on the last row of the first batch. Next must fetch more instead of
        // stopping.
        cursor.SetRecNo(firstBatch);
        cursor.Next();
        QCOMPARE(cursor.RecNo(), firstBatch + 1);
        QVERIFY(!cursor.Eof());
        cursor.Last();
        // Last fetches everything, so RecNo equals the count after fetching, not the count taken
        // at open.
        QCOMPARE(cursor.RecNo(), db.q_recordinglist()->RecordCount());
        QCOMPARE(db.q_recordinglist()->Row(cursor.Row()).RecTxt.startsWith(QLatin1String("MON POSMM")), true);
        cursor.Next();
        QVERIFY(cursor.Eof());
        db.CloseRecordingList();
        // Closing the list leaves the cursor on record number 0.
        QCOMPARE(cursor.RecNo(), 0);
    }

    // Filter lines as the pre-filter and the search filter give them.
    void filterRule_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ext2");
        QTest::addColumn<bool>("match");
        // Each line is "<flag>,<field>,<pattern>". Flag 1 must match, 0 must not match, and 1O or
        // 1o lines form a group where one match is enough. Patterns use * and ignore case.
        QTest::newRow("AND all match") << QStringList{"1,LLI,257", "1,REC_TXT,*floor*"} << "MON FLOOR 2"
                                       << "" << true;
        QTest::newRow("AND one fails") << QStringList{"1,LLI,258", "1,REC_TXT,*FLOOR*"} << "MON FLOOR 2"
                                       << "" << false;
        QTest::newRow("must not") << QStringList{"0,REC_TXT,MON DOOR*"} << "MON DOOR A CLOSING"
                                  << "" << false;
        QTest::newRow("OR second") << QStringList{"1O,REC_EXT2,A*", "1O,REC_EXT2,B*"} << ""
                                   << "Bx" << true;
        QTest::newRow("OR none") << QStringList{"1O,REC_EXT2,A*", "1o,REC_EXT2,B*"} << ""
                                 << "Cx" << false;
        QTest::newRow("EV_ERROR upper") << QStringList{"1O,REC_EXT2,EV_ERROR"} << ""
                                        << "EV_ERROR" << true;
        QTest::newRow("EV_ERROR lower") << QStringList{"1O,REC_EXT2,EV_ERROR"} << ""
                                        << "ev_error" << true;
        // A pattern without * must match the whole value, so EV_ERRORP fails.
        QTest::newRow("EV_ERRORP") << QStringList{"1O,REC_EXT2,EV_ERROR"} << ""
                                   << "EV_ERRORP" << false;
        // A failing must-not line rejects the row even when the OR group matches.
        QTest::newRow("pre-filter drops, search matches")
            << QStringList{"0,REC_TXT,*MSG_BRIEF*", "1O,REC_EXT2,EV_ERROR"} << "MON MSG_BRIEF $0"
            << "EV_ERROR" << false;
        QTest::newRow("pre-filter keeps, search matches")
            << QStringList{"0,REC_TXT,*MSG_BRIEF*", "1O,REC_EXT2,EV_ERROR"} << "MSG_VKTREC 00"
            << "EV_ERROR" << true;
        // With no lines, nothing matches.
        QTest::newRow("no lines") << QStringList{} << "MON FLOOR 1"
                                  << "" << false;
    }
    void filterRule()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, text);
        QFETCH(QString, ext2);
        QFETCH(bool, match);
        TRecordTable table(false, false);
        TRecordRow r = row("10.03.26 08:00:00.000", 257, text);
        r.RecExt2 = ext2;
        table.Append(r);
        // Field values are read from a one-row table by field name.
        QCOMPARE(TEleDB::MatchFilterLines(lines, [&](const QString& field) { return table.FieldText(0, field); }),
                 match);
    }

    // Names by language; lines under the key that is the item's index, up to the
    // first empty field; a key that is not the index gives none.
    void filterEntries()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("VktRecording.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Item 1's lines stop at the first empty field, so "1,LLI,1" is dropped. Key 2 is missing,
        // so the third item comes from key 3.
        file.write("[FILTER2]\r\n0=Nothing;Nichts\r\n1=User;Benutzer;1O,REC_EXT2,EV_ERROR;;1,LLI,1\r\n"
                   "3=Lift 257;Aufzug 257;1,LLI,257\r\n");
        file.close();
        const IniFile ini(path);
        QCOMPARE(PlaybackFilters::ReadFilterNames(ini, "FILTER2", "en"), QStringList({"Nothing", "User", "Lift 257"}));
        // The language picks the second name, and "DE" matches regardless of case.
        QCOMPARE(PlaybackFilters::ReadFilterNames(ini, "FILTER2", "DE"),
                 QStringList({"Nichts", "Benutzer", "Aufzug 257"}));
        QCOMPARE(PlaybackFilters::ReadFilterLines(ini, "FILTER2", 1), QStringList({"1O,REC_EXT2,EV_ERROR"}));
        QVERIFY(PlaybackFilters::ReadFilterLines(ini, "FILTER2", 0).isEmpty());
        // The item at index 2 comes from key 3, not key 2, so it gives no lines.
        QVERIFY(PlaybackFilters::ReadFilterLines(ini, "FILTER2", 2).isEmpty());
    }

    void snapshotView_data()
    {
        QTest::addColumn<int>("drive");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("lastError");
        QTest::addColumn<int>("shownDrive");
        QTest::addColumn<int>("shownMode");
        QTest::newRow("driving, green error") << 2 << 3 << 0x85 << 2 << 3;
        // Drive state 6 gives no drive state, so the view reads -1 through value_or.
        QTest::newRow("drive state 6 keeps its label") << 6 << 17 << 0x05 << -1 << 17;
        // Mode 18 is past the 18 mode rows (0 to 17), so no mode is given.
        QTest::newRow("mode 18 keeps its label") << 0 << 18 << 0 << 0 << -1;
        QTest::newRow("mode 255 keeps its label") << 5 << 255 << 0 << 5 << -1;
    }
    void snapshotView()
    {
        QFETCH(int, drive);
        QFETCH(int, mode);
        QFETCH(int, lastError);
        QFETCH(int, shownDrive);
        QFETCH(int, shownMode);
        TVktRecSnapshot snapshot = convertedState();
        snapshot.State.DriveState = quint8(drive);
        snapshot.State.LiftMode = quint8(mode);
        snapshot.State.LastError = quint8(lastError);
        // The second word of the row text is the hex record.
        const QString hex = convertedRowText().section(QLatin1Char(' '), 1, 1);
        const PlaybackSnapshotView view =
            ReadPlaybackSnapshot(hex, snapshot.State, [](int id) { return QStringLiteral("E%1").arg(id); });
        QVERIFY(!view.Invalid);
        QVERIFY(!view.MsgTyp.isEmpty());
        QCOMPARE(view.DriveState.value_or(-1), shownDrive);
        QCOMPARE(view.LiftMode.value_or(-1), shownMode);
        QCOMPARE(view.LastError.isEmpty(), lastError == 0);
        if (lastError)
            QCOMPARE(view.LastError, QStringLiteral("%1 E%1").arg(lastError));
        QCOMPARE(view.LastErrorGreen, (lastError & 0x80) != 0);
        QCOMPARE(view.PositionMm, -1200);
        QCOMPARE(view.Velocity, qint16(-250));
        // Vst0 and Vst1 are shown as two-digit upper-case hex.
        QCOMPARE(view.Vst, QStringLiteral("AB 01"));
        QCOMPARE(view.SigV[0], true);
        QCOMPARE(view.SigV[1], false);
        QCOMPARE(view.SigV[2], true);
        QCOMPARE(view.Doors[0][0], true);
        QCOMPARE(view.Doors[0][4], true);
        QCOMPARE(view.Doors[1][0], false);
    }

    void oddHexRecordIsInvalid()
    {
        // "0A1" has an odd number of hex digits.
        const PlaybackSnapshotView view = ReadPlaybackSnapshot(u"0A1", convertedState().State, {});
        QVERIFY(view.Invalid);
        QCOMPARE(view.MsgTyp, QStringLiteral("INVALID"));
        QVERIFY(!view.DriveState);
    }
};

QTEST_GUILESS_MAIN(tst_TRecPlaybackEngine)
#include "tst_TRecPlaybackEngine.moc"
