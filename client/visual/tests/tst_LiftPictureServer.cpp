// End to end: the large lift picture on the real ZarnServer with the stand-in bus
// kernel's demo campus. Two pictures in a plain window, single lift 512 with one
// door and lift A of group 272 (256) with two, take their floors from the
// server's campus.xml and follow the simulated lifts through the client's link
// and parser: a car call moves the cabin and opens its doors in animation, a
// lift that falls silent is veiled until it is heard again, and a lost server
// veils every picture until the link is back and each is heard again. A third picture,
// the group controller 272 drawn as lift A, takes landing calls: clicks on call
// buttons place calls, and the buttons and strips follow the server's lines.
#include <algorithm>
#include <functional>
#include <memory>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include "TestPictures.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/core/tests/MonitorLink.h"
#include "client/visual/ButtonArtwork.h"
#include "client/visual/CabinArtwork.h"
#include "client/visual/LayeredImage.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TBitmap32List.h"
#include "client/visual/TButtonLayer.h"
#include "client/visual/TButtonOpt.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TFloorTextOpt.h"
#include "client/visual/TTextLayer.h"
#include "shared/CampusXmlReader.h"
#include "tests/support/LineTap.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ServerProcess.h"

using namespace client;

namespace {

// What campus.xml tells about one lift.
struct LiftFloors
{
    QStringList positions;
    QStringList names;
    QList<int> callProgs;
    QList<int> doorProgs;
    int ground = 0;
    int doorCount = 1;
    int groupOffset = 0;
    int groupOffsetPos = 0;
    QString name;
};

const CampusXmlElement* findLift(const CampusXmlResult& campus, const QString& kind, int kob, int vkt)
{
    for (const CampusXmlElement* element : campus.elements()) {
        if (element->name == kind && element->attribute(u"KOB").toInt() == kob &&
            element->attribute(u"VKT-Nr").toInt() == vkt)
            return element;
    }
    return nullptr;
}

const CampusXmlElement* findGroup(const CampusXmlResult& campus, int kob)
{
    for (const CampusXmlElement* element : campus.elements()) {
        if (element->name == QLatin1String("GROUP") && element->attribute(u"KOB").toInt() == kob)
            return element;
    }
    return nullptr;
}

QList<const CampusXmlElement*> floorsOf(const CampusXmlElement& parent)
{
    QList<const CampusXmlElement*> floors;
    for (const CampusXmlElement& child : parent.children) {
        if (child.name == QLatin1String("FLOOR"))
            floors << &child;
    }
    std::sort(floors.begin(), floors.end(), [](const CampusXmlElement* a, const CampusXmlElement* b) {
        return a->attribute(u"Nr").toInt() < b->attribute(u"Nr").toInt();
    });
    return floors;
}

// The file names no ground floor: it is the floor called "E", else the lowest.
LiftFloors liftFloors(const CampusXmlElement& lift, const CampusXmlElement* group)
{
    LiftFloors result;
    for (const CampusXmlElement* floor : floorsOf(lift)) {
        result.positions << floor->attribute(u"RelPos");
        result.names << floor->attribute(u"EAZText").trimmed();
        result.callProgs << floor->attribute(u"RufeProg").toInt();
        result.doorProgs << floor->attribute(u"DoorProg").toInt();
    }
    result.ground = qMax(0, int(result.names.indexOf(QStringLiteral("E"))));
    result.doorCount = lift.attribute(u"DoorCount", QStringLiteral("1")).toInt();
    result.name = lift.attribute(u"Anlage-Text").trimmed();
    if (result.name.isEmpty())
        result.name = lift.attribute(u"FriendlyName");
    if (group) {
        result.groupOffset = lift.attribute(u"GroupOffset").toInt();
        const QList<const CampusXmlElement*> groupFloors = floorsOf(*group);
        if (result.groupOffset >= 0 && result.groupOffset < groupFloors.size())
            result.groupOffsetPos = groupFloors[result.groupOffset]->attribute(u"RelPos").toInt();
    }
    return result;
}

// A lift picture as a view shows it, dressed from campus.xml.
class LiftPicture : public TElevatorImage
{
public:
    LiftPicture(QWidget* parent, int liftId, TLiftType type, const LiftFloors& floors, TElevatorStyle style,
                TCabinBitmapList* artwork)
        : TElevatorImage(parent)
    {
        SetLiftID(liftId);
        SetLiftType(type);
        SetStyle(style);
        // The style writes the floor names beside the shaft, into these margins;
        // "10" and "U1" need this much.
        SetSpaceLeft(30);
        SetSpaceRight(30);
        SetGrpOffs(floors.groupOffset);
        SetGrpOffsPos(floors.groupOffsetPos);
        SetRealPosFloor(floors.positions);
        SetFloorText(0, floors.names);
        SetFloorText(1, floors.names);
        SetEGFloorIndex(floors.ground);
        SetControlName(floors.name);
        SetCabinBitmaps(artwork);
    }

