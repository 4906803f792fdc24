/*
 * Parses campus.xml into a tree of CampusXmlElement with a hand-written scanner instead of a
 * strict XML parser. The bytes are decoded as Windows-1252, and Parser walks the text once,
 * sending each '<' that starts markup to a tag, comment, declaration or CDATA handler; all other
 * text is gathered for the innermost open element. Open elements are kept on a stack with a
 * parallel stack of their text. Closing an element moves it into its parent or makes it the root,
 * so the tree is built from the bottom up. The first error is kept and stops the scan, and
 * whatever was read up to that point is still returned.
 */
#include "shared/CampusXmlReader.h"

#include "shared/ReadRegularFile.h"
#include "shared/Win1252.h"

namespace {

// Only the four XML whitespace characters count, so other Unicode spaces become part of names and
// values.
bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':');
}

// '<' also ends a name, so a broken tag such as "<a<b" splits into two tags.
bool endsName(QChar c)
{
    return isSpace(c) || c == QLatin1Char('>') || c == QLatin1Char('/') || c == QLatin1Char('=') ||
           c == QLatin1Char('<');
}

// Decodes the references a standard writer would produce; a '&' that starts none
// of them is kept as it stands, since our writer does not escape it.
QString decodeReferences(QStringView text)
{
    if (!text.contains(QLatin1Char('&')))
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // Only a ';' found within 10 characters is tried, and at least one character must sit
        // between '&' and ';'. In "a & b; c" the reference " b" is unknown, so the '&' is kept as
        // text.
        const qsizetype semicolon = c == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
        if (semicolon > i + 1 && semicolon - i <= 10) {
            const QStringView ref = text.sliced(i + 1, semicolon - i - 1);
            char32_t code = 0;
            if (ref == u"amp")
                code = '&';
            else if (ref == u"lt")
                code = '<';
            else if (ref == u"gt")
                code = '>';
            else if (ref == u"quot")
                code = '"';
            else if (ref == u"apos")
                code = '\'';
            else if (ref.startsWith(QLatin1Char('#')) && ref.size() > 1) {
                bool ok = false;
                const bool hex = ref[1] == QLatin1Char('x') || ref[1] == QLatin1Char('X');
                // For "&#x;" the digits are empty, toUInt fails and the text is kept unchanged.
                const uint value = ref.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
                // Zero, values above the Unicode range and surrogates are refused, so fromUcs4
                // only gets a valid code point; code 0 also serves as the "no match" marker.
                if (ok && value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF))
                    code = value;
            }
            if (code != 0) {
                out += QString::fromUcs4(&code, 1);
                i = semicolon + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// m_text is a reference, so the string passed in must outlive the parser, as the local in parse()
// does.
class Parser
{
public:
    explicit Parser(const QString& text) : m_text(text) {}

    CampusXmlResult run();

private:
    QChar at(qsizetype i) const { return i < m_text.size() ? m_text[i] : QChar(); }
    bool atEnd() const { return m_pos >= m_text.size(); }
    bool lookingAt(QLatin1String s) const { return QStringView(m_text).sliced(m_pos).startsWith(s); }
    int lineAt(qsizetype pos) const
    {
        return int(QStringView(m_text).first(std::min(pos, m_text.size())).count(QLatin1Char('\n'))) + 1;
    }
    // Only the first message is kept, and it returns false so callers can write "return
    // fail(...)".
    bool fail(const QString& message, qsizetype pos)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 (line %2)").arg(message).arg(lineAt(pos));
        return false;
    }
    bool startsMarkup(qsizetype pos) const;
    bool skipPast(QLatin1String end, const QString& what);
    bool readStartTag();
    void readEndTag();
    void readText();
    void closeTop();
    void addElement(CampusXmlElement element);

    const QString& m_text;
    qsizetype m_pos = 0;
    // m_open and m_texts grow and shrink together, so m_texts.last() always belongs to
    // m_open.last().
    QList<CampusXmlElement> m_open; // the elements whose end tag is still to come
    QList<QString> m_texts;         // character data of each open element
    CampusXmlElement m_root;
    bool m_haveRoot = false;
    QString m_error;
};

bool Parser::skipPast(QLatin1String end, const QString& what)
{
    const qsizetype found = m_text.indexOf(end, m_pos);
    if (found < 0) {
        fail(QStringLiteral("Unexpected end of file in %1").arg(what), m_pos);
        // Jumping to the end stops run() even if the caller ignores the result.
        m_pos = m_text.size();
        return false;
    }
    m_pos = found + end.size();
    return true;
}

void Parser::addElement(CampusXmlElement element)
{
    if (!m_open.isEmpty()) {
        m_open.last().children.append(std::move(element));
    } else if (!m_haveRoot) {
        m_root = std::move(element);
        m_haveRoot = true;
    } else {
        // A second top-level element is an error, not a silent replacement of the root.
        fail(QStringLiteral("More than one root element <%1>").arg(element.name), m_pos);
    }
}

void Parser::closeTop()
{
    CampusXmlElement element = m_open.takeLast();
    // Only text directly inside the element collects here; a child's text went into the child's
    // own entry.
    element.text = m_texts.takeLast().trimmed();
    addElement(std::move(element));
}

bool Parser::readStartTag()
{
    const qsizetype tagStart = m_pos;
    ++m_pos; // '<'
    CampusXmlElement element;
    const qsizetype nameStart = m_pos;
    while (!atEnd() && !endsName(at(m_pos)))
        ++m_pos;
    element.name = m_text.sliced(nameStart, m_pos - nameStart);

    for (;;) {
        while (!atEnd() && isSpace(at(m_pos)))
            ++m_pos;
        if (atEnd())
            return fail(QStringLiteral("Unexpected end of file in tag <%1>").arg(element.name), tagStart);
        const QChar c = at(m_pos);
        if (c == QLatin1Char('>')) {
            ++m_pos;
            // Counts only the elements still open; empty-element tags are never pushed, so they
            // add no depth.
            if (m_open.size() >= CampusXmlReader::MaxDepth)
                return fail(QStringLiteral("Elements nested too deeply"), tagStart);
            m_open.append(std::move(element));
            m_texts.append(QString());
            return true;
        }
        if (c == QLatin1Char('/') && at(m_pos + 1) == QLatin1Char('>')) {
            m_pos += 2;
            addElement(std::move(element));
            return true;
        }
        // Every other character starts a name and is not in endsName, so the attribute loop below
        // always moves forward and cannot hang.
        if (c == QLatin1Char('/') || c == QLatin1Char('=') || c == QLatin1Char('<')) {
            // Stray characters between attributes carry nothing.
            ++m_pos;
            continue;
        }
        CampusXmlAttribute attribute;
        const qsizetype attrStart = m_pos;
        while (!atEnd() && !endsName(at(m_pos)))
            ++m_pos;
        attribute.name = m_text.sliced(attrStart, m_pos - attrStart);
        qsizetype p = m_pos;
        while (p < m_text.size() && isSpace(at(p)))
            ++p;
        // An attribute with no '=' (e.g. <a flag>) keeps an empty value.
        if (at(p) == QLatin1Char('=')) {
            ++p;
            while (p < m_text.size() && isSpace(at(p)))
                ++p;
            const QChar quote = at(p);
            if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
                // Our writer never puts a double quote into a value, but '<', '>'
                // and '&' may stand there as they are: only the quote ends it.
                const qsizetype close = m_text.indexOf(quote, p + 1);
                if (close < 0) {
                    m_pos = m_text.size();
                    return fail(QStringLiteral("Unexpected end of file in a value of <%1>").arg(element.name),
                                tagStart);
                }
                attribute.value = decodeReferences(QStringView(m_text).sliced(p + 1, close - p - 1));
                m_pos = close + 1;
            } else {
                // An unquoted value runs to whitespace, '>' or "/>".
                const qsizetype valueStart = p;
                while (p < m_text.size() && !isSpace(at(p)) && at(p) != QLatin1Char('>') &&
                       !(at(p) == QLatin1Char('/') && at(p + 1) == QLatin1Char('>')))
                    ++p;
                attribute.value = decodeReferences(QStringView(m_text).sliced(valueStart, p - valueStart));
                m_pos = p;
            }
        }
        element.attributes.append(std::move(attribute));
    }
}

