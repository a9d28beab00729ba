/*
 * Implements the behaviour the check box and radio button share: the caption and its mnemonic
 * shortcut, colours, painting, and handling of mouse, key, focus and enable changes. Input is
 * passed on to the subclass hooks Released, SpacePressed and AcceleratorPressed, while pressed_
 * and the hot flag set by the hover tracker decide the look. The constructor attaches the control
 * to the shared HoverTracker and the destructor detaches it, so the tracker does not keep a
 * destroyed control.
 */
#include "controls/BoxButton.h"

#include <QKeyEvent>
#include <QPainter>

#include "controls/Accessibility.h"
#include "controls/ControlPaint.h"

namespace tw::controls {

BoxButton::BoxButton(HoverTracker& tracker, QWidget* parent) : QWidget(parent), tracker_(tracker) {
    InstallControlAccessibility();
    resize(121, 17);
    setMouseTracking(true);
    tracker_.Attach(this);
}

BoxButton::~BoxButton() { tracker_.Detach(this); }

void BoxButton::SetCaption(const QString& caption) {
    caption_ = caption;
    // For "&Read" this is Alt+R. A caption with no single '&' gives an empty sequence, and then
    // the shortcut is deleted.
    const QKeySequence key = QKeySequence::mnemonic(caption_);
    if (key.isEmpty()) {
        delete shortcut_;
        shortcut_ = nullptr;
    } else {
        // The QShortcut is created once and reused; later captions only change its key.
        if (!shortcut_) {
            shortcut_ = new QShortcut(this);
            auto run = [this] {
                // Hidden or disabled controls ignore the accelerator. Ambiguous activation, when
                // two controls share a letter, also runs it.
                if (isEnabled() && isVisible()) AcceleratorPressed();
            };
            connect(shortcut_, &QShortcut::activated, this, run);
            connect(shortcut_, &QShortcut::activatedAmbiguously, this, run);
        }
        shortcut_->setKey(key);
    }
    update();
}

void BoxButton::SetTransparent(bool value) {
    transparent_ = value;
    update();
}

// With ParentColor on, color_ is ignored and the parent's colour shows.
QColor BoxButton::Color() const { return parentColor_ ? ParentColorOf(this) : color_; }

TextFill BoxButton::Background() const {
    // Transparent, the parent's background shows behind the caption.
    return (parentColor_ || transparent_) ? ParentFillOf(this) : FixedFill(color_);
}

void BoxButton::SetColor(const QColor& color) {
    color_ = color;
    parentColor_ = false;
    update();
}

void BoxButton::SetParentColor(bool value) {
    parentColor_ = value;
    update();
}

void BoxButton::SetColorFocused(const QColor& c) {
    colorFocused_ = c;
    update();
}

void BoxButton::SetColorDown(const QColor& c) {
    colorDown_ = c;
    update();
}

void BoxButton::SetColorBorder(const QColor& c) {
    colorBorder_ = c;
    update();
}

void BoxButton::PaintBackground(QPainter& p) {
    // A transparent control fills nothing, so the parent's painting stays visible.
    if (!transparent_) p.fillRect(rect(), Color());
}

void BoxButton::PaintCaption(QPainter& p, int gap) {
    const int w = width();
    const int h = height();
    const bool right = BoxOnRight();
    // The focus mark frames the caption's area, a pixel clear of the box and of the text.
    if (hasFocus() && isEnabled()) {
        // With w 121, h 17 and gap 20, a box on the left gives a mark from (18,0) to (120,16). A
        // box on the right gives (0,0) to (102,16).
        const QRect mark = right ? QRect(QPoint(0, 0), QPoint(w - gap + 1, h - 1))
                                 : QRect(QPoint(gap - 2, 0), QPoint(w - 1, h - 1));
        PaintFocusMark(p, mark, Background());
    }
    // The focus mark is drawn even when there is no caption.
    if (caption_.isEmpty()) return;
    const QRect r = right ? QRect(QPoint(1, 1), QPoint(w - gap - 1, h - 2))
                          : QRect(QPoint(gap, 1), QPoint(w - 2, h - 2));
    const int flags = Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::AlignTop |
                      (right ? Qt::AlignRight : Qt::AlignLeft);
    p.setFont(font());
    DrawControlText(p, r, flags, caption_, Background(), isEnabled());
}

void BoxButton::mousePressEvent(QMouseEvent* event) {
    // Only a left press on an enabled control counts. It takes focus so that the focus mark
    // appears.
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    setFocus(Qt::MouseFocusReason);
    pressed_ = true;
    update();
}

void BoxButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    pressed_ = false;
    update();
    // pressed_ is cleared before the hook runs. The release point lets the subclass check whether
    // it is still inside.
    Released(event->position().toPoint());
}

void BoxButton::mouseMoveEvent(QMouseEvent* event) {
    if (isEnabled()) tracker_.MouseMoved(this);
    QWidget::mouseMoveEvent(event);
}

void BoxButton::keyPressEvent(QKeyEvent* event) {
    // Auto-repeat is ignored, so holding space acts only once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && isEnabled()) {
        SpacePressed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BoxButton::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void BoxButton::focusOutEvent(QFocusEvent* event) {
    // Losing focus drops the pressed look, so a press whose release goes elsewhere is not left
    // drawn pressed.
    pressed_ = false;
    update();
    QWidget::focusOutEvent(event);
}

void BoxButton::enterEvent(QEnterEvent* event) {
    if (isEnabled()) tracker_.MouseMoved(this);
    QWidget::enterEvent(event);
}

void BoxButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // Disabling stops hover tracking and clears hot and pressed, so a re-enabled control
        // starts with the normal look.
        if (!isEnabled()) {
            tracker_.Stop(this);
            hot_ = false;
            pressed_ = false;
        }
        if (shortcut_) shortcut_->setEnabled(isEnabled());
        update();
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        update();
    }
    QWidget::changeEvent(event);
}

void BoxButton::SetHot(bool hot) {
    // The control repaints only when the hot state actually changes.
    if (hot == hot_) return;
    hot_ = hot;
    update();
}

}  // namespace tw::controls
