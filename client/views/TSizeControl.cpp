/*
 * Lays a see-through frame over one child control of a window (the target) and lets the mouse and
 * arrow keys move or resize that control, or pick another one. The frame is reparented among the
 * target's siblings so its geometry matches the target's, and it follows the target after every
 * change. A mouse drag only moves a rubber band in screen coordinates; the target takes the new
 * bounds on release. Event filters on the owner window, and on the whole application while picking
 * by click is on, send the window's keys, clicks, resizes and paints through the frame. Every
 * target change is first offered to OnTargetChanging, and OnTargetChanged is raised both at once
 * and through a queued call.
 */
#include "client/views/TSizeControl.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

#include "client/views/ScrollBoxClient.h"
#include "client/views/TBmpScrollBox.h"
#include "client/visual/Color32.h"

namespace client {

namespace {

// Runs in the base-class initializer, so a null or non-window owner throws std::invalid_argument
// before the widget gets a parent.
QWidget* checkedOwner(QWidget* owner)
{
    if (!owner || !owner->isWindow())
        throw std::invalid_argument("TSizeControl.create - Owner must be a TCustomFrom");
    return owner;
}

// The widget a control's children live in: a scroll box keeps them in its
// scrolling client.
QWidget* childArea(QWidget* control)
{
    if (auto* box = qobject_cast<TBmpScrollBox*>(control))
        return box->ClientWidget();
    return control;
}

// The control whose children live in area.
QWidget* areaControl(QWidget* area)
{
    // Only a ScrollBoxClient can stand for a box: its ancestors are searched for the TBmpScrollBox
    // whose ClientWidget is exactly this area; any other widget, or a client with no such box, is
    // its own control.
    if (qobject_cast<ScrollBoxClient*>(area)) {
        for (QWidget* w = area->parentWidget(); w; w = w->parentWidget()) {
            if (auto* box = qobject_cast<TBmpScrollBox*>(w); box && box->ClientWidget() == area)
                return box;
        }
    }
    return area;
}

// The visible controls inside control, bottom of the stack first; frames and
// rubber bands are the editor's own, not controls.
QList<QWidget*> childControls(QWidget* control)
{
    QList<QWidget*> controls;
    if (!control)
        return controls;
    // Skipped: top-level windows, hidden widgets, any TSizeControl and rubber bands, so neither
    // frame nor band is ever picked or stepped to.
    for (QObject* child : childArea(control)->children()) {
        if (!child->isWidgetType())
            continue;
        auto* widget = static_cast<QWidget*>(child);
        if (widget->isWindow() || widget->isHidden() || qobject_cast<TSizeControl*>(widget) ||
            qobject_cast<QRubberBand*>(widget))
            continue;
        controls.append(widget);
    }
    return controls;
}

// The topmost visible child control of control under a screen point.
QWidget* childControlAt(QWidget* control, const QPoint& globalPos)
{
    const QList<QWidget*> controls = childControls(control);
    // Walks from the end of the list so that, where siblings overlap, the one on top wins.
    for (auto it = controls.crbegin(); it != controls.crend(); ++it) {
        if ((*it)->rect().contains((*it)->mapFromGlobal(globalPos)))
            return *it;
    }
    return nullptr;
}

// Pre-order: each control comes right before its own children, so Tab visits a container and then
// what is inside it.
void addDepthFirst(QWidget* control, QList<QWidget*>& list)
{
    for (QWidget* child : childControls(control)) {
        list.append(child);
        addDepthFirst(child, list);
    }
}

} // namespace

TSizeControl::TSizeControl(QWidget* Owner) : QWidget(checkedOwner(Owner)), m_owner(Owner)
{
    // Starts hidden at 28x28; placeOverTarget gives it the target's bounds.
    setGeometry(0, 0, 28, 28);
    hide();
    // See-through: only the pen is painted, what lies below shows.
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    // Lets mouseMoveEvent set the handle cursor while no button is held.
    setMouseTracking(true);
    m_owner->installEventFilter(this);
    // The window deletes its children after this: the frame stays where it is.
    connect(m_owner, &QObject::destroyed, this, [this] { m_ownerGoing = true; });
    // With the defaults (enabled, AllowTab on) this installs the application-wide click filter at
    // once.
    updateChildClickFilter();
}

TSizeControl::~TSizeControl()
{
    // Ancestor watches go first, so no destroyed signal can call targetGone on a frame being torn
    // down.
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    if (m_childClickFilter)
        qApp->removeEventFilter(this);
    if (m_owner)
        m_owner->removeEventFilter(this);
    // m_rubberBand is a QPointer: it reads null once the band is gone, and deleting null does
    // nothing.
    delete m_rubberBand;
}

// --- Properties -------------------------------------------------------------

void TSizeControl::SetAllowTab(bool Value)
{
    m_allowTab = Value;
    updateChildClickFilter();
}

void TSizeControl::SetColor(TColor Value)
{
    m_color = Value;
    update();
}

void TSizeControl::SetEnabled(bool Value)
{
    m_enabled = Value;
    // Disabling in the middle of a mouse drag drops the drag and its rubber band; the target keeps
    // its old bounds.
    if (!Value && m_tracking != Tracking::Idle) {
        m_tracking = Tracking::Idle;
        delete m_rubberBand;
    }
    // The target may have changed while the frame was hidden, so its bounds are copied again
    // before showing.
    if (m_enabled && m_target)
        setGeometry(m_target->geometry());
    setVisible(m_enabled && m_target);
    if (isVisible()) {
        raise();
        SetFocus();
    }
    updateChildClickFilter();
    // The grid is only painted by the filter while enabled, so the window repaints to add or
    // remove it.
    if (m_owner)
        m_owner->update();
}

void TSizeControl::SetGridSize(int Value)
{
    // Out-of-range values are ignored and the old size stays, e.g. 60 is dropped; 0 turns the grid
    // off.
    if (Value < 0 || Value > MaxGridSize)
        return;
    m_gridSize = Value;
    if (m_owner)
        m_owner->update();
}

// Without a handler every candidate is accepted, null included.
bool TSizeControl::acceptsTarget(QWidget* candidate)
{
    bool valid = true;
    if (OnTargetChanging)
        OnTargetChanging(this, candidate, valid);
    return valid;
}

void TSizeControl::SetTarget(QWidget* Value)
{
    // Set by callers that already asked acceptsTarget; the flag skips the same-target, frame and
    // handler checks once, so the handler is not asked twice.
    if (m_passNextTarget) {
        m_passNextTarget = false;
    } else if (Value == m_target || qobject_cast<TSizeControl*>(Value) || !acceptsTarget(Value)) {
        return;
    }
    // A candidate with no parent widget cannot be framed among siblings and leaves the frame
    // without target.
    m_target = Value && Value->parentWidget() ? Value : nullptr;
    placeOverTarget();
    DoTargetChanged(m_target);
    // Listeners hear of it once more when the events now queued are through;
    // handlers take it as often as it comes.
    QMetaObject::invokeMethod(
        this, [this] { DoTargetChanged(m_target); }, Qt::QueuedConnection);
}

void TSizeControl::placeOverTarget()
{
    // The frame is first parked in the owner, so with no target it stays there hidden; with one it
    // then moves among the target's siblings, where its geometry and the target's share
    // coordinates.
    hide();
    if (m_owner && parentWidget() != m_owner)
        setParent(m_owner);
    if (m_target) {
        setParent(m_target->parentWidget());
        setGeometry(m_target->geometry());
        if (m_enabled) {
            raise();
            show();
            SetFocus();
        }
    } else if (m_owner) {
        // With no target the window takes the focus, and its key events still reach handleKeyDown
        // through the filter.
        m_owner->setFocus();
    }
    watchAncestors();
}

// The frame lives among the target's siblings, so whatever deletes the target
// or a container around it would take the frame along: it leaves before.
void TSizeControl::watchAncestors()
{
    // The old watches go first; otherwise deleting a former target or its container would clear
    // the new target.
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    if (!m_target)
        return;
    m_watches.append(connect(m_target, &QObject::destroyed, this, [this] { targetGone(); }));
    // Each container from the frame's parent up to, not including, the owner; the owner's own end
    // is covered by m_ownerGoing.
    for (QWidget* w = parentWidget(); w && w != m_owner; w = w->parentWidget())
        m_watches.append(connect(w, &QObject::destroyed, this, [this] { targetGone(); }));
}

void TSizeControl::targetGone()
{
    // Called from a destroyed signal: the target and any drag are dropped and the frame hides, so
    // it is not left over a control that no longer exists.
    m_target = nullptr;
    m_tracking = Tracking::Idle;
    delete m_rubberBand;
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    hide();
    if (m_owner && !m_ownerGoing)
        setParent(m_owner);
    // Told once the deletion is over, not from inside it.
    QMetaObject::invokeMethod(
        this, [this] { DoTargetChanged(m_target); }, Qt::QueuedConnection);
}

void TSizeControl::SetFocus()
{
    // Focus is only taken while the frame and its window are shown and a target is set; otherwise
    // nothing happens.
    if (m_target && m_owner && m_owner->isVisible() && isVisible())
        setFocus(Qt::OtherFocusReason);
}

void TSizeControl::updateChildClickFilter()
{
    // The application-wide filter is only needed while clicks can pick targets; the flag keeps it
    // from being installed or removed twice.
    const bool wanted = m_enabled && m_allowTab;
    if (wanted == m_childClickFilter)
        return;
    m_childClickFilter = wanted;
    if (wanted)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

// --- Target bounds ----------------------------------------------------------

int TSizeControl::TargetLeft() const
{
    // Without a target the owner window's own position and size are reported.
    return m_target ? m_target->x() : (m_owner ? m_owner->x() : 0);
}

int TSizeControl::TargetTop() const
{
    return m_target ? m_target->y() : (m_owner ? m_owner->y() : 0);
}

int TSizeControl::TargetWidth() const
{
    return m_target ? m_target->width() : (m_owner ? m_owner->width() : 0);
}

int TSizeControl::TargetHeight() const
{
    return m_target ? m_target->height() : (m_owner ? m_owner->height() : 0);
}

void TSizeControl::SetTargetLeft(int Value)
{
    if (!m_target)
        return;
    // The target moves only for a new value, but the frame copies its bounds and DoMoved is raised
    // even when the value was the same.
    if (Value != m_target->x())
        m_target->move(Value, m_target->y());
    setGeometry(m_target->geometry());
    DoMoved(geometry());
}

void TSizeControl::SetTargetTop(int Value)
{
    if (!m_target)
        return;
    if (Value != m_target->y())
        m_target->move(m_target->x(), Value);
    setGeometry(m_target->geometry());
    DoMoved(geometry());
}

void TSizeControl::SetTargetWidth(int Value)
{
    if (!m_target)
        return;
    if (Value != m_target->width())
        m_target->resize(Value, m_target->height());
    setGeometry(m_target->geometry());
    DoResized(geometry());
}

void TSizeControl::SetTargetHeight(int Value)
{
    if (!m_target)
        return;
    if (Value != m_target->height())
        m_target->resize(m_target->width(), Value);
    setGeometry(m_target->geometry());
    DoResized(geometry());
}

TAlign TSizeControl::TargetAlign() const
{
    if (!m_target)
        return TAlign::alNone;
    // Inside a scroll box the box's layout says it (the name strip is top-aligned).
    if (auto* box = qobject_cast<TBmpScrollBox*>(areaControl(m_target->parentWidget())))
        return box->ControlAlign(m_target);
    // A target in a scroll box's client takes the box's ControlAlign over its own; otherwise only
    // TMonitorImage and TBmpScrollBox carry an alignment.
    if (auto* picture = qobject_cast<TMonitorImage*>(m_target))
        return picture->Align();
    if (auto* box = qobject_cast<TBmpScrollBox*>(m_target))
        return box->Align();
    return TAlign::alNone;
}

void TSizeControl::SetTargetAlign(TAlign Value)
{
    if (!m_target)
        return;
    // Other kinds of control are left as they are and no event is raised.
    if (auto* picture = qobject_cast<TMonitorImage*>(m_target))
        picture->SetAlign(Value);
    else if (auto* box = qobject_cast<TBmpScrollBox*>(m_target))
        box->SetAlign(Value);
    else
        return;
    // In a scroll box's client the client lays its controls out again, so the new alignment has
    // taken effect before the frame copies the bounds.
    if (auto* client = qobject_cast<ScrollBoxClient*>(m_target->parentWidget()))
        client->AlignControls(m_target);
    setGeometry(m_target->geometry());
    DoMoved(geometry());
}

// --- Events -----------------------------------------------------------------

void TSizeControl::DoMoving(const QRect& rect)
{
    // Each Do* method calls its handler only when one is set; subclasses override them to act
    // before the event.
    if (OnMoving)
        OnMoving(this, rect);
}

void TSizeControl::DoResizing(const QRect& rect)
{
    if (OnResizing)
        OnResizing(this, rect);
}

void TSizeControl::DoMoved(const QRect& rect)
{
    if (OnMoved)
        OnMoved(this, rect);
}

void TSizeControl::DoResized(const QRect& rect)
{
    if (OnResized)
        OnResized(this, rect);
}

void TSizeControl::DoTargetChanged(QWidget* target)
{
    if (OnTargetChanged)
        OnTargetChanged(this, target);
}

// --- Painting ---------------------------------------------------------------

void TSizeControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // No brush, so the inside is never filled and the target shows through.
    painter.setPen(QPen(toQColor(m_color), PenWidth));
    painter.setBrush(Qt::NoBrush);
    const int w = width();
    const int h = height();
    // An aligned target shows only the side that can be dragged.
    switch (TargetAlign()) {
    // An aligned target gets only the edge zoneAt lets it resize by: alTop its bottom, alBottom
    // its top, alLeft its right, alRight its left.
    case TAlign::alTop:
        painter.drawLine(0, h - 1, w, h - 1);
        break;
    case TAlign::alBottom:
        painter.drawLine(0, 1, w, 1);
        break;
    case TAlign::alLeft:
        painter.drawLine(w - 1, 0, w - 1, h);
        break;
    case TAlign::alRight:
        painter.drawLine(1, 0, 1, h);
        break;
    // A client-aligned target has no side to drag and no line is drawn.
    case TAlign::alClient:
        break;
    case TAlign::alNone:
    case TAlign::alCustom:
        painter.drawRect(QRect(1, 1, w - 1, h - 1));
        break;
    }
}

void TSizeControl::paintGrid()
{
    if (!m_owner || m_gridSize <= 0)
        return;
    // Painting on the owner only works inside its paint event, which is why this is called from
    // the filter's Paint case.
    QPainter painter(m_owner);
    painter.setPen(Qt::black);
    QList<QPoint> dots;
    // Dots at every multiple of the grid size, both ends included: a 100x50 window with grid 8
    // gets i 0..12 and j 0..6, 91 dots.
    for (int i = 0; i <= m_owner->width() / m_gridSize; ++i) {
        for (int j = 0; j <= m_owner->height() / m_gridSize; ++j)
            dots.append(QPoint(i * m_gridSize, j * m_gridSize));
    }
    painter.drawPoints(dots.constData(), int(dots.size()));
}

// --- Mouse ------------------------------------------------------------------

TSizeControl::Zone TSizeControl::zoneAt(const QPoint& pos) const
{
    // With HandleBand 4 on a 28-wide frame, x 0..4 is the left band and x 24..27 the right.
    const bool left = pos.x() <= HandleBand;
    const bool right = pos.x() >= width() - HandleBand;
    const bool top = pos.y() <= HandleBand;
    const bool bottom = pos.y() >= height() - HandleBand;
    const TAlign align = TargetAlign();
    const bool free = align == TAlign::alNone;
    // Corners exist only for free (alNone) targets; an alCustom or alClient target never leaves
    // the Inside zone.
    if (free) {
        if (top && left)
            return Zone::TopLeft;
        if (top && right)
            return Zone::TopRight;
        if (bottom && right)
            return Zone::BottomRight;
        if (bottom && left)
            return Zone::BottomLeft;
    }
    // An aligned target can only be dragged by its one free side, e.g. an alRight target only by
    // its left edge.
    if (left && (free || align == TAlign::alRight))
        return Zone::Left;
    if (right && (free || align == TAlign::alLeft))
        return Zone::Right;
    if (top && (free || align == TAlign::alBottom))
        return Zone::Top;
    if (bottom && (free || align == TAlign::alTop))
        return Zone::Bottom;
    return Zone::Inside;
}

void TSizeControl::updateCursor(const QPoint& pos)
{
    // While an application override cursor is set, the frame leaves its own cursor alone.
    if (QApplication::overrideCursor())
        return;
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (zoneAt(pos)) {
    case Zone::TopLeft:
    case Zone::BottomRight:
        shape = Qt::SizeFDiagCursor;
        break;
    case Zone::TopRight:
    case Zone::BottomLeft:
        shape = Qt::SizeBDiagCursor;
        break;
    case Zone::Left:
    case Zone::Right:
        shape = Qt::SizeHorCursor;
        break;
    case Zone::Top:
    case Zone::Bottom:
        shape = Qt::SizeVerCursor;
        break;
    case Zone::Inside: {
        // The hand, meaning the target can be dragged, shows only on free targets and not over a
        // non-label child away from the border, where mousePressEvent may pick that child instead.
        QWidget* child = childControlAt(m_target, mapToGlobal(pos));
        const bool overChild = child && !qobject_cast<QLabel*>(child) &&
                               rect().adjusted(HandleBand, HandleBand, -HandleBand, -HandleBand).contains(pos);
        if (!overChild && TargetAlign() == TAlign::alNone)
            shape = Qt::PointingHandCursor;
        break;
    }
    }
    setCursor(shape);
}

// The part of the frame's parent that can be seen: a drag stays inside it.
QRect TSizeControl::clampBounds() const
{
    QWidget* parent = parentWidget();
    if (!parent)
        return QRect();
    // The parent's rect is cut by each ancestor up to the window: a 300-wide parent at x -50 in a
    // 200-wide viewport keeps x 50..249 in its own coordinates.
    QRect bounds = parent->rect();
    for (QWidget* w = parent->parentWidget(); w; w = w->parentWidget()) {
        bounds &= QRect(parent->mapFrom(w, QPoint(0, 0)), w->size());
        if (w->isWindow())
            break;
    }
    // Turned to screen coordinates to match m_dragRect and the drag positions.
    return bounds.translated(parent->mapToGlobal(QPoint(0, 0)));
}

// The pointer itself cannot be held inside the parent on every desktop, so
// the rectangle it drags is kept there instead.
QRect TSizeControl::trackRect(const QPoint& globalPos) const
{
    const QRect bounds = clampBounds();
    const QPoint delta = globalPos - m_dragStart;
    if (m_tracking == Tracking::Moving) {
        QRect moved = m_startRect.translated(delta);
        if (bounds.isValid()) {
            // Right and bottom are clamped before left and top, so a rect larger than the bounds
            // ends up flush with the left and top edges.
            moved.moveRight(std::min(moved.right(), bounds.right()));
            moved.moveBottom(std::min(moved.bottom(), bounds.bottom()));
            moved.moveLeft(std::max(moved.left(), bounds.left()));
            moved.moveTop(std::max(moved.top(), bounds.top()));
        }
        return moved;
    }

    // Edges as left/top inclusive, right/bottom exclusive.
    const int minLeft = bounds.isValid() ? bounds.left() : INT_MIN / 2;
    const int minTop = bounds.isValid() ? bounds.top() : INT_MIN / 2;
    const int maxRight = bounds.isValid() ? bounds.left() + bounds.width() : INT_MAX / 2;
    const int maxBottom = bounds.isValid() ? bounds.top() + bounds.height() : INT_MAX / 2;
    int left = m_startRect.left();
    int top = m_startRect.top();
    int right = m_startRect.left() + m_startRect.width();
    int bottom = m_startRect.top() + m_startRect.height();
    const Zone zone = m_handleZone;
    if (zone == Zone::Left || zone == Zone::TopLeft || zone == Zone::BottomLeft)
        left = std::max(minLeft, std::min(left + delta.x(), right - m_minWidth));
    if (zone == Zone::Right || zone == Zone::TopRight || zone == Zone::BottomRight)
        right = std::min(maxRight, std::max(right + delta.x(), left + m_minWidth));
    if (zone == Zone::Top || zone == Zone::TopLeft || zone == Zone::TopRight)
        top = std::max(minTop, std::min(top + delta.y(), bottom - m_minHeight));
    if (zone == Zone::Bottom || zone == Zone::BottomLeft || zone == Zone::BottomRight)
        bottom = std::min(maxBottom, std::max(bottom + delta.y(), top + m_minHeight));
    // Width and height come from the exclusive right and bottom edges.
    return QRect(left, top, right - left, bottom - top);
}

void TSizeControl::showRubberBand()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // Made when first needed as a child of the frame's parent; after deletion the QPointer is null
    // and the next drag makes a new one.
    if (!m_rubberBand)
        m_rubberBand = new QRubberBand(QRubberBand::Rectangle, parent);
    // m_dragRect is in screen coordinates; the band needs its parent's.
    m_rubberBand->setGeometry(m_dragRect.translated(-parent->mapToGlobal(QPoint(0, 0))));
    m_rubberBand->raise();
    m_rubberBand->show();
}

