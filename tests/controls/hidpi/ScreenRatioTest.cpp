// The controls on a screen of device pixel ratio 2 (QT_SCALE_FACTOR=2 unless the environment
// sets another ratio): the widgets' own ratio is the screen's, as on a high-density display, and
// QWidget::grab() paints them the way their backing store does. The frames are measured from the
// device pixels, the toolbar and a button must show the pictures drawn for the ratio. With
// TW_SHOT_DIR set, the pictures are written there as PNG files for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <functional>

#include "PixelProbe.h"
#include "controls/CButton.h"
#include "controls/CEdit.h"
#include "controls/CGroupBox.h"
#include "controls/CImageList.h"
#include "controls/CPageControl.h"
#include "controls/CPanel.h"
#include "controls/CToolBar.h"
#include "controls/ControlPaint.h"
#include "controls/StandardImages.h"
#include "controls/Theme.h"

namespace tw::controls {
namespace {

using namespace test;

// Before the test environment makes the QApplication.
const bool kScaled = [] {
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "2");
    return true;
}();

// A form with every kind of frame and the toolbar's pictures, shown on the scaled screen.
class ScreenRatio : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(kScaled);
        form_.resize(420, 150);
        bar_ = new TCToolBar(&form_);
        bar_->addAction(images_.Icon(TCImageList::kCloseImage), "Close");
        bar_->addAction(images_.Icon(TCImageList::kPrintImage), "Print");
        bar_->setGeometry(0, 0, 420, bar_->sizeHint().height());
        button_ = new TCButton(&form_);
        button_->SetCaption("&Read settings");
        button_->setGeometry(10, 40, 121, 25);
        edit_ = new TCEdit(&form_);
        edit_->setGeometry(280, 42, 130, 21);
        edit_->SetLabelPosition(clpHide);
        edit_->setText("15.03.2024");
        box_ = new TCGroupBox(&form_);
        box_->SetCaption("Interface");
        box_->setGeometry(10, 75, 400, 65);
        panel_ = new TCPanel(box_);
        panel_->setGeometry(10, 22, 380, 33);
        form_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
        ratio_ = form_.devicePixelRatioF();
        ASSERT_GT(ratio_, 1.0) << "the screen is not scaled";
    }

    QWidget form_;
    TCImageList images_;
    TCToolBar* bar_ = nullptr;
    TCButton* button_ = nullptr;
    TCEdit* edit_ = nullptr;
    TCGroupBox* box_ = nullptr;
    TCPanel* panel_ = nullptr;
    qreal ratio_ = 1.0;
};

TEST_F(ScreenRatio, FramesAreEquallyThickAndReachTheEdge) {
    // The frames measured are those of controls without the focus: the control that has it
    // (the button, the form's first Tab stop) draws its focus mark inside its frame.
    if (QWidget* focused = form_.focusWidget()) focused->clearFocus();
    QCoreApplication::processEvents();
    const QImage shot = form_.grab().toImage();
    EXPECT_EQ(shot.devicePixelRatio(), ratio_);
    SaveShot(shot, QStringLiteral("screen-form"));
    // Walks start at two points inside the frame and clear of text: `nearLeft` (walked left,
    // up and down) and `nearRight` (walked right).
    const struct {
        const char* name;
        QWidget* control;
        QColor border;
        QPoint nearLeft, nearRight;
        bool topIsInside;
    } cases[] = {
        {"button", button_, LibraryTheme().FrameColor(), {2, 2}, {118, 2}, false},
        {"edit", edit_, edit_->cEffects().ColorBorder(), {2, 2}, {127, 2}, false},
        {"group box", box_, box_->ColorBorder(), {2, 20}, {397, 20}, true},
        {"panel", panel_, LibraryTheme().FrameColor(), {2, 2}, {377, 2}, false},
        {"toolbar", bar_, LibraryTheme().FrameColor(), {400, 2}, {417, 2}, false},
    };
    const int thickness = qRound(ratio_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect logical(c.control->mapTo(&form_, QPoint(0, 0)), c.control->size());
        const QRect edges(QPoint(qRound(logical.left() * ratio_), qRound(logical.top() * ratio_)),
                          QPoint(qRound((logical.right() + 1) * ratio_) - 1,
                                 qRound((logical.bottom() + 1) * ratio_) - 1));
        const QPoint nearLeft = c.control->mapTo(&form_, c.nearLeft) * ratio_;
        const QPoint nearRight = c.control->mapTo(&form_, c.nearRight) * ratio_;
        const QRgb border = c.border.rgb();
        ASSERT_NE(shot.pixel(nearLeft), border);
        ASSERT_NE(shot.pixel(nearRight), border);
        const Side left = Walk(shot, nearLeft, {-1, 0}, border);
        const Side right = Walk(shot, nearRight, {1, 0}, border);
        const Side top = Walk(shot, nearLeft, {0, -1}, border);
        const Side bottom = Walk(shot, nearLeft, {0, 1}, border);
        EXPECT_EQ(left.run, thickness);
        EXPECT_EQ(right.run, thickness);
        EXPECT_EQ(top.run, thickness);
        EXPECT_EQ(bottom.run, thickness);
        // The border ends on the control's last device pixel: nothing of its fill beyond.
        EXPECT_EQ(left.beyondAt, edges.left() - 1);
        EXPECT_EQ(right.beyondAt, edges.right() + 1);
        EXPECT_EQ(bottom.beyondAt, edges.bottom() + 1);
        if (!c.topIsInside) {
            EXPECT_EQ(top.beyondAt, edges.top() - 1);
        }
    }
}

