// What the picture menus offer and which toolbar items are usable, as tables:
// the rights and the pressed button against the items, captions and state
// word of the call button menu; the rights, the id and a foreign lift against
// the lift menu; connection, playback and the focused node against the
// enabling of the monitoring toolbar; and what an escalator menu entry sends.
#include <QtTest>

#include "client/core/login/MenuRules.h"

using namespace client;

// Registers the two enums as meta-types so they can serve as data-table columns and pass through
// QFETCH.
Q_DECLARE_METATYPE(client::TButtonType)
Q_DECLARE_METATYPE(client::FocusKind)

namespace {

// Turns each call menu item into the text the tables list, so a whole menu compares as one
// readable QStringList; a value outside the switch yields an empty string.
QString name(CallMenuItem item)
{
    switch (item) {
    case CallMenuItem::ADRLock:
        return QStringLiteral("ADRLock");
    case CallMenuItem::ADRRelease:
        return QStringLiteral("ADRRelease");
    case CallMenuItem::IDRLock:
        return QStringLiteral("IDRLock");
    case CallMenuItem::IDRRelease:
        return QStringLiteral("IDRRelease");
    case CallMenuItem::GoParking:
        return QStringLiteral("GoParking");
    case CallMenuItem::SetParkFloor:
        return QStringLiteral("SetParkFloor");
    case CallMenuItem::RemoveParkFloor:
        return QStringLiteral("RemoveParkFloor");
    case CallMenuItem::DestinationCall:
        return QStringLiteral("DestinationCall");
    }
    return {};
}

// Lift menu items get short captions that differ from the enum names (KeypadModul is "Keypad",
// GoToLift "GoTo"), and the expected lists in liftMenu_data use these captions.
QString name(LiftMenuItem item)
{
    switch (item) {
    case LiftMenuItem::KeypadModul:
        return QStringLiteral("Keypad");
    case LiftMenuItem::LiftDetails:
        return QStringLiteral("Details");
    case LiftMenuItem::ErrorList:
        return QStringLiteral("ErrorList");
    case LiftMenuItem::Statistic:
        return QStringLiteral("Statistic");
    case LiftMenuItem::VktRecording:
        return QStringLiteral("VktRec");
    case LiftMenuItem::LiftActions:
        return QStringLiteral("Actions");
    case LiftMenuItem::FileTransferVkt:
        return QStringLiteral("FileVkt");
    case LiftMenuItem::FileTransferHrw:
        return QStringLiteral("FileHrw");
    case LiftMenuItem::GoToLift:
        return QStringLiteral("GoTo");
    case LiftMenuItem::VktEditor:
        return QStringLiteral("Editor");
    }
    return {};
}

// Every rights bit set; rows that test a single right pass the bare bit value instead.
constexpr quint32 All = 0xFFFFFFFFu;

} // namespace

class tst_MenuRules : public QObject
{
    Q_OBJECT

private slots:
    void callButtonMenu_data();
    void callButtonMenu();
    void liftMenu_data();
    void liftMenu();
    void enabling_data();
    void enabling();
    void escalatorEntry_data();
    void escalatorEntry();
};

