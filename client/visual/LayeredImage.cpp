#include "client/visual/LayeredImage.h"

#include <algorithm>
#include <cmath>

#include <QPaintEvent>
#include <QPainter>

#include "client/visual/Color32.h"
#include "client/visual/SharedDrawings.h"

namespace client {

// --- ImageLayer -------------------------------------------------------------

ImageLayer::ImageLayer(LayeredImage* owner) : m_owner(owner) {}

ImageLayer::~ImageLayer() = default;

void ImageLayer::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    changed();
}

QRect ImageLayer::location() const
{
    m_owner->ensureLayout();
    return m_location;
}

void ImageLayer::setLocation(const QRect& location)
{
    if (m_location == location)
        return;
    // Both the place it leaves and the place it takes are drawn again.
    m_owner->updateArea(m_location);
    m_location = location;
    changed();
}

void ImageLayer::setMasterAlpha(int alpha)
{
    alpha = qBound(0, alpha, 255);
    if (m_masterAlpha == alpha)
        return;
    m_masterAlpha = alpha;
    changed();
}

int ImageLayer::index() const
{
    return m_owner->layerIndex(this);
}

void ImageLayer::bringToFront()
{
    m_owner->moveLayer(this, m_owner->layerCount() - 1);
}

void ImageLayer::sendToBack()
{
    m_owner->moveLayer(this, 0);
}

bool ImageLayer::hitTest(const QPoint& point) const
{
    return m_visible && m_mouseEvents && location().contains(point);
}

void ImageLayer::changed()
{
    m_owner->updateArea(m_location);
}

void ImageLayer::changed(const QRect& area)
{
    m_owner->updateArea(area.translated(m_location.topLeft()).intersected(m_location));
}

// --- BitmapLayer ------------------------------------------------------------

BitmapLayer::BitmapLayer(LayeredImage* owner) : ImageLayer(owner) {}

void BitmapLayer::setBitmapSize(const QSize& size)
{
    // A layer is sized again at every resize of its picture, mostly to the size
    // it has: the memory it holds is cleared rather than given back and taken anew.
    // A bitmap shared with other layers is left to them: clearing it would
    // copy it first.
    const QSize wanted = size.expandedTo(QSize(0, 0));
    if (m_bitmap.size() != wanted || m_bitmap.format() != QImage::Format_ARGB32 || !m_bitmap.isDetached())
        m_bitmap = QImage(wanted, QImage::Format_ARGB32);
    m_bitmap.fill(Qt::transparent);
    changed();
}

void BitmapLayer::setBitmap(const QImage& bitmap, const QImage& drawn)
{
    m_bitmap = bitmap;
    m_drawn = drawn;
    m_drawnKey = drawn.isNull() ? -1 : m_bitmap.cacheKey();
    changed();
}

void BitmapLayer::patchBitmap(const QRect& area, const std::function<void(QImage&)>& draw)
{
    const bool converted = !m_drawn.isNull() && m_drawnKey == m_bitmap.cacheKey();
    // An opaque bitmap is drawn from its own memory (drawable()).
    const bool ownMemory = converted && m_drawn.constBits() == m_bitmap.constBits();
    draw(m_bitmap);
    const QRect patched = area.intersected(m_bitmap.rect());
    if (ownMemory) {
        bool kept = true;
        for (int y = patched.top(); y <= patched.bottom() && kept; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(m_bitmap.constScanLine(y));
            for (int x = patched.left(); x <= patched.right(); ++x) {
                if (qAlpha(line[x]) != 255) {
                    kept = false;
                    break;
                }
            }
        }
        // A bitmap shared with other layers took a copy of its own to draw on:
        // the copy is opaque wherever the shared one was, so only the patch
        // needs looking at.
        if (kept && m_drawn.constBits() != m_bitmap.constBits() && m_drawn.size() == m_bitmap.size())
            m_drawn = QImage(m_bitmap.constBits(), m_bitmap.width(), m_bitmap.height(), m_bitmap.bytesPerLine(),
                             QImage::Format_RGB32);
        m_drawnKey = kept ? m_bitmap.cacheKey() : -1;
    } else if (converted && m_bitmap.format() == QImage::Format_ARGB32 && m_drawn.size() == m_bitmap.size()) {
        // Carries the patch over into the converted copy rather than converting
        // the whole bitmap again; a see-through pixel on an opaque copy cannot.
        const bool opaque = m_drawn.format() == QImage::Format_RGB32;
        bool kept = true;
        for (int y = patched.top(); y <= patched.bottom() && kept; ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(m_bitmap.constScanLine(y));
            auto* to = reinterpret_cast<QRgb*>(m_drawn.scanLine(y));
            for (int x = patched.left(); x <= patched.right(); ++x) {
                const QRgb pixel = from[x];
                if (opaque && qAlpha(pixel) != 255) {
                    kept = false;
                    break;
                }
                to[x] = qPremultiply(pixel);
            }
        }
        m_drawnKey = kept ? m_bitmap.cacheKey() : -1;
    }
    if (m_bitmap.size() == currentPlace().size())
        changed(patched);
    else
        changed();
}

