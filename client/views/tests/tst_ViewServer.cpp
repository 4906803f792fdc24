// End to end: a view on the real ZarnServer with the stand-in bus kernel's demo
// campus. The project tree is built by hand from the server's campus.xml; group
// 272 goes into the view as large pictures and, in a nested view, as overview
// boxes, with single lift 512 and the generic lift 768 beside them. The
// client's link and parser feed them: the subscriptions go out, the large
// pictures follow the lifts, the boxes take the campus brief lines, a lift held
// in inspection makes its box blink with the mode in its balloon, and a lift
// that falls silent is veiled.
#include <memory>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "FixtureTree.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/core/tests/MonitorLink.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/visual/BalloonTooltipManager.h"
#include "client/visual/ButtonArtwork.h"
#include "client/visual/CabinArtwork.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TBitmap32List.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/TMiniElevatorImage.h"
#include "client/visual/TTextLayer.h"
#include "client/visual/TToolWin.h"
#include "shared/CampusXmlReader.h"
#include "tests/support/LineTap.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ServerProcess.h"

using namespace client;

namespace {

// The user interface the link asks for its hover tooltips.
class BalloonUi : public ClientUi
{
public:
    BalloonUi() { setClientUi(this); }
    ~BalloonUi() override { setClientUi(nullptr); }
    bool ShowConnectError() const override { return false; }
    void ShowConnectErrorBox(const QString&) override {}
    void CloseConnectErrorBox() override {}
    void ShowErrorBox(const QString&) override {}
    void RetranslateWindows() override {}
    void ApplyThemeColor(TColor) override {}
    AbstractTooltipManager* TooltipManager() override { return &tooltips; }

    BalloonTooltipManager tooltips;
};

int number(const CampusXmlElement& element, const char* name)
{
    return element.attribute(QString::fromLatin1(name)).toInt();
}

void readFloors(const CampusXmlElement& parent, TTreeNodeData* node)
{
    node->Floors = std::make_unique<TFloorArray>();
    int count = 0;
    for (const CampusXmlElement& child : parent.children) {
        if (child.name != QLatin1String("FLOOR"))
            continue;
        const int nr = number(child, "Nr");
        if (nr < 0 || nr >= MaxTreeFloors)
            continue;
        TFloorData& floor = (*node->Floors)[size_t(nr)];
        floor.Nr = nr;
        floor.EAZText = child.attribute(u"EAZText");
        floor.RelPos = number(child, "RelPos");
        floor.RufeProg = number(child, "RufeProg");
        floor.DoorProg = number(child, "DoorProg");
        count = qMax(count, nr + 1);
    }
    node->FloorCount = count;
}

TTreeNodeData* addLift(FixtureTree& tree, TTreeNodeData* parent, TNodeKind kind, const CampusXmlElement& element)
{
    TTreeNodeData* node =
        tree.addLift(parent, kind, number(element, "KOB"), number(element, "VKT-Nr"), number(element, "DoorCount"),
                     number(element, "GroupOffset"), element.attribute(u"FriendlyName"));
    node->Lift->IsForeign = !element.attribute(u"FOREIGNTYPE").isEmpty();
    node->Lift->ForeignType = element.attribute(u"FOREIGNTYPE");
    node->Lift->KOFloor = number(element, "KOFloor");
    readFloors(element, node);
    return node;
}

// What the project tree makes of campus.xml: the groups with their lifts, the
// single lifts; keyed by identifier.
QMap<int, TTreeNodeData*> buildTree(FixtureTree& tree, const CampusXmlResult& campus)
{
    QMap<int, TTreeNodeData*> nodes;
    TTreeNodeData* project = tree.add(nullptr, TNodeKind::nkProject);
    for (const CampusXmlElement& element : campus.root.children) {
        if (element.name == QLatin1String("GROUP")) {
            TTreeNodeData* group = tree.add(project, TNodeKind::nkGroup);
            group->Group = std::make_unique<TGroupData>();
            group->Group->KOB = number(element, "KOB");
            group->Group->Name = element.attribute(u"FriendlyName");
            readFloors(element, group);
            nodes.insert(group->Group->KOB * 256 + 16, group);
            for (const CampusXmlElement& child : element.children) {
                if (child.name == QLatin1String("GROUPLIFT")) {
                    TTreeNodeData* lift = addLift(tree, group, TNodeKind::nkGroupLift, child);
                    nodes.insert(lift->Lift->KOB * 256 + lift->Lift->VktNr, lift);
                }
            }
        } else if (element.name == QLatin1String("SINGLELIFT")) {
            TTreeNodeData* lift = addLift(tree, project, TNodeKind::nkSingleLift, element);
            nodes.insert(lift->Lift->KOB * 256 + lift->Lift->VktNr, lift);
        }
    }
    return nodes;
}

template <class Picture> QList<Picture*> picturesIn(TElevatorScrollBox& view)
{
    QList<Picture*> found;
    for (AbstractMonitorImage* image : view.monitorImages()) {
        if (auto* picture = dynamic_cast<Picture*>(image))
            found << picture;
    }
    return found;
}

template <class Picture> Picture* withId(const QList<Picture*>& pictures, int id)
{
    for (Picture* picture : pictures) {
        if (picture->LiftID() == id)
            return picture;
    }
    return nullptr;
}

} // namespace

