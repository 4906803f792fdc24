// The cabin of the large lift picture: drawn from its artwork by the state flags,
// and its doors stepping through their frames while they open and close.
#include <QPainter>
#include <QtTest>

#include "client/visual/CabinArtwork.h"
#include "client/visual/LayeredImage.h"
#include "client/visual/PublishedProperties.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/TElevatorImage.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

using S = TCabinState;

// Splits on single spaces and drops empty pieces, so "0 3000 6000" gives three entries and doubled
// spaces add none.
QStringList words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// What the cabin layer must show: the composition, stretched to the layer.
QImage expectedCabin(const TElevatorImage& picture, TCabinStates state, int frameA, int frameB = 0, int frameC = 0)
{
    // The comparisons below are pixel-exact, so the expected layer is built at the layer's own
    // size and format, and the composition is scaled smoothly over the whole rect, as the picture
    // is expected to draw it.
    const QImage& layer = picture.CabinLayer()->bitmap();
    QImage expected(layer.size(), layer.format());
    expected.fill(Qt::transparent);
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Source mode writes the composition's pixels, alpha included, over the transparent fill
    // instead of blending with it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The picture's own door-animation flag and shaft colour go into Compose, so the expectation
    // follows SetAnimatedDoors and SetColorShaft. frameB and frameC default to 0 for the one-door
    // cabin.
    painter.drawImage(expected.rect(), picture.CabinBitmaps()->Compose(state, picture.AnimatedDoors(), frameA, frameB,
                                                                       frameC, picture.ColorShaft()));
    painter.end();
    return expected;
}

} // namespace

// Each slot starts from the picture init builds: floors at 0, 3000 and 6000 mm, single style,
// one-door artwork and doors animated by default.
class tst_ElevatorCabin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cabinFollowsTheFlags();
    void withoutArtworkOnlyStores();
    void openingRunsTheFramesThenOpens();
    void closingRestartsAtEveryCall();
    void openingDoesNotRestartARunningDoor();
    void withoutAnimationMotionMarks();
    void intervalWithoutTimeNeverTicks_data();
    void intervalWithoutTimeNeverTicks();
    void directionSwitchesArrows_data();
    void directionSwitchesArrows();
    void twoDoorsAnimateApart();
    void viewFileKeepsTheCabin();
    void screenshots();

private:
    // The test owns both artwork lists and hands the picture only the raw pointer.
    // withoutArtworkOnlyStores shows that destroying a list clears the picture's reference to it.
    std::unique_ptr<TCabinBitmapList> m_oneDoor;
    std::unique_ptr<TCabinBitmapList> m_twoDoors;
    std::unique_ptr<TElevatorImage> m_picture;

    TElevatorImage& picture() { return *m_picture; }
    // Ticks door A until its timer stops; the frames it showed.
    QList<int> runDoor(int door);
};

// QtTest calls this before every test function, so no door state or artwork carries over from one
// test into the next.
void tst_ElevatorCabin::init()
{
    // Made without a parent, so these unique_ptrs are the lists' only owners.
    m_oneDoor.reset(CabinArtwork::oneDoor(nullptr));
    m_twoDoors.reset(CabinArtwork::twoDoors(nullptr));
    m_picture = std::make_unique<TElevatorImage>();
    m_picture->SetStyle(TElevatorStyle::stSingle);
    m_picture->SetRealPosFloor(words("0 3000 6000"));
    m_picture->SetFloorText(0, words("E0 E1 E2"));
    m_picture->SetFloorText(1, words("E0 E1 E2"));
    m_picture->SetCabinBitmaps(m_oneDoor.get());
}

// Only the picture goes here; the lists live until the next init replaces them or the test object
// is destroyed.
void tst_ElevatorCabin::cleanup()
{
    m_picture.reset();
}

QList<int> tst_ElevatorCabin::runDoor(int door)
{
    QList<int> frames;
    // The cap of 100 ticks ends the loop if a timer never stops. The frame is read after each
    // tick, so the last entry is the frame left by the tick that stopped the timer.
    for (int tick = 0; tick < 100 && picture().DoorTimerActive(door); ++tick) {
        picture().DoorTimerTick(door);
        frames << picture().DoorFrame(door);
    }
    return frames;
}

void tst_ElevatorCabin::cabinFollowsTheFlags()
{
    // No opening or closing flag is set, so no door timer runs and the cabin is drawn at frame 0.
    const TCabinStates locked = S::csDoorLocked | S::csError;
    picture().SetCabinState(locked);
    QCOMPARE(picture().CabinLayer()->bitmap(), expectedCabin(picture(), locked, 0));
    // Another colour of the shaft is the cabin's colour too.
    picture().SetColorShaft(TColor32(0xFF3060A0u));
    // The layer is redrawn by SetColorShaft alone, since Compose is now called with the new
    // colour.
    QCOMPARE(picture().CabinLayer()->bitmap(), expectedCabin(picture(), locked, 0));
    // Not the empty layer of a picture without artwork.
    QVERIFY(picture().CabinLayer()->bitmap().pixel(picture().CabinSize() / 2, picture().CabinSize() / 2) != 0);
}

