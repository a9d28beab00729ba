/*
 * Tests saving and restoring the order of a page control's tabs. Free functions write the order as
 * an INI section mapping each caption to its position, read back the keys of a section in file
 * order, build the file path and section name from a save name, and apply stored names to the
 * current captions. TCPageControl uses these once SetProgramFolder and SetPageOrderSaveName are
 * set, to save, load and let the user reorder pages in a dialog. Each test works inside its own
 * QTemporaryDir, removed when the fixture ends.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "controls/CButton.h"
#include "controls/CListview.h"
#include "controls/CPageControl.h"
#include "controls/PageOrder.h"

namespace tw::controls {
namespace {

// Returns a file's whole content as bytes; a file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PageOrderFileTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    // Builds a path inside the fixture's temporary folder.
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
};

TEST_F(PageOrderFileTest, RoundTripKeepsOtherSections) {
    const std::string path = Path("Work/viewer.ini");
    {
        std::filesystem::create_directories(dir.filePath("Work").toStdString());
        std::ofstream f(path);
        // The old section is named [PCVIEWER] in capitals; writing "pcviewer" removes its keys Old
        // and Gone, so section names match regardless of case, and the other two sections survive.
        f << "[other]\nkey=1\n[PCVIEWER]\nOld=0\nGone=1\n\n[last]\nx=y\n";
    }
    const std::vector<std::string> captions = {"Diagram", "Sessions", "Debug"};
    ASSERT_TRUE(WritePageOrder(path, "pcviewer", captions));
    // Keys come back in file order: the page captions here, "key" and "x" in the other sections.
    EXPECT_EQ(ReadPageOrder(path, "pcviewer"), captions);
    EXPECT_EQ(ReadPageOrder(path, "other"), std::vector<std::string>{"key"});
    EXPECT_EQ(ReadPageOrder(path, "last"), std::vector<std::string>{"x"});
    const std::string text = ReadAll(path);
    // Each caption is stored with its index: Diagram=0, Sessions=1, Debug=2.
    EXPECT_NE(text.find("Diagram=0"), std::string::npos);
    EXPECT_NE(text.find("Debug=2"), std::string::npos);
    EXPECT_EQ(text.find("Gone"), std::string::npos) << "the section is erased first";
}

TEST_F(PageOrderFileTest, MissingFileOrSectionReadsNothing) {
    EXPECT_TRUE(ReadPageOrder(Path("none.ini"), "pcx").empty());
    ASSERT_TRUE(WritePageOrder(Path("a.ini"), "pcx", {"A"}));
    EXPECT_TRUE(ReadPageOrder(Path("a.ini"), "pcy").empty());
}

TEST_F(PageOrderFileTest, UnwritablePlaceFailsAndLeavesNothing) {
    // A folder where the file should be: no file can be written there.
    std::filesystem::create_directories(Path("blocked.ini"));
    EXPECT_FALSE(WritePageOrder(Path("blocked.ini"), "pcx", {"A"}));
    // No "blocked.ini.tmp" may remain after the failed write.
    EXPECT_FALSE(std::filesystem::exists(Path("blocked.ini.tmp")));
}

TEST(PageOrderPath, NameAndSection) {
    // The folder's own separator joins the parts (a backslash on Windows).
    const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
    const std::string expected = "/opt/tw" + sep + "Work" + sep + "viewer.ini";
    // The extension of the save name is dropped, so "viewer.cfg" and "viewer" give the same file
    // under Work; the section name is "pc" before the save name.
    EXPECT_EQ(PageOrderFilePath("/opt/tw", "viewer.cfg"), expected);
    EXPECT_EQ(PageOrderFilePath("/opt/tw", "viewer"), expected);
    EXPECT_EQ(PageOrderSection("viewer"), "pcviewer");
}

TEST(ApplyPageOrder, MovesNamedPagesAndSkipsMissingOnes) {
    struct Case {
        const char* what;
        std::vector<std::string> captions;
        std::vector<std::string> names;
        std::vector<int> order;
    };
    // Each order lists the original caption indices in their new order; the cases match moving
    // each name found, in turn, to its index in names. For A, New, B with names B, A: B to 0 gives
    // B, A, New, and A is already at 1, so the order is 2, 0, 1.
    const Case cases[] = {
        {"reversed", {"A", "B", "C"}, {"C", "B", "A"}, {2, 1, 0}},
        {"a missing name is skipped but counts", {"A", "B", "C"}, {"X", "A", "C"}, {1, 0, 2}},
        {"nothing stored", {"A", "B"}, {}, {0, 1}},
        {"more names than pages", {"A", "B"}, {"B", "A", "C", "D"}, {1, 0}},
        {"a new page keeps its place after the stored ones",
         {"A", "New", "B"},
         {"B", "A"},
         {2, 0, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(ApplyPageOrder(c.captions, c.names), c.order) << c.what;
}

class PageControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The program folder is the temporary folder, so saved order files land there.
        pages.SetProgramFolder(dir.path());
        for (const char* caption : {"Diagram", "Sessions", "Events", "Debug"}) {
            pages.addTab(new QLabel(QString::fromLatin1(caption)), QString::fromLatin1(caption));
        }
    }
    QStringList Captions() const { return pages.Captions(); }

    QTemporaryDir dir;
    TCPageControl pages;
};

TEST_F(PageControlTest, GetPageByName) {
    EXPECT_EQ(pages.GetPageByName("Events"), pages.widget(2));
    // The caption must match exactly, case included.
    EXPECT_EQ(pages.GetPageByName("events"), nullptr);
}

TEST_F(PageControlTest, EmptySaveNameChangesNothing) {
    // With no save name, loading leaves the order and the current page alone and saving returns
    // false.
    pages.setCurrentIndex(2);
    pages.LoadPageOrder();
    EXPECT_EQ(Captions(), QStringList({"Diagram", "Sessions", "Events", "Debug"}));
    EXPECT_EQ(pages.currentIndex(), 2);
    EXPECT_FALSE(pages.SavePageOrder());
}

TEST_F(PageControlTest, SaveAndLoadRoundTrip) {
    pages.SetPageOrderSaveName("viewer");
    // Moves the Debug page to index 0, giving Debug, Diagram, Sessions, Events.
    pages.SetPageIndex(pages.widget(3), 0);  // Debug first
    ASSERT_TRUE(pages.SavePageOrder());
    EXPECT_TRUE(QFile::exists(dir.filePath("Work/viewer.ini")));

    TCPageControl other;
    other.SetProgramFolder(dir.path());
    other.SetPageOrderSaveName("viewer");
    // Another set of pages: "Sessions" is gone, "Extra" is new.
    for (const char* caption : {"Diagram", "Events", "Debug", "Extra"}) {
        other.addTab(new QLabel(QString::fromLatin1(caption)), QString::fromLatin1(caption));
    }
    other.setCurrentIndex(3);
    other.LoadPageOrder();
    // Stored: Debug, Diagram, Sessions, Events. Sessions (index 2) is skipped.
    EXPECT_EQ(other.Captions(), QStringList({"Debug", "Diagram", "Extra", "Events"}));
    // Extra was current before loading; afterwards the first page, Debug, is current.
    EXPECT_EQ(other.currentIndex(), 0);
    // PageNames keeps the order the pages were added in, whatever order they show.
    EXPECT_EQ(other.PageNames(), QStringList({"Diagram", "Events", "Debug", "Extra"}));
}

TEST_F(PageControlTest, OrderDialogSavesTheUsersOrder) {
    pages.SetPageOrderSaveName("viewer");
    pages.setTabVisible(1, false);  // Sessions hidden: not in the dialog
    bool seen = false;
    // The dialog is announced before it runs; the single-shot timer posts the test's actions so
    // they run from the event loop while the dialog is up, and seen checked after OrderPages shows
    // they ran before it returned.
    QObject::connect(&pages, &TCPageControl::orderDialogShown, [&](QDialog* d) {
        auto* form = qobject_cast<TCPageControlOrderForm*>(d);
        ASSERT_NE(form, nullptr);
        QTimer::singleShot(0, form, [form, &seen] {
            seen = true;
            EXPECT_EQ(form->windowTitle(), "Register Reihenfolge");
            EXPECT_EQ(form->Rows(), QStringList({"Diagram", "Events", "Debug"}));
            TCListView* list = form->OrderList();
            // Debug is row 2; two Up clicks bring it to the top, and the third changes nothing
            // there.
            list->setCurrentItem(list->topLevelItem(2));
            list->topLevelItem(2)->setSelected(true);
            QTest::mouseClick(form->UpButton(), Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseClick(form->UpButton(), Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseClick(form->UpButton(), Qt::LeftButton, {}, QPoint(5, 5));
            EXPECT_EQ(form->Rows(), QStringList({"Debug", "Diagram", "Events"}));
            // Saving applies the rows to the pages and writes the order file.
            form->SaveAction()->trigger();
        });
    });
    pages.OrderPages();
    ASSERT_TRUE(seen);
    // Rows: Debug -> 0, Diagram -> 1, Events -> 2; the hidden page follows.
    EXPECT_EQ(Captions(), QStringList({"Debug", "Diagram", "Events", "Sessions"}));
    const auto stored = ReadPageOrder(pages.PageOrderFile().toStdString(), "pcviewer");
    // The stored order ends with the hidden page, just as the tabs do.
    EXPECT_EQ(stored, (std::vector<std::string>{"Debug", "Diagram", "Events", "Sessions"}));
}

TEST_F(PageControlTest, OrderDialogCancelAndReset) {
    pages.SetPageOrderSaveName("viewer");
    pages.SetPageIndex(pages.widget(3), 0);
    QObject::connect(&pages, &TCPageControl::orderDialogShown, [&](QDialog* d) {
        auto* form = qobject_cast<TCPageControlOrderForm*>(d);
        QTimer::singleShot(0, form, [form] {
            // Moves the first row down before Reset, so the check below shows Reset undid the
            // move.
            form->OrderList()->MoveItemDown(form->OrderList()->topLevelItem(0));
            form->ResetAction()->trigger();
            // Reset refills the rows with the page names as first taken.
            EXPECT_EQ(form->Rows(), QStringList({"Debug", "Diagram", "Sessions", "Events"}));
            form->CloseAction()->trigger();
        });
    });
    pages.OrderPages();
    // Closing after Reset leaves the pages in the order they had before the dialog.
    EXPECT_EQ(Captions(), QStringList({"Debug", "Diagram", "Sessions", "Events"}));
    EXPECT_TRUE(QFile::exists(pages.PageOrderFile())) << "saved in every case";
}

}  // namespace
}  // namespace tw::controls
