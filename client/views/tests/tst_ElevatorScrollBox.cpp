// The picture container: the pictures it makes from project tree nodes, the
// common scale of its lift pictures, drag and drop, and its pictures' life
// under a monitoring link.
#include <limits>
#include <memory>

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include "FixtureTree.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/connection/TMonitorParser.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/visual/ButtonArtwork.h"
#include "client/visual/CabinArtwork.h"
#include "client/visual/TButtonLayer.h"
#include "client/visual/TButtonOpt.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/EscalatorArtwork.h"
#include "client/visual/TEscalatorBitmapList.h"
#include "client/visual/TEscalatorImage.h"
#include "client/visual/TMiniEscalatorBitmapList.h"
#include "client/visual/TMiniEscalatorImage.h"
#include "client/visual/TMiniElevatorImage.h"
#include "tests/support/LineServer.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

// Builds the names of the button option's enabled auto columns, space separated, always in the
// order IDRA, ADRA1, ADRA2, IDRB, ADRB1, ADRB2, and returns an empty string when none is on; the
// expected strings in the data rows are written in this same order, so reordering the checks here
// breaks those comparisons.
QString autoColumns(const TButtonOpt* opt)
{
    QStringList on;
    if (opt->AutoIDRA())
        on << "IDRA";
    if (opt->AutoADRA1())
        on << "ADRA1";
    if (opt->AutoADRA2())
        on << "ADRA2";
    if (opt->AutoIDRB())
        on << "IDRB";
    if (opt->AutoADRB1())
        on << "ADRB1";
    if (opt->AutoADRB2())
        on << "ADRB2";
    return on.join(' ');
}

// The buttons the picture built that stand in a column the layout leaves out.
QStringList buttonsOutsideColumns(const TElevatorImage* picture)
{
    const TButtonOpt* opt = picture->ButtonOpt();
    // Indexed by TButtonOpt::ColumnOf, so the entries must stay in the order that function numbers
    // the columns; this order differs from the text order used by autoColumns.
    const bool on[TButtonOpt::ColumnCount] = {opt->AutoIDRA(),  opt->AutoIDRB(),  opt->AutoADRA1(),
                                              opt->AutoADRA2(), opt->AutoADRB1(), opt->AutoADRB2()};
    QStringList missing;
    // Walks every floor up to MaxFloors, both doors 0 and 1 and all four button kinds; a null
    // ButtonLayer means no button was built there and is skipped, and each built button whose slot
    // maps to a disabled column is reported, so an empty result means the layout shows every
    // button.
    for (int floor = 0; floor < TButtonOpt::MaxFloors; ++floor) {
        for (int door : {0, 1}) {
            for (TButtonType kind :
                 {TButtonType::btIDR, TButtonType::btADRUp, TButtonType::btADRDn, TButtonType::btAdrUpDown}) {
                if (!picture->ButtonLayer(floor, door, kind))
                    continue;
                if (!on[TButtonOpt::ColumnOf(TButtonOpt::SlotOf(door, kind))])
                    missing << QStringLiteral("floor %1 door %2 kind %3").arg(floor).arg(door).arg(int(kind));
            }
        }
    }
    return missing;
}

// Filters the view's monitor images by dynamic_cast and keeps their order, so asking for a base
// type such as TElevatorImage or TEscalatorControl also returns its subclasses, and index-based
// checks depend on the view's insertion order.
template <class Picture> QList<Picture*> picturesOf(TElevatorScrollBox& view)
{
    QList<Picture*> list;
    for (AbstractMonitorImage* image : view.monitorImages()) {
        if (auto* picture = dynamic_cast<Picture*>(image))
            list << picture;
    }
    return list;
}

} // namespace

// Qt runs init before and cleanup after each test slot, so every test starts with fresh artwork
// lists, a fresh shown view and a fresh fixture tree.
class tst_ElevatorScrollBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void liftPictures_data();
    void liftPictures();
    void callWords_data();
    void callWords();
    void autoColumnsHoldEveryButton_data();
    void autoColumnsHoldEveryButton();
    void floorCountsAreBoundByTheArray();
    void doorCountsAreBound_data();
    void doorCountsAreBound();
    void groupAsOverviewBoxes();
    void handlersReachEveryPicture();
    void largePicturesLineUpInInsertionOrder();
    void escalatorPictures();
    void layoutMaximaLeaveOutLiftsWithoutFloors();
    void positionsAtTheEndsOfInt();
    void showModesShareOneScale_data();
    void showModesShareOneScale();
    void nameStrip();
    void dragAndDrop();
    void freedPicturesLeaveTheLink();
    void propertiesRoundTrip();

private:
    // The fixture: a group of three lifts (door counts 0, 2 and 3, the last
    // from the group's third floor up), a single lift and seven escalators.
    void buildTree();
    // Returns the first large lift picture whose ControlName matches, or null when none does.
    TElevatorImage* pictureNamed(const QString& name);

    // Rebuilt by buildTree for each test; the m_project, m_group, m_single and m_escalators
    // pointers point into it and are only valid while it lives.
    std::unique_ptr<FixtureTree> m_tree;
    std::unique_ptr<TElevatorScrollBox> m_view;
    // Parent of every artwork list below, so the raw list pointers stay valid until cleanup resets
    // this object.
    std::unique_ptr<QObject> m_artwork;
    TCabinBitmapList* m_oneDoor = nullptr;
    TCabinBitmapList* m_twoDoors = nullptr;
    TBitmap32List* m_buttons = nullptr;
    TEscalatorBitmapList* m_escalatorArt = nullptr;
    TMiniEscalatorBitmapList* m_miniEscalatorArt = nullptr;
    TTreeNodeData* m_project = nullptr;
    TTreeNodeData* m_group = nullptr;
    TTreeNodeData* m_single = nullptr;
    TTreeNodeData* m_escalators = nullptr;
};

void tst_ElevatorScrollBox::initTestCase()
{
    // Runs once for the whole run, before the first init.
    InitStatusTexts();
}

