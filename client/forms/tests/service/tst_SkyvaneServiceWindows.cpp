// The keypad window, the destination-call dialog and the escalator error list
// in the client program started through its start-up class, on a project whose
// server is a plain line server: what each window sends, what it shows of the
// lines it is handed, the rights it asks for and the sizes the keypad takes.
#include <memory>

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QTimer>
#include <QFontMetrics>
#include <QtTest>

#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"
#include "client/forms/service/TfrmDestCallDlg.h"
#include "client/forms/service/TfrmEscalatorErrorlist.h"
#include "client/forms/service/TfrmKeypad.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorTree.h"
#include "client/visual/TVktKeypadImage.h"
#include "tests/support/LineServer.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

// Group KOB 1 (272) over four floors with lifts A and B (256, 257), whose own
// floors are numbered from the group's second floor on; single lift KOB 2
// (512) over three floors; escalator KOB 4 (1024).
const QByteArray CampusXml = R"(<?xml version="1.0" standalone="yes" encoding="ISO-8859-1"?>
<CAMPUS created="01.03.2024 10:00:00">
  <GROUP NeuronId="0100A3C4D501" KOB="1" GroupMembers="2" KOFloor="0" Anlage-Text="Tower" Auftrag-Text="" FriendlyName="Tower">
    <FLOOR Nr="0" EAZText="U1" RelPos="0" RufeProg="2" DoorProg="1" />
    <FLOOR Nr="1" EAZText="E" RelPos="3000" RufeProg="3" DoorProg="3" />
    <FLOOR Nr="2" EAZText="1" RelPos="6000" RufeProg="3" DoorProg="1" />
    <FLOOR Nr="3" EAZText="2" RelPos="9000" RufeProg="1" DoorProg="1" />
    <GROUPLIFT NeuronId="0100A3C4D510" KOB="1" VKT-Nr="0" DoorCount="2" KOFloor="0" GroupOffset="1" Anlage-Text="A" Auftrag-Text="" FriendlyName="Tower A">
      <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="0" DoorProg="3" />
      <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="2" EAZText="2" RelPos="6000" RufeProg="0" DoorProg="1" />
    </GROUPLIFT>
    <GROUPLIFT NeuronId="0100A3C4D511" KOB="1" VKT-Nr="1" DoorCount="1" KOFloor="0" GroupOffset="1" Anlage-Text="B" Auftrag-Text="" FriendlyName="Tower B">
      <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="2" EAZText="2" RelPos="6000" RufeProg="0" DoorProg="1" />
    </GROUPLIFT>
  </GROUP>
  <SINGLELIFT NeuronId="0200A3C4D501" KOB="2" VKT-Nr="0" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="Annex" Auftrag-Text="" FriendlyName="Annex">
    <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="2" DoorProg="1" />
    <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="3" DoorProg="1" />
    <FLOOR Nr="2" EAZText="2" RelPos="6000" RufeProg="1" DoorProg="1" />
  </SINGLELIFT>
  <ESCALATOR KOB="4" Anlage-Text="Mall" Auftrag-Text="" FriendlyName="Mall Up" TYP="0" GENERICTYP="1" />
</CAMPUS>
)";

// Eight hex digits with every bit set, written as the Flag setting; "FFFFFFFB" below differs only
// in the bit of value 4, the keypad's right in these tests.
const QString AllRights = QStringLiteral("FFFFFFFF");
// One keypad row of spaces, Columns wide: what every row must read after the display is cleared on
// a change of lift.
const QString BlankLine(TVktKeypadImage::Columns, QLatin1Char(' '));

} // namespace

// Each test starts the client against a LineServer it controls, drives one window through its
// public members and checks the lines the server received, or what the window shows after the
// server sends a line.
class tst_SkyvaneServiceWindows : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs this before each test function and each data row, so every row gets a fresh
    // listening server and fixture.
    void init();
    // The fixture, and the program with it, goes before the server, so the client is gone before
    // the server it is connected to.
    void cleanup();

    void keypadSendsKeysOnlyWithTheRight_data();
    void keypadSendsKeysOnlyWithTheRight();
    void keypadChangesLiftAndFollowsTheMainWindow();
    void keypadKeepsThePhotographsShape_data();
    void keypadKeepsThePhotographsShape();
    void keypadRefusesADragOfSmallSizes();

    void destCallPlacesTheChosenCall_data();
    void destCallPlacesTheChosenCall();
    void destCallSourceBeyondTheListIsReported_data();
    void destCallSourceBeyondTheListIsReported();
    void destCallNeedsTheCallsRight();
    void destCallCaptionFitsBeforeAnAnswer();
    void destCallShowsTheAnswer_data();
    void destCallShowsTheAnswer();

    void escalatorReplies_data();
    void escalatorReplies();
    void escalatorListReadsAndPolls();