void tst_ElevatorCabin::withoutArtworkOnlyStores()
{
    // With no artwork the state is stored but nothing animates: no timer starts for door A.
    picture().SetCabinBitmaps(nullptr);
    picture().SetCabinState(S::csOpeningDoorA);
    QCOMPARE(picture().CabinState(), TCabinStates(S::csOpeningDoorA));
    QVERIFY(!picture().DoorTimerActive(0));
    // A list that goes away leaves the picture without artwork.
    picture().SetCabinBitmaps(m_oneDoor.get());
    // The list is destroyed while the picture still refers to it; the picture must then report no
    // artwork instead of keeping the pointer.
    m_oneDoor.reset();
    QVERIFY(!picture().CabinBitmaps());
    picture().SetCabinState(S::csClosingDoorA);
    QVERIFY(!picture().DoorTimerActive(0));
}

void tst_ElevatorCabin::openingRunsTheFramesThenOpens()
{
    // Before the first tick the frame is 0.
    picture().SetCabinState(S::csOpeningDoorA);
    QVERIFY(picture().DoorTimerActive(0));
    QCOMPARE(picture().DoorFrame(0), 0);
    const QList<int> frames = runDoor(0);
    // 21..33, then one more tick ends it: 14 ticks.
    QList<int> expected;
    // Each tick shows the next frame, 21 through 33 for this artwork. The fourteenth tick stops
    // the timer, resets the frame to 0 and replaces the opening flag by the open flag.
    for (int frame = 21; frame <= 33; ++frame)
        expected << frame;
    expected << 0;
    QCOMPARE(frames, expected);
    QCOMPARE(picture().CabinState(), TCabinStates(S::csOpenDoorA));
    QVERIFY(!picture().DoorTimerActive(0));
    // The finished door is drawn at frame 0, the open-door flag choosing the image.
    QCOMPARE(picture().CabinLayer()->bitmap(), expectedCabin(picture(), S::csOpenDoorA, 0));
}

void tst_ElevatorCabin::closingRestartsAtEveryCall()
{
    picture().SetCabinState(S::csOpenDoorA);
    picture().SetCabinState(S::csClosingDoorA | S::csOpenDoorA);
    // The open flag goes at once; the frames run from the open door down.
    QCOMPARE(picture().CabinState(), TCabinStates(S::csClosingDoorA));
    // Closing counts down from the top frame: the first tick shows 33, the second 32.
    picture().DoorTimerTick(0);
    picture().DoorTimerTick(0);
    QCOMPARE(picture().DoorFrame(0), 32);
    QCOMPARE(picture().CabinLayer()->bitmap(), expectedCabin(picture(), S::csClosingDoorA, 32));
    // Setting the same closing state again resets the frame to 0 and the next tick starts over at
    // 33.
    picture().SetCabinState(S::csClosingDoorA);
    QCOMPARE(picture().DoorFrame(0), 0);
    picture().DoorTimerTick(0);
    QCOMPARE(picture().DoorFrame(0), 33);
    // After the restart the run shows 32 down to 21, twelve frames, then 0 as the timer stops and
    // the closing flag goes, leaving no flags at all.
    const QList<int> frames = runDoor(0);
    QCOMPARE(frames.size(), 13); // 32..21, then the end
    QCOMPARE(frames.last(), 0);
    QCOMPARE(picture().CabinState(), TCabinStates());
}

void tst_ElevatorCabin::openingDoesNotRestartARunningDoor()
{
    // Two ticks show 21 and 22. Setting the opening flag again, now with csLanding, keeps frame 22
    // rather than restarting the door.
    picture().SetCabinState(S::csOpeningDoorA);
    picture().DoorTimerTick(0);
    picture().DoorTimerTick(0);
    picture().SetCabinState(S::csOpeningDoorA | S::csLanding);
    QCOMPARE(picture().DoorFrame(0), 22);
    // While the door runs, its tick draws the cabin, with the new flags.
    picture().DoorTimerTick(0);
    // Frame 23 is one past the kept frame, drawn with csLanding included.
    QCOMPARE(picture().CabinLayer()->bitmap(), expectedCabin(picture(), S::csOpeningDoorA | S::csLanding, 23));
}

