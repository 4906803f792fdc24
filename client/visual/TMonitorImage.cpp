/*
 * Implements the base monitor picture: a layered image with a name strip, a rotation, published
 * properties and mouse handling. Setters store a value and end in Changed(), which repaints when
 * ChangeRepaintsWhole() allows and always emits stateChanged(). Rotation is a paint stage set up
 * in the constructor: RotateBitmap turns the finished buffer and caches the shrink factor, and
 * UnrotatePoint uses that factor to map mouse positions back for layer hit tests. Press, move and
 * release share m_dragPending, m_dragged and m_dragStart to tell a click from a drag.
 */
#include "client/visual/TMonitorImage.h"

#include <cmath>
#include <numbers>

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTransform>

#include "client/visual/Color32.h"
#include "client/visual/TTextLayer.h"

namespace client {

namespace {

// One row of the cursor table: the name written for a cursor property, its numeric id and the Qt
// shape shown for it.
struct NamedCursor
{
    const char* name;
    int id;
    Qt::CursorShape shape;
};

// The first name of an id is the one written.
constexpr NamedCursor Cursors[] = {
    {"crDefault", 0, Qt::ArrowCursor},
    {"crNone", -1, Qt::BlankCursor},
    {"crArrow", -2, Qt::ArrowCursor},
    {"crCross", -3, Qt::CrossCursor},
    {"crIBeam", -4, Qt::IBeamCursor},
    {"crSizeNESW", -6, Qt::SizeBDiagCursor},
    {"crSizeNS", -7, Qt::SizeVerCursor},
    {"crSizeNWSE", -8, Qt::SizeFDiagCursor},
    {"crSizeWE", -9, Qt::SizeHorCursor},
    {"crUpArrow", -10, Qt::UpArrowCursor},
    {"crHourGlass", -11, Qt::WaitCursor},
    {"crDrag", -12, Qt::DragMoveCursor},
    {"crNoDrop", -13, Qt::ForbiddenCursor},
    {"crHSplit", -14, Qt::SplitHCursor},
    {"crVSplit", -15, Qt::SplitVCursor},
    {"crMultiDrag", -16, Qt::DragCopyCursor},
    {"crSQLWait", -17, Qt::BusyCursor},
    {"crNo", -18, Qt::ForbiddenCursor},
    {"crAppStart", -19, Qt::BusyCursor},
    {"crHelp", -20, Qt::WhatsThisCursor},
    {"crHandPoint", -21, Qt::PointingHandCursor},
    {"crSizeAll", -22, Qt::SizeAllCursor},
    {"crSize", -22, Qt::SizeAllCursor},
};

// Linear search that returns the first row with the id. For -22 it finds crSizeAll, so that name
// is the one written. For an id with no row, such as -5, it returns nullptr.
const NamedCursor* cursorById(int id)
{
    for (const NamedCursor& cursor : Cursors) {
        if (cursor.id == id)
            return &cursor;
    }
    return nullptr;
}

PropertyInfo cursorProperty(const QString& name, std::function<int()> get, std::function<void(int)> set, int def)
{
    // Turns an id into what a property holds: the table name when the id has a row, otherwise the
    // bare integer. An id outside the table therefore still survives a write and a read.
    const auto toValue = [](int id) {
        const NamedCursor* named = cursorById(id);
        return named ? PropertyValue::fromIdentifier(QString::fromLatin1(named->name)) : PropertyValue::fromInteger(id);
    };
    PropertyInfo info;
    info.name = name;
    info.get = [get, toValue] { return toValue(get()); };
    info.set = [set](const PropertyValue& value) {
        // Integers are passed through unchecked. SetCursorId keeps any value and only falls back
        // to the arrow shape for display.
        if (value.type == PropertyValue::Type::Integer) {
            set(int(value.integer));
            return true;
        }
        if (value.type != PropertyValue::Type::Identifier)
            return false;
        // Names match case-insensitively, and both crSize and crSizeAll map to -22. An unknown
        // name, or a value that is neither an integer nor an identifier, is rejected by returning
        // false.
        for (const NamedCursor& cursor : Cursors) {
            if (value.text.compare(QLatin1String(cursor.name), Qt::CaseInsensitive) == 0) {
                set(cursor.id);
                return true;
            }
        }
        return false;
    };
    // The default goes through toValue so it has the same form as the getter's result. For
    // example, the DragCursor default -12 becomes the identifier crDrag.
    info.stored = Storage::unlessDefault(toValue(def)).bind(info.get);
    return info;
}

// Finds the factor that fits the picture, rotated by angle degrees, inside its own box. It
// measures the rotated extent of the (width-1)x(height-1) rectangle. For 192x192 at 45°, across =
// down = 2*191*0.7071 ≈ 270.1, giving 192/270.1 ≈ 0.711. At 90° both extents are 191, giving
// 192/191 ≈ 1.005.
double rotationScaleFor(int width, int height, int angle)
{
    const double a = angle * std::numbers::pi / 180.0;
    const double w = width - 1;
    const double h = height - 1;
    const double across = std::abs(w * std::cos(a)) + std::abs(h * std::sin(a));
    const double down = std::abs(w * std::sin(a)) + std::abs(h * std::cos(a));
    // A degenerate extent, such as a one-pixel-wide picture at 0°, would divide by zero, so no
    // scaling is applied.
    if (across <= 0 || down <= 0)
        return 1.0;
    return std::min(width / across, height / down);
}

} // namespace

TMonitorImage::TMonitorImage(QWidget* parent) : LayeredImage(parent)
{
    resize(MadeSize);
    // The stage rotates the composed buffer, and the predicate reports whether the stage applies,
    // so a picture at 0° is drawn unturned.
    addPaintStage(
        [this](QImage& buffer) {
            if (m_angle != 0)
                RotateBitmap(buffer);
        },
        [this] { return m_angle != 0; });
    // The name strip keeps its own colours instead of the parent's. It spans the top of the
    // picture, at most 20 pixels high, and is tagged so mousePressEvent can recognise a hit on it.
    m_nameLayer = addLayer<TTextLayer>();
    m_nameLayer->SetUseParentColor(false);
    m_nameLayer->SetFontColor(clWhite);
    m_nameLayer->SetColor(0xFF00007Fu);
    m_nameLayer->SetBounds(0, 0, width(), qMin(20, height()));
    m_nameLayer->setTag(NameLayerTag);
}

TMonitorImage::~TMonitorImage() = default;

void TMonitorImage::Changed()
{
    // Pictures whose layers request their own areas skip the full repaint, but listeners are
    // notified either way.
    if (ChangeRepaintsWhole())
        update();
    emit stateChanged();
}

void TMonitorImage::SetEnabled(bool value)
{
    m_enabled = value;
    Changed();
}

void TMonitorImage::SetExtendedState(TExtendedState value)
{
    m_extendedState = value;
    Changed();
}

void TMonitorImage::SetStatus(TColor32 BackColor, TColor FontColor, const QString& Text)
{
    m_statusBackColor = BackColor;
    m_statusFontColor = FontColor;
    m_statusText = Text;
    Changed();
}

void TMonitorImage::SetStatusText(const QString& Text)
{
    // Replaces only the text; both status colours are kept.
    SetStatus(m_statusBackColor, m_statusFontColor, Text);
}

void TMonitorImage::SetControlName(const QString& Value)
{
    m_controlName = Value;
    // The hint is read back from the strip's text, so the strip must be updated before updateHint
    // runs.
    m_nameLayer->SetText(Value);
    updateHint();
    Changed();
}

void TMonitorImage::SetFont(const PictureFont& Value)
{
    // A copy: the caller's font stays its own.
    const PictureFont copy = Value;
    setBitmapFont(copy);
    Changed();
}

void TMonitorImage::SetTxtLayerName(const TTextLayer& Layer)
{
    // Assigning the strip to itself is skipped. The hint and the notification still follow.
    if (&Layer != m_nameLayer)
        m_nameLayer->Assign(Layer);
    updateHint();
    Changed();
}

void TMonitorImage::SetNameVisible(bool Value)
{
    m_nameVisible = Value;
    // Both the flag and the strip's visibility are kept, because a mouse hit on the strip only
    // counts while the strip is visible.
    m_nameLayer->setVisible(Value);
    Changed();
}

void TMonitorImage::SetAngle(int Value)
{
    // Going back to 0° leaves transparency on; only a nonzero angle switches it on.
    m_angle = Value;
    // Rotated drawings leave corners that must show what lies behind.
    if (Value != 0)
        setTransparent(true);
    // The scale is cached here so UnrotatePoint is right before the next paint. For example, a
    // 192x192 picture at 45° gets about 0.711.
    m_rotationScale = Value != 0 ? rotationScaleFor(width(), height(), Value) : 1.0;
    // Turning moves every pixel.
    update();
    Changed();
}

// The qualified call bypasses any override of SetAngle, so only this base behaviour runs while the
// picture is hidden.
void TMonitorImage::turnHidden(int Value)
{
    const bool shown = isVisible();
    hide();
    TMonitorImage::SetAngle(Value);
    setTransparent(true);
    // Only a picture that was shown before is shown again; a hidden one stays hidden.
    if (shown)
        show();
}

QString TMonitorImage::NameText() const
{
    return m_nameLayer->Text();
}

void TMonitorImage::updateHint()
{
    // The hint is refreshed even when hints are off, so Hint() always mirrors the strip's text.
    m_hint = m_nameLayer->Text();
    if (!m_showHint || m_hint.isEmpty()) {
        setToolTip(QString());
        return;
    }
    // A tooltip that looks like markup would be rendered as such.
    setToolTip(Qt::mightBeRichText(m_hint)
                   ? QStringLiteral("<p style='white-space:pre'>") + m_hint.toHtmlEscaped() + QStringLiteral("</p>")
                   : m_hint);
}

void TMonitorImage::SetShowHint(bool value)
{
    m_showHint = value;
    updateHint();
}

void TMonitorImage::SetCursorId(int value)
{
    m_cursor = value;
    const NamedCursor* named = cursorById(value);
    // m_cursor keeps the raw id, so an id outside the table reads back unchanged while the arrow
    // is shown.
    setCursor(named ? named->shape : Qt::ArrowCursor);
}

void TMonitorImage::SetTabStop(bool value)
{
    m_tabStop = value;
    // TabFocus lets the picture take focus from the keyboard only, never from a click.
    setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
}

// Inverts RotateBitmap: it rotates by +angle around the centre and divides by the cached scale. At
// 90° with a scale near 1, a point 10 pixels right of the centre maps to 10 pixels below it.
QPoint TMonitorImage::UnrotatePoint(int X, int Y) const
{
    if (m_angle == 0)
        return QPoint(X, Y);
    const double a = m_angle * std::numbers::pi / 180.0;
    const double cx = width() / 2.0;
    const double cy = height() / 2.0;
    const double dx = X - cx;
    const double dy = Y - cy;
    // This is the scale from the last rotation or resize; a different one would offset hit tests.
    const double s = m_rotationScale;
    return QPoint(int(std::lround(cx + (std::cos(a) * dx - std::sin(a) * dy) / s)),
                  int(std::lround(cy + (std::sin(a) * dx + std::cos(a) * dy) / s)));
}

void TMonitorImage::RotateBitmap(QImage& Buffer)
{
    const int w = Buffer.width();
    const int h = Buffer.height();
    // Recomputed from the buffer's own size, which can differ from the widget's, and stored for
    // later hit tests.
    const double s = rotationScaleFor(w, h, m_angle);
    m_rotationScale = s;
    // The drawing is copied first because the buffer is cleared and then painted onto with the
    // copy as source.
    const QImage drawn = Buffer.copy();
    // The corners left uncovered by the turned drawing take the transparent colour, so they show
    // what lies behind.
    Buffer.fill(toColor32(transparentColor()).argb());
    const double cx = (w - 1) / 2.0;
    const double cy = (h - 1) / 2.0;
    // Points go through these steps from the last to the first: move the centre to the origin,
    // scale, rotate, move back. The picture therefore shrinks and turns around its centre.
    QTransform transform;
    transform.translate(cx, cy);
    // Positive angles turn counter-clockwise on the screen.
    transform.rotate(-m_angle);
    transform.scale(s, s);
    transform.translate(-cx, -cy);
    QPainter painter(&Buffer);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(transform);
    painter.drawImage(0, 0, drawn);
}

void TMonitorImage::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // The layout must be current before layers are hit-tested.
    ensureLayout();
    const QPoint position = event->position().toPoint();
    ImageLayer* hit = nullptr;
    // Layers are hit-tested in the picture's own coordinates, so the click position is unrotated
    // first.
    if (layersReactToMouse()) {
        const QPoint point = UnrotatePoint(position.x(), position.y());
        hit = layerAt(point);
    }
    // With a handler set, a right click counts as a name click anywhere. Other buttons count only
    // on a visible name strip.
    if (event->button() == Qt::RightButton && OnNameClick) {
        OnNameClick(this, event->button(), event->modifiers());
    } else if (hit && hit->tag() == NameLayerTag && m_nameLayer->isVisible()) {
        if (OnNameClick)
            OnNameClick(this, event->button(), event->modifiers());
    }
    // A drag can begin only from a left press with dragging enabled. The start point is kept in
    // widget coordinates for the threshold and the hotspot.
    m_dragged = false;
    m_dragPending = m_enableDrag && event->button() == Qt::LeftButton;
    m_dragStart = position;
}

