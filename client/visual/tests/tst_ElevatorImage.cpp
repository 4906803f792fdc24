// The large lift picture: size and scale, shaft, floors, show modes, styles,
// the not-alive veil and what a view file keeps of it.
#include <QLabel>
#include <QPainter>
#include <QtTest>

#include "client/core/connection/TStatusTxt.h"
#include "client/visual/CabinArtwork.h"
#include "client/visual/Color32.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TFloorTextOpt.h"
#include "client/visual/TTextLayer.h"
#include "tests/support/Screenshots.h"

using namespace client;

// Declared so addColumn and QFETCH can carry these enums in the data rows.
Q_DECLARE_METATYPE(TShowMode)
Q_DECLARE_METATYPE(TElevatorStyle)

namespace {

// Splits on single spaces and drops empty pieces, so "0 3000 6000" gives three floor entries.
QStringList lines(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QRgb pixel(TElevatorImage& picture, int x, int y)
{
    // Reads the composed image, so every visible layer, veil included, counts.
    return picture.composedImage().pixel(x, y);
}

// The picture row of a floor at Pos: the cabin's centre row when it stands there.
int floorRow(const TElevatorImage& picture, int pos)
{
    // With three floors at zoom 2 the floor at 3000 mm lies on row 287 + 29 - 116 = 200.
    return picture.BottomY() + picture.HalfCabin() - picture.PositionToPixel(pos);
}

// Floors 0 / 3000 / 6000 mm named "E0".."E2", ground floor 0.
void threeFloors(TElevatorImage& picture)
{
    // Both name lists, indices 0 and 1, get the same names.
    picture.SetRealPosFloor(lines("0 3000 6000"));
    picture.SetFloorText(0, lines("E0 E1 E2"));
    picture.SetFloorText(1, lines("E0 E1 E2"));
}

bool near(QRgb a, QRgb b, int tolerance)
{
    // Compares only the colour channels, each within the tolerance; alpha is ignored.
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

QImage shaftImage(TElevatorImage& picture)
{
    // The copy starts at the shaft layer's top-left corner, so shaft coordinates below are
    // relative to the shaft, not to the picture.
    const QRect shaft = picture.ShaftLayer()->location();
    return picture.composedImage().copy(shaft);
}

// The pieces of one colour in an image: pixels that touch along an edge or at a
// corner (strokes drawn without smoothing step diagonally).
int inkPieces(const QImage& image, QRgb ink)
{
    // Flood fill over the eight neighbours of each pixel. seen is a one-bit mask of pixels already
    // counted; any pixel not exactly of the ink colour, smoothed edges included, separates pieces.
    QImage seen(image.size(), QImage::Format_Mono);
    seen.fill(0);
    int pieces = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != ink || seen.pixelIndex(x, y))
                continue;
            ++pieces;
            // open is used as a stack: takeLast pops the most recent point, so the fill runs
            // depth-first.
            QList<QPoint> open{{x, y}};
            seen.setPixel(x, y, 1);
            while (!open.isEmpty()) {
                const QPoint at = open.takeLast();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint next = at + QPoint(dx, dy);
                        // The bounds check comes first, so pixels outside the image are never
                        // read.
                        if (image.rect().contains(next) && !seen.pixelIndex(next) && image.pixel(next) == ink) {
                            seen.setPixel(next, 1);
                            open << next;
                        }
                    }
                }
            }
        }
    }
    return pieces;
}

// A large lift picture as a view makes it, showing Text in its status strip.
void showStatus(TElevatorImage& picture, int zoom, const QString& text)
{
    // Grey strip, white text: the same colours the strip tests expect.
    picture.SetZoomLevel(zoom);
    picture.SetStyle(TElevatorStyle::stSingle);
    picture.SetStatus(0xFF7F7F7Fu, clWhite, text);
}

// What a large lift picture's status strip shows: both texts of every
// operating mode, a mode with the speed behind it, the lost lift and the
// picture's first text.
QStringList statusStripTexts()
{
    // InitStatusTexts runs before LiftModeTxt is read.
    InitStatusTexts();
    QStringList texts;
    for (int mode = 0; mode < LiftModeTxt.size(); ++mode)
        texts << LiftModeTxt[mode].ShortText << LiftModeTxt[mode].Text;
    // Mode 0's short text with a speed suffix, "UNKNOWN", and "------", the text a styled picture
    // starts with.
    texts << LiftModeTxt[0].ShortText + QStringLiteral(" -V1600") << QStringLiteral("UNKNOWN")
          << QStringLiteral("------");
    // Duplicates go so each data-row tag is unique and no text is checked twice.
    texts.removeDuplicates();
    return texts;
}

// The zoom levels of the tests: the smallest, the one views make, the largest.
constexpr int StripZooms[] = {0, 2, 12};

} // namespace

class tst_ElevatorImage : public QObject
{
    Q_OBJECT

private slots:
    void constructionDefaults();
    void zoomAndMargins_data();
    void zoomAndMargins();
    void positionToPixel_data();
    void positionToPixel();
    void sameHeightAlignsTheScale();
    void sameHeightWithoutFloorsKeepsNormalScale_data();
    void sameHeightWithoutFloorsKeepsNormalScale();
    void cabinStandsAtItsOffset();
    void floorLinesAndNames();
    void zoneStripNeedsZones();
    void zoneBarsFollowTheCabin();
    void groupOffsetHatchesTheUnservedShaft();
    void styles_data();
    void styles();
    void veilWhileNotAlive();
    void loadRoundsKeepTheCabinStill();
    void viewValuesAtTheEndsOfInt_data();
    void viewValuesAtTheEndsOfInt();
    void publishedProperties();
    void viewKeepsItsMouseDownHandler_data();
    void viewKeepsItsMouseDownHandler();
    void indicesOutsideTheListsDrawNothing();
    void directionSwitchesTheCabinArrows();
    void safetyCircuitStrip();
    void indicatorFollowsFloorAndDirection_data();
    void indicatorFollowsFloorAndDirection();
    void indicatorDirectionFromAView();
    void statusStripShowsTheStatus();
    void statusStripKeepsEveryGlyph_data();
    void statusStripKeepsEveryGlyph();
    void screenshots();
};

void tst_ElevatorImage::constructionDefaults()
{
    // Width 79 is the zoom-2 shaft of 59 plus the default 10-pixel margins on each side.
    TElevatorImage picture;
    QCOMPARE(picture.imageKind(), AbstractMonitorImage::Kind::ElevatorImage);
    QCOMPARE(picture.height(), 400);
    QCOMPARE(picture.width(), 79);
    QCOMPARE(picture.ZoomLevel(), 2);
    QCOMPARE(picture.ColorBG(), TColor32(0xFFBFBFBFu));
    QCOMPARE(picture.ParentColorBG(), std::optional<TColor32>(0xFFBFBFBFu));
    QVERIFY(picture.AnimatedDoors());
    QCOMPARE(picture.AnimatedInterval(), 100);
    QCOMPARE(picture.CabinAlpha(), 255);
    QCOMPARE(picture.CabinState(), TCabinStates());
    QVERIFY(!picture.VeilLayer()->isVisible());
    // The veil keeps alpha 125 while hidden, so showing it needs no further setting.
    QCOMPARE(picture.VeilLayer()->masterAlpha(), 125);
    QVERIFY(!picture.VeilLayer()->mouseEvents());
    QVERIFY(picture.layersReactToMouse());

    // Bitmap first (not a layer), then the name strip, shaft, veil, cabin, strips.
    const QList<const ImageLayer*> order{picture.TxtLayerName(), picture.ShaftLayer(),  picture.VeilLayer(),
                                         picture.CabinLayer(),   picture.TxtLayerEAZ(), picture.TxtLayerStatus(),
                                         picture.TxtLayerSHK()};
    // Each layer's index equals its place in the list; veilWhileNotAlive shows the veil moving to
    // the top index while shown and back to 0.
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(order[i]->index(), i);
}

