// The project tree built from a project folder: what campus.xml, campus.ini
// and project.dat make of it, the lookups windows use, the last view, the
// campus description written back, the custom views' refresh stamp, and the
// tree as the user drags and edits it.
#include <functional>

#include <QDir>
#include <QDrag>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "client/core/connection/TStatusTxt.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TElevatorTreeModel.h"
#include "client/visual/TElevatorImage.h"
#include "shared/CampusCreatedStamp.h"
#include "shared/IniFile.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

// One line per node, indented by depth: kind, text, whether its row is
// hidden, the lift identifier and the number of floors read.
QStringList dump(const TElevatorTree& tree)
{
    // Walks the tree depth first from the top-level nodes, so the lines come out in the order the
    // view shows them. Each level of depth adds two spaces of indent, and the kind is printed as
    // its plain number.
    QStringList lines;
    // The walk is a std::function rather than a plain lambda so that it can call itself for each
    // child. It captures lines and tree by reference.
    const std::function<void(const TTreeNodeData*, int)> walk = [&](const TTreeNodeData* node, int depth) {
        QString line =
            QString(depth * 2, u' ') + QString::number(int(node->Kind)) + u' ' + TElevatorTree::NodeText(node);
        // What the user sees, which the record of the node must agree with.
        const QModelIndex at = tree.Model()->IndexOf(node);
        // isRowHidden reports the view's state, while IsVisible reports the node record's state. A
        // mismatch is written into the line, so any comparison against an expected dump fails and
        // shows which node is out of step.
        const bool hidden = tree.isRowHidden(at.row(), at.parent());
        if (hidden != !tree.IsVisible(node))
            line += QStringLiteral(" (the row disagrees with the node)");
        if (hidden)
            line += QStringLiteral(" hidden");
        // Nodes without an identifier get a negative NodeLLI. In the fixture these are the project
        // node, the folders and the views, so their lines carry no lli=.
        if (TElevatorTree::NodeLLI(node) >= 0)
            line += QStringLiteral(" lli=%1").arg(TElevatorTree::NodeLLI(node));
        // Floors is set only on lifts and groups, and it is set even when no FLOOR was read, which
        // is why floors=0 can appear. The escalator test checks that an escalator has no Floors at
        // all.
        if (node->Floors)
            line += QStringLiteral(" floors=%1").arg(node->FloorCount);
        lines << line;
        for (const TTreeNodeData* child : tree.NodeChildren(node))
            walk(child, depth + 1);
    };
    // NodeChildren with nullptr yields the top-level nodes. In the fixture these are the project
    // node and, after it, the views root.
    for (const TTreeNodeData* node : tree.NodeChildren(nullptr))
        walk(node, 0);
    return lines;
}

// Writes CRLF line ends, a final CRLF after the last line, and Latin-1 bytes, which matches the
// encoding declared by writeCampus. A QVERIFY inside a void helper returns only from the helper,
// but the failure is still recorded for the test.
void writeLines(const QString& path, const QStringList& lines)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}

QString fixture(const QString& name)
{
    // QFINDTESTDATA returns an empty string when the file is not found. The QFile::copy in
    // copyFixture then fails its QVERIFY.
    return QFINDTESTDATA(QStringLiteral("data/project/") + name);
}

// The fixture folder copied into dir; the named files left out.
void copyFixture(const QTemporaryDir& dir, const QStringList& without = {})
{
    // These are the three files a project folder holds in these tests. A name listed in without is
    // skipped, so a test can write its own version of that file or check what happens when it is
    // absent.
    for (const QString name : {"campus.xml", "campus.ini", "project.dat"}) {
        if (!without.contains(name))
            QVERIFY(QFile::copy(fixture(name), dir.filePath(name)));
    }
}

void setProjectKey(const QTemporaryDir& dir, const QString& key, const QString& value)
{
    // Changes one key of the GENERAL section of project.dat. The change reaches the disk only
    // through save(), which is verified.
    IniFile ini(dir.filePath(QStringLiteral("project.dat")));
    ini.writeString(QStringLiteral("GENERAL"), key, value);
    QVERIFY(ini.save());
}

QString projectKey(const QTemporaryDir& dir, const QString& key)
{
    // A fresh IniFile is built on each call, so the value read is whatever the tree last wrote to
    // disk.
    return IniFile(dir.filePath(QStringLiteral("project.dat"))).readString(QStringLiteral("GENERAL"), key);
}

// A campus description of the given elements.
void writeCampus(const QTemporaryDir& dir, const QStringList& elements)
{
    // The root element carries a created attribute. viewRefreshFollowsTheStamp compares the
    // VIEWCAMPUSUPDATE key of project.dat against this text.
    writeLines(dir.filePath(QStringLiteral("campus.xml")),
               QStringList{QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\"?>"),
                           QStringLiteral("<CAMPUS created=\"01.03.2024 10:00:00\">")} +
                   elements + QStringList{QStringLiteral("</CAMPUS>")});
}

TTreeNodeData* nodeNamed(const TElevatorTree& tree, const QString& text)
{
    // Searches AllNodes by displayed text and returns the first match, or nullptr when there is
    // none. With duplicate names, the one AllNodes lists first wins.
    for (TTreeNodeData* node : tree.Model()->AllNodes()) {
        if (TElevatorTree::NodeText(node) == text)
            return node;
    }
    return nullptr;
}

// The fixture's tree. In projectShapes, a load without campus.ini also lists a Car Park group (lli
// 1296) and its lift, so the fixture's campus.ini is what leaves that group out of the tree
// entirely rather than just hiding its row.
const QStringList FixtureDump{
    "0 Tower & Annex",
    "  8 Lifts",
    "    1 Group (Tower & North) lli=272 floors=3",
    "      3 VKT-A lli=256 floors=3",
    "      3 VKT-B lli=257 floors=2",
    "    2 Goods Lift lli=512 floors=2",
    "    2 F.LIFT-3 lli=768 floors=2",
    "  7 Escalators",
    "    6 ESC-4 lli=1024",
    "4 Views",
    "  5 unbenannt",
    "  5 Lobby",
};

} // namespace

// Each private slot is one test function. A slot named X_data fills the rows that X reads through
// QFETCH, and X runs once per row.
class tst_ElevatorTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void fixtureProject();
    void projectShapes_data();
    void projectShapes();
    void missingProjectDatIsCreated();
    void windowsNamesAreFound();
    void viewSectionsStayInTheFolder();
    void floorNumbers_data();
    void floorNumbers();
    void missingRequiredNumber_data();
    void missingRequiredNumber();
    void itemsOutOfReach_data();
    void itemsOutOfReach();
    void itemsGoToTheFirstFolderOfTheirKind_data();
    void itemsGoToTheFirstFolderOfTheirKind();

    void lookups_data();
    void lookups();
    void itemList();
    void lastView_data();
    void lastView();

    void saveMatchesTheGoldenFile();
    void saveWritesNothingBelowFolders();
    void viewRefreshFollowsTheStamp_data();
    void viewRefreshFollowsTheStamp();

    void dragEditAndDrop();
};

void tst_ElevatorTree::initTestCase()
{
    // Runs once, before the first test function, so every load below runs with the status texts in
    // place.
    InitStatusTexts();
}

