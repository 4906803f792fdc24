// Every command of the link against a plain loopback server: the exact line (or
// lines) each method sends, the group addressing and floor offsets of calls, and
// which commands pass before a modem project's modem is connected.
#include <functional>
#include <memory>

#include <QTemporaryDir>
#include <QtTest>

#include "FakePictures.h"
#include "client/core/connection/TMonitorModul.h"
#include "tests/support/LineServer.h"

using namespace client;

namespace {

// The pictures the command rows act on.
struct Pictures
{
    // Group lift B of KOB 2 (515 = $203), floor 0 of the lift is floor 2 of the group.
    FakePicture groupLift{AbstractMonitorImage::Kind::ElevatorImage, 515, TLiftType::ltGroupLift, 2};
    // The group controller of KOB 2 (528 = $210).
    FakePicture groupController{AbstractMonitorImage::Kind::ElevatorImage, 528, TLiftType::ltGroupController};
    // Single lift D of KOB 3 (771 = $303).
    FakePicture singleLift{AbstractMonitorImage::Kind::ElevatorImage, 771, TLiftType::ltSingleLift};
    // The keypad of lift 515, used by the keypad start and stop commands.
    FakeKeypad keypad{515};
    // An overview box of lift 771, the same lift singleLift shows as a large picture.
    FakePicture miniLift{AbstractMonitorImage::Kind::MiniElevatorImage, 771};
};

using Command = std::function<bool(TMonitorModul&, Pictures&)>;

// One step of a subscription sequence and the lines it sends.
struct Step
{
    // Runs one command on the test's link and pictures.
    std::function<void(TMonitorModul&, Pictures&)> act;
    // The lines the server must receive after act, in order; empty when the step sends nothing.
    QByteArrayList lines;
};
using Steps = QList<Step>;

} // namespace

// Lets commands and step lists be data-table columns.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Steps)

class tst_MonitorCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void commandLine_data();
    void commandLine();
    // Reuses the command rows; their direct column tells which commands may pass on a modem link
    // before its modem connects.
    void onlyDirectCommandsBeforeModemConnect_data() { commandLine_data(); }
    void onlyDirectCommandsBeforeModemConnect();
    void nothingWithoutConnection();
    void startMonitoringAndStopAll();
    void stopImageOfUnregisteredPicture();
    void requestCampusXmlKeepsTargetOnlyWhenSent();
    void subscriptionById_data();
    void subscriptionById();
    void heldLiftStartsOnTheNextConnection();

private:
    // Waits until everything sent so far arrived, then returns it.
    QByteArrayList sentLines(TMonitorModul& link, LineServer& server);
    QByteArrayList sentLines(TMonitorModul& link) { return sentLines(link, m_server); }
    std::unique_ptr<TMonitorModul> connectLink(const QString& port, LineServer& server);
    std::unique_ptr<TMonitorModul> connectLink(const QString& port) { return connectLink(port, m_server); }

    // Temporary directory named in COMMON_APPDATA for the whole run.
    QTemporaryDir m_appData;
    // Temporary directory whose path serves only as the campus.xml target.
    QTemporaryDir m_files;
    // Server for tests that create their own link and drop it when they end.
    LineServer m_server;
    // One link per kind serves every row (a modem link pauses a second when created).
    LineServer m_rowServer;
    LineServer m_modemServer;
    // Created by the first commandLine row and reused by every later row; it is not reset between
    // rows.
    std::unique_ptr<TMonitorModul> m_rowLink;
    std::unique_ptr<TMonitorModul> m_modemLink;
    // Made new for each test, so whatever the pictures record starts empty.
    std::unique_ptr<Pictures> m_pictures;
};

// Points COMMON_APPDATA at a temporary directory before any link exists, and fails the whole run
// if a server cannot listen.
void tst_MonitorCommands::initTestCase()
{
    QVERIFY(m_appData.isValid());
    qputenv("COMMON_APPDATA", m_appData.path().toLocal8Bit());
    QVERIFY(m_server.listen());
    QVERIFY(m_rowServer.listen());
    QVERIFY(m_modemServer.listen());
}

void tst_MonitorCommands::cleanupTestCase()
{
    // The shared links are closed once all rows have run, not in cleanup after each row.
    m_rowLink.reset();
    m_modemLink.reset();
}

