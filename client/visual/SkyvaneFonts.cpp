/*
 * Registers the bundled TrueType faces with this process's font database and maps the names
 * pictures ask for onto each file's own family. Install runs the registration once and hands back
 * the failure messages, which are also logged. DisplayText, separately, swaps the strip and keypad
 * faces' private character codes for ordinary Unicode symbols.
 */
#include "client/visual/SkyvaneFonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

#include "client/core/ClientLog.h"

namespace client {

namespace {

struct Face
{
    const char* resource;
    const char* family; // the family the file names itself
    QStringList names;  // the names pictures ask for
};

QStringList installAll()
{
    // The order matters: only index 0, the strips' face, earns an extra "EXCEPTION" message. Bold
    // Sans carries no names; it is only registered, joining the Liberation Sans family that the
    // regular face's names already point to.
    const QList<Face> faces{
        {":/fonts/LiberationSans-Regular.ttf",
         "Liberation Sans",
         {QString::fromLatin1(SkyvaneFonts::StripFamily), QStringLiteral("Arial")}},
        {":/fonts/LiberationSans-Bold.ttf", "Liberation Sans", {}},
        {":/fonts/LiberationMono-Bold.ttf", "Liberation Mono", {QString::fromLatin1(SkyvaneFonts::KeypadFamily)}},
        {":/fonts/LiberationMono-Regular.ttf", "Liberation Mono", {QString::fromLatin1(SkyvaneFonts::TerminalFamily)}},
    };
    QStringList messages;
    for (qsizetype i = 0; i < faces.size(); ++i) {
        const Face& face = faces.at(i);
        const QString path = QString::fromLatin1(face.resource);
        QFile file(path);
        QString failure;
        // A file that will not open reports the QFile error text. A file that opens but is
        // rejected by addApplicationFontFromData, which returns a negative id, gets a message
        // naming its path.
        if (!file.open(QIODevice::ReadOnly))
            failure = file.errorString();
        else if (QFontDatabase::addApplicationFontFromData(file.readAll()) < 0)
            failure = QStringLiteral("%1 is no font the system can use").arg(path);
        if (!failure.isEmpty()) {
            // Only the strips' face is worth a box of its own; the keypad's shows
            // up in the missing-font message alone.
            if (i == 0)
                messages << QStringLiteral("EXCEPTION : ") + failure;
            messages << QStringLiteral("Font-Problem, missing:") + path;
            continue;
        }
        // A face that failed adds no substitution, so its names fall back to whatever Qt would
        // pick for them.
        for (const QString& name : face.names)
            QFont::insertSubstitution(name, QString::fromLatin1(face.family));
    }
    // All problems are logged together after the loop; the same list goes back to the caller.
    for (const QString& message : messages)
        qCWarning(lcClientVisual).noquote() << message;
    return messages;
}

} // namespace

QString SkyvaneFonts::DisplayText(const QString& Text, const QString& Family)
{
    struct Symbol
    {
        char16_t code;
        char16_t shown;
    };
    static constexpr Symbol StripSymbols[] = {
        {0xE1, 0x2191}, // up arrow
        {0xE0, 0x2193}, // down arrow
        {0xEE, 0x25CF}, // closed contact: a filled circle
        {0xE5, 0x25CB}, // open contact: a ring
    };
    static constexpr Symbol KeypadSymbols[] = {
        {0x203A, 0x2192}, // right arrow
        {0x2039, 0x2190}, // left arrow
    };
    // Works on a copy of Text and replaces every QChar that matches a code in the given table. For
    // the strip family, "a" followed by U+00E1 becomes "a" followed by U+2191.
    const auto map = [&Text](const auto& symbols) {
        QString shown = Text;
        for (QChar& c : shown) {
            for (const Symbol& symbol : symbols) {
                if (c.unicode() == symbol.code)
                    c = QChar(symbol.shown);
            }
        }
        return shown;
    };
    // Both family checks ignore case, so "skyvanearial" maps too; any other family returns Text
    // untouched.
    if (Family.compare(QLatin1String(StripFamily), Qt::CaseInsensitive) == 0)
        return map(StripSymbols);
    if (Family.compare(QLatin1String(KeypadFamily), Qt::CaseInsensitive) == 0)
        return map(KeypadSymbols);
    return Text;
}

QStringList SkyvaneFonts::Install()
{
    // A function-local static, so installAll runs on the first call only, and C++ makes that first
    // initialisation thread-safe. Every later call returns the same messages, even when fonts
    // failed.
    static const QStringList messages = installAll();
    return messages;
}

} // namespace client