void tst_ElevatorTree::fixtureProject()
{
    // QTemporaryDir deletes the folder when the function returns, so each test starts from its own
    // fresh copy.
    QTemporaryDir dir;
    copyFixture(dir);
    TElevatorTree tree;
    // The size is fixed so that the screenshot taken below has stable dimensions.
    tree.resize(260, 320);
    QString error;
    // The arguments are the folder, an empty QString, an empty progress callback and an error
    // out-parameter. QVERIFY2 prints the error text when the load fails.
    QVERIFY2(tree.LoadCampusXml(dir.path(), QString(), {}, &error), qPrintable(error));
    QCOMPARE(dump(tree), FixtureDump);
    // A successful load leaves the tree in the CampusLoaded state.
    QCOMPARE(tree.LoadState(), AbstractProjectTree::CampusLoaded);

    // The project getters, with the keys of project.dat whatever their case.
    QCOMPARE(tree.GetProjectName(), QStringLiteral("Tower & Annex"));
    // The project path comes back with a trailing slash.
    QCOMPARE(tree.GetProjectPath(), dir.path() + u'/');
    QVERIFY(tree.GetProjectIsModem());
    QCOMPARE(tree.GetProjectDialNumber(), QStringLiteral("0815"));

    // The records behind the texts: trimmed texts, the foreign type, the
    // group offset, the zone limits (0 where not a number), the view files.
    const TTreeNodeData* group = tree.FindGroupNode(272);
    // FindGroupNode(272) yields the group that the dump lists with lli=272. Its Group record holds
    // the texts already trimmed.
    QVERIFY(group && group->Group);
    QCOMPARE(group->Group->AnlageText, QStringLiteral("Tower & North"));
    QCOMPARE(group->Group->AuftragText, QStringLiteral("ORD-1"));
    // Floors is indexed by floor number. Index 2 is the third of the group's three floors.
    QCOMPARE((*group->Floors)[2].RufeProg, 1);
    const TTreeNodeData* liftB = tree.FindLiftNode(257);
    // VKT-B has group offset 1, and its lli is 257, one more than VKT-A's 256.
    QCOMPARE(liftB->Lift->GroupOffset, 1);
    QCOMPARE((*liftB->Floors)[1].EAZText, QStringLiteral("2"));
    const TTreeNodeData* single = tree.FindLiftNode(512);
    QVERIFY(!single->Lift->IsForeign);
    QCOMPARE(single->Lift->AnlageText, QStringLiteral("Bar & Grill"));
    // The ground floor reads all four zone limits as numbers. On floor 1 a zone limit falls back
    // to 0, yet RelPos 3300 is still read.
    const TFloorData& ground = (*single->Floors)[0];
    QCOMPARE((QList<int>{ground.ZAStartRelPos, ground.ZAStopRelPos, ground.BUStartRelPos, ground.BUStopRelPos}),
             (QList<int>{-150, 150, -20, 20}));
    QCOMPARE((*single->Floors)[1].ZAStartRelPos, 0);
    QCOMPARE((*single->Floors)[1].RelPos, 3300);
    const TTreeNodeData* generic = tree.FindLiftNode(768);
    // F.LIFT-3 is a single lift by kind (2), but its record marks it as foreign and keeps the type
    // text.
    QVERIFY(generic->Lift->IsForeign);
    QCOMPARE(generic->Lift->ForeignType, QStringLiteral("KST"));
    // The floor behind the escalator went nowhere: not into the escalator,
    // not into the lift read before it.
    const TTreeNodeData* escalator = tree.FindLiftNode(1024);
    QVERIFY(!escalator->Floors);
    QCOMPARE(escalator->Escalator->TYP, 1);
    QCOMPARE(escalator->Escalator->AnlageText, QStringLiteral("Mall"));
    // value(1) is the second top-level node, the views root. QList::value gives a
    // default-constructed (null) pointer past the end instead of asserting.
    const QList<TTreeNodeData*> views = tree.NodeChildren(tree.NodeChildren(nullptr).value(1));
    QCOMPARE(views.size(), 2);
    // The views keep the order of the fixture, with CustomView3 first. FileName is the full path
    // inside the project folder, and the case of each name is kept as given.
    QCOMPARE(views[0]->View->FileName, dir.filePath(QStringLiteral("CustomView3.dfm")));
    QCOMPARE(views[1]->View->FileName, dir.filePath(QStringLiteral("customview1.dfm")));

    // Top-level nodes open, the folders below them closed.
    QVERIFY(tree.isExpanded(tree.Model()->IndexOf(tree.ProjectNode())));
    QVERIFY(tree.isExpanded(tree.Model()->IndexOf(tree.NodeChildren(nullptr).value(1))));
    QVERIFY(!tree.isExpanded(tree.Model()->IndexOf(tree.NodeChildren(tree.ProjectNode()).value(0))));

    // The tree is shown and fully expanded so that every row is laid out before the grab. The wait
    // makes sure the window can be captured.
    tree.show();
    tree.expandAll();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    // A non-empty return from Screenshots::save is taken as success.
    QVERIFY(!Screenshots::save(&tree, QStringLiteral("fixture-project")).isEmpty());

    // Clear empties the tree and its state.
    tree.Clear();
    // After Clear the state is 0, the same as a tree that never loaded anything.
    QCOMPARE(tree.LoadState(), 0);
    QVERIFY(!tree.ProjectNode());
    QCOMPARE(tree.GetProjectPath(), QString());
    QVERIFY(!tree.GetProjectIsModem());
    // Lookups go empty as well: Clear leaves nothing for FindLiftNode to find.
    QVERIFY(!tree.FindLiftNode(512));
}

void tst_ElevatorTree::projectShapes_data()
{
    // An empty list means no campus.ini is written at all, because projectShapes copies the
    // fixture without it.
    QTest::addColumn<QStringList>("campusIni"); // empty: no file
    QTest::addColumn<QStringList>("projectKeys");
    QTest::addColumn<QStringList>("expected");

    // Both folder texts count as empty, even the one made only of spaces, so no folders are made
    // and items sit directly under the project node. Without campus.ini the single lift 512 also
    // shows VKT-A instead of Goods Lift, and the Car Park group appears.
    QTest::newRow("empty folder texts: items under the project node")
        << QStringList() << QStringList{"ElevatorFolderText=", "EscalatorFolderText=  "}
        << QStringList{"0 Tower & Annex",
                       "  1 Group (Tower & North) lli=272 floors=3",
                       "    3 VKT-A lli=256 floors=3",
                       "    3 VKT-B lli=257 floors=2",
                       "  1 Group (Car Park) lli=1296 floors=2",
                       "    3 VKT-A lli=1280 floors=2",
                       "  2 VKT-A lli=512 floors=2",
                       "  2 F.LIFT-3 lli=768 floors=2",
                       "  6 ESC-4 lli=1024",
                       "4 Views",
                       "  5 unbenannt",
                       "  5 Lobby"};
    // The Visible=0 sections drop those items from the tree, not just their rows. The Name key
    // replaces the text of the 768 lift with Annex. Only the escalator folder has a text, so the
    // remaining lift sits under the project after that folder.
    QTest::newRow("escalator folder only")
        << QStringList{"[0110]", "Visible=0", "[0510]", "Visible=0", "[0200]", "Visible=0", "[0300]", "Name=Annex"}
        << QStringList{"ElevatorFolderText="}
        << QStringList{
               "0 Tower & Annex", "  7 Escalators", "    6 ESC-4 lli=1024", "  2 Annex lli=768 floors=2", "4 Views",
               "  5 unbenannt",   "  5 Lobby"};
    // With every item dropped, both folders are still created, but their rows stay hidden because
    // nothing went into them. The dump shows no disagreement, so the row and the node record
    // agree.
    QTest::newRow("folders stay hidden while nothing is put into them")
        << QStringList{"[0110]",    "Visible=0", "[0510]",    "Visible=0", "[0200]",
                       "Visible=0", "[0300]",    "Visible=0", "[0400]",    "Visible=0"}
        << QStringList() << QStringList{"0 Tower & Annex", "  8 Lifts hidden", "  7 Escalators hidden",
                                        "4 Views",         "  5 unbenannt",    "  5 Lobby"};
}

