/*
 * Simulates a lift keypad display. Key codes switch between five pages and move a floor selection
 * on the car-call page; key E there places a car call on the lift. render builds four rows of 20
 * bytes (80 cells) from the lift's live state. cursor gives an offset into the same 80-cell grid.
 */
#include "platform/buscore/SimKeypad.h"

#include "platform/buscore/SimLift.h"

namespace buscore {

namespace {

// The calls page has three rows of six 3-character cells, so one screen shows 18 floors.
constexpr int FloorsPerRow = 6;
constexpr int FloorsPerScreen = 18;

// Indexed by mode & 15, so every mode value picks one of these 16 names.
const char* const ModeNames[16] = {"NORMAL",     "SYSTEM-STOP", "EMERG.HALT",  "INSPECTION", "HOMING",   "LSU",
                                   "FIRE",       "FIREMAN",     "OVERLOAD",    "FULL LOAD",  "LIFT OFF", "CAR-PRIO",
                                   "LAND.-PRIO", "LAND.OFF",    "CALIBRATION", "EVACUATION"};
const char* const DoorNames[5] = {"?", "CLOSING", "OPENING", "OPEN", "CLOSED"};
const char* const PageNames[5] = {"STATUS", "CAR CALLS", "COUNTERS", "ERRORS", "CLOCK"};

// Pads or cuts each row to exactly 20 bytes, so four rows always make 80 cells.
QByteArray row(const QByteArray& text)
{
    QByteArray r = text.left(20);
    while (r.size() < 20)
        r.append(' ');
    return r;
}

QByteArray number(qint64 value, int width = 0)
{
    // With the default width 0, the number is left as it is; rightJustified only pads and never
    // truncates.
    return QByteArray::number(value).rightJustified(width, ' ');
}

} // namespace

void SimKeypad::key(int code)
{
    const int floors = m_lift->floorCount();
    // Codes are bit sums: 1 U, 2 L, 4 E, 8 R, 16 S, 32 D. Combinations with S are shortcuts, and
    // unlisted codes are ignored.
    switch (code) {
    case 1: // U
        // Adding PageCount - 1 before the modulo steps back without going negative: from Status it
        // wraps to the last page.
        m_page = (m_page + PageCount - 1) % PageCount;
        break;
    case 32: // D
        m_page = (m_page + 1) % PageCount;
        break;
    case 2: // L
        if (m_page == Calls)
            m_selected = (m_selected + floors - 1) % floors;
        break;
    case 8: // R
        if (m_page == Calls)
            m_selected = (m_selected + 1) % floors;
        break;
    case 18: // S+L: one row back
        // Row jumps clamp instead of wrapping. From floor 3 a jump back gives 0; with 20 floors, a
        // jump on from 17 gives 19.
        if (m_page == Calls)
            m_selected = qMax(0, m_selected - FloorsPerRow);
        break;
    case 24: // S+R: one row on
        if (m_page == Calls)
            m_selected = qMin(floors - 1, m_selected + FloorsPerRow);
        break;
    case 4: // E
        // Places the call at door A if the lift serves the floor there, otherwise at door B.
        if (m_page == Calls)
            m_lift->placeCarCall(m_selected, m_lift->servesFloor(m_selected, 0) ? 0 : 1);
        break;
    case 17: // S+U
        m_page = Status;
        break;
    case 48: // S+D
        m_page = Clock;
        break;
    case 20: // S+E
    case 21: // S+E+U
    case 26: // S+L+R
        reset();
        break;
    default:
        break;
    }
}

void SimKeypad::reset()
{
    m_page = Status;
    m_selected = 0;
}

int SimKeypad::cursor() const
{
    if (m_page != Calls)
        return NoCursor;
    // The offset points at the selected floor's name: row 1 + slot / 6, column slot % 6 * 3 + 1.
    // Example: floor 20 gives slot 2, row 1, column 7, offset 27.
    const int slot = m_selected % FloorsPerScreen;
    return (1 + slot / FloorsPerRow) * 20 + (slot % FloorsPerRow) * 3 + 1;
}

QByteArray SimKeypad::render(const QDateTime& clock, int errorCount, quint16 lastError, quint32 lastErrorMs,
                             quint16 lastErrorDate) const
{
    const auto& config = m_lift->config();
    // Generic lifts show F.LIFT, others VKT- and the letter counted from A; then K and the kob as
    // two digits.
    QByteArray header = (config.generic ? QByteArray("F.LIFT") : QByteArray("VKT-") + char('A' + config.letter)) +
                        " K" + QByteArray::number(config.kob).rightJustified(2, '0') + " ";
    QByteArray lines[4];
    lines[0] = header + PageNames[m_page];
    const int floor = m_lift->currentFloor();
    switch (m_page) {
    case Status: {
        lines[1] = QByteArray("MODE ") + ModeNames[m_lift->mode() & 15];
        QByteArray arrow = m_lift->travelDirection() == 1   ? QByteArray(1, ArrowUp)
                           : m_lift->travelDirection() == 0 ? QByteArray(1, ArrowDown)
                                                            : QByteArray(" ");
        lines[2] = "FLOOR " + config.floors.at(floor).name + " " + arrow + "  LOAD" +
                   number(qRound(m_lift->load() * 6.6667), 4) + "%";
        // Door states are clamped to 0..4, so an unknown state shows "?". Door B's name is cut to
        // five characters to fit the row.
        lines[3] = QByteArray("DOOR A ") + DoorNames[qBound(0, m_lift->doorState(0), 4)];
        if (config.doors > 1)
            lines[3] += QByteArray(" B ") + QByteArray(DoorNames[qBound(0, m_lift->doorState(1), 4)]).left(5);
        break;
    }
    case Calls: {
        // Shows the block of 18 floors holding the selection: selection 20 shows floors 18..35.
        const int first = (m_selected / FloorsPerScreen) * FloorsPerScreen;
        for (int r = 0; r < 3; ++r) {
            QByteArray text(20, ' ');
            for (int c = 0; c < FloorsPerRow; ++c) {
                const int f = first + r * FloorsPerRow + c;
                if (f >= m_lift->floorCount())
                    break;
                const QByteArray& name = config.floors.at(f).name;
                // A star marks a floor with a car call at either door. Each floor name needs at
                // least two characters.
                const bool lit = ((m_lift->carCalls(0) | m_lift->carCalls(1)) >> f) & 1;
                text[c * 3] = lit ? '*' : ' ';
                text[c * 3 + 1] = name.at(0);
                text[c * 3 + 2] = name.at(1);
            }
            lines[1 + r] = text;
        }
        break;
    }
    case Counters: {
        const quint32 seconds = m_lift->motorSeconds();
        lines[1] = "DRIVES " + number(m_lift->trips(), 13);
        lines[2] =
            "MOTOR  " + number(seconds / 3600, 10) + ":" + QByteArray::number(seconds / 60 % 60).rightJustified(2, '0');
        lines[3] = "DOORS " + number(m_lift->doorCycles(0), 6) + " B" + number(m_lift->doorCycles(1), 6);
        break;
    }
    case Errors:
        lines[1] = "ENTRIES " + number(errorCount, 12);
        if (errorCount > 0) {
            lines[2] = "LAST " + number(lastError, 15);
            const quint32 s = lastErrorMs / 1000;
            // Prints the low byte of the date, then the high byte, then the error's time of day as
            // hh:mm:ss.
            lines[3] = QByteArray::number(lastErrorDate & 0xFF).rightJustified(2, '0') + "." +
                       QByteArray::number(lastErrorDate >> 8).rightJustified(2, '0') + " " +
                       QByteArray::number(s / 3600).rightJustified(2, '0') + ":" +
                       QByteArray::number(s / 60 % 60).rightJustified(2, '0') + ":" +
                       QByteArray::number(s % 60).rightJustified(2, '0');
        }
        break;
    case Clock:
        lines[1] = "DATE " + clock.date().toString(QStringLiteral("dd.MM.yyyy")).toLatin1();
        lines[2] = "TIME " + clock.time().toString(QStringLiteral("hh:mm:ss")).toLatin1();
        lines[3] = "FLOOR " + config.floors.at(floor).name;
        break;
    default:
        break;
    }
    // Rows a page leaves empty become 20 spaces, so the result is always 80 bytes.
    QByteArray cells;
    for (const QByteArray& line : lines)
        cells += row(line);
    return cells;
}

} // namespace buscore
