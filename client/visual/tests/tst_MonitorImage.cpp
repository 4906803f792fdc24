// The picture base: setters, the name strip and text strips, rotation, the mouse
// (name click, drag) and the layered drawing underneath.
#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

#include "client/visual/Color32.h"
#include "client/visual/TElevatorControl.h"
#include "client/visual/TEscalatorControl.h"
#include "client/visual/TTextLayer.h"

using namespace client;

namespace {

// A lift picture whose platform drag is only counted.
class LiftPicture : public TElevatorControl
{
public:
    // Reports the elevator kind, so the base class handles this picture as a lift picture.
    Kind imageKind() const override { return Kind::ElevatorImage; }
    // Counts the calls of execDrag; dragStartsAfterTenPixels reads it to see how many drags the
    // mouse handling started.
    int drags = 0;

protected:
    // Replaces the drag with a count, so a started drag leaves no trace beyond this number.
    void execDrag() override { ++drags; }
};

// An escalator picture that only names its kind. It lets the escalator defaults and setters be
// checked without a lift.
class EscalatorPicture : public TEscalatorControl
{
public:
    Kind imageKind() const override { return Kind::EscalatorImage; }
};

// Builds a mouse event at a widget-local point, with the matching global point from mapToGlobal.
// sendEvent delivers it synchronously, so the picture's handlers have run when this returns.
// button is the button that changed; buttons are those held after the event.
void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A press names the pressed button both as the changed one and as the only one held.
void press(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(widget, QEvent::MouseButtonPress, at, button, button);
}

void moveTo(QWidget* widget, QPoint at)
{
    // A move with no button changed and the left one held, as during a left-button drag.
    mouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}

void release(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // After a release no button is held any more.
    mouse(widget, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

// Counts the pixels in area that equal color exactly, alpha included. Both edges are inclusive,
// since QRect's right() and bottom() are the last column and row. QRect(0, 21, 120, 39) therefore
// covers rows 21 to 59.
int countPixels(const QImage& image, const QRect& area, QRgb color)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) == color;
    }
    return count;
}

// Where the rotated drawing puts a point of the picture.
QPoint rotated(const TMonitorImage& picture, QPoint p)
{
    // The angle is turned from degrees into radians. The centre is the middle of the pixel grid,
    // so a 200 by 100 picture turns about (99.5, 49.5).
    const double a = picture.Angle() * std::numbers::pi / 180.0;
    const double s = picture.RotationScale();
    const double cx = (picture.width() - 1) / 2.0;
    const double cy = (picture.height() - 1) / 2.0;
    const double dx = p.x() - cx;
    const double dy = p.y() - cy;
    // Rotates the offset from the centre by the angle, scales it by RotationScale, adds the centre
    // back and rounds to the nearest pixel. Take 90 degrees with a scale of 1: the point (100, 10)
    // has offset (0.5, -39.5) and lands at (99.5 - 39.5, 49.5 - 0.5), which is (60, 49).
    return QPoint(int(std::lround(cx + s * (std::cos(a) * dx + std::sin(a) * dy))),
                  int(std::lround(cy + s * (-std::sin(a) * dx + std::cos(a) * dy))));
}

// The colour the default name strip is filled with. constructionDefaults checks the name layer's
// colour against the same value, and the drawing tests count it pixel by pixel.
constexpr QRgb NameStripColor = 0xFF00007F;

} // namespace

// Qt Test runs each private slot as a test function, in declaration order. A slot ending in _data
// supplies the rows that QFETCH reads in the slot of the same name.
class tst_MonitorImage : public QObject
{
    Q_OBJECT

private slots:
    void constructionDefaults();
    void settersStoreAndNotify();
    void floorShowsItsNameOnSideA();
    void statusTextKeepsColours();
    void angleSwitchesTransparencyOn();
    void nameStripDraws();
    void textStripDraws_data();
    void textStripDraws();
    void statusStripFillsItsTextArea();
    void textStripShrinksItsFont_data();
    void textStripShrinksItsFont();
    void stripFromBottomFollowsResize();
    void rotationMapsClicksBack();
    void nameClick();
    void dragStartsAfterTenPixels();
    void layersHitTopmostFirst();
    void transparentColourIsKeyedOut();
    void coloursDoNotMix();
    void scaleFromAViewStaysDrawable_data();
    void scaleFromAViewStaysDrawable();
};

