/*
 * A focusable panel painted by hand: client fill, flat frame, centred caption with mnemonic, and a
 * focus mark. Focus and enable changes repaint it because Background() depends on both.
 */
#include "controls/CPanel.h"

#include <QEvent>
#include <QPainter>

#include "controls/ControlPaint.h"
#include "controls/Theme.h"

namespace tw::controls {

TCPanel::TCPanel(QWidget* parent) : QWidget(parent) {
    setContentsMargins(3, 3, 3, 3);
    resize(185, 41);
}

void TCPanel::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

QColor TCPanel::Color() const { return Background().fill; }

// The active colour is used only while the panel is focused and enabled. Otherwise the Button role
// comes from a default-constructed QPalette, not from the widget's own palette.
TextFill TCPanel::Background() const {
    if (hasFocus() && isEnabled()) return FixedFill(LibraryTheme().ActiveColor());
    return PaletteFill(QPalette(), QPalette::Button);
}

void TCPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const TextFill background = Background();
    p.fillRect(ClientRect(), background.fill);
    PaintFlatFrame(p, rect(), LibraryTheme().FrameColor(), ButtonFaceColor());
    DrawControlText(p, ClientRect(), Qt::AlignCenter | Qt::TextShowMnemonic, caption_,
                    background, isEnabled());
    // The mark lies on the client area's edge, over the fill just painted.
    if (hasFocus() && isEnabled()) PaintFocusMark(p, rect().adjusted(3, 3, -3, -3), background);
}

void TCPanel::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void TCPanel::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void TCPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

}  // namespace tw::controls
