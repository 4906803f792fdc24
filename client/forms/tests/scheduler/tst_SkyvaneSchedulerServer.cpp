// The scheduler editor end to end: the client program started in the test
// process on a project of the demo campus, the real ZarnServer on the same
// database with a scheduler that looks every second, the stand-in bus behind
// it, and a relay between client and server that shows the client's lines.
#include <memory>

#include <QAction>
#include <QListWidget>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>

#include "client/core/database/TEleDB.h"
#include "client/core/database/TSchedTable.h"
#include "client/forms/scheduler/SchedGridDelegate.h"
#include "client/forms/scheduler/TfrmScheduler.h"
#include "tests/support/DemoCampusServer.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/SkyvaneFixture.h"
#include "shared/IniFile.h"
#include "tests/support/DayRoom.h"
#include "tests/support/LineTap.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestDatabase.h"

using namespace client;
using Page = TfrmScheduler::Page;

namespace {

// The single lift of the demo campus; action items 1 and 2 switch its remote
// shut-down on and off with message 337 (51 01, low byte first).
constexpr int Annex = 512;
// Matches the server journal line for either action item on the Annex, whatever the mode, so
// counts taken with it grow once per run of item 1 or item 2.
const QRegularExpression RemoteOffJournal(QStringLiteral(R"(knl_SendZarnMessage lli=512 mode=\d+ buffer=5101)"));

} // namespace

// Drives the scheduler editor against one running server: the database, server and relay are made
// once for all four tests, while each test gets a freshly started client, so rows saved by earlier
// tests stay in the database and every check on the server journal compares against a count taken
// just before its own action.
class tst_SkyvaneSchedulerServer : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once before all tests, init and cleanup around each test, and
    // cleanupTestCase once at the end.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void testItemReachesTheBus();
    void dueRowIsRunByTheServer();
    void newButtonBecomesAnActionButton();
    void saveKeepsTheServersStamp();

private:
    // A new simple action made in the editor for the Annex, not yet written.
    int newAnnexRow(int ActId, const QString& Name);
    // Makes the row active and due today from midnight on.
    void dueToday(int Row);
    // Reads the server's last-run stamp of a row straight from the database, not from the editor's
    // copy.
    QVariant lastRun(int Id) const;
    // Byte offset of a line in what the client sent through the relay, searched from an offset;
    // negative when absent.
    qsizetype sent(const QByteArray& line, qsizetype from = 0) const;
    // Number of matches of the pattern in the whole server journal so far.
    qsizetype journalCount(const QRegularExpression& pattern) const;

    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<DemoCampusServer> m_server;
    std::unique_ptr<LineTap> m_tap;
    std::unique_ptr<SkyvaneFixture> m_fixture;
    // Campus description fetched from the running server once, then written into every new demo
    // project.
    QByteArray m_campusXml;
    QString m_project;
    TMainForm* m_form = nullptr;
    TfrmScheduler* m_editor = nullptr;
};

// Starts the shared database, the server on it and the relay in front of the server; each later
// test connects its client to the relay only.
void tst_SkyvaneSchedulerServer::initTestCase()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY(m_database->isValid());
    m_server = std::make_unique<DemoCampusServer>();
    // The server gets the test database path, so the server and the client read and write the same
    // SCHED rows.
    m_server->writeDemoIni({QStringLiteral("SCHED_RES=1")}, m_database->path());
    m_server->writeSimulation(4);
    QVERIFY(m_server->startWithCampus(60000));
    m_campusXml = m_server->campusXml();
    m_tap = std::make_unique<LineTap>();
    // The relay listens on its own port and forwards to the server's port, recording the client's
    // bytes in fromClient.
    QVERIFY(m_tap->listen(m_server->port));
}