void tst_MonitorImage::constructionDefaults()
{
    LiftPicture lift;
    QVERIFY(lift.Enabled());
    QVERIFY(lift.EnableDrag());
    QVERIFY(lift.NameVisible());
    QCOMPARE(lift.MonitorType(), QStringLiteral("NEW"));
    QCOMPARE(lift.EAZText(), QStringLiteral("--"));
    QCOMPARE(lift.LiftType(), TLiftType::ltGroupController);
    TTextLayer* name = lift.TxtLayerName();
    // The name strip carries NameLayerTag and its own colour rather than the parent's. Its text is
    // white, and it spans the picture's full width at 20 pixels high.
    QCOMPARE(name->tag(), TMonitorImage::NameLayerTag);
    QCOMPARE(name->Color(), TColor32(0xFF00007Fu));
    QCOMPARE(name->Font().Color, clWhite);
    QVERIFY(!name->UseParentColor());
    QCOMPARE(name->location(), QRect(0, 0, lift.width(), 20));

    EscalatorPicture escalator;
    QCOMPARE(escalator.EscalatorStatus(), TEscalatorStatus::esOK);
    QCOMPARE(escalator.EscalatorDrive(), TEscalatorDrive::edStop);
}

// Table-driven: each case sets one value and checks both the stored result and a new stateChanged.
// The cases run in list order, so later cases and the checks after the loop see what earlier cases
// set.
void tst_MonitorImage::settersStoreAndNotify()
{
    LiftPicture lift;
    EscalatorPicture escalator;
    QSignalSpy liftChanges(&lift, &TMonitorImage::stateChanged);
    QSignalSpy escalatorChanges(&escalator, &TMonitorImage::stateChanged);

    struct Case
    {
        const char* name;
        std::function<void()> set;
        std::function<bool()> stored;
    };
    // Floor positions as text, compared back as a whole list.
    const QStringList floors{"0", "3000", "6000"};
    const QList<Case> cases{
        {"SetControlName", [&] { lift.SetControlName("Lift A"); },
         [&] { return lift.ControlName() == "Lift A" && lift.TxtLayerName()->Text() == "Lift A"; }},
        {"SetEnabled", [&] { lift.SetEnabled(false); }, [&] { return !lift.Enabled(); }},
        {"SetExtendedState", [&] { lift.SetExtendedState(TExtendedState::esAlert); },
         [&] { return lift.ExtendedState() == TExtendedState::esAlert; }},
        {"SetStatus", [&] { lift.SetStatus(0xFFFF0000u, clWhite, "UNKNOWN"); },
         [&] { return lift.StatusText() == "UNKNOWN" && lift.StatusBackColor() == TColor32(0xFFFF0000u); }},
        {"SetLiftID", [&] { lift.SetLiftID(528); }, [&] { return lift.LiftID() == 528; }},
        {"SetSikState", [&] { lift.SetSikState(9); }, [&] { return lift.SikState() == 9; }},
        {"SetRealPos", [&] { lift.SetRealPos(4200); }, [&] { return lift.RealPos() == 4200; }},
        {"SetDirection", [&] { lift.SetDirection(TDirection::dtUp); },
         [&] { return lift.Direction() == TDirection::dtUp; }},
        {"SetDirectionEAZ", [&] { lift.SetDirectionEAZ(TDirection::dtDown); },
         [&] { return lift.DirectionEAZ() == TDirection::dtDown; }},
        {"SetRealPosFloor", [&] { lift.SetRealPosFloor(floors); }, [&] { return lift.RealPosFloor() == floors; }},
        {"SetEGFloorIndex", [&] { lift.SetEGFloorIndex(1); }, [&] { return lift.EGFloorIndex() == 1; }},
        {"SetEAZText", [&] { lift.SetEAZText("E"); }, [&] { return lift.EAZText() == "E"; }},
        {"SetFloorText A",
         [&] {
             lift.SetFloorText(0, {"U1", "E"});
         },
         [&] {
             return lift.FloorTextA() == QStringList{"U1", "E"};
         }},
        {"SetFloorText B", [&] { lift.SetFloorText(1, {"b"}); }, [&] { return lift.FloorTextB() == QStringList{"b"}; }},
        {"SetButtonConfig", [&] { lift.SetButtonConfig({"65539"}); },
         [&] { return lift.ButtonConfig() == QStringList{"65539"}; }},
        {"SetEscalatorID", [&] { escalator.SetEscalatorID(1024); }, [&] { return escalator.EscalatorID() == 1024; }},
        {"SetEscalatorStatus", [&] { escalator.SetEscalatorStatus(TEscalatorStatus::esFailure); },
         [&] { return escalator.EscalatorStatus() == TEscalatorStatus::esFailure; }},
        {"SetEscalatorDrive", [&] { escalator.SetEscalatorDrive(TEscalatorDrive::edDown); },
         [&] { return escalator.EscalatorDrive() == TEscalatorDrive::edDown; }},
        {"SetEscalatorTyp", [&] { escalator.SetEscalatorTyp(2); }, [&] { return escalator.EscalatorTyp() == 2; }},
    };
    // One spy per picture. Summing both lets lift and escalator cases share the loop: each setter
    // must raise the total by at least one.
    for (const Case& c : cases) {
        const qsizetype before = liftChanges.size() + escalatorChanges.size();
        c.set();
        QVERIFY2(c.stored(), c.name);
        QVERIFY2(liftChanges.size() + escalatorChanges.size() > before, c.name);
    }

    // Only the two sides have floor names.
    const qsizetype before = liftChanges.size();
    lift.SetFloorText(2, {"x"});
    // These are the lists the loop's two SetFloorText cases left; side 2 touched neither of them.
    QCOMPARE(lift.FloorTextA(), QStringList({"U1", "E"}));
    QCOMPARE(lift.FloorTextB(), QStringList{"b"});
    QCOMPARE(liftChanges.size(), before);
}

