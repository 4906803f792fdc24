/*
 * Tests TEleDB and its record and schedule tables against a fresh test database for each test
 * function. Each test seeds rows through EleDbRows on TEleDB's own connection, calls the method
 * under test, then checks the resulting models, exported files or database rows. init connects a
 * new TEleDB and binds it to Port, and cleanup deletes it, drops the database and removes
 * VktRecording.ini, so no rows or settings carry over between tests. Static helpers such as
 * BusIdOf, DayMaskToText, MatchFilterLines and OnCalcField_Recordinglist are checked table-driven,
 * without the database. LanguageCode is a global: tests that change it call LoadTexts again to see
 * the effect.
 */
#include <QtTest>

#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QTemporaryDir>

#include <memory>

#include "client/core/SkyvaneSettings.h"
#include "client/core/tests/EleDbFixture.h"
#include "client/core/database/TEleDB.h"
#include "client/core/ClientGlobals.h"
#include "client/core/database/TRecordTable.h"
#include "client/core/database/TSchedTable.h"
#include "client/core/recording/PlaybackFilters.h"
#include "shared/IniFile.h"
#include "shared/Win1252.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestDatabase.h"

using namespace client;

namespace {

// Port of every seeded row that should be listed; rows on Port + 1 stand for a foreign port that
// each query must leave out.
constexpr int Port = 2000;

// Local-time stamp in March 2024, so at(2, 9, 0, 0, 75) is 2 March 09:00:00.075. The expected
// texts below, such as "02.03.24 09:00:00.075", follow from this year and month.
QDateTime at(int day, int hour, int minute, int second = 0, int ms = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second, ms));
}

// Records the UI callbacks TEleDB makes while it opens and fetches a recording list, so tests can
// check how often and with which counts they came.
class FakeEleDbUi : public TEleDbUi
{
public:
    void RecordingListShown() override { ++shown; }
    void RecordingListOpened(int RecordCount) override { opened.append(RecordCount); }
    void RecordingFetchProgress(const QString& Caption, int Fetched) override
    {
        caption = Caption;
        lastFetched = Fetched;
    }

    int shown = 0;
    // One entry per RecordingListOpened call, in call order, so a second open appends rather than
    // replacing the first count.
    QList<int> opened;
    // Only the latest progress call is kept; earlier captions and counts are overwritten.
    QString caption;
    int lastFetched = 0;
};

// Flattens a record table to "Lli RecTxt" strings in row order, so one comparison checks which
// rows were loaded and in what order.
QStringList recordingTexts(const TRecordTable& table)
{
    QStringList texts;
    for (int row = 0; row < table.RecordCount(); ++row)
        texts.append(QString::number(table.Row(row).Lli) + QLatin1Char(' ') + table.Row(row).RecTxt);
    return texts;
}

// Reads one column of a query model as text, covering only the rows the model has fetched so far.
QStringList column(const QSqlQueryModel& model, int column)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.data(model.index(row, column)).toString());
    return values;
}

// Overwrites a file with raw bytes, so a test controls line endings, quotes and encoding exactly.
// A failing QVERIFY or QCOMPARE here returns from this helper only, not from the calling test.
void writeText(const QString& path, const QByteArray& content)
{
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(out.write(content), content.size());
}

// Handler that was in place before captureMessage; captureMessage calls it, so it must be set
// before captureMessage is installed.
QtMessageHandler g_previousHandler = nullptr;
// Every message text seen while captureMessage is installed; cleared by the test before each
// capture.
QStringList g_messages;

// Keeps each message for later search and still passes it on, so the log output appears as usual
// while the test can scan it for the password.
void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    g_messages.append(text);
    g_previousHandler(type, context, text);
}

} // namespace

// Each private slot is a Qt Test function. init and cleanup run around each one, so m_db points at
// a freshly connected TEleDB whenever a test body starts.
class tst_ClientTEleDB : public QObject
{
    Q_OBJECT

private:
    // Lives for the whole run; initTestCase hands its path to useTestAppData before any TEleDB is
    // built.
    QTemporaryDir m_appData;
    // Recreated in init and released in cleanup only after m_db is deleted, so TEleDB never
    // outlives the database it is connected to.
    std::unique_ptr<TestDatabase> m_database;
    QString m_path;
    // Owned by the test class through a raw pointer: created in init, deleted and nulled in
    // cleanup.
    TEleDB* m_db = nullptr;

    // Builds EleDbRows from m_db's connection name, so seeded rows go through the same connection
    // that TEleDB reads.
    EleDbRows rows() const { return EleDbRows(m_db->ConnectionName()); }

    // Settings file TEleDB reads for recording events and filters; cleanup removes it so one
    // test's file cannot change another test's defaults.
    QString vktRecordingIni() const { return SkyvaneSettings::folder() + QStringLiteral("/VktRecording.ini"); }

private Q_SLOTS:
    // Runs once before all tests. A missing fixture database therefore fails here with its path,
    // instead of in every test.
    void initTestCase()
    {
        QVERIFY(m_appData.isValid());
        useTestAppData(m_appData.path());
        QVERIFY2(QFile::exists(QStringLiteral(ZARN_TEST_ELE_FDB)), ZARN_TEST_ELE_FDB);
    }

    void init()
    {
        // Reset for every test, because several tests switch to German and the global outlives a
        // single test.
        LanguageCode = QStringLiteral("en");
        m_database = std::make_unique<TestDatabase>();
        QVERIFY(m_database->isValid());
        m_path = m_database->path();
        m_db = new TEleDB;
        QString error;
        // The error text becomes the failure message, so a refused connect shows its reason.
        QVERIFY2(m_db->Connect(2, m_path, QStringLiteral("SYSDBA"), QString(), &error), qPrintable(error));
        QVERIFY(m_db->Connected());
        // Binds TEleDB to Port; the lists tested below show rows of this port and leave out those
        // on Port + 1.
        m_db->SetBus(Port, QString());
    }

    void cleanup()
    {
        // The TEleDB goes first, while the database it is connected to still exists.
        delete m_db;
        m_db = nullptr;
        m_database.reset();
        // Removes a settings file a test may have written, so the next TEleDB starts from the
        // built-in lists again.
        QFile::remove(vktRecordingIni());
    }

