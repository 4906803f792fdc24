// The main window's commands, clicked on the offscreen window against a plain
// line server: the call button, lift, escalator and connection menus send
// exactly their lines, every item opens the program's own window for its
// lift, items whose windows are missing stay disabled, the controller editor
// starts with its two arguments, a double-click on an overview box focuses its
// lift, and "Floor-Pos." reaches nested views.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include "client/core/ClientGlobals.h"
#include "client/core/MonitorWindows.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"
#include "client/forms/debugger/DebugModemLogPage.h"
#include "client/forms/debugger/DebugServerLogPage.h"
#include "client/forms/SkyvaneProgram.h"
#include "client/forms/notices/TfrmAbout.h"
#include "client/forms/debugger/TfrmDebug.h"
#include "client/forms/service/TfrmDestCallDlg.h"
#include "client/forms/service/TfrmDiagnose.h"
#include "client/forms/service/TfrmEscalatorErrorlist.h"
#include "client/forms/service/TfrmKeypad.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/visual/Color32.h"
#include "client/visual/TButtonLayer.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TEscalatorImage.h"
#include "client/visual/TMiniElevatorImage.h"
#include "client/visual/TTextLayer.h"
#include "tests/support/LineServer.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

// Group KOB 1 (272) with two-door lifts 256 and 257 over seven floors, single
// lift KOB 2 (512) over six, and escalator KOB 4 (1024) with the generic menu.
QByteArray campusXml()
{
    QByteArray floors;
    for (int n = 0; n < 7; ++n)
        floors += "    <FLOOR Nr=\"" + QByteArray::number(n) + "\" EAZText=\"" + QByteArray::number(n) +
                  "\" RelPos=\"" + QByteArray::number(n * 3000) + "\" RufeProg=\"4\" DoorProg=\"3\" />\n";
    const auto lift = [&floors](int nr) {
        return "    <GROUPLIFT NeuronId=\"0100A3C4D51" + QByteArray::number(nr) + "\" KOB=\"1\" VKT-Nr=\"" +
               QByteArray::number(nr) +
               "\" DoorCount=\"2\" KOFloor=\"0\" GroupOffset=\"0\" Anlage-Text=\"L\" Auftrag-Text=\"\" "
               "FriendlyName=\"Lift " +
               QByteArray::number(nr) + "\">\n" + floors + "    </GROUPLIFT>\n";
    };
    QByteArray single;
    for (int n = 0; n < 6; ++n)
        single += "    <FLOOR Nr=\"" + QByteArray::number(n) + "\" EAZText=\"" + QByteArray::number(n) +
                  "\" RelPos=\"" + QByteArray::number(n * 3000) + "\" RufeProg=\"4\" DoorProg=\"1\" />\n";
    return "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\"?>\n"
           "<CAMPUS created=\"01.03.2024 10:00:00\">\n"
           "  <GROUP NeuronId=\"0100A3C4D501\" KOB=\"1\" GroupMembers=\"2\" KOFloor=\"0\" Anlage-Text=\"Tower\" "
           "Auftrag-Text=\"\" FriendlyName=\"Tower\">\n" +
           floors + lift(0) + lift(1) +
           "  </GROUP>\n"
           "  <SINGLELIFT NeuronId=\"0200A3C4D501\" KOB=\"2\" VKT-Nr=\"0\" DoorCount=\"1\" KOFloor=\"0\" "
           "GroupOffset=\"0\" Anlage-Text=\"Annex\" Auftrag-Text=\"\" FriendlyName=\"Annex\">\n" +
           single +
           "  </SINGLELIFT>\n"
           "  <ESCALATOR KOB=\"4\" TYP=\"0\" GENERICTYP=\"1\" Anlage-Text=\"Mall\" FriendlyName=\"Mall\" />\n"
           "</CAMPUS>\n";
}

class FakeDiagnose : public AbstractDiagnoseWindow
{
public:
    int CurrentLLI() const override { return lli; }
    void SetGroupMode(const QString&) override {}
    void SetCounter(const QString&, const QString&, const QString&, const QString&) override {}
    void SetLoad(const QString&) override {}
    void SetMsgCar(const QString&) override {}
    void SetMsgDoor(const QString&) override {}
    void SetSHK(const QString&) override {}
    void SetPosMM(const QString&) override {}
    void SetSysStat(const QString&) override {}
    void SetSpecialMode(const QString&, const QString&, const QString&) override {}
    void AddDebugLine(const QString&) override {}
    void ShowTreeNode(TTreeNodeData* Node, bool) override { lli = Node ? TElevatorTree::NodeLLI(Node) : -1; }
    void ShowLift(int Lli, bool) override { lli = Lli; }
    void ShowWindow() override { visible = true; }
    void HideWindow() override { visible = false; }
    bool Visible() const override { return visible; }

    int lli = -1;
    bool visible = false;
};

class FakeKeypad : public AbstractKeypadWindow
{
public:
    int GetLiftId() const override { return lli; }
    void ShowKeypad(int Lli, const QString& Name) override
    {
        lli = Lli;
        name = Name;
    }
    void ResumeKeypad() override {}
    void HideKeypad() override { lli = -1; }
    bool Visible() const override { return lli >= 0; }

    int lli = -1;
    QString name;
};

} // namespace

class tst_MainFormCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void callButtonMenu();
    void liftMenu();
    void escalatorMenu();
    void connectionMenu();
    void itemsOpenTheirWindows_data();
    void itemsOpenTheirWindows();
    void windowsFollowTheMainWindow();
    void rightsGuardTheHandlers();
    void rightsGuardServerWideCommands_data();
    void rightsGuardServerWideCommands();
    void itemsWaitForTheirWindows();
    void controllerEditor();
    void overviewBoxesAndNestedViews();