    int cabinTop() const { return CabinLayer()->location().top(); }

    // Call buttons as a view dresses a lift: per floor the landing calls of
    // Source (the group's floors for a group controller) and its doors, without a
    // car call where the lift itself has no door; columns laid out automatically.
    void dressButtons(const QList<int>& callProgs, const QList<int>& doorProgs, const QList<int>& ownDoorProgs,
                      TBitmap32List* artwork)
    {
        QStringList config;
        bool doorA = false;
        bool doorB = false;
        QSet<int> kinds;
        for (qsizetype i = 0; i < callProgs.size(); ++i) {
            int low = doorProgs.value(i);
            if (ownDoorProgs.value(i) == 0)
                low |= 0x10;
            config << QStringLiteral("$%1").arg((callProgs[i] << 16) | low, 5, 16, QLatin1Char('0')).toUpper();
            doorA = doorA || (low & 1);
            doorB = doorB || (low & 2);
            kinds << callProgs[i];
        }
        SetButtonConfig(config);
        TButtonOpt* options = ButtonOpt();
        // Down-only landing calls stand in the down column.
        const bool up = kinds.contains(2) || kinds.contains(3) || kinds.contains(4);
        const bool down = kinds.contains(1) || kinds.contains(4);
        options->SetAutoIDRA(doorA);
        options->SetAutoADRA1(doorA && up);
        options->SetAutoADRA2(doorA && down);
        options->SetAutoIDRB(doorB);
        options->SetAutoADRB1(doorB && up);
        options->SetAutoADRB2(doorB && down);
        options->SetTextDoorA(QStringLiteral("A"));
        options->SetTextDoorB(QStringLiteral("B"));
        SetButtonBitmaps(artwork);
        options->SetAutoSize(true);
    }

    QPoint buttonCentre(int floor, int door, TButtonType kind) const
    {
        const TButtonLayer* button = ButtonLayer(floor, door, kind);
        return button ? button->location().center() : QPoint(-1, -1);
    }
    bool buttonLit(int floor, int door, TButtonType kind) const
    {
        const TButtonLayer* button = ButtonLayer(floor, door, kind);
        return button && button->Active();
    }
};

// PlaceCall's call kinds: car call, landing up, landing down.
int callKind(TButtonType type)
{
    switch (type) {
    case TButtonType::btIDR:
        return 0;
    case TButtonType::btADRUp:
        return 1;
    case TButtonType::btADRDn:
        return 2;
    case TButtonType::btAdrUpDown:
        return 3;
    }
    return -1;
}

} // namespace

class tst_LiftPictureServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void carCallMovesTheCabinAndOpensTheDoors();
    void silentLiftIsVeiledUntilHeardAgain();
    void lostServerVeilsEveryPictureUntilHeardAgain();
    void callButtonsPlaceCallsAndFollowTheLines();

private:
    // Starts the server on the demo campus (or the given scenario) at that
    // simulation speed, connects the link and builds the window from campus.xml.
    void startScene(double speed, const QString& scenario = {});
    void shoot(const QString& name);

    QTemporaryDir m_appData;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<LineTap> m_tap;
    std::unique_ptr<TMonitorModul> m_link;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<TCabinBitmapList> m_oneDoor;
    std::unique_ptr<TCabinBitmapList> m_twoDoors;
    std::unique_ptr<TBitmap32List> m_buttons;
    LiftPicture* m_single = nullptr;
    LiftPicture* m_group = nullptr;
    LiftPicture* m_controller = nullptr;
    TestContainer m_view;
    LiftFloors m_singleFloors;
    LiftFloors m_groupFloors;
    LiftFloors m_groupRecord;
};

