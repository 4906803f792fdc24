// Draws the keypad picture the program carries (KEYPADIMAGE.jpg beside this
// file): a controller's service keypad with its display window and nine keys at
// the places TVktKeypadImage expects them. Run it through the target
// keypad_artwork_update after changing the drawing; the picture is kept in the
// repository so a build needs neither this program nor its fonts.
//
//   keypad_artwork <output.jpg> <folder of the Liberation fonts>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTextStream>

#include "client/visual/TVktKeypadImage.h"

using client::TVktKeypadImage;

namespace {

using Area = TVktKeypadImage::Area;

// Shrinks an area by inset on each side. Example: the up key {175, 250, 250, 330} with inset 5
// gives a face at (180, 255) sized 65 x 70.
QRectF inner(const Area& area, double inset)
{
    return QRectF(area.rect()).adjusted(inset, inset, -inset, -inset);
}

void housing(QPainter& p, const QSize& size)
{
    // The dark fill first covers the whole picture, so it shows in the 4-pixel margin and behind
    // the plate's rounded corners.
    p.fillRect(QRect(QPoint(0, 0), size), QColor(0x1E, 0x22, 0x26));
    const QRectF body = QRectF(0, 0, size.width(), size.height()).adjusted(4, 4, -4, -4);
    QLinearGradient metal(body.topLeft(), body.bottomLeft());
    metal.setColorAt(0.0, QColor(0x6A, 0x72, 0x7A));
    metal.setColorAt(0.45, QColor(0x4C, 0x54, 0x5C));
    metal.setColorAt(1.0, QColor(0x3A, 0x40, 0x46));
    p.setPen(QPen(QColor(0x8C, 0x94, 0x9C), 2));
    p.setBrush(metal);
    p.drawRoundedRect(body, 18, 18);
    // Brushed lines across the front plate.
    p.setPen(QPen(QColor(255, 255, 255, 10), 1));
    // Faint lines every 3 pixels from y = 10 until 10 pixels above the bottom, kept 12 pixels from
    // either side; alpha 10 keeps them barely visible.
    for (int y = 10; y < size.height() - 10; y += 3)
        p.drawLine(QPointF(12, y), QPointF(size.width() - 12, y));
    // Four screws hold the plate.
    for (const QPointF& at : {QPointF(16, 16), QPointF(size.width() - 16, 16), QPointF(16, size.height() - 16),
                              QPointF(size.width() - 16, size.height() - 16)}) {
        // The gradient's centre sits 2 pixels up and left of the screw's centre, with a radius of
        // 8 against the 6.5-pixel head, so the light falls toward the top left.
        QRadialGradient head(at - QPointF(2, 2), 8);
        head.setColorAt(0, QColor(0xD0, 0xD4, 0xD8));
        head.setColorAt(1, QColor(0x60, 0x66, 0x6C));
        p.setPen(QPen(QColor(0x2A, 0x2E, 0x32), 1));
        p.setBrush(head);
        p.drawEllipse(at, 6.5, 6.5);
        // An 8-pixel slot across each screw head.
        p.drawLine(at + QPointF(-4, 0), at + QPointF(4, 0));
    }
}

void displayWindow(QPainter& p)
{
    // The glass is exactly DisplayArea, so the dark window lies under the display layer that
    // TVktKeypadImage places there.
    const QRectF glass = QRectF(TVktKeypadImage::DisplayArea.rect());
    // A deep bezel around the glass.
    const QRectF bezel = glass.adjusted(-10, -10, 10, 10);
    QLinearGradient shade(bezel.topLeft(), bezel.bottomLeft());
    shade.setColorAt(0, QColor(0x14, 0x16, 0x18));
    shade.setColorAt(1, QColor(0x2C, 0x30, 0x34));
    p.setPen(QPen(QColor(0x9A, 0xA2, 0xAA), 1.5));
    p.setBrush(shade);
    p.drawRoundedRect(bezel, 8, 8);
    // The liquid-crystal glass: dark enough that the unlit display looks dim and
    // the back light bright.
    QLinearGradient lcd(glass.topLeft(), glass.bottomRight());
    lcd.setColorAt(0, QColor(0x4E, 0x5A, 0x46));
    lcd.setColorAt(1, QColor(0x3C, 0x46, 0x36));
    p.setPen(Qt::NoPen);
    p.setBrush(lcd);
    p.drawRect(glass);
}

// Paint order gives the key depth: a translucent shadow moved 2 right and 3 down, the face over it
// so only a lower-right rim of shadow shows, then a light outline 2 pixels inside the face.
void keyFace(QPainter& p, const QRectF& face, const QColor& top, const QColor& bottom)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(face.translated(2, 3), 7, 7);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(QColor(0x22, 0x26, 0x2A), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(face, 7, 7);
    p.setPen(QPen(QColor(255, 255, 255, 110), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(face.adjusted(2, 2, -2, -2), 5, 5);
}

// An arrow pointing at angle degrees (0 = right), centred in face.
void arrow(QPainter& p, const QRectF& face, double angle)
{
    // The arrow's size is 30% of the face's shorter side; example: the 65 x 70 up face gives s =
    // 19.5. The shape is built pointing right around the origin, with its tip at (s, 0) and its
    // shaft ending at -s.
    const double s = qMin(face.width(), face.height()) * 0.30;
    QPolygonF shape{{s, 0},         {-s * 0.1, -s * 0.9}, {-s * 0.1, -s * 0.38}, {-s, -s * 0.38},
                    {-s, s * 0.38}, {-s * 0.1, s * 0.38}, {-s * 0.1, s * 0.9}};
    // save and restore keep the translation and rotation from reaching the drawing that follows.
    p.save();
    p.translate(face.center());
    // The y axis points down, so a positive angle turns clockwise on screen: -90 points the arrow
    // up and 90 down, as the table in keys uses.
    p.rotate(angle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x18, 0x1A, 0x1C));
    p.drawPolygon(shape);
    p.restore();
}

void label(QPainter& p, const QRectF& face, const QString& text, int pixels)
{
    // The family comes from the font files main adds; main stops before drawing if either of them
    // fails to load.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(pixels);
    p.setFont(font);
    p.setPen(QColor(0x18, 0x1A, 0x1C));
    // The text is centred both ways in the face.
    p.drawText(face, Qt::AlignCenter, text);
}

void keys(QPainter& p)
{
    const auto& areas = TVktKeypadImage::KeyAreas;
    const QColor light(0xE4, 0xE6, 0xE8);
    const QColor lightEnd(0xB4, 0xB8, 0xBC);
    const struct
    {
        int key;
        double angle;
    } arrows[] = {{TVktKeypadImage::KeyUp, -90},
                  {TVktKeypadImage::KeyDown, 90},
                  {TVktKeypadImage::KeyLeft, 180},
                  {TVktKeypadImage::KeyRight, 0}};
    for (const auto& a : arrows) {
        // The enum value indexes KeyAreas, so the order of the Key enum and of KeyAreas must stay
        // the same.
        const QRectF face = inner(areas[size_t(a.key)], 5);
        keyFace(p, face, light, lightEnd);
        arrow(p, face, a.angle);
    }
    const QRectF enter = inner(areas[TVktKeypadImage::KeyEnter], 5);
    keyFace(p, enter, QColor(0x9C, 0xD8, 0x8C), QColor(0x5E, 0xA0, 0x50));
    label(p, enter, QStringLiteral("ENT"), 20);
    const QRectF shift = inner(areas[TVktKeypadImage::KeyShift], 5);
    keyFace(p, shift, QColor(0xF4, 0xD0, 0x6C), QColor(0xC8, 0x9C, 0x30));
    label(p, shift, QStringLiteral("SHIFT"), 17);
    const struct
    {
        int key;
        const char* text;
    } small[] = {{TVktKeypadImage::KeyZero, "0"}, {TVktKeypadImage::KeyOne, "1"}, {TVktKeypadImage::KeyComma, ","}};
    for (const auto& s : small) {
        // The three small keys are inset only 3 pixels, since their areas are just 34 to 38 pixels
        // high.
        const QRectF face = inner(areas[size_t(s.key)], 3);
        keyFace(p, face, light, lightEnd);
        label(p, face, QString::fromLatin1(s.text), 22);
    }
}

void lettering(QPainter& p)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(13);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(font);
    p.setPen(QColor(0xD8, 0xDC, 0xE0));
    // These places are fixed here, not taken from KeyAreas: INPUT spans x 26 to 112 like the three
    // small keys and ends at y 190, above "0" at 196; SERVICE ends at y 242, above the up key at
    // 250.
    p.drawText(QRectF(26, 170, 86, 20), Qt::AlignCenter, QStringLiteral("INPUT"));
    p.drawText(QRectF(120, 218, 215, 24), Qt::AlignCenter, QStringLiteral("SERVICE"));
    font.setPixelSize(11);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    p.setFont(font);
    p.setPen(QColor(0xB0, 0xB6, 0xBC));
    // The caption lies between y 500 and 520, below the down and shift keys, which end at 490.
    p.drawText(QRectF(30, 500, 372, 20), Qt::AlignCenter, QStringLiteral("LIFT CONTROLLER  -  KEYPAD"));
}

} // namespace

