/*
 * Tests the text and file helpers: field extraction, version strings, timestamp parsing, hex
 * conversion, wildcard matching, mask-based deletion, code page decoding and folder lookups.
 * initTestCase points HOME, the XDG variables, TMPDIR and COMMON_APPDATA into a temporary folder
 * held in m_home, so every folder row expects paths under it. The data functions read m_home as
 * well and so depend on initTestCase having run first. Unreadable input is expected to throw
 * EConvertError, while values that parse but are out of range give an empty or invalid result
 * instead.
 */
#include <QtTest>

#include "shared/TextAndFileTools.h"

// Built with a version block of its own, so GetVersionInfo reads a real one.
class tst_TextAndFileTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void extractFieldUntil_data();
    void extractFieldUntil();

    void versionMajorMinor_data();
    void versionMajorMinor();
    void getVersionInfo();

    void parseTimestamp_data();
    void parseTimestamp();
    void parseTimestampRejects_data();
    void parseTimestampRejects();

    void hexDigitValue_data();
    void hexDigitValue();
    void hexStrToStr_data();
    void hexStrToStr();
    void hexStrToStrRejects_data();
    void hexStrToStrRejects();
    void hexRoundTrip();

    void wildcardMatch_data();
    void wildcardMatch();

    void deleteFilesByMask_data();
    void deleteFilesByMask();
    void deleteFilesByMaskStaysInFolder();

    void stringToWideCP_data();
    void stringToWideCP();

    void shellFolders_data();
    void shellFolders();
    void specialFolderPath_data();
    void specialFolderPath();

private:
    // Lives as long as the test object, so the redirected folders exist for every test slot.
    QTemporaryDir m_home;
};

void tst_TextAndFileTools::initTestCase()
{
    QVERIFY(m_home.isValid());
    const QString home = m_home.path();
    QDir(home).mkpath(QStringLiteral("config"));
    QDir(home).mkpath(QStringLiteral("tmp"));
    QFile dirs(home + QLatin1String("/config/user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    // The templates entry uses $HOME, which the Templates row expects expanded to the temporary
    // home followed by Vorlagen.
    dirs.write("# written by xdg-user-dirs-update\nXDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n");
    dirs.close();
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QLatin1String("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QLatin1String("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QLatin1String("/cache")));
    qputenv("TMPDIR", QFile::encodeName(home + QLatin1String("/tmp")));
    // Set with a trailing slash, which the special folder row expects to be removed.
    qputenv("COMMON_APPDATA", QFile::encodeName(home + QLatin1String("/common/")));
}

void tst_TextAndFileTools::extractFieldUntil_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("empty field in the middle") << "a,b,,c"
                                               << "," << QStringList{"a", "b", "", "c"};
    QTest::newRow("no separator") << "abc"
                                  << "," << QStringList{"abc"};
    // Removing the separator after "a" empties line, so the loop stops with a single field.
    QTest::newRow("trailing separator ends the list") << "a;"
                                                      << ";" << QStringList{"a"};
    QTest::newRow("leading separator") << ",a"
                                       << "," << QStringList{"", "a"};
    // With "::" only the first colon is removed after "a", so the second field keeps the other
    // colon.
    QTest::newRow("longer separator skips one character") << "a::b"
                                                          << "::" << QStringList{"a", ":b"};
    QTest::newRow("empty separator takes the whole line") << "a,b"
                                                          << "" << QStringList{"a,b"};
}

void tst_TextAndFileTools::extractFieldUntil()
{
    QFETCH(QString, line);
    QFETCH(QString, sep);
    QFETCH(QStringList, fields);

    QStringList got;
    // guard stops the loop after 100 fields if ExtractFieldUntil ever leaves line non-empty
    // without shortening it.
    for (int guard = 0; !line.isEmpty() && guard < 100; ++guard) {
        // Each field starts as "stale", so a call that leaves the output unassigned shows up as a
        // wrong field.
        QString field = QStringLiteral("stale");
        ExtractFieldUntil(line, sep, field);
        got << field;
    }
    QCOMPARE(got, fields);
    // Every row must consume the whole line.
    QVERIFY(line.isEmpty());
}

