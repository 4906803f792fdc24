/*
 * Draws a lift in its shaft. The shaft layer holds the rope, zone bars and hatched areas; the
 * cabin layer is composed from a TCabinBitmapList; three text strips sit above; buttons, floor
 * lines and names go into the picture's own bitmap. Setters store through TElevatorControl and
 * repaint only what they affect. Resize computes the scale fields (m_topY, m_bottomY, m_margin,
 * m_fixedSpacing) that PositionToPixel, PaintShaft and PaintFloors read. Drawing is skipped while
 * quiet, queued while held and deferred while hidden; finished drawings are shared between
 * pictures through a static cache keyed by their inputs. Three door timers step frames and redraw
 * the cabin.
 */
#include "client/visual/TElevatorImage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <QDataStream>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTimer>

#include "client/visual/Color32.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TBitmap32List.h"
#include "client/visual/TButtonLayer.h"
#include "client/visual/TButtonOpt.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/TFloorTextOpt.h"
#include "client/visual/TTextLayer.h"

namespace client {

// Each floor row holds one button per column of the button options, so the two counts must agree.
static_assert(TElevatorImage::ButtonColumns == TButtonOpt::ColumnCount);

namespace {

// One row per zoom level, reached through zoomRow(); this file reads cabinSize and buttonSize from
// it.
constexpr TElevatorImage::ZoomRow ZoomTable[TElevatorImage::ZoomLevels] = {
    {38, 11, 22, 9, 2, 6},    {48, 11, 22, 9, 2, 6},    {58, 14, 24, 11, 3, 9},   {68, 14, 24, 11, 3, 9},
    {78, 16, 26, 12, 4, 12},  {88, 16, 26, 12, 4, 12},  {98, 16, 26, 12, 4, 12},  {108, 18, 28, 13, 5, 15},
    {118, 18, 28, 13, 5, 15}, {128, 18, 28, 13, 5, 15}, {138, 20, 30, 14, 6, 18}, {148, 20, 30, 14, 6, 18},
    {158, 20, 30, 14, 6, 18},
};

// The zone strip to the right of the cabin's part of the shaft.
constexpr int ZoneStripWidth = 38;

// Door-A zone colours outside the levelling zone; ZoneNormal also dots the strip's left edge, and
// a door-A bar in LevellingActive gets a LevellingFrame outline.
constexpr TColor32 ZoneNormal = 0xFFBFBFBFu;
constexpr TColor32 ZoneActive = 0xFF000000u;
constexpr TColor32 LevellingActive = 0xFF007F00u;
constexpr TColor32 LevellingFrame = 0xFF00FF00u;
constexpr TColor32 VeilRed = 0xFFFF0000u;

// Pixel offsets are kept within this: far beyond any screen, and far enough
// from int's ends that sums with the picture's own coordinates cannot overflow.
constexpr double PixelLimit = QWIDGETSIZE_MAX;

// Rounds halves to the even neighbour, as the scale's figures were fixed with.
// Positions, floor factors and fixed places come from files, so the value is
// bounded before the conversion, which is undefined outside int's range.
int roundEven(double value)
{
    // NaN would pass through clamp unchanged and make the conversion undefined, so it maps to 0.
    if (std::isnan(value))
        return 0;
    // nearbyint uses the current rounding mode, which is round-half-even by default: 2.5 gives 2
    // and 3.5 gives 4.
    return int(std::nearbyint(std::clamp(value, -PixelLimit, PixelLimit)));
}

// Margins come from view files; no screen is wider than a widget can be.
int boundedMargin(int value)
{
    return qBound(-QWIDGETSIZE_MAX, value, QWIDGETSIZE_MAX);
}

// Saturates instead of wrapping: e.g. 3000000000 becomes 2147483647.
int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QRgb opaque(TColor32 color)
{
    // Alpha forced to 255, so the colour fully replaces what fillRect and the other pixel writers
    // overwrite.
    return color.argb() | 0xFF000000u;
}

// Writes color straight into the pixels without blending, on a 32-bit image. The rectangle is
// clipped to the image first, so callers may pass any coordinates.
void fillRect(QImage& image, const QRect& rect, QRgb color)
{
    const QRect clipped = rect.intersected(image.rect());
    if (clipped.isEmpty())
        return;
    // bits() detaches a shared image before the writes.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int left = clipped.left();
    const int right = clipped.right();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        // stride is qsizetype, so y * stride cannot overflow int on tall images.
        auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
        std::fill(line + left, line + right + 1, color);
    }
}

// Both ends are inclusive: a QRect built from two points covers x1 to x2.
void hLine(QImage& image, int x1, int x2, int y, QRgb color)
{
    fillRect(image, QRect(QPoint(x1, y), QPoint(x2, y)), color);
}

void vLine(QImage& image, int x, int y1, int y2, QRgb color)
{
    fillRect(image, QRect(QPoint(x, y1), QPoint(x, y2)), color);
}

// A one-pixel outline on the rect's own edge pixels; the corners are written twice.
void frameRect(QImage& image, const QRect& rect, QRgb color)
{
    hLine(image, rect.left(), rect.right(), rect.top(), color);
    hLine(image, rect.left(), rect.right(), rect.bottom(), color);
    vLine(image, rect.left(), rect.top(), rect.bottom(), color);
    vLine(image, rect.right(), rect.top(), rect.bottom(), color);
}

// A raised (contrast > 0) or sunken (< 0) border in shades of base.
void frame3D(QImage& image, const QRect& rect, TColor32 base, int contrast)
{
    // A contrast of 0 draws nothing.
    if (contrast == 0 || rect.isEmpty())
        return;
    // Shaded by the absolute contrast either way; the sign only decides which edges get the light
    // shade.
    const QRgb light = opaque(lighten(base, qAbs(contrast)));
    const QRgb dark = opaque(lighten(base, -qAbs(contrast)));
    const QRgb topLeft = contrast > 0 ? light : dark;
    const QRgb bottomRight = contrast > 0 ? dark : light;
    // Top and left are drawn first, so the top-right and bottom-left corners end up in the
    // bottom-right shade.
    hLine(image, rect.left(), rect.right(), rect.top(), topLeft);
    vLine(image, rect.left(), rect.top(), rect.bottom(), topLeft);
    hLine(image, rect.left(), rect.right(), rect.bottom(), bottomRight);
    vLine(image, rect.right(), rect.top(), rect.bottom(), bottomRight);
}

// Repeats pattern down every column of rect, the start moving by one per column,
// so the marks run as diagonals.
template <size_t N> void stipple(QImage& image, const QRect& rect, const std::array<QRgb, N>& pattern)
{
    const QRect clipped = rect.intersected(image.rect());
    if (clipped.isEmpty())
        return;
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int left = clipped.left();
    const int right = clipped.right();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
        // The phase counts from rect's own corner, not the clipped one, so the pattern stays in
        // place when clipping cuts the rect; e.g. N 4, row 2 and column 1 of rect give pattern
        // index 3.
        size_t phase = size_t((y - rect.top()) + (left - rect.left())) % N;
        for (int x = left; x <= right; ++x) {
            line[x] = pattern[phase];
            if (++phase == N)
                phase = 0;
        }
    }
}

void drawText(QPainter& painter, int x, int y, const QString& text)
{
    // Turns a top-left y into the baseline QPainter expects by adding the font's ascent.
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

// Copies the font and sets the strip family and colour; a size of 0 or less keeps the copied size.
PictureFont stripFont(const PictureFont& from, TColor color, int size)
{
    PictureFont font = from;
    font.Name = QString::fromLatin1(SkyvaneFonts::StripFamily);
    if (size > 0)
        font.SetSize(size);
    font.Color = color;
    return font;
}

} // namespace

// Out-of-range levels are clamped: -3 reads the first row and 99 the last.
const TElevatorImage::ZoomRow& TElevatorImage::zoomRow(int level)
{
    return ZoomTable[qBound(0, level, ZoomLevels - 1)];
}

// Cabin plus one pixel, plus the zone strip when ShaftEx is set; e.g. a cabinSize of 50 gives 51,
// or 89 with the strip.
int TElevatorImage::ShaftWidth(int ZoomLevel, bool ShaftEx)
{
    return zoomRow(ZoomLevel).cabinSize + 1 + (ShaftEx ? ZoneStripWidth : 0);
}

TElevatorImage::TElevatorImage(QWidget* parent)
    : TElevatorControl(parent), m_floorTextOpt(std::make_unique<TFloorTextOpt>(this))
{
    // Every setter below only stores until the picture is complete.
    m_loading = true;
    m_buttonOpt = std::make_unique<TButtonOpt>(this);
    // The levelling zone's active colour; moveCabin hands it to the door-A bar when the cabin
    // stands levelled.
    m_zones[4].active = LevellingActive;
    setColor(toWinColor(m_colorBG));
    setLayersReactToMouse(true);

    m_shaftLayer = addLayer<BitmapLayer>();
    m_veilLayer = addLayer<Veil>();
    m_cabinLayer = addLayer<BitmapLayer>();
    m_cabinLayer->setMasterAlpha(m_cabinAlpha);
    m_eazLayer = addLayer<TTextLayer>();
    m_statusLayer = addLayer<TTextLayer>();
    m_shkLayer = addLayer<TTextLayer>();

    // The starting height 400 survives the Resize below, which only raises the height to twice the
    // shaft width.
    resize(width(), 400);
    // Creates the three door timers, each with an interval of at least 1 ms.
    SetAnimatedDoors(true);
    // Loading is cleared before Resize, so the picture is laid out once, after all layers exist.
    m_loading = false;
    Resize();
}

TElevatorImage::~TElevatorImage()
{
    m_destroying = true;
    m_buttonOpt->BuildButtons({});
    // Stops and deletes the door timers so no tick reaches a picture that is being destroyed.
    SetAnimatedDoors(false);
}

// --- State the picture draws ---------------------------------------------------

void TElevatorImage::SetEnabled(bool value)
{
    TElevatorControl::SetEnabled(value);
    if (!value) {
        // Painted before covering, so the veil fits the current strip positions.
        paintVeil();
        m_veilLayer->cover();
    } else {
        m_veilLayer->lift();
    }
}

void TElevatorImage::SetFloorTold(bool Told)
{
    // An unchanged flag returns early, leaving the layers untouched.
    if (Told == m_floorTold)
        return;
    m_floorTold = Told;
    m_eazLayer->SetBlank(!Told);
    // An untold floor hides the cabin and blanks the indicator; untold state blanks the status and
    // contact strips below.
    m_cabinLayer->setVisible(Told);
}

void TElevatorImage::SetStateTold(bool Told)
{
    if (Told == m_stateTold)
        return;
    m_stateTold = Told;
    m_statusLayer->SetBlank(!Told);
    m_shkLayer->SetBlank(!Told);
}

