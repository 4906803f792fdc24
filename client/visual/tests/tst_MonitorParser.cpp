// The protocol parser against real picture objects and fake windows: which
// pictures and windows each line reaches, and what it calls there.
#include <memory>

#include <QTemporaryDir>
#include <QtTest>

#include "TestPictures.h"
#include "client/core/tests/FakeClientUi.h"
#include "client/core/tests/LogCatcher.h"
#include "client/core/connection/TMonitorParser.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/core/database/TRecordTable.h"
#include "client/core/recording/TRecPlaybackEngine.h"
#include "client/visual/CabinArtwork.h"
#include "client/visual/Color32.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TTextLayer.h"
#include "tests/support/LineServer.h"
#include "tests/support/Screenshots.h"

using namespace client;

// Each test gets a fresh link, line server and picture set from init, torn down by cleanup.
// process hands lines straight to the link, while some tests write through the server's socket to
// go via the queue.
class tst_MonitorParser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lines_data();
    void lines();
    void lineKinds_data();
    void lineKinds();
    void serverFullTellsTheConnectErrorBox();
    void pictureListChanges_data();
    void pictureListChanges();
    void escalatorFailureTooltip();
    void campusMessageNeedsHandler();
    void campusFileOnlyWhenRequested();
    void campusFileWriteFailureIsReported_data();
    void campusFileWriteFailureIsReported();
    void malformedLinesAreDroppedAndQueueGoesOn();
    void malformedLineFloodIsLoggedInBrief();
    void aliveAfterNotAliveAsksForAllValues();
    void notAliveKeptOnlyForLiftsWithPictures();
    void playbackWorksLinesAndSendsNothing();
    void recordedEscalatorStateReachesItsPicture();
    void newPictureOfALiveLiftWaitsForItsValues();
    void pictureVeiledUntilToldFloorAndState_data();
    void pictureVeiledUntilToldFloorAndState();
    void pictureOfAHeldLiftLiftsItsVeilWithItsValues();
    void lostLinkForgetsWhatWasTold();
    void veiledPictureDrawsNoFloorNorStateUntilTold();
    void pictureDroppedInBeforeTheValuesLiftsItsVeilWithThem();

private:
    void process(const QStringList& lines);

    // The fakes record what reaches the windows and the user: error boxes, tooltips, and the call
    // log read through pictureLog.
    std::unique_ptr<FakeClientUi> m_ui;
    std::unique_ptr<FakeWindows> m_windows;
    std::unique_ptr<LineServer> m_server;
    std::unique_ptr<TMonitorModul> m_link;
    // Used for NotAliveCount and SetDropLogInterval; the test never deletes it.
    TMonitorParser* m_parser = nullptr;
    // The picture objects cleanup deletes. Tests that add or delete a picture keep this list in
    // step, so nothing is deleted twice.
    QList<QObject*> m_pictures;
    // The container given to RegisterImages and StartMonitoring. Its list order is the
    // registration order.
    TestContainer m_view;
    std::unique_ptr<TestKeypad> m_keypad;
};

void tst_MonitorParser::initTestCase()
{
    // Sets up the status texts once for all tests; the status colours and texts in the expected
    // calls come from them.
    InitStatusTexts();
    // Installing the fonts must return an empty list.
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
}

void tst_MonitorParser::init()
{
    m_ui = std::make_unique<FakeClientUi>();
    m_windows = std::make_unique<FakeWindows>();
    // 512 is the lift shown in the fake windows. Lines for that lift alone also reach frmDiagnose,
    // frmVktRec and similar windows.
    m_windows->currentLli = 512;
    m_server = std::make_unique<LineServer>();
    QVERIFY(m_server->listen());
    m_link = std::make_unique<TMonitorModul>("localhost", m_server->portText(), 0, 3000, TMonitorStateEvent(), 0);
    m_parser = new TMonitorParser(m_link.get());
    // Connecting is asynchronous; both waits spin the event loop until the link is ready and the
    // server holds the client.
    QTRY_VERIFY(m_link->State().testFlag(TMonitorState::msReady));
    QTRY_VERIFY(m_server->hasClient());

    // Registration order decides the order of the calls: the parser walks the
    // pictures from the last registered to the first.
    auto* l12 = new TestElevatorImage("L12", 12, TLiftType::ltSingleLift);
    l12->animatedDoors = false;
    auto* g28 = new TestElevatorImage("G28", 28, TLiftType::ltGroupController);
    auto* m12 = new TestMiniElevatorImage("M12", 12);
    auto* l512 = new TestElevatorImage("L512", 512, TLiftType::ltGroupLift);
    // L512 adds 3 floors and 1000 in position to what lift 512 reports: FLOOR 2 shows as 5, and
    // POSMM 2500 as 3500.
    l512->SetGrpOffs(3);
    l512->SetGrpOffsPos(1000);
    auto* g528 = new TestElevatorImage("G528", 528, TLiftType::ltGroupController);
    auto* l513 = new TestElevatorImage("L513", 513, TLiftType::ltGroupLift);
    auto* m256 = new TestMiniElevatorImage("M256", 256);
    // M256's side A names start with a blank; the boarding text shows them trimmed, as [E] and
    // [2].
    m256->SetFloorText(0, {" E", " 1", " 2"});
    auto* l5 = new TestElevatorImage("L5", 5, TLiftType::ltGroupLift);
    // L5 starts with the sikSP and sikTC bits of its safety circuit set, and the SHK rows start
    // from that state.
    l5->SetSikState(TSikStates((1u << int(TSikState::sikSP)) | (1u << int(TSikState::sikTC))));
    auto* e768 = new TestEscalatorImage("E768", 768);
    auto* me768 = new TestMiniEscalatorImage("ME768", 768);
    // Two picture kinds share ids 12 and 768, so the rows can show which kind takes which line.
    m_view.pictures = {l12, g28, m12, l512, g528, l513, m256, l5, e768, me768};
    for (AbstractMonitorImage* picture : m_view.pictures)
        m_pictures.append(picture->imageObject());
    m_link->RegisterImages(&m_view);
    m_keypad = std::make_unique<TestKeypad>("K5", 5);
    // K5 is fed only by KEYPAD lines with id 5.
    m_link->StartKeypad(m_keypad.get());
    // Registering may already log calls; each test starts from an empty log.
    pictureLog().clear();
}

void tst_MonitorParser::cleanup()
{
    // The link is reset first, so it is gone before the pictures it was given are deleted.
    m_link.reset();
    qDeleteAll(m_pictures);
    m_pictures.clear();
    m_view.pictures.clear();
    m_keypad.reset();
    m_server.reset();
    m_windows.reset();
    m_ui.reset();
    pictureLog().clear();
}

// Each line goes to ProcessLine as Latin-1 bytes, in order, without the socket or the line queue.
void tst_MonitorParser::process(const QStringList& lines)
{
    for (const QString& line : lines)
        m_link->ProcessLine(line.toLatin1());
}

