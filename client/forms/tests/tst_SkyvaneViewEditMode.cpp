// The main window's view editor on the demo campus of the real ZarnServer,
// through a relay that shows the lines both ways: choosing targets, sizing,
// inserting views and lifts, saving custom views, and deleting pictures,
// views and the whole view with the subscriptions they held.
#include <functional>
#include <memory>
#include <utility>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

#include "client/core/SkyvaneSettings.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRecord.h"
#include "client/core/login/UserRights.h"
#include "client/forms/SkyvaneProgram.h"
#include "client/forms/notices/TfrmLogin.h"
#include "client/forms/settings/SettingsBasicPage.h"
#include "client/forms/settings/TfrmEinstellungen.h"
#include "tests/support/DemoCampusServer.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TElevatorTreeModel.h"
#include "client/views/TSizeControlInsp.h"
#include "client/views/TfrmElevatorConfigDialog.h"
#include "client/views/ViewFiles.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TMiniElevatorImage.h"
#include "client/visual/TTextLayer.h"
#include "shared/IniFile.h"
#include "shared/TerminationSignals.h"
#include "tests/support/LineTap.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/Screenshots.h"

using namespace client;

class tst_SkyvaneViewEditMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void targetsLabelsAndSizing();
    void savesCustomViews();
    void deleteStopsWhatGoes();
    void rightsGuardTheMode();
    void configureOpensTheViewSettings();
    void anotherViewIsChangedOnlyWhenAsked();
    void quitAsksOnlyTheOperator();
    void dragFromTheTreeKeepsTheEditedView();
    void menuItemLeavesAsQuitDoes_data();
    void menuItemLeavesAsQuitDoes();
    void newViewTakesTheLaterSaves();
    void wholeViewDeleteKeepsWhatStays_data();
    void wholeViewDeleteKeepsWhatStays();
    void closingAsksAfterChanges_data();
    void closingAsksAfterChanges();
    void lostRightAsksAboutTheEdits_data();
    void lostRightAsksAboutTheEdits();
    void refusedSaveSaysWhy();

private:
    // Starts the client on the demo campus through the relay, focused on the group, and waits for the link.
    bool startOnTheDemo(SkyvaneFixture& fixture);
    QAction* action(const char* name) const { return m_form->findChild<QAction*>(QLatin1String(name)); }
    TElevatorScrollBox* view() const { return m_form->MainElevatorBox(); }
    TElevatorImage* picture(int lli) const;
    TTreeNodeData* nodeOfKind(TNodeKind kind) const;
    TTreeNodeData* customView(const QString& name) const;
    // Switches the editor on and saves the view on the view root: the new view "unbenannt 1".
    TTreeNodeData* savedOnTheRoot();
    int nestedViews() const
    {
        return int(view()->ClientWidget()->findChildren<TElevatorScrollBox*>(Qt::FindDirectChildrenOnly).size());
    }
    qsizetype sent(const QByteArray& line, qsizetype from = 0) const;
    bool journalHas(const QString& words) const { return m_server->journal().contains(words); }
    void clickName(TMonitorImage* picture) const;
    // A click into the view's free area at (x, y) of its client area.
    void clickView(TElevatorScrollBox* box, QPoint at) const;
    void shoot(QWidget* widget, const QString& name) const;
    QString projectDat() const;

    std::unique_ptr<DemoCampusServer> m_server;
    std::unique_ptr<LineTap> m_tap;
    QByteArray m_campusXml;
    QString m_groupText;
    TMainForm* m_form = nullptr;
    QString m_folder;
    QStringList m_messages;
    QMessageBox::StandardButton m_answer = QMessageBox::No;
    // Run while the editor's next question stands.
    std::function<void()> m_whileAsking;
};

void tst_SkyvaneViewEditMode::initTestCase()
{
    m_server = std::make_unique<DemoCampusServer>();
    m_server->writeDemoIni({QStringLiteral("OPT_ALIVETIMEOUT=3")});
    m_server->writeSimulation(4);
    QVERIFY(m_server->startWithCampus());
    m_campusXml = m_server->campusXml();
    m_groupText = m_server->nodeText(272);
    QVERIFY(!m_groupText.isEmpty());

    m_tap = std::make_unique<LineTap>();
    QVERIFY(m_tap->listen(m_server->port));
}

void tst_SkyvaneViewEditMode::cleanupTestCase()
{
    if (m_server)
        m_server->showOutputIfFailed();
    m_tap.reset();
    m_server.reset();
}

void tst_SkyvaneViewEditMode::cleanup()
{
    m_messages.clear();
    m_answer = QMessageBox::No;
    m_whileAsking = {};
}

bool tst_SkyvaneViewEditMode::startOnTheDemo(SkyvaneFixture& fixture)
{
    m_folder = fixture.writeDemoProject(
        m_campusXml, {.port = m_tap->port(),
                      .settings = {QStringLiteral("SCREEN_WIDTH=1200"), QStringLiteral("SCREEN_HEIGHT=800"),
                                   QStringLiteral("DEVICETREE_WIDTH=200")},
                      .general = "ViewTextRoot=Views\r\nLastView=1" + m_groupText.toLatin1() + "\r\n"});
    m_form = fixture.start();
    if (!m_form)
        return false;
    m_form->SetEditorMessageBox([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        m_messages << text;
        if (m_whileAsking)
            std::exchange(m_whileAsking, {})();
        return m_answer;
    });
    return QTest::qWaitFor([this] { return m_form->Project()->Ready(); }, 20000);
}

TElevatorImage* tst_SkyvaneViewEditMode::picture(int lli) const
{
    for (TElevatorImage* image : view()->ClientWidget()->findChildren<TElevatorImage*>()) {
        if (image->LiftID() == lli && image->parentWidget() == view()->ClientWidget())
            return image;
    }
    return nullptr;
}

TTreeNodeData* tst_SkyvaneViewEditMode::nodeOfKind(TNodeKind kind) const
{
    for (TTreeNodeData* node : m_form->ElevatorTree()->Model()->AllNodes()) {
        if (node->Kind == kind)
            return node;
    }
    return nullptr;
}

TTreeNodeData* tst_SkyvaneViewEditMode::customView(const QString& name) const
{
    for (TTreeNodeData* node : m_form->ElevatorTree()->Model()->AllNodes()) {
        if (node->Kind == TNodeKind::nkCustomView && TElevatorTree::NodeText(node) == name)
            return node;
    }
    return nullptr;
}

TTreeNodeData* tst_SkyvaneViewEditMode::savedOnTheRoot()
{
    action("actViewEditorMode")->trigger();
    m_form->ElevatorTree()->SetFocusedNode(nodeOfKind(TNodeKind::nkViewRoot));
    action("actViewEditorSave")->trigger();
    return customView(QStringLiteral("unbenannt 1"));
}

qsizetype tst_SkyvaneViewEditMode::sent(const QByteArray& line, qsizetype from) const
{
    return m_tap->fromClient.indexOf(line, from);
}