void tst_ElevatorScrollBox::init()
{
    // Each list is created as a child of m_artwork, so resetting m_artwork frees them all.
    m_artwork = std::make_unique<QObject>();
    m_oneDoor = CabinArtwork::oneDoor(m_artwork.get());
    m_twoDoors = CabinArtwork::twoDoors(m_artwork.get());
    m_buttons = ButtonArtwork::make(m_artwork.get());
    m_escalatorArt = EscalatorArtwork::escalators(m_artwork.get());
    m_miniEscalatorArt = EscalatorArtwork::arrows(m_artwork.get());
    // Sized and shown before pictures are added, so isVisible checks and synthesized mouse clicks
    // act on visible widgets.
    m_view = std::make_unique<TElevatorScrollBox>();
    m_view->resize(900, 600);
    m_view->SetBmlCabin1Door(m_oneDoor);
    m_view->SetBmlCabin2Door(m_twoDoors);
    m_view->SetBmlButton(m_buttons);
    m_view->SetBmlEscalator(m_escalatorArt);
    m_view->SetBmlMiniEscalator(m_miniEscalatorArt);
    m_view->show();
    buildTree();
}

void tst_ElevatorScrollBox::cleanup()
{
    // The view goes first: it holds the artwork list pointers given by the SetBml setters and
    // pictures made from the tree, so freeing the tree or artwork first would leave it pointing at
    // freed objects.
    m_view.reset();
    m_tree.reset();
    m_artwork.reset();
}

void tst_ElevatorScrollBox::buildTree()
{
    // Tests may extend this tree (doorCountsAreBound adds a lift) or edit its floors
    // (positionsAtTheEndsOfInt), which is why it is rebuilt per test.
    m_tree = std::make_unique<FixtureTree>();
    m_project = m_tree->add(nullptr, TNodeKind::nkProject);
    m_group = m_tree->add(m_project, TNodeKind::nkGroup);
    // Each floor entry is position, name, call program and door program, as
    // autoColumnsHoldEveryButton shows by passing its rufeProg and doorProg in the last two
    // places.
    FixtureTree::setFloors(
        m_group, {{0, "E", 2, 1}, {3000, "1", 4, 3}, {6000, "2", 4, 1}, {9000, "3", 3, 2}, {12000, "4", 1, 1}});
    // The numbers are group number, index, door count and group offset: group 1 with index 0
    // becomes ID 1 << 8 in the high byte, although this first lift's expected ID carries 0x10 in
    // its low byte, and door count 0 still yields a one-door cabin and interval 20.
    TTreeNodeData* a = m_tree->addLift(m_group, TNodeKind::nkGroupLift, 1, 0, 0, 0, "Lift A");
    FixtureTree::setFloors(
        a, {{0, "E", 0, 1}, {3000, "1", 0, 1}, {6000, "2", 0, 1}, {9000, "3", 0, 1}, {12000, "4", 0, 1}});
    TTreeNodeData* b = m_tree->addLift(m_group, TNodeKind::nkGroupLift, 1, 1, 2, 0, "Lift B");
    FixtureTree::setFloors(
        b, {{0, "E", 0, 3}, {3000, "1", 0, 3}, {6000, "2", 0, 0}, {9000, "3", 0, 3}, {12000, "4", 0, 3}});
    // The first two floor entries are blank because of group offset 2: the picture's GrpOffsPos is
    // expected to be this lift's own 6100 at group floor index 2, while RealPosFloor still lists
    // the group's positions.
    TTreeNodeData* c = m_tree->addLift(m_group, TNodeKind::nkGroupLift, 1, 2, 3, 2, "Lift C");
    FixtureTree::setFloors(c, {{0, "", 0, 0}, {0, "", 0, 0}, {6100, "2", 0, 1}, {9100, "3", 0, 1}, {12100, "4", 0, 1}});
    m_single = m_tree->addLift(m_project, TNodeKind::nkSingleLift, 2, 0, 1, 0, "Single");
    // Group number 2 and index 0 give the expected ID 2 << 8; this lift has three floors of its
    // own.
    FixtureTree::setFloors(m_single, {{0, "U1", 4, 1}, {2500, "E", 2, 3}, {5000, "1", 1, 0}});
    m_escalators = m_tree->add(m_project, TNodeKind::nkEscalatorFolder);
    // Seven escalators are one more than a row of six, so the folder layout in escalatorPictures
    // wraps exactly once; escalator n expects ID (3 + n) << 8, type n % 3 and generic type 10 + n.
    for (int n = 0; n < 7; ++n)
        m_tree->addEscalator(m_escalators, 3 + n, n % 3, 10 + n, QStringLiteral("Escalator %1").arg(n));
}

TElevatorImage* tst_ElevatorScrollBox::pictureNamed(const QString& name)
{
    for (TElevatorImage* picture : picturesOf<TElevatorImage>(*m_view)) {
        if (picture->ControlName() == name)
            return picture;
    }
    return nullptr;
}

void tst_ElevatorScrollBox::liftPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<TLiftType>("liftType");
    QTest::addColumn<int>("liftId");
    QTest::addColumn<QStringList>("buttonConfig");
    QTest::addColumn<QStringList>("realPosFloor");
    QTest::addColumn<int>("grpOffsPos");
    QTest::addColumn<QString>("autoColumns");
    QTest::addColumn<int>("animatedInterval");
    QTest::addColumn<bool>("twoDoorCabin");

    // Every group lift reports the group's five positions, whatever its own first floors are.
    const QStringList groupFloors{"0", "3000", "6000", "9000", "12000"};
    // The group's first lift stands for the group controller: the group's calls.
    QTest::newRow("group first") << "Lift A" << TLiftType::ltGroupController << (1 << 8 | 0x10)
                                 << QStringList{"$20001", "$40003", "$40001", "$30002", "$10001"} << groupFloors << 0
                                 << "IDRA ADRA1 ADRA2 IDRB ADRB1 ADRB2" << 20 << false;
    // Door count 2 is the only count that chooses the two-door cabin artwork; the interval of 40
    // is twice the one-door lift's 20.
    QTest::newRow("group middle") << "Lift B" << TLiftType::ltGroupLift << (1 << 8 | 1)
                                  << QStringList{"$00003", "$00003", "$00000", "$00003", "$00003"} << groupFloors << 0
                                  << "IDRA IDRB" << 40 << true;
    QTest::newRow("group last, from the third floor") << "Lift C" << TLiftType::ltGroupLift << (1 << 8 | 2)
                                                      << QStringList{"$00000", "$00000", "$00001", "$00001", "$00001"}
                                                      << groupFloors << 6100 << "IDRA" << 60 << false;
    // A floor without its own door program carries no car call.
    QTest::newRow("single") << "Single" << TLiftType::ltSingleLift << (2 << 8)
                            << QStringList{"$40001", "$20003", "$10010"} << QStringList{"0", "2500", "5000"} << 0
                            << "IDRA ADRA1 ADRA2 IDRB ADRB1" << 20 << false;
}