void TElevatorImage::SetRealPos(int Value)
{
    TElevatorControl::SetRealPos(Value);
    // A quiet picture only stores the value; the cabin is placed when the picture next lays out.
    if (!quiet())
        moveCabin();
}

void TElevatorImage::SetDirection(TDirection Value)
{
    const TDirection old = Direction();
    TElevatorControl::SetDirection(Value);
    // Only a change of direction touches the arrows; dtUpDown keeps whatever arrow the cabin
    // shows.
    if (Value == old || quiet())
        return;
    TCabinStates state = m_cabinState;
    switch (Value) {
    case TDirection::dtNone:
        state &= ~TCabinStates(TCabinState::csArrowUp | TCabinState::csArrowDown);
        break;
    case TDirection::dtUp:
        state &= ~TCabinStates(TCabinState::csArrowDown);
        state |= TCabinState::csArrowUp;
        break;
    case TDirection::dtDown:
        state &= ~TCabinStates(TCabinState::csArrowUp);
        state |= TCabinState::csArrowDown;
        break;
    case TDirection::dtUpDown:
        return;
    }
    // Goes through SetCabinState so the cabin is redrawn and the door timers are checked.
    SetCabinState(state);
}

void TElevatorImage::SetRealPosFloor(const QStringList& List)
{
    TElevatorControl::SetRealPosFloor(List);
    // The floor positions feed the shaft drawing, the floor rows and the cabin's place.
    PaintShaft();
    PaintFloors();
    if (!quiet())
        moveCabin();
}

void TElevatorImage::SetEGFloorIndex(int Value)
{
    TElevatorControl::SetEGFloorIndex(Value);
    PaintFloors();
}

void TElevatorImage::SetFloorText(int Index, const QStringList& List)
{
    TElevatorControl::SetFloorText(Index, List);
    PaintFloors();
}

// --- Cabin and buttons ----------------------------------------------------------

namespace {

struct DoorFlags
{
    TCabinState opening;
    TCabinState closing;
    TCabinState open;
};

constexpr std::array<DoorFlags, 3> Doors{{
    {TCabinState::csOpeningDoorA, TCabinState::csClosingDoorA, TCabinState::csOpenDoorA},
    {TCabinState::csOpeningDoorB, TCabinState::csClosingDoorB, TCabinState::csOpenDoorB},
    {TCabinState::csOpeningDoorC, TCabinState::csClosingDoorC, TCabinState::csOpenDoorC},
}};

} // namespace

void TElevatorImage::SetCabinState(TCabinStates Value)
{
    m_cabinState = Value;
    Changed();
    // Without a cabin list the state is only stored.
    if (!m_cabinBitmaps)
        return;
    // While a door animates, its next tick draws the cabin.
    const bool animating = std::any_of(m_doorTimers.begin(), m_doorTimers.end(),
                                       [](const QTimer* timer) { return timer && timer->isActive(); });
    // Frames 0, 0, 0: with no door moving, no animation frame is shown.
    if (!animating)
        DrawCabin(0, 0, 0);
    if (!m_animatedDoors)
        return;
    // An opening flag starts an idle door only; a closing flag restarts the door
    // at every call.
    for (int door = 0; door < 3; ++door) {
        QTimer* timer = m_doorTimers[size_t(door)];
        const DoorFlags& flags = Doors[size_t(door)];
        if (!timer)
            continue;
        // E.g. an opening door that is already ticking keeps its frame, while each closing report
        // sends the door back to frame 0 and restarts its timer. The open flag is cleared either
        // way, so the open-door entry gives way to the frames.
        if ((!timer->isActive() && m_cabinState.testFlag(flags.opening)) || m_cabinState.testFlag(flags.closing)) {
            m_cabinState &= ~TCabinStates(flags.open);
            // Frame 0 makes the next tick start from the beginning of the range.
            m_doorFrames[size_t(door)] = 0;
            // A door timer of no interval never ticks; Qt's would tick as fast
            // as the event loop runs.
            if (m_animatedInterval > 0)
                timer->start();
        }
    }
}

// Steps one door's frame: opening runs from AnimStart up to AnimStop, closing from AnimStop down
// to AnimStart. Past the end, the motion flag gives way to its end state and the timer stops. With
// both flags set, opening wins.
void TElevatorImage::DoorTimerTick(int Door)
{
    if (Door < 0 || Door > 2)
        return;
    const DoorFlags& flags = Doors[size_t(Door)];
    const bool opening = m_cabinState.testFlag(flags.opening);
    const bool closing = !opening && m_cabinState.testFlag(flags.closing);
    // Without a cabin list both ends are 0.
    const int first = m_cabinBitmaps ? m_cabinBitmaps->animStart(Door) : 0;
    const int last = m_cabinBitmaps ? m_cabinBitmaps->animStop(Door) : 0;
    const int start = opening ? first : last;
    const int stop = opening ? last : first;
    int& frame = m_doorFrames[size_t(Door)];
    if (!opening && !closing) {
        frame = 0;
    } else if (frame == 0) {
        // The first tick shows the start frame, each later one moves by one. E.g. AnimStart 21 and
        // AnimStop 24 show 21, 22, 23, 24 while opening; the next tick clears opening, sets open
        // and stops the timer.
        frame = start;
    } else if (opening) {
        if (++frame > stop) {
            frame = 0;
            m_cabinState &= ~TCabinStates(flags.opening);
            m_cabinState |= flags.open;
        }
    } else if (--frame < stop) {
        frame = 0;
        // A door that has closed loses both its closing and its open flag.
        m_cabinState &= ~TCabinStates(flags.closing | flags.open);
    }
    // Frame 0 always stops the timer, whether the range has ended or no motion flag is left.
    if (frame == 0 && m_doorTimers[size_t(Door)])
        m_doorTimers[size_t(Door)]->stop();
    // All three frames are passed, so doors moving together appear in one cabin; a finished door
    // draws from its flags again.
    DrawCabin(m_doorFrames[0], m_doorFrames[1], m_doorFrames[2]);
}

int TElevatorImage::DoorFrame(int Door) const
{
    // Any other door reads 0, the value for no frame.
    return Door >= 0 && Door <= 2 ? m_doorFrames[size_t(Door)] : 0;
}

bool TElevatorImage::DoorTimerActive(int Door) const
{
    return Door >= 0 && Door <= 2 && m_doorTimers[size_t(Door)] && m_doorTimers[size_t(Door)]->isActive();
}

void TElevatorImage::SetCabinBitmaps(TCabinBitmapList* List)
{
    // A null list leaves the cabin layer as last drawn until the next DrawCabin, which clears it.
    m_cabinBitmaps = List;
    if (m_cabinBitmaps)
        DrawCabin(0, 0, 0);
}

void TElevatorImage::SetAnimatedDoors(bool Value)
{
    m_animatedDoors = Value;
    for (int door = 0; door < 3; ++door) {
        QTimer*& timer = m_doorTimers[size_t(door)];
        // Timers are made on demand and deleted when turned off, so a slot is null without
        // animation; every user checks for null.
        if (Value && !timer) {
            timer = new QTimer(this);
            // Door frames are a few tens of milliseconds apart: they keep their
            // interval rather than a coarse timer's slack of up to 5 %.
            timer->setTimerType(Qt::PreciseTimer);
            // At least 1 ms; SetCabinState starts no timer while the interval is 0 or less.
            timer->setInterval(qMax(1, m_animatedInterval));
            // door is captured by value, so each timer ticks its own door.
            connect(timer, &QTimer::timeout, this, [this, door] { DoorTimerTick(door); });
        } else if (!Value && timer) {
            timer->stop();
            delete timer;
            timer = nullptr;
            m_doorFrames[size_t(door)] = 0;
        }
    }
}

void TElevatorImage::SetAnimatedInterval(int Value)
{
    m_animatedInterval = Value;
    for (int door = 0; door < 3; ++door) {
        QTimer* timer = m_doorTimers[size_t(door)];
        if (!timer)
            continue;
        if (Value > 0) {
            timer->setInterval(Value);
        } else {
            // A view's 0 (or less) means a door that never moves, not one that
            // moves as fast as the event loop lets it.
            timer->stop();
            // The frame is reset so a later draw shows no door stuck half way.
            m_doorFrames[size_t(door)] = 0;
        }
    }
}

void TElevatorImage::DrawCabin(int FrameA, int FrameB, int FrameC)
{
    if (quiet())
        return;
    // Resize sizes this bitmap to the cabin, and the composition is stretched to it.
    const QImage& layer = m_cabinLayer->bitmap();
    if (layer.isNull())
        return;
    if (!m_cabinBitmaps) {
        // No list: the layer is cleared to transparent in place and the change announced.
        m_cabinLayer->bitmap().fill(Qt::transparent);
        m_cabinLayer->bitmapChanged();
        return;
    }
    // The shaft colour is the cabin colour; the list caches the result, so redrawing the same
    // state and frames is a lookup.
    const TCabinBitmapList::Stretched cabin = m_cabinBitmaps->ComposeStretched(
        m_cabinState, m_animatedDoors, FrameA, FrameB, FrameC, m_colorShaft, layer.size());
    m_cabinLayer->setBitmap(cabin.bitmap, cabin.drawn);
}

void TElevatorImage::SetCabinAlpha(int Value)
{
    // Clamped: 300 gives 255 and -5 gives 0.
    m_cabinAlpha = qBound(0, Value, 255);
    m_cabinLayer->setMasterAlpha(m_cabinAlpha);
    DrawCabin(0, 0, 0);
}

void TElevatorImage::SetButtonActive(int Floor, int Door, TButtonType Kind, bool On)
{
    if (TButtonLayer* button = ButtonLayer(Floor, Door, Kind))
        button->SetActive(On);
}

void TElevatorImage::SetButtonsActive(int Door, TButtonType Kind, quint64 Mask)
{
    // Bit i of Mask sets floor i; floors beyond the lift's list or MaxFloors are left as they are.
    const int floors = qMin(int(RealPosFloor().size()), MaxFloors);
    for (int i = 0; i < floors; ++i)
        SetButtonActive(i, Door, Kind, Mask & (quint64(1) << i));
}

void TElevatorImage::SetAllButtonsActive(int Door, TButtonType Kind, bool On)
{
    // Walks every floor up to MaxFloors whether the lift has it or not; SetButtonActive skips
    // floors without that button.
    for (int i = 0; i < MaxFloors; ++i)
        SetButtonActive(i, Door, Kind, On);
}

