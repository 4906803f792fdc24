/*
 * Gathers helpers for text, numbers and files: reading timestamps by fixed positions, hex
 * conversion, decoding of Windows code pages, Windows file masks, record-filter wildcards, and
 * mapping Windows shell folder numbers onto Linux folders. The helpers in the anonymous namespace
 * do the work. readDecimal feeds requiredField and optionalField for ParseTimestamp,
 * windowsMaskMatch serves DeleteFilesByMask, and WildcardMatcher serves WildcardMatch. codecName
 * serves StringToWideCP, and standardFolder and xdgUserDir serve GetSpecialFolderPath, which
 * GetShellFolder calls in turn. None of the functions keeps state of its own between calls.
 */
#include "shared/TextAndFileTools.h"

#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include "shared/Win1252.h"
#include "shared/ProcessAndDataFolder.h"

// The program's version block, compiled in by CMake. Tests and tools carry none; the
// weak reference then stays null and every value reads as ''.
extern "C" const char* zarnVersionBlockValue(int index) __attribute__((weak));

namespace {

// A decimal field read like the old integer conversion: leading blanks and a sign
// are allowed, nothing may follow the digits.
bool readDecimal(const QString& text, int& value)
{
    // Only blanks are skipped; a tab or other white space fails later at the digit test.
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // A field of nothing but blanks, or a lone sign, is refused, so "  " never reads as 0.
    if (i >= text.size())
        return false;
    qint64 result = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        // Digits accumulate in 64 bits, e.g. "12" gives 1*10+2 = 12.
        result = result * 10 + (text[i].unicode() - u'0');
        // A value above 1000000000 is refused, which keeps the cast to int below within range.
        if (result > 1000000000)
            return false;
    }
    // value is written only on success, so a failed read leaves the caller's value as it was.
    value = static_cast<int>(negative ? -result : result);
    return true;
}