private:
    // Starts the program on the escalator's view with the given rights; the
    // project is connected to m_server when it returns true.
    bool startProgram(const QString& flag = AllRights);
    // The index of the first line the client sent at or after from that equals
    // line; -1 when none.
    qsizetype received(const QByteArray& line, qsizetype from = 0) const;
    // Asks the server for something whose line is known and waits for it: what
    // the client sent before is then all there.
    bool syncLines();
    // Saves a picture of the window; QVERIFY here returns only from this helper, so a failed save
    // is recorded but the calling test goes on.
    void shoot(QWidget* window, const QString& name) const;

    // Its lines hold every line the client sent, in arrival order; tests record lines.size() as a
    // mark and search only after it.
    std::unique_ptr<LineServer> m_server;
    std::unique_ptr<SkyvaneFixture> m_fixture;
    // Set by startProgram; null until a test starts the program.
    TMainForm* m_form = nullptr;
    // Never reset, so sync names stay unique across every test of a run.
    int m_syncs = 0;
};

void tst_SkyvaneServiceWindows::init()
{
    m_server = std::make_unique<LineServer>();
    QVERIFY(m_server->listen());
    m_fixture = std::make_unique<SkyvaneFixture>();
    m_form = nullptr;
}

void tst_SkyvaneServiceWindows::cleanup()
{
    m_fixture.reset();
    m_server.reset();
}

bool tst_SkyvaneServiceWindows::startProgram(const QString& flag)
{
    // Rights come from the Flag entry; LOADLASTPROJECT with LASTPROJECT opens the Tower project
    // without a dialog.
    m_fixture->writeSettings({QStringLiteral("LoginMode=0"), QStringLiteral("Flag=") + flag,
                              QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Tower"),
                              QStringLiteral("SCREEN_WIDTH=1000"), QStringLiteral("SCREEN_HEIGHT=700")});
    // LastView opens the escalator's view, whose start line startProgram waits for; PORT points
    // the project at this test's server, and AUTORECONNECT=0 keeps a dropped connection from
    // reconnecting.
    m_fixture->writeProject(QStringLiteral("Tower"),
                            "[GENERAL]\r\nProjectName=Tower\r\nViewTextRoot=Views\r\nLastView=6Mall Up\r\n"
                            "\r\n[SERVER]\r\nHOST=127.0.0.1\r\nPORT=" +
                                m_server->portText().toLatin1() + "\r\nAUTORECONNECT=0\r\n",
                            CampusXml);
    m_form = m_fixture->start();
    if (!m_form)
        return false;
    // The second wait runs only if the first succeeds: the escalator's start line shows the view
    // named in LastView is open and monitoring runs, so later lines aren't mixed with start-up.
    return QTest::qWaitFor([this] { return m_form->Project()->Ready() && m_server->hasClient(); }, 20000) &&
           QTest::qWaitFor([this] { return received("1024 MON ESCALATOR START") >= 0; }, 10000);
}

qsizetype tst_SkyvaneServiceWindows::received(const QByteArray& line, qsizetype from) const
{
    // A plain scan from the mark: a line the client sent before the mark never matches, even if it
    // is equal.
    for (qsizetype i = from; i < m_server->lines.size(); ++i) {
        if (m_server->lines[i] == line)
            return i;
    }
    return -1;
}

bool tst_SkyvaneServiceWindows::syncLines()
{
    // A file name of its own each time, so each request is told apart.
    const QString name = QStringLiteral("sync%1").arg(++m_syncs);
    // The lift id 999 and the name come back in the client's line, which is checked below; lines
    // travel in order over one connection, so when it arrives every earlier one has too.
    m_form->Monitor()->FileGet(999, name, QString(), QString());
    const QByteArray line = "999 FILEGET " + name.toLatin1();
    // The lambda holds line by reference, which is fine because qWaitFor returns before line goes.
    return QTest::qWaitFor([&] { return received(line) >= 0; }, 10000);
}

void tst_SkyvaneServiceWindows::shoot(QWidget* window, const QString& name) const
{
    QVERIFY(!Screenshots::save(window, name).isEmpty());
}

// --- Keypad ---------------------------------------------------------------------

void tst_SkyvaneServiceWindows::keypadSendsKeysOnlyWithTheRight_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("sent");
    // 0xFFFFFFFB is all rights but the bit of value 4.
    QTest::newRow("right 4") << AllRights << true;
    QTest::newRow("without right 4") << QStringLiteral("FFFFFFFB") << false;
}

