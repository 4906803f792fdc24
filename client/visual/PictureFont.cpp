/*
 * Converts a picture font's pixel height to points and back at 96 pixels per inch, and builds the
 * matching QFont with the height clamped to MaxHeight.
 */
#include "client/visual/PictureFont.h"

#include <algorithm>
#include <cmath>

namespace client {

int PictureFont::boundedHeight(qint64 height)
{
    return int(std::clamp<qint64>(height, -MaxHeight, MaxHeight));
}

int PictureFont::Size() const
{
    // Height -11 gives 11 * 72 / 96 = 8.25, rounded to 8 points.
    return int(std::lround(-double(Height) * 72.0 / 96.0));
}

void PictureFont::SetSize(int points)
{
    Height = -boundedHeight(std::llround(points * 96.0 / 72.0));
}

QFont PictureFont::toQFont() const
{
    QFont font(Name);
    font.setPixelSize(qMax(1, std::abs(boundedHeight(Height))));
    font.setBold(Style & fsBold);
    font.setItalic(Style & fsItalic);
    font.setUnderline(Style & fsUnderline);
    font.setStrikeOut(Style & fsStrikeOut);
    return font;
}

} // namespace client
