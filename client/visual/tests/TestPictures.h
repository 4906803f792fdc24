/*
 * Test doubles that the parser tests hand in place of real pictures and windows. The lift and
 * escalator doubles derive from the real control classes through the LoggingPicture, LoggingLift
 * and LoggingEscalator templates, whose overrides write a log entry and then forward to the base,
 * so the real state changes too. The keypad, the tool window and FakeWindows only log. All entries
 * land in pictureLog, whose entries pile up for the life of the process: nothing here clears them.
 * FakeWindows registers itself as every monitor window on construction and removes the
 * registration on destruction.
 */
#pragma once

#include <QMap>
#include <QObject>
#include <QStringList>

#include "client/core/MonitorPictureDetails.h"
#include "client/core/MonitorWindows.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/visual/TElevatorControl.h"
#include "client/visual/TEscalatorControl.h"

namespace client {

// Real picture objects for the kinds whose drawing comes later: each is the real
// lift or escalator base with the calls of its concrete picture recorded. Every
// setter the parser reaches writes one entry "<objectName>.<call>" into a shared
// log, so a test reads what a line did in the order it was done.

inline QStringList& pictureLog()
{
    // Because the function is inline, every translation unit that includes this header shares this
    // one list.
    static QStringList log;
    return log;
}

inline QString hex(quint64 value)
{
    // Upper-case hex with a leading "$" and no padding; example: 31 gives "$1F".
    return QStringLiteral("$") + QString::number(value, 16).toUpper();
}

inline QString colorText(TColor32 color)
{
    // Prints the argb() value in upper-case hex without leading zeros.
    return QString::number(color.argb(), 16).toUpper();
}

inline QString colorText(TColor color)
{
    // The cast to quint32 makes a negative value print as 32-bit hex rather than with a minus
    // sign.
    return QString::number(quint32(color.value()), 16).toUpper();
}

inline QString directionName(TDirection direction)
{
    static const char* names[] = {"dtNone", "dtUp", "dtDown", "dtUpDown"};
    // Indexed by the enum's integer value, so the names must follow TDirection's order and the
    // value must lie in 0..3.
    return QString::fromLatin1(names[int(direction)]);
}

inline QString buttonName(TButtonType kind)
{
    static const char* names[] = {"btIDR", "btADRUp", "btADRDn", "btAdrUpDown"};
    // Same rule as directionName: the names follow TButtonType's order and the value must lie in
    // 0..3.
    return QString::fromLatin1(names[int(kind)]);
}

inline QString cabinNames(TCabinStates states)
{
    static const char* names[] = {"csArrowUp",
                                  "csArrowDown",
                                  "csLanding",
                                  "csError",
                                  "csOpenDoorA",
                                  "csOpenDoorB",
                                  "csOpenDoorC",
                                  "csOpeningDoorA",
                                  "csClosingDoorA",
                                  "csOpeningDoorB",
                                  "csClosingDoorB",
                                  "csOpeningDoorC",
                                  "csClosingDoorC",
                                  "csOutOfGroup",
                                  "csLightInterruptDoorA",
                                  "csLightInterruptDoorB",
                                  "csLightInterruptDoorC",
                                  "csDoorLocked"};
    QStringList set;
    // Bit n of the flags picks names[n]. Example: bits 0 and 2 set give "csArrowUp+csLanding"; no
    // flag gives an empty string, and bits above the 18 names are not shown.
    for (int bit = 0; bit < int(std::size(names)); ++bit) {
        if (states.toInt() & (1u << bit))
            set << QString::fromLatin1(names[bit]);
    }
    return set.join(QLatin1Char('+'));
}

// Adds the log entries of the state setters every picture has.
template <class Base> class LoggingPicture : public Base
{
public:
    // The object name becomes the prefix of every entry this picture writes.
    explicit LoggingPicture(const QString& name) { this->setObjectName(name); }

    void log(const QString& call) { pictureLog().append(this->objectName() + QLatin1Char('.') + call); }

    // The entry is written before the base runs, so it stands ahead of any entry that a call made
    // from the base writes.
    void SetEnabled(bool value) override
    {
        log(QStringLiteral("SetEnabled(%1)").arg(int(value)));
        Base::SetEnabled(value);
    }
    void SetExtendedState(TExtendedState value) override
    {
        static const char* names[] = {"esNormal", "esSpecial", "esAlert"};
        // The names must follow TExtendedState's order.
        log(QStringLiteral("SetExtendedState(%1)").arg(QLatin1String(names[int(value)])));
        Base::SetExtendedState(value);
    }
    void SetStatus(TColor32 back, TColor font, const QString& text) override
    {
        // Example entry: "<name>.SetStatus(<back hex>,<font hex>,<text>)".
        log(QStringLiteral("SetStatus(%1,%2,%3)").arg(colorText(back), colorText(font), text));
        Base::SetStatus(back, font, text);
    }
};

// Adds the lift setters to the logged ones. The using declaration for log is needed because log
// belongs to a dependent base, which unqualified lookup inside a template does not search.
template <class Base> class LoggingLift : public LoggingPicture<Base>
{
public:
    using LoggingPicture<Base>::LoggingPicture;
    using LoggingPicture<Base>::log;

    void SetSikState(TSikStates value) override
    {
        log(QStringLiteral("SetSikState(%1)").arg(value));
        Base::SetSikState(value);
    }
    void SetRealPos(int value) override
    {
        log(QStringLiteral("SetRealPos(%1)").arg(value));
        Base::SetRealPos(value);
    }
    void SetDirection(TDirection value) override
    {
        log(QStringLiteral("SetDirection(%1)").arg(directionName(value)));
        Base::SetDirection(value);
    }
    void SetDirectionEAZ(TDirection value) override
    {
        log(QStringLiteral("SetDirectionEAZ(%1)").arg(directionName(value)));
        Base::SetDirectionEAZ(value);
    }
    void SetFloor(int value) override
    {
        log(QStringLiteral("SetFloor(%1)").arg(value));
        Base::SetFloor(value);
    }
};

// The large lift picture's cabin flags and call buttons.
class TestElevatorImage : public LoggingLift<TElevatorControl>, public AbstractElevatorImage
{
public:
    // LoggingLift(name) is the injected name of the template base, so no template arguments are
    // needed.
    TestElevatorImage(const QString& name, int liftId, TLiftType type) : LoggingLift(name)
    {
        SetLiftID(liftId);
        SetLiftType(type);
    }