// Each row presses a button on floor 5 and expects, for the given rights, whether a left click
// places a call, whether the menu opens, its items in order, the lock caption and the state word.
void tst_MenuRules::callButtonMenu_data()
{
    QTest::addColumn<quint32>("rights");
    QTest::addColumn<TButtonType>("type");
    QTest::addColumn<int>("door");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("boxed");
    QTest::addColumn<bool>("largeSingle");
    QTest::addColumn<bool>("destCall");
    QTest::addColumn<bool>("leftClickCalls");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<quint32>("stateWord");

    const auto up = TButtonType::btADRUp;
    const auto car = TButtonType::btIDR;
    QTest::newRow("car call, enabled, door A")
        << All << car << 0 << true << false << false << false << true << true << QStringList{"IDRLock", "GoParking"}
        << "Lock Car-Calls Door A Floor 5" << 0x105u;
    // Disabled, the same car button offers release instead of lock, and door 1 reads as B;
    // largeSingle and destCall add nothing on a car call.
    QTest::newRow("car call locked, door B")
        << All << car << 1 << false << false << true << true << true << true << QStringList{"IDRRelease", "GoParking"}
        << "Release Car-Calls Door B Floor 5" << 0x1000005u;
    // A landing button that is not on a large single lift offers only the lock, with no parking or
    // destination item.
    QTest::newRow("landing, enabled, door B, group picture")
        << All << up << 1 << true << false << false << false << true << true << QStringList{"ADRLock"}
        << "Lock Floor-Calls Door B Floor 5" << 0x1010105u;
    // On a large single lift the boxed flag picks the parking item: boxed offers RemoveParkFloor,
    // unboxed (next row) SetParkFloor.
    QTest::newRow("landing locked, single lift, parking floor")
        << All << TButtonType::btADRDn << 0 << false << true << true << false << true << true
        << QStringList{"ADRRelease", "RemoveParkFloor"} << "Release Floor-Calls Door A Floor 5" << 0x10005u;
    QTest::newRow("landing, single lift, no parking floor, destination calls")
        << All << TButtonType::btAdrUpDown << 0 << true << false << true << true << true << true
        << QStringList{"ADRLock", "SetParkFloor", "DestinationCall"} << "Lock Floor-Calls Door A Floor 5" << 0x10105u;
    // Right 64 alone keeps only the destination call, with an empty caption; the next row shows
    // the menu still opens, empty, when destination calls are off.
    QTest::newRow("calls alone: only the destination call")
        << 64u << up << 0 << true << false << true << true << true << true << QStringList{"DestinationCall"}
        << QString() << 5u;
    QTest::newRow("calls alone, no destination calls: nothing to offer")
        << 64u << up << 0 << true << false << true << false << true << true << QStringList{} << QString() << 5u;
    // A car call has no destination call, so right 64 alone leaves its menu empty.
    QTest::newRow("calls alone on a car call")
        << 64u << car << 0 << true << false << false << true << true << true << QStringList{} << QString() << 5u;
    // Right 128 alone gives the lock without the destination call, and a left click places no
    // call.
    QTest::newRow("lock calls without calls: no destination call, no left-click call")
        << 128u << up << 0 << true << false << false << true << false << true << QStringList{"ADRLock"}
        << "Lock Floor-Calls Door A Floor 5" << 0x10105u;
    QTest::newRow("actions alone open an empty menu")
        << 256u << car << 0 << true << false << false << false << false << true << QStringList{} << QString() << 5u;
    // With all three bits cleared nothing opens and the state word is zero, whatever the press
    // holds.
    QTest::newRow("without 64, 128 and 256 nothing opens")
        << (All & ~(64u | 128u | 256u)) << up << 1 << true << true << true << true << false << false << QStringList{}
        << QString() << 0u;
}

// Builds the press, checks the left-click rule from the rights alone, then the menu, and for menus
// that open decodes the state word back into the target a clicked item would act on.
void tst_MenuRules::callButtonMenu()
{
    QFETCH(quint32, rights);
    QFETCH(TButtonType, type);
    QFETCH(int, door);
    QFETCH(bool, enabled);
    QFETCH(bool, boxed);
    QFETCH(bool, largeSingle);
    QFETCH(bool, destCall);
    QFETCH(bool, leftClickCalls);
    QFETCH(bool, opens);
    QFETCH(QStringList, items);
    QFETCH(QString, caption);
    QFETCH(quint32, stateWord);

    CallButtonPress press;
    press.Floor = 5;
    press.Door = door;
    press.ButtonType = type;
    press.ButtonEnabled = enabled;
    press.ButtonBoxed = boxed;
    press.LargeSingleLift = largeSingle;
    press.UseDestCall = destCall;
    // In these rows a left click places a call where bit 64 is set (All, 64) and not where it is
    // missing (128, 256, the masked rights).
    QCOMPARE(LeftClickPlacesCall(rights), leftClickCalls);
    const CallButtonMenu menu = CallButtonMenuState(rights, press);
    QCOMPARE(menu.Opens, opens);
    QStringList shown;
    for (CallMenuItem item : menu.Items)
        shown << name(item);
    QCOMPARE(shown, items);
    QCOMPARE(menu.LockCaption, caption);
    QCOMPARE(menu.StateWord, stateWord);

    // The click on an item reads back what was pressed.
    if (!opens)
        return;
    // Only the round trip of floor and door through the state word is checked, not the layout of
    // the word.
    const CallMenuTarget target = DecodeCallState(menu.StateWord);
    QCOMPARE(target.Floor, 5);
    QCOMPARE(target.Door, door);
    // The lock flag is checked only where a lock item is shown; release menus leave it unchecked.
    if (shown.contains(QLatin1String("ADRLock")) || shown.contains(QLatin1String("IDRLock")))
        QVERIFY(target.Lock);
    // For menus without a destination call, the decoded car-call flag must match whether an IDR
    // button was pressed.
    if (!items.isEmpty() && !items.contains(QLatin1String("DestinationCall")))
        QCOMPARE(target.CarCall, type == TButtonType::btIDR);
}

