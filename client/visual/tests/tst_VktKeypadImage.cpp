// The controller keypad picture: its display cells and lines, how the display is
// drawn, the keys by keyboard and mouse, the veil, scaling and what a form keeps.
#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QtTest>

#include "client/core/connection/TMonitorModul.h"
#include "client/core/connection/TMonitorParser.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TVktKeypadImage.h"
#include "tests/support/LineServer.h"
#include "tests/support/Screenshots.h"

using namespace client;

Q_DECLARE_METATYPE(Qt::Key)

namespace {

constexpr QRgb Ink = 0xFF000000u;
constexpr QRgb Lit = 0xA000FF00u;
constexpr QRgb Dark = 0x3000FF00u;

// The display's 80 cells, row by row.
QString cells(const TVktKeypadImage& keypad, bool overlay = false)
{
    QString all;
    // Four rows of twenty make the 80 cells, so cell n is row n / 20, column n % 20; for example,
    // cell 21 is row 1, column 1.
    for (int i = 0; i < TVktKeypadImage::Rows; ++i)
        all += overlay ? keypad.OvLine(i) : keypad.Line(i);
    return all;
}

int inkIn(const QImage& image, const QRect& area)
{
    // Counts only exact Ink matches, so a blended edge pixel does not count.
    int count = 0;
    // Clipping keeps the loops inside the image, so callers can pass areas that run past its
    // edges.
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += image.pixel(x, y) == Ink;
    }
    return count;
}

// Records every report of the picture.
struct Reports
{
    explicit Reports(TVktKeypadImage& keypad)
    {
        // Replaces any handler already set. The lambda keeps this, so a Reports must live as long
        // as the keypad can report. Lifts and codes each gain one entry per report.
        keypad.OnCommand = [this](TVktKeypadImage*, int liftId, TKeyPadKeys keys) {
            lifts << liftId;
            codes << int(keys.toInt());
        };
    }
    QList<int> lifts;
    QList<int> codes;
};

QPoint centreOf(const TVktKeypadImage& keypad, int key)
{
    // The key layer's location is in widget coordinates and follows scaling, so the centre stays
    // on the key after a resize.
    return keypad.KeyLayer(key)->location().center();
}

void click(TVktKeypadImage& keypad, int key, Qt::MouseButton button = Qt::LeftButton)
{
    // A click is a press and a release at one point, so any report comes from the release.
    QTest::mouseClick(&keypad, button, {}, centreOf(keypad, key));
}

} // namespace

// QtTest runs the private slots in their declared order. Each slot with a _data partner runs once
// per row that partner adds.
class tst_VktKeypadImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void constructionDefaults();
    void displayCells_data();
    void displayCells();
    void linesKeepTwentyCharacters();
    void parserLinesReachTheDisplay();
    void displayDrawing();
    void arrowCodesShowTheirGlyphs();
    void keyboard_data();
    void keyboard();
    void shiftHeldWithAnArrowReportsBoth();
    void heldKeyReportsOnce();
    void mouseCharacterKeys_data();
    void mouseCharacterKeys();
    void mouseShiftLock();
    void mouseReleaseOffTheKeyStillReports();
    void scaledPictureKeepsItsKeys();
    void cursorSurvivesAShrunkPicture();
    void veilWhileDisabled();
    void formKeepsTheProperties();
    void screenshots();
};

void tst_VktKeypadImage::initTestCase()
{
    // Installs the fonts before any test draws text; an empty list is the only accepted result.
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
}