void tst_TextAndFileTools::versionMajorMinor_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("cut");

    QTest::newRow("four numbers") << "2.4.1.17"
                                  << "2.4";
    QTest::newRow("three numbers") << "10.20.30"
                                   << "10.20";
    QTest::newRow("single point unchanged") << "1.2"
                                            << "1.2";
    QTest::newRow("no point unchanged") << "7"
                                        << "7";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_TextAndFileTools::versionMajorMinor()
{
    QFETCH(QString, version);
    QFETCH(QString, cut);
    QCOMPARE(::versionMajorMinor(version), cut);
}

void tst_TextAndFileTools::getVersionInfo()
{
    QCOMPARE(GetVersionInfo(1), QStringLiteral("Brightmoor"));
    QCOMPARE(GetVersionInfo(2), QStringLiteral("Tool routines test"));
    // The expected texts come from build macros, so these rows follow the test's own version
    // numbers.
    QCOMPARE(GetVersionInfo(3), QStringLiteral(ZARN_TEST_MAJOR_MINOR));
    QCOMPARE(GetVersionInfo(9), QStringLiteral(ZARN_TEST_PRODUCT_VERSION));
    // Fields 0 and 11 are empty, so only 1 to 10 are valid.
    QCOMPARE(GetVersionInfo(0), QString());
    QCOMPARE(GetVersionInfo(11), QString());
}

void tst_TextAndFileTools::parseTimestamp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");

    const QDate march5(2024, 3, 5);
    // Stamps read day.month.year, then hours:minutes with optional seconds and milliseconds.
    QTest::newRow("full stamp") << "05.03.2024 10:15:30.123" << QDateTime(march5, QTime(10, 15, 30, 123));
    // The two-digit year 24 becomes 2024, and either a blank or a dash may separate date and time.
    QTest::newRow("two-digit year, blank") << "05.03.24 10:15:30" << QDateTime(march5, QTime(10, 15, 30));
    QTest::newRow("two-digit year, dash") << "05.03.24-10:15:30" << QDateTime(march5, QTime(10, 15, 30));
    QTest::newRow("no seconds") << "05.03.2024 10:15" << QDateTime(march5, QTime(10, 15));
    // A non-numeric seconds part counts as 0 without rejecting the stamp, and the milliseconds
    // after it are still read.
    QTest::newRow("seconds not a number") << "05.03.2024 10:15:xx.500" << QDateTime(march5, QTime(10, 15, 0, 500));
    QTest::newRow("milliseconds not a number") << "05.03.2024 10:15:30.abc" << QDateTime(march5, QTime(10, 15, 30));
    // Out-of-range dates or times give an invalid QDateTime rather than the exception that
    // unreadable numbers raise.
    QTest::newRow("31 February") << "31.02.2024 10:15:00" << QDateTime();
    QTest::newRow("hour 24") << "05.03.2024 24:00:00" << QDateTime();
    QTest::newRow("month 13") << "05.13.2024 10:00:00" << QDateTime();
}

void tst_TextAndFileTools::parseTimestamp()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    // Invalid rows expect a default-constructed QDateTime, so the result must be invalid rather
    // than some fallback time.
    QCOMPARE(ParseTimestamp(text), expected);
}

void tst_TextAndFileTools::parseTimestampRejects_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("day not a number") << "xx.03.2024 10:15:30";
    QTest::newRow("year not a number") << "05.03.20ab 10:15:30";
    QTest::newRow("minute not a number") << "05.03.2024 10:1x:30";
    // A time is required, so a date alone is rejected.
    QTest::newRow("date only") << "05.03.2024";
    QTest::newRow("zero") << "0";
    QTest::newRow("empty") << "";
}

void tst_TextAndFileTools::parseTimestampRejects()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(EConvertError, ParseTimestamp(text));
}