void tst_MonitorCommands::init()
{
    // Fresh pictures and empty line logs for each test, so no test sees lines left by the one
    // before.
    m_pictures = std::make_unique<Pictures>();
    m_server.lines.clear();
    m_rowServer.lines.clear();
    m_modemServer.lines.clear();
}

void tst_MonitorCommands::cleanup()
{
    m_pictures.reset();
}

std::unique_ptr<TMonitorModul> tst_MonitorCommands::connectLink(const QString& port, LineServer& server)
{
    // The port is passed as text; tests append "/M" to get a modem project link.
    auto link = std::make_unique<TMonitorModul>("127.0.0.1", port, 0, 3000, TMonitorStateEvent(), 0);
    // Waits for both the link's connected flag and the server's accepted client, up to qWaitFor's
    // default timeout of five seconds.
    const bool connected =
        QTest::qWaitFor([&] { return link->State().testFlag(TMonitorState::msConnected) && server.hasClient(); });
    // A link that never connects comes back as null, which each caller's QVERIFY turns into a
    // failure.
    return connected ? std::move(link) : nullptr;
}

QByteArrayList tst_MonitorCommands::sentLines(TMonitorModul& link, LineServer& server)
{
    // A direct write, so the marker also passes before a modem connect.
    link.GetModemLog();
    // Lines of one connection arrive in order, so once the marker is last every earlier command
    // has arrived; on timeout a placeholder line makes the comparison fail with a readable value.
    if (!QTest::qWaitFor([&] { return !server.lines.isEmpty() && server.lines.last() == "CAMPUS GETMODEMLOG"; }))
        return {"<marker not received>"};
    // The marker is dropped and the server log cleared, so the next call returns only lines sent
    // after this one.
    QByteArrayList lines = server.lines;
    lines.removeLast();
    server.lines.clear();
    return lines;
}

