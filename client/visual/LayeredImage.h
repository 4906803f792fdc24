#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QRect>
#include <QWidget>

#include "client/core/MonitorPictures.h"
#include "client/visual/PictureFont.h"

class QPainter;

namespace client {

class LayeredImage;

// One layer on a layered image: a place in the image's coordinates, drawn over the
// image's bitmap in the order of the layer list. A layer that reacts to the mouse
// is found by LayeredImage::layerAt().
class ImageLayer
{
public:
    explicit ImageLayer(LayeredImage* owner);
    virtual ~ImageLayer();

    ImageLayer(const ImageLayer&) = delete;
    ImageLayer& operator=(const ImageLayer&) = delete;

    LayeredImage* owner() const { return m_owner; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    // Whether mouse hit tests find the layer.
    bool mouseEvents() const { return m_mouseEvents; }
    void setMouseEvents(bool on) { m_mouseEvents = on; }
    QRect location() const;
    void setLocation(const QRect& location);
    // Opacity of the whole layer, 0..255.
    int masterAlpha() const { return m_masterAlpha; }
    void setMasterAlpha(int alpha);

    // Position in the owner's layer list, 0 = lowest.
    int index() const;
    void bringToFront();
    void sendToBack();

    virtual bool hitTest(const QPoint& point) const;
    virtual void paint(QPainter& painter) = 0;

protected:
    // The place as it stands, without laying the picture out first.
    const QRect& currentPlace() const { return m_location; }
    // Asks the owner to draw the layer's place again.
    void changed();
    // The same for part of the layer's place (layer coordinates, unscaled).
    void changed(const QRect& area);

private:
    // Reads places without laying the picture out again.
    friend class LayeredImage;

    LayeredImage* m_owner;
    int m_tag = 0;
    bool m_visible = true;
    bool m_mouseEvents = true;
    QRect m_location;
    int m_masterAlpha = 255;
};

// A layer with a bitmap of its own, drawn stretched over its place.
class BitmapLayer : public ImageLayer
{
public:
    explicit BitmapLayer(LayeredImage* owner);

    QImage& bitmap() { return m_bitmap; }
    const QImage& bitmap() const { return m_bitmap; }
    // A new, transparent bitmap of that size.
    void setBitmapSize(const QSize& size);
    // Takes bitmap together with what drawable() makes of it, so a bitmap shared
    // by many layers is converted once.
    void setBitmap(const QImage& bitmap, const QImage& drawn);
    // Draws on the bitmap through draw, which changes no pixel outside area; only
    // that area is converted for drawing and drawn again.
    void patchBitmap(const QRect& area, const std::function<void(QImage&)>& draw);
    // Call after drawing on bitmap(): the layer's place is drawn again.
    void bitmapChanged() { changed(); }
    // Whether the stretched bitmap is filtered linearly rather than by nearest pixel.
    bool smoothScaling() const { return m_smoothScaling; }
    void setSmoothScaling(bool on);

    void paint(QPainter& painter) override;

private:
    QImage m_bitmap;
    // The bitmap as the painter blends it fastest, made again after each change.
    mutable QImage m_drawn;
    mutable qint64 m_drawnKey = -1;
    bool m_smoothScaling = false;
};

enum class TBitmapAlign { baTopLeft, baCenter, baTile, baCustom };
enum class TScaleMode { smNormal, smStretch, smScale, smResize, smOptimal, smOptimalScaled };

// An image control drawn from a bitmap with layers on top. Each repaint composes
// the picture into a buffer in stages: the background (the control colour), the
// bitmap, the layers from the lowest to the highest, then the added paint stages,
// which may work on the whole buffer. With Transparent on, every pixel of the
// finished buffer in the transparent colour is keyed out, so what lies behind
// the control shows through.
class LayeredImage : public QWidget
{
    Q_OBJECT
public:
    explicit LayeredImage(QWidget* parent = nullptr);
    ~LayeredImage() override;

    // The picture's own bitmap (premultiplied ARGB32: write opaque colours or
    // draw with a painter) and its font.
    QImage& bitmap() { return m_bitmap; }
    const QImage& bitmap() const { return m_bitmap; }
    // A new bitmap of that size, filled with transparent black.
    void setBitmapSize(const QSize& size);
    const PictureFont& bitmapFont() const { return m_bitmapFont; }
    void setBitmapFont(const PictureFont& font);
    // Call after drawing on bitmap(): schedules a repaint (and follows AutoSize).
    void bitmapChanged();

