/*
 * Drives the server main window against a copied database and a bus kernel loaded from
 * BUSCORE_DIR, running the demo campus. Each test first calls startForm, which writes the ini
 * files and Evacuation.xml into a fresh temporary folder, builds the kernel, and starts the form
 * with hooks that record confirmation prompts instead of showing them. databaseGrids checks grid
 * headers, editability, toolbar actions and writes through the models back to the database. pages
 * waits for the campus to come up, starts an emergency evacuation, saves a screenshot of every tab
 * and dialog, and runs the error scan to its end.
 */
#include <QtTest>

#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QToolBar>
#include <QTreeView>

#include "server/campus/CampusNode.h"
#include "server/bus/LibraryBusKernel.h"
#include "server/service/ServerSettings.h"
#include "server/campus/TCampusScan.h"
#include "server/storage/TEleDB.h"
#include "server/widgets/CampusTreeModel.h"
#include "server/widgets/TForm1.h"
#include "server/widgets/TfrmActionVarID.h"
#include "server/widgets/TfrmFileTransfer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/FreePort.h"

using namespace server;

namespace {

// Writes the bytes to a file, replacing any earlier content.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // Creates the parent folders first, because the settings and program folders do not yet exist
    // in a fresh temporary directory.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // In a void helper a failing QVERIFY only returns from the helper; the test is still marked
    // failed.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The header texts of a grid in the order it shows its visible columns.
QStringList visibleHeaders(QTableView* view)
{
    QStringList texts;
    QHeaderView* header = view->horizontalHeader();
    // Walks visual positions and maps each one to its model column, so the list follows the
    // on-screen order even if columns were moved.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!view->isColumnHidden(logical))
            texts << view->model()->headerData(logical, Qt::Horizontal).toString();
    }
    return texts;
}

// Finds an action by its exact text on any toolbar under the grid's parent widget, returning the
// first match or nullptr, so the toolbar must share that parent with the grid.
QAction* barAction(QTableView* view, const QString& text)
{
    for (QToolBar* bar : view->parentWidget()->findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (action->text() == text)
                return action;
        }
    }
    return nullptr;
}

// Contents written as Evacuation.xml into the program folder by startForm, with CRLF line ends.
const char Evacuation[] = "<EVACUATION COMPLETE_IO=\"3\">\r\n"
                          "  <GROUP NAME=\"North\"><LIFT KOB=\"1\" VKT=\"A\"/><LIFT KOB=\"1\" VKT=\"B\"/></GROUP>\r\n"
                          "</EVACUATION>\r\n";

} // namespace

// The server window with its database module on a copy of ele.fdb and the
// stand-in bus kernel with the demo campus: the database grids, and a
// picture of every page (saved for a person to look at).
class tst_ServerWindowDb : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Checks the four database grids and the edits made through them.
    void databaseGrids();
    // Screenshots every page; needs the campus scan and polling to finish within the timeouts.
    void pages();

private:
    // Writes the settings and starts the window; every test calls it first.
    void startForm();
    // Saves a picture of the widget under the given name, failing if no file path comes back.
    void shoot(QWidget* widget, const QString& name);

    // Owns the temporary folder that holds both ini files and the program folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<LibraryBusKernel> m_kernel;
    std::unique_ptr<TForm1> m_form;
    QString m_dbPath;
    // Free TCP port found in init, used both in the port section name and in the form's argument.
    quint16 m_port = 0;
    // Every question passed to the confirm hook, in order.
    QStringList m_questions;
    // What the confirm hook answers; tests flip it between triggers.
    bool m_answer = false;
};

void tst_ServerWindowDb::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Points the application-data and runtime locations into the temporary folder so settings
    // files land there.
    qputenv("COMMON_APPDATA", m_dir->path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", m_dir->path().toLocal8Bit());
    m_database = std::make_unique<TestDatabase>();
    QVERIFY(m_database->isValid());
    m_dbPath = m_database->path();
    m_port = FreePort::tcp();
    m_questions.clear();
}

void tst_ServerWindowDb::cleanup()
{
    // The form is destroyed before the kernel because the form only holds a raw pointer to it
    // (env.kernel).
    m_form.reset();
    m_kernel.reset();
    qunsetenv("COMMON_APPDATA");
}

