/*
 * Keeps an INI file as its lines: the constructor reads a regular file of at most MaxFileSize
 * bytes, and parse() splits it into a preamble and sections of Line records that keep their raw
 * text. Reads look sections and keys up by trimmed, case-insensitive names, the first match
 * winning. Writes change a line's value and mark it changed, or add sections and keys; toBytes()
 * rebuilds the text from the raw lines and the changed key=value pairs with CR LF. save() refuses
 * when loading failed and writes through QSaveFile.
 */
#include "shared/IniFile.h"

#include <climits>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "shared/ReadRegularFile.h"
#include "shared/TextAndFileTools.h"
#include "shared/Win1252.h"

namespace {

bool isBlank(const QString& raw, bool isKey)
{
    // A key line is never blank, and neither is a comment; only a line of blanks is.
    return !isKey && raw.trimmed().isEmpty();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value written into the file must stay on its own line, or it would add keys
// and sections of its own.
QString oneLine(const QString& text)
{
    // "a\r\nb" becomes "a  b".
    QString result = text;
    result.replace(QLatin1Char('\r'), QLatin1Char(' '));
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result;
}

// Integer text as the Windows run-time reads it: optional sign, decimal digits,
// or hexadecimal behind '$' or "0x"; anything else is not a number.
bool parseInteger(const QString& text, int* value)
{
    // On failure *value is left untouched, so readInteger keeps its default. A sign may precede
    // the hex prefix: "-$1" gives -1, "0X1F" gives 31, and "$" or "0x" alone gives false.
    QStringView s = QStringView(text).trimmed();
    bool negative = false;
    if (!s.isEmpty() && (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))) {
        negative = s.front() == QLatin1Char('-');
        s = s.mid(1);
    }
    int base = 10;
    if (s.startsWith(QLatin1Char('$'))) {
        base = 16;
        s = s.mid(1);
    } else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        s = s.mid(2);
    }
    if (s.isEmpty())
        return false;
    qint64 result = 0;
    for (QChar c : s) {
        const int digit = hexDigitValue(c.unicode());
        // A digit at or above the base ends the parse with false.
        if (digit < 0 || digit >= base)
            return false;
        result = result * base + digit;
        // Hexadecimal text may fill all 32 bits ($FFFFFFFF is -1); decimal must fit the range.
        if (result > (base == 16 ? 0xFFFFFFFFLL : 0x80000000LL))
            return false;
    }
    if (base == 16)
        result = static_cast<qint32>(static_cast<quint32>(result));
    if (negative)
        result = -result;
    if (result < INT_MIN || result > INT_MAX)
        return false;
    *value = static_cast<int>(result);
    return true;
}

} // namespace

IniFile::IniFile(const QString& path) : m_path(path)
{
    // A missing file is no error: it reads as empty, loadError() stays '', and save() creates it.
    if (!QFileInfo::exists(path))
        return;
    QByteArray bytes;
    // On failure m_loadError is set and nothing is parsed, which is what makes save() refuse.
    if (!readRegularFile(path, MaxFileSize, &bytes, &m_loadError))
        return;
    parse(Win1252::toUnicode(bytes));
}

void IniFile::parse(const QString& text)
{
    QStringList rawLines = text.split(QLatin1Char('\n'));
    // A final line end leaves no further line behind it.
    if (!rawLines.isEmpty() && rawLines.last().isEmpty())
        rawLines.removeLast();

    Section* current = nullptr;
    for (QString raw : std::as_const(rawLines)) {
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            // The name runs from '[' to the first ']', or to the end when there is none: "[ Main ]
            // ; x" names Main. A repeated section is kept; lookups find the first.
            qsizetype end = trimmed.indexOf(QLatin1Char(']'));
            if (end < 0)
                end = trimmed.size();
            m_sections.append(Section{raw, trimmed.mid(1, end - 1).trimmed(), {}});
            current = &m_sections.last();
            continue;
        }
        Line line;
        line.raw = raw;
        // Lines starting with ';' are comments; a line without '=' becomes a key with an empty
        // value.
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char(';'))) {
            const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
            line.isKey = true;
            line.key = (eq < 0 ? trimmed : trimmed.left(eq)).trimmed();
            line.value = eq < 0 ? QString() : trimmed.mid(eq + 1).trimmed();
            // "=x" has no key name, so it stays a plain line written back as read.
            if (line.key.isEmpty())
                line.isKey = false;
        }
        if (current)
            current->lines.append(line);
        else
            m_preamble.append(line);
    }
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (const Section& section : m_sections) {
        if (sameName(section.name, wanted))
            return &section;
    }
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    // Shares the lookup with the const overload.
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

