/*
 * Feeds whole command lines through ProtocolLine::split, then checks which command
 * ProtocolCommand::classify picks and which lift id it reads. A second test covers the integer
 * parser used for protocol words. Rows cover the campus-wide words, the per-controller commands
 * whose word 0 is the lift id, and how blanks split a line.
 */
#include <QtTest>

#include "server/service/ProtocolCommand.h"
#include "shared/ProtocolLine.h"

using namespace server;

using ProtocolCommand::Id;

// The server's command table, fed with whole lines through the word splitter.
class tst_ProtocolCommand : public QObject
{
    Q_OBJECT
private slots:
    void classify_data();
    void classify();
    void toInt_data();
    void toInt();
};

void tst_ProtocolCommand::classify_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("lli");

    // Ids are compared by name so that a failing row prints readable text. lli defaults to -1 and
    // is checked only when the row expects a command.
    auto row = [](const char* name, const char* line, Id id, int lli = -1) {
        QTest::newRow(name) << QByteArray(line) << QString::fromLatin1(ProtocolCommand::name(id)) << lli;
    };
    // campus-wide words
    row("START_LOG", "START_LOG", Id::StartLog);
    row("STOP_LOG", "STOP_LOG", Id::StopLog);
    row("STAT_LOG", "STAT_LOG", Id::StatLog);
    row("STAT_RESET", "STAT_RESET", Id::StatReset);
    row("RESETKERNEL", "RESETKERNEL 500", Id::ResetKernel);
    row("RESETSERVER", "RESETSERVER", Id::ResetServer);
    row("RESETFTX", "RESETFTX", Id::ResetFtx);
    // Command words are matched case-sensitively.
    row("case matters", "start_log", Id::None);
    row("CAMPUS INVALIDATEXML", "CAMPUS INVALIDATEXML", Id::CampusInvalidateXml);
    row("CAMPUS GETXML", "CAMPUS GETXML", Id::CampusGetXml);
    row("CAMPUS START_RECV_BRIEF", "CAMPUS START_RECV_BRIEF", Id::CampusStartRecvBrief);
    row("CAMPUS STOP_RECV_BRIEF", "CAMPUS STOP_RECV_BRIEF", Id::CampusStopRecvBrief);
    row("CAMPUS FETCHERRORS", "CAMPUS FETCHERRORS", Id::CampusFetchErrors);
    row("CAMPUS CLEARERRORS", "CAMPUS CLEARERRORS", Id::CampusClearErrors);
    row("CAMPUS SETVAR", "CAMPUS SETVAR 7 1", Id::CampusSetVar);
    row("CAMPUS STOPEVAC", "CAMPUS STOPEVAC G1,G2", Id::CampusStopEvac);
    row("CAMPUS STARTEVACNORMAL", "CAMPUS STARTEVACNORMAL G1", Id::CampusStartEvacNormal);
    row("CAMPUS STARTEVACEMERGENCYPOWER", "CAMPUS STARTEVACEMERGENCYPOWER G1", Id::CampusStartEvacEmergencyPower);
    row("CAMPUS GETMODEMLOG", "CAMPUS GETMODEMLOG", Id::CampusGetModemLog);
    row("CAMPUS DELETEMODEMLOG", "CAMPUS DELETEMODEMLOG", Id::CampusDeleteModemLog);
    row("CAMPUS alone", "CAMPUS", Id::None);
    row("CAMPUS unknown", "CAMPUS WHATEVER", Id::None);
    // The double blank makes word 1 empty, so no sub-command matches.
    row("CAMPUS double blank", "CAMPUS  GETXML", Id::None);
    row("MODEM DIAL", "MODEM DIAL 0 12 34", Id::ModemDial);
    row("MODEM DIALCANCEL", "MODEM DIALCANCEL", Id::ModemDialCancel);
    row("MODEM CMD", "MODEM CMD ATZ", Id::ModemCmd);
    row("MODEM HANGUP", "MODEM HANGUP", Id::ModemHangup);
    // A MODEM line with an unknown or missing sub-word still classifies as ModemOther, not None.
    row("MODEM unknown", "MODEM FOO", Id::ModemOther);
    row("MODEM alone", "MODEM", Id::ModemOther);
    // Without a leading id, SETTIME means all lifts; with one, it is SetTime for that lift, as the
    // SETTIME one row shows.
    row("SETTIME all", "SETTIME", Id::SetTimeAll);
    row("DOACTION", "DOACTION 24 1,2 257", Id::DoAction);
    // ZARN_CUS reads its lift id from word 1 rather than word 0, in decimal or as $ hex, where
    // $101 is 257.
    row("ZARN_CUS", "ZARN_CUS 257 1 2 3", Id::ZarnCus, 257);
    row("ZARN_CUS hex", "ZARN_CUS $101 1 2 3", Id::ZarnCus, 257);
    row("ZARN_CUS no number", "ZARN_CUS x 1 2 3", Id::None);
    // controller commands
    row("FETCHERRORS", "257 FETCHERRORS", Id::FetchErrors, 257);
    row("MON START", "257 MON START", Id::MonStart, 257);
    // MON START clears bit 4 of the id: 273 is 0x111 and becomes 0x101, which is 257. MON GROUP
    // START keeps 272 as it is, and MON KEYPAD START also turns 273 into 257.
    row("MON START group bit cleared", "273 MON START", Id::MonStart, 257);
    row("MON STOP", "257 MON STOP", Id::MonStop, 257);
    row("MON REFRESH", "257 MON REFRESH", Id::MonRefresh, 257);
    row("MON GROUP START unchanged", "272 MON GROUP START", Id::MonGroupStart, 272);
    row("MON GROUP STOP", "272 MON GROUP STOP", Id::MonGroupStop, 272);
    row("MON GROUP REFRESH", "272 MON GROUP REFRESH", Id::MonGroupRefresh, 272);
    row("MON ESCALATOR START", "1024 MON ESCALATOR START", Id::MonEscalatorStart, 1024);
    row("MON ESCALATOR STOP", "1024 MON ESCALATOR STOP", Id::MonEscalatorStop, 1024);
    row("MON ESCALATOR REFRESH", "1024 MON ESCALATOR REFRESH", Id::MonEscalatorRefresh, 1024);
    row("MON KEYPAD START", "273 MON KEYPAD START", Id::MonKeypadStart, 257);
    row("MON KEYPAD STOP", "512 MON KEYPAD STOP", Id::MonKeypadStop, 512);
    // KEYPAD has no REFRESH sub-command.
    row("MON KEYPAD REFRESH unknown", "512 MON KEYPAD REFRESH", Id::None);
    row("MON unknown sub-word", "257 MON BEGIN", Id::None);
    row("MON GROUP unknown", "272 MON GROUP GO", Id::None);
    // An id may be given as $ hex; -1 parses as a number but is not accepted as an id.
    row("hex identifier", "$101 MON START", Id::MonStart, 257);
    row("identifier not a number", "x MON START", Id::None);
    row("identifier -1", "-1 MON START", Id::None);
    row("KEYPADPRESS", "512 KEYPADPRESS SU", Id::KeypadPress, 512);
    row("DEBUGPRESS", "512 DEBUGPRESS 1B", Id::DebugPress, 512);
    row("CALLI", "257 CALLI 5 B DOWN", Id::CallI, 257);
    row("CALLA", "257 CALLA 5 A UP", Id::CallA, 257);
    row("CALLDEST", "272 CALLDEST 1 A 5 A 15 0", Id::CallDest, 272);
    row("LOCKI", "257 LOCKI 3 A", Id::LockI, 257);
    row("LOCKA", "257 LOCKA 3 B", Id::LockA, 257);
    row("UNLOCKI", "257 UNLOCKI 3 A", Id::UnlockI, 257);
    row("UNLOCKA", "257 UNLOCKA 3 A", Id::UnlockA, 257);
    row("SETTIME one", "257 SETTIME", Id::SetTime, 257);
    row("GROUPMODE", "272 GROUPMODE 1", Id::GroupMode, 272);
    row("REMOTEOFF", "257 REMOTEOFF ON HARD", Id::RemoteOff, 257);
    row("INNENPRIO", "257 INNENPRIO ON", Id::InnenPrio, 257);
    row("CLEARSTATS", "257 CLEARSTATS", Id::ClearStats, 257);
    row("LANDINGCALLS", "257 LANDINGCALLS OFF", Id::LandingCalls, 257);
    row("VIPMODE", "257 VIPMODE ON 3", Id::VipMode, 257);
    row("DOORLOCK", "257 DOORLOCK ON", Id::DoorLock, 257);
    row("GOPARKING", "257 GOPARKING 0", Id::GoParking, 257);
    row("SETPARKFLOOR", "272 SETPARKFLOOR 3 on", Id::SetParkFloor, 272);
    row("REC START", "257 REC START 100", Id::RecStart, 257);
    row("REC RESTART", "257 REC RESTART", Id::RecRestart, 257);
    row("REC STOP", "257 REC STOP", Id::RecStop, 257);
    row("REC STATUS", "257 REC STATUS", Id::RecStatus, 257);
    row("REC unknown", "257 REC PAUSE", Id::None);
    row("FILEGET", "257 FILEGET 4098 0 0", Id::FileGet, 257);
    // FILEGET matches on the command word alone, whatever its arguments.
    row("FILEGET VKTCFG", "257 FILEGET VKTCFG", Id::FileGet, 257);
    row("FILEPUT", "257 FILEPUT 4099 0 0 0A0B", Id::FilePut, 257);
    row("unknown command", "257 FLY", Id::None);
    row("unknown word 0", "HELLO WORLD", Id::None);
    // the splitting rules
    row("double blank gives an empty word", "257  MON START", Id::None);
    row("leading blank gives an empty word 0", " 257 MON START", Id::None);
    // A trailing blank adds no word, so this line still classifies.
    row("trailing blank gives no word", "257 MON START ", Id::MonStart, 257);
    // The splitter pads short lines to seven words, so a lone id still reaches classify and gives
    // None.
    row("padded to seven words", "257", Id::None);
    row("only blanks", "     ", Id::None);
    row("empty line", "", Id::None);
    row("blank word 2 of MON", "257 MON  START", Id::None);
}

