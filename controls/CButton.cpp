/*
 * TCButton feeds Qt input (mouse, Space, Enter, the caption's accelerator, enable changes) into a
 * ButtonStateMachine. It acts on the Release that comes back: it releases the other buttons of the
 * group, repaints, and runs Click last, which hands the modal result to the dialog and emits
 * clicked(). The hot look lives in hot_. The shared hover tracker, focus changes and
 * UpdateHotFromCursor set it, and an event can drop it. A group is the direct children of the same
 * parent that share a nonzero GroupIndex. paintEvent picks a fill from TransparentMode and the
 * state, draws the frame, then places glyph and caption with CalcButtonLayout.
 */
#include "controls/CButton.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <cmath>
#include <optional>

#include "controls/Accessibility.h"
#include "controls/ControlPaint.h"
#include "controls/Theme.h"

namespace tw::controls {

// A function-local static, so all buttons share one tracker, built on first use.
HoverTracker& ButtonHoverTracker() {
    static HoverTracker tracker;
    return tracker;
}

TCButton::TCButton(QWidget* parent) : QWidget(parent) {
    InstallControlAccessibility();
    resize(25, 25);
    // A tab stop: whatever a button does, the keyboard reaches it (Space and Enter press it).
    setFocusPolicy(Qt::StrongFocus);
    // Tracking delivers mouseMoveEvent without a pressed button, which keeps the hover tracker fed
    // while the cursor moves over the button.
    setMouseTracking(true);
    // Paired with Detach in the destructor, so the tracker never holds a destroyed button.
    ButtonHoverTracker().Attach(this);
}

TCButton::~TCButton() { ButtonHoverTracker().Detach(this); }

void TCButton::SetCaption(const QString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    // The accelerator letter comes from the caption's mnemonic, and the size hint depends on the
    // caption text, so both are refreshed.
    UpdateShortcut();
    updateGeometry();
    update();
}

void TCButton::SetTransparentMode(TTransparentMode mode) {
    transparentMode_ = mode;
    update();
}

void TCButton::SetDefault(bool value) {
    default_ = value;
    update();
}

// Group members keep one AllowAllUp value; an ungrouped button (index 0) changes only its own.
void TCButton::SetAllowAllUp(bool value) {
    machine_.SetAllowAllUp(value);
    if (GroupIndex() == 0 || !parentWidget()) return;
    for (TCButton* other : parentWidget()->findChildren<TCButton*>(Qt::FindDirectChildrenOnly)) {
        if (other != this && other->GroupIndex() == GroupIndex()) {
            other->machine_.SetAllowAllUp(value);
        }
    }
}

QColor TCButton::Color() const { return parentColor_ ? ParentColorOf(this) : color_; }

void TCButton::SetColor(const QColor& color) {
    color_ = color;
    parentColor_ = false;
    update();
}

void TCButton::SetParentColor(bool value) {
    parentColor_ = value;
    update();
}

// A button that is already down and joins a group releases the members that were down, so at most
// one stays down.
void TCButton::SetGroupIndex(int index) {
    machine_.SetGroupIndex(index);
    if (Down()) ReleaseOthers();
    update();
}

void TCButton::SetDown(bool down) {
    // Nothing is repainted or released when the machine refuses the change, for example un-downing
    // without AllowAllUp.
    if (machine_.SetDown(down)) {
        if (machine_.IsDown()) ReleaseOthers();
        update();
    }
}

void TCButton::ReleaseOthers() {
    if (!parentWidget() || GroupIndex() == 0) return;
    for (TCButton* other : parentWidget()->findChildren<TCButton*>(Qt::FindDirectChildrenOnly)) {
        if (other == this || other->GroupIndex() != GroupIndex()) continue;
        // The others take over this button's AllowAllUp; the one that was down comes up.
        other->machine_.SetAllowAllUp(true);
        other->machine_.SetDown(false);
        other->machine_.SetAllowAllUp(AllowAllUp());
        other->update();
    }
}

// SetGlyph clears glyphSource_, so the source is stored only after it; the 1x picture becomes the
// glyph, and an empty source clears the glyph.
void TCButton::SetGlyphSource(GlyphSource source) {
    const QImage glyph = source ? source(1.0) : QImage();
    SetGlyph(glyph);
    glyphSource_ = std::move(source);
}

void TCButton::SetGlyph(const QImage& glyph) {
    glyphSource_ = nullptr;
    // The cached dense picture belonged to the previous source and would otherwise be painted for
    // the new glyph.
    denseGlyph_ = QImage();
    glyph_ = glyph;
    transparentGlyph_ = TransparentGlyph(glyph);
    // For example a 64x16 strip gives 4 images; a 48x20 one leaves the current count.
    numGlyphs_ = NumGlyphsForGlyph(glyph.width(), glyph.height(), numGlyphs_);
    updateGeometry();
    update();
}

void TCButton::SetLayout(ButtonLayout layout) {
    layout_ = layout;
    update();
}

void TCButton::SetMargin(int margin) {
    // Values below -1 become -1, the centring value.
    margin_ = std::max(-1, margin);
    update();
}

void TCButton::SetNumGlyphs(int n) {
    // The clamp keeps the divisor of glyph_.width() / numGlyphs_ at 1 or more, for example 0
    // becomes 1.
    numGlyphs_ = std::clamp(n, 1, 4);
    update();
}

void TCButton::SetSpacing(int spacing) {
    spacing_ = spacing;
    update();
}

void TCButton::Click() {
    auto* dialog = qobject_cast<QDialog*>(window());
    // The result is set before clicked() so the handler can read it or take it back.
    if (dialog && modalResult_ != 0) dialog->setResult(modalResult_);
    emit clicked();
    // The handler may take the result back (set it to 0) to keep the dialog open.
    if (dialog && modalResult_ != 0 && dialog->result() == modalResult_ && dialog->isVisible()) {
        dialog->done(modalResult_);
    }
}

QSize TCButton::sizeHint() const {
    const QSize text =
        caption_.isEmpty() ? QSize() : fontMetrics().size(Qt::TextShowMnemonic, caption_);
    // The width of one image of the strip: 32 pixels with two images gives 16.
    const int gw = glyph_.isNull() ? 0 : glyph_.width() / numGlyphs_;
    const int gh = glyph_.isNull() ? 0 : glyph_.height();
    const bool horizontal =
        layout_ == ButtonLayout::GlyphLeft || layout_ == ButtonLayout::GlyphRight;
    // Example: 16x16 image, 40x14 caption, GlyphTop, Spacing -1 gives a gap of 4 and 40x34,
    // expanded to at least 17x17, plus 8 gives 48x42; no gap without text or glyph.
    const int gap = (text.isEmpty() || gw == 0) ? 0 : std::max(spacing_, 4);
    QSize s = horizontal ? QSize(gw + gap + text.width(), std::max(gh, text.height()))
                         : QSize(std::max(gw, text.width()), gh + gap + text.height());
    return s.expandedTo(QSize(17, 17)) + QSize(8, 8);
}

void TCButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ButtonState state = machine_.State();
    const QRect client = rect();

