// The overview lift box: its fill by direction or state, frame and blinking
// name strip, inner text, veil, what a view keeps of it, and its balloon (the
// box's own and the hover tooltips).
#include <limits>

#include <QApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QtTest>

#include "client/visual/BalloonTooltipManager.h"
#include "client/visual/Color32.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TMiniElevatorImage.h"
#include "client/visual/TTextLayer.h"
#include "client/visual/TToolWin.h"
#include "client/visual/TooltipBalloon.h"
#include "tests/support/Screenshots.h"

using namespace client;

Q_DECLARE_METATYPE(TColorControlledBy)
Q_DECLARE_METATYPE(TDirection)
Q_DECLARE_METATYPE(TExtendedState)

namespace {

constexpr QRgb Red = 0xFFFF0000u;
constexpr QRgb Black = 0xFF000000u;
constexpr QRgb NameBlue = 0xFF00007Fu;

int countPixels(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += image.pixel(x, y) == colour;
    }
    return count;
}

// The first row below the name strip is the frame's top.
int frameTop(const TMiniElevatorImage& box)
{
    return box.TxtLayerName()->Height();
}

} // namespace

class tst_MiniElevatorImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void constructionDefaults();
    void fill_data();
    void fill();
    void blinkColourOnStripAndFrame();
    void frameRings();
    void innerText();
    void veilWhileNotAlive();
    void viewKeepsTheOwnStripColour();
    void tooltipHtml_data();
    void tooltipHtml();
    void balloonShowsTheHtml();
    void toolWindowShowsEachNewText();
    void hoverTooltips();
    void screenshots();
};

void tst_MiniElevatorImage::initTestCase()
{
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
}

void tst_MiniElevatorImage::constructionDefaults()
{
    TMiniElevatorImage box;
    QCOMPARE(box.imageKind(), AbstractMonitorImage::Kind::MiniElevatorImage);
    // The widget and its backing bitmap are both 40 × 62. Every coordinate in the checks below (x
    // up to 39, y up to 61) is taken from this size.
    QCOMPARE(box.size(), QSize(40, 62));
    QCOMPARE(box.bitmap().size(), QSize(40, 62));
    QCOMPARE(box.Font().Size(), 20);
    QVERIFY(box.ShowHint());
    QCOMPARE(box.transparentColor(), TColor(0xFFFFFE));
    // A fresh box starts with no blink mode, so its name strip shows its own colour until a mode
    // is set.
    QCOMPARE(box.BlinkColor(), TColor32(TMiniElevatorImage::NoBlink));
    QCOMPARE(box.BorderWidth(), 1);
    QCOMPARE(box.TextInside(), TTextInside::txtEaz);
    QCOMPARE(box.ColorControlledBy(), TColorControlledBy::ccbDirection);
    QVERIFY(box.ToolWin()->Active());
    // The veil starts hidden and never takes mouse events. Its alpha of 125 out of 255 leaves the
    // box about half visible beneath it once shown.
    QVERIFY(!box.VeilLayer()->isVisible());
    QVERIFY(!box.VeilLayer()->mouseEvents());
    QCOMPARE(box.VeilLayer()->masterAlpha(), 125);
}

void tst_MiniElevatorImage::fill_data()
{
    QTest::addColumn<TColorControlledBy>("by");
    QTest::addColumn<TDirection>("direction");
    QTest::addColumn<TExtendedState>("state");
    QTest::addColumn<QRgb>("colour");

    using B = TColorControlledBy;
    using D = TDirection;
    using S = TExtendedState;
    // In ccbDirection mode the state is ignored: "up" with esAlert is still green, and "standing"
    // with esSpecial is white. In ccbStatus mode the direction is ignored: "special mode" is green
    // although the direction is dtDown.
    QTest::newRow("up") << B::ccbDirection << D::dtUp << S::esAlert << QRgb(0xFF00FF00);
    QTest::newRow("down") << B::ccbDirection << D::dtDown << S::esNormal << QRgb(0xFFFF0000);
    QTest::newRow("up and down") << B::ccbDirection << D::dtUpDown << S::esNormal << QRgb(0xFFFFFF00);
    QTest::newRow("standing") << B::ccbDirection << D::dtNone << S::esSpecial << QRgb(0xFFFFFFFF);
    QTest::newRow("special mode") << B::ccbStatus << D::dtDown << S::esSpecial << QRgb(0xFF00FF00);
    QTest::newRow("alert") << B::ccbStatus << D::dtUp << S::esAlert << QRgb(0xFFFF0000);
    QTest::newRow("normal") << B::ccbStatus << D::dtUp << S::esNormal << QRgb(0xFFFFFFFF);
}

