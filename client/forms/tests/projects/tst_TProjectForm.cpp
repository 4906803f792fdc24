// The project manager on a fixture data folder of projects of every kind (a
// modem project, one without campus.xml, one of a kind it does not know, a
// folder without project.dat): the rows it lists, what each edit writes and
// nothing more, the bus renumbering on a real database, and deleting.
#include <QAction>
#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTreeWidget>

#include "client/core/database/TEleDB.h"
#include "client/core/tests/EleDbFixture.h"
#include "client/forms/projects/TProjectForm.h"
#include "client/forms/projects/TfrmNewProject.h"
#include "client/forms/projects/TfrmRefreshLiftdata.h"
#include "tests/support/MessageBoxes.h"
#include "client/visual/Color32.h"
#include "shared/IniFile.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestDatabase.h"

#include "tests/support/SkyvaneFixture.h"

using namespace client;

namespace {

// Every folder lookup in these tests goes through ProjectFolders::folderOf. projectRow compares
// that result with the FolderRole data of each row, so a row is found only when the form stores
// the folder in exactly this form.
QString folderOf(const QString& name)
{
    return ProjectFolders::folderOf(name);
}

// Copies every file under from into to and keeps the relative paths. The target path is built by
// plain concatenation, so to must already end in a separator: from/Campus/project.dat lands at to
// + "Campus/project.dat". Only files are visited, so an empty folder in the fixture is not
// recreated. A failed copy is recorded by QVERIFY, which returns from this helper only.
void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QDir(from).relativeFilePath(file);
        // The parent folder is created first because QFile::copy does not create directories.
        QDir().mkpath(QFileInfo(target).path());
        QVERIFY(QFile::copy(file, target));
    }
}

// The project tree has two levels: top-level items are categories and their children are projects.
// The result is the child whose FolderRole matches folderName's folder. nullptr means no row
// matched, and the delete tests rely on this to show that a row is gone.
QTreeWidgetItem* projectRow(QTreeWidget* tree, const QString& folderName)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* category = tree->topLevelItem(i);
        for (int j = 0; j < category->childCount(); ++j) {
            if (category->child(j)->data(0, TProjectForm::FolderRole).toString() == folderOf(folderName))
                return category->child(j);
        }
    }
    return nullptr;
}

// Flattens the tree in pre-order and puts two blanks before any row that has a parent, so the
// expected lists can show nesting. A category "Group-Projects" holding one project gives
// "Group-Projects", "  Group East".
QStringList column(QTreeWidget* tree, int col)
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        texts << QString((*it)->parent() ? "  " : "") + (*it)->text(col);
    return texts;
}

} // namespace

class tst_TProjectForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listsTheProjects();
    void renameWritesOnlyTheName();
    void movingToADirectServerClearsTheDialNumber();
    void dialNumberRenumbersTheBus();
    void campusItems();
    void actionVariables();
    void actionVariablesWithoutDatabase();
    void actionButtons();
    void openAndDelete();
    void groupVisibilityShowsOnItsLifts();
    void settingsWithoutAProject();
    void categoryClickKeepsTheProject();
    void dialogsTakeTheThemeAtShow();

private:
    // init rebuilds the fixture and the form before every test, and cleanup destroys them, so no
    // test sees another test's edits to the copied data folder.
    std::unique_ptr<SkyvaneFixture> m_fixture;
    std::unique_ptr<TProjectForm> m_form;
};

void tst_TProjectForm::init()
{
    // The server list has two entries on the same host. The second port carries /M, which makes it
    // the modem server in these tests. The fixture projects are copied before the form is created,
    // so the form's first listing finds them.
    m_fixture = std::make_unique<SkyvaneFixture>();
    m_fixture->writeSettings({}, {QStringLiteral("[SERVERLIST]"), QStringLiteral("HOST1=127.0.0.1"),
                                  QStringLiteral("PORT1=2000"), QStringLiteral("NAME1=Plant"),
                                  QStringLiteral("HOST2=127.0.0.1"), QStringLiteral("PORT2=2001/M"),
                                  QStringLiteral("NAME2=Remote plant")});
    copyTree(QStringLiteral(ZARN_PROJECTS), ProjectFolders::dataFolder());
    m_form = std::make_unique<TProjectForm>();
}

