// The statistics window end to end: the client started through its start-up
// class on the demo campus of the real ZarnServer on the stand-in bus, with a
// relay between them that shows the lines both ways. The window opens from the
// main window's item for the focused lift, reads the lift controller's own
// statistic file and draws it, and clears the statistic on the controller.
#include <memory>

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtEndian>
#include <QtTest>

#include "client/core/MonitorWindows.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"
#include "client/forms/statistics/StatisticChartView.h"
#include "client/forms/statistics/TfrmStatistic.h"
#include "tests/support/DemoCampusServer.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorTree.h"
#include "shared/TextAndFileTools.h"
#include "tests/support/LineTap.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

double u32(const QByteArray& file, int offset)
{
    return qFromLittleEndian<quint32>(file.constData() + offset);
}

} // namespace

class tst_SkyvaneStatistic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void readAndClearTheControllerStatistic();

private:
    qsizetype sent(const QByteArray& line, qsizetype from = 0) const { return m_tap->fromClient.indexOf(line, from); }

    std::unique_ptr<DemoCampusServer> m_server;
    std::unique_ptr<LineTap> m_tap;
    QByteArray m_campusXml;
    QString m_liftText;
};

void tst_SkyvaneStatistic::initTestCase()
{
    m_server = std::make_unique<DemoCampusServer>();
    m_server->writeDemoIni();
    m_server->writeSimulation(4);
    QVERIFY(m_server->startWithCampus());
    m_campusXml = m_server->campusXml();
    m_liftText = m_server->nodeText(512);
    QVERIFY(!m_liftText.isEmpty());

    m_tap = std::make_unique<LineTap>();
    QVERIFY(m_tap->listen(m_server->port));
}

void tst_SkyvaneStatistic::cleanupTestCase()
{
    if (m_server)
        m_server->showOutputIfFailed();
    m_tap.reset();
    m_server.reset();
}

void tst_SkyvaneStatistic::readAndClearTheControllerStatistic()
{
    SkyvaneFixture fixture;
    fixture.writeDemoProject(m_campusXml,
                             {.port = m_tap->port(),
                              .settings = {QStringLiteral("SCREEN_WIDTH=1200"), QStringLiteral("SCREEN_HEIGHT=800")}});
    TMainForm* form = fixture.start();
    QVERIFY(form);
    TfrmStatistic* window = fixture.program()->frmStatistic();
    QVERIFY(window);
    QCOMPARE(monitorWindows().frmStatistic, window);
    QTRY_VERIFY_WITH_TIMEOUT(form->Project()->Ready(), 20000);
    Rights = RightsMask;

    // The main window's "Statistics" for the focused lift.
    TElevatorTree* tree = form->ElevatorTree();
    tree->SetFocusedNode(tree->FindLiftNode(512));
    QCOMPARE(window->CurrentLLI(), 512);
    auto* item = form->findChild<QAction*>(QStringLiteral("TBXItemStatistic"));
    QVERIFY(item);
    QTRY_VERIFY(item->isEnabled());
    item->trigger();
    QTRY_VERIFY(window->Visible());
    // The project's bus is not recorded into a database: only the controller's page.
    QVERIFY(!window->PageControl()->isTabVisible(0));
    QVERIFY(window->windowTitle().startsWith(QLatin1String("Statistic Lift : ")));

    // "Read Statistic from VKT" draws the controller's file.
    window->PageControl()->setCurrentIndex(1);
    window->Tab_Master()->setCurrentIndex(6);
    QCOMPARE(window->ChartKind(), 112);
    const qsizetype beforeRead = m_tap->fromClient.size();
    QVERIFY(window->ReadItem()->isEnabled());
    window->ReadItem()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(sent("512 FILEGET 4103 0 0", beforeRead) >= 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(window->ReadTime().isValid(), 60000);
    const QByteArray file = window->RawStatistic();
    QCOMPARE(qFromLittleEndian<quint16>(file.constData() + 2), quint16(0xA501));
    QCOMPARE(qFromLittleEndian<quint16>(file.constData() + 12), quint16(0x1007));
    // The demo's lift 512 serves eight floors.
    QCOMPARE(window->FloorCount(), 7);
    QCOMPARE(window->VKTChart()->values().value(0),
             QList<qreal>({u32(file, 96), u32(file, 100), u32(file, 104), u32(file, 108)}));
    const auto picture = [window](const QString& name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return !Screenshots::save(window, name).isEmpty();
    };
    QVERIFY(picture(QStringLiteral("1-lift-512-counters")));
    window->Tab_Master()->setCurrentIndex(0);
    QCOMPARE(window->VKTChart()->categories().size(), 8);
    QVERIFY(window->VKTChart()->subTitle().startsWith(QLatin1String("VKT: ")));
    QVERIFY(picture(QStringLiteral("2-lift-512-car-calls")));

    // "Clear Statistic on VKT" after Yes: the bus job that clears it.
    const qsizetype beforeClear = m_tap->fromClient.size();
    {
        MessageBoxes yes(QMessageBox::Yes);
        window->ClearItem()->trigger();
        QCOMPARE(yes.texts, QStringList{QStringLiteral("Really clear VKT-Statistic ?")});
    }
    QTRY_VERIFY_WITH_TIMEOUT(sent("512 CLEARSTATS", beforeClear) >= 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(m_server->journal().contains(QStringLiteral("lli=512 jobNumber=53 ")), 20000);

    // The item hides the window again.
    item->trigger();
    QVERIFY(!window->Visible());
}

QTEST_MAIN(tst_SkyvaneStatistic)
#include "tst_SkyvaneStatistic.moc"