void tst_MonitorParser::lines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("calls");

    // Addressing: a lift's pictures and its group controller's, overview boxes by
    // their own lines only.
    QTest::newRow("floor to lift and group controller")
        << QStringList{"12 MON FLOOR 3"} << QStringList{"G28.SetFloor(3)", "L12.SetFloor(3)"};
    // Positions also reach the mini picture M12, which FLOOR lines do not. The order runs from
    // last registered to first: M12, G28, L12.
    QTest::newRow("position to every picture of the lift")
        << QStringList{"12 MON POSMM 1500"}
        << QStringList{"M12.SetRealPos(1500)", "G28.SetRealPos(1500)", "L12.SetRealPos(1500)"};
    // G528 gets the raw position, and L512 gets it plus its 1000 offset: 2500 becomes 3500. As the
    // shown lift, 512 also feeds frmDiagnose.
    QTest::newRow("group lift position adds its offset")
        << QStringList{"512 MON POSMM 2500"}
        << QStringList{"frmDiagnose.SetPosMM(2500)", "G528.SetRealPos(2500)", "L512.SetRealPos(3500)"};
    // A group lift reports its floor from its own lowest floor; the picture names the group's.
    QTest::newRow("group lift floor adds its offset")
        << QStringList{"512 MON FLOOR 2", "513 MON FLOOR 2"}
        << QStringList{"G528.SetFloor(2)", "L512.SetFloor(5)", "L513.SetFloor(2)"};
    // A landing call on group 528 reaches G528 and the group lift L512. Each gets two calls: the
    // direction's button and btAdrUpDown. Side A is 0 and side B is 1.
    QTest::newRow("group landing call") << QStringList{"528 MON CALLA 2 A UP ON"}
                                        << QStringList{"G528.SetButtonActive(2,0,btADRUp,1)",
                                                       "G528.SetButtonActive(2,0,btAdrUpDown,1)",
                                                       "L512.SetButtonActive(2,0,btADRUp,1)",
                                                       "L512.SetButtonActive(2,0,btAdrUpDown,1)"};
    // A landing call reported by lift 513 goes to its group's pictures, not to L513.
    QTest::newRow("lift landing call goes to its group")
        << QStringList{"513 MON CALLA 2 B DOWN OFF"}
        << QStringList{"G528.SetButtonActive(2,1,btADRDn,0)", "G528.SetButtonActive(2,1,btAdrUpDown,0)",
                       "L512.SetButtonActive(2,1,btADRDn,0)", "L512.SetButtonActive(2,1,btAdrUpDown,0)"};
    // Words at the ends of int on a lift with offsets: floors beyond the 64 a
    // lift or group can have are refused, positions are added without overflow.
    QTest::newRow("group lift floor beyond the floors")
        << QStringList{"512 MON FLOOR 2147483647", "512 MON FLOOR -2147483648", "512 MON FLOOR -1",
                       "512 MON FLOOR 64",         "512 MON FLOOR 61",          "512 MON FLOOR 60"}
        << QStringList{"G528.SetFloor(61)", "G528.SetFloor(60)", "L512.SetFloor(63)"};
    // In the floor row above, 61 plus L512's offset of 3 is 64 and refused, while G528 still takes
    // 61; 60 gives L512 63. Here the largest int plus 1000 stays the largest int, and -2147483648
    // + 1000 gives -2147482648.
    QTest::newRow("group lift position at the ends of int")
        << QStringList{"512 MON POSMM 2147483647", "512 MON POSMM -2147483648"}
        << QStringList{"frmDiagnose.SetPosMM(2147483647)", "G528.SetRealPos(2147483647)",
                       "L512.SetRealPos(2147483647)",      "frmDiagnose.SetPosMM(-2147483648)",
                       "G528.SetRealPos(-2147483648)",     "L512.SetRealPos(-2147482648)"};
    // G528 takes the floor of 512 but not of 513, since its picture follows the group's first
    // lift.
    QTest::newRow("other lift lines stay with the lift")
        << QStringList{"513 MON FLOOR 4"} << QStringList{"L513.SetFloor(4)"};
    // None of these lines calls anything: an unknown id, a non-numeric id, a word other than MON,
    // a non-numeric floor, an unknown door word, a MSG_BRIEF on lift 12, and an id with no
    // picture.
    QTest::newRow("no picture, no number, no MON")
        << QStringList{"99 MON FLOOR 3",    "x MON FLOOR 3",       "12 XYZ FLOOR 3", "12 MON FLOOR x",
                       "12 MON DOORC OPEN", "12 MON MSG_BRIEF $1", "44 MON FLOOR 3"}
        << QStringList{};

    // Safety circuit: one call per member, sikSP kept.
    QTest::newRow("SHK 9") << QStringList{"5 MON SHK 9"}
                           << QStringList{"L5.SetSikState(35)", "L5.SetSikState(3)", "L5.SetSikState(3)",
                                          "L5.SetSikState(11)", "L5.SetSikState(11)"};
    // Five calls, one per member, each giving the state reached so far. The state only grows from
    // the L5 state set in init.
    QTest::newRow("SHK $1F") << QStringList{"5 MON SHK $1F"}
                             << QStringList{"L5.SetSikState(35)", "L5.SetSikState(35)", "L5.SetSikState(51)",
                                            "L5.SetSikState(59)", "L5.SetSikState(63)"};
    // For the shown lift 512, the value also goes to frmDiagnose. G528 and L512 each get the five
    // member calls.
    QTest::newRow("SHK to the shown lift and its pictures")
        << QStringList{"512 MON SHK 8"}
        << QStringList{"frmDiagnose.SetSHK(8)", "G528.SetSikState(0)", "G528.SetSikState(0)", "G528.SetSikState(0)",
                       "G528.SetSikState(8)",   "G528.SetSikState(8)", "L512.SetSikState(0)", "L512.SetSikState(0)",
                       "L512.SetSikState(0)",   "L512.SetSikState(8)", "L512.SetSikState(8)"};

    // Status: mode rows, the speed suffix, the out-of-group flag.
    QTest::newRow("SYSSTAT in group") << QStringList{"5 MON SYSSTAT 12289", "5 MON SYSSTAT 1"}
                                      << QStringList{"L5.SetStatus(FFFF0000,FFFF,SYS.STOP)", "L5.SetCabinState()",
                                                     "L5.SetStatus(FFFF0000,FFFF,SYS.STOP)",
                                                     "L5.SetCabinState(csOutOfGroup)"};
    // For lift 12, G28 gets csOutOfGroup, and L12 gets no cabin state call at all.
    QTest::newRow("SYSSTAT single lift keeps out-of-group")
        << QStringList{"12 MON SYSSTAT 1"}
        << QStringList{"G28.SetStatus(FFFF0000,FFFF,SYS.STOP)", "G28.SetCabinState(csOutOfGroup)",
                       "L12.SetStatus(FFFF0000,FFFF,SYS.STOP)"};
    // SYSSTAT 20 names a mode without a status row, so the strip shows Normal in its colours.
    QTest::newRow("SYSSTAT mode without row shows normal")
        << QStringList{"12 MON SYSSTAT 20"}
        << QStringList{"G28.SetStatus(FF7F7F7F,FFFFFF,Normal)", "G28.SetCabinState(csOutOfGroup)",
                       "L12.SetStatus(FF7F7F7F,FFFFFF,Normal)"};
    // SPEED 3 appends " -V3" to the status text, and SPEED 0 removes it. The suffix stays on the
    // text a later SYSSTAT brings.
    QTest::newRow("speed suffix")
        << QStringList{"5 MON SYSSTAT 3", "5 MON SPEED 3", "5 MON SPEED 0", "5 MON SPEED 3", "5 MON SYSSTAT 0"}
        << QStringList{"L5.SetStatus(FF0000FF,FFFFFF,INSP.)",     "L5.SetCabinState(csOutOfGroup)",
                       "L5.SetStatus(FF0000FF,FFFFFF,INSP. -V3)", "L5.SetStatus(FF0000FF,FFFFFF,INSP.)",
                       "L5.SetStatus(FF0000FF,FFFFFF,INSP. -V3)", "L5.SetStatus(FF7F7F7F,FFFFFF,Normal -V3)",
                       "L5.SetCabinState(csOutOfGroup)"};
    // The first NOTALIVE calls no SetEnabled(0), since the picture is not enabled yet; the last
    // one, after ALIVE, does. ALIVE shows Normal with a trailing blank, and a repeated ALIVE
    // repeats only the status call.
    QTest::newRow("not alive, alive") << QStringList{"5 MON FLOOR 1", "5 MON SYSSTAT 0", "5 MON NOTALIVE",
                                                     "5 MON ALIVE",   "5 MON ALIVE",     "5 MON NOTALIVE"}
                                      << QStringList{"L5.SetFloor(1)",
                                                     "L5.SetStatus(FF7F7F7F,FFFFFF,Normal)",
                                                     "L5.SetCabinState(csOutOfGroup)",
                                                     "L5.SetStatus(FFFF0000,FFFFFF,UNKNOWN)",
                                                     "L5.SetEnabled(1)",
                                                     "L5.SetStatus(FF7F7F7F,FFFFFF,Normal )",
                                                     "L5.SetStatus(FF7F7F7F,FFFFFF,Normal )",
                                                     "L5.SetEnabled(0)",
                                                     "L5.SetStatus(FFFF0000,FFFFFF,UNKNOWN)"};
    // A lift picture shows no floor and no state it was not told.
    QTest::newRow("alive waits for a position and a state")
        << QStringList{"5 MON ALIVE", "5 MON FLOOR 2", "5 MON ALIVE", "5 MON SYSSTAT 0"}
        << QStringList{"L5.SetFloor(2)", "L5.SetStatus(FF7F7F7F,FFFFFF,Normal)", "L5.SetCabinState(csOutOfGroup)",
                       "L5.SetEnabled(1)"};
    // The floor it shows comes with FLOOR alone.
    QTest::newRow("a cabin position is no floor")
        << QStringList{"5 MON SYSSTAT 0", "5 MON ALIVE", "5 MON POSMM 1200", "5 MON FLOOR 1"}
        << QStringList{"L5.SetStatus(FF7F7F7F,FFFFFF,Normal)", "L5.SetCabinState(csOutOfGroup)", "L5.SetRealPos(1200)",
                       "L5.SetFloor(1)", "L5.SetEnabled(1)"};
    // NOTALIVE ends the wait: the values that follow set floor and status, but SetEnabled is never
    // called.
    QTest::newRow("not alive ends the wait")
        << QStringList{"5 MON ALIVE", "5 MON NOTALIVE", "5 MON FLOOR 2", "5 MON SYSSTAT 0"}
        << QStringList{"L5.SetStatus(FFFF0000,FFFFFF,UNKNOWN)", "L5.SetFloor(2)",
                       "L5.SetStatus(FF7F7F7F,FFFFFF,Normal)", "L5.SetCabinState(csOutOfGroup)"};

    // Cabin flags.
    QTest::newRow("doors") << QStringList{"5 MON DOORA OPENING",
                                          "5 MON DOORA OPEN",
                                          "5 MON DOORA CLOSING",
                                          "5 MON DOORA CLOSED",
                                          "5 MON DOORB LIGHTINTERRUPT ON",
                                          "5 MON DOORB LIGHTINTERRUPT OFF",
                                          "5 MON DOORB OPEN"}
                           << QStringList{"L5.SetCabinState(csOpeningDoorA)",
                                          "L5.SetCabinState(csOpenDoorA+csOpeningDoorA)",
                                          "L5.SetCabinState(csOpenDoorA+csOpeningDoorA+csClosingDoorA)",
                                          "L5.SetCabinState(csClosingDoorA)",
                                          "L5.SetCabinState(csClosingDoorA+csLightInterruptDoorB)",
                                          "L5.SetCabinState(csClosingDoorA)",
                                          "L5.SetCabinState(csOpenDoorB+csClosingDoorA)"};
    // Only a picture that animates its doors ends the closing itself (G28 does, L12 does not).
    QTest::newRow("closed ends the closing without animation")
        << QStringList{"12 MON DOORA CLOSING", "12 MON DOORA CLOSED"}
        << QStringList{"G28.SetCabinState(csClosingDoorA)", "L12.SetCabinState(csClosingDoorA)",
                       "G28.SetCabinState(csClosingDoorA)", "L12.SetCabinState()"};
    // DOORLOCK and LANDING set and clear their own flags. LANDING MAYBE is neither ON nor OFF, so
    // it calls nothing.
    QTest::newRow("door lock and landing")
        << QStringList{"5 MON DOORLOCK ON", "5 MON LANDING ON", "5 MON DOORLOCK OFF", "5 MON LANDING MAYBE"}
        << QStringList{"L5.SetCabinState(csDoorLocked)", "L5.SetCabinState(csLanding+csDoorLocked)",
                       "L5.SetCabinState(csLanding)"};
    // DIRPHYS goes to SetDirection and DIREAZ to SetDirectionEAZ. SIDEWAYS is no direction word
    // and calls nothing.
    QTest::newRow("directions") << QStringList{"5 MON DIRPHYS UP", "5 MON DIREAZ DOWN", "5 MON DIRPHYS NONE",
                                               "5 MON DIRPHYS SIDEWAYS"}
                                << QStringList{"L5.SetDirection(dtUp)", "L5.SetDirectionEAZ(dtDown)",
                                               "L5.SetDirection(dtNone)"};

    // Call buttons.
    QTest::newRow("car calls") << QStringList{"5 MON CALLIBITS AB $5", "5 MON CALLI 3 A ON", "5 MON CALLI 0 AB ALLOFF",
                                              "5 MON CALLI x A ON"}
                               << QStringList{"L5.SetButtonsActive(0,btIDR,$5)", "L5.SetButtonsActive(1,btIDR,$5)",
                                              "L5.SetButtonActive(3,0,btIDR,1)", "L5.SetAllButtonsActive(0,btIDR,0)",
                                              "L5.SetAllButtonsActive(1,btIDR,0)"};
    // The bit word is passed on as it came. ALLOFF clears every button of the side and direction,
    // whatever floor the line names.
    QTest::newRow("landing call bits and all off")
        << QStringList{"528 MON CALLABITS B DOWN $6", "528 MON CALLA 0 A UP ALLOFF"}
        << QStringList{"G528.SetButtonsActive(1,btADRDn,$6)",   "G528.SetButtonsActive(1,btAdrUpDown,$6)",
                       "L512.SetButtonsActive(1,btADRDn,$6)",   "L512.SetButtonsActive(1,btAdrUpDown,$6)",
                       "G528.SetAllButtonsActive(0,btADRUp,0)", "G528.SetAllButtonsActive(0,btAdrUpDown,0)",
                       "L512.SetAllButtonsActive(0,btADRUp,0)", "L512.SetAllButtonsActive(0,btAdrUpDown,0)"};
    // The first argument of SetButtonsLocked is the side, and the second is 1 for IDR and 0 for
    // ADR; an unknown kind calls nothing. PARKFLOORS boxes both sides on the group's two pictures.
    QTest::newRow("floor locks and park floors")
        << QStringList{"5 MON FLOCK IDR A $4", "5 MON FLOCK ADR B $8", "5 MON FLOCK XYZ A $8", "528 MON PARKFLOORS $3"}
        << QStringList{"L5.SetButtonsLocked(0,1,$4)",  "L5.SetButtonsLocked(1,0,$8)",  "G528.SetButtonsBoxed(0,0,$3)",
                       "G528.SetButtonsBoxed(1,0,$3)", "L512.SetButtonsBoxed(0,0,$3)", "L512.SetButtonsBoxed(1,0,$3)"};

    // Escalators.
    QTest::newRow("escalator state and drive")
        << QStringList{"768 MON ESCALATOR OK DRIVE UP", "768 MON ESCALATOR FAIL STOP"}
        << QStringList{"ME768.SetEscalatorStatus(esOK)",          "ME768.SetStatus(FF7F7F7F,FFFFFF,Normal )",
                       "ME768.SetEscalatorDrive(edUp)",           "E768.SetEscalatorStatus(esOK)",
                       "E768.SetStatus(FF7F7F7F,FFFFFF,Normal )", "E768.SetEscalatorDrive(edUp)",
                       "ME768.SetEscalatorStatus(esFailure)",     "ME768.SetStatus(FFFF0000,FFFFFF,Failure)",
                       "ME768.SetEscalatorDrive(edStop)",         "E768.SetEscalatorStatus(esFailure)",
                       "E768.SetStatus(FFFF0000,FFFFFF,Failure)", "E768.SetEscalatorDrive(edStop)"};
    // ME768, registered last, is called before E768.
    QTest::newRow("escalator alive") << QStringList{"768 MON ESCALATOR ALIVE", "768 MON ESCALATOR NOTALIVE"}
                                     << QStringList{"ME768.SetEnabled(1)", "E768.SetEnabled(1)", "ME768.SetEnabled(0)",
                                                    "E768.SetEnabled(0)"};
    // Only the line of lift 768 reaches the error list window, and only once, although both the
    // mini and the large picture belong to 768.
    QTest::newRow("escalator IO reply once")
        << QStringList{"768 MON ESCALATOR IO 00019C410001", "1024 MON ESCALATOR IO 00019C410001"}
        << QStringList{"frmEscalatorErrorlist.AddIOReply(00019C410001)"};

    // Campus lines: overview boxes and the main window.
    QTest::newRow("brief mode, same mode, normal")
        << QStringList{"CAMPUS BRIEF 0001 256 3 4 1", "CAMPUS BRIEF 0001 256 3 5 0", "CAMPUS BRIEF 0001 256 0 4 2"}
        << QStringList{"MainForm.UpdateLiftFailure(0001,256,3,4,1)",
                       "M256.SetStatus(FF0000FF,FFFFFF,Inspection)",
                       "M256.ToolWindow(mode=Inspection;special=)",
                       "M256.SetBlinkColor(FFFFFF00)",
                       "M256.SetFloor(4)",
                       "M256.SetDirection(dtUp)",
                       "MainForm.UpdateLiftFailure(0001,256,3,5,0)",
                       "M256.SetFloor(5)",
                       "M256.SetDirection(dtDown)",
                       "MainForm.UpdateLiftFailure(0001,256,0,4,2)",
                       "M256.SetStatus(FF7F7F7F,FFFFFF,Normal )",
                       "M256.SetBlinkColor(FF7F007F)",
                       "M256.ToolWindow()",
                       "M256.SetFloor(4)",
                       "M256.SetDirection(dtNone)"};
    // Mode 20 has no row and shows Normal. Floor -99 and direction 7 are passed on to MainForm,
    // but M256 gets no SetFloor or SetDirection.
    QTest::newRow("brief mode without row is normal")
        << QStringList{"CAMPUS BRIEF 0001 256 20 -99 7"}
        << QStringList{"MainForm.UpdateLiftFailure(0001,256,20,-99,7)", "M256.SetStatus(FF7F7F7F,FFFFFF,Normal )",
                       "M256.SetBlinkColor(FF7F007F)", "M256.ToolWindow()"};
    // Boarding names its floors from M256's side A names, trimmed: floors 0 and 2 give [E] and
    // [2]. Floor 9 has no name, so only "Boarding" shows.
    QTest::newRow("boarding names its floors")
        << QStringList{"CAMPUS CUSBRIEF 0001 256 3 0 2", "CAMPUS CUSBRIEF 0001 256 3 0 9",
                       "CAMPUS CUSBRIEF 0001 256 0 0 0"}
        << QStringList{"M256.SetExtendedState(esSpecial)", "M256.ToolWindow(mode=;special=Boarding [E] - [2])",
                       "M256.SetExtendedState(esSpecial)", "M256.ToolWindow(mode=;special=Boarding)",
                       "M256.SetExtendedState(esNormal)",  "M256.ToolWindow()"};
    // Special mode 12 has no row and counts as none.
    QTest::newRow("special mode without row is none")
        << QStringList{"CAMPUS CUSBRIEF 0001 256 12 0 0"}
        << QStringList{"M256.SetExtendedState(esNormal)", "M256.ToolWindow()"};
    // For the shown lift 512, the special mode goes to frmDiagnose; no picture is called.
    QTest::newRow("special mode of the shown lift")
        << QStringList{"CAMPUS CUSBRIEF 000000000000 512 6 0 0"} << QStringList{"frmDiagnose.SetSpecialMode(6,0,0)"};
    QTest::newRow("campus alive") << QStringList{"CAMPUS ALIVE 0001 256", "CAMPUS NOTALIVE 0001 256"}
                                  << QStringList{"M256.SetEnabled(1)", "M256.SetEnabled(0)"};
    // MainForm gets the event's words in a different order: id and lift, then the number, then the
    // time stamp, then the text.
    QTest::newRow("campus events, variables, escalators")
        << QStringList{"CAMPUS EVENT 0001 512 01.03.2024_10:00:00 2048 x", "CAMPUS VAR 1048577 1",
                       "CAMPUS ESCALATOR 1024 REPAIR"}
        << QStringList{"MainForm.AddCriticalEvent(0001,512,2048,01.03.2024_10:00:00,x)",
                       "MainForm.SetActionVar(1048577,1)", "MainForm.UpdateEscalatorFailure(1024,REPAIR)"};
    // NEWLINE stays part of the text. frmDebug gets every line, even one whose lift word is not a
    // number; frmDiagnose gets only those of lift 512.
    QTest::newRow("debug messages keep their text, the details only of the shown lift")
        << QStringList{"CAMPUS DEBUGMSG 512 NEWLINE 4142", "CAMPUS DEBUGMSG 512 4344", "CAMPUS DEBUGMSG 513 4546",
                       "CAMPUS DEBUGMSG x 4748"}
        << QStringList{"frmDiagnose.AddDebugLine(NEWLINE4142)",
                       "frmDebug.AddLogLine(NEWLINE4142)",
                       "frmDiagnose.AddDebugLine(4344)",
                       "frmDebug.AddLogLine(4344)",
                       "frmDebug.AddLogLine(4546)",
                       "frmDebug.AddLogLine(4748)"};
    // A reply whose words are not numbers shows 255 for both.
    QTest::newRow("destination call response")
        << QStringList{"CAMPUS DESTCALL_RESP 2 0", "CAMPUS DESTCALL_RESP x y"}
        << QStringList{"frmDestCallDlg.ShowResponse(2,0)", "frmDestCallDlg.ShowResponse(255,255)"};
    // Only DONE hides the wait text; a count and an unknown campus word call nothing.
    QTest::newRow("fetch errors done, unknown campus word")
        << QStringList{"CAMPUS FETCHERRORS DONE", "CAMPUS FETCHERRORS 50", "CAMPUS FOO 1 2"}
        << QStringList{"frmWait.HideText"};

    // Service windows.
    QTest::newRow("server log and file transfer")
        << QStringList{"SERVERMSG 4142", "FILESTATUS PROGRESS 50", "512 FILE VKTCFG 0A0B",
                       "512 FILE ERRPUB.DAT 1 2 0C0D", "FILE MODEMLOG.TXT 4142"}
        << QStringList{"frmDebug.AddLogLine(NEWLINE4142)", "frmFileTransfer.SetTransferStatus(PROGRESS,50,-1,)",
                       "frmFileTransfer.SetTransferStatus(FILE,0A0B,512,VKTCFG)",
                       "frmFileTransfer.SetTransferStatus(FILE,0C0D,512,ERRPUB.DAT 1 2)", "frmDebug.SetModemLog(4142)"};
    // The lift is the line's first word, or -1 if that is not a number. The kind is the words
    // between FILE and the data.
    QTest::newRow("file replies carry the lift and the kind they came for")
        << QStringList{"272 FILE 4113 0 0 0E0F", "x FILE 4103 0 0 1011", "FILESTATUS BUSY"}
        << QStringList{"frmFileTransfer.SetTransferStatus(FILE,0E0F,272,4113 0 0)",
                       "frmFileTransfer.SetTransferStatus(FILE,1011,-1,4103 0 0)",
                       "frmFileTransfer.SetTransferStatus(BUSY,,-1,)"};
    // Only for the shown lift 512, and only with all five numbers; the four-word line calls
    // nothing.
    QTest::newRow("recording state of the shown lift")
        << QStringList{"512 MON RECSTATUS 1 50 0 255 0", "513 MON RECSTATUS 1 50 0 255 0",
                       "512 MON RECSTATUS 1 50 0 255"}
        << QStringList{"frmVktRec.SetRecStatus(1,50,0,255,0)"};
    // frmDiagnose hears these details from 512 alone. 512's SYSSTAT reaches frmDiagnose as well as
    // G528 and L512.
    QTest::newRow("details of the shown lift only")
        << QStringList{"512 MON GROUPMODE 1", "512 MON COUNTER 1 2 3 4", "512 MON LOAD 60", "512 MON MSG_CAR $1",
                       "512 MON MSG_DOOR $2", "513 MON GROUPMODE 1",     "513 MON LOAD 60", "512 MON SYSSTAT 0"}
        << QStringList{"frmDiagnose.SetGroupMode(1)",
                       "frmDiagnose.SetCounter(1,2,3,4)",
                       "frmDiagnose.SetLoad(60)",
                       "frmDiagnose.SetMsgCar($1)",
                       "frmDiagnose.SetMsgDoor($2)",
                       "frmDiagnose.SetSysStat(0)",
                       "G528.SetStatus(FF7F7F7F,FFFFFF,Normal)",
                       "G528.SetCabinState(csOutOfGroup)",
                       "L512.SetStatus(FF7F7F7F,FFFFFF,Normal)",
                       "L512.SetCabinState(csOutOfGroup)"};
    // Only id 5 reaches K5. Each CUR clears overlay columns 0 to 79. CUR 3 then sets one overlay
    // character at column 3, while CUR 80 sets none.
    QTest::newRow("keypad display") << QStringList{"5 KEYPAD TXT 0 1 4142", "5 KEYPAD CUR 80", "5 KEYPAD CUR 3",
                                                   "6 KEYPAD TXT 0 1 41"}
                                    << QStringList{"K5.SetDisplayChars(0,1,4142)", "K5.SetOverlayChars(0,79,)",
                                                   "K5.SetOverlayChars(0,79,)", "K5.SetOverlayChars(3,3,5F)"};
    // CONNECT only hides the wait text. DIALERROR and BUSY also show their text in frmModemAnwahl.
    QTest::newRow("modem replies on a direct project")
        << QStringList{"MODEM CONNECT 123456789", "MODEM DIALERROR", "MODEM BUSY"}
        << QStringList{"frmWait.HideText", "frmWait.HideText", "frmModemAnwahl.ShowText(Modem Dial-Error / Wahlfehler)",
                       "frmWait.HideText", "frmModemAnwahl.ShowText(Modem Busy / Besetzt)"};

    // Strict numbers: the line ends where a word is not one.
    QTest::newRow("strict words drop the line") << QStringList{"CAMPUS VAR x 1",
                                                               "CAMPUS BRIEF 0001 256 3 4 x",
                                                               "CAMPUS EVENT 0001 x 01.03.2024 2048 x",
                                                               "CAMPUS ESCALATOR x FAIL",
                                                               "5 KEYPAD TXT a 1 41",
                                                               "CAMPUS VAR 7 0"}
                                                << QStringList{"MainForm.SetActionVar(7,0)"};
}