void tst_ElevatorCabin::withoutAnimationMotionMarks()
{
    // Without animation no timer starts; the flag is kept and the cabin is drawn at frame 0.
    picture().SetAnimatedDoors(false);
    QVERIFY(!picture().AnimatedDoors());
    picture().SetCabinState(S::csOpeningDoorA);
    QVERIFY(!picture().DoorTimerActive(0));
    QCOMPARE(picture().CabinState(), TCabinStates(S::csOpeningDoorA));
    const QImage opening = picture().CabinLayer()->bitmap();
    QCOMPARE(opening, expectedCabin(picture(), S::csOpeningDoorA, 0));
    picture().SetCabinState(S::csClosingDoorA);
    // Closing must draw differently from opening even without frames, so the flags alone show
    // which way the door moves.
    QVERIFY(picture().CabinLayer()->bitmap() != opening);
    // Switched on again, the doors animate.
    picture().SetAnimatedDoors(true);
    // With animation back on, the same closing call starts the timer.
    picture().SetCabinState(S::csClosingDoorA);
    QVERIFY(picture().DoorTimerActive(0));
}

void tst_ElevatorCabin::intervalWithoutTimeNeverTicks_data()
{
    // Only a positive interval gives a running timer; the zero and negative rows expect none.
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("ticks");
    QTest::newRow("zero") << 0 << false;
    QTest::newRow("negative") << -100 << false;
    QTest::newRow("positive") << 20 << true;
}

// A view's interval of 0 leaves the doors still rather than stepping them as
// fast as the event loop turns; a positive interval is kept as it is.
void tst_ElevatorCabin::intervalWithoutTimeNeverTicks()
{
    QFETCH(int, interval);
    QFETCH(bool, ticks);
    // The interval is stored as given, zero and negative included; only the timer declines it.
    picture().SetAnimatedInterval(interval);
    QCOMPARE(picture().AnimatedInterval(), interval);
    picture().SetCabinState(S::csOpeningDoorA);
    QCOMPARE(picture().DoorTimerActive(0), ticks);
    // QTRY_VERIFY spins the event loop until the real 20 ms timer has stepped the door. Without
    // ticks the cabin stays at frame 0.
    if (ticks)
        QTRY_VERIFY(picture().DoorFrame(0) != 0);
    else
        QCOMPARE(picture().CabinLayer()->bitmap(), expectedCabin(picture(), S::csOpeningDoorA, 0));

    // Set while a door runs: it stops there.
    picture().SetAnimatedInterval(20);
    picture().SetCabinState(S::csClosingDoorA);
    QVERIFY(picture().DoorTimerActive(0));
    // The interval changes under a running door: a non-positive value stops its timer, a positive
    // one leaves it running.
    picture().SetAnimatedInterval(interval);
    QCOMPARE(picture().DoorTimerActive(0), ticks);
}

void tst_ElevatorCabin::directionSwitchesArrows_data()
{
    // Each row sets one direction, then another; the expected arrows are those left after the
    // second call. dtUpDown keeps the arrow of the direction before it.
    QTest::addColumn<TDirection>("first");
    QTest::addColumn<TDirection>("then");
    QTest::addColumn<TCabinStates>("arrows");
    QTest::newRow("up") << TDirection::dtNone << TDirection::dtUp << TCabinStates(S::csArrowUp);
    QTest::newRow("down after up") << TDirection::dtUp << TDirection::dtDown << TCabinStates(S::csArrowDown);
    QTest::newRow("none") << TDirection::dtDown << TDirection::dtNone << TCabinStates();
    QTest::newRow("up-down keeps") << TDirection::dtUp << TDirection::dtUpDown << TCabinStates(S::csArrowUp);
}

void tst_ElevatorCabin::directionSwitchesArrows()
{
    QFETCH(TDirection, first);
    QFETCH(TDirection, then);
    QFETCH(TCabinStates, arrows);
    // csLanding is set first so the check shows that directions change only the arrow flags.
    picture().SetCabinState(S::csLanding);
    picture().SetDirection(first);
    picture().SetDirection(then);
    QCOMPARE(picture().CabinState(), arrows | S::csLanding);
}