int requiredField(const QString& text, qsizetype from, qsizetype length)
{
    // mid() past the end of the text gives a short or empty field, and an empty field fails, so a
    // truncated timestamp throws here.
    const QString field = text.mid(from, length);
    int value = 0;
    if (!readDecimal(field, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(field));
    return value;
}

int optionalField(const QString& text, qsizetype from, qsizetype length)
{
    int value = 0;
    // An unreadable or missing field counts as 0; in "12.05.2024 10:30", mid(17,2) is empty, so
    // the seconds become 0.
    return readDecimal(text.mid(from, length), value) ? value : 0;
}

// Windows file-mask matching: '*' any run, '?' one character, case ignored.
bool maskMatchFrom(QStringView name, QStringView mask)
{
    // Backtracking that remembers only the last star: on a mismatch, that star takes one more name
    // character and the mask resumes just behind it. With "ab.txt" against "*.txt", the '.' fails
    // at 'a' and at 'b' and matches at position 2, then "txt" follows.
    qsizetype i = 0;
    qsizetype j = 0;
    qsizetype starJ = -1;
    qsizetype starI = 0;
    while (i < name.size()) {
        if (j < mask.size() && mask[j] == u'*') {
            starJ = j++;
            starI = i;
        } else if (j < mask.size() && (mask[j] == u'?' || mask[j] == name[i])) {
            ++i;
            ++j;
        } else if (starJ >= 0) {
            j = starJ + 1;
            i = ++starI;
        } else {
            return false;
        }
    }
    // Stars left over at the end of the mask match nothing, so "abc*" accepts "abc".
    while (j < mask.size() && mask[j] == u'*')
        ++j;
    return j == mask.size();
}

bool windowsMaskMatch(const QString& name, const QString& mask)
{
    // Both sides are lower-cased, so the character comparison in maskMatchFrom ignores case.
    const QString n = name.toLower();
    const QString m = mask.toLower();
    // "readme" fails "*.*" for want of a dot, then passes against the shortened mask "*".
    if (maskMatchFrom(n, m))
        return true;
    // Windows lets a trailing ".*" match nothing, which is why "*.*" takes every file.
    return m.endsWith(QLatin1String(".*")) && maskMatchFrom(n, QStringView(m).chopped(2));
}

// The matcher retries the rest of the mask at every fitting text position behind a
// star; remembering each tried pair of positions keeps masks with many stars linear
// enough for record filters over long texts.
class WildcardMatcher
{
public:
    // One flag for each pair of text and mask positions, end positions included: a text of 3 and a
    // mask of 2 need 4*3 = 12 flags.
    WildcardMatcher(QStringView text, QStringView mask)
        : m_text(text), m_mask(mask), m_tried(std::size_t((text.size() + 1) * (mask.size() + 1)), false)
    {
    }

    // The pair is marked before it is tried, so a second visit returns false at once; a success
    // ends the whole search, so only failures are ever revisited.
    bool matchFrom(qsizetype i, qsizetype j)
    {
        // Flags are stored row by row, mask.size()+1 per text position: for text "ab" and mask
        // "a*", the pair (1,2) is flag 1*3+2 = 5.
        auto tried = m_tried.begin() + i * (m_mask.size() + 1) + j;
        if (*tried)
            return false; // an earlier attempt from here failed
        *tried = true;
        while (i < m_text.size() && j < m_mask.size()) {
            // The star consumes text up to some position k, and j is left on the mask character
            // behind it.
            if (m_mask[j] == u'*') {
                ++j;
                if (j >= m_mask.size())
                    return true; // a trailing star, and at least one character is left for it
                // k starts at i, so the star may also take nothing. For "abcbd" with "a*bd", k=1
                // fails at 'c' against 'd', and k=3 then matches "bd".
                for (qsizetype k = i; k < m_text.size(); ++k) {
                    // The character behind the star is compared literally here, so a '?' there
                    // only matches a '?' in the text.
                    if (m_text[k] == m_mask[j] && matchFrom(k, j))
                        return true;
                }
                return false;
            }
            if (m_mask[j] != u'?' && m_mask[j] != m_text[i])
                return false;
            ++i;
            ++j;
        }
        // A mask that still has a star when the text is used up fails, so "ab" does not match
        // "ab*"; an empty text matches only an empty mask.
        return i == m_text.size() && j == m_mask.size();
    }

private:
    // The matcher holds views, not copies, so the text and the mask must outlive it;
    // WildcardMatch's locals do.
    QStringView m_text;
    QStringView m_mask;
    std::vector<bool> m_tried;
};

QString standardFolder(QStandardPaths::StandardLocation location)
{
    // Qt gives '' when it knows no writable location, and the callers then pass '' on.
    return QStandardPaths::writableLocation(location);
}

// A folder of ~/.config/user-dirs.dirs that QStandardPaths does not offer.
QString xdgUserDir(const QString& key)
{
    // user-dirs.dirs lies in the generic configuration folder, normally ~/.config.
    const QString config = standardFolder(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return {};
    QFile file(config + QLatin1String("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // For key "TEMPLATES", the line wanted starts with "XDG_TEMPLATES_DIR=".
    const QString prefix = QLatin1String("XDG_") + key + QLatin1String("_DIR=");
    while (!file.atEnd()) {
        // Trimming lets indented lines match; comment lines start with '#' and never match the
        // prefix.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.startsWith(prefix))
            continue;
        QString value = line.mid(prefix.size());
        // "\"$HOME/Templates\"" loses its quotes, and the $HOME expansion below makes it the home
        // folder plus "/Templates".
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        if (value.startsWith(QLatin1String("$HOME")))
            value = QDir::homePath() + value.mid(5);
        // "$HOME/" alone means the folder is switched off.
        if (QDir::cleanPath(value) == QDir::cleanPath(QDir::homePath()))
            return {};
        // Only the first matching line counts; a relative value gives ''.
        return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
    }
    return {};
}

// Maps Windows code page numbers onto codec names that QStringDecoder accepts; any other number
// gives '', which makes StringToWideCP return ''.
QByteArray codecName(unsigned int codePage)
{
    switch (codePage) {
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 20127:
        return "US-ASCII";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 28603:
        return "ISO-8859-13";
    case 28605:
        return "ISO-8859-15";
    case 51932:
        return "EUC-JP";
    case 54936:
        return "GB18030";
    default:
        break;
    }
    // For example, 1251 gives "windows-1251".
    if (codePage >= 1250 && codePage <= 1258)
        return "windows-" + QByteArray::number(codePage);
    // For example, 28592 gives "ISO-8859-2".
    if (codePage >= 28591 && codePage <= 28599)
        return "ISO-8859-" + QByteArray::number(codePage - 28590);
    switch (codePage) {
    case 437:
    case 737:
    case 775:
    case 850:
    case 852:
    case 855:
    case 857:
    case 860:
    case 861:
    case 862:
    case 863:
    case 864:
    case 865:
    case 866:
    case 869:
        // For example, 850 gives "IBM850".
        return "IBM" + QByteArray::number(codePage);
    default:
        return {};
    }
}

} // namespace

void ExtractFieldUntil(QString& line, const QString& sep, QString& field)
{
    // An empty separator is treated like one that does not occur.
    const qsizetype pos = sep.isEmpty() ? -1 : line.indexOf(sep);
    if (pos < 0) {
        field = line;
        line.clear();
        return;
    }
    field = line.left(pos);
    // For "a;b;c" with ";", the field becomes "a" and the line "b;c".
    line = line.mid(pos + 1);
}

QString versionMajorMinor(const QString& version)
{
    const qsizetype first = version.indexOf(u'.');
    if (first < 0)
        return version;
    const qsizetype second = version.indexOf(u'.', first + 1);
    return second < 0 ? version : version.left(second);
}

QString GetVersionInfo(int index)
{
    // In a build without the version block, the weak symbol is null and must not be called.
    if (!zarnVersionBlockValue)
        return {};
    const char* value = zarnVersionBlockValue(index);
    if (!value)
        return {};
    const QString text = QString::fromUtf8(value);
    return index == 3 ? versionMajorMinor(text) : text;
}

QDateTime ParseTimestamp(const QString& text)
{
    QString s = text;
    // In "31.12.24 23:59", position 8 is a blank, so "20" is inserted at 6, giving "31.12.2024
    // 23:59"; with a four-digit year, position 8 holds a digit.
    if (s.size() >= 9 && (s[8] == u'-' || s[8] == u' '))
        s.insert(6, QLatin1String("20"));
    // Fields lie at fixed offsets: day 0, month 3, year 6, hour 11, minute 14. The separators
    // between them are never checked.
    const int day = requiredField(s, 0, 2);
    const int month = requiredField(s, 3, 2);
    const int year = requiredField(s, 6, 4);
    const int hour = requiredField(s, 11, 2);
    const int minute = requiredField(s, 14, 2);
    const int second = optionalField(s, 17, 2);
    const int msec = optionalField(s, 20, 3);
    // readDecimal accepts a sign, so a zero or negative year gets this far and is turned away by
    // the range test.
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second, msec))
        return {};
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));
}

