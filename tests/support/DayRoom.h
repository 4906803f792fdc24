#pragma once

#include <QDateTime>
#include <QTest>

// A test that records live and then asks for "today" (a playback of the day,
// a schedule due on today's week day) fails when midnight falls between the
// two. Close to midnight it waits for the new day instead; the wait and the
// test together stay within QtTest's five minutes for one test function.
namespace DayRoom {

inline bool waitFor(int seconds)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    if (now.secsTo(midnight) > seconds)
        return true;
    const QDate today = now.date();
    return QTest::qWaitFor([&] { return QDate::currentDate() != today; }, (seconds + 60) * 1000);
}

} // namespace DayRoom
