/*
 * Keeps one component per window that copies a popup menu's top-level items into a list of
 * system-menu entries and hands that list to the native layer. The entries are rebuilt on
 * enabling, on a new menu, when the system menu is about to open, after each system command that
 * finds its item and after each offered key. Destroying the menu or the window removes them.
 * System commands are matched against the per-action numbers that CommandOf gives out. One
 * application-wide event filter, held by the component named in KeyFilterOwner, offers key presses
 * to the active window's component through OfferKey.
 */
#include "controls/CSysmenu.h"

#include "controls/CSysmenuNative.h"

#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>

namespace tw::controls {

namespace {

// Components alive; the first installs the application-wide key filter, the last removes it.
int& InstanceCount() {
    static int count = 0;
    return count;
}

// The component whose application-wide filter handles key presses, or nullptr when none is
// installed. Only this component acts on KeyPress in eventFilter, so each key is offered once
// however many components exist.
QObject*& KeyFilterOwner() {
    static QObject* owner = nullptr;
    return owner;
}

}  // namespace

// The QObject starts without a parent so that Of(owner) cannot find this object itself. Only after
// the one-per-window check does the window become its parent, and so the owner that deletes it.
TCSysMenu::TCSysMenu(QWidget* owner) : QObject(nullptr), owner_(owner) {
    if (!owner) throw ComponentError("A system menu needs a window");
    if (Of(owner)) throw ComponentError("Only one instance allowed");
    setParent(owner);
    owner_->installEventFilter(this);
    AttachNativeSystemMenu(this, owner_);
    // The post-increment compares the old count, so only the first live component installs the
    // application filter.
    if (InstanceCount()++ == 0 && qApp) {
        qApp->installEventFilter(this);
        KeyFilterOwner() = this;
    }
}

// Entries are removed first, while owner_ can still reach the native menu. If this component held
// the application filter and others remain, the filter moves to the first other component found as
// a direct child of any widget.
TCSysMenu::~TCSysMenu() {
    Remove();
    DetachNativeSystemMenu(this);
    if (owner_) owner_->removeEventFilter(this);
    if (qApp && KeyFilterOwner() == this) qApp->removeEventFilter(this);
    if (KeyFilterOwner() == this) KeyFilterOwner() = nullptr;
    if (--InstanceCount() > 0 && !KeyFilterOwner() && qApp) {
        // Hand the application-wide filter to a component that is still alive.
        for (QWidget* w : QApplication::allWidgets()) {
            if (TCSysMenu* other = Of(w); other && other != this) {
                qApp->installEventFilter(other);
                KeyFilterOwner() = other;
                break;
            }
        }
    }
    if (InstanceCount() < 0) InstanceCount() = 0;
}

// Looks only at direct children, matching the constructor's setParent(owner).
TCSysMenu* TCSysMenu::Of(const QWidget* window) {
    if (!window) return nullptr;
    return window->findChild<TCSysMenu*>(QString(), Qt::FindDirectChildrenOnly);
}

void TCSysMenu::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabled) {
        Rebuild();
    } else {
        Remove();
    }
}

void TCSysMenu::SetMenu(QMenu* menu) {
    // Drops the previous menu's destroyed connection, so that destroying a menu no longer in use
    // leaves this component's entries alone.
    if (menuDestroyed_) disconnect(menuDestroyed_);
    menu_ = menu;
    if (menu) {
        // A menu destroyed elsewhere is dropped and its entries removed.
        menuDestroyed_ = connect(menu, &QObject::destroyed, this, [this] {
            menu_ = nullptr;
            Remove();
        });
        // While disabled the menu is only stored; SetEnabled(true) builds its entries later.
        if (enabled_) Rebuild();
    } else {
        Remove();
    }
}

int TCSysMenu::CommandOf(QAction* action) {
    // The counter is shared by all components, so command numbers are unique across windows. The
    // number is stored on the action, so an action keeps it across rebuilds. The first new action
    // gets 0x100, the next 0x110, and so on; once the counter would reach kSeparatorCommand it
    // starts again at 0x100.
    static int next = 0x100;
    const QVariant stored = action->property("twSysCommand");
    if (stored.isValid()) return stored.toInt();
    const int command = next;
    next += 16;
    if (next >= kSeparatorCommand) next = 0x100;
    action->setProperty("twSysCommand", command);
    return command;
}

void TCSysMenu::Remove() {
    // Restores the native menu only when entries were mirrored, so removing twice touches the
    // window once.
    if (!entries_.isEmpty()) RestoreNativeSystemMenu(owner_);
    entries_.clear();
}

