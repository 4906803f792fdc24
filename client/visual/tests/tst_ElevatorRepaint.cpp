// The large lift picture draws again only the areas a change touches. A screen
// keeps what was drawn before, so every area left out shows a stale picture:
// here each state change is followed by drawing only the areas the picture
// asked for into a kept image, which must then equal the whole picture drawn
// afresh, and once more after every layer was made again from the state.

#include <array>
#include <memory>

#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include "client/visual/ButtonArtwork.h"
#include "client/visual/CabinArtwork.h"
#include "client/visual/Color32.h"
#include "client/visual/TBitmap32List.h"
#include "client/visual/TButtonLayer.h"
#include "client/visual/TButtonOpt.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TMiniElevatorImage.h"
#include "client/visual/TTextLayer.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

QStringList words(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// What a window's backing store holds of one picture: only the regions of the
// picture's paint events are drawn into it, each through the picture's own
// paint path, over what was there before.
class Screen : public QObject
{
public:
    // The screen starts with the whole picture.
    explicit Screen(QWidget& picture) : m_picture(picture)
    {
        m_picture.installEventFilter(this);
        m_picture.update();
    }
    ~Screen() override { m_picture.removeEventFilter(this); }

    const QImage& image() const { return m_image; }

    // Lets the picture paint what it asked for and draws those regions. One
    // pixel is always asked for, so there is a paint to wait for even when a
    // change asked for nothing.
    bool sync()
    {
        m_painted = false;
        m_picture.update(QRect(0, 0, 1, 1));
        if (!QTest::qWaitFor([this] { return m_painted; }))
            return false;
        if (m_image.size() != m_picture.size()) {
            // A backing store keeps the old pixels where they still fit; the
            // rest shows a colour no picture has.
            QImage resized(m_picture.size(), QImage::Format_ARGB32_Premultiplied);
            resized.fill(0xFFFF00FFu);
            QPainter painter(&resized);
            painter.drawImage(0, 0, m_image);
            painter.end();
            m_image = resized;
        }
        m_rendering = true;
        m_picture.render(&m_image, m_pending.boundingRect().topLeft(), m_pending, QWidget::RenderFlags());
        m_rendering = false;
        m_pending = QRegion();
        return true;
    }

    // The whole picture drawn afresh.
    QImage whole()
    {
        QImage image(m_picture.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(0xFFFF00FFu);
        m_rendering = true;
        m_picture.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        m_rendering = false;
        return image;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_picture && event->type() == QEvent::Paint && !m_rendering) {
            m_pending += static_cast<QPaintEvent*>(event)->region();
            m_painted = true;
        }
        return false;
    }

private:
    QWidget& m_picture;
    QImage m_image;
    QRegion m_pending;
    bool m_painted = false;
    bool m_rendering = false;
};

// The first differing pixel, for a failure that says where to look.
QString firstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("(%1,%2): %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16)
                    .arg(b.pixel(x, y), 8, 16);
        }
    }
    return QString();
}

TCabinStates cabinStates(const QString& names)
{
    static const QStringList all{
        QStringLiteral("csArrowUp"),      QStringLiteral("csArrowDown"),    QStringLiteral("csLanding"),
        QStringLiteral("csError"),        QStringLiteral("csOpenDoorA"),    QStringLiteral("csOpenDoorB"),
        QStringLiteral("csOpenDoorC"),    QStringLiteral("csOpeningDoorA"), QStringLiteral("csClosingDoorA"),
        QStringLiteral("csOpeningDoorB"), QStringLiteral("csClosingDoorB"), QStringLiteral("csOpeningDoorC"),
        QStringLiteral("csClosingDoorC"), QStringLiteral("csOutOfGroup"),   QStringLiteral("csLightInterruptDoorA"),
    };
    TCabinStates states;
    for (const QString& name : names.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        const qsizetype bit = all.indexOf(name);
        if (bit >= 0)
            states |= TCabinStates::fromInt(1 << bit);
    }
    return states;
}

