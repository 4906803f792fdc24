// The scheduler editor and its day dialog in the client program started in
// the test process: the project's server is a plain line server, its database
// a copy of the real one, embedded. What the editor stores, shows, refuses,
// sends and writes into the project.
#include <memory>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include "client/core/database/TEleDB.h"
#include "client/core/database/TSchedTable.h"
#include "client/forms/scheduler/SchedGridDelegate.h"
#include "client/core/SchedulerRules.h"
#include "client/forms/scheduler/TfrmDaySelect.h"
#include "client/forms/scheduler/TfrmScheduler.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorTree.h"
#include "client/visual/Color32.h"
#include "shared/IniFile.h"
#include "tests/support/LineServer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestDatabase.h"

using namespace client;
using Page = TfrmScheduler::Page;

namespace {

// Group KOB 1 (272) with lifts A and B (256, 257), single lift KOB 2 (512),
// escalator KOB 4 (1024).
const QByteArray CampusXml = R"(<?xml version="1.0" standalone="yes" encoding="ISO-8859-1"?>
<CAMPUS created="01.03.2024 10:00:00">
  <GROUP NeuronId="0100A3C4D501" KOB="1" GroupMembers="2" KOFloor="0" Anlage-Text="Tower" Auftrag-Text="" FriendlyName="Tower">
    <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="2" DoorProg="1" />
    <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="3" DoorProg="1" />
    <GROUPLIFT NeuronId="0100A3C4D510" KOB="1" VKT-Nr="0" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="A" Auftrag-Text="" FriendlyName="Tower A">
      <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="0" DoorProg="1" />
    </GROUPLIFT>
    <GROUPLIFT NeuronId="0100A3C4D511" KOB="1" VKT-Nr="1" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="B" Auftrag-Text="" FriendlyName="Tower B">
      <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="0" DoorProg="1" />
    </GROUPLIFT>
  </GROUP>
  <SINGLELIFT NeuronId="0200A3C4D501" KOB="2" VKT-Nr="0" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="Annex" Auftrag-Text="" FriendlyName="Annex">
    <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="2" DoorProg="1" />
    <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="1" DoorProg="1" />
  </SINGLELIFT>
  <ESCALATOR KOB="4" Anlage-Text="Mall" Auftrag-Text="" FriendlyName="Mall Up" TYP="0" GENERICTYP="1" />
</CAMPUS>
)";

// An action item whose parameter names hold "=", and three parameters.
const QString ThreeParams = QStringLiteral("INSERT INTO ACTIONITEM (ID, NAME, NAME1, MSG) VALUES "
                                           "(30, 'Drei', 'Three', '337,18,P0,P1,P2*P0:a=b P1:Floor P2:Door')");

} // namespace

// Each private slot is one test function: init builds a fresh database copy, a listening line
// server and a fixture before it, cleanup drops them after it, and each test first calls
// startEditor so that the program, its project and the editor exist. The raw pointers point into
// the program the fixture started and are valid only between startEditor and cleanup.
class tst_TfrmScheduler : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsArePostedDeletedAndRefreshed();
    void refusedPostKeepsTheRowInEdit();
    void hidingClosesTheTablesAndDetaches();
    // Six rows: each of the three ways to let the rows go ("Refresh", "hide", "close project"),
    // once with a plain lift change and once with a write the database refuses.
    void editIsWrittenBeforeTheRowsGo_data();
    void editIsWrittenBeforeTheRowsGo();
    void parametersAndLifts();
    // Twelve rows over the PARAM, NAME and EXE_TIME fields, each saying whether the editor takes
    // the text or refuses it.
    void refusedTexts_data();
    void refusedTexts();
    void daySelectShowsAndStoresTheRow();
    void testItemSendsTheRowsLine();
    // Each row gives the number of ACTIONBUTTON entries already in project.dat, whether the file
    // exists, and the button number expected to be written, where 0 means nothing is written.
    void newButton_data();
    void newButton();
    void variableTabNeedsAVariable();
    void languageAndThemeReachBothWindows();

private:
    // Starts the program on the project, with these statements run on the
    // database first, and shows the editor from its menu item.
    bool startEditor(const QStringList& statements = {});
    // Maps a page to its table: q_sched1 for SimpleAction and q_sched2 for any other page.
    TSchedTable* sched(Page p) const;
    // Makes Row current on the page, as a click in the grid does.
    void select(Page p, int row) const;
    // Writes through the model's setData with the edit role, not through the grid's delegate. A
    // refused write fails the test, but QVERIFY only returns from this helper, so the caller runs
    // on.
    void setField(Page p, int row, const QString& field, const QVariant& value) const;
    // Returns a cell's text as the grid's delegate would show it, not the raw stored value.
    QString cell(Page p, int row, const QString& field) const;
    // Returns the index of the first line the server got that equals Line exactly, searching from
    // index From, or -1 if there is none.
    qsizetype received(const QByteArray& line, qsizetype from = 0) const;
    // Sends a marker request with a unique name and waits up to 10 s for the server to get it.
    // Lines sent before the marker are then taken to have arrived, so the count of lines can be
    // checked.
    bool syncLines();
    void shoot(QWidget* window, const QString& name) const;

    // The embedded copy of the real database, which the program under test also opens through the
    // DB= setting.
    std::unique_ptr<TestDatabase> m_db;
    // The line server the program connects to. Its lines member keeps every line received, in
    // order.
    std::unique_ptr<LineServer> m_server;
    // Writes the settings and the project files and starts the program. Resetting it ends that
    // program.
    std::unique_ptr<SkyvaneFixture> m_fixture;
    TMainForm* m_form = nullptr;
    TfrmScheduler* m_editor = nullptr;
    // The project's directory as the fixture returns it. Files in it are named by appending to
    // this string, so it ends with a separator.
    QString m_project;
    // Counts the syncLines calls in this test, so that each marker name (sync1, sync2, …) is new.
    int m_syncs = 0;
};

// Runs before every test function. A failed QVERIFY here makes that test fail without running its
// body.
void tst_TfrmScheduler::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    m_server = std::make_unique<LineServer>();
    QVERIFY(m_server->listen());
    m_fixture = std::make_unique<SkyvaneFixture>();
    // The previous test's form and editor were owned by a fixture that is now gone, so the stale
    // pointers are cleared.
    m_form = nullptr;
    m_editor = nullptr;
}