void BitmapLayer::setSmoothScaling(bool on)
{
    if (m_smoothScaling == on)
        return;
    m_smoothScaling = on;
    changed();
}

void BitmapLayer::paint(QPainter& painter)
{
    if (m_bitmap.isNull() || location().isEmpty())
        return;
    const QImage& drawn = LayeredImage::drawable(m_bitmap, m_drawn, m_drawnKey);
    // Most layers are opaque and unscaled: no state to save for them.
    const bool plain = masterAlpha() == 255 && !m_smoothScaling;
    if (plain) {
        // Unscaled images take the painter's short way.
        if (drawn.size() == location().size())
            painter.drawImage(location().topLeft(), drawn);
        else
            painter.drawImage(location(), drawn);
        return;
    }
    painter.save();
    painter.setOpacity(masterAlpha() / 255.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_smoothScaling);
    painter.drawImage(location(), drawn);
    painter.restore();
}

// --- LayeredImage -----------------------------------------------------------

LayeredImage::LayeredImage(QWidget* parent) : QWidget(parent) {}

LayeredImage::~LayeredImage()
{
    // Layers may look at their owner while they go.
    while (!m_layers.empty())
        m_layers.pop_back();
}

void LayeredImage::setBitmapSize(const QSize& size)
{
    const QSize wanted = size.expandedTo(QSize(0, 0));
    if (m_bitmap.size() != wanted || m_bitmap.format() != QImage::Format_ARGB32_Premultiplied)
        m_bitmap = QImage(wanted, QImage::Format_ARGB32_Premultiplied);
    m_bitmap.fill(Qt::transparent);
    bitmapChanged();
}

void LayeredImage::setBitmapFont(const PictureFont& font)
{
    m_bitmapFont = font;
    update();
}

void LayeredImage::bitmapChanged()
{
    if (m_autoSize && !m_bitmap.isNull())
        resize(m_bitmap.size());
    update();
}

void LayeredImage::setColor(TColor color)
{
    m_color = color;
    update();
}

void LayeredImage::setTransparent(bool on)
{
    m_transparent = on;
    update();
}

void LayeredImage::setTransparentColor(TColor color)
{
    m_transparentColor = color;
    update();
}

void LayeredImage::setAutoSizeToBitmap(bool on)
{
    m_autoSize = on;
    bitmapChanged();
}

void LayeredImage::setBitmapAlign(TBitmapAlign align)
{
    m_bitmapAlign = align;
    update();
}

void LayeredImage::setScaleMode(TScaleMode mode)
{
    m_scaleMode = mode;
    update();
}

void LayeredImage::setScale(double scale)
{
    // A view file may hold any number here; no scale outside this is drawable.
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    m_scale = scale;
    update();
}

void LayeredImage::setSmoothScaling(bool on)
{
    m_smoothScaling = on;
    update();
}