TButtonType buttonKind(const QString& name)
{
    if (name == QLatin1String("up"))
        return TButtonType::btADRUp;
    if (name == QLatin1String("down"))
        return TButtonType::btADRDn;
    return TButtonType::btIDR;
}

} // namespace

class tst_ElevatorRepaint : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void changedAreasGiveTheWholePicture_data();
    void changedAreasGiveTheWholePicture();
    void changesWhileHiddenShowWhenShown_data() { changedAreasGiveTheWholePicture_data(); }
    void changesWhileHiddenShowWhenShown();
    void alikePicturesShareTheirDrawings_data();
    void alikePicturesShareTheirDrawings();
    void blinkingBoxGivesTheWholePicture();
    void stripsFollowTheBackground();
    void loadedPictureDrawsItsStrips();

private:
    std::unique_ptr<TCabinBitmapList> m_cabins;
    std::unique_ptr<TBitmap32List> m_buttons;
    std::unique_ptr<TElevatorImage> m_picture;

    // One step of a script: "pos 4500", "state csOpeningDoorA+csArrowUp",
    // "tick 0", "ticks 0 5", "call 2 0 up 1", "alive 0", "size 120 500",
    // "zoom 4", "shaftex 1", "colour ff3060a0", "status OUT", "eaz 12",
    // "names 0 A B C D", "showmode smFixed".
    void run(const QString& step);
    // The picture of every test, not shown yet.
    std::unique_ptr<TElevatorImage> makePicture() const;
};

void tst_ElevatorRepaint::init()
{
    m_cabins.reset(CabinArtwork::oneDoor(nullptr));
    m_buttons.reset(ButtonArtwork::make(nullptr));
    m_picture = makePicture();
    m_picture->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_picture.get()));
}

std::unique_ptr<TElevatorImage> tst_ElevatorRepaint::makePicture() const
{
    auto made = std::make_unique<TElevatorImage>();
    TElevatorImage& picture = *made;
    picture.SetStyle(TElevatorStyle::stSingle);
    picture.SetRealPosFloor(words(QStringLiteral("0 3000 6000 9000")));
    picture.SetFloorText(0, words(QStringLiteral("E0 E1 E2 E3")));
    picture.SetFloorText(1, words(QStringLiteral("E0 E1 E2 E3")));
    // Both doors at every floor, a car call and landing calls up and down each.
    picture.SetButtonConfig(words(QStringLiteral("262147 262147 262147 262147")));
    for (int floor = 0; floor < 4; ++floor) {
        const int at = floor * 3000;
        picture.AddZone(0, at - 500, at);
        picture.AddZone(1, at - 150, at + 150);
        picture.AddZone(2, at - 100, at + 100);
        picture.AddZone(3, at, at + 500);
        picture.AddZone(4, at - 20, at + 20);
    }
    TButtonOpt* buttons = picture.ButtonOpt();
    buttons->SetAutoIDRA(true);
    buttons->SetAutoIDRB(true);
    buttons->SetAutoADRA1(true);
    buttons->SetAutoADRA2(true);
    buttons->SetTextDoorA(QStringLiteral("A"));
    buttons->SetTextDoorB(QStringLiteral("B"));
    picture.SetButtonBitmaps(m_buttons.get());
    buttons->SetAutoSize(true);
    picture.SetCabinBitmaps(m_cabins.get());
    // The door timers run, so state changes leave the drawing to the ticks as
    // on the screen, but only the script ticks them.
    picture.SetAnimatedInterval(24 * 3600 * 1000);
    picture.SetControlName(QStringLiteral("Lift 1"));
    picture.SetEAZText(QStringLiteral("E0"));
    picture.resize(picture.width(), 420);
    return made;
}

void tst_ElevatorRepaint::cleanup()
{
    m_picture.reset();
}

