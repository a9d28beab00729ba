// Each control family rendered with QWidget::grab(): the frame pixels in the library colours.
// With TW_SHOT_DIR set, the pictures are also written there as PNG files for a look.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <memory>

#include "controls/CButton.h"
#include "controls/CGroupBox.h"
#include "controls/CImageList.h"
#include "controls/CListview.h"
#include "controls/CMemo.h"
#include "controls/CPageControl.h"
#include "controls/CPanel.h"
#include "controls/CRadioButton.h"
#include "controls/CToolBar.h"
#include "controls/ControlPaint.h"
#include "controls/StandardImages.h"
#include "controls/Theme.h"
#include "controls/cCheckbox.h"

namespace tw::controls {
namespace {

// Shot grabs the widget as it is painted now and returns that image whether or not TW_SHOT_DIR is
// set, so no assertion depends on the variable; when it is set, the directory is created with its
// parents and the picture is saved as name.png, and neither result is checked.
QImage Shot(QWidget* w, const char* name) {
    const QImage image = w->grab().toImage();
    const QByteArray dir = qgetenv("TW_SHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        image.save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
    }
    return image;
}

// Coordinates are in the grabbed image, so (0,0) is the widget's own top-left corner, not the
// form's.
QColor At(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

// Colours compared as 8-bit RGB (palette colours carry more precision).
#define EXPECT_RGB(a, b) EXPECT_EQ(QColor(a).rgb(), QColor(b).rgb())
#define EXPECT_NOT_RGB(a, b) EXPECT_NE(QColor(a).rgb(), QColor(b).rgb())

// Read once at namespace scope, before any test runs; every frame check below compares against
// this one value.
const QColor kFrame = LibraryTheme().FrameColor();

TEST(Screenshot, ButtonStates) {
    QWidget form;
    form.resize(200, 100);
    auto* b = new TCButton(&form);
    // A 151x25 button puts its corner pixels at (0,0) and (150,24), the two points checked for the
    // frame and bevel.
    b->setGeometry(10, 10, 151, 25);
    b->SetCaption("Read Settings");
    QFont f = b->font();
    f.setPixelSize(12);
    f.setBold(true);
    b->setFont(f);

    QImage up = Shot(b, "button-up");
    EXPECT_RGB(At(up, 0, 0), kFrame);
    EXPECT_RGB(At(up, 150, 24), kFrame);
    EXPECT_RGB(At(up, 1, 1), b->Color()) << "normal fill inside a 1-pixel frame";

    // The default button draws a second frame ring, so (1,1) turns into frame and the fill only
    // starts at (2,2).
    b->SetDefault(true);
    QImage def = Shot(b, "button-default");
    EXPECT_RGB(At(def, 1, 1), kFrame) << "2-pixel frame";
    EXPECT_RGB(At(def, 2, 2), b->Color());

    // The form is shown and exposed before setFocus so the button can really take focus and paint
    // its hot, raised look.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    b->setFocus();  // focused: hot, raised
    QImage hot = Shot(b, "button-hot");
    EXPECT_RGB(At(hot, 0, 0), QColor(Qt::white));
    EXPECT_RGB(At(hot, 150, 24), QColor(Qt::black));
    EXPECT_RGB(At(hot, 2, 2), ButtonHotColor());

    // While the press at (5,5) is held, the bevel flips to sunken; releasing it afterwards keeps
    // the disabled shot from showing a pressed button.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    QImage pressed = Shot(b, "button-pressed");
    EXPECT_RGB(At(pressed, 0, 0), QColor(Qt::black)) << "sunken";
    EXPECT_RGB(At(pressed, 150, 24), QColor(Qt::white));
    EXPECT_RGB(At(pressed, 2, 2), ButtonPressedColor());
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));

