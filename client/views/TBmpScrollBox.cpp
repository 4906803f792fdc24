/*
 * A scroll area whose viewport paints a colour and a background picture behind a see-through
 * ScrollBoxClient, which holds and aligns the controls. The picture has two sources: SetBackBitmap
 * sets both the embedded and the painted image, while SetBackBitmapFile replaces only the painted
 * one, and only when the file is found and decodes. Painting happens in the viewport's paint
 * event, so the background does not move when the client scrolls. publishedProperties exposes
 * these settings as named properties with getters, setters and rules for when each is stored.
 */
#include "client/views/TBmpScrollBox.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QResizeEvent>

#include "client/views/BackgroundPictures.h"
#include "client/views/ScrollBoxClient.h"
#include "client/visual/Color32.h"

namespace client {

namespace {

bool isFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

TBmpScrollBox::TBmpScrollBox(QWidget* parent) : QScrollArea(parent)
{
    // The platform's size of a new scroll box.
    resize(MadeSize);
    setFrameShape(QFrame::NoFrame);
    // The client asks this box, through the virtual ControlAlign, which alignment each control
    // has, so subclasses can add alignments of their own.
    m_client = new ScrollBoxClient(this, [this](QWidget* control) { return ControlAlign(control); });
    setWidget(m_client);
    // Not resizable: the client's size comes from its own layout, so it can grow beyond the
    // viewport and scroll.
    setWidgetResizable(false);
    // The box paints the background behind the client, which stays see-through.
    m_client->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

// Without Detach, hiding those controls would run the client's layout, and its callback would call
// ControlAlign on an object already destroyed.
TBmpScrollBox::~TBmpScrollBox()
{
    // The client hides and frees its controls after this box is gone.
    m_client->Detach();
}

QWidget* TBmpScrollBox::ClientWidget() const
{
    return m_client;
}

void TBmpScrollBox::AlignControls()
{
    // The viewport size is the smallest area the layout fills, so a client-aligned control covers
    // at least the visible area.
    m_client->SetVisibleSize(viewport()->size());
}

void TBmpScrollBox::SetAlignmentHeld(bool held)
{
    m_client->SetAlignmentHeld(held);
}

TAlign TBmpScrollBox::ControlAlign(QWidget* control) const
{
    if (auto* picture = qobject_cast<TMonitorImage*>(control))
        return picture->Align();
    if (auto* box = qobject_cast<TBmpScrollBox*>(control))
        return box->Align();
    return TAlign::alNone;
}

void TBmpScrollBox::SetBackBitmap(const QImage& Value)
{
    m_backBitmap = Value;
    // Both images are replaced, so a picture loaded from a file earlier is painted no more until
    // SetBackBitmapFile runs again.
    m_background = Value;
    viewport()->update();
}

void TBmpScrollBox::SetBackBitmapTop(int Value)
{
    m_backBitmapTop = Value;
    viewport()->update();
}

void TBmpScrollBox::SetStretch(bool Value)
{
    m_stretch = Value;
    viewport()->update();
}

void TBmpScrollBox::SetStretchFilter(TStretchFilter Value)
{
    m_stretchFilter = Value;
    viewport()->update();
}

QString TBmpScrollBox::existingBitmapFile() const
{
    // The name is tried first as given, absolute or relative to the working directory, then joined
    // to BaseFolder. An empty string is returned when neither is an existing file.
    if (isFile(m_backBitmapFile))
        return m_backBitmapFile;
    if (m_backBitmapFile.isEmpty() || m_baseFolder.isEmpty())
        return QString();
    const QString underBase = QDir(m_baseFolder).filePath(m_backBitmapFile);
    return isFile(underBase) ? underBase : QString();
}

void TBmpScrollBox::SetBackBitmapFile(const QString& Value)
{
    m_backBitmapFile = Value;
    const QString file = existingBitmapFile();
    if (!file.isEmpty()) {
        // A file that does not decode leaves the painted picture unchanged; nothing is cleared.
        if (const std::optional<QImage> image = BackgroundPictures::fromFile(file))
            m_background = *image;
    }
    viewport()->update();
}

bool TBmpScrollBox::HasBitmapFile() const
{
    return !existingBitmapFile().isEmpty();
}

bool TBmpScrollBox::HasPropertyBitmap() const
{
    // True when no background file is found while some picture is painted.
    return !HasBitmapFile() && !m_background.isNull();
}

void TBmpScrollBox::SetColor(TColor Value)
{
    m_color = Value;
    viewport()->update();
}

void TBmpScrollBox::SetAlign(TAlign Value)
{
    m_align = Value;
    // The box can itself be a control in an enclosing box's client, whose layout must rerun for
    // the new alignment to take effect. Under any other parent, only the value is stored.
    if (auto* client = qobject_cast<ScrollBoxClient*>(parentWidget()))
        client->AlignControls();
}

void TBmpScrollBox::SetBorderStyle(TBorderStyle Value)
{
    m_borderStyle = Value;
    setFrameStyle(Value == TBorderStyle::bsSingle ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
}

void TBmpScrollBox::resizeEvent(QResizeEvent* event)
{
    // The stretched background depends on the viewport's size, so it is repainted. The viewport
    // has its new size only after the base handler, and AlignControls then passes that size to the
    // client.
    viewport()->update();
    QScrollArea::resizeEvent(event);
    AlignControls();
}

bool TBmpScrollBox::viewportEvent(QEvent* event)
{
    // Only paint events are taken over; all other viewport events go to the scroll area.
    if (event->type() != QEvent::Paint)
        return QScrollArea::viewportEvent(event);
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), toQColor(m_color));
    paintBackground(painter);
    // Returning true without the base handler leaves the viewport with just the colour and the
    // background; the client paints its children above it.
    return true;
}

void TBmpScrollBox::paintBackground(QPainter& painter)
{
    if (m_background.isNull())
        return;
    if (!m_stretch) {
        // Unstretched, the picture is drawn at its natural size from BackBitmapTop down, clipped
        // by the viewport.
        painter.drawImage(0, m_backBitmapTop, m_background);
        return;
    }
    const QSize client = viewport()->size();
    const int height = client.height() - m_backBitmapTop;
    // Nothing is drawn when the strip above the background is as tall as the viewport or taller.
    if (client.width() <= 0 || height <= 0)
        return;
    // The picture is stretched over the whole visible area and only the part
    // below BackBitmapTop's height is kept, so its lowest rows are cut off.
    m_drawBitmap = QImage(client.width(), height, QImage::Format_ARGB32_Premultiplied);
    m_drawBitmap.fill(Qt::transparent);
    QPainter buffer(&m_drawBitmap);
    // Every filter but sfNearest gives the same smooth scaling here.
    buffer.setRenderHint(QPainter::SmoothPixmapTransform, m_stretchFilter != TStretchFilter::sfNearest);
    buffer.drawImage(QRect(QPoint(0, 0), client), m_background);
    buffer.end();
    painter.drawImage(0, m_backBitmapTop, m_drawBitmap);
}

QList<PropertyInfo> TBmpScrollBox::publishedProperties()
{
    using namespace Published;
    // Written in the declaration order of TStretchFilter, as are the border styles in
    // TBorderStyle's, matching the int casts below.
    static const QStringList filters{QStringLiteral("sfNearest"), QStringLiteral("sfLinear"),
                                     QStringLiteral("sfLinear2"), QStringLiteral("sfSpline")};
    static const QStringList borderStyles{QStringLiteral("bsNone"), QStringLiteral("bsSingle")};
    static const QStringList aligns{QStringLiteral("alNone"),  QStringLiteral("alTop"),   QStringLiteral("alBottom"),
                                    QStringLiteral("alLeft"),  QStringLiteral("alRight"), QStringLiteral("alClient"),
                                    QStringLiteral("alCustom")};
    // Values the box computes are shown but never kept.
    const auto readOnly = [](PropertyInfo info) {
        info.set = [](const PropertyValue&) { return false; };
        return neverStored(info);
    };
    // Without a file the name is empty, which is its default.
    const auto unlessEmpty = [](PropertyInfo info) {
        info.stored = [get = info.get] { return !get().text.isEmpty(); };
        return info;
    };
    PropertyInfo backBitmapData;
    backBitmapData.name = QStringLiteral("Data");
    // Data carries the embedded picture, not the painted one, so a picture that came from a file
    // is never written into the view.
    backBitmapData.get = [this] { return PropertyValue::fromBinary(BackgroundPictures::toData(m_backBitmap)); };
    backBitmapData.set = [this](const PropertyValue& value) {
        // A value that is not binary or does not decode is refused with false and leaves both
        // pictures as they were.
        if (value.type != PropertyValue::Type::Binary)
            return false;
        const std::optional<QImage> image = BackgroundPictures::fromData(value.data);
        if (!image)
            return false;
        SetBackBitmap(*image);
        return true;
    };
    backBitmapData.stored = [this] { return !m_backBitmap.isNull(); };
    // BackBitmap is a nested object holding only Data, and both are stored only while an embedded
    // picture exists.
    PropertyInfo backBitmap = object(QStringLiteral("BackBitmap"), [backBitmapData] { return QList{backBitmapData}; });
    backBitmap.stored = [this] { return !m_backBitmap.isNull(); };

    // DrawBitmap appears as an empty object and is never stored, because its buffer is rebuilt on
    // each stretched paint.
    PropertyInfo drawBitmap = object(QStringLiteral("DrawBitmap"), [] { return QList<PropertyInfo>(); });
    drawBitmap.stored = [] { return false; };

    // Left, Top, Width and Height act on the widget's geometry directly and carry no default here.
    return {
        integer(
            QStringLiteral("Left"), [this] { return x(); }, [this](int v) { move(v, y()); }),
        integer(
            QStringLiteral("Top"), [this] { return y(); }, [this](int v) { move(x(), v); }),
        integer(
            QStringLiteral("Width"), [this] { return width(); }, [this](int v) { resize(v, height()); }),
        integer(
            QStringLiteral("Height"), [this] { return height(); }, [this](int v) { resize(width(), v); }),
        enumeration(
            QStringLiteral("Align"), aligns, [this] { return int(m_align); }, [this](int v) { SetAlign(TAlign(v)); },
            0),
        Published::color(
            QStringLiteral("Color"), [this] { return m_color; }, [this](TColor v) { SetColor(v); }, clBtnFace),
        enumeration(
            QStringLiteral("BorderStyle"), borderStyles, [this] { return int(m_borderStyle); },
            [this](int v) { SetBorderStyle(TBorderStyle(v)); }, int(TBorderStyle::bsNone)),
        readOnly(boolean(
            QStringLiteral("HasPropertyBitmap"), [this] { return HasPropertyBitmap(); }, [](bool) {})),
        readOnly(boolean(
            QStringLiteral("HasBitmapFile"), [this] { return HasBitmapFile(); }, [](bool) {})),
        backBitmap,
        integer(
            QStringLiteral("BackBitmapTop"), [this] { return m_backBitmapTop; }, [this](int v) { SetBackBitmapTop(v); },
            0),
        boolean(
            QStringLiteral("Stretch"), [this] { return m_stretch; }, [this](bool v) { SetStretch(v); }, false),
        enumeration(
            QStringLiteral("StretchFilter"), filters, [this] { return int(m_stretchFilter); },
            [this](int v) { SetStretchFilter(TStretchFilter(v)); }, int(TStretchFilter::sfLinear2)),
        drawBitmap,
        unlessEmpty(string(
            QStringLiteral("BackBitmapFile"), [this] { return m_backBitmapFile; },
            [this](const QString& v) { SetBackBitmapFile(v); })),
    };
}

} // namespace client