void TMonitorImage::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_dragPending || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint moved = event->position().toPoint() - m_dragStart;
    // The drag begins once either axis reaches DragThreshold. A move of (10, 0) starts it, while
    // (9, 9) does not.
    if (qAbs(moved.x()) < DragThreshold && qAbs(moved.y()) < DragThreshold)
        return;
    // Clearing the pending flag starts at most one drag per press; m_dragged then suppresses the
    // click on release.
    m_dragPending = false;
    m_dragged = true;
    BeginDrag();
}

void TMonitorImage::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    m_dragPending = false;
    // A click needs a left release inside the picture with no drag since the press. m_dragged is
    // reset only by the next press.
    if (event->button() == Qt::LeftButton && !m_dragged && rect().contains(event->position().toPoint()) && OnClick)
        OnClick(this);
}

void TMonitorImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (OnDblClick)
        OnDblClick(this);
}

void TMonitorImage::Resized()
{
    // An auto-width name strip follows the new width and keeps its top and height.
    if (m_nameLayer->AutoWidth())
        m_nameLayer->SetBounds(0, m_nameLayer->Top(), width(), m_nameLayer->Height());
    for (int i = 0; i < layerCount(); ++i) {
        // Other text strips re-place themselves; a strip with a negative top is measured from the
        // bottom.
        if (auto* strip = dynamic_cast<TTextLayer*>(layer(i)); strip && strip != m_nameLayer)
            strip->Place();
    }
    if (m_angle != 0)
        m_rotationScale = rotationScaleFor(width(), height(), m_angle);
}

