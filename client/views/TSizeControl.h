#pragma once

#include <functional>

#include <QList>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QRubberBand>
#include <QWidget>

#include "client/core/MonitorPictures.h"
#include "client/visual/TMonitorImage.h"

namespace client {

class TSizeControl;

// A move or resize in progress, or just done: the rectangle in the target's
// parent coordinates.
using TSizeControlEvent = std::function<void(TSizeControl* Sender, QRect ControlRect)>;
using TNewTargetEvent = std::function<void(TSizeControl* Sender, QWidget* NewTarget)>;
// A control becomes the target only when the handler leaves IsValidTarget true.
using TTargetChangingEvent = std::function<void(TSizeControl* Sender, QWidget* NewTarget, bool& IsValidTarget)>;

// A see-through frame laid over one control of a window (the target) that
// moves and resizes it with the mouse and the arrow keys, inside its parent
// and never below MinWidth x MinHeight. It watches its owner window through an
// event filter: the window's keys go to the frame, clicks into the window pick
// targets (only with AllowTab), and the window paints a dot grid. The frame
// lives among the target's siblings, on top of them.
class TSizeControl : public QWidget
{
    Q_OBJECT
public:
    // What the mouse is doing with the target.
    enum class Tracking { Idle = 0, Resizing = 1, Moving = 2 };
    // Where the pointer is on the frame: inside, or one of the eight handles
    // clockwise from the left edge.
    enum class Zone {
        Inside = 0,
        Left = 1,
        TopLeft = 2,
        Top = 3,
        TopRight = 4,
        Right = 5,
        BottomRight = 6,
        Bottom = 7,
        BottomLeft = 8
    };
    // The band along the frame's border that grabs an edge.
    static constexpr int HandleBand = 4;
    static constexpr int PenWidth = 4;
    static constexpr int MaxGridSize = 50;

    // Owner must be a window; it keeps its filter as long as the control lives.
    explicit TSizeControl(QWidget* Owner);
    ~TSizeControl() override;

    QWidget* OwnerForm() const { return m_owner; }

    // --- Published
    bool AllowTab() const { return m_allowTab; }
    void SetAllowTab(bool Value);
    TColor Color() const { return m_color; }
    void SetColor(TColor Value);
    int MinHeight() const { return m_minHeight; }
    void SetMinHeight(int Value) { m_minHeight = Value; }
    int MinWidth() const { return m_minWidth; }
    void SetMinWidth(int Value) { m_minWidth = Value; }
    Qt::MouseButtons MouseButtons() const { return m_mouseButtons; }
    void SetMouseButtons(Qt::MouseButtons Value) { m_mouseButtons = Value; }
    bool Enabled() const { return m_enabled; }
    // The frame shows exactly while enabled with a target.
    void SetEnabled(bool Value);
    int GridSize() const { return m_gridSize; }
    // 0 paints no grid; sizes above MaxGridSize are refused.
    void SetGridSize(int Value);
    QWidget* Target() const { return m_target; }
    void SetTarget(QWidget* Value);
    QMenu* PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu* Value) { m_popupMenu = Value; }

    TSizeControlEvent OnMoving;
    TSizeControlEvent OnResizing;
    TSizeControlEvent OnMoved;
    TSizeControlEvent OnResized;
    TNewTargetEvent OnTargetChanged;
    TTargetChangingEvent OnTargetChanging;

    // --- The target's bounds in its parent; the owner window's without target.
    // Setting one needs a target.
    int TargetLeft() const;
    void SetTargetLeft(int Value);
    int TargetTop() const;
    void SetTargetTop(int Value);
    int TargetWidth() const;
    void SetTargetWidth(int Value);
    int TargetHeight() const;
    void SetTargetHeight(int Value);
    // alNone without target, and for controls that have no alignment.
    TAlign TargetAlign() const;
    void SetTargetAlign(TAlign Value);

    // The frame takes the keyboard focus, only with a target while the owner shows.
    void SetFocus();

    Tracking TrackingState() const { return m_tracking; }
    Zone HandleZone() const { return m_handleZone; }

protected:
    // Raise the events; the inspector adds its own work in front.
    virtual void DoMoving(const QRect& rect);
    virtual void DoResizing(const QRect& rect);
    virtual void DoMoved(const QRect& rect);
    virtual void DoResized(const QRect& rect);
    virtual void DoTargetChanged(QWidget* target);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool acceptsTarget(QWidget* candidate);
    void placeOverTarget();
    void watchAncestors();
    void targetGone();
    void updateChildClickFilter();
    Zone zoneAt(const QPoint& pos) const;
    void updateCursor(const QPoint& pos);
    QRect clampBounds() const;
    QRect trackRect(const QPoint& globalPos) const;
    void showRubberBand();
    void handleKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void handleKeyUp(int key, Qt::KeyboardModifiers modifiers);
    // Whether an arrow key with these modifiers resizes the target (true),
    // moves it (false), or does nothing to it.
    bool arrowActs(int key, Qt::KeyboardModifiers modifiers, bool& resizes) const;
    void stepTarget(bool backwards);
    void leaveToParent();
    void ownerClicked(const QPoint& globalPos, Qt::MouseButton button);
    void paintGrid();
    void followResizedOwner(const QRect& before);

    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_target;
    QPointer<QWidget> m_pendingTarget;
    QPointer<QMenu> m_popupMenu;
    QPointer<QRubberBand> m_rubberBand;
    QList<QMetaObject::Connection> m_watches;

    bool m_allowTab = true;
    TColor m_color = 0x3366FF;
    int m_minHeight = 5;
    int m_minWidth = 5;
    Qt::MouseButtons m_mouseButtons = Qt::LeftButton | Qt::RightButton;
    bool m_enabled = true;
    int m_gridSize = 8;

    Tracking m_tracking = Tracking::Idle;
    Zone m_handleZone = Zone::Inside;
    QPoint m_dragStart;
    // In screen coordinates, as the rubber band shows it.
    QRect m_dragRect;
    QRect m_startRect;
    bool m_passNextTarget = false;
    bool m_childClickFilter = false;
    bool m_paintingOwner = false;
    bool m_ownerGoing = false;
};

} // namespace client
