// The error list in the client program started through its start-up class, on
// a project whose server is a plain line server and whose database is a real
// Firebird file: the rows of one lift from a day on, the type buttons, the
// first day, deleting, the items of the main window that open it, and the
// printed report with its template.
#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QMenu>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "client/core/database/TEleDB.h"
#include "client/forms/errorlist/EventReport.h"
#include "client/forms/errorlist/TfrmErrorList.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TTextLayer.h"
#include "client/visual/Color32.h"
#include "tests/support/LineServer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestDatabase.h"

using namespace client;

namespace {

// Group KOB 1 (272) with lifts 256 and 257; single lift 512 (KOB 2), whose
// name holds markup; escalator KOB 4.
const QByteArray CampusXml = R"(<?xml version="1.0" standalone="yes" encoding="ISO-8859-1"?>
<CAMPUS created="01.03.2024 10:00:00">
  <GROUP NeuronId="0100A3C4D501" KOB="1" GroupMembers="2" KOFloor="0" Anlage-Text="Tower" Auftrag-Text="" FriendlyName="Tower">
    <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="2" DoorProg="1" />
    <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="1" DoorProg="1" />
    <GROUPLIFT NeuronId="0100A3C4D510" KOB="1" VKT-Nr="0" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="A" Auftrag-Text="" FriendlyName="Tower A">
      <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="0" DoorProg="1" />
    </GROUPLIFT>
    <GROUPLIFT NeuronId="0100A3C4D511" KOB="1" VKT-Nr="1" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="B" Auftrag-Text="" FriendlyName="Tower B">
      <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="0" DoorProg="1" />
    </GROUPLIFT>
  </GROUP>
  <SINGLELIFT NeuronId="0200A3C4D501" KOB="2" VKT-Nr="0" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="Annex" Auftrag-Text="" FriendlyName="Annex &lt;b&gt;&amp;Co">
    <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="2" DoorProg="1" />
    <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="3" DoorProg="1" />
    <FLOOR Nr="2" EAZText="2" RelPos="6000" RufeProg="1" DoorProg="1" />
  </SINGLELIFT>
  <ESCALATOR KOB="4" Anlage-Text="Mall" Auftrag-Text="" FriendlyName="Mall Up" TYP="0" GENERICTYP="0" />
</CAMPUS>
)";

// Event 5001 is the controller's and critical, 5003 the controller's, 5002 the system's own.
constexpr int DoorFault = 5001;
constexpr int Started = 5002;
constexpr int Overload = 5003;

// Builds a local time on the whole hour of a day counted back from today, so the rows stay inside
// or outside the list's first day however the test is run.
QDateTime daysAgo(int days, int hour)
{
    return QDateTime(QDate::currentDate().addDays(-days), QTime(hour, 0));
}

// Collects the display text of one column, row by row from the top, so a test can compare the
// grid's order as a plain list of strings.
QStringList column(const QAbstractItemModel* model, int column)
{
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, column).data().toString();
    return values;
}

} // namespace

class tst_TfrmErrorList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listOfOneLiftFromADay();
    void typeButtons_data();
    void typeButtons();
    void firstDayIsTakenWhenTheCalendarCloses();
    void deleteAfterYesRemovesOnlyTheLift();
    void withoutDatabaseNothingHappens();
    void mainWindowItemsOpenIt();
    void withoutTheRightNothingOpens();

    void reportParameters_data();
    void reportParameters();
    void reportPrintsTheList();
    void reportWithoutTemplateNamesTheFile();
    void reportPreviewOpens();
    void eventTimesCarryTheirSeconds();
    void themeRecoloursTheWindowAndItsBar();

private:
    // Fills the EVENTS table, writes the settings and the "Tower" project and starts the program;
    // it returns true only once the project is ready and the list form exists, and with database
    // also only once the global database module is connected.
    bool start(bool database = true, const QStringList& more = {});
    int port() const { return m_server->port(); }
    TfrmErrorList* list() const { return m_fixture->program()->frmErrorList(); }
    QAbstractItemModel* grid() const { return list()->Grid_Eventlist()->model(); }
    // Inserts one EVENTLIST row for a lift; bus and portOffset let a test put rows on another bus
    // or on the server's port plus one, which the list must leave out.
    bool event(int lli, const QDateTime& at, int id, int bus = 0, int portOffset = 0) const;
    // Puts the list on a lift's tree node and shows it, failing the running case if the list does
    // not take that lift.
    void showLift(int lli);

    // Each case builds these fresh in init and drops them in cleanup, so no events or settings
    // pass from one case to the next.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<LineServer> m_server;
    std::unique_ptr<SkyvaneFixture> m_fixture;
    // Set only by start; cleanup uses it to close the window, and it stays null in a case that
    // never started the program.
    TMainForm* m_form = nullptr;
};