void tst_ElevatorCabin::twoDoorsAnimateApart()
{
    picture().SetCabinBitmaps(m_twoDoors.get());
    // Door B closes from open, so its open flag goes at once, as for door A in
    // closingRestartsAtEveryCall.
    picture().SetCabinState(S::csOpeningDoorA | S::csClosingDoorB | S::csOpenDoorB);
    QVERIFY(picture().DoorTimerActive(0));
    QVERIFY(picture().DoorTimerActive(1));
    // Index 2 is in neither state, so it gets no timer.
    QVERIFY(!picture().DoorTimerActive(2));
    picture().DoorTimerTick(0);
    picture().DoorTimerTick(1);
    // With the two-door artwork door A opens over frames 21..26 and door B closes over 32..27.
    QCOMPARE(picture().DoorFrame(0), 21);
    QCOMPARE(picture().DoorFrame(1), 32);
    // frameA and frameB carry the two doors' frames into Compose.
    QCOMPARE(picture().CabinLayer()->bitmap(), expectedCabin(picture(), S::csOpeningDoorA | S::csClosingDoorB, 21, 32));
    const QList<int> a = runDoor(0);
    const QList<int> b = runDoor(1);
    // Each run ends with 0 as its timer stops.
    QCOMPARE(a, QList<int>({22, 23, 24, 25, 26, 0}));
    QCOMPARE(b, QList<int>({31, 30, 29, 28, 27, 0}));
    // Door A ends with the open flag; door B, having closed, ends with none.
    QCOMPARE(picture().CabinState(), TCabinStates(S::csOpenDoorA));
}

void tst_ElevatorCabin::viewFileKeepsTheCabin()
{
    // The list is written by its object name, so it needs one before the picture is saved.
    m_twoDoors->setObjectName(QStringLiteral("CabinBitmapsTwo"));
    picture().SetCabinBitmaps(m_twoDoors.get());
    picture().SetAnimatedDoors(false);
    picture().SetAnimatedInterval(40);
    picture().SetCabinAlpha(200);
    picture().SetCabinState(S::csDoorLocked | S::csOpenDoorB);
    const QString text =
        ComponentText::writeComponent(picture(), QStringLiteral("Lift1"), QStringLiteral("TElevatorImage"));
    QVERIFY2(text.contains(QStringLiteral("CabinBitmaps = CabinBitmapsTwo")), qPrintable(text));
    // The flags are written as a bracketed list of flag names.
    QVERIFY2(text.contains(QStringLiteral("CabinState = [csOpenDoorB, csDoorLocked]")), qPrintable(text));

    QString error;
    // parse returns null and fills error when the text does not parse.
    const auto node = ComponentText::parse(text, &error);
    QVERIFY2(node, qPrintable(error));
    TElevatorImage copy;
    // Properties are applied between BeginLoad and Loaded(View), as in every load in these tests.
    copy.BeginLoad();
    QStringList errors;
    ComponentText::applyProperties(copy, *node, &errors);
    copy.Loaded(TElevatorImage::LoadOrigin::View);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    // The name in the text resolves to the existing list object.
    QCOMPARE(copy.CabinBitmaps(), m_twoDoors.get());
    QVERIFY(!copy.AnimatedDoors());
    QCOMPARE(copy.AnimatedInterval(), 40);
    QCOMPARE(copy.CabinAlpha(), 200);
    QCOMPARE(copy.CabinState(), TCabinStates(S::csDoorLocked | S::csOpenDoorB));
    // After Loaded the cabin layer is already drawn for the loaded state.
    QCOMPARE(copy.CabinLayer()->bitmap(), expectedCabin(copy, copy.CabinState(), 0));

    // A list that does not exist is reported, and the picture stays without.
    m_twoDoors.reset();
    // Applying the same node once the list is gone: the unresolved name gives exactly one error
    // and the picture keeps no artwork.
    TElevatorImage orphan;
    errors.clear();
    ComponentText::applyProperties(orphan, *node, &errors);
    QCOMPARE(errors.size(), 1);
    QVERIFY(!orphan.CabinBitmaps());
}

void tst_ElevatorCabin::screenshots()
{
    const auto shot = [this](const QString& name) { QVERIFY(!Screenshots::save(m_picture.get(), name).isEmpty()); };
    // The cabin stands at the middle floor for every shot.
    picture().SetRealPos(3000);
    picture().SetCabinState({});
    shot(QStringLiteral("1-closed"));
    picture().SetCabinState(S::csOpeningDoorA | S::csLanding | S::csArrowUp);
    // Seven ticks leave door A halfway, at frame 27 of 21..33.
    for (int tick = 0; tick < 7; ++tick)
        picture().DoorTimerTick(0);
    shot(QStringLiteral("2-opening"));
    // runDoor finishes the opening, so the next shot shows the open door.
    runDoor(0);
    shot(QStringLiteral("3-open"));
    picture().SetCabinBitmaps(m_twoDoors.get());
    picture().SetCabinState(S::csOpenDoorA | S::csDoorLocked);
    picture().SetRealPos(6000);
    shot(QStringLiteral("4-two-doors-locked"));
    // A disabled picture shows its veil over the shaft.
    picture().SetEnabled(false);
    shot(QStringLiteral("5-not-alive"));
}

QTEST_MAIN(tst_ElevatorCabin)
#include "tst_ElevatorCabin.moc"
