/*
 * Tests the text helpers against fixed inputs: splitting at a separator, search and replace, and
 * converting characters and whole strings to and from HTML-style entities. Each data function
 * fills a table whose rows the matching slot runs one at a time through QFETCH. The entity rows
 * fix which characters stay plain, which get a name and which a number, and entityRoundTrip ties
 * encoding and decoding together over the code page characters expected to survive.
 */
#include <QtTest>

#include "shared/Win1252.h"
#include "shared/TextEntities.h"

class tst_TextEntities : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exeDir();

    void textBeforeAfter_data();
    void textBeforeAfter();

    void replaceTextEx_data();
    void replaceTextEx();

    void charToEntity_data();
    void charToEntity();
    void encodeEntities();

    void entityToChar_data();
    void entityToChar();

    void decodeEntities_data();
    void decodeEntities();
    void entityRoundTrip();
};

void tst_TextEntities::exeDir()
{
    // The strings are compared exactly, so ExeDir must match Qt's application directory with no
    // trailing separator.
    QCOMPARE(ExeDir(), QCoreApplication::applicationDirPath());
}

void tst_TextEntities::textBeforeAfter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("emptyIfMissing");
    QTest::addColumn<QString>("result");

    // Only the first separator counts: for "key=a=b" the part before is "key", and the part behind
    // keeps the second "=", giving "a=b".
    QTest::newRow("before first separator") << "key=a=b"
                                            << "=" << true << false << "key";
    QTest::newRow("behind first separator") << "key=a=b"
                                            << "=" << false << false << "a=b";
    QTest::newRow("behind a longer separator") << "a::b::c"
                                               << "::" << false << false << "b::c";
    // When the separator is missing, emptyIfMissing decides the result: false returns the whole
    // text, true returns an empty string.
    QTest::newRow("missing gives the text") << "abc"
                                            << "=" << true << false << "abc";
    QTest::newRow("missing gives empty") << "abc"
                                         << "=" << false << true << "";
}

void tst_TextEntities::textBeforeAfter()
{
    QFETCH(QString, text);
    QFETCH(QString, sep);
    QFETCH(bool, before);
    QFETCH(bool, emptyIfMissing);
    QFETCH(QString, result);
    QCOMPARE(TextBeforeAfter(text, sep, before, emptyIfMissing), result);
}

void tst_TextEntities::replaceTextEx_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("repl");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<bool>("replaceAll");
    QTest::addColumn<QString>("result");

    QTest::newRow("first only") << "a-b-c"
                                << "-"
                                << "+" << false << false << "a+b-c";
    QTest::newRow("all") << "a-b-c"
                         << "-"
                         << "+" << false << true << "a+b+c";
    QTest::newRow("double quote to single quote") << "say \"hi\""
                                                  << "\""
                                                  << "'" << false << true << "say 'hi'";
    QTest::newRow("case kept") << "Ab ab"
                               << "ab"
                               << "x" << false << true << "Ab x";
    QTest::newRow("case ignored") << "Ab ab"
                                  << "AB"
                                  << "x" << true << true << "x x";
    // These rows require that replaced text is never searched again: "-" to "--" must not loop,
    // "x" to "x" must stop, and "aaaa" with "aa" to "a" gives "aa", not the "a" a rescan would
    // produce.
    QTest::newRow("replacement contains the search text") << "a-b-c"
                                                          << "-"
                                                          << "--" << false << true << "a--b--c";
    QTest::newRow("replacement equals the search text") << "xx"
                                                        << "x"
                                                        << "x" << true << true << "xx";
    QTest::newRow("shrinking replacement") << "aaaa"
                                           << "aa"
                                           << "a" << false << true << "aa";
    QTest::newRow("not found") << "abc"
                               << "z"
                               << "y" << false << true << "abc";
    // An empty search text must leave the input unchanged.
    QTest::newRow("empty search text") << "abc"
                                       << ""
                                       << "y" << false << true << "abc";
}

void tst_TextEntities::replaceTextEx()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, repl);
    QFETCH(bool, ignoreCase);
    QFETCH(bool, replaceAll);
    QFETCH(QString, result);
    QCOMPARE(ReplaceTextEx(text, find, repl, ignoreCase, replaceAll), result);
}

void tst_TextEntities::charToEntity_data()
{
    QTest::addColumn<uint>("ch");
    QTest::addColumn<QString>("entity");

    // The plain rows sit at the edges of the encoded characters: blank 0x20 stays plain while "!"
    // 0x21 does not, "'" 0x27 is numeric while "(" 0x28 is plain, and ";" 0x3B is plain while "<"
    // 0x3C gets a name.
    QTest::newRow("blank") << uint(' ') << " ";
    QTest::newRow("open bracket, first of a plain run") << uint('(') << "(";
    QTest::newRow("semicolon, last of a plain run") << uint(';') << ";";
    QTest::newRow("equals sign") << uint('=') << "=";
    QTest::newRow("question mark") << uint('?') << "?";
    QTest::newRow("letters and digits") << uint('Z') << "Z";
    QTest::newRow("less-than") << uint('<') << "&lt;";
    QTest::newRow("greater-than") << uint('>') << "&gt;";
    QTest::newRow("ampersand") << uint('&') << "&amp;";
    QTest::newRow("double quote") << uint('"') << "&quot;";
    // Characters without a name are written as decimal numbers, for example "!" (33) as "&#33;".
    QTest::newRow("exclamation mark") << uint('!') << "&#33;";
    QTest::newRow("apostrophe") << uint('\'') << "&#39;";
    QTest::newRow("square bracket") << uint('[') << "&#91;";
    QTest::newRow("line feed") << uint('\n') << "&#10;";
    QTest::newRow("no-break space") << 160u << "&nbsp;";
    QTest::newRow("a umlaut") << 0xE4u << "&auml;";
    QTest::newRow("y diaeresis, last Latin-1 name") << 0xFFu << "&yuml;";
    // The euro sign is numbered by its Windows-1252 byte 128, not its Unicode value 0x20AC, while
    // Omega 0x3A9, which the code page lacks, is written with its Unicode value 937.
    QTest::newRow("euro sign by its code page position") << 0x20ACu << "&#128;";
    QTest::newRow("outside the code page") << 0x3A9u << "&#937;";
}