    TColor color() const { return m_color; }
    void setColor(TColor color);
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool on);
    TColor transparentColor() const { return m_transparentColor; }
    void setTransparentColor(TColor color);
    bool autoSizeToBitmap() const { return m_autoSize; }
    void setAutoSizeToBitmap(bool on);
    TBitmapAlign bitmapAlign() const { return m_bitmapAlign; }
    void setBitmapAlign(TBitmapAlign align);
    TScaleMode scaleMode() const { return m_scaleMode; }
    void setScaleMode(TScaleMode mode);
    double scale() const { return m_scale; }
    void setScale(double scale);
    // Whether a scaled bitmap is filtered linearly rather than by nearest pixel.
    bool smoothScaling() const { return m_smoothScaling; }
    void setSmoothScaling(bool on);
    // Where the bitmap lands in the control.
    QRect bitmapRect() const;

    // Layers, lowest first. The image owns them.
    template <class L, class... Args> L* addLayer(Args&&... args)
    {
        auto layer = std::make_unique<L>(this, std::forward<Args>(args)...);
        L* raw = layer.get();
        m_layers.push_back(std::move(layer));
        update();
        return raw;
    }
    void removeLayer(ImageLayer* layer);
    int layerCount() const { return int(m_layers.size()); }
    ImageLayer* layer(int index) const { return m_layers.at(size_t(index)).get(); }
    int layerIndex(const ImageLayer* layer) const;
    void moveLayer(ImageLayer* layer, int index);

    // Whether mouse presses look for a layer at all.
    bool layersReactToMouse() const { return m_layersReactToMouse; }
    void setLayersReactToMouse(bool on) { m_layersReactToMouse = on; }
    // The topmost visible layer that reacts to the mouse at point; null for none.
    ImageLayer* layerAt(const QPoint& point) const;

    // A stage that runs on the buffer after the layers were drawn. Active says
    // whether it has work to do now; while no stage has and nothing is keyed
    // out, a repaint draws straight onto the control.
    using PaintStage = std::function<void(QImage& buffer)>;
    void addPaintStage(PaintStage stage, std::function<bool()> active = {});

    // The picture as the next repaint draws it (ARGB32).
    QImage composedImage() const;

    // Asks for area (control coordinates) to be drawn again: only that area
    // while the finished picture is not turned, else the whole control.
    void updateArea(const QRect& area);

    // Bitmap as the painter blends it fastest (premultiplied), converted only
    // when the bitmap changed since the last call.
    // An opaque bitmap comes back without alpha, so it is copied rather than
    // blended.
    static const QImage& drawable(const QImage& bitmap, QImage& cache, qint64& cacheKey);

    // Places the layers for the control's current size when that changed since
    // they were last placed. A control that is not shown gets its resize events
    // only when it is shown; drawing, hit tests and readers of the layers come
    // here first so they never see a stale layout.
    void ensureLayout() const;

protected:
    // Runs when the control's size is not the one its layers were placed for.
    virtual void Resized() {}
    // Says that the layers were just placed for the control's current size, so
    // the next repaint need not place them again.
    void markLaidOut() const { m_laidOutSize = size(); }
    // Runs before the control is drawn or composed: a control that leaves its
    // bitmaps undrawn while it is not shown draws them here.
    virtual void DrawPending() {}

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_bitmap;
    PictureFont m_bitmapFont;
    TColor m_color = clBtnFace;
    bool m_transparent = false;
    TColor m_transparentColor = 0xFF00FF;
    bool m_autoSize = false;
    TBitmapAlign m_bitmapAlign = TBitmapAlign::baTopLeft;
    TScaleMode m_scaleMode = TScaleMode::smNormal;
    double m_scale = 1.0;
    bool m_smoothScaling = false;
    std::vector<std::unique_ptr<ImageLayer>> m_layers;
    bool m_layersReactToMouse = false;
    struct Stage
    {
        PaintStage run;
        std::function<bool()> active;
    };
    std::vector<Stage> m_stages;
    mutable QSize m_laidOutSize;
    mutable QImage m_drawnBitmap;
    mutable qint64 m_drawnBitmapKey = -1;
    // Kept between repaints that need a buffer, so each composes without a new
    // allocation; freed while repaints draw straight onto the control.
    QImage m_paintBuffer;

    // Composes the picture into buffer (premultiplied, the control's size).
    void compose(QImage& buffer) const;
    // Layers placed and bitmaps drawn for the control's current size.
    void ensureDrawn() const;
    // Background, bitmap and layers, drawn by painter over rect; layers wholly
    // outside rect are passed over.
    void drawLayers(QPainter& painter, const QRect& rect) const;
    bool needsBuffer() const;
    // Whether a paint stage works on the finished buffer now (it may move any pixel).
    bool stageActive() const;
};

} // namespace client
