/*
 * Tests the bus command encoder by wiring it to a fake kernel that records each call as a line of
 * text, a fake window, a fake database, a sleeper and a fixed clock. Each test calls one encoder
 * entry point and compares the recorded lines with the expected ones. Protocol lines are first
 * split and classified the same way the server does, then handed to ControllerCommand. Because the
 * sleeper writes into the kernel's call list, waits show up in order between the sends.
 */
#include <QTest>

#include "FakeBusKernel.h"
#include "FakeDaemonWindow.h"
#include "server/bus/BusCommandEncoder.h"
#include "server/storage/ServerDatabase.h"
#include "shared/EConvertError.h"
#include "shared/ProtocolLine.h"

using namespace server;

namespace {

// The action tables of the database as a test sets them.
class FakeDatabase : public ServerDatabase
{
public:
    // Read through the Connected override; doAction sets it false to show that a disconnected
    // database stops any sending.
    bool connected = true;
    QHash<int, QString> msg;
    QHash<int, QString> lliList;
    // Filled by setActionVar and looked up by SetVarAndGetAction. A missing id yields a default
    // VarAction.
    QHash<int, VarAction> varActions; // by variable id
    // Each SetVarAndGetAction call appends "id=value" here, so a test can see that a variable was
    // set even when nothing was sent.
    QStringList setVars;

    void Connect(const QString&, const QString&, const QString&, int) override {}
    void Disconnect() override {}
    bool Connected() const override { return connected; }
    void SetBusId(int) override {}
    // Hands back the stored action only for the values 0 and 1. Any other value gets a default
    // VarAction, which is how setActionVar shows that other values only set the variable.
    VarAction SetVarAndGetAction(int id, int value) override
    {
        setVars << QStringLiteral("%1=%2").arg(id).arg(value);
        return value == 0 || value == 1 ? varActions.value(id) : VarAction{};
    }
    QString GetActionItemMsg(int id) override { return msg.value(id); }
    QString GetActionItemLliList(int id) override { return lliList.value(id); }
};

// "<id LE><4 zero bytes>" + payload, as the fake kernel writes buffers
QString message(quint16 id, const QString& payloadHex, int length)
{
    // The message id goes low byte first, so id 322 (0x0142) starts "4201". The string is then
    // padded with "00" until it holds length bytes. The length therefore counts the two id bytes,
    // the four zero bytes and the payload: "8528" with length 8 fills 2+4+2 bytes exactly.
    QString hex = QStringLiteral("%1%2").arg(id & 0xFF, 2, 16, QLatin1Char('0')).arg(id >> 8, 2, 16, QLatin1Char('0')) +
                  QStringLiteral("00000000") + payloadHex;
    while (hex.size() < 2 * length)
        hex += QStringLiteral("00");
    return hex;
}

// The expected kernel line for one message: lli, then mode, then the whole buffer in hex.
QString sent(int lli, int mode, quint16 id, const QString& payloadHex, int length)
{
    return QStringLiteral("sendZarnMessage %1 %2 ").arg(lli).arg(mode) + message(id, payloadHex, length);
}

// The expected kernel line for a job. The third number is always 0 in these expectations.
QString job(int lli, int number, const QString& payloadHex = {})
{
    return QStringLiteral("startZarnJob %1 %2 0 ").arg(lli).arg(number) + payloadHex;
}

} // namespace

class tst_BusCommandEncoder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void controllerCommands_data();
    void controllerCommands();
    void wordsThatMustBeNumbers_data();
    void wordsThatMustBeNumbers();
    void actionTexts_data();
    void actionTexts();
    void commaText_data();
    void commaText();
    void doAction();
    void evacuationWords();
    void setActionVar();

private:
    std::unique_ptr<FakeBusKernel> m_kernel;
    std::unique_ptr<BusCommandEncoder> m_encoder;
    std::unique_ptr<FakeDaemonWindow> m_window;
    // Held by value and reset in init by assigning a fresh FakeDatabase, so the tables and the
    // connected flag never leak between tests.
    FakeDatabase m_db;
};

