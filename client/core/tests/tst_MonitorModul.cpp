// The link against a plain loopback server: states, the line queue and its
// bound, reconnect, the modem flow, the receive cap, closing, the connect-error
// box, boxes shown after the line, pictures and their veil while the connection
// is lost, tooltips and the campus file reply.
#include <memory>

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include "FakeClientUi.h"
#include "FakePictures.h"
#include "LogCatcher.h"
#include "client/core/MonitorWindows.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/connection/TMonitorParser.h"
#include "shared/EConvertError.h"
#include "shared/ProtocolLine.h"
#include "tests/support/LineServer.h"

using namespace client;

namespace {

using StateChange = QPair<TMonitorStates, TMonitorStates>;

// Short names for the three state flags the tests compare against; a state is a combination of
// these, and the empty set means down.
constexpr auto Connected = TMonitorState::msConnected;
constexpr auto ModemConnected = TMonitorState::msModemConnected;
constexpr auto Ready = TMonitorState::msReady;

// Records what the link reports and what it hands to the parser.
struct Recorder
{
    // Each state change the link reports, as an old and new pair, in the order the link reports
    // them.
    QList<StateChange> changes;
    // Every line the link hands to the handler, without its line break, in the order handled.
    QByteArrayList handled;
    // A copy of the link's words for each handled line; the link writes the next line's words over
    // the same list, so reading them later would show only the last line.
    QList<QByteArrayList> tokens;
    // What Parsing() reported from inside the handler, one entry per handled line.
    QList<bool> parsing;

    TMonitorStateEvent stateEvent()
    {
        // Captures this, so the recorder has to outlive any link given this event; the tests
        // declare it before the link for that reason.
        return [this](TMonitorModul*, TMonitorStates oldState, TMonitorStates newState) {
            changes.append({oldState, newState});
        };
    }
    // Replaces whatever line handler the link had; tests that install their own handler later drop
    // this one.
    void attach(TMonitorModul& link)
    {
        link.SetLineHandler([this](TMonitorModul* sender, const QByteArray& line) {
            handled.append(line);
            tokens.append(sender->Tokens());
            parsing.append(sender->Parsing());
        });
    }
};

// Returns a marker instead of empty bytes when the file cannot be opened, so a missing file fails
// the comparisons visibly.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// QTest runs each private slot below as one test case in declaration order, calling init before
// each and initTestCase once at the start.
class tst_MonitorModul : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void readyStateAndLinesInOrder();
    void wordsAsTheProtocolSplitsThem();
    void parserRunsOneLineAtATime();
    void fullQueueDropsOldestAndAsksForAllValues();
    void fullQueueGivesUpDebugTextFirst_data();
    void fullQueueGivesUpDebugTextFirst();
    void serverFullKeepsTryingBehindOneBox();
    void playbackDropsLinesAndSendsNothing();
    void failingLineShowsErrorAndQueueGoesOn();
    void reconnectsAfterServerReturns();
    void noReconnectTimerWithoutInterval();
    void modemProjectReadyOnlyAfterModemConnect();
    void modemStateIgnoredOnDirectProject();
    void lineOverCapDropsConnection();
    void sendLineRefusesLineBreaks();
    void closingFlushesStopLines();
    void connectErrorOncePerOutage();
    void connectErrorSuppressed_data();
    void connectErrorSuppressed();
    void registerImagesOnce();
    void registerImagesInPlayback();
    void deletedPictureLeavesList();
    void lostConnectionVeilsPictures_data();
    void lostConnectionVeilsPictures();
    void viewShownWhileDownWaitsVeiled();
    void blinkTicksOverviewBoxes();
    void tooltips();
    void campusFileOnlyWhenRequested();
    void campusFileBadHexKeepsOldFile();

private:
    // Builds a link to the given loopback server and waits until it is ready and the server has
    // accepted it; returns null on timeout so the caller's QVERIFY fails.
    std::unique_ptr<TMonitorModul> readyLink(LineServer& server, Recorder& recorder, int autoReconnect = 0);

    // Lives as long as the test object, so the directory set in COMMON_APPDATA stays valid for
    // every test and is removed at the end.
    QTemporaryDir m_appData;
};

void tst_MonitorModul::initTestCase()
{
    QVERIFY(m_appData.isValid());
    // Set once for the whole run, before any link is made.
    qputenv("COMMON_APPDATA", m_appData.path().toLocal8Bit());
}

void tst_MonitorModul::init()
{
    // Before every test, so a test that creates no FakeClientUi does not reach one left behind by
    // an earlier test.
    setClientUi(nullptr);
}

std::unique_ptr<TMonitorModul> tst_MonitorModul::readyLink(LineServer& server, Recorder& recorder, int autoReconnect)
{
    auto link =
        std::make_unique<TMonitorModul>("127.0.0.1", server.portText(), 0, 3000, recorder.stateEvent(), autoReconnect);
    recorder.attach(*link);
    // qWaitFor spins the event loop, which lets the link connect and the server accept while this
    // waits.
    if (!QTest::qWaitFor([&] { return link->State().testFlag(Ready) && server.hasClient(); }))
        return nullptr;
    return link;
}