void tst_VktKeypadImage::constructionDefaults()
{
    TVktKeypadImage keypad;
    // With no resize the widget takes the picture's own size, 432 by 538.
    QCOMPARE(keypad.size(), QSize(432, 538));
    // The photograph came through the JPEG decoder: not a plain face.
    QImage picture(QStringLiteral(":/JPG/KEYPADIMAGE"), "JPG");
    QCOMPARE(picture.size(), QSize(432, 538));
    QCOMPARE(keypad.bitmap().size(), QSize(432, 538));
    // Two pixels of the loaded picture differ, so the bitmap holds the photograph and not a single
    // fill.
    QVERIFY(keypad.bitmap().pixel(60, 10) != keypad.bitmap().pixel(60, 213));
    QCOMPARE(keypad.scaleMode(), TScaleMode::smResize);
    QVERIFY(keypad.smoothScaling());
    QCOMPARE(keypad.focusPolicy(), Qt::StrongFocus);
    QCOMPARE(keypad.LiftId(), 0);
    QVERIFY(!keypad.BackLight());
    QVERIFY(keypad.Enabled());
    QVERIFY(!keypad.ProcessData());
    QCOMPARE(cells(keypad), QString(80, QLatin1Char(' ')));
    QCOMPARE(cells(keypad, true), QString(80, QLatin1Char(' ')));
    const PictureFont font = keypad.Font();
    QCOMPARE(font.Name, QStringLiteral("SkyvaneCOURIER"));
    QCOMPARE(font.Style, int(PictureFont::fsBold));
    QCOMPARE(font.Size(), 22);
    QCOMPARE(font.Charset, 0);

    // At its own size the layers sit at the picture's rectangles.
    QCOMPARE(keypad.DisplayLayer()->location(), QRect(30, 30, 358, 118));
    // The display layer's bitmap is 113 pixels high while its rectangle is 118; the drawing tests
    // work in the bitmap's own coordinates.
    QCOMPARE(keypad.DisplayLayer()->bitmap().size(), QSize(358, 113));
    QCOMPARE(keypad.KeyLayer(TVktKeypadImage::KeyUp)->location(), QRect(175, 250, 75, 80));
    QCOMPARE(keypad.KeyLayer(TVktKeypadImage::KeyComma)->location(), QRect(26, 271, 86, 34));
    QVERIFY(!keypad.VeilLayer()->isVisible());
    // The veil starts hidden, with a master alpha of 175 out of 255.
    QCOMPARE(keypad.VeilLayer()->masterAlpha(), 175);
    for (int i = 0; i < TVktKeypadImage::KeyCount; ++i)
        QVERIFY(!keypad.KeyPressed(i));
}

void tst_VktKeypadImage::displayCells_data()
{
    QTest::addColumn<bool>("overlay");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("hex");
    // Cells that change, as (cell, character); every other cell keeps its dot.
    QTest::addColumn<QString>("expected");

    // Expected strings start as 80 dots, the fill the test writes. "with" lays the changed
    // characters over them from a cell, so each row lists only what the call should change.
    const QString dots(80, QLatin1Char('.'));
    const auto with = [&dots](int at, const QString& text) { return QString(dots).replace(at, text.size(), text); };
    QTest::newRow("two characters") << false << 0 << 1 << "4142" << with(0, "AB");
    QTest::newRow("lower-case digits") << false << 0 << 0 << "6a" << with(0, "j");
    // Cell 19 is the last of row 0 and cell 20 the first of row 1, so one call writes across the
    // row boundary.
    QTest::newRow("on into the next row") << false << 19 << 20 << "4142" << with(19, "AB");
    // Four pairs for cells 78 to 81: A and B land in 78 and 79, while C and D have no cell and are
    // dropped.
    QTest::newRow("past the last cell") << false << 78 << 81 << "41424344" << with(78, "AB");
    // To is the largest int; cells 76 to 79 take A to D, and the fifth pair finds no cell.
    QTest::newRow("a To far past the display") << false << 76 << 2147483647 << "4142434445" << with(76, "ABCD");
    // Pairs are read two characters at a time from the start. 41 is A, G2 is no hex number and
    // leaves a space, and 42 is B.
    QTest::newRow("a pair that is no number") << false << 0 << 2 << "41G242" << with(0, "A B");
    QTest::newRow("a sign is no digit") << false << 0 << 0 << "-1" << with(0, " ");
    // "413" gives A for cell 0. The lone 3 and the missing pairs for cells 2 and 3 leave spaces,
    // so a short string still blanks its whole range.
    QTest::newRow("pairs missing") << false << 0 << 3 << "413" << with(0, "A   ");
    // A negative From, or a To before From, writes nothing, not even spaces.
    QTest::newRow("a negative From") << false << -1 << 1 << "414243" << dots;
    QTest::newRow("To before From") << false << 5 << 4 << "41" << dots;
    QTest::newRow("overlay cursor") << true << 23 << 23 << "5F" << with(23, "_");
    // An empty string over the whole range blanks every overlay cell.
    QTest::newRow("overlay cleared") << true << 0 << 79 << "" << QString(80, QLatin1Char(' '));
}

