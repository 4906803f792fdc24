/*
 * Turns each received text line into updates of the monitor's windows and pictures, and tells the
 * connection how urgent each kind of line is. The constructor hands ProcessLine and LineKind to
 * the TMonitorModul; ProcessLine runs dispatch, which chooses a branch from the words at fixed
 * positions of the line. A picture line first goes through a Match method: it fills m_images from
 * the module and sets Matched on the fitting monitor objects, and then forEachMarked calls a
 * handler on each marked picture. Picture words reach their mon handlers through a routing table.
 * A conversion error drops the rest of the line and is logged at a limited rate.
 */
#include "client/core/connection/TMonitorParser.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QScopeGuard>

#include "client/core/ClientConvert.h"
#include "client/core/ClientUi.h"
#include "client/core/MonitorPictureDetails.h"
#include "client/core/MonitorWindows.h"
#include "client/core/database/TEleDB.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/connection/TStatusTxt.h"
#include "shared/EConvertError.h"
#include "shared/ProtocolWords.h"
#include "shared/Win1252.h"

namespace client {

namespace {

// Only the warnings about dropped or unrequested lines go to this category.
Q_LOGGING_CATEGORY(lcClientParser, "client.parser")

namespace W = ProtocolWords;

// Default for an id word that is not a number: such a line matches no picture, keypad or window.
constexpr int NoLift = -1;
// Default for a floor, position or value word that is not a number; a word that really reads -99
// is treated the same, as absent.
constexpr int NoFloor = -99;
// The blink colour that stops an overview box from blinking.
constexpr TColor32 NoBlink = 0xFF7F007Fu;

// Group ids have 0x10 in their low five bits: 0x0210 is a group, 0x0203 is not, and 0x0230 also
// counts as one (0x30 & 0x1F is 0x10).
constexpr int GroupBit = 0x10;
// Ids above this are a lift's signal variables, not action variables.
constexpr int LastActionVariableId = 0xFFFFF;
// A lift has at most 64 floors, and so has its group: floor masks are 64 bits wide.
constexpr int FloorCount = 64;

bool isGroupId(int id)
{
    // Only the low five bits decide; the upper bits of the id take no part in the test.
    return (id & 0x1F) == GroupBit;
}

// Hex6: the colour as RRGGBB.
QString hex6(TColor32 color)
{
    // The alpha byte is masked off and the rest padded to six upper-case hex digits: 0xFF00A0FF
    // gives "00A0FF".
    return QStringLiteral("%1").arg(color.argb() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

// Adds amount to each of red, green and blue, each clamped to 0..255, and keeps alpha: red 240
// with +30 gives 255, red 20 with -30 gives 0.
TColor32 lighten(TColor32 color, int amount)
{
    const auto channel = [amount](int value) { return quint32(qBound(0, value + amount, 255)); };
    return TColor32((quint32(color.alpha()) << 24) | (channel(color.red()) << 16) | (channel(color.green()) << 8) |
                    channel(color.blue()));
}

// The part of a status text from its first " -" (a speed suffix) on; '' without one.
QString statusTail(const QString& status)
{
    // Only the first " -" counts: "X -V12" gives " -V12".
    const qsizetype at = status.indexOf(QLatin1String(" -"));
    return at >= 0 ? status.mid(at) : QString();
}

// The counterpart of statusTail: "X -V12" gives "X", and a text without " -" comes back whole.
QString statusBase(const QString& status)
{
    const qsizetype at = status.indexOf(QLatin1String(" -"));
    return at >= 0 ? status.left(at) : status;
}

// Offsets come from files and positions from the wire: their sum is taken in 64
// bits, where it cannot overflow, and kept within what a picture can store.
int addClamped(int a, int b)
{
    // Example: INT_MAX plus 10 is computed as a 64-bit sum and clamped back to INT_MAX, so it does
    // not wrap to a negative position.
    return int(std::clamp<qint64>(qint64(a) + b, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Valid floors are 0..63, one per bit of a 64-bit floor mask.
bool isFloorIndex(qint64 floor)
{
    return floor >= 0 && floor < FloorCount;
}

// Guards an index into a status table before it is used; a negative index or one past the end is
// refused.
template <class Table> bool hasRow(const Table& table, int index)
{
    return index >= 0 && index < table.size();
}

// The id an overview picture answers to: its lift's, or its escalator's; none
// while it has no such control.
std::optional<int> overviewId(AbstractMonitorImage* image, AbstractMonitorImage::Kind kind)
{
    // Mini lift boxes answer to the lift id and every other kind to the escalator id; a box
    // without its control yields no id and is never matched.
    if (kind == AbstractMonitorImage::Kind::MiniElevatorImage) {
        const AbstractElevatorControl* lift = image->elevatorControl();
        return lift ? std::optional<int>(lift->LiftID()) : std::nullopt;
    }
    const AbstractEscalatorControl* escalator = image->escalatorControl();
    return escalator ? std::optional<int>(escalator->EscalatorID()) : std::nullopt;
}

// Adds and removes cabin flags in one write, so the picture sees one change.
auto cabinSetter(AbstractElevatorImage* large)
{
    // Removal is applied before addition, so a flag passed in both ends up set; the picture gets a
    // single SetCabinState call per change.
    return
        [large](TCabinStates add, TCabinStates remove) { large->SetCabinState((large->CabinState() & ~remove) | add); };
}

} // namespace

// m_dropLog gates the per-line warnings; when it holds some back, its callback reports how many
// were not logged.
TMonitorParser::TMonitorParser(TMonitorModul* Modul)
    : QObject(Modul), m_modul(Modul), m_dropLog(DroppedLinesLogged, DropLogIntervalMs, [](qint64 count) {
          qCWarning(lcClientParser).noquote()
              << QStringLiteral("dropped %1 more lines, not logged one by one").arg(count);
      })
{
    // The module pointer handed to the handler is ignored: this parser serves m_modul only.
    m_modul->SetLineHandler([this](TMonitorModul*, const QByteArray& Line) { ProcessLine(Line); });
    // LineKind is static and uses no parser state, so the module can classify lines without this
    // object.
    m_modul->SetLineClassifier(&TMonitorParser::LineKind);
}

// The words are read through token(), not from Line; Line is only quoted, cut to 200 bytes, in the
// warning.
void TMonitorParser::ProcessLine(const QByteArray& Line)
{
    // m_images is emptied before the line and again by the guard when leaving, also when an
    // exception passes through, so no picture list from an earlier line is reused or kept between
    // lines.
    m_images.clear();
    const auto release = qScopeGuard([this] { m_images.clear(); });
    try {
        // A handler that throws half way keeps the changes already made; later handlers therefore
        // read their strict words before changing anything.
        dispatch();
    } catch (const EConvertError& error) {
        // One garbled line must not stop the lines behind it, nor ask the user
        // about every such line.
        if (m_dropLog.pass())
            qCWarning(lcClientParser).noquote() << "dropped the line" << Line.left(200) << "-" << error.message();
    }
}

QString TMonitorParser::text(int index) const
{
    // The word is decoded from Windows-1252 into a QString.
    return Win1252::toUnicode(token(index));
}

// Strict read: a word that is not an integer throws EConvertError, which ends the whole line in
// ProcessLine.
int TMonitorParser::toInt(int index) const
{
    int value = 0;
    if (!ClientConvert::tryStrToInt(token(index), value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text(index)));
    return value;
}

// Lenient read: never throws, and gives def for a word that is not an integer.
int TMonitorParser::toInt(int index, int def) const
{
    return ClientConvert::StrToIntDef(token(index), def);
}

// Accepts an optional sign and decimal, "$" hex or "0x" hex: "$FF" gives 255, "0x10" gives 16. Any
// word that does not parse gives 0, an empty mask.
quint64 TMonitorParser::toInt64(int index) const
{
    QByteArray word = token(index).toByteArray().trimmed();
    bool negative = false;
    if (word.startsWith('-') || word.startsWith('+')) {
        negative = word.startsWith('-');
        word.remove(0, 1);
    }
    bool ok = false;
    quint64 value = 0;
    if (word.startsWith('$'))
        value = word.mid(1).toULongLong(&ok, 16);
    else if (word.startsWith("0x") || word.startsWith("0X"))
        value = word.mid(2).toULongLong(&ok, 16);
    else
        value = word.toULongLong(&ok, 10);
    if (!ok)
        return 0;
    // A negative value wraps in unsigned arithmetic: "-1" gives all 64 bits set, which turns every
    // floor of a mask on.
    return negative ? quint64(0) - value : value;
}

// --- Matching ---------------------------------------------------------------

int TMonitorParser::MatchKeypads()
{
    // The lift id is in word 0; without a numeric id no keypad is marked.
    const int id = toInt(0, NoLift);
    if (id == NoLift)
        return 0;
    int count = 0;
    const QList<AbstractKeypadImage*> keypads = m_modul->Keypads();
    // Each keypad display of this lift is marked with SetProcessData(true); processKeypad later
    // works through exactly count marked keypads.
    for (qsizetype i = keypads.size() - 1; i >= 0; --i) {
        auto* display = dynamic_cast<AbstractKeypadDisplay*>(keypads[i]);
        if (display && keypads[i]->LiftId() == id) {
            display->SetProcessData(true);
            ++count;
        }
    }
    return count;
}

// Word 0 holds the id and word 1 must be Mon; the return value is the number of monitor objects
// marked, and forEachMarked stops after that many.
int TMonitorParser::MatchImages()
{
    m_images.clear();
    int id = toInt(0, NoLift);
    if (id == NoLift || !is(1, W::Mon))
        return 0;
    int count = 0;
    const auto mark = [&count](AbstractMonitorImage* image) {
        if (TMonitorObject* object = image->MonitorObject()) {
            object->Matched = true;
            ++count;
        }
    };
    // Escalator lines match only pictures whose escalator control carries exactly this id.
    if (is(2, W::Escalator)) {
        m_images = m_modul->ImagesOf(TMonitorModul::ImageKey(id));
        for (qsizetype i = m_images.size() - 1; i >= 0; --i) {
            const ImageEntry& entry = m_images.at(i);
            AbstractMonitorImage* image = entry.image;
            if (entry.object && image->escalatorControl() && image->escalatorControl()->EscalatorID() == id)
                mark(image);
        }
        return count;
    }
    // Group ids and lift ids match different pictures in the loop below, so whether the id is a
    // group id is decided before the search.
    bool group = isGroupId(id);
    // A lift's landing-call line belongs to the group controller of its KOB.
    if (!group && is(2, W::CallA)) {
        // The KOB byte is kept and the low byte becomes the group code: lift 0x0203 becomes group
        // 0x0210.
        id = (id & 0xFF00) | GroupBit;
        group = true;
    }
    // Each of the ids compared here has the key of id.
    m_images = m_modul->ImagesOf(TMonitorModul::ImageKey(id));
    for (qsizetype i = m_images.size() - 1; i >= 0; --i) {
        const ImageEntry& entry = m_images.at(i);
        if (!entry.object)
            continue;
        // A lift line marks the picture with its own id and the one with id | 0x10 (0x0203 also
        // marks 0x0213); a group line also marks id & 0xFF0F (0x0210 also marks 0x0200).
        const int picture = TMonitorModul::PictureId(entry.image);
        if (picture == id || (!group && picture == (id | GroupBit)) || (group && picture == (id & 0xFF0F)))
            mark(entry.image);
    }
    return count;
}

int TMonitorParser::MatchMiniLifts()
{
    // In overview lift lines the id stands in word 3.
    return matchOverview(3, AbstractMonitorImage::Kind::MiniElevatorImage);
}

int TMonitorParser::MatchMiniEscalators()
{
    // In overview escalator lines the id stands in word 2.
    return matchOverview(2, AbstractMonitorImage::Kind::MiniEscalatorImage);
}

// Ids are compared with bits 4 to 7 masked off, so 0x0213 and 0x0203 both match a line for 0x0203.
// Only pictures of the requested kind that have a monitor object are counted.
int TMonitorParser::matchOverview(int idWord, AbstractMonitorImage::Kind kind)
{
    m_images.clear();
    const int id = toInt(idWord, NoLift);
    if (id == NoLift)
        return 0;
    int count = 0;
    m_images = m_modul->ImagesOf(TMonitorModul::ImageKey(id));
    for (qsizetype i = m_images.size() - 1; i >= 0; --i) {
        const ImageEntry& entry = m_images.at(i);
        AbstractMonitorImage* image = entry.image;
        if (!entry.object || image->imageKind() != kind)
            continue;
        TMonitorObject* object = image->MonitorObject();
        if (!object)
            continue;
        // The box's own id comes from its control, not from the picture's key.
        const std::optional<int> shown = overviewId(image, kind);
        if (shown && (*shown & 0xFF0F) == (id & 0xFF0F)) {
            object->Matched = true;
            ++count;
        }
    }
    return count;
}

// Takes the marked entries of m_images from the back, at most Count of them, and unmarks each one
// before its handler runs. Handle can set its bool to stop, so that no further picture gets the
// line.
void TMonitorParser::forEachMarked(int Count, const std::function<void(AbstractMonitorImage*, bool&)>& Handle)
{
    // The guard clears every Matched flag left in m_images when leaving, also after a stop or an
    // exception, so no mark lasts into the next line's matching.
    const auto clearLeftovers = qScopeGuard([this] {
        for (const ImageEntry& entry : std::as_const(m_images)) {
            if (entry.object && entry.image->MonitorObject())
                entry.image->MonitorObject()->Matched = false;
        }
    });
    int handled = 0;
    // The count from the Match method bounds the loop, so the walk ends once all marked pictures
    // have been handled.
    for (qsizetype i = m_images.size() - 1; i >= 0 && handled < Count; --i) {
        const ImageEntry entry = m_images.at(i);
        if (!entry.object)
            continue;
        TMonitorObject* object = entry.image->MonitorObject();
        if (!object || !object->Matched)
            continue;
        object->Matched = false;
        ++handled;
        bool stop = false;
        Handle(entry.image, stop);
        if (stop)
            break;
    }
}

// --- Kinds of lines ---------------------------------------------------------

ReceivedLineKind TMonitorParser::LineKind(QByteArrayView Line)
{
    // The words the kind depends on, cut as SplitTokens cuts them; this runs for
    // every line received, so without a copy.
    std::array<QByteArrayView, 5> word;
    // Cuts at single blanks: two blanks in a row give an empty word, and words missing at the end
    // stay empty views. "a b c" gives a, b, c and two empty words.
    for (QByteArrayView& next : word) {
        const qsizetype blank = Line.indexOf(' ');
        next = blank < 0 ? Line : Line.first(blank);
        Line = blank < 0 ? QByteArrayView() : Line.sliced(blank + 1);
    }
    const auto is = [&word](int index, QByteArrayView text) { return word[size_t(index)] == text; };
    // A lift mode other than normal operation may be a failure: the database
    // names the ones that are.
    const auto abnormalMode = [&word](int index) {
        // Normal operation has zero in the low five bits of the mode word: 0x20 is normal, 0x23 is
        // not.
        return (ClientConvert::StrToIntDef(word[size_t(index)], 0) & 0x1F) != 0;
    };
    // The condition makes the line Vital; otherwise it is a plain StateReport.
    const auto stateUnless = [](bool vital) { return vital ? ReceivedLineKind::Vital : ReceivedLineKind::StateReport; };

    if (is(0, W::ServerMsg))
        return ReceivedLineKind::DebugText;
    if (is(0, W::Campus)) {
        if (is(1, W::DebugMsg))
            return ReceivedLineKind::DebugText;
        if (is(1, W::Brief))
            return stateUnless(abnormalMode(4));
        if (is(1, W::Escalator))
            return stateUnless(is(3, W::Fail));
        // Example: variable 0x100000 with value 1 is Vital, while variable 0x100000 with value 0
        // and any variable up to 0xFFFFF are state reports.
        if (is(1, W::Var)) {
            // A lift's signal variable that is set is a failure of that lift.
            return stateUnless(ClientConvert::StrToIntDef(word[2], 0) > LastActionVariableId &&
                               ClientConvert::StrToIntDef(word[3], 0) > 0);
        }
        // A node's life is told on its change only: a line lost is not sent again.
        if (is(1, W::CusBrief))
            return ReceivedLineKind::StateReport;
        // Any other campus line, and any line not recognised below, counts as Vital.
        return ReceivedLineKind::Vital;
    }
    // Keypad lines and the diagnose words below only refresh shown values.
    if (is(1, W::Keypad))
        return ReceivedLineKind::StateReport;
    if (is(2, W::RecStatus))
        return ReceivedLineKind::Vital;
    if (is(1, W::Mon)) {
        // ALIVE comes once, on the change: a living subscription started anew
        // does not send it again, and a picture waiting for it stays veiled.
        if (is(2, W::NotAlive) || is(2, W::Alive))
            return ReceivedLineKind::Vital;
        if (is(2, W::SysStat))
            return stateUnless(abnormalMode(3));
        // "IO" answers a read of the escalator's registers.
        if (is(2, W::Escalator))
            return stateUnless(is(3, W::Fail) || is(3, W::NotAlive) || is(3, W::Alive) || is(3, W::Io));
        return ReceivedLineKind::StateReport;
    }
    // These words are checked in word 2 with no test of word 1.
    if (is(2, W::GroupMode) || is(2, W::Counter) || is(2, W::Load) || is(2, W::MsgCar) || is(2, W::MsgDoor))
        return ReceivedLineKind::StateReport;
    return ReceivedLineKind::Vital;
}

// --- Dispatch ---------------------------------------------------------------

void TMonitorParser::dispatch()
{
    // Word-0 commands are tested first, and each branch returns, so a line is handled as only one
    // of them.
    const MonitorWindows& windows = monitorWindows();

    if (is(0, W::MaxClientsConnected)) {
        m_modul->ServerFull(
            QCoreApplication::translate("uMonitorModul", "Modem is allocated to another user. Please Retry later."));
        return;
    }
    if (is(0, W::Modem)) {
        processModem();
        return;
    }
    if (is(0, W::File)) {
        processFile();
        return;
    }
    if (is(0, W::FileStatus)) {
        if (windows.frmFileTransfer)
            windows.frmFileTransfer->SetTransferStatus(text(1), text(2), NoLift, {});
        return;
    }
    // The numeric id in word 0 is passed as the transfer's lift; without one it is NoLift.
    if (is(1, W::File)) {
        // The hex text of a configuration file stands in word 3, that of any other
        // file in word 5, behind its kind and two sub-types.
        if (windows.frmFileTransfer) {
            const bool config = is(2, W::VktCfg);
            const QStringList kind = config ? QStringList{text(2)} : QStringList{text(2), text(3), text(4)};
            windows.frmFileTransfer->SetTransferStatus(text(1), config ? text(3) : text(5), toInt(0, NoLift), kind);
        }
        return;
    }
    // The recording window takes a status only for the lift it shows. All five words are read
    // strictly before SetRecStatus, so a bad one drops the line with no partial status.
    if (is(2, W::RecStatus)) {
        if (windows.frmVktRec && windows.frmVktRec->CurrentLLI() == toInt(0, NoLift)) {
            const int state = toInt(3);
            const int percent = toInt(4);
            const int word5 = toInt(5);
            const int filter = toInt(6);
            const int word7 = toInt(7);
            // There is no return in this branch: the line goes on through the checks below and
            // finally to processPictures.
            windows.frmVktRec->SetRecStatus(state, percent, word5, filter, word7);
        }
    }
    if (is(0, W::ServerMsg)) {
        if (windows.frmDebug)
            windows.frmDebug->AddLogLine(QLatin1String(W::NewLine) + text(1));
        return;
    }
    if (is(0, W::Campus)) {
        processCampus();
        return;
    }
    if (is(1, W::Keypad)) {
        processKeypad();
        return;
    }

    AbstractDiagnoseWindow* diagnose = windows.frmDiagnose;
    // Computed once for all diagnose words below; a line whose word 0 is not a number gives NoLift
    // and so only reaches a window showing that value.
    const bool forDiagnose = diagnose && diagnose->CurrentLLI() == toInt(0, NoLift);
    if (is(2, W::GroupMode)) {
        if (forDiagnose)
            diagnose->SetGroupMode(text(3));
        return;
    }
    if (is(2, W::Counter)) {
        if (forDiagnose)
            diagnose->SetCounter(text(3), text(4), text(5), text(6));
        return;
    }
    if (is(2, W::Load)) {
        if (forDiagnose)
            diagnose->SetLoad(text(3));
        return;
    }
    if (is(2, W::MsgCar)) {
        if (forDiagnose)
            diagnose->SetMsgCar(text(3));
        return;
    }
    if (is(2, W::MsgDoor)) {
        if (forDiagnose)
            diagnose->SetMsgDoor(text(3));
        return;
    }
    // These three words do not return: after the diagnose window, the same line also updates the
    // pictures.
    if (forDiagnose) {
        if (is(2, W::Shk))
            diagnose->SetSHK(text(3));
        else if (is(2, W::PosMm))
            diagnose->SetPosMM(text(3));
        else if (is(2, W::SysStat))
            diagnose->SetSysStat(text(3));
    }
    // Every line not taken above ends here; processPictures itself ignores lines without Mon in
    // word 1.
    processPictures();
}

void TMonitorParser::processModem()
{
    const MonitorWindows& windows = monitorWindows();
    // Any modem line hides the waiting text, whatever word 1 says.
    if (windows.frmWait)
        windows.frmWait->HideText();
    // Each check stands on its own; a word 1 that matches none of them changes nothing beyond the
    // waiting text.
    if (is(1, W::Connect))
        m_modul->SetModemConnected(true);
    if (is(1, W::Disconnect))
        m_modul->SetModemConnected(false);
    if (is(1, W::DialError) && windows.frmModemAnwahl)
        windows.frmModemAnwahl->ShowText(QStringLiteral("Modem Dial-Error / Wahlfehler"));
    if (is(1, W::Busy) && windows.frmModemAnwahl)
        windows.frmModemAnwahl->ShowText(QStringLiteral("Modem Busy / Besetzt"));
}

void TMonitorParser::processFile()
{
    if (is(1, W::CampusXmlFile)) {
        // Only an answer to our own request is written, and only where that
        // request asked for it.
        if (m_modul->CampusXmlFile().isEmpty()) {
            if (m_dropLog.pass())
                qCWarning(lcClientParser) << "ignored a campus description that was not asked for";
            return;
        }
        QString error;
        // The description's text is word 2; StoreCampusXml fills error when it fails.
        if (!m_modul->StoreCampusXml(token(2), &error)) {
            // Not "received": the project would go on with a file it does not have.
            // The user is told as of any other write that failed.
            m_modul->ShowAfterLine(error, [](const QString& text) {
                if (ClientUi* ui = clientUi())
                    ui->ShowErrorBox(text);
            });
            return;
        }
        if (m_modul->OnReceiveProgress)
            m_modul->OnReceiveProgress(m_modul, 2, QString());
        return;
    }
    if (is(1, W::ModemLogFile)) {
        if (AbstractDebugWindow* debug = monitorWindows().frmDebug)
            debug->SetModemLog(text(2));
    }
}

void TMonitorParser::processCampus()
{
    const MonitorWindows& windows = monitorWindows();
    // In playback every line here is a recorded one (the server's are dropped):
    // it drives the pictures only. A failure of yesterday must not be listed,
    // sounded or shown as a live one, nor a variable's old value checked.
    AbstractMainWindow* mainForm = m_modul->Playback() ? nullptr : windows.MainForm;

    if (is(1, W::DebugMsg)) {
        // "CAMPUS DEBUGMSG <lli> NEWLINE <hex>" carries its text in a word of its own.
        const QString message = is(3, W::NewLine) ? text(3) + text(4) : text(3);
        // The details window is a terminal on its own lift; the debugger takes every lift's output.
        if (windows.frmDiagnose && windows.frmDiagnose->CurrentLLI() == toInt(2, NoLift))
            windows.frmDiagnose->AddDebugLine(message);
        if (windows.frmDebug)
            windows.frmDebug->AddLogLine(message);
        return;
    }
    if (is(1, W::Msg)) {
        if (!m_modul->OnReceiveProgress)
            return;
        QString message;
        const QList<QByteArray>& tokens = m_modul->Tokens();
        // Words from 2 on are joined, each followed by a blank, so the message ends with a blank.
        for (qsizetype i = 2; i < tokens.size(); ++i)
            message += Win1252::toUnicode(tokens[i]) + QLatin1Char(' ');
        m_modul->OnReceiveProgress(m_modul, 1, message);
        return;
    }
    if (is(1, W::FetchErrors)) {
        if (is(2, W::Done)) {
            if (windows.frmWait)
                windows.frmWait->HideText();
            if (mainForm && mainForm->EventViewerChecked() && EleDB)
                EleDB->RefreshEventList();
        }
        return;
    }
    if (is(1, W::Event)) {
        // Lift and event id are read strictly before the event reaches the main window, so a
        // malformed event changes nothing.
        const int lli = toInt(3);
        const int eventId = toInt(5);
        if (mainForm)
            mainForm->AddCriticalEvent(text(2), lli, eventId, text(4), text(6));
        // The same lift word is read again here, leniently, with 0 as its default.
        if (mainForm && mainForm->EventViewerChecked() && EleDB)
            EleDB->RefreshEventListOf(toInt(3, 0));
        return;
    }
    if (is(1, W::CusBrief)) {
        // Overview boxes are found by the id in word 3; the handler reads the mode from word 4 and
        // the boarding floors from words 5 and 6.
        forEachMarked(MatchMiniLifts(), [this](AbstractMonitorImage* image, bool&) { campusCusBrief(image); });
        if (windows.frmDiagnose && windows.frmDiagnose->CurrentLLI() == toInt(3, 0))
            windows.frmDiagnose->SetSpecialMode(text(4), text(5), text(6));
        return;
    }
    if (is(1, W::Brief)) {
        // All four values are read strictly first, so a bad word leaves both the failure list and
        // the boxes unchanged.
        const int lli = toInt(3);
        const int status = toInt(4);
        const int floor = toInt(5);
        const int direction = toInt(6);
        if (mainForm)
            mainForm->UpdateLiftFailure(text(2), lli, status, floor, direction);
        forEachMarked(MatchMiniLifts(), [this](AbstractMonitorImage* image, bool&) { campusBrief(image); });
        return;
    }
    if (is(1, W::Escalator)) {
        const int id = toInt(2);
        if (mainForm)
            mainForm->UpdateEscalatorFailure(id, text(3));
        // States other than Fail and Ok reach the main window only and leave the overview boxes as
        // they are.
        if (is(3, W::Fail) || is(3, W::Ok)) {
            const bool failed = is(3, W::Fail);
            forEachMarked(MatchMiniEscalators(),
                          [this, failed](AbstractMonitorImage* image, bool&) { miniEscalator(image, failed); });
        }
        return;
    }
    if (is(1, W::Var)) {
        const int id = toInt(2);
        const int value = toInt(3);
        if (mainForm)
            mainForm->SetActionVar(id, value);
        return;
    }
    if (is(1, W::Alive) || is(1, W::NotAlive)) {
        const bool alive = is(1, W::Alive);
        // Alive enables and NotAlive disables each overview lift box matched by word 3.
        forEachMarked(MatchMiniLifts(), [alive](AbstractMonitorImage* image, bool&) { image->SetEnabled(alive); });
        return;
    }
    if (is(1, W::DestCallResp)) {
        if (windows.frmDestCallDlg && windows.frmDestCallDlg->Visible())
            windows.frmDestCallDlg->ShowResponse(toInt(2, 255), toInt(3, 255));
    }
}

// Caches the results of the three dynamic_casts in the picture's monitor object and reuses them
// once known is set; a picture without a monitor object has them cast again on every call.
TMonitorObject::Offers TMonitorParser::offers(AbstractMonitorImage* image)
{
    TMonitorObject* object = image->MonitorObject();
    if (object && object->offers.known)
        return object->offers;
    TMonitorObject::Offers found;
    found.known = true;
    found.elevatorImage = dynamic_cast<AbstractElevatorImage*>(image);
    found.miniElevatorImage = dynamic_cast<AbstractMiniElevatorImage*>(image);
    found.texts = dynamic_cast<AbstractMonitorImageTexts*>(image);
    if (object)
        object->offers = found;
    return found;
}

void TMonitorParser::refreshTooltip(AbstractMonitorImage* image)
{
    // Only overview lift boxes have a tooltip to rebuild; every other picture is left alone.
    AbstractMiniElevatorImage* box = offers(image).miniElevatorImage;
    if (!box)
        return;
    // The same HTML goes to the module's tooltip and, when the box has one open, to its tool
    // window.
    const QString html = box->GetToolTipHtml();
    m_modul->SetTooltip(image->imageObject(), html);
    if (AbstractToolWin* tool = box->ToolWindow())
        tool->SetText(html);
}

void TMonitorParser::campusCusBrief(AbstractMonitorImage* image)
{
    AbstractMonitorImageTexts* texts = offers(image).texts;
    // The special mode is in word 4; a missing or non-numeric word gives 0, no special mode.
    int mode = toInt(4, 0);
    // A special mode without a row of its own counts as none.
    if (!hasRow(SpecialModeTxt, mode))
        mode = 0;
    if (mode > 0) {
        image->SetExtendedState(TExtendedState::esSpecial);
        if (texts) {
            QString special = SpecialModeTxt[mode].Text;
            // Example: words 5 and 6 as 2 and 5 with eight floor names give the text plus " [name
            // 2] - [name 5]"; an index outside the names, or a picture without floor texts, gives
            // the plain text.
            if (mode == 3) {
                // Boarding names its two floors; a floor that cannot be named leaves them out.
                int from = 0;
                int to = 0;
                const auto* floors = dynamic_cast<AbstractElevatorFloorTexts*>(image);
                const QStringList names = floors ? floors->FloorTextA() : QStringList();
                if (ClientConvert::tryStrToInt(token(5), from) && ClientConvert::tryStrToInt(token(6), to) &&
                    from >= 0 && from < names.size() && to >= 0 && to < names.size())
                    special += QStringLiteral(" [") + names[from].trimmed() + QStringLiteral("] - [") +
                               names[to].trimmed() + QLatin1Char(']');
            }
            texts->SetSpecialText(special);
            texts->SetSpecialTextColor(SpecialModeTxt[mode].TextColor);
            texts->SetSpecialBkColor(SpecialModeTxt[mode].BkColor);
        }
    } else {
        image->SetExtendedState(TExtendedState::esNormal);
        if (texts)
            texts->SetSpecialText(QString());
    }
    refreshTooltip(image);
}

void TMonitorParser::campusBrief(AbstractMonitorImage* image)
{
    const TMonitorObject::Offers parts = offers(image);
    AbstractMonitorImageTexts* texts = parts.texts;
    AbstractMiniElevatorImage* box = parts.miniElevatorImage;
    // Only the low five bits select the mode: 0x23 picks row 3.
    int mode = toInt(4, 0) & 0x1F;
    // Modes without a row of their own count as normal operation.
    if (!hasRow(LiftModeTxt, mode))
        mode = 0;
    QString current = image->GetStatusText();
    if (current.contains(QLatin1String(" -")))
        current = statusTail(current);
    const TStatusTxt& row = LiftModeTxt[mode];
    // Normal operation is written on every report and stops the box's blinking with NoBlink.
    if (mode == 0) {
        image->SetStatus(row.BkColor, row.TextColor, row.Text);
        if (box)
            box->SetBlinkColor(NoBlink);
        if (texts)
            texts->SetModeText(QString());
        refreshTooltip(image);
    } else if (current != row.Text) {
        image->SetStatus(row.BkColor, row.TextColor, row.Text);
        if (texts) {
            texts->SetModeText(row.Text);
            texts->SetModeTextColor(row.TextColor);
            texts->SetModeBkColor(row.BkColor);
        }
        refreshTooltip(image);
        if (box)
            box->SetBlinkColor(row.MiniBkColor);
    }
    AbstractElevatorControl* lift = image->elevatorControl();
    if (!lift)
        return;
    // Floor in word 5, direction in word 6: 0 down, 1 up, 2 none; any other value leaves the
    // direction unchanged.
    const int floor = toInt(5, NoFloor);
    if (floor != NoFloor)
        lift->SetFloor(floor);
    switch (toInt(6, -1)) {
    case 0:
        lift->SetDirection(TDirection::dtDown);
        break;
    case 1:
        lift->SetDirection(TDirection::dtUp);
        break;
    case 2:
        lift->SetDirection(TDirection::dtNone);
        break;
    default:
        break;
    }
}

// A failure puts the failure row's text and the escalator's name into the tooltip and the tool
// window; a recovery empties both.
void TMonitorParser::miniEscalator(AbstractMonitorImage* image, bool failed)
{
    auto* mini = dynamic_cast<AbstractMiniEscalatorImage*>(image);
    AbstractToolWin* tool = mini ? mini->ToolWindow() : nullptr;
    if (failed) {
        const TStatusTxt& row = EscalatorStateTxt[int(TEscalatorStatus::esFailure)];
        const auto* texts = dynamic_cast<AbstractMonitorImageTexts*>(image);
        const QString html =
            BuildTooltipHtml(row.Text, texts ? texts->NameText() : QString(), true, row.MiniTextColor, row.MiniBkColor);
        if (tool)
            tool->SetText(html);
        m_modul->SetTooltip(image->imageObject(), html);
    } else {
        if (tool)
            tool->SetText(QString());
        m_modul->RemoveTooltip(image->imageObject());
    }
}

// The background is the base colour 30 steps darker and the gradient 200 steps lighter per
// channel: a channel of 0x40 becomes 0x22 and 0xF0. Title and name are HTML-escaped; the
// translated kind is not.
QString TMonitorParser::BuildTooltipHtml(const QString& Title, const QString& Name, bool IsEscalator,
                                         TColor32 TextColor, TColor32 BaseColor)
{
    const QString kind = IsEscalator ? QCoreApplication::translate("uMonitorModul", "Esc.")
                                     : QCoreApplication::translate("uMonitorModul", "Lift");
    return QStringLiteral("<body bgcolor=#") + hex6(lighten(BaseColor, -30)) + QStringLiteral(" gfc=#") +
           hex6(lighten(BaseColor, 200)) + QStringLiteral(" grad=VERT>") +
           QStringLiteral("<font face=\"Arial\" color=#") + hex6(TextColor) + QStringLiteral(" size=11>") +
           QStringLiteral("<table><tr><td align=\"center\">") + QStringLiteral("<b>") + Title.toHtmlEscaped() +
           QStringLiteral("</b></td></tr></table><hr></font>") +
           QStringLiteral("<font face=\"Arial\" color=\"black\" size=9>") + kind + QStringLiteral(" :&tab ") +
           Name.toHtmlEscaped() + QStringLiteral("<br></font>");
}

// Works through the keypads marked by MatchKeypads from the back, at most count of them; the guard
// clears the marks on every keypad when leaving, also after an exception.
void TMonitorParser::processKeypad()
{
    const int count = MatchKeypads();
    const QList<AbstractKeypadImage*> keypads = m_modul->Keypads();
    const auto clearLeftovers = qScopeGuard([&keypads] {
        for (AbstractKeypadImage* keypad : keypads) {
            if (auto* display = dynamic_cast<AbstractKeypadDisplay*>(keypad))
                display->SetProcessData(false);
        }
    });
    int handled = 0;
    for (qsizetype i = keypads.size() - 1; i >= 0 && handled < count; --i) {
        auto* display = dynamic_cast<AbstractKeypadDisplay*>(keypads[i]);
        if (!display || !display->ProcessData())
            continue;
        display->SetProcessData(false);
        ++handled;
        // TXT writes the text of word 5 into the character cells from word 3 to word 4.
        if (is(2, W::Txt)) {
            const int from = toInt(3);
            const int to = toInt(4);
            display->SetDisplayChars(from, to, text(5));
        } else if (is(2, W::Cur)) {
            // The whole overlay of cells 0 to 79 is cleared first, so only one cursor is ever
            // shown.
            display->SetOverlayChars(0, 79, QString());
            // A missing cell word gives 80, which is out of range: the cursor is removed and none
            // is drawn.
            const int cell = toInt(3, 80);
            // An underscore under the cursor cell.
            if (cell >= 0 && cell <= 79)
                display->SetOverlayChars(cell, cell, QStringLiteral("5F"));
        }
    }
}

// --- Picture lines ----------------------------------------------------------

void TMonitorParser::processPictures()
{
    // Only Mon lines drive pictures; the others, and lines that match no picture, change none.
    if (!is(1, W::Mon))
        return;
    const int matched = MatchImages();
    // Escalator lines and lift lines share the matching, but each goes to its own handler; an
    // escalator handler can end the line early through lineDone.
    forEachMarked(matched, [this](AbstractMonitorImage* image, bool& lineDone) {
        if (is(2, W::Escalator))
            processEscalator(image, lineDone);
        else
            processPicture(image);
    });

    // A lift that comes back after a silence reports ALIVE but not the values that
    // did not change meanwhile, so the status just put on its pictures would claim
    // normal operation. Its values are asked for again.
    const int lli = toInt(0, NoLift);
    // Only lifts with a picture are kept: the set stays within the campus.
    if (is(2, W::NotAlive) && lli != NoLift && matched > 0)
        m_notAlive.insert(lli);
    // The id is taken out of the set on the first ALIVE, so values are asked for again only once
    // after a silence.
    if (is(2, W::Alive) && m_notAlive.remove(lli))
        m_modul->Refresh(lli);
}

void TMonitorParser::processEscalator(AbstractMonitorImage* image, bool& lineDone)
{
    AbstractEscalatorControl* escalator = image->escalatorControl();
    // IO replies belong to the error list window, not to the picture; lineDone stops the walk so
    // that the reply is added only once, whatever number of pictures matched.
    if (is(3, W::Io)) {
        AbstractEscalatorErrorList* list = monitorWindows().frmEscalatorErrorlist;
        if (list && list->Visible() && list->CurrentLLI() == toInt(0, NoLift))
            list->AddIOReply(text(4));
        lineDone = true;
        return;
    }
    if (!escalator)
        return;
    // NotAlive always disables; Alive only enables a picture that is disabled.
    if (is(3, W::NotAlive))
        image->SetEnabled(false);
    if (is(3, W::Alive) && !image->Enabled())
        image->SetEnabled(true);
    if (is(3, W::Ok)) {
        // OK shows the row's full text, FAIL only its short text.
        const TStatusTxt& row = EscalatorStateTxt[int(TEscalatorStatus::esOK)];
        escalator->SetEscalatorStatus(TEscalatorStatus::esOK);
        image->SetStatus(row.BkColor, row.TextColor, row.Text);
    }
    if (is(3, W::Fail)) {
        const TStatusTxt& row = EscalatorStateTxt[int(TEscalatorStatus::esFailure)];
        escalator->SetEscalatorStatus(TEscalatorStatus::esFailure);
        image->SetStatus(row.BkColor, row.TextColor, row.ShortText);
    }
    // A Stop in word 4 has priority; otherwise word 5 gives the direction of travel, and any other
    // drive word leaves the drive unchanged.
    if (is(4, W::Stop))
        escalator->SetEscalatorDrive(TEscalatorDrive::edStop);
    else if (is(5, W::Up))
        escalator->SetEscalatorDrive(TEscalatorDrive::edUp);
    else if (is(5, W::Down))
        escalator->SetEscalatorDrive(TEscalatorDrive::edDown);
}

// Records that a position (position true) or a state was received, on the large picture and on the
// monitor object. A picture held back by monAlive is enabled only after both have been told.
void TMonitorParser::valueTold(const Picture& picture, bool position)
{
    const auto& [image, lift, large, told] = picture;
    if (large) {
        if (position)
            large->SetFloorTold(true);
        else
            large->SetStateTold(true);
    }
    if (!told)
        return;
    (position ? told->PositionTold : told->StateTold) = true;
    // Clearing AliveWaiting makes sure the picture is enabled here once only.
    if (told->AliveWaiting && told->ValuesTold()) {
        told->AliveWaiting = false;
        if (!image->Enabled())
            image->SetEnabled(true);
    }
}

void TMonitorParser::processPicture(AbstractMonitorImage* image)
{
    // Large is set only for pictures of kind ElevatorImage that really are an
    // AbstractElevatorImage; every other picture gets only the AnyPicture routes.
    AbstractElevatorControl* lift = image->elevatorControl();
    AbstractElevatorImage* large =
        image->imageKind() == AbstractMonitorImage::Kind::ElevatorImage ? offers(image).elevatorImage : nullptr;
    const Picture picture{image, lift, large, image->MonitorObject()};

    enum Takes { AnyPicture, LargeLift };
    struct Route
    {
        QByteArrayView word;
        Takes takes;
        void (TMonitorParser::*handle)(const Picture&);
    };
    // The words are distinct, so the order of the rows decides nothing; a word
    // without a row changes no picture.
    static const Route routes[] = {
        {W::NotAlive, AnyPicture, &TMonitorParser::monNotAlive},
        {W::Alive, AnyPicture, &TMonitorParser::monAlive},
        {W::PosMm, AnyPicture, &TMonitorParser::monPosMm},
        {W::Shk, AnyPicture, &TMonitorParser::monShk},
        {W::DirPhys, LargeLift, &TMonitorParser::monDirPhys},
        {W::DirEaz, LargeLift, &TMonitorParser::monDirEaz},
        {W::Floor, LargeLift, &TMonitorParser::monFloor},
        {W::DoorA, LargeLift, &TMonitorParser::monDoor},
        {W::DoorB, LargeLift, &TMonitorParser::monDoor},
        {W::DoorLock, LargeLift, &TMonitorParser::monDoorLockOrLanding},
        {W::Landing, LargeLift, &TMonitorParser::monDoorLockOrLanding},
        {W::SysStat, LargeLift, &TMonitorParser::monSysStat},
        {W::Speed, LargeLift, &TMonitorParser::monSpeed},
        {W::CallIBits, LargeLift, &TMonitorParser::monCallIBits},
        {W::CallI, LargeLift, &TMonitorParser::monCallI},
        {W::CallABits, LargeLift, &TMonitorParser::monCallABits},
        {W::CallA, LargeLift, &TMonitorParser::monCallA},
        {W::Flock, LargeLift, &TMonitorParser::monFlock},
        {W::ParkFloors, LargeLift, &TMonitorParser::monParkFloors},
    };
    const auto route =
        std::find_if(std::begin(routes), std::end(routes), [this](const Route& row) { return is(2, row.word); });
    // A LargeLift word arriving for an overview box or an escalator picture is dropped, so those
    // handlers can use picture.large without checking it.
    if (route == std::end(routes) || (route->takes == LargeLift && !large))
        return;
    (this->*route->handle)(picture);
}

// Ends any wait started by monAlive, so a value that arrives later cannot enable a lift that has
// gone silent again.
void TMonitorParser::monNotAlive(const Picture& picture)
{
    const auto& [image, lift, large, told] = picture;
    if (told)
        told->AliveWaiting = false;
    if (image->Enabled())
        image->SetEnabled(false);
    // The status becomes UNKNOWN in red until the lift reports again.
    image->SetStatus(0xFFFF0000u, 0xFFFFFF, QCoreApplication::translate("uMonitorModul", "UNKNOWN"));
    // That the lift does not answer is what the server tells of its state.
    if (large)
        large->SetStateTold(true);
}

void TMonitorParser::monAlive(const Picture& picture)
{
    const auto& [image, lift, large, told] = picture;
    // Recorded lines tell what was, whatever came first.
    const bool waits = told && !m_modul->Playback() && TMonitorModul::WaitsForValues(image) && !told->ValuesTold();
    if (waits) {
        // "Normal" would name a state the veiled picture has not been told.
        told->AliveWaiting = true;
        return;
    }
    if (!image->Enabled())
        image->SetEnabled(true);
    // Row 0 is normal operation, shown at once when the picture does not wait.
    const TStatusTxt& row = LiftModeTxt[0];
    image->SetStatus(row.BkColor, row.TextColor, row.Text);
}

void TMonitorParser::monPosMm(const Picture& picture)
{
    AbstractElevatorControl* lift = picture.lift;
    // Position in word 3; a missing word leaves the cabin where it is.
    const int position = toInt(3, NoFloor);
    // The cabin's place names no floor: the floor the picture shows comes
    // with FLOOR alone.
    if (position != NoFloor && lift)
        lift->SetRealPos(addClamped(lift->GrpOffsPos(), position));
}

void TMonitorParser::monShk(const Picture& picture)
{
    AbstractElevatorControl* lift = picture.lift;
    const int value = toInt(3, NoFloor);
    if (value == NoFloor || !lift)
        return;
    // One setter call per member, so each change reaches the picture on its own.
    const std::pair<int, TSikState> members[] = {{0x01, TSikState::sikNH},
                                                 {0x02, TSikState::sikTC},
                                                 {0x04, TSikState::sikTB},
                                                 {0x08, TSikState::sikTA},
                                                 {0x10, TSikState::sikTK}};
    // SikState is read again on each pass because the previous call changed it. Example: value
    // 0x05 sets NH and TB and clears TC, TA and TK.
    for (const auto& [bit, member] : members) {
        const TSikStates memberBit = TSikStates(1u << int(member));
        const TSikStates current = lift->SikState();
        lift->SetSikState((value & bit) ? TSikStates(current | memberBit) : TSikStates(current & ~memberBit));
    }
}

// The direction word is word 3; any other word gives no direction and leaves the lift unchanged.
std::optional<TDirection> TMonitorParser::namedDirection() const
{
    if (is(3, W::Up))
        return TDirection::dtUp;
    if (is(3, W::Down))
        return TDirection::dtDown;
    if (is(3, W::NoDirection))
        return TDirection::dtNone;
    return std::nullopt;
}

void TMonitorParser::monDirPhys(const Picture& picture)
{
    if (const auto value = namedDirection(); value && picture.lift)
        picture.lift->SetDirection(*value);
}

void TMonitorParser::monDirEaz(const Picture& picture)
{
    if (const auto value = namedDirection(); value && picture.lift)
        picture.lift->SetDirectionEAZ(*value);
}

void TMonitorParser::monFloor(const Picture& picture)
{
    AbstractElevatorControl* lift = picture.lift;
    // The lift counts its floors from its own lowest one, but a group lift's
    // picture names the group's floors. Neither has a floor beyond the 64th:
    // such a word is garbage, and must not reach the addition.
    const int floor = toInt(3, NoFloor);
    if (floor == NoFloor || !lift || !isFloorIndex(floor))
        return;
    // Example: group offset 4 and floor 10 give group floor 14; offset 60 and floor 10 give 70,
    // which is dropped and not counted as told.
    const qint64 groupFloor = qint64(lift->GrpOffs()) + floor;
    if (isFloorIndex(groupFloor)) {
        lift->SetFloor(int(groupFloor));
        valueTold(picture, true);
    }
}

void TMonitorParser::monDoor(const Picture& picture)
{
    AbstractElevatorImage* large = picture.large;
    const auto setCabin = cabinSetter(large);
    // One handler serves both doors: the word decides whether the door A or door B flags are used.
    const bool doorA = is(2, W::DoorA);
    const TCabinState open = doorA ? TCabinState::csOpenDoorA : TCabinState::csOpenDoorB;
    const TCabinState opening = doorA ? TCabinState::csOpeningDoorA : TCabinState::csOpeningDoorB;
    const TCabinState closing = doorA ? TCabinState::csClosingDoorA : TCabinState::csClosingDoorB;
    const TCabinState light = doorA ? TCabinState::csLightInterruptDoorA : TCabinState::csLightInterruptDoorB;
    // Light interruption is switched on by an On in word 4 and off by anything else.
    if (is(3, W::LightInterrupt)) {
        if (is(4, W::On))
            setCabin(light, {});
        else
            setCabin({}, light);
    } else if (is(3, W::Closing)) {
        setCabin(closing, {});
    } else if (is(3, W::Closed)) {
        // Without the door animation nothing else would end the closing, and
        // the closed door would keep its closing mark.
        TCabinStates ended = TCabinStates(open) | opening;
        if (!large->AnimatedDoors())
            ended |= closing;
        setCabin({}, ended);
    } else if (is(3, W::Opening)) {
        // Opening and Open also drop the closing flag, so a reversed door does not keep its
        // closing mark.
        setCabin(opening, closing);
    } else if (is(3, W::Open)) {
        setCabin(open, closing);
    }
}

void TMonitorParser::monDoorLockOrLanding(const Picture& picture)
{
    const auto setCabin = cabinSetter(picture.large);
    // DoorLock and Landing share this handler, and only On or Off in word 3 change the flag.
    const TCabinState flag = is(2, W::DoorLock) ? TCabinState::csDoorLocked : TCabinState::csLanding;
    if (is(3, W::On))
        setCabin(flag, {});
    else if (is(3, W::Off))
        setCabin({}, flag);
}

void TMonitorParser::monSysStat(const Picture& picture)
{
    const auto& [image, lift, large, told] = picture;
    const auto setCabin = cabinSetter(large);
    // The speed suffix of the current status text is kept and added again behind the new short
    // text.
    const QString tail = statusTail(image->GetStatusText());
    const int status = toInt(3, 0);
    // The mode is the low five bits of word 3: 0x3001 shows row 1.
    const TStatusTxt& row = LiftModeTxt[status & 0x1F];
    image->SetStatus(row.BkColor, row.TextColor, row.ShortText + tail);
    // Only lifts in a group get this flag: both bits of 0x3000 set means in the group, so 0x3001
    // clears csOutOfGroup and 0x1001 sets it.
    if (lift && lift->LiftType() != TLiftType::ltSingleLift) {
        if ((status & 0x3000) == 0x3000)
            setCabin({}, TCabinState::csOutOfGroup);
        else
            setCabin(TCabinState::csOutOfGroup, {});
    }
    // A state report counts as told even when the word was missing and gave mode 0.
    valueTold(picture, false);
}

void TMonitorParser::monSpeed(const Picture& picture)
{
    AbstractMonitorImage* image = picture.image;
    const int speed = toInt(3, 0);
    const QString base = statusBase(image->GetStatusText());
    // Speed 0 removes the suffix; otherwise word 3 replaces it: "X -V12" with word 3 "15" becomes
    // "X -V15".
    image->SetStatusText(speed != 0 ? base + QStringLiteral(" -V") + text(3) : base);
}

void TMonitorParser::monCallIBits(const Picture& picture)
{
    // Word 3 names the doors, A for door 0 and B for door 1, and word 4 holds the floor mask; "AB"
    // sets both doors.
    const quint64 mask = toInt64(4);
    if (contains(3, "A"))
        picture.large->SetButtonsActive(0, TButtonType::btIDR, mask);
    if (contains(3, "B"))
        picture.large->SetButtonsActive(1, TButtonType::btIDR, mask);
}

void TMonitorParser::monCallI(const Picture& picture)
{
    AbstractElevatorImage* large = picture.large;
    // AllOff in word 5 clears the car calls of the named doors without reading a floor.
    if (is(5, W::AllOff)) {
        if (contains(4, "A"))
            large->SetAllButtonsActive(0, TButtonType::btIDR, false);
        if (contains(4, "B"))
            large->SetAllButtonsActive(1, TButtonType::btIDR, false);
        return;
    }
    const int floor = toInt(3, NoFloor);
    if (floor == NoFloor)
        return;
    if (contains(4, "A"))
        large->SetButtonActive(floor, 0, TButtonType::btIDR, is(5, W::On));
    if (contains(4, "B"))
        large->SetButtonActive(floor, 1, TButtonType::btIDR, is(5, W::On));
}

void TMonitorParser::monCallABits(const Picture& picture)
{
    AbstractElevatorImage* large = picture.large;
    const quint64 mask = toInt64(5);
    // Word 3 names the doors and word 4 the directions; the combined up/down buttons get the mask
    // for every named door, whatever word 4 holds.
    for (const int door : {0, 1}) {
        if (!contains(3, door == 0 ? "A" : "B"))
            continue;
        if (contains(4, W::Up))
            large->SetButtonsActive(door, TButtonType::btADRUp, mask);
        if (contains(4, W::Down))
            large->SetButtonsActive(door, TButtonType::btADRDn, mask);
        large->SetButtonsActive(door, TButtonType::btAdrUpDown, mask);
    }
}

void TMonitorParser::monCallA(const Picture& picture)
{
    AbstractElevatorImage* large = picture.large;
    // With AllOff in word 6 no floor is read; otherwise a missing floor word drops the line.
    const bool allOff = is(6, W::AllOff);
    const int floor = allOff ? 0 : toInt(3, NoFloor);
    if (!allOff && floor == NoFloor)
        return;
    const bool on = is(6, W::On);
    for (const int door : {0, 1}) {
        if (!contains(4, door == 0 ? "A" : "B"))
            continue;
        if (allOff) {
            if (contains(5, W::Up))
                large->SetAllButtonsActive(door, TButtonType::btADRUp, false);
            if (contains(5, W::Down))
                large->SetAllButtonsActive(door, TButtonType::btADRDn, false);
            large->SetAllButtonsActive(door, TButtonType::btAdrUpDown, false);
        } else {
            if (contains(5, W::Up))
                large->SetButtonActive(floor, door, TButtonType::btADRUp, on);
            if (contains(5, W::Down))
                large->SetButtonActive(floor, door, TButtonType::btADRDn, on);
            // The combined button follows On in word 6 for each named door, whatever directions
            // word 5 names.
            large->SetButtonActive(floor, door, TButtonType::btAdrUpDown, on);
        }
    }
}

void TMonitorParser::monFlock(const Picture& picture)
{
    const quint64 mask = toInt64(5);
    // Idr in word 3 locks car calls and Adr landing calls; word 4 picks door A or B, and the mask
    // is word 5.
    const bool carCalls = is(3, W::Idr);
    if (carCalls || is(3, W::Adr)) {
        if (is(4, "A"))
            picture.large->SetButtonsLocked(0, carCalls, mask);
        else if (is(4, "B"))
            picture.large->SetButtonsLocked(1, carCalls, mask);
    }
}

void TMonitorParser::monParkFloors(const Picture& picture)
{
    // The mask in word 3 is applied alike to door 0 and door 1.
    const quint64 mask = toInt64(3);
    picture.large->SetButtonsBoxed(0, false, mask);
    picture.large->SetButtonsBoxed(1, false, mask);
}

} // namespace client
