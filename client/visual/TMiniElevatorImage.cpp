/*
 * Draws the overview box of one lift into the control's bitmap and keeps it current. State setters
 * call the base class and then Redraw(); some only do so when the change affects the box. Redraw()
 * fills the box with FillColor(), draws the frame rings and draws one centred text. Blinking works
 * through the name strip's colour: SetBlinkColor saves or restores the strip's own colour,
 * BlinkTick puts the blink colour on, and both Redraw() and the published strip colour compare the
 * strip against m_savedTitleColor. m_loading is set by the constructor and by BeginLoad(); it
 * keeps Resized() and Redraw() idle until Loaded() clears it and draws once at the final size.
 */
#include "client/visual/TMiniElevatorImage.h"

#include <QFontMetrics>
#include <QPainter>

#include "client/visual/Color32.h"
#include "client/visual/TTextLayer.h"
#include "client/visual/TToolWin.h"

namespace client {

namespace {

// The frame colour whenever no blink colour is showing on the strip.
constexpr TColor32 FrameBlack = 0xFF000000u;

// "#RRGGBB", as the balloon reads colours.
QString htmlColor(TColor32 color)
{
    // Masks off the alpha byte and pads to six upper-case hex digits, so an argb of 0xFF0000FF
    // gives "#0000FF".
    return QStringLiteral("#%1").arg(color.argb() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

QString centredBold(const QString& text)
{
    // Wraps the text, which the caller has already escaped, in a one-cell table, centred and bold.
    return QStringLiteral("<table><tr><td align=\"center\"><b>") + text + QStringLiteral("</b></td></tr></table>");
}

} // namespace

TMiniElevatorImage::TMiniElevatorImage(QWidget* parent)
    : TElevatorControl(parent), m_toolWindow(std::make_unique<TToolWin>(this))
{
    // Keeps Resized() and Redraw() idle while the layers, size and font are set up; the Resized()
    // at the end draws the first frame.
    m_loading = true;
    m_toolWindow->SetActive(true);
    m_veilLayer = addLayer<Veil>();
    resize(MadeSize);
    SetShowHint(true);
    setTransparentColor(0xFFFFFE);
    PictureFont font = Font();
    // The box text's font scales with the width: at MadeSize, 40 / 2 gives size 20.
    font.SetSize(width() / 2);
    setBitmapFont(font);
    // Seeds the saved strip colour from the strip's own colour, so the first SetBlinkColor has a
    // colour to restore.
    m_savedTitleColor = TxtLayerName()->Color();
    m_loading = false;
    Resized();
}

TMiniElevatorImage::~TMiniElevatorImage() = default;

// --- State the box draws -----------------------------------------------------------

void TMiniElevatorImage::SetControlName(const QString& Value)
{
    TElevatorControl::SetControlName(Value);
    Redraw();
}

void TMiniElevatorImage::SetFont(const PictureFont& Value)
{
    TElevatorControl::SetFont(Value);
    Redraw();
}

void TMiniElevatorImage::SetEAZText(const QString& Value)
{
    TElevatorControl::SetEAZText(Value);
    // Only txtEaz shows this text, so in the other modes the repaint is skipped.
    if (m_textInside == TTextInside::txtEaz)
        Redraw();
}

void TMiniElevatorImage::SetDirection(TDirection Value)
{
    // The old direction is read before the base call, so an unchanged direction, or a box coloured
    // by state, does not repaint.
    const TDirection old = Direction();
    TElevatorControl::SetDirection(Value);
    if (Value != old && m_colorControlledBy == TColorControlledBy::ccbDirection)
        Redraw();
}

void TMiniElevatorImage::SetExtendedState(TExtendedState value)
{
    TElevatorControl::SetExtendedState(value);
    // Repaints on every call while the fill follows the state, even if the state is unchanged.
    if (m_colorControlledBy == TColorControlledBy::ccbStatus)
        Redraw();
}

void TMiniElevatorImage::SetEnabled(bool value)
{
    TElevatorControl::SetEnabled(value);
    // Passes the new state and the whole box area to the veil layer; the bitmap itself is not
    // redrawn here.
    m_veilLayer->follow(value, rect());
}

void TMiniElevatorImage::SetAngle(int Value)
{
    turnHidden(Value);
}

void TMiniElevatorImage::SetNameVisible(bool Value)
{
    TElevatorControl::SetNameVisible(Value);
    Redraw();
}

// --- Blinking and balloon --------------------------------------------------------------

void TMiniElevatorImage::SetBlinkColor(TColor32 Value)
{
    TTextLayer* name = TxtLayerName();
    // If the strip still shows the old blink colour, it gets its own colour back; otherwise its
    // current colour is its own and is saved. Example: own colour A, blink B, a tick shows B;
    // SetBlinkColor(NoBlink) then sees B and restores A.
    if (name->Color() == m_blinkColor)
        name->SetColor(m_savedTitleColor);
    else
        m_savedTitleColor = name->Color();
    // The new colour is not put on the strip here; the next BlinkTick does that.
    m_blinkColor = Value;
    Redraw();
}

void TMiniElevatorImage::BlinkTick(int)
{
    TTextLayer* name = TxtLayerName();
    // Does nothing when there is no blink colour or the strip already shows it, so only the first
    // tick after SetBlinkColor repaints.
    if (m_blinkColor == TColor32(NoBlink) || name->Color() == m_blinkColor)
        return;
    name->SetColor(m_blinkColor);
    Redraw();
}

TColor32 TMiniElevatorImage::keptTitleColor() const
{
    const TColor32 shown = TxtLayerName()->Color();
    // While the strip shows the blink colour this reports the saved colour; in every other case it
    // reports the colour shown.
    return m_blinkColor != TColor32(NoBlink) && shown == m_blinkColor ? m_savedTitleColor : shown;
}

QString TMiniElevatorImage::GetToolTipHtml() const
{
    const QString mode = ModeText();
    const QString special = SpecialText();
    // With neither text there is nothing for the balloon, and the caller gets an empty string.
    if (mode.isEmpty() && special.isEmpty())
        return QString();
    // The mode wins: its colours are used whenever it has text, and the special colours only when
    // it has none.
    const TColor32 back = mode.isEmpty() ? SpecialBkColor() : ModeBkColor();
    const TColor32 text = toColor32(mode.isEmpty() ? SpecialTextColor() : ModeTextColor());
    // Names and texts come from view and campus files: they are text, not markup.
    QString html = QStringLiteral("<body bgcolor=") + htmlColor(lighten(back, -30)) + QStringLiteral(" gfc=") +
                   htmlColor(lighten(back, 200)) + QStringLiteral(" grad=VERT>") +
                   QStringLiteral("<font face=\"Arial\" color=") + htmlColor(text) + QStringLiteral(" size=9>") +
                   centredBold(ControlName().toHtmlEscaped()) + QStringLiteral("<HR>");
    // The mode text and the special text each get a bold centred row; the rule between them
    // appears only when both are present.
    if (!mode.isEmpty())
        html += centredBold(mode.toHtmlEscaped());
    if (!special.isEmpty()) {
        if (!mode.isEmpty())
            html += QStringLiteral("<hr>");
        html += centredBold(special.toHtmlEscaped());
    }
    return html;
}

AbstractToolWin* TMiniElevatorImage::ToolWindow()
{
    return m_toolWindow.get();
}

void TMiniElevatorImage::SetToolWindow(const TToolWin& Value)
{
    // Guards against assigning the own tool window onto itself.
    if (&Value != m_toolWindow.get())
        m_toolWindow->Assign(Value);
}

// --- Published setters ------------------------------------------------------------------

void TMiniElevatorImage::SetColorDtUp(TColor32 Value)
{
    m_colorDtUp = Value;
    Redraw();
}

void TMiniElevatorImage::SetColorDtDown(TColor32 Value)
{
    m_colorDtDown = Value;
    Redraw();
}

void TMiniElevatorImage::SetColorDtUpDown(TColor32 Value)
{
    m_colorDtUpDown = Value;
    Redraw();
}

void TMiniElevatorImage::SetColorDtNone(TColor32 Value)
{
    m_colorDtNone = Value;
    Redraw();
}

void TMiniElevatorImage::SetBorderWidth(int Value)
{
    m_borderWidth = Value;
    Redraw();
}

void TMiniElevatorImage::SetTextInside(TTextInside Value)
{
    m_textInside = Value;
    Redraw();
}

void TMiniElevatorImage::SetColorControlledBy(TColorControlledBy Value)
{
    m_colorControlledBy = Value;
    Redraw();
}

// --- Drawing -------------------------------------------------------------------------------

TColor32 TMiniElevatorImage::FillColor() const
{
    // In ccbStatus mode the state picks from the same four colours: esSpecial takes the up colour,
    // esAlert the down colour, and every other state the none colour.
    if (m_colorControlledBy == TColorControlledBy::ccbStatus) {
        switch (ExtendedState()) {
        case TExtendedState::esSpecial:
            return m_colorDtUp;
        case TExtendedState::esAlert:
            return m_colorDtDown;
        default:
            return m_colorDtNone;
        }
    }
    // Otherwise the direction picks the colour; any direction other than the three listed gets the
    // none colour.
    switch (Direction()) {
    case TDirection::dtUp:
        return m_colorDtUp;
    case TDirection::dtDown:
        return m_colorDtDown;
    case TDirection::dtUpDown:
        return m_colorDtUpDown;
    default:
        return m_colorDtNone;
    }
}

void TMiniElevatorImage::Resized()
{
    // The base class resizes first; during a load nothing more happens until Loaded() calls this
    // again.
    TElevatorControl::Resized();
    if (m_loading)
        return;
    setBitmapSize(size());
    // The veil is repainted at the new size only while the box is disabled.
    if (!Enabled())
        m_veilLayer->paintGrey(rect());
    Redraw();
}

void TMiniElevatorImage::Redraw()
{
    QImage& image = bitmap();
    // Draws nothing during a load or into an empty bitmap, so setters can call this before the
    // bitmap exists.
    if (m_loading || image.isNull() || image.width() == 0 || image.height() == 0)
        return;
    const int w = image.width();
    const int h = image.height();
    image.fill(QColor::fromRgba(FillColor().argb()));

    const TTextLayer* name = TxtLayerName();
    const TColor32 strip = name->Color();
    // Blinking is read from the strip: a blink colour is set and the strip no longer shows its
    // saved own colour, which holds from the first BlinkTick on.
    const bool blinking = m_blinkColor != TColor32(NoBlink) && strip != m_savedTitleColor;
    const QColor frame = toQColor(blinking ? strip : FrameBlack);
    // With the name shown, the frame starts t rows down, below the strip.
    const int t = NameVisible() ? name->Height() : 0;

    // A view's border wider than the box draws nothing more; bounded, it cannot
    // hold up the drawing for billions of rings or overflow the rings' corners.
    const int border = qMin(m_borderWidth, qMax(w, h));
    QPainter painter(&image);
    painter.setPen(frame);
    // Ring i is two outlines; the second ends one pixel further in on the right and bottom, so
    // those edges get two lines per ring. With the strip shown, the first outline's top lies one
    // row up, in the strip's last row. The -1 adjustment offsets QPainter's stroke, which adds the
    // pen width to the rectangle's size, so each outline ends on the corners given.
    for (int i = 0; i < border; ++i) {
        const int outerTop = t > 0 ? t + i - 1 : i;
        const int innerTop = t > 0 ? t + i : i;
        painter.drawRect(QRect(QPoint(i, outerTop), QPoint(w - i - 1, h - i - 1)).adjusted(0, 0, -1, -1));
        painter.drawRect(QRect(QPoint(i, innerTop), QPoint(w - i - 2, h - i - 2)).adjusted(0, 0, -1, -1));
    }

    QString text;
    if (m_textInside == TTextInside::txtEaz)
        text = EAZText();
    else if (m_textInside == TTextInside::txtTitle)
        text = ControlName();
    // Blank text, and txtNothing, draw no text.
    text = text.trimmed();
    if (!text.isEmpty()) {
        QFont font = bitmapFont().toQFont();
        painter.setFont(font);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setPen(toQColor(bitmapFont().Color));
        const QFontMetrics metrics(font);
        // Example: h = 62 and t = 20 put the middle at 20 + 42 / 2 = 41; without the strip it is
        // 62 / 2 = 31.
        const int middle = t > 0 ? t + (h - t) / 2 : h / 2;
        // The text is centred on w / 2 shifted right by the border width and 3 pixels left; y is
        // the text's top, 2 pixels above centring, and drawText needs the baseline, hence +
        // ascent.
        const int x = w / 2 + border - metrics.horizontalAdvance(text) / 2 - 3;
        const int y = middle - metrics.height() / 2 - 2;
        painter.drawText(x, y + metrics.ascent(), text);
    }
    painter.end();
    // Reports the new frame only after the painter has ended.
    bitmapChanged();
}

// --- Loading -------------------------------------------------------------------------------

void TMiniElevatorImage::BeginLoad()
{
    m_loading = true;
}

void TMiniElevatorImage::Loaded()
{
    // The flag is cleared first so that the re-applied name visibility and the resize actually
    // draw; Resized() runs last so the final Redraw() fits the loaded size.
    m_loading = false;
    SetNameVisible(NameVisible());
    Resized();
}

QList<PropertyInfo> TMiniElevatorImage::publishedProperties()
{
    using namespace Published;
    // The name order matches the enum values, because the stored index is int(value).
    static const QStringList textInside{QStringLiteral("txtEaz"), QStringLiteral("txtTitle"),
                                        QStringLiteral("txtNothing")};
    static const QStringList controlledBy{QStringLiteral("ccbDirection"), QStringLiteral("ccbStatus")};
    QList<PropertyInfo> list = TElevatorControl::publishedProperties();
    // A box saved while blinking keeps its strip's own colour, not the blink colour.
    for (PropertyInfo& info : list) {
        // Only the name strip's entry is wrapped. Its children are rebuilt on each call, the
        // getters of Color and TxtBGColor are swapped for keptTitleColor, and their setters are
        // left as they are.
        if (info.name != QLatin1String("TxtLayerName"))
            continue;
        const auto children = info.children;
        info.children = [this, children] {
            QList<PropertyInfo> strip = children();
            for (PropertyInfo& child : strip) {
                if (child.name == QLatin1String("Color") || child.name == QLatin1String("TxtBGColor"))
                    child.get = color32(
                                    child.name, [this] { return keptTitleColor(); }, [](TColor32) {})
                                    .get;
            }
            return strip;
        };
    }
    // The ToolWindow entry is never stored, and both enumerations fall back to index 0, which is
    // txtEaz and ccbDirection.
    list << color32(
                QStringLiteral("ColorDtUp"), [this] { return m_colorDtUp; }, [this](TColor32 v) { SetColorDtUp(v); })
         << color32(
                QStringLiteral("ColorDtDown"), [this] { return m_colorDtDown; },
                [this](TColor32 v) { SetColorDtDown(v); })
         << color32(
                QStringLiteral("ColorDtUpDown"), [this] { return m_colorDtUpDown; },
                [this](TColor32 v) { SetColorDtUpDown(v); })
         << color32(
                QStringLiteral("ColorDtNone"), [this] { return m_colorDtNone; },
                [this](TColor32 v) { SetColorDtNone(v); })
         << neverStored(object(QStringLiteral("ToolWindow"), [this] { return m_toolWindow->publishedProperties(); }))
         // Blinking belongs to the running lift: a view keeps no blink colour and
         // applies none it finds.
         << color32(
                QStringLiteral("BlinkColor"), [] { return TColor32(NoBlink); }, [](TColor32) {})
         << integer(
                QStringLiteral("BorderWidth"), [this] { return m_borderWidth; }, [this](int v) { SetBorderWidth(v); })
         << enumeration(
                QStringLiteral("TextInside"), textInside, [this] { return int(m_textInside); },
                [this](int v) { SetTextInside(TTextInside(v)); }, 0)
         << enumeration(
                QStringLiteral("ColorControlledBy"), controlledBy, [this] { return int(m_colorControlledBy); },
                [this](int v) { SetColorControlledBy(TColorControlledBy(v)); }, 0);
    return list;
}

} // namespace client