void tst_MonitorCommands::commandLine_data()
{
    // Each row gives a command run on the shared link, the lines it must send, its return value,
    // and whether it is direct, passing on a modem link before the modem connects.
    QTest::addColumn<Command>("command");
    QTest::addColumn<QByteArrayList>("expected");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("direct");

    // Rows default to a successful, non-direct command.
    const auto row = [](const char* name, Command command, QByteArrayList expected, bool result = true,
                        bool direct = false) { QTest::newRow(name) << command << expected << result << direct; };
    using M = TMonitorModul;
    using P = Pictures;

    // Subscriptions
    row("refresh lift", [](M& m, P&) { return m.Refresh(513); }, {"513 MON REFRESH"});
    // 528 is the group controller of KOB 2 ($210), so it gets the group refresh, while lift 513
    // gets the plain one.
    row("refresh group", [](M& m, P&) { return m.Refresh(528); }, {"528 MON GROUP REFRESH"});
    row("campus brief", [](M& m, P&) { return m.StartRecvBrief(); }, {"CAMPUS START_RECV_BRIEF"});
    // The bool chooses between invalidating and getting the campus XML; both take the target path.
    row("campus xml invalidate", [](M& m, P&) { return m.RequestCampusXml("/tmp/x/campus.xml", true); },
        {"CAMPUS INVALIDATEXML"});
    row("campus xml get", [](M& m, P&) { return m.RequestCampusXml("/tmp/x/campus.xml", false); }, {"CAMPUS GETXML"});
    row("keypad start", [](M& m, P& p) { return m.StartKeypad(&p.keypad); }, {"515 MON KEYPAD START"});
    row("keypad stop", [](M& m, P& p) { return m.StopKeypad(&p.keypad); }, {"515 MON KEYPAD STOP"});

    // Calls: car calls go to the lift with the group offset taken off, landing
    // calls to the group controller of the KOB unless the lift is single.
    row("car call group lift", [](M& m, P& p) { return m.PlaceCall(&p.groupLift, 5, 0, 0); }, {"515 CALLI 3 A"});
    // Door 1 is B and kind 1 is UP, and floor 5 stays as it is for the group; the car call above
    // takes the lift's offset of 2 off floor 5 and sends 3.
    row("landing up group lift door B", [](M& m, P& p) { return m.PlaceCall(&p.groupLift, 5, 1, 1); },
        {"528 CALLA 5 B UP"});
    // Kind 2 is DOWN; a group controller's landing call goes to itself.
    row("landing down group controller", [](M& m, P& p) { return m.PlaceCall(&p.groupController, 2, 0, 2); },
        {"528 CALLA 2 A DOWN"});
    // A car call on the group controller goes to lift 512 ($200) of its KOB, with the floor
    // unchanged.
    row("car call group controller", [](M& m, P& p) { return m.PlaceCall(&p.groupController, 2, 0, 0); },
        {"512 CALLI 2 A"});
    // Kind 3 is STOP; a single lift takes its own landing calls, so the call goes to 771.
    row("landing stop single lift", [](M& m, P& p) { return m.PlaceCall(&p.singleLift, 4, 0, 3); },
        {"771 CALLA 4 A STOP"});
    row("car call single lift door B", [](M& m, P& p) { return m.PlaceCall(&p.singleLift, 4, 1, 0); },
        {"771 CALLI 4 B"});
    // Door 2 has no letter, and the line keeps the space before the empty door.
    row("car call unknown door", [](M& m, P& p) { return m.PlaceCall(&p.singleLift, 4, 2, 0); }, {"771 CALLI 4 "});
    // Kind 4 is no call kind: the method returns false and sends nothing.
    row(
        "call of unknown kind", [](M& m, P& p) { return m.PlaceCall(&p.singleLift, 4, 0, 4); }, {}, false);
    // The first bool picks lock over unlock, the second LOCKI for car calls over LOCKA; the door
    // comes before the floor among the arguments.
    row("lock car call group lift", [](M& m, P& p) { return m.LockCall(&p.groupLift, true, true, 0, 5); },
        {"515 LOCKI 5 A"});
    // Here door 2 is sent as B, like door 1 in the single lift row below.
    row("unlock car call other door", [](M& m, P& p) { return m.LockCall(&p.groupLift, false, true, 2, 5); },
        {"515 UNLOCKI 5 B"});
    // Landing locks of a group lift go to the group controller 528, as landing calls do.
    row("lock landing group lift", [](M& m, P& p) { return m.LockCall(&p.groupLift, true, false, 0, 5); },
        {"528 LOCKA 5 A"});
    row("unlock landing single lift", [](M& m, P& p) { return m.LockCall(&p.singleLift, false, false, 1, 3); },
        {"771 UNLOCKA 3 B"});
    // A destination call from lift 515 is addressed to its group controller 528; the remaining
    // arguments follow in order, with doors 0 and 1 as A and B.
    row("destination call", [](M& m, P&) { return m.PlaceDestCall(515, 0, 0, 5, 1, 15, 0); },
        {"528 CALLDEST 0 A 5 B 15 0"});

    // Lift commands
    row("keypad up enter", [](M& m, P&) { return m.KeypadPress(515, TKeyPadKey::kpUp | TKeyPadKey::kpEnter); },
        {"515 KEYPADPRESS UE"});
    // The six low bits give all six letters in the order S L R U D E; the row above shows Up with
    // Enter as UE.
    row("keypad all keys", [](M& m, P&) { return m.KeypadPress(515, TKeyPadKeys(0x3F)); }, {"515 KEYPADPRESS SLRUDE"});
    // With no key the command is still sent, with nothing after the space.
    row("keypad no key", [](M& m, P&) { return m.KeypadPress(515, {}); }, {"515 KEYPADPRESS "});
    // The debug key is sent as two upper-case hex digits.
    row("debug key", [](M& m, P&) { return m.DebugPress(515, 0x0A); }, {"515 DEBUGPRESS 0A"});
    // The first bool gives ON or OFF, the second appends HARD.
    row("remote off", [](M& m, P&) { return m.RemoteOff(515, true, false); }, {"515 REMOTEOFF ON"});
    row("remote on hard", [](M& m, P&) { return m.RemoteOff(515, false, true); }, {"515 REMOTEOFF OFF HARD"});
    row("clear stats", [](M& m, P&) { return m.ClearStats(515); }, {"515 CLEARSTATS"});
    row("landing calls off", [](M& m, P&) { return m.SetLandingCalls(515, false); }, {"515 LANDINGCALLS OFF"});
    // The parameter text follows ON or OFF unchanged; SetVipMode sends the state alone.
    row("vip mode param on", [](M& m, P&) { return m.SetVipModeParam(515, true, "4"); }, {"515 VIPMODE ON 4"});
    row("vip mode param off", [](M& m, P&) { return m.SetVipModeParam(515, false, "1"); }, {"515 VIPMODE OFF 1"});
    row("vip mode", [](M& m, P&) { return m.SetVipMode(515, true); }, {"515 VIPMODE ON"});
    row("door lock", [](M& m, P&) { return m.SetDoorLock(515, true); }, {"515 DOORLOCK ON"});
    row("go parking", [](M& m, P&) { return m.GoParking(515, 3); }, {"515 GOPARKING 3"});
    row("park floor", [](M& m, P&) { return m.SetParkFloor(528, 2, false); }, {"528 SETPARKFLOOR 2 OFF"});
    row("group mode", [](M& m, P&) { return m.SetGroupMode(528, 1); }, {"528 GROUPMODE 1"});
    // On lift 515, not a group controller, SetGroupMode returns false and sends nothing.
    row(
        "group mode of a lift", [](M& m, P&) { return m.SetGroupMode(515, 1); }, {}, false);
    // -1 addresses the campus instead of a lift.
    row("fetch errors campus", [](M& m, P&) { return m.FetchErrors(-1); }, {"CAMPUS FETCHERRORS"});
    row("fetch errors lift", [](M& m, P&) { return m.FetchErrors(515); }, {"515 FETCHERRORS"});
    // This command puts its keyword first and the lift id after it, unlike the other lift
    // commands.
    row("special mode", [](M& m, P&) { return m.SendCus(515, 8, 1, 0); }, {"ZARN_CUS 515 8 1 0"});
    // The bool picks RESTART over START; the number follows unchanged.
    row("recording start", [](M& m, P&) { return m.RecStart(515, 65535, false); }, {"515 REC START 65535"});
    row("recording restart", [](M& m, P&) { return m.RecStart(515, 7, true); }, {"515 REC RESTART 7"});
    row("recording stop", [](M& m, P&) { return m.RecStop(515); }, {"515 REC STOP"});
    row("recording status", [](M& m, P&) { return m.RecStatus(515); }, {"515 REC STATUS"});
    // Empty subtypes are left out; in the third row only the second one is sent.
    row("file get", [](M& m, P&) { return m.FileGet(515, "4096", "", ""); }, {"515 FILEGET 4096"});
    row("file get with subtypes", [](M& m, P&) { return m.FileGet(515, "4096", "1", "2"); }, {"515 FILEGET 4096 1 2"});
    row("file get second subtype only", [](M& m, P&) { return m.FileGet(515, "VKTCFG", "", "3"); },
        {"515 FILEGET VKTCFG 3"});
    // The bytes are sent as upper-case hex without separators, so 00 AB 10 becomes 00AB10.
    row("file put of bytes read before",
        [](M& m, P&) { return m.FilePutData(515, "4099", "1", "0", QByteArray("\x00\xAB\x10", 3)); },
        {"515 FILEPUT 4099 1 0 00AB10"});
    // 40001 is $9C41; six lines each carry three consecutive 16-bit numbers as high and low byte,
    // covering 40001 to 40018, all addressed to escalator 768.
    row("escalator errors", [](M& m, P&) { return m.ReadEscalatorErrors(768, 40001); },
        {"DOACTION 24 $9C,$41,$9C,$42,$9C,$43 768", "DOACTION 24 $9C,$44,$9C,$45,$9C,$46 768",
         "DOACTION 24 $9C,$47,$9C,$48,$9C,$49 768", "DOACTION 24 $9C,$4A,$9C,$4B,$9C,$4C 768",
         "DOACTION 24 $9C,$4D,$9C,$4E,$9C,$4F 768", "DOACTION 24 $9C,$50,$9C,$51,$9C,$52 768"});
    // The numbers count on in 16 bits: after $FFFE and $FFFF comes $0000, and the run continues
    // from there.
    row("escalator errors wrap", [](M& m, P&) { return m.ReadEscalatorErrors(768, 0xFFFE); },
        {"DOACTION 24 $FF,$FE,$FF,$FF,$00,$00 768", "DOACTION 24 $00,$01,$00,$02,$00,$03 768",
         "DOACTION 24 $00,$04,$00,$05,$00,$06 768", "DOACTION 24 $00,$07,$00,$08,$00,$09 768",
         "DOACTION 24 $00,$0A,$00,$0B,$00,$0C 768", "DOACTION 24 $00,$0D,$00,$0E,$00,$0F 768"});
    // Operating data takes one line whose byte list starts with an empty entry before $9C,$55.
    row("escalator operating data", [](M& m, P&) { return m.ReadEscalatorOpData(768); }, {"DOACTION 24 ,$9C,$55 768"});
    // The action text is sent unchanged after DOACTION.
    row("action", [](M& m, P&) { return m.DoAction("12 3,4 515"); }, {"DOACTION 12 3,4 515"});
    // Empty third and fourth arguments are left out; with only the fourth set, it follows the
    // value directly.
    row("set var", [](M& m, P&) { return m.SetVar("5", "1", "", ""); }, {"CAMPUS SETVAR 5 1"});
    row("set var with lift", [](M& m, P&) { return m.SetVar("5", "1", "", "515"); }, {"CAMPUS SETVAR 5 1 515"});
    row("set var with both", [](M& m, P&) { return m.SetVar("5", "1", "p", "515"); }, {"CAMPUS SETVAR 5 1 p 515"});

    // Server and campus commands
    row("start log", [](M& m, P&) { return m.StartLog(); }, {"START_LOG"});
    row("stop log", [](M& m, P&) { return m.StopLog(); }, {"STOP_LOG"});
    row("stat log", [](M& m, P&) { return m.StatLog(); }, {"STAT_LOG"});
    row("stat reset", [](M& m, P&) { return m.StatReset(); }, {"STAT_RESET"});
    row("reset server", [](M& m, P&) { return m.ResetServer(); }, {"RESETSERVER"});
    row("set time", [](M& m, P&) { return m.SetTime(); }, {"SETTIME"});
    row("campus scan stop", [](M& m, P&) { return m.StopCampusScan(); }, {"CAMPUSSCAN STOP"});
    // The path is sent as it is, spaces included, without quotes.
    row("demo load", [](M& m, P&) { return m.DemoLoadXml("/data/My Project/campus.xml"); },
        {"DEMO LOADXML /data/My Project/campus.xml"});
    row("demo start", [](M& m, P&) { return m.DemoStart(); }, {"DEMO START"});
    row("demo stop", [](M& m, P&) { return m.DemoStop(); }, {"DEMO STOP"});
    row("modem hangup", [](M& m, P&) { return m.ModemHangup(); }, {"MODEM HANGUP"});
    // Direct rows: these modem commands also pass on a modem link whose modem is not yet
    // connected.
    row(
        "modem dial", [](M& m, P&) { return m.ModemDial("0,0049 89 123456789m"); }, {"MODEM DIAL 0,0049 89 123456789m"},
        true, true);
    row(
        "modem dial cancel", [](M& m, P&) { return m.ModemDialCancel(); }, {"MODEM DIALCANCEL"}, true, true);
    // DeleteModemLog returns nothing, so the row reports success itself.
    row(
        "modem log delete",
        [](M& m, P&) {
            m.DeleteModemLog();
            return true;
        },
        {"CAMPUS DELETEMODEMLOG"}, true, true);

    // A line break inside an argument would smuggle in a command of its own.
    row(
        "action with line break", [](M& m, P&) { return m.DoAction("1 x\r\nRESETSERVER"); }, {}, false);
    // The dial row stays direct, so on the modem link too it expects false and no line; a bare
    // line feed is refused like CR LF.
    row(
        "dial with line break", [](M& m, P&) { return m.ModemDial("123\nMODEM HANGUP"); }, {}, false, true);
    row(
        "file name with line feed", [](M& m, P&) { return m.DemoLoadXml("/tmp/a\nDEMO STOP"); }, {}, false);
}

