/*
 * Tests the server's database module against a fresh Firebird database for each test, opened
 * embedded on a fixed port. Each test builds a TEleDB whose hooks record log lines, variable sets
 * and action item lists into members, and whose clock reads m_now, so tests steer time and check
 * side effects. Checks go through the module's own named connection, so they see its writes. The
 * cases cover the rows written on Connect, lift and bus rows, event storage and de-duplication,
 * variables, due schedules, script splitting and the update script run on Connect, and event mails
 * to a fake SMTP server. An optional last case repeats some writes over a TCP server.
 */
#include <QtTest>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

#include "server/storage/TEleDB.h"
#include "tests/support/FakeSmtpServer.h"
#include "tests/support/TestDatabase.h"

using namespace server;

namespace {

// Port the module registers under; the servers, bus, lift and eventlist rows checked below are
// filtered by it.
constexpr int Port = 2005;

// Parses the fixed test format with milliseconds, so stored timestamps can be compared to the
// millisecond; text that does not match gives an invalid QDateTime, so empty inputs are handled
// before calling it.
QDateTime at(const QString& text)
{
    return QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
}

} // namespace

// The server's database module on a copy of the made ele.fdb, opened embedded.
class tst_TEleDB : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void connectWritesOneServerRowAndReadsDefinitions();
    void busRows();
    void liftRow_data();
    void liftRow();
    void storeEvent_data();
    void storeEvent();
    void signalVariable_data();
    void signalVariable();
    void errorEntriesAreStoredOnce();
    void setVariable();
    void dueSchedules_data();
    void dueSchedules();
    void scheduleRunsOncePerDay();
    void scheduleActionKeepsItsParts();
    void repeatingVariable();
    void splitScript_data();
    void splitScript();
    void updateScriptRunsOnceAndIsDeleted();
    void failingUpdateScriptIsLoggedAndKept();
    void eventMail();
    void unknownEventMailsAsUnknownError();
    void overTcpServer();

private:
    void connectDb(TEleDB& db);
    QVariant value(const QString& sql, const QVariantList& values = {});
    int count(const QString& sql, const QVariantList& values = {});
    void exec(const QString& sql, const QVariantList& values = {});

    // Replaced in each init, which drops the previous test's database after cleanup has closed the
    // module on it.
    std::unique_ptr<TestDatabase> m_database;
    QString m_dbPath;
    std::unique_ptr<TEleDB> m_db;
    // Log lines the module sends through its log hook, in order.
    QStringList m_log;
    // Id/value pairs the module sets directly through the setActionVar hook, which happens when no
    // list is passed in.
    QList<ActionVarValue> m_setVars;
    // One entry per action item list the module delivers, which the tests see once per Connect.
    QList<QList<ActionItemEntry>> m_executeLists;
    // Returned by the liftName hook for any lift, so a test can put a hostile name into mails.
    QString m_liftName;
    // The module's clock; tests move it to make schedules and repeats due, and compare stamped
    // columns to it.
    QDateTime m_now;
};

// Each test starts from new tables, cleared records and a fixed clock, so no row or hook call
// carries over between tests.
void tst_TEleDB::init()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY(m_database->isValid());
    m_dbPath = m_database->path();
    m_log.clear();
    m_setVars.clear();
    m_executeLists.clear();
    m_liftName = QStringLiteral("Lift C");
    // Mondays matter to the exe_day bits tested in dueSchedules.
    m_now = at(QStringLiteral("15.01.2024 10:00:00.000")); // a Monday
    m_db = std::make_unique<TEleDB>();
    // Connecting here means init's own Connect has already logged and delivered a list before the
    // test body runs; tests that count these clear or allow for them.
    connectDb(*m_db);
}

void tst_TEleDB::cleanup()
{
    // Closing the module first means its connection is gone before the next init replaces the
    // temporary database.
    m_db.reset();
}

// Hooks, clock and program folder are set before Connect because Connect already uses them: it
// stamps the servers row with the clock, hands the action items to executeItems and looks for an
// update script in the folder.
void tst_TEleDB::connectDb(TEleDB& db)
{
    ServerDatabaseHooks hooks;
    hooks.log = [this](const QString& text) { m_log << text; };
    hooks.liftName = [this](int) { return m_liftName; };
    hooks.setActionVar = [this](int id, int value) { m_setVars.append({id, value}); };
    hooks.executeItems = [this](const QList<ActionItemEntry>& items) { m_executeLists << items; };
    db.SetHooks(hooks);
    db.setClock([this] { return m_now; });
    db.setProgramFolder(m_database->folder());
    db.Connect(m_dbPath, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), Port);
    QVERIFY(db.Connected());
}

// Runs a check query on the module's connection with positional binds and returns the first column
// of the first row; a failed statement is warned about and, like an empty result, yields an
// invalid QVariant.
QVariant tst_TEleDB::value(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(QSqlDatabase::database(m_db->connectionName()));
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning() << sql << q.lastError().text();
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}