// Tears down in the reverse order of init: the program goes first, then the server it talks to,
// then the database it has open.
void tst_TfrmScheduler::cleanup()
{
    m_fixture.reset();
    m_server.reset();
    m_db.reset();
}

// Returns false at the first statement the database refuses, before any program is started. The
// statements run before the start, so the program reads their rows when it opens its tables.
bool tst_TfrmScheduler::startEditor(const QStringList& statements)
{
    for (const QString& statement : statements) {
        if (!m_db->exec(statement))
            return false;
    }
    // LASTPROJECT names the project written below, so LOADLASTPROJECT opens it on start. DB=
    // points the program at the test's database copy.
    m_fixture->writeSettings({QStringLiteral("LoginMode=0"), QStringLiteral("Flag=FFFFFFFF"),
                              QStringLiteral("DB=") + m_db->path(), QStringLiteral("LOADLASTPROJECT=1"),
                              QStringLiteral("LASTPROJECT=Tower"), QStringLiteral("SCREEN_WIDTH=1000"),
                              QStringLiteral("SCREEN_HEIGHT=700")});
    // The SERVER section carries the line server's port, so the program connects to it.
    // AUTORECONNECT=0 is set, and DB-CONNECTION points at the same database copy. Lines end in CR
    // LF.
    m_project = m_fixture->writeProject(QStringLiteral("Tower"),
                                        "[GENERAL]\r\nProjectName=Tower\r\nViewTextRoot=Views\r\n"
                                        "\r\n[SERVER]\r\nHOST=127.0.0.1\r\nPORT=" +
                                            m_server->portText().toLatin1() + "\r\nAUTORECONNECT=0\r\nDB-CONNECTION=" +
                                            m_db->path().toLocal8Bit() + "\r\n",
                                        CampusXml);
    m_form = m_fixture->start();
    // Waits up to 20 s until the project reports Ready and the server has accepted the program's
    // connection.
    if (!m_form || !QTest::qWaitFor([this] { return m_form->Project()->Ready() && m_server->hasClient(); }, 20000))
        return false;
    if (!EleDB || !EleDB->Connected()) {
        qWarning() << "the database module is not connected";
        return false;
    }
    m_editor = m_fixture->program()->frmScheduler();
    // The editor must be the same object the monitor's window registry holds, or later checks
    // would look at a different window.
    if (!m_editor || monitorWindows().frmScheduler != m_editor) {
        qWarning() << "the editor is not registered";
        return false;
    }
    // The main window's item opens it, as an operator does.
    auto* item = m_form->findChild<QAction*>(QStringLiteral("TBXItemScheduler"));
    // The item's enabled state is refreshed here, so it is read only after this call.
    m_form->ActionManagerUpdate();
    if (!item || !item->isEnabled()) {
        qWarning() << "the editor's item is not enabled";
        return false;
    }
    // Triggering the item as an operator would also opens the editor's tables. The result is true
    // only if the window is shown and the first page's table is open.
    item->trigger();
    return m_editor->isVisible() && sched(Page::SimpleAction)->IsOpen();
}

TSchedTable* tst_TfrmScheduler::sched(Page p) const
{
    return p == Page::SimpleAction ? EleDB->q_sched1() : EleDB->q_sched2();
}

// Uses the NAME column because any cell of the row makes it current. A change of row is what makes
// the editor write the row it leaves.
void tst_TfrmScheduler::select(Page p, int row) const
{
    QTableView* grid = p == Page::SimpleAction ? m_editor->gr_sched1() : m_editor->gr_sched2();
    grid->setCurrentIndex(sched(p)->index(row, sched(p)->FieldIndex(QStringLiteral("NAME"))));
}

void tst_TfrmScheduler::setField(Page p, int row, const QString& field, const QVariant& value) const
{
    TSchedTable* table = sched(p);
    QVERIFY(table->setData(table->index(row, table->FieldIndex(field)), value, Qt::EditRole));
}

// The action column goes through the delegate's ChoiceText with the stored id, which turns an
// ACT_ID into an action name. Every other column goes through displayText with the default locale,
// as the grid paints it.
QString tst_TfrmScheduler::cell(Page p, int row, const QString& field) const
{
    TSchedTable* table = sched(p);
    QTableView* grid = p == Page::SimpleAction ? m_editor->gr_sched1() : m_editor->gr_sched2();
    QStyleOptionViewItem option;
    const QModelIndex index = table->index(row, table->FieldIndex(field));
    auto* delegate = static_cast<SchedGridDelegate*>(grid->itemDelegate());
    if (field == QLatin1String("ACT_ID"))
        return delegate->ChoiceText(index.data(Qt::EditRole));
    return delegate->displayText(index.data(Qt::DisplayRole), QLocale());
}

qsizetype tst_TfrmScheduler::received(const QByteArray& line, qsizetype from) const
{
    for (qsizetype i = from; i < m_server->lines.size(); ++i) {
        if (m_server->lines[i] == line)
            return i;
    }
    return -1;
}

// FileGet with the marker id 999 makes the program send a line of the form "999 FILEGET <name>",
// which the wait below looks for.
bool tst_TfrmScheduler::syncLines()
{
    const QString name = QStringLiteral("sync%1").arg(++m_syncs);
    m_form->Monitor()->FileGet(999, name, QString(), QString());
    const QByteArray line = "999 FILEGET " + name.toLatin1();
    return QTest::qWaitFor([&] { return received(line) >= 0; }, 10000);
}

// Fails the test if Screenshots::save returns an empty string.
void tst_TfrmScheduler::shoot(QWidget* window, const QString& name) const
{
    QVERIFY(!Screenshots::save(window, name).isEmpty());
}

// --- Rows ---------------------------------------------------------------------------