private:
    // Starts the client on the project of the line server and waits for the link.
    TMainForm* start(const QStringList& settings = {});
    TElevatorImage* picture(int lli) const;
    // The commands the client sent after the mark, without the subscriptions a view build sends.
    QByteArrayList sentSince(qsizetype mark) const;
    void rightClickButton(TElevatorImage* picture, int floor, int door, TButtonType kind);
    // Clicks the item's button on the monitoring toolbar.
    void clickToolbar(const char* item);
    // The overview boxes of group 272 in the view of the project node.
    TMiniElevatorImage* overviewBox(int lli);
    void clickName(TMonitorImage* picture, Qt::MouseButton button = Qt::LeftButton);
    // Clicks the item in the open menu as the mouse would.
    void choose(QMenu* menu, const char* item);
    QMenu* menu(const char* name) const { return m_form->findChild<QMenu*>(QLatin1String(name)); }
    void shoot(QWidget* widget, const QString& name);

    std::unique_ptr<SkyvaneFixture> m_fixture;
    std::unique_ptr<LineServer> m_server;
    TMainForm* m_form = nullptr;
};

void tst_MainFormCommands::init()
{
    m_fixture = std::make_unique<SkyvaneFixture>();
    m_server = std::make_unique<LineServer>();
    QVERIFY(m_server->listen());
}

void tst_MainFormCommands::cleanup()
{
    setMonitorWindows({});
    m_form = nullptr;
    m_fixture.reset();
    m_server.reset();
}

TMainForm* tst_MainFormCommands::start(const QStringList& settings)
{
    m_fixture->writeSettings(QStringList{QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Tower"),
                                         QStringLiteral("UseDestCall=1"), QStringLiteral("SCREEN_WIDTH=1200"),
                                         QStringLiteral("SCREEN_HEIGHT=800")} +
                                 settings,
                             {QStringLiteral("[MENU_ESCALATOR_TYP1]"), QStringLiteral("1=Start;12"),
                              QStringLiteral("2=Light;-7 1"), QStringLiteral("3=Zero;0 5"),
                              QStringLiteral("4=Word;x 5"), QStringLiteral("5=No value;-7")});
    m_fixture->writeProject(QStringLiteral("Tower"),
                            "[GENERAL]\r\nProjectName=Tower\r\nViewTextRoot=Views\r\n\r\n[SERVER]\r\nHOST=127.0.0.1\r\n"
                            "PORT=" +
                                m_server->portText().toLatin1() + "\r\nAUTORECONNECT=0\r\n",
                            campusXml());
    m_form = m_fixture->start();
    if (!m_form)
        return nullptr;
    if (!QTest::qWaitFor([this] { return m_form->Project()->Ready() && m_server->hasClient(); }, 10000))
        return nullptr;
    return m_form;
}

QByteArrayList tst_MainFormCommands::sentSince(qsizetype mark) const
{
    QByteArrayList commands;
    for (const QByteArray& line : m_server->lines.mid(mark)) {
        if (!line.contains(" MON ") && line != "CAMPUS START_RECV_BRIEF" && line != "CAMPUSSCAN STOP")
            commands << line;
    }
    return commands;
}

TElevatorImage* tst_MainFormCommands::picture(int lli) const
{
    for (TElevatorImage* image : m_form->MainElevatorBox()->findChildren<TElevatorImage*>()) {
        if (image->LiftID() == lli)
            return image;
    }
    return nullptr;
}

void tst_MainFormCommands::rightClickButton(TElevatorImage* picture, int floor, int door, TButtonType kind)
{
    QVERIFY(picture);
    TButtonLayer* button = picture->ButtonLayer(floor, door, kind);
    QVERIFY2(button, qPrintable(QStringLiteral("floor %1 door %2 kind %3").arg(floor).arg(door).arg(int(kind))));
    QTest::mouseClick(picture, Qt::RightButton, {}, button->location().center());
}

void tst_MainFormCommands::clickName(TMonitorImage* picture, Qt::MouseButton button)
{
    QVERIFY(picture);
    QTest::mouseClick(picture, button, {}, picture->TxtLayerName()->location().center());
}

void tst_MainFormCommands::choose(QMenu* menu, const char* item)
{
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QAction* action = menu->findChild<QAction*>(QLatin1String(item));
    if (!action)
        action = m_form->findChild<QAction*>(QLatin1String(item));
    QVERIFY2(action && action->isVisible() && action->isEnabled(), item);
    QVERIFY2(menu->actions().contains(action), item);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(!menu->isVisible());
}

void tst_MainFormCommands::clickToolbar(const char* item)
{
    auto* action = m_form->findChild<QAction*>(QLatin1String(item));
    QVERIFY2(action && action->isVisible() && action->isEnabled(), item);
    QWidget* button = m_form->TBXMonitorToolbar()->widgetForAction(action);
    QVERIFY2(button, item);
    QTest::mouseClick(button, Qt::LeftButton);
}

TMiniElevatorImage* tst_MainFormCommands::overviewBox(int lli)
{
    TElevatorTree* tree = m_form->ElevatorTree();
    tree->SetFocusedNode(tree->ProjectNode());
    TElevatorScrollBox* view = m_form->MainElevatorBox();
    view->SetDDInsertMode(TDDInsertMode::ddInsertMiniEleImage);
    view->InsertNode(tree, tree->FindGroupNode(272), 20, 40);
    for (TMiniElevatorImage* box : view->findChildren<TMiniElevatorImage*>()) {
        if (box->LiftID() == lli)
            return box;
    }
    return nullptr;
}

void tst_MainFormCommands::shoot(QWidget* widget, const QString& name)
{
    QVERIFY(!Screenshots::save(widget, name).isEmpty());
}