// Both nodes are inserted under SetUpdating(true) so the layout runs once at the end; the group
// gives three pictures and the single lift one, four in all, and each data row then checks one of
// them by name.
void tst_ElevatorScrollBox::liftPictures()
{
    QFETCH(QString, name);
    m_view->SetUpdating(true);
    m_view->InsertNode(m_tree.get(), m_group, 0, 0);
    m_view->InsertNode(m_tree.get(), m_single, 0, 0);
    m_view->SetUpdating(false);
    QCOMPARE(picturesOf<TElevatorImage>(*m_view).size(), 4);

    TElevatorImage* picture = pictureNamed(name);
    QVERIFY(picture);
    QTEST(picture->LiftType(), "liftType");
    QTEST(picture->LiftID(), "liftId");
    QTEST(picture->ButtonConfig(), "buttonConfig");
    QTEST(picture->RealPosFloor(), "realPosFloor");
    QTEST(picture->GrpOffsPos(), "grpOffsPos");
    QTEST(autoColumns(picture->ButtonOpt()), "autoColumns");
    QTEST(picture->AnimatedInterval(), "animatedInterval");
    QFETCH(bool, twoDoorCabin);
    QCOMPARE(picture->CabinBitmaps(), twoDoorCabin ? m_twoDoors : m_oneDoor);
    QCOMPARE(buttonsOutsideColumns(picture), QStringList());
    // The presets were taken once and are not kept as a style.
    QCOMPARE(picture->Style(), TElevatorStyle::stNone);
    // Pictures from the tree are expected to be left-aligned, which lets the view line them up
    // side by side.
    QCOMPARE(picture->Align(), TAlign::alLeft);
    QVERIFY(picture->isVisible());
}

// Each row builds a one-lift group of three floors and varies only the style, the group offset and
// the lift's own door program per floor.
void tst_ElevatorScrollBox::callWords_data()
{
    QTest::addColumn<TElevatorStyle>("style");
    QTest::addColumn<int>("groupOffset");
    QTest::addColumn<QList<int>>("ownDoorProg");
    QTest::addColumn<QStringList>("words");

    // The group: calls up, up and down, down; doors A, A and B, B.
    QTest::newRow("single, no offset") << TElevatorStyle::stSingle << 0 << QList<int>{1, 1, 1}
                                       << QStringList{"$20001", "$40003", "$10002"};
    QTest::newRow("single, below the offset no car call")
        << TElevatorStyle::stSingle << 2 << QList<int>{1, 1, 1} << QStringList{"$20011", "$40013", "$10002"};
    QTest::newRow("first, own door program 0")
        << TElevatorStyle::stGroupFirst << 0 << QList<int>{1, 0, 1} << QStringList{"$20001", "$40013", "$10002"};
    QTest::newRow("first, offset 1") << TElevatorStyle::stGroupFirst << 1 << QList<int>{1, 1, 1}
                                     << QStringList{"$20011", "$40003", "$10002"};
    QTest::newRow("middle: own doors only")
        << TElevatorStyle::stGroup << 2 << QList<int>{1, 0, 3} << QStringList{"$00001", "$00000", "$00003"};
    QTest::newRow("last: own doors only")
        << TElevatorStyle::stGroupLast << 0 << QList<int>{2, 2, 6} << QStringList{"$00002", "$00002", "$00006"};
}

// A private tree independent of the fixture: the same group-lift node is given each style directly
// through AddLiftImage, so rows differ in the expected words only through style, offset and door
// programs.
void tst_ElevatorScrollBox::callWords()
{
    QFETCH(TElevatorStyle, style);
    QFETCH(int, groupOffset);
    QFETCH(QList<int>, ownDoorProg);
    FixtureTree tree;
    TTreeNodeData* group = tree.add(nullptr, TNodeKind::nkGroup);
    FixtureTree::setFloors(group, {{0, "E", 2, 1}, {3000, "1", 4, 3}, {6000, "2", 1, 2}});
    TTreeNodeData* lift = tree.addLift(group, TNodeKind::nkGroupLift, 4, 1, 1, groupOffset, "L");
    FixtureTree::setFloors(
        lift, {{0, "E", 0, ownDoorProg[0]}, {3000, "1", 0, ownDoorProg[1]}, {6000, "2", 0, ownDoorProg[2]}});

    TElevatorImage* picture = m_view->AddLiftImage(&tree, lift, style);
    QVERIFY(picture);
    QTEST(picture->ButtonConfig(), "words");
    // An offset within the group's three floors is kept as given, unlike the out-of-range offset
    // in floorCountsAreBoundByTheArray.
    QCOMPARE(picture->GrpOffs(), groupOffset);
    QCOMPARE(buttonsOutsideColumns(picture), QStringList());
}

// The door program picks the columns: 1 is door A, 2 door B, 3 both; 5 lands in A's columns and 6
// in B's. For example call program 3 with door program 2 expects IDRB ADRB1, the up column of door
// B.
void tst_ElevatorScrollBox::autoColumnsHoldEveryButton_data()
{
    QTest::addColumn<int>("rufeProg");
    QTest::addColumn<int>("doorProg");
    QTest::addColumn<int>("groupOffset");
    QTest::addColumn<QString>("columns");

    // Call program 1 is down only, 2 up only, 3 one up/down button (in the up
    // column), 4 up and down.
    QTest::newRow("up only, door A") << 2 << 1 << 0 << "IDRA ADRA1";
    QTest::newRow("down only, door A") << 1 << 1 << 0 << "IDRA ADRA2";
    QTest::newRow("up/down button, door B") << 3 << 2 << 0 << "IDRB ADRB1";
    QTest::newRow("up and down, both doors") << 4 << 3 << 0 << "IDRA ADRA1 ADRA2 IDRB ADRB1 ADRB2";
    QTest::newRow("door C beside A") << 1 << 5 << 0 << "IDRA ADRA2";
    QTest::newRow("door C beside B") << 2 << 6 << 0 << "IDRB ADRB1";
    QTest::newRow("no doors") << 4 << 0 << 0 << "";
    // Below the offset a floor has landing calls but no car call.
    QTest::newRow("landing calls only") << 4 << 1 << 1 << "ADRA1 ADRA2";
}

