// The call buttons of the large lift picture: which buttons a floor's
// configuration word gives, where the columns stand (by hand and laid out
// automatically), how the parser's setters light, lock and box them, and what a
// click on one does.
#include <QApplication>
#include <QMouseEvent>
#include <QtTest>

#include "client/visual/ButtonArtwork.h"
#include "client/visual/Color32.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TBitmap32List.h"
#include "client/visual/TButtonLayer.h"
#include "client/visual/TButtonOpt.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TFloorTextOpt.h"
#include "client/visual/TTextLayer.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

// Builds a configuration with the same line for every floor.
QStringList repeated(const QString& line, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << line;
    return list;
}

// Floor i stands at i * 3000. The same strings serve as real positions and as floor texts.
QStringList positions(int floors)
{
    QStringList list;
    for (int i = 0; i < floors; ++i)
        list << QString::number(i * 3000);
    return list;
}

// The slots of a floor that hold a button.
QList<int> slotsOf(const TElevatorImage& picture, int floor)
{
    // Slots run from 0 to TButtonOpt::SlotsPerFloor - 1. Empty slots return a null button.
    QList<int> present;
    for (int slot = 0; slot < TButtonOpt::SlotsPerFloor; ++slot) {
        if (picture.ButtonOpt()->Button(floor, slot))
            present << slot;
    }
    return present;
}

int floorRow(const TElevatorImage& picture, int pos)
{
    // The floor's row in picture pixels. Buttons are 14 pixels high and sit with their top at this
    // row minus 7, which centres them on it.
    return picture.BottomY() + picture.HalfCabin() - picture.PositionToPixel(pos);
}

int countPixels(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    // Clipping lets callers pass rectangles that reach past the picture, such as label areas near
    // its edges.
    const QRect clipped = area.intersected(image.rect());
    // QRect bottom() and right() are inclusive, hence <=.
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += image.pixel(x, y) == colour;
    }
    return count;
}

void press(QWidget* widget, QPoint at, Qt::MouseButton button)
{
    // The press is delivered with sendEvent, so the handlers have run by the time press returns.
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), QPointF(widget->mapToGlobal(at)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The face colours of an unlit and a lit button in ButtonArtwork, as buttonsDrawTheirState relies
// on.
constexpr QRgb LitFace = 0xFFFFC820u;
constexpr QRgb NormalFace = 0xFFD4D4D4u;

// A picture with floors 0..Floors-1, 3000 mm apart, and the program's artwork.
class ButtonPicture : public TElevatorImage
{
public:
    ButtonPicture(TBitmap32List* artwork, int floors, const QStringList& config)
    {
        // Real positions and texts come first, then the configuration. The artwork is set last and
        // the buttons exist right after construction, whereas rebuildFreesTheOldButtons shows that
        // a configuration change alone builds none.
        SetRealPosFloor(positions(floors));
        SetFloorText(0, positions(floors));
        SetButtonConfig(config);
        SetButtonBitmaps(artwork);
    }

    QPoint centreOf(int floor, int door, TButtonType kind) const
    {
        // The button's centre is used as the click point in clickRaisesButtonPress.
        return ButtonLayer(floor, door, kind)->location().center();
    }
};

} // namespace

class tst_CallButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void buildButtons_data();
    void buildButtons();
    void rebuildFreesTheOldButtons();
    void autoLayout_data();
    void autoLayout();
    void columnsFromTheEdges();
    void columnsAndDoorLabels();
    void settersLightLockAndBox();
    void lockedCarCallsCountTheGroupOffset();
    void buttonsDrawTheirState();
    void clickRaisesButtonPress();
    void viewKeepsTheButtons();
    void screenshots();

private:
    // Made once for all test functions. Pictures only refer to it, and it is deleted with the test
    // object.
    std::unique_ptr<TBitmap32List> m_artwork;
};

void tst_CallButtons::initTestCase()
{
    // The test requires an empty list from Install.
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
    // Made with no parent, so ownership lies with m_artwork alone.
    m_artwork.reset(ButtonArtwork::make(nullptr));
    QCOMPARE(m_artwork->count(), 10);
    for (const QImage& image : m_artwork->bitmaps())
        QCOMPARE(image.size(), QSize(11, 11));
    // The masks mark in exact magenta, nothing else.
    for (int mask : {8, 9}) {
        const QImage image = m_artwork->bitmap(mask);
        QVERIFY(countPixels(image, image.rect(), 0xFFFF00FFu) > 10);
        // 121 is 11 * 11, so every mask pixel is either exact magenta or 0, fully transparent
        // black.
        QCOMPARE(countPixels(image, image.rect(), 0xFFFF00FFu) + countPixels(image, image.rect(), 0u), 121);
    }
}