void tst_MonitorImage::floorShowsItsNameOnSideA()
{
    LiftPicture lift;
    lift.SetFloorText(0, {"0", "1", "2"});
    // Floor 2 picks the third side A name, "2", as the EAZText.
    lift.SetFloor(2);
    QCOMPARE(lift.EAZText(), QStringLiteral("2"));
    // Floor 3 has no side A name, and neither has -1. Floor stores the number, but EAZText keeps
    // the last name shown.
    lift.SetFloor(3);
    QCOMPARE(lift.Floor(), 3);
    QCOMPARE(lift.EAZText(), QStringLiteral("2"));
    lift.SetFloor(-1);
    QCOMPARE(lift.EAZText(), QStringLiteral("2"));
}

void tst_MonitorImage::statusTextKeepsColours()
{
    LiftPicture lift;
    lift.SetStatus(0xFFFF0000u, clWhite, "UNKNOWN");
    // SetStatusText replaces only the text; the colours from SetStatus stay.
    lift.SetStatusText("Normal");
    QCOMPARE(lift.GetStatusText(), QStringLiteral("Normal"));
    QCOMPARE(lift.StatusBackColor(), TColor32(0xFFFF0000u));
    QCOMPARE(lift.StatusFontColor(), clWhite);
}

void tst_MonitorImage::angleSwitchesTransparencyOn()
{
    LiftPicture lift;
    QVERIFY(!lift.isTransparent());
    // Any rotation makes the picture transparent. Turning back to 0 does not switch transparency
    // off again.
    lift.SetAngle(90);
    QVERIFY(lift.isTransparent());
    lift.SetAngle(0);
    QVERIFY(lift.isTransparent());
    QCOMPARE(lift.Angle(), 0);
}