void tst_VktKeypadImage::displayCells()
{
    QFETCH(bool, overlay);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, hex);
    QFETCH(QString, expected);

    TVktKeypadImage keypad;
    // Both layers are filled with dots first. A written space is then told apart from an untouched
    // cell, and the second compare proves the other layer kept all 80 dots.
    const QString dots(20, QLatin1Char('.'));
    for (int i = 0; i < TVktKeypadImage::Rows; ++i) {
        keypad.SetLine(i, dots);
        keypad.SetOvLine(i, dots);
    }
    if (overlay)
        keypad.SetOverlayChars(from, to, hex);
    else
        keypad.SetDisplayChars(from, to, hex);
    QCOMPARE(cells(keypad, overlay), expected);
    QCOMPARE(cells(keypad, !overlay), QString(80, QLatin1Char('.')));
}

void tst_VktKeypadImage::linesKeepTwentyCharacters()
{
    TVktKeypadImage keypad;
    // Twenty-five characters are given; only the first 20 are kept.
    keypad.SetLine(0, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
    keypad.SetLine(3, QStringLiteral("ab"));
    keypad.SetOvLine(1, QStringLiteral("_"));
    // Rows 4 and -1 lie outside 0 to 3 and are ignored; Line for such a row returns an empty
    // string.
    keypad.SetLine(4, QStringLiteral("no such row"));
    keypad.SetLine(-1, QStringLiteral("no such row"));
    QCOMPARE(keypad.Line(0), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    QCOMPARE(keypad.Line(1), QString(20, QLatin1Char(' ')));
    QCOMPARE(keypad.Line(3), QStringLiteral("ab                  "));
    QCOMPARE(keypad.OvLine(1), QStringLiteral("_                   "));
    QCOMPARE(keypad.Line(4), QString());
    // An empty line is padded to 20 spaces like any short one.
    keypad.SetLine(0, QString());
    QCOMPARE(keypad.Line(0), QString(20, QLatin1Char(' ')));
}

void tst_VktKeypadImage::parserLinesReachTheDisplay()
{
    LineServer server;
    QVERIFY(server.listen());
    // The parser is created on the link before the keypads are started; each line below is handed
    // to the link directly.
    TMonitorModul link("localhost", server.portText(), 0, 3000, TMonitorStateEvent(), 0);
    new TMonitorParser(&link);
    TVktKeypadImage keypad;
    keypad.SetLiftId(5);
    TVktKeypadImage other;
    other.SetLiftId(6);
    // Both keypads are registered. The leading number of each line picks the keypad whose LiftId
    // matches, so the keypad with lift 6 stays blank.
    link.StartKeypad(&keypad);
    link.StartKeypad(&other);

    link.ProcessLine("5 KEYPAD TXT 0 1 4142");
    QCOMPARE(keypad.Line(0), QStringLiteral("AB                  "));
    QCOMPARE(other.Line(0), QString(20, QLatin1Char(' ')));
    // CUR 21 puts the overlay cursor at cell 21, which is row 1, column 1.
    link.ProcessLine("5 KEYPAD CUR 21");
    QCOMPARE(keypad.OvLine(1), QStringLiteral(" _                  "));
    // Moving the cursor to cell 3 leaves only one underscore: the one at cell 21 is gone.
    link.ProcessLine("5 KEYPAD CUR 3");
    QCOMPARE(cells(keypad, true), QStringLiteral("   _").leftJustified(80, QLatin1Char(' ')));
    // 80 is no cell: the cursor goes and none is drawn.
    link.ProcessLine("5 KEYPAD CUR 80");
    QCOMPARE(cells(keypad, true), QString(80, QLatin1Char(' ')));
    // Cursor lines touch only the overlay; the text written by TXT stays.
    QCOMPARE(keypad.Line(0), QStringLiteral("AB                  "));
    QVERIFY(!keypad.ProcessData() && !other.ProcessData());
}

void tst_VktKeypadImage::displayDrawing()
{
    TVktKeypadImage keypad;
    const QImage& display = keypad.DisplayLayer()->bitmap();
    // Unlit, a pixel inside the display is the Dark green, and the empty display holds no ink.
    QCOMPARE(display.pixel(200, 60), Dark);
    QCOMPARE(inkIn(display, display.rect()), 0);
    keypad.SetBackLight(true);
    QCOMPARE(display.pixel(200, 60), Lit);

    // Each row is drawn at its own height; the twentieth cell still fits.
    keypad.SetLine(2, QStringLiteral("                   W"));
    // Rows are 25 pixels apart with a 5-pixel top margin, so row 2 starts at 2 * 25 + 5 = 55.
    const int rowTop = 2 * 25 + 5;
    // Cells are 17 pixels wide from x = 7. Cell 19 therefore starts at 7 + 19 * 17 = 330 and ends
    // at 346, inside the 358-pixel bitmap, and the area from x = 300 holds it.
    QVERIFY(inkIn(display, QRect(300, rowTop, 58, 30)) > 0);
    // The other nineteen cells of row 2 are spaces, so there is no ink left of x = 300 or above
    // row 2.
    QCOMPARE(inkIn(display, QRect(0, 0, 300, display.height())), 0);
    QCOMPARE(inkIn(display, QRect(0, 0, display.width(), rowTop)), 0);

    // Without anti-aliasing every pixel is the back light or the ink.
    keypad.SetLine(0, QStringLiteral("VKT-A K02 STATUS"));
    keypad.SetOvLine(1, QStringLiteral(" _"));
    // Any pixel that is neither the back light nor the ink would be a blended edge; the loop
    // counts them.
    int blended = 0;
    for (int y = 0; y < display.height(); ++y) {
        for (int x = 0; x < display.width(); ++x)
            blended += display.pixel(x, y) != Lit && display.pixel(x, y) != Ink;
    }
    QCOMPARE(blended, 0);
    // Row 0, y 0 to 24, holds the status text.
    QVERIFY(inkIn(display, QRect(0, 0, display.width(), 25)) > 0);
    // The overlay's underscore stands in the second cell of row 1.
    QVERIFY(inkIn(display, QRect(7 + 17, 25 + 5, 17, 33)) > 0);
    keypad.SetOvLine(1, QString());
    // With the overlay cleared, y 35 to 54 has no ink: row 1 has no text, and row 2's W starts at
    // y = 55.
    QCOMPARE(inkIn(display, QRect(0, 35, display.width(), 20)), 0);
}

void tst_VktKeypadImage::arrowCodesShowTheirGlyphs()
{
    // The controller's "~" and $7F are the font's $9B and $8B, the arrows.
    const auto drawn = [](const QString& line) {
        // A fresh keypad per call keeps each image independent of the lines drawn before.
        TVktKeypadImage keypad;
        keypad.SetLine(0, line);
        return keypad.DisplayLayer()->bitmap();
    };
    const QImage tilde = drawn(QStringLiteral("~"));
    const QImage del = drawn(QString(QChar(char16_t(0x7F))));
    // Equal bitmaps show that "~" is drawn as the character 0x9B and 0x7F as 0x8B.
    QCOMPARE(tilde, drawn(QString(QChar(char16_t(0x9B)))));
    QCOMPARE(del, drawn(QString(QChar(char16_t(0x8B)))));
    QVERIFY(inkIn(tilde, tilde.rect()) > 0);
    QVERIFY(inkIn(del, del.rect()) > 0);
    // The two codes draw different glyphs, and both draw some ink.
    QVERIFY(tilde != del);
    // What the arrows are: the font's own right and left arrow.
    QFont font = TVktKeypadImage().Font().toQFont();
    // U+2192 is the Unicode right arrow; the font must hold it.
    QVERIFY(QFontMetrics(font).inFont(QChar(char16_t(0x2192))));
    // The tilde's glyph is not the ASCII ">".
    QVERIFY(tilde != drawn(QStringLiteral(">")));
}

void tst_VktKeypadImage::keyboard_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<int>("highlighted"); // -1 for none
    QTest::addColumn<QList<int>>("reports");

    using K = TVktKeypadImage;
    // Return, Enter, Clear and keypad 5 all light the enter key and report 0x10 on release.
    QTest::newRow("return") << Qt::Key_Return << false << int(K::KeyEnter) << QList<int>{0x10};
    QTest::newRow("enter") << Qt::Key_Enter << true << int(K::KeyEnter) << QList<int>{0x10};
    QTest::newRow("clear") << Qt::Key_Clear << false << int(K::KeyEnter) << QList<int>{0x10};
    QTest::newRow("numeric 5") << Qt::Key_5 << true << int(K::KeyEnter) << QList<int>{0x10};
    // Each arrow key and its keypad digit (8, 2, 4 or 6) light the same key and report the same
    // code.
    QTest::newRow("up") << Qt::Key_Up << false << int(K::KeyUp) << QList<int>{0x01};
    QTest::newRow("numeric 8") << Qt::Key_8 << true << int(K::KeyUp) << QList<int>{0x01};
    QTest::newRow("down") << Qt::Key_Down << false << int(K::KeyDown) << QList<int>{0x02};
    QTest::newRow("numeric 2") << Qt::Key_2 << true << int(K::KeyDown) << QList<int>{0x02};
    QTest::newRow("left") << Qt::Key_Left << false << int(K::KeyLeft) << QList<int>{0x04};
    QTest::newRow("numeric 4") << Qt::Key_4 << true << int(K::KeyLeft) << QList<int>{0x04};
    QTest::newRow("right") << Qt::Key_Right << false << int(K::KeyRight) << QList<int>{0x08};
    QTest::newRow("numeric 6") << Qt::Key_6 << true << int(K::KeyRight) << QList<int>{0x08};
    // Shift alone is no command.
    QTest::newRow("shift") << Qt::Key_Shift << false << int(K::KeyShift) << QList<int>{};
    // End, Insert and keypad 0 and 1 act as shift too: they light that key and report nothing.
    QTest::newRow("end") << Qt::Key_End << false << int(K::KeyShift) << QList<int>{};
    QTest::newRow("insert") << Qt::Key_Insert << false << int(K::KeyShift) << QList<int>{};
    QTest::newRow("numeric 0") << Qt::Key_0 << true << int(K::KeyShift) << QList<int>{};
    QTest::newRow("numeric 1") << Qt::Key_1 << true << int(K::KeyShift) << QList<int>{};
    // The digits of the main block are no keypad keys.
    QTest::newRow("main-block 5") << Qt::Key_5 << false << -1 << QList<int>{};
    QTest::newRow("main-block 8") << Qt::Key_8 << false << -1 << QList<int>{};
    QTest::newRow("letter") << Qt::Key_A << false << -1 << QList<int>{};
}

void tst_VktKeypadImage::keyboard()
{
    QFETCH(Qt::Key, key);
    QFETCH(bool, numeric);
    QFETCH(int, highlighted);
    QFETCH(QList<int>, reports);

    TVktKeypadImage keypad;
    // A lift id of 512 checks that the id reaches the handler unchanged.
    keypad.SetLiftId(512);
    Reports seen(keypad);
    // Numeric rows send the key with Qt::KeypadModifier, as the numeric block does.
    const Qt::KeyboardModifiers modifiers = numeric ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyPress(&keypad, key, modifiers);
    for (int i = 0; i < TVktKeypadImage::KeyCount; ++i)
        QCOMPARE(keypad.KeyPressed(i), i == highlighted);
    if (highlighted >= 0)
        QCOMPARE(keypad.KeyLayer(highlighted)->bitmap().pixel(5, 5), QRgb(0x7FFF0000u));
    // Nothing is reported on press; the code comes only with the release.
    QVERIFY(seen.codes.isEmpty());
    QTest::keyRelease(&keypad, key, modifiers);
    QCOMPARE(seen.codes, reports);
    QCOMPARE(seen.lifts, QList<int>(reports.size(), 512));
    for (int i = 0; i < TVktKeypadImage::KeyCount; ++i)
        QVERIFY(!keypad.KeyPressed(i));
    if (highlighted >= 0)
        QCOMPARE(keypad.KeyLayer(highlighted)->bitmap().pixel(5, 5), QRgb(0));
}

void tst_VktKeypadImage::shiftHeldWithAnArrowReportsBoth()
{
    TVktKeypadImage keypad;
    Reports seen(keypad);
    // Shift is pressed first. With up held under it, the report is 0x21: up's 0x01 with 0x20
    // added.
    QTest::keyPress(&keypad, Qt::Key_Shift);
    QTest::keyPress(&keypad, Qt::Key_Up);
    QTest::keyRelease(&keypad, Qt::Key_Up);
    QCOMPARE(seen.codes, QList<int>{0x21});
    // Shift stays down with its key.
    QVERIFY(keypad.KeyPressed(TVktKeypadImage::KeyShift));
    // Releasing shift after it was used with up reports nothing more.
    QTest::keyRelease(&keypad, Qt::Key_Shift);
    QVERIFY(!keypad.KeyPressed(TVktKeypadImage::KeyShift));
    QCOMPARE(seen.codes, QList<int>{0x21});
}

void tst_VktKeypadImage::heldKeyReportsOnce()
{
    TVktKeypadImage keypad;
    Reports seen(keypad);
    // A held key as the window system repeats it: releases and presses marked
    // as repeats, then the real release.
    QTest::keyPress(&keypad, Qt::Key_Up);
    for (int i = 0; i < 3; ++i) {
        // The fifth argument marks each event as auto-repeat. The keypad ignores these, so the key
        // stays lit and nothing is reported until the real release.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&keypad, &release);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&keypad, &press);
    }
    QVERIFY(seen.codes.isEmpty());
    QVERIFY(keypad.KeyPressed(TVktKeypadImage::KeyUp));
    QTest::keyRelease(&keypad, Qt::Key_Up);
    QCOMPARE(seen.codes, QList<int>{0x01});
}

void tst_VktKeypadImage::mouseCharacterKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("code");
    // Codes are the ASCII values of the key faces: 0x30 is '0', 0x31 is '1' and 0x2C is ','.
    QTest::newRow("0") << int(TVktKeypadImage::KeyZero) << 0x30;
    QTest::newRow("1") << int(TVktKeypadImage::KeyOne) << 0x31;
    QTest::newRow(",") << int(TVktKeypadImage::KeyComma) << 0x2C;
}

