/*
 * Paints the wait picture into a new transparent WaitSize square with antialiasing: a rounded
 * light cabin with a thin seam between its doors, then a green triangle pointing up above it and
 * one pointing down below, returned by value.
 */
#include "client/forms/NoticeArtwork.h"

#include <QPainter>
#include <QPainterPath>

namespace client {

QImage NoticeArtwork::wait()
{
    QImage image(WaitSize, WaitSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Cabin with its two doors in the middle.
    const QRectF cabin(12, 10, 24, 28);
    p.setPen(QPen(QColor(0x30, 0x3A, 0x4C), 2));
    p.setBrush(QColor(0xE8, 0xEC, 0xF2));
    p.drawRoundedRect(cabin, 3, 3);
    p.setPen(QPen(QColor(0x30, 0x3A, 0x4C), 1.5));
    p.drawLine(QPointF(24, 13), QPointF(24, 35));

    // Up arrow above, down arrow below.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0x8B, 0x57));
    // Coordinates are fixed pixels for a 48 px image, so x 24 is its middle and the arrows reach
    // rows 1 and 47.
    QPainterPath up;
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