void tst_SkyvaneServiceWindows::keypadSendsKeysOnlyWithTheRight()
{
    QFETCH(QString, flag);
    QFETCH(bool, sent);
    QVERIFY(startProgram(flag));
    // The program makes the keypad before any lift is shown; it starts hidden with lift id -1.
    TfrmKeypad* keypad = m_fixture->program()->frmKeypad();
    QVERIFY(keypad);
    // The window registry returned by monitorWindows() must point at the same window.
    QCOMPARE(monitorWindows().frmKeypad, keypad);
    QCOMPARE(keypad->GetLiftId(), -1);
    QVERIFY(!keypad->isVisible());

    // Showing the keypad for lift 512 sets the caption and starts that lift's keypad stream.
    keypad->ShowKeypad(512, QStringLiteral("Annex"));
    QVERIFY(keypad->isVisible());
    QCOMPARE(keypad->windowTitle(), QStringLiteral("VKT-Keypad:    Annex"));
    QTRY_VERIFY(received("512 MON KEYPAD START") >= 0);
    // Start and end positions 0 and 4, both included, with the five characters as hex; row 0 then
    // reads "Menue", padded with spaces to a full row.
    m_server->sendLine("512 KEYPAD TXT 0 4 4D656E7565");
    TVktKeypadImage* image = keypad->VktKeypadImage1();
    QTRY_COMPARE(image->Line(0), QStringLiteral("Menue").leftJustified(TVktKeypadImage::Columns));

    // Up arrow sends "512 KEYPADPRESS U", but only when the rights hold the keypad's bit.
    QTest::keyPress(image, Qt::Key_Up);
    QTest::keyRelease(image, Qt::Key_Up);
    // Without the sync, the check of a line not sent would pass merely because the line had not
    // arrived yet.
    QVERIFY(syncLines());
    QCOMPARE(received("512 KEYPADPRESS U") >= 0, sent);
    if (sent)
        shoot(keypad, QStringLiteral("keypad-512"));
}

void tst_SkyvaneServiceWindows::keypadChangesLiftAndFollowsTheMainWindow()
{
    QVERIFY(startProgram());
    TfrmKeypad* keypad = m_fixture->program()->frmKeypad();
    TVktKeypadImage* image = keypad->VktKeypadImage1();
    keypad->ShowKeypad(512, QStringLiteral("Annex"));
    QTRY_VERIFY(received("512 MON KEYPAD START") >= 0);
    // Positions 20 and 21 fill the start of row 1, as the check below expects.
    m_server->sendLine("512 KEYPAD TXT 20 21 4142");
    QTRY_COMPARE(image->Line(1).left(2), QStringLiteral("AB"));

    // Another lift: the first one's stream ends before the second one's starts,
    // and nothing of the first one's display is left.
    const qsizetype before = m_server->lines.size();
    // Changing lift must stop the old stream before starting the new one; the order is checked by
    // index after the mark.
    keypad->ShowKeypad(257, QStringLiteral("Tower B"));
    QTRY_VERIFY(received("257 MON KEYPAD START", before) >= 0);
    const qsizetype stop = received("512 MON KEYPAD STOP", before);
    QVERIFY(stop >= 0);
    QVERIFY(stop < received("257 MON KEYPAD START", before));
    for (int row = 0; row < TVktKeypadImage::Rows; ++row)
        QCOMPARE(image->Line(row), BlankLine);
    QCOMPARE(keypad->GetLiftId(), 257);
    QCOMPARE(keypad->windowTitle(), QStringLiteral("VKT-Keypad:    Tower B"));
    // Lines for the lift no longer shown leave the display alone.
    m_server->sendLine("512 KEYPAD TXT 0 1 4142");
    m_server->sendLine("257 KEYPAD TXT 0 1 4344");
    QTRY_COMPARE(image->Line(0).left(2), QStringLiteral("CD"));

    // The connection came back: the stream starts again and the window shows.
    keypad->hide();
    const qsizetype beforeResume = m_server->lines.size();
    // The signal stands for a connection coming back: a keypad that still has a lift shows again
    // and restarts that lift's stream.
    emit m_form->monitoringStarted(nullptr);
    QVERIFY(keypad->isVisible());
    QTRY_VERIFY(received("257 MON KEYPAD START", beforeResume) >= 0);

    // The view is built anew: the keypad closes and its stream ends.
    const qsizetype beforeView = m_server->lines.size();
    // Focusing lift 512 in the tree builds the view anew, which closes the keypad, clears its lift
    // to -1 and stops 257's stream.
    m_form->ElevatorTree()->SetFocusedNode(m_form->ElevatorTree()->FindLiftNode(512));
    QTRY_VERIFY(!keypad->isVisible());
    QCOMPARE(keypad->GetLiftId(), -1);
    QTRY_VERIFY(received("257 MON KEYPAD STOP", beforeView) >= 0);
    // Closed, it has no lift to resume.
    emit m_form->monitoringStarted(nullptr);
    QVERIFY(!keypad->isVisible());

    // A log-in without the keypad right hides the window and ends its stream.
    keypad->ShowKeypad(512, QStringLiteral("Annex"));
    QVERIFY(keypad->isVisible());
    const qsizetype beforeLogin = m_server->lines.size();
    // Rights is the global set a log-in gives, and ApplyRights makes open windows react: the
    // keypad hides, forgets its lift, switches its back light off and stops its stream.
    Rights = RightsMask & ~quint32(UserRight::KeypadDetails);
    ApplyRights();
    QVERIFY(!keypad->isVisible());
    QCOMPARE(keypad->GetLiftId(), -1);
    QVERIFY(!image->BackLight());
    QTRY_VERIFY(received("512 MON KEYPAD STOP", beforeLogin) >= 0);
}

