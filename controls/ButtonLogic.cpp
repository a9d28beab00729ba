/*
 * Holds the push button's layout and state rules, free of widgets and painting. CalcButtonLayout
 * places the glyph and the caption. NumGlyphsForGlyph and GlyphImageIndex choose the glyph image
 * for a state. ButtonStateMachine turns mouse, space and accelerator input into a ButtonState plus
 * a Release that tells the caller whether to click, go down or drop the hot look.
 * NextCheckBoxState gives the check box's click cycle.
 */
#include "controls/ButtonLogic.h"

namespace tw::controls {

ButtonLayoutResult CalcButtonLayout(const ButtonLayoutInput& in) {
    ButtonLayoutResult r;
    const bool horizontal =
        in.layout == ButtonLayout::GlyphLeft || in.layout == ButtonLayout::GlyphRight;
    // Across the layout direction both parts are centred.
    if (horizontal) {
        // The +1 rounds odd leftovers downward: client 17 and glyph 10 give (17-10+1)/2 = 4.
        r.glyph.y = (in.clientHeight - in.glyphHeight + 1) / 2;
        r.caption.y = (in.clientHeight - in.captionHeight + 1) / 2;
    } else {
        r.glyph.x = (in.clientWidth - in.glyphWidth + 1) / 2;
        r.caption.x = (in.clientWidth - in.captionWidth + 1) / 2;
    }

    const int space = horizontal ? in.clientWidth : in.clientHeight;
    const int glyph = horizontal ? in.glyphWidth : in.glyphHeight;
    const int caption = horizontal ? in.captionWidth : in.captionHeight;
    int margin = in.margin;
    int spacing = in.spacing;
    // Spacing only separates two things.
    if (in.captionWidth == 0 || in.glyphWidth == 0) spacing = 0;

    // -1 means automatic. When both are automatic, the free space is split in three: width 75,
    // glyph 16 and caption 30 give margin and spacing (75-46)/3 = 9. When only the margin is
    // automatic, the glyph, spacing and caption block is centred.
    if (margin == -1) {
        if (spacing == -1) {
            margin = (space - (glyph + caption)) / 3;
            spacing = margin;
        } else {
            margin = (space - (glyph + spacing + caption) + 1) / 2;
        }
    } else if (spacing == -1) {
        // When only spacing is automatic, it is half of what remains after the margin, the glyph
        // and the caption.
        spacing = ((space - (margin + glyph)) - caption) / 2;
    }

    int glyphPos = 0;
    int captionPos = 0;
    switch (in.layout) {
        case ButtonLayout::GlyphLeft:
        case ButtonLayout::GlyphTop:
            glyphPos = margin;
            captionPos = glyphPos + glyph + spacing;
            break;
        case ButtonLayout::GlyphRight:
        case ButtonLayout::GlyphBottom:
            // The glyph is measured from the far edge: space 75, margin 9 and glyph 16 give
            // glyphPos 50, and the caption then sits at 50-9-30 = 11.
            glyphPos = space - margin - glyph;
            captionPos = glyphPos - spacing - caption;
            break;
    }
    if (horizontal) {
        r.glyph.x = glyphPos;
        r.caption.x = captionPos;
    } else {
        r.glyph.y = glyphPos;
        r.caption.y = captionPos;
    }

    // Pressed and down looks shift both parts one pixel right and down.
    if (in.state == ButtonState::Pressed || in.state == ButtonState::Down) {
        r.glyph.x += 1;
        r.glyph.y += 1;
        r.caption.x += 1;
        r.caption.y += 1;
    }
    return r;
}

int NumGlyphsForGlyph(int width, int height, int current) {
    // The image is a strip of square images: 64x16 gives 4, and 80x16 gives 5, which is above 4
    // and so becomes 1. A non-square multiple or an empty size keeps `current`.
    if (width <= 0 || height <= 0 || width % height != 0) return current;
    const int n = width / height;
    return n > 4 ? 1 : n;
}

int GlyphImageIndex(int numGlyphs, ButtonState state) {
    switch (numGlyphs) {
        case 2:
            return state == ButtonState::Disabled ? 1 : 0;
        case 3:
            if (state == ButtonState::Disabled) return 1;
            if (state == ButtonState::Pressed || state == ButtonState::Down) return 2;
            return 0;
        case 4:
            // With four images, the index is the enumerator value, so the order of ButtonState
            // must match the strip.
            return static_cast<int>(state);
        default:
            return 0;
    }
}

void ButtonStateMachine::SetGroupIndex(int groupIndex) {
    groupIndex_ = groupIndex;
    // Group index 0 means a plain push button.
    if (groupIndex_ == 0 && down_) {
        // A plain push button cannot stay down.
        down_ = false;
        if (state_ == ButtonState::Down) state_ = ButtonState::Up;
    }
}

bool ButtonStateMachine::SetDown(bool down) {
    if (groupIndex_ == 0) down = false;
    if (down == down_) return false;
    // A down button comes up only when allowAllUp_ is set. The return value tells the caller
    // whether anything changed.
    if (down_ && !allowAllUp_) return false;
    down_ = down;
    // While the button is disabled, state_ stays Disabled. down_ is still recorded, and SetEnabled
    // restores Down later.
    if (enabled_) state_ = down ? ButtonState::Down : ButtonState::Up;
    return true;
}

void ButtonStateMachine::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        state_ = ButtonState::Disabled;
        tracking_ = false;
    } else {
        state_ = (down_ && groupIndex_ != 0) ? ButtonState::Down : ButtonState::Up;
    }
}