// All rows share one link, connected by the first row that runs.
void tst_MonitorCommands::commandLine()
{
    QFETCH(Command, command);
    QFETCH(QByteArrayList, expected);
    QFETCH(bool, result);

    if (!m_rowLink)
        m_rowLink = connectLink(m_rowServer.portText(), m_rowServer);
    QVERIFY(m_rowLink);
    // Commands are checked on a ready link; the modem link below is only connected.
    QVERIFY(m_rowLink->State().testFlag(TMonitorState::msReady));
    QCOMPARE(command(*m_rowLink, *m_pictures), result);
    // Only this command's lines are compared, since sentLines clears the log each time.
    QCOMPARE(sentLines(*m_rowLink, m_rowServer), expected);
}

void tst_MonitorCommands::onlyDirectCommandsBeforeModemConnect()
{
    QFETCH(Command, command);
    QFETCH(QByteArrayList, expected);
    QFETCH(bool, result);
    QFETCH(bool, direct);

    // The "/M" suffix makes a modem project link, which stays connected but not ready until its
    // modem connects.
    if (!m_modemLink)
        m_modemLink = connectLink(m_modemServer.portText() + "/M", m_modemServer);
    QVERIFY(m_modemLink);
    QCOMPARE(m_modemLink->State(), TMonitorStates(TMonitorState::msConnected));
    // Non-direct commands must refuse with false; direct ones keep their row's result, so the
    // line-break dial still fails.
    QCOMPARE(command(*m_modemLink, *m_pictures), direct && result);
    QCOMPARE(sentLines(*m_modemLink, m_modemServer), direct ? expected : QByteArrayList());
}