void tst_MonitorModul::readyStateAndLinesInOrder()
{
    LineServer server;
    QVERIFY(server.listen());
    Recorder recorder;
    auto link = readyLink(server, recorder);
    QVERIFY(link);
    // On a direct project, connecting brings Connected and Ready together in one reported change
    // from the empty state.
    QCOMPARE(link->State(), Connected | Ready);
    QCOMPARE(recorder.changes, QList<StateChange>({{{}, Connected | Ready}}));
    // The port text comes back unchanged when it has no modem suffix.
    QCOMPARE(link->Port(), server.portText());
    QVERIFY(!link->ViaModem());

    // Lines split over segments, several in one segment, an empty one and a
    // one-character one.
    server.write("12 MON FLOOR 3\r\n28 MON DOORA OP");
    // The first write ends mid-word, so the link has to keep the partial "OP" until this write
    // completes it; the bare CRLF gives an empty line, which the handler never sees.
    server.write("EN\r\n\r\nX\r\nCAMPUS  ALIVE\r\n");
    QTRY_COMPARE(recorder.handled.size(), 4);
    QCOMPARE(recorder.handled, QByteArrayList({"12 MON FLOOR 3", "28 MON DOORA OPEN", "X", "CAMPUS  ALIVE"}));
    // Four words plus padding: the split yields seven entries, with the unused ones empty.
    QCOMPARE(recorder.tokens[0], QByteArrayList({"12", "MON", "FLOOR", "3", "", "", ""}));
    // The double space yields an empty second word, so "ALIVE" is the third entry, not the second.
    QCOMPARE(recorder.tokens[3], QByteArrayList({"CAMPUS", "", "ALIVE", "", "", "", ""}));
    // Inside the handler the link reports that it is parsing; once the handler returns it reports
    // not parsing.
    QCOMPARE(recorder.parsing, QList<bool>({true, true, true, true}));
    QVERIFY(!link->Parsing());

    // SendLine takes the line with its CRLF; the server records it without.
    QVERIFY(link->SendLine("CAMPUS START_RECV_BRIEF\r\n"));
    QTRY_COMPARE(server.lines, QByteArrayList({"CAMPUS START_RECV_BRIEF"}));
}