// Applies one bit per floor through a member-function pointer, so locking and boxing share one
// loop. Car calls touch the car-call button at the floor shifted by the group offset, landing
// calls the up, down and up-down buttons at the floor itself. E.g. with GrpOffs 3, bit 0 of a
// car-call mask sets the button of picture floor 3.
void TElevatorImage::setButtonFlags(int Door, bool CarCalls, quint64 Mask, void (TButtonLayer::*Set)(bool))
{
    const int floors = qMin(int(RealPosFloor().size()), MaxFloors);
    for (int i = 0; i < floors; ++i) {
        // i stays below MaxFloors, so the shift is taken only within the lift's floors.
        const bool bit = Mask & (quint64(1) << i);
        if (CarCalls) {
            // Car-call masks count the lift's own floors, the picture the group's;
            // a floor pushed past the table has no button.
            if (TButtonLayer* button = ButtonLayer(i + GrpOffs(), Door, TButtonType::btIDR))
                (button->*Set)(bit);
            continue;
        }
        for (const TButtonType kind : {TButtonType::btADRUp, TButtonType::btADRDn, TButtonType::btAdrUpDown}) {
            if (TButtonLayer* button = ButtonLayer(i, Door, kind))
                (button->*Set)(bit);
        }
    }
}

// The mask is inverted because the setter enables: a set bit passes false.
void TElevatorImage::SetButtonsLocked(int Door, bool CarCalls, quint64 Mask)
{
    // A set bit locks: the button is no longer usable.
    setButtonFlags(Door, CarCalls, ~Mask, &TButtonLayer::SetButtonEnabled);
}

void TElevatorImage::SetButtonsBoxed(int Door, bool CarCalls, quint64 Mask)
{
    setButtonFlags(Door, CarCalls, Mask, &TButtonLayer::SetBoxed);
}

TButtonLayer* TElevatorImage::ButtonLayer(int Floor, int Door, TButtonType Kind) const
{
    // The door and kind select a slot in the floor's row; callers check for a null result.
    return m_buttonOpt->Button(Floor, TButtonOpt::SlotOf(Door, Kind));
}

TBitmap32List* TElevatorImage::ButtonBitmaps() const
{
    return m_buttonBitmaps;
}

void TElevatorImage::SetButtonBitmaps(TBitmap32List* List)
{
    // Rebuilt from the configuration; the floors repaint because their key records which buttons
    // exist.
    m_buttonBitmaps = List;
    m_buttonOpt->BuildButtons(ButtonConfig());
    PaintFloors();
}

void TElevatorImage::SetButtonOpt(const TButtonOpt& Value)
{
    // Assigning the object to itself is skipped; the floors repaint either way.
    if (&Value != m_buttonOpt.get())
        m_buttonOpt->Assign(Value);
    PaintFloors();
}

// Returns true once a button was hit and the handler ran, so the press goes no further; false
// leaves it to the base class.
bool TElevatorImage::pressButton(QMouseEvent* event)
{
    if (!OnButtonPress || !layersReactToMouse())
        return false;
    const QPoint position = event->position().toPoint();
    // The press point is unrotated into layer coordinates before the hit test.
    auto* button = dynamic_cast<TButtonLayer*>(layerAt(UnrotatePoint(position.x(), position.y())));
    if (!button || !TButtonLayer::isButtonTag(button->tag()))
        return false;
    const int floor = button->Floor();
    const int door = button->Door();
    const TButtonType kind = button->ButtonType();
    // The handler gets the button's state by reference and may change it; only the values that
    // differ are applied afterwards.
    bool changeButton = false;
    bool buttonEnabled = button->ButtonEnabled();
    bool buttonBoxed = button->Boxed();
    // QPointer turns null if the handler deletes the picture.
    QPointer<TElevatorImage> self(this);
    OnButtonPress(this, event->button(), floor, door, kind, changeButton, buttonEnabled, buttonBoxed);
    // The handler may have rebuilt the buttons or closed the view.
    if (!self || ButtonLayer(floor, door, kind) != button)
        return true;
    if (buttonEnabled != button->ButtonEnabled())
        button->SetButtonEnabled(buttonEnabled);
    if (buttonBoxed != button->Boxed())
        button->SetBoxed(buttonBoxed);
    // changeButton toggles the active state once.
    if (changeButton)
        button->SetActive(!button->Active());
    return true;
}

void TElevatorImage::mousePressEvent(QMouseEvent* event)
{
    ensureLayout();
    if (pressButton(event)) {
        event->accept();
        return;
    }
    TMonitorImage::mousePressEvent(event);
}

// --- Text strips ---------------------------------------------------------------------

namespace {

// Code points of the strip font for the arrows and the contact states.
constexpr QChar ArrowUp(0xE1);
constexpr QChar ArrowDown(0xE0);
constexpr QChar ContactClosed(0xEE);
constexpr QChar ContactOpen(0xE5);

bool leadsWithArrow(const QString& text)
{
    return text.startsWith(ArrowUp) || text.startsWith(ArrowDown);
}

QString withoutArrow(const QString& text)
{
    // Drops one leading arrow only.
    return leadsWithArrow(text) ? text.mid(1) : text;
}

} // namespace

void TElevatorImage::SetStatus(TColor32 BackColor, TColor FontColor, const QString& Text)
{
    TElevatorControl::SetStatus(BackColor, FontColor, Text);
    m_statusLayer->SetTxtBGColor(BackColor);
    m_statusLayer->SetFontColor(FontColor);
    m_statusLayer->SetText(Text);
}

void TElevatorImage::SetSikState(TSikStates Value)
{
    TElevatorControl::SetSikState(Value);
    QString text;
    // One glyph per contact in the fixed order TK, TA, TB, TC, NH, closed when bit 1 << element of
    // Value is set.
    for (const TSikState element :
         {TSikState::sikTK, TSikState::sikTA, TSikState::sikTB, TSikState::sikTC, TSikState::sikNH})
        text += (Value & TSikStates(1u << int(element))) ? ContactClosed : ContactOpen;
    // Compared with what the strip shows rather than with the old state, so a
    // lift whose first report equals the empty start still gets its symbols.
    if (m_shkLayer->Text() != text)
        m_shkLayer->SetText(text);
}

void TElevatorImage::SetEAZText(const QString& Value)
{
    TElevatorControl::SetEAZText(Value);
    // Only a direction glyph is carried over: keeping whatever came first would
    // glue the old floor to the new one.
    const QString shown = m_eazLayer->Text();
    // E.g. with direction up, a strip showing the up arrow and "3" gets the arrow plus the new
    // text "4".
    if (DirectionEAZ() != TDirection::dtNone && leadsWithArrow(shown))
        m_eazLayer->SetText(shown.left(1) + Value);
    else
        m_eazLayer->SetText(Value);
}

void TElevatorImage::SetDirectionEAZ(TDirection Value)
{
    const TDirection old = DirectionEAZ();
    TElevatorControl::SetDirectionEAZ(Value);
    if (Value == old || quiet())
        return;
    const QString shown = m_eazLayer->Text();
    // An empty indicator gets no lone arrow.
    if (shown.isEmpty())
        return;
    switch (Value) {
    case TDirection::dtUp:
        // The arrow plus at most five characters of the text without its old arrow, six glyphs at
        // most.
        m_eazLayer->SetText(ArrowUp + withoutArrow(shown).left(5));
        break;
    case TDirection::dtDown:
        m_eazLayer->SetText(ArrowDown + withoutArrow(shown).left(5));
        break;
    case TDirection::dtNone:
        m_eazLayer->SetText(withoutArrow(shown));
        break;
    case TDirection::dtUpDown:
        break;
    }
}

// Copies another text layer's settings into this picture's own; assigning its own layer is
// skipped, as for the two below.
void TElevatorImage::SetTxtLayerEAZ(const TTextLayer& Layer)
{
    if (&Layer != m_eazLayer)
        m_eazLayer->Assign(Layer);
}

void TElevatorImage::SetTxtLayerStatus(const TTextLayer& Layer)
{
    if (&Layer != m_statusLayer)
        m_statusLayer->Assign(Layer);
}

void TElevatorImage::SetTxtLayerSHK(const TTextLayer& Layer)
{
    if (&Layer != m_shkLayer)
        m_shkLayer->Assign(Layer);
}

// --- Geometry and colours ----------------------------------------------------------

void TElevatorImage::changeWidth(int delta)
{
    // A view file holds the final size; its margins must not move it again.
    if (!m_loading)
        resize(width() + delta, height());
}

void TElevatorImage::changeHeight(int delta)
{
    if (!m_loading)
        resize(width(), height() + delta);
}

// The widget grows by the change, not by the value: SpaceLeft 10 to 25 widens it by 15, then
// Resize lays it out.
void TElevatorImage::SetSpaceLeft(int Value)
{
    const int old = m_spaceLeft;
    m_spaceLeft = boundedMargin(Value);
    changeWidth(m_spaceLeft - old);
    Resize();
}

void TElevatorImage::SetSpaceRight(int Value)
{
    const int old = m_spaceRight;
    m_spaceRight = boundedMargin(Value);
    changeWidth(m_spaceRight - old);
    Resize();
}

void TElevatorImage::SetSpaceTop(int Value)
{
    const int old = m_spaceTop;
    m_spaceTop = boundedMargin(Value);
    changeHeight(m_spaceTop - old);
    Resize();
}

void TElevatorImage::SetSpaceBottom(int Value)
{
    const int old = m_spaceBottom;
    m_spaceBottom = boundedMargin(Value);
    changeHeight(m_spaceBottom - old);
    Resize();
}

void TElevatorImage::SetZoomLevel(int Value)
{
    // Out-of-range levels are ignored rather than clamped.
    if (Value < 0 || Value >= ZoomLevels)
        return;
    m_zoomLevel = Value;
    if (m_buttonOpt->AutoSize())
        m_buttonOpt->AutoLayout();
    // Cabin plus margins plus 2; Resize then sets the width from the shaft width and margins.
    if (!m_loading)
        resize(zoomRow(Value).cabinSize + m_spaceLeft + m_spaceRight + 2, height());
    Resize();
}

void TElevatorImage::SetColorShaft(TColor32 Value)
{
    m_colorShaft = Value;
    // The shaft colour also tints the cabin, so both redraw.
    PaintShaft();
    DrawCabin(0, 0, 0);
}

void TElevatorImage::SetColorRope(TColor32 Value)
{
    m_colorRope = Value;
    PaintShaft();
}

void TElevatorImage::SetColorBG(TColor32 Value)
{
    m_colorBG = Value;
    Resize();
}

void TElevatorImage::SetColorFloorLine(TColor32 Value)
{
    m_colorFloorLine = Value;
    PaintFloors();
}

void TElevatorImage::SetColorBaseFloor(TColor32 Value)
{
    m_colorBaseFloor = Value;
    PaintFloors();
}

void TElevatorImage::SetRaiseShaft(int Value)
{
    m_raiseShaft = Value;
    PaintShaft();
}

void TElevatorImage::SetColorShaftEx(TColor32 Value)
{
    m_colorShaftEx = Value;
    // The zone strip colour only shows while the strip is on.
    if (m_viewShaftEx)
        PaintShaft();
}

void TElevatorImage::SetFloorLineThick(bool Value)
{
    m_floorLineThick = Value;
    PaintFloors();
}

