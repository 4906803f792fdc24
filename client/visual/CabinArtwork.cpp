#include "client/visual/CabinArtwork.h"

#include <algorithm>

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPolygon>
#include <QRect>

#include "client/visual/TCabinBitmapList.h"

namespace client {

namespace {

constexpr int S = CabinArtwork::Size;
constexpr QRgb Magenta = TCabinBitmapList::KeyMagenta;
constexpr QRgb DarkMagenta = TCabinBitmapList::KeyDarkMagenta;
constexpr QRgb DarkRed = TCabinBitmapList::KeyDarkRed;
constexpr QRgb None = 0x00000000u;

// Colours of the base that are no key: they stay as drawn in every cabin.
constexpr QRgb Outline = 0xFF000000u;
constexpr QRgb PanelBack = 0xFF1A1A1Au;
constexpr QRgb PanelRim = 0xFF5A5A5Au;
constexpr QRgb DoorFrame = 0xFF4A5058u;
constexpr QRgb Sill = 0xFF8A9098u;
constexpr QRgb DoorLeaf = 0xFFAEB6BEu;
constexpr QRgb DoorLight = 0xFFCAD2DAu;
constexpr QRgb DoorSeam = 0xFF5E666Eu;
constexpr QRgb DoorGuide = 0xFF7A828Au;
constexpr QRgb LockBody = 0xFFC8A000u;
constexpr QRgb LockShackle = 0xFF303030u;

// The door openings of the cabin: the cabin's floor and header are shared.
constexpr int DoorTop = 19;
constexpr int DoorBottom = 48;
constexpr int ArrowUpX = 24;
constexpr int ArrowDownX = 33;

struct Door
{
    int left;  // first pixel of the opening
    int width; // even: the two leaves meet in the middle
    int right() const { return left + width - 1; }
    int middle() const { return left + width / 2; } // first pixel of the right half
    bool wide() const { return width >= 30; }
};

// A transparent picture with a painter that writes exact colours: no blending,
// no anti-aliasing, so key pixels keep their values.
class Canvas
{
public:
    Canvas() : m_image(S, S, QImage::Format_ARGB32)
    {
        m_image.fill(None);
        m_painter.begin(&m_image);
        m_painter.setCompositionMode(QPainter::CompositionMode_Source);
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.setPen(Qt::NoPen);
    }

    void fill(int x, int y, int w, int h, QRgb colour) { m_painter.fillRect(x, y, w, h, QColor::fromRgba(colour)); }
    void span(int x1, int x2, int y, QRgb colour) { fill(x1, y, x2 - x1 + 1, 1, colour); }
    void polygon(const QPolygon& points, QRgb colour)
    {
        m_painter.setBrush(QColor::fromRgba(colour));
        m_painter.drawPolygon(points);
    }
    void setClip(const QRect& rect) { m_painter.setClipRect(rect); }
    void clearClip() { m_painter.setClipping(false); }