void tst_MonitorModul::wordsAsTheProtocolSplitsThem()
{
    // One link for all lines: each line's words are written over the last line's.
    TMonitorModul link("localhost", "1", 0, 3000, TMonitorStateEvent(), 0);
    Recorder recorder;
    recorder.attach(link);
    // A 100000-byte word passes through word index 2 to check that the reused word buffer does not
    // keep that size afterwards.
    const QByteArray hugeWord(100000, 'A');
    const QByteArrayList lines = {"1 2 3 4 5 6 7 8 9 10 11 12",
                                  "256 MON FLOOR 3",
                                  "",
                                  " lead  double trail ",
                                  "FILE CAMPUS.XML " + hugeWord,
                                  "CAMPUS BRIEF A00000010000 256 0 0 0 x",
                                  "12 MON POSMM 1500",
                                  "12 MON POSMM 15"};
    for (const QByteArray& line : lines)
        link.ProcessLine(line);
    QCOMPARE(recorder.tokens.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(recorder.tokens[i], ProtocolLine::split(lines[i]));
    QCOMPARE(link.Tokens(), ProtocolLine::split(lines.last()));
    // After the huge word, later lines write over index 2, and its capacity has to fall back to
    // the reuse limit.
    QVERIFY(link.Tokens()[2].capacity() <= ProtocolLine::ReusedWordCapacity);
}

void tst_MonitorModul::parserRunsOneLineAtATime()
{
    LineServer server;
    QVERIFY(server.listen());
    Recorder recorder;
    auto link = readyLink(server, recorder);
    QVERIFY(link);
    // The parser may run a message loop (a message box); the lines arriving
    // meanwhile wait until it returns and then follow in order.
    link->SetLineHandler([&](TMonitorModul* sender, const QByteArray& line) {
        recorder.handled.append(line);
        if (line == "HOLD") {
            server.write("A\r\nB\r\n");
            // The wait runs the event loop from inside the handler, so the link reads "A" and "B"
            // meanwhile and must queue them rather than call the handler again.
            QVERIFY(QTest::qWaitFor([&] { return sender->QueuedLineCount() == 2; }));
            QCOMPARE(recorder.handled, QByteArrayList({"HOLD"}));
            // Nothing to do for the queue timer until the line is done: it rests.
            QVERIFY(!sender->QueueTimer()->isActive());
        }
    });
    server.write("HOLD\r\n");
    // Once HOLD returns, the queued lines follow in arrival order.
    QTRY_COMPARE(recorder.handled, QByteArrayList({"HOLD", "A", "B"}));
    QVERIFY(!link->QueueTimer()->isActive());
}

void tst_MonitorModul::fullQueueDropsOldestAndAsksForAllValues()
{
    LineServer server;
    QVERIFY(server.listen());
    Recorder recorder;
    auto link = readyLink(server, recorder);
    QVERIFY(link);
    // A fresh link starts at the default bound before the test lowers it.
    QCOMPARE(link->MaxQueuedLines(), TMonitorModul::DefaultMaxQueuedLines);
    // Lift and box share the number 257 but are different picture kinds.
    FakePicture lift(AbstractMonitorImage::Kind::ElevatorImage, 257);
    FakePicture group(AbstractMonitorImage::Kind::ElevatorImage, 528, TLiftType::ltGroupController);
    FakePicture escalator(AbstractMonitorImage::Kind::EscalatorImage, 768);
    FakePicture box(AbstractMonitorImage::Kind::MiniElevatorImage, 257);
    FakeContainer view;
    view.pictures = {&lift, &group, &escalator, &box};
    link->StartMonitoring(&view);
    QVERIFY(link->StartRecvBrief());
    // Waits for all lines sent for the view's pictures plus the brief request, then keeps them to
    // compare with what is sent anew after the drop.
    QTRY_COMPARE(server.lines.size(), 5);
    const QByteArrayList subscriptions = server.lines;
    server.lines.clear();

    // A bound of five: with 20 lines arriving during HOLD, the oldest 15 must go.
    link->SetMaxQueuedLines(5);
    // Catches messages of the "client.net" category from here on.
    LogCatcher log("client.net");
    // The parser is held up (a box of a window, say) while twenty lines come in.
    link->SetLineHandler([&](TMonitorModul* sender, const QByteArray& line) {
        recorder.handled.append(line);
        if (line == "HOLD") {
            QByteArray burst;
            for (int i = 1; i <= 20; ++i)
                burst += "L" + QByteArray::number(i) + "\r\n";
            server.write(burst);
            // 20 arrived and 5 fit, so 15 are dropped while HOLD still runs.
            QVERIFY(QTest::qWaitFor([&] { return sender->DroppedLineCount() == 15; }));
            QCOMPARE(sender->QueuedLineCount(), 5);
        }
    });
    server.write("HOLD\r\n");
    // The five newest survive: L16 to L20, in order.
    QTRY_COMPARE(recorder.handled, QByteArrayList({"HOLD", "L16", "L17", "L18", "L19", "L20"}));
    // What the dropped lines told is lost: once the queue is worked off, every
    // subscription of the link is started again, so the server sends it all anew.
    QTRY_COMPARE(server.lines, subscriptions);
    QCOMPARE(link->QueuedLineCount(), 0);

    // The drops are told once, then counted.
    QCOMPARE(log.messages().size(), 1);
    QVERIFY2(log.messages()[0].contains("the oldest are dropped"), qPrintable(log.messages()[0]));
    // Freeing the link writes the final count of drops reported after the first message.
    link.reset();
    QCOMPARE(log.messages().size(), 2);
    // Worked numbers: the first drop was told in the first message, and the other 14 of the 15 are
    // reported when the link is freed.
    QCOMPARE(log.messages()[1], QString("14 more received lines dropped (15 since the link was made)"));
}

void tst_MonitorModul::fullQueueGivesUpDebugTextFirst_data()
{
    // Two events for different numbers, used where events must survive a full queue.
    const QByteArray e1 = "CAMPUS EVENT 0 256 05.03.24-10:15:30,250 998 00010000";
    const QByteArray e2 = "CAMPUS EVENT 0 257 05.03.24-10:15:31,000 998 00010000";
    // Three state reports for the same number 256; in the second row the later one stands in for
    // the earlier one that is dropped.
    const QByteArray normal = "CAMPUS BRIEF 0 256 0 3 2";
    const QByteArray moving = "CAMPUS BRIEF 0 256 0 4 1";
    const QByteArray failed = "CAMPUS BRIEF 0 256 2 4 2";
    // Builds a distinct debug line for each index so the rows can tell them apart.
    const auto debug = [](int i) { return "CAMPUS DEBUGMSG 256 NEWLINE 4" + QByteArray::number(i); };
    const auto event = [](int i) {
        // Events differ only in the seconds digit, giving six distinct lines for the third row.
        return "CAMPUS EVENT 0 256 05.03.24-10:15:3" + QByteArray::number(i) + ",000 998 0";
    };
    QTest::addColumn<QByteArrayList>("burst");
    QTest::addColumn<QByteArrayList>("worked");
    QTest::addColumn<qint64>("vitalDropped");
    // Whether the brief subscription is sent again after the queue is worked off.
    QTest::addColumn<bool>("askedAgain");
    // A debug flood costs nothing the server would send again.
    QTest::newRow("debug text goes, events and states stay")
        << QByteArrayList{debug(1), e1, debug(2), normal, debug(3), e2, debug(4), failed, debug(5)}
        << QByteArrayList{e1, normal, e2, failed} << qint64(0) << false;
    QTest::newRow("state reports next, then asked for again")
        << QByteArrayList{e1, normal, debug(1), moving, e2, failed} << QByteArrayList{e1, moving, e2, failed}
        << qint64(0) << true;
    QTest::newRow("events beyond what the queue holds go")
        << QByteArrayList{event(1), event(2), event(3), event(4), event(5), event(6)}
        << QByteArrayList{event(3), event(4), event(5), event(6)} << qint64(2) << true;
}

void tst_MonitorModul::fullQueueGivesUpDebugTextFirst()
{
    QFETCH(QByteArrayList, burst);
    QFETCH(QByteArrayList, worked);
    QFETCH(qint64, vitalDropped);
    QFETCH(bool, askedAgain);
    LineServer server;
    QVERIFY(server.listen());
    Recorder recorder;
    auto link = readyLink(server, recorder);
    QVERIFY(link);
    // The parser tells the queue what each line is.
    link->SetLineClassifier(&TMonitorParser::LineKind);
    QVERIFY(link->StartRecvBrief());
    QTRY_COMPARE(server.lines, QByteArrayList{"CAMPUS START_RECV_BRIEF"});
    server.lines.clear();

    link->SetMaxQueuedLines(4);
    LogCatcher log("client.net");
    link->SetLineHandler([&](TMonitorModul* sender, const QByteArray& line) {
        recorder.handled.append(line);
        if (line == "HOLD") {
            server.write(burst.join("\r\n") + "\r\n");
            // Waits until every burst line is either queued or dropped, so the handler returns
            // only after the queue has settled.
            QVERIFY(QTest::qWaitFor(
                [&] { return sender->QueuedLineCount() + sender->DroppedLineCount() == burst.size(); }));
        }
    });
    server.write("HOLD\r\n");
    QTRY_COMPARE(recorder.handled, QByteArrayList{"HOLD"} + worked);
    QCOMPARE(link->DroppedLineCount(ReceivedLineKind::Vital), vitalDropped);
    // A line sent after the queue was worked off: the subscription started
    // anew, if at all, has reached the server before it.
    QVERIFY(link->StatLog());
    // QTRY_VERIFY waits for the marker; anything sent earlier must already be in the list ahead of
    // it.
    QTRY_VERIFY(server.lines.contains("STAT_LOG"));
    const QByteArrayList sent =
        askedAgain ? QByteArrayList{"CAMPUS START_RECV_BRIEF", "STAT_LOG"} : QByteArrayList{"STAT_LOG"};
    QCOMPARE(server.lines, sent);
    link.reset();
    // When vital lines were dropped, the last log message ends with their count; rows without
    // vital drops skip the check.
    QVERIFY2(vitalDropped == 0 || log.messages().constLast().endsWith(
                                      QStringLiteral("%1 of them events, failure states or answers").arg(vitalDropped)),
             qPrintable(log.messages().join(QLatin1Char('\n'))));
}

void tst_MonitorModul::serverFullKeepsTryingBehindOneBox()
{
    FakeClientUi ui;
    LineServer server;
    QVERIFY(server.listen());
    FakePicture lift(AbstractMonitorImage::Kind::ElevatorImage, 257);
    FakeContainer view;
    view.pictures = {&lift};
    std::unique_ptr<TMonitorModul> link;
    // What the main window does whenever the link becomes ready.
    link = std::make_unique<TMonitorModul>(
        "127.0.0.1", server.portText(), 0, 3000,
        [&](TMonitorModul* sender, TMonitorStates, TMonitorStates newState) {
            if (newState.testFlag(Ready))
                sender->StartMonitoring(&view);
        },
        1);
    // A real parser is put on the link, so ALIVE and MAX_CLIENTS_CONNECTED take their real effect
    // on the picture and the box.
    new TMonitorParser(link.get());
    QTRY_VERIFY(server.lines.contains("257 MON START"));
    server.sendLine("257 MON ALIVE");
    QTRY_VERIFY(lift.Enabled());

    // A full server turns every attempt away; the attempts go on at the
    // project's interval while the one box stands.
    for (int connection = 1; connection <= 3; ++connection) {
        // The ten-second wait allows for the 1000 ms reconnect interval between connections.
        QTRY_VERIFY_WITH_TIMEOUT(server.connections == connection && server.hasClient(), 10000);
        // Two in a row are told once.
        server.write("MAX_CLIENTS_CONNECTED\r\nMAX_CLIENTS_CONNECTED\r\n");
        QTRY_COMPARE(server.disconnections, connection);
        QTRY_VERIFY(!link->State().testFlag(Connected));
        QCOMPARE(ui.connectErrorBoxes, QStringList({"Modem is allocated to another user. Please Retry later."}));
        QVERIFY(ui.connectErrorBoxOpen);
        // The box does not stop the reconnect timer; attempts go on while it stands.
        QVERIFY(link->ReconnectTimer()->isActive());
        // Each refused connection greys the lift again.
        QVERIFY(!lift.Enabled());
    }

    // Let in at last: the first line of the server closes the box.
    server.lines.clear();
    // The fourth connection is accepted, and monitoring restarts through the state event above.
    QTRY_VERIFY_WITH_TIMEOUT(server.connections == 4 && server.lines.contains("257 MON START"), 10000);
    QVERIFY(ui.connectErrorBoxOpen);
    server.sendLine("257 MON ALIVE");
    QTRY_VERIFY(lift.Enabled());
    QVERIFY(!ui.connectErrorBoxOpen);
    QCOMPARE(ui.connectErrorBoxesClosed, 1);
    QCOMPARE(ui.connectErrorBoxes.size(), 1);
    // Nothing is left in the queue once the lift is enabled again.
    QCOMPARE(link->QueuedLineCount(), 0);
}

void tst_MonitorModul::playbackDropsLinesAndSendsNothing()
{
    LineServer server;
    QVERIFY(server.listen());
    Recorder recorder;
    auto link = readyLink(server, recorder);
    QVERIFY(link);
    // Playback starts while the parser handles HOLD; the lines queued behind it
    // come from the server and are dropped.
    link->SetLineHandler([&](TMonitorModul* sender, const QByteArray& line) {
        recorder.handled.append(line);
        if (line == "HOLD") {
            server.write("1 MON FLOOR 2\r\n1 MON FLOOR 3\r\n");
            QVERIFY(QTest::qWaitFor([&] { return sender->QueuedLineCount() == 2; }));
            // Switched on while HOLD runs, so the two queued server lines are under playback when
            // their turn comes.
            sender->SetPlayback(true);
        }
    });
    server.write("HOLD\r\n");
    QTRY_COMPARE(recorder.handled, QByteArrayList({"HOLD"}));
    // The queue empties without the handler seeing either floor line.
    QTRY_COMPARE(link->QueuedLineCount(), 0);
    QCOMPARE(recorder.handled, QByteArrayList({"HOLD"}));

    // Connected and ready, yet nothing goes out; recorded lines still reach the parser.
    QCOMPARE(link->State(), Connected | Ready);
    // Both send paths refuse in playback even though the socket is up.
    QVERIFY(!link->SendLine("CAMPUS START_RECV_BRIEF\r\n"));
    QVERIFY(!link->StartRecvBrief());
    // Lines passed through ProcessLine still reach the handler in playback.
    link->ProcessLine("5 MON FLOOR 1");
    QCOMPARE(recorder.handled.last(), QByteArray("5 MON FLOOR 1"));

    link->SetPlayback(false);
    // Switching playback off lets sending work again on the same connection.
    QVERIFY(link->StartRecvBrief());
    QTRY_COMPARE(server.lines, QByteArrayList({"CAMPUS START_RECV_BRIEF"}));
}

void tst_MonitorModul::failingLineShowsErrorAndQueueGoesOn()
{
    FakeClientUi ui;
    LineServer server;
    QVERIFY(server.listen());
    Recorder recorder;
    auto link = readyLink(server, recorder);
    QVERIFY(link);
    link->SetLineHandler([&](TMonitorModul*, const QByteArray& line) {
        recorder.handled.append(line);
        if (line.startsWith("BAD"))
            throw EConvertError("'x' is not a valid integer value");
    });
    server.write("BAD x\r\nGOOD\r\n");
    // GOOD still reaches the handler after BAD threw.
    QTRY_COMPARE(recorder.handled, QByteArrayList({"BAD x", "GOOD"}));
    // Shown once the lines are worked: a box's message loop must not hold them up.
    QTRY_COMPARE(ui.errorBoxes, QStringList({"'x' is not a valid integer value"}));
    // The parsing flag is cleared even though the handler left by an exception.
    QVERIFY(!link->Parsing());
}

void tst_MonitorModul::reconnectsAfterServerReturns()
{
    LineServer server;
    QVERIFY(server.listen());
    const quint16 port = server.port();
    Recorder recorder;
    auto link = readyLink(server, recorder, 1);
    QVERIFY(link);
    QVERIFY(link->ReconnectTimer());
    // Reconnect value 1 gives 1000 ms.
    QCOMPARE(link->ReconnectTimer()->interval(), 1000);

    // Stops listening first, so the link's reconnect attempts find nobody until listen is called
    // again below.
    server.close();
    server.dropClient();
    QTRY_COMPARE(link->State(), TMonitorStates());
    // Requests are refused while the link is down.
    QVERIFY(!link->StartRecvBrief());

    // Attempts fail while nobody listens; the next one after the server is back
    // succeeds.
    QVERIFY(server.listen(port));
    QTRY_VERIFY_WITH_TIMEOUT(link->State().testFlag(Ready), 10000);
    QCOMPARE(recorder.changes,
             QList<StateChange>({{{}, Connected | Ready}, {Connected | Ready, {}}, {{}, Connected | Ready}}));
    QTRY_VERIFY(server.hasClient());
    QVERIFY(link->StartRecvBrief());
    QTRY_COMPARE(server.lines, QByteArrayList({"CAMPUS START_RECV_BRIEF"}));
}

void tst_MonitorModul::noReconnectTimerWithoutInterval()
{
    // Zero and a negative value both mean no reconnect timer.
    TMonitorModul link("127.0.0.1", "1", 0, 3000, TMonitorStateEvent(), 0);
    QVERIFY(!link.ReconnectTimer());
    TMonitorModul negative("127.0.0.1", "1", 0, 3000, TMonitorStateEvent(), -5);
    QVERIFY(!negative.ReconnectTimer());
}

void tst_MonitorModul::modemProjectReadyOnlyAfterModemConnect()
{
    LineServer server;
    QVERIFY(server.listen());
    const quint16 port = server.port();
    Recorder recorder;
    QList<int> pauses;
    // SetSleeper returns the sleeper in place before; the guard below puts it back so later tests
    // get the real pause.
    const TMonitorModul::TSleeper before = TMonitorModul::SetSleeper([&](int ms) { pauses.append(ms); });
    const auto restore = qScopeGuard([&] { TMonitorModul::SetSleeper(before); });
    // The "/M" suffix makes this a modem project; the link strips it from the port it connects to.
    TMonitorModul link("127.0.0.1", server.portText() + "/M", 0, 3000, recorder.stateEvent(), 1);
    // The modem side gets its moment before the socket connects.
    QCOMPARE(pauses, QList<int>({TMonitorModul::ModemConnectPauseMs}));
    QCOMPARE(link.Port(), server.portText());
    QVERIFY(link.ViaModem());
    // On a modem project the socket alone gives Connected but not Ready.
    QTRY_COMPARE(link.State(), TMonitorStates(Connected));
    QTRY_VERIFY(server.hasClient());

    // Only the dial passes before the modem is connected.
    QVERIFY(!link.StartRecvBrief());
    QVERIFY(link.ModemDial("0,0049 89 123456789"));
    QTRY_COMPARE(server.lines, QByteArrayList({"MODEM DIAL 0,0049 89 123456789"}));

    link.SetModemConnected(true); // the parser's answer to "MODEM CONNECT"
    // Modem connected adds both ModemConnected and Ready in one change.
    QCOMPARE(link.State(), Connected | ModemConnected | Ready);
    QVERIFY(link.StartRecvBrief());
    QTRY_COMPARE(server.lines.last(), QByteArray("CAMPUS START_RECV_BRIEF"));

    link.SetModemConnected(false); // "MODEM DISCONNECT"
    // Modem disconnected takes both flags away and leaves Connected.
    QCOMPARE(link.State(), TMonitorStates(Connected));
    QVERIFY(!link.StartRecvBrief());

    // A lost socket also ends the modem call: the server hangs up when its last
    // client leaves, so after the reconnect the project has to dial again.
    link.SetModemConnected(true);
    server.close();
    server.dropClient();
    QTRY_COMPARE(link.State(), TMonitorStates());
    QVERIFY(server.listen(port));
    QTRY_VERIFY_WITH_TIMEOUT(link.State().testFlag(Connected), 10000);
    // After the reconnect the link is only Connected: the modem state is not carried over.
    QCOMPARE(link.State(), TMonitorStates(Connected));
    // Six changes: socket up, modem up, modem down, modem up again, socket lost (all flags to
    // empty), socket up again.
    QCOMPARE(recorder.changes, QList<StateChange>({{{}, Connected},
                                                   {Connected, Connected | ModemConnected | Ready},
                                                   {Connected | ModemConnected | Ready, Connected},
                                                   {Connected, Connected | ModemConnected | Ready},
                                                   {Connected | ModemConnected | Ready, {}},
                                                   {{}, Connected}}));
}

void tst_MonitorModul::modemStateIgnoredOnDirectProject()
{
    LineServer server;
    QVERIFY(server.listen());
    Recorder recorder;
    QList<int> pauses;
    const TMonitorModul::TSleeper before = TMonitorModul::SetSleeper([&](int ms) { pauses.append(ms); });
    const auto restore = qScopeGuard([&] { TMonitorModul::SetSleeper(before); });
    auto link = readyLink(server, recorder);
    QVERIFY(link);
    // A direct project makes no modem pause.
    QVERIFY(pauses.isEmpty());
    link->SetModemConnected(true);
    link->SetModemConnected(false);
    QCOMPARE(link->State(), Connected | Ready);
    // Only the first change to Connected | Ready was reported; the modem calls added none.
    QCOMPARE(recorder.changes.size(), 1);
}

void tst_MonitorModul::lineOverCapDropsConnection()
{
    LineServer server;
    QVERIFY(server.listen());
    Recorder recorder;
    auto link = readyLink(server, recorder);
    QVERIFY(link);

    // A line of exactly the cap still passes whole.
    const QByteArray longest(TMonitorModul::MaxLineLength, 'A');
    server.write(longest + "\r\n");
    // A line this long may arrive in many segments, hence the long timeout.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.handled.size() == 1, 20000);
    QCOMPARE(recorder.handled[0].size(), TMonitorModul::MaxLineLength);
    recorder.handled.clear();

    // The complete line comes first, then one byte more than the cap with no line end, so the
    // pending line is already past the cap before any break.
    server.write("1 MON FLOOR 1\r\n" + longest + "A");
    QTRY_VERIFY_WITH_TIMEOUT(!link->State().testFlag(Connected), 20000);
    // The link closes the socket itself; the server sees one disconnection.
    QTRY_COMPARE(server.disconnections, 1);
    // The complete line before the long one was still taken.
    QTRY_COMPARE(recorder.handled, QByteArrayList({"1 MON FLOOR 1"}));
}

void tst_MonitorModul::sendLineRefusesLineBreaks()
{
    LineServer server;
    QVERIFY(server.listen());
    Recorder recorder;
    auto link = readyLink(server, recorder);
    QVERIFY(link);
    // Each call is refused: a bare CR or LF inside the line, no line end at all, or LF alone as
    // the end.
    QVERIFY(!link->SendLine("1 MON START\r2 MON START\r\n"));
    QVERIFY(!link->SendLine("1 MON START\n2 MON START\r\n"));
    QVERIFY(!link->SendLine("1 MON START"));
    QVERIFY(!link->SendLine("1 MON START\n"));
    // Only a single CRLF at the very end is accepted, and the server records the line without it.
    QVERIFY(link->SendLine("3 MON START\r\n"));
    QTRY_COMPARE(server.lines, QByteArrayList({"3 MON START"}));
}

void tst_MonitorModul::closingFlushesStopLines()
{
    LineServer server;
    QVERIFY(server.listen());
    Recorder recorder;
    auto link = readyLink(server, recorder);
    QVERIFY(link);
    FakePicture group(AbstractMonitorImage::Kind::ElevatorImage, 528, TLiftType::ltGroupController);
    FakeContainer view;
    view.pictures = {&group};
    link->StartMonitoring(&view);
    // A group controller sends two lines when monitoring starts; its two stop lines appear below.
    QTRY_COMPARE(server.lines.size(), 2);
    server.lines.clear();

    // An upload ahead of the stop lines: all of it still sits in the link's send
    // buffer when the link is freed. (Kept below what the loopback buffers take,
    // as this test's server cannot read while the link waits.)
    QVERIFY(link->FilePutData(515, "4096", "", "", QByteArray(200 * 1024, '\x5A')));
    link->StopCampusScan();
    link->DemoStop();
    // Freeing the link right after queueing these calls; the assertions below show the data still
    // reaches the server.
    link.reset();

    // The server reads everything only after the link has gone, and a 400 KiB line takes a while.
    QTRY_COMPARE_WITH_TIMEOUT(server.disconnections, 1, 20000);
    QCOMPARE(server.lines.size(), 5);
    // The two empty arguments leave nothing between "4096" and the hex data.
    QVERIFY(server.lines[0].startsWith("515 FILEPUT 4096 5A5A"));
    // 17 characters for "515 FILEPUT 4096 " plus two hex characters for each of the 200 * 1024
    // bytes.
    QCOMPARE(server.lines[0].size(), qsizetype(17 + 400 * 1024));
    QCOMPARE(server.lines.mid(1),
             QByteArrayList({"CAMPUSSCAN STOP", "DEMO STOP", "528 MON STOP", "528 MON GROUP STOP"}));
}

void tst_MonitorModul::connectErrorOncePerOutage()
{
    FakeClientUi ui;
    LineServer server;
    QVERIFY(server.listen());
    const quint16 port = server.port();
    // Closed before the link is made, so even the first attempt fails.
    server.close();

    Recorder recorder;
    TMonitorModul link("127.0.0.1", QString::number(port), 0, 3000, recorder.stateEvent(), 1);
    // Every failed attempt asks the main window's setting; one box per outage.
    QTRY_VERIFY_WITH_TIMEOUT(ui.connectErrorQueries >= 3, 15000);
    // Several failed attempts but one box.
    QCOMPARE(ui.connectErrorBoxes.size(), 1);
    QVERIFY(ui.connectErrorBoxes[0].startsWith("TCP/IP Connection Error: <"));
    QVERIFY(ui.connectErrorBoxes[0].contains(
        ">\r\nMost likely something went wrong in the Zarn-Server, please look there in the Log-Window !"));

    QVERIFY(ui.connectErrorBoxOpen);
    QVERIFY(server.listen(port));
    QTRY_VERIFY_WITH_TIMEOUT(link.State().testFlag(Ready), 10000);
    QTRY_VERIFY(server.hasClient());
    // The box goes with the error.
    QVERIFY(!ui.connectErrorBoxOpen);
    QCOMPARE(ui.connectErrorBoxesClosed, 1);

    // The next outage gets its own box.
    const int queries = ui.connectErrorQueries;
    server.close();
    server.dropClient();
    // Two more failed attempts, enough to show the second outage got exactly one new box.
    QTRY_VERIFY_WITH_TIMEOUT(ui.connectErrorQueries >= queries + 2, 15000);
    QCOMPARE(ui.connectErrorBoxes.size(), 2);
    QVERIFY(ui.connectErrorBoxOpen);
}

void tst_MonitorModul::connectErrorSuppressed_data()
{
    QTest::addColumn<bool>("showSetting");
    QTest::addColumn<bool>("playback");
    // Setting off, live: the query is made but no box is shown.
    QTest::newRow("setting off") << false << false;
    // Setting on, but playback keeps the box away.
    QTest::newRow("playback") << true << true;
}

void tst_MonitorModul::connectErrorSuppressed()
{
    QFETCH(bool, showSetting);
    QFETCH(bool, playback);
    FakeClientUi ui;
    ui.showConnectError = showSetting;
    LineServer server;
    QVERIFY(server.listen());
    const QString port = server.portText();
    server.close();
    TMonitorModul link("127.0.0.1", port, 0, 3000, TMonitorStateEvent(), 1);
    link.SetPlayback(playback);
    // Waits for at least two failed attempts, which is when a box would have appeared.
    QTRY_VERIFY_WITH_TIMEOUT(ui.connectErrorQueries >= 2, 15000);
    QVERIFY(ui.connectErrorBoxes.isEmpty());
}

void tst_MonitorModul::registerImagesOnce()
{
    // Port "1" with no reconnect: this link stays down, so pictures are greyed on registration.
    TMonitorModul link("127.0.0.1", "1", 0, 3000, TMonitorStateEvent(), 0);
    FakePicture lift(AbstractMonitorImage::Kind::ElevatorImage, 257);
    FakePicture box(AbstractMonitorImage::Kind::MiniElevatorImage, 258);
    FakeContainer nested;
    nested.pictures = {&box};
    FakeContainer view;
    view.pictures = {&lift};
    view.nested = {&nested};

    link.RegisterImages(&view);
    // Registering the same view twice adds no picture a second time and sets no monitor object
    // twice.
    link.RegisterImages(&view);
    // Nested containers are walked too: the lift from the view, then the box from the nested
    // container.
    QCOMPARE(link.Images(), QList<AbstractMonitorImage*>({&lift, &box}));
    QCOMPARE(lift.monitorObjectSets, 1);
    QCOMPARE(box.monitorObjectSets, 1);
    QVERIFY(lift.MonitorObject());
    // The monitor object is parented to its picture, so it is destroyed with it.
    QCOMPARE(lift.MonitorObject()->parent(), &lift);
    // The link is down, so registration greys the lift once.
    QCOMPARE(lift.enabledCalls, QList<bool>({false}));
}

void tst_MonitorModul::registerImagesInPlayback()
{
    TMonitorModul link("127.0.0.1", "1", 0, 3000, TMonitorStateEvent(), 0);
    link.SetPlayback(true);
    FakePicture lift(AbstractMonitorImage::Kind::ElevatorImage, 257);
    FakePicture box(AbstractMonitorImage::Kind::MiniElevatorImage, 258);
    FakeContainer view;
    view.pictures = {&lift, &box};
    // Monitoring in playback registers the pictures and wakes the overview boxes
    // without greying the others.
    link.StartMonitoring(&view);
    QCOMPARE(link.Images().size(), 2);
    // No grey call for the lift in playback.
    QVERIFY(lift.enabledCalls.isEmpty());
    QCOMPARE(box.enabledCalls, QList<bool>({true}));
}

void tst_MonitorModul::deletedPictureLeavesList()
{
    TMonitorModul link("127.0.0.1", "1", 0, 3000, TMonitorStateEvent(), 0);
    // Held in a unique_ptr so it can be destroyed halfway through the test.
    auto lift = std::make_unique<FakePicture>(AbstractMonitorImage::Kind::ElevatorImage, 257);
    FakePicture other(AbstractMonitorImage::Kind::ElevatorImage, 258);
    FakeContainer view;
    view.pictures = {lift.get(), &other};
    link.RegisterImages(&view);
    QPointer<QObject> monitorObject = lift->MonitorObject();
    QVERIFY(monitorObject);
    lift.reset();
    // QPointer turns null once the monitor object is destroyed along with the picture.
    QVERIFY(!monitorObject); // goes with its picture
    // The destroyed picture is taken out of the link's list; the other stays.
    QCOMPARE(link.Images(), QList<AbstractMonitorImage*>({&other}));
}

void tst_MonitorModul::lostConnectionVeilsPictures_data()
{
    QTest::addColumn<bool>("playback");
    QTest::addColumn<bool>("veiled");
    QTest::newRow("live") << false << true;
    // The recording drives the pictures, not the server.
    QTest::newRow("playback") << true << false;
}

void tst_MonitorModul::lostConnectionVeilsPictures()
{
    QFETCH(bool, playback);
    QFETCH(bool, veiled);
    LineServer server;
    QVERIFY(server.listen());
    Recorder recorder;
    auto link = readyLink(server, recorder);
    QVERIFY(link);
    FakePicture lift(AbstractMonitorImage::Kind::ElevatorImage, 257);
    FakePicture box(AbstractMonitorImage::Kind::MiniElevatorImage, 258);
    FakeContainer view;
    view.pictures = {&lift, &box};
    link->StartMonitoring(&view);
    // With the link up, StartMonitoring enables the overview box at once.
    QVERIFY(box.Enabled());
    // The handler stands in for the parser: ALIVE wakes the lift. The link goes
    // down while HOLD is worked and an ALIVE waits behind it: that line still
    // belongs to the time the link was up, so the veil comes after it.
    link->SetLineHandler([&](TMonitorModul* sender, const QByteArray& line) {
        if (line == "257 MON ALIVE")
            lift.SetEnabled(true);
        if (line == "HOLD") {
            QVERIFY(QTest::qWaitFor([&] { return sender->QueuedLineCount() == 1; }));
            // In the live row this keeps playback off; in the other it switches playback on just
            // before the drop.
            sender->SetPlayback(playback);
            // Dropped while HOLD is still in the handler, so the queued ALIVE waits behind it.
            server.dropClient();
            QVERIFY(QTest::qWaitFor([&] { return !sender->State().testFlag(Connected); }));
        }
    });
    server.sendLine("257 MON ALIVE");
    QTRY_VERIFY(lift.Enabled());
    // Counts calls from here so only the effects of the drop are compared.
    const qsizetype calls = lift.enabledCalls.size();
    server.write("HOLD\r\n257 MON ALIVE\r\n");
    // Waits until the link is down, the queue is empty and no line is being parsed, which is when
    // the veil can have come.
    QTRY_VERIFY(!link->State().testFlag(Connected) && link->QueuedLineCount() == 0 && !link->Parsing());
    QCOMPARE(lift.Enabled(), !veiled);
    QCOMPARE(box.Enabled(), !veiled);
    // In playback the waiting line is dropped unparsed.
    QCOMPARE(lift.enabledCalls.mid(calls), veiled ? QList<bool>({true, false}) : QList<bool>());
}

void tst_MonitorModul::viewShownWhileDownWaitsVeiled()
{
    LineServer server;
    QVERIFY(server.listen());
    const QString port = server.portText();
    server.close();
    // A closed port and no reconnect: StartMonitoring runs while the link can never be up.
    TMonitorModul link("127.0.0.1", port, 0, 3000, TMonitorStateEvent(), 0);
    FakePicture lift(AbstractMonitorImage::Kind::ElevatorImage, 257);
    FakePicture box(AbstractMonitorImage::Kind::MiniElevatorImage, 258);
    FakeContainer view;
    view.pictures = {&lift, &box};
    link.StartMonitoring(&view);
    QCOMPARE(link.Images(), QList<AbstractMonitorImage*>({&lift, &box}));
    // Both are greyed once, the overview box included, unlike playback where the box is enabled.
    QCOMPARE(lift.enabledCalls, QList<bool>({false}));
    QCOMPARE(box.enabledCalls, QList<bool>({false}));
}

void tst_MonitorModul::blinkTicksOverviewBoxes()
{
    TMonitorModul link("127.0.0.1", "1", 0, 3000, TMonitorStateEvent(), 0);
    // The blink timer runs even on a link that is down.
    QCOMPARE(link.BlinkTimer()->interval(), 1000);
    FakePicture first(AbstractMonitorImage::Kind::MiniElevatorImage, 257);
    FakePicture lift(AbstractMonitorImage::Kind::ElevatorImage, 258);
    FakePicture second(AbstractMonitorImage::Kind::MiniElevatorImage, 259);
    FakeContainer view;
    view.pictures = {&first, &lift, &second};
    link.RegisterImages(&view);
    QTRY_VERIFY_WITH_TIMEOUT(first.blinkTicks.size() >= 2, 5000);
    // Mini boxes get alternating ticks starting with 1; other picture kinds get none.
    QCOMPARE(first.blinkTicks.mid(0, 2), QList<int>({1, 0}));
    QCOMPARE(second.blinkTicks.mid(0, 2), QList<int>({1, 0}));
    QVERIFY(lift.blinkTicks.isEmpty());
}

void tst_MonitorModul::tooltips()
{
    FakeClientUi ui;
    TMonitorModul link("127.0.0.1", "1", 0, 3000, TMonitorStateEvent(), 0);
    // The link reaches the tooltip manager of the FakeClientUi made above.
    QCOMPARE(link.TooltipManager(), &ui.tooltipManager);
    QObject owner;
    link.SetTooltip(&owner, "<b>A</b>");
    link.SetTooltip(&owner, "<b>B</b>");
    // The second text replaces the first.
    QCOMPARE(ui.tooltipManager.tooltips.value(&owner), QString("<b>B</b>"));
    link.SetTooltip(&owner, QString());
    // An empty text removes the tooltip.
    QVERIFY(!ui.tooltipManager.HasTooltip(&owner));
    link.RemoveTooltip(&owner);
    // The exact sequence of manager calls is checked, not just the final state.
    QCOMPARE(ui.tooltipManager.calls, QStringList({"add", "remove", "add", "remove"}));
}

void tst_MonitorModul::campusFileOnlyWhenRequested()
{
    LineServer server;
    QVERIFY(server.listen());
    Recorder recorder;
    auto link = readyLink(server, recorder);
    QVERIFY(link);
    QTemporaryDir dir;
    const QString campus = dir.filePath("campus.xml");
    QFile file(campus);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();

    // Nobody asked: the project's file stays.
    QVERIFY(!link->StoreCampusXml("3C43414D5055532F3E"));
    QCOMPARE(fileBytes(campus), QByteArray("old"));

    QVERIFY(link->RequestCampusXml(campus, false));
    // Lower-case hex is taken.
    QVERIFY(link->StoreCampusXml("3c43414d5055532f3e"));
    QCOMPARE(fileBytes(campus), QByteArray("<CAMPUS/>"));
    // Storing ends the request, so the file name is cleared.
    QVERIFY(link->CampusXmlFile().isEmpty());

    // A second reply to the same request is not taken either.
    QVERIFY(!link->StoreCampusXml("41"));
    QCOMPARE(fileBytes(campus), QByteArray("<CAMPUS/>"));
}

void tst_MonitorModul::campusFileBadHexKeepsOldFile()
{
    LineServer server;
    QVERIFY(server.listen());
    Recorder recorder;
    auto link = readyLink(server, recorder);
    QVERIFY(link);
    QTemporaryDir dir;
    const QString campus = dir.filePath("campus.xml");
    QFile file(campus);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();

    QVERIFY(link->RequestCampusXml(campus, false));
    // 1200 good bytes, then a bad pair: nothing of it reaches the file.
    const QByteArray hex = QByteArray(2400, '4') + "ZZ";
    // The bad pair throws before the file is touched, though 1200 good bytes came first.
    QVERIFY_THROWS_EXCEPTION(EConvertError, link->StoreCampusXml(hex));
    QCOMPARE(fileBytes(campus), QByteArray("old"));
    // No temporary file is left beside the campus file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"campus.xml"}));
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(tst_MonitorModul)
#include "tst_MonitorModul.moc"
