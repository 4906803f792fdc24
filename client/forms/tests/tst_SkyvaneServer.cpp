// End to end in the test process: the client started through its start-up
// class on a project whose campus description came from the real ZarnServer on
// the stand-in bus's demo campus, with a relay between them that shows the
// lines both ways. The project opens and connects at start, the view follows
// the tree's focus with the subscriptions it needs and no more, and the
// pictures, those dropped from the tree too, follow the simulated lifts.
#include <memory>

#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

#include "client/core/connection/TStatusTxt.h"
#include "tests/support/DemoCampusServer.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/visual/TButtonLayer.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TEscalatorImage.h"
#include "client/visual/TMiniElevatorImage.h"
#include "tests/support/LineClient.h"
#include "tests/support/LineTap.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ServerProcess.h"

using namespace client;

class tst_SkyvaneServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void startsOnTheLastProjectAndFollowsTheFocus();
    void commandsReachTheLifts();
    void escalatorMenuReachesTheServer();
    void modemDialReachesTheModem();

private:
    QList<TElevatorImage*> pictures() const;
    // The index of the first line from the client at or after from that equals line; -1 when none.
    qsizetype sent(const QByteArray& line, qsizetype from = 0) const;
    void shoot(const QString& name) const;
    // Starts the client on the demo campus through the relay, focused on the group.
    TMainForm* startOnTheDemo(SkyvaneFixture& fixture, const QStringList& settings = {}, const QByteArray& server = {});
    TElevatorImage* picture(int lli) const;

    std::unique_ptr<DemoCampusServer> m_server;
    std::unique_ptr<LineTap> m_tap;
    QByteArray m_campusXml;
    QString m_groupText;
    TMainForm* m_form = nullptr;
};

void tst_SkyvaneServer::initTestCase()
{
    m_server = std::make_unique<DemoCampusServer>();
    m_server->writeDemoIni({QStringLiteral("OPT_ALIVETIMEOUT=3")});
    // The escalator answers the generic menu of the client.
    const QString scenario = m_server->settingsFolder() + QStringLiteral("/scenario.ini");
    QVERIFY(ServerProcess::writeDemoScenario(scenario, {{"GENERICTYP=1", "GENERICTYP=1"}}));
    m_server->writeSimulation(4, scenario);
    QVERIFY(m_server->startWithCampus());

    // The campus description as the server gives it, and the name the tree shows for group 1.
    m_campusXml = m_server->campusXml();
    m_groupText = m_server->nodeText(272);
    QVERIFY(!m_groupText.isEmpty());

    m_tap = std::make_unique<LineTap>();
    QVERIFY(m_tap->listen(m_server->port));
}

void tst_SkyvaneServer::cleanupTestCase()
{
    if (m_server)
        m_server->showOutputIfFailed();
    m_tap.reset();
    m_server.reset();
}

QList<TElevatorImage*> tst_SkyvaneServer::pictures() const
{
    QList<TElevatorImage*> list = m_form->MainElevatorBox()->ClientWidget()->findChildren<TElevatorImage*>();
    std::sort(list.begin(), list.end(),
              [](const TElevatorImage* a, const TElevatorImage* b) { return a->x() < b->x(); });
    return list;
}

qsizetype tst_SkyvaneServer::sent(const QByteArray& line, qsizetype from) const
{
    return m_tap->fromClient.indexOf(line, from);
}

void tst_SkyvaneServer::shoot(const QString& name) const
{
    QVERIFY(!Screenshots::save(m_form, name).isEmpty());
}

