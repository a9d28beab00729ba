// Buttons, check boxes and radio buttons driven by real mouse and key events.
#include <gtest/gtest.h>

#include <QDialog>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "controls/CButton.h"
#include "controls/CRadioButton.h"
#include "controls/ControlPaint.h"
#include "controls/cCheckbox.h"

namespace tw::controls {
namespace {

// Each test gets a new 400 x 300 top-level form. Every widget created with it as parent is
// destroyed when the unique_ptr is reset after the test.
class ButtonWidgets : public ::testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<QWidget>();
        form->resize(400, 300);
    }
    // Real mouse and key events need an active window, so tests that send them call this first. An
    // ASSERT failing here returns only from this helper, and the test carries on.
    void Show() {
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Every button is 80 x 25; the default group 0 leaves it ungrouped.
    TCButton* Button(int x, int y, int group = 0) {
        auto* b = new TCButton(form.get());
        b->setGeometry(x, y, 80, 25);
        b->SetGroupIndex(group);
        return b;
    }
    // (5, 5) is well inside an 80 x 25 button, so the release counts as inside.
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }
    // The mouse moves over the widget without a button pressed.
    static void Hover(QWidget* w) {
        // The move is sent straight to the widget with no button held. Its global position is
        // mapped from the same local point, so the hover code sees a consistent pair.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }

    std::unique_ptr<QWidget> form;
};

// x 200 lies beyond the 80-pixel width, so the move shows the button Up and the release outside
// must emit no click and end tracking.
TEST_F(ButtonWidgets, PressMoveOutReleaseRunsNoClick) {
    TCButton* b = Button(10, 10);
    Show();
    QSignalSpy clicks(b, &TCButton::clicked);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(b->State(), ButtonState::Pressed);
    QTest::mouseMove(b, QPoint(200, 10));
    EXPECT_EQ(b->State(), ButtonState::Up);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(b->State(), ButtonState::Up);
    EXPECT_FALSE(b->IsTracking());

    // The same press released inside clicks once.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(b->State(), ButtonState::Up);
}

// Grouping is by parent and group index together. otherParent shares index 1 but sits inside
// another parent, and otherGroup shares the parent but has index 2; neither may be released.
TEST_F(ButtonWidgets, GroupedButtonsReleaseEachOther) {
    TCButton* first = Button(10, 10, 1);
    TCButton* second = Button(100, 10, 1);
    TCButton* otherGroup = Button(190, 10, 2);
    auto* elsewhere = new QWidget(form.get());
    elsewhere->setGeometry(0, 100, 300, 100);
    auto* otherParent = new TCButton(elsewhere);
    otherParent->SetGroupIndex(1);
    Show();
    // Both outsiders are put down before the clicks so that a wrongly wide release would be
    // visible.
    otherGroup->SetDown(true);
    otherParent->SetDown(true);

    Click(first);
    EXPECT_TRUE(first->Down());
    Click(second);
    EXPECT_TRUE(second->Down());
    EXPECT_FALSE(first->Down()) << "pressing the second releases the first";
    EXPECT_EQ(first->State(), ButtonState::Up);
    EXPECT_TRUE(otherGroup->Down()) << "another group index";
    EXPECT_TRUE(otherParent->Down()) << "another parent";

    // Pressing a down button again does not release it without AllowAllUp ...
    QSignalSpy clicks(second, &TCButton::clicked);
    // The spy starts after the earlier clicks, so this single click counts 1. The button stays
    // down because AllowAllUp is still off.
    Click(second);
    EXPECT_TRUE(second->Down());
    EXPECT_EQ(clicks.count(), 1);
    // ... and does with it; the group's others take AllowAllUp over.
    first->SetAllowAllUp(true);
    EXPECT_TRUE(second->AllowAllUp());
    Click(second);
    EXPECT_FALSE(second->Down());
}

// No Show is needed: SetDown works without events. Putting second down releases first, and neither
// call may emit clicked.
TEST_F(ButtonWidgets, SettingDownFiresNoClickAndReleasesTheGroup) {
    TCButton* first = Button(10, 10, 1);
    TCButton* second = Button(100, 10, 1);
    QSignalSpy clicks1(first, &TCButton::clicked);
    QSignalSpy clicks2(second, &TCButton::clicked);
    first->SetDown(true);
    second->SetDown(true);
    EXPECT_FALSE(first->Down());
    EXPECT_TRUE(second->Down());
    EXPECT_EQ(clicks1.count() + clicks2.count(), 0);
    // Without a group index a button cannot be down.
    TCButton* plain = Button(190, 10);
    plain->SetDown(true);
    EXPECT_FALSE(plain->Down());
}

TEST_F(ButtonWidgets, SpaceAcceleratorAndModalResult) {
    auto* dialog = new QDialog(form.get());
    dialog->resize(200, 100);
    auto* b = new TCButton(dialog);
    b->setGeometry(10, 10, 100, 25);
    b->SetCaption(QStringLiteral("&Read"));
    // The modal result is written to the dialog before the click handler runs. The handler below
    // checks this and, by resetting the result to 0, keeps the dialog open.
    b->SetModalResult(QDialog::Accepted);
    dialog->show();
    QApplication::setActiveWindow(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QSignalSpy clicks(b, &TCButton::clicked);

    b->setFocus();
    // Space pressed only shows the button Pressed; the click comes on the key release.
    QTest::keyPress(b, Qt::Key_Space);
    EXPECT_EQ(b->State(), ButtonState::Pressed);
    EXPECT_EQ(clicks.count(), 0);
    // The handler keeps the dialog open by taking the result back.
    auto keepOpen = QObject::connect(b, &TCButton::clicked, dialog, [dialog] {
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << "set before the click handler";
        dialog->setResult(0);
    });
    QTest::keyRelease(b, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(dialog->isVisible());
    QObject::disconnect(keepOpen);

    // Alt+R matches the "&Read" accelerator. With no handler taking the result back this time, the
    // Accepted result closes the dialog.
    QTest::keyClick(dialog, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 2) << "Alt+R";
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(ButtonWidgets, EnableChangeAndDoubleClick) {
    TCButton* b = Button(10, 10, 1);
    Show();
    QSignalSpy enables(b, &TCButton::enableChanged);
    QSignalSpy doubles(b, &TCButton::doubleClicked);
    b->setEnabled(false);
    EXPECT_EQ(b->State(), ButtonState::Disabled);
    b->setEnabled(true);
    // enableChanged fires on each change of the enabled state: once for disabling and once for
    // enabling.
    EXPECT_EQ(enables.count(), 2);
    EXPECT_EQ(b->State(), ButtonState::Up);

    // A double click: click, then the second press arrives as a double click.
    auto doubleClick = [](TCButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseDClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    };
    // b is grouped, so its first click left it down; doubleClicked is counted only while the
    // button is down.
    doubleClick(b);
    // The first click put it down; the double click counts only while down.
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(doubles.count(), 1);
    TCButton* plain = Button(100, 10);
    QSignalSpy plainDoubles(plain, &TCButton::doubleClicked);
    QSignalSpy plainClicks(plain, &TCButton::clicked);
    // A plain button is never down, so it emits no doubleClicked and treats the second press as
    // another click.
    doubleClick(plain);
    EXPECT_EQ(plainDoubles.count(), 0);
    EXPECT_EQ(plainClicks.count(), 2) << "the second press clicks again";
}

TEST_F(ButtonWidgets, GlyphSetsNumGlyphs) {
    TCButton* b = Button(10, 10);
    struct Case {
        QSize size;
        int expected;
    };
    // These follow NumGlyphsForGlyph: 40x20 gives 2, 250x250 gives 1, 100x20 gives 1 because 5 is
    // above 4, and 64x16 gives 4.
    const Case cases[] = {{{40, 20}, 2}, {{250, 250}, 1}, {{100, 20}, 1}, {{64, 16}, 4}};
    for (const Case& c : cases) {
        QImage glyph(c.size, QImage::Format_RGB32);
        glyph.fill(Qt::magenta);
        b->SetGlyph(glyph);
        EXPECT_EQ(b->NumGlyphs(), c.expected) << c.size.width() << "x" << c.size.height();
    }
    // A 30 x 20 image is not a multiple of its height, so the count set by hand must survive
    // SetGlyph.
    b->SetNumGlyphs(3);
    QImage odd(30, 20, QImage::Format_RGB32);
    b->SetGlyph(odd);
    EXPECT_EQ(b->NumGlyphs(), 3) << "not a multiple of the height";
}

// All buttons share one tracker. Count is how many buttons are registered with it, and its timer
// exists while any button is registered.
TEST_F(ButtonWidgets, HoverTrackerOneTimerPerClass) {
    HoverTracker& tracker = ButtonHoverTracker();
    const int before = tracker.Count();
    TCButton* a = Button(10, 10);
    TCButton* b = Button(100, 10);
    EXPECT_EQ(tracker.Count(), before + 2);
    EXPECT_TRUE(tracker.TimerExists());
    // Check boxes use a separate tracker, whose timer must exist exactly when it has members,
    // whatever the buttons do.
    EXPECT_EQ(CheckBoxHoverTracker().TimerExists(), CheckBoxHoverTracker().Count() > 0)
        << "the check boxes have their own";

    QWidget* under = nullptr;
    // The cursor lookup and the active-window check are replaced with lambdas, so the test decides
    // which widget is under the mouse.
    HoverTracker::SetWidgetUnderCursor([&under] { return under; });
    HoverTracker::SetHasActiveWindow([] { return true; });
    under = a;
    Hover(a);
    EXPECT_TRUE(a->IsHot());
    EXPECT_TRUE(tracker.TimerActive());
    under = b;
    Hover(b);
    // A second button turning hot takes the hot look from the first one.
    EXPECT_FALSE(a->IsHot()) << "only one hot button";
    EXPECT_TRUE(b->IsHot());
    // The mouse left: the next tick drops the hot look and stops the timer.
    under = form.get();
    // With the form under the cursor the tick finds no button there, so it clears b and stops the
    // timer until the next hover.
    tracker.Tick();
    EXPECT_FALSE(b->IsHot());
    EXPECT_FALSE(tracker.TimerActive());
    // Disabling stops tracking.
    under = a;
    Hover(a);
    // Disabling the hot button must drop it from the tracker at once, without waiting for a tick.
    a->setEnabled(false);
    EXPECT_EQ(tracker.Current(), nullptr);
    EXPECT_FALSE(a->IsHot());

    // The hooks are reset to null before the form goes, so no later test sees these lambdas.
    HoverTracker::SetWidgetUnderCursor(nullptr);
    HoverTracker::SetHasActiveWindow(nullptr);
    // Destroying the form destroys both buttons, so the count falls back to where it began.
    // Whether the timer is freed can only be checked if no buttons existed before.
    form.reset();
    EXPECT_EQ(tracker.Count(), before);
    if (before == 0) {
        EXPECT_FALSE(tracker.TimerExists()) << "freed with the last button";
    }
}

// The same fixture under another name, for the check box and radio button tests.
class BoxWidgets : public ButtonWidgets {};

TEST_F(BoxWidgets, CheckBoxCycleWithAllowGrayed) {
    auto* box = new TCCheckBox(form.get());
    box->move(10, 10);
    box->SetAllowGrayed(true);
    Show();
    const CheckBoxState expected[] = {CheckBoxState::Grayed, CheckBoxState::Checked,
                                      CheckBoxState::Unchecked, CheckBoxState::Grayed};
    // Starting from Unchecked, four clicks give Grayed, Checked, Unchecked, Grayed. Checked() is
    // true only in the Checked state.
    for (CheckBoxState state : expected) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 8));
        EXPECT_EQ(box->State(), state);
        EXPECT_EQ(box->Checked(), state == CheckBoxState::Checked);
    }
    box->setFocus();
    // After the loop the box is Grayed, and Space moves it to Checked, as a click would.
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->State(), CheckBoxState::Checked) << "Space toggles grayed -> checked";
}