    Kind imageKind() const override { return Kind::ElevatorImage; }

    TCabinStates CabinState() const override { return m_cabin; }
    // The flags are kept here in m_cabin and not forwarded to the base; Changed() is the base's.
    void SetCabinState(TCabinStates value) override
    {
        log(QStringLiteral("SetCabinState(%1)").arg(cabinNames(value)));
        m_cabin = value;
        Changed();
    }
    // Returns the public field, which starts true.
    bool AnimatedDoors() const override { return animatedDoors; }
    void SetButtonActive(int Floor, int Door, TButtonType Kind, bool On) override
    {
        log(QStringLiteral("SetButtonActive(%1,%2,%3,%4)").arg(Floor).arg(Door).arg(buttonName(Kind)).arg(int(On)));
        setButton(Floor, Door, Kind, On);
    }
    void SetButtonsActive(int Door, TButtonType Kind, quint64 Mask) override
    {
        log(QStringLiteral("SetButtonsActive(%1,%2,%3)").arg(Door).arg(buttonName(Kind), hex(Mask)));
        // Bit n of Mask is floor n. The loop stops at the lift's floor count from RealPosFloor and
        // at 64, the width of the mask; example: Mask 0x5 with 4 floors turns floors 0 and 2 on
        // and 1 and 3 off.
        for (int floor = 0; floor < RealPosFloor().size() && floor < 64; ++floor)
            setButton(floor, Door, Kind, Mask & (quint64(1) << floor));
    }
    void SetAllButtonsActive(int Door, TButtonType Kind, bool On) override
    {
        log(QStringLiteral("SetAllButtonsActive(%1,%2,%3)").arg(Door).arg(buttonName(Kind)).arg(int(On)));
        // Sets all 64 floors, whatever the lift's floor count.
        for (int floor = 0; floor < 64; ++floor)
            setButton(floor, Door, Kind, On);
    }
    void SetButtonsLocked(int Door, bool CarCalls, quint64 Mask) override
    {
        // Locked and boxed masks are only logged; no state keeps them.
        log(QStringLiteral("SetButtonsLocked(%1,%2,%3)").arg(Door).arg(int(CarCalls)).arg(hex(Mask)));
    }
    void SetButtonsBoxed(int Door, bool CarCalls, quint64 Mask) override
    {
        log(QStringLiteral("SetButtonsBoxed(%1,%2,%3)").arg(Door).arg(int(CarCalls)).arg(hex(Mask)));
    }