// Each row gives rights, a lift id and whether the lift is foreign, and expects the items in
// order; GoTo appears in every row, even with no rights.
void tst_MenuRules::liftMenu_data()
{
    QTest::addColumn<quint32>("rights");
    QTest::addColumn<int>("liftId");
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("every right, a lift") << All << 257 << false
                                         << QStringList{"Keypad",  "Details", "ErrorList", "Statistic", "VktRec",
                                                        "Actions", "FileVkt", "GoTo",      "Editor"};
    // Only lift 272 gains FileHrw, between FileVkt and GoTo; lift 257 above gets every other item
    // but not this one.
    QTest::newRow("every right, the group controller: its own file transfer")
        << All << 272 << false << QStringList{"Keypad",  "Details", "ErrorList", "Statistic", "VktRec",
                                              "Actions", "FileVkt", "FileHrw",   "GoTo",      "Editor"};
    // A foreign lift keeps only Details, ErrorList and GoTo, even with every right.
    QTest::newRow("a foreign lift is only looked at")
        << All << 272 << true << QStringList{"Details", "ErrorList", "GoTo"};
    QTest::newRow("no rights") << 0u << 257 << false << QStringList{"GoTo"};
    QTest::newRow("keypad and details") << 4u << 257 << false << QStringList{"Keypad", "Details", "GoTo"};
    QTest::newRow("error list, statistic, recording")
        << (16u | 32u | 1024u) << 257 << false << QStringList{"ErrorList", "Statistic", "VktRec", "GoTo"};
    QTest::newRow("actions and editor") << 256u << 272 << false
                                        << QStringList{"Actions", "FileVkt", "FileHrw", "GoTo", "Editor"};
}

// The items are compared as one list, so order matters as much as content.
void tst_MenuRules::liftMenu()
{
    QFETCH(quint32, rights);
    QFETCH(int, liftId);
    QFETCH(bool, foreign);
    QFETCH(QStringList, items);

    QStringList shown;
    for (LiftMenuItem item : LiftMenuItems(rights, liftId, foreign))
        shown << name(item);
    QCOMPARE(shown, items);
}

// Each row sets all ten toolbar items to the before value, updates them for connection, playback,
// project and focus, and expects the ten results as digits in the order the comment below lists.
void tst_MenuRules::enabling_data()
{
    QTest::addColumn<bool>("connection");
    QTest::addColumn<bool>("playback");
    QTest::addColumn<bool>("project");
    QTest::addColumn<FocusKind>("focus");
    QTest::addColumn<bool>("before");
    // Keypad, SetTime, ErrorList, LiftDetails, Statistics, VktRecording, Scheduler, FloorPos, Refresh, RecPlayback
    QTest::addColumn<QString>("after");

    QTest::newRow("no project, nothing before") << false << false << false << FocusKind::None << false << "0000000000";
    // Without a connection the first seven items go off while FloorPos, Refresh and RecPlayback
    // keep their before value.
    QTest::newRow("no connection disables, the tree's items stay")
        << false << false << true << FocusKind::Lift << true << "0000000111";
    QTest::newRow("connected on a lift") << true << false << true << FocusKind::Lift << false << "1111111111";
    // With a group in focus Statistics comes on, but a disabled error list stays off; the next row
    // shows an enabled one is kept.
    QTest::newRow("connected on a group: statistics, not the error list")
        << true << false << true << FocusKind::Group << false << "1101111111";
    QTest::newRow("connected on a group keeps an enabled error list")
        << true << false << true << FocusKind::Group << true << "1111111111";
    // On an escalator (FocusKind::Other) ErrorList and Statistics keep their before value, here
    // off, while the rest come on.
    QTest::newRow("connected on an escalator leaves both")
        << true << false << true << FocusKind::Other << false << "1101011111";
    // During playback the first seven go off except LiftDetails, which keeps its before value; in
    // the next row, before false, it stays off.
    QTest::newRow("playback keeps the details enabled")
        << true << true << true << FocusKind::Lift << true << "0001000111";
    QTest::newRow("playback keeps the details disabled")
        << true << true << true << FocusKind::Group << false << "0000000111";
}