    // Background. Without a fill the parent's background shows through. The caption takes the
    // text colour of what it is drawn on.
    const TextFill face = PaletteFill(QPalette(), QPalette::Button);
    // ParentColor takes the parent's fill, otherwise the button's own Color.
    const TextFill own = parentColor_ ? ParentFillOf(this) : FixedFill(color_);
    std::optional<TextFill> fill;
    switch (transparentMode_) {
        case TTransparentMode::tmNone:
            switch (state) {
                case ButtonState::Up:
                    fill = hot_ ? FixedFill(ButtonHotColor()) : own;
                    break;
                case ButtonState::Disabled:
                    fill = face;
                    break;
                case ButtonState::Pressed:
                    fill = FixedFill(ButtonPressedColor());
                    break;
                case ButtonState::Down:
                    fill = FixedFill(hot_ ? ButtonHotColor() : ButtonPressedColor());
                    break;
            }
            break;
        case TTransparentMode::tmNotFocused:
            // In tmNotFocused the button is filled only while hot; tmAlways never fills.
            if (hot_) fill = state == ButtonState::Pressed ? FixedFill(ButtonPressedColor()) : face;
            break;
        case TTransparentMode::tmAlways:
            break;
    }
    if (fill) p.fillRect(client, fill->fill);
    // Text colour and focus mark follow the fill actually drawn, or the parent's when none was.
    const TextFill behindCaption = fill ? *fill : ParentFillOf(this);