void TMonitorImage::BeginDrag()
{
    // The handler runs before the platform drag because exec() does not return until the drop
    // ends.
    if (OnStartDrag)
        OnStartDrag(this);
    execDrag();
}

void TMonitorImage::execDrag()
{
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    // The payload is the picture's object name in UTF-8; the receiver identifies the picture
    // through QDrag::source().
    mime->setData(QString::fromLatin1(DragMimeType), objectName().toUtf8());
    drag->setMimeData(mime);
    drag->setPixmap(grab());
    // The hotspot is the press point, so the picture image stays under the cursor where it was
    // grabbed.
    drag->setHotSpot(m_dragStart);
    drag->exec(Qt::MoveAction);
}

QList<PropertyInfo> TMonitorImage::constraintProperties()
{
    using namespace Published;
    // Qt's value for no maximum is shown as 0, and a setter given 0 or less restores it. The
    // properties therefore read 0 by default.
    const auto limit = [](int value) { return value >= QWIDGETSIZE_MAX ? 0 : value; };
    return {
        integer(
            QStringLiteral("MaxHeight"), [this, limit] { return limit(maximumHeight()); },
            [this](int v) { setMaximumHeight(v > 0 ? v : QWIDGETSIZE_MAX); }, 0),
        integer(
            QStringLiteral("MaxWidth"), [this, limit] { return limit(maximumWidth()); },
            [this](int v) { setMaximumWidth(v > 0 ? v : QWIDGETSIZE_MAX); }, 0),
        integer(
            QStringLiteral("MinHeight"), [this] { return minimumHeight(); },
            [this](int v) { setMinimumHeight(qMax(0, v)); }, 0),
        integer(
            QStringLiteral("MinWidth"), [this] { return minimumWidth(); },
            [this](int v) { setMinimumWidth(qMax(0, v)); }, 0),
    };
}