void tst_VktKeypadImage::mouseCharacterKeys()
{
    QFETCH(int, key);
    QFETCH(int, code);

    TVktKeypadImage keypad;
    keypad.SetLiftId(7);
    Reports seen(keypad);
    // The press alone lights the key; the report comes on release, with lift id 7.
    QTest::mousePress(&keypad, Qt::LeftButton, {}, centreOf(keypad, key));
    QVERIFY(keypad.KeyPressed(key));
    QVERIFY(seen.codes.isEmpty());
    QTest::mouseRelease(&keypad, Qt::LeftButton, {}, centreOf(keypad, key));
    QCOMPARE(seen.codes, QList<int>{code});
    QCOMPARE(seen.lifts, QList<int>{7});
    QVERIFY(!keypad.KeyPressed(key));
    QCOMPARE(keypad.KeyLayer(key)->bitmap().pixel(5, 5), QRgb(0));
}

void tst_VktKeypadImage::mouseShiftLock()
{
    TVktKeypadImage keypad;
    Reports seen(keypad);
    // A clicked shift latches instead of reporting: it stays lit and ShiftLock turns on.
    click(keypad, TVktKeypadImage::KeyShift);
    QVERIFY(seen.codes.isEmpty());
    QVERIFY(keypad.KeyPressed(TVktKeypadImage::KeyShift));
    QVERIFY(keypad.ShiftLock());

    // With shift latched, up reports 0x21. Up then goes dark while shift stays lit.
    click(keypad, TVktKeypadImage::KeyUp);
    QCOMPARE(seen.codes, QList<int>{0x21});
    QVERIFY(!keypad.KeyPressed(TVktKeypadImage::KeyUp));
    QVERIFY(keypad.KeyPressed(TVktKeypadImage::KeyShift));
    // A shift key of the keyboard let go does not end a clicked shift.
    QTest::keyPress(&keypad, Qt::Key_Shift);
    QTest::keyRelease(&keypad, Qt::Key_Shift);
    QVERIFY(keypad.KeyPressed(TVktKeypadImage::KeyShift));
    // Enter under the latched shift reports 0x30, which is 0x10 plus 0x20.
    click(keypad, TVktKeypadImage::KeyEnter);
    QCOMPARE(seen.codes, (QList<int>{0x21, 0x30}));

    // A second click on shift unlatches it, and down then reports its plain 0x02.
    click(keypad, TVktKeypadImage::KeyShift);
    QVERIFY(!keypad.KeyPressed(TVktKeypadImage::KeyShift));
    QVERIFY(!keypad.ShiftLock());
    click(keypad, TVktKeypadImage::KeyDown);
    QCOMPARE(seen.codes, (QList<int>{0x21, 0x30, 0x02}));
}

