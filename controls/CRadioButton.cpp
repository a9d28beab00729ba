/*
 * A radio button on BoxButton, drawn as a filled circle with a dot when checked. Its group is the
 * direct children of the same parent that share groupIndex_. Checking one unchecks the rest
 * through SetChecked, and the arrow keys move check and focus around the group, wrapping at both
 * ends. Only the checked button is a Tab stop, so Tab enters a group at its checked member.
 */
#include "controls/CRadioButton.h"

#include <QKeyEvent>
#include <QPainter>

#include "controls/Accessibility.h"
#include "controls/ControlPaint.h"
#include "controls/Theme.h"

namespace tw::controls {

// A single tracker, created on first use, shared by every radio button.
HoverTracker& RadioButtonHoverTracker() {
    static HoverTracker tracker;
    return tracker;
}

// ApplyTheme then overwrites colorFocused_, colorDown_ and colorBorder_ with theme values.
TCRadioButton::TCRadioButton(QWidget* parent) : BoxButton(RadioButtonHoverTracker(), parent) {
    SetColor(ButtonDefaultColor());
    SetParentColor(true);
    colorFocused_ = Qt::white;
    colorDown_ = BoxDownColor();
    colorBorder_ = ColorFromNumber(8623776);
    ApplyTheme();
    UpdateTabStop();
}

void TCRadioButton::ApplyTheme() {
    colorFocused_ = LibraryTheme().ActiveColor();
    colorDown_ = BoxDownColor();
    colorDot_ = Qt::black;
    colorBorder_ = LibraryTheme().FrameColor();
    update();
}

// The early return for an unchanged state ends the recursion when siblings are unchecked. Only
// checking emits clicked, after the siblings are unchecked; unchecking emits nothing.
void TCRadioButton::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    UpdateTabStop();
    update();
    NotifyCheckedChanged(this);
    if (!checked) return;
    if (parentWidget()) {
        const auto siblings =
            parentWidget()->findChildren<TCRadioButton*>(Qt::FindDirectChildrenOnly);
        for (TCRadioButton* other : siblings) {
            if (other != this && other->groupIndex_ == groupIndex_) other->SetChecked(false);
        }
    }
    emit clicked();
}

void TCRadioButton::SetColorDot(const QColor& c) {
    colorDot_ = c;
    update();
}

void TCRadioButton::SetLayout(TRadioButtonLayout layout) {
    layout_ = layout;
    update();
}

void TCRadioButton::SetBigRadioButton(bool value) {
    big_ = value;
    update();
}

void TCRadioButton::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool back = key == Qt::Key_Up || key == Qt::Key_Left;
    const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
    if ((!back && !forward) || parentWidget() == nullptr) {
        BoxButton::keyPressEvent(event);
        return;
    }
    // The group in the order the parent keeps its children (the order they were made in, which
    // is their tab order in these windows); disabled or hidden ones are passed over.
    QList<TCRadioButton*> group;
    for (TCRadioButton* r :
         parentWidget()->findChildren<TCRadioButton*>(Qt::FindDirectChildrenOnly)) {
        // This button stays in the group even when disabled or hidden, so indexOf always finds it.
        if (r->groupIndex_ == groupIndex_ && (r == this || (r->isEnabled() && r->isVisible()))) {
            group.append(r);
        }
    }
    const qsizetype at = group.indexOf(this);
    // With fewer than two reachable buttons, the key is consumed and nothing moves.
    if (group.size() < 2 || at < 0) {
        event->accept();
        return;
    }
    // Adding size - 1 steps back without going negative. With 3 buttons, back from 0 gives (0+2)%3
    // = 2 and forward from 2 gives 3%3 = 0.
    const qsizetype next = (at + (forward ? 1 : group.size() - 1)) % group.size();
    TCRadioButton* target = group[next];
    target->setFocus(Qt::TabFocusReason);
    target->SetChecked(true);
    event->accept();
}

void TCRadioButton::UpdateTabStop() {
    // Clicks and the accelerator still focus an unchecked one; Tab reaches the checked one.
    setFocusPolicy(checked_ ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TCRadioButton::BoxOnRight() const {
    return layout_ == TRadioButtonLayout::radioRight || layoutDirection() == Qt::RightToLeft;
}

QRect TCRadioButton::CircleRect() const {
    // x 1 to 11 and y 3 to 13, the right and bottom edges outside (big: to 25 and 27); on the
    // right, from width - 11 (big: width - 25) to width - 1.
    const int size = big_ ? 24 : 10;
    // Example, small on the right with width 100: left = 100 - 1 - 10 = 89.
    const int left = BoxOnRight() ? width() - 1 - size : 1;
    return QRect(left, 3, size, size);
}

QRect TCRadioButton::DotRect() const {
    const QRect circle = CircleRect();
    // (3, 3) to (7, 7) within the circle's rectangle (big: (4, 4) to (20, 20)), edges outside.
    return big_ ? QRect(circle.left() + 4, circle.top() + 4, 16, 16)
                : QRect(circle.left() + 3, circle.top() + 3, 4, 4);
}

QColor TCRadioButton::CircleColor() const {
    // The pressed colour shows only while the button is also focused or hovered.
    if (!IsFocused() && !IsHot()) return QColor(239, 233, 224);  // 14739951
    if (IsPressed()) return colorDown_;
    return colorFocused_;
}

QColor TCRadioButton::DotColor() const { return isEnabled() ? colorDot_ : ButtonShadowColor(); }

void TCRadioButton::Released(const QPoint& pos) {
    // The right and bottom edge pixels still count as inside; a release outside does nothing, and
    // a click never unchecks.
    const bool within = pos.x() >= 0 && pos.x() <= width() && pos.y() >= 0 && pos.y() <= height();
    if (within && !checked_) SetChecked(true);
}

void TCRadioButton::SpacePressed() {
    if (!checked_) SetChecked(true);
}

// The accelerator only focuses the button; it does not check it.
void TCRadioButton::AcceleratorPressed() { setFocus(Qt::ShortcutFocusReason); }

void TCRadioButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBackground(p);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRect circle = CircleRect();
    const QColor fill = CircleColor();
    p.setPen(fill);
    p.setBrush(fill);
    // The half-pixel inset keeps the antialiased outline inside the rectangle.
    p.drawEllipse(QRectF(circle).adjusted(0.5, 0.5, -0.5, -0.5));
    if (checked_) {
        const QRect dot = DotRect();
        p.setPen(DotColor());
        p.setBrush(DotColor());
        p.drawEllipse(QRectF(dot).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    PaintCaption(p, big_ ? 30 : 16);
}

}  // namespace tw::controls
