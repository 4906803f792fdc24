/*
 * Converts between characters and HTML-style entities, using Windows-1252 positions as the numeric
 * codes wherever that code page holds the character. It also finds the program's folder and
 * replaces text. CharToEntity and EncodeEntities code through fileCode and the Latin1Names table.
 * EntityToChar and DecodeEntities decode through the same table and charOfFileCode. ExeDir keeps
 * its answer in a function-local static.
 */
#include "shared/TextEntities.h"

#include <array>

#include <QFileInfo>

#include "shared/Win1252.h"

namespace {

// HTML 4 names of the characters 160..255.
constexpr std::array<const char*, 96> Latin1Names = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

constexpr char32_t EuroSign = 0x20AC;

// The character's code as the files carry it: its Windows-1252 position where the
// code page holds it, else its Unicode number.
char32_t fileCode(char32_t ch)
{
    // Below 0x80 and from 0xA0 to 0xFF, Windows-1252 and Unicode share positions; a character
    // beyond 0xFFFF does not fit in one QChar for the lookup.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF) || ch > 0xFFFF)
        return ch;
    const QChar c(static_cast<char16_t>(ch));
    const QByteArray bytes = Win1252::fromUnicode(QStringView(&c, 1));
    // The euro sign U+20AC becomes byte 0x80, giving "&#128;". U+2603 has no place in the code
    // page and turns into '?', which is below 0x80, so its Unicode number stays: "&#9731;".
    const auto b = static_cast<unsigned char>(bytes.at(0));
    return b >= 0x80 ? char32_t(b) : ch;
}

char32_t charOfFileCode(quint32 code)
{
    // Codes 128..159 are read as Windows-1252 bytes, so 128 gives U+20AC.
    if (code >= 0x80 && code < 0xA0) {
        const char b = static_cast<char>(code);
        return Win1252::toUnicode(QByteArrayView(&b, 1)).at(0).unicode();
    }
    // Zero, a code beyond Unicode, or a surrogate gives 0, the value that means an unknown entity.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return code;
}

} // namespace

QString ExeDir()
{
    // /proc/self/exe is resolved once, on the first call; absolutePath() gives the folder without
    // a trailing '/'.
    static const QString dir = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
    return dir;
}

QString TextBeforeAfter(const QString& text, const QString& sep, bool before, bool emptyIfMissing)
{
    // An empty separator counts as missing.
    const qsizetype pos = sep.isEmpty() ? -1 : text.indexOf(sep);
    if (pos < 0)
        return emptyIfMissing ? QString() : text;
    return before ? text.left(pos) : text.mid(pos + sep.size());
}

QString ReplaceTextEx(const QString& text, const QString& find, const QString& repl, bool ignoreCase, bool replaceAll)
{
    if (find.isEmpty())
        return text;
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString result = text;
    qsizetype from = 0;
    // Searching again from the start would find find inside repl and never end.
    while ((from = result.indexOf(find, from, cs)) >= 0) {
        result.replace(from, find.size(), repl);
        // Going on behind the inserted text keeps "aa" with "a" to "ba" from looping: the result
        // is "baba".
        from += repl.size();
        if (!replaceAll)
            break;
    }
    return result;
}

QString CharToEntity(char32_t ch)
{
    // Blank, '(' to ';' (which takes in the digits), '=', '?' to 'Z' and 'a' to 'z' pass
    // unchanged; anything else, such as '!', is coded, giving "&#33;".
    if (ch == U' ' || (ch >= U'(' && ch <= U';') || ch == U'=' || (ch >= U'?' && ch <= U'Z') ||
        (ch >= U'a' && ch <= U'z'))
        return QString::fromUcs4(&ch, 1);
    switch (ch) {
    case U'"':
        return QStringLiteral("&quot;");
    case U'&':
        return QStringLiteral("&amp;");
    case U'<':
        return QStringLiteral("&lt;");
    case U'>':
        return QStringLiteral("&gt;");
    default:
        break;
    }
    // For example, 0xE4 gives "&auml;".
    if (ch >= 160 && ch <= 255)
        return u'&' + QLatin1String(Latin1Names[ch - 160]) + u';';
    return QStringLiteral("&#%1;").arg(quint32(fileCode(ch)));
}

QString EncodeEntities(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (char32_t ch : text.toUcs4())
        result += CharToEntity(ch);
    return result;
}

char32_t EntityToChar(const QString& name)
{
    QString n = name;
    if (n.startsWith(u'&'))
        n.remove(0, 1);
    if (n.endsWith(u';'))
        n.chop(1);
    // Upper-casing lets both the fixed names and the table entries compare without regard to case.
    n = n.toUpper();
    if (n.startsWith(u'#')) {
        bool ok = false;
        const QString digits = n.mid(1);
        for (QChar c : digits) {
            // isDigit() also accepts digits of other scripts, so anything above '9' is refused.
            // "#x41" fails at 'X', because hex forms are not read.
            if (!c.isDigit() || c.unicode() > u'9')
                return 0;
        }
        // An empty digit run makes toUInt fail, which gives 0.
        const quint32 code = digits.toUInt(&ok);
        return ok ? charOfFileCode(code) : 0;
    }
    if (n == QLatin1String("QUOT"))
        return U'"';
    if (n == QLatin1String("AMP"))
        return U'&';
    if (n == QLatin1String("LT"))
        return U'<';
    if (n == QLatin1String("GT"))
        return U'>';
    if (n == QLatin1String("EURO"))
        return EuroSign;
    // Upper and lower case of a letter share one upper-cased name; the later entry of
    // the table, the lower-case letter, wins.
    char32_t found = 0;
    for (std::size_t i = 0; i < Latin1Names.size(); ++i) {
        if (n == QLatin1String(Latin1Names[i]).toString().toUpper())
            found = char32_t(160 + i);
    }
    return found;
}

QString DecodeEntities(const QString& text)
{
    QString result;
    result.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype amp = text.indexOf(u'&', pos);
        if (amp < 0)
            break;
        // The entity runs from the '&' to the next ';'.
        const qsizetype semicolon = text.indexOf(u';', amp + 1);
        if (semicolon < 0)
            break; // a bare '&': it and the rest stay as they are
        result += QStringView(text).mid(pos, amp - pos);
        const char32_t ch = EntityToChar(text.mid(amp, semicolon - amp + 1));
        // An unknown entity gives 0 and is dropped: "a&lt;b&zz;c" becomes "a<bc".
        if (ch != 0)
            result += QString::fromUcs4(&ch, 1);
        // Scanning resumes behind the ';', so the decoded character is never read again as markup.
        pos = semicolon + 1;
    }
    result += QStringView(text).mid(pos);
    return result;
}