void tst_MonitorCommands::nothingWithoutConnection()
{
    // Listening and closing again leaves a port on which nothing accepts, so the link never
    // connects.
    LineServer closed;
    QVERIFY(closed.listen());
    const QString port = closed.portText();
    closed.close();
    TMonitorModul link("127.0.0.1", port, 0, 3000, TMonitorStateEvent(), 0);
    // Both a subscription and a call return false without a connection.
    QVERIFY(!link.StartRecvBrief());
    QVERIFY(!link.PlaceCall(&m_pictures->groupLift, 5, 0, 0));
    // Direct commands fail too: there is no socket to write to.
    QVERIFY(!link.ModemDial("123"));
    QVERIFY(!link.ModemDialCancel());
}

void tst_MonitorCommands::startMonitoringAndStopAll()
{
    auto link = connectLink(m_server.portText());
    QVERIFY(link);
    // Pictures of a nested container are started too, after those of the outer view.
    FakePicture escalator(AbstractMonitorImage::Kind::EscalatorImage, 768);
    FakePicture miniEscalator(AbstractMonitorImage::Kind::MiniEscalatorImage, 1024);
    FakePicture miniLift(AbstractMonitorImage::Kind::MiniElevatorImage, 771);
    FakeContainer nested;
    nested.pictures = {&escalator, &miniEscalator, &miniLift};
    FakeContainer view;
    view.pictures = {&m_pictures->groupController, &m_pictures->singleLift};
    view.nested = {&nested};

    link->StartMonitoring(&view);
    // The group controller starts lift 512 of its KOB and group 528; the overview box of 771 adds
    // no line because the large picture started 771, while the escalator and the mini escalator
    // each send an escalator start.
    QCOMPARE(sentLines(*link), QByteArrayList({"512 MON START", "528 MON GROUP START", "771 MON START",
                                               "768 MON ESCALATOR START", "1024 MON ESCALATOR START"}));
    // Pictures start grey; the overview box comes alive at once, the others with
    // their first ALIVE line.
    QCOMPARE(m_pictures->singleLift.enabledCalls, QList<bool>({false}));
    QCOMPARE(miniLift.enabledCalls, QList<bool>({false, true}));

    QVERIFY(link->StartKeypad(&m_pictures->keypad));
    QCOMPARE(sentLines(*link), QByteArrayList({"515 MON KEYPAD START"}));

    // The overview box of 771 stops nothing the large picture of 771 still shows.
    link->StopAll();
    // Stops come in reverse order of the starts: the group controller's two stops as 528, 771
    // once, and the keypad last.
    QCOMPARE(sentLines(*link), QByteArrayList({"1024 MON ESCALATOR STOP", "768 MON ESCALATOR STOP", "771 MON STOP",
                                               "528 MON STOP", "528 MON GROUP STOP", "515 MON KEYPAD STOP"}));
    // StopAll empties both the picture and the keypad registries.
    QVERIFY(link->Images().isEmpty());
    QVERIFY(link->Keypads().isEmpty());
}