void TSizeControl::mousePressEvent(QMouseEvent* event)
{
    // Every press is accepted so it does not reach the frame's parent widget.
    event->accept();
    // Only buttons in MouseButtons act, and a press during a drag is ignored.
    if (!(m_mouseButtons & event->button()) || !m_target || m_tracking != Tracking::Idle)
        return;
    const QPoint pos = event->position().toPoint();
    const QPoint globalPos = event->globalPosition().toPoint();
    // With AllowTab, a press away from the border over a child of the target picks that child
    // instead of starting a drag.
    if (m_allowTab && !childControls(m_target).isEmpty() &&
        rect().adjusted(HandleBand, HandleBand, -HandleBand, -HandleBand).contains(pos)) {
        QWidget* child = childControlAt(m_target, globalPos);
        if (child && acceptsTarget(child)) {
            m_passNextTarget = true;
            SetTarget(child);
            return;
        }
    }
    const Zone zone = zoneAt(pos);
    if (zone == Zone::Inside) {
        // Aligned targets cannot be moved, so a press inside them starts nothing.
        if (TargetAlign() != TAlign::alNone)
            return;
        m_tracking = Tracking::Moving;
    } else {
        m_tracking = Tracking::Resizing;
    }
    m_handleZone = zone;
    m_dragStart = globalPos;
    // The start rect is kept in screen coordinates like the pointer, so trackRect needs only the
    // pointer's delta.
    m_startRect = QRect(mapToGlobal(QPoint(0, 0)), size());
    m_dragRect = m_startRect;
    showRubberBand();
}

