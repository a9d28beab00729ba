// What a screen reader learns of the library's controls, read back through Qt's accessibility
// API: role, name (the caption without its accelerator mark), checked/pressed/disabled state,
// and the default action, which does what a click does.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QWidget>
#include <functional>
#include <memory>

#include "controls/Accessibility.h"
#include "controls/CButton.h"
#include "controls/CGroupBox.h"
#include "controls/CRadioButton.h"
#include "controls/cCheckbox.h"

namespace tw::controls {
namespace {

// Returns the accessible interface Qt keeps for the widget; Qt owns it, so it is never deleted
// here. The test asks again after each change so that the state it reads is current.
QAccessibleInterface* Of(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

TEST(ControlAccessibility, RolesNamesStatesAndActions) {
    QWidget form;
    // Every control is a child of the local form, so all of them are destroyed when the form
    // leaves scope at the end of the test.
    auto* button = new TCButton(&form);
    button->SetCaption(QStringLiteral("&Read Settings"));
    auto* box = new TCCheckBox(&form);
    // "&&" is the escaped ampersand, so the name read should hold one literal "&" and no
    // accelerator.
    box->SetCaption(QStringLiteral("Use PC Date && Time"));
    auto* group = new TCGroupBox(&form);
    group->SetCaption(QStringLiteral("Cylinder Type"));
    // Both radio buttons have the group box as parent, which is what makes checking the second one
    // uncheck the first further down.
    auto* first = new TCRadioButton(group);
    first->SetCaption(QStringLiteral("4500 PSI"));
    auto* second = new TCRadioButton(group);
    second->SetCaption(QStringLiteral("3000 PSI"));
    first->SetChecked(true);

    // One row per control: the role, the caption as a screen reader should hear it, and whether it
    // is checkable and checked. Only the first radio button starts checked.
    const struct {
        QWidget* widget;
        QAccessible::Role role;
        const char* name;
        bool checkable;
        bool checked;
    } cases[] = {
        {button, QAccessible::Button, "Read Settings", false, false},
        {box, QAccessible::CheckBox, "Use PC Date & Time", true, false},
        {group, QAccessible::Grouping, "Cylinder Type", false, false},
        {first, QAccessible::RadioButton, "4500 PSI", true, true},
        {second, QAccessible::RadioButton, "3000 PSI", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ASSERT_NE inside the loop ends the whole test at the first control that has no
        // interface, because every later check would dereference it.
        QAccessibleInterface* a = Of(c.widget);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), c.role);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(a->state().checkable, c.checkable);
        EXPECT_EQ(a->state().checked, c.checked);
        EXPECT_FALSE(a->state().disabled);
    }

    // The default actions: press clicks, toggle toggles, press checks a radio button.
    QSignalSpy clicks(button, &TCButton::clicked);
    // The press action must reach the same clicked signal that a mouse click emits; the spy counts
    // it once.
    Of(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count(), 1);
    // Toggling must change both the widget's own Checked() and the state reported through
    // accessibility.
    Of(box)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(Of(box)->state().checked);
    // Pressing the second radio button checks it; the first then reports unchecked because they
    // share the group box.
    Of(second)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(second->Checked());
    EXPECT_FALSE(Of(first)->state().checked);

    // Disabled: said so, and no action is offered or done.
    button->setEnabled(false);
    EXPECT_TRUE(Of(button)->state().disabled);
    // A disabled button offers no action names. The press below is still attempted, to show that
    // the click count stays at 1.
    EXPECT_TRUE(Of(button)->actionInterface()->actionNames().isEmpty());
    Of(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count(), 1);
}

TEST(ControlAccessibility, AcceleratorMarksAreNotRead) {
    const struct {
        const char* caption;
        const char* read;
    } cases[] = {{"&Write", "Write"}, {"A && B", "A & B"}, {"Plain", "Plain"}, {"End&", "End"}};
    for (const auto& c : cases) {
        EXPECT_EQ(WithoutAccelerator(QString::fromUtf8(c.caption)), QString::fromUtf8(c.read));
    }
}

}  // namespace
}  // namespace tw::controls
