#include "client/forms/MainArtwork.h"

#include <initializer_list>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace client {

namespace {

// Every picture is drawn on a grid of 32 units and scaled to its size. Two
// rules keep the small sizes sharp: outlines are 2 units wide and run on odd
// units, fills start and end on even units; at 16 px both then fall on whole
// pixels, and at 32, 48 and 64 px as well.
constexpr qreal Grid = 32;

// Muted colours that stand out from a light grey toolbar without shouting.
const QColor Ink(0x37, 0x47, 0x4F);
const QColor Paper(0xF4, 0xF6, 0xF8);
const QColor Steel(0xB0, 0xBE, 0xC5);
const QColor SteelDark(0x60, 0x76, 0x82);
const QColor Blue(0x1E, 0x7B, 0xD6);
const QColor BlueDark(0x15, 0x57, 0x9A);
const QColor BlueLight(0xD6, 0xE8, 0xFA);
const QColor Lamp(0xFF, 0xD5, 0x4F);
const QColor Green(0x2E, 0x9E, 0x48);
const QColor GreenDark(0x1B, 0x6E, 0x30);
const QColor GreenLight(0x5C, 0xD6, 0x78);
const QColor Red(0xD3, 0x2F, 0x2F);
const QColor RedDark(0x9A, 0x1C, 0x1C);
const QColor Grey(0x8A, 0x8F, 0x94);
const QColor GreyLight(0xCF, 0xD3, 0xD7);
const QColor GreyDark(0x5F, 0x64, 0x69);
const QColor Folder(0xF6, 0xCB, 0x55);
const QColor FolderBack(0xE0, 0xA8, 0x2E);
const QColor FolderInk(0x8D, 0x6A, 0x12);
const QColor Wood(0xC0, 0x80, 0x40);
const QColor WoodDark(0x7A, 0x4A, 0x1E);
const QColor Gold(0xE8, 0xB4, 0x22);
const QColor GoldDark(0x8D, 0x6A, 0x12);

using Drawing = void (*)(QPainter&, int px);

QPen outline(const QColor& colour, qreal width = 2)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QPen stroke(const QColor& colour, qreal width = 2)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// A rectangle outlined on odd units, filled inside.
void frame(QPainter& p, const QRectF& rect, const QColor& fill, const QColor& ink)
{
    p.setPen(outline(ink));
    p.setBrush(fill);
    p.drawRect(rect);
}

void fill(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& colour)
{
    p.fillRect(QRectF(x, y, w, h), colour);
}

void polygon(QPainter& p, std::initializer_list<QPointF> points, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF(QList<QPointF>(points)));
}

QImage render(Drawing draw, int px)
{
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(px / Grid, px / Grid);
    draw(p, px);
    return image;
}

QIcon icon(Drawing draw, std::initializer_list<int> sizes = {16, 32})
{
    QIcon result;
    for (int px : sizes)
        result.addPixmap(QPixmap::fromImage(render(draw, px)));
    return result;
}

// --- The project tree -------------------------------------------------------

void drawProject(QPainter& p, int)
{
    // A tower with a lower wing, lit windows and a door.
    frame(p, QRectF(19, 13, 10, 16), Steel, Ink);
    frame(p, QRectF(5, 3, 16, 26), Steel, Ink);
    for (int row = 0; row < 3; ++row) {
        fill(p, 8, 6 + row * 6, 4, 4, Lamp);
        fill(p, 14, 6 + row * 6, 4, 4, Lamp);
    }
    fill(p, 24, 16, 2, 4, Lamp);
    fill(p, 24, 22, 2, 4, Lamp);
    fill(p, 10, 24, 6, 4, Ink);
}

void drawShaft(QPainter& p, const QRectF& shaft, qreal cabinTop, qreal cabinHeight)
{
    frame(p, shaft, Paper, Ink);
    const QRectF inside = shaft.adjusted(1, 1, -1, -1);
    fill(p, inside.left(), cabinTop, inside.width(), cabinHeight, Blue);
}