void tst_TfrmScheduler::rowsArePostedDeletedAndRefreshed()
{
    // Two rows from the generator. In the fresh database they get IDs 1 and 2, which the SELECTs
    // below rely on: Morning is ID 1 and Evening is ID 2.
    QVERIFY(startEditor({QStringLiteral("INSERT INTO SCHED (ID,NAME,ISACTIV,SCHEDTYP,ACT_ID,EXE_DAY,EXE_TIME) "
                                        "VALUES (GEN_ID(SCHEDID_GEN, 1),'Morning',1,2,9,5,'07:30')"),
                         QStringLiteral("INSERT INTO SCHED (ID,NAME,ISACTIV,SCHEDTYP,ACT_ID,EXE_DAY,EXE_TIME) "
                                        "VALUES (GEN_ID(SCHEDID_GEN, 1),'Evening',0,2,1,0,'19:00')")}));
    TSchedTable* actions = sched(Page::SimpleAction);
    QCOMPARE(actions->RecordCount(), 2);
    // With rows present, the first row is current after opening.
    QCOMPARE(m_editor->CurrentRow(Page::SimpleAction), 0);
    QCOMPARE(cell(Page::SimpleAction, 0, QStringLiteral("ACT_ID")), QStringLiteral("Park at floor"));
    // EXE_DAY holds one bit per week day, with Monday as the lowest bit. 5 = 1|4 gives Mon and
    // Wed, and 127 sets all seven bits.
    QCOMPARE(cell(Page::SimpleAction, 0, QStringLiteral("EXE_SDAY")), QStringLiteral("Mon,Wed"));
    // Save is disabled while the current row has no pending change.
    QVERIFY(!m_editor->ItemSave(Page::SimpleAction)->isEnabled());

    // "Save" writes the row; its item follows the row's state.
    setField(Page::SimpleAction, 0, QStringLiteral("NAME"), QStringLiteral("Early"));
    // The edit enables Save, but nothing reaches the database until Save is triggered or the row
    // is left.
    QVERIFY(m_editor->ItemSave(Page::SimpleAction)->isEnabled());
    QCOMPARE(m_db->rows(QStringLiteral("SELECT NAME FROM SCHED WHERE ID=1")).value(0).value(0).toString(),
             QStringLiteral("Morning"));
    m_editor->ItemSave(Page::SimpleAction)->trigger();
    QCOMPARE(m_db->rows(QStringLiteral("SELECT NAME FROM SCHED WHERE ID=1")).value(0).value(0).toString(),
             QStringLiteral("Early"));
    QVERIFY(!m_editor->ItemSave(Page::SimpleAction)->isEnabled());

    // A click on the check box of the first row switches it off.
    QTableView* grid = m_editor->gr_sched1();
    // The click goes to the centre of the ISACTIV cell, where the grid draws its check box.
    const QRect active = grid->visualRect(actions->index(0, actions->FieldIndex(QStringLiteral("ISACTIV"))));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, active.center());
    QCOMPARE(actions->Value(0, QStringLiteral("ISACTIV")).toInt(), 0);
    m_editor->ItemSave(Page::SimpleAction)->trigger();
    // After the click flipped ISACTIV from 1 to 0 and Save wrote it, ID 1 holds 0.
    QCOMPARE(m_db->count(QStringLiteral("SELECT ISACTIV FROM SCHED WHERE ID=1")), 0);

    // Moving to another row writes the one left.
    setField(Page::SimpleAction, 0, QStringLiteral("EXE_TIME"), QStringLiteral("06:45"));
    // Leaving row 0 writes its pending EXE_TIME and returns it to browse state.
    select(Page::SimpleAction, 1);
    QCOMPARE(m_db->rows(QStringLiteral("SELECT EXE_TIME FROM SCHED WHERE ID=1")).value(0).value(0).toString(),
             QStringLiteral("06:45"));
    QCOMPARE(actions->State(0), TSchedTable::RowState::Browse);

    // A new row is written with its defaults when the row is left.
    m_editor->ItemNew(Page::SimpleAction)->trigger();
    // The new row is added after the last row and becomes current, at index 2. Only NAME is set
    // here; SCHEDTYP 2 comes from the page's defaults.
    QCOMPARE(actions->RecordCount(), 3);
    QCOMPARE(m_editor->CurrentRow(Page::SimpleAction), 2);
    setField(Page::SimpleAction, 2, QStringLiteral("NAME"), QStringLiteral("Night"));
    select(Page::SimpleAction, 0);
    QCOMPARE(m_db->count(QStringLiteral("SELECT COUNT(*) FROM SCHED WHERE NAME='Night' AND SCHEDTYP=2")), 1);

    // "Delete" asks first.
    {
        // Answers each message box with Yes and records its text. The block limits that to the
        // delete.
        MessageBoxes yes(QMessageBox::Yes);
        select(Page::SimpleAction, 1);
        m_editor->ItemDelete(Page::SimpleAction)->trigger();
        QCOMPARE(yes.texts, QStringList{QStringLiteral("Really delete this scheduler-entry?")});
    }
    // Row 1 was Evening, ID 2.
    QCOMPARE(m_db->count(QStringLiteral("SELECT COUNT(*) FROM SCHED WHERE ID=2")), 0);
    QCOMPARE(actions->RecordCount(), 2);

    // "Refresh" reads what others wrote.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO SCHED (ID,NAME,ISACTIV,SCHEDTYP,ACT_ID,EXE_DAY) "
                                      "VALUES (50,'Elsewhere',0,2,3,127)")));
    // A row written outside the editor is not seen until Refresh reads the table again.
    QCOMPARE(actions->RecordCount(), 2);
    m_editor->ItemRefresh(Page::SimpleAction)->trigger();
    QCOMPARE(actions->RecordCount(), 3);
    // After the refresh, the row written elsewhere is the third row. EXE_DAY 127 shows all seven
    // days.
    QCOMPARE(cell(Page::SimpleAction, 2, QStringLiteral("EXE_SDAY")), QStringLiteral("Mon,Tue,Wed,Thu,Fri,Sat,Sun"));
    shoot(m_editor, QStringLiteral("simple-actions"));
}

void tst_TfrmScheduler::refusedPostKeepsTheRowInEdit()
{
    QVERIFY(startEditor({QStringLiteral("INSERT INTO SCHED (ID,NAME,ISACTIV,SCHEDTYP,ACT_ID,EXE_DAY) "
                                        "VALUES (GEN_ID(SCHEDID_GEN, 1),'One',1,2,9,1)"),
                         QStringLiteral("INSERT INTO SCHED (ID,NAME,ISACTIV,SCHEDTYP,ACT_ID,EXE_DAY) "
                                        "VALUES (GEN_ID(SCHEDID_GEN, 1),'Two',1,2,9,1)")}));
    // Longer than the column: the database refuses the row.
    setField(Page::SimpleAction, 0, QStringLiteral("NAME"), QString(150, QLatin1Char('x')));
    // Created before the row change, because leaving the row starts the write, and the error box
    // comes from that write.
    MessageBoxes ok(QMessageBox::Yes);
    select(Page::SimpleAction, 1);
    // The error box may come after the selection call returns, so its count is polled.
    QTRY_COMPARE(ok.texts.size(), 1);
    QVERIFY2(ok.texts.first().contains(QLatin1String("truncation"), Qt::CaseInsensitive), qPrintable(ok.texts.first()));
    // The change of row is undone: row 0 stays current, keeps its edit and keeps Save enabled.
    QCOMPARE(m_editor->CurrentRow(Page::SimpleAction), 0);
    QCOMPARE(sched(Page::SimpleAction)->State(0), TSchedTable::RowState::Edit);
    QVERIFY(m_editor->ItemSave(Page::SimpleAction)->isEnabled());
    // The database still holds the old name.
    QCOMPARE(m_db->rows(QStringLiteral("SELECT NAME FROM SCHED WHERE ID=1")).value(0).value(0).toString(),
             QStringLiteral("One"));
}