void tst_SkyvaneViewEditMode::clickName(TMonitorImage* picture) const
{
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->TxtLayerName()->location().center());
}

void tst_SkyvaneViewEditMode::clickView(TElevatorScrollBox* box, QPoint at) const
{
    QWidget* viewport = box->viewport();
    const QPoint there = box->ClientWidget()->mapTo(viewport, at);
    QVERIFY2(box->ClientWidget()->childAt(at) == nullptr, "the place is not free");
    QTest::mouseClick(viewport, Qt::LeftButton, {}, there);
}

void tst_SkyvaneViewEditMode::shoot(QWidget* widget, const QString& name) const
{
    QVERIFY(!Screenshots::save(widget, name).isEmpty());
}

QString tst_SkyvaneViewEditMode::projectDat() const
{
    return QString::fromLatin1(SkyvaneFixture::read(m_folder + QStringLiteral("project.dat")));
}

void tst_SkyvaneViewEditMode::targetsLabelsAndSizing()
{
    SkyvaneFixture fixture;
    QVERIFY(startOnTheDemo(fixture));
    TElevatorTree* tree = m_form->ElevatorTree();
    QAction* mode = action("actViewEditorMode");
    QAction* sizing = action("actViewEditorSizing");
    QAction* configure = action("actViewEditorConfigDlg");
    QAction* trash = action("actViewEditorTrash");
    QVERIFY(mode && sizing && configure && trash);
    QTRY_VERIFY(picture(257) && picture(258) && picture(259));
    QPointer<TElevatorImage> lift257 = picture(257);
    TElevatorImage* lift258 = picture(258);
    TElevatorImage* lift259 = picture(259);
    QVERIFY(!m_form->TBXToolbar3()->isVisible());

    // Hidden names show while the editor is on.
    lift258->SetNameVisible(false);
    view()->SetNameLabelVisible(false);
    QVERIFY(mode->isEnabled());
    mode->trigger();
    QVERIFY(m_form->EditMode());
    QVERIFY(m_form->TBXToolbar3()->isVisible());
    QVERIFY(view()->NameLabel()->isVisible());
    QVERIFY(lift258->TxtLayerName()->Visible());
    QVERIFY(!sizing->isEnabled());
    QVERIFY(!configure->isEnabled());
    QVERIFY(trash->isEnabled());

    // A name click makes the target red; the next gives the colour back.
    const TColor32 own257 = lift257->TxtLayerName()->Color();
    const TColor32 own258 = lift258->TxtLayerName()->Color();
    QVERIFY(own257 != TColor32(0xFFFF0000u));
    clickName(lift257);
    QCOMPARE(m_form->EditTarget(), lift257.data());
    QCOMPARE(lift257->TxtLayerName()->Color(), TColor32(0xFFFF0000u));
    QVERIFY(sizing->isEnabled());
    QVERIFY(configure->isEnabled());
    clickName(lift258);
    QCOMPARE(m_form->EditTarget(), lift258);
    QCOMPARE(lift257->TxtLayerName()->Color(), own257);
    QCOMPARE(lift258->TxtLayerName()->Color(), TColor32(0xFFFF0000u));

    // Sizing frames the target and opens the inspector; a new target switches it off.
    TSizeControlInsp* frame = m_form->SizeControlInsp();
    sizing->trigger();
    QVERIFY(sizing->isChecked());
    QVERIFY(frame->Enabled());
    QCOMPARE(frame->Target(), lift258);
    QTRY_VERIFY(frame->ObjectInspector()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(lift257->Enabled() && lift258->Enabled() && lift259->Enabled(), 60000);
    shoot(m_form, QStringLiteral("view-editor-1-red-target-sizing"));
    shoot(frame->ObjectInspector(), QStringLiteral("view-editor-2-inspector"));
    clickName(lift259);
    QCOMPARE(m_form->EditTarget(), lift259);
    QCOMPARE(lift258->TxtLayerName()->Color(), own258);
    QVERIFY(!sizing->isChecked());
    QVERIFY(!frame->Enabled());
    QVERIFY(!frame->ObjectInspector()->isVisible());

    // Closing the inspector switches sizing off, and the item says so.
    sizing->trigger();
    QTRY_VERIFY(frame->ObjectInspector()->isVisible());
    frame->ObjectInspector()->close();
    QVERIFY(!frame->Enabled());
    QVERIFY(!sizing->isChecked());
    sizing->trigger();
    QVERIFY(frame->Enabled());
    sizing->trigger();
    QVERIFY(!frame->Enabled());

    // The view's own strip makes it the target, never the frame's.
    QTest::mouseClick(view()->NameLabel(), Qt::LeftButton);
    QCOMPARE(m_form->EditTarget(), view());
    QCOMPARE(view()->NameLabelColor(), clRed);
    QVERIFY(!frame->Target());
    QVERIFY(!sizing->isEnabled());
    QVERIFY(configure->isEnabled());
    // Deleting it would delete the whole view, which a group does not have:
    // every picture and the target stay.
    m_answer = QMessageBox::Yes;
    trash->trigger();
    m_answer = QMessageBox::No;
    QCOMPARE(m_messages, QStringList{QStringLiteral("Cannot Delete a View of this selected Node")});
    QCOMPARE(picture(257), lift257.data());
    QCOMPARE(m_form->EditTarget(), view());

    // "Elevator-Box" and a click: a nested view there, chosen and framed.
    action("actViewEditorEleBox")->trigger();
    const QPoint at(view()->ClientWidget()->width() - 260, view()->ClientWidget()->height() - 240);
    clickView(view(), at);
    QVERIFY(!action("actViewEditorEleBox")->isChecked());
    QCOMPARE(view()->NameLabelColor(), clNavy);
    const QList<TElevatorScrollBox*> nested =
        view()->ClientWidget()->findChildren<TElevatorScrollBox*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(nested.size(), 1);
    TElevatorScrollBox* box = nested.first();
    QCOMPARE(box->pos(), at);
    QCOMPARE(m_form->EditTarget(), box);
    QVERIFY(sizing->isChecked());
    QVERIFY(frame->Enabled());
    QCOMPARE(frame->Target(), box);
    shoot(m_form, QStringLiteral("view-editor-3-new-box"));

    // Its strip chooses it again after another target.
    clickName(lift257);
    QVERIFY(!sizing->isChecked());
    QTest::mouseClick(box->NameLabel(), Qt::LeftButton);
    QCOMPARE(m_form->EditTarget(), box);
    QCOMPARE(box->NameLabelColor(), clRed);

    // Another node leaves the view as it is; a lift dropped as an overview box is live at once.
    const qsizetype beforeDrop = m_tap->fromClient.size();
    tree->SetFocusedNode(tree->FindLiftNode(512));
    QCOMPARE(picture(257), lift257.data());
    action("actViewEditorEleCampusImage")->trigger();
    QCOMPARE(box->DDInsertMode(), TDDInsertMode::ddInsertMiniEleImage);
    box->DragDrop(tree, 4, 30);
    auto* mini = box->ClientWidget()->findChild<TMiniElevatorImage*>();
    QVERIFY(mini);
    QTRY_VERIFY_WITH_TIMEOUT(sent("CAMPUS START_RECV_BRIEF", beforeDrop) >= 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(mini->Enabled() && !mini->GetStatusText().isEmpty(), 30000);

    // A double-click on it only finds the lift: no details window.
    tree->SetFocusedNode(tree->ProjectNode());
    QTest::mouseDClick(mini, Qt::LeftButton, {}, QPoint(mini->width() / 2, mini->height() - 8));
    QCOMPARE(tree->FocusedNode(), tree->FindLiftNode(512));
    AbstractDiagnoseWindow* details = monitorWindows().frmDiagnose;
    QVERIFY(!details || !details->Visible());
    QCOMPARE(picture(257), lift257.data());
    shoot(m_form->TBXToolbar3(), QStringLiteral("view-editor-4-toolbar"));

    // Leaving after changes asks; No discards them: the focused group's view is built anew,
    // and the next node of that group keeps it.
    tree->SetFocusedNode(tree->FindGroupNode(272));
    m_answer = QMessageBox::No;
    action("actViewEditorLeave")->trigger();
    QCOMPARE(m_messages.last(), QStringLiteral("The View has been changed. Save it ?"));
    QVERIFY(!m_form->EditMode());
    QVERIFY(!mode->isChecked());
    QVERIFY(!m_form->TBXToolbar3()->isVisible());
    QTRY_VERIFY(lift257.isNull());
    QTRY_VERIFY(picture(257));
    QCOMPARE(picture(257)->TxtLayerName()->Color(), own257);
    QVERIFY(view()->ClientWidget()->findChildren<TElevatorScrollBox*>().isEmpty());
    lift257 = picture(257);
    tree->SetFocusedNode(tree->FindLiftNode(258));
    QCOMPARE(picture(257), lift257.data());
    QCOMPARE(view()->NameLabelText(), QStringLiteral("Group View"));
}

void tst_SkyvaneViewEditMode::savesCustomViews()
{
    SkyvaneFixture fixture;
    QVERIFY(startOnTheDemo(fixture));
    TElevatorTree* tree = m_form->ElevatorTree();
    QTRY_VERIFY(picture(257));
    QPointer<TElevatorImage> lift257 = picture(257);
    action("actViewEditorMode")->trigger();
    QAction* save = action("actViewEditorSave");

    // On a lift only the message.
    tree->SetFocusedNode(tree->FindLiftNode(512));
    save->trigger();
    QCOMPARE(m_messages, QStringList{QStringLiteral("Cannot Save View to this selected Node")});
    QVERIFY(!projectDat().contains(QLatin1String("CustomView")));

    // On the view root: a new view with this arrangement; the red target is saved in its own colour.
    action("actViewEditorEleBox")->trigger();
    clickView(view(), QPoint(620, 300));
    clickName(lift257);
    tree->SetFocusedNode(nodeOfKind(TNodeKind::nkViewRoot));
    save->trigger();
    QCOMPARE(m_messages.size(), 1);
    const QString file = m_folder + QStringLiteral("CustomView1.dfm");
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(IniFile(m_folder + QStringLiteral("project.dat"))
                 .readString(QStringLiteral("CustomView1"), QStringLiteral("Name")),
             QStringLiteral("unbenannt 1"));
    const QString saved = QString::fromLatin1(SkyvaneFixture::read(file));
    // Opaque red, as the file writes a 32-bit colour.
    QVERIFY(!saved.contains(QLatin1String("Color = -65536")));
    QCOMPARE(m_form->EditTarget(), lift257.data());
    QCOMPARE(lift257->TxtLayerName()->Color(), TColor32(0xFFFF0000u));

    // On the custom view: saved into it.
    TTreeNodeData* custom = nodeOfKind(TNodeKind::nkCustomView);
    QVERIFY(custom);
    tree->SetFocusedNode(custom);
    action("actViewEditorEleBox")->trigger();
    clickView(view(), QPoint(620, 60));
    save->trigger();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(SkyvaneFixture::read(file).size() > saved.size());
    QCOMPARE(nodeOfKind(TNodeKind::nkCustomView), custom);

    // A rename in the tree reaches project.dat.
    TElevatorTreeModel* model = tree->Model();
    QVERIFY(model->setData(model->IndexOf(custom), QStringLiteral("Lobby"), Qt::EditRole));
    QTRY_COMPARE(IniFile(m_folder + QStringLiteral("project.dat"))
                     .readString(QStringLiteral("CustomView1"), QStringLiteral("Name")),
                 QStringLiteral("Lobby"));

    // Reopened, the view shows what was saved.
    action("actViewEditorLeave")->trigger();
    m_form->CloseProject(false);
    QVERIFY(m_form->LoadProject(m_folder));
    custom = nodeOfKind(TNodeKind::nkCustomView);
    QVERIFY(custom);
    tree->SetFocusedNode(custom);
    QTRY_COMPARE(view()->ClientWidget()->findChildren<TElevatorScrollBox*>(Qt::FindDirectChildrenOnly).size(), 2);
    QVERIFY(picture(257));
    QVERIFY(picture(257)->TxtLayerName()->Color() != TColor32(0xFFFF0000u));
    shoot(m_form, QStringLiteral("view-editor-5-reopened"));
}

void tst_SkyvaneViewEditMode::deleteStopsWhatGoes()
{
    SkyvaneFixture fixture;
    QVERIFY(startOnTheDemo(fixture));
    TElevatorTree* tree = m_form->ElevatorTree();
    tree->SetFocusedNode(tree->FindLiftNode(512));
    QTRY_VERIFY(picture(512));
    QPointer<TElevatorImage> lift512 = picture(512);
    QTRY_VERIFY_WITH_TIMEOUT(sent("512 MON START") >= 0, 10000);
    action("actViewEditorMode")->trigger();
    QAction* trash = action("actViewEditorTrash");

    // A nested view holding 257, dropped as a large picture while the editor is on: it subscribes.
    action("actViewEditorEleBox")->trigger();
    clickView(view(), QPoint(500, 40));
    auto* box = qobject_cast<TElevatorScrollBox*>(m_form->EditTarget());
    QVERIFY(box);
    box->resize(300, 500);
    tree->SetFocusedNode(tree->FindLiftNode(257));
    const qsizetype beforeDrop = m_tap->fromClient.size();
    box->DragDrop(tree, 0, 0);
    QPointer<TElevatorImage> lift257 = box->ClientWidget()->findChild<TElevatorImage*>();
    QVERIFY(lift257);
    QTRY_VERIFY_WITH_TIMEOUT(sent("257 MON START", beforeDrop) >= 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(lift257->Enabled() && !lift257->GetStatusText().isEmpty(), 30000);

    // Deleting the view stops its picture; a late line for 257 finds nothing.
    QTest::mouseClick(box->NameLabel(), Qt::LeftButton);
    const qsizetype beforeBox = m_tap->fromClient.size();
    trash->trigger();
    QVERIFY(!m_form->EditTarget());
    QTRY_VERIFY_WITH_TIMEOUT(sent("257 MON STOP", beforeBox) >= 0, 10000);
    QTRY_VERIFY(lift257.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(journalHas(QStringLiteral("lli=257 jobNumber=31 ")), 20000);
    const int floor = lift512->Floor() == 3 ? 4 : 3;
    m_tap->sendToClients("257 MON FLOOR 3");
    m_tap->sendToClients("512 MON FLOOR " + QByteArray::number(floor));
    QTRY_COMPARE(lift512->Floor(), floor);
    QVERIFY(view()->ClientWidget()->findChildren<TElevatorScrollBox*>().isEmpty());

    // Deleting lift 512's picture stops its subscription and the server's polling.
    clickName(lift512);
    const qsizetype before512 = m_tap->fromClient.size();
    trash->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(sent("512 MON STOP", before512) >= 0, 10000);
    QTRY_VERIFY(lift512.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(journalHas(QStringLiteral("lli=512 jobNumber=31 ")), 20000);

    // An overview box of 258 beside its large picture: the box goes, the picture keeps the lift.
    tree->SetFocusedNode(tree->FindLiftNode(258));
    box = nullptr;
    view()->DragDrop(tree, 0, 0);
    QPointer<TElevatorImage> lift258 = picture(258);
    QVERIFY(lift258);
    action("actViewEditorEleCampusImage")->trigger();
    view()->DragDrop(tree, 400, 300);
    QPointer<TMiniElevatorImage> mini = view()->ClientWidget()->findChild<TMiniElevatorImage*>();
    QVERIFY(mini);
    // An overview box takes its name clicks with the right button.
    QTest::mouseClick(mini, Qt::RightButton, {}, QPoint(mini->width() / 2, mini->height() - 8));
    QCOMPARE(m_form->EditTarget(), mini.data());
    const qsizetype beforeMini = m_tap->fromClient.size();
    trash->trigger();
    QTRY_VERIFY(mini.isNull());
    QVERIFY(sent("258 MON STOP", beforeMini) < 0);

    // The whole view: No keeps it; Yes stops every picture, and a custom view goes with its file.
    tree->SetFocusedNode(nodeOfKind(TNodeKind::nkViewRoot));
    action("actViewEditorSave")->trigger();
    TTreeNodeData* custom = nodeOfKind(TNodeKind::nkCustomView);
    QVERIFY(custom);
    tree->SetFocusedNode(custom);
    const QString file = m_folder + QStringLiteral("CustomView1.dfm");
    QVERIFY(QFileInfo::exists(file));
    m_answer = QMessageBox::No;
    trash->trigger();
    QCOMPARE(m_messages, QStringList{QStringLiteral(" Really delete the whole View ?\n\n"
                                                    "The custom View \"unbenannt 1\" is deleted with its file.")});
    QVERIFY(lift258);
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(sent("258 MON STOP", beforeMini), -1);
    m_answer = QMessageBox::Yes;
    trash->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(sent("258 MON STOP", beforeMini) >= 0, 10000);
    QTRY_VERIFY(lift258.isNull());
    QVERIFY(view()->ClientWidget()->findChildren<TMonitorImage*>().isEmpty());
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!projectDat().contains(QLatin1String("CustomView1")));
    QVERIFY(!nodeOfKind(TNodeKind::nkCustomView));
}

void tst_SkyvaneViewEditMode::rightsGuardTheMode()
{
    SkyvaneFixture fixture;
    QVERIFY(startOnTheDemo(fixture));
    QAction* mode = action("actViewEditorMode");
    const quint32 rights = Rights;
    const auto restore = qScopeGuard([rights] {
        Rights = rights;
        ApplyRights();
    });

    // Without the right the item is off and its handler refuses.
    Rights = RightsMask & ~quint32(UserRight::Settings);
    ApplyRights();
    QVERIFY(!mode->isEnabled());
    mode->setChecked(true);
    m_form->actViewEditorModeExecute();
    QVERIFY(!m_form->EditMode());
    QVERIFY(!mode->isChecked());

    // A log-in without it ends the mode.
    Rights = RightsMask;
    ApplyRights();
    QVERIFY(mode->isEnabled());
    mode->trigger();
    QVERIFY(m_form->EditMode());
    Rights = RightsMask & ~quint32(UserRight::Settings);
    ApplyRights();
    QVERIFY(!m_form->EditMode());
    QVERIFY(!mode->isChecked());
    QVERIFY(!m_form->TBXToolbar3()->isVisible());
}

void tst_SkyvaneViewEditMode::configureOpensTheViewSettings()
{
    SkyvaneFixture fixture;
    QVERIFY(startOnTheDemo(fixture));
    QTRY_VERIFY(picture(257));
    TElevatorImage* lift257 = picture(257);
    const TColor32 own = lift257->TxtLayerName()->Color();
    action("actViewEditorMode")->trigger();
    QAction* configure = action("actViewEditorConfigDlg");

    // What the dialog showed, and the target's colour while it was open.
    TElevatorScrollBox* container = nullptr;
    TMonitorImage* calling = nullptr;
    TColor32 shownColor;
    bool borderTicked = false;
    const auto closeDialog = [&] {
        return QTest::qWaitFor([&] {
            auto* dialog = qobject_cast<TfrmElevatorConfigDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return false;
            container = dialog->CallingContainer();
            calling = dialog->CallingPicture();
            shownColor = lift257->TxtLayerName()->Color();
            borderTicked = dialog->CBContBorder->isChecked();
            dialog->reject();
            return true;
        });
    };

    // A picture: its view's dialog with the picture as the calling one, in its own colour.
    clickName(lift257);
    QTimer::singleShot(0, [&] { QVERIFY(closeDialog()); });
    configure->trigger();
    QCOMPARE(container, view());
    QCOMPARE(calling, lift257);
    QCOMPARE(shownColor, own);
    QCOMPARE(m_form->EditTarget(), lift257);
    QCOMPARE(lift257->TxtLayerName()->Color(), TColor32(0xFFFF0000u));

    // The view itself: its own dialog without a calling picture, reading the border the view shows.
    QTest::mouseClick(view()->NameLabel(), Qt::LeftButton);
    QTimer::singleShot(0, [&] { QVERIFY(closeDialog()); });
    configure->trigger();
    QCOMPARE(container, view());
    QVERIFY(!calling);
    QVERIFY(view()->frameShape() != QFrame::NoFrame);
    QVERIFY(borderTicked);
    QCOMPARE(m_form->EditTarget(), view());
}

// Arranging view "unbenannt 2" while "unbenannt 1" is focused in the tree:
// Save and the whole-view Delete name both views and change nothing on No.
void tst_SkyvaneViewEditMode::anotherViewIsChangedOnlyWhenAsked()
{
    SkyvaneFixture fixture;
    QVERIFY(startOnTheDemo(fixture));
    TElevatorTree* tree = m_form->ElevatorTree();
    QTRY_VERIFY(picture(257));
    action("actViewEditorMode")->trigger();
    QAction* save = action("actViewEditorSave");
    QAction* trash = action("actViewEditorTrash");

    // Two views: the group as it is, and the group with a nested view.
    tree->SetFocusedNode(nodeOfKind(TNodeKind::nkViewRoot));
    save->trigger();
    action("actViewEditorEleBox")->trigger();
    clickView(view(), QPoint(620, 300));
    tree->SetFocusedNode(nodeOfKind(TNodeKind::nkViewRoot));
    save->trigger();
    QVERIFY(m_messages.isEmpty());
    const QString file1 = m_folder + QStringLiteral("CustomView1.dfm");
    const QString file2 = m_folder + QStringLiteral("CustomView2.dfm");
    const QByteArray first = SkyvaneFixture::read(file1);
    QVERIFY(!first.isEmpty());
    QVERIFY(SkyvaneFixture::read(file2) != first);

    // The view saved last is the arrangement's own: no question.
    TTreeNodeData* view1 = customView(QStringLiteral("unbenannt 1"));
    TTreeNodeData* view2 = customView(QStringLiteral("unbenannt 2"));
    QVERIFY(view1 && view2);
    tree->SetFocusedNode(view2);
    save->trigger();
    QVERIFY(m_messages.isEmpty());

    // Another view focused: No leaves its file as it was.
    tree->SetFocusedNode(view1);
    m_answer = QMessageBox::No;
    save->trigger();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].contains(QLatin1String("\"unbenannt 2\"")) &&
                 m_messages[0].contains(QLatin1String("\"unbenannt 1\"")),
             qPrintable(m_messages[0]));
    QCOMPARE(SkyvaneFixture::read(file1), first);

    // Yes writes it, and it becomes the arrangement's own.
    m_answer = QMessageBox::Yes;
    save->trigger();
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(SkyvaneFixture::read(file1), SkyvaneFixture::read(file2));
    save->trigger();
    QCOMPARE(m_messages.size(), 2);

    // The whole-view delete names the view that goes and the one shown; No keeps both.
    tree->SetFocusedNode(view2);
    QTest::mouseClick(view()->NameLabel(), Qt::LeftButton);
    QCOMPARE(m_form->EditTarget(), view());
    m_answer = QMessageBox::No;
    trash->trigger();
    QCOMPARE(m_messages.size(), 3);
    QVERIFY2(m_messages[2].startsWith(QLatin1String(" Really delete the whole View ?")) &&
                 m_messages[2].contains(QLatin1String("\"unbenannt 2\" is deleted")) &&
                 m_messages[2].contains(QLatin1String("comes from \"unbenannt 1\"")),
             qPrintable(m_messages[2]));
    QCOMPARE(nestedViews(), 1);
    QVERIFY(QFileInfo::exists(file2));
    m_answer = QMessageBox::Yes;
    trash->trigger();
    QVERIFY(!QFileInfo::exists(file2));
    QVERIFY(!customView(QStringLiteral("unbenannt 2")));
    QVERIFY(QFileInfo::exists(file1));
    QCOMPARE(customView(QStringLiteral("unbenannt 1")), view1);
    shoot(m_form, QStringLiteral("view-editor-6-other-view-deleted"));
}

// "Quit View Edit-Mode" asks after changes, and so does a log-in without the
// right; a closing project ends the mode without a question, and the next
// project shows its view.
void tst_SkyvaneViewEditMode::quitAsksOnlyTheOperator()
{
    SkyvaneFixture fixture;
    QVERIFY(startOnTheDemo(fixture));
    TElevatorTree* tree = m_form->ElevatorTree();
    QTRY_VERIFY(picture(257));
    QAction* mode = action("actViewEditorMode");
    QAction* leave = action("actViewEditorLeave");
    const QString question = QStringLiteral("The View has been changed. Save it ?");

    // Nothing changed: no question; the names follow their pictures again.
    picture(258)->SetNameVisible(false);
    view()->SetNameLabelVisible(false);
    mode->trigger();
    QVERIFY(picture(258)->TxtLayerName()->Visible());
    leave->trigger();
    QVERIFY(!m_form->EditMode());
    QVERIFY(m_messages.isEmpty());
    QVERIFY(!view()->NameLabel()->isVisible());
    QVERIFY(!picture(258)->TxtLayerName()->Visible());
    QVERIFY(picture(257)->TxtLayerName()->Visible());
    view()->SetNameLabelVisible(true);

    // Cancel stays; No leaves and shows the focused node's view as it is stored.
    mode->trigger();
    action("actViewEditorEleBox")->trigger();
    clickView(view(), QPoint(620, 300));
    QCOMPARE(nestedViews(), 1);
    m_answer = QMessageBox::Cancel;
    leave->trigger();
    QCOMPARE(m_messages, QStringList{question});
    QVERIFY(m_form->EditMode());
    QVERIFY(m_form->TBXToolbar3()->isVisible());
    m_answer = QMessageBox::No;
    leave->trigger();
    QCOMPARE(m_messages.size(), 2);
    QVERIFY(!m_form->EditMode());
    QCOMPARE(nestedViews(), 0);
    QTRY_VERIFY(picture(257));
    QVERIFY(!nodeOfKind(TNodeKind::nkCustomView));

    // Yes saves as "Save View": into a new view on the view root.
    mode->trigger();
    action("actViewEditorEleBox")->trigger();
    clickView(view(), QPoint(620, 300));
    tree->SetFocusedNode(nodeOfKind(TNodeKind::nkViewRoot));
    m_answer = QMessageBox::Yes;
    leave->trigger();
    QCOMPARE(m_messages.size(), 3);
    QVERIFY(!m_form->EditMode());
    QVERIFY(QFileInfo::exists(m_folder + QStringLiteral("CustomView1.dfm")));
    TTreeNodeData* custom = customView(QStringLiteral("unbenannt 1"));
    QVERIFY(custom);

    // A refused save (a lift node) keeps the mode.
    mode->trigger();
    action("actViewEditorEleBox")->trigger();
    clickView(view(), QPoint(620, 60));
    tree->SetFocusedNode(tree->FindLiftNode(512));
    leave->trigger();
    QCOMPARE(m_messages.mid(3), (QStringList{question, QStringLiteral("Cannot Save View to this selected Node")}));
    QVERIFY(m_form->EditMode());

    // A log-in without the right asks too; No ends the mode without saving.
    const quint32 rights = Rights;
    const auto restore = qScopeGuard([rights] {
        Rights = rights;
        ApplyRights();
    });
    m_answer = QMessageBox::No;
    Rights = RightsMask & ~quint32(UserRight::Settings);
    ApplyRights();
    QVERIFY(!m_form->EditMode());
    QCOMPARE(m_messages.mid(5), QStringList{question});
    Rights = rights;
    ApplyRights();

    // The project closes: no question, and the project opened next shows its view.
    tree->SetFocusedNode(custom);
    QTRY_COMPARE(nestedViews(), 1);
    mode->trigger();
    action("actViewEditorEleBox")->trigger();
    clickView(view(), QPoint(620, 60));
    m_form->CloseProject(false);
    QVERIFY(!m_form->EditMode());
    QVERIFY(!m_form->TBXToolbar3()->isVisible());
    QCOMPARE(m_messages.size(), 6);
    QVERIFY(m_form->LoadProject(m_folder));
    QTRY_VERIFY(!view()->ClientWidget()->findChildren<TMonitorImage*>().isEmpty());
    QVERIFY(!view()->NameLabelText().isEmpty());
    shoot(m_form, QStringLiteral("view-editor-7-reopened-after-the-mode"));
}

// A lift dragged from the tree into the view being edited: the press that
// starts the drag focuses the lift, the drop inserts it, and the focus goes
// back to the view, which "Save View" writes. (The offscreen platform ends a
// drag at once: the drop and the tree's report of it are played here.)
void tst_SkyvaneViewEditMode::dragFromTheTreeKeepsTheEditedView()
{
    SkyvaneFixture fixture;
    QVERIFY(startOnTheDemo(fixture));
    TElevatorTree* tree = m_form->ElevatorTree();
    QTRY_VERIFY(picture(257));
    TTreeNodeData* custom = savedOnTheRoot();
    QVERIFY(custom);
    tree->SetFocusedNode(custom);
    QVERIFY(!picture(512));

    TTreeNodeData* lift = tree->FindLiftNode(512);
    tree->scrollTo(tree->Model()->IndexOf(lift));
    const QPoint from = tree->visualRect(tree->Model()->IndexOf(lift)).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, from);
    QCOMPARE(tree->FocusedNode(), lift);
    view()->DragDrop(tree, 700, 100);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, from);
    QVERIFY(picture(512));
    emit tree->dragDropped(custom);
    QCOMPARE(tree->FocusedNode(), custom);
    QVERIFY(picture(512));
    action("actViewEditorSave")->trigger();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
    QVERIFY(SkyvaneFixture::read(m_folder + QStringLiteral("CustomView1.dfm")).contains("LiftID = 512"));

    // Outside the mode a drop moves nothing: the focus builds the views there.
    action("actViewEditorLeave")->trigger();
    tree->SetFocusedNode(lift);
    emit tree->dragDropped(custom);
    QCOMPARE(tree->FocusedNode(), lift);
    shoot(m_form, QStringLiteral("view-editor-8-dragged-in"));
}

