#include "shell/FitFormToScreen.h"

#include <QGuiApplication>
#include <QScreen>

#include "controls/WindowPlacement.h"

namespace tw::shell {

int ScreenDpi(const QWidget* window) {
    const QScreen* screen = window != nullptr ? window->screen() : nullptr;
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? qRound(screen->logicalDotsPerInch()) : 96;
}

void FitFormToScreen(QWidget* window, const WindowDesign& design) {
    const int dpi = ScreenDpi(window);
    const Size client = ScaledClientSize(design, dpi);
    const QSize minimum = window->minimumSize();
    const QSize maximum = window->maximumSize();
    if (minimum.width() > 0 || minimum.height() > 0) {
        window->setMinimumSize(ScaleToDpi(minimum.width(), dpi), ScaleToDpi(minimum.height(), dpi));
    }
    if (maximum.width() < QWIDGETSIZE_MAX && maximum.height() < QWIDGETSIZE_MAX) {
        window->setMaximumSize(ScaleToDpi(maximum.width(), dpi), ScaleToDpi(maximum.height(), dpi));
    }
    // A Qt widget's size is its client size; the platform draws the frame around it.
    window->resize(client.width, client.height);
    // A design taller or wider than a small screen (a 1366 x 768 laptop) is cut to it, so that
    // the window opens whole, title bar included, centred on the window that opened it.
    controls::PlaceWindowOnScreen(window, window->parentWidget());
}

}  // namespace tw::shell
