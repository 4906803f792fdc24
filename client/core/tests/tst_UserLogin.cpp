// Log-in against Skyvane.ini: the opening step and its rights mask, the user
// check, the rewrite of old password records and what is stored afterwards.
#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "FakeClientUi.h"
#include "client/core/SkyvaneSettings.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRecord.h"
#include "client/core/login/UserRights.h"

using namespace client;

namespace {
// Builds a 72-character legacy record: 8 rights digits, the upper-case MD5 of the password, then
// the MD5 of the lower-cased name followed by the digits. That last part ties the record to the
// name and the digits, so changing either one breaks it.
QString legacyRecord(const QString& name, const QString& digits, const QString& password)
{
    return digits + MD5Hex(password) + MD5Hex(name.toLower() + digits);
}

// Holds every log message while collectMessage is installed, so that the password can be looked
// for in them.
QStringList g_messages;
void collectMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_messages.append(text);
}
} // namespace

class tst_UserLogin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void md5Hex_data();
    void md5Hex();
    void startLogin_data();
    void startLogin();
    void startLoginAbandons_data();
    void startLoginAbandons();
    void checkLogin_data();
    void checkLogin();
    void oldRecordIsRewrittenAfterItsFirstSuccess();
    void acceptStoresTypedNameForOwnerOnly();
    void rightsListenersFollowTheMainWindowWhileTheirContextLives();

private:
    // Writes Skyvane.ini from lines (CR LF added) and returns its path.
    QString writeIni(const QStringList& lines);

    // One folder for all test functions; init removes whatever a previous row left in it.
    QTemporaryDir m_dir;
    // Counts calls of the apply-rights callback installed by init.
    int m_applied = 0;
};

void tst_UserLogin::init()
{
    QVERIFY(m_dir.isValid());
    // A row may have left a folder in the file's place.
    QDir(m_dir.filePath("Skyvane.ini")).removeRecursively();
    QFile::remove(m_dir.filePath("Skyvane.ini"));
    // UserName, Rights and RightsMask are globals that keep their values between functions, so
    // each test starts with none.
    UserName.clear();
    Rights = 0;
    RightsMask = 0;
    m_applied = 0;
    SetApplyRights([this] { ++m_applied; });
}

void tst_UserLogin::cleanup()
{
    // Drops the callback, which captures this.
    SetApplyRights({});
}

QString tst_UserLogin::writeIni(const QStringList& lines)
{
    const QString path = m_dir.filePath("Skyvane.ini");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write Skyvane.ini");
    // Lines are joined with CR LF, a final CR LF is added, and the text is written as Latin-1.
    file.write(lines.join("\r\n").toLatin1() + "\r\n");
    return path;
}

void tst_UserLogin::md5Hex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");

    // Digests are expected in upper-case hex.
    QTest::newRow("empty") << ""
                           << "D41D8CD98F00B204E9800998ECF8427E";
    QTest::newRow("abc") << "abc"
                         << "900150983CD24FB0D6963F7D28E17F72";
    // The bytes are the Windows-1252 ones the settings file holds: 0xE4 for the umlaut.
    QTest::newRow("umlaut")
        << QString::fromUtf8("\xC3\xA4")
        << QString::fromLatin1(QCryptographicHash::hash(QByteArray("\xE4"), QCryptographicHash::Md5).toHex().toUpper());
}

void tst_UserLogin::md5Hex()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    QCOMPARE(MD5Hex(text), digest);
}

void tst_UserLogin::startLogin_data()
{
    QTest::addColumn<QStringList>("general");
    QTest::addColumn<LoginStart>("start");
    QTest::addColumn<quint32>("mask");

    // Without a file the user runs as admin, and the mask allows every bit.
    QTest::newRow("no file: admin with every right") << QStringList() << LoginStart::Admin << 0xFFFFFFFFu;
    QTest::newRow("mode 0, Flag 1F") << QStringList{"LoginMode=0", "Flag=1F"} << LoginStart::Admin << 0x1Fu;
    // LoginMode 1 leads to the dialog; Flag is read as a hex mask.
    QTest::newRow("mode 1, Flag 1F") << QStringList{"LoginMode=1", "Flag=1F"} << LoginStart::Dialog << 0x1Fu;
    // Any mode other than 1 logs in as admin at once; with no Flag the mask stays all ones.
    QTest::newRow("mode 2 is not 1") << QStringList{"LoginMode=2"} << LoginStart::Admin << 0xFFFFFFFFu;
    // Keys match in any case, and hex digits may be lower case.
    QTest::newRow("key case ignored") << QStringList{"loginmode=1", "FLAG=ff"} << LoginStart::Dialog << 0xFFu;
}

