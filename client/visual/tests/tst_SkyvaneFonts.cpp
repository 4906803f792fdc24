// The faces the strips and the keypad display ask for by name, and the symbols
// their character codes stand for.
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QtTest>

#include "client/visual/LayeredImage.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TTextLayer.h"

using namespace client;

// Checks that the faces the pictures ask for by name resolve, once SkyvaneFonts::Install has run,
// to the Liberation faces. It also checks that DisplayText turns character codes into symbols for
// the strip and keypad faces and leaves other faces' text as it is.
class tst_SkyvaneFonts : public QObject
{
    Q_OBJECT

private slots:
    void namesResolveToTheCarriedFaces_data();
    void namesResolveToTheCarriedFaces();
    void installingTwiceChangesNothing();
    void symbolCodes_data();
    void symbolCodes();
    void facesHoldTheSymbols();
    void stripDrawsTheSymbols();
};

// Each row pairs a requested name and weight with the family and pitch QFontInfo must report. The
// names the pictures use and the plain names view files use must reach the same face.
void tst_SkyvaneFonts::namesResolveToTheCarriedFaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("fixedPitch");
    QTest::newRow("strips") << "SkyvaneArial" << false << "Liberation Sans" << false;
    QTest::newRow("name strip, bold") << "SkyvaneArial" << true << "Liberation Sans" << false;
    QTest::newRow("view files' Arial") << "Arial" << false << "Liberation Sans" << false;
    QTest::newRow("keypad") << "SkyvaneCOURIER" << true << "Liberation Mono" << true;
    QTest::newRow("debug terminal") << "Courier New" << false << "Liberation Mono" << true;
}

// Each test that needs the faces calls Install itself and expects an empty list, so no test
// depends on another having run first.
void tst_SkyvaneFonts::namesResolveToTheCarriedFaces()
{
    QFETCH(QString, name);
    QFETCH(bool, bold);
    QFETCH(QString, family);
    QFETCH(bool, fixedPitch);
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
    QFont font(name, 10);
    font.setBold(bold);
    // QFontInfo reports the face that was actually matched, not the requested name, so comparing
    // its family proves the name was mapped to the carried face.
    const QFontInfo info(font);
    QCOMPARE(info.family(), family);
    QCOMPARE(info.bold(), bold);
    QCOMPARE(info.fixedPitch(), fixedPitch);
}

// A second Install must also return an empty list and leave the strip family resolving to
// Liberation Sans, so callers may install more than once.
void tst_SkyvaneFonts::installingTwiceChangesNothing()
{
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
    QCOMPARE(QFontInfo(QFont(QString::fromLatin1(SkyvaneFonts::StripFamily))).family(),
             QStringLiteral("Liberation Sans"));
}

// Each row gives a text, the face name it is drawn in, and what DisplayText must return for that
// pair.
void tst_SkyvaneFonts::symbolCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("shown");

    const QString strip = QString::fromLatin1(SkyvaneFonts::StripFamily);
    const QString keypad = QString::fromLatin1(SkyvaneFonts::KeypadFamily);
    // The strips' codes as Windows-1252 decodes them: they keep their values.
    const QString stripCodes = QString::fromLatin1("\xE1"
                                                   "12\xE0"
                                                   "\xEE\xE5");
    // The keypad's $9B and $8B arrive as the single guillemets.
    const QString keypadCodes = QString::fromUtf16(u"F\u203A\u2039");

    // In the expected text, digits pass through unchanged and each code becomes the symbol at the
    // same position.
    QTest::newRow("strip codes") << stripCodes << strip << QString::fromUtf16(u"\u219112\u2193\u25CF\u25CB");
    // The all-lowercase spelling gives the same result, so the face name is matched without regard
    // to case.
    QTest::newRow("strip face in view spelling")
        << stripCodes << "skyvanearial" << QString::fromUtf16(u"\u219112\u2193\u25CF\u25CB");
    QTest::newRow("keypad codes") << keypadCodes << keypad << QString::fromUtf16(u"F\u2192\u2190");
    // These three rows show that codes are translated only in their own face: keypad codes on a
    // strip, strip codes on the keypad, and any other face all return the text unchanged.
    QTest::newRow("keypad codes on a strip") << keypadCodes << strip << keypadCodes;
    QTest::newRow("strip codes on the keypad") << stripCodes << keypad << stripCodes;
    QTest::newRow("other face keeps its letters") << stripCodes << "Arial" << stripCodes;
}

void tst_SkyvaneFonts::symbolCodes()
{
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(QString, shown);
    QCOMPARE(SkyvaneFonts::DisplayText(text, family), shown);
}

// inFont checks the glyph in the resolved face, so a substituted face that lacks a symbol fails;
// the message names the missing code in hex.
void tst_SkyvaneFonts::facesHoldTheSymbols()
{
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
    const QFontMetrics strip(QFont(QString::fromLatin1(SkyvaneFonts::StripFamily), 14));
    for (const char16_t symbol : {u'\u2191', u'\u2193', u'\u25CF', u'\u25CB'})
        QVERIFY2(strip.inFont(QChar(symbol)), qPrintable(QString::number(symbol, 16)));
    // The keypad face is checked in bold, the weight the keypad row of the first test asks for.
    QFont keypadFont(QString::fromLatin1(SkyvaneFonts::KeypadFamily), 10);
    keypadFont.setBold(true);
    const QFontMetrics keypad(keypadFont);
    for (const char16_t symbol : {u'\u2192', u'\u2190'})
        QVERIFY2(keypad.inFont(QChar(symbol)), qPrintable(QString::number(symbol, 16)));
}

// Draws through a real TTextLayer: text written as codes must give the same bitmap as text written
// with the symbols themselves.
void tst_SkyvaneFonts::stripDrawsTheSymbols()
{
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
    LayeredImage owner;
    // Builds a fresh layer on each call, so nothing set for one drawing carries over into the next
    // comparison.
    const auto drawn = [&owner](const QString& family, const QString& text) {
        TTextLayer strip(&owner);
        PictureFont font = strip.Font();
        font.Name = family;
        font.SetSize(14);
        strip.SetFont(font);
        strip.SetUseParentColor(false);
        strip.SetBounds(0, 0, 80, 22);
        strip.SetText(text);
        return strip.bitmap().copy();
    };
    const QString strip = QString::fromLatin1(SkyvaneFonts::StripFamily);
    const QString codes = QString::fromLatin1("3\xE1\xEE");
    // The bitmaps are compared pixel for pixel, so any difference in the drawn symbols fails.
    QCOMPARE(drawn(strip, codes), drawn(strip, QString::fromUtf16(u"3\u2191\u25CF")));
    // The same face under its other name shows the letters.
    QVERIFY(drawn(QStringLiteral("Arial"), codes) != drawn(strip, codes));
}

QTEST_MAIN(tst_SkyvaneFonts)
#include "tst_SkyvaneFonts.moc"