int main(int argc, char** argv)
{
    // Text needs a font database, which needs a GUI application; no window opens.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    // A wrong argument count returns 2; a missing font or a failed write returns 1.
    if (argc != 3) {
        err << "usage: keypad_artwork <output.jpg> <folder of the Liberation fonts>\n";
        return 2;
    }
    const QString fonts = QString::fromLocal8Bit(argv[2]);
    // The folder is taken as given and each file name, with its leading slash, is appended to it.
    for (const char* file : {"/LiberationSans-Bold.ttf", "/LiberationSans-Regular.ttf"}) {
        // addApplicationFont returns -1 when the file cannot be loaded.
        if (QFontDatabase::addApplicationFont(fonts + QLatin1String(file)) < 0) {
            err << "font missing: " << fonts << file << "\n";
            return 1;
        }
    }

    // The image has exactly PictureSize, so its pixels are the coordinates of TVktKeypadImage's
    // areas; Format_RGB32 has no alpha, as JPEG stores none.
    QImage image(TVktKeypadImage::PictureSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Order matters: each step paints over the ones before it.
    housing(p, image.size());
    displayWindow(p);
    keys(p);
    lettering(p);
    p.end();

    // The picture is saved as JPEG at quality 92.
    if (!image.save(QString::fromLocal8Bit(argv[1]), "JPG", 92)) {
        err << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
