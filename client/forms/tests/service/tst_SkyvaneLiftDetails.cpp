// The lift details window end to end: the client started through its start-up
// class on the demo campus of the real ZarnServer on the stand-in bus, with a
// relay between them that shows the lines both ways. The window fills for a
// lift shown as a large picture and for one shown only as an overview box,
// switches the traffic program and special modes, and is a terminal on the
// lift's debug interface.
#include <memory>

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "client/forms/service/DiagnoseDetailsPage.h"
#include "client/forms/service/DiagnoseTerminalPage.h"
#include "client/forms/service/TfrmDiagnose.h"
#include "tests/support/DemoCampusServer.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TMiniElevatorImage.h"
#include "tests/support/LineClient.h"
#include "tests/support/LineTap.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ServerProcess.h"

using namespace client;

class tst_SkyvaneLiftDetails : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void detailsOfTheDemoGroup();

private:
    // The index of the first line from the client at or after from that equals line; -1 when none.
    qsizetype sent(const QByteArray& line, qsizetype from = 0) const;
    // Whether the server sent the client a line that starts with start, at or after from.
    bool received(const QByteArray& start, qsizetype from = 0) const;
    QString label(const char* name) const;
    bool shown(const char* button) const;

    std::unique_ptr<DemoCampusServer> m_server;
    std::unique_ptr<LineTap> m_tap;
    QByteArray m_campusXml;
    QString m_groupText;
    TfrmDiagnose* m_window = nullptr;
};

void tst_SkyvaneLiftDetails::initTestCase()
{
    m_server = std::make_unique<DemoCampusServer>();
    m_server->writeDemoIni();
    // No fault may start a rescue drive while the test switches special modes.
    const QString scenario = m_server->settingsFolder() + QStringLiteral("/calm-campus.ini");
    QVERIFY(ServerProcess::writeDemoScenario(scenario, {{"FAULTRATE=0.3", "FAULTRATE=0"}}));
    m_server->writeSimulation(4, scenario);
    QVERIFY(m_server->startWithCampus());
    m_campusXml = m_server->campusXml();
    m_groupText = m_server->nodeText(272);
    QVERIFY(!m_groupText.isEmpty());

    m_tap = std::make_unique<LineTap>();
    QVERIFY(m_tap->listen(m_server->port));
}

void tst_SkyvaneLiftDetails::cleanupTestCase()
{
    if (m_server)
        m_server->showOutputIfFailed();
    m_tap.reset();
    m_server.reset();
}

qsizetype tst_SkyvaneLiftDetails::sent(const QByteArray& line, qsizetype from) const
{
    return m_tap->fromClient.indexOf(line, from);
}

bool tst_SkyvaneLiftDetails::received(const QByteArray& start, qsizetype from) const
{
    for (qsizetype i = from; i < m_tap->fromServer.size(); ++i) {
        if (m_tap->fromServer[i].startsWith(start))
            return true;
    }
    return false;
}

