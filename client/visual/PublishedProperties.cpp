/*
 * Moves object properties between typed getters and setters and a text component format. The
 * Published builders wrap each getter/setter pair into a PropertyInfo whose get yields a
 * PropertyValue, whose set checks the value's type and range and returns false when it refuses,
 * and whose stored decides whether writing includes it. ComponentText writes an object's
 * properties as an indented block, flattening nested objects such as a font into dotted names.
 * Reading runs in two steps: read parses the text into a ComponentNode tree, then applyProperties
 * resolves each dotted name through the object's published list and calls its set, collecting
 * error strings instead of stopping.
 */
#include "client/visual/PublishedProperties.h"

#include <cmath>
#include <limits>

#include "client/visual/Color32.h"
#include "client/visual/PictureFont.h"

namespace client {

// --- PropertyValue ----------------------------------------------------------

PropertyValue PropertyValue::fromInteger(qint64 value)
{
    // Each factory sets the type and only the one member that type uses; the others keep their
    // defaults, and operator== never looks at them.
    PropertyValue v;
    v.type = Type::Integer;
    v.integer = value;
    return v;
}

PropertyValue PropertyValue::fromFloat(double value)
{
    PropertyValue v;
    v.type = Type::Float;
    v.number = value;
    return v;
}

PropertyValue PropertyValue::fromString(const QString& value)
{
    PropertyValue v;
    v.type = Type::String;
    v.text = value;
    return v;
}

PropertyValue PropertyValue::fromIdentifier(const QString& value)
{
    PropertyValue v;
    v.type = Type::Identifier;
    v.text = value;
    return v;
}

PropertyValue PropertyValue::fromSet(const QStringList& members)
{
    PropertyValue v;
    v.type = Type::Set;
    v.items = members;
    return v;
}

PropertyValue PropertyValue::fromList(const QStringList& lines)
{
    PropertyValue v;
    v.type = Type::List;
    v.items = lines;
    return v;
}

PropertyValue PropertyValue::fromBinary(const QByteArray& data)
{
    PropertyValue v;
    v.type = Type::Binary;
    v.data = data;
    return v;
}

// Only the member matching the type is compared. Identifiers compare without case, so True and
// TRUE are equal; floats use ==, so a NaN never equals even itself.
bool operator==(const PropertyValue& a, const PropertyValue& b)
{
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case PropertyValue::Type::Integer:
        return a.integer == b.integer;
    case PropertyValue::Type::Float:
        return a.number == b.number;
    case PropertyValue::Type::String:
        return a.text == b.text;
    case PropertyValue::Type::Identifier:
        return a.text.compare(b.text, Qt::CaseInsensitive) == 0;
    case PropertyValue::Type::Set:
    case PropertyValue::Type::List:
        return a.items == b.items;
    case PropertyValue::Type::Binary:
        return a.data == b.data;
    }
    // Reached only for a type value outside the enumerators.
    return false;
}

// Makes the stored predicate that writing consults. UnlessDefault captures the getter and the
// default by value, so the predicate stays valid after the builder returns, and a value counts as
// default by operator== above.
std::function<bool()> Storage::bind(std::function<PropertyValue()> get) const
{
    switch (m_kind) {
    case Kind::Always:
        return [] { return true; };
    case Kind::Never:
        return [] { return false; };
    case Kind::UnlessDefault:
        return [get = std::move(get), def = m_default] { return !(get() == def); };
    }
    return [] { return true; };
}

// --- Builders ---------------------------------------------------------------