void tst_MonitorImage::nameStripDraws()
{
    LiftPicture lift;
    lift.resize(120, 60);
    const QRect strip(0, 0, 120, 20);
    const int stripPixels = strip.width() * strip.height();
    // With no name set, the whole 120 by 20 strip is strip colour: 2400 pixels.
    QImage image = lift.composedImage();
    QCOMPARE(image.pixel(1, 10), NameStripColor);
    QCOMPARE(countPixels(image, strip, NameStripColor), stripPixels);

    lift.SetControlName("Lift A");
    // The control name also becomes the hint.
    QCOMPARE(lift.Hint(), QStringLiteral("Lift A"));
    image = lift.composedImage();
    // The text, centred: the strip's left edge stays clear.
    QVERIFY(countPixels(image, strip, NameStripColor) < stripPixels - 20);
    // Some white pixels of the text must appear inside the strip.
    QVERIFY(countPixels(image, strip, 0xFFFFFFFF) > 0);
    QCOMPARE(image.pixel(1, 10), NameStripColor);
    // Rows 21 to 59, below the strip, hold no strip colour at all.
    QVERIFY(countPixels(image, QRect(0, 21, 120, 39), NameStripColor) == 0);

    lift.SetNameVisible(false);
    image = lift.composedImage();
    // A hidden name strip leaves no strip colour anywhere in it.
    QCOMPARE(countPixels(image, strip, NameStripColor), 0);

    // A name that looks like markup is shown as it is.
    lift.SetShowHint(true);
    lift.SetControlName("<b>A&B</b>");
    // The tooltip wraps the name in a paragraph that keeps white space, with <, > and & written as
    // entities.
    QCOMPARE(lift.toolTip(), QStringLiteral("<p style='white-space:pre'>&lt;b&gt;A&amp;B&lt;/b&gt;</p>"));
}

void tst_MonitorImage::textStripDraws_data()
{
    QTest::addColumn<int>("raiseRect");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRgb>("corner");     // (0, 0)
    QTest::addColumn<QRgb>("farCorner");  // (width - 1, height - 1)
    QTest::addColumn<QRgb>("glyphColor"); // a colour the text must show, 0 for none

    // The expected background where neither frame nor text covers a pixel.
    const QRgb back = 0xFF7F7F7F;
    QTest::newRow("no frame") << 0 << "" << back << back << QRgb(0);
    // The rows show what RaiseRect does: 202 and 206 draw a frame of one colour at both corners.
    // 20 lightens the corner at (0, 0) by 20 in each channel (0x7F + 20 = 0x93) and darkens the
    // far corner by 20 (0x6B); -20 swaps the two.
    QTest::newRow("red frame") << 202 << "" << QRgb(0xFFFF0000) << QRgb(0xFFFF0000) << QRgb(0);
    QTest::newRow("blue frame") << 206 << "" << QRgb(0xFF0000FF) << QRgb(0xFF0000FF) << QRgb(0);
    QTest::newRow("raised") << 20 << "" << QRgb(0xFF939393) << QRgb(0xFF6B6B6B) << QRgb(0);
    QTest::newRow("sunken") << -20 << "" << QRgb(0xFF6B6B6B) << QRgb(0xFF939393) << QRgb(0);
    // The arrow rows take their colour from the first character of the text. Only a glyph colour
    // is checked, since the corners stay background.
    QTest::newRow("up arrow green") << 0 << QString(QChar(0xE1)) + "12" << back << back << QRgb(0xFF00FF00);
    QTest::newRow("down arrow red") << 0 << QString(QChar(0xE0)) + "12" << back << back << QRgb(0xFFFF0000);
}