void tst_BusCommandEncoder::init()
{
    // QTest runs init before every test function and every data row, so each case starts with an
    // empty call list.
    m_kernel = std::make_unique<FakeBusKernel>();
    m_encoder = std::make_unique<BusCommandEncoder>(m_kernel.get(), nullptr);
    m_window = std::make_unique<FakeDaemonWindow>();
    m_db = FakeDatabase();
    m_encoder->SetWindow(m_window.get());
    m_encoder->SetDatabase(&m_db);
    // The sleeper logs "sleep N" into the kernel's own list, so a wait lands between the sends it
    // separates.
    m_encoder->SetSleeper([this](int ms) { m_kernel->calls << QStringLiteral("sleep %1").arg(ms); });
    // Fixed at 5 March 2024 14:07:09, so the TI field in actionTexts always encodes to 09 07 0e 05
    // 03 18.
    m_encoder->SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
}

void tst_BusCommandEncoder::controllerCommands_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("calls");
    auto row = [](const char* name, const char* line, QStringList calls) {
        QTest::newRow(name) << QByteArray(line) << calls;
    };
    // Every row on lli 257 sends in mode 0. The group address 272 sends in mode 2 (GROUPMODE,
    // SETPARKFLOOR).
    row("landing call up", "257 CALLA 5 A UP", {sent(257, 0, 322, "8528", 8)});
    row("car call door B", "257 CALLI 5 B DOWN", {sent(257, 0, 322, "4539", 8)});
    row("landing call C stop", "257 CALLA 3 C STOP", {sent(257, 0, 322, "833a", 8)});
    // Floor 65 does not raise an error here; the rest of the word still encodes.
    row("landing call down, floor masked", "272 CALLA 65 AB DOWN", {sent(272, 0, 322, "8120", 8)});
    row("destination call", "257 CALLDEST 3 B 7 A 15 2", {sent(257, 0, 368, "03010700000f02", 15)});
    // Unreadable or missing CALLDEST words give no exception. They leave zeros, so the payload is
    // all padding up to 15 bytes.
    row("destination call defaults", "257 CALLDEST x", {sent(257, 0, 368, "", 15)});
    row("lock landing calls", "257 LOCKA 4 A", {sent(257, 0, 357, "01040100", 10)});
    row("unlock car calls side B", "257 UNLOCKI 4 B", {sent(257, 0, 357, "00040001", 10)});
    // Any side other than exactly "A" encodes as side B: "AB" gives the same last two bytes as
    // "UNLOCKI 4 B".
    row("lock side must be exactly A", "257 LOCKI 2 AB", {sent(257, 0, 357, "01020001", 10)});
    // Unlike the CALLA floor in wordsThatMustBeNumbers, a bad LOCK floor drops the line silently,
    // with no exception.
    row("lock floor not a number", "257 LOCKI x A", {});
    row("group mode", "272 GROUPMODE 2", {sent(272, 2, 337, "00110102", 18)});
    row("group mode not a number", "272 GROUPMODE x", {});
    row("remote off hard", "258 REMOTEOFF ON HARD", {sent(258, 0, 337, "04070101", 18)});
    // Sent to 274 & 0xFF0F = 258 (0x112 becomes 0x102), the same address change the FM field makes
    // in actionTexts.
    row("remote off to the lift address", "274 REMOTEOFF OFF", {sent(258, 0, 337, "04070000", 18)});
    row("controller 9 has no bit", "265 REMOTEOFF ON", {});
    // The switch word is matched case-sensitively here, while SETPARKFLOOR upper-cases its state
    // first.
    row("switch word exact", "257 REMOTEOFF on", {});
    row("car-call priority", "257 INNENPRIO ON", {sent(257, 0, 337, "022401", 18)});
    row("landing calls off", "257 LANDINGCALLS OFF", {sent(257, 0, 337, "020f01", 18)});
    row("landing calls on", "257 LANDINGCALLS ON", {sent(257, 0, 337, "020f00", 18)});
    row("vip mode on", "257 VIPMODE ON 7", {sent(257, 0, 337, "02140107", 18)});
    row("vip mode off", "257 VIPMODE OFF", {sent(257, 0, 337, "021400", 18)});
    row("door lock", "263 DOORLOCK ON", {sent(263, 0, 337, "801001", 18)});
    row("park drive", "257 GOPARKING 4", {sent(257, 0, 337, "0201040410", 18)});
    row("park drive not a number", "257 GOPARKING x", {});
    row("park floor, state upper-cased", "272 SETPARKFLOOR 3 on", {sent(272, 2, 337, "00220103", 18)});
    row("park floors all off", "272 SETPARKFLOOR 0 ALLOFF", {sent(272, 2, 337, "00220200", 18)});
    row("park floor bad state", "272 SETPARKFLOOR 3 maybe", {});
    row("keypad key S+U", "512 KEYPADPRESS SU", {sent(512, 0, 112, "110000", 9)});
    row("keypad key E", "513 KEYPADPRESS E", {sent(513, 0, 112, "040001", 9)});
    row("keypad S L R", "513 KEYPADPRESS xRLS", {sent(513, 0, 112, "1a0001", 9)});
    row("keypad S E U", "513 KEYPADPRESS SEU", {sent(513, 0, 112, "150001", 9)});
    // Up and down together, or no known key letter, send nothing.
    row("keypad U D", "513 KEYPADPRESS UD", {});
    row("keypad nothing", "513 KEYPADPRESS s", {});
    // All four arrows start job 53 on the lift instead of sending a key message.
    row("keypad all arrows: first page", "513 KEYPADPRESS LRUD", {job(513, 53, "5b01000000006a0000")});
    row("debug key in hex", "257 DEBUGPRESS 78", {sent(257, 0, 141, "0178", 39)});
    // ZARN_CUS comes before the address, and that address is still masked from 274 to 258.
    row("custom message", "ZARN_CUS 274 6 1", {sent(258, 0, 339, "060100", 17)});
    row("custom message, first value not a number", "ZARN_CUS 257 x 1", {});
    row("set time", "257 SETTIME", {job(257, 52)});
    // One hex payload, split over two literals that the compiler joins.
    row("clear statistics", "257 CLEARSTATS",
        {job(257, 53,
             "5b01000000006600"
             "00")});
    row("recording start", "257 REC START 100", {job(257, 91, "32010000000001016400")});
    // Without a count, RESTART sends ffff where START 100 sends 6400.
    row("recording restart default count", "257 REC RESTART", {job(257, 91, "3201000000000201ffff")});
    row("recording stop", "257 REC STOP", {job(257, 91, "32010000000003000000")});
    row("recording state", "257 REC STATUS", {job(257, 101)});
}

