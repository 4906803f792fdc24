// The About window: its texts, and the three double-clicks that open the
// hidden service windows, with a tick count the test sets.
#include <QLabel>
#include <QtTest>

#include "client/core/ClientGlobals.h"
#include "client/forms/notices/TfrmAbout.h"
#include "tests/support/Screenshots.h"

using namespace client;

class tst_TfrmAbout : public QObject
{
    Q_OBJECT

private slots:
    void texts();
    void followsTheLanguage();
    void hiddenWindows_data();
    void hiddenWindows();
};

void tst_TfrmAbout::texts()
{
    QWidget mainForm;
    mainForm.resize(800, 600);
    mainForm.show();
    TfrmAbout about(&mainForm);
    about.show();
    QCOMPARE(about.windowTitle(), QStringLiteral("Info about Skyvane"));
    // This test has no version block.
    QCOMPARE(about.findChild<QLabel*>(QStringLiteral("lbVersion"))->text(), QStringLiteral("Version "));
    QCOMPARE(about.findChild<QLabel*>(QStringLiteral("lbCompileTime"))->text(),
             QStringLiteral("27 Jan 2014 / 08:24:17"));
    QVERIFY(!Screenshots::save(&about, QStringLiteral("about")).isEmpty());
}

void tst_TfrmAbout::followsTheLanguage()
{
    TfrmAbout about;
    ChangeLanguage(QStringLiteral("de"));
    auto english = qScopeGuard([] { ChangeLanguage(QStringLiteral("en")); });
    QTRY_COMPARE(about.windowTitle(), QStringLiteral("Info über Skyvane"));
    // The version reads the same in every language.
    QCOMPARE(about.findChild<QLabel*>(QStringLiteral("lbVersion"))->text(), QStringLiteral("Version "));
}

void tst_TfrmAbout::hiddenWindows_data()
{
    // Steps: P<tick> a double-click on the picture, L<tick> one on the version
    // label, "|" the window closed and shown again. Openings: the window
    // opened ("debug" or "monitor") and at which double-click, from 0.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("openings");

    QTest::newRow("three on the picture") << "P1000 P2000 P3000"
                                          << "debug@2";
    QTest::newRow("three on the label") << "L1000 L2000 L3000"
                                        << "monitor@2";
    QTest::newRow("mixed, the third on the picture") << "L1000 P1100 P1200"
                                                     << "debug@2";
    QTest::newRow("mixed, the third on the label") << "P1000 P1100 L1200"
                                                   << "monitor@2";
    QTest::newRow("third just in time") << "P1000 P2000 P4000"
                                        << "debug@2";
    QTest::newRow("third too late") << "P1000 P2000 P4001"
                                    << "";
    QTest::newRow("too late, quick ones after count from the first") << "P1000 P2000 P4001 P4100 P4200 L4300"
                                                                     << "";
    QTest::newRow("too late, shown again, three quick") << "P1000 P2000 P4001 | L9000 L9100 P9200"
                                                        << "debug@5";
    // The second double-click measures against the last third's older time,
    // also when an opening just before left it close by.
    QTest::newRow("opened, shown again, starts over") << "P1000 P1100 P1200 | P1300 P1300 L1400"
                                                      << "debug@2 monitor@5";
    // Measured across the wrap, after a late third left its time behind.
    QTest::newRow("across the wrap of the tick count") << "P1000 P2000 P5000 | P4294966000 P4294967000 L500"
                                                       << "monitor@5";
    QTest::newRow("same tick throughout") << "P7 P7 P7"
                                          << "debug@2";
}

void tst_TfrmAbout::hiddenWindows()
{
    QFETCH(QString, steps);
    QFETCH(QString, openings);

    quint32 now = 0;
    TfrmAbout about(nullptr, [&now] { return now; });
    QLabel* picture = about.findChild<QLabel*>(QStringLiteral("Image1"));
    QLabel* version = about.findChild<QLabel*>(QStringLiteral("lbVersion"));
    QString openedNow;
    connect(&about, &TfrmAbout::debugWindowRequested, this, [&openedNow] { openedNow = QStringLiteral("debug"); });
    connect(&about, &TfrmAbout::databaseMonitorRequested, this,
            [&openedNow] { openedNow = QStringLiteral("monitor"); });

    about.show();
    int click = 0;
    QStringList seen;
    for (const QString& step : steps.split(QLatin1Char(' '))) {
        if (step == QLatin1String("|")) {
            about.hide();
            about.show();
            continue;
        }
        QVERIFY2(about.isVisible(), "a double-click on a closed window");
        now = step.mid(1).toUInt();
        QTest::mouseDClick(step.startsWith(QLatin1Char('P')) ? picture : version, Qt::LeftButton);
        if (!openedNow.isEmpty()) {
            // Opening closes the window with OK.
            QVERIFY(!about.isVisible());
            QCOMPARE(about.result(), int(QDialog::Accepted));
            seen.append(std::exchange(openedNow, QString()) + QLatin1Char('@') + QString::number(click));
        }
        ++click;
    }
    QCOMPARE(seen.join(QLatin1Char(' ')), openings);
    if (openings.isEmpty())
        QVERIFY(about.isVisible());
}

QTEST_MAIN(tst_TfrmAbout)
#include "tst_TfrmAbout.moc"
