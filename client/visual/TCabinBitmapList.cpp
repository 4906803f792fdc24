/*
 * Builds pictures of a lift cabin by laying entries of the artwork list over each other. Compose()
 * turns the cabin flags, the door count and the door frames into an ordered list of steps. Each
 * step pairs an entry index with a rule for rewriting the three key colours, and the steps are
 * written onto one ARGB32 image. ComposeStretched() scales that result to a layer size and keeps
 * it in a cache limited by cost, keyed by every input the composition reads. setBitmaps() empties
 * both that cache and the set of indices already reported missing, so neither outlives the artwork
 * it came from.
 */
#include "client/visual/TCabinBitmapList.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <QPainter>

#include "client/core/ClientLog.h"
#include "client/visual/Color32.h"
#include "client/visual/LayeredImage.h"

namespace client {

namespace {

// How an entry's key colours are written over the cabin; a key without a colour
// here leaves the cabin's pixel as it is, and so does every other colour.
struct Recolour
{
    std::optional<QRgb> magenta;
    std::optional<QRgb> darkMagenta;
    std::optional<QRgb> darkRed;
};

constexpr QRgb White = 0xFFFFFFFFu;
constexpr QRgb Black = 0xFF000000u;
constexpr QRgb Yellow = 0xFFFFFF00u;
constexpr QRgb Green = 0xFF00FF00u;
constexpr QRgb Red = 0xFFFF0000u;
constexpr QRgb Cyan = 0xFF00FFFFu;
constexpr QRgb Transparent = 0x00FFFFFFu;

// Rewrites only key magenta; the entry's other key pixels leave the cabin below unchanged.
Recolour mark(QRgb colour)
{
    return {colour, std::nullopt, std::nullopt};
}
// Key magenta takes the colour and key dark magenta becomes Black; key dark red is left untouched.
Recolour shape(QRgb colour)
{
    return {colour, Black, std::nullopt};
}
// The colour goes to key dark red, with White and Black on the other two keys; Compose passes
// Green for opening doors and Red for closing ones.
Recolour motion(QRgb colour)
{
    return {White, Black, colour};
}
// Fixed rules shared by the three light barriers and by the flush ASV mark.
const Recolour lightBarrier{Black, Yellow, std::nullopt};
const Recolour asvFlush{Green, Black, std::nullopt};

// One layer of the composition: the list entry to lay on, and how its key pixels rewrite the
// cabin.
struct Step
{
    int index;
    Recolour recolour;
};

// Copies onto cabin only those entry pixels that exactly equal a key colour which has a target in
// how; every other pixel, partly transparent ones included, leaves the cabin unchanged. The entry
// is converted to ARGB32 so each pixel reads as one QRgb, and it is scaled first when its size
// differs. Returns at once if either image is null.
void recolour(QImage& cabin, const QImage& entry, const Recolour& how)
{
    if (cabin.isNull() || entry.isNull())
        return;
    // Nearest neighbour keeps key pixels exact should an entry differ in size.
    const QImage source =
        (entry.size() == cabin.size() ? entry : entry.scaled(cabin.size())).convertToFormat(QImage::Format_ARGB32);
    const int width = cabin.width();
    const int height = cabin.height();
    for (int y = 0; y < height; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        // The cabin must already be 32-bit for its scan lines to be written as QRgb; Compose
        // converts the base before the first call.
        auto* to = reinterpret_cast<QRgb*>(cabin.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = from[x];
            // Each pixel is read before it is written, so when entry and cabin are the same image
            // every pixel is tested against its original value and is rewritten at most once.
            if (pixel == TCabinBitmapList::KeyMagenta && how.magenta)
                to[x] = *how.magenta;
            else if (pixel == TCabinBitmapList::KeyDarkMagenta && how.darkMagenta)
                to[x] = *how.darkMagenta;
            else if (pixel == TCabinBitmapList::KeyDarkRed && how.darkRed)
                to[x] = *how.darkRed;
        }
    }
}

} // namespace

TCabinBitmapList::TCabinBitmapList(QObject* parent) : TBitmap32List(parent) {}

// The cached cabins were composed from the old entries, and an index that was missing before may
// now exist and should warn again if it goes missing.
void TCabinBitmapList::setBitmaps(const QList<QImage>& bitmaps)
{
    TBitmap32List::setBitmaps(bitmaps);
    m_reported.clear();
    m_stretched.clear();
}

// Equal only when every field matches, including both three-element arrays.
bool TCabinBitmapList::StretchedKey::operator==(const StretchedKey& other) const
{
    return state == other.state && animating == other.animating && std::equal(frames, frames + 3, other.frames) &&
           colour == other.colour && width == other.width && height == other.height && doorCount == other.doorCount &&
           std::equal(animStart, animStart + 3, other.animStart);
}

// Hashes exactly the fields operator== compares, so equal keys always hash alike.
size_t qHash(const TCabinBitmapList::StretchedKey& key, size_t seed)
{
    return qHashMulti(seed, key.state, key.animating, key.frames[0], key.frames[1], key.frames[2], key.colour,
                      key.width, key.height, key.doorCount, key.animStart[0], key.animStart[1], key.animStart[2]);
}

// Looks up a key of all inputs. On a miss it composes at the artwork's size, stretches the result
// over a transparent bitmap of Size, derives the drawable form, and stores a copy at a cost of its
// bytes in KiB.
TCabinBitmapList::Stretched TCabinBitmapList::ComposeStretched(TCabinStates State, bool Animating, int FrameA,
                                                               int FrameB, int FrameC, TColor32 CabinColour,
                                                               const QSize& Size) const
{
    // Frames play no part without the animation.
    if (!Animating)
        FrameA = FrameB = FrameC = 0;
    // Door count and frame starts go into the key because Compose reads them: after
    // SetDoorCount(2) a state with csOpenDoorB must not return a cabin kept from when the list had
    // one door.
    const StretchedKey key{quint32(State.toInt()),
                           Animating,
                           {FrameA, FrameB, FrameC},
                           CabinColour.argb(),
                           Size.width(),
                           Size.height(),
                           m_doorCount,
                           {m_animStart[0], m_animStart[1], m_animStart[2]}};
    // The pointer belongs to the cache; the value is copied out before any later insert can evict
    // it.
    if (const Stretched* kept = m_stretched.object(key))
        return *kept;

    auto made = std::make_unique<Stretched>();
    // expandedTo turns a negative width or height into 0, giving a null image, and the painting
    // below is then skipped.
    made->bitmap = QImage(Size.expandedTo(QSize(0, 0)), QImage::Format_ARGB32);
    // Stays transparent where nothing is composed, and entirely so when the base entry is missing.
    made->bitmap.fill(Qt::transparent);
    const QImage cabin = Compose(State, Animating, FrameA, FrameB, FrameC, CabinColour);
    if (!cabin.isNull() && !made->bitmap.isNull()) {
        // Composed at the artwork's size and stretched only here: recolouring
        // after a stretch would miss the blended key pixels.
        QPainter painter(&made->bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Source mode copies the stretched pixels, alpha included, instead of blending them over
        // the transparent fill.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(made->bitmap.rect(), cabin);
    }
    QImage converted;
    qint64 convertedKey = -1;
    made->drawn = LayeredImage::drawable(made->bitmap, converted, convertedKey);
    // Copied before insert: QCache takes ownership and deletes an object at once if its cost
    // exceeds the cache's limit, which would leave made dangling.
    const Stretched result = *made;
    const qsizetype bytes = made->bitmap.sizeInBytes() + made->drawn.sizeInBytes();
    // Cost in KiB, at least 1; e.g. two 100×100 ARGB32 images are 80000 bytes, cost 78, against
    // the 8192 limit.
    m_stretched.insert(key, made.release(), qMax<qsizetype>(1, bytes / 1024));
    return result;
}

// First builds the step list in paint order, then lays the steps on; where the key pixels of a
// later step hit, they overwrite whatever earlier steps wrote.
QImage TCabinBitmapList::Compose(TCabinStates State, bool Animating, int FrameA, int FrameB, int FrameC,
                                 TColor32 CabinColour) const
{
    using S = TCabinState;
    const auto on = [State](S flag) { return State.testFlag(flag); };
    // door(n) holds when the list has at least n doors, so door C needs a door count of 3 or more.
    const auto door = [this](int n) { return m_doorCount >= n; };
    const auto anyOf = [State](std::initializer_list<S> flags) {
        for (S flag : flags) {
            if (State.testFlag(flag))
                return true;
        }
        return false;
    };

    // The entries in the order they are laid on; the base comes first.
    QList<Step> steps;
    const auto add = [&steps](int index, const Recolour& how) { steps.append(Step{index, how}); };
    // The locked cabin replaces the plain one as base; this Recolour is not read, as the first
    // step is handled on its own below.
    add(on(S::csDoorLocked) ? EntryCabinLocked : EntryCabin, Recolour{});

    if (on(S::csArrowUp))
        add(EntryArrowUp, mark(Green));
    if (on(S::csArrowDown))
        add(EntryArrowDown, mark(Red));
    // All three flags use the same entry, so with several set each later step repaints the same
    // key pixels: cyan for brake wins over yellow for landing, which wins over red.
    if (on(S::csOutOfGroup))
        add(EntryFrameMark, mark(Red));
    if (on(S::csLanding))
        add(EntryFrameMark, mark(Yellow));
    if (on(S::csBrake))
        add(EntryFrameMark, mark(Cyan));

    if (on(S::csOpenDoorA) && door(1))
        add(EntryOpenDoorA, shape(White));
    if (on(S::csOpenDoorB) && door(2))
        add(EntryOpenDoorB, shape(White));
    if (on(S::csOpenDoorC) && door(3))
        add(EntryOpenDoorC, shape(White));

    // A half-open door shows the frame just after its animation start; e.g. DoorA_AnimStart 21
    // lays entry 22.
    if (on(S::csHalfOpenDoorA) && door(1))
        add(m_animStart[0] + 1, shape(White));
    if (on(S::csHalfOpenDoorB) && door(2))
        add(m_animStart[1] + 1, shape(White));
    if (on(S::csHalfOpenDoorC) && door(3))
        add(m_animStart[2] + 1, shape(White));

    // With animation, the given frames stand in for the opening and closing marks; a frame of 0
    // adds nothing for that door.
    if (Animating) {
        for (int frame : {FrameA, FrameB, FrameC}) {
            if (frame != 0)
                add(frame, shape(White));
        }
    } else {
        const struct
        {
            int n;
            S open, opening, closing;
            int openingEntry, closingEntry;
        } doors[] = {
            {1, S::csOpenDoorA, S::csOpeningDoorA, S::csClosingDoorA, EntryOpeningDoorA, EntryClosingDoorA},
            {2, S::csOpenDoorB, S::csOpeningDoorB, S::csClosingDoorB, EntryOpeningDoorB, EntryClosingDoorB},
            {3, S::csOpenDoorC, S::csOpeningDoorC, S::csClosingDoorC, EntryOpeningDoorC, EntryClosingDoorC},
        };
        for (const auto& d : doors) {
            // An open door, or one the list does not have, gets no motion mark; opening wins when
            // both opening and closing are set.
            if (!door(d.n) || on(d.open))
                continue;
            if (on(d.opening))
                add(d.openingEntry, motion(Green));
            else if (on(d.closing))
                add(d.closingEntry, motion(Red));
        }
    }

    // A light barrier shows only for a door that is moving, open or half open; an interruption
    // reported on a closed door draws nothing.
    if (door(1) && on(S::csLightInterruptDoorA) &&
        anyOf({S::csOpeningDoorA, S::csClosingDoorA, S::csOpenDoorA, S::csHalfOpenDoorA}))
        add(EntryLightBarrierA, lightBarrier);
    if (door(2) && on(S::csLightInterruptDoorB) &&
        anyOf({S::csOpeningDoorB, S::csClosingDoorB, S::csOpenDoorB, S::csHalfOpenDoorB}))
        add(EntryLightBarrierB, lightBarrier);
    if (door(3) && on(S::csLightInterruptDoorC) &&
        anyOf({S::csOpeningDoorC, S::csClosingDoorC, S::csOpenDoorC, S::csHalfOpenDoorC}))
        add(EntryLightBarrierC, lightBarrier);

    if (on(S::csASVDrivingIn))
        add(EntryASVDrivingIn, shape(Yellow));
    if (on(S::csASVDrivingOut))
        add(EntryASVDrivingOut, shape(Yellow));
    // Both variants use the same entry, and at most one of the two is laid; the flush one takes
    // precedence.
    if (on(S::csASVOutBuendig))
        add(EntryASVOut, asvFlush);
    else if (on(S::csASVOut))
        add(EntryASVOut, shape(Yellow));

    if (on(S::csError))
        add(EntryErrorMark, mark(Red));

    QImage cabin;
    // A step whose entry the list lacks ends the loop: later steps are dropped and the cabin so
    // far is returned, so a missing base leaves the cabin null.
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.index < 0 || step.index >= count()) {
            reportMissing(step.index);
            break;
        }
        if (i == 0) {
            // Converted once so recolour can write 32-bit pixels in place. The base is then
            // recoloured against itself: key magenta takes the cabin colour and key dark magenta
            // becomes fully transparent.
            cabin = bitmap(step.index).convertToFormat(QImage::Format_ARGB32);
            // The base keeps its dark red and every colour that is no key.
            recolour(cabin, cabin, {toRgb(CabinColour), Transparent, std::nullopt});
        } else {
            recolour(cabin, bitmap(step.index), step.recolour);
        }
    }
    return cabin;
}