void tst_MiniElevatorImage::fill()
{
    QFETCH(TColorControlledBy, by);
    QFETCH(TDirection, direction);
    QFETCH(TExtendedState, state);
    QFETCH(QRgb, colour);

    TMiniElevatorImage box;
    // The inner text is switched off, so no glyph ink falls into the sampled fill area.
    box.SetTextInside(TTextInside::txtNothing);
    box.SetColorControlledBy(by);
    box.SetDirection(direction);
    box.SetExtendedState(state);
    const QImage image = box.composedImage();
    // Samples columns 3..36 and rows frameTop+2..frameTop+39, clear of the outlines. All 34 × 38 =
    // 1292 pixels must be the expected fill, and FillColor must report the same value.
    QCOMPARE(countPixels(image, QRect(3, frameTop(box) + 2, 34, 38), colour), 34 * 38);
    QCOMPARE(box.FillColor(), TColor32(colour));
}

void tst_MiniElevatorImage::blinkColourOnStripAndFrame()
{
    TMiniElevatorImage box;
    // top is the frame's first row. (0, 40) lies on the left outline and (20, 2) inside the name
    // strip, so the three pixels below cover frame side, frame top and strip.
    const int top = frameTop(box);
    QCOMPARE(box.TxtLayerName()->Color(), TColor32(NameBlue));
    QCOMPARE(box.composedImage().pixel(0, 40), Black);

    // The mode's colour waits for the blink timer's first tick.
    box.SetBlinkColor(Red);
    QCOMPARE(box.TxtLayerName()->Color(), TColor32(NameBlue));
    QCOMPARE(box.composedImage().pixel(0, 40), Black);
    // Phase 0 puts the blink colour on both the strip's text colour and the frame. The image saved
    // as red is later compared whole after phase 1, so that phase must leave every pixel as it
    // was.
    box.BlinkTick(0);
    QCOMPARE(box.TxtLayerName()->Color(), TColor32(Red));
    const QImage red = box.composedImage();
    QCOMPARE(red.pixel(0, 40), Red);
    QCOMPARE(red.pixel(20, top), Red);
    QCOMPARE(red.pixel(20, 2), Red);
    // The other phase changes nothing.
    box.BlinkTick(1);
    QCOMPARE(box.composedImage(), red);

    // Mode 0: the strip's own colour and a black frame again.
    box.SetBlinkColor(TMiniElevatorImage::NoBlink);
    // Setting NoBlink restores the strip and the black frame at once, without waiting for a tick.
    // A later phase-0 tick then recolours nothing.
    QCOMPARE(box.TxtLayerName()->Color(), TColor32(NameBlue));
    QCOMPARE(box.composedImage().pixel(0, 40), Black);
    box.BlinkTick(0);
    QCOMPARE(box.TxtLayerName()->Color(), TColor32(NameBlue));

    // From one mode's colour to another's: the saved colour stays the strip's own.
    box.SetBlinkColor(Red);
    box.BlinkTick(0);
    // Switching straight from red to yellow first puts the strip back to NameBlue. The next tick,
    // here phase 1, brings yellow onto the frame, and SavedTitleColor remains NameBlue rather than
    // the red shown just before.
    box.SetBlinkColor(0xFFFFFF00u);
    QCOMPARE(box.TxtLayerName()->Color(), TColor32(NameBlue));
    box.BlinkTick(1);
    QCOMPARE(box.composedImage().pixel(0, 40), QRgb(0xFFFFFF00));
    QCOMPARE(box.SavedTitleColor(), TColor32(NameBlue));
}

