// The main window without a server (a line server where the line must come
// back): what it reads at start, the rights it shows, the project it opens from
// a project folder, the view of the focused node, the new-project flow and what
// its close writes.
#include <stdexcept>

#include <QAction>
#include <QPointer>
#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QListWidget>
#include <QMenu>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QtTest>

#include "client/core/database/TEleDB.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"
#include "client/forms/AbstractNewProjectDialog.h"
#include "client/forms/debugger/TfrmDebug.h"
#include "client/forms/errorlist/TfrmErrorList.h"
#include "client/forms/service/TfrmFileTransfer.h"
#include "client/forms/notices/TfrmLogin.h"
#include "client/forms/recordings/TfrmRecPlayback.h"
#include "client/forms/notices/TfrmSplash.h"
#include "client/forms/statistics/TfrmStatistic.h"
#include "client/forms/recordings/TfrmVktRec.h"
#include "client/forms/recordings/TfrmVktRecDetail.h"
#include "client/forms/notices/TfrmWait.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/visual/TElevatorImage.h"
#include "tests/support/FreePort.h"
#include "tests/support/LineServer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestDatabase.h"

using namespace client;

namespace {

// Group KOB 1 (272) with lifts A and B (256, 257); single lift KOB 2 (512).
const QByteArray CampusXml = R"(<?xml version="1.0" standalone="yes" encoding="ISO-8859-1"?>
<CAMPUS created="01.03.2024 10:00:00">
  <GROUP NeuronId="0100A3C4D501" KOB="1" GroupMembers="2" KOFloor="0" Anlage-Text="Tower" Auftrag-Text="" FriendlyName="Tower">
    <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="2" DoorProg="1" />
    <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="3" DoorProg="1" />
    <FLOOR Nr="2" EAZText="2" RelPos="6000" RufeProg="1" DoorProg="1" />
    <GROUPLIFT NeuronId="0100A3C4D510" KOB="1" VKT-Nr="0" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="A" Auftrag-Text="" FriendlyName="VKT-A">
      <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="2" EAZText="2" RelPos="6000" RufeProg="0" DoorProg="1" />
    </GROUPLIFT>
    <GROUPLIFT NeuronId="0100A3C4D511" KOB="1" VKT-Nr="1" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="B" Auftrag-Text="" FriendlyName="VKT-B">
      <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="2" EAZText="2" RelPos="6000" RufeProg="0" DoorProg="1" />
    </GROUPLIFT>
  </GROUP>
  <SINGLELIFT NeuronId="0200A3C4D501" KOB="2" VKT-Nr="0" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="Annex" Auftrag-Text="" FriendlyName="Annex">
    <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="2" DoorProg="1" />
    <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="1" DoorProg="1" />
  </SINGLELIFT>
</CAMPUS>
)";

// A project on a port where nothing listens: it opens, it never connects.
QByteArray projectDat(const QByteArray& general = {}, const QByteArray& more = {})
{
    // Builds the text of a project.dat. The general text lands inside [GENERAL] before the blank
    // line, and the more text follows the [SERVER] keys, so a caller can add server keys or open
    // further sections such as [ACTIONBUTTON]. Every call asks FreePort for a port anew.
    return "[GENERAL]\r\nProjectName=Tower\r\nViewTextRoot=Views\r\n" + general +
           "\r\n[SERVER]\r\nHOST=127.0.0.1\r\nPORT=" + QByteArray::number(FreePort::tcp()) + "\r\nAUTORECONNECT=0\r\n" +
           more;
}

// No connection error boxes: nothing listens on purpose.
const QString Quiet = QStringLiteral("ShowZarnServerConnectError=0");

// Stands in for the new-project dialog. The setters record what the main window hands over.
// Execute opens the given folder and installs handlers that only count their calls, so a later
// call that still reaches one of them shows the main window kept the dialog's handlers.
class FakeNewProjectDialog : public AbstractNewProjectDialog
{
public:
    // The four setters only store their argument, for newProjectArguments to compare with the
    // expected row.
    void SetProjectName(const QString& Name) override { name = Name; }
    void SetProjectType(int Type) override { type = Type; }
    void SetServerName(const QString& Name) override { serverName = Name; }
    void SetDialNumber(const QString& Number) override { dialNumber = Number; }
    // Returns result as the answer: false plays a cancelled dialog, true a confirmed one. In both
    // cases the folder is already open when the main window gets control back.
    bool Execute(TCurrentProject* Project) override
    {
        // Counted so a test can require exactly one run of the dialog per new-project request.
        ++executed;
        // As the dialog does: a folder of its own, opened, its handlers installed.
        Project->OpenFolder(folder);
        // Each of these lambdas captures this and bumps ownHandlerCalls. After Execute the main
        // window must put its own handlers in their place; any call that still lands here raises
        // the count above zero.
        Project->OnConnectedChanged = [this](TCurrentProject*) { ++ownHandlerCalls; };
        Project->OnDialRequest = [this](TCurrentProject*) { ++ownHandlerCalls; };
        // The monitor handler is installed only when the opened project has a monitor module;
        // otherwise there is nothing to hook.
        if (Project->MonitorModul())
            Project->MonitorModul()->OnReceiveProgress = [this](TMonitorModul*, int, const QString&) {
                ++ownHandlerCalls;
            };
        return result;
    }
    // The fake reports no recording file, controller 0 and no KOB to assign, so the main window
    // goes down its plain new-project path.
    QString RecordingFile() const override { return {}; }
    int ControllerNr() const override { return 0; }
    QString AssignToKob() const override { return {}; }

    // Set by the test before each actProjectNewExecute; Execute opens exactly this folder.
    QString folder;
    bool result = false;
    int executed = 0;
    int ownHandlerCalls = 0;
    QString name;
    // -1 marks a type that was never set, so a missing SetProjectType call cannot pass for any
    // expected type.
    int type = -1;
    QString serverName;
    QString dialNumber;
};

} // namespace

// Each slot starts its own SkyvaneFixture with its own settings and project folders. Following
// QTest's convention, a slot ending in _data supplies the rows for the slot of the same name.
class tst_SkyvaneMainForm : public QObject
{
    Q_OBJECT

private slots:
    void deviceTreeWidth_data();
    void deviceTreeWidth();
    void startProjectFromTheCommandLine_data();
    void startProjectFromTheCommandLine();
    void splashPause_data();
    void splashPause();
    void menusFromSettings();
    void rightsDecideTheItems_data();
    void rightsDecideTheItems();
    void quitAtTheLogInOpensNothing();
    void projectOpensAndViewsFollowTheFocus();
    void waitNoticeGoesWhenLoadingFails();
    void brokenProjectIsReported_data();
    void brokenProjectIsReported();
    void unopenedDatabaseIsToldOncePerOpening();
    void germanThroughout_data();
    void germanThroughout();
    void olderProjectIsImported();
    void nestedFolderIsNoLastProject();
    void actionVarList_data();
    void actionVarList();
    void newProjectDialogHandlersAreRestored();
    void newProjectArguments_data();
    void newProjectArguments();
    void newProjectWithoutDialogIsLogged();
    void restoredAfterStartingMaximised();
    void logInDialogOverTheWindow();
    void windowsOpenOverTheMainWindow();
    void treeSwitchAtANarrowWidth();
    void closeWritesAndEnds_data();
    void closeWritesAndEnds();
};