// Unchecking "View Editor-Mode" in the menu leaves as "Quit View Edit-Mode"
// does: a question after changes; Cancel stays, No shows the view as it is
// stored, Yes saves.
void tst_SkyvaneViewEditMode::menuItemLeavesAsQuitDoes_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("onViewRoot");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<int>("nestedAfter");
    QTest::addColumn<bool>("saved");

    QTest::newRow("Cancel stays") << int(QMessageBox::Cancel) << false << true << 1 << false;
    QTest::newRow("No shows the stored view") << int(QMessageBox::No) << false << false << 0 << false;
    QTest::newRow("Yes saves") << int(QMessageBox::Yes) << true << false << 1 << true;
}

void tst_SkyvaneViewEditMode::menuItemLeavesAsQuitDoes()
{
    QFETCH(int, answer);
    QFETCH(bool, onViewRoot);
    QFETCH(bool, stays);
    QFETCH(int, nestedAfter);
    QFETCH(bool, saved);
    SkyvaneFixture fixture;
    QVERIFY(startOnTheDemo(fixture));
    TElevatorTree* tree = m_form->ElevatorTree();
    QTRY_VERIFY(picture(257));
    QAction* mode = action("actViewEditorMode");
    mode->trigger();
    action("actViewEditorEleBox")->trigger();
    clickView(view(), QPoint(620, 300));
    if (onViewRoot)
        tree->SetFocusedNode(nodeOfKind(TNodeKind::nkViewRoot));

    m_answer = QMessageBox::StandardButton(answer);
    mode->trigger();
    QCOMPARE(m_messages, QStringList{QStringLiteral("The View has been changed. Save it ?")});
    QCOMPARE(m_form->EditMode(), stays);
    QCOMPARE(mode->isChecked(), stays);
    QCOMPARE(m_form->TBXToolbar3()->isVisible(), stays);
    QTRY_COMPARE(nestedViews(), nestedAfter);
    QTRY_VERIFY(picture(257));
    QCOMPARE(QFileInfo::exists(m_folder + QStringLiteral("CustomView1.dfm")), saved);
}