void TElevatorImage::SetFloorTextOpt(const TFloorTextOpt& Value)
{
    if (&Value != m_floorTextOpt.get())
        m_floorTextOpt->Assign(Value);
    PaintFloors();
}

// A style other than stNone sets the margins, the name strip and the three text strips to fixed
// values; each takes its background from its default and puts the floor names at the shaft's
// centre. stNone only stores the style and lays out again.
void TElevatorImage::SetStyle(TElevatorStyle Value)
{
    m_style = Value;
    if (Value != TElevatorStyle::stNone) {
        // Through the setters, so the widget height follows the new margins.
        SetSpaceTop(60);
        SetSpaceBottom(40);

        TTextLayer* name = TxtLayerName();
        name->SetColor(0xFF00007Fu);
        PictureFont nameFont = name->Font();
        nameFont.Color = clWhite;
        nameFont.Style |= PictureFont::fsBold;
        name->SetFont(nameFont);
        name->SetUseParentColor(false);
        name->SetTop(0);
        name->SetHeight(20);
        name->SetRaiseRect(20);

        m_eazLayer->SetColor(0xFF000000u);
        m_eazLayer->SetHeight(22);
        m_eazLayer->SetTop(35);
        m_eazLayer->SetFont(stripFont(m_eazLayer->Font(), clYellow, 14));
        m_eazLayer->SetUseParentColor(false);
        m_eazLayer->SetText(QString());

        m_shkLayer->SetHeight(20);
        m_shkLayer->SetTop(-40);
        m_shkLayer->SetFont(stripFont(m_shkLayer->Font(), clBlack, 14));
        m_shkLayer->SetUseParentColor(true);

        m_statusLayer->SetTop(-20);
        m_statusLayer->SetHeight(20);
        m_statusLayer->SetUseParentColor(false);
        PictureFont statusFont = stripFont(m_statusLayer->Font(), clWhite, 0);
        statusFont.Style = 0;
        m_statusLayer->SetFont(statusFont);
        m_statusLayer->SetRenderQuality(0);
        m_statusLayer->SetColor(0xFF7F7F7Fu);
        m_statusLayer->SetText(QStringLiteral("------"));
        m_statusLayer->SetRaiseRect(20);

        m_floorTextOpt->SetRenderQuality(4);
    }
    const auto centreNames = [this](bool left, bool right) {
        m_floorTextOpt->SetShaftCenterLeft(left);
        m_floorTextOpt->SetShaftCenterRight(right);
    };
    switch (Value) {
    case TElevatorStyle::stNone:
        break;
    case TElevatorStyle::stSingle:
        // Written straight to the field; the repaint comes from the Resize at the end.
        m_colorBG = m_defaultBGSingle;
        centreNames(true, true);
        break;
    case TElevatorStyle::stGroupFirst:
        m_colorBG = m_defaultBGGroupFirst;
        centreNames(true, false);
        break;
    case TElevatorStyle::stGroup:
        m_colorBG = m_defaultBGGroup;
        centreNames(false, false);
        break;
    case TElevatorStyle::stGroupLast:
        m_colorBG = m_defaultBGGroupLast;
        centreNames(false, true);
        break;
    }
    if (Value != TElevatorStyle::stNone) {
        m_colorFloorLine = 0xFF7F7F7Fu;
        m_floorTextOpt->SetShaftLeft(false);
        m_floorTextOpt->SetShaftRight(false);
    }
    Resize();
}

// --- Scale -------------------------------------------------------------------------

void TElevatorImage::SetFixedFloors(int Value)
{
    m_fixedFloors = Value;
    Resize();
}

void TElevatorImage::SetFixedFloorZero(int Value)
{
    m_fixedFloorZero = Value;
    PaintFloors();
}

void TElevatorImage::SetFloorFactor(double Value)
{
    // Changes the scale, so the floors, the cabin and then the whole layout follow.
    m_floorFactor = Value;
    PaintFloors();
    if (!quiet())
        moveCabin();
    Resize();
}

void TElevatorImage::SetRealDeadBottom(int Value)
{
    m_realDeadBottom = Value;
    Resize();
}

void TElevatorImage::SetRealDeadTop(int Value)
{
    m_realDeadTop = Value;
    Resize();
}

// The scale of a picture drawn alone: no fixed rows, no dead zones, factor 1; the caller lays out
// afterwards.
void TElevatorImage::setBaseFloorScale()
{
    m_fixedFloors = 0;
    m_fixedFloorZero = 0;
    m_realDeadBottom = 0;
    m_realDeadTop = 0;
    m_floorFactor = 1.0;
}

// Aligns this picture's scale with the group maxima given by SetLayoutMaxima.
void TElevatorImage::SetShowMode(TShowMode Value)
{
    m_showMode = Value;
    const QStringList floors = RealPosFloor();
    const int egIndex = EGFloorIndex();
    const bool sameHeight = Value == TShowMode::smSameHeight || Value == TShowMode::smSameHeightEG;
    // Without a top floor or a ground floor a picture has nothing to align by:
    // it keeps its own full height.
    if (Value == TShowMode::smNormal || (sameHeight && (floors.isEmpty() || egIndex < 0 || egIndex >= floors.size()))) {
        setBaseFloorScale();
        Resize();
        return;
    }
    // Positions of the top floor and the ground floor; unreadable entries count as 0.
    const int top = floorPosition(floors.size() - 1);
    const int eg = floorPosition(egIndex);
    switch (Value) {
    case TShowMode::smNormal:
        break;
    case TShowMode::smSameHeight:
        m_fixedFloors = 0;
        // The top floor is placed where the group's highest would be: e.g. top 3000 and maximum
        // 6000 give factor 0.5 and a dead top of 3000.
        m_floorFactor = m_maxEtagePos > 0 ? double(top) / m_maxEtagePos : 1.0;
        m_realDeadTop = clampToInt(qint64(m_maxEtagePos) - top);
        m_realDeadBottom = 0;
        break;
    case TShowMode::smSameHeightEG:
        m_fixedFloors = 0;
        m_floorFactor = m_maxEtagePosShifted > 0 ? double(top) / m_maxEtagePosShifted : 1.0;
        // Ground floors line up: the dead bottom raises this ground floor to the group's highest,
        // e.g. group 1000 and own 400 give 600, and the dead top fills above.
        m_realDeadTop = clampToInt(qint64(m_maxEtagePosShifted) + eg - top - m_maxEGPos);
        m_realDeadBottom = clampToInt(qint64(m_maxEGPos) - eg);
        break;
    case TShowMode::smFixed:
        m_fixedFloorZero = 0;
        // One row per floor index of the group.
        m_fixedFloors = m_maxEtageIndex;
        m_floorFactor = 1.0;
        break;
    case TShowMode::smFixedEG:
        // Moves the ground floor to the group's ground-floor row: group index 3 and own index 1
        // leave 2 empty rows below.
        m_fixedFloorZero = clampToInt(qint64(m_maxEGIndex) - egIndex);
        m_fixedFloors = clampToInt(qint64(m_maxEtageIndex) + m_maxShiftIndex);
        m_floorFactor = 1.0;
        break;
    }
    Resize();
}

void TElevatorImage::SetLayoutMaxima(int MaxEtagePos, int MaxEtageIndex, int MaxEGPos, int MaxEGIndex, int MaxShiftPos,
                                     int MaxShiftIndex, int MaxEtagePosShifted)
{
    m_maxEtagePos = MaxEtagePos;
    m_maxEtageIndex = MaxEtageIndex;
    m_maxEGPos = MaxEGPos;
    m_maxEGIndex = MaxEGIndex;
    m_maxShiftPos = MaxShiftPos;
    m_maxShiftIndex = MaxShiftIndex;
    m_maxEtagePosShifted = MaxEtagePosShifted;
    // Reapplies the current mode with the new maxima.
    SetShowMode(m_showMode);
}

// --- Shaft zones -------------------------------------------------------------------

void TElevatorImage::SetViewFloorPos(bool Value)
{
    m_viewFloorPos = Value;
    PaintShaft();
}

void TElevatorImage::SetViewShaftEx(bool Value)
{
    const bool anyZone =
        std::any_of(m_zones.begin(), m_zones.end(), [](const ShaftZone& zone) { return !zone.pairs.isEmpty(); });
    // The strip is refused while no zone has any pairs.
    if (Value && !anyZone)
        Value = false;
    if (Value == m_viewShaftEx)
        return;
    m_viewShaftEx = Value;
    // The zone bars show through the cabin.
    m_cabinLayer->setMasterAlpha(Value ? 127 : 255);
    Resize();
}

void TElevatorImage::SetViewShaftExAuto(bool Value)
{
    m_viewShaftExAuto = Value;
    if (m_viewShaftEx)
        PaintShaft();
}

void TElevatorImage::SetShowAlwaysES(bool Value)
{
    m_showAlwaysES = Value;
    PaintShaft();
}

// Drops all zone pairs but keeps the colours; kinds 0 to 3 lose their active zone, while kind 4's
// active index is left as it is.
void TElevatorImage::ClearZones()
{
    for (int kind = 0; kind < ZoneKinds; ++kind) {
        m_zones[size_t(kind)].pairs.clear();
        if (kind < 4)
            m_zones[size_t(kind)].activeIndex = -1;
    }
}

void TElevatorImage::AddZone(int Kind, qint64 Start, qint64 Stop)
{
    if (Kind < 0 || Kind >= ZoneKinds)
        return;
    // Start and stop are saturated to int and kept in the order given.
    m_zones[size_t(Kind)].pairs.append({clampToInt(Start), clampToInt(Stop)});
}

QList<QPair<int, int>> TElevatorImage::Zones(int Kind) const
{
    return Kind >= 0 && Kind < ZoneKinds ? m_zones[size_t(Kind)].pairs : QList<QPair<int, int>>();
}

int TElevatorImage::ActiveZone(int Kind) const
{
    return Kind >= 0 && Kind < ZoneKinds ? m_zones[size_t(Kind)].activeIndex : -1;
}

TColor32 TElevatorImage::ZoneColor(int Kind) const
{
    return Kind >= 0 && Kind < ZoneKinds ? m_zones[size_t(Kind)].normal : TColor32();
}

TColor32 TElevatorImage::ZoneActiveColor(int Kind) const
{
    return Kind >= 0 && Kind < ZoneKinds ? m_zones[size_t(Kind)].active : TColor32();
}

// --- Position ----------------------------------------------------------------------

bool TElevatorImage::floorPositions(QList<int>& positions) const
{
    // Every floor row asks for the scale; the list is read only when it changed.
    const QStringList floors = RealPosFloor();
    // Parsed again only when the list differs from the one last read; the results are mutable
    // caches. One unreadable entry makes the whole scale non-numeric with an empty list.
    if (floors != m_positionsRead) {
        m_positionsRead = floors;
        m_positions.clear();
        m_positionsNumeric = true;
        for (int i = 0; i < floors.size() && i < MaxFloors; ++i) {
            bool ok = false;
            const int position = floors[i].trimmed().toInt(&ok);
            if (!ok) {
                m_positions.clear();
                m_positionsNumeric = false;
                break;
            }
            m_positions.append(position);
        }
    }
    positions = m_positions;
    return m_positionsNumeric;
}