void tst_MainFormCommands::callButtonMenu()
{
    QVERIFY(start());
    TElevatorTree* tree = m_form->ElevatorTree();
    tree->SetFocusedNode(tree->FindGroupNode(272));
    TElevatorImage* lift257 = picture(257);
    QVERIFY(lift257);
    QMenu* calls = menu("TBXPopupMenu1");

    // A car call of floor 5, door A: locked by the lift, car-call items and parking offered.
    qsizetype mark = m_server->lines.size();
    rightClickButton(lift257, 5, 0, TButtonType::btIDR);
    QTRY_VERIFY(calls->isVisible());
    QCOMPARE(m_form->findChild<QAction*>("TBXPopupIDRLock")->text(), QStringLiteral("Lock Car-Calls Door A Floor 5"));
    QVERIFY(m_form->findChild<QAction*>("TBXPopupGoParking")->isVisible());
    QVERIFY(!m_form->findChild<QAction*>("TBXPopupADRLock")->isVisible());
    shoot(calls, QStringLiteral("call-button-menu-car-call"));
    choose(calls, "TBXPopupIDRLock");
    QTRY_COMPARE(sentSince(mark), QByteArrayList{"257 LOCKI 5 A"});

    // A landing call of floor 5, door B, on the group's first picture (the
    // group controller's, which shows the landing calls): the group locks it.
    mark = m_server->lines.size();
    rightClickButton(picture(272), 5, 1, TButtonType::btADRUp);
    QTRY_VERIFY(calls->isVisible());
    QCOMPARE(m_form->findChild<QAction*>("TBXPopupADRLock")->text(), QStringLiteral("Lock Floor-Calls Door B Floor 5"));
    // Parking floors belong to single lifts; destination calls are on.
    QVERIFY(!m_form->findChild<QAction*>("TBXPopupSetParkFloor")->isVisible());
    QVERIFY(m_form->findChild<QAction*>("TBXPopupDestCall")->isVisible());
    shoot(calls, QStringLiteral("call-button-menu-landing-call"));
    choose(calls, "TBXPopupADRLock");
    QTRY_COMPARE(sentSince(mark), QByteArrayList{"272 LOCKA 5 B"});

    // The single lift: parking in floor 4, and floor 4 made a parking floor.
    tree->SetFocusedNode(tree->FindLiftNode(512));
    TElevatorImage* lift512 = picture(512);
    QVERIFY(lift512);
    mark = m_server->lines.size();
    rightClickButton(lift512, 4, 0, TButtonType::btIDR);
    choose(calls, "TBXPopupGoParking");
    rightClickButton(lift512, 4, 0, TButtonType::btADRUp);
    choose(calls, "TBXPopupSetParkFloor");
    QTRY_COMPARE(sentSince(mark), (QByteArrayList{"512 GOPARKING 4", "512 SETPARKFLOOR 4 ON"}));

    // A left click places the call.
    mark = m_server->lines.size();
    QTest::mouseClick(lift512, Qt::LeftButton, {}, lift512->ButtonLayer(3, 0, TButtonType::btIDR)->location().center());
    QTRY_COMPARE(sentSince(mark), QByteArrayList{"512 CALLI 3 A"});
}

void tst_MainFormCommands::liftMenu()
{
    QVERIFY(start());
    TElevatorTree* tree = m_form->ElevatorTree();
    tree->SetFocusedNode(tree->FindLiftNode(512));
    TElevatorImage* lift512 = picture(512);
    QMenu* lift = menu("TBXPopupMenu3");
    QMenu* actions = menu("TBXSubmenuLiftActions");

    clickName(lift512);
    QTRY_VERIFY(lift->isVisible());
    // A single lift has no group controller of its own.
    QVERIFY(!m_form->findChild<QAction*>("TBXItem34")->isVisible());
    QVERIFY(m_form->findChild<QAction*>("TBXItem33")->isVisible());
    actions->popup(lift->geometry().topRight());
    QTRY_VERIFY(actions->isVisible());
    shoot(lift, QStringLiteral("lift-menu"));
    shoot(actions, QStringLiteral("lift-menu-actions"));
    const qsizetype mark = m_server->lines.size();
    choose(actions, "TBXItem22");
    lift->close();

    // The VIP mode with the parameter of the settings (default 4).
    clickName(lift512);
    QTRY_VERIFY(lift->isVisible());
    auto* vip = m_form->findChild<QComboBox*>("cbVIPMode");
    vip->setCurrentIndex(vip->findText(QStringLiteral("ON")));
    emit vip->activated(vip->currentIndex());
    QTRY_COMPARE(sentSince(mark), (QByteArrayList{"512 REMOTEOFF ON HARD", "512 VIPMODE ON 4"}));

    // "Go to this Lift" focuses the lift of a group picture.
    tree->SetFocusedNode(tree->FindGroupNode(272));
    clickName(picture(257), Qt::RightButton);
    QTRY_VERIFY(lift->isVisible());
    // The group controller's own file transfer is on the group picture only.
    QVERIFY(!m_form->findChild<QAction*>("TBXItem34")->isVisible());
    choose(lift, "TBXItem4");
    tree->SetFocusedNode(tree->FindGroupNode(272));
    clickName(picture(272), Qt::RightButton);
    QTRY_VERIFY(lift->isVisible());
    QVERIFY(m_form->findChild<QAction*>("TBXItem34")->isVisible());
    lift->close();
    clickName(picture(257), Qt::RightButton);
    choose(lift, "TBXItem4");
    QCOMPARE(tree->FocusedNode(), tree->FindLiftNode(257));
}