void tst_MonitorParser::lines()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, calls);
    process(lines);
    // Boxes open once the line is done.
    QTRY_COMPARE(pictureLog(), calls);
    // No row may raise an error box.
    QVERIFY(m_ui->errorBoxes.isEmpty());
}

void tst_MonitorParser::lineKinds_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<ReceivedLineKind>("kind");
    // Per these rows, failures, alive changes, replies, file lines and the server-full line are
    // vital, routine values are state reports, and server and debug messages are debug text.
    const auto debug = ReceivedLineKind::DebugText;
    const auto state = ReceivedLineKind::StateReport;
    const auto vital = ReceivedLineKind::Vital;
    const QList<QPair<QByteArray, ReceivedLineKind>> rows{
        {"SERVERMSG 4142", debug},
        {"CAMPUS DEBUGMSG 256 NEWLINE 4142", debug},
        {"CAMPUS DEBUGMSG 256 4142", debug},
        {"CAMPUS EVENT 0100A3C4D510 256 05.03.24-10:15:30,250 998 00010000", vital},
        {"CAMPUS BRIEF 0100A3C4D510 256 0 3 2", state},
        {"CAMPUS BRIEF 0100A3C4D510 256 2 3 2", vital},
        // Only the low five bits are the mode.
        {"CAMPUS BRIEF 0100A3C4D510 256 $3000 3 2", state},
        {"CAMPUS BRIEF 0100A3C4D510 256 $3006 3 2", vital},
        {"CAMPUS ESCALATOR 1024 FAIL", vital},
        {"CAMPUS ESCALATOR 1024 OK", state},
        {"CAMPUS VAR 1114368 1", vital},
        {"CAMPUS VAR 1114368 0", state},
        {"CAMPUS VAR 5 1", state},
        {"CAMPUS CUSBRIEF 0100A3C4D510 256 3 0 2", state},
        {"CAMPUS ALIVE 0100A3C4D510 256", vital},
        {"CAMPUS NOTALIVE 0100A3C4D510 256", vital},
        {"CAMPUS FETCHERRORS DONE", vital},
        {"CAMPUS DESTCALL_RESP 1 2", vital},
        {"CAMPUS MSG Scanning KOB 3", vital},
        {"256 MON FLOOR 3", state},
        {"256 MON CALLI 3 A ON", state},
        {"256 MON NOTALIVE", vital},
        {"256 MON ALIVE", vital},
        {"256 MON SYSSTAT 1", vital},
        {"256 MON SYSSTAT 12288", state},
        {"768 MON ESCALATOR FAIL", vital},
        {"768 MON ESCALATOR NOTALIVE", vital},
        {"768 MON ESCALATOR ALIVE", vital},
        {"768 MON ESCALATOR IO 0102", vital},
        {"768 MON ESCALATOR OK UP", state},
        {"256 MON RECSTATUS 1 50 0 3 0", vital},
        {"256 KEYPAD TXT 0 79 41", state},
        {"256 MON COUNTER 1 2 3 4", state},
        {"MODEM CONNECT 123", vital},
        {"FILE CAMPUS.XML 3C3F", vital},
        {"FILESTATUS DONE 0", vital},
        {"256 FILE VKTCFG 41", vital},
        {"MAX_CLIENTS_CONNECTED", vital},
        {"", vital},
    };
    // A row is named by its line, and the empty line by "empty"; it counts as vital.
    for (const auto& [line, kind] : rows)
        QTest::newRow(line.isEmpty() ? "empty" : line.constData()) << line << kind;
}