void tst_ElevatorImage::zoomAndMargins_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("shaftWidth");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("margin");

    // Shaft width is 39 + 10 * zoom (39, 59, 159) and the vertical margin zoom + 3 (3, 5, 15).
    // Zooms outside 0..12 leave zoom 2. Width is left + shaft + right, e.g. 40 + 59 + 25 = 124.
    QTest::newRow("zoom 2") << 2 << 10 << 10 << 59 << 79 << 5;
    QTest::newRow("zoom 0") << 0 << 10 << 10 << 39 << 59 << 3;
    QTest::newRow("zoom 12") << 12 << 10 << 10 << 159 << 179 << 15;
    QTest::newRow("zoom 13 ignored") << 13 << 10 << 10 << 59 << 79 << 5;
    QTest::newRow("zoom -1 ignored") << -1 << 10 << 10 << 59 << 79 << 5;
    QTest::newRow("wider margins") << 2 << 40 << 25 << 59 << 124 << 5;
}

void tst_ElevatorImage::zoomAndMargins()
{
    QFETCH(int, zoom);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, shaftWidth);
    QFETCH(int, width);
    QFETCH(int, margin);

    TElevatorImage picture;
    picture.SetZoomLevel(zoom);
    picture.SetSpaceLeft(left);
    picture.SetSpaceRight(right);
    QCOMPARE(picture.ShaftWidth(), shaftWidth);
    QCOMPARE(picture.width(), width);
    QCOMPARE(picture.Margin(), margin);
    // The shaft starts below the default top space of 50 and is 300 high: 400 minus 50 above and
    // 50 below.
    QCOMPARE(picture.ShaftLayer()->location(), QRect(left, 50, shaftWidth, 300));

    // Top and bottom margins move the height by their change.
    picture.SetSpaceTop(70);
    // A larger top space grows the picture by the difference, 20, and leaves the shaft height
    // alone.
    QCOMPARE(picture.height(), 420);
    QCOMPARE(picture.ShaftHeight(), 300);
}

void tst_ElevatorImage::positionToPixel_data()
{
    QTest::addColumn<QStringList>("floors");
    QTest::addColumn<TShowMode>("mode");
    QTest::addColumn<int>("maxEtageIndex");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("offset");

    const QStringList three = lines("0 3000 6000");
    const QStringList fixed = lines("0 3000 3500");
    // TopY 55 is the top space 50 plus margin 5; BottomY 287 is the shaft bottom 350 minus margin
    // 5 minus the 58-pixel cabin. The 232 pixels between are the travel range, so 3000 of 0..6000
    // mm maps to 116.
    QTest::newRow("normal, middle") << three << TShowMode::smNormal << 0 << 3000 << 116;
    QTest::newRow("normal, top") << three << TShowMode::smNormal << 0 << 6000 << 232;
    QTest::newRow("normal, bottom") << three << TShowMode::smNormal << 0 << 0 << 0;
    // Floors that span no height, a floor that is not a number, or no floors at all give offset 0.
    QTest::newRow("equal floors") << lines("2000 2000") << TShowMode::smNormal << 0 << 2000 << 0;
    QTest::newRow("not a number") << lines("0 x 6000") << TShowMode::smNormal << 0 << 3000 << 0;
    QTest::newRow("no floors") << QStringList() << TShowMode::smNormal << 0 << 3000 << 0;
    // Five places 58 pixels apart.
    QTest::newRow("fixed, floor 1") << fixed << TShowMode::smFixed << 5 << 3000 << 58;
    QTest::newRow("fixed, between 1 and 2") << fixed << TShowMode::smFixed << 5 << 3250 << 87;
    QTest::newRow("fixed, floor 2") << fixed << TShowMode::smFixed << 5 << 3500 << 116;
    // Positions outside the floors clamp to the lowest and the highest floor's place, here 0 and
    // 116.
    QTest::newRow("fixed, below floor 0") << fixed << TShowMode::smFixed << 5 << -400 << 0;
    QTest::newRow("fixed, above the top floor") << fixed << TShowMode::smFixed << 5 << 9000 << 116;
    QTest::newRow("fixed, one floor") << lines("1000") << TShowMode::smFixed << 5 << 1500 << 0;
}

void tst_ElevatorImage::positionToPixel()
{
    QFETCH(QStringList, floors);
    QFETCH(TShowMode, mode);
    QFETCH(int, maxEtageIndex);
    QFETCH(int, position);
    QFETCH(int, offset);

    TElevatorImage picture;
    picture.SetRealPosFloor(floors);
    picture.SetShowMode(mode);
    // Only the second argument, maxEtageIndex, is varied here.
    picture.SetLayoutMaxima(0, maxEtageIndex, 0, 0, 0, 0, 0);
    QCOMPARE(picture.TopY(), 55);
    QCOMPARE(picture.BottomY(), 287);
    QCOMPARE(picture.PositionToPixel(position), offset);
}

void tst_ElevatorImage::sameHeightAlignsTheScale()
{
    TElevatorImage picture;
    picture.SetRealPosFloor(lines("0 6000"));
    picture.SetFloorText(0, lines("0 1"));
    picture.SetShowMode(TShowMode::smSameHeight);
    picture.SetLayoutMaxima(12000, 4, 0, 0, 0, 0, 12000);
    // The lift spans 6000 of the 12000 mm scale, so the factor is 0.5 and the top 6000 mm are
    // dead; 6000 mm maps to 116, half of 232.
    QCOMPARE(picture.FloorFactor(), 0.5);
    QCOMPARE(picture.RealDeadTop(), 6000);
    QCOMPARE(picture.RealDeadBottom(), 0);
    QCOMPARE(picture.PositionToPixel(6000), 116);

    // The top floor's line halfway up the travel range.
    const QImage image = picture.composedImage();
    QCOMPARE(image.pixel(1, floorRow(picture, 6000) - 1), 0xFF7F7F7Fu);
    // 287 + 29 - 116 = 200.
    QCOMPARE(floorRow(picture, 6000), 287 + 29 - 116);

    // The unused top of the shaft is hatched: frame in the rope colour, background
    // inside, a rope mark every seventh pixel down each column.
    const QImage shaft = shaftImage(picture);
    // The frame runs from shaft row 1 to row 115, just below the top floor's 116 pixels; row 117
    // is outside the hatch.
    QCOMPARE(shaft.pixel(10, 1), 0xFF7F7F7Fu);
    QCOMPARE(shaft.pixel(10, 115), 0xFF7F7F7Fu);
    QVERIFY(shaft.pixel(10, 117) != 0xFF7F7F7Fu);
    int marks = 0;
    // Any seven consecutive rows of a column hold exactly one mark.
    for (int y = 3; y < 3 + 7; ++y)
        marks += shaft.pixel(20, y) == 0xFF7F7F7Fu ? 1 : 0;
    QCOMPARE(marks, 1);

    // The same with the ground floors aligned.
    picture.SetEGFloorIndex(0);
    picture.SetShowMode(TShowMode::smSameHeightEG);
    picture.SetLayoutMaxima(12000, 4, 1000, 1, 1000, 1, 13000);
    QCOMPARE(picture.RealDeadBottom(), 1000);
    // With the ground floor at index 0 the maxima lift the dead bottom to 1000 and the dead top to
    // 13000 + 0 - 6000 - 1000 = 6000, and the 6000 mm lift shares a 13000 mm scale.
    QCOMPARE(picture.RealDeadTop(), 13000 + 0 - 6000 - 1000);
    QCOMPARE(picture.FloorFactor(), 6000.0 / 13000.0);
}

void tst_ElevatorImage::sameHeightWithoutFloorsKeepsNormalScale_data()
{
    QTest::addColumn<QStringList>("floors");
    QTest::addColumn<int>("groundFloor");
    QTest::addColumn<TShowMode>("mode");

    // Rows where same-height scaling has no usable floor: no floors, or a ground-floor index
    // outside the list.
    QTest::newRow("no floors") << QStringList() << 0 << TShowMode::smSameHeight;
    QTest::newRow("no floors, EG") << QStringList() << 0 << TShowMode::smSameHeightEG;
    QTest::newRow("ground floor past the list") << lines("0 3000") << 2 << TShowMode::smSameHeightEG;
    QTest::newRow("negative ground floor") << lines("0 3000") << -1 << TShowMode::smSameHeight;
}