void tst_MainFormCommands::escalatorMenu()
{
    QVERIFY(start());
    TElevatorTree* tree = m_form->ElevatorTree();
    tree->SetFocusedNode(tree->FindLiftNode(1024));
    auto* escalator = m_form->MainElevatorBox()->findChild<TEscalatorImage*>();
    QVERIFY(escalator);
    QMenu* entries = menu("TBXPopupMenu7");
    const auto entry = [entries](int tag) {
        for (QAction* action : entries->actions()) {
            if (action->data().toInt() == tag)
                return action;
        }
        return static_cast<QAction*>(nullptr);
    };
    const auto click = [&](int tag) {
        clickName(escalator, Qt::RightButton);
        QTRY_VERIFY(entries->isVisible());
        QAction* action = entry(tag);
        QVERIFY(action);
        QTest::mouseClick(entries, Qt::LeftButton, {}, entries->actionGeometry(action).center());
        QTRY_VERIFY(!entries->isVisible());
    };

    // A left click on the name opens it as on a lift's name, not only a right click anywhere.
    clickName(escalator);
    QTRY_VERIFY(entries->isVisible());
    shoot(entries, QStringLiteral("escalator-menu"));
    entries->close();

    qsizetype mark = m_server->lines.size();
    click(1);
    click(2);
    QTRY_COMPARE(sentSince(mark), (QByteArrayList{"DOACTION 12 1024", "CAMPUS SETVAR 7 1 1024"}));
    // "0", a word that is no number and a variable without a value send nothing:
    // the line of the entry after them is the next the server gets.
    mark = m_server->lines.size();
    click(3);
    click(4);
    click(5);
    click(1);
    QTRY_VERIFY(m_server->lines.size() > mark);
    QCOMPARE(sentSince(mark), QByteArrayList{"DOACTION 12 1024"});
}

void tst_MainFormCommands::connectionMenu()
{
    QVERIFY(start());
    QMenu* connection = menu("TBXPopupMenu2");
    QTest::mouseClick(m_form->StatusPanel(0), Qt::LeftButton);
    QTRY_VERIFY(connection->isVisible());
    QVERIFY(!m_form->findChild<QAction*>("TBXItem14")->isEnabled());
    QVERIFY(m_form->findChild<QAction*>("TBXItem15")->isEnabled());
    shoot(connection, QStringLiteral("connection-menu"));
    const qsizetype mark = m_server->lines.size();
    choose(connection, "TBXItem39");
    QTRY_COMPARE(sentSince(mark), QByteArrayList{"RESETSERVER"});

    // Disconnected, only "Connect" is offered; it connects again.
    QTest::mouseClick(m_form->StatusPanel(0), Qt::LeftButton);
    choose(connection, "TBXItem15");
    QTRY_VERIFY(!m_form->Project()->Ready());
    QTest::mouseClick(m_form->StatusPanel(0), Qt::LeftButton);
    QTRY_VERIFY(connection->isVisible());
    QVERIFY(!m_form->findChild<QAction*>("TBXItem15")->isEnabled());
    QVERIFY(!m_form->findChild<QAction*>("TBXItem39")->isEnabled());
    choose(connection, "TBXItem14");
    QTRY_VERIFY_WITH_TIMEOUT(m_form->Project()->Ready(), 10000);
}

void tst_MainFormCommands::itemsOpenTheirWindows_data()
{
    // How the window is opened, with which rights; the window that shows then
    // (none: nothing opens), its lift, caption and the first line it sends,
    // and the toolbar item that is checked while it shows.
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("lli");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("checked");
    const QString all = QStringLiteral("FFFFFFFF");
    const QString withoutDetails = QStringLiteral("FFFFFFFB");
    QTest::newRow("toolbar Keypad") << "toolbar keypad" << all << "frmKeypad" << 512 << "VKT-Keypad:    Annex"
                                    << QByteArray("512 MON KEYPAD START") << "TBXItemKeypad";
    QTest::newRow("toolbar Lift-Details")
        << "toolbar details" << all << "frmDiagnose" << 257 << "Lift-Details  [Lift 1]" << QByteArray("257 MON REFRESH")
        << "TBXItemLiftStatus";
    QTest::newRow("toolbar Lift-Details on a group")
        << "toolbar details group" << all << "frmDiagnose" << 272 << "Lift-Details  [Tower]"
        << QByteArray("272 MON GROUP REFRESH") << "TBXItemLiftStatus";
    QTest::newRow("lift menu Keypad-Modul")
        << "lift menu keypad 257" << all << "frmKeypad" << 257 << "VKT-Keypad:    Lift 1"
        << QByteArray("257 MON KEYPAD START") << "TBXItemKeypad";
    // The group controller's picture: the keypad of the group's first lift.
    QTest::newRow("lift menu Keypad-Modul on the group")
        << "lift menu keypad 272" << all << "frmKeypad" << 256 << "VKT-Keypad:    Lift 0"
        << QByteArray("256 MON KEYPAD START") << "TBXItemKeypad";
    QTest::newRow("lift menu Lift-Details")
        << "lift menu details 257" << all << "frmDiagnose" << 257 << "Lift-Details  [Lift 1]"
        << QByteArray("257 MON REFRESH") << "TBXItemLiftStatus";
    QTest::newRow("Destination Call") << "destination call" << all << "frmDestCallDlg" << 272
                                      << "Destination-Call Dialog" << QByteArray("272 CALLDEST 5 B 0 A 15 0") << "";
    QTest::newRow("escalator Errorlist") << "escalator errorlist" << all << "frmEscalatorErrorlist" << 1024
                                         << "Orvane Escalator" << QByteArray("DOACTION 24 $9C,$41,$9C,$42,$9C,$43 1024")
                                         << "";
    QTest::newRow("double-click on an overview box")
        << "double-click" << all << "frmDiagnose" << 257 << "Lift-Details  [Lift 1]" << QByteArray("257 MON REFRESH")
        << "TBXItemLiftStatus";
    QTest::newRow("double-click without right 4")
        << "double-click" << withoutDetails << "" << -1 << "" << QByteArray() << "";
}