void tst_BusCommandEncoder::controllerCommands()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, calls);
    const QList<QByteArray> words = ProtocolLine::split(line);
    const ProtocolCommand::Command cmd = ProtocolCommand::classify(words);
    // Guards the table: a row whose line is not classified would otherwise pass with an empty call
    // list.
    QVERIFY(cmd.id != ProtocolCommand::Id::None);
    m_encoder->ControllerCommand(cmd.id, cmd.lli, words);
    QCOMPARE(m_kernel->calls, calls);
}

void tst_BusCommandEncoder::wordsThatMustBeNumbers_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("call floor") << QByteArray("257 CALLA x A UP");
    // The floor word between CALLI and the side is missing, so the double blank has to make the
    // conversion fail.
    QTest::newRow("car call floor") << QByteArray("257 CALLI  A");
    QTest::newRow("vip value") << QByteArray("257 VIPMODE ON x");
    QTest::newRow("debug key") << QByteArray("257 DEBUGPRESS zz");
}

void tst_BusCommandEncoder::wordsThatMustBeNumbers()
{
    QFETCH(QByteArray, line);
    const QList<QByteArray> words = ProtocolLine::split(line);
    const ProtocolCommand::Command cmd = ProtocolCommand::classify(words);
    // Each of these words has to throw EConvertError out of ControllerCommand, and nothing may
    // reach the kernel first.
    QVERIFY_THROWS_EXCEPTION(EConvertError, m_encoder->ControllerCommand(cmd.id, cmd.lli, words));
    QVERIFY(m_kernel->calls.isEmpty());
}

