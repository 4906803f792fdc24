#include "client/views/ViewFileCost.h"

#include <algorithm>
#include <limits>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QtNumeric>

#include "client/views/BackgroundPictures.h"
#include "client/views/TBmpScrollBox.h"
#include "client/views/ViewFiles.h"
#include "client/visual/TEscalatorImage.h"
#include "client/visual/TMiniElevatorImage.h"
#include "client/visual/TMiniEscalatorImage.h"

namespace client {

namespace {

const QLatin1StringView ViewClass("TElevatorScrollBox");

bool is(const QString& name, QLatin1StringView wanted)
{
    return name.compare(wanted, Qt::CaseInsensitive) == 0;
}

// Sums and products of lengths that saturate: margins of many lines may add
// up to lengths whose area no 64-bit count holds.
qint64 plus(qint64 a, qint64 b)
{
    qint64 sum = 0;
    return qAddOverflow(a, b, &sum) ? std::numeric_limits<qint64>::max() : sum;
}

qint64 times(qint64 a, qint64 b)
{
    qint64 product = 0;
    return qMulOverflow(a, b, &product) ? std::numeric_limits<qint64>::max() : product;
}

// A place or size as reading gives it to the object: values beyond the bound are left out.
bool applied(const PropertyValue& value)
{
    return value.type == PropertyValue::Type::Integer && value.integer >= -MaxViewCoordinate &&
           value.integer <= MaxViewCoordinate;
}

// The largest of the values the file gives the property, at least least.
qint64 largest(const ComponentNode& node, QLatin1StringView name, qint64 least)
{
    qint64 result = least;
    for (const auto& [property, value] : node.properties) {
        if (is(property, name) && applied(value))
            result = std::max(result, value.integer);
    }
    return result;
}

qint64 last(const ComponentNode& node, QLatin1StringView name, qint64 fallback)
{
    qint64 result = fallback;
    for (const auto& [property, value] : node.properties) {
        if (is(property, name) && applied(value))
            result = value.integer;
    }
    return result;
}

// Each line moves the picture's edge by at most its value.
qint64 sumOfMagnitudes(const ComponentNode& node, QLatin1StringView name)
{
    qint64 sum = 0;
    for (const auto& [property, value] : node.properties) {
        if (is(property, name) && applied(value))
            sum = plus(sum, qAbs(value.integer));
    }
    return sum;
}

const PropertyValue* lastValue(const ComponentNode& node, QLatin1StringView name, PropertyValue::Type type)
{
    const PropertyValue* found = nullptr;
    for (const auto& [property, value] : node.properties) {
        if (is(property, name) && value.type == type)
            found = &value;
    }
    return found;
}

bool isTrue(const ComponentNode& node, QLatin1StringView name)
{
    const PropertyValue* value = lastValue(node, name, PropertyValue::Type::Identifier);
    return value && value->text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

TAlign alignOf(const ComponentNode& node)
{
    static const QList<std::pair<QLatin1StringView, TAlign>> names{
        {QLatin1StringView("alTop"), TAlign::alTop},       {QLatin1StringView("alBottom"), TAlign::alBottom},
        {QLatin1StringView("alLeft"), TAlign::alLeft},     {QLatin1StringView("alRight"), TAlign::alRight},
        {QLatin1StringView("alClient"), TAlign::alClient},
    };
    const PropertyValue* value = lastValue(node, QLatin1StringView("Align"), PropertyValue::Type::Identifier);
    for (const auto& [name, align] : names) {
        if (value && is(value->text, name))
            return align;
    }
    return TAlign::alNone;
}

// The background a view keeps: a file it names wins over an embedded picture.
qint64 backgroundPixels(const ComponentNode& view, const QString& folder)
{
    const auto pixelsOf = [](const QSize& size) { return size.isValid() ? qint64(size.width()) * size.height() : 0; };
    qint64 pixels = 0;
    if (const PropertyValue* data =
            lastValue(view, QLatin1StringView("BackBitmap.Data"), PropertyValue::Type::Binary)) {
        const qint64 embedded = pixelsOf(BackgroundPictures::sizeOfData(data->data));
        if (embedded <= BackgroundPictures::MaxPixels)
            pixels = embedded;
    }
    if (const PropertyValue* file = lastValue(view, QLatin1StringView("BackBitmapFile"), PropertyValue::Type::String);
        file && !file->text.isEmpty()) {
        const QString path =
            QFileInfo(file->text).isFile() || folder.isEmpty() ? file->text : QDir(folder).filePath(file->text);
        pixels = std::max(pixels, pixelsOf(BackgroundPictures::sizeOfFile(path)));
    }
    return pixels;
}

} // namespace

ViewFileCost ViewFileCost::of(const ComponentNode& View, const QSize& Visible, const QString& Folder)
{
    ViewFileCost cost;
    cost.m_controls = countControls(View);
    // Beyond the bound the view is refused for its number alone.
    if (cost.m_controls > MaxViewPictures)
        return cost;
    const Size shown{std::max<qint64>(Visible.width(), largest(View, QLatin1StringView("Width"), 0)),
                     std::max<qint64>(Visible.height(), largest(View, QLatin1StringView("Height"), 0))};
    cost.addView(View, shown, Folder);
    return cost;
}

qint64 ViewFileCost::countControls(const ComponentNode& view)
{
    qint64 count = 0;
    for (const ComponentNode& child : view.children) {
        ++count;
        if (is(child.className, ViewClass))
            count += countControls(child);
    }
    return count;
}

ViewFileCost::Size ViewFileCost::madeSize(const ComponentNode& node)
{
    // The sizes each class is made with; a large lift picture sets its own
    // width from its zoom level, shaft and button columns, at most this wide,
    // and is never less than twice its shaft high.
    const auto of = [](const QSize& size) { return Size{size.width(), size.height()}; };
    static const QList<std::pair<QLatin1StringView, Size>> sizes{
        {QLatin1StringView("TElevatorImage"), {480, 400}},
        {QLatin1StringView("TMiniElevatorImage"), of(TMiniElevatorImage::MadeSize)},
        {QLatin1StringView("TEscalatorImage"), of(TEscalatorImage::MadeSize)},
        {QLatin1StringView("TMiniEscalatorImage"), of(TMiniEscalatorImage::MadeSize)},
        {ViewClass, of(TBmpScrollBox::MadeSize)},
    };
    for (const auto& [name, size] : sizes) {
        if (is(node.className, name))
            return size;
    }
    return of(TMonitorImage::MadeSize);
}

void ViewFileCost::addPixels(qint64 pixels)
{
    m_pixels = plus(m_pixels, pixels);
}

void ViewFileCost::addView(const ComponentNode& view, Size shown, const QString& folder)
{
    const qint64 background = backgroundPixels(view, folder);
    addPixels(background);
    // A stretched background is drawn again at the view's size.
    if (background > 0 && isTrue(view, QLatin1StringView("Stretch")))
        addPixels(times(shown.width, shown.height));

    // The size of each control as the file gives it, and the client area the
    // layout spans: the visible area, the aligned controls side by side, and
    // the unaligned ones where they stand.
    QList<Size> sizes;
    Size client = shown;
    qint64 lefts = 0;
    qint64 tops = 0;
    for (const ComponentNode& child : view.children) {
        const Size made = madeSize(child);
        Size size{largest(child, QLatin1StringView("width"), made.width),
                  largest(child, QLatin1StringView("height"), made.height)};
        size.width = std::max(size.width, largest(child, QLatin1StringView("Constraints.MinWidth"), 0));
        size.height = std::max(size.height, largest(child, QLatin1StringView("Constraints.MinHeight"), 0));
        // The margins of a large lift picture move its edges, whatever its size says.
        size.width = plus(size.width, plus(sumOfMagnitudes(child, QLatin1StringView("SpaceLeft")),
                                           sumOfMagnitudes(child, QLatin1StringView("SpaceRight"))));
        size.height = plus(size.height, plus(sumOfMagnitudes(child, QLatin1StringView("SpaceTop")),
                                             sumOfMagnitudes(child, QLatin1StringView("SpaceBottom"))));
        sizes.append(size);
        switch (alignOf(child)) {
        case TAlign::alLeft:
        case TAlign::alRight:
            lefts = plus(lefts, size.width);
            break;
        case TAlign::alTop:
        case TAlign::alBottom:
            tops = plus(tops, size.height);
            break;
        case TAlign::alClient:
            break;
        default:
            client.width = std::max(client.width,
                                    plus(std::max<qint64>(0, last(child, QLatin1StringView("Left"), 0)), size.width));
            client.height = std::max(client.height,
                                     plus(std::max<qint64>(0, last(child, QLatin1StringView("Top"), 0)), size.height));
            break;
        }
    }
    client.width = std::max(client.width, lefts);
    client.height = std::max(client.height, tops);

    for (qsizetype i = 0; i < view.children.size(); ++i) {
        const ComponentNode& child = view.children[i];
        Size size = sizes[i];
        switch (alignOf(child)) {
        case TAlign::alLeft:
        case TAlign::alRight:
            size.height = client.height;
            break;
        case TAlign::alTop:
        case TAlign::alBottom:
            size.width = client.width;
            break;
        case TAlign::alClient:
            size = client;
            break;
        default:
            break;
        }
        if (is(child.className, ViewClass))
            addView(child, size, folder);
        else
            addPicture(child, size);
    }
}

void ViewFileCost::addPicture(const ComponentNode& picture, Size size)
{
    addPixels(times(size.width, size.height));
    // The text strips a file sizes: each as wide as the picture at least (the
    // strips that follow its width), as high as the file says or as a strip
    // is made.
    constexpr qint64 MadeStripHeight = 22;
    QHash<QString, Size> strips;
    for (const auto& [property, value] : picture.properties) {
        QString name;
        QString field;
        if (!SplitStripProperty(property, &name, &field) || !applied(value))
            continue;
        const bool width = is(field, QLatin1StringView("Width"));
        if (!width && !is(field, QLatin1StringView("Height")))
            continue;
        Size& strip = strips[name.toLower()];
        if (width)
            strip.width = std::max(strip.width, value.integer);
        else
            strip.height = std::max(strip.height, value.integer);
    }
    for (const Size& strip : std::as_const(strips))
        addPixels(times(std::max(strip.width, size.width), std::max(strip.height, MadeStripHeight)));
}

} // namespace client