void tst_UserLogin::startLogin()
{
    QFETCH(QStringList, general);
    QFETCH(LoginStart, start);
    QFETCH(quint32, mask);

    // The no-file row writes nothing, so the settings file is absent.
    if (!general.isEmpty())
        writeIni(QStringList{"[GENERAL]"} + general);
    const SkyvaneSettings settings(m_dir.filePath("Skyvane.ini"));
    // FakeClientUi collects the error boxes shown while it lives; none are expected here.
    FakeClientUi ui;
    QCOMPARE(StartLogin(settings), start);
    QCOMPARE(RightsMask, mask);
    QVERIFY(ui.errorBoxes.isEmpty());
    if (start == LoginStart::Admin) {
        QCOMPARE(UserName, "admin");
        QCOMPARE(Rights, mask);
        QCOMPARE(m_applied, 1);
        // ErrorList is bit 16 and Statistic bit 32, so mask 0x1F grants the first and not the
        // second.
        QCOMPARE(HasRight(UserRight::ErrorList), (mask & 16) != 0);
        QCOMPARE(HasRight(UserRight::Statistic), (mask & 32) != 0);
    } else {
        // The dialog decides; nothing is granted before it.
        QCOMPARE(Rights, 0u);
        QCOMPARE(m_applied, 0);
        QVERIFY(!HasRight(UserRight::Project));
    }
}

void tst_UserLogin::startLoginAbandons_data()
{
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QString>("flag");

    // Each Flag value fails the hex read; 1FFFFFFFF has nine digits, more than 32 bits.
    QTest::newRow("Flag not hex") << false << "xyz";
    QTest::newRow("Flag empty") << false << "";
    QTest::newRow("Flag too long") << false << "1FFFFFFFF";
    // Read as empty, it would run as "admin" with every right.
    QTest::newRow("file cannot be read") << true << "FF";
}

void tst_UserLogin::startLoginAbandons()
{
    QFETCH(bool, unreadable);
    QFETCH(QString, flag);

    if (unreadable)
        QVERIFY(QDir().mkpath(m_dir.filePath("Skyvane.ini"))); // unreadable even for root
    else
        writeIni({"[GENERAL]", "LoginMode=0", "Flag=" + flag});

    // The rights as they were, none at start or those of an earlier log-in.
    for (const quint32 before : {0u, 0x3u}) {
        Rights = before;
        RightsMask = before;
        UserName = before ? "anna" : "";
        const SkyvaneSettings settings(m_dir.filePath("Skyvane.ini"));
        FakeClientUi ui;
        // Each attempt must log one warning, whatever its text.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("."));
        QCOMPARE(StartLogin(settings), LoginStart::Abandoned);
        // An abandoned start shows exactly one error box, and the globals and the callback stay
        // untouched.
        QCOMPARE(ui.errorBoxes.size(), 1);
        QCOMPARE(Rights, before);
        QCOMPARE(RightsMask, before);
        QCOMPARE(UserName, before ? "anna" : "");
        QCOMPARE(m_applied, 0);
    }
}

void tst_UserLogin::checkLogin_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");

    const QString good = legacyRecord("anna", "00000FFF", "secret");
    // The same user in the salted form, with rights 0xFFF.
    const QString salted = UserRecord::make("anna", 0xFFF, UserRecord::newPasswordPart("secret", 1000)).toString();

    QTest::newRow("good record") << good << "anna"
                                 << "secret" << true;
    QTest::newRow("good salted record") << salted << "anna"
                                        << "secret" << true;
    // The name is lower-cased before hashing, so its case does not matter.
    QTest::newRow("mixed-case name") << good << "AnNa"
                                     << "secret" << true;
    QTest::newRow("wrong password") << good << "anna"
                                    << "Secret" << false;
    QTest::newRow("wrong password, salted") << salted << "anna"
                                            << "Secret" << false;
    // A legacy record must be exactly 72 characters; one less or one more is refused.
    QTest::newRow("71 characters") << good.chopped(1) << "anna"
                                   << "secret" << false;
    QTest::newRow("73 characters") << QString(good + "0") << "anna"
                                   << "secret" << false;
    // The rights digits are tied into the record in both forms, so raising them breaks the check.
    QTest::newRow("edited rights digits") << QString("FFFFFFFF" + good.mid(8)) << "anna"
                                          << "secret" << false;
    QTest::newRow("edited rights digits, salted") << QString("FFFFFFFF" + salted.mid(8)) << "anna"
                                                  << "secret" << false;
    // Stored digests are compared as upper-case hex.
    QTest::newRow("digests in lower case") << good.toLower() << "anna"
                                           << "secret" << false;
    // A record made for an empty password accepts an empty password.
    QTest::newRow("new user, empty password") << legacyRecord("anna", "00000000", "") << "anna"
                                              << "" << true;
    QTest::newRow("new user, empty password, salted")
        << UserRecord::make("anna", 0, UserRecord::newPasswordPart("", 1000)).toString() << "anna"
        << "" << true;
    // The tie holds another name, so the record fails under this one.
    QTest::newRow("another user's record") << legacyRecord("bert", "00000FFF", "secret") << "anna"
                                           << "secret" << false;
    // An empty name does not match the record stored under the user's name.
    QTest::newRow("empty name") << good << ""
                                << "secret" << false;
}