    // A button never set reads as false, the default of QMap::value.
    bool buttonActive(int floor, int door, TButtonType kind) const { return m_buttons.value(key(floor, door, kind)); }

    // As a real picture after construction.
    bool animatedDoors = true;

private:
    // Packs the three into one key: kind in bits 0 to 3, door in 4 to 7, floor from bit 8.
    // Example: floor 2, door 1, kind 1 gives 512 + 16 + 1 = 529. Keys stay distinct only while
    // door and kind are below 16.
    static int key(int floor, int door, TButtonType kind) { return (floor << 8) | (door << 4) | int(kind); }
    void setButton(int floor, int door, TButtonType kind, bool on)
    {
        // Floors outside 0..63 are dropped without an entry in m_buttons.
        if (floor >= 0 && floor < 64)
            m_buttons[key(floor, door, kind)] = on;
    }

    TCabinStates m_cabin;
    QMap<int, bool> m_buttons;
};

class TestToolWin : public AbstractToolWin
{
public:
    // The owner is not owned; it only lends its object name to the entries.
    explicit TestToolWin(QObject* owner) : m_owner(owner) {}
    void SetText(const QString& Html) override
    {
        // Example entry: "<owner>.ToolWindow(<html>)"; the text is also kept in the public field
        // text.
        pictureLog().append(m_owner->objectName() + QStringLiteral(".ToolWindow(") + Html + QLatin1Char(')'));
        text = Html;
    }
    QString text;

private:
    QObject* m_owner;
};

// The overview lift box: its tooltip is a short summary of the two texts here.
class TestMiniElevatorImage : public LoggingLift<TElevatorControl>, public AbstractMiniElevatorImage
{
public:
    TestMiniElevatorImage(const QString& name, int liftId) : LoggingLift(name) { SetLiftID(liftId); }

    Kind imageKind() const override { return Kind::MiniElevatorImage; }

    QString GetToolTipHtml() const override
    {
        // Empty when both texts are empty; otherwise, for example, "mode=A;special=" when only the
        // mode text is set.
        if (ModeText().isEmpty() && SpecialText().isEmpty())
            return QString();
        return QStringLiteral("mode=") + ModeText() + QStringLiteral(";special=") + SpecialText();
    }
    void SetBlinkColor(TColor32 value) override
    {
        log(QStringLiteral("SetBlinkColor(%1)").arg(colorText(value)));
        // Stored here only, without forwarding to the base.
        blinkColor = value;
    }
    AbstractToolWin* ToolWindow() override { return &tool; }

    TColor32 blinkColor = 0xFF7F007Fu;
    // Constructed with this, so the tool window's entries carry this picture's object name.
    TestToolWin tool{this};
};

template <class Base> class LoggingEscalator : public LoggingPicture<Base>
{
public:
    using LoggingPicture<Base>::LoggingPicture;
    using LoggingPicture<Base>::log;

    void SetEscalatorStatus(TEscalatorStatus value) override
    {
        // Every status other than esOK logs as esFailure.
        log(QStringLiteral("SetEscalatorStatus(%1)").arg(value == TEscalatorStatus::esOK ? "esOK" : "esFailure"));
        Base::SetEscalatorStatus(value);
    }
    void SetEscalatorDrive(TEscalatorDrive value) override
    {
        static const char* names[] = {"edStop", "edUp", "edDown"};
        // The names must follow TEscalatorDrive's order.
        log(QStringLiteral("SetEscalatorDrive(%1)").arg(QLatin1String(names[int(value)])));
        Base::SetEscalatorDrive(value);
    }
};

class TestEscalatorImage : public LoggingEscalator<TEscalatorControl>
{
public:
    TestEscalatorImage(const QString& name, int id) : LoggingEscalator(name) { SetEscalatorID(id); }
    Kind imageKind() const override { return Kind::EscalatorImage; }
};

class TestMiniEscalatorImage : public LoggingEscalator<TEscalatorControl>, public AbstractMiniEscalatorImage
{
public:
    TestMiniEscalatorImage(const QString& name, int id) : LoggingEscalator(name) { SetEscalatorID(id); }
    Kind imageKind() const override { return Kind::MiniEscalatorImage; }
    AbstractToolWin* ToolWindow() override { return &tool; }