QList<PropertyInfo> TMonitorImage::publishedProperties()
{
    // The layout is settled before any getter reads positions or layers.
    ensureLayout();
    using namespace Published;
    // Each list is indexed by the enum value, so its order must match the declaration; for
    // example, alClient is 5.
    static const QStringList extendedStates{QStringLiteral("esNormal"), QStringLiteral("esSpecial"),
                                            QStringLiteral("esAlert")};
    static const QStringList aligns{QStringLiteral("alNone"),  QStringLiteral("alTop"),   QStringLiteral("alBottom"),
                                    QStringLiteral("alLeft"),  QStringLiteral("alRight"), QStringLiteral("alClient"),
                                    QStringLiteral("alCustom")};
    static const QStringList anchors{QStringLiteral("akLeft"), QStringLiteral("akTop"), QStringLiteral("akRight"),
                                     QStringLiteral("akBottom")};
    static const QStringList bitmapAligns{QStringLiteral("baTopLeft"), QStringLiteral("baCenter"),
                                          QStringLiteral("baTile"), QStringLiteral("baCustom")};
    static const QStringList scaleModes{QStringLiteral("smNormal"),  QStringLiteral("smStretch"),
                                        QStringLiteral("smScale"),   QStringLiteral("smResize"),
                                        QStringLiteral("smOptimal"), QStringLiteral("smOptimalScaled")};
    return {
        integer(
            QStringLiteral("Left"), [this] { return x(); }, [this](int v) { move(v, y()); }),
        integer(
            QStringLiteral("Top"), [this] { return y(); }, [this](int v) { move(x(), v); }),
        neverStored(boolean(
            QStringLiteral("Enabled"), [this] { return m_enabled; }, [this](bool v) { SetEnabled(v); }, true)),
        boolean(
            QStringLiteral("EnableDrag"), [this] { return m_enableDrag; }, [this](bool v) { SetEnableDrag(v); }),
        string(
            QStringLiteral("ControlName"), [this] { return m_controlName; },
            [this](const QString& v) { SetControlName(v); }),
        Published::font(
            QStringLiteral("Font"), [this] { return Font(); }, [this](const PictureFont& v) { SetFont(v); }),
        object(QStringLiteral("TxtLayerName"),
               [this] {
                   // Changes reach the strip directly; the hint follows its text.
                   QList<PropertyInfo> list = m_nameLayer->publishedProperties();
                   for (PropertyInfo& info : list) {
                       if (info.name == QLatin1String("Text") && info.set) {
                           // The strip's Text setter is wrapped so the tooltip follows text
                           // changed through the strip's own properties. The inner result is still
                           // returned.
                           info.set = [this, inner = info.set](const PropertyValue& value) {
                               const bool ok = inner(value);
                               updateHint();
                               return ok;
                           };
                       }
                   }
                   return list;
               }),
        boolean(
            QStringLiteral("NameVisible"), [this] { return m_nameVisible; }, [this](bool v) { SetNameVisible(v); }),
        string(
            QStringLiteral("MonitorType"), [this] { return m_monitorType; },
            [this](const QString& v) { SetMonitorType(v); }),
        integer(
            QStringLiteral("Angle"), [this] { return m_angle; }, [this](int v) { SetAngle(v); }),
        neverStored(enumeration(
            QStringLiteral("ExtendedState"), extendedStates, [this] { return int(m_extendedState); },
            [this](int v) { SetExtendedState(TExtendedState(v)); }, 0)),
        enumeration(
            QStringLiteral("Align"), aligns, [this] { return int(m_align); }, [this](int v) { SetAlign(TAlign(v)); },
            0),
        set(
            QStringLiteral("Anchors"), anchors, [this] { return m_anchors; }, [this](quint32 v) { SetAnchors(v); },
            quint32(akLeft | akTop)),
        enumeration(
            QStringLiteral("BitmapAlign"), bitmapAligns, [this] { return int(bitmapAlign()); },
            [this](int v) { setBitmapAlign(TBitmapAlign(v)); }, 0),
        object(QStringLiteral("Constraints"), [this] { return constraintProperties(); }),
        cursorProperty(
            QStringLiteral("Cursor"), [this] { return m_cursor; }, [this](int v) { SetCursorId(v); }, 0),
        cursorProperty(
            QStringLiteral("DragCursor"), [this] { return m_dragCursor; }, [this](int v) { SetDragCursorId(v); }, -12),
        floating(
            QStringLiteral("Scale"), [this] { return scale(); }, [this](double v) { setScale(v); }, 1.0),
        enumeration(
            QStringLiteral("ScaleMode"), scaleModes, [this] { return int(scaleMode()); },
            [this](int v) { setScaleMode(TScaleMode(v)); }, 0),
        boolean(
            QStringLiteral("ShowHint"), [this] { return m_showHint; }, [this](bool v) { SetShowHint(v); }, false),
        integer(
            QStringLiteral("TabOrder"), [this] { return m_tabOrder; }, [this](int v) { SetTabOrder(v); }, -1),
        boolean(
            QStringLiteral("TabStop"), [this] { return m_tabStop; }, [this](bool v) { SetTabStop(v); }, false),
        boolean(
            QStringLiteral("Visible"), [this] { return m_visibleProperty; },
            [this](bool v) {
                // The requested value is always recorded, so a picture shown without a parent
                // reads back as visible while it stays hidden.
                m_visibleProperty = v;
                // A picture without a parent is not shown as a window of its own.
                if (parentWidget() || !v)
                    setVisible(v);
            },
            true),
        boolean(
            QStringLiteral("AutoSize"), [this] { return autoSizeToBitmap(); },
            [this](bool v) { setAutoSizeToBitmap(v); }, false),
        boolean(
            QStringLiteral("Transparent"), [this] { return isTransparent(); }, [this](bool v) { setTransparent(v); },
            false),
        Published::color(
            QStringLiteral("TransparentColor"), [this] { return transparentColor(); },
            [this](TColor v) { setTransparentColor(v); }, clFuchsia),
        integer(
            QStringLiteral("width"), [this] { return width(); }, [this](int v) { resize(v, height()); }),
        integer(
            QStringLiteral("height"), [this] { return height(); }, [this](int v) { resize(width(), v); }),
    };
}

} // namespace client
