#pragma once

#include <QByteArray>
#include <QDateTime>

namespace buscore {

class SimLift;

// The keypad and 4 x 20 display of a lift controller: a few pages (state, car
// calls, counters, error list, clock) that the keys leaf through; on the
// car-call page the cursor picks a floor and E places a car call there.
class SimKeypad
{
public:
    static constexpr int Cells = 80;
    static constexpr int NoCursor = 80;
    // Display codes 0 and 1 stand for the two arrows the controller defines as custom characters.
    static constexpr char ArrowUp = 0;
    static constexpr char ArrowDown = 1;

    explicit SimKeypad(SimLift* lift) : m_lift(lift) {}

    // Key code of message 112: U 1, L 2, E 4, R 8, S 16, D 32.
    void key(int code);
    void reset();

    // The 80 display cells for the lift's present state.
    QByteArray render(const QDateTime& clock, int errorCount, quint16 lastError, quint32 lastErrorMs,
                      quint16 lastErrorDate) const;
    int cursor() const;

private:
    enum Page { Status, Calls, Counters, Errors, Clock, PageCount };

    SimLift* m_lift;
    int m_page = Status;
    int m_selected = 0; // floor under the cursor on the car-call page
};

} // namespace buscore
