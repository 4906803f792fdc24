#include "client/visual/EscalatorArtwork.h"

#include <cmath>

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPolygon>

#include "client/visual/TEscalatorBitmapList.h"
#include "client/visual/TMiniEscalatorBitmapList.h"

namespace client {

namespace {

constexpr QRgb None = 0x00000000u;
constexpr QRgb Magenta = TEscalatorBitmapList::KeyMagenta;
constexpr QRgb Red = TEscalatorBitmapList::KeyRed;
// Lines that stay black, even under the failure tint.
constexpr QRgb Line = TEscalatorBitmapList::KeyDarkRed;

constexpr QRgb Wall = 0xFFEEF1F4u;
constexpr QRgb Concrete = 0xFF80878Eu;
constexpr QRgb ConcreteEdge = 0xFF5C636Au;
constexpr QRgb StepFace = 0xFFB4BAC0u;
constexpr QRgb PalletFace = 0xFF9EA6AEu;
// The yellow edge of each step, as escalator steps carry it.
constexpr QRgb StepMark = 0xFFF2C200u;
constexpr QRgb TrussEdge = 0xFF4E5660u;
constexpr QRgb Sign = 0xFF18A84Au;
constexpr QRgb Warning = 0xFFFFD200u;
constexpr QRgb Black = 0xFF000000u;

enum class Balustrade { Glass, Steel };

// One type's shape: the lower landing's floor row, where the incline starts,
// one step's tread and riser in pixels and how many steps the incline holds.
struct Layout
{
    int height;
    int lowerY;
    int x0;
    int tread;
    int riser;
    int steps;
    bool walk;
    Balustrade balustrade;
    QRgb truss;
    int bandDepth; // step band below the incline line
    int trussDepth;
    int handrail; // height of the handrail above the incline line

    int upperY() const { return lowerY - riser * steps; }
    int x1() const { return x0 + tread * steps; }
    // Where the moving band and the balustrade begin and end.
    int bandStart() const { return x0 - 14; }
    int bandEnd() const { return x1() + 12; }
};

constexpr int W = EscalatorArtwork::Width;

const Layout Layouts[TEscalatorBitmapList::TypeCount] = {
    {EscalatorArtwork::Height, 82, 20, 9, 6, 9, false, Balustrade::Glass, 0xFF8C96A0u, 10, 9, 17},
    {EscalatorArtwork::Height, 82, 20, 9, 6, 9, false, Balustrade::Steel, 0xFF6C7680u, 10, 9, 17},
    {EscalatorArtwork::WalkHeight, 78, 24, 12, 3, 6, true, Balustrade::Glass, 0xFF8C96A0u, 6, 7, 17},
};

int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int floorMod(int a, int b)
{
    return a - floorDiv(a, b) * b;
}

// A picture whose pixels are set one by one, outside pixels ignored.
class Pixels
{
public:
    Pixels(int width, int height, QRgb fill) : m_image(width, height, QImage::Format_ARGB32) { m_image.fill(fill); }

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    QRgb at(int x, int y) const { return m_image.rect().contains(x, y) ? m_image.pixel(x, y) : None; }
    void set(int x, int y, QRgb colour)
    {
        if (m_image.rect().contains(x, y))
            reinterpret_cast<QRgb*>(m_image.scanLine(y))[x] = colour;
    }
    void column(int x, int fromY, int toY, QRgb colour)
    {
        for (int y = fromY; y <= toY; ++y)
            set(x, y, colour);
    }
    void rect(int x, int y, int w, int h, QRgb colour)
    {
        for (int row = y; row < y + h; ++row)
            for (int col = x; col < x + w; ++col)
                set(col, row, colour);
    }
    // A filled polygon in one exact colour, without anti-aliasing.
    void polygon(const QPolygon& points, QRgb colour)
    {
        QPainter painter(&m_image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colour));
        painter.drawPolygon(points);
    }
    QImage take() { return m_image; }

private:
    QImage m_image;
};

// The geometry of one picture: the incline line, the top of the moving band
// (stairs or pallets) for a shift of the steps, and the band's underside.
class Shape
{
public:
    Shape(const Layout& layout, int shift) : m_l(layout), m_shift(shift) {}

