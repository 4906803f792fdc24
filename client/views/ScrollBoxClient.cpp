/*
 * Lays out the widget children of a scroll box's client area by the alignment a callback reports
 * for each one. ChildAdded installs this object as event filter on each widget child, and that
 * child's moves, resizes, shows and hides, as well as its removal, run AlignControls again. The
 * m_aligning flag blocks re-entry from the geometry changes the layout itself makes, and m_held
 * defers the layout during bulk changes. SetVisibleSize sets the smallest extent the client takes.
 */
#include "client/views/ScrollBoxClient.h"

#include <algorithm>

#include <QChildEvent>

namespace client {

ScrollBoxClient::ScrollBoxClient(QWidget* parent, AlignOf alignOf) : QWidget(parent), m_alignOf(std::move(alignOf)) {}

void ScrollBoxClient::Detach()
{
    // Without a callback every control would count as alNone. Setting m_aligning makes every later
    // AlignControls return at once, so no layout runs again while the box is torn down.
    m_alignOf = nullptr;
    m_aligning = true;
}

void ScrollBoxClient::SetVisibleSize(const QSize& size)
{
    m_visibleSize = size;
    AlignControls();
}

QList<QWidget*> ScrollBoxClient::Controls() const
{
    QList<QWidget*> controls;
    for (QObject* child : children()) {
        if (child->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(child);
            // Top-level windows that have this widget as parent are not laid out.
            if (!widget->isWindow())
                controls.append(widget);
        }
    }
    return controls;
}

void ScrollBoxClient::SetAlignmentHeld(bool held)
{
    m_held = held;
    if (!held)
        AlignControls();
}

void ScrollBoxClient::AlignControls(QWidget* moved)
{
    // m_aligning stops recursion: the setGeometry and resize calls below raise Move and Resize
    // events that come back through eventFilter.
    if (m_aligning || m_held)
        return;
    m_aligning = true;
    struct Placed
    {
        QWidget* widget;
        TAlign align;
    };
    QList<Placed> placed;
    int tops = 0;
    int bottoms = 0;
    int lefts = 0;
    int rights = 0;
    int width = m_visibleSize.width();
    int height = m_visibleSize.height();
    for (QWidget* widget : Controls()) {
        if (widget->isHidden())
            continue;
        const TAlign align = m_alignOf ? m_alignOf(widget) : TAlign::alNone;
        placed.append({widget, align});
        switch (align) {
        case TAlign::alTop:
            tops += widget->height();
            break;
        case TAlign::alBottom:
            bottoms += widget->height();
            break;
        case TAlign::alLeft:
            lefts += widget->width();
            break;
        case TAlign::alRight:
            rights += widget->width();
            break;
        case TAlign::alClient:
            break;
        case TAlign::alNone:
        case TAlign::alCustom:
            // Unaligned controls keep their place but widen the area. A 100x50 visible size with
            // one control at x 80 and width 40 gives width 120.
            width = std::max(width, widget->x() + widget->width());
            height = std::max(height, widget->y() + widget->height());
            break;
        }
    }
    // The stacks need room of their own: two 30-high top controls and one 20-high bottom control
    // need a height of at least 80.
    width = std::max(width, lefts + rights);
    height = std::max(height, tops + bottoms);

    const auto ofKind = [&placed](TAlign align, auto less) {
        QList<QWidget*> list;
        for (const Placed& p : placed) {
            if (p.align == align)
                list.append(p.widget);
        }
        std::stable_sort(list.begin(), list.end(), less);
        return list;
    };
    QRect rest(0, 0, width, height);
    // Sorted by y. On equal y the moved control sorts first, and stable_sort keeps stacking order
    // for the other ties.
    for (QWidget* w : ofKind(TAlign::alTop, [moved](QWidget*a, QWidget*b) {
             return a->y() < b->y() || (a->y() == b->y() && a == moved);
         })) {
        w->setGeometry(rest.left(), rest.top(), rest.width(), w->height());
        rest.setTop(rest.top() + w->height());
    }
    // Bottom controls sort by lower edge, lowest first, so the lowest one stays against the bottom
    // edge and the others stack upward.
    for (QWidget* w :
         ofKind(TAlign::alBottom, [](QWidget*a, QWidget*b) { return a->y() + a->height() > b->y() + b->height(); })) {
        // QRect::bottom() is inclusive, so +1 is needed. With rest ending at row 99 and a control
        // height of 20, the control goes to y 80.
        w->setGeometry(rest.left(), rest.bottom() + 1 - w->height(), rest.width(), w->height());
        rest.setBottom(rest.bottom() - w->height());
    }
    for (QWidget* w : ofKind(TAlign::alLeft, [moved](QWidget*a, QWidget*b) {
             return a->x() < b->x() || (a->x() == b->x() && a == moved);
         })) {
        // Left and right controls fill only the band between the two stacks. max(0) keeps the
        // height from going negative when the stacks overrun each other.
        w->setGeometry(rest.left(), rest.top(), w->width(), std::max(0, rest.height()));
        rest.setLeft(rest.left() + w->width());
    }
    for (QWidget* w :
         ofKind(TAlign::alRight, [](QWidget*a, QWidget*b) { return a->x() + a->width() > b->x() + b->width(); })) {
        // Same as the bottom case: right() is inclusive, so a control 30 wide with rest ending at
        // column 199 goes to x 170.
        w->setGeometry(rest.right() + 1 - w->width(), rest.top(), w->width(), std::max(0, rest.height()));
        rest.setRight(rest.right() - w->width());
    }
    // The comparator is always false, so child order is kept. Every client-aligned control gets
    // the same remaining rectangle, and normalized() flips it when the left and right stacks have
    // crossed.
    for (QWidget* w : ofKind(TAlign::alClient, [](QWidget*, QWidget*) { return false; }))
        w->setGeometry(rest.normalized());
    // This resize does not realign because m_aligning is still set.
    resize(width, height);
    m_aligning = false;
}

bool ScrollBoxClient::event(QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        // The filter receives the child's own Move, Resize, Show and Hide events.
        if (child->isWidgetType())
            child->installEventFilter(this);
    } else if (event->type() == QEvent::ChildRemoved) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        // The filter is removed from any object that leaves, but the layout reruns only when a
        // widget left.
        child->removeEventFilter(this);
        if (child->isWidgetType())
            AlignControls();
    }
    return QWidget::event(event);
}

bool ScrollBoxClient::eventFilter(QObject* watched, QEvent* event)
{
    // Events from objects that are no longer children here pass through without a layout.
    if (watched->parent() == this) {
        switch (event->type()) {
        case QEvent::Move:
            AlignControls(static_cast<QWidget*>(watched));
            break;
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            AlignControls();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace client