// A width of zero or below falls back to 1 pixel; a positive width is taken as it stands.
void tst_SkyvaneMainForm::deviceTreeWidth_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("width");
    QTest::newRow("zero") << "DEVICETREE_WIDTH=0" << 1;
    QTest::newRow("negative") << "DEVICETREE_WIDTH=-7" << 1;
    QTest::newRow("set") << "DEVICETREE_WIDTH=150" << 150;
}

void tst_SkyvaneMainForm::deviceTreeWidth()
{
    QFETCH(QString, setting);
    QFETCH(int, width);
    SkyvaneFixture fixture;
    // Giving all four screen values places the window at a fixed size, so it starts unmaximised
    // and its tree panel gets the stored width.
    fixture.writeSettings({setting, QStringLiteral("SCREEN_WIDTH=900"), QStringLiteral("SCREEN_HEIGHT=600"),
                           QStringLiteral("SCREEN_LEFT=10"), QStringLiteral("SCREEN_TOP=20")});
    TMainForm* form = fixture.start();
    QVERIFY(form);
    QCOMPARE(form->size(), QSize(900, 600));
    QVERIFY(!form->isMaximized());
    // QTRY_COMPARE polls, because the panel reaches its width only after the layout has run
    // through the event loop.
    QTRY_COMPARE(form->pnlMainLeft()->width(), width);
}

// Rows combine settings, command-line arguments, the expected stored last project and whether a
// project opens. For example, row two names Tower without LOADLASTPROJECT: nothing opens, yet
// Tower is still stored as the last project.
void tst_SkyvaneMainForm::startProjectFromTheCommandLine_data()
{
    QTest::addColumn<QStringList>("general");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("lastProject");
    QTest::addColumn<bool>("opens");
    const QStringList load{QStringLiteral("LOADLASTPROJECT=1"), Quiet};
    // The argument " Tower " carries spaces on both sides; it still opens the Tower folder, so the
    // name is trimmed before use.
    QTest::newRow("argument opens") << load << QStringList{QStringLiteral(" Tower ")} << "Tower" << true;
    QTest::newRow("argument without LOADLASTPROJECT")
        << QStringList{Quiet} << QStringList{QStringLiteral("Tower")} << "Tower" << false;
    QTest::newRow("last project") << (load + QStringList{QStringLiteral("LASTPROJECT=Tower")}) << QStringList()
                                  << "Tower" << true;
    // LASTPROJECT names a folder that does not exist: nothing opens and the setting is left as
    // Gone.
    QTest::newRow("start folder gone") << (load + QStringList{QStringLiteral("LASTPROJECT=Gone")}) << QStringList()
                                       << "Gone" << false;
    // A refused name is not stored, and the last project is no stand-in for it.
    const QStringList last = load + QStringList{QStringLiteral("LASTPROJECT=Tower")};
    // "../Tower" would reach the Tower folder that the slot makes beside the data folder; it must
    // be refused and must not replace the stored Tower.
    QTest::newRow("name leaves the data folder") << last << QStringList{QStringLiteral("../Tower")} << "Tower" << false;
    QTest::newRow("absolute path") << last << QStringList{QStringLiteral("/tmp")} << "Tower" << false;
}

void tst_SkyvaneMainForm::startProjectFromTheCommandLine()
{
    QFETCH(QStringList, general);
    QFETCH(QStringList, arguments);
    QFETCH(QString, lastProject);
    QFETCH(bool, opens);
    SkyvaneFixture fixture;
    fixture.writeSettings(general);
    // writeProject returns the project folder ending in a separator, the same form ProjectDir
    // reports.
    const QString folder = fixture.writeProject(QStringLiteral("Tower"), projectDat(), CampusXml);
    // A project beside the data folder that a crafted name could reach.
    QDir(fixture.appData()).mkpath(QStringLiteral("Brightmoor/Skyvane-Client/Tower"));
    // Only the rows whose name holds a slash must log the "no plain folder name" warning.
    // ignoreMessage also fails the slot if that warning never comes.
    if (arguments.value(0).contains(QLatin1Char('/')))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no plain folder name")));
    TMainForm* form = fixture.start(arguments);
    QVERIFY(form);
    QCOMPARE(form->Project()->IsOpen(), opens);
    QCOMPARE(form->ElevatorTree()->ProjectNode() != nullptr, opens);
    if (opens) {
        QCOMPARE(form->Project()->ProjectDir(), folder);
        // An open project shows the monitor toolbar; isVisibleTo asks the form rather than the
        // screen.
        QVERIFY(form->TBXMonitorToolbar()->isVisibleTo(form));
    }
    // A fresh SkyvaneSettings reads what the start wrote to the settings file.
    QCOMPARE(SkyvaneSettings().lastProject(), lastProject);
}

// The pause is SplashPauseMs when the splash is shown and nothing is loaded after it, and 0 when a
// project is loaded at start, when a name is given on the command line or when there is no splash.
void tst_SkyvaneMainForm::splashPause_data()
{
    QTest::addColumn<QStringList>("general");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("pause");
    const QString splash = QStringLiteral("SHOWSPLASH=1");
    QTest::newRow("splash, no project") << QStringList{splash} << QStringList() << TMainForm::SplashPauseMs;
    QTest::newRow("splash, last project")
        << QStringList{splash, QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Tower"), Quiet}
        << QStringList() << 0;
    QTest::newRow("splash, last project gone")
        << QStringList{splash, QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Gone")} << QStringList()
        << TMainForm::SplashPauseMs;
    QTest::newRow("splash, a name on the command line")
        << QStringList{splash, Quiet} << QStringList{QStringLiteral("Other")} << 0;
    QTest::newRow("no splash") << QStringList{QStringLiteral("SHOWSPLASH=0")} << QStringList() << 0;
}

void tst_SkyvaneMainForm::splashPause()
{
    QFETCH(QStringList, general);
    QFETCH(QStringList, arguments);
    QFETCH(int, pause);
    SkyvaneFixture fixture;
    fixture.writeSettings(general);
    fixture.writeProject(QStringLiteral("Tower"), projectDat(), CampusXml);
    int paused = 0;
    bool splashShown = false;
    // Replaces the real wait with a hook that adds up the requested milliseconds and records
    // whether a visible TfrmSplash was among the top-level windows at that moment.
    TMainForm::SetStartPause([&paused, &splashShown](int ms) {
        paused += ms;
        const QWidgetList windows = QApplication::topLevelWidgets();
        splashShown = std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
            return qobject_cast<const TfrmSplash*>(window) && window->isVisible();
        });
    });
    TMainForm* form = fixture.start(arguments);
    QVERIFY(form);
    // The sum must equal the expected pause exactly, so two pauses that add up to more also fail.
    QCOMPARE(paused, pause);
    // A pause only makes sense with the splash on screen during it.
    if (pause)
        QVERIFY(splashShown);
    // The first show ends with the splash gone.
    QVERIFY(!form->Splash());
}