class tst_ViewServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void viewFollowsTheCampus();

private:
    void shoot(const QString& name);

    QTemporaryDir m_appData;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<LineTap> m_tap;
    std::unique_ptr<BalloonUi> m_ui;
    std::unique_ptr<TMonitorModul> m_link;
    std::unique_ptr<TElevatorScrollBox> m_view;
};

void tst_ViewServer::initTestCase()
{
    QVERIFY(m_appData.isValid());
    qputenv("COMMON_APPDATA", m_appData.path().toLocal8Bit());
    InitStatusTexts();
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
}

void tst_ViewServer::cleanup()
{
    if (m_server && QTest::currentTestFailed())
        qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(m_server->output().right(8000));
    m_link.reset();
    m_view.reset();
    m_ui.reset();
    m_tap.reset();
    m_server.reset();
}

void tst_ViewServer::shoot(const QString& name)
{
    QVERIFY2(!Screenshots::save(m_view.get(), name).isEmpty(), qPrintable(name));
}

void tst_ViewServer::viewFollowsTheCampus()
{
    // The demo campus with lift C of the group held in inspection and lift D
    // silent for good from 40 s on (at speed 4, ten seconds of test time).
    QTemporaryDir folder;
    const QString scenario = folder.filePath(QStringLiteral("view.ini"));
    QVERIFY(
        ServerProcess::writeDemoScenario(scenario, {{"[LIFT 1 C]", "[LIFT 1 C]\r\nMODE=3"},
                                                    {"[LIFT 1 D]", "[LIFT 1 D]\r\nSILENTAFTER=160\r\nSILENTFOR=0"}}));

    m_server = std::make_unique<ServerProcess>();
    m_server->writeIni(QStringList{QStringLiteral("OPT_ALIVETIMEOUT=3")} + ServerProcess::demoScan());
    m_server->writeSimulation(4, scenario);
    QVERIFY(m_server->startListening());

    // The balloon manager must be there before the link.
    m_ui = std::make_unique<BalloonUi>();
    m_tap = std::make_unique<LineTap>();
    QVERIFY(m_tap->listen(m_server->port));
    m_link = MonitorLink::open(m_tap->port());
    QVERIFY(MonitorLink::waitReady(*m_link));
    QCOMPARE(m_link->TooltipManager(), &m_ui->tooltips);

    const QString campusFile = m_appData.filePath(QStringLiteral("campus.xml"));
    QVERIFY(MonitorLink::fetchCampusXml(*m_link, campusFile));
    const CampusXmlResult campus = CampusXmlReader::readFile(campusFile);
    QVERIFY2(campus.ok, qPrintable(campus.error));
    FixtureTree tree;
    const QMap<int, TTreeNodeData*> nodes = buildTree(tree, campus);
    QVERIFY(nodes.contains(272) && nodes.contains(512) && nodes.contains(768));
    QVERIFY(nodes[768]->Lift->IsForeign);

    // Large pictures of the group, 512 and 768; the group again as boxes, with
    // 512, in a nested view.
    std::unique_ptr<TCabinBitmapList> oneDoor(CabinArtwork::oneDoor(nullptr));
    std::unique_ptr<TCabinBitmapList> twoDoors(CabinArtwork::twoDoors(nullptr));
    std::unique_ptr<TBitmap32List> buttons(ButtonArtwork::make(nullptr));
    m_view = std::make_unique<TElevatorScrollBox>();
    m_view->SetBmlCabin1Door(oneDoor.get());
    m_view->SetBmlCabin2Door(twoDoors.get());
    m_view->SetBmlButton(buttons.get());
    m_view->SetNameLabelText(QStringLiteral("Demo campus"));
    m_view->SetShowMode(TShowMode::smSameHeightEG);
    m_view->resize(1100, 560);
    m_view->SetUpdating(true);
    for (const int id : {272, 512, 768})
        m_view->InsertNode(&tree, nodes[id], 0, 0);
    m_view->SetUpdating(false);
    TElevatorScrollBox* boxes = m_view->AddSubBox(840, 40);
    boxes->resize(250, 112);
    boxes->SetNameLabelText(QStringLiteral("Overview"));
    boxes->SetDDInsertMode(TDDInsertMode::ddInsertMiniEleImage);
    boxes->InsertNode(&tree, nodes[272], 4, 30);
    boxes->InsertNode(&tree, nodes[512], 4 + 4 * 42, 30);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));

    const QList<TElevatorImage*> large = picturesIn<TElevatorImage>(*m_view);
    const QList<TMiniElevatorImage*> small = picturesIn<TMiniElevatorImage>(*boxes);
    QCOMPARE(large.size(), 6);
    QCOMPARE(small.size(), 5);
    // The group's first lift stands for the group controller.
    QVERIFY(withId(large, 272) && withId(large, 257) && withId(large, 258) && withId(large, 259));
    QVERIFY(withId(small, 272) && withId(small, 259) && withId(small, 512));

    // The subscriptions: one per large picture, the group's controller twice.
    m_link->StartMonitoring(m_view.get());
    for (const QByteArray& line :
         {QByteArray("256 MON START"), QByteArray("272 MON GROUP START"), QByteArray("257 MON START"),
          QByteArray("258 MON START"), QByteArray("259 MON START"), QByteArray("512 MON START"),
          QByteArray("768 MON START")})
        QTRY_VERIFY2_WITH_TIMEOUT(m_tap->fromClient.contains(line), line.constData(), 5000);
    for (TElevatorImage* picture : large)
        QTRY_VERIFY_WITH_TIMEOUT(picture->Enabled() && !picture->GetStatusText().isEmpty(), 30000);

    // The large picture of 512 follows a call.
    TElevatorImage* single = withId(large, 512);
    const int target = single->Floor() == 6 ? 2 : 6;
    QVERIFY(m_link->PlaceCall(single, target, 0, 0));
    QTRY_VERIFY_WITH_TIMEOUT(single->Floor() == target, 120000);

    // The boxes live on the campus lines.
    QVERIFY(m_link->StartRecvBrief());
    TMiniElevatorImage* box512 = withId(small, 512);
    TMiniElevatorImage* boxC = withId(small, 258);
    QTRY_VERIFY_WITH_TIMEOUT(!box512->GetStatusText().isEmpty(), 30000);
    QCOMPARE(box512->StatusBackColor(), LiftModeTxt[0].BkColor);
    // Lift C in inspection: the mode's colours, the blink colour on strip and
    // frame after a tick, the mode in its balloon.
    QTRY_VERIFY_WITH_TIMEOUT(boxC->ModeText() == LiftModeTxt[3].Text, 30000);
    QCOMPARE(boxC->StatusBackColor(), LiftModeTxt[3].BkColor);
    QTRY_VERIFY_WITH_TIMEOUT(boxC->TxtLayerName()->Color() == LiftModeTxt[3].MiniBkColor, 5000);
    QCOMPARE(boxC->composedImage().pixel(0, boxC->height() / 2 + 10), LiftModeTxt[3].MiniBkColor.argb());
    QVERIFY(boxC->ToolWin()->Text().contains(LiftModeTxt[3].Text.toHtmlEscaped()));
    QVERIFY(boxC->ToolWin()->Balloon() && boxC->ToolWin()->Balloon()->isVisible());
    QVERIFY(!withId(large, 258)->GetStatusText().isEmpty());
    shoot(QStringLiteral("1-live"));

    // Lift D falls silent: its box and its large picture are veiled.
    TMiniElevatorImage* boxD = withId(small, 259);
    QTRY_VERIFY_WITH_TIMEOUT(!boxD->Enabled(), 90000);
    QVERIFY(boxD->VeilLayer()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!withId(large, 259)->Enabled(), 30000);
    QVERIFY(box512->Enabled());
    shoot(QStringLiteral("2-silent-lift"));
}

QTEST_MAIN(tst_ViewServer)
#include "tst_ViewServer.moc"