void tst_MonitorCommands::stopImageOfUnregisteredPicture()
{
    auto link = connectLink(m_server.portText());
    QVERIFY(link);
    FakeContainer view;
    view.pictures = {&m_pictures->groupController};
    link->StartMonitoring(&view);
    QCOMPARE(sentLines(*link).size(), 2);

    // A picture never passed to StartMonitoring is unknown to the link, so stopping it sends
    // nothing.
    link->StopImage(&m_pictures->singleLift);
    QCOMPARE(sentLines(*link), QByteArrayList());
    link->StopImage(&m_pictures->groupController);
    QCOMPARE(sentLines(*link), QByteArrayList({"528 MON STOP", "528 MON GROUP STOP"}));
    QVERIFY(link->Images().isEmpty());
}

void tst_MonitorCommands::requestCampusXmlKeepsTargetOnlyWhenSent()
{
    auto link = connectLink(m_server.portText() + "/M");
    QVERIFY(link);
    // Before the modem connects the request is refused and the target path stays empty.
    QVERIFY(!link->RequestCampusXml(m_files.filePath("campus.xml"), false));
    QVERIFY(link->CampusXmlFile().isEmpty());
    // Once the modem is connected the same request is sent and its target kept.
    link->SetModemConnected(true);
    QVERIFY(link->RequestCampusXml(m_files.filePath("campus.xml"), false));
    QCOMPARE(link->CampusXmlFile(), m_files.filePath("campus.xml"));
}