void tst_UserLogin::checkLogin()
{
    QFETCH(QString, record);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, ok);

    // StartLogin has to run first so that the mask 0x1F is in force when CheckLogin applies the
    // record's rights.
    writeIni({"[GENERAL]", "LoginMode=1", "Flag=1F", "[USER]", "anna=" + record});
    SkyvaneSettings settings(m_dir.filePath("Skyvane.ini"));
    QCOMPARE(StartLogin(settings), LoginStart::Dialog);
    Rights = 0x100; // an earlier log-in's rights, kept on failure
    QCOMPARE(CheckLogin(settings, name, password), ok);
    // The record's bits cut by the mask.
    const UserRecord stored = *UserRecord::parse(record);
    // On success the record's bits are cut by the mask, so 0xFFF & 0x1F = 0x1F; on failure the
    // earlier 0x100 stays.
    QCOMPARE(Rights, ok ? (stored.rights() & 0x1Fu) : 0x100u);
    QCOMPARE(m_applied, ok ? 1 : 0);
}

void tst_UserLogin::oldRecordIsRewrittenAfterItsFirstSuccess()
{
    // Rights digits in lower case are accepted and kept as they are.
    const QString old = legacyRecord("anna", "0000001f", "s3cret");
    // The key is stored with a capital first letter and looked up in other cases; the second
    // user's line is no valid record and must survive the rewrite.
    const QString path = writeIni({"[GENERAL]", "LoginMode=1", "[USER]", "Anna=" + old, "bert=x"});
    // Makes the file readable by others, so the check below shows that the rewrite takes this
    // away.
    QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther));

    g_messages.clear();
    // Every message from the log-ins goes to g_messages until the previous handler is restored.
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    {
        SkyvaneSettings settings(path);
        QCOMPARE(StartLogin(settings), LoginStart::Dialog);
        QVERIFY(!CheckLogin(settings, "anna", "wrong"));
        // A failed attempt leaves the old record on disk.
        QCOMPARE(SkyvaneSettings(path).userRecord("anna"), old); // no rewrite on failure
        // The first success with the old record rewrites it in the new form.
        QVERIFY(CheckLogin(settings, "ANNA", "s3cret"));
    }
    // Restored before the checks, so failures print as usual.
    qInstallMessageHandler(previous);
    for (const QString& message : std::as_const(g_messages))
        QVERIFY2(!message.contains("s3cret"), qPrintable(message));

    // The file on disk: the new form, the same digits and tie, the other lines kept,
    // and no longer readable by others.
    const SkyvaneSettings reread(path);
    const auto record = UserRecord::parse(reread.userRecord("anna"));
    QVERIFY(record);
    QVERIFY(!record->isLegacy());
    QCOMPARE(record->rightsDigits(), "0000001f");
    // The tie stays the last 32 characters of the old record.
    QCOMPARE(record->tie(), old.right(32));
    QVERIFY(record->passwordMatches("s3cret"));
    QCOMPARE(reread.userRecord("bert"), "x");
    // Names keep their stored case and order.
    QCOMPARE(reread.userNames(), QStringList({"Anna", "bert"}));
    // Of the user, group and other bits, only the owner's read and write remain.
    QCOMPARE(QFile::permissions(path) & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);

    // Later log-ins go through the new form.
    SkyvaneSettings settings(path);
    QCOMPARE(StartLogin(settings), LoginStart::Dialog);
    Rights = 0;
    // The new form checks the password's case.
    QVERIFY(!CheckLogin(settings, "anna", "S3cret"));
    QVERIFY(CheckLogin(settings, "anna", "s3cret"));
    // This file has no Flag, so the mask lets all of 0x1F through.
    QCOMPARE(Rights, 0x1Fu);
    // A success with the new form does not rewrite the record again.
    QCOMPARE(SkyvaneSettings(path).userRecord("anna"), record->toString()); // not rewritten again
}

void tst_UserLogin::acceptStoresTypedNameForOwnerOnly()
{
    // The folder sub does not exist yet.
    const QString path = m_dir.filePath("sub/Skyvane.ini"); // the folder is made too
    SkyvaneSettings settings(path);
    QString error;
    // The typed name keeps its case, both in UserName and in the file.
    QVERIFY2(AcceptLogin(settings, "AnNa", &error), qPrintable(error));
    QCOMPARE(UserName, "AnNa");
    QCOMPARE(SkyvaneSettings(path).loginName(), "AnNa");
    // The written file is readable and writable by its owner only.
    QCOMPARE(QFile::permissions(path) & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
}

void tst_UserLogin::rightsListenersFollowTheMainWindowWhileTheirContextLives()
{
    QStringList calls;
    // Replaces init's counting callback for this test.
    SetApplyRights([&calls] { calls << "main"; });
    auto window = std::make_unique<QObject>();
    // The listener lasts only as long as the QObject it is tied to.
    AddRightsListener(window.get(), [&calls] { calls << "window"; });
    ApplyRights();
    // The main callback runs before the listener.
    QCOMPARE(calls, (QStringList{"main", "window"}));

    window.reset();
    calls.clear();
    // Once the window is gone, its listener is no longer called.
    ApplyRights();
    QCOMPARE(calls, QStringList{"main"});
}

QTEST_GUILESS_MAIN(tst_UserLogin)
#include "tst_UserLogin.moc"