void tst_MonitorImage::textStripDraws()
{
    QFETCH(int, raiseRect);
    QFETCH(QString, text);
    QFETCH(QRgb, corner);
    QFETCH(QRgb, farCorner);
    QFETCH(QRgb, glyphColor);

    LiftPicture lift;
    lift.resize(200, 100);
    auto* strip = lift.addLayer<TTextLayer>();
    strip->SetUseParentColor(false);
    strip->SetRenderQuality(0);
    // A 120 by 22 strip at (10, 40). Its bitmap has the strip's size, not the picture's.
    strip->SetBounds(10, 40, 120, 22);
    strip->SetRaiseRect(raiseRect);
    strip->SetText(text);
    const QImage& image = strip->bitmap();
    QCOMPARE(image.size(), QSize(120, 22));
    QCOMPARE(image.pixel(0, 0), corner);
    QCOMPARE(image.pixel(119, 21), farCorner);
    // Only the rows with a glyph colour check it, and more than three pixels of it must show. The
    // last check then maps strip pixel (60, 1) to picture pixel (70, 41).
    if (glyphColor)
        QVERIFY(countPixels(image, image.rect(), glyphColor) > 3);
    // The strip sits where its bounds say.
    QCOMPARE(lift.composedImage().pixel(10 + 60, 40 + 1), image.pixel(60, 1));
}

void tst_MonitorImage::statusStripFillsItsTextArea()
{
    // As a lift picture's status strip: text area behind an offset, in the
    // status colours.
    LiftPicture lift;
    auto* status = lift.addLayer<TTextLayer>();
    status->SetUseParentColor(false);
    status->SetRenderQuality(0);
    status->SetBounds(0, 0, 100, 20);
    // The text area starts 20 pixels in and is 60 long, so columns 20 to 79 get the text
    // background. The rest of the strip keeps the grey.
    status->SetTextOffset(20);
    status->SetTextLength(60);
    status->SetTxtBGColor(0xFFFF0000u);
    status->SetFontColor(clWhite);
    status->SetText("UNKNOWN");
    const QImage& image = status->bitmap();
    // Inside the area, rows 4 and 17 are red but row 1 is grey: the text background does not reach
    // the strip's top rows.
    QCOMPARE(image.pixel(10, 10), QRgb(0xFF7F7F7F));
    QCOMPARE(image.pixel(21, 4), QRgb(0xFFFF0000));
    QCOMPARE(image.pixel(79, 17), QRgb(0xFFFF0000));
    QCOMPARE(image.pixel(90, 10), QRgb(0xFF7F7F7F));
    QCOMPARE(image.pixel(21, 1), QRgb(0xFF7F7F7F));
    // White text falls inside the area, covering columns 20 to 80 and rows 3 to 18. None of it
    // falls in the first 20 columns, left of the offset.
    QVERIFY(countPixels(image, QRect(20, 3, 61, 16), 0xFFFFFFFF) > 10);
    QCOMPARE(countPixels(image, QRect(0, 0, 20, 20), 0xFFFFFFFF), 0);
}

void tst_MonitorImage::textStripShrinksItsFont_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("autoFontSize");
    QTest::addColumn<int>("size");

    // The font starts at size 10. With automatic size, 80 W's in an 80 pixel strip shrink the
    // drawn size, but not below 5. Without automatic size, the drawing stays at 10 and the text is
    // simply too wide.
    QTest::newRow("fits") << "ok" << true << 10;
    QTest::newRow("too wide stops at 5") << QString(80, QLatin1Char('W')) << true << 5;
    QTest::newRow("without automatic size") << QString(80, QLatin1Char('W')) << false << 10;
}

void tst_MonitorImage::textStripShrinksItsFont()
{
    QFETCH(QString, text);
    QFETCH(bool, autoFontSize);
    QFETCH(int, size);

    LiftPicture lift;
    auto* strip = lift.addLayer<TTextLayer>();
    strip->SetAutoFontSize(autoFontSize);
    strip->SetBounds(0, 0, 80, 20);
    strip->SetText(text);
    // DrawnFontSize is the size the last drawing used, which can differ from Font().Size().
    QCOMPARE(strip->DrawnFontSize(), size);
    // Only the drawing shrinks: the strip's own font stays as it was set.
    QCOMPARE(strip->Font().Size(), 10);
}

void tst_MonitorImage::stripFromBottomFollowsResize()
{
    LiftPicture lift;
    lift.resize(100, 100);
    auto* status = lift.addLayer<TTextLayer>();
    // A negative top counts from the bottom edge. -20 in a 100-high picture puts the strip at 80;
    // after resizing to 120 high it moves to 100, keeping its width of 100.
    status->SetBounds(0, -20, 100, 20);
    QCOMPARE(status->location(), QRect(0, 80, 100, 20));
    lift.resize(140, 120);
    QCOMPARE(status->location(), QRect(0, 100, 100, 20));
    // The name strip takes the new width.
    QCOMPARE(lift.TxtLayerName()->location(), QRect(0, 0, 140, 20));
}

