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
#include "client/visual/TElevatorImage.h"
#include "client/visual/TEscalatorImage.h"
#include "client/visual/TMiniElevatorImage.h"
#include "client/visual/TMiniEscalatorImage.h"

namespace client {

namespace {

const QLatin1StringView ViewClass("TElevatorScrollBox");
// The zoom level a large lift picture is made with.
constexpr qint64 MadeZoomLevel = 2;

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

// What the client keeps for one picture of a kind while it is shown and its
// lift moves: bytes per pixel of its area (its own bitmap, the layers'
// bitmaps, a veil over a lift that is switched off, the copies made to draw
// them fast), more for a see-through or turned picture, which is composed in
// a buffer of its own first, and bytes whatever its size (the widget, its
// layers, texts and timers). Measured with every picture painted and fed
// changing states, so that the cabin, door, veil and call-button layers were
// all made, and rounded up; an overview escalator's arrows are composed anew
// at each change, and the peak of that counts.
struct Weight
{
    qint64 perPixel;
    qint64 seeThroughPerPixel;
    qint64 fixed;
};

Weight weightOf(ViewFileCost::Kind kind)
{
    constexpr qint64 KB = 1024;
    switch (kind) {
    case ViewFileCost::Kind::LargeLift:
        return {10, 14, 32 * KB};
    case ViewFileCost::Kind::OverviewLift:
        return {9, 13, 32 * KB};
    case ViewFileCost::Kind::Escalator:
        return {9, 13, 32 * KB};
    case ViewFileCost::Kind::OverviewEscalator:
        return {20, 20, 40 * KB};
    case ViewFileCost::Kind::View:
        return {0, 0, 32 * KB};
    case ViewFileCost::Kind::Other:
        break;
    }
    return {20, 20, 40 * KB};
}

// A text strip keeps its drawing and the copy it is drawn from. A strip as
// wide as its picture and as high as a strip is made is part of what the
// picture's weight measured; only what a file makes larger counts again.
constexpr qint64 StripBytesPerPixel = 8;
constexpr qint64 MadeStripHeight = 22;
// A background is kept as a 32-bit picture and may be converted once more
// to be drawn; a stretched one is drawn into a buffer of the view's size.
constexpr qint64 BackgroundBytesPerPixel = 8;
constexpr qint64 StretchedBytesPerPixel = 4;

// A size as reading gives it to the object: values beyond the bound are left out.
bool applied(const PropertyValue& value)
{
    return value.type == PropertyValue::Type::Integer && value.integer >= -MaxPictureSide &&
           value.integer <= MaxPictureSide;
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

// The place the file gives last, as reading applies it; 0 where it gives none it reads.
qint64 place(const ComponentNode& node, QLatin1StringView name)
{
    qint64 result = 0;
    for (const auto& [property, value] : node.properties) {
        if (is(property, name) && value.type == PropertyValue::Type::Integer && value.integer >= -MaxViewPlace &&
            value.integer <= MaxViewPlace)
            result = value.integer;
    }
    return result;
}

// The value the file gives the property last, as the object keeps it.
qint64 last(const ComponentNode& node, QLatin1StringView name, qint64 fallback)
{
    qint64 result = fallback;
    for (const auto& [property, value] : node.properties) {
        if (is(property, name) && applied(value))
            result = value.integer;
    }
    return result;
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

bool isFalse(const ComponentNode& node, QLatin1StringView name)
{
    const PropertyValue* value = lastValue(node, name, PropertyValue::Type::Identifier);
    return value && value->text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
}

// A see-through or turned picture is composed in a buffer before it is drawn.
bool composedFirst(const ComponentNode& picture)
{
    const PropertyValue* angle = lastValue(picture, QLatin1StringView("Angle"), PropertyValue::Type::Integer);
    return isTrue(picture, QLatin1StringView("Transparent")) || (angle && angle->integer != 0);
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

ViewFileCost ViewFileCost::of(const ComponentNode& View, const QString& Folder)
{
    ViewFileCost cost;
    cost.m_controls = countControls(View);
    // Beyond the bound the view is refused for its number alone.
    if (cost.m_controls > MaxViewPictures)
        return cost;
    // The view itself is as large as the main window makes it; the size the
    // file gives it is that of the window it was saved from.
    cost.addView(View, Size{ReferenceView.width(), ReferenceView.height()}, Folder);
    return cost;
}

ViewFileCost::Kind ViewFileCost::Heaviest() const
{
    return Kind(std::max_element(m_bytesOf.begin(), m_bytesOf.end()) - m_bytesOf.begin());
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

ViewFileCost::Kind ViewFileCost::kindOf(const ComponentNode& node)
{
    static const QList<std::pair<QLatin1StringView, Kind>> kinds{
        {QLatin1StringView("TElevatorImage"), Kind::LargeLift},
        {QLatin1StringView("TMiniElevatorImage"), Kind::OverviewLift},
        {QLatin1StringView("TEscalatorImage"), Kind::Escalator},
        {QLatin1StringView("TMiniEscalatorImage"), Kind::OverviewEscalator},
        {ViewClass, Kind::View},
    };
    for (const auto& [name, kind] : kinds) {
        if (is(node.className, name))
            return kind;
    }
    return Kind::Other;
}

ViewFileCost::Size ViewFileCost::madeSize(const ComponentNode& node)
{
    // The sizes each class is made with.
    const auto of = [](const QSize& size) { return Size{size.width(), size.height()}; };
    switch (kindOf(node)) {
    case Kind::LargeLift:
        return {0, 400};
    case Kind::OverviewLift:
        return of(TMiniElevatorImage::MadeSize);
    case Kind::Escalator:
        return of(TEscalatorImage::MadeSize);
    case Kind::OverviewEscalator:
        return of(TMiniEscalatorImage::MadeSize);
    case Kind::View:
        return of(TBmpScrollBox::MadeSize);
    case Kind::Other:
        break;
    }
    return of(TMonitorImage::MadeSize);
}

void ViewFileCost::add(Kind kind, qint64 bytes)
{
    m_bytes = plus(m_bytes, bytes);
    m_bytesOf[size_t(kind)] = plus(m_bytesOf[size_t(kind)], bytes);
}

void ViewFileCost::addView(const ComponentNode& view, Size shown, const QString& folder)
{
    ++m_count[size_t(Kind::View)];
    add(Kind::View, weightOf(Kind::View).fixed);
    const qint64 background = backgroundPixels(view, folder);
    add(Kind::View, times(background, BackgroundBytesPerPixel));
    // A stretched background is drawn again at the view's size.
    if (background > 0 && isTrue(view, QLatin1StringView("Stretch")))
        add(Kind::View, times(times(shown.width, shown.height), StretchedBytesPerPixel));

    // The size of each control as the file gives it, and the client area the
    // layout spans: the view's size, the aligned controls side by side, and
    // the unaligned ones where they stand; a hidden control takes no room.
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
        // A large lift picture sets its own width, once read, from its shaft
        // and its margins, whatever its width says, and is never less than
        // twice its shaft high.
        if (kindOf(child) == Kind::LargeLift) {
            const qint64 shaft =
                TElevatorImage::ShaftWidth(int(last(child, QLatin1StringView("ZoomLevel"), MadeZoomLevel)),
                                           isTrue(child, QLatin1StringView("ViewShaftEx")));
            size.width = std::max(
                size.width, plus(shaft, plus(std::max<qint64>(0, last(child, QLatin1StringView("SpaceLeft"), 0)),
                                             std::max<qint64>(0, last(child, QLatin1StringView("SpaceRight"), 0)))));
            size.height = std::max(size.height, 2 * shaft);
        }
        sizes.append(size);
        if (isFalse(child, QLatin1StringView("Visible")))
            continue;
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
            client.width =
                std::max(client.width, plus(std::max<qint64>(0, place(child, QLatin1StringView("Left"))), size.width));
            client.height =
                std::max(client.height, plus(std::max<qint64>(0, place(child, QLatin1StringView("Top"))), size.height));
            break;
        }
    }
    client.width = std::max(client.width, lefts);
    client.height = std::max(client.height, tops);
    // What the controls aligned top and bottom, and left and right, leave.
    const Size rest{client.width - lefts, client.height - tops};

    for (qsizetype i = 0; i < view.children.size(); ++i) {
        const ComponentNode& child = view.children[i];
        Size size = sizes[i];
        switch (alignOf(child)) {
        case TAlign::alLeft:
        case TAlign::alRight:
            size.height = std::max(size.height, rest.height);
            break;
        case TAlign::alTop:
        case TAlign::alBottom:
            size.width = std::max(size.width, client.width);
            break;
        case TAlign::alClient:
            size = {std::max(size.width, rest.width), std::max(size.height, rest.height)};
            break;
        default:
            break;
        }
        if (kindOf(child) == Kind::View)
            addView(child, size, folder);
        else
            addPicture(child, size);
    }
}

void ViewFileCost::addPicture(const ComponentNode& picture, Size size)
{
    const Kind kind = kindOf(picture);
    const Weight weight = weightOf(kind);
    ++m_count[size_t(kind)];
    const qint64 perPixel = composedFirst(picture) ? weight.seeThroughPerPixel : weight.perPixel;
    add(kind, plus(times(times(size.width, size.height), perPixel), weight.fixed));
    // The text strips a file sizes: each as wide as the picture at least (the
    // strips that follow its width), as high as the file says or as a strip
    // is made.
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
    const qint64 made = times(size.width, MadeStripHeight);
    for (const Size& strip : std::as_const(strips)) {
        const qint64 area = times(std::max(strip.width, size.width), std::max(strip.height, MadeStripHeight));
        add(kind, times(area - made, StripBytesPerPixel));
    }
}

} // namespace client