void tst_ElevatorImage::sameHeightWithoutFloorsKeepsNormalScale()
{
    QFETCH(QStringList, floors);
    QFETCH(int, groundFloor);
    QFETCH(TShowMode, mode);

    TElevatorImage picture;
    picture.SetRealPosFloor(floors);
    picture.SetEGFloorIndex(groundFloor);
    picture.SetRealDeadTop(500);
    picture.SetFloorFactor(0.3);
    picture.SetLayoutMaxima(12000, 4, 1000, 1, 1000, 1, 13000);
    picture.SetShowMode(mode);
    // The mode is stored, but every scale value returns to normal, overriding the dead top and
    // factor set before.
    QCOMPARE(picture.ShowMode(), mode);
    QCOMPARE(picture.FloorFactor(), 1.0);
    QCOMPARE(picture.RealDeadTop(), 0);
    QCOMPARE(picture.RealDeadBottom(), 0);
    QCOMPARE(picture.FixedFloors(), 0);
}

void tst_ElevatorImage::cabinStandsAtItsOffset()
{
    TElevatorImage picture;
    threeFloors(picture);
    picture.SetRealPos(3000);
    // The cabin is 58 pixels square at zoom 2, so HalfCabin is 29.
    QCOMPARE(picture.CabinLayer()->bitmap().size(), QSize(58, 58));
    // x is the left space 10 plus 1; top is 287 + 1 - 116 = 172.
    QCOMPARE(picture.CabinLayer()->location(), QRect(11, 287 + 1 - 116, 58, 58));

    // The composed cabin comes with its artwork; a painted layer shows where it lands.
    picture.CabinLayer()->bitmap().fill(0xFFFF0000u);
    const int top = picture.BottomY() + 1 - 116;
    QCOMPARE(pixel(picture, 30, top), 0xFFFF0000u);
    QVERIFY(pixel(picture, 30, top - 1) != 0xFFFF0000u);

    // The rope hangs from the top of the shaft down to the cabin.
    const int ropeX = picture.SpaceLeft() + 59 / 2 + 1;
    QCOMPARE(pixel(picture, ropeX, picture.SpaceTop() + 5), 0xFF7F7F7Fu);
    picture.SetRealPos(0);
    // At 0 mm the cabin's top is BottomY + 1; row 250 is above it and still shows the rope.
    QCOMPARE(picture.CabinLayer()->location().top(), 288);
    QCOMPARE(pixel(picture, ropeX, 250), 0xFF7F7F7Fu);
}

void tst_ElevatorImage::floorLinesAndNames()
{
    TElevatorImage picture;
    picture.SetSpaceLeft(40);
    threeFloors(picture);
    picture.SetEGFloorIndex(1);
    // Floor index 1, at 3000 mm, is the ground floor.
    const int upper = floorRow(picture, 6000);
    const int ground = floorRow(picture, 3000);

    QImage image = picture.composedImage();
    // An ordinary floor line is one grey row just above the floor's row; the floor's row keeps the
    // background.
    QCOMPARE(image.pixel(1, upper - 1), 0xFF7F7F7Fu);
    QCOMPARE(image.pixel(1, upper), 0xFFBFBFBFu);
    QCOMPARE(image.pixel(1, ground - 1), 0xFF7F7F7Fu);
    // The ground floor's row is drawn in the base-floor blue between two grey rows.
    QCOMPARE(image.pixel(1, ground), 0xFF00007Fu);
    QCOMPARE(image.pixel(1, ground + 1), 0xFF7F7F7Fu);

    picture.SetFloorLineThick(true);
    image = picture.composedImage();
    // A thick line adds the floor's own row, and the ground floor's blue grows by one row, so the
    // grey below moves to ground + 2.
    QCOMPARE(image.pixel(1, upper), 0xFF7F7F7Fu);
    QCOMPARE(image.pixel(1, ground + 1), 0xFF00007Fu);
    QCOMPARE(image.pixel(1, ground + 2), 0xFF7F7F7Fu);

    // A background without alpha still shows.
    picture.SetColorBG(0x0000FF00u);
    // The alpha of 0 is replaced by full opacity when drawn.
    QCOMPARE(pixel(picture, 1, upper + 5), 0xFF00FF00u);

    // Names: only the first two characters, written where the options say.
    picture.SetColorBG(0xFFBFBFBFu);
    picture.SetFloorLineThick(false);
    // The top floor, index 2, gets six Ws; only two should be drawn, in the left space.
    picture.SetFloorText(0, lines("E0 E1 WWWWWW"));
    picture.FloorTextOpt()->SetShaftLeft(true);
    const QImage named = picture.composedImage();
    int written = 0;
    for (int x = 0; x < picture.SpaceLeft(); ++x) {
        for (int y = upper; y < upper + 14; ++y)
            written += named.pixel(x, y) != 0xFFBFBFBFu && named.pixel(x, y) != 0xFF7F7F7Fu ? 1 : 0;
    }
    // Some pixels in the floor's rows of the left space are neither background nor line grey, so
    // the name is drawn.
    QVERIFY(written > 0);
    // Six Ws would reach left of the name's column.
    const int gw = QFontMetrics(picture.FloorTextOpt()->Font().toQFont()).horizontalAdvance(QStringLiteral("GW"));
    // Two wide letters end at the shaft; anything further left than their advance plus one pixel
    // would come from the cut letters.
    for (int x = 0; x < picture.SpaceLeft() - gw - 1; ++x) {
        for (int y = upper; y < upper + 14; ++y)
            QCOMPARE(named.pixel(x, y), 0xFFBFBFBFu);
    }
}

void tst_ElevatorImage::zoneStripNeedsZones()
{
    TElevatorImage picture;
    // Without zones the zone strip is refused and the width stays 79.
    picture.SetViewShaftEx(true);
    QVERIFY(!picture.ViewShaftEx());
    QCOMPARE(picture.width(), 79);
    QCOMPARE(picture.CabinLayer()->masterAlpha(), 255);

    // Kind 7 lies outside the five kinds 0..4 used in these tests, so it adds no zone the strip
    // can show.
    picture.AddZone(7, 0, 100); // not a kind
    picture.SetViewShaftEx(true);
    QVERIFY(!picture.ViewShaftEx());

    picture.AddZone(4, 0, 100);
    picture.SetViewShaftEx(true);
    QVERIFY(picture.ViewShaftEx());
    // The strip widens the shaft and the picture by 38 pixels, and the cabin is drawn at alpha 127
    // so the bars behind it show.
    QCOMPARE(picture.ShaftWidth(), 59 + 38);
    QCOMPARE(picture.width(), 79 + 38);
    QCOMPARE(picture.CabinLayer()->masterAlpha(), 127);

    picture.SetViewShaftEx(false);
    QCOMPARE(picture.width(), 79);
    QCOMPARE(picture.CabinLayer()->masterAlpha(), 255);
}

void tst_ElevatorImage::zoneBarsFollowTheCabin()
{
    TElevatorImage picture;
    threeFloors(picture);
    for (int floor : {0, 3000, 6000}) {
        // Per floor: kind 0 the 500 mm below it, kinds 1 and 2 the 200 mm around it, kind 3 the
        // 500 mm above it, kind 4 the 50 mm around it.
        picture.AddZone(0, floor - 500, floor);
        picture.AddZone(1, floor - 200, floor + 200);
        picture.AddZone(2, floor - 200, floor + 200);
        picture.AddZone(3, floor, floor + 500);
        picture.AddZone(4, floor - 50, floor + 50);
    }
    picture.SetViewShaftEx(true);
    picture.SetViewShaftExAuto(true);
    const int sw = picture.ShaftWidth();
    // Rows inside the shaft layer of the floor at 3000.
    const int row = picture.ShaftHeight() - picture.Margin() - picture.PositionToPixel(3000) - picture.HalfCabin();

    picture.SetRealPos(3150); // door zone A, outside the levelling zone
    // 3150 lies in the floor-3000 zone of kind 1, the second of that kind's zones, so the index is
    // 1.
    QCOMPARE(picture.ActiveZone(1), 1);
    QImage shaft = shaftImage(picture);
    // Columns from the shaft's right edge: sw - 30 shows kind 1, sw - 20 kind 2, sw - 7 the kind 0
    // and 3 bars below and above the floor.
    QCOMPARE(shaft.pixel(sw - 30, row), 0xFF000000u);      // door zone A, active
    QCOMPARE(shaft.pixel(sw - 30, row - 40), 0xFFFFFFFFu); // the strip between zones
    QCOMPARE(shaft.pixel(sw - 20, row), 0xFFBFBFBFu);      // door zone B
    QCOMPARE(shaft.pixel(sw - 7, row + 5), 0xFFBFBFBFu);   // lower limit
    QCOMPARE(shaft.pixel(sw - 7, row - 5), 0xFFBFBFBFu);   // upper limit

    picture.SetRealPos(3020); // also in the levelling zone
    shaft = shaftImage(picture);
    // Inside kind 4 as well, kind 1's active colour turns green and gets a lighter green frame six
    // pixels left.
    QCOMPARE(picture.ZoneActiveColor(1), TColor32(0xFF007F00u));
    QCOMPARE(shaft.pixel(sw - 30, row), 0xFF007F00u);
    QCOMPARE(shaft.pixel(sw - 36, row), 0xFF00FF00u); // its frame

    picture.SetRealPos(4500); // between the zones
    // 4500 is outside 2800..3200 and 5800..6200, so no kind 1 zone is active.
    QCOMPARE(picture.ActiveZone(1), -1);
    QCOMPARE(shaftImage(picture).pixel(sw - 30, row), 0xFFBFBFBFu);

    picture.ClearZones();
    QCOMPARE(picture.ActiveZone(1), -1);
    QVERIFY(picture.Zones(1).isEmpty());
}