void tst_ElevatorRepaint::run(const QString& step)
{
    TElevatorImage& picture = *m_picture;
    const QStringList w = words(step);
    const QString& verb = w.at(0);
    const auto number = [&w](int i) { return w.at(i).toInt(); };
    if (verb == QLatin1String("pos")) {
        picture.SetRealPos(number(1));
    } else if (verb == QLatin1String("state")) {
        picture.SetCabinState(cabinStates(w.value(1)));
    } else if (verb == QLatin1String("tick")) {
        picture.DoorTimerTick(number(1));
    } else if (verb == QLatin1String("ticks")) {
        for (int i = 0; i < number(2); ++i)
            picture.DoorTimerTick(number(1));
    } else if (verb == QLatin1String("call")) {
        picture.SetButtonActive(number(1), number(2), buttonKind(w.at(3)), number(4) != 0);
    } else if (verb == QLatin1String("calls")) {
        picture.SetButtonsActive(number(1), buttonKind(w.at(2)), w.at(3).toULongLong(nullptr, 16));
    } else if (verb == QLatin1String("alive")) {
        picture.SetEnabled(number(1) != 0);
    } else if (verb == QLatin1String("size")) {
        picture.resize(number(1), number(2));
    } else if (verb == QLatin1String("zoom")) {
        picture.SetZoomLevel(number(1));
    } else if (verb == QLatin1String("shaftex")) {
        picture.SetViewShaftEx(number(1) != 0);
        picture.SetViewShaftExAuto(number(1) != 0);
    } else if (verb == QLatin1String("floorpos")) {
        picture.SetViewFloorPos(number(1) != 0);
    } else if (verb == QLatin1String("colour")) {
        picture.SetColorShaft(TColor32(w.at(1).toUInt(nullptr, 16)));
    } else if (verb == QLatin1String("status")) {
        picture.SetStatus(0xFFFF0000u, clYellow, w.value(1));
    } else if (verb == QLatin1String("eaz")) {
        picture.SetEAZText(w.value(1));
    } else if (verb == QLatin1String("direction")) {
        picture.SetDirectionEAZ(TDirection(number(1)));
        picture.SetDirection(TDirection(number(1)));
    } else if (verb == QLatin1String("names")) {
        picture.SetFloorText(number(1), w.mid(2));
    } else if (verb == QLatin1String("maxima")) {
        picture.SetShowMode(TShowMode::smSameHeight);
        picture.SetLayoutMaxima(number(1), 4, 0, 0, 0, 0, number(1));
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

void tst_ElevatorRepaint::changedAreasGiveTheWholePicture_data()
{
    QTest::addColumn<QStringList>("steps");

    const auto row = [](const char* name, const char* script) {
        QTest::newRow(name) << QString::fromLatin1(script).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    };
    row("position up and down", "pos 1500;pos 3000;pos 3010;pos 8999;pos 9000;pos 200;pos 0");
    row("position far beyond the floors", "pos 20000;pos -5000;pos 4500");
    row("door opens frame by frame", "pos 3000;state csOpeningDoorA;tick 0;tick 0;ticks 0 5;ticks 0 10");
    row("door closes frame by frame", "pos 6000;state csOpenDoorA;state csClosingDoorA;tick 0;ticks 0 3;ticks 0 20");
    row("door closing restarts", "state csOpeningDoorA;ticks 0 6;state csClosingDoorA;tick 0;state csClosingDoorA;"
                                 "ticks 0 20");
    row("cabin marks", "state csArrowUp;state csArrowUp+csLanding;state csError;state csOutOfGroup+"
                       "csLightInterruptDoorA+csOpenDoorA;state ");
    row("calls set and cleared", "call 0 0 car 1;call 3 1 car 1;call 2 0 up 1;call 1 0 down 1;call 0 0 car 0;"
                                 "calls 0 up f;calls 0 up 0;call 3 1 car 0");
    row("not alive and back", "alive 0;pos 4000;alive 1;alive 0;alive 1");
    row("texts", "status OUT;eaz 12;direction 1;eaz 13;direction 0;status ------");
    row("resize", "pos 3000;size 140 600;pos 6000;size 100 300;state csOpeningDoorA;tick 0;size 120 420");
    row("zoom", "pos 3000;zoom 4;pos 4500;zoom 0;zoom 12;pos 9000");
    row("zone change", "shaftex 1;pos 2900;pos 3000;pos 3010;pos 3200;pos 5990;shaftex 0;pos 3000");
    row("floor positions written", "floorpos 1;shaftex 1;pos 3000;pos 100;pos 9000");
    row("colour and names", "pos 3000;colour ff3060a0;state csArrowDown;names 0 U0 U1 U2 U3;names 1 R0 R1;"
                            "colour ffffffff");
    row("common scale", "pos 6000;maxima 18000;pos 9000;maxima 9000;pos 1000");
    row("travel with doors and calls", "call 3 0 car 1;direction 1;pos 500;pos 1500;pos 2500;call 1 0 up 1;"
                                       "pos 3000;direction 0;state csOpeningDoorA+csLanding;ticks 0 4;pos 3001;"
                                       "ticks 0 12;call 1 0 up 0;state csClosingDoorA;ticks 0 7;alive 0;ticks 0 8;"
                                       "alive 1;direction 2;pos 2000;pos 0;call 3 0 car 0");
    row("zones, doors and resize", "shaftex 1;pos 3000;state csOpeningDoorA;ticks 0 3;size 160 500;pos 3100;"
                                   "ticks 0 20;zoom 5;pos 6000;state csClosingDoorA;ticks 0 4;zoom 2;ticks 0 20");
}

void tst_ElevatorRepaint::changedAreasGiveTheWholePicture()
{
    QFETCH(QStringList, steps);
    TElevatorImage& picture = *m_picture;
    Screen screen(picture);
    QVERIFY(screen.sync());
    QCOMPARE(screen.image(), screen.whole());

    for (const QString& step : steps) {
        run(step);
        QVERIFY2(screen.sync(), qPrintable(step));
        const QImage whole = screen.whole();
        QVERIFY2(screen.image() == whole,
                 qPrintable(step + QStringLiteral(": ") + firstDifference(screen.image(), whole)));
    }

    // Every layer made again from the state the picture holds must look the
    // same: nothing kept from an earlier state shows. A resize draws a moving
    // door without its frame until the next tick, so the doors come to rest first.
    for (int door = 0; door < 3; ++door) {
        for (int tick = 0; tick < 100 && picture.DoorTimerActive(door); ++tick)
            picture.DoorTimerTick(door);
    }
    QVERIFY(screen.sync());
    const QImage shown = screen.image();
    picture.Resize();
    const QImage afresh = screen.whole();
    QVERIFY2(shown == afresh, qPrintable(firstDifference(shown, afresh)));

    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY(!Screenshots::save(&picture, QStringLiteral("repaint-") + name).isEmpty());
}

void tst_ElevatorRepaint::changesWhileHiddenShowWhenShown()
{
    // A picture that is not shown leaves its shaft and floors undrawn until it is
    // shown or drawn: everything changed meanwhile, its size too, must be in them.
    QFETCH(QStringList, steps);
    TElevatorImage& picture = *m_picture;
    picture.hide();
    for (const QString& step : steps)
        run(step);
    for (int door = 0; door < 3; ++door) {
        for (int tick = 0; tick < 100 && picture.DoorTimerActive(door); ++tick)
            picture.DoorTimerTick(door);
    }
    // A hidden control hears of its new size only when it is shown: the picture
    // takes the width its zoom gives it before the image is made for it.
    picture.ensureLayout();
    Screen screen(picture);
    const QImage hidden = screen.whole();

    picture.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picture));
    QVERIFY(screen.sync());
    QVERIFY2(screen.image() == hidden, qPrintable(firstDifference(screen.image(), hidden)));
    picture.Resize();
    const QImage afresh = screen.whole();
    QVERIFY2(hidden == afresh, qPrintable(firstDifference(hidden, afresh)));
}