// Worked cases: an outer 163 x 300 is client 159 x 296, and the width decides, 159 × 538 / 432 ≈
// 198; an outer 600 x 300 is client 596 x 296, and the height decides, 296 × 432 / 538 ≈ 237.7,
// rounded to 238. Asks smaller than these keep the size taken last, whether initial or fitted.
void tst_SkyvaneServiceWindows::keypadKeepsThePhotographsShape_data()
{
    // The window's outer size, as the user drags its frame, and the client
    // size it takes. The offscreen platform frames a window with 2 pixels on
    // each side.
    QTest::addColumn<QList<QSize>>("asked");
    QTest::addColumn<QSize>("taken");
    const QSize initial = TfrmKeypad::InitialClientSize;
    QTest::newRow("163 x 225 keeps the size") << QList<QSize>{{163, 225}} << initial;
    QTest::newRow("smaller keeps the size") << QList<QSize>{{100, 80}} << initial;
    QTest::newRow("fitted, then too small") << QList<QSize>{{600, 300}, {150, 150}, {120, 200}} << QSize(238, 296);
    // The photograph is 432 x 538: the narrow side decides.
    QTest::newRow("163 x 300 is fitted") << QList<QSize>{{163, 300}} << QSize(159, 198);
    QTest::newRow("164 x 225 is fitted") << QList<QSize>{{164, 225}} << QSize(160, 199);
    QTest::newRow("wide is fitted") << QList<QSize>{{600, 300}} << QSize(238, 296);
    // Client 860 x 1996: 860 × 538 / 432 ≈ 1071.02, so 860 x 1071.
    QTest::newRow("large is fitted") << QList<QSize>{{864, 2000}} << QSize(860, 1071);
}

void tst_SkyvaneServiceWindows::keypadKeepsThePhotographsShape()
{
    QFETCH(QList<QSize>, asked);
    QFETCH(QSize, taken);
    QVERIFY(startProgram());
    TfrmKeypad* keypad = m_fixture->program()->frmKeypad();
    keypad->ShowKeypad(512, QStringLiteral("Annex"));
    QVERIFY(QTest::qWaitForWindowExposed(keypad));
    QCOMPARE(keypad->size(), TfrmKeypad::InitialClientSize);
    // The frame comes from the platform, not a constant, yet the test pins it at 4 x 4 so the
    // table's outer sizes hold.
    const QSize frame = keypad->frameGeometry().size() - keypad->size();
    QCOMPARE(frame, QSize(4, 4));

    for (const QSize& size : asked)
        keypad->resize(size - frame);
    // QTRY because the window may settle on its size only after events are processed.
    QTRY_COMPARE(keypad->size(), taken);
    // A fitted picture fills the window: no margin around the photograph.
    TVktKeypadImage* image = keypad->VktKeypadImage1();
    QCOMPARE(image->geometry(), QRect(QPoint(0, 0), taken));
    // At the initial size only the image's geometry is checked, not where the picture lies in it.
    if (taken != TfrmKeypad::InitialClientSize)
        QCOMPARE(image->bitmapRect(), image->rect());
}