// The second list passed to writeSettings holds further sections. Each menu entry is
// "caption;rest". The entry with an empty caption stops the reading, so "After the gap" never
// appears.
void tst_SkyvaneMainForm::menusFromSettings()
{
    SkyvaneFixture fixture;
    fixture.writeSettings({QStringLiteral("THEME=Xito"), QStringLiteral("DEFAULT_COLOR_SINGLE=$FF102030"),
                           QStringLiteral("DEFAULT_COLOR_GROUP=green"), QStringLiteral("AlarmSoundInit=0")},
                          {QStringLiteral("[MENU_ESCALATOR_TYP1]"), QStringLiteral("1=Start up;5 UP"),
                           QStringLiteral("2=Stop;-3 0"), QStringLiteral("3=;9"), QStringLiteral("4=After the gap;1")});
    TMainForm* form = fixture.start();
    QVERIFY(form);

    QStringList captions;
    QList<int> tags;
    // Separators and actions without data are skipped; only entries read from MENU_ESCALATOR_TYP1
    // carry their entry number as data.
    for (const QAction* item : form->TBXPopupMenu7()->actions()) {
        // The escalator's error list stands before the entries, without a tag.
        if (item->isSeparator() || !item->data().isValid())
            continue;
        captions << item->text();
        tags << item->data().toInt();
    }
    // An empty caption ends the menu.
    QCOMPARE(captions, (QStringList{"Start up", "Stop"}));
    // The tags are the entry numbers from the settings, 1 and 2, not positions in the menu.
    QCOMPARE(tags, (QList<int>{1, 2}));

    QString checked;
    // Concatenating every checked caption makes two checked themes fail the compare, not only a
    // wrong one.
    for (const QAction* item : form->TBXSubmenuThemes()->actions()) {
        if (item->isChecked())
            checked += item->text();
    }
    QCOMPARE(checked, QStringLiteral("Xito"));
    // With the Xito theme the elevator box takes the colour 0xE0E0E0.
    QCOMPARE(form->MainElevatorBox()->Color(), TColor(0xE0E0E0));

    // "$FF102030" is read as a hex ARGB value, giving 0xFF102030.
    QCOMPARE(form->DefaultColorSingle().argb(), 0xFF102030u);
    // "green" is not taken as a colour: the group colour stays at DefaultColorGroupValue.
    QCOMPARE(form->DefaultColorGroup().argb(), quint32(TMainForm::DefaultColorGroupValue));
    QCOMPARE(form->MainElevatorBox()->BGColorSingle(), form->DefaultColorSingle());
    QCOMPARE(form->TBXItemAlarm()->data().toInt(), 17);
    // With AlarmSoundInit=0 the started program leaves AlarmSound=0 in the settings file.
    QVERIFY(SkyvaneFixture::read(SkyvaneSettings::path()).contains("AlarmSound=0"));

    // Choosing a theme is stored.
    for (QAction* item : form->TBXSubmenuThemes()->actions()) {
        if (item->text() == QLatin1String("Nexos4"))
            item->trigger();
    }
    QCOMPARE(SkyvaneSettings().theme(), QStringLiteral("Nexos4"));
    QCOMPARE(form->MainElevatorBox()->Color(), TColor(0xF7F7F7));
}

// Each row gives a Flag value in hex and the expected visibility of the ten items, in the order of
// the comment below. "0" hides all ten and "FFFFFFFF" shows all ten.
void tst_SkyvaneMainForm::rightsDecideTheItems_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QList<bool>>("visible");
    // Project, Settings, Keypad, Lift-Details, Set Time, Error-List, Statistics,
    // Rec.Playback, VKT-Recording, Scheduler.
    QTest::newRow("1F") << "1F" << QList<bool>{true, true, true, true, true, true, false, false, false, false};
    QTest::newRow("all") << "FFFFFFFF" << QList<bool>{true, true, true, true, true, true, true, true, true, true};
    QTest::newRow("none") << "0" << QList<bool>{false, false, false, false, false, false, false, false, false, false};
    QTest::newRow("E20") << "E20" << QList<bool>{false, false, false, false, false, false, true, true, true, true};
}