void TSizeControl::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (m_tracking == Tracking::Idle) {
        if (m_target)
            updateCursor(event->position().toPoint());
        return;
    }
    m_dragRect = trackRect(event->globalPosition().toPoint());
    showRubberBand();
    QWidget* parent = parentWidget();
    // Listeners get the rect in the parent's coordinates; the target itself stays put until
    // release.
    const QRect inParent = parent ? m_dragRect.translated(-parent->mapToGlobal(QPoint(0, 0))) : m_dragRect;
    if (m_tracking == Tracking::Moving)
        DoMoving(inParent);
    else
        DoResizing(inParent);
}

void TSizeControl::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (m_tracking == Tracking::Idle)
        return;
    const Tracking tracking = m_tracking;
    // The drag is ended before the target moves, so anything its new geometry sets off finds the
    // frame idle.
    m_tracking = Tracking::Idle;
    delete m_rubberBand;
    QWidget* parent = parentWidget();
    // If the target or the parent went away during the drag, nothing is applied.
    if (!m_target || !parent)
        return;
    m_target->setGeometry(m_dragRect.translated(-parent->mapToGlobal(QPoint(0, 0))));
    setGeometry(m_target->geometry());
    if (tracking == Tracking::Resizing)
        DoResized(geometry());
    else
        DoMoved(geometry());
}