void tst_ElevatorRepaint::alikePicturesShareTheirDrawings_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("floor names") << QStringLiteral("names 0 A1 A2 A3 A4");
    QTest::newRow("floor positions") << QStringLiteral("floors 0 2000 6000 9000");
    QTest::newRow("ground floor") << QStringLiteral("eg 1");
    QTest::newRow("background") << QStringLiteral("bg ff3060a0");
    QTest::newRow("floor line colour") << QStringLiteral("line ff3060a0");
    QTest::newRow("size") << QStringLiteral("size 120 500");
    QTest::newRow("zoom") << QStringLiteral("zoom 4");
    QTest::newRow("buttons") << QStringLiteral("buttons 3 3 0 3");
    QTest::newRow("position") << QStringLiteral("pos 4500");
    QTest::newRow("shaft colour") << QStringLiteral("colour ff3060a0");
    QTest::newRow("zones shown") << QStringLiteral("shaftex 1");
    QTest::newRow("common scale") << QStringLiteral("maxima 18000");
    QTest::newRow("floor positions shown") << QStringLiteral("floorpos 1");
    QTest::newRow("lit call") << QStringLiteral("call 2 1 car 1");
    QTest::newRow("status") << QStringLiteral("status OUT");
    QTest::newRow("indicator") << QStringLiteral("eaz 12");
}

