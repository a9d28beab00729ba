// Scales a window designed at 96 dots per inch to the screen's pixel density.
#pragma once

#include <QWidget>

#include "shell/core/Layout.h"

namespace tw::shell {

// Gives `window` the client size of its design scaled to the screen's dots per inch (at 96 the
// designed client size itself), and scales its size constraints where they are set. The window
// is then cut to the screen's available area where it is larger and centred on its parent
// (controls::PlaceWindowOnScreen).
void FitFormToScreen(QWidget* window, const WindowDesign& design);

// The logical dots per inch of the screen the window is on (or the primary screen).
int ScreenDpi(const QWidget* window);

}  // namespace tw::shell
