// The demo project as scripts/run.sh lays it out (project.dat and campus.ini
// from demo/, campus.xml as the real ZarnServer writes it on the stand-in bus's
// demo campus), read by the client's own project tree: what the operator sees
// in the tree and on the pictures when the demo starts.
#include <algorithm>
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
#include "client/views/ViewFiles.h"
#include "client/visual/ButtonArtwork.h"
#include "client/visual/CabinArtwork.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TBitmap32List.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/EscalatorArtwork.h"
#include "client/visual/TElevatorControl.h"
#include "client/visual/TEscalatorBitmapList.h"
#include "client/visual/TMiniElevatorImage.h"
#include "client/visual/TMiniEscalatorBitmapList.h"
#include "client/visual/TMiniEscalatorImage.h"
#include "client/visual/TTextLayer.h"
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
    void opensOnTheCampusOverview();

private:
    std::unique_ptr<ServerProcess> m_server;
    QTemporaryDir m_project;
    // The main window's artwork, there before any project opens: the views
    // that opening refreshes name it.
    QObject m_artwork;
};

void tst_DemoProjectE2E::initTestCase()
{
    QVERIFY(m_project.isValid());
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
    CabinArtwork::oneDoor(&m_artwork);
    CabinArtwork::twoDoors(&m_artwork);
    ButtonArtwork::make(&m_artwork);
    EscalatorArtwork::escalators(&m_artwork);
    EscalatorArtwork::arrows(&m_artwork);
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
    QVERIFY(copyDemoFile(QStringLiteral("CustomView1.dfm"), m_project.path()));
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

    // The group's view, as the main window builds it.
    TTreeNodeData* group = tree->FindGroupNode(272);
    QVERIFY(group);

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

void tst_DemoProjectE2E::opensOnTheCampusOverview()
{
    TElevatorTree tree;
    std::unique_ptr<TCabinBitmapList> oneDoor(CabinArtwork::oneDoor(nullptr));
    std::unique_ptr<TCabinBitmapList> twoDoors(CabinArtwork::twoDoors(nullptr));
    std::unique_ptr<TBitmap32List> buttons(ButtonArtwork::make(nullptr));
    std::unique_ptr<TEscalatorBitmapList> escalators(EscalatorArtwork::escalators(nullptr));
    std::unique_ptr<TMiniEscalatorBitmapList> arrows(EscalatorArtwork::arrows(nullptr));
    const auto giveArtwork = [&](TElevatorScrollBox& view) {
        view.SetBmlCabin1Door(oneDoor.get());
        view.SetBmlCabin2Door(twoDoors.get());
        view.SetBmlButton(buttons.get());
        view.SetBmlEscalator(escalators.get());
        view.SetBmlMiniEscalator(arrows.get());
    };
    if (qEnvironmentVariableIsSet("ZARN_WRITE_GOLDEN")) {
        // The demo's view as an operator would arrange it: every lift and the
        // escalator as overview boxes along the top, the group's large
        // pictures below in a view of their own.
        QVERIFY(tree.LoadCampusXml(m_project.path()));
        TElevatorScrollBox view;
        giveArtwork(view);
        view.setObjectName(QStringLiteral("MainElevatorBox"));
        view.resize(1000, 660);
        view.SetNameLabelText(QStringLiteral("Campus Overview"));
        view.SetDDInsertMode(TDDInsertMode::ddInsertMiniEleImage);
        // The boxes as wide as the escalator's, so the plant names fit: at the
        // default width of 40 the group's four boxes all read "Tower North".
        constexpr int Box = 100;
        constexpr int Step = Box + 6;
        view.InsertNode(&tree, tree.FindGroupNode(272), 12, 34);
        view.InsertNode(&tree, tree.FindLiftNode(512), 12 + 4 * Step + 24, 34);
        view.InsertNode(&tree, tree.FindLiftNode(768), 12 + 5 * Step + 24, 34);
        QList<TMiniElevatorImage*> lifts;
        for (QObject* child : view.ClientWidget()->children())
            if (auto* box = qobject_cast<TMiniElevatorImage*>(child))
                lifts << box;
        std::sort(lifts.begin(), lifts.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        for (int i = 0; i < lifts.size(); ++i) {
            lifts[i]->move(12 + i * Step + (i >= 4 ? 24 : 0), 34);
            lifts[i]->resize(Box, lifts[i]->height());
        }
        view.AddMiniEscalatorImage(&tree, tree.FindLiftNode(1024), 12 + 6 * Step + 48, 34, 0, 1);
        TElevatorScrollBox* towers = view.AddSubBox(12, 156);
        towers->resize(470, 490);
        towers->SetNameLabelText(TElevatorTree::NodeText(tree.FindGroupNode(272)));
        towers->SetDDInsertMode(TDDInsertMode::ddInsertEleImage);
        towers->SetUpdating(true);
        towers->InsertNode(&tree, tree.FindGroupNode(272), 0, 0);
        towers->SetUpdating(false);
        QVERIFY(SaveViewFile(&view, QStringLiteral(DEMO_DIR "/CustomView1.dfm"), false));
        QVERIFY(copyDemoFile(QStringLiteral("CustomView1.dfm"), m_project.path()));
        tree.Clear();
    }

    // The first open refreshes the view for the server's campus description.
    QVERIFY(tree.LoadCampusXml(m_project.path()));
    tree.SelectLastView();
    TTreeNodeData* node = tree.FocusedNode();
    QVERIFY(node && node->Kind == TNodeKind::nkCustomView);
    QCOMPARE(TElevatorTree::NodeText(node), QStringLiteral("Campus Overview"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new TElevatorScrollBox(&window);
    view->setObjectName(QStringLiteral("MainElevatorBox"));
    layout->addWidget(view);
    giveArtwork(*view);
    tree.LoadCustomView(view, node);

    // An overview box for every lift and the escalator; the group's large
    // pictures in a nested view.
    QMap<int, QString> boxes;
    int genericTyp = -1;
    for (QObject* child : view->ClientWidget()->children()) {
        if (auto* box = qobject_cast<TMiniElevatorImage*>(child)) {
            boxes.insert(box->LiftID(), box->ControlName());
        } else if (auto* escalator = qobject_cast<TMiniEscalatorImage*>(child)) {
            boxes.insert(escalator->EscalatorID(), escalator->ControlName());
            genericTyp = escalator->GenericTyp();
        }
    }
    QCOMPARE(boxes.keys(), (QList<int>{257, 258, 259, 272, 512, 768, 1024}));
    // Every box shows its whole name: the strip cuts a name at its width.
    for (const TMonitorImage* box : view->ClientWidget()->findChildren<TMonitorImage*>(Qt::FindDirectChildrenOnly)) {
        const TTextLayer* strip = box->TxtLayerName();
        const int needed = QFontMetrics(strip->Font().toQFont()).horizontalAdvance(box->ControlName()) + 2;
        QVERIFY2(
            needed <= strip->Width() && strip->Width() <= box->width(),
            qPrintable(QStringLiteral("%1: %2 of %3 pixels").arg(box->ControlName()).arg(needed).arg(strip->Width())));
    }
    // The escalator's box opens the escalator menu: the view keeps the type
    // it was saved with, as the campus description does not refresh it.
    QCOMPARE(genericTyp, 1);
    // The group's first box stands for lift A and the group controller.
    QCOMPARE(boxes[272], TElevatorTree::NodeText(tree.FindLiftNode(256)));
    const QList<TElevatorScrollBox*> nested = view->ClientWidget()->findChildren<TElevatorScrollBox*>();
    QCOMPARE(nested.size(), 1);
    QCOMPARE(pictureNames(nested[0]).keys(), (QList<int>{257, 258, 259, 272}));
    for (TElevatorImage* lift : nested[0]->ClientWidget()->findChildren<TElevatorImage*>())
        QVERIFY(!lift->RealPosFloor().isEmpty());

    window.resize(1000, 680);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!Screenshots::save(&window, QStringLiteral("campus-overview")).isEmpty());
}

QTEST_MAIN(tst_DemoProjectE2E)
#include "tst_DemoProjectE2E.moc"
