/*
 * TCCheckBox, a check box drawn by hand on BoxButton. Every state change goes through SetState,
 * which repaints, notifies accessibility and emits clicked. A mouse release or the accelerator
 * moves to the next state through NextCheckBoxState, which also gets the grayed setting.
 * paintEvent draws the background, the filled box, the mark, the box frame and then the caption,
 * in that order. All check boxes share one HoverTracker.
 */
#include "controls/cCheckbox.h"

#include <QPainter>

#include "controls/Accessibility.h"
#include "controls/ControlPaint.h"
#include "controls/Theme.h"

namespace tw::controls {

// A function-local static, built on first use; every TCCheckBox passes this same tracker to
// BoxButton.
HoverTracker& CheckBoxHoverTracker() {
    static HoverTracker tracker;
    return tracker;
}

TCCheckBox::TCCheckBox(QWidget* parent) : BoxButton(CheckBoxHoverTracker(), parent) {
    setFocusPolicy(Qt::StrongFocus);
    SetColor(QColor(239, 233, 224));  // 14739951
    SetParentColor(true);
    colorFocused_ = LibraryTheme().ActiveColor();
    colorDown_ = BoxDownColor();
    colorBorder_ = LibraryTheme().FrameColor();
}

void TCCheckBox::SetChecked(bool checked) {
    SetState(checked ? CheckBoxState::Checked : CheckBoxState::Unchecked);
}

void TCCheckBox::SetState(CheckBoxState state) {
    // Setting the state it already has does nothing: no repaint and no signal.
    if (state == state_) return;
    state_ = state;
    update();
    NotifyCheckedChanged(this);
    // clicked is emitted for changes made from code too, not only for clicks.
    emit clicked();
}

void TCCheckBox::SetChangeColorOnCheck(bool value) {
    changeColorOnCheck_ = value;
    update();
}

void TCCheckBox::SetColorCheck(const QColor& c) {
    colorCheck_ = c;
    update();
}

void TCCheckBox::SetLayout(TCheckBoxLayout layout) {
    layout_ = layout;
    update();
}

void TCCheckBox::SetBigCheckbox(bool value) {
    big_ = value;
    update();
}

void TCCheckBox::Toggle() { SetState(NextCheckBoxState(state_, allowGrayed_)); }

bool TCCheckBox::BoxOnRight() const {
    return layout_ == TCheckBoxLayout::checkboxRight || layoutDirection() == Qt::RightToLeft;
}

QRect TCCheckBox::BoxRect() const {
    // A square of 11 or 25 pixels, 3 pixels from the top. On a 100-pixel-wide box with its square
    // on the right, left = 100 - 11 - 1 = 88.
    const int size = big_ ? 25 : 11;
    const int left = BoxOnRight() ? width() - size - 1 : 1;
    return QRect(left, 3, size, size);
}

QColor TCCheckBox::BoxFillColor() const {
    // With this set, a checked box is green and an unchecked one red, whatever its focus or hover.
    if (changeColorOnCheck_) {
        switch (state_) {
            case CheckBoxState::Checked:
                return QColor(0, 128, 0);
            case CheckBoxState::Unchecked:
                return QColor(255, 0, 0);
            case CheckBoxState::Grayed:
                return Color();
        }
    }
    // Pressed only counts while the box is focused or hot.
    if (!IsFocused() && !IsHot()) return Color();
    if (IsPressed()) return colorDown_;
    return colorFocused_;
}

void TCCheckBox::Released(const QPoint&) {
    // The box toggles wherever the mouse button comes up.
    Toggle();
}

void TCCheckBox::AcceleratorPressed() {
    setFocus(Qt::ShortcutFocusReason);
    Toggle();
}

void TCCheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBackground(p);
    const QRect box = BoxRect();
    p.fillRect(box, BoxFillColor());

    if (state_ != CheckBoxState::Unchecked) {
        QColor mark = colorCheck_;
        if (!isEnabled()) mark = ButtonShadowColor();
        // A grayed mark stays grey even when the box is disabled.
        if (state_ == CheckBoxState::Grayed) mark = QColor(128, 128, 128);
        const int x = box.left();
        const int y = box.top();
        if (big_) {
            QPen pen(mark, 2);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawLine(x + 2, y + 2, x + 22, y + 22);
            p.drawLine(x + 2, y + 22, x + 22, y + 2);
        } else {
            p.setPen(mark);
            static constexpr int kLines[6][4] = {{2, 4, 6, 8}, {2, 5, 5, 8}, {2, 6, 5, 9},
                                                 {8, 2, 4, 6}, {8, 3, 4, 7}, {8, 4, 5, 7}};
            for (const auto& l : kLines) DrawLineTo(p, x + l[0], y + l[1], x + l[2], y + l[3]);
        }
    }

    // The frame is drawn after the fill and the mark, so it stays on top of both.
    PaintFrame(p, box, colorBorder_);

    PaintCaption(p, big_ ? 28 : 16);
}

}  // namespace tw::controls
