// Every window whole by keyboard: Tab from the first control walks every shown, enabled control
// that takes the focus and comes back to the first; the viewer starts on its session list and
// walks list, filter, chart, pages; no two accelerators of the controls and menus shown together
// share a letter; Escape and Ctrl+W close the archive and incident windows, while a pop-up or an
// edit in progress keeps Escape for itself.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QLineEdit>
#include <QTabBar>
#include <QTreeWidget>
#include <map>
#include <set>

#include "WindowSet.h"
#include "controls/BoxButton.h"
#include "controls/CButton.h"
#include "controls/CGroupBox.h"
#include "controls/CLabel.h"
#include "controls/CPanel.h"
#include "controls/CListview.h"
#include "controls/CPageControl.h"
#include "shell/StatusBar.h"
#include "tests/support/ContrastProbe.h"
#include "viewer/chart/SessionChartView.h"

namespace tw::test {
namespace {

struct Walk {
    std::vector<QWidget*> visited;  // from the start, in order
    bool closed = false;            // Tab came back to the start
};

// Presses Tab from `start` until the focus is back on it (or after `limit` presses).
Walk TabWalk(QWidget* start, int limit) {
    Walk walk;
    start->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QWidget* at = QApplication::focusWidget();
    walk.visited.push_back(at);
    for (int i = 0; i < limit && at != nullptr; ++i) {
        QTest::keyClick(at, Qt::Key_Tab);
        QCoreApplication::processEvents();
        at = QApplication::focusWidget();
        if (at == walk.visited.front()) {
            walk.closed = true;
            break;
        }
        walk.visited.push_back(at);
    }
    return walk;
}

class FocusWalk : public ::testing::TestWithParam<WindowKind> {};

TEST_P(FocusWalk, TabReachesEveryControlAndComesBack) {
    WindowSet windows;
    controls::ScopedMsgDlgHandler quiet([](const controls::MsgDlgRequest&) {
        return int16_t{controls::mrOk};
    });
    QWidget* window = windows.Open(GetParam());
    ASSERT_NE(window, nullptr);
    const std::vector<QWidget*> stops = TabStops(window);
    ASSERT_FALSE(stops.empty());
    QWidget* first = stops.front();
    for (QWidget* w = window->focusWidget(); w != nullptr;) {
        // The window's own start, when it has one among the stops.
        if (std::find(stops.begin(), stops.end(), w) != stops.end()) first = w;
        break;
    }
    const Walk walk = TabWalk(first, static_cast<int>(stops.size()) + 5);
    QStringList order;
    for (QWidget* w : walk.visited) order << Describe(w);
    EXPECT_TRUE(walk.closed) << "Tab did not come back to " << Describe(first).toStdString()
                             << "; walked: " << order.join(", ").toStdString();
    for (QWidget* stop : stops) {
        EXPECT_NE(std::find(walk.visited.begin(), walk.visited.end(), stop), walk.visited.end())
            << Describe(stop).toStdString() << " is never reached; walked: "
            << order.join(", ").toStdString();
    }
    for (QWidget* w : walk.visited) {
        EXPECT_EQ(w != nullptr ? w->window() : nullptr, window)
            << "the focus left the window at " << Describe(w).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, FocusWalk, ::testing::ValuesIn(AllWindows()),
                         [](const ::testing::TestParamInfo<WindowKind>& info) {
                             std::string name = WindowName(info.param);
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST(ViewerFocus, StartsOnTheSessionListAndWalksListFilterChartPages) {
    struct Case {
        WindowKind kind;
        bool tabRow;
    };
    for (const Case& c : {Case{WindowKind::Viewer, false}, Case{WindowKind::ViewerDebug, true}}) {
        SCOPED_TRACE(WindowName(c.kind));
        WindowSet windows;
        auto* form = qobject_cast<viewer::TEEpromDataViewForm*>(windows.Open(c.kind));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), form->glist())
            << Describe(QApplication::focusWidget()).toStdString();
        const Walk walk = TabWalk(form->glist(), 12);
        std::vector<QWidget*> expected = {form->glist(), form->Diagram().sessionFilter,
                                          form->Chart1()};
        if (c.tabRow) expected.push_back(form->CPageControl1()->tabBar());
        EXPECT_TRUE(walk.closed);
        ASSERT_EQ(walk.visited.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(walk.visited[i], expected[i]) << "stop " << i << ": "
                                                    << Describe(walk.visited[i]).toStdString();
        }
        // Keys work where the focus starts: Down moves to the next session.
        form->glist()->setFocus();
        form->glist()->setCurrentItem(form->glist()->topLevelItem(0));
        if (form->glist()->topLevelItemCount() > 1) {
            QTest::keyClick(form->glist(), Qt::Key_Down);
            EXPECT_EQ(form->glist()->currentItem(), form->glist()->topLevelItem(1));
        }
    }
}

TEST(MainWindowKeys, PictureButtonsAreTabStopsThatSpaceAndEnterPress) {
    struct Case {
        const char* key;
        Qt::Key press;
        bool instrument;  // CButton1 opens the instrument window, CButton2 the tag writer
    };
    for (const Case& c : {Case{"Space", Qt::Key_Space, true}, Case{"Enter", Qt::Key_Return, false}}) {
        SCOPED_TRACE(c.key);
        WindowSet windows;
        auto* main = qobject_cast<shell::TMainForm*>(windows.Open(WindowKind::Main));
        ASSERT_NE(main, nullptr);
        controls::TCButton* button = c.instrument ? main->CButton1() : main->CButton2();
        const std::vector<QWidget*> stops = TabStops(main);
        EXPECT_NE(std::find(stops.begin(), stops.end(), button), stops.end());
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, c.press);
        QCoreApplication::processEvents();
        EXPECT_NE(c.instrument ? main->QelLinkWindow() : main->TagWriterWindow(), nullptr);
    }
}

// The status bar's links: Tab reaches a label only while it holds a link, and a focused one is
// framed by at least 3:1.
TEST(MainWindowKeys, StatusBarLinksAreTabStopsWithAVisibleFocus) {
    WindowSet windows;
    auto* main = qobject_cast<shell::TMainForm*>(windows.Open(WindowKind::Main));
    ASSERT_NE(main, nullptr);
    QLabel* action = main->StatusBar()->findChild<QLabel*>("StatusAction");
    ASSERT_NE(action, nullptr);
    main->ReportAction("Saved", windows.shell().dir.filePath("x.DataLog"));
    QCoreApplication::processEvents();
    std::vector<QWidget*> stops = TabStops(main);
    EXPECT_NE(std::find(stops.begin(), stops.end(), action), stops.end());
    main->CButton1()->setFocus();
    QCoreApplication::processEvents();
    const QImage unfocused = action->grab().toImage();
    action->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(action->hasFocus());
    const QImage focused = action->grab().toImage();
    EXPECT_EQ(MarkProblems(MeasureMark(unfocused, focused), 8), "");
    // Without a link the label is no Tab stop.
    main->ReportAction("Read");
    QCoreApplication::processEvents();
    stops = TabStops(main);
    EXPECT_EQ(std::find(stops.begin(), stops.end(), action), stops.end());
}

// ---- accelerators ----

// The caption that carries an accelerator, of any control that has one.
QString CaptionOf(QWidget* w) {
    if (auto* b = qobject_cast<controls::TCButton*>(w)) return b->Caption();
    if (auto* b = qobject_cast<controls::BoxButton*>(w)) return b->Caption();
    if (auto* g = qobject_cast<controls::TCGroupBox*>(w)) return g->Caption();
    if (auto* l = qobject_cast<controls::TCLabel*>(w)) return l->Caption();
    if (auto* l = qobject_cast<controls::TCBoundLabel*>(w)) return l->Caption();
    if (auto* p = qobject_cast<controls::TCPanel*>(w)) return p->Caption();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->buddy() != nullptr ? l->text() : QString();
    return {};
}

// Accelerator letter -> the captions that use it, among the captions given.
using Letters = std::map<QString, QStringList>;

void AddCaption(Letters& letters, const QString& caption) {
    const QKeySequence key = QKeySequence::mnemonic(caption);
    if (key.isEmpty()) return;
    letters[key.toString()].append(caption);
}

std::string Duplicates(const Letters& letters) {
    std::string out;
    for (const auto& [key, captions] : letters) {
        if (captions.size() > 1) out += key.toStdString() + ": " + captions.join(" / ").toStdString() + "; ";
    }
    return out;
}

// The window's accelerators shown together: its visible controls, the visible tabs of its tab
// rows and its menu bar's menus; each menu's items among themselves.
std::vector<std::pair<std::string, Letters>> AcceleratorScopes(QWidget* window) {
    std::vector<std::pair<std::string, Letters>> scopes;
    Letters shown;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible()) continue;
        AddCaption(shown, CaptionOf(w));
        if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->isTabVisible(i)) AddCaption(shown, tabs->tabText(i));
            }
        }
        if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : bar->actions()) {
                if (a->isVisible()) AddCaption(shown, a->text());
            }
        }
    }
    scopes.emplace_back("window", shown);
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        Letters items;
        for (QAction* a : menu->actions()) {
            if (a->isVisible()) AddCaption(items, a->text());
        }
        scopes.emplace_back("menu " + menu->title().toStdString(), items);
    }
    return scopes;
}

