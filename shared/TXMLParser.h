#pragma once

#include <QString>
#include <QStringList>

class TXMLBase;
class TXMLCodec;
class TXMLTag;

// Writes an element tree as an indented text file. The output is what the other
// programs and stored files expect, not strict XML: the declaration puts standalone
// before encoding, attribute values are written unescaped, lines end CR LF and the
// text is Windows-1252.
class TXMLParser
{
public:
    // Writes the declaration and the tree. Every writer passes standalone and
    // withRoot; withRoot writes the root element itself, not only its children.
    bool SaveToFile(const TXMLTag* tag, const QString& fileName, bool standalone, bool withRoot,
                    QString* error = nullptr) const;

    // Appends the lines of node (withRoot) or of its children, indent blanks deep,
    // two more per level.
    void WriteTag(const TXMLBase* node, QStringList& lines, bool withRoot, int indent) const;

    // Not owned. When set, the texts of text nodes are written encoded; attribute
    // values never are.
    TXMLCodec* Codec = nullptr;

private:
    void writeChild(const TXMLBase* child, QStringList& lines, int indent) const;
    QString encoded(const QString& text) const;
};