TEST_F(BoxWidgets, CheckBoxClickCounts) {
    auto* box = new TCCheckBox(form.get());
    Show();
    QSignalSpy clicks(box, &TCCheckBox::clicked);
    // SetChecked emits clicked only when the value changes, so setting false on a new box emits
    // nothing.
    box->SetChecked(false);
    EXPECT_EQ(clicks.count(), 0) << "same value";
    box->SetChecked(true);
    EXPECT_EQ(clicks.count(), 1);
    box->SetChecked(true);
    EXPECT_EQ(clicks.count(), 1);
    // Released outside still toggles.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_TRUE(box->IsPressed());
    // Unlike a button, a check box toggles even when the release is far outside it: true becomes
    // false and the count reaches 2.
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks.count(), 2);
    // Disabled: clicks do nothing.
    box->setEnabled(false);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(BoxWidgets, RadioButtonGroups) {
    auto* a = new TCRadioButton(form.get());
    auto* b = new TCRadioButton(form.get());
    auto* c = new TCRadioButton(form.get());
    a->move(10, 10);
    b->move(10, 30);
    c->move(10, 50);
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    c->SetGroupIndex(2);
    Show();
    QSignalSpy clicksA(a, &TCRadioButton::clicked);
    QSignalSpy clicksB(b, &TCRadioButton::clicked);
    c->SetChecked(true);
    // A radio button is a tab stop only while it is checked, so the unchecked a has no tab focus.
    EXPECT_EQ(a->focusPolicy() & Qt::TabFocus, 0) << "a tab stop only while checked";

    // Released outside: not checked.
    QTest::mousePress(a, Qt::LeftButton, {}, QPoint(5, 8));
    QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(200, 8));
    EXPECT_FALSE(a->Checked());
    EXPECT_EQ(clicksA.count(), 0);

    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_TRUE(a->Checked());
    EXPECT_EQ(clicksA.count(), 1);
    EXPECT_NE(a->focusPolicy() & Qt::TabFocus, 0);
    // Checked from code: fires the click and unchecks the group's other.
    b->SetChecked(true);
    EXPECT_EQ(clicksB.count(), 1);
    EXPECT_FALSE(a->Checked());
    EXPECT_EQ(clicksA.count(), 1) << "unchecking fires nothing";
    EXPECT_TRUE(c->Checked()) << "another group index";
    // Clicking a checked one changes nothing.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(clicksB.count(), 1);
    // Space checks.
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Space);
    EXPECT_TRUE(a->Checked());
    EXPECT_FALSE(b->Checked());
}

