// End to end: the project tree of a project folder on the real ZarnServer with
// the stand-in bus kernel's demo campus. The link fetches campus.xml into the
// project folder, the tree is built from it, the open project connects from
// the tree, and the group node dropped on a container gives the group's lift
// pictures, which follow the simulated lifts.
#include <memory>

#include <QFile>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include "client/core/connection/TStatusTxt.h"
#include "client/core/tests/MonitorLink.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TElevatorTreeModel.h"
#include "client/visual/ButtonArtwork.h"
#include "client/visual/CabinArtwork.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TBitmap32List.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/TElevatorImage.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ServerProcess.h"

using namespace client;

class tst_ElevatorTreeServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void demoCampusProject();

private:
    QTemporaryDir m_appData;
    std::unique_ptr<ServerProcess> m_server;
};

void tst_ElevatorTreeServer::initTestCase()
{
    QVERIFY(m_appData.isValid());
    qputenv("COMMON_APPDATA", m_appData.path().toLocal8Bit());
    InitStatusTexts();
    QCOMPARE(SkyvaneFonts::Install(), QStringList());

    m_server = std::make_unique<ServerProcess>();
    m_server->writeIni(ServerProcess::demoScan());
    m_server->writeBuscoreIni();
    QVERIFY(m_server->startListening());
}

void tst_ElevatorTreeServer::cleanupTestCase()
{
    if (m_server && QTest::currentTestFailed())
        qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(m_server->output().right(8000));
    m_server.reset();
}

