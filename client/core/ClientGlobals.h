#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "client/core/MonitorPictures.h"

namespace client {

// Program-wide state of the client: its folders, its language and its theme.

// The common application-data folder, taken once at start (no trailing '/').
extern QString AppDataDir;
// Two lower-case letters of the current user-interface language; '' until start-up.
extern QString LanguageCode;
// Face colour of the current theme; every window takes its colour from it.
extern TColor ThemeColor;

// The settings steps of the program's start: AppDataDir, and the language stored
// in Skyvane.ini ([GENERAL] LANGUAGE; empty leaves the choice to the system locale).
void InitStartup();

// Switches the language of the running program: translation catalogues,
// LanguageCode, the status tables, the windows that follow the language and the
// database texts.
void ChangeLanguage(const QString& Language);

// The language the translation currently follows ("de", "en_GB", ...).
QString CurrentLanguage();
// Languages with a compiled-in catalogue, then "en".
QStringList AvailableLanguages();

// Runs after the windows were translated again; the database module installs it
// to reload its texts in the new language.
void SetDatabaseTextsReload(std::function<void()> reload);

// Themes the user interface offers, in menu order.
QStringList ThemeNames();
QString CurrentThemeName();
TColor GetThemeFaceColor();
// Makes ThemeName current (an unknown name keeps the current theme), sets
// ThemeColor and hands it to the themed windows.
void ApplyTheme(const QString& ThemeName);

// Writes hex text (two digits per byte, either case, an odd last digit ignored)
// as bytes to FileName. The whole text is decoded before the file is touched and
// the new file replaces the old one only when it has been written completely, so a
// bad or cut text never leaves a damaged file. Throws EConvertError on a pair that
// is not hexadecimal (the old file stays); false with error text when the file
// cannot be written.
bool HexStrToFile(const QString& FileName, QByteArrayView Hex, QString* error = nullptr);

} // namespace client