// The circle covers 10 x 10 pixels (big 24 x 24) from x 1 (right layout: to width - 1) and the
// dot 4 x 4 (big 16 x 16) three (four) pixels inside it; the painted dot stays inside that.
TEST_F(BoxWidgets, RadioCircleAndDotSizes) {
    // On a 121-pixel-wide widget the right layout puts the circle at 121 - 1 - 10 = 110, or at 121
    // - 1 - 24 = 96 when big. The dot is then inset 3 or 4 pixels from the circle.
    const struct {
        bool big;
        TRadioButtonLayout layout;
        QRect circle;
        QRect dot;
    } cases[] = {
        {false, TRadioButtonLayout::radioLeft, QRect(1, 3, 10, 10), QRect(4, 6, 4, 4)},
        {true, TRadioButtonLayout::radioLeft, QRect(1, 3, 24, 24), QRect(5, 7, 16, 16)},
        {false, TRadioButtonLayout::radioRight, QRect(110, 3, 10, 10), QRect(113, 6, 4, 4)},
        {true, TRadioButtonLayout::radioRight, QRect(96, 3, 24, 24), QRect(100, 7, 16, 16)},
    };
    for (const auto& c : cases) {
        auto* r = new TCRadioButton(form.get());
        r->resize(121, 30);
        r->SetBigRadioButton(c.big);
        r->SetLayout(c.layout);
        r->SetChecked(true);
        EXPECT_EQ(r->CircleRect(), c.circle) << c.big;
        EXPECT_EQ(r->DotRect(), c.dot) << c.big;
        // No dark pixel of the dot outside its rectangle.
        const QImage image = r->grab().toImage();
        // Every pixel in the circle's bounds but outside the dot rectangle must have a gray level
        // above 100, so no dark dot pixels spill over.
        for (int y = c.circle.top(); y <= c.circle.bottom(); ++y) {
            for (int x = c.circle.left(); x <= c.circle.right(); ++x) {
                if (c.dot.contains(x, y)) continue;
                EXPECT_GT(qGray(image.pixel(x, y)), 100) << x << "," << y << " big " << c.big;
            }
        }
        // Each case frees its widget, so the next grab sees only its own radio button.
        delete r;
    }
}