void tst_BusCommandEncoder::actionTexts_data()
{
    QTest::addColumn<int>("lli");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("params");
    QTest::addColumn<QStringList>("calls");
    // Text after '*' is help and is dropped. FM encodes 04 for the lift at 258, as in "258
    // REMOTEOFF".
    QTest::newRow("remote off with help text") << 258 << "337,18,FM,15,1 * switch the lift off"
                                               << "" << QStringList{sent(258, 0, 337, "040f01", 18)};
    QTest::newRow("wait between messages")
        << 257 << "100,6;W500;101,6"
        << "" << QStringList{sent(257, 0, 100, "", 6), "sleep 500", sent(257, 0, 101, "", 6)};
    // An empty message between two semicolons stops the whole text, so 101 is never sent.
    QTest::newRow("empty message ends") << 257 << "100,6;;101,6"
                                        << "" << QStringList{sent(257, 0, 100, "", 6)};
    // W or w waits for at most the first four digits (123456 gives 1234). A wait with no digits or
    // with a non-digit waits 0.
    QTest::newRow("wait, four digits at most") << 257 << "w123456;W;Wx"
                                               << "" << QStringList{"sleep 1234", "sleep 0", "sleep 0"};
    // Pn takes parameter n counting from 0: P0 gives 7, P1 and P01 give 8, and P5 is past the
    // list, so it gives 00.
    QTest::newRow("parameters") << 257 << "50,7,P0;51,7,P5;52,8,P1,P01"
                                << "7,8"
                                << QStringList{sent(257, 0, 50, "07", 7), sent(257, 0, 51, "00", 7),
                                               sent(257, 0, 52, "0808", 8)};
    QTest::newRow("parameter not a number gives 0") << 257 << "50,7,P0"
                                                    << "x" << QStringList{sent(257, 0, 50, "00", 7)};
    QTest::newRow("quoted parameters") << 257 << "50,8,P0,P1"
                                       << "\"1\" 2" << QStringList{sent(257, 0, 50, "0102", 8)};
    // A declared length of 50 is larger than the buffer this message needs, so the real size 2+4+2
    // = 8 is used.
    QTest::newRow("declared length too long is ignored") << 257 << "50,50,1,2"
                                                         << "" << QStringList{sent(257, 0, 50, "0102", 8)};
    QTest::newRow("declared length pads") << 257 << "50,10,1"
                                          << "" << QStringList{sent(257, 0, 50, "01", 10)};
    QTest::newRow("declared length not a number") << 257 << "50,x,1"
                                                  << "" << QStringList{sent(257, 0, 50, "01", 7)};
    // A length of 0 lets the fields set the size. TI writes six clock bytes (seconds, minutes,
    // hour, day, month, year 24), and 9 follows them: 6+6+1 = 13.
    QTest::newRow("time, then a field behind it") << 257 << "50,0,TI,9"
                                                  << "" << QStringList{sent(257, 0, 50, "09070e05031809", 13)};
    QTest::newRow("lower case fields") << 257 << "50,8,fm,$1f"
                                       << "" << QStringList{sent(257, 0, 50, "021f", 8)};
    QTest::newRow("plain fields keep their low byte") << 257 << "50,7,258"
                                                      << "" << QStringList{sent(257, 0, 50, "02", 7)};
    QTest::newRow("group controller") << 272 << "60,8,FM,1"
                                      << "" << QStringList{sent(272, 2, 60, "0001", 8)};
    QTest::newRow("group lift goes to its lift address") << 274 << "60,7,FM"
                                                         << "" << QStringList{sent(258, 0, 60, "04", 7)};
    // 265 & 0xFF0F is 265 itself, so the address stays unchanged; FM still takes its byte but
    // writes 0.
    QTest::newRow("controller 9: FM counts, writes 0") << 265 << "60,8,FM,1"
                                                       << "" << QStringList{sent(265 & 0xFF0F, 0, 60, "0001", 8)};
    // A bad field stops the message it is in and every later one, while the messages before it
    // have already gone out.
    QTest::newRow("bad field ends everything") << 257 << "50,7,1;51,6,X;52,6"
                                               << "" << QStringList{sent(257, 0, 50, "01", 7)};
    QTest::newRow("bad message id ends everything") << 257 << "x,6;52,6"
                                                    << "" << QStringList{};
    QTest::newRow("bad parameter index ends everything") << 257 << "50,6,Px;52,6"
                                                         << "" << QStringList{};
    // An empty field only ends the fields of its own message; the 2 after it is dropped.
    QTest::newRow("empty field ends the fields") << 257 << "50,7,1,,2"
                                                 << "" << QStringList{sent(257, 0, 50, "01", 7)};
    QTest::newRow("help text only") << 257 << "* nothing to send"
                                    << "" << QStringList{};
    // Length 6 leaves room for the id and four zero bytes only, so field 1 is cut off.
    QTest::newRow("declared length of six cuts the fields") << 257 << "50,6,1"
                                                            << "" << QStringList{sent(257, 0, 50, "", 6)};
    // 41 fields are given, but a 40-byte buffer holds 6 header bytes plus only 34 of them.
    QTest::newRow("more fields than the buffer holds")
        << 257 << "50,0," + QString(QStringLiteral("1,")).repeated(40) + "2"
        << "" << QStringList{sent(257, 0, 50, QString(QStringLiteral("01")).repeated(34), 40)};
}

