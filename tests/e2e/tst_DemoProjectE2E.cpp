// The demo project as scripts/run.sh lays it out (project.dat and campus.ini
// from demo/, campus.xml as the real ZarnServer writes it on the stand-in bus's
// demo campus), read by the client's own project tree: what the operator sees
// in the tree and on the pictures when the demo starts.
#include <memory>

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QSet>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/visual/ButtonArtwork.h"
#include "client/visual/CabinArtwork.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TBitmap32List.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/TElevatorControl.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ServerProcess.h"

using namespace client;

namespace {

bool copyDemoFile(const QString& name, const QString& folder)
{
    QFile source(QStringLiteral(DEMO_DIR "/") + name);
    QFile target(QDir(folder).filePath(name));
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // run.sh fills in the database path; the tree does not read it.
    const QByteArray text = source.readAll().replace("@DB@", "ele.fdb");
    return target.write(text) == text.size();
}

// The names the lift pictures of a container show, by lift id.
QMap<int, QString> pictureNames(TElevatorScrollBox* view)
{
    QMap<int, QString> names;
    for (const TElevatorControl* picture : view->ClientWidget()->findChildren<TElevatorControl*>())
        names.insert(picture->LiftID(), picture->ControlName());
    return names;
}

} // namespace

class tst_DemoProjectE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyLiftHasANameOfItsOwn();

private:
    std::unique_ptr<ServerProcess> m_server;
    QTemporaryDir m_project;
};

void tst_DemoProjectE2E::initTestCase()
{
    QVERIFY(m_project.isValid());
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
    m_server = std::make_unique<ServerProcess>();
    m_server->writeIni(ServerProcess::demoScan());
    m_server->writeBuscoreIni();
    QVERIFY(m_server->startListening());

    // The campus description the server writes once its bus scan is done, which run.sh copies.
    const QString campus = m_server->settingsFolder() + QStringLiteral("/tmp/%1/campus.xml").arg(m_server->port);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(campus) || !m_server->isRunning(), 120000);
    QVERIFY(QFile::copy(campus, m_project.filePath(QStringLiteral("campus.xml"))));
    QVERIFY(copyDemoFile(QStringLiteral("project.dat"), m_project.path()));
    QVERIFY(copyDemoFile(QStringLiteral("campus.ini"), m_project.path()));
}

void tst_DemoProjectE2E::cleanupTestCase()
{
    if (m_server && QTest::currentTestFailed())
        qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(m_server->output().right(8000));
    m_server.reset();
}

void tst_DemoProjectE2E::everyLiftHasANameOfItsOwn()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Demo project"));
    auto* layout = new QHBoxLayout(&window);
    auto* tree = new TElevatorTree(&window);
    tree->setFixedWidth(240);
    auto* views = new QVBoxLayout;
    auto* groupView = new TElevatorScrollBox(&window);
    auto* boxes = new TElevatorScrollBox(&window);
    boxes->setFixedHeight(200);
    views->addWidget(groupView, 1);
    views->addWidget(boxes);
    layout->addWidget(tree);
    layout->addLayout(views, 1);
    QString error;
    QVERIFY2(tree->LoadCampusXml(m_project.path(), QString(), {}, &error), qPrintable(error));

    // Every lift and the escalator: a name of its own, its plant text, which
    // tells the operator where it stands. The server's names are the
    // controller letters only, and lift A of the group and the single lift
    // both have letter A.
    QList<ItemListLine> items;
    tree->GetItemList(items);
    QSet<QString> names;
    QList<int> lifts;
    for (const ItemListLine& item : std::as_const(items)) {
        const TTreeNodeData* node = tree->FindLiftNode(item.lli);
        if (!node || (item.lli & 0xFF) == 0x10)
            continue; // a group keeps the server's name, which project.dat's last view names
        lifts << item.lli;
        const QString name = TElevatorTree::NodeText(node);
        const QString plant = node->Lift ? node->Lift->AnlageText : node->Escalator->AnlageText;
        QVERIFY2(!plant.isEmpty(), qPrintable(item.text));
        QCOMPARE(name, plant);
        QVERIFY2(!names.contains(name), qPrintable(item.text));
        names.insert(name);
    }
    // Group 272 with lifts 256..259, single lift 512, generic interface 768, escalator 1024.
    QCOMPARE(lifts, (QList<int>{256, 257, 258, 259, 512, 768, 1024}));

    // The demo opens on the view last shown, the group, as the main window builds it.
    tree->SelectLastView();
    TTreeNodeData* group = tree->FocusedNode();
    QVERIFY(group && group->Kind == TNodeKind::nkGroup);
    QCOMPARE(TElevatorTree::NodeLLI(group), 272);

    std::unique_ptr<TCabinBitmapList> oneDoor(CabinArtwork::oneDoor(nullptr));
    std::unique_ptr<TCabinBitmapList> twoDoors(CabinArtwork::twoDoors(nullptr));
    std::unique_ptr<TBitmap32List> buttons(ButtonArtwork::make(nullptr));
    for (TElevatorScrollBox* view : {groupView, boxes}) {
        view->SetBmlCabin1Door(oneDoor.get());
        view->SetBmlCabin2Door(twoDoors.get());
        view->SetBmlButton(buttons.get());
    }
    groupView->SetUpdating(true);
    groupView->InsertNode(tree, group, 0, 0);
    groupView->SetUpdating(false);
    // Lift A, the first of the group, stands for the group controller too.
    QCOMPARE(pictureNames(groupView), (QMap<int, QString>{{272, TElevatorTree::NodeText(tree->FindLiftNode(256))},
                                                          {257, TElevatorTree::NodeText(tree->FindLiftNode(257))},
                                                          {258, TElevatorTree::NodeText(tree->FindLiftNode(258))},
                                                          {259, TElevatorTree::NodeText(tree->FindLiftNode(259))}}));

    // The overview boxes of every lift, as a custom view holds them.
    boxes->SetDDInsertMode(TDDInsertMode::ddInsertMiniEleImage);
    boxes->SetUpdating(true);
    int x = 0;
    for (TTreeNodeData* node : tree->NodeChildren(tree->NodeParent(group))) {
        boxes->InsertNode(tree, node, x, 0);
        x += node->Kind == TNodeKind::nkGroup ? 4 * 80 : 80;
    }
    boxes->SetUpdating(false);
    const QMap<int, QString> boxNames = pictureNames(boxes);
    QCOMPARE(boxNames.size(), 6);
    QCOMPARE(QSet<QString>(boxNames.begin(), boxNames.end()).size(), 6);

    tree->expandAll();
    window.resize(1100, 760);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!Screenshots::save(&window, QStringLiteral("demo-project")).isEmpty());
}

QTEST_MAIN(tst_DemoProjectE2E)
#include "tst_DemoProjectE2E.moc"
