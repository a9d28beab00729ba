// The list view driven through its header, mouse and keys.
#include <gtest/gtest.h>

#include <QPointer>

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "controls/CListview.h"
#include "controls/Theme.h"
#include "platform/DateFormat.h"

namespace tw::controls {
namespace {

// Fixture: three rows whose columns hold 12-digit start times, dd.mm.yyyy dates and numbers with
// one empty cell, under date settings saved before and restored afterwards.
class ListViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = GlobalFormatSettings();
        GlobalFormatSettings().shortDateFormat = "dd.mm.yyyy";
        GlobalFormatSettings().dateSeparator = '.';
        GlobalFormatSettings().decimalSeparator = '.';
        list = std::make_unique<TCListView>();
        list->resize(400, 200);
        list->setHeaderLabels({"Start", "Date", "Value"});
        list->AddRow({"202403011230", "01.03.2024", "7"});
        list->AddRow({"202312312359", "31.12.2023", ""});
        list->AddRow({"202401010000", "15.06.2024", "10"});
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }
    void TearDown() override { GlobalFormatSettings() = saved_; }

    // Reads a column's texts in the list's current row order.
    QStringList Column(int column) const {
        QStringList texts;
        for (const ColumnEntry& e : list->GetColumnAsList(column)) texts.append(e.text);
        return texts;
    }
    // Clicks the middle of a header section through the header's viewport, taking the same mouse
    // path as a user, so the list's header click handling runs.
    void ClickHeader(int column) {
        QHeaderView* header = list->header();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    std::unique_ptr<TCListView> list;

  private:
    FormatSettings saved_;
};

TEST_F(ListViewTest, HeaderClicksSortAscendingDescendingAscending) {
    QSignalSpy columnClicks(list.get(), &TCListView::columnClicked);
    ClickHeader(1);
    // LastSortKind reports the kind detected for the column just sorted.
    EXPECT_EQ(list->LastSortKind(), SortKind::Date);
    EXPECT_EQ(Column(1), QStringList({"31.12.2023", "01.03.2024", "15.06.2024"}));
    // SortDescending is called on the class and reports the direction of the last sort.
    EXPECT_FALSE(TCListView::SortDescending());
    ClickHeader(1);
    EXPECT_EQ(Column(1), QStringList({"15.06.2024", "01.03.2024", "31.12.2023"}));
    EXPECT_TRUE(TCListView::SortDescending());
    ClickHeader(1);
    EXPECT_EQ(Column(1), QStringList({"31.12.2023", "01.03.2024", "15.06.2024"}));
    // Every click emits columnClicked once, sorting or not.
    EXPECT_EQ(columnClicks.count(), 3);

    // Another column sorts ascending first: numbers with the empty cell first.
    ClickHeader(2);
    EXPECT_EQ(list->LastSortKind(), SortKind::Number);
    // Column 2 holds "7", "" and "10"; ascending number order puts the empty cell first.
    EXPECT_EQ(Column(2), QStringList({"", "7", "10"}));
    // Whole rows move.
    EXPECT_EQ(Column(0), QStringList({"202312312359", "202403011230", "202401010000"}));
    ClickHeader(0);
    EXPECT_EQ(list->LastSortKind(), SortKind::Number);
    EXPECT_EQ(Column(0), QStringList({"202312312359", "202401010000", "202403011230"}));
    // All three columns were last sorted ascending, so each state is "1".
    EXPECT_EQ(list->SortStates(), QStringList({"1", "1", "1"}));
}

// With sorting off a header click only emits columnClicked, with the column index, and the rows
// keep their order.
TEST_F(ListViewTest, SortDisabledOnlyRaisesTheColumnClick) {
    list->SetEnableSort(false);
    QSignalSpy columnClicks(list.get(), &TCListView::columnClicked);
    const QStringList before = Column(1);
    ClickHeader(1);
    EXPECT_EQ(Column(1), before);
    ASSERT_EQ(columnClicks.count(), 1);
    EXPECT_EQ(columnClicks.at(0).at(0).toInt(), 1);
}

TEST_F(ListViewTest, SortByColumnGivesTheRequestedDirection) {
    // The second argument chooses ascending: false gives 10, 7, empty; giving true twice keeps
    // ascending instead of toggling.
    list->SortByColumn(2, false);
    EXPECT_EQ(Column(2), QStringList({"10", "7", ""}));
    list->SortByColumn(2, true);
    EXPECT_EQ(Column(2), QStringList({"", "7", "10"}));
    list->SortByColumn(2, true);
    EXPECT_EQ(Column(2), QStringList({"", "7", "10"}));
}

TEST_F(ListViewTest, MoveItems) {
    QTreeWidgetItem* first = list->topLevelItem(0);
    QTreeWidgetItem* last = list->topLevelItem(2);
    const QStringList before = Column(0);
    // Moving the first row up or the last row down leaves the order unchanged.
    list->MoveItemUp(first);
    EXPECT_EQ(Column(0), before) << "first row up";
    list->MoveItemDown(last);
    EXPECT_EQ(Column(0), before) << "last row down";

    // The moved row becomes selected and takes its other columns' texts with it.
    list->MoveItemDown(first);
    EXPECT_EQ(list->indexOfTopLevelItem(first), 1);
    EXPECT_TRUE(first->isSelected());
    EXPECT_EQ(first->text(1), "01.03.2024") << "sub-items move along";
    // Without an item: the selected one.
    list->MoveItemDown();
    EXPECT_EQ(list->indexOfTopLevelItem(first), 2);
    list->MoveItemUp();
    list->MoveItemUp();
    EXPECT_EQ(list->indexOfTopLevelItem(first), 0);
    // With nothing selected, the call changes no row.
    list->clearSelection();
    list->MoveItemDown();
    EXPECT_EQ(list->indexOfTopLevelItem(first), 0) << "nothing selected: nothing moves";
}

TEST_F(ListViewTest, ColumnLookups) {
    const QList<ColumnEntry> entries = list->GetColumnAsList(2);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[2].text, "10");
    EXPECT_EQ(entries[2].item, list->topLevelItem(2));
    // GetItemFromValue returns the row whose cell in that column equals the text exactly, and
    // nullptr when none does.
    EXPECT_EQ(list->GetItemFromValue(1, "31.12.2023"), list->topLevelItem(1));
    EXPECT_EQ(list->GetItemFromValue(0, "202401010000"), list->topLevelItem(2));
    EXPECT_EQ(list->GetItemFromValue(1, "31.12.202"), nullptr) << "exact match only";
}

