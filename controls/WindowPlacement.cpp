#include "controls/WindowPlacement.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tw::controls {

QMargins AssumedFrameMargins() { return {8, 36, 8, 8}; }

QSize FitClientSize(QSize client, const QMargins& frame, const QRect& available) {
    const int maxWidth = available.width() - frame.left() - frame.right();
    const int maxHeight = available.height() - frame.top() - frame.bottom();
    return {std::max(1, std::min(client.width(), maxWidth)),
            std::max(1, std::min(client.height(), maxHeight))};
}

QPoint PlaceFrame(QSize frameSize, const QRect& available, const std::optional<QRect>& centreOn) {
    const QRect around = centreOn.value_or(available);
    int x = around.left() + (around.width() - frameSize.width()) / 2;
    int y = around.top() + (around.height() - frameSize.height()) / 2;
    // Right and bottom edges first, then the left and top ones: where the frame is larger than
    // the area, its title bar and its left edge are what stays on the screen.
    x = std::min(x, available.left() + available.width() - frameSize.width());
    y = std::min(y, available.top() + available.height() - frameSize.height());
    x = std::max(x, available.left());
    y = std::max(y, available.top());
    return {x, y};
}

int WidthForTitle(const QString& title) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    // Title bars draw in the desktop's own font, often a little larger than the program's, and
    // keep room for the window's icon and up to three buttons.
    constexpr int kIconAndButtons = 4 * 28;
    return QFontMetrics(font).horizontalAdvance(title) * 5 / 4 + kIconAndButtons;
}

QMargins FrameMarginsOf(const QWidget* window) {
    if (window->isVisible()) {
        const QRect frame = window->frameGeometry();
        const QRect client = window->geometry();
        const QMargins real(client.left() - frame.left(), client.top() - frame.top(),
                            frame.right() - client.right(), frame.bottom() - client.bottom());
        // A window manager that has not told its frame yet leaves the two rectangles equal.
        if (real.top() > 0) return real;
    }
    return AssumedFrameMargins();
}

void PlaceWindowOnScreen(QWidget* window, const QWidget* over) {
    if (window == nullptr) return;
    const QWidget* parentWindow = over != nullptr ? over->window() : nullptr;
    QScreen* screen = parentWindow != nullptr ? parentWindow->screen() : window->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = FrameMarginsOf(window);

    const QSize client = FitClientSize(window->size(), frame, available);
    const QSize minimum = window->minimumSize();
    if (minimum.width() > client.width() || minimum.height() > client.height()) {
        window->setMinimumSize(std::min(minimum.width(), client.width()),
                               std::min(minimum.height(), client.height()));
    }
    if (client != window->size()) window->resize(client);

    std::optional<QRect> centreOn;
    if (parentWindow != nullptr && parentWindow->isVisible())
        centreOn = parentWindow->frameGeometry();
    const QSize frameSize = client.grownBy(frame);
    const QPoint frameTopLeft = PlaceFrame(frameSize, available, centreOn);
    // A top-level window's position is that of its frame.
    window->move(frameTopLeft);
}

}  // namespace tw::controls