void tst_BusCommandEncoder::actionTexts()
{
    QFETCH(int, lli);
    QFETCH(QString, msg);
    QFETCH(QString, params);
    QFETCH(QStringList, calls);
    m_encoder->ExecuteActionText(lli, msg, params);
    QCOMPARE(m_kernel->calls, calls);
}

void tst_BusCommandEncoder::commaText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("commas") << "1,2,3" << QStringList{"1", "2", "3"};
    // Blanks split entries just like commas, and "2, 3" does not leave an empty entry behind the
    // comma.
    QTest::newRow("blanks separate") << "1 2, 3" << QStringList{"1", "2", "3"};
    // Empty entries are kept, including one after a trailing comma.
    QTest::newRow("empty entries") << "1,,2," << QStringList{"1", "", "2", ""};
    // Quotes group a value containing blanks, and a doubled quote inside quotes becomes one quote.
    QTest::newRow("quotes group") << "\"a b\",\"say \"\"hi\"\"\"" << QStringList{"a b", "say \"hi\""};
}

void tst_BusCommandEncoder::commaText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, list);
    QCOMPARE(BusCommandEncoder::CommaTextToList(text), list);
}

void tst_BusCommandEncoder::doAction()
{
    // The text and the lli list are trimmed. The help text is cut, and "x" in the list is skipped
    // while 257 and 258 both get the message.
    m_db.msg[5] = QStringLiteral("  50,7,P0 * help  ");
    m_db.lliList[5] = QStringLiteral(" 257,x, 258 ");
    m_encoder->DoAction(5, QStringLiteral("3"), QString());
    QCOMPARE(m_kernel->calls, (QStringList{sent(257, 0, 50, "03", 7), sent(258, 0, 50, "03", 7)}));

    m_kernel->calls.clear();
    // The third argument names one address and replaces the item's list. With no parameters, P0
    // encodes 00.
    m_encoder->DoAction(5, QString(), QStringLiteral("1025"));
    QCOMPARE(m_kernel->calls, QStringList{sent(1025, 0, 50, "00", 7)});

    m_kernel->calls.clear();
    // The line holds the item, its parameters and the address, separated by blanks.
    m_encoder->DoActionLine(QStringLiteral("5 9 260"));
    QCOMPARE(m_kernel->calls, QStringList{sent(260, 0, 50, "09", 7)});

    // the window's Execute: the item's own list first
    m_kernel->calls.clear();
    // While the item has its own list, the given 259 is not used and both listed addresses are
    // sent to.
    m_encoder->ExecuteActionItemFor(259, 5, QStringLiteral("1"));
    QCOMPARE(m_kernel->calls.size(), 2);
    m_db.lliList.remove(5);
    m_kernel->calls.clear();
    m_encoder->ExecuteActionItemFor(259, 5, QStringLiteral("1"));
    QCOMPARE(m_kernel->calls, QStringList{sent(259, 0, 50, "01", 7)});

    m_kernel->calls.clear();
    m_db.connected = false;
    // With the database disconnected, even an explicit address sends nothing.
    m_encoder->DoAction(5, QString(), QStringLiteral("259"));
    QVERIFY(m_kernel->calls.isEmpty());
}

