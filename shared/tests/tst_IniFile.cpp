/*
 * Checks IniFile, which reads a file of sections and key=value lines when constructed, answers
 * reads from that copy, applies writes to it and writes it back on save. The cases cover lookup
 * rules (names without case, trimmed blanks, comment lines, the first of two equal keys,
 * Windows-1252 text), integer and bool parsing with defaults, saving that keeps comments and
 * unknown lines and writes CRLF endings, removal of keys and sections, creation of folders with
 * owner-only permissions, and refusal to save over a file that could not be read. writeFile and
 * readFile move raw bytes in and out of the one temporary folder the test object owns.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "shared/IniFile.h"
#include "tests/support/HostileFiles.h"

class tst_IniFile : public QObject
{
    Q_OBJECT

private:
    // Always the same test.ini, truncated, so each call replaces what the previous test wrote.
    QString writeFile(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("test.ini"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write test file");
        file.write(bytes);
        return path;
    }
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        // An unreadable file gives empty bytes, so the comparison that follows fails instead of
        // the test stopping here.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Lives as long as the test object; its folder and everything in it are removed when it is
    // destroyed.
    QTemporaryDir m_dir;

private Q_SLOTS:
    void readString_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        const QByteArray base = "; comment=not a key\r\n"
                                "[General]\r\n"
                                "Host=server1\r\n"
                                "  Port  =   1995   \r\n"
                                "Path=C:\\Program Files\\x\\\r\n"
                                "List=1,2, 3\r\n"
                                "Quoted=\"a b\"\r\n"
                                "Eq=a=b\r\n"
                                "Empty=\r\n"
                                "Host=second\r\n"
                                ";Hidden=1\r\n"
                                "\r\n"
                                "[PORT_1995]\r\n"
                                "NAME=Nord\xe9\x80\r\n";
        // The first of the two Host lines wins; "second" is never returned.
        QTest::newRow("plain") << base << "General"
                               << "Host"
                               << "server1";
        QTest::newRow("names ignore case") << base << "GENERAL"
                                           << "host"
                                           << "server1";
        // Blanks before the key and around the value are all dropped, giving 1995.
        QTest::newRow("blanks trimmed") << base << "General"
                                        << "Port"
                                        << "1995";
        // Backslashes are no escapes, and a trailing one does not join the next line.
        QTest::newRow("backslashes raw") << base << "General"
                                         << "Path"
                                         << "C:\\Program Files\\x\\";
        QTest::newRow("comma list stays text") << base << "General"
                                               << "List"
                                               << "1,2, 3";
        QTest::newRow("quotes kept") << base << "General"
                                     << "Quoted"
                                     << "\"a b\"";
        // Only the first = splits key from value.
        QTest::newRow("value holds =") << base << "General"
                                       << "Eq"
                                       << "a=b";
        // A key present with no value returns an empty string, not "def".
        QTest::newRow("empty value is not default") << base << "General"
                                                    << "Empty"
                                                    << "";
        QTest::newRow("comment is no key") << base << "General"
                                           << "Hidden"
                                           << "def";
        // A line before the first section is no key, even though it holds an =.
        QTest::newRow("comment before sections") << base << "General"
                                                 << "; comment"
                                                 << "def";
        QTest::newRow("missing key") << base << "General"
                                     << "Nope"
                                     << "def";
        QTest::newRow("missing section") << base << "Other"
                                         << "Host"
                                         << "def";
        // Bytes 0xE9 and 0x80 read as é and €; the section name matches without case.
        QTest::newRow("windows-1252") << base << "port_1995"
                                      << "name" << QString::fromUtf8("Nordé€");
        QTest::newRow("LF only") << QByteArray("[a]\nk=v\n") << "A"
                                 << "K"
                                 << "v";
        QTest::newRow("no final line end") << QByteArray("[a]\r\nk=v") << "a"
                                           << "k"
                                           << "v";
        // Blanks around the brackets and inside them are trimmed, so " [ a ] " names section a.
        QTest::newRow("blanks in header") << QByteArray(" [ a ] \r\nk=v\r\n") << "a"
                                          << "k"
                                          << "v";
    }
    void readString()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const IniFile ini(writeFile(content));
        // "def" as the default marks every row where nothing was found.
        QCOMPARE(ini.readString(section, key, QStringLiteral("def")), expected);
    }

    void readNumbers_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("integer");
        QTest::addColumn<bool>("boolean");

        // Defaults used below: integer 77, boolean true.
        QTest::newRow("one") << QByteArray("1") << 1 << true;
        QTest::newRow("zero") << QByteArray("0") << 0 << false;
        QTest::newRow("two is true") << QByteArray("2") << 2 << true;
        QTest::newRow("negative") << QByteArray("-5") << -5 << true;
        QTest::newRow("hex dollar") << QByteArray("$1F") << 31 << true;
        QTest::newRow("hex 0x") << QByteArray("0x10") << 16 << true;
        // Eight hex digits wrap to a signed 32-bit -1 instead of counting as overflow.
        QTest::newRow("hex all bits") << QByteArray("$FFFFFFFF") << -1 << true;
        QTest::newRow("int max") << QByteArray("2147483647") << 2147483647 << true;
        // One past the int maximum falls back to the default, while the same digits in hex would
        // not.
        QTest::newRow("overflow is default") << QByteArray("2147483648") << 77 << true;
        // Booleans follow the integer parse: zero is false, any other number true, and anything
        // unparsed gives the default; with true as that default these rows cannot tell a default
        // from a non-zero number.
        QTest::newRow("word true is default") << QByteArray("true") << 77 << true;
        QTest::newRow("trailing text") << QByteArray("12abc") << 77 << true;
        QTest::newRow("empty") << QByteArray("") << 77 << true;
    }
    void readNumbers()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        const IniFile ini(writeFile("[s]\r\nk=" + value + "\r\n"));
        QCOMPARE(ini.readInteger(QStringLiteral("s"), QStringLiteral("k"), 77), integer);
        QCOMPARE(ini.readBool(QStringLiteral("s"), QStringLiteral("k"), true), boolean);
    }

    void writeKeepsOtherLines()
    {
        const QString path = writeFile("; settings\n"
                                       "[General]\n"
                                       "; the host\n"
                                       "HOST = old\n"
                                       "Unknown=keep me , as is\n"
                                       "\n"
                                       "[Other]\n"
                                       "x=1\n");
        IniFile ini(path);
        // "general" and "host" find the existing HOST line, which keeps its name but loses the
        // blanks around =.
        ini.writeString(QStringLiteral("general"), QStringLiteral("host"), QStringLiteral("new"));
        ini.writeInteger(QStringLiteral("General"), QStringLiteral("Port"), 1995);
        ini.writeBool(QStringLiteral("Other"), QStringLiteral("On"), true);
        ini.writeBool(QStringLiteral("Added"), QStringLiteral("Off"), false);
        QVERIFY(ini.save());
        // Port is added after the last key of General, ahead of its blank line; the new section
        // Added is set off by a blank line; every LF comes back as CRLF.
        QCOMPARE(readFile(path), QByteArray("; settings\r\n"
                                            "[General]\r\n"
                                            "; the host\r\n"
                                            "HOST=new\r\n"
                                            "Unknown=keep me , as is\r\n"
                                            "Port=1995\r\n"
                                            "\r\n"
                                            "[Other]\r\n"
                                            "x=1\r\n"
                                            "On=1\r\n"
                                            "\r\n"
                                            "[Added]\r\n"
                                            "Off=0\r\n"));

        const IniFile again(path);
        QCOMPARE(again.sections(), QStringList({"General", "Other", "Added"}));
        // keys keeps file order, with added keys at the end, and the section name matches without
        // case.
        QCOMPARE(again.keys(QStringLiteral("GENERAL")), QStringList({"HOST", "Unknown", "Port"}));
        QCOMPARE(again.readInteger(QStringLiteral("general"), QStringLiteral("port"), 0), 1995);
    }

    void writeWindows1252AndOneLine()
    {
        const QString path = m_dir.filePath(QStringLiteral("enc.ini"));
        IniFile ini(path);
        ini.writeString(QStringLiteral("s"), QStringLiteral("name"), QString::fromUtf8("Müller 5€ Ω"));
        // A line break in a value must not smuggle in a key or section of its own.
        ini.writeString(QStringLiteral("s"), QStringLiteral("evil"), QStringLiteral("a\r\n[x]\nAdmin=1"));
        QVERIFY(ini.save());
        // ü and € take their single bytes, Ω has none and becomes ?, and each line break character
        // becomes a blank, so "\r\n" leaves two.
        QCOMPARE(readFile(path), QByteArray("[s]\r\nname=M\xfcller 5\x80 ?\r\nevil=a  [x] Admin=1\r\n"));
        const IniFile again(path);
        QVERIFY(!again.sectionExists(QStringLiteral("x")));
        // Only name and evil exist; the [x] and Admin text stayed inside evil's value.
        QCOMPARE(again.keys(QStringLiteral("s")).size(), 2);
    }

    void eraseAndDelete()
    {
        IniFile ini(writeFile("[a]\r\nk=1\r\nj=2\r\n[b]\r\nk=3\r\n"));
        QVERIFY(ini.valueExists(QStringLiteral("A"), QStringLiteral("K")));
        ini.deleteKey(QStringLiteral("A"), QStringLiteral("K"));
        QVERIFY(!ini.valueExists(QStringLiteral("a"), QStringLiteral("k")));
        QVERIFY(ini.valueExists(QStringLiteral("a"), QStringLiteral("j")));
        ini.eraseSection(QStringLiteral("B"));
        QVERIFY(!ini.sectionExists(QStringLiteral("b")));
        QCOMPARE(ini.readString(QStringLiteral("b"), QStringLiteral("k"), QStringLiteral("gone")),
                 QStringLiteral("gone"));
        // toBytes shows what save would write: the erased section b leaves no blank line or header
        // behind.
        QCOMPARE(ini.toBytes(), QByteArray("[a]\r\nj=2\r\n"));
    }

    void saveCreatesFolderAndPrivateMode()
    {
        // Neither deep nor er exists yet; save has to create both.
        const QString path = m_dir.filePath(QStringLiteral("deep/er/secret.ini"));
        IniFile ini(path);
        QVERIFY(!ini.sectionExists(QStringLiteral("x")));
        ini.setPrivate(true);
        ini.writeString(QStringLiteral("DB"), QStringLiteral("PASSWORD"), QStringLiteral("masterkey"));
        QString error;
        QVERIFY2(ini.save(&error), qPrintable(error));
        // Compare the Unix user/group/other bits only.
        QCOMPARE(QFile::permissions(path) & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);

        // An existing readable file is narrowed when saved in private mode.
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther));
        // The second save has to take away the others-read bit set just above, not only set bits
        // on a new file.
        QVERIFY(ini.save());
        QVERIFY(!(QFile::permissions(path) & QFileDevice::ReadOther));
    }

    void saveReportsFailure()
    {
        const QString blocker = m_dir.filePath(QStringLiteral("plainfile"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A folder cannot be made beneath a plain file, so save fails and reports why.
        IniFile ini(blocker + QStringLiteral("/sub/x.ini"));
        ini.writeString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
        QString error;
        QVERIFY(!ini.save(&error));
        QVERIFY(!error.isEmpty());
    }

    // A missing file is an empty one; an existing one that cannot be read says so.
    void loadError()
    {
        // A missing file loads as empty with no error.
        QVERIFY(IniFile(m_dir.filePath(QStringLiteral("missing.ini"))).loadError().isEmpty());
        QVERIFY(IniFile(writeFile("[a]\r\nb=c\r\n")).loadError().isEmpty());

        // A folder in the file's place cannot be opened, even by a user who may read anything.
        const QString folder = m_dir.filePath(QStringLiteral("folder.ini"));
        QVERIFY(QDir().mkpath(folder));
        const IniFile unreadable(folder);
        QVERIFY(!unreadable.loadError().isEmpty());
        QVERIFY(unreadable.sections().isEmpty());

        // What could not be read is not replaced by the little that was set since.
        IniFile changed(folder);
        changed.writeString(QStringLiteral("GENERAL"), QStringLiteral("AlarmSound"), QStringLiteral("1"));
        QString error;
        // After a failed load, save refuses, so the unread content is not replaced by the single
        // key written since.
        QVERIFY(!changed.save(&error));
        QVERIFY2(error.contains(QLatin1String("not overwritten")), qPrintable(error));
    }

    // Whatever stands in the file's place is refused at once, never waited for
    // nor read without end, and what was not read is not overwritten.
    void refusesWhatIsNoFile_data() { HostileFiles::addRows(); }
    void refusesWhatIsNoFile()
    {
        QFETCH(HostileFiles::Kind, kind);
        QFETCH(QString, reason);
        const QString path = m_dir.filePath(QStringLiteral("hostile.ini"));
        QVERIFY(HostileFiles::make(path, kind, IniFile::MaxFileSize));
        IniFile ini(path);
        // The load error carries the row's reason, and nothing from the path is read.
        QVERIFY2(ini.loadError().contains(reason), qPrintable(ini.loadError()));
        QVERIFY(ini.sections().isEmpty());
        ini.writeString(QStringLiteral("GENERAL"), QStringLiteral("AlarmSound"), QStringLiteral("1"));
        // A write after a refused load still cannot be saved over the path.
        QVERIFY(!ini.save());
    }

    void fileOfTheCapIsRead()
    {
        QFile file(writeFile("[a]\r\nb=c\r\n"));
        // Resizing pads the file with zero bytes up to exactly MaxFileSize; a file of exactly the
        // cap must still load and its key still read.
        QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(IniFile::MaxFileSize));
        file.close();
        const IniFile ini(file.fileName());
        QVERIFY2(ini.loadError().isEmpty(), qPrintable(ini.loadError()));
        QCOMPARE(ini.readString(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("c"));
    }
};

QTEST_GUILESS_MAIN(tst_IniFile)
#include "tst_IniFile.moc"