const IniFile::Line* IniFile::findKey(const Section& section, const QString& key)
{
    const QString wanted = key.trimmed();
    for (const Line& line : section.lines) {
        if (line.isKey && sameName(line.key, wanted))
            return &line;
    }
    return nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const Section* s = findSection(section);
    const Line* line = s ? findKey(*s, key) : nullptr;
    // A key that is present but empty gives '', not def.
    return line ? line->value : def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    int value = def;
    // A missing key reads as '', which fails to parse, so def comes back; so does "abc".
    if (!parseInteger(readString(section, key), &value))
        return def;
    return value;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    // Any nonzero integer is true ("2", "-1"); text that is no integer gives def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // Key and value are flattened to one line so they cannot add lines of their own.
    const QString keyName = oneLine(key).trimmed();
    const QString text = oneLine(value).trimmed();
    Section* s = findSection(section);
    if (!s) {
        // A new section is set off from the text before it by one blank line.
        const QList<Line>& previous = m_sections.isEmpty() ? m_preamble : m_sections.last().lines;
        // A trailing comment counts as non-blank, so a blank line goes in after it.
        if (!previous.isEmpty() && !isBlank(previous.last().raw, previous.last().isKey)) {
            if (m_sections.isEmpty())
                m_preamble.append(Line{});
            else
                m_sections.last().lines.append(Line{});
        }
        const QString name = oneLine(section).trimmed();
        // The header line is built here; toBytes() writes section headers from this field just as
        // for headers read from the file.
        m_sections.append(Section{QLatin1Char('[') + name + QLatin1Char(']'), name, {}});
        s = &m_sections.last();
    }
    if (auto* line = const_cast<Line*>(findKey(*s, keyName))) {
        // The key keeps its spelling from the file; toBytes() now writes it as key=value, so
        // blanks around '=' are dropped: "Key = v" becomes "Key=new".
        line->value = text;
        line->changed = true;
        return;
    }
    // New keys go behind the last non-blank line, so blank lines between sections stay.
    qsizetype at = s->lines.size();
    // Lines [a=1, "", ""] give at = 1, so the new key goes right behind a=1 and both blank lines
    // stay below it.
    while (at > 0 && isBlank(s->lines[at - 1].raw, s->lines[at - 1].isKey))
        --at;
    Line line;
    line.isKey = true;
    line.changed = true;
    line.key = keyName;
    line.value = text;
    s->lines.insert(at, line);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    // Written as 1 and 0, which readBool reads back through readInteger.
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    return s && findKey(*s, key);
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section& section : m_sections)
        names.append(section.name);
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    if (const Section* s = findSection(section)) {
        for (const Line& line : s->lines) {
            if (line.isKey)
                names.append(line.key);
        }
    }
    return names;
}

void IniFile::eraseSection(const QString& section)
{
    const QString wanted = section.trimmed();
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (sameName(m_sections[i].name, wanted)) {
            // Only the first section of that name goes; a repeated one stays.
            m_sections.removeAt(i);
            return;
        }
    }
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    Section* s = findSection(section);
    if (!s)
        return;
    if (const Line* line = findKey(*s, key))
        s->lines.removeAt(line - s->lines.constData());
}

QByteArray IniFile::toBytes() const
{
    QString text;
    const auto appendLines = [&text](const QList<Line>& lines) {
        for (const Line& line : lines) {
            // Untouched lines come back exactly as read; changed ones are rebuilt from key and
            // value.
            text += line.changed ? line.key + QLatin1Char('=') + line.value : line.raw;
            text += QLatin1String("\r\n");
        }
    };
    appendLines(m_preamble);
    for (const Section& section : m_sections) {
        text += section.header + QLatin1String("\r\n");
        appendLines(section.lines);
    }
    return Win1252::fromUnicode(text);
}

bool IniFile::save(QString* error) const
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // A file that exists but could not be read would lose everything it holds.
    if (!m_loadError.isEmpty())
        return fail(QStringLiteral("%1 was not read (%2) and is not overwritten").arg(m_path, m_loadError));
    const QFileInfo info(m_path);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("Cannot create folder %1").arg(info.absolutePath()));

    // QSaveFile writes to a temporary file and replaces the target only at commit(), so a failed
    // write leaves the old file in place.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // Restrict the new file before any secret is written into it.
    if (m_private && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(file.errorString());
    if (file.write(toBytes()) < 0 || !file.commit())
        return fail(file.errorString());
    return true;
}