void tst_MonitorParser::lineKinds()
{
    QFETCH(QByteArray, line);
    QFETCH(ReceivedLineKind, kind);
    QCOMPARE(int(TMonitorParser::LineKind(line)), int(kind));
}

void tst_MonitorParser::serverFullTellsTheConnectErrorBox()
{
    // The server-full line opens the connect error box with this text, and the link then leaves
    // the connected state.
    process({"MAX_CLIENTS_CONNECTED"});
    QCOMPARE(m_ui->connectErrorBoxes, QStringList({"Modem is allocated to another user. Please Retry later."}));
    QTRY_VERIFY(!m_link->State().testFlag(TMonitorState::msConnected));
}

void tst_MonitorParser::pictureListChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("calls");

    // L12 is deleted before the line, and the walk passes it by.
    QTest::newRow("destroyed before the line") << "destroy L12" << QStringList{"12 MON POSMM 1500"}
                                               << QStringList{"M12.SetRealPos(1500)", "G28.SetRealPos(1500)"};
    // The walk goes from the last registered picture to the first.
    QTest::newRow("destroyed by an earlier picture of the same line")
        << "M12 destroys L12" << QStringList{"12 MON POSMM 1500", "12 MON FLOOR 2"}
        << QStringList{"M12.SetRealPos(1500)", "G28.SetRealPos(1500)", "G28.SetFloor(2)"};
    // StopImage takes L12 out of the walk although the picture still lives.
    QTest::newRow("unregistered") << "stop L12" << QStringList{"12 MON POSMM 1500"}
                                  << QStringList{"M12.SetRealPos(1500)", "G28.SetRealPos(1500)"};
    // An id is taken when its picture is registered.
    QTest::newRow("new id after registering again")
        << "L513 becomes 514" << QStringList{"513 MON FLOOR 4", "514 MON FLOOR 5"} << QStringList{"L513.SetFloor(5)"};
    // L12b, registered after all the others, is walked first.
    QTest::newRow("registered later, handled first")
        << "register L12b" << QStringList{"12 MON FLOOR 3"}
        << QStringList{"L12b.SetFloor(3)", "G28.SetFloor(3)", "L12.SetFloor(3)"};
}