void tst_TfrmScheduler::hidingClosesTheTablesAndDetaches()
{
    // ThreeParams adds action 30 with three parameters. The row uses action 1, which has no
    // parameters, so the parameter table is empty.
    QVERIFY(startEditor({ThreeParams, QStringLiteral("INSERT INTO SCHED (ID,NAME,ISACTIV,SCHEDTYP,ACT_ID,PARAM) "
                                                     "VALUES (GEN_ID(SCHEDID_GEN, 1),'One',1,2,1,'')")}));
    QCOMPARE(m_editor->veParams()->rowCount(), 0);
    // Through the main window's item again: it hides the editor.
    auto* item = m_form->findChild<QAction*>(QStringLiteral("TBXItemScheduler"));
    // The item is checked while the editor is shown, and triggering it again hides the editor.
    QVERIFY(item->isChecked());
    item->trigger();
    QVERIFY(!m_editor->isVisible());
    // Hiding closes the tables of both pages.
    QVERIFY(!sched(Page::SimpleAction)->IsOpen());
    QVERIFY(!sched(Page::ActionVariable)->IsOpen());

    // Open by someone else, the table's changes no longer reach the editor.
    QVERIFY(sched(Page::SimpleAction)->Open());
    // While the editor is attached, a switch to action 30 would show its three parameter rows.
    // Here the table stays empty, so the editor no longer follows the table.
    setField(Page::SimpleAction, 0, QStringLiteral("ACT_ID"), 30);
    QCOMPARE(m_editor->veParams()->rowCount(), 0);
    sched(Page::SimpleAction)->Close();

    // Shown again, it shows the row; the project's close hides it.
    m_editor->ShowWindow();
    QCOMPARE(m_editor->veParams()->rowCount(), 0);
    QVERIFY(sched(Page::SimpleAction)->IsOpen());
    // Closing the project also hides the editor.
    m_form->CloseProject(false);
    QVERIFY(!m_editor->isVisible());
}

void tst_TfrmScheduler::editIsWrittenBeforeTheRowsGo_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("refused");
    // Each way yields two rows, one for each value of refused.
    for (const char* how : {"Refresh", "hide", "close project"}) {
        QTest::addRow("%s writes the row", how) << QString::fromLatin1(how) << false;
        QTest::addRow("%s after a refused write", how) << QString::fromLatin1(how) << true;
    }
}

// A lift check leaves the row in edit; what lets the rows go writes it first.
// A write the database refuses keeps the row on "Refresh"; the hidden editor
// and the closed project drop it, and the user is told which row's change.
void tst_TfrmScheduler::editIsWrittenBeforeTheRowsGo()
{
    QFETCH(QString, how);
    QFETCH(bool, refused);
    QVERIFY(startEditor({QStringLiteral("INSERT INTO SCHED (ID,NAME,ISACTIV,SCHEDTYP,ACT_ID,EXE_DAY) "
                                        "VALUES (GEN_ID(SCHEDID_GEN, 1),'One',1,2,9,1)")}));
    TSchedTable* actions = sched(Page::SimpleAction);
    // The lift list's items carry their ids in Qt::UserRole. 512 is the single lift KOB 2 in
    // CampusXml.
    QListWidget* lifts = m_editor->clbLLI();
    for (int i = 0; i < lifts->count(); ++i) {
        if (lifts->item(i)->data(Qt::UserRole).toInt() == 512)
            lifts->item(i)->setCheckState(Qt::Checked);
    }
    // A lift check alone puts the row in edit without writing it.
    QCOMPARE(actions->State(0), TSchedTable::RowState::Edit);
    QVERIFY(m_editor->ItemSave(Page::SimpleAction)->isEnabled());
    // With the long name, the whole row's write fails, the lift change included.
    if (refused) // Longer than the column: the database refuses the row.
        setField(Page::SimpleAction, 0, QStringLiteral("NAME"), QString(150, QLatin1Char('x')));
    // Written by someone else: a refresh that runs reads it.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO SCHED (ID,NAME,ISACTIV,SCHEDTYP,ACT_ID) "
                                      "VALUES (50,'Elsewhere',0,2,3)")));

    // Records the text of every message box that comes up during the action below.
    MessageBoxes boxes;
    if (how == QLatin1String("Refresh"))
        m_editor->ItemRefresh(Page::SimpleAction)->trigger();
    else if (how == QLatin1String("hide"))
        m_form->findChild<QAction*>(QStringLiteral("TBXItemScheduler"))->trigger();
    else
        m_form->CloseProject(false);
    const QString stored =
        m_db->rows(QStringLiteral("SELECT LLI_LIST FROM SCHED WHERE ID=1")).value(0).value(0).toString();
    // Only "Refresh" leaves the editor shown. The other two ways hide it.
    QCOMPARE(m_editor->isVisible(), how == QLatin1String("Refresh"));
    if (!refused) {
        // The edit was written first: LLI_LIST holds the one checked id, and no box came up.
        QCOMPARE(stored, QStringLiteral("512"));
        QCOMPARE(boxes.texts, QStringList());
        if (how == QLatin1String("Refresh")) {
            QCOMPARE(actions->RecordCount(), 2);
            QCOMPARE(actions->State(0), TSchedTable::RowState::Browse);
        }
        return;
    }
    // The refused write left LLI_LIST empty, and exactly one box carried the database's truncation
    // error.
    QCOMPARE(stored, QString());
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().contains(QLatin1String("truncation"), Qt::CaseInsensitive),
             qPrintable(boxes.texts.first()));
    if (how == QLatin1String("Refresh")) {
        // Kept in edit, and not read over.
        QCOMPARE(actions->RecordCount(), 1);
        QCOMPARE(actions->State(0), TSchedTable::RowState::Edit);
        QCOMPARE(m_editor->CurrentRow(Page::SimpleAction), 0);
        QVERIFY(m_editor->ItemSave(Page::SimpleAction)->isEnabled());
        // The wildcard matches the item text that ends in " [KOB-2]", as checked in
        // parametersAndLifts. Its check is still set.
        QCOMPARE(m_editor->clbLLI()->findItems(QStringLiteral("*KOB-2*"), Qt::MatchWildcard).value(0)->checkState(),
                 Qt::Checked);
        shoot(m_editor, QStringLiteral("refresh-after-refused-write"));
    } else {
        // When the row is dropped, the box names the entry and its ID, so the user knows which
        // change was lost.
        QVERIFY2(boxes.texts.first().contains(QLatin1String("scheduler-entry")) &&
                     boxes.texts.first().contains(QLatin1String("(ID 1)")),
                 qPrintable(boxes.texts.first()));
    }
}