void tst_MainFormCommands::itemsOpenTheirWindows()
{
    QFETCH(QString, opener);
    QFETCH(QString, flag);
    QFETCH(QString, window);
    QFETCH(int, lli);
    QFETCH(QString, caption);
    QFETCH(QByteArray, line);
    QFETCH(QString, checked);
    QVERIFY(start({QStringLiteral("Flag=") + flag}));
    SkyvaneProgram* program = m_fixture->program();
    TfrmKeypad* keypad = program->frmKeypad();
    TfrmDiagnose* details = program->frmDiagnose();
    TfrmDestCallDlg* destCall = program->frmDestCallDlg();
    TfrmEscalatorErrorlist* errors = program->frmEscalatorErrorlist();
    // The program's own windows, not stand-ins.
    QCOMPARE(monitorWindows().frmKeypad, keypad);
    QCOMPARE(monitorWindows().frmDiagnose, details);
    QCOMPARE(monitorWindows().frmDestCallDlg, destCall);
    QCOMPARE(monitorWindows().frmEscalatorErrorlist, errors);
    const auto liftOf = [&](const QWidget* shown) {
        if (shown == keypad)
            return keypad->GetLiftId();
        if (shown == details)
            return details->CurrentLLI();
        if (shown == destCall)
            return destCall->GroupLli();
        return errors->CurrentLLI();
    };
    TElevatorTree* tree = m_form->ElevatorTree();
    const qsizetype mark = m_server->lines.size();

    // The error list is modal: it is looked at while it is open, then closed.
    QPointer<QWidget> modal;
    int modalLli = -1;
    QString modalCaption;
    QTimer watch;
    connect(&watch, &QTimer::timeout, &watch, [&] {
        QWidget* active = QApplication::activeModalWidget();
        if (!active || active != errors || modal)
            return;
        modal = active;
        modalLli = errors->CurrentLLI();
        modalCaption = errors->windowTitle();
        // Its first reads must be on their way before it closes.
        if (QTest::qWaitFor([&] { return m_server->lines.mid(mark).contains(line); }, 10000))
            errors->close();
    });

    if (opener == QLatin1String("toolbar keypad")) {
        tree->SetFocusedNode(tree->FindLiftNode(512));
        clickToolbar("TBXItemKeypad");
    } else if (opener == QLatin1String("toolbar details")) {
        tree->SetFocusedNode(tree->FindLiftNode(257));
        clickToolbar("TBXItemLiftStatus");
    } else if (opener == QLatin1String("toolbar details group")) {
        tree->SetFocusedNode(tree->FindGroupNode(272));
        clickToolbar("TBXItemLiftStatus");
    } else if (opener.startsWith(QLatin1String("lift menu"))) {
        tree->SetFocusedNode(tree->FindGroupNode(272));
        clickName(picture(opener.endsWith(QLatin1String("272")) ? 272 : 257), Qt::RightButton);
        choose(menu("TBXPopupMenu3"), opener.contains(QLatin1String("keypad")) ? "TBXItem17" : "TBXItem19");
    } else if (opener == QLatin1String("destination call")) {
        tree->SetFocusedNode(tree->FindGroupNode(272));
        rightClickButton(picture(272), 5, 1, TButtonType::btADRUp);
        choose(menu("TBXPopupMenu1"), "TBXPopupDestCall");
    } else if (opener == QLatin1String("escalator errorlist")) {
        tree->SetFocusedNode(tree->FindLiftNode(1024));
        auto* escalator = m_form->MainElevatorBox()->findChild<TEscalatorImage*>();
        QVERIFY(escalator);
        clickName(escalator, Qt::RightButton);
        watch.start(10);
        choose(menu("TBXPopupMenu7"), "TBXItem43");
    } else if (opener == QLatin1String("double-click")) {
        TMiniElevatorImage* box = overviewBox(257);
        QVERIFY(box);
        QTest::mouseDClick(box, Qt::LeftButton, {}, box->rect().center());
        // The double-click focuses the lift, with the right to see its details or without.
        QCOMPARE(tree->FocusedNode(), tree->FindLiftNode(257));
    } else {
        QFAIL(qPrintable(opener));
    }

    QWidget* expected = window.isEmpty() ? nullptr : program->MainForm()->window()->findChild<QWidget*>(window);
    QVERIFY(window.isEmpty() || expected);
    if (expected == errors) {
        // Shown modally, and closed again once it had asked.
        QTRY_COMPARE(modal.data(), static_cast<QWidget*>(errors));
        QCOMPARE(modalLli, lli);
        QCOMPARE(modalCaption, caption);
        QTRY_VERIFY(!errors->isVisible());
    } else if (expected) {
        QTRY_VERIFY(expected->isVisible());
        QCOMPARE(liftOf(expected), lli);
        QCOMPARE(expected->windowTitle(), caption);
    }
    for (QWidget* other : {static_cast<QWidget*>(keypad), static_cast<QWidget*>(details),
                           static_cast<QWidget*>(destCall), static_cast<QWidget*>(errors)}) {
        if (other != expected)
            QVERIFY2(!other->isVisible(), qPrintable(other->objectName()));
    }
    // The toolbar's items are checked exactly while their windows show.
    QCOMPARE(m_form->findChild<QAction*>("TBXItemKeypad")->isChecked(), checked == QLatin1String("TBXItemKeypad"));
    QCOMPARE(m_form->findChild<QAction*>("TBXItemLiftStatus")->isChecked(),
             checked == QLatin1String("TBXItemLiftStatus"));

    if (expected == destCall) {
        // The group's floors, the pressed floor and door as the source.
        QStringList floors;
        for (int i = 0; i < destCall->cbFloors()->count(); ++i)
            floors << destCall->cbFloors()->itemText(i);
        QCOMPARE(floors, (QStringList{"0", "1", "2", "3", "4", "5", "6"}));
        QCOMPARE(destCall->lbInfo()->text(), QStringLiteral("Source:  Floor=5 Door=B"));
        shoot(destCall, QStringLiteral("destcall-from-the-call-button-menu"));
        destCall->BitBtnSetCall()->click();
    }
    if (!line.isEmpty())
        QTRY_VERIFY2(m_server->lines.mid(mark).contains(line), line.constData());
    if (expected == details && opener == QLatin1String("double-click"))
        shoot(m_form, QStringLiteral("details-from-an-overview-box"));
}