void tst_CallButtons::buildButtons_data()
{
    // The line configures floor 1. Floor 0's line "1" makes one button whenever there is artwork,
    // hence the + 1 in buildButtons.
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("withArtwork");
    QTest::addColumn<QList<int>>("present");

    // Slots: 0/1 car call A/B, 2/3 landing up/down A, 4/5 up/down B, 6/7 up/down button A/B.
    QTest::newRow("both doors, landing down") << "65539" << true << QList<int>{0, 1, 3, 5};
    QTest::newRow("no door") << "16" << true << QList<int>{};
    QTest::newRow("door A without car call, up and down") << "262161" << true << QList<int>{2, 3};
    QTest::newRow("hexadecimal") << "$40003" << true << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("one up/down button on B") << "$30002" << true << QList<int>{1, 7};
    // Blanks around the number are ignored.
    QTest::newRow("landing up only, blanks around") << " 131073 " << true << QList<int>{0, 2};
    // Only the car call survives.
    QTest::newRow("unknown landing kind") << "327681" << true << QList<int>{0};
    // An empty line, like a line that is not a number, gives no buttons.
    QTest::newRow("empty line") << "" << true << QList<int>{};
    QTest::newRow("no number") << "x" << true << QList<int>{};
    // Without artwork no button is built on any floor, not even floor 0.
    QTest::newRow("no artwork") << "65539" << false << QList<int>{};
}

void tst_CallButtons::buildButtons()
{
    QFETCH(QString, line);
    QFETCH(bool, withArtwork);
    QFETCH(QList<int>, present);

    ButtonPicture picture(withArtwork ? m_artwork.get() : nullptr, 3, {QStringLiteral("1"), line});
    QCOMPARE(slotsOf(picture, 1), present);
    QCOMPARE(picture.ButtonOpt()->ButtonCount(), present.size() + (withArtwork ? 1 : 0));

    // The type and door each slot must have, indexed by slot, as listed in the comment in
    // buildButtons_data.
    static const TButtonType kinds[] = {TButtonType::btIDR,       TButtonType::btIDR,      TButtonType::btADRUp,
                                        TButtonType::btADRDn,     TButtonType::btADRUp,    TButtonType::btADRDn,
                                        TButtonType::btAdrUpDown, TButtonType::btAdrUpDown};
    static const int doors[] = {0, 1, 0, 0, 1, 1, 0, 1};
    for (int slot : present) {
        const TButtonLayer* button = picture.ButtonOpt()->Button(1, slot);
        QCOMPARE(button->ButtonType(), kinds[slot]);
        // The tag is one more than the button type's value.
        QCOMPARE(button->tag(), int(kinds[slot]) + 1);
        QCOMPARE(button->Door(), doors[slot]);
        QCOMPARE(button->Floor(), 1);
        QVERIFY(!button->Active());
        QVERIFY(button->ButtonEnabled());
        QVERIFY(!button->Boxed());
        // Placed on the floor's row at the zoom level's size.
        QCOMPARE(button->location().size(), QSize(14, 14));
        QCOMPARE(button->location().top(), floorRow(picture, 3000) - 7);
    }
}

void tst_CallButtons::rebuildFreesTheOldButtons()
{
    // Seventy floors: the table holds 64, the rest have no buttons.
    ButtonPicture picture(m_artwork.get(), 70, repeated(QStringLiteral("1"), 70));
    QCOMPARE(picture.ButtonOpt()->ButtonCount(), 64);
    // Every button is a layer of the picture, so its layer count follows the button count.
    const int layers = picture.layerCount();

    // A new configuration alone changes nothing until the buttons are built.
    picture.SetButtonConfig({QStringLiteral("3")});
    QCOMPARE(picture.ButtonOpt()->ButtonCount(), 64);
    picture.ButtonOpt()->BuildButtons(picture.ButtonConfig());
    // Rebuilding from the one-line configuration leaves two buttons and removes the other 62
    // layers.
    QCOMPARE(picture.ButtonOpt()->ButtonCount(), 2);
    QCOMPARE(picture.layerCount(), layers - 62);
    // Taking the artwork away removes every button and its layer.
    picture.SetButtonBitmaps(nullptr);
    QCOMPARE(picture.ButtonOpt()->ButtonCount(), 0);
    QCOMPARE(picture.layerCount(), layers - 64);
}