void tst_SkyvaneMainForm::rightsDecideTheItems()
{
    QFETCH(QString, flag);
    QFETCH(QList<bool>, visible);
    SkyvaneFixture fixture;
    // LoginMode=0 logs in without a dialog, as the user admin that the slot checks below.
    fixture.writeSettings({QStringLiteral("LoginMode=0"), QStringLiteral("Flag=") + flag,
                           QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Tower"), Quiet});
    fixture.writeProject(QStringLiteral("Tower"), projectDat(), CampusXml);
    TMainForm* form = fixture.start();
    QVERIFY(form);
    // This order must match the order of the visible column in the data rows.
    const QList<RightsItem> items{
        RightsItem::ProjectMenu,        RightsItem::SettingsMenu, RightsItem::KeypadToolbar,
        RightsItem::LiftDetailsToolbar, RightsItem::SetTime,      RightsItem::ErrorListToolbar,
        RightsItem::StatisticsToolbar,  RightsItem::RecPlayback,  RightsItem::VktRecordingToolbar,
        RightsItem::Scheduler};
    QList<bool> seen;
    for (RightsItem item : items)
        seen << form->RightsAction(item)->isVisible();
    QCOMPARE(seen, visible);
    QCOMPARE(UserName, QStringLiteral("admin"));
    QCOMPARE(form->StatusPanel(2)->text(), QStringLiteral("admin"));
    // Once logged in at start, the log-in item is hidden.
    QVERIFY(!form->TBXItemLogin()->isVisible());

    // A hidden item that still fires (a shortcut) does nothing without the right.
    QVERIFY(form->Project()->IsOpen());
    // TBXItem16 is the item that closes the project. Triggered directly, it closes only with the
    // project-menu right: in the "none" row the project stays open, in "1F" it closes.
    form->findChild<QAction*>(QStringLiteral("TBXItem16"))->trigger();
    QCOMPARE(form->Project()->IsOpen(), !visible.first());
}

void tst_SkyvaneMainForm::quitAtTheLogInOpensNothing()
{
    SkyvaneFixture fixture;
    fixture.writeSettings({QStringLiteral("LoginMode=1"), QStringLiteral("LOADLASTPROJECT=1"),
                           QStringLiteral("LASTPROJECT=Tower"), Quiet});
    fixture.writeProject(QStringLiteral("Tower"), projectDat(), CampusXml);
    // Starts true so that a log-in dialog that never appears fails the check of !cancelShown.
    bool cancelShown = true;
    TMainForm* form = nullptr;
    {
        // ModalAnswers hands each TfrmLogin that comes up to the lambda for the length of this
        // block; the block ends before the checks, so no answer is left behind.
        ModalAnswers<TfrmLogin> quit(
            [&cancelShown](TfrmLogin& dialog) {
                // The first log-in cannot be cancelled.
                cancelShown = dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->isEnabled();
                dialog.findChild<QPushButton*>(QStringLiteral("btnQuit"))->click();
            },
            20);
        form = fixture.start();
    }
    QVERIFY(form);
    QVERIFY(!cancelShown);
    // Quitting at the log-in ends the program with exit code 0.
    QCOMPARE(fixture.exitCode, 0);
    // Not only closed: no project object is made at all.
    QVERIFY(!form->Project());
    QVERIFY(!form->ElevatorTree()->ProjectNode());
}

void tst_SkyvaneMainForm::projectOpensAndViewsFollowTheFocus()
{
    SkyvaneFixture fixture;
    fixture.writeSettings({QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Tower"), Quiet});
    fixture.writeProject(QStringLiteral("Tower"), projectDat(), CampusXml);
    TMainForm* form = fixture.start();
    QVERIFY(form);
    TElevatorTree* tree = form->ElevatorTree();
    TElevatorScrollBox* view = form->MainElevatorBox();
    QVERIFY(form->Monitor());

    // Sorted by x so that comparing two lists compares the pictures left to right, not the order
    // findChildren returns.
    const auto pictures = [view] {
        QList<TElevatorImage*> list = view->ClientWidget()->findChildren<TElevatorImage*>();
        std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        return list;
    };
    // The ids follow the campus description: 272 is the group, 257 its lift B, 512 the single
    // lift.
    TTreeNodeData* group = tree->FindGroupNode(272);
    TTreeNodeData* liftB = tree->FindLiftNode(257);
    TTreeNodeData* annex = tree->FindLiftNode(512);
    QVERIFY(group && liftB && annex);

    tree->SetFocusedNode(group);
    QCOMPARE(view->NameLabelText(), QStringLiteral("Group View"));
    const QList<TElevatorImage*> groupPictures = pictures();
    QCOMPARE(groupPictures.size(), 2);
    // A rebuild would free these; a new picture at the old address would fool a pointer compare.
    const QList<QPointer<TElevatorImage>> kept(groupPictures.begin(), groupPictures.end());
    // Posted deferred deletes are run first, so a picture that was freed makes its QPointer null
    // before the check.
    const auto stayed = [&kept] {
        // Pictures leave through deleteLater.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return std::all_of(kept.begin(), kept.end(), [](const QPointer<TElevatorImage>& p) { return !p.isNull(); });
    };
    // A focused group lists itself and then its lifts in campus order.
    QCOMPARE(form->Project()->ViewLlis(), (QStringList{"272", "256", "257"}));

    // Within one group the pictures stay.
    tree->SetFocusedNode(liftB);
    QVERIFY(stayed());
    QCOMPARE(pictures(), groupPictures);
    QCOMPARE(form->PreviousNode(), group);
    // A focused lift lists itself and then its group, and the group becomes the previous node.
    QCOMPARE(form->Project()->ViewLlis(), (QStringList{"257", "272"}));
    tree->SetFocusedNode(group);
    QVERIFY(stayed());
    QCOMPARE(pictures(), groupPictures);

    // Another lift: a new view, which the project remembers.
    tree->SetFocusedNode(annex);
    QCOMPARE(view->NameLabelText(), QStringLiteral("SingleLift View"));
    QCOMPARE(pictures().size(), 1);
    QCOMPARE(pictures().first()->LiftID(), 512);
    // Moving to another lift rebuilds the view and frees the group's two pictures.
    QVERIFY(!stayed());
    QCOMPARE(form->Project()->ViewLlis(), QStringList{"512"});

    // The project node shows nothing.
    tree->SetFocusedNode(tree->ProjectNode());
    QVERIFY(pictures().isEmpty());
    QCOMPARE(view->NameLabelText(), QString());
    QVERIFY(form->Project()->ViewLlis().isEmpty());

    // The tree switch: hidden and back; a new view brings the tree back.
    form->TBXItemTreeswitch()->trigger();
    QVERIFY(form->pnlMainLeft()->isHidden());
    QCOMPARE(form->TBXItemTreeswitch()->text(), QStringLiteral("Tree On"));
    tree->SetFocusedNode(annex);
    QVERIFY(!form->pnlMainLeft()->isHidden());
    QCOMPARE(form->TBXItemTreeswitch()->text(), QStringLiteral("Tree Off"));

    // Closing the project empties everything and forgets it as the last one;
    // playback and the error list are left, though their items are not usable yet.
    QAction* playback = form->findChild<QAction*>(QStringLiteral("TBXItemRecording"));
    QAction* errorList = form->findChild<QAction*>(QStringLiteral("TBXItemEventViewer"));
    playback->setChecked(true);
    errorList->setChecked(true);
    // Project() still returns the project object, but it is closed, its monitor is gone and the
    // tree has no project node.
    form->TBXItem16Click();
    QVERIFY(!playback->isChecked());
    QVERIFY(!errorList->isChecked());
    QVERIFY(!form->Project()->IsOpen());
    QVERIFY(!form->Monitor());
    QVERIFY(!tree->ProjectNode());
    QVERIFY(pictures().isEmpty());
    QVERIFY(!form->TBXMonitorToolbar()->isVisibleTo(form));
    // Closing the project clears the stored last project to an empty string.
    QCOMPARE(SkyvaneSettings().lastProject(), QString());
}

void tst_SkyvaneMainForm::waitNoticeGoesWhenLoadingFails()
{
    SkyvaneFixture fixture;
    fixture.writeSettings({Quiet});
    // No campus description: the legacy files are read, and that fails hard.
    const QString folder = fixture.writeProject(QStringLiteral("Old"), projectDat());
    TMainForm* form = fixture.start();
    QVERIFY(form);
    TfrmWait* wait = fixture.program()->frmWait();
    bool shownWhileLoading = false;
    // The hook replaces the importer for this tree. It records whether the wait notice is up while
    // loading and then throws.
    form->ElevatorTree()->DatFileImporter = [wait, &shownWhileLoading](TElevatorTree*, const QString&) -> bool {
        shownWhileLoading = wait->isVisible();
        throw std::runtime_error("broken legacy file");
    };
    // The exception leaves LoadProject unchanged, yet the wait notice must already be gone.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, form->LoadProject(folder));
    QVERIFY(shownWhileLoading);
    QVERIFY(!wait->isVisible());
}

// Each row breaks the campus text one way and gives the expected message and whether the group,
// which comes before the single lift, was read already.
void tst_SkyvaneMainForm::brokenProjectIsReported_data()
{
    QTest::addColumn<QByteArray>("campusXml");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("groupRead");
    QByteArray noNumber = CampusXml;
    // The single lift gets "two" as its KOB, which is no number.
    noNumber.replace(R"(SINGLELIFT NeuronId="0200A3C4D501" KOB="2")",
                     R"(SINGLELIFT NeuronId="0200A3C4D501" KOB="two")");
    QByteArray missing = CampusXml;
    // The single lift loses its VKT-Nr attribute.
    missing.replace(R"(SINGLELIFT NeuronId="0200A3C4D501" KOB="2" VKT-Nr="0")",
                    R"(SINGLELIFT NeuronId="0200A3C4D501" KOB="2")");
    QTest::newRow("number that is none") << noNumber << "cannot be read" << true;
    QTest::newRow("required attribute missing") << missing << "cannot be read" << true;
    // Nor the tables of an older release in its place.
    QTest::newRow("no campus.xml") << QByteArray() << "has no campus.xml" << false;
}

void tst_SkyvaneMainForm::brokenProjectIsReported()
{
    QFETCH(QByteArray, campusXml);
    QFETCH(QString, said);
    QFETCH(bool, groupRead);
    SkyvaneFixture fixture;
    // LASTPROJECT is set without LOADLASTPROJECT, so nothing opens at start and the stored Tower
    // must survive the failed load.
    fixture.writeSettings({Quiet, QStringLiteral("LASTPROJECT=Tower")});
    const QString folder = fixture.writeProject(QStringLiteral("Broken"), projectDat(), campusXml);
    TMainForm* form = fixture.start();
    QVERIFY(form);
    // The expected warning must appear; rows that read the group also log a warning starting
    // "campus.xml : ".
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(said));
    if (groupRead)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("campus.xml : ")));

    // MessageBoxes collects the boxes shown while it lives; exactly one must name the fault.
    MessageBoxes boxes;
    QVERIFY(!form->LoadProject(folder));
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().contains(said), qPrintable(boxes.texts.first()));
    QVERIFY(!fixture.program()->frmWait()->isVisible());
    // What was read stays to be seen; nothing of it opens, connects or is remembered.
    QCOMPARE(form->ElevatorTree()->FindGroupNode(272) != nullptr, groupRead);
    QVERIFY(!form->ElevatorTree()->FindLiftNode(512));
    QVERIFY(!form->ElevatorTree()->FocusedNode());
    QVERIFY(!form->Project()->IsOpen());
    QVERIFY(!form->Monitor());
    QCOMPARE(SkyvaneSettings().lastProject(), QStringLiteral("Tower"));
}

