// The lift details window on a real project tree and a real link with its
// parser: the words of the server's lines as the window shows them, the
// commands it sends and the subscription it holds while shown, the debug
// terminal, and pictures of both pages for a person to look at.
#include <memory>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include "client/core/MonitorWindows.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/connection/TMonitorParser.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"
#include "client/forms/service/DiagnoseDetailsPage.h"
#include "client/forms/service/DiagnoseTerminalPage.h"
#include "client/forms/service/TfrmDiagnose.h"
#include "client/views/TElevatorTree.h"
#include "client/visual/SkyvaneFonts.h"
#include "tests/support/LineServer.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

// Group 272 (KOB 1) with lifts 256, 257 (two doors) and 258; single lift 512
// behind a foreign controller.
const QByteArray CampusXml = R"(<?xml version="1.0" standalone="yes" encoding="ISO-8859-1"?>
<CAMPUS created="01.03.2024 10:00:00">
  <GROUP NeuronId="0100A3C4D501" KOB="1" GroupMembers="3" KOFloor="0" Anlage-Text="Tower" Auftrag-Text="ORD-1" FriendlyName="Tower Group">
    <FLOOR Nr="0" EAZText=" E" RelPos="0" RufeProg="1" DoorProg="1" />
    <FLOOR Nr="1" EAZText=" 1" RelPos="3000" RufeProg="1" DoorProg="1" />
    <FLOOR Nr="2" EAZText=" 2" RelPos="6000" RufeProg="1" DoorProg="1" />
    <GROUPLIFT NeuronId="0100A3C4D510" KOB="1" VKT-Nr="0" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="Tower A" Auftrag-Text="ORD-1-A" FriendlyName="Tower A">
      <FLOOR Nr="0" EAZText=" E" RelPos="0" RufeProg="0" DoorProg="1" />
    </GROUPLIFT>
    <GROUPLIFT NeuronId="0100A3C4D511" KOB="1" VKT-Nr="1" DoorCount="2" KOFloor="0" GroupOffset="0" Anlage-Text="Tower B" Auftrag-Text="ORD-1-B" FriendlyName="Tower B">
      <FLOOR Nr="0" EAZText=" E" RelPos="0" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="1" EAZText=" 1" RelPos="3000" RufeProg="0" DoorProg="3" />
      <FLOOR Nr="2" EAZText=" 2" RelPos="6000" RufeProg="0" DoorProg="3" />
    </GROUPLIFT>
    <GROUPLIFT NeuronId="0100A3C4D512" KOB="1" VKT-Nr="2" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="Tower C" Auftrag-Text="ORD-1-C" FriendlyName="Tower C">
      <FLOOR Nr="0" EAZText=" E" RelPos="0" RufeProg="0" DoorProg="1" />
    </GROUPLIFT>
  </GROUP>
  <SINGLELIFT NeuronId="0200A3C4D520" KOB="2" VKT-Nr="0" DoorCount="1" KOFloor="0" FOREIGNTYPE="KST" Anlage-Text="Goods" Auftrag-Text="ORD-2" FriendlyName="Goods Lift">
    <FLOOR Nr="0" EAZText=" E" RelPos="0" RufeProg="1" DoorProg="1" />
  </SINGLELIFT>
</CAMPUS>
)";

// Turns text into the upper-case hex form that DEBUGMSG lines carry, so "ok" becomes "6F6B"; the
// rows build their server lines with it instead of writing hex by hand.
QByteArray hex(const QByteArray& text)
{
    return text.toHex().toUpper();
}

} // namespace

// Runs every test function against one campus tree loaded once, while init and cleanup give each
// function its own server, link and window. Nothing said to the server, and no subscription,
// carries over from one function to the next.
class tst_TfrmDiagnose : public QObject
{
    Q_OBJECT

private slots:
    // Writes the campus file and loads it into the shared tree once for the whole run.
    void initTestCase();
    // Starts a fresh server, link and window for each test function and waits until the link is
    // ready.
    void init();
    // Tears down in reverse order of init and takes the right away again.
    void cleanup();

    void linesOfTheShownLift_data();
    void linesOfTheShownLift();
    void commands_data();
    void commands();
    void subscriptionFollowsTheWindow();
    void debugMemo_data();
    void debugMemo();
    void memoStartsAfreshBeyondItsSize();
    void keysOnTheDirectControlPage();
    void directControlStartsEmptyForAnotherLift_data();
    void directControlStartsEmptyForAnotherLift();
    void greyWhileTheLinkIsDown();
    void screenshots();

private:
    // What the window shows under a name: a label's text, a check list's checked
    // items, "<label>.bg"/".fg" colours, the visible "sections" and special-mode
    // "buttons", the checked "rgTrafficProg" item and the "caption".
    QString shown(const QString& key) const;
    // Waits until everything sent so far arrived, then returns it.
    QByteArrayList sent();
    // Feeds each line straight into the link as if the server had sent it, converted to Latin-1.
    // No network round trip takes place, so the window has reacted by the time this returns.
    void process(const QStringList& lines);

    // The temporary folder that holds campus.xml for as long as the test object lives.
    QTemporaryDir m_folder;
    // Built once in initTestCase; every test's window is given this same tree.
    std::unique_ptr<TElevatorTree> m_tree;
    std::unique_ptr<LineServer> m_server;
    std::unique_ptr<TMonitorModul> m_link;
    // Declared after the link, and cleanup resets it before the link, because the window's source
    // callback reads m_link.
    std::unique_ptr<TfrmDiagnose> m_window;
};

