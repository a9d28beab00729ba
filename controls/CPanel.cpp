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

QColor TCPanel::Color() const {
    return (hasFocus() && isEnabled()) ? LibraryTheme().ActiveColor() : ButtonFaceColor();
}

void TCPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor color = Color();
    p.fillRect(ClientRect(), color);
    PaintFlatFrame(p, rect(), LibraryTheme().FrameColor(), ButtonFaceColor());
    DrawControlText(p, ClientRect(), Qt::AlignCenter | Qt::TextShowMnemonic, caption_,
                    palette().color(QPalette::WindowText), isEnabled());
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
