#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

struct CampusXmlAttribute
{
    QString name;
    QString value;
};

// One element of the file: its attributes in file order, its child elements in
// file order and its text (the character data directly inside it, trimmed).
struct CampusXmlElement
{
    QString name;
    QList<CampusXmlAttribute> attributes;
    QList<CampusXmlElement> children;
    QString text;

    // The first attribute of that name; the readers of the file compare names exactly.
    bool hasAttribute(QStringView attributeName, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    QString attribute(QStringView attributeName, const QString& def = {},
                      Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
};

struct CampusXmlResult
{
    bool ok = false;
    QString error; // what was wrong, with its line number; empty when ok
    // The root element; after an error it holds what could be read before it.
    CampusXmlElement root;

    // The root and every element below it in document order (start and
    // empty-element tags as they appear in the file).
    QList<const CampusXmlElement*> elements() const;
};

// Reads campus.xml as the programs write it, which is not strict XML: the
// declaration puts standalone before encoding, and '&', '<' and '>' stand
// unescaped in attribute values and text. The text is read as Windows-1252
// whatever the declaration names. Well-formed entity and character references
// (&amp; &lt; &gt; &quot; &apos; &#n; &#xn;) are decoded; any other '&' is text.
// Bad input gives an error result, never a crash.
class CampusXmlReader
{
public:
    // Nesting deeper than any campus file needs is refused.
    static constexpr int MaxDepth = 64;
    // A longer file is refused as unreadable: the largest real campus, 254
    // groups of 8 lifts with 64 floors each, is about 13 MB.
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    static CampusXmlResult parse(QByteArrayView bytes);
    // Reads a regular file only; a folder, FIFO or device in its place is an
    // error result at once, never a wait.
    static CampusXmlResult readFile(const QString& path);
};