void tst_TfrmDiagnose::initTestCase()
{
    // Counters are grouped as the locale groups them; the rows read them in C.
    QLocale::setDefault(QLocale::c());
    // Runs before any window exists, so the texts the window reads are ready when the first row is
    // shown.
    InitStatusTexts();
    // Font installation must come back with an empty list, or the run stops here.
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
    QFile campus(m_folder.filePath("campus.xml"));
    QVERIFY(campus.open(QIODevice::WriteOnly));
    campus.write(CampusXml);
    campus.close();
    m_tree = std::make_unique<TElevatorTree>();
    // The loader takes the folder with a trailing slash rather than the file's path.
    QVERIFY(m_tree->LoadCampusXml(m_folder.path() + QLatin1Char('/')));
    // Guards against an XML that parsed into no lifts; without it, every later row would fail for
    // an unrelated reason.
    QVERIFY(m_tree->FindLiftNode(257));
}

void tst_TfrmDiagnose::init()
{
    // Each test starts with the keypad right. Rows that need it gone take it away after the window
    // is set up.
    Rights = quint32(UserRight::KeypadDetails);
    m_server = std::make_unique<LineServer>();
    QVERIFY(m_server->listen());
    m_link = std::make_unique<TMonitorModul>("localhost", m_server->portText(), 0, 3000, TMonitorStateEvent(), 0);
    // The parser is created on the link and no pointer to it is kept here. The window's fields
    // depend on the lines being parsed once the link receives them.
    new TMonitorParser(m_link.get());
    // Both conditions are needed: a ready link alone does not prove the server has accepted the
    // client. Without that, sent() could wait for a marker that never reaches the server's buffer.
    QTRY_VERIFY(m_link->State().testFlag(TMonitorState::msReady) && m_server->hasClient());
    m_window = std::make_unique<TfrmDiagnose>();
    m_window->SetTree(m_tree.get());
    // A callback rather than the pointer itself, so the window reads m_link each time it needs the
    // link.
    m_window->SetMonitorSource([this] { return m_link.get(); });
    MonitorWindows windows;
    windows.frmDiagnose = m_window.get();
    // Registers the window in the shared window set, so code outside the test, such as
    // ApplyRights, can reach it.
    setMonitorWindows(windows);
}

void tst_TfrmDiagnose::cleanup()
{
    // The shared set is emptied first, so nothing global still points at the window once it is
    // destroyed.
    setMonitorWindows({});
    // The window goes before the link because it may still stop its subscription through the link
    // while it closes.
    m_window.reset();
    m_link.reset();
    m_server.reset();
    Rights = 0;
}

QByteArrayList tst_TfrmDiagnose::sent()
{
    // Sends a marker line down the same connection. Lines arrive in order, so once the marker is
    // the last line, everything sent before it has arrived too.
    m_link->GetModemLog();
    // On timeout it returns a single readable line, so the comparison fails and shows why instead
    // of hanging.
    if (!QTest::qWaitFor(
            [this] { return !m_server->lines.isEmpty() && m_server->lines.last() == "CAMPUS GETMODEMLOG"; }))
        return {"<marker not received>"};
    QByteArrayList lines = m_server->lines;
    // The marker is dropped and the buffer emptied, so the next call sees only the lines sent
    // after this one.
    lines.removeLast();
    m_server->lines.clear();
    return lines;
}

void tst_TfrmDiagnose::process(const QStringList& lines)
{
    for (const QString& line : lines)
        m_link->ProcessLine(line.toLatin1());
}

QString tst_TfrmDiagnose::shown(const QString& key) const
{
    // All keys except the caption read from the details page, whether it is visible or not.
    DiagnoseDetailsPage* page = m_window->Panel1();
    if (key == QLatin1String("caption"))
        return m_window->windowTitle();
    if (key == QLatin1String("sections") || key == QLatin1String("buttons")) {
        QStringList names;
        if (key == QLatin1String("sections")) {
            // Only direct children are counted, and isVisibleTo is used. A hidden window still
            // reports the sections it would show, in the order the page holds them.
            for (QGroupBox* box : page->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
                if (box->isVisibleTo(page))
                    names << box->objectName();
            }
        } else {
            for (QPushButton* button : page->findChildren<QPushButton*>()) {
                // The refresh button is always present, so it is left out. That way an empty
                // "buttons=" means no special-mode button is offered.
                if (button->objectName() != QLatin1String("btnRefresh") && button->isVisibleTo(page))
                    names << button->objectName();
            }
        }
        return names.join(QLatin1Char(','));
    }
    if (key == QLatin1String("rgTrafficProg")) {
        // Looks up the group's buttons by id 0 to 2 and returns the first checked one, or "none"
        // when no id is checked.
        for (int i = 0; i < 3; ++i) {
            if (page->TrafficProgGroup()->button(i)->isChecked())
                return QString::number(i);
        }
        return QStringLiteral("none");
    }
    if (key.endsWith(QLatin1String(".bg")) || key.endsWith(QLatin1String(".fg"))) {
        // Drops the three-character suffix to find the label; "lbSpecialModeText.bg" looks up
        // "lbSpecialModeText".
        auto* label = page->findChild<QLabel*>(key.chopped(3));
        if (!label)
            return QStringLiteral("<no %1>").arg(key);
        // The background is the Window role and the text is WindowText. name() gives "#rrggbb" in
        // lower case, as the rows expect, for example "#0000ff".
        return label->palette()
            .color(key.endsWith(QLatin1String(".bg")) ? QPalette::Window : QPalette::WindowText)
            .name();
    }
    if (auto* label = page->findChild<QLabel*>(key))
        return label->text();
    // A list is reported as its checked items in row order, joined by commas, for example "Car
    // Light,Parking"; nothing checked gives an empty string.
    if (auto* list = page->findChild<QListWidget*>(key)) {
        QStringList checked;
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->checkState() == Qt::Checked)
                checked << list->item(row)->text();
        }
        return checked.join(QLatin1Char(','));
    }
    // An unknown key yields "<no key>", so a failing row names the object it could not find.
    return QStringLiteral("<no %1>").arg(key);
}

