// The log-in and database keys of Skyvane.ini: their names and their defaults.
#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <QtTest>

#include "client/core/ProjectFolders.h"
#include "client/core/SkyvaneSettings.h"

using namespace client;

// Each slot builds its own settings file in m_dir and reads it back through a fresh
// SkyvaneSettings, so every check covers what was read from disk rather than what was held in
// memory.
class tst_SkyvaneSettings : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void userRecordsByLowerCaseName();
    void placeWithinTheScreen_data();
    void placeWithinTheScreen();
    void projectFolders_data();
    void projectFolders();

private:
    // One temporary directory lives as long as the test object, so files from earlier rows stay in
    // it; every test that writes a file opens it with Truncate so nothing from a previous row
    // survives.
    QTemporaryDir m_dir;
};

using Reader = QString (*)(const SkyvaneSettings&);
// Registering the function pointer type lets a reader go into a QTest data column; the captureless
// lambdas in keys_data convert to it implicitly.
Q_DECLARE_METATYPE(Reader)

void tst_SkyvaneSettings::keys_data()
{
    QTest::addColumn<Reader>("read");
    QTest::addColumn<QString>("line"); // under its section, in another letter case
    // stored is what the reader returns once the line is in Skyvane.ini; missing is its answer
    // when no file exists, which is the key's default.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("missing");

    // Each row pairs one reader with one ini snippet, so a wrong key name or section shows up
    // under that key's row name.
    const auto row = [](const char* name, Reader read, const QString& line, const QString& stored,
                        const QString& missing) { QTest::newRow(name) << read << line << stored << missing; };
    // The lower-case "[general]" header still reaches the GENERAL section, so section names match
    // regardless of case.
    row(
        "DB", [](const SkyvaneSettings& s) { return s.database(); }, "[general]\r\ndb=h:/x.fdb", "h:/x.fdb", "");
    row(
        "DB_USER", [](const SkyvaneSettings& s) { return s.databaseUser(); }, "[GENERAL]\r\ndb_user=u", "u", "SYSDBA");
    // Only the key name's case changes between rows; the value "p" and, further on, "AnNa" come
    // back exactly as written.
    row(
        "DB_PASS", [](const SkyvaneSettings& s) { return s.databasePassword(); }, "[GENERAL]\r\nDb_Pass=p", "p",
        "quillstep");
    // Numeric readers are turned into text with QString::number so every row compares plain
    // strings.
    row(
        "LoginMode", [](const SkyvaneSettings& s) { return QString::number(s.loginMode()); },
        "[GENERAL]\r\nLOGINMODE=1", "1", "0");
    row(
        "LoginName", [](const SkyvaneSettings& s) { return s.loginName(); }, "[GENERAL]\r\nloginname=AnNa", "AnNa", "");
    // The default is the text "FFFFFFFF"; flag() hands back the stored text as is rather than a
    // number.
    row(
        "Flag", [](const SkyvaneSettings& s) { return s.flag(); }, "[GENERAL]\r\nflag=1F", "1F", "FFFFFFFF");
    row(
        "AUTOLOGIN USER", [](const SkyvaneSettings& s) { return s.autoLoginUser(); }, "[autologin]\r\nuser=anna",
        "anna", "");
    row(
        "AUTOLOGIN PASS", [](const SkyvaneSettings& s) { return s.autoLoginPassword(); }, "[AutoLogin]\r\nPass=pw",
        "pw", "");
    row(
        "ShowZarnServerConnectError", [](const SkyvaneSettings& s) { return QString::number(s.showConnectError()); },
        "[GENERAL]\r\nShowZarnServerConnectError=0", "0", "1");
    row(
        "AUTODIAL", [](const SkyvaneSettings& s) { return QString::number(s.autoDial()); }, "[GENERAL]\r\nautodial=1",
        "1", "0");
    row(
        "CampusDoubleClickGotoLift",
        [](const SkyvaneSettings& s) { return QString::number(s.campusDoubleClickGotoLift()); },
        "[GENERAL]\r\nCampusDoubleClickGotoLift=0", "0", "1");
    row(
        "SHOWSPLASH", [](const SkyvaneSettings& s) { return QString::number(s.showSplash()); },
        "[GENERAL]\r\nShowSplash=0", "0", "1");
    row(
        "AlarmSoundInit", [](const SkyvaneSettings& s) { return QString::number(s.alarmSoundInit()); },
        "[GENERAL]\r\nAlarmSoundInit=0", "0", "1");
    row(
        "UseDestCall", [](const SkyvaneSettings& s) { return QString::number(s.useDestCall()); },
        "[GENERAL]\r\nUseDestCall=1", "1", "0");
    // Unlike the other switches, this key defaults to 20 rather than 0 or 1.
    row(
        "AutoDeleteCritEvents", [](const SkyvaneSettings& s) { return QString::number(s.autoDeleteCritEvents()); },
        "[GENERAL]\r\nAutoDeleteCritEvents=0", "0", "20");
    row(
        "AlarmSound", [](const SkyvaneSettings& s) { return QString::number(s.alarmSound()); },
        "[GENERAL]\r\nalarmsound=1", "1", "0");
    row(
        "AlarmSoundLoop", [](const SkyvaneSettings& s) { return QString::number(s.alarmSoundLoop()); },
        "[GENERAL]\r\nAlarmSoundLoop=1", "1", "0");
    row(
        "AlarmDialog", [](const SkyvaneSettings& s) { return QString::number(s.alarmDialog()); },
        "[GENERAL]\r\nAlarmDialog=1", "1", "0");
    row(
        "AlarmWav", [](const SkyvaneSettings& s) { return s.alarmWav(); }, "[GENERAL]\r\nAlarmWav=bell.wav", "bell.wav",
        "");
    row(
        "THEME", [](const SkyvaneSettings& s) { return s.theme(); }, "[GENERAL]\r\ntheme=Xito", "Xito", "Default");
    // The screen geometry spreads over four keys and is compared as "top left width height"; with
    // no file only the width differs from zero, so the default reads "0 0 -1 0".
    row(
        "SCREEN",
        [](const SkyvaneSettings& s) {
            const SkyvaneSettings::ScreenGeometry g = s.screen();
            return QStringLiteral("%1 %2 %3 %4").arg(g.top).arg(g.left).arg(g.width).arg(g.height);
        },
        "[GENERAL]\r\nSCREEN_TOP=1\r\nSCREEN_LEFT=2\r\nSCREEN_WIDTH=3\r\nSCREEN_HEIGHT=4", "1 2 3 4", "0 0 -1 0");
    // The tree width defaults to -1, while a stored 0 is returned as 0.
    row(
        "DEVICETREE_WIDTH", [](const SkyvaneSettings& s) { return QString::number(s.deviceTreeWidth()); },
        "[GENERAL]\r\nDEVICETREE_WIDTH=0", "0", "-1");
    row(
        "LOADLASTPROJECT", [](const SkyvaneSettings& s) { return QString::number(s.loadLastProject()); },
        "[GENERAL]\r\nLOADLASTPROJECT=1", "1", "0");
    row(
        "LASTPROJECT", [](const SkyvaneSettings& s) { return s.lastProject(); }, "[GENERAL]\r\nLastProject=Tower",
        "Tower", "");
    // escalatorMenuEntry(2) reads key "2" of the MENU_ESCALATOR_TYP1 section; the value's
    // semicolon and blanks are kept whole.
    row(
        "MENU_ESCALATOR_TYP1", [](const SkyvaneSettings& s) { return s.escalatorMenuEntry(2); },
        "[MENU_ESCALATOR_TYP1]\r\n2=Stop;-3 0", "Stop;-3 0", "");
    // Colours are returned as stored text, with the "$" prefix, not parsed.
    row(
        "DEFAULT_COLOR_SINGLE", [](const SkyvaneSettings& s) { return s.defaultColorSingle(); },
        "[GENERAL]\r\nDEFAULT_COLOR_SINGLE=$FF000000", "$FF000000", "$C0DCC0");
    row(
        "DEFAULT_COLOR_GROUP", [](const SkyvaneSettings& s) { return s.defaultColorGroup(); },
        "[GENERAL]\r\nDEFAULT_COLOR_GROUP=1", "1", "$A6CAF0");
}