void tst_SkyvaneServiceWindows::keypadRefusesADragOfSmallSizes()
{
    QVERIFY(startProgram());
    TfrmKeypad* keypad = m_fixture->program()->frmKeypad();
    keypad->ShowKeypad(512, QStringLiteral("Annex"));
    QVERIFY(QTest::qWaitForWindowExposed(keypad));
    const QSize initial = keypad->size();

    // A window manager reports a drag's sizes as they come, each with the one
    // before, while the window's answer to the first is still on its way.
    QSize previous = initial;
    // The sizes are sent straight as resize events, so the widget never really took them; whatever
    // the keypad answers, it must end at its initial size with the image matching.
    for (const QSize size : {QSize(150, 200), QSize(120, 160), QSize(100, 100)}) {
        QResizeEvent event(size, previous);
        QCoreApplication::sendEvent(keypad, &event);
        previous = size;
    }
    QTRY_COMPARE(keypad->size(), initial);
    QCOMPARE(keypad->VktKeypadImage1()->size(), initial);
}

// --- Destination call -------------------------------------------------------------

void tst_SkyvaneServiceWindows::destCallPlacesTheChosenCall_data()
{
    QTest::addColumn<int>("lli");
    QTest::addColumn<int>("sourceFloor");
    QTest::addColumn<int>("sourceDoor");
    QTest::addColumn<int>("destFloor");
    QTest::addColumn<int>("destDoor");
    QTest::addColumn<QString>("preselect");
    QTest::addColumn<int>("special");
    QTest::addColumn<QStringList>("floors");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QByteArray>("line");
    // The four floors of group KOB 1, the list a group lift's dialog offers.
    const QStringList group{"U1", "E", "1", "2"};
    // A group lift offers its group's floors, and the call goes to its group controller.
    QTest::newRow("Keine") << 257 << 1 << 0 << 3 << 0 << "Keine" << 0 << group << "Source:  Floor=E Door=A"
                           << QByteArray("272 CALLDEST 1 A 3 A 15 0");
    QTest::newRow("VKT C, door B, special") << 256 << 0 << 1 << 2 << 1 << "VKT C" << 7 << group
                                            << "Source:  Floor=U1 Door=B" << QByteArray("272 CALLDEST 0 B 2 B 2 7");
    QTest::newRow("VKT H") << 257 << 3 << 0 << 0 << 0 << "VKT H" << 255 << group << "Source:  Floor=2 Door=A"
                           << QByteArray("272 CALLDEST 3 A 0 A 7 255");
    // A single lift has no group node: its own floors.
    QTest::newRow("single lift") << 512 << 2 << 0 << 1 << 0 << "Keine" << 0 << QStringList{"E", "1", "2"}
                                 << "Source:  Floor=2 Door=A" << QByteArray("528 CALLDEST 2 A 1 A 15 0");
}

void tst_SkyvaneServiceWindows::destCallPlacesTheChosenCall()
{
    QFETCH(int, lli);
    QFETCH(int, sourceFloor);
    QFETCH(int, sourceDoor);
    QFETCH(int, destFloor);
    QFETCH(int, destDoor);
    QFETCH(QString, preselect);
    QFETCH(int, special);
    QFETCH(QStringList, floors);
    QFETCH(QString, info);
    QFETCH(QByteArray, line);
    QVERIFY(startProgram());
    TfrmDestCallDlg* dialog = m_fixture->program()->frmDestCallDlg();
    QVERIFY(dialog);
    QCOMPARE(monitorWindows().frmDestCallDlg, dialog);
    QCOMPARE(dialog->GroupLli(), -1);

    // Source and group are set before ShowDialog, which then fills the floor list and the info
    // text, the info naming the source floor's text from that list.
    dialog->SetSource(sourceFloor, sourceDoor);
    dialog->SetGroup(lli);
    dialog->ShowDialog();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->GroupLli(), lli);
    QStringList shown;
    for (int i = 0; i < dialog->cbFloors()->count(); ++i)
        shown << dialog->cbFloors()->itemText(i);
    QCOMPARE(shown, floors);
    // The destination list starts at its first floor whatever the source.
    QCOMPARE(dialog->cbFloors()->currentIndex(), 0);
    QCOMPARE(dialog->lbInfo()->text(), info);

    dialog->cbFloors()->setCurrentIndex(destFloor);
    // The door buttons' ids in rgDoor are the door numbers from the table, 0 for A and 1 for B.
    dialog->rgDoor()->button(destDoor)->click();
    dialog->cbPreSelectVkt()->setCurrentText(preselect);
    QCOMPARE(dialog->cbPreSelectVkt()->currentText(), preselect);
    dialog->SpinSpecial()->setValue(special);
    dialog->BitBtnSetCall()->click();
    // On failure the message lists every line received, joined with " | ".
    QTRY_VERIFY2(received(line) >= 0, qPrintable(QString::fromLatin1(m_server->lines.join(" | "))));

    dialog->BitBtnClose()->click();
    QVERIFY(!dialog->isVisible());
}