void tst_SkyvaneSchedulerServer::init()
{
    m_fixture = std::make_unique<SkyvaneFixture>();
    // The project points the client at the relay's port rather than the server's, so every line
    // the client sends can be searched afterwards.
    m_project = m_fixture->writeDemoProject(
        m_campusXml, {.port = m_tap->port(),
                      .settings = {QStringLiteral("LoginMode=0"), QStringLiteral("Flag=FFFFFFFF"),
                                   QStringLiteral("SCREEN_WIDTH=1000"), QStringLiteral("SCREEN_HEIGHT=700")},
                      .database = m_database->path()});
    m_form = m_fixture->start();
    QVERIFY(m_form);
    // The project loads asynchronously; the editor is opened only once it reports ready, waiting
    // up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(m_form->Project()->Ready(), 20000);
    QVERIFY(EleDB && EleDB->Connected());
    m_editor = m_fixture->program()->frmScheduler();
    m_form->ActionManagerUpdate();
    // Opens the scheduler editor through the same toolbar action a user would press, and the next
    // line checks that it opened.
    m_form->findChild<QAction*>(QStringLiteral("TBXItemScheduler"))->trigger();
    QVERIFY(m_editor->isVisible());
}

void tst_SkyvaneSchedulerServer::cleanup()
{
    // Dropping the fixture ends the client after each test; the pointers into it are cleared so
    // that nothing uses them afterwards.
    m_fixture.reset();
    m_form = nullptr;
    m_editor = nullptr;
}

void tst_SkyvaneSchedulerServer::cleanupTestCase()
{
    // Shows the server's output only if a test failed, and does so before the server is destroyed.
    if (m_server)
        m_server->showOutputIfFailed();
    // The relay goes before the server it forwards to, and the database goes last, after both have
    // stopped using it.
    m_tap.reset();
    m_server.reset();
    m_database.reset();
}

qsizetype tst_SkyvaneSchedulerServer::sent(const QByteArray& line, qsizetype from) const
{
    return m_tap->fromClient.indexOf(line, from);
}

qsizetype tst_SkyvaneSchedulerServer::journalCount(const QRegularExpression& pattern) const
{
    qsizetype count = 0;
    // globalMatch finds non-overlapping matches over the journal text as it is at the moment of
    // the call.
    for (auto it = pattern.globalMatch(m_server->journal()); it.hasNext(); it.next())
        ++count;
    return count;
}

int tst_SkyvaneSchedulerServer::newAnnexRow(int ActId, const QString& Name)
{
    TSchedTable* actions = EleDB->q_sched1();
    // The new row becomes the current row of the simple-action page, which is how its index is
    // found.
    m_editor->ItemNew(Page::SimpleAction)->trigger();
    const int row = m_editor->CurrentRow(Page::SimpleAction);
    actions->setData(actions->index(row, actions->FieldIndex(QStringLiteral("NAME"))), Name, Qt::EditRole);
    actions->setData(actions->index(row, actions->FieldIndex(QStringLiteral("ACT_ID"))), ActId, Qt::EditRole);
    QListWidget* lifts = m_editor->clbLLI();
    // Lifts are matched by their number in UserRole, not by their text; if none has number 512, no
    // lift is ticked and the row is still returned.
    for (int i = 0; i < lifts->count(); ++i) {
        if (lifts->item(i)->data(Qt::UserRole).toInt() == Annex)
            lifts->item(i)->setCheckState(Qt::Checked);
    }
    return row;
}

void tst_SkyvaneSchedulerServer::dueToday(int Row)
{
    TSchedTable* actions = EleDB->q_sched1();
    actions->setData(actions->index(Row, actions->FieldIndex(QStringLiteral("ISACTIV"))), Qt::Checked,
                     Qt::CheckStateRole);
    actions->setData(actions->index(Row, actions->FieldIndex(QStringLiteral("EXE_TIME"))), QStringLiteral("00:00"),
                     Qt::EditRole);
    // EXE_DAY is a bit mask of week days with Monday as bit 0: on a Wednesday dayOfWeek is 3, so
    // the mask is 1 << 2 = 4; on a Sunday it is 1 << 6 = 64.
    QVERIFY(actions->SetValue(Row, QStringLiteral("EXE_DAY"), 1 << (QDate::currentDate().dayOfWeek() - 1)));
}

QVariant tst_SkyvaneSchedulerServer::lastRun(int Id) const
{
    // With no row for the id the lists yield a default QVariant, which isNull() treats like a NULL
    // stamp.
    return m_database->rows(QStringLiteral("SELECT TS_LAST FROM SCHED WHERE ID=?"), {Id}).value(0).value(0);
}