void tst_CallButtons::autoLayout_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QList<bool>>("autos"); // IDRA, IDRB, ADRA1, ADRA2, ADRB1, ADRB2
    QTest::addColumn<bool>("centreNames");
    QTest::addColumn<int>("spaceLeft");
    QTest::addColumn<int>("spaceRight");
    QTest::addColumn<QList<int>>("positions"); // PosIDR_A, PosIDR_B, PosADR_AUP, _ADN, _BUP, _BDN
    QTest::addColumn<QList<int>>("columns");   // ButtonX 0..5
    QTest::addColumn<int>("fontSize");

    // Worked check for the first row: the shaft begins at SpaceLeft 124, so a shaft-relative
    // position p gives column 124 - p - 14. PosIDR_A 3 gives 107 and PosADR_AUP 83 gives 27. Car
    // calls B lie at 124 + 59 + 3 = 186.
    const QList<bool> all{true, true, true, true, true, true};
    // Zoom 2: button 14, gap 3, group gap 9, centre column 24, shaft 59.
    QTest::newRow("zoom 2, both doors") << 2 << all << true << 124 << 44 << QList<int>{3, 3, 83, 66, 43, 26}
                                        << QList<int>{107, 186, 27, 44, 67, 84} << 11;
    // Zoom 12: button 20, gap 6, group gap 18, centre column 30, shaft 159.
    QTest::newRow("zoom 12, both doors") << 12 << all << true << 190 << 62 << QList<int>{6, 6, 134, 108, 70, 44}
                                         << QList<int>{164, 355, 36, 62, 100, 126} << 14;
    // Door B's columns still get values, although no automatic column is switched on for door B.
    QTest::newRow("zoom 2, door A") << 2 << QList<bool>{true, false, true, true, false, false} << true << 84 << 27
                                    << QList<int>{3, 0, 43, 26, 0, 0} << QList<int>{67, 143, 27, 44, 70, 70} << 11;
    // Without centre names, car calls A stand at column 0 and car calls B at 26 + 159 + 6 = 191.
    QTest::newRow("zoom 12, car calls only, no centre names")
        << 12 << QList<bool>{true, true, false, false, false, false} << false << 26 << 26
        << QList<int>{6, 6, 0, 0, 0, 0} << QList<int>{0, 191, 6, 6, 6, 6} << 14;
    QTest::newRow("zoom 2, landing calls of B only")
        << 2 << QList<bool>{false, false, false, false, true, true} << false << 34 << 3 << QList<int>{0, 0, 0, 0, 20, 3}
        << QList<int>{20, 93, 20, 20, 0, 17} << 11;
}

void tst_CallButtons::autoLayout()
{
    QFETCH(int, zoom);
    QFETCH(QList<bool>, autos);
    QFETCH(bool, centreNames);
    QFETCH(int, spaceLeft);
    QFETCH(int, spaceRight);
    QFETCH(QList<int>, positions);
    QFETCH(QList<int>, columns);
    QFETCH(int, fontSize);

    TElevatorImage picture;
    picture.FloorTextOpt()->SetShaftCenterLeft(centreNames);
    picture.FloorTextOpt()->SetShaftCenterRight(centreNames);
    TButtonOpt* options = picture.ButtonOpt();
    options->SetAutoIDRA(autos[0]);
    options->SetAutoIDRB(autos[1]);
    options->SetAutoADRA1(autos[2]);
    options->SetAutoADRA2(autos[3]);
    options->SetAutoADRB1(autos[4]);
    options->SetAutoADRB2(autos[5]);
    // 10 is the default left space, before any automatic layout.
    QCOMPARE(picture.SpaceLeft(), 10);
    // Switched on at the starting zoom level, then carried along by the zoom.
    options->SetAutoSize(true);
    picture.SetZoomLevel(zoom);

    // The automatic layout switches both kinds of position to count from the shaft.
    QVERIFY(options->IDRPosShaft());
    QVERIFY(options->ADRPosShaft());
    QCOMPARE(picture.SpaceLeft(), spaceLeft);
    QCOMPARE(picture.SpaceRight(), spaceRight);
    // The picture's width is the two spaces plus the shaft.
    QCOMPARE(picture.width(), spaceLeft + picture.ShaftWidth() + spaceRight);
    QCOMPARE(picture.FloorTextOpt()->Font().Size(), fontSize);
    const QList<int> got{options->PosIDR_A(),   options->PosIDR_B(),   options->PosADR_AUP(),
                         options->PosADR_ADN(), options->PosADR_BUP(), options->PosADR_BDN()};
    QCOMPARE(got, positions);
    for (int column = 0; column < 6; ++column)
        QCOMPARE(options->ButtonX(column), columns[column]);
}

