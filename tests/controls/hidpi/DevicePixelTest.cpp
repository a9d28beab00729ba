// The controls painted at device pixel ratios 1, 1.25, 1.5 and 2: each control is rendered into
// an image that carries the ratio (the path a high-density screen's backing store takes), on a
// colour no control uses, and its frame is measured from the device pixels. Every side of the
// outer ring must be equally thick, as thick as the logical frame rounded to device pixels, and
// reach the control's edge: no strip of the control's fill outside it. The standard images must
// have the detail of the finer pixels at 2x. With TW_SHOT_DIR set, the 2x pictures are written
// there as PNG files for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPainter>
#include <QTest>
#include <functional>
#include <memory>

#include "PixelProbe.h"
#include "controls/CButton.h"
#include "controls/CEdit.h"
#include "controls/CGroupBox.h"
#include "controls/CImageList.h"
#include "controls/CPanel.h"
#include "controls/CToolBar.h"
#include "controls/StandardImages.h"
#include "controls/Theme.h"

namespace tw::controls {
namespace {

using namespace test;

constexpr int kMargin = 4;  // logical pixels of kOutside around the control
const qreal kRatios[] = {1.0, 1.25, 1.5, 2.0};

QImage RenderAt(QWidget* control, qreal ratio) {
    const QSize logical = control->size() + QSize(2 * kMargin, 2 * kMargin);
    QImage image(qRound(logical.width() * ratio), qRound(logical.height() * ratio),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(kOutside);
    control->render(&image, QPoint(kMargin, kMargin), QRegion(), QWidget::DrawChildren);
    return image;
}

struct FrameCase {
    const char* name;
    std::function<QWidget*(QWidget* parent)> make;
    std::function<QColor(QWidget*)> border;
    int rings;         // logical pixels of the border colour from the edge inward
    QPoint probe;      // a logical point inside the frame, clear of text, from which to walk
    bool topIsInside;  // the top line lies inside the control (the group box's caption line)
};

const FrameCase kFrames[] = {
    {"button",
     [](QWidget* parent) {
         auto* b = new TCButton(parent);
         b->setGeometry(0, 0, 151, 25);
         return b;
     },
     [](QWidget*) { return LibraryTheme().FrameColor(); },
     1,
     {75, 12},
     false},
    {"default_button",
     [](QWidget* parent) {
         auto* b = new TCButton(parent);
         b->setGeometry(0, 0, 75, 25);
         b->SetDefault(true);
         return b;
     },
     [](QWidget*) { return LibraryTheme().FrameColor(); },
     2,
     {37, 12},
     false},
    {"edit",
     [](QWidget* parent) {
         auto* e = new TCEdit(parent);
         e->setGeometry(0, 0, 121, 19);
         return e;
     },
     [](QWidget* w) { return static_cast<TCEdit*>(w)->cEffects().ColorBorder(); },
     1,
     {60, 9},
     false},
    {"group_box",
     [](QWidget* parent) {
         auto* g = new TCGroupBox(parent);
         g->setGeometry(0, 0, 161, 77);
         g->SetCaption("Settings");
         return g;
     },
     [](QWidget* w) { return static_cast<TCGroupBox*>(w)->ColorBorder(); },
     1,
     {140, 40},
     true},
    {"panel",
     [](QWidget* parent) {
         auto* p = new TCPanel(parent);
         p->setGeometry(0, 0, 99, 41);
         return p;
     },
     [](QWidget*) { return LibraryTheme().FrameColor(); },
     1,
     {49, 20},
     false},
    {"toolbar",
     [](QWidget* parent) {
         auto* t = new TCToolBar(parent);
         t->setGeometry(0, 0, 117, 31);
         return t;
     },
     [](QWidget*) { return LibraryTheme().FrameColor(); },
     1,
     {100, 15},
     false},
};

TEST(DevicePixels, FramesAreEquallyThickOnAllSidesAndReachTheControlsEdge) {
    for (const FrameCase& c : kFrames) {
        for (const qreal ratio : kRatios) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << ratio << "x");
            QWidget form;
            QWidget* control = c.make(&form);
            form.resize(control->size() + QSize(20, 20));
            const QImage image = RenderAt(control, ratio);
            if (ratio == 2.0) SaveShot(image, QStringLiteral("frame-2x-") + c.name);
            const QRgb border = c.border(control).rgb();
            const QPoint probe((c.probe.x() + kMargin) * ratio, (c.probe.y() + kMargin) * ratio);
            const QRgb fill = image.pixel(probe);
            ASSERT_NE(fill, border);

            const Side left = Walk(image, probe, {-1, 0}, border);
            const Side right = Walk(image, probe, {1, 0}, border);
            const Side top = Walk(image, probe, {0, -1}, border);
            const Side bottom = Walk(image, probe, {0, 1}, border);
            const int thickness = qRound(c.rings * ratio);
            EXPECT_EQ(left.run, thickness);
            EXPECT_EQ(right.run, thickness);
            EXPECT_EQ(top.run, thickness);
            EXPECT_EQ(bottom.run, thickness);

            // Just beyond the border: what is outside the control, never its own fill.
            const QRect edges(QPoint(qRound(kMargin * ratio), qRound(kMargin * ratio)),
                              QPoint(qRound((kMargin + control->width()) * ratio) - 1,
                                     qRound((kMargin + control->height()) * ratio) - 1));
            EXPECT_EQ(left.beyond, kOutside);
            EXPECT_EQ(left.beyondAt, edges.left() - 1);
            EXPECT_EQ(right.beyond, kOutside);
            EXPECT_EQ(right.beyondAt, edges.right() + 1);
            EXPECT_EQ(bottom.beyond, kOutside);
            EXPECT_EQ(bottom.beyondAt, edges.bottom() + 1);
            if (c.topIsInside) {
                // Above the caption line: the box's own background, as at its top edge.
                EXPECT_EQ(top.beyond, image.pixel(probe.x(), edges.top()));
                EXPECT_NE(top.beyond, border);
            } else {
                EXPECT_EQ(top.beyond, kOutside);
                EXPECT_EQ(top.beyondAt, edges.top() - 1);
            }
        }
    }
}

// The raised (hot) and sunken (pressed) buttons: light and dark edges, each side as thick.
TEST(DevicePixels, BevelEdgesAreEquallyThick) {
    for (const qreal ratio : {1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        QWidget form;
        auto* b = new TCButton(&form);
        b->setGeometry(0, 0, 75, 25);
        form.resize(120, 60);
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        b->setFocus();  // focused: hot, raised
        ASSERT_TRUE(b->hasFocus());
        const QImage image = RenderAt(b, ratio);
        const QPoint probe((37 + kMargin) * ratio, (12 + kMargin) * ratio);
        const int thickness = qRound(ratio);
        const QRgb white = qRgb(255, 255, 255);
        const QRgb black = qRgb(0, 0, 0);
        EXPECT_EQ(Walk(image, probe, {-1, 0}, white).run, thickness);
        EXPECT_EQ(Walk(image, probe, {0, -1}, white).run, thickness);
        const Side right = Walk(image, probe, {1, 0}, black);
        const Side bottom = Walk(image, probe, {0, 1}, black);
        EXPECT_EQ(right.run, thickness);
        EXPECT_EQ(bottom.run, thickness);
        EXPECT_EQ(right.beyond, kOutside);
        EXPECT_EQ(bottom.beyond, kOutside);
    }
}

TEST(DevicePixels, StandardImagesAreDrawnForTheRatio) {
    int finer = 0;
    for (int i = 0; i < kStandardImageCount; ++i) {
        SCOPED_TRACE(i);
        const QImage one = StandardImage(i);
        for (const qreal ratio : {1.25, 1.5, 2.0}) {
            const QImage dense = StandardImage(i, ratio);
            EXPECT_EQ(dense.width(), qRound(16 * ratio));
            EXPECT_EQ(dense.height(), qRound(16 * ratio));
            EXPECT_EQ(dense.devicePixelRatio(), ratio);
            EXPECT_EQ(dense.deviceIndependentSize(), QSizeF(16, 16));
        }
        // The same picture: nearly every opaque pixel of the 1x image has opaque device pixels
        // in its 2 x 2 block of the 2x image (lines of a pen centred on a pixel edge may sit
        // half a logical pixel off, so one device pixel of the block is enough).
        const QImage two = StandardImage(i, 2.0);
        const QImage blownUp = one.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        int opaque = 0;
        int covered = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                if (qAlpha(one.pixel(x, y)) < 128) continue;
                ++opaque;
                bool any = false;
                for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
                    any = any || qAlpha(two.pixel(2 * x + d.x(), 2 * y + d.y())) >= 128;
                }
                covered += any;
            }
        }
        EXPECT_GE(covered * 10, opaque * 9) << covered << " of " << opaque;
        if (two.convertToFormat(QImage::Format_ARGB32) !=
            blownUp.convertToFormat(QImage::Format_ARGB32)) {
            ++finer;
        }
    }
    // Outlines, diagonals and curves gain detail; only pictures of axis-aligned blocks may come
    // out as the 1x picture blown up.
    EXPECT_GE(finer, kStandardImageCount - 4);
}