// A one-floor single lift; the enabled auto columns must be exactly those its buttons need, and
// buttonsOutsideColumns confirms no built button falls outside them.
void tst_ElevatorScrollBox::autoColumnsHoldEveryButton()
{
    QFETCH(int, rufeProg);
    QFETCH(int, doorProg);
    QFETCH(int, groupOffset);
    FixtureTree tree;
    TTreeNodeData* lift = tree.addLift(nullptr, TNodeKind::nkSingleLift, 2, 0, 1, groupOffset, "L");
    FixtureTree::setFloors(lift, {{0, "E", rufeProg, doorProg}});

    TElevatorImage* picture = m_view->AddLiftImage(&tree, lift, TElevatorStyle::stSingle);
    QVERIFY(picture);
    QTEST(autoColumns(picture->ButtonOpt()), "columns");
    QCOMPARE(buttonsOutsideColumns(picture), QStringList());
}

// The group's floor count is set far above, and the lift's below, any valid count; both lists are
// still expected to come out with exactly MaxTreeFloors entries.
void tst_ElevatorScrollBox::floorCountsAreBoundByTheArray()
{
    FixtureTree tree;
    TTreeNodeData* group = tree.add(nullptr, TNodeKind::nkGroup);
    FixtureTree::setFloors(group, {{0, "E", 4, 1}, {3000, "1", 4, 1}});
    group->FloorCount = 500;
    TTreeNodeData* lift = tree.addLift(group, TNodeKind::nkGroupLift, 1, 0, 1, 64, "L");
    FixtureTree::setFloors(lift, {{0, "E", 0, 1}});
    lift->FloorCount = -3;

    TElevatorImage* picture = m_view->AddLiftImage(&tree, lift, TElevatorStyle::stGroupFirst);
    QVERIFY(picture);
    QCOMPARE(picture->RealPosFloor().size(), MaxTreeFloors);
    QCOMPARE(picture->ButtonConfig().size(), MaxTreeFloors);
    // An offset past the group's 64 floors names none of them: the picture takes none.
    QCOMPARE(picture->GrpOffs(), 0);
    QCOMPARE(picture->GrpOffsPos(), 0);
}

void tst_ElevatorScrollBox::doorCountsAreBound_data()
{
    QTest::addColumn<int>("doorCount");
    QTest::addColumn<int>("animatedInterval");
    QTest::addColumn<bool>("twoDoorCabin");

    QTest::newRow("one byte") << 255 << 5100 << false;
    QTest::newRow("the highest integer") << std::numeric_limits<int>::max() << 5100 << false;
    QTest::newRow("the lowest integer") << std::numeric_limits<int>::min() << 20 << false;
    QTest::newRow("two") << 2 << 40 << true;
}

// Dropping the tree onto the view inserts its focused node, so the new lift is added and focused
// before DragDrop. The expected intervals fit 20 per door with the count held between 1 and 255:
// 255 and the highest int give 5100, the lowest int gives 20, 2 gives 40.
void tst_ElevatorScrollBox::doorCountsAreBound()
{
    QFETCH(int, doorCount);
    TTreeNodeData* lift = m_tree->addLift(m_project, TNodeKind::nkSingleLift, 6, 0, doorCount, 0, "Doors");
    FixtureTree::setFloors(lift, {{0, "E", 2, 1}, {3000, "1", 1, 1}});
    m_tree->focused = lift;
    m_view->DragDrop(m_tree.get(), 0, 0);
    TElevatorImage* picture = pictureNamed("Doors");
    QVERIFY(picture);
    QTEST(picture->AnimatedInterval(), "animatedInterval");
    QFETCH(bool, twoDoorCabin);
    QCOMPARE(picture->CabinBitmaps(), twoDoorCabin ? m_twoDoors : m_oneDoor);
}

// In overview mode the group becomes three small boxes in a row from the drop point, 42 pixels
// apart: x 30, 72, 114. Lift C's box is expected to carry the group's positions and floor names
// rather than its own blank first entries.
void tst_ElevatorScrollBox::groupAsOverviewBoxes()
{
    m_view->SetDDInsertMode(TDDInsertMode::ddInsertMiniEleImage);
    m_view->InsertNode(m_tree.get(), m_group, 30, 50);
    const QList<TMiniElevatorImage*> boxes = picturesOf<TMiniElevatorImage>(*m_view);
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(boxes[0]->pos(), QPoint(30, 50));
    QCOMPARE(boxes[1]->pos(), QPoint(72, 50));
    QCOMPARE(boxes[2]->pos(), QPoint(114, 50));
    QCOMPARE(boxes[0]->LiftType(), TLiftType::ltGroupController);
    QCOMPARE(boxes[0]->LiftID(), 1 << 8 | 0x10);
    QCOMPARE(boxes[1]->LiftType(), TLiftType::ltGroupLift);
    QCOMPARE(boxes[2]->LiftID(), 1 << 8 | 2);
    QCOMPARE(boxes[2]->ControlName(), QStringLiteral("Lift C"));
    QCOMPARE(boxes[2]->RealPosFloor(), (QStringList{"0", "3000", "6000", "9000", "12000"}));
    QCOMPARE(boxes[2]->FloorTextB(), (QStringList{"E", "1", "2", "3", "4"}));
}