// m_reported is mutable so const Compose can remember which indices it has already warned about.
void TCabinBitmapList::reportMissing(int index) const
{
    if (m_reported.contains(index))
        return;
    m_reported.insert(index);
    qCWarning(lcClientVisual).noquote() << QStringLiteral("Bitmap %1 not in %2").arg(index).arg(objectName());
}

// DoorCount goes through SetDoorCount; the six door ranges are written straight to the arrays.
// Each lambda captures door by value, so the three loop passes bind A, B and C separately.
QList<PropertyInfo> TCabinBitmapList::publishedProperties()
{
    using namespace Published;
    QList<PropertyInfo> list;
    list << integer(
        QStringLiteral("DoorCount"), [this] { return m_doorCount; }, [this](int v) { SetDoorCount(v); });
    // The name prefixes in door order, index 0 = A, matching the arrays.
    static const char* const doors[] = {"DoorA", "DoorB", "DoorC"};
    for (int door = 0; door < 3; ++door) {
        const QString prefix = QString::fromLatin1(doors[door]);
        list << integer(
                    prefix + QStringLiteral("_AnimStart"), [this, door] { return m_animStart[door]; },
                    [this, door](int v) { m_animStart[door] = v; })
             << integer(
                    prefix + QStringLiteral("_AnimStop"), [this, door] { return m_animStop[door]; },
                    [this, door](int v) { m_animStop[door] = v; });
    }
    return list;
}

} // namespace client