    // BusIdOf keeps only the last nine digits of a text and drops commas and W.
    // "0,049w12345678901" leaves 004912345678901, whose last nine digits are 345678901; empty and
    // non-numeric texts give 0.
    void busIdOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("busId");
        QTest::newRow("last nine digits") << "0,049w12345678901" << 345678901;
        QTest::newRow("empty") << "" << 0;
        // Digits 0, 7 and 7 remain, read as 77; the leading zero does not count.
        QTest::newRow("commas and W") << "0,W7,7" << 77;
        QTest::newRow("nine digits") << "123456789" << 123456789;
        QTest::newRow("not a number") << "abc" << 0;
    }
    void busIdOf()
    {
        QFETCH(QString, text);
        QFETCH(int, busId);
        QCOMPARE(TEleDB::BusIdOf(text), busId);
    }

    // Renumbering moves only the project's BUS row; the rows written under the old
    // bus id stay there.
    void renumberBusMovesOnlyTheBusRow()
    {
        const EleDbRows db = rows();
        // Two BUS rows with the same bus id 5 on different ports, so the test can show the
        // renumbering keeps to its own port.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO BUS (PORT,BUSID,NAME) VALUES (?,?,'')"), {Port, 5}));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO BUS (PORT,BUSID,NAME) VALUES (?,?,'')"), {Port + 1, 5}));
        // An event written under bus 5, to show that the renumbering does not move rows of other
        // tables.
        QVERIFY(db.event(Port, 5, 257, at(1, 10, 0), 999, 1, QStringLiteral("00")));

        // "0,7w7" reduces to 77 through BusIdOf, so the project's BUS row moves from 5 to 77.
        m_db->RenumberBus(Port, QStringLiteral("5"), QStringLiteral("0,7w7"));
        const QString busRows = QStringLiteral("SELECT COUNT(*) FROM BUS WHERE PORT=? AND BUSID=?");
        QCOMPARE(db.scalar(busRows, {Port, 77}).toInt(), 1);
        QCOMPARE(db.scalar(busRows, {Port, 5}).toInt(), 0);
        // Same bus id but on Port + 1: left as it was.
        QCOMPARE(db.scalar(busRows, {Port + 1, 5}).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM EVENTLIST WHERE BUSID=5")).toInt(), 1);

        // Equal bus ids: nothing changes.
        m_db->RenumberBus(Port, QStringLiteral("77"), QStringLiteral("0,7,7"));
        // Both texts reduce to 77, so the row stays and is not duplicated.
        QCOMPARE(db.scalar(busRows, {Port, 77}).toInt(), 1);
    }

    void namesFollowTheLanguage()
    {
        const EleDbRows db = rows();
        const QString events =
            QStringLiteral("INSERT INTO EVENTS (ID,CLASSID,CRITICAL,IGNORE,NAME,NAME1) VALUES (?,?,?,0,?,?)");
        // CRITICAL is 1 here, so the name appears in both the critical and the general lookups;
        // 5002 has 0 and is only a general event.
        QVERIFY(db.exec(events, {5001, 3, 1, QString::fromUtf8("Tür offen"), QStringLiteral("Door open")}));
        QVERIFY(db.exec(events, {5002, 1, 0, QStringLiteral("Notiz"), QStringLiteral("Note")}));
        const QString vars = QStringLiteral("INSERT INTO ACTIONVARS (ID,NAME,NAME1,V_VALUE) VALUES (?,?,?,0)");
        QVERIFY(db.exec(vars, {1048577, QStringLiteral("Signal de"), QStringLiteral("Signal en")}));
        QVERIFY(db.exec(vars, {77, QStringLiteral("Frei"), QStringLiteral("Free")}));

        m_db->LoadTexts();
        QCOMPARE(m_db->GetCriticalEventName(5001), QStringLiteral("Door open"));
        // A non-critical event gets an empty critical name, not its ordinary name.
        QCOMPARE(m_db->GetCriticalEventName(5002), QString());
        QCOMPARE(m_db->GetEventName(5002), QStringLiteral("Note"));
        // An id with no EVENTS row falls back to the id as text.
        QCOMPARE(m_db->GetEventName(99999), QStringLiteral("99999"));
        QCOMPARE(m_db->GetActionVarName(1048577), QStringLiteral("Signal en"));
        QCOMPARE(m_db->GetActionVarName(77), QString()); // free variables are not in this list
        QCOMPARE(m_db->DayNames(), TEleDB::EnglishDayNames);

        // Changing the global alone changes nothing; LoadTexts must run again before the lookups
        // follow.
        LanguageCode = QStringLiteral("de");
        m_db->LoadTexts();
        QCOMPARE(m_db->GetCriticalEventName(5001), QString::fromUtf8("Tür offen"));
        QCOMPARE(m_db->GetEventName(5002), QStringLiteral("Notiz"));
        QCOMPARE(m_db->GetActionVarName(1048577), QStringLiteral("Signal de"));
        QCOMPARE(m_db->DayNames(), TEleDB::GermanDayNames);
        // LoadTexts also relabels the schedule table's columns, not only the name lookups.
        QCOMPARE(m_db->q_sched2()->Label(QStringLiteral("ACT_ID")), QStringLiteral("Aktion-Variable"));
    }

    void eventListOfOneLift()
    {
        const EleDbRows db = rows();
        // Each seeded event below differs from the listed case in exactly one respect: day, event
        // id, lift, bus or port.
        const QString events =
            QStringLiteral("INSERT INTO EVENTS (ID,CLASSID,CRITICAL,IGNORE,NAME,NAME1) VALUES (?,?,?,0,?,?)");
        QVERIFY(db.exec(events, {5001, 3, 1, QStringLiteral("Fehler"), QStringLiteral("Fault")}));
        QVERIFY(db.exec(events, {5002, 1, 0, QStringLiteral("Status"), QStringLiteral("State")}));
        QVERIFY(db.event(Port, 0, 257, at(2, 9, 0, 0, 75), 5002, 3, QStringLiteral("01")));
        QVERIFY(db.event(Port, 0, 257, at(2, 8, 0), 5001, 2, QStringLiteral("00")));
        QVERIFY(db.event(Port, 0, 257, at(1, 8, 0), 5001, 2, QStringLiteral("00")));       // before the first day
        QVERIFY(db.event(Port, 0, 257, at(2, 8, 30), 4242, 2, QStringLiteral("00 4242"))); // no such event
        QVERIFY(db.event(Port, 0, 258, at(2, 8, 0), 5001, 2, QStringLiteral("00")));
        QVERIFY(db.event(Port, 3, 257, at(2, 8, 0), 5001, 2, QStringLiteral("00")));
        QVERIFY(db.event(Port + 1, 0, 257, at(2, 8, 0), 5001, 2, QStringLiteral("00")));
        m_db->LoadTexts();

        m_db->OpenEventListFrom(257, at(2, 0, 0));
        QSqlQueryModel* list = m_db->q_eventlist();
        // Of the seven seeded rows, only two pass: lift 257 on bus 0 of Port, from 2 March on, and
        // with a known event id. The 4242 row is left out as well, since EVENTS has no such id,
        // and rows come oldest first.
        QCOMPARE(column(*list, 3), QStringList({"5001", "5002"}));
        QCOMPARE(column(*list, 4), QStringList({"Fault", "State"}));
        // Stamps read as dd.MM.yy hh:mm:ss.zzz, milliseconds included.
        QCOMPARE(column(*list, 0), QStringList({"02.03.24 08:00:00.000", "02.03.24 09:00:00.075"}));
        // With LanguageCode set to English, the date column's header still reads "Datum".
        QCOMPARE(list->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Datum"));

        // The class filter narrows the open list in place: 5001 has CLASSID 3 and 5002 has CLASSID
        // 1 in the seeded EVENTS rows.
        m_db->SetEventClassFilter(TEleDB::TEventClassFilter::VktEvents);
        QCOMPARE(column(*list, 3), QStringList({"5001"}));
        m_db->SetEventClassFilter(TEleDB::TEventClassFilter::ZarnEvents);
        QCOMPARE(column(*list, 3), QStringList({"5002"}));
        // The filter is cleared again, so the print and refresh checks below see both rows.
        m_db->SetEventClassFilter(TEleDB::TEventClassFilter::None);

        m_db->PreparePrint();
        // The print model is separate from the list model but holds the same rows in the same
        // order.
        QCOMPARE(column(*m_db->q_print(), 3), QStringList({"5001", "5002"}));

        // A new event of another lift does not refresh the list; one of the lift does.
        QVERIFY(db.event(Port, 0, 257, at(2, 10, 0), 5001, 4, QStringLiteral("00")));
        // A refresh names a lift and re-reads the list only when that lift is the one shown.
        m_db->RefreshEventListOf(258);
        QCOMPARE(list->rowCount(), 2);
        m_db->RefreshEventListOf(257);
        QCOMPARE(list->rowCount(), 3);

        // -1 keeps the lift, a new first day shows the older row too.
        m_db->OpenEventListFrom(-1, at(1, 0, 0));
        // The four rows are 1 March 08:00 and 2 March 08:00, 09:00 and 10:00; the 4242 row is
        // still left out.
        QCOMPARE(list->rowCount(), 4);

        // The delete removes every row of this lift on this port and bus, whatever its day or
        // event id; the counts below show it touches nothing else.
        m_db->DeleteEventList();
        QCOMPARE(list->rowCount(), 0);
        const QString count = QStringLiteral("SELECT COUNT(*) FROM EVENTLIST WHERE PORT=? AND BUSID=? AND LLI=?");
        QCOMPARE(db.scalar(count, {Port, 0, 257}).toInt(), 0);
        QCOMPARE(db.scalar(count, {Port, 0, 258}).toInt(), 1);
        QCOMPARE(db.scalar(count, {Port, 3, 257}).toInt(), 1);
        QCOMPARE(db.scalar(count, {Port + 1, 0, 257}).toInt(), 1);
    }

    void actionItemsAndVariables()
    {
        const EleDbRows db = rows();
        const QString items = QStringLiteral("INSERT INTO ACTIONITEM (ID,NAME,NAME1,MSG) VALUES (?,?,?,?)");
        // The text after "*" in MSG describes the parameters. ListActionItems shows it in
        // brackets, and ReadActionParams splits it per parameter.
        QVERIFY(db.exec(items, {9001, QStringLiteral("Ruf"), QStringLiteral("Call"),
                                QStringLiteral("337,18,P0,P1*P0:Floor P1:Door")}));
        // An item with neither name: it is listed as "?" and left out of the name list.
        QVERIFY(db.exec(items, {9002, QVariant(), QVariant(), QStringLiteral("337,18")}));
        const QString vars = QStringLiteral("INSERT INTO ACTIONVARS (ID,NAME,NAME1,V_VALUE) VALUES (?,?,?,?)");
        QVERIFY(db.exec(vars, {9101, QStringLiteral("Eins"), QStringLiteral("One"), 1}));
        QVERIFY(db.exec(vars, {9102, QVariant(), QVariant(), 0}));
        QVERIFY(db.exec(vars, {9103, QStringLiteral("Drei"), QStringLiteral("Three"), 0}));

        const QStringList lines = m_db->ListActionItems();
        QVERIFY(lines.contains(QStringLiteral("9001  =  Call  [P0:Floor P1:Door]")));
        QVERIFY(lines.contains(QStringLiteral("9002  =  ?")));

        // Each part runs up to the next "Pn:" label, so "Floor " keeps its trailing space.
        QCOMPARE(m_db->ReadActionParams(9001), QStringList({"Floor ", "Door"}));
        QCOMPARE(m_db->ReadActionParams(9002), QStringList());
        // An unknown id gives an empty list, not an error.
        QCOMPARE(m_db->ReadActionParams(424242), QStringList());
        QCOMPARE(m_db->GetActionItemMsg(9002), QStringLiteral("337,18"));

        bool found = false;
        for (const TNamedId& entry : m_db->ReadNameList(2)) {
            // Each entry needs a name, so 9002 must never appear.
            QVERIFY(entry.Id != 9002); // no name, no entry
            found = found || (entry.Id == 9001 && entry.Name == QLatin1String("Call"));
        }
        QVERIFY(found);

        // Ids come comma-separated with spaces allowed. The result order is not fixed, hence the
        // sort before the index checks.
        QList<TActionVarItem> list = m_db->FillActionVarList(QStringLiteral("9101, 9102"));
        QCOMPARE(list.size(), 2);
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.Id < b.Id; });
        QCOMPARE(list[0].Text, QStringLiteral("One"));
        QVERIFY(list[0].Checked);
        // A variable without a name is shown as ID-<id>, and Checked follows its V_VALUE.
        QCOMPARE(list[1].Text, QStringLiteral("ID-9102"));
        QVERIFY(!list[1].Checked);
        // An empty id text lists all variables, at least the three seeded here.
        QVERIFY(m_db->FillActionVarList(QString()).size() >= 3);

        // An action button keeps its check; a variable is refreshed whatever its
        // name holds, a ";" too.
        list.append(TActionVarItem{QStringLiteral("Button;9103 1"), 9103, true, true});
        // The new text holds ";", showing that the refresh matches by Id and not by parsing Text.
        list[0].Text = QStringLiteral("Lobby; north");
        QVERIFY(db.exec(QStringLiteral("UPDATE ACTIONVARS SET V_VALUE=? WHERE ID=?"), {0, 9101}));
        QVERIFY(db.exec(QStringLiteral("UPDATE ACTIONVARS SET V_VALUE=? WHERE ID=?"), {1, 9102}));
        // V_VALUE of 9101 is now 0 and that of 9102 is 1, so both flip. The button entry keeps its
        // check although 9103 has V_VALUE 0.
        m_db->RefreshActionVarChecks(list);
        QVERIFY(!list[0].Checked);
        QVERIFY(list[1].Checked);
        QVERIFY(list[2].Checked);
    }

    void recordingListOfTheBus()
    {
        const EleDbRows db = rows();
        // Each seeded row below differs from the listed ones in lift, time, bus or port.
        QVERIFY(db.recording(Port, 0, 257, at(5, 10, 0, 1), 1, QStringLiteral("MON POSMM 1234")));
        QVERIFY(db.recording(Port, 0, 272, at(5, 10, 0, 0), 20, QStringLiteral("MON MSG_BRIEF $000000000000")));
        QVERIFY(db.recording(Port, 0, 258, at(5, 10, 0, 2), 6, QStringLiteral("MON FLOOR 3")));
        QVERIFY(db.recording(Port, 0, 257, at(5, 12, 0, 0), 6, QStringLiteral("MON FLOOR 9")));     // after the range
        QVERIFY(db.recording(Port, 4, 257, at(5, 10, 0, 3), 6, QStringLiteral("MON FLOOR 4")));     // other bus
        QVERIFY(db.recording(Port + 1, 0, 257, at(5, 10, 0, 3), 6, QStringLiteral("MON FLOOR 5"))); // other port

        FakeEleDbUi ui;
        m_db->SetUi(&ui);
        const QStringList lifts{QStringLiteral("257"), QStringLiteral("272")};
        // Only lifts 257 and 272 between 5 March 00:00 and 11:00. 258 is not asked for, the 12:00
        // row is after the range, and bus 4 and Port + 1 are foreign.
        QVERIFY(m_db->OpenRecordingList(&lifts, at(5, 0, 0), at(5, 11, 0)));
        TRecordTable* list = m_db->q_recordinglist();
        // 272 comes first because its stamp, 10:00:00, is one second before 257's.
        QCOMPARE(recordingTexts(*list), QStringList({"272 MON MSG_BRIEF $000000000000", "257 MON POSMM 1234"}));
        // REC_EXT is computed from the MSG_BRIEF text: the hex value split into byte pairs.
        QCOMPARE(list->FieldText(0, TRecordTable::REC_EXT), QStringLiteral("BRIEF = 00.00.00.00.00.00"));
        QCOMPARE(list->FieldText(0, TRecordTable::REC_TS), QStringLiteral("05.03.24 10:00:00.000"));
        QCOMPARE(ui.shown, 1);
        // One open reports the two rows once.
        QCOMPARE(ui.opened, QList<int>({2}));

        // An empty lift list lists every lift of the bus; the kept range stays.
        const QStringList all;
        // Invalid stamps keep the previous range, so 258 at 10:00:02 joins while 257 at 12:00
        // stays out.
        QVERIFY(m_db->OpenRecordingList(&all, QDateTime(), QDateTime()));
        QCOMPARE(recordingTexts(*list),
                 QStringList({"272 MON MSG_BRIEF $000000000000", "257 MON POSMM 1234", "258 MON FLOOR 3"}));

        m_db->CloseRecordingList();
        QCOMPARE(list->RecordCount(), 0);
        // Closing also forgets the lift list, not only the rows.
        QVERIFY(m_db->LliList().isEmpty());
        // The fake lives on the stack; it is unhooked before it goes out of scope.
        m_db->SetUi(nullptr);
    }

    // Without fetching all at once, the list reads its rows as the grid asks, and
    // the counter still shows every row.
    void recordingListFetchedOnDemand()
    {
        QSqlDatabase connection = QSqlDatabase::database(m_db->ConnectionName(), false);
        // One transaction around all inserts, so the 1500 rows are written in a single commit.
        QVERIFY(connection.transaction());
        const EleDbRows db = rows();
        for (int n = 0; n < 1500; ++n)
            QVERIFY(db.recording(Port, 0, 257, at(6, 8, 0).addMSecs(n), 1, QStringLiteral("MON POSMM %1").arg(n)));
        QVERIFY(connection.commit());

        FakeEleDbUi ui;
        m_db->SetUi(&ui);
        m_db->SetFetchAll(false);
        QVERIFY(m_db->OpenRecordingList(nullptr, at(6, 0, 0), at(7, 0, 0)));
        TRecordTable* list = m_db->q_recordinglist();
        // Without fetching all, the first read stops short of 1500 rows, yet the count reported to
        // the UI is already the full 1500.
        QVERIFY(list->RecordCount() < 1500);
        QCOMPARE(ui.opened, QList<int>({1500}));
        // Each fetchMore reads the next batch until the query has nothing left, as a grid would
        // while scrolling.
        while (list->canFetchMore(QModelIndex()))
            list->fetchMore(QModelIndex());
        QCOMPARE(list->RecordCount(), 1500);
        QCOMPARE(list->Row(1499).RecTxt, QStringLiteral("MON POSMM 1499"));

        m_db->SetFetchAll(true);
        // Invalid stamps keep the range of the previous open; fetching all reports progress with
        // the final count.
        QVERIFY(m_db->OpenRecordingList(nullptr, QDateTime(), QDateTime()));
        QCOMPARE(list->RecordCount(), 1500);
        QCOMPARE(ui.caption, QStringLiteral("Fetching Recording-Records"));
        QCOMPARE(ui.lastFetched, 1500);
        m_db->SetUi(nullptr);
    }

    void exportAndLoadRecordingText()
    {
        const EleDbRows db = rows();
        // The stamp here is 10:00:01.005, which the export must keep down to the millisecond.
        QVERIFY(db.recording(Port, 0, 257, at(5, 10, 0, 1, 5), 1, QStringLiteral("MON POSMM 1234")));
        QVERIFY(db.recording(Port, 0, 272, at(5, 10, 0, 2), 101, QStringLiteral("CAMPUS BRIEF 1 272 \"x\"")));
        QVERIFY(db.recording(Port, 0, 258, at(5, 10, 0, 3), 6, QStringLiteral("MON FLOOR 3")));
        QVERIFY(m_db->OpenRecordingList(nullptr, at(5, 0, 0), at(6, 0, 0)));

        const QString file = m_database->folder() + QStringLiteral("/export.txt");
        QList<int> progress;
        // The callback gets the running row count; returning false lets the export go on.
        QVERIFY(m_db->ExportRecordingList(file, [&](int count) {
            progress.append(count);
            return false;
        }));
        QCOMPARE(progress, QList<int>({1, 2, 3}));
        QFile exported(file);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        // Each field is quoted, a quote inside a field is doubled, and each row ends with CR LF.
        const QByteArray expected = "\"05.03.24 10:00:01.005\",\"257\",\"MON POSMM 1234\"\r\n"
                                    "\"05.03.24 10:00:02.000\",\"272\",\"CAMPUS BRIEF 1 272 \"\"x\"\"\"\r\n"
                                    "\"05.03.24 10:00:03.000\",\"258\",\"MON FLOOR 3\"\r\n";
        QCOMPARE(exported.readAll(), expected);
        exported.close();

        // The playback loads the file again as it was written.
        TRecordTable* loaded = m_db->kbm_file();
        QString error;
        // Reading the export back undoes the doubled quotes and yields the same texts, lifts and
        // stamp text.
        QVERIFY2(loaded->LoadFromFile(file, &error), qPrintable(error));
        QCOMPARE(recordingTexts(*loaded),
                 QStringList({"257 MON POSMM 1234", "272 CAMPUS BRIEF 1 272 \"x\"", "258 MON FLOOR 3"}));
        QCOMPARE(loaded->FieldText(0, TRecordTable::REC_TS), QStringLiteral("05.03.24 10:00:01.005"));

        // The progress callback stops the export.
        QVERIFY(m_db->ExportRecordingList(file, [](int count) { return count == 1; }));
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QCOMPARE(exported.readAll().count('\n'), 1);
    }

    // A converted controller recording carries its monitor lines and event names;
    // the pre-filter picks rows by them.
    void convertedRecordingFileAndFilter()
    {
        const QString file = QFINDTESTDATA("data/five_records.csv");
        QVERIFY(!file.isEmpty());
        TRecordTable* source = m_db->kbm_file();
        // The CSV file's monitor lines land in REC_EXT joined by ";", and its event name in
        // REC_EXT2.
        QVERIFY(source->LoadFromFile(file));
        QCOMPARE(source->RecordCount(), 5);
        QCOMPARE(source->FieldText(0, TRecordTable::REC_EXT), QStringLiteral("MON SHK $1F;MON FLOOR 2;MON POSMM 1000"));
        QCOMPARE(source->FieldText(1, TRecordTable::REC_EXT2), QStringLiteral("EV_MSG_LON_IN"));

        // Two "1O" lines: a row passes when either matches. "ev_pol*" still matches EV_POL_HDLR
        // because case is ignored.
        m_db->FileFilter() =
            QStringList{QStringLiteral("1O,REC_EXT2,EV_KOPSIK"), QStringLiteral("1O,REC_EXT2,ev_pol*")};
        // With filtering on, LoadAcceptedRows copies only the rows the pre-filter accepts.
        source->SetFiltered(true);
        TRecordTable* list = m_db->kbm_recordinglist();
        list->LoadAcceptedRows(*source);
        QCOMPARE(list->RecordCount(), 2);
        QCOMPARE(list->FieldText(0, TRecordTable::REC_EXT2), QStringLiteral("EV_KOPSIK"));
        QCOMPARE(list->FieldText(1, TRecordTable::REC_EXT2), QStringLiteral("EV_POL_HDLR"));
        // The decoded record, without its leading time.
        TRecCalcFields fields;
        // Called directly on the record text, to compare the static computation with the field the
        // table shows.
        TEleDB::OnCalcField_Recordinglist(list->Row(0).RecTxt, fields);
        QVERIFY(!fields.RecExt3.isEmpty());
        QCOMPARE(list->FieldText(0, TRecordTable::REC_EXT3), fields.RecExt3);
        QVERIFY(!fields.RecExt3.startsWith(QLatin1String("08:15")));

        source->SetFiltered(false);
        // Closing empties the file table and the playback list as well, not only the database
        // list.
        m_db->CloseRecordingList();
        QCOMPARE(source->RecordCount(), 0);
        QCOMPARE(list->RecordCount(), 0);
    }

    // A row without a lift id refuses the file, named by the line it starts on;
    // the rows loaded before stay.
    void loadRefusesARowWithoutLiftId_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        const QByteArray good = "\"05.03.24 10:00:01.005\",\"257\",\"MON POSMM 1\"\r\n";
        const QByteArray bad = "\"05.03.24 10:00:02.000\",\"x\",\"MON\"\r\n";
        // A bad lift id refuses the file; the error names the physical line where the row starts.
        QTest::newRow("second line") << good + bad << "Line 2: the lift id \"x\" is not a number";
        QTest::newRow("behind a text over two lines")
            << "\"05.03.24 10:00:01.005\",\"257\",\"MON\r\nPOSMM\"\r\n" + bad << "Line 3:";
        QTest::newRow("behind empty lines") << "\"05.03.24 10:00:01.005\",\"257\",\"M\"\n\n\n" + bad << "Line 4:";
        // A lone CR ends a line as well, and an empty lift id is refused like any non-number.
        QTest::newRow("lone CR ends a line")
            << QByteArray("\"05.03.24 10:00:01.005\",\"257\",\"M\"\r\r\"05.03.24 10:00:02.000\",\"\",\"M\"")
            << "Line 3: the lift id \"\" is not a number";
    }

    void loadRefusesARowWithoutLiftId()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        TRecordTable* table = m_db->kbm_file();
        const QString before = m_database->folder() + QStringLiteral("/before.txt");
        writeText(before, "\"05.03.24 09:00:00.000\",\"258\",\"MON FLOOR 1\"\r\n"
                          "\"05.03.24 09:00:01.000\",\"258\",\"MON FLOOR 2\"\r\n");
        QVERIFY(table->LoadFromFile(before));
        // Watches for a reset that would clear the rows, even if they were loaded again
        // afterwards.
        QSignalSpy resets(table, &QAbstractItemModel::modelReset);

        const QString file = m_database->folder() + QStringLiteral("/bad.txt");
        writeText(file, content);
        QString error;
        QVERIFY(!table->LoadFromFile(file, &error));
        QVERIFY2(error.startsWith(reason), qPrintable(error));
        QCOMPARE(recordingTexts(*table), QStringList({"258 MON FLOOR 1", "258 MON FLOOR 2"}));
        // No reset at all: a refused file leaves the model untouched rather than cleared and
        // refilled.
        QCOMPARE(resets.count(), 0);
    }

    // Only a regular file within the cap is read; anything else is refused as
    // an unreadable file is, and the rows loaded before stay.
    void loadReadsOnlyARegularFile_data() { HostileFiles::addRows(); }

    void loadReadsOnlyARegularFile()
    {
        QFETCH(HostileFiles::Kind, kind);
        QFETCH(QString, reason);
        TRecordTable* table = m_db->kbm_file();
        const QString before = m_database->folder() + QStringLiteral("/before.txt");
        writeText(before, "\"05.03.24 09:00:00.000\",\"258\",\"MON FLOOR 1\"\r\n");
        QVERIFY(table->LoadFromFile(before));

        const QString file = m_database->folder() + QStringLiteral("/hostile.txt");
        // The file is made against the table's own size cap, so each kind is checked at the limit
        // the loader uses.
        QVERIFY(HostileFiles::make(file, kind, TRecordTable::MaxFileSize));
        QString error;
        QVERIFY(!table->LoadFromFile(file, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // The one row loaded before is all the table holds after the refused load.
        QCOMPARE(recordingTexts(*table), QStringList({"258 MON FLOOR 1"}));
    }

    // However short its rows, a file of more rows than the cap is refused, so
    // that the rows' own cost stays bounded by the file's size; the rows loaded
    // before stay.
    void loadRefusesMoreRowsThanTheCap()
    {
        TRecordTable* table = m_db->kbm_file();
        const QString before = m_database->folder() + QStringLiteral("/before.txt");
        writeText(before, "\"05.03.24 09:00:00.000\",\"258\",\"MON FLOOR 1\"\r\n");
        QVERIFY(table->LoadFromFile(before));

        // The shortest row a file can have: an empty stamp and lift 1.
        const QString file = m_database->folder() + QStringLiteral("/short-rows.txt");
        // Each ",1\n" row is three bytes, so the file stays small while holding one row more than
        // MaxFileRows.
        writeText(file, QByteArray(",1\n").repeated(TRecordTable::MaxFileRows + 1));
        QString error;
        QVERIFY(!table->LoadFromFile(file, &error));
        QCOMPARE(error, QStringLiteral("The file holds more than 8388608 rows"));
        QCOMPARE(recordingTexts(*table), QStringList({"258 MON FLOOR 1"}));

        // Exactly MaxFileRows rows load, and the last one reads lift 1.
        writeText(file, QByteArray(",1\n").repeated(TRecordTable::MaxFileRows));
        QVERIFY2(table->LoadFromFile(file, &error), qPrintable(error));
        QCOMPARE(table->RecordCount(), TRecordTable::MaxFileRows);
        QCOMPARE(table->Lli(TRecordTable::MaxFileRows - 1), 1);
    }

    // A file's fields come back as they were written, whatever bytes they hold,
    // and a row is found by its stamp and text.
    void loadKeepsEveryCharacter_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QStringList>("fields"); // REC_TS, REC_TXT, REC_EXT, REC_EXT2

        QTest::newRow("quotes, commas and a line break")
            << QByteArray("\"05.03.24 10:00:01.000\",\"257\",\"A \"\"quoted\"\", text\r\nnext line\"\r\n")
            << QStringList{"05.03.24 10:00:01.000", "A \"quoted\", text\r\nnext line", "", ""};
        QTest::newRow("Windows-1252 characters")
            << QByteArray("\"05.03.24 10:00:01.000\",\"257\",\"T\xFCr \x80 \x81 \x9F\"\r\n")
            << QStringList{"05.03.24 10:00:01.000", QString::fromUtf8("Tür € \u0081 Ÿ"), "", ""};
        // A quote inside an unquoted field toggles quoting and is dropped, so the comma between c
        // and d stays text: ab"c,d"e reads abc,de.
        QTest::newRow("unquoted and half-quoted fields") << QByteArray("05.03.24 10:00:01.000,257,ab\"c,d\"e\n")
                                                         << QStringList{"05.03.24 10:00:01.000", "abc,de", "", ""};
        // The length is given because the literal holds a NUL; without it the array would end at
        // the NUL.
        QTest::newRow("NUL byte") << QByteArray("\"t\",\"257\",\"a\0b\"\r\n", 17)
                                  << QStringList{"t", QString("a") + QChar(0) + QString("b"), "", ""};
        QTest::newRow("data fields four and five, a sixth ignored")
            << QByteArray("\"t\",\"257\",\"MON MSG_VKTREC 00\",\"MON FLOOR 2\",\"EV_ERROR\",\"more\"\r\n")
            << QStringList{"t", "MON MSG_VKTREC 00", "MON FLOOR 2", "EV_ERROR"};
        // No line end after the last row: the final field still closes at the end of the file.
        QTest::newRow("long text") << "\"t\",\"257\",\"" + QByteArray(70000, 'x') + "\""
                                   << QStringList{"t", QString(70000, QLatin1Char('x')), "", ""};
    }

    void loadKeepsEveryCharacter()
    {
        QFETCH(QByteArray, row);
        QFETCH(QStringList, fields);
        const QString file = m_database->folder() + QStringLiteral("/characters.txt");
        writeText(file, "\"05.03.24 09:00:00.000\",\"258\",\"MON FLOOR 1\"\r\n" + row);
        // A table of its own, not owned by m_db, so the test depends on nothing TEleDB loaded.
        TRecordTable table(false, false);
        QString error;
        QVERIFY2(table.LoadFromFile(file, &error), qPrintable(error));
        QCOMPARE(table.RecordCount(), 2);
        const TRecordRow loaded = table.Row(1);
        QCOMPARE(QStringList({loaded.RecTs, loaded.RecTxt, loaded.RecExt, loaded.RecExt2}), fields);
        QCOMPARE(table.Lli(1), 257);
        // A file row keeps its stamp as text only; even a readable stamp gives no valid
        // TimestampValue.
        QVERIFY(!table.TimestampValue(1).isValid());
        QCOMPARE(table.FieldText(1, TRecordTable::REC_EXT2), fields.at(3));
        QCOMPARE(table.FindRow(fields.at(0), fields.at(1)), 1);
        // Both stamp and text must match; a changed text finds nothing.
        QCOMPARE(table.FindRow(fields.at(0), fields.at(1) + QLatin1Char('?')), -1);
        // Starting the search at 2 passes the only match at 1, so nothing is found.
        QCOMPARE(table.FindRow(fields.at(0), fields.at(1), 2), -1);
    }

    // Rows handed over as text keep every character and the stamp as it came
    // from the database, also where Windows-1252 has no code for a character.
    void appendedRowsKeepTextAndStamp()
    {
        const QList<TRecordRow> rows{
            {QStringLiteral("05.03.24 10:00:00.123"), at(5, 10, 0, 0, 123), 257,
             QString::fromUtf8("MON \u2192 \u00E4 \U0001D11E"), QStringLiteral("ext"), QStringLiteral("ext2")},
            {QStringLiteral("31.03.24 02:30:00.000"), QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC), 258,
             QStringLiteral("CAMPUS BRIEF"), QString(), QString()},
            {QStringLiteral("no stamp"), QDateTime(), -1, QString(), QString(), QString()},
        };
        TRecordTable table(false, false);
        table.Append(rows);
        QCOMPARE(table.RecordCount(), 3);
        for (int n = 0; n < rows.size(); ++n) {
            const TRecordRow row = table.Row(n);
            QCOMPARE(QStringList({row.RecTs, row.RecTxt, row.RecExt, row.RecExt2}),
                     QStringList({rows[n].RecTs, rows[n].RecTxt, rows[n].RecExt, rows[n].RecExt2}));
            QCOMPARE(row.Lli, rows[n].Lli);
            QCOMPARE(row.RecTsValue, rows[n].RecTsValue);
            // Equal QDateTimes may still differ in time spec, so the spec and the ISO text are
            // compared as well.
            QCOMPARE(row.RecTsValue.timeSpec(), rows[n].RecTsValue.timeSpec());
            QCOMPARE(row.RecTsValue.toString(Qt::ISODateWithMs), rows[n].RecTsValue.toString(Qt::ISODateWithMs));
        }
        QCOMPARE(table.FindRow(rows[0].RecTs, rows[0].RecTxt), 0);
        QCOMPARE(table.FindRow(rows[1].RecTs, rows[1].RecTxt), 1);

        // A copy of the accepted rows holds the same rows, also after its source is emptied.
        table.SetOnFilterRecord([](const TRecordTable& source, int row) { return source.Lli(row) > 0; });
        table.SetFiltered(true);
        TRecordTable copy(false, false);
        copy.LoadAcceptedRows(table);
        // The source is emptied after copying, showing the copy holds its own rows.
        table.Clear();
        QCOMPARE(copy.RecordCount(), 2);
        QCOMPARE(copy.FieldText(1, TRecordTable::REC_TXT), QStringLiteral("CAMPUS BRIEF"));
        QCOMPARE(copy.TimestampValue(0), rows[0].RecTsValue);
    }

    void calculatedFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("ext2");

        // The hex value after "$" is shown split into byte pairs, and REC_EXT2 spells out each
        // byte's fields from byte 6 down to byte 1.
        QTest::newRow("brief zero")
            << "MON MSG_BRIEF $000000000000"
            << "BRIEF = 00.00.00.00.00.00"
            << "Byte 6:     VIP = 0  Notruf = 0  EvacStat = 0\r\n"
               "Byte 5:     drvRqst = 0  drvBlocked = 0  grpMember = 0  serviceDue = 0  SysStat = 0\r\n"
               "Byte 4:     doorStatC = 0  inGroup = 0  loading = 0  parking = 0  ruecksend= 0\r\n"
               "Byte 3:     einfahrt = 0  zone = 0  buendig = 0  drvStat = 0  motor = 0\r\n"
               "Byte 2:     sysDir = 0  physFlr = 0\r\n"
               "Byte 1:     physDir = 0  doorStatB = 0  doorStatA = 0";
        // Byte 6 $1D, 5 $B5, 4 $BE, 3 $F9, 2 $C5, 1 $EA.
        QTest::newRow("brief bits")
            << "MON MSG_BRIEF $1DB5BEF9C5EA"
            << "BRIEF = 1D.B5.BE.F9.C5.EA"
            << "Byte 6:     VIP = 1  Notruf = 1  EvacStat = 5\r\n"
               "Byte 5:     drvRqst = 1  drvBlocked = 0  grpMember = 1  serviceDue = 1  SysStat = 5\r\n"
               "Byte 4:     doorStatC = 5  inGroup = 1  loading = 3  parking = 1  ruecksend= 0\r\n"
               "Byte 3:     einfahrt = 1  zone = 1  buendig = 1  drvStat = 6  motor = 1\r\n"
               "Byte 2:     sysDir = 3  physFlr = 5\r\n"
               "Byte 1:     physDir = 3  doorStatB = 5  doorStatA = 2";
        QTest::newRow("car") << "MON MSG_CAR $12E5C636"
                             << "CAR = 12.E5.C6.36"
                             << "Byte 3:     einfahrt = 1  zone = 1  buendig = 1  drvStat = 1  motor = 1\r\n"
                                "Byte 2:     sysDir = 3  physFlr = 6\r\n"
                                "Byte 1:     vt = 13  physDir = 2";
        // MSG_DOOR groups its eight hex digits as four, a dot and four, unlike the pairs of BRIEF
        // and CAR.
        QTest::newRow("door") << "MON MSG_DOOR $B6A1000C"
                              << "DOOR= B6A1.000C"
                              << "Door-A: state=1 ls=0 rs=0 esAuf=1 esZu=0 reverse=1 pos=6 locked=1 zumot=1 aufmot=0"
                                 "\r\n\r\n"
                                 "Door-B: state=4 ls=1 rs=0 esAuf=0 eaZu=0 reverse=0 pos=0 locked=0 zumot=0 aufmot=0"
                                 "\r\n\r\nAllg:  wfTact =  1";
        // An unknown MSG_ kind gives empty fields rather than a guess.
        QTest::newRow("other MSG_ line") << "MON MSG_X 1234"
                                         << ""
                                         << "";
        // A value that is not hex gives empty fields too.
        QTest::newRow("value that does not read") << "MON MSG_BRIEF zz"
                                                  << ""
                                                  << "";
        QTest::newRow("plain line") << "MON FLOOR 3"
                                    << ""
                                    << "";
    }
    void calculatedFields()
    {
        QFETCH(QString, text);
        QFETCH(QString, ext);
        QFETCH(QString, ext2);
        TRecCalcFields fields;
        TEleDB::OnCalcField_Recordinglist(text, fields);
        QCOMPARE(fields.RecExt, ext);
        QCOMPARE(fields.RecExt2, ext2);
        // RecExt3 stays empty for all these texts.
        QCOMPARE(fields.RecExt3, QString());
    }

    void filterLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("ext2");
        QTest::addColumn<bool>("accepted");
        const QStringList either{QStringLiteral("1O,REC_EXT2,A*"), QStringLiteral("1O,REC_EXT2,B*")};
        // "1O" lines are alternatives: the second one matches "Bx", so the row passes.
        QTest::newRow("or: second line") << either << "Bx" << true;
        QTest::newRow("or: none") << either << "Cx" << false;
        // No lines accept nothing.
        QTest::newRow("empty list") << QStringList() << "Bx" << false;
        const QStringList both{QStringLiteral("1,REC_EXT2,*x*"), QStringLiteral("0,REC_TXT,MON POSMM*")};
        // The line with 0 holds when its pattern does not match: REC_TXT here is "MON FLOOR 1",
        // not MON POSMM*, and "axb" contains x.
        QTest::newRow("and: both hold") << both << "axb" << true;
        QTest::newRow("and: first fails") << both << "ab" << false;
        // Case is ignored in both the field name and the pattern.
        QTest::newRow("case ignored") << QStringList{QStringLiteral("1O,rec_ext2,ev_error")} << "EV_ERROR" << true;
    }
    void filterLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, ext2);
        QFETCH(bool, accepted);
        // Stands in for a row: REC_EXT2 answers to any case, REC_TXT only to exact case, anything
        // else is empty.
        const auto field = [&](const QString& name) {
            if (name.compare(QLatin1String("REC_EXT2"), Qt::CaseInsensitive) == 0)
                return ext2;
            if (name == QLatin1String("REC_TXT"))
                return QStringLiteral("MON FLOOR 1");
            return QString();
        };
        QCOMPARE(TEleDB::MatchFilterLines(lines, field), accepted);
    }

    void dayMaskToText_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("text");
        // 5 sets bits 0 and 2, Mon and Wed. 0x60 sets bits 5 and 6, Sa and So in German.
        QTest::newRow("Monday and Wednesday") << 5 << TEleDB::EnglishDayNames << "Mon,Wed";
        QTest::newRow("German week end") << 0x60 << TEleDB::GermanDayNames << "Sa,So";
        QTest::newRow("none") << 0 << TEleDB::EnglishDayNames << "";
        // 0x1FF also sets bits 7 and 8, which are ignored; only the seven day names are listed.
        QTest::newRow("bits above Sunday") << 0x1FF << TEleDB::EnglishDayNames << "Mon,Tue,Wed,Thu,Fri,Sat,Sun";
    }
    void dayMaskToText()
    {
        QFETCH(int, mask);
        QFETCH(QString, names);
        QFETCH(QString, text);
        QCOMPARE(TEleDB::DayMaskToText(mask, names), text);
    }

    void schedulesAreEdited()
    {
        const EleDbRows db = rows();
        TSchedTable* actions = m_db->q_sched1();
        TSchedTable* variables = m_db->q_sched2();
        QVERIFY(actions->Open());
        QVERIFY(variables->Open());
        QCOMPARE(actions->RecordCount(), 0);

        QString error;
        // Insert returns the new row's index, or a failure with the reason in error.
        const int row = actions->Insert(&error);
        QVERIFY2(row == 0, qPrintable(error));
        QCOMPARE(actions->State(row), TSchedTable::RowState::Insert);
        // The ID is assigned at insert, before posting, and the new action row defaults to
        // SCHEDTYP 2 and inactive.
        const int id = actions->Value(row, QStringLiteral("ID")).toInt();
        QVERIFY(id > 0);
        QCOMPARE(actions->Value(row, QStringLiteral("SCHEDTYP")).toInt(), 2);
        QCOMPARE(actions->Value(row, QStringLiteral("ISACTIV")).toInt(), 0);
        QVERIFY(actions->SetValue(row, QStringLiteral("NAME"), QStringLiteral("Morning")));
        QVERIFY(actions->SetValue(row, QStringLiteral("ACT_ID"), 9));
        QVERIFY(actions->SetValue(row, QStringLiteral("PARAM"), QStringLiteral("3")));
        // 5 is Monday and Wednesday, the same mask as in dayMaskToText, and shows up as "Mon,Wed"
        // in EXE_SDAY.
        QVERIFY(actions->SetValue(row, QStringLiteral("EXE_DAY"), 5));
        QVERIFY(actions->SetValue(row, QStringLiteral("EXE_TIME"), QStringLiteral("07:30")));
        // A value that does not fit the column is refused at SetValue, before any post.
        QVERIFY(!actions->SetValue(row, QStringLiteral("EXE_SDAY"), QStringLiteral("x")));
        QVERIFY2(actions->Post(row, &error), qPrintable(error));
        // Posting writes the row to SCHED with V_VALUE 0.
        QCOMPARE(db.scalar(QStringLiteral("SELECT V_VALUE FROM SCHED WHERE ID=?"), {id}).toInt(), 0);

        QVERIFY(actions->Refresh());
        QCOMPARE(actions->RecordCount(), 1);
        QCOMPARE(actions->Value(0, QStringLiteral("NAME")).toString(), QStringLiteral("Morning"));
        QCOMPARE(actions->Value(0, QStringLiteral("EXE_SDAY")).toString(), QStringLiteral("Mon,Wed"));
        QVERIFY(variables->Refresh());
        // The variables table does not show the action row, although both post into SCHED.
        QCOMPARE(variables->RecordCount(), 0);

        // The check box of ISACTIV stores 1/0; a cancelled edit leaves the row.
        QVERIFY(actions->setData(actions->index(0, actions->FieldIndex(QStringLiteral("ISACTIV"))), Qt::Checked,
                                 Qt::CheckStateRole));
        QVERIFY(actions->Post(0));
        QCOMPARE(db.scalar(QStringLiteral("SELECT ISACTIV FROM SCHED WHERE ID=?"), {id}).toInt(), 1);
        QVERIFY(actions->SetValue(0, QStringLiteral("NAME"), QStringLiteral("Evening")));
        // Cancel drops the unposted edit and the row shows its stored name again.
        actions->Cancel(0);
        QCOMPARE(actions->Value(0, QStringLiteral("NAME")).toString(), QStringLiteral("Morning"));

        // German day names after a change of language.
        LanguageCode = QStringLiteral("de");
        // EXE_SDAY is computed from the day names, so it follows the reloaded language without a
        // refresh.
        m_db->LoadTexts();
        QCOMPARE(actions->Value(0, QStringLiteral("EXE_SDAY")).toString(), QStringLiteral("Mo,Mi"));

        const int variableRow = variables->Insert();
        QVERIFY(variables->SetValue(variableRow, QStringLiteral("ACT_ID"), 1));
        QVERIFY(variables->SetValue(variableRow, QStringLiteral("V_VALUE"), 1));
        QVERIFY(variables->Post(variableRow));
        // IDs keep rising across both tables, so the variable row gets a higher ID than the action
        // row.
        QVERIFY(variables->Value(variableRow, QStringLiteral("ID")).toInt() > id);

        QVERIFY(actions->Delete(0));
        // Deleting the action row leaves only the variable row in SCHED.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCHED")).toInt(), 1);
    }

    void recordingSettingsFile()
    {
        // Without the file: the built-in event list, no filters.
        QCOMPARE(m_db->RecEventNames().size(), 40);
        QCOMPARE(m_db->GetRecEventName(19), QStringLiteral("EV_ERROR"));
        QCOMPARE(m_db->RecEventDescriptions().size(), 21);
        QCOMPARE(m_db->RecFilter().Count(), 0);

        QVERIFY(QDir().mkpath(SkyvaneSettings::folder()));
        QFile file(vktRecordingIni());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            Win1252::fromUnicode(QStringLiteral("[EVENTS]\r\n1=EV_A;first;part\r\n2=EV_B\r\nx=EV_BAD;no\r\n"
                                                "[FILTER]\r\nErrors=1;1O,REC_EXT2,EV_ERROR\r\nAll=0;1,REC_EXT2,*\r\n"
                                                "[FILTERDESC_EN]\r\nErrors=Error entries\r\n"
                                                "[FILTERDESC_DE]\r\nErrors=Fehlereinträge\r\n")));
        file.close();

        for (const QString& language : {QStringLiteral("en"), QStringLiteral("de")}) {
            LanguageCode = language;
            // A TEleDB built after the file exists reads it at construction; no connection is
            // needed.
            const TEleDB db;
            // The "x" key is skipped, so only two events remain.
            QCOMPARE(db.RecEventNames().size(), 2);
            QCOMPARE(db.GetRecEventName(1), QStringLiteral("EV_A"));
            QCOMPARE(db.GetRecEventName(2), QStringLiteral("EV_B"));
            QCOMPARE(db.RecEventDescriptions().size(), 1);
            // The name ends at the first ";"; the rest, with its own ";", becomes the description.
            // EV_B has none, hence one description.
            QCOMPARE(db.RecEventDescriptions().at(0).Name, QStringLiteral("first;part"));
            QCOMPARE(db.RecFilter().Count(), 2);
            // A filter's name is its line after the enable flag, and 1 or 0 before the ";" gives
            // Enabled.
            QCOMPARE(db.RecFilter().Name(0), QStringLiteral("1O,REC_EXT2,EV_ERROR"));
            QVERIFY(db.RecFilter().Option(0)->Enabled);
            QVERIFY(!db.RecFilter().Option(1)->Enabled);
            // The description comes from FILTERDESC_<language> under the same key as the filter.
            QCOMPARE(db.RecFilter().Option(0)->Description, language == QLatin1String("de")
                                                                ? QString::fromUtf8("Fehlereinträge")
                                                                : QStringLiteral("Error entries"));
        }
    }

    // The demo's file names the events as the built-in list does, and its
    // filters, keyed 0, 1, 2, ... in file order, find what their names say.
    void demoRecordingSettings()
    {
        // Turns a named-id list into "id=name" strings, so the built-in and the file lists can be
        // compared as a whole.
        const auto pairs = [](const TNamedIdList& list) {
            QStringList out;
            for (const TNamedId& entry : list)
                out << QString::number(entry.Id) + QLatin1Char('=') + entry.Name;
            return out;
        };
        const QStringList builtInNames = pairs(m_db->RecEventNames());
        const QStringList builtInDescriptions = pairs(m_db->RecEventDescriptions());
        QVERIFY(QDir().mkpath(SkyvaneSettings::folder()));
        // The demo file replaces the built-in lists; the comparison below shows it names the
        // events and descriptions the same way.
        QVERIFY(QFile::copy(QStringLiteral(DEMO_VKTRECORDING_INI), vktRecordingIni()));
        const TEleDB db;
        QCOMPARE(pairs(db.RecEventNames()), builtInNames);
        QCOMPARE(pairs(db.RecEventDescriptions()), builtInDescriptions);

        const IniFile ini(vktRecordingIni());
        for (const char* section : {PlaybackFilters::PreFilterSection, PlaybackFilters::SearchFilterSection}) {
            const QStringList keys = ini.keys(QString::fromLatin1(section));
            // At least two filters per section, keyed 0, 1, 2, ... in order with no gap.
            QVERIFY(keys.size() >= 2);
            for (int i = 0; i < keys.size(); ++i)
                QCOMPARE(keys.at(i), QString::number(i));
        }
        const QString search = QString::fromLatin1(PlaybackFilters::SearchFilterSection);
        const QStringList names = PlaybackFilters::ReadFilterNames(ini, search, QStringLiteral("en"));
        // Both languages list the same number of search filters, so the index found in English
        // addresses the same filter.
        QCOMPARE(PlaybackFilters::ReadFilterNames(ini, search, QStringLiteral("de")).size(), names.size());
        const int failuresAndDoors = int(names.indexOf(QStringLiteral("Failures and door states (loaded file)")));
        QVERIFY(failuresAndDoors > 1);
        const QStringList lines = PlaybackFilters::ReadFilterLines(ini, search, failuresAndDoors);
        // Runs the chosen filter on a row whose only field is REC_EXT2.
        const auto finds = [&](const QString& event) {
            return TEleDB::MatchFilterLines(
                lines, [&](const QString& field) { return field == QLatin1String("REC_EXT2") ? event : QString(); });
        };
        for (const char* event : {"EV_DOOR_STATE", "EV_POL_HDLR", "EV_ERROR", "EV_ERRORP"})
            QVERIFY2(finds(QString::fromLatin1(event)), event);
        for (const char* event : {"EV_POSVEL", "EV_STATS", "EV_ERRORCLR", "EV_MSG_LON_IN"})
            QVERIFY2(!finds(QString::fromLatin1(event)), event);
    }

    // The password goes to the database only: neither the log nor the error text
    // that reaches a window holds it.
    void passwordIsNeverLogged_data()
    {
        QTest::addColumn<QString>("database");
        QTest::newRow("embedded file that does not exist") << QStringLiteral("/nonexistent/folder/ele.fdb");
        // Port 1 on the local host, where the connect fails rather than reaching a database.
        QTest::newRow("server that does not answer") << QStringLiteral("127.0.0.1/1:/srv/ele.fdb");
    }
    void passwordIsNeverLogged()
    {
        QFETCH(QString, database);
        const QString password = QStringLiteral("Geheim-42-quill");
        g_messages.clear();
        // Installed before the connect, so every message of the attempt is seen.
        g_previousHandler = qInstallMessageHandler(captureMessage);
        // Debug output is switched on so that debug messages are searched too.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        TEleDB db;
        QString error;
        const bool connected = db.Connect(2, database, QStringLiteral("SYSDBA"), password, &error);
        // Both the rules and the handler are restored before any check, because a failing QVERIFY
        // returns at once and would leave them installed.
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(g_previousHandler);
        QVERIFY(!connected);
        QVERIFY(!db.Connected());
        QVERIFY(!error.isEmpty());
        QVERIFY(!error.contains(password));
        // Some messages must have been seen; otherwise the check below would pass without testing
        // anything.
        QVERIFY(!g_messages.isEmpty());
        for (const QString& message : std::as_const(g_messages))
            QVERIFY2(!message.contains(password), qPrintable(message));
    }

    void refusedStatementIsRolledBack()
    {
        const EleDbRows db = rows();
        // A statement on an unknown table is refused.
        QVERIFY(!m_db->ExecSQL(QStringLiteral("UPDATE NO_SUCH_TABLE SET X=?"), {1}));
        QVERIFY(m_db->ExecSQL(QStringLiteral("INSERT INTO SERVERS (PORT,NAME) VALUES (?,'')"), {Port}));
        // The key exists: refused, and the connection goes on.
        QVERIFY(!m_db->ExecSQL(QStringLiteral("INSERT INTO SERVERS (PORT,NAME) VALUES (?,'')"), {Port}));
        // After two refused statements, the same connection still takes a new row. Two rows in
        // SERVERS show the refused insert added nothing.
        QVERIFY(m_db->ExecSQL(QStringLiteral("INSERT INTO SERVERS (PORT,NAME) VALUES (?,'')"), {Port + 1}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SERVERS")).toInt(), 2);
    }

    void disconnectEmptiesTheLists()
    {
        const EleDbRows db = rows();
        QVERIFY(db.recording(Port, 0, 257, at(5, 10, 0), 1, QStringLiteral("MON POSMM 1")));
        // A recording list, an event list and a schedule table are all open before the disconnect.
        QVERIFY(m_db->OpenRecordingList(nullptr, at(5, 0, 0), at(6, 0, 0)));
        m_db->OpenEventList(257);
        QVERIFY(m_db->q_sched1()->Open());
        m_db->Disconnect();
        QVERIFY(!m_db->Connected());
        QCOMPARE(m_db->q_recordinglist()->RecordCount(), 0);
        QCOMPARE(m_db->q_eventlist()->rowCount(), 0);
        QVERIFY(!m_db->q_sched1()->IsOpen());
        // Disconnect also removes the named connection from QSqlDatabase's registry.
        QVERIFY(!QSqlDatabase::contains(m_db->ConnectionName()));
    }
};

// Runs the test class under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_ClientTEleDB)
#include "tst_ClientTEleDB.moc"