void TSizeControl::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_popupMenu)
        m_popupMenu->popup(event->globalPos());
    event->accept();
}

// A press anywhere in the owner window picks the control under it, once the
// press is over.
void TSizeControl::ownerClicked(const QPoint& globalPos, Qt::MouseButton button)
{
    if (!(m_mouseButtons & button) || !m_allowTab || !m_owner)
        return;
    // Presses on the frame itself are left to mousePressEvent.
    if (isVisible() && rect().contains(mapFromGlobal(globalPos)))
        return;
    // Descends through the topmost control under the point at each level to the deepest one; with
    // nothing under it the owner itself is the candidate.
    QWidget* hit = m_owner;
    while (QWidget* child = childControlAt(hit, globalPos))
        hit = child;
    if (hit != m_target && acceptsTarget(hit)) {
        m_pendingTarget = hit;
        // m_pendingTarget is a QPointer, so a control deleted before the queued call leaves it
        // null and nothing happens; later queued calls from repeated presses find it cleared and
        // return.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_pendingTarget)
                    return;
                m_passNextTarget = true;
                SetTarget(m_pendingTarget);
                m_pendingTarget = nullptr;
                // Raised here on top of SetTarget's own immediate and queued DoTargetChanged
                // calls.
                DoTargetChanged(m_target);
            },
            Qt::QueuedConnection);
    } else {
        // Clicking the current target, or one the handler refuses, only returns focus to the
        // frame.
        SetFocus();
    }
}