void tst_MonitorImage::rotationMapsClicksBack()
{
    LiftPicture lift;
    lift.resize(200, 100);
    // Left clicks reach OnNameClick only while the layers react to the mouse, as nameClick shows.
    lift.setLayersReactToMouse(true);
    int nameClicks = 0;
    lift.OnNameClick = [&](TMonitorImage*, Qt::MouseButton, Qt::KeyboardModifiers) { ++nameClicks; };

    // Angles of both signs, not only multiples of 90. A fresh composition is taken for each angle,
    // so the drawing matches the rotation being clicked.
    for (const int angle : {90, 30, -45, 180}) {
        lift.SetAngle(angle);
        const QImage image = lift.composedImage();
        QVERIFY(lift.RotationScale() > 0);
        // Three points inside the name strip, which covers rows 0 to 19.
        for (const QPoint inName : {QPoint(100, 10), QPoint(60, 8), QPoint(150, 12)}) {
            const QPoint shown = rotated(lift, inName);
            // The drawing shows the strip where the click lands, and the click
            // finds the strip.
            QCOMPARE(image.pixel(shown), NameStripColor);
            // Within the rounding of the shrunk drawing.
            QVERIFY((lift.UnrotatePoint(shown.x(), shown.y()) - inName).manhattanLength() <= 6);
            const int before = nameClicks;
            // A press and release where the strip is drawn counts exactly one name click.
            press(&lift, shown);
            release(&lift, shown);
            QCOMPARE(nameClicks, before + 1);
        }
        // (100, 70) lies below the strip: its pixel is not strip colour, and a click there raises
        // nothing.
        const QPoint below = rotated(lift, QPoint(100, 70));
        QVERIFY(image.pixel(below) != NameStripColor);
        const int before = nameClicks;
        press(&lift, below);
        release(&lift, below);
        QCOMPARE(nameClicks, before);
    }
}

void tst_MonitorImage::nameClick()
{
    LiftPicture lift;
    lift.resize(100, 100);
    QList<Qt::MouseButton> clicks;
    lift.OnNameClick = [&](TMonitorImage* sender, Qt::MouseButton button, Qt::KeyboardModifiers) {
        // The handler is given the picture itself as sender.
        QCOMPARE(sender, &lift);
        clicks << button;
    };

    // A right click raises it anywhere, layers or not.
    press(&lift, QPoint(50, 90), Qt::RightButton);
    // The right click at (50, 90) lies below the strip and still counts.
    QCOMPARE(clicks, QList<Qt::MouseButton>{Qt::RightButton});

    // A left click on the name strip only where the layers react to the mouse.
    press(&lift, QPoint(50, 10));
    // The left click on the strip counted nothing while the layers ignored the mouse.
    QCOMPARE(clicks.size(), 1);
    lift.setLayersReactToMouse(true);
    press(&lift, QPoint(50, 10));
    // (50, 50) lies below the 20-pixel strip, so of these two presses only the one at (50, 10)
    // counts.
    press(&lift, QPoint(50, 50));
    QCOMPARE(clicks, (QList<Qt::MouseButton>{Qt::RightButton, Qt::LeftButton}));
    // Hidden, the strip takes no left clicks.
    lift.SetNameVisible(false);
    press(&lift, QPoint(50, 10));
    QCOMPARE(clicks.size(), 2);
}