void tst_ElevatorTree::projectShapes()
{
    QFETCH(QStringList, campusIni);
    QFETCH(QStringList, projectKeys);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    // The fixture's campus.ini is left out so that the row alone decides whether one exists.
    copyFixture(dir, {"campus.ini"});
    if (!campusIni.isEmpty())
        writeLines(dir.filePath(QStringLiteral("campus.ini")), campusIni);
    // Each entry is key=value. section(u'=', 1) keeps everything after the first '=', so a value
    // can be empty or only spaces.
    for (const QString& line : projectKeys)
        setProjectKey(dir, line.section(u'=', 0, 0), line.section(u'=', 1));

    TElevatorTree tree;
    // The short call relies on the default arguments: no second argument, no progress callback and
    // no error text.
    QVERIFY(tree.LoadCampusXml(dir.path()));
    QCOMPARE(dump(tree), expected);
}

void tst_ElevatorTree::missingProjectDatIsCreated()
{
    QTemporaryDir dir;
    // Only project.dat is missing; campus.xml and campus.ini are still copied in.
    copyFixture(dir, {"project.dat"});
    TElevatorTree tree;
    QVERIFY(tree.LoadCampusXml(dir.path()));
    QFile file(dir.filePath(QStringLiteral("project.dat")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The created file holds exactly these defaults, in this key order, with CRLF line ends and no
    // other keys.
    QCOMPARE(file.readAll(), QByteArray("[GENERAL]\r\nProjectName=Neues Project\r\nViewTextRoot=Views\r\n"
                                        "ElevatorFolderText=Lifts\r\nEscalatorFolderText=Escalators\r\n"));
    // The defaults produce both folders. The views root has no children, because the new
    // project.dat has no view sections.
    QCOMPARE(dump(tree).mid(0, 2), (QStringList{"0 Neues Project", "  8 Lifts"}));
    QCOMPARE(dump(tree).mid(7), (QStringList{"  7 Escalators", "    6 ESC-4 lli=1024", "4 Views"}));
    // The new project.dat has no modem setting, so the getter gives false.
    QVERIFY(!tree.GetProjectIsModem());

    // Without a campus file nothing is built, and nothing is written.
    QTemporaryDir empty;
    TElevatorTree none;
    // A folder without campus.xml still loads successfully, but nothing is built and project.dat
    // is not created.
    QVERIFY(none.LoadCampusXml(empty.path()));
    QCOMPARE(dump(none), QStringList());
    QCOMPARE(none.LoadState(), 0);
    QVERIFY(QDir(empty.path()).isEmpty());
}

void tst_ElevatorTree::windowsNamesAreFound()
{
    QTemporaryDir dir;
    // All three files use different letter cases from the fixture. The tree still finds each of
    // them.
    QVERIFY(QFile::copy(fixture("campus.xml"), dir.filePath("Campus.XML")));
    QVERIFY(QFile::copy(fixture("campus.ini"), dir.filePath("CAMPUS.ini")));
    QVERIFY(QFile::copy(fixture("project.dat"), dir.filePath("Project.Dat")));
    // This view file differs in case from its section and holds a minimal object block closed by
    // end.
    writeLines(dir.filePath("CUSTOMVIEW1.DFM"), {"object View1: TElevatorScrollBox", "end"});

    TElevatorTree tree;
    QVERIFY(tree.LoadCampusXml(dir.path()));
    QCOMPARE(dump(tree), FixtureDump);
    // An existing view file is found whatever its case, and FileName takes the name as it is on
    // disk.
    QCOMPARE(nodeNamed(tree, "Lobby")->View->FileName, dir.filePath("CUSTOMVIEW1.DFM"));
    // A view file that does not exist yet keeps the section's name.
    QCOMPARE(nodeNamed(tree, "unbenannt")->View->FileName, dir.filePath("CustomView3.dfm"));
    // The file found is the one written: no second project.dat appears.
    tree.SetFocusedNode(nodeNamed(tree, "Goods Lift"));
    tree.StoreLastView();
    // The key is read back from the file under the name it was copied to.
    QCOMPARE(IniFile(dir.filePath("Project.Dat")).readString("GENERAL", "LastView"), QStringLiteral("2Goods Lift"));
    QVERIFY(!QFile::exists(dir.filePath("project.dat")));
}

void tst_ElevatorTree::viewSectionsStayInTheFolder()
{
    QTemporaryDir dir;
    copyFixture(dir);
    IniFile ini(dir.filePath("project.dat"));
    // Three sections try to leave the folder, with slashes, with backslashes, or with .. alone.
    // The fourth only shares a prefix in another case. Each NAME is the section name, so the dump
    // shows which sections survived.
    for (const QString section : {"CustomView/../../x", "CustomView\\..\\y", "CustomView..", "CUSTOMVIEWS"})
        ini.writeString(section, "NAME", section);
    QVERIFY(ini.save());

    TElevatorTree tree;
    // Each ignoreMessage expects one warning. If an expected warning never arrives, the test
    // fails, so every rejected section must be reported.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("CustomView/\\.\\./\\.\\./x.*skipped"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("CustomView.*\\.\\..*y.*skipped"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\"CustomView\\.\\.\".*skipped"));
    QVERIFY(tree.LoadCampusXml(dir.path()));
    // mid(9) starts at the views root. CUSTOMVIEWS is taken as a view section even though its case
    // differs from the other sections.
    QCOMPARE(dump(tree).mid(9), (QStringList{"4 Views", "  5 unbenannt", "  5 Lobby", "  5 CUSTOMVIEWS"}));
    // The view's file name is the section name with .dfm appended, inside the project folder.
    QCOMPARE(nodeNamed(tree, "CUSTOMVIEWS")->View->FileName, dir.filePath("CUSTOMVIEWS.dfm"));
}

void tst_ElevatorTree::floorNumbers_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<int>("floorCount");
    QTest::addColumn<int>("warnings");

    // warnings is the number of FLOOR elements expected to be skipped, and floorCount is what the
    // lift reports after the load.
    QTest::newRow("in range") << QList<int>{0, 1, 2} << 3 << 0;
    // Floors 64 and 1000 lie beyond the MaxTreeFloors entries and are skipped. Only floors 0 and 1
    // are counted, so the count is 2, not the highest number plus one.
    QTest::newRow("beyond the array") << QList<int>{0, 1, 64, 1000} << 2 << 2;
    // Floor -1 is skipped with a warning, and floor 0 alone gives a count of 1.
    QTest::newRow("negative") << QList<int>{-1, 0} << 1 << 1;
    QList<int> many;
    for (int nr = 0; nr < 64; ++nr)
        many << nr;
    QTest::newRow("64 floors") << many << 64 << 0;
    // The two extra elements repeat floor numbers already read (5 and 63). Both are skipped with a
    // warning and the count stays at 64.
    QTest::newRow("more than 64 floors") << many + QList<int>{5, 63} << 64 << 2;
}

void tst_ElevatorTree::floorNumbers()
{
    QFETCH(QList<int>, numbers);
    QFETCH(int, floorCount);
    QFETCH(int, warnings);
    // A single lift with KOB 2 and lift number 0, so FindLiftNode(512) finds it, as it does in the
    // fixture.
    QStringList elements{
        "<SINGLELIFT NeuronId=\"\" KOB=\"2\" VKT-Nr=\"0\" DoorCount=\"1\" KOFloor=\"1\" FriendlyName=\"L\">"};
    for (int nr : numbers)
        elements << QStringLiteral("<FLOOR Nr=\"%1\" EAZText=\"%1\" RelPos=\"%2\" RufeProg=\"0\" DoorProg=\"1\" />")
                        .arg(nr)
                        .arg(nr * 1000);
    elements << "</SINGLELIFT>";
    QTemporaryDir dir;
    writeCampus(dir, elements);
    // One expected warning is registered per skipped floor, and each one must appear.
    for (int i = 0; i < warnings; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("floor.*skipped"));

    TElevatorTree tree;
    QVERIFY(tree.LoadCampusXml(dir.path()));
    const TTreeNodeData* lift = tree.FindLiftNode(512);
    QVERIFY(lift);
    QCOMPARE(lift->FloorCount, floorCount);
    // Every floor in range sits at its own number.
    for (int nr : numbers) {
        // Only numbers that fit the array are checked; the skipped ones have no slot.
        if (nr >= 0 && nr < MaxTreeFloors)
            QCOMPARE((*lift->Floors)[size_t(nr)].RelPos, nr * 1000);
    }
}

void tst_ElevatorTree::missingRequiredNumber_data()
{
    QTest::addColumn<QStringList>("broken");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("expected");

    // Kept is read before the broken element and stays in the tree. The escalator named Never
    // comes after the broken element, so it is absent in every row because the load stops there.
    const QString kept = "  2 Kept lli=512 floors=1";
    // The group fails on its first required number, so no group node is added.
    QTest::newRow("group without KOB") << QStringList{"<GROUP GroupMembers=\"0\" KOFloor=\"0\" FriendlyName=\"G\" />"}
                                       << "GROUP KOB: '' is not a valid integer value"
                                       << QStringList{"0 Neues Project", kept, "4 Views"};
    // The group and its lift A are both in the tree, with zero floors, even though the load
    // stopped on the lift's missing GroupOffset.
    QTest::newRow("group lift without GroupOffset")
        << QStringList{"<GROUP KOB=\"1\" GroupMembers=\"1\" KOFloor=\"0\" FriendlyName=\"G\">",
                       "<GROUPLIFT KOB=\"1\" VKT-Nr=\"0\" DoorCount=\"1\" KOFloor=\"0\" FriendlyName=\"A\" />",
                       "</GROUP>"}
        << "GROUPLIFT GroupOffset: '' is not a valid integer value"
        << QStringList{"0 Neues Project", kept, "  1 G lli=272 floors=0", "    3 A lli=256 floors=0", "4 Views"};
    // A required position that is not a number ends the load. Lift B stays in the tree without
    // floors, unlike the zone limits in the fixture, which fall back to 0.
    QTest::newRow("floor position not a number")
        << QStringList{"<SINGLELIFT KOB=\"3\" VKT-Nr=\"0\" DoorCount=\"1\" KOFloor=\"0\" FriendlyName=\"B\">",
                       "<FLOOR Nr=\"0\" EAZText=\"E\" RelPos=\"high\" RufeProg=\"0\" DoorProg=\"1\" />",
                       "</SINGLELIFT>"}
        << "FLOOR RelPos: 'high' is not a valid integer value"
        << QStringList{"0 Neues Project", kept, "  2 B lli=768 floors=0", "4 Views"};
    // A number followed by trailing text is rejected as a whole.
    QTest::newRow("escalator KOB not a number")
        << QStringList{"<ESCALATOR KOB=\"4x\" FriendlyName=\"E\" />"}
        << "ESCALATOR KOB: '4x' is not a valid integer value" << QStringList{"0 Neues Project", kept, "4 Views"};
}

void tst_ElevatorTree::missingRequiredNumber()
{
    QFETCH(QStringList, broken);
    QFETCH(QString, error);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    // There are no folder texts, so items sit under the project node. VIEWCAMPUSUPDATE holds a
    // value that differs from the campus stamp, which would call for a refresh if the load got
    // that far.
    writeLines(dir.filePath("project.dat"),
               {"[GENERAL]", "ProjectName=Neues Project", "ViewTextRoot=Views", "VIEWCAMPUSUPDATE=old"});
    writeCampus(dir,
                QStringList{"<SINGLELIFT KOB=\"2\" VKT-Nr=\"0\" DoorCount=\"1\" KOFloor=\"0\" FriendlyName=\"Kept\">",
                            "<FLOOR Nr=\"0\" EAZText=\"E\" RelPos=\"0\" RufeProg=\"0\" DoorProg=\"1\" />",
                            "</SINGLELIFT>"} +
                    broken + QStringList{"<ESCALATOR KOB=\"4\" FriendlyName=\"Never\" />"});

    TElevatorTree tree;
    int refreshed = 0;
    // The comma expression counts the call and then returns true.
    tree.CustomViewRefresher = [&refreshed](TElevatorTree*, TTreeNodeData*) { return ++refreshed, true; };
    QString text;
    // The error is also logged as a warning. escape makes the text match literally.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(error)));
    // A failed load returns false and fills in the error text. What was built before the failure
    // stays in place, in the CampusLoaded state, with the project node expanded.
    QVERIFY(!tree.LoadCampusXml(dir.path(), QString(), {}, &text));
    QCOMPARE(text, error);
    QCOMPARE(dump(tree), expected);
    QCOMPARE(tree.LoadState(), AbstractProjectTree::CampusLoaded);
    QVERIFY(tree.isExpanded(tree.Model()->IndexOf(tree.ProjectNode())));
    // The load ended before the views were looked at.
    QCOMPARE(refreshed, 0);
    // The key still holds its old value, so the load wrote no new stamp.
    QCOMPARE(projectKey(dir, "VIEWCAMPUSUPDATE"), QStringLiteral("old"));
}

void tst_ElevatorTree::itemsOutOfReach_data()
{
    QTest::addColumn<QStringList>("elements");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<int>>("doorCounts");
    QTest::addColumn<int>("warnings");

    // A floor template: %1 is the floor number.
    const QString floor = "<FLOOR Nr=\"%1\" EAZText=\"E\" RelPos=\"0\" RufeProg=\"0\" DoorProg=\"1\" />";
    const QString kept = "  2 Kept lli=512 floors=1";
    // Each item out of reach is left out with its lifts and floors; the load goes on.
    QTest::newRow("group KOB beyond a byte")
        << QStringList{"<GROUP KOB=\"16777216\" GroupMembers=\"1\" KOFloor=\"0\" FriendlyName=\"G\">",
                       floor.arg(0),
                       "<GROUPLIFT KOB=\"16777216\" VKT-Nr=\"0\" DoorCount=\"1\" KOFloor=\"0\" GroupOffset=\"0\" "
                       "FriendlyName=\"A\">",
                       floor.arg(0),
                       "</GROUPLIFT>",
                       "</GROUP>"}
        << QStringList{kept} << QList<int>{1} << 1;
    QTest::newRow("single lift KOB the lowest integer")
        << QStringList{"<SINGLELIFT KOB=\"-2147483648\" VKT-Nr=\"0\" DoorCount=\"1\" KOFloor=\"0\" FriendlyName=\"S\">",
                       floor.arg(0), "</SINGLELIFT>"}
        << QStringList{kept} << QList<int>{1} << 1;
    // Lift number 16 lies one step outside the range. The edges row accepts 15.
    QTest::newRow("lift number beyond four bits")
        << QStringList{"<SINGLELIFT KOB=\"3\" VKT-Nr=\"16\" DoorCount=\"1\" KOFloor=\"0\" FriendlyName=\"S\" />"}
        << QStringList{kept} << QList<int>{1} << 1;
    // Its floors go nowhere, not to the lift before it.
    QTest::newRow("group lift number the highest integer")
        << QStringList{"<GROUP KOB=\"1\" GroupMembers=\"3\" KOFloor=\"0\" FriendlyName=\"G\">",
                       floor.arg(0),
                       "<GROUPLIFT KOB=\"1\" VKT-Nr=\"0\" DoorCount=\"1\" KOFloor=\"0\" GroupOffset=\"0\" "
                       "FriendlyName=\"A\">",
                       floor.arg(0),
                       "</GROUPLIFT>",
                       "<GROUPLIFT KOB=\"1\" VKT-Nr=\"2147483647\" DoorCount=\"1\" KOFloor=\"0\" GroupOffset=\"0\" "
                       "FriendlyName=\"B\">",
                       floor.arg(0),
                       floor.arg(1),
                       "</GROUPLIFT>",
                       "<GROUPLIFT KOB=\"1\" VKT-Nr=\"1\" DoorCount=\"1\" KOFloor=\"0\" GroupOffset=\"0\" "
                       "FriendlyName=\"C\">",
                       floor.arg(0),
                       "</GROUPLIFT>",
                       "</GROUP>"}
        << QStringList{"  1 G lli=272 floors=1", "    3 A lli=256 floors=1", "    3 C lli=257 floors=1", kept}
        << QList<int>{1, 1, 1} << 1;
    QTest::newRow("escalator KOB beyond a byte")
        << QStringList{"<ESCALATOR KOB=\"256\" FriendlyName=\"E\" />"} << QStringList{kept} << QList<int>{1} << 1;
    // A door count is kept to what a controller can report.
    QTest::newRow("door counts beyond a byte")
        << QStringList{"<SINGLELIFT KOB=\"3\" VKT-Nr=\"0\" DoorCount=\"2147483647\" KOFloor=\"0\" FriendlyName=\"H\" "
                       "/>",
                       "<SINGLELIFT KOB=\"4\" VKT-Nr=\"1\" DoorCount=\"-2147483648\" KOFloor=\"0\" FriendlyName=\"L\" "
                       "/>"}
        << QStringList{"  2 H lli=768 floors=0", "  2 L lli=1025 floors=0", kept} << QList<int>{255, 0, 1} << 2;
    // The values at the edges of the range are all kept with no warning: 255 for KOB and door
    // count, 15 for lift number, and 0 for each. The expected lli values follow KOB times 256 plus
    // the lift number, 255*256+15 = 65295, and the group's is 16 more, 65296.
    QTest::newRow("the edges of the range")
        << QStringList{"<GROUP KOB=\"255\" GroupMembers=\"1\" KOFloor=\"0\" FriendlyName=\"G\">",
                       "<GROUPLIFT KOB=\"255\" VKT-Nr=\"15\" DoorCount=\"255\" KOFloor=\"0\" GroupOffset=\"0\" "
                       "FriendlyName=\"A\" />",
                       "</GROUP>",
                       "<SINGLELIFT KOB=\"0\" VKT-Nr=\"0\" DoorCount=\"0\" KOFloor=\"0\" FriendlyName=\"Z\" />",
                       "<ESCALATOR KOB=\"0\" FriendlyName=\"E\" />"}
        << QStringList{"  1 G lli=65296 floors=0", "    3 A lli=65295 floors=0", "  2 Z lli=0 floors=0", "  6 E lli=0",
                       kept}
        << QList<int>{255, 0, 1} << 0;
}

void tst_ElevatorTree::itemsOutOfReach()
{
    QFETCH(QStringList, elements);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, doorCounts);
    QFETCH(int, warnings);
    QTemporaryDir dir;
    // The project has a name but no folder texts, so every item is listed directly under P.
    writeLines(dir.filePath("project.dat"), {"[GENERAL]", "ProjectName=P", "ViewTextRoot=Views"});
    writeCampus(dir,
                elements + QStringList{"<SINGLELIFT KOB=\"2\" VKT-Nr=\"0\" DoorCount=\"1\" KOFloor=\"0\" "
                                       "FriendlyName=\"Kept\">",
                                       "<FLOOR Nr=\"0\" EAZText=\"E\" RelPos=\"0\" RufeProg=\"0\" DoorProg=\"1\" />",
                                       "</SINGLELIFT>"});
    for (int i = 0; i < warnings; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("skipped|taken as"));

    TElevatorTree tree;
    QString error;
    QVERIFY2(tree.LoadCampusXml(dir.path(), QString(), {}, &error), qPrintable(error));
    QCOMPARE(dump(tree), QStringList{"0 P"} + expected + QStringList{"4 Views"});
    QList<int> doors;
    // Groups and escalators carry no Lift record and are passed over. The comparison relies on
    // AllNodes listing the lifts in tree order.
    for (const TTreeNodeData* node : tree.Model()->AllNodes()) {
        if (node->Lift)
            doors << node->Lift->DoorCount;
    }
    QCOMPARE(doors, doorCounts);
}