    // Frame, inward from the client edge.
    const QColor frame = LibraryTheme().FrameColor();
    // Hot wins over Default, so a hot default button shows the bevel rather than the two rings;
    // Pressed and Down get the bevel with its colours reversed.
    if (state == ButtonState::Up && hot_) {
        PaintBevel(p, client, Qt::white, Qt::black);
    } else if (state == ButtonState::Up && default_) {
        PaintFrameRings(p, client, {frame, frame});
    } else if (state == ButtonState::Up || state == ButtonState::Disabled) {
        PaintFrame(p, client, frame);
    } else {
        PaintBevel(p, client, Qt::black, Qt::white);
    }

    // Glyph and caption.
    const QSize text =
        caption_.isEmpty() ? QSize(0, 0) : fontMetrics().size(Qt::TextShowMnemonic, caption_);
    const int glyphW = glyph_.isNull() ? 0 : glyph_.width() / numGlyphs_;
    const int glyphH = glyph_.isNull() ? 0 : glyph_.height();
    ButtonLayoutInput in;
    in.clientWidth = client.width();
    in.clientHeight = client.height();
    in.glyphWidth = glyphW;
    in.glyphHeight = glyphH;
    in.captionWidth = text.width();
    in.captionHeight = text.height();
    in.layout = layout_;
    in.margin = margin_;
    in.spacing = spacing_;
    in.state = state;
    const ButtonLayoutResult pos = CalcButtonLayout(in);

    if (!glyph_.isNull()) {
        const QPoint at(pos.glyph.x, pos.glyph.y);
        if (EmbossesGlyph(numGlyphs_, state)) {
            DrawEmbossedGlyph(p, at, transparentGlyph_);
        } else {
            // The min keeps the source rectangle inside the strip when the state's image lies
            // beyond NumGlyphs.
            const int index = std::min(GlyphImageIndex(numGlyphs_, state), numGlyphs_ - 1);
            // The device really painted on: with QWidget::render() that is the target image,
            // not the widget.
            const qreal ratio = std::abs(p.deviceTransform().m22());
            // Only a single-image glyph from a source on a non-1x device is redrawn; the picture
            // is cached until the ratio changes and painted into the logical glyph rectangle.
            if (glyphSource_ && numGlyphs_ == 1 && ratio != 1.0) {
                if (denseGlyph_.isNull() || denseGlyph_.devicePixelRatio() != ratio) {
                    denseGlyph_ = TransparentGlyph(glyphSource_(ratio));
                    denseGlyph_.setDevicePixelRatio(ratio);
                }
                p.drawImage(QRectF(at, QSizeF(glyphW, glyphH)), denseGlyph_);
            } else {
                // The source rectangle selects one image: index 2 with 16-pixel images starts at x
                // 32.
                p.drawImage(at, transparentGlyph_, QRect(index * glyphW, 0, glyphW, glyphH));
            }
        }
    }
    if (!caption_.isEmpty()) {
        const QRect r(pos.caption.x, pos.caption.y, text.width(), text.height());
        // The last argument is false only in the Disabled state, which draws the caption as
        // disabled.
        DrawControlText(p, r, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, caption_,
                        behindCaption, state != ButtonState::Disabled);
    }
    // The focus mark, inside the frame and its bevel, over a glyph that fills the button.
    if (hasFocus() && isEnabled()) PaintFocusMark(p, client.adjusted(3, 3, -3, -3), behindCaption);
}

void TCButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    if (machine_.MouseDown()) {
        // Focus is taken only when the machine accepted the press, not for a disabled button.
        setFocus(Qt::MouseFocusReason);
        update();
    }
}

void TCButton::mouseMoveEvent(QMouseEvent* event) {
    if (isEnabled()) ButtonHoverTracker().MouseMoved(this);
    // While tracking, moving out of or back into the button changes the state, and only a change
    // repaints.
    if (machine_.MouseMove(rect().contains(event->position().toPoint()))) update();
}

void TCButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !machine_.Tracking()) return;
    const bool inside = rect().contains(event->position().toPoint());
    const ButtonStateMachine::Release r = machine_.MouseUp(inside);
    // Hot is cleared before ApplyRelease repaints, and set again from the cursor afterwards.
    if (r.dropHot) hot_ = false;
    QPointer<TCButton> self(this);
    ApplyRelease(r);
    // The click handler may have destroyed the button.
    if (self) UpdateHotFromCursor();
}

void TCButton::ApplyRelease(const ButtonStateMachine::Release& r) {
    // Others are released and the button repainted before the click, so the handler sees the final
    // Down state of the group.
    if (r.wentDown) ReleaseOthers();
    update();
    if (r.click) Click();
}

void TCButton::UpdateHotFromCursor() {
    if (!isEnabled()) return;
    // Focus counts as hover, so a focused button stays hot after the cursor leaves; a disabled one
    // is never made hot here.
    const bool over = rect().contains(mapFromGlobal(QCursor::pos())) || hasFocus();
    if (over != hot_) SetHot(over);
}

void TCButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click counts as a press, as a single click would.
    mousePressEvent(event);
    // doubleClicked() is emitted only when the button is down after that press.
    if (event->button() == Qt::LeftButton && Down()) emit doubleClicked();
}

void TCButton::keyPressEvent(QKeyEvent* event) {
    // Enter on a focused button clicks it, as Space does when it comes up.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier && isEnabled()) {
        if (!event->isAutoRepeat()) Click();
        return;
    }
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        const ButtonStateMachine::Release r = machine_.SpaceDown();
        // A grouped button that went down on the press releases the others right away; SpaceDown's
        // click flag is not acted on here.
        if (r.wentDown) ReleaseOthers();
        update();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TCButton::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        ApplyRelease(machine_.SpaceUp());
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TCButton::focusInEvent(QFocusEvent* event) {
    // Focus makes the button hot, so the keyboard user sees which button Space will press.
    if (isEnabled()) SetHot(true);
    QWidget::focusInEvent(event);
}

void TCButton::focusOutEvent(QFocusEvent* event) {
    // During a mouse press the hot look survives losing focus; the release recomputes it.
    if (!machine_.Tracking()) SetHot(false);
    QWidget::focusOutEvent(event);
}

void TCButton::enterEvent(QEnterEvent* event) {
    emit mouseEntered();
    if (isEnabled()) ButtonHoverTracker().MouseMoved(this);
    QWidget::enterEvent(event);
}

void TCButton::leaveEvent(QEvent* event) {
    emit mouseLeft();
    QWidget::leaveEvent(event);
}

void TCButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        machine_.SetEnabled(isEnabled());
        if (!isEnabled()) {
            // A disabled button leaves the hover tracker and loses the hot look, and its
            // accelerator is switched off with it.
            ButtonHoverTracker().Stop(this);
            hot_ = false;
        }
        if (shortcut_) shortcut_->setEnabled(isEnabled());
        update();
        emit enableChanged();
    } else if (event->type() == QEvent::FontChange) {
        // The font changes the caption's extent and so the size hint.
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void TCButton::SetHot(bool hot) {
    // Reached from the hover tracker and the focus handlers; only a change repaints.
    if (hot == hot_) return;
    hot_ = hot;
    update();
}

void TCButton::UpdateShortcut() {
    // For example "&Open" gives Alt+O; a caption with no mnemonic deletes the shortcut.
    const QKeySequence key = QKeySequence::mnemonic(caption_);
    if (key.isEmpty()) {
        delete shortcut_;
        shortcut_ = nullptr;
        return;
    }
    if (!shortcut_) {
        shortcut_ = new QShortcut(this);
        connect(shortcut_, &QShortcut::activated, this, &TCButton::OnAccelerator);
        // Ambiguous activation also clicks, so buttons that share a letter still react.
        connect(shortcut_, &QShortcut::activatedAmbiguously, this, &TCButton::OnAccelerator);
    }
    shortcut_->setKey(key);
    shortcut_->setEnabled(isEnabled());
}

void TCButton::OnAccelerator() {
    // A hidden or disabled button ignores its accelerator; otherwise the machine's Release is
    // applied as for a mouse release.
    if (!isEnabled() || !isVisible()) return;
    ApplyRelease(machine_.Accelerator());
}

}  // namespace tw::controls