void tst_CallButtons::columnsFromTheEdges()
{
    TElevatorImage picture;
    TButtonOpt* options = picture.ButtonOpt();
    // By default car calls A count from the left edge, car calls B from the right edge, and
    // landing calls from the left edge.
    options->SetPosIDR_A(2);
    options->SetPosIDR_B(4);
    options->SetPosADR_AUP(20);
    options->SetPosADR_BDN(40);
    QCOMPARE(options->ButtonX(TButtonOpt::ColIDR_A), 2);
    // The right-edge column is the width minus the position minus the 14-pixel button.
    QCOMPARE(options->ButtonX(TButtonOpt::ColIDR_B), picture.width() - 4 - 14);
    QCOMPARE(options->ButtonX(TButtonOpt::ColADR_AUP), 20);
    QCOMPARE(options->ButtonX(TButtonOpt::ColADR_BDN), 40);
    // From the shaft: car calls B count rightwards from its right edge.
    options->SetIDRPosShaft(true);
    // Measured from the shaft, the default SpaceLeft 10 gives 10 - 2 - 14 = -6, a column left of
    // the picture's edge. Negative columns are not clamped.
    QCOMPARE(options->ButtonX(TButtonOpt::ColIDR_A), 10 - 2 - 14);
    QCOMPARE(options->ButtonX(TButtonOpt::ColIDR_B), 10 + 59 + 4);
    QCOMPARE(options->ButtonX(TButtonOpt::ColADR_AUP), 20);
    options->SetADRPosShaft(true);
    // Landing calls switch separately: 10 - 20 - 14 = -24.
    QCOMPARE(options->ButtonX(TButtonOpt::ColADR_AUP), 10 - 20 - 14);
}

void tst_CallButtons::columnsAndDoorLabels()
{
    // Four floors, door A with car calls and landing up/down, door B car calls.
    ButtonPicture picture(m_artwork.get(), 4, repeated(QStringLiteral("$40001"), 3) << QStringLiteral("2"));
    TButtonOpt* options = picture.ButtonOpt();
    options->SetAutoIDRA(true);
    options->SetAutoIDRB(true);
    options->SetAutoADRA1(true);
    options->SetAutoADRA2(true);
    options->SetTextDoorA(QStringLiteral("A"));
    options->SetTextDoorB(QStringLiteral("B"));
    options->SetAutoSize(true);
    const QImage image = picture.composedImage();
    const int s = 14;
    // top and bottom are the first and last rows of the floor area, inside the margin and the half
    // cabin.
    const int top = picture.SpaceTop() + picture.Margin() + picture.HalfCabin();
    const int bottom = picture.height() - picture.SpaceBottom() - picture.HalfCabin() - picture.Margin() - 1;
    const QRgb bg = toRgb(picture.ColorBG());
    const QRgb line = toRgb(picture.ColorFloorLine());
    // Half-way between floors 1 and 2, clear of lines and buttons.
    const int between = (floorRow(picture, 3000) + floorRow(picture, 6000)) / 2;

    for (int column : {TButtonOpt::ColIDR_A, TButtonOpt::ColIDR_B, TButtonOpt::ColADR_AUP, TButtonOpt::ColADR_ADN}) {
        // The x of the column's centre, where the guide line runs.
        const int x = options->ButtonX(column) + s / 2;
        // A dotted guide line: the two colours alternate.
        QVERIFY2((image.pixel(x, between) == bg && image.pixel(x, between + 1) == line) ||
                     (image.pixel(x, between) == line && image.pixel(x, between + 1) == bg),
                 qPrintable(QString::number(column)));
        // The door's label above the top and below the bottom.
        const QRect above(x - 6, top - s - 20, 13, 20);
        const QRect below(x - 6, bottom + s, 13, 20);
        QVERIFY2(countPixels(image, above, 0xFF000000u) > 3, qPrintable(QString::number(column)));
        QVERIFY2(countPixels(image, below, 0xFF000000u) > 3, qPrintable(QString::number(column)));
    }
    // The column that has no buttons gets neither line nor labels.
    const int x = options->ButtonX(TButtonOpt::ColADR_BUP) + s / 2;
    // A column may lie outside the picture, so it is only checked when it is inside.
    if (x >= 0 && x < image.width())
        QCOMPARE(image.pixel(x, between), bg);

    // Every button sits in its column on its floor's row.
    QCOMPARE(picture.ButtonLayer(2, 0, TButtonType::btADRDn)->location(),
             QRect(options->ButtonX(TButtonOpt::ColADR_ADN), floorRow(picture, 6000) - 7, s, s));
    QCOMPARE(picture.ButtonLayer(3, 1, TButtonType::btIDR)->location(),
             QRect(options->ButtonX(TButtonOpt::ColIDR_B), floorRow(picture, 9000) - 7, s, s));
    // Floor 3's configuration gives no car call on door A, so that lookup returns null.
    QVERIFY(!picture.ButtonLayer(3, 0, TButtonType::btIDR));
}