void tst_ElevatorTree::itemsGoToTheFirstFolderOfTheirKind_data()
{
    QTest::addColumn<QStringList>("firstFolders");
    QTest::addColumn<QStringList>("expected");

    // The tree is not cleared between the loads: the first folder of a kind
    // may be the earlier project's or the one the second load adds.
    QTest::newRow("the earlier project's folders")
        << QStringList{"ElevatorFolderText=Lifts 1", "EscalatorFolderText=Escalators 1"}
        << QStringList{"0 P1",
                       "  8 Lifts 1",
                       "    2 S1 lli=512 floors=0",
                       "    1 G2 lli=272 floors=0",
                       "    2 S2 lli=512 floors=0",
                       "  7 Escalators 1",
                       "    6 E1 lli=1024",
                       "    6 E2 lli=1024",
                       "4 Views",
                       "0 P2",
                       "  8 Lifts 2 hidden",
                       "  7 Escalators 2 hidden",
                       "4 Views"};
    // P1 has no folders, so P2's folders are the first of each kind and take every item from the
    // second load.
    QTest::newRow("the folders the second load adds")
        << QStringList{"ElevatorFolderText=", "EscalatorFolderText="} << QStringList{"0 P1",
                                                                                     "  2 S1 lli=512 floors=0",
                                                                                     "  6 E1 lli=1024",
                                                                                     "4 Views",
                                                                                     "0 P2",
                                                                                     "  8 Lifts 2",
                                                                                     "    1 G2 lli=272 floors=0",
                                                                                     "    2 S2 lli=512 floors=0",
                                                                                     "  7 Escalators 2",
                                                                                     "    6 E2 lli=1024",
                                                                                     "4 Views"};
    // Mixed case: E2 joins P1's escalator folder, while G2 and S2 go to P2's lift folder. P2's
    // escalator folder stays hidden because nothing went into it.
    QTest::newRow("one of each kind before") << QStringList{"ElevatorFolderText=", "EscalatorFolderText=Escalators 1"}
                                             << QStringList{"0 P1",
                                                            "  7 Escalators 1",
                                                            "    6 E1 lli=1024",
                                                            "    6 E2 lli=1024",
                                                            "  2 S1 lli=512 floors=0",
                                                            "4 Views",
                                                            "0 P2",
                                                            "  8 Lifts 2",
                                                            "    1 G2 lli=272 floors=0",
                                                            "    2 S2 lli=512 floors=0",
                                                            "  7 Escalators 2 hidden",
                                                            "4 Views"};
}

