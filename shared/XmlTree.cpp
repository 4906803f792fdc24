/*
 * Implements the XML node tree. TXMLItems holds each child in a unique_ptr, so destroying a tag
 * frees its whole subtree through the virtual destructor. A TXMLTag registers itself with its
 * parent's Items in its constructor. TXMLAttributes keeps "name=value" lines and renders them as
 * attribute text.
 */
#include "shared/XmlTree.h"

#include "shared/TextEntities.h"

TXMLBase::~TXMLBase() = default;

void TXMLAttributes::SetValue(const QString& name, const QString& value)
{
    const QString v = ReplaceTextEx(value, QStringLiteral("\""), QStringLiteral("'"), false, true);
    const qsizetype index = indexOfName(name);
    if (index < 0)
        m_lines.append(name + u'=' + v);
    else if (v.isEmpty())
        m_lines.removeAt(index);
    else
        m_lines[index] = name + u'=' + v;
}

QString TXMLAttributes::GetText() const
{
    QString text;
    for (const QString& line : m_lines) {
        // The split is at the first '=', so a value may itself contain '='.
        const qsizetype eq = line.indexOf(u'=');
        text += line.left(eq) + QLatin1String("=\"") + line.mid(eq + 1) + QLatin1String("\" ");
    }
    return text;
}

qsizetype TXMLAttributes::indexOfName(const QString& name) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString& line = m_lines.at(i);
        // The name is the part before the first '=', compared without case.
        if (QStringView(line).left(line.indexOf(u'=')).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TXMLItems::~TXMLItems() = default;

int TXMLItems::Add(TXMLBase* node)
{
    m_items.emplace_back(node);
    return Count() - 1;
}

int TXMLItems::TagCount() const
{
    int count = 0;
    for (const auto& item : m_items) {
        // Text nodes and any other node kinds are not counted.
        if (dynamic_cast<const TXMLTag*>(item.get()))
            ++count;
    }
    return count;
}

std::unique_ptr<TXMLBase> TXMLItems::Delete(int index)
{
    if (index < 0 || index >= Count())
        return nullptr;
    const auto it = m_items.begin() + index;
    // The pointer is moved out before erase(), so erase() frees nothing and the caller receives
    // the node.
    std::unique_ptr<TXMLBase> node = std::move(*it);
    m_items.erase(it);
    return node;
}

void TXMLItems::Clear()
{
    m_items.clear();
}

TXMLTag::TXMLTag(TXMLTag* parent, const QString& name) : Name(name)
{
    // Registering makes parent->Items the owner of this tag.
    if (parent)
        parent->Items.Add(this);
}

QString TXMLTag::GetText() const
{
    QString text;
    for (int i = 0; i < Items.Count(); ++i) {
        if (const auto* node = dynamic_cast<const TXMLText*>(Items.GetItem(i)))
            text += node->Text;
    }
    return text;
}