// An invalid value converts to 0, so a failing count query reads as zero rows.
int tst_TEleDB::count(const QString& sql, const QVariantList& values)
{
    return value(sql, values).toInt();
}

// Goes through the module's own ExecSQL, which counts as failed when it returns a negative number;
// the SQL becomes the failure message.
void tst_TEleDB::exec(const QString& sql, const QVariantList& values)
{
    QVERIFY2(m_db->ExecSQL(sql, values) >= 0, qPrintable(sql));
}

void tst_TEleDB::connectWritesOneServerRowAndReadsDefinitions()
{
    // Connect must create exactly one servers row for its port, stamped with the clock.
    QCOMPARE(count(QStringLiteral("select count(*) from servers where port=?"), {Port}), 1);
    QCOMPARE(value(QStringLiteral("select created from servers where port=?"), {Port}).toDateTime(),
             at(QStringLiteral("15.01.2024 10:00:00.000")));
    QCOMPARE(m_db->GetEventName(1), QStringLiteral("Sicherheitskreis offen"));
    // An unknown event number has no name and gives an empty string.
    QCOMPARE(m_db->GetEventName(4711), QString());

    // A second program on the same port finds the row; the menu gets the list anew, not twice.
    TEleDB second;
    connectDb(second);
    // The second Connect finds the existing row instead of inserting another.
    QCOMPARE(count(QStringLiteral("select count(*) from servers where port=?"), {Port}), 1);
    // One list from init's Connect and one from this one, equal in content.
    QCOMPARE(m_executeLists.size(), 2);
    QCOMPARE(m_executeLists[0], m_executeLists[1]);
    QVERIFY(m_executeLists[0].contains(ActionItemEntry{9, QStringLiteral("Parkfahrt")}));
    m_db->Disconnect();
    QVERIFY(!m_db->Connected());
    // Reconnecting after Disconnect delivers the same list a third time.
    connectDb(*m_db);
    QCOMPARE(m_executeLists.size(), 3);
    QCOMPARE(m_executeLists[2], m_executeLists[0]);
}

void tst_TEleDB::busRows()
{
    // Registering bus 0 twice still leaves one row, and a new id adds its own.
    m_db->SetBusId(0);
    m_db->SetBusId(0);
    m_db->SetBusId(123456789);
    QCOMPARE(count(QStringLiteral("select count(*) from bus where port=? and busid=0"), {Port}), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from bus where port=? and busid=123456789"), {Port}), 1);
    // rows written from now on carry the modem bus
    m_db->EnsureLiftRow(257, QString(), QString());
    // The lift row takes the last bus id set, not 0.
    QCOMPARE(count(QStringLiteral("select count(*) from lift where port=? and busid=123456789 and lli=257"), {Port}),
             1);
}

void tst_TEleDB::liftRow_data()
{
    // Each list holds a name and a neuron id passed to EnsureLiftRow; empty fields in the second
    // call must keep what the first wrote.
    QTest::addColumn<QStringList>("first");  // name, neuron id
    QTest::addColumn<QStringList>("second"); // name, neuron id
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("neuronId");
    QTest::newRow("insert") << QStringList{"Lift A", "0123456789AB"} << QStringList{"", ""} << "Lift A"
                            << "0123456789AB";
    QTest::newRow("new name") << QStringList{"Lift A", "0123456789AB"} << QStringList{"Lift B", ""} << "Lift B"
                              << "0123456789AB";
    QTest::newRow("new neuron id") << QStringList{"Lift A", "0123456789AB"} << QStringList{"", "BA9876543210"}
                                   << "Lift A"
                                   << "BA9876543210";
    // Starting from empty fields, the second call fills both.
    QTest::newRow("both") << QStringList{"", ""} << QStringList{"Lift B", "BA9876543210"} << "Lift B"
                          << "BA9876543210";
    QTest::newRow("apostrophe inserted") << QStringList{"O'Neill's lift", "0123456789AB"} << QStringList{"", ""}
                                         << "O'Neill's lift"
                                         << "0123456789AB";
    // An empty neuron id in both calls stays empty; toString on a NULL column also gives "", so
    // either form passes.
    QTest::newRow("apostrophe updated") << QStringList{"Lift A", ""} << QStringList{"St. Mary's", ""} << "St. Mary's"
                                        << "";
}

void tst_TEleDB::liftRow()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, name);
    QFETCH(QString, neuronId);
    // Two calls for the same lift must leave one row on bus 0, the default when SetBusId was never
    // called.
    m_db->EnsureLiftRow(258, first[0], first[1]);
    m_db->EnsureLiftRow(258, second[0], second[1]);
    QCOMPARE(count(QStringLiteral("select count(*) from lift where port=? and busid=0 and lli=258"), {Port}), 1);
    QCOMPARE(value(QStringLiteral("select name from lift where port=? and lli=258"), {Port}).toString(), name);
    QCOMPARE(value(QStringLiteral("select neuronid from lift where port=? and lli=258"), {Port}).toString(), neuronId);
}