void tst_TProjectForm::cleanup()
{
    // Teardown runs in reverse order. The form goes first, then the database connection any test
    // opened through CreateEleDB, and the fixture last, once nothing that used its folders is
    // left.
    m_form.reset();
    FreeEleDB();
    m_fixture.reset();
}

void tst_TProjectForm::listsTheProjects()
{
    // The whole path is upper-cased, and then only the data-folder prefix is put back. The
    // selected folder then differs from the stored one only in the case of the project's own
    // folder name, and the Remote row must still be chosen.
    m_form->SelectedFolder = folderOf(QStringLiteral("Remote"))
                                 .toUpper()
                                 .replace(ProjectFolders::dataFolder().toUpper(), ProjectFolders::dataFolder());
    m_form->show();
    QTreeWidget* tree = m_form->VTProject();
    // The four kinds, then a category of its own for a kind it does not know.
    QCOMPARE(tree->topLevelItemCount(), 5);
    // The category of the unknown kind keeps the kind value from its project in KindRole and shows
    // no caption. It appears as the empty entry in the list below.
    QCOMPARE(tree->topLevelItem(4)->data(0, TProjectForm::KindRole).toInt(), 7);
    QCOMPARE(tree->topLevelItem(4)->text(0), QString());
    // Each category is followed by its indented projects. The "=>No Campus.xml" note on the
    // project without campus.xml is added when the list is built; renameWritesOnlyTheName shows
    // that the note is not stored in project.dat.
    QCOMPARE(column(tree, 0), (QStringList{"Campus-Projects", "  Campus North", "Group-Projects", "  Group East",
                                           "Singlelift-Projects", "  Never scanned =>No Campus.xml", "  Remote site",
                                           "Recording-Projects", "  Recorded lift", "", "  Odd type"}));
    QCOMPARE(column(tree, 1),
             (QStringList{"Zarn-Server", "  Plant", "Zarn-Server", "  ??? (10.1.1.1:2100)", "Zarn-Server", "  Plant",
                          "  Remote plant", "Zarn-Server", "  Plant", "", "  Plant"}));
    QTreeWidgetItem* remote = projectRow(tree, QStringLiteral("Remote"));
    // Only the modem project has a dial number, and its cell also carries an icon.
    QCOMPARE(remote->text(2), QStringLiteral("0 12 34"));
    QVERIFY(!remote->icon(2).isNull());
    // The folder open in the main window is the row chosen, whatever the case of its path.
    QCOMPARE(tree->currentItem(), remote);
    QTreeWidgetItem* broken = projectRow(tree, QStringLiteral("Broken"));
    // The project without campus.xml is marked red in its server column, while a normal project's
    // name cell is not red.
    QCOMPARE(broken->foreground(1).color(), QColor(Qt::red));
    QVERIFY(projectRow(tree, QStringLiteral("Campus"))->foreground(0).color() != QColor(Qt::red));
    // A category row takes no focus.
    QVERIFY(!(tree->topLevelItem(0)->flags() & Qt::ItemIsSelectable));
    // The screenshot helper must return a non-empty result, so a failed capture fails the test.
    QVERIFY(!Screenshots::save(m_form.get(), QStringLiteral("project-manager-projects")).isEmpty());
}