void tst_ElevatorTree::itemsGoToTheFirstFolderOfTheirKind()
{
    QFETCH(QStringList, firstFolders);
    QFETCH(QStringList, expected);
    QTemporaryDir first;
    // The folder keys are appended after the project name and the views root text.
    writeLines(first.filePath("project.dat"),
               QStringList{"[GENERAL]", "ProjectName=P1", "ViewTextRoot=Views"} + firstFolders);
    writeCampus(first, {"<SINGLELIFT KOB=\"2\" VKT-Nr=\"0\" DoorCount=\"1\" KOFloor=\"0\" FriendlyName=\"S1\" />",
                        "<ESCALATOR KOB=\"4\" FriendlyName=\"E1\" />"});
    QTemporaryDir second;
    writeLines(second.filePath("project.dat"), {"[GENERAL]", "ProjectName=P2", "ViewTextRoot=Views",
                                                "ElevatorFolderText=Lifts 2", "EscalatorFolderText=Escalators 2"});
    writeCampus(second, {"<GROUP KOB=\"1\" GroupMembers=\"0\" KOFloor=\"0\" FriendlyName=\"G2\" />",
                         "<SINGLELIFT KOB=\"2\" VKT-Nr=\"0\" DoorCount=\"1\" KOFloor=\"0\" FriendlyName=\"S2\" />",
                         "<ESCALATOR KOB=\"4\" FriendlyName=\"E2\" />"});

    TElevatorTree tree;
    // Both loads run on one tree without Clear, so P2's nodes are added after P1's instead of
    // replacing them.
    QVERIFY(tree.LoadCampusXml(first.path()));
    QVERIFY(tree.LoadCampusXml(second.path()));
    QCOMPARE(dump(tree), expected);
}