void tst_ElevatorImage::groupOffsetHatchesTheUnservedShaft()
{
    TElevatorImage picture;
    threeFloors(picture);
    picture.SetGrpOffs(1);
    // The hatch covers the shaft below floor index 1, i.e. its lowest 116 pixels.
    picture.SetRealPosFloor(lines("0 3000 6000")); // repaints the shaft
    const int height = picture.PositionToPixel(3000);
    const int sh = picture.ShaftHeight();
    const QImage shaft = shaftImage(picture);
    QCOMPARE(shaft.pixel(10, sh - 1), 0xFF7F7F7Fu);      // frame, bottom row
    QCOMPARE(shaft.pixel(10, sh - height), 0xFF7F7F7Fu); // frame, top row
    // Two rows above the frame's top the shaft's own background shows.
    QCOMPARE(shaft.pixel(10, sh - height - 2), 0xFFFFFFFFu);
    // Inside, six background pixels and one rope mark run down each column.
    QList<QRgb> column;
    // One seven-row period of the hatch, starting three rows below the frame's top.
    for (int y = sh - height + 3; y < sh - height + 10; ++y)
        column << shaft.pixel(20, y);
    QCOMPARE(column.count(0xFF7F7F7Fu), 1);
    QCOMPARE(column.count(0xFFBFBFBFu), 6);
    // The marks run diagonally: one column on, one row up.
    const int markRow = sh - height + 3 + int(column.indexOf(0xFF7F7F7Fu));
    QCOMPARE(shaft.pixel(21, markRow - 1), 0xFF7F7F7Fu);
}

void tst_ElevatorImage::styles_data()
{
    QTest::addColumn<TElevatorStyle>("style");
    QTest::addColumn<TColor32>("background");
    QTest::addColumn<bool>("centreLeft");
    QTest::addColumn<bool>("centreRight");

    // Only the single style centres names left of the shaft and right of it; group-first centres
    // left only, group-last right only, a middle group lift neither.
    QTest::newRow("single") << TElevatorStyle::stSingle << TColor32(0xFFCFCFCFu) << true << true;
    QTest::newRow("group first") << TElevatorStyle::stGroupFirst << TColor32(0xFFA8A8A8u) << true << false;
    QTest::newRow("group") << TElevatorStyle::stGroup << TColor32(0xFFA8A8A8u) << false << false;
    QTest::newRow("group last") << TElevatorStyle::stGroupLast << TColor32(0xFFA8A8A8u) << false << true;
}

void tst_ElevatorImage::styles()
{
    QFETCH(TElevatorStyle, style);
    QFETCH(TColor32, background);
    QFETCH(bool, centreLeft);
    QFETCH(bool, centreRight);

    TElevatorImage picture;
    picture.SetColorFloorLine(0xFF123456u);
    picture.FloorTextOpt()->SetShaftLeft(true);
    picture.FloorTextOpt()->SetShaftRight(true);
    // The style overrides what was set before it: the floor-line colour returns to grey and the
    // ShaftLeft and ShaftRight options are cleared.
    picture.SetStyle(style);

    QCOMPARE(picture.SpaceTop(), 60);
    QCOMPARE(picture.SpaceBottom(), 40);
    // Top 60 and bottom 40 add to the default 50 and 50, so the height stays 400.
    QCOMPARE(picture.height(), 400);
    QCOMPARE(picture.ColorBG(), background);
    QCOMPARE(picture.ColorFloorLine(), TColor32(0xFF7F7F7Fu));
    QCOMPARE(picture.FloorTextOpt()->ShaftCenterLeft(), centreLeft);
    QCOMPARE(picture.FloorTextOpt()->ShaftCenterRight(), centreRight);
    QVERIFY(!picture.FloorTextOpt()->ShaftLeft());
    QVERIFY(!picture.FloorTextOpt()->ShaftRight());
    QCOMPARE(picture.FloorTextOpt()->RenderQuality(), 4);

    const TTextLayer* name = picture.TxtLayerName();
    QCOMPARE(name->Color(), TColor32(0xFF00007Fu));
    QCOMPARE(name->Font().Color, clWhite);
    QVERIFY(name->Font().Style & PictureFont::fsBold);
    // The name strip spans the full 79-pixel width above the top space; its text runs 59 pixels
    // from offset 10, i.e. over the shaft.
    QCOMPARE(name->location(), QRect(0, 0, 79, 20));
    QCOMPARE(name->RaiseRect(), 20);
    QCOMPARE(name->TextOffset(), 10);
    QCOMPARE(name->TextLength(), 59);

    const TTextLayer* eaz = picture.TxtLayerEAZ();
    // The indicator sits inside the 60-pixel top space over the shaft, from row 35, 22 rows high.
    QCOMPARE(eaz->location(), QRect(10, 35, 59, 22));
    QCOMPARE(eaz->Color(), TColor32(0xFF000000u));
    QCOMPARE(eaz->Font().Name, QStringLiteral("SkyvaneArial"));
    QCOMPARE(eaz->Font().Size(), 14);
    QCOMPARE(eaz->Font().Color, clYellow);
    QVERIFY(!eaz->UseParentColor());
    QVERIFY(eaz->Text().isEmpty());

    const TTextLayer* shk = picture.TxtLayerSHK();
    // The safety strip takes the lowest 20 rows of the 40-pixel bottom space, above the status
    // strip.
    QCOMPARE(shk->location(), QRect(10, 360, 59, 20));
    QCOMPARE(shk->Font().Color, clBlack);
    QVERIFY(shk->UseParentColor());

    const TTextLayer* status = picture.TxtLayerStatus();
    QCOMPARE(status->location(), QRect(0, 380, 79, 20));
    // The status strip fills the last 20 rows and starts with "------".
    QCOMPARE(status->Text(), QStringLiteral("------"));
    QCOMPARE(status->Font().Color, clWhite);
    QCOMPARE(status->Font().Style, 0);
    QCOMPARE(status->RenderQuality(), 0);
    QCOMPARE(status->Color(), TColor32(0xFF7F7F7Fu));
    QCOMPARE(status->TextOffset(), 10);
    QCOMPARE(status->TextLength(), 59);

    // stNone takes no presets.
    TElevatorImage plain;
    plain.SetStyle(TElevatorStyle::stNone);
    // stNone keeps the defaults: top space 50, grey background, no centred names.
    QCOMPARE(plain.SpaceTop(), 50);
    QCOMPARE(plain.ColorBG(), TColor32(0xFFBFBFBFu));
    QVERIFY(!plain.FloorTextOpt()->ShaftCenterLeft());
}