void tst_MiniElevatorImage::frameRings()
{
    TMiniElevatorImage box;
    box.SetTextInside(TTextInside::txtNothing);
    const int t = frameTop(box);
    // Recomposes on every call, so each check sees the border width set just before it.
    const auto at = [&box](int x, int y) { return box.composedImage().pixel(x, y); };
    // One ring: two outlines, the outer one reaching up into the strip's last row.
    QCOMPARE(at(0, 40), Black);
    // At width 1, x 0 is black and x 1 is white fill on the left, while on the right both x 38 and
    // x 39 are black. Rows 60 and 61 and row t are black too.
    QCOMPARE(at(1, 40), QRgb(0xFFFFFFFF));
    QCOMPARE(at(39, 40), Black);
    QCOMPARE(at(38, 40), Black);
    QCOMPARE(at(20, 61), Black);
    QCOMPARE(at(20, 60), Black);
    QCOMPARE(at(20, t), Black);
    // Width 2 moves the fill's first column from x 1 to x 2 on the left and adds x 37 to the
    // outline on the right.
    box.SetBorderWidth(2);
    QCOMPARE(at(1, 40), Black);
    QCOMPARE(at(2, 40), QRgb(0xFFFFFFFF));
    QCOMPARE(at(37, 40), Black);
    box.SetBorderWidth(0);
    // Width 0 leaves no black pixel anywhere from row t down to the bottom, which is 62 − t rows.
    QCOMPARE(countPixels(box.composedImage(), QRect(0, t, 40, 62 - t), Black), 0);
    // Without the name the frame runs round the whole box.
    box.SetBorderWidth(1);
    box.SetNameVisible(false);
    QCOMPARE(at(20, 0), Black);
    QCOMPARE(at(0, 0), Black);
    // A view's border wider than the box draws what one as wide as the box does.
    box.SetBorderWidth(62);
    const QImage filled = box.composedImage();
    box.SetBorderWidth(std::numeric_limits<int>::max());
    QCOMPARE(box.composedImage(), filled);
}

void tst_MiniElevatorImage::innerText()
{
    TMiniElevatorImage box;
    // The rectangle spans columns 2..37 and rows frameTop+1..59, inside the width-1 outlines, so
    // only the black ink of the text is counted.
    const QRect inside(2, frameTop(box) + 1, 36, 62 - frameTop(box) - 3);
    const auto ink = [&] { return countPixels(box.composedImage(), inside, Black); };
    box.SetEAZText(QStringLiteral("1"));
    const int one = ink();
    // "1" must leave more than 10 ink pixels and "10" more than that. The title mode then draws
    // the control name "A" instead of the floor.
    QVERIFY(one > 10);
    box.SetEAZText(QStringLiteral("10"));
    QVERIFY(ink() > one);
    box.SetControlName(QStringLiteral("A"));
    box.SetTextInside(TTextInside::txtTitle);
    QVERIFY(ink() > 10);
    box.SetTextInside(TTextInside::txtNothing);
    // txtNothing removes every black pixel from the inside area.
    QCOMPARE(ink(), 0);
    // Blanks around the floor are not drawn: " 3 " stands where "3" does.
    box.SetTextInside(TTextInside::txtEaz);
    box.SetEAZText(QStringLiteral("3"));
    const QImage plain = box.composedImage();
    box.SetEAZText(QStringLiteral(" 3 "));
    QCOMPARE(box.composedImage(), plain);
}