int hexDigitValue(char16_t c)
{
    // Only ASCII digits and letters count; any other character gives -1.
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

QByteArray HexStrToStr(QByteArrayView hex)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    // The condition i+1 < size drops a lone last digit, so "ABC" gives the single byte 0xAB.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int high = hexDigitValue(hex[i]);
        const int low = hexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            // The message shows the pair behind a '$', e.g. "'$G1' is not a valid integer value".
            throw EConvertError(QStringLiteral("'$%1' is not a valid integer value")
                                    .arg(QString::fromLatin1(hex.sliced(i, 2).toByteArray())));
        }
        // For example, "4f" gives 4*16+15 = 79.
        bytes.append(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

QByteArray StrToHexStr(QByteArrayView bytes)
{
    // toHex() writes lower case, so it is upper-cased: bytes 0x0A 0xFF give "0AFF".
    return bytes.toByteArray().toHex().toUpper();
}

void DeleteFilesByMask(const QString& dir, const QString& mask)
{
    // dir names a folder; without its closing '/' the mask would reach into the parent.
    const QString pattern = (dir.isEmpty() || dir.endsWith(u'/') ? dir : dir + u'/') + mask;
    const qsizetype slash = pattern.lastIndexOf(u'/');
    // Without any '/' (empty dir and a plain mask), the current folder is searched.
    const QString folder = slash < 0 ? QStringLiteral(".") : pattern.left(slash + 1);
    const QString nameMask = pattern.mid(slash + 1);
    // A pattern that ends in '/' names no file, and nothing is deleted.
    if (nameMask.isEmpty())
        return;
    QDir directory(folder);
    // Hidden and System let dot files reach the mask test too; folders are left out by Files.
    const QStringList names = directory.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (windowsMaskMatch(name, nameMask))
            directory.remove(name);
    }
}

QString StringToWideCP(QByteArrayView text, unsigned int codePage)
{
    if (text.isEmpty())
        return {};
    QString result;
    // Code page 0 and 1252 both go through Win1252, and 65001 is UTF-8; only the other numbers
    // need a codec name.
    if (codePage == 0 || codePage == 1252) {
        result = Win1252::toUnicode(text);
    } else if (codePage == 65001) {
        result = QString::fromUtf8(text);
    } else {
        const QByteArray name = codecName(codePage);
        if (name.isEmpty())
            return {};
        // The named codec may be unknown to this Qt build, and then the text converts to ''.
        QStringDecoder decoder(name.constData());
        if (!decoder.isValid())
            return {};
        result = decoder.decode(text);
    }
    // NFC joins decomposed sequences: U+0065 followed by U+0301 becomes U+00E9.
    return result.normalized(QString::NormalizationForm_C);
}