void Parser::readEndTag()
{
    const qsizetype tagStart = m_pos;
    m_pos += 2; // "</"
    const qsizetype nameStart = m_pos;
    while (!atEnd() && !endsName(at(m_pos)))
        ++m_pos;
    const QString name = m_text.sliced(nameStart, m_pos - nameStart);
    // Anything between the name and the next '>' is ignored.
    const qsizetype close = m_text.indexOf(QLatin1Char('>'), m_pos);
    if (close < 0) {
        fail(QStringLiteral("Unexpected end of file in end tag </%1>").arg(name), tagStart);
        m_pos = m_text.size();
        return;
    }
    m_pos = close + 1;
    // Close up to the matching open element; an end tag that matches none is dropped.
    for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
        if (m_open[i].name == name) {
            // Closes every inner element that has no end tag of its own: in "<a><b></a>" both b
            // and a are closed.
            while (m_open.size() > i)
                closeTop();
            return;
        }
    }
}

// A '<' followed by a space or digit, as in "a < b", stays text.
bool Parser::startsMarkup(qsizetype pos) const
{
    const QChar next = at(pos + 1);
    return at(pos) == QLatin1Char('<') && (isNameStart(next) || next == QLatin1Char('!') || next == QLatin1Char('?') ||
                                           (next == QLatin1Char('/') && isNameStart(at(pos + 2))));
}