void tst_MonitorImage::dragStartsAfterTenPixels()
{
    LiftPicture lift;
    lift.resize(100, 100);
    int starts = 0;
    lift.OnStartDrag = [&](TMonitorImage*) { ++starts; };

    press(&lift, QPoint(50, 50));
    moveTo(&lift, QPoint(59, 50));
    moveTo(&lift, QPoint(41, 59));
    // The press is at (50, 50). Neither move has yet gone 10 pixels along one axis, although (41,
    // 59) is 18 pixels away in sum.
    QCOMPARE(lift.drags, 0);
    moveTo(&lift, QPoint(50, 60));
    // At (50, 60) the vertical distance reaches 10: execDrag runs and OnStartDrag is raised, once
    // each.
    QCOMPARE(lift.drags, 1);
    QCOMPARE(starts, 1);
    // One drag per press: further moves and the release start no second one.
    moveTo(&lift, QPoint(80, 80));
    release(&lift, QPoint(80, 80));
    QCOMPARE(lift.drags, 1);

    // Leftwards counts the same.
    press(&lift, QPoint(50, 50));
    // Ten pixels to the left are enough as well.
    moveTo(&lift, QPoint(40, 50));
    QCOMPARE(lift.drags, 2);
    release(&lift, QPoint(40, 50));

    // Not with the right button, nor without EnableDrag.
    press(&lift, QPoint(50, 50), Qt::RightButton);
    // A move with only the right button held.
    mouse(&lift, QEvent::MouseMove, QPoint(80, 50), Qt::NoButton, Qt::RightButton);
    release(&lift, QPoint(80, 50), Qt::RightButton);
    // With EnableDrag off, a left move of 30 pixels starts nothing, so drags stays at the two from
    // before.
    lift.SetEnableDrag(false);
    press(&lift, QPoint(50, 50));
    moveTo(&lift, QPoint(80, 50));
    QCOMPARE(lift.drags, 2);
}

void tst_MonitorImage::layersHitTopmostFirst()
{
    LayeredImage image;
    image.resize(50, 50);
    auto* low = image.addLayer<BitmapLayer>();
    auto* high = image.addLayer<BitmapLayer>();
    auto* veil = image.addLayer<BitmapLayer>();
    low->setLocation(QRect(0, 0, 30, 30));
    high->setLocation(QRect(10, 10, 30, 30));
    veil->setLocation(image.rect());
    // The veil covers the whole image but ignores the mouse, so hits pass to the layers below it.
    veil->setMouseEvents(false);

    // low and high overlap at (20, 20), and the one added later is hit.
    QCOMPARE(image.layerAt(QPoint(20, 20)), high);
    QCOMPARE(image.layerAt(QPoint(5, 5)), low);
    // (45, 45) lies outside both 30 by 30 layers, and the veil does not count, so no layer is hit.
    QCOMPARE(image.layerAt(QPoint(45, 45)), static_cast<ImageLayer*>(nullptr));
    // sendToBack moves high to index 0, putting low above it at (20, 20).
    high->sendToBack();
    QCOMPARE(image.layerAt(QPoint(20, 20)), low);
    QCOMPARE(high->index(), 0);
    // A hidden layer takes no hits, so high is found again.
    low->setVisible(false);
    QCOMPARE(image.layerAt(QPoint(20, 20)), high);
    veil->setMouseEvents(true);
    // Taking mouse events again, the veil, added last, covers everything.
    QCOMPARE(image.layerAt(QPoint(20, 20)), veil);

    // Drawn from the lowest to the highest, each with its master alpha.
    low->setVisible(true);
    // One-pixel bitmaps; the expected colours show that each one fills its layer's area at (5, 5).
    // high no longer covers that point.
    low->setBitmapSize(QSize(1, 1));
    low->bitmap().fill(0xFFFF0000);
    veil->setBitmapSize(QSize(1, 1));
    veil->bitmap().fill(0xFF0000FF);
    // Master alpha 0 lets low's red show through the blue veil, and 255 hides it, since drawing
    // runs from the lowest layer up.
    veil->setMasterAlpha(0);
    QCOMPARE(image.composedImage().pixel(5, 5), QRgb(0xFFFF0000));
    veil->setMasterAlpha(255);
    QCOMPARE(image.composedImage().pixel(5, 5), QRgb(0xFF0000FF));
}