// The drop points are ignored for large pictures: sorted by x, they must start at 0, abut each
// other and sit at the name strip's height, and their order must be the insertion order, Single
// before the group's lifts.
void tst_ElevatorScrollBox::largePicturesLineUpInInsertionOrder()
{
    m_view->InsertNode(m_tree.get(), m_single, 400, 300);
    m_view->InsertNode(m_tree.get(), m_group, 10, 10);
    QStringList order;
    QList<TElevatorImage*> pictures = picturesOf<TElevatorImage>(*m_view);
    std::sort(pictures.begin(), pictures.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    int left = 0;
    for (TElevatorImage* picture : pictures) {
        order << picture->ControlName();
        QCOMPARE(picture->x(), left);
        QCOMPARE(picture->y(), m_view->NameLabelHeight());
        left += picture->width();
    }
    QCOMPARE(order, (QStringList{"Single", "Lift A", "Lift B", "Lift C"}));

    // Dropped in front of the first, a picture from another view goes first.
    TElevatorScrollBox other;
    // The second view gets only button artwork; the picture is made there and then moved.
    other.SetBmlButton(m_buttons);
    other.InsertNode(m_tree.get(), m_single, 0, 0);
    TElevatorImage* moved = picturesOf<TElevatorImage>(other).value(0);
    QVERIFY(moved);
    m_view->DragDrop(moved, 0, 0);
    // The moved picture is reparented into m_view's client widget, put at x 0, and pushes Single
    // right by exactly its width.
    QCOMPARE(moved->parentWidget(), m_view->ClientWidget());
    QCOMPARE(moved->x(), 0);
    QCOMPARE(pictureNamed("Single")->x(), moved->width());
}

void tst_ElevatorScrollBox::handlersReachEveryPicture()
{
    QList<TMonitorImage*> named;
    QList<TMonitorImage*> doubleClicked;
    // Both handlers are set before the nested view exists; the nested view's boxes must still
    // report to them.
    m_view->OnNameClick = [&named](TMonitorImage* Sender, Qt::MouseButton, Qt::KeyboardModifiers) { named << Sender; };
    m_view->OnDblClick = [&doubleClicked](TMonitorImage* Sender) { doubleClicked << Sender; };
    // A view made inside the view after the handlers were set passes them on too.
    TElevatorScrollBox* nested = m_view->AddSubBox(0, 200);
    nested->resize(600, 300);
    nested->SetDDInsertMode(TDDInsertMode::ddInsertMiniEleImage);
    nested->InsertNode(m_tree.get(), m_group, 10, 30);
    m_view->InsertNode(m_tree.get(), m_single, 0, 0);
    m_view->InsertNode(m_tree.get(), m_escalators, 300, 0);

    QList<TMonitorImage*> pictures;
    for (TMonitorImage* picture : m_view->findChildren<TMonitorImage*>())
        pictures << picture;
    // findChildren searches recursively, so the count covers the nested view's 3 boxes, the single
    // lift and the 7 escalators.
    QCOMPARE(pictures.size(), 3 + 1 + 7);
    for (TMonitorImage* picture : pictures) {
        // Clicks land at x 5 and half the picture's height.
        QTest::mouseDClick(picture, Qt::LeftButton, {}, QPoint(5, picture->height() / 2));
        QTest::mouseClick(picture, Qt::RightButton, {}, QPoint(5, picture->height() / 2));
    }
    // A left press on a name strip is a name click too: only who was reached counts.
    QCOMPARE(QSet<TMonitorImage*>(doubleClicked.begin(), doubleClicked.end()),
             QSet<TMonitorImage*>(pictures.begin(), pictures.end()));
    QCOMPARE(QSet<TMonitorImage*>(named.begin(), named.end()), QSet<TMonitorImage*>(pictures.begin(), pictures.end()));
}

void tst_ElevatorScrollBox::escalatorPictures()
{
    // A folder gives large pictures in rows of six, also in overview mode.
    m_view->SetDDInsertMode(TDDInsertMode::ddInsertMiniEleImage);
    m_view->InsertNode(m_tree.get(), m_escalators, 10, 20);
    const QList<TEscalatorControl*> pictures = picturesOf<TEscalatorControl>(*m_view);
    QCOMPARE(pictures.size(), 7);
    for (int n = 0; n < 7; ++n) {
        TEscalatorControl* picture = pictures[n];
        QCOMPARE(picture->imageKind(), AbstractMonitorImage::Kind::EscalatorImage);
        // Six per row, 140 pixels apart from the drop point; the seventh starts a new row at x 10,
        // 155 pixels lower at y 175.
        const QPoint expected = n < 6 ? QPoint(10 + 140 * n, 20) : QPoint(10, 175);
        QCOMPARE(picture->pos(), expected);
        QCOMPARE(picture->EscalatorID(), (3 + n) << 8);
        QCOMPARE(picture->EscalatorTyp(), n % 3);
        QCOMPARE(picture->GenericTyp(), 10 + n);
        QCOMPARE(picture->ControlName(), QStringLiteral("Escalator %1").arg(n));
    }

    // The large escalator picture is expected to use the large escalator artwork set on the view.
    QCOMPARE(qobject_cast<TEscalatorImage*>(pictures[0])->EscBitmaps(), m_escalatorArt);

    // A single escalator follows the insert mode, offset into the view.
    m_view->ClearImages();
    // QTRY_VERIFY keeps the event loop running, so pictures that are removed only later still let
    // the check pass.
    QTRY_VERIFY(picturesOf<TEscalatorControl>(*m_view).isEmpty());
    // Node 6 is the seventh escalator; as a single node in overview mode it becomes one small box,
    // expected at 120, 140 for a drop at 100, 100.
    m_view->InsertNode(m_tree.get(), m_tree->NodeChildren(m_escalators).value(6), 100, 100);
    const QList<TMiniEscalatorImage*> boxes = picturesOf<TMiniEscalatorImage>(*m_view);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0]->imageKind(), AbstractMonitorImage::Kind::MiniEscalatorImage);
    QCOMPARE(boxes[0]->pos(), QPoint(120, 140));
    QCOMPARE(boxes[0]->MiniEscBitmaps(), m_miniEscalatorArt);
}

