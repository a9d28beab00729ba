// What a screen reader hears, read back through Qt's accessibility interfaces: every control a
// window shows that takes the focus or shows a value has a name and a role, and the controls
// that once had none (picture buttons, the temperature slider, the viewer's filter, list and
// chart, the wait panel's progress, the identity values) have the name and role they should. A
// message box is an alert with its text as description; the date picker's day grid reports the
// focused day as its focus child, and a move of the day makes a focus and a value event.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QProgressBar>
#include <QSlider>
#include <QTableView>
#include <QTreeWidget>

#include "WindowSet.h"
#include "controls/CButton.h"
#include "controls/CCalendar.h"
#include "controls/CalendarAccessible.h"
#include "controls/CListview.h"
#include "shell/WaitPanel.h"
#include "viewer/chart/SessionChartView.h"
#include "viewer/window/SessionSummaryPanel.h"

namespace tw::test {
namespace {

// Returns the interface Qt's accessibility layer builds for the object. Each caller asserts it is
// not null before reading a name, role or state from it.
QAccessibleInterface* Accessible(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

// Controls that show a value without taking the focus.
bool ShowsAValue(QWidget* w) {
    // Only progress bars and sliders are added on top of the Tab stops. A control of either kind
    // that is also a Tab stop lands in the list twice, which only means it is checked twice.
    return qobject_cast<QProgressBar*>(w) != nullptr || qobject_cast<QSlider*>(w) != nullptr;
}

// Parameterised over every kind AllWindows returns, so each window runs as its own test case named
// after it.
class EveryControlNamed : public ::testing::TestWithParam<WindowKind> {};

TEST_P(EveryControlNamed, FocusableAndValueControlsHaveANameAndARole) {
    WindowSet windows;
    QWidget* window = windows.Open(GetParam());
    ASSERT_NE(window, nullptr);
    // TabStops supplies the controls that take the focus. The loop then adds the value-showing
    // ones, but only those that are visible and belong to this top-level window; children with a
    // separate window of their own are skipped.
    std::vector<QWidget*> controls = TabStops(window);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() == window && w->isVisible() && ShowsAValue(w)) controls.push_back(w);
    }
    ASSERT_FALSE(controls.empty());
    for (QWidget* w : controls) {
        QAccessibleInterface* a = Accessible(w);
        ASSERT_NE(a, nullptr) << Describe(w).toStdString();
        // Trimming makes a name made only of spaces count as no name at all.
        EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
            << Describe(w).toStdString() << " has no name";
        EXPECT_NE(a->role(), QAccessible::NoRole) << Describe(w).toStdString();
        // Client is the role Qt's generic widget interface reports when nothing more specific is
        // set, so it fails here just like NoRole.
        EXPECT_NE(a->role(), QAccessible::Client) << Describe(w).toStdString() << " has no role";
    }
}

// Parameter names may hold only letters, digits and underscores, so every other character of the
// window name becomes '_'. For example, "a b-c" turns into "a_b_c".
INSTANTIATE_TEST_SUITE_P(Windows, EveryControlNamed, ::testing::ValuesIn(AllWindows()),
                         [](const ::testing::TestParamInfo<WindowKind>& info) {
                             std::string name = WindowName(info.param);
                             for (char& c : name) {
                                 // The cast to unsigned char keeps isalnum defined for bytes above
                                 // 127, which would be negative as a plain char.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// One expected control: the window to open, a label for the trace, how to find the control, and
// the role and name its accessible interface must report.
struct NamedControl {
    WindowKind window;
    const char* what;
    std::function<QWidget*(QWidget* window)> find;
    QAccessible::Role role;
    QString name;  // empty: any name that is not empty
};

// Builds a finder that looks up a child of type T by object name. Only the pointer is captured, so
// the name must outlive the finder; the string literals used here do.
template <typename T>
std::function<QWidget*(QWidget*)> Named(const char* objectName) {
    return [objectName](QWidget* window) -> QWidget* {
        return window->findChild<T*>(QString::fromLatin1(objectName));
    };
}

TEST(NamesAndRoles, TheControlsThatHadNone) {
    const NamedControl cases[] = {
        {WindowKind::Main, "instrument picture button", Named<controls::TCButton>("CButton1"),
         QAccessible::Button,
         "QelLink: read and set the instrument, download its data memory"},
        {WindowKind::Main, "tag writer picture button", Named<controls::TCButton>("CButton2"),
         QAccessible::Button, "Tag Writer: read and write ID tags"},
        {WindowKind::MainWithInstrument, "temperature slider", Named<QSlider>("tempTrack"),
         QAccessible::Slider, "Temperature"},
        {WindowKind::MainWithInstrument, "wait panel's progress", Named<QProgressBar>("WaitProgress"),
         QAccessible::ProgressBar, "Progress"},
        {WindowKind::MainWithInstrument, "serial number value", Named<controls::TCEdit>("SerialID"),
         QAccessible::EditableText, ""},
        {WindowKind::Viewer, "name filter", Named<QLineEdit>("SessionFilter"),
         QAccessible::EditableText, "Filter by name"},
        {WindowKind::Viewer, "session list", Named<QTreeWidget>("glist"), QAccessible::Tree,
         "Sessions"},
        {WindowKind::Viewer, "chart", Named<viewer::chart::SessionChartView>("Chart1"),
         QAccessible::Chart, "Session chart"},
        {WindowKind::Archive, "session list", Named<QTableView>("SessionList"), QAccessible::Table,
         "Sessions"},
        {WindowKind::MessageBox, "message box", [](QWidget* w) { return w; },
         QAccessible::AlertMessage, ""},
        {WindowKind::DatePicker, "day grid", Named<controls::TCDateGrid>("Grid"),
         QAccessible::List, "Days of March 2010"},
    };
    // Each case opens its own WindowSet, and its trace names both the window and the control, so a
    // failure points at the exact control.
    for (const NamedControl& c : cases) {
        SCOPED_TRACE(std::string(WindowName(c.window)) + ": " + c.what);
        WindowSet windows;
        QWidget* window = windows.Open(c.window);
        ASSERT_NE(window, nullptr);
        QWidget* control = c.find(window);
        ASSERT_NE(control, nullptr);
        QAccessibleInterface* a = Accessible(control);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), c.role);
        // An empty expected name, as for the serial number and the message box, lets any non-empty
        // name pass.
        if (c.name.isEmpty()) {
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
        } else {
            EXPECT_EQ(a->text(QAccessible::Name), c.name);
        }
    }
}

TEST(NamesAndRoles, IdentityValuesAreReadOnlyTextThatTabReaches) {
    WindowSet windows;
    QWidget* window = windows.Open(WindowKind::MainWithInstrument);
    ASSERT_NE(window, nullptr);
    // Covers the ten identity fields. TabStops is recomputed for each one rather than once for
    // all.
    for (const char* name : {"iID", "d1", "d2", "d3", "d4", "d5", "SerialID", "d9", "d10", "d11"}) {
        SCOPED_TRACE(name);
        auto* e = window->findChild<controls::TCEdit*>(name);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->isEnabled());
        const std::vector<QWidget*> stops = TabStops(window);
        EXPECT_NE(std::find(stops.begin(), stops.end(), e), stops.end());
        QAccessibleInterface* a = Accessible(e);
        ASSERT_NE(a, nullptr);
        // Read-only and not editable, yet enabled and a Tab stop: a screen reader can reach and
        // read each value, but it is announced as text that cannot be typed into.
        EXPECT_TRUE(a->state().readOnly);
        EXPECT_FALSE(a->state().editable);
        EXPECT_FALSE(a->state().disabled);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
    }
}

TEST(NamesAndRoles, TheChartIsDescribedByItsSessionAndSummary) {
    WindowSet windows;
    auto* form = qobject_cast<viewer::TEEpromDataViewForm*>(windows.Open(WindowKind::Viewer));
    ASSERT_NE(form, nullptr);
    // The chart describes the current session, so there must be at least one. The first one is
    // made current, and processEvents lets the change reach the chart before its description is
    // read.
    ASSERT_GT(form->glist()->topLevelItemCount(), 0);
    form->glist()->setCurrentItem(form->glist()->topLevelItem(0));
    QCoreApplication::processEvents();
    const QString description = Accessible(form->Chart1())->text(QAccessible::Description);
    EXPECT_TRUE(description.contains("FARRINGTON-SMYTH")) << description.toStdString();
    // The summary's rows follow the session line.
    auto* summary = form->findChild<viewer::SessionSummaryPanel*>();
    ASSERT_NE(summary, nullptr);
    ASSERT_FALSE(summary->Rows().isEmpty());
    // Every summary row must appear as its caption, one space, then its value. For example,
    // caption "Max" and value "8" must appear as "Max 8".
    for (const viewer::SummaryRow& row : summary->Rows()) {
        EXPECT_TRUE(description.contains(row.caption + ' ' + row.value)) << row.caption.toStdString();
    }
}

TEST(NamesAndRoles, AMessageBoxIsAnAlertWithItsTextAsDescription) {
    WindowSet windows;
    QWidget* box = windows.Open(WindowKind::MessageBox);
    ASSERT_NE(box, nullptr);
    QAccessibleInterface* a = Accessible(box);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::AlertMessage);
    // The alert takes its name from the window title, and the message body, with its two lines
    // joined by a newline, is its description.
    EXPECT_EQ(a->text(QAccessible::Name), box->windowTitle());
    EXPECT_EQ(a->text(QAccessible::Description),
              "The instrument did not answer.\nCheck the cable and try again.");
}