void tst_TEleDB::storeEvent_data()
{
    QTest::addColumn<int>("eventId");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("ignored");
    QTest::addColumn<int>("storedId");
    QTest::addColumn<QString>("info");
    // Data "0A030102" is read as bytes 0A, 03, 01, 02 and expected in info, etage, sigvirt and
    // sigreal. An unknown number is stored as 999 with info "25 4711", the first byte then the
    // original number.
    QTest::newRow("known") << 12 << "0A030102" << false << 12 << "0A";
    QTest::newRow("unknown") << 4711 << "25030102" << false << 999 << "25 4711";
    QTest::newRow("ignored") << 13 << "00030102" << true << 0 << "";
}

void tst_TEleDB::storeEvent()
{
    QFETCH(int, eventId);
    QFETCH(QString, data);
    QFETCH(bool, ignored);
    QFETCH(int, storedId);
    QFETCH(QString, info);
    // Marking the event ignored must suppress the eventlist row but not the lift row.
    if (ignored)
        exec(QStringLiteral("update events set ignore=1 where id=?"), {eventId});
    // The milliseconds check that the timestamp keeps its full precision when stored.
    const QDateTime time = at(QStringLiteral("14.01.2024 23:59:58.075"));
    m_db->StoreEvent(259, eventId, time, data, false, nullptr);

    const QString where = QStringLiteral(" from eventlist where port=? and busid=0 and lli=259");
    QCOMPARE(count(QStringLiteral("select count(*)") + where, {Port}), ignored ? 0 : 1);
    // the lift gets its row in any case
    QCOMPARE(count(QStringLiteral("select count(*) from lift where port=? and lli=259"), {Port}), 1);
    if (ignored)
        return;
    QCOMPARE(value(QStringLiteral("select event_id") + where, {Port}).toInt(), storedId);
    QCOMPARE(value(QStringLiteral("select event_ts") + where, {Port}).toDateTime(), time);
    QCOMPARE(value(QStringLiteral("select etage") + where, {Port}).toInt(), 3);
    QCOMPARE(value(QStringLiteral("select sigvirt") + where, {Port}).toInt(), 1);
    QCOMPARE(value(QStringLiteral("select sigreal") + where, {Port}).toInt(), 2);
    QCOMPARE(value(QStringLiteral("select info") + where, {Port}).toString(), info);
}

void tst_TEleDB::signalVariable_data()
{
    QTest::addColumn<bool>("variableExists");
    QTest::addColumn<bool>("withList");
    QTest::newRow("into the list") << true << true;
    QTest::newRow("set at once") << true << false;
    QTest::newRow("no such variable") << false << false;
}

void tst_TEleDB::signalVariable()
{
    QFETCH(bool, variableExists);
    QFETCH(bool, withList);
    // $25 from lift 257: signal 5, value 2
    const int varId = 1048576 + 5 * 65536 + 257;
    if (variableExists)
        exec(QStringLiteral("insert into actionvars (id, name, v_value) values (?, 'Pit water', 0)"), {varId});
    ActionVarList list{{7, 1}};
    // With a list the value is appended to it and the hook is not called; without one it goes
    // through the setActionVar hook, and only when the variable exists in actionvars.
    m_db->StoreEvent(257, 146, m_now, QStringLiteral("25000000"), false, withList ? &list : nullptr);
    QCOMPARE(count(QStringLiteral("select count(*) from eventlist where lli=257 and event_id=146")), 1);
    if (withList) {
        // The existing entry {7, 1} stays first; the new pair is added after it.
        QCOMPARE(list, (ActionVarList{{7, 1}, {varId, 2}}));
        // a later event of the same signal replaces the value in the list
        m_db->StoreEvent(257, 146, m_now.addSecs(1), QStringLiteral("15000000"), false, &list);
        QCOMPARE(list, (ActionVarList{{7, 1}, {varId, 1}}));
        QVERIFY(m_setVars.isEmpty());
    } else {
        QCOMPARE(m_setVars, (variableExists ? QList<ActionVarValue>{{varId, 2}} : QList<ActionVarValue>{}));
    }
}

