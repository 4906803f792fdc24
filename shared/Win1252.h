#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252 ("ANSI") text as the programs keep it in protocol lines, INI files,
// logs and database strings. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same number, as
// Windows does, so any byte string survives a round trip unchanged.
namespace Win1252 {

QString toUnicode(QByteArrayView bytes);

// A character the code page cannot hold becomes '?' (one '?' per character,
// also for a surrogate pair).
QByteArray fromUnicode(QStringView text);

} // namespace Win1252