void tst_MiniElevatorImage::veilWhileNotAlive()
{
    TMiniElevatorImage box;
    box.SetTextInside(TTextInside::txtNothing);
    // Samples the middle of the fill, (20, 40), before the veil appears.
    const QRgb before = box.composedImage().pixel(20, 40);
    box.SetEnabled(false);
    QVERIFY(box.VeilLayer()->isVisible());
    // Disabling shows the veil as the last, topmost layer over the whole rect, and the veil
    // follows a resize to 60 × 80. Enabling hides it and puts it back at index 0.
    QCOMPARE(box.VeilLayer()->index(), box.layerCount() - 1);
    QCOMPARE(box.VeilLayer()->location(), box.rect());
    QVERIFY(box.composedImage().pixel(20, 40) != before);
    box.resize(60, 80);
    QCOMPARE(box.VeilLayer()->location(), box.rect());
    box.SetEnabled(true);
    QVERIFY(!box.VeilLayer()->isVisible());
    QCOMPARE(box.VeilLayer()->index(), 0);
}

void tst_MiniElevatorImage::viewKeepsTheOwnStripColour()
{
    TMiniElevatorImage box;
    box.SetControlName(QStringLiteral("Lift A"));
    box.SetBorderWidth(2);
    // The view is written while the red blink colour is showing on strip and frame.
    box.SetBlinkColor(Red);
    box.BlinkTick(0);
    const QString text =
        ComponentText::writeComponent(box, QStringLiteral("Mini1"), QStringLiteral("TMiniElevatorImage"));
    // -16777089 is NameBlue (0xFF00007F) read as a signed 32-bit number: 0xFF00007F − 2^32 =
    // −16777089. So the strip colour written is its own blue, not the red on screen.
    QVERIFY(text.contains(QStringLiteral("TxtLayerName.Color = -16777089")));
    // The tool window is left out of the written view, BlinkColor is written as NoBlink although
    // red was set, and TextInside does not appear.
    QVERIFY(!text.contains(QStringLiteral("ToolWindow")));
    const QString noBlink = QStringLiteral("BlinkColor = ") + QString::number(qint32(TMiniElevatorImage::NoBlink));
    QVERIFY(text.contains(noBlink));
    QVERIFY(!text.contains(QStringLiteral("TextInside")));

    // A view written while blinking, with the blink colour in it: not applied.
    QString blinking = text;
    // −65536 is Red (0xFFFF0000) read as a signed 32-bit number, so the edited text stands for a
    // view saved with the blink colour in it.
    blinking.replace(noBlink, QStringLiteral("BlinkColor = -65536"));
    QString error;
    const auto node = ComponentText::parse(blinking, &error);
    QVERIFY2(node, qPrintable(error));
    TMiniElevatorImage copy;
    // Properties are applied between BeginLoad and Loaded. Afterwards the blink colour must be
    // NoBlink again, while the blue strip, black frame and border width 2 are kept.
    copy.BeginLoad();
    QStringList errors;
    ComponentText::applyProperties(copy, *node, &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    copy.Loaded();
    QCOMPARE(copy.BlinkColor(), TColor32(TMiniElevatorImage::NoBlink));
    QCOMPARE(copy.TxtLayerName()->Color(), TColor32(NameBlue));
    QCOMPARE(copy.BorderWidth(), 2);
    QCOMPARE(copy.composedImage().pixel(0, 40), Black);
}

void tst_MiniElevatorImage::tooltipHtml_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("special");
    QTest::addColumn<QString>("html");

    // Mode colours: white on dark red ($FF800000); special: black on yellow.
    const QString head = "<body bgcolor=#620000 gfc=#FFC8C8 grad=VERT><font face=\"Arial\" color=#FFFFFF size=9>"
                         "<table><tr><td align=\"center\"><b>Lift &lt;A&gt;</b></td></tr></table><HR>";
    // The control name "Lift <A>" appears escaped as "Lift &lt;A&gt;". The special head uses the
    // special colours with black text.
    const QString specialHead = "<body bgcolor=#E1E100 gfc=#FFFFE6 grad=VERT><font face=\"Arial\" color=#000000 "
                                "size=9><table><tr><td align=\"center\"><b>Lift &lt;A&gt;</b></td></tr></table><HR>";
    const auto cell = [](const char* text) {
        return QStringLiteral("<table><tr><td align=\"center\"><b>") + QString::fromUtf8(text) +
               QStringLiteral("</b></td></tr></table>");
    };
    // When neither text is set the result is an empty string, not a header on its own.
    QTest::newRow("nothing") << ""
                             << ""
                             << "";
    // The "&" in the mode text is escaped to "&amp;" inside the cell.
    QTest::newRow("mode only") << "Fire & rescue"
                               << "" << head + cell("Fire &amp; rescue");
    QTest::newRow("special only") << ""
                                  << "VIP" << specialHead + cell("VIP");
    // With both texts, the header takes the mode colours and an <hr> separates the mode cell from
    // the special cell.
    QTest::newRow("both") << "Fire & rescue"
                          << "VIP" << head + cell("Fire &amp; rescue") + "<hr>" + cell("VIP");
}

