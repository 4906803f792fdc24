// The client's start-up when the faces its pictures draw with cannot be had:
// the user is told before any window opens, and the program goes on. A process
// of its own, as the faces are installed once per process.
#include <QtTest>

#include "tests/support/MessageBoxes.h"
#include "tests/support/SkyvaneFixture.h"

using namespace client;

class tst_SkyvaneProgram : public QObject
{
    Q_OBJECT

private slots:
    void missingFontsAreReported();
};

void tst_SkyvaneProgram::missingFontsAreReported()
{
    // The faces' files are gone from the program before it starts.
    Q_CLEANUP_RESOURCE(skyvane_fonts);
    SkyvaneFixture fixture;
    fixture.writeSettings({});
    MessageBoxes boxes;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^EXCEPTION : ")));
    for (int i = 0; i < 4; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Font-Problem, missing:")));
    TMainForm* form = fixture.start();
    QVERIFY(form);

    QCOMPARE(boxes.texts.size(), 5);
    QCOMPARE(boxes.titles.first(), QStringLiteral("Information"));
    QVERIFY2(boxes.texts.first().startsWith(QLatin1String("EXCEPTION : ")), qPrintable(boxes.texts.first()));
    const QStringList missing = boxes.texts.filter(QStringLiteral("Font-Problem, missing:"));
    QCOMPARE(missing.size(), 4);
    QVERIFY(missing.first().endsWith(QLatin1String("LiberationSans-Regular.ttf")));
    // The program goes on with the fonts there are.
    QVERIFY(form->isVisible());
    Q_INIT_RESOURCE(skyvane_fonts);
}

QTEST_MAIN(tst_SkyvaneProgram)
#include "tst_SkyvaneProgram.moc"