// --- Keys -------------------------------------------------------------------

bool TSizeControl::event(QEvent* event)
{
    // Tab belongs to the frame, not to the focus chain.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // QWidget::event would otherwise spend Tab and Backtab on moving focus before
        // keyPressEvent saw them.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QWidget::event(event);
}

void TSizeControl::keyPressEvent(QKeyEvent* event)
{
    // Accepted whatever it is, so it does not climb to the owner and come back.
    event->accept();
    handleKeyDown(event->key(), event->modifiers());
}

void TSizeControl::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    // Auto-repeat releases are skipped, so Moved or Resized comes once when the key is let go
    // while every repeated press still steps.
    if (!event->isAutoRepeat())
        handleKeyUp(event->key(), event->modifiers());
}

bool TSizeControl::arrowActs(int key, Qt::KeyboardModifiers modifiers, bool& resizes) const
{
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    // Free and custom targets move with plain arrows and resize with Shift; left/right-aligned
    // ones only resize with Shift+Left/Right, top/bottom-aligned ones with Shift+Up/Down;
    // client-aligned ones never.
    switch (TargetAlign()) {
    case TAlign::alNone:
    case TAlign::alCustom:
        resizes = shift;
        return true;
    case TAlign::alLeft:
    case TAlign::alRight:
        resizes = true;
        return shift && horizontal;
    case TAlign::alTop:
    case TAlign::alBottom:
        resizes = true;
        return shift && !horizontal;
    case TAlign::alClient:
        break;
    }
    return false;
}

