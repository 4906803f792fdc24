#pragma once

#include <optional>

#include <QFont>
#include <QString>

#include "client/visual/LayeredImage.h"
#include "client/visual/PictureFont.h"
#include "client/visual/PublishedProperties.h"

namespace client {

// A text strip on a picture: a box with its own colours, frame and automatic font
// size. Every picture's name strip is one; the lift and escalator pictures use
// them for their indicator, status and safety-circuit strips.
class TTextLayer : public BitmapLayer, public Persistent
{
public:
    explicit TTextLayer(LayeredImage* owner);

    bool UseParentColor() const { return m_useParentColor; }
    void SetUseParentColor(bool value);
    TColor32 Color() const { return m_color; }
    // Sets both Color and TxtBGColor.
    void SetColor(TColor32 value);
    const PictureFont& Font() const { return m_font; }
    void SetFont(const PictureFont& value);
    // The font colour alone.
    void SetFontColor(TColor value);
    // Anti-aliasing level; 0 draws without.
    int RenderQuality() const { return m_renderQuality; }
    void SetRenderQuality(int value);
    int Left() const { return m_left; }
    // A negative top counts from the bottom of the picture.
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetLeft(int value) { SetBounds(value, m_top, m_width, m_height); }
    void SetTop(int value) { SetBounds(m_left, value, m_width, m_height); }
    void SetWidth(int value) { SetBounds(m_left, m_top, value, m_height); }
    void SetHeight(int value) { SetBounds(m_left, m_top, m_width, value); }
    void SetBounds(int Left, int Top, int Width, int Height);
    QString Text() const { return m_text; }
    void SetText(const QString& value);
    bool AutoWidth() const { return m_autoWidth; }
    void SetAutoWidth(bool value);
    bool CenterText() const { return m_centerText; }
    void SetCenterText(bool value);
    // 200..206: a one-pixel frame in black, white, red, dark green, green, yellow,
    // blue; any other value a 3-D border of that contrast (negative: sunken).
    int RaiseRect() const { return m_raiseRect; }
    void SetRaiseRect(int value);
    bool AutoFontSize() const { return m_autoFontSize; }
    void SetAutoFontSize(bool value);
    int TextOffset() const { return m_textOffset; }
    void SetTextOffset(int value);
    int TextLength() const { return m_textLength; }
    void SetTextLength(int value);
    TColor32 TxtBGColor() const { return m_txtBGColor; }
    void SetTxtBGColor(TColor32 value);
    bool Visible() const { return isVisible(); }
    void SetVisible(bool value) { setVisible(value); }
    // A strip whose picture has not been told what it shows: drawn in its own
    // colour without its text, which it keeps for when it is told. Never stored.
    bool Blank() const { return m_blank; }
    void SetBlank(bool value);
    // The text the strip draws: none while blank.
    QString ShownText() const { return m_blank ? QString() : m_text; }

    // Copies the published properties of Other.
    void Assign(const TTextLayer& Other);
    // Places the layer again after the picture changed its size.
    void Place();
    void Redraw();
    // The point size the last drawing used.
    int DrawnFontSize() const { return m_drawnFontSize; }

    QList<PropertyInfo> publishedProperties() override;

private:
    // Its own colour, or its picture's background where it takes that.
    TColor32 background() const;
    // Drawn before, with the background it takes now.
    bool upToDate() const;
    // Whether its picture wants its drawing left for later.
    bool waits() const;
    // Everything a drawing of the strip is made of.
    QByteArray drawingKey(TColor32 background) const;
    // Draws the strip on image (its size); the point size the text came out
    // at, none without text.
    std::optional<int> drawOn(QImage& image, TColor32 background) const;
    // The font the text is measured and drawn with at Font's size.
    QFont drawingFont(const PictureFont& font) const;

    bool m_useParentColor = true;
    TColor32 m_color = 0xFF7F7F7Fu;
    PictureFont m_font;
    int m_renderQuality = 4;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    QString m_text;
    bool m_autoWidth = true;
    bool m_centerText = true;
    int m_raiseRect = 0;
    bool m_autoFontSize = true;
    int m_textOffset = 0;
    int m_textLength = 0;
    TColor32 m_txtBGColor = 0xFF7F7F7Fu;
    bool m_blank = false;
    int m_drawnFontSize = 0;
    // The background of the last drawing, which may come from the picture.
    std::optional<TColor32> m_drawnBackground;
};

} // namespace client