void tst_CallButtons::settersLightLockAndBox()
{
    ButtonPicture picture(m_artwork.get(), 64, repeated(QStringLiteral("$40003"), 64));
    // Gathers door's Active flags for floor 0 in bit 0 up to floor 63 in bit 63.
    const auto active = [&](int door, TButtonType kind) {
        quint64 mask = 0;
        for (int floor = 0; floor < 64; ++floor)
            mask |= quint64(picture.ButtonLayer(floor, door, kind)->Active()) << floor;
        return mask;
    };
    // The top floor's bit is the sign bit of the wire's number.
    picture.SetButtonsActive(0, TButtonType::btIDR, quint64(1) << 63 | 0b101);
    QCOMPARE(active(0, TButtonType::btIDR), quint64(1) << 63 | 0b101);
    QCOMPARE(active(1, TButtonType::btIDR), quint64(0));
    // Clears floor 2. The calls that follow name floor 64, floor -1, door 2 and an empty slot, so
    // none of them changes any button: bits 0b101 become 0b001.
    picture.SetButtonActive(2, 0, TButtonType::btIDR, false);
    picture.SetButtonActive(64, 0, TButtonType::btIDR, true);
    picture.SetButtonActive(-1, 0, TButtonType::btIDR, true);
    picture.SetButtonActive(1, 2, TButtonType::btIDR, true);
    // The up/down button slot is empty on this picture.
    picture.SetButtonActive(1, 0, TButtonType::btAdrUpDown, true);
    QCOMPARE(active(0, TButtonType::btIDR), quint64(1) << 63 | 0b001);
    // SetAllButtonsActive lights all 64 floors of door 1 only.
    picture.SetAllButtonsActive(1, TButtonType::btADRUp, true);
    QCOMPARE(active(1, TButtonType::btADRUp), ~quint64(0));
    QCOMPARE(active(0, TButtonType::btADRUp), quint64(0));

    // Landing-call locks take all kinds of that door's floor.
    picture.SetButtonsLocked(1, false, 0b10);
    QVERIFY(!picture.ButtonLayer(1, 1, TButtonType::btADRUp)->ButtonEnabled());
    QVERIFY(!picture.ButtonLayer(1, 1, TButtonType::btADRDn)->ButtonEnabled());
    QVERIFY(picture.ButtonLayer(1, 1, TButtonType::btIDR)->ButtonEnabled());
    QVERIFY(picture.ButtonLayer(1, 0, TButtonType::btADRUp)->ButtonEnabled());
    // A mask without floor 1's bit enables it again, so the mask gives the state of each floor
    // rather than adding locks.
    picture.SetButtonsLocked(1, false, 0);
    QVERIFY(picture.ButtonLayer(1, 1, TButtonType::btADRUp)->ButtonEnabled());

    // Parking floors box the landing calls.
    picture.SetButtonsBoxed(0, false, 0b1000);
    QVERIFY(picture.ButtonLayer(3, 0, TButtonType::btADRDn)->Boxed());
    QVERIFY(!picture.ButtonLayer(3, 0, TButtonType::btIDR)->Boxed());
    QVERIFY(!picture.ButtonLayer(2, 0, TButtonType::btADRDn)->Boxed());
}