void tst_LiftPictureServer::initTestCase()
{
    QVERIFY(m_appData.isValid());
    qputenv("COMMON_APPDATA", m_appData.path().toLocal8Bit());
    InitStatusTexts();
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
}

void tst_LiftPictureServer::cleanup()
{
    if (m_server && QTest::currentTestFailed())
        qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(m_server->output().right(8000));
    // The link goes first: it holds the pictures of the view.
    m_link.reset();
    m_window.reset();
    m_single = m_group = m_controller = nullptr;
    m_view.pictures.clear();
    m_oneDoor.reset();
    m_twoDoors.reset();
    m_buttons.reset();
    m_tap.reset();
    m_server.reset();
}

void tst_LiftPictureServer::startScene(double speed, const QString& scenario)
{
    m_server = std::make_unique<ServerProcess>();
    // A short alive time-out, and a scan of the few nodes the demo campus has.
    m_server->writeIni(QStringList{QStringLiteral("OPT_ALIVETIMEOUT=3")} + ServerProcess::demoScan());
    m_server->writeSimulation(speed, scenario);
    QVERIFY(m_server->startListening());

    // The link talks through a tap that keeps the lines of both sides.
    m_tap = std::make_unique<LineTap>();
    QVERIFY(m_tap->listen(m_server->port));
    m_link = MonitorLink::open(m_tap->port());
    QVERIFY(MonitorLink::waitReady(*m_link));

    const QString campusFile = m_appData.filePath(QStringLiteral("campus.xml"));
    QFile::remove(campusFile);
    QVERIFY(MonitorLink::fetchCampusXml(*m_link, campusFile));
    const CampusXmlResult campus = CampusXmlReader::readFile(campusFile);
    QVERIFY2(campus.ok, qPrintable(campus.error));
    const CampusXmlElement* single = findLift(campus, QStringLiteral("SINGLELIFT"), 2, 0);
    const CampusXmlElement* group = findGroup(campus, 1);
    const CampusXmlElement* groupLift = findLift(campus, QStringLiteral("GROUPLIFT"), 1, 0);
    QVERIFY(single && group && groupLift);
    m_singleFloors = liftFloors(*single, nullptr);
    m_groupFloors = liftFloors(*groupLift, group);
    m_groupRecord = liftFloors(*group, nullptr);
    // What the demo campus holds: eight floors "E".."7" 3300 mm apart, one door;
    // twelve floors from "U1" with the ground floor second, two doors.
    QCOMPARE(m_singleFloors.names, (QStringList{"E", "1", "2", "3", "4", "5", "6", "7"}));
    QCOMPARE(m_singleFloors.positions.value(5), QStringLiteral("16500"));
    QCOMPARE(m_singleFloors.doorCount, 1);
    QCOMPARE(m_groupFloors.names.size(), 12);
    QCOMPARE(m_groupFloors.ground, 1);
    QCOMPARE(m_groupFloors.doorCount, 2);

    m_oneDoor.reset(CabinArtwork::oneDoor(nullptr));
    m_twoDoors.reset(CabinArtwork::twoDoors(nullptr));
    const auto artwork = [this](const LiftFloors& floors) {
        return floors.doorCount == 2 ? m_twoDoors.get() : m_oneDoor.get();
    };
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(QStringLiteral("Lift pictures"));
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);
    m_single = new LiftPicture(m_window.get(), 512, TLiftType::ltSingleLift, m_singleFloors, TElevatorStyle::stSingle,
                               artwork(m_singleFloors));
    m_group = new LiftPicture(m_window.get(), 256, TLiftType::ltGroupLift, m_groupFloors, TElevatorStyle::stGroupFirst,
                              artwork(m_groupFloors));
    // The group controller, drawn as lift A with the group's landing calls.
    m_controller = new LiftPicture(m_window.get(), 272, TLiftType::ltGroupController, m_groupFloors,
                                   TElevatorStyle::stGroupFirst, artwork(m_groupFloors));
    m_buttons.reset(ButtonArtwork::make(nullptr));
    m_single->dressButtons(m_singleFloors.callProgs, m_singleFloors.doorProgs, m_singleFloors.doorProgs,
                           m_buttons.get());
    m_controller->dressButtons(m_groupRecord.callProgs, m_groupRecord.doorProgs, m_groupFloors.doorProgs,
                               m_buttons.get());
    const int gap = 10;
    int x = gap;
    int bottom = 0;
    for (LiftPicture* picture : {m_single, m_group, m_controller}) {
        picture->move(x, gap);
        x = picture->geometry().right() + 1 + gap;
        bottom = qMax(bottom, picture->geometry().bottom());
    }
    m_window->resize(x, bottom + 1 + gap);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    m_view.pictures = {m_single, m_group, m_controller};
    m_link->StartMonitoring(&m_view);
    QTRY_VERIFY_WITH_TIMEOUT(m_single->Enabled() && m_group->Enabled() && m_controller->Enabled(), 30000);
}