void Parser::readText()
{
    // Runs to the next '<' that starts markup; a '<' that starts none is text.
    qsizetype end = m_pos + 1;
    while ((end = m_text.indexOf(QLatin1Char('<'), end)) >= 0 && !startsMarkup(end))
        ++end;
    if (end < 0)
        end = m_text.size();
    // Text outside any element is dropped.
    if (!m_texts.isEmpty())
        m_texts.last() += decodeReferences(QStringView(m_text).sliced(m_pos, end - m_pos));
    m_pos = end;
}

CampusXmlResult Parser::run()
{
    while (!atEnd() && m_error.isEmpty()) {
        if (!startsMarkup(m_pos)) {
            readText();
            continue;
        }
        const QChar next = at(m_pos + 1);
        if (lookingAt(QLatin1String("<?"))) {
            skipPast(QLatin1String("?>"), QStringLiteral("a declaration"));
        } else if (lookingAt(QLatin1String("<!--"))) {
            skipPast(QLatin1String("-->"), QStringLiteral("a comment"));
        } else if (lookingAt(QLatin1String("<![CDATA["))) {
            // 9 is the length of "<![CDATA["; the content up to "]]>" is added raw, without
            // decoding references.
            const qsizetype start = m_pos + 9;
            if (skipPast(QLatin1String("]]>"), QStringLiteral("a CDATA section")) && !m_texts.isEmpty())
                m_texts.last() += QStringView(m_text).sliced(start, m_pos - 3 - start);
        } else if (next == QLatin1Char('!')) {
            // Other "<!" forms, such as a DOCTYPE, are skipped to the first '>'.
            skipPast(QLatin1String(">"), QStringLiteral("a declaration"));
        } else if (next == QLatin1Char('/')) {
            readEndTag();
        } else {
            readStartTag();
        }
    }

    if (m_error.isEmpty() && !m_open.isEmpty())
        fail(QStringLiteral("Unexpected end of file: <%1> is not closed").arg(m_open.last().name), m_text.size());
    // Open elements are closed even after an error, so root keeps the partial tree that
    // CampusXmlResult promises.
    while (!m_open.isEmpty())
        closeTop();
    if (m_error.isEmpty() && !m_haveRoot)
        fail(QStringLiteral("No root element"), m_text.size());

    CampusXmlResult result;
    result.ok = m_error.isEmpty();
    result.error = m_error;
    result.root = std::move(m_root);
    return result;
}

// Walks the tree in pre-order, recursing no deeper than MaxDepth; the pointers are only valid
// while the result is alive and unchanged.
void collect(const CampusXmlElement& element, QList<const CampusXmlElement*>& list)
{
    list.append(&element);
    for (const CampusXmlElement& child : element.children)
        collect(child, list);
}

} // namespace

bool CampusXmlElement::hasAttribute(QStringView attributeName, Qt::CaseSensitivity cs) const
{
    // A linear scan that stops at the first match, so a duplicate attribute later in the tag is
    // never seen.
    for (const CampusXmlAttribute& a : attributes) {
        if (QStringView(a.name).compare(attributeName, cs) == 0)
            return true;
    }
    return false;
}

QString CampusXmlElement::attribute(QStringView attributeName, const QString& def, Qt::CaseSensitivity cs) const
{
    for (const CampusXmlAttribute& a : attributes) {
        if (QStringView(a.name).compare(attributeName, cs) == 0)
            return a.value;
    }
    return def;
}

QList<const CampusXmlElement*> CampusXmlResult::elements() const
{
    QList<const CampusXmlElement*> list;
    // Any root read has a non-empty name, since isNameStart requires a first character, so an
    // empty name means nothing was read.
    if (!root.name.isEmpty())
        collect(root, list);
    return list;
}

CampusXmlResult CampusXmlReader::parse(QByteArrayView bytes)
{
    // The declared encoding is ignored; the bytes are always decoded as Windows-1252.
    const QString text = Win1252::toUnicode(bytes);
    return Parser(text).run();
}

CampusXmlResult CampusXmlReader::readFile(const QString& path)
{
    QByteArray bytes;
    QString error;
    if (!readRegularFile(path, MaxFileSize, &bytes, &error)) {
        // ok stays false and root stays empty, and the error names the path.
        CampusXmlResult result;
        result.error = QStringLiteral("Cannot open %1: %2").arg(path, error);
        return result;
    }
    return parse(bytes);
}