void tst_SkyvaneServer::startsOnTheLastProjectAndFollowsTheFocus()
{
    SkyvaneFixture fixture;
    fixture.writeDemoProject(m_campusXml,
                             {.port = m_tap->port(),
                              .settings = {QStringLiteral("SCREEN_WIDTH=1200"), QStringLiteral("SCREEN_HEIGHT=800"),
                                           QStringLiteral("DEVICETREE_WIDTH=200")},
                              .general = "ViewTextRoot=Views\r\nLastView=1" + m_groupText.toLatin1() + "\r\n"});
    m_form = fixture.start();
    QVERIFY(m_form);
    TElevatorTree* tree = m_form->ElevatorTree();
    QVERIFY(m_form->Project()->IsOpen());
    QCOMPARE(m_form->Project()->ProjectName(), QStringLiteral("Demo Campus"));
    QTRY_VERIFY_WITH_TIMEOUT(m_form->Project()->Ready(), 20000);

    // The group's view was built before the connection existed: once it is up
    // the pictures subscribe and the campus brief starts, and no scan is stopped.
    QCOMPARE(m_form->MainElevatorBox()->NameLabelText(), QStringLiteral("Group View"));
    QTRY_VERIFY_WITH_TIMEOUT(sent("CAMPUS START_RECV_BRIEF") >= 0, 10000);
    for (const QByteArray line :
         {"256 MON START", "272 MON GROUP START", "257 MON START", "258 MON START", "259 MON START"})
        QVERIFY2(sent(line) >= 0, line.constData());
    QCOMPARE(sent("CAMPUSSCAN STOP"), -1);
    const QList<TElevatorImage*> groupPictures = pictures();
    QCOMPARE(groupPictures.size(), 4);
    const auto following = [](const QList<TElevatorImage*>& list) {
        return std::all_of(list.begin(), list.end(), [](const TElevatorImage* picture) {
            return picture->Enabled() && !picture->EAZText().isEmpty() && !picture->GetStatusText().isEmpty();
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(following(groupPictures), 60000);
    tree->expandAll();
    shoot(QStringLiteral("1-group-view"));

    // A lift of the same group: the view stays, only its lifts change. The
    // lift details window, hidden, follows the focus and asks for the
    // lift's values, each time it is told a lift.
    const QByteArrayList details{"258 MON REFRESH", "CAMPUS START_RECV_BRIEF", "512 MON REFRESH",
                                 "CAMPUS START_RECV_BRIEF"};
    const qsizetype beforeLift = m_tap->fromClient.size();
    tree->SetFocusedNode(tree->FindLiftNode(258));
    QCOMPARE(pictures(), groupPictures);
    QCOMPARE(m_form->Project()->ViewLlis(), (QStringList{"258", "272"}));

    // The single lift: the group's pictures unsubscribe first, then 512
    // subscribes; the view's campus brief comes last.
    tree->SetFocusedNode(tree->FindLiftNode(512));
    QTRY_VERIFY_WITH_TIMEOUT(sent("512 MON START", beforeLift) >= 0 &&
                                 sent("CAMPUS START_RECV_BRIEF", sent("512 MON START", beforeLift)) >= 0,
                             10000);
    const qsizetype start512 = sent("512 MON START", beforeLift);
    QCOMPARE(m_form->Project()->ViewLlis(), QStringList{"512"});
    QCOMPARE(m_tap->fromClient.mid(beforeLift, details.size()), details);
    const QByteArrayList afterLift =
        m_tap->fromClient.mid(beforeLift + details.size(), start512 - beforeLift - details.size());
    // The group controller's picture stops unmasked: the server drops the group bit itself.
    for (const QByteArray line : {"272 MON STOP", "272 MON GROUP STOP", "257 MON STOP", "258 MON STOP", "259 MON STOP"})
        QVERIFY2(afterLift.contains(line), qPrintable(afterLift.join(" | ")));
    QVERIFY2(
        std::all_of(afterLift.begin(), afterLift.end(), [](const QByteArray& line) { return line.contains(" STOP"); }),
        qPrintable(afterLift.join(" | ")));
    QVERIFY(sent("CAMPUSSCAN STOP", start512) > start512);

    // The picture follows the lift while another client places a call.
    QList<TElevatorImage*> single = pictures();
    QCOMPARE(single.size(), 1);
    TElevatorImage* lift512 = single.first();
    QCOMPARE(lift512->LiftID(), 512);
    QTRY_VERIFY_WITH_TIMEOUT(following(single), 60000);

    // A copy of the lift dropped from the tree into the view subscribes as the
    // view's own pictures did and shows the lift's values. (The server reports
    // a lift alive only to a new subscription, so the copy of a lift watched
    // already stays without its first ALIVE.)
    const qsizetype beforeDrop = m_tap->fromClient.size();
    QVERIFY(m_form->MainElevatorBox()->DragOver(tree));
    m_form->MainElevatorBox()->DragDrop(tree, 0, 0);
    single = pictures();
    QCOMPARE(single.size(), 2);
    QCOMPARE(single.first(), lift512);
    TElevatorImage* copy512 = single.last();
    QCOMPARE(copy512->LiftID(), 512);
    QTRY_VERIFY_WITH_TIMEOUT(sent("512 MON START", beforeDrop) >= 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(copy512->EAZText() == lift512->EAZText() && !copy512->GetStatusText().isEmpty(), 60000);

    const int target = lift512->Floor() == 5 ? 2 : 5;
    LineClient other;
    QVERIFY(other.connectTo(m_server->port));
    other.sendLine("512 CALLI " + QByteArray::number(target) + " A");
    QTRY_VERIFY_WITH_TIMEOUT(lift512->Floor() == target && copy512->Floor() == target, 120000);
    // The copy shows the lift as live as its original does, not under the veil.
    QVERIFY(lift512->Enabled());
    QVERIFY(copy512->Enabled());
    shoot(QStringLiteral("2-lift-512"));

    // The escalator's view.
    tree->SetFocusedNode(tree->FindLiftNode(1024));
    QCOMPARE(m_form->MainElevatorBox()->NameLabelText(), QStringLiteral("Escalator View"));
    QTRY_VERIFY_WITH_TIMEOUT(sent("1024 MON ESCALATOR START", start512) > start512, 10000);
    auto* escalator = m_form->MainElevatorBox()->ClientWidget()->findChild<TEscalatorImage*>();
    QVERIFY(escalator);
    QTRY_VERIFY_WITH_TIMEOUT(escalator->Enabled(), 60000);
    shoot(QStringLiteral("3-escalator-view"));

    // Overview boxes of the group in the view, fed by the campus lines.
    tree->SetFocusedNode(tree->ProjectNode());
    TElevatorScrollBox* view = m_form->MainElevatorBox();
    view->SetDDInsertMode(TDDInsertMode::ddInsertMiniEleImage);
    view->InsertNode(tree, tree->FindGroupNode(272), 20, 40);
    view->InsertNode(tree, tree->FindLiftNode(512), 220, 40);
    m_form->Monitor()->StartMonitoring(view);
    // The campus brief starts again, as a view build would, and fills the new boxes.
    QVERIFY(m_form->Monitor()->StartRecvBrief());
    const QList<TMiniElevatorImage*> boxes = view->ClientWidget()->findChildren<TMiniElevatorImage*>();
    QCOMPARE(boxes.size(), 5);
    for (TMiniElevatorImage* box : boxes)
        QTRY_VERIFY_WITH_TIMEOUT(!box->GetStatusText().isEmpty() && box->EAZText() != QLatin1String("--"), 60000);
    shoot(QStringLiteral("4-overview-boxes"));

    // Closing ends the program with 0; the connection's stop lines went out first.
    tree->SetFocusedNode(tree->FindLiftNode(512));
    QTRY_VERIFY(pictures().size() == 1);
    const qsizetype beforeClose = m_tap->fromClient.size();
    m_form->close();
    QCOMPARE(fixture.exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(sent("512 MON STOP", beforeClose) >= 0, 10000);
    QCOMPARE(SkyvaneSettings().screen().width, 1200);
    QCOMPARE(SkyvaneSettings().lastProject(), QStringLiteral("Demo"));
}

TMainForm* tst_SkyvaneServer::startOnTheDemo(SkyvaneFixture& fixture, const QStringList& settings,
                                             const QByteArray& server)
{
    fixture.writeSettings(QStringList{QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Demo"),
                                      QStringLiteral("SCREEN_WIDTH=1200"), QStringLiteral("SCREEN_HEIGHT=800")} +
                              settings,
                          {QStringLiteral("[MENU_ESCALATOR_TYP1]"), QStringLiteral("1=Start;12"),
                           QStringLiteral("2=Light;-7 1"), QStringLiteral("3=Zero;0 5")});
    const QByteArray serverSection =
        server.isEmpty() ? "HOST=127.0.0.1\r\nPORT=" + m_tap->portText().toLatin1() + "\r\n" : server;
    fixture.writeProject(QStringLiteral("Demo"),
                         "[GENERAL]\r\nProjectName=Demo Campus\r\nViewTextRoot=Views\r\nDIALNUMBER=0049 89 "
                         "123456789\r\nLastView=1" +
                             m_groupText.toLatin1() + "\r\n\r\n[SERVER]\r\n" + serverSection,
                         m_campusXml);
    m_form = fixture.start();
    return m_form;
}

TElevatorImage* tst_SkyvaneServer::picture(int lli) const
{
    for (TElevatorImage* image : pictures()) {
        if (image->LiftID() == lli)
            return image;
    }
    return nullptr;
}

void tst_SkyvaneServer::commandsReachTheLifts()
{
    SkyvaneFixture fixture;
    QVERIFY(startOnTheDemo(fixture));
    QTRY_VERIFY_WITH_TIMEOUT(m_form->Project()->Ready(), 20000);
    TElevatorImage* lift258 = picture(258);
    TElevatorImage* group = picture(272);
    QVERIFY(lift258 && group);
    QTRY_VERIFY_WITH_TIMEOUT(lift258->Enabled() && !lift258->EAZText().isEmpty(), 60000);

    // A left click on a car call: the call lights when the controller has it, and the lift goes there.
    const int target = lift258->Floor() == 5 ? 2 : 5;
    TButtonLayer* carCall = lift258->ButtonLayer(target, 0, TButtonType::btIDR);
    QVERIFY(carCall);
    const qsizetype beforeCall = m_tap->fromClient.size();
    QTest::mouseClick(lift258, Qt::LeftButton, {}, carCall->location().center());
    QTRY_VERIFY_WITH_TIMEOUT(sent("258 CALLI " + QByteArray::number(target) + " A", beforeCall) >= 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(lift258->ButtonLayer(target, 0, TButtonType::btIDR)->Active(), 30000);
    shoot(QStringLiteral("5-car-call-lit"));
    QTRY_VERIFY_WITH_TIMEOUT(lift258->Floor() == target, 120000);

    // A landing-call lock on the group: its buttons show locked.
    TButtonLayer* landing = nullptr;
    int floor = 1;
    for (; floor < 10 && !landing; ++floor) {
        for (TButtonType kind : {TButtonType::btADRUp, TButtonType::btADRDn}) {
            if (!landing)
                landing = group->ButtonLayer(floor, 0, kind);
        }
    }
    --floor;
    QVERIFY(landing);
    QVERIFY(landing->ButtonEnabled());
    QMenu* calls = m_form->findChild<QMenu*>(QStringLiteral("TBXPopupMenu1"));
    QTest::mouseClick(group, Qt::RightButton, {}, landing->location().center());
    QTRY_VERIFY(calls->isVisible());
    QAction* lock = m_form->findChild<QAction*>(QStringLiteral("TBXPopupADRLock"));
    QVERIFY(lock->isVisible());
    const qsizetype beforeLock = m_tap->fromClient.size();
    QTest::mouseClick(calls, Qt::LeftButton, {}, calls->actionGeometry(lock).center());
    const QByteArray lockLine = "272 LOCKA " + QByteArray::number(floor) + " A";
    QTRY_VERIFY_WITH_TIMEOUT(sent(lockLine, beforeLock) >= 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!group->ButtonLayer(floor, 0, landing->ButtonType())->ButtonEnabled(), 30000);
    shoot(QStringLiteral("6-landing-call-locked"));

    // "Set Time" asks first; after Yes the controllers' clocks are set over the bus.
    {
        MessageBoxes yes(QMessageBox::Yes);
        m_form->findChild<QAction*>(QStringLiteral("TBXItemSetClock"))->trigger();
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_server->journal().contains(QLatin1String("jobNumber=52")), 20000);
}

void tst_SkyvaneServer::escalatorMenuReachesTheServer()
{
    SkyvaneFixture fixture;
    QVERIFY(startOnTheDemo(fixture));
    QTRY_VERIFY_WITH_TIMEOUT(m_form->Project()->Ready(), 20000);
    TElevatorTree* tree = m_form->ElevatorTree();
    tree->SetFocusedNode(tree->FindLiftNode(1024));
    auto* escalator = m_form->MainElevatorBox()->ClientWidget()->findChild<TEscalatorImage*>();
    QVERIFY(escalator);
    QCOMPARE(escalator->GenericTyp(), 1);
    QMenu* menu = m_form->findChild<QMenu*>(QStringLiteral("TBXPopupMenu7"));
    const qsizetype before = m_tap->fromClient.size();
    for (int tag : {3, 1, 2}) {
        QTest::mouseClick(escalator, Qt::RightButton, {}, escalator->rect().center());
        QTRY_VERIFY(menu->isVisible());
        for (QAction* action : menu->actions()) {
            if (action->data().toInt() == tag)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        }
        QTRY_VERIFY(!menu->isVisible());
    }
    QTRY_VERIFY_WITH_TIMEOUT(sent("CAMPUS SETVAR 7 1 1024", before) >= 0, 10000);
    const qsizetype action = sent("DOACTION 12 1024", before);
    QVERIFY(action >= 0);
    // "Zero" sent nothing before them.
    QVERIFY2(std::none_of(m_tap->fromClient.begin() + before, m_tap->fromClient.begin() + action,
                          [](const QByteArray& line) { return line.contains("DOACTION") || line.contains("SETVAR"); }),
             qPrintable(m_tap->fromClient.mid(before).join(" | ")));
}

void tst_SkyvaneServer::modemDialReachesTheModem()
{
    // A server of its own: one that allows the modem scans no bus before the modem line is up.
    ServerProcess modemServer;
    modemServer.writeIni(ServerProcess::demoScan(), {QStringLiteral("ALLOWMODEM=1")});
    modemServer.writeSimulation(4);
    QVERIFY(modemServer.startListening());
    SkyvaneFixture fixture;
    QVERIFY(startOnTheDemo(fixture, {}, "HOST=127.0.0.1\r\nPORT=" + QByteArray::number(modemServer.port) + "/M\r\n"));
    QVERIFY(m_form->TBXModemToolbar()->isVisible());
    QAction* dial = m_form->findChild<QAction*>(QStringLiteral("TBXItemModemOnline"));
    QVERIFY(dial->isEnabled());
    // Dialling goes to the server, so the line to it must be up first.
    QTRY_VERIFY_WITH_TIMEOUT(m_form->Monitor()->State().testFlag(TMonitorState::msConnected), 20000);
    QVERIFY(!m_form->Project()->Ready());
    QCOMPARE(m_form->findChild<QLineEdit*>(QStringLiteral("TBXEditDialNumber"))->text(),
             QStringLiteral("0049 89 123456789"));
    dial->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(m_form->Project()->Ready(), 30000);
    QVERIFY(modemServer.journal().contains(QLatin1String("knl_ModemDial")));
    shoot(QStringLiteral("7-modem-connected"));
}

QTEST_MAIN(tst_SkyvaneServer)
#include "tst_SkyvaneServer.moc"
