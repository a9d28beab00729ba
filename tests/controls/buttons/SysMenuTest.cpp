/*
 * Tests TCSysMenu, which allows one instance per window, mirrors a QMenu's top-level items as
 * entries and runs those items by command id or shortcut. The fixture's menu holds Refresh with
 * F5, a separator, Topmost (checked, in an action group), a disabled item and a submenu More
 * containing Nested. The menu is held separately from the window, so one test can destroy it while
 * the TCSysMenu stays alive.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QSignalSpy>
#include <QWidget>
#include <memory>

#include "controls/CSysmenu.h"

namespace tw::controls {
namespace {

class SysMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        menu = std::make_unique<QMenu>();
        refresh = menu->addAction("Refresh");
        refresh->setShortcut(QKeySequence(Qt::Key_F5));
        menu->addSeparator();
        // The group is a child of the menu, so it is destroyed with it; membership is what makes
        // Topmost a radio entry.
        auto* group = new QActionGroup(menu.get());
        topmost = menu->addAction("Topmost");
        topmost->setCheckable(true);
        topmost->setChecked(true);
        group->addAction(topmost);
        disabled = menu->addAction("Disabled");
        disabled->setEnabled(false);
        QMenu* sub = menu->addMenu("More");
        nested = sub->addAction("Nested");
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<QMenu> menu;
    QAction* refresh = nullptr;
    QAction* topmost = nullptr;
    QAction* disabled = nullptr;
    QAction* nested = nullptr;
};

TEST_F(SysMenuTest, SecondComponentOnAWindowIsRefused) {
    auto* first = new TCSysMenu(window.get());
    EXPECT_EQ(TCSysMenu::Of(window.get()), first);
    try {
        // The throwing constructor leaves no second child behind, as the findChildren count of 1
        // confirms.
        new TCSysMenu(window.get());
        FAIL() << "no error";
    } catch (const ComponentError& e) {
        EXPECT_STREQ(e.what(), "Only one instance allowed");
    }
    EXPECT_EQ(window->findChildren<TCSysMenu*>().size(), 1);
    // Another window may have its own.
    QWidget other;
    TCSysMenu second(&other);
    EXPECT_EQ(TCSysMenu::Of(&other), &second);
    // Once the first is gone the window may have a new one.
    delete first;
    EXPECT_NO_THROW({ new TCSysMenu(window.get()); });
}

TEST_F(SysMenuTest, MirrorsTopLevelItems) {
    TCSysMenu sys(window.get());
    sys.SetMenu(menu.get());
    const QList<SysMenuEntry>& e = sys.Entries();
    // Six entries for five menu items: the mirror starts with its own separator
    // (kSeparatorCommand) before Refresh.
    ASSERT_EQ(e.size(), 6);
    EXPECT_EQ(e[0].kind, SysMenuEntry::Kind::Separator);
    EXPECT_EQ(e[0].command, TCSysMenu::kSeparatorCommand);
    // The shortcut is appended to the text after a tab.
    EXPECT_EQ(e[1].text, QStringLiteral("Refresh\tF5"));
    EXPECT_EQ(e[1].command, TCSysMenu::CommandOf(refresh));
    EXPECT_EQ(e[2].kind, SysMenuEntry::Kind::Separator);
    EXPECT_TRUE(e[3].checked);
    EXPECT_TRUE(e[3].radio);
    EXPECT_TRUE(e[4].disabled);
    EXPECT_EQ(e[5].kind, SysMenuEntry::Kind::Popup);
    EXPECT_EQ(e[5].text, "More");
    EXPECT_FALSE(e[5].checked || e[5].disabled);

    sys.SetEnabled(false);
    EXPECT_TRUE(sys.Entries().isEmpty());
    sys.SetEnabled(true);
    EXPECT_EQ(sys.Entries().size(), 6);
    sys.SetMenu(nullptr);
    EXPECT_TRUE(sys.Entries().isEmpty());
    sys.SetMenu(menu.get());
    // Destroying the menu empties the entries and resets Menu() to null; the fixture's action
    // pointers are not used after this.
    menu.reset();
    EXPECT_TRUE(sys.Entries().isEmpty()) << "a destroyed menu is dropped";
    EXPECT_EQ(sys.Menu(), nullptr);
}

TEST_F(SysMenuTest, SystemCommandsAndKeysRunItems) {
    TCSysMenu sys(window.get());
    sys.SetMenu(menu.get());
    QSignalSpy refreshes(refresh, &QAction::triggered);
    QSignalSpy nestedRuns(nested, &QAction::triggered);
    QSignalSpy popups(&sys, &TCSysMenu::beforePopup);

    EXPECT_TRUE(sys.SystemCommand(TCSysMenu::CommandOf(refresh)));
    EXPECT_EQ(refreshes.count(), 1);
    // Nested lives in the submenu, so it is found by searching each level, with beforePopup
    // emitted along the way.
    EXPECT_TRUE(sys.SystemCommand(TCSysMenu::CommandOf(nested)));
    EXPECT_EQ(nestedRuns.count(), 1);
    EXPECT_GE(popups.count(), 2) << "once per level searched";
    EXPECT_FALSE(sys.SystemCommand(0x7FF0));

    EXPECT_TRUE(sys.OfferKey(QKeySequence(Qt::Key_F5)));
    EXPECT_EQ(refreshes.count(), 2);
    EXPECT_FALSE(sys.OfferKey(QKeySequence(Qt::Key_F6)));

    // While disabled, neither command ids nor keys trigger anything, so the Refresh count stays at
    // 2.
    sys.SetEnabled(false);
    EXPECT_FALSE(sys.SystemCommand(TCSysMenu::CommandOf(refresh)));
    EXPECT_FALSE(sys.OfferKey(QKeySequence(Qt::Key_F5)));
    EXPECT_EQ(refreshes.count(), 2);
}

}  // namespace
}  // namespace tw::controls
