#pragma once

#include <functional>

#include <QWidget>

#include "client/visual/TMonitorImage.h"

namespace client {

// The client area of a scroll box: the widget its controls are children of.
// It lays its children out by their stored alignment, as the view files keep
// it: top-aligned ones stacked from the top edge, bottom-aligned ones from the
// bottom, left- and right-aligned ones in the band between, in the order of
// their position (so a control moved past another changes places with it),
// and one client-aligned control filling the rest; unaligned ones stay where
// they are. Its size grows with the controls beyond the visible area.
class ScrollBoxClient : public QWidget
{
    Q_OBJECT
public:
    using AlignOf = std::function<TAlign(QWidget*)>;

    ScrollBoxClient(QWidget* parent, AlignOf alignOf);

    // The box goes: the layout stops asking it.
    void Detach();
    // The visible size the layout fills at least.
    void SetVisibleSize(const QSize& size);
    // Moved goes first among controls of one place: it was put there.
    void AlignControls(QWidget* moved = nullptr);
    // While held, the layout waits; letting go lays the controls out once.
    // Each layout looks at every control, so a box filled with many controls
    // one by one would otherwise take time growing with their square.
    void SetAlignmentHeld(bool held);
    // The visible children in the order of their controls (stacking order).
    QList<QWidget*> Controls() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AlignOf m_alignOf;
    QSize m_visibleSize;
    bool m_aligning = false;
    bool m_held = false;
};

} // namespace client