void tst_TfrmErrorList::init()
{
    // LanguageCode is global; a case that switches to German would otherwise leave the next case
    // with German titles.
    LanguageCode = QStringLiteral("en");
    m_db = std::make_unique<TestDatabase>();
    m_server = std::make_unique<LineServer>();
    m_fixture = std::make_unique<SkyvaneFixture>();
    QVERIFY(m_db->isValid());
    // The line server must listen before start, since the project file takes its port text.
    QVERIFY(m_server->listen());
}

void tst_TfrmErrorList::cleanup()
{
    // The database module is global: it goes with the window's close, not into the next case.
    if (m_form)
        m_form->close();
    // The order keeps the window gone before the fixture, the server and the database file it used
    // are released.
    m_form = nullptr;
    m_fixture.reset();
    m_server.reset();
    m_db.reset();
    // Undoes a language switch made inside a case.
    LanguageCode = QStringLiteral("en");
}

bool tst_TfrmErrorList::start(bool database, const QStringList& more)
{
    // The list reads an event's names and its CRITICAL flag from this table; 5001 is the only
    // critical one, and its description holds markup so the report's escaping can be checked.
    const QString events = QStringLiteral("INSERT INTO EVENTS (ID,CLASSID,CRITICAL,IGNORE,NAME,NAME1,DESCR,DESCR1) "
                                          "VALUES (?,?,?,0,?,?,?,?)");
    if (!m_db->exec(events, {DoorFault, 3, 1, QStringLiteral("Tuerfehler"), QStringLiteral("Door fault"),
                             QStringLiteral("Tuer"), QStringLiteral("Door <open> & stuck")}) ||
        !m_db->exec(events,
                    {Started, 1, 0, QStringLiteral("Gestartet"), QStringLiteral("Started"), QString(), QString()}) ||
        !m_db->exec(events,
                    {Overload, 4, 0, QStringLiteral("Ueberlast"), QStringLiteral("Overload"), QString(), QString()}))
        return false;
    // LOADLASTPROJECT with LASTPROJECT makes the program open the "Tower" project itself when it
    // starts.
    QStringList settings{QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Tower"),
                         QStringLiteral("SCREEN_WIDTH=1200"), QStringLiteral("SCREEN_HEIGHT=800")};
    // The project's name holds markup, which the report must escape; AUTORECONNECT=0 keeps the
    // program from dialling the line server again on its own.
    QByteArray project = "[GENERAL]\r\nProjectName=Tower <Main>\r\nViewTextRoot=Views\r\n\r\n[SERVER]\r\n"
                         "HOST=127.0.0.1\r\nPORT=" +
                         m_server->portText().toLatin1() + "\r\nAUTORECONNECT=0\r\n";
    // Without a database neither the settings nor the project get a connection, which
    // withoutDatabaseNothingHappens relies on.
    if (database) {
        settings << QStringLiteral("DB=") + m_db->path();
        project += "DB-CONNECTION=" + m_db->path().toLocal8Bit() + "\r\n";
    }
    m_fixture->writeSettings(settings + more);
    m_fixture->writeProject(QStringLiteral("Tower"), project, CampusXml);
    m_form = m_fixture->start();
    // The connection is asked for only when a database was given; without one a ready project and
    // an existing list are enough.
    return m_form && QTest::qWaitFor([this] { return m_form->Project()->Ready(); }, 10000) &&
           (!database || (EleDB && EleDB->Connected())) && list();
}

bool tst_TfrmErrorList::event(int lli, const QDateTime& at, int id, int bus, int portOffset) const
{
    // The INFO text holds markup so the report can be checked for escaping; floor 2 and the signal
    // values are the same for every row.
    return m_db->exec(QStringLiteral("INSERT INTO EVENTLIST (PORT,BUSID,LLI,EVENT_TS,EVENT_ID,ETAGE,SIGVIRT,SIGREAL,"
                                     "INFO) VALUES (?,?,?,?,?,?,?,?,?)"),
                      {port() + portOffset, bus, lli, at, id, 2, 0, 1, QStringLiteral("00 <i>")});
}