void tst_VktKeypadImage::mouseReleaseOffTheKeyStillReports()
{
    TVktKeypadImage keypad;
    Reports seen(keypad);
    // A click beside the keys is no key.
    QTest::mouseClick(&keypad, Qt::LeftButton, {}, QPoint(400, 300));
    QVERIFY(seen.codes.isEmpty());
    // Pressed on a key and let go elsewhere: the pressed key is reported.
    QTest::mousePress(&keypad, Qt::LeftButton, {}, centreOf(keypad, TVktKeypadImage::KeyRight));
    QTest::mouseRelease(&keypad, Qt::LeftButton, {}, QPoint(400, 300));
    QCOMPARE(seen.codes, QList<int>{0x08});
    QVERIFY(!keypad.KeyPressed(TVktKeypadImage::KeyRight));
    // Without a handler keys only light.
    keypad.OnCommand = nullptr;
    QTest::mousePress(&keypad, Qt::LeftButton, {}, centreOf(keypad, TVktKeypadImage::KeyLeft));
    QVERIFY(keypad.KeyPressed(TVktKeypadImage::KeyLeft));
    // With no handler set, the press and release still change the key's pressed state.
    QTest::mouseRelease(&keypad, Qt::LeftButton, {}, centreOf(keypad, TVktKeypadImage::KeyLeft));
    QVERIFY(!keypad.KeyPressed(TVktKeypadImage::KeyLeft));
}

