// The status text tables: every row with its texts and colours, rows outside
// the tables, and the switch to the German texts at run time.
#include <QFile>
#include <QtTest>

#include "FakeClientUi.h"
#include "client/core/ClientGlobals.h"
#include "client/core/TStatusTxt.h"

using namespace client;

class tst_TStatusTxt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void liftModes_data();
    void liftModes();
    void specialModes_data();
    void specialModes();
    void escalatorStates_data();
    void escalatorStates();
    void rowsOutsideTablesReadFirstRow_data();
    void rowsOutsideTablesReadFirstRow();
    void germanCatalogueSwitchesAtRunTime();
};

void tst_TStatusTxt::initTestCase()
{
    ChangeLanguage("en");
}

void tst_TStatusTxt::cleanup()
{
    ChangeLanguage("en");
}

namespace {
void addColumns()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<TColor32>("bkColor");
    QTest::addColumn<TColor>("textColor");
    QTest::addColumn<TColor32>("miniBkColor");
    QTest::addColumn<TColor32>("miniTextColor");
}

void row(int index, const char* text, const char* shortText, TColor32 bk, TColor textColor, TColor32 miniBk,
         TColor32 miniText)
{
    QTest::addRow("%d %s", index, shortText)
        << index << QString::fromUtf8(text) << QString::fromUtf8(shortText) << bk << textColor << miniBk << miniText;
}

void compareRow(const TStatusTxt& actual)
{
    QFETCH(QString, text);
    QFETCH(QString, shortText);
    QFETCH(TColor32, bkColor);
    QFETCH(TColor, textColor);
    QFETCH(TColor32, miniBkColor);
    QFETCH(TColor32, miniTextColor);
    QCOMPARE(actual.Text, text);
    QCOMPARE(actual.ShortText, shortText);
    QCOMPARE(actual.BkColor, bkColor);
    QCOMPARE(actual.TextColor, textColor);
    QCOMPARE(actual.MiniBkColor, miniBkColor);
    QCOMPARE(actual.MiniTextColor, miniTextColor);
}
} // namespace

void tst_TStatusTxt::liftModes_data()
{
    addColumns();
    row(0, "Normal ", "Normal", 0xFF7F7F7F, 0xFFFFFF, 0xFF7F7F7F, 0xFFFFFFFF);
    row(1, "System-Stop", "SYS.STOP", 0xFFFF0000, 0x00FFFF, 0xFFFF0000, 0xFFFFFFFF);
    row(2, "Emergency Halt", "EM.HLT", 0xFFFF0000, 0x00FFFF, 0xFFFF0000, 0xFFFFFFFF);
    row(3, "Inspection", "INSP.", 0xFF0000FF, 0xFFFFFF, 0xFFFFFF00, 0xFF000000);
    row(4, "AUX ", "AUX", 0xFF0000FF, 0xFFFFFF, 0xFFFFFF00, 0xFF000000);
    row(5, "LSU ", "LSU", 0xFFFF0000, 0x00FFFF, 0xFFFF0000, 0xFFFFFFFF);
    row(6, "Fire ", "FIRE", 0xFFFF0000, 0x00FFFF, 0xFFFF0000, 0xFFFFFFFF);
    row(7, "Fireman ", "FIREMAN", 0xFF00FFFF, 0x000080, 0xFFFFFF00, 0xFF000000);
    row(8, "Overload ", "OVERLOAD", 0xFF00FFFF, 0x000080, 0xFFFFFF00, 0xFF000000);
    row(9, "Full Load", "FULL", 0xFF00FFFF, 0x000080, 0xFFFFFF00, 0xFF000000);
    row(10, "Lift Off ", "Lift Off", 0xFF000000, 0xFFFFFF, 0xFF000000, 0xFFFFFFFF);
    row(11, "Car-Prio ", "Car-Prio", 0xFF00FFFF, 0x000080, 0xFF00FFFF, 0xFF7F0000);
    row(12, "Landing-Prio", "Land.Prio", 0xFF00FFFF, 0x000080, 0xFF00FFFF, 0xFF7F0000);
    row(13, "Land.Calls Off", "LC Off", 0xFF00FFFF, 0x000080, 0xFF00FFFF, 0xFF7F0000);
    row(14, "Calibration", "CALIBR", 0xFFFF0000, 0x00FFFF, 0xFFFFFF00, 0xFF000000);
    row(15, "Evacuation", "EVAC", 0xFFFF0000, 0x00FFFF, 0xFFFF0000, 0xFFFFFFFF);
    row(16, "Parking ", "Parking", 0xFF00FFFF, 0x000080, 0xFF00FFFF, 0xFF7F0000);
    row(17, "VIP-Mode", "VIP", 0xFF00FFFF, 0x000080, 0xFF00FFFF, 0xFF7F0000);
}