int TElevatorImage::floorPosition(int index) const
{
    const QStringList floors = RealPosFloor();
    if (index < 0 || index >= floors.size() || index >= MaxFloors)
        return 0;
    bool ok = false;
    const int position = floors[index].trimmed().toInt(&ok);
    // Unreadable or out-of-range entries give 0.
    return ok ? position : 0;
}

// Pixels of Pos above the bottom floor's row. With more than one fixed row each floor gets an
// equal step, and a position between two floors is placed in proportion. Otherwise the range of
// floor positions is spread over the shaft, shifted by the dead bottom and scaled by the floor
// factor.
int TElevatorImage::PositionToPixel(int Pos) const
{
    QList<int> p;
    // Without usable positions everything sits at 0.
    if (quiet() || !floorPositions(p) || p.isEmpty())
        return 0;
    const int n = int(p.size());
    // Positions and the scale's settings come from files and the wire: taken as
    // doubles, in which their sums and differences are exact and cannot overflow.
    if (m_fixedFloors > 1) {
        // Above the top floor, and with a single floor, the cabin stands on the
        // top floor's place.
        int k = 1;
        // Finds the first floor at or above Pos, starting at 1 so k - 1 is valid; positions below
        // the bottom floor stay on its row.
        while (k < n && p[k] < Pos)
            ++k;
        if (k >= n)
            return roundEven((double(m_fixedFloorZero) + n - 1) * m_fixedSpacing);
        // E.g. floors at 0, 300 and 600, spacing 50, zero row 0, Pos 450: k is 2, the offset 50
        // plus round(150 × 50 / 300) = 75.
        double offset = roundEven((double(m_fixedFloorZero) + k - 1) * m_fixedSpacing);
        if (Pos > p[k - 1])
            offset += roundEven((double(Pos) - p[k - 1]) * m_fixedSpacing / (double(p[k]) - p[k - 1]));
        return roundEven(offset);
    }
    // Equal first and last positions leave no range to divide by.
    if (p[n - 1] == p[0])
        return 0;
    // E.g. a span of 300 px, floors 0 to 3000, dead bottom 0, factor 1, Pos 1500: 150.
    return roundEven(double(m_bottomY - m_topY) / (double(p[n - 1]) - p[0]) * (double(m_realDeadBottom) + Pos) *
                     m_floorFactor);
}

// The cabin's place at offset 0, one pixel inside the shaft's left edge and just below the bottom
// row.
QRect TElevatorImage::CabinRestRect() const
{
    const int c = CabinSize();
    return QRect(m_spaceLeft + 1, m_bottomY + 1, c, c);
}

void TElevatorImage::moveCabin()
{
    m_offset = PositionToPixel(RealPos());
    // A positive offset moves the cabin up.
    const QRect place = CabinRestRect().translated(0, -m_offset);
    if (place != m_cabinLayer->location()) {
        m_cabinLayer->setLocation(place);
        // A resize paints the whole shaft once it is laid out.
        if (!m_resizing)
            moveRope();
    }
    // The rest marks the door-A zone the cabin stands in, only with the strip shown in automatic
    // mode.
    if (!m_viewShaftEx || !m_viewShaftExAuto)
        return;
    ShaftZone& doorA = m_zones[1];
    const ShaftZone& levelling = m_zones[4];
    const int position = RealPos();
    int found = -1;
    // The first zone containing the position wins; both ends are inclusive.
    for (int i = 0; i < doorA.pairs.size(); ++i) {
        if (doorA.pairs[i].first <= position && position <= doorA.pairs[i].second) {
            found = i;
            break;
        }
    }
    bool repaint = doorA.activeIndex != found;
    if (found >= 0) {
        // The levelling zone paired with door-A zone i is the one at the same index.
        const bool levelled = found < levelling.pairs.size() && levelling.pairs[found].first <= position &&
                              position <= levelling.pairs[found].second;
        const TColor32 normal = levelled ? levelling.normal : ZoneNormal;
        const TColor32 active = levelled ? levelling.active : ZoneActive;
        // A cabin that stops inside the levelling zone sends no further position
        // to show the new colour with.
        repaint = repaint || normal != doorA.normal || active != doorA.active;
        doorA.normal = normal;
        doorA.active = active;
    }
    doorA.activeIndex = found;
    if (repaint)
        PaintShaft();
}

// --- Drawing -----------------------------------------------------------------------

void TElevatorImage::Resized()
{
    Resize();
}

void TElevatorImage::holdDrawing()
{
    // Holds nest; only the last release draws, and only what was asked meanwhile.
    ++m_drawingHeld;
}

void TElevatorImage::releaseDrawing()
{
    // A release without a hold does nothing.
    if (m_drawingHeld == 0 || --m_drawingHeld > 0)
        return;
    const bool resize = std::exchange(m_resizeAsked, false);
    const bool shaft = std::exchange(m_shaftAsked, false);
    const bool floors = std::exchange(m_floorsAsked, false);
    // A resize draws the shaft and the floors too.
    if (resize) {
        Resize();
        return;
    }
    if (shaft)
        PaintShaft();
    if (floors)
        PaintFloors();
}

// Lays out the picture from the zoom level, the margins and the strip, and computes the scale
// fields every drawing reads. Then it moves the cabin and redraws the shaft, floors, cabin and
// strips, in that order.
void TElevatorImage::Resize()
{
    if (quiet() || m_resizing)
        return;
    if (m_drawingHeld > 0) {
        m_resizeAsked = true;
        return;
    }
    m_resizing = true;
    const int c = CabinSize();
    // A tenth of cabin plus one: a cabin of 58 gives 5.
    m_margin = (c + 1) / 10;
    const int sw = ShaftWidth(m_zoomLevel, m_viewShaftEx);
    m_shaftWidth = sw;
    // A visible picture hears of its new size at once and comes back here; the
    // guard lets this pass finish with it.
    resize(sw + m_spaceLeft + m_spaceRight, qMax(2 * sw, height()));
    // Lets the base class fit its own layers to the new size before this picture's scale is
    // computed.
    TMonitorImage::Resized();

    m_halfCabin = c / 2;
    m_shaftHeight = height() - m_spaceTop - m_spaceBottom;
    // E.g. height 400, spaces 50 and 50, margin 5, cabin 58: topY 55 and bottomY 287.
    m_topY = m_spaceTop + m_margin;
    m_bottomY = height() - m_spaceBottom - m_margin - c;
    m_shaftLayer->setLocation(QRect(m_spaceLeft, m_spaceTop, sw, qMax(0, m_shaftHeight)));
    m_cabinLayer->setBitmapSize(QSize(c, c));
    // Fixed rows split the span into FixedFloors - 1 equal steps: 232 px over 5 floors gives 58.
    if (m_fixedFloors > 1)
        m_fixedSpacing = double(m_bottomY - m_topY) / double(m_fixedFloors - 1);

    // The cabin moves before PaintShaft so the rope is drawn to its new place; m_resizing keeps
    // moveCabin from patching the old rope.
    moveCabin();
    PaintShaft();
    PaintFloors();
    DrawCabin(0, 0, 0);

    if (m_eazLayer->AutoWidth())
        m_eazLayer->SetBounds(m_spaceLeft, m_eazLayer->Top(), sw, m_eazLayer->Height());
    if (m_shkLayer->AutoWidth())
        m_shkLayer->SetBounds(m_spaceLeft, m_shkLayer->Top(), sw, m_shkLayer->Height());
    if (m_statusLayer->AutoWidth())
        m_statusLayer->SetBounds(0, m_statusLayer->Top(), width(), m_statusLayer->Height());
    for (TTextLayer* strip : {m_statusLayer, TxtLayerName()}) {
        strip->SetTextOffset(m_spaceLeft);
        strip->SetTextLength(sw);
    }
    // A disabled picture gets its veil fitted to the new size.
    if (!Enabled())
        paintVeil();
    m_resizing = false;
    markLaidOut();
    update();
}

bool TElevatorImage::drawsLater() const
{
    // Hidden pictures put off drawing the shaft and floors until shown, except while DrawPending
    // catches up.
    return !m_catchingUp && !isVisible();
}

void TElevatorImage::makeShaftBitmap()
{
    // Painting the shaft fills its whole bitmap first: a new bitmap is not
    // cleared before, which would write all its memory twice. A drawing that
    // no other picture shows is drawn over in its own memory.
    QImage& shaft = m_shaftLayer->bitmap();
    // Released from the shared cache so that, if nothing else holds it, the memory can be drawn
    // over.
    sharedDrawings().release(shaft);
    const QSize shaftSize(m_shaftWidth, qMax(0, m_shaftHeight));
    // A new image only when the size or format differs or another copy shares its pixels.
    if (shaft.size() != shaftSize || shaft.format() != QImage::Format_ARGB32 || !shaft.isDetached())
        shaft = QImage(shaftSize, QImage::Format_ARGB32);
}

void TElevatorImage::DrawPending()
{
    if (!m_shaftDeferred && !m_floorsDeferred)
        return;
    // Stays pending while drawing is held or a resize runs; the next show tries again.
    if (quiet() || m_drawingHeld > 0 || m_resizing)
        return;
    // Makes drawsLater false for this call, even while the widget still reports hidden, and is
    // restored on return.
    const QScopedValueRollback catchingUp(m_catchingUp, true);
    if (std::exchange(m_shaftDeferred, false))
        PaintShaft();
    if (std::exchange(m_floorsDeferred, false))
        PaintFloors();
}

void TElevatorImage::showEvent(QShowEvent* event)
{
    TElevatorControl::showEvent(event);
    DrawPending();
}

// Three gates: quiet skips, a hold queues for releaseDrawing, and hidden defers to DrawPending.
// Otherwise the shaft comes from the shared cache or is painted once and inserted, so pictures
// with equal settings and rope share one drawing.
void TElevatorImage::PaintShaft()
{
    if (quiet())
        return;
    if (m_drawingHeld > 0) {
        m_shaftAsked = true;
        return;
    }
    if (drawsLater()) {
        m_shaftDeferred = true;
        return;
    }
    m_shaftDeferred = false;
    if (m_shaftWidth <= 0 || m_shaftHeight <= 0) {
        m_shaftLayer->bitmap() = QImage();
        return;
    }
    // The rope's current end is part of the key.
    m_ropeBottom = ropeBottom();
    const QByteArray key = shaftKey(m_ropeBottom);
    SharedDrawings<QByteArray>& cache = sharedDrawings();
    const SharedDrawing* shaft = cache.find(key);
    if (!shaft) {
        makeShaftBitmap();
        QImage& image = m_shaftLayer->bitmap();
        paintShaftInto(image, m_ropeBottom);
        shaft = &cache.insert(key, SharedDrawing::of(image));
    }
    m_shaftLayer->setBitmap(shaft->bitmap, shaft->drawn);
    // The two rope sources are dropped; moveRope fetches them again for this shaft.
    m_shaftWithoutRope = QImage();
    m_shaftWithRope = QImage();
}