void tst_VktKeypadImage::scaledPictureKeepsItsKeys()
{
    TVktKeypadImage keypad;
    Reports seen(keypad);
    // Wider than the picture at half its height: the picture keeps its shape.
    keypad.resize(400, 269);
    // The scale is the smaller of 400 / 432 and 269 / 538, here 0.5. The picture becomes 216 by
    // 269 at the top left, leaving x = 216 to 400 empty.
    QCOMPARE(keypad.bitmapRect(), QRect(0, 0, 216, 269));
    // The up key's (175, 250, 75, 80) halves to (87.5, 125, 37.5, 40), stored as (88, 125, 37,
    // 40).
    QCOMPARE(keypad.KeyLayer(TVktKeypadImage::KeyUp)->location(), QRect(88, 125, 37, 40));
    // The display's (30, 30, 358, 118) halves to (15, 15, 179, 59). The veil covers only the
    // scaled picture.
    QCOMPARE(keypad.DisplayLayer()->location(), QRect(15, 15, 179, 59));
    QCOMPARE(keypad.VeilLayer()->location(), QRect(0, 0, 216, 269));
    // Points map back to picture pixels.
    QCOMPARE(keypad.PicturePoint(QPointF(108, 134.5)), QPointF(216, 269));
    QCOMPARE(keypad.KeyAt(keypad.PicturePoint(QPointF(90, 126))), int(TVktKeypadImage::KeyUp));
    // The up key's rectangle in picture pixels, (175, 250) .. (250, 330), halved.
    QTest::mouseClick(&keypad, Qt::LeftButton, {}, QPoint(88, 125));
    QTest::mouseClick(&keypad, Qt::LeftButton, {}, QPoint(124, 164));
    QTest::mouseClick(&keypad, Qt::LeftButton, {}, QPoint(126, 140));
    QCOMPARE(seen.codes, (QList<int>{0x01, 0x01}));
    // Right of the picture nothing is a key, even level with the keys.
    QTest::mouseClick(&keypad, Qt::LeftButton, {}, QPoint(300, 140));
    QCOMPARE(seen.codes.size(), 2);
}