// --- Parameters and lifts -------------------------------------------------------------

void tst_TfrmScheduler::parametersAndLifts()
{
    // MSG of action 30 names its parameters after '*': P0 "a=b ", P1 "Floor", P2 "Door". LLI_LIST
    // has blanks around its ids and holds 4711, which has no item in the tree.
    QVERIFY(startEditor(
        {ThreeParams, QStringLiteral("INSERT INTO SCHED (ID,NAME,ISACTIV,SCHEDTYP,ACT_ID,PARAM,LLI_LIST) "
                                     "VALUES (GEN_ID(SCHEDID_GEN, 1),'One',1,2,30,'1,2,3',' 512 , 4711 ,257')")}));
    QTableWidget* params = m_editor->veParams();
    QListWidget* lifts = m_editor->clbLLI();
    TSchedTable* actions = sched(Page::SimpleAction);

    // Every group, lift and escalator of the tree; the row's own checked.
    QList<ItemListLine> tree;
    // Fills the list with the tree's items in display order. The editor's lift list must match it
    // text for text.
    m_form->ElevatorTree()->GetItemList(tree);
    QCOMPARE(lifts->count(), tree.size());
    QStringList checked;
    QList<int> order;
    for (int i = 0; i < lifts->count(); ++i) {
        QCOMPARE(lifts->item(i)->text(), tree.at(i).text);
        // Keeps each position's id, so items can be found by id and the expected list order can be
        // built.
        order << tree.at(i).lli;
        if (lifts->item(i)->checkState() == Qt::Checked)
            checked << QString::number(lifts->item(i)->data(Qt::UserRole).toInt());
    }
    QVERIFY(lifts->item(order.indexOf(512))->text().endsWith(QLatin1String(" [KOB-2]")));
    checked.sort();
    // 512 and 257 are checked despite the blanks. 4711 has no item, so it checks nothing.
    QCOMPARE(checked, (QStringList{QStringLiteral("257"), QStringLiteral("512")}));

    // One row per parameter name, "=" shown as ":".
    QCOMPARE(params->rowCount(), 3);
    // A parameter name runs up to the next " P" entry, so P0's name keeps its trailing blank: "a=b
    // " is shown as "a:b ".
    QCOMPARE(params->item(0, 0)->text(), QStringLiteral("a:b "));
    QCOMPARE(params->item(2, 0)->text(), QStringLiteral("Door"));
    // The second value of PARAM "1,2,3" goes to the second row.
    QCOMPARE(params->item(1, 1)->text(), QStringLiteral("2"));
    shoot(m_editor, QStringLiteral("parameters-and-lifts"));
    // Narrowed by the parameter list beside it, the names keep to their own columns.
    QTRY_VERIFY(lifts->isVisible() && params->isVisible());
    const QSize wide = m_editor->size();
    m_editor->resize(620, wide.height());
    // Waits until the narrower window's layout leaves room for at least four grid cells across the
    // viewport.
    QTRY_VERIFY(lifts->gridSize().width() * 4 <= lifts->viewport()->width());
    shoot(m_editor, QStringLiteral("parameters-and-lifts-narrow"));
    // Each item stays inside one grid cell and does not overlap the next one, so long names do not
    // run into a neighbour.
    for (int i = 0; i + 1 < lifts->count(); ++i) {
        const QRect here = lifts->visualItemRect(lifts->item(i));
        QVERIFY2(here.width() <= lifts->gridSize().width(), qPrintable(lifts->item(i)->text()));
        QVERIFY2(!here.intersects(lifts->visualItemRect(lifts->item(i + 1))), qPrintable(lifts->item(i)->text()));
    }
    m_editor->resize(wide);

    // A parameter change is written at once; an empty value drops out.
    params->item(0, 1)->setText(QStringLiteral("5"));
    params->item(1, 1)->setText(QString());
    params->item(2, 1)->setText(QStringLiteral("7"));
    QCOMPARE(actions->State(0), TSchedTable::RowState::Browse);
    QCOMPARE(m_db->rows(QStringLiteral("SELECT PARAM FROM SCHED WHERE ID=1")).value(0).value(0).toString(),
             QStringLiteral("5,7"));
    // The id the tree lacks stays while no lift check changes.
    QCOMPARE(m_db->rows(QStringLiteral("SELECT LLI_LIST FROM SCHED WHERE ID=1")).value(0).value(0).toString(),
             QStringLiteral(" 512 , 4711 ,257"));

    // A lift check rewrites the list from the checked items in list order,
    // and leaves the row in edit.
    lifts->item(order.indexOf(1024))->setCheckState(Qt::Checked);
    QCOMPARE(actions->State(0), TSchedTable::RowState::Edit);
    QStringList expected;
    for (int lli : std::as_const(order)) {
        if (lli == 257 || lli == 512 || lli == 1024)
            expected << QString::number(lli);
    }
    QCOMPARE(actions->Value(0, QStringLiteral("LLI_LIST")).toString(), expected.join(QLatin1Char(',')));
    m_editor->ItemSave(Page::SimpleAction)->trigger();
    QCOMPARE(m_db->rows(QStringLiteral("SELECT LLI_LIST FROM SCHED WHERE ID=1")).value(0).value(0).toString(),
             expected.join(QLatin1Char(',')));

    // Another action shows its own parameters with the row's values; one
    // without parameters hides the editor.
    QTableView* grid = m_editor->gr_sched1();
    const QModelIndex action = actions->index(0, actions->FieldIndex(QStringLiteral("ACT_ID")));
    // The delegate's editor is made without a view taking it over, so unique_ptr owns and deletes
    // it.
    std::unique_ptr<QWidget> editor(grid->itemDelegate()->createEditor(grid->viewport(), {}, action));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    QVERIFY(combo);
    grid->itemDelegate()->setEditorData(combo, action);
    // The current row's action 30 is shown by its name "Three".
    QCOMPARE(combo->currentText(), QStringLiteral("Three"));
    QCOMPARE(combo->itemText(combo->findData(9)), QStringLiteral("Park at floor"));
    combo->setCurrentIndex(combo->findData(9));
    // Writing id 9 back through the delegate switches the row's action, and the parameter table
    // follows.
    grid->itemDelegate()->setModelData(combo, actions, action);
    QCOMPARE(actions->Value(0, QStringLiteral("ACT_ID")).toInt(), 9);
    QVERIFY(params->isVisible());
    // Action 9 has one parameter, "Floor". It shows the row's first stored value, 5, which is left
    // from "5,7".
    QCOMPARE(params->rowCount(), 1);
    QCOMPARE(params->item(0, 0)->text(), QStringLiteral("Floor"));
    QCOMPARE(params->item(0, 1)->text(), QStringLiteral("5"));
    // Action 1 has no parameters, so the table is emptied and hidden.
    setField(Page::SimpleAction, 0, QStringLiteral("ACT_ID"), 1);
    QCOMPARE(params->rowCount(), 0);
    QVERIFY(!params->isVisible());
}

