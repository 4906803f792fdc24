#pragma once

#include <QFont>
#include <QString>

#include "client/core/MonitorPictures.h"

namespace client {

// A font as pictures and view files describe it: face name, height in pixels
// (negative: the character height without internal leading), a Windows colour,
// style and character set.
struct PictureFont
{
    enum Style : int { fsBold = 0x01, fsItalic = 0x02, fsUnderline = 0x04, fsStrikeOut = 0x08 };

    QString Name = QStringLiteral("Tahoma");
    int Height = -11;
    TColor Color = TColor(qint32(0xFF000008)); // clWindowText
    int Style = 0;
    int Charset = 1; // DEFAULT_CHARSET

    // No screen shows a face taller than this; a larger height in a view file is
    // garbage that would only ask for glyphs of gigabytes (or overflow on negation).
    static constexpr int MaxHeight = 4096;
    static int boundedHeight(qint64 height);

    // The size in points at the screen's 96 pixels per inch.
    int Size() const;
    void SetSize(int points);

    QFont toQFont() const;

    friend bool operator==(const PictureFont& a, const PictureFont& b)
    {
        return a.Name == b.Name && a.Height == b.Height && a.Color == b.Color && a.Style == b.Style &&
               a.Charset == b.Charset;
    }
    friend bool operator!=(const PictureFont& a, const PictureFont& b) { return !(a == b); }
};

} // namespace client