QRect LayeredImage::bitmapRect() const
{
    if (m_bitmap.isNull())
        return QRect();
    const QSize control = size();
    QSizeF drawn = m_bitmap.size();
    const auto fit = [&] { drawn = QSizeF(m_bitmap.size()).scaled(QSizeF(control), Qt::KeepAspectRatio); };
    switch (m_scaleMode) {
    case TScaleMode::smNormal:
        break;
    case TScaleMode::smStretch:
        return rect();
    case TScaleMode::smScale:
        drawn *= m_scale;
        break;
    case TScaleMode::smResize:
        fit();
        break;
    case TScaleMode::smOptimal:
        if (drawn.width() > control.width() || drawn.height() > control.height())
            fit();
        break;
    case TScaleMode::smOptimalScaled:
        drawn *= m_scale;
        if (drawn.width() > control.width() || drawn.height() > control.height())
            fit();
        break;
    }
    // Scale times size can leave int; no widget is larger than this anyway.
    const auto bounded = [](qreal length) { return int(std::lround(std::clamp<qreal>(length, 0, QWIDGETSIZE_MAX))); };
    const QSize whole(bounded(drawn.width()), bounded(drawn.height()));
    if (m_bitmapAlign == TBitmapAlign::baCenter)
        return QRect(QPoint((control.width() - whole.width()) / 2, (control.height() - whole.height()) / 2), whole);
    return QRect(QPoint(0, 0), whole);
}

void LayeredImage::removeLayer(ImageLayer* layer)
{
    const auto it =
        std::find_if(m_layers.begin(), m_layers.end(), [layer](const auto& own) { return own.get() == layer; });
    if (it == m_layers.end())
        return;
    m_layers.erase(it);
    update();
}

int LayeredImage::layerIndex(const ImageLayer* layer) const
{
    for (size_t i = 0; i < m_layers.size(); ++i) {
        if (m_layers[i].get() == layer)
            return int(i);
    }
    return -1;
}

void LayeredImage::moveLayer(ImageLayer* layer, int index)
{
    const int from = layerIndex(layer);
    if (from < 0)
        return;
    index = qBound(0, index, layerCount() - 1);
    if (from == index)
        return;
    std::unique_ptr<ImageLayer> own = std::move(m_layers[size_t(from)]);
    m_layers.erase(m_layers.begin() + from);
    m_layers.insert(m_layers.begin() + index, std::move(own));
    updateArea(layer->m_location);
}

ImageLayer* LayeredImage::layerAt(const QPoint& point) const
{
    ensureLayout();
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it) {
        if ((*it)->hitTest(point))
            return it->get();
    }
    return nullptr;
}

void LayeredImage::addPaintStage(PaintStage stage, std::function<bool()> active)
{
    m_stages.push_back(Stage{std::move(stage), std::move(active)});
    update();
}

void LayeredImage::ensureLayout() const
{
    if (m_laidOutSize == size())
        return;
    m_laidOutSize = size();
    // Placing layers changes what is drawn, not what the control is.
    const_cast<LayeredImage*>(this)->Resized();
}

void LayeredImage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ensureLayout();
}

const QImage& LayeredImage::drawable(const QImage& bitmap, QImage& cache, qint64& cacheKey)
{
    if (bitmap.format() == QImage::Format_ARGB32_Premultiplied || bitmap.format() == QImage::Format_RGB32)
        return bitmap;
    if (cacheKey == bitmap.cacheKey())
        return cache;
    cacheKey = bitmap.cacheKey();
    const auto opaqueAll = [](const QImage& image) {
        const int width = image.width();
        const int height = image.height();
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                if (qAlpha(line[x]) != 255)
                    return false;
            }
        }
        return true;
    };
    if (bitmap.format() == QImage::Format_ARGB32 && opaqueAll(bitmap)) {
        // Opaque, its bits are those of the premultiplied form: it is drawn
        // from its own memory, read only. Any change to the bitmap changes its
        // key, so the view is made again before it is drawn again.
        cache =
            QImage(bitmap.constBits(), bitmap.width(), bitmap.height(), bitmap.bytesPerLine(), QImage::Format_RGB32);
        return cache;
    }
    cache = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (opaqueAll(cache))
        cache.reinterpretAsFormat(QImage::Format_RGB32);
    return cache;
}

