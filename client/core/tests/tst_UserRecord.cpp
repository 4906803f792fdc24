// The user record of Skyvane.ini: its split and format, the two password forms
// and the bounds on what a record may ask of the log-in.
#include <QtTest>

#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRecord.h"

using namespace client;

namespace {
// The old form: rights digits, MD5Hex (password), the tie.
QString legacyRecord(const QString& name, const QString& digits, const QString& password)
{
    // The record is eight rights digits, then MD5Hex of the password, then MD5Hex of the
    // lower-cased name followed by the same digits; with 32-character hex parts that gives 8 + 32
    // + 32 = 72 characters.
    return digits + MD5Hex(password) + MD5Hex(name.toLower() + digits);
}

// A salted part whose iteration count is replaced, the rest left valid.
QString withIterations(const QString& part, const QString& count)
{
    // A part shaped "$pbkdf2-sha256$count$salt$key" splits into an empty field 0, the scheme at 1,
    // the count at 2, the salt at 3 and the key at 4, so only index 2 changes.
    QStringList fields = part.split(QLatin1Char('$'));
    fields[2] = count;
    return fields.join(QLatin1Char('$'));
}
} // namespace

// Each _data slot fills a table, and QTest runs the slot of the same name without the suffix once
// per row.
class tst_UserRecord : public QObject
{
    Q_OBJECT

private slots:
    void splitAndFormat_data();
    void splitAndFormat();
    void tooShortIsNoRecord();
    void makeWritesUpperCaseDigitsAndTie();
    void parseHex_data();
    void parseHex();
    void saltedPartIsFreshAndMatchesOnlyItsPassword();
    void saltedPartRejectsWhatItCannotTrust_data();
    void saltedPartRejectsWhatItCannotTrust();
};

void tst_UserRecord::splitAndFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("passwordPart");
    QTest::addColumn<bool>("legacy");

    // The digits "0000001F" are chosen so that every row must also read back as rights 0x1F.
    const QString legacy = legacyRecord("anna", "0000001F", "secret");
    // mid(8, 32) skips the eight rights digits and takes the password hash, which leaves the last
    // 32 characters as the tie.
    QTest::newRow("old 72 characters") << legacy << legacy.mid(8, 32) << true;
    // MinIterations keeps the key derivation as cheap as the lower bound allows, so the test stays
    // fast.
    const QString salted = UserRecord::newPasswordPart("secret", UserRecord::MinIterations);
    QTest::newRow("salted") << QString("0000001F" + salted + MD5Hex("anna0000001F")) << salted << false;
    // Not a password form the client knows, but the settings dialog must not lose it.
    QTest::newRow("odd, 41 characters") << QString("0000001FX" + MD5Hex("anna0000001F")) << "X" << false;
    // The blanks are trimmed before the split, so toString gives back the trimmed text and not the
    // input.
    QTest::newRow("blanks around") << QString("  " + legacy + " ") << legacy.mid(8, 32) << true;
}

// Each row is checked both ways: parse splits it into digits, password part and tie, and both
// toString and make must rebuild exactly the trimmed text.
void tst_UserRecord::splitAndFormat()
{
    QFETCH(QString, text);
    QFETCH(QString, passwordPart);
    QFETCH(bool, legacy);

    const auto record = UserRecord::parse(text);
    QVERIFY(record);
    QCOMPARE(record->rightsDigits(), "0000001F");
    QCOMPARE(record->passwordPart(), passwordPart);
    QCOMPARE(record->tie(), MD5Hex("anna0000001F"));
    QCOMPARE(record->isLegacy(), legacy);
    QCOMPARE(record->rights(), 0x1Fu);
    // The tie was built from "anna", so "Anna" matching shows that the name's case does not count.
    QVERIFY(record->tieMatches("Anna"));
    QCOMPARE(record->toString(), text.trimmed());
    // What the settings dialog writes back for an unchanged row.
    QCOMPARE(UserRecord::make("anna", record->rights(), record->passwordPart()).toString(), text.trimmed());
}

void tst_UserRecord::tooShortIsNoRecord()
{
    // 39 characters are one short of the 40 that the rights digits and the 32-character tie take
    // alone, so parse gives no record.
    QVERIFY(!UserRecord::parse(QString(39, QLatin1Char('0'))));
    QVERIFY(!UserRecord::parse(QString()));
}

void tst_UserRecord::makeWritesUpperCaseDigitsAndTie()
{
    // make pads the rights to eight upper-case hex digits, so 0xABC becomes "00000ABC", and it
    // builds the tie from the lower-cased "bert".
    const UserRecord record = UserRecord::make("Bert", 0xABCu, "P");
    QCOMPARE(record.rightsDigits(), "00000ABC");
    QCOMPARE(record.tie(), MD5Hex("bert00000ABC"));
    QVERIFY(record.tieMatches("bert"));
    // The tie covers the whole name, so a name with extra letters does not match.
    QVERIFY(!record.tieMatches("berta"));

    // Digits that are not hexadecimal read as no rights, as the user list shows them.
    QCOMPARE(UserRecord("0000001G", "P", record.tie()).rights(), 0u);
}