void tst_TEleDB::errorEntriesAreStoredOnce()
{
    // 1048576 + 65536 + 257 = 1114369, the variable fed by "11000000" below.
    const int varId = 1048576 + 1 * 65536 + 257;
    exec(QStringLiteral("insert into actionvars (id, name, v_value) values (?, 'Door', 0)"), {varId});
    const QDateTime t1 = at(QStringLiteral("10.01.2024 08:00:00.125"));
    const QDateTime t2 = at(QStringLiteral("10.01.2024 08:05:00.000"));
    ActionVarList first;
    m_db->StoreErrorEntry(257, 12, t1, QStringLiteral("00040000"), &first);
    m_db->StoreErrorEntry(257, 146, t2, QStringLiteral("11000000"), &first);
    // Event 12 with data "00040000" adds nothing to the list; only the signal entry does.
    QCOMPARE(first, (ActionVarList{{varId, 1}}));

    // The next scan reads the same ring again, plus one new entry: no row is
    // doubled, but the stored signal entry sets its variable again.
    ActionVarList second;
    m_db->StoreErrorEntry(257, 12, t1, QStringLiteral("00040000"), &second);
    m_db->StoreErrorEntry(257, 146, t2, QStringLiteral("11000000"), &second);
    // One millisecond later counts as a new entry, so the timestamp must match exactly for a row
    // to be seen as a duplicate.
    m_db->StoreErrorEntry(257, 12, t1.addMSecs(1), QStringLiteral("00040000"), &second);
    // The repeated signal entry still adds its pair, once.
    QCOMPARE(second, (ActionVarList{{varId, 1}}));
    QCOMPARE(count(QStringLiteral("select count(*) from eventlist where lli=257 and event_id=12")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from eventlist where lli=257 and event_id=146")), 1);
    // an unknown number is compared in its stored form
    m_db->StoreErrorEntry(257, 4711, t1, QStringLiteral("25000000"), nullptr);
    m_db->StoreErrorEntry(257, 4711, t1, QStringLiteral("25000000"), nullptr);
    QCOMPARE(count(QStringLiteral("select count(*) from eventlist where lli=257 and event_id=999")), 1);
}

void tst_TEleDB::setVariable()
{
    // variable 2 of the base content: action item 3 for 1, 4 for 0
    exec(QStringLiteral("update actionvars set lli_list='257,258', params_1='7' where id=2"));
    // Setting 1 returns action item 3 with the variable's lli_list and params_1; the value and
    // ts_last are written, ts_last from the clock.
    const VarAction one = m_db->SetVarAndGetAction(2, 1);
    QVERIFY(one.changed);
    QCOMPARE(one.actionItem, std::optional<int>(3));
    QCOMPARE(one.lliList, QStringLiteral("257,258"));
    QCOMPARE(one.params, QStringLiteral("7"));
    QCOMPARE(value(QStringLiteral("select v_value from actionvars where id=2")).toInt(), 1);
    QCOMPARE(value(QStringLiteral("select ts_last from actionvars where id=2")).toDateTime(), m_now);

    const VarAction zero = m_db->SetVarAndGetAction(2, 0);
    QCOMPARE(zero.actionItem, std::optional<int>(4));
    // Value 0 uses item 4 and its own parameter column, left empty here.
    QCOMPARE(zero.params, QString());

    const VarAction other = m_db->SetVarAndGetAction(2, 5);
    QVERIFY(other.changed);
    // A value with no action item still counts as a change.
    QVERIFY(!other.actionItem);

    // a variable that is not there changes no row: nothing to report
    const VarAction missing = m_db->SetVarAndGetAction(424242, 1);
    QVERIFY(!missing.changed);
    QVERIFY(!missing.actionItem);
    // SetVarValue returns 0 for a variable that does not exist.
    QCOMPARE(m_db->SetVarValue(424242, 1), 0);

    QStringList ids, values;
    // Fills two parallel lists of text, ids and values, and returns their length; the 5 set above
    // must be read back.
    const int n = m_db->ReadAllVars(ids, values);
    QCOMPARE(n, ids.size());
    QCOMPARE(values.size(), ids.size());
    QCOMPARE(values.at(ids.indexOf(QStringLiteral("2"))), QStringLiteral("5"));
    QVERIFY(m_db->VarExists(2));
    QVERIFY(!m_db->VarExists(424242));
    QCOMPARE(m_db->GetActionItemMsg(9), QStringLiteral("337,18,FM,1,P0,4,16*P0:Floor"));
    QCOMPARE(m_db->GetActionItemMsg(4242), QString());
    exec(QStringLiteral("update actionitem set lli_list='513' where id=9"));
    QCOMPARE(m_db->GetActionItemLliList(9), QStringLiteral("513"));
    // Item 8 gives an empty list here.
    QCOMPARE(m_db->GetActionItemLliList(8), QString());
}

void tst_TEleDB::dueSchedules_data()
{
    QTest::addColumn<QString>("now");
    // Absent day, time and timestamps are passed as invalid or empty and bound as NULL.
    QTest::addColumn<QVariant>("exeDay");
    QTest::addColumn<QVariant>("exeTime");
    QTest::addColumn<QString>("exeTs");
    QTest::addColumn<QString>("tsLast");
    QTest::addColumn<bool>("due");
    const QVariant none;
    // 15.01.2024 is a Monday
    QTest::newRow("once, yesterday 23:00") << "15.01.2024 10:00:00.000" << none << none << "14.01.2024 23:00:00.000"
                                           << "" << false;
    QTest::newRow("once, today before 07:00") << "15.01.2024 06:59:59.000" << none << none << "15.01.2024 07:00:00.000"
                                              << "" << false;
    QTest::newRow("once, today from 07:00") << "15.01.2024 07:00:00.000" << none << none << "15.01.2024 07:00:00.000"
                                            << "" << true;
    QTest::newRow("once, tomorrow") << "15.01.2024 10:00:00.000" << none << none << "16.01.2024 07:00:00.000"
                                    << "" << false;
    QTest::newRow("once, ran today") << "15.01.2024 10:00:00.000" << none << none << "15.01.2024 07:00:00.000"
                                     << "15.01.2024 07:00:00.000" << false;
    // Weekly entries use exe_day bits, as shown here: 1 Monday, 2 Tuesday, 64 Sunday. They are due
    // from exe_time on, and "7:30" is read like "07:30".
    QTest::newRow("Monday 07:30, at 07:29") << "15.01.2024 07:29:59.000" << QVariant(1) << QVariant("07:30") << ""
                                            << "" << false;
    QTest::newRow("Monday 07:30, at 07:30") << "15.01.2024 07:30:00.000" << QVariant(1) << QVariant("07:30") << ""
                                            << "" << true;
    QTest::newRow("Monday 7:30, ran last week") << "15.01.2024 08:00:00.000" << QVariant(1) << QVariant("7:30") << ""
                                                << "08.01.2024 07:30:00.000" << true;
    QTest::newRow("Tuesday 07:30, on a Monday") << "15.01.2024 08:00:00.000" << QVariant(2) << QVariant("07:30") << ""
                                                << "" << false;
    QTest::newRow("Sunday, on a Sunday") << "21.01.2024 08:00:00.000" << QVariant(64) << QVariant("00:00:00") << ""
                                         << "" << true;
    // A time that cannot be read makes the entry never due, even with every day bit set.
    QTest::newRow("time that does not read")
        << "15.01.2024 08:00:00.000" << QVariant(127) << QVariant("half past") << ""
        << "" << false;
    QTest::newRow("no day") << "15.01.2024 08:00:00.000" << none << QVariant("07:30") << ""
                            << "" << false;
}

void tst_TEleDB::dueSchedules()
{
    QFETCH(QString, now);
    QFETCH(QVariant, exeDay);
    QFETCH(QVariant, exeTime);
    QFETCH(QString, exeTs);
    QFETCH(QString, tsLast);
    QFETCH(bool, due);
    m_now = at(now);
    // Typed NULLs so the driver binds NULL for the right column type.
    const QVariant nullTs(QMetaType::fromType<QDateTime>());
    exec(QStringLiteral("insert into sched (id, isactiv, schedtyp, act_id, param, lli_list, exe_day, exe_time, "
                        "exe_ts, ts_last) values (1, 1, 2, 9, '3', '257', ?, ?, ?, ?)"),
         {exeDay.isValid() ? exeDay : QVariant(QMetaType::fromType<int>()),
          exeTime.isValid() ? exeTime : QVariant(QMetaType::fromType<QString>()),
          exeTs.isEmpty() ? nullTs : QVariant(at(exeTs)), tsLast.isEmpty() ? nullTs : QVariant(at(tsLast))});
    ActionVarList vars;
    QList<ActionLine> actions;
    // A type 2 entry yields one action line (item 9, param '3', lift '257') and no variables; the
    // return value equals the number of due entries.
    const int result = m_db->CollectDueActions(vars, actions);
    QCOMPARE(result, due ? 1 : 0);
    QCOMPARE(actions.size(), due ? 1 : 0);
    QVERIFY(vars.isEmpty());
    const QDateTime stamped = value(QStringLiteral("select ts_last from sched where id=1")).toDateTime();
    // ts_last is set to now exactly when the entry ran; in the "ran today" row it keeps its
    // earlier value.
    QCOMPARE(stamped == m_now, due);
}

void tst_TEleDB::scheduleRunsOncePerDay()
{
    // type 1 sets variable 2 to 1; schedule 3 runs, 4 is not active
    exec(QStringLiteral("insert into sched (id, isactiv, schedtyp, act_id, v_value, exe_ts) values (3, 1, 1, 2, 1, ?)"),
         {at(QStringLiteral("15.01.2024 07:00:00.000"))});
    exec(QStringLiteral("insert into sched (id, isactiv, schedtyp, act_id, v_value, exe_ts) values (4, 0, 1, 2, 1, ?)"),
         {at(QStringLiteral("15.01.2024 07:00:00.000"))});
    m_now = at(QStringLiteral("15.01.2024 07:00:01.000"));
    ActionVarList vars;
    QList<ActionLine> actions;
    // Type 1 puts act_id and v_value into vars, not actions; the inactive entry 4 is skipped.
    QCOMPARE(m_db->CollectDueActions(vars, actions), 1);
    QCOMPARE(vars, (ActionVarList{{2, 1}}));
    m_now = at(QStringLiteral("15.01.2024 23:59:59.000"));
    vars.clear();
    // Later the same day entry 3 is not due again, because its ts_last is today.
    QCOMPARE(m_db->CollectDueActions(vars, actions), 0);
    QVERIFY(vars.isEmpty());
    // The inactive entry is never stamped.
    QVERIFY(value(QStringLiteral("select ts_last from sched where id=4")).isNull());
}

void tst_TEleDB::scheduleActionKeepsItsParts()
{
    exec(QStringLiteral("insert into sched (id, isactiv, schedtyp, act_id, param, lli_list, exe_day, exe_time) "
                        "values (5, 1, 2, 9, '3, 4', '257,258', 127, '00:00')"));
    exec(QStringLiteral("insert into sched (id, isactiv, schedtyp, act_id, exe_day, exe_time) "
                        "values (6, 1, 2, 12, 127, '00:00')"));
    ActionVarList vars;
    QList<ActionLine> actions;
    QCOMPARE(m_db->CollectDueActions(vars, actions), 2);
    // Param and lift list are kept as written, space included; missing ones come back as empty
    // strings.
    QCOMPARE(actions, (QList<ActionLine>{{9, QStringLiteral("3, 4"), QStringLiteral("257,258")}, {12, {}, {}}}));
    // both stamped by one statement
    QCOMPARE(count(QStringLiteral("select count(*) from sched where ts_last=?"), {m_now}), 2);
}

void tst_TEleDB::repeatingVariable()
{
    // Variable 50 holds 1 and repeats its 1 every 60 s; variable 51 holds 0 with repeat_0_sec 0.
    exec(
        QStringLiteral("insert into actionvars (id, name, v_value, repeat_1_sec, repeat_0_sec) values (50, 'R', 1, 60, "
                       "0)"));
    exec(
        QStringLiteral("insert into actionvars (id, name, v_value, repeat_1_sec, repeat_0_sec) values (51, 'S', 0, 60, "
                       "0)"));
    ActionVarList vars;
    QList<ActionLine> actions;
    // never set: due at once (the variable that repeats only its 1 is not read)
    QCOMPARE(m_db->CollectDueActions(vars, actions), 1);
    QCOMPARE(vars, (ActionVarList{{50, 1}}));

    // Setting the value restarts the 60 s interval from m_now.
    QCOMPARE(m_db->SetVarValue(50, 1), 1);
    m_now = m_now.addSecs(59);
    vars.clear();
    // At 59 s the result is still 1 while no pair is added, so the result is not the number of
    // pairs added.
    QCOMPARE(m_db->CollectDueActions(vars, actions), 1);
    QVERIFY(vars.isEmpty());
    m_now = m_now.addSecs(1);
    // At exactly 60 s the pair is due again.
    QCOMPARE(m_db->CollectDueActions(vars, actions), 1);
    QCOMPARE(vars, (ActionVarList{{50, 1}}));
}

void tst_TEleDB::splitScript_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    // Statements end at the terminator, which is dropped; CR LF and spaces around a statement are
    // trimmed.
    QTest::newRow("plain") << "insert into a values (1);\r\ninsert into a values (2);"
                           << QStringList{"insert into a values (1)", "insert into a values (2)"};
    // Semicolons inside single or double quotes do not end a statement, and a doubled apostrophe
    // stays inside its literal.
    QTest::newRow("terminator in text") << "insert into a values ('x;y', \"q;\");"
                                        << QStringList{"insert into a values ('x;y', \"q;\")"};
    QTest::newRow("doubled apostrophe") << "insert into a values ('it''s; ok');"
                                        << QStringList{"insert into a values ('it''s; ok')"};
    // Comments outside statements are dropped, while one inside a statement is kept as text.
    QTest::newRow("comments") << "/* header; */\n-- note;\nselect 1 /* a;b */ from rdb$database; -- tail"
                              << QStringList{"select 1 /* a;b */ from rdb$database"};
    // SET TERM changes the terminator until changed back, and the SET TERM lines themselves are
    // not returned.
    QTest::newRow("set term") << "SET TERM ^ ;\ncreate procedure p as begin x = 1; end^\nSET TERM ; ^\ncommit;"
                              << QStringList{"create procedure p as begin x = 1; end", "commit"};
    // Text left after the last terminator still forms a statement.
    QTest::newRow("no final terminator") << "update a set b = 1" << QStringList{"update a set b = 1"};
}

void tst_TEleDB::splitScript()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    // Static, so it runs without a connection.
    QCOMPARE(TEleDB::SplitScript(script), statements);
}