void tst_MonitorParser::pictureListChanges()
{
    QFETCH(QString, change);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, calls);
    // Finds a picture by object name, or returns null.
    const auto picture = [this](const QString& name) {
        for (AbstractMonitorImage* image : std::as_const(m_view.pictures)) {
            if (image->imageObject()->objectName() == name)
                return image;
        }
        return static_cast<AbstractMonitorImage*>(nullptr);
    };
    // Deletes a picture and drops it from both lists, so cleanup does not delete it again.
    const auto destroy = [this, picture](const QString& name) {
        AbstractMonitorImage* image = picture(name);
        m_pictures.removeOne(image->imageObject());
        m_view.pictures.removeOne(image);
        delete image->imageObject();
    };
    // Holds L12b's container for the last row; it lives until the end of the test.
    TestContainer more;
    QMetaObject::Connection destroyer;
    if (change == "destroy L12") {
        destroy("L12");
    } else if (change == "M12 destroys L12") {
        auto* box = dynamic_cast<TMonitorImage*>(picture("M12"));
        // M12's stateChanged fires in the middle of the first line's walk, where M12 comes before
        // L12. The handler deletes L12 once, and the rest of this walk and the next line must pass
        // over it.
        destroyer = connect(box, &TMonitorImage::stateChanged, this, [&] {
            if (picture("L12"))
                destroy("L12");
        });
    } else if (change == "stop L12") {
        m_link->StopImage(picture("L12"));
    } else if (change == "L513 becomes 514") {
        // Only the id changes; registering the view again takes the new id, so 513 now reaches
        // nothing.
        dynamic_cast<TElevatorControl*>(picture("L513"))->SetLiftID(514);
        m_link->RegisterImages(&m_view);
    } else if (change == "register L12b") {
        auto* late = new TestElevatorImage("L12b", 12, TLiftType::ltSingleLift);
        m_pictures.append(late);
        more.pictures = {late};
        m_link->RegisterImages(&more);
    }
    pictureLog().clear();
    process(lines);
    // The handler captures locals by reference, so the connection is cut before they go out of
    // scope.
    disconnect(destroyer);
    QCOMPARE(pictureLog(), calls);
}

void tst_MonitorParser::escalatorFailureTooltip()
{
    // The last registered picture is ME768.
    auto* overview = dynamic_cast<TestMiniEscalatorImage*>(m_view.pictures.last());
    QVERIFY(overview);
    overview->SetControlName(QStringLiteral("Mall <Up> & Co"));

    process({"CAMPUS ESCALATOR 768 FAIL"});
    // Failure row: base colour $FFFF0000, title colour $FFFFFFFF; the name is escaped.
    const QString html = "<body bgcolor=#E10000 gfc=#FFC8C8 grad=VERT><font face=\"Arial\" color=#FFFFFF size=11>"
                         "<table><tr><td align=\"center\"><b>Escalator Failure</b></td></tr></table><hr></font>"
                         "<font face=\"Arial\" color=\"black\" size=9>Esc. :&tab Mall &lt;Up&gt; &amp; Co<br></font>";
    // The tooltip is set on the picture and also kept in the manager under it.
    QCOMPARE(overview->tool.text, html);
    QCOMPARE(m_ui->tooltipManager.tooltips.value(overview), html);
    // MainForm is told before anything else is logged.
    QCOMPARE(pictureLog().first(), QStringLiteral("MainForm.UpdateEscalatorFailure(768,FAIL)"));

    // OK clears the tooltip in both places.
    process({"CAMPUS ESCALATOR 768 OK"});
    QCOMPARE(overview->tool.text, QString());
    QVERIFY(!m_ui->tooltipManager.HasTooltip(overview));

    // The tooltip of an overview lift box is kept in the manager as well.
    process({"CAMPUS BRIEF 0001 256 7 1 1"});
    // pictures[6] is M256. Mode 7 gives its tooltip the mode text with no special text.
    QCOMPARE(m_ui->tooltipManager.tooltips.value(m_view.pictures[6]->imageObject()),
             QStringLiteral("mode=Fireman ;special="));
}