// Same cache as PaintShaft, but paints into a fresh image; moveRope uses it for the two rope
// extremes, 0 and full height.
SharedDrawing TElevatorImage::sharedShaft(int RopeBottom)
{
    const QByteArray key = shaftKey(RopeBottom);
    SharedDrawings<QByteArray>& cache = sharedDrawings();
    if (const SharedDrawing* found = cache.find(key))
        return *found;
    QImage image(QSize(m_shaftWidth, qMax(0, m_shaftHeight)), QImage::Format_ARGB32);
    paintShaftInto(image, RopeBottom);
    return cache.insert(key, SharedDrawing::of(image));
}

int TElevatorImage::ropeX() const
{
    // The rope column, half the cabin part plus one.
    return (CabinSize() + 1) / 2 + 1;
}

int TElevatorImage::ropeBottom() const
{
    // E.g. margin 5, bottomY 287, offset 75 and spaceTop 50 give row 167.
    return m_margin + m_bottomY - m_offset - m_spaceTop;
}

// Rewrites only the rope column between the old and new end, copying each pixel from a full-rope
// or a no-rope drawing of the same shaft instead of repainting the shaft.
void TElevatorImage::moveRope()
{
    QImage& image = m_shaftLayer->bitmap();
    // A shaft still to be drawn gets the rope where the cabin is then.
    if (quiet() || m_shaftDeferred || image.isNull() || image.width() == 0 || image.height() == 0)
        return;
    const int bottom = ropeBottom();
    if (bottom == m_ropeBottom)
        return;
    // Whatever is drawn over the rope (hatching, texts) is drawn over both, so
    // each pixel of the column is the one or the other.
    if (m_shaftWithoutRope.size() != image.size() || m_shaftWithRope.size() != image.size()) {
        m_shaftWithoutRope = sharedShaft(0).bitmap;
        m_shaftWithRope = sharedShaft(image.height()).bitmap;
        // A shaft of another size is drawn again whole.
        if (m_shaftWithoutRope.size() != image.size() || m_shaftWithRope.size() != image.size()) {
            PaintShaft();
            return;
        }
    }
    const int x = ropeX();
    // E.g. old end 167, new end 150: rows 151 to 167 change, all to no rope.
    const int first = qMax(1, qMin(bottom, m_ropeBottom) + 1);
    const int last = qMin(image.height() - 1, qMax(bottom, m_ropeBottom));
    // Recorded before the bounds checks, so the next move starts from the new end.
    m_ropeBottom = bottom;
    if (x < 0 || x >= image.width() || first > last)
        return;
    m_shaftLayer->patchBitmap(QRect(x, first, 1, last - first + 1), [&](QImage& bits) {
        for (int y = first; y <= last; ++y) {
            // Rows down to the rope's end take the drawing with the rope.
            const QImage& from = y <= bottom ? m_shaftWithRope : m_shaftWithoutRope;
            reinterpret_cast<QRgb*>(bits.scanLine(y))[x] = reinterpret_cast<const QRgb*>(from.constScanLine(y))[x];
        }
    });
}

// Paints the whole shaft into image at its current size: fill, zone strip, border, zone bars and
// labels, guide line and rope, hatched dead or group areas, and the floor position texts.
void TElevatorImage::paintShaftInto(QImage& image, int RopeBottom)
{
    const int sw = m_shaftWidth;
    const int sh = m_shaftHeight;
    const int cabinPart = CabinSize() + 1;
    // A position's centre row, local to the shaft: counted from the bottom, less the margin, its
    // pixels and half a cabin.
    const auto ys = [this, sh](int position) { return sh - m_margin - PositionToPixel(position) - m_halfCabin; };

    image.fill(m_colorShaft.argb());
    if (m_viewShaftEx) {
        // The strip right of the cabin part takes its own colour; its left column is dotted.
        fillRect(image, QRect(QPoint(sw - ZoneStripWidth, 0), QPoint(sw, sh)), m_colorShaftEx.argb());
        stipple(image, QRect(sw - ZoneStripWidth, 0, 1, sh),
                std::array<QRgb, 4>{ZoneNormal.argb(), ZoneNormal.argb(), ZoneNormal.argb(), m_colorShaftEx.argb()});
    }
    frame3D(image, image.rect(), m_colorShaft, m_raiseShaft);

    QPainter painter(&image);
    PictureFont shaftFont;
    shaftFont.Name = QStringLiteral("Arial");
    shaftFont.SetSize(7);
    painter.setFont(shaftFont.toQFont());
    const QColor grey(0x80, 0x80, 0x80);
    painter.setPen(grey);

    if (m_viewShaftEx) {
        struct Bar
        {
            int kind;
            int left;
            int right;
            bool texts;
        };
        // Zone kind, column offsets from the right edge and whether it prints positions; kind 3 is
        // drawn last and covers kind 0's columns where they overlap.
        static constexpr Bar Bars[] = {{0, 12, 2, true}, {2, 24, 14, false}, {1, 36, 26, true}, {3, 13, 2, true}};
        for (const Bar& bar : Bars) {
            const ShaftZone& zone = m_zones[size_t(bar.kind)];
            for (int i = 0; i < zone.pairs.size(); ++i) {
                const auto [start, stop] = zone.pairs[i];
                const TColor32 color = i == zone.activeIndex ? zone.active : zone.normal;
                // The larger position maps to the smaller row, so stop gives the top edge.
                const QRect rect(QPoint(sw - bar.left, ys(stop)), QPoint(sw - bar.right, ys(start)));
                fillRect(image, rect, color.argb());
                // The door-A bar is framed while moveCabin has given it the levelling active
                // colour.
                if (bar.kind == 1 && color == LevellingActive)
                    frameRect(image, rect, LevellingFrame.argb());
                if (m_viewFloorPos && bar.texts) {
                    drawText(painter, sw - 70, ys(start) - 5, QString::asprintf("%6d", start));
                    drawText(painter, sw - 70, ys(stop) - 5, QString::asprintf("%6d", stop));
                }
            }
        }
        const auto labelColor = [this](int kind) {
            const ShaftZone& zone = m_zones[size_t(kind)];
            return toQColor(zone.activeIndex >= 0 ? zone.active : zone.normal);
        };
        painter.setPen(labelColor(1));
        drawText(painter, sw - 34, sh - 10, QStringLiteral("A"));
        painter.setPen(labelColor(2));
        drawText(painter, sw - 24, sh - 10, QStringLiteral("B"));
        painter.setPen(grey);
        drawText(painter, sw - 14, 1, m_showAlwaysES ? QStringLiteral("ES") : QStringLiteral("KO"));
        drawText(painter, sw - 14, sh - 10, m_showAlwaysES ? QStringLiteral("ES") : QStringLiteral("KU"));
    }

    QList<int> floors;
    const bool numeric = floorPositions(floors);
    const int grpOffs = GrpOffs();
    // A group offset within this lift's floors hatches the space below that floor, and the guide
    // line stops above it.
    const bool grpBlock = grpOffs > 0 && grpOffs < floors.size();
    const int grpHeight = grpBlock ? PositionToPixel(floors[grpOffs]) : 0;

    // Guide line and rope.
    const int x = cabinPart / 2 + 1;
    vLine(image, x, 1, grpBlock ? sh - grpHeight - 1 : sh, m_colorShaft.argb());
    vLine(image, x, 1, RopeBottom, m_colorRope.argb());

    // Hatches a block of blockHeight rows at the top or bottom with rope-coloured diagonals, an
    // outline and a border; 0 or less draws nothing.
    const auto hatch = [&](bool atTop, int blockHeight) {
        if (blockHeight <= 0)
            return;
        const QRect rect = atTop ? QRect(QPoint(0, 1), QPoint(sw - 1, blockHeight - 1))
                                 : QRect(QPoint(0, sh - blockHeight), QPoint(sw - 1, sh - 1));
        if (rect.isEmpty())
            return;
        const QRgb bg = opaque(m_colorBG);
        const QRgb rope = m_colorRope.argb();
        stipple(image, rect, std::array<QRgb, 7>{bg, bg, bg, bg, bg, bg, rope});
        frameRect(image, rect, rope);
        frame3D(image, rect.adjusted(1, 1, -1, -1), m_colorBG, m_raiseShaft);
    };
    // Below three fixed rows the dead areas are measured in positions, from three on in rows.
    if (m_fixedFloors < 3) {
        if (m_realDeadBottom > 0)
            hatch(false, PositionToPixel(0));
        if (m_realDeadTop > 0)
            hatch(true, PositionToPixel(m_realDeadTop) - PositionToPixel(0));
    } else {
        if (m_fixedFloorZero > 0)
            hatch(false, roundEven(m_fixedFloorZero * m_fixedSpacing));
        // Rows above this lift's floors: e.g. 10 fixed rows, zero row 2 and 6 floors hatch 2 rows
        // at the top.
        const qint64 unused = qint64(m_fixedFloors) - m_fixedFloorZero - floors.size();
        if (unused > 0)
            hatch(true, roundEven(double(unused) * m_fixedSpacing));
    }
    if (grpBlock)
        hatch(false, grpHeight);

    if (m_viewFloorPos) {
        painter.setPen(grey);
        const QStringList texts = RealPosFloor();
        // Without numeric positions every label goes to the row of position 0.
        for (int i = 0; i < texts.size() && i < MaxFloors; ++i)
            drawText(painter, 4, ys(numeric ? floors[i] : 0) - 5, texts[i]);
    }
}