void tst_LiftPictureServer::shoot(const QString& name)
{
    const QString prefix = QString::fromLatin1(QTest::currentTestFunction());
    QVERIFY2(!Screenshots::save(m_window.get(), prefix + QLatin1Char('-') + name).isEmpty(), qPrintable(name));
}

void tst_LiftPictureServer::carCallMovesTheCabinAndOpensTheDoors()
{
    // Slow enough that the doors stay open longer than the picture's opening
    // frames take, so the animation runs through before the door closes.
    startScene(2);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_single->CabinBitmaps() == m_oneDoor.get());
    QVERIFY(m_group->CabinBitmaps() == m_twoDoors.get());
    QCOMPARE(m_group->CabinBitmaps()->DoorCount(), 2);

    const int target = 5;
    const int targetPos = m_singleFloors.positions[target].toInt();
    // The lift has told its floor and state.
    QTRY_VERIFY_WITH_TIMEOUT(!m_single->EAZText().isEmpty() && !m_single->GetStatusText().isEmpty(), 30000);
    const int startPos = m_single->RealPos();
    QVERIFY2(qAbs(targetPos - startPos) > 3300, qPrintable(QString::number(startPos)));
    const int startTop = m_single->cabinTop();
    shoot(QStringLiteral("1-start"));

    // Every position the cabin stood at, with where its layer was drawn.
    QList<QPair<int, int>> stands{{startPos, startTop}};
    bool halfway = false;
    QObject::connect(m_single, &TMonitorImage::stateChanged, m_single, [&] {
        const int pos = m_single->RealPos();
        if (stands.last().first == pos)
            return;
        stands.append({pos, m_single->cabinTop()});
        if (!halfway && qAbs(pos - startPos) * 2 >= qAbs(targetPos - startPos) && pos != targetPos) {
            halfway = true;
            shoot(QStringLiteral("2-halfway"));
        }
    });

    QVERIFY(m_link->PlaceCall(m_single, target, 0, 0));
    QVERIFY(m_link->PlaceCall(m_group, target, 0, 0));

    // Door A of the single lift: its timer runs while the frames advance, the
    // animation ends open, and the door closes again.
    QSet<int> frames;
    const auto doorOpen = [&] {
        if (m_single->DoorTimerActive(0))
            frames << m_single->DoorFrame(0);
        return m_single->Floor() == target && m_single->CabinState().testFlag(TCabinState::csOpenDoorA) &&
               !m_single->DoorTimerActive(0);
    };
    QVERIFY(QTest::qWaitFor(doorOpen, 120000));
    shoot(QStringLiteral("3-arrival"));
    QVERIFY(halfway);
    QCOMPARE(m_single->RealPos(), targetPos);
    QVERIFY2(frames.size() >= 3, qPrintable(QString::number(frames.size())));
    for (int frame : frames)
        QVERIFY2(frame == 0 || (frame >= 21 && frame <= 33), qPrintable(QString::number(frame)));

    // Higher up the shaft, higher on the screen.
    QVERIFY(stands.size() >= 3);
    QCOMPARE(stands.last().first, targetPos);
    std::sort(stands.begin(), stands.end());
    for (qsizetype i = 1; i < stands.size(); ++i)
        QVERIFY2(stands[i].second <= stands[i - 1].second, qPrintable(QStringLiteral("%1 mm at %2, %3 mm at %4")
                                                                          .arg(stands[i - 1].first)
                                                                          .arg(stands[i - 1].second)
                                                                          .arg(stands[i].first)
                                                                          .arg(stands[i].second)));
    QCOMPARE(m_single->cabinTop() < startTop, targetPos > startPos);

    bool closingSeen = false;
    const auto doorClosed = [&] {
        closingSeen = closingSeen ||
                      (m_single->CabinState().testFlag(TCabinState::csClosingDoorA) && m_single->DoorTimerActive(0));
        const TCabinStates doorA = TCabinState::csOpenDoorA | TCabinState::csOpeningDoorA | TCabinState::csClosingDoorA;
        return closingSeen && !(m_single->CabinState() & doorA) && !m_single->DoorTimerActive(0);
    };
    QVERIFY(QTest::qWaitFor(doorClosed, 60000));
    shoot(QStringLiteral("4-closed"));

    // The group lift went to the same floor, drawn with its two-door artwork.
    QTRY_VERIFY_WITH_TIMEOUT(m_group->Floor() == target, 120000);
    shoot(QStringLiteral("5-group-arrived"));
}