void tst_MainFormCommands::windowsFollowTheMainWindow()
{
    QVERIFY(start());
    TfrmKeypad* keypad = m_fixture->program()->frmKeypad();
    TfrmDiagnose* details = m_fixture->program()->frmDiagnose();
    QAction* keypadItem = m_form->findChild<QAction*>("TBXItemKeypad");
    QAction* detailsItem = m_form->findChild<QAction*>("TBXItemLiftStatus");
    TElevatorTree* tree = m_form->ElevatorTree();

    // Hidden, the details window still keeps to the focused lift.
    tree->SetFocusedNode(tree->FindLiftNode(256));
    QVERIFY(!details->isVisible());
    QCOMPARE(details->CurrentLLI(), 256);

    // Shown, it follows the focus within the group's view; the items are
    // checked while their windows show.
    const auto openBoth = [this] {
        clickName(picture(257), Qt::RightButton);
        choose(menu("TBXPopupMenu3"), "TBXItem19");
        clickName(picture(257), Qt::RightButton);
        choose(menu("TBXPopupMenu3"), "TBXItem17");
    };
    openBoth();
    QVERIFY(details->isVisible() && keypad->isVisible());
    QCOMPARE(details->CurrentLLI(), 257);
    QVERIFY(detailsItem->isChecked() && keypadItem->isChecked());
    tree->SetFocusedNode(tree->FindGroupNode(272));
    QVERIFY(details->isVisible());
    QCOMPARE(details->CurrentLLI(), 272);

    // Another theme recolours the open details window at once.
    const QString before = CurrentThemeName();
    const QString other = before == QLatin1String("Nexos4") ? QStringLiteral("Xito") : QStringLiteral("Nexos4");
    ApplyTheme(other);
    QCOMPARE(details->palette().color(QPalette::Window), toQColor(ThemeColor));
    ApplyTheme(before);
    QCOMPARE(details->palette().color(QPalette::Window), toQColor(ThemeColor));

    // A log-in without the keypad and details right hides both windows and unchecks their items.
    const quint32 rights = Rights;
    Rights = RightsMask & ~quint32(UserRight::KeypadDetails);
    ApplyRights();
    QVERIFY(!details->isVisible() && !keypad->isVisible());
    QVERIFY(!detailsItem->isChecked() && !keypadItem->isChecked());
    Rights = rights;
    ApplyRights();

    // Another view: the keypad closes and the details hide.
    openBoth();
    QVERIFY(details->isVisible() && keypad->isVisible());
    tree->SetFocusedNode(tree->FindLiftNode(512));
    QVERIFY(!details->isVisible() && !keypad->isVisible());
    QCOMPARE(keypad->GetLiftId(), -1);
    QVERIFY(!detailsItem->isChecked() && !keypadItem->isChecked());

    // The connection came back: the details reload for the focused lift.
    details->ShowWindow();
    const qsizetype mark = m_server->lines.size();
    emit m_form->monitoringStarted(tree->FocusedNode());
    QTRY_VERIFY(m_server->lines.mid(mark).contains("512 MON REFRESH"));
    QVERIFY(detailsItem->isChecked());

    // The project closes: the details hide and forget the lift; nothing is left to open.
    m_form->CloseProject(false);
    QVERIFY(!details->isVisible());
    QCOMPARE(details->CurrentLLI(), -1);
    QVERIFY(!detailsItem->isChecked() && !detailsItem->isEnabled());
    QVERIFY(!keypadItem->isChecked() && !keypadItem->isEnabled());
}