void drawLiftGroup(QPainter& p, int)
{
    // Three shafts side by side, the cabins at different floors.
    drawShaft(p, QRectF(3, 3, 6, 26), 18, 8);
    drawShaft(p, QRectF(13, 3, 6, 26), 6, 8);
    drawShaft(p, QRectF(23, 3, 6, 26), 12, 8);
}

void drawLift(QPainter& p, int px)
{
    // One shaft, the cabin hanging on its cable, its doors closed. A cabin
    // six pixels wide has no middle pixel, so at 16 px the cable and the
    // doors' seam sit half a pixel right of centre.
    frame(p, QRectF(7, 1, 18, 30), Paper, Ink);
    fill(p, 10, 12, 12, 14, Blue);
    const qreal middle = px >= 32 ? 15 : 16;
    fill(p, middle, 2, 2, 10, Ink);
    fill(p, middle, 13, 2, 12, BlueLight);
}

void drawView(QPainter& p, int)
{
    // A screen on its stand, showing two lifts.
    frame(p, QRectF(3, 5, 26, 18), BlueLight, Ink);
    fill(p, 14, 24, 4, 4, Ink);
    fill(p, 10, 28, 12, 2, Ink);
    fill(p, 8, 8, 6, 12, Paper);
    fill(p, 18, 8, 6, 12, Paper);
    fill(p, 8, 14, 6, 6, Blue);
    fill(p, 18, 8, 6, 6, Blue);
}

void drawEscalator(QPainter& p, int)
{
    // The steps on their truss rising left to right, the glass balustrade
    // and the handrail above them.
    polygon(p,
            {{2, 18},
             {6, 18},
             {20, 4},
             {30, 4},
             {30, 8},
             {20, 8},
             {20, 12},
             {16, 12},
             {16, 16},
             {12, 16},
             {12, 20},
             {8, 20},
             {8, 24},
             {2, 24}},
            BlueLight);
    polygon(p,
            {{2, 24},
             {8, 24},
             {8, 20},
             {12, 20},
             {12, 16},
             {16, 16},
             {16, 12},
             {20, 12},
             {20, 8},
             {30, 8},
             {30, 14},
             {26, 14},
             {10, 30},
             {2, 30}},
            SteelDark);
    p.setPen(stroke(Ink, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{2, 18}, {6, 18}, {20, 4}, {30, 4}}));
}

// --- The status bar ---------------------------------------------------------

void drawPlug(QPainter& p, qreal x, const QColor& body, const QColor& ink)
{
    // Cable from the left, body, two prongs to the right.
    fill(p, 0, 14, x, 4, ink);
    frame(p, QRectF(x + 1, 9, 6, 14), body, ink);
    fill(p, x + 8, 10, 4, 2, ink);
    fill(p, x + 8, 20, 4, 2, ink);
}

void drawSocket(QPainter& p, qreal x, const QColor& body, const QColor& ink)
{
    // Body with the cable leaving to the right.
    frame(p, QRectF(x + 1, 7, 8, 18), body, ink);
    fill(p, x + 10, 14, Grid - x - 10, 4, ink);
}

void drawServerOff(QPainter& p, int)
{
    drawPlug(p, 2, GreyLight, GreyDark);
    drawSocket(p, 20, GreyLight, GreyDark);
    p.setPen(stroke(Red, 2));
    p.drawLine(QPointF(16, 5), QPointF(18, 11));
    p.drawLine(QPointF(18, 21), QPointF(16, 27));
}

void drawServerOn(QPainter& p, int)
{
    drawPlug(p, 6, GreenLight, GreenDark);
    drawSocket(p, 18, Green, GreenDark);
}