// "Save View" on the view root makes "unbenannt 1" and goes on in it: the
// tree's focus moves there, the view stays as it is, and what the operator
// changes next goes into that view, not into a new one.
void tst_SkyvaneViewEditMode::newViewTakesTheLaterSaves()
{
    SkyvaneFixture fixture;
    QVERIFY(startOnTheDemo(fixture));
    TElevatorTree* tree = m_form->ElevatorTree();
    QTRY_VERIFY(picture(257));
    QPointer<TElevatorImage> lift257 = picture(257);
    TTreeNodeData* custom = savedOnTheRoot();
    QVERIFY(custom);
    QCOMPARE(tree->FocusedNode(), custom);
    QCOMPARE(picture(257), lift257.data());
    QCOMPARE(m_form->ViewSource(), custom);

    // A nested view added, and Quit -> Yes: into "unbenannt 1".
    const QString file = m_folder + QStringLiteral("CustomView1.dfm");
    QCOMPARE(SkyvaneFixture::read(file).count("TElevatorScrollBox"), 1);
    action("actViewEditorEleBox")->trigger();
    clickView(view(), QPoint(620, 300));
    m_answer = QMessageBox::Yes;
    action("actViewEditorLeave")->trigger();
    QCOMPARE(m_messages, QStringList{QStringLiteral("The View has been changed. Save it ?")});
    QVERIFY(!m_form->EditMode());
    QVERIFY(!customView(QStringLiteral("unbenannt 2")));
    QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("CustomView2.dfm")));
    QCOMPARE(SkyvaneFixture::read(file).count("TElevatorScrollBox"), 2);
    QCOMPARE(picture(257), lift257.data());
    shoot(m_form, QStringLiteral("view-editor-9-new-view-kept"));
}