void TCSysMenu::Rebuild() {
    Remove();
    if (!owner_ || !menu_) return;
    // The list opens with a separator between the window's own items and the mirrored ones.
    SysMenuEntry separator;
    separator.kind = SysMenuEntry::Kind::Separator;
    separator.command = kSeparatorCommand;
    entries_.append(separator);
    for (QAction* action : menu_->actions()) {
        SysMenuEntry e;
        // Every action takes a command number here, separators included.
        e.command = CommandOf(action);
        // An action captioned "-" counts as a separator as well.
        if (action->isSeparator() || action->text() == QLatin1String("-")) {
            e.kind = SysMenuEntry::Kind::Separator;
            entries_.append(e);
            continue;
        }
        e.columnBreak = action->property("twColumnBreak").toBool();
        e.columnBreakBar = action->property("twColumnBreakBar").toBool();
        if (QMenu* sub = action->menu()) {
            // A pop-up entry: caption and sub-menu, no flags.
            e.kind = SysMenuEntry::Kind::Popup;
            e.text = action->text();
            e.subMenu = sub;
            entries_.append(e);
            continue;
        }
        e.text = action->text();
        // The caption is followed by a tab and the shortcut's native text, e.g. "Save", a tab,
        // then Ctrl+S.
        if (!action->shortcut().isEmpty()) {
            e.text += QLatin1Char('\t') + action->shortcut().toString(QKeySequence::NativeText);
        }
        e.checked = action->isCheckable() && action->isChecked();
        // The radio mark applies only to a checked action in an exclusive action group.
        e.radio = e.checked && action->actionGroup() && action->actionGroup()->isExclusive();
        e.disabled = !action->isEnabled();
        entries_.append(e);
    }
    ApplyNativeSystemMenu(owner_, entries_);
}

// Searches depth first, so a sub-menu is searched before the actions after it. The found flag
// stops every level once the command is hit. A matching disabled action still counts as found but
// is not triggered, and the entries are rebuilt so that checks and greying follow any change the
// action made.
bool TCSysMenu::SearchCommand(QMenu* menu, int command, bool& found) {
    emit beforePopup();
    for (QAction* action : menu->actions()) {
        if (found) return true;
        if (QMenu* sub = action->menu()) {
            if (SearchCommand(sub, command, found)) return true;
            continue;
        }
        if (action->isSeparator()) continue;
        if (CommandOf(action) == command) {
            found = true;
            if (action->isEnabled()) action->trigger();
            Rebuild();
            return true;
        }
    }
    return found;
}

bool TCSysMenu::SystemCommand(int command) {
    if (!enabled_ || !menu_) return false;
    bool found = false;
    SearchCommand(menu_, command, found);
    return found;
}

QAction* TCSysMenu::FindShortcut(QMenu* menu, const QKeySequence& key) const {
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            if (QAction* hit = FindShortcut(sub, key)) return hit;
            continue;
        }
        // An empty shortcut never matches, so an action without one cannot claim a key.
        if (!action->shortcut().isEmpty() && action->shortcut() == key) return action;
    }
    return nullptr;
}

bool TCSysMenu::OfferKey(const QKeySequence& key) {
    if (!enabled_ || !menu_) return false;
    QAction* action = FindShortcut(menu_, key);
    // A disabled action with the shortcut is not triggered, but the method still returns true, so
    // the key is consumed.
    if (action && action->isEnabled()) action->trigger();
    Rebuild();
    return action != nullptr;
}

bool TCSysMenu::eventFilter(QObject* watched, QEvent* event) {
    // The window's destruction removes the mirrored entries.
    if (watched == owner_ && event->type() == QEvent::Destroy) {
        Remove();
    } else if (event->type() == QEvent::KeyPress && KeyFilterOwner() == this) {
        // Keys of the active window go to its component's menu first.
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* window = widget ? widget->window() : nullptr;
        // Only the delivery to the focused widget counts, so a key that travels up through the
        // parents is offered once.
        if (window && window == QApplication::activeWindow() && widget->hasFocus()) {
            if (TCSysMenu* menu = Of(window)) {
                auto* key = static_cast<QKeyEvent*>(event);
                // Auto-repeats and unknown keys are never offered. Returning true consumes the key
                // only when the menu has an item with that shortcut.
                if (key->key() != Qt::Key_unknown && !key->isAutoRepeat() &&
                    menu->OfferKey(QKeySequence(key->keyCombination()))) {
                    return true;
                }
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tw::controls