void tst_ElevatorTree::lookups_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("lli");
    QTest::addColumn<QString>("found"); // '' for none

    // FindLiftNode also accepts ids that are not a lift's own: 272 gives the group's lift A, 528
    // gives the single lift of KOB 2, and 1025 gives the escalator of KOB 4. The missing lift C
    // (258) gives nothing.
    QTest::newRow("lift of a group") << "FindLiftNode" << 257 << "VKT-B";
    QTest::newRow("group id: its lift A") << "FindLiftNode" << 272 << "VKT-A";
    QTest::newRow("single lift") << "FindLiftNode" << 512 << "Goods Lift";
    QTest::newRow("single lift by a group id") << "FindLiftNode" << 528 << "Goods Lift";
    QTest::newRow("generic lift") << "FindLiftNode" << 768 << "F.LIFT-3";
    QTest::newRow("escalator") << "FindLiftNode" << 1024 << "ESC-4";
    QTest::newRow("escalator by any id of its KOB") << "FindLiftNode" << 1025 << "ESC-4";
    QTest::newRow("no lift C") << "FindLiftNode" << 258 << "";
    // 1280 is the lift of the Car Park group, which the fixture's campus.ini keeps out of the
    // tree, so it is not found even though it is named in campus.xml.
    QTest::newRow("lift of the hidden group") << "FindLiftNode" << 1280 << "";
    QTest::newRow("group") << "FindGroupNode" << 272 << "Group (Tower & North)";
    QTest::newRow("group by a lift's id") << "FindGroupNode" << 257 << "Group (Tower & North)";
    QTest::newRow("hidden group") << "FindGroupNode" << 1296 << "";
    QTest::newRow("no group on a single lift's KOB") << "FindGroupNode" << 512 << "";
    // SelectLift takes only the exact id of a node. A group id, or another id on the escalator's
    // KOB, selects nothing, where FindLiftNode would still find a node.
    QTest::newRow("select a group lift") << "SelectLift" << 257 << "VKT-B";
    QTest::newRow("select an escalator") << "SelectLift" << 1024 << "ESC-4";
    QTest::newRow("select by a group id: nothing") << "SelectLift" << 272 << "";
    QTest::newRow("select by another id of an escalator: nothing") << "SelectLift" << 1025 << "";
}

void tst_ElevatorTree::lookups()
{
    QFETCH(QString, call);
    QFETCH(int, lli);
    QFETCH(QString, found);
    QTemporaryDir dir;
    copyFixture(dir);
    TElevatorTree tree;
    QVERIFY(tree.LoadCampusXml(dir.path()));
    // Lookups see hidden nodes as well.
    tree.Model()->SetVisible(tree.NodeChildren(tree.ProjectNode()).value(0), false);

    const TTreeNodeData* node = nullptr;
    if (call == QLatin1String("FindLiftNode")) {
        node = tree.FindLiftNode(lli);
    } else if (call == QLatin1String("FindGroupNode")) {
        node = tree.FindGroupNode(lli);
    } else {
        // Focus starts on the views root, so a lookup that found nothing can be told apart from
        // one that moved the focus.
        TTreeNodeData* views = tree.NodeChildren(nullptr).value(1);
        tree.SetFocusedNode(views);
        // The spy is created after SetFocusedNode, so only the focus change made by SelectLift is
        // counted.
        QSignalSpy focus(&tree, &TElevatorTree::focusChanged);
        tree.SelectLift(lli);
        node = tree.FocusedNode();
        if (found.isEmpty()) {
            QCOMPARE(node, views);
            // A miss leaves the focus where it was and emits no signal.
            QCOMPARE(focus.size(), 0);
            return;
        }
        QCOMPARE(focus.size(), 1);
        // The second argument of focusChanged is the node focused before the change.
        QCOMPARE(focus[0][1].value<TTreeNodeData*>(), views);
        // The found node becomes the one and only selected row.
        QCOMPARE(tree.selectionModel()->selectedIndexes(), QModelIndexList{tree.Model()->IndexOf(node)});
    }
    // NodeText of a null node gives an empty string, which the rows without a match rely on.
    QCOMPARE(TElevatorTree::NodeText(node), found);
    QCOMPARE(node != nullptr, !found.isEmpty());
}

void tst_ElevatorTree::itemList()
{
    QTemporaryDir dir;
    copyFixture(dir);
    TElevatorTree tree;
    // The stale entry is removed, so GetItemList replaces the list instead of appending to it. On
    // an empty tree the list ends up empty.
    QList<ItemListLine> lines{{"stale", 1}};
    tree.GetItemList(lines);
    QVERIFY(lines.isEmpty());
    QVERIFY(tree.LoadCampusXml(dir.path()));
    tree.GetItemList(lines);
    QStringList texts;
    QList<int> llis;
    for (const ItemListLine& line : lines) {
        texts << line.text;
        llis << line.lli;
    }
    // Each text gets its KOB appended in brackets. The project, the folders and the views are not
    // listed, and each group comes before its lifts.
    QCOMPARE(texts, (QStringList{"Group (Tower & North) [KOB-1]", "VKT-A [KOB-1]", "VKT-B [KOB-1]",
                                 "Goods Lift [KOB-2]", "F.LIFT-3 [KOB-3]", "ESC-4 [KOB-4]"}));
    QCOMPARE(llis, (QList<int>{272, 256, 257, 512, 768, 1024}));
}