    b->setEnabled(false);
    // Disabled goes back to the flat 1-pixel frame, but the fill is ButtonFaceColor rather than
    // the button's own Color().
    QImage disabled = Shot(b, "button-disabled");
    EXPECT_RGB(At(disabled, 0, 0), kFrame);
    EXPECT_RGB(At(disabled, 1, 1), ButtonFaceColor());
}

TEST(Screenshot, ButtonGlyphEmbossedWhenDisabled) {
    TCButton b;
    b.resize(40, 40);
    // A magenta glyph with a red 8x8 square covering pixels 4 to 11 in both directions.
    QImage glyph(16, 16, QImage::Format_RGB32);
    glyph.fill(Qt::magenta);  // bottom-left pixel: transparent
    for (int y = 4; y < 12; ++y) {
        for (int x = 4; x < 12; ++x) glyph.setPixel(x, y, qRgb(200, 0, 0));
    }
    b.SetGlyph(glyph);
    // Worked numbers: 12+8 is glyph pixel 8, inside the red square; 12+1 is glyph pixel 1,
    // magenta, so the button colour shows through there.
    QImage enabled = Shot(&b, "button-glyph");
    // Glyph top, margin -1: (40 - 16 + 1) div 2 = 12 in both directions.
    EXPECT_RGB(At(enabled, 12 + 8, 12 + 8), QColor(200, 0, 0));
    EXPECT_RGB(At(enabled, 12 + 1, 12 + 1), b.Color()) << "magenta is transparent";
    b.setEnabled(false);
    QImage disabled = Shot(&b, "button-glyph-disabled");
    // When disabled, the square is drawn in the shadow colour, and a highlight copy is shifted one
    // pixel right and down, covering 5 to 12; glyph pixel 12 (12+12) lies under the highlight
    // only.
    EXPECT_RGB(At(disabled, 12 + 8, 12 + 8), ButtonShadowColor());
    EXPECT_RGB(At(disabled, 12 + 12, 12 + 12), ButtonHighlightColor()) << "offset highlight";
}

TEST(Screenshot, CheckBoxesAndRadioButtons) {
    QWidget form;
    form.resize(300, 120);
    auto* small = new TCCheckBox(&form);
    small->setGeometry(10, 10, 160, 17);
    small->SetCaption("Temperature Alarm");
    small->SetChecked(true);
    auto* big = new TCCheckBox(&form);
    big->setGeometry(10, 40, 160, 32);
    big->SetBigCheckbox(true);
    big->SetLayout(TCheckBoxLayout::checkboxRight);
    big->SetCaption("Big box");
    big->SetChecked(true);
    auto* colored = new TCCheckBox(&form);
    colored->setGeometry(180, 10, 100, 17);
    colored->SetChangeColorOnCheck(true);
    colored->SetCaption("Colour");
    auto* radio = new TCRadioButton(&form);
    radio->setGeometry(180, 40, 100, 17);
    radio->SetCaption("Name tag");
    radio->SetChecked(true);

    // The small box's frame runs from (1,3) to (11,13); (3,7) is on the check mark and (9,11) lies
    // in the box fill.
    QImage s = Shot(small, "checkbox-small");
    EXPECT_RGB(At(s, 1, 3), kFrame);
    EXPECT_RGB(At(s, 11, 13), kFrame);
    EXPECT_RGB(At(s, 1 + 2, 3 + 4), QColor(Qt::black)) << "check mark";
    EXPECT_RGB(At(s, 1 + 8, 3 + 8), small->BoxFillColor());

    QImage b = Shot(big, "checkbox-big-right");
    // With the box on the right: 160 - 26 = 134 is its left frame column, and 134 + 24 = 158 its
    // right one, rows 3 to 27; the cross passes through the centre at (146,15).
    const int left = 160 - 26;
    EXPECT_RGB(At(b, left, 3), kFrame);
    EXPECT_RGB(At(b, left + 24, 27), kFrame);
    EXPECT_RGB(At(b, left + 12, 3 + 12), QColor(Qt::black)) << "cross";

    QImage c = Shot(colored, "checkbox-colour");
    // SetChangeColorOnCheck paints the box red while unchecked and green (0,128,0) once checked.
    EXPECT_RGB(At(c, 5, 8), QColor(255, 0, 0)) << "unchecked: red";
    colored->SetChecked(true);
    c = Shot(colored, "checkbox-colour-checked");
    EXPECT_RGB(At(c, 3, 10), QColor(0, 128, 0));

    QImage r = Shot(radio, "radio");
    // The circle comes from the radio button itself, so the checks follow its layout rather than
    // fixed numbers.
    const QRect circle = radio->CircleRect();
    EXPECT_RGB(At(r, circle.center().x(), circle.center().y()), QColor(Qt::black)) << "dot";
    EXPECT_RGB(At(r, circle.left() + 1, circle.center().y()), QColor(239, 233, 224));
}

TEST(Screenshot, GroupBoxAndPanel) {
    QWidget form;
    form.setAutoFillBackground(true);
    form.resize(400, 200);
    auto* group = new TCGroupBox(&form);
    group->setGeometry(10, 10, 200, 100);
    QFont f = group->font();
    f.setPixelSize(15);
    f.setBold(true);
    group->setFont(f);
    group->SetCaption("Settings");
    QImage g = Shot(group, "groupbox");
    // BorderTop depends on the 15-pixel bold caption font, so the frame row is asked of the group
    // box rather than hard-coded.
    const int y = group->BorderTop();
    EXPECT_RGB(At(g, 0, y), kFrame);
    EXPECT_RGB(At(g, 3, y), kFrame);
    EXPECT_RGB(At(g, 0, 99), kFrame);
    EXPECT_RGB(At(g, 199, 50), kFrame);
    // The frame line is present at x = 0 and x = 3 but broken at x = 8, where the caption sits.
    EXPECT_NOT_RGB(At(g, 8, y), kFrame) << "gap for the caption";
    // With brOnlyTopLine the top line still reaches x = 199, but the bottom-left corner no longer
    // gets the frame colour.
    group->SetBorder(TGroupBoxBorder::brOnlyTopLine);
    g = Shot(group, "groupbox-topline");
    EXPECT_RGB(At(g, 3, y), kFrame);
    EXPECT_RGB(At(g, 199, y), kFrame);
    EXPECT_NOT_RGB(At(g, 0, 99), kFrame);

    auto* panel = new TCPanel(&form);
    panel->setGeometry(220, 10, 150, 60);
    panel->SetCaption("Please wait ...");
    QImage p = Shot(panel, "panel");
    EXPECT_RGB(At(p, 0, 0), kFrame);
    EXPECT_RGB(At(p, 149, 59), kFrame);
    EXPECT_RGB(At(p, 1, 1), ButtonFaceColor());
    EXPECT_RGB(At(p, 2, 30), ButtonFaceColor());
    // The client area is inset by 3 on every side: 150 - 6 = 144 and 60 - 6 = 54.
    EXPECT_EQ(panel->ClientRect(), QRect(3, 3, 144, 54));
}

TEST(Screenshot, ListViewToolBarMemoAndPages) {
    TCListView list;
    list.resize(300, 120);
    list.setHeaderLabels({"Start", "Date"});
    list.AddRow({"202403011230", "01.03.2024"});
    QImage l = Shot(&list, "listview");
    EXPECT_RGB(At(l, 0, 0), kFrame);
    EXPECT_RGB(At(l, 299, 119), kFrame);
    EXPECT_RGB(At(l, 1, 1), LibraryTheme().InactiveColor());
    EXPECT_RGB(At(l, 2, 60), LibraryTheme().InactiveColor());
    // (150,110) lies below the single row, so it shows the empty list background.
    EXPECT_RGB(At(l, 150, 110), LibraryTheme().InactiveColor()) << "background";

    TCImageList images;
    TCToolBar bar;
    bar.addAction(images.Icon(TCImageList::kCloseImage), "Close");
    bar.addAction(images.Icon(TCImageList::kPrintImage), "Print");
    // Only the width is fixed; the height follows the bar's size hint and so its icons.
    bar.resize(200, bar.sizeHint().height());
    QImage t = Shot(&bar, "toolbar");
    EXPECT_RGB(At(t, 0, 0), kFrame);
    EXPECT_RGB(At(t, 1, 1), ButtonFaceColor());
    EXPECT_RGB(At(t, 2, 2), ButtonFaceColor());

    TCMemo memo;
    memo.resize(200, 80);
    memo.setPlainText("0000: 10 02 00 01  ....");
    QImage m = Shot(&memo, "memo");
    EXPECT_RGB(At(m, 0, 0), kFrame);
    EXPECT_RGB(At(m, 1, 1), LibraryTheme().InactiveColor());
    EXPECT_RGB(At(m, 190, 70), LibraryTheme().InactiveColor());
    memo.setEnabled(false);
    m = Shot(&memo, "memo-disabled");
    // Disabling the memo switches its background from InactiveColor to DisabledColor.
    EXPECT_RGB(At(m, 190, 70), LibraryTheme().DisabledColor());

    TCPageControl pages;
    pages.resize(300, 150);
    pages.addTab(new QLabel("Diagram"), "Diagram");
    pages.addTab(new QLabel("Debug"), "Debug");
    QImage pg = Shot(&pages, "pagecontrol");
    // The page control is only checked to render at all; no pixels are compared.
    EXPECT_FALSE(pg.isNull());
}

TEST(Screenshot, StandardImages) {
    TCImageList images;
    ASSERT_EQ(images.Count(), 48);
    // An 8x6 grid of 20-pixel cells (160x120) holds exactly the 48 images, each drawn 2 pixels
    // inside its cell.
    QImage sheet(8 * 20, 6 * 20, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QSet<QByteArray> distinct;
    for (int i = 0; i < images.Count(); ++i) {
        const QImage image = images.Image(i);
        ASSERT_EQ(image.size(), QSize(16, 16)) << i;
        // Counts pixels with any alpha: more than 20 rules out nearly empty images, fewer than all
        // 256 requires some transparent background.
        int opaque = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) opaque += qAlpha(image.pixel(x, y)) > 0;
        }
        EXPECT_GT(opaque, 20) << "image " << i << " is nearly empty";
        EXPECT_LT(opaque, 256) << "image " << i << " has no transparent ground";
        // The raw pixel bytes go into a set, so identical images collapse into one entry and a
        // size of 48 means all of them differ.
        distinct.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()),
                                   static_cast<int>(image.sizeInBytes())));
        QPainter p(&sheet);
        p.drawImage(QPoint((i % 8) * 20 + 2, (i / 8) * 20 + 2), image);
    }
    EXPECT_EQ(distinct.size(), 48) << "every picture is different";
    const QByteArray dir = qgetenv("TW_SHOT_DIR");
    if (!dir.isEmpty()) {
        // Scaled 4x for viewing; unlike Shot, this does not create the directory first.
        sheet.scaled(sheet.size() * 4).save(QString::fromLocal8Bit(dir) + "/images.png");
    }

    // A form's own images are replaced by the standard ones when it has loaded.
    QImage own(16, 16, QImage::Format_ARGB32);
    own.fill(Qt::green);
    // Clear then Add leaves just the one own image; Loaded then replaces it with the 48 standard
    // images, and index 48, one past the end, yields a null image.
    images.Clear();
    images.Add(own);
    EXPECT_EQ(images.Count(), 1);
    images.Loaded();
    EXPECT_EQ(images.Count(), 48);
    EXPECT_EQ(images.Image(0), StandardImage(0));
    EXPECT_TRUE(images.Image(48).isNull());
}

}  // namespace
}  // namespace tw::controls