void tst_LiftPictureServer::silentLiftIsVeiledUntilHeardAgain()
{
    // The demo campus with single lift 512 silent for 10 s from 90 s on: the
    // campus scan, which needs the lift, takes some 20 s before the pictures see
    // it, and a slow machine may take much longer.
    QTemporaryDir folder;
    const QString scenario = folder.filePath(QStringLiteral("silent.ini"));
    QVERIFY(
        ServerProcess::writeDemoScenario(scenario, {{"[LIFT 2 A]", "[LIFT 2 A]\r\nSILENTAFTER=900\r\nSILENTFOR=100"}}));

    startScene(10, scenario);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!m_single->VeilLayer()->isVisible());
    shoot(QStringLiteral("1-alive"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_single->Enabled(), 120000);
    QVERIFY(m_single->VeilLayer()->isVisible());
    QVERIFY(m_group->Enabled());
    QVERIFY(!m_group->VeilLayer()->isVisible());
    shoot(QStringLiteral("2-veiled"));
    QTRY_VERIFY_WITH_TIMEOUT(m_single->Enabled(), 60000);
    QVERIFY(!m_single->VeilLayer()->isVisible());
    shoot(QStringLiteral("3-heard-again"));
}

void tst_LiftPictureServer::lostServerVeilsEveryPictureUntilHeardAgain()
{
    startScene(2);
    if (QTest::currentTestFailed())
        return;
    // Straight to the server this time: the tap cannot follow a server that
    // goes and comes back. The new link monitors whenever it becomes ready, as
    // the main window has it.
    m_link = MonitorLink::open(m_server->port);
    m_link->OnStateChange = [this](TMonitorModul* sender, TMonitorStates, TMonitorStates newState) {
        if (newState.testFlag(TMonitorState::msReady))
            sender->StartMonitoring(&m_view);
    };
    const QList<LiftPicture*> pictures{m_single, m_group, m_controller};
    const auto all = [&pictures](const std::function<bool(LiftPicture*)>& test) {
        return std::all_of(pictures.begin(), pictures.end(), test);
    };
    QTRY_VERIFY_WITH_TIMEOUT(all([](LiftPicture* p) { return p->Enabled() && !p->VeilLayer()->isVisible(); }), 30000);
    shoot(QStringLiteral("1-alive"));

    m_server->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!m_link->State().testFlag(TMonitorState::msConnected), 10000);
    // Once the lines the server sent before it went are worked.
    QTRY_VERIFY(all([](LiftPicture* p) { return !p->Enabled() && p->VeilLayer()->isVisible(); }));
    shoot(QStringLiteral("2-server-lost"));

    QVERIFY(m_server->startListening());
    QTRY_VERIFY_WITH_TIMEOUT(m_link->State().testFlag(TMonitorState::msReady), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(all([](LiftPicture* p) { return p->Enabled() && !p->VeilLayer()->isVisible(); }), 60000);
    shoot(QStringLiteral("3-heard-again"));
}