QString GetSpecialFolderPath(int csidl)
{
    QString path;
    switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        path = standardFolder(QStandardPaths::DesktopLocation);
        break;
    case CSIDL_PROGRAMS:
    case CSIDL_STARTMENU:
        path = standardFolder(QStandardPaths::ApplicationsLocation);
        break;
    // Autostart entries live in the autostart folder below the configuration folder; without a
    // configuration folder the path stays ''.
    case CSIDL_STARTUP: {
        const QString config = standardFolder(QStandardPaths::GenericConfigLocation);
        if (!config.isEmpty())
            path = config + QLatin1String("/autostart");
        break;
    }
    case CSIDL_PERSONAL:
        path = standardFolder(QStandardPaths::DocumentsLocation);
        break;
    case CSIDL_MYMUSIC:
        path = standardFolder(QStandardPaths::MusicLocation);
        break;
    case CSIDL_MYVIDEO:
        path = standardFolder(QStandardPaths::MoviesLocation);
        break;
    case CSIDL_MYPICTURES:
        path = standardFolder(QStandardPaths::PicturesLocation);
        break;
    case CSIDL_FONTS:
        path = standardFolder(QStandardPaths::FontsLocation);
        break;
    case CSIDL_TEMPLATES:
        path = xdgUserDir(QStringLiteral("TEMPLATES"));
        break;
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
        // Linux keeps no roaming profile: both are the user's data folder.
        path = standardFolder(QStandardPaths::GenericDataLocation);
        break;
    case CSIDL_INTERNET_CACHE:
        path = standardFolder(QStandardPaths::GenericCacheLocation);
        break;
    case CSIDL_COMMON_APPDATA:
        path = GetCommonAppDataFolder();
        break;
    case CSIDL_PROFILE:
        path = QDir::homePath();
        break;
    case CSIDL_PROGRAM_FILES:
        // Add-on programs live under /opt/<maker>/<program>.
        path = QStringLiteral("/opt");
        break;
    default:
        break;
    }
    // Trailing slashes are cut, but a lone "/" is kept because of size > 1: "/opt/" becomes
    // "/opt".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString GetShellFolder(int kind)
{
    QString path;
    // Kind numbers are this function's own, not CSIDL_ values; each kind maps onto a CSIDL_ folder
    // except 19 and 20, which are set directly.
    switch (kind) {
    case 0:
        path = GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
        break;
    case 1:
        path = GetSpecialFolderPath(CSIDL_STARTMENU);
        break;
    case 2:
        path = GetSpecialFolderPath(CSIDL_PROGRAMS);
        break;
    case 3:
        path = GetSpecialFolderPath(CSIDL_STARTUP);
        break;
    case 4:
        path = GetSpecialFolderPath(CSIDL_PERSONAL);
        break;
    case 5:
        path = GetSpecialFolderPath(CSIDL_APPDATA);
        break;
    case 6:
        path = GetSpecialFolderPath(CSIDL_FONTS);
        break;
    case 10:
        path = GetSpecialFolderPath(CSIDL_INTERNET_CACHE);
        break;
    case 15:
        path = GetSpecialFolderPath(CSIDL_TEMPLATES);
        break;
    case 16:
        path = GetSpecialFolderPath(CSIDL_LOCAL_APPDATA);
        break;
    case 19:
        path = QDir::tempPath();
        break;
    case 20:
        // The drive of the system folder: the root of the file system.
        path = QStringLiteral("/");
        break;
    case 21:
        path = GetSpecialFolderPath(CSIDL_PROGRAM_FILES);
        break;
    default:
        // Send To, Recent, Favorites, Cookies, History, Net and Print Hood, the Windows
        // and system folders and the remaining registry paths have no counterpart.
        break;
    }
    // A '' path stays '' so callers can tell a missing folder, and "/" is not doubled.
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    return path;
}

bool WildcardMatch(const QString& text, const QString& mask, bool caseSensitive)
{
    // Case is ignored by lower-casing both sides before matching.
    QString t = caseSensitive ? text : text.toLower();
    QString m = caseSensitive ? mask : mask.toLower();
    // A star directly behind another would be compared literally by the matcher, so runs of stars
    // are merged. replace() turns "***" into "**" in one pass, which is why the loop repeats until
    // none is left.
    while (m.contains(QLatin1String("**")))
        m.replace(QLatin1String("**"), QLatin1String("*"));
    return WildcardMatcher(t, m).matchFrom(0, 0);
}
