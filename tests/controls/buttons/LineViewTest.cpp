// The line view: lines asked for as they are shown, scrolling keys, whole-line selection and
// copying, and a model far too large for a text document.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <set>

#include "controls/LineView.h"

namespace tw::controls {
namespace {

QString Numbered(int i) { return QStringLiteral("line %1").arg(i); }

// Fixture: a 300 by 200 view over 100 lines whose provider records every index it is asked for in
// asked, so tests can tell which lines the view fetched.
class LineViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view = std::make_unique<LineView>();
        view->resize(300, 200);
        view->SetLines(100, [this](int i) {
            asked.insert(i);
            return Numbered(i);
        });
        view->show();
        // Waiting for exposure makes geometry and painting real before a test runs, so LineHeight
        // and VisibleLineCount hold real values; setFocus then lets key clicks reach the view.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->setFocus();
    }

    std::unique_ptr<LineView> view;
    std::set<int> asked;
};

TEST_F(LineViewTest, HoldsTheModelsLinesAndAsksOnlyForThoseItShows) {
    EXPECT_EQ(view->LineCount(), 100);
    EXPECT_EQ(view->Line(42), QStringLiteral("line 42"));
    // Indices outside 0..99, above or below, answer an empty string instead of calling the
    // provider.
    EXPECT_EQ(view->Line(100), QString());
    EXPECT_EQ(view->Line(-1), QString());
    QStringList all;
    for (int i = 0; i < 100; ++i) all.append(Numbered(i));
    // The expected text joins all 100 lines with newlines and has no trailing newline.
    EXPECT_EQ(view->ToPlainText(), all.join(QLatin1Char('\n')));

    // Painting asks for the shown lines only.
    asked.clear();
    // repaint paints at once, so asked holds exactly the lines this paint fetched; with the top
    // line at 0 the highest may equal VisibleLineCount, leaving room for a partly shown line under
    // the last full one.
    view->viewport()->repaint();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(*asked.begin(), 0);
    EXPECT_LE(*asked.rbegin(), view->VisibleLineCount());

    // Clear leaves an empty model, and ToPlainText of no lines is an empty string.
    view->Clear();
    EXPECT_EQ(view->LineCount(), 0);
    EXPECT_EQ(view->ToPlainText(), QString());
}

// Lines with text (even numbers) and empty lines (odd numbers) show in the grab as bands with
// and without ink, at the lines' places: the view paints exactly the lines from its top line.
TEST(LineViewPaint, GrabShowsTheVisibleLinesInTheirPlaces) {
    LineView view;
    view.resize(300, 200);
    // Even lines are ten X characters and odd lines are empty, so inked and blank bands alternate.
    view.SetLines(50, [](int i) { return i % 2 == 0 ? QStringLiteral("XXXXXXXXXX") : QString(); });
    // A white background makes every dark pixel ink from the text.
    view.SetBackground(Qt::white);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Splits the grab into bands of LineHeight pixels, one per visible row, counts pixels darker
    // than gray 128 in the leftmost 120 columns and calls a band inked above 10 such pixels, so a
    // few antialiased specks do not count.
    const auto inkRows = [&view](const QImage& image) {
        std::vector<bool> ink;
        const int h = view.LineHeight();
        for (int row = 0; row < view.VisibleLineCount(); ++row) {
            int dark = 0;
            for (int y = row * h; y < (row + 1) * h; ++y) {
                for (int x = 0; x < 120; ++x) dark += qGray(image.pixel(x, y)) < 128;
            }
            ink.push_back(dark > 10);
        }
        return ink;
    };
    for (const int top : {0, 1, 7}) {
        // The scroll bar value is a line index, which the TopLine check confirms before the grab.
        view.verticalScrollBar()->setValue(top);
        ASSERT_EQ(view.TopLine(), top);
        const std::vector<bool> ink = inkRows(view.viewport()->grab().toImage());
        for (std::size_t row = 0; row < ink.size(); ++row) {
            EXPECT_EQ(ink[row], (top + static_cast<int>(row)) % 2 == 0) << top << " " << row;
        }
    }
}

TEST_F(LineViewTest, KeysScrollTheView) {
    const int page = view->VisibleLineCount();
    // The highest top line that still fills the view; with 10 visible lines it is 90.
    const int last = 100 - page;
    // Each step gives a key, its modifiers and the top line expected afterwards: single steps, a
    // page step of VisibleLineCount lines, Up held at 0, Down held at last, and Ctrl+Home and
    // Ctrl+End.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int top;
    } steps[] = {
        {Qt::Key_Down, Qt::NoModifier, 1},    {Qt::Key_Down, Qt::NoModifier, 2},
        {Qt::Key_Up, Qt::NoModifier, 1},      {Qt::Key_PageDown, Qt::NoModifier, 1 + page},
        {Qt::Key_PageUp, Qt::NoModifier, 1},  {Qt::Key_Up, Qt::NoModifier, 0},
        {Qt::Key_Up, Qt::NoModifier, 0},      {Qt::Key_End, Qt::ControlModifier, last},
        {Qt::Key_Down, Qt::NoModifier, last}, {Qt::Key_Home, Qt::ControlModifier, 0},
    };
    for (const auto& step : steps) {
        QTest::keyClick(view.get(), step.key, step.modifiers);
        EXPECT_EQ(view->TopLine(), step.top) << step.key;
    }
    // The last line is shown at the end.
    QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view->TopLine() + view->VisibleLineCount(), 100);

    // The mouse wheel scrolls too.
    QTest::keyClick(view.get(), Qt::Key_Home, Qt::ControlModifier);
    // An angle delta of -120 is one wheel notch toward the user, which scrolls down; the test only
    // asks that the top line leaves 0.
    QWheelEvent wheel(QPointF(10, 10), view->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_GT(view->TopLine(), 0);
}