TEST(NamesAndRoles, TheDayGridReportsTheFocusedDayAndItsMoves) {
    WindowSet windows;
    QWidget* picker = windows.Open(WindowKind::DatePicker);
    ASSERT_NE(picker, nullptr);
    auto* grid = picker->findChild<controls::TCDateGrid*>();
    ASSERT_NE(grid, nullptr);
    grid->setFocus(Qt::PopupFocusReason);
    QCoreApplication::processEvents();
    // The grid must really hold the focus before focusChild and the focused state are checked.
    ASSERT_TRUE(grid->hasFocus());
    QAccessibleInterface* a = Accessible(grid);
    ASSERT_NE(a, nullptr);
    // One child per day of the month, 31 here.
    EXPECT_EQ(a->childCount(), 31);  // March
    QAccessibleInterface* focused = a->focusChild();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->text(QAccessible::Name), "Monday 15 March 2010");
    EXPECT_EQ(focused->role(), QAccessible::ListItem);
    EXPECT_TRUE(focused->state().focused);
    EXPECT_TRUE(focused->state().selected);
    // Children are numbered from zero, so the fifteenth day sits at index 14.
    EXPECT_EQ(a->indexOfChild(focused), 14);
    EXPECT_EQ(focused->parent(), a);
    // Another day is neither focused nor selected.
    EXPECT_FALSE(a->child(0)->state().selected);
    EXPECT_EQ(a->child(0)->text(QAccessible::Name), "Monday 1 March 2010");

    // A week down: the 22nd, the new focus child and the grid's value; the events that say so
    // are the new day's focus and the grid's value change.
    QTest::keyClick(grid, Qt::Key_Down);
    // Down moves one week: day 15 plus 7 gives day 22, whose child index is 21. The focus event
    // below must carry that same index.
    ASSERT_NE(a->focusChild(), nullptr);
    EXPECT_EQ(a->focusChild()->text(QAccessible::Name), "Monday 22 March 2010");
    EXPECT_EQ(a->text(QAccessible::Value), "Monday 22 March 2010");
    // DayMovedEvents returns the events the grid raised for the move. With the focus held there
    // are exactly two, the focus event first and the value change second.
    const auto events = controls::DayMovedEvents(grid);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]->type(), QAccessible::Focus);
    EXPECT_EQ(events[0]->child(), 21);
    EXPECT_EQ(events[0]->accessibleInterface()->text(QAccessible::Name), "Monday 22 March 2010");
    // This is an ASSERT rather than an EXPECT because the static_cast on the next line is only
    // valid once the type is known to be ValueChanged.
    ASSERT_EQ(events[1]->type(), QAccessible::ValueChanged);
    EXPECT_EQ(static_cast<QAccessibleValueChangeEvent*>(events[1].get())->value().toString(),
              "Monday 22 March 2010");
    // Without the focus only the value changes.
    grid->clearFocus();
    // Once the focus is cleared, a day move raises only the value change and no focus event.
    const auto unfocused = controls::DayMovedEvents(grid);
    ASSERT_EQ(unfocused.size(), 1u);
    EXPECT_EQ(unfocused[0]->type(), QAccessible::ValueChanged);
}

}  // namespace
}  // namespace tw::test