void tst_TProjectForm::renameWritesOnlyTheName()
{
    m_form->show();
    const QString file = folderOf(QStringLiteral("Campus")) + QStringLiteral("project.dat");
    const QByteArray before = SkyvaneFixture::read(file);
    QTreeWidgetItem* row = projectRow(m_form->VTProject(), QStringLiteral("Campus"));
    // Cell edits are written only in edit mode, so it is switched on before the text changes.
    m_form->TBXEditMode()->trigger();
    row->setText(0, QStringLiteral("Campus South"));
    QCOMPARE(row->data(0, TProjectForm::NameRole).toString(), QStringLiteral("Campus South"));
    // The whole file must equal the old bytes with just the name swapped. This proves that nothing
    // else in project.dat was rewritten.
    QCOMPARE(SkyvaneFixture::read(file), QByteArray(before).replace("Campus North", "Campus South"));

    // A project without campus.xml keeps its note out of the name.
    QTreeWidgetItem* broken = projectRow(m_form->VTProject(), QStringLiteral("Broken"));
    // The note suffix typed together with the name is cut off before ProjectName is saved, and the
    // row still shows the suffix afterwards.
    broken->setText(0, QStringLiteral("Fresh start =>No Campus.xml"));
    const IniFile ini(folderOf(QStringLiteral("Broken")) + QStringLiteral("project.dat"));
    QCOMPARE(ini.readString(QStringLiteral("GENERAL"), QStringLiteral("ProjectName")), QStringLiteral("Fresh start"));
    QCOMPARE(broken->text(0), QStringLiteral("Fresh start =>No Campus.xml"));
}

void tst_TProjectForm::movingToADirectServerClearsTheDialNumber()
{
    m_form->show();
    m_form->TBXEditMode()->trigger();
    const QString file = folderOf(QStringLiteral("Remote")) + QStringLiteral("project.dat");
    const QByteArray before = SkyvaneFixture::read(file);
    QTreeWidgetItem* row = projectRow(m_form->VTProject(), QStringLiteral("Remote"));
    // A name the list does not hold changes nothing.
    row->setText(1, QStringLiteral("Nowhere"));
    // The cell falls back to the old server name, and the file stays the same byte for byte.
    QCOMPARE(row->text(1), QStringLiteral("Remote plant"));
    QCOMPARE(SkyvaneFixture::read(file), before);

    // Plant's port 2000 has no /M mark. Moving to it stores the new port and clears the dial cell.
    // The dial number then reads empty rather than the ? fallback.
    row->setText(1, QStringLiteral("Plant"));
    QCOMPARE(row->text(1), QStringLiteral("Plant"));
    QCOMPARE(row->text(2), QString());
    const IniFile ini(file);
    QCOMPARE(ini.readString(QStringLiteral("SERVER"), QStringLiteral("PORT")), QStringLiteral("2000"));
    QCOMPARE(ini.readString(QStringLiteral("GENERAL"), QStringLiteral("DialNumber"), QStringLiteral("?")), QString());
}

void tst_TProjectForm::dialNumberRenumbersTheBus()
{
    TestDatabase database;
    // The form renumbers the BUS table through this connection. cleanup releases it with
    // FreeEleDB.
    TEleDB* db = CreateEleDB();
    QString error;
    // If the connection fails, the text returned in error becomes the failure message.
    QVERIFY2(db->Connect(2, database.path(), QStringLiteral("SYSDBA"), QString(), &error), qPrintable(error));
    const EleDbRows rows(db->ConnectionName());
    // "0 12 34" holds blanks: its bus id is 0.
    QVERIFY(rows.exec(QStringLiteral("INSERT INTO BUS (PORT,BUSID,NAME) VALUES (2001,0,'')")));
    // The Plant server's bus on port 2000 has the same id 0 and must stay untouched.
    QVERIFY(rows.exec(QStringLiteral("INSERT INTO BUS (PORT,BUSID,NAME) VALUES (2000,0,'')")));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM BUS WHERE PORT=? AND BUSID=?");

    m_form->show();
    m_form->TBXEditMode()->trigger();
    QTreeWidgetItem* row = projectRow(m_form->VTProject(), QStringLiteral("Remote"));
    // Surrounding blanks are trimmed. With commas, the digits read as one number: 0,12,35 gives
    // 01235, which is 1235. The bus on port 2001, the Remote project's server, moves from id 0 to
    // 1235.
    row->setText(2, QStringLiteral(" 0,12,35 "));
    QCOMPARE(row->text(2), QStringLiteral("0,12,35"));
    const IniFile ini(folderOf(QStringLiteral("Remote")) + QStringLiteral("project.dat"));
    QCOMPARE(ini.readString(QStringLiteral("GENERAL"), QStringLiteral("DialNumber")), QStringLiteral("0,12,35"));
    QCOMPARE(rows.scalar(count, {2001, 1235}).toInt(), 1);
    QCOMPARE(rows.scalar(count, {2001, 0}).toInt(), 0);
    // Another server's bus keeps its number.
    QCOMPARE(rows.scalar(count, {2000, 0}).toInt(), 1);

    // The same bus id written otherwise: the rows stay.
    row->setText(2, QStringLiteral("0,1,2,3,5"));
    QCOMPARE(row->text(2), QStringLiteral("0,1,2,3,5"));
    QCOMPARE(rows.scalar(count, {2001, 1235}).toInt(), 1);
}