void tst_TextEntities::charToEntity()
{
    QFETCH(uint, ch);
    QFETCH(QString, entity);
    QCOMPARE(CharToEntity(char32_t(ch)), entity);
}

void tst_TextEntities::encodeEntities()
{
    // Blanks, digits and letters stay as they are; only "&", "<", the a umlaut and "!" change.
    QCOMPARE(EncodeEntities(QStringLiteral("Tom & Jerry <3 G\u00e4ste!")),
             QStringLiteral("Tom &amp; Jerry &lt;3 G&auml;ste&#33;"));
}

void tst_TextEntities::entityToChar_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("ch");

    // The name may carry or lack the leading "&" and trailing ";", and matching ignores case.
    QTest::newRow("with ampersand and semicolon") << "&amp;" << uint('&');
    QTest::newRow("bare name") << "lt" << uint('<');
    QTest::newRow("case ignored") << "&QuOt;" << uint('"');
    QTest::newRow("number") << "&#33;" << uint('!');
    // Number 128 reads as a code page position and gives the euro sign, the reverse of the
    // charToEntity row.
    QTest::newRow("number in the code page's own range") << "#128" << 0x20ACu;
    QTest::newRow("euro") << "&EURO;" << 0x20ACu;
    // Because case is ignored, "Auml" and "auml" give the same 0xE4, which is why entityRoundTrip
    // leaves the upper-case letters out.
    QTest::newRow("upper-case letter gives the lower-case one") << "&Auml;" << 0xE4u;
    QTest::newRow("lower-case letter") << "&auml;" << 0xE4u;
    QTest::newRow("no-break space") << "nbsp" << 160u;
    // Zero marks a failed lookup: an unknown name, a number sign without digits and a "#x"
    // hexadecimal number all give 0.
    QTest::newRow("unknown name") << "&bogus;" << 0u;
    QTest::newRow("number sign alone") << "&#;" << 0u;
    QTest::newRow("hex number not read") << "&#x41;" << 0u;
}

void tst_TextEntities::entityToChar()
{
    QFETCH(QString, name);
    QFETCH(uint, ch);
    QCOMPARE(uint(EntityToChar(name)), ch);
}

void tst_TextEntities::decodeEntities_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");

    QTest::newRow("ampersand") << "&amp;"
                               << "&";
    QTest::newRow("several entities") << "a&lt;b&gt;c&#33;"
                                      << "a<b>c!";
    // An unknown entity is removed together with its "&" and ";".
    QTest::newRow("unknown entity dropped") << "x&bogus;y"
                                            << "xy";
    // An "&" with no later ";" is copied unchanged, together with everything after it.
    QTest::newRow("bare ampersand kept with the rest") << "Tom & Jerry"
                                                       << "Tom & Jerry";
    // The "&" produced by decoding "&amp;" is not read again as the start of another entity.
    QTest::newRow("bare ampersand after an entity") << "a&amp;b & c"
                                                    << "a&b & c";
    QTest::newRow("ampersand at the end") << "fish&"
                                          << "fish&";
    // Everything between an "&" and the next ";" is taken as a name, even across blanks: " b" is
    // unknown, so "& b;" disappears and "a  c" keeps both blanks.
    QTest::newRow("semicolon far behind still closes") << "a & b; c"
                                                       << "a  c";
    QTest::newRow("no entity") << "plain"
                               << "plain";
}

void tst_TextEntities::decodeEntities()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(DecodeEntities(text), decoded);
}

void tst_TextEntities::entityRoundTrip()
{
    // Every code page character except the named upper-case letters, which decode to
    // their lower-case partners (see the entityToChar rows).
    QByteArray bytes;
    // Byte 0 is skipped; for example 0xC4 is left out because "&Auml;" would decode to 0xE4, while
    // 0xD7 and 0xDF stay in.
    for (int b = 1; b < 256; ++b) {
        if (b < 0xC0 || b > 0xDE || b == 0xD7)
            bytes.append(static_cast<char>(b));
    }
    // Omega and the surrogate-pair emoji add characters that the code page cannot hold.
    const QString text = Win1252::toUnicode(bytes) + QStringLiteral("\u03a9\U0001F600");
    const QString encoded = EncodeEntities(text);
    // The encoder must replace every "<" and double quote in the input.
    QVERIFY(!encoded.contains(u'<'));
    QVERIFY(!encoded.contains(u'"'));
    // Decoding must give back the exact input, including the undefined code page bytes, which
    // Win1252 maps to the C1 code points of the same value.
    QCOMPARE(DecodeEntities(encoded), text);
}

QTEST_GUILESS_MAIN(tst_TextEntities)
#include "tst_TextEntities.moc"