void tst_MenuRules::enabling()
{
    QFETCH(bool, connection);
    QFETCH(bool, playback);
    QFETCH(bool, project);
    QFETCH(FocusKind, focus);
    QFETCH(bool, before);
    QFETCH(QString, after);

    MonitorItemsState state;
    // All fields start from the same value, so each digit of the result shows whether the update
    // changed that item.
    state.Keypad = state.SetTime = state.ErrorList = state.LiftDetails = state.Statistics = before;
    state.VktRecording = state.Scheduler = state.FloorPos = state.RefreshLiftData = state.RecPlayback = before;
    const MonitorItemsState result = UpdateMonitorItems({connection, playback, project, focus}, state);
    QString shown;
    for (bool on : {result.Keypad, result.SetTime, result.ErrorList, result.LiftDetails, result.Statistics,
                    result.VktRecording, result.Scheduler, result.FloorPos, result.RefreshLiftData, result.RecPlayback})
        shown += on ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(shown, after);
}

// Each entry has the form caption;command and yields a command kind and, where something is sent,
// an action text or a variable and value.
void tst_MenuRules::escalatorEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("words");

    // A positive number makes an action: the words after the semicolon are sent as text with the
    // second argument of EscalatorMenuCommand, 1024 here, appended.
    QTest::newRow("action") << "Start;12" << int(EscalatorCommand::DoAction) << QStringList{"12 1024"};
    QTest::newRow("action with words") << "Start;12 3" << int(EscalatorCommand::DoAction) << QStringList{"12 3 1024"};
    // A negative number sets a variable: -7 1 sets variable 7 to 1; a missing or blank value sends
    // nothing.
    QTest::newRow("variable") << "Light;-7 1" << int(EscalatorCommand::SetVar) << QStringList{"7", "1"};
    QTest::newRow("variable without a value sends nothing")
        << "Light;-7" << int(EscalatorCommand::None) << QStringList{};
    QTest::newRow("variable with a blank value sends nothing")
        << "Light;-7 " << int(EscalatorCommand::None) << QStringList{};
    QTest::newRow("zero") << "Off;0 5" << int(EscalatorCommand::None) << QStringList{};
    QTest::newRow("no number") << "Off;x 5" << int(EscalatorCommand::None) << QStringList{};
    QTest::newRow("no command") << "Off;" << int(EscalatorCommand::None) << QStringList{};
    QTest::newRow("caption alone") << "Off" << int(EscalatorCommand::None) << QStringList{};
    // -2147483648 is the smallest 32-bit int and its negation does not fit, so the entry yields
    // None rather than a variable.
    QTest::newRow("the smallest number has no negative")
        << "Off;-2147483648 1" << int(EscalatorCommand::None) << QStringList{};
}

void tst_MenuRules::escalatorEntry()
{
    QFETCH(QString, entry);
    QFETCH(int, kind);
    QFETCH(QStringList, words);

    const EscalatorCommand command = EscalatorMenuCommand(entry, 1024);
    QCOMPARE(int(command.kind), kind);
    // Text is checked only for actions, Variable and Value only for variable settings; None rows
    // check just the kind.
    if (kind == EscalatorCommand::DoAction)
        QCOMPARE(QStringList{command.Text}, words);
    if (kind == EscalatorCommand::SetVar)
        QCOMPARE((QStringList{command.Variable, command.Value}), words);
}

QTEST_GUILESS_MAIN(tst_MenuRules)
#include "tst_MenuRules.moc"