void tst_TProjectForm::campusItems()
{
    m_form->show();
    const QString folder = folderOf(QStringLiteral("Campus"));
    const QByteArray xml = SkyvaneFixture::read(folder + QStringLiteral("campus.xml"));
    m_form->VTProject()->setCurrentItem(projectRow(m_form->VTProject(), QStringLiteral("Campus")));
    // Page 1 is the campus page. Showing it fills VTCampus and the caption from the project that
    // is current in the project tree.
    m_form->PageControl1()->setCurrentIndex(1);
    QCOMPARE(m_form->lbCaption()->text(), QStringLiteral("Project : Campus North"));
    QTreeWidget* campus = m_form->VTCampus();
    // A group comes first with its two lifts as children, then a single lift and an escalator.
    // Column 3 holds each item's id, and those ids are the section names in campus.ini.
    QCOMPARE(column(campus, 0), (QStringList{"Group", "  GroupLift", "  GroupLift", "SingleLift", "Escalator"}));
    QCOMPARE(column(campus, 3), (QStringList{"0110", "  0100", "  0101", "0200", "0400"}));
    QCOMPARE(column(campus, 2), (QStringList{"-", "  A", "  B", "A", "-"}));
    QCOMPARE(column(campus, 4), (QStringList{"North tower", "  VKT-A", "  VKT-B", "Garage lift", "Mall escalator"}));
    // The escalator is the third top-level row, after the group and the single lift, and it starts
    // hidden.
    QTreeWidgetItem* escalator = campus->topLevelItem(2);
    QVERIFY(!escalator->data(0, TProjectForm::VisibleRole).toBool());
    QVERIFY(!Screenshots::save(m_form.get(), QStringLiteral("project-manager-campus")).isEmpty());

    // Renamed and shown again: only campus.ini changes.
    QTreeWidgetItem* single = campus->topLevelItem(1);
    // A name edit in column 4 goes to campus.ini under the item's id section 0200. campus.xml is
    // not touched.
    single->setText(4, QStringLiteral("Car park"));
    // A double-click on column 6 toggles visibility. The escalator goes from hidden to visible, so
    // Visible under 0400 is stored true.
    m_form->VTCampusColumnDblClick(escalator, 6);
    // A group lift shows as its group: its own click changes nothing.
    m_form->VTCampusColumnDblClick(campus->topLevelItem(0)->child(0), 6);
    QCOMPARE(SkyvaneFixture::read(folder + QStringLiteral("campus.xml")), xml);
    const IniFile ini(folder + QStringLiteral("campus.ini"));
    QCOMPARE(ini.readString(QStringLiteral("0200"), QStringLiteral("Name")), QStringLiteral("Car park"));
    QVERIFY(ini.readBool(QStringLiteral("0400"), QStringLiteral("Visible"), false));
    // Group lift 0100 got no section, which proves its click was ignored.
    QVERIFY(!ini.sectionExists(QStringLiteral("0100")));

    // A project without campus.xml has an empty page, and no campus.ini is made.
    m_form->PageControl1()->setCurrentIndex(0);
    // The campus page is reloaded only when it is shown again, so each project switch goes through
    // page 0 and back to page 1.
    m_form->VTProject()->setCurrentItem(projectRow(m_form->VTProject(), QStringLiteral("Broken")));
    m_form->PageControl1()->setCurrentIndex(1);
    QCOMPARE(campus->topLevelItemCount(), 0);
    QVERIFY(!QFile::exists(folderOf(QStringLiteral("Broken")) + QStringLiteral("campus.ini")));
    // One with campus.xml and no campus.ini gets an empty one.
    m_form->PageControl1()->setCurrentIndex(0);
    m_form->VTProject()->setCurrentItem(projectRow(m_form->VTProject(), QStringLiteral("Group")));
    m_form->PageControl1()->setCurrentIndex(1);
    // The Group project's campus.xml yields three top-level rows.
    QCOMPARE(campus->topLevelItemCount(), 3);
    // The campus.ini that is created holds zero bytes.
    QCOMPARE(SkyvaneFixture::read(folderOf(QStringLiteral("Group")) + QStringLiteral("campus.ini")), QByteArray());
}