void tst_TEleDB::updateScriptRunsOnceAndIsDeleted()
{
    // Connect looks for this file in the program folder.
    const QString script = m_database->folder() + QStringLiteral("/dbupdate.sql");
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("SET SQL DIALECT 3;\r\n"
               "/* adds a class and a procedure */\r\n"
               "INSERT INTO EVENTCLASS (ID, NAME, NAME1) VALUES (77, 'Wartung; neu', 'Service');\r\n"
               "COMMIT;\r\n"
               "SET TERM ^ ;\r\n"
               "CREATE PROCEDURE P_UPGRADE RETURNS (X INTEGER) AS BEGIN X = 77; SUSPEND; END^\r\n"
               "SET TERM ; ^\r\n"
               "COMMIT WORK;\r\n");
    file.close();
    // Clears what init's Connect logged, so only this Connect's lines are checked.
    m_log.clear();
    TEleDB db;
    connectDb(db);
    // A successful run logs the start with the path and then the finish, and deletes the script.
    QCOMPARE(m_log.mid(0, 2),
             (QStringList{QStringLiteral("Upgrade DB from ") + script, QStringLiteral("Upgrade DB finished")}));
    QVERIFY(!QFile::exists(script));
    QCOMPARE(value(QStringLiteral("select name from eventclass where id=77")).toString(),
             QStringLiteral("Wartung; neu"));
    // The procedure made under SET TERM must be callable.
    QCOMPARE(value(QStringLiteral("select x from p_upgrade")).toInt(), 77);

    m_log.clear();
    db.Disconnect();
    connectDb(db);
    // With the file gone, the next Connect runs nothing and logs nothing.
    QVERIFY(m_log.isEmpty());
}