void tst_MonitorImage::transparentColourIsKeyedOut()
{
    LayeredImage image;
    image.resize(4, 1);
    image.setBitmapSize(QSize(4, 1));
    // Pixels 0 and 3 share one colour; pixel 2 holds the colour that the existing comment below
    // spells out.
    image.bitmap().setPixel(0, 0, 0xFFFF00FF);
    image.bitmap().setPixel(1, 0, 0xFF00FF00);
    image.bitmap().setPixel(2, 0, 0xFFFEFFFF);
    image.bitmap().setPixel(3, 0, 0xFFFF00FF);
    // Without transparency, every pixel stays opaque.
    QCOMPARE(qAlpha(image.composedImage().pixel(0, 0)), 255);
    // Switched on, the default key colour clears pixels 0 and 3, while the green pixel is
    // untouched.
    image.setTransparent(true);
    QImage composed = image.composedImage();
    QCOMPARE(qAlpha(composed.pixel(0, 0)), 0);
    QCOMPARE(composed.pixel(1, 0), QRgb(0xFF00FF00));
    QCOMPARE(qAlpha(composed.pixel(3, 0)), 0);
    // A Windows colour: $FFFFFE is blue $FF, green $FF, red $FE, that is $FFFEFFFF.
    image.setTransparentColor(TColor(0xFFFFFE));
    composed = image.composedImage();
    QCOMPARE(qAlpha(composed.pixel(0, 0)), 255);
    QCOMPARE(qAlpha(composed.pixel(2, 0)), 0);
}

void tst_MonitorImage::coloursDoNotMix()
{
    // Neither colour type converts implicitly into the other or into a plain integer, so mixing
    // them does not compile.
    static_assert(!std::is_convertible_v<TColor, TColor32>);
    static_assert(!std::is_convertible_v<TColor32, TColor>);
    static_assert(!std::is_convertible_v<TColor32, quint32>);
    // Windows colours are $00BBGGRR, TColor32 $AARRGGBB.
    QCOMPARE(toColor32(clRed), TColor32(0xFFFF0000u));
    QCOMPARE(toColor32(clNavy), TColor32(0xFF000080u));
    // Going to a Windows colour drops the alpha and reverses the channels: red 12, green 34, blue
    // 56 becomes 0x563412.
    QCOMPARE(toWinColor(TColor32(0x80123456u)), TColor(0x563412));
    QCOMPARE(toQColor(clRed), QColor(Qt::red));
    // toQColor keeps TColor32's alpha: 0x80 becomes 128.
    QCOMPARE(toQColor(TColor32(0x800000FFu)), QColor(0, 0, 255, 128));
}

void tst_MonitorImage::scaleFromAViewStaysDrawable_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("drawnWidth");
    // A 40-pixel-wide bitmap at scale 2 is drawn 80 wide.
    QTest::newRow("twice") << 2.0 << 2.0 << 80;
    // A scale far beyond any widget is kept, but the drawn width stops at QWIDGETSIZE_MAX.
    QTest::newRow("beyond any widget") << 1e300 << 1e300 << QWIDGETSIZE_MAX;
    // Infinity, NaN and zero leave the scale at 1, so the bitmap is drawn at its own 40 pixels.
    // applyProperty still returns true for these rows.
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1.0 << 40;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.0 << 40;
    QTest::newRow("zero") << 0.0 << 1.0 << 40;
}

// A view's Scale times the bitmap's size is converted to pixels only within
// what a widget can measure; what is no scale at all is refused.
void tst_MonitorImage::scaleFromAViewStaysDrawable()
{
    QFETCH(double, value);
    LiftPicture lift;
    lift.setBitmapSize(QSize(40, 62));
    lift.setScaleMode(TScaleMode::smScale);
    QVERIFY(ComponentText::applyProperty(lift, QStringLiteral("Scale"), PropertyValue::fromFloat(value)));
    QTEST(lift.scale(), "scale");
    QTEST(lift.bitmapRect().width(), "drawnWidth");
    // Whatever the scale, grabbing the widget must give an image.
    QVERIFY(!lift.grab().isNull());
}

// QTEST_MAIN creates the application object the widgets need and runs the slots above.
QTEST_MAIN(tst_MonitorImage)
#include "tst_MonitorImage.moc"
