#pragma once

#include <QString>

#include "client/core/MonitorPictures.h"

class QObject;

namespace client {

// Tooltips of the pictures, found by the picture they belong to.
class AbstractTooltipManager
{
public:
    virtual ~AbstractTooltipManager() = default;

    virtual bool HasTooltip(QObject* owner) const = 0;
    virtual void AddTooltip(QObject* owner, const QString& html) = 0;
    virtual void UpdateTooltip(QObject* owner, const QString& html) = 0;
    virtual void RemoveTooltip(QObject* owner) = 0;
};

// What the client core asks of the user interface: message boxes, the main
// window's settings it depends on, and the windows that follow the language and
// the theme. The forms layer implements it and registers one instance with
// setClientUi() while its main window exists.
class ClientUi
{
public:
    virtual ~ClientUi() = default;

    // TMainForm.ShowConnectError.
    virtual bool ShowConnectError() const = 0;
    // The connection error box (a warning with an OK button) above every window
    // of the program. It does not wait for the OK; a box that stands takes the
    // new text, so there is never a second one.
    virtual void ShowConnectErrorBox(const QString& text) = 0;
    // Closes the connection error box when it stands: the link is back.
    virtual void CloseConnectErrorBox() = 0;
    // The application's standard error box for a failure nobody caught.
    virtual void ShowErrorBox(const QString& text) = 0;

    // Translates the windows that follow a change of language again.
    virtual void RetranslateWindows() = 0;
    // Gives the theme colour to the main window's panels and the themed windows.
    virtual void ApplyThemeColor(TColor color) = 0;

    // The tooltip facility of the overview pictures; may be null.
    virtual AbstractTooltipManager* TooltipManager() = 0;
};

// Null while no user interface is registered (tests, start-up).
ClientUi* clientUi();
void setClientUi(ClientUi* ui);

} // namespace client