// Adds a bare left-aligned picture with the given floor positions and ground-floor index straight
// to the view, without a tree.
void tst_ElevatorScrollBox::layoutMaximaLeaveOutLiftsWithoutFloors()
{
    const auto add = [this](const QStringList& floors, int egIndex) {
        auto* picture = new TElevatorImage;
        picture->SetRealPosFloor(floors);
        picture->SetEGFloorIndex(egIndex);
        picture->SetAlign(TAlign::alLeft);
        m_view->AddImage(picture, QString());
        return picture;
    };
    m_view->SetShowMode(TShowMode::smSameHeightEG);
    m_view->SetUpdating(true);
    // Worked maxima: high's ground floor at index 1 is 2800, so low, whose ground floor is at 0,
    // needs a shift of 2800; low's top then reaches 8800, below high's unshifted 11200, so 11200
    // is the shifted maximum. The empty picture and lost, whose ground index 5 lies past its two
    // floors, must change none of these.
    TElevatorImage* low = add({"0", "3000", "6000"}, 0);
    TElevatorImage* high = add({"0", "2800", "5600", "8400", "11200"}, 1);
    TElevatorImage* empty = add({}, 0);
    TElevatorImage* lost = add({"0", "3000"}, 5);
    m_view->SetUpdating(false);

    // The maxima are shared: every picture, the empty one included, reports the same values and
    // the view's show mode.
    for (TElevatorImage* picture : {low, high, empty, lost}) {
        QCOMPARE(picture->MaxEGPos(), 2800);
        QCOMPARE(picture->MaxEGIndex(), 1);
        QCOMPARE(picture->MaxEtagePos(), 11200);
        QCOMPARE(picture->MaxEtageIndex(), 5);
        QCOMPARE(picture->MaxShiftPos(), 2800);
        QCOMPARE(picture->MaxShiftIndex(), 1);
        QCOMPARE(picture->MaxEtagePosShifted(), 11200);
        QCOMPARE(picture->ShowMode(), TShowMode::smSameHeightEG);
    }
    // Freed, a picture no longer counts.
    m_view->DeleteControl(high);
    QCOMPARE(low->MaxEtagePos(), 6000);
    QCOMPARE(low->MaxEGPos(), 0);
}

// Positions of a campus file that no lift has: the limit switches' zones and the
// common scale's shifts are taken without overflow (a sanitizer build stops on one).
void tst_ElevatorScrollBox::positionsAtTheEndsOfInt()
{
    constexpr int low = std::numeric_limits<int>::min();
    constexpr int high = std::numeric_limits<int>::max();
    // Floor index 1 of the single lift gets the lowest and highest int as its two limit positions.
    TFloorData& floor = (*m_single->Floors)[1];
    floor.KuRelPos = low;
    floor.KoRelPos = high;
    m_view->InsertNode(m_tree.get(), m_single, 0, 0);
    TElevatorImage* single = pictureNamed("Single");
    QVERIFY(single);
    // The extreme positions must reach the zones unchanged, at index 0 and index 3.
    QCOMPARE(single->Zones(0), (QList<QPair<int, int>>{{low, low}}));
    QCOMPARE(single->Zones(3), (QList<QPair<int, int>>{{high, high}}));

    // A picture whose floors span the whole int range forces the largest possible shift; the
    // expected shift and shifted top stop at the highest int.
    auto* far = new TElevatorImage;
    far->SetRealPosFloor({QString::number(low), QString::number(high)});
    far->SetAlign(TAlign::alLeft);
    m_view->SetShowMode(TShowMode::smSameHeightEG);
    m_view->AddImage(far, QString());
    QCOMPARE(far->MaxEGPos(), 0);
    QCOMPARE(far->MaxShiftPos(), high);
    QCOMPARE(far->MaxEtagePosShifted(), high);
    // The single lift, inserted earlier, shares the new maximum shift.
    QCOMPARE(single->MaxShiftPos(), high);
}

void tst_ElevatorScrollBox::showModesShareOneScale_data()
{
    QTest::addColumn<TShowMode>("mode");
    QTest::addColumn<QString>("name");
    QTest::newRow("normal") << TShowMode::smNormal << "normal";
    QTest::newRow("same height") << TShowMode::smSameHeight << "same-height";
    QTest::newRow("same height, ground floors aligned") << TShowMode::smSameHeightEG << "same-height-eg";
    QTest::newRow("fixed") << TShowMode::smFixed << "fixed";
    QTest::newRow("fixed, ground floors aligned") << TShowMode::smFixedEG << "fixed-eg";
}

// The data row's name labels the name strip and the saved screenshot.
void tst_ElevatorScrollBox::showModesShareOneScale()
{
    QFETCH(TShowMode, mode);
    QFETCH(QString, name);
    // Three lifts: ground floor lowest, one floor below ground, two below and taller.
    FixtureTree tree;
    const QList<QList<FixtureTree::Floor>> lifts{
        {{0, "E", 4, 1}, {3000, "1", 4, 1}, {6000, "2", 4, 1}},
        {{0, "U1", 4, 1}, {3000, "E", 4, 1}, {6000, "1", 4, 1}, {9000, "2", 4, 1}},
        {{0, "U2", 4, 1},
         {2500, "U1", 4, 1},
         {5000, "E", 4, 1},
         {8000, "1", 4, 1},
         {11000, "2", 4, 1},
         {14000, "3", 4, 1}},
    };
    // The ground floor's index per lift, matching the "E" entries above: 0, 1 and 2.
    const QList<int> groundFloors{0, 1, 2};
    m_view->SetNameLabelText(QStringLiteral("Show mode %1").arg(name));
    m_view->SetUpdating(true);
    for (int i = 0; i < lifts.size(); ++i) {
        TTreeNodeData* node = tree.addLift(nullptr, TNodeKind::nkSingleLift, 5, i, 1, 0, QString("Lift %1").arg(i));
        FixtureTree::setFloors(node, lifts[i]);
        // The ground-floor index is set on each picture after AddLiftImage and before the show
        // mode, all while updating is held.
        m_view->AddLiftImage(&tree, node, TElevatorStyle::stSingle)->SetEGFloorIndex(groundFloors[i]);
    }
    m_view->SetShowMode(mode);
    m_view->SetUpdating(false);
    QList<TElevatorImage*> pictures = picturesOf<TElevatorImage>(*m_view);
    QCOMPARE(pictures.size(), 3);
    QVERIFY(!Screenshots::save(m_view.get(), QStringLiteral("view-") + name).isEmpty());

    // The row of a floor of each picture that the mode lines up.
    const auto rowOf = [&](int picture, int floorIndex) {
        TElevatorImage* p = pictures[picture];
        return p->BottomY() - p->PositionToPixel(lifts[picture][floorIndex].relPos);
    };
    QList<int> rows;
    for (int i = 0; i < 3; ++i) {
        // Index of the lift's highest floor.
        const int top = int(lifts[i].size()) - 1;
        switch (mode) {
        case TShowMode::smNormal: // every lift over its own full height
            rows << rowOf(i, top) - rowOf(i, 0);
            break;
        case TShowMode::smSameHeight: // one millimetre scale: 3000 mm as high everywhere
            // Lift 2's lower floors are only 2500 apart, so its 3000 mm span is floors 2 to 3
            // (5000 to 8000); the others use floors 0 to 1.
            rows << (i == 2 ? rowOf(i, 2) - rowOf(i, 3) : rowOf(i, 0) - rowOf(i, 1));
            break;
        case TShowMode::smSameHeightEG:
        case TShowMode::smFixedEG: // the ground floors side by side
            rows << rowOf(i, groundFloors[i]);
            break;
        case TShowMode::smFixed: // floor n of every lift on one row
            rows << rowOf(i, 2);
            break;
        }
        // Every mode is expected to give all pictures the same height.
        QCOMPARE(pictures[i]->height(), pictures[0]->height());
    }
    if (mode == TShowMode::smSameHeight || mode == TShowMode::smFixed) {
        // ... from bottoms side by side.
        QCOMPARE(rowOf(1, 0), rowOf(0, 0));
        QCOMPARE(rowOf(2, 0), rowOf(0, 0));
    }
    // The three rows may differ by at most one pixel, allowing for rounding in the scale.
    QVERIFY2(qAbs(rows[0] - rows[1]) <= 1 && qAbs(rows[0] - rows[2]) <= 1,
             qPrintable(QStringLiteral("%1 %2 %3").arg(rows[0]).arg(rows[1]).arg(rows[2])));
}