bool LayeredImage::stageActive() const
{
    return std::any_of(m_stages.begin(), m_stages.end(),
                       [](const Stage& stage) { return !stage.active || stage.active(); });
}

bool LayeredImage::needsBuffer() const
{
    return m_transparent || stageActive();
}

void LayeredImage::updateArea(const QRect& area)
{
    // A stage may move any pixel anywhere: a turned picture is drawn whole.
    if (stageActive()) {
        update();
        return;
    }
    QRect inside = area.intersected(rect());
    if (inside.isEmpty())
        return;
    // A see-through layer blended inside a clipped area may come out one step
    // off in a colour channel from the same layer blended whole: where one lies
    // in the area, the whole picture is drawn again.
    for (const auto& layer : m_layers) {
        if (layer->isVisible() && layer->masterAlpha() < 255 && layer->m_location.intersects(inside)) {
            update();
            return;
        }
    }
    update(inside);
}

void LayeredImage::drawLayers(QPainter& painter, const QRect& rect) const
{
    const QImage* bitmap = nullptr;
    QRect bitmapPlace;
    if (m_bitmapAlign != TBitmapAlign::baTile && !m_bitmap.isNull()) {
        bitmap = &drawable(m_bitmap, m_drawnBitmap, m_drawnBitmapKey);
        bitmapPlace = bitmapRect();
    }
    // An opaque bitmap over the whole control hides the background anyway.
    const bool covered = bitmap && !bitmap->hasAlphaChannel() && bitmapPlace.contains(rect);
    if (!covered)
        painter.fillRect(
            rect, QColor::fromRgba(m_transparent ? toColor32(m_transparentColor).argb() : toColor32(m_color).argb()));
    if (m_bitmapAlign == TBitmapAlign::baTile && !m_bitmap.isNull()) {
        painter.drawTiledPixmap(rect, QPixmap::fromImage(m_bitmap));
    } else if (bitmap) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, m_smoothScaling);
        painter.drawImage(bitmapPlace, *bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    for (const auto& layer : m_layers) {
        if (layer->isVisible() && layer->m_location.intersects(rect))
            layer->paint(painter);
    }
}

void LayeredImage::ensureDrawn() const
{
    ensureLayout();
    // Drawing the bitmaps changes what is drawn, not what the control is.
    const_cast<LayeredImage*>(this)->DrawPending();
}

void LayeredImage::compose(QImage& buffer) const
{
    ensureDrawn();
    const QSize wanted = size().expandedTo(QSize(1, 1));
    if (buffer.size() != wanted || buffer.format() != QImage::Format_ARGB32_Premultiplied)
        buffer = QImage(wanted, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&buffer);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(buffer.rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        drawLayers(painter, buffer.rect());
    }
    for (const Stage& stage : m_stages)
        stage.run(buffer);
    if (m_transparent) {
        const QRgb key = toColor32(m_transparentColor).argb();
        const int width = buffer.width();
        const int height = buffer.height();
        uchar* const bits = buffer.bits();
        const qsizetype stride = buffer.bytesPerLine();
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
            for (int x = 0; x < width; ++x) {
                if (line[x] == key)
                    line[x] = 0;
            }
        }
    }
}

QImage LayeredImage::composedImage() const
{
    QImage buffer;
    compose(buffer);
    return buffer.convertToFormat(QImage::Format_ARGB32);
}

void LayeredImage::paintEvent(QPaintEvent* event)
{
    ensureDrawn();
    if (needsBuffer()) {
        compose(m_paintBuffer);
        QPainter painter(this);
        painter.drawImage(0, 0, m_paintBuffer);
        return;
    }
    // Nothing to key out or turn: the layers go straight onto the control.
    m_paintBuffer = QImage();
    QPainter painter(this);
    drawLayers(painter, event->rect());
}

SharedDrawing SharedDrawing::of(const QImage& bitmap)
{
    QImage converted;
    qint64 convertedKey = -1;
    const QImage drawn = LayeredImage::drawable(bitmap, converted, convertedKey);
    return SharedDrawing{bitmap, drawn.cacheKey() == bitmap.cacheKey() ? QImage() : drawn};
}

} // namespace client