void tst_SkyvaneSchedulerServer::testItemReachesTheBus()
{
    const int row = newAnnexRow(1, QStringLiteral("Annex off"));
    m_editor->ItemSave(Page::SimpleAction)->trigger();
    // Browse means that the save went through and the row is no longer being edited.
    QCOMPARE(EleDB->q_sched1()->State(row), TSchedTable::RowState::Browse);

    // Taking the current sizes first means that lines and journal entries left by earlier tests
    // cannot satisfy the checks below.
    const qsizetype from = m_tap->fromClient.size();
    const qsizetype before = journalCount(RemoteOffJournal);
    m_editor->ItemTest(Page::SimpleAction)->trigger();
    QTRY_VERIFY(sent("DOACTION 1  512", from) >= 0);
    // The action travels on from the server to the bus, so the journal is polled for up to 20
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(journalCount(RemoteOffJournal) > before, 20000);
}

void tst_SkyvaneSchedulerServer::dueRowIsRunByTheServer()
{
    // Today's week day at midnight: due at the server's next look.
    QVERIFY(DayRoom::waitFor(120));
    const int row = newAnnexRow(2, QStringLiteral("Annex on"));
    TSchedTable* actions = EleDB->q_sched1();
    actions->setData(actions->index(row, actions->FieldIndex(QStringLiteral("ISACTIV"))), Qt::Checked,
                     Qt::CheckStateRole);
    actions->setData(actions->index(row, actions->FieldIndex(QStringLiteral("EXE_TIME"))), QStringLiteral("00:00"),
                     Qt::EditRole);
    // Sets the same fields as dueToday, inline: active, at 00:00, today's week-day bit.
    QVERIFY(actions->SetValue(row, QStringLiteral("EXE_DAY"), 1 << (QDate::currentDate().dayOfWeek() - 1)));
    const int id = actions->Value(row, QStringLiteral("ID")).toInt();
    // A new row starts without a stamp, so any stamp found later was written by the server.
    QVERIFY(actions->Value(row, QStringLiteral("TS_LAST")).isNull());
    const qsizetype before = journalCount(RemoteOffJournal);
    m_editor->ItemSave(Page::SimpleAction)->trigger();

    // The server looks every second but is given up to 30 seconds to run the row and write
    // TS_LAST.
    QTRY_VERIFY_WITH_TIMEOUT(
        !m_database->rows(QStringLiteral("SELECT TS_LAST FROM SCHED WHERE ID=?"), {id}).value(0).value(0).isNull(),
        30000);
    QTRY_VERIFY_WITH_TIMEOUT(journalCount(RemoteOffJournal) > before, 20000);
    const QDateTime stamp =
        m_database->rows(QStringLiteral("SELECT TS_LAST FROM SCHED WHERE ID=?"), {id}).value(0).value(0).toDateTime();
    QVERIFY(stamp.isValid());

    // Until the editor reads the rows again it shows what it read.
    QVERIFY(actions->Value(row, QStringLiteral("TS_LAST")).isNull());
    // Refreshing reads the rows from the database again, so the editor's copy now carries the
    // server's stamp.
    m_editor->ItemRefresh(Page::SimpleAction)->trigger();
    QCOMPARE(actions->Value(row, QStringLiteral("TS_LAST")).toDateTime(), stamp);
    const QModelIndex last = actions->index(row, actions->FieldIndex(QStringLiteral("TS_LAST")));
    auto* delegate = static_cast<SchedGridDelegate*>(m_editor->gr_sched1()->itemDelegate());
    // The grid delegate shows stamps in the dd.MM.yyyy hh:mm:ss form; a stamp at 9:05:07 ends in
    // "09:05:07".
    QCOMPARE(delegate->displayText(last.data(), QLocale()), stamp.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    QVERIFY(!Screenshots::save(m_editor, QStringLiteral("last-executed")).isEmpty());
}

void tst_SkyvaneSchedulerServer::newButtonBecomesAnActionButton()
{
    const int row = newAnnexRow(1, QStringLiteral("Annex out"));
    m_editor->ItemSave(Page::SimpleAction)->trigger();
    // New Button takes the editor's current row, so the row just saved must still be the current
    // one.
    QCOMPARE(m_editor->CurrentRow(Page::SimpleAction), row);
    {
        // The MessageBoxes object collects the boxes shown while it exists; exactly one box is
        // expected from making the button.
        MessageBoxes boxes;
        m_editor->ItemNewButton()->trigger();
        QCOMPARE(boxes.texts.size(), 1);
    }
    // The button is stored in project.dat under ACTIONBUTTON, key 1, as the row's name, a
    // semicolon, and the same action text the client sends.
    QCOMPARE(IniFile(m_project + QStringLiteral("project.dat")).readString(QStringLiteral("ACTIONBUTTON"), "1"),
             QStringLiteral("Annex out;1  512"));

    // After the project is loaded again the main window lists the button, and
    // its click sends the row's action.
    QVERIFY(m_form->LoadProject(m_project));
    QTRY_VERIFY_WITH_TIMEOUT(m_form->Project()->Ready(), 20000);
    QListWidget* list = m_form->clbActionVar();
    QListWidgetItem* button = nullptr;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == QLatin1String("Annex out;1  512"))
            button = list->item(i);
    }
    QVERIFY(button);
    QVERIFY(list->isVisible());
    const qsizetype from = m_tap->fromClient.size();
    const qsizetype before = journalCount(RemoteOffJournal);
    // Calls the list's click handler directly with the found item, as a click on that button
    // would.
    m_form->clbActionVarClickCheck(button);
    QTRY_VERIFY(sent("DOACTION 1  512", from) >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(journalCount(RemoteOffJournal) > before, 20000);
    QVERIFY(!Screenshots::save(m_form, QStringLiteral("action-button")).isEmpty());
}