void tst_TfrmDiagnose::linesOfTheShownLift_data()
{
    QTest::addColumn<int>("lift");
    QTest::addColumn<QStringList>("lines");
    // "key=value", read by shown(); "sent=" lists what went to the server.
    QTest::addColumn<QStringList>("expected");

    // Counters
    QTest::newRow("motor hours and grouped counts")
        << 257 << QStringList{"257 MON COUNTER 7325 1234567 0 5"}
        << QStringList{"lbCountBSValue=02:02", "lbCountFZValue=1,234,567", "lbCountTAValue=0", "lbCountTBValue=5"};
    // Values at and above 2^31 still show, so the counters are read as unsigned 32-bit numbers.
    // The running time is seconds shown as hours:minutes: 2147483648 s is 596523 h with 848 s
    // left, which is 14 min. Likewise 7325 s in the row above is 2 h and 125 s, which shows as
    // "02:02".
    QTest::newRow("counters from 2^31 on") << 257 << QStringList{"257 MON COUNTER 2147483648 4294967295 2147483648 1"}
                                           << QStringList{"lbCountBSValue=596523:14", "lbCountFZValue=4,294,967,295",
                                                          "lbCountTAValue=2,147,483,648", "lbCountTBValue=1"};
    // Reading stops at the first word that is no number. The counters after it keep their starting
    // "?", while the ones before it are already set.
    QTest::newRow("a counter that is no number stops there")
        << 257 << QStringList{"257 MON COUNTER 7325 12 x 4"}
        << QStringList{"lbCountBSValue=02:02", "lbCountFZValue=12", "lbCountTAValue=?", "lbCountTBValue=?"};

    // System state
    QTest::newRow("system state $20000: the car light only")
        << 257 << QStringList{"257 MON SYSSTAT $20000"}
        << QStringList{"clbMisc1=Car Light", "clbService=", "clbPos=", "clbDrive=", "lbSpecialModeText=Normal"};
    // Each set bit checks one item in one of the four check lists, and clearing a bit unchecks it
    // again.
    QTest::newRow("system state bits") << 257 << QStringList{"257 MON SYSSTAT $F3B00"}
                                       << QStringList{"clbService=Service due",
                                                      "clbMisc1=Car Light,Parking,Homing,Group-Member,In Group",
                                                      "clbPos=Zone Enabled",
                                                      "clbDrive=Relevelling Up,Relevelling Down"};
    // Without higher bits the value selects a row of the lift mode table. That row gives the bar
    // its text and both colours.
    QTest::newRow("system state 3: lift mode row 3")
        << 257 << QStringList{"257 MON SYSSTAT 3"}
        << QStringList{"lbSpecialModeText=Inspection", "lbSpecialModeText.bg=#0000ff", "lbSpecialModeText.fg=#ffffff"};

    // Doors
    QTest::newRow("door B not there keeps its checks")
        << 257 << QStringList{"257 MON MSG_DOOR $40003004", "257 MON MSG_DOOR $00030000"}
        << QStringList{"lbDoorAStatus=OPEN", "clbDoorA=", "lbDoorBStatus=NOT EXISTING", "clbDoorB=Motor-Close,Locked"};
    QTest::newRow("bit 31: min wait timer") << 257 << QStringList{"257 MON MSG_DOOR $80051005"}
                                            << QStringList{"clbMisc1=Min Wait Timer", "lbDoorAStatus=ERROR",
                                                           "lbDoorBStatus=ERROR", "clbDoorB=Locked", "clbDoorA="};
    // -2147483647 is 0x80000001 in 32 bits. The decimal form must set bit 31 just as the hex form
    // does.
    QTest::newRow("bit 31 as a negative decimal") << 257 << QStringList{"257 MON MSG_DOOR -2147483647"}
                                                  << QStringList{"clbMisc1=Min Wait Timer", "lbDoorBStatus=CLOSING"};
    // The second line's states 6 and 7 have no text, so the labels keep what the first line set.
    QTest::newRow("door states 6 and 7 leave the labels")
        << 257 << QStringList{"257 MON MSG_DOOR $00020001", "257 MON MSG_DOOR $00060006"}
        << QStringList{"lbDoorAStatus=OPENING", "lbDoorBStatus=CLOSING"};

    // Car
    QTest::newRow("car: level, up, drive, velocity 8")
        << 257 << QStringList{"257 MON MSG_CAR $002B0020"}
        << QStringList{"clbPos=Level", "lbDriveMotor=UP", "lbDriveStatus=DRIVE", "lbDriveVelocity=V-Level"};
    // Unlike states 6 and 7 for the doors, this velocity code empties the label rather than
    // leaving the first line's value.
    QTest::newRow("car: velocity 12 shows nothing")
        << 257 << QStringList{"257 MON MSG_CAR $00000020", "257 MON MSG_CAR $00000030"}
        << QStringList{"lbDriveVelocity=", "lbDriveMotor=OFF", "lbDriveStatus=INACTIVE"};
    QTest::newRow("car: unknown motor and drive, inspection speed")
        << 257 << QStringList{"257 MON MSG_CAR $00190024"}
        << QStringList{"lbDriveMotor=?", "lbDriveStatus=?", "lbDriveVelocity=V-Insp.", "clbPos="};
    QTest::newRow("car: approaching at V-1") << 257 << QStringList{"257 MON MSG_CAR $00C00000"}
                                             << QStringList{"clbPos=Zone,Approaching", "lbDriveVelocity=V-1"};

    // Safety circuit: checked means closed.
    QTest::newRow("safety circuit 0: all closed")
        << 257 << QStringList{"257 MON SHK 0"}
        << QStringList{"clbSHKTK=TK", "clbSHKTA=TA", "clbSHKTB=TB", "clbSHKTC=TC", "clbSHKNH=NH"};
    // 9 is 8 + 1. Its two set bits open NH and TA, the only two items left unchecked.
    QTest::newRow("safety circuit 9: NH and TA open")
        << 257 << QStringList{"257 MON SHK 0", "257 MON SHK 9"}
        << QStringList{"clbSHKTK=TK", "clbSHKTA=", "clbSHKTB=TB", "clbSHKTC=TC", "clbSHKNH="};

    // Load and position pass as they come.
    QTest::newRow("load and position") << 257 << QStringList{"257 MON LOAD 47", "257 MON POSMM 12500"}
                                       << QStringList{"lbLoadSensor=47 %", "lbPosition=12500"};

    // Words that are no numbers leave what they would have changed.
    QTest::newRow("words that are no numbers")
        << 257 << QStringList{"257 MON SYSSTAT $20000", "257 MON SHK 0",          "257 MON MSG_CAR $00200000",
                              "257 MON SYSSTAT x",      "257 MON SHK x",          "257 MON MSG_CAR x",
                              "257 MON MSG_DOOR x",     "257 MON COUNTER x 1 2 3"}
        << QStringList{"clbMisc1=Car Light", "clbSHKNH=NH",     "clbPos=Level",
                       "lbDriveMotor=OFF",   "lbDoorAStatus=?", "lbCountFZValue=?"};
    // Lines for lifts 258 and 256 are ignored while 257 is shown, so its fields keep their
    // starting values.
    QTest::newRow("lines of another lift")
        << 257 << QStringList{"258 MON COUNTER 7325 1 1 1", "258 MON LOAD 50", "256 MON SYSSTAT 3"}
        << QStringList{"lbCountBSValue=?", "lbLoadSensor=? %", "lbSpecialModeText="};

    // Special modes
    QTest::newRow("special mode 1: rescue drive off only")
        << 257 << QStringList{"CAMPUS CUSBRIEF 0001 257 1 0 0"}
        << QStringList{"buttons=btnRescueOff", "lbSpecialModeText=Rescue-Drive", "lbSpecialModeText.bg=#ffff00"};
    QTest::newRow("special mode 0: loading mode and car priority on")
        << 257 << QStringList{"CAMPUS CUSBRIEF 0001 257 0 0 0"}
        << QStringList{"buttons=btnIPrioOn,btnLoadingOn", "lbSpecialModeText="};
    QTest::newRow("special mode 6") << 257 << QStringList{"CAMPUS CUSBRIEF 0001 257 6 0 0"}
                                    << QStringList{"buttons=btnLoadingOff", "lbSpecialModeText=Loading-Mode"};
    QTest::newRow("special mode 8") << 257 << QStringList{"CAMPUS CUSBRIEF 0001 257 8 0 0"}
                                    << QStringList{"buttons=btnIPrioOff"};
    // The bar joins the lift mode with the boarding floors. It uses each floor's EAZText with the
    // padding trimmed, so floor 0's " E" shows as "[E]".
    QTest::newRow("boarding names its floors")
        << 257 << QStringList{"257 MON SYSSTAT 0", "CAMPUS CUSBRIEF 0001 257 3 0 2"}
        << QStringList{"lbSpecialModeText=Normal / Boarding [E] - [2]", "lbSpecialModeText.bg=#ffff00",
                       "lbSpecialModeText.fg=#000000", "buttons="};
    // Floor 9 is not one of this lift's floors, so only the word is shown. No SYSSTAT came first
    // here, so no lift mode is put before it.
    QTest::newRow("boarding to a floor the lift does not have")
        << 257 << QStringList{"CAMPUS CUSBRIEF 0001 257 3 0 9"} << QStringList{"lbSpecialModeText=Boarding"};
    QTest::newRow("special mode of another lift")
        << 257 << QStringList{"CAMPUS CUSBRIEF 0001 258 1 0 0"} << QStringList{"buttons=", "lbSpecialModeText="};
    QTest::newRow("special mode that is no number")
        << 257 << QStringList{"CAMPUS CUSBRIEF 0001 257 1 0 0", "CAMPUS CUSBRIEF 0001 257 x 0 0"}
        << QStringList{"buttons=btnRescueOff"};

    // What a lift and a group show
    QTest::newRow("a lift shows every lift section")
        << 257 << QStringList{}
        << QStringList{"sections=pnlService,Panel3,pnlMisc1,pnlPositioning,pnlDrive,pnlDoorA,pnlDoorB,pnlSafety,"
                       "pnlSpecialMode",
                       "lbLiftName=Tower B",
                       "lbLiftKobVkt=1 / B",
                       "lbLiftLLI=0101",
                       "lbLiftNeuronId=0100A3C4D511",
                       "lbLiftAuftrag=ORD-1-B",
                       "lbLiftAnlage=Tower B",
                       "caption=Lift-Details  [Tower B]",
                       "lbCountBSValue=?",
                       "lbLoadSensor=? %",
                       "lbSpecialModeText.bg=#ffffff"};
    // The foreign type from the XML follows the door letter. Door number 0 shows as A.
    QTest::newRow("a foreign controller") << 512 << QStringList{} << QStringList{"lbLiftKobVkt=2 / A (KST)"};
    // 272 is 0x0110. A group shows only its KOB, since it has no door number.
    QTest::newRow("a group shows only its group section")
        << 272 << QStringList{}
        << QStringList{"sections=Panel3,pnlGroup", "lbLiftName=Tower Group", "lbLiftKobVkt=1",
                       "lbLiftLLI=0110",           "lbTrafficprog=?",        "rgTrafficProg=none"};

    // Traffic program: shown, never sent back.
    QTest::newRow("traffic program 2") << 272 << QStringList{"272 MON GROUPMODE 2"}
                                       << QStringList{"lbTrafficprog=Down-Peak ", "rgTrafficProg=2", "sent="};
    // A program with no table entry shows the bare number and unchecks every button. The word for
    // 2 keeps its trailing space.
    QTest::newRow("traffic program 7: the word, nothing selected")
        << 272 << QStringList{"272 MON GROUPMODE 1", "272 MON GROUPMODE 7"}
        << QStringList{"lbTrafficprog=7", "rgTrafficProg=none", "sent="};
    QTest::newRow("traffic program that is no number")
        << 272 << QStringList{"272 MON GROUPMODE 1", "272 MON GROUPMODE x"}
        << QStringList{"lbTrafficprog=Up-Peak", "rgTrafficProg=1"};
}