void tst_MonitorParser::campusMessageNeedsHandler()
{
    // With no OnReceiveProgress handler yet, the first message is dropped. The handler set
    // afterwards sees only the second.
    process({"CAMPUS MSG Scanning KOB 3"});
    QStringList texts;
    m_link->OnReceiveProgress = [&](TMonitorModul*, int kind, const QString& text) {
        texts << QString::number(kind) + ":" + text;
    };
    process({"CAMPUS MSG Scanning KOB 3"});
    // Every word from the third on is followed by a blank, the padding words too.
    QCOMPARE(texts, QStringList{"1:Scanning KOB 3   "});
}

void tst_MonitorParser::campusFileOnlyWhenRequested()
{
    QTemporaryDir folder;
    const QString target = folder.filePath("campus.xml");
    QList<int> progress;
    m_link->OnReceiveProgress = [&](TMonitorModul*, int kind, const QString&) { progress << kind; };

    // Unrequested, a campus file reply writes nothing and reports no progress.
    process({"FILE CAMPUS.XML 3C433E"});
    QVERIFY(!QFile::exists(target));
    QVERIFY(progress.isEmpty());

    QVERIFY(m_link->RequestCampusXml(target, false));
    // Only the first reply after the request is written, so the file holds its content and
    // progress is reported once, with kind 2. The second reply is ignored.
    process({"FILE CAMPUS.XML 3C433E", "FILE CAMPUS.XML 3C443E"});
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("<C>"));
    QCOMPARE(progress, QList<int>{2});
}

void tst_MonitorParser::campusFileWriteFailureIsReported_data()
{
    // Each row makes the project folder unwritable in a way that holds for root too.
    QTest::addColumn<QString>("target");
    // "gone" is a folder that does not exist, "file" is a path under a plain file, and "folder" is
    // a campus.xml that is itself a directory, made by mkpath below.
    QTest::newRow("folder gone") << "gone/campus.xml";
    QTest::newRow("folder is a file") << "file/campus.xml";
    QTest::newRow("campus.xml is a folder") << "folder/campus.xml";
}