class Accelerators : public ::testing::TestWithParam<WindowKind> {};

TEST_P(Accelerators, NoLetterTwiceAmongWhatIsShownTogether) {
    WindowSet windows;
    QWidget* window = windows.Open(GetParam());
    ASSERT_NE(window, nullptr);
    std::vector<QWidget*> pages = {nullptr};
    // Each page of a tab row is shown in turn, with what stays around it.
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i)) continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            for (const auto& [scope, letters] : AcceleratorScopes(window)) {
                EXPECT_EQ(Duplicates(letters), "") << scope << ", page " << tabs->tabText(i).toStdString();
            }
        }
    }
    for (const auto& [scope, letters] : AcceleratorScopes(window)) {
        EXPECT_EQ(Duplicates(letters), "") << scope;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Accelerators, ::testing::ValuesIn(AllWindows()),
                         [](const ::testing::TestParamInfo<WindowKind>& info) {
                             std::string name = WindowName(info.param);
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// The fault the table must find: two captions with one letter.
TEST(Accelerators, TheCheckFindsTwoCaptionsWithOneLetter) {
    QWidget form;
    auto* a = new QPushButton("&Search", &form);
    auto* b = new QPushButton("&Serial", &form);
    (void)a;
    (void)b;
    form.show();
    const auto scopes = AcceleratorScopes(&form);
    ASSERT_FALSE(scopes.empty());
    EXPECT_EQ(Duplicates(scopes.front().second), "Alt+S: &Search / &Serial; ");
}

// ---- closing by keyboard ----

TEST(CloseKeys, EscapeAndCtrlWCloseTheArchiveAndIncidentWindows) {
    struct Case {
        WindowKind kind;
        const char* key;
        QKeyCombination press;
    };
    const Case cases[] = {
        {WindowKind::Archive, "Escape", QKeyCombination(Qt::Key_Escape)},
        {WindowKind::Archive, "Ctrl+W", QKeyCombination(Qt::ControlModifier, Qt::Key_W)},
        {WindowKind::Incident, "Escape", QKeyCombination(Qt::Key_Escape)},
        {WindowKind::Incident, "Ctrl+W", QKeyCombination(Qt::ControlModifier, Qt::Key_W)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(WindowName(c.kind)) + ", " + c.key);
        WindowSet windows;
        QPointer<QWidget> window = windows.Open(c.kind);
        ASSERT_NE(window, nullptr);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, c.press.key(), c.press.keyboardModifiers());
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.isNull() || !window->isVisible());
    }
}

