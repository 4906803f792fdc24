// The keypad window, the destination-call dialog and the escalator error list
// end to end: the client program started in the test process on a project of
// the demo campus, the real ZarnServer on a database with the stand-in bus
// behind it, and a relay between them that shows the lines both ways.
#include <memory>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

#include "client/forms/service/TfrmDestCallDlg.h"
#include "client/forms/service/TfrmEscalatorErrorlist.h"
#include "client/forms/service/TfrmKeypad.h"
#include "tests/support/DemoCampusServer.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/visual/TButtonLayer.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TEscalatorImage.h"
#include "client/visual/TTextLayer.h"
#include "client/visual/TVktKeypadImage.h"
#include "tests/support/LineTap.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestDatabase.h"

using namespace client;

class tst_SkyvaneServiceServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void keypadFollowsTheLiftItShows();
    void keypadBlankWhileTheLinkIsDown();
    void connectErrorBoxOverTheStayOnTopWindows();
    void destinationCallOfTheSingleLiftIsAnswered();
    void escalatorErrorTableShowsTheFailure();
    void theDemoSettingsOfferTheMenus();

private:
    // The index of the first line from the client at or after from that equals line; -1 when none.
    qsizetype sent(const QByteArray& line, qsizetype from = 0) const;
    bool blank(const TVktKeypadImage* image) const;

    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<DemoCampusServer> m_server;
    std::unique_ptr<LineTap> m_tap;
    std::unique_ptr<SkyvaneFixture> m_fixture;
    QByteArray m_campusXml;
    QString m_escalatorText;
    TMainForm* m_form = nullptr;
};

void tst_SkyvaneServiceServer::initTestCase()
{
    // The register-read action is an action item of the base database.
    m_database = std::make_unique<TestDatabase>();
    QVERIFY(m_database->isValid());
    m_server = std::make_unique<DemoCampusServer>();
    m_server->writeDemoIni({}, m_database->path());
    // The escalator stands in failure 4 (error E-40) from the start and
    // answers register reads; the single lift keeps the destination calls
    // placed at its KOB's group address.
    const QString scenario = m_server->settingsFolder() + QStringLiteral("/scenario.ini");
    QVERIFY(ServerProcess::writeDemoScenario(
        scenario, {{"GENERICTYP=1", "GENERICTYP=1\r\nFAILURE=4"}, {"DESTMEMORY=1", "DESTMEMORY=1"}}));
    m_server->writeSimulation(4, scenario);
    QVERIFY(m_server->startWithCampus(60000));
    m_campusXml = m_server->campusXml();
    m_escalatorText = m_server->nodeText(1024);
    QVERIFY(!m_escalatorText.isEmpty());

    m_tap = std::make_unique<LineTap>();
    QVERIFY(m_tap->listen(m_server->port));
}

