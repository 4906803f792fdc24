#pragma once

#include <QRect>

#include "client/visual/LayeredImage.h"

namespace client {

// The translucent layer a picture lies over itself while its unit does not
// answer. It never takes the mouse, so whatever lies below keeps its hits, and
// it stays hidden until the picture covers itself.
class Veil : public BitmapLayer
{
public:
    static constexpr TColor32 Grey = 0xFF7F7F7Fu;
    static constexpr int DefaultAlpha = 125;

    explicit Veil(LayeredImage* owner, int alpha = DefaultAlpha);

    // A bitmap and place the size of the whole picture, grey over place and
    // clear elsewhere.
    void paintGrey(const QRect& place);
    // Shows the veil above every other layer.
    void cover();
    // Hides the veil below every other layer.
    void lift();
    // What a picture's SetEnabled does with its veil: lifted while enabled,
    // else grey over place and covering the picture; the picture repaints.
    void follow(bool enabled, const QRect& place);
};

} // namespace client