// "Delete" with no target on a node without a view file changes nothing; on
// a custom view whose project.dat cannot be written (taken by a folder: root
// writes everywhere else) the view stays in the tree and on the screen, and
// leaving the mode writes nothing over its file.
void tst_SkyvaneViewEditMode::wholeViewDeleteKeepsWhatStays_data()
{
    QTest::addColumn<int>("focus");
    QTest::addColumn<QString>("said");

    const QString refused = QStringLiteral("Cannot Delete a View of this selected Node");
    QTest::newRow("group") << int(TNodeKind::nkGroup) << refused;
    QTest::newRow("view root") << int(TNodeKind::nkViewRoot) << refused;
    QTest::newRow("custom view, project.dat not writable")
        << int(TNodeKind::nkCustomView)
        << QStringLiteral(
               " Really delete the whole View ?\n\nThe custom View \"unbenannt 1\" is deleted with its file.");
}

void tst_SkyvaneViewEditMode::wholeViewDeleteKeepsWhatStays()
{
    QFETCH(int, focus);
    QFETCH(QString, said);
    SkyvaneFixture fixture;
    QVERIFY(startOnTheDemo(fixture));
    TElevatorTree* tree = m_form->ElevatorTree();
    QTRY_VERIFY(picture(257));
    QPointer<TElevatorImage> lift257 = picture(257);
    TTreeNodeData* custom = savedOnTheRoot();
    QVERIFY(custom);
    const QString file = m_folder + QStringLiteral("CustomView1.dfm");
    const QByteArray kept = SkyvaneFixture::read(file);
    QVERIFY(kept.contains("LiftID = 257"));
    const QString projectFile = m_folder + QStringLiteral("project.dat");
    QVERIFY(QFile::remove(projectFile));
    QVERIFY(QDir().mkdir(projectFile));
    MessageBoxes boxes;
    switch (TNodeKind(focus)) {
    case TNodeKind::nkGroup:
        tree->SetFocusedNode(tree->FindGroupNode(272));
        break;
    case TNodeKind::nkViewRoot:
        tree->SetFocusedNode(nodeOfKind(TNodeKind::nkViewRoot));
        break;
    default:
        tree->SetFocusedNode(custom);
        break;
    }

    m_answer = QMessageBox::Yes;
    action("actViewEditorTrash")->trigger();
    QCOMPARE(m_messages, QStringList{said});
    if (TNodeKind(focus) == TNodeKind::nkCustomView) {
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts[0].contains(QLatin1String("project.dat")), qPrintable(boxes.texts[0]));
    }
    // Pictures that went would be gone once their deletion ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(lift257);
    QCOMPARE(picture(257), lift257.data());
    QCOMPARE(customView(QStringLiteral("unbenannt 1")), custom);

    // No change to save: Quit asks nothing and leaves the view file as it was.
    action("actViewEditorLeave")->trigger();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(!m_form->EditMode());
    QCOMPARE(SkyvaneFixture::read(file), kept);
    QCOMPARE(picture(257), lift257.data());
}