void tst_TEleDB::failingUpdateScriptIsLoggedAndKept()
{
    const QString script = m_database->folder() + QStringLiteral("/dbupdate.sql");
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("INSERT INTO EVENTCLASS (ID, NAME) VALUES (78, 'x');\r\n"
               "UPDATE NO_SUCH_TABLE\r\n  SET X = 1;\r\n"
               "INSERT INTO EVENTCLASS (ID, NAME) VALUES (79, 'y');\r\n");
    file.close();
    m_log.clear();
    TEleDB db;
    connectDb(db);
    // One start line and one error line, with no finish line.
    QCOMPARE(m_log.size(), 2);
    QCOMPARE(m_log[0], QStringLiteral("Upgrade DB from ") + script);
    // The failed statement is logged by its first line only, followed by "==>Code:-" and the error
    // code.
    QVERIFY2(m_log[1].startsWith(QStringLiteral("UPDATE NO_SUCH_TABLE ==>Code:-")), qPrintable(m_log[1]));
    // nothing of it stays, and the script waits for its mending
    QVERIFY(QFile::exists(script));
    QCOMPARE(count(QStringLiteral("select count(*) from eventclass where id in (78, 79)")), 0);
    // the connection goes on working
    QVERIFY(db.Connected());
    QCOMPARE(count(QStringLiteral("select count(*) from servers where port=?"), {Port}), 1);
}

