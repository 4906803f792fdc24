#include "client/forms/notices/ModalWindowsOnTop.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace client {

namespace {

// Set on a window whose stay-on-top flag came from here, so that only that
// flag is taken back once no stay-on-top window needs it.
constexpr char FlagAdded[] = "zarnStaysOnTopAdded";

bool staysOnTop(const QWidget* window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool otherTopWindowShown(const QWidget* window)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [window](const QWidget* other) {
        return other != window && other->isVisible() && !other->isMinimized() && staysOnTop(other);
    });
}

void setStaysOnTop(QWidget* window, bool on)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    // The window is made but not yet mapped: new flags through the widget
    // would make its window anew (and hide it), so they go to the window it
    // has, which hands them to the window manager as it maps, and the widget
    // only learns them.
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle()) {
        Qt::WindowFlags handleFlags = handle->flags();
        handleFlags.setFlag(Qt::WindowStaysOnTopHint, on);
        handle->setFlags(handleFlags);
    }
    window->setProperty(FlagAdded, on);
}

// Window is about to be shown: it stays on top while another window of the
// program that stays on top is shown. A window made to stay on top keeps its
// own flag.
void placeAboveTopWindows(QWidget* Window)
{
    const bool added = Window->property(FlagAdded).toBool();
    if (staysOnTop(Window) && !added)
        return;
    const bool needed = otherTopWindowShown(Window);
    if (needed != added)
        setStaysOnTop(Window, needed);
}

} // namespace

ModalWindowsOnTop::ModalWindowsOnTop(QObject* parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

ModalWindowsOnTop::~ModalWindowsOnTop()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool ModalWindowsOnTop::eventFilter(QObject* watched, QEvent* event)
{
    // The show event comes after the window is made and before it is mapped.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->isModal())
            placeAboveTopWindows(widget);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace client
