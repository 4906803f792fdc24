// The error list end to end: the client program started in the test process on
// a project of the demo campus, the real ZarnServer with the stand-in bus
// behind it, and one Firebird database both write and read.
#include <memory>

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QTableView>
#include <QtTest>

#include "client/core/database/TEleDB.h"
#include "client/forms/errorlist/TfrmErrorList.h"
#include "client/forms/notices/TfrmWait.h"
#include "tests/support/DemoCampusServer.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorTree.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestDatabase.h"

using namespace client;

class tst_SkyvaneErrorListServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void readErrorsFillsTheList();

private:
    int storedEvents(int lli) const;

    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<DemoCampusServer> m_server;
    QByteArray m_campusXml;
};

void tst_SkyvaneErrorListServer::initTestCase()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY(m_database->isValid());
    m_server = std::make_unique<DemoCampusServer>();
    m_server->writeDemoIni({}, m_database->path());
    // The single lift raises its events often enough for a test to wait for one.
    const QString scenario = m_server->settingsFolder() + QStringLiteral("/scenario.ini");
    QVERIFY(
        ServerProcess::writeDemoScenario(scenario, {{"DESTMEMORY=1\r\nEVENTRATE=3", "DESTMEMORY=1\r\nEVENTRATE=120"}}));
    m_server->writeSimulation(4, scenario);
    QVERIFY(m_server->startWithCampus(60000));
    m_campusXml = m_server->campusXml();
}

void tst_SkyvaneErrorListServer::cleanupTestCase()
{
    if (m_server)
        m_server->showOutputIfFailed();
    m_server.reset();
    m_database.reset();
}

int tst_SkyvaneErrorListServer::storedEvents(int lli) const
{
    return m_database->count(QStringLiteral("SELECT COUNT(*) FROM EVENTLIST WHERE PORT=? AND BUSID=0 AND LLI=?"),
                             {m_server->port, lli});
}

void tst_SkyvaneErrorListServer::readErrorsFillsTheList()
{
    SkyvaneFixture fixture;
    fixture.writeDemoProject(m_campusXml,
                             {.port = m_server->port,
                              .settings = {QStringLiteral("SCREEN_WIDTH=1000"), QStringLiteral("SCREEN_HEIGHT=700")},
                              .database = m_database->path()});
    TMainForm* form = fixture.start();
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(form->Project()->Ready(), 20000);
    QVERIFY(EleDB && EleDB->Connected());
    auto closeForm = qScopeGuard([form] { form->close(); });

    // The error list of the single lift, opened from the main window's item,
    // from a day before its controller's entries.
    TElevatorTree* tree = form->ElevatorTree();
    tree->SetFocusedNode(tree->FindLiftNode(512));
    TfrmErrorList* list = fixture.program()->frmErrorList();
    list->EventListDate()->setDate(QDate::currentDate().addYears(-2));
    QAction* item = form->findChild<QAction*>(QStringLiteral("TBXItemEventViewer"));
    QTRY_VERIFY(item->isEnabled());
    item->trigger();
    QVERIFY(list->isVisible());
    QCOMPARE(list->CurrentLLI(), 512);
    QAbstractItemModel* grid = list->Grid_Eventlist()->model();
    const int before = grid->rowCount();

    // The server reads the controller's error list; its end hides the notice
    // and brings the entries into the list.
    TfrmWait* wait = fixture.program()->frmWait();
    list->TBXItemReadErrors()->trigger();
    QVERIFY(wait->isVisible());
    QCOMPARE(wait->findChild<QLabel*>(QStringLiteral("ShowLabel"))->text(), QStringLiteral("Read VKT-Errorlist"));
    QTRY_VERIFY_WITH_TIMEOUT(!wait->isVisible(), 30000);
    QVERIFY(wait->findChild<QLabel*>(QStringLiteral("ShowLabel"))->text() != QStringLiteral("TIMEOUT"));
    QVERIFY(grid->rowCount() >= before + 3);
    QStringList codes;
    for (int row = 0; row < grid->rowCount(); ++row)
        codes << grid->index(row, 3).data().toString();
    // The demo controller's three entries.
    for (const char* code : {"6", "20", "22"})
        QVERIFY2(codes.contains(QLatin1String(code)), qPrintable(codes.join(QLatin1Char(' '))));
    QVERIFY(storedEvents(512) >= grid->rowCount());
    QVERIFY(!Screenshots::save(list, QStringLiteral("errorlist-demo-512")).isEmpty());

    // The lift's own events, stored and reported by the server while the item is
    // checked, come into the list as they arrive.
    const int fetched = grid->rowCount();
    QTRY_VERIFY_WITH_TIMEOUT(grid->rowCount() > fetched, 120000);
}

QTEST_MAIN(tst_SkyvaneErrorListServer)
#include "tst_SkyvaneErrorListServer.moc"
