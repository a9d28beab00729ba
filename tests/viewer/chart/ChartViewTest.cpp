// The chart widget: zoom of the time axis by dragging a rectangle from left to right or by the
// wheel, undo by dragging from right to left, a double-click or Escape, panning with the right
// button, the read-out under the mouse, painting on screen, and the proportional print on a PDF
// printer.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "platform/DateFormat.h"
#include "tests/support/PdfText.h"
#include "tests/viewer/chart/ChartFixtures.h"
#include "viewer/chart/SessionChartView.h"

namespace tw::viewer::chart {
namespace {

class ChartView : public ::testing::Test {
  protected:
    void SetUp() override {
        view_.resize(1000, 700);
        view_.Model() = test::SessionChartOf(model_, 3);
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
        layout_ = view_.CurrentLayout();
    }
    // Device position of a minute of the session at a height of the plot (0 top, 1 bottom).
    QPoint At(double minute, double heightFraction) const {
        return QPoint(static_cast<int>(std::lround(layout_.x(test::kMarch15 + minute))),
                      static_cast<int>(std::lround(layout_.plot.top() +
                                                   heightFraction * layout_.plot.height())));
    }
    void Drag(Qt::MouseButton button, QPoint from, QPoint to) {
        QTest::mousePress(&view_, button, Qt::NoModifier, from);
        QTest::mouseMove(&view_, (from + to) / 2);
        QTest::mouseMove(&view_, to);
        QTest::mouseRelease(&view_, button, Qt::NoModifier, to);
    }
    // Minutes of the session the view shows.
    Range VisibleMinutes() const {
        const Range r = view_.Model().VisibleXRange();
        return {r.min - test::kMarch15, r.max - test::kMarch15};
    }

