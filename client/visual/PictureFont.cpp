#include "client/visual/PictureFont.h"

#include <cmath>

namespace client {

int PictureFont::Size() const
{
    return int(std::lround(-Height * 72.0 / 96.0));
}

void PictureFont::SetSize(int points)
{
    Height = -int(std::lround(points * 96.0 / 72.0));
}

QFont PictureFont::toQFont() const
{
    QFont font(Name);
    font.setPixelSize(qMax(1, Height < 0 ? -Height : Height));
    font.setBold(Style & fsBold);
    font.setItalic(Style & fsItalic);
    font.setUnderline(Style & fsUnderline);
    font.setStrikeOut(Style & fsStrikeOut);
    return font;
}

} // namespace client