void tst_ElevatorTree::lastView_data()
{
    QTest::addColumn<QString>("lastView");
    QTest::addColumn<QString>("selected");
    // The stored form is the kind digit followed by the node text, with the digit as printed by
    // dump.
    QTest::addColumn<QString>("stored"); // what StoreLastView writes for it

    QTest::newRow("group lift") << "3VKT-A"
                                << "VKT-A"
                                << "3VKT-A";
    // The text must match under the given kind. Goods Lift is kind 2, so 3Goods Lift finds nothing
    // and the focus falls back to the project node.
    QTest::newRow("a lift name under another kind") << "3Goods Lift"
                                                    << "Tower & Annex"
                                                    << "0Tower & Annex";
    QTest::newRow("single lift") << "2Goods Lift"
                                 << "Goods Lift"
                                 << "2Goods Lift";
    QTest::newRow("group") << "1Group (Tower & North)"
                           << "Group (Tower & North)"
                           << "1Group (Tower & North)";
    QTest::newRow("escalator") << "6ESC-4"
                               << "ESC-4"
                               << "6ESC-4";
    QTest::newRow("custom view") << "5Lobby"
                                 << "Lobby"
                                 << "5Lobby";
    QTest::newRow("view root") << "4Views"
                               << "Views"
                               << "4Views";
    QTest::newRow("project") << "0Tower & Annex"
                             << "Tower & Annex"
                             << "0Tower & Annex";
    // Folders are never restored from LastView. Both the bare digit and the digit with text fall
    // back to the project node.
    QTest::newRow("lift folder digit alone") << "8"
                                             << "Tower & Annex"
                                             << "0Tower & Annex";
    QTest::newRow("lift folder with its text") << "8Lifts"
                                               << "Tower & Annex"
                                               << "0Tower & Annex";
    // Texts are compared case-sensitively, so the lowercase name finds nothing.
    QTest::newRow("text compared exactly") << "3vkt-a"
                                           << "Tower & Annex"
                                           << "0Tower & Annex";
    QTest::newRow("not a kind") << "xVKT-A"
                                << "Tower & Annex"
                                << "0Tower & Annex";
    QTest::newRow("empty") << ""
                           << "Tower & Annex"
                           << "0Tower & Annex";
}

void tst_ElevatorTree::lastView()
{
    QFETCH(QString, lastView);
    QFETCH(QString, selected);
    QFETCH(QString, stored);
    QTemporaryDir dir;
    copyFixture(dir);
    // The value is written into project.dat before the load, so that SelectLastView reads it.
    setProjectKey(dir, "LastView", lastView);
    TElevatorTree tree;
    QVERIFY(tree.LoadCampusXml(dir.path()));
    tree.SelectLastView();
    QCOMPARE(TElevatorTree::NodeText(tree.FocusedNode()), selected);
    // Exactly one row is selected, whether the value matched a node or fell back to the project.
    QCOMPARE(tree.selectionModel()->selectedIndexes().size(), 1);

    // Round trip: stored, cleared, loaded again, the same node.
    setProjectKey(dir, "LastView", "");
    tree.StoreLastView();
    QCOMPARE(projectKey(dir, "LastView"), stored);
    tree.Clear();
    QVERIFY(tree.LoadCampusXml(dir.path()));
    tree.SelectLastView();
    QCOMPARE(TElevatorTree::NodeText(tree.FocusedNode()), selected);

    // A folder is stored as its digit alone.
    tree.SetFocusedNode(tree.NodeChildren(tree.ProjectNode()).value(1));
    tree.StoreLastView();
    QCOMPARE(projectKey(dir, "LastView"), QStringLiteral("7"));
}