void tst_TEleDB::eventMail()
{
    FakeSmtpServer smtp;
    // Mail settings: the fake server's address, two further fields, the sender and ';'-separated
    // recipients.
    m_db->SetMailSettings({smtp.address(), QString(), QStringLiteral("unused"), QStringLiteral("zarn@example.org"),
                           QStringLiteral("a@example.org;b@example.org")});
    m_db->SetMailEventIds({QStringLiteral("12, 146"), QStringLiteral("999")});
    // Entries are split at commas and trimmed into single ids.
    QCOMPARE(m_db->MailEventIds(), (QStringList{"12", "146", "999"}));
    // a name from the campus cannot add a header line
    m_liftName = QStringLiteral("Lift C\r\nBcc: evil@example.org");
    const QDateTime time = at(QStringLiteral("14.01.2024 23:59:58.075"));
    m_db->StoreEvent(258, 12, time, QStringLiteral("0A030B0C"), true, nullptr);
    m_db->StoreEvent(258, 11, time, QStringLiteral("0A030B0C"), true, nullptr);  // not in the list
    // Only events in the list whose mail flag is true are mailed, so of these three calls only the
    // first sends.
    m_db->StoreEvent(258, 12, time, QStringLiteral("0A030B0C"), false, nullptr); // not to be mailed

    const QString subject = QStringLiteral("Lift C\r\nBcc: evil@example.org Event occured: 12/Drive fault");
    // The attempt is logged with the raw subject before sending, line break included.
    QCOMPARE(m_log, (QStringList{QStringLiteral("Try to send email to a@example.org;b@example.org[") + subject + ']'}));
    // Sending runs asynchronously, so the check waits while processing events.
    QTRY_COMPARE(smtp.mails.size(), 1);
    QVERIFY(smtp.commandSeen("RCPT TO:<a@example.org>"));
    QVERIFY(smtp.commandSeen("RCPT TO:<b@example.org>"));
    QVERIFY(!smtp.commandSeen("RCPT TO:<evil"));
    const QByteArray mail = smtp.mails.first();
    // In the header the line break in the name becomes one space, so no extra Bcc header line
    // appears.
    QVERIFY(mail.contains("Subject: Lift C Bcc: evil@example.org Event occured: 12/Drive fault\r\n"));
    const QByteArray headers = mail.left(mail.indexOf("\r\n\r\n") + 2);
    QVERIFY(!headers.contains("\r\nBcc:") && !headers.startsWith("Bcc:"));
    const QByteArray body = FakeSmtpServer::decodeQuotedPrintable(mail);
    // The body keeps the raw name after decoding; the date drops milliseconds, and data "0A030B0C"
    // gives floor 3, Virt 0B, Real 0C and Info 0A.
    QVERIFY2(body.contains("Lift: Lift C\r\nBcc: evil@example.org (KOB=1, VKT=C)\r\n"
                           "Event: 12/Drive fault\r\n"
                           "Date: 14.01.2024 23:59:58\r\n"
                           "Floor: 3 Virt: 0B Real: 0C Info: 0A"),
             body.constData());
    // the failing delivery of a mail is logged; the module goes on
    m_db->SetMailSettings({QStringLiteral("127.0.0.1:1"), QString(), QString(), QStringLiteral("zarn@example.org"),
                           QStringLiteral("a@example.org")});
    m_log.clear();
    m_db->StoreEvent(258, 12, time, QStringLiteral("0A030B0C"), true, nullptr);
    // A failed delivery adds a second, non-empty log line after the attempt line, and the module
    // keeps running.
    QTRY_COMPARE(m_log.size(), 2);
    QVERIFY(!m_log[1].isEmpty());
}