void tst_TfrmDiagnose::linesOfTheShownLift()
{
    QFETCH(int, lift);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);

    // The lift is shown without showing the window, so the page is filled but the window holds no
    // subscription.
    m_window->ShowLift(lift, false);
    QCOMPARE(m_window->CurrentLLI(), lift);
    // Drops the lines that ShowLift sent, so a "sent=" entry sees only what processing the lines
    // caused.
    sent();
    process(lines);
    for (const QString& entry : expected) {
        // Only the first "=" splits, so a value may contain further "=" signs.
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        const QString key = entry.left(equals);
        const QString value = entry.mid(equals + 1);
        if (key == QLatin1String("sent"))
            QCOMPARE(sent(), value.isEmpty() ? QByteArrayList() : value.toLatin1().split('|'));
        else
            QVERIFY2(shown(key) == value, qPrintable(QStringLiteral("%1: \"%2\"").arg(key, shown(key))));
    }
}

void tst_TfrmDiagnose::commands_data()
{
    QTest::addColumn<int>("lift");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArrayList>("lines");

    // Each command names the lift, the special mode number from the CUSBRIEF rows, and a flag.
    QTest::newRow("Loading-Mode On") << 257 << true << "btnLoadingOn" << QByteArrayList{"ZARN_CUS 257 6 1 0"};
    QTest::newRow("Loading-Mode Off") << 257 << true << "btnLoadingOff" << QByteArrayList{"ZARN_CUS 257 6 0 0"};
    QTest::newRow("Car-Prio On") << 257 << true << "btnIPrioOn" << QByteArrayList{"ZARN_CUS 257 8 1 0"};
    QTest::newRow("Car-Prio Off") << 257 << true << "btnIPrioOff" << QByteArrayList{"ZARN_CUS 257 8 0 0"};
    QTest::newRow("Rescue-Drive Off") << 257 << true << "btnRescueOff" << QByteArrayList{"ZARN_CUS 257 1 1 0"};
    QTest::newRow("Up-Peak") << 272 << true << "rgTrafficProg1" << QByteArrayList{"272 GROUPMODE 1"};
    QTest::newRow("Normal") << 272 << true << "rgTrafficProg0" << QByteArrayList{"272 GROUPMODE 0"};
    // Without the right, a click sends nothing at all.
    QTest::newRow("without the right: no special mode") << 257 << false << "btnLoadingOn" << QByteArrayList{};
    QTest::newRow("without the right: no traffic program") << 272 << false << "rgTrafficProg1" << QByteArrayList{};
    // -1 means ShowLift is never called, so the window has no lift to send to.
    QTest::newRow("without a lift") << -1 << true << "btnRescueOff" << QByteArrayList{};
}