void tst_CallButtons::lockedCarCallsCountTheGroupOffset()
{
    ButtonPicture picture(m_artwork.get(), 10, repeated(QStringLiteral("$40001"), 10));
    picture.SetGrpOffs(3);
    // true selects car calls. With group offset 3, bit 2 locks floor 2 + 3 = 5.
    picture.SetButtonsLocked(0, true, 0b100);
    for (int floor = 0; floor < 10; ++floor)
        QCOMPARE(picture.ButtonLayer(floor, 0, TButtonType::btIDR)->ButtonEnabled(), floor != 5);
    QVERIFY(picture.ButtonLayer(2, 0, TButtonType::btADRUp)->ButtonEnabled());

    // Past the 64 floors of the table nothing is touched.
    ButtonPicture tall(m_artwork.get(), 64, repeated(QStringLiteral("1"), 64));
    tall.SetGrpOffs(62);
    tall.SetButtonsLocked(0, true, ~quint64(0));
    QVERIFY(!tall.ButtonLayer(62, 0, TButtonType::btIDR)->ButtonEnabled());
    QVERIFY(!tall.ButtonLayer(63, 0, TButtonType::btIDR)->ButtonEnabled());
    QVERIFY(tall.ButtonLayer(61, 0, TButtonType::btIDR)->ButtonEnabled());
}

void tst_CallButtons::buttonsDrawTheirState()
{
    ButtonPicture picture(m_artwork.get(), 4, repeated(QStringLiteral("1"), 4));
    // Measured from the shaft with SpaceLeft 30: 30 - 0 - 14 = 16, so the button lies fully inside
    // the picture.
    picture.ButtonOpt()->SetIDRPosShaft(true);
    picture.SetSpaceLeft(30);
    TButtonLayer* button = picture.ButtonLayer(1, 0, TButtonType::btIDR);
    const QRect place = button->location();
    QVERIFY(place.left() >= 0);
    // Each call recomposes the picture, so it sees the state set just before.
    const auto count = [&](QRgb colour) { return countPixels(picture.composedImage(), place, colour); };
    QVERIFY(count(NormalFace) > 20);
    QCOMPARE(count(LitFace), 0);

    picture.SetButtonActive(1, 0, TButtonType::btIDR, true);
    QVERIFY(count(LitFace) > 20);
    QCOMPARE(count(NormalFace), 0);
    const int lit = count(LitFace);

    // Locked: a black stroke across; boxed: a blue frame round it.
    picture.SetButtonsLocked(0, true, 0b10);
    QVERIFY(count(LitFace) < lit);
    // The inset rectangle keeps the count away from the button's outline.
    QVERIFY(countPixels(picture.composedImage(), place.adjusted(3, 3, -3, -3), 0xFF000000u) > 5);
    picture.SetButtonsBoxed(0, true, 0b10);
    // 4 * (w - 1) is the number of pixels on the outline of a w-by-w square.
    QVERIFY(count(0xFF0000FFu) >= 4 * (place.width() - 1));

    // Without its artwork a button is drawn as nothing at all.
    TBitmap32List empty;
    // An empty list has no entry 0, so the button's bitmap stays all zero, fully transparent.
    TButtonLayer bare(&picture, TButtonType::btIDR, &empty, 0, 0);
    bare.SetBounds(0, 0, 14, 14);
    QCOMPARE(countPixels(bare.bitmap(), bare.bitmap().rect(), 0u), 14 * 14);
}