// The close picture's diagonals: at 2x each row of a stroke moves by one device pixel, not by
// two as the 1x picture blown up does.
TEST(DevicePixels, TheToolbarsPicturesAreSharpAt2x) {
    TCImageList images;
    for (const int index : {TCImageList::kCloseImage, TCImageList::kPrintImage}) {
        SCOPED_TRACE(index);
        const QIcon icon = images.Icon(index);
        const QImage fromIcon = icon.pixmap(QSize(16, 16), 2.0).toImage();
        const QImage two = StandardImage(index, 2.0);
        EXPECT_EQ(fromIcon.size(), QSize(32, 32));
        EXPECT_EQ(fromIcon.convertToFormat(QImage::Format_ARGB32),
                  two.convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(images.Image(index, 2.0), two);
        const QImage blownUp = StandardImage(index).scaled(32, 32);
        EXPECT_NE(two.convertToFormat(QImage::Format_ARGB32),
                  blownUp.convertToFormat(QImage::Format_ARGB32));
    }
    // Rows of the close picture where the left edge of its opaque part moved by exactly one
    // device pixel from the row above: a 1x picture blown up moves in steps of two.
    const auto singleSteps = [](const QImage& image) {
        int steps = 0;
        int previous = -1;
        for (int y = 0; y < image.height(); ++y) {
            int first = -1;
            for (int x = 0; x < image.width() && first < 0; ++x) {
                if (qAlpha(image.pixel(x, y)) >= 128) first = x;
            }
            if (first >= 0 && previous >= 0 && std::abs(first - previous) == 1) ++steps;
            if (first >= 0) previous = first;
        }
        return steps;
    };
    const QImage close2x = StandardImage(TCImageList::kCloseImage, 2.0);
    SaveShot(close2x, QStringLiteral("image-2x-close"));
    EXPECT_GT(singleSteps(close2x),
              singleSteps(StandardImage(TCImageList::kCloseImage).scaled(32, 32)));
}

// A button whose glyph is a standard image drawn by code (the page order dialog's arrows): on a
// 2x device it paints the 2x picture, on a 1x device the 1x one.
TEST(DevicePixels, AButtonPaintsItsGlyphSourceAtTheRatio) {
    QWidget form;
    auto* button = new TCButton(&form);
    button->setGeometry(0, 0, 25, 25);
    constexpr int kArrow = 28;
    button->SetGlyphSource([](qreal ratio) { return StandardImage(kArrow, ratio); });
    EXPECT_EQ(button->Glyph(), StandardImage(kArrow));
    const QImage two = RenderAt(button, 2.0);
    SaveShot(two, QStringLiteral("glyph-button-2x"));
    EXPECT_NE(Find(two, StandardImage(kArrow, 2.0)), QPoint(-1, -1));
    EXPECT_EQ(Find(two, StandardImage(kArrow).scaled(32, 32)), QPoint(-1, -1));
    const QImage one = RenderAt(button, 1.0);
    EXPECT_NE(Find(one, StandardImage(kArrow)), QPoint(-1, -1));
    // A glyph set as an image afterwards replaces the source.
    button->SetGlyph(StandardImage(3));
    EXPECT_NE(Find(RenderAt(button, 2.0), StandardImage(3).scaled(32, 32)), QPoint(-1, -1));
}

}  // namespace
}  // namespace tw::controls
