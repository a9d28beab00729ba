/*
 * Tests the widget-free logic beneath the buttons: where the glyph and the caption go, how many
 * images a glyph holds and which one each state shows, how a button's state, down flag and click
 * follow the mouse, Space, accelerator and enabling events, and how a check box cycles. Each test
 * walks a table of cases and names the failing case in its message. No Qt widget or event loop is
 * needed.
 */
#include <gtest/gtest.h>

#include "controls/ButtonLogic.h"

namespace tw::controls {
namespace {

// Each ButtonLayoutInput lists button width and height, glyph width and height, caption width and
// height, the layout, the margin, the spacing and the state.
TEST(CalcButtonLayout, PlacesGlyphAndCaption) {
    struct Case {
        const char* what;
        ButtonLayoutInput in;
        LayoutPoint glyph;
        LayoutPoint caption;
    };
    using L = ButtonLayout;
    using S = ButtonState;
    // Positions are centred as (free + 1) div 2. For example, in "top" the glyph, spacing and
    // caption need 16 + 4 + 14 = 34 in height, so the glyph's y is (60 - 34 + 1) div 2 = 13 and
    // the caption's y is 13 + 16 + 4 = 33. With an empty caption no spacing is added, so the big
    // glyph sits at y (255 - 250 + 1) div 2 = 3 and its caption at 3 + 250 = 253.
    const Case cases[] = {
        // The main window's big buttons: 250 x 250 glyph, no caption, centred 3 from the edges.
        {"big glyph", {255, 255, 250, 250, 0, 0, L::GlyphTop, -1, 4, S::Up}, {3, 3}, {128, 253}},
        // Caption only (the windows' 151 x 25 buttons): centred.
        {"caption only", {151, 25, 0, 0, 60, 15, L::GlyphTop, -1, 4, S::Up}, {76, 5}, {46, 5}},
        // Glyph left of the caption, centred as a pair: (100 - 16 - 4 - 40 + 1) div 2 = 20.
        {"left", {100, 30, 16, 16, 40, 14, L::GlyphLeft, -1, 4, S::Up}, {20, 7}, {40, 8}},
        {"right", {100, 30, 16, 16, 40, 14, L::GlyphRight, -1, 4, S::Up}, {64, 7}, {20, 8}},
        {"top", {60, 60, 16, 16, 30, 14, L::GlyphTop, -1, 4, S::Up}, {22, 13}, {15, 33}},
        {"bottom", {60, 60, 16, 16, 30, 14, L::GlyphBottom, -1, 4, S::Up}, {22, 31}, {15, 13}},
        // Both -1: margin = spacing = (100 - 16 - 40) div 3 = 14.
        {"spread", {100, 30, 16, 16, 40, 14, L::GlyphLeft, -1, -1, S::Up}, {14, 7}, {44, 8}},
        // Fixed margin, spacing -1: ((100 - 5 - 16) - 40) div 2 = 19.
        {"margin 5", {100, 30, 16, 16, 40, 14, L::GlyphLeft, 5, -1, S::Up}, {5, 7}, {40, 8}},
        {"margin 5 right", {100, 30, 16, 16, 40, 14, L::GlyphRight, 5, 4, S::Up}, {79, 7}, {35, 8}},
        // Pressed and down shift the content by (1, 1).
        {"pressed", {100, 30, 16, 16, 40, 14, L::GlyphLeft, -1, 4, S::Pressed}, {21, 8}, {41, 9}},
        {"down", {100, 30, 16, 16, 40, 14, L::GlyphLeft, -1, 4, S::Down}, {21, 8}, {41, 9}},
        {"disabled", {100, 30, 16, 16, 40, 14, L::GlyphLeft, -1, 4, S::Disabled}, {20, 7}, {40, 8}},
        // Larger than the button: negative positions truncate toward zero.
        {"too big", {10, 10, 16, 16, 0, 0, L::GlyphTop, -1, 4, S::Up}, {-2, -2}, {5, 14}},
    };
    // The loop runs every case even when an earlier one fails, and prints the positions it got so
    // that a mismatch can be compared with the table.
    for (const Case& c : cases) {
        const ButtonLayoutResult r = CalcButtonLayout(c.in);
        EXPECT_EQ(r.glyph, c.glyph) << c.what << ": glyph " << r.glyph.x << "," << r.glyph.y;
        EXPECT_EQ(r.caption, c.caption)
            << c.what << ": caption " << r.caption.x << "," << r.caption.y;
    }
}

// When the width is an exact multiple of the height and the quotient is 1 to 4, the quotient
// becomes the count. A quotient above 4 gives 1; anything else, including an empty glyph, keeps
// the current count.
TEST(NumGlyphsForGlyph, FollowsWidthWhenAMultipleOfHeight) {
    struct Case {
        int width, height, current, expected;
    };
    const Case cases[] = {
        {40, 20, 1, 2},    // two images side by side
        {250, 250, 3, 1},  // the big buttons' picture
        {100, 20, 1, 1},   // quotient 5 is above 4: one image
        {100, 20, 3, 1},  {64, 16, 1, 4}, {48, 16, 1, 3}, {30, 20, 2, 2},  // not a multiple: stays
        {0, 0, 2, 2},                                                      // empty glyph: stays
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumGlyphsForGlyph(c.width, c.height, c.current), c.expected)
            << c.width << "x" << c.height;
    }
}

// Rows are the image count and columns follow the order of states: Up, Disabled, Pressed, Down. Up
// always uses image 0. A state whose own image is missing falls back, so with three images Down
// shares image 2 with Pressed.
TEST(GlyphImageIndex, ImageForEachStateAndCount) {
    using S = ButtonState;
    const S states[] = {S::Up, S::Disabled, S::Pressed, S::Down};
    const int expected[4][4] = {
        {0, 0, 0, 0},  // one image
        {0, 1, 0, 0},  // two: disabled
        {0, 1, 2, 2},  // three: disabled, pressed or down
        {0, 1, 2, 3},  // four: one per state
    };
    for (int n = 1; n <= 4; ++n) {
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(GlyphImageIndex(n, states[s]), expected[n - 1][s]) << n << " " << s;
        }
    }
    // Embossing is expected only for a disabled button with a single image. With two images the
    // second image serves as the disabled look.
    EXPECT_TRUE(EmbossesGlyph(1, S::Disabled));
    EXPECT_FALSE(EmbossesGlyph(2, S::Disabled));
    EXPECT_FALSE(EmbossesGlyph(1, S::Up));
}