void tst_TProjectForm::actionVariables()
{
    TestDatabase database;
    QString error;
    // With a database connected, the variable list is filled and shown.
    // actionVariablesWithoutDatabase covers the case without a database.
    QVERIFY2(CreateEleDB()->Connect(2, database.path(), QStringLiteral("SYSDBA"), QString(), &error),
             qPrintable(error));
    m_form->show();
    m_form->VTProject()->setCurrentItem(projectRow(m_form->VTProject(), QStringLiteral("Campus")));
    m_form->PageControl1()->setCurrentIndex(1);
    // Settings page 1 holds the action variables.
    m_form->SettingsPages()->setCurrentIndex(1);
    QVERIFY(m_form->cbShowVars()->isChecked());
    QListWidget* vars = m_form->clbVars();
    QVERIFY(vars->isVisible());
    QCOMPARE(vars->count(), 3);
    QStringList checked;
    for (int i = 0; i < vars->count(); ++i) {
        if (vars->item(i)->checkState() == Qt::Checked)
            checked << vars->item(i)->text();
    }
    // Of the three variables, only Night mode matches the selection stored in ShowOnlyVars.
    QCOMPARE(checked, QStringList{QStringLiteral("Night mode")});
    QVERIFY(!Screenshots::save(m_form.get(), QStringLiteral("project-manager-action-variables")).isEmpty());

    const QString file = folderOf(QStringLiteral("Campus")) + QStringLiteral("project.dat");
    // Reads the file again on each call, with ? as the fallback, so a missing key would show up as
    // ?.
    const auto stored = [&file] {
        return IniFile(file).readString(QStringLiteral("GENERAL"), QStringLiteral("ShowOnlyVars"), QStringLiteral("?"));
    };
    vars->item(0)->setCheckState(Qt::Checked);
    // Night mode's id is 2, which is the value the test without a database reads back. Checking
    // the first item adds id 1, so the stored list is 1,2.
    QCOMPARE(stored(), QStringLiteral("1,2"));
    // Every variable checked, and none: both stored empty, which reads as all.
    vars->item(2)->setCheckState(Qt::Checked);
    QCOMPARE(stored(), QString());
    for (int i = 0; i < vars->count(); ++i)
        vars->item(i)->setCheckState(Qt::Unchecked);
    QCOMPARE(stored(), QString());

    // Clicking the box hides the list and stores ShowVars false. The read uses true as its
    // fallback, so only a stored false passes.
    m_form->cbShowVars()->click();
    QVERIFY(!vars->isVisible());
    QVERIFY(!IniFile(file).readBool(QStringLiteral("GENERAL"), QStringLiteral("ShowVars"), true));
}

void tst_TProjectForm::actionVariablesWithoutDatabase()
{
    // No database names the variables: the box shows the project's setting,
    // and switching it keeps the variables chosen before.
    m_form->show();
    m_form->VTProject()->setCurrentItem(projectRow(m_form->VTProject(), QStringLiteral("Campus")));
    m_form->PageControl1()->setCurrentIndex(1);
    m_form->SettingsPages()->setCurrentIndex(1);
    QVERIFY(m_form->cbShowVars()->isChecked());
    // Without a database the list stays hidden even though the box is checked.
    QVERIFY(!m_form->clbVars()->isVisible());

    m_form->cbShowVars()->click();
    QVERIFY(!m_form->clbVars()->isVisible());
    const IniFile ini(folderOf(QStringLiteral("Campus")) + QStringLiteral("project.dat"));
    QVERIFY(!ini.readBool(QStringLiteral("GENERAL"), QStringLiteral("ShowVars"), true));
    // ShowOnlyVars still holds the earlier choice, 2.
    QCOMPARE(ini.readString(QStringLiteral("GENERAL"), QStringLiteral("ShowOnlyVars")), QStringLiteral("2"));
}