void tst_ServerWindowDb::startForm()
{
    const QString folder = ServerSettings::settingsFolder();
    writeFile(folder + QStringLiteral("buscore.ini"), "[SIMULATION]\r\nSPEED=10\r\nSEED=3\r\n");
    // DB names the copied database, and the PORT_ section matches the port argument below; its
    // NAME becomes the first tab's text checked in pages.
    writeFile(ServerSettings::iniPath(),
              QStringLiteral("[DEFAULT]\r\nDB=%1\r\nDB_USER=SYSDBA\r\nDB_PASS=masterkey\r\nFORCE_KERNEL_UDP_DEBUG=0\r\n"
                             "STARTOPC=0\r\nOPT_SCANMAXKOB=4\r\nOPT_SCANREPEAT=0\r\nOPT_DELAYEDSCAN=1\r\n"
                             "OPT_ALIVETIMEOUT=20\r\nSMTP_SERVER=mail.example.org\r\nSMTP_PASS=hidden\r\n"
                             "HEARTBEAT_FILE=/var/tmp/zarn.beat\r\n"
                             "[PORT_%2]\r\nCOMPORT=0\r\nNAME=Main building\r\n")
                  .arg(m_dbPath)
                  .arg(m_port)
                  .toLatin1());
    const QString programFolder = m_dir->filePath(QStringLiteral("bin"));
    QDir().mkpath(programFolder);
    writeFile(programFolder + QStringLiteral("/Evacuation.xml"), Evacuation);
    // Both ini files are already written at this point, before the kernel and the form are built.
    m_kernel = std::make_unique<LibraryBusKernel>(QStringList{QStringLiteral(BUSCORE_DIR)});
    TForm1::Environment env;
    env.arguments = {QStringLiteral("PORT_%1").arg(m_port)};
    env.kernel = m_kernel.get();
    env.interactive = false;
    env.programFolder = programFolder;
    env.timings.readyDelayMs = 10;
    // Every database the form opens is a TEleDB.
    env.databaseFactory = [] { return std::unique_ptr<ServerDatabase>(new TEleDB); };
    // Records each question and returns m_answer, so a test can script the reply and check the
    // exact prompt text.
    env.confirm = [this](const QString& question) {
        m_questions << question;
        return m_answer;
    };
    env.showMessage = [](const QString&) {};
    env.startDetached = [](const QString&, const QString&) { return true; };
    m_form = std::make_unique<TForm1>(env);
    // FormCreate must report Running and the database must be connected before any test goes on.
    QCOMPARE(int(m_form->FormCreate().status), int(TForm1::StartStatus::Running));
    QVERIFY(m_form->Database() && m_form->Database()->Connected());
}

void tst_ServerWindowDb::shoot(QWidget* widget, const QString& name)
{
    QVERIFY(!Screenshots::save(widget, name).isEmpty());
}