void drawModemBox(QPainter& p, const QColor& lamps)
{
    frame(p, QRectF(3, 19, 26, 10), GreyLight, GreyDark);
    fill(p, 6, 24, 4, 2, lamps);
    fill(p, 12, 24, 4, 2, lamps);
    fill(p, 18, 24, 4, 2, lamps);
}

void drawHandset(QPainter& p, const QColor& colour)
{
    // The flared ear and mouth pieces joined by a flat grip, lying on the
    // modem as on a desk telephone's cradle.
    QPainterPath handset;
    handset.moveTo(2, 16);
    handset.lineTo(4, 8);
    handset.quadTo(12, 2, 20, 8);
    handset.lineTo(22, 16);
    handset.lineTo(16, 16);
    handset.lineTo(15, 12);
    handset.quadTo(12, 10, 9, 12);
    handset.lineTo(8, 16);
    handset.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(handset);
}

void drawModemOff(QPainter& p, int)
{
    drawHandset(p, Grey);
    drawModemBox(p, GreyDark);
}

void drawModemOn(QPainter& p, int)
{
    drawHandset(p, GreyDark);
    drawModemBox(p, GreenLight);
    // Waves rising from the modem's corner.
    p.setPen(stroke(Green, 2.5));
    p.setBrush(Qt::NoBrush);
    for (qreal r : {5.0, 10.0})
        p.drawArc(QRectF(22 - r, 15 - r, 2 * r, 2 * r), 0, 90 * 16);
}

// --- The toolbar ------------------------------------------------------------

// A window whose left pane holds the tree; open tells whether the pane shows.
void drawPanel(QPainter& p, bool open)
{
    frame(p, QRectF(3, 5, 26, 22), Paper, Ink);
    fill(p, 4, 6, 24, 4, SteelDark);
    if (open) {
        fill(p, 4, 10, 8, 16, BlueLight);
        fill(p, 12, 10, 2, 16, Ink);
        for (int row = 0; row < 3; ++row)
            fill(p, 6 + (row % 2) * 2, 12 + row * 4, 4 - (row % 2) * 2, 2, Blue);
    }
}

void drawTreeOff(QPainter& p, int)
{
    drawPanel(p, true);
    polygon(p, {{15, 18}, {22, 11}, {22, 25}}, Blue);
    fill(p, 22, 16, 4, 4, Blue);
}

void drawTreeOn(QPainter& p, int)
{
    drawPanel(p, false);
    fill(p, 6, 16, 10, 4, Blue);
    polygon(p, {{16, 11}, {23, 18}, {16, 25}}, Blue);
}

void drawSpeaker(QPainter& p)
{
    fill(p, 3, 12, 6, 8, Ink);
    polygon(p, {{8, 12}, {14, 6}, {14, 26}, {8, 20}}, Ink);
}