void tst_UserRecord::parseHex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<quint32>("value");

    // Accepted texts are one to eight hex digits in either case; nine digits would not fit a
    // quint32, and prefixes, signs and inner blanks are refused.
    QTest::newRow("1F") << "1F" << true << 0x1Fu;
    QTest::newRow("all bits") << "FFFFFFFF" << true << 0xFFFFFFFFu;
    QTest::newRow("lower case") << "ffff" << true << 0xFFFFu;
    QTest::newRow("leading zeros") << "0000001f" << true << 0x1Fu;
    QTest::newRow("empty") << "" << false << 0u;
    QTest::newRow("not hex") << "1G" << false << 0u;
    QTest::newRow("nine digits") << "100000000" << false << 0u;
    QTest::newRow("0x prefix") << "0x1F" << false << 0u;
    QTest::newRow("sign") << "-1" << false << 0u;
    QTest::newRow("inner blank") << "1 F" << false << 0u;
}

void tst_UserRecord::parseHex()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(quint32, value);

    const auto result = UserRecord::parseHex(text);
    // When the parse fails, the value column is not read.
    QCOMPARE(result.has_value(), ok);
    if (ok)
        QCOMPARE(*result, value);
}

void tst_UserRecord::saltedPartIsFreshAndMatchesOnlyItsPassword()
{
    // Without a count, newPasswordPart uses DefaultIterations, which the prefix check below sees.
    const QString first = UserRecord::newPasswordPart("geheim");
    const QString second = UserRecord::newPasswordPart("geheim");
    QVERIFY(first.startsWith(QStringLiteral("$pbkdf2-sha256$%1$").arg(UserRecord::DefaultIterations)));
    QVERIFY(!first.contains("geheim"));
    // The same password twice gives different parts, so the salt is drawn anew on each call.
    QVERIFY(first != second); // a fresh salt each time

    const UserRecord record = UserRecord::make("anna", 1, first);
    QVERIFY(record.passwordMatches("geheim"));
    // The comparison is exact: a change of case fails.
    QVERIFY(!record.passwordMatches("Geheim"));
    QVERIFY(!record.passwordMatches(""));
    QVERIFY(!record.isLegacy());

    // An empty password still gives a valid part, and that part matches only the empty password.
    const UserRecord empty = UserRecord::make("anna", 1, UserRecord::newPasswordPart("", UserRecord::MinIterations));
    QVERIFY(empty.passwordMatches(""));
    QVERIFY(!empty.passwordMatches(" "));
}

void tst_UserRecord::saltedPartRejectsWhatItCannotTrust_data()
{
    QTest::addColumn<QString>("part");

    // good is split on '$' so that the rows below can rebuild it with one field replaced;
    // fields[4] is the key.
    const QString good = UserRecord::newPasswordPart("pw", UserRecord::MinIterations);
    const QStringList fields = good.split(QLatin1Char('$'));
    // Right key for its count: only the bound turns it away.
    QTest::newRow("count below bound") << UserRecord::newPasswordPart("pw", UserRecord::MinIterations - 1);
    // Unbounded, this row would hold the log-in for hours.
    QTest::newRow("huge count") << withIterations(good, "2000000000");
    // The count "1e3" is refused, although it reads as a thousand in exponent form.
    QTest::newRow("count not a number") << withIterations(good, "1e3");
    // The salt must be hex digits in pairs; "XY" is not hex and "ABC" has an odd length.
    QTest::newRow("salt not hex") << QString(fields.mid(0, 3).join('$') + "$XY$" + fields[4]);
    QTest::newRow("salt odd length") << QString(fields.mid(0, 3).join('$') + "$ABC$" + fields[4]);
    // chopped(2) drops the last two key characters, so the key no longer has its full length.
    QTest::newRow("key cut") << good.chopped(2);
    QTest::newRow("extra field") << QString(good + "$00");
    QTest::newRow("unknown scheme") << QString(good).replace("sha256", "sha1");
    QTest::newRow("plain password") << "pw";
}

void tst_UserRecord::saltedPartRejectsWhatItCannotTrust()
{
    QFETCH(QString, part);
    // A well-formed part is checked first, so a failing row fails through its own part and not
    // through the setup.
    QVERIFY(UserRecord::make("anna", 1, UserRecord::newPasswordPart("pw", UserRecord::MinIterations))
                .passwordMatches("pw"));
    QVERIFY(!UserRecord::make("anna", 1, part).passwordMatches("pw"));
}

QTEST_GUILESS_MAIN(tst_UserRecord)
#include "tst_UserRecord.moc"
