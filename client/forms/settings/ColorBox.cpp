/*
 * A push button that shows its current colour as a black-framed swatch icon, with the colour's
 * upper-case hex name as its text. A click opens a colour dialog. Every valid colour, whether set
 * in code or chosen, is stored, painted and announced through colorChanged.
 */
#include "client/forms/settings/ColorBox.h"

#include <QPainter>
#include <QPixmap>

#include "client/visual/QtDialogs.h"

namespace client {

ColorBox::ColorBox(QWidget* parent) : QPushButton(parent)
{
    setIconSize(QSize(48, 14));
    connect(this, &QPushButton::clicked, this, &ColorBox::chooseColor);
    // An invalid colour is ignored, so the box always holds a valid one, starting from white.
    setColor(Qt::white);
}

void ColorBox::setColor(const QColor& color)
{
    if (!color.isValid())
        return;
    m_color = color;
    QPixmap swatch(iconSize());
    swatch.fill(color);
    QPainter painter(&swatch);
    painter.setPen(Qt::black);
    // A one-pixel pen draws a rectangle one pixel wider and taller than its rect, so the frame is
    // shrunk by one to keep its right and bottom edges inside the pixmap.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    setIcon(swatch);
    setText(color.name(QColor::HexRgb).toUpper());
    emit colorChanged(color);
}

void ColorBox::chooseColor()
{
    const QColor chosen = QtDialogs::getColor(m_color, this);
    if (chosen.isValid())
        setColor(chosen);
}

} // namespace client
