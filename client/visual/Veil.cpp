/*
 * Paints the veil's grey bitmap at the owner's full size and shows or hides it by visibility and
 * stacking; follow joins these steps for a picture's SetEnabled and repaints the owner.
 */
#include "client/visual/Veil.h"

#include <QPainter>

#include "client/visual/Color32.h"

namespace client {

Veil::Veil(LayeredImage* owner, int alpha) : BitmapLayer(owner)
{
    setVisible(false);
    setMasterAlpha(alpha);
    setMouseEvents(false);
}

void Veil::paintGrey(const QRect& place)
{
    // Resized to the owner on each call, so a veil painted after the picture was resized still
    // covers it.
    setBitmapSize(owner()->size());
    QPainter painter(&bitmap());
    painter.fillRect(place, toQColor(Grey));
    painter.end();
    setLocation(owner()->rect());
}

void Veil::cover()
{
    setVisible(true);
    bringToFront();
}

void Veil::lift()
{
    setVisible(false);
    sendToBack();
}

void Veil::follow(bool enabled, const QRect& place)
{
    if (enabled) {
        lift();
    } else {
        paintGrey(place);
        cover();
    }
    owner()->update();
}

} // namespace client