    // The line through the step noses, flat on both landings.
    int incline(int x) const
    {
        const int y = m_l.lowerY - floorDiv((x - m_l.x0) * m_l.riser, m_l.tread);
        return qBound(m_l.upperY(), y, m_l.lowerY);
    }
    int top(int x) const
    {
        if (m_l.walk)
            return incline(x);
        // Each tread lies at the height of its nose, its left end.
        const int k = floorDiv(x - m_l.x0 - m_shift, m_l.tread);
        const int nose = m_l.x0 + m_shift + k * m_l.tread;
        const int y = m_l.lowerY - floorDiv((nose - m_l.x0) * m_l.riser, m_l.tread);
        return qBound(m_l.upperY(), y, m_l.lowerY);
    }
    // The band ends three rows below the landings and bandDepth below the
    // incline, bending from one to the other.
    int bottom(int x) const
    {
        const int y = m_l.lowerY - floorDiv((x - m_l.x0) * m_l.riser, m_l.tread) + m_l.bandDepth;
        return qBound(m_l.upperY() + 3, y, m_l.lowerY + 3);
    }
    bool joint(int x) const { return floorMod(x - m_l.x0 - m_shift, m_l.tread) == 0; }
    bool flat(int x) const { return x < m_l.x0 || x >= m_l.x1() || m_l.walk; }

private:
    const Layout& m_l;
    int m_shift;
};

void drawFloors(Pixels& p, const Layout& l)
{
    p.rect(0, l.lowerY + 1, W, l.height - l.lowerY - 1, Concrete);
    p.rect(0, l.lowerY + 1, W, 1, ConcreteEdge);
    const int slabLeft = l.x1() - 2;
    p.rect(slabLeft, l.upperY() + 1, W - slabLeft, 9, Concrete);
    p.rect(slabLeft, l.upperY() + 1, W - slabLeft, 1, ConcreteEdge);
    p.column(slabLeft, l.upperY() + 1, l.upperY() + 9, ConcreteEdge);
}

// The truss below the band: it comes out of the lower floor and goes under
// the upper slab.
void drawTruss(Pixels& p, const Layout& l, const Shape& s)
{
    for (int x = l.x0 - 6; x <= l.bandEnd(); ++x) {
        const int from = s.bottom(x) + 1;
        const int to = l.lowerY - floorDiv((x - l.x0) * l.riser, l.tread) + l.bandDepth + l.trussDepth;
        for (int y = from; y <= to; ++y)
            p.set(x, y, y == to ? TrussEdge : l.truss);
    }
}

void drawBalustrade(Pixels& p, const Layout& l, const Shape& s)
{
    for (int x = l.bandStart() + 1; x <= l.bandEnd() - 1; ++x) {
        const int rail = s.incline(x) - l.handrail;
        for (int y = rail + 2; y < s.top(x); ++y) {
            QRgb colour;
            if (l.balustrade == Balustrade::Glass) {
                // Two light streaks, as glass catches the light.
                const int streak = floorMod(x + 2 * y, 29);
                colour = streak < 2 ? 0xFFF4FAFCu : 0xFFD4E8F0u;
            } else {
                // Steel panels with joints; the skirt along the steps is darker.
                colour = floorMod(x - l.bandStart(), 20) == 0 ? 0xFF8F979Fu : 0xFFBDC4CBu;
                if (y >= s.top(x) - 3)
                    colour = 0xFF9AA2AAu;
            }
            p.set(x, y, colour);
        }
    }
}

void drawBand(Pixels& p, const Layout& l, const Shape& s)
{
    for (int x = l.bandStart(); x <= l.bandEnd(); ++x) {
        const int top = s.top(x);
        const int bottom = s.bottom(x);
        for (int y = top; y <= bottom; ++y)
            p.set(x, y, l.walk ? PalletFace : StepFace);
        p.set(x, top, Line);
        // A riser: the step ends where the next one stands higher.
        const int next = s.top(x + 1);
        if (x < l.bandEnd() && next < top)
            p.column(x, next, top, Line);
        // The yellow edge at the front of each step.
        if (!l.walk && !s.flat(x) && s.top(x - 1) > top)
            p.rect(x, top + 1, 2, 1, StepMark);
        if (s.flat(x) && s.joint(x))
            p.column(x, top, qMin(bottom, top + 2), Line);
    }
    // Comb plates where the band goes into the floors.
    p.rect(l.bandStart() - 3, l.lowerY - 1, 4, 2, ConcreteEdge);
    p.rect(l.bandEnd(), l.upperY() - 1, 4, 2, ConcreteEdge);
}

void drawHandrail(Pixels& p, const Layout& l, const Shape& s)
{
    const int left = l.bandStart() + 1;
    const int right = l.bandEnd() - 1;
    for (int x = left; x <= right; ++x) {
        const int rail = s.incline(x) - l.handrail;
        p.column(x, rail - 1, rail + 1, Line);
    }
    // The handrail turns down round the newel at each end.
    const auto newel = [&](int cx, int floor, int side) {
        const int rail = floor - l.handrail;
        const double radius = l.handrail / 2.0;
        const double cy = rail + radius;
        for (int y = rail - 1; y <= floor; ++y) {
            for (int dx = 0; dx <= int(radius) + 2; ++dx) {
                const double d = std::hypot(double(dx), y - cy);
                if (d >= radius - 1.5 && d <= radius + 1.0)
                    p.set(cx + side * dx, y, Line);
            }
        }
    };
    newel(left, l.lowerY, -1);
    newel(right, l.upperY(), 1);
}

// The direction sign above the lower landing: an arrow along the incline.
void drawDirection(Pixels& p, bool up)
{
    const QPolygon upArrow{{6, 30}, {22, 18}, {18, 14}, {32, 10}, {28, 24}, {25, 21}, {9, 33}};
    if (up) {
        p.polygon(upArrow, Sign);
        return;
    }
    QPolygon downArrow;
    for (const QPoint& point : upArrow)
        downArrow << QPoint(38 - point.x(), 43 - point.y());
    p.polygon(downArrow, Sign);
}

QImage frame(const Layout& l, TEscalatorDrive drive, int phase)
{
    const int third = l.tread / 3;
    // Up, the steps move right and up with each phase; down, back again.
    const int shift = drive == TEscalatorDrive::edDown ? (2 - phase) * third
                      : drive == TEscalatorDrive::edUp ? phase * third
                                                       : 0;
    const Shape shape(l, shift);
    Pixels p(W, l.height, Wall);
    drawTruss(p, l, shape);
    drawFloors(p, l);
    drawBalustrade(p, l, shape);
    drawBand(p, l, shape);
    drawHandrail(p, l, shape);
    if (drive != TEscalatorDrive::edStop)
        drawDirection(p, drive == TEscalatorDrive::edUp);
    return p.take();
}

// Red over the band and the balustrade, a warning sign where the direction
// sign stands, magenta everywhere else.
QImage failureOverlay(const Layout& l)
{
    const Shape shape(l, 0);
    Pixels p(W, l.height, Magenta);
    for (int x = l.bandStart(); x <= l.bandEnd(); ++x) {
        const int rail = shape.incline(x) - l.handrail;
        for (int y = rail - 1; y <= shape.bottom(x) + 1; ++y)
            p.set(x, y, Red);
    }
    p.polygon(QPolygon{{19, 3}, {36, 33}, {2, 33}}, Black);
    p.polygon(QPolygon{{19, 7}, {32, 31}, {6, 31}}, Warning);
    p.rect(18, 14, 3, 10, Black);
    p.rect(18, 26, 3, 3, Black);
    return p.take();
}

// The overview pictures: a box whose inside shows the status, the arrow in it,
// room above and below for the texts.
constexpr int BoxTop = 16;
constexpr int BoxBottom = 81;

QImage miniPicture(int entry)
{
    constexpr QRgb Outline = TMiniEscalatorBitmapList::KeyOutline;
    constexpr QRgb Arrow = TMiniEscalatorBitmapList::KeyArrow;
    constexpr QRgb Status = TMiniEscalatorBitmapList::KeyStatus;
    constexpr int MW = EscalatorArtwork::MiniWidth;
    Pixels p(MW, EscalatorArtwork::MiniHeight, None);
    p.rect(0, BoxTop, MW, BoxBottom - BoxTop + 1, Outline);
    p.rect(2, BoxTop + 2, MW - 4, BoxBottom - BoxTop - 3, Status);
    if (entry == TMiniEscalatorBitmapList::EntryStopped) {
        p.rect(4, 44, MW - 8, 10, Arrow);
        return p.take();
    }
    const bool up = entry == TMiniEscalatorBitmapList::EntryUp;
    // Drawn pointing up, mirrored inside the box for down.
    const auto row = [up](int y) { return up ? y : BoxTop + BoxBottom - y; };
    for (int r = 0; r < 8; ++r)
        for (int x = 10 - r; x <= 11 + r; ++x)
            p.set(x, row(24 + r), Arrow);
    for (int y = 32; y <= 73; ++y)
        for (int x = 7; x <= 14; ++x)
            p.set(x, row(y), Arrow);
    return p.take();
}

} // namespace

