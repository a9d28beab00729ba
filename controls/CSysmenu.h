// Mirrors the top-level items of a popup menu into its window's system menu, at most one per
// window ("Only one instance allowed").
//
// The component keeps the mirrored entries as a model (Entries()): a separator, then one entry
// per top-level item. A system command runs the item with that command number; a key pressed in
// the window runs the item whose shortcut it is. On Windows the entries also go into the
// window's native system menu and its commands come back through a native event filter
// (CSysmenuNative.cpp); other platforms have no system menu, so there the entries are kept in
// the model only and nothing visible changes.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <stdexcept>

namespace tw::controls {

// A component that cannot be created.
class ComponentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct SysMenuEntry {
    enum class Kind { Separator, Item, Popup };
    Kind kind = Kind::Item;
    int command = 0;  // the item's command number; 0xE000 for the leading separator
    QString text;     // caption, then a tab and the shortcut's text when it has one
    bool checked = false;
    bool radio = false;     // checked mark shown as a radio mark
    bool disabled = false;  // greyed
    bool columnBreak = false;
    bool columnBreakBar = false;
    QMenu* subMenu = nullptr;  // pop-up entries
};

class TCSysMenu : public QObject {
    Q_OBJECT
  public:
    static constexpr int kSeparatorCommand = 0xE000;
    // Entries before this position are the window's own seven and stay.
    static constexpr int kFirstMirroredPosition = 7;

    // Throws ComponentError("Only one instance allowed") when the window already has one.
    explicit TCSysMenu(QWidget* owner);
    ~TCSysMenu() override;

    // The window's component, or nullptr.
    static TCSysMenu* Of(const QWidget* window);

    bool Enabled() const { return enabled_; }
    // true rebuilds the entries, false removes them.
    void SetEnabled(bool enabled);
    QMenu* Menu() const { return menu_; }
    // A menu rebuilds the entries (when enabled); nullptr removes them.
    void SetMenu(QMenu* menu);

    // The mirrored entries (empty when removed).
    const QList<SysMenuEntry>& Entries() const { return entries_; }
    void Rebuild();
    void Remove();

    // The command number of a menu item (given out on first use, multiples of 16 so that the
    // system's use of the low four bits cannot hit them).
    static int CommandOf(QAction* action);

    // The window got a system command: runs the item with that command (searching the menu
    // depth first, beforePopup() for each level searched). True when an item was found.
    bool SystemCommand(int command);
    // A key pressed in the window: runs the menu item whose shortcut it is, then rebuilds.
    bool OfferKey(const QKeySequence& key);
    // The system menu is about to open.
    void MenuInitialised() { Rebuild(); }

  signals:
    void beforePopup();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool SearchCommand(QMenu* menu, int command, bool& found);
    QAction* FindShortcut(QMenu* menu, const QKeySequence& key) const;

    QWidget* owner_;
    QPointer<QMenu> menu_;
    QMetaObject::Connection menuDestroyed_;
    bool enabled_ = true;
    QList<SysMenuEntry> entries_;
};

}  // namespace tw::controls