void tst_ElevatorImage::veilWhileNotAlive()
{
    TElevatorImage picture;
    threeFloors(picture);
    picture.SetStyle(TElevatorStyle::stSingle);
    // Pixel taken before the veil appears, to compute the blend and to check the restore.
    const QRgb before = pixel(picture, 1, 100);

    picture.SetEnabled(false);
    QVERIFY(picture.VeilLayer()->isVisible());
    // Shown, the veil is the topmost layer.
    QCOMPARE(picture.VeilLayer()->index(), picture.layerCount() - 1);
    // From the bottom of the name strip to the top of the status strip.
    QCOMPARE(picture.VeilLayer()->location(), QRect(0, 20, 79, 360));
    QCOMPARE(picture.VeilLayer()->masterAlpha(), 125);
    const QImage veil = picture.VeilLayer()->bitmap();
    QList<QRgb> column;
    for (int y = 0; y < 11; ++y)
        column << veil.pixel(5, y);
    // Eleven rows of one column hold two red pixels and nine grey ones.
    QCOMPARE(column.count(0xFFFF0000u), 2);
    QCOMPARE(column.count(0xFF7F7F7Fu), 9);

    // Grey at alpha 125 over the background; a red mark shows reddish.
    const QImage image = picture.composedImage();
    // Over-colour weighted 125 and the pixel beneath 130 out of 255: grey 0x7F over 0xCF gives
    // (15875 + 26910) / 255 = 167.
    const auto blend = [](int over, int under) { return (over * 125 + under * 130) / 255; };
    const QRgb grey = qRgb(blend(0x7F, qRed(before)), blend(0x7F, qGreen(before)), blend(0x7F, qBlue(before)));
    bool foundGrey = false;
    bool foundRed = false;
    // Rows 90..100 span eleven rows, so both the grey and the red of the pattern fall in the
    // window.
    for (int y = 90; y < 101; ++y) {
        const QRgb seen = image.pixel(1, y);
        foundGrey = foundGrey || near(seen, grey, 2);
        foundRed = foundRed || (qRed(seen) > qGreen(seen) + 60);
    }
    QVERIFY(foundGrey);
    QVERIFY(foundRed);

    // Still veiled after a resize, at the new size.
    picture.SetZoomLevel(4);
    // The veil follows the new width after the zoom changes the picture's size.
    QCOMPARE(picture.VeilLayer()->location().width(), picture.width());

    picture.SetEnabled(true);
    QVERIFY(!picture.VeilLayer()->isVisible());
    // Hidden again, the veil returns to index 0 and the pixel is exactly as before.
    QCOMPARE(picture.VeilLayer()->index(), 0);
    QCOMPARE(pixel(picture, 1, 100), before);
}

void tst_ElevatorImage::loadRoundsKeepTheCabinStill()
{
    // A group lift whose lowest served floor is 3000 mm up the group's shaft.
    TElevatorImage made;
    made.BeginLoad();
    made.SetRealPosFloor(lines("0 3000 6000 9000"));
    made.SetFloorText(0, lines("0 1 2 3"));
    made.SetGrpOffs(1);
    made.SetGrpOffsPos(3000);
    // Loaded from the tree, the position is taken as the served floor: the group offset puts it
    // 3000 mm up, and the cabin stands at that floor's place.
    made.Loaded(TElevatorImage::LoadOrigin::Tree);
    QCOMPARE(made.RealPos(), 3000);
    const QRect place = made.CabinLayer()->location();
    QCOMPARE(place.top(), made.BottomY() + 1 - made.PositionToPixel(3000));

    // The parser's position already holds the offset; views keep it as it is.
    made.SetRealPos(3000 + 3000);
    const QRect moved = made.CabinLayer()->location();
    QString text = ComponentText::writeComponent(made, QStringLiteral("Lift1"), QStringLiteral("TElevatorImage"));
    // Three rounds of write, parse, load: the position, the cabin's place and the size must not
    // drift, so the offset is never added twice.
    for (int round = 0; round < 3; ++round) {
        QString error;
        const auto node = ComponentText::parse(text, &error);
        QVERIFY2(node, qPrintable(error));
        TElevatorImage copy;
        copy.BeginLoad();
        QStringList errors;
        ComponentText::applyProperties(copy, *node, &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        copy.Loaded(TElevatorImage::LoadOrigin::View);
        QCOMPARE(copy.RealPos(), 6000);
        QCOMPARE(copy.CabinLayer()->location(), moved);
        QCOMPARE(copy.size(), made.size());
        text = ComponentText::writeComponent(copy, QStringLiteral("Lift1"), QStringLiteral("TElevatorImage"));
    }
}

void tst_ElevatorImage::viewValuesAtTheEndsOfInt_data()
{
    QTest::addColumn<QString>("properties");
    QTest::addColumn<int>("grpOffs");
    QTest::addColumn<int>("cabinOffset");

    // Pixel offsets stop at the largest widget size.
    const int far = QWIDGETSIZE_MAX;
    const QString three = "RealPosFloor.Strings = ('0' '3000' '6000')\n";
    // Group offsets far outside the three floors give GrpOffs 0 and the cabin at the bottom.
    QTest::newRow("group offset beyond the floors") << three + "GrpOffs = 2147483647" << 0 << 0;
    QTest::newRow("group offset below the floors") << three + "GrpOffs = -2147483648" << 0 << 0;
    QTest::newRow("floors at the ends of int")
        << "RealPosFloor.Strings = ('-2147483648' '0' '2147483647')\nRealPos = 2147483647" << 0 << 116;
    QTest::newRow("dead bottom and position at the end of int")
        << three + "RealDeadBottom = 2147483647\nRealPos = 2147483647" << 0 << far;
    QTest::newRow("floor factor beyond any picture") << three + "FloorFactor = 1E300\nRealPos = 3000" << 0 << far;
    QTest::newRow("floor factor below any picture") << three + "FloorFactor = -1E300\nRealPos = 3000" << 0 << -far;
    QTest::newRow("fixed place at the end of int")
        << three + "FixedFloors = 5\nFixedFloorZero = 2147483647\nRealPos = 6000" << 0 << far;
    // top - ground floor and the maxima: the dead parts leave int, the scale stays.
    QTest::newRow("ground floors aligned at the ends of int")
        << "RealPosFloor.Strings = ('-2147483648' '2147483647')\nMaxEGPos = 2147483647\n"
           "MaxEtagePosShifted = 2147483647\nShowMode = smSameHeightEG"
        << 0 << 116;
    QTest::newRow("fixed ground-floor places at the ends of int")
        << three + "EGFloorIndex = -1\nMaxEGIndex = 2147483647\nMaxEtageIndex = 2147483647\n"
                   "MaxShiftIndex = 2147483647\nShowMode = smFixedEG"
        << 0 << 232;
    // A left space at the int minimum still leaves the cabin at offset 0.
    QTest::newRow("margin below any screen") << three + "SpaceLeft = -2147483648" << 0 << 0;
}

// Values of a view file that no lift has: the picture loads, draws, and takes
// the parser's locks without overflowing its sums (a sanitizer build stops on one).
void tst_ElevatorImage::viewValuesAtTheEndsOfInt()
{
    QFETCH(QString, properties);
    QString error;
    const auto node = ComponentText::parse("object Lift: TElevatorImage\n" + properties + "\nend\n", &error);
    QVERIFY2(node, qPrintable(error));
    TElevatorImage picture;
    picture.BeginLoad();
    QStringList errors;
    ComponentText::applyProperties(picture, *node, &errors);
    QCOMPARE(errors, QStringList());
    picture.Loaded(TElevatorImage::LoadOrigin::View);
    // Locks all 64 bits of the button lock mask with values at their extremes.
    picture.SetButtonsLocked(0, true, ~quint64(0));
    // The picture must compose, unless the values leave it no width at all.
    QVERIFY(!picture.composedImage().isNull() || picture.width() == 0);

    QTEST(picture.GrpOffs(), "grpOffs");
    // The offset is measured as the cabin is placed: BottomY + 1 minus the layer's top, 0 at the
    // lowest place.
    QTEST(picture.BottomY() + 1 - picture.CabinLayer()->location().top(), "cabinOffset");
}

void tst_ElevatorImage::publishedProperties()
{
    TElevatorImage picture;
    QStringList names;
    QStringList stored;
    // A property without a stored predicate is counted as not stored.
    for (const PropertyInfo& info : picture.publishedProperties()) {
        names << info.name;
        if (info.stored && info.stored())
            stored << info.name;
    }
    const QStringList own{
        "SpaceLeft",
        "SpaceRight",
        "SpaceTop",
        "SpaceBottom",
        "ZoomLevel",
        "ColorShaft",
        "ColorRope",
        "ColorBG",
        "ColorFloorLine",
        "ColorBaseFloor",
        "RaiseShaft",
        "ColorShaftEx",
        "FloorLineThick",
        "FloorTextOpt",
        "Style",
        "FixedFloors",
        "FixedFloorZero",
        "FloorFactor",
        "RealDeadBottom",
        "RealDeadTop",
        "MaxEtagePos",
        "MaxEtageIndex",
        "MaxEGPos",
        "MaxEGIndex",
        "MaxShiftPos",
        "MaxShiftIndex",
        "MaxEtagePosShifted",
        "ViewFloorPos",
        "ViewShaftEx",
        "ViewShaftExAuto",
        "ShowMode",
        "DefaultBGColor_Single",
        "DefaultBGColor_GroupFirst",
        "DefaultBGColor_Group",
        "DefaultBGColor_GroupLast",
        "ShowAlwaysES",
        "OnMouseDown",
        "CabinBitmaps",
        "CabinState",
        "AnimatedDoors",
        "AnimatedInterval",
        "CabinAlpha",
        "ButtonBitmaps",
        "ButtonOpt",
        "TxtLayerEAZ",
        "TxtLayerStatus",
        "TxtLayerSHK",
    };
    // The picture's own properties follow SpaceLeft in exactly this order; inherited ones such as
    // IsForeign come before them.
    QCOMPARE(names.mid(names.indexOf("SpaceLeft")), own);
    QVERIFY(names.indexOf("IsForeign") < names.indexOf("SpaceLeft"));

    // Defaults are left out; the rest is always written, the style backgrounds never.
    for (const char* name : {"SpaceTop", "SpaceBottom", "ColorShaft", "ColorRope", "ColorBG", "ColorFloorLine",
                             "ColorBaseFloor", "RaiseShaft", "ColorShaftEx", "ShowAlwaysES", "DefaultBGColor_Single",
                             "DefaultBGColor_Group", "OnMouseDown", "CabinBitmaps", "AnimatedDoors", "CabinAlpha"})
        QVERIFY2(!stored.contains(name), name);
    for (const char* name : {"SpaceLeft", "ZoomLevel", "FloorLineThick", "FloorTextOpt", "Style", "FloorFactor",
                             "MaxEtagePos", "ViewShaftEx", "ShowMode", "CabinState", "AnimatedInterval"})
        QVERIFY2(stored.contains(name), name);

    const QString text =
        ComponentText::writeComponent(picture, QStringLiteral("Lift1"), QStringLiteral("TElevatorImage"));
    // Nested options are written even when false, as FloorTextOpt.ShaftCenterLeft shows.
    QVERIFY(text.contains(QStringLiteral("FloorTextOpt.ShaftCenterLeft = False")));
    QVERIFY(!text.contains(QStringLiteral("DefaultBGColor")));

    // A view that asks for the zone strip gets it only once zones exist.
    QVERIFY(
        ComponentText::applyProperty(picture, QStringLiteral("ViewShaftEx"), PropertyValue::fromIdentifier("True")));
    QVERIFY(!picture.ViewShaftEx());
}

void tst_ElevatorImage::viewKeepsItsMouseDownHandler_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QStringList>("errors");

    // A bare identifier is kept as the handler; a quoted string is rejected with an error; no line
    // leaves it empty.
    QTest::newRow("named handler") << "OnMouseDown = LiftMouseDown"
                                   << "LiftMouseDown" << QStringList();
    QTest::newRow("no handler") << ""
                                << "" << QStringList();
    QTest::newRow("text is no handler") << "OnMouseDown = 'LiftMouseDown'"
                                        << "" << QStringList{"invalid value for OnMouseDown"};
}

