#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

// A small element tree for writing XML files (see TXMLParser). Nodes are plain
// objects; a tag owns its attributes and its child nodes.

class TXMLBase
{
public:
    TXMLBase() = default;
    TXMLBase(const TXMLBase&) = delete;
    TXMLBase& operator=(const TXMLBase&) = delete;
    virtual ~TXMLBase();
};

class TXMLText : public TXMLBase
{
public:
    explicit TXMLText(const QString& text = {}) : Text(text) {}

    QString Text;
};

// The attributes of a tag in the order they were first set, as "name=value" lines.
// Names are compared without regard to case.
class TXMLAttributes
{
public:
    // A double quote in the value becomes a single quote, so the value can stand
    // between double quotes unescaped. An empty value removes an existing attribute;
    // a new name is appended even with an empty value.
    void SetValue(const QString& name, const QString& value);

    // Every attribute as name="value" followed by one blank.
    QString GetText() const;

private:
    qsizetype indexOfName(const QString& name) const;

    QStringList m_lines;
};

// The ordered child nodes of a tag; owns them.
class TXMLItems
{
public:
    TXMLItems() = default;
    TXMLItems(const TXMLItems&) = delete;
    TXMLItems& operator=(const TXMLItems&) = delete;
    ~TXMLItems();

    // Takes ownership of node; gives its index.
    int Add(TXMLBase* node);
    int Count() const { return static_cast<int>(m_items.size()); }
    TXMLBase* GetItem(int index) const { return m_items.at(static_cast<std::size_t>(index)).get(); }
    // Children that are tags.
    int TagCount() const;
    // Removes the node without freeing it: the caller takes it over.
    std::unique_ptr<TXMLBase> Delete(int index);
    // Frees every node.
    void Clear();

private:
    std::vector<std::unique_ptr<TXMLBase>> m_items;
};

class TXMLTag : public TXMLBase
{
public:
    // With a parent the new tag is appended to parent->Items, which owns it; without
    // one the caller owns it.
    explicit TXMLTag(TXMLTag* parent = nullptr, const QString& name = {});

    static TXMLTag* CreateNamed(TXMLTag* parent, const QString& name) { return new TXMLTag(parent, name); }
    static TXMLTag* Create(TXMLTag* parent) { return new TXMLTag(parent); }

    // The texts of all text children, concatenated.
    QString GetText() const;

    QString Name;
    TXMLAttributes Attributes;
    TXMLItems Items;
};