void tst_SkyvaneServiceWindows::destCallSourceBeyondTheListIsReported_data()
{
    QTest::addColumn<int>("sourceFloor");
    // Group lift 257 offers four floors, indices 0 to 3, so 4, 63 and -1 all fall outside.
    QTest::newRow("past the end") << 4;
    QTest::newRow("far past the end") << 63;
    QTest::newRow("negative") << -1;
}

void tst_SkyvaneServiceWindows::destCallSourceBeyondTheListIsReported()
{
    QFETCH(int, sourceFloor);
    QVERIFY(startProgram());
    TfrmDestCallDlg* dialog = m_fixture->program()->frmDestCallDlg();
    // An earlier call's source must not stay on show.
    dialog->SetSource(1, 0);
    dialog->SetGroup(257);
    dialog->ShowDialog();
    QCOMPARE(dialog->lbInfo()->text(), QStringLiteral("Source:  Floor=E Door=A"));
    dialog->close();

    // boxes.texts gathers the message box text checked below.
    MessageBoxes boxes;
    dialog->SetSource(sourceFloor, 0);
    dialog->SetGroup(257);
    dialog->ShowDialog();
    // The box names the bad index; the info is left empty while the dialog still opens.
    QTRY_COMPARE(boxes.texts, QStringList{QStringLiteral("List index out of bounds (%1)").arg(sourceFloor)});
    QVERIFY(dialog->lbInfo()->text().isEmpty());
    QVERIFY(dialog->isVisible());
}

void tst_SkyvaneServiceWindows::destCallNeedsTheCallsRight()
{
    QVERIFY(startProgram());
    TfrmDestCallDlg* dialog = m_fixture->program()->frmDestCallDlg();
    dialog->SetSource(1, 0);
    dialog->SetGroup(257);
    dialog->ShowDialog();

    // The right went with a log-in while the dialog was open: it closes, and a
    // click that still reaches it sends nothing.
    Rights = RightsMask & ~quint32(UserRight::Calls);
    ApplyRights();
    QVERIFY(!dialog->isVisible());
    // The click handler is called directly, as a click already queued could still reach it; after
    // a sync, no line at all may contain CALLDEST.
    dialog->BitBtnSetCallClick();
    QVERIFY(syncLines());
    for (const QByteArray& line : std::as_const(m_server->lines))
        QVERIFY2(!line.contains("CALLDEST"), line.constData());

    // Other rights going leave it open.
    Rights = RightsMask;
    ApplyRights();
    dialog->ShowDialog();
    Rights = RightsMask & ~quint32(UserRight::KeypadDetails);
    ApplyRights();
    QVERIFY(dialog->isVisible());
}

void tst_SkyvaneServiceWindows::destCallShowsTheAnswer_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("response");
    QTest::addColumn<QColor>("color");
    // Columns: the answer's line, the type label, the response text and its colour. In these rows
    // lift numbers 0 and 3 show as the letters A and D in teal, while 8 and 255 are refusals
    // showing the second number in red.
    QTest::newRow("lift 3") << QByteArray("CAMPUS DESTCALL_RESP 3 0") << "Lift"
                            << "D" << QColor(0x00, 0x80, 0x80);
    QTest::newRow("lift 0") << QByteArray("CAMPUS DESTCALL_RESP 0 9") << "Lift"
                            << "A" << QColor(0x00, 0x80, 0x80);
    QTest::newRow("refused with 12") << QByteArray("CAMPUS DESTCALL_RESP 255 12") << "Reject-Code"
                                     << "12" << QColor(0xFF, 0x00, 0x00);
    QTest::newRow("lift 8 is a refusal") << QByteArray("CAMPUS DESTCALL_RESP 8 4") << "Reject-Code"
                                         << "4" << QColor(0xFF, 0x00, 0x00);
}

void tst_SkyvaneServiceWindows::destCallCaptionFitsBeforeAnAnswer()
{
    QVERIFY(startProgram());
    TfrmDestCallDlg* dialog = m_fixture->program()->frmDestCallDlg();
    dialog->SetSource(1, 0);
    dialog->SetGroup(257);
    dialog->ShowDialog();
    QVERIFY(dialog->lbTime()->text().isEmpty());
    QFont captionFont = dialog->font();
    captionFont.setBold(true);
    // The caption's width in the dialog's font made bold, plus 96 pixels for the buttons beside
    // it.
    const int caption = QFontMetrics(captionFont).horizontalAdvance(QStringLiteral("Destination-Call Dialog"));
    // The caption and the window manager's buttons beside it.
    QVERIFY2(dialog->width() >= caption + 96, qPrintable(QString::number(dialog->width())));
    shoot(dialog, QStringLiteral("destcall-before-answer"));
    const int width = dialog->width();
    m_server->sendLine("CAMPUS DESTCALL_RESP 255 12");
    QTRY_COMPARE(dialog->lbResponse()->text(), QStringLiteral("12"));
    // Filling in an answer may widen the dialog, never narrow it.
    QVERIFY(dialog->width() >= width);
}