void tst_ElevatorImage::viewKeepsItsMouseDownHandler()
{
    QFETCH(QString, line);
    QFETCH(QString, handler);
    QFETCH(QStringList, errors);

    // A view file as another client wrote it: the handler behind the floors.
    const QString text = QStringLiteral("object Lift1: TElevatorImage\n"
                                        "  LiftID = 528\n"
                                        "  RealPosFloor.Strings = (\n"
                                        "    '0'\n"
                                        "    '3000')\n") +
                         (line.isEmpty() ? QString() : QStringLiteral("  ") + line + QLatin1Char('\n')) +
                         QStringLiteral("  ZoomLevel = 3\nend");
    QString error;
    const auto node = ComponentText::parse(text, &error);
    QVERIFY2(node, qPrintable(error));
    TElevatorImage picture;
    picture.BeginLoad();
    QStringList found;
    ComponentText::applyProperties(picture, *node, &found);
    picture.Loaded(TElevatorImage::LoadOrigin::View);
    QCOMPARE(found, errors);
    QCOMPARE(picture.OnMouseDown(), handler);
    // ZoomLevel after the handler must still be applied, even after the error row.
    QCOMPARE(picture.ZoomLevel(), 3);

    // Written back as it was read, in its place among the picture's properties,
    // and the same again after one more round.
    const QString written =
        ComponentText::writeComponent(picture, QStringLiteral("Lift1"), QStringLiteral("TElevatorImage"));
    // Written once when set, not at all when empty, and after ShowMode, in its place in the
    // published order.
    QCOMPARE(written.count(QStringLiteral("OnMouseDown")), handler.isEmpty() ? 0 : 1);
    if (!handler.isEmpty()) {
        QVERIFY(written.contains(QStringLiteral("\n  OnMouseDown = ") + handler + QLatin1Char('\n')));
        QVERIFY(written.indexOf(QStringLiteral("ShowMode")) < written.indexOf(QStringLiteral("OnMouseDown")));
    }
    const auto again = ComponentText::parse(written, &error);
    QVERIFY2(again, qPrintable(error));
    TElevatorImage copy;
    copy.BeginLoad();
    ComponentText::applyProperties(copy, *again);
    copy.Loaded(TElevatorImage::LoadOrigin::View);
    // A second round must reproduce the same text exactly.
    QCOMPARE(ComponentText::writeComponent(copy, QStringLiteral("Lift1"), QStringLiteral("TElevatorImage")), written);
}

void tst_ElevatorImage::indicesOutsideTheListsDrawNothing()
{
    TElevatorImage picture;
    QStringList many;
    // 100 floors, 0..99000 mm, more than the picture keeps.
    for (int i = 0; i < 100; ++i)
        many << QString::number(i * 1000);
    picture.SetRealPosFloor(many);
    picture.SetFloorText(0, lines("0 1"));
    // Ground floor 99 and group offset 80 name floors the picture does not keep.
    picture.SetEGFloorIndex(99);
    picture.SetGrpOffs(80);
    picture.SetRealPosFloor(many);
    picture.SetShowMode(TShowMode::smSameHeightEG);
    // Both ground-floor modes are tried with these indices, then fixed places with maximum indices
    // 3 and 200.
    picture.SetShowMode(TShowMode::smFixedEG);
    picture.SetLayoutMaxima(0, 3, 0, 200, 0, 0, 0);
    picture.SetRealPos(5000);
    // The 64 floors the picture knows span 0..63000 mm.
    picture.SetShowMode(TShowMode::smNormal);
    // 63000 is the top of the 64 kept floors, so it reaches the full 232.
    QCOMPARE(picture.PositionToPixel(63000), 232);
    // A group offset past the floors hatches nothing.
    QCOMPARE(shaftImage(picture).pixel(10, picture.ShaftHeight() - 3), 0xFFFFFFFFu);

    // Negative indices and zone kinds outside the list must compose and query without effect.
    picture.SetGrpOffs(-3);
    picture.SetRealPosFloor(lines("0 3000"));
    picture.SetEGFloorIndex(-1);
    QVERIFY(!picture.composedImage().isNull());
    QCOMPARE(picture.ActiveZone(-1), -1);
    QCOMPARE(picture.ActiveZone(5), -1);
    QVERIFY(picture.Zones(9).isEmpty());
}

void tst_ElevatorImage::directionSwitchesTheCabinArrows()
{
    TElevatorImage picture;
    // The direction switches the cabin's arrows; dtUpDown leaves them.
    picture.SetDirection(TDirection::dtUp);
    // Without csLanding, up sets only the up arrow.
    QCOMPARE(picture.CabinState(), TCabinStates(TCabinState::csArrowUp));
    picture.SetDirection(TDirection::dtUpDown);
    QCOMPARE(picture.CabinState(), TCabinStates(TCabinState::csArrowUp));
    picture.SetDirection(TDirection::dtDown);
    QCOMPARE(picture.CabinState(), TCabinStates(TCabinState::csArrowDown));
    picture.SetDirection(TDirection::dtNone);
    QCOMPARE(picture.CabinState(), TCabinStates());
}

