/*
 * Paints two pictures in code, with no image files. The first is a splash of towers at dusk, with
 * a glass tower holding a lit lift cabin and a title with a shadow. The second is a small wait
 * icon: a cabin with two doors between an up and a down arrow. Each call paints a new QImage. The
 * windows are lit by a fixed formula, so every run draws the same picture.
 */
#include "client/forms/notices/NoticeArtwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "client/visual/SkyvaneFonts.h"

namespace client {

namespace {

// A plain tower: x is its left edge, and height is measured up from the ground line, all in
// pixels.
struct Tower
{
    int x;
    int width;
    int height;
};

// Left to right; the glass tower with the lift is drawn apart.
constexpr Tower Towers[] = {
    {10, 60, 120}, {66, 48, 170}, {118, 70, 95}, {300, 56, 150}, {350, 74, 110}, {420, 50, 185},
};

// Which windows are lit: a fixed pattern, so every run draws the same picture.
bool lit(int column, int row, int tower)
{
    // Example: column 0, row 0, tower 0 gives 0 % 11 = 0, so the window is lit; column 1 gives 7,
    // so it is dark. Four of the eleven remainders are lit.
    return ((column * 7 + row * 13 + tower * 5) % 11) < 4;
}

void drawTower(QPainter& p, const Tower& tower, int index, int ground)
{
    // The body stands on the ground, so its top is ground minus height.
    const QRect body(tower.x, ground - tower.height, tower.width, tower.height);
    p.fillRect(body, QColor(0x1C, 0x24, 0x38));
    p.setPen(QColor(0x2C, 0x36, 0x50));
    p.drawLine(body.topLeft(), body.topRight());
    // Windows sit on a 10 px horizontal and 12 px vertical pitch. A 60 by 120 tower gets (60-8)/10
    // = 5 columns and (120-10)/12 = 9 rows.
    const int columns = (tower.width - 8) / 10;
    const int rows = (tower.height - 10) / 12;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QRect window(body.left() + 6 + column * 10, body.top() + 8 + row * 12, 5, 6);
            p.fillRect(window, lit(column, row, index) ? QColor(0xF2, 0xC8, 0x6A) : QColor(0x26, 0x30, 0x48));
        }
    }
}