void drawAlarmSoundOn(QPainter& p, int)
{
    drawSpeaker(p);
    p.setPen(stroke(Blue, 2.5));
    p.setBrush(Qt::NoBrush);
    for (qreal r : {5.0, 10.0})
        p.drawArc(QRectF(16 - r, 16 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
}

void drawAlarmSoundOff(QPainter& p, int)
{
    drawSpeaker(p);
    p.setPen(stroke(Red, 3));
    p.drawLine(QPointF(19, 11), QPointF(29, 21));
    p.drawLine(QPointF(29, 11), QPointF(19, 21));
}

void drawFolder(QPainter& p)
{
    QPainterPath back;
    back.moveTo(3, 27);
    back.lineTo(3, 5);
    back.lineTo(12, 5);
    back.lineTo(15, 9);
    back.lineTo(29, 9);
    back.lineTo(29, 27);
    back.closeSubpath();
    p.setPen(outline(FolderInk));
    p.setBrush(FolderBack);
    p.drawPath(back);
    frame(p, QRectF(3, 13, 26, 14), Folder, FolderInk);
}

// A round badge over the folder's lower right corner; the caller draws its sign.
void drawBadge(QPainter& p, const QColor& colour, const QColor& ink)
{
    p.setPen(outline(ink, 1.5));
    p.setBrush(colour);
    p.drawEllipse(QPointF(23, 23), 8, 8);
}

void drawProjectManager(QPainter& p, int)
{
    drawFolder(p);
}

void drawNewProject(QPainter& p, int)
{
    drawFolder(p);
    drawBadge(p, Green, GreenDark);
    fill(p, 22, 18, 2, 10, Qt::white);
    fill(p, 18, 22, 10, 2, Qt::white);
}

void drawCloseProject(QPainter& p, int)
{
    drawFolder(p);
    drawBadge(p, Red, RedDark);
    p.setPen(stroke(Qt::white, 2));
    p.drawLine(QPointF(20, 20), QPointF(26, 26));
    p.drawLine(QPointF(26, 20), QPointF(20, 26));
}

void drawQuit(QPainter& p, int)
{
    // The door frame with the outside light beyond, the leaf swung open
    // towards us, and the arrow leading out.
    frame(p, QRectF(5, 3, 16, 26), Paper, Ink);
    polygon(p, {{4, 2}, {14, 6}, {14, 30}, {4, 30}}, Wood);
    p.setPen(outline(WoodDark, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF({{4.5, 2.5}, {13.5, 6.5}, {13.5, 29.5}, {4.5, 29.5}}));
    fill(p, 10, 16, 2, 2, WoodDark);
    fill(p, 16, 14, 8, 4, Green);
    polygon(p, {{22, 9}, {29, 16}, {22, 23}}, Green);
}

void drawAbout(QPainter& p, int)
{
    p.setPen(outline(BlueDark, 2));
    p.setBrush(Blue);
    p.drawEllipse(QPointF(16, 16), 14, 14);
    fill(p, 14, 6, 4, 4, Qt::white);
    fill(p, 12, 12, 6, 2, Qt::white);
    fill(p, 14, 12, 4, 12, Qt::white);
    fill(p, 12, 22, 8, 2, Qt::white);
}

void drawLogin(QPainter& p, int)
{
    // A key lying across: the bow on the left, the bit on the right.
    QPainterPath key;
    key.addEllipse(QPointF(9, 16), 7, 7);
    QPainterPath blade;
    blade.addRect(QRectF(14, 13, 15, 6));
    blade.addRect(QRectF(21, 19, 3, 5));
    blade.addRect(QRectF(26, 19, 3, 7));
    key = key.united(blade);
    QPainterPath hole;
    hole.addEllipse(QPointF(7, 16), 2.5, 2.5);
    key = key.subtracted(hole);
    p.setPen(outline(GoldDark, 2));
    p.setBrush(Gold);
    p.drawPath(key);
}

// --- The failure list and the action-variable list -----------------------------

void drawFailure(QPainter& p, int)
{
    // A warning triangle with an exclamation mark: it stands on the list's red,
    // so it keeps a white rim.
    QPainterPath triangle;
    triangle.moveTo(16, 3);
    triangle.lineTo(29, 27);
    triangle.lineTo(3, 27);
    triangle.closeSubpath();
    p.setPen(outline(Paper, 2));
    p.setBrush(Lamp);
    p.drawPath(triangle);
    fill(p, 15, 10, 2, 10, Ink);
    fill(p, 15, 22, 2, 2, Ink);
}

// A slide switch: the track, and the knob at the left (off) or right (on).
void drawSwitch(QPainter& p, bool on, const QColor& track, const QColor& trackInk)
{
    p.setPen(outline(trackInk));
    p.setBrush(track);
    p.drawRoundedRect(QRectF(3, 9, 26, 14), 7, 7);
    p.setPen(outline(Ink, 1.5));
    p.setBrush(Paper);
    p.drawEllipse(QPointF(on ? 22 : 10, 16), 5, 5);
}

void drawVariableOff(QPainter& p, int)
{
    drawSwitch(p, false, GreyLight, Grey);
}

void drawVariableOn(QPainter& p, int)
{
    drawSwitch(p, true, GreenLight, GreenDark);
}

void drawActionButton(QPainter& p, int)
{
    // A round push button on its base plate, pressed by nobody yet.
    frame(p, QRectF(3, 19, 26, 10), Steel, Ink);
    p.setPen(outline(BlueDark));
    p.setBrush(Blue);
    p.drawEllipse(QRectF(7, 5, 18, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(BlueLight);
    p.drawEllipse(QRectF(11, 8, 7, 5));
}

void drawSignalOn(QPainter& p, int)
{
    // A bell that rings: a signal of a lift has come.
    QPainterPath bell;
    bell.moveTo(6, 23);
    bell.cubicTo(10, 21, 9, 13, 10, 11);
    bell.cubicTo(11, 6, 21, 6, 22, 11);
    bell.cubicTo(23, 13, 22, 21, 26, 23);
    bell.closeSubpath();
    p.setPen(outline(GoldDark));
    p.setBrush(Lamp);
    p.drawPath(bell);
    p.setBrush(GoldDark);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 26), 3, 3);
    p.setPen(stroke(Paper, 2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(1, 5, 8, 12), 100 * 16, 90 * 16);
    p.drawArc(QRectF(23, 5, 8, 12), -10 * 16, 90 * 16);
}

// --- The program ------------------------------------------------------------

void drawApplication(QPainter& p, int)
{
    // A lift cabin between an up and a down arrow on a dusk-blue tile, the
    // colours of the splash picture.
    QLinearGradient sky(0, 0, 0, Grid);
    sky.setColorAt(0, QColor(0x2A, 0x4A, 0x6E));
    sky.setColorAt(1, QColor(0x14, 0x22, 0x3C));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(0, 0, Grid, Grid), 5, 5);

    frame(p, QRectF(9, 9, 14, 14), QColor(0xFF, 0xE4, 0x9C), QColor(0xE8, 0xEC, 0xF2));
    fill(p, 15, 10, 2, 12, QColor(0xC8, 0x9A, 0x40));

    polygon(p, {{16, 1}, {22, 7}, {10, 7}}, GreenLight);
    polygon(p, {{16, 31}, {22, 25}, {10, 25}}, GreenLight);
}

} // namespace

QList<QIcon> MainArtwork::treeImages()
{
    return {icon(drawProject), icon(drawLiftGroup), icon(drawLift),
            icon(drawView),    icon(drawEscalator), icon(drawFailure)};
}

QList<QIcon> MainArtwork::actionVarImages()
{
    return {icon(drawVariableOff), icon(drawVariableOn), icon(drawActionButton), icon(drawSignalOn)};
}

QList<QIcon> MainArtwork::statusImages()
{
    return {icon(drawServerOff), icon(drawServerOn), icon(drawModemOff), icon(drawModemOn)};
}

QIcon MainArtwork::treeOff()
{
    return icon(drawTreeOff);
}

QIcon MainArtwork::treeOn()
{
    return icon(drawTreeOn);
}

QIcon MainArtwork::alarmSoundOn()
{
    return icon(drawAlarmSoundOn);
}

QIcon MainArtwork::alarmSoundOff()
{
    return icon(drawAlarmSoundOff);
}

QIcon MainArtwork::projectManager()
{
    return icon(drawProjectManager);
}

QIcon MainArtwork::newProject()
{
    return icon(drawNewProject);
}

QIcon MainArtwork::closeProject()
{
    return icon(drawCloseProject);
}

QIcon MainArtwork::quit()
{
    return icon(drawQuit);
}

QIcon MainArtwork::about()
{
    return icon(drawAbout);
}

QIcon MainArtwork::login()
{
    return icon(drawLogin);
}

QIcon MainArtwork::applicationIcon()
{
    return icon(drawApplication, {16, 32, 48, 64});
}

} // namespace client