void tst_ElevatorImage::safetyCircuitStrip()
{
    const QChar closed(0xEE);
    const QChar open(0xE5);
    TElevatorImage picture;
    picture.SetStyle(TElevatorStyle::stSingle);
    // The first report may equal the empty start: it still shows.
    picture.SetSikState(0);
    QCOMPARE(picture.TxtLayerSHK()->Text(), QString(5, open));
    // Car door and emergency stop closed; the spare element is not shown.
    const auto bit = [](TSikState element) { return TSikStates(1u << int(element)); };
    picture.SetSikState(bit(TSikState::sikTK) | bit(TSikState::sikNH) | bit(TSikState::sikSP));
    // Position 1 shows sikTK and position 5 sikNH; sikSP has no position.
    QCOMPARE(picture.TxtLayerSHK()->Text(), QString(closed) + open + open + open + closed);
    picture.SetSikState(bit(TSikState::sikTA) | bit(TSikState::sikTC));
    // sikTA shows at position 2 and sikTC at position 4.
    QCOMPARE(picture.TxtLayerSHK()->Text(), QString(open) + closed + open + closed + open);
}

void tst_ElevatorImage::indicatorFollowsFloorAndDirection_data()
{
    // Steps: "T<text>" SetEAZText, "U"/"D"/"N"/"X" SetDirectionEAZ up, down, none,
    // up-and-down. "^" and "v" in the expected texts stand for the up and down glyph.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("shown");

    // A glyph follows the arrow and stays in front of each new floor text; dtNone removes it.
    QTest::newRow("up, then none") << QStringList{"T12", "U", "N"} << QStringList{"12", "^12", "12"};
    QTest::newRow("arrow stays with new floors")
        << QStringList{"T3", "U", "T4", "D", "T5"} << QStringList{"3", "^3", "^4", "v4", "v5"};
    // A direction set while the strip is empty shows nothing and is not remembered for the floors
    // that follow.
    QTest::newRow("direction on an empty strip, then floors")
        << QStringList{"U", "T3", "T4"} << QStringList{"", "3", "4"};
    // Without a glyph the text is shown whole; with one it is cut to five characters after the
    // glyph.
    QTest::newRow("long text cut to five") << QStringList{"T1234567", "U"} << QStringList{"1234567", "^12345"};
    // dtUpDown keeps whatever glyph is shown, here the down glyph, also for the next floor.
    QTest::newRow("up and down leaves the glyph")
        << QStringList{"T7", "D", "X", "T8"} << QStringList{"7", "v7", "v7", "v8"};
    QTest::newRow("same direction again") << QStringList{"T2", "U", "U"} << QStringList{"2", "^2", "^2"};
}

void tst_ElevatorImage::indicatorFollowsFloorAndDirection()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, shown);
    TElevatorImage picture;
    picture.SetStyle(TElevatorStyle::stSingle);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString& step = steps[i];
        if (step.startsWith(QLatin1Char('T')))
            picture.SetEAZText(step.mid(1));
        else
            picture.SetDirectionEAZ(step == "U"   ? TDirection::dtUp
                                    : step == "D" ? TDirection::dtDown
                                    : step == "X" ? TDirection::dtUpDown
                                                  : TDirection::dtNone);
        QString expected = shown[i];
        // Up maps to 0xE1 and down to 0xE0, the characters the strip's glyph font uses for the
        // arrows.
        expected.replace(QLatin1Char('^'), QChar(0xE1)).replace(QLatin1Char('v'), QChar(0xE0));
        QCOMPARE(picture.TxtLayerEAZ()->Text(), expected);
    }
}

void tst_ElevatorImage::indicatorDirectionFromAView()
{
    // A view saved while the lift showed up and down: the glyph it shows stays
    // with the next floor, and a strip without one gets none.
    for (const bool withGlyph : {true, false}) {
        TElevatorImage picture;
        picture.BeginLoad();
        const QString shown = withGlyph ? QString(QChar(0xE1)) + "3" : QStringLiteral("3");
        // Both properties are applied between BeginLoad and Loaded, as a view file applies them.
        QVERIFY(ComponentText::applyProperty(picture, QStringLiteral("DirectionEAZ"),
                                             PropertyValue::fromIdentifier(QStringLiteral("dtUpDown"))));
        QVERIFY(ComponentText::applyProperty(picture, QStringLiteral("TxtLayerEAZ.Text"),
                                             PropertyValue::fromString(shown)));
        picture.Loaded(TElevatorImage::LoadOrigin::View);
        QCOMPARE(picture.DirectionEAZ(), TDirection::dtUpDown);
        QCOMPARE(picture.TxtLayerEAZ()->Text(), shown);
        picture.SetEAZText(QStringLiteral("4"));
        // The next floor keeps the loaded glyph, or stays without one.
        QCOMPARE(picture.TxtLayerEAZ()->Text(), withGlyph ? QString(QChar(0xE1)) + "4" : QStringLiteral("4"));
    }
}