void tst_MiniElevatorImage::tooltipHtml()
{
    QFETCH(QString, mode);
    QFETCH(QString, special);
    QFETCH(QString, html);

    TMiniElevatorImage box;
    // Every row sets the same colours; the row's texts decide which head and cells appear.
    box.SetControlName(QStringLiteral("Lift <A>"));
    box.SetModeText(mode);
    box.SetModeTextColor(clWhite);
    box.SetModeBkColor(0xFF800000u);
    box.SetSpecialText(special);
    box.SetSpecialTextColor(TColor(0));
    box.SetSpecialBkColor(0xFFFFFF1Eu);
    QCOMPARE(box.GetToolTipHtml(), html);
}

void tst_MiniElevatorImage::balloonShowsTheHtml()
{
    TMiniElevatorImage box;
    box.SetControlName(QStringLiteral("Lift A"));
    box.SetModeText(QStringLiteral("Fire service"));
    box.SetModeTextColor(clWhite);
    box.SetModeBkColor(0xFF800000u);
    TooltipBalloon balloon;
    // Extra markup is appended to the box's HTML. The balloon must still render the box's texts,
    // and its plain text may not contain a literal "&tab".
    balloon.setHtml(box.GetToolTipHtml() + QStringLiteral("<img src=\"file:///etc/hostname\">&tab;x"));
    // The top and bottom colours come from the bgcolor and gfc attributes of the body tag the box
    // wrote.
    QCOMPARE(balloon.topColor(), QColor(0x62, 0, 0));
    QCOMPARE(balloon.bottomColor(), QColor(0xFF, 0xC8, 0xC8));
    const QString plain = balloon.document().toPlainText();
    QVERIFY2(plain.contains(QStringLiteral("Lift A")) && plain.contains(QStringLiteral("Fire service")),
             qPrintable(plain));
    QVERIFY(!plain.contains(QStringLiteral("&tab")));
    // Font sizes are points: the 9 of the text is not HTML's size step 9.
    QVERIFY(balloon.document().toHtml().contains(QStringLiteral("font-size:9pt")));
    QVERIFY(balloon.width() > 40);
    // Shows the balloon at (10, 10), waits for it to be exposed and saves a screenshot. save
    // returns the file path, which must be non-empty.
    balloon.showAt(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(&balloon));
    QVERIFY(!Screenshots::save(&balloon, QStringLiteral("balloon")).isEmpty());
}