void tst_MonitorParser::campusFileWriteFailureIsReported()
{
    QFETCH(QString, target);
    QTemporaryDir root;
    // Makes the plain file and the directory named campus.xml that the rows point into.
    QFile file(root.filePath("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(root.path()).mkpath("folder/campus.xml"));
    const QString path = root.filePath(target);
    QList<int> progress;
    m_link->OnReceiveProgress = [&](TMonitorModul*, int kind, const QString&) { progress << kind; };

    // The request itself succeeds; the failure shows only when the reply is written.
    QVERIFY(m_link->RequestCampusXml(path, false));
    process({"FILE CAMPUS.XML 3C433E"});
    // Not reported as received; the user sees why, with the file's name.
    QVERIFY(progress.isEmpty());
    // Once the line is done: the box's message loop must not hold up the lines behind it.
    QVERIFY(m_ui->errorBoxes.isEmpty());
    // QTRY_COMPARE spins the event loop until the box, posted after the line, appears.
    QTRY_COMPARE(m_ui->errorBoxes.size(), 1);
    QVERIFY2(m_ui->errorBoxes[0].startsWith("Cannot write " + path + ": "), qPrintable(m_ui->errorBoxes[0]));
    // Nothing is left at the path as a file.
    QVERIFY(!QFileInfo(path).isFile());
    // The request is used up: a late second reply changes nothing.
    process({"FILE CAMPUS.XML 3C433E"});
    QVERIFY(progress.isEmpty());
    // No notice is left waiting, and no second box comes.
    QVERIFY(!m_link->NoticePending());
    QCOMPARE(m_ui->errorBoxes.size(), 1);
}

void tst_MonitorParser::malformedLinesAreDroppedAndQueueGoesOn()
{
    // Through the socket and the queue, as the server sends them: the bad lines
    // are logged and dropped without asking the user, the rest is worked.
    m_server->write("CAMPUS VAR 1 1\r\n5 KEYPAD TXT 0 x 41\r\n512 MON RECSTATUS 1 2 3 4\r\n"
                    "CAMPUS BRIEF 0001 256 3 x 1\r\nCAMPUS VAR 2 0\r\n");
    // Three of the five lines are dropped: a keypad word that is not a number, a RECSTATUS with
    // four numbers, and a BRIEF whose floor is x.
    QTRY_COMPARE(pictureLog().size(), 2);
    QCOMPARE(pictureLog(), (QStringList{"MainForm.SetActionVar(1,1)", "MainForm.SetActionVar(2,0)"}));
    QVERIFY(m_ui->errorBoxes.isEmpty());
    // The queue is empty once every line has been worked.
    QCOMPARE(m_link->QueuedLineCount(), 0);
}

void tst_MonitorParser::malformedLineFloodIsLoggedInBrief()
{
    // Collects the messages of the client.parser logging category.
    LogCatcher log("client.parser");
    // The interval after which the drops beyond the first few are logged as one count.
    m_parser->SetDropLogInterval(1000);
    QStringList flood;
    // A thousand malformed lines, each made different by its number, then one well-formed line.
    for (int i = 0; i < 1000; ++i)
        flood << QStringLiteral("CAMPUS VAR x%1 1").arg(i);
    flood << QStringLiteral("FILE CAMPUS.XML 3C433E");
    process(flood);
    // The first few one by one, the rest as a count when the interval ends.
    QCOMPARE(log.messages().size(), TMonitorParser::DroppedLinesLogged);
    QVERIFY2(log.messages()[0].startsWith("dropped the line CAMPUS VAR x0 1 - "), qPrintable(log.messages()[0]));
    QTRY_COMPARE(log.messages().size(), TMonitorParser::DroppedLinesLogged + 1);
    // 1000 drops less the DroppedLinesLogged logged one by one leave 996, so that constant is 4
    // here.
    QCOMPARE(log.messages().last(), QStringLiteral("dropped 996 more lines, not logged one by one"));
}

void tst_MonitorParser::aliveAfterNotAliveAsksForAllValues()
{
    // The lifts were told where they are and what they do.
    process({"512 MON FLOOR 1", "512 MON SYSSTAT 0", "513 MON FLOOR 1", "513 MON SYSSTAT 0"});
    pictureLog().clear();
    // The first ALIVE after a subscription comes with every value anyway.
    m_server->write("512 MON ALIVE\r\n513 MON NOTALIVE\r\n");
    // ALIVE of 512 and NOTALIVE of 513 give five calls in all.
    QTRY_COMPARE(pictureLog().size(), 5);
    // After a silence the server reports only what changed, so the ALIVE that ends
    // it asks for all values again, once.
    m_server->write("513 MON ALIVE\r\n513 MON ALIVE\r\n528 MON ALIVE\r\n");
    // The three ALIVE lines bring the total to ten.
    QTRY_COMPARE(pictureLog().size(), 10);
    // The server receives lines in the order they were sent. Once it has this one, any REFRESH
    // sent before it has arrived too.
    QVERIFY(m_link->SendLine("CAMPUS STOP_RECV_BRIEF\r\n"));
    QTRY_VERIFY(m_server->lines.contains("CAMPUS STOP_RECV_BRIEF"));
    // Only 513, which had been NOTALIVE, asks for a refresh, and once for its two ALIVEs. 512's
    // first ALIVE and the group's ALIVE ask for none.
    QCOMPARE(m_server->lines.count("513 MON REFRESH"), 1);
    QVERIFY(!m_server->lines.contains("512 MON REFRESH"));
    QVERIFY(!m_server->lines.contains("528 MON GROUP REFRESH"));
    // L513's calls come right after the first five.
    QCOMPARE(pictureLog().mid(5, 2), (QStringList{"L513.SetEnabled(1)", "L513.SetStatus(FF7F7F7F,FFFFFF,Normal )"}));
}

void tst_MonitorParser::notAliveKeptOnlyForLiftsWithPictures()
{
    // Any id may come; only those of registered pictures are remembered.
    QStringList lines;
    // Two thousand ids without a picture.
    for (int id = 1024; id < 3024; ++id)
        lines << QStringLiteral("%1 MON NOTALIVE").arg(id);
    lines << "513 MON NOTALIVE"
          << "12 MON NOTALIVE"
          << "12 MON NOTALIVE";
    process(lines);
    // Only 513 and 12 are kept, 12 once although it was told twice.
    QCOMPARE(m_parser->NotAliveCount(), 2);
    process({"513 MON ALIVE", "1024 MON ALIVE"});
    // ALIVE of 513 removes it; ALIVE of the unknown 1024 changes nothing.
    QCOMPARE(m_parser->NotAliveCount(), 1);
}

void tst_MonitorParser::playbackWorksLinesAndSendsNothing()
{
    m_link->SetPlayback(true);
    // Lines from the server are dropped unparsed.
    m_server->write("12 MON FLOOR 3\r\n");
    // The socket line is taken from the queue, but no picture is called.
    QTRY_COMPARE(m_link->QueuedLineCount(), 0);
    QVERIFY(pictureLog().isEmpty());
    // Playback feeds the parser itself.
    process({"513 MON NOTALIVE", "513 MON ALIVE", "513 MON FLOOR 2"});
    // Lines fed directly during playback are worked as usual.
    QCOMPARE(pictureLog(), (QStringList{"L513.SetStatus(FFFF0000,FFFFFF,UNKNOWN)", "L513.SetEnabled(1)",
                                        "L513.SetStatus(FF7F7F7F,FFFFFF,Normal )", "L513.SetFloor(2)"}));
    m_link->SetPlayback(false);
    QVERIFY(m_link->SendLine("CAMPUS STOP_RECV_BRIEF\r\n"));
    QTRY_VERIFY(m_server->lines.contains("CAMPUS STOP_RECV_BRIEF"));
    // 513 came alive after NOTALIVE during playback, yet no REFRESH was sent. STOP_RECV_BRIEF,
    // sent after playback ended, shows everything before it has arrived.
    QVERIFY(!m_server->lines.contains("513 MON REFRESH"));
}

// A recording keeps an escalator's state only in its campus line; played back,
// it moves the large picture as the live subscription's line does.
void tst_MonitorParser::recordedEscalatorStateReachesItsPicture()
{
    m_link->SetPlayback(true);
    TRecordTable table(true, false);
    // Two rows: a floor for lift 12, then the escalator's campus line for 768.
    table.Append(
        {TRecordRow{QStringLiteral("10.03.26 08:00:00.000"), {}, 12, QStringLiteral("MON FLOOR 1")},
         TRecordRow{
             QStringLiteral("10.03.26 08:00:01.000"), {}, 768, QStringLiteral("CAMPUS ESCALATOR 768 OK DRIVE UP")}});
    TRecPlaybackEngine engine;
    // Every played row goes to the link's ProcessLine.
    engine.SetFeed([this](const QByteArray& line) { m_link->ProcessLine(line); });
    engine.BeginPlayback();
    engine.AttachRecordList(&table);
    pictureLog().clear();
    // Moving to the last row plays the escalator line; the large picture E768 gets its status and
    // drive.
    engine.ds_recordinglist()->Last();
    QVERIFY2(pictureLog().contains(QStringLiteral("E768.SetEscalatorStatus(esOK)")),
             qPrintable(pictureLog().join('|')));
    QVERIFY2(pictureLog().contains(QStringLiteral("E768.SetEscalatorDrive(edUp)")), qPrintable(pictureLog().join('|')));
    engine.EndPlayback();
}

void tst_MonitorParser::newPictureOfALiveLiftWaitsForItsValues()
{
    // pictures[5] is L513.
    auto* first = dynamic_cast<TestElevatorImage*>(m_view.pictures[5]);
    QVERIFY(first && first->LiftID() == 513);
    process({"513 MON FLOOR 1", "513 MON SYSSTAT 0", "513 MON ALIVE"});
    QVERIFY(first->Enabled());

    // A view opened again: its picture of the lift is new, and knows nothing yet.
    auto* again = new TestElevatorImage("L513b", 513, TLiftType::ltGroupLift);
    m_pictures.append(again);
    m_view.pictures.append(again);
    // Registered now, the new picture starts veiled, although its lift is alive already.
    m_link->StartMonitoring(&m_view);
    QVERIFY(!again->Enabled());
    // A floor alone keeps the new picture veiled. SYSSTAT then completes its values, and since the
    // lift is alive it is enabled with no new ALIVE.
    process({"513 MON FLOOR 2"});
    QVERIFY(!again->Enabled());
    process({"513 MON SYSSTAT 0"});
    QVERIFY(again->Enabled());
}

void tst_MonitorParser::pictureVeiledUntilToldFloorAndState_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QStringList>("lines");
    // The line after which the picture drops its veil; -1: it stays veiled.
    QTest::addColumn<int>("liftedAfter");

    // What a freshly opened view is sent: ALIVE at once, the values with the
    // lift's next report.
    const QStringList subscribed{"512 MON ALIVE",   "512 MON CALLI 0 A ALLOFF", "512 MON DOORA CLOSED",
                                 "512 MON SHK 31",  "512 MON DIRPHYS NONE",     "512 MON FLOOR 1",
                                 "512 MON SPEED 0", "512 MON SYSSTAT 145408",   "512 MON POSMM 0"};
    // Index 7 is SYSSTAT, the first line after which both the floor (index 5) and a state have
    // come.
    QTest::newRow("group lift") << "L512" << subscribed << 7;
    // The group controller's picture is the large picture of the group's first
    // lift: it is told that lift's floor and state.
    QTest::newRow("group controller") << "G528" << subscribed << 7;
    // The group line's ALIVE counts too: with 512's FLOOR and SYSSTAT, the veil lifts at index 3.
    QTest::newRow("group controller, group line alive")
        << "G528" << QStringList{"528 MON ALIVE", "528 MON GROUPMODE 0", "512 MON FLOOR 2", "512 MON SYSSTAT 0"} << 3;
    // No FLOOR and no SYSSTAT ever come, so the veil stays.
    QTest::newRow("group controller, alive without values")
        << "G528" << QStringList{"512 MON ALIVE", "528 MON GROUPMODE 0", "512 MON CALLA 2 A UP ON"} << -1;
    // The floor shown comes from FLOOR alone: the cabin's position does not name it.
    QTest::newRow("cabin position before the floor")
        << "L512" << QStringList{"512 MON ALIVE", "512 MON POSMM 2000", "512 MON SYSSTAT 0", "512 MON FLOOR 1"} << 3;
}

// A newly opened view's picture shows no floor and no state it was not told.
void tst_MonitorParser::pictureVeiledUntilToldFloorAndState()
{
    QFETCH(QString, picture);
    QFETCH(QStringList, lines);
    QFETCH(int, liftedAfter);
    AbstractMonitorImage* image = nullptr;
    for (AbstractMonitorImage* candidate : std::as_const(m_view.pictures)) {
        if (candidate->imageObject()->objectName() == picture)
            image = candidate;
    }
    QVERIFY(image);
    // The picture starts veiled, before any line.
    QVERIFY(!image->Enabled());
    const QString statusCall = picture + QStringLiteral(".SetStatus(");
    for (int i = 0; i < lines.size(); ++i) {
        // The log is cleared for each line, so the check sees only that line's calls.
        pictureLog().clear();
        process({lines[i]});
        // From index liftedAfter on the picture must be enabled, and before it not; -1 never
        // lifts.
        const bool lifted = liftedAfter >= 0 && i >= liftedAfter;
        QVERIFY2(image->Enabled() == lifted, qPrintable(lines[i]));
        // Nor does its status strip name a state it was not told while the veil stands.
        QStringList named = pictureLog().filter(statusCall);
        // A call ending in ",)" sets an empty text, names no state, and is not counted.
        named.removeIf([](const QString& call) { return call.endsWith(QLatin1String(",)")); });
        // While veiled, only a SYSSTAT line may set a status.
        if (!lifted && !lines[i].contains(QLatin1String("SYSSTAT")))
            QVERIFY2(named.isEmpty(), qPrintable(lines[i] + u' ' + named.join(u' ')));
    }
}

// A window holds the lift while its view is built anew: the server keeps that
// subscription, and its start line only has all values sent again, with no ALIVE.
void tst_MonitorParser::pictureOfAHeldLiftLiftsItsVeilWithItsValues()
{
    auto* old = dynamic_cast<TestElevatorImage*>(m_view.pictures[5]);
    QVERIFY(old && old->LiftID() == 513);
    process({"513 MON ALIVE", "513 MON FLOOR 1", "513 MON SYSSTAT 0"});
    QVERIFY(old->Enabled());
    // The lift stays subscribed while its old picture is stopped and taken out of the view.
    m_link->SubscribeLift(513);
    m_link->StopImage(old);
    m_view.pictures.removeOne(old);

    auto* again = new TestElevatorImage("L513b", 513, TLiftType::ltGroupLift);
    m_pictures.append(again);
    m_view.pictures.append(again);
    m_link->StartMonitoring(&m_view);
    QVERIFY(!again->Enabled());
    // Position and state without a floor keep the veil.
    process({"513 MON POSMM 2000", "513 MON SYSSTAT 0"});
    QVERIFY(!again->Enabled());
    // The FLOOR lifts the veil with no ALIVE for the new picture.
    process({"513 MON FLOOR 2"});
    QVERIFY(again->Enabled());
    // Building the view anew sent START for 513 and never STOP.
    QTRY_VERIFY(m_server->lines.contains("513 MON START"));
    QVERIFY(!m_server->lines.contains("513 MON STOP"));
}

void tst_MonitorParser::lostLinkForgetsWhatWasTold()
{
    auto* lift = dynamic_cast<TestElevatorImage*>(m_view.pictures[5]);
    QVERIFY(lift && lift->LiftID() == 513);
    process({"513 MON FLOOR 1", "513 MON SYSSTAT 0", "513 MON ALIVE"});
    QVERIFY(lift->Enabled());
    // Dropping the client ends the link, and the picture is veiled again.
    m_server->dropClient();
    QTRY_VERIFY(!m_link->State().testFlag(TMonitorState::msReady));
    QVERIFY(!lift->Enabled());

    // The new link's ALIVE comes before its values: what the lost link said may be old.
    m_link->Connect();
    QTRY_VERIFY(m_link->State().testFlag(TMonitorState::msReady));
    // The new link's ALIVE is not enough. All values must come again, and the floor comes last
    // here.
    process({"513 MON ALIVE"});
    QVERIFY(!lift->Enabled());
    process({"513 MON POSMM 2000", "513 MON SYSSTAT 0"});
    QVERIFY(!lift->Enabled());
    process({"513 MON FLOOR 1"});
    QVERIFY(lift->Enabled());
}

namespace {

// The pixels of a strip drawn in its text's colour.
int textPixels(const TTextLayer* strip)
{
    // The strip's text colour as an RGBA value.
    const QRgb text = toQColor(strip->Font().Color).rgba();
    // Converted to ARGB32, so pixel() returns the same form as the colour whatever format the
    // bitmap has.
    const QImage image = strip->bitmap().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == text ? 1 : 0;
    }
    return count;
}

} // namespace