void tst_TfrmDiagnose::commands()
{
    QFETCH(int, lift);
    QFETCH(bool, right);
    QFETCH(QString, button);
    QFETCH(QByteArrayList, lines);

    if (lift != -1)
        m_window->ShowLift(lift, false);
    sent();
    // The right is taken away after the lift is shown. This means it is checked when the button is
    // clicked, not when the page is built.
    if (!right)
        Rights = 0;
    // The traffic program's radio buttons are found by name, "rgTrafficProg0" to "rgTrafficProg2",
    // just like the push buttons.
    auto* control = m_window->Panel1()->findChild<QAbstractButton*>(button);
    QVERIFY(control);
    control->click();
    QCOMPARE(sent(), lines);
}

void tst_TfrmDiagnose::subscriptionFollowsTheWindow()
{
    // Hidden, the window asks for the values only.
    m_window->ShowLift(257, false);
    QCOMPARE(sent(), QByteArrayList({"257 MON REFRESH", "CAMPUS START_RECV_BRIEF"}));
    // Shown, it holds the lift.
    m_window->ShowWindow();
    QCOMPARE(sent(), QByteArrayList({"257 MON START"}));
    QCOMPARE(m_link->SubscribedLifts(), QList<int>{257});
    // Showing the lift already held sends nothing, not even a refresh.
    m_window->ShowLift(257, false);
    QCOMPARE(sent(), QByteArrayList());
    // The refresh button asks for the values again but does not start the subscription a second
    // time.
    m_window->Panel1()->RefreshButton()->click();
    QCOMPARE(sent(), QByteArrayList({"257 MON REFRESH", "CAMPUS START_RECV_BRIEF"}));

    // Another lift, a group: the hold moves along.
    m_window->ShowLift(272, false);
    // The old subscription is stopped before the new one starts. A group uses the GROUP forms and
    // starts before it refreshes.
    QCOMPARE(sent(), QByteArrayList(
                         {"257 MON STOP", "272 MON GROUP START", "272 MON GROUP REFRESH", "CAMPUS START_RECV_BRIEF"}));
    // A tree node that is a lift behaves just like ShowLift with its LLI.
    m_window->ShowTreeNode(m_tree->FindLiftNode(258), false);
    QCOMPARE(sent(),
             QByteArrayList({"272 MON GROUP STOP", "258 MON START", "258 MON REFRESH", "CAMPUS START_RECV_BRIEF"}));
    // Nodes that are no lift and no group show nothing.
    m_window->ShowTreeNode(m_tree->ProjectNode(), true);
    QCOMPARE(m_window->CurrentLLI(), 258);
    QCOMPARE(sent(), QByteArrayList());

    // A log-in that drops the right closes the window and its hold.
    Rights = 0;
    // ApplyRights reaches the window through the shared set registered in init. It hides the
    // window and stops its subscription.
    ApplyRights();
    QVERIFY(!m_window->Visible());
    QCOMPARE(sent(), QByteArrayList({"258 MON STOP"}));
    QVERIFY(m_link->SubscribedLifts().isEmpty());
    Rights = quint32(UserRight::KeypadDetails);
    // Giving the right back does not reopen the window; only ShowWindow does.
    ApplyRights();
    QVERIFY(!m_window->Visible());
    m_window->ShowWindow();
    // Showing the window again restarts the hold on the last lift, 258, without a refresh.
    QCOMPARE(sent(), QByteArrayList({"258 MON START"}));
    m_window->HideWindow();
    QCOMPARE(sent(), QByteArrayList({"258 MON STOP"}));
}