void tst_TfrmErrorList::showLift(int lli)
{
    TElevatorTree* tree = m_form->ElevatorTree();
    // The second argument true lets the node change the list even though the window is not yet
    // shown.
    list()->ShowTreeNode(tree->FindLiftNode(lli), true);
    list()->ShowWindow();
    QCOMPARE(list()->CurrentLLI(), lli);
}

void tst_TfrmErrorList::listOfOneLiftFromADay()
{
    // Four rows should show for lift 512 on this port and bus 0; the others differ in day, lift,
    // bus or port.
    QVERIFY(event(512, daysAgo(2, 9), DoorFault));
    QVERIFY(event(512, daysAgo(3, 10), Started));
    QVERIFY(event(512, daysAgo(1, 8), Overload));
    QVERIFY(event(512, daysAgo(TfrmErrorList::FirstDayBack + 1, 8), DoorFault)); // before the first day
    QVERIFY(event(257, daysAgo(2, 9), Started));
    QVERIFY(event(512, daysAgo(2, 9), Started, 3));    // another bus
    QVERIFY(event(512, daysAgo(2, 9), Started, 0, 1)); // another port
    // The list opens hidden and without a lift, so its title has no lift name yet.
    QVERIFY(start());
    QVERIFY(!list()->isVisible());
    QCOMPARE(list()->windowTitle(), QStringLiteral("Errorlist"));

    showLift(512);
    // The name arrives decoded from the XML and stands in the title as plain text.
    QCOMPARE(list()->windowTitle(), QStringLiteral("ErrorList : Annex <b>&Co"));
    // Rows run from the oldest on: Started three days back, the door fault two days back, the
    // overload one day back; the rows of lift 257, bus 3 and port plus one are left out.
    QCOMPARE(column(grid(), 3), QStringList({"5002", "5001", "5003"}));
    // Only the door fault has CRITICAL=1 in EVENTS, so only its row says YES.
    QCOMPARE(column(grid(), 2), QStringList({"", "YES", ""}));
    // Only the name cell of a critical row is red; other rows and the other cells of that row set
    // no colour.
    QCOMPARE(grid()->index(1, 4).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QVERIFY(!grid()->index(0, 4).data(Qt::ForegroundRole).isValid());
    QVERIFY(!grid()->index(1, 5).data(Qt::ForegroundRole).isValid());
    QCOMPARE(grid()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Date"));
    QCOMPARE(grid()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Critical"));
    QCOMPARE(grid()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Floor"));
    QVERIFY(!Screenshots::save(list(), QStringLiteral("errorlist-512")).isEmpty());

    // Another lift of the tree; a node that is no lift changes nothing.
    TElevatorTree* tree = m_form->ElevatorTree();
    // With false the node still changes the list, because the window is already shown.
    list()->ShowTreeNode(tree->FindLiftNode(257), false);
    QCOMPARE(column(grid(), 3), QStringList({"5002"}));
    QCOMPARE(list()->windowTitle(), QStringLiteral("ErrorList : Tower B"));
    // A group node, a number that no lift of CampusXml has, and the project node each leave lift
    // 257 and its single row in place.
    list()->ShowTreeNode(tree->FindGroupNode(272), true);
    list()->ShowTreeNode(tree->FindLiftNode(1024), true);
    list()->ShowTreeNode(tree->ProjectNode(), true);
    QCOMPARE(list()->CurrentLLI(), 257);
    QCOMPARE(column(grid(), 3), QStringList({"5002"}));

    // The titles follow the language each time the window opens.
    LanguageCode = QStringLiteral("de");
    // The headers are set again when the window opens, so a hide and a show are needed after the
    // switch.
    list()->HideWindow();
    list()->ShowWindow();
    QCOMPARE(grid()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Datum"));
    QCOMPARE(grid()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Kritisch"));
    QCOMPARE(grid()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Etage"));
    QCOMPARE(grid()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Code"));
}

void tst_TfrmErrorList::typeButtons_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<bool>("vkt");
    QTest::addColumn<bool>("zarn");
    QTest::addColumn<QStringList>("codes");
    // The list's full content for lift 512, oldest first.
    const QStringList all{"5002", "5001", "5003"};
    // VKT keeps the controller's events 5001 and 5003, Zarn the system's own 5002; a second press
    // turns a button off, and one button turns the other off.
    QTest::newRow("VKT") << QStringList{"VKT"} << true << false << QStringList{"5001", "5003"};
    QTest::newRow("VKT twice") << QStringList{"VKT", "VKT"} << false << false << all;
    QTest::newRow("Zarn") << QStringList{"Zarn"} << false << true << QStringList{"5002"};
    QTest::newRow("Zarn while VKT is on") << QStringList{"VKT", "Zarn"} << false << true << QStringList{"5002"};
    QTest::newRow("VKT while Zarn is on") << QStringList{"Zarn", "VKT"} << true << false << QStringList{"5001", "5003"};
}

void tst_TfrmErrorList::typeButtons()
{
    QFETCH(QStringList, presses);
    QFETCH(bool, vkt);
    QFETCH(bool, zarn);
    QFETCH(QStringList, codes);
    // The same three rows as in listOfOneLiftFromADay, so an unfiltered list shows all.
    QVERIFY(event(512, daysAgo(2, 9), DoorFault));
    QVERIFY(event(512, daysAgo(3, 10), Started));
    QVERIFY(event(512, daysAgo(1, 8), Overload));
    QVERIFY(start());
    showLift(512);
    // Each press triggers the button's action, as a click on the bar would.
    for (const QString& press : presses)
        (press == QLatin1String("VKT") ? list()->TBXItemVKTList() : list()->TBXItemZarnList())->trigger();
    QCOMPARE(list()->TBXItemVKTList()->isChecked(), vkt);
    QCOMPARE(list()->TBXItemZarnList()->isChecked(), zarn);
    QCOMPARE(column(grid(), 3), codes);
    // Another lift keeps the filter.
    QVERIFY(event(256, daysAgo(1, 8), Started));
    // Lift 256 gets one event of each kind, so a filter leaves one row and none leaves two.
    QVERIFY(event(256, daysAgo(1, 9), DoorFault));
    showLift(256);
    // The filter stays on the new lift: 1 row with either button checked, 2 with neither.
    QCOMPARE(column(grid(), 3).size(), vkt || zarn ? 1 : 2);
}

void tst_TfrmErrorList::firstDayIsTakenWhenTheCalendarCloses()
{
    // Both rows show at first, so FirstDayBack must be at least 10 days.
    QVERIFY(event(512, daysAgo(10, 9), DoorFault));
    QVERIFY(event(512, daysAgo(3, 9), Started));
    QVERIFY(start());
    showLift(512);
    QCOMPARE(grid()->rowCount(), 2);
    QDateEdit* date = list()->EventListDate();
    // The date edit starts FirstDayBack days before today.
    QCOMPARE(date->date(), QDate::currentDate().addDays(-TfrmErrorList::FirstDayBack));

    // Typed: taken at once.
    date->setDate(QDate::currentDate().addDays(-5));
    // From five days back only the Started row of three days back is left.
    QCOMPARE(column(grid(), 3), QStringList({"5002"}));

    // Dropped down: moving through days and months reopens nothing until it closes.
    QCalendarWidget* calendar = date->calendarWidget();
    // The drop-down calendar lives in its own pop-up window; showing that window stands for
    // opening the drop-down.
    QWidget* popup = calendar->window();
    popup->show();
    QTRY_VERIFY(calendar->isVisible());
    calendar->showPreviousMonth();
    calendar->setSelectedDate(QDate::currentDate().addDays(-30));
    // The date already moved to about 30 days back, yet the rows still are those of the five-day
    // start.
    QVERIFY(date->date() < QDate::currentDate().addDays(-20));
    QCOMPARE(column(grid(), 3), QStringList({"5002"}));
    popup->hide();
    // Closing the pop-up takes the new first day, and the door fault of ten days back comes back.
    QCOMPARE(column(grid(), 3), QStringList({"5001", "5002"}));
}

void tst_TfrmErrorList::deleteAfterYesRemovesOnlyTheLift()
{
    // Lift 512 has one row in view and one 400 days back outside it; the rest belong to another
    // lift, bus or port.
    QVERIFY(event(512, daysAgo(2, 9), DoorFault));
    QVERIFY(event(512, daysAgo(400, 9), DoorFault));
    QVERIFY(event(257, daysAgo(2, 9), Started));
    QVERIFY(event(512, daysAgo(2, 9), Started, 3));
    QVERIFY(event(512, daysAgo(2, 9), Started, 0, 1));
    QVERIFY(start());
    showLift(512);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM EVENTLIST WHERE PORT=? AND BUSID=? AND LLI=?");
    {
        // MessageBoxes answers each box with No and keeps the text it showed.
        MessageBoxes no(QMessageBox::No);
        list()->TBXItemDeleteClick();
        QCOMPARE(no.texts.size(), 1);
        QVERIFY(no.texts.first().startsWith(
            QStringLiteral("Do you really want to delete the Errorlist of this lift?\r\n\r\nNotice: ")));
    }
    // After No both rows of lift 512, shown or not, are still in the database.
    QCOMPARE(m_db->count(count, {port(), 0, 512}), 2);
    {
        MessageBoxes yes(QMessageBox::Yes);
        list()->TBXItemDeleteClick();
        QCOMPARE(yes.texts.size(), 1);
    }
    // Yes empties the grid and removes every row of the lift on this port and bus 0, also the one
    // 400 days back; the other three stay.
    QCOMPARE(grid()->rowCount(), 0);
    QCOMPARE(m_db->count(count, {port(), 0, 512}), 0);
    QCOMPARE(m_db->count(count, {port(), 0, 257}), 1);
    QCOMPARE(m_db->count(count, {port(), 3, 512}), 1);
    QCOMPARE(m_db->count(count, {port() + 1, 0, 512}), 1);
}

void tst_TfrmErrorList::withoutDatabaseNothingHappens()
{
    // Started without a connection, so every database step of the list must be skipped.
    QVERIFY(start(false));
    QVERIFY(!EleDB || !EleDB->Connected());
    showLift(512);
    MessageBoxes boxes;
    list()->TBXItemDeleteClick();
    list()->EventListDate()->setDate(QDate::currentDate().addDays(-3));
    list()->TBXItemVKTList()->trigger();
    // The button still toggles even though no rows can be read.
    QVERIFY(list()->TBXItemVKTList()->isChecked());
    QCOMPARE(grid()->rowCount(), 0);
    // Deleting without a database asks nothing.
    QVERIFY(boxes.texts.isEmpty());
}

void tst_TfrmErrorList::mainWindowItemsOpenIt()
{
    QVERIFY(event(512, daysAgo(2, 9), DoorFault));
    QVERIFY(start());
    TElevatorTree* tree = m_form->ElevatorTree();
    QAction* item = m_form->findChild<QAction*>(QStringLiteral("TBXItemEventViewer"));

    // Not a lift: the item asks for one and stays unchecked. A group keeps the
    // item as the lift before left it.
    tree->SetFocusedNode(tree->FindLiftNode(512));
    // Focus first on a lift, then on the group: the item stays enabled, as the lift had left it.
    tree->SetFocusedNode(tree->FindGroupNode(272));
    QVERIFY(item->isEnabled());
    {
        MessageBoxes boxes;
        item->trigger();
        QCOMPARE(boxes.texts,
                 QStringList{QStringLiteral("Please click on the graphic (Lift-Name) and choose from the menu")});
    }
    // Triggering on a group only shows the hint; the item unchecks itself and the list stays
    // hidden.
    QVERIFY(!item->isChecked());
    QVERIFY(!list()->isVisible());

    tree->SetFocusedNode(tree->FindLiftNode(512));
    QVERIFY(item->isEnabled());
    item->trigger();
    QVERIFY(list()->isVisible());
    QCOMPARE(list()->CurrentLLI(), 512);
    // Only the door fault of two days back is stored for lift 512 at this point.
    QCOMPARE(column(grid(), 3), QStringList({"5001"}));

    // While it is checked, an event of the lift refreshes it; the focus takes it along.
    QVERIFY(event(512, daysAgo(1, 9), Started));
    m_server->sendLine("CAMPUS EVENT 0 512 01.01.2024_10:00:00 5002 0");
    QTRY_COMPARE(column(grid(), 3), QStringList({"5001", "5002"}));
    // While the item is checked the list follows the tree's focus; lift 257 has no rows here.
    tree->SetFocusedNode(tree->FindLiftNode(257));
    QCOMPARE(list()->CurrentLLI(), 257);
    QCOMPARE(grid()->rowCount(), 0);

    // A second trigger unchecks the item and hides the list.
    item->trigger();
    QVERIFY(!list()->isVisible());

    // The lift menu's item opens it on the picture's lift, list reloaded.
    tree->SetFocusedNode(tree->FindLiftNode(512));
    // Filled by find512 once the main box shows the picture of lift 512.
    TElevatorImage* picture = nullptr;
    const auto find512 = [this, &picture] {
        for (TElevatorImage* image : m_form->MainElevatorBox()->findChildren<TElevatorImage*>()) {
            if (image->LiftID() == 512)
                picture = image;
        }
        return picture != nullptr;
    };
    QTRY_VERIFY(find512());
    // The list is put on lift 257 first, so the menu item has to switch it back to 512 and reload.
    list()->ShowTreeNode(tree->FindLiftNode(257), true);
    // A right click on the lift's name layer opens its pop-up menu.
    QTest::mouseClick(picture, Qt::RightButton, {}, picture->TxtLayerName()->location().center());
    auto* menu = m_form->findChild<QMenu*>(QStringLiteral("TBXPopupMenu3"));
    QTRY_VERIFY(menu->isVisible());
    QAction* liftItem = m_form->findChild<QAction*>(QStringLiteral("TBXItem35"));
    QVERIFY(liftItem->isVisible() && liftItem->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(liftItem).center());
    QTRY_VERIFY(list()->isVisible());
    QCOMPARE(list()->CurrentLLI(), 512);
    QCOMPARE(column(grid(), 3), QStringList({"5001", "5002"}));
    // Opening through the lift menu checks the main window's item too.
    QTRY_VERIFY(item->isChecked());

    // The project closes: the window goes with it.
    m_form->CloseProject(false);
    QVERIFY(!list()->isVisible());
    QVERIFY(!item->isChecked());
}

void tst_TfrmErrorList::withoutTheRightNothingOpens()
{
    // Every right but the error list's (16).
    QVERIFY(start(true, {QStringLiteral("LoginMode=0"), QStringLiteral("Flag=FFFFFFEF")}));
    TElevatorTree* tree = m_form->ElevatorTree();
    tree->SetFocusedNode(tree->FindLiftNode(512));
    TElevatorImage* picture = nullptr;
    const auto find512 = [this, &picture] {
        for (TElevatorImage* image : m_form->MainElevatorBox()->findChildren<TElevatorImage*>()) {
            if (image->LiftID() == 512)
                picture = image;
        }
        return picture != nullptr;
    };
    QTRY_VERIFY(find512());
    QTest::mouseClick(picture, Qt::RightButton, {}, picture->TxtLayerName()->location().center());
    auto* menu = m_form->findChild<QMenu*>(QStringLiteral("TBXPopupMenu3"));
    QTRY_VERIFY(menu->isVisible());
    // Without the right the lift menu hides its error-list item.
    QVERIFY(!m_form->findChild<QAction*>(QStringLiteral("TBXItem35"))->isVisible());
    menu->close();

    // The handlers ask for the right themselves, whatever shows their items.
    m_form->TBXItem35Click();
    QAction* item = m_form->findChild<QAction*>(QStringLiteral("TBXItemEventViewer"));
    // Checked by hand, the item is unchecked again by its handler when the right is missing.
    item->setChecked(true);
    m_form->TBXItemEventViewerClick();
    QVERIFY(!item->isChecked());
    QVERIFY(!list()->isVisible());
    // The list still follows the focused lift, although it stays hidden.
    QCOMPARE(list()->CurrentLLI(), 512);
    QCOMPARE(grid()->rowCount(), 0);
}

void tst_TfrmErrorList::reportParameters_data()
{
    QTest::addColumn<int>("lli");
    QTest::addColumn<bool>("vkt");
    QTest::addColumn<bool>("zarn");
    QTest::addColumn<QString>("kobVkt");
    QTest::addColumn<QString>("liftName");
    // 12 << 8 | 2 is 3074: the high part gives KOB 12 and the low part controller 2, shown as the
    // third letter, C.
    QTest::newRow("controller 2 of KOB 12") << (12 << 8 | 2) << false << false << "12 / C"
                                            << "Lift";
    // 255 << 8 is 65280: KOB 255 and controller 0, shown as A.
    QTest::newRow("controller 0 of KOB 255") << (255 << 8) << false << false << "255 / A"
                                             << "Lift";
    // The label names the type the filter leaves out.
    QTest::newRow("VKT on") << 512 << true << false << "2 / A"
                            << "Lift  [Type-Filter :  Zarn]";
    QTest::newRow("Zarn on") << 512 << false << true << "2 / A"
                             << "Lift  [Type-Filter :  VKT]";
}

void tst_TfrmErrorList::reportParameters()
{
    QFETCH(int, lli);
    QFETCH(bool, vkt);
    QFETCH(bool, zarn);
    QFETCH(QString, kobVkt);
    QFETCH(QString, liftName);
    // ReportKobVkt derives the text from the number alone, with no project.
    QCOMPARE(TfrmErrorList::ReportKobVkt(lli), kobVkt);
    // Without a filter the name is unchanged; with one, two spaces and the label naming the
    // left-out type follow it.
    QCOMPARE(TfrmErrorList::ReportLiftName(QStringLiteral("Lift"), vkt, zarn), liftName);
}

void tst_TfrmErrorList::reportPrintsTheList()
{
    QVERIFY(event(512, daysAgo(3, 10), Started));
    QVERIFY(event(512, daysAgo(2, 9), DoorFault));
    // Enough rows for more than one page.
    for (int hour = 0; hour < 24; ++hour) {
        QVERIFY(event(512, daysAgo(1, hour), Overload));
        QVERIFY(event(512, daysAgo(1, hour).addSecs(60), DoorFault));
    }
    QVERIFY(start());
    // ZARN_REPORT_FOLDER is a macro the build provides; the report template is read from there.
    list()->SetReportFolder(QStringLiteral(ZARN_REPORT_FOLDER));
    showLift(512);

    QString error;
    // ReportHtml returns an empty string and fills error when the template cannot be used.
    const QString html = list()->ReportHtml(&error);
    QVERIFY2(!html.isEmpty(), qPrintable(error));
    // The five parameters, escaped; the rows with the critical ones marked.
    QVERIFY(html.contains(QStringLiteral("Tower &lt;Main&gt;")));
    QVERIFY(html.contains(QStringLiteral("Annex &lt;b&gt;&amp;Co")));
    // The raw name, markup unescaped, must not reach the report.
    QVERIFY(!html.contains(QStringLiteral("<b>&Co")));
    QVERIFY(html.contains(QStringLiteral("2 / A")));
    QVERIFY(html.contains(QStringLiteral("0200A3C4D501")));
    QVERIFY(html.contains(QStringLiteral("Door &lt;open&gt; &amp; stuck")));
    QVERIFY(html.contains(QStringLiteral("00 &lt;i&gt;")));
    // Door faults are critical: one two days back and 24 one day back make 25 YES cells; one
    // Started and 24 overloads make 25 empty ones.
    QCOMPARE(html.count(QStringLiteral("<td class=\"critical\">YES</td>")), 25);
    QCOMPARE(html.count(QStringLiteral("<td class=\"critical\"></td>")), 25);
    // The report keeps the grid's order, oldest first, so Started of three days back comes first.
    QVERIFY(html.indexOf(QStringLiteral("Started")) < html.indexOf(QStringLiteral("Door fault")));
    QVERIFY(html.contains(QStringLiteral("Event List")));
    // No "$" or "[[" from the template is left in the output.
    QVERIFY(!html.contains(QStringLiteral("$")));
    QVERIFY(!html.contains(QStringLiteral("[[")));

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    {
        // The writer must be destroyed, closing the file, before the file is read back.
        QPdfWriter writer(pdf);
        writer.setPageOrientation(QPageLayout::Landscape);
        EventReport::Print(html, &writer);
    }
    const QByteArray bytes = SkyvaneFixture::read(pdf);
    QVERIFY(bytes.startsWith("%PDF"));
    // Each page object is "/Type /Page" followed by a space or a line end; "/Type /Pages" does not
    // match, so two or more means at least two pages.
    QVERIFY(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page ") >= 2);
    // Kept beside the screenshots for a person to look at.
    const QString kept = Screenshots::folder() + QStringLiteral("/eventreport-512.pdf");
    QVERIFY(QDir().mkpath(Screenshots::folder()));
    QFile::remove(kept);
    QVERIFY(QFile::copy(pdf, kept));

    // With "VKT" on only the controller's events, the label in the lift's name;
    // German texts with German.
    list()->TBXItemVKTList()->trigger();
    LanguageCode = QStringLiteral("de");
    EleDB->LoadTexts();
    const QString filtered = list()->ReportHtml();
    QVERIFY(filtered.contains(QStringLiteral("Annex &lt;b&gt;&amp;Co  [Type-Filter :  Zarn]")));
    // Neither the English nor the German name of Started may appear once VKT is on.
    QVERIFY(!filtered.contains(QStringLiteral("Started")) && !filtered.contains(QStringLiteral("Gestartet")));
    QVERIFY(filtered.contains(QStringLiteral("Ereignisliste")));
    QVERIFY(filtered.contains(QStringLiteral("Tuerfehler")));
}

void tst_TfrmErrorList::reportWithoutTemplateNamesTheFile()
{
    QVERIFY(start());
    // A folder with no template in it, so the report has nothing to load.
    QTemporaryDir empty;
    list()->SetReportFolder(empty.path());
    showLift(512);
    MessageBoxes boxes;
    list()->TBXItemReport()->trigger();
    // The single message names the full path of eventreport.rep in that folder.
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().contains(QDir(empty.path()).filePath(QStringLiteral("eventreport.rep"))),
             qPrintable(boxes.texts.first()));
}

void tst_TfrmErrorList::reportPreviewOpens()
{
    QVERIFY(event(512, daysAgo(3, 10), Started));
    // One row of three days back and 24 of two days back are more than one page holds.
    for (int hour = 0; hour < 24; ++hour)
        QVERIFY(event(512, daysAgo(2, hour), DoorFault));
    QVERIFY(start());
    list()->SetReportFolder(QStringLiteral(ZARN_REPORT_FOLDER));
    showLift(512);
    bool shown = false;
    bool exposed = false;
    bool turned = false;
    int pages = 0;
    // The callback may be called more than once; shown makes it act on the first dialog only.
    ModalAnswers<QPrintPreviewDialog> preview(
        [&](QPrintPreviewDialog& dialog) {
            if (shown)
                return;
            shown = true;
            dialog.resize(1000, 750);
            auto* pagesWidget = dialog.findChild<QPrintPreviewWidget*>();
            exposed = QTest::qWaitForWindowExposed(&dialog);
            Screenshots::save(&dialog, QStringLiteral("eventreport-preview-1"));
            // The second page repeats the parameters and the column titles.
            pages = pagesWidget->pageCount();
            // QPrintPreviewWidget counts pages from 1, so 2 is the second page.
            pagesWidget->setCurrentPage(2);
            turned = QTest::qWaitFor([pagesWidget] { return pagesWidget->currentPage() == 2; });
            Screenshots::save(&dialog, QStringLiteral("eventreport-preview-2"));
            // Rejecting closes the modal dialog so trigger returns.
            dialog.reject();
        },
        50);
    list()->TBXItemReport()->trigger();
    QVERIFY(shown);
    QVERIFY(exposed);
    QVERIFY(pages >= 2);
    QVERIFY(turned);
}

// The grid and the report show an event's time to the millisecond, in the
// database module's form; the report never in ISO form.
void tst_TfrmErrorList::eventTimesCarryTheirSeconds()
{
    // 7042 ms past nine o'clock gives 09:00:07.042 on that day.
    const QDateTime at = daysAgo(2, 9).addMSecs(7042);
    QVERIFY(event(512, at, DoorFault));
    QVERIFY(start());
    list()->SetReportFolder(QStringLiteral(ZARN_REPORT_FOLDER));
    showLift(512);
    const QString shown = at.toString(QStringLiteral("dd.MM.yy hh:mm:ss.zzz"));
    // The grid's cell text comes from its delegate, so the delegate is asked how it writes the
    // time.
    const auto* delegate = qobject_cast<QStyledItemDelegate*>(list()->Grid_Eventlist()->itemDelegate());
    QVERIFY(delegate);
    QCOMPARE(delegate->displayText(grid()->index(0, 0).data(), QLocale()), shown);
    QVERIFY(!Screenshots::save(list(), QStringLiteral("errorlist-seconds")).isEmpty());
    QString error;
    const QString html = list()->ReportHtml(&error);
    // Bounded by ">" and "<", the text must fill a cell on its own.
    QVERIFY2(html.contains(QStringLiteral(">") + shown + QStringLiteral("<")), qPrintable(error));
    QVERIFY(!html.contains(at.toString(Qt::ISODate)));
}

void tst_TfrmErrorList::themeRecoloursTheWindowAndItsBar()
{
    QVERIFY(start());
    // Applying a theme is global; the guard puts the former one back even when a check fails.
    const QString before = CurrentThemeName();
    const auto restore = qScopeGuard([before] { ApplyTheme(before); });
    // Another theme than the current one, so the colours really change.
    const QString other = before == QLatin1String("Nexos4") ? QStringLiteral("Xito") : QStringLiteral("Nexos4");
    ApplyTheme(other);
    // The window and its navigation bar both take ThemeColor as their Window colour.
    QCOMPARE(list()->palette().color(QPalette::Window), toQColor(ThemeColor));
    QCOMPARE(list()->IB_NavBar()->palette().color(QPalette::Window), toQColor(ThemeColor));
}

QTEST_MAIN(tst_TfrmErrorList)
#include "tst_TfrmErrorList.moc"