// Each step: an event, then the expected state, down flag and click.
enum class Ev {
    Press,
    MoveIn,
    MoveOut,
    ReleaseIn,
    ReleaseOut,
    SpaceDown,
    SpaceUp,
    Accel,
    Disable,
    Enable
};

// One scripted event and what must hold right after it. The click flag is compared only for events
// that return a result; for the others it must be false.
struct Step {
    Ev ev;
    ButtonState state;
    bool down;
    bool click;
};

// groupIndex 0 means an ungrouped button, and such a button can never be down. Any other value
// lets a click leave the button down. allowAllUp lets a second click release it.
struct Script {
    const char* what;
    int groupIndex;
    bool allowAllUp;
    std::vector<Step> steps;
};

TEST(ButtonStateMachine, Scripts) {
    using S = ButtonState;
    const Script scripts[] = {
        {"click",
         0,
         false,
         {{Ev::Press, S::Pressed, false, false}, {Ev::ReleaseIn, S::Up, false, true}}},
        {"press, move out and back, release inside",
         0,
         false,
         {{Ev::Press, S::Pressed, false, false},
          {Ev::MoveOut, S::Up, false, false},
          {Ev::MoveIn, S::Pressed, false, false},
          {Ev::ReleaseIn, S::Up, false, true}}},
        {"press, move out, release outside: no click",
         0,
         false,
         {{Ev::Press, S::Pressed, false, false},
          {Ev::MoveOut, S::Up, false, false},
          {Ev::ReleaseOut, S::Up, false, false}}},
        {"grouped: down, stays down without AllowAllUp",
         1,
         false,
         {{Ev::Press, S::Pressed, false, false},
          {Ev::ReleaseIn, S::Down, true, true},
          {Ev::Press, S::Down, true, false},
          {Ev::MoveOut, S::Down, true, false},
          {Ev::MoveIn, S::Down, true, false},
          {Ev::ReleaseIn, S::Down, true, true}}},
        {"grouped with AllowAllUp: second click releases",
         1,
         true,
         {{Ev::Press, S::Pressed, false, false},
          {Ev::ReleaseIn, S::Down, true, true},
          {Ev::Press, S::Down, true, false},
          {Ev::ReleaseIn, S::Up, false, true}}},
        {"grouped released outside",
         1,
         false,
         {{Ev::Press, S::Pressed, false, false},
          {Ev::MoveOut, S::Up, false, false},
          {Ev::ReleaseOut, S::Up, false, false}}},
        {"space on a plain button",
         0,
         false,
         {{Ev::SpaceDown, S::Pressed, false, false}, {Ev::SpaceUp, S::Up, false, true}}},
        {"space on a grouped button without AllowAllUp stays down",
         2,
         false,
         {{Ev::SpaceDown, S::Down, true, false}, {Ev::SpaceUp, S::Down, true, true}}},
        {"space on a grouped button with AllowAllUp",
         2,
         true,
         {{Ev::SpaceDown, S::Down, true, false}, {Ev::SpaceUp, S::Up, false, true}}},
        {"accelerator", 0, false, {{Ev::Accel, S::Up, false, true}}},
        {"accelerator on a grouped button", 3, false, {{Ev::Accel, S::Down, true, true}}},
        {"disabled while pressed stops tracking; enabled again it is up",
         0,
         false,
         {{Ev::Press, S::Pressed, false, false},
          {Ev::Disable, S::Disabled, false, false},
          {Ev::ReleaseIn, S::Disabled, false, false},
          {Ev::Press, S::Disabled, false, false},
          {Ev::Enable, S::Up, false, false}}},
        {"a down grouped button comes back down",
         1,
         false,
         {{Ev::Accel, S::Down, true, true},
          {Ev::Disable, S::Disabled, true, false},
          {Ev::SpaceDown, S::Disabled, true, false},
          {Ev::Enable, S::Down, true, false}}},
    };
    // A fresh machine for each script, configured before its first event, so no state carries over
    // from one script to the next.
    for (const Script& script : scripts) {
        ButtonStateMachine m;
        m.SetGroupIndex(script.groupIndex);
        m.SetAllowAllUp(script.allowAllUp);
        int n = 0;
        for (const Step& step : script.steps) {
            // Press, move, SpaceDown, Disable and Enable return nothing here, so their step must
            // expect no click.
            bool click = false;
            switch (step.ev) {
                case Ev::Press:
                    m.MouseDown();
                    break;
                case Ev::MoveIn:
                    m.MouseMove(true);
                    break;
                case Ev::MoveOut:
                    m.MouseMove(false);
                    break;
                case Ev::ReleaseIn:
                    click = m.MouseUp(true).click;
                    break;
                case Ev::ReleaseOut:
                    click = m.MouseUp(false).click;
                    break;
                case Ev::SpaceDown:
                    m.SpaceDown();
                    break;
                case Ev::SpaceUp:
                    click = m.SpaceUp().click;
                    break;
                case Ev::Accel:
                    click = m.Accelerator().click;
                    break;
                case Ev::Disable:
                    m.SetEnabled(false);
                    break;
                case Ev::Enable:
                    m.SetEnabled(true);
                    break;
            }
            // The step index is printed with the script name, so a failure points at the exact
            // event in its script.
            EXPECT_EQ(m.State(), step.state) << script.what << ", step " << n;
            EXPECT_EQ(m.IsDown(), step.down) << script.what << ", step " << n;
            EXPECT_EQ(click, step.click) << script.what << ", step " << n;
            ++n;
        }
    }
}