TEscalatorBitmapList* EscalatorArtwork::escalators(QObject* parent, const QString& name)
{
    auto* list = new TEscalatorBitmapList(parent);
    list->setObjectName(name);
    fill(*list);
    return list;
}

TMiniEscalatorBitmapList* EscalatorArtwork::arrows(QObject* parent, const QString& name)
{
    auto* list = new TMiniEscalatorBitmapList(parent);
    list->setObjectName(name);
    fill(*list);
    return list;
}

void EscalatorArtwork::fill(TEscalatorBitmapList& list)
{
    QList<QImage> entries;
    for (const Layout& layout : Layouts) {
        entries << frame(layout, TEscalatorDrive::edStop, 0);
        for (int phase = 0; phase < TEscalatorBitmapList::Phases; ++phase)
            entries << frame(layout, TEscalatorDrive::edUp, phase);
        for (int phase = 0; phase < TEscalatorBitmapList::Phases; ++phase)
            entries << frame(layout, TEscalatorDrive::edDown, phase);
        entries << failureOverlay(layout);
    }
    list.setBitmaps(entries);
}

void EscalatorArtwork::fill(TMiniEscalatorBitmapList& list)
{
    list.setBitmaps({miniPicture(TMiniEscalatorBitmapList::EntryUp), miniPicture(TMiniEscalatorBitmapList::EntryDown),
                     miniPicture(TMiniEscalatorBitmapList::EntryStopped)});
}

} // namespace client