// Closing the main window with an arrangement not saved asks as "Quit View
// Edit-Mode" does; Cancel, and a save that cannot be done, keep the program
// open. A termination signal ends it without a question, also while the
// question stands.
void tst_SkyvaneViewEditMode::closingAsksAfterChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("closedBy");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("said");

    const QString question = QStringLiteral("The View has been changed. Save it ?");
    QTest::newRow("Cancel keeps it open") << int(QMessageBox::Cancel) << "close" << true << QStringList{question};
    QTest::newRow("No closes") << int(QMessageBox::No) << "close" << false << QStringList{question};
    QTest::newRow("Yes on a lift keeps it open")
        << int(QMessageBox::Yes) << "close" << true
        << QStringList{question, QStringLiteral("Cannot Save View to this selected Node")};
    QTest::newRow("termination signal") << int(QMessageBox::Cancel) << "signal" << false << QStringList{};
    QTest::newRow("termination signal at the question")
        << int(QMessageBox::Cancel) << "close, signal" << false << QStringList{question};
}

void tst_SkyvaneViewEditMode::closingAsksAfterChanges()
{
    QFETCH(int, answer);
    QFETCH(QString, closedBy);
    QFETCH(bool, open);
    QFETCH(QStringList, said);
    SkyvaneFixture fixture;
    QVERIFY(startOnTheDemo(fixture));
    QTRY_VERIFY(picture(257));
    action("actViewEditorMode")->trigger();
    action("actViewEditorEleBox")->trigger();
    clickView(view(), QPoint(620, 300));
    m_form->ElevatorTree()->SetFocusedNode(m_form->ElevatorTree()->FindLiftNode(512));
    auto* termination = fixture.program()->findChild<TerminationSignals*>();
    QVERIFY(termination);

    m_answer = QMessageBox::StandardButton(answer);
    if (closedBy == QLatin1String("signal")) {
        emit termination->terminationRequested();
    } else {
        if (closedBy.endsWith(QLatin1String("signal")))
            m_whileAsking = [termination] { emit termination->terminationRequested(); };
        m_form->close();
    }
    QCOMPARE(m_messages, said);
    QCOMPARE(m_form->isVisible(), open);
    QCOMPARE(fixture.exitCode, open ? -1 : 0);
    QCOMPARE(nestedViews(), 1);
}