void tst_TfrmScheduler::refusedTexts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taken");
    // Comma separates the stored values of PARAM (as "5,7" shows), so a comma is refused in a
    // value, as are a blank, a semicolon and a line feed.
    QTest::newRow("parameter") << "PARAM"
                               << "12" << true;
    QTest::newRow("parameter with a blank") << "PARAM"
                                            << "1 2" << false;
    QTest::newRow("parameter with a comma") << "PARAM"
                                            << "1,2" << false;
    QTest::newRow("parameter with ;") << "PARAM"
                                      << "1;2" << false;
    QTest::newRow("parameter with LF") << "PARAM"
                                       << "1\n2" << false;
    // A name may hold a comma, but a semicolon or a carriage return is refused.
    QTest::newRow("name") << "NAME"
                          << "Lobby, morning" << true;
    QTest::newRow("name with ;") << "NAME"
                                 << "Lobby;1" << false;
    QTest::newRow("name with CR") << "NAME"
                                  << "Lobby\r" << false;
    // Times in h:mm and hh:mm:ss are taken. An hour of 24 and a time without a colon are refused.
    QTest::newRow("time h:mm") << "EXE_TIME"
                               << "7:05" << true;
    QTest::newRow("time with seconds") << "EXE_TIME"
                                       << "07:05:30" << true;
    QTest::newRow("time past midnight") << "EXE_TIME"
                                        << "24:00" << false;
    QTest::newRow("time without colon") << "EXE_TIME"
                                        << "0730" << false;
}

void tst_TfrmScheduler::refusedTexts()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, taken);
    QVERIFY(startEditor({QStringLiteral("INSERT INTO SCHED (ID,NAME,ISACTIV,SCHEDTYP,ACT_ID,PARAM,EXE_TIME) "
                                        "VALUES (GEN_ID(SCHEDID_GEN, 1),'One',1,2,9,'3','08:00')")}));
    TSchedTable* actions = sched(Page::SimpleAction);
    // A pending change of the row that a refusal must not take away.
    m_editor->clbLLI()->item(0)->setCheckState(Qt::Checked);
    const QString lifts = actions->Value(0, QStringLiteral("LLI_LIST")).toString();
    QVERIFY(!lifts.isEmpty());
    QLabel* refusal = m_editor->lbRefusal(Page::SimpleAction);

    const QString before = actions->Value(0, field).toString();
    // PARAM is edited through the parameter table's value cell. Action 9 has one parameter, so it
    // is row 0.
    if (field == QLatin1String("PARAM")) {
        m_editor->veParams()->item(0, 1)->setText(value);
    } else {
        // As the grid's editor hands its text over.
        QTableView* grid = m_editor->gr_sched1();
        const QModelIndex index = actions->index(0, actions->FieldIndex(field));
        // A stand-alone line edit hands its text to the delegate, as the grid's own cell editor
        // does when editing ends.
        QLineEdit editor;
        editor.setText(value);
        grid->itemDelegate()->setModelData(&editor, actions, index);
    }
    // isVisibleTo tells whether the label would be shown within the editor window, apart from the
    // window's own state.
    QCOMPARE(refusal->isVisibleTo(m_editor), !taken);
    if (taken) {
        // A taken text is stored as typed: "7:05" stays "7:05".
        QCOMPARE(actions->Value(0, field).toString(), value);
        return;
    }
    // The label shows the refusal text for the field's kind: parameter value, name or time.
    QCOMPARE(refusal->text(),
             TfrmScheduler::RefusalText(field == QLatin1String("PARAM")  ? SchedulerRules::Refusal::ParamValue
                                        : field == QLatin1String("NAME") ? SchedulerRules::Refusal::Name
                                                                         : SchedulerRules::Refusal::Time));
    // A refusal changes nothing: the old value, the pending lift list and the edit state all stay.
    QCOMPARE(actions->Value(0, field).toString(), before);
    QCOMPARE(actions->Value(0, QStringLiteral("LLI_LIST")).toString(), lifts);
    QCOMPARE(actions->State(0), TSchedTable::RowState::Edit);
    if (field == QLatin1String("PARAM"))
        QCOMPARE(m_editor->veParams()->item(0, 1)->text(), before);
}

// --- Day dialog --------------------------------------------------------------------------