    TestToolWin tool{this};
};

class TestKeypad : public QObject, public AbstractKeypadImage, public AbstractKeypadDisplay
{
public:
    TestKeypad(const QString& name, int liftId) : m_liftId(liftId) { setObjectName(name); }

    QObject* imageObject() override { return this; }
    int LiftId() const override { return m_liftId; }
    bool ProcessData() const override { return m_processData; }
    void SetProcessData(bool value) override { m_processData = value; }
    void SetDisplayChars(int From, int To, const QString& Hex) override
    {
        // Logged only, with the hex text as received; no display changes.
        pictureLog().append(objectName() + QStringLiteral(".SetDisplayChars(%1,%2,%3)").arg(From).arg(To).arg(Hex));
    }
    void SetOverlayChars(int From, int To, const QString& Hex) override
    {
        pictureLog().append(objectName() + QStringLiteral(".SetOverlayChars(%1,%2,%3)").arg(From).arg(To).arg(Hex));
    }

private:
    int m_liftId;
    bool m_processData = false;
};

class TestContainer : public AbstractImageContainer
{
public:
    QList<AbstractMonitorImage*> monitorImages() override { return pictures; }
    // No nested containers, so a search through this container ends here.
    QList<AbstractImageContainer*> nestedContainers() override { return {}; }

