// The parts of the button, check box and radio button behaviour that need no window: where the
// glyph and the caption go, which glyph image a state shows, and the push-button state machine.
// Qt-free so that it is tested with plain tables.
#pragma once

namespace tw::controls {

enum class ButtonState { Up = 0, Disabled = 1, Pressed = 2, Down = 3 };

// Place of the glyph relative to the caption.
enum class ButtonLayout { GlyphLeft, GlyphRight, GlyphTop, GlyphBottom };

struct LayoutPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const LayoutPoint&, const LayoutPoint&) = default;
};

struct ButtonLayoutInput {
    int clientWidth = 0;
    int clientHeight = 0;
    int glyphWidth = 0;  // one image: the glyph's width divided by NumGlyphs
    int glyphHeight = 0;
    int captionWidth = 0;  // single-line text extent; 0 x 0 without caption
    int captionHeight = 0;
    ButtonLayout layout = ButtonLayout::GlyphTop;
    int margin = -1;  // -1 centres
    int spacing = 4;  // -1 spreads evenly
    ButtonState state = ButtonState::Up;
};

struct ButtonLayoutResult {
    LayoutPoint glyph;    // top-left corner of the glyph image
    LayoutPoint caption;  // top-left corner of the caption rectangle (caption size as given)
};

// Positions of glyph and caption in the client rectangle, shifted by (1, 1) while pressed or
// down. Divisions truncate toward zero.
ButtonLayoutResult CalcButtonLayout(const ButtonLayoutInput& in);

// NumGlyphs after a glyph of this size is set: width / height when the width is a multiple of
// the height (1 when that is above 4); otherwise the current value stays.
int NumGlyphsForGlyph(int width, int height, int current);

// Which of the NumGlyphs images side by side shows the state.
int GlyphImageIndex(int numGlyphs, ButtonState state);

// A single-image glyph of a disabled button is drawn embossed instead of as it is.
inline bool EmbossesGlyph(int numGlyphs, ButtonState state) {
    return numGlyphs <= 1 && state == ButtonState::Disabled;
}

// The push button's input rules: mouse, Space key, accelerator, enabled state and Down.
// The widget feeds events in and repaints / clicks / releases the group as the results say.
// Hot (mouse over or focused) is kept by the widget, except where an event drops it.
class ButtonStateMachine {
  public:
    ButtonState State() const { return state_; }
    bool IsDown() const { return down_; }
    bool Tracking() const { return tracking_; }
    int GroupIndex() const { return groupIndex_; }
    bool AllowAllUp() const { return allowAllUp_; }
    bool Enabled() const { return enabled_; }

    void SetGroupIndex(int groupIndex);
    void SetAllowAllUp(bool allowAllUp) { allowAllUp_ = allowAllUp; }

    // Sets Down; only a grouped button can be down, and a down button is released only with
    // AllowAllUp. True when Down changed (then a button that went down must release the others
    // of its group).
    bool SetDown(bool down);

    // Enabled changed: a disabled button is Disabled and stops tracking; enabled again it is
    // Down when it is down and grouped, otherwise Up.
    void SetEnabled(bool enabled);

    // Left mouse button went down on the button (only when enabled; returns false otherwise).
    bool MouseDown();
    // Mouse moved while tracking; true when the state changed.
    bool MouseMove(bool inside);
    struct Release {
        bool click = false;     // run the click
        bool wentDown = false;  // Down became true: release the others of the group
        bool dropHot = false;   // the hot look is dropped (set again from the cursor later)
    };
    // Left mouse button came up; nothing happens unless tracking.
    Release MouseUp(bool inside);

    // Space pressed / released on the focused button: a grouped button goes down on the press
    // and comes up on the release (which it refuses without AllowAllUp); a plain one is
    // pressed. The release clicks.
    Release SpaceDown();
    Release SpaceUp();

    // Alt + the caption's accelerator letter.
    Release Accelerator();

  private:
    ButtonState state_ = ButtonState::Up;
    bool down_ = false;
    bool tracking_ = false;
    bool enabled_ = true;
    bool allowAllUp_ = false;
    int groupIndex_ = 0;
};

// Check box states; Checked is true exactly in the checked state.
enum class CheckBoxState { Unchecked, Checked, Grayed };

// The check box's toggle: unchecked -> grayed (with AllowGrayed) or checked; checked ->
// unchecked; grayed -> checked.
CheckBoxState NextCheckBoxState(CheckBoxState state, bool allowGrayed);

}  // namespace tw::controls