void tst_ElevatorImage::statusStripShowsTheStatus()
{
    TElevatorImage picture;
    picture.SetStyle(TElevatorStyle::stSingle);
    picture.SetSpaceLeft(40);
    picture.SetSpaceRight(30);
    // Red as the text background, white as the text colour.
    picture.SetStatus(0xFFFF0000u, clWhite, QStringLiteral("UNKNOWN"));
    const TTextLayer* status = picture.TxtLayerStatus();
    QCOMPARE(status->Text(), QStringLiteral("UNKNOWN"));
    QCOMPARE(status->TxtBGColor(), TColor32(0xFFFF0000u));
    QCOMPARE(status->Font().Color, clWhite);
    QCOMPARE(picture.StatusText(), QStringLiteral("UNKNOWN"));
    // The strip spans the picture; its text stands in red over the shaft.
    const QImage& image = status->bitmap();
    // The strip spans the full picture width, 40 + 59 + 30 = 129, in its last 20 rows.
    QCOMPARE(status->location(), QRect(0, picture.height() - 20, picture.width(), 20));
    int left = image.width();
    int right = -1;
    // Finds the leftmost and rightmost white text pixels.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == 0xFFFFFFFFu) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    QVERIFY(right > left);
    const int shaftCentre = 40 + picture.ShaftWidth() / 2;
    // The text's centre lies within three pixels of the shaft's centre, 40 + 59 / 2 = 69.
    QVERIFY2(qAbs((left + right) / 2 - shaftCentre) <= 3, qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
    // Red fills the text area over the shaft; the left space at x 20 keeps the strip colour.
    QCOMPARE(image.pixel(40 + 2, 10), 0xFFFF0000u);
    QVERIFY(image.pixel(20, 10) != 0xFFFF0000u);
}

void tst_ElevatorImage::statusStripKeepsEveryGlyph_data()
{
    // Installed before rows are added, since every row runs with these fonts.
    SkyvaneFonts::Install();
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("text");
    // One row for each text at each of the three zoom levels.
    for (int zoom : StripZooms) {
        for (const QString& text : statusStripTexts())
            QTest::addRow("zoom %d, '%s'", zoom, qPrintable(text)) << zoom << text;
    }
}

void tst_ElevatorImage::statusStripKeepsEveryGlyph()
{
    QFETCH(int, zoom);
    QFETCH(QString, text);

    TElevatorImage picture;
    showStatus(picture, zoom, text);
    const TTextLayer* strip = picture.TxtLayerStatus();
    const QImage image = strip->bitmap();
    // The strip and its text area are both in the status grey.
    const QRgb back = 0xFF7F7F7Fu;
    QCOMPARE(strip->Color(), TColor32(back));
    QCOMPARE(strip->TxtBGColor(), TColor32(back));
    const QRgb ink = 0xFFFFFFFFu;
    PictureFont font = strip->Font();
    // The font is set to the size the strip actually drew, which may be smaller than its set size.
    font.SetSize(strip->DrawnFontSize());

    // The text stays inside its area over the shaft, unless even the smallest
    // size is too wide.
    const QRect area(strip->TextOffset() + 1, 2, strip->TextLength() - 1, image.height() - 4);
    int inside = 0;
    int outside = 0;
    // Any pixel in the area that is neither ink nor background means the text was smoothed.
    bool smoothed = false;
    // Inside the strip's frame.
    for (int y = 1; y < image.height() - 1; ++y) {
        for (int x = 1; x < image.width() - 1; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (area.contains(x, y)) {
                inside += pixel != back ? 1 : 0;
                smoothed = smoothed || (pixel != ink && pixel != back);
            } else {
                outside += pixel != back ? 1 : 0;
            }
        }
    }
    QVERIFY(inside > 0);
    // Only a drawn size above 5 must stay inside the area; the smallest sizes may spill.
    if (strip->DrawnFontSize() > 5)
        QCOMPARE(outside, 0);

    if (!smoothed) {
        // Drawn without smoothing, every letter the face keeps apart at this size
        // stands apart: as many pieces of ink as the face's own fitted drawing has.
        QFont fitted = font.toQFont();
        fitted.setHintingPreference(QFont::PreferFullHinting);
        fitted.setStyleStrategy(QFont::NoAntialias);
        QImage alone(image.width() * 2, image.height(), QImage::Format_ARGB32);
        alone.fill(0xFF000000u);
        QPainter painter(&alone);
        painter.setFont(fitted);
        painter.setPen(Qt::white);
        painter.drawText(QPoint(2, QFontMetrics(fitted).ascent() + 2), text);
        painter.end();
        // Same number of separate ink pieces means no letters were merged or broken by the strip.
        QCOMPARE(inkPieces(image, ink), inkPieces(alone, ink));
        // The letters of "Normal" all stand apart.
        if (text.trimmed() == QLatin1String("Normal"))
            QCOMPARE(inkPieces(image, ink), 6);
    }
}

void tst_ElevatorImage::screenshots()
{
    // The cabin artwork as the view hands it to its pictures, by door count;
    // it outlives every picture below.
    const std::unique_ptr<TCabinBitmapList> oneDoor(CabinArtwork::oneDoor(nullptr));
    const std::unique_ptr<TCabinBitmapList> twoDoors(CabinArtwork::twoDoors(nullptr));
    // Six floors with the ground floor at index 1; 7500 mm puts the cabin halfway between 6000 and
    // 9000.
    const auto building = [&oneDoor](TElevatorImage& picture) {
        picture.SetCabinBitmaps(oneDoor.get());
        picture.SetRealPosFloor(lines("0 3000 6000 9000 12000 15000"));
        picture.SetFloorText(0, lines("U1 EG 1 2 3 4"));
        picture.SetFloorText(1, lines("U1 EG 1 2 3 4"));
        picture.SetEGFloorIndex(1);
        picture.SetControlName(QStringLiteral("Lift A"));
        picture.SetRealPos(7500);
    };
    const auto save = [](TElevatorImage& picture, const QString& name) {
        QVERIFY2(!Screenshots::save(&picture, name).isEmpty(), qPrintable(name));
    };

    // Zooms 0, 2 and 12 with names on both sides of the shaft.
    for (int zoom : {0, 2, 12}) {
        TElevatorImage picture;
        building(picture);
        picture.SetSpaceLeft(30);
        picture.SetSpaceRight(30);
        picture.FloorTextOpt()->SetShaftLeft(true);
        picture.FloorTextOpt()->SetShaftRight(true);
        picture.SetZoomLevel(zoom);
        save(picture, QStringLiteral("zoom-%1").arg(zoom));
    }

    const QList<QPair<TElevatorStyle, QString>> styles{{TElevatorStyle::stSingle, QStringLiteral("single")},
                                                       {TElevatorStyle::stGroupFirst, QStringLiteral("group-first")},
                                                       {TElevatorStyle::stGroup, QStringLiteral("group")},
                                                       {TElevatorStyle::stGroupLast, QStringLiteral("group-last")}};
    for (const auto& [style, name] : styles) {
        TElevatorImage picture;
        building(picture);
        picture.SetStyle(style);
        picture.SetSpaceLeft(30);
        picture.SetSpaceRight(30);
        picture.TxtLayerEAZ()->SetText(QStringLiteral("2"));
        save(picture, QStringLiteral("style-") + name);
        // The single-style picture is shot again disabled, with its veil.
        if (style == TElevatorStyle::stSingle) {
            picture.SetEnabled(false);
            save(picture, QStringLiteral("veil"));
        }
    }

    {
        TElevatorImage picture;
        building(picture);
        for (int floor : {0, 3000, 6000, 9000, 12000, 15000}) {
            // The same five kinds per floor as in zoneBarsFollowTheCabin, around each of the six
            // floors.
            picture.AddZone(0, floor - 500, floor);
            picture.AddZone(1, floor - 250, floor + 250);
            picture.AddZone(2, floor - 200, floor + 200);
            picture.AddZone(3, floor, floor + 500);
            picture.AddZone(4, floor - 60, floor + 60);
        }
        picture.SetSpaceLeft(30);
        picture.SetSpaceRight(30);
        picture.FloorTextOpt()->SetShaftLeft(true);
        picture.SetViewShaftEx(true);
        picture.SetViewShaftExAuto(true);
        picture.SetViewFloorPos(true);
        // 9020 mm is inside the kind 4 zone of floor 9000, 8940..9060.
        picture.SetRealPos(9020);
        save(picture, QStringLiteral("zone-strip"));
    }

    // Two lifts of one view brought to one scale: the shorter one's top is hatched.
    TElevatorImage tall;
    TElevatorImage shortLift;
    building(tall);
    shortLift.SetCabinBitmaps(oneDoor.get());
    shortLift.SetRealPosFloor(lines("0 3000 6000"));
    shortLift.SetFloorText(0, lines("EG 1 2"));
    shortLift.SetFloorText(1, lines("EG 1 2"));
    shortLift.SetRealPos(3000);
    for (TElevatorImage* picture : {&tall, &shortLift}) {
        picture->SetStyle(TElevatorStyle::stGroupFirst);
        picture->SetSpaceLeft(30);
        // Both share a 15000 mm scale; the 6000 mm lift fills only part of the shaft.
        picture->SetShowMode(TShowMode::smSameHeight);
        picture->SetLayoutMaxima(15000, 6, 0, 0, 0, 0, 15000);
    }
    save(tall, QStringLiteral("same-height-tall"));
    save(shortLift, QStringLiteral("same-height-short"));

    TElevatorImage group;
    building(group);
    group.SetCabinBitmaps(twoDoors.get());
    group.SetCabinState(TCabinState::csOpenDoorA | TCabinState::csOpenDoorB);
    // Offset 2 with the full floor list set after it, so the hatch is drawn.
    group.SetGrpOffs(2);
    group.SetRealPosFloor(lines("0 3000 6000 9000 12000 15000"));
    save(group, QStringLiteral("group-offset"));

    // The status strip of every text (rows) at each zoom level (columns).
    SkyvaneFonts::Install();
    const QStringList texts = statusStripTexts();
    QList<QImage> columns;
    int width = 0;
    for (int zoom : StripZooms) {
        TElevatorImage picture;
        showStatus(picture, zoom, QString());
        // Each column is one zoom level, 20 rows per text.
        QImage column(picture.width(), 20 * texts.size(), QImage::Format_ARGB32);
        QPainter painter(&column);
        for (qsizetype row = 0; row < texts.size(); ++row) {
            picture.SetStatus(0xFF7F7F7Fu, clWhite, texts[row]);
            // Each strip bitmap is 20 rows high, so row * 20 stacks them without gaps.
            painter.drawImage(0, int(row) * 20, picture.TxtLayerStatus()->bitmap());
        }
        painter.end();
        columns << column;
        // Four pixels of white separate the columns.
        width += column.width() + 4;
    }
    QImage table(width, 20 * texts.size(), QImage::Format_ARGB32);
    table.fill(Qt::white);
    QPainter painter(&table);
    int x = 0;
    for (const QImage& column : columns) {
        painter.drawImage(x, 0, column);
        x += column.width() + 4;
    }
    painter.end();
    QLabel strips;
    strips.setPixmap(QPixmap::fromImage(table));
    strips.resize(table.size());
    QVERIFY(!Screenshots::save(&strips, QStringLiteral("status-strips")).isEmpty());
}

QTEST_MAIN(tst_ElevatorImage)
#include "tst_ElevatorImage.moc"