void tst_TextAndFileTools::hexDigitValue_data()
{
    QTest::addColumn<QChar>("digit");
    QTest::addColumn<int>("value");

    QTest::newRow("0") << QChar(u'0') << 0;
    QTest::newRow("9") << QChar(u'9') << 9;
    QTest::newRow("upper A") << QChar(u'A') << 10;
    QTest::newRow("upper F") << QChar(u'F') << 15;
    QTest::newRow("lower a") << QChar(u'a') << 10;
    QTest::newRow("lower f") << QChar(u'f') << 15;
    QTest::newRow("below 0") << QChar(u'/') << -1;
    QTest::newRow("above 9") << QChar(u':') << -1;
    QTest::newRow("before A") << QChar(u'@') << -1;
    QTest::newRow("beyond F") << QChar(u'G') << -1;
    QTest::newRow("beyond f") << QChar(u'g') << -1;
    QTest::newRow("blank") << QChar(u' ') << -1;
    // Neither another script's digit nor a character whose low byte is a digit counts.
    QTest::newRow("full-width 1") << QChar(u'\uFF11') << -1;
    QTest::newRow("low byte A") << QChar(u'\u0141') << -1;
}

void tst_TextAndFileTools::hexDigitValue()
{
    QFETCH(QChar, digit);
    QFETCH(int, value);
    // unicode() passes the full 16-bit code, so the low-byte row cannot match by truncation to one
    // byte.
    QCOMPARE(::hexDigitValue(digit.unicode()), value);
}

void tst_TextAndFileTools::hexStrToStr_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QByteArray>("bytes");

    // Digits are read in pairs: "41420" gives 0x41 and 0x42, that is "AB", and the unpaired last 0
    // is dropped.
    QTest::newRow("odd last digit ignored") << QByteArray("41420") << QByteArray("AB");
    QTest::newRow("either case") << QByteArray("4a4B") << QByteArray("JK");
    // The expected array is built with an explicit length of 3 so that its leading zero byte is
    // kept.
    QTest::newRow("zero and high bytes") << QByteArray("00fF80") << QByteArray("\x00\xff\x80", 3);
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("single digit") << QByteArray("4") << QByteArray();
}

void tst_TextAndFileTools::hexStrToStr()
{
    QFETCH(QByteArray, hex);
    QFETCH(QByteArray, bytes);
    QCOMPARE(HexStrToStr(hex), bytes);
}

void tst_TextAndFileTools::hexStrToStrRejects_data()
{
    QTest::addColumn<QByteArray>("hex");

    QTest::newRow("letter beyond F") << QByteArray("414G");
    QTest::newRow("blank inside a pair") << QByteArray("4 41");
    // "-1" is rejected because '-' is not a hex digit, not read as a signed number.
    QTest::newRow("sign") << QByteArray("-1");
}

void tst_TextAndFileTools::hexStrToStrRejects()
{
    QFETCH(QByteArray, hex);
    QVERIFY_THROWS_EXCEPTION(EConvertError, HexStrToStr(hex));
}

void tst_TextAndFileTools::hexRoundTrip()
{
    // all holds every byte value from 0 to 255 once, in order.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QByteArray hex = StrToHexStr(all);
    // Two digits per byte gives 256 × 2 = 512, and "FEFF" shows the letters come out uppercase.
    QCOMPARE(hex.size(), 512);
    QCOMPARE(hex.left(6), QByteArray("000102"));
    QCOMPARE(hex.right(4), QByteArray("FEFF"));
    QCOMPARE(HexStrToStr(hex), all);
}