// Before, a database that could not be opened was told only in the log. The
// box comes as the project opens; the line coming back tries no database, and
// says nothing.
void tst_SkyvaneMainForm::unopenedDatabaseIsToldOncePerOpening()
{
    // A line server that accepts the project's connection and can drop it on demand.
    LineServer server;
    QVERIFY(server.listen());
    SkyvaneFixture fixture;
    fixture.writeSettings({Quiet, QStringLiteral("DB=/nowhere/ele.fdb")});
    // AUTORECONNECT=1 makes the project dial again after a drop; the database path cannot be
    // opened.
    const QString folder = fixture.writeProject(
        QStringLiteral("Tower"),
        "[GENERAL]\r\nProjectName=Tower\r\nViewTextRoot=Views\r\n\r\n[SERVER]\r\nHOST=127.0.0.1\r\nPORT=" +
            server.portText().toLatin1() + "\r\nAUTORECONNECT=1\r\nDB-CONNECTION=/nowhere/tower.fdb\r\n",
        CampusXml);
    TMainForm* form = fixture.start();
    QVERIFY(form);
    MessageBoxes boxes;
    QVERIFY(form->LoadProject(folder));
    QCOMPARE(boxes.texts.size(), 1);
    // The one box names the project in quotes and the database path.
    QVERIFY2(boxes.texts.at(0).contains(QLatin1String("\"Tower\"")), qPrintable(boxes.texts.at(0)));
    QVERIFY(boxes.texts.at(0).contains(QLatin1String("/nowhere/tower.fdb")));
    QVERIFY(form->Project()->IsOpen());

    // Wait for the connection, drop it, wait for the loss, then for the second connection, which
    // may take up to ten seconds.
    QTRY_VERIFY(form->Project()->Ready() && server.hasClient());
    server.dropClient();
    QTRY_VERIFY(!form->Project()->Ready());
    QTRY_VERIFY_WITH_TIMEOUT(form->Project()->Ready() && server.connections == 2, 10000);
    // Pending events run first, so a box raised by the reconnect would be counted.
    QCoreApplication::processEvents();
    QCOMPARE(boxes.texts.size(), 1);

    // Opened again, the project tries its database again and tells again.
    QVERIFY(form->LoadProject(folder));
    QCOMPARE(boxes.texts.size(), 2);
}

void tst_SkyvaneMainForm::germanThroughout_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::newRow("set in the settings at start") << true;
    QTest::newRow("switched while running") << false;
}