void tst_MonitorCommands::subscriptionById_data()
{
    // Each row is a sequence of steps; after each step exactly its lines must have reached the
    // server.
    QTest::addColumn<Steps>("steps");

    // Views of pictures, registered and subscribed as the main window does.
    const auto show = [](const QList<FakePicture Pictures::*>& members) {
        // Builds a view from the named members of the test's pictures and starts it; an empty list
        // starts an empty view.
        return [members](TMonitorModul& link, Pictures& pictures) {
            FakeContainer view;
            for (FakePicture Pictures::*member : members)
                view.pictures.append(&(pictures.*member));
            link.StartMonitoring(&view);
        };
    };
    // SubscribeLift and UnsubscribeLift hold and release a lift by id, without any picture.
    const auto subscribe = [](int lli) { return [lli](TMonitorModul& link, Pictures&) { link.SubscribeLift(lli); }; };
    const auto unsubscribe = [](int lli) {
        return [lli](TMonitorModul& link, Pictures&) { link.UnsubscribeLift(lli); };
    };
    const auto stopAll = [](TMonitorModul& link, Pictures&) { link.StopAll(); };

    // A held lift ignores StopAll and is stopped only by its release.
    QTest::newRow("a lift without a picture")
        << Steps{{subscribe(771), {"771 MON START"}}, {stopAll, {}}, {unsubscribe(771), {"771 MON STOP"}}};
    // For a group controller id the hold starts and stops the group, not the lift.
    QTest::newRow("a group controller") << Steps{{subscribe(528), {"528 MON GROUP START"}},
                                                 {unsubscribe(528), {"528 MON GROUP STOP"}}};
    // Holds are counted: only the first hold sends a start and only the last release a stop; a
    // release without a hold sends nothing.
    QTest::newRow("held twice, stopped with the last hold") << Steps{{subscribe(771), {"771 MON START"}},
                                                                     {subscribe(771), {}},
                                                                     {unsubscribe(771), {}},
                                                                     {unsubscribe(771), {"771 MON STOP"}},
                                                                     {unsubscribe(771), {}}};
    // Holding a lift a picture already shows sends no second start, and StopAll keeps it running
    // while it is held.
    QTest::newRow("a lift its picture shows") << Steps{{show({&Pictures::singleLift}), {"771 MON START"}},
                                                       {subscribe(771), {}},
                                                       {stopAll, {}},
                                                       {unsubscribe(771), {"771 MON STOP"}}};
    // Released while still shown, the lift runs on until StopAll removes the picture.
    QTest::newRow("the picture outlives the hold") << Steps{{show({&Pictures::singleLift}), {"771 MON START"}},
                                                            {subscribe(771), {}},
                                                            {unsubscribe(771), {}},
                                                            {stopAll, {"771 MON STOP"}}};
    // Stopping the controller picture stops only 528's lift line; the held group runs on until its
    // release.
    QTest::newRow("a group the view's controller shows") << Steps{
        {show({&Pictures::groupController}), {"512 MON START", "528 MON GROUP START"}},
        {subscribe(528), {}},
        {[](TMonitorModul& link, Pictures& pictures) { link.StopImage(&pictures.groupController); }, {"528 MON STOP"}},
        {unsubscribe(528), {"528 MON GROUP STOP"}}};
    // The view sends 512 MON START again although 512 is held; StopAll then leaves 512 running and
    // stops only the group.
    QTest::newRow("a lift of the group controller's KOB")
        << Steps{{subscribe(512), {"512 MON START"}},
                 {show({&Pictures::groupController}), {"512 MON START", "528 MON GROUP START"}},
                 {stopAll, {"528 MON GROUP STOP"}},
                 {unsubscribe(512), {"512 MON STOP"}}};
    // An overview box alone starts nothing, so here the hold sends the start.
    QTest::newRow("shown only as an overview box") << Steps{{show({&Pictures::miniLift}), {}},
                                                            {subscribe(771), {"771 MON START"}},
                                                            {stopAll, {}},
                                                            {unsubscribe(771), {"771 MON STOP"}}};
    // Starting a new, empty view leaves the held lift running.
    QTest::newRow("a view started again leaves the held lift")
        << Steps{{subscribe(771), {"771 MON START"}}, {show({}), {}}, {unsubscribe(771), {"771 MON STOP"}}};
    // Id -1 is no lift: neither holding nor releasing it sends anything.
    QTest::newRow("no lift") << Steps{{subscribe(-1), {}}, {unsubscribe(-1), {}}};
}