void tst_ElevatorTree::saveMatchesTheGoldenFile()
{
    // Groups and single lifts directly under the project node, as after the
    // import of a legacy project.
    QTemporaryDir dir;
    copyFixture(dir);
    // Empty folder texts put the groups and single lifts directly under the project node, which is
    // the layout SaveCampusXml writes out.
    setProjectKey(dir, "ElevatorFolderText", "");
    setProjectKey(dir, "EscalatorFolderText", "");
    TElevatorTree tree;
    QVERIFY(tree.LoadCampusXml(dir.path()));

    QTemporaryDir out;
    // before is one second back, so a stamp truncated to whole seconds still counts as not earlier
    // than it.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QString error;
    // The arguments are the target folder, the file name and an error out-parameter.
    QVERIFY2(tree.SaveCampusXml(out.path(), "campus.xml", &error), qPrintable(error));
    const QDateTime after = QDateTime::currentDateTime();
    QFile file(out.filePath("campus.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray written = file.readAll();

    // The stamp is now, in the one fixed form; the rest is compared byte for byte.
    const QRegularExpression stamp("created=\"([^\"]*)\"");
    // The bytes are decoded as Latin-1, the same encoding writeLines and the written declaration
    // use.
    const QRegularExpressionMatch match = stamp.match(QString::fromLatin1(written));
    QVERIFY(match.hasMatch());
    // The stamp must parse with the shared format and lie between before and after.
    const QDateTime created = QDateTime::fromString(match.captured(1), QString::fromLatin1(CampusCreatedStamp::Format));
    QVERIFY2(created.isValid() && created >= before && created <= after, qPrintable(match.captured(1)));
    // The stamp is replaced by a fixed text, so the rest can be compared byte for byte with the
    // golden file.
    written.replace(match.captured(1).toLatin1(), "01.01.2000 00:00:00");
    QFile golden(QFINDTESTDATA("data/campus-saved.xml"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(written, golden.readAll());

    // What was written reads back as the same tree.
    QVERIFY(QFile::copy(dir.filePath("project.dat"), out.filePath("project.dat")));
    TElevatorTree again;
    QVERIFY(again.LoadCampusXml(out.path()));
    QStringList expected = dump(tree);
    // Every line but the escalator's must come back in the same order, including the hidden
    // markers and floor counts.
    expected.removeAll("  6 ESC-4 lli=1024");
    QCOMPARE(dump(again), expected);
}

void tst_ElevatorTree::saveWritesNothingBelowFolders()
{
    QTemporaryDir dir;
    copyFixture(dir);
    TElevatorTree tree;
    QTemporaryDir out;
    // Saving an empty tree writes no file at all.
    QVERIFY(tree.SaveCampusXml(out.path()));
    QVERIFY(tree.LoadCampusXml(dir.path()));
    // Once the fixture is loaded with its folders, the save still writes nothing, because every
    // item sits inside a folder.
    QVERIFY(tree.SaveCampusXml(out.path()));
    QVERIFY(QDir(out.path()).isEmpty());
}

void tst_ElevatorTree::viewRefreshFollowsTheStamp_data()
{
    // A null string deletes the key, which is different from writing it empty.
    QTest::addColumn<QString>("stamp"); // null: no key
    QTest::addColumn<bool>("refreshes");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("stampAfter");

    // This matches the created attribute of the fixture's campus.xml: the same-stamp row expects
    // no calls at all.
    const QString created = "01.03.2024 10:00:00";
    // View 3 has no file: it is not refreshed, and no progress names it.
    const QStringList both{"progress Lobby", "refresh Lobby"};
    QTest::newRow("same stamp") << created << true << QStringList() << created;
    QTest::newRow("other stamp") << "28.02.2024 09:00:00" << true << both << created;
    QTest::newRow("no stamp yet") << QString() << true << both << created;
    // When the refresher reports false, the views are still visited, but the old stamp is kept.
    QTest::newRow("other stamp, nothing refreshed") << "28.02.2024 09:00:00" << false << both << "28.02.2024 09:00:00";
}

void tst_ElevatorTree::viewRefreshFollowsTheStamp()
{
    QFETCH(QString, stamp);
    QFETCH(bool, refreshes);
    QFETCH(QStringList, calls);
    QFETCH(QString, stampAfter);
    QTemporaryDir dir;
    copyFixture(dir);
    IniFile ini(dir.filePath("project.dat"));
    // A null row removes the key, and any other row writes it.
    if (stamp.isNull())
        ini.deleteKey("GENERAL", "VIEWCAMPUSUPDATE");
    else
        ini.writeString("GENERAL", "VIEWCAMPUSUPDATE", stamp);
    QVERIFY(ini.save());
    // The view file holds only its object line, with no closing end line.
    writeLines(dir.filePath("customview1.dfm"), {"object MainElevatorBox: TElevatorScrollBox"});

    TElevatorTree tree;
    QStringList log;
    // Calls that come from another tree are ignored, so the log holds only this tree's calls.
    tree.CustomViewRefresher = [&](TElevatorTree* sender, TTreeNodeData* node) {
        if (sender == &tree)
            log << "refresh " + TElevatorTree::NodeText(node);
        return refreshes;
    };
    const TViewUpdateProgress progress = [&](TElevatorTree* sender, const QString& name) {
        if (sender == &tree)
            log << "progress " + name;
    };
    // The third argument is the progress callback. The refresher is set as a member before the
    // load.
    QVERIFY(tree.LoadCampusXml(dir.path(), QString(), progress));
    QCOMPARE(log, calls);
    QCOMPARE(projectKey(dir, "VIEWCAMPUSUPDATE"), stampAfter);

    // Loading the unchanged campus again refreshes only what was not refreshed.
    log.clear();
    tree.Clear();
    QVERIFY(tree.LoadCampusXml(dir.path(), QString(), progress));
    // After a successful refresh the stored stamp matches, so the second load makes no calls.
    // Otherwise the same calls repeat.
    QCOMPARE(log, stampAfter == QLatin1String("01.03.2024 10:00:00") ? QStringList() : calls);

    // A view file that cannot be read is left as it is, and the stamp with it.
    TElevatorTree plain;
    // plain has no refresher set, so its load tries to read the view file itself, warns that end
    // is missing, and leaves both the file and the stamp untouched.
    if (stampAfter != QLatin1String("01.03.2024 10:00:00")) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("'end' missing"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is left as it is"));
        QVERIFY(plain.LoadCampusXml(dir.path(), QString(), progress));
        QCOMPARE(projectKey(dir, "VIEWCAMPUSUPDATE"), stampAfter);
        QFile view(dir.filePath("customview1.dfm"));
        QVERIFY(view.open(QIODevice::ReadOnly));
        // Compared after trimming, because writeLines added a CRLF at the end.
        QCOMPARE(view.readAll().trimmed(), QByteArray("object MainElevatorBox: TElevatorScrollBox"));
    }
}

void tst_ElevatorTree::dragEditAndDrop()
{
    QTemporaryDir dir;
    copyFixture(dir);
    TElevatorTree tree;
    QVERIFY(tree.LoadCampusXml(dir.path()));
    tree.show();
    tree.expandAll();
    // The window must be active, not just exposed, so that the key clicks below reach the tree.
    QVERIFY(QTest::qWaitForWindowActive(&tree));
    TElevatorTreeModel* model = tree.Model();

    // Every node drags; only custom views edit.
    for (TTreeNodeData* node : model->AllNodes()) {
        // The flags come from the model for each node's index. Drag is allowed everywhere, and
        // editing is allowed only on the nkCustomView kind.
        const Qt::ItemFlags flags = model->flags(model->IndexOf(node));
        QVERIFY(flags.testFlag(Qt::ItemIsDragEnabled));
        QCOMPARE(flags.testFlag(Qt::ItemIsEditable), node->Kind == TNodeKind::nkCustomView);
    }
    TTreeNodeData* group = tree.FindGroupNode(272);

    // An edit of a view's text goes to the renaming, and the record stays
    // until the renaming changes it.
    QStringList renamed;
    // The renamer receives the node and the new text. It only logs them, so the node's record is
    // left as it was.
    tree.CustomViewRenamer = [&](TElevatorTree*, TTreeNodeData* node, const QString& name) {
        renamed << TElevatorTree::NodeText(node) + " -> " + name;
    };
    TTreeNodeData* lobby = nodeNamed(tree, "Lobby");
    tree.SetFocusedNode(lobby);
    // F2 opens the editor on the focused row, which must be a custom view.
    QTest::keyClick(&tree, Qt::Key_F2);
    // While editing, the line edit is the tree's only QLineEdit child.
    auto* editor = tree.findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    // Markup characters are passed on as plain text in the new name.
    QTest::keyClicks(editor, "Entrance <b>");
    QTest::keyClick(editor, Qt::Key_Return);
    // The edit is committed once control is back in the event loop.
    QTRY_COMPARE(renamed, QStringList{"Lobby -> Entrance <b>"});
    QCOMPARE(lobby->View->Name, QStringLiteral("Lobby"));
    tree.SetFocusedNode(group);
    // setData on a group returns false and never reaches the renamer.
    QVERIFY(!model->setData(model->IndexOf(group), "Other"));
    QCOMPARE(renamed.size(), 1);

    // Pressed and moved with the mouse, the group starts a drag from the tree
    // under the tree's type. (The offscreen platform ends every drag at once,
    // so the drop is made by hand.)
    tree.SetFocusedNode(nodeNamed(tree, "Goods Lift"));
    const QPoint from = tree.visualRect(model->IndexOf(group)).center();
    QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, from);
    // The first move makes the view ready to drag, the second starts it.
    QTest::mouseMove(tree.viewport(), from + QPoint(0, 2));
    QTest::mouseMove(tree.viewport(), from + QPoint(0, 30));
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, from + QPoint(0, 30));
    // The QDrag is a child of the tree and can still be found after the drag has ended.
    const QDrag* drag = tree.findChild<QDrag*>();
    QVERIFY(drag);
    QCOMPARE(drag->source(), &tree);
    // The mime data carries the tree's own type, which drop targets check.
    QVERIFY(drag->mimeData()->hasFormat(QString::fromLatin1(AbstractElevatorTree::DragMimeType)));
    QCOMPARE(tree.FocusedNode(), group);

    // The scroll box accepts the tree as a source. Dropped at 0,0, it builds one picture for each
    // lift of the focused group.
    TElevatorScrollBox view;
    QVERIFY(view.DragOver(&tree));
    view.DragDrop(&tree, 0, 0);
    const QList<TElevatorImage*> pictures = view.ClientWidget()->findChildren<TElevatorImage*>();
    QCOMPARE(pictures.size(), 2);
    QStringList names;
    for (const TElevatorImage* picture : pictures)
        names << picture->ControlName();
    // The names are sorted so that the comparison does not depend on the order findChildren
    // returns.
    names.sort();
    QCOMPARE(names, (QStringList{"VKT-A", "VKT-B"}));
}

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// Q_OBJECT class lives in this source file.
QTEST_MAIN(tst_ElevatorTree)
#include "tst_ElevatorTree.moc"