// The texts made once, when a project connects or a view is built, and Qt's own
// button captions follow the language as the windows do, and back.
void tst_SkyvaneMainForm::germanThroughout()
{
    QFETCH(bool, atStart);
    LineServer server;
    QVERIFY(server.listen());
    SkyvaneFixture fixture;
    QStringList settings{QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Tower"), Quiet};
    if (atStart)
        settings << QStringLiteral("LANGUAGE=de");
    fixture.writeSettings(settings);
    fixture.writeProject(QStringLiteral("Tower"),
                         "[GENERAL]\r\nProjectName=Tower\r\nViewTextRoot=Views\r\n\r\n[SERVER]\r\nHOST=127.0.0.1\r\n"
                         "PORT=" +
                             server.portText().toLatin1() + "\r\nAUTORECONNECT=0\r\n",
                         CampusXml);
    // Switches back to English however the slot ends, so a failure leaves no German for the slots
    // after it.
    const auto english = qScopeGuard([] { ChangeLanguage(QStringLiteral("en")); });
    TMainForm* form = fixture.start();
    QVERIFY(form);
    // Waits for the connection so the status panel shows the connected text with the address.
    QTRY_VERIFY(form->Project()->Ready());
    TElevatorTree* tree = form->ElevatorTree();
    TElevatorScrollBox* view = form->MainElevatorBox();
    tree->SetFocusedNode(tree->FindGroupNode(272));
    // A custom view is made from the focused group and saved below without a caption of its own.
    TTreeNodeData* custom = tree->NewCustomView();
    QVERIFY(custom);
    // Saved without a caption of its own, the view shows the strip's text.
    view->SetNameLabelText(QString());
    QVERIFY(tree->SaveCustomView(view, custom));
    tree->SetFocusedNode(custom);

    // Checks every text that depends on the language for the given code, including the captions of
    // a real QMessageBox.
    const auto shows = [&](const QString& language) {
        const bool german = language == QLatin1String("de");
        const QString address = QStringLiteral(" 127.0.0.1:") + server.portText();
        QCOMPARE(CurrentLanguage(), language);
        QCOMPARE(form->StatusPanel(0)->text(),
                 (german ? QStringLiteral("Verbunden") : QStringLiteral("Connected")) + address);
        QCOMPARE(form->StatusPanel(1)->text(), german ? QStringLiteral("Kein Modem") : QStringLiteral("No Modem"));
        QCOMPARE(view->NameLabelText(), german ? QStringLiteral("Eigene Ansicht") : QStringLiteral("Custom View"));
        QCOMPARE(form->findChild<QAction*>(QStringLiteral("TBXItem20"))->text(),
                 german ? QStringLiteral("Fernabschaltung") : QStringLiteral("Remote Off"));
        QCOMPARE(form->findChild<QAction*>(QStringLiteral("TBXItem27"))->text(),
                 german ? QStringLiteral("Türen sperren") : QStringLiteral("Lock Doors"));
        // A question as the windows ask it, a real box with Qt's own buttons.
        MessageBoxes boxes(QMessageBox::Cancel);
        QMessageBox::question(form, form->windowTitle(), QStringLiteral("?"),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(boxes.buttons.size(), 1);
        QCOMPARE(boxes.buttons.at(0),
                 german ? (QStringList{"Abbrechen", "Ja", "Nein"}) : (QStringList{"Cancel", "No", "Yes"}));
    };
    if (!atStart) {
        shows(QStringLiteral("en"));
        // A failing QCOMPARE inside the lambda only returns from the lambda, so the slot has to
        // stop on its own here.
        if (QTest::currentTestFailed())
            return;
        ChangeLanguage(QStringLiteral("de"));
    }
    shows(QStringLiteral("de"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!Screenshots::save(form, atStart ? QStringLiteral("german-at-start") : QStringLiteral("german-switched"))
                 .isEmpty());
    // Switching back must restore every English text, both those made at start and those made on
    // connecting.
    ChangeLanguage(QStringLiteral("en"));
    shows(QStringLiteral("en"));
}

void tst_SkyvaneMainForm::olderProjectIsImported()
{
    SkyvaneFixture fixture;
    fixture.writeSettings({Quiet});
    const QString folder = fixture.writeProject(QStringLiteral("Old"), projectDat());
    // The three tables of an older release are copied from ZARN_LEGACY_DATA into the new project
    // folder.
    const QDir tables(QStringLiteral(ZARN_LEGACY_DATA "/project"));
    for (const QString name : {"group.dat", "vkt.dat", "floors.dat"})
        QVERIFY(QFile::copy(tables.filePath(name), folder + name));
    TMainForm* form = fixture.start();
    QVERIFY(form);
    // The copied tables hold floors 64 and -1, which are outside the range; both warnings must
    // come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("floor 64 lies outside")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("floor -1 lies outside")));
    QVERIFY(form->LoadProject(folder));

    // Saved as the campus description, and opened from it.
    const auto withoutStamp = [](const QString& path) {
        return QString::fromLatin1(SkyvaneFixture::read(path))
            .replace(QRegularExpression(QStringLiteral("created=\"[^\"]*\"")), QString());
    };
    QCOMPARE(withoutStamp(folder + QStringLiteral("campus.xml")),
             withoutStamp(QStringLiteral(ZARN_LEGACY_DATA "/campus.xml")));
    TElevatorTree* tree = form->ElevatorTree();
    // The tree reports it was loaded from the campus description that the import just wrote.
    QCOMPARE(tree->LoadState(), AbstractProjectTree::CampusLoaded);
    QVERIFY(tree->FindGroupNode(272));
    // The lift with id 5 * 256 + 3 is read as a single lift.
    QCOMPARE(tree->FindLiftNode(5 * 256 + 3)->Kind, TNodeKind::nkSingleLift);
    QVERIFY(form->Project()->IsOpen());
}

void tst_SkyvaneMainForm::nestedFolderIsNoLastProject()
{
    SkyvaneFixture fixture;
    fixture.writeSettings({Quiet, QStringLiteral("LASTPROJECT=Tower")});
    // A project folder nested one level inside another folder.
    const QString folder = fixture.writeProject(QStringLiteral("Tower/Inner"), projectDat(), CampusXml);
    TMainForm* form = fixture.start();
    QVERIFY(form);
    QVERIFY(form->LoadProject(folder));
    QVERIFY(form->Project()->IsOpen());
    // Its path would be stored as a name that never opens again.
    QCOMPARE(SkyvaneSettings().lastProject(), QStringLiteral("Tower"));
}

// 0xFFF is 4095, so the "FFF" row lacks the bit with value 4096, and the list stays empty; so it
// does without a database. In the full row, "First" and "Second" come from the action buttons, and
// entry 3 is empty, so "After the gap" is not read.
void tst_SkyvaneMainForm::actionVarList_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("database");
    QTest::addColumn<QStringList>("items");
    const QStringList none;
    QTest::newRow("variable, then buttons up to the first empty one")
        << "FFFFFFFF" << true << QStringList{"Night mode", "First", "Second"};
    QTest::newRow("without right 4096") << "FFF" << true << none;
    QTest::newRow("without a database") << "FFFFFFFF" << false << none;
}

void tst_SkyvaneMainForm::actionVarList()
{
    QFETCH(QString, flag);
    QFETCH(bool, database);
    QFETCH(QStringList, items);
    TestDatabase db;
    // The database is made in every row; only rows with database true name it in the settings.
    QVERIFY(db.isValid());
    SkyvaneFixture fixture;
    QStringList general{QStringLiteral("Flag=") + flag, QStringLiteral("LOADLASTPROJECT=1"),
                        QStringLiteral("LASTPROJECT=Tower"), Quiet};
    if (database)
        general << QStringLiteral("DB=") + db.path();
    fixture.writeSettings(general);
    // The project names its own database, so it is opened embedded, on no server.
    const QString folder =
        fixture.writeProject(QStringLiteral("Tower"),
                             projectDat("ShowVars=1\r\nShowOnlyVars=2\r\nShowButtons=1\r\nShowVarsHeight=120\r\n",
                                        "DB-CONNECTION=" + db.path().toLocal8Bit() +
                                            "\r\n[ACTIONBUTTON]\r\n1=First\r\n2=Second\r\n3=\r\n4=After the gap\r\n"),
                             CampusXml);
    TMainForm* form = fixture.start();
    QVERIFY(form);
    QVERIFY(form->Project()->IsOpen());
    // The database connects only when the settings name it, even though the project also names its
    // own.
    QCOMPARE(EleDB && EleDB->Connected(), database);

    QListWidget* list = form->clbActionVar();
    const bool shown = !items.isEmpty();
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    QCOMPARE(texts, items);
    QCOMPARE(!list->isHidden(), shown);
    if (shown) {
        // The list takes its height from ShowVarsHeight=120, then follows the splitter: the second
        // pane set to 90 gives 90.
        QTRY_COMPARE(list->height(), 120);
        form->Splitter1()->setSizes({300, 90});
        QTRY_COMPARE(list->height(), 90);
    }

    // A list that was never shown has no height to keep: the stored one stays.
    form->TBXItem16Click();
    const IniFile project(folder + QStringLiteral("project.dat"));
    QCOMPARE(project.readInteger(QStringLiteral("GENERAL"), QStringLiteral("ShowVarsHeight"), -1), shown ? 90 : 120);
    form->close();
    QCOMPARE(fixture.exitCode, 0);
}

void tst_SkyvaneMainForm::newProjectDialogHandlersAreRestored()
{
    SkyvaneFixture fixture;
    fixture.writeSettings({Quiet});
    TMainForm* form = fixture.start();
    QVERIFY(form);
    FakeNewProjectDialog dialog;
    dialog.folder = fixture.writeProject(QStringLiteral("Fresh"), projectDat());
    // The form keeps a pointer to this dialog, which lives on the stack until the slot ends.
    form->SetNewProjectDialog(&dialog);

    // Cancelled: the folder goes, and so do the dialog's handlers.
    form->actProjectNewExecute();
    QCOMPARE(dialog.executed, 1);
    QVERIFY(!QFile::exists(dialog.folder + QStringLiteral("project.dat")));
    QVERIFY(!QDir(dialog.folder).exists());
    QVERIFY(!form->Project()->IsOpen());
    // Calling the project's handlers directly must not reach the fake's lambdas.
    form->Project()->OnConnectedChanged(form->Project());
    form->Project()->OnDialRequest(form->Project());
    QCOMPARE(dialog.ownHandlerCalls, 0);

    // OK: the project runs on the main window's handlers and is the last project.
    dialog.folder = fixture.writeProject(QStringLiteral("Fresh"), projectDat(), CampusXml);
    dialog.result = true;
    form->actProjectNewExecute();
    QVERIFY(form->Project()->IsOpen());
    QVERIFY(form->Monitor());
    // The monitor's progress handler the dialog installed is cleared, not replaced.
    QVERIFY(!form->Monitor()->OnReceiveProgress);
    form->Project()->OnConnectedChanged(form->Project());
    QCOMPARE(dialog.ownHandlerCalls, 0);
    QVERIFY(form->ElevatorTree()->FindGroupNode(272));
    // The last project is stored by the folder's name.
    QCOMPARE(SkyvaneSettings().lastProject(), QStringLiteral("Fresh"));
}

void tst_SkyvaneMainForm::newProjectArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<QString>("dialNumber");
    QTest::newRow("listed server, type 1") << QStringList{"New", "10.0.0.5", "2000", "1", "0711"} << 1 << "Plant"
                                           << "0711";
    QTest::newRow("type missing") << QStringList{"New", "10.0.0.5", "2000"} << 2 << "Plant"
                                  << "";
    QTest::newRow("type not a number") << QStringList{"New", "10.0.0.9", "2000", "x"} << 2 << ""
                                       << "";
    QTest::newRow("type too large") << QStringList{"New", "10.0.0.5", "2000", "7"} << 2 << "Plant"
                                    << "";
    QTest::newRow("type negative") << QStringList{"New", "10.0.0.5", "2000", "-1"} << 2 << "Plant"
                                   << "";
    QTest::newRow("type 3") << QStringList{"New", "10.0.0.5", "2000", "3"} << 3 << "Plant"
                            << "";
}

void tst_SkyvaneMainForm::newProjectArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, type);
    QFETCH(QString, serverName);
    QFETCH(QString, dialNumber);
    SkyvaneFixture fixture;
    fixture.writeSettings({Quiet}, {QStringLiteral("[SERVERLIST]"), QStringLiteral("HOST1=10.0.0.5"),
                                    QStringLiteral("PORT1=2000"), QStringLiteral("NAME1=Plant")});
    FakeNewProjectDialog dialog;
    // The dialog is there before the first show, as the program makes its windows first.
    auto program = std::make_unique<SkyvaneProgram>(arguments);
    program->start();
    program->MainForm()->SetNewProjectDialog(&dialog);
    // A terminate hook that does nothing, so nothing in the start can end the test process.
    program->MainForm()->SetTerminate([](int) {});
    // The dialog runs during the start, so once Started holds it must have run once.
    QTRY_VERIFY(program->MainForm()->Started());
    QCOMPARE(dialog.executed, 1);
    QCOMPARE(dialog.name, QStringLiteral("New"));
    QCOMPARE(dialog.type, type);
    QCOMPARE(dialog.serverName, serverName);
    QCOMPARE(dialog.dialNumber, dialNumber);
}