void tst_VktKeypadImage::cursorSurvivesAShrunkPicture()
{
    // The keypad window's size: four fifths of the picture.
    TVktKeypadImage keypad;
    // 346 by 430 is four fifths of 432 by 538, rounded.
    keypad.resize(346, 430);
    keypad.SetLine(1, QStringLiteral("  E  1  2"));
    const QImage plain = keypad.composedImage();
    // Cell 21 is row 1, column 1, a space in the line above, so any change there comes from the
    // underscore.
    keypad.SetOverlayChars(21, 21, QStringLiteral("5F"));
    const QImage withCursor = keypad.composedImage();
    const QRect cell = keypad.DisplayLayer()->location();
    int changed = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x)
            changed += plain.pixel(x, y) != withCursor.pixel(x, y);
    }
    // At least 10 pixels in the display rectangle must change, so the scaled underscore does not
    // vanish.
    QVERIFY(changed >= 10);
}

void tst_VktKeypadImage::veilWhileDisabled()
{
    TVktKeypadImage keypad;
    Reports seen(keypad);
    // Disabling shows the veil and moves it to the top of the layers, filled with opaque grey and
    // drawn at its master alpha.
    keypad.SetEnabled(false);
    QVERIFY(!keypad.Enabled());
    QVERIFY(keypad.VeilLayer()->isVisible());
    QCOMPARE(keypad.VeilLayer()->index(), keypad.layerCount() - 1);
    QCOMPARE(keypad.VeilLayer()->bitmap().pixel(10, 10), QRgb(0xFF7F7F7Fu));
    // A disabled control takes no input.
    click(keypad, TVktKeypadImage::KeyUp);
    QTest::keyClick(&keypad, Qt::Key_Up);
    QVERIFY(seen.codes.isEmpty());
    // The veil ignores the mouse: keys stay keys below it.
    QCOMPARE(keypad.KeyAt(keypad.PicturePoint(centreOf(keypad, TVktKeypadImage::KeyUp))), int(TVktKeypadImage::KeyUp));
    const QImage veiled = keypad.composedImage();

    keypad.SetEnabled(true);
    QVERIFY(!keypad.VeilLayer()->isVisible());
    // Enabling hides the veil and moves it back to index 0, under the other layers.
    QCOMPARE(keypad.VeilLayer()->index(), 0);
    QVERIFY(keypad.composedImage() != veiled);
    click(keypad, TVktKeypadImage::KeyUp);
    QCOMPARE(seen.codes, QList<int>{0x01});
}