void tst_ServerWindowDb::databaseGrids()
{
    startForm();
    const DatabasePage::Ui& db = m_form->databaseUi();
    QVERIFY(db.q_events && db.q_actionitem && db.q_actionvars && db.q_sched);

    QCOMPARE(visibleHeaders(db.gridEvents),
             QStringList({"Name (Language-1)", "Description (Language-1)", "Name (Language-2)",
                          "Description (Language-2)", "Name (Language-3)", "Description (Language-3)",
                          "Name (Language-4)", "Description (Language-4)", "Ignore", "Critical", "ID"}));
    // CLASSID stays in the model but is hidden from the grid.
    QVERIFY(db.gridEvents->isColumnHidden(db.q_events->fieldIndex(QStringLiteral("CLASSID"))));
    QVERIFY(db.q_events->rowCount() > 10);
    const int idColumn = db.q_events->fieldIndex(QStringLiteral("ID"));
    const int ignoreColumn = db.q_events->fieldIndex(QStringLiteral("IGNORE"));
    // The ID cell is read-only, while Ignore is shown as a checkbox.
    QVERIFY(!(db.q_events->flags(db.q_events->index(0, idColumn)) & Qt::ItemIsEditable));
    QVERIFY(db.q_events->flags(db.q_events->index(0, ignoreColumn)) & Qt::ItemIsUserCheckable);
    // ticking "Ignore" stores 1
    const int eventId = db.q_events->index(0, idColumn).data().toInt();
    // Ticks Ignore through the check-state role and submits it; the query that follows reads the
    // stored value straight from EVENTS.
    QVERIFY(db.q_events->setData(db.q_events->index(0, ignoreColumn), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(db.q_events->submitAll());
    {
        QSqlQuery query(db.q_events->database());
        QVERIFY(query.prepare(QStringLiteral("SELECT IGNORE FROM EVENTS WHERE ID=?")));
        query.addBindValue(eventId);
        QVERIFY(query.exec() && query.next());
        QCOMPARE(query.value(0).toInt(), 1);
    }
    // The events grid offers no Insert or Delete, so barAction finds nothing.
    QVERIFY(!barAction(db.gridEvents, QStringLiteral("Insert")));
    QVERIFY(!barAction(db.gridEvents, QStringLiteral("Delete")));

    QCOMPARE(visibleHeaders(db.gridActionItems),
             QStringList({"ID", "Name (Language-1)", "Name (Language-2)", "Fixed LLI-List ",
                          "Msg1 [MsgId,Len(6+n),B1,B2..Bn]; Msg2;   P0..Pn,FM,TI,Wxxxx  or  StopEvac ,  "
                          "StartEvacNormal,  StartEvacEmergencyPower"}));
    QCOMPARE(
        visibleHeaders(db.gridActionVars),
        QStringList({"ID", "Name (Language-1)", "Name (Language-2)", "VAL", "Action VAL=0", "Params-0", "Action VAL=1",
                     "Params-1", "Rpt.0 (sec)", "Rpt.1 (sec)", "Last Executed", "Fixed LLI-List "}));
    // Only the second to sixth visible headers are compared; the first column and any after the
    // sixth are left unchecked.
    QCOMPARE(visibleHeaders(db.gridSched).mid(1, 5),
             QStringList({"Name", "Activ", "Typ", "Act.ID/Var.ID", "Var.Value"}));

    // Deleting asks first.
    const int items = db.q_actionitem->rowCount();
    // Delete needs a current row to work on.
    db.gridActionItems->setCurrentIndex(db.q_actionitem->index(0, 0));
    m_answer = false;
    barAction(db.gridActionItems, QStringLiteral("Delete"))->trigger();
    QCOMPARE(m_questions, QStringList{QStringLiteral("Really delete this Action-Item ?")});
    QCOMPARE(db.q_actionitem->rowCount(), items);
    // The same row is deleted after a yes answer, dropping the count by one.
    m_answer = true;
    barAction(db.gridActionItems, QStringLiteral("Delete"))->trigger();
    QCOMPARE(db.q_actionitem->rowCount(), items - 1);

    // A new schedule takes its id from the generator.
    barAction(db.gridSched, QStringLiteral("Insert"))->trigger();
    // Insert appends the new row at the end of the model.
    const int row = db.q_sched->rowCount() - 1;
    QVERIFY(db.q_sched->setData(db.q_sched->index(row, db.q_sched->fieldIndex(QStringLiteral("NAME"))),
                                QStringLiteral("Morning")));
    barAction(db.gridSched, QStringLiteral("Post"))->trigger();
    // Reloads from the database, so the ID checked next is the one stored when the row was posted.
    db.q_sched->select();
    QCOMPARE(db.q_sched->rowCount(), row + 1);
    QVERIFY(db.q_sched->index(row, db.q_sched->fieldIndex(QStringLiteral("ID"))).data().toInt() > 0);

    // A new variable, its id chosen with the id dialog, its action by name.
    barAction(db.gridActionVars, QStringLiteral("Insert"))->trigger();
    const int varRow = db.q_actionvars->rowCount() - 1;
    QVERIFY(
        db.q_actionvars->setData(db.q_actionvars->index(varRow, db.q_actionvars->fieldIndex(QStringLiteral("ID"))), 7));
    // Opens the ID dialog for this row; it starts from the 7 typed into the cell.
    m_form->IB_Grid3EditButtonClick(varRow);
    TfrmActionVarID* dialog = m_form->actionVarIdDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->Id(), 7);
    dialog->udActVarKob()->setValue(2);
    dialog->udActVarSignal()->setValue(1);
    dialog->accept();
    // The terms mirror what was set: 0x100000, plus 65536 for signal 1, plus 2 * 256 = 512 for KOB
    // 2, plus the typed 7, giving 1,114,631 (0x110207), which the dialog writes back into the
    // cell.
    const int expectedId = 0x100000 + 65536 + 2 * 256 + 7;
    QCOMPARE(db.q_actionvars->index(varRow, db.q_actionvars->fieldIndex(QStringLiteral("ID"))).data().toInt(),
             expectedId);
    barAction(db.gridActionVars, QStringLiteral("Post"))->trigger();
    {
        QSqlQuery query(db.q_actionvars->database());
        QVERIFY(query.prepare(QStringLiteral("SELECT COUNT(*) FROM ACTIONVARS WHERE ID=?")));
        query.addBindValue(expectedId);
        QVERIFY(query.exec() && query.next());
        QCOMPARE(query.value(0).toInt(), 1);
    }

    // The "Execute" menu lists the action items.
    QVERIFY(!m_form->ExecuteMenu()->actions().isEmpty());
}

void tst_ServerWindowDb::pages()
{
    startForm();
    m_form->resize(1280, 760);
    m_form->show();
    // the demo campus is scanned, loaded and polled
    QTRY_VERIFY_WITH_TIMEOUT(m_form->campusModel()->rowCount() >= 4, 60000);
    QVERIFY(m_form->EvacControlEnabled());
    // The first FindNode guards against a null node before AliveSeconds is read.
    QTRY_VERIFY_WITH_TIMEOUT(m_form->Daemon()->Campus()->FindNode(256) &&
                                 m_form->Daemon()->Campus()->FindNode(256)->AliveSeconds < 5,
                             30000);
    m_form->VTCampus()->expandAll();
    // Counts the lines first, so the wait below needs at least two new ones.
    const int evacLogLines = m_form->memoEvacLog()->blockCount();
    m_form->btEvacStartEmergencyClick();
    // the request line, then at least one step of the running evacuation
    QTRY_VERIFY_WITH_TIMEOUT(m_form->memoEvacLog()->blockCount() > evacLogLines + 1, 30000);
    m_form->campusModel()->refresh();

    QTabWidget* pages = m_form->PageControl1();
    QCOMPARE(pages->tabText(0), QStringLiteral("Main building"));
    QCOMPARE(pages->tabText(1), QStringLiteral("Campus"));
    QCOMPARE(pages->tabText(2), QStringLiteral("Campus.Xml"));
    QCOMPARE(pages->tabText(3), QStringLiteral("Database"));
    QCOMPARE(pages->tabText(4), QStringLiteral("Options"));
    QCOMPARE(pages->tabText(5), QStringLiteral("Evacuation"));
    m_form->btnStatistikServerClick();
    const char* const names[] = {"1-log", "2-campus", "3-campus-xml", "4-database", "5-options", "6-evacuation"};
    // The six names match the six tabs compared above.
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        // Lets the newly current tab lay out and paint before the capture.
        QCoreApplication::processEvents();
        shoot(m_form.get(), QString::fromLatin1(names[i]));
    }
    pages->setCurrentIndex(3);
    auto* dbPages = m_form->databaseUi().pages;
    for (int i = 0; i < dbPages->count(); ++i) {
        dbPages->setCurrentIndex(i);
        QCoreApplication::processEvents();
        shoot(m_form.get(), QStringLiteral("4-database-%1").arg(i + 1));
    }
    pages->setCurrentIndex(4);
    // The Options page holds its own tab widget, whose subpages are captured one by one.
    auto* optionPages = pages->currentWidget()->findChild<QTabWidget*>();
    QVERIFY(optionPages);
    // no KOB has an address here: the ping page is shown as it starts
    m_form->PingButtonClick();
    for (int i = 0; i < optionPages->count(); ++i) {
        optionPages->setCurrentIndex(i);
        QCoreApplication::processEvents();
        shoot(m_form.get(), QStringLiteral("5-options-%1").arg(i + 1));
    }
    pages->setCurrentIndex(5);
    m_form->evacPages()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    shoot(m_form.get(), QStringLiteral("6-evacuation-xml"));

    // A dialog separate from the form, filled from a fixed value just for its picture.
    TfrmActionVarID dialog;
    dialog.Prepare(0x110202);
    dialog.show();
    shoot(&dialog, QStringLiteral("7-id-dialog"));

    pages->setCurrentIndex(1);
    // Selects campus row 1 so the upload has a node to act on.
    m_form->VTCampus()->setCurrentIndex(m_form->campusModel()->index(1, 0));
    m_form->FileUpload1Click();
    QVERIFY(m_form->fileTransferDialog());
    shoot(m_form->fileTransferDialog(), QStringLiteral("8-filetransfer"));
    m_form->fileTransferDialog()->hide();

    // "Read Events / Errors" runs to its end with nobody to report to.
    m_form->TBXItem1Click();
    // The scan is already running right after the click; the wait then allows up to 120 s for it
    // to finish, after which node 256 must report errors.
    QVERIFY(m_form->Daemon()->Campus()->ErrScanRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->Daemon()->Campus()->ErrScanRunning(), 120000);
    QVERIFY(m_form->Daemon()->Campus()->FindNode(256)->HasErrors);
}

QTEST_MAIN(tst_ServerWindowDb)
#include "tst_ServerWindowDb.moc"
