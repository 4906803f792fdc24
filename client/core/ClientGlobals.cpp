/*
 * Keeps the client's language and theme state and switches both at run time. switchTranslation
 * frees the installed translators, then installs Qt's catalogue and each compiled-in catalogue for
 * the language. ChangeLanguage then refreshes the status texts, the registered windows and the
 * database texts, in that order. GetThemeFaceColor derives the theme colour from the Themes table,
 * and ApplyTheme stores it in ThemeColor. HexStrToFile decodes hex and writes it through
 * QSaveFile.
 */
#include "client/core/ClientGlobals.h"

#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTranslator>

#include "client/core/ClientLog.h"
#include "client/core/ClientUi.h"
#include "client/core/SkyvaneSettings.h"
#include "client/core/connection/TStatusTxt.h"
#include "shared/ProcessAndDataFolder.h"
#include "shared/TextAndFileTools.h"

namespace client {

QString AppDataDir;
QString LanguageCode;
TColor ThemeColor = clBtnFace;

namespace {

// Compiled-in catalogues: ":/i18n/<domain>_<language>.qm". Every library of the
// client puts its catalogue there, so one switch covers them all.
const QString CatalogueFolder = QStringLiteral(":/i18n");

// Owns every translator currently installed. Each must stay alive while Qt holds it, so it is
// removed from the application before this list frees it.
std::vector<std::unique_ptr<QTranslator>> g_translators;
QString g_language;
// Empty until SetDatabaseTextsReload installs a hook; ChangeLanguage skips the call while it is
// empty.
std::function<void()> g_databaseTextsReload;

struct Theme
{
    const char* name;
    TColor faceColor;
};

// The toolbar themes; the light ones have their own face colour, the others use
// the system's button face.
constexpr Theme Themes[] = {
    {"Default", clBtnFace}, {"Aluminum", 0xE0E0E0}, {"Nexos4", 0xF7F7F7},
    {"NexosX", 0xF7F7F7},   {"SentimoX", 0xE0E0E0}, {"Xito", 0xE0E0E0},
};
// Name of the current theme. It is always one of the names in Themes, since ApplyTheme only takes
// known names.
QString g_theme = QStringLiteral("Default");

// The language the system asks for when the settings name none.
QString systemLanguage()
{
    // A locale such as "de_AT" is kept whole; cataloguesFor falls back to its first two letters.
    const QString name = QLocale::system().name();
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return QStringLiteral("en");
    return name;
}

// Full resource paths of every catalogue for the language, in any domain. "de_AT" first looks for
// "*_de_AT.qm" and, finding none, for "*_de.qm"; a two-letter code gets no fallback.
QStringList cataloguesFor(const QString& language)
{
    const QDir dir(CatalogueFolder);
    QStringList files = dir.entryList({QStringLiteral("*_") + language + QStringLiteral(".qm")}, QDir::Files);
    if (files.isEmpty() && language.size() > 2)
        files = dir.entryList({QStringLiteral("*_") + language.left(2) + QStringLiteral(".qm")}, QDir::Files);
    for (QString& file : files)
        file = dir.filePath(file);
    return files;
}

// Qt's own texts (the buttons of message boxes and dialogs, the file and colour
// dialogs) come from the catalogue of the installed Qt; English needs none.
void installQtCatalogue(const QString& language)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    // Searches the folder for qtbase_ followed by the locale's name, with Qt's own fallbacks to
    // shorter locale names. A missing catalogue is only warned about outside English.
    if (!translator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        if (!language.startsWith(QLatin1String("en")))
            qCWarning(lcClientStartup) << "no Qt catalogue for" << language << "in" << folder;
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    g_translators.push_back(std::move(translator));
}

void switchTranslation(const QString& language)
{
    for (const auto& translator : g_translators)
        QCoreApplication::removeTranslator(translator.get());
    // Clearing destroys the translators only after their removal, so Qt never holds a freed one.
    g_translators.clear();
    g_language = language.isEmpty() ? systemLanguage() : language;
    // Installed first, so that the program's catalogues, searched before it, win.
    installQtCatalogue(g_language);
    for (const QString& file : cataloguesFor(g_language)) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(file)) {
            qCWarning(lcClientStartup) << "cannot load the catalogue" << file;
            continue;
        }
        QCoreApplication::installTranslator(translator.get());
        g_translators.push_back(std::move(translator));
    }
    LanguageCode = g_language.left(2).toLower();
}

} // namespace

void InitStartup()
{
    AppDataDir = GetCommonAppDataFolder();
    const SkyvaneSettings settings;
    switchTranslation(settings.language());
}

void ChangeLanguage(const QString& Language)
{
    // The translators are switched first, so the status texts and windows rebuilt below already
    // read the new catalogues.
    switchTranslation(Language);
    InitStatusTexts();
    if (ClientUi* ui = clientUi())
        ui->RetranslateWindows();
    if (g_databaseTextsReload)
        g_databaseTextsReload();
}

QString CurrentLanguage()
{
    return g_language;
}

QStringList AvailableLanguages()
{
    QStringList languages;
    // Sorted by name, so the codes come in file-name order, with duplicates from several domains
    // dropped.
    const QStringList files = QDir(CatalogueFolder).entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // "<domain>_<language>.qm"; a language may carry its country ("de_AT").
        const QStringList parts = file.chopped(3).split(QLatin1Char('_'));
        QString code = parts.last();
        // A two-letter upper-case last part is a country: "client_de_AT.qm" gives "de_AT", while
        // "client_de.qm" gives "de".
        if (parts.size() > 2 && code.size() == 2 && code.at(0).isUpper())
            code = parts.at(parts.size() - 2) + QLatin1Char('_') + code;
        if (!languages.contains(code))
            languages.append(code);
    }
    if (!languages.contains(QLatin1String("en")))
        languages.append(QStringLiteral("en"));
    return languages;
}

void SetDatabaseTextsReload(std::function<void()> reload)
{
    g_databaseTextsReload = std::move(reload);
}

QStringList ThemeNames()
{
    QStringList names;
    for (const Theme& theme : Themes)
        names.append(QLatin1String(theme.name));
    return names;
}

QString CurrentThemeName()
{
    return g_theme;
}

TColor GetThemeFaceColor()
{
    for (const Theme& theme : Themes) {
        if (g_theme == QLatin1String(theme.name))
            return theme.faceColor;
    }
    return clBtnFace;
}

void ApplyTheme(const QString& ThemeName)
{
    if (ThemeNames().contains(ThemeName))
        g_theme = ThemeName;
    else
        qCWarning(lcClientStartup) << "unknown theme" << ThemeName << "- keeping" << g_theme;
    // Recomputed even for an unknown name, so ThemeColor always matches g_theme.
    ThemeColor = GetThemeFaceColor();
    if (ClientUi* ui = clientUi())
        ui->ApplyThemeColor(ThemeColor);
}

bool HexStrToFile(const QString& FileName, QByteArrayView Hex, QString* error)
{
    const QByteArray bytes = HexStrToStr(Hex); // throws before any file is touched
    // QSaveFile writes to a temporary file, and only commit replaces FileName, so any failure
    // below leaves the old file as it was.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        qCWarning(lcClientStartup) << "cannot write" << FileName << file.errorString();
        return false;
    }
    return true;
}

} // namespace client