void tst_TfrmDiagnose::debugMemo_data()
{
    QTest::addColumn<bool>("generalInfo");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("memo");

    // A line without NEWLINE replaces the memo's last line, while NEWLINE starts a new one.
    const auto line = [](const QByteArray& text) { return QString::fromLatin1("CAMPUS DEBUGMSG 257 " + hex(text)); };
    const auto newLine = [](const QByteArray& text) {
        return QString::fromLatin1("CAMPUS DEBUGMSG 257 NEWLINE " + hex(text));
    };
    QTest::newRow("the first text starts a line") << true << QStringList{line("FLR=2")} << "FLR=2";
    // "tw" is replaced by "two", so the memo holds two lines, not three.
    QTest::newRow("without NEWLINE a text replaces the last line")
        << true << QStringList{newLine("one"), newLine("tw"), line("two")} << "one\ntwo";
    // With general info off, everything up to and including the first "=>" is cut. The space after
    // it and any later "=>" are kept.
    QTest::newRow("general info off: from the first => on")
        << false << QStringList{newLine("[14.12. 10:00:00,000 LLI=0101]=> KEY => $41 ?")} << " KEY => $41 ?";
    QTest::newRow("general info off, no arrow") << false << QStringList{newLine("KEY $41 ?")} << "KEY $41 ?";
    QTest::newRow("general info on keeps all")
        << true << QStringList{newLine("[14.12. 10:00:00,000 LLI=0101]=>KEY $41 ?")}
        << "[14.12. 10:00:00,000 LLI=0101]=>KEY $41 ?";
    QTest::newRow("another lift's output")
        << true << QStringList{QString::fromLatin1("CAMPUS DEBUGMSG 258 NEWLINE " + hex("KEY $42 ?"))} << "";
    // "4G" is no hex, so that line is dropped and the memo keeps "ok".
    QTest::newRow("text that is no hex") << true << QStringList{newLine("ok"), "CAMPUS DEBUGMSG 257 NEWLINE 4G"}
                                         << "ok";
}

