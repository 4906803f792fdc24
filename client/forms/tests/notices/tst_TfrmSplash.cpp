// The splash window: shown as soon as it is made, with the program's version
// and the step the start is at.
#include <QLabel>
#include <QtTest>

#include "client/forms/notices/TfrmSplash.h"
#include "tests/support/Screenshots.h"

using namespace client;

class tst_TfrmSplash : public QObject
{
    Q_OBJECT

private slots:
    void showsVersionAndNotice();
};

void tst_TfrmSplash::showsVersionAndNotice()
{
    TfrmSplash splash;
    QVERIFY(splash.isVisible());
    QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    // This test carries a version block, as the program does.
    QCOMPARE(splash.findChild<QLabel*>(QStringLiteral("lbVersion"))->text(),
             QStringLiteral("Version " ZARN_TEST_PRODUCT_VERSION));
    QCOMPARE(splash.findChild<QLabel*>(QStringLiteral("lbCompileTime"))->text(),
             QStringLiteral("27 Jan 2014 / 08:24:17"));

    splash.SetNotice(QStringLiteral("Load Project: Demo"));
    QCOMPARE(splash.findChild<QLabel*>(QStringLiteral("lbNotice"))->text(), QStringLiteral("Load Project: Demo"));
    QVERIFY(!Screenshots::save(&splash, QStringLiteral("splash")).isEmpty());
}

QTEST_MAIN(tst_TfrmSplash)
#include "tst_TfrmSplash.moc"
