#pragma once

#include "client/core/MonitorPictures.h"

class QWidget;

namespace client {

// Small helpers the client's windows share: their colour and where they open.

// Fills the window's background with color (a Windows colour).
void applyFormColor(QWidget* form, TColor color);

// Centres a top-level window over its parent's window, or on its screen when
// it has no parent.
void centreOnMainForm(QWidget* form);
// Centres a top-level window on its screen.
void centreOnDesktop(QWidget* form);

} // namespace client