TEST(CloseKeys, EscapeGoesToAnOpenPopUpOrAnEditFirst) {
    for (WindowKind kind : {WindowKind::Archive, WindowKind::Incident}) {
        SCOPED_TRACE(WindowName(kind));
        WindowSet windows;
        QPointer<QWidget> window = windows.Open(kind);
        ASSERT_NE(window, nullptr);
        // A combo box's list open: Escape closes the list, the window stays.
        QComboBox* combo = nullptr;
        for (QComboBox* c : window->findChildren<QComboBox*>()) {
            if (c->isVisible()) combo = c;
        }
        if (combo != nullptr) {
            combo->setFocus();
            combo->showPopup();
            QCoreApplication::processEvents();
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr);
            QTest::keyClick(popup, Qt::Key_Escape);
            QCoreApplication::processEvents();
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            ASSERT_FALSE(window.isNull());
            EXPECT_TRUE(window->isVisible());
        }
        // An item being edited: Escape ends the edit, the window stays.
        auto* list = new QTreeWidget(window);
        list->setColumnCount(1);
        auto* item = new QTreeWidgetItem(list, {QStringLiteral("12345678")});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        list->show();
        list->setFocus();
        list->editItem(item, 0);
        QCoreApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor, list);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::processEvents();
        ASSERT_FALSE(window.isNull());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), list);
    }
}

}  // namespace
}  // namespace tw::test