TEST_F(ListViewTest, CheckStateNotification) {
    list->SetCheckboxes(true);
    QSignalSpy changes(list.get(), &TCListView::itemCheckStateChange);
    // Check states set from code are applied without emitting itemCheckStateChange.
    list->SetChecked();
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
    list->ResetChecked();
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(changes.count(), 0) << "only user changes are reported";

    // Space on the selected item.
    QTreeWidgetItem* item = list->topLevelItem(1);
    list->setFocus();
    list->setCurrentItem(item);
    // Space on the current row toggles its check box and emits once, with the row and its new
    // check state.
    QTest::keyClick(list.get(), Qt::Key_Space);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<QTreeWidgetItem*>(), item);
    EXPECT_EQ(changes.at(0).at(1).toBool(), item->checkState(0) == Qt::Checked);

    // A click on the text of a row does not report.
    const QRect row = list->visualItemRect(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(row.center().x(), row.center().y()));
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(ListViewTest, FrameFollowsFocus) {
    list->clearFocus();
    // The inactive colour is checked only when MouseInside reports the pointer outside the list.
    if (!list->MouseInside()) {
        EXPECT_EQ(list->CurrentBackground(), LibraryTheme().InactiveColor());
    }
    list->activateWindow();
    list->setFocus();
    QApplication::setActiveWindow(list.get());
    // The active colour is checked only when the window could be activated.
    if (QTest::qWaitForWindowActive(list.get())) {
        EXPECT_EQ(list->CurrentBackground(), LibraryTheme().ActiveColor());
    }
    list->setEnabled(false);
    // A disabled list shows the disabled colour.
    EXPECT_EQ(list->CurrentBackground(), LibraryTheme().DisabledColor());
}

TEST(ProgressBarColor, Limits) {
    struct Case {
        int position;
        QColor color;
    };
    // With a maximum of 100, positions below 50 give green, 50 to 74 yellow, and 75 and up red.
    const Case cases[] = {{0, QColor(0, 128, 0)},    {49, QColor(0, 128, 0)},
                          {50, QColor(255, 255, 0)}, {74, QColor(255, 255, 0)},
                          {75, QColor(255, 0, 0)},   {100, QColor(255, 0, 0)}};
    for (const Case& c : cases) EXPECT_EQ(ProgressBarColor(c.position, 100), c.color) << c.position;
}

TEST(ProgressColumn, BarsFollowTheirItems) {
    TCListView list;
    list.ProgressOption().HasProgressbar = true;
    list.ProgressOption().ProgressColIndex = 0;
    list.ProgressOption().ValueColIndex = 1;
    list.setHeaderLabels({"Name", "Bar", "Value"});
    list.resize(300, 200);
    // Each row's value is in the third column and the bar sits in section 1, as the geometry check
    // below expects.
    QTreeWidgetItem* a = list.AddRow({"a", "", "80"});
    QTreeWidgetItem* b = list.AddRow({"b", "", "20.4"});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // The repaint lets the list create and place the bars before they are read.
    list.viewport()->repaint();
    ASSERT_NE(list.ProgressBarOf(a), nullptr);
    EXPECT_EQ(list.ProgressBarOf(a)->value(), 80);
    EXPECT_EQ(list.ProgressBarOf(a)->Color(), QColor(255, 0, 0));
    // The value 20.4 shows as 20; 80 is at least 75, hence red for a.
    EXPECT_EQ(list.ProgressBarOf(b)->value(), 20);
    EXPECT_TRUE(list.ProgressBarOf(b)->isVisible());
    EXPECT_EQ(list.ProgressBarOf(b)->geometry().left(), list.header()->sectionViewportPosition(1));
    list.MoveItemUp(b);
    list.viewport()->repaint();
    ASSERT_NE(list.ProgressBarOf(b), nullptr) << "a moved item keeps a bar";
    // Clearing removes the bars with their rows, so no bar is found for a.
    list.clear();
    EXPECT_EQ(list.ProgressBarOf(a), nullptr);
}

// The item model is destroyed after the list's own members and signals row removal then: a list
// that still held items must not answer it (the sanitizer build reports the use after free).
TEST(ProgressColumn, DestroyingAFilledListIsClean) {
    // The QPointer turns null when the parent is deleted, which shows the delete finished; the
    // list, a child with 20 rows and bars, is deleted with it.
    QPointer<QWidget> parent = new QWidget;
    auto* list = new TCListView(parent);
    list->ProgressOption().HasProgressbar = true;
    list->setHeaderLabels({"Name", "Bar", "Value"});
    for (int i = 0; i < 20; ++i) list->AddRow({QString::number(i), "", "50"});
    parent->show();
    list->viewport()->repaint();
    delete parent;
    EXPECT_TRUE(parent.isNull());
}

}  // namespace
}  // namespace tw::controls