void tst_TextAndFileTools::wildcardMatch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("match");

    // These rows fix the matcher's rules: "*" may match nothing inside the mask, a trailing "*"
    // needs at least one character, a lone "*" rejects empty text, and "?" directly after "*" is
    // taken literally.
    QTest::newRow("star matches nothing") << "ac"
                                          << "a*c" << true << true;
    QTest::newRow("star matches one") << "abc"
                                      << "a*c" << true << true;
    QTest::newRow("star tries later positions") << "abab"
                                                << "*b" << true << true;
    QTest::newRow("star finds no continuation") << "abcd"
                                                << "a*x" << true << false;
    QTest::newRow("trailing star needs a character") << "abc"
                                                     << "abc*" << true << false;
    QTest::newRow("trailing star with a character") << "abcd"
                                                    << "abc*" << true << true;
    QTest::newRow("lone star on empty text") << ""
                                             << "*" << true << false;
    QTest::newRow("question mark") << "abc"
                                   << "a?c" << true << true;
    QTest::newRow("question mark after star is literal") << "abc"
                                                         << "a*?c" << true << false;
    QTest::newRow("question mark after star matches itself") << "a?c"
                                                             << "a*?c" << true << true;
    QTest::newRow("double star folds") << "abc"
                                       << "a**c" << true << true;
    QTest::newRow("text longer than mask") << "abcd"
                                           << "abc" << true << false;
    QTest::newRow("mask longer than text") << "ab"
                                           << "abc" << true << false;
    QTest::newRow("mismatch") << "abd"
                              << "abc" << true << false;
    // Ten stars give many ways to split 250 characters, and the text has no "b", so every split
    // fails and the answer is false.
    QTest::newRow("many stars over a long text") << QString(250, u'a') << "*a*a*a*a*a*a*a*a*a*a*b" << true << false;
    QTest::newRow("case ignored") << "Report.TXT"
                                  << "*.txt" << false << true;
    QTest::newRow("case kept") << "Report.TXT"
                               << "*.txt" << true << false;
}

void tst_TextAndFileTools::wildcardMatch()
{
    QFETCH(QString, text);
    QFETCH(QString, mask);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, match);
    QCOMPARE(WildcardMatch(text, mask, caseSensitive), match);
}

void tst_TextAndFileTools::deleteFilesByMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("left");

    // Lists, in the sorted order the comparison uses, every entry the test creates: five files and
    // the folder.txt directory.
    const QStringList all{".hidden.txt", "B.TXT", "a.txt", "c.log", "folder.txt", "noext"};
    // "*.*" removes every file, including the hidden one and noext, which has no dot, but leaves
    // the folder.txt directory.
    QTest::newRow("star dot star takes every file") << "*.*" << QStringList{"folder.txt"};
    QTest::newRow("extension ignores case") << "*.txt" << QStringList{"c.log", "folder.txt", "noext"};
    // "?.t?t" removes only the one-character names "B.TXT" and "a.txt", matching
    // case-insensitively.
    QTest::newRow("question mark") << "?.t?t" << QStringList{".hidden.txt", "c.log", "folder.txt", "noext"};
    QTest::newRow("name without dot by dot star")
        << "noext.*" << QStringList{".hidden.txt", "B.TXT", "a.txt", "c.log", "folder.txt"};
    QTest::newRow("nothing matches") << "*.bak" << all;
}

void tst_TextAndFileTools::deleteFilesByMask()
{
    QFETCH(QString, mask);
    QFETCH(QStringList, left);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char* name : {".hidden.txt", "B.TXT", "a.txt", "c.log", "noext"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));

    // The folder is passed with a trailing slash here, while the next test passes it without one.
    DeleteFilesByMask(dir.path() + u'/', mask);

    // Hidden is needed so that ".hidden.txt" is listed when it survives.
    QStringList remaining = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    remaining.sort();
    QCOMPARE(remaining, left);
}