// Each row runs twice: once against a path that does not exist, to get the default, and once
// against a file holding only that row's line.
void tst_SkyvaneSettings::keys()
{
    QFETCH(Reader, read);
    QFETCH(QString, line);
    QFETCH(QString, stored);
    QFETCH(QString, missing);

    // missing.ini is never created in m_dir, so this reads defaults only.
    QCOMPARE(read(SkyvaneSettings(m_dir.filePath("missing.ini"))), missing);
    const QString path = m_dir.filePath("Skyvane.ini");
    QFile file(path);
    // Truncate drops the previous row's Skyvane.ini, so keys from other rows cannot leak into this
    // one.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // All snippets are ASCII, so Latin-1 writes them byte for byte; the CRLF ends the last line
    // like the others.
    file.write(line.toLatin1() + "\r\n");
    file.close();
    QCOMPARE(read(SkyvaneSettings(path)), stored);
}

// A user stored as "AnNa" with a padded record is listed as "anna" after a save, the record comes
// back trimmed, lookups ignore case, and an unknown user gives an empty record.
void tst_SkyvaneSettings::userRecordsByLowerCaseName()
{
    const QString path = m_dir.filePath("users.ini");
    SkyvaneSettings settings(path);
    settings.setUserRecord("AnNa", "  R1 ");
    // If saving failed, the reread below would see an empty file and the checks would mislead.
    QVERIFY(settings.save());
    const SkyvaneSettings reread(path);
    QCOMPARE(reread.userNames(), QStringList{"anna"});
    QCOMPARE(reread.userRecord("ANNA"), "R1");
    QCOMPARE(reread.userRecord("bert"), "");
}