void tst_ElevatorRepaint::alikePicturesShareTheirDrawings()
{
    // A picture that differs from another in one thing its shaft, floors,
    // buttons or strips show must not get the other's drawing.
    QFETCH(QString, step);
    const auto render = [](TElevatorImage& picture) {
        QImage image(picture.size(), QImage::Format_ARGB32_Premultiplied);
        picture.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    // The step runs on m_picture before it is first drawn; then its cabin
    // moves, which draws the rope from the shafts with and without it.
    const auto travel = [](TElevatorImage& picture) { picture.SetRealPos(picture.RealPos() + 1500); };
    const auto changed = [&]() {
        m_picture = makePicture();
        const QStringList w = words(step);
        if (w.at(0) == QLatin1String("floors"))
            m_picture->SetRealPosFloor(w.mid(1));
        else if (w.at(0) == QLatin1String("eg"))
            m_picture->SetEGFloorIndex(w.at(1).toInt());
        else if (w.at(0) == QLatin1String("bg"))
            m_picture->SetColorBG(TColor32(w.at(1).toUInt(nullptr, 16)));
        else if (w.at(0) == QLatin1String("line"))
            m_picture->SetColorFloorLine(TColor32(w.at(1).toUInt(nullptr, 16)));
        else if (w.at(0) == QLatin1String("buttons"))
            m_picture->ButtonOpt()->BuildButtons(w.mid(1));
        else
            run(step);
        m_picture->show();
        if (!QTest::qWaitForWindowExposed(m_picture.get()))
            return false;
        travel(*m_picture);
        return true;
    };
    // Drawn while no other picture is there to share with.
    m_picture.reset();
    QVERIFY(changed());
    const QImage alone = render(*m_picture);
    m_picture.reset();

    const std::unique_ptr<TElevatorImage> unchanged = makePicture();
    unchanged->show();
    const std::unique_ptr<TElevatorImage> alike = makePicture();
    alike->show();
    QCOMPARE(alike->bitmap().cacheKey(), unchanged->bitmap().cacheKey());
    QCOMPARE(alike->ShaftLayer()->bitmap().cacheKey(), unchanged->ShaftLayer()->bitmap().cacheKey());
    const auto strips = [](const TElevatorImage& picture) {
        return std::array{picture.TxtLayerStatus(), picture.TxtLayerEAZ(), picture.TxtLayerSHK()};
    };
    for (size_t i = 0; i < strips(*alike).size(); ++i)
        QCOMPARE(strips(*alike)[i]->bitmap().cacheKey(), strips(*unchanged)[i]->bitmap().cacheKey());
    for (const TButtonType kind : {TButtonType::btIDR, TButtonType::btADRUp}) {
        QCOMPARE(alike->ButtonLayer(1, 0, kind)->bitmap().cacheKey(),
                 unchanged->ButtonLayer(1, 0, kind)->bitmap().cacheKey());
    }
    travel(*unchanged);
    travel(*alike);
    QVERIFY(changed());
    const QImage afterOthers = render(*m_picture);
    QVERIFY2(afterOthers == alone, qPrintable(firstDifference(afterOthers, alone)));
}

void tst_ElevatorRepaint::blinkingBoxGivesTheWholePicture()
{
    TMiniElevatorImage box;
    box.SetControlName(QStringLiteral("A1"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    Screen screen(box);
    QVERIFY(screen.sync());
    const auto check = [&](const char* what) {
        QVERIFY2(screen.sync(), what);
        const QImage whole = screen.whole();
        QVERIFY2(screen.image() == whole,
                 qPrintable(QString::fromLatin1(what) + QStringLiteral(": ") + firstDifference(screen.image(), whole)));
    };
    box.SetBlinkColor(0xFFFF0000u);
    check("blink colour");
    box.BlinkTick(1);
    check("blink on");
    box.BlinkTick(0);
    check("second tick");
    box.SetBlinkColor(0xFF7F007Fu);
    check("blink off");
}

void tst_ElevatorRepaint::stripsFollowTheBackground()
{
    // Strips that take the picture's background and keep their place: a new
    // background must reach them although nothing moves them.
    const auto make = [](TElevatorImage& picture, TColor32 background) {
        picture.SetColorBG(background);
        for (TTextLayer* strip : {picture.TxtLayerName(), picture.TxtLayerSHK()}) {
            strip->SetAutoWidth(false);
            strip->SetUseParentColor(true);
        }
        picture.TxtLayerName()->SetText(QStringLiteral("Lift 1"));
        picture.SetSikState(TSikStates(0x05));
    };
    TElevatorImage changed;
    make(changed, 0xFFBFBFBFu);
    changed.SetColorBG(0xFF30A050u);
    TElevatorImage made;
    make(made, 0xFF30A050u);
    const QImage expected = made.composedImage();
    QVERIFY2(changed.composedImage() == expected, qPrintable(firstDifference(changed.composedImage(), expected)));
}

void tst_ElevatorRepaint::loadedPictureDrawsItsStrips()
{
    // A picture being loaded leaves its strips undrawn until it is complete:
    // each must then show what was set, placed by the resize or not.
    TElevatorImage picture;
    picture.BeginLoad();
    picture.SetStyle(TElevatorStyle::stSingle);
    picture.TxtLayerName()->SetAutoWidth(false);
    picture.TxtLayerName()->SetBounds(2, 0, 50, 20);
    picture.SetControlName(QStringLiteral("Lift 1"));
    picture.SetEAZText(QStringLiteral("E3"));
    picture.SetStatus(0xFFFF0000u, clYellow, QStringLiteral("OUT"));
    picture.SetSikState(TSikStates(0x05));
    picture.Loaded(TElevatorImage::LoadOrigin::View);
    const QImage loaded = picture.composedImage();
    for (TTextLayer* strip :
         {picture.TxtLayerName(), picture.TxtLayerEAZ(), picture.TxtLayerStatus(), picture.TxtLayerSHK()})
        strip->Redraw();
    const QImage redrawn = picture.composedImage();
    QVERIFY2(loaded == redrawn, qPrintable(firstDifference(loaded, redrawn)));
}

QTEST_MAIN(tst_ElevatorRepaint)
#include "tst_ElevatorRepaint.moc"