void tst_ElevatorTreeServer::demoCampusProject()
{
    QTemporaryDir project;
    const QString port = QString::number(m_server->port);
    {
        QFile file(project.filePath(QStringLiteral("project.dat")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[GENERAL]\r\nProjectName=Demo Campus\r\nViewTextRoot=Views\r\nElevatorFolderText=Lifts\r\n"
                   "EscalatorFolderText=Escalators\r\n\r\n[SERVER]\r\nHOST=127.0.0.1\r\nPORT=" +
                   port.toLatin1() + "\r\n\r\n[CustomView1]\r\nNAME=Lobby\r\n");
    }

    // The campus description, asked of the server and kept in the project folder.
    const QString campusFile = project.filePath(QStringLiteral("campus.xml"));
    {
        const std::unique_ptr<TMonitorModul> link = MonitorLink::open(m_server->port);
        QVERIFY(MonitorLink::waitReady(*link));
        QVERIFY(MonitorLink::fetchCampusXml(*link, campusFile));
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Project tree"));
    auto* layout = new QHBoxLayout(&window);
    auto* tree = new TElevatorTree(&window);
    tree->setFixedWidth(220);
    auto* view = new TElevatorScrollBox(&window);
    layout->addWidget(tree);
    layout->addWidget(view, 1);
    QString error;
    QVERIFY2(tree->LoadCampusXml(project.path(), QString(), {}, &error), qPrintable(error));
    QCOMPARE(tree->LoadState(), AbstractProjectTree::CampusLoaded);

    // What the demo campus gives: group 272 with lifts A to D, single lift
    // 512, generic lift 768 marked foreign, escalator 1024 in its folder.
    TTreeNodeData* projectNode = tree->ProjectNode();
    QVERIFY(projectNode);
    const QList<TTreeNodeData*> folders = tree->NodeChildren(projectNode);
    QCOMPARE(folders.size(), 2);
    QCOMPARE(folders[0]->Kind, TNodeKind::nkLiftFolder);
    QCOMPARE(folders[1]->Kind, TNodeKind::nkEscalatorFolder);
    QVERIFY(tree->IsVisible(folders[0]) && tree->IsVisible(folders[1]));
    TTreeNodeData* group = tree->FindGroupNode(272);
    QVERIFY(group);
    QCOMPARE(tree->NodeParent(group), folders[0]);
    QStringList lifts;
    for (const TTreeNodeData* lift : tree->NodeChildren(group))
        lifts << QStringLiteral("%1 %2").arg(TElevatorTree::NodeLLI(lift)).arg(TElevatorTree::NodeText(lift));
    QCOMPARE(lifts, (QStringList{"256 VKT-A", "257 VKT-B", "258 VKT-C", "259 VKT-D"}));
    QCOMPARE(group->FloorCount, 12);
    const TTreeNodeData* single = tree->FindLiftNode(512);
    QVERIFY(single && single->Kind == TNodeKind::nkSingleLift && !single->Lift->IsForeign);
    QCOMPARE(single->FloorCount, 8);
    const TTreeNodeData* generic = tree->FindLiftNode(768);
    QVERIFY(generic && generic->Kind == TNodeKind::nkSingleLift);
    QVERIFY(generic->Lift->IsForeign);
    QVERIFY(!generic->Lift->ForeignType.isEmpty());
    const TTreeNodeData* escalator = tree->FindLiftNode(1024);
    QVERIFY(escalator && escalator->Kind == TNodeKind::nkEscalator);
    QCOMPARE(tree->NodeParent(escalator), folders[1]);
    const TTreeNodeData* liftC = tree->FindLiftNode(258);
    QVERIFY(liftC && liftC->Kind == TNodeKind::nkGroupLift);
    QCOMPARE(TElevatorTree::NodeText(liftC), QStringLiteral("VKT-C"));
    QCOMPARE(tree->NodeParent(liftC), group);

    // The open project takes its connection from the tree.
    TCurrentProject current(m_appData.filePath(QStringLiteral("Skyvane.ini")), {}, {}, nullptr);
    TMonitorModul* monitor = current.OpenFromTree(tree);
    QVERIFY(monitor);
    QVERIFY(current.IsOpen());
    QCOMPARE(current.ProjectName(), QStringLiteral("Demo Campus"));
    QCOMPARE(current.ProjectDir(), project.path() + u'/');
    QCOMPARE(current.Port(), port);
    QVERIFY(!current.ViaModem());
    QTRY_VERIFY_WITH_TIMEOUT(current.Ready(), 10000);

    // The group node dropped on the container: four pictures, which follow
    // the lifts once monitored.
    std::unique_ptr<TCabinBitmapList> oneDoor(CabinArtwork::oneDoor(nullptr));
    std::unique_ptr<TCabinBitmapList> twoDoors(CabinArtwork::twoDoors(nullptr));
    std::unique_ptr<TBitmap32List> buttons(ButtonArtwork::make(nullptr));
    view->SetBmlCabin1Door(oneDoor.get());
    view->SetBmlCabin2Door(twoDoors.get());
    view->SetBmlButton(buttons.get());
    window.resize(1000, 760);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    tree->SetFocusedNode(group);
    QVERIFY(view->DragOver(tree));
    view->DragDrop(tree, 0, 0);
    QList<TElevatorImage*> pictures = view->ClientWidget()->findChildren<TElevatorImage*>();
    std::sort(pictures.begin(), pictures.end(),
              [](const TElevatorImage* a, const TElevatorImage* b) { return a->x() < b->x(); });
    QList<int> ids;
    for (const TElevatorImage* picture : pictures)
        ids << picture->LiftID();
    // Lift A, the first of the group, also stands for the group controller.
    QCOMPARE(ids, (QList<int>{272, 257, 258, 259}));

    monitor->StartMonitoring(view);
    const auto following = [&pictures] {
        return std::all_of(pictures.begin(), pictures.end(), [](const TElevatorImage* picture) {
            return picture->Enabled() && !picture->EAZText().isEmpty() && !picture->GetStatusText().isEmpty();
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(following(), 60000);
    QVERIFY(!Screenshots::save(&window, QStringLiteral("demo-campus-group")).isEmpty());

    // A car call of lift C moves its picture to the floor.
    TElevatorImage* pictureC = pictures[2];
    const int target = pictureC->Floor() == 9 ? 3 : 9;
    QVERIFY(monitor->PlaceCall(pictureC, target, 0, 0));
    const int targetPos = (*liftC->Floors)[size_t(target)].RelPos;
    QTRY_VERIFY_WITH_TIMEOUT(pictureC->Floor() == target && pictureC->RealPos() == targetPos, 120000);

    tree->expandAll();
    tree->SetFocusedNode(group);
    QVERIFY(!Screenshots::save(&window, QStringLiteral("demo-campus-arrived")).isEmpty());

    current.OpenFromTree(nullptr);
    QVERIFY(!current.IsOpen());
}

QTEST_MAIN(tst_ElevatorTreeServer)
#include "tst_ElevatorTreeServer.moc"