    QImage take()
    {
        m_painter.end();
        return m_image;
    }

private:
    QImage m_image;
    QPainter m_painter;
};

// An arrow head pointing up or down, centred on column cx, with a stem.
void verticalArrow(Canvas& c, int cx, int top, bool up, QRgb colour)
{
    constexpr int head = 4;
    constexpr int stem = 2;
    for (int i = 0; i < head; ++i) {
        const int row = up ? top + i : top + stem + head - 1 - i;
        c.span(cx - i, cx + i, row, colour);
    }
    c.fill(cx - 1, up ? top + head : top, 3, stem, colour);
}

// An arrow pointing left or right: tip at column tip, length columns long,
// centred on row cy.
void horizontalArrow(Canvas& c, int tip, int length, int half, int cy, bool left, QRgb colour)
{
    for (int i = 0; i <= half; ++i) {
        const int x = left ? tip + i : tip - i;
        c.fill(x, cy - i, 1, 2 * i + 1, colour);
    }
    const int shaft = length - half - 1;
    const int from = left ? tip + half + 1 : tip - half - shaft;
    c.fill(from, cy - 1, shaft, 3, colour);
}

// The cabin's body in the cabin colour, its outline, the direction display above
// the doors and each door closed in its frame; around it a transparent margin for
// the frame mark.
QImage cabin(const QList<Door>& doors, bool locked)
{
    Canvas c;
    c.fill(0, 0, S, S, DarkMagenta);
    c.fill(3, 3, S - 6, S - 6, Outline);
    c.fill(4, 4, S - 8, S - 8, Magenta);

    c.fill(19, 6, 20, 9, PanelRim);
    c.fill(20, 7, 18, 7, PanelBack);

    for (const Door& d : doors) {
        c.fill(d.left - 2, DoorTop - 2, d.width + 4, DoorBottom - DoorTop + 5, DoorFrame);
        c.fill(d.left - 2, DoorBottom + 1, d.width + 4, 2, Sill);
        const int m = d.middle();
        c.fill(d.left, DoorTop, d.width, DoorBottom - DoorTop + 1, DoorLeaf);
        c.fill(d.left + 1, DoorTop, 1, DoorBottom - DoorTop, DoorLight);
        c.fill(m + 1, DoorTop, 1, DoorBottom - DoorTop, DoorLight);
        c.fill(m - 1, DoorTop, 2, DoorBottom - DoorTop + 1, DoorSeam);
        c.span(d.left, d.right(), DoorBottom, DoorGuide);
    }

    if (locked) {
        const int left = doors.first().left - 2;
        const int right = doors.last().right() + 2;
        c.fill(left, 27, right - left + 1, 2, DarkRed);
        c.fill(left, 38, right - left + 1, 2, DarkRed);
        c.fill(25, 25, 8, 2, LockShackle);
        c.fill(25, 25, 2, 7, LockShackle);
        c.fill(31, 25, 2, 7, LockShackle);
        c.fill(23, 31, 12, 10, LockShackle);
        c.fill(24, 32, 10, 8, LockBody);
        c.fill(28, 34, 2, 4, LockShackle);
    }
    return c.take();
}

// The lit inside of the cabin seen through a door: white walls (magenta), the
// back wall's edges and a handrail in black (dark magenta).
void inside(Canvas& c, const Door& d)
{
    const int inset = d.wide() ? 4 : 2;
    const int backLeft = d.left + inset;
    const int backRight = d.right() - inset;
    const int backBottom = DoorBottom - 3;
    c.fill(d.left, DoorTop, d.width, DoorBottom - DoorTop + 1, Magenta);
    c.fill(d.left, DoorTop, 1, DoorBottom - DoorTop + 1, DarkMagenta);
    c.fill(d.right(), DoorTop, 1, DoorBottom - DoorTop + 1, DarkMagenta);
    c.fill(backLeft, DoorTop, 1, backBottom - DoorTop + 1, DarkMagenta);
    c.fill(backRight, DoorTop, 1, backBottom - DoorTop + 1, DarkMagenta);
    c.span(backLeft, backRight, backBottom, DarkMagenta);
    for (int i = 1; i < inset; ++i) {
        c.fill(backLeft - i, backBottom + i, 1, 1, DarkMagenta);
        c.fill(backRight + i, backBottom + i, 1, 1, DarkMagenta);
    }
    c.span(backLeft + 1, backRight - 1, 34, DarkMagenta);
    c.fill(backLeft + 2, 35, 1, 2, DarkMagenta);
    c.fill(backRight - 2, 35, 1, 2, DarkMagenta);
}

// The door opened by Gap columns on each side of its middle: the inside shows
// between the leaves' black edges.
QImage doorFrame(const Door& d, int gap)
{
    Canvas c;
    const int from = d.middle() - gap;
    const int to = d.middle() - 1 + gap;
    c.setClip(QRect(from, DoorTop, to - from + 1, DoorBottom - DoorTop + 1));
    inside(c, d);
    c.clearClip();
    c.fill(from, DoorTop, 1, DoorBottom - DoorTop + 1, DarkMagenta);
    c.fill(to, DoorTop, 1, DoorBottom - DoorTop + 1, DarkMagenta);
    return c.take();
}

QImage openDoor(const Door& d)
{
    return doorFrame(d, d.width / 2);
}

// Frames from nearly closed (a slit of the inside) to open; the last one is the
// open door.
QList<QImage> doorFrames(const Door& d, int count)
{
    QList<QImage> frames;
    const int open = d.width / 2;
    for (int k = 1; k <= count; ++k)
        frames << doorFrame(d, std::max(2, (k * open + count / 2) / count));
    return frames;
}

// A white sign on the door with two arrows in the motion colour (dark red):
// apart for opening, towards each other for closing.
QImage motion(const Door& d, bool opening)
{
    Canvas c;
    const int half = d.wide() ? 4 : 3;
    const int cy = 32;
    const int top = cy - half - 2;
    const int height = 2 * half + 5;
    const int left = d.wide() ? d.left + 6 : d.left;
    const int right = d.wide() ? d.right() - 6 : d.right();
    c.fill(left, top, right - left + 1, height, DarkMagenta);
    c.fill(left + 1, top + 1, right - left - 1, height - 2, Magenta);
    const int m = d.middle();
    const int length = m - 1 - (left + 2);
    c.fill(m - 1, top + 1, 2, height - 2, DarkMagenta);
    if (opening) {
        horizontalArrow(c, left + 2, length, half, cy, true, DarkRed);
        horizontalArrow(c, right - 2, length, half, cy, false, DarkRed);
    } else {
        horizontalArrow(c, m - 2, length, half, cy, false, DarkRed);
        horizontalArrow(c, m + 1, length, half, cy, true, DarkRed);
    }
    return c.take();
}

// Black sensor posts at both door jambs and the beam between them (yellow from
// dark magenta), with black rays and edges so it shows on the lit inside too.
QImage lightBarrier(const Door& d)
{
    Canvas c;
    const int post = d.wide() ? 3 : 2;
    c.fill(d.left, 37, post, 10, Magenta);
    c.fill(d.right() - post + 1, 37, post, 10, Magenta);
    const int from = d.left + post;
    const int to = d.right() - post;
    c.span(from, to, 40, Magenta);
    c.span(from, to, 43, Magenta);
    for (int x = from; x <= to; ++x)
        c.fill(x, 41, 1, 2, (x - from) % 4 == 3 ? Magenta : DarkMagenta);
    return c.take();
}

// The sill plate below the doors, out in front of the cabin; while it moves an
// arrow shows the way (down = out towards the landing).
QImage asv(bool arrow, bool out)
{
    Canvas c;
    const int top = 51;
    const int rows = 6;
    for (int i = 0; i < rows; ++i) {
        c.span(12 - i, 45 + i, top + i, Magenta);
        c.fill(12 - i, top + i, 1, 1, DarkMagenta);
        c.fill(45 + i, top + i, 1, 1, DarkMagenta);
    }
    c.span(12, 45, top, DarkMagenta);
    c.span(12 - rows + 1, 45 + rows - 1, top + rows - 1, DarkMagenta);
    if (arrow) {
        // A stem and a head of three rows, inside the plate's rows top+1..top+4.
        c.fill(28, out ? top + 1 : top + 4, 2, 1, DarkMagenta);
        for (int i = 0; i < 3; ++i) {
            const int row = out ? top + 4 - i : top + 1 + i;
            c.span(28 - i, 29 + i, row, DarkMagenta);
        }
    }
    return c.take();
}

QImage arrowMark(bool up)
{
    Canvas c;
    verticalArrow(c, up ? ArrowUpX : ArrowDownX, 7, up, Magenta);
    return c.take();
}

// A ring around the cabin in the margin the base leaves transparent.
QImage frameMark()
{
    Canvas c;
    c.fill(0, 0, S, S, Magenta);
    c.fill(3, 3, S - 6, S - 6, None);
    return c.take();
}

// A warning triangle with an exclamation mark over the doors.
QImage errorMark()
{
    Canvas c;
    c.polygon(QPolygon({QPoint(28, 17), QPoint(29, 17), QPoint(46, 47), QPoint(11, 47)}), Magenta);
    c.polygon(QPolygon({QPoint(28, 24), QPoint(29, 24), QPoint(41, 44), QPoint(16, 44)}), None);
    c.fill(27, 29, 4, 8, Magenta);
    c.fill(27, 39, 4, 3, Magenta);
    return c.take();
}

// Entries 0..20 for the given doors (A, B, C in that order); entries of doors
// the cabin does not have stay empty.
QList<QImage> entries(const QList<Door>& doors)
{
    QList<QImage> list(TCabinBitmapList::EntryASVOut + 1);
    list[TCabinBitmapList::EntryCabin] = cabin(doors, false);
    list[TCabinBitmapList::EntryCabinLocked] = cabin(doors, true);
    list[TCabinBitmapList::EntryArrowUp] = arrowMark(true);
    list[TCabinBitmapList::EntryArrowDown] = arrowMark(false);
    list[TCabinBitmapList::EntryFrameMark] = frameMark();
    list[TCabinBitmapList::EntryErrorMark] = errorMark();
    const int open[] = {TCabinBitmapList::EntryOpenDoorA, TCabinBitmapList::EntryOpenDoorB,
                        TCabinBitmapList::EntryOpenDoorC};
    const int light[] = {TCabinBitmapList::EntryLightBarrierA, TCabinBitmapList::EntryLightBarrierB,
                         TCabinBitmapList::EntryLightBarrierC};
    const int opening[] = {TCabinBitmapList::EntryOpeningDoorA, TCabinBitmapList::EntryOpeningDoorB,
                           TCabinBitmapList::EntryOpeningDoorC};
    const int closing[] = {TCabinBitmapList::EntryClosingDoorA, TCabinBitmapList::EntryClosingDoorB,
                           TCabinBitmapList::EntryClosingDoorC};
    for (int i = 0; i < doors.size() && i < 3; ++i) {
        list[open[i]] = openDoor(doors[i]);
        list[light[i]] = lightBarrier(doors[i]);
        list[opening[i]] = motion(doors[i], true);
        list[closing[i]] = motion(doors[i], false);
    }
    list[TCabinBitmapList::EntryASVDrivingIn] = asv(true, false);
    list[TCabinBitmapList::EntryASVDrivingOut] = asv(true, true);
    list[TCabinBitmapList::EntryASVOut] = asv(false, true);
    return list;
}

} // namespace

void CabinArtwork::fillOneDoor(TCabinBitmapList& list)
{
    const Door a{10, 38};
    constexpr int frames = 13;
    QList<QImage> bitmaps = entries({a});
    const int start = int(bitmaps.size());
    bitmaps << doorFrames(a, frames);
    list.setBitmaps(bitmaps);
    list.SetDoorCount(1);
    list.SetDoorA_AnimStart(start);
    list.SetDoorA_AnimStop(start + frames - 1);
    list.SetDoorB_AnimStart(0);
    list.SetDoorB_AnimStop(0);
    list.SetDoorC_AnimStart(0);
    list.SetDoorC_AnimStop(0);
}

void CabinArtwork::fillTwoDoors(TCabinBitmapList& list)
{
    const Door a{7, 18};
    const Door b{33, 18};
    constexpr int frames = 6;
    QList<QImage> bitmaps = entries({a, b});
    const int start = int(bitmaps.size());
    bitmaps << doorFrames(a, frames) << doorFrames(b, frames);
    list.setBitmaps(bitmaps);
    list.SetDoorCount(2);
    list.SetDoorA_AnimStart(start);
    list.SetDoorA_AnimStop(start + frames - 1);
    list.SetDoorB_AnimStart(start + frames);
    list.SetDoorB_AnimStop(start + 2 * frames - 1);
    list.SetDoorC_AnimStart(0);
    list.SetDoorC_AnimStop(0);
}

TCabinBitmapList* CabinArtwork::oneDoor(QObject* parent, const QString& name)
{
    auto* list = new TCabinBitmapList(parent);
    list->setObjectName(name);
    fillOneDoor(*list);
    return list;
}

TCabinBitmapList* CabinArtwork::twoDoors(QObject* parent, const QString& name)
{
    auto* list = new TCabinBitmapList(parent);
    list->setObjectName(name);
    fillTwoDoors(*list);
    return list;
}

} // namespace client
