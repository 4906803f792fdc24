/*
 * Turns a TXMLTag tree into text lines, converts each to Windows-1252 with CR LF, and writes the
 * result atomically through QSaveFile. WriteTag and writeChild call each other: WriteTag handles a
 * text node or chooses between the root and its children, and writeChild formats one element.
 * encoded applies the optional Codec to text nodes only.
 */
#include "shared/TXMLParser.h"

#include <QSaveFile>

#include "shared/XmlTree.h"
#include "shared/TXMLCodec.h"
#include "shared/Win1252.h"

namespace {

// A tag holding only text stays on one line up to this length.
constexpr qsizetype MaxOneLineElement = 80;

// Drops trailing characters up to a blank, control characters included, such as the blank left
// behind a tag name with no attributes.
QString trimRight(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].unicode() <= u' ')
        --end;
    text.truncate(end);
    return text;
}

} // namespace

bool TXMLParser::SaveToFile(const TXMLTag* tag, const QString& fileName, bool standalone, bool withRoot,
                            QString* error) const
{
    QStringList lines;
    lines << (standalone ? QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\"?>")
                         : QStringLiteral("<?xml version=\"1.0\"?>"));
    if (tag)
        WriteTag(tag, lines, withRoot, 0);

    QByteArray bytes;
    for (const QString& line : std::as_const(lines))
        bytes += Win1252::fromUnicode(line) + "\r\n";

    QSaveFile file(fileName);
    // Either the whole new file is committed or the old one stays; a short write fails too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void TXMLParser::WriteTag(const TXMLBase* node, QStringList& lines, bool withRoot, int indent) const
{
    if (const auto* text = dynamic_cast<const TXMLText*>(node)) {
        lines << QString(indent, u' ') + encoded(text->Text);
        return;
    }
    const auto* tag = dynamic_cast<const TXMLTag*>(node);
    if (!tag)
        return;
    if (withRoot) {
        writeChild(tag, lines, indent);
        return;
    }
    for (int i = 0; i < tag->Items.Count(); ++i)
        writeChild(tag->Items.GetItem(i), lines, indent);
}

void TXMLParser::writeChild(const TXMLBase* child, QStringList& lines, int indent) const
{
    const QString pad(indent, u' ');
    if (const auto* text = dynamic_cast<const TXMLText*>(child)) {
        lines << pad + encoded(text->Text);
        return;
    }
    const auto* tag = dynamic_cast<const TXMLTag*>(child);
    if (!tag)
        return;
    QString open = trimRight(u'<' + tag->Name + u' ' + tag->Attributes.GetText());
    if (tag->Items.Count() == 0) {
        lines << pad + open + QLatin1String(" />");
        return;
    }
    open += u'>';
    const QString close = QLatin1String("</") + tag->Name + u'>';
    const QString full = open + encoded(tag->GetText()) + close;
    // Nested tags, or a one-line form over 80 characters with the indent not counted, go on
    // separate lines with the children two blanks deeper; <a>x</a> stays on one line.
    if (tag->Items.TagCount() > 0 || full.size() > MaxOneLineElement) {
        lines << pad + open;
        WriteTag(tag, lines, false, indent + 2);
        lines << pad + close;
    } else {
        lines << pad + full;
    }
}

QString TXMLParser::encoded(const QString& text) const
{
    // Without a codec the text is written as it stands.
    return Codec ? Codec->Encode(text) : text;
}