    QList<AbstractMonitorImage*> pictures;
};

// Every window the parser talks to, logging each call into the same log.
class FakeWindows : public AbstractMainWindow,
                    public AbstractWaitNotice,
                    public AbstractModemNotice,
                    public AbstractDebugWindow,
                    public AbstractFileTransferWindow,
                    public AbstractVktRecWindow,
                    public AbstractDiagnoseWindow
{
public:
    class DestCall : public AbstractDestCallDialog
    {
    public:
        bool Visible() const override { return visible; }
        void ShowResponse(int Lift, int Code) override
        {
            // FakeWindows::log is static, so the nested dialog can write entries without a
            // FakeWindows instance.
            log(QStringLiteral("frmDestCallDlg.ShowResponse(%1,%2)").arg(Lift).arg(Code));
        }
        void SetSource(int, int) override {}
        void SetGroup(int) override {}
        void ShowDialog() override {}
        bool visible = true;
    };
    class EscalatorErrors : public AbstractEscalatorErrorList
    {
    public:
        bool Visible() const override { return visible; }
        int CurrentLLI() const override { return currentLli; }
        void AddIOReply(const QString& Hex) override
        {
            log(QStringLiteral("frmEscalatorErrorlist.AddIOReply(%1)").arg(Hex));
        }
        void SetCurrentLLI(int Lli) override { currentLli = Lli; }
        void ShowModal() override {}
        bool visible = true;
        int currentLli = 768;
    };

    FakeWindows()
    {
        // Every window slot points at this object or one of its nested dialogs, and
        // setMonitorWindows registers the set.
        MonitorWindows windows;
        windows.MainForm = this;
        windows.frmWait = this;
        windows.frmModemAnwahl = this;
        windows.frmDebug = this;
        windows.frmFileTransfer = this;
        windows.frmVktRec = this;
        windows.frmDiagnose = this;
        windows.frmDestCallDlg = &destCall;
        windows.frmEscalatorErrorlist = &escalatorErrors;
        setMonitorWindows(windows);
    }
    // Registers an empty set, so no pointer to this object stays registered after it is gone.
    ~FakeWindows() override { setMonitorWindows({}); }

    static void log(const QString& call) { pictureLog().append(call); }

    // Main window
    void UpdateLiftFailure(const QString& Key, int Lli, int Status, int Floor, int Direction) override
    {
        log(QStringLiteral("MainForm.UpdateLiftFailure(%1,%2,%3,%4,%5)")
                .arg(Key)
                .arg(Lli)
                .arg(Status)
                .arg(Floor)
                .arg(Direction));
    }
    void UpdateEscalatorFailure(int Id, const QString& State) override
    {
        log(QStringLiteral("MainForm.UpdateEscalatorFailure(%1,%2)").arg(Id).arg(State));
    }
    void AddCriticalEvent(const QString& Key, int Lli, int EventId, const QString& Time, const QString& Word6) override
    {
        log(QStringLiteral("MainForm.AddCriticalEvent(%1,%2,%3,%4,%5)")
                .arg(Key)
                .arg(Lli)
                .arg(EventId)
                .arg(Time, Word6));
    }
    void SetActionVar(int Id, int Value) override
    {
        log(QStringLiteral("MainForm.SetActionVar(%1,%2)").arg(Id).arg(Value));
    }
    // Always false for the parser.
    bool EventViewerChecked() const override { return false; }
    void ShowWarning(const QString& Text) override { log(QStringLiteral("MainForm.ShowWarning(%1)").arg(Text)); }

    void HideText() override { log(QStringLiteral("frmWait.HideText")); }
    void ShowText(const QString& Text) override { log(QStringLiteral("frmModemAnwahl.ShowText(%1)").arg(Text)); }
    void AddLogLine(const QString& Text) override { log(QStringLiteral("frmDebug.AddLogLine(%1)").arg(Text)); }
    void SetModemLog(const QString& HexText) override { log(QStringLiteral("frmDebug.SetModemLog(%1)").arg(HexText)); }
    void SetTransferStatus(const QString& Status, const QString& Arg, int Lli, const QStringList& Kind) override
    {
        log(QStringLiteral("frmFileTransfer.SetTransferStatus(%1,%2,%3,%4)")
                .arg(Status, Arg)
                .arg(Lli)
                .arg(Kind.join(u' ')));
    }

    // Recording window and lift details share CurrentLLI here.
    int CurrentLLI() const override { return currentLli; }
    void SetRecStatus(int State, int Percent, int Word5, int Filter, int Word7) override
    {
        log(QStringLiteral("frmVktRec.SetRecStatus(%1,%2,%3,%4,%5)")
                .arg(State)
                .arg(Percent)
                .arg(Word5)
                .arg(Filter)
                .arg(Word7));
    }
    void SetGroupMode(const QString& Value) override { log(QStringLiteral("frmDiagnose.SetGroupMode(%1)").arg(Value)); }
    void SetCounter(const QString& A, const QString& B, const QString& C, const QString& D) override
    {
        log(QStringLiteral("frmDiagnose.SetCounter(%1,%2,%3,%4)").arg(A, B, C, D));
    }
    void SetLoad(const QString& Text) override { log(QStringLiteral("frmDiagnose.SetLoad(%1)").arg(Text)); }
    void SetMsgCar(const QString& Value) override { log(QStringLiteral("frmDiagnose.SetMsgCar(%1)").arg(Value)); }
    void SetMsgDoor(const QString& Value) override { log(QStringLiteral("frmDiagnose.SetMsgDoor(%1)").arg(Value)); }
    void SetSHK(const QString& Value) override { log(QStringLiteral("frmDiagnose.SetSHK(%1)").arg(Value)); }
    void SetPosMM(const QString& Text) override { log(QStringLiteral("frmDiagnose.SetPosMM(%1)").arg(Text)); }
    void SetSysStat(const QString& Value) override { log(QStringLiteral("frmDiagnose.SetSysStat(%1)").arg(Value)); }
    void SetSpecialMode(const QString& Mode, const QString& Floor1, const QString& Floor2) override
    {
        log(QStringLiteral("frmDiagnose.SetSpecialMode(%1,%2,%3)").arg(Mode, Floor1, Floor2));
    }
    void AddDebugLine(const QString& Text) override { log(QStringLiteral("frmDiagnose.AddDebugLine(%1)").arg(Text)); }
    // These calls do nothing and write no entry; Visible always reports true.
    void ShowTreeNode(TTreeNodeData*, bool) override {}
    void ShowLift(int, bool) override {}
    void ShowWindow() override {}
    void HideWindow() override {}
    bool Visible() const override { return true; }

    // Starts at -1; tests set it where the parser compares against CurrentLLI.
    int currentLli = -1;
    DestCall destCall;
    EscalatorErrors escalatorErrors;
};

} // namespace client