namespace Published {

namespace {

// bind copies get before get is moved into info; swapping these two steps would bind an empty
// function.
PropertyInfo make(const QString& name, std::function<PropertyValue()> get,
                  std::function<bool(const PropertyValue&)> set, const Storage& storage)
{
    PropertyInfo info;
    info.name = name;
    info.stored = storage.bind(get);
    info.get = std::move(get);
    info.set = std::move(set);
    return info;
}

// Only an Integer counts: a Float such as 1.0 is refused, not truncated.
std::optional<qint64> integerOf(const PropertyValue& value)
{
    if (value.type == PropertyValue::Type::Integer)
        return value.integer;
    return std::nullopt;
}

// Accepts the identifiers True and False in any case; a string 'True' or an integer 1 is refused.
std::optional<bool> booleanOf(const PropertyValue& value)
{
    if (value.type != PropertyValue::Type::Identifier)
        return std::nullopt;
    if (value.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// Linear, case-insensitive search returning the first match, or -1 when none matches.
int indexOfName(const QStringList& names, const QString& name)
{
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Bit i stands for names[i]; with the font style names, 5 gives [fsBold, fsUnderline]. Set bits
// past the end of names are left out.
QStringList setMembers(const QStringList& names, quint32 bits)
{
    QStringList members;
    for (int i = 0; i < names.size(); ++i) {
        if (bits & (1u << i))
            members.append(names[i]);
    }
    return members;
}

struct NamedCharset
{
    const char* name;
    int value;
};

constexpr NamedCharset Charsets[] = {
    {"ANSI_CHARSET", 0},          {"DEFAULT_CHARSET", 1},      {"SYMBOL_CHARSET", 2},    {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},    {"HANGEUL_CHARSET", 129},    {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},      {"TURKISH_CHARSET", 162}, {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},      {"ARABIC_CHARSET", 178},     {"BALTIC_CHARSET", 186},  {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},        {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};

// The order matches PictureFont's style bits: index 0 is fsBold = 0x01 and index 3 is fsStrikeOut
// = 0x08, so the set builder maps index to bit directly.
const QStringList FontStyleNames{QStringLiteral("fsBold"), QStringLiteral("fsItalic"), QStringLiteral("fsUnderline"),
                                 QStringLiteral("fsStrikeOut")};

} // namespace

// Reads only Integer values that fit in int; 3000000000 is refused rather than wrapped. With def
// given, the property is written only while it differs from def.
PropertyInfo integer(const QString& name, std::function<int()> get, std::function<void(int)> set,
                     const std::optional<int>& def)
{
    return make(
        name, [get] { return PropertyValue::fromInteger(get()); },
        [set](const PropertyValue& value) {
            const auto number = integerOf(value);
            if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
                return false;
            set(int(*number));
            return true;
        },
        def ? Storage::unlessDefault(PropertyValue::fromInteger(*def)) : Storage::always());
}

PropertyInfo boolean(const QString& name, std::function<bool()> get, std::function<void(bool)> set,
                     const std::optional<bool>& def)
{
    // Booleans travel as the identifiers True and False, so the default is compared in that form
    // too.
    const auto toValue = [](bool value) {
        return PropertyValue::fromIdentifier(value ? QStringLiteral("True") : QStringLiteral("False"));
    };
    return make(
        name, [get, toValue] { return toValue(get()); },
        [set](const PropertyValue& value) {
            const auto flag = booleanOf(value);
            if (!flag)
                return false;
            set(*flag);
            return true;
        },
        def ? Storage::unlessDefault(toValue(*def)) : Storage::always());
}

PropertyInfo string(const QString& name, std::function<QString()> get, std::function<void(const QString&)> set)
{
    // Always written, even when empty, since it has no default.
    return make(
        name, [get] { return PropertyValue::fromString(get()); },
        [set](const PropertyValue& value) {
            if (value.type != PropertyValue::Type::String)
                return false;
            set(value.text);
            return true;
        },
        Storage::always());
}

PropertyInfo floating(const QString& name, std::function<double()> get, std::function<void(double)> set,
                      const std::optional<double>& def)
{
    // Accepts an Integer as well as a Float, so Scale = 2 reads as 2.0; writing always gives a
    // Float.
    return make(
        name, [get] { return PropertyValue::fromFloat(get()); },
        [set](const PropertyValue& value) {
            if (value.type == PropertyValue::Type::Float)
                set(value.number);
            else if (value.type == PropertyValue::Type::Integer)
                set(double(value.integer));
            else
                return false;
            return true;
        },
        def ? Storage::unlessDefault(PropertyValue::fromFloat(*def)) : Storage::always());
}

PropertyInfo enumeration(const QString& name, const QStringList& names, std::function<int()> get,
                         std::function<void(int)> set, const std::optional<int>& def)
{
    // names.value gives an empty identifier for an index outside names.
    const auto toValue = [names](int index) { return PropertyValue::fromIdentifier(names.value(index)); };
    return make(
        name, [get, toValue] { return toValue(get()); },
        [set, names](const PropertyValue& value) {
            if (value.type != PropertyValue::Type::Identifier)
                return false;
            // An unknown name refuses the value and set is not called.
            const int index = indexOfName(names, value.text);
            if (index < 0)
                return false;
            set(index);
            return true;
        },
        def ? Storage::unlessDefault(toValue(*def)) : Storage::always());
}

PropertyInfo set(const QString& name, const QStringList& names, std::function<quint32()> get,
                 std::function<void(quint32)> set, const std::optional<quint32>& def)
{
    return make(
        name, [get, names] { return PropertyValue::fromSet(setMembers(names, get())); },
        [set, names](const PropertyValue& value) {
            if (value.type != PropertyValue::Type::Set)
                return false;
            // Every member must be known: one unknown name refuses the whole value and leaves the
            // old bits. [] sets 0, and a repeated member just sets its bit again.
            quint32 bits = 0;
            for (const QString& member : value.items) {
                const int index = indexOfName(names, member);
                if (index < 0)
                    return false;
                bits |= 1u << index;
            }
            set(bits);
            return true;
        },
        def ? Storage::unlessDefault(PropertyValue::fromSet(setMembers(names, *def))) : Storage::always());
}

PropertyInfo stringList(const QString& name, std::function<QStringList()> get,
                        std::function<void(const QStringList&)> set)
{
    // Written only while the list is not empty.
    return make(
        name, [get] { return PropertyValue::fromList(get()); },
        [set](const PropertyValue& value) {
            if (value.type != PropertyValue::Type::List)
                return false;
            set(value.items);
            return true;
        },
        Storage::unlessDefault(PropertyValue::fromList({})));
}

PropertyInfo color32(const QString& name, std::function<TColor32()> get, std::function<void(TColor32)> set,
                     const std::optional<TColor32>& def)
{
    // Written as the platform writes a 32-bit ordinal property: signed.
    const auto toValue = [](TColor32 color) { return PropertyValue::fromInteger(qint32(color.argb())); };
    return make(
        name, [get, toValue] { return toValue(get()); },
        [set](const PropertyValue& value) {
            // Both the signed and unsigned forms of a 32-bit value are accepted and give the same
            // bits: -1 and 4294967295 both become 0xFFFFFFFF. Writing uses the signed form, so
            // 0xFF000000 is written as -16777216.
            const auto number = integerOf(value);
            if (!number || *number < std::numeric_limits<qint32>::min() ||
                *number > qint64(std::numeric_limits<quint32>::max()))
                return false;
            set(TColor32(quint32(*number)));
            return true;
        },
        def ? Storage::unlessDefault(toValue(*def)) : Storage::always());
}

PropertyInfo color(const QString& name, std::function<TColor()> get, std::function<void(TColor)> set,
                   const std::optional<TColor>& def)
{
    // A colour that colorToIdent can name is written as that identifier, any other as its integer
    // value.
    const auto toValue = [](TColor color) {
        const QString ident = colorToIdent(color);
        return ident.isEmpty() ? PropertyValue::fromInteger(color.value()) : PropertyValue::fromIdentifier(ident);
    };
    return make(
        name, [get, toValue] { return toValue(get()); },
        [set](const PropertyValue& value) {
            TColor color;
            if (value.type == PropertyValue::Type::Identifier) {
                if (!identToColor(value.text, color))
                    return false;
            } else if (const auto number = integerOf(value)) {
                if (*number < std::numeric_limits<qint32>::min() ||
                    *number > qint64(std::numeric_limits<quint32>::max()))
                    return false;
                // The same 32-bit range as color32; 4294967295 passes through quint32 to qint32
                // -1.
                color = TColor(qint32(quint32(*number)));
            } else {
                return false;
            }
            set(color);
            return true;
        },
        def ? Storage::unlessDefault(toValue(*def)) : Storage::always());
}

// An object property has no get or set of its own; it is always stored, and children builds a
// fresh list of its sub-properties on each call.
PropertyInfo object(const QString& name, std::function<QList<PropertyInfo>()> children)
{
    PropertyInfo info;
    info.name = name;
    info.stored = [] { return true; };
    info.children = std::move(children);
    return info;
}

PropertyInfo font(const QString& name, std::function<PictureFont()> get, std::function<void(const PictureFont&)> set)
{
    return object(name, [get, set] {
        // Each sub-property's setter reads the whole font, changes one field and writes the font
        // back, so the sub-properties can be applied one at a time in any order.
        const auto change = [get, set](const std::function<void(PictureFont&)>& edit) {
            PictureFont font = get();
            edit(font);
            set(font);
        };
        QList<PropertyInfo> list;
        PropertyInfo charset = make(
            QStringLiteral("Charset"),
            [get] {
                const int value = get().Charset;
                for (const NamedCharset& named : Charsets) {
                    if (named.value == value)
                        return PropertyValue::fromIdentifier(QString::fromLatin1(named.name));
                }
                return PropertyValue::fromInteger(value);
            },
            [change](const PropertyValue& value) {
                int code = -1;
                // Accepts a code 0..255 or a name from Charsets in any case; anything else is
                // refused without touching the font.
                if (value.type == PropertyValue::Type::Integer && value.integer >= 0 && value.integer <= 255) {
                    code = int(value.integer);
                } else if (value.type == PropertyValue::Type::Identifier) {
                    for (const NamedCharset& named : Charsets) {
                        if (value.text.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
                            code = named.value;
                    }
                }
                if (code < 0)
                    return false;
                change([code](PictureFont& font) { font.Charset = code; });
                return true;
            },
            Storage::always());
        list << charset;
        list << color(
            QStringLiteral("Color"), [get] { return get().Color; },
            [change](TColor value) { change([value](PictureFont& font) { font.Color = value; }); });
        list << integer(
            QStringLiteral("Height"), [get] { return get().Height; },
            [change](int value) {
                // An out-of-range height is clamped to plus or minus MaxHeight rather than
                // refused.
                change([value](PictureFont& font) { font.Height = PictureFont::boundedHeight(value); });
            });
        list << string(
            QStringLiteral("Name"), [get] { return get().Name; },
            [change](const QString& value) { change([value](PictureFont& font) { font.Name = value; }); });
        list << Published::set(
            QStringLiteral("Style"), FontStyleNames, [get] { return quint32(get().Style); },
            [change](quint32 value) { change([value](PictureFont& font) { font.Style = int(value); }); });
        // Older files give the size in points instead of the height.
        list << neverStored(integer(
            QStringLiteral("Size"), [get] { return get().Size(); },
            [change](int value) { change([value](PictureFont& font) { font.SetSize(value); }); }));
        return list;
    });
}

PropertyInfo component(const QString& name, std::function<QString()> get, std::function<bool(const QString&)> set)
{
    PropertyInfo info = make(
        name, [get] { return PropertyValue::fromIdentifier(get()); },
        [set](const PropertyValue& value) {
            // Empty names are refused, and set's own result is passed on, so the object can refuse
            // a name it cannot resolve.
            return value.type == PropertyValue::Type::Identifier && !value.text.isEmpty() && set(value.text);
        },
        Storage::always());
    // Replaces the stored predicate make gave: an empty reference is left out of the text.
    info.stored = [get] { return !get().isEmpty(); };
    return info;
}

PropertyInfo handler(const QString& name, std::function<QString()> get, std::function<void(const QString&)> set)
{
    PropertyInfo info = make(
        name, [get] { return PropertyValue::fromIdentifier(get()); },
        [set](const PropertyValue& value) {
            // Unlike component, set here cannot refuse a non-empty name.
            if (value.type != PropertyValue::Type::Identifier || value.text.isEmpty())
                return false;
            set(value.text);
            return true;
        },
        Storage::always());
    info.stored = [get] { return !get().isEmpty(); };
    return info;
}

PropertyInfo neverStored(PropertyInfo info)
{
    // get and set stay, so the property can still be read from text but is never written.
    info.stored = [] { return false; };
    return info;
}

} // namespace Published

// --- Writing ----------------------------------------------------------------

namespace ComponentText {

namespace {

QString quoted(const QString& text)
{
    // Printable ASCII stands inside quotes; every other character is written as its
    // code behind '#', between the quoted runs.
    QString out;
    // The text It's is written as 'It''s', and a tab between a and b as 'a'#9'b'. Each UTF-16 unit
    // is handled alone, so a character outside the basic plane becomes two #codes.
    bool inQuotes = false;
    for (const QChar ch : text) {
        const ushort code = ch.unicode();
        if (code >= 32 && code < 127) {
            if (!inQuotes) {
                out += QLatin1Char('\'');
                inQuotes = true;
            }
            out += ch;
            if (ch == QLatin1Char('\''))
                out += QLatin1Char('\'');
        } else {
            if (inQuotes) {
                out += QLatin1Char('\'');
                inQuotes = false;
            }
            out += QLatin1Char('#') + QString::number(code);
        }
    }
    if (inQuotes)
        out += QLatin1Char('\'');
    // An empty text still needs a string token for the reader, so it is written as ''.
    if (out.isEmpty())
        out = QStringLiteral("''");
    return out;
}

// Nested object properties are written at the same indent as their parent, with the parent's name
// and a dot in front, e.g. Font.Height = -11. An object whose children are all unstored writes
// nothing.
void writeInto(QStringList& lines, const QList<PropertyInfo>& properties, const QString& prefix, int indent)
{
    const QString pad(indent, QLatin1Char(' '));
    for (const PropertyInfo& info : properties) {
        // Checked before children too, so a neverStored object skips its whole subtree.
        if (!info.stored())
            continue;
        if (info.isObject()) {
            writeInto(lines, info.children(), prefix + info.name + QLatin1Char('.'), indent);
            continue;
        }
        const PropertyValue value = info.get();
        // String lists are written the way the platform writes them, as their Strings.
        const QString name =
            prefix + info.name + (value.type == PropertyValue::Type::List ? QStringLiteral(".Strings") : QString());
        lines.append(pad + name + QStringLiteral(" = ") + formatValue(value, indent));
    }
}

} // namespace

// Lists and binary data span lines, their items indented two spaces past indent; the other types
// fit on one line.
QString formatValue(const PropertyValue& value, int indent)
{
    const QString pad(indent + 2, QLatin1Char(' '));
    switch (value.type) {
    case PropertyValue::Type::Integer:
        return QString::number(value.integer);
    case PropertyValue::Type::Float:
        // Fixed notation with 18 decimals: 1.5 becomes 1.500000000000000000, which the reader
        // takes back as a Float because of the point.
        return QString::number(value.number, 'f', 18);
    case PropertyValue::Type::String:
        return quoted(value.text);
    case PropertyValue::Type::Identifier:
        return value.text;
    case PropertyValue::Type::Set:
        return QLatin1Char('[') + value.items.join(QStringLiteral(", ")) + QLatin1Char(']');
    case PropertyValue::Type::List: {
        QString out = QStringLiteral("(");
        for (const QString& line : value.items)
            out += QLatin1Char('\n') + pad + quoted(line);
        return out + QLatin1Char(')');
    }
    case PropertyValue::Type::Binary: {
        QString out = QStringLiteral("{");
        // Upper-case hex, 64 digits (32 bytes) to a line; empty data gives {}.
        const QString hex = QString::fromLatin1(value.data.toHex().toUpper());
        for (qsizetype at = 0; at < hex.size(); at += 64)
            out += QLatin1Char('\n') + pad + hex.mid(at, 64);
        return out + QLatin1Char('}');
    }
    }
    return QString();
}

QStringList writeProperties(Persistent& object, int indent)
{
    QStringList lines;
    writeInto(lines, object.publishedProperties(), QString(), indent);
    return lines;
}

// childBlocks are appended verbatim, so the caller formats them at indent + 2 itself.
QString writeComponent(Persistent& object, const QString& name, const QString& className, int indent,
                       const QStringList& childBlocks)
{
    const QString pad(indent, QLatin1Char(' '));
    QStringList lines;
    lines.append(pad + QStringLiteral("object ") + name + QStringLiteral(": ") + className);
    lines += writeProperties(object, indent + 2);
    for (const QString& child : childBlocks)
        lines.append(child);
    lines.append(pad + QStringLiteral("end"));
    return lines.join(QLatin1Char('\n'));
}

// --- Reading ----------------------------------------------------------------

namespace {

// A recursive descent reader over text with one cursor, m_pos. It keeps a reference to text, so
// the text must outlive the parser.
class Parser
{
public:
    explicit Parser(const QString& text) : m_text(text) {}

    // Reads one component into node. On failure node holds what was read up to
    // the fault, and a child whose class was never named is dropped.
    bool component(ComponentNode& node, QString& error, int depth)
    {
        // The header is either 'object Name: Class' or 'object Class'; inherited and inline are
        // read the same way as object.
        skipSpace();
        const QString keyword = identifier();
        if (!isObjectKeyword(keyword)) {
            error = QStringLiteral("'object' expected at line %1").arg(line());
            return false;
        }
        // Files come from anywhere; each level of nesting costs stack.
        if (depth >= MaxNesting) {
            error = QStringLiteral("objects nested deeper than %1 at line %2").arg(MaxNesting).arg(line());
            return false;
        }
        skipSpace();
        const QString first = identifier();
        skipSpace();
        // A colon means the first word was the name and a class follows; otherwise the first word
        // is the class and the node stays unnamed.
        if (peek() == QLatin1Char(':')) {
            ++m_pos;
            skipSpace();
            node.name = first;
            node.className = identifier();
        } else {
            node.className = first;
        }
        if (node.className.isEmpty()) {
            error = QStringLiteral("class name expected at line %1").arg(line());
            return false;
        }
        while (true) {
            skipSpace();
            if (atEnd()) {
                error = QStringLiteral("'end' missing for %1").arg(node.className);
                return false;
            }
            // Saved so a nested object's keyword can be read again by the recursive call.
            const qsizetype start = m_pos;
            const QString word = identifier();
            if (word.isEmpty()) {
                error = QStringLiteral("property name expected at line %1").arg(line());
                return false;
            }
            if (word.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0)
                return true;
            if (isObjectKeyword(word)) {
                m_pos = start;
                node.children.append(ComponentNode());
                // A failed child stays in the tree once its class is known, so the partial result
                // shows where reading stopped.
                if (!component(node.children.last(), error, depth + 1)) {
                    if (node.children.last().className.isEmpty())
                        node.children.removeLast();
                    return false;
                }
                continue;
            }
            skipSpace();
            if (peek() != QLatin1Char('=')) {
                error = QStringLiteral("'=' expected after %1 at line %2").arg(word).arg(line());
                return false;
            }
            ++m_pos;
            auto value = this->value(error, false);
            if (!value)
                return false;
            // Properties are kept in file order, and a name given twice is kept twice.
            node.properties.append({word, *value});
        }
    }

    // Used after the top component to reject anything but whitespace behind its end.
    bool atEnd()
    {
        skipSpace();
        return m_pos >= m_text.size();
    }

private:
    static bool isObjectKeyword(const QString& word)
    {
        return word.compare(QLatin1String("object"), Qt::CaseInsensitive) == 0 ||
               word.compare(QLatin1String("inherited"), Qt::CaseInsensitive) == 0 ||
               word.compare(QLatin1String("inline"), Qt::CaseInsensitive) == 0;
    }

    QChar peek() const { return m_pos < m_text.size() ? m_text[m_pos] : QChar(); }

    int line() const { return int(m_text.left(m_pos).count(QLatin1Char('\n'))) + 1; }

    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    static bool isIdentChar(QChar ch)
    {
        return ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('.');
    }

    // A word starts with a letter or underscore and may then hold digits, '_' and '.', so a dotted
    // name like Font.Name is one word. At any other character it returns empty and leaves the
    // cursor where it was.
    QString identifier()
    {
        const qsizetype start = m_pos;
        if (m_pos < m_text.size() && (m_text[m_pos].isLetter() || m_text[m_pos] == QLatin1Char('_'))) {
            while (m_pos < m_text.size() && isIdentChar(m_text[m_pos]))
                ++m_pos;
        }
        return m_text.mid(start, m_pos - start);
    }

    // Quoted parts and #codes written next to each other form one string; a '+'
    // joins it to the next run, across lines.
    std::optional<QString> stringValue(QString& error)
    {
        // For example, 'a'#13#10'b' reads as a, carriage return, line feed, b; 'x' + 'y' reads as
        // xy; a doubled quote inside quotes gives one quote.
        QString out;
        skipSpace();
        while (true) {
            if (peek() == QLatin1Char('\'')) {
                ++m_pos;
                while (true) {
                    // A quoted run may not cross a line end; longer strings are split into runs
                    // joined with '+'.
                    if (m_pos >= m_text.size() || m_text[m_pos] == QLatin1Char('\n')) {
                        error = QStringLiteral("unterminated string at line %1").arg(line());
                        return std::nullopt;
                    }
                    const QChar ch = m_text[m_pos++];
                    if (ch == QLatin1Char('\'')) {
                        if (peek() == QLatin1Char('\'')) {
                            out += ch;
                            ++m_pos;
                            continue;
                        }
                        break;
                    }
                    out += ch;
                }
            } else if (peek() == QLatin1Char('#')) {
                ++m_pos;
                const qsizetype start = m_pos;
                while (m_pos < m_text.size() && m_text[m_pos].isDigit())
                    ++m_pos;
                bool ok = false;
                // A '#' without digits fails toUInt and is refused, as is a code above 0xFFFF.
                const uint code = m_text.mid(start, m_pos - start).toUInt(&ok);
                if (!ok || code > 0xFFFF) {
                    error = QStringLiteral("bad character code at line %1").arg(line());
                    return std::nullopt;
                }
                out += QChar(char16_t(code));
            } else {
                error = QStringLiteral("string expected at line %1").arg(line());
                return std::nullopt;
            }
            if (peek() == QLatin1Char('\'') || peek() == QLatin1Char('#'))
                continue;
            // The position is put back when no '+' follows, so the caller sees the text after the
            // string untouched.
            const qsizetype mark = m_pos;
            skipSpace();
            if (peek() != QLatin1Char('+')) {
                m_pos = mark;
                return out;
            }
            ++m_pos;
            skipSpace();
        }
    }

    // A list holds plain values only: a list inside one is refused, so a file
    // cannot make the reader recurse.
    std::optional<PropertyValue> value(QString& error, bool inList)
    {
        skipSpace();
        const QChar ch = peek();
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('#')) {
            auto text = stringValue(error);
            if (!text)
                return std::nullopt;
            return PropertyValue::fromString(*text);
        }
        // A set holds identifiers only; commas are skipped wherever they stand, and text ending
        // before ']' fails at the empty member.
        if (ch == QLatin1Char('[')) {
            ++m_pos;
            QStringList members;
            while (true) {
                skipSpace();
                if (peek() == QLatin1Char(']')) {
                    ++m_pos;
                    return PropertyValue::fromSet(members);
                }
                if (peek() == QLatin1Char(',')) {
                    ++m_pos;
                    continue;
                }
                const QString member = identifier();
                if (member.isEmpty()) {
                    error = QStringLiteral("set member expected at line %1").arg(line());
                    return std::nullopt;
                }
                members.append(member);
            }
        }
        if (ch == QLatin1Char('(')) {
            if (inList) {
                error = QStringLiteral("list inside a list at line %1").arg(line());
                return std::nullopt;
            }
            ++m_pos;
            QStringList items;
            while (true) {
                skipSpace();
                if (peek() == QLatin1Char(')')) {
                    ++m_pos;
                    return PropertyValue::fromList(items);
                }
                // Items are strings, identifiers or integers, all kept as text: (1 'a' b) gives 1,
                // a, b. Floats, sets and binary items are refused.
                auto item = value(error, true);
                if (!item)
                    return std::nullopt;
                if (item->type == PropertyValue::Type::String || item->type == PropertyValue::Type::Identifier)
                    items.append(item->text);
                else if (item->type == PropertyValue::Type::Integer)
                    items.append(QString::number(item->integer));
                else {
                    error = QStringLiteral("list item expected at line %1").arg(line());
                    return std::nullopt;
                }
            }
        }
        // Whitespace inside the braces is dropped, so the data may span lines as formatValue
        // writes it.
        if (ch == QLatin1Char('{')) {
            ++m_pos;
            QByteArray hex;
            while (m_pos < m_text.size() && m_text[m_pos] != QLatin1Char('}')) {
                if (!m_text[m_pos].isSpace())
                    hex += char(m_text[m_pos].toLatin1());
                ++m_pos;
            }
            if (m_pos >= m_text.size()) {
                error = QStringLiteral("'}' missing");
                return std::nullopt;
            }
            ++m_pos;
            const QByteArray data = QByteArray::fromHex(hex);
            // fromHex passes over characters it cannot read; encoding the bytes again and
            // comparing catches any such character and any digit left without a pair.
            if (data.toHex().toUpper() != hex.toUpper()) {
                error = QStringLiteral("bad hexadecimal data at line %1").arg(line());
                return std::nullopt;
            }
            return PropertyValue::fromBinary(data);
        }
        // '$' starts hexadecimal after an optional sign, so -$10 gives -16; otherwise digits,
        // points and an exponent are taken, with a sign allowed only right after e or E.
        if (ch == QLatin1Char('-') || ch == QLatin1Char('+') || ch == QLatin1Char('$') || ch.isDigit()) {
            const qsizetype start = m_pos;
            if (ch == QLatin1Char('-') || ch == QLatin1Char('+'))
                ++m_pos;
            if (peek() == QLatin1Char('$')) {
                ++m_pos;
                const qsizetype digits = m_pos;
                while (m_pos < m_text.size() && isxdigit(uchar(m_text[m_pos].toLatin1())))
                    ++m_pos;
                bool ok = false;
                const qint64 number = m_text.mid(digits, m_pos - digits).toLongLong(&ok, 16);
                if (!ok) {
                    error = QStringLiteral("bad number at line %1").arg(line());
                    return std::nullopt;
                }
                return PropertyValue::fromInteger(ch == QLatin1Char('-') ? -number : number);
            }
            while (m_pos < m_text.size() &&
                   (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.') || m_text[m_pos] == QLatin1Char('e') ||
                    m_text[m_pos] == QLatin1Char('E') ||
                    ((m_text[m_pos] == QLatin1Char('-') || m_text[m_pos] == QLatin1Char('+')) &&
                     (m_text[m_pos - 1] == QLatin1Char('e') || m_text[m_pos - 1] == QLatin1Char('E')))))
                ++m_pos;
            const QString number = m_text.mid(start, m_pos - start);
            bool ok = false;
            // A point or exponent makes a Float (1.5e-3); anything else must read as a 64-bit
            // Integer (-12). Text such as 1.2.3 fails both ways and is refused.
            if (number.contains(QLatin1Char('.')) || number.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
                const double real = number.toDouble(&ok);
                if (ok)
                    return PropertyValue::fromFloat(real);
            } else {
                const qint64 whole = number.toLongLong(&ok);
                if (ok)
                    return PropertyValue::fromInteger(whole);
            }
            error = QStringLiteral("bad number at line %1").arg(line());
            return std::nullopt;
        }
        // Anything else must be a bare word such as True or a colour name.
        const QString ident = identifier();
        if (!ident.isEmpty())
            return PropertyValue::fromIdentifier(ident);
        error = QStringLiteral("value expected at line %1").arg(line());
        return std::nullopt;
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

// Case-insensitive; the first property with that name wins.
const PropertyInfo* find(const QList<PropertyInfo>& list, const QString& name)
{
    for (const PropertyInfo& info : list) {
        if (info.name.compare(name, Qt::CaseInsensitive) == 0)
            return &info;
    }
    return nullptr;
}

} // namespace

// complete is set only when one component was read and nothing but whitespace follows; otherwise
// error says why and node holds what was read.
ReadResult read(const QString& text)
{
    Parser parser(text);
    ReadResult result;
    if (!parser.component(result.node, result.error, 0))
        return result;
    if (!parser.atEnd()) {
        result.error = QStringLiteral("text after the component's end");
        return result;
    }
    result.complete = true;
    return result;
}

// Drops the partial tree that read keeps on failure.
std::optional<ComponentNode> parse(const QString& text, QString* error)
{
    ReadResult result = read(text);
    if (result.complete)
        return std::move(result.node);
    if (error)
        *error = result.error;
    return std::nullopt;
}

namespace {

// Sets one property found from the object's list of published properties.
bool applyFrom(const QList<PropertyInfo>& properties, const QString& dottedName, const PropertyValue& value,
               QString* error)
{
    // Font.Name resolves Font in properties, then Name among Font's children, and sets that.
    QStringList path = dottedName.split(QLatin1Char('.'));
    // A string list arrives as its Strings.
    if (path.size() > 1 && path.last().compare(QLatin1String("Strings"), Qt::CaseInsensitive) == 0 &&
        value.type == PropertyValue::Type::List)
        path.removeLast();
    // children holds the list that list points into, since each children() call returns a new list
    // that would otherwise be gone before the next step.
    QList<PropertyInfo> children;
    const QList<PropertyInfo>* list = &properties;
    for (int i = 0; i < path.size(); ++i) {
        const PropertyInfo* info = find(*list, path[i]);
        if (!info) {
            if (error)
                *error = QStringLiteral("unknown property %1").arg(dottedName);
            return false;
        }
        if (i + 1 < path.size()) {
            if (!info->isObject()) {
                if (error)
                    *error = QStringLiteral("unknown property %1").arg(dottedName);
                return false;
            }
            children = info->children();
            list = &children;
            continue;
        }
        // The last part of the path must name a plain property; an object name such as Font alone
        // is invalid.
        if (info->isObject() || !info->set(value)) {
            if (error)
                *error = QStringLiteral("invalid value for %1").arg(dottedName);
            return false;
        }
    }
    return true;
}

} // namespace

bool applyProperty(Persistent& object, const QString& dottedName, const PropertyValue& value, QString* error)
{
    return applyFrom(object.publishedProperties(), dottedName, value, error);
}

void applyProperties(Persistent& object, const ComponentNode& node, QStringList* errors)
{
    // Listed once for all of them: making the list of bound properties costs
    // far more than setting one, and a block may hold any number of lines.
    const QList<PropertyInfo> properties = object.publishedProperties();
    // Each line is applied on its own: a refused line is reported and the rest still apply. errors
    // may be null.
    for (const auto& [name, value] : node.properties) {
        QString error;
        if (!applyFrom(properties, name, value, &error) && errors)
            errors->append(error);
    }
}

} // namespace ComponentText

} // namespace client