// A picture made from a view file shows the floor and the state it was saved
// with. Registered, it draws neither until its lift tells them.
void tst_MonitorParser::veiledPictureDrawsNoFloorNorStateUntilTold()
{
    // The cabin artwork is owned here and lives until the end of the test.
    std::unique_ptr<TCabinBitmapList> artwork(CabinArtwork::twoDoors(nullptr));
    auto* lift = new TElevatorImage();
    lift->setObjectName(QStringLiteral("L513view"));
    m_pictures.append(lift);
    lift->SetLiftID(513);
    lift->SetLiftType(TLiftType::ltGroupLift);
    lift->SetStyle(TElevatorStyle::stGroupFirst);
    lift->SetSpaceLeft(30);
    lift->SetSpaceRight(30);
    // Four floors, with positions and names on both sides.
    lift->SetRealPosFloor({"0", "3000", "6000", "9000"});
    lift->SetFloorText(0, {"U1", "E", "1", "2"});
    lift->SetFloorText(1, {"U1", "E", "1", "2"});
    lift->SetEGFloorIndex(1);
    lift->SetControlName(QStringLiteral("Tower B"));
    lift->SetCabinBitmaps(artwork.get());
    // What the view was saved with while live: floor "U1", "Normal" on its strip.
    lift->SetFloor(0);
    // The first lift mode row; its colours and short text are what the status strip shows.
    const TStatusTxt& normal = LiftModeTxt[0];
    lift->SetStatus(normal.BkColor, normal.TextColor, normal.ShortText);
    QCOMPARE(lift->TxtLayerEAZ()->ShownText(), QStringLiteral("U1"));
    QVERIFY(textPixels(lift->TxtLayerEAZ()) > 0);
    QVERIFY(textPixels(lift->TxtLayerStatus()) > 0);

    m_view.pictures.append(lift);
    // Registering veils the picture, although it still holds a floor and a state.
    m_link->StartMonitoring(&m_view);
    lift->show();
    QVERIFY(QTest::qWaitForWindowExposed(lift));
    // A floor is drawn when the floor strip shows text and the cabin layer is visible. A state is
    // drawn when the status strip and the SHK strip both show text.
    const auto drawsFloor = [lift] { return textPixels(lift->TxtLayerEAZ()) > 0 && lift->CabinLayer()->isVisible(); };
    const auto drawsState = [lift] {
        return textPixels(lift->TxtLayerStatus()) > 0 && textPixels(lift->TxtLayerSHK()) > 0;
    };
    QVERIFY(!lift->Enabled());
    QVERIFY(lift->VeilLayer()->isVisible());
    QVERIFY(!drawsFloor());
    QVERIFY(!drawsState());
    // Kept for when it is told: a view saved now keeps it.
    QCOMPARE(lift->EAZText(), QStringLiteral("U1"));
    QVERIFY(!Screenshots::save(lift, QStringLiteral("veiled-untold")).isEmpty());

    // Alive, the cabin's place and the safety circuit: still no floor named.
    process({"513 MON ALIVE", "513 MON POSMM 3000", "513 MON SHK 31"});
    // ALIVE, a position and the safety circuit draw nothing and keep the veil.
    QVERIFY(!lift->Enabled());
    QVERIFY(!drawsFloor());
    QVERIFY(!drawsState());

    process({"513 MON FLOOR 2"});
    // FLOOR 2 names "1" from side A. The floor now shows while the state stays hidden and the veil
    // stands.
    QCOMPARE(lift->TxtLayerEAZ()->ShownText(), QStringLiteral("1"));
    QVERIFY(drawsFloor());
    QVERIFY(!drawsState());
    QVERIFY(!lift->Enabled());
    QVERIFY(!Screenshots::save(lift, QStringLiteral("veiled-floor-told")).isEmpty());

    process({"513 MON SYSSTAT 0"});
    // With the state told, the veil lifts and both draw, the status showing the Normal row's short
    // text.
    QVERIFY(lift->Enabled());
    QVERIFY(drawsFloor());
    QVERIFY(drawsState());
    QCOMPARE(lift->TxtLayerStatus()->ShownText(), normal.ShortText);
    QVERIFY(!Screenshots::save(lift, QStringLiteral("told")).isEmpty());

    // What was told stays through a lost link: the veil covers a floor the
    // lift did report.
    m_server->dropClient();
    QTRY_VERIFY(!m_link->State().testFlag(TMonitorState::msReady));
    // The veil returns, but the floor and state the lift reported stay drawn under it.
    QVERIFY(!lift->Enabled());
    QVERIFY(drawsFloor());
    QVERIFY(drawsState());
}

// A second picture of a lift dropped into the view between the ALIVE its first
// picture was told and the lift's values: the server tells the living
// subscription's lift alive no more, so the values alone lift its veil.
void tst_MonitorParser::pictureDroppedInBeforeTheValuesLiftsItsVeilWithThem()
{
    auto* first = dynamic_cast<TestElevatorImage*>(m_view.pictures[5]);
    QVERIFY(first && first->LiftID() == 513);
    // ALIVE alone does not enable the first picture.
    process({"513 MON ALIVE"});
    QVERIFY(!first->Enabled());

    auto* dropped = new TestElevatorImage("L513b", 513, TLiftType::ltGroupLift);
    m_pictures.append(dropped);
    m_view.pictures.append(dropped);
    m_link->StartMonitoring(&m_view);
    QVERIFY(!dropped->Enabled());
    // The floor alone lifts neither veil.
    process({"513 MON FLOOR 2"});
    QVERIFY(!first->Enabled());
    QVERIFY(!dropped->Enabled());
    // SYSSTAT completes the values. Both pictures are enabled, the new one with no ALIVE of its
    // own.
    process({"513 MON SYSSTAT 0"});
    QVERIFY(first->Enabled());
    QVERIFY(dropped->Enabled());

    // A twin told NOTALIVE is no live one: the next copy waits for ALIVE.
    process({"513 MON NOTALIVE"});
    auto* later = new TestElevatorImage("L513c", 513, TLiftType::ltGroupLift);
    m_pictures.append(later);
    m_view.pictures.append(later);
    m_link->StartMonitoring(&m_view);
    process({"513 MON FLOOR 2", "513 MON SYSSTAT 0"});
    // After NOTALIVE, values without ALIVE leave the new copy veiled, and ALIVE lifts it.
    QVERIFY(!later->Enabled());
    process({"513 MON ALIVE"});
    QVERIFY(later->Enabled());
}

QTEST_MAIN(tst_MonitorParser)
#include "tst_MonitorParser.moc"