void tst_SkyvaneServiceServer::init()
{
    // Each case on the escalator's view, whose picture takes the escalator's replies.
    m_fixture = std::make_unique<SkyvaneFixture>();
    QStringList settings{QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Demo"),
                         QStringLiteral("SCREEN_WIDTH=1000"), QStringLiteral("SCREEN_HEIGHT=700")};
    QStringList sections;
    if (QByteArray(QTest::currentTestFunction()) == "theDemoSettingsOfferTheMenus") {
        // The demo installation's own keys: destination calls and the escalator menu.
        const QStringList demo =
            QString::fromLatin1(SkyvaneFixture::read(QStringLiteral(DEMO_DIR "/Skyvane.ini"))).split(QLatin1Char('\n'));
        QVERIFY(demo.contains(QStringLiteral("UseDestCall=1")));
        settings << QStringLiteral("UseDestCall=1");
        sections = demo.mid(demo.indexOf(QStringLiteral("[MENU_ESCALATOR_TYP1]")));
        QVERIFY(sections.size() > 1);
    }
    m_fixture->writeSettings(settings, sections);
    m_fixture->writeProject(QStringLiteral("Demo"),
                            "[GENERAL]\r\nProjectName=Demo Campus\r\nViewTextRoot=Views\r\nLastView=6" +
                                m_escalatorText.toLatin1() +
                                "\r\n\r\n[SERVER]\r\nHOST=127.0.0.1\r\nPORT=" + m_tap->portText().toLatin1() + "\r\n",
                            m_campusXml);
    const qsizetype before = m_tap->fromClient.size();
    m_form = m_fixture->start();
    QVERIFY(m_form);
    QTRY_VERIFY_WITH_TIMEOUT(m_form->Project()->Ready(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(sent("1024 MON ESCALATOR START", before) >= 0, 10000);
}

void tst_SkyvaneServiceServer::cleanup()
{
    m_fixture.reset();
    m_form = nullptr;
}

void tst_SkyvaneServiceServer::cleanupTestCase()
{
    if (m_server)
        m_server->showOutputIfFailed();
    m_tap.reset();
    m_server.reset();
    m_database.reset();
}

qsizetype tst_SkyvaneServiceServer::sent(const QByteArray& line, qsizetype from) const
{
    return m_tap->fromClient.indexOf(line, from);
}

bool tst_SkyvaneServiceServer::blank(const TVktKeypadImage* image) const
{
    for (int row = 0; row < TVktKeypadImage::Rows; ++row) {
        if (!image->Line(row).trimmed().isEmpty())
            return false;
    }
    return true;
}

void tst_SkyvaneServiceServer::keypadFollowsTheLiftItShows()
{
    TfrmKeypad* keypad = m_fixture->program()->frmKeypad();
    TVktKeypadImage* image = keypad->VktKeypadImage1();
    const qsizetype before = m_tap->fromClient.size();
    keypad->ShowKeypad(512, QStringLiteral("Annex"));
    QTRY_VERIFY(sent("512 MON KEYPAD START", before) >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(!blank(image), 30000);
    const QStringList firstPage{image->Line(0), image->Line(1), image->Line(2), image->Line(3)};
    Screenshots::save(keypad, QStringLiteral("keypad-512"));

    // A key leafs to the next page of the controller's display.
    QTest::keyPress(image, Qt::Key_Down);
    QTest::keyRelease(image, Qt::Key_Down);
    QTRY_VERIFY(sent("512 KEYPADPRESS D", before) >= 0);
    QTRY_VERIFY_WITH_TIMEOUT((QStringList{image->Line(0), image->Line(1), image->Line(2), image->Line(3)}) != firstPage,
                             30000);

    // Another lift: 512's stream ends first, the display is blanked, then 257's
    // stream starts and fills it.
    const qsizetype beforeSwitch = m_tap->fromClient.size();
    keypad->ShowKeypad(257, QStringLiteral("Tower North B"));
    QVERIFY(blank(image));
    QTRY_VERIFY(sent("257 MON KEYPAD START", beforeSwitch) >= 0);
    const qsizetype stop = sent("512 MON KEYPAD STOP", beforeSwitch);
    QVERIFY(stop >= 0 && stop < sent("257 MON KEYPAD START", beforeSwitch));
    QTRY_VERIFY_WITH_TIMEOUT(!blank(image), 30000);
    QVERIFY(Screenshots::save(keypad, QStringLiteral("keypad-257")).size() > 0);
}

void tst_SkyvaneServiceServer::keypadBlankWhileTheLinkIsDown()
{
    TfrmKeypad* keypad = m_fixture->program()->frmKeypad();
    TVktKeypadImage* image = keypad->VktKeypadImage1();
    keypad->ShowKeypad(512, QStringLiteral("Annex"));
    QTRY_VERIFY_WITH_TIMEOUT(!blank(image), 30000);

    // The controller's display is not known without the link.
    m_tap->cut();
    // Whatever fails below, the next case finds the server reachable.
    const auto reachable = qScopeGuard([this] { m_tap->resume(); });
    QTRY_VERIFY(!m_form->Project()->Ready());
    QTRY_VERIFY(blank(image));
    QVERIFY(keypad->isVisible());
    QVERIFY(!Screenshots::save(keypad, QStringLiteral("keypad-link-down")).isEmpty());

    // The reconnect starts the keypad stream again, which fills the display.
    QVERIFY(m_tap->resume());
    const qsizetype before = m_tap->fromClient.size();
    // The reconnect timer's next tick.
    m_form->Project()->MonitorModul()->Connect();
    QTRY_VERIFY_WITH_TIMEOUT(m_form->Project()->Ready(), 20000);
    QTRY_VERIFY(sent("512 MON KEYPAD START", before) >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(!blank(image), 30000);
}

void tst_SkyvaneServiceServer::connectErrorBoxOverTheStayOnTopWindows()
{
    m_form->SetShowConnectError(true);
    TfrmKeypad* keypad = m_fixture->program()->frmKeypad();
    keypad->ShowKeypad(512, QStringLiteral("Annex"));
    QTRY_VERIFY(QApplication::activeWindow() == keypad);

    m_tap->cut();
    const auto reachable = qScopeGuard([this] { m_tap->resume(); });
    QTRY_VERIFY(!m_form->Project()->Ready());
    // An attempt while the server is gone.
    m_form->Project()->MonitorModul()->Connect();
    QTRY_VERIFY(m_form->ConnectErrorBox());
    QMessageBox* box = m_form->ConnectErrorBox();
    QTRY_VERIFY(box->isVisible());
    QVERIFY(box->text().startsWith(QLatin1String("TCP/IP Connection Error: <")));
    // Above the keypad, which stays on top itself, and the one window that takes clicks.
    QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    QTRY_VERIFY(QApplication::activeWindow() == box);
    QCOMPARE(QApplication::activeModalWidget(), box);
    QVERIFY(keypad->isVisible());
    QVERIFY(!Screenshots::save(box, QStringLiteral("connect-error-box")).isEmpty());

    // The server back, the box goes by itself.
    QVERIFY(m_tap->resume());
    m_form->Project()->MonitorModul()->Connect();
    QTRY_VERIFY_WITH_TIMEOUT(m_form->Project()->Ready(), 20000);
    QTRY_VERIFY(!m_form->ConnectErrorBox());
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_SkyvaneServiceServer::destinationCallOfTheSingleLiftIsAnswered()
{
    TfrmDestCallDlg* dialog = m_fixture->program()->frmDestCallDlg();
    dialog->SetSource(0, 0);
    dialog->SetGroup(512);
    dialog->ShowDialog();
    QCOMPARE(dialog->cbFloors()->count(), 8);
    // The stand-in names its floors with two characters, right-aligned.
    QCOMPARE(dialog->lbInfo()->text(), QStringLiteral("Source:  Floor= E Door=A"));
    dialog->cbFloors()->setCurrentIndex(5);
    const qsizetype before = m_tap->fromClient.size();
    dialog->BitBtnSetCall()->click();
    QTRY_VERIFY(sent("528 CALLDEST 0 A 5 A 15 0", before) >= 0);
    // The single lift takes the call itself: lift A.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->lbResponse()->text(), QStringLiteral("A"), 30000);
    QCOMPARE(dialog->lbResponseType()->text(), QStringLiteral("Lift"));
    QVERIFY(Screenshots::save(dialog, QStringLiteral("destcall-512")).size() > 0);
}

void tst_SkyvaneServiceServer::escalatorErrorTableShowsTheFailure()
{
    TfrmEscalatorErrorlist* list = m_fixture->program()->frmEscalatorErrorlist();
    list->SetCurrentLLI(1024);
    const qsizetype before = m_tap->fromClient.size();
    list->show();
    const QByteArrayList table{"DOACTION 24 $9C,$41,$9C,$42,$9C,$43 1024", "DOACTION 24 $9C,$44,$9C,$45,$9C,$46 1024",
                               "DOACTION 24 $9C,$47,$9C,$48,$9C,$49 1024", "DOACTION 24 $9C,$4A,$9C,$4B,$9C,$4C 1024",
                               "DOACTION 24 $9C,$4D,$9C,$4E,$9C,$4F 1024", "DOACTION 24 $9C,$50,$9C,$51,$9C,$52 1024"};
    const auto reads = [&] {
        QByteArrayList lines;
        for (qsizetype i = before; i < m_tap->fromClient.size(); ++i) {
            if (m_tap->fromClient[i].startsWith("DOACTION 24 $"))
                lines << m_tap->fromClient[i];
        }
        return lines;
    };
    QTRY_COMPARE(reads().mid(0, table.size()), table);

    // The held failure is the table's only error bit.
    QTRY_COMPARE_WITH_TIMEOUT(list->Memo1()->toPlainText(), QStringLiteral("Start Reading...\nE-40\nReading Finished."),
                              30000);

    // The operating data follows with the poll.
    QTRY_VERIFY_WITH_TIMEOUT(sent("DOACTION 24 ,$9C,$55 1024", before) >= 0, 15000);
    QVERIFY(Screenshots::save(list, QStringLiteral("escalator-errorlist-1024")).size() > 0);
    list->close();
}

void tst_SkyvaneServiceServer::theDemoSettingsOfferTheMenus()
{
    // The escalator's menu holds the demo's remote off and its release, and
    // each reaches the escalator's controller. (This campus's escalator fails
    // now and then, so its picture may stand still for that reason too: the
    // bus kernel's journal tells.)
    auto* escalator = m_form->MainElevatorBox()->findChild<TEscalatorImage*>();
    QVERIFY(escalator);
    QCOMPARE(escalator->GenericTyp(), 1);
    QMenu* menu = m_form->TBXPopupMenu7();
    const auto choose = [&](const QString& text) {
        QTest::mouseClick(escalator, Qt::RightButton, {}, escalator->TxtLayerName()->location().center());
        QTRY_VERIFY(menu->isVisible());
        QStringList entries;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            entries << action->text();
            if (action->text() == text)
                chosen = action;
        }
        QCOMPARE(entries, (QStringList{"Errorlist", "Stop (Remote off on)", "Run again (Remote off off)"}));
        QVERIFY(Screenshots::save(menu, QStringLiteral("demo-escalator-menu")).size() > 0);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        QTRY_VERIFY(!menu->isVisible());
    };
    // action items 1 and 2: message 337 with the remote off's flag 7 set and cleared
    const auto messagesToEscalator = [this](char flag) {
        QFile journal(m_server->journalPath());
        const QByteArray buffer = "5101000000000107" + QByteArray(1, '0') + flag + QByteArray(18, '0');
        return journal.open(QIODevice::ReadOnly)
                   ? journal.readAll().count("knl_SendZarnMessage lli=1024 mode=0 buffer=" + buffer + " length=18")
                   : -1;
    };
    qsizetype before = m_tap->fromClient.size();
    qsizetype sentBefore = messagesToEscalator('1');
    choose(QStringLiteral("Stop (Remote off on)"));
    QTRY_VERIFY(sent("DOACTION 1 0 1024", before) >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(messagesToEscalator('1') > sentBefore, 30000);
    before = m_tap->fromClient.size();
    sentBefore = messagesToEscalator('0');
    choose(QStringLiteral("Run again (Remote off off)"));
    QTRY_VERIFY(sent("DOACTION 2 0 1024", before) >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(messagesToEscalator('0') > sentBefore, 30000);

    // A landing call of the single lift offers the destination call, which the lift answers.
    TElevatorTree* tree = m_form->ElevatorTree();
    tree->SetFocusedNode(tree->FindLiftNode(512));
    TElevatorImage* lift = m_form->MainElevatorBox()->findChild<TElevatorImage*>();
    QVERIFY(lift && lift->LiftID() == 512);
    // The demo's single lift collects downwards: one landing call button per floor.
    TButtonLayer* button = lift->ButtonLayer(1, 0, TButtonType::btADRDn);
    QVERIFY(button);
    QTest::mouseClick(lift, Qt::RightButton, {}, button->location().center());
    auto* calls = m_form->findChild<QMenu*>(QStringLiteral("TBXPopupMenu1"));
    QTRY_VERIFY(calls->isVisible());
    auto* destCall = m_form->findChild<QAction*>(QStringLiteral("TBXPopupDestCall"));
    QVERIFY(destCall->isVisible() && destCall->isEnabled());
    QTest::mouseClick(calls, Qt::LeftButton, {}, calls->actionGeometry(destCall).center());
    TfrmDestCallDlg* dialog = m_fixture->program()->frmDestCallDlg();
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->GroupLli(), 512);
    dialog->cbFloors()->setCurrentIndex(5);
    const qsizetype beforeCall = m_tap->fromClient.size();
    dialog->BitBtnSetCall()->click();
    QTRY_VERIFY(sent("528 CALLDEST 1 A 5 A 15 0", beforeCall) >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->lbResponse()->text(), QStringLiteral("A"), 30000);
    dialog->close();
}

QTEST_MAIN(tst_SkyvaneServiceServer)
#include "tst_SkyvaneServiceServer.moc"