void tst_TProjectForm::actionButtons()
{
    TestDatabase database;
    QString error;
    QVERIFY2(CreateEleDB()->Connect(2, database.path(), QStringLiteral("SYSDBA"), QString(), &error),
             qPrintable(error));
    m_form->show();
    m_form->VTProject()->setCurrentItem(projectRow(m_form->VTProject(), QStringLiteral("Campus")));
    m_form->PageControl1()->setCurrentIndex(1);
    // Settings page 2 holds the action buttons. Each stored button fills one line of
    // memoActionButton.
    m_form->SettingsPages()->setCurrentIndex(2);
    QVERIFY(m_form->cbShowButt()->isChecked());
    QPlainTextEdit* memo = m_form->memoActionButton();
    QCOMPARE(memo->toPlainText(), QStringLiteral("Lights on;12 1 1024\nLights off;12 0 1024"));
    // The database's action items, to choose the ids from.
    QCOMPARE(m_form->memoActionItems()->toPlainText().split(u'\n'), EleDB->ListActionItems());
    QVERIFY(!m_form->memoActionItems()->toPlainText().isEmpty());
    QVERIFY(!Screenshots::save(m_form.get(), QStringLiteral("project-manager-action-buttons")).isEmpty());

    // The first line has blanks around it. An empty line and a blank-only line follow, then Button
    // 2 to Button 101: 103 lines in all, 101 of them with text.
    QStringList lines{QStringLiteral("  Doors open ; 7 1 256  "), QString(), QStringLiteral("   ")};
    for (int n = 2; n <= 101; ++n)
        lines << QStringLiteral("Button %1;1").arg(n);
    memo->setPlainText(lines.join(u'\n'));
    // Leaving the memo saves it. Empty and blank-only lines are dropped, each line is trimmed at
    // both ends, and the blanks inside stay. The kept lines are numbered from 1, which gives 101
    // keys.
    m_form->memoActionButtonExit();
    const QString file = folderOf(QStringLiteral("Campus")) + QStringLiteral("project.dat");
    const IniFile ini(file);
    QCOMPARE(ini.keys(QStringLiteral("ACTIONBUTTON")).size(), 101);
    QCOMPARE(ini.readString(QStringLiteral("ACTIONBUTTON"), QStringLiteral("1")),
             QStringLiteral("Doors open ; 7 1 256"));
    // The dropped lines take no number, so key 2 is Button 2.
    QCOMPARE(ini.readString(QStringLiteral("ACTIONBUTTON"), QStringLiteral("2")), QStringLiteral("Button 2;1"));
    // Stored beyond the hundredth, but never read back.
    m_form->LoadActionButtons(folderOf(QStringLiteral("Campus")));
    // Loading stops after 100 keys, so the memo gets back 100 lines out of the 101 stored.
    QCOMPARE(memo->toPlainText().split(u'\n').size(), 100);
}