// The arrow keys move through a radio group and check what they reach: Down/Right to the next,
// Up/Left to the previous, round at the ends, past disabled ones, never into another group.
TEST_F(BoxWidgets, ArrowKeysMoveThroughARadioGroup) {
    TCRadioButton* radios[4];
    for (int i = 0; i < 4; ++i) {
        radios[i] = new TCRadioButton(form.get());
        radios[i]->move(10, 10 + 20 * i);
        radios[i]->SetCaption(QStringLiteral("r%1").arg(i));
    }
    auto* other = new TCRadioButton(form.get());
    other->SetGroupIndex(1);
    other->move(10, 100);
    other->SetChecked(true);
    radios[2]->setEnabled(false);
    Show();
    radios[0]->SetChecked(true);
    radios[0]->setFocus();
    const struct {
        int key;
        int checked;  // index into radios
    } steps[] = {
        {Qt::Key_Down, 1}, {Qt::Key_Right, 3},  // 2 is disabled
        {Qt::Key_Down, 0},                      // round to the first
        {Qt::Key_Up, 3},   {Qt::Key_Left, 1},
    };
    for (const auto& step : steps) {
        // The key goes to whatever has focus, and focus must have moved to the newly checked radio
        // button for the next step to start from there.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, static_cast<Qt::Key>(step.key));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(radios[i]->Checked(), i == step.checked) << i;
        EXPECT_EQ(QApplication::focusWidget(), radios[step.checked]);
        EXPECT_TRUE(other->Checked()) << "another group is left alone";
    }
}

TEST_F(BoxWidgets, DisabledCheckedRadioShowsShadowDot) {
    auto* r = new TCRadioButton(form.get());
    r->SetChecked(true);
    // The dot is black while enabled and takes the button shadow color when disabled. The centre
    // pixel of the grabbed image must show the same color.
    EXPECT_EQ(r->DotColor(), QColor(Qt::black));
    r->setEnabled(false);
    EXPECT_EQ(r->DotColor(), ButtonShadowColor());
    const QImage image = r->grab().toImage();
    const QRect circle = r->CircleRect();
    EXPECT_EQ(image.pixel(circle.center()), ButtonShadowColor().rgb());
}

}  // namespace
}  // namespace tw::controls
