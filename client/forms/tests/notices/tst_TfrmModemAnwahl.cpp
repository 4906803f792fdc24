// The modem dial error notice, shown by the protocol parser as the server's
// modem replies arrive, with the wait notice the dialling put up.
#include <memory>

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "client/core/MonitorWindows.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/connection/TMonitorParser.h"
#include "client/forms/notices/TfrmModemAnwahl.h"
#include "client/forms/notices/TfrmWait.h"
#include "tests/support/LineServer.h"
#include "tests/support/Screenshots.h"

using namespace client;

// Every reply is handed straight to the parser, and the test then checks that the wait notice is
// gone and whether the modem notice is up with the expected text.
class tst_TfrmModemAnwahl : public QObject
{
    Q_OBJECT

private slots:
    void repliesReachTheNotices_data();
    void repliesReachTheNotices();
    void okCloses();
};

void tst_TfrmModemAnwahl::repliesReachTheNotices_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("notice"); // '' when the notice stays closed

    QTest::newRow("dial error") << "MODEM DIALERROR"
                                << "Modem Dial-Error / Wahlfehler";
    QTest::newRow("busy") << "MODEM BUSY"
                          << "Modem Busy / Besetzt";
    // A connect reply still ends the wait. The empty notice column means the error notice must
    // stay hidden.
    QTest::newRow("connected") << "MODEM CONNECT 123456789"
                               << "";
}

void tst_TfrmModemAnwahl::repliesReachTheNotices()
{
    QFETCH(QString, line);
    QFETCH(QString, notice);

    QWidget mainForm;
    mainForm.resize(800, 600);
    mainForm.show();
    TfrmWait wait(&mainForm);
    TfrmModemAnwahl modem(&mainForm);
    // The label holds its default text before any reply arrives, so a different text later shows
    // that the parser wrote it.
    QCOMPARE(modem.findChild<QLabel*>(QStringLiteral("lbText"))->text(), QStringLiteral("Modem - Error"));
    MonitorWindows windows;
    windows.frmWait = &wait;
    windows.frmModemAnwahl = &modem;
    setMonitorWindows(windows);
    // The guard is declared after the notices, so it is destroyed before them and clears the
    // registration while they still exist.
    auto unregister = qScopeGuard([] { setMonitorWindows(MonitorWindows()); });

    LineServer server;
    QVERIFY(server.listen());
    TMonitorModul link(QStringLiteral("localhost"), server.portText(), 0, 3000, TMonitorStateEvent(), 0);
    new TMonitorParser(&link);
    // The reply is only processed once the link reports ready, so the test waits for that.
    QTRY_VERIFY(link.State().testFlag(TMonitorState::msReady));

    // This 60000 ms time-out would still be running if the reply did not cancel it. The check of
    // TimeoutMs() below catches that.
    wait.ShowText(QStringLiteral("Modem Dialing ..."), 60000);
    link.ProcessLine(line.toLatin1());

    // Every modem reply ends the dialling's wait and its time-out.
    QVERIFY(!wait.isVisible());
    QCOMPARE(wait.TimeoutMs(), 0);
    QCOMPARE(modem.isVisible(), !notice.isEmpty());
    if (notice.isEmpty())
        return;
    QCOMPARE(modem.findChild<QLabel*>(QStringLiteral("lbText"))->text(), notice);
    QCOMPARE(modem.windowTitle(), QStringLiteral("Skyvane - ModemServer"));
    // Only the dial-error row saves a screenshot, so one image covers the notice.
    if (line.contains(QLatin1String("DIALERROR")))
        QVERIFY(!Screenshots::save(&modem, QStringLiteral("modem-dial-error")).isEmpty());
}

void tst_TfrmModemAnwahl::okCloses()
{
    TfrmModemAnwahl modem;
    modem.ShowText(QStringLiteral("Modem Busy / Besetzt"));
    QVERIFY(modem.isVisible());
    QTest::mouseClick(modem.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    QVERIFY(!modem.isVisible());
}

QTEST_MAIN(tst_TfrmModemAnwahl)
#include "tst_TfrmModemAnwahl.moc"