void tst_SkyvaneServiceWindows::destCallShowsTheAnswer()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, type);
    QFETCH(QString, response);
    QFETCH(QColor, color);
    QVERIFY(startProgram());
    TfrmDestCallDlg* dialog = m_fixture->program()->frmDestCallDlg();
    // Before any answer the type label reads "Reject-Code:", with a colon; after an answer it
    // holds the type without one.
    QCOMPARE(dialog->lbResponseType()->text(), QStringLiteral("Reject-Code:"));
    dialog->SetSource(1, 0);
    dialog->SetGroup(257);
    dialog->ShowDialog();
    QVERIFY(dialog->lbTime()->text().isEmpty());

    m_server->sendLine(line);
    QTRY_COMPARE(dialog->lbResponse()->text(), response);
    QCOMPARE(dialog->lbResponseType()->text(), type);
    QCOMPARE(dialog->lbResponse()->palette().color(QPalette::WindowText), color);
    // Each answer also fills in the time, empty until then.
    QVERIFY(!dialog->lbTime()->text().isEmpty());
    // Only two rows are photographed; spaces in the tag become hyphens, as in "destcall-lift-3".
    if (QByteArray(QTest::currentDataTag()) == "lift 3" || QByteArray(QTest::currentDataTag()) == "refused with 12")
        shoot(dialog, QStringLiteral("destcall-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
}

// --- Escalator error list -----------------------------------------------------------

void tst_SkyvaneServiceWindows::escalatorReplies_data()
{
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("checked");
    // Four characters ahead of the pairs, then register and value in four hex digits each.
    QTest::newRow("40004..40006 = 0, 1, 0")
        << QStringList{"00009C4400009C4500019C460000"} << QStringList{"E-40"} << QList<int>{};
    // The first reply sets 0x9C41 to 8001, bits 0 and 15, giving E-00 and E-0F after "Start
    // Reading..."; the second sets 0x9C52 to 0002, giving E-111 before "Reading Finished.".
    QTest::newRow("start and finish") << QStringList{"00009C4180019C4200009C430000", "00009C5000009C5100009C520002"}
                                      << QStringList{"Start Reading...", "E-00", "E-0F", "E-111", "Reading Finished."}
                                      << QList<int>{};
    // 0x9C42 at FFFF sets all 16 bits, one line each, E-10 to E-1F; the zero pairs after it add
    // none.
    QTest::newRow("every bit of one register")
        << QStringList{"00009C42FFFF00000000000000000"}
        << QStringList{"E-10", "E-11", "E-12", "E-13", "E-14", "E-15", "E-16", "E-17",
                       "E-18", "E-19", "E-1A", "E-1B", "E-1C", "E-1D", "E-1E", "E-1F"}
        << QList<int>{};
    // Register 0 with FFFF adds nothing; 0x9C44 at 0002, bit 1, gives E-31.
    QTest::newRow("register 0 counts nothing")
        << QStringList{"00000000FFFF9C4400029C460000"} << QStringList{"E-31"} << QList<int>{};
    // Each pair has a part that isn't hex, ZZZZ, XY12 or 000G, and none of them adds a line.
    QTest::newRow("groups that are no numbers")
        << QStringList{"0000ZZZZ00019C44XY129C45000G"} << QStringList{} << QList<int>{};
    // Replies too short for a full pair, or empty, must add nothing and not fail.
    QTest::newRow("short reply") << QStringList{"00009C4", "", "0000"} << QStringList{} << QList<int>{};
    // Register 0x9C55 carries the operating data: 0006 sets bits 1 and 2, which check items 1 and
    // 2.
    QTest::newRow("operating data $0006") << QStringList{"00009C550006"} << QStringList{} << QList<int>{1, 2};
    // The second value replaces the first rather than adding to it: 8001 leaves only items 0 and
    // 15 checked.
    QTest::newRow("operating data replaced")
        << QStringList{"00009C55FFFF", "00009C558001"} << QStringList{} << QList<int>{0, 15};
}

void tst_SkyvaneServiceWindows::escalatorReplies()
{
    QFETCH(QStringList, replies);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, checked);
    QVERIFY(startProgram());
    TfrmEscalatorErrorlist* list = m_fixture->program()->frmEscalatorErrorlist();
    QVERIFY(list);
    QCOMPARE(monitorWindows().frmEscalatorErrorlist, list);
    // Sixteen operating-data items, one per bit of the register.
    QCOMPARE(list->clbOpData()->count(), 16);
    QCOMPARE(list->clbOpData()->item(6)->text(), QStringLiteral("\"UP\" Direction"));

    // AddIOReply is called directly, without the server or the parser.
    for (const QString& reply : replies)
        list->AddIOReply(reply);
    const QString text = list->Memo1()->toPlainText();
    // Splitting an empty text gives one empty string, not an empty list, so an empty memo is
    // mapped to an empty list first.
    QCOMPARE(text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n')), lines);
    QList<int> seen;
    for (int i = 0; i < list->clbOpData()->count(); ++i) {
        if (list->clbOpData()->item(i)->checkState() == Qt::Checked)
            seen << i;
    }
    QCOMPARE(seen, checked);
}

void tst_SkyvaneServiceWindows::escalatorListReadsAndPolls()
{
    QVERIFY(startProgram());
    TfrmEscalatorErrorlist* list = m_fixture->program()->frmEscalatorErrorlist();
    QTimer* timer = list->TmrRefreshOpData();
    // Polls every 5 seconds, and not before the window is shown.
    QCOMPARE(timer->interval(), 5000);
    QVERIFY(!timer->isActive());

    // Opening reads the whole error table, three registers a line, and starts the poll.
    list->SetCurrentLLI(1024);
    const qsizetype before = m_server->lines.size();
    list->show();
    QVERIFY(timer->isActive());
    // Registers 0x9C41 to 0x9C52, eighteen in all, three per DOACTION 24 line, each given as high
    // and low byte.
    const QByteArrayList table{"DOACTION 24 $9C,$41,$9C,$42,$9C,$43 1024", "DOACTION 24 $9C,$44,$9C,$45,$9C,$46 1024",
                               "DOACTION 24 $9C,$47,$9C,$48,$9C,$49 1024", "DOACTION 24 $9C,$4A,$9C,$4B,$9C,$4C 1024",
                               "DOACTION 24 $9C,$4D,$9C,$4E,$9C,$4F 1024", "DOACTION 24 $9C,$50,$9C,$51,$9C,$52 1024"};
    // These six must be the first lines sent after show(), in this order.
    QTRY_COMPARE(m_server->lines.mid(before, table.size()), table);

    // The replies reach the list through the parser, only those of its escalator.
    m_server->sendLine("1024 MON ESCALATOR IO 00009C4180009C4200009C430000");
    m_server->sendLine("1024 MON ESCALATOR IO 00009C4400009C4500019C460000");
    m_server->sendLine("1024 MON ESCALATOR IO 00009C5000009C5100009C520000");
    // 0x9C55 at 0086 sets bits 1, 2 and 7, so item 7 is checked.
    m_server->sendLine("1024 MON ESCALATOR IO 00009C550086");
    QTRY_COMPARE(list->Memo1()->toPlainText(), QStringLiteral("Start Reading...\nE-0F\nE-40\nReading Finished."));
    QTRY_COMPARE(list->clbOpData()->item(7)->checkState(), Qt::Checked);
    shoot(list, QStringLiteral("escalator-errorlist"));

    // The poll, sped up: the operating data is asked for again and again.
    const qsizetype beforePoll = m_server->lines.size();
    // Shortening the interval and restarting lets the test see at least two polls, each asking
    // only for 0x9C55, within the wait.
    timer->setInterval(20);
    timer->start();
    QTRY_VERIFY(m_server->lines.mid(beforePoll).count("DOACTION 24 ,$9C,$55 1024") >= 2);

    // "Refresh Error Table" starts again from an empty list.
    const qsizetype beforeRefresh = m_server->lines.size();
    // The memo is cleared at once on the click, and the whole table is requested again; the wait
    // is for its last line.
    list->btnRefresh()->click();
    QVERIFY(list->Memo1()->toPlainText().isEmpty());
    QTRY_VERIFY(received(table.last(), beforeRefresh) >= 0);

    // Closed, it polls no more; modal, it returns when closed.
    list->close();
    QVERIFY(!timer->isActive());
    // The queued close runs inside ShowModal's own event loop; without it ShowModal would never
    // return and the test would hang.
    QTimer::singleShot(0, list, [list] { list->close(); });
    list->ShowModal();
    QVERIFY(!list->isVisible());
    QVERIFY(!timer->isActive());
}

// QTEST_MAIN makes the application object and runs every slot above, with init and cleanup around
// each.
QTEST_MAIN(tst_SkyvaneServiceWindows)
#include "tst_SkyvaneServiceWindows.moc"
