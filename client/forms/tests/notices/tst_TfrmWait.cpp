// The wait notice: its time-out, and a new text replacing a running one.
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include "client/forms/notices/TfrmWait.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

// What the notice looked like while its time-out held the thread.
struct PauseSeen
{
    // The number of pauses taken. Tests wait for it to reach exactly one, or check it stays at
    // zero.
    int calls = 0;
    int ms = 0;
    QString text;
    bool bold = false;
    QColor colour;
    bool visible = false;
};

QLabel* showLabel(TfrmWait& wait)
{
    return wait.findChild<QLabel*>(QStringLiteral("ShowLabel"));
}

// Puts a recorder in place of the notice's pause, so no thread is held. It copies the label's
// text, weight, colour and the notice's visibility at the moment the time-out ends.
void recordPauses(TfrmWait& wait, PauseSeen& seen, const QString& screenshot = QString())
{
    wait.setPause([&wait, &seen, screenshot](int ms) {
        QLabel* label = showLabel(wait);
        ++seen.calls;
        seen.ms = ms;
        seen.text = label->text();
        seen.bold = label->font().bold();
        seen.colour = label->palette().color(QPalette::WindowText);
        seen.visible = wait.isVisible();
        // The screenshot is taken inside the pause, while TIMEOUT is on screen, and only when a
        // name is given.
        if (!screenshot.isEmpty())
            Screenshots::save(&wait, screenshot);
    });
}

} // namespace

class tst_TfrmWait : public QObject
{
    Q_OBJECT

private slots:
    void timeoutShowsTimeoutThenHides();
    void showTextReplacesRunningTimeout();
    void noTimeoutStaysUntilHideText();
    void realPauseHidesTheNotice();
};

void tst_TfrmWait::timeoutShowsTimeoutThenHides()
{
    TfrmWait wait;
    QCOMPARE(showLabel(wait)->text(), QStringLiteral("Loading View"));
    PauseSeen seen;
    recordPauses(wait, seen, QStringLiteral("wait-timeout"));

    wait.ShowText(QStringLiteral("Modem Dialing ..."), 200);
    QVERIFY(wait.isVisible());
    QVERIFY(wait.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(wait.TimeoutMs(), 200);
    QCOMPARE(showLabel(wait)->text(), QStringLiteral("Modem Dialing ..."));
    QVERIFY(!Screenshots::save(&wait, QStringLiteral("wait")).isEmpty());

    QTRY_COMPARE(seen.calls, 1);
    // The pause is 1500 ms no matter how long the time-out was: 200 ms here gives a 1500 ms pause.
    QCOMPARE(seen.ms, 1500);
    QCOMPARE(seen.text, QStringLiteral("TIMEOUT"));
    QVERIFY(seen.bold);
    QCOMPARE(seen.colour, QColor(Qt::red));
    // The notice is still up during the pause, so TIMEOUT can be read before it hides.
    QVERIFY(seen.visible);

    // Hidden after the pause, and back to the plain style for the next text.
    QVERIFY(!wait.isVisible());
    QCOMPARE(wait.TimeoutMs(), 0);
    // The plain style is restored after hiding, or the next ShowText would open in bold red.
    QVERIFY(!showLabel(wait)->font().bold());
    QCOMPARE(showLabel(wait)->palette().color(QPalette::WindowText), QColor(Qt::black));
}

void tst_TfrmWait::showTextReplacesRunningTimeout()
{
    TfrmWait wait;
    PauseSeen seen;
    recordPauses(wait, seen);

    wait.ShowText(QStringLiteral("Modem Dialing ..."), 60000);
    // Replacing the 60000 ms time-out with 200 ms gives exactly one pause, after about 200 ms
    // rather than a minute.
    wait.ShowText(QStringLiteral("Reading the error list"), 200);
    QCOMPARE(showLabel(wait)->text(), QStringLiteral("Reading the error list"));
    QCOMPARE(wait.TimeoutMs(), 200);

    QTRY_COMPARE(seen.calls, 1);
    QVERIFY(!wait.isVisible());
    QCOMPARE(wait.TimeoutMs(), 0);
}

void tst_TfrmWait::noTimeoutStaysUntilHideText()
{
    TfrmWait wait;
    PauseSeen seen;
    recordPauses(wait, seen);

    wait.ShowText(QStringLiteral("Modem Dialing ..."), 50);
    // A time-out of zero means none at all, and it cancels the running 50 ms one.
    wait.ShowText(QStringLiteral("Load Project: Demo"), 0);
    QCOMPARE(wait.TimeoutMs(), 0);

    // Long past the replaced time-out the notice is still up with its text.
    bool later = false;
    // 300 ms is six times the replaced 50 ms. QTRY_VERIFY runs the event loop, so a left-over
    // timer would fire during this wait.
    QTimer::singleShot(300, this, [&later] { later = true; });
    QTRY_VERIFY(later);
    QCOMPARE(seen.calls, 0);
    QVERIFY(wait.isVisible());
    QCOMPARE(showLabel(wait)->text(), QStringLiteral("Load Project: Demo"));

    wait.HideText();
    QVERIFY(!wait.isVisible());
}

void tst_TfrmWait::realPauseHidesTheNotice()
{
    TfrmWait wait;
    // No recorder is set here, so the real pause runs. The 10000 ms limit covers the 1 ms time-out
    // plus the 1500 ms pause.
    wait.ShowText(QStringLiteral("x"), 1);
    QVERIFY(wait.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!wait.isVisible(), 10000);
    // Hiding resets only the style, so the label still reads TIMEOUT.
    QCOMPARE(showLabel(wait)->text(), QStringLiteral("TIMEOUT"));
}

QTEST_MAIN(tst_TfrmWait)
#include "tst_TfrmWait.moc"