// The editor opened before the server ran a row, and the operator saves an
// edit of that row afterwards: the server's stamp stays, and the row does not
// run a second time that day.
void tst_SkyvaneSchedulerServer::saveKeepsTheServersStamp()
{
    QVERIFY(DayRoom::waitFor(120));
    TSchedTable* actions = EleDB->q_sched1();
    const int row = newAnnexRow(2, QStringLiteral("Annex stamped"));
    dueToday(row);
    const int id = actions->Value(row, QStringLiteral("ID")).toInt();
    const qsizetype before = journalCount(RemoteOffJournal);
    m_editor->ItemSave(Page::SimpleAction)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!lastRun(id).isNull(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(journalCount(RemoteOffJournal) > before, 20000);
    const QDateTime stamp = lastRun(id).toDateTime();
    // The editor still holds the row as it was read before the run, so the save below starts from
    // a copy with no stamp.
    QVERIFY(actions->Value(row, QStringLiteral("TS_LAST")).isNull());

    actions->setData(actions->index(row, actions->FieldIndex(QStringLiteral("NAME"))),
                     QStringLiteral("Annex stamped, renamed"), Qt::EditRole);
    m_editor->ItemSave(Page::SimpleAction)->trigger();
    // The save of the stale copy must succeed and must not overwrite the stamp the server wrote.
    QCOMPARE(actions->State(row), TSchedTable::RowState::Browse);
    QCOMPARE(m_database->rows(QStringLiteral("SELECT NAME FROM SCHED WHERE ID=?"), {id}).value(0).value(0).toString(),
             QStringLiteral("Annex stamped, renamed"));
    // Same stamp as before the edit: the save left TS_LAST as the server had set it.
    QCOMPARE(lastRun(id).toDateTime(), stamp);

    // Another row due now: once the server has run it, it has looked at the
    // saved row too. The first row kept its stamp; the journal holds one run of each.
    const qsizetype once = journalCount(RemoteOffJournal);
    // The second row is due as well; waiting for its stamp shows that the server has looked again
    // since the edit was saved.
    const int other = newAnnexRow(1, QStringLiteral("Annex barrier"));
    dueToday(other);
    const int otherId = actions->Value(other, QStringLiteral("ID")).toInt();
    m_editor->ItemSave(Page::SimpleAction)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!lastRun(otherId).isNull(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(journalCount(RemoteOffJournal) > once, 20000);
    QCOMPARE(lastRun(id).toDateTime(), stamp);
    // Exactly one new journal run, the second row's, so the renamed row did not run a second time
    // that day.
    QCOMPARE(journalCount(RemoteOffJournal), once + 1);
}

QTEST_MAIN(tst_SkyvaneSchedulerServer)

#include "tst_SkyvaneSchedulerServer.moc"