void TSizeControl::handleKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Keys do nothing while the mouse drags.
    if (m_tracking != Tracking::Idle)
        return;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Shift+Tab can arrive as Backtab or as Tab with Shift; both step backwards.
        if (m_allowTab)
            stepTarget(key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier));
        return;
    case Qt::Key_Escape:
        if (m_allowTab)
            leaveToParent();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        break;
    default:
        return;
    }
    bool resizes = false;
    if (!m_target || !arrowActs(key, modifiers, resizes))
        return;
    QRect g = m_target->geometry();
    const int step = (key == Qt::Key_Left || key == Qt::Key_Up) ? -1 : 1;
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    // A side never takes the target below its smallest size.
    const auto grow = [](int size, int by, int minimum) { return size + by >= minimum || by > 0 ? size + by : size; };
    if (!resizes) {
        g.translate(horizontal ? step : 0, horizontal ? 0 : step);
    } else {
        switch (TargetAlign()) {
        case TAlign::alRight: {
            // An alRight target's free side is its left edge: Left grows it. Left 10, right 59
            // (width 50) become width 51 and left 9, right unchanged.
            const int width = grow(g.width(), -step, m_minWidth);
            g.setLeft(g.right() + 1 - width);
            break;
        }
        case TAlign::alBottom: {
            const int height = grow(g.height(), -step, m_minHeight);
            g.setTop(g.bottom() + 1 - height);
            break;
        }
        default:
            // Every other alignment resizes from the right or bottom edge.
            if (horizontal)
                g.setWidth(grow(g.width(), step, m_minWidth));
            else
                g.setHeight(grow(g.height(), step, m_minHeight));
            break;
        }
    }
    m_target->setGeometry(g);
    setGeometry(m_target->geometry());
    // A key press raises only Moving or Resizing; handleKeyUp raises Moved or Resized.
    if (resizes)
        DoResizing(geometry());
    else
        DoMoving(geometry());
}