// Places the buttons even when drawing is deferred, then paints the floor lines, names and button
// columns into the picture's own bitmap, or takes an identical drawing from the shared cache.
void TElevatorImage::PaintFloors()
{
    if (quiet())
        return;
    if (m_drawingHeld > 0) {
        m_floorsAsked = true;
        return;
    }
    placeButtons();
    if (drawsLater()) {
        m_floorsDeferred = true;
        return;
    }
    m_floorsDeferred = false;
    if (size().isEmpty())
        return;

    const PictureFont& font = m_floorTextOpt->Font();
    QFont qfont = font.toQFont();
    // Quality 0 or less turns antialiasing off; the strategy is part of the key.
    if (m_floorTextOpt->RenderQuality() <= 0)
        qfont.setStyleStrategy(QFont::NoAntialias);
    const QByteArray key = floorsKey(qfont);
    SharedDrawings<QByteArray>& cache = sharedDrawings();
    if (const SharedDrawing* found = cache.find(key)) {
        bitmap() = found->bitmap;
        bitmapChanged();
        return;
    }
    // A drawing that no other picture shows is drawn over in its own memory;
    // memory that another picture still shows is left to it.
    QImage& image = bitmap();
    cache.release(image);
    // A new image only when the size or format differs or another picture shares its pixels.
    if (image.size() != size() || image.format() != QImage::Format_ARGB32_Premultiplied || !image.isDetached())
        image = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque(m_colorBG));

    const QFontMetrics metrics(qfont);
    const int gw = metrics.horizontalAdvance(QStringLiteral("GW"));
    const int gh = metrics.height();
    // Measured on a two-letter sample, since names are cut to two characters; centre names keep
    // that width free of the ordinary floor lines.
    const int leftInset = m_floorTextOpt->ShaftCenterLeft() ? gw + 2 : 0;
    const int rightInset = m_floorTextOpt->ShaftCenterRight() ? gw + 4 : 0;
    const int w = width();

    QPainter painter(&image);
    painter.setFont(qfont);
    painter.setRenderHint(QPainter::TextAntialiasing, m_floorTextOpt->RenderQuality() > 0);
    const QColor fontColor = toQColor(font.Color);
    const QRgb lineColor = opaque(m_colorFloorLine);
    const QRgb baseColor = opaque(m_colorBaseFloor);

    const QStringList positions = RealPosFloor();
    const QStringList namesA = FloorTextA();
    const QStringList namesB = FloorTextB();
    std::array<bool, ButtonColumns> columnsDrawn{};
    for (int i = 0; i < positions.size() && i < MaxFloors; ++i) {
        const int y = floorRow(positions[i]);
        const bool ground = i == EGFloorIndex();
        if (i < namesA.size()) {
            // The ground floor's line runs the full width in the base floor colour, edged in the
            // floor-line colour.
            if (ground) {
                hLine(image, 0, w - 1, y - 1, lineColor);
                hLine(image, 0, w - 1, y, baseColor);
                if (m_floorLineThick) {
                    hLine(image, 0, w - 1, y + 1, baseColor);
                    hLine(image, 0, w - 1, y + 2, lineColor);
                } else {
                    hLine(image, 0, w - 1, y + 1, lineColor);
                }
            } else {
                hLine(image, leftInset, w - rightInset - 1, y - 1, lineColor);
                if (m_floorLineThick)
                    hLine(image, leftInset, w - rightInset - 1, y, lineColor);
            }
        }
        const QString nameA = i < namesA.size() ? namesA[i].left(2) : QString();
        const QString nameB = i < namesB.size() ? namesB[i].left(2) : QString();
        // The ground floor's centre names sit a full line above it, the others are centred on
        // their line.
        const int centreRow = ground ? y - gh : y - gh / 2;
        painter.setPen(fontColor);
        if (m_floorTextOpt->ShaftLeft())
            drawText(painter, m_spaceLeft - gw, y, nameA);
        if (m_floorTextOpt->ShaftRight())
            drawText(painter, w - m_spaceRight, y, nameB);
        painter.setPen(ground ? toQColor(m_colorBaseFloor) : fontColor);
        if (m_floorTextOpt->ShaftCenterLeft())
            drawText(painter, 2, centreRow, nameA);
        if (m_floorTextOpt->ShaftCenterRight())
            drawText(painter, w - gw - 3, centreRow, nameB);
        // Each column is painted once per drawing, at the first floor that has a button in it.
        paintButtonColumns(image, painter, i, columnsDrawn);
    }
    painter.end();
    // Stored without a drawable form; the picture's bitmap shares its pixels with the cache.
    cache.insert(key, SharedDrawing{image, QImage()});
    bitmapChanged();
}

SharedDrawings<QByteArray>& TElevatorImage::sharedDrawings()
{
    // One cache for all pictures, holding shafts and floors.
    static SharedDrawings<QByteArray> drawings;
    return drawings;
}

QByteArray TElevatorImage::shaftKey(int RopeBottom) const
{
    // Everything the shaft's drawing reads; the scale as its settings, as the
    // zones are placed with it.
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    // The leading byte keeps shaft keys apart from floor keys in the one cache.
    out << quint8('S') << RopeBottom << m_shaftWidth << m_shaftHeight << CabinSize() << m_margin << m_halfCabin
        << m_topY << m_bottomY << m_colorShaft.argb() << m_colorShaftEx.argb() << m_colorRope.argb() << m_colorBG.argb()
        << m_raiseShaft << m_viewShaftEx << m_viewFloorPos << m_showAlwaysES << GrpOffs() << m_fixedFloors
        << m_fixedSpacing << m_fixedFloorZero << m_floorFactor << m_realDeadBottom << m_realDeadTop << RealPosFloor();
    for (const ShaftZone& zone : m_zones)
        out << zone.pairs << zone.normal.argb() << zone.active.argb() << zone.activeIndex;
    return key;
}

QByteArray TElevatorImage::floorsKey(const QFont& Font) const
{
    // Everything the floors' drawing reads, the rows as they come out.
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << quint8('F');
    const TFloorTextOpt& text = *m_floorTextOpt;
    out << size() << m_colorBG.argb() << Font.toString() << int(Font.styleStrategy())
        << toQColor(text.Font().Color).rgba() << (text.RenderQuality() > 0) << text.ShaftLeft() << text.ShaftRight()
        << text.ShaftCenterLeft() << text.ShaftCenterRight() << m_colorFloorLine.argb() << m_colorBaseFloor.argb()
        << m_floorLineThick << m_spaceLeft << m_spaceRight << m_spaceTop << m_spaceBottom << m_margin << m_halfCabin
        << EGFloorIndex() << zoomRow(m_zoomLevel).buttonSize << m_buttonOpt->TextDoorA() << m_buttonOpt->TextDoorB();
    for (int column = 0; column < ButtonColumns; ++column)
        out << m_buttonOpt->ButtonX(column);
    const QStringList positions = RealPosFloor();
    const QStringList namesA = FloorTextA();
    const QStringList namesB = FloorTextB();
    // The name count goes in, since whether a floor gets its line depends on it.
    out << qint64(namesA.size());
    for (int i = 0; i < positions.size() && i < MaxFloors; ++i) {
        quint8 present = 0;
        for (int slot = 0; slot < TButtonOpt::SlotsPerFloor; ++slot) {
            if (m_buttonOpt->Button(i, slot))
                present |= quint8(1u << slot);
        }
        out << floorRow(positions[i]) << (i < namesA.size() ? namesA[i].left(2) : QString())
            << (i < namesB.size() ? namesB[i].left(2) : QString()) << present;
    }
    return key;
}

// A floor's centre row in picture coordinates; e.g. bottomY 287, half a cabin 29, offset 75: 241.
int TElevatorImage::floorRow(const QString& Position) const
{
    bool ok = false;
    const int position = Position.trimmed().toInt(&ok);
    return m_bottomY + m_halfCabin - PositionToPixel(ok ? position : 0);
}

void TElevatorImage::placeButtons()
{
    // Each button is centred on its floor row, at its column's x.
    const int size = zoomRow(m_zoomLevel).buttonSize;
    const QStringList positions = RealPosFloor();
    for (int i = 0; i < positions.size() && i < MaxFloors; ++i) {
        const int y = floorRow(positions[i]);
        for (int slot = 0; slot < TButtonOpt::SlotsPerFloor; ++slot) {
            if (TButtonLayer* button = m_buttonOpt->Button(i, slot))
                button->SetBounds(m_buttonOpt->ButtonX(TButtonOpt::ColumnOf(slot)), y - size / 2, size, size);
        }
    }
}

void TElevatorImage::paintButtonColumns(QImage& image, QPainter& painter, int Floor,
                                        std::array<bool, ButtonColumns>& ColumnsDrawn)
{
    for (int slot = 0; slot < TButtonOpt::SlotsPerFloor; ++slot) {
        if (!m_buttonOpt->Button(Floor, slot))
            continue;
        const TButtonOpt::Column column = TButtonOpt::ColumnOf(slot);
        if (!ColumnsDrawn[size_t(column)]) {
            ColumnsDrawn[size_t(column)] = true;
            paintButtonColumn(image, painter, column);
        }
    }
}

// A dotted vertical line from the top floor row to the bottom one, alternating the background and
// floor-line colours, then the column's door label above and below it.
void TElevatorImage::paintButtonColumn(QImage& image, QPainter& painter, int Column)
{
    const int size = zoomRow(m_zoomLevel).buttonSize;
    const int x = m_buttonOpt->ButtonX(Column) + size / 2;
    const int top = m_spaceTop + m_margin + m_halfCabin;
    const int bottom = height() - m_spaceBottom - m_halfCabin - m_margin - 1;
    if (x >= 0 && x < image.width()) {
        const QRgb colours[2] = {opaque(m_colorBG), opaque(m_colorFloorLine)};
        const int last = qMin(bottom, image.height() - 1);
        uchar* const bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        // (y - top) & 1 starts the dots with the background colour at top.
        for (int y = qMax(0, top); y <= last; ++y)
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = colours[(y - top) & 1];
    }
    const QString label =
        TButtonOpt::IsDoorAColumn(TButtonOpt::Column(Column)) ? m_buttonOpt->TextDoorA() : m_buttonOpt->TextDoorB();
    if (label.isEmpty())
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    const int left = x - metrics.horizontalAdvance(label) / 2;
    painter.setPen(toQColor(m_floorTextOpt->Font().Color));
    drawText(painter, left, top - size - metrics.height(), label);
    drawText(painter, left, bottom + size, label);
}

// Covers the picture between the name strip and the status strip with red diagonals on grey; the
// bitmap is sized before the stipple.
void TElevatorImage::paintVeil()
{
    if (quiet())
        return;
    const TTextLayer* name = TxtLayerName();
    const int top = name->isVisible() && name->Height() > 0 ? name->location().bottom() + 1 : 0;
    const int bottom =
        m_statusLayer->isVisible() && m_statusLayer->Height() > 0 ? m_statusLayer->location().top() : height();
    const QRect place(0, top, width(), qMax(0, bottom - top));
    m_veilLayer->setBitmapSize(place.size());
    QImage& image = m_veilLayer->bitmap();
    const QRgb g = Veil::Grey.argb();
    const QRgb r = VeilRed.argb();
    // Nine grey pixels to two red ones per cycle.
    stipple(image, image.rect(), std::array<QRgb, 11>{g, g, g, g, g, g, g, g, g, r, r});
    m_veilLayer->setLocation(place);
    update();
}

// --- Loading -----------------------------------------------------------------------

void TElevatorImage::BeginLoad()
{
    m_loading = true;
}