void tst_MiniElevatorImage::toolWindowShowsEachNewText()
{
    // The box sits in a shown window, so mapToGlobal gives real screen positions for the balloon.
    QWidget window;
    window.resize(200, 200);
    auto* box = new TMiniElevatorImage(&window);
    box->move(50, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TToolWin* tool = box->ToolWin();
    // No balloon exists until a text is first set.
    QVERIFY(!tool->Balloon());

    tool->SetText(QStringLiteral("<body bgcolor=#FF0000>Hello"));
    QVERIFY(tool->Balloon() && tool->Balloon()->isVisible());
    // The balloon is placed at the box-relative point (40/2 − 10, 62 − 27) = (10, 35), mapped to
    // global. Once shown, a hide is pending.
    QCOMPARE(tool->Balloon()->pos(), box->mapToGlobal(QPoint(40 / 2 - 10, 62 - 27)));
    QVERIFY(tool->HidePending());

    // An empty text hides it; an inactive window shows nothing.
    tool->SetText(QString());
    // An empty text hides the balloon at once and clears the pending hide.
    QVERIFY(!tool->Balloon()->isVisible());
    QVERIFY(!tool->HidePending());
    // While inactive, a new text is kept but not shown. Reactivating shows the kept text.
    tool->SetActive(false);
    tool->SetText(QStringLiteral("Again"));
    QVERIFY(!tool->Balloon()->isVisible());
    tool->SetActive(true);
    QVERIFY(tool->Balloon()->isVisible());

    // The box can go while its balloon is up.
    delete box;
    // Queued events are delivered after the box is deleted while its balloon is still up.
    QApplication::processEvents();
}

void tst_MiniElevatorImage::hoverTooltips()
{
    BalloonTooltipManager manager;
    auto* owner = new QWidget;
    owner->resize(50, 50);
    owner->show();
    QVERIFY(!manager.HasTooltip(owner));
    // UpdateTooltip on a widget that was never added creates no entry.
    manager.UpdateTooltip(owner, QStringLiteral("ignored"));
    QVERIFY(!manager.HasTooltip(owner));
    manager.AddTooltip(owner, QStringLiteral("<b>Failure</b>"));
    QVERIFY(manager.HasTooltip(owner));

    // A ToolTip help event at (5, 5) shows the registered HTML. Updating while shown replaces the
    // balloon's text, and a Leave event hides it.
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), owner->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(owner, &hover);
    QVERIFY(manager.ShownBalloon());
    QCOMPARE(manager.ShownBalloon()->html(), QStringLiteral("<b>Failure</b>"));
    manager.UpdateTooltip(owner, QStringLiteral("<b>Repaired</b>"));
    QCOMPARE(manager.ShownBalloon()->html(), QStringLiteral("<b>Repaired</b>"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(owner, &leave);
    QVERIFY(!manager.ShownBalloon());

    manager.RemoveTooltip(owner);
    QVERIFY(!manager.HasTooltip(owner));
    // After RemoveTooltip, the same hover shows nothing.
    QApplication::sendEvent(owner, &hover);
    QVERIFY(!manager.ShownBalloon());

    // A widget that goes takes its tooltip along.
    manager.AddTooltip(owner, QStringLiteral("x"));
    // Only the address is kept, for the lookup after deletion: the manager must have dropped the
    // entry when the widget was destroyed.
    QObject* gone = owner;
    delete owner;
    QVERIFY(!manager.HasTooltip(gone));
}

void tst_MiniElevatorImage::screenshots()
{
    QWidget row;
    row.setAutoFillBackground(true);
    // Each box is 40 wide and placed 42 apart starting at x 4. The name is set both as the control
    // name and directly as the strip's text.
    const auto box = [&row](int x, const char* name, const char* floor) {
        auto* picture = new TMiniElevatorImage(&row);
        picture->move(x, 4);
        picture->SetControlName(QString::fromLatin1(name));
        picture->TxtLayerName()->SetText(QString::fromLatin1(name));
        picture->SetEAZText(QString::fromLatin1(floor));
        return picture;
    };
    box(4, "A", "E");
    box(46, "B", "12")->SetDirection(TDirection::dtUp);
    box(88, "C", "3")->SetDirection(TDirection::dtDown);
    TMiniElevatorImage* blinking = box(130, "D", "7");
    blinking->SetBlinkColor(0xFFFF8000u);
    blinking->BlinkTick(0);
    box(172, "E", "U1")->SetEnabled(false);
    // The last box spans x 172..211, so a 216 × 70 row leaves 4 px around 62-high boxes placed at
    // y 4.
    row.resize(216, 70);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QVERIFY(!Screenshots::save(&row, QStringLiteral("boxes")).isEmpty());
}

// QTEST_MAIN provides main with a QApplication, which the widget-based slots need.
QTEST_MAIN(tst_MiniElevatorImage)
#include "tst_MiniElevatorImage.moc"
