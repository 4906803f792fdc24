#include "client/visual/TTextLayer.h"

#include <QDataStream>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QtEndian>

#include "client/visual/Color32.h"
#include "client/visual/SharedDrawings.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TMonitorImage.h"

namespace client {

namespace {

// The direction glyphs of the indicator font lead the text in their own colours.
constexpr QChar ArrowUp(0xE1);
constexpr QChar ArrowDown(0xE0);

PictureFont defaultFont()
{
    PictureFont font;
    font.Name = QStringLiteral("Arial");
    font.SetSize(10);
    font.Style = PictureFont::fsBold;
    return font;
}

// Whether the face asks for its outlines to be fitted to the pixel grid at this
// size: the 'gasp' table's grid-fit flag for the range holding PixelSize. A face
// without the table is fitted at every size.
bool gridFittedAt(const QFont& font, int pixelSize)
{
    struct Range
    {
        int maxPixels;
        bool gridFit;
    };
    static QHash<QString, QList<Range>> cache;
    const QString key = font.family() + QLatin1Char('/') + QString::number(font.weight()) + QLatin1Char('/') +
                        QString::number(int(font.italic()));
    auto found = cache.constFind(key);
    if (found == cache.constEnd()) {
        QList<Range> ranges;
        const QByteArray table = QRawFont::fromFont(font).fontTable("gasp");
        constexpr quint16 GridFitFlag = 0x0001;
        if (table.size() >= 4) {
            const auto* data = reinterpret_cast<const uchar*>(table.constData());
            const int count = qFromBigEndian<quint16>(data + 2);
            for (int i = 0; i < count && 4 + 4 * i + 4 <= table.size(); ++i) {
                const uchar* entry = data + 4 + 4 * i;
                ranges.append(
                    {qFromBigEndian<quint16>(entry), (qFromBigEndian<quint16>(entry + 2) & GridFitFlag) != 0});
            }
        }
        found = cache.insert(key, ranges);
    }
    for (const Range& range : *found) {
        if (pixelSize <= range.maxPixels)
            return range.gridFit;
    }
    return true;
}

struct StripDrawing : SharedDrawing
{
    // The point size the text came out at; none without text.
    std::optional<int> fontSize;
};

// Strips of alike pictures show alike drawings (a status, the safety circuit,
// a floor): each is made once and shared while any strip shows it.
SharedDrawings<QByteArray, StripDrawing>& stripDrawings()
{
    static SharedDrawings<QByteArray, StripDrawing> drawings;
    return drawings;
}

// A strip's canvas is kept for sizes up to this many pixels: strips come in a
// few small sizes, and a canvas kept for a large one would hold its memory
// for as long as the program runs.
constexpr qint64 MaxKeptCanvasPixels = 256 * 256;

bool keepsCanvas(const QSize& size)
{
    return qint64(size.width()) * size.height() <= MaxKeptCanvasPixels;
}

// Strips are drawn on one bitmap per size, which keeps the paint engine that
// drawing on it makes; each drawing is a copy of it, without an engine.
QImage& canvasOf(const QSize& size)
{
    static QHash<quint64, QImage> canvases;
    const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
    auto it = canvases.find(key);
    if (it == canvases.end()) {
        // Pictures come in a few sizes; a view with many leaves a few behind.
        if (canvases.size() >= 16)
            canvases.clear();
        it = canvases.insert(key, QImage(size, QImage::Format_ARGB32));
    }
    return *it;
}

} // namespace

TTextLayer::TTextLayer(LayeredImage* owner) : BitmapLayer(owner), m_font(defaultFont()) {}

void TTextLayer::SetUseParentColor(bool value)
{
    m_useParentColor = value;
    Redraw();
}

void TTextLayer::SetColor(TColor32 value)
{
    m_color = value;
    m_txtBGColor = value;
    Redraw();
}

void TTextLayer::SetFont(const PictureFont& value)
{
    m_font = value;
    Redraw();
}

void TTextLayer::SetFontColor(TColor value)
{
    m_font.Color = value;
    Redraw();
}

void TTextLayer::SetRenderQuality(int value)
{
    m_renderQuality = value;
    Redraw();
}

void TTextLayer::SetBounds(int Left, int Top, int Width, int Height)
{
    m_left = Left;
    m_top = Top;
    m_width = qMax(0, Width);
    m_height = qMax(0, Height);
    Place();
}

void TTextLayer::SetText(const QString& value)
{
    m_text = value;
    Redraw();
}

void TTextLayer::SetAutoWidth(bool value)
{
    m_autoWidth = value;
    Redraw();
}

void TTextLayer::SetCenterText(bool value)
{
    m_centerText = value;
    Redraw();
}

void TTextLayer::SetRaiseRect(int value)
{
    m_raiseRect = value;
    Redraw();
}

void TTextLayer::SetAutoFontSize(bool value)
{
    m_autoFontSize = value;
    Redraw();
}

void TTextLayer::SetTextOffset(int value)
{
    // Its picture sets it again at every resize, and may have changed the
    // background meanwhile.
    if (value == m_textOffset && upToDate())
        return;
    m_textOffset = value;
    Redraw();
}

void TTextLayer::SetTextLength(int value)
{
    if (value == m_textLength && upToDate())
        return;
    m_textLength = value;
    Redraw();
}

void TTextLayer::SetTxtBGColor(TColor32 value)
{
    m_txtBGColor = value;
    Redraw();
}

void TTextLayer::SetBlank(bool value)
{
    if (value == m_blank)
        return;
    m_blank = value;
    Redraw();
}

void TTextLayer::Assign(const TTextLayer& Other)
{
    m_useParentColor = Other.m_useParentColor;
    m_color = Other.m_color;
    m_font = Other.m_font;
    m_renderQuality = Other.m_renderQuality;
    m_text = Other.m_text;
    m_autoWidth = Other.m_autoWidth;
    m_centerText = Other.m_centerText;
    m_raiseRect = Other.m_raiseRect;
    m_autoFontSize = Other.m_autoFontSize;
    m_textOffset = Other.m_textOffset;
    m_textLength = Other.m_textLength;
    m_txtBGColor = Other.m_txtBGColor;
    setVisible(Other.isVisible());
    // Drawn again below even where it keeps its place.
    m_drawnBackground.reset();
    SetBounds(Other.m_left, Other.m_top, Other.m_width, Other.m_height);
}

void TTextLayer::Place()
{
    const int top = m_top < 0 ? owner()->height() + m_top : m_top;
    setLocation(QRect(m_left, top, m_width, m_height));
    // Its picture places it at every resize; what it shows changes only with
    // its size and with the picture's background.
    if (bitmap().size() != QSize(m_width, m_height) || !upToDate())
        Redraw();
}

bool TTextLayer::upToDate() const
{
    return m_drawnBackground && *m_drawnBackground == background();
}

bool TTextLayer::waits() const
{
    const auto* picture = dynamic_cast<const TMonitorImage*>(owner());
    return picture && picture->StripsWait();
}

TColor32 TTextLayer::background() const
{
    if (m_useParentColor) {
        if (const auto* picture = dynamic_cast<const TMonitorImage*>(owner())) {
            if (const auto parent = picture->ParentColorBG())
                return *parent;
        }
    }
    return m_color;
}

void TTextLayer::Redraw()
{
    if (waits()) {
        m_drawnBackground.reset();
        changed();
        return;
    }
    const TColor32 background = this->background();
    m_drawnBackground = background;
    const QSize size(m_width, m_height);
    if (size.isEmpty()) {
        if (bitmap().isNull())
            changed();
        else
            setBitmap(QImage(), QImage());
        return;
    }
    const QByteArray key = drawingKey(background);
    SharedDrawings<QByteArray, StripDrawing>& cache = stripDrawings();
    const StripDrawing* found = cache.find(key);
    if (!found) {
        if (keepsCanvas(size)) {
            QImage& canvas = canvasOf(size);
            const std::optional<int> fontSize = drawOn(canvas, background);
            found = &cache.insert(key, StripDrawing{SharedDrawing::of(canvas.copy()), fontSize});
        } else {
            QImage drawing(size, QImage::Format_ARGB32);
            const std::optional<int> fontSize = drawOn(drawing, background);
            found = &cache.insert(key, StripDrawing{SharedDrawing::of(drawing), fontSize});
        }
    }
    if (found->fontSize)
        m_drawnFontSize = *found->fontSize;
    setBitmap(found->bitmap, found->drawn);
}

QByteArray TTextLayer::drawingKey(TColor32 background) const
{
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << m_width << m_height << background.argb() << m_textOffset << m_textLength << m_txtBGColor.argb()
        << m_raiseRect << m_blank << ShownText() << m_font.Name << m_font.Height << toQColor(m_font.Color).rgba()
        << m_font.Style << m_font.Charset << m_renderQuality << m_autoFontSize << m_centerText;
    return key;
}

std::optional<int> TTextLayer::drawOn(QImage& image, TColor32 background) const
{
    std::optional<int> fontSize;
    const int length = m_textLength > 0 ? m_textLength : m_width - m_textOffset;

    image.fill(background.argb());
    QPainter painter(&image);
    // The text's own background tells as much as the text (a state's colour).
    if (m_textOffset > 0)
        painter.fillRect(QRect(QPoint(m_textOffset, 3), QPoint(m_textOffset + length, m_height - 2)),
                         toQColor(m_blank ? m_color : m_txtBGColor));

    static constexpr quint32 FrameColors[] = {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFF007F00u,
                                              0xFF00FF00u, 0xFFFFFF00u, 0xFF0000FFu};
    const QRect whole(0, 0, m_width, m_height);
    if (m_raiseRect >= 200 && m_raiseRect <= 206) {
        painter.setPen(toQColor(TColor32(FrameColors[m_raiseRect - 200])));
        painter.drawRect(whole.adjusted(0, 0, -1, -1));
    } else if (m_raiseRect != 0) {
        const int contrast = qAbs(m_raiseRect);
        const QColor light = toQColor(lighten(background, contrast));
        const QColor dark = toQColor(lighten(background, -contrast));
        const QColor& topLeft = m_raiseRect > 0 ? light : dark;
        const QColor& bottomRight = m_raiseRect > 0 ? dark : light;
        // One pixel wide and straight: filled as rectangles, which the painter
        // does without the set-up of a line.
        painter.fillRect(QRect(0, 0, m_width, 1), topLeft);
        painter.fillRect(QRect(0, 0, 1, m_height), topLeft);
        painter.fillRect(QRect(0, m_height - 1, m_width, 1), bottomRight);
        painter.fillRect(QRect(m_width - 1, 0, 1, m_height), bottomRight);
    }

    if (length > 0 && !ShownText().isEmpty()) {
        // Measured and drawn as the face shows it: its symbol codes as symbols.
        const QString shown = SkyvaneFonts::DisplayText(m_text, m_font.Name);
        PictureFont font = m_font;
        QFont qfont = drawingFont(font);
        int textWidth = QFontMetrics(qfont).horizontalAdvance(shown);
        if (m_autoFontSize) {
            while (textWidth >= length - 2) {
                font.SetSize(font.Size() - 1);
                qfont = drawingFont(font);
                textWidth = QFontMetrics(qfont).horizontalAdvance(shown);
                if (font.Size() < 6)
                    break;
            }
        }
        fontSize = font.Size();
        const QFontMetrics metrics(qfont);
        const int row = qMax(1, (m_height - metrics.height()) / 2) + 1;
        const int column =
            m_centerText ? qMax(m_textOffset + 1, m_textOffset + (length - textWidth) / 2) : m_textOffset + 1;
        painter.setFont(qfont);
        painter.setRenderHint(QPainter::TextAntialiasing, qfont.styleStrategy() != QFont::NoAntialias);
        QPoint at(column, row + metrics.ascent());
        QString rest = shown;
        if (m_text.startsWith(ArrowUp) || m_text.startsWith(ArrowDown)) {
            const QString glyph = rest.left(1);
            painter.setPen(QColor::fromRgba(m_text.startsWith(ArrowUp) ? 0xFF00FF00u : 0xFFFF0000u));
            painter.drawText(at, glyph);
            at.rx() += metrics.horizontalAdvance(glyph);
            rest.remove(0, 1);
        }
        painter.setPen(toQColor(m_font.Color));
        painter.drawText(at, rest);
    }
    painter.end();
    return fontSize;
}

QFont TTextLayer::drawingFont(const PictureFont& font) const
{
    QFont drawn = font.toQFont();
    if (m_renderQuality > 0)
        return drawn;
    // Without smoothing, glyphs placed at fractional advances are rounded to
    // whole pixels one by one, and at small sizes a narrow glyph runs into its
    // neighbour ("Normal" reads "Nomal"). Fitted to the grid, the face's hints
    // keep them apart and advance by whole pixels. At the tiny sizes the face
    // asks not to be fitted at, its unsmoothed strokes merge whatever the
    // spacing, so those are smoothed.
    if (gridFittedAt(drawn, drawn.pixelSize())) {
        drawn.setHintingPreference(QFont::PreferFullHinting);
        drawn.setStyleStrategy(QFont::NoAntialias);
    } else {
        drawn.setHintingPreference(QFont::PreferNoHinting);
    }
    return drawn;
}

QList<PropertyInfo> TTextLayer::publishedProperties()
{
    using namespace Published;
    return {
        boolean(
            QStringLiteral("UseParentColor"), [this] { return m_useParentColor; },
            [this](bool v) { SetUseParentColor(v); }, true),
        color32(
            QStringLiteral("Color"), [this] { return m_color; }, [this](TColor32 v) { SetColor(v); },
            TColor32(0xFF7F7F7Fu)),
        font(
            QStringLiteral("Font"), [this] { return m_font; }, [this](const PictureFont& v) { SetFont(v); }),
        integer(
            QStringLiteral("RenderQuality"), [this] { return m_renderQuality; }, [this](int v) { SetRenderQuality(v); },
            4),
        integer(
            QStringLiteral("Left"), [this] { return m_left; }, [this](int v) { SetLeft(v); }),
        integer(
            QStringLiteral("Top"), [this] { return m_top; }, [this](int v) { SetTop(v); }),
        integer(
            QStringLiteral("Width"), [this] { return m_width; }, [this](int v) { SetWidth(v); }),
        integer(
            QStringLiteral("Height"), [this] { return m_height; }, [this](int v) { SetHeight(v); }),
        string(
            QStringLiteral("Text"), [this] { return m_text; }, [this](const QString& v) { SetText(v); }),
        boolean(
            QStringLiteral("AutoWidth"), [this] { return m_autoWidth; }, [this](bool v) { SetAutoWidth(v); }, true),
        boolean(
            QStringLiteral("CenterText"), [this] { return m_centerText; }, [this](bool v) { SetCenterText(v); }, true),
        integer(
            QStringLiteral("RaiseRect"), [this] { return m_raiseRect; }, [this](int v) { SetRaiseRect(v); }),
        boolean(
            QStringLiteral("AutoFontSize"), [this] { return m_autoFontSize; }, [this](bool v) { SetAutoFontSize(v); },
            true),
        integer(
            QStringLiteral("TextOffset"), [this] { return m_textOffset; }, [this](int v) { SetTextOffset(v); }),
        integer(
            QStringLiteral("TextLength"), [this] { return m_textLength; }, [this](int v) { SetTextLength(v); }),
        color32(
            QStringLiteral("TxtBGColor"), [this] { return m_txtBGColor; }, [this](TColor32 v) { SetTxtBGColor(v); },
            TColor32(0xFF7F7F7Fu)),
        boolean(
            QStringLiteral("Visible"), [this] { return isVisible(); }, [this](bool v) { setVisible(v); }),
    };
}

} // namespace client