// The page control paints its page's 3-D edge over in button face so that the page looks flat:
// on the scaled screen no device pixel of that edge may show at the left, right or bottom.
TEST(ScreenRatioPages, ThePageControlsPageIsFlatToItsLastDevicePixel) {
    ASSERT_TRUE(kScaled);
    TCPageControl pages;
    pages.resize(300, 150);
    pages.addTab(new QWidget, "Diagram");
    pages.addTab(new QWidget, "Debug");
    pages.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));
    const QImage shot = pages.grab().toImage();
    SaveShot(shot, QStringLiteral("screen-pagecontrol"));
    const QRgb face = ButtonFaceColor().rgb();
    const QRgb inside = shot.pixel(shot.width() / 2, shot.height() / 2);
    const int midY = shot.height() * 2 / 3;
    const int midX = shot.width() / 2;
    // From the middle of the page to each edge: the page's own colour, then face to the end.
    const auto onlyFaceFrom = [&](QPoint at, QPoint step) {
        while (shot.rect().contains(at) && shot.pixel(at) == inside) at += step;
        int other = 0;
        for (; shot.rect().contains(at); at += step) other += shot.pixel(at) != face;
        return other;
    };
    EXPECT_EQ(onlyFaceFrom({midX, midY}, {-1, 0}), 0) << "left";
    EXPECT_EQ(onlyFaceFrom({midX, midY}, {1, 0}), 0) << "right";
    EXPECT_EQ(onlyFaceFrom({midX, midY}, {0, 1}), 0) << "bottom";
}

TEST_F(ScreenRatio, TheToolbarShowsThePicturesDrawnForTheRatio) {
    const QImage shot = bar_->grab().toImage();
    SaveShot(shot, QStringLiteral("screen-toolbar"));
    for (const int index : {TCImageList::kCloseImage, TCImageList::kPrintImage}) {
        SCOPED_TRACE(index);
        const QImage dense = StandardImage(index, ratio_);
        EXPECT_NE(Find(shot, dense), QPoint(-1, -1));
        const QImage blownUp = StandardImage(index).scaled(dense.size());
        EXPECT_EQ(Find(shot, blownUp), QPoint(-1, -1));
    }
}

TEST_F(ScreenRatio, AButtonShowsItsGlyphSourceForTheRatio) {
    constexpr int kArrow = 28;
    button_->SetCaption(QString());
    button_->SetGlyphSource([](qreal ratio) { return StandardImage(kArrow, ratio); });
    const QImage shot = button_->grab().toImage();
    EXPECT_NE(Find(shot, StandardImage(kArrow, ratio_)), QPoint(-1, -1));
    EXPECT_EQ(Find(shot, StandardImage(kArrow).scaled(StandardImage(kArrow, ratio_).size())),
              QPoint(-1, -1));
}

}  // namespace
}  // namespace tw::controls