void TSizeControl::handleKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    if (m_tracking != Tracking::Idle || !m_target)
        return;
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
        return;
    bool resizes = false;
    // The same check as on key down, so Moved or Resized only follows an arrow that could act.
    if (!arrowActs(key, modifiers, resizes))
        return;
    if (resizes)
        DoResized(geometry());
    else
        DoMoved(geometry());
}

void TSizeControl::stepTarget(bool backwards)
{
    QList<QWidget*> controls;
    // All visible controls in the window in depth-first order.
    addDepthFirst(m_owner, controls);
    const int count = int(controls.size());
    if (count == 0)
        return;
    int index = m_target ? int(controls.indexOf(m_target)) : -1;
    if (index < 0)
        index = backwards ? 1 : -1; // the first control either way
    // At most one lap; if the handler refuses every control, the target stays as it was.
    for (int tried = 0; tried < count; ++tried) {
        // Adding count-1 instead of subtracting 1 keeps the result non-negative: count 4, index 0
        // backwards gives 3.
        index = (index + (backwards ? count - 1 : 1)) % count;
        if (acceptsTarget(controls[index])) {
            SetTarget(controls[index]);
            return;
        }
    }
}

void TSizeControl::leaveToParent()
{
    // The frame's parent is the target's parent; a scroll box's client maps back to its box, so
    // Escape climbs to the box.
    QWidget* parent = parentWidget() ? areaControl(parentWidget()) : nullptr;
    if (!parent || !acceptsTarget(parent))
        return;
    // Climbing to the owner window clears the target rather than framing the window.
    SetTarget(parent == m_owner ? nullptr : parent);
}