bool ButtonStateMachine::MouseDown() {
    if (!enabled_) return false;
    // A button that is already down keeps its Down look while pressed.
    if (!down_) state_ = ButtonState::Pressed;
    tracking_ = true;
    return true;
}

bool ButtonStateMachine::MouseMove(bool inside) {
    if (!tracking_) return false;
    // Dragging out of the button and back in switches between Up and Pressed. A down button stays
    // Down.
    const ButtonState next =
        down_ ? ButtonState::Down : (inside ? ButtonState::Pressed : ButtonState::Up);
    if (next == state_) return false;
    state_ = next;
    return true;
}

ButtonStateMachine::Release ButtonStateMachine::MouseUp(bool inside) {
    Release r;
    // A release without a tracked press, for example after disabling cleared tracking, does
    // nothing.
    if (!tracking_) return r;
    tracking_ = false;
    if (groupIndex_ == 0) {
        state_ = ButtonState::Up;
        r.dropHot = true;
    } else if (inside) {
        const bool wasDown = down_;
        // In a group, a release inside toggles down. SetDown may refuse, so wentDown is true only
        // if the button actually went down.
        SetDown(!down_);
        r.wentDown = !wasDown && down_;
    } else if (down_) {
        state_ = ButtonState::Down;
    } else {
        state_ = ButtonState::Up;
    }
    // Only a release inside clicks. A release outside also drops the hot look.
    r.click = inside;
    if (!inside) r.dropHot = true;
    return r;
}

ButtonStateMachine::Release ButtonStateMachine::SpaceDown() {
    Release r;
    if (!enabled_) return r;
    if (groupIndex_ != 0) {
        // In a group, space sets the button down on key-down and asks for up on key-up. The click
        // comes on key-up.
        r.wentDown = SetDown(true);
    } else {
        state_ = ButtonState::Pressed;
    }
    return r;
}

ButtonStateMachine::Release ButtonStateMachine::SpaceUp() {
    Release r;
    if (!enabled_) return r;
    if (groupIndex_ != 0) {
        SetDown(false);
    } else {
        state_ = ButtonState::Up;
    }
    r.click = true;
    return r;
}

ButtonStateMachine::Release ButtonStateMachine::Accelerator() {
    Release r;
    if (!enabled_) return r;
    // The accelerator clicks at once, with no Pressed step.
    if (groupIndex_ != 0) r.wentDown = SetDown(true);
    r.click = true;
    return r;
}

CheckBoxState NextCheckBoxState(CheckBoxState state, bool allowGrayed) {
    switch (state) {
        case CheckBoxState::Unchecked:
            // The cycle is Unchecked, Grayed, Checked when grayed is allowed; otherwise it is
            // Unchecked, Checked.
            return allowGrayed ? CheckBoxState::Grayed : CheckBoxState::Checked;
        case CheckBoxState::Checked:
            return CheckBoxState::Unchecked;
        case CheckBoxState::Grayed:
            return CheckBoxState::Checked;
    }
    // This is reached only for a value outside the enumeration.
    return CheckBoxState::Unchecked;
}

}  // namespace tw::controls
