// Renders fields in their states to one PNG and checks the frame colours at a few pixels.
#include <gtest/gtest.h>

#include <QCursor>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include "TestSupport.h"
#include "controls/CCustomEditDropDate.h"
#include "controls/CEdit.h"
#include "controls/CLabel.h"
#include "controls/CMsgDlg.h"
#include "controls/Theme.h"

namespace tw::controls {
namespace {

TEST(EditScreenshot, FrameColoursPerState) {
    test::EnsureApp();
    test::ClockAndFormat clock(test::GermanFormat());
    const Theme& theme = LibraryTheme();

    QWidget window;
    window.resize(320, 260);
    window.setAutoFillBackground(true);
    struct Row {
        const char* caption;
        TCEdit* edit;
    };
    std::vector<Row> rows;
    const char* captions[] = {"Inactive", "Focused", "Disabled", "Date", "Required"};
    for (int i = 0; i < 5; ++i) {
        auto* edit = new TCEdit(&window);
        edit->setGeometry(110, 10 + 30 * i, 150, 19);
        edit->cLabel()->SetCaption(captions[i]);
        edit->cLabel()->SetWidth(95);
        edit->setText(i == 3 ? "15.03.2024" : "Text 123");
        rows.push_back({captions[i], edit});
    }
    rows[2].edit->setEnabled(false);
    rows[3].edit->SetStyle(ceDate);
    rows[4].edit->cEditStyle().SetNotNull(true);
    auto* logLabel = new TCLabel(&window);
    logLabel->SetCaption("Log");
    logLabel->setGeometry(10, 170, 250, 19);
    // A real pointer (a window system's) is kept off the fields: under it a field is hovered.
    QCursor::setPos(window.screen()->geometry().bottomRight());
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    rows[1].edit->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(rows[1].edit->hasFocus());

    const QImage shot = window.grab().toImage();
    const QString path = QDir::temp().filePath("tw-edit-states.png");
    EXPECT_TRUE(shot.save(path));

    const auto at = [&](const TCEdit* e, int x, int y) {
        const QPoint p = e->geometry().topLeft() + QPoint(x, y);
        return shot.pixelColor(p).rgb();
    };
    const QRgb frame = theme.FrameColor().rgb();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        EXPECT_EQ(at(row.edit, 0, 0), frame);
        EXPECT_EQ(at(row.edit, 0, 10), frame);
    }
    const QRgb active = theme.ActiveColor().rgb();
    const QRgb inactive = theme.InactiveColor().rgb();
    const QRgb disabled = Theme::DisabledColor().rgb();
    // The two inner rings and the background beyond the text.
    EXPECT_EQ(at(rows[0].edit, 1, 1), inactive);
    EXPECT_EQ(at(rows[0].edit, 2, 9), inactive);
    EXPECT_EQ(at(rows[0].edit, 140, 9), inactive);
    EXPECT_EQ(at(rows[1].edit, 1, 1), active);
    EXPECT_EQ(at(rows[1].edit, 140, 9), active);
    EXPECT_EQ(at(rows[2].edit, 1, 1), disabled);
    EXPECT_EQ(at(rows[2].edit, 140, 9), disabled);
    EXPECT_EQ(at(rows[3].edit, 120, 9), inactive);
    EXPECT_EQ(at(rows[4].edit, 140, 9), inactive);
    // The date field: frame before the button column, the button face, the black arrow.
    const TCEdit* date = rows[3].edit;
    EXPECT_EQ(at(date, date->width() - 11, 5), frame);
    EXPECT_EQ(at(date, date->width() - 5, 3), disabled);
    EXPECT_EQ(at(date, date->width() - 6, 9), qRgb(0, 0, 0));
    EXPECT_EQ(at(date, date->width() - 1, 0), frame);
    // The required-field marker on the inner ring's right edge.
    const TCEdit* required = rows[4].edit;
    EXPECT_EQ(at(required, required->width() - 3, 9), theme.RequiredColor().rgb());
    // Bound label: button face inside its frame in the edit's border colour.
    const QRect label = rows[0].edit->cLabel()->geometry();
    EXPECT_EQ(shot.pixelColor(label.topLeft()).rgb(), frame);
    EXPECT_EQ(shot.pixelColor(label.topLeft() + QPoint(2, 2)).rgb(), disabled);
}

}  // namespace
}  // namespace tw::controls

namespace tw::controls {
namespace {

TEST(EditScreenshot, PickerShowsTheMonthWithTodayInRed) {
    test::EnsureApp();
    test::ClockAndFormat clock(test::GermanFormat());  // today: 15 March 2024
    TCEditDateSelectForm picker(nullptr);
    picker.HCalendar1()->GoToDate(QDate(2024, 3, 20));
    const QImage shot = picker.grab().toImage();
    EXPECT_TRUE(shot.save(QDir::temp().filePath("tw-date-picker.png")));
    EXPECT_EQ(shot.size(), QSize(180, 156));
    TCDateGrid* grid = picker.HCalendar1()->Grid();
    // 15 March 2024 is a Friday in the third row.
    const QRect today = grid->CellRect(4, 2).translated(grid->pos());
    EXPECT_EQ(shot.pixelColor(today.topLeft() + QPoint(1, 1)).rgb(), qRgb(255, 0, 0));
    const QRect selected = grid->CellRect(2, 3).translated(grid->pos());  // the 20th
    EXPECT_EQ(shot.pixelColor(selected.topLeft() + QPoint(1, 1)),
              grid->palette().color(QPalette::Highlight));
    EXPECT_EQ(shot.pixelColor(QPoint(90, 27)).rgb(), qRgb(10, 36, 106));  // title band
    EXPECT_EQ(shot.pixelColor(QPoint(0, 100)).rgb(), CalendarColor().rgb());
    EXPECT_EQ(picker.HCalendar1()->WeekNumbers()[2], "11");

    TCMsgDlgWin dialog("Invalid date format.", mtWarning, kMbOKOnly, 0);
    const QImage message = dialog.grab().toImage();
    EXPECT_TRUE(message.save(QDir::temp().filePath("tw-msgdlg-warning.png")));
    EXPECT_EQ(message.size(), dialog.Layout().client);
}

}  // namespace
}  // namespace tw::controls