// --- The owner window -------------------------------------------------------

void TSizeControl::followResizedOwner(const QRect& before)
{
    if (!m_target || !m_owner || !m_owner->isVisible())
        return;
    const QRect now = m_target->geometry();
    // If the target's right and bottom edges are unchanged after the window resized, the frame
    // stays and no event is raised.
    if (now.right() == before.right() && now.bottom() == before.bottom())
        return;
    setGeometry(now);
    DoResized(geometry());
}

bool TSizeControl::eventFilter(QObject* watched, QEvent* event)
{
    // A disabled frame filters nothing: the window handles its own keys and paints without grid.
    if (!m_enabled)
        return QWidget::eventFilter(watched, event);
    if (m_childClickFilter && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        // A press that a child leaves unhandled climbs to its parents and comes
        // by again: it finds the same control, and the pick happens once.
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only presses inside the owner window pick targets; other windows are passed by, and the
        // press goes on to its widget.
        if (m_owner && static_cast<QWidget*>(watched)->window() == m_owner)
            ownerClicked(mouse->globalPosition().toPoint(), mouse->button());
    }
    // Everything below concerns the owner's own events only.
    if (watched != m_owner)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::Resize:
        if (m_target) {
            const QRect before = m_target->geometry();
            // The window's layout places the children after this filter.
            QMetaObject::invokeMethod(
                this, [this, before] { followResizedOwner(before); }, Qt::QueuedConnection);
        }
        break;
    case QEvent::Show:
        // Keeps the frame above its sibling controls once the window shows.
        raise();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Only keys meant for the window itself: an editor inside it keeps
        // the ones it leaves alone.
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus != m_owner && focus != this)
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress)
            handleKeyDown(key->key(), key->modifiers());
        else if (!key->isAutoRepeat())
            handleKeyUp(key->key(), key->modifiers());
        // Consumed so the window does not handle these keys as well.
        return true;
    }
    case QEvent::WindowActivate:
        // Reactivating the window gives the frame back the focus.
        SetFocus();
        break;
    case QEvent::Paint:
        if (m_gridSize > 0 && !m_paintingOwner) {
            // The dots go over what the window paints itself.
            m_paintingOwner = true;
            // The window's own handling is re-entered here; m_paintingOwner keeps this filter from
            // catching that same event again and recursing.
            static_cast<QObject*>(m_owner.data())->event(event);
            m_paintingOwner = false;
            paintGrid();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace client