// Out-of-range values are clamped: anything above the limit comes back as 32767, top and left
// below it as -32767, and width, height and tree width below -1 as 0; -1 itself is kept.
void tst_SkyvaneSettings::placeWithinTheScreen_data()
{
    QTest::addColumn<QString>("general"); // the lines under [GENERAL]
    QTest::addColumn<QString>("place");   // top left width height
    QTest::addColumn<int>("treeWidth");

    QTest::newRow("as stored") << "SCREEN_TOP=20\r\nSCREEN_LEFT=-10\r\nSCREEN_WIDTH=900\r\nSCREEN_HEIGHT=600\r\n"
                                  "DEVICETREE_WIDTH=150"
                               << "20 -10 900 600" << 150;
    QTest::newRow("maximised, tree as laid out")
        << "SCREEN_TOP=-1\r\nSCREEN_LEFT=-1\r\nSCREEN_WIDTH=-1\r\nSCREEN_HEIGHT=-1\r\nDEVICETREE_WIDTH=-1"
        << "-1 -1 -1 -1" << -1;
    // Left 2147483000 is below the int maximum yet still clamps to 32767.
    QTest::newRow("int limits") << "SCREEN_TOP=2147483647\r\nSCREEN_LEFT=2147483000\r\nSCREEN_WIDTH=2147483647\r\n"
                                   "SCREEN_HEIGHT=2147483647\r\nDEVICETREE_WIDTH=2147483647"
                                << "32767 32767 32767 32767" << 32767;
    // Height -2 becomes 0 while -1 in the row above is kept, so only -1 passes as a special value.
    QTest::newRow("negative limits") << "SCREEN_TOP=-2147483648\r\nSCREEN_LEFT=-2147483648\r\n"
                                        "SCREEN_WIDTH=-2147483648\r\nSCREEN_HEIGHT=-2\r\nDEVICETREE_WIDTH=-2147483648"
                                     << "-32767 -32767 0 0" << 0;
}

// The file holds a GENERAL section with the row's lines; the geometry and tree width are then read
// and compared.
void tst_SkyvaneSettings::placeWithinTheScreen()
{
    QFETCH(QString, general);
    QFETCH(QString, place);
    QFETCH(int, treeWidth);
    const QString path = m_dir.filePath("place.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[GENERAL]\r\n" + general.toLatin1() + "\r\n");
    file.close();
    const SkyvaneSettings settings(path);
    const SkyvaneSettings::ScreenGeometry g = settings.screen();
    // The window takes its place as a rectangle, whose edges are sums of these.
    const QRect window(g.left, g.top, g.width, g.height);
    // QRect::right() is left + width - 1; with the unclamped "int limits" values that sum would
    // overflow int, so these bounds hold only because both parts are clamped.
    QVERIFY(window.right() <= 2 * SkyvaneSettings::MaxScreenExtent);
    QVERIFY(window.bottom() <= 2 * SkyvaneSettings::MaxScreenExtent);
    QCOMPARE(QStringLiteral("%1 %2 %3 %4").arg(g.top).arg(g.left).arg(g.width).arg(g.height), place);
    QCOMPARE(settings.deviceTreeWidth(), treeWidth);
}

// plain is true only for a single folder name; empty, dot-only names and anything with a slash or
// backslash are refused.
void tst_SkyvaneSettings::projectFolders_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("name") << "Tower" << true;
    QTest::newRow("blanks and dots inside") << "North Tower 2.0" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("up and over") << "../Tower" << false;
    QTest::newRow("absolute") << "/etc" << false;
    QTest::newRow("sub folder") << "Tower/data" << false;
    QTest::newRow("backslash") << "..\\Tower" << false;
}

void tst_SkyvaneSettings::projectFolders()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    // Pointing COMMON_APPDATA at the temporary directory makes dataFolder resolve inside it,
    // followed by fixed subfolders and a trailing slash.
    qputenv("COMMON_APPDATA", m_dir.path().toLocal8Bit());
    const QString data = m_dir.path() + QStringLiteral("/Brightmoor/Skyvane-Client/data/");
    QCOMPARE(ProjectFolders::dataFolder(), data);
    QCOMPARE(ProjectFolders::isPlainName(name), plain);
    // folderOf appends the name and a slash for plain names and gives an empty string for every
    // other name.
    QCOMPARE(ProjectFolders::folderOf(name), plain ? data + name + u'/' : QString());
    if (plain) {
        // nameOf inverts folderOf, accepting the folder with or without its trailing slash.
        QCOMPARE(ProjectFolders::nameOf(data + name + u'/'), name);
        // The data folder is compared without regard to case.
        QCOMPARE(ProjectFolders::nameOf(data.toUpper() + name), name);
    } else {
        // No name is answered that would not lead back to its folder.
        QCOMPARE(ProjectFolders::nameOf(data + name + u'/'), QString());
    }
    // A folder outside the data folder yields no name, even for a plain one.
    QCOMPARE(ProjectFolders::nameOf(m_dir.path() + QStringLiteral("/elsewhere/") + name), QString());
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_SkyvaneSettings)
#include "tst_SkyvaneSettings.moc"