void tst_BusCommandEncoder::evacuationWords()
{
    m_db.msg[7] = QStringLiteral("StopEvac,1,2 * stops groups 1 and 2");
    m_db.msg[8] = QStringLiteral("STARTEVACNORMAL,3");
    m_db.msg[9] = QStringLiteral("STARTEVACEMERGENCYPOWER");
    m_db.lliList[7] = QStringLiteral("257");
    // evacuation control off: the text runs as an ordinary action text and stops at its first word
    m_encoder->DoAction(7, QString(), QString());
    // With evacuation control off, "StopEvac" is not a valid message id, so the whole text ends
    // before sending.
    QVERIFY(m_window->evacRequests.isEmpty());
    QVERIFY(m_kernel->calls.isEmpty());

    m_window->evacEnabled = true;
    m_encoder->DoAction(7, QString(), QString());
    m_encoder->DoAction(8, QString(), QString());
    m_encoder->DoAction(9, QString(), QString());
    // The words match regardless of case: StopEvac gives request 0, normal gives 1 and emergency
    // power gives 2. The rest of the text, without its help part, follows the number.
    QCOMPARE(m_window->evacRequests, (QStringList{"0 1,2", "1 3", "2 "}));
    QVERIFY(m_kernel->calls.isEmpty());
}

void tst_BusCommandEncoder::setActionVar()
{
    m_db.msg[11] = QStringLiteral("60,7,P0");
    m_db.lliList[11] = QStringLiteral("1025");
    VarAction action;
    action.actionItem = 11;
    action.params = QStringLiteral("4");
    m_db.varActions[2] = action;

    // Value 1 with address 257 runs item 11 there with the action's own parameters "4".
    m_encoder->SetActionVar(2, 1, QString(), 257);
    QCOMPARE(m_kernel->calls, QStringList{sent(257, 0, 60, "04", 7)});

    // no lift given: the item's list, with the parameters of the line
    m_kernel->calls.clear();
    // With address -1 the item's list (1025) is used, and the given "6" replaces the action's
    // parameters.
    m_encoder->SetActionVar(2, 0, QStringLiteral("6"), -1);
    QCOMPARE(m_kernel->calls, QStringList{sent(1025, 0, 60, "06", 7)});

    // the variable's own list first
    action.lliList = QStringLiteral("1026,1027");
    m_db.varActions[2] = action;
    m_kernel->calls.clear();
    // A list stored on the variable's action takes priority over the item's list.
    m_encoder->SetActionVar(2, 0, QString(), -1);
    QCOMPARE(m_kernel->calls, (QStringList{sent(1026, 0, 60, "04", 7), sent(1027, 0, 60, "04", 7)}));

    // other values only set the variable
    m_kernel->calls.clear();
    // Value 5 gets a default action from the fake, so only the variable is recorded.
    m_encoder->SetActionVar(2, 5, QString(), 257);
    QVERIFY(m_kernel->calls.isEmpty());
    QCOMPARE(m_db.setVars.last(), QStringLiteral("2=5"));
}

QTEST_GUILESS_MAIN(tst_BusCommandEncoder)
#include "tst_BusCommandEncoder.moc"