QString tst_SkyvaneLiftDetails::label(const char* name) const
{
    const auto* found = m_window->Panel1()->findChild<QLabel*>(QLatin1String(name));
    return found ? found->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

bool tst_SkyvaneLiftDetails::shown(const char* button) const
{
    const auto* found = m_window->Panel1()->findChild<QPushButton*>(QLatin1String(button));
    return found && found->isVisible();
}

void tst_SkyvaneLiftDetails::detailsOfTheDemoGroup()
{
    SkyvaneFixture fixture;
    fixture.writeDemoProject(m_campusXml,
                             {.port = m_tap->port(),
                              .settings = {QStringLiteral("SCREEN_WIDTH=1200"), QStringLiteral("SCREEN_HEIGHT=800")},
                              .general = "ViewTextRoot=Views\r\nLastView=1" + m_groupText.toLatin1() + "\r\n"});
    TMainForm* form = fixture.start();
    QVERIFY(form);
    m_window = fixture.program()->frmDiagnose();
    QVERIFY(m_window);
    QVERIFY(!m_window->Visible());
    QTRY_VERIFY_WITH_TIMEOUT(form->Project()->Ready(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(sent("272 MON GROUP START") >= 0, 10000);
    TElevatorTree* tree = form->ElevatorTree();
    const auto filled = [this] {
        for (const char* name : {"lbCountBSValue", "lbCountFZValue", "lbPosition", "lbDriveMotor", "lbDriveStatus"}) {
            if (label(name) == QLatin1String("?"))
                return false;
        }
        return label("lbLoadSensor") != QLatin1String("? %");
    };

    // 257 in the group's view: its picture holds the subscription, the
    // window's refresh brings all values.
    const qsizetype beforeGroupView = m_tap->fromClient.size();
    m_window->ShowLift(257, false);
    m_window->ShowWindow();
    QCOMPARE(m_window->windowTitle(),
             QStringLiteral("Lift-Details  [") + TElevatorTree::NodeText(tree->FindLiftNode(257)) + QLatin1Char(']'));
    QTRY_VERIFY_WITH_TIMEOUT(sent("257 MON REFRESH", beforeGroupView) >= 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(filled(), 30000);
    QCOMPARE(sent("257 MON START", beforeGroupView), -1);
    QVERIFY(!Screenshots::save(m_window, QStringLiteral("1-lift-257-live")).isEmpty());

    // The project node's view has no pictures, and the view's reset hides the
    // window; overview boxes of the group subscribe nothing.
    tree->SetFocusedNode(tree->ProjectNode());
    QVERIFY(!m_window->Visible());
    TElevatorScrollBox* view = form->MainElevatorBox();
    view->SetDDInsertMode(TDDInsertMode::ddInsertMiniEleImage);
    view->InsertNode(tree, tree->FindGroupNode(272), 20, 40);
    QVERIFY(!view->ClientWidget()->findChildren<TMiniElevatorImage*>().isEmpty());
    QVERIFY(view->ClientWidget()->findChildren<TElevatorImage*>().isEmpty());
    form->Monitor()->StartMonitoring(view);
    QTRY_VERIFY_WITH_TIMEOUT(sent("257 MON STOP", beforeGroupView) >= 0, 10000);

    // Shown only as an overview box, 257 fills once the window subscribes it.
    const qsizetype beforeBox = m_tap->fromClient.size();
    m_window->ShowLift(257, true);
    QCOMPARE(label("lbCountBSValue"), QStringLiteral("?"));
    m_window->ShowWindow();
    QTRY_VERIFY_WITH_TIMEOUT(sent("257 MON START", beforeBox) >= 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(filled(), 30000);

    // Group 272: "Up-Peak" goes out and the answer shows it.
    m_window->ShowLift(272, false);
    QTRY_VERIFY_WITH_TIMEOUT(sent("272 MON GROUP START", beforeBox) >= 0, 10000);
    QVERIFY(sent("257 MON STOP", beforeBox) >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(label("lbTrafficprog") != QLatin1String("?"), 30000);
    QVERIFY(label("lbTrafficprog") != QLatin1String("Up-Peak"));
    m_window->Panel1()->TrafficProgGroup()->button(1)->click();
    QTRY_VERIFY_WITH_TIMEOUT(sent("272 GROUPMODE 1", beforeBox) >= 0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(label("lbTrafficprog"), QStringLiteral("Up-Peak"), 30000);
    QVERIFY(m_window->Panel1()->TrafficProgGroup()->button(1)->isChecked());
    QVERIFY(!Screenshots::save(m_window, QStringLiteral("2-group-272-up-peak")).isEmpty());
    m_window->Panel1()->TrafficProgGroup()->button(0)->click();
    QTRY_COMPARE_WITH_TIMEOUT(label("lbTrafficprog"), QStringLiteral("Normal"), 30000);

    // Special modes of 257: another operator switches car priority on; the
    // window switches it off and, with special mode 0, loading mode on.
    m_window->ShowLift(257, false);
    LineClient other;
    QVERIFY(other.connectTo(m_server->port));
    other.sendLine("ZARN_CUS 257 8 1 0");
    QTRY_VERIFY_WITH_TIMEOUT(shown("btnIPrioOff"), 30000);
    QVERIFY(!shown("btnLoadingOn"));
    m_window->Panel1()->IPrioOffButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(sent("ZARN_CUS 257 8 0 0", beforeBox) >= 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(shown("btnLoadingOn") && shown("btnIPrioOn"), 30000);
    QCOMPARE(m_window->SpecialMode(), 0);
    m_window->Panel1()->LoadingOnButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(sent("ZARN_CUS 257 6 1 0", beforeBox) >= 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(shown("btnLoadingOff"), 30000);
    QVERIFY(label("lbSpecialModeText").contains(QLatin1String("Loading-Mode")));
    m_window->Panel1()->LoadingOffButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(shown("btnLoadingOn"), 30000);

    // Direct control: 258's output reaches the server debugger, not this
    // terminal; a key typed here goes to 257 and its answer shows.
    m_window->TBXItemVktDirect()->trigger();
    DiagnoseTerminalPage* memo = m_window->DiagMemo();
    QVERIFY(memo->isVisible());
    const qsizetype beforeKeys = m_tap->fromServer.size();
    other.sendLine("258 DEBUGPRESS 42");
    QTRY_VERIFY_WITH_TIMEOUT(received("CAMPUS DEBUGMSG 258 ", beforeKeys), 30000);
    QTest::keyClicks(memo, QStringLiteral("A"));
    QTRY_VERIFY_WITH_TIMEOUT(sent("257 DEBUGPRESS 41", beforeBox) >= 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(memo->toPlainText().contains(QLatin1String("KEY $41 ?")), 30000);
    QVERIFY2(!memo->toPlainText().contains(QLatin1String("$42")), qPrintable(memo->toPlainText()));
    QVERIFY(memo->toPlainText().contains(QLatin1String("LLI=0101]=>")));
    QVERIFY(!Screenshots::save(m_window, QStringLiteral("3-direct-control-257")).isEmpty());

    // Closing the project hides the window, which forgets the project's lift.
    form->CloseProject(false);
    QVERIFY(!m_window->Visible());
    QCOMPARE(m_window->CurrentLLI(), -1);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Lift-Details"));
    form->close();
    QCOMPARE(fixture.exitCode, 0);
}

QTEST_MAIN(tst_SkyvaneLiftDetails)
#include "tst_SkyvaneLiftDetails.moc"