void tst_MonitorCommands::subscriptionById()
{
    QFETCH(Steps, steps);
    // Each row gets a fresh link, so holds from one row cannot reach the next.
    auto link = connectLink(m_server.portText());
    QVERIFY(link);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        steps[i].act(*link, *m_pictures);
        // QVERIFY2 names the failing step, counted from 1.
        QVERIFY2(sentLines(*link) == steps[i].lines, qPrintable(QStringLiteral("step %1").arg(i + 1)));
    }
    // Every row ends with all holds released.
    QVERIFY(link->SubscribedLifts().isEmpty());
}

void tst_MonitorCommands::heldLiftStartsOnTheNextConnection()
{
    // Held before the link is ready: the server learns of it with the view's start.
    auto link = std::make_unique<TMonitorModul>("127.0.0.1", m_server.portText(), 0, 3000, TMonitorStateEvent(), 1);
    // SubscribeLift returns false here, yet the hold is kept, as the start line below shows.
    QVERIFY(!link->SubscribeLift(771));
    QTRY_VERIFY(link->State().testFlag(TMonitorState::msReady) && m_server.hasClient());
    FakeContainer empty;
    // Starting even an empty view sends the start lines of held lifts.
    link->StartMonitoring(&empty);
    QCOMPARE(sentLines(*link), QByteArrayList({"771 MON START"}));

    // A new connection is a new client to the server: nothing is subscribed.
    m_server.dropClient();
    // Waits for the drop to be noticed first, so the next wait cannot pass on the old connection.
    QTRY_VERIFY(!link->State().testFlag(TMonitorState::msReady));
    // The reconnect gets up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(link->State().testFlag(TMonitorState::msReady) && m_server.hasClient(), 10000);
    link->StartMonitoring(&empty);
    // The hold survives the reconnect and is sent again with the next view start.
    QCOMPARE(sentLines(*link), QByteArrayList({"771 MON START"}));
    QCOMPARE(link->SubscribedLifts(), QList<int>{771});
}

QTEST_GUILESS_MAIN(tst_MonitorCommands)
#include "tst_MonitorCommands.moc"