TEST(ButtonStateMachine, DownOnlyWithAGroupIndex) {
    ButtonStateMachine m;
    // SetDown reports whether the value changed. Without a group index the request is refused and
    // the button stays up.
    EXPECT_FALSE(m.SetDown(true));
    EXPECT_FALSE(m.IsDown());
    m.SetGroupIndex(1);
    EXPECT_TRUE(m.SetDown(true));
    EXPECT_EQ(m.State(), ButtonState::Down);
    // A down grouped button cannot be put up from code unless AllowAllUp is set, just as a second
    // click cannot release it.
    EXPECT_FALSE(m.SetDown(false)) << "released only with AllowAllUp";
    m.SetAllowAllUp(true);
    EXPECT_TRUE(m.SetDown(false));
    EXPECT_EQ(m.State(), ButtonState::Up);
    // Leaving the group releases a down button.
    m.SetDown(true);
    // Setting the group index back to 0 must clear the down flag as well, since an ungrouped
    // button is never down.
    m.SetGroupIndex(0);
    EXPECT_FALSE(m.IsDown());
    EXPECT_EQ(m.State(), ButtonState::Up);
}

// With grayed allowed the cycle is Unchecked, then Grayed, then Checked, then back. Without it the
// box toggles, and a grayed box goes to Checked.
TEST(NextCheckBoxState, Cycles) {
    using C = CheckBoxState;
    EXPECT_EQ(NextCheckBoxState(C::Unchecked, true), C::Grayed);
    EXPECT_EQ(NextCheckBoxState(C::Grayed, true), C::Checked);
    EXPECT_EQ(NextCheckBoxState(C::Checked, true), C::Unchecked);
    EXPECT_EQ(NextCheckBoxState(C::Unchecked, false), C::Checked);
    EXPECT_EQ(NextCheckBoxState(C::Checked, false), C::Unchecked);
    EXPECT_EQ(NextCheckBoxState(C::Grayed, false), C::Checked);
}

}  // namespace
}  // namespace tw::controls