void tst_CallButtons::clickRaisesButtonPress()
{
    ButtonPicture picture(m_artwork.get(), 4, repeated(QStringLiteral("$20001"), 4));
    picture.ButtonOpt()->SetIDRPosShaft(true);
    picture.ButtonOpt()->SetADRPosShaft(true);
    // Measured from the shaft with SpaceLeft 40: 40 - 16 - 14 = 10, so the landing up column stays
    // inside the picture.
    picture.ButtonOpt()->SetPosADR_AUP(16);
    picture.SetSpaceLeft(40);

    struct Press
    {
        Qt::MouseButton button;
        int floor;
        int door;
        TButtonType kind;
        bool enabled;
        bool boxed;
    };
    QList<Press> presses;
    bool toggle = false;
    std::optional<bool> enable;
    // change arrives false. Setting it to true toggles the button's light, and writing enabled
    // sets the button's enabled state.
    picture.OnButtonPress = [&](TElevatorImage* sender, Qt::MouseButton button, int floor, int door, TButtonType kind,
                                bool& change, bool& enabled, bool& boxed) {
        QCOMPARE(sender, &picture);
        QVERIFY(!change);
        presses << Press{button, floor, door, kind, enabled, boxed};
        change = toggle;
        if (enable)
            enabled = *enable;
    };
    int nameClicks = 0;
    picture.OnNameClick = [&](TMonitorImage*, Qt::MouseButton, Qt::KeyboardModifiers) { ++nameClicks; };

    press(&picture, picture.centreOf(2, 0, TButtonType::btIDR), Qt::LeftButton);
    QCOMPARE(presses.size(), 1);
    QCOMPARE(presses[0].floor, 2);
    QCOMPARE(presses[0].door, 0);
    QCOMPARE(presses[0].kind, TButtonType::btIDR);
    QVERIFY(presses[0].enabled);
    // A press alone does not light the button.
    QVERIFY(!picture.ButtonLayer(2, 0, TButtonType::btIDR)->Active());

    // The handler's ChangeButton toggles the light.
    toggle = true;
    press(&picture, picture.centreOf(1, 0, TButtonType::btADRUp), Qt::LeftButton);
    QCOMPARE(presses.last().kind, TButtonType::btADRUp);
    QCOMPARE(presses.last().floor, 1);
    QVERIFY(picture.ButtonLayer(1, 0, TButtonType::btADRUp)->Active());
    // A second toggling press puts the light out again.
    press(&picture, picture.centreOf(1, 0, TButtonType::btADRUp), Qt::LeftButton);
    QVERIFY(!picture.ButtonLayer(1, 0, TButtonType::btADRUp)->Active());

    // A locked or parked button is still pressed; the handler sees its state and
    // may change it.
    toggle = false;
    // Floor 3: its car call A is locked, and its landing calls A are boxed.
    picture.SetButtonsLocked(0, true, 0b1000);
    picture.SetButtonsBoxed(0, false, 0b1000);
    press(&picture, picture.centreOf(3, 0, TButtonType::btIDR), Qt::LeftButton);
    QVERIFY(!presses.last().enabled);
    QVERIFY(!presses.last().boxed);
    // From here on, the handler sets enabled to true on every press.
    enable = true;
    press(&picture, picture.centreOf(3, 0, TButtonType::btADRUp), Qt::RightButton);
    QVERIFY(presses.last().boxed);
    QVERIFY(presses.last().enabled);
    // The enabled value reported is the state before the handler ran. Afterwards the button is
    // enabled because the handler set it.
    press(&picture, picture.centreOf(3, 0, TButtonType::btIDR), Qt::RightButton);
    QVERIFY(!presses.last().enabled);
    QVERIFY(picture.ButtonLayer(3, 0, TButtonType::btIDR)->ButtonEnabled());
    QCOMPARE(presses.last().button, Qt::RightButton);

    // A right click on a button is the button's alone; elsewhere it names the picture.
    QCOMPARE(nameClicks, 0);
    // Near the right edge at mid-height there is no button, so the right click goes to
    // OnNameClick.
    press(&picture, QPoint(picture.width() - 2, picture.height() / 2), Qt::RightButton);
    QCOMPARE(nameClicks, 1);
    const qsizetype pressed = presses.size();
    // Without a handler a button is no button to the mouse.
    picture.OnButtonPress = nullptr;
    // Without OnButtonPress, a right click on a button counts as a name click.
    press(&picture, picture.centreOf(2, 0, TButtonType::btIDR), Qt::RightButton);
    QCOMPARE(nameClicks, 2);
    QCOMPARE(presses.size(), pressed);
}

