/*
 * Builds the Qt accessibility interfaces for the library's custom-painted controls. A factory,
 * registered with Qt once, gives check boxes, radio buttons and push buttons a ButtonAccessible
 * with the matching role and group boxes a GroupBoxAccessible; any other object gets nullptr, so
 * Qt uses its own interface for it. Each interface reads name, state and actions from the live
 * control every time it is asked. NotifyCheckedChanged pushes a state-change event when a
 * control's check changes.
 */
#include "controls/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "controls/CButton.h"
#include "controls/CGroupBox.h"
#include "controls/CRadioButton.h"
#include "controls/cCheckbox.h"

namespace tw::controls {

namespace {

// Push button, check box and radio button: the name is the caption, the state follows the
// control, and the default action does what a click does.
class ButtonAccessible final : public QAccessibleWidget {
  public:
    ButtonAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QString text(QAccessible::Text t) const override {
        // An accessible name set on the widget takes precedence. Only without one is the caption
        // used, with its accelerator mark removed, so "&Read" is announced as "Read".
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            // A picture button has no caption: its tool tip says what it does.
            const QString caption = WithoutAccelerator(Caption());
            return caption.isEmpty() ? widget()->toolTip() : caption;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Only the first matching cast applies. A Grayed check box reports checkStateMixed and is
        // not reported as checked.
        if (const auto* box = qobject_cast<const TCCheckBox*>(widget())) {
            s.checkable = true;
            s.checked = box->State() == CheckBoxState::Checked;
            s.checkStateMixed = box->State() == CheckBoxState::Grayed;
            s.pressed = box->IsPressed();
        } else if (const auto* radio = qobject_cast<const TCRadioButton*>(widget())) {
            s.checkable = true;
            s.checked = radio->Checked();
            s.pressed = radio->IsPressed();
        } else if (const auto* button = qobject_cast<const TCButton*>(widget())) {
            s.pressed = button->Down();
            s.defaultButton = button->Default();
        }
        return s;
    }

    QStringList actionNames() const override {
        // A disabled control offers no action, and doAction below likewise ignores requests while
        // disabled.
        if (!widget()->isEnabled()) return {};
        if (qobject_cast<const TCCheckBox*>(widget())) {
            return {QAccessibleActionInterface::toggleAction()};
        }
        return {QAccessibleActionInterface::pressAction()};
    }

    void doAction(const QString& name) override {
        if (!widget()->isEnabled()) return;
        if (auto* box = qobject_cast<TCCheckBox*>(widget())) {
            if (name == QAccessibleActionInterface::toggleAction()) box->Toggle();
        } else if (auto* radio = qobject_cast<TCRadioButton*>(widget())) {
            // Pressing a radio button through this interface only checks it; it is never unchecked
            // this way.
            if (name == QAccessibleActionInterface::pressAction()) radio->SetChecked(true);
        } else if (auto* button = qobject_cast<TCButton*>(widget())) {
            if (name == QAccessibleActionInterface::pressAction()) button->Click();
        }
    }

  private:
    // Check boxes and radio buttons take their caption through BoxButton. Any other widget gives
    // an empty caption, so text() falls back to the tool tip.
    QString Caption() const {
        if (const auto* button = qobject_cast<const TCButton*>(widget())) return button->Caption();
        if (const auto* box = qobject_cast<const BoxButton*>(widget())) return box->Caption();
        return {};
    }
};

class GroupBoxAccessible final : public QAccessibleWidget {
  public:
    explicit GroupBoxAccessible(TCGroupBox* group)
        : QAccessibleWidget(group, QAccessible::Grouping) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return WithoutAccelerator(static_cast<const TCGroupBox*>(widget())->Caption());
        }
        return QAccessibleWidget::text(t);
    }
};

// Qt calls this for each object that needs an interface. The class-name argument is ignored, and
// qobject_cast decides the role in the order shown.
QAccessibleInterface* ControlAccessible(const QString&, QObject* object) {
    if (auto* box = qobject_cast<TCCheckBox*>(object)) {
        return new ButtonAccessible(box, QAccessible::CheckBox);
    }
    if (auto* radio = qobject_cast<TCRadioButton*>(object)) {
        return new ButtonAccessible(radio, QAccessible::RadioButton);
    }
    if (auto* button = qobject_cast<TCButton*>(object)) {
        return new ButtonAccessible(button, QAccessible::Button);
    }
    if (auto* group = qobject_cast<TCGroupBox*>(object)) return new GroupBoxAccessible(group);
    return nullptr;
}

}  // namespace

void InstallControlAccessibility() {
    // The function-local static runs the lambda only on the first call, so every control's
    // constructor can call this while the factory is registered once.
    static const bool installed = [] {
        QAccessible::installFactory(ControlAccessible);
        return true;
    }();
    (void)installed;
}

void NotifyCheckedChanged(QWidget* control) {
    // Nothing is built when no assistive client is listening.
    if (!QAccessible::isActive()) return;
    QAccessible::State changed;
    // The State passed here marks which flag changed, not its new value; a client reads the new
    // value through state().
    changed.checked = true;
    QAccessibleStateChangeEvent event(control, changed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace tw::controls
