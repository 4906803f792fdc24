// The status text tables: where a row outside a table is read from, and the
// switch to the German texts at run time.
#include <QFile>
#include <QtTest>

#include "FakeClientUi.h"
#include "client/core/ClientGlobals.h"
#include "client/core/connection/TStatusTxt.h"

using namespace client;

class tst_TStatusTxt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void lastRowsAreTheirOwn();
    void rowsOutsideTablesReadFirstRow_data();
    void rowsOutsideTablesReadFirstRow();
    void germanCatalogueSwitchesAtRunTime();
};

// Every test starts from the English texts.
void tst_TStatusTxt::initTestCase()
{
    ChangeLanguage("en");
}

// English is restored after each test, so a German switch in a failed test does not carry over.
void tst_TStatusTxt::cleanup()
{
    ChangeLanguage("en");
}

void tst_TStatusTxt::lastRowsAreTheirOwn()
{
    // Each table's last row is a row of its own, not the fallback row 0.
    QCOMPARE(LiftModeTxt.size(), 18);
    QVERIFY(&LiftModeTxt[17] != &LiftModeTxt[0]);
    QCOMPARE(SpecialModeTxt.size(), 10);
    QVERIFY(&SpecialModeTxt[9] != &SpecialModeTxt[0]);
    QCOMPARE(EscalatorStateTxt.size(), 2);
    QVERIFY(&EscalatorStateTxt[1] != &EscalatorStateTxt[0]);
}

void tst_TStatusTxt::rowsOutsideTablesReadFirstRow_data()
{
    QTest::addColumn<int>("index");
    // A status word gives 0..31 after the mask, a special mode any byte.
    QTest::newRow("18") << 18;
    QTest::newRow("31") << 31;
    QTest::newRow("255") << 255;
    // A negative index falls back too.
    QTest::newRow("-1") << -1;
}

void tst_TStatusTxt::rowsOutsideTablesReadFirstRow()
{
    QFETCH(int, index);
    // Any index outside the table returns row 0 itself, so the addresses are equal. Its text keeps
    // the trailing space.
    QCOMPARE(&LiftModeTxt[index], &LiftModeTxt[0]);
    QCOMPARE(LiftModeTxt[index].Text, QString("Normal "));
    // The special mode table has 10 rows, so only 10 and up, or negative, fall back to its row 0,
    // whose text is empty.
    if (index >= 10 || index < 0) {
        QCOMPARE(&SpecialModeTxt[index], &SpecialModeTxt[0]);
        QCOMPARE(SpecialModeTxt[index].Text, QString());
    }
    QCOMPARE(&EscalatorStateTxt[index], &EscalatorStateTxt[0]);
}

void tst_TStatusTxt::germanCatalogueSwitchesAtRunTime()
{
    // The German catalogue is read from the resource, and English stays last in the available
    // list.
    QVERIFY(QFile::exists(":/i18n/zarn_client_core_de.qm"));
    QVERIFY(AvailableLanguages().contains("de"));
    QCOMPARE(AvailableLanguages().last(), QString("en"));

    FakeClientUi ui;
    int databaseReloads = 0;
    // Each language switch reloads the database texts once.
    SetDatabaseTextsReload([&] { ++databaseReloads; });
    QCOMPARE(LiftModeTxt[3].ShortText, QString("INSP."));

    ChangeLanguage("de");
    QCOMPARE(LanguageCode, QString("de"));
    QCOMPARE(LiftModeTxt[3].ShortText, QString("REV."));
    QCOMPARE(LiftModeTxt[3].Text, QString("Revision"));
    QCOMPARE(SpecialModeTxt[5].Text, QString("Eindringen §8-Linie"));
    QCOMPARE(EscalatorStateTxt[1].ShortText, QString("Störung"));
    // Colours do not follow the language.
    QCOMPARE(LiftModeTxt[3].BkColor, TColor32(0xFF0000FF));
    // Each ChangeLanguage call retranslates the UI once.
    QCOMPARE(ui.retranslations, 1);
    QCOMPARE(databaseReloads, 1);

    // "de_AT" is served by the German catalogue, so LanguageCode becomes "de".
    ChangeLanguage("de_AT"); // the German catalogue serves every German variant
    QCOMPARE(LanguageCode, QString("de"));
    QCOMPARE(LiftModeTxt[3].ShortText, QString("REV."));

    ChangeLanguage("en");
    QCOMPARE(LanguageCode, QString("en"));
    QCOMPARE(LiftModeTxt[3].ShortText, QString("INSP."));
    // The calls with de, de_AT and en give three retranslations.
    QCOMPARE(ui.retranslations, 3);
    // The hook is cleared because it captures the local counter.
    SetDatabaseTextsReload({});
}

QTEST_GUILESS_MAIN(tst_TStatusTxt)
#include "tst_TStatusTxt.moc"
