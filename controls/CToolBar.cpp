/*
 * Paints a fixed-style toolbar of icon-only, non-movable buttons in a flat frame. While the
 * toolbar holds the focus it paints the active background and a focus mark three pixels in,
 * matching the contents margins. The focus and enabled-change handlers repaint because both the
 * background and the mark depend on those states.
 */
#include "controls/CToolBar.h"

#include <QEvent>
#include <QPainter>

#include "controls/ControlPaint.h"
#include "controls/Theme.h"

namespace tw::controls {

TCToolBar::TCToolBar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(16, 16));
    setContentsMargins(3, 3, 3, 3);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QColor TCToolBar::Background() const {
    if (isEnabled() && hasFocus()) return LibraryTheme().ActiveColor();
    return ButtonFaceColor();
}

void TCToolBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Background());
    PaintFlatFrame(p, rect(), LibraryTheme().FrameColor(), ButtonFaceColor());
    if (isEnabled() && hasFocus()) {
        PaintFocusMark(p, rect().adjusted(3, 3, -3, -3), FixedFill(Background()));
    }
}

void TCToolBar::focusInEvent(QFocusEvent* event) {
    update();
    QToolBar::focusInEvent(event);
}

void TCToolBar::focusOutEvent(QFocusEvent* event) {
    update();
    QToolBar::focusOutEvent(event);
}

void TCToolBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) update();
    QToolBar::changeEvent(event);
}

}  // namespace tw::controls
