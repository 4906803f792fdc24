// Start-up language, theme colours, the hex file routines and the record filter.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "FakeClientUi.h"
#include "client/core/SkyvaneSettings.h"
#include "client/core/ClientGlobals.h"
#include "client/core/database/TRecFilter.h"
#include "shared/EConvertError.h"

using namespace client;

namespace {
// Returns "<missing>" instead of empty bytes when the file cannot be opened, so a missing file
// never matches an expected empty content.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// On failure QVERIFY only returns from this helper; the calling test is already marked failed but
// keeps running.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class tst_ClientGlobals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void startupTakesLanguageFromSettings();
    void themeFaceColour_data();
    void themeFaceColour();
    void unknownThemeKeepsCurrent();
    void hexStrToFile_data();
    void hexStrToFile();
    void hexStrToFileBadPairKeepsOldFile();
    void hexStrToFileUnwritable();
    void recordFilter();

private:
    // m_appData is the app-data root for the whole run; m_files holds the output file that every
    // hexStrToFile row reuses.
    QTemporaryDir m_appData;
    QTemporaryDir m_files;
};

void tst_ClientGlobals::initTestCase()
{
    QVERIFY(m_appData.isValid());
    // Set before any test calls InitStartup, which the next test shows takes AppDataDir from this
    // variable.
    qputenv("COMMON_APPDATA", m_appData.path().toLocal8Bit());
}

void tst_ClientGlobals::startupTakesLanguageFromSettings()
{
    // The folder under the app-data root must exist before writeFile can create the settings file
    // there.
    QVERIFY(QDir().mkpath(m_appData.path() + "/Brightmoor/Skyvane-Client"));
    writeFile(m_appData.path() + "/Brightmoor/Skyvane-Client/Skyvane.ini", "[GENERAL]\r\nLanguage=de\r\n");
    InitStartup();
    QCOMPARE(AppDataDir, m_appData.path());
    QCOMPARE(SkyvaneSettings::path(), m_appData.path() + "/Brightmoor/Skyvane-Client/Skyvane.ini");
    QCOMPARE(LanguageCode, QString("de"));
    // A translated status text proves that InitStartup loaded the translation for de and did not
    // just store the code.
    QCOMPARE(QCoreApplication::translate("uMonitorModulTxt", "INSP."), QString("REV."));

    // A missing file leaves the choice to the system: some language, never empty.
    QFile::remove(SkyvaneSettings::path());
    InitStartup();
    QCOMPARE(LanguageCode.size(), 2);
    QCOMPARE(LanguageCode, LanguageCode.toLower());
    // Switches back to English, so later tests do not run under whatever language the system
    // chose.
    ChangeLanguage("en");
}

void tst_ClientGlobals::themeFaceColour_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<TColor>("face");
    QTest::newRow("Default") << "Default" << clBtnFace;
    QTest::newRow("Aluminum") << "Aluminum" << TColor(0xE0E0E0);
    QTest::newRow("Xito") << "Xito" << TColor(0xE0E0E0);
    QTest::newRow("SentimoX") << "SentimoX" << TColor(0xE0E0E0);
    QTest::newRow("NexosX") << "NexosX" << TColor(0xF7F7F7);
    QTest::newRow("Nexos4") << "Nexos4" << TColor(0xF7F7F7);
}

void tst_ClientGlobals::themeFaceColour()
{
    QFETCH(QString, theme);
    QFETCH(TColor, face);
    FakeClientUi ui;
    QVERIFY(ThemeNames().contains(theme));
    ApplyTheme(theme);
    QCOMPARE(CurrentThemeName(), theme);
    QCOMPARE(GetThemeFaceColor(), face);
    QCOMPARE(ThemeColor, face);
    // FakeClientUi records each colour the UI is given, and exactly one notification per
    // ApplyTheme is expected.
    QCOMPARE(ui.themeColors, QList<TColor>({face}));
}

void tst_ClientGlobals::unknownThemeKeepsCurrent()
{
    ApplyTheme("Aluminum");
    // An unknown name is ignored, so both the name and the colour set by the previous call remain.
    ApplyTheme("NoSuchTheme");
    QCOMPARE(CurrentThemeName(), QString("Aluminum"));
    QCOMPARE(ThemeColor, TColor(0xE0E0E0));
    // Restores the default so that later tests start from it.
    ApplyTheme("Default");
}

void tst_ClientGlobals::hexStrToFile_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QByteArray>("bytes");
    // An odd last digit is dropped instead of refused: "414" yields only "A", from the pair 41.
    QTest::newRow("odd last digit ignored") << QByteArray("414") << QByteArray("A");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("lower case") << QByteArray("00ab10") << QByteArray("\x00\xAB\x10", 3);
    QTest::newRow("1001 bytes") << QByteArray(1001, 'x').replace("x", "5A") << QByteArray(1001, 'Z');
}

void tst_ClientGlobals::hexStrToFile()
{
    QFETCH(QByteArray, hex);
    QFETCH(QByteArray, bytes);
    const QString path = m_files.filePath("out.bin");
    // Old content is written first to show that HexStrToFile replaces the file instead of
    // appending, even for empty input.
    writeFile(path, "previous content");
    QVERIFY(HexStrToFile(path, hex));
    QCOMPARE(readAll(path), bytes);
}

void tst_ClientGlobals::hexStrToFileBadPairKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.bin");
    writeFile(path, "previous content");
    // 1500 good bytes, then a pair that is not hexadecimal.
    const QByteArray hex = QByteArray(1500, 'x').replace("x", "41") + "4G";
    // A non-hex pair throws EConvertError instead of returning false, even though 1500 good bytes
    // come before it.
    QVERIFY_THROWS_EXCEPTION(EConvertError, HexStrToFile(path, hex));
    QCOMPARE(readAll(path), QByteArray("previous content"));
    // Besides the untouched old content, no second file may be left in the folder from the
    // interrupted write.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"out.bin"}));
}

void tst_ClientGlobals::hexStrToFileUnwritable()
{
    QString error;
    // A missing folder is reported by returning false with a message in error, not by throwing.
    QVERIFY(!HexStrToFile(m_files.filePath("no/such/folder/out.bin"), "41", &error));
    QVERIFY(!error.isEmpty());
}

void tst_ClientGlobals::recordFilter()
{
    TRecFilter filter;
    QCOMPARE(filter.Count(), 0);
    filter.AddOption("SYSSTAT", "System state", true);
    filter.AddOption("FLOOR", "Floor", false);
    QCOMPARE(filter.Count(), 2);
    QCOMPARE(filter.Names(), QStringList({"SYSSTAT", "FLOOR"}));
    // Options keep their insertion order, and an unknown name or an index past the end gives null.
    QVERIFY(filter.Option(0)->Enabled);
    QCOMPARE(filter.Option(0)->Description, QString("System state"));
    QVERIFY(!filter.Option("FLOOR")->Enabled);
    QVERIFY(!filter.Option("DOORA"));
    QVERIFY(!filter.Option(2));
}

QTEST_GUILESS_MAIN(tst_ClientGlobals)
#include "tst_ClientGlobals.moc"