void tst_LiftPictureServer::callButtonsPlaceCallsAndFollowTheLines()
{
    startScene(4);
    if (QTest::currentTestFailed())
        return;
    // What the demo campus gives: one landing call button (down) and door A
    // everywhere; the group's lowest and highest floors also have door B.
    QCOMPARE(m_single->ButtonConfig().value(3), QStringLiteral("$10001"));
    QCOMPARE(m_controller->ButtonConfig().value(0), QStringLiteral("$10003"));
    QVERIFY(m_single->ButtonLayer(5, 0, TButtonType::btIDR));
    QVERIFY(m_controller->ButtonLayer(6, 0, TButtonType::btADRDn));
    QVERIFY(m_controller->ButtonLayer(11, 1, TButtonType::btIDR));

    // Clicks place calls through the link, as the main window does.
    const auto placeCall = [this](TElevatorImage* sender, Qt::MouseButton, int floor, int door, TButtonType kind, bool&,
                                  bool&, bool&) { QVERIFY(m_link->PlaceCall(sender, floor, door, callKind(kind))); };
    m_single->OnButtonPress = placeCall;
    m_controller->OnButtonPress = placeCall;

    // The safety circuit and the mode have been told.
    const auto sikShown = [](const LiftPicture* picture) {
        const QString text = picture->TxtLayerSHK()->Text();
        return text.size() == 5 &&
               std::all_of(text.begin(), text.end(), [](QChar c) { return c == QChar(0xEE) || c == QChar(0xE5); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(sikShown(m_single) && sikShown(m_controller), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(m_single->TxtLayerStatus()->Text() != QStringLiteral("------"), 30000);
    QCOMPARE(m_single->TxtLayerStatus()->Text(), m_single->GetStatusText());
    const auto serverSaid = [this](const char* word) {
        return std::any_of(m_tap->fromServer.begin(), m_tap->fromServer.end(),
                           [word](const QByteArray& line) { return line.contains(word); });
    };
    QVERIFY(serverSaid(" SHK ") && serverSaid(" SYSSTAT "));
    QTRY_VERIFY_WITH_TIMEOUT(!m_single->TxtLayerEAZ()->Text().isEmpty(), 30000);

    // A car call of the single lift: out as the call line, lit from the server's
    // answer, the indicator moving with its direction glyph, out on arrival.
    const int target = m_single->Floor() == 5 ? 2 : 5;
    QSet<QString> indicatorTexts;
    QObject::connect(m_single, &TMonitorImage::stateChanged, m_single,
                     [&] { indicatorTexts << m_single->TxtLayerEAZ()->Text(); });
    QTest::mouseClick(m_single, Qt::LeftButton, {}, m_single->buttonCentre(target, 0, TButtonType::btIDR));
    const QByteArray callLine = "512 CALLI " + QByteArray::number(target) + " A";
    QTRY_VERIFY_WITH_TIMEOUT(m_tap->fromClient.contains(callLine), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(m_single->buttonLit(target, 0, TButtonType::btIDR), 10000);
    shoot(QStringLiteral("1-car-call-lit"));
    QTRY_VERIFY_WITH_TIMEOUT(m_single->Floor() == target, 120000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_single->buttonLit(target, 0, TButtonType::btIDR), 60000);
    QVERIFY(m_single->TxtLayerEAZ()->Text().endsWith(m_singleFloors.names[target]));
    const QChar glyph = target > 2 ? QChar(0xE1) : QChar(0xE0);
    QVERIFY2(std::any_of(indicatorTexts.begin(), indicatorTexts.end(),
                         [glyph](const QString& text) { return text.startsWith(glyph); }),
             qPrintable(QStringList(indicatorTexts.begin(), indicatorTexts.end()).join(QLatin1Char('|'))));
    shoot(QStringLiteral("2-arrived"));

    // A landing call on the group controller goes to the group and lights from
    // the group's line.
    const int landing = m_controller->Floor() == 8 ? 9 : 8;
    QTest::mouseClick(m_controller, Qt::LeftButton, {}, m_controller->buttonCentre(landing, 0, TButtonType::btADRDn));
    const QByteArray landingLine = "272 CALLA " + QByteArray::number(landing) + " A DOWN";
    QTRY_VERIFY_WITH_TIMEOUT(m_tap->fromClient.contains(landingLine), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->buttonLit(landing, 0, TButtonType::btADRDn), 10000);
    shoot(QStringLiteral("3-landing-call-lit"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->buttonLit(landing, 0, TButtonType::btADRDn), 120000);
}

QTEST_MAIN(tst_LiftPictureServer)
#include "tst_LiftPictureServer.moc"