void tst_VktKeypadImage::formKeepsTheProperties()
{
    TVktKeypadImage keypad;
    keypad.SetLiftId(512);
    keypad.SetBackLight(true);
    keypad.SetLine(1, QStringLiteral("MODE NORMAL"));
    keypad.SetOvLine(2, QStringLiteral("  _"));
    PictureFont font = keypad.Font();
    font.SetSize(20);
    font.Charset = 1;
    keypad.SetFont(font);
    // The charset read back is 0 although 1 was passed to SetFont.
    QCOMPARE(keypad.Font().Charset, 0);
    keypad.SetEnabled(false);

    const QString text =
        ComponentText::writeComponent(keypad, QStringLiteral("VktKeypadImage1"), QStringLiteral("TVktKeypadImage"));
    // All four rows of both layers are written, blank ones included, and ProcessData is written
    // though false. Each name appears as an indented "name = " line.
    const QStringList names{"BackLight", "Font.Name", "LiftId", "Line0", "Line3", "OvLine0", "OvLine3", "ProcessData"};
    for (const QString& name : names)
        QVERIFY2(text.contains(QStringLiteral("  ") + name + QStringLiteral(" = ")), qPrintable(name));
    // Enabled is not written, so the copy below comes back enabled although the keypad was
    // disabled.
    QVERIFY(!text.contains(QStringLiteral("Enabled")));

    const std::optional<ComponentNode> node = ComponentText::parse(text);
    QVERIFY(node);
    TVktKeypadImage copy;
    QStringList errors;
    ComponentText::applyProperties(copy, *node, &errors);
    // Loaded is called after the properties are applied and before the copy is compared.
    copy.Loaded();
    QCOMPARE(errors, QStringList());
    QCOMPARE(copy.LiftId(), 512);
    QVERIFY(copy.BackLight());
    QVERIFY(copy.Enabled());
    QCOMPARE(copy.Font(), keypad.Font());
    QCOMPARE(cells(copy), cells(keypad));
    QCOMPARE(cells(copy, true), cells(keypad, true));
    // Equal display bitmaps show that the copy draws the same text, overlay, font and back light.
    QCOMPARE(copy.DisplayLayer()->bitmap(), keypad.DisplayLayer()->bitmap());
}

void tst_VktKeypadImage::screenshots()
{
    TVktKeypadImage keypad;
    keypad.SetBackLight(true);
    // A car-call page as the controller shows it, with its arrow codes.
    QByteArray page;
    // Four rows, each padded to 20 bytes, make the 80 cells. "~" and 0x7F are the arrow codes,
    // shown as arrows.
    for (const char* row : {"VKT-A K02 CAR CALLS", " E *1  2  3  4  5", " 6  7 ~ \x7F", "SHIFT+~ NEXT ROW"})
        page += QByteArray(row).leftJustified(20, ' ');
    // The hex of the whole page, two digits per byte, is written to cells 0 to 79 in one call.
    keypad.SetDisplayChars(0, 79, QString::fromLatin1(page.toHex()));
    // The cursor goes at cell 24, which is row 1, column 4.
    keypad.SetOverlayChars(24, 24, QStringLiteral("5F"));
    keypad.SetKeyPressed(TVktKeypadImage::KeyShift, true);
    keypad.show();
    QVERIFY(QTest::qWaitForWindowExposed(&keypad));
    QVERIFY(!Screenshots::save(&keypad, QStringLiteral("keypad-backlit")).isEmpty());
    keypad.SetBackLight(false);
    keypad.SetKeyPressed(TVktKeypadImage::KeyShift, false);
    // 279 by 348 keeps the picture's shape at about 0.65 of its size.
    keypad.resize(279, 348);
    QVERIFY(!Screenshots::save(&keypad, QStringLiteral("keypad-small-unlit")).isEmpty());
    // The third shot shows the veil over the small, unlit picture.
    keypad.SetEnabled(false);
    QVERIFY(!Screenshots::save(&keypad, QStringLiteral("keypad-veiled")).isEmpty());
}

// QTEST_MAIN builds the application object and runs every slot of the test class.
QTEST_MAIN(tst_VktKeypadImage)
#include "tst_VktKeypadImage.moc"