// The editor's right is lost with an arrangement not saved: by the log-in of a
// user without it, or by the user administration switched off at OK with a
// mask that lacks it. The mode ends after the question; what is not saved
// gives way to the view as it is stored, from its file or from the tree.
void tst_SkyvaneViewEditMode::lostRightAsksAboutTheEdits_data()
{
    QTest::addColumn<bool>("byLogin");
    QTest::addColumn<bool>("onCustomView");
    QTest::addColumn<QString>("answers"); // Y or N for each question, in turn
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("nestedAfter");
    QTest::addColumn<int>("nestedInTheFile"); // -1: no view file

    // The custom view is saved with one nested view; the edit adds one more.
    QTest::newRow("log-in, No: the built view again") << true << false << "N" << 1 << 0 << -1;
    QTest::newRow("administration off, No: the view from its file") << false << true << "N" << 1 << 1 << 1;
    QTest::newRow("log-in, Yes: saved and shown") << true << true << "Y" << 1 << 2 << 2;
    QTest::newRow("administration off, Yes: saved and shown") << false << true << "Y" << 1 << 2 << 2;
    // Yes on a lift node is refused ("Cannot Save View ..."): the question comes again.
    QTest::newRow("log-in, refused save asks again") << true << false << "YN" << 2 << 0 << -1;
}