void drawLiftTower(QPainter& p, int ground)
{
    // The glass tower fills the gap from x 196 to 291, between the third tower's right edge
    // (118+70 = 188) and the fourth tower at x 300.
    const QRect tower(196, ground - 210, 96, 210);
    QLinearGradient glass(tower.topLeft(), tower.topRight());
    glass.setColorAt(0, QColor(0x2A, 0x4A, 0x6E));
    glass.setColorAt(1, QColor(0x1A, 0x2C, 0x48));
    p.fillRect(tower, glass);
    p.setPen(QColor(0x3E, 0x62, 0x8C));
    // Floor lines every 14 px from the top.
    for (int y = tower.top() + 14; y < tower.bottom(); y += 14)
        p.drawLine(tower.left(), y, tower.right(), y);

    // The shaft, its rails and cable, and the lit cabin two thirds up.
    const QRect shaft(tower.center().x() - 14, tower.top() + 6, 28, tower.height() - 6);
    p.fillRect(shaft, QColor(0x12, 0x1C, 0x30));
    p.setPen(QColor(0x5A, 0x7A, 0xA0));
    p.drawLine(shaft.left() + 3, shaft.top(), shaft.left() + 3, shaft.bottom());
    p.drawLine(shaft.right() - 3, shaft.top(), shaft.right() - 3, shaft.bottom());
    // The cabin is inset 5 px each side of the shaft, begins 54 px below its top and is 26 px
    // tall.
    const QRect cabin(shaft.left() + 5, shaft.top() + 54, shaft.width() - 10, 26);
    p.setPen(QColor(0xB0, 0xB8, 0xC8));
    // The cable runs from the top of the shaft to the top of the cabin.
    p.drawLine(cabin.center().x(), shaft.top(), cabin.center().x(), cabin.top());
    QRadialGradient glow(cabin.center(), 40);
    glow.setColorAt(0, QColor(0xFF, 0xE0, 0x90, 0x90));
    glow.setColorAt(1, QColor(0xFF, 0xE0, 0x90, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    // The glow is painted before the cabin, so only its fading rim shows around it. Its radius is
    // 40 px, fading to full transparency.
    p.drawEllipse(cabin.center(), 40, 40);
    p.fillRect(cabin, QColor(0xFF, 0xE4, 0x9C));
    p.setPen(QColor(0xC8, 0x9A, 0x40));
    p.drawLine(cabin.center().x(), cabin.top() + 2, cabin.center().x(), cabin.bottom() - 1);
    // The outline is shrunk by one pixel so it ends at the cabin's right and bottom edges.
    p.drawRect(cabin.adjusted(0, 0, -1, -1));
}

} // namespace

QImage NoticeArtwork::splash()
{
    QImage image(SplashWidth, SplashHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, SplashHeight);
    sky.setColorAt(0, QColor(0x0B, 0x10, 0x2A));
    sky.setColorAt(0.7, QColor(0x3A, 0x2E, 0x5C));
    sky.setColorAt(1, QColor(0xD8, 0x7A, 0x4A));
    // The sky covers the whole image, so it needs no fill first.
    p.fillRect(image.rect(), sky);

    // A 12 px ground band is painted last, over the foot of every tower.
    const int ground = SplashHeight - 12;
    for (int i = 0; i < int(std::size(Towers)); ++i)
        drawTower(p, Towers[i], i, ground);
    drawLiftTower(p, ground);
    p.fillRect(0, ground, SplashWidth, SplashHeight - ground, QColor(0x08, 0x0A, 0x14));

    // The name, with a dark shadow so it reads over the lit windows.
    SkyvaneFonts::Install();
    QFont font(QString::fromLatin1(SkyvaneFonts::StripFamily));
    font.setPixelSize(44);
    font.setBold(true);
    p.setFont(font);
    const QRect title(0, 12, SplashWidth, 56);
    p.setPen(QColor(0, 0, 0, 0xA0));
    // The shadow is offset by 2 px down and right, in translucent black under the white text.
    p.drawText(title.translated(2, 2), Qt::AlignCenter, QStringLiteral("Skyvane"));
    p.setPen(Qt::white);
    p.drawText(title, Qt::AlignCenter, QStringLiteral("Skyvane"));
    return image;
}

QImage NoticeArtwork::wait()
{
    QImage image(WaitSize, WaitSize, QImage::Format_ARGB32_Premultiplied);
    // Cleared to transparent, because only the cabin and the arrows are painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Cabin with its two doors in the middle.
    const QRectF cabin(12, 10, 24, 28);
    p.setPen(QPen(QColor(0x30, 0x3A, 0x4C), 2));
    p.setBrush(QColor(0xE8, 0xEC, 0xF2));
    p.drawRoundedRect(cabin, 3, 3);
    p.setPen(QPen(QColor(0x30, 0x3A, 0x4C), 1.5));
    // The door gap sits at x 24, the cabin's centre (12 + 24/2), and spans 13 to 35 inside the
    // cabin's 10 to 38.
    p.drawLine(QPointF(24, 13), QPointF(24, 35));

    // Up arrow above, down arrow below.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0x8B, 0x57));
    QPainterPath up;
    // The up arrow's tip is at y 1 and its base at y 8. The down arrow's base at y 40 and tip at y
    // 47 mirror it. Each base stays 2 px clear of the cabin.
    up.moveTo(24, 1);
    up.lineTo(31, 8);
    up.lineTo(17, 8);
    up.closeSubpath();
    p.drawPath(up);
    QPainterPath down;
    down.moveTo(24, 47);
    down.lineTo(31, 40);
    down.lineTo(17, 40);
    down.closeSubpath();
    p.drawPath(down);
    return image;
}

} // namespace client