TEST_F(LineViewTest, LongLinesScrollSideways) {
    view->SetLines(3, [](int i) { return QString(i == 1 ? 200 : 5, QLatin1Char('W')); });
    QScrollBar* h = view->horizontalScrollBar();
    EXPECT_GT(h->maximum(), 0);
    // Without Ctrl, End and Home move sideways to the ends and Left steps back from the right
    // edge.
    QTest::keyClick(view.get(), Qt::Key_End);
    EXPECT_EQ(h->value(), h->maximum());
    QTest::keyClick(view.get(), Qt::Key_Left);
    EXPECT_LT(h->value(), h->maximum());
    QTest::keyClick(view.get(), Qt::Key_Home);
    EXPECT_EQ(h->value(), 0);
}

TEST_F(LineViewTest, ClicksAndDragsSelectLinesAndCtrlCCopiesThem) {
    const int h = view->LineHeight();
    // A point 20 pixels in, at the vertical middle of viewport row row.
    const auto rowCentre = [h](int row) { return QPoint(20, row * h + h / 2); };
    QWidget* vp = view->viewport();

    QTest::mouseClick(vp, Qt::LeftButton, {}, rowCentre(2));
    EXPECT_EQ(view->SelectionFirst(), 2);
    EXPECT_EQ(view->SelectionLast(), 2);
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, rowCentre(5));
    EXPECT_EQ(view->SelectionFirst(), 2);
    EXPECT_EQ(view->SelectionLast(), 5);
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line 2\nline 3\nline 4\nline 5"));

    // A drag upwards from line 6 to line 4; scrolled by one line the rows are lines 1 and up.
    QTest::keyClick(view.get(), Qt::Key_Down);
    QTest::mousePress(vp, Qt::LeftButton, {}, rowCentre(5));
    // The move carries the held left button in its buttons, so the view treats it as a drag; the
    // selection comes out ordered, first at least last, though the drag went upwards.
    QMouseEvent move(QEvent::MouseMove, QPointF(rowCentre(3)),
                     vp->mapToGlobal(QPointF(rowCentre(3))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, rowCentre(3));
    EXPECT_EQ(view->SelectionFirst(), 4);
    EXPECT_EQ(view->SelectionLast(), 6);
    EXPECT_EQ(view->SelectedText(), QStringLiteral("line 4\nline 5\nline 6"));

    // Ctrl+A selects every line, so the copy equals ToPlainText.
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), view->ToPlainText());

    // New lines drop the selection; copying without one leaves the clipboard alone.
    view->SetLines(3, Numbered);
    EXPECT_FALSE(view->HasSelection());
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    // The clipboard still holds the 100 lines copied after Ctrl+A, which have 99 newlines, so the
    // copy with no selection wrote nothing.
    EXPECT_EQ(QApplication::clipboard()->text().count(QLatin1Char('\n')), 99);
}

TEST(LineViewLarge, AMillionLinesOpenAndScrollToTheEnd) {
    constexpr int kLines = 1'000'000;
    LineView view;
    view.resize(400, 300);
    int asked = 0;
    // The provider only counts its calls, to measure how many of the million lines the view
    // fetches.
    view.SetLines(kLines, [&asked](int i) {
        ++asked;
        return Numbered(i);
    });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.LineCount(), kLines);
    // Under 10000 calls means opening fetched only lines near the view, not the whole model; the
    // same bound must hold after scrolling to the end, repainting and reading the last line.
    EXPECT_LT(asked, 10000);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view.TopLine() + view.VisibleLineCount(), kLines);
    view.viewport()->repaint();
    EXPECT_EQ(view.Line(kLines - 1), QStringLiteral("line 999999"));
    EXPECT_LT(asked, 10000);
}

// The memo look: the library's inactive colour inside the flat frame, the active one while
// focused.
TEST(LineViewLook, MemoLookTakesTheLibraryColours) {
    QWidget window;
    // A second focusable widget in the window, so focus can be taken away from the view.
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    auto* view = new LineView(&window);
    view->setGeometry(0, 20, 200, 100);
    view->SetMemoLook(true);
    // One empty line, so nothing is drawn over the background at the pixel sampled below.
    view->SetLines(1, [](int) { return QString(); });
    window.resize(220, 140);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    // Without focus the inactive colour is both reported and painted; with focus the reported
    // colour turns to the active one.
    EXPECT_EQ(view->CurrentBackground(), QColor(239, 233, 224));
    EXPECT_EQ(view->viewport()->grab().toImage().pixelColor(50, 50), QColor(239, 233, 224));
    view->setFocus();
    EXPECT_EQ(view->CurrentBackground(), QColor(255, 248, 179));
}

}  // namespace
}  // namespace tw::controls
