#pragma once

#include <QObject>

class QWidget;

namespace client {

// Keeps every modal window the program opens (a message box, a dialog, the
// About box) above the program's own stay-on-top windows: the keypad, the
// scheduler, the file and recording windows, the wait notice, the object
// inspector. A modal window below one of them holds every click of the
// program out of sight.
//
// Window managers stack a window in the layer of its kind, and a dialog that
// belongs to a window of the normal layer opens below the windows that stay
// on top; so a modal window that opens while one of them is shown stays on
// top itself, as the connection error box does. One filter on the
// application sees every window as it is shown, also the boxes that Qt's
// static functions make.
class ModalWindowsOnTop : public QObject
{
    Q_OBJECT

public:
    // Watches the windows of the application as long as it lives.
    explicit ModalWindowsOnTop(QObject* parent = nullptr);
    ~ModalWindowsOnTop() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace client