void tst_TStatusTxt::liftModes()
{
    QFETCH(int, index);
    QCOMPARE(LiftModeTxt.size(), 18);
    compareRow(LiftModeTxt[index]);
}

void tst_TStatusTxt::specialModes_data()
{
    addColumns();
    row(0, "", "", 0xFFFFFFFF, 0x000000, 0xFF7F7F7F, 0xFFFFFFFF);
    row(1, "Rescue-Drive", "Rescue-Drive", 0xFFFFFF00, 0x000000, 0xFF7F7F7F, 0xFFFFFFFF);
    row(2, "Start-Delay", "Start-Delay", 0xFFFFFF00, 0x000000, 0xFF7F7F7F, 0xFFFFFFFF);
    row(3, "Boarding", "Boarding", 0xFFFFFF00, 0x000000, 0xFF7F7F7F, 0xFFFFFFFF);
    row(4, "Safety-Operation", "Safety-Operation", 0xFFFFFF00, 0x000000, 0xFF7F7F7F, 0xFFFFFFFF);
    row(5, "Intrusion §8-Line", "Intrusion §8-Line", 0xFFFFFF00, 0x000000, 0xFF7F7F7F, 0xFFFFFFFF);
    row(6, "Loading-Mode", "Loading-Mode", 0xFFFFFF00, 0x000000, 0xFF7F7F7F, 0xFFFFFFFF);
    row(7, "Fire", "Fire", 0xFFFFFF00, 0x000000, 0xFF7F7F7F, 0xFFFFFFFF);
    row(8, "Car-Priority", "Car-Priority", 0xFFFFFF00, 0x000000, 0xFF7F7F7F, 0xFFFFFFFF);
    row(9, "Sluice", "Sluice", 0xFFFFFF00, 0x000000, 0xFF7F7F7F, 0xFFFFFFFF);
}

void tst_TStatusTxt::specialModes()
{
    QFETCH(int, index);
    QCOMPARE(SpecialModeTxt.size(), 10);
    compareRow(SpecialModeTxt[index]);
}

void tst_TStatusTxt::escalatorStates_data()
{
    addColumns();
    row(0, "Normal ", "Normal", 0xFF7F7F7F, 0xFFFFFF, 0xFF7F7F7F, 0xFFFFFFFF);
    row(1, "Escalator Failure", "Failure", 0xFFFF0000, 0xFFFFFF, 0xFFFF0000, 0xFFFFFFFF);
}

void tst_TStatusTxt::escalatorStates()
{
    QFETCH(int, index);
    QCOMPARE(EscalatorStateTxt.size(), 2);
    compareRow(EscalatorStateTxt[index]);
}

void tst_TStatusTxt::rowsOutsideTablesReadFirstRow_data()
{
    QTest::addColumn<int>("index");
    // A status word gives 0..31 after the mask, a special mode any byte.
    QTest::newRow("18") << 18;
    QTest::newRow("31") << 31;
    QTest::newRow("255") << 255;
    QTest::newRow("-1") << -1;
}

void tst_TStatusTxt::rowsOutsideTablesReadFirstRow()
{
    QFETCH(int, index);
    QCOMPARE(&LiftModeTxt[index], &LiftModeTxt[0]);
    QCOMPARE(LiftModeTxt[index].Text, QString("Normal "));
    if (index >= 10 || index < 0) {
        QCOMPARE(&SpecialModeTxt[index], &SpecialModeTxt[0]);
        QCOMPARE(SpecialModeTxt[index].Text, QString());
    }
    QCOMPARE(&EscalatorStateTxt[index], &EscalatorStateTxt[0]);
}

void tst_TStatusTxt::germanCatalogueSwitchesAtRunTime()
{
    QVERIFY(QFile::exists(":/i18n/zarn_client_core_de.qm"));
    QVERIFY(AvailableLanguages().contains("de"));
    QCOMPARE(AvailableLanguages().last(), QString("en"));

    FakeClientUi ui;
    int databaseReloads = 0;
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
    QCOMPARE(ui.retranslations, 1);
    QCOMPARE(databaseReloads, 1);

    ChangeLanguage("de_AT"); // the German catalogue serves every German variant
    QCOMPARE(LanguageCode, QString("de"));
    QCOMPARE(LiftModeTxt[3].ShortText, QString("REV."));

    ChangeLanguage("en");
    QCOMPARE(LanguageCode, QString("en"));
    QCOMPARE(LiftModeTxt[3].ShortText, QString("INSP."));
    QCOMPARE(ui.retranslations, 3);
    SetDatabaseTextsReload({});
}

QTEST_GUILESS_MAIN(tst_TStatusTxt)
#include "tst_TStatusTxt.moc"