void tst_CallButtons::viewKeepsTheButtons()
{
    ButtonPicture made(m_artwork.get(), 5, repeated(QStringLiteral("$40003"), 5));
    made.SetStyle(TElevatorStyle::stSingle);
    TButtonOpt* options = made.ButtonOpt();
    options->SetAutoIDRA(true);
    options->SetAutoADRA1(true);
    options->SetAutoADRA2(true);
    options->SetTextDoorA(QStringLiteral("A"));
    options->SetAutoSize(true);
    // A loaded picture shows the safety circuit it holds; so does this one.
    made.SetSikState(0);
    // Written under the name "Lift1" as a TElevatorImage.
    const QString text = ComponentText::writeComponent(made, QStringLiteral("Lift1"), QStringLiteral("TElevatorImage"));
    // The artwork is written as a reference, and door B's unused settings are written with their
    // default values.
    QVERIFY(text.contains(QStringLiteral("ButtonBitmaps = BmlButton")));
    QVERIFY(text.contains(QStringLiteral("ButtonOpt.AutoIDRB = False")));
    QVERIFY(text.contains(QStringLiteral("ButtonOpt.TextDoorB = ''")));

    QString error;
    const auto node = ComponentText::parse(text, &error);
    QVERIFY2(node, qPrintable(error));
    TElevatorImage copy;
    // Properties are applied between BeginLoad and Loaded. Loaded is given the View origin, and
    // the buttons are rebuilt from what was read.
    copy.BeginLoad();
    QStringList errors;
    ComponentText::applyProperties(copy, *node, &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    copy.Loaded(TElevatorImage::LoadOrigin::View);
    // The read picture refers to the very artwork object the test made.
    QCOMPARE(copy.ButtonBitmaps(), m_artwork.get());
    QCOMPARE(copy.ButtonOpt()->ButtonCount(), made.ButtonOpt()->ButtonCount());
    QCOMPARE(copy.size(), made.size());
    QCOMPARE(copy.SpaceLeft(), made.SpaceLeft());
    for (int floor = 0; floor < 5; ++floor) {
        for (int slot = 0; slot < TButtonOpt::SlotsPerFloor; ++slot) {
            const TButtonLayer* original = made.ButtonOpt()->Button(floor, slot);
            const TButtonLayer* read = copy.ButtonOpt()->Button(floor, slot);
            // A slot must be filled in the copy exactly where it is filled in the original.
            QCOMPARE(bool(read), bool(original));
            if (read)
                QCOMPARE(read->location(), original->location());
        }
    }
    // Buttons, layout and safety circuit all match, so the two composed images must be identical.
    QCOMPARE(copy.composedImage(), made.composedImage());
}

void tst_CallButtons::screenshots()
{
    // Gives a picture six floors named from U1 to 4, with E as floor index 1, all six automatic
    // columns, some lit, locked and boxed buttons, a safety circuit and a status.
    const auto dress = [this](TElevatorImage& picture, int zoom) {
        picture.SetStyle(TElevatorStyle::stSingle);
        picture.SetRealPosFloor(positions(6));
        const QStringList names{"U1", "E", "1", "2", "3", "4"};
        picture.SetFloorText(0, names);
        picture.SetFloorText(1, names);
        picture.SetEGFloorIndex(1);
        picture.SetControlName(QStringLiteral("Lift A"));
        // Door B is not served in the basement; the top floor has one up/down button.
        picture.SetButtonConfig({"$10001", "$40003", "$40003", "$40003", "$40003", "$10003"});
        picture.SetButtonBitmaps(m_artwork.get());
        TButtonOpt* options = picture.ButtonOpt();
        // Member-function pointers switch on all six automatic columns in one loop.
        for (auto setter : {&TButtonOpt::SetAutoIDRA, &TButtonOpt::SetAutoIDRB, &TButtonOpt::SetAutoADRA1,
                            &TButtonOpt::SetAutoADRA2, &TButtonOpt::SetAutoADRB1, &TButtonOpt::SetAutoADRB2})
            (options->*setter)(true);
        options->SetTextDoorA(QStringLiteral("A"));
        options->SetTextDoorB(QStringLiteral("B"));
        options->SetAutoSize(true);
        picture.SetZoomLevel(zoom);
        picture.SetRealPos(6000);
        picture.SetFloor(2);
        picture.SetDirectionEAZ(TDirection::dtUp);
        picture.SetButtonActive(4, 0, TButtonType::btIDR, true);
        picture.SetButtonActive(5, 1, TButtonType::btIDR, true);
        picture.SetButtonActive(0, 0, TButtonType::btADRUp, true);
        picture.SetButtonActive(3, 1, TButtonType::btADRDn, true);
        // Floor 2's car calls are locked, floor 1 is a parking floor.
        picture.SetButtonsLocked(0, true, 0b100);
        picture.SetButtonsLocked(1, true, 0b100);
        picture.SetButtonsBoxed(0, false, 0b10);
        picture.SetButtonsBoxed(1, false, 0b10);
        // Sets the flag bits for sikTK and sikNH, the bit positions being the enum values.
        picture.SetSikState(TSikStates(1u << int(TSikState::sikTK) | 1u << int(TSikState::sikNH)));
        picture.SetStatus(0xFF007F00u, clWhite, QStringLiteral("Normal"));
    };
    // Each zoom level gets a fresh picture so no state carries over between the two screenshots.
    for (int zoom : {2, 12}) {
        TElevatorImage picture;
        dress(picture, zoom);
        QVERIFY(!Screenshots::save(&picture, QStringLiteral("buttons-zoom-%1").arg(zoom)).isEmpty());
    }
}

QTEST_MAIN(tst_CallButtons)
#include "tst_CallButtons.moc"