void tst_TfrmDiagnose::debugMemo()
{
    QFETCH(bool, generalInfo);
    QFETCH(QStringList, lines);
    QFETCH(QString, memo);

    m_window->ShowLift(257, false);
    // General info is on for a fresh window; one trigger turns it off and the menu check follows.
    QVERIFY(m_window->GeneralDebugInfo());
    if (!generalInfo)
        m_window->DiagMemo()->AddgeneralDebugInfo1()->trigger();
    QCOMPARE(m_window->GeneralDebugInfo(), generalInfo);
    QCOMPARE(m_window->DiagMemo()->AddgeneralDebugInfo1()->isChecked(), generalInfo);
    process(lines);
    QCOMPARE(m_window->DiagMemo()->toPlainText(), memo);
    // The clear action empties the memo whatever it held.
    m_window->DiagMemo()->ClearLines1()->trigger();
    QCOMPARE(m_window->DiagMemo()->toPlainText(), QString());
}

void tst_TfrmDiagnose::memoStartsAfreshBeyondItsSize()
{
    // AddDebugLine takes the part of a DEBUGMSG line after the LLI directly, so the memo is filled
    // without a lift being shown.
    DiagnoseTerminalPage* memo = m_window->DiagMemo();
    // 64 + 1007 × 63 characters and 1007 line breaks: exactly the most it keeps.
    memo->AddDebugLine(QString::fromLatin1("NEWLINE" + hex(QByteArray(64, 'a'))));
    for (int i = 0; i < 1007; ++i)
        memo->AddDebugLine(QString::fromLatin1("NEWLINE" + hex(QByteArray(63, 'b'))));
    // 64 + 1007 × 63 = 63505 characters, plus 1007 line breaks, makes 64512; the comparison
    // requires that to equal MaxCharacters.
    QCOMPARE(memo->toPlainText().size(), DiagnoseTerminalPage::MaxCharacters);
    memo->AddDebugLine(QString::fromLatin1("NEWLINE" + hex("c")));
    // At exactly the limit a new line is still appended, giving 1 + 1007 + 1 = 1009 lines; only
    // text above the limit is cut.
    QCOMPARE(memo->blockCount(), 1009);
    // Now above it: a replaced line keeps the rest, a new line starts afresh.
    memo->AddDebugLine(QString::fromLatin1(hex("cd")));
    QCOMPARE(memo->blockCount(), 1009);
    QVERIFY(memo->toPlainText().endsWith(QLatin1String("\ncd")));
    memo->AddDebugLine(QString::fromLatin1("NEWLINE" + hex("last")));
    // A new line arriving while the text is above the limit clears everything before it.
    QCOMPARE(memo->toPlainText(), QStringLiteral("last"));
}

void tst_TfrmDiagnose::keysOnTheDirectControlPage()
{
    m_window->ShowLift(257, false);
    m_window->ShowWindow();
    // Switching to direct control swaps the pages: the memo is shown and the details page is
    // hidden.
    m_window->TBXItemVktDirect()->trigger();
    DiagnoseTerminalPage* memo = m_window->DiagMemo();
    QVERIFY(memo->isVisible());
    QVERIFY(!m_window->Panel1()->isVisible());
    sent();

    // With a project a key goes to the controller and is not typed.
    QTest::keyClicks(memo, QStringLiteral("A"));
    QTest::keyClick(memo, Qt::Key_Return);
    // Each key goes out as its character code in two hex digits: "A" is 41 and Return is 0D.
    QCOMPARE(sent(), QByteArrayList({"257 DEBUGPRESS 41", "257 DEBUGPRESS 0D"}));
    QCOMPARE(memo->toPlainText(), QString());

    // Without the right nothing goes out, and still nothing is typed.
    Rights = quint32(UserRight::Calls);
    QTest::keyClicks(memo, QStringLiteral("s"));
    QCOMPARE(sent(), QByteArrayList());
    QCOMPARE(memo->toPlainText(), QString());

    // Without a project the memo is a notepad.
    Rights = quint32(UserRight::KeypadDetails);
    TElevatorTree empty;
    // An empty tree counts as no project, so the memo takes typed text.
    m_window->SetTree(&empty);
    QTest::keyClicks(memo, QStringLiteral("ab"));
    QCOMPARE(sent(), QByteArrayList());
    QCOMPARE(memo->toPlainText(), QStringLiteral("ab"));
    // The tree is set back before the local empty tree is destroyed, so the window never keeps a
    // pointer to it.
    m_window->SetTree(m_tree.get());

    // Switching back to details reverses the page swap.
    m_window->TBXItemDetails()->trigger();
    QVERIFY(m_window->Panel1()->isVisible());
    QVERIFY(!memo->isVisible());
}

void tst_TfrmDiagnose::directControlStartsEmptyForAnotherLift_data()
{
    QTest::addColumn<int>("next");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("memo");
    QTest::newRow("another lift") << 258 << false << "";
    QTest::newRow("a group") << 272 << false << "";
    // Only a different lift or a group clears the memo. The same lift shown again, even with
    // force, keeps its text.
    QTest::newRow("the same lift shown anew") << 257 << true << "FLR=2";
}

