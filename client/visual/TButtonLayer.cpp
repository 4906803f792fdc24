#include "client/visual/TButtonLayer.h"

#include <QPainter>

namespace client {

namespace {

constexpr QRgb MaskKey = 0xFFFF00FFu;
constexpr QRgb LockedStroke = 0xFF000000u;
constexpr QRgb BoxFrame = 0xFF0000FFu;

struct Indices
{
    int normal;
    int active;
};

Indices indicesOf(TButtonType type)
{
    switch (type) {
    case TButtonType::btIDR:
        return {0, 1};
    case TButtonType::btADRUp:
        return {4, 5};
    case TButtonType::btADRDn:
        return {2, 3};
    case TButtonType::btAdrUpDown:
        return {6, 7};
    }
    return {0, 1};
}

// Writes colour wherever the mask holds its key; a mask of another size is
// scaled nearest-neighbour so its key pixels stay exact.
void applyMask(QImage& image, const QImage& mask, QRgb colour)
{
    if (mask.isNull())
        return;
    const QImage key =
        (mask.size() == image.size() ? mask : mask.scaled(image.size())).convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(key.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (from[x] == MaskKey)
                to[x] = colour;
        }
    }
}

} // namespace

TButtonLayer::TButtonLayer(LayeredImage* owner, TButtonType Type, TBitmap32List* Bitmaps, int Floor, int Door)
    : BitmapLayer(owner), m_bitmaps(Bitmaps), m_floor(Floor), m_door(Door)
{
    const Indices indices = indicesOf(Type);
    m_normalIndex = indices.normal;
    m_activeIndex = indices.active;
    setTag(int(Type) + 1);
    setMouseEvents(true);
}

void TButtonLayer::SetActive(bool Value)
{
    m_active = Value;
    Redraw();
}

void TButtonLayer::SetButtonEnabled(bool Value)
{
    m_buttonEnabled = Value;
    Redraw();
}

void TButtonLayer::SetBoxed(bool Value)
{
    m_boxed = Value;
    Redraw();
}

void TButtonLayer::SetBounds(int Left, int Top, int Width, int Height)
{
    const QSize size(qMax(0, Width), qMax(0, Height));
    setLocation(QRect(QPoint(Left, Top), size));
    // Every floor repaint places the buttons; one that keeps its size keeps
    // its drawing.
    if (bitmap().size() == size && !bitmap().isNull())
        return;
    setBitmapSize(size);
    Redraw();
}

void TButtonLayer::Redraw()
{
    QImage& target = bitmap();
    if (target.isNull())
        return;
    target.fill(Qt::transparent);
    const QImage artwork = m_bitmaps ? m_bitmaps->bitmap(m_active ? m_activeIndex : m_normalIndex) : QImage();
    // Missing artwork leaves the button cleared, not half drawn.
    if (!artwork.isNull()) {
        QImage copy = artwork.convertToFormat(QImage::Format_ARGB32);
        if (!m_buttonEnabled)
            applyMask(copy, m_bitmaps->bitmap(LockedMaskIndex), LockedStroke);
        if (m_boxed)
            applyMask(copy, m_bitmaps->bitmap(BoxMaskIndex), BoxFrame);
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target.rect(), copy);
    }
    changed();
}

} // namespace client