void tst_TfrmScheduler::daySelectShowsAndStoresTheRow()
{
    // EXE_DAY 5 means Mon and Wed, and the time is 07:30.
    QVERIFY(startEditor({QStringLiteral("INSERT INTO SCHED (ID,NAME,ISACTIV,SCHEDTYP,ACT_ID,EXE_DAY,EXE_TIME) "
                                        "VALUES (GEN_ID(SCHEDID_GEN, 1),'One',1,2,9,5,'07:30')")}));
    TSchedTable* actions = sched(Page::SimpleAction);
    TfrmDaySelect* dialog = m_editor->DaySelect();
    // The editor uses the program's one day dialog.
    QCOMPARE(dialog, m_fixture->program()->frmDaySelect());
    const QModelIndex days = actions->index(0, actions->FieldIndex(QStringLiteral("EXE_SDAY")));

    // German day names: the captions change, the row does not.
    LanguageCode = QStringLiteral("de");
    EleDB->LoadTexts();
    QStringList captions;
    QList<bool> checks;
    QString time;
    QString refusalShown;
    bool overTheEditor = false;
    int step = 0;
    // The dialog is modal, so the click below returns only after it closes. This timer works the
    // dialog every 20 ms from inside the dialog's own event loop.
    QTimer driver;
    connect(&driver, &QTimer::timeout, &driver, [&] {
        // Ticks before the dialog is shown, and after it closes, do nothing.
        if (!dialog->isVisible())
            return;
        if (step == 0) {
            // The editor stays on top of other windows: its modal dialog must too, or it opens behind it.
            overTheEditor = m_editor->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
                            dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            for (int day = 0; day < 7; ++day) {
                captions << dialog->lbDow()->item(day)->text();
                checks << (dialog->lbDow()->item(day)->checkState() == Qt::Checked);
            }
            time = dialog->edTime()->text();
            shoot(dialog, QStringLiteral("day-dialog"));
            // Friday on; a time the server cannot read keeps the dialog open.
            dialog->lbDow()->item(4)->setCheckState(Qt::Checked);
            // The minutes are 75, so OK is refused and the dialog stays open for step 1.
            dialog->edTime()->setText(QStringLiteral("7:75"));
            dialog->btnOK()->click();
            step = 1;
        } else if (step == 1) {
            // The text is taken only if the label is shown, so a hidden refusal fails the
            // comparison below.
            refusalShown = dialog->lbRefusal()->isVisible() ? dialog->lbRefusal()->text() : QString();
            dialog->edTime()->setText(QStringLiteral("06:15"));
            dialog->btnOK()->click();
            step = 2;
        }
    });
    driver.start(20);
    // The edit button of the week-day cell opens it.
    QTableView* grid = m_editor->gr_sched1();
    // The click goes to the edit button that the delegate draws inside the week-day cell, not to
    // the middle of the cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      SchedGridDelegate::EditButtonRect(grid->visualRect(days)).center());
    driver.stop();
    LanguageCode = QStringLiteral("en");
    EleDB->LoadTexts();

    QCOMPARE(step, 2);
    QVERIFY(overTheEditor);
    QCOMPARE(captions, TEleDB::GermanDayNames.split(QLatin1Char(',')));
    // 5 = 1|4 checks Monday and Wednesday only.
    QCOMPARE(checks, (QList<bool>{true, false, true, false, false, false, false}));
    QCOMPARE(time, QStringLiteral("07:30"));
    QCOMPARE(refusalShown, TfrmScheduler::RefusalText(SchedulerRules::Refusal::Time));
    // The row is written after the dialog.
    QCOMPARE(actions->State(0), TSchedTable::RowState::Browse);
    const QList<QVariantList> row = m_db->rows(QStringLiteral("SELECT EXE_DAY, EXE_TIME FROM SCHED WHERE ID=1"));
    // The three checked days give 1 + 4 + 16 = 21.
    QCOMPARE(row.value(0).value(0).toInt(), 1 | 4 | 16);
    QCOMPARE(row.value(0).value(1).toString(), QStringLiteral("06:15"));
    QCOMPARE(cell(Page::SimpleAction, 0, QStringLiteral("EXE_SDAY")), QStringLiteral("Mon,Wed,Fri"));
}

// --- Test Item ------------------------------------------------------------------------

void tst_TfrmScheduler::testItemSendsTheRowsLine()
{
    // Park and Bare are rows of the simple page (SCHEDTYP 2). Var is the one row of the variable
    // page (SCHEDTYP 1).
    QVERIFY(startEditor({QStringLiteral("INSERT INTO SCHED (ID,NAME,ISACTIV,SCHEDTYP,ACT_ID,PARAM,LLI_LIST) "
                                        "VALUES (GEN_ID(SCHEDID_GEN, 1),'Park',1,2,9,'3','256,512')"),
                         QStringLiteral("INSERT INTO SCHED (ID,NAME,ISACTIV,SCHEDTYP,ACT_ID,V_VALUE) "
                                        "VALUES (GEN_ID(SCHEDID_GEN, 1),'Var',1,1,1,1)"),
                         QStringLiteral("INSERT INTO SCHED (ID,NAME,ISACTIV,SCHEDTYP,ACT_ID) "
                                        "VALUES (GEN_ID(SCHEDID_GEN, 1),'Bare',1,2,1)")}));
    // Lines from before this point are not searched, so lines from the start do not count.
    const qsizetype from = m_server->lines.size();
    // Row 0, Park, is current. Then row 1, Bare, is tested. Then the variable page's row is
    // tested.
    m_editor->ItemTest(Page::SimpleAction)->trigger();
    select(Page::SimpleAction, 1);
    m_editor->ItemTest(Page::SimpleAction)->trigger();
    m_editor->PageControl1()->setCurrentIndex(int(Page::ActionVariable));
    m_editor->ItemTest(Page::ActionVariable)->trigger();
    // Waits for the last line sent. The two earlier lines are then looked for without waiting.
    QTRY_VERIFY(received("CAMPUS SETVAR 1 1", from) >= 0);
    // The line is ACT_ID, PARAM and LLI_LIST, one blank between each.
    QVERIFY(received("DOACTION 9 3 256,512", from) >= 0);
    // Without parameters and lifts the words stay in their places.
    QVERIFY(received("DOACTION 1  ", from) >= 0);
    shoot(m_editor, QStringLiteral("action-variables"));

    // Without a current row nothing is sent.
    sched(Page::ActionVariable)->Close();
    // With the table closed, the page has no current row (-1).
    QCOMPARE(m_editor->CurrentRow(Page::ActionVariable), -1);
    const qsizetype after = m_server->lines.size();
    m_editor->TestItemClick(Page::ActionVariable);
    QVERIFY(syncLines());
    // Only the marker arrived, so the click sent nothing.
    QCOMPARE(m_server->lines.size(), after + 1);
}