void tst_ElevatorScrollBox::nameStrip()
{
    QLabel* strip = m_view->NameLabel();
    m_view->SetNameLabelText(QStringLiteral("<b>Hall</b> & <img src=x>"));
    // Markup in the text must be shown literally, never interpreted as rich text.
    QCOMPARE(strip->textFormat(), Qt::PlainText);
    QCOMPARE(strip->text(), QStringLiteral("<b>Hall</b> & <img src=x>"));
    // The background starts below the 22-pixel strip, which spans the client widget's full width.
    QCOMPARE(m_view->BackBitmapTop(), 22);
    QCOMPARE(strip->geometry(), QRect(0, 0, m_view->ClientWidget()->width(), 22));

    m_view->SetNameLabelVisible(false);
    // Hiding the strip moves the background to the top.
    QCOMPARE(m_view->BackBitmapTop(), 0);
    QVERIFY(strip->isHidden());
    // Even hidden, a new height moves the background down.
    m_view->SetNameLabelHeight(30);
    QCOMPARE(m_view->BackBitmapTop(), 30);
    m_view->SetNameLabelVisible(true);
    QCOMPARE(strip->height(), 30);

    int clicks = 0;
    // The label-click handler must get the strip as sender, the button, and x in the strip's own
    // coordinates.
    m_view->SetOnLabelClick([&](QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int) {
        QCOMPARE(sender, strip);
        QCOMPARE(button, Qt::RightButton);
        QCOMPARE(x, 5);
        ++clicks;
    });
    // A press alone, with no release, is expected to fire the handler.
    QTest::mousePress(strip, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(clicks, 1);
}

void tst_ElevatorScrollBox::dragAndDrop()
{
    TElevatorScrollBox other;
    m_view->InsertNode(m_tree.get(), m_single, 0, 0);
    TElevatorImage* own = picturesOf<TElevatorImage>(*m_view).value(0);
    QVERIFY(own);
    // A picture cannot be dropped back onto its own view, but another view, the tree, and nothing
    // else such as the name label are accepted.
    QVERIFY(!m_view->DragOver(own));
    QVERIFY(other.DragOver(own));
    QVERIFY(m_view->DragOver(m_tree.get()));
    QVERIFY(!m_view->DragOver(m_view->NameLabel()));

    // Refused onto its own view: nothing changes.
    const QPoint before = own->pos();
    m_view->DragDrop(own, 300, 300);
    QCOMPARE(own->pos(), before);

    // A view inside the view takes the picture, placed where it fell.
    TElevatorScrollBox* nested = m_view->AddSubBox(200, 200);
    QVERIFY(nested->DragOver(own));
    // With Align cleared the picture is expected to keep the drop point 7, 9 in the nested view.
    own->SetAlign(TAlign::alNone);
    nested->DragDrop(own, 7, 9);
    QCOMPARE(own->parentWidget(), nested->ClientWidget());
    QCOMPARE(own->pos(), QPoint(7, 9));
    // Moving a picture out of m_view empties its own picture list, while the nested view stays
    // listed as its only nested container.
    QCOMPARE(m_view->monitorImages().size(), 0);
    QCOMPARE(m_view->nestedContainers(), QList<AbstractImageContainer*>{nested});

    // From the tree the focused node is inserted; a project node is not.
    // Only the pictures a drop from the tree makes are announced, each drop's
    // own, also those of a view inside the view.
    QSignalSpy dropped(&other, &TElevatorScrollBox::picturesDropped);
    QSignalSpy droppedInside(m_view.get(), &TElevatorScrollBox::picturesDropped);
    // Reads the picture list carried by a spied signal's drop-th emission.
    const auto announced = [](const QSignalSpy& spy, int drop) {
        QList<QWidget*> widgets;
        for (TMonitorImage* picture : spy.at(drop).at(0).value<QList<TMonitorImage*>>())
            widgets << picture;
        return widgets;
    };
    m_tree->focused = m_project;
    // A focused project node inserts nothing.
    other.DragDrop(m_tree.get(), 0, 0);
    QCOMPARE(other.monitorImages().size(), 0);
    m_tree->focused = m_group;
    other.DragDrop(m_tree.get(), 0, 0);
    const QList<TElevatorImage*> groupPictures = picturesOf<TElevatorImage>(other);
    QCOMPARE(groupPictures.size(), 3);
    // The group's pictures share the group's top position, 12000.
    QCOMPARE(groupPictures.value(0)->MaxEtagePos(), 12000);
    QCOMPARE(dropped.size(), 1);
    QCOMPARE(announced(dropped, 0), (QList<QWidget*>{groupPictures.begin(), groupPictures.end()}));
    m_tree->focused = m_single;
    other.DragDrop(m_tree.get(), 0, 0);
    QCOMPARE(dropped.size(), 2);
    // The second drop announces only the single lift's picture, the fourth in the view, not the
    // three already there.
    QCOMPARE(announced(dropped, 1), QList<QWidget*>{picturesOf<TElevatorImage>(other).value(3)});
    // Moving an existing picture is not announced, so the count stays at 2; the nested view's drop
    // from the tree is announced once by the containing view.
    other.DragDrop(own, 0, 0);
    nested->DragDrop(m_tree.get(), 0, 0);
    QCOMPARE(dropped.size(), 2);
    QCOMPARE(droppedInside.size(), 1);
    QCOMPARE(announced(droppedInside, 0), QList<QWidget*>{picturesOf<TElevatorImage>(*nested).value(0)});
}

void tst_ElevatorScrollBox::freedPicturesLeaveTheLink()
{
    LineServer server;
    QVERIFY(server.listen());
    // A monitoring link to the local line server; the parser is created with the link as its
    // parent.
    TMonitorModul link("localhost", server.portText(), 0, 3000, TMonitorStateEvent(), 0);
    new TMonitorParser(&link);
    // Images are registered only once the link reports ready.
    QTRY_VERIFY(link.State().testFlag(TMonitorState::msReady));

    m_view->InsertNode(m_tree.get(), m_group, 0, 0);
    TElevatorScrollBox* doomed = m_view->AddSubBox(0, 300);
    doomed->SetDDInsertMode(TDDInsertMode::ddInsertMiniEleImage);
    doomed->InsertNode(m_tree.get(), m_group, 0, 0);
    TElevatorScrollBox* kept = m_view->AddSubBox(300, 300);
    kept->SetDDInsertMode(TDDInsertMode::ddInsertMiniEleImage);
    kept->InsertNode(m_tree.get(), m_single, 0, 0);
    // Registration also reaches the nested views: 3 large group pictures, 3 boxes in doomed and 1
    // box in kept make 7.
    link.RegisterImages(m_view.get());
    QCOMPARE(link.Images().size(), 7);

    QList<QPointer<QObject>> freed;
    // QPointer turns null when its object is deleted, which lets the wait below detect that every
    // freed picture is really gone.
    for (AbstractMonitorImage* image : m_view->monitorImages() + doomed->monitorImages())
        freed << image->imageObject();
    auto* survivor = picturesOf<TMiniElevatorImage>(*kept).value(0);
    QVERIFY(survivor);

    m_view->ClearImages();
    m_view->DeleteControl(doomed);
    QCOMPARE(m_view->monitorImages().size(), 0);
    QCOMPARE(m_view->nestedContainers().size(), 1);
    QTRY_VERIFY(std::none_of(freed.begin(), freed.end(), [](const QPointer<QObject>& p) { return !p.isNull(); }));

    // Only the box in the kept view may remain registered.
    QCOMPARE(link.Images(), QList<AbstractMonitorImage*>{survivor});
    // The first three lines name IDs of freed group pictures, such as 1 << 8 | 1 = 257 and 1 << 8
    // | 0x10 = 272, and must not touch them; 512 is the single lift's 2 << 8, the survivor's ID.
    for (const char* line : {"257 MON FLOOR 2", "256 MON POSMM 3000", "272 MON GROUP MODE 1", "512 MON POSMM 2500"})
        link.ProcessLine(line);
    // The link's timer slot is invoked by name through the meta-object system; after two rounds
    // the survivor shows the position from the last line.
    QVERIFY(QMetaObject::invokeMethod(&link, "BlinkTimerTimer"));
    QVERIFY(QMetaObject::invokeMethod(&link, "BlinkTimerTimer"));
    QCOMPARE(survivor->RealPos(), 2500);
}

void tst_ElevatorScrollBox::propertiesRoundTrip()
{
    // The writer refers to an artwork list by its object name, which is what the BmlButton check
    // below looks for.
    m_buttons->setObjectName(QStringLiteral("BmlButtonViews"));
    m_view->SetShowMode(TShowMode::smFixedEG);
    m_view->SetNameLabelText(QStringLiteral("Hall 'B'"));
    m_view->SetNameLabelHeight(28);
    m_view->SetNameLabelColor(clRed);
    m_view->SetDDInsertMode(TDDInsertMode::ddInsertMiniEleImage);
    m_view->SetBGColorSingle(0xFF112233u);
    const QString text =
        ComponentText::writeComponent(*m_view, QStringLiteral("View1"), QStringLiteral("TElevatorScrollBox"));
    // The single background colour set above must not appear in the written text.
    QVERIFY2(!text.contains(QLatin1String("BGColor")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("BmlButton = BmlButtonViews")), qPrintable(text));
    // A view file lists the container's own properties in their order of
    // publication: show mode, artwork lists, name strip, insert mode.
    const QStringList order{"ShowMode",      "BmlButton",       "NameLabelColor", "NameLabelFont.",
                            "NameLabelText", "NameLabelHeight", "DDInsertMode"};
    // Each name must be found strictly after the previous one's position, so the written order has
    // to match.
    qsizetype at = 0;
    for (const QString& name : order) {
        const qsizetype found = text.indexOf(name, at);
        QVERIFY2(found > at, qPrintable(name));
        at = found;
    }

    const std::optional<ComponentNode> node = ComponentText::parse(text);
    QVERIFY(node);
    TElevatorScrollBox copy;
    QStringList errors;
    // Applying must report no errors and turn every written property back into the same value.
    ComponentText::applyProperties(copy, *node, &errors);
    QCOMPARE(errors, QStringList());
    QCOMPARE(copy.ShowMode(), TShowMode::smFixedEG);
    QCOMPARE(copy.NameLabelText(), QStringLiteral("Hall 'B'"));
    QCOMPARE(copy.NameLabelHeight(), 28);
    // The background top follows the restored strip height of 28.
    QCOMPARE(copy.BackBitmapTop(), 28);
    QCOMPARE(copy.NameLabelColor(), clRed);
    QCOMPARE(copy.NameLabelFont(), m_view->NameLabelFont());
    QCOMPARE(copy.DDInsertMode(), TDDInsertMode::ddInsertMiniEleImage);
    // The list written by name resolves back to the very same artwork list object.
    QCOMPARE(copy.BmlButton(), m_buttons);
    // The copy keeps its own default background colour, because that colour was not written.
    QCOMPARE(copy.BGColorSingle(), TColor32(0xFFCFCFCFu));
}

// Creates the application object and runs every private slot as a test; the moc include is needed
// because this Q_OBJECT class is defined in the .cpp file.
QTEST_MAIN(tst_ElevatorScrollBox)
#include "tst_ElevatorScrollBox.moc"