void TElevatorImage::Loaded(LoadOrigin Origin)
{
    m_loading = false;
    // Each of these draws the whole picture; the last one is what stays.
    holdDrawing();
    Resize();
    PaintFloors();
    // While held, Resize and PaintFloors only set flags; the buttons are built before the release,
    // so its one draw sees them.
    m_buttonOpt->BuildButtons(ButtonConfig());
    if (m_buttonOpt->AutoSize())
        m_buttonOpt->AutoLayout();
    releaseDrawing();
    // The parser stores positions with the group offset already added, and so does
    // a view file; only a picture fresh from the tree still lacks it.
    SetRealPos(Origin == LoadOrigin::Tree ? clampToInt(qint64(RealPos()) + GrpOffsPos()) : RealPos());
    // Sets the contact state again so the strip shows its symbols even when nothing changed.
    SetSikState(SikState());
}

// --- Published -----------------------------------------------------------------------

namespace {

// The cabin flags as a view file names them, bit n = entry n.
const QStringList CabinStateNames{
    QStringLiteral("csArrowUp"),
    QStringLiteral("csArrowDown"),
    QStringLiteral("csLanding"),
    QStringLiteral("csError"),
    QStringLiteral("csOpenDoorA"),
    QStringLiteral("csOpenDoorB"),
    QStringLiteral("csOpenDoorC"),
    QStringLiteral("csOpeningDoorA"),
    QStringLiteral("csClosingDoorA"),
    QStringLiteral("csOpeningDoorB"),
    QStringLiteral("csClosingDoorB"),
    QStringLiteral("csOpeningDoorC"),
    QStringLiteral("csClosingDoorC"),
    QStringLiteral("csOutOfGroup"),
    QStringLiteral("csLightInterruptDoorA"),
    QStringLiteral("csLightInterruptDoorB"),
    QStringLiteral("csLightInterruptDoorC"),
    QStringLiteral("csDoorLocked"),
    QStringLiteral("csBrake"),
    QStringLiteral("csHalfOpenDoorA"),
    QStringLiteral("csHalfOpenDoorB"),
    QStringLiteral("csHalfOpenDoorC"),
    QStringLiteral("csASVDrivingIn"),
    QStringLiteral("csASVDrivingOut"),
    QStringLiteral("csASVOut"),
    QStringLiteral("csASVOutBuendig"),
};

} // namespace

QList<PropertyInfo> TElevatorImage::publishedProperties()
{
    using namespace Published;
    static const QStringList styles{QStringLiteral("stNone"), QStringLiteral("stSingle"),
                                    QStringLiteral("stGroupFirst"), QStringLiteral("stGroup"),
                                    QStringLiteral("stGroupLast")};
    static const QStringList showModes{QStringLiteral("smNormal"), QStringLiteral("smSameHeight"),
                                       QStringLiteral("smSameHeightEG"), QStringLiteral("smFixed"),
                                       QStringLiteral("smFixedEG")};
    QList<PropertyInfo> list = TElevatorControl::publishedProperties();
    list << integer(
                QStringLiteral("SpaceLeft"), [this] { return m_spaceLeft; }, [this](int v) { SetSpaceLeft(v); })
         << integer(
                QStringLiteral("SpaceRight"), [this] { return m_spaceRight; }, [this](int v) { SetSpaceRight(v); })
         << integer(
                QStringLiteral("SpaceTop"), [this] { return m_spaceTop; }, [this](int v) { SetSpaceTop(v); }, 50)
         << integer(
                QStringLiteral("SpaceBottom"), [this] { return m_spaceBottom; }, [this](int v) { SetSpaceBottom(v); },
                50)
         << integer(
                QStringLiteral("ZoomLevel"), [this] { return m_zoomLevel; }, [this](int v) { SetZoomLevel(v); })
         << color32(
                QStringLiteral("ColorShaft"), [this] { return m_colorShaft; }, [this](TColor32 v) { SetColorShaft(v); },
                TColor32(0xFFFFFFFFu))
         << color32(
                QStringLiteral("ColorRope"), [this] { return m_colorRope; }, [this](TColor32 v) { SetColorRope(v); },
                TColor32(0xFF7F7F7Fu))
         << color32(
                QStringLiteral("ColorBG"), [this] { return m_colorBG; }, [this](TColor32 v) { SetColorBG(v); },
                TColor32(0xFFBFBFBFu))
         << color32(
                QStringLiteral("ColorFloorLine"), [this] { return m_colorFloorLine; },
                [this](TColor32 v) { SetColorFloorLine(v); }, TColor32(0xFF7F7F7Fu))
         << color32(
                QStringLiteral("ColorBaseFloor"), [this] { return m_colorBaseFloor; },
                [this](TColor32 v) { SetColorBaseFloor(v); }, TColor32(0xFF00007Fu))
         << integer(
                QStringLiteral("RaiseShaft"), [this] { return m_raiseShaft; }, [this](int v) { SetRaiseShaft(v); }, -50)
         << color32(
                QStringLiteral("ColorShaftEx"), [this] { return m_colorShaftEx; },
                [this](TColor32 v) { SetColorShaftEx(v); }, TColor32(0xFFFFFFFFu))
         << boolean(
                QStringLiteral("FloorLineThick"), [this] { return m_floorLineThick; },
                [this](bool v) { SetFloorLineThick(v); })
         << object(QStringLiteral("FloorTextOpt"), [this] { return m_floorTextOpt->publishedProperties(); })
         << enumeration(
                QStringLiteral("Style"), styles, [this] { return int(m_style); },
                [this](int v) { SetStyle(TElevatorStyle(v)); })
         << integer(
                QStringLiteral("FixedFloors"), [this] { return m_fixedFloors; }, [this](int v) { SetFixedFloors(v); })
         << integer(
                QStringLiteral("FixedFloorZero"), [this] { return m_fixedFloorZero; },
                [this](int v) { SetFixedFloorZero(v); })
         << floating(
                QStringLiteral("FloorFactor"), [this] { return m_floorFactor; },
                [this](double v) { SetFloorFactor(v); })
         << integer(
                QStringLiteral("RealDeadBottom"), [this] { return m_realDeadBottom; },
                [this](int v) { SetRealDeadBottom(v); })
         << integer(
                QStringLiteral("RealDeadTop"), [this] { return m_realDeadTop; }, [this](int v) { SetRealDeadTop(v); })
         << integer(
                QStringLiteral("MaxEtagePos"), [this] { return m_maxEtagePos; }, [this](int v) { m_maxEtagePos = v; })
         << integer(
                QStringLiteral("MaxEtageIndex"), [this] { return m_maxEtageIndex; },
                [this](int v) { m_maxEtageIndex = v; })
         << integer(
                QStringLiteral("MaxEGPos"), [this] { return m_maxEGPos; }, [this](int v) { m_maxEGPos = v; })
         << integer(
                QStringLiteral("MaxEGIndex"), [this] { return m_maxEGIndex; }, [this](int v) { m_maxEGIndex = v; })
         << integer(
                QStringLiteral("MaxShiftPos"), [this] { return m_maxShiftPos; }, [this](int v) { m_maxShiftPos = v; })
         << integer(
                QStringLiteral("MaxShiftIndex"), [this] { return m_maxShiftIndex; },
                [this](int v) { m_maxShiftIndex = v; })
         << integer(
                QStringLiteral("MaxEtagePosShifted"), [this] { return m_maxEtagePosShifted; },
                [this](int v) { m_maxEtagePosShifted = v; })
         << boolean(
                QStringLiteral("ViewFloorPos"), [this] { return m_viewFloorPos; },
                [this](bool v) { SetViewFloorPos(v); })
         << boolean(
                QStringLiteral("ViewShaftEx"), [this] { return m_viewShaftEx; }, [this](bool v) { SetViewShaftEx(v); })
         << boolean(
                QStringLiteral("ViewShaftExAuto"), [this] { return m_viewShaftExAuto; },
                [this](bool v) { SetViewShaftExAuto(v); })
         << enumeration(
                QStringLiteral("ShowMode"), showModes, [this] { return int(m_showMode); },
                [this](int v) { SetShowMode(TShowMode(v)); })
         << neverStored(color32(
                QStringLiteral("DefaultBGColor_Single"), [this] { return m_defaultBGSingle; },
                [this](TColor32 v) { SetDefaultBGColor_Single(v); }))
         << neverStored(color32(
                QStringLiteral("DefaultBGColor_GroupFirst"), [this] { return m_defaultBGGroupFirst; },
                [this](TColor32 v) { SetDefaultBGColor_GroupFirst(v); }))
         << neverStored(color32(
                QStringLiteral("DefaultBGColor_Group"), [this] { return m_defaultBGGroup; },
                [this](TColor32 v) { SetDefaultBGColor_Group(v); }))
         << neverStored(color32(
                QStringLiteral("DefaultBGColor_GroupLast"), [this] { return m_defaultBGGroupLast; },
                [this](TColor32 v) { SetDefaultBGColor_GroupLast(v); }))
         << boolean(
                QStringLiteral("ShowAlwaysES"), [this] { return m_showAlwaysES; },
                [this](bool v) { SetShowAlwaysES(v); }, false)
         << handler(
                QStringLiteral("OnMouseDown"), [this] { return m_onMouseDown; },
                [this](const QString& v) { SetOnMouseDown(v); })
         << component(
                QStringLiteral("CabinBitmaps"),
                [this] { return m_cabinBitmaps ? m_cabinBitmaps->objectName() : QString(); },
                [this](const QString& name) {
                    // An unknown name keeps the current list and tells the loader it failed.
                    TCabinBitmapList* found = TBitmap32List::findByName<TCabinBitmapList>(name);
                    if (found)
                        SetCabinBitmaps(found);
                    return found != nullptr;
                })
         << set(
                QStringLiteral("CabinState"), CabinStateNames, [this] { return quint32(m_cabinState.toInt()); },
                [this](quint32 v) { SetCabinState(TCabinStates::fromInt(int(v))); })
         << boolean(
                QStringLiteral("AnimatedDoors"), [this] { return m_animatedDoors; },
                [this](bool v) { SetAnimatedDoors(v); }, true)
         << integer(
                QStringLiteral("AnimatedInterval"), [this] { return m_animatedInterval; },
                [this](int v) { SetAnimatedInterval(v); })
         << integer(
                QStringLiteral("CabinAlpha"), [this] { return m_cabinAlpha; }, [this](int v) { SetCabinAlpha(v); }, 255)
         << component(
                QStringLiteral("ButtonBitmaps"),
                [this] { return m_buttonBitmaps ? m_buttonBitmaps->objectName() : QString(); },
                [this](const QString& name) {
                    TBitmap32List* found = TBitmap32List::findByName(name);
                    if (found)
                        SetButtonBitmaps(found);
                    return found != nullptr;
                })
         << object(QStringLiteral("ButtonOpt"), [this] { return m_buttonOpt->publishedProperties(); })
         << object(QStringLiteral("TxtLayerEAZ"), [this] { return m_eazLayer->publishedProperties(); })
         << object(QStringLiteral("TxtLayerStatus"), [this] { return m_statusLayer->publishedProperties(); })
         << object(QStringLiteral("TxtLayerSHK"), [this] { return m_shkLayer->publishedProperties(); });
    return list;
}

} // namespace client
