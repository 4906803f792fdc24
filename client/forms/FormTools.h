#pragma once

#include <QString>

#include "client/core/MonitorPictures.h"

class QButtonGroup;
class QGraphicsView;
class QPagedPaintDevice;
class QWidget;

namespace client {

// Small helpers the client's windows share: their colour, where they open,
// their radio choices, printing their charts, and the version texts of the
// splash and About windows.

// Fills the window's background with color (a Windows colour).
void applyFormColor(QWidget* form, TColor color);

// Centres a top-level window over its parent's window (a maximised one: on
// the screen it fills), or on its screen when it has no parent or the parent's
// window is not shown yet.
void centreOnMainForm(QWidget* form);
// Centres a top-level window on its screen.
void centreOnDesktop(QWidget* form);
// Centres a top-level window over the main window when it is first shown,
// its title bar kept on the screen; later it opens where it was left.
void centreOnMainFormAtFirstShow(QWidget* form);

// Unchecks the checked button of an exclusive group, which leaves it no choice.
void clearChoice(QButtonGroup* group);

// Prints what view shows on one page of device, as large as the page allows
// in the view's own proportions.
bool printView(QGraphicsView* view, QPagedPaintDevice& device);
// Shows view in a landscape print preview titled title, from which the user prints it.
void previewView(QGraphicsView* view, const QString& title, QWidget* parent);

// The controller editor's program: "vktedit" in the folder [GENERAL] DIRVKTEDIT
// names when that folder exists, else in its folder under the program files;
// '' when no such program is there.
QString controllerEditorProgram();

// "Version " and the product version of the program's version block; a
// program built without a block reads "Version ".
QString versionLabelText();
// The compile time both windows show.
QString compileTimeLabelText();

} // namespace client
