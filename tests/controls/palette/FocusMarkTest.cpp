// The focus mark of every control of the library that takes the focus, under a light and a dark
// palette: the control is grabbed without and with the focus, and the pixels that changed by at
// least 3:1 (WCAG 2 contrast of the focused pixel against the same pixel unfocused) must form a
// closed frame, each of its four sides at least 80 % covered, standing out by 3:1 from the pixels
// just inside it as well (or a fill that changes as a whole by 3:1). A focus shown only by a tint (cream on white, 1.09:1) or by a bevel on
// two sides fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTreeWidgetItem>
#include <functional>
#include <string>

#include "controls/CButton.h"
#include "controls/CCalendar.h"
#include "controls/CEdit.h"
#include "controls/CListview.h"
#include "controls/CMemo.h"
#include "controls/CPageControl.h"
#include "controls/CPanel.h"
#include "controls/CRadioButton.h"
#include "controls/LineView.h"
#include "controls/cCheckbox.h"
#include "tests/support/ContrastProbe.h"

namespace tw::controls {
namespace {

using test::kMinimumContrast;
using test::kSideCoverage;
using test::MarkMeasure;
using test::MeasureMark;

QPalette DarkPalette() {
    QPalette dark(QColor(53, 53, 53), QColor(53, 53, 53));
    dark.setColor(QPalette::Base, QColor(42, 42, 42));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    return dark;
}

struct ControlCase {
    const char* name;
    // Makes the control on the form; returns the widget to focus and the one to grab.
    std::function<std::pair<QWidget*, QWidget*>(QWidget& form)> make;
};

QImage Glyph() {
    QImage glyph(32, 32, QImage::Format_RGB32);
    glyph.fill(QColor(40, 90, 160));
    glyph.setPixel(0, 31, qRgb(255, 255, 255));  // the transparent colour
    return glyph;
}

const ControlCase kControls[] = {
    {"push button",
     [](QWidget& form) {
         auto* b = new TCButton(&form);
         b->SetCaption("&Read Settings");
         b->setFocusPolicy(Qt::StrongFocus);
         b->setGeometry(0, 0, 140, 25);
         return std::pair<QWidget*, QWidget*>{b, b};
     }},
    {"picture button",
     [](QWidget& form) {
         auto* b = new TCButton(&form);
         b->SetGlyph(Glyph());
         b->setToolTip("Tag Writer");
         b->setFocusPolicy(Qt::StrongFocus);
         b->setGeometry(0, 0, 64, 64);
         return std::pair<QWidget*, QWidget*>{b, b};
     }},
    {"check box",
     [](QWidget& form) {
         auto* c = new TCCheckBox(&form);
         c->SetCaption("&Temperature Alarm");
         c->setGeometry(0, 0, 160, 17);
         return std::pair<QWidget*, QWidget*>{c, c};
     }},
    {"radio button",
     [](QWidget& form) {
         auto* r = new TCRadioButton(&form);
         r->SetCaption("&Name");
         r->SetChecked(true);
         r->setGeometry(0, 0, 160, 17);
         return std::pair<QWidget*, QWidget*>{r, r};
     }},
    {"edit",
     [](QWidget& form) {
         auto* e = new TCEdit(&form);
         e->SetLabelPosition(clpHide);
         e->setGeometry(0, 0, 150, 21);
         e->setText("160");
         return std::pair<QWidget*, QWidget*>{e, e};
     }},
    {"read-only edit",
     [](QWidget& form) {
         auto* e = new TCEdit(&form);
         e->SetLabelPosition(clpHide);
         e->setGeometry(0, 0, 150, 21);
         e->setText("12345678");
         e->setReadOnly(true);
         return std::pair<QWidget*, QWidget*>{e, e};
     }},
    {"memo",
     [](QWidget& form) {
         auto* m = new TCMemo(&form);
         m->setGeometry(0, 0, 200, 60);
         m->setPlainText("Line one");
         return std::pair<QWidget*, QWidget*>{m, m};
     }},
    {"list view",
     [](QWidget& form) {
         auto* l = new TCListView(&form);
         l->setGeometry(0, 0, 200, 80);
         l->setColumnCount(1);
         l->setHeaderLabels({"Serial"});
         l->AddRow({"12345678"});
         return std::pair<QWidget*, QWidget*>{l, l};
     }},
    {"line view",
     [](QWidget& form) {
         auto* v = new LineView(&form);
         v->setGeometry(0, 0, 200, 60);
         v->SetLines(2, [](int i) { return QString("Line %1").arg(i); });
         return std::pair<QWidget*, QWidget*>{v, v};
     }},
    {"line view with the memo's look",
     [](QWidget& form) {
         auto* v = new LineView(&form);
         v->SetMemoLook(true);
         v->setGeometry(0, 0, 200, 60);
         v->SetLines(2, [](int i) { return QString("Line %1").arg(i); });
         return std::pair<QWidget*, QWidget*>{v, v};
     }},
    {"panel",
     [](QWidget& form) {
         auto* p = new TCPanel(&form);
         p->setFocusPolicy(Qt::StrongFocus);
         p->SetCaption("Please wait");
         p->setGeometry(0, 0, 200, 41);
         return std::pair<QWidget*, QWidget*>{p, p};
     }},
    {"page control's tab row",
     [](QWidget& form) {
         auto* pages = new TCPageControl(&form);
         pages->addTab(new QWidget, "Diagram");
         pages->addTab(new QWidget, "Debug");
         pages->setGeometry(0, 0, 220, 120);
         return std::pair<QWidget*, QWidget*>{pages->tabBar(), pages->tabBar()};
     }},
    {"date picker's day grid",
     [](QWidget& form) {
         auto* c = new TCCalendar(&form);
         c->GoToDate(QDate(2010, 3, 15));
         return std::pair<QWidget*, QWidget*>{c->Grid(), c->Grid()};
     }},
};

struct PaletteCase {
    const char* name;
    std::function<QPalette()> palette;
};

class FocusMark : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(FocusMark, EveryFocusableControlShowsAFrameOfAtLeastThreeToOne) {
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(GetParam().palette());
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.name);
        QWidget form;
        form.resize(260, 240);
        auto* elsewhere = new QLineEdit(&form);
        elsewhere->setGeometry(0, 200, 100, 21);
        const auto [focusTarget, grabbed] = c.make(form);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        elsewhere->setFocus();
        QCoreApplication::processEvents();
        ASSERT_FALSE(focusTarget->hasFocus());
        const QImage unfocused = grabbed->grab().toImage();
        focusTarget->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(focusTarget->hasFocus());
        const QImage focused = grabbed->grab().toImage();

        const MarkMeasure m = MeasureMark(unfocused, focused);
        if (m.frame.width() < 10 || m.frame.height() < 10) {
            ADD_FAILURE() << "no focus mark: " << m.changed << " pixels changed by 3:1";
            continue;
        }
        const char* sideNames[4] = {"top", "bottom", "left", "right"};
        for (int s = 0; s < 4; ++s) {
            EXPECT_GE(m.sideCover[s], kSideCoverage) << sideNames[s] << " side of the mark";
        }
        // A ring stands out from the pixels inside it; a fill that changes as a whole by 3:1
        // is a mark of its own.
        const double solid = static_cast<double>(m.changed) / (m.frame.width() * m.frame.height());
        if (solid < 0.9) {
            EXPECT_GE(m.innerContrast, kMinimumContrast) << "mark against the pixels inside it";
        }
    }
    QApplication::setPalette(saved);
}

INSTANTIATE_TEST_SUITE_P(
    Palettes, FocusMark,
    ::testing::Values(PaletteCase{"light", [] { return QPalette(); }},
                      PaletteCase{"dark", [] { return DarkPalette(); }}),
    [](const ::testing::TestParamInfo<PaletteCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw::controls
