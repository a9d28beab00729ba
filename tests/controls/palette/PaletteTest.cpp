// Every control of the library in one window, under the default (light) palette and under a dark
// system palette: the text of each control, in each of its states, is measured from the pixels
// against the fill behind it and must reach a contrast ratio of 4.5:1 (WCAG 2 relative
// luminance; the probe is tests/support/TextContrast.h). With TW_SHOT_DIR set, the window is
// written there as PNG files for a look (palette-<name>.png, and one per state that differs).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "controls/CButton.h"
#include "controls/CCalendar.h"
#include "controls/CComboBoxSelect.h"
#include "controls/CEdit.h"
#include "controls/CEditInput.h"
#include "controls/CGroupBox.h"
#include "controls/CLabel.h"
#include "controls/CListview.h"
#include "controls/CMemo.h"
#include "controls/CMsgDlg.h"
#include "controls/CPageControl.h"
#include "controls/CPanel.h"
#include "controls/CRadioButton.h"
#include "controls/LineView.h"
#include "controls/cCheckbox.h"
#include "platform/DateFormat.h"
#include "tests/support/TextContrast.h"

namespace tw::controls {
namespace {

using test::DarkPalette;
using test::Hex;
using test::kCorePixels;
using test::MeasureText;
using test::ScopedPalette;
using test::TextMeasure;

// The four ways a subject is looked at; each subject lists the ones that apply to it, and only the
// button is looked at while pressed.
enum class State { Normal, Focused, Pressed, Disabled };

// Gives the state's word for the trace, the screenshot file names and the printed table.
const char* StateName(State s) {
    switch (s) {
        case State::Normal:
            return "normal";
        case State::Focused:
            return "focused";
        case State::Pressed:
            return "pressed";
        case State::Disabled:
            return "disabled";
    }
    // Reached only for a value outside the four enumerators.
    return "";
}

// One control with a text to show or hide and the states it is looked at in.
struct Subject {
    // Used in the trace, the file names and the printed table, with spaces turned into dashes in
    // file names.
    const char* name;
    // The widget whose rectangle is measured; its window is what gets grabbed.
    QWidget* widget;
    // Called with true to show the text and false to hide it, so that the two grabs differ only
    // where the text is drawn.
    std::function<void(bool)> showText;
    std::vector<State> states;
};

// The name becomes the test-name suffix and the first part of every file name; the palette is made
// once per test run.
struct PaletteCase {
    const char* name;
    std::function<QPalette()> palette;
};

class PaletteTest : public ::testing::TestWithParam<PaletteCase> {};

// For each subject and state, the whole window is grabbed with the text and without it, and the
// pixels that differ inside the subject's rectangle give the text colour and the fill behind it.
TEST_P(PaletteTest, EveryTextIsLegibleOnItsFill) {
    // The palette is the system's before the first window opens, as when the program starts.
    const ScopedPalette palette(GetParam().palette());
    // No message may wait for an answer here.
    ScopedMsgDlgHandler noMessages([](const MsgDlgRequest& r) {
        // Any message raised during the test becomes a failure carrying its text, and is answered
        // with mrOk so nothing blocks.
        ADD_FAILURE() << r.text.toStdString();
        return int16_t{mrOk};
    });
    QWidget form;
    form.resize(560, 430);
    std::vector<Subject> subjects;
    // Pressed is left out here; only the button takes a mouse press.
    const std::vector<State> all = {State::Normal, State::Focused, State::Disabled};

    auto* edit = new TCEdit(&form);
    edit->setGeometry(110, 10, 150, 19);
    edit->cLabel()->SetWidth(95);
    // The edit's caption label is a subject of its own, measured in the normal state only.
    subjects.push_back(
        {"edit", edit, [edit](bool on) { edit->setText(on ? "Text 123" : ""); }, all});
    subjects.push_back({"edit caption",
                        edit->cLabel(),
                        [edit](bool on) { edit->cLabel()->SetCaption(on ? "Serial" : ""); },
                        {State::Normal}});
    auto* date = new TCEdit(&form);
    date->setGeometry(110, 40, 150, 19);
    date->SetStyle(ceDate);
    date->SetLabelPosition(clpHide);
    // The date edit shows today's date in the global short date format.
    const QString today =
        QString::fromStdString(FormatDateTime(GlobalFormatSettings().shortDateFormat, Now()));
    subjects.push_back(
        {"date edit", date, [date, today](bool on) { date->setText(on ? today : ""); }, all});

    auto* label = new TCLabel(&form);
    label->setGeometry(10, 70, 250, 19);
    subjects.push_back({"label",
                        label,
                        [label](bool on) { label->SetCaption(on ? "Log" : ""); },
                        {State::Normal}});

    auto* button = new TCButton(&form);
    button->setGeometry(10, 100, 120, 25);
    subjects.push_back({"button",
                        button,
                        [button](bool on) { button->SetCaption(on ? "Read Settings" : ""); },
                        {State::Normal, State::Focused, State::Pressed, State::Disabled}});
    auto* coloured = new TCButton(&form);
    coloured->setGeometry(140, 100, 120, 25);
    // A fixed light fill, so the caption is measured against a colour set on the control rather
    // than one taken from the palette.
    coloured->SetColor(QColor(235, 235, 225));
    subjects.push_back({"button with a colour",
                        coloured,
                        [coloured](bool on) { coloured->SetCaption(on ? "Write" : ""); },
                        {State::Normal}});

    auto* check = new TCCheckBox(&form);
    check->setGeometry(10, 135, 120, 17);
    check->SetChecked(true);
    subjects.push_back(
        {"check box", check, [check](bool on) { check->SetCaption(on ? "Alarm on" : ""); }, all});
    auto* creamCheck = new TCCheckBox(&form);
    creamCheck->setGeometry(140, 135, 120, 17);
    // A cream fill set on the control, checked against the caption colour under both palettes.
    creamCheck->SetColor(QColor(239, 233, 224));
    subjects.push_back({"check box with a colour",
                        creamCheck,
                        [creamCheck](bool on) { creamCheck->SetCaption(on ? "Motion" : ""); },
                        {State::Normal}});
    auto* radio = new TCRadioButton(&form);
    radio->setGeometry(10, 160, 120, 17);
    radio->SetChecked(true);
    subjects.push_back(
        {"radio button", radio, [radio](bool on) { radio->SetCaption(on ? "Name" : ""); }, all});

    auto* group = new TCGroupBox(&form);
    group->setGeometry(280, 10, 260, 80);
    subjects.push_back({"group box",
                        group,
                        [group](bool on) { group->SetCaption(on ? "Temperature Alarm" : ""); },
                        {State::Normal, State::Disabled}});
    // Parented to the group box, so its caption is measured on the group's fill; its area is still
    // mapped to window coordinates.
    auto* inGroup = new TCCheckBox(group);
    inGroup->setGeometry(10, 30, 200, 17);
    subjects.push_back({"check box in a group",
                        inGroup,
                        [inGroup](bool on) { inGroup->SetCaption(on ? "Temperature" : ""); },
                        {State::Normal}});

    auto* panel = new TCPanel(&form);
    panel->setGeometry(280, 100, 260, 41);
    panel->setFocusPolicy(Qt::StrongFocus);
    subjects.push_back(
        {"panel", panel, [panel](bool on) { panel->SetCaption(on ? "Please wait" : ""); }, all});

    auto* memo = new TCMemo(&form);
    memo->setGeometry(10, 190, 250, 60);
    subjects.push_back(
        {"memo", memo, [memo](bool on) { memo->setPlainText(on ? "Line one" : ""); }, all});

    auto* list = new TCListView(&form);
    list->setGeometry(280, 150, 260, 80);
    list->setColumnCount(1);
    list->setHeaderLabels({"Serial"});
    QTreeWidgetItem* row = list->AddRow({"Row one"});
    // The rows are painted on the viewport, so the viewport is what gets measured, while focus and
    // enabling go to the list itself.
    subjects.push_back({"list view", list->viewport(),
                        [row](bool on) { row->setText(0, on ? "Row one" : ""); }, all});

    auto* lines = new LineView(&form);
    lines->setGeometry(10, 260, 250, 60);
    // One line whose text is empty when hidden, so the line count stays the same between the two
    // grabs.
    const auto lineText = [lines](bool on) {
        lines->SetLines(1, [on](int) { return on ? QString("Line A") : QString(); });
    };
    subjects.push_back({"line view", lines, lineText, {State::Normal, State::Disabled}});
    auto* memoLines = new LineView(&form);
    memoLines->setGeometry(280, 240, 260, 60);
    memoLines->SetMemoLook(true);
    subjects.push_back({"line view as a memo", memoLines,
                        [memoLines](bool on) {
                            memoLines->SetLines(
                                1, [on](int) { return on ? QString("Line B") : QString(); });
                        },
                        all});

    auto* pages = new TCPageControl(&form);
    pages->setGeometry(10, 330, 300, 80);
    pages->addTab(new QWidget, "Diagram");
    subjects.push_back({"page control",
                        pages,
                        [pages](bool on) { pages->setTabText(0, on ? "Diagram" : ""); },
                        {State::Normal}});

    // The list a combo-box field drops down (a window of its own).
    TComboBoxSelectForm pick(edit, {"J", "N"}, "N", 150);
    auto* pickList = pick.findChild<QListWidget*>();
    // Without the list there is no text to toggle, so the test stops here.
    ASSERT_NE(pickList, nullptr);
    subjects.push_back({"drop-down list",
                        &pick,
                        [pickList](bool on) { pickList->item(0)->setText(on ? "J" : ""); },
                        {State::Normal}});

    form.show();
    // The form must be the active window, or setFocus would not give a control the focus.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // A one-pixel widget in the form's bottom-right corner; it is added after show(), so it needs
    // its own show() call.
    auto* elsewhere = new QWidget(&form);  // takes the focus away between states
    elsewhere->setFocusPolicy(Qt::StrongFocus);
    elsewhere->setGeometry(540, 420, 1, 1);
    elsewhere->show();

    const QByteArray shotDir = qgetenv("TW_SHOT_DIR");
    // Pending events are processed first, so that focus, enabling and text changes are painted
    // before the grab.
    const auto grab = [&](const Subject& s) {
        QApplication::processEvents();
        return s.widget->window()->grab().toImage();
    };
    for (const Subject& s : subjects) {
        for (State state : s.states) {
            SCOPED_TRACE(std::string(GetParam().name) + " palette, " + s.name + ", " +
                         StateName(state));
            // Focus, disabling and the mouse press go to the list view itself when the measured
            // widget is its viewport.
            QWidget* target = s.widget == list->viewport() ? list : s.widget;
            // Moving the focus away first clears the focus a previous state may have left.
            elsewhere->setFocus();
            if (state == State::Focused) target->setFocus(Qt::TabFocusReason);
            if (state == State::Disabled) target->setEnabled(false);
            const QPoint centre = target->rect().center();
            // The press is held through both grabs and released only after them.
            if (state == State::Pressed) QTest::mousePress(target, Qt::LeftButton, {}, centre);
            s.showText(true);
            const QImage with = grab(s);
            s.showText(false);
            const QImage without = grab(s);
            // The text is shown again, so later states and later subjects find it in place.
            s.showText(true);
            if (state == State::Pressed) QTest::mouseRelease(target, Qt::LeftButton, {}, centre);
            // Re-enabled after every state, including ones that never disabled the control.
            target->setEnabled(true);
            // The subject's rectangle in the coordinates of its window, the space both grabs are
            // in.
            const QRect area(s.widget->mapTo(s.widget->window(), QPoint(0, 0)), s.widget->size());
            if (!shotDir.isEmpty()) {
                QDir().mkpath(QString::fromLocal8Bit(shotDir));
                // Cropped with a 4-pixel margin; the light palette, "check box", focused gives
                // light-check-box-focused.png.
                with.copy(area.adjusted(-4, -4, 4, 4))
                    .save(QString::fromLocal8Bit(shotDir) + "/" + GetParam().name + "-" +
                          QString(s.name).replace(' ', '-') + "-" + StateName(state) + ".png");
            }
            // A subject with fewer than kCorePixels changed pixels counts as showing no text and
            // moves on to its next state.
            const TextMeasure m = MeasureText(with, without, area);
            if (m.changed < kCorePixels) {
                ADD_FAILURE() << "no text found";
                continue;
            }
            // Disabled text need not reach 4.5:1 (WCAG exempts it), but it stays visible: at
            // least 2:1, what the embossed captions reach in the light palette (a dark palette's
            // shadow colour on its dark face reached 1.3).
            const double needed = state == State::Disabled ? 2.0 : 4.5;
            EXPECT_GE(m.ratio, needed)
                << "text " << Hex(m.text).toStdString() << " on " << Hex(m.fill).toStdString();
            // One table row per measurement, printed whether or not it passed.
            std::printf("%-6s %-24s %-9s %5.2f  text %s on %s\n", GetParam().name, s.name,
                        StateName(state), m.ratio, qPrintable(Hex(m.text)),
                        qPrintable(Hex(m.fill)));
        }
    }
    // A final picture of the whole window with the edit focused, saved as window-light.png or
    // window-dark.png.
    if (!shotDir.isEmpty()) {
        elsewhere->setFocus();
        edit->setFocus();
        form.grab().save(QString::fromLocal8Bit(shotDir) + "/window-" + GetParam().name + ".png");
    }
}

// The pop-ups' fixed colours: Sunday's name on the date picker's fill, today's number on its red
// cell, the step input's text on its green. A uniform image of the fill stands for the picture
// without the text.
TEST(FixedColours, SundayTodayAndTheStepInputAreLegible) {
    // The pop-ups' colours are fixed, so this runs once, not per palette.
    TCCalendar calendar;
    calendar.GoToDate(TCCalendar::Today());
    // Converted to RGB32 to match the uniform images built below.
    const QImage with = calendar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TCDateGrid* grid = calendar.Grid();
    QRect todayCell;
    // Searches every grid cell for today's day number; if several cells match, the last one found
    // is kept, moved into the calendar's coordinates.
    for (int row = 0; row < TCDateGrid::kRows; ++row)
        for (int column = 0; column < TCDateGrid::kColumns; ++column)
            if (grid->Month().DayAt(column, row) == TCCalendar::Today().day())
                todayCell = grid->CellRect(column, row).translated(grid->pos());
    // Fails when no cell holds today's number.
    ASSERT_TRUE(todayCell.isValid());
    TInputForm step(TInputForm::Mode::Numeric);
    step.InputEdit()->setText(QStringLiteral("12:45"));
    const QImage stepWith = step.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The step input's fill is read from its own palette's Base colour.
    const QColor stepFill = step.InputEdit()->palette().color(QPalette::Base);
    struct Case {
        const char* name;
        // Kept by reference; both grabs outlive the loop that reads them.
        const QImage& with;
        QRect area;
        QColor fill;
    };
    const Case cases[] = {
        {"Sunday", with, QRect(25 + 22 * 6, 35, 20, 14), CalendarColor()},
        {"today", with, todayCell.adjusted(1, 1, -1, -1), QColor(Qt::red)},
        {"step input", stepWith, step.InputEdit()->geometry(), stepFill},
    };
    for (const Case& c : cases) {
        // A uniform image of the expected fill takes the place of a grab without the text.
        QImage without(c.with.size(), QImage::Format_RGB32);
        without.fill(c.fill);
        const TextMeasure m = MeasureText(c.with, without, c.area);
        // Stops at the first case whose area shows no text.
        ASSERT_GE(m.changed, kCorePixels) << c.name << ": no text found";
        EXPECT_GE(m.ratio, 4.5) << c.name << ": text " << Hex(m.text).toStdString() << " on "
                                << Hex(m.fill).toStdString();
    }
}

// The light case returns the application palette at the moment it is called, the dark one
// DarkPalette; their names become the test-name suffixes.
INSTANTIATE_TEST_SUITE_P(
    LightAndDark, PaletteTest,
    ::testing::Values(PaletteCase{"light", [] { return QApplication::palette(); }},
                      PaletteCase{"dark", DarkPalette}),
    [](const ::testing::TestParamInfo<PaletteCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw::controls