void tst_TProjectForm::openAndDelete()
{
    // A folder that still holds a subfolder keeps it; its files go.
    QDir().mkpath(folderOf(QStringLiteral("Group")) + QStringLiteral("old"));
    // Every box is answered Yes, and its text is recorded in order.
    MessageBoxes boxes(QMessageBox::Yes);
    QString folder = folderOf(QStringLiteral("Campus"));
    bool ok = false;
    // Execute runs the form modally. A zero-delay timer queued beforehand fires inside that loop
    // and runs the steps.
    QTimer::singleShot(0, m_form.get(), [&] {
        QTRY_VERIFY(m_form->isVisible());
        QTreeWidget* tree = m_form->VTProject();
        // The project open in the main window stays.
        m_form->TBXProjectDeleteClick();
        QVERIFY(QFile::exists(folderOf(QStringLiteral("Campus")) + QStringLiteral("project.dat")));
        tree->setCurrentItem(projectRow(tree, QStringLiteral("Group")));
        // After the Yes answer, the Group row leaves the tree at once.
        m_form->TBXProjectDeleteClick();
        QVERIFY(!projectRow(tree, QStringLiteral("Group")));
        tree->setCurrentItem(projectRow(tree, QStringLiteral("Odd")));
        // The Odd folder has no subfolder, so it is removed entirely. Only the first two box texts
        // are checked below.
        m_form->TBXProjectDeleteClick();
        tree->setCurrentItem(projectRow(tree, QStringLiteral("Remote")));
        // A double-click on a project row opens it. Execute returns true and writes that row's
        // folder into folder.
        m_form->VTProjectColumnDblClick(tree->currentItem(), 0);
    });
    ok = m_form->Execute(folder);
    QVERIFY(ok);
    QCOMPARE(folder, folderOf(QStringLiteral("Remote")));
    // The tree is emptied once Execute returns.
    QCOMPARE(m_form->VTProject()->topLevelItemCount(), 0);
    // The three boxes are the refusal for the open project and the two delete confirmations.
    QCOMPARE(boxes.texts.size(), 3);
    QCOMPARE(boxes.texts.at(0),
             QStringLiteral("The Project \"Campus North\" is open and cannot be deleted. Close it first."));
    QCOMPARE(boxes.texts.at(1), QStringLiteral("Do you really want to delete the Project \"Group East\" ?"));
    // Group's files are deleted, but its folder stays because the subfolder old is still in it.
    QCOMPARE(QDir(folderOf(QStringLiteral("Group"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("old")});
    QVERIFY(!QDir(folderOf(QStringLiteral("Odd"))).exists());
    // Listed again at the next show, without the deleted projects.
    QTimer::singleShot(0, m_form.get(), [&] {
        QTRY_VERIFY(m_form->isVisible());
        QVERIFY(!projectRow(m_form->VTProject(), QStringLiteral("Odd")));
        // The four kind categories remain even though Group East is gone. The unknown kind's
        // category goes with its only project.
        QCOMPARE(m_form->VTProject()->topLevelItemCount(), 4);
        // Quit ends Execute with false and leaves folder as it was.
        m_form->TBXProjectQuitClick();
    });
    QVERIFY(!m_form->Execute(folder));
    QCOMPARE(folder, folderOf(QStringLiteral("Remote")));
}

void tst_TProjectForm::groupVisibilityShowsOnItsLifts()
{
    // The lifts of a group follow it in the file and in what the window shows.
    m_form->show();
    m_form->VTProject()->setCurrentItem(projectRow(m_form->VTProject(), QStringLiteral("Campus")));
    m_form->PageControl1()->setCurrentIndex(1);
    QTreeWidgetItem* group = m_form->VTCampus()->topLevelItem(0);
    // The group starts visible, so the first double-click hides it and the second shows it again.
    QCOMPARE(group->childCount(), 2);
    for (bool visible : {false, true}) {
        m_form->VTCampusColumnDblClick(group, 6);
        // The fallback is the opposite of the expected value, so a missing Visible key under the
        // group's id 0110 fails the check.
        QCOMPARE(IniFile(folderOf(QStringLiteral("Campus")) + QStringLiteral("campus.ini"))
                     .readBool(QStringLiteral("0110"), QStringLiteral("Visible"), !visible),
                 visible);
        // The group row and both of its lift rows must carry the same VisibleRole and the same
        // tooltip in column 6.
        for (QTreeWidgetItem* row : {group, group->child(0), group->child(1)}) {
            QCOMPARE(row->data(0, TProjectForm::VisibleRole).toBool(), visible);
            QCOMPARE(row->toolTip(6), visible ? QStringLiteral("Visible") : QStringLiteral("Hidden"));
        }
        if (!visible)
            QVERIFY(!Screenshots::save(m_form.get(), QStringLiteral("project-manager-group-hidden")).isEmpty());
    }
}

void tst_TProjectForm::settingsWithoutAProject()
{
    // The settings of the project shown before must not pass for nobody's, and
    // what could not be saved cannot be edited.
    m_form->SelectedFolder = folderOf(QStringLiteral("Campus"));
    m_form->show();
    m_form->PageControl1()->setCurrentIndex(1);
    QVERIFY(m_form->cbShowButt()->isChecked());
    QVERIFY(m_form->cbShowVars()->isChecked());
    QVERIFY(!m_form->memoActionButton()->toPlainText().isEmpty());
    QVERIFY(m_form->SettingsPages()->isEnabled());
    // Hiding and showing again rebuilds the form from SelectedFolder.
    m_form->hide();

    m_form->SelectedFolder.clear();
    m_form->show();
    // No folder was selected, so no project row is current.
    QVERIFY(!m_form->VTProject()->currentItem());
    m_form->PageControl1()->setCurrentIndex(1);
    m_form->SettingsPages()->setCurrentIndex(2);
    QCOMPARE(m_form->lbCaption()->text(), QString());
    QCOMPARE(m_form->VTCampus()->topLevelItemCount(), 0);
    QVERIFY(!m_form->cbShowButt()->isChecked());
    QVERIFY(!m_form->cbShowVars()->isChecked());
    QCOMPARE(m_form->memoActionButton()->toPlainText(), QString());
    // The pages are disabled, so settings that have no project to save to cannot be edited.
    QVERIFY(!m_form->SettingsPages()->isEnabled());
    QVERIFY(!Screenshots::save(m_form.get(), QStringLiteral("project-manager-settings-without-project")).isEmpty());

    // A project chosen again shows its own and takes edits.
    m_form->PageControl1()->setCurrentIndex(0);
    m_form->VTProject()->setCurrentItem(projectRow(m_form->VTProject(), QStringLiteral("Campus")));
    m_form->PageControl1()->setCurrentIndex(1);
    // Choosing a project enables the pages again and loads its settings.
    QVERIFY(m_form->SettingsPages()->isEnabled());
    QVERIFY(m_form->cbShowButt()->isChecked());
}

void tst_TProjectForm::categoryClickKeepsTheProject()
{
    // Execute starts with Remote's folder, so the Remote row is current before the click.
    QString folder = folderOf(QStringLiteral("Remote"));
    bool keptAfterClick = false;
    QTimer::singleShot(0, m_form.get(), [&] {
        QTRY_VERIFY(m_form->isVisible());
        QTreeWidget* tree = m_form->VTProject();
        QTreeWidgetItem* remote = projectRow(tree, QStringLiteral("Remote"));
        // A click on the name of a category, as an operator would.
        QTreeWidgetItem* category = tree->topLevelItem(1);
        // A real mouse press at the centre of the category row. Category rows are not selectable,
        // so neither the current row nor the selection moves.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(category).center());
        keptAfterClick = tree->currentItem() == remote && remote->isSelected();
        // Open accepts the current project, so Execute returns true with Remote's folder.
        m_form->TBXProjectOpenClick();
    });
    QVERIFY(m_form->Execute(folder));
    QCOMPARE(folder, folderOf(QStringLiteral("Remote")));
    QVERIFY(keptAfterClick);
}

// The theme may change between two shows of a dialog made at start.
void tst_TProjectForm::dialogsTakeTheThemeAtShow()
{
    // Both dialogs are created before the theme changes, so only their show can pick up the new
    // colours.
    TfrmNewProject newProject;
    TfrmRefreshLiftdata refresh({});
    const QString before = CurrentThemeName();
    // Picks whichever of the two themes is not active, so the theme really changes.
    const QString other = before == QLatin1String("Nexos4") ? QStringLiteral("Xito") : QStringLiteral("Nexos4");
    // The guard puts the previous theme back when the function ends, even after a failed check.
    const auto restore = qScopeGuard([before] { ApplyTheme(before); });
    ApplyTheme(other);
    // The form's palette does not follow the change yet. The loop below therefore proves that
    // showing the form applies the theme.
    QVERIFY(toQColor(ThemeColor) != m_form->palette().color(QPalette::Window));
    for (QWidget* dialog : std::initializer_list<QWidget*>{m_form.get(), &newProject, &refresh}) {
        dialog->show();
        QCOMPARE(dialog->palette().color(QPalette::Window), toQColor(ThemeColor));
        dialog->hide();
    }
}

QTEST_MAIN(tst_TProjectForm)
#include "tst_TProjectForm.moc"
