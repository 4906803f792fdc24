#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "client/core/MonitorPictures.h"

namespace client {

struct PictureFont;

// A value as a view file writes it.
struct PropertyValue
{
    enum class Type { Integer, Float, String, Identifier, Set, List, Binary };

    Type type = Type::Integer;
    qint64 integer = 0;
    double number = 0;
    QString text;      // String, Identifier
    QStringList items; // Set (identifiers), List (strings)
    QByteArray data;   // Binary

    static PropertyValue fromInteger(qint64 value);
    static PropertyValue fromFloat(double value);
    static PropertyValue fromString(const QString& value);
    static PropertyValue fromIdentifier(const QString& value);
    static PropertyValue fromSet(const QStringList& members);
    static PropertyValue fromList(const QStringList& lines);
    static PropertyValue fromBinary(const QByteArray& data);

    friend bool operator==(const PropertyValue& a, const PropertyValue& b);
};

// One published property of an object, bound to that object. A property with
// children is a sub-object whose properties are written under dotted names
// ("Font.Height", "TxtLayerName.Color").
struct PropertyInfo
{
    QString name;
    std::function<PropertyValue()> get;
    // False when the value does not suit the property.
    std::function<bool(const PropertyValue&)> set;
    // Whether a view file holds it.
    std::function<bool()> stored;
    std::function<QList<PropertyInfo>()> children;

    bool isObject() const { return bool(children); }
};

// Something with published properties, in the order a view file writes them.
class Persistent
{
public:
    virtual ~Persistent() = default;
    virtual QList<PropertyInfo> publishedProperties() = 0;
};

// When a property is written: always, never, or when its value is not its default.
class Storage
{
public:
    static Storage always() { return Storage(Kind::Always, {}); }
    static Storage never() { return Storage(Kind::Never, {}); }
    static Storage unlessDefault(const PropertyValue& def) { return Storage(Kind::UnlessDefault, def); }

    std::function<bool()> bind(std::function<PropertyValue()> get) const;

private:
    enum class Kind { Always, Never, UnlessDefault };
    Storage(Kind kind, PropertyValue def) : m_kind(kind), m_default(std::move(def)) {}
    Kind m_kind;
    PropertyValue m_default;
};

// Builders for the property kinds of the pictures.
namespace Published {

PropertyInfo integer(const QString& name, std::function<int()> get, std::function<void(int)> set,
                     const std::optional<int>& def = std::nullopt);
PropertyInfo boolean(const QString& name, std::function<bool()> get, std::function<void(bool)> set,
                     const std::optional<bool>& def = std::nullopt);
PropertyInfo string(const QString& name, std::function<QString()> get, std::function<void(const QString&)> set);
PropertyInfo floating(const QString& name, std::function<double()> get, std::function<void(double)> set,
                      const std::optional<double>& def = std::nullopt);
// An enumeration: Names in the order of its elements.
PropertyInfo enumeration(const QString& name, const QStringList& names, std::function<int()> get,
                         std::function<void(int)> set, const std::optional<int>& def = std::nullopt);
// A set: bit n = element n of Names.
PropertyInfo set(const QString& name, const QStringList& names, std::function<quint32()> get,
                 std::function<void(quint32)> set, const std::optional<quint32>& def = std::nullopt);
// A string list: written only when it holds lines.
PropertyInfo stringList(const QString& name, std::function<QStringList()> get,
                        std::function<void(const QStringList&)> set);
PropertyInfo color32(const QString& name, std::function<TColor32()> get, std::function<void(TColor32)> set,
                     const std::optional<TColor32>& def = std::nullopt);
// A Windows colour: by name where it has one, else as a number.
PropertyInfo color(const QString& name, std::function<TColor()> get, std::function<void(TColor)> set,
                   const std::optional<TColor>& def = std::nullopt);
PropertyInfo object(const QString& name, std::function<QList<PropertyInfo>()> children);
// A font, changed as a whole through Set.
PropertyInfo font(const QString& name, std::function<PictureFont()> get, std::function<void(const PictureFont&)> set);

// A reference to another component, written as that component's name, and only
// while there is one; set looks the name up and says whether it found it.
PropertyInfo component(const QString& name, std::function<QString()> get, std::function<bool(const QString&)> set);

// An event handler, kept by its name: a view file names handlers of a form this
// program does not have, so the name is only read and written back. Written
// only while there is one.
PropertyInfo handler(const QString& name, std::function<QString()> get, std::function<void(const QString&)> set);

// Marks a property as one a view file never holds (it is still read).
PropertyInfo neverStored(PropertyInfo info);

} // namespace Published

// One component of a view file: "object <Name>: <Class>", its property lines,
// the components it owns, "end".
struct ComponentNode
{
    QString name;
    QString className;
    QList<std::pair<QString, PropertyValue>> properties;
    QList<ComponentNode> children;
};

// The text form of view files.
namespace ComponentText {

// The property lines of object (sub-objects under dotted names), each line
// indented by Indent blanks, in the object's order.
QStringList writeProperties(Persistent& object, int indent);
// "object Name: ClassName", the properties, the given child blocks, "end".
QString writeComponent(Persistent& object, const QString& name, const QString& className, int indent = 0,
                       const QStringList& childBlocks = {});

// Objects nested deeper than this are refused.
constexpr int MaxNesting = 32;

struct ReadResult
{
    // What was read: all of it when complete, else the part before the fault
    // (an empty class name when not even the first line was one).
    ComponentNode node;
    bool complete = false;
    QString error;
};

// Reads one component block with its children, as far as it is sound.
ReadResult read(const QString& text);
// Reads one component block with its children; nothing (and the reason in error)
// for a text that is not one.
std::optional<ComponentNode> parse(const QString& text, QString* error = nullptr);

// Gives the properties of node to object; a name object does not have, or a value
// that does not suit it, is skipped and reported in errors.
void applyProperties(Persistent& object, const ComponentNode& node, QStringList* errors = nullptr);
bool applyProperty(Persistent& object, const QString& dottedName, const PropertyValue& value, QString* error = nullptr);

// The text of one value as it stands behind "Name = ".
QString formatValue(const PropertyValue& value, int indent);

} // namespace ComponentText

} // namespace client