void tst_TEleDB::unknownEventMailsAsUnknownError()
{
    FakeSmtpServer smtp;
    m_db->SetMailSettings(
        {smtp.address(), QString(), QString(), QStringLiteral("zarn@example.org"), QStringLiteral("a@example.org")});
    // The mail list is matched against the stored number, so 4711 is mailed as 999.
    m_db->SetMailEventIds({QStringLiteral("999")});
    m_liftName = QStringLiteral("Lift A");
    m_db->StoreEvent(257, 4711, m_now, QStringLiteral("25000000"), true, nullptr);
    QTRY_COMPARE(smtp.mails.size(), 1);
    QVERIFY(smtp.mails.first().contains("Subject: Lift A Event occured: 999/Unknown Error\r\n"));
    QVERIFY(FakeSmtpServer::decodeQuotedPrintable(smtp.mails.first()).contains("Info: 25 4711"));
}

void tst_TEleDB::overTcpServer()
{
    // Skipped unless a Firebird server answers locally.
    if (!serverListening())
        QSKIP("No Firebird server listens on localhost:3050; start one with \"bash scripts/firebird-server.sh start\"");
    const QString password = serverPassword();
    QVERIFY(!password.isEmpty());
    TestDatabase database;
    QVERIFY(database.isValid());
    database.useServer(password);

    TEleDB db;
    db.setProgramFolder(database.folder());
    // Connects through the server setting instead of the file path, with no hooks or clock set.
    db.Connect(database.setting(), QStringLiteral("SYSDBA"), password, Port);
    QVERIFY(db.Connected());
    db.EnsureLiftRow(258, QStringLiteral("St. Mary's"), QStringLiteral("0123456789AB"));
    const QDateTime time = at(QStringLiteral("14.01.2024 23:59:58.075"));
    // Repeats over TCP the apostrophe, millisecond timestamp and unknown-number checks done
    // embedded.
    db.StoreEvent(258, 4711, time, QStringLiteral("25030102"), false, nullptr);
    QVERIFY(db.SetVarAndGetAction(2, 1).changed);

    QSqlQuery q(QSqlDatabase::database(db.connectionName()));
    QVERIFY(q.exec(QStringLiteral("select name from lift where port=2005 and lli=258")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("St. Mary's"));
    QVERIFY(q.exec(QStringLiteral("select event_ts, info from eventlist where lli=258 and event_id=999")) && q.next());
    QCOMPARE(q.value(0).toDateTime(), time);
    QCOMPARE(q.value(1).toString(), QStringLiteral("25 4711"));
    // Ends the active result before the module and its connection are destroyed.
    q.finish();
}

// GUI-less main with an event loop, which the QTRY checks need; the moc include is required
// because the Q_OBJECT class lives in this file.
QTEST_GUILESS_MAIN(tst_TEleDB)
#include "tst_TEleDB.moc"