void tst_MainFormCommands::rightsGuardTheHandlers()
{
    // Locks and parking only: no calls, no lift actions, no editor.
    QTemporaryDir editor;
    QVERIFY(start({QStringLiteral("Flag=80"), QStringLiteral("DIRVKTEDIT=") + editor.path()}));
    SkyvaneFixture::write(editor.filePath(QStringLiteral("vktedit")), "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
    QVERIFY(QFile::setPermissions(editor.filePath(QStringLiteral("vktedit")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    TElevatorTree* tree = m_form->ElevatorTree();
    tree->SetFocusedNode(tree->FindLiftNode(512));
    TElevatorImage* lift512 = picture(512);
    QVERIFY(lift512);
    for (RightsItem item : {RightsItem::LiftActionsLiftMenu, RightsItem::VktEditorLiftMenu, RightsItem::KeypadLiftMenu,
                            RightsItem::ErrorListLiftMenu})
        QVERIFY(!m_form->RightsAction(item)->isVisible());

    const qsizetype mark = m_server->lines.size();
    // A left click places no call; the hidden items do nothing when fired.
    QTest::mouseClick(lift512, Qt::LeftButton, {}, lift512->ButtonLayer(3, 0, TButtonType::btIDR)->location().center());
    clickName(lift512, Qt::RightButton);
    QTRY_VERIFY(menu("TBXPopupMenu3")->isVisible());
    QVERIFY(!m_form->RightsAction(RightsItem::LiftActionsLiftMenu)->isVisible());
    for (const char* item : {"TBXItem20", "TBXItem22", "TBXItem21", "TBXItem23", "TBXItem27", "TBXItem37"})
        m_form->findChild<QAction*>(QLatin1String(item))->trigger();
    menu("TBXPopupMenu3")->close();
    // The lock the user may give is the next line the server gets.
    rightClickButton(lift512, 3, 0, TButtonType::btIDR);
    choose(menu("TBXPopupMenu1"), "TBXPopupIDRLock");
    QTRY_VERIFY(!sentSince(mark).isEmpty());
    QCOMPARE(sentSince(mark), QByteArrayList{"512 LOCKI 3 A"});
    QVERIFY(!QFile::exists(editor.filePath(QStringLiteral("ran"))));
}

void tst_MainFormCommands::rightsGuardServerWideCommands_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("settings");
    QTest::addColumn<bool>("actions");
    QTest::newRow("no rights") << "0" << false << false;
    QTest::newRow("settings only") << "2" << true << false;
    QTest::newRow("lift actions only") << "100" << false << true;
    QTest::newRow("all but settings") << "FFFFFFFD" << false << true;
    QTest::newRow("all") << "FFFFFFFF" << true << true;
}

void tst_MainFormCommands::rightsGuardServerWideCommands()
{
    // The restart of the server, its log stream, its statistics and its modem
    // log reach every client: right 2 decides them. An escalator entry that
    // commands the escalator is a lift action (right 256). What only reads, the
    // error list and the debugger window itself, stays for everybody.
    QFETCH(QString, flag);
    QFETCH(bool, settings);
    QFETCH(bool, actions);
    QVERIFY(start({QStringLiteral("Flag=") + flag}));
    const auto visible = [this](const char* name) {
        return m_form->findChild<QAction*>(QLatin1String(name))->isVisible();
    };
    const qsizetype mark = m_server->lines.size();

    // The status bar's connection menu; a hidden item fired anyway does nothing.
    QMenu* connection = menu("TBXPopupMenu2");
    QTest::mouseClick(m_form->StatusPanel(0), Qt::LeftButton);
    QTRY_VERIFY(connection->isVisible());
    QCOMPARE(visible("TBXItem39"), settings);
    QVERIFY(visible("TBXItem15"));
    m_form->findChild<QAction*>(QStringLiteral("TBXItem39"))->trigger();
    connection->close();

    // The debugger opens for everybody; its server-wide items go with right 2.
    MessageBoxes boxes(QMessageBox::Yes);
    TfrmDebug* debug = m_fixture->program()->frmDebug();
    emit m_fixture->program()->frmAbout()->debugWindowRequested();
    QVERIFY(debug->isVisible());
    QCOMPARE(debug->TBXItemServerLog()->isVisible(), settings);
    QCOMPARE(debug->TBXItemResetStatistic()->isVisible(), settings);
    QCOMPARE(debug->TBXItemDeleteLog()->isVisible(), settings);
    QCOMPARE(!debug->ModemLogPage()->btnDeleteModemLog()->isHidden(), settings);
    QVERIFY(debug->TBXItemGetStatistic()->isVisible());
    QVERIFY(!debug->ModemLogPage()->btnGetModemLog()->isHidden());
    debug->TBXItemServerLog()->trigger();
    QCOMPARE(debug->TBXItemServerLog()->isChecked(), settings);
    debug->TBXItemResetStatisticClick();
    debug->btnDeleteModemLogClick();
    m_server->sendLine("SERVERMSG " + QByteArray("12:00:00.000 Server statistic").toHex().toUpper());
    QTRY_COMPARE(debug->ServerLogPage()->Lines().size(), 1);
    debug->TBXItemDeleteLogClick();
    QCOMPARE(debug->ServerLogPage()->Lines().isEmpty(), settings);
    if (!settings)
        shoot(debug, QStringLiteral("debugger-without-settings-right"));

    // The escalator menu: "Start;12", "Light;-7 1" and "No value;-7" command the
    // escalator; "Zero;0 5" and "Word;x 5" do nothing and stay, as "Errorlist" does.
    TElevatorTree* tree = m_form->ElevatorTree();
    tree->SetFocusedNode(tree->FindLiftNode(1024));
    auto* escalator = m_form->MainElevatorBox()->findChild<TEscalatorImage*>();
    QVERIFY(escalator);
    QMenu* entries = menu("TBXPopupMenu7");
    clickName(escalator, Qt::RightButton);
    QTRY_VERIFY(entries->isVisible());
    QList<bool> shown;
    for (QAction* entry : entries->actions()) {
        if (entry->data().toInt() > 0)
            shown << entry->isVisible();
    }
    QCOMPARE(shown, (QList<bool>{actions, actions, true, true, actions}));
    QVERIFY(visible("TBXItem43"));
    if (!actions)
        shoot(entries, QStringLiteral("escalator-menu-without-actions-right"));
    for (QAction* entry : entries->actions()) {
        if (entry->data().toInt() == 1 || entry->data().toInt() == 2)
            entry->trigger();
    }
    entries->close();

    // "Get Modem-Log" needs no right: its line closes what the server got.
    debug->btnGetModemLogClick();
    QTRY_VERIFY(m_server->lines.contains("CAMPUS GETMODEMLOG"));
    QByteArrayList expected;
    if (settings)
        expected << "RESETSERVER"
                 << "START_LOG"
                 << "STAT_RESET"
                 << "CAMPUS DELETEMODEMLOG";
    if (actions)
        expected << "DOACTION 12 1024"
                 << "CAMPUS SETVAR 7 1 1024";
    expected << "CAMPUS GETMODEMLOG";
    QCOMPARE(sentSince(mark), expected);
    debug->close();
}

void tst_MainFormCommands::itemsWaitForTheirWindows()
{
    QVERIFY(start());
    // The program hands in its own windows: take them back for this test.
    MonitorWindows none = monitorWindows();
    none.frmKeypad = nullptr;
    none.frmDiagnose = nullptr;
    none.frmErrorList = nullptr;
    none.frmScheduler = nullptr;
    none.frmRefreshLiftData = nullptr;
    setMonitorWindows(none);
    m_form->MonitorWindowsChanged();
    TElevatorTree* tree = m_form->ElevatorTree();
    tree->SetFocusedNode(tree->FindLiftNode(512));
    QAction* keypadItem = m_form->findChild<QAction*>("TBXItemKeypad");
    QAction* detailsItem = m_form->findChild<QAction*>("TBXItemLiftStatus");
    // Connected and focused on a lift, but no window is there to open.
    QVERIFY(m_form->findChild<QAction*>("TBXItemSetClock")->isEnabled());
    QVERIFY(!keypadItem->isEnabled());
    QVERIFY(!detailsItem->isEnabled());
    QVERIFY(!m_form->findChild<QAction*>("TBXItemEventViewer")->isEnabled());
    QVERIFY(!m_form->findChild<QAction*>("TBXItemScheduler")->isEnabled());
    QVERIFY(!m_form->findChild<QAction*>("TBXItemRefreshLiftdata")->isEnabled());
    QVERIFY(!m_form->findChild<QAction*>("TBXItem17")->isEnabled());

    FakeKeypad keypad;
    FakeDiagnose details;
    MonitorWindows windows = monitorWindows();
    windows.frmKeypad = &keypad;
    windows.frmDiagnose = &details;
    setMonitorWindows(windows);
    m_form->MonitorWindowsChanged();
    QVERIFY(keypadItem->isEnabled());
    QVERIFY(detailsItem->isEnabled());
    QVERIFY(m_form->findChild<QAction*>("TBXItem17")->isEnabled());

    // The toolbar's keypad opens the focused lift's and is checked while it shows.
    keypadItem->trigger();
    QCOMPARE(keypad.lli, 512);
    QCOMPARE(keypad.name, tree->FindLiftNode(512)->Lift->Name);
    QVERIFY(keypadItem->isChecked());
    // From the lift menu of a group picture: the lift's keypad, titled with the picture's name.
    tree->SetFocusedNode(tree->FindGroupNode(272));
    clickName(picture(257), Qt::RightButton);
    choose(menu("TBXPopupMenu3"), "TBXItem17");
    QCOMPARE(keypad.lli, 257);
    QCOMPARE(keypad.name, picture(257)->ControlName());

    // On a node that is no lift the toolbar asks for a picture and stays unchecked.
    keypadItem->trigger();
    QVERIFY(!keypadItem->isChecked());
    QCOMPARE(keypad.lli, -1);
    tree->SetFocusedNode(tree->ProjectNode());
    MessageBoxes boxes;
    keypadItem->trigger();
    QCOMPARE(boxes.texts, QStringList{"Please click on the graphic (Lift-Name) and choose from the menu"});
    QVERIFY(!keypadItem->isChecked());

    // Without a connection everything that talks to a controller is disabled.
    m_form->findChild<QAction*>("TBXItem15")->trigger();
    QTRY_VERIFY(!m_form->Project()->Ready());
    m_form->CloseProject(false);
    QVERIFY(!keypadItem->isEnabled());
    QVERIFY(!detailsItem->isEnabled());
    QVERIFY(!m_form->findChild<QAction*>("TBXItemSetClock")->isEnabled());
}

void tst_MainFormCommands::controllerEditor()
{
    QTemporaryDir editor;
    QVERIFY(start({QStringLiteral("DIRVKTEDIT=") + editor.path() + QLatin1Char('/')}));
    TElevatorTree* tree = m_form->ElevatorTree();
    tree->SetFocusedNode(tree->FindGroupNode(272));
    QMenu* lift = menu("TBXPopupMenu3");
    const QString record = editor.filePath(QStringLiteral("arguments.txt"));

    // Without the editor nothing happens.
    clickName(picture(257), Qt::RightButton);
    choose(lift, "TBXItem37");
    QVERIFY(!QFile::exists(record));

    // A stand-in editor records its arguments.
    SkyvaneFixture::write(editor.filePath(QStringLiteral("vktedit")),
                          "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/arguments.tmp\"\n"
                          "mv \"$(dirname \"$0\")/arguments.tmp\" \"$(dirname \"$0\")/arguments.txt\"\n");
    QVERIFY(QFile::setPermissions(editor.filePath(QStringLiteral("vktedit")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    clickName(picture(257), Qt::RightButton);
    choose(lift, "TBXItem37");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QCOMPARE(SkyvaneFixture::read(record), "257|" + m_server->portText().toLatin1() + "|");
}

void tst_MainFormCommands::overviewBoxesAndNestedViews()
{
    QVERIFY(start());
    FakeDiagnose details;
    MonitorWindows windows = monitorWindows();
    windows.frmDiagnose = &details;
    setMonitorWindows(windows);
    m_form->MonitorWindowsChanged();

    TElevatorTree* tree = m_form->ElevatorTree();
    tree->SetFocusedNode(tree->ProjectNode());
    TElevatorScrollBox* view = m_form->MainElevatorBox();
    view->SetDDInsertMode(TDDInsertMode::ddInsertMiniEleImage);
    view->InsertNode(tree, tree->FindGroupNode(272), 20, 40);
    TElevatorScrollBox* nested = view->AddSubBox(300, 40);
    nested->resize(500, 500);
    nested->InsertNode(tree, tree->FindLiftNode(512), 0, 0);
    TElevatorImage* nestedLift = nested->findChild<TElevatorImage*>();
    QVERIFY(nestedLift);

    // "Floor-Pos." reaches the pictures of the nested view.
    QAction* floorPos = m_form->TBXItemEtagenposition();
    QVERIFY(floorPos->isEnabled());
    floorPos->trigger();
    // The extended shaft itself shows only where zones are known.
    QVERIFY(nestedLift->ViewFloorPos() && nestedLift->ViewShaftExAuto());
    shoot(m_form, QStringLiteral("overview-and-nested-view"));
    floorPos->trigger();
    QVERIFY(!nestedLift->ViewFloorPos());

    // A double-click on an overview box focuses its lift and shows its details.
    TMiniElevatorImage* box = nullptr;
    for (TMiniElevatorImage* candidate : view->findChildren<TMiniElevatorImage*>()) {
        if (candidate->LiftID() == 257)
            box = candidate;
    }
    QVERIFY(box);
    QTest::mouseDClick(box, Qt::LeftButton, {}, box->rect().center());
    QCOMPARE(tree->FocusedNode(), tree->FindLiftNode(257));
    QCOMPARE(details.lli, 257);
    QVERIFY(details.visible);
}

QTEST_MAIN(tst_MainFormCommands)
#include "tst_MainFormCommands.moc"