void tst_TextAndFileTools::deleteFilesByMaskStaysInFolder()
{
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    QVERIFY(QDir(parent.path()).mkdir(QStringLiteral("proj")));
    for (const char* name : {"proj/a.txt", "proj2.txt"}) {
        QFile file(parent.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // Without a trailing slash the argument must still be taken as the folder itself, so
    // proj/a.txt goes while proj2.txt beside it stays.
    DeleteFilesByMask(parent.filePath(QStringLiteral("proj")), QStringLiteral("*.*"));

    QVERIFY(!QFile::exists(parent.filePath(QStringLiteral("proj/a.txt"))));
    QVERIFY(QFile::exists(parent.filePath(QStringLiteral("proj2.txt"))));
}

void tst_TextAndFileTools::stringToWideCP_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("codePage");
    QTest::addColumn<QString>("text");

    QTest::newRow("1252 euro and umlaut") << QByteArray("\x80 \xe4") << 1252u << QStringLiteral("\u20ac \u00e4");
    // Code page 0 is expected to decode exactly as 1252 does.
    QTest::newRow("ANSI code page is 1252") << QByteArray("\x9c") << 0u << QStringLiteral("\u0153");
    QTest::newRow("1250") << QByteArray("\xa5\x8a") << 1250u << QStringLiteral("\u0104\u0160");
    QTest::newRow("850") << QByteArray("\x84\x81") << 850u << QStringLiteral("\u00e4\u00fc");
    // A letter followed by a combining mark must come back as one precomposed character, so UTF-8
    // input is normalized after decoding.
    QTest::newRow("UTF-8 made precomposed") << QByteArray("a\xcc\x88") << 65001u << QStringLiteral("\u00e4");
    QTest::newRow("empty text") << QByteArray() << 1252u << QString();
    // An unknown code page gives an empty string rather than an error.
    QTest::newRow("unknown code page") << QByteArray("abc") << 12345u << QString();
}

void tst_TextAndFileTools::stringToWideCP()
{
    QFETCH(QByteArray, bytes);
    QFETCH(uint, codePage);
    QFETCH(QString, text);
    QCOMPARE(StringToWideCP(bytes, codePage), text);
}

void tst_TextAndFileTools::shellFolders_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("folder");

    const QString home = m_home.path();
    // GetShellFolder paths end with a slash, and both AppData rows resolve to XDG_DATA_HOME.
    QTest::newRow("AppData") << 5 << home + "/data/";
    QTest::newRow("Local AppData") << 16 << home + "/data/";
    QTest::newRow("Startup") << 3 << home + "/config/autostart/";
    QTest::newRow("Cache") << 10 << home + "/cache/";
    // Read from the user-dirs.dirs file written in initTestCase, not from a default name.
    QTest::newRow("Templates from user-dirs") << 15 << home + "/Vorlagen/";
    QTest::newRow("temporary folder") << 19 << home + "/tmp/";
    QTest::newRow("system drive") << 20 << "/";
    QTest::newRow("program files") << 21 << "/opt/";
    // Kinds with no counterpart and numbers out of range, both 27 and -1, give an empty string.
    QTest::newRow("Send To has no counterpart") << 7 << "";
    QTest::newRow("Windows folder has no counterpart") << 17 << "";
    QTest::newRow("wallpaper folder has no counterpart") << 26 << "";
    QTest::newRow("kind out of range") << 27 << "";
    QTest::newRow("negative kind") << -1 << "";
}

void tst_TextAndFileTools::shellFolders()
{
    QFETCH(int, kind);
    QFETCH(QString, folder);
    QCOMPARE(GetShellFolder(kind), folder);
}

void tst_TextAndFileTools::specialFolderPath_data()
{
    QTest::addColumn<int>("csidl");
    QTest::addColumn<QString>("folder");

    const QString home = m_home.path();
    // Unlike GetShellFolder, GetSpecialFolderPath returns paths without a trailing slash, and the
    // profile row is the home folder itself.
    QTest::newRow("AppData") << CSIDL_APPDATA << home + "/data";
    QTest::newRow("common AppData without trailing slash") << CSIDL_COMMON_APPDATA << home + "/common";
    QTest::newRow("program files") << CSIDL_PROGRAM_FILES << "/opt";
    QTest::newRow("profile") << CSIDL_PROFILE << home;
    QTest::newRow("system folder has no counterpart") << CSIDL_SYSTEM << "";
    // A number not handled at all gives an empty string, like a known one with no counterpart.
    QTest::newRow("unknown number") << 0x7fff << "";
}

void tst_TextAndFileTools::specialFolderPath()
{
    QFETCH(int, csidl);
    QFETCH(QString, folder);
    QCOMPARE(GetSpecialFolderPath(csidl), folder);
}

QTEST_GUILESS_MAIN(tst_TextAndFileTools)
#include "tst_TextAndFileTools.moc"