void tst_SkyvaneMainForm::newProjectWithoutDialogIsLogged()
{
    SkyvaneFixture fixture;
    fixture.writeSettings({Quiet});
    // The expected warning names the missing dialog and the project "New" that is not made.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("no new-project dialog.*\"New\" is not made")));
    // The program hands its own dialog over as it starts; taken away before the first show.
    auto program = std::make_unique<SkyvaneProgram>(
        QStringList{QStringLiteral("New"), QStringLiteral("10.0.0.5"), QStringLiteral("2000")});
    program->start();
    TMainForm* form = program->MainForm();
    // With no dialog the new-project request is only logged, and no project is opened.
    form->SetNewProjectDialog(nullptr);
    form->SetTerminate([](int) {});
    QTRY_VERIFY(form->Started());
    QVERIFY(!form->Project()->IsOpen());
}

void tst_SkyvaneMainForm::restoredAfterStartingMaximised()
{
    SkyvaneFixture fixture;
    // No screen settings are written, so the window starts maximised.
    fixture.writeSettings({QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Tower"), Quiet});
    fixture.writeProject(QStringLiteral("Tower"), projectDat(), CampusXml);
    TMainForm* form = fixture.start();
    QVERIFY(form);
    QTRY_VERIFY(form->isMaximized());
    form->ElevatorTree()->SetFocusedNode(form->ElevatorTree()->FindGroupNode(272));
    QVERIFY(!Screenshots::save(form, QStringLiteral("main-window-maximised")).isEmpty());

    form->showNormal();
    QTRY_VERIFY(!form->isMaximized());
    const QRect area = form->screen()->availableGeometry();
    // Restored, the window takes RestoredScreenShare percent of the available area per side; with
    // a share of 75 and an area of 1600 by 900 that would be 1200 by 675.
    QTRY_COMPARE(form->size(), (area.size() * TMainForm::RestoredScreenShare) / 100);
    QVERIFY(form->width() >= form->minimumSizeHint().width());
    QVERIFY(form->height() >= form->minimumSizeHint().height());
    QVERIFY(area.contains(form->frameGeometry()));
    // Centred on the available area within 2 pixels.
    QVERIFY((form->frameGeometry().center() - area.center()).manhattanLength() <= 2);
    QVERIFY(!Screenshots::save(form, QStringLiteral("main-window-restored")).isEmpty());
    form->close();
}

void tst_SkyvaneMainForm::logInDialogOverTheWindow()
{
    SkyvaneFixture fixture;
    // Starts as a small window at 354 by 233 in the top-left corner.
    fixture.writeSettings({Quiet, QStringLiteral("SCREEN_WIDTH=354"), QStringLiteral("SCREEN_HEIGHT=233"),
                           QStringLiteral("SCREEN_LEFT=0"), QStringLiteral("SCREEN_TOP=0")});
    TMainForm* form = fixture.start();
    QVERIFY(form);
    QTRY_COMPARE(form->size(), QSize(354, 233));
    // Settings are written again after the start, so the log-in click below shows the dialog.
    fixture.writeSettings({QStringLiteral("LoginMode=1"), Quiet});

    QRect dialogPlace;
    {
        ModalAnswers<TfrmLogin> cancel([&dialogPlace](TfrmLogin& dialog) {
            dialogPlace = dialog.frameGeometry();
            // The whole screen: the dialog is a window of its own.
            QDir().mkpath(Screenshots::folder());
            dialog.screen()->grabWindow(0).save(Screenshots::folder() + QStringLiteral("/login-over-main-window.png"));
            dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        });
        // The log-in follows the show at once, before the window has taken its screen.
        form->showMaximized();
        form->TBXItemLoginClick();
    }
    QVERIFY(dialogPlace.isValid());
    QTRY_VERIFY(form->isMaximized());
    QTRY_COMPARE(form->frameGeometry(), form->screen()->availableGeometry());
    const QPoint centre = form->frameGeometry().center();
    // Within 2 pixels of the window's centre; the message gives both centres if not.
    QVERIFY2((dialogPlace.center() - centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("dialog centred at %1,%2, window at %3,%4")
                            .arg(dialogPlace.center().x())
                            .arg(dialogPlace.center().y())
                            .arg(centre.x())
                            .arg(centre.y())));
    form->close();
}

void tst_SkyvaneMainForm::windowsOpenOverTheMainWindow()
{
    SkyvaneFixture fixture;
    fixture.writeSettings({QStringLiteral("SCREEN_LEFT=100"), QStringLiteral("SCREEN_TOP=60"),
                           QStringLiteral("SCREEN_WIDTH=650"), QStringLiteral("SCREEN_HEIGHT=500")});
    TMainForm* form = fixture.start();
    QVERIFY(form);
    // Taken once, before any of the windows is shown.
    const QRect main = form->frameGeometry();
    const QRect screen = form->screen()->availableGeometry();
    SkyvaneProgram* program = fixture.program();
    // Seven windows of the program, each checked for placement and for keeping a place the
    // operator chose.
    const QList<QWidget*> windows{program->frmStatistic(), program->frmErrorList(),    program->frmFileTransfer(),
                                  program->frmVktRec(),    program->frmVktRecDetail(), program->frmRecPlayback(),
                                  program->frmDebug()};
    for (QWidget* window : windows) {
        const QString name = QString::fromLatin1(window->metaObject()->className());
        window->show();
        const QRect frame = window->frameGeometry();
        // A window no larger than the main window is centred on it within 2 pixels.
        if (frame.width() <= main.width() && frame.height() <= main.height()) {
            QVERIFY2((frame.center() - main.center()).manhattanLength() <= 2, qPrintable(name));
        } else {
            // Larger than the main window: centred on it as far as its title bar stays on the screen.
            QVERIFY2(frame.left() >= screen.left() && frame.top() >= screen.top(), qPrintable(name));
            // Its top is at most 2 pixels below the centred top, or the screen's top where that is
            // lower.
            QVERIFY2(frame.top() <= std::max(main.center().y() - frame.height() / 2, screen.top()) + 2,
                     qPrintable(name));
        }
        // Moved by the operator, closed and opened again, it stays where it was put.
        window->move(screen.topLeft() + QPoint(7, 9));
        window->hide();
        window->show();
        QVERIFY2(window->pos() == screen.topLeft() + QPoint(7, 9), qPrintable(name));
        window->hide();
    }
}

void tst_SkyvaneMainForm::treeSwitchAtANarrowWidth()
{
    SkyvaneFixture fixture;
    // A 640 by 480 window, narrow enough that the toolbar may push items into its overflow.
    fixture.writeSettings({QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Tower"), Quiet,
                           QStringLiteral("SCREEN_WIDTH=640"), QStringLiteral("SCREEN_HEIGHT=480"),
                           QStringLiteral("SCREEN_LEFT=0"), QStringLiteral("SCREEN_TOP=0")});
    fixture.writeProject(QStringLiteral("Tower"), projectDat(), CampusXml);
    TMainForm* form = fixture.start();
    QVERIFY(form);
    form->ElevatorTree()->SetFocusedNode(form->ElevatorTree()->FindGroupNode(272));
    QToolBar* bar = form->TBXMonitorToolbar();
    QTRY_VERIFY(bar->isVisible());
    // Out of the toolbar's overflow: a hidden tree must be easy to bring back.
    QWidget* button = bar->widgetForAction(form->TBXItemTreeswitch());
    QVERIFY(button);
    QTRY_VERIFY(button->isVisible());
    QVERIFY(!Screenshots::save(form, QStringLiteral("main-window-narrow")).isEmpty());
    form->TBXItemTreeswitch()->trigger();
    QVERIFY(form->pnlMainLeft()->isHidden());
    // The view takes the tree's place.
    QTRY_VERIFY(form->MainElevatorBox()->mapTo(form, QPoint()).x() < 10);
    QVERIFY(button->isVisible());
    QVERIFY(!Screenshots::save(form, QStringLiteral("main-window-narrow-tree-off")).isEmpty());
    form->close();
}

void tst_SkyvaneMainForm::closeWritesAndEnds_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::newRow("placed") << false;
    // Only the width says so; the place of the last normal close is kept.
    QTest::newRow("maximised") << true;
}

// Placed: the close stores the window's own 820 by 540 at 50, 60. Maximised: width -1 marks it,
// and the height and place from the settings, 500 at 30, 40, are kept.
void tst_SkyvaneMainForm::closeWritesAndEnds()
{
    QFETCH(bool, maximised);
    SkyvaneFixture fixture;
    fixture.writeSettings({QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Tower"), Quiet,
                           QStringLiteral("SCREEN_WIDTH=800"), QStringLiteral("SCREEN_HEIGHT=500"),
                           QStringLiteral("SCREEN_LEFT=30"), QStringLiteral("SCREEN_TOP=40")});
    // No database: the action-variable list stays hidden.
    const QString folder =
        fixture.writeProject(QStringLiteral("Tower"), projectDat("ShowVars=1\r\nShowVarsHeight=120\r\n"), CampusXml);
    TMainForm* form = fixture.start();
    QVERIFY(form);
    QVERIFY(form->Project()->IsOpen());
    // No database is named, so the list stays hidden despite ShowVars=1.
    QVERIFY(form->clbActionVar()->isHidden());
    if (maximised) {
        form->showMaximized();
        QTRY_VERIFY(form->isMaximized());
    } else {
        form->setGeometry(50, 60, 820, 540);
        QVERIFY(!Screenshots::save(form, QStringLiteral("main-window-offline")).isEmpty());
    }

    // Other windows stay open: the close ends the program all the same.
    fixture.program()->frmModemAnwahl()->ShowText(QStringLiteral("Modem Busy / Besetzt"));
    form->close();
    QCOMPARE(fixture.exitCode, 0);
    // After the close the project object is gone.
    QVERIFY(!form->Project());
    const SkyvaneSettings::ScreenGeometry screen = SkyvaneSettings().screen();
    QCOMPARE(screen.width, maximised ? -1 : 820);
    QCOMPARE(screen.height, maximised ? 500 : 540);
    QCOMPARE(screen.left, maximised ? 30 : 50);
    QCOMPARE(screen.top, maximised ? 40 : 60);
    // The list was never shown: its stored height is kept.
    const IniFile project(folder + QStringLiteral("project.dat"));
    // The list was never shown, so its stored height of 120 is not overwritten.
    QCOMPARE(project.readInteger(QStringLiteral("GENERAL"), QStringLiteral("ShowVarsHeight"), -1), 120);
}

// QTEST_MAIN builds the QApplication and runs every private slot in the order they are declared.
QTEST_MAIN(tst_SkyvaneMainForm)
#include "tst_SkyvaneMainForm.moc"