    const SessionModel model_{test::SessionFile(60)};
    SessionChartView view_;
    ChartLayout layout_;
};

// Every zoom gesture moves the time axis alone: the vertical scales keep their fixed ranges, so
// pressures and the status rows stay where they were.
void ExpectVerticalScalesUntouched(const ChartModel& m) {
    EXPECT_FALSE(m.zoom.left.has_value());
    for (std::size_t i = 0; i < m.customAxes.size(); ++i) {
        EXPECT_EQ(m.VisibleAxisRange(static_cast<int>(i)),
                  (Range{m.customAxes[i].minimum, m.customAxes[i].maximum}))
            << "axis " << i;
    }
}

TEST_F(ChartView, ATallDragZoomsTimeOnlyAndRightToLeftUndoes) {
    QSignalSpy zoomed(&view_, &SessionChartView::Zoomed);
    QSignalSpy undone(&view_, &SessionChartView::ZoomUndone);
    Drag(Qt::LeftButton, At(10, 0.7), At(30, 0.9));
    ASSERT_EQ(zoomed.count(), 1);
    EXPECT_NEAR(VisibleMinutes().min, 10, 0.1);
    EXPECT_NEAR(VisibleMinutes().max, 30, 0.1);
    ExpectVerticalScalesUntouched(view_.Model());

    Drag(Qt::LeftButton, At(40, 0.5), At(20, 0.6));
    EXPECT_EQ(undone.count(), 1);
    EXPECT_FALSE(view_.Model().zoom.Active());
    EXPECT_NEAR(VisibleMinutes().min, 0, 1e-9);
    EXPECT_NEAR(VisibleMinutes().max, 59, 1e-9);
}

TEST_F(ChartView, WheelZoomsAroundTheMouseAndDoubleClickOrEscapeUndo) {
    QSignalSpy zoomed(&view_, &SessionChartView::Zoomed);
    QSignalSpy undone(&view_, &SessionChartView::ZoomUndone);
    const auto wheel = [this](QPoint at, int delta) {
        QWheelEvent e(QPointF(at), view_.mapToGlobal(QPointF(at)), {}, QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view_, &e);
    };
    const QPoint at30 = At(30, 0.5);
    wheel(at30, 240);  // two notches closer: 64 % of the time
    ASSERT_EQ(zoomed.count(), 1);
    EXPECT_NEAR(VisibleMinutes().Span(), 59 * 0.64, 0.01);
    // Minute 30 stays under the mouse.
    EXPECT_NEAR(view_.CurrentLayout().x.Inverse(at30.x()) - test::kMarch15, 30, 0.05);
    ExpectVerticalScalesUntouched(view_.Model());
    // Turned back as far, the whole session is in view and the zoom has ended.
    wheel(at30, -240);
    EXPECT_FALSE(view_.Model().zoom.Active());
    EXPECT_EQ(undone.count(), 1);

    const struct {
        const char* name;
        std::function<void()> undo;
    } undos[] = {
        {"double-click", [&] { QTest::mouseDClick(&view_, Qt::LeftButton, {}, At(5, 0.5)); }},
        {"Escape", [&] { QTest::keyClick(&view_, Qt::Key_Escape); }},
    };
    for (const auto& u : undos) {
        SCOPED_TRACE(u.name);
        wheel(at30, 120);
        ASSERT_TRUE(view_.Model().zoom.Active());
        u.undo();
        EXPECT_FALSE(view_.Model().zoom.Active());
    }
    // Without a zoom, Escape is left to the window (the viewer closes on it).
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&view_, &escape);
    EXPECT_FALSE(escape.isAccepted());
}

// The cross-hair and its read-out: time, pressure, temperature and the status lines on at the
// minute under the mouse; the arrow keys move it minute by minute; it leaves the plot with the
// mouse.
TEST_F(ChartView, ReadOutOfTheMinuteUnderTheMouseAndTheKeys) {
    // Dates as the program's windows show them: in its short date format.
    struct Restore {
        FormatSettings saved = GlobalFormatSettings();
        ~Restore() { GlobalFormatSettings() = saved; }
    } restore;
    GlobalFormatSettings().shortDateFormat = "dd.mm.yyyy";
    const struct {
        double minute;
        std::vector<std::string> lines;
    } cases[] = {
        {5.2, {"15.03.2010 12:35", "Pressure: 3000 psi", "Temperature: 101 \u00b0F", "Radio Link"}},
        {14.6, {"15.03.2010 12:45", "Pressure: 3000 psi", "Temperature: 101 \u00b0F"}},
        {33, {"15.03.2010 13:03", "Pressure: 3000 psi", "Temperature: 101 \u00b0F", "Radio Link",
              "Motion Alarm"}},
    };
    for (const auto& c : cases) {
        QTest::mouseMove(&view_, At(c.minute, 0.5));
        ASSERT_TRUE(view_.Cursor().has_value()) << c.minute;
        EXPECT_EQ(view_.CursorReadOut(), c.lines) << c.minute;
    }
    // From minute 33, Left twice and Right once: minute 32.
    QTest::keyClick(&view_, Qt::Key_Left);
    QTest::keyClick(&view_, Qt::Key_Left);
    QTest::keyClick(&view_, Qt::Key_Right);
    EXPECT_EQ(view_.CursorReadOut().front(), "15.03.2010 13:02");
    GlobalFormatSettings().shortDateFormat = "yyyy-mm-dd";
    EXPECT_EQ(view_.CursorReadOut().front(), "2010-03-15 13:02");
    // The read-out is drawn: the screen differs from the chart without it.
    const QImage with = view_.grab().toImage();
    view_.SetCursor(std::nullopt);
    EXPECT_NE(view_.grab().toImage(), with);

    // Outside the plot there is no cross-hair.
    QTest::mouseMove(&view_, QPoint(2, 2));
    EXPECT_FALSE(view_.Cursor().has_value());
    EXPECT_TRUE(view_.CursorReadOut().empty());
}

TEST_F(ChartView, FlatDragZoomsTimeOnlyAndShortDragsDoNothing) {
    Drag(Qt::LeftButton, At(20, 0.5), At(20, 0.5) + QPoint(SessionChartView::kMinimumDrag - 1, 30));
    EXPECT_FALSE(view_.Model().zoom.Active());
    Drag(Qt::LeftButton, At(20, 0.5), At(40, 0.5) + QPoint(0, 3));
    const ChartModel& m = view_.Model();
    ASSERT_TRUE(m.zoom.x.has_value());
    EXPECT_NEAR(VisibleMinutes().min, 20, 0.1);
    EXPECT_NEAR(VisibleMinutes().max, 40, 0.1);
    ExpectVerticalScalesUntouched(m);
    // Zooming on and on stops at a few seconds.
    QSignalSpy zoomed(&view_, &SessionChartView::Zoomed);
    const QPoint mid = layout_.plot.center().toPoint();
    for (int i = 0; i < 4; ++i) {
        Drag(Qt::LeftButton, mid, mid + QPoint(SessionChartView::kMinimumDrag + 1, 0));
    }
    EXPECT_GE(view_.Model().VisibleXRange().Span(), kMinimumXSpan);
    EXPECT_LT(zoomed.count(), 4);
}

TEST_F(ChartView, RightButtonPansTimeWithinTheSession) {
    QSignalSpy scrolled(&view_, &SessionChartView::Scrolled);
    Drag(Qt::RightButton, At(10, 0.5), At(30, 0.5));
    EXPECT_FALSE(view_.Model().zoom.Active()) << "the whole session is in view: nothing to pan";

    Drag(Qt::LeftButton, At(20, 0.5), At(30, 0.5));  // 10 minutes in view
    layout_ = view_.CurrentLayout();
    // Dragging the data to the right shows earlier minutes.
    Drag(Qt::RightButton, At(25, 0.5), At(28, 0.5));
    EXPECT_GT(scrolled.count(), 0);
    EXPECT_NEAR(VisibleMinutes().min, 17, 0.2);
    EXPECT_NEAR(VisibleMinutes().max, 27, 0.2);
    // Far beyond the start: the view stops at the first minute.
    Drag(Qt::RightButton, At(21, 0.5), At(29, 0.5) + QPoint(2000, 0));
    EXPECT_NEAR(VisibleMinutes().min, 0, 1e-9);
    EXPECT_NEAR(VisibleMinutes().max, 10, 0.2);

    view_.UndoZoom();
    EXPECT_FALSE(view_.Model().zoom.Active());
}

TEST_F(ChartView, ScreenShowsTheSameChartAsTheImage) {
    const QImage screen = view_.grab().toImage();
    EXPECT_EQ(screen.pixel(1, 1) & 0xFFFFFF, qRgb(2, 204, 143) & 0xFFFFFF);
    const int wallX = static_cast<int>(layout_.plot.left()) - 2;
    EXPECT_EQ(screen.pixel(wallX, static_cast<int>(layout_.plot.center().y())) & 0xFFFFFF,
              qRgb(0, 0, 255) & 0xFFFFFF);
}

TEST_F(ChartView, PrintsProportionallyOnAPdfPrinter) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("print.pdf"));
    view_.Model().titleLines.push_back("Serial #: 12345678");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_TRUE(view_.PrintProportional(printer));
    if (!tw::test::HavePdfText()) GTEST_SKIP() << tw::test::kNoPdfText;

    const QString text = tw::test::PdfText(path, {});
    EXPECT_TRUE(text.contains(QStringLiteral("Session: 15 Mar 2010 12:30 - Duration: 60 minutes")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Serial #: 12345678")));

    // The chart lies inside the print margins: a bounding box of the page's drawing.
    const QString html = tw::test::PdfText(path, {QStringLiteral("-bbox")});
    QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\""));
    const auto pm = page.match(html);
    ASSERT_TRUE(pm.hasMatch());
    const double w = pm.captured(1).toDouble(), h = pm.captured(2).toDouble();
    int words = 0;
    for (auto it = word.globalMatch(html); it.hasNext(); ++words) {
        const auto m = it.next();
        EXPECT_GE(m.captured(1).toDouble(), 0.15 * w - 0.5);
        EXPECT_GE(m.captured(2).toDouble(), 0.26 * h - 0.5);
        EXPECT_LE(m.captured(3).toDouble(), 0.85 * w + 0.5);
        EXPECT_LE(m.captured(4).toDouble(), 0.74 * h + 0.5);
    }
    EXPECT_GT(words, 20);
}

}  // namespace
}  // namespace tw::viewer::chart