void tst_SkyvaneViewEditMode::lostRightAsksAboutTheEdits()
{
    QFETCH(bool, byLogin);
    QFETCH(bool, onCustomView);
    QFETCH(QString, answers);
    QFETCH(int, questions);
    QFETCH(int, nestedAfter);
    QFETCH(int, nestedInTheFile);
    SkyvaneFixture fixture;
    QVERIFY(startOnTheDemo(fixture));
    TElevatorTree* tree = m_form->ElevatorTree();
    QTRY_VERIFY(picture(257));
    QVERIFY(HasRight(UserRight::Settings));
    const QString file = m_folder + QStringLiteral("CustomView1.dfm");
    if (onCustomView) {
        TTreeNodeData* custom = savedOnTheRoot();
        QVERIFY(custom);
        action("actViewEditorEleBox")->trigger();
        clickView(view(), QPoint(620, 60));
        action("actViewEditorSave")->trigger();
        // The view itself and the nested one.
        QCOMPARE(SkyvaneFixture::read(file).count("TElevatorScrollBox"), 2);
        action("actViewEditorLeave")->trigger();
        QVERIFY(m_messages.isEmpty());
        tree->SetFocusedNode(nodeOfKind(TNodeKind::nkViewRoot));
        tree->SetFocusedNode(custom);
        QTRY_COMPARE(nestedViews(), 1);
    }
    QAction* mode = action("actViewEditorMode");
    mode->trigger();
    action("actViewEditorEleBox")->trigger();
    clickView(view(), QPoint(620, 300));
    QCOMPARE(nestedViews(), onCustomView ? 2 : 1);
    if (answers.size() > 1)
        tree->SetFocusedNode(tree->FindLiftNode(512));

    // The answers in turn; an answer to the refusal's notice keeps the turn.
    const QString question = QStringLiteral("The View has been changed. Save it ?");
    m_form->SetEditorMessageBox([this, answers, question, turn = 0](QMessageBox::Icon, const QString& text,
                                                                    QMessageBox::StandardButtons) mutable {
        m_messages << text;
        if (text != question)
            return QMessageBox::Ok;
        return answers.at(std::min(turn++, int(answers.size()) - 1)) == QLatin1Char('Y') ? QMessageBox::Yes
                                                                                         : QMessageBox::No;
    });

    // Without the right "Settings"; the mask or the user holds every other one.
    const quint32 withoutEditor = 0x1FFF & ~quint32(UserRight::Settings);
    {
        SkyvaneSettings settings;
        settings.ini().writeString(QStringLiteral("GENERAL"), QStringLiteral("LoginMode"), QStringLiteral("1"));
        if (!byLogin)
            settings.ini().writeString(QStringLiteral("GENERAL"), QStringLiteral("Flag"),
                                       QString::number(withoutEditor, 16).toUpper());
        settings.setUserRecord(
            QStringLiteral("clerk"),
            UserRecord::make(QStringLiteral("clerk"), withoutEditor,
                             UserRecord::newPasswordPart(QStringLiteral("pw"), UserRecord::MinIterations))
                .toString());
        QVERIFY(settings.save());
    }
    if (byLogin) {
        ModalAnswers<TfrmLogin> logIn([](TfrmLogin& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("edName"))->setText(QStringLiteral("clerk"));
            dialog.findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(QStringLiteral("pw"));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnLogin")), Qt::LeftButton);
        });
        m_form->TBXItemLoginClick();
        QCOMPARE(logIn.answered, 1);
        QCOMPARE(UserName, QStringLiteral("clerk"));
    } else {
        TfrmEinstellungen* dialog = fixture.program()->frmEinstellungen();
        dialog->LoadSettings();
        QVERIFY(dialog->BasicPage()->CBLoginMode->isChecked());
        dialog->BasicPage()->CBLoginMode->setChecked(false);
        QVERIFY(dialog->Store());
        QCOMPARE(UserName, QStringLiteral("admin"));
    }
    QCOMPARE(Rights, withoutEditor);

    QCOMPARE(m_messages.count(question), questions);
    if (questions > 1)
        QCOMPARE(m_messages.at(1), QStringLiteral("Cannot Save View to this selected Node"));
    QVERIFY(!m_form->EditMode());
    QVERIFY(!mode->isChecked());
    QVERIFY(!m_form->TBXToolbar3()->isVisible());
    QTRY_COMPARE(nestedViews(), nestedAfter);
    if (!onCustomView && answers.size() > 1)
        QTRY_VERIFY(view()->ClientWidget()->findChildren<TMonitorImage*>().size() >= 1);
    else
        QTRY_VERIFY(picture(257));
    if (nestedInTheFile < 0)
        QVERIFY(!QFileInfo::exists(file));
    else
        QCOMPARE(SkyvaneFixture::read(file).count("TElevatorScrollBox"), 1 + nestedInTheFile);
    // The log-in dialog's loop ended before the layout took the hidden toolbar in.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QString tag = QString::fromLatin1(QTest::currentDataTag());
    tag.replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("-"));
    shoot(m_form, QStringLiteral("view-editor-10-right-lost-") + tag);
}

// A save that the view file refuses says why in the box, on a custom view and
// on the view root alike, and changes nothing: the old file stays, and no new
// view is made, neither in the tree nor in project.dat.
void tst_SkyvaneViewEditMode::refusedSaveSaysWhy()
{
    SkyvaneFixture fixture;
    QVERIFY(startOnTheDemo(fixture));
    TElevatorTree* tree = m_form->ElevatorTree();
    QTRY_VERIFY(picture(257));
    TTreeNodeData* saved = savedOnTheRoot();
    QVERIFY(saved);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
    const QString file = m_folder + QStringLiteral("CustomView1.dfm");
    const QByteArray before = SkyvaneFixture::read(file);
    QVERIFY(!before.isEmpty());
    const QString dat = projectDat();

    // More pictures than a view may hold; hidden, they take no layout.
    view()->SetAlignmentHeld(true);
    for (qint64 i = 0; i < MaxViewPictures; ++i)
        new TMiniElevatorImage(view()->ClientWidget());
    view()->SetAlignmentHeld(false);
    const QString reason = QLocale().toString(MaxViewPictures);

    tree->SetFocusedNode(saved);
    action("actViewEditorSave")->trigger();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(QLatin1String("The View could not be saved: ")) && m_messages[0].contains(reason),
             qPrintable(m_messages[0]));
    QCOMPARE(SkyvaneFixture::read(file), before);

    tree->SetFocusedNode(nodeOfKind(TNodeKind::nkViewRoot));
    action("actViewEditorSave")->trigger();
    QCOMPARE(m_messages.size(), 2);
    QVERIFY2(m_messages[1].startsWith(QLatin1String("The View could not be saved: ")) && m_messages[1].contains(reason),
             qPrintable(m_messages[1]));
    QCOMPARE(projectDat(), dat);
    QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("CustomView2.dfm")));
    int views = 0;
    for (TTreeNodeData* node : tree->Model()->AllNodes())
        views += node->Kind == TNodeKind::nkCustomView ? 1 : 0;
    QCOMPARE(views, 1);
    QCOMPARE(tree->FocusedNode(), nodeOfKind(TNodeKind::nkViewRoot));
    QCOMPARE(SkyvaneFixture::read(file), before);
}

QTEST_MAIN(tst_SkyvaneViewEditMode)
#include "tst_SkyvaneViewEditMode.moc"
