#pragma once

#include <QColor>
#include <QString>

#include "client/core/MonitorPictures.h"

namespace client {

// The meeting points of the two colour types. A TColor32 is $AARRGGBB, a Windows
// colour $00BBGGRR (or a system colour); nothing converts between them except
// these functions.

QColor toQColor(TColor32 color);
// System colours are taken from the application palette.
QColor toQColor(TColor color);
QRgb toRgb(TColor32 color);
TColor32 fromRgb(QRgb rgb);

// The Windows colour as an opaque TColor32.
TColor32 toColor32(TColor color);
// The colour channels of color, without its alpha.
TColor toWinColor(TColor32 color);

// Adds amount to the red, green and blue channel, each kept inside 0..255; the
// alpha stays.
TColor32 lighten(TColor32 color, int amount);

// The names view files use for Windows colours (clNavy, clBtnFace, ...).
QString colorToIdent(TColor color);
bool identToColor(const QString& ident, TColor& color);

constexpr TColor clWindowText = TColor(qint32(0xFF000008));
constexpr TColor clWindow = TColor(qint32(0xFF000005));
constexpr TColor clNavy = 0x800000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clFuchsia = 0xFF00FF;

} // namespace client
