/*
 * Converts between the program's two colour types and Qt colours, and maps the colour names of
 * view files to values and back. Windows colours keep red in the low byte and blue in the third.
 * System colours are resolved through the application palette by their low byte. ColorNames is
 * scanned in order for both lookups: writing takes the first entry with a matching value, and
 * reading matches names without regard to case.
 */
#include "client/visual/Color32.h"

#include <QGuiApplication>
#include <QPalette>

namespace client {

namespace {

struct NamedColor
{
    const char* name;
    quint32 value;
};

// The first name of a value is the one written.
constexpr NamedColor ColorNames[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", 0xFF000000},
    {"clBackground", 0xFF000001},
    {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003},
    {"clMenu", 0xFF000004},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clMenuText", 0xFF000007},
    {"clWindowText", 0xFF000008},
    {"clCaptionText", 0xFF000009},
    {"clActiveBorder", 0xFF00000A},
    {"clInactiveBorder", 0xFF00000B},
    {"clAppWorkSpace", 0xFF00000C},
    {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E},
    {"clBtnFace", 0xFF00000F},
    {"clBtnShadow", 0xFF000010},
    {"clGrayText", 0xFF000011},
    {"clBtnText", 0xFF000012},
    {"clInactiveCaptionText", 0xFF000013},
    {"clBtnHighlight", 0xFF000014},
    {"cl3DDkShadow", 0xFF000015},
    {"cl3DLight", 0xFF000016},
    {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018},
    {"clHotLight", 0xFF00001A},
    {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C},
    {"clMenuHighlight", 0xFF00001D},
    {"clMenuBar", 0xFF00001E},
};

// Maps a system colour index to the nearest palette role. Any index without its own case, such as
// 0 or 15, falls back to the button colour.
QColor systemColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 5: // clWindow
        return palette.color(QPalette::Base);
    case 7:  // clMenuText
    case 8:  // clWindowText
    case 18: // clBtnText
        return palette.color(QPalette::WindowText);
    case 13: // clHighlight
        return palette.color(QPalette::Highlight);
    case 14: // clHighlightText
        return palette.color(QPalette::HighlightedText);
    case 16: // clBtnShadow
        return palette.color(QPalette::Mid);
    case 17: // clGrayText
        return palette.color(QPalette::PlaceholderText);
    case 20: // clBtnHighlight
        return palette.color(QPalette::Light);
    case 21: // cl3DDkShadow
        return palette.color(QPalette::Shadow);
    case 23: // clInfoText
        return palette.color(QPalette::ToolTipText);
    case 24: // clInfoBk
        return palette.color(QPalette::ToolTipBase);
    default: // clBtnFace and the rest
        return palette.color(QPalette::Button);
    }
}

} // namespace

QColor toQColor(TColor32 color)
{
    return QColor::fromRgba(color.argb());
}

QColor toQColor(TColor color)
{
    // Only the low byte picks the palette entry, so 0xFF000008 gives index 8 and the window text
    // colour.
    if (color.isSystemColor())
        return systemColor(color.value() & 0xFF);
    const quint32 bgr = quint32(color.value());
    // Example: clMaroon, 0x000080, has 0x80 in its low byte and gives QColor(128, 0, 0).
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QRgb toRgb(TColor32 color)
{
    return color.argb();
}

TColor32 fromRgb(QRgb rgb)
{
    return TColor32(rgb);
}

TColor32 toColor32(TColor color)
{
    // Alpha is forced to 255, so the result is opaque for plain and system colours alike.
    return TColor32(toQColor(color).rgb() | 0xFF000000u);
}

TColor toWinColor(TColor32 color)
{
    // Red goes to the low byte and blue to the third. Red 0x12, green 0x34 and blue 0x56 give
    // 0x563412, and the alpha is dropped.
    return TColor(qint32(quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16)));
}

TColor32 lighten(TColor32 color, int amount)
{
    // Each channel is clamped separately: 250 plus 10 gives 255, and 5 minus 10 gives 0.
    const auto channel = [amount](int value) { return quint32(qBound(0, value + amount, 255)); };
    return TColor32((quint32(color.alpha()) << 24) | (channel(color.red()) << 16) | (channel(color.green()) << 8) |
                    channel(color.blue()));
}

QString colorToIdent(TColor color)
{
    // A value with two names, such as 0xC0C0C0 (clSilver and clLtGray), always yields the earlier
    // one. A value with no entry yields an empty string.
    for (const NamedColor& named : ColorNames) {
        if (quint32(color.value()) == named.value)
            return QString::fromLatin1(named.name);
    }
    return QString();
}

bool identToColor(const QString& ident, TColor& color)
{
    for (const NamedColor& named : ColorNames) {
        // "CLNAVY" matches clNavy. When nothing matches, color is left untouched and false is
        // returned.
        if (ident.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0) {
            color = TColor(qint32(named.value));
            return true;
        }
    }
    return false;
}

} // namespace client