// --- New Button -------------------------------------------------------------------------

void tst_TfrmScheduler::newButton_data()
{
    QTest::addColumn<int>("used");
    QTest::addColumn<bool>("projectFile");
    QTest::addColumn<int>("number");
    QTest::newRow("none used") << 0 << true << 1;
    QTest::newRow("1..100 used: beyond what the main window shows") << 100 << true << 101;
    // 200 is the last slot. With all of them used, there is no number left, and 0 means nothing is
    // written.
    QTest::newRow("all 200 used") << 200 << true << 0;
    QTest::newRow("no project.dat") << 0 << false << 0;
}

void tst_TfrmScheduler::newButton()
{
    QFETCH(int, used);
    QFETCH(bool, projectFile);
    QFETCH(int, number);
    QVERIFY(startEditor({QStringLiteral("INSERT INTO SCHED (ID,NAME,ISACTIV,SCHEDTYP,ACT_ID,PARAM,LLI_LIST) "
                                        "VALUES (GEN_ID(SCHEDID_GEN, 1),'Park Annex',1,2,9,'3','512')")}));
    // m_project already ends with a separator.
    const QString file = m_project + QStringLiteral("project.dat");
    {
        // The block saves the file before the editor reads it. It writes keys 1 through Used in
        // the ACTIONBUTTON section.
        IniFile project(file);
        for (int n = 1; n <= used; ++n)
            project.writeString(QStringLiteral("ACTIONBUTTON"), QString::number(n), QStringLiteral("B%1;1  ").arg(n));
        QVERIFY(project.save());
    }
    // Removed after writing, for the row where the project has no project.dat.
    if (!projectFile)
        QVERIFY(QFile::remove(file));
    const QByteArray before = SkyvaneFixture::read(file);

    MessageBoxes boxes;
    m_editor->ItemNewButton()->trigger();
    const IniFile project(file);
    // When no button is expected, the file keeps its bytes and no box comes up.
    if (number == 0) {
        QCOMPARE(SkyvaneFixture::read(file), before);
        QVERIFY(boxes.texts.isEmpty());
        return;
    }
    // The entry is the row's name, a semicolon, then the same words as its DOACTION line: ACT_ID,
    // PARAM and LLI_LIST.
    QCOMPARE(project.readString(QStringLiteral("ACTIONBUTTON"), QString::number(number)),
             QStringLiteral("Park Annex;9 3 512"));
    // Adding a button also sets ShowButtons in GENERAL.
    QVERIFY(project.readBool(QStringLiteral("GENERAL"), QStringLiteral("ShowButtons"), false));
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("Button \"Park Annex\"was added to the Buttons.\r\n\r\n"
                                                     "The button is visible after reloading the project.\r\n"
                                                     "To edit/delete/reorder the buttons please go to\r\n"
                                                     "Project-Manager->Project Settings->Action-Buttons")});

    // Without a current row nothing happens.
    sched(Page::SimpleAction)->Close();
    const QByteArray written = SkyvaneFixture::read(file);
    m_editor->NewButtonClick();
    QCOMPARE(SkyvaneFixture::read(file), written);
}

void tst_TfrmScheduler::variableTabNeedsAVariable()
{
    // With no action variables in the database, the variable page's tab is hidden, and the simple
    // page's tab is still shown.
    QVERIFY(startEditor({QStringLiteral("DELETE FROM ACTIONVARS")}));
    QVERIFY(!m_editor->PageControl1()->isTabVisible(int(Page::ActionVariable)));
    QVERIFY(m_editor->PageControl1()->isTabVisible(int(Page::SimpleAction)));
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO ACTIONVARS (ID, NAME, NAME1) VALUES (7, 'Nacht', 'Night')")));
    // The tab's visibility is read again when the editor is shown, so a hide and show picks up the
    // new variable.
    m_editor->HideWindow();
    m_editor->ShowWindow();
    QVERIFY(m_editor->PageControl1()->isTabVisible(int(Page::ActionVariable)));
}

void tst_TfrmScheduler::languageAndThemeReachBothWindows()
{
    QVERIFY(startEditor());
    TfrmDaySelect* dialog = m_editor->DaySelect();
    TSchedTable* actions = sched(Page::SimpleAction);
    ChangeLanguage(QStringLiteral("de"));
    // Sets English back when the test leaves, even through a failed check. The explicit switch
    // below makes it run a second time.
    const auto english = qScopeGuard([] { ChangeLanguage(QStringLiteral("en")); });
    // The windows hear of the new language from the event loop.
    QTRY_COMPARE(m_editor->windowTitle(), QStringLiteral("Zeitplaner"));
    QCOMPARE(m_editor->PageControl1()->tabText(int(Page::SimpleAction)), QStringLiteral("Einfache Aktion"));
    // The table's column headers are translated too, not only the window texts.
    QCOMPARE(actions->headerData(actions->FieldIndex(QStringLiteral("NAME")), Qt::Horizontal).toString(),
             QStringLiteral("Bezeichnung"));
    QTRY_COMPARE(dialog->windowTitle(), QStringLiteral("Wochentage wählen"));
    ChangeLanguage(QStringLiteral("en"));
    QTRY_COMPARE(m_editor->windowTitle(), QStringLiteral("Scheduler"));

    const QString before = CurrentThemeName();
    // Picks whichever of the two themes is not current, so ApplyTheme makes a real change.
    const QString other = before == QLatin1String("Nexos4") ? QStringLiteral("Xito") : QStringLiteral("Nexos4");
    ApplyTheme(other);
    const QColor themed = toQColor(ThemeColor);
    const QColor editor = m_editor->palette().color(QPalette::Window);
    const QColor grid = m_editor->gr_sched1()->palette().color(QPalette::Base);
    const QColor day = dialog->palette().color(QPalette::Window);
    // The colours are read and the old theme is set back before any comparison, so a failed check
    // leaves the old theme in place.
    ApplyTheme(before);
    // The editor's window, the grid's base and the day dialog's window all take the theme's
    // colour.
    QCOMPARE(editor, themed);
    QCOMPARE(grid, themed);
    QCOMPARE(day, themed);
}

// Builds the application object and runs every private slot in the order declared, with init and
// cleanup around each one and each data row.
QTEST_MAIN(tst_TfrmScheduler)

#include "tst_TfrmScheduler.moc"