void tst_TfrmDiagnose::directControlStartsEmptyForAnotherLift()
{
    QFETCH(int, next);
    QFETCH(bool, force);
    QFETCH(QString, memo);
    m_window->ShowLift(257, false);
    process({QString::fromLatin1("CAMPUS DEBUGMSG 257 NEWLINE " + hex("FLR=2"))});
    QCOMPARE(m_window->DiagMemo()->toPlainText(), QStringLiteral("FLR=2"));
    // A double-click on another lift's box.
    m_window->ShowLift(next, force);
    QCOMPARE(m_window->CurrentLLI(), next);
    QCOMPARE(m_window->DiagMemo()->toPlainText(), memo);
}

void tst_TfrmDiagnose::greyWhileTheLinkIsDown()
{
    m_window->ShowLift(257, false);
    m_window->ShowWindow();
    // Waits until the window is on screen, so grab() renders real colours.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Parking: the state bar in its live colours.
    process({"257 MON LOAD 47", "257 MON SYSSTAT 16"});
    QVERIFY(m_window->Panel1()->isEnabled());
    QCOMPARE(shown("lbLoadSensor"), QStringLiteral("47 %"));
    auto* bar = m_window->Panel1()->findChild<QLabel*>(QStringLiteral("lbSpecialModeText"));
    QVERIFY(bar);
    QCOMPARE(bar->text(), LiftModeTxt[16].Text.trimmed());
    const QColor live = QColor(Qt::cyan);
    // Inside its sunken frame, away from the centred text.
    const auto barBackground = [bar] { return bar->grab().toImage().pixelColor(4, 4); };
    QCOMPARE(barBackground(), live);

    // The values stay, but nothing tells the lift's state any more: the state
    // bar greys as every other field does.
    m_server->dropClient();
    QTRY_VERIFY(!m_link->State().testFlag(TMonitorState::msReady));
    QTRY_VERIFY(!m_window->Panel1()->isEnabled());
    QVERIFY(!m_window->DiagMemo()->isEnabled());
    QCOMPARE(shown("lbLoadSensor"), QStringLiteral("47 %"));
    QCOMPARE(bar->text(), LiftModeTxt[16].Text.trimmed());
    // While disabled, the bar shows the window's disabled colours instead of the row's cyan.
    QCOMPARE(barBackground(), m_window->palette().color(QPalette::Disabled, QPalette::Window));
    QCOMPARE(bar->palette().color(QPalette::Disabled, QPalette::WindowText),
             m_window->palette().color(QPalette::Disabled, QPalette::WindowText));
    // Saving must return a path; an empty one means no picture was written.
    QVERIFY(!Screenshots::save(m_window.get(), QStringLiteral("diagnose-link-down")).isEmpty());

    // Back with the link, in the state's colours again.
    m_link->Connect();
    QTRY_VERIFY(m_link->State().testFlag(TMonitorState::msReady));
    QVERIFY(m_window->Panel1()->isEnabled());
    QVERIFY(m_window->DiagMemo()->isEnabled());
    QCOMPARE(barBackground(), live);
}

void tst_TfrmDiagnose::screenshots()
{
    m_window->ShowLift(257, false);
    m_window->ShowWindow();
    // One line for each kind of value, so every section of the lift page has content in the
    // picture.
    process({"257 MON COUNTER 8123456 1523477 3046954 1200312", "257 MON SYSSTAT $33000", "257 MON LOAD 47",
             "257 MON POSMM 3012", "257 MON MSG_CAR $00640020", "257 MON MSG_DOOR $10044003", "257 MON SHK 2",
             "CAMPUS CUSBRIEF 0001 257 0 0 0"});
    QVERIFY(!Screenshots::save(m_window.get(), QStringLiteral("1-lift-details")).isEmpty());
    // Boarding with floors adds the floor names to the bar, and the new SYSSTAT changes the lift
    // mode shown with it.
    process({"CAMPUS CUSBRIEF 0001 257 3 0 2", "257 MON SYSSTAT $3300B"});
    QVERIFY(!Screenshots::save(m_window.get(), QStringLiteral("2-lift-boarding-on-car-prio")).isEmpty());

    m_window->ShowLift(272, false);
    process({"272 MON GROUPMODE 1"});
    QVERIFY(!Screenshots::save(m_window.get(), QStringLiteral("3-group-details")).isEmpty());

    // Back on lift 257, the direct control page shows the memo. General info is on, so the full
    // prefixes stay in the picture.
    m_window->ShowLift(257, false);
    m_window->TBXItemVktDirect()->trigger();
    process({"CAMPUS DEBUGMSG 257 NEWLINE " + QString::fromLatin1(hex("[14.12. 10:00:00,000 LLI=0101]=>FLR=1 DIR=UP "
                                                                      "MODE=0 LOAD=3 DOORA=4")),
             "CAMPUS DEBUGMSG 257 NEWLINE " + QString::fromLatin1(hex("[14.12. 10:00:01,250 LLI=0101]=>CAR CALLS "
                                                                      "A=$4 B=$0")),
             "CAMPUS DEBUGMSG 257 NEWLINE " + QString::fromLatin1(hex("[14.12. 10:00:02,500 LLI=0101]=>KEY $41 ?"))});
    QVERIFY(!Screenshots::save(m_window.get(), QStringLiteral("4-direct-control")).isEmpty());
}

// Runs every private slot in order, with init and cleanup around each test function and
// initTestCase before all of them.
QTEST_MAIN(tst_TfrmDiagnose)
#include "tst_TfrmDiagnose.moc"