void tst_ProtocolCommand::classify()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, id);
    QFETCH(int, lli);
    const QList<QByteArray> words = ProtocolLine::split(line);
    // classify reads words at fixed positions, so the split must supply at least seven.
    QVERIFY(words.size() >= 7);
    const ProtocolCommand::Command cmd = ProtocolCommand::classify(words);
    QCOMPARE(QString::fromLatin1(ProtocolCommand::name(cmd.id)), id);
    if (cmd.id != Id::None)
        QCOMPARE(cmd.lli, lli);
}

void tst_ProtocolCommand::toInt_data()
{
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("decimal") << QByteArray("257") << true << 257;
    QTest::newRow("negative") << QByteArray("-1") << true << -1;
    QTest::newRow("plus") << QByteArray("+12") << true << 12;
    QTest::newRow("hex") << QByteArray("$100B") << true << 0x100B;
    QTest::newRow("hex lower") << QByteArray("$ff") << true << 255;
    // $ hex takes up to 32 bits and wraps into int, so $FFFFFFFF is -1; a ninth digit makes it
    // fail.
    QTest::newRow("hex 32 bits") << QByteArray("$FFFFFFFF") << true << -1;
    QTest::newRow("hex too long") << QByteArray("$1FFFFFFFF") << false << 0;
    QTest::newRow("empty") << QByteArray("") << false << 0;
    QTest::newRow("dollar alone") << QByteArray("$") << false << 0;
    QTest::newRow("sign alone") << QByteArray("-") << false << 0;
    QTest::newRow("letters") << QByteArray("12a") << false << 0;
    QTest::newRow("int max") << QByteArray("2147483647") << true << 2147483647;
    // A decimal word must fit in int; 2147483648 fails rather than wrapping.
    QTest::newRow("overflow") << QByteArray("2147483648") << false << 0;
    QTest::newRow("int min") << QByteArray("-2147483648") << true << int(-2147483648LL);
}

void tst_ProtocolCommand::toInt()
{
    QFETCH(QByteArray, word);
    QFETCH(bool, ok);
    QFETCH(int, value);
    int result = 0;
    QCOMPARE(ProtocolCommand::toInt(word, &result), ok);
    if (ok)
        QCOMPARE(result, value);
    // toIntDef returns the parsed value on success and the given default, here -7, on failure.
    QCOMPARE(ProtocolCommand::toIntDef(word, -7), ok ? value : -7);
}

QTEST_GUILESS_MAIN(tst_ProtocolCommand)
#include "tst_ProtocolCommand.moc"
